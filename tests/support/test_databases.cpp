/*
 * Registers an alias on the default session for the chosen kind of test database and returns a
 * TDatabase carrying that alias, without opening it. The alias parameters hold the location and,
 * for Firebird, the user name, while the password goes into the TDatabase's own Params.
 * TestInstallation points the session at a temporary installation folder for its lifetime.
 */
#include "test_databases.h"

#include "platform/db/firebird_create.h"
#include "platform/base/exception.h"
#include "platform/db/session.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <atomic>
#include <cstdlib>

QString TestDriverName(TestDriver driver)
{
    switch (driver) {
    case TestDriver::Sqlite: return QStringLiteral("Sqlite");
    case TestDriver::Firebird: return QStringLiteral("Firebird");
    case TestDriver::OdbcSqlite: return QStringLiteral("OdbcSqlite");
    case TestDriver::FirebirdServer: return QStringLiteral("FirebirdServer");
    }
    return {};
}

// The initialiser reads the old folder before the body replaces it, so the destructor can put it
// back; nested installations must therefore end in reverse order.
TestInstallation::TestInstallation() : previous_(Session().InstallationDir())
{
    Session().SetInstallationDir(folder_.Path());
}

TestInstallation::~TestInstallation() { Session().SetInstallationDir(previous_); }

namespace {

void WriteText(const QString& file, const QString& text)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) QTextStream(&f) << text;
}

}  // namespace

std::unique_ptr<TDatabase> MakeTestDatabase(TestDriver driver, const QString& folder, const QString& alias)
{
    auto db = std::make_unique<TDatabase>();
    db->DatabaseName = alias;
    db->AliasName = alias;
    switch (driver) {
    case TestDriver::Sqlite:
        Session().AddAlias(alias, QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + folder, QStringLiteral("DATABASE NAME=") + alias + QStringLiteral(".db"),
                            QStringLiteral("CREATE=TRUE")});
        break;
    case TestDriver::Firebird: {
        const QString file = QDir(folder).filePath(alias + QStringLiteral(".fdb"));
        CreateFirebirdDatabase(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        Session().AddAlias(alias, QStringLiteral("INTRBASE"),
                           {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=SYSDBA")});
        db->Params = {QStringLiteral("PASSWORD=masterkey")};
        break;
    }
    case TestDriver::FirebirdServer: {
        TestFirebirdServer* server = TestFirebirdServer::Get();
        // Get() gives null after a failed start and also after Stop(); Reason() holds the text for
        // both cases.
        if (!server) throw Exception(QStringLiteral("Firebird server: ") + TestFirebirdServer::Reason());
        const QString name = server->DatabaseName(QDir(folder).filePath(alias + QStringLiteral(".fdb")));
        CreateFirebirdDatabase(name, QStringLiteral("SYSDBA"), server->Password());
        Session().AddAlias(alias, QStringLiteral("INTRBASE"),
                           {QStringLiteral("SERVER NAME=") + name, QStringLiteral("USER NAME=SYSDBA")});
        db->Params = {QStringLiteral("PASSWORD=") + server->Password()};
        break;
    }
    case TestDriver::OdbcSqlite: {
        // unixODBC reads its driver and data-source lists from the files these variables name.
        WriteText(QDir(folder).filePath(QStringLiteral("odbcinst.ini")),
                  QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n"));
        WriteText(QDir(folder).filePath(QStringLiteral("odbc.ini")),
                  QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\n")
                      .arg(alias, QDir(folder).filePath(alias + QStringLiteral(".db"))));
        // ODBCSYSINI names the folder that holds odbcinst.ini, ODBCINI the data-source file
        // itself. Both are process-wide, and each call rewrites odbc.ini with a single entry, so
        // the latest OdbcSqlite alias is the one unixODBC can look up.
        qputenv("ODBCSYSINI", QFile::encodeName(folder));
        qputenv("ODBCINI", QFile::encodeName(QDir(folder).filePath(QStringLiteral("odbc.ini"))));
        Session().AddAlias(alias, QStringLiteral("ODBC"), {QStringLiteral("ODBC DSN=") + alias});
        break;
    }
    }
    return db;
}

QString UniqueTestName(const QString& prefix)
{
    static std::atomic<int> counter{0};
    // One counter serves every prefix: "T" and then "U" give "T1" and "U2".
    return prefix + QString::number(++counter);
}
