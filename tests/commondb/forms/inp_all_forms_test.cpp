// The one-value input dialog in each kind, its calendar look-up and its button layout.

#include "common/detail_date.h"
#include "common/forms/dialog_hooks.h"
#include "common/forms/dialog_pictures.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/qt_prompts.h"
#include "commondb/forms/commondb_dialogs.h"
#include "commondb/forms/inp_all_form.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include "platform/base/date_time.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// ShowInputParamDialog does not return until the dialog closes, so the actions are queued first
// with a zero timer and run inside the dialog's own event loop. That makes one rule for `act`: it
// must close the form itself, by OK, Cancel or reject(), or the test hangs. The lambda may hold
// its captures by reference because this frame stays alive while the dialog is up.
int RunInput(TInputParamArgs& args, const std::function<void(TInpAll*)>& act)
{
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TInpAll*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "the dialog is not shown";
            return;
        }
        // Focus and key clicks need an active window, so `act` starts only after the form has
        // become one.
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        act(form);
    });
    return ShowInputParamDialog(args);
}

// Fills what the tests have in common. Field, OkCaption and BoxCaption keep their defaults, and a
// test that needs them sets them afterwards. As the first test shows, kind 0 is an integer, 1 a
// number with decimals, 2 a text and 3 a date.
TInputParamArgs Args(int kind, const TMValue& value, const QString& label = {})
{
    TInputParamArgs a;
    a.Caption = QStringLiteral("Замена значения");
    a.Description = QStringLiteral("Новое значение колонки");
    a.Value = value;
    a.ValueLabel = label;
    a.Kind = kind;
    return a;
}

TEST(InpAll, EachKindSetsTheFieldAndGivesTheEnteredValue)
{
    // Each row gives a start value and a different typed one, so a result equal to `result` can
    // come only from the typing. A width of -1 means that the width depends on the font and is
    // checked by bounds.
    const struct {
        int kind;
        TMValue start;
        int type;
        int width;
        const char* typed;
        TMValue result;
    } cases[] = {
        {0, TMValue(5), gtInt, 60, "42", TMValue(42)},
        {1, TMValue(1.5), gtNum, 121, "12.25", TMValue(12.25)},
        {2, TMValue(QStringLiteral("a")), gtChar, 121, "Текст", TMValue(QStringLiteral("Текст"))},
        // A date's field is as wide as the whole date with its F7 button, within the row.
        {3, TMValue(EncodeDate(2024, 1, 2)), gtDate, -1, "05.03.2024", TMValue(EncodeDate(2024, 3, 5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TInputParamArgs args = Args(c.kind, c.start, QStringLiteral("Значение"));
        const int result = RunInput(args, [&](TInpAll* f) {
            EXPECT_EQ(f->windowTitle(), u"Замена значения");
            EXPECT_EQ(f->geValue->GetType(), c.type);
            if (c.width >= 0) {
                EXPECT_EQ(f->geValue->width(), c.width);
            } else {
                // The button is taken to be as wide as the field is high, so the lower bound is
                // the date's text width plus one field height. The upper bound is the 121 of the
                // number and text fields.
                const int date = f->geValue->fontMetrics().horizontalAdvance(QString::fromUtf8(c.typed));
                EXPECT_GE(f->geValue->width(), date + f->geValue->height());
                EXPECT_LE(f->geValue->width(), 121);
                f->grab().save(DialogPicturesFolder() + QStringLiteral("/inp_all_date.png"));
            }
            // Selecting all before the insert makes the typed text replace the start value: 5
            // becomes 42, not 542. The last Return ends the entry before OK is clicked.
            f->geValue->setFocus();
            QTest::keyClick(f->geValue, Qt::Key_Return);  // editing
            f->geValue->selectAll();
            f->geValue->insert(QString::fromUtf8(c.typed));
            QTest::keyClick(f->geValue, Qt::Key_Return);
            QTest::mouseClick(f->OkButton, Qt::LeftButton);
        });
        EXPECT_EQ(result, 1);
        // Comparing as text lets one check serve all four value types.
        EXPECT_EQ(args.Value.AsString(), c.result.AsString());
    }
}

TEST(InpAll, CancelLeavesTheValue)
{
    TInputParamArgs args = Args(2, TMValue(QStringLiteral("прежнее")));
    const int result = RunInput(args, [](TInpAll* f) {
        // The field is changed before Cancel, so the old value in `args` shows that the change was
        // dropped and not that nothing had been entered.
        f->geValue->SetValue(TMValue(QStringLiteral("другое")));
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(args.Value.AsString(), u"прежнее");
}

TEST(InpAll, TextWithoutLabelIsDoubleWidthAndButtonsSpreadWithoutHelp)
{
    TInputParamArgs args = Args(2, TMValue(QString()));
    RunInput(args, [](TInpAll* f) {
        EXPECT_FALSE(f->lbValue->isVisible());
        // 242 is twice the usual 121. The right edge stays where the single field ends, 131 + 121
        // - 1 = 251, so the field starts at 251 - 242 + 1 = 10 and grows to the left, over the
        // place of the hidden label.
        EXPECT_EQ(f->geValue->width(), 242);
        EXPECT_EQ(f->geValue->geometry().right(), 131 + 121 - 1);
        EXPECT_FALSE(f->HelpButton->isVisible());
        const int w = f->BottomPanel->width();
        // The space left by two buttons of 81 is split into three gaps. With a panel 311 wide, OK
        // would stand at (311 - 164) / 3 = 49 and Cancel at 311 - 49 - 81 - 1 = 180, which leaves
        // 50 between them.
        const int okLeft = (w - 81 - 81 - 2) / 3;
        EXPECT_EQ(f->OkButton->x(), okLeft);
        EXPECT_EQ(f->CancelButton->x(), w - okLeft - 81 - 1);
        f->grab().save(DialogPicturesFolder() + QStringLiteral("/inp_all_text.png"));
        f->reject();
    });
}

TEST(InpAll, NumberShowsTwoDecimalsAndPrintCaptionGetsTheGlyph)
{
    TInputParamArgs args = Args(1, TMValue(3.0), QStringLiteral("Сумма"));
    args.OkCaption = QStringLiteral("Печать");
    args.BoxCaption = QStringLiteral("Параметры");
    RunInput(args, [](TInpAll* f) {
        // trimmed() keeps the check to the digits, whatever blanks pad the text.
        EXPECT_EQ(f->geValue->text().trimmed(), u"3.00");
        EXPECT_EQ(f->OkButton->text(), u"Печать");
        EXPECT_FALSE(f->OkButton->icon().isNull());
        EXPECT_EQ(f->InputBox->title(), u"Параметры");
        EXPECT_EQ(f->lbValue->text(), u"Сумма");
        f->reject();
    });
}

TEST(InpAll, ALongDescriptionGrowsTheDialog)
{
    TInputParamArgs args = Args(2, TMValue(QString()), QStringLiteral("Значение"));
    args.Description = QStringLiteral("Очень длинное пояснение, которое занимает много строк текста. ").repeated(4);
    RunInput(args, [](TInpAll* f) {
        // 57, 154 and 82 are the label height, the dialog height and the field's top without
        // growth. All three move by the same amount: a label 97 high gives a growth of 40, a
        // dialog of 194 and a field at 122.
        const int grow = f->DescLabel->height() - 57;
        EXPECT_GT(grow, 0);
        EXPECT_EQ(f->height(), 154 + grow);
        EXPECT_EQ(f->geValue->y(), 82 + grow);
        f->reject();
    });
}

TEST(InpAll, DateLookUpOpensTheCalendarAndShiftF7Clears)
{
    // The program's prompts show the registered calendar.
    TQtPrompts qtPrompts;
    // `qtPrompts` and the counters captured by the date dialog are locals of this test, so both
    // hooks are put back before it ends.
    Prompts* previous = SetPrompts(&qtPrompts);
    int calls = 0;
    TDetailDate seen;
    SetDateDialog([&](TDetailDate* info) {
        ++calls;
        // The request is copied before the answer is written into it, so the checks at the end see
        // what the dialog asked for: choice mode, the field's own date as the start and a
        // position.
        seen = *info;
        info->ResultDate = double(EncodeDate(2024, 6, 7));
        return 1;
    });
    TInputParamArgs args = Args(3, TMValue(EncodeDate(2024, 5, 1)), QStringLiteral("Дата или пусто"));
    RunInput(args, [](TInpAll* f) {
        EXPECT_EQ(f->geValue->HintF7(), u"Подбор даты");
        EXPECT_TRUE(f->geValue->F7Keys.Shift.Enabled());
        EXPECT_EQ(f->geValue->F7Keys.Shift.Hint(), u"Очистить");
        f->geValue->DoF7(sfF7);
        EXPECT_EQ(ToQDate(TDateTime(f->geValue->Value().AsDouble())), QDate(2024, 6, 7));
        f->geValue->DoF7(sfShiftF7);
        // Clearing empties the value but keeps its date type, so the caller still gets a date,
        // only without a day.
        EXPECT_TRUE(f->geValue->Value().IsEmpty());
        EXPECT_EQ(f->geValue->Value().Type(), vtDate);
        f->reject();
    });
    SetDateDialog(nullptr);
    SetPrompts(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen.ChoiceMode);
    EXPECT_EQ(ToQDate(TDateTime(seen.StartDate)), QDate(2024, 5, 1));
    EXPECT_NE(seen.Top, 0);
}

// The arguments differ from the previous test's only in the label, so it is the label's wording
// that turns clearing by Shift+F7 on or off. The calendar look-up stays available either way.
TEST(InpAll, ADateWithoutEmptyChoiceOffersNoClearing)
{
    TInputParamArgs args = Args(3, TMValue(EncodeDate(2024, 5, 1)), QStringLiteral("Дата"));
    RunInput(args, [](TInpAll* f) {
        EXPECT_FALSE(f->geValue->F7Keys.Shift.Enabled());
        EXPECT_TRUE(f->geValue->F7Available());
        f->reject();
    });
}

TEST(InpAll, EngineCodeReachesTheDialogThroughThePrompts)
{
    // Without the window registered the prompts ask for a text: the scripted prompts answer.
    ScriptedPrompts prompts;
    prompts.AnswerText(QStringLiteral("17"));
    TMValue value(3);
    EXPECT_EQ(InputParamValue(QStringLiteral("Число"), {}, value, nullptr, {}, {}, {}, 0, 0), 1);
    EXPECT_EQ(value.AsInteger(), 17);
    // A text that is no number is answered with a message, which mrOk closes. The call then
    // returns 2 and `value` keeps the 17 of the first call.
    prompts.AnswerText(QStringLiteral("не число"));
    prompts.Answer(mrOk);
    EXPECT_EQ(InputParamValue(QStringLiteral("Число"), {}, value, nullptr, {}, {}, {}, 0, 0), 2);
    EXPECT_EQ(value.AsInteger(), 17);
    prompts.AnswerText(QStringLiteral("05.03.2001"));
    TDetailDate d;
    EXPECT_EQ(SelectDate(&d), 1);
    EXPECT_EQ(ToQDate(TDateTime(d.ResultDate)), QDate(2001, 3, 5));
    // 5 March 2001 was a Monday, so the week is counted from Monday as 1.
    EXPECT_EQ(d.WeekDay, 1);
}

}  // namespace

namespace {

// The one-value input over a described field of an open table, on each server.
class InpAllOnTable : public XTableTest {};

INSTANTIATE_TEST_SUITE_P(Drivers, InpAllOnTable, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// F7 in the dialog offers the field's own choice (an amount with decimals has the calculator)
// and puts the chosen value into the dialog, not into the table; a field without a choice
// offers nothing.
TEST_P(InpAllOnTable, F7ChoosesTheValueTheFieldOffers)
{
    MakeCards();
    TXTable t;
    t.LoadTblAlias(QStringLiteral("CARDS"));
    t.Open();
    ScriptedPrompts prompts;
    prompts.AnswerText(QStringLiteral("250.75"));
    TInputParamArgs args = Args(1, TMValue(100.5));
    args.Field = t.TblInfo().FindFieldByName(QStringLiteral("SUMMA"));
    ASSERT_NE(args.Field, nullptr);
    const int result = RunInput(args, [](TInpAll* f) {
        EXPECT_TRUE(f->geValue->F7Available());
        // The key goes to whatever holds the focus, not straight to geValue, so this also checks
        // that the dialog opens with the focus where F7 works.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_F7);
        EXPECT_DOUBLE_EQ(f->geValue->Value().AsDouble(), 250.75);
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_DOUBLE_EQ(args.Value.AsDouble(), 250.75);
    EXPECT_TRUE(prompts.AllAnswered());
    // The table is still browsing and its record still holds 100.5: the choice reached only
    // `args`.
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("SUMMA")).AsFloat(), 100.5);

    TInputParamArgs text = Args(2, TMValue(QStringLiteral("Станок")), QStringLiteral("Наименование"));
    text.Field = t.TblInfo().FindFieldByName(QStringLiteral("NAIM"));
    RunInput(text, [](TInpAll* f) {
        EXPECT_FALSE(f->geValue->F7Available());
        f->reject();
    });
}

}  // namespace
