// The report manager reads its template stores from the DAT-file list of REPMAN.DAT: the
// task's parameters name the further stores and the default one.

#include "form_store_fixture.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "screenforms/report_dat_files.h"

#include <gtest/gtest.h>

namespace {

using ReportDatFiles = FormStoreTest;

TEST_P(ReportDatFiles, TheTasksParametersNameTheStores)
{
    for (const auto& [file, alias] : {std::pair<QString, QString>{"REPMAN.DAT", "MAIN_REP"}, {"TASK.DAT", "TASK_REP"}}) {
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(file)));
        store.SetSign(1, "RE");
        TXRInfo t;
        t.Alias = alias;
        t.Write(store, -1);
        store.Close();
    }
    InstallReportDatFiles();
    TReportMan man;
    man.StoreName = dir.File("REPMAN.DAT");
    man.Load();
    ASSERT_EQ(man.GetItems().size(), 1u);
    // The parameters carry the task code; the list names the second store as the default.
    ASSERT_TRUE(cfg->WriteStr(man.Descripts()[0], "REPMAN.DAT;TASK.DAT"));
    ASSERT_TRUE(cfg->WriteInt(man.Descripts()[1], 1));
    man.Load();
    ASSERT_EQ(man.GetItems().size(), 2u);
    EXPECT_EQ(man.GetItems()[0]->Alias, "TASK_REP");
    EXPECT_EQ(man.DefaultPath, ResolveDatPath("TASK.DAT"));
    EXPECT_EQ(man.Find("main_rep")->DatPath, dir.File("REPMAN.DAT"));
    ReportManServices() = TReportManServices();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ReportDatFiles, ::testing::Values(TestDriver::Sqlite),
                         ConfigDBDriverName);

}  // namespace
