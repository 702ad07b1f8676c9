/*
 * Copies one BLOB field of one keyed row between the database and the caller's callbacks, block by
 * block. Read and Write pick a path by the driver family: SQLite goes through its incremental BLOB
 * calls, Firebird through its segment calls when the client library is compiled in, and the
 * remaining kinds hold the whole value in memory. The paths share the WHERE text built from the
 * key fields, with the key values bound in the same order. Reads tell a missing row, a NULL and a
 * value apart, and the sink runs only for a value with at least one byte. The SQLite and Firebird
 * writes fill the value inside a transaction or savepoint, so an error part way brings the old
 * value back.
 */
#include "platform/db/blob_stream.h"

#include "platform/base/utf16_text.h"
#include "platform/db/alias_config.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_client.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

// Raised for a row that is not found and also for key lists that cannot name a row.
constexpr char16_t kRowMissing[] = u"Запись таблицы %1 не найдена: поле %2 не может быть прочитано или записано";
constexpr char16_t kShortSource[] = u"Поле %1: записано меньше данных, чем ожидалось; значение оставлено прежним";
constexpr char16_t kBlobFailed[] = u"Поле %1: %2";

}  // namespace

// The names become part of the SQL text, where they cannot be bound as parameters, so they are
// checked here once for all later statements. The checks read the members because the arguments
// have already been moved from.
TBlobStream::TBlobStream(TDatabase& db, QString table, QString blobField, QStringList keyFields, QVariantList keyValues)
    : db_(db), table_(std::move(table)), field_(std::move(blobField)), keyFields_(std::move(keyFields)),
      keyValues_(std::move(keyValues))
{
    CheckSqlIdentifier(table_, true);
    CheckSqlIdentifier(field_);
    // Without key fields the WHERE clause would have no condition, and lists of different lengths
    // would leave a marker without its value.
    if (keyFields_.isEmpty() || keyFields_.size() != keyValues_.size())
        DatabaseError(T(kRowMissing).arg(table_, field_));
    for (const QString& key : keyFields_) CheckSqlIdentifier(key);
}

// Binds go to the ? marks by position, so callers list them in the order of the text: for an
// UPDATE the new value first, then the keys. Both a failed prepare and a failed execution are
// reported with the statement's text.
QSqlQuery TBlobStream::Run(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db_.Handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) db_.RaiseError(q.lastError(), sql);
    for (const QVariant& v : binds) q.addBindValue(v);
    if (!q.exec()) db_.RaiseError(q.lastError(), sql);
    return q;
}

// Two key fields A and B give a condition of the form A = ? AND B = ?, each name as SqlIdentifier
// writes it for the server. The order of keyFields_ fixes the order in which keyValues_ must be
// bound.
QString TBlobStream::Where() const
{
    QStringList parts;
    for (const QString& key : keyFields_) parts << SqlIdentifier(key, db_.ServerKind()) + QStringLiteral(" = ?");
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The state is the only way to tell an empty value from a NULL or a missing row, since the sink is
// called in none of the three cases. In a build without the Firebird client, that family takes the
// default path.
TBlobState TBlobStream::Read(const std::function<void(const char*, int)>& sink)
{
    switch (DriverFamily(db_.ResolvedDriverName())) {
    case TDriverFamily::Sqlite: return ReadSqlite(sink);
#ifdef TRAMIN_HAVE_FBCLIENT
    case TDriverFamily::Firebird: return ReadFirebird(sink);
#endif
    default: return ReadWhole(sink);
    }
}

// The source may hand over fewer bytes than asked and ends with zero or a negative count; `size`
// is the exact length it has to deliver.
void TBlobStream::Write(qint64 size, const std::function<int(char*, int)>& source)
{
    switch (DriverFamily(db_.ResolvedDriverName())) {
    case TDriverFamily::Sqlite: WriteSqlite(size, source); break;
#ifdef TRAMIN_HAVE_FBCLIENT
    case TDriverFamily::Firebird: WriteFirebird(size, source); break;
#endif
    default: WriteWhole(size, source); break;
    }
}

// ---- whole values (ODBC kinds)

TBlobState TBlobStream::ReadWhole(const std::function<void(const char*, int)>& sink)
{
    const int kind = db_.ServerKind();
    const QString sql = QStringLiteral("SELECT ") + SqlIdentifier(field_, kind) + QStringLiteral(" FROM ") +
                        SqlIdentifier(table_, kind, true) + Where();
    QSqlQuery q = Run(sql, keyValues_);
    if (!q.next()) return TBlobState::NoRow;
    if (q.value(0).isNull()) return TBlobState::Null;
    // The value is copied out and the query finished before the first sink call, so the callback
    // does not run with a statement still open.
    const QByteArray value = q.value(0).toByteArray();
    q.finish();
    // A value of two and a half blocks reaches the sink in three calls, the last one half full.
    for (qsizetype at = 0; at < value.size(); at += kBlockSize)
        sink(value.constData() + at, int(std::min<qsizetype>(kBlockSize, value.size() - at)));
    return TBlobState::Value;
}

namespace {

// Fills `buffer` from `source` until it holds `wanted` bytes or the source ends.
int FillBlock(const std::function<int(char*, int)>& source, char* buffer, int wanted)
{
    // Asked for 10 bytes from a source that gives 4, 4 and then 0, this returns 8, which callers
    // detect by comparing the result with `wanted`.
    int got = 0;
    while (got < wanted) {
        const int n = source(buffer + got, wanted - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

}  // namespace

void TBlobStream::WriteWhole(qint64 size, const std::function<int(char*, int)>& source)
{
    QByteArray value(qsizetype(size), Qt::Uninitialized);
    // The source is read to the end before any SQL runs, so a short one leaves the row untouched.
    if (FillBlock(source, value.data(), int(size)) != size) DatabaseError(T(kShortSource).arg(field_));
    const int kind = db_.ServerKind();
    const QString sql = QStringLiteral("UPDATE ") + SqlIdentifier(table_, kind, true) + QStringLiteral(" SET ") +
                        SqlIdentifier(field_, kind) + QStringLiteral(" = ?") + Where();
    QSqlQuery q = Run(sql, QVariantList{value} + keyValues_);
    if (q.numRowsAffected() == 0) DatabaseError(T(kRowMissing).arg(table_, field_));
}

// ---- SQLite: the incremental BLOB calls on the row's rowid

namespace {

// With both flags false the field holds some other SQLite storage class, such as text or a number.
struct TSqliteRow {
    qint64 rowid = 0;
    bool isNull = false;
    bool isBlob = false;
};

}  // namespace

TBlobState TBlobStream::ReadSqlite(const std::function<void(const char*, int)>& sink)
{
    const QString sql = QStringLiteral("SELECT rowid, typeof(") + SqlIdentifier(field_, 0) + QStringLiteral(") FROM ") +
                        SqlIdentifier(table_, 0, true) + Where();
    // The block below ends the query before the BLOB is opened; only the plain results in `row`
    // outlive it.
    TSqliteRow row;
    {
        QSqlQuery q = Run(sql, keyValues_);
        if (!q.next()) return TBlobState::NoRow;
        row.rowid = q.value(0).toLongLong();
        const QString type = q.value(1).toString();
        row.isNull = type == QLatin1String("null");
        row.isBlob = type == QLatin1String("blob");
    }
    if (row.isNull) return TBlobState::Null;
    // A value stored as text cannot be opened as a BLOB; it is read whole.
    if (!row.isBlob) return ReadWhole(sink);
    sqlite3* handle = SqliteHandle(db_.Handle());
    sqlite3_blob* blob = nullptr;
    // The API takes plain names, not SQL, so the identifiers are passed unquoted. The 0 after the
    // rowid opens the value for reading only.
    if (sqlite3_blob_open(handle, "main", table_.toUtf8().constData(), field_.toUtf8().constData(), row.rowid, 0,
                          &blob) != SQLITE_OK)
        DatabaseError(T(kBlobFailed).arg(field_, QString::fromUtf8(sqlite3_errmsg(handle))));
    std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob*)> guard(blob, sqlite3_blob_close);
    const int size = sqlite3_blob_bytes(blob);
    char buffer[kBlockSize];
    for (int at = 0; at < size; at += kBlockSize) {
        const int n = std::min(kBlockSize, size - at);
        if (sqlite3_blob_read(blob, buffer, n, at) != SQLITE_OK)
            DatabaseError(T(kBlobFailed).arg(field_, QString::fromUtf8(sqlite3_errmsg(handle))));
        sink(buffer, n);
    }
    return TBlobState::Value;
}

// Incremental writing cannot change a value's length, so the row first gets a zero-filled BLOB of
// `size` bytes, which is then overwritten in place. A size of 0 skips the loop and leaves an empty
// value, not NULL.
void TBlobStream::WriteSqlite(qint64 size, const std::function<int(char*, int)>& source)
{
    // When a transaction is already running it belongs to the caller and must not be committed or
    // rolled back here; a savepoint then limits the undo to this write.
    const bool own = !db_.InTransaction();
    QSqlDatabase& connection = db_.Handle();
    auto exec = [this](const QString& sql, const QVariantList& binds) { return Run(sql, binds); };
    if (own)
        db_.StartTransaction();
    else
        exec(QStringLiteral("SAVEPOINT TRAMIN_BLOB"), {});
    try {
        QVariantList binds{QVariant(size)};
        binds += keyValues_;
        const QString update = QStringLiteral("UPDATE ") + SqlIdentifier(table_, 0, true) + QStringLiteral(" SET ") +
                               SqlIdentifier(field_, 0) + QStringLiteral(" = zeroblob(?)") + Where();
        if (exec(update, binds).numRowsAffected() == 0) DatabaseError(T(kRowMissing).arg(table_, field_));
        qint64 rowid = 0;
        {
            QSqlQuery q = exec(QStringLiteral("SELECT rowid FROM ") + SqlIdentifier(table_, 0, true) + Where(), keyValues_);
            if (!q.next()) DatabaseError(T(kRowMissing).arg(table_, field_));
            rowid = q.value(0).toLongLong();
        }
        // This is the connection that ran the UPDATE, so the handle sees the new zero-filled value
        // before it is committed.
        sqlite3* handle = SqliteHandle(connection);
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(handle, "main", table_.toUtf8().constData(), field_.toUtf8().constData(), rowid, 1,
                              &blob) != SQLITE_OK)
            DatabaseError(T(kBlobFailed).arg(field_, QString::fromUtf8(sqlite3_errmsg(handle))));
        // On an exception the guard closes the handle during unwinding, before the catch block
        // below rolls back.
        std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob*)> guard(blob, sqlite3_blob_close);
        char buffer[kBlockSize];
        for (qint64 at = 0; at < size; at += kBlockSize) {
            const int wanted = int(std::min<qint64>(kBlockSize, size - at));
            if (FillBlock(source, buffer, wanted) != wanted) DatabaseError(T(kShortSource).arg(field_));
            if (sqlite3_blob_write(blob, buffer, wanted, int(at)) != SQLITE_OK)
                DatabaseError(T(kBlobFailed).arg(field_, QString::fromUtf8(sqlite3_errmsg(handle))));
        }
        // One more byte is asked for, so a source longer than `size` is refused instead of being
        // cut silently.
        if (FillBlock(source, buffer, 1) != 0) DatabaseError(T(kShortSource).arg(field_));
        // Closing can itself report a failed write, so it is done by hand and checked before the
        // commit. The guard gives the handle up first because SQLite frees it even when the close
        // reports an error.
        if (sqlite3_blob_close(guard.release()) != SQLITE_OK)
            DatabaseError(T(kBlobFailed).arg(field_, QString::fromUtf8(sqlite3_errmsg(handle))));
        if (own)
            db_.Commit();
        else
            exec(QStringLiteral("RELEASE TRAMIN_BLOB"), {});
    } catch (...) {
        if (own) {
            if (db_.InTransaction()) db_.Rollback();
        } else {
            // ROLLBACK TO undoes the changes but keeps the savepoint on the stack, so RELEASE has
            // to follow. The results are not checked here, which lets the original error be the
            // one rethrown.
            QSqlQuery q(connection);
            q.exec(QStringLiteral("ROLLBACK TO TRAMIN_BLOB"));
            q.exec(QStringLiteral("RELEASE TRAMIN_BLOB"));
        }
        throw;
    }
}

// ---- Firebird: the blob segment calls in a transaction of our own on the attachment

#ifdef TRAMIN_HAVE_FBCLIENT
namespace {

// One transaction of our own with the statement that finds the row's BLOB id.
class TFbBlobRow {
public:
    // The attachment is borrowed from Qt's driver and is never detached here, but the transaction
    // is separate from the program's. It therefore sees only committed rows, and what it writes is
    // committed independently of any transaction the program has open.
    TFbBlobRow(TDatabase& db, bool write) : db_(db)
    {
        const QVariant handle = db.Handle().driver()->handle();
        if (!IsAttachmentHandle(handle)) DatabaseError(QStringLiteral("Firebird: нет соединения с базой данных"));
        attachment_ = *static_cast<const isc_db_handle*>(handle.constData());
        // Firebird counts the lock timeout in whole seconds, with at least 1 used here: 500 ms
        // gives 1 and 2500 ms gives 2.
        const int wait = std::max(1, db.BusyTimeoutMs() / 1000);
        std::vector<char> tpb{isc_tpb_version3, char(write ? isc_tpb_write : isc_tpb_read), isc_tpb_read_committed,
                              isc_tpb_rec_version, isc_tpb_wait, isc_tpb_lock_timeout, 4};
        // The timeout follows its length byte 4 with the lowest byte first: 300 seconds is 0x12C
        // and goes out as 2C 01 00 00.
        for (int i = 0; i < 4; ++i) tpb.push_back(char((wait >> (8 * i)) & 0xff));
        Check(isc_start_transaction(status_, &tr_, 1, &attachment_, short(tpb.size()), tpb.data()), {});
    }
    // Releases whatever is still open, the BLOB and the statement before the transaction they
    // belong to. A transaction that Commit has not cleared is rolled back, which is how an
    // exception discards a half-written BLOB.
    ~TFbBlobRow()
    {
        ISC_STATUS_ARRAY ignored{};
        if (blob_) isc_cancel_blob(ignored, &blob_);
        if (stmt_) isc_dsql_free_statement(ignored, &stmt_, DSQL_drop);
        if (tr_) isc_rollback_transaction(ignored, &tr_);
    }

    // The error text and code come from status_, not from the argument, so this must directly
    // follow the call that filled status_.
    void Check(ISC_STATUS failed, const QString& sql)
    {
        if (!failed) return;
        const QString text = FirebirdStatusText(status_);
        const long code = isc_sqlcode(status_);
        db_.RaiseError(QSqlError(QString(), text, QSqlError::StatementError, QString::number(code)), sql);
    }

    // The key values as UTF-8 texts, the server converting them to the key columns' types.
    void BindKeys(XSQLDA* in, int first, const QVariantList& values)
    {
        // The descriptor only points at the bytes, so texts_ keeps them alive until the statement
        // has run. `first` skips markers that precede the keys: 0 for the search, 1 for the
        // update, whose first marker is the BLOB.
        for (int i = 0; i < values.size(); ++i) {
            texts_.push_back(values[i].toString().toUtf8());
            XSQLVAR& var = in->sqlvar[first + i];
            var.sqltype = SQL_TEXT;
            var.sqlsubtype = 4;  // UTF8
            var.sqllen = short(texts_.back().size());
            var.sqldata = texts_.back().data();
            // SQL_TEXT without the added 1 means not nullable, so no indicator is needed.
            var.sqlind = nullptr;
        }
    }

    // The zeroed allocation leaves unused members empty. At least one variable is reserved even
    // for n = 0, while sqln and sqld keep the real count.
    static std::unique_ptr<XSQLDA, void (*)(XSQLDA*)> Sqlda(int n)
    {
        auto* da = static_cast<XSQLDA*>(calloc(1, XSQLDA_LENGTH(std::max(1, n))));
        da->version = SQLDA_VERSION1;
        da->sqln = da->sqld = short(n);
        return {da, [](XSQLDA* p) { free(p); }};
    }

    // Finds the row; false when it is not there. `id` and `isNull` give its BLOB.
    bool Find(const QString& sql, const QVariantList& keys)
    {
        Check(isc_dsql_allocate_statement(status_, &attachment_, &stmt_), sql);
        auto out = Sqlda(1);
        const QByteArray text = sql.toUtf8();
        Check(isc_dsql_prepare(status_, &tr_, &stmt_, 0, text.constData(), SQL_DIALECT_V6, out.get()), sql);
        // Preparing has described the column here; the entry is now pointed at `id`. The added 1
        // marks it nullable, so the server reports NULL through ind_.
        out->sqlvar[0].sqltype = SQL_BLOB + 1;
        out->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
        out->sqlvar[0].sqlind = &ind_;
        auto in = Sqlda(int(keys.size()));
        BindKeys(in.get(), 0, keys);
        Check(isc_dsql_execute(status_, &tr_, &stmt_, SQL_DIALECT_V6, in.get()), sql);
        const ISC_STATUS fetched = isc_dsql_fetch(status_, &stmt_, SQL_DIALECT_V6, out.get());
        // 100 is the fetch status for no more rows, not an error. The statement is left for the
        // destructor.
        if (fetched == 100) return false;
        Check(fetched, sql);
        isNull = ind_ < 0;
        ISC_STATUS_ARRAY ignored{};
        isc_dsql_free_statement(ignored, &stmt_, DSQL_drop);
        // Dropping the statement closes its cursor before the caller goes on, and the zero keeps
        // the destructor from dropping it again.
        stmt_ = 0;
        return true;
    }

    void Commit()
    {
        Check(isc_commit_transaction(status_, &tr_), {});
        // Reached only after a successful commit; if the commit fails, tr_ stays set and the
        // destructor rolls back.
        tr_ = 0;
    }

    TDatabase& db_;
    ISC_STATUS_ARRAY status_{};
    isc_db_handle attachment_ = 0;
    isc_tr_handle tr_ = 0;
    isc_stmt_handle stmt_ = 0;
    isc_blob_handle blob_ = 0;
    ISC_QUAD id{};
    bool isNull = false;
    short ind_ = 0;
    std::vector<QByteArray> texts_;
};

}  // namespace

TBlobState TBlobStream::ReadFirebird(const std::function<void(const char*, int)>& sink)
{
    const int kind = db_.ServerKind();
    const QString sql = QStringLiteral("SELECT ") + SqlIdentifier(field_, kind) + QStringLiteral(" FROM ") +
                        SqlIdentifier(table_, kind, true) + Where();
    TFbBlobRow row(db_, false);
    if (!row.Find(sql, keyValues_)) return TBlobState::NoRow;
    if (row.isNull) return TBlobState::Null;
    row.Check(isc_open_blob2(row.status_, &row.attachment_, &row.tr_, &row.blob_, &row.id, 0, nullptr), sql);
    char buffer[kBlockSize];
    int filled = 0;
    for (;;) {
        unsigned short got = 0;
        // Segments of any length are packed into full blocks. With room for 10 bytes and segments
        // of 6 and 8, the second call gets 4 bytes and the code isc_segment, meaning the rest of
        // that segment comes next; the block is sent and the following call gets the other 4. The
        // length argument is 16 bits wide, so kBlockSize must fit in it.
        const ISC_STATUS rc =
            isc_get_segment(row.status_, &row.blob_, &got, (unsigned short)(kBlockSize - filled), buffer + filled);
        if (rc == isc_segstr_eof) break;
        if (rc && rc != isc_segment) row.Check(rc, sql);
        filled += got;
        if (filled == kBlockSize) {
            sink(buffer, filled);
            filled = 0;
        }
    }
    if (filled > 0) sink(buffer, filled);
    row.Check(isc_close_blob(row.status_, &row.blob_), sql);
    row.blob_ = 0;
    row.Commit();
    return TBlobState::Value;
}

void TBlobStream::WriteFirebird(qint64 size, const std::function<int(char*, int)>& source)
{
    const int kind = db_.ServerKind();
    const QString select = QStringLiteral("SELECT ") + SqlIdentifier(field_, kind) + QStringLiteral(" FROM ") +
                           SqlIdentifier(table_, kind, true) + Where();
    TFbBlobRow row(db_, true);
    // The search comes first so that a missing row is reported before any data is sent. The BLOB
    // id it finds is not used for the write.
    if (!row.Find(select, keyValues_)) DatabaseError(T(kRowMissing).arg(table_, field_));
    ISC_QUAD id{};
    // The data goes into a new BLOB with its own id; the row keeps pointing at the old one until
    // the UPDATE below.
    row.Check(isc_create_blob2(row.status_, &row.attachment_, &row.tr_, &row.blob_, &id, 0, nullptr), select);
    char buffer[kBlockSize];
    for (qint64 at = 0; at < size; at += kBlockSize) {
        const int wanted = int(std::min<qint64>(kBlockSize, size - at));
        if (FillBlock(source, buffer, wanted) != wanted) DatabaseError(T(kShortSource).arg(field_));
        // Each block becomes one segment, its length again limited to 16 bits.
        row.Check(isc_put_segment(row.status_, &row.blob_, (unsigned short)wanted, buffer), select);
    }
    if (FillBlock(source, buffer, 1) != 0) DatabaseError(T(kShortSource).arg(field_));
    // The new BLOB has to be complete and closed before its id can be stored in the row.
    row.Check(isc_close_blob(row.status_, &row.blob_), select);
    row.blob_ = 0;
    const QString update = QStringLiteral("UPDATE ") + SqlIdentifier(table_, kind, true) + QStringLiteral(" SET ") +
                           SqlIdentifier(field_, kind) + QStringLiteral(" = ?") + Where();
    // Variable 0 carries the BLOB id for the SET marker, and the keys follow from 1, matching the
    // order of the marks in the text.
    auto in = TFbBlobRow::Sqlda(int(keyValues_.size()) + 1);
    in->sqlvar[0].sqltype = SQL_BLOB;
    in->sqlvar[0].sqllen = sizeof(ISC_QUAD);
    in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    row.BindKeys(in.get(), 1, keyValues_);
    const QByteArray text = update.toUtf8();
    row.Check(isc_dsql_execute_immediate(row.status_, &row.attachment_, &row.tr_, 0, text.constData(),
                                         SQL_DIALECT_V6, in.get()),
              update);
    row.Commit();
}
#endif
