#include "tables/local_temp_copy.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"
#include "platform/db/table_catalog.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <deque>
#include <mutex>

#include <unistd.h>

namespace {

const QString kDriver = QStringLiteral("STANDARD");
const QString kLoadedRows = QStringLiteral("_LOADED_ROWS_");
const QString kRowColumn = QStringLiteral("_ROW_");
const QString kChangedRows = QStringLiteral("_CHANGED_ROWS_");
const QString kPreRows = QStringLiteral("_PRE_ROWS_");

int NextNumber()
{
    static QAtomicInt counter;
    return counter.fetchAndAddRelaxed(1) + 1;
}

QString Quoted(const QString& name) { return SqlIdentifier(name, skLocal); }

// What the file's catalogue holds, but the rows of a load under way.
QString SchemaText(TDatabase& db)
{
    QSqlQuery q(db.Handle());
    const QString sql = QLatin1String("SELECT type, name, sql FROM sqlite_master WHERE name <> '") + kPreRows +
                        QLatin1String("' ORDER BY type, name");
    if (!q.exec(sql)) db.RaiseError(q.lastError(), sql);
    QStringList rows;
    while (q.next()) rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
    return rows.join(QLatin1Char('\n'));
}

// Definitions alike in everything the statements making a table are written from.
bool SameDefinitions(const TFieldDefs& a, const TFieldDefs& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i) {
        const TFieldDef& x = a.Items(i);
        const TFieldDef& y = b.Items(i);
        if (x.Name != y.Name || x.DataType != y.DataType || x.Size != y.Size || x.Precision != y.Precision ||
            x.Required != y.Required)
            return false;
    }
    return true;
}

bool SameDefinitions(const TIndexDefs& a, const TIndexDefs& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i) {
        const TIndexDef& x = a.Items(i);
        const TIndexDef& y = b.Items(i);
        if (x.Name != y.Name || x.Fields != y.Fields || x.Options != y.Options) return false;
    }
    return true;
}

// The file and its WAL companions, deleted with the last holder.
struct TTempFile {
    QString path;
    ~TTempFile()
    {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
    }
};

QString TempFolder()
{
    const QString priv = Session().PrivateDir;
    if (!priv.isEmpty() && QFileInfo(priv).isDir()) return priv;
    return QDir::tempPath();
}

std::unique_ptr<TDatabase> Connect(const QString& path, const QString& name, bool create)
{
    auto db = std::make_unique<TDatabase>();
    db->DatabaseName = name;
    db->DriverName = kDriver;
    const QFileInfo info(path);
    db->Params = {QStringLiteral("PATH=") + info.absolutePath(), QStringLiteral("DATABASE NAME=") + info.fileName()};
    if (create) db->Params << QStringLiteral("CREATE=TRUE");
    // The copy goes with its holder: nothing in it need outlive a crash.
    db->Params << QStringLiteral("SYNCHRONOUS=OFF");
    db->Open();
    return db;
}

// Enough for the few windows and entries a user switches between; each holds an open
// connection and a small file.
constexpr size_t kMaxKept = 4;

struct TKeptCopies {
    std::mutex guard;
    std::deque<std::shared_ptr<TLocalTempCopy>> copies;  // the oldest first
};

TKeptCopies& Kept()
{
    // Never destroyed: the copies go before the application object does, with their
    // connections (see PutAside).
    static auto* kept = new TKeptCopies;
    return *kept;
}

bool OnApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

void WatchApplicationEnd()
{
    static const bool watching = [] {
        // Connections end with the application object: the kept copies go before the session
        // closes its databases (post routines run last added first).
        Session();
        qAddPostRoutine([] { TLocalTempCopy::DropKept(); });
        return true;
    }();
    Q_UNUSED(watching);
}

}  // namespace

TLocalTempCopy::TLocalTempCopy()
{
    const QDir folder(TempFolder());
    const int number = NextNumber();
    QString path;
    for (int attempt = 0;; ++attempt) {
        path = folder.filePath(QStringLiteral("tramin_copy_%1_%2_%3.db").arg(::getpid()).arg(number).arg(attempt));
        if (!QFileInfo::exists(path)) break;
    }
    auto file = std::make_shared<TTempFile>();
    file->path = path;
    file_ = file;
    db_ = Connect(path, QStringLiteral("TEMPCOPY_%1").arg(number), true);
}

TLocalTempCopy::~TLocalTempCopy()
{
    try {
        db_.reset();
    } catch (...) {
        // The connection goes all the same; the file with it.
    }
}

const QString& TLocalTempCopy::DatabaseName() const { return db_->DatabaseName; }

const QString& TLocalTempCopy::Location() const { return static_cast<TTempFile*>(file_.get())->path; }

void TLocalTempCopy::CreateTable(const QString& name, const TFieldDefs& fields, const TIndexDefs& indexes,
                                 const QStringList& copied)
{
    // A key field the server left NULL in a row stays NULL in the copy.
    const QStringList statements = CreateTableStatements(name, fields, indexes, skLocal, true);
    const QString table = SqlIdentifier(name, skLocal, true);
    QStringList columns{Quoted(kRowColumn) + QLatin1String(" INTEGER PRIMARY KEY")};
    QStringList same;
    for (const QString& c : copied) {
        columns << Quoted(c);
        same << QLatin1String("b.") + Quoted(c) + QLatin1String(" IS c.") + Quoted(c);
    }
    QString view = QLatin1String("CREATE VIEW ") + Quoted(kChangedRows) + QLatin1String(" AS SELECT c.* FROM ") + table +
                   QLatin1String(" c WHERE NOT EXISTS (SELECT 1 FROM ") + Quoted(kLoadedRows) +
                   QLatin1String(" b WHERE b.") + Quoted(kRowColumn) + QLatin1String(" = c.rowid");
    for (const QString& s : same) view += QLatin1String(" AND ") + s;
    view += QLatin1Char(')');
    db_->StartTransaction();
    try {
        for (const QString& sql : statements) db_->Execute(sql);
        db_->Execute(QLatin1String("CREATE TABLE ") + Quoted(kLoadedRows) + QLatin1String(" (") +
                     columns.join(QLatin1String(", ")) + QLatin1Char(')'));
        db_->Execute(view);
        schema_ = SchemaText(*db_);
        schemaVersion_ = SqliteSchemaVersion(db_->Handle());
        db_->Commit();
    } catch (...) {
        db_->Rollback();
        throw;
    }
    table_ = name;
    changedView_ = kChangedRows;
    copied_ = copied;
    created_ = statements;
    madeFields_ = std::make_unique<TFieldDefs>(fields);
    madeIndexes_ = std::make_unique<TIndexDefs>(indexes);
}

bool TLocalTempCopy::EmptyForSameTable(const QString& name, const TFieldDefs& fields, const TIndexDefs& indexes,
                                       const QStringList& copied)
{
    const bool emptied = emptied_;
    emptied_ = false;
    if (created_.isEmpty() || file_.use_count() != 1 || db_->InTransaction()) return false;
    if (name != table_ || copied != copied_) return false;
    if (!madeFields_ || !madeIndexes_ || !SameDefinitions(fields, *madeFields_) || !SameDefinitions(indexes, *madeIndexes_)) {
        if (CreateTableStatements(name, fields, indexes, skLocal, true) != created_) return false;
        madeFields_ = std::make_unique<TFieldDefs>(fields);
        madeIndexes_ = std::make_unique<TIndexDefs>(indexes);
    }
    try {
        // A second connection may have changed the file's structure while it was on it. Every
        // change of the structure moves the file's schema version; one that moved (a load's
        // table of the rows before it comes and goes too) has the catalogue compared.
        const long long version = SqliteSchemaVersion(db_->Handle());
        if (version < 0 || version != schemaVersion_) {
            if (SchemaText(*db_) != schema_) return false;
            schemaVersion_ = version;
        }
    } catch (const EDatabaseError&) {
        return false;
    }
    return emptied || Empty();
}

bool TLocalTempCopy::Empty()
{
    const QString table = SqlIdentifier(table_, skLocal, true);
    db_->StartTransaction();
    try {
        db_->Execute(QLatin1String("DELETE FROM ") + table);
        db_->Execute(QLatin1String("DELETE FROM ") + Quoted(kLoadedRows));
        // Only a load under way holds the rows before it; a DROP run without need would make
        // the connection forget every table's catalogue. Its table comes and goes with a move
        // of the schema version: under the version it was last found absent, it is.
        const long long version = SqliteSchemaVersion(db_->Handle());
        bool dropped = false;
        if (version < 0 || version != noPreRowsVersion_) {
            QSqlQuery pre(db_->Handle());
            if (!pre.exec(QLatin1String("SELECT 1 FROM sqlite_master WHERE name = '") + kPreRows + QLatin1Char('\'')))
                db_->RaiseError(pre.lastError(), pre.lastQuery());
            const bool loading = pre.next();
            pre.finish();
            if (loading) {
                db_->Execute(QLatin1String("DROP TABLE ") + Quoted(kPreRows));
                dropped = true;
            }
        }
        // A numbered column starts again from 1, as in a new file.
        if (created_.join(QLatin1Char(' ')).contains(QLatin1String("AUTOINCREMENT")))
            db_->Execute(QLatin1String("DELETE FROM sqlite_sequence"));
        // Deleting rows leaves the schema version as it was; only the DROP moves it.
        const long long emptied = dropped ? SqliteSchemaVersion(db_->Handle()) : version;
        db_->Commit();
        noPreRowsVersion_ = emptied;
    } catch (const EDatabaseError&) {
        db_->Rollback();
        return false;
    }
    return true;
}

void TLocalTempCopy::PutAside(std::shared_ptr<TLocalTempCopy> copy)
{
    // A copy a loader or a second connection still holds may still change: it is not kept.
    if (!copy || copy.use_count() != 1 || copy->file_.use_count() != 1 || copy->created_.isEmpty()) return;
    if (!OnApplicationThread() || copy->db_->InTransaction()) return;
    // Emptied now: the rows of a closed table do not stay behind in the file, and the next
    // opening finds the copy ready. No one reaches it till then.
    if (!copy->Empty()) return;
    copy->emptied_ = true;
    WatchApplicationEnd();
    std::shared_ptr<TLocalTempCopy> oldest;
    {
        TKeptCopies& kept = Kept();
        const std::lock_guard<std::mutex> lock(kept.guard);
        kept.copies.push_back(std::move(copy));
        if (kept.copies.size() > kMaxKept) {
            oldest = std::move(kept.copies.front());
            kept.copies.pop_front();
        }
    }
    // Deleted outside the guard: closing its connection takes a while.
}

std::shared_ptr<TLocalTempCopy> TLocalTempCopy::TakeSameTable(const QString& name, const TFieldDefs& fields,
                                                              const TIndexDefs& indexes, const QStringList& copied)
{
    std::vector<std::shared_ptr<TLocalTempCopy>> candidates;
    if (!OnApplicationThread()) return nullptr;
    {
        TKeptCopies& kept = Kept();
        const std::lock_guard<std::mutex> lock(kept.guard);
        for (auto it = kept.copies.begin(); it != kept.copies.end();) {
            if ((*it)->table_ == name) {
                candidates.push_back(std::move(*it));
                it = kept.copies.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The newest first; those that do not serve go (a changed description makes another table).
    std::shared_ptr<TLocalTempCopy> found;
    for (auto it = candidates.rbegin(); it != candidates.rend() && !found; ++it)
        if ((*it)->db_->Connected() && (*it)->EmptyForSameTable(name, fields, indexes, copied)) found = std::move(*it);
    return found;
}

void TLocalTempCopy::DropKept()
{
    std::deque<std::shared_ptr<TLocalTempCopy>> copies;
    {
        TKeptCopies& kept = Kept();
        const std::lock_guard<std::mutex> lock(kept.guard);
        copies.swap(kept.copies);
    }
}

int TLocalTempCopy::KeptCount()
{
    TKeptCopies& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.guard);
    return int(kept.copies.size());
}

void TLocalTempCopy::BeginLoad()
{
    const QString table = SqlIdentifier(table_, skLocal, true);
    db_->Execute(QLatin1String("DROP TABLE IF EXISTS ") + Quoted(kPreRows));
    db_->Execute(QLatin1String("CREATE TABLE ") + Quoted(kPreRows) + QLatin1String(" (R INTEGER PRIMARY KEY)"));
    db_->Execute(QLatin1String("INSERT INTO ") + Quoted(kPreRows) + QLatin1String(" SELECT rowid FROM ") + table);
}

void TLocalTempCopy::EndLoad()
{
    QStringList columns;
    for (const QString& c : copied_) columns << Quoted(c);
    const QString list = columns.join(QLatin1String(", "));
    db_->Execute(QLatin1String("INSERT OR REPLACE INTO ") + Quoted(kLoadedRows) + QLatin1String(" (") +
                 Quoted(kRowColumn) + QLatin1String(", ") + list + QLatin1String(") SELECT rowid, ") + list +
                 QLatin1String(" FROM ") + SqlIdentifier(table_, skLocal, true) +
                 QLatin1String(" WHERE rowid NOT IN (SELECT R FROM ") + Quoted(kPreRows) + QLatin1Char(')'));
    db_->Execute(QLatin1String("DROP TABLE ") + Quoted(kPreRows));
}

void TLocalTempCopy::RememberAllRows()
{
    QStringList columns;
    for (const QString& c : copied_) columns << Quoted(c);
    const QString list = columns.join(QLatin1String(", "));
    const bool own = !db_->InTransaction();
    if (own) db_->StartTransaction();
    try {
        db_->Execute(QLatin1String("DELETE FROM ") + Quoted(kLoadedRows));
        db_->Execute(QLatin1String("INSERT INTO ") + Quoted(kLoadedRows) + QLatin1String(" (") + Quoted(kRowColumn) +
                     QLatin1String(", ") + list + QLatin1String(") SELECT rowid, ") + list + QLatin1String(" FROM ") +
                     SqlIdentifier(table_, skLocal, true));
        if (own) db_->Commit();
    } catch (...) {
        if (own) db_->Rollback();
        throw;
    }
}

TLocalTempCopy::TConnection::~TConnection()
{
    try {
        db_.reset();
    } catch (...) {
        // Closing a reading connection has nothing to report.
    }
}

bool TLocalTempCopy::KeepToItself()
{
    if (toItself_) return true;
    if (file_.use_count() != 1 || !db_->Connected() || db_->InTransaction()) return false;
    if (!db_->SetReadsOnOwnConnection(true)) return false;
    bool held = false;
    try {
        QSqlQuery q(db_->Handle());
        held = q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) && q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY")) &&
               q.next() &&
               q.value(0).toString().compare(QLatin1String("memory"), Qt::CaseInsensitive) == 0;
    } catch (const EDatabaseError&) {
        held = false;
    }
    if (!held) {
        // Still in the shared log: the lock goes at the next transaction.
        QSqlQuery q(db_->Handle());
        q.exec(QStringLiteral("PRAGMA locking_mode=NORMAL"));
        db_->SetReadsOnOwnConnection(false);
        return false;
    }
    toItself_ = true;
    return true;
}

void TLocalTempCopy::Share()
{
    if (!toItself_) return;
    // Raises on another thread before anything changed.
    db_->SetReadsOnOwnConnection(false);
    toItself_ = false;
    QSqlQuery q(db_->Handle());
    q.exec(QStringLiteral("PRAGMA locking_mode=NORMAL"));
    // The switch reads the file, which lets the lock go; a statement still reading on the
    // connection keeps the journal as it is (readers and a second writer wait for each other
    // then, as with any rollback journal), and the lock goes when it ends.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) q.exec(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
    q.finish();
}

std::unique_ptr<TLocalTempCopy::TConnection> TLocalTempCopy::OpenConnection()
{
    if (toItself_) {
        try {
            Share();
        } catch (const EDatabaseError&) {
            // Another thread: the copy's own shares it.
        }
    }
    std::unique_ptr<TConnection> c(new TConnection);
    c->file_ = file_;
    c->db_ = Connect(Location(), QStringLiteral("TEMPCOPY_%1").arg(NextNumber()), false);
    return c;
}
