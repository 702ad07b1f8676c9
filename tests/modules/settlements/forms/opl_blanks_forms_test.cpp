// The window of the journal's free lines as the operator works it: one partner's lines, all
// partners' after the button and back, two lines of one invoice marked with Ctrl and the mouse
// and chosen, and Cancel.

#include "modules/settlements/blanks_fixture.h"

#include "modules/settlements/forms/opl_blanks_form.h"
#include "support/modal_window.h"
#include "queries/forms/query_form.h"
#include "tableforms/forms/tf_grid.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace settlements_test;

// Drives the real window for choosing free journal lines and checks what the choice leaves in
// TOplDoks. ChooseBlanks blocks while the window is open, so each test first registers a handler
// with WhenModalWindow, which clicks inside the window and closes it; the results are compared
// after ChooseBlanks returns. The window maker is global state: SetUp replaces it and TearDown
// puts the earlier one back.
class OplBlanksForms : public BlanksTest {
protected:
    void SetUp() override
    {
        BlanksTest::SetUp();
        if (HasFatalFailure()) return;
        // The window the program's start-up installs.
        previous_ = SetBlanksWindow({});
        // Called after the earlier maker has been taken out, so previous_ never holds the one
        // installed here.
        InstallSettlements();
    }
    void TearDown() override
    {
        SetBlanksWindow(std::move(previous_));
        BlanksTest::TearDown();
    }

private:
    TBlanksWindow previous_;
};

TEST_P(OplBlanksForms, TheOperatorMarksTwoLinesOfOneInvoice)
{
    TOplDoks set(2, 1, 105);
    ASSERT_TRUE(set.CheckStructure(nullptr));
    QStringList titles, buttons, panels, sums;
    QList<int> counts;
    auto done = WhenModalWindow([](QWidget* w) { return w->objectName() == u"TQueryLookupDialog"; }, [&](QWidget* w) {
        auto* window = w->findChild<TQueryLookupForm*>();
        ASSERT_NE(window, nullptr);
        auto* partners = w->findChild<QPushButton*>(QStringLiteral("RxSpeedButton2"));
        ASSERT_NE(partners, nullptr);
        EXPECT_TRUE(partners->isVisible());
        TXDBGrid& grid = window->Grid();
        // Records the window's state at each step for comparison after it closes. A missing panel
        // or column gives an empty string, which then shows as a mismatch.
        const auto look = [&] {
            titles << w->windowTitle();
            buttons << partners->text();
            counts << window->Query().RecordCount();
            QLabel* panel = window->StatusBar()->findChild<QLabel*>(QStringLiteral("Panel1"));
            panels << (panel ? panel->text() : QString());
            // Money with its two decimals, as the program's other grids show it, after each reopening.
            TField* sum = window->Query().FindField(QStringLiteral("SUM_2"));
            sums << (sum ? sum->DisplayText() : QString());
        };
        look();
        QTest::mouseClick(partners, Qt::LeftButton);
        look();
        QTest::mouseClick(partners, Qt::LeftButton);
        look();
        // The first two lines, with Ctrl and the mouse.
        for (int row = 0; row < 2; ++row) {
            // Grid rows count the fixed heading rows too, so the first data row is FixedRows() and
            // the second one more.
            const QRect cell = grid.CellRect(1, grid.FixedRows() + row);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
        EXPECT_EQ(grid.SelectedRows().Count(), 2);
        // The picture is for viewing only; no check depends on it.
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("opl_blanks_window.png")));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    });
    QString message;
    // The result counts the marked lines, not the documents: two lines here, though both belong to
    // one invoice.
    EXPECT_EQ(set.ChooseBlanks(message, nullptr), 2);
    EXPECT_TRUE(*done);
    const QString caption = set.BlankCaption;
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_EQ(titles, QStringList({caption + QStringLiteral(" по партнеру 105"), caption + QStringLiteral(" по всем партнерам"),
                                   caption + QStringLiteral(" по партнеру 105")}));
    // The button names the view it leads to, so it offers all partners while one partner's lines
    // are shown.
    EXPECT_EQ(buttons, QStringList({"Все партнеры", "Один партнер", "Все партнеры"}));
    // Partner 105 has three free lines, and partner 106 adds one when all are shown.
    EXPECT_EQ(counts, QList<int>({3, 4, 3}));
    EXPECT_EQ(sums, QStringList({"300.00", "300.00", "300.00"}));
    EXPECT_EQ(panels.value(0), QStringLiteral("Несколько документов можно отметить мышью при нажатой клавише Ctrl"));
    ASSERT_TRUE(set.LinkedDoks);
    ASSERT_EQ(set.LinkedDoks->Count(), 1);
    // The marked lines of 300 and 200 both name invoice 77, so they merge into one linked document
    // of 500, while OtherLines still holds the two lines.
    EXPECT_EQ(set.LinkedDoks->Item(0)->Sum.ToDouble(), 500.0);
    EXPECT_EQ(set.OtherLines.Count(), 2);
}

TEST_P(OplBlanksForms, CancelChoosesNothing)
{
    TOplDoks set(2, 1, 105);
    ASSERT_TRUE(set.CheckStructure(nullptr));
    auto done = WhenModalWindow([](QWidget* w) { return w->objectName() == u"TQueryLookupDialog"; }, [&](QWidget* w) {
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    });
    QString message;
    // Cancel gives zero and a message for the caller to show, and no linked documents are created.
    EXPECT_EQ(set.ChooseBlanks(message, nullptr), 0);
    EXPECT_TRUE(*done);
    EXPECT_EQ(message, QStringLiteral("Не произведен выбор документов для одновременного включения в журнал"));
    EXPECT_FALSE(set.LinkedDoks);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OplBlanksForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
