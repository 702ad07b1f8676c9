// The band-line editor "Определение полосы": binding items to column ranges on load and by the
// column commands, the item commands, the text and total items made from a column, the checks
// of saving an item and the line, and what the line keeps after OK, Отмена and the question.

#include "platform/base/prompts.h"
#include "reports/forms/template_dialogs.h"
#include "reports/forms/xr_edit_form2.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A click on the radio button's mark.
void ClickRadio(QRadioButton* button)
{
    // QTest clicks the middle of a widget when no position is given, and on a radio button
    // stretched wider than its caption that point can miss the clickable area. Eight pixels from
    // the left edge lands on the mark.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Each test gets a fresh report with one group of two lines. The tests fill the line through
// Item(), then call Open(). The form refers to the report held here, so it has to be destroyed
// first; the tests ensure this by keeping it in a local variable.
class XREditForm2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.SourceKind = 2;
        // Six columns: "Сумма" ... numeric, "Имя" a string.
        const char* names[] = {"Код", "Имя", "Сумма", "НДС", "Итого", ""};
        // The last four columns are numeric, including the sixth, which has an empty description.
        // Column index 2 alone has a zero format and alignment 2, so values copied from it can be
        // told from defaults.
        for (int i = 0; i < 6; ++i) {
            TXRHeaderItem* item = info.Header->AddChild();
            item->Id = QStringLiteral("ITEM%1").arg(i + 1);
            item->Description = QString::fromUtf8(names[i]);
            TXRColumn* column = item->Column();
            column->ValueType = i >= 2 ? 0 : 1;
            column->Format = i >= 2 ? "# ##0.00" : "";
            column->FormatZero = i == 2 ? "-" : "";
            column->Alignment = i == 2 ? 2 : 0;
        }
        info.NumberColumns();
        group = info.Groups->Add();
        group->Id = "GROUP1";
        group->Name = "По счетам";
        // This line takes the code TLINE1, so the tests have a code to collide with, and the first
        // free generated code is TLINE3.
        other = group->AddLine();
        other->Id = "TLINE1";
        line = group->AddLine();
        line->Id = "TLINE2";
        line->Name = "Итого по счету";
        line->LineKind = 1;
    }
    // Appends an item to the template line without checking the range, so missing, reversed or
    // blank column codes can be set up on purpose. The code doubles as the name, which lets list
    // entries be compared with codes. Call it before Open(), because the form edits its own copy
    // of the line.
    TXRTotalItem* Item(const QString& id, const QString& first, const QString& last)
    {
        TXRTotalItem* item = line->AddItem();
        item->Id = id;
        item->Name = id;
        item->FirstColumnId = first;
        item->LastColumnId = last;
        return item;
    }
    std::unique_ptr<TXREditForm2> Open(int page = 1, bool viewOnly = false)
    {
        // Page 1 has the item and column lists, page 0 the settings of the line itself. There is
        // no parent, so the returned pointer is the sole owner.
        auto form = std::make_unique<TXREditForm2>(nullptr, &info, group, line, nullptr, page, viewOnly);
        form->show();
        // Lets the pending show and focus events arrive, since the tests check hasFocus() and
        // isVisible() straight after opening.
        QApplication::processEvents();
        return form;
    }
    // The items holding each column, by code ("-" for a free column).
    static QStringList Holders(TXREditForm2& form)
    {
        QStringList out;
        for (int i = 0; i < form.ColumnsList->count(); ++i)
            out << (form.Holder(i) ? form.Holder(i)->Id : QStringLiteral("-"));
        return out;
    }
    static QStringList Entries(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Selects the column in the list by the mouse and runs the binding command by Enter.
    static void Bind(TXREditForm2& form, int column)
    {
        // visualItemRect() answers in viewport coordinates, so the click goes to the viewport,
        // while the key goes to the list itself. The click must come first: Enter acts on the
        // selected column. The command works as a toggle, binding a free column and releasing one
        // the current item holds.
        const QRect r = form.ColumnsList->visualItemRect(form.ColumnsList->item(column));
        QTest::mouseClick(form.ColumnsList->viewport(), Qt::LeftButton, {}, r.center());
        QTest::keyClick(form.ColumnsList, Qt::Key_Return);
    }

    ScriptedPrompts prompts;
    TXRInfo info;
    TXRGroup* group = nullptr;
    TXRTotalLine* other = nullptr;
    TXRTotalLine* line = nullptr;
};

TEST_F(XREditForm2Test, ItemsOverMissingOverlappingOrDisorderedColumnsOpenUnbound)
{
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 3>> items;  // code, first, last
        QStringList holders;
        QStringList unbound;
    };
    // Items are taken in order and the earlier one wins. In "overlapping", A holds columns 1 to 3,
    // so B, starting at 3, loses its whole range and column 4 stays free. In "before the
    // previous", column 1 is free, but B follows A, which starts at column 4, so B is unbound too.
    const Case cases[] = {
        {"in order", {{"A", "ITEM1", "ITEM2"}, {"B", "ITEM4", "ITEM4"}}, {"A", "A", "-", "B", "-", "-"}, {}},
        {"a column gone", {{"A", "ITEM1", "ITEM9"}, {"B", "ITEM3", "ITEM3"}}, {"-", "-", "B", "-", "-", "-"}, {"A"}},
        {"reversed", {{"A", "ITEM3", "ITEM2"}}, {"-", "-", "-", "-", "-", "-"}, {"A"}},
        {"overlapping", {{"A", "ITEM1", "ITEM3"}, {"B", "ITEM3", "ITEM4"}}, {"A", "A", "A", "-", "-", "-"}, {"B"}},
        {"before the previous", {{"A", "ITEM4", "ITEM5"}, {"B", "ITEM1", "ITEM1"}}, {"-", "-", "-", "A", "A", "-"},
         {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line is shared by all cases, so the items of the previous one have to go first.
        line->Items.clear();
        for (const auto& [id, first, last] : c.items) Item(id, first, last);
        auto form = Open();
        EXPECT_EQ(Holders(*form), c.holders);
        for (const auto& item : form->Work().Items) {
            // Both ends are blanked together; an item is never left with half a range.
            const bool unbound = c.unbound.contains(item->Id);
            EXPECT_EQ(item->FirstColumnId.isEmpty(), unbound) << item->Id.toStdString();
            EXPECT_EQ(item->LastColumnId.isEmpty(), unbound) << item->Id.toStdString();
        }
        // The template's own line is untouched until it is saved.
        EXPECT_EQ(line->Items.front()->FirstColumnId, QString::fromUtf8(c.items.front()[1]));
        // Unbinding on load happens silently, without a message to the user.
        EXPECT_TRUE(prompts.shown().empty());
    }
}

TEST_F(XREditForm2Test, TheColumnCommandsGrowAndReleaseContiguousRangesAndBeepOnATakenColumn)
{
    Item("A", "ITEM3", "ITEM3");
    Item("B", "ITEM5", "ITEM5");
    auto form = Open();
    ASSERT_EQ(form->CurrentItem()->Id, "A");
    // The column list shows the descriptions; the item's column is selected.
    EXPECT_EQ(Entries(form->ColumnsList), (QStringList{"Код", "Имя", "Сумма", "НДС", "Итого", ""}));
    EXPECT_EQ(form->ColumnsList->currentRow(), 2);

    // The column is a zero-based row of the list, and beeps is the running total since the form
    // opened, not the count for this step.
    struct Step {
        const char* name;
        int column;
        QStringList holders;
        int beeps;
    };
    // A stays the current item, and each step starts from the ranges the previous one left.
    // Growing fills the gap: A on column 2 asked for column 0 takes column 1 as well. Column 5 is
    // refused because B on column 4 lies between. Releasing inside a range drops the part on the
    // nearer side: with columns 0 to 3 held, column 1 frees 0 and 1, while column 2 frees 2 and 3.
    const Step steps[] = {
        {"grows down", 0, {"A", "A", "A", "-", "B", "-"}, 0},
        {"grows up", 3, {"A", "A", "A", "A", "B", "-"}, 0},
        {"a taken column beeps", 5, {"A", "A", "A", "A", "B", "-"}, 1},
        {"the second of four frees the first two", 1, {"-", "-", "A", "A", "B", "-"}, 1},
        {"grows down again", 0, {"A", "A", "A", "A", "B", "-"}, 1},
        {"the third of four frees the last two", 2, {"A", "A", "-", "-", "B", "-"}, 1},
        {"the only column of one", 0, {"-", "A", "-", "-", "B", "-"}, 1},
        {"the last column releases it all", 1, {"-", "-", "-", "-", "B", "-"}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Bind(*form, s.column);
        EXPECT_EQ(Holders(*form), s.holders);
        EXPECT_EQ(prompts.beeps, s.beeps);
    }
    // Releasing the last column clears the stored code too, so the item is now unbound and may be
    // bound anywhere free.
    EXPECT_TRUE(form->Work().Items.front()->FirstColumnId.isEmpty());

    // An unbound item takes a free column and moves after the item holding a column before it.
    Bind(*form, 5);
    EXPECT_EQ(Holders(*form), (QStringList{"-", "-", "-", "-", "B", "A"}));
    // Items are kept in column order. B holds column 4 and A takes column 5, so A moves behind B.
    EXPECT_EQ(form->Work().Items.front()->Id, "B");
    EXPECT_EQ(Entries(form->ItemsList), (QStringList{"B", "A"}));
    // The selection follows the moved item: A is still current, now in row 1 instead of row 0.
    EXPECT_EQ(form->ItemsList->currentRow(), 1);
    EXPECT_EQ(form->Work().Items.back()->FirstColumnId, "ITEM6");

    // The buttons follow the selected column while the column box has the focus.
    form->ColumnsList->setCurrentRow(4);
    // Column 4 belongs to B while A is current, so it can neither be bound to A nor get a new text
    // item.
    EXPECT_FALSE(form->CheckColmBtn->isEnabled());
    EXPECT_FALSE(form->CreatTextByColmBtn->isEnabled());
    form->ColumnsList->setCurrentRow(1);
    EXPECT_TRUE(form->CreatTextByColmBtn->isEnabled());
    EXPECT_FALSE(form->CreatTotalByColmBtn->isEnabled());  // "Имя" is not a number
    EXPECT_FALSE(form->CheckColmBtn->isEnabled());         // "Итого" lies between
    form->ColumnsList->setCurrentRow(5);
    EXPECT_TRUE(form->ClearColmBtn->isEnabled());
    // The selected column does not change here. The button, enabled a moment ago, goes off purely
    // because the focus left the column list.
    form->LineNameEdit->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form->ClearColmBtn->isEnabled());
}

TEST_F(XREditForm2Test, NewDeleteAndTheItemsMadeFromAColumn)
{
    Item("A", "ITEM1", "ITEM1");
    Item("B", "", "");
    Item("C", "", "");
    auto form = Open();
    form->ItemsList->setCurrentRow(2);

    // Deleting the last of three selects the new last one; No keeps the item.
    prompts.Answer(mrNo, "Удалить элемент?");
    // The Delete key and the button run the same command, so both must ask first. The answer is
    // scripted before the action, because the question comes up while the action is still running.
    QTest::keyClick(form->ItemsList, Qt::Key_Delete);
    EXPECT_EQ(form->Work().Count(), 3);
    prompts.Answer(mrYes, "Удалить элемент?");
    QTest::mouseClick(form->DelItemBtn, Qt::LeftButton);
    EXPECT_EQ(Entries(form->ItemsList), (QStringList{"A", "B"}));
    EXPECT_EQ(form->CurrentItem()->Id, "B");
    EXPECT_EQ(form->ItemsList->currentRow(), 1);

    QTest::mouseClick(form->NewItemBtn, Qt::LeftButton);
    // Generated codes take the first free number. No item here is called TITEM1, so the new item
    // gets it and the next one becomes TITEM2.
    EXPECT_EQ(form->CurrentItem()->Id, "TITEM1");
    EXPECT_EQ(form->ItemNameEdit->text(), "НОВЫЙ ЭЛЕМЕНТ");
    EXPECT_TRUE(form->ItemNameEdit->hasFocus());
    // The mark has to land after the existing name, so taking the focus must not leave the text
    // selected. The list entry follows the typing without a save.
    QTest::keyClicks(form->ItemNameEdit, "!");
    EXPECT_EQ(form->ItemsList->currentItem()->text(), "НОВЫЙ ЭЛЕМЕНТ!");

    // A total over "Сумма": its name, alignment and formats from the column, bound to it.
    form->ColumnsList->setFocus();
    // The column buttons work while the column list has the focus, which the name box took above.
    form->ColumnsList->setCurrentRow(2);
    ASSERT_TRUE(form->CreatTotalByColmBtn->isEnabled());
    QTest::mouseClick(form->CreatTotalByColmBtn, Qt::LeftButton);
    TXRTotalItem* total = form->CurrentItem();
    EXPECT_EQ(total->Id, "TITEM2");
    EXPECT_EQ(total->Name, "Итог \"Сумма\"");
    EXPECT_EQ(total->Alignment, 2);
    EXPECT_EQ(total->Format, "# ##0.00");
    EXPECT_EQ(total->FormatZero, "-");
    EXPECT_EQ(total->FirstColumnId, "ITEM3");
    // The order is now A, TITEM2, B, TITEM1: bound items stand by column, and the unbound ones
    // come after them.
    EXPECT_EQ(form->Work().Items[1].get(), total);  // after A, which holds column 1

    // A text item: two lines joined by ";" between apostrophes; Cancel leaves no item.
    struct TextCase {
        const char* typed;
        bool ok;
        const char* expression;
        const char* name;
    };
    // The name quotes at most ten characters of the text: "Всего;по счету" is cut to "Всего;по с"
    // and three dots. An empty text is allowed; it gives an empty literal and question marks in
    // the name.
    const TextCase texts[] = {
        {"Всего\nпо счету", true, "'Всего;по счету'", "Текст \"Всего;по с...\""},
        {"", true, "''", "Текст \"???\""},
        {"Итого", false, nullptr, nullptr},
    };
    // Column indexes 3 and 4 go to the two accepted texts. The cancelled one is tried on column 5,
    // which has to stay free.
    int column = 3;
    for (const TextCase& t : texts) {
        SCOPED_TRACE(t.typed);
        const int before = form->Work().Count();
        // The text dialog took the activation away.
        form->activateWindow();
        // A widget has focus only in the active window, so without this wait the column buttons
        // could still be disabled.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ColumnsList->setFocus();
        form->ColumnsList->setCurrentRow(column);
        // The click below does not return until the text dialog closes. The timer is therefore set
        // beforehand and fires inside the dialog's own event loop, where it types the text and
        // presses the button. The captured references stay valid because the click returns within
        // the same pass.
        QTimer::singleShot(0, [&] {
            auto* ask = qobject_cast<TGetTextForm*>(QApplication::activeModalWidget());
            ASSERT_NE(ask, nullptr);
            ask->Memo->setPlainText(QString::fromUtf8(t.typed));
            QTest::mouseClick(t.ok ? ask->bnOk : ask->bnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(form->CreatTextByColmBtn, Qt::LeftButton);
        if (!t.ok) {
            EXPECT_EQ(form->Work().Count(), before);
            EXPECT_EQ(form->Holder(column), nullptr);
            EXPECT_EQ(form->ColumnsList->currentRow(), column);
            continue;
        }
        TXRTotalItem* text = form->CurrentItem();
        EXPECT_EQ(text->Expression, QString::fromUtf8(t.expression));
        EXPECT_EQ(text->Name, QString::fromUtf8(t.name));
        EXPECT_EQ(text->DataSource, 1);
        EXPECT_EQ(text->CalcKind, 1);
        // The alignment is the text item's own: the columns used here have alignment 0, so it is
        // not copied as it is for a total.
        EXPECT_EQ(text->Alignment, 1);
        EXPECT_EQ(form->Holder(column), text);
        EXPECT_EQ(form->ItemsList->currentItem()->text(), text->Name);
        ++column;
    }
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    QStringList codes;
    for (const auto& item : line->Items) codes << item->Id;
    // OK writes the working copy back in its order: columns 1, 3, 4 and 5 first, then B and
    // TITEM1, which hold no column.
    EXPECT_EQ(codes, (QStringList{"A", "TITEM2", "TITEM3", "TITEM4", "B", "TITEM1"}));
    EXPECT_EQ(line->Items[5]->Name, "НОВЫЙ ЭЛЕМЕНТ!");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditForm2Test, SavingAnItemChecksItsCodeExpressionAndDecimals)
{
    Item("A", "ITEM3", "ITEM3");
    Item("B", "ITEM4", "ITEM4");
    auto form = Open();
    struct Case {
        const char* name;
        std::function<void()> edit;
        const char* message;
        const char* caption;
        int answer;
        QWidget* focus;
        const char* itemCode;  // the code box afterwards
    };
    // The cases build on each other in one open form, so their order matters. Saving checks the
    // code, then the expression, then the decimals, and stops at the first failure. Each case
    // therefore repairs what the previous one broke: "A" is put back before the expression is
    // tested, and "2 * 3" before the decimals.
    const Case cases[] = {
        {"a blank code", [&] { form->ItemIDEdit->setText("  "); }, "Не задан код элемента полосы!", "Ошибка!", mrYes,
         form->ItemIDEdit, "TITEM1"},
        {"a code taken", [&] { form->ItemIDEdit->setText("B"); }, "Код элемента полосы не уникальный!", "Ошибка!", mrNo,
         form->ItemIDEdit, "B"},
        {"a blank expression",
         [&] {
             form->ItemIDEdit->setText("A");
             ClickRadio(form->ItemSrcExprRbtn);
         },
         "Не заполнено выражение для элемента", "Ошибка в выражении!", mrOk, form->ItemDataExprEdit, "A"},
        {"an expression that does not compile", [&] { form->ItemDataExprEdit->setText("1 +"); }, nullptr, "Ошибка в выражении!", mrOk,
         form->ItemDataExprEdit, "A"},
        {"decimals with a letter",
         [&] {
             form->ItemDataExprEdit->setText("2 * 3");
             form->ItemRoundChkBx->setChecked(true);
             form->ItemDecimalsEdit->setText("2a");
         },
         "Значение должно быть целым числом", "Ошибка!", mrOk, form->ItemDecimalsEdit, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        const size_t shown = prompts.shown().size();
        // The compile error has no fixed wording here; its caption is checked below instead.
        prompts.Answer(c.answer, c.message ? QString::fromUtf8(c.message) : QString());
        // Choosing the other item saves this one first; a failure keeps it current.
        form->ItemsList->setCurrentRow(1);
        EXPECT_EQ(form->CurrentItem()->Id, "A");
        EXPECT_EQ(form->ItemsList->currentRow(), 0);
        // Exactly one more box: a refused save reports a single problem, and moving the selection
        // back does not start another save.
        ASSERT_EQ(prompts.shown().size(), shown + 1);
        const auto& box = prompts.shown().back();
        EXPECT_EQ(box.caption, QString::fromUtf8(c.caption));
        // The offer to generate a code belongs to the two code errors, which are answered Yes or
        // No. Yes replaces the blank code with TITEM1, while No leaves the duplicate "B" in the
        // box for the user to correct.
        EXPECT_EQ(box.text.endsWith("\n\nСгенерировать новый код?"), c.answer != mrOk);
        EXPECT_TRUE(c.focus->hasFocus());
        EXPECT_EQ(form->ItemIDEdit->text(), QString::fromUtf8(c.itemCode));
    }
    // With the last bad value repaired, the same change of row goes through without a message, and
    // A's edits reach the working copy.
    form->ItemDecimalsEdit->setText("2");
    form->ItemsList->setCurrentRow(1);
    EXPECT_EQ(form->CurrentItem()->Id, "B");
    const TXRTotalItem& a = *form->Work().Items.front();
    EXPECT_EQ(a.Expression, "2 * 3");
    EXPECT_EQ(a.DataSource, 1);
    EXPECT_EQ(a.ValueType, 0);  // found by the check
    EXPECT_EQ(a.Round, 1);
    EXPECT_EQ(a.Decimals, 2);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditForm2Test, SwitchingTheSourceKeepsTheExpressionAndTheWayThatNeedsIt)
{
    TXRTotalItem* a = Item("A", "ITEM3", "ITEM3");
    a->DataSource = 1;
    a->CalcKind = 3;
    a->Expression = "REPCOLS.ITEM3 * 2";
    auto form = Open();
    EXPECT_TRUE(form->CalcKindRbtn[3]->isChecked());
    // Way 3 needs an expression, so a column source falls back to way 2 and empties the box. The
    // form still remembers both, and switching back restores them.
    ClickRadio(form->ItemSrcColumnRbtn);
    EXPECT_TRUE(form->CalcKindRbtn[2]->isChecked());
    EXPECT_FALSE(form->CalcKindRbtn[3]->isEnabled());
    EXPECT_FALSE(form->ItemDataExprEdit->isEnabled());
    EXPECT_TRUE(form->ItemDataExprEdit->text().isEmpty());
    ClickRadio(form->ItemSrcExprRbtn);
    EXPECT_EQ(form->ItemDataExprEdit->text(), "REPCOLS.ITEM3 * 2");
    EXPECT_TRUE(form->CalcKindRbtn[3]->isChecked());
    // The column formula sees the report's columns.
    ASSERT_TRUE(form->SaveItem());
    EXPECT_EQ(form->Work().Items.front()->ValueType, 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(XREditForm2Test, TheLineCodeAndSwitchesAreStoredOnlyByOkAndTheHeaderKeepsItsTotalSwitches)
{
    for (quint8 kind : {quint8(1), quint8(0)}) {
        SCOPED_TRACE(kind);
        // The previous pass saved into this same line, so its kind and switches are set again
        // before the form opens.
        line->LineKind = kind;
        line->ZeroTotals = 1;
        line->NoSeparators = 1;
        auto form = Open(0);
        EXPECT_EQ(form->windowTitle(), QString(kind ? "Полоса подвала группы" : "Полоса заголовка группы") +
                                           " \"По счетам\"");
        EXPECT_TRUE(form->LineNameEdit->hasFocus());
        EXPECT_EQ(form->chbItogZero->isVisible(), kind == 1);
        // The box means the opposite of the stored field: NoSeparators is 1, so the vertical lines
        // are shown as off.
        EXPECT_FALSE(form->VertLinesChkBx->isChecked());
        // setChecked() works on a hidden box as well. In the header pass this shows that saving
        // ignores the box rather than that it was never changed.
        form->chbItogZero->setChecked(true);
        form->VertLinesChkBx->setChecked(true);
        // Codes: blank, taken by another line of the group, then new.
        form->LineIDEdit->setText(" ");
        prompts.Answer(mrYes, "Не задан код полосы итогов!");
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->Pages->currentWidget(), form->LineSpecPage);
        // TLINE1 and TLINE2 are both taken, so TLINE3 is generated. Accepting it does not finish
        // the save: the form stays open and OK has to be pressed again.
        EXPECT_EQ(form->LineIDEdit->text(), "TLINE3");
        form->LineIDEdit->setText("TLINE1");
        prompts.Answer(mrNo, "Код полосы итогов не уникальный!");
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        // A refused OK leaves the template line as it was, including its code.
        EXPECT_EQ(line->Id, "TLINE2");
        form->LineIDEdit->setText("TOTAL");
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_TRUE(form->Modified());
        EXPECT_EQ(line->Id, "TOTAL");
        EXPECT_EQ(line->NoSeparators, 0);
        // This box is inverted too: ticking it stores 0 for the footer. The header keeps the 1 it
        // was opened with.
        EXPECT_EQ(line->ZeroTotals, kind == 1 ? 0 : 1);
        // The second pass expects the old code after the refused OK, and expects TLINE3 to be the
        // next free one.
        line->Id = "TLINE2";
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditForm2Test, LeavingAsksWhetherToSaveAndEveryAnswerKeepsItsWord)
{
    struct Case {
        const char* name;
        int answer;
        bool closed;
        bool saved;
        bool modified;
    };
    // Yes and Cancel both leave the form modified, for different reasons: after Yes the line was
    // changed, after Cancel the edit is still waiting in the open form. No drops the edit, so the
    // form counts as unmodified.
    const Case cases[] = {
        {"Yes", mrYes, true, true, true},
        {"No", mrNo, true, false, false},
        {"Cancel", mrCancel, false, false, true},
    };
    for (const Case& c : cases) {
        for (bool byEscape : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byEscape ? " Esc" : " button"));
            // The Yes passes write "Всего" into the shared line, so the name is restored before
            // each form opens.
            line->Name = "Итого по счету";
            auto form = Open(0);
            form->LineNameEdit->setText("Всего");
            prompts.Answer(c.answer, "Сохранить изменения?");
            if (byEscape) QTest::keyClick(form.get(), Qt::Key_Escape);
            else QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
            EXPECT_EQ(form->isVisible(), !c.closed);
            EXPECT_EQ(line->Name, c.saved ? "Всего" : "Итого по счету");
            EXPECT_EQ(form->Modified(), c.modified);
            if (c.saved) EXPECT_EQ(form->result(), QDialog::Accepted);
        }
    }
    // Unchanged, and view-only: closed without a question, nothing written.
    for (bool viewOnly : {false, true}) {
        auto form = Open(1, viewOnly);
        if (viewOnly) {
            EXPECT_TRUE(form->LineNameEdit->isReadOnly());
            EXPECT_FALSE(form->NewItemBtn->isEnabled());
            EXPECT_FALSE(form->CheckColmBtn->isVisible());
            EXPECT_TRUE(form->CancelBtn->isEnabled());
            // Read-only stops the user's typing, not setText(). The box now differs from the line,
            // yet a view-only form must close without asking or saving.
            form->LineNameEdit->setText("x");
        }
        QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->Modified());
    }
    EXPECT_EQ(line->Name, "Итого по счету");
    // One question was scripted for each of the six passes above, so an answer left over would
    // mean a pass closed without asking.
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
