#pragma once
// Fresh databases for tests: a SQLite file, a Firebird database opened embedded, or a SQLite
// file reached through the ODBC driver, each under its own alias of the default session, in a
// temporary installation folder.

#include "platform/db/database.h"
#include "temp_folder.h"

#include <QString>

#include <memory>

enum class TestDriver { Sqlite, Firebird, OdbcSqlite };

QString TestDriverName(TestDriver driver);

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
// default session, and a TDatabase of the same name on it (not yet connected).
std::unique_ptr<TDatabase> MakeTestDatabase(TestDriver driver, const QString& folder, const QString& alias);

// A name no other test of this run uses (tables in a shared database).
QString UniqueTestName(const QString& prefix);
