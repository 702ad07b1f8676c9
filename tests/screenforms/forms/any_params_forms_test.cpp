// The template parameter dialogs driven by keys and clicks: "Параметры" numbering new
// parameters, refusing duplicate and blank names, asking before a deletion, emptying the
// value on a change of type and answering whether anything changed; "Заполнение параметров"
// with one row per asked parameter, the hint of the focused value and what OK and Cancel
// write back.

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/kget_form.h"
#include "common/mdate.h"
#include "screenforms/forms/any_params_forms.h"
#include "screenforms/string_params.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Leaves a PNG of the widget beside the test executable for a person to look at. The result of the
// save is dropped and nothing compares the picture, so a folder that cannot be written to does not
// fail a test.
void Picture(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Runs `act` on the modal dialog once it is shown.
void OnShown(const std::function<void(TKGetForm*)>& act)
{
    // The timer is queued before the caller opens its dialog and fires inside the dialog's own
    // event loop. OnShown must therefore come before the blocking call, and one call serves one
    // dialog.
    QTimer::singleShot(0, [act] {
        auto* form = qobject_cast<TKGetForm*>(QApplication::activeModalWidget());
        // Without a dialog there is nothing to drive; the failure is recorded here because `act`
        // would work on a null form.
        if (!form) {
            ADD_FAILURE() << "the dialog is not shown";
            return;
        }
        // Keyboard focus only takes effect in the active window, so the activation has to come
        // before `act` sets focus and sends keys.
        QApplication::setActiveWindow(form);
        act(form);
    });
}

// Reads the names from the parameter set itself, while Entries reads what the list widget shows;
// the tests compare both to see that they agree.
QStringList Names(const TAnyParams& params)
{
    QStringList names;
    for (int i = 0; i < params.Count(); ++i) names << params.Item(i)->GetName();
    return names;
}

QStringList Entries(QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
}

// Types any text, Cyrillic included, key by key.
void Type(QWidget* w, const QString& text)
{
    // The character travels as the text of the key event with no key code, since QTest::keyClicks
    // can only send characters that it can map to a key.
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types a new text into a value edit and accepts it with Enter.
void Retype(TGetEdit* edit, const QString& text)
{
    edit->setFocus();
    // The typed letter guarantees that there is something to select and erase. A call with an
    // empty text thus reaches Enter as a field that was emptied by the user, not as one never
    // touched.
    QTest::keyClicks(edit, QStringLiteral("x"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) Type(edit, text);
    // Enter makes the edit check its value at once, so an answer for an expected refusal must be
    // queued before Retype is called.
    QTest::keyClick(edit, Qt::Key_Return);
}

// CreateAnyParams blocks until the dialog closes, so the whole session runs in the lambda. It
// notes what it sees in `seen`, and the comparisons follow after the return.
TEST(CreateAnyParamsForm, NewRenameRetypeDeleteAndClose)
{
    ScriptedPrompts prompts;
    TStringParams params;
    struct Seen {
        QStringList names, entries;
        QString okText, nameText, refusedName;
        bool editorsOff = false;
        TValueType typeAfterChange = 0;
        bool valueEmptied = false;
        QString closeText;
        bool lastSelectedAfterDelete = false;
    } seen;
    OnShown([&](TKGetForm* form) {
        auto* list = form->findChild<QListWidget*>("lbParamList");
        auto* name = form->findChild<TGetEdit*>("edParamName");
        auto* type = form->findChild<QComboBox*>("cbParamType");
        auto* value = form->findChild<TGetEdit*>("edDefaultValue");
        auto* desc = form->findChild<QLineEdit*>("edParamDesc");
        auto* ok = form->findChild<TGetButton*>("bnOk");
        // With an empty parameter set no entry is selected, so the four editors and the deletion
        // must all be off.
        seen.editorsOff = !name->isEnabled() && !type->isEnabled() && !value->isEnabled() && !desc->isEnabled() &&
                          !form->findChild<TGetButton*>("bnDelete")->isEnabled();
        seen.okText = ok->text();
        Picture(form, "create_any_params_empty");
        QTest::mouseClick(form->findChild<TGetButton*>("bnNew"), Qt::LeftButton);
        QTest::mouseClick(form->findChild<TGetButton*>("bnNew"), Qt::LeftButton);
        list->setFocus();
        // The third parameter is made with the Insert key, so both the button and the key are
        // covered; the key needs the focus on the list.
        QTest::keyClick(list, Qt::Key_Insert);
        // The first name carries no number and the following ones count from 1: NEW_PARAM,
        // NEW_PARAM1, NEW_PARAM2.
        seen.names = Names(params);
        // The same button read "Отмена" while nothing had changed; its text is taken again now
        // that parameters were added.
        seen.closeText = ok->text();

        // NEW_PARAM2 is selected: a duplicate name and a blank one are refused.
        prompts.Answer(mrOk, QStringLiteral("Параметр с таким именем уже существует"));
        // Typed in small letters on purpose: new_param1 must still collide with the existing
        // NEW_PARAM1.
        Retype(name, QStringLiteral("new_param1"));
        prompts.Answer(mrOk, QStringLiteral("Имя параметра не может быть пустым"));
        Retype(name, QString());
        // Joins the stored name and the one in the edit. Both must be NEW_PARAM2 again after the
        // two refusals, which shows that neither side kept a rejected text.
        seen.refusedName = params.Item(2)->GetName() + u'/' + name->Value().AsString();
        Retype(name, QStringLiteral("summa"));
        seen.nameText = name->Value().AsString();

        // A value, then a change of type empties it.
        Retype(value, QStringLiteral("abc"));
        // The description is a plain QLineEdit and needs no accepting Enter, so it is typed with
        // Type and not with Retype.
        desc->setFocus();
        Type(desc, QStringLiteral("Сумма счета"));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);  // "Дата"
        seen.typeAfterChange = params.Item(2)->GetType();
        // Two things are checked: the stored value is a null date and no longer "abc", and the
        // edit itself has switched to taking dates.
        seen.valueEmptied = TMDate(params.Item(2)->GetValue()).IsNull() && value->GetType() == gtDate;
        Picture(form, "create_any_params");

        // Deleting the last entry selects the new last one.
        prompts.Answer(mrYes, QStringLiteral("Удалить параметр SUMMA ?"));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        // Three entries lose the one at index 2, so the current row must become 1 and the name
        // edit must already show that entry.
        seen.lastSelectedAfterDelete = list->currentRow() == 1 && name->Value().AsString() == "NEW_PARAM1";
        seen.entries = Entries(list);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // True because parameters were added and one was deleted, although the session ends through
    // the same button that otherwise cancels.
    EXPECT_TRUE(CreateAnyParams(params));
    EXPECT_TRUE(seen.editorsOff);
    EXPECT_EQ(seen.okText, QStringLiteral("Отмена"));
    EXPECT_EQ(seen.closeText, QStringLiteral("Закрыть"));
    EXPECT_EQ(seen.names, QStringList({"NEW_PARAM", "NEW_PARAM1", "NEW_PARAM2"}));
    EXPECT_EQ(seen.refusedName, QStringLiteral("NEW_PARAM2/NEW_PARAM2"));
    EXPECT_EQ(seen.nameText, QStringLiteral("SUMMA"));
    EXPECT_EQ(seen.typeAfterChange, vtDate);
    EXPECT_TRUE(seen.valueEmptied);
    EXPECT_TRUE(seen.lastSelectedAfterDelete);
    EXPECT_EQ(seen.entries, QStringList({"NEW_PARAM", "NEW_PARAM1"}));
    EXPECT_EQ(Names(params), QStringList({"NEW_PARAM", "NEW_PARAM1"}));
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_GE(prompts.shown().size(), 3u);
    // The deletion's question was the last prompt, so back() is that one.
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Внимание !"));
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Confirmation);
}

TEST(CreateAnyParamsForm, ClosingWithoutAChangeAnswersFalse)
{
    ScriptedPrompts prompts;
    TStringParams params;
    TAnyParam* p = params.Add(QStringLiteral("DATA"));
    // The text is given together with its type; reading it back at the end of the test shows that
    // opening and closing the dialog did not reformat the date.
    p->SetValueText(QStringLiteral("01.02.2024"), vtDate);
    p->SetCaption(QStringLiteral("Дата акта"));
    params.Add(QStringLiteral("N"))->SetValueText(QStringLiteral("7"), vtNumber);
    QString shown;
    // Nothing is selected by the test: the dialog must open on the first parameter, and the
    // editors must show DATA and not N.
    OnShown([&](TKGetForm* form) {
        auto* ok = form->findChild<TGetButton*>("bnOk");
        shown = form->findChild<TGetEdit*>("edParamName")->Value().AsString() + u'/' +
                form->findChild<QComboBox*>("cbParamType")->currentText() + u'/' +
                form->findChild<QLineEdit*>("edParamDesc")->text() + u'/' + ok->text();
        Picture(form, "create_any_params_open");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // False tells the caller that there is nothing to save, and the button still reading "Отмена"
    // says the same to the user.
    EXPECT_FALSE(CreateAnyParams(params));
    EXPECT_EQ(shown, QStringLiteral("DATA/Дата/Дата акта/Отмена"));
    EXPECT_EQ(Names(params), QStringList({"DATA", "N"}));
    EXPECT_EQ(params.Item(0)->GetValueText(), QStringLiteral("01.02.2024"));
}

// Three parameters with the one that is not asked in the middle, so that row numbers and parameter
// indexes differ: ParamEdit1 belongs to WHO, which is Item(2).
class AskParams : public ::testing::Test {
protected:
    AskParams()
    {
        TAnyParam* p = params.Add(QStringLiteral("SUM"));
        p->SetValueText(QStringLiteral("5"), vtNumber);
        p->SetCaption(QStringLiteral("Сумма"));
        p = params.Add(QStringLiteral("HIDDEN"));
        p->SetValueText(QStringLiteral("скрыт"), vtString);
        p->SetAsk(false);
        p = params.Add(QStringLiteral("WHO"));
        p->SetValueText(QStringLiteral("Иванов"), vtString);
        p->SetCaption(QStringLiteral("Ответственное лицо"));
    }
    ScriptedPrompts prompts;
    TStringParams params;
};

TEST_F(AskParams, RowsHintAndWhatOkWritesBack)
{
    struct Seen {
        QString caption, hint, hint2;
        int rows = 0;
        int editWidth = 0;
        bool focused = false;
    } seen;
    OnShown([&](TKGetForm* form) {
        seen.caption = form->windowTitle();
        // Each asked parameter gets one value edit, so counting the edits counts the rows: three
        // parameters less HIDDEN gives 2.
        seen.rows = int(form->findChildren<TGetEdit*>().size());
        auto* sum = form->findChild<TGetEdit*>("ParamEdit0");
        auto* who = form->findChild<TGetEdit*>("ParamEdit1");
        // The test sets no focus before this line; the dialog itself must start in the first row.
        seen.focused = QApplication::focusWidget() == sum;
        seen.editWidth = sum->width();
        seen.hint = form->findChild<QLabel*>("HintLabel")->text();
        Picture(form, "ask_any_params");
        who->setFocus();
        // The hint is read straight after the focus moved, with no wait, so it has to be updated
        // by the focus change itself.
        seen.hint2 = form->findChild<QLabel*>("HintLabel")->text();
        Retype(who, QString());  // emptied
        QTest::mouseClick(form->findChild<TGetButton*>("OkButton"), Qt::LeftButton);
    });
    // A title of blanks counts as no title, and the dialog falls back to its standard caption.
    EXPECT_TRUE(AskAnyParams(params, QStringLiteral("  ")));
    EXPECT_EQ(seen.caption, QStringLiteral("Заполнение параметров"));
    EXPECT_EQ(seen.rows, 2);
    EXPECT_TRUE(seen.focused);
    EXPECT_EQ(seen.editWidth, 110);
    EXPECT_EQ(seen.hint, QStringLiteral("SUM: Числовой"));
    EXPECT_EQ(seen.hint2, QStringLiteral("WHO: Символьный"));
    EXPECT_EQ(params.Item(0)->GetValue().AsDouble(), 5.0);  // not changed
    // HIDDEN had no row, so OK must leave its value alone and must not shift WHO's emptied text
    // into it.
    EXPECT_EQ(params.Item(1)->GetValueText(), QStringLiteral("скрыт"));
    EXPECT_EQ(params.Item(2)->GetType(), vtString);
    EXPECT_EQ(params.Item(2)->GetValueText(), QString());
}

TEST_F(AskParams, CancelChangesNothingAndManyRowsGrowTheDialog)
{
    OnShown([&](TKGetForm* form) {
        // Enter has already accepted "Петров" in the edit when Cancel is clicked; the parameter
        // must still hold "Иванов", so only OK writes back.
        Retype(form->findChild<TGetEdit*>("ParamEdit1"), QStringLiteral("Петров"));
        QTest::mouseClick(form->findChild<TGetButton*>("CancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(AskAnyParams(params, QStringLiteral("Параметры акта")));
    EXPECT_EQ(params.Item(2)->GetValueText(), QStringLiteral("Иванов"));

    // Far more rows than a screen holds, to reach the limit on the dialog's height.
    for (int i = 0; i < 60; ++i)
        params.Add(QStringLiteral("P%1").arg(i))->SetCaption(QStringLiteral("Параметр номер %1").arg(i));
    int height = 0;
    QString caption;
    OnShown([&](TKGetForm* form) {
        height = form->height();
        caption = form->windowTitle();
        QTest::mouseClick(form->findChild<TGetButton*>("CancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(AskAnyParams(params, QStringLiteral("Параметры акта")));
    EXPECT_EQ(caption, QStringLiteral("Параметры акта"));
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
    EXPECT_GT(height, 200);
    // The height may take nine tenths of the available screen at most: with 1000 pixels available,
    // 900 is the limit. The lower bound above shows that the dialog did grow.
    EXPECT_LE(height, screen * 9 / 10);
}

}  // namespace
