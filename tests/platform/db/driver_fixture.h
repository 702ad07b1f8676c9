#pragma once
// One database per driver, shared by a suite (a Firebird database is slow to make); each test
// makes tables of its own names, so the tests stay independent.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

class DriverTest : public ::testing::TestWithParam<TestDriver> {
protected:
    void SetUp() override { SKIP_WITHOUT_FIREBIRD_SERVER(GetParam()); }

public:
    static void SetUpTestSuite() { shared_ = new Shared; }
    static void TearDownTestSuite()
    {
        delete shared_;
        shared_ = nullptr;
    }
    // One database per driver for the suite; every test makes tables of its own names.
    TDatabase& Db()
    {
        auto& db = shared_->dbs[int(GetParam())];
        if (!db) {
            const QString alias = QStringLiteral("DRV_") + TestDriverName(GetParam()).toUpper();
            db = MakeTestDatabase(GetParam(), shared_->inst.Path(), alias);
            db->Open();
        }
        return *db;
    }
    // A second connection to the same database: another user.
    std::unique_ptr<TDatabase> OtherUser()
    {
        auto other = std::make_unique<TDatabase>();
        other->DatabaseName = Db().DatabaseName + QStringLiteral("_OTHER");
        other->AliasName = Db().AliasName;
        other->Params = Db().Params;
        other->Open();
        return other;
    }
    struct Shared {
        TestInstallation inst;
        std::unique_ptr<TDatabase> dbs[4];
    };
    static inline Shared* shared_ = nullptr;
};


// A table of `rows` rows with ID = step, 2 * step, ... and V = ID, keyed on ID or not; its
// name starts with `prefix`.
inline QString MakeNumberedTable(TDatabase& db, const QString& prefix, int rows, bool keyed = true, int step = 1)
{
    const QString t = UniqueTestName(prefix);
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL%2, V INTEGER)")
                   .arg(t, keyed ? QStringLiteral(" PRIMARY KEY") : QString()));
    db.StartTransaction();
    TParams p;
    p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput);
    for (int i = 1; i <= rows; ++i) {
        p[0].SetAsInteger(i * step);
        db.Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (:ID, :ID)").arg(t), &p);
    }
    db.Commit();
    return t;
}

// The first column of the first row of `sql` on `db`, as an integer.
inline int ScalarInt(TDatabase& db, const QString& sql)
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {sql};
    q.Open();
    return q.Fields()[0].AsInteger();
}

inline const auto kBothDrivers = ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird);
// The cases that matter between computers run on the tests' own Firebird server too.
inline const auto kServerDrivers = ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer);
inline std::string DriverTestName(const ::testing::TestParamInfo<TestDriver>& info)
{
    return TestDriverName(info.param).toStdString();
}
