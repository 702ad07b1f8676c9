/*
 * Drives the edit control by simulated keys and clicks and compares its state, text, value and
 * focus afterwards. The control has a display state and an editing state, and much of what a key
 * does depends on which one it is in. The four suites are aliases of one fixture: key handling,
 * value checks by OnValid, lookup by F7, and the button strip with its menu and clipboard.
 * Handlers and expected prompts are set before the key that triggers them, because the prompt
 * comes up while that key is being handled.
 */
#include "get_dialog_fixture.h"

#include "common/mvalue_clipboard.h"

#include "platform/base/exception.h"

#include <QMenu>

namespace {

using GetEditKeys = GetDialogFixture;

TEST_F(GetEditKeys, TypedDigitOpensAnIntegerFieldAndReplacesItsText)
{
    // The type is set before the value, so 123 is shown as an integer. The digit then gives "7"
    // and not "1237": the key that opens the field replaces the old text.
    first->SetType(gtInt);
    first->SetValue(TMValue(123));
    Show();
    Focus(first);
    EXPECT_FALSE(first->Editing());
    Type(first, "7");
    EXPECT_TRUE(first->Editing());
    EXPECT_EQ(first->text(), QStringLiteral("7"));
}

TEST_F(GetEditKeys, CharacterFilterByType)
{
    struct Case {
        int type;
        const char* typed;
        const char* shown;
    };
    // A number field turns the comma into a dot and drops the "x" but keeps the exponent letter.
    // An integer field drops the dot alone, so "-12.5" becomes "-125". A character field leaves
    // the comma as typed.
    const Case cases[] = {
        {gtNum, "1,5", "1.5"},  {gtNum, "2x", "2"},   {gtNum, "1e3", "1e3"},
        {gtInt, "-12.5", "-125"}, {gtChar, "a,b", "a,b"},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        first->SetType(c.type);
        Focus(first);
        Type(first, QString::fromLatin1(c.typed));
        EXPECT_EQ(first->text(), QString::fromLatin1(c.shown));
        // Puts the field back in the display state, so the next case's first key opens it afresh
        // instead of adding to this text.
        first->CancelEdit();
    }
}

TEST_F(GetEditKeys, EnterOpensThenAcceptsAndMovesOn)
{
    first->SetType(gtNum);
    Show();
    Focus(first);
    // The first Return opens the field and the second one accepts the text and moves the focus to
    // the next control.
    Key(first, Qt::Key_Return);
    ASSERT_TRUE(first->Editing());
    // The typed number has to replace whatever text the field opened with.
    first->selectAll();
    Type(first, "12.5");
    Key(first, Qt::Key_Return);
    EXPECT_FALSE(first->Editing());
    EXPECT_DOUBLE_EQ(first->Value().AsDouble(), 12.5);
    EXPECT_TRUE(first->Modified());
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(GetEditKeys, AlignmentByStateTypeAndSetting)
{
    struct Case {
        int type;
        TGEAlign align;
        bool editing;
        bool right;
    };
    // Automatic alignment puts numbers on the right and characters on the left, but only in the
    // display state. Editing goes to the left even under geaRight, and geaLeft overrides the right
    // side a number would get.
    const Case cases[] = {
        {gtNum, geaAuto, false, true},  {gtNum, geaAuto, true, false},
        {gtInt, geaAuto, false, true},  {gtChar, geaAuto, false, false},
        {gtChar, geaRight, false, true}, {gtChar, geaRight, true, false},
        {gtNum, geaLeft, false, false},
    };
    Show();
    Focus(first);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.align << " " << c.editing);
        first->SetType(c.type);
        first->SetGEAlign(c.align);
        first->SetEditing(c.editing);
        // The flag test is turned into a bool so that it can be compared with the expected one.
        EXPECT_EQ(bool(first->alignment() & Qt::AlignRight), c.right);
        first->CancelEdit();
    }
}

TEST_F(GetEditKeys, EscRestoresTheValueEditingBeganWith)
{
    first->SetValue(TMValue(QStringLiteral("старое")));
    Show();
    Focus(first);
    Key(first, Qt::Key_F9);
    ASSERT_TRUE(first->Editing());
    // Several changes are made on purpose: Esc has to go back to the value from before F9, not
    // just undo the last key.
    Type(first, "1");
    Key(first, Qt::Key_Backspace);
    Type(first, "22");
    Key(first, Qt::Key_Escape);
    EXPECT_FALSE(first->Editing());
    EXPECT_EQ(first->Value().AsString(), QStringLiteral("старое"));
    EXPECT_EQ(first->text(), QStringLiteral("старое"));
}

TEST_F(GetEditKeys, CtrlEnterAndEscInTheDisplayStateReachTheDialogButtons)
{
    TGetButton* ok = AddButton("OkButton", "OK", 10);
    ok->setDefault(true);
    // AutoClose makes the press close the form, which is how the test sees that the key got to the
    // button.
    ok->AutoClose = true;
    TGetButton* cancel = AddButton("CancelButton", QStringLiteral("Отмена"), 100);
    cancel->Cancel = true;
    cancel->AutoClose = true;
    Show();
    Focus(first);
    // The field is not being edited, so Ctrl+Enter goes through to the default button and the form
    // closes with mrOk.
    Key(first, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrOk);

    // The form was closed by the first key, so it is shown again before Esc is tried. Esc reaches
    // the Cancel button here because there is no edit to abandon.
    Show();
    Focus(first);
    Key(first, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrCancel);
}

TEST_F(GetEditKeys, ArrowsInTheDisplayStateMoveBetweenControls)
{
    Show();
    Focus(first);
    // Down goes on to the next control and Left goes back to the previous one.
    Key(first, Qt::Key_Down);
    EXPECT_TRUE(second->hasFocus());
    Key(second, Qt::Key_Left);
    EXPECT_TRUE(first->hasFocus());
    // While editing the arrows belong to the text.
    Key(first, Qt::Key_F9);
    Key(first, Qt::Key_Down);
    Key(first, Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->Editing());
}

TEST_F(GetEditKeys, FocusColourAndClicks)
{
    Show();
    // Read before the field gets the focus, as the focus changes the colour.
    const QColor normal = second->Color();
    Focus(second);
    EXPECT_EQ(second->Color(), QColor(0, 255, 255));
    EXPECT_TRUE(second->isReadOnly());  // the display state shows no caret
    // A click on the focused field opens it; a click elsewhere only moves the focus.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->Editing());
    // The focus colour belongs to the display state: the field still has the focus here, but
    // editing has brought the normal colour back.
    EXPECT_EQ(second->Color(), normal);
    // Leaving by a click ends the editing of the second field, while the first one gets the focus
    // without being opened.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(second->Editing());
    EXPECT_EQ(second->Color(), normal);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_FALSE(first->Editing());
    QTest::mouseDClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->Editing());
}

TEST_F(GetEditKeys, TextThatDoesNotConvertIsReportedAndKeepsEditing)
{
    first->SetType(gtDate);
    Show();
    Focus(first);
    Key(first, Qt::Key_F9);
    // Eight nines pass the typing filter but make no date, so the failure comes at Return and not
    // while typing.
    Type(first, "99999999");
    prompts.Answer(mrOk, QStringLiteral("Неверный формат даты"));
    Key(first, Qt::Key_Return);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(first->Editing());
    // The rejected text has not touched the value, which is still the empty date.
    EXPECT_TRUE(TMDate(first->Value()).IsNull());
    EXPECT_TRUE(first->hasFocus());
}

using GetEditChecks = GetDialogFixture;

TEST_F(GetEditChecks, RefusedValueKeepsEditingAndTakesTheFocusBack)
{
    int refusals = 0;
    first->OnValid = [&](TGetEdit*, TValidInfo& r) {
        // Counts the calls, to show that one attempt to leave runs the check once even though the
        // focus goes away and comes back.
        ++refusals;
        r.Apply = false;
    };
    Show();
    Focus(first);
    Type(first, "x");
    QTest::mouseClick(second, Qt::LeftButton);
    // Lets pending events run, so that the focus is checked after it has settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(refusals, 1);
    EXPECT_FALSE(second->Editing());
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->Editing());
    EXPECT_EQ(first->text(), QStringLiteral("x"));
    // The text still shows the refused "x" while the value stays empty; the two differ until a
    // check passes.
    EXPECT_EQ(first->Value().AsString(), QString());
}

TEST_F(GetEditChecks, HandlerErrorIsShownAndTheFieldKeepsEditingWithItsOldValue)
{
    first->SetValue(TMValue(QStringLiteral("было")));
    // An exception from the handler counts as a failed check: its text is shown as a prompt, the
    // typed "x" stays for correction and the value remains the old one.
    first->OnValid = [](TGetEdit*, TValidInfo&) { throw Exception(QStringLiteral("Сбой проверки")); };
    prompts.Answer(mrOk, QStringLiteral("Сбой проверки"));
    Show();
    Focus(first);
    Type(first, "x");
    Key(first, Qt::Key_Return);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(first->Editing());
    EXPECT_EQ(first->text(), QStringLiteral("x"));
    EXPECT_EQ(first->Value().AsString(), QStringLiteral("было"));
    // The handler is attached again after the error.
    EXPECT_TRUE(static_cast<bool>(first->OnValid));
}

TEST_F(GetEditChecks, RefusalWithCancelEndsEditingAndRestores)
{
    first->SetValue(TMValue(QStringLiteral("было")));
    first->OnValid = [](TGetEdit*, TValidInfo& r) {
        r.Apply = false;
        // With this action the refusal also gives up the edit, so "novoe" is dropped and the old
        // text comes back. In the refusal test above, where it is not set, the field stays open.
        r.RefuseAction = 2;
    };
    Show();
    Focus(first);
    Type(first, "novoe");
    Key(first, Qt::Key_Return);
    EXPECT_FALSE(first->Editing());
    EXPECT_EQ(first->text(), QStringLiteral("было"));
}

TEST_F(GetEditChecks, HandlerMayReplaceTheValueAndSeesTheOldOne)
{
    QString oldSeen;
    first->SetValue(TMValue(QStringLiteral("a")));
    first->OnValid = [&](TGetEdit*, TValidInfo& r) {
        oldSeen = r.OldValue.AsString();
        // What the handler leaves in r.Value is what the field takes: "bcd" is typed, "BCD" is
        // stored and shown. OldValue still holds "a", the value from before the edit.
        r.Value = r.Value.AsString().toUpper();
    };
    Show();
    Focus(first);
    Type(first, "bcd");
    Key(first, Qt::Key_Return);
    EXPECT_EQ(oldSeen, QStringLiteral("a"));
    EXPECT_EQ(first->text(), QStringLiteral("BCD"));
}

TEST_F(GetEditChecks, TypesAndTheirEmptyValues)
{
    // gtUnkn is not kept as a type; the field reports gtChar instead.
    first->SetType(gtUnkn);
    EXPECT_EQ(first->GetType(), gtChar);
    first->SetType(gtDate);
    EXPECT_TRUE(TMDate(first->Value()).IsNull());
    EXPECT_EQ(first->text(), QString());
    first->SetValue(TMValue(TMDate(TDateTime(EncodeDate(2007, 3, 5)), false)));
    EXPECT_EQ(first->text(), QStringLiteral("05.03.2007"));
    // The mask changes the display at once, without setting the value again: 5 March 2007 goes
    // from "05.03.2007" to "03-2007".
    first->SetEditMask(QStringLiteral("mm-yyyy"));
    EXPECT_EQ(first->text(), QStringLiteral("03-2007"));

    prompts.Answer(mrOk, QStringLiteral("Неверный тип значения!"));
    // A type the field refuses brings up a message and leaves the earlier type, gtDate, in force.
    first->SetType(gtX);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(first->GetType(), gtDate);
}

using GetEditLookup = GetDialogFixture;

TEST_F(GetEditLookup, KeyVariantsRunTheirHandlers)
{
    std::vector<int> ran;
    // Adding 100 marks which handler ran. The plain key yields exactly 100, so this handler got
    // variant 0, and Alt+F7 went to the other handler with its own code.
    first->SetOnF7([&](TGetEdit*, TF7Info& r) { ran.push_back(100 + r.KeyVariant); });
    first->SetOnF7Keys([&](TGetEdit*, TF7Info& r) { ran.push_back(r.KeyVariant); });
    first->F7Keys.Alt.SetEnabled(true);
    Show();
    Focus(first);
    Key(first, Qt::Key_F7);
    Key(first, Qt::Key_F7, Qt::AltModifier);
    Key(first, Qt::Key_F7, Qt::ShiftModifier);  // Shift is not enabled
    // Ctrl and Shift together match no enabled variant either, so neither handler runs.
    Key(first, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ran, (std::vector<int>{100, sfAltF7}));
}

TEST_F(GetEditLookup, PickedValueIsValidatedAndMovesOnOrComesBackOnRefusal)
{
    // Captured by reference, so one handler first accepts and later refuses.
    bool refuse = false;
    first->SetValue(TMValue(QStringLiteral("старый")));
    first->SetOnF7([](TGetEdit*, TF7Info& r) {
        r.Value = QStringLiteral("выбранный");
        // The picked value is taken when Apply is set, and it then goes through OnValid like a
        // typed one.
        r.Apply = true;
    });
    first->OnValid = [&](TGetEdit*, TValidInfo& r) { r.Apply = !refuse; };
    Show();
    Focus(first);
    Key(first, Qt::Key_F7);
    EXPECT_EQ(first->Value().AsString(), QStringLiteral("выбранный"));
    EXPECT_FALSE(first->Editing());
    EXPECT_TRUE(second->hasFocus());

    refuse = true;
    // The first pass left the picked value in the field, so the old one is put back to make the
    // refusal visible.
    first->SetValue(TMValue(QStringLiteral("старый")));
    Focus(first);
    Key(first, Qt::Key_F7);
    EXPECT_EQ(first->Value().AsString(), QStringLiteral("старый"));
    EXPECT_EQ(first->text(), QStringLiteral("старый"));
    // After a refused pick the field stays open with its old value and keeps the focus, whereas an
    // accepted pick ends in the display state on the next control.
    EXPECT_TRUE(first->Editing());
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(GetEditLookup, HandlerErrorReleasesTheButtonAndKeepsTheValue)
{
    first->SetValue(TMValue(QStringLiteral("значение")));
    first->SetOnF7([](TGetEdit*, TF7Info&) { throw Exception(QStringLiteral("Нет справочника")); });
    prompts.Answer(mrOk, QStringLiteral("Нет справочника"));
    Show();
    Focus(first);
    Key(first, Qt::Key_F7);
    EXPECT_TRUE(prompts.AllAnswered());
    // The handler threw in the middle of the lookup, and the button must not stay pressed after
    // that.
    EXPECT_FALSE(first->Buttons()->F7Button()->isDown());
    EXPECT_EQ(first->Value().AsString(), QStringLiteral("значение"));
}

TEST_F(GetEditLookup, HintListsThePlainKeyAndEveryEnabledVariant)
{
    first->SetOnF7Keys([](TGetEdit*, TF7Info&) {});
    first->F7Keys.Shift.SetEnabled(true);
    // There is no plain F7 line yet, because OnF7 has no handler.
    EXPECT_EQ(first->F7Hint(), QStringLiteral("Справочник3 Shift+F7"));
    first->SetOnF7([](TGetEdit*, TF7Info&) {});
    EXPECT_EQ(first->F7Hint(), QStringLiteral("Справочник F7\nСправочник3 Shift+F7"));
    // Alt was enabled after Shift but is listed before it: the lines follow the order of the
    // variants. Clearing the hint text leaves the default word in place.
    first->F7Keys.Alt.SetEnabled(true);
    first->SetHintF7(QString());
    EXPECT_EQ(first->F7Hint(),
              QStringLiteral("Справочник F7\nСправочник1 Alt+F7\nСправочник3 Shift+F7"));
    EXPECT_EQ(first->Buttons()->F7Button()->toolTip(), first->F7Hint());
}

using GetEditStrip = GetDialogFixture;

TEST_F(GetEditStrip, ButtonsFollowTheHandlersAndTheState)
{
    first->SetOnF7([](TGetEdit*, TF7Info&) {});
    first->SetOCButtons(true);
    Show();
    // The strip is 12 wide in the display state and 36 while editing, when the Ok and Cancel
    // buttons are present as well.
    EXPECT_EQ(first->Buttons()->width(), 12);
    Focus(first);
    Key(first, Qt::Key_F9);
    EXPECT_EQ(first->Buttons()->width(), 36);
    ASSERT_NE(first->Buttons()->OkButton(), nullptr);
    EXPECT_EQ(first->Buttons()->OkButton()->toolTip(), QStringLiteral("Ok Enter"));
    EXPECT_EQ(first->Buttons()->CancelButton()->toolTip(), QStringLiteral("Отмена Esc"));

    second->SetOnF7([](TGetEdit*, TF7Info&) {});
    second->SetOCButtons(true);
    second->SetOKButtons(true);
    EXPECT_EQ(second->Buttons()->Mode(), 2);
    // With both button settings on, the strip has no lookup button although a handler is set, so
    // F7Button() can return null.
    EXPECT_EQ(second->Buttons()->F7Button(), nullptr);
}

TEST_F(GetEditStrip, KeysHandlerWithoutAnEnabledVariantOffersNoLookup)
{
    first->SetOnF7Keys([](TGetEdit*, TF7Info&) {});
    Show();
    Focus(first);
    EXPECT_EQ(first->Buttons()->Mode(), 0);
    QMenu* menu = first->PrepareContextMenu();
    // An item may be absent or just hidden; both count as not offered.
    for (const char* name : {"F7Item", "AltF7Item", "ShiftF7Item", "CtrlF7Item", "F7Separator"})
        EXPECT_FALSE(menu->findChild<QAction*>(name) &&
                     menu->findChild<QAction*>(name)->isVisible())
            << name;
}

TEST_F(GetEditStrip, MenuOfAReadOnlyFieldOffersLookupAndCopyOnly)
{
    // Read-only still allows the lookup and copying, and the exact list shows that no paste or
    // edit item slips in. The part after the tab is the shortcut column of a Qt menu.
    first->SetReadOnly(true);
    first->SetOnF7([](TGetEdit*, TF7Info&) {});
    Show();
    Focus(first);
    QMenu* menu = first->PrepareContextMenu();
    std::vector<QString> visible;
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator()) visible.push_back(a->text());
    EXPECT_EQ(visible, (std::vector<QString>{QStringLiteral("Справочник\tF7"),
                                             QStringLiteral("Копировать\tCtrl+Ins")}));
}

TEST_F(GetEditStrip, ReadOnlyFieldTakesNothingFromTheClipboard)
{
    first->SetValue(TMValue(QStringLiteral("копия")));
    second->SetValue(TMValue(QStringLiteral("своё")));
    second->SetReadOnly(true);
    Show();
    Focus(first);
    // Ctrl+Ins copies and Shift+Ins pastes. The paste must neither open the read-only field nor
    // change its value.
    Key(first, Qt::Key_Insert, Qt::ControlModifier);
    Focus(second);
    Key(second, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_FALSE(second->Editing());
    EXPECT_EQ(second->Value().AsString(), QStringLiteral("своё"));
}

TEST_F(GetEditStrip, ClickOnTheF7ButtonWithShiftRunsTheShiftVariant)
{
    std::vector<int> ran;
    first->SetOnF7Keys([&](TGetEdit*, TF7Info& r) { ran.push_back(r.KeyVariant); });
    first->F7Keys.Shift.SetEnabled(true);
    // Shift with Ctrl is no variant of its own, so the second click falls back to the plain one,
    // sfF7. The same pair pressed with the F7 key in the lookup suite runs nothing.
    first->F7Keys.Only.SetEnabled(true);
    Show();
    QTest::mouseClick(first->Buttons()->F7Button(), Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(first->Buttons()->F7Button(), Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<int>{sfShiftF7, sfF7}));
}

TEST_F(GetEditStrip, TypedValuesTravelThroughTheClipboard)
{
    first->SetType(gtNum);
    first->SetValue(TMValue(1234.5));
    second->SetType(gtInt);
    Show();
    Focus(first);
    Key(first, Qt::Key_C, Qt::ControlModifier);
    // Without a value on the clipboard the paste below would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(GetValueClipboard().Block().has_value());
    Focus(second);
    Key(second, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(second->Editing());
    EXPECT_EQ(second->GetType(), gtInt);
    // The field keeps its own type and converts: 1234.5 arrives as 1234. The value is already
    // readable while the field is being edited, unlike typed text, which waits to be accepted.
    EXPECT_EQ(second->Value().AsInteger(), 1234);
}

}  // namespace
