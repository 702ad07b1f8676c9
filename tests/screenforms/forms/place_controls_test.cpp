// The controls of a live screen form over an array of a described table: what they show,
// how the keyboard and the mouse change their places through the places' actions, the
// notices between them (calculated edits in chains and in a cycle) and the buttons of each
// kind with the form lock.

#include "screenforms/forms/place_controls.h"

#include "notice_spy.h"

#include "platform/db/field.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "tableforms/places_fixture.h"
#include "tableforms/form_locks.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads up to the terminating zero, so it suits the u"" literals below, whose Cyrillic text must
// reach the controls unchanged.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// A click on the indicator of a check box or a radio button (their label may end before the
// middle of the control).
void ClickIndicator(QAbstractButton* button)
{
    // The point 7 pixels from the left edge at half the height falls on the indicator, so the
    // click works whatever the length of the label.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

// Stands in for the real save and print of the form. It only writes down each request in order,
// with the store flag as 1 or 0, so a test can also prove that a locked button asked for nothing.
class TestActions final : public TPlaceFormActions {
public:
    void ApplyChanges(bool store) override { calls << (store ? QStringLiteral("apply:1") : QStringLiteral("apply:0")); }
    void Print() override { calls << QStringLiteral("print"); }
    QStringList calls;
};

// The procedure manager of the test: field actions as in the places' tests, procedures by
// alias and procedure texts answered by steps.
class TestProcedures final : public TTfProcedures {
public:
    using Step = std::function<QString()>;
    // Installs itself as the current manager and keeps the one it replaced, which the destructor
    // puts back. Two such objects must therefore end in the reverse order of their creation.
    TestProcedures() { previous_ = SetTfProcedures(this); }
    ~TestProcedures() override { SetTfProcedures(previous_); }

    QString RunBP(const QString& alias, TDataSet*, QObject*, TMasOb* places) override
    {
        // The run is recorded before its step is called, so a step that throws, or that presses
        // its own button again, still leaves its trace in the list.
        runs << QStringLiteral("bp:") + alias;
        lastPlaces = places;
        // An alias with no step answers an empty string instead of failing; a test that cares must
        // look at runs as well.
        return stored.count(alias) ? stored[alias]() : QString();
    }
    QString RunBPText(const QString& text, const QString&, TDataSet*, QObject*, TMasOb* places) override
    {
        runs << QStringLiteral("text:") + text;
        lastPlaces = places;
        return texts.count(text) ? texts[text]() : QString();
    }
    // Only names registered in actions are found. The answer is a made-up call text, for example
    // "KolValid @Arg" for KolValid, from which RunBPAction later cuts the name back out.
    bool FindBP(const QString& name, QString& text) override
    {
        if (!actions.count(name)) return false;
        text = name + QStringLiteral(" @Arg");
        return true;
    }
    QString RunBPAction(const QString& text, TDataSet*, TMasOb*, TValidInfo* valid, TF7Info* f7) override
    {
        runs << QStringLiteral("action:") + text.section(u' ', 0, 0);
        // The part before the first space is the action's name, so registered names must hold no
        // space. A name missing from the map would get an empty function here, and calling that
        // throws; FindBP refuses such names beforehand.
        actions[text.section(u' ', 0, 0)](valid, f7);
        return {};
    }

    // Steps of RunBP are keyed by alias, those of RunBPText by the complete procedure text, line
    // breaks included.
    std::map<QString, Step> stored, texts;
    std::map<QString, std::function<void(TValidInfo*, TF7Info*)>> actions;
    QStringList runs;
    // Set by RunBP and RunBPText but not by RunBPAction, so it tells which array a procedure
    // button handed over.
    TMasOb* lastPlaces = nullptr;

private:
    TTfProcedures* previous_ = nullptr;
};

const QString kBp = QStringLiteral("<BP.DAT>");

// Builds one row of DOCS, an array with a place for each of its fields plus three places of no
// field, and a form whose controls work on that array. Controls are left to the tests. Keys and
// clicks go in through the widgets; results are read from the places, the table, the spy's
// notices, the scripted prompts and the procedure log.
class PlaceControls : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // asked for here before the table is used.
        if (HasFailure()) return;
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        // The element name, such as DOC@ID, is spelled like the name under which Place() later
        // finds the place of this field.
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(docs, "KOL", 0, 12, 2)->ElementName = "SUM@KOL";
        AddField(docs, "CENA", 0, 12, 2)->ElementName = "SUM@CENA";
        AddField(docs, "STOIM", 0, 12, 2)->ElementName = "SUM@STOIM";
        AddField(docs, "NDS", 0, 12, 2)->ElementName = "SUM@NDS";
        AddField(docs, "VSEGO", 0, 12, 2)->ElementName = "SUM@VSEGO";
        AddField(docs, "XA", 0, 12, 2)->ElementName = "CYC@XA";
        AddField(docs, "XB", 0, 12, 2)->ElementName = "CYC@XB";
        AddField(docs, "VID", 1, 5)->ElementName = "DOC@VID";
        AddField(docs, "PRIZN", 1, 1)->ElementName = "DOC@PRIZN";
        AddField(docs, "NAIM", 1, 30)->ElementName = "DOC@NAIM";
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // The values follow the order of the AddField calls. The sums agree with the formulas used
        // below: 2 * 10 = 20, 20 * 0.2 = 4 and 20 + 4 = 24, so a wrong recalculation shows up as a
        // changed number.
        MakeTable(docs, {{1, 2.0, 10.0, 20.0, 4.0, 24.0, 0.0, 0.0, "B", "Н", "Станок"}});
        table.SetTblAlias("DOCS");
        table.Open();
        array.SetDataSet(&table);
        array.AddMesto(MakePlace("DOC", "ID", TMValue(0.0), "ID"));
        // The SUM and CYC places are given the field name twice. These are the places that
        // formulas mention with a dot, as SUM.KOL, and an accepted edit of SUM@KOL sends a notice
        // under that dotted name as well as under SUM@KOL.
        array.AddMesto(MakePlace("SUM", "KOL", TMValue(0.0), "KOL", "KOL"));
        array.AddMesto(MakePlace("SUM", "CENA", TMValue(0.0), "CENA", "CENA"));
        array.AddMesto(MakePlace("SUM", "STOIM", TMValue(0.0), "STOIM", "STOIM"));
        array.AddMesto(MakePlace("SUM", "NDS", TMValue(0.0), "NDS", "NDS"));
        array.AddMesto(MakePlace("SUM", "VSEGO", TMValue(0.0), "VSEGO", "VSEGO"));
        array.AddMesto(MakePlace("CYC", "XA", TMValue(0.0), "XA", "XA"));
        array.AddMesto(MakePlace("CYC", "XB", TMValue(0.0), "XB", "XB"));
        array.AddMesto(MakePlace("DOC", "VID", TMValue(QString()), "VID"));
        array.AddMesto(MakePlace("DOC", "PRIZN", TMValue(QString()), "PRIZN"));
        array.AddMesto(MakePlace("DOC", "NAIM", TMValue(QString()), "NAIM"));
        // Loading comes after the field places and before the others: the first take their values
        // from the row, while those added below have no field to load from and keep their initial
        // values.
        array.LoadFromDataSet(&table);
        // Places of no field: a logical one, one without a type and a command.
        array.AddMesto(MakePlace("DOC", "FLAG", TMValue(false)));
        array.AddMesto(MakePlace("DOC", "BEZTIPA", TMValue()));
        // The changed type marks a place that stands for a command rather than a value; the
        // command button test attaches its action here.
        array.AddMesto(MakePlace("CMD", "PERESCHET", TMValue().ChangeType(vtSpecial2)));
        array.Form = &form;
        form.setWindowTitle(Q(u"Накладная"));
        form.resize(420, 330);
        // The form owns the spy as its child, so nothing here deletes it. Being a child of the
        // form is also its only link to the notices.
        spy = new NoticeSpy(&form);
        spy->setObjectName("spy");
        spy->setGeometry(0, 0, 1, 1);
        form.Actions = &actions;
    }

    void TearDown() override
    {
        // The form is declared after the array and so is destroyed before it. Clearing the pointer
        // first keeps the array from holding the address of a dead form.
        array.Form = nullptr;
        XTableTest::TearDown();
    }

    // Returns the array's own place, not a copy: assigning to its Value changes what the controls
    // work on, but sends no notice. Tests use this to imitate a change made elsewhere.
    TMesto& Place(const char* name) { return array.GetMesto(QString::fromLatin1(name)); }

    // Keyboard focus exists only in an active window, so this must come before Focus and Enter.
    // The assertion leaves just this helper; the test itself goes on after a failure.
    void Show()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Events are processed so that whatever the focus change posted is handled before the next key
    // arrives.
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
    }
    // Opens the edit, replaces its text and accepts it, as the user does.
    void Enter(TMasEdit* edit, const QString& text)
    {
        // The first Return opens the edit, Ctrl+A selects the old text so that typing replaces it,
        // and the second Return offers the new value. If the place's action refuses it, the edit
        // stays open, and the caller has to close it, for instance with Escape.
        Focus(edit);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(edit->Editing());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Binds a new control to an existing place; the form owns it. A control added while the form
    // is already visible stays hidden until its own show(), and it displays the place's value only
    // after ShowValue or a notice.
    template <class Control>
    Control* Add(const char* name, const char* place, int x, int y, int w = 120, int h = 22)
    {
        auto* c = new Control(&form, &Place(place), &array);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(x, y, w, h);
        return c;
    }
    // The place may be null, and then the kind and text alone decide what a press does. For
    // mbkProcedure the text is an alias or a whole procedure.
    TMasButton* AddButton(const char* name, const QString& caption, int16_t kind, TMesto* place, const QString& text,
                          int x, int y)
    {
        auto* b = new TMasButton(&form, &array, place, kind, text);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setGeometry(x, y, 120, 26);
        return b;
    }
    // The place keeps a bare pointer, so the fixture owns the object. Holding it through
    // unique_ptr keeps its address fixed while the vector grows. A procedure of the same name must
    // be put in procs.actions for the action to be found.
    TMValid* Valid(const char* place, const QString& proc)
    {
        valids.push_back(std::make_unique<TMValid>(proc, kBp));
        return Place(place).Valid = valids.back().get();
    }

    // Order matters here: members are destroyed from the last to the first, so the form and the
    // controls it owns go before the array and the table they point to.
    TXTable table;
    TMasOb array;
    TPlaceForm form;
    NoticeSpy* spy = nullptr;
    TestActions actions;
    TestProcedures procs;
    // Tests queue the expected messages before the step that raises them; AllAnswered then proves
    // that every queued one was used, and shown() that no message came up.
    ScriptedPrompts prompts;
    std::vector<std::unique_ptr<TMValid>> valids;
    std::vector<std::unique_ptr<TMSpr>> sprs;
};

// --- check box -----------------------------------------------------------------------------

TEST_P(PlaceControls, CheckBoxStatesFromThePlacePropertyText)
{
    // The states text starts with the place name, followed by a value and a caption for the
    // checked state and the same pair for the unchecked one.
    struct Case {
        const char* place;
        const char16_t* states;
        TMValue checked, unchecked;
    };
    // In the second case the pairs are turned round on a logical place: the word for "no" comes
    // first, so the checked box means false and the unchecked one true.
    const Case cases[] = {
        {"DOC@FLAG", u"", TMValue(true), TMValue(false)},
        {"DOC@FLAG", u"DOC@FLAG;нет;Нет;Да;Да", TMValue(false), TMValue(true)},
        {"DOC@PRIZN", u"DOC@PRIZN;Д;Да;Н;Нет", TMValue(Q(u"Д")), TMValue(Q(u"Н"))},
        // An odd count of parts: the second pair has no value.
        {"DOC@PRIZN", u"DOC@PRIZN;Д;Да", TMValue(Q(u"Д")), TMValue(QString())},
        // No ";" on a text place: both states are the empty text.
        {"DOC@PRIZN", u"DOC@PRIZN", TMValue(QString()), TMValue(QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.place) + u' ' + Q(c.states)).toStdString());
        // The box lives on the stack although the form is its parent. Its destructor at the end of
        // each turn takes it off the form, so the form never deletes it.
        TMasCheckBox box(&form, &array.GetMesto(QString::fromLatin1(c.place)), &array);
        box.SetStates(Q(c.states));
        EXPECT_EQ(box.CheckedValue().Type(), c.checked.Type());
        EXPECT_TRUE(MValuesEqual(box.CheckedValue(), c.checked));
        EXPECT_TRUE(MValuesEqual(box.UncheckedValue(), c.unchecked));
    }
}

TEST_P(PlaceControls, CheckBoxClickStoresItsStateAndTellsTheForm)
{
    auto* flag = Add<TMasCheckBox>("cbFlag", "DOC@FLAG", 10, 10);
    flag->setText(Q(u"Признак"));
    auto* prizn = Add<TMasCheckBox>("cbPrizn", "DOC@PRIZN", 10, 40);
    prizn->setText(Q(u"Оплачено"));
    prizn->SetStates(Q(u"DOC@PRIZN;Д;Да;Н;Нет"));
    Show();
    flag->ShowValue(Place("DOC@FLAG").Value);
    prizn->ShowValue(Place("DOC@PRIZN").Value);
    EXPECT_FALSE(flag->isChecked());
    EXPECT_FALSE(prizn->isChecked());

    // The row holds the unchecked value of this box, so one click must move the place to the
    // checked one.
    ClickIndicator(form.findChild<QCheckBox*>("cbPrizn"));
    EXPECT_TRUE(prizn->isChecked());
    EXPECT_EQ(Place("DOC@PRIZN").Value.AsString(), Q(u"Д"));
    QTest::keyClick(form.findChild<QCheckBox*>("cbFlag"), Qt::Key_Space);
    EXPECT_TRUE(Place("DOC@FLAG").Value.AsBool());
    // One notice for each accepted change, in the order of the presses. The 1 in front means a
    // change; a notice with 0 is what the save button test sends for a saved form.
    EXPECT_EQ(spy->notices, (QStringList{"1:DOC@PRIZN", "1:DOC@FLAG"}));

    // The place changed elsewhere: the refresh request shows it, once.
    Place("DOC@FLAG").Value = TMValue(false);
    // The request answers 1 when the control had to change what it shows and 0 when it already
    // agreed with the place.
    EXPECT_EQ(SendRefreshRequest(flag), 1);
    EXPECT_FALSE(flag->isChecked());
    EXPECT_EQ(SendRefreshRequest(flag), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(PlaceControls, CheckBoxOfAPlaceWithoutTypeNeverChangesIt)
{
    auto* box = Add<TMasCheckBox>("cbBezTipa", "DOC@BEZTIPA", 10, 10);
    box->setText(Q(u"Без типа"));
    box->SetStates(QStringLiteral("DOC@BEZTIPA;1;a;0;b"));
    Show();
    // The states name values, but a place without a type has nothing to convert them to. The click
    // is taken back, the place stays unfilled and no notice goes out.
    ClickIndicator(box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(Place("DOC@BEZTIPA").Value.Type(), vtOther);
    EXPECT_FALSE(Place("DOC@BEZTIPA").Value.Filled());
    EXPECT_EQ(SendRefreshRequest(box), 0);
    EXPECT_TRUE(spy->notices.isEmpty());
}

TEST_P(PlaceControls, CheckBoxActionRefusesOrCorrects)
{
    auto* box = Add<TMasCheckBox>("cbFlag", "DOC@FLAG", 10, 10);
    box->setText(Q(u"Признак"));
    Valid("DOC@FLAG", "FlagValid");
    bool refuse = true;
    // The lambda reads refuse by reference, so flipping the variable changes the answer of the
    // same action for the second click.
    procs.actions["FlagValid"] = [&](TValidInfo* v, TF7Info*) {
        if (refuse) v->Apply = false;
    };
    Show();
    ClickIndicator(box);
    // A refused click has to be undone on the screen too, otherwise the box would show a state the
    // place does not have.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(Place("DOC@FLAG").Value.AsBool());
    EXPECT_TRUE(spy->notices.isEmpty());

    refuse = false;
    ClickIndicator(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(Place("DOC@FLAG").Value.AsBool());
    EXPECT_EQ(spy->notices, QStringList{"1:DOC@FLAG"});
}

// --- radio group and combo box -------------------------------------------------------------

TEST_P(PlaceControls, RadioGroupChoosesThroughTheAction)
{
    auto* group = Add<TMasRadioGroup>("rgVid", "DOC@VID", 10, 10, 200, 110);
    group->setTitle(Q(u"Вид поставки"));
    // After the place name come pairs of value and caption, so the indexes are 0 for A, 1 for B
    // and 2 for C. The row's B gives index 1.
    group->SetItemsFromText(Q(u"DOC@VID;A;Самовывоз;B;Доставка;C;Почтой"));
    ASSERT_EQ(group->Items(), (QStringList{Q(u"Самовывоз"), Q(u"Доставка"), Q(u"Почтой")}));
    Valid("DOC@VID", "VidValid");
    QString answer;  // empty: accept; "-": refuse; else the value the action puts instead
    procs.actions["VidValid"] = [&](TValidInfo* v, TF7Info*) {
        if (answer == "-")
            v->Apply = false;
        else if (!answer.isEmpty())
            v->Value = TMValue(answer);
    };
    Show();
    group->ShowValue(Place("DOC@VID").Value);
    EXPECT_EQ(group->GetItemIndex(), 1);

    answer = "-";
    ClickIndicator(group->Button(2));
    // Qt has already moved the mark to the clicked button when the action refuses, so the group
    // must set it back to the item of the place's value.
    EXPECT_EQ(group->GetItemIndex(), 1);
    EXPECT_EQ(Place("DOC@VID").Value.AsString(), "B");
    EXPECT_TRUE(spy->notices.isEmpty());

    answer.clear();
    ClickIndicator(group->Button(2));
    EXPECT_EQ(group->GetItemIndex(), 2);
    EXPECT_EQ(Place("DOC@VID").Value.AsString(), "C");
    // The accepted choice reaches the table field at once, without a save.
    EXPECT_EQ(table.FieldByName("VID").AsString(), "C");
    EXPECT_EQ(spy->notices, QStringList{"1:DOC@VID"});

    // The action puts another value: the group shows its item, or none.
    answer = "A";
    // The click offers B, but the action's A is what gets stored, and the group must show index 0
    // rather than the button pressed.
    ClickIndicator(group->Button(1));
    EXPECT_EQ(group->GetItemIndex(), 0);
    EXPECT_EQ(Place("DOC@VID").Value.AsString(), "A");
    answer = "Z";
    // The value put by the action is not limited to the items: Z is stored in the place, and the
    // group marks nothing, index -1.
    ClickIndicator(group->Button(1));
    EXPECT_EQ(group->GetItemIndex(), -1);
    EXPECT_EQ(Place("DOC@VID").Value.AsString(), "Z");

    // A notice about any place makes it show its place again.
    Place("DOC@VID").Value = TMValue(QStringLiteral("C"));
    // A null name stands for any place, so the group reads its value again. The refresh request
    // that follows then finds nothing to change and answers 0.
    form.PlaceNotice(1, nullptr);
    EXPECT_EQ(group->GetItemIndex(), 2);
    EXPECT_EQ(SendRefreshRequest(group), 0);
}

TEST_P(PlaceControls, ComboBoxTakesOnlyItsItems)
{
    auto* combo = Add<TMasComboBox>("cbxVid", "DOC@VID", 10, 10, 160, 24);
    combo->SetItemsFromText(Q(u"DOC@VID;A;Самовывоз;B;Доставка;C;Почтой"));
    EXPECT_FALSE(combo->isEditable());
    Show();
    combo->ShowValue(Place("DOC@VID").Value);
    EXPECT_EQ(combo->currentText(), Q(u"Доставка"));

    Focus(combo);
    // One step down from B is C, and the move is stored straight away, with no Return to confirm
    // it.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), Q(u"Почтой"));
    EXPECT_EQ(Place("DOC@VID").Value.AsString(), "C");
    EXPECT_EQ(spy->notices, QStringList{"1:DOC@VID"});

    // A text that is none of the items is refused.
    prompts.Answer(mrOk, Q(u"Введенное значение должно соответствовать значению из списка!"));
    TValidInfo record;
    record.Value = TMValue(Q(u"Курьером"));
    // The combo box is not editable, so no key could offer such a text. The check is called
    // directly with a prepared record; it may only clear Apply, and the place keeps its C.
    combo->OnValid(combo, record);
    EXPECT_FALSE(record.Apply);
    EXPECT_EQ(Place("DOC@VID").Value.AsString(), "C");
    EXPECT_TRUE(prompts.AllAnswered());

    Place("DOC@VID").Value = TMValue(QStringLiteral("A"));
    EXPECT_EQ(SendRefreshRequest(combo), 1);
    EXPECT_EQ(combo->currentText(), Q(u"Самовывоз"));
}

TEST_P(PlaceControls, AValueOfAnotherTypeIsRefused)
{
    auto* edit = Add<TMasEdit>("edKol", "SUM@KOL", 10, 10);
    auto* box = Add<TMasCheckBox>("cbFlag", "DOC@FLAG", 10, 40);
    auto* group = Add<TMasRadioGroup>("rgVid", "DOC@VID", 10, 70, 200, 90);
    group->SetItemsFromText(QStringLiteral("DOC@VID;A;a;B;b"));
    auto* combo = Add<TMasComboBox>("cbxVid", "DOC@VID", 220, 10);
    combo->SetItemsFromText(QStringLiteral("DOC@VID;A;a;B;b"));
    edit->ShowValue(TMValue(2.0));
    group->ShowValue(TMValue(QStringLiteral("B")));
    // One message for each of the four refusals below; AllAnswered would fail if one of the
    // controls refused silently.
    for (int i = 0; i < 4; ++i) prompts.Answer(mrOk, Q(u"Неверное значение для места"));
    EXPECT_FALSE(edit->ShowValue(TMValue(QStringLiteral("два"))));
    EXPECT_FALSE(box->ShowValue(TMValue(QStringLiteral("да"))));
    EXPECT_FALSE(group->ShowValue(TMValue(1.0)));
    EXPECT_FALSE(combo->ShowValue(TMValue(true)));
    EXPECT_TRUE(prompts.AllAnswered());
    // A refused value leaves both the shown value and the place as they were: 2 in the edit, item
    // 1 in the group, B in the place.
    EXPECT_DOUBLE_EQ(edit->Value().AsDouble(), 2.0);
    EXPECT_EQ(group->GetItemIndex(), 1);
    EXPECT_EQ(Place("DOC@VID").Value.AsString(), "B");
}

// --- edits ---------------------------------------------------------------------------------

TEST_P(PlaceControls, EditValidatesThroughItsActionAndLooksUp)
{
    // Created before the place gets its look-ups, unlike naim2 further down, which is the edit the
    // look-up keys are tried on.
    auto* naim = Add<TMasEdit>("edNaim", "DOC@NAIM", 10, 10, 200);
    auto* kol = Add<TMasEdit>("edKol", "SUM@KOL", 10, 40);
    Valid("SUM@KOL", "KolValid");
    procs.actions["KolValid"] = [](TValidInfo* v, TF7Info*) {
        if (v->Value.AsDouble() < 0) v->Apply = false;
    };
    sprs.push_back(std::make_unique<TMSpr>("NaimSpr", kBp, Q(u"Справочник товаров")));
    Place("DOC@NAIM").Spr = sprs.back().get();
    // The three captions belong to Alt, Ctrl and Shift in this order, while the hint checked below
    // lists them as Alt, Shift, Ctrl.
    auto shifted = std::make_unique<TMShiftSpr>("NaimAlt", kBp, Q(u"По коду"), Q(u"По группе"), Q(u"Последние"));
    Place("DOC@NAIM").Alt = shifted.get();
    std::vector<int> variants;
    // A look-up answers through the f7 record: it sets the value and Apply. KeyVariant tells which
    // key combination called it; NaimSpr serves plain F7 and NaimAlt the shifted ones.
    procs.actions["NaimSpr"] = [&](TValidInfo*, TF7Info* f7) {
        variants.push_back(f7->KeyVariant);
        f7->Value = TMValue(Q(u"Токарный станок"));
        f7->Apply = true;
    };
    procs.actions["NaimAlt"] = [&](TValidInfo*, TF7Info* f7) {
        variants.push_back(f7->KeyVariant);
        f7->Value = TMValue(Q(u"Фрезерный станок"));
        f7->Apply = true;
    };
    // The form's controls are bound after the edits took their look-ups.
    auto* naim2 = new TMasEdit(&form, &Place("DOC@NAIM"), &array);
    naim2->setObjectName("edNaim2");
    naim2->setGeometry(10, 70, 200, 22);
    Show();
    kol->ShowValue(Place("SUM@KOL").Value);

    Enter(kol, "5");
    EXPECT_DOUBLE_EQ(Place("SUM@KOL").Value.AsDouble(), 5.0);
    EXPECT_DOUBLE_EQ(table.FieldByName("KOL").AsFloat(), 5.0);
    // Only the first two notices are compared: the place name with "@" comes first, then the
    // dotted name that formulas listen to.
    EXPECT_EQ(spy->notices.mid(0, 2), (QStringList{"1:SUM@KOL", "1:SUM.KOL"}));
    // The action refuses negative numbers, so the edit stays open and the place keeps 5. Escape
    // below closes it, so that the focus can move on to naim2.
    Enter(kol, "-1");
    EXPECT_TRUE(kol->Editing());
    EXPECT_DOUBLE_EQ(Place("SUM@KOL").Value.AsDouble(), 5.0);
    QTest::keyClick(kol, Qt::Key_Escape);

    EXPECT_EQ(naim2->F7Hint(), Q(u"Справочник товаров F7\nПо коду Alt+F7\nПоследние Shift+F7\nПо группе Ctrl+F7"));
    Focus(naim2);
    QTest::keyClick(naim2, Qt::Key_F7);
    EXPECT_EQ(Place("DOC@NAIM").Value.AsString(), Q(u"Токарный станок"));
    QTest::keyClick(naim2, Qt::Key_F7, Qt::AltModifier);
    EXPECT_EQ(Place("DOC@NAIM").Value.AsString(), Q(u"Фрезерный станок"));
    QTest::keyClick(naim2, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(variants, (std::vector<int>{sfF7, sfAltF7, sfShiftF7}));
    (void)naim;
    // The look-up object is local to this test while the place lives on in the fixture, so the
    // pointer is cleared before the object is destroyed.
    Place("DOC@NAIM").Alt = nullptr;
}

// Three calculated edits in a chain: STOIM = KOL * CENA, NDS = STOIM * 0.2, VSEGO = STOIM + NDS.
TEST_P(PlaceControls, CalculatedEditsRecalculateInAChain)
{
    auto* kol = Add<TMasEdit>("edKol", "SUM@KOL", 10, 10);
    Add<TMasEdit>("edCena", "SUM@CENA", 10, 40);
    auto* stoim = Add<TMasEdit>("edStoim", "SUM@STOIM", 10, 70);
    auto* nds = Add<TMasEdit>("edNds", "SUM@NDS", 10, 100);
    auto* vsego = Add<TMasEdit>("edVsego", "SUM@VSEGO", 10, 130);
    stoim->SetFormula(QStringLiteral("SUM.KOL*SUM.CENA"));
    nds->SetFormula(QStringLiteral("SUM.STOIM*0.2"));
    vsego->SetFormula(QStringLiteral("SUM.STOIM+SUM.NDS"));
    // The names come sorted, not in the order of the formula, where KOL stands before CENA.
    EXPECT_EQ(stoim->DependencyNames(), (QStringList{"SUM.CENA", "SUM.KOL"}));
    EXPECT_EQ(vsego->DependencyNames(), (QStringList{"SUM.NDS", "SUM.STOIM"}));
    for (TMasEdit* e : form.findChildren<TMasEdit*>()) e->ShowValue(e->Place()->Value);
    Show();

    // KOL 3 gives STOIM 3 * 10 = 30, that gives NDS 30 * 0.2 = 6, and VSEGO becomes 30 + 6 = 36.
    // VSEGO depends on both, so it must end with the new NDS; with the old one it would be 30 + 4
    // = 34.
    Enter(kol, "3");
    EXPECT_DOUBLE_EQ(Place("SUM@STOIM").Value.AsDouble(), 30.0);
    EXPECT_DOUBLE_EQ(Place("SUM@NDS").Value.AsDouble(), 6.0);
    EXPECT_DOUBLE_EQ(Place("SUM@VSEGO").Value.AsDouble(), 36.0);
    EXPECT_DOUBLE_EQ(vsego->Value().AsDouble(), 36.0);
    // The calculated values are in the record, but it is still being edited: recalculation does
    // not post it.
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_DOUBLE_EQ(table.FieldByName("VSEGO").AsFloat(), 36.0);
    EXPECT_DOUBLE_EQ(table.FieldByName("NDS").AsFloat(), 6.0);
    EXPECT_TRUE(spy->notices.contains("1:SUM.VSEGO"));
    // Busy holds the places under calculation. A name left in it would block later recalculations
    // of that place, so it must be empty once the chain ends.
    EXPECT_TRUE(array.Busy.isEmpty());
    EXPECT_TRUE(prompts.shown().empty());

    // A notice about a place no formula uses only makes its own edits show it.
    Place("SUM@KOL").Value = TMValue(7.0);
    // Formulas depend on the dotted SUM.KOL, so this name with "@" reaches just the edits of the
    // place. That is why STOIM remains 30 and does not become 7 * 10 = 70.
    const QString kolName = QStringLiteral("SUM@KOL");
    form.PlaceNotice(1, &kolName);
    EXPECT_DOUBLE_EQ(kol->Value().AsDouble(), 7.0);
    EXPECT_DOUBLE_EQ(Place("SUM@STOIM").Value.AsDouble(), 30.0);
}

TEST_P(PlaceControls, TwoEditsUsingEachOtherStopAfterOnePass)
{
    auto* xa = Add<TMasEdit>("edXa", "CYC@XA", 10, 10);
    auto* xb = Add<TMasEdit>("edXb", "CYC@XB", 10, 40);
    xa->SetFormula(QStringLiteral("CYC.XB+1"));
    xb->SetFormula(QStringLiteral("CYC.XA+1"));
    Show();
    const QString name = QStringLiteral("CYC.XA");
    // Assigning the value sends nothing, so the cycle starts only with the notice below. From 1,
    // XB becomes 1 + 1 = 2 and XA then 2 + 1 = 3; another turn would make XB 4.
    Place("CYC@XA").Value = TMValue(1.0);
    form.PlaceNotice(1, &name);
    // XB follows XA, XA follows XB once, and XB, busy, stops the cycle.
    EXPECT_DOUBLE_EQ(Place("CYC@XB").Value.AsDouble(), 2.0);
    EXPECT_DOUBLE_EQ(Place("CYC@XA").Value.AsDouble(), 3.0);
    EXPECT_DOUBLE_EQ(xa->Value().AsDouble(), 3.0);
    EXPECT_TRUE(array.Busy.isEmpty());
}

TEST_P(PlaceControls, FormulaErrorsAreShownAndTheEditKeepsItsValue)
{
    auto* stoim = Add<TMasEdit>("edStoim", "SUM@STOIM", 10, 10);
    auto* nds = Add<TMasEdit>("edNds", "SUM@NDS", 10, 40);
    stoim->SetFormula(QStringLiteral("SUM.KOL/SUM.CENA"));
    // Setting a broken formula raises no message. Its error appears when it is calculated, and
    // SUM.KOL is still recognised as a dependency.
    nds->SetFormula(QStringLiteral("SUM.KOL*(("));
    stoim->ShowValue(Place("SUM@STOIM").Value);
    nds->ShowValue(Place("SUM@NDS").Value);
    Show();
    Place("SUM@CENA").Value = TMValue(0.0);
    // One notice makes both edits calculate, and the failure of the first does not stop the
    // second, hence two answers.
    prompts.Answer(mrOk).Answer(mrOk);
    const QString name = QStringLiteral("SUM.KOL");
    form.PlaceNotice(1, &name);
    EXPECT_EQ(prompts.Texts(), (QStringList{Q(u"Деление на ноль"), Q(u"Пропущена )")}));
    // After an error the place and the edit keep the values of the row, 20 and 4, and are not
    // cleared.
    EXPECT_DOUBLE_EQ(Place("SUM@STOIM").Value.AsDouble(), 20.0);
    EXPECT_DOUBLE_EQ(stoim->Value().AsDouble(), 20.0);
    EXPECT_DOUBLE_EQ(Place("SUM@NDS").Value.AsDouble(), 4.0);
    EXPECT_TRUE(array.Busy.isEmpty());
}

// --- buttons -------------------------------------------------------------------------------

TEST_P(PlaceControls, SaveAndPrintButtonsFollowTheFormLock)
{
    auto* save = AddButton("btSave", Q(u"Сохранить"), mbkSave, nullptr, QString(), 10, 10);
    auto* print = AddButton("btPrint", Q(u"Печать"), mbkPrint, nullptr, QString(), 140, 10);
    Show();
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(actions.calls, (QStringList{"apply:1", "print"}));

    // While the form is locked each button must refuse with its own message and leave
    // actions.calls at the two entries made before. The lock is paired with the Unlock below,
    // after which the edit can work.
    ASSERT_TRUE(GetLockForms().Lock(&form, false));
    prompts.Answer(mrOk, Q(u"эта операция закрыта")).Answer(mrOk, Q(u"печать форм закрыта"));
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(print, Qt::LeftButton);
    GetLockForms().Unlock(&form);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(actions.calls.size(), 2);

    // Saved: the save button rests until the next change.
    form.PlaceNotice(0, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(print->isEnabled());
    auto* kol = Add<TMasEdit>("edKol", "SUM@KOL", 10, 50);
    // The form is already on the screen, and Qt does not show a child added later by itself; a
    // hidden edit could not take the focus.
    kol->show();
    Enter(kol, "4");
    // The change notice sent by the accepted edit is what enables the button again.
    EXPECT_TRUE(save->isEnabled());
}

TEST_P(PlaceControls, CancelButtonCancelsTheRecordEdit)
{
    auto* kol = Add<TMasEdit>("edKol", "SUM@KOL", 10, 10);
    auto* cancel = AddButton("btCancel", Q(u"Отменить"), mbkCancelEdit, nullptr, QString(), 10, 50);
    Show();
    // The entered 9 only puts the record into editing, so cancelling can bring back the 2 of the
    // table.
    Enter(kol, "9");
    ASSERT_EQ(table.State(), dsEdit);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(table.FieldByName("KOL").AsFloat(), 2.0);
}

TEST_P(PlaceControls, CommandButtonRunsThePlaceAction)
{
    auto* none = AddButton("btNone", Q(u"Без действия"), mbkCommand, nullptr, QString(), 10, 10);
    auto* recount = AddButton("btRecount", Q(u"Пересчитать"), mbkCommand, &Place("CMD@PERESCHET"), "PERESCHET", 140, 10);
    auto* kol = Add<TMasEdit>("edKol", "SUM@KOL", 10, 50);
    kol->ShowValue(Place("SUM@KOL").Value);
    Show();
    // A command button without a place has nothing to run. It says so, and must not leave the form
    // locked.
    prompts.Answer(mrOk, Q(u"Эта операция в данном модуле не предусмотрена!"));
    QTest::mouseClick(none, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(GetLockForms().IsLocked(&form));

    // The action is attached after the button was made, so the button has to look it up in the
    // place at the time of the press.
    Valid("CMD@PERESCHET", "Recount");
    int16_t followUp = 1;
    bool lockedInside = false;
    // The action changes another place without any notice. Whether the screen follows depends on
    // the code it leaves in RefuseAction: with 1 the edit goes on showing 2, with 6 it shows 11.
    procs.actions["Recount"] = [&](TValidInfo* v, TF7Info*) {
        lockedInside = GetLockForms().IsLocked(&form);
        array.GetMesto("SUM@KOL").Value = TMValue(11.0);
        v->RefuseAction = followUp;
    };
    QTest::mouseClick(recount, Qt::LeftButton);
    EXPECT_TRUE(lockedInside);
    EXPECT_EQ(spy->notices, QStringList{"1:CMD@PERESCHET"});
    EXPECT_DOUBLE_EQ(kol->Value().AsDouble(), 2.0);  // not redrawn without code 6

    followUp = 6;
    spy->notices.clear();
    QTest::mouseClick(recount, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(kol->Value().AsDouble(), 11.0);
    // With code 6 the changed place is announced first and the command's own place last.
    EXPECT_EQ(spy->notices, (QStringList{"1:SUM@KOL", "1:CMD@PERESCHET"}));
    EXPECT_FALSE(GetLockForms().IsLocked(&form));
}

TEST_P(PlaceControls, ProcedureButtonRunsAnAliasOrAText)
{
    // A text of blanks counts as no name: the message appears and no procedure is started.
    auto* empty = AddButton("btEmpty", Q(u"Процедура"), mbkProcedure, nullptr, QStringLiteral("  "), 10, 10);
    auto* alias = AddButton("btAlias", Q(u"Расчёт"), mbkProcedure, nullptr, QStringLiteral("RASCHET"), 140, 10);
    // A text of several lines is run as a procedure itself, while the single word RASCHET is taken
    // for an alias.
    const QString text = QStringLiteral("a = 1\r\nReturn \"Ok\"");
    auto* script = AddButton("btText", Q(u"Провести"), mbkProcedure, nullptr, text, 270, 10);
    Show();
    prompts.Answer(mrOk, Q(u"Не задано имя бизнес-процедуры..."));
    QTest::mouseClick(empty, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(procs.runs.isEmpty());

    // A second press while the procedure runs does nothing.
    procs.stored["RASCHET"] = [&] {
        EXPECT_TRUE(GetLockForms().IsLocked(&form));
        // Pressing the button from inside its own step imitates an impatient user. The form lock
        // is on at this moment, and runs must still hold a single entry afterwards.
        QTest::mouseClick(alias, Qt::LeftButton);
        // This answer is neither "Ok" nor "Cancel", so the form stays open.
        return QStringLiteral("0");
    };
    QTest::mouseClick(alias, Qt::LeftButton);
    EXPECT_EQ(procs.runs, QStringList{"bp:RASCHET"});
    EXPECT_EQ(procs.lastPlaces, &array);
    EXPECT_TRUE(form.isVisible());

    // The answer "Ok" closes the form, and the lock must be released on this way out as well.
    procs.texts[text] = [] { return QStringLiteral("Ok"); };
    QTest::mouseClick(script, Qt::LeftButton);
    EXPECT_EQ(procs.runs.last(), QStringLiteral("text:") + text);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(GetLockForms().IsLocked(&form));
}

TEST_P(PlaceControls, ProcedureButtonAnswersAndFailures)
{
    auto* button = AddButton("btProc", Q(u"Процедура"), mbkProcedure, nullptr, QStringLiteral("PROC"), 10, 10);
    QString answer;
    bool raise = false;
    // One step serves all three parts of the test: it reads raise and answer by reference and
    // either throws or returns the current answer.
    procs.stored["PROC"] = [&] {
        if (raise) throw Exception(Q(u"Деление на ноль в процедуре"));
        return answer;
    };
    Show();
    raise = true;
    bool unlockedAtMessage = false;
    prompts.onProcessMessages = nullptr;
    prompts.Answer(mrOk, Q(u"Деление на ноль в процедуре"));
    // The exception must not escape from the click: its text becomes a message, and the button and
    // the form remain usable, with the lock gone.
    QTest::mouseClick(button, Qt::LeftButton);
    unlockedAtMessage = !GetLockForms().IsLocked(&form);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(unlockedAtMessage);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(form.isVisible());

    // "Ok" closes the form only when its checks pass.
    raise = false;
    answer = "Ok";
    bool refuse = true;
    // The form's own check refuses every closing with "Ok" while refuse is true, and it stays true
    // to the end of the test.
    form.OnValid = [&](TKGetForm*, TValidInfo& r) { r.Apply = !refuse; };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());

    answer = "Cancel";
    // "Cancel" closes the form although the check would still refuse, and the result 2 tells the
    // caller how it ended.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.CloseResult(), 2);
}

// Puts one control of each kind on a form and saves its picture beside the test program, for
// looking at by eye. The picture is not compared with anything; only the saving and two of the
// texts are checked.
TEST_P(PlaceControls, FormPicture)
{
    auto* naim = Add<TMasEdit>("edNaim", "DOC@NAIM", 10, 10, 250);
    auto* box = Add<TMasCheckBox>("cbPrizn", "DOC@PRIZN", 10, 40, 250);
    box->setText(Q(u"Оплачено полностью"));
    box->SetStates(Q(u"DOC@PRIZN;Д;Да;Н;Нет"));
    auto* group = Add<TMasRadioGroup>("rgVid", "DOC@VID", 10, 70, 250, 110);
    group->setTitle(Q(u"Вид поставки"));
    group->SetItemsFromText(Q(u"DOC@VID;A;Самовывоз;B;Доставка;C;Почтой"));
    auto* combo = Add<TMasComboBox>("cbxVid", "DOC@VID", 10, 190, 250, 24);
    combo->SetItemsFromText(Q(u"DOC@VID;A;Самовывоз;B;Доставка;C;Почтой"));
    AddButton("btSave", Q(u"Сохранить"), mbkSave, nullptr, QString(), 10, 240);
    AddButton("btPrint", Q(u"Печать"), mbkPrint, nullptr, QString(), 140, 240);
    // Without these calls the controls would be drawn without the values of the row.
    naim->ShowValue(Place("DOC@NAIM").Value);
    box->ShowValue(Place("DOC@PRIZN").Value);
    group->ShowValue(Place("DOC@VID").Value);
    combo->ShowValue(Place("DOC@VID").Value);
    Show();
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("place_controls.png"));
    ASSERT_TRUE(form.grab().save(file));
    EXPECT_EQ(naim->text(), Q(u"Станок"));
    EXPECT_EQ(combo->currentText(), Q(u"Доставка"));
}

// Every TEST_P above runs once for each driver listed here, so another database is covered by
// adding its value. XTableDriverName supplies the driver's part of the test names.
INSTANTIATE_TEST_SUITE_P(Sqlite, PlaceControls, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
