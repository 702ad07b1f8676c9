#include "platform/db/firebird_connect.h"

#include "platform/db/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_types.h"

#include <QSqlError>

#ifdef TRAMIN_HAVE_FBCLIENT
#include <dlfcn.h>
#include <ibase.h>

#include <string>
#endif

namespace {

thread_local int tConnectSeconds = 0;
thread_local long tFailureCode = 0;

}  // namespace

QString FirebirdServerOf(const QString& database)
{
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    // "C:\..." and "C:/..." are local paths of one letter before the colon.
    if (colon <= 1) return {};
    return database.left(colon);
}

TFirebirdConnectScope::TFirebirdConnectScope(int seconds) : previous_(tConnectSeconds)
{
    tConnectSeconds = seconds;
    tFailureCode = 0;
    timer_.start();
}

TFirebirdConnectScope::~TFirebirdConnectScope() { tConnectSeconds = previous_; }

long TFirebirdConnectScope::FailureCode() const { return tFailureCode; }

qint64 TFirebirdConnectScope::ElapsedMs() const { return timer_.elapsed(); }

void RaiseFirebirdConnectError(const QSqlError& error, const QString& database, const QString& server,
                               long failureCode, int seconds, qint64 elapsedMs)
{
    QString message;
#ifdef TRAMIN_HAVE_FBCLIENT
    switch (failureCode) {
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_connect_listen_err:
        message = DbMessage(DbText::ServerUnavailable).arg(server);
        break;
    case isc_connect_reject:
        // What the client says when the time-out ran out before the server answered, and
        // also when the way to the host is refused at once.
        message = elapsedMs >= qint64(seconds) * 1000 - 250 ? DbMessage(DbText::ServerNotAnswering).arg(server).arg(seconds)
                                                            : DbMessage(DbText::ServerUnavailable).arg(server);
        break;
    case isc_login:
        message = DbMessage(DbText::ServerLoginRefused).arg(server);
        break;
    default:
        break;
    }
#else
    Q_UNUSED(failureCode);
    Q_UNUSED(seconds);
    Q_UNUSED(elapsedMs);
#endif
    if (message.isEmpty()) RaiseSqlError(error, database, skInterBase);
    const QString text = error.text().trimmed();
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    throw EDBEngineError(message + QLatin1Char('\n') + text, {TDBError{DbiErr::General, ok ? native : 0, text}},
                         database);
}

#ifdef TRAMIN_HAVE_FBCLIENT
// Stands in for the client library's function of the same name (the executables export it,
// so Qt's driver calls it too): inside a connect scope the attach gets the scope's time-out,
// and a refusal's code is kept for the scope; otherwise the call goes on as it was made.
extern "C" ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name,
                                                     isc_db_handle* handle, short dpbLength, const ISC_SCHAR* dpb)
{
    using Attach = ISC_STATUS (*)(ISC_STATUS*, short, const ISC_SCHAR*, isc_db_handle*, short, const ISC_SCHAR*);
    static const auto next = reinterpret_cast<Attach>(dlsym(RTLD_NEXT, "isc_attach_database"));
    if (!next) {
        status[0] = isc_arg_gds;
        status[1] = isc_unavailable;
        status[2] = isc_arg_end;
        return status[1];
    }
    const int seconds = tConnectSeconds;
    if (seconds <= 0) return next(status, nameLength, name, handle, dpbLength, dpb);
    std::string block = dpb && dpbLength > 0 ? std::string(dpb, size_t(dpbLength)) : std::string(1, char(isc_dpb_version1));
    block += char(isc_dpb_connect_timeout);
    block += char(4);
    for (int shift = 0; shift < 32; shift += 8) block += char((seconds >> shift) & 0xff);
    const ISC_STATUS result = next(status, nameLength, name, handle, short(block.size()), block.data());
    if (result) tFailureCode = long(status[1]);
    return result;
}
#endif
