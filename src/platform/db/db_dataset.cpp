#include "platform/db/db_dataset.h"

#include "platform/base/sysutils.h"

#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/firebird_reads.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/statement_cache.h"
#include "platform/db/sqlite_setup.h"
#include "platform/db/update_sql.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <unordered_set>

namespace {

// Whether a value of a record and the record's old one are the same value of the same type:
// what comparing their types, their null-ness and QVariant's == gives. The usual kinds of a
// row (numbers and texts that are not null) are compared without the library's calls.
bool SameStoredValue(const QVariant& value, const QVariant& old, bool oldNull)
{
    const QVariant::Private& a = value.data_ptr();
    const QVariant::Private& b = old.data_ptr();
    const int type = a.typeId();
    if (type != b.typeId()) return false;
    if (!a.is_null && !b.is_null) {
        switch (type) {
        case QMetaType::Int: return a.get<int>() == b.get<int>();
        case QMetaType::LongLong: return a.get<qlonglong>() == b.get<qlonglong>();
        case QMetaType::Double: return a.get<double>() == b.get<double>();
        case QMetaType::QString: return a.get<QString>() == b.get<QString>();
        default: break;
        }
    }
    return value.isNull() == oldNull && value == old;
}

// QVariant::isNull without the library's call for the kinds a row holds: of a type that is no
// pointer, only a value never set is null.
inline bool NullValue(const QVariant& value)
{
    const QVariant::Private& d = value.data_ptr();
    switch (d.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
    case QMetaType::Bool: return d.is_null;
    default: return value.isNull();
    }
}

// A whole number or a text that holds a value is stored as it stands on either server (as
// ToStoredValue gives it), and two of one kind are equal only as SameStoredValue finds them.
inline bool StoredAsItStands(const QVariant& value)
{
    const QVariant::Private& d = value.data_ptr();
    if (d.is_null) return false;
    const int type = d.typeId();
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::QString;
}

// A cursor's statement kept prepared, with the connection it was prepared on, to be run again
// with other values: while no transaction started or ended since (which changes the
// connection a cursor reads on, and ends Firebird's statements) and the schema stayed as it
// was. On Firebird outside a transaction it is kept only on the shared read transaction
// (which reads committed rows; a statement of Qt's driver would read the snapshot of its
// first run). On SQLite a statement let go of goes to the statements the database keeps on
// its connection (TDatabase::KeepCursor), for the next cursor of the same text.
struct TKeptCursor {
    std::shared_ptr<QSqlDatabase> lease;
    // A default QSqlQuery looks up the default connection: "no query" is the shared one.
    QSqlQuery query = NoQuery();
    QString sql;
    quint64 serial = 0;
    quint64 schemaSerial = 0;
    long long schema = -1;
    bool shared = false;
    bool namedColumns = false;  // see TOrderedReads
    void Drop(TDatabase* db = nullptr)
    {
        if (db && lease && db->ServerKind() == skLocal) db->KeepCursor(*lease, sql, std::move(query), schema);
        query = NoQuery();
        lease.reset();
        sql.clear();
    }
};

// Whether a cursor's SELECT inside a transaction on Firebird runs on a statement of the write
// transaction, which the shared reads keep for the next cursor of its text once it is given
// back (GiveBackCursor). One whose columns follow its tables' structure is made anew each
// time: kept, it would keep the columns it was made with.
bool KeptInWrite(TDatabase& db, const QString& sql)
{
    const TFirebirdReads* reads = db.SharedReads();
    return reads && reads->HasWriteTransaction() && !TFirebirdReads::ColumnsFollowTables(sql);
}

// A forward-only SELECT run on the connection a cursor reads on at this moment; with `kept`,
// the statement kept there is run again where it still serves, else made anew and kept. On
// SQLite a statement the database keeps on that connection for this text is run again where
// it was made under the schema of now (or names its columns); `schemaOut` takes the version
// it stands for, for giving it back (GiveBackCursor). `described`: the caller reads the rows
// through a TSqliteRows and the columns from the record, so a statement kept on SQLite under the
// schema of now starts straight on the engine, without the driver describing its columns anew.
QSqlQuery ExecuteCursor(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                        std::shared_ptr<QSqlDatabase>& lease, TKeptCursor* kept = nullptr,
                        long long* schemaOut = nullptr, bool namedColumns = false, bool described = false)
{
    const bool local = db.ServerKind() == skLocal;
    const bool shared = !local && db.ReadsShared(sql);
    if (kept && !local && !db.InTransaction() && !shared) {
        kept->Drop();
        kept = nullptr;
    }
    if (kept) namedColumns = namedColumns || kept->namedColumns;
    auto run = [&](QSqlQuery& q) {
        BindPlaces(q, binds);
        if (!q.exec()) db.RaiseError(q.lastError(), sql);
    };
    if (kept && kept->lease && kept->sql == sql && kept->serial == db.TransactionSerial() &&
        kept->schemaSerial == db.SchemaSerial() && kept->shared == shared &&
        (!local || namedColumns || db.KeptSchemaVersion(*kept->lease) == kept->schema)) {
        // The statement goes to the cursor and comes back when it is done; what it was made
        // for stays noted, so that the next search runs it again too.
        QSqlQuery q = std::move(kept->query);
        kept->query = NoQuery();
        lease = std::move(kept->lease);
        if (schemaOut) *schemaOut = kept->schema;
        run(q);
        return q;
    }
    if (kept) kept->Drop(&db);
    long long schema = -1;
    QSqlQuery q = NoQuery();
    bool ran = false;
    if (local) {
        lease = db.CursorConnection(sql);
        long long made = -1;
        q = db.TakeKeptCursor(*lease, sql, made);
        const bool have = SqliteStatement(q) != nullptr;
        if (have && namedColumns) {
            schema = made;
            // Its columns are those it names whatever the version. Started straight, its
            // record still describes them where the schema is still the one it was kept for
            // (read on its own connection while it stands on its first row, so under the schema
            // it runs with); else it runs through the driver, which describes them under this one.
            std::optional<QSqlError> error;
            if (described && made >= 0 && StartDescribedRowsStraight(q, binds, error)) {
                if (error) db.RaiseError(*error, sql);
                const long long now = db.KeptSchemaVersion(*lease);
                if (now == made) {
                    if (schemaOut) *schemaOut = schema;
                    return q;
                }
                q.finish();
                if (now >= 0) schema = now;
            }
        } else {
            // A statement prepared for an older schema is made anew by SQLite inside its
            // first step, after the Qt driver has sized its row for the old columns: one that
            // does not name its columns runs again only under the version it was made for.
            schema = db.KeptSchemaVersion(*lease);
            if (!have || schema < 0 || made != schema) {
                q = NoQuery();
                // A reader of the pool may have read the tables before the program's own
                // connection (or another program) changed them; the program's own connection
                // made the changes itself.
                if (lease.get() != &db.Handle()) RefreshSqliteSchema(*lease, schema);
            } else if (described) {
                std::optional<QSqlError> error;
                if (StartDescribedRowsStraight(q, binds, error)) {
                    if (error) db.RaiseError(*error, sql);
                    if (schemaOut) *schemaOut = schema;
                    return q;
                }
            }
        }
        if (SqliteStatement(q)) {
            run(q);
            ran = true;
        } else {
            q = QSqlQuery(*lease);
        }
    } else {
        lease = db.CursorConnection();
        if (shared) {
            q = db.ReadQuery(sql);
        } else if (KeptInWrite(db, sql)) {
            // Inside a transaction a statement of the write transaction that a cursor of the
            // same text gave back runs again (a query made anew for every card of a run).
            ran = db.SharedReads()->TakeKept(sql, q);
            if (ran) run(q);
            else q = db.WriteQuery();
        } else if (db.InTransaction() && db.SharedReads() && db.SharedReads()->HasWriteTransaction()) {
            // One whose columns follow its tables is not kept, but made anew on a statement of
            // the write transaction all the same: it describes its columns from the server's
            // own answer, where Qt's driver asks the catalogue about each scaled number among
            // them at every opening (a statement made for every card of a run).
            q = db.WriteQuery();
        } else {
            q = QSqlQuery(*lease);
        }
    }
    if (!ran) {
        q.setForwardOnly(true);
        if (!q.prepare(sql)) db.RaiseError(q.lastError(), sql);
        run(q);
    }
    if (schemaOut) *schemaOut = schema;
    if (kept) {
        kept->sql = sql;
        kept->serial = db.TransactionSerial();
        kept->schemaSerial = db.SchemaSerial();
        kept->schema = schema;
        kept->shared = shared;
    }
    return q;
}

// A cursor is done with a statement ExecuteCursor made on SQLite: the database keeps it on its
// connection for the next cursor of that text; on Firebird one of the write transaction is
// kept by the shared reads while a transaction is open.
void GiveBackCursor(TDatabase& db, std::shared_ptr<QSqlDatabase>& lease, QSqlQuery& q, const QString& sql,
                    long long schema)
{
    if (lease && db.ServerKind() == skLocal && !sql.isEmpty()) db.KeepCursor(*lease, sql, std::move(q), schema);
    else if (lease && !sql.isEmpty() && KeptInWrite(db, sql)) db.SharedReads()->Keep(sql, std::move(q));
    q = NoQuery();
    lease.reset();
}

// The watch for pauses in reading of one thread's SQLite cursors (see TSqlRowStore::ArmIdle):
// one timer of the thread looks at each cursor watched every kIdleMs / 2 from when its watch
// started, a tick late at most, in place of a timer of each cursor's own (made, started and
// freed with every cursor, which cost more than reading a few rows).
class TIdleWatch {
public:
    class TWatched {
    public:
        virtual ~TWatched() = default;
        // A look at the cursor; it may stop its own watch.
        virtual void IdleLook() = 0;
        bool Watched() const { return watch_ != nullptr; }

    private:
        friend class TIdleWatch;
        TIdleWatch* watch_ = nullptr;
        qint64 nextLook_ = 0;
    };

    // The watch of the current thread; null where the thread runs no event loop.
    static TIdleWatch* OfThisThread()
    {
        if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance(QThread::currentThread())) return nullptr;
        static thread_local std::unique_ptr<TIdleWatch> watch;
        if (!watch) watch.reset(new TIdleWatch);
        return watch.get();
    }

    // The looks at `watched` start kIdleMs / 2 from now.
    void Start(TWatched& watched)
    {
        if (watched.watch_) return;
        watched.watch_ = this;
        watched.nextLook_ = clock_.elapsed() + TRowStore::kIdleMs / 2;
        watched_.push_back(&watched);
        if (!timer_.isActive()) timer_.start();
    }

    static void Stop(TWatched& watched)
    {
        TIdleWatch* watch = watched.watch_;
        if (!watch) return;
        watched.watch_ = nullptr;
        auto& list = watch->watched_;
        if (const auto it = std::find(list.begin(), list.end(), &watched); it != list.end()) list.erase(it);
        if (list.empty()) watch->timer_.stop();
    }

private:
    TIdleWatch()
    {
        clock_.start();
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }

    void Tick()
    {
        const qint64 now = clock_.elapsed();
        // A look may stop any watch (its cursor's, or another's it frees): each cursor is looked
        // at only while it is still watched.
        const std::vector<TWatched*> due = watched_;
        for (TWatched* w : due) {
            if (std::find(watched_.begin(), watched_.end(), w) == watched_.end() || now < w->nextLook_) continue;
            w->nextLook_ = now + TRowStore::kIdleMs / 2;
            w->IdleLook();
        }
    }

    static constexpr int kTickMs = TRowStore::kIdleMs / 8;
    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<TWatched*> watched_;
};

// Rows of an executed forward-only SELECT, read one by one as the cursor moves on.
class TSqlRowStore final : public TRowStore, private TIdleWatch::TWatched {
public:
    TSqlRowStore(std::shared_ptr<QSqlDatabase> lease, QSqlQuery query, int columns, std::vector<int> keys,
                 TDatabase* db, QString sql, std::vector<QVariant> binds,
                 std::shared_ptr<const TOrderedReads> ordered, bool pooled, long long schema, bool firstAlone)
        : lease_(std::move(lease)), query_(std::move(query)), keys_(std::move(keys)), db_(db), sql_(std::move(sql)),
          binds_(std::move(binds)), ordered_(std::move(ordered)), curSql_(sql_), curBinds_(binds_),
          inTransaction_(db->InTransaction()), firstAlone_(firstAlone), queryPooled_(pooled), querySchema_(schema)
    {
        SetColumns(columns);
        // What the last row read must tell to go on after it: its key, and its place in the order.
        std::vector<int> tracked = keys_;
        if (ordered_) tracked.insert(tracked.end(), ordered_->columns.begin(), ordered_->columns.end());
        std::sort(tracked.begin(), tracked.end());
        tracked.erase(std::unique(tracked.begin(), tracked.end()), tracked.end());
        tracked_ = std::move(tracked);
        last_.resize(size_t(std::max(columns, 1)));
        // The table's own statement reads its rows in its order, its condition on the order's
        // columns alone: a row written keeps its place there while those and its key stay.
        if (ordered_ && !keys_.empty()) SetRowIdentity(keys_, tracked_);
    }

    ~TSqlRowStore() override
    {
        TIdleWatch::Stop(*this);
        try {
            DropQuery();
            DropReader();
            for (TKeptCursor& kept : seekKept_) kept.Drop(db_);
            rowKept_.Drop(db_);
        } catch (...) {
            // Giving statements back raises nothing worth reporting from a destructor.
        }
    }

    // The cursor closes with the transaction; the next fetch runs the statement again on the
    // connection of that moment and goes on after the last row read. The rows read stay as
    // they are, so nothing of the rest is held in memory meanwhile. On SQLite a cursor outside
    // the transaction lets go of its statement too: left unfinished on its reader it would keep
    // that reader's snapshot, and with it every page written since in the WAL file, which the
    // commit's checkpoint could then not copy back (the file would grow and each commit scan
    // it in vain while the cursor stays open). It goes on after its last row the same way,
    // and so sees what was committed meanwhile.
    void TransactionEnds(bool pending) override
    {
        if (firstAlone_) TakeFirstAlone();
        DropReader();
        // A cursor on the kept statement goes on as a cursor of its own.
        if (seeking_) {
            seeking_ = false;
            queryPooled_ = true;
            querySchema_ = seekKept_[seekTurn_].schema;
        }
        for (TKeptCursor& kept : seekKept_) kept.Drop(db_);
        rowKept_.Drop(db_);
        // Nothing is open after a row read alone: the rows after it are read from its key, on
        // the connection of that moment, when they are asked for.
        if (deferred_) return;
        if (!pending && !(db_->ServerKind() == skLocal && query_.isActive() && ResumesAtItsPlace())) return;
        DropQuery();
        suspended_ = true;
    }

    // Whether the statement, once let go of, can start again at the last row read. A cursor
    // that could only read its rows again from the first one keeps its statement (and on
    // SQLite its reader's snapshot): a walk committing a transaction at each row, as the
    // amortisation run does card by card, would otherwise read the table again at each one.
    bool ResumesAtItsPlace() const { return ordered_ && !keys_.empty(); }

    void NoteInserted(const std::vector<QVariant>& values) override
    {
        if (Complete() || keys_.empty()) return;
        inserted_.insert(KeyText(values.data()));
    }

    bool InTransaction() const override { return inTransaction_ && !Complete(); }

protected:
    bool FetchOne() override
    {
        if (firstAlone_) TakeFirstAlone();
        if (!found_.empty()) {
            QVariant* row = NewRow();
            std::move(found_.begin(), found_.begin() + Columns(), row);
            found_.clear();
            for (int c : tracked_) last_[size_t(c)] = row[c];
            AddRow(row, sourceRows_++);
            ++fetches_;
            return true;
        }
        if (suspended_) Resume();
        if (deferred_) StartAfterRowAlone();
        if (!query_.isActive()) return false;
        for (;;) {
            if (!rows_.Next(query_)) {
                if (const QSqlError error = rows_.LastError(query_); error.isValid()) db_->RaiseError(error, curSql_);
                DropQuery();
                skipFound_ = false;
                return false;
            }
            const int n = Columns();
            QVariant* row = NewRow();
            rows_.ReadInto(query_, n, row);
            // The row read alone before, where it still comes first: the order tells rows apart.
            if (skipFound_) {
                skipFound_ = false;
                bool same = true;
                for (int c : ordered_->columns) same = same && row[c] == last_[size_t(c)];
                if (same) {
                    DropNewRow();
                    --curStart_;
                    continue;
                }
            }
            const qint64 position = sourceRows_++;
            for (int c : tracked_) last_[size_t(c)] = row[c];
            // A row this cursor wrote itself is already held where it was posted.
            if (!inserted_.empty() && inserted_.erase(KeyText(row))) {
                DropNewRow();
                continue;
            }
            AddRow(row, position);
            ++fetches_;
            if (!idleArmed_) ArmIdle();
            return true;
        }
    }

    bool CanReadAgain() const override { return true; }
    QString RowCheck(const QVariant* row) const override { return keys_.empty() ? QString() : KeyText(row); }

    // A second run of the statement walks on to the rows asked for; it starts again only for
    // rows before its place. Where the order is unique, rows far from that place are read
    // from the first one's key instead. Rows whose keys are no longer where they were have
    // been changed by another user.
    bool ReadSource(qint64 first, int count, QVariant* into, const QVariant* firstRow, const QString& firstCheck,
                    const QString& lastCheck) override
    {
        const int n = Columns();
        const size_t width = size_t(std::max(n, 1));
        const bool walkable = reader_.isActive() && readerPos_ <= first && first - readerPos_ <= kChunkRows;
        if (ordered_ && firstRow && !walkable) {
            std::vector<QVariant> binds;
            const QString sql = ordered_->statement(TOrderedReads::kFrom, OrderKey(firstRow), count, binds);
            std::shared_ptr<QSqlDatabase> lease;
            long long schema = -1;
            QSqlQuery q = ExecuteCursor(*db_, sql, binds, lease, nullptr, &schema, ordered_->namedColumns);
            TSqliteRows rows;
            int r = 0;
            for (; r < count && rows.Next(q); ++r) {
                QVariant* row = into + size_t(r) * width;
                for (int i = 0; i < n; ++i) row[i] = rows.Value(q, i);
            }
            if (const QSqlError error = rows.LastError(q); error.isValid()) db_->RaiseError(error, sql);
            GiveBackCursor(*db_, lease, q, sql, schema);
            if (r < count) return false;
        } else {
            if (!reader_.isActive() || readerPos_ > first) {
                DropReader();
                reader_ = ExecuteCursor(*db_, sql_, binds_, readerLease_, nullptr, &readerSchema_);
                readerPos_ = 0;
            }
            auto next = [&] {
                if (readerRows_.Next(reader_)) {
                    ++readerPos_;
                    return true;
                }
                if (const QSqlError error = readerRows_.LastError(reader_); error.isValid()) db_->RaiseError(error, sql_);
                DropReader();
                return false;
            };
            while (readerPos_ < first)
                if (!next()) return false;
            for (int r = 0; r < count; ++r) {
                if (!next()) return false;
                QVariant* row = into + size_t(r) * width;
                for (int i = 0; i < n; ++i) row[i] = readerRows_.Value(reader_, i);
            }
        }
        if (keys_.empty() || count == 0) return true;
        return KeyText(into) == firstCheck && KeyText(into + size_t(count - 1) * width) == lastCheck;
    }

    bool CanSeek() const override { return ordered_ != nullptr; }

    bool SeekSource(qint64 position, const QVariantList& key) override { return Seek(position, key, nullptr); }

    // On a server the row of a whole key is read alone by an equality: the server finds it with
    // less work than it takes to start the ordered statement from the key, which a search that
    // stays on its row never needs. That one starts when the cursor moves on (FetchOne). A tie
    // found through the row's own key has no place once another user deleted the row, so
    // there the ordered statement starts at once.
    bool SeekRow(qint64 position, const QVariantList& key, bool& absent) override
    {
        absent = false;
        const bool alone = ordered_ && !ordered_->tieByPlaceOfKey && db_->ServerKind() != skLocal &&
                           key.size() == qsizetype(ordered_->columns.size());
        return Seek(position, key, alone ? &absent : nullptr);
    }

    // A row the caller read by the cursor's columns is held as a row read alone is. A tie
    // found through the row's own key is not: its place is asked of the server.
    bool SeekReadRow(qint64 position, const QVariantList& key, std::vector<QVariant>& row) override
    {
        if (!ordered_ || ordered_->tieByPlaceOfKey || key.isEmpty() || qsizetype(row.size()) != Columns()) return false;
        return Seek(position, key, nullptr, &row);
    }

    // SeekSource; with `absent`, the row of the whole key is read first, alone where the
    // source has a statement for it; with `known`, that row is the one given.
    bool Seek(qint64 position, const QVariantList& key, bool* absent, std::vector<QVariant>* known = nullptr)
    {
        if (!ordered_) return false;
        // The statement the rows came from is let go of once the next one has run: while a
        // connection of the program keeps its read going, SQLite takes no lock of the file
        // anew for the next read (a search on an open table makes no system call for it). So
        // the cursor keeps two statements from a key and runs them in turn. A server's is let
        // go of first, and the one kept is run again.
        if (db_->ServerKind() != skLocal) DropQuery();
        struct TPrevious {
            TDatabase& db;
            std::shared_ptr<QSqlDatabase> lease;
            QSqlQuery query;
            QString sql;
            long long schema;
            bool keep;
            TKeptCursor* home;  // the cursor's own keeping it came from, if any
            ~TPrevious()
            {
                try {
                    if (home) {
                        query.finish();
                        home->query = std::move(query);
                        home->lease = std::move(lease);
                    } else if (keep) {
                        GiveBackCursor(db, lease, query, sql, schema);
                    }
                } catch (...) {
                    // A statement not kept is made again when next needed.
                }
                query = NoQuery();
                lease.reset();
            }
        } previous{*db_, std::move(lease_), std::move(query_), curSql_, seeking_ ? seekKept_[seekTurn_].schema : querySchema_,
                   seeking_ || queryPooled_, seeking_ ? &seekKept_[seekTurn_] : nullptr};
        const int turn = seeking_ ? 1 - seekTurn_ : seekTurn_;
        query_ = NoQuery();
        lease_.reset();
        seeking_ = false;
        queryPooled_ = false;
        suspended_ = false;
        deferred_ = false;
        firstAlone_ = false;
        skipFound_ = false;
        found_.clear();
        inserted_.clear();
        seekKey_ = key;
        sourceRows_ = position;
        curStart_ = position;
        if (key.isEmpty() && position > 0) return true;  // the end: nothing more to fetch
        curBinds_.clear();
        if (key.isEmpty()) {
            curSql_ = sql_;
            curBinds_ = binds_;
        } else {
            curSql_ = FromStatement(key, curBinds_);
        }
        inTransaction_ = db_->InTransaction();
        idleArmed_ = false;
        for (TKeptCursor& kept : seekKept_) kept.namedColumns = ordered_->namedColumns;
        if (known && !key.isEmpty()) {
            found_ = std::move(*known);
            seekTurn_ = turn;
            deferred_ = true;
            return true;
        }
        if (absent && !key.isEmpty() && ReadRowAlone(key, *absent)) {
            seekTurn_ = turn;
            deferred_ = true;
            return true;
        }
        StartFromKey(key.isEmpty() ? -1 : turn);
        return true;
    }

    // Runs the statement of the rows now (curSql_), on the kept statement `turn` where it reads
    // from a key (the same text for every key: kept for the next search).
    void StartFromKey(int turn)
    {
        TKeptCursor* kept = turn < 0 ? nullptr : &seekKept_[turn];
        query_ = ExecuteCursor(*db_, curSql_, curBinds_, lease_, kept, &querySchema_);
        seeking_ = kept && !kept->sql.isEmpty();
        if (seeking_) seekTurn_ = turn;
        queryPooled_ = !seeking_;
    }

    // Reads the row of a whole key into found_ by its kept equality; false (nothing read) where
    // the order has none for this key. `absent` when no row has the key.
    bool ReadRowAlone(const QVariantList& key, bool& absent)
    {
        std::vector<QVariant> binds;
        const QString sql = KeyedStatement(TOrderedReads::kRow, ordered_->rowText, key, binds);
        if (sql.isEmpty()) return false;
        rowKept_.namedColumns = ordered_->namedColumns;
        std::shared_ptr<QSqlDatabase> lease;
        long long schema = -1;
        QSqlQuery q = ExecuteCursor(*db_, sql, binds, lease, &rowKept_, &schema);
        const bool found = q.next();
        if (found) {
            const int n = Columns();
            found_.resize(size_t(std::max(n, 1)));
            for (int i = 0; i < n; ++i) found_[size_t(i)] = q.value(i);
        }
        const QSqlError error = q.lastError();
        q.finish();
        if (!rowKept_.sql.isEmpty()) {
            rowKept_.query = std::move(q);
            rowKept_.lease = std::move(lease);
        }
        if (error.isValid()) {
            found_.clear();
            db_->RaiseError(error, sql);
        }
        absent = !found;
        return true;
    }

    // The opening ran the statement of its first row alone (FirstRowSql): that row is held as a
    // search's row read alone is, and the rest is read from its key on when the cursor moves on.
    // Without a row the table had none at the opening, as the whole statement would have said.
    void TakeFirstAlone()
    {
        firstAlone_ = false;
        const bool found = rows_.Next(query_);
        if (found) {
            const int n = Columns();
            found_.resize(size_t(std::max(n, 1)));
            for (int i = 0; i < n; ++i) found_[size_t(i)] = rows_.Value(query_, i);
        }
        const QSqlError error = rows_.LastError(query_);
        DropQuery();
        if (error.isValid()) {
            found_.clear();
            db_->RaiseError(error, curSql_);
        }
        if (!found) return;
        seekKey_ = OrderKey(found_.data());
        curSql_ = FromStatement(seekKey_, curBinds_);
        seekTurn_ = 0;
        deferred_ = true;
    }

    // The window was seated by ReadRowAlone: its row is given first, then the statement from
    // the key starts, the row found skipped where it still comes first (another user may have
    // removed it, or written rows after it, meanwhile).
    void StartAfterRowAlone()
    {
        deferred_ = false;
        inTransaction_ = db_->InTransaction();
        const bool held = sourceRows_ > curStart_;
        curStart_ = sourceRows_;
        skipFound_ = held;
        StartFromKey(seekTurn_);
    }

    qint64 CountSource() override
    {
        if (!ordered_) return -1;
        std::vector<QVariant> binds;
        const QString sql = ordered_->statement(TOrderedReads::kCount, {}, 0, binds);
        return CountOf(sql, binds);
    }

    qint64 CountBefore(const QVariantList& key) override
    {
        if (!ordered_) return -1;
        if (key.isEmpty()) return 0;
        auto count = [&](TOrderedReads::TKind kind, int limit) -> qint64 {
            std::vector<QVariant> binds;
            return CountOf(ordered_->statement(kind, key, limit, binds), binds);
        };
        // Near the end the rows from the key on are fewer to count (the count stops early
        // further up) and are taken from all of them.
        constexpr int kNear = 16384;
        const qint64 after = count(TOrderedReads::kCountFrom, kNear);
        if (after >= 0 && after < kNear) {
            const qint64 all = CountSource();
            return all < 0 ? -1 : std::max<qint64>(0, all - after);
        }
        return count(TOrderedReads::kCountBefore, 0);
    }

    qint64 CountFrom(const QVariantList& key, int limit) override
    {
        if (!ordered_) return -1;
        std::vector<QVariant> binds;
        return CountOf(ordered_->statement(TOrderedReads::kCountFrom, key, limit, binds), binds);
    }

    QVariantList SeekKeyOf(const QVariant* row) const override { return ordered_ ? OrderKey(row) : QVariantList(); }

    int ReadBefore(const QVariant* firstRow, int count, std::vector<QVariant>& into) override
    {
        if (!ordered_ || count <= 0) return 0;
        QVariantList key = firstRow ? OrderKey(firstRow) : seekKey_;
        if (firstRow && ordered_->tieByPlaceOfKey && Held() > 0 && firstRow == Row(WindowStart())) key = TieAnchors(key);
        const int n = Columns();
        const size_t width = size_t(std::max(n, 1));
        // The statements give them last first: the rows just before the key, then (where the
        // first leaves them out) the rest before those.
        std::vector<QVariant> back;
        int got = 0;
        for (const TOrderedReads::TKind kind : {TOrderedReads::kBefore, TOrderedReads::kBeforeRest}) {
            if (got >= count) break;
            std::vector<QVariant> binds;
            const QString sql = ordered_->statement(kind, key, count - got, binds);
            if (sql.isEmpty()) continue;
            std::shared_ptr<QSqlDatabase> lease;
            long long schema = -1;
            QSqlQuery q = ExecuteCursor(*db_, sql, binds, lease, nullptr, &schema, ordered_->namedColumns);
            TSqliteRows rows;
            for (; got < count && rows.Next(q); ++got)
                for (int i = 0; i < n; ++i) back.push_back(rows.Value(q, i));
            if (const QSqlError error = rows.LastError(q); error.isValid()) db_->RaiseError(error, sql);
            GiveBackCursor(*db_, lease, q, sql, schema);
        }
        into.clear();
        into.resize(size_t(got) * width);
        for (int r = 0; r < got; ++r)
            std::move(back.begin() + qsizetype(size_t(got - 1 - r) * size_t(n)),
                      back.begin() + qsizetype(size_t(got - r) * size_t(n)), into.begin() + qsizetype(size_t(r) * width));
        return got;
    }

private:
    // A count the server gives (one row, one column); -1 when it gives none.
    qint64 CountOf(const QString& sql, const std::vector<QVariant>& binds)
    {
        std::shared_ptr<QSqlDatabase> lease;
        long long schema = -1;
        QSqlQuery q = ExecuteCursor(*db_, sql, binds, lease, nullptr, &schema, true);
        const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
        GiveBackCursor(*db_, lease, q, sql, schema);
        return n;
    }

    // The cursor is done with the statement its rows come from now: a kept one from a key goes
    // back to the cursor's own keeping, another to the database's.
    void DropQuery()
    {
        if (seeking_) {
            ReturnSeek();
        } else if (queryPooled_) {
            GiveBackCursor(*db_, lease_, query_, curSql_, querySchema_);
        } else {
            // A statement the data set keeps (a query's) would keep the reader on its snapshot
            // once the reader goes back to the pool.
            if (query_.isActive()) query_.finish();
            query_ = NoQuery();
            lease_.reset();
        }
        queryPooled_ = false;
    }

    void DropReader()
    {
        GiveBackCursor(*db_, readerLease_, reader_, sql_, readerSchema_);
    }

    // The first row's key with the keys of the rows after it that share its leading values
    // in place of its own tie value.
    QVariantList TieAnchors(QVariantList key)
    {
        constexpr qsizetype kMaxAnchors = 256;
        const std::vector<int>& columns = ordered_->columns;
        if (columns.empty() || key.size() != qsizetype(columns.size())) return key;
        QVariantList anchors{key.back()};
        // Rows of the window not fetched yet are fetched: a row of equal leading values after
        // the last one fetched would otherwise be read back as well.
        for (qsizetype r = WindowStart() + 1; r < WindowStart() + kMaxAnchors && FetchTo(r + 1); ++r) {
            const QVariant* row = Row(r);
            bool same = true;
            for (size_t i = 0; same && i + 1 < columns.size(); ++i) {
                const QVariant& v = row[columns[i]];
                same = v.isNull() == key[qsizetype(i)].isNull() && (v.isNull() || v == key[qsizetype(i)]);
            }
            if (!same) break;
            anchors.append(row[columns.back()]);
        }
        key.back() = QVariant(anchors);
        return key;
    }

    // The statement of a kind for a key (from the key on, or the key's row): its text depends
    // only on which parts of the key are NULL, so a search of the same shape takes the text made
    // for the last one and puts the key's values where that one's went (made once with marks
    // in place of the values). The texts are kept with the reads, for every cursor of them.
    using TKeyedText = TOrderedReads::TKeyedText;
    QString KeyedStatement(TOrderedReads::TKind kind, TKeyedText& made, const QVariantList& key,
                           std::vector<QVariant>& binds)
    {
        // The shape of this key is compared with the last one's where it stands.
        bool same = made.shape.size() == key.size();
        for (qsizetype i = 0; i < key.size(); ++i) {
            const QVariant& v = key[i];
            if (v.typeId() == QMetaType::QVariantList) return ordered_->statement(kind, key, 0, binds);
            same = same && made.shape[i] == (v.isNull() || !v.isValid() ? QLatin1Char('0') : QLatin1Char('1'));
        }
        if (!same) {
            QString shape;
            for (const QVariant& v : key) shape += v.isNull() || !v.isValid() ? QLatin1Char('0') : QLatin1Char('1');
            QVariantList marks;
            for (qsizetype i = 0; i < key.size(); ++i)
                marks.append(key[i].isNull() || !key[i].isValid() ? QVariant() : QVariant(kMark + QString::number(i)));
            std::vector<QVariant> marked;
            made.sql = ordered_->statement(kind, marks, 0, marked);
            made.recipe.clear();
            made.constants.clear();
            for (const QVariant& v : marked) {
                const QString text = v.typeId() == QMetaType::QString ? v.toString() : QString();
                if (text.startsWith(kMark)) {
                    made.recipe.push_back(text.mid(kMark.size()).toInt());
                } else {
                    made.recipe.push_back(-1 - int(made.constants.size()));
                    made.constants.push_back(v);
                }
            }
            made.shape = shape;
        }
        binds.clear();
        binds.reserve(made.recipe.size());
        for (int r : made.recipe) binds.push_back(r >= 0 ? key[r] : made.constants[size_t(-1 - r)]);
        return made.sql;
    }
    QString FromStatement(const QVariantList& key, std::vector<QVariant>& binds)
    {
        return KeyedStatement(TOrderedReads::kFrom, ordered_->fromText, key, binds);
    }
    static inline const QString kMark = QStringLiteral("\uFFFFkey");

    // The cursor leaves the kept statement from a key: it is kept again, its rows let go.
    void ReturnSeek()
    {
        if (!seeking_) return;
        seeking_ = false;
        query_.finish();
        seekKept_[seekTurn_].query = std::move(query_);
        seekKept_[seekTurn_].lease = std::move(lease_);
        query_ = NoQuery();
    }

    QVariantList OrderKey(const QVariant* row) const
    {
        QVariantList key;
        for (int c : ordered_->columns) key.append(row[c]);
        return key;
    }

    // Reads the statement again up to the last row read before: from that row's place in the
    // order where the source can start there and the row is still there, else by its key
    // where there is one (rows written or removed meanwhile do not shift the place), else, or
    // when that row is gone, by the number of rows read.
    void Resume()
    {
        suspended_ = false;
        inTransaction_ = db_->InTransaction();
        idleArmed_ = false;
        const qint64 read = sourceRows_ - curStart_;
        if (read > 0 && ResumeAtLastRow()) return;
        query_ = ExecuteCursor(*db_, curSql_, curBinds_, lease_, nullptr, &querySchema_);
        queryPooled_ = true;
        if (read == 0) return;
        const int n = Columns();
        std::vector<QVariant> row(size_t(std::max(n, 1)));
        if (!keys_.empty()) {
            const QString lastKey = KeyText(last_.data());
            while (rows_.Next(query_)) {
                for (int i = 0; i < n; ++i) row[size_t(i)] = rows_.Value(query_, i);
                if (KeyText(row.data()) == lastKey) return;
            }
            if (const QSqlError error = rows_.LastError(query_); error.isValid()) db_->RaiseError(error, curSql_);
            DropQuery();
            query_ = ExecuteCursor(*db_, curSql_, curBinds_, lease_, nullptr, &querySchema_);
            queryPooled_ = true;
        }
        for (qint64 skipped = 0; skipped < read && rows_.Next(query_); ++skipped) {
        }
        if (const QSqlError error = rows_.LastError(query_); error.isValid()) db_->RaiseError(error, curSql_);
    }

    // Starts the statement from a key at the last row read, so that it goes on just after it
    // without reading the rows before again; false (nothing started) where the source cannot
    // start there. Where that row is no longer the first there (another user removed it or
    // moved it in the order), the rows from its place on are those still to come; but a tie
    // found through the row's own key has no place without the row, and is read on as before.
    bool ResumeAtLastRow()
    {
        if (!ordered_ || keys_.empty()) return false;
        std::vector<QVariant> binds;
        const QString sql = FromStatement(OrderKey(last_.data()), binds);
        const QString lastKey = KeyText(last_.data());
        QString oldSql = std::exchange(curSql_, sql);
        std::vector<QVariant> oldBinds = std::exchange(curBinds_, binds);
        for (int run = 0; run < 2; ++run) {
            query_ = ExecuteCursor(*db_, sql, binds, lease_, nullptr, &querySchema_, ordered_->namedColumns);
            queryPooled_ = true;
            if (run == 1) {
                curStart_ = sourceRows_;
                return true;
            }
            std::vector<QVariant> row(last_.size());
            if (rows_.Next(query_)) {
                for (int c : keys_) row[size_t(c)] = rows_.Value(query_, c);
                if (KeyText(row.data()) == lastKey) {
                    curStart_ = sourceRows_ - 1;
                    return true;
                }
            }
            const QSqlError error = rows_.LastError(query_);
            DropQuery();
            if (error.isValid() || ordered_->tieByPlaceOfKey) {
                curSql_ = std::move(oldSql);
                curBinds_ = std::move(oldBinds);
                if (error.isValid()) db_->RaiseError(error, sql);
                return false;
            }
        }
        return true;
    }

    // Starts the watch for a pause in reading, on SQLite outside a transaction only (a cursor
    // of a transaction reads on the program's own connection): a form left open in the middle
    // of a table lets go of its reader's snapshot after kIdleMs (see TransactionEnds), so that
    // no program is kept from copying the WAL file back.
    void ArmIdle()
    {
        idleArmed_ = true;
        if (db_->ServerKind() != skLocal || inTransaction_) return;
        // A watch still running goes on: the fetch just made is newer than what it saw last, so
        // its next look lets the statement go only after a whole pause, as a watch started anew
        // would (a search on an open table arms it at every search).
        if (Watched()) return;
        TIdleWatch* watch = TIdleWatch::OfThisThread();
        if (!watch) return;
        fetchesSeen_ = fetches_;
        watch->Start(*this);
    }

    void IdleLook() override
    {
        if (fetches_ != fetchesSeen_ && query_.isActive() && !suspended_) {
            fetchesSeen_ = fetches_;
            return;
        }
        TIdleWatch::Stop(*this);
        idleArmed_ = false;
        if (!query_.isActive() || suspended_ || inTransaction_ || !ResumesAtItsPlace()) return;
        try {
            DropQuery();
            suspended_ = true;
        } catch (...) {
            // A statement not given back is made again at the next fetch.
        }
    }

    QString KeyText(const QVariant* row) const
    {
        QString key;
        key.reserve(qsizetype(keys_.size()) * 12);
        for (int c : keys_) {
            const QVariant& v = row[c];
            // Whole numbers as toString gives them, without the conversion machinery.
            const int type = v.typeId();
            if (type == QMetaType::LongLong || type == QMetaType::Int) {
                char digits[24];
                const qlonglong n = type == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                                           : *static_cast<const qlonglong*>(v.constData());
                const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
                key += QLatin1StringView(digits, end - digits);
            } else {
                key += v.toString();
            }
            key += QChar(0x1f);
        }
        return key;
    }

    std::shared_ptr<QSqlDatabase> lease_;  // outlives the query that runs on it
    QSqlQuery query_;
    TSqliteRows rows_;  // how query_ is read
    std::vector<int> keys_;
    TDatabase* db_;
    QString sql_;
    std::vector<QVariant> binds_;
    std::shared_ptr<const TOrderedReads> ordered_;
    // The statement the rows come from now: the cursor's own, or the one from a key on.
    QString curSql_;
    std::vector<QVariant> curBinds_;
    qint64 curStart_ = 0;  // where its first row sits
    QVariantList seekKey_;
    std::shared_ptr<QSqlDatabase> readerLease_;
    QSqlQuery reader_ = NoQuery();
    TSqliteRows readerRows_;
    long long readerSchema_ = -1;
    qint64 readerPos_ = 0;
    std::unordered_set<QString> inserted_;
    bool inTransaction_;
    bool firstAlone_;  // query_ gives the first row alone (see TakeFirstAlone)
    bool suspended_ = false;
    qint64 sourceRows_ = 0;  // where the next row the statement gives sits
    // The cells of the last row the statement gave that tell where it was (tracked_: its key
    // and order columns), for going on after it.
    std::vector<int> tracked_;
    std::vector<QVariant> last_;
    TKeptCursor seekKept_[2];
    int seekTurn_ = 0;      // the one query_ is while seeking_
    bool seeking_ = false;  // query_ is a kept statement from a key
    // A search's row read alone (ReadRowAlone): given by the next fetch (found_), the statement
    // from its key not started yet (deferred_); skipFound_ while that statement's first row may
    // be the row held (last_), which it gives first where it is still there.
    TKeptCursor rowKept_;
    std::vector<QVariant> found_;
    bool deferred_ = false;
    bool skipFound_ = false;
    // query_ was made by ExecuteCursor (not kept by the data set) and under which schema.
    bool queryPooled_;
    long long querySchema_;
    // Rows fetched, and as many when the watch for a pause last looked (see ArmIdle); the
    // watch goes first when the store does.
    quint64 fetches_ = 0, fetchesSeen_ = 0;
    bool idleArmed_ = false;
};

}  // namespace

TDBDataSet::TDBDataSet() = default;

TDBDataSet::~TDBDataSet()
{
    try {
        Close();
    } catch (...) {
        // Nothing is written on closing; a failure here has nothing left to report to.
    }
    if (database_) database_->UnregisterDataSet(this);
}

TDatabase& TDBDataSet::Database()
{
    // A data set pointed at another database name finds that one (while it is closed).
    if (database_ && !Active() && !SameNameNoCase(database_->DatabaseName, DatabaseName)) {
        database_->UnregisterDataSet(this);
        database_ = nullptr;
    }
    if (!database_) {
        if (DatabaseName.isEmpty()) DatabaseError(DbText::DatabaseNameMissing);
        database_ = Session().OpenDatabase(DatabaseName);
        database_->RegisterDataSet(this);
    } else if (!database_->Connected()) {
        database_->Open();
    }
    return *database_;
}

void TDBDataSet::DatabaseGone(TDatabase* db)
{
    TDataSet::DatabaseGone(db);
    if (database_ == db) {
        ForgetMarkedData();
        insertCache_.clear();
        updateCache_.clear();
        statementCache_.Clear();
        parkedStatements_.Clear();
        oneOff_ = NoQuery();
        database_ = nullptr;
    }
}

int TDBDataSet::ServerKind() { return Database().ServerKind(); }

bool TDBDataSet::CanModify() const
{
    // A cached result is editable: OnUpdateRecord says how it is written.
    return !ReadOnlyFlag() && (UpdateObject != nullptr || !writeTable_.isEmpty() || cachedUpdates_);
}

QVariant TDBDataSet::Stored(const QVariant& value, int column)
{
    return ToStoredValue(value, FieldDefs().Items(column).DataType, ServerKind());
}

QString TDBDataSet::Quoted(const QString& fieldName) { return SqlIdentifier(fieldName, ServerKind()); }

QString TDBDataSet::QuotedWriteTable()
{
    if (quotedWriteTable_.isEmpty()) quotedWriteTable_ = SqlIdentifier(writeTable_, ServerKind(), true);
    return quotedWriteTable_;
}

const QString& TDBDataSet::QuotedColumn(int column)
{
    // Checked and quoted once per opening: every post writes the same names.
    const TFieldDefs& defs = FieldDefs();
    if (quotedColumns_.size() != size_t(defs.Count())) {
        quotedColumns_.clear();
        for (int c = 0; c < defs.Count(); ++c) quotedColumns_.push_back(Quoted(defs.Items(c).Name));
    }
    return quotedColumns_[size_t(column)];
}

QString TDBDataSet::SelectedColumn(int column)
{
    return IsMarkedColumn(column) ? SqlNullMark(QuotedColumn(column), ServerKind()) + QLatin1String(" AS ") +
                                        QuotedColumn(column)
                                  : QuotedColumn(column);
}

const QVariant& TDBDataSet::MarkedFieldData(int column, const QVariant* row) const
{
    static const QVariant null;
    if (!row || keyColumns_.empty() || writeTable_.isEmpty()) return null;
    QVariantList key;
    key.reserve(qsizetype(keyColumns_.size()));
    for (int c : keyColumns_) key.append(row[c]);
    if (key != markedKey_) {
        markedValues_.clear();
        markedKey_ = key;
    }
    if (const auto it = markedValues_.find(column); it != markedValues_.end()) return it->second;
    // Reading a value changes nothing of the data set but what it keeps of the row.
    auto& self = const_cast<TDBDataSet&>(*this);
    QVariant value;
    QString where;
    std::vector<QVariant> binds;
    if (self.KeyWhere(row, where, binds)) {
        QSqlQuery& q = self.RunPrepared(QLatin1String("SELECT ") + self.QuotedColumn(column) + QLatin1String(" FROM ") +
                                            self.QuotedWriteTable() + QLatin1String(" WHERE ") + where,
                                        binds, true);
        // A row another user deleted meanwhile has no value any more.
        if (q.next()) value = q.value(0);
        if (q.lastError().isValid()) {
            const QSqlError error = q.lastError();
            q.finish();
            self.Database().RaiseError(error, q.lastQuery());
        }
        q.finish();
    }
    return markedValues_.emplace(column, std::move(value)).first->second;
}

void TDBDataSet::ReadMarks(std::vector<QVariant>& values, const QVariant* keyRow)
{
    if (!HasMarkedColumns()) return;
    for (int c = 0; c < int(values.size()); ++c)
        if (IsMark(c, values[size_t(c)])) values[size_t(c)] = MarkedFieldData(c, keyRow);
}

QSqlQuery TDBDataSet::Run(const QString& sql, const std::vector<QVariant>& binds)
{
    TDatabase& db = Database();
    // A read outside a transaction on Firebird runs on the shared read transaction.
    QSqlQuery q = db.ReadQuery(sql);
    if (!q.prepare(sql)) db.RaiseError(q.lastError(), sql);
    for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
    if (!q.exec()) db.RaiseError(q.lastError(), sql);
    return q;
}

void TDBDataSet::DropKeptStatements()
{
    insertCache_.clear();
    updateCache_.clear();
    statementCache_.Clear();
    parkedStatements_.Clear();
    oneOff_ = NoQuery();
}

void TDBDataSet::CheckStatementCaches()
{
    TDatabase& db = Database();
    if (db.TransactionSerial() == cacheSerial_) return;
    cacheSerial_ = db.TransactionSerial();
    if (db.ServerKind() == skLocal) return;
    // A statement of Qt's Firebird driver is tied to the transaction it was prepared in; one
    // that runs in the write transaction of the moment stays while a transaction is open.
    const TFirebirdReads* reads = db.SharedReads();
    const auto stays = [&](const QSqlQuery& q) { return reads && reads->RunsNow(q); };
    std::erase_if(insertCache_, [&](const auto& e) { return !stays(e.second); });
    std::erase_if(updateCache_, [&](const auto& e) { return !stays(e.second.query); });
    statementCache_.Clear();
}

QSqlQuery& TDBDataSet::RunPrepared(const QString& sql, const std::vector<QVariant>& binds, bool reads)
{
    TDatabase& db = Database();
    CheckStatementCaches();
    if (reads && db.ServerKind() != skLocal && !db.InTransaction()) {
        // Outside a transaction Firebird gives a kept SELECT the snapshot of its first run:
        // it would read the row as it was then.
        oneOff_ = Run(sql, binds);
        return oneOff_;
    }
    return statementCache_.Run(db, sql, binds);
}

int TDBDataSet::RunPreparedWrite(const QString& sql, const std::vector<QVariant>& binds)
{
    TDatabase& db = Database();
    CheckStatementCaches();
    return statementCache_.RunWithoutRows(db, sql, binds);
}

void TDBDataSet::DefineFields(const QSqlQuery& query)
{
    TFieldDefs& defs = FieldDefs();
    defs.Clear();
    const QSqlRecord rec = query.record();
    const bool sqlite = ServerKind() == skLocal;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        int size = 0, precision = 0;
        TFieldType type = ftUnknown;
        if (sqlite) type = FieldTypeOfDeclared(SqliteDeclaredType(query, i), size, precision);
        if (type == ftUnknown) {
            size = f.length() > 0 ? f.length() : 0;
            // Firebird is spoken in UTF-8, four bytes to a character at most.
            if (ServerKind() == skInterBase && f.metaType().id() == QMetaType::QString) size /= 4;
            precision = f.precision() > 0 ? f.precision() : 0;
            type = FieldTypeOfMeta(f.metaType().id(), size, precision);
            // An expression SQLite declares no type for holds a 64-bit integer (a sum of
            // kopecks), as Firebird's BIGINT of a sum or a count does.
            if (sqlite && type == ftInteger) type = ftLargeint;
        }
        if (type == ftUnknown) type = ftString;
        TFieldDef& d = defs.Add(ColumnNameOf(f.name(), ServerKind()), type, type == ftString ? size : 0,
                                f.requiredStatus() == QSqlField::Required);
        d.Precision = precision;
    }
}

QSqlQuery TDBDataSet::ExecuteSelect(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                     std::shared_ptr<QSqlDatabase>& lease)
{
    selectPooled_ = true;
    return ExecuteCursor(db, sql, binds, lease, nullptr, &selectSchema_, SelectNamesColumns(), true);
}

std::shared_ptr<TRowStore> TDBDataSet::OpenCursor()
{
    TDatabase& db = Database();
    std::vector<QVariant> binds;
    const QString sql = SelectSql(binds);
    std::shared_ptr<QSqlDatabase> lease;
    // Only a statement the default ExecuteSelect made goes back to the database's keeping: a
    // derived data set may keep its own.
    selectPooled_ = false;
    selectSchema_ = -1;
    const QString first = db.ServerKind() != skLocal ? FirstRowSql(sql) : QString();
    QSqlQuery q = ExecuteSelect(db, first.isEmpty() ? sql : first, binds, lease);
    DefineFields(q);
    writeTable_ = WriteTable();
    keyColumns_.clear();
    if (!writeTable_.isEmpty()) {
        for (const QString& name : KeyFieldNames()) {
            const int c = ColumnOf(name);
            if (c < 0) {
                keyColumns_.clear();
                break;
            }
            keyColumns_.push_back(c);
        }
    }
    // BLOB columns are marks only where the row's key finds their values.
    std::vector<bool> marked;
    if (!keyColumns_.empty()) {
        for (const QString& name : MarkedFieldNames()) {
            const int c = ColumnOf(name);
            if (c < 0) continue;
            marked.resize(size_t(FieldDefs().Count()), false);
            marked[size_t(c)] = true;
        }
    }
    SetMarkedColumns(std::move(marked));
    ForgetMarkedData();
    insertCache_.clear();
    updateCache_.clear();
    statementCache_.Clear();
    // A cursor of the same table and columns as the one closed before (SQLite parks only its
    // own) writes with the same quoted names and INSERT text: they are not made again.
    const bool sameColumns = ParkedForThisCursor() && db.ServerKind() == skLocal;
    if (sameColumns) std::swap(statementCache_, parkedStatements_);
    parkedStatements_.Clear();
    parked_ = false;
    if (!sameColumns) {
        quotedColumns_.clear();
        quotedWriteTable_.clear();
        insertText_.clear();
    }
    const int columns = FieldDefs().Count();
    std::shared_ptr<const TOrderedReads> ordered = OrderedReads(sql);
    // A row among equal values found by its own key has no place once another user deleted it
    // (as for a key search, SeekRow): there the whole statement runs too.
    const bool firstAlone = !first.isEmpty() && ordered && !ordered->tieByPlaceOfKey;
    if (!first.isEmpty() && !firstAlone) {
        // The rest cannot be read from the first row's key: the whole statement runs after all.
        q = NoQuery();
        lease.reset();
        q = ExecuteSelect(db, sql, binds, lease);
    }
    return std::make_shared<TSqlRowStore>(std::move(lease), std::move(q), columns, keyColumns_, &db, sql,
                                          std::move(binds), std::move(ordered), selectPooled_, selectSchema_,
                                          firstAlone);
}

void TDBDataSet::CloseCursor()
{
    // Kept statements hold the table in use on Firebird (a DROP would wait for them); SQLite's
    // finished ones hold nothing.
    ForgetMarkedData();
    insertCache_.clear();
    updateCache_.clear();
    parkedStatements_.Clear();
    parked_ = false;
    if (database_ && database_->Connected() && database_->ServerKind() == skLocal) {
        parkedTable_ = writeTable_;
        parkedDefs_ = FieldDefs();
        parked_ = true;
        std::swap(statementCache_, parkedStatements_);
    }
    statementCache_.Clear();
    oneOff_ = NoQuery();
}

bool TDBDataSet::ParkedForThisCursor()
{
    if (!parked_ || parkedTable_ != writeTable_) return false;
    const TFieldDefs& defs = FieldDefs();
    if (defs.Count() != parkedDefs_.Count()) return false;
    for (int c = 0; c < defs.Count(); ++c) {
        const TFieldDef& now = defs.Items(c);
        const TFieldDef& then = parkedDefs_.Items(c);
        if (now.DataType != then.DataType || now.Name != then.Name) return false;
    }
    return true;
}

std::vector<bool> TDBDataSet::WhereColumns(const std::vector<bool>* changed)
{
    std::vector<bool> used;
    WhereColumns(changed, used);
    return used;
}

namespace {

// The columns a write's WHERE compares: `use(c)` for each (a column may come twice), `changed(c)`
// telling the columns the write sets where `haveChanged` (none: a delete).
template <class Changed, class Use>
void ForWhereColumns(const TFieldDefs& defs, const std::vector<int>& keys, TUpdateMode mode, bool haveChanged,
                     Changed changed, Use use)
{
    const int count = defs.Count();
    for (int c : keys) use(c);
    const auto comparable = [&](int c) {
        const TFieldType t = defs.Items(c).DataType;
        return t != ftBlob && t != ftMemo && t != ftBytes;
    };
    // A row deleted by the fields that change is deleted as it was read: another user's
    // change made meanwhile refuses the delete, as it refuses an edit of that field.
    if (keys.empty() || mode == upWhereAll || (mode == upWhereChanged && !haveChanged)) {
        for (int c = 0; c < count; ++c)
            if (comparable(c)) use(c);
    } else if (mode == upWhereChanged) {
        for (int c = 0; c < count; ++c)
            if (changed(c) && comparable(c)) use(c);
    }
}

}  // namespace

void TDBDataSet::WhereColumns(const std::vector<bool>* changed, std::vector<bool>& used)
{
    const TFieldDefs& defs = FieldDefs();
    used.assign(size_t(defs.Count()), false);
    ForWhereColumns(
        defs, keyColumns_, UpdateMode, changed != nullptr, [&](int c) { return bool((*changed)[size_t(c)]); },
        [&](int c) { used[size_t(c)] = true; });
}

QString TDBDataSet::WhereText(const QVariant* old, const std::vector<bool>& used)
{
    QString where;
    for (int c = 0; c < int(used.size()); ++c) {
        if (!used[size_t(c)]) continue;
        if (!where.isEmpty()) where += QLatin1String(" AND ");
        where += QuotedColumn(c) + (old[c].isNull() ? QLatin1String(" IS NULL") : QLatin1String(" = ?"));
    }
    return where;
}

QString TDBDataSet::WhereOfRow(const QVariant* old, const std::vector<bool>* changed, std::vector<QVariant>& binds)
{
    const std::vector<bool> used = WhereColumns(changed);
    for (int c = 0; c < int(used.size()); ++c) {
        if (used[size_t(c)] && !old[c].isNull()) binds.push_back(Stored(old[c], c));
    }
    return WhereText(old, used);
}

// Without a key the row is found by all its values; two equal rows would both be written,
// so that is refused.
void TDBDataSet::CheckSingleRow(const QString& where, const std::vector<QVariant>& binds)
{
    if (!keyColumns_.empty()) return;
    QSqlQuery& q = RunPrepared(QLatin1String("SELECT COUNT(*) FROM ") + QuotedWriteTable() + QLatin1String(" WHERE ") + where,
                               binds, true);
    const bool several = q.next() && q.value(0).toLongLong() > 1;
    q.finish();
    if (several)
        RaiseEngineError(DbiErr::General, DbMessage(DbText::NoKeyForUpdate).arg(writeTable_), where);
}

void TDBDataSet::WriteInsert(std::vector<QVariant>& values)
{
    if (ServerKind() == skLocal) Database().NoteWrite();
    if (UpdateObject) {
        ReadMarks(values, values.data());
        UpdateObject->Apply(*this, ukInsert, values.data(), nullptr);
        return;
    }
    if (writeTable_.isEmpty()) RaiseEngineError(DbiErr::TableReadOnly, DbMessage(DbText::DataSetReadOnly), {});
    const TFieldDefs& defs = FieldDefs();
    std::vector<bool> mask(size_t(defs.Count()));
    // A mark is no value to write.
    for (int c = 0; c < defs.Count(); ++c) mask[size_t(c)] = !values[size_t(c)].isNull() && !IsMark(c, values[size_t(c)]);
    const int kind = ServerKind();
    std::vector<int> missingKeys;
    for (int c : keyColumns_) {
        if (values[size_t(c)].isNull()) missingKeys.push_back(c);
    }
    // Firebird gives the whole row back as the server stored it (a key it filled in, values it
    // rounded or padded) through RETURNING, so the row needs no second read. Outside a
    // transaction Firebird keeps the transaction of an INSERT ... RETURNING open while its
    // statement lives, so there that statement is made for each row and dropped at once;
    // inside one it is kept until the transaction ends, as the other statements are.
    const bool returning = kind == skInterBase && !keyColumns_.empty();
    const bool keep = !returning || Database().InTransaction();
    CheckStatementCaches();
    auto insertSql = [&]() -> const QString& {
        // A run of inserts writes the same columns: the text is made once for them.
        if (!insertText_.isEmpty() && insertMask_ == mask) return insertText_;
        QString names, marks;
        for (int c = 0; c < defs.Count(); ++c) {
            if (!mask[size_t(c)]) continue;
            if (!names.isEmpty()) {
                names += QLatin1String(", ");
                marks += QLatin1String(", ");
            }
            names += QuotedColumn(c);
            marks += QLatin1Char('?');
        }
        insertText_ = QLatin1String("INSERT INTO ") + QuotedWriteTable() +
                      (names.isEmpty() ? QLatin1String(" DEFAULT VALUES")
                                       : QLatin1String(" (") + names + QLatin1String(") VALUES (") + marks + QLatin1Char(')'));
        insertMask_ = mask;
        return insertText_;
    };
    // SQLite, at most the row's own number to read back: the connection's kept statement of
    // the text, so that a data set opened anew for each row (once per card of a run) parses
    // its INSERT once. The number the engine gave is the one the driver's last insert id gives.
    sqlite3* numbered = kind == skLocal && missingKeys.size() == 1 ? SqliteHandle(Database().Handle()) : nullptr;
    if (kind == skLocal && (missingKeys.empty() || numbered)) {
        std::vector<QVariant> binds;
        for (int c = 0; c < defs.Count(); ++c)
            if (mask[size_t(c)]) binds.push_back(ToStoredValue(values[size_t(c)], defs.Items(c).DataType, kind));
        Database().ExecuteKeptWrite(insertSql(), binds);
        if (numbered) {
            // As the driver: no number (0) is no value.
            const qint64 id = sqlite3_last_insert_rowid(numbered);
            values[size_t(missingKeys.front())] = id ? QVariant(id) : QVariant();
        }
        return;
    }
    auto it = keep ? insertCache_.find(mask) : insertCache_.end();
    std::optional<QSqlQuery> once;
    if (it == insertCache_.end()) {
        QString sql = insertSql();
        if (returning) {
            QString ret;
            for (int c = 0; c < defs.Count(); ++c) ret += (c ? QStringLiteral(", ") : QString()) + SelectedColumn(c);
            sql += QLatin1String(" RETURNING ") + ret;
        }
        // Inside a transaction on Firebird the statement runs in the write transaction of the
        // moment, and stays prepared for the inserts of the later transactions too (a run of
        // cards writes each card's rows in a transaction of its own).
        QSqlQuery q = kind == skInterBase ? Database().WriteQuery() : QSqlQuery(Database().Handle());
        // The row RETURNING gives is read once, forward: Qt's driver then keeps one row, not a
        // block of rows it makes and frees at every run.
        q.setForwardOnly(true);
        if (!q.prepare(sql)) Database().RaiseError(q.lastError(), sql);
        if (!keep)
            once.emplace(std::move(q));
        else
            it = insertCache_.emplace(mask, std::move(q)).first;
    }
    QSqlQuery& q = once ? *once : it->second;
    int bind = 0;
    for (int c = 0; c < defs.Count(); ++c) {
        if (mask[size_t(c)]) q.bindValue(bind++, ToStoredValue(values[size_t(c)], defs.Items(c).DataType, kind));
    }
    if (!q.exec()) Database().RaiseError(q.lastError(), q.lastQuery());
    if (returning) {
        if (q.next()) {
            TSqliteRows rows;
            for (int c = 0; c < defs.Count(); ++c) values[size_t(c)] = rows.Value(q, c);
        }
        q.finish();
        once.reset();
        return;
    }
    if (missingKeys.size() == 1) values[size_t(missingKeys.front())] = q.lastInsertId();
    q.finish();
    if (kind != skLocal) ReadBack(values);
}

// The server may round, pad or fill in values; the row held must be what a later UPDATE's
// WHERE compares with.
void TDBDataSet::ReadBack(std::vector<QVariant>& values)
{
    if (keyColumns_.empty() || writeTable_.isEmpty()) return;
    const TFieldDefs& defs = FieldDefs();
    QString names, where;
    std::vector<QVariant> binds;
    for (int c = 0; c < defs.Count(); ++c) names += (c ? QStringLiteral(", ") : QString()) + SelectedColumn(c);
    if (!KeyWhere(values.data(), where, binds)) return;
    QSqlQuery& q = RunPrepared(QLatin1String("SELECT ") + names + QLatin1String(" FROM ") + QuotedWriteTable() +
                                   QLatin1String(" WHERE ") + where,
                               binds, true);
    if (q.next()) {
        TSqliteRows rows;
        for (int c = 0; c < defs.Count(); ++c) values[size_t(c)] = rows.Value(q, c);
    }
    q.finish();
}

bool TDBDataSet::ReadRowByKey(const QVariant* row, const QString& condition, const std::vector<QVariant>& conditionBinds,
                              std::vector<QVariant>& values)
{
    if (keyColumns_.empty() || writeTable_.isEmpty() || UpdatesPending()) return false;
    const TFieldDefs& defs = FieldDefs();
    QString names, where;
    std::vector<QVariant> binds;
    for (int c = 0; c < defs.Count(); ++c) names += (c ? QStringLiteral(", ") : QString()) + SelectedColumn(c);
    if (!KeyWhere(row, where, binds)) return false;
    if (!condition.isEmpty()) {
        where += QLatin1String(" AND (") + condition + QLatin1Char(')');
        binds.insert(binds.end(), conditionBinds.begin(), conditionBinds.end());
    }
    QSqlQuery& q = RunPrepared(QLatin1String("SELECT ") + names + QLatin1String(" FROM ") + QuotedWriteTable() +
                                   QLatin1String(" WHERE ") + where,
                               binds, true);
    const bool found = q.next();
    if (found) {
        values.resize(size_t(defs.Count()));
        TSqliteRows rows;
        for (int c = 0; c < defs.Count(); ++c) values[size_t(c)] = rows.Value(q, c);
    }
    q.finish();
    ForgetMarkedData();
    return found;
}

void TDBDataSet::WriteModify(std::vector<QVariant>& values, const QVariant* old)
{
    // The database is found once for the post (each Database() checks its name and connection).
    TDatabase& db = Database();
    if (db.ServerKind() == skLocal) db.NoteWrite();
    if (UpdateObject) {
        // The program's statements are given values, never marks.
        std::vector<QVariant> oldValues(old, old + FieldDefs().Count());
        ReadMarks(values, old);
        ReadMarks(oldValues, old);
        UpdateObject->Apply(*this, ukModify, values.data(), oldValues.data());
        return;
    }
    if (writeTable_.isEmpty()) RaiseEngineError(DbiErr::TableReadOnly, DbMessage(DbText::DataSetReadOnly), {});
    const TFieldDefs& defs = FieldDefs();
    const int count = defs.Count();
    const int kind = db.ServerKind();
    // The vectors of a post are the data set's own, kept from one post to the next; the
    // columns' marks of one post are bytes on the stack (a post of a few columns spent more
    // on vectors of bits than on its comparisons).
    TModifyScratch& m = modify_;
    m.binds.clear();
    m.storedOld.resize(size_t(count));
    bool any = false;
    QVarLengthArray<char, 64> changed(count), compared(count), oldNulls(count);
    // The columns whose old value goes to the WHERE as the row holds it.
    QVarLengthArray<char, 64> asItStands(count);
    std::fill(changed.begin(), changed.end(), char(0));
    std::fill(compared.begin(), compared.end(), char(0));
    std::fill(asItStands.begin(), asItStands.end(), char(0));
    for (int c = 0; c < count; ++c) {
        const QVariant& value = values[size_t(c)];
        const bool oldNull = NullValue(old[c]);
        oldNulls[c] = oldNull;
        // A mark stands for the value the row has: it is never written.
        if (IsMark(c, value)) continue;
        // The same value of the same type is stored the same way.
        if (SameStoredValue(value, old[c], oldNull)) continue;
        if (StoredAsItStands(value) && StoredAsItStands(old[c]) && value.typeId() == old[c].typeId()) {
            // Told apart above as they are stored: no conversion, no second comparison; the
            // old value goes to the WHERE as the row holds it.
            changed[c] = 1;
            asItStands[c] = 1;
            m.binds.push_back(value);
            any = true;
            continue;
        }
        const TFieldType type = defs.Items(c).DataType;
        QVariant now = ToStoredValue(value, type, kind);
        QVariant was = ToStoredValue(old[c], type, kind);
        if (now.isNull() == was.isNull() && now == was) continue;
        changed[c] = 1;
        m.storedOld[size_t(c)] = std::move(was);
        m.binds.push_back(std::move(now));
        any = true;
    }
    if (!any) return;
    // The statement's shape: the columns set and, of those compared, the ones that are NULL.
    ForWhereColumns(
        defs, keyColumns_, UpdateMode, true, [&](int c) { return changed[c] != 0; }, [&](int c) { compared[c] = 1; });
    m.shape.assign(size_t(2 * count + 1), '0');
    for (int c = 0; c < count; ++c) {
        if (changed[c]) m.shape[size_t(c)] = '1';
        if (compared[c] && oldNulls[c]) m.shape[size_t(count + c)] = '1';
    }
    // Inside a transaction Firebird gives the row back as it stored it with the update
    // itself, so the row needs no second read (outside one, Qt's driver would keep the
    // transaction of such a statement open while the statement lives).
    const bool returning = kind == skInterBase && !keyColumns_.empty() && db.InTransaction();
    if (returning) m.shape.back() = '1';
    for (int c = 0; c < count; ++c) {
        if (!compared[c] || oldNulls[c]) continue;
        // A column set here was converted above.
        if (asItStands[c])
            m.binds.push_back(old[c]);
        else if (changed[c])
            m.binds.push_back(std::move(m.storedOld[size_t(c)]));
        else
            m.binds.push_back(StoredAsItStands(old[c]) ? old[c] : Stored(old[c], c));
    }
    CheckStatementCaches();
    // The columns as the statement's text and the single-row check take them.
    const auto toBits = [count](const QVarLengthArray<char, 64>& marks, std::vector<bool>& bits) {
        bits.assign(size_t(count), false);
        for (int c = 0; c < count; ++c) bits[size_t(c)] = marks[c] != 0;
    };
    auto it = updateCache_.find(m.shape);
    if (it == updateCache_.end()) {
        toBits(changed, m.changed);
        toBits(compared, m.compared);
        QString set;
        for (int c = 0; c < count; ++c) {
            if (!m.changed[size_t(c)]) continue;
            if (!set.isEmpty()) set += QLatin1String(", ");
            set += QuotedColumn(c) + QLatin1String(" = ?");
        }
        QString sql = QLatin1String("UPDATE ") + QuotedWriteTable() + QLatin1String(" SET ") + set +
                      QLatin1String(" WHERE ") + WhereText(old, m.compared);
        if (returning) {
            QString ret;
            for (int c = 0; c < count; ++c) ret += (c ? QStringLiteral(", ") : QString()) + SelectedColumn(c);
            sql += QLatin1String(" RETURNING ") + ret;
        }
        // SQLite runs the text through the connection's kept statement: a data set opened
        // again on its table (a temporary table's local file kept from one entry to the next)
        // parses its UPDATE once.
        QSqlQuery q = NoQuery();
        if (kind != skLocal) {
            q = returning ? Database().WriteQuery() : QSqlQuery(Database().Handle());
            q.setForwardOnly(true);  // as the inserts' statements
            if (!q.prepare(sql)) Database().RaiseError(q.lastError(), sql);
        }
        // A data set writing ever new column sets keeps a bounded number of statements.
        if (updateCache_.size() >= 64) updateCache_.clear();
        it = updateCache_.emplace(m.shape, TKeptStatement{std::move(q), sql, {}}).first;
    }
    if (keyColumns_.empty()) {
        toBits(changed, m.changed);
        std::vector<QVariant> whereBinds;
        CheckSingleRow(WhereOfRow(old, &m.changed, whereBinds), whereBinds);
    }
    if (kind == skLocal) {
        TKeptStatement& kept = it->second;
        const int affected = db.ExecuteKeptWrite(kept.sql, m.binds, kept.held);
        m.binds.clear();
        if (affected == 0) {
            const QString sql = kept.sql;  // the check below may let go of the kept statements
            RaiseRowNotFound(old, sql);
        }
        return;
    }
    QSqlQuery& q = it->second.query;
    const QString sql = it->second.sql;
    if (returning) {
        BindPlaces(q, m.binds);
        if (!q.exec()) {
            const QSqlError error = q.lastError();
            updateCache_.erase(it);
            Database().RaiseError(error, sql);
        }
        // Without a row RETURNING gives NULLs: a key that came back is the row updated. Only a
        // key that is NULL itself asks the server for its count (a round trip on a server).
        bool found = q.next();
        if (found) {
            const bool keyBack = std::any_of(keyColumns_.begin(), keyColumns_.end(),
                                             [&](int c) { return !q.value(c).isNull(); });
            found = keyBack || q.numRowsAffected() > 0;
        }
        if (found) {
            TSqliteRows rows;
            for (int c = 0; c < count; ++c) values[size_t(c)] = rows.Value(q, c);
        }
        q.finish();
        if (!found) RaiseRowNotFound(old, sql);
        return;
    }
    int affected = 0;
    std::optional<QSqlError> error = RunNoRows(q, m.binds, affected);
    m.binds.clear();
    if (error) {
        updateCache_.erase(it);
        Database().RaiseError(*error, sql);
    }
    q.finish();
    if (affected == 0) RaiseRowNotFound(old, sql);
    if (kind != skLocal) ReadBack(values);
}

void TDBDataSet::WriteDelete(const QVariant* old)
{
    if (ServerKind() == skLocal) Database().NoteWrite();
    if (UpdateObject) {
        std::vector<QVariant> oldValues(old, old + FieldDefs().Count());
        ReadMarks(oldValues, old);
        UpdateObject->Apply(*this, ukDelete, nullptr, oldValues.data());
        return;
    }
    if (writeTable_.isEmpty()) RaiseEngineError(DbiErr::TableReadOnly, DbMessage(DbText::DataSetReadOnly), {});
    std::vector<QVariant> binds;
    const QString where = WhereOfRow(old, nullptr, binds);
    CheckSingleRow(where, binds);
    const QString sql = QLatin1String("DELETE FROM ") + QuotedWriteTable() + QLatin1String(" WHERE ") + where;
    QSqlQuery& q = RunPrepared(sql, binds);
    const int affected = q.numRowsAffected();
    q.finish();
    if (affected == 0) RaiseRowNotFound(old, sql);
}

bool TDBDataSet::KeyWhere(const QVariant* row, QString& where, std::vector<QVariant>& binds)
{
    for (int c : keyColumns_) {
        if (row[c].isNull()) return false;
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + QuotedColumn(c) +
                 QLatin1String(" = ?");
        binds.push_back(Stored(row[c], c));
    }
    return true;
}

// The row is read again by its key: still there means another user changed it, gone means
// deleted. Without a key the row was found by all its values and cannot be told apart.
void TDBDataSet::RaiseRowNotFound(const QVariant* old, const QString& statement)
{
    bool deleted = false;
    QString where;
    std::vector<QVariant> binds;
    if (!keyColumns_.empty() && !writeTable_.isEmpty() && KeyWhere(old, where, binds)) {
        QSqlQuery q = Run(QLatin1String("SELECT COUNT(*) FROM ") + QuotedWriteTable() + QLatin1String(" WHERE ") + where,
                          binds);
        deleted = q.next() && q.value(0).toLongLong() == 0;
    }
    if (deleted) RaiseEngineError(DbiErr::RecDeleted, DbMessage(DbText::RecordDeleted), statement);
    RaiseEngineError(DbiErr::RecChanged, DbMessage(DbText::RecordChanged), statement);
}

void TDBDataSet::CopyCursorSettings(TDataSet& source)
{
    auto* other = dynamic_cast<TDBDataSet*>(&source);
    if (!other) return;
    DatabaseName = other->DatabaseName;
    UpdateMode = other->UpdateMode;
    UpdateObject = other->UpdateObject;
    if (database_ != other->database_) {
        if (database_) database_->UnregisterDataSet(this);
        database_ = other->database_;
        if (database_) database_->RegisterDataSet(this);
    }
    writeTable_ = other->writeTable_;
    keyColumns_ = other->keyColumns_;
    quotedColumns_.clear();
    quotedWriteTable_.clear();
    insertText_.clear();
}

// Cached updates.

void TDBDataSet::SetCachedUpdates(bool value)
{
    if (value == cachedUpdates_) return;
    if (!value && UpdatesPending()) CancelUpdates();
    cachedUpdates_ = value;
    pending_.clear();
}

bool TDBDataSet::UpdatesPending() const
{
    for (const auto& u : pending_) {
        if (!u.Applied) return true;
    }
    return false;
}

TDBDataSet::TPendingUpdate* TDBDataSet::PendingOf(const QVariant* row)
{
    for (auto& u : pending_) {
        if (u.Row == row && row) return &u;
    }
    return nullptr;
}

TUpdateStatus TDBDataSet::UpdateStatus()
{
    if (!cachedUpdates_ || !Active() || CurrentRow() < 0 || State() == dsInsert) return State() == dsInsert ? usInserted : usUnmodified;
    const TPendingUpdate* u = PendingOf(Store()->Row(CurrentRow()));
    if (!u || u->Applied) return usUnmodified;
    return u->Kind == ukInsert ? usInserted : usModified;
}

namespace {

// What was read behind the marks is forgotten after a write, whatever its end.
template <class F>
struct TForgetMarks {
    const F forget;
    ~TForgetMarks() { forget(); }
};
template <class F>
TForgetMarks(F) -> TForgetMarks<F>;

}  // namespace

void TDBDataSet::ApplyInsert(std::vector<QVariant>& values)
{
    if (!cachedUpdates_) {
        TForgetMarks done{[this] { ForgetMarkedData(); }};
        WriteInsert(values);
        return;
    }
    pending_.push_back(TPendingUpdate{ukInsert, values, {}, nullptr});
    lastInsert_ = &pending_.back();
}

void TDBDataSet::RecordInserted(QVariant* row)
{
    if (lastInsert_) lastInsert_->Row = row;
    lastInsert_ = nullptr;
}

void TDBDataSet::ApplyModify(std::vector<QVariant>& values, const QVariant* old)
{
    TForgetMarks done{[this] { ForgetMarkedData(); }};
    if (!cachedUpdates_) {
        WriteModify(values, old);
        return;
    }
    // A record whose key changes keeps its BLOBs' values until the update is applied: the
    // server's row has the old key until then.
    for (int c : keyColumns_) {
        if (values[size_t(c)] != old[c]) {
            ReadMarks(values, old);
            break;
        }
    }
    QVariant* row = Store()->Row(CurrentRow());
    if (TPendingUpdate* u = PendingOf(row); u && !u->Applied) {
        u->Values = values;  // an insert stays an insert; a modify keeps the values first read
        return;
    }
    pending_.push_back(TPendingUpdate{ukModify, values, std::vector<QVariant>(old, old + FieldDefs().Count()), row});
}

void TDBDataSet::ApplyDelete(const QVariant* old)
{
    if (!cachedUpdates_) {
        TForgetMarks done{[this] { ForgetMarkedData(); }};
        WriteDelete(old);
        return;
    }
    QVariant* row = Store()->Row(CurrentRow());
    if (TPendingUpdate* u = PendingOf(row); u && !u->Applied) {
        if (u->Kind == ukInsert) {
            pending_.erase(pending_.begin() + (u - pending_.data()));
            return;
        }
        u->Kind = ukDelete;
        u->Row = nullptr;
        return;
    }
    pending_.push_back(TPendingUpdate{ukDelete, {}, std::vector<QVariant>(old, old + FieldDefs().Count()), nullptr});
}

void TDBDataSet::ApplyOne(TPendingUpdate& u)
{
    for (;;) {
        TUpdateAction action = uaFail;
        try {
            SetApplyRecord(u.Kind == ukDelete ? nullptr : u.Values.data(), u.Old.empty() ? nullptr : u.Old.data());
            if (OnUpdateRecord) {
                OnUpdateRecord(*this, u.Kind, action);
                if (action == uaFail) DatabaseError(DbText::GeneralSqlError);
            } else {
                switch (u.Kind) {
                case ukInsert: WriteInsert(u.Values); break;
                case ukModify: WriteModify(u.Values, u.Old.data()); break;
                case ukDelete: WriteDelete(u.Old.data()); break;
                }
                action = uaApplied;
            }
            SetApplyRecord(nullptr, nullptr);
        } catch (EDatabaseError& e) {
            SetApplyRecord(nullptr, nullptr);
            action = uaFail;
            if (OnUpdateError) OnUpdateError(*this, e, u.Kind, action);
            if (action == uaFail) throw;
            if (action == uaAbort) Abort();
            if (action == uaRetry) continue;
        } catch (...) {
            SetApplyRecord(nullptr, nullptr);
            throw;
        }
        if (action == uaApplied) {
            u.Applied = true;
            // What the server filled in (a new key) is what the row holds from now on.
            if (u.Row) std::copy(u.Values.begin(), u.Values.end(), u.Row);
        }
        return;
    }
}

void TDBDataSet::ApplyUpdates()
{
    CheckActive();
    CheckBrowseMode();
    TForgetMarks done{[this] { ForgetMarkedData(); }};
    TDatabase& db = Database();
    const bool own = !db.InTransaction();
    if (own) db.StartTransaction();
    try {
        for (auto& u : pending_) {
            if (!u.Applied) ApplyOne(u);
        }
        if (own) db.Commit();
    } catch (...) {
        if (own) {
            // Nothing of this batch stays written, so every update is still pending.
            for (auto& u : pending_) u.Applied = false;
            db.Rollback();
        }
        throw;
    }
}

void TDBDataSet::CommitUpdates()
{
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](const auto& u) { return u.Applied; }),
                   pending_.end());
}

void TDBDataSet::CancelUpdates()
{
    pending_.clear();
    if (Active()) Refresh();
}
