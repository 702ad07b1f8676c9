#include "platform/db/query.h"

#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/firebird_reads.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"
#include "platform/db/table_catalog.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <QSqlError>

namespace {

// How often SQLite has made the statement anew for a changed schema: the driver keeps the
// columns it saw at the first run, so such a statement is prepared again.
int Remade(sqlite3_stmt* statement) { return sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0); }

// The parameter markers of a text, parsed once for each text: a query made anew for every
// record of a run (a procedure's named query) parses its text once. The parse depends on the
// text alone; the texts of a thread's last queries are kept, a bounded number of them.
const TParsedSql& ParsedText(const QString& text)
{
    constexpr std::size_t kKeptTexts = 64;
    thread_local std::unordered_map<QString, TParsedSql> kept;
    if (auto it = kept.find(text); it != kept.end()) return it->second;
    if (kept.size() >= kKeptTexts) kept.clear();
    return kept.emplace(text, ParseSqlParams(text)).first->second;
}

}  // namespace

TQuery::TQuery() = default;

TQuery::~TQuery()
{
    try {
        Close();
    } catch (...) {
        // See TDBDataSet.
    }
}

void TQuery::SyncParams()
{
    // SQL shares its data with the copy taken at the last comparison until it is changed.
    if (SQL.constData() == syncedSql_.constData() && SQL.size() == syncedSql_.size()) return;
    const QString text = Text();
    syncedSql_ = SQL;
    if (text == parsedFor_) return;
    parsed_ = ParsedText(text);
    params_.ParseSQL(parsed_);
    parsedFor_ = text;
    parsedValid_ = true;
    returnsRowsValid_ = false;
    prepared_ = false;
}

const TParsedSql& TQuery::Parsed()
{
    SyncParams();
    if (!parsedValid_) {
        parsed_ = ParseSqlParams(parsedFor_);
        parsedValid_ = true;
    }
    return parsed_;
}

TParams& TQuery::Params()
{
    SyncParams();
    return params_;
}

void TQuery::Prepare()
{
    SyncParams();
    if (Text().trimmed().isEmpty()) DatabaseError(DbText::SqlMissing);
    Database();
    keyTable_.clear();
    keyFields_.clear();
    prepared_ = true;
}

void TQuery::Unprepare()
{
    prepared_ = false;
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [](const TKeptSelect& k) { return k.Shared && k.Store.expired(); }),
                kept_.end());
    // Firebird's write kept by ExecSQL holds its table in use as long as it stays prepared.
    if (exec_ && !SqliteStatement(exec_->Query)) exec_.reset();
}

void TQuery::DropKeptStatements()
{
    TDBDataSet::DropKeptStatements();
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [](const TKeptSelect& k) { return k.Store.expired(); }),
                kept_.end());
    exec_.reset();
}

namespace {

// The parameter each mark of a text binds (its place in the list, -1 for none). Many marks are
// looked up by their case-folded names (the first parameter of each name, as ParamByName finds
// it), not each through the whole list. The last few are kept with the very name texts they
// were found for (texts of their own store, never over another's characters): names at the
// same addresses and of the same sizes are those names, and bind the same parameters; a
// statement run once per card binds without comparing a name.
class TMarkPlaces {
public:
    const std::vector<int>& Of(const std::vector<QString>& marks, const TParams& params)
    {
        for (const TEntry& e : entries_)
            if (e.Matches(marks, params)) return e.At;
        TEntry& e = entries_[next_];
        e.Marks.clear();
        e.Params.clear();
        e.At.clear();
        constexpr size_t kFewMarks = 16;
        QHash<QString, int> byName;
        if (marks.size() > kFewMarks)
            for (int i = params.Count() - 1; i >= 0; --i) byName.insert(params[i].Name.toCaseFolded(), i);
        bool keep = true;
        for (const QString& name : marks) {
            int at = -1;
            if (!byName.isEmpty()) {
                at = byName.value(name.toCaseFolded(), -1);
            }
            if (at < 0) {
                const TParam* p = params.FindParam(name);
                for (int i = 0; p && i < params.Count(); ++i)
                    if (&params[i] == p) at = i;
            }
            e.At.push_back(at);
            e.Marks.push_back(name);
            keep = keep && name.capacity() > 0;
        }
        for (int i = 0; i < params.Count(); ++i) {
            e.Params.push_back(params[i].Name);
            keep = keep && params[i].Name.capacity() > 0;
        }
        e.Fresh = !keep;
        if (keep) next_ = (next_ + 1) % entries_.size();
        return e.At;
    }

private:
    struct TEntry {
        std::vector<QString> Marks, Params;
        std::vector<int> At;
        bool Fresh = true;  // holds no list to be found again
        static bool Same(const QString& a, const QString& b)
        {
            return a.constData() == b.constData() && a.size() == b.size();
        }
        bool Matches(const std::vector<QString>& marks, const TParams& params) const
        {
            if (Fresh || Marks.size() != marks.size() || int(Params.size()) != params.Count()) return false;
            for (size_t k = 0; k < marks.size(); ++k)
                if (!Same(Marks[k], marks[k])) return false;
            for (int i = 0; i < params.Count(); ++i)
                if (!Same(Params[size_t(i)], params[i].Name)) return false;
            return true;
        }
    };
    std::array<TEntry, 4> entries_;
    size_t next_ = 0;
};

thread_local TMarkPlaces markPlaces;

}  // namespace

void TQuery::BindParams(const TParsedSql& parsed, std::vector<QVariant>& binds)
{
    const int kind = ServerKind();
    binds.reserve(parsed.Names.size());
    const std::vector<int>& places = markPlaces.Of(parsed.Names, params_);
    for (size_t k = 0; k < parsed.Names.size(); ++k) {
        const int at = places[k];
        // A mark of no parameter is refused as ParamByName refuses it.
        const TParam& p = at >= 0 ? params_[at] : params_.ParamByName(parsed.Names[k]);
        binds.push_back(ToStoredValue(p.Value(), p.DataType, kind));
    }
}

namespace {

// Only statements that give rows may be opened: anything else would run its changes
// before the missing result could be reported.
bool ReturnsRows(const QString& sql)
{
    const QString word = LeadingKeyword(sql);
    if (word == QLatin1String("SELECT") || word == QLatin1String("WITH") || word == QLatin1String("VALUES") ||
        word == QLatin1String("PRAGMA"))
        return true;
    static const QRegularExpression procedure(QStringLiteral("\\bEXECUTE\\s+PROCEDURE\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    return word == QLatin1String("EXECUTE") && procedure.match(sql).hasMatch();
}

// The mark of a kept SELECT that runs in the caller's write transaction on Firebird.
const QString kInWriteTransaction = QStringLiteral("(write transaction)");

// Whether a prepared query's SELECT runs in the caller's transaction on Firebird, on a
// statement that stays prepared across the caller's transactions.
bool ReadsInWrite(TDatabase& db, const QString& sql)
{
    const TFirebirdReads* reads = db.SharedReads();
    return reads && reads->HasWriteTransaction() && LeadingKeyword(sql) == QLatin1String("SELECT");
}

// The writes of rows ExecSQL keeps prepared on Firebird across the caller's transactions (by
// the statement's leading keyword); anything else is prepared for each run.
bool KeptWriteWord(const QString& word)
{
    return word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") || word == QLatin1String("DELETE");
}

}  // namespace

QString TQuery::SelectSql(std::vector<QVariant>& binds)
{
    SyncParams();
    const QString& text = parsedFor_;
    if (!returnsRowsValid_) {
        if (text.trimmed().isEmpty()) DatabaseError(DbText::SqlMissing);
        returnsRows_ = ReturnsRows(text);
        returnsRowsValid_ = true;
    }
    if (!returnsRows_) DatabaseError(DbText::NotSelectQuery);
    const TParsedSql& parsed = Parsed();
    BindParams(parsed, binds);
    return parsed.Sql;
}

void TQuery::ExecSQL()
{
    if (Active()) Close();
    SyncParams();
    const QString text = parsedFor_;
    if (text.trimmed().isEmpty()) DatabaseError(DbText::SqlMissing);
    const TParsedSql& parsed = Parsed();
    std::vector<QVariant> binds;
    BindParams(parsed, binds);
    TDatabase& db = Database();
    // Firebird outside a transaction: the database's own run, which reports a refused commit.
    if (db.ServerKind() == skInterBase && !db.InTransaction() && parsed.Names.empty()) {
        rowsAffected_ = db.Execute(text);
        return;
    }
    if (db.ServerKind() != skLocal) {
        // Inside a transaction on Firebird a prepared query's write of rows stays prepared for
        // its next run of the same text, in this transaction or a later one (a run of cards
        // deletes each card's rows in a transaction of its own), until it is unprepared: the
        // statement holds its table in use meanwhile.
        TFirebirdReads* reads = db.SharedReads();
        const bool inWrite = reads && reads->HasWriteTransaction() && KeptWriteWord(LeadingKeyword(parsed.Sql));
        const bool keep = prepared_ && inWrite;
        if (exec_ && (!keep || exec_->Sql != parsed.Sql || exec_->Connection != db.Handle().connectionName() ||
                      !reads->RunsNow(exec_->Query)))
            exec_.reset();
        if (inWrite && !keep) {
            // A query its caller did not prepare (one run by a procedure for every card) takes
            // the statement of its text the connection keeps for the write transaction, and
            // gives it back when done; it is let go of as the kept cursors are.
            QSqlQuery q = NoQuery();
            if (!reads->TakeKept(parsed.Sql, q)) {
                q = db.WriteQuery();
                if (!q.prepare(parsed.Sql)) db.RaiseError(q.lastError(), text);
            }
            BindPlaces(q, binds);
            if (!q.exec()) db.RaiseError(q.lastError(), text);
            rowsAffected_ = TDatabase::RowsAffected(q, text);
            reads->Keep(parsed.Sql, std::move(q));
            return;
        }
        if (keep && !exec_) {
            QSqlQuery q = db.WriteQuery();
            if (!q.prepare(parsed.Sql)) db.RaiseError(q.lastError(), text);
            exec_ = std::make_unique<TKeptExec>();
            exec_->Connection = db.Handle().connectionName();
            exec_->Sql = parsed.Sql;
            exec_->Query = std::move(q);
        }
        if (exec_) {
            QSqlQuery& q = exec_->Query;
            BindPlaces(q, binds);
            if (!q.exec()) {
                const QSqlError error = q.lastError();
                exec_.reset();
                db.RaiseError(error, text);
            }
            rowsAffected_ = TDatabase::RowsAffected(q, text);
            return;
        }
        QSqlQuery q(db.Handle());
        if (!q.prepare(parsed.Sql)) db.RaiseError(q.lastError(), text);
        for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
        if (!q.exec()) db.RaiseError(q.lastError(), text);
        rowsAffected_ = TDatabase::RowsAffected(q, text);
        return;
    }
    // On SQLite the connection keeps the statement for the next run of the same text, by this
    // query or any other (a script's statements, a query made anew for each record).
    if (db.ExecuteKept(parsed.Sql, binds, text, rowsAffected_)) return;
    // Any other is kept by the query for its own next run.
    // A statement that gives no rows (SQLite makes it anew for a changed schema by itself).
    QSqlDatabase& h = db.Handle();
    if (exec_ && (exec_->Sql != parsed.Sql || exec_->Connection != h.connectionName() || !h.isOpen() ||
                  exec_->Query.driver() != h.driver() || !SqliteStatement(exec_->Query)))
        exec_.reset();
    std::optional<QSqlQuery> once;
    if (!exec_) {
        QSqlQuery q(h);
        if (!q.prepare(parsed.Sql)) db.RaiseError(q.lastError(), text);
        sqlite3_stmt* statement = SqliteStatement(q);
        if (statement && sqlite3_column_count(statement) == 0) {
            exec_ = std::make_unique<TKeptExec>();
            exec_->Connection = h.connectionName();
            exec_->Sql = parsed.Sql;
            exec_->Query = std::move(q);
        } else {
            once.emplace(std::move(q));
        }
    }
    QSqlQuery& q = once ? *once : exec_->Query;
    for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        exec_.reset();
        db.RaiseError(error, text);
    }
    rowsAffected_ = TDatabase::RowsAffected(q, text);
    if (!once) q.finish();
}

QString TQuery::LiveTable() const
{
    // One table, no joins, grouping, DISTINCT or set operations: the rows are the table's.
    static const QRegularExpression oneTable(
        QStringLiteral("^\\s*SELECT\\s+(?!DISTINCT\\b)(?:(?!\\bFROM\\b).)+?\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s*"
                       "(?:[A-Za-z_][A-Za-z0-9_]*\\s*)?(?:$|\\bWHERE\\b|\\bORDER\\s+BY\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression forbidden(
        QStringLiteral("\\b(JOIN|GROUP\\s+BY|UNION|INTERSECT|EXCEPT|HAVING)\\b"), QRegularExpression::CaseInsensitiveOption);
    // While SQL shares its data with the list last looked at, the text is the same.
    if (liveValid_ && SQL.constData() == liveSql_.constData() && SQL.size() == liveSql_.size()) return liveTable_;
    const QString text = Text();
    const auto m = oneTable.match(text);
    QString table;
    if (m.hasMatch() && !forbidden.match(text).hasMatch()) {
        table = m.captured(1);
        if (table.compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0) table.clear();
    }
    liveSql_ = SQL;
    liveTable_ = table;
    liveValid_ = true;
    return table;
}

QString TQuery::WriteTable() const { return RequestLive ? LiveTable() : QString(); }

QStringList TQuery::KeyFieldNames()
{
    const QString table = LiveTable();
    if (table.isEmpty()) return {};
    if (prepared_ && table == keyTable_) return keyFields_;
    // The catalogue kept per connection answers while the table's schema stays the same.
    QStringList keys = KeyOfIndexes(ReadTableCatalog(Database(), table).indexes);
    if (prepared_) {
        keyTable_ = table;
        keyFields_ = keys;
    }
    return keys;
}

int TQuery::RecordCount()
{
    CheckActive();
    if (Filtered() || Store()->Complete()) return TDataSet::RecordCount();
    // Counted by the server, so a grid on a large result does not fetch it all.
    std::vector<QVariant> binds;
    const QString inner = SelectSql(binds);
    // SQLite and Firebird count a derived table with its ORDER BY; other servers may not.
    const int kind = ServerKind();
    if (LeadingKeyword(inner) != QLatin1String("SELECT") ||
        (kind != skLocal && kind != skInterBase && inner.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive)))
        return TDataSet::RecordCount();
    QSqlQuery q = Run(QLatin1String("SELECT COUNT(*) FROM (") + inner + QLatin1String(") T_COUNT"), binds);
    return q.next() ? q.value(0).toInt() : 0;
}

QSqlQuery TQuery::ExecuteSelect(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                 std::shared_ptr<QSqlDatabase>& lease)
{
    // Firebird gives a statement of its own driver kept outside a transaction the snapshot of
    // its first run; one of the shared read transaction reads what is committed. Inside the
    // caller's transaction a prepared query keeps a statement that runs in the write
    // transaction of the moment, for this transaction and the later ones.
    if (db.ServerKind() != skLocal) {
        if (!prepared_ || !(db.ReadsShared(sql) || ReadsInWrite(db, sql))) return TDBDataSet::ExecuteSelect(db, sql, binds, lease);
        return ExecuteShared(db, sql, binds, lease);
    }
    // A reader that keeps a statement of the text is preferred.
    lease = db.CursorConnection(sql);
    const QString connection = lease->connectionName();
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const TKeptSelect& k) { return k.Sql == sql && k.Connection == connection; });
    // A connection opened again has another driver; the statements of a closed one are gone.
    if (it != kept_.end() && (!lease->isOpen() || it->Query.driver() != lease->driver() ||
                              !SqliteStatement(it->Query) || !it->Store.expired() ||
                              it->Schema < 0 || db.KeptSchemaVersion(*lease) != it->Schema)) {
        kept_.erase(it);
        it = kept_.end();
    }
    const bool fresh = it == kept_.end();
    std::shared_ptr<const TKeptColumns> columns;
    if (fresh) {
        // A statement of this text another query (or an earlier one) gave back to the
        // connection runs again where it was made under the schema of now.
        long long made = -1;
        QSqlQuery q = db.TakeKeptCursor(*lease, sql, made, &columns);
        const long long now = db.KeptSchemaVersion(*lease);
        if (!SqliteStatement(q) || now < 0 || made != now) {
            columns.reset();
            RefreshSqliteSchema(*lease);
            q = QSqlQuery(*lease);
            q.setForwardOnly(true);
            if (!q.prepare(sql)) db.RaiseError(q.lastError(), sql);
        }
        if (kept_.size() >= kKeptLimit) kept_.erase(kept_.begin());
        kept_.push_back({connection, sql, q, 0, {}, false, {}, int(now)});
        it = kept_.end() - 1;
    }
    QSqlQuery q = it->Query;
    auto runByDriver = [&] {
        for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
        if (!q.exec()) {
            const QSqlError error = q.lastError();
            kept_.erase(it);
            db.RaiseError(error, sql);
        }
    };
    // Where the columns are known from an earlier run, the statement starts straight on the
    // engine: the driver's run describes every column anew (which cost more than reading a
    // card's row) and names every value it binds.
    bool straight = false;
    if (fresh ? columns != nullptr : it->HasDefs) {
        std::optional<QSqlError> error;
        straight = StartRowsStraight(q, binds, error);
        if (error) {
            kept_.erase(it);
            db.RaiseError(*error, sql);
        }
    }
    if (!straight) runByDriver();
    sqlite3_stmt* statement = SqliteStatement(q);
    int remade = statement ? Remade(statement) : 0;
    if (fresh) {
        it->Remade = remade;
        // Made anew for a changed schema: its columns are described by the driver's run.
        if (straight && columns && columns->Remade != remade) {
            q.finish();
            runByDriver();
            remade = statement ? Remade(statement) : 0;
            it->Remade = remade;
        }
        // Not made anew since the query that gave it back defined its columns.
        if (columns && columns->Remade == remade) {
            it->Defs = columns->Defs;
            it->HasDefs = true;
            lastRun_ = &*it;
            lastRunFresh_ = false;
            return q;
        }
    } else if (remade != it->Remade) {
        q.finish();
        kept_.erase(it);
        return ExecuteSelect(db, sql, binds, lease);
    }
    lastRun_ = &*it;
    lastRunFresh_ = fresh;
    return q;
}

QSqlQuery TQuery::ExecuteShared(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                std::shared_ptr<QSqlDatabase>& lease)
{
    lease = db.CursorConnection();
    // The statements of the write transaction are told from the shared ones by their mark.
    const bool inWrite = !db.ReadsShared(sql);
    const QString where = inWrite ? kInWriteTransaction : QString();
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const TKeptSelect& k) { return k.Shared && k.Sql == sql && k.Connection == where; });
    // A Firebird statement keeps the columns and plan it was prepared with whatever another
    // connection does to its tables meanwhile: it is prepared anew when their marks moved.
    if (it != kept_.end() && (!it->Store.expired() || it->SchemaSerial != db.SchemaSerial() ||
                              (inWrite && !db.SharedReads()->RunsNow(it->Query)) ||
                              (!it->Tables.isEmpty() && TableStructureMarks(db, it->Tables, true) != it->Marks))) {
        kept_.erase(it);
        it = kept_.end();
    }
    const bool fresh = it == kept_.end();
    if (fresh) {
        QSqlQuery q = inWrite ? db.WriteQuery() : db.ReadQuery(sql);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) db.RaiseError(q.lastError(), sql);
        if (kept_.size() >= kKeptLimit) kept_.erase(kept_.begin());
        TKeptSelect k;
        k.Connection = where;
        k.Sql = sql;
        k.Query = q;
        k.Shared = true;
        k.SchemaSerial = db.SchemaSerial();
        kept_.push_back(std::move(k));
        it = kept_.end() - 1;
    }
    QSqlQuery q = it->Query;
    for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        kept_.erase(it);
        db.RaiseError(error, sql);
    }
    if (fresh && TFirebirdReads::ColumnsFollowTables(sql)) {
        // The tables its columns come from, as the statement names them. A statement that
        // lists its columns gives them whatever is added to its tables.
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            const QString table = rec.field(i).tableName();
            if (!table.isEmpty() && !it->Tables.contains(table)) it->Tables.append(table);
        }
        it->Marks = TableStructureMarks(db, it->Tables, true);
    }
    lastRun_ = &*it;
    lastRunFresh_ = fresh;
    return q;
}

void TQuery::DefineFields(const QSqlQuery& query)
{
    TKeptSelect* kept = lastRun_;
    if (kept && kept->HasDefs && !lastRunFresh_) {
        FieldDefs() = kept->Defs;
        return;
    }
    TDBDataSet::DefineFields(query);
    if (kept) {
        kept->Defs = FieldDefs();
        kept->HasDefs = true;
    }
}

std::shared_ptr<TRowStore> TQuery::OpenCursor()
{
    lastRun_ = nullptr;
    std::shared_ptr<TRowStore> store = TDBDataSet::OpenCursor();
    for (TKeptSelect& k : kept_)
        if (&k == lastRun_) k.Store = store;
    lastRun_ = nullptr;
    return store;
}

void TQuery::DatabaseGone(TDatabase* db)
{
    kept_.clear();
    exec_.reset();
    TDBDataSet::DatabaseGone(db);
}

void TQuery::CloseCursor()
{
    TDBDataSet::CloseCursor();
    // A statement left in the middle of its rows would hold SQLite's read snapshot open.
    // One whose rows a clone still reads is left to it and prepared anew next time.
    // Firebird's are let go with the preparation (they hold their tables in use).
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [this](const TKeptSelect& k) { return !k.Store.expired() || (k.Shared && !prepared_); }),
                kept_.end());
    for (TKeptSelect& k : kept_) k.Query.finish();
    // A query its caller did not prepare is seldom opened again itself: its statements go to
    // the connection they were made on, for the next query of the same text (one made anew
    // for every card of a run).
    if (prepared_ || kept_.empty()) return;
    try {
        TDatabase& db = Database();
        if (db.ServerKind() == skLocal)
            for (TKeptSelect& k : kept_)
                if (!k.Shared)
                    db.KeepCursor(k.Connection, k.Sql, std::move(k.Query), k.Schema,
                                  k.HasDefs ? std::make_shared<const TKeptColumns>(TKeptColumns{k.Defs, k.Remade}) : nullptr);
    } catch (...) {
        // Nothing is kept then; the next query prepares its own.
    }
    kept_.clear();
    lastRun_ = nullptr;
}

void TQuery::CopyCursorSettings(TDataSet& source)
{
    TDBDataSet::CopyCursorSettings(source);
    if (auto* q = dynamic_cast<TQuery*>(&source)) {
        SQL = q->SQL;
        RequestLive = q->RequestLive;
        params_ = q->Params();
        parsedFor_ = q->parsedFor_;
        syncedSql_ = q->syncedSql_;
        parsed_ = q->parsed_;
        parsedValid_ = q->parsedValid_;
    }
}
