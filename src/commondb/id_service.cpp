/*
 * Hands out new record numbers from a configured range, with one counter per table name. GetNewId
 * loads the settings on first use, reads the largest number the table already holds in the range
 * if asked to, and then takes a block of numbers either from the ID_SRVC counter row or through a
 * prepared query, depending on the database driver. Both ways prefer a second connection, so the
 * counter's short transactions stay apart from the user's work. Settings, connection, query and
 * cached statements live in one static state. Once installed, the service also answers the table
 * layer's own requests for numbers.
 */
#include "commondb/id_service.h"

#include "commondb/commondb_seams.h"
#include "commondb/db_scope_messages.h"
#include "common/config_params.h"
#include "common/message_boxes.h"
#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "formula/ev_error.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace {

// None lasts only until InitIdService has succeeded, since a driver it does not know raises there.
enum class TGenerator { None, CounterTable, Query };

// These are indexes into the list of IdServiceParams, so both must keep the same order.
enum TIdParam { ipBegin, ipEnd, ipTimeOut };
constexpr int kDefaultTimeOutSeconds = 60;
// The first pause after a lock conflict and the longest one; each conflict doubles it.
constexpr int kFirstPauseMs = 5;
constexpr int kLongestPauseMs = 200;

struct TIdServiceState {
    bool Initialised = false;
    quint32 Begin = 0;
    quint32 End = 0;
    int TimeOutSeconds = kDefaultTimeOutSeconds;
    TGenerator Generator = TGenerator::None;
    std::unique_ptr<TDatabase> Connection;
    // Stays true when no second connection could be made, so the main one is used without trying
    // again until CloseIdService.
    bool ConnectionTried = false;
    // Declared after Connection, so at program end it is destroyed before the connection it was
    // made for.
    std::unique_ptr<TQuery> GetAndInc;
    // The MAX statement of each checked table, field and database, so the dictionary is read
    // once per run and not for every new row.
    QHash<QString, QString> MaxStatements;
    TGetAndIncMaker GetAndIncMaker;
};

TIdServiceState& State()
{
    static TIdServiceState state;
    return state;
}

TDatabase& RequireMainDatabase()
{
    TDatabase* main = MainDatabase();
    if (!main) throw Exception(DbScopeMessage(DbScopeText::NoMainDatabase));
    return *main;
}

QString MainDriverName() { return RequireMainDatabase().ResolvedDriverName(); }

// One database exception can carry several errors, so the whole list is searched for the code.
bool IsLockConflict(const EDBEngineError& e)
{
    for (int i = 0; i < e.ErrorCount(); ++i)
        if (e.Errors(i).ErrorCode == DbiErr::Locked) return true;
    return false;
}
// Two workstations inserting a counter row at once can compute the same ID; the loser gets this
// error and tries again.
bool IsKeyConflict(const EDBEngineError& e)
{
    for (int i = 0; i < e.ErrorCount(); ++i)
        if (e.Errors(i).ErrorCode == DbiErr::KeyViol) return true;
    return false;
}

// The values fill the question marks in the order given.
void Exec(TDatabase& db, QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    if (!q.prepare(sql)) db.RaiseError(q.lastError(), sql);
    for (const QVariant& v : binds) q.addBindValue(v);
    if (!q.exec()) db.RaiseError(q.lastError(), sql);
}

// On a database server the counters are kept in the main database, which every workstation
// shares; an installation made before that has no counter table there, and the first request
// makes it (a second workstation making it at the same instant finds it made).
void EnsureCounterTable(TDatabase& db)
{
    if (db.ServerKind() == skLocal || !db.IsSQLBased()) return;
    const auto exists = [&db] {
        QSqlQuery q(db.Handle());
        // The false condition avoids counting rows: the statement succeeds with 0 when the table
        // is there and fails when it cannot be read.
        const bool ok = q.exec(QStringLiteral("SELECT COUNT(*) FROM ID_SRVC WHERE 1 = 0"));
        q.finish();
        return ok;
    };
    if (exists()) return;
    QSqlQuery q(db.Handle());
    const QString sql =
        QStringLiteral("CREATE TABLE ID_SRVC (ID INTEGER NOT NULL PRIMARY KEY, TABLENAME VARCHAR(40), ID_VALUE INTEGER)");
    if (!q.exec(sql) && !exists()) db.RaiseError(q.lastError(), sql);
}

// The second connection, made on first use; the main one when it cannot be made.
TDatabase& IdConnection()
{
    TIdServiceState& s = State();
    if (!s.ConnectionTried) {
        s.ConnectionTried = true;
        s.Connection = CommonDbConnectionsSeam().Get().CreateTempConnection(QLatin1String(kIdServiceConnection));
        if (s.Connection) {
            if (!s.Connection->Connected()) s.Connection->Open();
            EnsureCounterTable(*s.Connection);
        }
    }
    if (!s.Connection) return RequireMainDatabase();
    // A connection that was closed since its last use is opened again before it is handed out.
    if (!s.Connection->Connected()) s.Connection->Open();
    return *s.Connection;
}

// Called from catch blocks, where an error of the rollback itself must not replace the one being
// handled. It also ends the open transaction, so that the next attempt can start its own.
void RollbackQuietly(TDatabase& db)
{
    try {
        if (db.Connected() && db.InTransaction()) db.Rollback();
    } catch (const Exception&) {
    }
}

// One attempt at the counter row: false when the row had to be created first.
bool TryCounter(TDatabase& db, const QString& key, quint32 start, int count, quint32& result)
{
    const TIdServiceState& s = State();
    // Names are compared in upper case on both sides, so differently written forms of a table name
    // share one counter.
    const QVariant upperKey(key.toUpper());
    db.StartTransaction();
    QSqlQuery q(db.Handle());
    if (db.IsSQLBased()) {
        // The row lock first, so that no other user moves the counter between our read and
        // our write (SQLite holds the whole file since the transaction began).
        Exec(db, q, QStringLiteral("UPDATE ID_SRVC SET ID_VALUE = ID_VALUE WHERE UPPER(TABLENAME) = ?"), {upperKey});
    }
    Exec(db, q, QStringLiteral("SELECT ID_VALUE FROM ID_SRVC WHERE UPPER(TABLENAME) = ?"), {upperKey});
    bool found = false;
    quint32 current = 0;
    while (q.next()) {
        // Two users creating one counter at once may leave two rows; the higher one counts
        // and both move together.
        const quint32 value = quint32(q.value(0).toLongLong());
        current = found ? std::max(current, value) : value;
        found = true;
    }
    q.finish();
    if (!found) {
        // Each table's counter is a row of its own: its key is the next one of the table.
        Exec(db, q,
             QStringLiteral("INSERT INTO ID_SRVC (ID, TABLENAME, ID_VALUE) SELECT COALESCE(MAX(ID), 0) + 1, "
                            "CAST(? AS VARCHAR(40)), CAST(? AS INTEGER) FROM ID_SRVC"),
             {key, qint64(s.Begin)});
        // The new row only holds the beginning of the range; the caller calls again at once, finds
        // the row and takes its numbers from it.
        db.Commit();
        return false;
    }
    // The new counter value lies `count` above the higher of the table's maximum and the counter.
    // With start 500 and count 1, a counter of 480 gives 501 and one of 510 gives 511. For count 5
    // and a counter of 510 the result is 515, the last number of the block 511 to 515.
    quint32 next = start + quint32(count);
    if (current > start) next = current + quint32(count);
    // This matters when the range was moved up after the counter was made: with Begin 1000, a
    // counter of 20 and no row in the range, next is 21 and becomes 1001.
    if (s.Begin > next) next = s.Begin + quint32(count);
    // The end itself is not handed out: with 2147483647 the last number is 2147483646. The
    // transaction is still open at this point, and NewIdFromTable rolls it back.
    if (next >= s.End) throw Exception(DbScopeMessage(DbScopeText::IdOutOfRange));
    Exec(db, q, QStringLiteral("UPDATE ID_SRVC SET ID_VALUE = ? WHERE UPPER(TABLENAME) = ?"), {qint64(next), upperKey});
    db.Commit();
    result = next;
    return true;
}

quint32 NewIdFromTable(const QString& table, const QString& database, const QString& field, int count,
                       bool checkTable)
{
    InitIdService();
    const TIdServiceState& s = State();
    // Read once, before the retry loop. Numbers that others take while this call waits are in the
    // counter row, which wins in TryCounter when it is higher.
    const quint32 start = checkTable ? quint32(MaxIdInRange(table, database, field)) : s.Begin;
    TDatabase& db = IdConnection();
    const QString key = IdServiceKey(table);
    // A monotonic clock: a wait across midnight is as long as it really is.
    QElapsedTimer waited;
    waited.start();
    const qint64 timeOutMs = qint64(s.TimeOutSeconds) * 1000;
    int pauseMs = kFirstPauseMs;
    for (;;) {
        try {
            quint32 result = 0;
            // A false result means the row has just been created, so the next attempt follows
            // without a pause.
            if (TryCounter(db, key, start, count, result)) return result;
            continue;
        } catch (const EDBEngineError& e) {
            RollbackQuietly(db);
            // Another user made a counter row at the same instant: the next try sees it.
            if (!IsLockConflict(e) && !IsKeyConflict(e)) throw;
        } catch (...) {
            RollbackQuietly(db);
            throw;
        }
        // Checked only after a failed attempt, so at least one is made even with a time-out of 0.
        // The pause is cut to the time left.
        const qint64 left = timeOutMs - waited.elapsed();
        if (left <= 0) throw Exception(DbScopeMessage(DbScopeText::WaitTimedOut));
        QThread::msleep(ulong(std::min<qint64>(pauseMs, left)));
        // The pauses grow 5, 10, 20, 40, 80, 160 and then stay at 200 ms.
        pauseMs = std::min(pauseMs * 2, kLongestPauseMs);
    }
}

// Here the choice of the number is left to the query: it receives the range, the count, the
// starting value and the counter's key, and gives the result in NEW_ID. The query object is made
// on the first request and reused, so it has to be closed after each call, on errors too.
quint32 NewIdFromQuery(const QString& table, const QString& database, const QString& field, int count,
                       bool checkTable)
{
    InitIdService();
    TIdServiceState& s = State();
    const quint32 start = checkTable ? quint32(MaxIdInRange(table, database, field)) : s.Begin;
    if (!s.GetAndInc) {
        TDatabase& db = IdConnection();
        if (s.GetAndIncMaker) s.GetAndInc = s.GetAndIncMaker(db.DatabaseName);
        if (!s.GetAndInc) throw Exception(DbScopeMessage(DbScopeText::NoQueryGetAndInc));
    }
    TQuery& q = *s.GetAndInc;
    try {
        q.ParamByName(QStringLiteral("DBEGIN")).SetAsInteger(int(s.Begin));
        q.ParamByName(QStringLiteral("DEND")).SetAsInteger(int(s.End));
        q.ParamByName(QStringLiteral("DELTA")).SetAsInteger(count);
        q.ParamByName(QStringLiteral("TABLEID")).SetAsInteger(int(start));
        q.ParamByName(QStringLiteral("TABLE_NAME")).SetAsString(IdServiceKey(table));
        q.Open();
        const quint32 result = quint32(q.FieldByName(QStringLiteral("NEW_ID")).AsInteger());
        q.Close();
        return result;
    } catch (...) {
        q.Close();
        throw;
    }
}

TDatabase* DatabaseFor(const QString& databaseName)
{
    // An empty name stands for the main database.
    return databaseName.isEmpty() ? &RequireMainDatabase() : GetTblMan()->GetDatabase(databaseName);
}

// The MAX statement of a described table's field, its names checked and quoted.
QString MaxStatement(const QString& table, const QString& database, const QString& field, int serverKind)
{
    TIdServiceState& s = State();
    // The separators keep the three parts apart, so that "AB" with "C" and "A" with "BC" give
    // different keys.
    const QString cacheKey = database.toUpper() + QLatin1Char('|') + table.toUpper() + QLatin1Char('|') + field.toUpper();
    if (auto it = s.MaxStatements.constFind(cacheKey); it != s.MaxStatements.constEnd()) return *it;
    TTblMan* man = GetTblMan();
    TTblCollect& items = man->GetItems();
    const TTblItem* described = nullptr;
    for (int i = 0; i < items.Count() && !described; ++i) {
        const TTblItem* item = items.GetItem(i);
        if (!item || item->Info.PhysicalName.compare(table, Qt::CaseInsensitive) != 0) continue;
        // An empty database name matches the first described table of that physical name, whatever
        // its database.
        if (!database.isEmpty() && item->Info.Database.compare(database, Qt::CaseInsensitive) != 0) continue;
        described = item;
    }
    if (!described) throw Exception(DbScopeMessage(DbScopeText::TableNotDescribed).arg(table, database));
    TTblInfo info;
    man->ReadTblInfo(described->Alias(), info);
    // Names cannot be bound as parameters and go into the SQL text, so only a field found in the
    // dictionary gets that far.
    bool fieldDescribed = false;
    for (int i = 0; i < info.Fields.Count() && !fieldDescribed; ++i)
        fieldDescribed = info.Fields.GetItem(i)->FieldName.compare(field, Qt::CaseInsensitive) == 0;
    if (!fieldDescribed)
        throw Exception(DbScopeMessage(DbScopeText::FieldNotDescribed).arg(described->Alias(), field));
    const QString f = SqlIdentifier(field, serverKind);
    // Both names are passed in one arg call, which replaces them in a single pass; a percent sign
    // inside a name is not taken for a placeholder. The two question marks are bound to the range
    // by MaxIdInRange.
    const QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 BETWEEN ? AND ?")
                            .arg(f, SqlIdentifier(table, serverKind, true));
    // Stored only after both checks have passed, so a table or field that was refused is looked up
    // again next time.
    s.MaxStatements.insert(cacheKey, sql);
    return sql;
}

// A wrapper round the services installed before it: it answers NewId itself and forwards the other
// calls. A virtual method added to TblServices needs a forwarding override here, or the base
// version would hide the one of the wrapped object.
class TIdTblServices final : public TblServices {
public:
    void SetPrevious(TblServices* previous) { previous_ = previous; }
    QString QualifyingOwner(const QString& alias) override
    {
        return previous_ ? previous_->QualifyingOwner(alias) : TblServices::QualifyingOwner(alias);
    }
    std::optional<QString> OwnedBase(const QString& alias) override
    {
        return previous_ ? previous_->OwnedBase(alias) : TblServices::OwnedBase(alias);
    }
    std::optional<bool> ConfigBool(const QString& key) override
    {
        return previous_ ? previous_->ConfigBool(key) : TblServices::ConfigBool(key);
    }
    void LogMetaDataChange(const QString& text) override
    {
        previous_ ? previous_->LogMetaDataChange(text) : TblServices::LogMetaDataChange(text);
    }
    QString LogonUserName() override { return previous_ ? previous_->LogonUserName() : TblServices::LogonUserName(); }
    int DecodeVer(int index) override { return previous_ ? previous_->DecodeVer(index) : TblServices::DecodeVer(index); }
    void EncodeVer(int version, int index) override
    {
        previous_ ? previous_->EncodeVer(version, index) : TblServices::EncodeVer(version, index);
    }
    qint64 NewId(const QString& table, const QString& database, const QString& field, int count) override
    {
        return GetNewId(table, database, field, count, true);
    }

private:
    // Not owned; while it is null the forwarding methods use the defaults of the base class.
    TblServices* previous_ = nullptr;
};

}  // namespace

const std::vector<TParamDef>& IdServiceParams()
{
    // Built on the first call, so the captions are fetched once and kept for the run.
    static const std::vector<TParamDef> params{
        {QStringLiteral("cid_DBEGIN"), DbScopeMessage(DbScopeText::RangeBeginCaption), 0, false, QStringLiteral("0")},
        {QStringLiteral("cid_DEND"), DbScopeMessage(DbScopeText::RangeEndCaption), 0, false,
         QStringLiteral("2147483647")},
        {QStringLiteral("cfg_ID_TimeOut"), DbScopeMessage(DbScopeText::TimeOutCaption), 0, false,
         QString::number(kDefaultTimeOutSeconds)},
    };
    return params;
}

namespace {

// The setting's value, its registered default when the parameter database holds none for
// today or is not there.
qint64 ReadIdParam(TIdParam which)
{
    const TParamDef& def = IdServiceParams()[size_t(which)];
    if (const std::optional<int> value = ReadIntegerParam(def.code)) return *value;
    return def.defaultText.toLongLong();
}

}  // namespace

void InitIdService()
{
    TIdServiceState& s = State();
    if (s.Initialised) return;
    s.Begin = quint32(ReadIdParam(ipBegin));
    s.End = quint32(ReadIdParam(ipEnd));
    const QString driver = MainDriverName();
    if (driver == QLatin1String("STANDARD") || driver == QLatin1String("INTRBASE") || driver == QLatin1String("ORACLE"))
        s.Generator = TGenerator::CounterTable;
    else if (driver == QLatin1String("MSSQL"))
        s.Generator = TGenerator::Query;
    else
        throw Exception(DbScopeMessage(DbScopeText::UnknownServer));
    s.TimeOutSeconds = int(ReadIdParam(ipTimeOut));
    // Set last: when a setting cannot be read or the driver is unknown, the exception leaves the
    // service uninitialised and the next call starts over.
    s.Initialised = true;
}

// The next request reads the settings and the dictionary again, while the open connection and the
// prepared query stay in use.
void ResetIdService()
{
    State().Initialised = false;
    State().MaxStatements.clear();
}

void CloseIdService()
{
    TIdServiceState& s = State();
    ResetIdService();
    // The query goes before the connection it was made for. The maker is kept and ConnectionTried
    // is cleared below, so a later request can build everything anew.
    s.GetAndInc.reset();
    s.Connection.reset();
    s.ConnectionTried = false;
}

// The counter of MOVIES is stored as "cidMOVIES". The prefix takes 3 of the 40 characters
// TABLENAME has in the table created here, which leaves 37 for the name.
QString IdServiceKey(const QString& tableName) { return QStringLiteral("cid") + tableName; }

// For a count above 1 the counter table gives the last number of the reserved block, so the caller
// counts back from it.
qint32 GetNewId(const QString& tableName, const QString& databaseName, const QString& fieldName, int count,
                bool checkTable)
{
    InitIdService();
    if (State().Generator == TGenerator::Query)
        return qint32(NewIdFromQuery(tableName, databaseName, fieldName, count, checkTable));
    return qint32(NewIdFromTable(tableName, databaseName, fieldName, count, checkTable));
}

void AssignNewId(TXTable& dataSet, const QString& fieldName)
{
    InitIdService();
    TField* field = dataSet.FindField(fieldName);
    // A number already present is kept; null and 0 both count as not yet numbered.
    if (field && !field->IsNull() && field->AsString() != QLatin1String("0")) return;
    const TTblInfo& info = dataSet.TblInfo();
    const qint32 id = GetNewId(info.PhysicalName, info.Database, fieldName, 1, true);
    dataSet.FieldByName(fieldName).SetAsInteger(id);
}

bool NeedsNewId(TDataSet& dataSet, const QString& fieldName)
{
    // An auto-increment field gets its number from the database.
    return dataSet.FieldByName(fieldName).DataType() != ftAutoInc;
}

bool CheckIdService(const QString& tableAlias)
{
    // The other drivers use the counter table and need no query.
    if (MainDriverName() != QLatin1String("MSSQL")) return true;
    TIdServiceState& s = State();
    // A query made for this test is dropped at once; NewIdFromQuery makes and keeps its own.
    if (s.GetAndInc || (s.GetAndIncMaker && s.GetAndIncMaker(IdConnection().DatabaseName))) return true;
    const QString text = DbScopeMessage(DbScopeText::NoQueryGetAndIncLine) +
                         DbScopeMessage(tableAlias.compare(QLatin1String("MOVIES"), Qt::CaseInsensitive) == 0
                                            ? DbScopeText::NoDocumentCorrection
                                            : DbScopeText::NoDocumentAdding);
    // The wait window would cover the message box.
    const bool waitShown = IsWaitWindowVisible();
    if (waitShown) ShowWaitWindow(false);
    GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), text, mbOK, mrOk);
    if (waitShown) ShowWaitWindow(true);
    return false;
}

void GetIdRange(quint32& begin, quint32& end)
{
    InitIdService();
    begin = State().Begin;
    end = State().End;
}

QString MaxIdInRangeStatement(const QString& tableName, const QString& databaseName, const QString& fieldName)
{
    return MaxStatement(tableName, databaseName, fieldName, DatabaseFor(databaseName)->ServerKind());
}

// Numbers outside the range do not count: with a range of 1000 to 2000 and the values 5, 1200 and
// 7000 the result is 1200.
qint32 MaxIdInRange(const QString& tableName, const QString& databaseName, const QString& fieldName)
{
    InitIdService();
    TDatabase* db = DatabaseFor(databaseName);
    const QString sql = MaxStatement(tableName, databaseName, fieldName, db->ServerKind());
    QSqlQuery q(db->Handle());
    Exec(*db, q, sql, {qint64(State().Begin), qint64(State().End)});
    // MAX over no matching rows returns one row holding null, which becomes 0.
    const qint32 result = q.next() && !q.value(0).isNull() ? qint32(q.value(0).toLongLong()) : 0;
    q.finish();
    return result;
}

// The counter holds the next number to give and is left one past the last one given, so it can be
// carried on to another data set. Starting at 10, two empty fields get 10 and 11 and the counter
// ends at 12. The data set is left at its end.
void NumberNullIds(TDataSet& dataSet, const QString& fieldName, int& counter)
{
    dataSet.First();
    while (!dataSet.Eof()) {
        TField& field = dataSet.FieldByName(fieldName);
        if (field.IsNull()) {
            dataSet.Edit();
            field.SetAsInteger(counter);
            dataSet.Post();
            ++counter;
        }
        dataSet.Next();
    }
}

// Each record is edited and posted, even where both fields already agree, and the data set is left
// at its end.
void CopyFieldValues(TDataSet& dataSet, const QString& targetField, const QString& sourceField)
{
    dataSet.First();
    while (!dataSet.Eof()) {
        dataSet.Edit();
        dataSet.FieldByName(targetField).SetValue(dataSet.FieldByName(sourceField).Value());
        dataSet.Post();
        dataSet.Next();
    }
}

// Walks the data set itself, so the current record is lost and the position afterwards is the end.
int CountNullValues(TDataSet& dataSet, const QString& fieldName)
{
    int count = 0;
    dataSet.First();
    while (!dataSet.Eof()) {
        if (dataSet.FieldByName(fieldName).IsNull()) ++count;
        dataSet.Next();
    }
    return count;
}

// Runs the filter text through the evaluator and returns the answer in `accept`. Both kinds of
// evaluator error are turned into the general exception with a common prefix.
void CheckCollectFilter(TEvDBFilter& state, TDataSet&, bool& accept)
{
    const QString prefix = DbScopeMessage(DbScopeText::CollectFilterError);
    try {
        state.Evaluator->CalcText(state.FilterText);
    } catch (const EEvExcept& e) {
        throw Exception(prefix + e.Message());
    } catch (const TEvError& e) {
        throw Exception(prefix + e.GetMessage());
    }
    const Number_Value& result = state.Evaluator->Result;
    // A number or text is refused and not converted, so a filter that is no condition raises an
    // error instead of quietly choosing records.
    if (result.Type != evtLogical) throw Exception(DbScopeMessage(DbScopeText::CollectFilterNotLogical));
    accept = result.AsBool();
}

void SetGetAndIncMaker(TGetAndIncMaker maker)
{
    State().GetAndIncMaker = std::move(maker);
    // Drops the query of the previous maker, so that the next request builds one with the new
    // maker.
    State().GetAndInc.reset();
}

void InstallIdServiceForTables()
{
    // Static because the table layer keeps using the object after this function has returned.
    static TIdTblServices services;
    TblServices* current = &GetTblServices();
    // Without this test a second call would make the object its own predecessor, and each
    // forwarded call would recurse without end.
    if (current == &services) return;
    services.SetPrevious(current);
    SetTblServices(&services);
}
