// Two workstations writing into one journal at once: each process writes 300 operations of
// three lines, and the journal holds every operation whole, with numbers given out one after
// another, line identifiers in each workstation's own range, and the last number given out
// stored after every write. Neither workstation is shown a refusal: the second waits its turn.

#include "support/child_database.h"
#include "gx_fixture.h"

#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "support/child_process.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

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

// Reads operation 1 of 12.03.2024 from the journal, adds one to the sum of its line 1000002 and
// writes it again, `edits` times; prints how many writes went in and how many were refused as
// another user's change. Any other outcome fails.
void EditOperation(const TTblInfo& gx, int edits)
{
    int written = 0, refused = 0;
    for (int i = 0; i < edits; ++i) {
        TGX_Class op(gx, nullptr);
        op.Nom = 1;
        op.NomProv = 1000001;
        op.Date = TMDate(FromQDate(QDate(2024, 3, 12)), false);
        ASSERT_EQ(op.Start(false), 0);
        TXTable& lines = op.GetTable(false);
        lines.Open();
        TXTable& anal = op.GetTable(true);
        anal.Open();
        op.Lines = &lines;
        op.DbtAnalit = op.KrtAnalit = &anal;
        TDataSet& journal = *op.GetDataSet(false);
        for (journal.First(); !journal.Eof(); journal.Next()) {
            lines.Append();
            for (int f = 0; f < journal.Fields().Count(); ++f)
                if (TField* to = lines.FindField(journal.Fields()[f].FieldName())) to->SetValue(journal.Fields()[f].Value());
            lines.Post();
        }
        ASSERT_TRUE(lines.Locate(QStringLiteral("F_PROV"), Variant(1000002)));
        lines.Edit();
        TField& sum = lines.FieldByAlias(QStringLiteral("S_SUM"));
        SetFieldValue(sum, TMValue(sum.AsFloat() + 1), true);
        lines.Post();
        op.LinesChanged = true;
        if (op.ValidateAndWrite(nullptr, true) == 1) {
            ++written;
            continue;
        }
        ASSERT_EQ(op.LastError, QStringLiteral("Ошибка при записи в журнал операций:\nЗапись изменена другим пользователем"))
            << i;
        ++refused;
    }
    printf("written %d refused %d\n", written, refused);
}

}  // namespace

// Run only as a child of the test below: one workstation's operations.
TEST(GxWriterChild, DISABLED_WriteOperations)
{
    const QString file = qEnvironmentVariable("TRAMIN_GX_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_GX_DRIVER");
    ASSERT_FALSE(file.isEmpty());
    TempFolder dir;
    StartChildWorkstation(dir, qEnvironmentVariable("TRAMIN_GX_WS"));
    TDatabase db;
    ASSERT_TRUE(OpenChildDatabase(db, file, driver));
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
        if (const int edits = qEnvironmentVariableIntValue("TRAMIN_GX_EDITS"); edits > 0)
            EditOperation(gx, edits);
        else
            WriteOperations(gx, operations > 0 ? operations : kOperations);
    }
    SetConfigDB(previous);
    GetTblMan()->CloseLookupTables(true);
}

namespace {

class GxTwoWriters : public ServerSkipping<GxTest> {
protected:
    // Both workstations writing `operations` operations each at once (with `edits`, editing
    // one operation that many times each instead); what each printed.
    QStringList RunWriters(int operations, int edits = 0)
    {
        QStringList outputs;
        std::vector<std::unique_ptr<QProcess>> children;
        for (int ws = 1; ws <= 2; ++ws) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TRAMIN_GX_DB"), db->Location());
            env.insert(QStringLiteral("TRAMIN_GX_DRIVER"), TestDriverName(GetParam()));
            env.insert(QStringLiteral("TRAMIN_GX_WS"), QString::number(ws));
            env.insert(QStringLiteral("TRAMIN_GX_TBLMAN"), dir.File(QStringLiteral("TBLMAN.DAT")));
            env.insert(QStringLiteral("TRAMIN_GX_OPERATIONS"), QString::number(operations));
            env.insert(QStringLiteral("TRAMIN_GX_EDITS"), QString::number(edits));
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::MergedChannels);
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=GxWriterChild.DISABLED_WriteOperations"),
                          QStringLiteral("--gtest_also_run_disabled_tests")});
            children.push_back(std::move(child));
        }
        for (auto& child : children) {
            outputs << QString::fromUtf8(FinishChild(*child, 500000));
            EXPECT_TRUE(ChildPassed(*child, outputs.back()));
        }
        return outputs;
    }
};

// Both workstations edit the same line of one operation again and again: every write that
// went in added its one to the sum, none overwrote the other's unseen, and every other write
// was refused as the other user's change.
TEST_P(GxTwoWriters, EditsOfOneLineAreNeverLost)
{
    const QString day = ServerKind() == 4 ? QStringLiteral("DATE '2024-03-12'") : QStringLiteral("'2024-03-12'");
    db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, NOM_STR, V_DBT, C_KRT, S_SUM, S_SUM_V) VALUES "
                               "(1000001, 1, %1, 1, '20', '51', 30, 0)").arg(day));
    db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, NOM_STR, V_DBT, C_KRT, S_SUM, S_SUM_V) VALUES "
                               "(1000002, 1, %1, 2, '20', '51', 40, 0)").arg(day));
    EnsureGxNoms(gxInfo);
    constexpr int kEdits = 100;
    const QStringList outputs = RunWriters(0, kEdits);
    int written = 0, refused = 0;
    for (const QString& out : outputs) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("written (\\d+) refused (\\d+)")).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        written += m.captured(1).toInt();
        refused += m.captured(2).toInt();
    }
    printf("edits written %d, refused as the other's change %d\n", written, refused);
    EXPECT_EQ(written + refused, 2 * kEdits);
    EXPECT_GE(written, kEdits);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000002")), 40 + written);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000001")), 30);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
}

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
