/*
 * Puts a wait limit on transactions that Qt's driver starts, by taking over the client library's
 * start function inside the process. SetFirebirdLockTimeout stores a limit in seconds per
 * attachment handle; isc_start_transaction looks it up, swaps default parameters for a block that
 * carries it, and passes the call on. After a successful start it also notes the count and handle
 * that FirebirdTransactionsStarted reports. One mutex guards both maps. The handle is read from an
 * open connection, so a limit has to be set after opening and forgotten before closing.
 */
#include "platform/db/firebird_lock_wait.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#ifdef TRAMIN_HAVE_FBCLIENT
#include <ibase.h>

#include <cstdarg>
#include <map>
#include <mutex>
#include <vector>

namespace {

std::mutex& TimeoutsMutex()
{
    static std::mutex m;
    return m;
}

// Attachment handle -> seconds.
std::map<isc_db_handle, int>& Timeouts()
{
    static std::map<isc_db_handle, int> timeouts;
    return timeouts;
}

// Attachment handle -> the transactions started on it.
std::map<isc_db_handle, TFirebirdStarts>& Started()
{
    static std::map<isc_db_handle, TFirebirdStarts> started;
    return started;
}

bool AttachmentOf(const QSqlDatabase& db, isc_db_handle& handle)
{
    if (!db.isOpen() || !db.driver()) return false;
    const QVariant v = db.driver()->handle();
    // The variant's bytes are about to be read as a raw handle, so its size and type have to match
    // first; a connection of another kind ends here with false.
    if (!v.isValid() || v.metaType().sizeOf() != int(sizeof(isc_db_handle))) return false;
    if (qstrcmp(v.typeName(), "isc_db_handle") != 0 && v.metaType() != QMetaType::fromType<isc_db_handle>()) return false;
    handle = *static_cast<const isc_db_handle*>(v.constData());
    return handle != 0;
}

// What the client library reads for each database of a transaction.
struct TTransactionBlock {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
};

}  // namespace

void SetFirebirdLockTimeout(const QSqlDatabase& db, int ms)
{
    isc_db_handle handle = 0;
    if (!AttachmentOf(db, handle)) return;
    std::lock_guard lock(TimeoutsMutex());
    // Rounding up keeps a positive limit from becoming 0 seconds: 1 ms is stored as 1, and 1500 ms
    // as (1500 + 999) / 1000 = 2.
    if (ms <= 0)
        Timeouts().erase(handle);
    else
        Timeouts()[handle] = (ms + 999) / 1000;
}

void ForgetFirebirdLockTimeout(const QSqlDatabase& db)
{
    isc_db_handle handle = 0;
    if (!AttachmentOf(db, handle)) return;
    std::lock_guard lock(TimeoutsMutex());
    Timeouts().erase(handle);
    Started().erase(handle);
}

TFirebirdStarts FirebirdTransactionsStarted(const QSqlDatabase& db)
{
    isc_db_handle handle = 0;
    if (!AttachmentOf(db, handle)) return {};
    std::lock_guard lock(TimeoutsMutex());
    const auto it = Started().find(handle);
    return it == Started().end() ? TFirebirdStarts{} : it->second;
}

// Stands in for the client library's function of the same name (the executables export it,
// so Qt's driver calls it too): a transaction asked with the default parameters on an
// attachment that has a time-out gets the same parameters (write, snapshot, wait) with that
// time-out; everything else goes to the library as it was asked.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transaction,
                                                              short count, ...)
{
    std::vector<TTransactionBlock> blocks(size_t(count > 0 ? count : 0));
    va_list args;
    va_start(args, count);
    for (auto& b : blocks) {
        b.database = va_arg(args, isc_db_handle*);
        b.tpbLength = va_arg(args, int);
        b.tpb = va_arg(args, const char*);
    }
    va_end(args);
    // b.tpb points into these buffers until isc_start_multiple returns, so they are declared
    // outside the locked block.
    std::vector<std::vector<char>> tpbs(blocks.size());
    {
        std::lock_guard lock(TimeoutsMutex());
        for (size_t i = 0; i < blocks.size(); ++i) {
            TTransactionBlock& b = blocks[i];
            if (b.tpbLength != 0 || !b.database) continue;
            const auto it = Timeouts().find(*b.database);
            if (it == Timeouts().end()) continue;
            const int seconds = it->second;
            // The limit follows its tag and the length 4 as four bytes, lowest first: 300 seconds
            // goes as 0x2c, 0x01, 0, 0.
            tpbs[i] = {char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_concurrency), char(isc_tpb_wait),
                       char(isc_tpb_lock_timeout), char(4), char(seconds & 0xff), char((seconds >> 8) & 0xff),
                       char((seconds >> 16) & 0xff), char((seconds >> 24) & 0xff)};
            b.tpbLength = int(tpbs[i].size());
            b.tpb = tpbs[i].data();
        }
    }
    // The call goes on through isc_start_multiple because isc_start_transaction is this very
    // function and would call itself.
    const ISC_STATUS result = isc_start_multiple(status, transaction, count, blocks.data());
    if (!result && count == 1 && blocks[0].database) {
        static_assert(sizeof(isc_tr_handle) <= sizeof(unsigned));
        std::lock_guard lock(TimeoutsMutex());
        TFirebirdStarts& started = Started()[*blocks[0].database];
        ++started.count;
        started.last = unsigned(*transaction);
    }
    return result;
}

#else

void SetFirebirdLockTimeout(const QSqlDatabase&, int) {}
void ForgetFirebirdLockTimeout(const QSqlDatabase&) {}
TFirebirdStarts FirebirdTransactionsStarted(const QSqlDatabase&) { return {}; }

#endif
