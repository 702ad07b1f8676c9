/*
 * Appends rows of a chosen source table to the table of a description, under a pairing of
 * destination and source columns. Both column lists have to be read, by OpenDest and SetSource,
 * before columns can be paired; Load then does the work. When the auto-increment column is among
 * the paired ones, TTblLoadSteps switches the server's own numbering off before the copy and
 * restores it afterwards, outside the copy's transaction. Deleting the old rows and copying the
 * new ones share that transaction. A refused right or condition is thrown by Load, while failures
 * of the copy and of the server steps come back as texts in its result.
 */
#include "tables/tbl_load.h"

#include "common/app_exception.h"
#include "common/qualified_name.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/string_list.h"
#include "platform/db/batch_move.h"
#include "platform/db/database.h"
#include "platform/db/firebird_ddl.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table.h"
#include "tables/ib_objects.h"
#include "tables/oracle_objects.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xbatch_move.h"
#include "tables/xtransaction.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

void AddError(QString& errors, const QString& message)
{
    // The line break goes only between messages, so the text stays empty until a step has
    // something to report.
    if (!errors.isEmpty()) errors += u'\n';
    errors += message;
}

// The column names of a table, from a select that returns no row.
QStringList ReadColumnNames(const QString& database, const QString& table)
{
    // The server kind decides how the table name is written in the select, so the database is
    // looked up before the query is built.
    TDatabase* db = GetTblMan()->GetDatabase(database);
    TQuery q;
    q.DatabaseName = db->DatabaseName;
    q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(table.trimmed(), db->ServerKind(), true)
          << QStringLiteral("WHERE 1=2");
    q.Open();
    QStringList names;
    for (int i = 0; i < q.Fields().Count(); ++i) names << q.Fields()[i].FieldName();
    q.Close();
    return names;
}

// Words that would make the condition write, call a procedure or end the transaction.
bool IsRefusedWord(const QString& upper)
{
    // Whole words in upper case are compared, so UPDATED_AT passes, while a column named NEXT is
    // refused unless it stands in quotes.
    static const QStringList words = {
        QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),   QStringLiteral("DELETE"),   QStringLiteral("MERGE"),
        QStringLiteral("CREATE"),  QStringLiteral("ALTER"),
        QStringLiteral("DROP"),    QStringLiteral("RECREATE"), QStringLiteral("TRUNCATE"), QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),  QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"),
        QStringLiteral("EXECUTE"), QStringLiteral("EXEC"),     QStringLiteral("CALL"),     QStringLiteral("PRAGMA"),
        QStringLiteral("ATTACH"),  QStringLiteral("DETACH"),   QStringLiteral("VACUUM"),   QStringLiteral("SET"),
        QStringLiteral("INTO"),    QStringLiteral("RETURNING"), QStringLiteral("GEN_ID"),  QStringLiteral("NEXT"),
    };
    return words.contains(upper);
}

}  // namespace

// ---- The statements of the server steps ----

namespace TblLoadSql {

// The names of the trigger and sequence are made from the physical name: it must be a name.
QString CheckedName(const QString& physicalName)
{
    const QString name = physicalName.trimmed();
    CheckSqlIdentifier(name, true);
    return name;
}

QString OracleTrigger(const QString& physicalName, bool enable)
{
    // Called for its check alone. The trimmed name then goes into the statement as it is: SALES
    // gives ALTER TRIGGER SALES_ATRG DISABLE.
    CheckedName(physicalName);
    return QStringLiteral("ALTER TRIGGER ") + physicalName.trimmed() +
           (enable ? QStringLiteral("_ATRG ENABLE") : QStringLiteral("_ATRG DISABLE"));
}

QString OracleDropSequence(const QString& physicalName)
{
    CheckedName(physicalName);
    return QStringLiteral("DROP SEQUENCE ") + physicalName.trimmed() + QStringLiteral("_SEQ");
}

QString OracleCreateSequence(const QString& physicalName, qint64 maximum)
{
    CheckedName(physicalName);
    // Numbering goes on one past the largest loaded value: a maximum of 41 gives START WITH 42,
    // and 0 gives START WITH 1, which still satisfies MINVALUE 1.
    return QStringLiteral("CREATE SEQUENCE ") + physicalName.trimmed() +
           QStringLiteral("_SEQ INCREMENT BY 1 START WITH ") + QString::number(maximum + 1) +
           QStringLiteral(" MINVALUE 1");
}

QString OracleMaximum(const QString& physicalName, const QString& field)
{
    return QStringLiteral("SELECT MAX(") + SqlIdentifier(field, TblServer::Oracle) + QStringLiteral(") FROM ") +
           SqlIdentifier(physicalName.trimmed(), TblServer::Oracle, true);
}

// SQL Server allows this setting for one table at a time in a session, so each ON must be followed
// by its OFF before another table can be loaded. The statement names the table without its owner.
QString IdentityInsert(const QString& physicalName, bool on)
{
    return QStringLiteral("SET IDENTITY_INSERT ") + SqlIdentifier(TextAfterDot(physicalName).trimmed(), TblServer::MSSQL) +
           (on ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
}

}  // namespace TblLoadSql

QString TblLoadCountsText(int moved, int keyViolations)
{
    // The text must hold two marks. Replacing the first one removes it, so the same search then
    // finds the second; the number moved therefore has to be filled in before the key violations.
    QString text = Txt(TblLoadText::Counts);
    text.replace(text.indexOf(QLatin1String("%ld")), 3, QString::number(moved));
    text.replace(text.indexOf(QLatin1String("%ld")), 3, QString::number(keyViolations));
    return text;
}

// Reads the condition once from left to right and throws at the first piece it refuses. Quoted
// text is passed over, so NAME = 'drop; it' is accepted, while NAME = 1; is not.
void CheckLoadCondition(const QString& condition)
{
    const auto refuse = [](const QString& what) {
        throw Exception(Txt(TblLoadText::BadCondition).arg(what));
    };
    // The mark that opened the current literal, or null outside one. Only the same mark closes it,
    // so a double quote between single quotes is plain text.
    QChar quote;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition[i];
        if (!quote.isNull()) {
            if (c == quote) {
                // A doubled quote stands for itself inside the literal.
                if (i + 1 < condition.size() && condition[i + 1] == quote)
                    ++i;
                else
                    quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u';') refuse(QStringLiteral(";"));
        // Both characters are looked at together, so a single minus or slash remains usable for
        // arithmetic. At the last character the piece is one long and matches neither mark.
        const QStringView rest = QStringView(condition).mid(i, 2);
        if (rest == u"--" || rest == u"/*") refuse(rest.toString());
        if (c.isLetter() || c == u'_') {
            // The word is taken whole and i is put on its last character, so the loop goes on
            // behind it. Looking again from inside a word would find SET in OFFSET.
            qsizetype end = i;
            while (end < condition.size() &&
                   (condition[end].isLetterOrNumber() || condition[end] == u'_' || condition[end] == u'$'))
                ++end;
            const QString word = condition.mid(i, end - i);
            if (IsRefusedWord(word.toUpper())) refuse(word);
            i = end - 1;
        }
    }
    // A literal left open has kept everything behind its mark from the checks above, so the
    // condition cannot be accepted.
    if (!quote.isNull()) throw Exception(Txt(TblLoadText::OpenQuote));
}

// ---- Server steps ----

TTblLoadSteps::TTblLoadSteps(const TTblInfo& info, int serverKind, QString fieldName)
    : info_(info), kind_(serverKind), field_(std::move(fieldName))
{
    // The lambda captures this, so the object must stay at one address for as long as Run can be
    // called.
    Run = [this](const QString& sql) {
        TQuery q;
        q.DatabaseName = info_.Database;
        q.SQL << sql;
        q.ExecSQL();
    };
}

// Stops the server from numbering rows itself, so that the loaded values of the auto-increment
// field are kept. The marks triggerOff_ and identityOn_ are set only after the statement has
// succeeded, which lets After undo just what was really done. An error is added to the text and
// the load still goes on.
void TTblLoadSteps::Before(QString& errors)
{
    const QString table = info_.PhysicalName.trimmed();
    try {
        switch (kind_) {
        case TblServer::InterBase:
            if (IBObjectExists(info_.Database, TFirebirdDdl::TriggerName(table), IBObject::Trigger, false, false)) {
                SetIBAutoIncrementActive(table, info_.Database, false, QString());
                triggerOff_ = true;
            }
            break;
        case TblServer::Oracle: {
            const QString trigger = OracleTriggerName(table);
            if (OracleObjectExists(info_.Database, trigger, OracleObject::Trigger, false, false, false)) {
                GetOracleSql().Execute(info_.Database, TblLoadSql::OracleTrigger(table, false));
                triggerOff_ = true;
            } else {
                // A missing trigger is no error: the user is told, and triggerOff_ stays false, so
                // After does not try to enable it.
                GetPrompts().Message(TMsgKind::Information, ApplicationTitle(),
                                     Txt(TblLoadText::ForTable) + info_.Alias + Txt(TblLoadText::NoTrigger) + trigger,
                                     mbOK, mrOk);
            }
            break;
        }
        case TblServer::MSSQL:
            // The setting belongs to the session, so this statement, the copy and the OFF in After
            // depend on sharing one connection.
            Run(TblLoadSql::IdentityInsert(table, true));
            identityOn_ = true;
            break;
        default:
            break;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        AddError(errors, ExceptionText(e));
    }
    // The schema cache is flushed whether or not the step worked. A failure of the flush itself is
    // ignored, so it cannot stop the load.
    try {
        GetTblMan()->FlushSchemaCache(info_);
    } catch (const std::exception&) {
    }
}

void TTblLoadSteps::After(QString& errors)
{
    const QString table = info_.PhysicalName.trimmed();
    // Each step is wrapped on its own: a failure becomes a line of errors, a silent abort leaves
    // no text, and the steps behind it still run.
    const auto guarded = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            AddError(errors, ExceptionText(e));
        }
    };
    switch (kind_) {
    case TblServer::InterBase:
        // Switched on again, the generator put on the largest value loaded.
        if (triggerOff_) guarded([&] { SetIBAutoIncrementActive(table, info_.Database, true, field_); });
        break;
    case TblServer::Oracle:
        guarded([&] {
            const std::vector<QStringList> rows =
                GetOracleSql().Select(info_.Database, TblLoadSql::OracleMaximum(table, field_), {});
            // MAX over an empty table gives null. A result without a row or column, or a text that
            // is no whole number, counts as 0, so the sequence then starts at 1.
            const qint64 maximum = rows.empty() || rows.front().isEmpty() ? 0 : rows.front().front().toLongLong();
            const QString sequence = OracleSequenceName(table);
            bool make = false;
            if (OracleObjectExists(info_.Database, sequence, OracleObject::Any, false, false, false)) {
                // An existing sequence is replaced without a question, and only a missing one is
                // offered to the user. If the drop fails, the exception leaves the whole step and
                // no creation is tried.
                GetOracleSql().Execute(info_.Database, TblLoadSql::OracleDropSequence(table));
                make = true;
            } else {
                make = GetPrompts().Message(TMsgKind::Information, ApplicationTitle(),
                                            Txt(TblLoadText::ForTable) + info_.Alias + Txt(TblLoadText::NoSequence) +
                                                sequence + Txt(TblLoadText::MakeSequence),
                                            mbYes | mbNo, mrYes) == mrYes;
            }
            if (make) GetOracleSql().Execute(info_.Database, TblLoadSql::OracleCreateSequence(table, maximum));
        });
        // The trigger comes back whatever became of the sequence.
        if (triggerOff_) guarded([&] { GetOracleSql().Execute(info_.Database, TblLoadSql::OracleTrigger(table, true)); });
        break;
    case TblServer::MSSQL:
        if (identityOn_) guarded([&] { Run(TblLoadSql::IdentityInsert(table, false)); });
        break;
    default:
        break;
    }
    // Cleared so that another Before and After on the same object start without marks of this run.
    triggerOff_ = identityOn_ = false;
    try {
        GetTblMan()->FlushSchemaCache(info_);
    } catch (const std::exception&) {
    }
}

// ---- The loader ----

TTblLoad::TTblLoad(TTblInfo& info) : Info(info) {}

int TTblLoad::ServerKind() const
{
    // The connected database is asked first; the kind stored in the description serves only when
    // the database cannot be reached.
    try {
        return GetTblMan()->GetDatabase(Info.Database)->ServerKind();
    } catch (const std::exception&) {
        return Info.ServerKind;
    }
}

void TTblLoad::OpenDest()
{
    // The names come from the table itself and not from the description, so destination positions
    // follow the physical columns.
    Fields.SetDest(ReadColumnNames(Info.Database, Info.PhysicalName), {});
}

QStringList TTblLoad::SourceTables(const QString& alias)
{
    TStringList list;
    GetTblMan()->GetTableNames(alias, list, true);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) names << list[i];
    // The list is ordered by character codes, so capital letters come before small ones.
    std::sort(names.begin(), names.end());
    return names;
}

// Finds the first source table with the destination's bare name, whatever the case, and returns
// its position in the given list or -1. With the STANDARD driver a dot starts the file extension,
// elsewhere it ends the owner. For a destination dbo.Orders on SQL Server, both the file
// ORDERS.DBF and the server table SCOTT.ORDERS match.
int TTblLoad::MatchingSourceTable(const QStringList& tables, const QString& driver) const
{
    const int kind = ServerKind();
    const bool owned = kind == TblServer::MSSQL || kind == TblServer::InterBase || kind == TblServer::Oracle;
    // An owner is cut off only for the server kinds that write one; for the others the whole
    // physical name is compared.
    const QString destKey = (owned ? TextAfterDot(Info.PhysicalName) : Info.PhysicalName).trimmed().toUpper();
    const bool files = driver.compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) == 0;
    for (int i = 0; i < tables.size(); ++i) {
        const QString& name = tables[i];
        const qsizetype dot = name.indexOf(u'.');
        const QString key = dot < 0 ? name : files ? name.left(dot) : name.mid(dot + 1);
        if (key.trimmed().toUpper() == destKey) return i;
    }
    return -1;
}

void TTblLoad::ClearSource() { Fields.Reset(); }

void TTblLoad::SetSource(const QString& alias, const QString& table)
{
    // The pairing is reset and the new names are stored before the columns are read. If that
    // reading throws, SourceAlias and SourceTable already name the new table.
    ClearSource();
    SourceAlias = alias;
    SourceTable = table;
    Fields.SetSource(ReadColumnNames(alias, table));
}

bool TTblLoad::Pair(int dest, int source)
{
    // Positions outside either list are refused before Choose sees them. Success is then judged by
    // reading the pairing back.
    if (source < 0 || source >= Fields.Source().size() || dest < 0 || dest >= Fields.Dest().size()) return false;
    Fields.Choose(dest, source);
    return Fields.SourceOf(dest) == source;
}

QStringList TTblLoad::Mappings() const
{
    // Lines have the form destination=source that the batch move expects, so ID filled from CODE
    // gives ID=CODE. Position 0 is a valid source; only a negative one means unpaired.
    QStringList lines;
    for (int d = 0; d < Fields.Dest().size(); ++d)
        if (Fields.SourceOf(d) >= 0) lines << Fields.Dest()[d] + u'=' + Fields.Source()[Fields.SourceOf(d)];
    return lines;
}

QString TTblLoad::SourceSelect(const QString& condition) const
{
    // Names are written for the source's server kind, which may differ from the destination's.
    const int kind = GetTblMan()->GetDatabase(SourceAlias)->ServerKind();
    QStringList columns;
    // The columns keep their source names, so the lines of Mappings fit the query's result as well
    // as the table itself.
    for (int d = 0; d < Fields.Dest().size(); ++d)
        if (Fields.SourceOf(d) >= 0) columns << SqlIdentifier(Fields.Source()[Fields.SourceOf(d)], kind);
    QString sql = QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
                  SqlIdentifier(SourceTable.trimmed(), kind, true);
    if (!condition.trimmed().isEmpty()) {
        // Load has checked the condition already; the check here holds for a call that does not
        // come through Load, right before the text joins the statement.
        CheckLoadCondition(condition);
        sql += QStringLiteral("\nWHERE ") + condition;
    }
    return sql;
}

int TTblLoad::AutoIncPosition() const
{
    // Gives a position only when the auto-increment column is also paired. With -1 the server
    // numbers the rows itself, and Load leaves out the server steps. The alias stands in for an
    // empty field name.
    const TTblField* field = Info.FindAutoIncField();
    if (!field) return -1;
    const QString name = field->FieldName.isEmpty() ? field->Alias : field->FieldName;
    for (int i = 0; i < Fields.Dest().size(); ++i)
        if (Fields.Dest()[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0) return Fields.SourceOf(i) >= 0 ? i : -1;
    return -1;
}

bool TTblLoad::UsesPlainMove() const
{
    // One paired column of the text or image subtype is enough, and unpaired ones do not count.
    // The answer also decides whether the condition has any effect, since the plain move reads the
    // source table directly.
    const int kind = ServerKind();
    if (kind != TblServer::Oracle && kind != TblServer::MSSQL) return false;
    for (int d = 0; d < Fields.Dest().size(); ++d) {
        if (Fields.SourceOf(d) < 0) continue;
        const TTblField* f = Info.FindField(Fields.Dest()[d]);
        if (f && f->Kind == TblKind::Special && (f->SubType == TblSubtype::Text || f->SubType == TblSubtype::Image))
            return true;
    }
    return false;
}

TTblLoad::TResult TTblLoad::Load(const TOptions& options)
{
    TResult result;
    // Refused before anything is touched: it writes every user's rows.
    RequireAdministratorRight();
    // Checked before any trigger or setting is switched off, so a refused condition leaves the
    // server as it was. The plain move uses no condition and therefore needs no check.
    if (options.UseQuery && !UsesPlainMove()) CheckLoadCondition(options.Condition);
    const int position = AutoIncPosition();
    QString errors;
    TTblLoadSteps steps(Info, ServerKind(), position >= 0 ? Fields.Dest()[position] : QString());
    if (position >= 0) steps.Before(errors);
    Copy(options, result);
    // A failed copy is reported in the result, so control still arrives here and the numbering is
    // restored after a failure too.
    if (position >= 0) steps.After(errors);
    result.StepErrors = errors;
    return result;
}

// Copied is set only after the commit. A silent abort ends with an empty CopyError, so a caller
// has to look at Copied and not only at the text.
void TTblLoad::Copy(const TOptions& options, TResult& result)
{
    TDatabase* db = nullptr;
    try {
        db = GetTblMan()->GetDatabase(Info.Database);
    } catch (const std::exception& e) {
        result.CopyError = Txt(TblLoadText::CopyFailed) + ExceptionText(e);
        return;
    }
    const QString table = Info.PhysicalName.trimmed();
    // A source table gone since it was chosen: nothing is touched.
    try {
        const QStringList tables = SourceTables(SourceAlias);
        if (SourceTable.trimmed().isEmpty() || !tables.contains(SourceTable.trimmed(), Qt::CaseInsensitive)) {
            result.CopyError = Txt(TblLoadText::CopyFailed) + Txt(TblLoadText::TableNotFound);
            return;
        }
    } catch (const std::exception& e) {
        result.CopyError = Txt(TblLoadText::CopyFailed) + ExceptionText(e);
        return;
    }
    // The deletion and the copy stand or fall together.
    TXTransaction transaction(db);
    // Shared by the failures from the start of the transaction on. Start itself may have failed,
    // hence the test before the rollback. Errors of the rollback and the flush are swallowed so
    // that the first cause is the one reported, and the counts return to 0 because no row was
    // kept.
    const auto fail = [&](const QString& text) {
        try {
            if (transaction.IsStarted()) transaction.Rollback();
        } catch (const std::exception&) {
        }
        try {
            GetTblMan()->FlushSchemaCache(Info);
        } catch (const std::exception&) {
        }
        result.CopyError = text;
        result.Moved = result.KeyViolations = 0;
    };
    try {
        transaction.Start();
    } catch (const std::exception& e) {
        fail(Txt(TblLoadText::CopyFailed) + ExceptionText(e));
        return;
    }
    if (options.DeleteOld) {
        try {
            // Runs on the database object the transaction was opened for, so a copy that fails
            // later brings the deleted rows back.
            db->Execute(QStringLiteral("DELETE FROM ") + SqlIdentifier(table, db->ServerKind(), true));
        } catch (const EAbort&) {
            fail(QString());
            return;
        } catch (const std::exception& e) {
            fail(Txt(TblLoadText::DeleteFailed) + ExceptionText(e));
            return;
        }
    }
    try {
        // The tables and the query live inside the try block, so after an exception they are
        // destroyed before the handler rolls back.
        TTable dest;
        dest.DatabaseName = Info.Database;
        dest.TableName = table;
        TTable src;
        src.DatabaseName = SourceAlias;
        src.TableName = SourceTable;
        src.ReadOnly = true;
        TQuery query;
        if (UsesPlainMove()) {
            TBatchMove move;
            move.Source = &src;
            move.Destination = &dest;
            move.Mode = batAppend;
            move.Mappings = Mappings();
            // Key violations are counted and do not end the move, so a load with some of them
            // still reaches the commit.
            move.AbortOnKeyViol = false;
            move.AbortOnProblem = false;
            move.Execute();
            result.Moved = move.MovedCount;
            result.KeyViolations = move.KeyViolCount;
        } else {
            TDataSet* source = &src;
            // With a query, only the paired columns and the rows meeting the condition are read;
            // otherwise the source table is read as it is and Mappings picks the columns.
            if (options.UseQuery) {
                query.DatabaseName = SourceAlias;
                query.SQL << SourceSelect(options.Condition);
                source = &query;
            }
            TXBatchMove move;
            move.Source = source;
            move.Destination = &dest;
            move.Mode = batAppend;
            move.Mappings = Mappings();
            move.AbortOnKeyViol = false;
            move.AbortOnProblem = false;
            move.Execute(false);
            result.Moved = move.MovedCount;
            result.KeyViolations = move.KeyViolCount;
        }
        // The counts are already filled in here. If the commit throws, fail sets them back to 0
        // and Copied is not set.
        transaction.Commit();
        result.Copied = true;
    } catch (const EAbort&) {
        fail(QString());
    } catch (const std::exception& e) {
        const QString message = ExceptionText(e);
        // The message about a missing table name is recognised by its whole text and replaced by
        // the one Copy gives for a source table that is gone; other messages pass unchanged.
        fail(Txt(TblLoadText::CopyFailed) +
             (message == Txt(TblLoadText::MissingTableName) ? Txt(TblLoadText::TableNotFound) : message));
    }
}
