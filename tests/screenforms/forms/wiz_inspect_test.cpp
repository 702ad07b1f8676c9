// The designers' dialog "Свойства" over a new screen form of the cards: the controls' common
// bounds, one control's name and text, the form's caption, alias, centring, table and table
// form, each check of the page "Макет" keeping the dialog open, and Cancel changing nothing.

#include "screenforms/forms/wiz_inspect.h"

#include "screenforms/forms/wiz_form.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_params.h"
#include "support/modal_window.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/mas_ob.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The stored header keeps edges while QRect takes a size, so width is Right - Left: edges 10 and
// 85 give 75, the number the dialog shows. QRect's own right() would answer 84 here, one less than
// the stored edge.
QRect Bounds(const TWizCtl& c)
{
    const TPropHeader r = c.Props().GetRect();
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Typed by keys where the test library has them (Latin letters, digits, signs), else put in.
void Type(QLineEdit* field, const QString& text)
{
    // The old text has to go first, because both keyClicks and insert add to what the field holds.
    // An empty text skips the loop below, sends no keys and so just leaves the field cleared,
    // which the cases with "" rely on.
    field->selectAll();
    field->del();
    bool latin = true;
    for (QChar c : text) latin = latin && c.unicode() < 128;
    if (latin) QTest::keyClicks(field, text);
    else field->insert(text);
}

// Every test gets a fresh designer over a new form FW_CARD of the table CARDS, with its three
// buttons looked up by name. The designer parameters and the inspector step are shared by the
// whole process, so TearDown undoes both.
class WizInspector : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the designer would be built on a half-made fixture.
        if (HasFailure()) return;
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        InstallWizInspector();
        TWizIO::TFormPath path;
        path.Alias = QStringLiteral("FW_CARD");
        path.TableAlias = QStringLiteral("CARDS");
        // The answer is queued before the designer is made because the message comes up while the
        // form is being built; AllAnswered below then proves that it came.
        prompts.Answer(mrOk, QStringLiteral("неверное наименование места в массиве: \"DOC@KOD\""));
        d = std::make_unique<TWizForm>(path);
        d->NewForm(path);
        d->show();
        EXPECT_TRUE(prompts.AllAnswered());
        ok = d->Ctls->FindByName(QStringLiteral("OK"));
        save = d->Ctls->FindByName(QStringLiteral("Сохранить"));
        cancel = d->Ctls->FindByName(QStringLiteral("Отмена"));
    }
    void TearDown() override
    {
        // The designer goes first, while the database fixture, the prompts and the parameters it
        // was built with are still in place. This also ends the life of the three button pointers.
        d.reset();
        WizEngineSteps().ShowInspector = nullptr;
        WizParams() = saved;
        TfWindow::TearDown();
    }
    void Select(std::initializer_list<TWizCtl*> controls)
    {
        // Select only adds to the selection, and a new form starts with its buttons selected, so
        // the old selection is dropped before the wanted controls are added.
        d->Ctls->SetSelection(false, nullptr, false);
        for (TWizCtl* c : controls) c->Select(true, true);
    }

    TWizParams saved;
    std::unique_ptr<TWizForm> d;
    // Borrowed from the designer's control list and valid until d is reset. Renaming a control
    // does not disturb them, so cancel still points at the same button after it becomes "Выход".
    TWizCtl* ok = nullptr;
    TWizCtl* save = nullptr;
    TWizCtl* cancel = nullptr;
};

}  // namespace

// Several controls: a coordinate shows only when all have it, an empty one keeps each
// control's own value; one control: its name and text, the name of another refused, a
// negative coordinate refused, Cancel changing nothing. Reached by "Форма" → "Свойства...".
TEST_P(WizInspector, TheControlsBoundsNameAndText)
{
    const TPropHeader r = save->Props().GetRect();
    // Top and Bottom move by the same 7, so the height stays and only the tops of the two buttons
    // differ; a top of 200 becomes 207. That gives the dialog one coordinate the controls do not
    // share, beside a width they do.
    save->Props().SetRect({{}, {}, r.Left, r.Top + 7, r.Right, r.Bottom + 7});
    Select({ok, save});
    const QRect okBefore = Bounds(*ok), saveBefore = Bounds(*save);
    {
        // With false the dialog works on the selected controls, and with true, as in the next
        // test, on the form itself; Mode() tells these apart as 1 and 2.
        TWizInspect inspect(false, *d);
        EXPECT_EQ(inspect.Mode(), 1);
        EXPECT_EQ(inspect.windowTitle(), QStringLiteral("Свойства: <несколько объектов>"));
        EXPECT_FALSE(inspect.eName->isEnabled());
        EXPECT_TRUE(inspect.eTop->text().isEmpty()) << "the tops differ";
        EXPECT_EQ(inspect.eWidth->text(), QStringLiteral("75"));
        EXPECT_TRUE(inspect.TblAliasEdit->isHidden());
        Type(inspect.eLeft, QStringLiteral("30"));
        QTest::mouseClick(inspect.bOk, Qt::LeftButton);
        EXPECT_EQ(inspect.result(), QDialog::Accepted);
    }
    // Only the left was typed, so each button must shift sideways by its own distance and keep its
    // top and size. From a left of 50 the shift is -20. Comparing whole rectangles also shows that
    // the right edge moved along instead of the button being stretched.
    EXPECT_EQ(Bounds(*ok), okBefore.translated(30 - okBefore.left(), 0));
    EXPECT_EQ(Bounds(*save), saveBefore.translated(30 - saveBefore.left(), 0));
    EXPECT_TRUE(d->IsModified());

    Select({cancel});
    struct Case {
        const char* name;
        const char* newName;
        const char* top;
        const char* message;  // the refusal, or null when OK closes
    };
    // Each row fails for one reason: the first two leave the top empty, which keeps the stored
    // value, and the last two use a free name so that only the top can be refused.
    const Case cases[] = {
        {"the name of another control", "OK", "", "Элемент с таким именем уже существует или имя не задано!"},
        {"no name", "", "", "Элемент с таким именем уже существует или имя не задано!"},
        {"a negative top", "Выход", "-5", "Координаты должны быть больше нуля!"},
        {"a top that is no number", "Выход", "верх", nullptr /* the conversion's own error */},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each row starts from the control's stored values, so text refused in
        // one row cannot leak into the next. The title check below would also notice a name that
        // had been changed by a refused OK.
        TWizInspect inspect(false, *d);
        EXPECT_EQ(inspect.windowTitle(), QStringLiteral("Свойства: Отмена - Кнопка"));
        inspect.grab().save(QDir::temp().filePath(QStringLiteral("wiz_inspect_control.png")));
        Type(inspect.eName, QString::fromUtf8(c.newName));
        Type(inspect.eTop, QString::fromUtf8(c.top));
        // The row without a message expects the typed word itself, since the conversion error is
        // told about that text and not in the dialog's own wording.
        prompts.Answer(mrOk, c.message ? QString::fromUtf8(c.message) : QStringLiteral("верх"));
        QTest::mouseClick(inspect.bOk, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        // A QDialog starts with the result Rejected, so this holds as long as OK did not accept;
        // the name check after it shows that nothing was written before the refusal.
        EXPECT_NE(inspect.result(), QDialog::Accepted);
        EXPECT_EQ(cancel->Props().GetName(), QStringLiteral("Отмена"));
    }
    {
        TWizInspect inspect(false, *d);
        Type(inspect.eName, QStringLiteral("Выход"));
        Type(inspect.eText, QStringLiteral("Закрыть"));
        QTest::mouseClick(inspect.bCnacel, Qt::LeftButton);
    }
    EXPECT_EQ(cancel->Props().GetName(), QStringLiteral("Отмена")) << "Cancel changes nothing";

    // The handler must be armed before the menu item is triggered: the trigger does not return
    // until the modal dialog closes, and it is the handler that closes it. The flag behind shown
    // tells that the window really appeared.
    auto shown = WhenModalWindow([](QWidget* w) { return qobject_cast<TWizInspect*>(w) != nullptr; },
                                 [](QWidget* w) {
                                     auto* inspect = static_cast<TWizInspect*>(w);
                                     Type(inspect->eName, QStringLiteral("Выход"));
                                     Type(inspect->eText, QStringLiteral("Закрыть"));
                                     Type(inspect->eHeight, QStringLiteral("30"));
                                     QTest::mouseClick(inspect->bOk, Qt::LeftButton);
                                 });
    d->miProperties->trigger();
    EXPECT_TRUE(*shown);
    EXPECT_EQ(cancel->Props().GetName(), QStringLiteral("Выход"));
    EXPECT_EQ(cancel->Props().GetPropByCode(TWCtlProp::kText).Value.toString(), QStringLiteral("Закрыть"));
    EXPECT_EQ(Bounds(*cancel).height(), 30);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The form: its caption, alias in capitals and its checks, the centring, the bounds, the table
// and the table form with their choosers.
TEST_P(WizInspector, TheFormsCaptionAliasTableAndTableForm)
{
    // One dialog lives through the whole test. Each refused OK leaves it open with its fields as
    // typed, and the later steps build on that state up to the accepted OK at the end.
    TWizInspect inspect(true, *d);
    EXPECT_EQ(inspect.Mode(), 2);
    EXPECT_EQ(inspect.windowTitle(), QStringLiteral("Свойства - Форма"));
    inspect.show();
    inspect.grab().save(QDir::temp().filePath(QStringLiteral("wiz_inspect_form.png")));
    // For a form eText holds the alias and eName the caption, unlike a control, where they are the
    // text and the name.
    EXPECT_EQ(inspect.eText->text(), QStringLiteral("FW_CARD"));
    EXPECT_TRUE(inspect.cbCenter->isChecked());
    EXPECT_FALSE(inspect.eTop->isEnabled());
    // The first eight characters are the alias and the separator, five for CARDS and three for " -
    // "; the table's title after them is left unchecked.
    EXPECT_EQ(inspect.TblAliasEdit->text().left(8), QStringLiteral("CARDS - "));
    EXPECT_EQ(inspect.LinkTfEdit->text(), QStringLiteral("(нет)"));
    // AliasPart turns the shown text back into an alias: the "(нет)" entry gives an empty string,
    // and otherwise the part before " - " is taken.
    EXPECT_EQ(TWizInspect::AliasPart(QStringLiteral("(нет)")), QString());
    EXPECT_EQ(TWizInspect::AliasPart(QStringLiteral("OC_X - [???]")), QStringLiteral("OC_X"));

    struct Case {
        const char* alias;
        const char* message;
    };
    const Case cases[] = {{"   ", "Псевдоним экранной формы не может быть пустым!"},
                          {"a=b", "Неверный символ в псевдониме экранной формы!"},
                          {"a;b", "Неверный символ в псевдониме экранной формы!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        Type(inspect.eText, QString::fromUtf8(c.alias));
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        QTest::mouseClick(inspect.bOk, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_NE(inspect.result(), QDialog::Accepted);
    }

    // No table: refused; the table-form chooser then lists every table form, and the table
    // follows the chosen form's table.
    auto none = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelTableForm*>(w) != nullptr; },
                                [](QWidget* w) {
                                    auto* picker = static_cast<TSelTableForm*>(w);
                                    for (int i = 0; i < picker->ListBox->count(); ++i)
                                        if (picker->RowTexts(i).value(0) == QStringLiteral("(нет)")) picker->ListBox->setCurrentRow(i);
                                    QTest::mouseClick(picker->OkBtn, Qt::LeftButton);
                                });
    QTest::mouseClick(inspect.TblAliasBtn, Qt::LeftButton);
    EXPECT_TRUE(*none);
    EXPECT_EQ(inspect.TblAliasEdit->text(), QStringLiteral("(нет)"));
    // A valid alias replaces the refused "a;b", so the missing table is the only thing left for
    // the next OK to refuse.
    Type(inspect.eText, QStringLiteral("fw_card2"));
    EXPECT_EQ(inspect.eText->text(), QStringLiteral("FW_CARD2")) << "typed in capitals";
    prompts.Answer(mrOk, QStringLiteral("Таблица должна быть задана!"));
    QTest::mouseClick(inspect.bOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());

    QStringList listed;
    QString caption;
    auto form = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelTfForm*>(w) != nullptr; },
                                [&](QWidget* w) {
                                    auto* picker = static_cast<TSelTfForm*>(w);
                                    caption = picker->windowTitle();
                                    for (int i = 0; i < picker->ListBox->count(); ++i) {
                                        listed << picker->RowTexts(i).value(0);
                                        if (picker->RowTexts(i).value(0) == QStringLiteral("OC_CARDS")) picker->ListBox->setCurrentRow(i);
                                    }
                                    QTest::mouseClick(picker->OkBtn, Qt::LeftButton);
                                });
    // This chooser is opened by a right click on the field itself, while the table's was opened by
    // its button. The click returns after the picker has closed, so listed and caption are filled
    // by then.
    QTest::mouseClick(inspect.LinkTfEdit, Qt::RightButton);
    EXPECT_TRUE(*form);
    EXPECT_EQ(caption, QStringLiteral("Табличные формы"));
    EXPECT_TRUE(listed.contains(QStringLiteral("(нет)")));
    EXPECT_TRUE(listed.contains(QStringLiteral("OC_CARDS")));
    EXPECT_EQ(inspect.LinkTfEdit->text(), QStringLiteral("OC_CARDS - [Карточки]"));
    EXPECT_EQ(TWizInspect::AliasPart(inspect.TblAliasEdit->text()), QStringLiteral("CARDS"));

    Type(inspect.eName, QStringLiteral("Карточка"));
    // Centring has to be switched off before the top is typed: while it is on the field is
    // disabled, and a disabled widget ignores the keys sent to it.
    inspect.cbCenter->setChecked(false);
    Type(inspect.eTop, QStringLiteral("40"));
    Type(inspect.eWidth, QStringLiteral("600"));
    // The places are built again for the table form: what this fixture lacks for that (the
    // menu's DAT files, the form's own data source, the cards' code place) is told.
    prompts.Answer(mrOk, QStringLiteral("Не открыть файл меню"));
    prompts.Answer(mrOk, QStringLiteral("Не задано имя базы данных"));
    prompts.Answer(mrOk, QStringLiteral("неверное наименование места в массиве: \"DOC@KOD\""));
    QTest::mouseClick(inspect.bOk, Qt::LeftButton);
    EXPECT_EQ(inspect.result(), QDialog::Accepted);
    TWPanelProp& props = d->Surface()->Props();
    EXPECT_EQ(props.GetName(), QStringLiteral("Карточка"));
    EXPECT_FALSE(props.GetCentre());
    EXPECT_EQ(d->Surface()->StoredAlias(), QStringLiteral("FW_CARD2"));
    EXPECT_EQ(props.GetRect().Top, 40);
    EXPECT_EQ(props.GetRect().Right - props.GetRect().Left, 600);
    // Only the alias reaches the places, without the title in brackets that the field shows after
    // it.
    EXPECT_EQ(d->Places->FormAlias, QStringLiteral("OC_CARDS"));
    EXPECT_EQ(props.GetPropByCode(TWPanelProp::kTableAlias).Value.toString(), QStringLiteral("CARDS"));
    EXPECT_TRUE(d->IsModified());
    EXPECT_TRUE(prompts.AllAnswered());
}

// The tests of this fixture run through this line alone, and on SQLite only.
INSTANTIATE_TEST_SUITE_P(Sqlite, WizInspector, ::testing::Values(TestDriver::Sqlite), XTableDriverName);
