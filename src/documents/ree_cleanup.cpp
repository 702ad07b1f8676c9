/*
 * Deletes the old documents of one type from a register, together with their rows in the dependent
 * tables. RegisterRoutineCleanup asks the user and works out the date boundary, then hands over to
 * TRoutineCleanup, whose calls have a fixed order: Resolve builds the SQL conditions and the list
 * of statements, the two counts use those conditions, Run executes the list in one transaction,
 * and RefreshForms updates open forms. The register's own DELETE comes last, as the statements
 * before it find their rows through the register. The date functions in between decide how far
 * back documents must be kept.
 */
#include "documents/ree_cleanup.h"

#include "accounting/buh_period.h"
#include "accounting/doc_types.h"
#include "accounting/lock_oper.h"
#include "common/app_exception.h"
#include "common/extended_tables.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "documents/doc_subtables.h"
#include "documents/lock_engine.h"
#include "documents/ree_handlers.h"
#include "formula/descript.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_transaction.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_runners.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <memory>
#include <vector>

namespace {

QString T(const char16_t* s) { return QString::fromUtf16(s); }

constexpr char16_t kLockName[] = u"Удаление документа";
constexpr char16_t kOtherDatabase[] = u"Таблица %1 лежит в другой базе данных";
constexpr char16_t kNoIntField[] = u"В таблице '%1' нет поля '%2' целого типа";

bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// One DELETE of the clean-up: its text, the physical table named in a failure, what the wait
// window says, and the alias whose open forms are refreshed after the commit.
struct TCleanupStatement {
    QString Sql;
    QString TableName;
    QString Wait;
    QString Refresh;
    // When set, Run empties Refresh if the statement removed no row, so forms over an untouched
    // table are not reloaded.
    bool RefreshOnlyWhenDeleted = false;
};

// The default is returned when there is no parameter database, no stored value, or a text that is
// not a whole number. A descriptor the database already knows is preferred to the one passed in.
int ReadIntParam(TDescript& d, int defaultValue)
{
    TConfigDB* db = GetConfigDB();
    if (!db) return defaultValue;
    TDescript* known = db->FindDescript(d.Name, 1);
    QString text;
    if (!db->ReadStr(known ? *known : d, text)) return defaultValue;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// The clean-up of one type: everything is resolved before the transaction opens.
class TRoutineCleanup {
public:
    // The table and the register's settings are kept by reference and must outlive this object.
    TRoutineCleanup(TXTable& table, const TReeInfo& info, qint32 type, const TMDate& boundary)
        : table_(table), info_(info), type_(type), boundary_(boundary), own_(table.TblInfo())
    {
        kind_ = own_.EffectiveServerKind();
    }

    void Resolve();
    // The old documents of the type, and those of them that go.
    int CountOld();
    int CountDeleted();
    // Meaningful after Resolve, which finds out whether the register has a warehouse mark at all.
    bool WarehousePart() const { return !sk_.isEmpty(); }
    // Runs the statements in one transaction; the documents deleted.
    int Run(TWaitBox& wait);
    void RefreshForms(int deleted);

private:
    QString Id(const QString& name) const { return SqlIdentifier(name.trimmed(), kind_); }
    // An optional element the table lacks gives an empty string, which Resolve reads as "add no
    // such condition"; a required one raises before anything is deleted.
    QString FieldOf(const char* element, bool required) const
    {
        TField* f = table_.FieldByArrayElement(QLatin1String(element), required ? TXTable::erRaise : TXTable::erSilent);
        return f ? Id(f->FieldName()) : QString();
    }
    const TTblInfo& Describe(const QString& alias);
    QString AliasField(const TTblInfo& info, const QString& alias) const
    {
        const TTblField* f = info.FindField(alias);
        if (!f) RaiseNoFieldAlias(info.Alias, alias);
        return SqlIdentifier(f->FieldName.trimmed(), info.EffectiveServerKind());
    }
    QString Physical(const TTblInfo& info) const { return SqlIdentifier(info.PhysicalName.trimmed(), kind_, true); }
    // Adds a statement to the plan without running it. Conditions hold subqueries on the register,
    // so they are evaluated when Run gets to them.
    void Add(const TTblInfo& info, const QString& condition, const QString& wait, bool refresh, bool onlyWhenDeleted = false)
    {
        TCleanupStatement s;
        s.Sql = QStringLiteral("DELETE FROM ") + Physical(info) + QStringLiteral(" WHERE ") + condition;
        s.TableName = info.PhysicalName.trimmed();
        s.Wait = wait;
        if (refresh) s.Refresh = info.Alias;
        s.RefreshOnlyWhenDeleted = onlyWhenDeleted;
        plan_.push_back(std::move(s));
    }
    // The documents that go, as a condition on the register table, and their identifiers.
    QString Docs() const { return typ_ + QStringLiteral(" = ") + QString::number(type_) + QStringLiteral(" AND ") + dc_; }
    // The column is qualified with the register's name, since this text is put inside a DELETE on
    // another table that may have a column of the same name.
    QString Ids() const { return QStringLiteral("SELECT ") + t_ + u'.' + id_ + QStringLiteral(" FROM ") + t_ + QStringLiteral(" WHERE ") + Docs(); }
    QString Keys(const QString& key) const { return QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + t_ + QStringLiteral(" WHERE ") + Docs(); }
    // The document type is compared besides the identifier, so a row with the same identifier but
    // another type stays. For type 12 the result reads: ID_D IN (identifiers of the documents that
    // go) AND TIP_D = 12.
    QString OwnRows(const TTblInfo& info) const
    {
        return AliasField(info, QStringLiteral("ID_D")) + QStringLiteral(" IN (") + Ids() + QStringLiteral(") AND ") +
               AliasField(info, QStringLiteral("TIP_D")) + QStringLiteral(" = ") + QString::number(type_);
    }
    int Count(const QString& condition);
    void PlanFormat();
    void PlanReeTables();

    TXTable& table_;
    const TReeInfo& info_;
    qint32 type_;
    TMDate boundary_;
    const TTblInfo& own_;
    int kind_ = 0;
    // SQL fragments filled by Resolve. The names are already quoted for the server; nom_, name_
    // and sk_ may stay empty. old_ is the date test alone, dc_ the date test with all the
    // exceptions.
    QString t_, typ_, dt_, id_, nom_, name_, sk_, dc_, old_;
    std::vector<TCleanupStatement> plan_;
    // Held through pointers so that the references Describe returns stay valid while the vector
    // grows.
    std::vector<std::unique_ptr<TTblInfo>> described_;
};

const TTblInfo& TRoutineCleanup::Describe(const QString& alias)
{
    auto info = std::make_unique<TTblInfo>();
    GetTblMan()->ReadTblInfo(alias.trimmed(), *info);  // 10011 when there is none
    // One transaction reaches one database.
    if (info->Database.trimmed().compare(own_.Database.trimmed(), Qt::CaseInsensitive) != 0)
        throw Exception(T(kOtherDatabase).arg(alias.trimmed()));
    // Only a table in the register's own database gets this far, so the plan never holds a
    // statement that the transaction could not cover.
    described_.push_back(std::move(info));
    return *described_.back();
}

void TRoutineCleanup::Resolve()
{
    t_ = SqlIdentifier(own_.PhysicalName.trimmed(), kind_, true);
    // Type, date and identifier are required, since without them no document could be selected;
    // the number, the name and the warehouse mark matter to some registers only.
    typ_ = FieldOf("DOC@TYP_D", true);
    dt_ = FieldOf("DOC@DATA_D", true);
    id_ = FieldOf("DOC@ID", true);
    nom_ = FieldOf("DOC@NOM_D", false);
    name_ = FieldOf("TOV@NAME_D", false);
    sk_ = FieldOf("FLAGS@SKLOTN", false);
    // The comparison is strict: with a boundary of 01.01.2021 a document of 31.12.2020 is old and
    // one of 01.01.2021 is not. A document without a date fails the test and stays.
    old_ = dt_ + QStringLiteral(" < ") + SqlDateLiteral(ToQDate(boundary_.DateTime()), kind_);
    dc_ = old_;
    // What single deletion refuses stays: warehouse documents, posted ones, executed orders
    // and documents in a purchase or sales book.
    if (!sk_.isEmpty()) dc_ += QStringLiteral(" AND (") + sk_ + QStringLiteral(" = 0 OR ") + sk_ + QStringLiteral(" IS NULL)");
    if (const QString posted = FieldOf("DOC@NOM", false); !posted.isEmpty())
        dc_ += QStringLiteral(" AND (") + posted + QStringLiteral(" = 0 OR ") + posted + QStringLiteral(" IS NULL)");
    // Executed orders are held back only while the parameter is 0, which is also the value assumed
    // when it cannot be read.
    if (Same(table_.TblAlias(), "PRIKAZ") && ReadIntParam(ReeParam(TReeParam::EditExecut), 0) == 0)
        if (const TTblField* f = own_.FindField(QStringLiteral("EXECUTED"))) {
            const QString e = Id(f->FieldName);
            dc_ += QStringLiteral(" AND (") + e + QStringLiteral(" = 0 OR ") + e + QStringLiteral(" IS NULL)");
        }
    if (info_.WHERE_BOOK != 0)
        if (const QString book = FieldOf("SUM@SUM_BK", false); !book.isEmpty())
            dc_ += QStringLiteral(" AND (") + book + QStringLiteral(" <= 0.005 OR ") + book + QStringLiteral(" IS NULL)");
    // The brackets let the condition be joined to others with AND as one unit.
    dc_ = u'(' + dc_ + u')';
    // Dependent tables are planned now, while a missing table or field can still stop the work
    // with nothing deleted.
    PlanFormat();
    PlanReeTables();
}

void TRoutineCleanup::PlanFormat()
{
    const QString format = info_.FORMAT.trimmed();
    const QString n = QString::number(type_);
    if (format == u"MOVIES") {
        static constexpr struct {
            const char* table;
            const char* id;
            const char16_t* wait;
        } kGoods[] = {{"MOVIES", "DOK_ID", ReeCleanupText::WaitMovies},
                      {"DOC_CUST", "DOC_ID", ReeCleanupText::WaitCust},
                      {"DOC_UD", "DOC_ID", ReeCleanupText::WaitUd}};
        // The identifier field differs between the three tables, but the type field has the same
        // alias in each.
        for (const auto& g : kGoods) {
            const TTblInfo& info = Describe(QLatin1String(g.table));
            Add(info,
                AliasField(info, QLatin1String(g.id)) + QStringLiteral(" IN (") + Ids() + QStringLiteral(") AND ") +
                    AliasField(info, QStringLiteral("TYP_D")) + QStringLiteral(" = ") + n,
                T(g.wait), false);
        }
    } else if (format == u"TEMP_M") {
        // Reached with no name field, this call is made for its error alone; the returned field is
        // not used.
        if (name_.isEmpty()) table_.FieldByArrayElement(QStringLiteral("TOV@NAME_D"), TXTable::erRaise);
        // Every goods-section table the old documents name, each for its own documents' keys.
        const QString head = SqlSubstring(name_, 1, 6, kind_);
        const QString key = SqlSubstring(name_, 7, 6, kind_);
        TQuery q;
        q.DatabaseName = own_.Database;
        // The tables are found by reading the documents that are about to go, so this has to
        // happen before they are deleted.
        q.SQL << QStringLiteral("SELECT DISTINCT ") + head + QStringLiteral(" FROM ") + t_ + QStringLiteral(" WHERE ") + Docs();
        try {
            q.Open();
        } catch (const Exception& e) {
            throw EQueryFailed(own_.PhysicalName.trimmed(), e.Message());
        }
        QStringList heads;
        for (; !q.Eof(); q.Next()) {
            const QString text = q.Fields()[0].AsString();
            // Names are kept exactly as read, because the same text is compared with the column
            // again below; Describe trims its own copy. Documents with a blank name point to no
            // table.
            if (!text.trimmed().isEmpty() && !heads.contains(text)) heads << text;
        }
        q.Close();
        for (const QString& h : heads) {
            const TTblInfo& info = Describe(h);
            // Keys are taken from documents naming this very table. Without the second condition
            // key 000042 of one table would also delete row 000042 of another.
            Add(info,
                AliasField(info, QStringLiteral("NAME_D")) + QStringLiteral(" IN (SELECT ") + key + QStringLiteral(" FROM ") + t_ +
                    QStringLiteral(" WHERE ") + Docs() + QStringLiteral(" AND ") + head + QStringLiteral(" = ") +
                    SqlTextLiteral(h) + u')',
                T(ReeCleanupText::WaitTempM), false);
        }
    } else if (format == u"ET" || format == u"AVOT_M") {
        const bool et = format == u"ET";
        // As with the name field above, this only raises the error for a register that has no
        // number field.
        if (nom_.isEmpty()) table_.FieldByArrayElement(QStringLiteral("DOC@NOM_D"), TXTable::erRaise);
        const TTblInfo& info = Describe(format);
        // Only the deleted documents' own rows: a row of no document may be another's.
        Add(info,
            AliasField(info, et ? QStringLiteral("N_DOG_M") : QStringLiteral("NAME_D")) + QStringLiteral(" IN (") + Keys(nom_) +
                QStringLiteral(") AND ") + OwnRows(info),
            T(et ? ReeCleanupText::WaitEt : ReeCleanupText::WaitAvot), true);
    } else if (format == u"PRIKAZ_M") {
        // The rows are in PRIKAZ_M unless the register names a form, in which case the table
        // behind that form is used. An unknown form name stops the clean-up.
        QString alias = QStringLiteral("PRIKAZ_M");
        if (!info_.TFORMS.trimmed().isEmpty()) {
            TTfItem* item = GetTfMan()->FindItem(info_.TFORMS.trimmed());
            if (!item) throw ETfError(12011, QStringList{info_.TFORMS.trimmed()});
            TTfInfo tf;
            GetTfMan()->LoadItemInfo(*item, tf, false, false);
            alias = tf.TblAlias;
        }
        const TTblInfo& info = Describe(alias);
        Add(info, OwnRows(info), T(ReeCleanupText::WaitPrikaz), true);
    } else if (format == u"AKT_VZM") {
        const TTblInfo& info = Describe(QStringLiteral("AKT_VZM"));
        Add(info, OwnRows(info), T(ReeCleanupText::WaitAkt), false);
    }
}

void TRoutineCleanup::PlanReeTables()
{
    // A register without this setting has no further tables, and an empty plan from here is
    // normal.
    if (info_.REETABLES.trimmed().isEmpty()) return;
    TReeTables tables;
    tables.Parse(info_.REETABLES);
    for (int i = 0; i < tables.Count(); ++i) {
        TReeTable* t = tables.Table(i);
        // Tables listed without the delete flag keep their rows.
        if (!t || !(t->Flags & kReeTableDelete)) continue;
        const QString alias = tables.Name(i).trimmed();
        const TTblInfo& info = Describe(alias);
        // The setting's names are taken only as stored whole-number fields of the table.
        auto resolve = [&](const QString& name) {
            // The search goes by physical field name, not by alias as elsewhere in this class. A
            // name from the setting reaches the SQL text only after it has matched a field of the
            // description.
            const TTblField* f = info.FindFieldByName(name.trimmed());
            if (!f || f->Kind != 0 || f->SubType != 11) throw Exception(T(kNoIntField).arg(alias, name));
            return SqlIdentifier(f->FieldName.trimmed(), info.EffectiveServerKind());
        };
        // The caption of the table serves as the wait text, and its forms are refreshed only if
        // rows were removed.
        Add(info,
            resolve(t->IdsField) + QStringLiteral(" IN (") + Ids() + QStringLiteral(") AND ") + resolve(t->TipField) +
                QStringLiteral(" = ") + QString::number(type_),
            info.Caption, true, true);
    }
}

int TRoutineCleanup::Count(const QString& condition)
{
    TQuery q;
    q.DatabaseName = own_.Database;
    // The condition is appended with AND, so the callers pass it in brackets; an OR inside it
    // would otherwise let in documents of other types.
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + t_ + QStringLiteral(" WHERE ") + typ_ + QStringLiteral(" = ") +
                 QString::number(type_) + QStringLiteral(" AND ") + condition;
    try {
        q.Open();
    } catch (const Exception& e) {
        throw EQueryFailed(own_.PhysicalName.trimmed(), e.Message());
    }
    return q.Eof() ? 0 : q.Fields()[0].AsInteger();
}

// Counts every document before the boundary, including those that are refused, so the difference
// from CountDeleted is what stays behind.
int TRoutineCleanup::CountOld() { return Count(u'(' + old_ + u')'); }
int TRoutineCleanup::CountDeleted() { return Count(dc_); }

int TRoutineCleanup::Run(TWaitBox& wait)
{
    TCleanupStatement docs;
    docs.Sql = QStringLiteral("DELETE FROM ") + t_ + QStringLiteral(" WHERE ") + Docs();
    docs.TableName = own_.PhysicalName.trimmed();
    docs.Wait = T(ReeCleanupText::WaitDocs) + own_.PhysicalName.trimmed();
    // The register goes last: the subqueries before it still need its rows to find theirs. As this
    // adds to the plan, Run is meant for one call per object.
    plan_.push_back(docs);

    // This query is never executed; it serves to reach the database object on which the
    // transaction runs.
    TQuery probe;
    probe.DatabaseName = own_.Database;
    TDbTransactionGuard guard(&probe.Database());
    guard.Start();
    int deleted = 0;
    for (TCleanupStatement& s : plan_) {
        wait.SetText(s.Wait);
        TQuery q;
        q.DatabaseName = own_.Database;
        q.SQL << s.Sql;
        try {
            q.ExecSQL();
        } catch (const Exception& e) {
            // The error names the table of the failed statement and leaves before Commit, so later
            // statements are not run.
            throw EQueryFailed(s.TableName, e.Message());
        }
        if (s.RefreshOnlyWhenDeleted && q.RowsAffected() <= 0) s.Refresh.clear();
        // Overwritten on each pass, so after the loop it holds the row count of the last
        // statement, which is the number of documents and not of dependent rows.
        deleted = q.RowsAffected();
    }
    guard.Commit();
    return deleted;
}

void TRoutineCleanup::RefreshForms(int deleted)
{
    QStringList refreshed;
    // Several statements may concern one table, so each alias is refreshed once, compared without
    // regard to case.
    for (const TCleanupStatement& s : plan_)
        if (!s.Refresh.isEmpty() && !refreshed.contains(s.Refresh, Qt::CaseInsensitive)) {
            refreshed << s.Refresh;
            RefreshTableForms(s.Refresh);
        }
    if (deleted > 0) RefreshTableForms(own_.Alias);
}

QString CaptionOf(const TReeInfo& info) { return info.NAME_F.trimmed().isEmpty() ? ApplicationTitle() : info.NAME_F.trimmed(); }

}  // namespace

// Goes back by whole months and keeps the day as it is.
TMDate DecMonths(const TMDate& date, int months)
{
    if (months < 0) throw Exception(T(ReeCleanupText::NegativeTerm));
    int year = 0, month = 0, day = 0;
    DecodeDate(date.DateTime(), year, month, day);
    // Equality must also borrow a year, since month 0 does not exist. From 15.03.2021 back 14
    // months: 14 >= 3 gives 2020 and 2 months, so the month is 3 - 2 = 1 and the result
    // 15.01.2020. Back 3 months: 2020 and -9, so 3 + 9 = 12, December.
    while (months >= month) {
        --year;
        months -= 12;
    }
    return TMDate(EncodeDate(year, month - months, day), false);
}

TMDate PrevPeriodBegDate()
{
    TMDate first, last;
    PeriodBounds(first, last, TMDate());
    int length = last.Month() - first.Month() + 1;
    // A period running over the new year gives a number below 1. November to January is 1 - 11 + 1
    // = -9, and adding 12 gives the right 3 months; April to June gives 3 at once.
    if (length < 1) length += 12;
    return DecMonths(first, length);
}

// Counts calendar months without looking at the days, and the order of the arguments does not
// matter: 31 January and 1 February are 1 month apart.
int MonthsBetween(const TMDate& a, const TMDate& b)
{
    const TMDate& early = a < b ? a : b;
    const TMDate& late = a < b ? b : a;
    return (late.Year() - early.Year()) * 12 + late.Month() - early.Month();
}

TMDate RoutineCleanupBoundary(int storageMonths)
{
    const TMDate term = DecMonths(BuhPeriodBegDate(), storageMonths);
    const TMDate previous = PrevPeriodBegDate();
    // The earlier date wins, so a short storage term cannot reach into the previous period. For a
    // quarter starting 01.04.2021, a term of 1 month gives 01.03.2021 and the previous period
    // 01.01.2021, which is used; a term of 36 months gives 01.04.2018, which is earlier and is
    // used instead.
    return term < previous ? term : previous;
}

void RegisterRoutineCleanup(TXTable& table)
{
    try {
        // The right is required before the table is read or any question is asked.
        RequireAdministratorRight();
        TField* typeField = table.FieldByArrayElement(QStringLiteral("DOC@TYP_D"), TXTable::erRaise);
        // The type comes from the current row. A closed or empty table, or a row without a type,
        // gives 0 and ends in the warning below.
        const qint32 type = table.Active() && !table.IsEmpty() && !typeField->IsNull() ? typeField->AsInteger() : 0;
        if (type == 0) {
            WarningBox(ApplicationTitle(), TblTextOf(TblText::NoDocType));
            return;
        }
        TReeInfo info;
        qint32 code = type;
        // A type the reference book lacks is told there.
        if (!GetReeInfo(code, 0, info)) return;
        const TMDate boundary = RoutineCleanupBoundary(info.SROK_XR);
        const QString caption = CaptionOf(info);
        // No is the default answer, so the deletion needs a deliberate Yes.
        if (GetPrompts().Message(TMsgKind::Confirmation, caption,
                                 T(ReeCleanupText::AskHead) + boundary.AsText() + T(ReeCleanupText::AskTail), mbYes | mbNo,
                                 mrNo) != mrYes)
            return;
        // Both fields are asked for only to raise early, before the wait window opens and the plan
        // is built.
        table.FieldByArrayElement(QStringLiteral("DOC@DATA_D"), TXTable::erRaise);
        table.FieldByArrayElement(QStringLiteral("DOC@ID"), TXTable::erRaise);

        TRoutineCleanup cleanup(table, info, type, boundary);
        TWaitBox wait(T(ReeCleanupText::Wait));
        int deleted = 0, left = 0;
        try {
            cleanup.Resolve();
            const int old = cleanup.CountOld();
            const int going = cleanup.CountDeleted();
            // If 120 documents are old and 100 of them may go, 20 are reported as left.
            left = old - going;
            // With nothing to delete, neither the lock nor the transaction is started.
            if (going > 0) {
                // The deletion lock of the whole type: no document of it is deleted meanwhile.
                TMasOb places;
                places.LoadSmart(&table, 0);
                // The places were loaded from the current row. Number and identifier are blanked
                // so that the lock does not stand for that one document.
                places.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(QString()));
                places.SetValue(QStringLiteral("DOC@ID"), TMValue(QString()));
                TLockOper lock(QStringLiteral("DEL_DOK"), T(kLockName), &places);
                // Without the lock the routine ends here, before any row is deleted, and shows no
                // result.
                if (!lock.Lock(&places)) return;
                try {
                    deleted = cleanup.Run(wait);
                } catch (...) {
                    // The lock is given back on failure too, with 0 in place of the 1 passed after
                    // success, and the exception travels on to the handler below.
                    lock.Unlock(0, QString());
                    throw;
                }
                lock.Unlock(1, QString());
                // Recomputed from the rows really deleted, which may differ from the earlier count
                // if documents changed in between.
                left = old - deleted;
            }
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            // The wait window is taken down first so that it does not stand over the error
            // message.
            wait.PopAll();
            ShowAppException(e);
            return;
        }
        // Forms are reloaded after the commit, so they show the state that was really stored.
        cleanup.RefreshForms(deleted);
        if (deleted > 0)
            if (auto& audit = LockAdminHooks().Audit)
                audit(T(ReeCleanupText::AuditCaption), T(ReeCleanupText::AuditText)
                                                           .arg(table.TblAlias().trimmed(), QString::number(type))
                                                           .arg(deleted)
                                                           .arg(boundary.AsText())
                                                           .arg(left));
        QString text = T(ReeCleanupText::Done);
        if (deleted > 0) {
            text += PluralForm(T(ReeCleanupText::DeletedOne), T(ReeCleanupText::DeletedFew), T(ReeCleanupText::DeletedMany),
                               deleted);
        } else {
            text = T(ReeCleanupText::NoneFound);
            // The extra sentence about warehouse documents appears only for registers that have
            // the warehouse mark.
            if (cleanup.WarehousePart()) text += T(ReeCleanupText::Warehouse);
        }
        // Old documents held back by the exceptions are reported whether or not anything was
        // deleted.
        if (left > 0) text += u'\n' + T(ReeCleanupText::Left) + QString::number(left);
        wait.PopAll();
        InfoBox(caption, text);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
