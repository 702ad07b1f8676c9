// Two workstations at once: one deletes an account from the chart while the other writes an
// operation with it. Whichever comes first, the deletion is refused or the operation is, and
// never are both stored.

#include "support/child_database.h"
#include "support/child_process.h"
#include "support/sync_marks.h"
#include "gx_fixture.h"

#include "accounting/plan_ch.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The operation 60 - 51 of 10.00 without its partner, written as the posting form writes it; how
// it ended. The missing partner is asked about after the lines are checked: with `holdInside`
// the lines wait in the journal uncommitted for the other workstation, else the question does.
QString WriteOperation(const TTblInfo& gx, const QDir& sync, bool holdInside)
{
    TGX_Class op(gx, nullptr);
    op.Date = GxTest::Day(2024, 3, 5);
    if (op.Start(true) != 0) return QStringLiteral("not started");
    TXTable& lines = op.GetTable(false);
    lines.Open();
    TXTable& anal = op.GetTable(true);
    anal.Open();
    op.Lines = &lines;
    op.DbtAnalit = op.KrtAnalit = &anal;
    op.AddLine(false);
    SetFieldValue(lines.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("60")), true);
    SetFieldValue(lines.FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("51")), true);
    SetFieldValue(lines.FieldByAlias(QStringLiteral("S_SUM")), TMValue(10.0), true);
    const qint32 id = op.TempNomProv;
    lines.Post();
    anal.Append();
    SetFieldValue(anal.FieldByAlias(QStringLiteral("ID")), TMValue(int(id)), true);
    SetFieldValue(anal.FieldByAlias(QStringLiteral("SIDE")), TMValue(QStringLiteral("D")), true);
    SetFieldValue(anal.FieldByAlias(QStringLiteral("S_SUM")), TMValue(10.0), true);
    anal.Post();
    op.LinesChanged = op.AnalitChanged = true;
    // Written without the partner all the same.
    const TMissingAnalitRunner before = SetMissingAnalitRunner([&sync, holdInside](const QStringList&) {
        if (!holdInside) {
            Mark(sync, QStringLiteral("checked"));
            WaitForMark(sync, QStringLiteral("deleted"));
        }
        return int(mrNo);
    });
    if (holdInside) {
        // The lines are in the journal, not yet committed: the other deletes now.
        op.OnWritten = [&sync](qint32, qint32) {
            Mark(sync, QStringLiteral("written"));
            QThread::msleep(1500);
        };
    }
    const int result = op.ValidateAndWrite(nullptr, false);
    SetMissingAnalitRunner(before);
    return result == 1 ? QStringLiteral("written") : QStringLiteral("refused");
}

// The account 60 deleted as the chart's window deletes it; how it ended.
QString DeleteAccount()
{
    TXTable chart;
    chart.SetTblAlias(QStringLiteral("PLAN_CH"));
    chart.XBeforeDelete = [](TDataSet& t) { PlanCh().DoBeforeDelete(t); };
    PlanCh().GuardDeletions(chart);
    chart.Open();
    if (!chart.Locate(chart.TblInfo().FieldNameByAlias(QStringLiteral("CH")), Variant(QStringLiteral("60"))))
        return QStringLiteral("no account");
    try {
        chart.Delete();
        return QStringLiteral("deleted");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()).section(u'\n', 0, 0);
    }
}

}  // namespace

// Run only as a child of the tests below: one workstation, the writer or the deleter, in the
// order the test names.
TEST(PlanChTwoUsersChild, DISABLED_Run)
{
    const QDir sync(qEnvironmentVariable("TRAMIN_PC_SYNC"));
    const QString role = qEnvironmentVariable("TRAMIN_PC_ROLE");
    const bool writerFirst = qEnvironmentVariable("TRAMIN_PC_ORDER") == u"writer";
    TempFolder dir;
    StartChildWorkstation(dir, role == u"writer" ? QStringLiteral("1") : QStringLiteral("2"));
    TDatabase db;
    ASSERT_TRUE(OpenChildDatabase(db, qEnvironmentVariable("TRAMIN_PC_DB"), qEnvironmentVariable("TRAMIN_PC_DRIVER")));
    FakeTblServices services;
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_PC_TBLMAN"));
    TestUser user;
    TConfigDB cfg;
    TConfigDB* previous = SetConfigDB(&cfg);
    ASSERT_TRUE(cfg.Load(false)) << cfg.LoadErrorText().toStdString();
    QString outcome;
    QStringList shown;
    {
        TFakedPeriod period(0, QStringLiteral("202403"));
        TTblInfo gx;
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        if (role == u"writer") {
            ScriptedPrompts prompts;
            // A refused write: no second attempt.
            if (!writerFirst) prompts.Answer(mrNo);
            outcome = WriteOperation(gx, sync, writerFirst);
            shown = prompts.Texts();
        } else {
            ScriptedPrompts prompts;
            EXPECT_TRUE(WaitForMark(sync, writerFirst ? QStringLiteral("written") : QStringLiteral("checked")));
            outcome = DeleteAccount();
            Mark(sync, QStringLiteral("deleted"));
            shown = prompts.Texts();
        }
    }
    SetConfigDB(previous);
    GetTblMan()->CloseLookupTables(true);
    printf("outcome: %s\n", outcome.toUtf8().constData());
    printf("shown: %s\n", shown.join(QStringLiteral(" | ")).replace(u'\n', u' ').toUtf8().constData());
}

namespace {

class PlanChTwoUsers : public ServerSkipping<GxTest> {
protected:
    // The writer's and the deleter's outcome and what each was shown, in that order.
    QStringList Run(const char* order)
    {
        TempFolder sync;
        std::vector<std::unique_ptr<QProcess>> children;
        for (const char* role : {"writer", "deleter"}) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TRAMIN_PC_DB"), db->Location());
            env.insert(QStringLiteral("TRAMIN_PC_DRIVER"), TestDriverName(GetParam()));
            env.insert(QStringLiteral("TRAMIN_PC_TBLMAN"), dir.File(QStringLiteral("TBLMAN.DAT")));
            env.insert(QStringLiteral("TRAMIN_PC_SYNC"), sync.Path());
            env.insert(QStringLiteral("TRAMIN_PC_ROLE"), QString::fromLatin1(role));
            env.insert(QStringLiteral("TRAMIN_PC_ORDER"), QString::fromLatin1(order));
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::MergedChannels);
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=PlanChTwoUsersChild.DISABLED_Run"), QStringLiteral("--gtest_also_run_disabled_tests")});
            children.push_back(std::move(child));
        }
        QStringList results;
        for (auto& child : children) {
            const QString out = QString::fromUtf8(FinishChild(*child, 240000));
            EXPECT_TRUE(ChildPassed(*child, out));
            for (const char* head : {"outcome: ", "shown: "}) {
                const qsizetype at = out.indexOf(QLatin1String(head));
                results << (at < 0 ? QStringLiteral("<none>") : out.mid(at + qsizetype(strlen(head))).section(u'\n', 0, 0).trimmed());
            }
        }
        return results;
    }
    qint64 AccountRows() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PLAN WHERE CH='60'")); }
    qint64 LinesWithAccount() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE V_DBT='60' OR C_KRT='60'")); }
};

// The operation is in the journal, not yet committed, when the deletion begins: the deletion
// waits for it and is then refused, the account being in use.
TEST_P(PlanChTwoUsers, ADeletionAfterTheWriteBeganIsRefused)
{
    const QStringList r = Run("writer");
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0], QStringLiteral("written")) << r.join(QStringLiteral(" || ")).toStdString();
    EXPECT_EQ(r[2], QStringLiteral("Нельзя удалять счет: он используется в ЖХО")) << r.join(QStringLiteral(" || ")).toStdString();
    EXPECT_EQ(AccountRows(), 1);
    EXPECT_EQ(LinesWithAccount(), 1);
}

// The write has checked its lines when the account is deleted: the write, going on, finds the
// account gone and stores nothing.
TEST_P(PlanChTwoUsers, AWriteAfterTheDeletionIsRefused)
{
    const QStringList r = Run("deleter");
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[2], QStringLiteral("deleted")) << r.join(QStringLiteral(" || ")).toStdString();
    EXPECT_EQ(r[0], QStringLiteral("refused")) << r.join(QStringLiteral(" || ")).toStdString();
    EXPECT_TRUE(r[1].contains(QStringLiteral("Счет '60' не найден в плане счетов!"))) << r[1].toStdString();
    EXPECT_EQ(AccountRows(), 0);
    EXPECT_EQ(LinesWithAccount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PlanChTwoUsers,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
