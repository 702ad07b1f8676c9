#include "platform/db/database.h"
#include "platform/db/statement_cache.h"

#include "platform/base/prompts.h"
#include "platform/db/db_error.h"
#include "platform/db/db_value.h"
#include "platform/db/dataset.h"
#include "platform/db/firebird_connect.h"
#include "platform/db/firebird_ddl.h"
#include "platform/db/firebird_embedded.h"
#include "platform/db/firebird_lock_wait.h"
#include "platform/db/firebird_reads.h"
#include "platform/db/param.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table_catalog.h"
#include "platform/db/sqlite_setup.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <list>
#include <map>

// What TakeKeptCursor keeps, per connection name.
struct TDatabase::TKeptCursors {
    struct TEntry {
        QString sql;
        QSqlQuery query;
        long long schema = -1;
        std::shared_ptr<const TKeptColumns> columns;
    };
    struct TConnection {
        std::list<TEntry> statements;  // the last given back first
        QSqlQuery schemaReader;
    };
    // A connection keeps the statements of this many cursors at most: enough for the tables
    // a window shows, few enough that the memory of each prepared statement does not pile up.
    static constexpr size_t kPerConnection = 32;
    std::map<QString, TConnection> connections;
};

namespace {

// How long a write waits for another connection's lock: the alias's BUSY TIMEOUT in ms.
int BusyTimeoutOf(const QStringList& params)
{
    bool ok = false;
    const int ms = ParamValue(params, QStringLiteral("BUSY TIMEOUT")).toInt(&ok);
    return ok && ms >= 0 ? ms : kSqliteBusyTimeoutMs;
}

QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tramin_db_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

}  // namespace

TDatabase::TDatabase(TSession* session) : session_(session ? session : &::Session())
{
    session_->RegisterDatabase(this);
}

TDatabase::~TDatabase()
{
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; the connection is dropped below all the same.
    }
    for (TDataSet* ds : dataSets_) ds->DatabaseGone(this);
    session_->UnregisterDatabase(this);
}

QStringList TDatabase::EffectiveParams(QString& driver) const
{
    QStringList params;
    driver = DriverName;
    if (!AliasName.isEmpty()) {
        const TAliasDef& alias = session_->AliasDef(AliasName);
        driver = alias.DriverName;
        params = alias.Params;
    } else if (DriverName.isEmpty()) {
        const TAliasDef& alias = session_->AliasDef(DatabaseName);
        driver = alias.DriverName;
        params = alias.Params;
    }
    for (const QString& line : Params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) SetParamValue(params, line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return params;
}

QString TDatabase::ResolvedDriverName() const
{
    QString driver;
    EffectiveParams(driver);
    return driver.toUpper();
}

void TDatabase::FlushSchemaCache(const QString& tableName)
{
    CheckThread();
    ForgetTableCatalog(*this, tableName);
    ++schemaSerial_;
    NoteStructureChange(*this);
}

bool TDatabase::IsSQLBased() const { return serverKind_ != skLocal; }

void TDatabase::AskLogin(QStringList& params)
{
    QStringList login{QStringLiteral("USER NAME=") + ParamValue(params, QStringLiteral("USER NAME")),
                      QStringLiteral("PASSWORD=")};
    if (OnLogin) {
        OnLogin(*this, login);
    } else {
        QString user = ParamValue(login, QStringLiteral("USER NAME"));
        QString password;
        if (!GetPrompts().InputText(DatabaseName, DbMessage(DbText::LoginUserName), user) ||
            !GetPrompts().InputPassword(DatabaseName, DbMessage(DbText::LoginPassword), password))
            Abort();
        login = QStringList{QStringLiteral("USER NAME=") + user, QStringLiteral("PASSWORD=") + password};
    }
    SetParamValue(params, QStringLiteral("USER NAME"), ParamValue(login, QStringLiteral("USER NAME")));
    SetParamValue(params, QStringLiteral("PASSWORD"), ParamValue(login, QStringLiteral("PASSWORD")));
}

void TDatabase::Open()
{
    if (connected_) return;
    CatalogCache.reset();
    if (DatabaseName.isEmpty()) DatabaseError(DbText::DatabaseNameMissing);
    // Data sets find their database by name: two connected under one name would be a matter
    // of chance.
    for (int i = 0; i < session_->DatabaseCount(); ++i) {
        const TDatabase* other = session_->Databases(i);
        if (other != this && other->Connected() && other->DatabaseName.compare(DatabaseName, Qt::CaseInsensitive) == 0)
            DatabaseError(DbMessage(DbText::DatabaseInUse).arg(DatabaseName));
    }
    if (BeforeConnect) BeforeConnect(*this);
    QString driver;
    QStringList params = EffectiveParams(driver);
    if (LoginPrompt && DriverFamily(driver) != TDriverFamily::Sqlite) AskLogin(params);
    serverKind_ = DriverServerKind(driver);
    connectionName_ = NextConnectionName();
    try {
        switch (DriverFamily(driver)) {
        case TDriverFamily::Sqlite: OpenSqlite(params); break;
        case TDriverFamily::Firebird: OpenFirebird(params); break;
        case TDriverFamily::Odbc: OpenOdbc(params); break;
        }
    } catch (...) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw;
    }
    thread_ = QThread::currentThread();
    connected_ = true;
    if (AfterConnect) AfterConnect(*this);
}

void TDatabase::OpenSqlite(const QStringList& params)
{
    QString dir = ParamValue(params, QStringLiteral("PATH"));
    const QString& base = session_->InstallationDir();
    if (dir.isEmpty()) dir = QStringLiteral(".");
    if (QDir::isRelativePath(dir)) dir = QDir(base.isEmpty() ? QDir::currentPath() : base).filePath(dir);
    QString file = ParamValue(params, QStringLiteral("DATABASE NAME"));
    if (file.isEmpty()) file = QLatin1String(kDefaultLocalFile);
    location_ = QDir::cleanPath(QDir(dir).filePath(file));
    // Only the default alias is created on first use; any other missing file is an error,
    // not a new empty database in its place.
    const bool isDefault = DatabaseName.compare(QLatin1String(kDefaultAlias), Qt::CaseInsensitive) == 0 ||
                           AliasName.compare(QLatin1String(kDefaultAlias), Qt::CaseInsensitive) == 0;
    const bool create = isDefault || ParamValue(params, QStringLiteral("CREATE")).compare(
                                         QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    if (!QFileInfo::exists(location_) && !create)
        RaiseEngineError(DbiErr::NoDatabase, DbMessage(DbText::DatabaseFileMissing).arg(location_), {});
    if (create) {
        QDir().mkpath(QFileInfo(location_).absolutePath());
        // The file may hold the users' accounts: a new one is its owner's only, and SQLite
        // gives its -wal and -shm files the same mode.
        const QByteArray path = QFile::encodeName(location_);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(location_);
    busyTimeoutMs_ = BusyTimeoutOf(params);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_));
    if (!db_.open()) RaiseSqlError(db_.lastError(), location_, skLocal);
    // SYNCHRONOUS=OFF: a scratch file of the program's own, of no use after a crash.
    SetUpSqliteConnection(db_, ParamValue(params, QStringLiteral("SYNCHRONOUS")).compare(
                                   QLatin1String("OFF"), Qt::CaseInsensitive) == 0);
}

void TDatabase::OpenFirebird(const QStringList& params)
{
    QString server = ParamValue(params, QStringLiteral("SERVER NAME"));
    if (server.isEmpty()) server = ParamValue(params, QStringLiteral("DATABASE NAME"));
    // A local path without a host is opened by the embedded engine; relative paths are
    // taken from the installation folder.
    const bool remote = !FirebirdServerOf(server).isEmpty();
    if (!remote && QDir::isRelativePath(server) && !session_->InstallationDir().isEmpty())
        server = QDir(session_->InstallationDir()).filePath(server);
    location_ = server;
    if (!remote && !QFileInfo::exists(server))
        RaiseEngineError(DbiErr::NoDatabase, DbMessage(DbText::DatabaseFileMissing).arg(server), {});
    PrepareFirebirdClient();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
    db_.setDatabaseName(server);
    QString user = ParamValue(params, QStringLiteral("USER NAME"));
    db_.setUserName(user.isEmpty() ? QStringLiteral("SYSDBA") : user);
    db_.setPassword(ParamValue(params, QStringLiteral("PASSWORD")));
    db_.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (remote) {
        // A server that does not answer is given up after the alias's CONNECT TIMEOUT
        // (seconds), never waited for as long as the client library would.
        bool ok = false;
        int seconds = ParamValue(params, QStringLiteral("CONNECT TIMEOUT")).toInt(&ok);
        if (!ok || seconds <= 0) seconds = kFirebirdConnectTimeoutSeconds;
        TFirebirdConnectScope scope(seconds);
        if (!db_.open())
            RaiseFirebirdConnectError(db_.lastError(), server, FirebirdServerOf(server), scope.FailureCode(), seconds,
                                      scope.ElapsedMs());
    } else if (!db_.open()) {
        RaiseSqlError(db_.lastError(), server, skInterBase);
    }
    // A write waits for another's lock as long as on SQLite, then fails with the lock error.
    busyTimeoutMs_ = BusyTimeoutOf(params);
    SetFirebirdLockTimeout(db_, busyTimeoutMs_);
    if (TFirebirdReads::Available()) reads_ = std::make_unique<TFirebirdReads>(db_);
}

void TDatabase::OpenOdbc(const QStringList& params)
{
    QString dsn = ParamValue(params, QStringLiteral("ODBC DSN"));
    if (dsn.isEmpty()) dsn = ParamValue(params, QStringLiteral("DATABASE NAME"));
    location_ = dsn;
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
    db_.setDatabaseName(dsn);
    db_.setUserName(ParamValue(params, QStringLiteral("USER NAME")));
    db_.setPassword(ParamValue(params, QStringLiteral("PASSWORD")));
    if (!db_.open()) RaiseSqlError(db_.lastError(), dsn, serverKind_);
}

void TDatabase::Close()
{
    if (!connected_) return;
    CatalogCache.reset();
    CheckThread();
    if (BeforeDisconnect) BeforeDisconnect(*this);
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) ds->Close();
    // Before the connections go: a statement still prepared would keep SQLite's open.
    keptCursors_.reset();
    executed_.Clear();
    if (inTransaction_) {
        // An open transaction is never committed by a disconnect.
        try {
            Rollback();
        } catch (const EDatabaseError&) {
            inTransaction_ = false;  // the connection goes all the same
        }
        // The rollback's statement is kept too: it goes with the connection.
        executed_.Clear();
    }
    for (const QString& name : allReaders_) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    allReaders_.clear();
    idleReaders_.clear();
    // Its transaction would keep the attachment from closing.
    if (reads_) reads_->End();
    reads_.reset();
    if (serverKind_ == skInterBase) ForgetFirebirdLockTimeout(db_);
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    connected_ = false;
    ownReads_ = false;
    thread_ = nullptr;
    if (AfterDisconnect) AfterDisconnect(*this);
}

void TDatabase::CheckThread() const
{
    if (thread_ && thread_ != QThread::currentThread())
        DatabaseError(DbMessage(DbText::OtherThread).arg(DatabaseName));
}

QSqlDatabase& TDatabase::Handle()
{
    if (!connected_) Open();
    CheckThread();
    return db_;
}

std::shared_ptr<QSqlDatabase> TDatabase::CursorConnection() { return CursorConnection(QString()); }

std::shared_ptr<QSqlDatabase> TDatabase::CursorConnection(const QString& sql)
{
    QSqlDatabase& main = Handle();
    if (serverKind_ != skLocal || inTransaction_ || ownReads_) return std::shared_ptr<QSqlDatabase>(std::shared_ptr<void>(), &main);
    QString name;
    if (!idleReaders_.empty()) {
        // The reader given back last, unless another idle one keeps the statement.
        auto chosen = idleReaders_.end() - 1;
        if (!sql.isEmpty() && keptCursors_ && idleReaders_.size() > 1) {
            auto keeps = [&](const QString& reader) {
                auto c = keptCursors_->connections.find(reader);
                return c != keptCursors_->connections.end() &&
                       std::any_of(c->second.statements.begin(), c->second.statements.end(),
                                   [&](const TKeptCursors::TEntry& e) { return e.sql == sql; });
            };
            if (!keeps(*chosen)) {
                auto found = std::find_if(idleReaders_.begin(), idleReaders_.end(), keeps);
                if (found != idleReaders_.end()) chosen = found;
            }
        }
        name = *chosen;
        idleReaders_.erase(chosen);
    } else {
        name = NextConnectionName();
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        reader.setDatabaseName(location_);
        reader.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(busyTimeoutMs_));
        if (!reader.open()) {
            const QSqlError error = reader.lastError();
            reader = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            RaiseError(error, location_);
        }
        SetUpSqliteConnection(reader);
        allReaders_.push_back(name);
    }
    auto* handle = new QSqlDatabase(QSqlDatabase::database(name, false));
    return std::shared_ptr<QSqlDatabase>(handle, [this, name](QSqlDatabase* h) {
        delete h;
        if (std::find(allReaders_.begin(), allReaders_.end(), name) != allReaders_.end()) idleReaders_.push_back(name);
    });
}

bool TDatabase::SetReadsOnOwnConnection(bool on)
{
    if (on == ownReads_) return true;
    Handle();
    for (TDataSet* ds : dataSets_) ds->FetchPending();
    if (!on) {
        ownReads_ = false;
        return true;
    }
    if (serverKind_ != skLocal || idleReaders_.size() != allReaders_.size()) return false;
    for (const QString& name : allReaders_) {
        // The statements kept on a reader go before it closes.
        if (keptCursors_) keptCursors_->connections.erase(name);
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    allReaders_.clear();
    idleReaders_.clear();
    ownReads_ = true;
    return true;
}

QSqlQuery TDatabase::TakeKeptCursor(const QSqlDatabase& connection, const QString& sql, long long& schema,
                                     std::shared_ptr<const TKeptColumns>* columns)
{
    schema = -1;
    if (columns) columns->reset();
    if (!keptCursors_) return NoQuery();
    auto c = keptCursors_->connections.find(connection.connectionName());
    if (c == keptCursors_->connections.end()) return NoQuery();
    auto& list = c->second.statements;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->sql != sql) continue;
        QSqlQuery q = std::move(it->query);
        schema = it->schema;
        if (columns) *columns = std::move(it->columns);
        list.erase(it);
        return q;
    }
    return NoQuery();
}

void TDatabase::KeepCursor(const QString& connectionName, const QString& sql, QSqlQuery query, long long schema,
                           std::shared_ptr<const TKeptColumns> columns)
{
    if (!connected_ || !SqliteStatement(query)) return;
    query.finish();
    if (!keptCursors_) keptCursors_ = std::make_unique<TKeptCursors>();
    auto& list = keptCursors_->connections[connectionName].statements;
    list.push_front({sql, std::move(query), schema, std::move(columns)});
    if (list.size() > TKeptCursors::kPerConnection) list.pop_back();
}

long long TDatabase::KeptSchemaVersion(QSqlDatabase& connection)
{
    if (!keptCursors_) keptCursors_ = std::make_unique<TKeptCursors>();
    QSqlQuery& reader = keptCursors_->connections[connection.connectionName()].schemaReader;
    if (!SqliteStatement(reader)) reader = SchemaReader(connection);
    return SchemaVersion(reader);
}

// SQLite and Firebird (through Qt, a snapshot transaction) give at least every level asked;
// an ODBC connection stays at the driver's default, read committed, which is no repeatable
// read.
void TDatabase::CheckIsolation() const
{
    const bool known = TransIsolation == tiDirtyRead || TransIsolation == tiReadCommitted ||
                       TransIsolation == tiRepeatableRead;
    const bool odbc = serverKind_ != skLocal && serverKind_ != skInterBase;
    if (known && !(odbc && TransIsolation == tiRepeatableRead)) return;
    static const char* const kNames[] = {"tiDirtyRead", "tiReadCommitted", "tiRepeatableRead"};
    const QString level = known ? QLatin1String(kNames[TransIsolation]) : QString::number(int(TransIsolation));
    DatabaseError(DbMessage(DbText::IsolationNotSupported).arg(level, DatabaseName));
}

void TDatabase::StartTransaction()
{
    QSqlDatabase& db = Handle();
    if (inTransaction_) DatabaseError(DbText::AlreadyInTransaction);
    CheckIsolation();
    if (reads_) reads_->WriteStarts();
    if (serverKind_ == skLocal) {
        // Qt's transaction() is a deferred BEGIN; the layer keeps the state itself. The
        // statement is kept on the connection, as COMMIT and ROLLBACK are: made anew for each
        // transaction it cost more than a short write (a run commits once per card).
        const QString begin = QStringLiteral("BEGIN IMMEDIATE");
        if (const std::optional<QSqlError> error = executed_.TryRunWithoutRows(*this, begin)) RaiseError(*error, begin);
    } else {
        const TFirebirdStarts before = serverKind_ == skInterBase ? FirebirdTransactionsStarted(db) : TFirebirdStarts{};
        if (!db.transaction()) RaiseError(db.lastError(), QStringLiteral("START TRANSACTION"));
        // The one transaction the driver started just now is its own: the program's own writes
        // run in it too. Where it was not seen starting, they go through the driver.
        if (reads_) {
            const TFirebirdStarts after = FirebirdTransactionsStarted(db);
            reads_->SetWriteTransaction(after.count == before.count + 1 ? after.last : 0);
        }
    }
    inTransaction_ = true;
    ++transactionSerial_;
}

void TDatabase::EndTransaction(bool commit)
{
    QSqlDatabase& db = Handle();
    if (!inTransaction_) DatabaseError(DbText::NotInTransaction);
    for (TDataSet* ds : dataSets_) ds->FetchPending();
    const QString statement = commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    bool ok = false;
    QSqlError error;
    if (serverKind_ == skLocal) {
        const std::optional<QSqlError> refused = executed_.TryRunWithoutRows(*this, statement);
        ok = !refused;
        if (refused) error = *refused;
        // SQLite has already rolled back by itself after some failures (a full disk, an
        // I/O error): the transaction is over all the same.
        if (!ok && !commit && error.text().contains(QLatin1String("no transaction is active"))) ok = true;
    } else {
        ok = commit ? db.commit() : db.rollback();
        error = db.lastError();
    }
    // A failed commit leaves the transaction open, to be rolled back; a rollback ends it
    // whatever the server says.
    if (!ok && commit) RaiseError(error, statement);
    if (reads_) reads_->SetWriteTransaction(0);
    inTransaction_ = false;
    ++transactionSerial_;
    NoteTransactionEnded(*this);
    std::vector<std::function<void()>> waiting;
    waiting.swap(afterCommit_);
    if (!ok) RaiseError(error, statement);
    if (commit) {
        if (AfterCommit) AfterCommit(*this);
        std::exception_ptr first;
        for (auto& step : waiting) {
            try {
                step();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    } else if (AfterRollback) {
        AfterRollback(*this);
    }
}

void TDatabase::RunAfterCommit(std::function<void()> step)
{
    if (!step) return;
    if (!inTransaction_) {
        step();
        return;
    }
    afterCommit_.push_back(std::move(step));
}

void TDatabase::Commit() { EndTransaction(true); }

void TDatabase::Rollback() { EndTransaction(false); }

namespace {

// By the statement's leading keyword (LeadingKeyword).
bool RowsWord(const QString& word)
{
    return word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") || word == QLatin1String("DELETE") ||
           word == QLatin1String("MERGE") || word == QLatin1String("REPLACE") || word == QLatin1String("WITH");
}
bool StructureWord(const QString& word)
{
    static const char* const kWords[] = {"CREATE", "ALTER", "DROP", "RECREATE", "COMMENT", "GRANT", "REVOKE", "DECLARE", "SET"};
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return word == QLatin1String(w); });
}

bool ChangesRows(const QString& sql) { return RowsWord(LeadingKeyword(sql)); }

// Statements that change the database's structure, which Firebird checks at commit.
bool ChangesStructure(const QString& sql) { return StructureWord(LeadingKeyword(sql)); }


}  // namespace

namespace {

// An UPDATE whose every column takes its value from a sub-select of the same one row (the
// same FROM and WHERE, as a card's columns are copied from its working row), written as one
// row-value assignment: SQLite runs a sub-select anew for each column, and the row is read
// once so. A sub-select gives the first row it finds or NULLs in both forms.
struct TFoldedSet {
    bool folds = false;
    QString sql;
    int items = 0;    // the columns set
    int perItem = 0;  // the values bound in each sub-select's FROM and WHERE
    int after = 0;    // the values bound after the list
};

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The places of the text outside quotes and the depth of parentheses there; false for text
// this cannot follow (comments, unbalanced parentheses or quotes).
bool ScanSql(const QString& sql, std::vector<int>& depth)
{
    depth.assign(size_t(sql.size()), -1);
    int level = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] != close) continue;
                if (close != u']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    ++j;
                    continue;
                }
                break;
            }
            if (j >= sql.size()) return false;
            i = j;
            continue;
        }
        if ((c == u'-' || c == u'/') && i + 1 < sql.size() && sql[i + 1] == (c == u'-' ? u'-' : u'*')) return false;
        if (c == u'(') ++level;
        depth[size_t(i)] = level;
        if (c == u')' && --level < 0) return false;
    }
    return level == 0;
}

// Where the keyword stands as a word at the depth given, from `from` up to `to`; -1 where not.
qsizetype FindWord(const QString& sql, const std::vector<int>& depth, QLatin1StringView word, int level, qsizetype from,
                   qsizetype to)
{
    for (qsizetype i = from; i + word.size() <= to; ++i) {
        if (depth[size_t(i)] != level || (i > 0 && IsWordChar(sql[i - 1]))) continue;
        if (i + word.size() < sql.size() && IsWordChar(sql[i + word.size()])) continue;
        if (QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

qsizetype CountMarks(const QString& sql, const std::vector<int>& depth, qsizetype from, qsizetype to)
{
    qsizetype n = 0;
    for (qsizetype i = from; i < to; ++i) n += depth[size_t(i)] >= 0 && sql[i] == u'?';
    return n;
}

TFoldedSet FoldSetOfOneRow(const QString& sql)
{
    TFoldedSet none;
    std::vector<int> depth;
    if (LeadingKeyword(sql) != QLatin1String("UPDATE") || !ScanSql(sql, depth)) return none;
    const qsizetype end = sql.size();
    const qsizetype set = FindWord(sql, depth, QLatin1StringView("SET"), 0, 0, end);
    if (set < 0) return none;
    qsizetype tail = FindWord(sql, depth, QLatin1StringView("WHERE"), 0, set, end);
    if (tail < 0) tail = end;
    // Nothing else at the top level of the list: no FROM of its own, no RETURNING.
    for (const char* word : {"FROM", "RETURNING", "ORDER", "LIMIT"})
        if (FindWord(sql, depth, QLatin1StringView(word), 0, set, end) >= 0) return none;
    QStringList columns, expressions;
    QString rest;
    qsizetype restMarks = 0;
    qsizetype at = set + 3;
    while (at < tail) {
        qsizetype comma = at;
        while (comma < tail && !(depth[size_t(comma)] == 0 && sql[comma] == u',')) ++comma;
        // One item: column = (SELECT expression FROM rest), the brackets around all of it.
        qsizetype eq = at;
        while (eq < comma && !(depth[size_t(eq)] == 0 && sql[eq] == u'=')) ++eq;
        if (eq >= comma) return none;
        const QString column = sql.mid(at, eq - at).trimmed();
        if (column.isEmpty() || column.contains(u'(')) return none;
        qsizetype open = eq + 1, close = comma - 1;
        while (open < comma && sql[open].isSpace()) ++open;
        while (close > open && sql[close].isSpace()) --close;
        if (open >= close || sql[open] != u'(' || sql[close] != u')' || depth[size_t(close)] != 1) return none;
        for (qsizetype i = open + 1; i < close; ++i)
            if (depth[size_t(i)] == 0) return none;  // not one bracket around it all
        const qsizetype select = FindWord(sql, depth, QLatin1StringView("SELECT"), 1, open + 1, close);
        const qsizetype from = FindWord(sql, depth, QLatin1StringView("FROM"), 1, open + 1, close);
        if (select < 0 || from < 0 || !sql.mid(open + 1, select - open - 1).trimmed().isEmpty()) return none;
        const qsizetype exprStart = select + 6;
        if (CountMarks(sql, depth, exprStart, from) > 0) return none;
        for (qsizetype i = exprStart; i < from; ++i)
            if (depth[size_t(i)] == 1 && sql[i] == u',') return none;  // one column only
        for (const char* word : {"DISTINCT", "ALL"})
            if (FindWord(sql, depth, QLatin1StringView(word), 1, exprStart, from) >= 0) return none;
        const QString itemRest = sql.mid(from, close - from).trimmed();
        if (columns.isEmpty()) {
            rest = itemRest;
            restMarks = CountMarks(sql, depth, from, close);
        } else if (itemRest != rest) {
            return none;
        }
        columns.append(column);
        expressions.append(sql.mid(exprStart, from - exprStart).trimmed());
        at = comma + 1;
    }
    if (columns.size() < 2) return none;
    TFoldedSet fold;
    fold.folds = true;
    fold.items = int(columns.size());
    fold.perItem = int(restMarks);
    fold.after = int(CountMarks(sql, depth, tail, end));
    fold.sql = sql.left(set + 3) + QLatin1String(" (") + columns.join(QLatin1String(", ")) + QLatin1String(") = (SELECT ") +
               expressions.join(QLatin1String(", ")) + u' ' + rest + QLatin1String(") ") + sql.mid(tail);
    return fold;
}

// Runs a statement kept prepared by its text on SQLite through `run(text, values)`: an UPDATE
// of one row's sub-selects folded (FoldSetOfOneRow) where each sub-select is given the same
// values, any other as it stands.
template <class TRun>
decltype(auto) RunKeptOnSqlite(const QString& sql, const std::vector<QVariant>& binds, TRun&& run)
{
    static QMutex guard;
    static auto* folds = new QHash<QString, TFoldedSet>;
    TFoldedSet fold;
    {
        QMutexLocker lock(&guard);
        auto it = folds->find(sql);
        if (it == folds->end()) {
            if (folds->size() > 256) folds->clear();
            it = folds->insert(sql, FoldSetOfOneRow(sql));
        }
        fold = *it;
    }
    const size_t per = size_t(fold.perItem), items = size_t(fold.items);
    bool same = fold.folds && binds.size() == per * items + size_t(fold.after);
    for (size_t k = 1; same && k < items; ++k)
        for (size_t j = 0; same && j < per; ++j) {
            const QVariant& a = binds[j];
            const QVariant& b = binds[k * per + j];
            same = a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b;
        }
    if (!same) return run(sql, binds);
    std::vector<QVariant> folded(binds.begin(), binds.begin() + qsizetype(per));
    folded.insert(folded.end(), binds.begin() + qsizetype(per * items), binds.end());
    return run(fold.sql, folded);
}

}  // namespace

int TDatabase::Execute(const QString& sql, TParams* params)
{
    QSqlDatabase& db = Handle();
    const TParsedSql parsed = ParseSqlParams(sql);
    // A change of one table's structure leaves what the catalogue said of the others: on
    // SQLite it still stands when the schema version moved by this statement alone.
    const bool structure = ChangesStructure(sql);
    const QString alone = structure ? TableChangedAlone(sql) : QString();
    const qint64 versionBefore = !alone.isEmpty() && serverKind_ == skLocal && CatalogCache ? KeptSchemaVersion(db) : -1;
    // Qt's Firebird driver commits a statement run outside a transaction by itself and lets
    // a refused commit pass (Firebird checks much of a DDL statement only then): outside the
    // caller's transaction each statement runs in one of its own, whose refused commit is
    // the statement's error.
    const bool own = serverKind_ == skInterBase && !inTransaction_;
    if (structure) NoteSchemaChange(alone);
    if (own || (serverKind_ == skLocal && ChangesRows(sql))) NoteWrite();
    if (own && parsed.Names.empty() && ChangesStructure(sql)) {
        TFirebirdDdl(*this).Execute(sql);
        // Committed now: what the program's other connections asked since is asked again.
        NoteStructureChange(*this);
        return 0;
    }
    if (own && !db.transaction()) RaiseError(db.lastError(), QStringLiteral("START TRANSACTION"));
    int rows = 0;
    if (serverKind_ == skLocal && !ChangesStructure(sql)) {
        // A statement run again and again (a script's, a program's write) is prepared once.
        std::vector<QVariant> binds;
        binds.reserve(parsed.Names.size());
        for (const QString& name : parsed.Names) {
            if (!params) DatabaseError(DbMessage(DbText::ParamNotFound).arg(name));
            const TParam& p = params->ParamByName(name);
            binds.push_back(ToStoredValue(p.Value(), p.DataType, serverKind_));
        }
        QSqlQuery& q = RunKeptOnSqlite(parsed.Sql, binds, [&](const QString& text, const std::vector<QVariant>& values) -> QSqlQuery& {
            return executed_.Run(*this, text, values, sql);
        });
        rows = RowsAffected(q, sql);
        // Nothing of it stays open on the connection.
        q.finish();
        return rows;
    }
    try {
        QSqlQuery q(db);
        if (!q.prepare(parsed.Sql)) RaiseError(q.lastError(), sql);
        for (size_t i = 0; i < parsed.Names.size(); ++i) {
            if (!params) DatabaseError(DbMessage(DbText::ParamNotFound).arg(parsed.Names[i]));
            const TParam& p = params->ParamByName(parsed.Names[i]);
            q.bindValue(int(i), ToStoredValue(p.Value(), p.DataType, serverKind_));
        }
        if (!q.exec()) RaiseError(q.lastError(), sql);
        rows = RowsAffected(q, sql);
        if (versionBefore >= 0) {
            q.finish();
            const qint64 versionAfter = KeptSchemaVersion(db);
            if (versionAfter == versionBefore + 1) KeepTableCatalogs(*this, versionBefore, versionAfter);
        }
    } catch (...) {
        if (own) db.rollback();
        throw;
    }
    if (own && !db.commit()) RaiseError(db.lastError(), QStringLiteral("COMMIT"));
    return rows;
}

bool TDatabase::ExecuteKept(const QString& sql, const std::vector<QVariant>& binds, const QString& shown, int& rows)
{
    if (serverKind_ != skLocal) return false;
    // Statements that give rows are sized by the columns they had when prepared. The text's
    // markers differ from `shown`'s only in its parameters: one keyword stands for both.
    const QString word = LeadingKeyword(sql);
    if (StructureWord(word) || word == QLatin1String("SELECT") || word == QLatin1String("PRAGMA") ||
        word == QLatin1String("VALUES"))
        return false;
    if (RowsWord(word)) NoteWrite();
    // Bound by place on the statement itself (TStatementCache::RunWithoutRows).
    const int changed = RunKeptOnSqlite(sql, binds, [&](const QString& text, const std::vector<QVariant>& values) {
        return executed_.RunWithoutRows(*this, text, values, shown);
    });
    rows = RowsWord(word) ? changed : 0;
    return true;
}

int TDatabase::ExecuteKeptWrite(const QString& sql, const std::vector<QVariant>& binds)
{
    NoteWrite();
    return executed_.RunWithoutRows(*this, sql, binds, sql);
}

int TDatabase::ExecuteKeptWrite(const QString& sql, const std::vector<QVariant>& binds, TKeptWrite& held)
{
    NoteWrite();
    return executed_.RunWithoutRows(*this, sql, binds, held, schemaSerial_);
}

bool TDatabase::ReadKept(const QString& sql, const std::vector<QVariant>& binds, const QString& shown, QVariant& value)
{
    if (serverKind_ != skLocal || LeadingKeyword(sql) != QLatin1String("SELECT")) return false;
    // One column whatever the schema does meanwhile: the driver's row never needs another size.
    value = executed_.ReadFirstValue(*this, sql, binds, shown);
    return true;
}

bool TDatabase::ReadsShared(const QString& sql) const
{
    if (!reads_ || inTransaction_ || !connected_ || !TFirebirdReads::OnlyReads(sql)) return false;
    for (const QString& table : offSharedReads_)
        if (sql.contains(table, Qt::CaseInsensitive)) return false;
    return true;
}

void TDatabase::KeepOffSharedReads(const QString& table, bool keepOff)
{
    const QString name = table.trimmed().toUpper();
    if (name.isEmpty()) return;
    offSharedReads_.removeAll(name);
    if (keepOff) offSharedReads_ << name;
}

QSqlQuery TDatabase::WriteQuery()
{
    if (reads_ && inTransaction_ && reads_->HasWriteTransaction()) return reads_->NewWriteQuery();
    return QSqlQuery(Handle());
}

QSqlQuery TDatabase::ReadQuery(const QString& sql)
{
    QSqlDatabase& db = Handle();
    if (ReadsShared(sql)) return reads_->NewQuery();
    return QSqlQuery(db);
}

void TDatabase::NoteWrite()
{
    if (inTransaction_) return;
    if (reads_) reads_->WriteStarts();
    // A write SQLite commits by itself copies its log back into the file only as far as the
    // oldest open reader's snapshot allows: with a cursor left open, each such write made the
    // log longer and each commit walked all of it in vain. Cursors that can start again at
    // their place let go of their statements first, as when a transaction ends.
    if (serverKind_ == skLocal)
        for (TDataSet* ds : dataSets_) ds->FetchPending();
}

void TDatabase::NoteSchemaChange(const QString& table)
{
    ++schemaSerial_;
    if (table.isEmpty())
        CatalogCache.reset();
    else
        ForgetTableCatalog(*this, table);
    NoteStructureChange(*this);
    executed_.Clear();
    if (keptCursors_) {
        for (auto& [name, c] : keptCursors_->connections) c.statements.clear();
    }
    // Statements kept prepared on a table would keep Firebird from changing it.
    if (reads_) reads_->ForgetKept();
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) ds->DropKeptStatements();
}

int TDatabase::RowsAffected(QSqlQuery& query, const QString& sql)
{
    return ChangesRows(sql) ? query.numRowsAffected() : 0;
}

void TDatabase::RaiseError(const QSqlError& error, const QString& statement) const
{
    RaiseSqlError(error, statement, serverKind_);
}

void TDatabase::RegisterDataSet(TDataSet* ds)
{
    if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}

void TDatabase::UnregisterDataSet(TDataSet* ds)
{
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}
