/*
 * Runs statements on a Firebird attachment through the client API while callers still see ordinary
 * QSqlQuery objects. TFirebirdReads hands out queries around a TSharedReadResult; its prepare and
 * exec ask the shared TState for a transaction, Run executes and reads the first row ahead, and
 * the fetch methods serve that row and then the cursor. TState counts the cursors on each
 * transaction, which decides when one may be committed. Write queries work only between
 * SetWriteTransaction and the end of the driver's transaction. OnlyReads and ColumnsFollowTables
 * merely scan SQL text, so they work without the client library too.
 */
#include "platform/db/firebird_reads.h"

#include "platform/db/sql_dialect.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QTimer>

#include <array>
#include <list>

#ifdef TRAMIN_HAVE_FBCLIENT
#include "platform/db/firebird_client.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// A transaction of reads on the connection's attachment.
struct TReadTransaction {
    explicit TReadTransaction(isc_db_handle attachment) : db(attachment) {}
    // Dropping the last reference ends the transaction, unless Commit has already set tr to 0.
    ~TReadTransaction() { Commit(); }
    isc_db_handle db;
    isc_tr_handle tr = 0;
    int cursors = 0;       // cursors open on it
    bool retired = false;  // committed once its last cursor closes
    bool readOnly = true;
    bool borrowed = false;  // Qt's driver's own: never ended here
    // Leaves tr at 0 whatever the server answers, so a second call does nothing. A commit that
    // fails leaves the handle set, and the rollback then gets rid of the transaction. For a
    // borrowed handle the first line clears tr, so neither call is reached and the driver's
    // transaction goes on.
    void Commit()
    {
        if (borrowed) tr = 0;
        if (!tr) return;
        ISC_STATUS_ARRAY status{};
        if (isc_commit_transaction(status, &tr) && tr) {
            ISC_STATUS_ARRAY ignored{};
            isc_rollback_transaction(ignored, &tr);
        }
        tr = 0;
    }
};

// The read-only read-committed transaction: it sees each change as soon as it is committed,
// and Firebird keeps no snapshot for it (it holds back no garbage collection).
constexpr char kSharedTpb[] = {char(isc_tpb_version3), char(isc_tpb_read), char(isc_tpb_read_committed),
                               char(isc_tpb_rec_version), char(isc_tpb_nowait)};

// The server's SQLCODE goes into the error as its native code, in text form, next to the full
// status text.
QSqlError ErrorOf(const ISC_STATUS* status, const char* what)
{
    return QSqlError(QString::fromLatin1(what), FirebirdStatusText(status), QSqlError::StatementError,
                     QString::number(isc_sqlcode(status)));
}

}  // namespace

// Held by shared_ptr from TFirebirdReads and from each result, so a query that outlives its
// TFirebirdReads still finds valid state. At most one transaction is `current`; a retired one is
// reachable only through the results that have cursors on it and, weakly, through `live`.
struct TFirebirdReads::TState {
    isc_db_handle db = 0;
    const QSqlDriver* driver = nullptr;
    // Can be set while its tr is 0: after the idle timer or WriteStarts committed it, or after a
    // failed start. Test both before using it.
    std::shared_ptr<TReadTransaction> current;
    // Borrowed, and left out of `live`, so End only lets go of it.
    std::shared_ptr<TReadTransaction> write;  // the driver's transaction, while it lasts
    // Every transaction still held, the retired ones included: all are ended with the connection.
    std::vector<std::weak_ptr<TReadTransaction>> live;
    int started = 0;
    // Statements kept for later cursors (TFirebirdReads::Keep), the last given back first.
    // Each holds this state: they are let go of in End, or they would keep it alive.
    std::list<std::pair<QString, QSqlQuery>> kept;
    static constexpr size_t kKept = 32;
    QElapsedTimer keptUse;  // since a statement was last kept or taken
    QElapsedTimer lastUse;
    std::unique_ptr<QTimer> idle;

    // The shared transaction, started when none is open; null with `status` set on failure.
    std::shared_ptr<TReadTransaction> Current(ISC_STATUS* status)
    {
        lastUse.start();
        // After an idle commit the object is still there with tr at 0; the code below then starts
        // a new transaction in the same object instead of making another.
        if (current && current->tr) return current;
        if (!current) {
            current = std::make_shared<TReadTransaction>(db);
            // Entries of transactions already destroyed are swept out here, so the list does not
            // grow with each transaction that was retired.
            live.erase(std::remove_if(live.begin(), live.end(), [](const auto& w) { return w.expired(); }), live.end());
            live.push_back(current);
        }
        // The parameters are given explicitly, so the wait limit that isc_start_transaction adds
        // to default parameters does not touch this one.
        if (isc_start_transaction(status, &current->tr, 1, &db, int(sizeof kSharedTpb), kSharedTpb)) {
            current->tr = 0;
            return nullptr;
        }
        // Counts starts of the shared transaction only; those made by Own and the driver's are
        // left out of TransactionsStarted.
        ++started;
        ArmIdle();
        return current;
    }

    // A transaction of its own for a statement the read-only one refused (a selectable
    // procedure that writes): read-write, committed when its cursor closes.
    std::shared_ptr<TReadTransaction> Own(ISC_STATUS* status)
    {
        auto own = std::make_shared<TReadTransaction>(db);
        // Retired from birth: Release commits it when its one cursor closes, and Run commits it at
        // once when the statement opens no cursor.
        own->retired = true;
        own->readOnly = false;
        // A parameter length of 0 asks for the server's defaults, which allow writing. A wait
        // limit set for the attachment applies here.
        if (isc_start_transaction(status, &own->tr, 1, &db, 0, nullptr)) {
            own->tr = 0;
            return nullptr;
        }
        // Listed so that End can commit it even while its cursor is still open.
        live.push_back(own);
        return own;
    }

    // The driver's transaction; null with `status` set when there is none.
    std::shared_ptr<TReadTransaction> Write(ISC_STATUS* status)
    {
        if (write && write->tr) return write;
        // Fills the status vector by hand as the server would for a bad transaction handle, so the
        // caller's Fail can report it like any other error.
        status[0] = isc_arg_gds;
        status[1] = isc_bad_trans_handle;
        status[2] = isc_arg_end;
        return nullptr;
    }

    // Gives up one cursor's hold and clears the caller's pointer. A transaction that is not
    // retired stays open at zero cursors, ready for the next read; the idle time is counted from
    // here.
    void Release(std::shared_ptr<TReadTransaction>& tx)
    {
        if (!tx) return;
        if (--tx->cursors == 0 && tx->retired) tx->Commit();
        tx.reset();
        lastUse.start();
    }

    // Keeps later reads out of the transaction open so far. Without cursors it is committed now.
    // With, say, two cursors still open it is set aside as retired: they read on undisturbed, the
    // next read starts a fresh transaction, and closing the second cursor commits the old one.
    void WriteStarts()
    {
        if (!current) return;
        if (current->cursors == 0) {
            current->Commit();
            return;
        }
        current->retired = true;
        current.reset();
    }

    void End()
    {
        // The kept statements go first: destroying them closes and drops them on the server while
        // the attachment still exists, and breaks the cycle of references between them and this
        // state.
        kept.clear();
        write.reset();
        // Transactions are committed even with cursors open on them. A result that closes its
        // cursor afterwards finds tr at 0, so its Release has nothing more to commit.
        for (const auto& w : live)
            if (auto tx = w.lock()) tx->Commit();
        live.clear();
        current.reset();
        // The timer's handler holds a bare pointer to this state, so the timer must not outlive
        // it.
        idle.reset();
    }

    // Where the thread runs an event loop, a timer commits the shared transaction once it has
    // been idle a while, and lets go of the statements kept for later cursors once none was
    // kept or taken for as long (each holds its tables in use: another connection could not
    // drop them).
    void ArmIdle()
    {
        if (!idle) {
            // Without an event loop no timer could fire; the shared transaction then stays open
            // until WriteStarts or End.
            if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance(QThread::currentThread())) return;
            idle = std::make_unique<QTimer>();
            // Checking twice per idle period means that something unused is let go of roughly
            // between 1 and 1.5 times kIdleMs after its last use.
            idle->setInterval(kIdleMs / 2);
            QObject::connect(idle.get(), &QTimer::timeout, [this] {
                bool busy = false;
                if (current && current->tr) {
                    // An open cursor keeps the transaction however long it has been idle, since
                    // committing would close the cursor under its reader.
                    if (current->cursors > 0 || lastUse.elapsed() < kIdleMs)
                        busy = true;
                    else
                        current->Commit();
                }
                if (!kept.empty()) {
                    if (keptUse.elapsed() < kIdleMs)
                        busy = true;
                    else
                        kept.clear();
                }
                // With nothing left to watch the timer rests; the next start of a shared
                // transaction or the next Keep wakes it.
                if (!busy) idle->stop();
            });
        }
        // A running timer is not restarted, because frequent calls would otherwise keep pushing
        // its next tick away.
        if (!idle->isActive()) idle->start();
    }
};

namespace {

// 10 to the power of a column's scale, as std::pow gives it: each scale a server column has
// (0 to -18) is worked out once, not for every value read.
double ScaleFactor(int scale)
{
    thread_local std::array<double, 19> factors{};  // 0: not worked out yet
    // The table index is the scale without its sign, so 0 to 18 fit; a scale outside that range is
    // computed directly.
    if (scale > 0 || -scale >= int(factors.size())) return std::pow(10.0, scale);
    // A NUMERIC column with scale -2 uses slot 2, which holds 0.01: the stored integer 12345 is
    // read as 123.45. The table is per thread, so filling it needs no lock.
    double& f = factors[size_t(-scale)];
    if (f == 0) f = std::pow(10.0, scale);
    return f;
}

// An XSQLDA with a buffer of its own for each variable.
class TDescriptor {
public:
    XSQLDA* Get() { return reinterpret_cast<XSQLDA*>(memory_.data()); }
    const XSQLDA* Get() const { return reinterpret_cast<const XSQLDA*>(memory_.data()); }
    // Throws away the earlier descriptor and makes room for n variables. Describe the statement
    // again afterwards, since names, types and sqld are gone.
    void Allocate(int n)
    {
        n = std::max(n, 1);
        // The size is rounded up to whole max_align_t units, which gives the block an alignment
        // fit for an XSQLDA. With 16-byte units, 100 bytes need (100 + 15) / 16 = 7 of them.
        memory_.assign((XSQLDA_LENGTH(n) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), {});
        XSQLDA* da = Get();
        da->version = SQLDA_VERSION1;
        da->sqln = short(n);
        da->sqld = 0;
    }
    int Count() const { return memory_.empty() ? 0 : Get()->sqld; }
    XSQLVAR& Var(int i) { return Get()->sqlvar[i]; }
    const XSQLVAR& Var(int i) const { return Get()->sqlvar[i]; }
    // Buffers for the variables as described; the described types are kept.
    void Bind()
    {
        // Relies on sqld, so the server must have described the statement first and sqln must have
        // been large enough for all variables; otherwise entries beyond the allocated ones would
        // be touched.
        const int n = Count();
        buffers_.assign(size_t(n), {});
        indicators_.assign(size_t(n), 0);
        types_.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = Var(i);
            // BindInputs overwrites sqltype at each run, so the type the server described is saved
            // here for the next one.
            types_[size_t(i)] = v.sqltype;
            // The lowest bit of sqltype only says whether the variable may be null; it is masked
            // off to compare types.
            const int type = v.sqltype & ~1;
            size_t size = size_t(std::max<short>(v.sqllen, 1));
            // A VARYING value starts with its length in two bytes, so a sqllen of 40 gets a buffer
            // of 42.
            if (type == SQL_VARYING) size += sizeof(short);
            if (type == SQL_BLOB || type == SQL_ARRAY) size = std::max(size, sizeof(ISC_QUAD));
            buffers_[size_t(i)].assign(size, 0);
            v.sqldata = buffers_[size_t(i)].data();
            v.sqlind = &indicators_[size_t(i)];
        }
    }
    // Room for `size` bytes of a variable's value.
    char* Resize(int i, size_t size)
    {
        auto& b = buffers_[size_t(i)];
        // The buffer only grows, so a short text after a long one reuses the space. Growing may
        // move it, which is why sqldata is set again below.
        if (b.size() < size) b.resize(size);
        Var(i).sqldata = b.data();
        return b.data();
    }
    int DescribedType(int i) const { return types_[size_t(i)]; }
    short& Indicator(int i) { return indicators_[size_t(i)]; }

private:
    std::vector<std::max_align_t> memory_;
    std::vector<std::vector<char>> buffers_;
    std::vector<short> indicators_;
    std::vector<int> types_;
};

const QDate& BaseDate()
{
    // Day 0 of Firebird's date numbers. 1 January 1970, for instance, is day 40587.
    static const QDate base(1858, 11, 17);
    return base;
}

// The metatype Qt's driver gives a column of the type (its record and its NULLs).
QMetaType MetaTypeOf(int sqltype, bool scaled)
{
    // A scaled integer is how the server stores NUMERIC and DECIMAL, so it is shown as double. A
    // type not listed gives an invalid metatype.
    switch (sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT: return QMetaType::fromType<QString>();
    case SQL_LONG:
    case SQL_SHORT: return scaled ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64: return scaled ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE: return QMetaType::fromType<double>();
    case SQL_TIMESTAMP: return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_TIME: return QMetaType::fromType<QTime>();
    case SQL_TYPE_DATE: return QMetaType::fromType<QDate>();
    case SQL_ARRAY: return QMetaType::fromType<QVariantList>();
    case SQL_BLOB: return QMetaType::fromType<QByteArray>();
    case SQL_BOOLEAN: return QMetaType::fromType<bool>();
    default: return QMetaType();
    }
}

// A forward-only result whose statement runs on the connection's shared read transaction,
// or (`onWrite`) in the driver's write transaction: there a statement with RETURNING gives its
// row as Qt's driver gives it, and the rows it changed are counted.
class TSharedReadResult final : public QSqlResult {
public:
    TSharedReadResult(const QSqlDriver* driver, std::shared_ptr<TFirebirdReads::TState> state, bool onWrite = false)
        : QSqlResult(driver), state_(std::move(state)), onWrite_(onWrite)
    {
        // Only the current row is held in row_, so there is no way back to an earlier one.
        QSqlResult::setForwardOnly(true);
    }
    ~TSharedReadResult() override
    {
        // The cursor is closed first so that its count on the transaction is taken back; dropping
        // the statement alone would not do that.
        CloseCursor();
        FreeStatement();
    }

    // Whether the statement runs in the driver's write transaction of `state`.
    bool RunsInWriteOf(const TFirebirdReads::TState* state) const { return onWrite_ && state_.get() == state && stmt_; }

protected:
    QVariant handle() const override { return QVariant::fromValue(stmt_); }

    void setActive(bool active) override
    {
        // Deactivating closes the cursor but leaves the statement prepared. Keep depends on this:
        // a finished query can be run again without preparing.
        if (!active) CloseCursor();
        QSqlResult::setActive(active);
    }
    void detachFromResultSet() override { CloseCursor(); }

    bool prepare(const QString& sql) override
    {
        record_.reset();
        CloseCursor();
        FreeStatement();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        ISC_STATUS_ARRAY status{};
        // Preparing needs an open transaction, but the statement belongs to the attachment, not to
        // it. exec asks for a transaction again and may get a different one.
        std::shared_ptr<TReadTransaction> tx = Transaction(status);
        if (!tx) return Fail(status, "Could not start transaction");
        if (isc_dsql_allocate_statement(status, &state_->db, &stmt_)) return Fail(status, "Could not allocate statement");
        // Room for 16 columns covers many statements in one call. For one with 20 columns sqld
        // comes back as 20 against a sqln of 16, and the describe below repeats the work with 20
        // entries.
        out_.Allocate(16);
        const QByteArray text = sql.toUtf8();
        // A length of 0 tells the client that the text ends at its null byte, which QByteArray
        // supplies.
        if (isc_dsql_prepare(status, &tx->tr, &stmt_, 0, text.constData(), SQL_DIALECT_V6, out_.Get()))
            return Fail(status, "Could not prepare statement");
        if (out_.Get()->sqld > out_.Get()->sqln) {
            out_.Allocate(out_.Get()->sqld);
            if (isc_dsql_describe(status, &stmt_, SQL_DIALECT_V6, out_.Get()))
                return Fail(status, "Could not describe statement");
        }
        out_.Bind();
        // Parameters follow the same pattern as columns: 16 entries first, then the exact number
        // if that was too few.
        in_.Allocate(16);
        if (isc_dsql_describe_bind(status, &stmt_, SQL_DIALECT_V6, in_.Get()))
            return Fail(status, "Could not describe input statement");
        if (in_.Get()->sqld > in_.Get()->sqln) {
            in_.Allocate(in_.Get()->sqld);
            if (isc_dsql_describe_bind(status, &stmt_, SQL_DIALECT_V6, in_.Get()))
                return Fail(status, "Could not describe input statement");
        }
        in_.Bind();
        char item = isc_info_sql_stmt_type;
        char info[16]{};
        if (isc_dsql_sql_info(status, &stmt_, 1, &item, sizeof info, info)) return Fail(status, "Could not get query info");
        // The answer is one item byte, a length of two bytes, then the value; hence the offsets 1
        // and 3.
        const short length = short(isc_vax_integer(info + 1, 2));
        const long type = isc_vax_integer(info + 3, length);
        type_ = type;
        procedure_ = type == isc_info_sql_stmt_exec_procedure;
        // QSqlQuery fetches rows only from a result marked as a select. On the write side a
        // statement of the procedure type that has output columns is therefore marked so too, and
        // its single row can be fetched.
        setSelect((type == isc_info_sql_stmt_select || (onWrite_ && procedure_)) && out_.Count() > 0);
        row_.assign(size_t(out_.Count()), QVariant());
        return true;
    }

    bool exec() override
    {
        CloseCursor();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        if (!stmt_) return false;
        ISC_STATUS_ARRAY status{};
        std::shared_ptr<TReadTransaction> tx = Transaction(status);
        if (!tx) return Fail(status, "Could not start transaction");
        int outcome = Run(tx, status);
        // Outcome 1 means the read-only transaction refused a write. A SELECT on a procedure that
        // inserts, for example, fails in the shared transaction and runs a second time in a
        // read-write one. On the write side there is nothing to try again.
        if (outcome > 0 && !onWrite_) {
            // A statement that writes after all (a selectable procedure) runs in a
            // transaction of its own; the read-only one it tried wrote nothing.
            tx = state_->Own(status);
            if (!tx) return Fail(status, "Could not start transaction");
            outcome = Run(tx, status);
        }
        if (outcome != 0) return false;
        setActive(true);
        return true;
    }

    // Runs the statement on `tx` and reads its first row, so that a refusal to write comes
    // before anything is read: 0 done, 1 the read-only transaction refused, -1 failed.
    int Run(const std::shared_ptr<TReadTransaction>& tx, ISC_STATUS* status)
    {
        pending_ = TPending::None;
        // Inputs are bound anew for each run, not once per exec, because a BLOB parameter is
        // created inside `tx` and a second run uses another transaction.
        if (!BindInputs(tx)) return -1;
        if (onWrite_ && procedure_) {
            // The statement's one row (RETURNING) comes with its run; no cursor is opened.
            if (isc_dsql_execute2(status, &tx->tr, &stmt_, SQL_DIALECT_V6, in_.Count() ? in_.Get() : nullptr,
                                  out_.Count() ? out_.Get() : nullptr)) {
                Fail(status, "Unable to execute query");
                return -1;
            }
            if (out_.Count() == 0) return 0;
            tx_ = tx;  // a BLOB it gives is read in it
            const bool read = ReadRow();
            // Cleared directly instead of through Release, since no cursor was counted on the
            // transaction here.
            tx_.reset();
            if (!read) return -1;
            // The row is already in row_; the first fetch hands it over without asking the server.
            pending_ = TPending::Row;
            return 0;
        }
        // Looks at the leading error code and accepts it only for a read-only transaction, so the
        // same error in a read-write one is reported as a failure and not tried again.
        auto refused = [&] { return status[1] == isc_read_only_trans && tx->readOnly; };
        if (isc_dsql_execute(status, &tx->tr, &stmt_, SQL_DIALECT_V6, in_.Count() ? in_.Get() : nullptr)) {
            if (refused()) return 1;
            Fail(status, "Unable to execute query");
            return -1;
        }
        if (!isSelect()) {
            // Without a cursor there is no later Release to commit a transaction made by Own, so a
            // plain statement's work is committed here. The shared and the borrowed transaction
            // are not retired and stay open.
            if (tx->retired && tx->cursors == 0) tx->Commit();
            return 0;
        }
        tx_ = tx;
        // Counted before the first fetch, so that each way out below can call CloseCursor and
        // leave the count balanced.
        ++tx_->cursors;
        cursorOpen_ = true;
        const ISC_STATUS r = isc_dsql_fetch(status, &stmt_, SQL_DIALECT_V6, out_.Get());
        // isc_dsql_fetch returns 100 when there are no more rows. The order matters: CloseCursor
        // sets pending_ back to None, so End has to be stored after it.
        if (r == 100) {
            CloseCursor();
            pending_ = TPending::End;
            return 0;
        }
        if (r) {
            const bool again = refused();
            if (!again) Fail(status, "Could not fetch next item");
            CloseCursor();
            return again ? 1 : -1;
        }
        if (!ReadRow()) return -1;
        pending_ = TPending::Row;
        return 0;
    }

    bool reset(const QString& sql) override { return prepare(sql) && exec(); }

    QVariant data(int i) override { return i >= 0 && i < int(row_.size()) ? row_[size_t(i)] : QVariant(); }
    bool isNull(int i) override { return i < 0 || i >= int(row_.size()) || row_[size_t(i)].isNull(); }

    bool fetch(int i) override
    {
        // Asking for the current row again succeeds without reading. At row 3, fetch(3) and
        // fetch(4) can succeed, while fetch(2) and fetch(5) are refused.
        if (i == at()) return at() >= 0;
        if (i != at() + 1) return false;
        if (!FetchRow()) return false;
        setAt(i);
        return true;
    }
    // Before the first row at() is -1, so row 0 is the next one. After the last row at() is -2,
    // and fetch refuses row 0 because it is not at() + 1.
    bool fetchNext() override { return fetch(at() < 0 ? 0 : at() + 1); }
    bool fetchFirst() override
    {
        // Row 0 can be reached only from the start; once a later row is current, this returns
        // false.
        if (at() == QSql::BeforeFirstRow) return fetch(0);
        return at() == 0;
    }
    bool fetchLast() override
    {
        if (at() == QSql::AfterLastRow) return false;
        std::vector<QVariant> last;
        // Counts along to find the position: from before the first row n is -1, and three rows
        // read bring it to 2, the index of the last one. FetchRow sets the position to after the
        // last row at the end, which setAt below puts right.
        int n = at();
        bool any = at() >= 0;
        if (any) last = row_;
        while (FetchRow()) {
            last = row_;
            any = true;
            ++n;
        }
        if (!any) return false;
        row_ = std::move(last);
        setAt(n < 0 ? 0 : n);
        return true;
    }
    int size() override { return -1; }
    // The rows the last run changed, as Qt's driver counts them: those of the statement's own
    // kind (a procedure's, or a statement with RETURNING, every kind added up); -1 for reads.
    int numRowsAffected() override
    {
        if (!onWrite_ || !stmt_) return -1;
        // 0 stands for adding up all kinds, as a statement of the procedure type needs; otherwise
        // only the matching count is returned.
        char own = 0;
        switch (type_) {
        case isc_info_sql_stmt_update: own = isc_info_req_update_count; break;
        case isc_info_sql_stmt_delete: own = isc_info_req_delete_count; break;
        case isc_info_sql_stmt_insert: own = isc_info_req_insert_count; break;
        case isc_info_sql_stmt_exec_procedure: break;
        default: return -1;
        }
        char item = isc_info_sql_records;
        char buffer[64]{};
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_sql_info(status, &stmt_, 1, &item, sizeof buffer, buffer) || buffer[0] != isc_info_sql_records)
            return -1;
        int rows = -1;
        // After a header of three bytes come entries of a kind byte, a two-byte length and a
        // count. The loop stops three bytes before the buffer's end so that an entry's kind and
        // length can still be read whole.
        for (const char* p = buffer + 3; p < buffer + sizeof buffer - 3 && *p != isc_info_end;) {
            const char kind = *p++;
            const short length = short(isc_vax_integer(p, 2));
            p += 2;
            const int count = int(isc_vax_integer(p, length));
            p += length;
            if (own) {
                if (kind == own) return count;
            } else if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
                       kind == isc_info_req_delete_count) {
                // rows starts at -1 for "nothing found"; the first count replaces that instead of
                // adding to it. Inserts 1, updates 0 and deletes 0 give 1.
                rows = std::max(rows, 0) + count;
            }
        }
        return rows;
    }

    // Made once for each preparing: the columns stay as described until the next one (a
    // statement kept prepared is asked for them at each run).
    QSqlRecord record() const override
    {
        if (!record_) record_ = MakeRecord();
        return *record_;
    }

public:
    // The columns record() gives the server's type SQL_TEXT (see FixedTextColumns).
    void FixedText(std::vector<char>& fixed) const
    {
        constexpr int kSqlText = 452;
        fixed.assign(size_t(isSelect() ? out_.Count() : 0), 0);
        // The nullable bit is masked off, so the types 452 and 453 both count as fixed text.
        for (size_t i = 0; i < fixed.size(); ++i) fixed[i] = (out_.DescribedType(int(i)) & ~1) == kSqlText;
    }

private:
    QSqlRecord MakeRecord() const
    {
        QSqlRecord rec;
        // A statement that gives no rows has an empty record, which is how callers can tell it
        // from a query.
        if (!isSelect()) return rec;
        for (int i = 0; i < out_.Count(); ++i) {
            const XSQLVAR& v = out_.Var(i);
            const int type = out_.DescribedType(i);
            // The field takes the column's alias, so SELECT A AS B yields a field B; the table
            // name is that of the underlying relation.
            QSqlField f(QString::fromUtf8(v.aliasname, v.aliasname_length).simplified(), MetaTypeOf(type, v.sqlscale < 0),
                        QString::fromUtf8(v.relname, v.relname_length).simplified());
            f.setLength(v.sqllen);
            f.setPrecision(std::abs(v.sqlscale));
            // A clear lowest bit means the server described the column as not nullable.
            f.setRequiredStatus((type & 1) == 0 ? QSqlField::Required : QSqlField::Optional);
            f.setSqlType(type);
            rec.append(f);
        }
        return rec;
    }

    std::shared_ptr<TReadTransaction> Transaction(ISC_STATUS* status)
    {
        // The shared transaction is started on demand; the write one is not, so a write query
        // fails unless SetWriteTransaction has supplied it.
        return onWrite_ ? state_->Write(status) : state_->Current(status);
    }

    bool Fail(const ISC_STATUS* status, const char* what)
    {
        setLastError(ErrorOf(status, what));
        return false;
    }

    void CloseCursor()
    {
        // Makes repeated calls harmless, which matters because the end of data, an error,
        // setActive and the destructor may each close the same cursor.
        if (!cursorOpen_) return;
        pending_ = TPending::None;
        cursorOpen_ = false;
        ISC_STATUS_ARRAY status{};
        // A cursor its transaction's end has closed already says so; nothing is lost.
        isc_dsql_free_statement(status, &stmt_, DSQL_close);
        // Comes after the cursor is closed on the server, since Release may commit the transaction
        // it ran in. The statement itself stays prepared.
        state_->Release(tx_);
    }

    void FreeStatement()
    {
        if (!stmt_) return;
        ISC_STATUS_ARRAY status{};
        // DSQL_drop frees the prepared statement as well, whereas DSQL_close ends just its cursor.
        // Call CloseCursor first, or the transaction keeps counting it.
        isc_dsql_free_statement(status, &stmt_, DSQL_drop);
        stmt_ = 0;
    }

    bool FetchRow()
    {
        // What exec read ahead is used up by the first call; later calls go to the server.
        const TPending pending = pending_;
        pending_ = TPending::None;
        if (pending == TPending::Row) return true;
        if (pending == TPending::End) {
            setAt(QSql::AfterLastRow);
            return false;
        }
        // After the single row of a statement with RETURNING there is no cursor to ask, so the
        // second fetch ends here.
        if (!cursorOpen_) return false;
        ISC_STATUS_ARRAY status{};
        const ISC_STATUS r = isc_dsql_fetch(status, &stmt_, SQL_DIALECT_V6, out_.Get());
        if (r == 100) {
            // The cursor is closed as soon as the data ends, not when the query is destroyed, so a
            // retired transaction is committed without waiting for the caller.
            CloseCursor();
            setAt(QSql::AfterLastRow);
            return false;
        }
        if (r) {
            Fail(status, "Could not fetch next item");
            CloseCursor();
            return false;
        }
        return ReadRow();
    }

    bool ReadRow()
    {
        for (int i = 0; i < out_.Count(); ++i) {
            // Of the value types only a BLOB can fail, as it is fetched by calls of its own. The
            // cursor is then closed, and the rest of the row is not read.
            if (!ReadValue(i, row_[size_t(i)])) {
                CloseCursor();
                return false;
            }
        }
        return true;
    }

    // As Qt's driver gives the value, so that a row reads the same either way.
    bool ReadValue(int i, QVariant& value)
    {
        const XSQLVAR& v = out_.Var(i);
        const int type = v.sqltype & ~1;
        const bool scaled = v.sqlscale < 0;
        if ((v.sqltype & 1) && *v.sqlind < 0) {
            // A null keeps the column's type, so callers can still tell a null date from a null
            // text.
            value = QVariant(MetaTypeOf(type, scaled));
            return true;
        }
        const char* buf = v.sqldata;
        switch (type) {
        case SQL_VARYING: {
            short length = 0;
            // The buffers are plain bytes without a promised alignment, so numbers are copied out
            // instead of being read through a cast pointer.
            std::memcpy(&length, buf, sizeof length);
            value = QString::fromUtf8(buf + sizeof(short), length);
            break;
        }
        case SQL_TEXT: {
            // The server pads a fixed-width value (a CHAR column, a literal) to its width in
            // bytes; the value comes back as it was stored, as on SQLite.
            qsizetype length = v.sqllen;
            while (length > 0 && buf[length - 1] == ' ') --length;
            // Blanks that were stored on purpose at the end are cut as well; a value made of
            // blanks only comes back empty.
            value = QString::fromUtf8(buf, length);
            break;
        }
        case SQL_INT64: {
            qint64 n = 0;
            std::memcpy(&n, buf, sizeof n);
            value = scaled ? QVariant(double(n) * ScaleFactor(v.sqlscale)) : QVariant(qlonglong(n));
            break;
        }
        case SQL_LONG: {
            qint32 n = 0;
            std::memcpy(&n, buf, sizeof n);
            value = scaled ? QVariant(n * ScaleFactor(v.sqlscale)) : QVariant(int(n));
            break;
        }
        case SQL_SHORT: {
            short n = 0;
            std::memcpy(&n, buf, sizeof n);
            value = scaled ? QVariant(long(n) * ScaleFactor(v.sqlscale)) : QVariant(int(n));
            break;
        }
        case SQL_FLOAT: {
            float f = 0;
            std::memcpy(&f, buf, sizeof f);
            value = double(f);
            break;
        }
        case SQL_DOUBLE: {
            double d = 0;
            std::memcpy(&d, buf, sizeof d);
            value = d;
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts{};
            std::memcpy(&ts, buf, sizeof ts);
            // The server counts time in ten-thousandths of a second: 123456 units become 12345 ms,
            // that is 00:00:12.345, and the last digit is dropped.
            value = QDateTime(BaseDate().addDays(ts.timestamp_date), QTime(0, 0).addMSecs(int(ts.timestamp_time / 10)));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t = 0;
            std::memcpy(&t, buf, sizeof t);
            value = QTime(0, 0).addMSecs(int(t / 10));
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d = 0;
            std::memcpy(&d, buf, sizeof d);
            value = BaseDate().addDays(d);
            break;
        }
        case SQL_BOOLEAN: value = bool(*buf); break;
        case SQL_BLOB: {
            ISC_QUAD id{};
            // The row holds only the BLOB's id; the content is read now, while the transaction
            // that gave the id is still open.
            std::memcpy(&id, buf, sizeof id);
            QByteArray bytes;
            if (!ReadBlob(id, bytes)) return false;
            value = bytes;
            break;
        }
        default: value = QVariant(); break;
        }
        return true;
    }

    bool ReadBlob(ISC_QUAD& id, QByteArray& bytes)
    {
        ISC_STATUS_ARRAY status{};
        isc_blob_handle blob = 0;
        // Uses tx_, so it must be set before ReadRow runs. Run sets it for a short while even for
        // a statement without a cursor.
        if (isc_open_blob2(status, &state_->db, &tx_->tr, &blob, &id, 0, nullptr))
            return Fail(status, "Unable to open BLOB");
        constexpr unsigned short kSegment = 32768 - 1;
        qsizetype read = 0;
        for (;;) {
            // Each round makes room for one more segment behind what has been read; the surplus is
            // cut off after the loop.
            bytes.resize(read + kSegment);
            unsigned short got = 0;
            const ISC_STATUS r = isc_get_segment(status, &blob, &got, kSegment, bytes.data() + read);
            // isc_segment means that the stored segment is longer than the buffer and the next
            // call gives its remainder, so this is no reason to stop.
            if (r && status[1] != isc_segment) break;
            read += got;
        }
        bytes.resize(read);
        // The end of the BLOB arrives as a status code too. Any other code that ended the loop is
        // a failure, and closing uses a separate status vector so that this code survives for the
        // message.
        const bool ok = status[1] == isc_segstr_eof;
        ISC_STATUS_ARRAY closing{};
        isc_close_blob(closing, &blob);
        if (!ok) return Fail(status, "Unable to read BLOB");
        return true;
    }

    bool WriteBlob(const std::shared_ptr<TReadTransaction>& tx, int i, const QByteArray& bytes)
    {
        ISC_STATUS_ARRAY status{};
        isc_blob_handle blob = 0;
        // The server writes the new BLOB's id straight into the parameter's buffer, which is what
        // the statement then receives.
        auto* id = reinterpret_cast<ISC_QUAD*>(in_.Resize(i, sizeof(ISC_QUAD)));
        if (isc_create_blob2(status, &state_->db, &tx->tr, &blob, id, 0, nullptr))
            return Fail(status, "Unable to create BLOB");
        constexpr qsizetype kSegment = 16384;
        // 40000 bytes go out as 16384, 16384 and 7232. An empty value skips the loop and is stored
        // as an empty BLOB, not as null.
        for (qsizetype at = 0; at < bytes.size(); at += kSegment) {
            const auto n = (unsigned short)std::min(kSegment, bytes.size() - at);
            if (isc_put_segment(status, &blob, n, bytes.constData() + at)) {
                ISC_STATUS_ARRAY ignored{};
                // Cancelling discards the unfinished BLOB; closing it would complete it.
                isc_cancel_blob(ignored, &blob);
                return Fail(status, "Unable to write BLOB");
            }
        }
        if (isc_close_blob(status, &blob)) return Fail(status, "Unable to write BLOB");
        return true;
    }

    // The bound values into the input variables, converted as Qt's driver converts them; a
    // text goes with its own length, so the server measures it against the column.
    bool BindInputs(const std::shared_ptr<TReadTransaction>& tx)
    {
        const QList<QVariant>& values = boundValues();
        const int n = in_.Count();
        // Too many values are an error, but too few are not: with three parameters and two values
        // the third is sent as null.
        if (values.size() > n) {
            setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
            return false;
        }
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = in_.Var(i);
            const int described = in_.DescribedType(i);
            const int type = described & ~1;
            // Set from the described type at each run, because the text case changes it. The added
            // lowest bit makes the server look at the indicator, even for a parameter described as
            // not nullable.
            v.sqltype = short(described | 1);
            const QVariant value = i < values.size() ? values[i] : QVariant();
            if (value.isNull() || !value.isValid()) {
                in_.Indicator(i) = -1;
                continue;
            }
            in_.Indicator(i) = 0;
            // With scale -2 the factor is 100: 123.45 is sent as floor(0.5 + 12345) = 12345 and
            // -123.45 as floor(0.5 - 12345) = -12345. Exact halves are rounded upwards.
            const double factor = std::pow(10.0, -v.sqlscale);
            switch (type) {
            case SQL_VARYING:
            case SQL_TEXT: {
                const QByteArray bytes = value.toString().toUtf8();
                // Bytes are counted, not characters, since the length has to fit the two-byte
                // prefix and the server's limit for a VARCHAR.
                if (bytes.size() > 32765) {
                    setLastError(QSqlError(QStringLiteral("String too long"), QString(), QSqlError::StatementError));
                    return false;
                }
                // CHAR and VARCHAR parameters both go as VARYING, so a short text for a CHAR needs
                // no padding here. The buffer may have to grow beyond the described width, as the
                // text can be longer than the column.
                char* buf = in_.Resize(i, size_t(bytes.size()) + sizeof(short));
                const short length = short(bytes.size());
                std::memcpy(buf, &length, sizeof length);
                std::memcpy(buf + sizeof(short), bytes.constData(), size_t(bytes.size()));
                v.sqltype = SQL_VARYING | 1;
                v.sqllen = length;
                break;
            }
            case SQL_INT64: {
                const qint64 x = v.sqlscale < 0 ? qint64(std::floor(0.5 + value.toDouble() * factor)) : value.toLongLong();
                std::memcpy(v.sqldata, &x, sizeof x);
                break;
            }
            case SQL_LONG: {
                const qint32 x = v.sqlscale < 0 ? qint32(std::floor(0.5 + value.toDouble() * factor)) : qint32(value.toInt());
                std::memcpy(v.sqldata, &x, sizeof x);
                break;
            }
            case SQL_SHORT: {
                const short x = v.sqlscale < 0 ? short(std::floor(0.5 + value.toDouble() * factor)) : short(value.toInt());
                std::memcpy(v.sqldata, &x, sizeof x);
                break;
            }
            case SQL_FLOAT: {
                const float x = float(value.toDouble());
                std::memcpy(v.sqldata, &x, sizeof x);
                break;
            }
            case SQL_DOUBLE: {
                const double x = value.toDouble();
                std::memcpy(v.sqldata, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = value.toDateTime();
                ISC_TIMESTAMP ts{};
                // The reverse of ReadValue: milliseconds since midnight times 10, so 00:00:12.345
                // becomes 123450. Date and time are taken as the value shows them, without
                // converting its time zone.
                ts.timestamp_time = ISC_TIME(QTime(0, 0).msecsTo(dt.time()) * 10);
                ts.timestamp_date = ISC_DATE(BaseDate().daysTo(dt.date()));
                std::memcpy(v.sqldata, &ts, sizeof ts);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME t = ISC_TIME(QTime(0, 0).msecsTo(value.toTime()) * 10);
                std::memcpy(v.sqldata, &t, sizeof t);
                break;
            }
            case SQL_TYPE_DATE: {
                const ISC_DATE d = ISC_DATE(BaseDate().daysTo(value.toDate()));
                std::memcpy(v.sqldata, &d, sizeof d);
                break;
            }
            case SQL_BOOLEAN: *v.sqldata = value.toBool() ? 1 : 0; break;
            // Used for a parameter that is only tested for null, as in ? IS NULL; the indicator
            // set above says it all and there are no data to copy.
            case SQL_NULL: break;
            case SQL_BLOB: {
                // A byte array is stored as it is; any other value is stored as its text in UTF-8.
                const QByteArray bytes =
                    value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
                if (!WriteBlob(tx, i, bytes)) return false;
                break;
            }
            default:
                setLastError(QSqlError(QStringLiteral("Unsupported parameter type %1").arg(type), QString(),
                                       QSqlError::StatementError));
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<TFirebirdReads::TState> state_;
    std::shared_ptr<TReadTransaction> tx_;  // while a cursor is open
    const bool onWrite_;
    bool procedure_ = false;  // the statement gives one row with its run (RETURNING)
    long type_ = 0;           // isc_info_sql_stmt_*
    isc_stmt_handle stmt_ = 0;
    bool cursorOpen_ = false;
    // What exec read ahead: the first row, or the end.
    enum class TPending { None, Row, End };
    // Says where the next row comes from: row_, nowhere, or the open cursor when it is None.
    TPending pending_ = TPending::None;
    TDescriptor out_, in_;
    std::vector<QVariant> row_;
    mutable std::optional<QSqlRecord> record_;  // see record()
};

}  // namespace

// The attachment handle is read once, so the connection has to be open already; otherwise db stays
// 0 and no transaction can be started.
TFirebirdReads::TFirebirdReads(QSqlDatabase& connection) : state_(std::make_shared<TState>())
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (IsAttachmentHandle(handle)) state_->db = *static_cast<const isc_db_handle*>(handle.constData());
    state_->driver = connection.driver();
}

// Ends the transactions even if queries still exist elsewhere; those keep only the state object
// alive.
TFirebirdReads::~TFirebirdReads() { End(); }

bool TFirebirdReads::Available() { return true; }

QSqlQuery TFirebirdReads::NewQuery()
{
    // The driver is only asked whether it is open; the statements are ours.
    return QSqlQuery(new TSharedReadResult(state_->driver, state_));
}

void TFirebirdReads::WriteStarts() { state_->WriteStarts(); }

void TFirebirdReads::SetWriteTransaction(unsigned transaction)
{
    // Passing 0 just drops the former handle. Results ask the state for the transaction at each
    // run, so a write statement prepared earlier runs in the new one.
    state_->write.reset();
    if (!transaction) return;
    auto write = std::make_shared<TReadTransaction>(state_->db);
    write->tr = isc_tr_handle(transaction);
    write->borrowed = true;
    write->readOnly = false;
    state_->write = std::move(write);
}

bool TFirebirdReads::HasWriteTransaction() const { return state_->write && state_->write->tr; }

// May be called before SetWriteTransaction, but preparing the query fails until that has been
// done.
QSqlQuery TFirebirdReads::NewWriteQuery() { return QSqlQuery(new TSharedReadResult(state_->driver, state_, true)); }

bool TFirebirdReads::RunsNow(const QSqlQuery& query) const
{
    // The cast sorts out queries of Qt's own driver. The rest must be prepared, made for the write
    // side, and belong to this same connection state.
    const auto* result = dynamic_cast<const TSharedReadResult*>(query.result());
    return result && HasWriteTransaction() && result->RunsInWriteOf(state_.get());
}

void TFirebirdReads::Keep(const QString& sql, QSqlQuery query)
{
    // A query that does not qualify is dropped without an error, so callers may offer any query.
    if (!RunsNow(query)) return;
    // Closes the cursor before storing, so a waiting statement holds no count on the transaction.
    query.finish();
    auto& kept = state_->kept;
    kept.emplace_front(sql, std::move(query));
    // Newest first: a 33rd statement pushes out the one that was given back longest ago.
    if (kept.size() > TState::kKept) kept.pop_back();
    state_->keptUse.start();
    state_->ArmIdle();
}

bool TFirebirdReads::TakeKept(const QString& sql, QSqlQuery& query)
{
    auto& kept = state_->kept;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // The text must match exactly, including case and spacing. If the same text was kept
        // twice, the one given back last is found first.
        if (it->first != sql) continue;
        QSqlQuery q = std::move(it->second);
        // Taken out of the list while in use, so two callers cannot run the same statement at
        // once; the caller gives it back with Keep.
        kept.erase(it);
        state_->keptUse.start();
        // Without an open write transaction the statement is let go of, although it has already
        // left the list.
        if (!RunsNow(q)) return false;
        query = std::move(q);
        return true;
    }
    return false;
}

void TFirebirdReads::ForgetKept() { state_->kept.clear(); }

void TFirebirdReads::End() { state_->End(); }

int TFirebirdReads::TransactionsStarted() const { return state_->started; }

// Speaks of the shared transaction only, not of retired ones, those made by Own, or the driver's.
bool TFirebirdReads::TransactionOpen() const { return state_->current && state_->current->tr; }

bool TFirebirdReads::FixedTextColumns(const QSqlQuery& query, std::vector<char>& fixed)
{
    const auto* result = dynamic_cast<const TSharedReadResult*>(query.result());
    // For a query not made by this class `fixed` is left untouched.
    if (!result) return false;
    result->FixedText(fixed);
    return true;
}

#else

struct TFirebirdReads::TState {};

TFirebirdReads::TFirebirdReads(QSqlDatabase&) : state_(std::make_shared<TState>()) {}
TFirebirdReads::~TFirebirdReads() = default;
bool TFirebirdReads::Available() { return false; }
QSqlQuery TFirebirdReads::NewQuery() { return QSqlQuery(); }
void TFirebirdReads::WriteStarts() {}
void TFirebirdReads::SetWriteTransaction(unsigned) {}
bool TFirebirdReads::HasWriteTransaction() const { return false; }
QSqlQuery TFirebirdReads::NewWriteQuery() { return QSqlQuery(); }
bool TFirebirdReads::RunsNow(const QSqlQuery&) const { return false; }
void TFirebirdReads::Keep(const QString&, QSqlQuery) {}
bool TFirebirdReads::TakeKept(const QString&, QSqlQuery&) { return false; }
void TFirebirdReads::ForgetKept() {}
void TFirebirdReads::End() {}
int TFirebirdReads::TransactionsStarted() const { return 0; }
bool TFirebirdReads::TransactionOpen() const { return false; }
bool TFirebirdReads::FixedTextColumns(const QSqlQuery&, std::vector<char>&) { return false; }

#endif

bool TFirebirdReads::OnlyReads(const QString& sql)
{
    // A cursor asks this of the same few texts again at every search: the last answers are
    // kept by text.
    struct TAnswer {
        QString sql;
        bool reads = false;
    };
    constexpr size_t kKept = 8;
    thread_local std::array<TAnswer, kKept> kept;
    thread_local size_t next = 0;
    for (const TAnswer& a : kept)
        if (a.sql.size() == sql.size() && a.sql == sql) return a.reads;
    // Any other leading keyword is answered with false, the answer for a statement that may write.
    bool reads = LeadingKeyword(sql) == QLatin1String("SELECT");
    if (reads) {
        // These take a row lock or move a generator. The whole text is searched, literals
        // included, so SELECT 'FOR UPDATE' FROM T is answered false as well. A procedure that
        // writes cannot be seen in the text; exec handles that case.
        static const QRegularExpression writes(QStringLiteral("\\b(GEN_ID|NEXT\\s+VALUE|WITH\\s+LOCK|FOR\\s+UPDATE)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        reads = !writes.match(sql).hasMatch();
    }
    kept[next] = {sql, reads};
    // The slots are filled in turn, so the ninth different text replaces the first. Being per
    // thread, they need no lock.
    next = (next + 1) % kKept;
    return reads;
}

namespace {

// Tells whether a statement's columns may change when its tables do, which a star at the top level
// of the select list causes. T.* gives true and COUNT(*) false. In doubt the answer is true: for
// anything but a SELECT, for an unclosed quote, for a list without FROM, and for a product such as
// A * B.
bool ScanColumnsFollowTables(const QString& sql)
{
    if (LeadingKeyword(sql) != QLatin1String("SELECT")) return true;
    const qsizetype start = sql.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
    if (start < 0) return true;
    // Characters that can be part of a name; testing both neighbours keeps DATE_FROM and FROM_DATE
    // from being taken for FROM.
    const auto word = [](QChar c) {
        const char16_t u = c.unicode();
        if (u < 128) return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'$';
        return c.isLetterOrNumber();
    };
    // Inside parentheses neither a star nor FROM counts, so a subquery or EXTRACT(YEAR FROM D)
    // does not end the scan early.
    int depth = 0;
    for (qsizetype i = start + 6; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            if (close < 0) return true;
            // Jumps over a literal or a quoted name. A doubled quote needs no special case:
            // 'it''s' is passed as two literals side by side.
            i = close;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && c == u'*') {
            return true;
        } else if (depth == 0 && (c == u'F' || c == u'f' || c.unicode() >= 128) && !word(sql[i - 1]) &&
                   QStringView(sql).mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0 &&
                   (i + 4 >= sql.size() || !word(sql[i + 4]))) {
            // Only an F (or a character outside ASCII, compared as before) can begin FROM.
            return false;
        }
    }
    return true;
}

}  // namespace

bool TFirebirdReads::ColumnsFollowTables(const QString& sql)
{
    // A statement run once per card is asked about at every run: the last answers are kept
    // with their texts.
    struct TAnswer {
        QString Sql;
        bool Follow = true;
    };
    thread_local std::array<TAnswer, 4> answers;
    thread_local std::size_t next = 0;
    // Unused slots hold a null text, which QString treats as equal to an empty one; the null test
    // keeps them from matching.
    for (const TAnswer& a : answers)
        if (!a.Sql.isNull() && a.Sql == sql) return a.Follow;
    const bool follow = ScanColumnsFollowTables(sql);
    answers[next] = {sql, follow};
    next = (next + 1) % answers.size();
    return follow;
}
