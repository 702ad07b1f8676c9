// The kinds' property pages in the inspector: each page's Load and Apply as the control's
// Place and codes read afterwards, the label's link list, the states of a check box and of a
// radio group, the refused state characters, the type names, and Cancel changing nothing.

#include "screenforms/forms/wiz_pages.h"

#include "screenforms/forms/wiz_pg_button.h"

#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wiz_form.h"
#include "screenforms/forms/wiz_inspect.h"
#include "screenforms/forms/wiz_kinds.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_params.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"
#include "tableforms/mesto.h"
#include "tableforms/tf_edit_checks.h"
#include "formula/evaluate.h"
#include "tables/tbl_info.h"
#include "platform/base/sysutils.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the inspector's property pages by simulated clicks and keys, then compares the control's
// stored codes with literal values. The fixture builds a designer with one place group, adds a
// control to it and opens a fresh inspector on that control alone. A typical round sets codes
// through Props, opens the inspector so that Load fills the page, edits child widgets found by
// object name, and ends with OK or Cancel. Codes are read after the inspector's scope has closed.
// The designer, the global parameters and the scripted prompts are shared through the fixture.
class WizPages : public ::testing::Test {
protected:
    WizPages()
    {
        // The process-wide parameters are copied before the defaults replace them, so that
        // settings left by another test cannot change the result and can be put back afterwards.
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        d = std::make_unique<TWizForm>();
        d->Places->AddGroup(new TMGroup(QStringLiteral("ДОК"), QStringLiteral("Документ")));
        // One place of each type the pages treat differently. ФОТО is the only one of raw bytes,
        // which the image test relies on when it counts the places offered; another blob place
        // here would break that count.
        const std::pair<const char*, TValueType> places[] = {{"ФЛАГ", vtLogical}, {"ВИД", vtInteger}, {"СУММА", vtNumber},
                                                             {"ФОТО", vtBlob}, {"ДАТА", vtDate}, {"ИМЯ", vtString},
                                                             {"ПРОВЕСТИ", vtSpecial2}};
        for (const auto& [name, type] : places) {
            // The same word serves as the place's name and its caption, so a search of the tree by
            // ФЛАГ finds it whichever of the two is shown.
            auto* place = new TMesto(TMName({}, QString::fromUtf8(name), {}, QString::fromUtf8(name), QStringLiteral("ДОК"), {}, {}), 0, 0);
            place->Value.ChangeType(type);
            d->Places->AddMesto(place);
        }
        d->show();
    }
    ~WizPages() override
    {
        // The designer goes before the parameters are restored, so it lives its whole life under
        // the defaults set in the constructor.
        d.reset();
        WizParams() = saved;
    }
    // Adds a visible control straight onto the background. The rectangle has no extent, right
    // equal to left and bottom equal to top, and both snap flags are off, so the position is taken
    // as given.
    TWizCtl* Add(const char* kind, int left, int top)
    {
        return d->Ctls->AddNew(nullptr, QString::fromUtf8(kind), {{}, {}, left, top, left, top}, false, false, {}, true);
    }
    // The inspector on the control alone; its page is the second tab.
    std::unique_ptr<TWizInspect> Inspect(TWizCtl* control)
    {
        // Select adds to the selection, so whatever earlier steps left selected has to be cleared
        // first; otherwise the inspector would open on several controls.
        d->Ctls->SetSelection(false, nullptr, false);
        control->Select(true, true);
        // Built only after the selection is set, and anew for each round, so that the page loads
        // the codes as they stand now.
        auto inspect = std::make_unique<TWizInspect>(false, *d);
        // EXPECT, because ASSERT needs a function returning void.
        EXPECT_EQ(inspect->pcPages->count(), 2);
        return inspect;
    }
    // Finds a widget of the page by type and object name. A miss is recorded with the name, yet
    // null is still returned, so the object names are part of what these tests fix.
    template <class W>
    static W* In(TWizInspect& inspect, const char* name)
    {
        W* w = inspect.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Code 419 holds the place and its page's extras in one string divided by ";": a format for
    // the edit, as in "ДОК@СУММА;0.000", or pairs of value and text for the states, as in
    // "ДОК@ВИД;1;Один;2;Два".
    static QString Place(TWizCtl* c) { return c->Props().GetPropByCode(419).Value.toString(); }

    ScriptedPrompts prompts;
    TWizParams saved;
    std::unique_ptr<TWizForm> d;
};

}  // namespace

// The edit: no place stores ";", a stored format the list lacks is added at its end and chosen,
// the options go back through their codes; Cancel leaves the control as it was.
TEST_F(WizPages, TheEditPageWritesItsPlaceAndFormat)
{
    TWizCtl* edit = Add("TWizCtlEdit", 10, 10);
    {
        auto inspect = Inspect(edit);
        // Nothing is edited, so this checks Load and Apply alone: an empty place, the separator
        // and an empty format leave just ";".
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    EXPECT_EQ(Place(edit), QStringLiteral(";"));

    edit->Props().SetProp(TPropValue(uint16_t(419), QStringLiteral("ДОК@СУММА;0.000")));
    {
        auto inspect = Inspect(edit);
        auto* formats = In<QComboBox>(*inspect, "cbPicture");
        // Six formats of the list's own take the rows 0 to 5, so the stored "0.000" lands in row
        // 6.
        ASSERT_EQ(formats->count(), 7);
        EXPECT_EQ(formats->itemText(6), QStringLiteral("0.000"));
        EXPECT_EQ(formats->currentIndex(), 6);
        EXPECT_EQ(In<QLabel>(*inspect, "lData")->text(), QStringLiteral("ДОК@СУММА"));
        // Row 3 is "#,##0.00", as the samples below and the Place written on OK both show.
        formats->setCurrentIndex(3);
        EXPECT_EQ(In<QLabel>(*inspect, "sample00")->text(), QStringLiteral("1234567.8"));
        // The expected text comes from FormatFloat itself, so the check does not depend on which
        // separators are in force.
        EXPECT_EQ(In<QLabel>(*inspect, "sample10")->text(), FormatFloat(QStringLiteral("#,##0.00"), 1234567.8));
        EXPECT_EQ(In<QLabel>(*inspect, "sample11")->text(), FormatFloat(QStringLiteral("#,##0.00"), -1234567.8));
        In<QCheckBox>(*inspect, "cbReadOnly")->setChecked(true);
        In<QComboBox>(*inspect, "gcbAlignment")->setCurrentIndex(2);
        inspect->pcPages->setCurrentIndex(1);
        // The picture is for looking at only; no check compares it. The page's tab is brought to
        // the front first, or the grab would show the other one.
        inspect->grab().save(QDir::temp().filePath(QStringLiteral("wiz_page_edit.png")));
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    EXPECT_EQ(Place(edit), QStringLiteral("ДОК@СУММА;#,##0.00"));
    EXPECT_TRUE(edit->Props().GetPropByCode(804).Value.toBool());
    EXPECT_EQ(edit->Props().GetPropByCode(881).Value.toInt(), 2);
    {
        auto inspect = Inspect(edit);
        // The page is touched before Cancel, so a button that wrote to the control directly,
        // without waiting for OK, would show in the Place checked next.
        QTest::mouseClick(In<QPushButton>(*inspect, "Button1"), Qt::LeftButton);
        QTest::mouseClick(inspect->bCnacel, Qt::LeftButton);
    }
    EXPECT_EQ(Place(edit), QStringLiteral("ДОК@СУММА;#,##0.00")) << "Cancel changes nothing";

    // F7 in the formula field opens the constructor on its text; its OK gives the field the text.
    QString given;
    SetExprBuilder([&](TEvaluate& evaluator, int, const QString&) {
        // The text handed in is kept before it is replaced, which shows that the constructor
        // opened on the field's own "1". Returning true stands for its OK.
        given = evaluator.GetText();
        evaluator.SetText(QStringLiteral("ДОК@СУММА+1"));
        return true;
    });
    {
        auto inspect = Inspect(edit);
        auto* formula = In<QLineEdit>(*inspect, "geFormula");
        formula->setText(QStringLiteral("1"));
        QTest::keyClick(formula, Qt::Key_F7);
        EXPECT_EQ(formula->text(), QStringLiteral("ДОК@СУММА+1"));
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    // The builder captures a local of this test by reference, so it must be taken out before the
    // test returns.
    SetExprBuilder({});
    EXPECT_EQ(given, QStringLiteral("1"));
    EXPECT_EQ(edit->Props().GetPropByCode(547).Value.toString(), QStringLiteral("ДОК@СУММА+1"));
}

// The check box: the states by the place's type, a logical place without states as Да/Нет
// written 1 and 0, a state holding ";" or "@" refused, the type names of the Part and of raw
// bytes, another place starting the states again.
TEST_F(WizPages, TheCheckBoxPageWritesItsStates)
{
    EXPECT_EQ(TWizPGStates::TypeName(vtDate), QStringLiteral("Дата"));
    EXPECT_EQ(TWizPGStates::TypeName(vtBlob), QStringLiteral("Двоичный")) << "raw bytes are no date";
    EXPECT_EQ(TWizPGStates::TypeName(vtInteger), QStringLiteral("Целое"));

    TWizCtl* box = Add("TWizCtlCheckBox", 10, 40);
    box->Props().SetProp(TPropValue(uint16_t(419), QStringLiteral("ДОК@ФЛАГ")));
    {
        auto inspect = Inspect(box);
        EXPECT_EQ(In<QLabel>(*inspect, "eType")->text(), QStringLiteral("Логический"));
        EXPECT_EQ(In<QComboBox>(*inspect, "cbPush")->currentText(), QStringLiteral("Да"));
        EXPECT_EQ(In<QComboBox>(*inspect, "cbPop")->currentText(), QStringLiteral("Нет"));
        In<QCheckBox>(*inspect, "cbUseValid")->setChecked(true);
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    // Reads as the place, then value 1 with an empty text for the pressed state, then value 0 with
    // an empty text for the other; Да and Нет themselves are not stored.
    EXPECT_EQ(Place(box), QStringLiteral("ДОК@ФЛАГ;1;;0;"));
    EXPECT_EQ(box->Props().GetPropByCode(913).Value.toInt(), 1);

    box->Props().SetProp(TPropValue(uint16_t(419), QStringLiteral("ДОК@ИМЯ;да;;нет;")));
    {
        auto inspect = Inspect(box);
        auto* push = In<QLineEdit>(*inspect, "gePush");
        EXPECT_EQ(push->text(), QStringLiteral("да"));
        for (const char* bad : {";", "@"}) {
            // The answer is queued before the key is sent, because the message appears while
            // keyClicks is still running.
            prompts.Answer(mrOk, QStringLiteral("Недопустимый символ \"") + QString::fromLatin1(bad) + u'"');
            QTest::keyClicks(push, QString::fromLatin1(bad));
            EXPECT_TRUE(prompts.AllAnswered());
            EXPECT_EQ(push->text(), QStringLiteral("да"));
        }
        push->setText(QStringLiteral("включено"));
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    // Only the first value changes; the empty texts and the second state pass through Load and
    // Apply as they were.
    EXPECT_EQ(Place(box), QStringLiteral("ДОК@ИМЯ;включено;;нет;"));

    // Another place chosen in the tree: its states start again.
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; }, [](QWidget* w) {
        // The cast needs no check, since the predicate has already matched the window's type. The
        // handler is registered before the click on bSelect because that click does not return
        // until the modal window closes.
        auto* tree = static_cast<TMasobSel*>(w);
        // Places are children of their group, so a search of the top level alone would find
        // nothing.
        const QList<QTreeWidgetItem*> found = tree->tvMO->findItems(QStringLiteral("ФЛАГ"), Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        tree->tvMO->setCurrentItem(found.front());
        QTest::mouseClick(tree->bOk, Qt::LeftButton);
    });
    {
        auto inspect = Inspect(box);
        QTest::mouseClick(In<QPushButton>(*inspect, "bSelect"), Qt::LeftButton);
        EXPECT_TRUE(*chosen);
        // The type follows the choice at once, before OK is pressed.
        EXPECT_EQ(In<QLabel>(*inspect, "eType")->text(), QStringLiteral("Логический"));
        inspect->pcPages->setCurrentIndex(1);
        inspect->grab().save(QDir::temp().filePath(QStringLiteral("wiz_page_checkbox.png")));
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    // The states включено and нет belonged to ДОК@ИМЯ and are gone; the logical place starts with
    // 1 and 0 again.
    EXPECT_EQ(Place(box), QStringLiteral("ДОК@ФЛАГ;1;;0;"));
}

// The radio group: its entries from the states, moved and deleted; "&Очистить" keeps them and
// Apply writes them behind an empty name; the columns stay within 1 to 16. The combo box writes
// its style.
TEST_F(WizPages, TheListPagesWriteTheirEntries)
{
    TWizCtl* radio = Add("TWizCtlRadioGroup", 10, 80);
    radio->Props().SetProp(TPropValue(uint16_t(419), QStringLiteral("ДОК@ВИД;1;Один;2;Два;3;Три")));
    {
        auto inspect = Inspect(radio);
        auto* list = In<QListWidget>(*inspect, "lbStates");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);
        // The first row is current after Load, and it has nowhere higher to go.
        EXPECT_FALSE(In<QWidget>(*inspect, "sbUp")->isEnabled());
        list->setCurrentRow(2);
        // The entries go from 1, 2, 3 to 1, 3, 2, so Три is now in row 1.
        In<QToolButton>(*inspect, "sbUp")->click();
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("Три"));
        list->setCurrentRow(0);
        // Removes Один from row 0, leaving 3 and 2 in that order, which is the order the Place
        // must show after OK.
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(list->count(), 2);
        auto* columns = In<QSpinBox>(*inspect, "seColumns");
        columns->setValue(40);
        EXPECT_EQ(columns->value(), 16);
        columns->setValue(2);
        inspect->pcPages->setCurrentIndex(1);
        inspect->grab().save(QDir::temp().filePath(QStringLiteral("wiz_page_radio.png")));
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    EXPECT_EQ(Place(radio), QStringLiteral("ДОК@ВИД;3;Три;2;Два"));
    EXPECT_EQ(radio->Props().GetPropByCode(497).Value.toInt(), 2);
    {
        auto inspect = Inspect(radio);
        QTest::mouseClick(In<QPushButton>(*inspect, "Button1"), Qt::LeftButton);
        EXPECT_EQ(In<QListWidget>(*inspect, "lbStates")->count(), 2);
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    // The leading ";" is the empty place name; the entries follow it unchanged.
    EXPECT_EQ(Place(radio), QStringLiteral(";3;Три;2;Два"));

    TWizCtl* combo = Add("TWizCtlComboBox", 200, 80);
    {
        auto inspect = Inspect(combo);
        In<QComboBox>(*inspect, "rgStyle")->setCurrentIndex(1);
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    EXPECT_EQ(combo->Props().GetPropByCode(531).Value.toString(), QStringLiteral("1;"));
}

// The label's link list offers windowed controls only; "&Удалить связь" unlinks it on OK. The
// image takes a place of raw bytes.
TEST_F(WizPages, TheLabelLinksAndTheImageTakesAPicture)
{
    TWizCtl* edit = Add("TWizCtlEdit", 10, 10);
    // The shape and the second label are there to be left out of the link list; the edit is the
    // only control that may appear in it.
    Add("TWizCtlShape", 10, 60);
    TWizCtl* other = Add("TWizCtlLabel", 10, 100);
    TWizCtl* label = Add("TWizCtlLabel", 10, 140);
    (void)other;
    // The link is stored as the name of the target control, so the list's item data is compared
    // with that name and not with the text shown.
    label->Props().SetProp(TPropValue(uint16_t(117), edit->Props().GetName()));
    {
        auto inspect = Inspect(label);
        auto* links = In<QComboBox>(*inspect, "cbWctls");
        EXPECT_EQ(links->count(), 1) << "no label, no frame";
        EXPECT_EQ(links->currentData().toString(), edit->Props().GetName());
        inspect->pcPages->setCurrentIndex(1);
        inspect->grab().save(QDir::temp().filePath(QStringLiteral("wiz_page_label.png")));
        QTest::mouseClick(In<QPushButton>(*inspect, "bUnLink"), Qt::LeftButton);
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    EXPECT_EQ(label->Props().GetPropByCode(117).Value.toString(), QString());

    TWizCtl* image = Add("TWizCtlImage", 300, 10);
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; }, [](QWidget* w) {
        auto* tree = static_cast<TMasobSel*>(w);
        QTreeWidgetItem* group = tree->tvMO->topLevelItem(0);
        ASSERT_NE(group, nullptr);
        // Of the fixture's seven places only ФОТО holds raw bytes, so the tree opened for an image
        // has a single child in the group.
        EXPECT_EQ(group->childCount(), 1) << "pictures only";
        tree->tvMO->setCurrentItem(group->child(0));
        QTest::mouseClick(tree->bOk, Qt::LeftButton);
    });
    {
        auto inspect = Inspect(image);
        QTest::mouseClick(In<QPushButton>(*inspect, "bSelect"), Qt::LeftButton);
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    EXPECT_TRUE(*chosen);
    // Unlike the edit's page, the image's page writes the bare place with no ";" after it.
    EXPECT_EQ(Place(image), QStringLiteral("ДОК@ФОТО"));
}

// The button: the result kind read from ModalResult and Place and written back; a command
// place is not kept as a procedure once the kind changes; a one-line program written as two
// lines; the kinds without a place leave it; the picture's variants from its proportions.
TEST_F(WizPages, TheButtonPageWritesWhatTheButtonRuns)
{
    TWizCtl* button = Add("TWizCtlButton", 10, 10);
    // A reference to the control's own properties, so reads after each OK see what Apply has just
    // written.
    auto& props = button->Props();
    // The page the inspector shows the pages of.
    const auto page = [&](TWizInspect&) {
        // The page is reached through the control, which keeps its ownership; the cast gives null
        // if the control has a page of another type.
        return dynamic_cast<TWizPGButton*>(static_cast<TWizCtlButton*>(button)->Page.get());
    };
    // One round: the codes stored beforehand, the item Load must show, the item clicked, and the
    // codes expected after OK.
    struct Case {
        const char* name;
        int result;           // ModalResult stored
        const char16_t* place;  // Place stored
        int item;             // the item Load shows
        int choose;           // the item chosen, -1 none
        int written;          // ModalResult written
        const char16_t* placeAfter;
    };
    // Items 0, 2 and 5 write 108, 1 and 109, while items 1 and 6 both write 110. For these two
    // only the Place differs: an alias with its title in brackets, or the program's text with line
    // breaks. Result 55 fits no item, so Load shows item 0 and OK writes 108.
    const Case cases[] = {
        {"a result no item has", 55, u"ДОК@ПРОВЕСТИ", 0, -1, 108, u"ДОК@ПРОВЕСТИ"},
        {"a procedure by its alias, kept as stored", 110, u"OC_CALC [Расчет]", 1, -1, 110, u"OC_CALC [Расчет]"},
        {"a command switched to a procedure needs a new choice", 108, u"ДОК@ПРОВЕСТИ", 0, 1, 110, u""},
        {"a procedure switched to a program", 110, u"OC_CALC [Расчет]", 1, 6, 110, u"\r\n\r\n"},
        {"OK keeps the place", 108, u"ДОК@ПРОВЕСТИ", 0, 2, 1, u"ДОК@ПРОВЕСТИ"},
        {"print keeps the place", 108, u"ДОК@ПРОВЕСТИ", 0, 5, 109, u"ДОК@ПРОВЕСТИ"},
        {"a program of one line", 110, u"Вернуть 0\r\n\r\n", 6, -1, 110, u"Вернуть 0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        props.SetProp(TPropValue(uint16_t(161), c.result));
        props.SetProp(TPropValue(uint16_t(419), QString::fromUtf16(c.place)));
        auto inspect = Inspect(button);
        TWizPGButton* p = page(*inspect);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Item(), c.item);
        // The item numbers are the button ids of the group. A click, unlike setting the check
        // mark, also runs whatever the page does when the user changes the kind.
        if (c.choose >= 0) p->rgRes->button(c.choose)->click();
        // Set in every round, so that a result of 108 is seen to drop the mark rather than merely
        // never to have had it.
        p->cbReadOnly->setChecked(true);
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
        EXPECT_EQ(props.GetPropByCode(161).Value.toInt(), c.written);
        EXPECT_EQ(props.GetPropByCode(419).Value.toString(), QString::fromUtf16(c.placeAfter));
        EXPECT_EQ(props.GetPropByCode(804).Value.toBool(), c.written != 108) << "a command is never inactive";
    }
    {
        props.SetProp(TPropValue(uint16_t(161), 110));
        props.SetProp(TPropValue(uint16_t(419), QStringLiteral("OC_CALC")));
        auto inspect = Inspect(button);
        EXPECT_TRUE(page(*inspect)->edBPName->text().isEmpty()) << "no \"[\": no name";
        TWizPGButton* p = page(*inspect);
        // The count is the width over the height: 64 / 16 gives 4 variants. The 10 x 16 picture
        // below is narrower than it is high and still counts as 1.
        p->SetPicture(QImage(64, 16, QImage::Format_RGB32));
        EXPECT_EQ(p->PictNumGlyphsEdit->value(), 4);
        p->SetPicture(QImage(10, 16, QImage::Format_RGB32));
        EXPECT_EQ(p->PictNumGlyphsEdit->value(), 1);
        inspect->pcPages->setCurrentIndex(1);
        inspect->grab().save(QDir::temp().filePath(QStringLiteral("wiz_page_button.png")));
        // These are the button page's own inner tabs, not the inspector's, which were switched
        // above.
        p->pcPages->setCurrentIndex(1);
        inspect->grab().save(QDir::temp().filePath(QStringLiteral("wiz_page_button_picture.png")));
        QTest::mouseClick(inspect->bCnacel, Qt::LeftButton);
    }
    EXPECT_TRUE(props.GetPropByCode(758).Value.toByteArray().isEmpty()) << "Cancel keeps the picture";
    // Without the chooser "..." is disabled and the alias is typed.
    auto& choose = TfEditServices().SelectBP;
    // The chooser is a process-wide service reached through a reference, so a copy is kept before
    // it is cleared and is put back at the end of the test.
    const auto savedChoose = choose;
    choose = nullptr;
    {
        auto inspect = Inspect(button);
        EXPECT_FALSE(page(*inspect)->btBPName->isEnabled());
        page(*inspect)->edBPName->setText(QStringLiteral("OC_NEW"));
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    EXPECT_EQ(props.GetPropByCode(419).Value.toString(), QStringLiteral("OC_NEW"));
    // "..." opens "Бизнес-процедуры"; its choice is shown as the procedure; Cancel there keeps
    // what was shown.
    bool answer = false;
    int asked = 0;
    choose = [&](QObject*, QString& alias, QString& title) {
        ++asked;
        // False stands for Cancel in the chooser; alias and title stay untouched.
        if (!answer) return false;
        alias = QStringLiteral("ОТЧЕТЫ.АКТ");
        title = QStringLiteral("Акт приема");
        return true;
    };
    {
        auto inspect = Inspect(button);
        TWizPGButton* p = page(*inspect);
        inspect->pcPages->setCurrentIndex(1);
        ASSERT_TRUE(p->btBPName->isEnabled());
        const QString shown = p->edBPName->text();
        QTest::mouseClick(p->btBPName, Qt::LeftButton);
        EXPECT_EQ(p->edBPName->text(), shown);
        answer = true;
        QTest::mouseClick(p->btBPName, Qt::LeftButton);
        // A chosen procedure is shown as the alias, " - " and the title in brackets.
        EXPECT_EQ(p->edBPName->text(), QStringLiteral("ОТЧЕТЫ.АКТ - [Акт приема]"));
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    }
    // The lambda refers to locals of this test, so the saved chooser must return before they go
    // out of scope.
    choose = savedChoose;
    // One call was cancelled and one accepted; opening the inspector and pressing OK ask nothing.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(props.GetPropByCode(419).Value.toString().startsWith(QStringLiteral("ОТЧЕТЫ.АКТ")))
        << props.GetPropByCode(419).Value.toString().toStdString();
}
