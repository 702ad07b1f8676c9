// The offer to add a missing account, driven through the chart's real window on the offscreen
// platform: the user answers Yes, adds the account in the grid and closes the window.

#include "accounting/account_checks.h"
#include "commondb/memory_params.h"
#include "platform/db/param.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the account checks and choices through real windows. SetUp makes a chart PLAN_CH with one
// account and a table KOR_CH with five correspondences, stores a form for both and shows the main
// window. The calls under test do not return until the window they open is closed, so a test first
// arms its part (a scripted answer, the OnOpened hook or the timer of InLookup) and makes the call
// after that. What is seen inside a window goes into locals and is compared once the call is back.
class AccountOffer : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion in the base SetUp leaves only the function it stands in, so the
        // failure has to be asked for here before the store and the tables are used.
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
        // The chart holds 01 alone. That is why 44 and 45 are missing in the first test and why
        // Return in an untouched look-up gives 01.
        MakeTable(chart, {{QStringLiteral("01"), QStringLiteral("Основные средства")}});
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("PLAN_CH");
        info.TblAlias = QStringLiteral("PLAN_CH");
        info.Title = QStringLiteral("План счетов");
        info.CanLookup = true;
        for (const char* f : {"CH", "NAME"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);

        TTblInfo kor;
        Describe(kor, QStringLiteral("KOR_CH"));
        AddField(kor, "ID", 0, 0, 0, {}, 11);
        AddField(kor, "V_DBT", 1, 8);
        AddField(kor, "C_KRT", 1, 8);
        AddField(kor, "COMMENT", 1, 40);
        TTblIndex* korPk = kor.Indexes.Add();
        korPk->Name = QStringLiteral("KOR_PK");
        korPk->Key = QStringLiteral("ID");
        korPk->Primary = korPk->Unique = true;
        const QVariant all = QStringLiteral("*");
        // Only rows 2 and 4 name a concrete account on both sides. Row 1 has the asterisk as
        // debit, row 3 has a null credit and row 5 has the asterisk as credit, so the list offered
        // must be 01/60 and 20/02.
        MakeTable(kor, {{1, all, QStringLiteral("60"), QStringLiteral("Любой дебет")},
                        {2, QStringLiteral("01"), QStringLiteral("60"), QStringLiteral("Поступление")},
                        {3, QStringLiteral("20"), QVariant(), QStringLiteral("Без кредита")},
                        {4, QStringLiteral("20"), QStringLiteral("02"), QStringLiteral("Амортизация")},
                        {5, QStringLiteral("26"), all, QStringLiteral("Любой кредит")}});
        TTfInfo spr;
        spr.Item = GetTfMan()->GetList().Add();
        spr.TfAlias = QStringLiteral("KOR_CH_SPR");
        spr.TblAlias = QStringLiteral("KOR_CH");
        spr.Title = QStringLiteral("Корреспонденции");
        spr.CanLookup = true;
        for (const char* f : {"V_DBT", "C_KRT", "COMMENT"}) {
            TTfColumn& c = *spr.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(spr, true);
        main.area.resize(900, 600);
        // Qt keeps the child of a hidden parent hidden, so the area is shown before a window can
        // open in it and take the keys.
        main.area.show();
    }
    void TearDown() override
    {
        // The hook belongs to the class and outlives the test, while the lambda put there refers
        // to locals of the test body. An empty one replaces it before anything else is torn down.
        TTfWndForm::OnOpened = [](TTfWndForm&) {};
        GetTblMan()->CloseLookupTables(true);
        // The windows go before the list of forms is cleared below, and the base class comes last,
        // in the reverse order of SetUp.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        SetTfMenuAccessProvider({});
        GetTfMan()->GetList().Clear();
        // The form manager is shared by the tests. With the list empty, the flag down and the
        // default name back, the next test does not start from this one's store.
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }

    // Runs `act` in the look-up window the call opens; the window is cancelled afterwards
    // unless `act` closed it.
    void InLookup(const std::function<void(TLookupForm&)>& act)
    {
        // A zero timer fires only when an event loop runs, here the one of the modal window.
        // InLookup therefore comes before the call that opens the window, and `act` is captured by
        // value because InLookup has returned by then.
        QTimer::singleShot(0, [act] {
            auto* form = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr) << "no look-up window was shown";
            form->activateWindow();
            QTest::qWaitForWindowActive(form, 1000);
            act(*form);
            // A window left open would keep its modal loop running and the call under test would
            // not come back.
            if (form->isVisible()) form->reject();
        });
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
    // The hook runs while CheckAccount("44") is opening the chart. The keys are put off with a
    // zero timer so that the form finishes opening first.
    TTfWndForm::OnOpened = [&](TTfWndForm& f) {
        opened = true;
        QTimer::singleShot(0, [&f] {
            QApplication::setActiveWindow(f.window());
            f.Grid().setFocus();
            // Ctrl+N starts a row, the typed 44 goes into it and Return ends the entry. The
            // account must be in the table before Close, because CheckAccount answers true only if
            // it is found there afterwards.
            QTest::keyClick(&f.Grid(), Qt::Key_N, Qt::ControlModifier);
            QTest::keyClicks(&f.Grid(), QStringLiteral("44"));
            QTest::keyClick(&f.Grid(), Qt::Key_Return);
            f.Close();
        });
    };
    // The answer is queued before the call, together with the text that the question must contain.
    prompts.Answer(mrYes, QStringLiteral("Будем заносить?"));
    EXPECT_TRUE(CheckAccount(QStringLiteral("44")));
    EXPECT_TRUE(opened);
    // One text in the list also shows that the check of 01 above asked nothing.
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Счет '44' не найден в плане счетов.\nБудем заносить?")});

    // Closed without adding: the account still is not there.
    TTfWndForm::OnOpened = [](TTfWndForm& f) { QTimer::singleShot(0, [&f] { f.Close(); }); };
    // Yes alone is not enough: with the window closed and nothing added, the same answer must lead
    // to false.
    prompts.Answer(mrYes, QStringLiteral("Будем заносить?"));
    EXPECT_FALSE(CheckAccount(QStringLiteral("45")));
}

TEST_P(AccountOffer, AChosenCorrespondenceFillsTheParametersAndOnlyConcretePairsAreOffered)
{
    QStringList offered;
    InLookup([&](TLookupForm& f) {
        TXTable& t = *f.Table();
        // The walk leaves the table past its last row, so the keys below begin with Ctrl+Home.
        // From 01/60 one Down reaches 20/02, the row the parameters are compared with.
        for (t.First(); !t.Eof(); t.Next()) offered << t.FieldByName("V_DBT").AsString() + "/" + t.FieldByName("C_KRT").AsString();
        QTest::keyClick(&f.Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&f.Grid(), Qt::Key_Down);
        QTest::keyClick(&f.Grid(), Qt::Key_Return);
    });
    TParams row;
    // The parameters stand in another order than the columns of the form, COMMENT first, so a copy
    // made by position instead of by name would show in the checks.
    row.CreateParam(ftString, QStringLiteral("COMMENT"), ptInput);
    row.CreateParam(ftString, QStringLiteral("V_DBT"), ptInput);
    row.CreateParam(ftString, QStringLiteral("C_KRT"), ptInput);
    EXPECT_TRUE(ListKorChOpers(&row));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("01/60"), QStringLiteral("20/02")}));
    EXPECT_EQ(row[0].Value().toString(), QStringLiteral("Амортизация"));
    EXPECT_EQ(row[1].Value().toString(), QStringLiteral("20"));
    EXPECT_EQ(row[2].Value().toString(), QStringLiteral("02"));

    // Chosen without a list: nothing to copy; cancelled: false.
    InLookup([](TLookupForm& f) { QTest::keyClick(&f.Grid(), Qt::Key_Return); });
    EXPECT_TRUE(ListKorChOpers(nullptr));
    InLookup([](TLookupForm& f) { QTest::keyClick(&f.Grid(), Qt::Key_Escape); });
    EXPECT_FALSE(ListKorChOpers(&row));
    // The row still holds the values of the first choice, so a cancelled window has written
    // nothing into it.
    EXPECT_EQ(row[0].Value().toString(), QStringLiteral("Амортизация"));
}

TEST_P(AccountOffer, ChooseAccountGivesTheChosenAccountOrNothing)
{
    InLookup([](TLookupForm& f) { QTest::keyClick(&f.Grid(), Qt::Key_Return); });
    EXPECT_EQ(ChooseAccount(), QStringLiteral("01"));
    InLookup([](TLookupForm& f) { QTest::keyClick(&f.Grid(), Qt::Key_Escape); });
    // A null and an empty QString compare equal, so this accepts either as "nothing chosen".
    EXPECT_EQ(ChooseAccount(), QString());
}

INSTANTIATE_TEST_SUITE_P(Drivers, AccountOffer, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
