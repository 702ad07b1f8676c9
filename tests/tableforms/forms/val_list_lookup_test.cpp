// The allowed-values look-up on each server: F7 in a table-form window opens "Допустимые
// значения" on the line of the field's value and writes the chosen value, Cancel leaves the
// record alone; the section widths by the lines, lists that are not offered but still
// checked. The multi-choice look-up gives back the rows marked with Ctrl.

#include "common/detail_date.h"
#include "common/forms/val_list_lookup_form.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_multy_lookup.h"
#include "tableforms/forms/tf_ref_book_windows.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/tf_allowed_values.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Acts on the modal window of that type once it is shown; `seen` tells it was.
template <class TWindow>
void WhenShown(bool& seen, std::function<void(TWindow&)> act)
{
    seen = false;
    QTimer::singleShot(0, [&seen, act = std::move(act)] {
        auto* window = qobject_cast<TWindow*>(QApplication::activeModalWidget());
        if (!window) return;
        seen = true;
        window->activateWindow();
        QTest::qWaitForWindowActive(window, 1000);
        act(*window);
    });
}

class ValueLists : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        saved_ = RefBookServices();
        InstallTfRefBookWindows();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) sub->close();
        QApplication::processEvents();
        SetRefBookServices(saved_);
        TfWindow::TearDown();
    }
    // KOD of the cards takes its values from the list.
    void ListOnKod(const QString& list)
    {
        TTblInfo cards;
        DescribeCardsWithList(cards, list);
        cards.OwnerItem = GetTblMan()->FindItem("CARDS");
        GetTblMan()->SaveTblInfo(cards, false);
    }
    // "Справочник..." (F7) of the window's tool panel, which the main window shows.
    static void LookupButton(TTfWndForm& form)
    {
        QToolButton* button = form.Button("LookupBtn");
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isEnabled());
        form.Grid().setFocus();
        button->click();
        QApplication::processEvents();
    }
    TRefBookServices saved_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ValueLists, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(ValueLists, F7ChoosesFromTheAllowedValuesAndCancelLeavesTheRecord)
{
    // A blank line, a value with blanks around it, a value without a comment.
    ListOnKod("A\tАльфа\r\n B \tБета, значение с пробелами и длинным комментарием\n\nZ");
    Save("OC_KOD", "Коды", [](TTfInfo& i) {
        TTfColumn& c = *i.Columns.Add();
        c.FieldAlias = "KOD";
        c.ColTitle = "KOD";
    });
    TTfWndForm* form = Open("OC_KOD");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    table.Next();  // KOD "B"
    TXDBGrid& grid = form->Grid();
    grid.setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(&grid, Qt::Key_Right);
    QApplication::processEvents();
    ASSERT_EQ(grid.SelectedField(), &table.FieldByName("KOD"));
    ASSERT_TRUE(table.TblInfo().FindFieldByName("KOD")->HasValueList);

    bool seen = false;
    QString picture;
    WhenShown<TValListLookupForm>(seen, [&](TValListLookupForm& f) {
        EXPECT_EQ(f.windowTitle(), "Допустимые значения");
        EXPECT_EQ(f.HeaderControl->model()->headerData(0, Qt::Horizontal).toString(), "Значение");
        EXPECT_EQ(f.HeaderControl->model()->headerData(1, Qt::Horizontal).toString(), "Комментарий");
        ASSERT_EQ(f.LineCount(), 3);
        EXPECT_EQ(f.CurrentLine(), 1);  // " B " is the value B
        EXPECT_TRUE(f.ListBox->topLevelItem(2)->text(1).isEmpty());
        f.grab().save(QStringLiteral("val_list_lookup_f7.png"));
        QTest::keyClick(f.ListBox, Qt::Key_Up);
        QTest::keyClick(f.ListBox, Qt::Key_Return);
    });
    LookupButton(*form);
    ASSERT_TRUE(seen);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.FieldByName("KOD").AsString().trimmed(), "A");
    table.Post();
    EXPECT_EQ(table.FieldByName("KOD").AsString().trimmed(), "A");

    WhenShown<TValListLookupForm>(seen, [](TValListLookupForm& f) {
        EXPECT_EQ(f.CurrentLine(), 0);
        QTest::keyClick(f.ListBox, Qt::Key_Down);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    LookupButton(*form);
    ASSERT_TRUE(seen);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.FieldByName("KOD").AsString().trimmed(), "A");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ValueLists, TheSectionsFollowTheLinesAndListsWithoutTabsAreOnlyChecked)
{
    TXTable table;
    table.SetTblAlias("CARDS");
    table.Open();
    TField& kod = table.FieldByName("KOD");
    struct Case {
        const char* name;
        QString list;
        int valueWidth, commentWidth;
        bool titled;
    } const cases[] = {
        {"comments", "1\tодин\n2\tдва", 65, 175, true},
        {"no comments", "1\t\n2\t ", 240, 0, false},
        // Twenty characters: the value section gains its width once, the comment loses as much.
        {"a long value", "12345678901234567890\tдлинное\n2\tдва", 130, 110, true},
        // Far longer: the comment keeps its least width.
        {"a very long value", QString(40, u'Ж') + "\tочень длинное\n2\tдва", 260, 65, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTblField desc;
        desc.HasValueList = true;
        desc.ValueList = c.list;
        bool seen = false;
        WhenShown<TValListLookupForm>(seen, [&](TValListLookupForm& f) {
            // The last shown section takes what the header has left.
            EXPECT_EQ(f.HeaderControl->isSectionHidden(1), !c.titled);
            if (c.titled) {
                EXPECT_EQ(f.HeaderControl->sectionSize(0), c.valueWidth);
                EXPECT_GE(f.HeaderControl->sectionSize(1), c.commentWidth);
                EXPECT_LE(f.HeaderControl->sectionSize(1), c.commentWidth + 30);
            } else {
                EXPECT_GE(f.HeaderControl->sectionSize(0), c.valueWidth);
            }
            EXPECT_EQ(f.HeaderControl->model()->headerData(1, Qt::Horizontal).toString().isEmpty(), !c.titled);
            if (QString(c.name) == "a long value") f.grab().save(QStringLiteral("val_list_lookup_long.png"));
            f.OkBtn->click();
        });
        // A value holder takes the choice; the field stays as it is.
        QString value = "2";
        EXPECT_TRUE(ShowValueListLookup(desc, &kod, &value));
        EXPECT_TRUE(seen);
        EXPECT_EQ(value, "2");
        EXPECT_EQ(table.State(), dsBrowse);
    }

    // Not offered without a tab, and without a dataset field nothing is shown.
    TTblField plain;
    plain.HasValueList = true;
    plain.ValueList = "A\n B\n\n";
    bool seen = false;
    WhenShown<TValListLookupForm>(seen, [](TValListLookupForm& f) { f.reject(); });
    EXPECT_FALSE(ShowValueListLookup(plain, &kod, nullptr));
    TTblField tabbed;
    tabbed.HasValueList = true;
    tabbed.ValueList = "A\tАльфа";
    EXPECT_TRUE(ShowValueListLookup(tabbed, nullptr, nullptr));
    QApplication::processEvents();
    EXPECT_FALSE(seen);

    // The check reads the values as the choice does: trimmed, blank lines never a value.
    struct Check {
        const char* value;
        bool allowed;
    } const checks[] = {{"A", true}, {"B ", true}, {" B", true}, {"C", false}, {"", false}};
    table.Edit();
    table.FChecksOff = true;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.value);
        kod.SetAsString(QString::fromUtf8(c.value));
        EXPECT_EQ(IsAllowedValue(plain, kod), c.allowed);
    }
    table.FChecksOff = false;
    table.Cancel();
    TTblField none;
    EXPECT_TRUE(IsAllowedValue(none, kod));
    none.HasValueList = true;
    none.ValueList = " \n";
    EXPECT_TRUE(IsAllowedValue(none, kod));
}

TEST_P(ValueLists, TheMultiChoiceLookUpGivesBackTheRowsMarkedWithCtrl)
{
    TTfInfo info;
    man().LoadInfo("OC_CARDS", info);
    TXTable table;
    table.SetTblAlias("CARDS");
    ApplyTfInfo(table, info);
    table.Open();
    TMultyLookup form;
    form.KeepPlacement = true;
    form.Init(table, info, nullptr);
    auto* hint = form.findChild<QLabel*>("HintLabel");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "Чтобы отметить сразу несколько строк, используйте мышь при нажатой клавише Ctrl");
    EXPECT_TRUE(form.Grid().DBOptions() & dgMultiSelect);

    bool seen = false;
    WhenShown<TMultyLookup>(seen, [](TMultyLookup& f) {
        TXDBGrid& grid = f.Grid();
        for (int row : {1, 3})
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.CellRect(1, row).center());
        f.grab().save(QStringLiteral("multy_lookup.png"));
        QTest::keyClick(&grid, Qt::Key_Return);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    ASSERT_TRUE(seen);
    QList<int> ids;
    for (const TBookmark& mark : form.MarkedRows()) {
        table.GotoBookmark(mark);
        ids << table.FieldByName("ID").AsInteger();
    }
    EXPECT_EQ(ids, (QList<int>{1, 3}));

    // Cancelled, no row comes back.
    TMultyLookup cancelled;
    cancelled.KeepPlacement = true;
    cancelled.Init(table, info, nullptr);
    WhenShown<TMultyLookup>(seen, [](TMultyLookup& f) {
        TXDBGrid& grid = f.Grid();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.CellRect(1, 2).center());
        f.reject();
    });
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.MarkedRows().empty());
}

}  // namespace

namespace {

// Records the calendar the program asks for and closes it unchosen.
class CalendarPrompts final : public Prompts {
public:
    CalendarPrompts() : previous_(SetPrompts(this)) {}
    ~CalendarPrompts() override { SetPrompts(previous_); }
    int SelectDate(TDetailDate* info) override
    {
        if (info) asked.push_back(*info);
        return mrCancel;
    }
    int Message(TMsgKind, const QString&, const QString& text, int, int) override
    {
        messages << text;
        return mrCancel;
    }
    bool InputText(const QString&, const QString& label, QString&) override
    {
        messages << label;
        return false;
    }
    int Choose(const QString&, const QString& text, const QStringList&, int) override
    {
        messages << text;
        return -1;
    }
    std::vector<TDetailDate> asked;
    QStringList messages;

private:
    Prompts* previous_;
};

}  // namespace

// F7 on a date cell opens the calendar right under that cell of the grid, kept on the screen.
TEST_P(ValueLists, TheCalendarOfADateCellOpensUnderTheCell)
{
    Save("OC_DATES", "Даты", [](TTfInfo& i) {
        TTfColumn& c = *i.Columns.Add();
        c.FieldAlias = "DATA";
        c.ColTitle = "DATA";
    });
    TTfWndForm* form = Open("OC_DATES");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    TXDBGrid& grid = form->Grid();
    grid.setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(&grid, Qt::Key_Right);
    QApplication::processEvents();
    ASSERT_EQ(grid.SelectedField(), &table.FieldByName("DATA"));
    const QRect cell = grid.CellRect(grid.Col(), grid.Row());
    ASSERT_TRUE(cell.isValid());
    const QPoint under = grid.viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));

    CalendarPrompts calendar;
    LookupButton(*form);
    ASSERT_EQ(calendar.asked.size(), 1u);
    const TDetailDate& asked = calendar.asked.front();
    const QRect screen = grid.screen()->availableGeometry();
    // Under the cell unless the screen's edge is nearer, when it stands above the cell.
    EXPECT_EQ(asked.Left, std::min(under.x(), screen.right() + 1 - 192));
    EXPECT_EQ(asked.Top, under.y() + 219 > screen.bottom() + 1 ? under.y() - cell.height() - 219 : under.y());
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_TRUE(calendar.messages.isEmpty()) << calendar.messages.join(u'\n').toStdString();
}
