// The report view window: its caption and controls, keys, clicks and the scroll bar moving the
// cursor, the header and numbering switches of the popup menu, find and find next, the font
// dialog, and its modal and child-window lives.

#include "common/forms/control_utils.h"
#include "common/main_window.h"
#include "platform/base/prompts.h"
#include "platform/print/forms/qt_print.h"
#include "reports/forms/xr_print_dlg.h"
#include "reports/forms/xr_view_form.h"
#include "reports/prt_info.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the modal window of the type once it is up.
template <class T>
void WhenModal(std::function<void(T*)> act, int tries = 300)
{
    // Must be queued before the call that opens the window: that call blocks, and the timer can
    // fire only in the event loop running inside it.
    QTimer::singleShot(10, [act, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(w);
            return;
        }
        // After about three seconds of misses the polling stops without a failure, so a test
        // checks a flag or an effect of `act` afterwards.
        if (tries > 0) WhenModal<T>(act, tries - 1);
    });
}

struct TMdiMain final : TMainWindowIface {
    QMdiArea area;
    QMdiArea* MdiArea() override { return &area; }
    QWidget* Window() override { return &area; }
};

// Forms work on `report`, which is a member of the fixture, while tests keep the forms in locals,
// so a form is destroyed before the report it shows.
class ViewForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallQtPrint();
        InstallReportView();
        for (const char* id : {"Номер", "Наименование", "Сумма"}) {
            TXRHeaderItem* item = report.Header->Root->AddChild();
            item->Id = QString::fromUtf8(id);
            item->CaptionText = item->Id;
            item->Column()->Alias = item->Id;
        }
        report.Caption = QStringLiteral("Инвентарная ведомость");
    }
    // A viewer set by a test captures that test's locals by reference, so it must not stay
    // installed when the test is over.
    void TearDown() override { SetHelpViewer({}); }
    // Row i shows i + 1, so row 0 reads 1, "Объект 1", 100.00. Row 7 has a name of its own, which
    // gives the search a single hit. With 0 rows the report is still started and finished, only
    // empty.
    void Fill(int rows)
    {
        ASSERT_TRUE(report.AddStart());
        for (int i = 0; i < rows; ++i) {
            report.Columns->Items(0)->Cell.Text = QString::number(i + 1);
            report.Columns->Items(1)->Cell.Text =
                i == 7 ? QStringLiteral("Станок токарный") : QStringLiteral("Объект %1").arg(i + 1);
            report.Columns->Items(2)->Cell.Text = QStringLiteral("%1.00").arg((i + 1) * 100);
            report.AddRow();
        }
        report.AddEnd();
    }
    // The default size is low enough that 60 rows do not fit, which the scrolling checks need. The
    // view gets the focus and pending events are handled before returning, so a test reads lines
    // that are already laid out.
    std::unique_ptr<TXRViewForm> Open(QSize size = QSize(640, 300))
    {
        auto form = std::make_unique<TXRViewForm>();
        form->resize(size);
        form->SetReport(report);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ViewCtl()->setFocus();
        QApplication::processEvents();
        return form;
    }
    // Reads the zero-based row of the cursor without disturbing the view: GotoMark moves the
    // report to the marked row, the index is read, and RestorePos puts the report back. Without
    // that last step the reading itself would change the report's position.
    static int MarkRow(TXRViewForm& form)
    {
        TXRBrowse& b = *form.ViewCtl()->Browse();
        b.GotoMark();
        const int row = b.Report().CurrentRowIndex();
        b.RestorePos();
        return row;
    }
    // Pictures go to a folder under the system's temporary folder, made when it is missing. A
    // picture that cannot be saved fails the test.
    static void Shot(QWidget* w, const QString& name)
    {
        const QString dir = QDir::temp().filePath("tramin-shots");
        QDir().mkpath(dir);
        EXPECT_TRUE(w->grab().save(QStringLiteral("%1/%2.png").arg(dir, name)));
    }
    // Opens the popup menu with the event a right click would send and clicks the item with the
    // given object name. If that item opens a modal dialog, the call does not return until the
    // dialog closes, so the callback for it has to be queued first.
    static void Popup(TXRViewForm& form, const char* item)
    {
        QWidget* vp = form.ViewCtl()->viewport();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(20, 60), vp->mapToGlobal(QPoint(20, 60)));
        QApplication::sendEvent(vp, &ev);
        QMenu* menu = form.PopupMenu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_TRUE(action);
        // A menu item is not a widget of its own, so the click goes to the menu at the centre of
        // the item's rectangle.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QApplication::processEvents();
    }

    ScriptedPrompts prompts;
    TXReport report;
};

TEST_F(ViewForm, KeysClicksAndTheScrollBarMoveTheCursor)
{
    Fill(60);
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Данные отчета:  Инвентарная ведомость");
    for (const char* name : {"FindBtn", "FindNextBtn", "CloseBtn", "HelpBtn", "ToolPanel", "RViewCtl"})
        EXPECT_TRUE(form->findChild<QWidget*>(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(form->findChild<QToolButton*>("FindNextBtn")->isEnabled());
    TRViewCtl* view = form->ViewCtl();
    // A reference and not a copy: the line counts and flags read through it change with each key,
    // click and resize.
    TBrowseEngine& e = view->Browse()->Engine();
    ASSERT_GT(e.LineCount, 3);
    EXPECT_TRUE(view->verticalScrollBar()->isEnabled());
    Shot(form.get(), "report-view");

    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(MarkRow(*form), 2);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->Browse()->CurrentColumn(), 1);
    // Plain End goes to the last column, index 2. With Ctrl, below, it goes to the last row, 59 of
    // 60.
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->Browse()->CurrentColumn(), 2);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->Browse()->CurrentColumn(), 1);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(MarkRow(*form), 59);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(MarkRow(*form), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    QTest::keyClick(view, Qt::Key_PageDown);
    // From row 0 a page down stops on the last line that is fully visible: with 9 full lines that
    // is row 8.
    EXPECT_EQ(MarkRow(*form), e.FullCount - 1);

    // A click on the cut last line makes it the cursor line and scrolls it in.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    // Whether the last line is cut depends on the line height, so the window grows 3 pixels at a
    // time, by 27 at most, until a line shows only in part.
    for (int grow = 0; grow < 30 && !(e.Flags & bfLastCut); grow += 3) {
        form->resize(640, 300 + grow);
        QApplication::processEvents();
    }
    ASSERT_TRUE(e.Flags & bfLastCut);
    // The view stands at the top after Ctrl+Home, so line numbers and row numbers agree. The row
    // is noted before the click, because scrolling gives the lines other rows.
    const int cutRow = e.LineCount - 1;
    const TBrowseLine& last = e.Line(e.LineCount - 1);
    // The point lies 5 pixels into the third column and 2 pixels below the line's top, so it hits
    // the part of the line that is still visible.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(int(e.Main->Columns[2]->X) + 5, int(last.Top) + 2));
    EXPECT_EQ(MarkRow(*form), cutRow);
    EXPECT_EQ(view->Browse()->CurrentColumn(), 2);
    // The clicked line was cut before; now the cursor line has to be one of the fully visible
    // ones.
    EXPECT_LT(e.CursorLine, e.FullCount);

    // The bar's arrow scrolls a line; the cursor row stays where it was.
    const int top = view->verticalScrollBar()->value();
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_EQ(view->verticalScrollBar()->value(), top + 1);
    EXPECT_EQ(MarkRow(*form), cutRow);

    // A window pressed to a pixel keeps working.
    form->resize(1, 1);
    QApplication::processEvents();
    QTest::keyClick(view, Qt::Key_Down);
    form->resize(640, 300);
    QApplication::processEvents();
    // Whether the key moves the cursor at one pixel is left open, so only a lower bound is
    // checked: the row must not go back.
    EXPECT_GE(MarkRow(*form), cutRow);
}

TEST_F(ViewForm, ThePopupSwitchesTheHeaderAndTheNumbering)
{
    Fill(5);
    // Set before the view opens, so the test starts with the header on and the numbering off.
    // While the header is on, TitleMode follows the numbering switch, from 0 to 1 and back.
    report.GetPrtInfo()->TitleMode = 0;
    auto form = Open();
    TXRBrowse* b = form->ViewCtl()->Browse();
    ASSERT_TRUE(b->HeaderShown());
    ASSERT_FALSE(b->NumbersShown());
    Popup(*form, "ColNumerateItem");
    EXPECT_TRUE(b->NumbersShown());
    EXPECT_EQ(report.GetPrtInfo()->TitleMode, 1);
    Popup(*form, "ColNumerateItem");
    EXPECT_FALSE(b->NumbersShown());
    EXPECT_EQ(report.GetPrtInfo()->TitleMode, 0);
    Popup(*form, "EnableHeaderItem");
    EXPECT_FALSE(b->HeaderShown());
    EXPECT_TRUE(b->NumbersShown());  // the header off turns the numbering on
    Popup(*form, "ColNumerateItem");
    EXPECT_TRUE(b->NumbersShown());  // and it stays on while the header is off
    // The menu shows the states when it opens.
    {
        QWidget* vp = form->ViewCtl()->viewport();
        // Popup would click an item and so close the menu. Here the event is sent by hand, the
        // marks are read while the menu is open, and Escape closes it without switching anything.
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(20, 60), vp->mapToGlobal(QPoint(20, 60)));
        QApplication::sendEvent(vp, &ev);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->PopupMenu()));
        EXPECT_TRUE(form->PopupMenu()->findChild<QAction*>("ColNumerateItem")->isChecked());
        EXPECT_FALSE(form->PopupMenu()->findChild<QAction*>("EnableHeaderItem")->isChecked());
        // Nothing has been searched for yet in this window, so there is nothing to find next.
        EXPECT_FALSE(form->PopupMenu()->findChild<QAction*>("FindNextItem")->isEnabled());
        QTest::keyClick(form->PopupMenu(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    Shot(form.get(), "report-view-numbers");
    Popup(*form, "EnableHeaderItem");
    EXPECT_TRUE(b->HeaderShown());

    // The font dialog: a chosen font lays the window out again.
    WhenModal<QFontDialog>([](QFontDialog* dialog) {
        QFont f = dialog->currentFont();
        f.setPointSize(16);
        dialog->setCurrentFont(f);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // Taken before the popup, since only a comparison shows that the 16 point font has reached the
    // layout.
    const double before = b->Engine().Line(0).Height;
    Popup(*form, "ChooseFontItem");
    EXPECT_GT(b->Engine().Line(0).Height, before);

    int help = 0;
    // The viewer installed here opens nothing and keeps the context number, so the test can check
    // what the help button passes on.
    SetHelpViewer([&](const QString&, int context) { help = context; });
    QTest::mouseClick(form->findChild<QToolButton*>("HelpBtn"), Qt::LeftButton);
    EXPECT_EQ(help, 112);
}

TEST_F(ViewForm, FindAndFindNextGoThroughTheHitsAndTellWhenNoneIsLeft)
{
    Fill(30);
    auto form = Open();
    auto* findNext = form->findChild<QToolButton*>("FindNextBtn");
    // Queues the answers for the next find dialog: `whole` picks the scope, `ok` the button that
    // closes it. The arguments are captured by value, because the callback runs after `answer` has
    // returned.
    auto answer = [](const QString& text, bool whole, bool ok) {
        WhenModal<TRFindForm>([=](TRFindForm* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Поиск");
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QLineEdit* edit = dialog->findChild<QLineEdit*>("TextEdit");
            // The dialog may open with a text already in the field, so it is emptied before the
            // new one is typed.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            // Each event carries the character itself with an unknown key code, because
            // QTest::keyClicks goes through Latin-1 and would lose the Cyrillic letters.
            for (QChar ch : text)
                QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, ch, Qt::NoModifier);
            QTest::mouseClick(dialog->findChild<QRadioButton*>(whole ? "AllScopeRbtn" : "FromCursRbtn"),
                              Qt::LeftButton);
            Shot(dialog, "report-find");
            QTest::mouseClick(dialog->findChild<QPushButton*>(ok ? "OkBtn" : "CancelBtn"), Qt::LeftButton);
        });
    };
    // The cell holds "Станок токарный", so the hit also shows that case is ignored.
    answer(QStringLiteral("станок ТОКАРНЫЙ"), true, true);
    QTest::mouseClick(form->findChild<QToolButton*>("FindBtn"), Qt::LeftButton);
    EXPECT_EQ(MarkRow(*form), 7);
    EXPECT_EQ(form->ViewCtl()->Browse()->CurrentColumn(), 1);
    EXPECT_TRUE(findNext->isEnabled());

    // "Объект 2", "Объект 20".."Объект 29": find next steps through them, then says so.
    answer(QStringLiteral("объект 2"), true, true);
    QTest::mouseClick(form->findChild<QToolButton*>("FindBtn"), Qt::LeftButton);
    EXPECT_EQ(MarkRow(*form), 1);
    // Row indexes are one below the numbers in the names: "Объект 20" is row 19 and "Объект 29" is
    // row 28. "Объект 12" does not contain the text and is passed over.
    for (int row = 19; row <= 28; ++row) {
        QTest::mouseClick(findNext, Qt::LeftButton);
        EXPECT_EQ(MarkRow(*form), row);
    }
    // Only the beginning of the message is scripted; its full text is compared after the click.
    prompts.Answer(mrOk, QStringLiteral("Больше нет позиций"));
    QTest::mouseClick(findNext, Qt::LeftButton);
    // A search without a hit leaves the cursor on the last one found and disables the button.
    EXPECT_EQ(MarkRow(*form), 28);
    EXPECT_FALSE(findNext->isEnabled());
    EXPECT_EQ(prompts.Texts().back(), "Больше нет позиций с текстом:\n\"объект 2\"");

    // A cancelled dialog enables find next when a text is there.
    answer(QStringLiteral("x"), true, false);
    QTest::mouseClick(form->findChild<QToolButton*>("FindBtn"), Qt::LeftButton);
    // The button was off after the last miss, so its being enabled comes from the cancelled dialog
    // alone.
    EXPECT_TRUE(findNext->isEnabled());
    prompts.Answer(mrOk, QStringLiteral("НЕ НАДЕН"));
    answer(QStringLiteral("нет"), true, true);
    QTest::mouseClick(form->findChild<QToolButton*>("FindBtn"), Qt::LeftButton);
    EXPECT_FALSE(findNext->isEnabled());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(ViewForm, AModalViewIsMaximisedAndAChildViewLivesUntilClosed)
{
    Fill(3);
    bool seen = false;
    // Show opens the print dialog; its "Просмотр данных..." opens the view.
    WhenModal<TPrintDlgForm>([&](TPrintDlgForm* dialog) {
        // The callbacks are nested because the windows open from one another. This one is queued
        // before ViewBtn is clicked, since that click blocks until the view has closed.
        WhenModal<TXRViewForm>([&, dialog](TXRViewForm* form) {
            seen = true;
            EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
            EXPECT_EQ(form->parentWidget(), dialog);
            QTest::mouseClick(form->findChild<QToolButton*>("CloseBtn"), Qt::LeftButton);
            // The print dialog becomes the active modal window again only when the view has gone;
            // until then the type check lets the polling go on.
            WhenModal<TPrintDlgForm>([](TPrintDlgForm* d) {
                QTest::mouseClick(d->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
            });
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>("ViewBtn"), Qt::LeftButton);
    });
    // Blocks until the print dialog has been cancelled, so the callbacks above have run by the
    // time it returns.
    report.Show();
    EXPECT_TRUE(seen);
    // Show released the report: its rows are gone.
    EXPECT_EQ(report.State, 0);
    EXPECT_TRUE(report.HasNoRows());

    TMdiMain main;
    // The former main window is kept and put back at the end, because `main` is a local and must
    // not stay registered after the test.
    TMainWindowIface* old = SetMainWindow(&main);
    main.area.resize(800, 500);
    main.area.show();
    Fill(3);
    // With this set, ShowView puts the view into the MDI area and returns at once instead of
    // waiting for it to close.
    report.ViewModeless = true;
    report.ShowView();
    ASSERT_EQ(main.area.subWindowList().size(), 1);
    report.ShowView();  // brought to the front, not opened again
    EXPECT_EQ(main.area.subWindowList().size(), 1);
    QMdiSubWindow* sub = main.area.subWindowList().front();
    EXPECT_EQ(sub->windowTitle(), "Данные отчета:  Инвентарная ведомость");
    QApplication::processEvents();
    // While the child window is open the report stays formed, as the view still reads its rows.
    EXPECT_EQ(report.State, 2);
    sub->close();
    QApplication::processEvents();
    // processEvents does not deliver deferred deletions, so they are sent explicitly. Without this
    // the closed window could still exist, and the report would not yet be released.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.area.subWindowList().isEmpty());
    EXPECT_EQ(report.State, 0);  // released with its window

    // Its own close button closes the child window too.
    Fill(3);
    report.ShowView();
    ASSERT_EQ(main.area.subWindowList().size(), 1);
    // The MDI area wraps the view in a subwindow, so the form is looked up inside it.
    auto* form = main.area.subWindowList().front()->findChild<TXRViewForm*>();
    ASSERT_TRUE(form);
    Shot(&main.area, "report-view-mdi");
    QTest::mouseClick(form->findChild<QToolButton*>("CloseBtn"), Qt::LeftButton);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.area.subWindowList().isEmpty());
    EXPECT_EQ(report.State, 0);
    SetMainWindow(old);
}
}  // namespace

namespace {
TEST_F(ViewForm, AReportWithoutRowsShowsItsHeaderAndIgnoresTheRowKeys)
{
    Fill(0);
    auto form = Open();
    TRViewCtl* view = form->ViewCtl();
    EXPECT_FALSE(view->verticalScrollBar()->isEnabled());
    // End is sent with Ctrl because plain End moves between columns and would not try the jump to
    // the last row.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_End})
        QTest::keyClick(view, k, k == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(30, 100));
    EXPECT_EQ(view->Browse()->Engine().LineCount, 0);
    // The header is laid out even without rows, so the window still shows the column captions.
    EXPECT_GT(view->Browse()->Engine().ColumnHeaderHeight, 0);
    Shot(form.get(), "report-view-empty");
}
}  // namespace
