/*
 * Drives the dialog controls with mouse and key events on the fixture's form and checks what they
 * accept, refuse or restore. A control hands a proposed value to its OnValid handler in a
 * TValidInfo; the handler can refuse it by clearing Apply or substitute another through Value, and
 * the tests then compare the control's state with that decision. Controls made with new belong to
 * the form, and they are set up before Show() so that focus and Tab order are real. The column
 * layout test needs no form and calls its function directly.
 */
#include "dialog_pictures.h"
#include "get_dialog_fixture.h"

#include "platform/base/exception.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using GetControls = GetDialogFixture;

// A click on the box goes through OnValid before it counts. A refusal leaves both the state and
// the modified flag as they were.
TEST_F(GetControls, CheckBoxClickIsValidated)
{
    auto* box = new TGetCheckBox(QStringLiteral("Флаг"), &form);
    box->setGeometry(10, 70, 100, 20);
    Show();
    box->OnValid = [](QWidget*, TValidInfo& r) { r.Apply = false; };
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->Modified());

    // A handler that puts the old state back keeps it, but the box counts as modified.
    box->OnValid = [](QWidget*, TValidInfo& r) { r.Value = TMValue(false); };
    // The box is off, so the click proposes true and the handler turns that into false. The value
    // was still applied, which is why the flag is set although the state looks the same.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->Modified());

    // Counts handler calls for the three ways to set the state from code: SetChecked to the
    // present state makes none, SetChecked to a new state makes one, and SetCheckedDirect changes
    // the state without asking.
    int calls = 0;
    box->OnValid = [&](QWidget*, TValidInfo&) { ++calls; };
    box->SetChecked(false);
    EXPECT_EQ(calls, 0);
    box->SetChecked(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(box->isChecked());
    box->SetCheckedDirect(false);
    EXPECT_EQ(calls, 1);

    // An error of the handler is shown and counts as a refusal.
    box->SetModified(false);
    box->OnValid = [](QWidget*, TValidInfo&) { throw Exception(QStringLiteral("Нельзя менять")); };
    // The answer has to be queued before the key press, since the message comes up while the key
    // is handled. AllAnswered() then proves that it was shown.
    prompts.Answer(mrOk, QStringLiteral("Нельзя менять"));
    Key(box, Qt::Key_Space);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->Modified());
}

TEST_F(GetControls, ComboBoxValidatesTheSelectionAndPutsARefusedOneBack)
{
    auto* combo = new TGetComboBox(&form);
    combo->addItems({"01=Касса", "02=Банк", "03=Склад"});
    // Starts with nothing selected and without a check, so the first selection reports an empty
    // old value.
    combo->SetItemIndexSilently(-1);
    combo->setGeometry(10, 70, 150, 20);
    QStringList olds;
    bool refuse = false;
    combo->OnValid = [&](QWidget*, TValidInfo& r) {
        // The old value is noted for refused selections as well, so the list shows every call of
        // the handler.
        olds << r.OldValue.AsString();
        r.Apply = !refuse;
    };
    auto* status = new QLabel(QStringLiteral("было"), &form);
    combo->SetStatusControl(status);
    // Columns count from zero: "02=Банк" split at "=" has "Банк" in column 1.
    combo->SetStatusColumn(1);
    combo->MultiColumn = true;
    Show();
    Focus(combo);
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->AcceptedIndex(), 1);
    EXPECT_EQ(status->text(), QStringLiteral("Банк"));
    refuse = true;
    combo->setCurrentIndex(2);
    EXPECT_EQ(combo->currentIndex(), 1);
    // Two entries for two selections: putting index 1 back after the refusal did not call the
    // handler a third time.
    EXPECT_EQ(olds, (QStringList{QString(), "02=Банк"}));

    refuse = false;
    // With MultiColumn off the items have no columns to show, so the next accepted selection
    // empties the status label.
    combo->MultiColumn = false;
    combo->setCurrentIndex(0);
    EXPECT_EQ(status->text(), QString());

    try {
        combo->SetStatusColumn(-1);
        // Reached when no exception came, which would make the test pass silently otherwise.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Номер колонки должен быть больше нуля"));
    }
}

// While the list is down, moving the cursor validates nothing; the check comes once, when the list
// closes with a choice.
TEST_F(GetControls, DroppedListIsValidatedOnceAtCloseUpAndEscRestoresWithoutACheck)
{
    auto* combo = new TGetComboBox(&form);
    combo->addItems({"a", "b", "c", "d"});
    combo->setGeometry(10, 70, 150, 20);
    // The handler is attached after the items are added, so the selection of the first item while
    // filling is not counted.
    int calls = 0;
    combo->OnValid = [&](QWidget*, TValidInfo&) { ++calls; };
    Show();
    Focus(combo);
    combo->showPopup();
    ASSERT_TRUE(combo->Dropped());
    // Keys go to the list's view rather than to the combo, because the view takes them while the
    // list is down.
    Key(combo->view(), Qt::Key_Down);
    Key(combo->view(), Qt::Key_Down);
    Key(combo->view(), Qt::Key_Escape);
    EXPECT_FALSE(combo->Dropped());
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(calls, 0);

    combo->showPopup();
    Key(combo->view(), Qt::Key_Down);
    Key(combo->view(), Qt::Key_Down);
    Key(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(combo->Dropped());
    // Two steps down from index 0 give 2, with one call for the whole trip and none for passing
    // index 1.
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(calls, 1);

    // Tab takes the item under the cursor and moves to the next control.
    combo->showPopup();
    // The list opens on the accepted index 2, so one step down gives 3.
    Key(combo->view(), Qt::Key_Down);
    Key(combo->view(), Qt::Key_Tab);
    EXPECT_FALSE(combo->Dropped());
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(combo->hasFocus());
}

TEST_F(GetControls, ComboDropsOnKeyboardFocusAndFillsAnEditAsStatus)
{
    auto* combo = new TGetComboBox(&form);
    combo->addItems({"01=Касса", "02=Банк"});
    combo->setGeometry(10, 70, 150, 20);
    combo->DropOnFocus = true;
    combo->MultiColumn = true;
    combo->SetStatusColumn(1);
    combo->SetStatusControl(second);
    Show();
    Focus(first);
    // Focus has to arrive by Tab, as DropOnFocus is about the keyboard: first, then second, then
    // the combo.
    Key(first, Qt::Key_Tab);
    Key(second, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(combo->Dropped());
    Key(combo->view(), Qt::Key_Down);
    Key(combo->view(), Qt::Key_Return);
    // An edit used as status control receives a typed string value and not just display text. Here
    // it is column 1 of the second item.
    EXPECT_EQ(second->Value().Type(), vtString);
    EXPECT_EQ(second->Value().AsString(), QStringLiteral("Банк"));
}

// Checks where each shown column starts and whether a line goes before it. An empty result means
// the item gets the standard drawing.
TEST(ComboColumns, LayoutOfMultiColumnItems)
{
    struct Case {
        const char* item;
        const char* view;
        const char* widths;
        std::vector<int> xs;
        std::vector<bool> lines;
    };
    // Positions start at 2 and grow by the column's width plus 2: widths 90 and 50 give 2, 94 and
    // 146. Every column but the last needs a width, so three columns with the single width 90 give
    // nothing. Widths and lines go by column number, not by place in the view: for "7;0" the 7
    // becomes column 1, which has no width, so column 0 follows at 2 + 0 + 2 = 4 and is the one
    // without a line.
    const Case cases[] = {
        {"01=Касса=руб", "0;2", "90;50", {2, 94}, {false, true}},
        {"01=Касса=руб", "", "90;50", {2, 94, 146}, {false, true, true}},
        {"01=Касса=руб", "", "90", {}, {}},          // two widths are needed
        {"Касса", "", "", {}, {}},                   // one column: the standard drawing
        {"01=Касса", "0;1;1", "40", {}, {}},         // more view entries than columns
        {"01=Касса", "7;0", "40", {2, 4}, {true, false}},  // a column past the end: the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item + std::string(" / ") + c.view + " / " + c.widths);
        const auto cols = ComboColumnLayout(QString::fromUtf8(c.item), QStringLiteral("="),
                                            QString::fromUtf8(c.view), QString::fromUtf8(c.widths));
        std::vector<int> xs;
        std::vector<bool> lines;
        for (const TComboColumn& col : cols) {
            xs.push_back(col.x);
            lines.push_back(col.line);
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(lines, c.lines);
    }
}

// Clicking the button makes the edit finish first. A refused text keeps the form open, with the
// focus and the unfinished typing still in the edit.
TEST_F(GetControls, DefaultAutoCloseButtonLeavesTheDialogOpenWhileAnEditRefuses)
{
    TGetButton* ok = AddButton("OkButton", "OK", 10);
    ok->setDefault(true);
    ok->AutoClose = true;
    first->OnValid = [](TGetEdit*, TValidInfo& r) { r.Apply = r.Value.AsString() == "ok"; };
    Show();
    Focus(first);
    Type(first, "bad");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(first->Editing());
    EXPECT_TRUE(first->hasFocus());

    // Selecting the text makes the new typing replace "bad" instead of adding to it.
    first->selectAll();
    Type(first, "ok");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(first->Value().AsString(), QStringLiteral("ok"));
}

// Two presses of Esc do different things: the first drops the typed text and returns to the stored
// value, and the second, with no editing left, presses the cancel button.
TEST_F(GetControls, EscFirstCancelsTheEditingThenClosesWithCancel)
{
    TGetButton* cancel = AddButton("CancelButton", QStringLiteral("Отмена"), 100);
    cancel->Cancel = true;
    cancel->AutoClose = true;
    first->SetValue(TMValue(QStringLiteral("было")));
    Show();
    Focus(first);
    Type(first, "x");
    Key(first, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(first->Editing());
    EXPECT_EQ(first->Value().AsString(), QStringLiteral("было"));
    Key(first, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrCancel);
}

// Enter goes to the button that has the focus; from a control that is not a button it goes to the
// default one. ActiveDefault() must name the same button beforehand.
TEST_F(GetControls, EnterPressesTheFocusedGetButtonElseTheDefaultOne)
{
    QStringList pressed;
    TGetButton* ok = AddButton("OkButton", "OK", 10);
    ok->setDefault(true);
    ok->OnClick = [&](TGetButton*) { pressed << "ok"; };
    TGetButton* other = AddButton("OtherButton", QStringLiteral("Печать"), 100);
    other->OnClick = [&](TGetButton*) { pressed << "other"; };
    auto* box = new TGetCheckBox(QStringLiteral("Флаг"), &form);
    box->setGeometry(10, 70, 100, 20);
    Show();
    Focus(other);
    EXPECT_TRUE(other->ActiveDefault());
    EXPECT_FALSE(ok->ActiveDefault());
    Key(other, Qt::Key_Return);
    Focus(box);
    EXPECT_TRUE(ok->ActiveDefault());
    Key(box, Qt::Key_Return);
    EXPECT_EQ(pressed, (QStringList{"other", "ok"}));
}

// The tool button is created before OK and would come first in Tab order, so reaching OK from
// second shows that it is skipped.
TEST_F(GetControls, NoFocusButtonKeepsTheFocusAndIsSkippedByTab)
{
    TGetButton* tool = AddButton("ToolButton", QStringLiteral("Расчет"), 10);
    tool->SetNoFocus(true);
    int clicks = 0;
    tool->OnClick = [&](TGetButton*) { ++clicks; };
    TGetButton* ok = AddButton("OkButton", "OK", 100);
    Show();
    Focus(second);
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(second->hasFocus());
    Key(second, Qt::Key_Tab);
    EXPECT_TRUE(ok->hasFocus());
}

// The handler may answer with another index than the one clicked: button 1 is pressed, 2 is put in
// Value, and both the shown and the accepted index become 2.
TEST_F(GetControls, RadioGroupShowsTheIndexItsHandlerChose)
{
    auto* group = new TGetRadioGroup(&form);
    group->setGeometry(170, 10, 120, 100);
    group->SetItems({"Первый", "Второй", "Третий"});
    group->SetItemIndexSilently(0);
    group->OnValid = [](QWidget*, TValidInfo& r) {
        if (r.Value.AsInteger() == 1) r.Value = TMValue(2);
    };
    Show();
    QTest::mouseClick(group->Button(1), Qt::LeftButton);
    EXPECT_EQ(group->GetItemIndex(), 2);
    EXPECT_EQ(group->AcceptedIndex(), 2);
    EXPECT_TRUE(group->Modified());

    // A refusal goes back to the last accepted index, which is 2, not the 0 set at the start.
    group->OnValid = [](QWidget*, TValidInfo& r) { r.Apply = false; };
    QTest::mouseClick(group->Button(0), Qt::LeftButton);
    EXPECT_EQ(group->GetItemIndex(), 2);
}

TEST_F(GetControls, ListViewTellsOfACancelledCaptionEdit)
{
    auto* list = new TGetListView(&form);
    list->setGeometry(170, 10, 120, 100);
    auto* item = new QListWidgetItem(QStringLiteral("Строка"), list);
    // Items of a list widget are not editable by default, and editItem() would open no editor
    // without this flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    QListWidgetItem* cancelled = nullptr;
    // Starts non-empty, so the empty string found at the end must have come from the handler.
    QString text = QStringLiteral("не пусто");
    list->OnEditCancel = [&](TGetListView*, QListWidgetItem* i, QString& s) {
        cancelled = i;
        text = s;
    };
    Show();
    list->editItem(item);
    QCoreApplication::processEvents();
    // The editor is made by the list itself, so it is found through the focus it takes when it
    // opens.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    Key(editor, Qt::Key_Escape);
    EXPECT_EQ(cancelled, item);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(item->text(), QStringLiteral("Строка"));
}

// A dialog with every control, saved under the build folder for a person to look at.
TEST_F(GetControls, SampleDialogScreenshot)
{
    form.setWindowTitle(QStringLiteral("Образец диалога"));
    form.resize(420, 260);
    first->SetType(gtNum);
    first->SetValue(TMValue(1234.56));
    first->SetOnF7([](TGetEdit*, TF7Info&) {});
    second->SetType(gtDate);
    second->SetValue(TMValue(TMDate(TDateTime(EncodeDate(2007, 3, 5)), false)));
    auto* text = AddEdit("TextEdit", 70);
    text->SetValue(TMValue(QStringLiteral("Основные средства")));
    text->SetOCButtons(true);
    auto* box = new TGetCheckBox(QStringLiteral("Начислять амортизацию"), &form);
    box->setGeometry(10, 100, 200, 20);
    box->SetCheckedDirect(true);
    auto* combo = new TGetComboBox(&form);
    combo->addItems({"01=Линейный", "02=Уменьшаемого остатка"});
    combo->setGeometry(10, 128, 200, 22);
    auto* group = new TGetRadioGroup(&form);
    group->setTitle(QStringLiteral("Период"));
    group->setGeometry(230, 10, 180, 90);
    group->SetItems({"Месяц", "Квартал", "Год"});
    // The box and the group are set with the calls that skip validation, as the picture needs
    // their look and not their handlers.
    group->SetItemIndexSilently(0);
    auto* list = new TGetListView(&form);
    list->setGeometry(230, 108, 180, 44);
    list->addItems({"Здание", "Станок"});
    AddButton("OkButton", "OK", 230)->setDefault(true);
    AddButton("CancelButton", QStringLiteral("Отмена"), 320)->Cancel = true;
    Show();
    Focus(text);
    Key(text, Qt::Key_F9);
    const QString path = DialogPicturesFolder() + QStringLiteral("/get_controls_sample.png");
    // Saving returns false when the folder cannot be written, and that fails the test instead of
    // leaving no picture unnoticed.
    ASSERT_TRUE(form.grab().save(path));
    EXPECT_TRUE(QFileInfo::exists(path));
}

}  // namespace
