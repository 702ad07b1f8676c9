#pragma once
// One database per driver, shared by a suite (a Firebird database is slow to make); each test
// makes tables of its own names, so the tests stay independent.

#include "platform/db/database.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

class DriverTest : public ::testing::TestWithParam<TestDriver> {
protected:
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
    struct Shared {
        TestInstallation inst;
        std::unique_ptr<TDatabase> dbs[3];
    };
    static inline Shared* shared_ = nullptr;
};


inline const auto kBothDrivers = ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird);
inline std::string DriverTestName(const ::testing::TestParamInfo<TestDriver>& info)
{
    return TestDriverName(info.param).toStdString();
}
