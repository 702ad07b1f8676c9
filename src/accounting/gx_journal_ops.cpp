/*
 * Opens, copies and deletes business operations, brings open journal windows into step with what
 * was written, and refills a table form's local copy by its filter. NOM together with DATA_D
 * identifies an operation, NOM_PROV a single line. Editing and deleting both start with the date
 * check, which also takes the operation's lock; then the work runs, the rows on screen are
 * replaced and the cursor is put back. In a window over a local copy the operation's rows are
 * deleted and read anew from the server, while a live table is refreshed. An abort ends a command
 * silently.
 */
#include "accounting/gx_journal_ops.h"

#include "accounting/buh_period.h"
#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "accounting/gx_journal.h"
#include "accounting/gx_journal_texts.h"
#include "accounting/journal_params.h"
#include "accounting/prov_numbers.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/table_state.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_man_messages.h"
#include "tableforms/tf_refresh.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"
#include "tables/cond_editors.h"
#include "tables/local_temp_copy.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using namespace Corr_xoz;

namespace {

[[noreturn]] void NoAlias(const TXTable& table, const QString& alias)
{
    throw Exception(AddTableToMessage(table.TblAlias(), FormatTblString(TblMsg::NoFieldAlias, {alias})));
}

// Fields are addressed by alias and not by physical name. A missing alias throws, so callers may
// use the reference without a check.
const TTblField& Described(const TXTable& table, const char* alias)
{
    const TTblField* d = table.TblInfo().FindField(QLatin1String(alias));
    if (!d) NoAlias(table, QLatin1String(alias));
    return *d;
}

// Goes from the alias through the description to the physical name and then to the data set's
// field. The reference belongs to the table, so it must be taken again after anything that
// rebuilds the fields.
TField& AliasField(TXTable& table, const char* alias)
{
    const TTblField& d = Described(table, alias);
    TField* f = table.FindField(d.FieldName);
    if (!f) NoAlias(table, QLatin1String(alias));
    return *f;
}

// A null field gives an empty TMDate, so two operations without a date compare as equal in RowIs.
TMDate DateOf(const TField& f) { return f.IsNull() ? TMDate() : TMDate(TMValue(const_cast<TField*>(&f))); }

// Null and blank text both give 0, which the code below reads as "no number", "no document" or "no
// identifier".
qint32 IntOf(const TField& f) { return f.IsNull() || f.AsString().trimmed().isEmpty() ? 0 : f.AsInteger(); }

// An empty date must travel as a null value and not as some zero day; this form goes to query
// parameters, DateKey to Locate.
QVariant DateVariant(const TMDate& d) { return d.IsNull() ? QVariant() : QVariant(ToQDate(d.DateTime())); }

Variant DateKey(const TMDate& d) { return d.IsNull() ? Variant() : Variant(d.DateTime()); }

// Compares the current row only, so the table must not be empty: callers test IsEmpty, Eof or Bof
// first. Number and date have to match together.
bool RowIs(TXTable& table, qint32 nom, const TMDate& date)
{
    return IntOf(AliasField(table, "NOM")) == nom && DateOf(AliasField(table, "DATA_D")) == date;
}

// The database named in the description wins; the table's own DatabaseName is used only when the
// description names none.
QString DatabaseOf(const TXTable& table)
{
    return table.TblInfo().Database.isEmpty() ? table.DatabaseName : table.TblInfo().Database;
}

// The statement with its values bound by position as :p0, :p1, ...
int Exec(const QString& database, const QString& sql, const QVariantList& values)
{
    // The names follow the list order, so a statement with :p0 to :p2 needs exactly three values
    // in that order. The returned row count is what tells DeleteOperation whether a document was
    // found.
    TQuery q;
    q.DatabaseName = database;
    q.SQL = QStringList{sql};
    for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
    q.ExecSQL();
    return q.RowsAffected();
}

// With no service installed the window counts as an MDI child, so the refreshes meant for other
// windows are skipped.
bool IsMdi(TTfCom& com)
{
    const auto& f = GxJournalServices().IsMdiChild;
    return f ? f(com) : true;
}

}  // namespace

// ---- the date check -----------------------------------------------------------------------

int TXCheckDate::Check(TDataSet& journal, bool wholeOperation, TWaitBox* wait, bool forDeletion)
{
    auto* table = dynamic_cast<TXTable*>(&journal);
    // The result 2 means "stop" to the callers, whether the reason is a wrong data set, a
    // cancelled question or a lock that was not obtained.
    if (!table) return 2;
    const QString subject = T(wholeOperation ? GxJournalText::OperDate : GxJournalText::LineDate);
    QString warn;
    try {
        if (GetConfigDB()) {
            ReadJournalParams();
            warn = JournalText(TJournalParam::DatesWarn);
        }
    } catch (const std::exception&) {
        // A setting that cannot be read does not block the work: the text is emptied and the
        // default below takes over.
        warn.clear();
    }
    // The first character rules dates before the period, the second dates after it: 1 asks, 2
    // refuses, anything else lets the date pass. The default asks in both cases.
    if (warn.isEmpty()) warn = QStringLiteral("11");
    const TMDate first = BuhPeriodBegDate();
    const TMDate last = BuhPeriodEndDate();
    const TMDate date = DateOf(AliasField(*table, "DATA_D"));
    QChar level;
    QString message;
    if (date < first) {
        // A setting shorter than expected leaves the level null. With "2" alone, a date before the
        // period is refused and a date after it passes without a word.
        level = warn.size() > 0 ? warn[0] : QChar();
        message = subject + T(GxJournalText::BeforePeriod);
    } else if (date > last) {
        level = warn.size() > 1 ? warn[1] : QChar();
        message = subject + T(GxJournalText::AfterPeriod);
    }
    // Stays mrYes when no question is put: for a date inside the period, or with "10" for a date
    // after it, where the level is 0.
    int answer = mrYes;
    if (level == u'1') {
        message += T(forDeletion ? GxJournalText::DeleteVerb : GxJournalText::EditVerb) +
                   T(wholeOperation ? GxJournalText::OperObject : GxJournalText::LineObject) + T(GxJournalText::WithSuchDate);
        if (wait) wait->HideWaitBox();
        // For editing, No still means going on, but only to view, and Cancel means stopping. A
        // deletion has no such middle way and offers just Yes and No.
        answer = GetPrompts().Message(TMsgKind::Warning, T(GxJournalText::Attention), message,
                                      forDeletion ? (mbYes | mbNo) : (mbYes | mbNo | mbCancel), mrNo);
        // The wait box comes back only if work follows: after Yes for a deletion, after Yes or No
        // for editing.
        if (wait && (forDeletion ? answer == mrYes : answer != mrCancel)) wait->SetVisible(true);
    } else if (level == u'2') {
        message += T(wholeOperation ? GxJournalText::OperWord : GxJournalText::LineWord) + T(GxJournalText::CannotBe) +
                   T(forDeletion ? GxJournalText::Deleted : GxJournalText::Edited);
        if (wait) wait->HideWaitBox();
        // When editing is refused, OK gives mrOk, which is not mrYes, and so leads to the view
        // lock and a read-only form. A refused deletion gets an OK button only and ends at the
        // test below.
        answer = GetPrompts().Message(forDeletion ? TMsgKind::Error : TMsgKind::Information, ApplicationTitle(), message,
                                      forDeletion ? mbOK : (mbOK | mbCancel), mrOk);
        if (wait && !forDeletion && answer == mrOk) wait->SetVisible(true);
    }
    if (answer == mrCancel) return 2;
    // A deletion that is not confirmed leaves before any lock is taken.
    if (forDeletion && answer != mrYes) return answer;
    if (forDeletion)
        Lock = std::make_unique<TLockOper>(QStringLiteral("DEL_GX"), T(GxJournalText::LockDelete));
    else if (answer == mrYes)
        Lock = std::make_unique<TLockOper>(QStringLiteral("EDIT_GX"), T(GxJournalText::LockEdit));
    else
        Lock = std::make_unique<TLockOper>(QStringLiteral("VIEW_GX"), T(GxJournalText::LockView));
    // The lock names the operation by number and date even when only one line is concerned, so
    // work on two lines of one operation uses the same parameters.
    Lock->Params << QStringLiteral("DOC@NOM=") + AliasField(*table, "NOM").AsString().trimmed()
                 << QStringLiteral("DOC@DATA_D=") + date.AsText();
    // After success the lock stays in the member; the caller releases it once its own work and
    // refreshing are done.
    if (!Lock->Lock(nullptr)) return 2;
    return answer;
}

// ---- positioning and the local copies -----------------------------------------------------

void LocateGxOperation(TXTable& journal, qint32 nom, const TMDate& date, bool refresh)
{
    // A refresh may build the fields anew: they are taken after it.
    if (refresh) RefreshAnyDataSet(journal);
    TField& nomF = AliasField(journal, "NOM");
    TField& dateF = AliasField(journal, "DATA_D");
    if (!journal.IsEmpty() && RowIs(journal, nom, date)) return;
    // A live table in a database that is not an SQL one is first tried at its end, which spares
    // the search when the operation stands last.
    if (!journal.ReadOnly && !journal.FUseTempCargo && !IsSQLDatabase(journal.DatabaseName)) journal.Last();
    // When the view is restricted by the date and its current row has another day, the operation
    // lies outside the view and a search would be useless.
    if (journal.RestrictInfo.IsKeyField(dateF.FieldName()) && !journal.IsEmpty() && DateOf(dateF) != date) return;
    if (!journal.IsEmpty() && RowIs(journal, nom, date)) return;
    if (!journal.Locate(nomF.FieldName() + u';' + dateF.FieldName(), {Variant(int(nom)), DateKey(date)})) return;
    // A read-only journal stays on the line that was found; otherwise the cursor goes on to the
    // last of the adjoining lines of the operation.
    if (journal.ReadOnly) return;
    while (!journal.Eof() && RowIs(journal, nom, date)) journal.Next();
    // The loop stops one row too far unless the table ended. With numbers 5, 5, 6 it stops on 6
    // and Prior returns to the second 5; with 5, 5 and nothing after, Eof leaves the cursor on the
    // last 5 and no step back is wanted.
    if (!journal.Eof() || !RowIs(journal, nom, date)) journal.Prior();
}

namespace {

// The lines of one operation in a local copy, asked of the copy's own file by an index of its
// own on the number and date: a walk over the copy's rows would grow with the copy. False when
// the table is no local copy.
bool CopyLinesOf(TXTable& table, qint32 nom, const TMDate& date, std::vector<qint32>& lines)
{
    // Returning false sends the caller to the slower search by number and date through the data
    // set.
    if (!table.FUseTempCargo || !table.FCursor) return false;
    TDatabase& db = table.FCursor->Database();
    const TField& nomF = AliasField(table, "NOM");
    const TField& dateF = AliasField(table, "DATA_D");
    const TField& provF = AliasField(table, "NOM_PROV");
    const QString name = table.FCursor->TableName();
    const QString copy = SqlIdentifier(name, skLocal, true);
    const QString nomC = SqlIdentifier(nomF.FieldName(), skLocal);
    const QString dateC = SqlIdentifier(dateF.FieldName(), skLocal);
    QSqlQuery q(db.Handle());
    // The index is named after the copy's own table and is created only if absent, so repeated
    // calls reuse it.
    const QString index = QStringLiteral("CREATE INDEX IF NOT EXISTS ") + SqlIdentifier(name + QStringLiteral("_OPER"), skLocal) +
                          QStringLiteral(" ON ") + copy + QStringLiteral(" (") + nomC + u',' + dateC + u')';
    if (!q.exec(index)) db.RaiseError(q.lastError(), index);
    // In SQL a comparison with null is never true, so an operation without a date needs IS NULL,
    // and then only the number is bound.
    const QString sql = QStringLiteral("SELECT ") + SqlIdentifier(provF.FieldName(), skLocal) + QStringLiteral(" FROM ") + copy +
                        QStringLiteral(" WHERE ") + nomC + QStringLiteral("=? AND ") + dateC +
                        (date.IsNull() ? QStringLiteral(" IS NULL") : QStringLiteral("=?"));
    if (!q.prepare(sql)) db.RaiseError(q.lastError(), sql);
    q.addBindValue(qlonglong(nom));
    // The date is converted to the form in which the local file stores this field type; a value in
    // another form would not compare equal.
    if (!date.IsNull()) q.addBindValue(ToStoredValue(DateVariant(date), dateF.DataType(), skLocal));
    if (!q.exec()) db.RaiseError(q.lastError(), sql);
    while (q.next()) lines.push_back(qint32(q.value(0).toLongLong()));
    return true;
}

}  // namespace

// Removes the rows of one operation from the table. Mode 0 looks for a neighbouring row to come
// back to; with mode 2 the caller restores the position itself. Errors are shown and not passed
// on, so callers continue after a failure.
void RefreshGxCachedRows(TXTable& table, qint32 nom, int mode, const TMDate& date)
{
    TWaitCursor wait;
    try {
        // Called only for the exception: a table lacking these fields fails before the cursor
        // moves or a row goes.
        AliasField(table, "NOM");
        AliasField(table, "DATA_D");
        if (mode == 0) {
            while (!table.Eof() && RowIs(table, nom, date)) table.Next();
            // Nothing follows the operation, so the neighbour is sought before it. With rows A, B,
            // B and B being removed, the walk reaches the end, turns back and stops on A.
            if (table.Eof()) {
                while (!table.Bof() && RowIs(table, nom, date)) table.Prior();
                // Only rows of this operation were met on the way back to the start, so there is
                // no neighbour to return to.
                if (table.Bof() && RowIs(table, nom, date)) mode = 2;
            }
        }
        // The record to come back to: the neighbour found above, kept by its key.
        TField& nomProv = AliasField(table, "NOM_PROV");
        // The key is kept only if the walk really ended on a foreign row; the key of a row about
        // to be deleted could not be found again.
        const bool back = mode == 0 && !table.IsEmpty() && !RowIs(table, nom, date);
        const Variant neighbour = back ? Variant(nomProv.AsInteger()) : Variant();
        const QString keys = AliasField(table, "NOM").FieldName() + u';' + AliasField(table, "DATA_D").FieldName();
        std::vector<qint32> found;
        if (CopyLinesOf(table, nom, date, found)) {
            // A set, because each line is struck off as it is deleted and what remains is then
            // searched for singly.
            QSet<qint32> lines(found.begin(), found.end());
            // The copy's file takes the deletions in one transaction of its own; what was
            // deleted before a failure stays deleted, as the rows the table no longer shows.
            TDatabase& file = table.FCursor->Database();
            // A transaction already running belongs to someone else and is neither started nor
            // committed here.
            const bool own = !lines.isEmpty() && !file.InTransaction();
            if (own) file.StartTransaction();
            // Commits when an exception leaves the block. Its own errors are swallowed, since an
            // exception thrown from a destructor during unwinding would end the program.
            struct TEnd {
                TDatabase& db;
                bool own;
                ~TEnd()
                {
                    try {
                        if (own && db.InTransaction()) db.Commit();
                    } catch (...) {
                    }
                }
            } end{file, own};
            // The empty test comes first, as an empty table has no current row to read. The field
            // is read at every call, so the answer follows the cursor.
            auto onLine = [&] { return !table.IsEmpty() && lines.contains(qint32(nomProv.AsInteger())); };
            // The lines next to the current record (the usual place: the record is on the
            // operation or just past it) go where they stand; finding a record by its key
            // counts the rows before it, so only lines elsewhere are found that way.
            if (!lines.isEmpty() && !table.IsEmpty()) {
                // Covers a record just past the operation: one step back reaches its last line. If
                // that row is foreign too, the step is undone and the lines are left to the search
                // by key.
                if (!onLine()) {
                    table.Prior();
                    if (!table.Bof() && !onLine()) table.Next();
                }
                while (onLine() && !table.Bof()) table.Prior();
                // The walk back overshoots by one row unless it met the start of the table, so
                // this returns to the first line of the run.
                if (!onLine() && !table.Bof()) table.Next();
                while (onLine()) {
                    // The number is read before the deletion, because afterwards the field shows
                    // another row. The loop relies on Delete leaving the cursor on the row that
                    // follows.
                    lines.remove(qint32(nomProv.AsInteger()));
                    table.Delete();
                }
            }
            // Lines that were not beside the cursor. One the table does not show at present is not
            // found and is passed over.
            for (qint32 line : std::as_const(lines))
                if (table.Locate(nomProv.FieldName(), Variant(int(line)))) table.Delete();
            if (own) {
                // Cleared before the commit so that the guard does not try a second commit if this
                // one throws.
                end.own = false;
                file.Commit();
            }
        } else {
            while (table.Locate(keys, {Variant(int(nom)), DateKey(date)})) table.Delete();
        }
        // Searches only if the deletions moved the cursor off the neighbour; a search by key costs
        // time in a long copy.
        if (back && (table.IsEmpty() || Variant(nomProv.AsInteger()) != neighbour))
            table.Locate(Described(table, "NOM_PROV").FieldName, neighbour);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Appends the operation's lines as the server has them now. Nothing is removed here, so older rows
// of the same operation must be deleted first or the lines would appear twice.
void ReloadGxRows(TXTable& table, qint32 nom, const TMDate& date)
{
    TWaitCursor wait;
    try {
        const TTblInfo& info = table.TblInfo();
        const int kind = info.EffectiveServerKind();
        const TTblField& nomD = Described(table, "NOM");
        const TTblField& dateD = Described(table, "DATA_D");
        TQuery q;
        q.DatabaseName = DatabaseOf(table);
        // The server's own table of the description, whatever the local copy is called.
        const TTblInfo* server = table.FSavedTblInfo ? table.FSavedTblInfo : &info;
        q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + SqlIdentifier(server->PhysicalName, server->EffectiveServerKind(), true),
                            QStringLiteral("WHERE ") + SqlIdentifier(nomD.FieldName, kind) + QStringLiteral("=:p0"),
                            QStringLiteral("AND ") + SqlIdentifier(dateD.FieldName, kind) +
                                (date.IsNull() ? QStringLiteral(" IS NULL") : QStringLiteral("=:p1"))};
        q.ParamByName(QStringLiteral("p0")).SetValue(nom);
        if (!date.IsNull()) q.ParamByName(QStringLiteral("p1")).SetValue(DateVariant(date));
        q.Open();
        // If the server has no such lines, the table and its cursor remain untouched.
        if (!q.IsEmpty()) {
            const QString key = Described(table, "NOM_PROV").FieldName;
            // Appending moves the cursor, so the current line is remembered by NOM_PROV; an empty
            // table has no line to return to.
            const Variant at = table.IsEmpty() ? Variant() : Variant(table.FieldByName(key).AsInteger());
            table.BatchMoveFrom(q, batAppend, 0);
            if (!at.IsNull()) table.Locate(key, at);
        }
        q.Close();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Brings the two journal windows into step after a change: the rows of oldNom go, those of newNom
// are read in, and a zero number skips its half. A single line's deletion passes the same
// operation as old and new.
void RefreshGxJournalWindows(qint32 oldNom, const TMDate& oldDate, TDataSet* excluded, const TMDate& newDate, qint32 newNom)
{
    // No list read yet: no journal window is open, and nothing is to be read for it.
    if (!GetTfMan()->ListLoaded) return;
    for (const char* alias : {"G_X", "G_X_V"}) {
        TTfItem* item = GetTfMan()->FindItem(QLatin1String(alias));
        auto* link = item ? dynamic_cast<TTfWindowLink*>(item->Window) : nullptr;
        auto* table = link ? dynamic_cast<TXTable*>(link->FormDataSet()) : nullptr;
        // Skips an alias without a description, a closed window, the data set the caller looks
        // after itself, and a table that is not open.
        if (!table || table == excluded || !table->Active()) continue;
        // Only local copies need their rows exchanged one by one; a live table sees the change by
        // reading again.
        if (!table->FUseTempCargo) {
            RefreshAnyDataSet(*table);
            continue;
        }
        TField& nomProv = AliasField(*table, "NOM_PROV");
        AliasField(*table, "NOM");
        AliasField(*table, "DATA_D");
        qint32 remembered = 0;
        int mode = 0;
        // The cursor stands on an operation that disappears without a successor, so there is no
        // line to return to and a neighbour has to be found.
        const bool onOld = !newNom && oldNom && !table->IsEmpty() && RowIs(*table, oldNom, oldDate);
        if (!onOld && !table->IsEmpty()) {
            remembered = nomProv.AsInteger();
            // A remembered line makes the neighbour search needless. For example, if operation 7
            // goes while the cursor is on a line of 9, that line is remembered, mode 2 is used and
            // the last step below finds it again.
            mode = remembered ? 2 : 0;
        }
        // Removal has to precede the reading: when old and new are the same operation, the
        // opposite order would delete the fresh rows too.
        if (oldNom) RefreshGxCachedRows(*table, oldNom, mode, oldDate);
        if (newNom) ReloadGxRows(*table, newNom, newDate);
        if (remembered) table->Locate(Described(*table, "NOM_PROV").FieldName, Variant(int(remembered)));
    }
}

// ---- copying an operation -----------------------------------------------------------------

TXTable& StartOperationLines(TGX_Class& op, TWaitBox& wait, TGxLinesStart start, const TGxOperKey& source,
                             const QString& provField)
{
    // Both tables of the operation are opened before any case runs, since copying and the form
    // work on lines and analytics together.
    TXTable& lines = op.GetTable(false);
    if (!lines.Active()) lines.Open();
    op.Lines = &lines;
    TXTable& anal = op.GetTable(true);
    if (!anal.Active()) anal.Open();
    // One analytics table serves both the debit and the credit side.
    op.DbtAnalit = op.KrtAnalit = &anal;
    switch (start) {
    case TGxLinesStart::NewLine:
        op.AddLine(false);
        lines.Post();
        break;
    case TGxLinesStart::Copy: CopyOperation(op, &wait, source); break;
    case TGxLinesStart::JournalLine: {
        wait.SetText(T(GxJournalText::ReadingLines));
        TDataSet* query = op.GetDataSet(false);
        // Takes over just the line the journal stood on, found by its NOM_PROV. If the name is
        // empty or the line is not there, the lines table stays as it was.
        if (query && !provField.isEmpty() && query->Locate(provField, Variant(int(source.NomProv)))) {
            lines.Append();
            for (int i = 0; i < lines.Fields().Count(); ++i) {
                TField& target = lines.Fields()[i];
                // Fields are paired by name; one the query does not have keeps its value from
                // Append.
                if (TField* from = query->FindField(target.FieldName())) target.SetValue(from->Value());
            }
            lines.Post();
        }
        break;
    }
    }
    return lines;
}

// Copies lines and then analytics into the operation's working tables. The copied lines get
// temporary negative numbers, and the analytics are tied to them through the list of old numbers,
// so the lines must be done first.
void CopyOperation(TGX_Class& op, TWaitBox* wait, const TGxOperKey& source)
{
    if (wait) wait->SetText(T(GxJournalText::CopyingOper));
    TXTable& lines = op.GetTable(false);
    if (!lines.Active()) lines.Open();
    const TTblInfo& gx = op.GxTblInfo;
    const int kind = gx.EffectiveServerKind();
    const TTblField* nomStr = gx.FindField(QStringLiteral("NOM_STR"));
    const TTblField* nomProv = gx.FindField(QStringLiteral("NOM_PROV"));
    if (!nomProv) throw Exception(QStringLiteral("NOM_PROV"));
    // The source operation: its number, range and date as typed values.
    const QString from = SqlIdentifier(gx.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                         GxProvWhere(gx, source.Nom, source.NomProv, source.Date);
    op.ResetQuery(false);
    TQuery& q = *op.LinesQuery;
    // Reading in NOM_STR order lets the renumbering below go upwards in one pass; NOM_PROV settles
    // equal values.
    q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" ORDER BY ") +
                        (nomStr ? SqlIdentifier(nomStr->FieldName, kind) + u',' : QString()) +
                        SqlIdentifier(nomProv->FieldName, kind)};
    q.Open();
    // Rows already in the table are not part of the copy; this count is used to step over them.
    const int before = lines.RecordCount();
    lines.BatchMoveFrom(q, batAppend, 0);
    q.Close();
    TField& fNom = lines.FieldByAlias(QStringLiteral("NOM"));
    TField& fDate = lines.FieldByAlias(QStringLiteral("DATA_D"));
    TField& fProv = lines.FieldByAlias(QStringLiteral("NOM_PROV"));
    TField* fStr = nomStr ? &lines.FieldByAlias(QStringLiteral("NOM_STR")) : nullptr;
    const TTblField* usr = gx.FindField(QStringLiteral("USR"));
    const TTblField* sd = gx.FindField(QStringLiteral("S_D"));
    QStringList old;
    int highest = 0;
    lines.First();
    for (int i = 0; i < before && !lines.Eof(); ++i) lines.Next();
    // The copied lines are renumbered from the end so the loop meets each once.
    std::vector<Variant> copied;
    // All keys are gathered before the first edit, because the loop below overwrites NOM_PROV, the
    // very field it searches by.
    for (; !lines.Eof(); lines.Next()) copied.push_back(fProv.AsVariant());
    for (const Variant& id : copied) {
        if (!lines.Locate(fProv.FieldName(), id)) continue;
        old << fProv.AsString();
        lines.Edit();
        fProv.SetValue(-int(old.size()));
        fDate.SetValue(DateVariant(op.Date));
        fNom.SetValue(op.Nom);
        if (fStr) {
            int n = fStr->AsInteger();
            // Keeps NOM_STR strictly rising by raising only a value that does not exceed the one
            // before it: 1, 1, 3 becomes 1, 2, 3.
            if (highest >= n) {
                n = highest + 1;
                fStr->SetValue(n);
            }
            highest = n;
        }
        for (const TTblField* d : {sd, usr}) {
            // Of the copied values only S_D and USR are renewed, and only where their default asks
            // for the current user or date; otherwise the source's value stays.
            if (!d || !d->HasDefault) continue;
            if (TField* f = lines.FindField(d->FieldName)) {
                if (d->DefaultValue.contains(QLatin1String("<пользователь>"), Qt::CaseInsensitive))
                    f->SetValue(GetTblServices().LogonUserName());
                else if (d->DefaultValue.contains(QLatin1String("<дата>"), Qt::CaseInsensitive))
                    f->SetValue(QDate::currentDate());
            }
        }
        lines.Post();
        op.LinesChanged = true;
    }
    // Never lowers the number, as the operation may already hold higher line numbers than the
    // copied ones.
    op.LastNomStr = std::max(op.LastNomStr, highest);
    // The last temporary number given out; -2 after two copied lines.
    op.TempNomProv = -int(old.size());

    if (wait) wait->SetText(T(GxJournalText::CopyingAnalit));
    TXTable& anal = op.GetTable(true);
    if (!anal.Active()) anal.Open();
    op.ResetQuery(true);
    TQuery& a = *op.AnalitQuery;
    const TTblInfo& ancd = *op.AncdTblInfo;
    const int akind = ancd.EffectiveServerKind();
    // The analytics are chosen by a subquery with the same condition as the lines, so both come
    // from the same source operation.
    a.SQL = QStringList{QStringLiteral("SELECT * FROM ") + SqlIdentifier(ancd.PhysicalName, akind, true) +
                        QStringLiteral(" WHERE ") + SqlIdentifier(op.AncdIdName, akind) + QStringLiteral(" IN (SELECT ") +
                        SqlIdentifier(nomProv->FieldName, kind) + QStringLiteral(" FROM ") + from + u')'};
    a.Open();
    const int analBefore = anal.RecordCount();
    anal.BatchMoveFrom(a, batAppend, 0);
    a.Close();
    TField& id = anal.FieldByAlias(QStringLiteral("ID"));
    anal.First();
    for (int i = 0; i < analBefore && !anal.Eof(); ++i) anal.Next();
    for (; !anal.Eof(); anal.Next()) {
        const qsizetype k = old.indexOf(id.AsString());
        if (k < 0) continue;
        anal.Edit();
        id.SetValue(-int(k + 1));
        anal.Post();
        op.AnalitChanged = true;
    }
    // The operation's own queries were lent to the copying with other statements, so both are
    // reset and built again.
    op.ResetQuery(false);
    op.ResetQuery(true);
    op.BuildQueries();
}

// ---- opening an operation -----------------------------------------------------------------

void TTfXoz::OpenOperation(TTfXoz& handler, TXTable& journal, TTfInfo& info, TTfCom* com, int mode)
{
    // The qualification is needed: a plain OpenOperation inside the class would find this member
    // again and call it without end.
    Corr_xoz::OpenOperation(handler, journal, info, com, mode);
}

// Opens the posting form in three stages: reading the source key and checking for currency lines,
// preparing and showing the operation, then repositioning the journal. The last stage also runs
// after an abort in the second, because a pending insert must still be cancelled.
void Corr_xoz::OpenOperation(TTfXoz&, TXTable& journal, TTfInfo& info, TTfCom* com, int mode)
{
    const bool duplicate = mode == 2;
    // An empty journal, or one already in insert state, counts as a new operation whatever the
    // mode; copying then has no source and ends at once.
    const bool isNew = mode == 1 || journal.State() == dsInsert || (journal.Bof() && journal.Eof());
    if (isNew && duplicate) return;
    const QString formName = info.ScrForm.trimmed();
    const bool currency = info.TfAlias.endsWith(QLatin1String("_V"), Qt::CaseInsensitive);
    if (formName.isEmpty()) {
        InfoBox(ApplicationTitle(), T(GxJournalText::NoScrForm) + info.TfAlias);
        return;
    }
    TWaitBox wait(T(GxJournalText::OpeningForm));
    bool viewOnly = mode == 3 || journal.ReadOnly;
    TGxOperKey source;
    try {
        if (!isNew) {
            source.Nom = IntOf(AliasField(journal, "NOM"));
            source.NomProv = IntOf(AliasField(journal, "NOM_PROV"));
            source.Date = DateOf(AliasField(journal, "DATA_D"));
        }
        // An operation with a currency line may be neither changed nor duplicated from the local
        // currency journal. Duplicating is checked even if the journal is read-only, since the
        // copy itself would be editable.
        if (!currency && !isNew && (!viewOnly || duplicate)) {
            wait.SetText(T(GxJournalText::Checking));
            if (const TTblField* nomV = journal.TblInfo().FindField(QStringLiteral("NOM_V"))) {
                const TTblInfo& gx = journal.TblInfo();
                const int kind = gx.EffectiveServerKind();
                TQuery q;
                q.DatabaseName = DatabaseOf(journal);
                const QString field = SqlIdentifier(nomV->FieldName, kind);
                q.SQL = QStringList{QStringLiteral("SELECT COUNT(") + field + QStringLiteral(") FROM ") +
                                    SqlIdentifier(gx.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                                    GxProvWhere(gx, source.Nom, source.NomProv, source.Date) + QStringLiteral(" AND ") + field +
                                    QStringLiteral(">0")};
                q.Open();
                const int count = q.IsEmpty() ? 0 : q.Fields()[0].AsInteger();
                q.Close();
                if (count > 0) {
                    wait.HideWaitBox();
                    const int answer = GetPrompts().Message(
                        TMsgKind::Warning, ApplicationTitle(),
                        T(GxJournalText::CurrencyLine) + T(duplicate ? GxJournalText::ToDuplicate : GxJournalText::ToCorrect) +
                            T(GxJournalText::OnlyCurrencyJournal),
                        duplicate ? mbOK : (mbOK | mbCancel), mrOk);
                    // Duplicating ends here in any case. When opening, OK goes on with a read-only
                    // form and another answer gives up.
                    if (duplicate || answer != mrOk) return;
                    viewOnly = true;
                    wait.SetVisible(true);
                }
            }
        }
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }

    journal.DisableControls();
    // Switches the controls on again on every way out, exceptions and early returns included.
    struct TEnable {
        TXTable& t;
        ~TEnable() { t.EnableControls(); }
    } enable{journal};
    // Declared outside the try block so that the operation's lock object lives until the journal
    // has been repositioned.
    TXCheckDate check;
    qint32 writtenNom = 0;
    TMDate writtenDate;
    qint32 oldNom = 0;
    TMDate oldDate;
    bool written = false;
    try {
        // Leaves by exception and not by return, so that the closing stage can still cancel a
        // pending insert.
        if (isNew && viewOnly) throw EAbort();
        if (!isNew && !duplicate && !viewOnly) {
            const int answer = check.Check(journal, true, &wait, false);
            if (answer == 2) throw EAbort();
            // An answer other than Yes that did not stop the command allows viewing only; the
            // check has then taken the view lock.
            if (answer != mrYes) viewOnly = true;
        }
        TGX_Class op(journal.TblInfo(), nullptr);
        if (op.Start(isNew || duplicate) == 3) throw EAbort();
        op.IsCurrency = currency;
        // The reference line of the form's header: the journal line of the current row.
        const TGxLinesStart start =
            isNew ? TGxLinesStart::NewLine : duplicate ? TGxLinesStart::Copy : TGxLinesStart::JournalLine;
        TXTable& lines = StartOperationLines(op, wait, start, source,
                                             start == TGxLinesStart::JournalLine
                                                 ? Described(journal, "NOM_PROV").FieldName
                                                 : QString());
        if (start == TGxLinesStart::JournalLine) {
            // The old key is kept because saving may change number or date, and the rows under the
            // old key must then go. It stays 0 for new operations and copies, which replace
            // nothing.
            oldNom = op.Nom;
            oldDate = op.Date;
        }
        wait.SetText(T(GxJournalText::BuildingForm));
        if (!viewOnly) op.AttachToTable(lines, nullptr);
        // The wait window is closed before the modal form opens over it.
        wait.PopAll();
        const auto& show = GxJournalServices().ShowPostingForm;
        if (!show) {
            InfoBox(ApplicationTitle(), T(CommonText::CommandNotAvailable) + formName);
            throw EAbort();
        }
        show(op, formName, viewOnly, isNew || duplicate);
        // The number and date are copied out now, because the operation object ends with this
        // block.
        if (op.Written) {
            written = true;
            writtenNom = op.Nom;
            writtenDate = op.Date;
        }
        if (check.Lock) check.Lock->Unlock(1, QString());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
    }
    try {
        if (written) {
            if (com && journal.FUseTempCargo) {
                // For an MDI child only the cursor is placed here; in another window the old rows
                // are exchanged for the written ones first.
                if (!IsMdi(*com)) {
                    const QString key = Described(journal, "NOM_PROV").FieldName;
                    const qint32 at = journal.IsEmpty() ? 0 : IntOf(AliasField(journal, "NOM_PROV"));
                    // Mode 2, since the position is restored from the remembered line after the
                    // reading.
                    if (oldNom) RefreshGxCachedRows(journal, oldNom, 2, oldDate);
                    ReloadGxRows(journal, writtenNom, writtenDate);
                    if (at) journal.Locate(key, Variant(int(at)));
                }
                LocateGxOperation(journal, writtenNom, writtenDate, false);
            } else {
                // The unfinished insert has to go before the table is refreshed and searched.
                if (journal.State() == dsInsert) journal.Cancel();
                LocateGxOperation(journal, writtenNom, writtenDate, true);
            }
        } else if (journal.State() == dsInsert) {
            journal.Cancel();
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// ---- deleting an operation ----------------------------------------------------------------

namespace {

// Identifies a document by type, number and identifier. The identifier is 0 when the journal has
// no ID_D field or the line leaves it empty.
struct TDocKey {
    qint32 Type = 0;
    QString Number;
    qint32 Id = 0;
    bool operator==(const TDocKey& o) const { return Type == o.Type && Number == o.Number && Id == o.Id; }
};

// What the update of one document's mark needs, all checked before anything is written.
struct TDocMark {
    // One entry per document. The entries are filled before the transaction, used inside it and
    // read once more after the commit for unlocking and messages.
    TDocKey Key;
    TReeInfo Ree;
    QString Message;  // the refusal shown once the deletion is done, or empty
    QString RegisterDatabase;
    QString Update;   // the statement, empty when a place is missing
    QVariantList Values;
    QString RegisterTable;
    std::unique_ptr<TLockOper> Lock;
    // Set when settlement rows were changed; a register row that was not found then gives no
    // message.
    bool FoundInOplata = false;
};

}  // namespace

// Works on the journal's current row, so the cursor must not move between the user's choice and
// this call. It starts no transaction of its own.
void TTfXoz::DeleteLines(TTfCom& com, bool all)
{
    if (!com.Table) return;
    TXTable& journal = *com.Table;
    TTblInfo ancd;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X_ANCD"), ancd);
    const TTblInfo& gx = journal.TblInfo();
    const int kind = gx.EffectiveServerKind();
    const int akind = ancd.EffectiveServerKind();
    const TTblField* id = ancd.FindField(QStringLiteral("ID"));
    if (!id) throw Exception(AddTableToMessage(ancd.Alias, FormatTblString(TblMsg::NoFieldAlias, {QStringLiteral("ID")})));
    const QString gxTable = SqlIdentifier(gx.PhysicalName, kind, true);
    const QString nomProv = SqlIdentifier(Described(journal, "NOM_PROV").FieldName, kind);
    const QString ancdTable = SqlIdentifier(ancd.PhysicalName, akind, true);
    const QString idName = SqlIdentifier(id->FieldName, akind);
    const QString database = DatabaseOf(journal);
    if (all) {
        const QString where = QStringLiteral(" WHERE ") + GxRowWhere(journal);
        // The analytics go first: they are found through the journal lines, and once those are
        // deleted nothing would lead to them.
        Exec(database, QStringLiteral("DELETE FROM ") + ancdTable + QStringLiteral(" WHERE ") + idName + QStringLiteral(" IN (SELECT ") +
                           nomProv + QStringLiteral(" FROM ") + gxTable + where + u')', {});
        Exec(database, QStringLiteral("DELETE FROM ") + gxTable + where, {});
    } else {
        const int line = IntOf(AliasField(journal, "NOM_PROV"));
        Exec(database, QStringLiteral("DELETE FROM ") + ancdTable + QStringLiteral(" WHERE ") + idName + QStringLiteral("=:p0"), {line});
        Exec(database, QStringLiteral("DELETE FROM ") + gxTable + QStringLiteral(" WHERE ") + nomProv + QStringLiteral("=:p0"), {line});
    }
    // The stored totals no longer hold.
    WriteJournalParams({{&GxParam(TGxParam::GkFlag), 0}});
}

void TTfXoz::DeleteOperation(TTfCom& com, TMRMode& result)
{
    // The result is the same whether the deletion was done, refused or failed; the rows are
    // removed and refreshed by the function called here.
    result = mrmKeep;
    if (com.Table) Corr_xoz::DeleteOperation(*this, com);
}

// Asks, checks the date, prepares and locks each document's mark, and only then writes everything
// in one transaction. Windows are refreshed and messages shown after the commit. A return before
// the transaction leaves the data as it was.
void Corr_xoz::DeleteOperation(TTfXoz& handler, TTfCom& com)
{
    TXTable& journal = *com.Table;
    if (journal.IsEmpty()) return;
    const QString caption = T(GxJournalText::DeleteCaption);
    journal.DisableControls();
    struct TEnable {
        TXTable& t;
        ~TEnable() { t.EnableControls(); }
    } enable{journal};
    try {
        const QString tfAlias = com.Info ? com.Info->TfAlias : com.TfAlias;
        if (!GxLineAllowed(tfAlias, journal)) return;
        const qint32 nom = IntOf(AliasField(journal, "NOM"));
        const qint32 current = IntOf(AliasField(journal, "NOM_PROV"));
        const TMDate date = DateOf(AliasField(journal, "DATA_D"));
        const TTblInfo& gx = journal.TblInfo();
        const int kind = gx.EffectiveServerKind();
        const TTblField& provD = Described(journal, "NOM_PROV");
        const TTblField& tipD = Described(journal, "TIP_D");
        const TTblField& nomD = Described(journal, "NOM_D");
        const TTblField* idD = gx.FindField(QStringLiteral("ID_D"));
        // The operation's lines and the documents they name.
        struct TLine {
            qint32 Prov;
            TDocKey Doc;
        };
        // Read from the database and not from the window, so lines hidden by a filter or by the
        // day view are counted too.
        std::vector<TLine> lines;
        {
            TQuery q;
            q.DatabaseName = DatabaseOf(journal);
            q.SQL = QStringList{QStringLiteral("SELECT ") + SqlIdentifier(provD.FieldName, kind) + u',' +
                                SqlIdentifier(tipD.FieldName, kind) + u',' + SqlIdentifier(nomD.FieldName, kind) +
                                (idD ? u',' + SqlIdentifier(idD->FieldName, kind) : QString()) + QStringLiteral(" FROM ") +
                                SqlIdentifier(gx.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                                GxProvWhere(gx, nom, current, date)};
            q.Open();
            for (; !q.Eof(); q.Next()) {
                TLine line{IntOf(q.Fields()[0]), {IntOf(q.Fields()[1]), q.Fields()[2].AsString().trimmed(), idD ? IntOf(q.Fields()[3]) : 0}};
                lines.push_back(line);
            }
            q.Close();
        }
        int choice = 0;
        if (lines.size() <= 1) {
            // With a single line there is nothing to choose, and the choice stays 0, which deletes
            // the whole operation.
            if (GetPrompts().Message(TMsgKind::Confirmation, caption, T(GxJournalText::DeleteLineAsk), mbYes | mbNo, mrNo) != mrYes)
                return;
        } else {
            const QString count = PluralForm(T(GxJournalText::LineOne), T(GxJournalText::LineFew), T(GxJournalText::LineMany),
                                             int(lines.size()));
            choice = AskChoice(caption, T(GxJournalText::OperHolds) + count, T(GxJournalText::DeleteChoice), 0);
            if (choice < 0) return;
        }
        // Answer 0 is the whole operation, any other the current line alone; a negative answer has
        // already left.
        const bool all = choice == 0;
        TXCheckDate check;
        if (check.Check(journal, all, nullptr, true) != mrYes) return;

        TWaitBox wait(T(GxJournalText::Deleting), T(GxJournalText::Preparing));
        // The documents whose marks go, each once.
        std::vector<TDocKey> docs;
        auto addOnce = [&docs](const TDocKey& k) {
            if (std::find(docs.begin(), docs.end(), k) == docs.end()) docs.push_back(k);
        };
        if (all) {
            for (const TLine& l : lines)
                if (l.Doc.Type != 0 && !l.Doc.Number.isEmpty()) addOnce(l.Doc);
        } else {
            // When one line goes, its document loses the mark only if no remaining line names it.
            TDocKey mine{IntOf(AliasField(journal, "TIP_D")), AliasField(journal, "NOM_D").AsString().trimmed(),
                         idD ? IntOf(*journal.FindField(idD->FieldName)) : 0};
            if (mine.Type != 0 && !mine.Number.isEmpty()) {
                bool shared = false;
                for (const TLine& l : lines)
                    shared = shared || (l.Prov != current && l.Doc.Type == mine.Type && l.Doc.Number == mine.Number &&
                                        (mine.Id == 0 || l.Doc.Id == mine.Id));
                if (!shared) addOnce(mine);
            }
        }
        // Every register form, place and lock first: nothing is written before all stand.
        std::vector<std::unique_ptr<TDocMark>> marks;
        if (!docs.empty()) wait.SetText(T(GxJournalText::Unmarking));
        QSet<QString> registerTables;
        for (const TDocKey& key : docs) {
            auto mark = std::make_unique<TDocMark>();
            mark->Key = key;
            qint32 type = key.Type;
            // A document type without register information has no mark to clear and does not hold
            // up the deletion.
            if (!GetReeInfo(type, riQuiet, mark->Ree)) continue;
            TTfItem* form = nullptr;
            if (!mark->Ree.NAME_R.trimmed().isEmpty()) {
                form = GetTfMan()->FindItem(mark->Ree.NAME_R.trimmed());
                // A register that is named but has no form stops the whole deletion; at this point
                // nothing has been written.
                if (!form) {
                    wait.HideWaitBox();
                    ErrorBox(caption, TfManMsg::Text(TfManMsg::NoDescription).arg(mark->Ree.NAME_R.trimmed()));
                    return;
                }
            }
            if (form) {
                // The message starts as a refusal and is cleared once the mark or a settlement row
                // has been changed, so whatever goes unhandled is reported.
                mark->Message = mark->Ree.NAME_D.trimmed() + T(GxJournalText::WithNumber) + key.Number + T(GxJournalText::MarkKept);
                TTblInfo reg;
                GetTblMan()->ReadTblInfo(form->TblAlias, reg);
                const QStringList places = {QStringLiteral("DOC@TYP_D"), QStringLiteral("DOC@NOM_D"), QStringLiteral("DOC@NOM"),
                                            QStringLiteral("DOC@ID")};
                QStringList names;
                QString missing;
                // The order fixes the indexes used below: 0 type, 1 number, 2 operation number, 3
                // identifier. The identifier's place is required only if the document has one.
                for (int i = 0; i < (key.Id ? 4 : 3); ++i) {
                    const TTblField* f = reg.FindFieldByArrayElement(places[i]);
                    if (!f && missing.isEmpty()) missing = places[i];
                    names << (f ? f->FieldName : QString());
                }
                if (!missing.isEmpty()) {
                    // A missing place does not stop the deletion: the statement stays empty, and
                    // the message names the first place that is lacking.
                    mark->Message += T(GxJournalText::NoPlace) + missing;
                } else {
                    const int rkind = reg.EffectiveServerKind();
                    mark->RegisterDatabase = reg.Database;
                    mark->RegisterTable = form->TblAlias;
                    // Sets the operation number to 0 only where it still equals the deleted
                    // operation's, so a document that meanwhile belongs to another operation keeps
                    // its mark.
                    QString sql = QStringLiteral("UPDATE ") + SqlIdentifier(reg.PhysicalName, rkind, true) + QStringLiteral(" SET ") +
                                  SqlIdentifier(names[2], rkind) + QStringLiteral("=0 WHERE ") + SqlIdentifier(names[0], rkind) +
                                  QStringLiteral("=:p0 AND ") + SqlIdentifier(names[1], rkind) + QStringLiteral("=:p1 AND ") +
                                  SqlIdentifier(names[2], rkind) + QStringLiteral("=:p2");
                    // The order must follow the parameters of the statement: type, number,
                    // operation number, and the identifier last if there is one.
                    mark->Values = {key.Type, key.Number, nom};
                    if (key.Id) {
                        sql += QStringLiteral(" AND ") + SqlIdentifier(names[3], rkind) + QStringLiteral("=:p3");
                        mark->Values << key.Id;
                    }
                    mark->Update = sql;
                    // The document is locked by its identifier, or by its type and number.
                    mark->Lock = std::make_unique<TLockOper>(QStringLiteral("PROV_DOK"), T(GxJournalText::LockProvDok));
                    mark->Lock->Params << QStringLiteral("DOC@TYP_D=%1").arg(key.Type) << QStringLiteral("DOC@NOM_D=") + key.Number;
                    if (key.Id) mark->Lock->Params << QStringLiteral("DOC@ID=%1").arg(key.Id);
                    // A document that cannot be locked ends the command while the data is still
                    // unchanged.
                    if (!mark->Lock->Lock(nullptr)) return;
                }
            }
            marks.push_back(std::move(mark));
        }
        // The marks, the settlement rows, the analytics and the lines in one transaction.
        wait.SetText(T(GxJournalText::Cleaning));
        bool oplataChanged = false;
        {
            TXTransaction tx(DatabaseOf(journal));
            tx.Start();
            try {
                // First of all: a concurrent writer of the totals' mark waits for the deletion.
                ReadGxParams();
                LockJournalParams(tx, {&GxParam(TGxParam::GkFlag)});
                for (auto& mark : marks) {
                    if (mark->Ree.WHERE_OPL != 0 && GxJournalServices().ClearOplataMarks) {
                        bool changed = false;
                        // False means the settlements could not be prepared; the marks already
                        // cleared in this transaction are taken back and the lines stay.
                        if (!GxJournalServices().ClearOplataMarks(mark->Ree.WHERE_OPL, mark->Key.Type, mark->Key.Number,
                                                                  mark->Key.Id, nom, changed)) {
                            tx.Rollback();
                            return;
                        }
                        mark->FoundInOplata = changed;
                        oplataChanged = oplataChanged || changed;
                    }
                    if (mark->Update.isEmpty()) continue;
                    // A count of 0 means that no register row carries this document with this
                    // operation number.
                    if (Exec(mark->RegisterDatabase, mark->Update, mark->Values) > 0) {
                        mark->Message.clear();
                        registerTables.insert(mark->RegisterTable);
                    } else if (!mark->FoundInOplata) {
                        mark->Message += T(GxJournalText::DocNotFound);
                    } else {
                        mark->Message.clear();
                    }
                }
                // The lines go last, in the same transaction as the marks, so no document remains
                // marked with an operation that is gone.
                handler.DeleteLines(com, all);
                tx.Commit();
            } catch (...) {
                // Nothing of the deletion stays: marks, settlements, analytics and lines.
                tx.Rollback();
                // Passed on so that the outer handler shows the error, after the rollback has
                // ended the transaction.
                throw;
            }
        }
        for (auto& mark : marks)
            if (mark->Lock) mark->Lock->Unlock(1, T(GxJournalText::MarkMayStay));
        // Each register table is refreshed once, however many of its documents were changed.
        for (const QString& table : registerTables) RefreshTableForms(table);
        if (oplataChanged) RefreshTableForms(QStringLiteral("OPLATA"));
        for (auto& mark : marks) {
            // The messages wait until after the commit, so an open box does not hold the
            // transaction.
            if (mark->Message.isEmpty()) continue;
            wait.HideWaitBox();
            InfoBox(caption, mark->Message);
        }
        qint32 nextNom = 0;
        TMDate nextDate;
        if (!all) {
            // The remaining lines have the same number and date, so the operation is removed and
            // read again. For a whole operation the number stays 0 and nothing is read.
            nextNom = nom;
            nextDate = date;
            if (journal.FUseTempCargo) {
                // The local copy still shows the deleted line; moving to the next one, or back at
                // the end, gives the refresh a line that still exists to return to.
                journal.Next();
                if (journal.Eof()) journal.Prior();
            }
        }
        if (!journal.FUseTempCargo && !IsMdi(com)) RefreshAnyDataSet(journal);
        RefreshOpenGxJournals(nom, date, nullptr, nextDate, nextNom);
        // Released last, so the operation stays locked until the windows show its new state.
        if (check.Lock) check.Lock->Unlock(1, QString());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// ---- loading a local copy by the filter ---------------------------------------------------

bool LoadTableFormFiltered(TTfCom& com, int mode)
{
    // Replaces all rows of a local copy with those matching the filter. Modes 0 and 1 open the
    // filter editor first, and mode 2 reloads without asking. False means that the user gave up.
    if (!com.Form || !com.Table) return false;
    TXTable& table = *com.Table;
    TCondGroup& filter = table.Conds.Filter;
    const QString caption = T(GxJournalText::LoadCaption);
    auto filterName = [&filter] {
        const QString name = filter.Name.trimmed();
        return name.isEmpty() ? T(GxJournalText::FilterWord) : name;
    };
    QString title = com.Form->Caption();
    qsizetype at = -1;
    if (filter.HasConditions()) {
        const QString part = QStringLiteral(": ") + filterName();
        // The old filter's name is cut out before the editor can change it, and its place is kept.
        // "Journal: Cash" becomes "Journal" with place 7, where ": Bank" is put in later.
        at = title.indexOf(part);
        if (at >= 0) title.remove(at, part.size());
    }
    const QString path = table.FSettingsPath + QStringLiteral("TABLE_FILTER\\");
    const QString store = table.FSettingsStore.isEmpty() ? GetConfigDatName() : table.FSettingsStore;
    // The selection runs on the server's table, so name and SQL kind come from the description
    // saved when the table was switched to its local copy.
    const TTblInfo* server = table.FSavedTblInfo ? table.FSavedTblInfo : &table.TblInfo();
    // Another round follows when the user goes back to the filter or wants to try again after an
    // error.
    for (;;) {
        qint32 remembered = 0;
        if (mode == 0 || mode == 1) {
            const bool confirmed = EditCondGroup(filter, kCondEditFilter, store, path, table);
            // In mode 1 closing the editor without confirming keeps the loaded rows and counts as
            // success; mode 0 loads even then.
            if (mode == 1 && !confirmed) return true;
        } else if (!table.IsEmpty()) {
            remembered = IntOf(AliasField(table, "NOM_PROV"));
        }
        QString where;
        if (filter.HasConditions()) {
            where = filter.BuildWhere(server->EffectiveServerKind());
        } else if (mode != 2) {
            const int answer = AskChoice(caption, T(GxJournalText::NoFilterAsk), T(GxJournalText::NoFilterItems), 0);
            // Without conditions the whole table would be read, so this is asked first: 0 returns
            // to the editor, a negative answer gives up, another loads everything.
            if (answer < 0) return false;
            if (answer == 0) continue;
        }
        try {
            TWaitBox wait(T(GxJournalText::Selecting));
            TQuery q;
            q.DatabaseName = DatabaseOf(table);
            q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + SqlIdentifier(server->PhysicalName, server->EffectiveServerKind(), true)};
            if (!where.trimmed().isEmpty()) q.SQL << QStringLiteral("WHERE ") + where;
            q.Open();
            if (q.IsEmpty()) {
                // The closed query later tells that there is nothing to load. Mode 2 goes on
                // silently and empties the table, the other modes let the user go back or give up
                // first.
                q.Close();
                if (mode != 2) {
                    wait.HideWaitBox();
                    const int answer = AskChoice(caption, T(GxJournalText::NothingMatches), T(GxJournalText::NothingItems), 0);
                    if (answer < 0) return false;
                    if (answer == 0) continue;
                }
            }
            table.DisableControls();
            struct TEnable {
                TXTable& t;
                ~TEnable() { t.EnableControls(); }
            } enable{table};
            const bool applied = table.FApplyTableFilter;
            // With the table's own filter on, hidden rows would escape the clearing loop and mix
            // with the new ones.
            table.FApplyTableFilter = false;
            table.First();
            if (!table.IsEmpty()) {
                wait.SetText(T(GxJournalText::Clearing));
                while (!table.IsEmpty()) {
                    table.First();
                    table.Delete();
                }
            }
            bool placed = false;
            if (q.Active()) {
                wait.SetText(T(GxJournalText::Loading));
                table.BatchMoveFrom(q, batAppend, 0);
                q.Close();
                // Restored before positioning, so that the search and the step to the last row go
                // by the rows the user will see.
                table.FApplyTableFilter = applied;
                int firstRec = 0;
                // Unless the setting is 1, the cursor goes to the last row; 0 stands in when the
                // setting is missing. A reload tries its remembered line instead.
                if (TConfigDB* db = GetConfigDB()) db->GetInt(QStringLiteral("cfg_FirstRec"), firstRec, 0);
                if (mode == 2 && remembered)
                    placed = table.Locate(Described(table, "NOM_PROV").FieldName, Variant(int(remembered)));
                else if (firstRec != 1 && !table.IsEmpty()) {
                    table.Last();
                    placed = true;
                }
            }
            // Needed again for the case where nothing was loaded and the block above was skipped.
            table.FApplyTableFilter = applied;
            // Reached with the setting 1, with no rows, or when the remembered line is no longer
            // in the selection.
            if (!placed) table.First();
            if (filter.HasConditions()) {
                const QString part = QStringLiteral(": ") + filterName();
                // The name returns to its old place. A caption that had none gets it at the end,
                // unless it already contains a colon part.
                if (at >= 0) title.insert(at, part);
                else if (!title.contains(QLatin1String(": "))) title += part;
            }
            com.Form->SetCaption(title);
            return true;
        } catch (const EAbort&) {
            // An abort carries no text, so only the general question appears; Yes starts the next
            // round.
            if (GetPrompts().Message(TMsgKind::Confirmation, caption,
                                     T(GxJournalText::FilterError) + T(GxJournalText::FilterErrorTail), mbYes | mbNo,
                                     mrYes) != mrYes)
                return false;
        } catch (const std::exception& e) {
            ShowAppException(e);
            // The error's own text is added to the question, so the user can judge whether
            // changing the filter would help.
            const QString text = QString::fromUtf8(e.what());
            if (GetPrompts().Message(TMsgKind::Confirmation, caption,
                                     T(GxJournalText::FilterError) + (text.isEmpty() ? QString() : QStringLiteral(":\n") + text) +
                                         T(GxJournalText::FilterErrorTail),
                                     mbYes | mbNo, mrYes) != mrYes)
                return false;
        }
    }
}
