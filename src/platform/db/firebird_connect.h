#pragma once
// Attachments to a Firebird server: the alias's connection time-out laid on the client
// library's attach (without it the client waits minutes for a server that does not answer),
// and a refused attach told in Russian with the server it was meant for.

#include <QElapsedTimer>
#include <QString>

class QSqlError;

// Seconds a server attach waits when the alias gives no CONNECT TIMEOUT.
inline constexpr int kFirebirdConnectTimeoutSeconds = 15;

// The "host" or "host/port" of a server database name "host[/port]:path"; empty for a local
// file (a path, or a drive letter and a path).
QString FirebirdServerOf(const QString& database);

// While it lives, attachments this thread makes wait at most `seconds` for the server.
class TFirebirdConnectScope {
public:
    explicit TFirebirdConnectScope(int seconds);
    ~TFirebirdConnectScope();
    TFirebirdConnectScope(const TFirebirdConnectScope&) = delete;
    TFirebirdConnectScope& operator=(const TFirebirdConnectScope&) = delete;
    // The client library's code of the last failed attach inside the scope, 0 when none.
    long FailureCode() const;
    // Milliseconds since the scope began.
    qint64 ElapsedMs() const;

private:
    int previous_;
    QElapsedTimer timer_;
};

// Raises the failed attach to `database` on the server `server`: a server that cannot be
// reached, one that did not answer within `seconds` (the attach took `elapsedMs`), a refused
// login, each with the client's own text below; any other failure as the engine's error.
[[noreturn]] void RaiseFirebirdConnectError(const QSqlError& error, const QString& database, const QString& server,
                                            long failureCode, int seconds, qint64 elapsedMs);
