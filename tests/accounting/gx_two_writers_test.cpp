// Two workstations writing into one journal at once: each process writes 300 operations of
// three lines, and the journal holds every operation whole, with numbers given out one after
// another, line identifiers in each workstation's own range, and the last number given out
// stored after every write. Neither workstation is shown a refusal: the second waits its turn.

#include "gx_fixture.h"

#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

constexpr int kOperations = 300;

void WriteOperations(const TTblInfo& gx, int operations)
{
    for (int i = 0; i < operations; ++i) {
        TGX_Class op(gx, nullptr);
        op.Date = TMDate(FromQDate(QDate(2024, 3, 1 + i % 28)), false);
        ASSERT_EQ(op.Start(true), 0);
        TXTable& lines = op.GetTable(false);
        lines.Open();
        TXTable& anal = op.GetTable(true);
        anal.Open();
        op.Lines = &lines;
        op.DbtAnalit = op.KrtAnalit = &anal;
        for (int k = 0; k < 3; ++k) {
            op.AddLine(false);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("60")), true);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("51")), true);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("S_SUM")), TMValue(10.0 + k), true);
            lines.Post();
            anal.Append();
            SetFieldValue(anal.FieldByAlias(QStringLiteral("ID")), TMValue(int(op.TempNomProv)), true);
            SetFieldValue(anal.FieldByAlias(QStringLiteral("SIDE")), TMValue(QStringLiteral("D")), true);
            SetFieldValue(anal.FieldByAlias(QStringLiteral("ANAL_CODE")), TMValue(QStringLiteral("P1")), true);
            SetFieldValue(anal.FieldByAlias(QStringLiteral("S_SUM")), TMValue(10.0 + k), true);
            anal.Post();
        }
        op.LinesChanged = op.AnalitChanged = true;
        ASSERT_EQ(op.ValidateAndWrite(nullptr, true), 1) << i << " " << op.LastError.toStdString();
        // The number this write gave out is stored, or one given out after it.
        TDescript& nxoz = JournalParam(TJournalParam::NXoz);
        nxoz.NoCache = true;
        int stored = 0;
        GetConfigDB()->ReadInt(nxoz, stored);
        nxoz.NoCache = false;
        ASSERT_GE(stored, op.Nom) << i;
    }
}

}  // namespace

// Run only as a child of the test below: one workstation's operations.
TEST(GxWriterChild, DISABLED_WriteOperations)
{
    const QString file = qEnvironmentVariable("TRAMIN_GX_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_GX_DRIVER");
    ASSERT_FALSE(file.isEmpty());
    TempFolder dir;
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    TIniFile(dir.File(QStringLiteral("TRAMIN.INI")))
        .WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), qEnvironmentVariable("TRAMIN_GX_WS"));
    GetComputerNumber(true);
    TDatabase db;
    db.DatabaseName = QStringLiteral("TRAMIN");
    const bool firebird = driver.startsWith(QStringLiteral("Firebird"));
    if (firebird) {
        // On the server, the parent's server and its password.
        const bool onServer = driver == TestDriverName(TestDriver::FirebirdServer);
        const TestFirebirdServer* server = onServer ? TestFirebirdServer::Get() : nullptr;
        ASSERT_TRUE(!onServer || server);
        db.DriverName = QStringLiteral("INTRBASE");
        db.Params = {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=SYSDBA"),
                     QStringLiteral("PASSWORD=") + (server ? server->Password() : QStringLiteral("masterkey"))};
    } else {
        db.DriverName = QStringLiteral("STANDARD");
        db.Params = {QStringLiteral("PATH=") + QFileInfo(file).absolutePath(),
                     QStringLiteral("DATABASE NAME=") + QFileInfo(file).fileName(), QStringLiteral("BUSY TIMEOUT=60000")};
    }
    db.Open();
    FakeTblServices services;
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_GX_TBLMAN"));
    TestUser user;
    ScriptedPrompts prompts;  // a message shown to either workstation fails it
    TConfigDB cfg;
    TConfigDB* previous = SetConfigDB(&cfg);
    ASSERT_TRUE(cfg.Load(false)) << cfg.LoadErrorText().toStdString();
    {
        TFakedPeriod period(0, QStringLiteral("202403"));
        TTblInfo gx;
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        const int operations = qEnvironmentVariableIntValue("TRAMIN_GX_OPERATIONS");
        WriteOperations(gx, operations > 0 ? operations : kOperations);
    }
    SetConfigDB(previous);
    GetTblMan()->CloseLookupTables(true);
}

namespace {

class GxTwoWriters : public ServerSkipping<GxTest> {
protected:
    // Both workstations writing `operations` operations each at once; false when one failed.
    void RunWriters(int operations)
    {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int ws = 1; ws <= 2; ++ws) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TRAMIN_GX_DB"), db->Location());
            env.insert(QStringLiteral("TRAMIN_GX_DRIVER"), TestDriverName(GetParam()));
            env.insert(QStringLiteral("TRAMIN_GX_WS"), QString::number(ws));
            env.insert(QStringLiteral("TRAMIN_GX_TBLMAN"), dir.File(QStringLiteral("TBLMAN.DAT")));
            env.insert(QStringLiteral("TRAMIN_GX_OPERATIONS"), QString::number(operations));
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::MergedChannels);
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=GxWriterChild.DISABLED_WriteOperations"),
                          QStringLiteral("--gtest_also_run_disabled_tests")});
            children.push_back(std::move(child));
        }
        for (auto& child : children) {
            ASSERT_TRUE(child->waitForFinished(500000));
            EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
        }
    }
};

// Neither workstation finds the operations' numbers table: both make it at one moment, and
// each goes on writing into the one that stands.
TEST_P(GxTwoWriters, TheNumbersTableIsMadeOnceWhenBothFindItMissing)
{
    RunWriters(10);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS")), 20);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT NOM FROM T_GX) n")), 20);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 60);
}

TEST_P(GxTwoWriters, EveryOperationIsWholeAndNumberedOnce)
{
    EnsureGxNoms(gxInfo);
    RunWriters(kOperations);
    const int operations = 2 * kOperations;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 3 * operations);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT NOM FROM T_GX) n")), operations);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MIN(NOM) FROM T_GX")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(NOM) FROM T_GX")), operations);
    // One row of the last number given out, the operator's, holding the last.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM X_VALUE WHERE XAR_OBOZ='cfg_nxoz'")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CAST(XVALUE AS INTEGER) FROM X_VALUE WHERE XAR_OBOZ='cfg_nxoz'")), operations);
    // One date and three lines of one workstation's range per number.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT NOM FROM T_GX GROUP BY NOM HAVING COUNT(*)<>3 OR "
                                    "COUNT(DISTINCT DATA_D)<>1 OR MIN(F_PROV)/10000000<>MAX(F_PROV)/10000000) n")),
              0);
    for (int ws = 1; ws <= 2; ++ws)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE F_PROV>%1 AND F_PROV<%2")
                             .arg(ws * 10000000)
                             .arg((ws + 1) * 10000000)),
                  3 * kOperations);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD")), 3 * operations);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE ID NOT IN (SELECT F_PROV FROM T_GX)")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS")), operations);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxTwoWriters,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
