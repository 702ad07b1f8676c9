#pragma once
// Fresh databases for tests: a SQLite file, a Firebird database opened embedded or through
// the tests' own Firebird server (test_firebird_server.h), or a SQLite file reached through the
// ODBC driver, each under its own alias of the default session, in a temporary installation
// folder.

#include "platform/db/database.h"
#include "temp_folder.h"
#include "test_firebird_server.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

enum class TestDriver { Sqlite, Firebird, OdbcSqlite, FirebirdServer };

QString TestDriverName(TestDriver driver);
// Firebird, embedded or on the server: server kind 4.
inline bool IsFirebird(TestDriver driver) { return driver == TestDriver::Firebird || driver == TestDriver::FirebirdServer; }

// A temporary installation: the default session's installation folder while it lives.
class TestInstallation {
public:
    TestInstallation();
    ~TestInstallation();
    const QString& Path() const { return folder_.Path(); }
    QString File(const QString& name) const { return folder_.File(name); }

private:
    TempFolder folder_;
    QString previous_;
};

// Makes a new empty database of the driver in `folder` under the alias `alias` of the
// default session, and a TDatabase of the same name on it (not yet connected). The server
// driver raises an Exception when no server could start (tests skip before, with
// SKIP_WITHOUT_FIREBIRD_SERVER).
std::unique_ptr<TDatabase> MakeTestDatabase(TestDriver driver, const QString& folder, const QString& alias);

// A name no other test of this run uses (tables in a shared database).
QString UniqueTestName(const QString& prefix);

// Skips the current test when the driver is the Firebird server and no server could start.
#define SKIP_WITHOUT_FIREBIRD_SERVER(driver)                                  \
    if ((driver) == TestDriver::FirebirdServer && !TestFirebirdServer::Get()) \
    GTEST_SKIP() << "Firebird server: " << TestFirebirdServer::Reason().toStdString()

// A parameterised fixture whose whole set-up (and tear-down) is left out, and the test
// skipped, when its driver is the Firebird server and no server could start.
template <class Base>
class ServerSkipping : public Base {
protected:
    void SetUp() override
    {
        if (this->GetParam() == TestDriver::FirebirdServer && !TestFirebirdServer::Get()) {
            skipped_ = true;
            GTEST_SKIP() << "Firebird server: " << TestFirebirdServer::Reason().toStdString();
        }
        Base::SetUp();
    }
    void TearDown() override
    {
        if (!skipped_) Base::TearDown();
    }

private:
    bool skipped_ = false;
};
