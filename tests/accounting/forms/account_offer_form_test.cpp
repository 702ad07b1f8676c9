// The offer to add a missing account, driven through the chart's real window on the offscreen
// platform: the user answers Yes, adds the account in the grid and closes the window.

#include "accounting/account_checks.h"
#include "commondb/memory_params.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AccountOffer : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo chart;
        Describe(chart, QStringLiteral("PLAN_CH"));
        AddField(chart, "CH", 1, 8);
        AddField(chart, "NAME", 1, 40);
        TTblIndex* pk = chart.Indexes.Add();
        pk->Name = QStringLiteral("PLAN_PK");
        pk->Key = QStringLiteral("CH");
        pk->Primary = pk->Unique = true;
        MakeTable(chart, {{QStringLiteral("01"), QStringLiteral("Основные средства")}});
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("PLAN_CH");
        info.TblAlias = QStringLiteral("PLAN_CH");
        info.Title = QStringLiteral("План счетов");
        for (const char* f : {"CH", "NAME"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
        main.area.resize(900, 600);
        main.area.show();
    }
    void TearDown() override
    {
        TTfWndForm::OnOpened = [](TTfWndForm&) {};
        GetTblMan()->CloseLookupTables(true);
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        SetTfMenuAccessProvider({});
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }

    ScriptedPrompts prompts;
    MdiMain main;
    MemoryParams params;
    int access = 2;
};

TEST_P(AccountOffer, YesOpensTheChartAndTheAccountAddedThereCounts)
{
    // The account is first looked for in the shared table, which then stays open.
    EXPECT_TRUE(CheckAccount(QStringLiteral("01")));
    bool opened = false;
    TTfWndForm::OnOpened = [&](TTfWndForm& f) {
        opened = true;
        QTimer::singleShot(0, [&f] {
            QApplication::setActiveWindow(f.window());
            f.Grid().setFocus();
            QTest::keyClick(&f.Grid(), Qt::Key_N, Qt::ControlModifier);
            QTest::keyClicks(&f.Grid(), QStringLiteral("44"));
            QTest::keyClick(&f.Grid(), Qt::Key_Return);
            f.Close();
        });
    };
    prompts.Answer(mrYes, QStringLiteral("Будем заносить?"));
    EXPECT_TRUE(CheckAccount(QStringLiteral("44")));
    EXPECT_TRUE(opened);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Счет '44' не найден в плане счетов.\nБудем заносить?")});

    // Closed without adding: the account still is not there.
    TTfWndForm::OnOpened = [](TTfWndForm& f) { QTimer::singleShot(0, [&f] { f.Close(); }); };
    prompts.Answer(mrYes, QStringLiteral("Будем заносить?"));
    EXPECT_FALSE(CheckAccount(QStringLiteral("45")));
}

INSTANTIATE_TEST_SUITE_P(Drivers, AccountOffer, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
