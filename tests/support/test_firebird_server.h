#pragma once
// A Firebird server of the tests' own, as the program meets one on another computer: Debian's
// server binary started once per test executable with a configuration, security database
// and lock folder of its own in a temporary folder, listening on 127.0.0.1 and a free port
// only, its SYSDBA password made at random for the run and kept in a file of that folder
// that only its owner reads. It is stopped when the executable ends, and when the executable
// dies the server gets its parent's death signal. Child processes of the tests use the
// parent's server (they find it through the environment).

#include <QString>

class TestFirebirdServer {
public:
    // The running server, started at the first call; null when it cannot start (Reason says
    // why: no server package, no free port, the server's own message).
    static TestFirebirdServer* Get();
    static QString Reason();

    // "127.0.0.1/port", the server part of a database name.
    QString Server() const;
    // The server database name of a file on the server's computer.
    QString DatabaseName(const QString& file) const { return Server() + QStringLiteral(":") + file; }
    int Port() const { return port_; }
    const QString& Password() const { return password_; }
    const QString& PasswordFile() const { return passwordFile_; }
    // The folder of the server's configuration, lock and security database files.
    const QString& Folder() const { return folder_; }

    // Stops the server now (the last call of the executable does it otherwise); Get starts
    // no other one afterwards.
    static void Stop();

    ~TestFirebirdServer();

private:
    TestFirebirdServer() = default;
    bool Start(QString& reason);
    bool Adopt(QString& reason);

    QString folder_;
    QString password_;
    QString passwordFile_;
    int port_ = 0;
    long pid_ = 0;  // 0 when the server belongs to a parent process
    long ownerPid_ = 0;
};

// A port of 127.0.0.1 that was free a moment ago (nobody listens on it), 0 when none is.
int FreeLoopbackPort();
