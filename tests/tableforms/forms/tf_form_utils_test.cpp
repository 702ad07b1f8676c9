// The table-form routines that act on controls, on the offscreen platform: the control
// disabler, a locked window's refused close, enabling groups of controls and the place of a
// drop-down list under a grid cell.

#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "platform/db/data_source.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_form_utils.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Covers the guard over a button, another control, a null pointer, a control already disabled, one
// destroyed meanwhile and an object that is no control.
TEST(ControlDisabler, AButtonKeepsItsLookButDoesNothingUntilTheGuardEnds)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Пересчитать"), &window);
    auto* edit = new QLineEdit(&window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    {
        TControlDisabler keepButton(button);
        TControlDisabler keepEdit(edit);
        TControlDisabler nothing(nullptr);
        // The two kinds are kept differently: the button still reports itself enabled and swallows
        // the click, while the edit is really disabled.
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(edit->isEnabled());
        button->click();
        EXPECT_EQ(clicks, 0);
    }
    EXPECT_TRUE(edit->isEnabled());
    button->click();
    // The count is 1 and not 2, so the click made under the guard was dropped and not held back
    // for later.
    EXPECT_EQ(clicks, 1);
    // A control disabled before stays disabled.
    edit->setEnabled(false);
    { TControlDisabler again(edit); }
    EXPECT_FALSE(edit->isEnabled());
    // A control destroyed while kept is left alone.
    auto* gone = new QPushButton(&window);
    {
        TControlDisabler keep(gone);
        // The guard ends after its button here, so its destructor must notice that the object is
        // gone instead of restoring it.
        delete gone;
    }
    QObject plain;
    { TControlDisabler ignored(&plain); }
}

TEST(FormLocksOnWindows, ALockedWindowRefusesToCloseWithTheMessage)
{
    ScriptedPrompts prompts;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Основные средства"));
    window.show();
    {
        TLockForm lock(&window, false);
        // The answer is queued before close(), because the refusal shows its message from within
        // that call.
        prompts.Answer(mrOk, QStringLiteral("форму закрывать нельзя"));
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible());
        // Fatal on purpose, since the next line reads element 0.
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Основные средства"));
    }
    // With the lock gone the same window closes, and no second answer was queued, so no message is
    // expected.
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(prompts.AllAnswered());
}

// The tree holds controls directly in the group, controls one panel deeper, radio buttons with and
// without a button group, and one edit outside that must stay as it is.
TEST(EnableControlsTree, DisablingClearsEveryControlInsideNestedPanels)
{
    QWidget window;
    auto* group = new QGroupBox(QStringLiteral("Отбор"), &window);
    auto* edit = new QLineEdit(QStringLiteral("текст"), group);
    auto* panel = new QWidget(group);
    auto* nested = new QLineEdit(QStringLiteral("вложенный"), panel);
    auto* combo = new QComboBox(panel);
    combo->addItems({QStringLiteral("один"), QStringLiteral("два")});
    combo->setCurrentIndex(1);
    auto* check = new QCheckBox(panel);
    check->setChecked(true);
    auto* radioA = new QRadioButton(panel);
    auto* radioB = new QRadioButton(panel);
    radioA->setChecked(true);
    auto* grouped = new QRadioButton(panel);
    // Qt refuses to uncheck the checked button of an exclusive group, and likewise of
    // auto-exclusive siblings, so clearing both kinds is a case of its own.
    QButtonGroup buttons;
    buttons.addButton(grouped);
    grouped->setChecked(true);
    auto* outside = new QLineEdit(QStringLiteral("снаружи"), &window);

    EnableControlsTree(group, false);
    for (QWidget* w : std::initializer_list<QWidget*>{group, edit, panel, nested, combo, check, radioA, radioB, grouped})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(nested->text().isEmpty());
    EXPECT_EQ(combo->currentIndex(), -1);
    // Clearing drops the selection and keeps the two items, so the list can be used again after
    // enabling.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(radioA->isChecked());
    EXPECT_FALSE(grouped->isChecked());
    // Both kinds of exclusivity must be on after the clearing, or several radio buttons could be
    // checked at once later.
    EXPECT_TRUE(radioA->autoExclusive());
    EXPECT_TRUE(buttons.exclusive());
    EXPECT_EQ(outside->text(), QStringLiteral("снаружи"));
    EXPECT_TRUE(outside->isEnabled());

    // Text put in while the control is disabled shows that enabling changes the state alone and
    // clears nothing.
    nested->setText(QStringLiteral("снова"));
    EnableControlsTree(group, true);
    EXPECT_TRUE(nested->isEnabled());
    EXPECT_EQ(nested->text(), QStringLiteral("снова"));

    int toggles = 0;
    QObject::connect(radioB, &QRadioButton::toggled, [&] { ++toggles; });
    SetRadioSilently(radioB, true);
    EXPECT_TRUE(radioB->isChecked());
    // A plain setChecked(false) would be ignored by Qt here, as radioB is the checked one of its
    // auto-exclusive siblings; the silent setter has to get past that without a toggled signal.
    SetRadioSilently(radioB, false);
    EXPECT_FALSE(radioB->isChecked());
    EXPECT_EQ(toggles, 0);
}

// Puts a grid with one record into a small window that the test moves about the screen, so that
// the place of the list can be compared with the real place of the cell.
class PlaceListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{{1, QStringLiteral("Карточка")}});
        ds->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        ds->FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
        ds->Open();
        source.SetDataSet(ds.get());
        auto* layout = new QVBoxLayout(&window);
        // Without margins the grid fills the whole 300 by 120 window, which keeps the cell close
        // to the window's edge for the cases at the screen's borders.
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new TPreXDBGrid(&window);
        layout->addWidget(grid);
        grid->SetDataSource(&source);
        window.resize(300, 120);
    }
    // The current cell in screen coordinates, with the window at `at`.
    QRect CellAt(QPoint at)
    {
        window.move(at);
        window.show();
        // The move, the showing and the layout take effect through events; the cell measured
        // before them could have an outdated place.
        QApplication::processEvents();
        const QRect cell = grid->CellRect(grid->Col(), grid->Row());
        return QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QRect Screen() const { return grid->screen()->geometry(); }

    // Members are destroyed in reverse order, so the window goes first and takes its child grid
    // along, then the source, then the data set it points to.
    std::unique_ptr<MemoryDataSet> ds;
    TDataSource source;
    QWidget window;
    TPreXDBGrid* grid = nullptr;
};

TEST_F(PlaceListTest, TheListGoesUnderTheCellOrWhereTheScreenLeavesRoom)
{
    const QRect screen = Screen();
    const int w = 120, h = 80;
    {
        SCOPED_TRACE("room below and on both sides");
        // Half of the window's 300 by 120 is subtracted, which centres it and leaves room on all
        // sides.
        const QRect cell = CellAt(screen.center() - QPoint(150, 60));
        EXPECT_EQ(PlaceListUnderCell(grid, w, h), QPoint(cell.left(), cell.top() + cell.height()));
    }
    {
        SCOPED_TRACE("bottom of the screen: above the cell");
        const QRect cell = CellAt(QPoint(screen.center().x() - 150, screen.bottom() - 60));
        // Checks the premise first: a list of height 80 under the cell would really pass the
        // bottom. Without it the case could pass or fail for the wrong reason.
        ASSERT_GT(cell.top() + cell.height() + h, screen.bottom());
        EXPECT_EQ(PlaceListUnderCell(grid, w, h).y(), cell.top() - h);
    }
    {
        SCOPED_TRACE("near the left edge: right of the cell");
        const QRect cell = CellAt(QPoint(screen.left(), screen.center().y() - 60));
        // The list of width 120 does not fit to the left of the cell here, so its left edge is
        // expected at the cell's right side.
        ASSERT_LT(cell.left() - w, screen.left());
        EXPECT_EQ(PlaceListUnderCell(grid, w, h).x(), cell.left() + cell.width());
    }
    {
        SCOPED_TRACE("near the right edge: left of the cell");
        const QRect cell = CellAt(QPoint(screen.right() - 40, screen.center().y() - 60));
        ASSERT_GT(cell.left() + cell.width() + w, screen.right());
        // The list's right edge meets the cell's left one, hence the cell's left less the list's
        // width.
        EXPECT_EQ(PlaceListUnderCell(grid, w, h).x(), cell.left() - w);
    }
    // Without a grid or a main window: the middle of the screen.
    EXPECT_EQ(PlaceListUnderCell(nullptr, w, h),
              screen.topLeft() + QPoint((screen.width() - w) / 2, (screen.height() - h) / 2));
}
