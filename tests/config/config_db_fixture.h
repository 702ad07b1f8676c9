#pragma once
// A database for the database configuration store: the CFG_* tables on a fresh SQLite or
// Firebird database under the alias CFGTEST, one configuration "MAIN", and new identifiers
// from a counter of the test's own in place of the identifier service.

#include "cfg_tables.h"
#include "config/config_base_db.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "store_fixture.h"
#include "support/test_databases.h"

#include <memory>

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
