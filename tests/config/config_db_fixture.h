#pragma once
// A database for the database configuration store: the CFG_* tables on a fresh SQLite or
// Firebird database under the alias CFGTEST, one configuration "MAIN", and new identifiers
// from a counter of the test's own in place of the identifier service.

#include "config/config_base_db.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "store_fixture.h"
#include "support/test_databases.h"

#include <memory>

inline void CreateCfgTables(TDatabase& db, bool firebird)
{
    const QString blob = firebird ? QStringLiteral("BLOB SUB_TYPE 0") : QStringLiteral("BLOB");
    const QStringList ddl = {
        "CREATE TABLE CFG_CONFIGURATION (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60) NOT NULL)",
        "CREATE TABLE CFG_CONFIGDATA (ID INTEGER NOT NULL, METADATA_ID INTEGER NOT NULL, NAME VARCHAR(60) NOT NULL,"
        " CONSTRAINT UQ_CFG_CONFIGDATA UNIQUE (ID, METADATA_ID))",
        "CREATE TABLE CFG_METADATA (ID INTEGER NOT NULL PRIMARY KEY, DESCRIPTION VARCHAR(255), VERSION INTEGER, SIGN VARCHAR(2))",
        "CREATE TABLE CFG_PART (ID INTEGER NOT NULL PRIMARY KEY, METADATA_ID INTEGER NOT NULL, OWNER_ID INTEGER NOT NULL,"
        " NAME VARCHAR(60) NOT NULL)",
        "CREATE TABLE CFG_COLLECTION (ID INTEGER NOT NULL PRIMARY KEY, PART_ID INTEGER NOT NULL, NAME VARCHAR(60) NOT NULL,"
        " METADATA_ID INTEGER NOT NULL)",
        "CREATE TABLE CFG_PROPERTY (ID INTEGER NOT NULL, COLLECTION_ID INTEGER NOT NULL, TYPE INTEGER NOT NULL,"
        " \"VALUE\" VARCHAR(255), CONSTRAINT PK_CFG_PROPERTY PRIMARY KEY (ID, COLLECTION_ID))",
        "CREATE TABLE CFG_BLB_PROPERTY (ID INTEGER NOT NULL, COLLECTION_ID INTEGER NOT NULL, \"VALUE\" " + blob +
            ", CONSTRAINT PK_CFG_BLB_PROPERTY PRIMARY KEY (ID, COLLECTION_ID))",
        "CREATE INDEX IX_CFG_PART_OWNER ON CFG_PART (METADATA_ID, OWNER_ID)",
        "CREATE INDEX IX_CFG_COLLECTION_PART ON CFG_COLLECTION (METADATA_ID, PART_ID)",
        "CREATE INDEX IX_CFG_PROPERTY_COLL ON CFG_PROPERTY (COLLECTION_ID)",
        "INSERT INTO CFG_CONFIGURATION (ID, NAME) VALUES (1, 'MAIN')",
        "INSERT INTO CFG_CONFIGURATION (ID, NAME) VALUES (2, 'SECOND')",
    };
    for (const QString& s : ddl) db.Execute(s);
}

// Installs a counting hook for the new identifiers while it lives.
class CountingIds {
public:
    CountingIds()
    {
        previous_ = SetConfigNewIdHook([this](const QString&, const QString&, const QString&) { return ++last; });
    }
    ~CountingIds() { SetConfigNewIdHook(std::move(previous_)); }
    qint32 last = 1000;

private:
    TConfigNewIdHook previous_;
};

class ConfigDbDatabase {
public:
    ConfigDbDatabase(TestDriver driver, const QString& folder)
    {
        db = MakeTestDatabase(driver, folder, QStringLiteral("CFGTEST"));
        db->Open();
        CreateCfgTables(*db, driver == TestDriver::Firebird);
    }
    ~ConfigDbDatabase()
    {
        if (db->InTransaction()) db->Rollback();
        db->Close();
    }
    int Count(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("CFGTEST");
        q.SQL << sql;
        q.Open();
        return q.Fields()[0].AsInteger();
    }
    QString Text(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("CFGTEST");
        q.SQL << sql;
        q.Open();
        return q.Eof() ? QStringLiteral("<none>") : q.Fields()[0].AsString();
    }
    // Every row of the CFG_* tables, to show that a failed operation changed nothing.
    QString Snapshot()
    {
        QString s;
        for (const char* t : {"CFG_CONFIGDATA", "CFG_METADATA", "CFG_PART", "CFG_COLLECTION", "CFG_PROPERTY", "CFG_BLB_PROPERTY"})
            s += QStringLiteral("%1:%2 ").arg(QLatin1String(t)).arg(Count(QStringLiteral("select count(*) from ") + QLatin1String(t)));
        return s;
    }

    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
    CountingIds ids;
};

inline const char* const kDbStore = "~CFGTEST:MAIN\\T.DAT";
