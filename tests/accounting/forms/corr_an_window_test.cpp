// "Корректировка аналитики" and "Правка аналитики" on the offscreen platform over each server:
// "Все снова" pressed by mouse, a walk stopped by Esc on "Прервать" and continued, "Просмотр"
// opening the result form (view-only, coloured rows, SHOW_ANALIT), and one side repaired with
// "Заполнить аналитику" over a breakdown of 130 rows, closed through both questions by keys.
// Each window is saved as a picture.

#include "../corr_ancd_fixture.h"

#include "accounting/corr_ancd_texts.h"
#include "accounting/forms/an_ed_dialog.h"
#include "accounting/forms/corr_an_window.h"
#include "accounting/gx_class.h"
#include "accounting/gx_journal.h"
#include "platform/base/utf16_text.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/forms/tf_wnd_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Whether every label and button shows its whole text.
void ExpectTextsFit(QWidget& w)
{
    for (QLabel* l : w.findChildren<QLabel*>()) {
        // Hidden and empty labels have nothing to measure, and a wrapped one may rightly hold a
        // text wider than itself.
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap()) continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width() + 1) << l->objectName().toStdString();
    }
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        // A button needs room for its frame as well, so 8 pixels are added: a caption 60 wide asks
        // for a button of at least 68.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->objectName().toStdString();
    }
}

// Gives each test the base fixture's postings and breakdowns, a fresh store with two forms (the
// results of the comparison and the breakdown of one posting) and a visible main window. The walk
// finds the postings whose breakdown does not match and writes them to CORR_ANCD; the window runs
// that walk, and the edit dialog repairs one side of one result. Helpers of the base class turn
// the tables into short texts, so a test can compare what was stored and not just what was shown.
class CorrAnWindow : public CorrAncdTest {
protected:
    void SetUp() override
    {
        CorrAncdTest::SetUp();
        // An assertion that failed in the base SetUp does not stop this one by itself.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        InstallCorrAnWindows();
        // Stores one form: the same width for each column, the field's own name as its title, and
        // a tool button for each name in `buttons`.
        auto save = [](const QString& alias, const QString& table, const QString& title, const QStringList& fields,
                       const QStringList& buttons) {
            TTfInfo info;
            info.Item = GetTfMan()->GetList().Add();
            info.TfAlias = alias;
            info.TblAlias = table;
            info.Title = title;
            for (const QString& f : fields) {
                TTfColumn& c = *info.Columns.Add();
                c.FieldAlias = c.ColTitle = f;
                c.Width = 12;
            }
            for (const QString& b : buttons) {
                TTfToolItem& item = *info.ToolBar.Add();
                item.ButtonID = item.Hint = b;
            }
            GetTfMan()->SaveInfo(info, true);
        };
        // The order of the buttons matters: SHOW_ANALIT comes first, and the first test presses it
        // under the name Tool1Btn.
        save(QStringLiteral("CORR_ANCD"), QStringLiteral("CORR_ANCD"), Tx("Результаты сверки аналитики"),
             {"NOM_PROV", "MAUTO", "V_DBT", "C_KRT", "S_SUM", "AN_SUM", "CORR", "NAME"}, {"SHOW_ANALIT", "CORR_ANALIT"});
        save(QStringLiteral("G_X_ANCD1"), QStringLiteral("G_X_ANCD"), Tx("Правка аналитики проводки"),
             {"ANAL_CODE", "ANAL_CODE2", "ANAL_CODE3", "ANAL_CODE4", "ANAL_CODE5", "S_SUM", "S_SUM_V"}, {});
        main.area.resize(1000, 700);
        main.area.show();
    }
    void TearDown() override
    {
        // The two hooks are global and may still hold a lambda over locals of the finished test.
        OnAnEdOpened = nullptr;
        OnCorrAnOpened = nullptr;
        // The windows are deleted while the forms they show are still in the list, which is
        // cleared next.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        // A new value object puts back the default services, whatever the test or the installed
        // windows had set.
        GxJournalServices() = TGxJournalServices{};
        CorrAncdTest::TearDown();
    }
    // The window as an MDI child of the test's main window.
    TFCorrAn* OpenInArea()
    {
        auto* w = new TFCorrAn;
        // A window whose preparation failed is not put into the area; the caller gets null and has
        // to check for it.
        if (!w->FormCreate()) {
            delete w;
            return nullptr;
        }
        // Without the plain widget flag the window could stay a top-level one instead of sitting
        // inside the frame of the subwindow.
        w->setWindowFlags(Qt::Widget);
        QMdiSubWindow* sub = main.area.addSubWindow(w);
        // Closing the frame deletes it together with the window in it. The tests rely on this when
        // they expect Instance() to be null after a close.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        sub->adjustSize();
        sub->show();
        main.area.setActiveSubWindow(sub);
        QApplication::setActiveWindow(&main.area);
        return w;
    }

    int access = kTfFull;
    MdiMain main;
};

TEST_P(CorrAnWindow, AnewByMouseStopByEscContinueAndView)
{
    for (int n = 1; n <= 40; ++n) {
        Line(n, "60", "51", 10);
        if (n % 4 != 0) Ancd(n, "D", 10);
    }
    TFCorrAn* w = OpenInArea();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TopLabel->text(), T(CorrAncdText::StatusNone));
    // Nothing has been examined yet, so there is neither a walk to continue nor a result to view,
    // and starting anew is the default.
    EXPECT_TRUE(w->gbAnew->isDefault());
    EXPECT_FALSE(w->gbNext->isEnabled());
    EXPECT_FALSE(w->gbShow->isEnabled());
    w->window()->grab().save(QStringLiteral("/tmp/corr_an_start.png"));
    ExpectTextsFit(*w);

    // "Все снова" by mouse; Esc stops the walk at its 10th line ("Прервать" answers it).
    w->Walk.ProgressMs = 0;
    // Ten is not a multiple of three, so the stop at the 10th line falls inside a batch (9 lines
    // make three full ones). The position and the results stored must still agree.
    w->Walk.BatchSize = 3;
    // The window's own handler is kept, because the counting one calls it first and it is put back
    // before the walk goes on.
    auto progress = w->Walk.OnProgress;
    int lines = 0;
    w->Walk.OnProgress = [&, progress] {
        progress();
        if (++lines == 10) {
            EXPECT_TRUE(w->gbStop->isEnabled());
            EXPECT_TRUE(w->gbStop->isDefault());
            QTest::keyClick(w, Qt::Key_Escape);
        }
    };
    QTest::mouseClick(w->gbAnew, Qt::LeftButton);
    EXPECT_EQ(w->TopLabel->text(), T(CorrAncdText::StatusStopped));
    EXPECT_EQ(w->Walk.LastNom, 10);
    EXPECT_EQ(w->Panel0->text(), T(CorrAncdText::Examined) + QStringLiteral("10"));
    EXPECT_EQ(w->Panel1->text(), T(CorrAncdText::Errors) + QStringLiteral("2"));
    // Of the ten lines examined, 4 and 8 have no breakdown, which gives the two errors and the
    // zero totals.
    EXPECT_EQ(Results(), (QStringList{"4 D - 0.0000", "8 D - 0.0000"}));
    EXPECT_TRUE(w->gbNext->isEnabled());
    EXPECT_TRUE(w->gbShow->isDefault());
    EXPECT_FALSE(w->gbStop->isEnabled());
    w->window()->grab().save(QStringLiteral("/tmp/corr_an_stopped.png"));

    // "Продолжить" by its key: the walk goes on to the end.
    w->Walk.OnProgress = progress;
    w->gbNext->setFocus();
    QTest::keyClick(w->gbNext, Qt::Key_Space);
    EXPECT_EQ(w->TopLabel->text(), T(CorrAncdText::StatusPrefix) + T(CorrAncdText::WordFinished));
    EXPECT_EQ(w->Walk.Errors, 10);
    EXPECT_EQ(Results().size(), 10);
    w->window()->grab().save(QStringLiteral("/tmp/corr_an_done.png"));
    ExpectTextsFit(*w);

    // "Просмотр" opens the results in their window and this window closes.
    QPointer<TFCorrAn> alive(w);
    QTest::mouseClick(w->gbShow, Qt::LeftButton);
    // Closing only posts the deletion. It is carried out here, so that the checks below do not
    // depend on an event loop running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(TFCorrAn::Instance(), nullptr);
    EXPECT_EQ(StoredCorrNom(), 40);
    TTfWndForm* form = nullptr;
    for (QMdiSubWindow* sub : main.area.subWindowList())
        if (auto* f = qobject_cast<TTfWndForm*>(sub->widget())) form = f;
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Caption().endsWith(QStringLiteral(" (просмотр)"))) << form->Caption().toStdString();
    ASSERT_TRUE(form->Grid().Colors.BackgroundHook);
    ASSERT_TRUE(form->Table());
    form->Table()->First();
    QColor brush;
    // The colouring rule is called directly for the current row, so the test need not read pixels
    // from the grid.
    form->Grid().Colors.BackgroundHook(*form->Table()->Fields().FindField(QStringLiteral("NAME")), brush);
    EXPECT_EQ(ColorToStored(brush), 16777158u);
    form->window()->grab().save(QStringLiteral("/tmp/corr_ancd_form.png"));

    // SHOW_ANALIT on the first result row opens "Правка аналитики" of its debit side.
    bool opened = false;
    // Called with the dialog opened by the click on the tool button below. The texts are checked
    // at once, but the dialog is worked on later.
    OnAnEdOpened = [&](TfoAnEd& ed) {
        opened = true;
        EXPECT_EQ(ed.TopLabel->text(), Tx("Аналитика по дебету счета 60"));
        EXPECT_EQ(ed.laSum->text(), QStringLiteral("10.00"));
        ed.grab().save(QStringLiteral("/tmp/corr_an_ed_from_form.png"));
        // Queued, so the clicks run from the event loop after the hook has returned. The first
        // fills the breakdown, and Return on the close button then ends the dialog and lets the
        // outer click finish.
        QMetaObject::invokeMethod(&ed, [&ed] { QTest::mouseClick(ed.gbDbtAuto, Qt::LeftButton); QTest::keyClick(ed.bClose, Qt::Key_Return); },
                                  Qt::QueuedConnection);
    };
    QToolButton* show = form->Button(QStringLiteral("Tool1Btn"));
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Results().first(), QStringLiteral("4 D C 10.0000"));
    EXPECT_EQ(AncdRows().first(), QStringLiteral("1 D [1] [null] 10.0000"));
    EXPECT_TRUE(AncdRows().contains(QStringLiteral("4 D [null] [null] 10.0000")));
}

TEST_P(CorrAnWindow, RepairAManyRowBreakdownThroughBothQuestionsByKeys)
{
    Line(1, "62", "51", 100, 0, 5, "Д-9");
    // 130 rows of 0.5 make 65, while the posting is for 100, so the walk reports the line with a
    // total of 65.
    for (int i = 0; i < 130; ++i) Ancd(1, "D", 0.5);
    TCorrAnWalk walk;
    // The walk is used here without its window, and Prepare has to come before Walk.
    walk.Prepare();
    walk.Walk();
    ASSERT_EQ(Results(), QStringList{"1 D - 65.0000"});
    TXTable results;
    results.LoadTblAlias(QStringLiteral("CORR_ANCD"));
    results.Open();
    TPlanInfo plan;
    ASSERT_TRUE(plan.Load(QStringLiteral("62")));
    // Edits the debit side of posting 1, which is the only row in `results`.
    TfoAnEd ed(true, 1, plan, results);
    ed.show();
    QApplication::setActiveWindow(&ed);
    ASSERT_TRUE(ed.tfct->Active());
    EXPECT_EQ(ed.TopLabel->text(), Tx("Аналитика по дебету счета 62"));
    EXPECT_EQ(ed.laSum->text(), QStringLiteral("100.00"));
    EXPECT_EQ(ed.laSumv->text(), QStringLiteral("0.00"));
    // The columns follow the account's kinds: the partner right-aligned, the contract, the rest hidden.
    TTfInfo& info = ed.tfct->TfInfo();
    // The form was stored with bare field names as titles, so these titles must have been set from
    // the account's plan.
    EXPECT_EQ(info.FindColumn(QStringLiteral("ANAL_CODE"))->ColTitle, Tx("Партнер"));
    EXPECT_EQ(info.FindColumn(QStringLiteral("ANAL_CODE"))->Align, 2);
    EXPECT_EQ(info.FindColumn(QStringLiteral("ANAL_CODE2"))->ColTitle, Tx("Договор"));
    for (const char* hidden : {"ANAL_CODE3", "ANAL_CODE4", "ANAL_CODE5"}) EXPECT_TRUE(info.FindColumn(QLatin1String(hidden))->Hidden);
    ed.grab().save(QStringLiteral("/tmp/corr_an_ed.png"));
    ExpectTextsFit(ed);

    // Enter on "Закрыть форму": the sums do not agree; Cancel keeps the dialog open.
    prompts.Answer(mrCancel, T(CorrAncdText::EdMismatch));
    QTest::keyClick(&ed, Qt::Key_Return);
    EXPECT_TRUE(ed.isVisible());
    // "Заполнить аналитику" over 130 rows asks once, keeps the first row and fills it.
    prompts.Answer(mrOk, T(CorrAncdText::EdManyRows));
    ed.gbDbtAuto->setFocus();
    QTest::keyClick(ed.gbDbtAuto, Qt::Key_Space);
    // All 130 rows have become one, with the posting's whole sum, the partner 5 padded with blanks
    // on the left to 12 and the contract as it was written.
    EXPECT_EQ(AncdRows(), QStringList{QStringLiteral("1 D [           5] [Д-9] 100.0000")});
    ed.grab().save(QStringLiteral("/tmp/corr_an_ed_filled.png"));
    // Now Enter closes and marks the result row corrected.
    QTest::keyClick(&ed, Qt::Key_Return);
    // No third answer is queued: the sums agree now, so closing has no reason to ask.
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(Results(), QStringList{"1 D C 100.0000"});
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(CorrAnWindow, ABreakdownLeftWrongKeepsItsTotalsWithoutTheMark)
{
    Line(1, "60", "51", 100);
    Ancd(1, "D", 99.99);
    TCorrAnWalk walk;
    walk.Prepare();
    walk.Walk();
    // Changes the breakdown behind the walk's back. The walk stored 99.99, so the 99.98 expected
    // at the end shows that the total is read again when the dialog closes.
    db->Execute(QStringLiteral("UPDATE T_ANCD SET S_SUM = 99.98"));
    TXTable results;
    results.LoadTblAlias(QStringLiteral("CORR_ANCD"));
    results.Open();
    TPlanInfo plan;
    ASSERT_TRUE(plan.Load(QStringLiteral("60")));
    TfoAnEd ed(true, 1, plan, results);
    ed.show();
    // OK to the same question that Cancel answered in the test before: the dialog closes in spite
    // of the difference, and the row stays without the mark C.
    prompts.Answer(mrOk, T(CorrAncdText::EdMismatch));
    QTest::keyClick(ed.bClose, Qt::Key_Return);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(Results(), QStringList{"1 D - 99.9800"});
}

TEST_P(CorrAnWindow, OneWindowAtATimeAndAPreparationThatFailsShowsNone)
{
    TFCorrAn* w = OpenInArea();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TFCorrAn::Instance(), w);
    TFCorrAn::Open(nullptr);  // brought to the front, no second window
    EXPECT_EQ(main.area.subWindowList().size(), 1);
    // With no walk running Esc closes the window, whereas during a walk it only stops it.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TFCorrAn::Instance(), nullptr);
    // Without its form the window refuses to open.
    GetTfMan()->DeleteItem(GetTfMan()->FindItem(QStringLiteral("CORR_ANCD")));
    // The message has to name the form that is gone, so the queued answer is tied to its alias.
    prompts.Answer(mrOk, QStringLiteral("CORR_ANCD"));
    TFCorrAn::Open(nullptr);
    EXPECT_EQ(TFCorrAn::Instance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CorrAnWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
