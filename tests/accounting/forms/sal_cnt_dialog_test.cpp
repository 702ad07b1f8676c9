// The journal's button SAL_CNT on the offscreen platform over each server: "Сальдовые остатки
// на <date>" with the netted figures of both accounts, the analytic box only for accounts with
// analytics, "<нет>" for a blank account, closed by Enter and by Escape.

#include "../saldo_fixture.h"

#include "accounting/forms/gx_journal_window.h"
#include "accounting/forms/sal_cnt_dialog.h"
#include "accounting/gx_journal.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/forms/tf_wnd_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every test starts with the sample month in the journal, a stored layout for G_X and a visible
// MDI area. A test opens the form with OpenJournal, then calls Press once for each line whose
// dialog it wants to see.
class SalCntDialog : public SaldoTest {
protected:
    void SetUp() override
    {
        SaldoTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure has to
        // be asked for here before anything is built on top of it.
        if (HasFailure()) return;
        JournalWithPlainNames();
        MakeUsualTypes();
        MakeMonth();
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        InstallGxJournalWindows();
        InstallSalRemainders();
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = info.TblAlias = QStringLiteral("G_X");
        info.Title = QStringLiteral("Журнал хозяйственных операций");
        for (const char* f : {"NOM_PROV", "DATA_D", "V_DBT", "C_KRT", "S_SUM"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        // The hint matters as much as the identifier: Press finds the button by comparing tooltips
        // with SAL_CNT.
        TTfToolItem& item = *info.ToolBar.Add();
        item.ButtonID = item.Hint = QStringLiteral("SAL_CNT");
        GetTfMan()->SaveInfo(info, true);
        main.area.resize(900, 600);
        main.area.show();
    }
    void TearDown() override
    {
        // The forms go first, while the manager and the base fixture they were opened on are still
        // in place. The loop runs over the list returned by value, so deleting a subwindow does
        // not disturb it.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        // The services and the manager's list, flag and store name live outside the fixture; left
        // as they are, they would carry over into the run on the next server.
        GxJournalServices() = TGxJournalServices{};
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SaldoTest::TearDown();
    }
    TTfWndForm* OpenJournal()
    {
        // Queued ahead of ShowForm, so a choice asked while the form is opening already has its
        // answer.
        prompts.AnswerChoice(0);
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("G_X"));
        // Null stands for an unknown alias, a form that did not show or a window of another class;
        // the caller must test for it before using the form.
        if (!item || !GetTfMan()->ShowForm(nullptr, item, nullptr, false)) return nullptr;
        auto* form = dynamic_cast<TTfWndForm*>(item->Window);
        if (form) QApplication::setActiveWindow(form->window());
        return form;
    }
    // Presses SAL_CNT by mouse on line `prov`; `check` sees the dialog, which `key` then closes.
    bool Press(TTfWndForm& form, int prov, const std::function<void(TFSalCnt&)>& check, int key)
    {
        // EXPECT and not ASSERT, because Press returns a value and a fatal assertion compiles only
        // in a void function.
        EXPECT_TRUE(form.Table()->Locate(QStringLiteral("NOM_PROV"), Variant(prov))) << prov;
        QToolButton* button = nullptr;
        for (QToolButton* b : form.ToolPanel()->findChildren<QToolButton*>())
            if (b->toolTip() == QLatin1String("SAL_CNT")) button = b;
        EXPECT_NE(button, nullptr);
        if (!button) return false;
        bool seen = false;
        // The dialog is modal, so the click below does not return until it closes. The timer is
        // therefore set before the click and fires in the dialog's own event loop, while the
        // locals captured by reference are still on the stack.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFSalCnt*>(QApplication::activeModalWidget());
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return;
            seen = true;
            // An ASSERT that fails inside `check` leaves only that function, so the key press that
            // follows still ends the modal loop.
            check(*dialog);
            QTest::keyClick(dialog, Qt::Key(key));
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return seen;
    }
    static QString Text(TFSalCnt& d, const char* name)
    {
        auto* l = d.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QStringLiteral("<none>");
    }

    MdiMain main;
    int access = kTfFull;
};

TEST_P(SalCntDialog, TheButtonShowsBothAccountsAndTheLinesCodes)
{
    TTfWndForm* form = OpenJournal();
    ASSERT_NE(form, nullptr);
    // Line 9 of 15.03.2024: 51 (no analytics) against 60 (partners), closed by Enter.
    ASSERT_TRUE(Press(*form, 9, [](TFSalCnt& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Сальдовые остатки на 15.03.2024"));
        // Suffix 1 is the debit account, 2 the credit one. Account 51 opens at 70 debit; 50 debit
        // and 200 credit leave 70 + 50 - 200 = -80, shown as 80.00 on the credit side, and the
        // day's 5 and 3 make it 78.00. Account 60 goes from 1 000 credit less 100 debit plus 16
        // credit to 916, then plus 5 to 921. By partner, 300 + 16 = 316 and 316 + 5 = 321.
        const struct {
            const char* name;
            const char16_t* text;
        } labels[] = {{"lDbt", u"51"}, {"lKrt", u"60"},
                      {"lCaptSalBegSv", u"Сальдо на 01.03.2024:"}, {"lCaptObNP", u"Обороты до 15.03.2024:"},
                      {"lCaptSalNowSv", u"Сальдо на 15.03.2024:"}, {"lCaptObNow", u"Обороты за 15.03.2024:"},
                      {"lCaptSalZavtraSv", u"Сальдо на 16.03.2024:"},
                      {"lSalBegDb1", u"70.00"}, {"lSalBegKr1", u""},
                      {"lObDbNP1", u"50.00"}, {"lObKrNP1", u"200.00"},
                      {"lSalNowDb1", u""}, {"lSalNowKr1", u"80.00"},
                      {"lObDbNow1", u"5.00"}, {"lObKrNow1", u"3.00"},
                      {"lSalZavtraDb1", u""}, {"lSalZavtraKr1", u"78.00"},
                      {"lSalBegKr2", u"1 000.00"}, {"lObDbNP2", u"100.00"}, {"lSalNowKr2", u"916.00"},
                      {"lSalZavtraKr2", u"921.00"},
                      {"lPoAnalCod", u"По аналитическому коду:"}, {"lCaptAnSalBegSv", u"Сальдо на 01.03.2024:"},
                      {"lAnSalBegDb1", u""}, {"lAnObDbNP1", u""},
                      {"lAnSalBegKr2", u"300.00"}, {"lAnObKrNP2", u"16.00"}, {"lAnSalNowKr2", u"316.00"},
                      {"lAnObKrNow2", u"5.00"}, {"lAnSalZavtraKr2", u"321.00"}};
        for (const auto& l : labels) EXPECT_EQ(Text(d, l.name), QString::fromUtf16(l.text)) << l.name;
        EXPECT_TRUE(d.findChild<QGroupBox*>(QStringLiteral("gbAnalit"))->isVisible());
        EXPECT_GE(d.height(), 300);
        auto* close = d.findChild<QPushButton*>(QStringLiteral("bClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("Закрыть"));
        EXPECT_EQ(d.focusWidget(), close);
        // The result of save is ignored, so the test passes even where the folder does not exist.
        d.grab().save(QStringLiteral("/tmp/wt261/sal_cnt_analit.png"));
    }, Qt::Key_Return));

    // Line 1: neither account has analytics; the small dialog, closed by Escape.
    ASSERT_TRUE(Press(*form, 1, [](TFSalCnt& d) {
        EXPECT_FALSE(d.findChild<QGroupBox*>(QStringLiteral("gbAnalit"))->isVisible());
        EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("lPoAnalCod"))->isVisible());
        EXPECT_LT(d.height(), 300);
        EXPECT_EQ(Text(d, "lKrt"), QStringLiteral("99"));
        d.grab().save(QStringLiteral("/tmp/wt261/sal_cnt_small.png"));
    }, Qt::Key_Escape));

    // Line 20: the expanded account 62 shows both sides of each balance; no credit account.
    ASSERT_TRUE(Press(*form, 20, [](TFSalCnt& d) {
        // The two sides are not netted: 70 debit and 20 credit stay as they are instead of
        // becoming 50 debit.
        EXPECT_EQ(Text(d, "lSalBegDb1"), QStringLiteral("70.00"));
        EXPECT_EQ(Text(d, "lSalBegKr1"), QStringLiteral("20.00"));
        EXPECT_EQ(Text(d, "lSalZavtraDb1"), QStringLiteral("87.00"));
        EXPECT_EQ(Text(d, "lSalZavtraKr1"), QStringLiteral("24.00"));
        EXPECT_EQ(Text(d, "lKrt"), QStringLiteral("<нет>"));
        // With no credit account its figures are blank, not 0.00; a null QString compares equal to
        // an empty text.
        EXPECT_EQ(Text(d, "lSalBegDb2"), QString());
        EXPECT_EQ(Text(d, "lObDbNP2"), QString());
        EXPECT_EQ(Text(d, "lAnSalZavtraDb1"), QStringLiteral("77.00"));
        d.grab().save(QStringLiteral("/tmp/wt261/sal_cnt_expanded.png"));
    }, Qt::Key_Escape));

    // An account the chart lacks: the warning, no dialog.
    prompts.Answer(mrOk, QStringLiteral("не найден в плане счетов"));
    // Press is of no use here, since it counts a missing dialog as a failure; the line is located
    // and the button clicked directly.
    ASSERT_TRUE(form->Table()->Locate(QStringLiteral("NOM_PROV"), Variant(50)));
    for (QToolButton* b : form->ToolPanel()->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String("SAL_CNT")) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Счет 77 не найден в плане счетов"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Servers, SalCntDialog, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), SaldoDriverName);

}  // namespace
