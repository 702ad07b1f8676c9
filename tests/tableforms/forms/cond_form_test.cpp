// The condition editor driven by keys and clicks over the cards table: the operators offered
// for each kind of condition and their value fields, Up and Down, "···" and F7, bad values,
// OK and Cancel, clearing, the named settings in the store, the filter editor's default and
// import, the colour-rule editor, and F6 in a table-form window opening the real dialog.

#include "common/forms/control_utils.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "platform/db/field.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/cond_form.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/cond_editors.h"
#include "tables/cond_group.h"
#include "tables/config_node_image.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Both the editor and the helpers that read the store back use this name, so a check sees just
// what the dialog wrote there.
const QString kStore = QStringLiteral("CONFIG.DAT");
// The trailing backslash lets a scheme name be appended as it is: kPath + "Дорогие" is the path of
// that scheme.
const QString kPath = QStringLiteral("TFORMS\\CARDS\\TABLE_FILTER\\");

// Runs `act` on the next modal dialog of the class once it is up.
template <class Dialog>
void OnDialog(std::function<void(Dialog*)> act, int tries = 400)
{
    // Must be armed before the click that opens the dialog, because that click returns only after
    // the modal dialog has closed; the timer fires inside the dialog's own event loop. `act`
    // therefore has to close the dialog, or the click stays blocked.
    QTimer::singleShot(5, [act, tries] {
        // The cast accepts subclasses as well: waiting for TCondForm would also catch a
        // TCondFilterForm, so a caller that cares about the exact class has to check it.
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            act(d);
            return;
        }
        // With 400 tries 5 ms apart the wait gives up after roughly two seconds at the earliest,
        // and it does so silently. A caller that must know the dialog appeared sets a flag in
        // `act` and checks it afterwards.
        if (tries > 0) OnDialog<Dialog>(act, tries - 1);
    });
}

// Typed key by key, any alphabet.
void Keys(QWidget* w, const QString& text)
{
    // The character travels as the event's text under an unknown key code, so Cyrillic needs no
    // keyboard layout. Text goes in at the cursor of `w`; whatever should be replaced has to be
    // selected beforehand.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The dialog edits its own copy, form->WorkGroup, while `group` stands for the caller's data.
// Checks on WorkGroup show the state during editing; checks on `group` show what OK handed over or
// what Cancel left alone.
class CondEditor : public XTableTest {
protected:
    // Rows count from 0 but condition IDs from 1, and the store names its collections by ID. So
    // rSumma is row 1 in the list and "2" in the store.
    enum Row { rName, rSumma, rDate, rMissing, rKod };

    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the cards would be made on a database that is not ready.
        if (HasFailure()) return;
        MakeCards();
        table.LoadTblAlias(QStringLiteral("CARDS"));
        table.FSettingsStore = kStore;
        table.FSettingsPath = QStringLiteral("TFORMS\\CARDS\\");
        table.Open();
        group.Name = QStringLiteral("Фильтр");
        Add(1, "Наименование", "NAIM");
        Add(2, "Сумма", "SUMMA");
        Add(3, "Дата", "DATA");
        // The first name in the list is a field the table lacks. One unknown name is enough for
        // the editor to offer this condition no operator but coNone.
        Add(4, "Нет такого поля", "NOPE;NAIM");
        // Marks the condition as choosing its value through the table's look-up event, which is
        // what shows "···" for it once a handler is set.
        Add(5, "Код", "KOD").CallLookupEvent = true;
        // Comes last, since it ties the conditions already in the group to the fields of the open
        // table. A condition added later would stay unbound.
        group.BindFields(table);
    }
    void TearDown() override
    {
        // The editor holds a pointer to the table, so it has to go before the table is closed.
        form.reset();
        table.Close();
        XTableTest::TearDown();
    }
    TCondItem& Add(int id, const char* name, const char* fields)
    {
        TCondItem& c = group.Add();
        c.ID = id;
        c.Name = QString::fromUtf8(name);
        c.FieldNames = QString::fromLatin1(fields);
        return c;
    }
    // The editor of the group, shown and active.
    TCondForm& Open(bool filter = true)
    {
        // Assigning to `form` destroys an editor opened earlier, and references to that one die
        // with it. The dialog is shown without exec(), so control returns here at once and the
        // result can be read after it closes.
        form = MakeCondForm(group, kStore, kPath, &table, filter);
        EXPECT_TRUE(form);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    // An unchecked downcast: valid only after Open(true), which makes the filter variant. After
    // Open(false) or in the colour editor it would point at the wrong type.
    TCondFilterForm& Filter() { return *static_cast<TCondFilterForm*>(form.get()); }
    // A real click rather than setCurrentRow: the focus leaves the value field, and it is leaving
    // the field that makes the editor test and take over the typed value.
    void Select(int row)
    {
        QListWidget* list = form->CondList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // OpEntries is indexed by operator code: 0 is coEqual, 3 coGreater, 4 coLess, 12 coRange and
    // 13 coNone. The same numbers appear in the stored schemes.
    QRadioButton* Radio(int code) { return form->OpEntries[size_t(code)].Radio; }
    QLineEdit* Edit(int code) { return form->OpEntries[size_t(code)].Edit1; }
    // Clicks near the left edge, on the round mark. In a wide radio button the centre can lie
    // beyond the caption, where a click has no effect.
    void Choose(int code) { QTest::mouseClick(Radio(code), Qt::LeftButton, {}, QPoint(5, Radio(code)->height() / 2)); }
    // Replaces the whole content; an empty text just clears the field. The operator has to be
    // chosen first, as a disabled field takes neither click nor focus. The field keeps the focus
    // afterwards, so the new value has not yet been through the test made on leaving.
    void Type(QLineEdit* edit, const QString& text)
    {
        if (!edit->hasFocus()) QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        Keys(edit, text);
    }
    // QDialog starts with result 0, which equals Rejected, so Rejected alone does not tell a
    // closed dialog from one still open. Where that matters, isVisible() is checked too.
    int Result() const { return form->result(); }
    // Saves the settings under the name through "С&охранить как...".
    void SaveAs(const QString& name)
    {
        // Queued ahead of the click on SaveBtn, which blocks until the name dialog is closed. The
        // name is captured by value because the handler runs later, from a timer.
        OnDialog<TSvSchemaForm>([name](TSvSchemaForm* d) {
            // The name field may already hold the chosen scheme's name; selecting it makes the
            // typed name replace it instead of being added to it.
            d->NameEdit->selectAll();
            Keys(d->NameEdit, name);
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
        // The editor is the active window again, as the user comes back to it.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void ChooseScheme(const QString& name)
    {
        const int index = form->SchemaCmb->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        form->SchemaCmb->setCurrentIndex(index);
        // setCurrentIndex does not emit activated(), which Qt keeps for a choice made by the user,
        // so the signal is sent by hand to make the editor load the scheme.
        emit form->SchemaCmb->activated(index);
    }
    // The operator and values stored for a condition of a scheme, "-" when it has none.
    QString Stored(const QString& scheme, int id)
    {
        // A separate TConfigBase opens the store anew, so the answer comes from the stored data
        // and not from anything the dialog holds, and it can be asked while the dialog is up.
        TConfigBase s;
        EXPECT_TRUE(s.Open(kStore, false, {}));
        const int node = s.OpenPath(0, kPath + scheme, false, false);
        // "-" stands both for a scheme that is missing and for a scheme without this condition. A
        // check for "-" therefore proves absence but not which of the two is absent.
        QString out = QStringLiteral("-");
        if (node > 0) {
            const int c = s.OpenCollection(node, QString::number(id), false);
            if (c > 0) {
                quint16 op = 0;
                QString v1, v2;
                // Item 1 is the operator code, items 2 and 3 the two values. "Сумма" greater than
                // 50 on a card whose sum is 100.5 gives "3|50|100.5": value 2 still has what the
                // current row supplied when the condition was switched on.
                s.ReadWord(c, 1, op);
                s.ReadString(c, 2, v1);
                s.ReadString(c, 3, v2);
                out = QString::number(op) + u'|' + v1 + u'|' + v2;
                s.CloseCollection(c);
            }
            s.ClosePart(node);
        }
        s.Close();
        return out;
    }
    // The default flag stored with a scheme: "" without one.
    QString StoredDefault(const QString& scheme)
    {
        TConfigBase s;
        EXPECT_TRUE(s.Open(kStore, false, {}));
        // The last argument asks for the end of the path as a collection, hence CloseCollection
        // below, where Stored opens a part and ends with ClosePart.
        const int node = s.OpenPath(0, kPath + scheme + QStringLiteral("\\__PROP_GROUP"), false, true);
        QString out;
        if (node > 0) {
            bool flag = false;
            // Three answers are told apart: "1" and "0" for a written flag, and "" when the
            // scheme, its property group or the flag itself is missing.
            if (s.ReadBool(node, 1, flag)) out = flag ? QStringLiteral("1") : QStringLiteral("0");
            s.CloseCollection(node);
        }
        s.Close();
        return out;
    }

    // An answer has to be queued before the action that raises its message. shown() keeps every
    // message of the test, so the counts checked below add up over the whole test.
    ScriptedPrompts prompts;
    TXTable table;
    TCondGroup group;
    // Owns the dialog under test, whichever kind it is. The helpers above go through this pointer,
    // so they work for the colour editor as well once it is placed here.
    std::unique_ptr<TCondForm> form;
};

TEST_P(CondEditor, EachKindOfConditionOffersItsOperatorsAndEachOperatorItsFields)
{
    TCondForm& f = Open();
    EXPECT_EQ(f.windowTitle(), "Фильтр");
    ASSERT_EQ(f.CondList->count(), 5);
    EXPECT_EQ(f.CondList->item(0)->text(), "Наименование");
    const QStringList captions{"Равно", "Буквально равно", "Не равно", "Больше", "Меньше", "Больше или равно",
                               "Меньше или равно", "Входит в строку", "Включает в себя", "Начинается с",
                               "Кончается на", "Похоже на", "В диапазоне от", "Нет условий"};
    // The index of the caption is the operator code, so this list also fixes the order of the
    // codes.
    for (int code = 0; code < 14; ++code) EXPECT_EQ(Radio(code)->text(), captions[code]);
    // In the string each position is an operator code. "+-+++++-----++" for the sum leaves out
    // code 1, the literal comparison, and codes 7 to 11, the ones that look inside a text; the
    // range (12) and "Нет условий" (13) stay.
    struct Case {
        int row;
        const char* enabled;  // one letter per operator: + offered, - not
    } const cases[] = {
        {rName, "++++++++++++++"},
        {rSumma, "+-+++++-----++"},
        {rDate, "+-+++++-----++"},
        {rMissing, "-------------+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Select(c.row);
        for (int code = 0; code < 14; ++code) EXPECT_EQ(Radio(code)->isEnabled(), c.enabled[code] == '+') << code;
        // Each condition starts switched off, so coNone is the checked operator whatever the row
        // offers.
        EXPECT_TRUE(Radio(coNone)->isChecked());
    }
    // Each operator enables its own fields alone; only the range has a second one.
    Select(rName);
    // Stops before 13: coNone takes no value, so it has no field to enable or to focus.
    for (int code = 0; code < 13; ++code) {
        SCOPED_TRACE(code);
        Choose(code);
        for (int other = 0; other < 13; ++other) EXPECT_EQ(Edit(other)->isEnabled(), other == code);
        EXPECT_EQ(f.OpEntries[12].Edit2->isEnabled(), code == coRange);
        EXPECT_EQ(QApplication::focusWidget(), Edit(code));
    }
    Choose(coNone);
    for (int other = 0; other < 13; ++other) EXPECT_FALSE(Edit(other)->isEnabled());
    EXPECT_EQ(group.CurIndex, rName);  // the caller keeps the selected row at once
}

TEST_P(CondEditor, AConditionSwitchedOnStartsWithTheCurrentRowsValueAndOffIfLeftEmpty)
{
    TCondForm& f = Open();
    Select(rName);
    Choose(coGreater);
    // "Станок" is the name in the table's current row, put in by the editor when the condition
    // goes from off to on.
    EXPECT_EQ(Edit(coGreater)->text(), "Станок");
    EXPECT_EQ(f.SetCount, 1);
    EXPECT_TRUE(f.ClearAll->isEnabled());
    Select(rSumma);
    Choose(coEqual);
    EXPECT_EQ(Edit(coEqual)->text(), "100.5");
    EXPECT_EQ(f.SetCount, 2);
    // Emptied and left: the condition goes off again, the count with it.
    Type(Edit(coEqual), {});
    Select(rDate);
    EXPECT_EQ(f.WorkGroup->GetItem(rSumma).Op, coNone);
    EXPECT_EQ(f.SetCount, 1);
    // Switching between operators keeps the value; OK hands the copy to the caller.
    Select(rName);
    EXPECT_TRUE(Radio(coGreater)->isChecked());
    Choose(coStartsWith);
    // The value follows from one operator's field to the next, since it belongs to the condition;
    // the current row is consulted again only after the condition has been off.
    EXPECT_EQ(Edit(coStartsWith)->text(), "Станок");
    Type(Edit(coStartsWith), "Ст");
    // Enter in a value field takes over the typed text and accepts the dialog in one step, so "Ст"
    // reaches the caller without the field being left first.
    QTest::keyClick(Edit(coStartsWith), Qt::Key_Return);
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(group.GetItem(rName).Op, coStartsWith);
    EXPECT_EQ(CondValueText(group.GetItem(rName).Value1), "Ст");
    EXPECT_EQ(group.GetItem(rSumma).Op, coNone);
    // SetUp named the group "Фильтр". OK overwrites that name with the chosen scheme's, or with an
    // empty one.
    EXPECT_EQ(group.Name, "");  // no scheme chosen
    // The copy handed back must still be bound to the fields of this very table, or the caller
    // could not apply it.
    EXPECT_EQ(group.GetItem(rName).BoundFields[0], table.Fields().FindField("NAIM"));
}

TEST_P(CondEditor, UpAndDownWalkTheOperatorsSkippingTextOnlyOnesForNumbers)
{
    Open();
    Select(rSumma);
    Choose(coEqual);
    // Up from the first operator, code 0, wraps round to the last, code 13.
    QTest::keyClick(Edit(coEqual), Qt::Key_Up);
    EXPECT_TRUE(Radio(coNone)->isChecked());
    // "Нет условий" has no value field, so its radio button takes the focus and the arrow keys can
    // go on from there.
    EXPECT_EQ(QApplication::focusWidget(), Radio(coNone));
    Select(rSumma);
    Choose(coLessEq);
    // From code 6 the step goes straight to 12, because 7 to 11 are not offered for a number; Up
    // then makes the same jump backwards.
    QTest::keyClick(Edit(coLessEq), Qt::Key_Down);
    EXPECT_TRUE(Radio(coRange)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Edit(coRange));
    QTest::keyClick(Edit(coRange), Qt::Key_Up);
    EXPECT_TRUE(Radio(coLessEq)->isChecked());
    // A text condition takes every operator in turn.
    Select(rName);
    Choose(coNotEqual);
    QTest::keyClick(Edit(coNotEqual), Qt::Key_Up);
    EXPECT_TRUE(Radio(coLiteral)->isChecked());
    // A click on an icon chooses its operator.
    QTest::mouseClick(form->OpEntries[coContains].Icon, Qt::LeftButton);
    EXPECT_TRUE(Radio(coContains)->isChecked());
}

TEST_P(CondEditor, F7ChoosesAValueWhereDotsAreShownAndDoesNothingElsewhere)
{
    QStringList asked;
    // Stands in for the program's look-up: it notes the condition's name with the value passed in,
    // then returns another value. "Код|A" recorded and "Z" in the field show both directions of
    // the exchange.
    table.FOnDopCallLookup = [&](QString& value, TCondItem* item) {
        asked << (item ? item->Name : QStringLiteral("-")) + u'|' + value;
        value = QStringLiteral("Z");
        return true;
    };
    TCondForm& f = Open();
    Select(rName);
    Choose(coEqual);
    // "Наименование" has no link to choose from, so the buttons' panel is hidden and F7 must not
    // reach the handler either.
    EXPECT_FALSE(f.pAll->isVisible());
    QTest::keyClick(Edit(coEqual), Qt::Key_F7);
    EXPECT_TRUE(asked.isEmpty());
    Select(rKod);
    Choose(coEqual);
    EXPECT_TRUE(f.pAll->isVisible());
    // The panel for the range's second field stays hidden under any single-value operator,
    // although the first one shows.
    EXPECT_FALSE(f.pRangeTo->isVisible());
    EXPECT_EQ(Edit(coEqual)->text(), "A");
    QTest::keyClick(Edit(coEqual), Qt::Key_F7);
    EXPECT_EQ(asked, QStringList{"Код|A"});
    EXPECT_EQ(Edit(coEqual)->text(), "Z");
    // A chosen value goes into the work group at once, without waiting for the field to be left.
    EXPECT_EQ(CondValueText(f.WorkGroup->GetItem(rKod).Value1), "Z");
    // The range's second field chooses into value 2; its "···" shows with the first.
    Choose(coRange);
    EXPECT_TRUE(f.pRangeTo->isVisible());
    // Answers with a different letter, so that a value put into the wrong one of the two fields
    // would show.
    table.FOnDopCallLookup = [&](QString& value, TCondItem*) {
        value = QStringLiteral("Y");
        return true;
    };
    QTest::mouseClick(f.bRangeTo, Qt::LeftButton);
    EXPECT_EQ(f.OpEntries[coRange].Edit2->text(), "Y");
    EXPECT_EQ(CondValueText(f.WorkGroup->GetItem(rKod).Value2), "Y");
    // Dates and numbers with decimals offer the choice too.
    Select(rDate);
    Choose(coLess);
    EXPECT_TRUE(f.pAll->isVisible());
    Select(rSumma);
    Choose(coLess);
    EXPECT_TRUE(f.pAll->isVisible());
}

TEST_P(CondEditor, ABadValueIsRefusedOnTabAndOnOkButCancelClosesWithoutAMessage)
{
    TCondForm& f = Open();
    Select(rDate);
    Choose(coEqual);
    EXPECT_EQ(Edit(coEqual)->text(), "31.01.2024");
    // The format is right but February has no 31st day, so this passes only if the date itself is
    // tested, not just its shape.
    Type(Edit(coEqual), "31.02.2001");
    prompts.Answer(mrOk, "Недопустимое значение");
    QTest::keyClick(Edit(coEqual), Qt::Key_Tab);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Ошибка!");
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
    // The refused field gets the focus back even though Tab was moving it on.
    EXPECT_EQ(QApplication::focusWidget(), Edit(coEqual));
    EXPECT_EQ(CondValueText(f.WorkGroup->GetItem(rDate).Value1), "31.01.2024");  // the value kept
    // Enter with the bad value leaves the dialog open.
    prompts.Answer(mrOk, "Недопустимое значение");
    QTest::keyClick(Edit(coEqual), Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompts.shown().size(), 2u);
    // A click elsewhere tests the field too; a number that is no number is refused the same way.
    prompts.Answer(mrOk, "Недопустимое значение");
    // The click on the list leaves the date field and raises the third message, yet the row does
    // change: the steps that follow work on "Сумма", and CurIndex ends there.
    Select(rSumma);
    Choose(coGreater);
    Type(Edit(coGreater), "12x");
    prompts.Answer(mrOk, "Недопустимое значение");
    QTest::keyClick(Edit(coGreater), Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    // Moving to "Отменить" closes the dialog: the caller's group stays but for CurIndex.
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().size(), 4u);
    EXPECT_EQ(Result(), QDialog::Rejected);
    EXPECT_FALSE(group.HasConditions());
    EXPECT_EQ(group.CurIndex, rSumma);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(CondEditor, EnterOnTheListOrOnNoConditionAcceptsAndClearingAllSwitchesEveryConditionOff)
{
    TCondForm& f = Open();
    Select(rName);
    Choose(coEqual);
    Select(rSumma);
    Choose(coGreater);
    EXPECT_EQ(f.SetCount, 2);
    // Clears both conditions at once, including the one in the row not selected. The count drops
    // to 0, which in turn disables the button, and the focus goes back to the list.
    QTest::mouseClick(f.ClearAll, Qt::LeftButton);
    EXPECT_EQ(f.SetCount, 0);
    EXPECT_FALSE(f.ClearAll->isEnabled());
    EXPECT_TRUE(Radio(coNone)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), f.CondList);
    for (int i = 0; i < f.WorkGroup->Count(); ++i) EXPECT_EQ(f.WorkGroup->GetItem(i).Op, coNone);
    Choose(coNone);
    // With coNone chosen there is no field to press Enter in, so the radio button itself has to
    // accept the dialog.
    QTest::keyClick(Radio(coNone), Qt::Key_Return);
    EXPECT_EQ(Result(), QDialog::Accepted);
    // An empty group: OK gives the caller an empty copy and an empty name.
    TCondGroup empty(QStringLiteral("Поиск"));
    // The first editor is destroyed here, so `f` must not be used from this point on. This one is
    // the plain variant, made with false.
    form = MakeCondForm(empty, kStore, kPath, &table, false);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->CondList->count(), 0);
    QTest::keyClick(form->CondList, Qt::Key_Return);
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.Name, "");
}

TEST_P(CondEditor, SchemesAreSavedInTheirLayoutChosenAndDeleted)
{
    TCondForm& f = Open();
    Select(rName);
    Choose(coRange);
    // A range may have one empty bound: with "М" as the upper one the condition stays on, where a
    // single-value operator left empty would be switched off.
    Type(Edit(coRange), {});
    Type(f.OpEntries[coRange].Edit2, "М");
    Select(rSumma);
    Choose(coGreater);
    Type(Edit(coGreater), "50");
    // Moves off the "Сумма" row so that the typed 50 is taken into the work group before saving.
    // The date condition is merely selected, not switched on, so the scheme gets no collection
    // "3".
    Select(rDate);
    SaveAs("Дорогие");
    ASSERT_EQ(f.SchemaCmb->count(), 1);
    EXPECT_EQ(f.SchemaCmb->currentText(), "Дорогие");
    EXPECT_TRUE(f.DelBtn->isEnabled());
    EXPECT_EQ(Stored("Дорогие", 1), "12||М");
    EXPECT_EQ(Stored("Дорогие", 2), "3|50|100.5");
    EXPECT_EQ(Stored("Дорогие", 3), "-");
    // The flag is written with each save, so an ordinary scheme has "0" and not a missing flag.
    EXPECT_EQ(StoredDefault("Дорогие"), "0");

    // Byte for byte: the part as the editor writes it, against one written by hand.
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(kStore, false, {}));
        const int node = s.OpenPath(0, kPath, false, false);
        // The reference is a sibling of the saved scheme in the same store, so both are read back
        // by the same code and differ only if their contents do.
        const int ref = s.OpenPart(node, QStringLiteral("Образец"), true);
        // The property group comes before the conditions. The lists below are compared in the
        // order in which the store enumerates the entries.
        const int props = s.OpenCollection(ref, QStringLiteral("__PROP_GROUP"), true);
        s.WriteBool(props, 1, false);
        s.CloseCollection(props);
        for (auto [id, op, v1, v2] : {std::tuple{1, 12, "", "М"}, std::tuple{2, 3, "50", "100.5"}}) {
            const int c = s.OpenCollection(ref, QString::number(id), true);
            s.WriteWord(c, 1, quint16(op));
            s.WriteString(c, 2, QString::fromUtf8(v1));
            s.WriteString(c, 3, QString::fromUtf8(v2));
            s.CloseCollection(c);
        }
        s.ClosePart(ref);
        QStringList written, expected;
        for (auto [name, out] : {std::pair{"Дорогие", &written}, std::pair{"Образец", &expected}}) {
            // Every entry becomes its name plus the hex image of its node, so a wrong item number
            // or a word written as another type shows as a difference even where Stored would read
            // the same text.
            const int part = s.OpenPart(node, QString::fromUtf8(name), false);
            QString entry;
            TConfigBaseFindRec rec;
            for (bool more = s.FindFirst(part, entry, rec); more; more = s.FindNext(part, entry, rec)) {
                const int c = s.OpenCollection(part, entry, false);
                *out << entry + u'=' + QString::fromLatin1(ConfigNodeImage(s, c).toHex());
                s.CloseCollection(c);
            }
            s.ClosePart(part);
        }
        EXPECT_EQ(written, expected);
        // Removes the reference, so that the later checks meet just the schemes the editor saved
        // itself.
        s.DeletePart(node, QStringLiteral("Образец"));
        s.ClosePart(node);
        s.Close();
    }

    // Switching a condition off and saving again removes its collection.
    Select(rSumma);
    Choose(coNone);
    SaveAs("Дорогие");
    EXPECT_EQ(Stored("Дорогие", 2), "-");
    EXPECT_EQ(Stored("Дорогие", 1), "12||М");
    // A blank name cannot be confirmed.
    bool blankRefused = false;
    // Captures by reference, which holds because the handler runs during the click on SaveBtn,
    // while the variable is alive. Since the flag starts as false, a dialog that failed to appear
    // also fails the check.
    OnDialog<TSvSchemaForm>([&blankRefused](TSvSchemaForm* d) {
        EXPECT_EQ(d->windowTitle(), "Сохранение настройки условий");
        EXPECT_EQ(d->NameEdit->text(), "Дорогие");  // the chosen scheme proposed
        d->NameEdit->selectAll();
        Keys(d->NameEdit, "   ");
        blankRefused = !d->OKBtn->isEnabled();
        // Enter must not get round the disabled button. After that the handler has to press Cancel
        // itself, or the click that opened the dialog would not return.
        QTest::keyClick(d->NameEdit, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(f.SaveBtn, Qt::LeftButton);
    EXPECT_TRUE(blankRefused);
    // A name differing only in case chooses the listed entry.
    SaveAs("ДОРОГИЕ");
    EXPECT_EQ(f.SchemaCmb->count(), 1);

    // Chosen again after clearing: the stored operators come back, the lower bound empty but set.
    QTest::mouseClick(f.ClearAll, Qt::LeftButton);
    // The lookup in the combo box is case-sensitive, so finding "Дорогие" also shows that saving
    // as "ДОРОГИЕ" kept the listed spelling.
    ChooseScheme("Дорогие");
    const TCondItem& name = f.WorkGroup->GetItem(rName);
    EXPECT_EQ(name.Op, coRange);
    // Empty is not the same as null: the lower bound comes back as a value that is an empty text,
    // just as it was saved.
    EXPECT_FALSE(name.Value1.IsNull());
    EXPECT_EQ(CondValueText(name.Value1), "");
    EXPECT_EQ(CondValueText(name.Value2), "М");
    EXPECT_EQ(f.SetCount, 1);
    EXPECT_TRUE(f.ClearAll->isEnabled());

    // OK with a scheme chosen: the group takes its name.
    prompts.Answer(mrNo, "Удалить настройку?");
    QTest::mouseClick(f.DelBtn, Qt::LeftButton);
    EXPECT_EQ(f.SchemaCmb->count(), 1);
    prompts.Answer(mrYes, "Удалить настройку?");
    QTest::mouseClick(f.DelBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, "Внимание!");
    EXPECT_EQ(f.SchemaCmb->count(), 0);
    EXPECT_EQ(f.SchemaCmb->currentIndex(), -1);
    EXPECT_FALSE(f.DelBtn->isEnabled());
    EXPECT_EQ(f.SetCount, 0);
    EXPECT_EQ(Stored("Дорогие", 1), "-");
    // Saves a scheme with no condition switched on. Its name alone is enough for OK to pass it to
    // the group.
    SaveAs("Последняя");
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(group.Name, "Последняя");
}

TEST_P(CondEditor, OneFilterSchemeAtMostIsTheDefaultAndAGoneSchemeIsMadeEmpty)
{
    // Open returns the base type, while this test needs the members of the filter variant; the
    // lambda lets the reference be bound in one expression.
    TCondFilterForm& f = [&]() -> TCondFilterForm& {
        Open(true);
        return Filter();
    }();
    // The default mark belongs to a stored scheme, so without a chosen one there is nothing to
    // tick.
    EXPECT_FALSE(f.cbDefalt->isEnabled());
    Select(rSumma);
    Choose(coGreater);
    SaveAs("Первая");
    SaveAs("Вторая");
    // A scheme that has just been saved becomes the chosen one, which is what enables the box.
    ASSERT_TRUE(f.cbDefalt->isEnabled());
    ChooseScheme("Первая");
    QTest::mouseClick(f.Label1, Qt::LeftButton);  // the label toggles the box
    EXPECT_TRUE(f.cbDefalt->isChecked());
    EXPECT_EQ(StoredDefault("Первая"), "1");
    EXPECT_EQ(StoredDefault("Вторая"), "0");
    ChooseScheme("Вторая");
    EXPECT_FALSE(f.cbDefalt->isChecked());
    // The tick is written at once, without OK, and takes the mark from the other scheme in the
    // same step: "Первая" goes from 1 to 0 as "Вторая" goes from 0 to 1.
    QTest::mouseClick(f.cbDefalt, Qt::LeftButton);
    EXPECT_EQ(StoredDefault("Первая"), "0");
    EXPECT_EQ(StoredDefault("Вторая"), "1");
    EXPECT_EQ(Stored("Вторая", 2), "3|100.5|100.5");  // ticking keeps the conditions
    ChooseScheme("Первая");
    EXPECT_FALSE(f.cbDefalt->isChecked());

    // A scheme deleted since the list was read is made anew, empty, and every condition is off.
    {
        // A second store object deletes the scheme behind the editor's back, so the combo box
        // still lists a name that no longer exists.
        TConfigBase s;
        ASSERT_TRUE(s.Open(kStore, false, {}));
        const int node = s.OpenPath(0, kPath, false, false);
        s.DeletePart(node, QStringLiteral("Вторая"));
        s.ClosePart(node);
        s.Close();
    }
    ChooseScheme("Вторая");
    EXPECT_EQ(f.SetCount, 0);
    EXPECT_FALSE(f.cbDefalt->isChecked());
    // The scheme made anew has no flag at all, hence "" and not the "0" an ordinary save writes.
    EXPECT_EQ(StoredDefault("Вторая"), "");
    // Deleting clears the flag.
    ChooseScheme("Первая");
    prompts.Answer(mrYes, "Удалить настройку?");
    QTest::mouseClick(f.DelBtn, Qt::LeftButton);
    EXPECT_FALSE(f.cbDefalt->isChecked());
    EXPECT_FALSE(f.cbDefalt->isEnabled());
    EXPECT_FALSE(f.DefaultFlag);
}

// Picks the file in the next import dialog.
void PickFile(const QString& file, const char* title)
{
    // Turned into a QString of its own, because the handler runs later and captures it by value.
    const QString expected = QString::fromUtf8(title);
    // Like the scripted answers, this has to be set up before the click on the import button.
    OnDialog<QFileDialog>([file, expected](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), expected);
        EXPECT_EQ(d->objectName(), "OpenDialog");
        // The child of this name belongs to Qt's own file dialog; a native system dialog has no
        // such widget to find.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Writes schemes below a path of a new store file.
void MakeStore(const QString& file, const QString& path, const std::function<void(TConfigBase&, int)>& fill)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(file));
    s.SetSign(1, QStringLiteral("CO"));
    const int node = s.OpenPath(0, path, true, false);
    // `fill` may be empty, which leaves a valid store that has the path but no schemes. It gets
    // the open node and must not close it, as that is done below.
    if (fill) fill(s, node);
    s.ClosePart(node);
    s.Close();
}

TEST_P(CondEditor, TheFilterImportReplacesEverySchemeInOneStepKeepingOneDefault)
{
    const QString other = dir.File(QStringLiteral("OTHER.DAT"));
    MakeStore(other, kPath, [&](TConfigBase& s, int node) {
        for (auto [name, value, marked] : {std::tuple{"Чужая", "7", true}, std::tuple{"Вторая", "9", true}}) {
            TCondGroup theirs(QString::fromUtf8(name));
            theirs.Assign(group);
            theirs.GetItem(rSumma).Op = coLess;
            SetCondValueText(theirs.GetItem(rSumma).Value1, QString::fromUtf8(value));
            // Both foreign schemes carry the default mark, which the editor itself would not
            // produce. The import has to settle it, and the first one keeps the mark.
            theirs.IsDefault = marked;
            theirs.SaveScheme(s, node, cskFilter);
        }
        // A condition this form does not have.
        const int part = s.OpenPart(node, QStringLiteral("Чужая"), false);
        const int c = s.OpenCollection(part, QStringLiteral("99"), true);
        s.WriteWord(c, 1, coEqual);
        s.CloseCollection(c);
        s.ClosePart(part);
    });
    const QString empty = dir.File(QStringLiteral("EMPTY.DAT"));
    // A readable store that holds settings for another table form only, so the refusal is about
    // the missing section and not about the file.
    MakeStore(empty, QStringLiteral("TFORMS\\OTHER\\TABLE_FILTER\\"), {});
    Open(true);
    Select(rName);
    Choose(coEqual);
    SaveAs("Своя");
    QTest::mouseClick(Filter().cbDefalt, Qt::LeftButton);
    ASSERT_EQ(StoredDefault("Своя"), "1");

    // A store without this form's schemes, a declined question: nothing changes.
    prompts.Answer(mrOk, "отсутствует раздел настроек фильтра");
    PickFile(empty, "Выбор файла с настройками установки фильтра ");
    QTest::mouseClick(Filter().ImportBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text,
              "В файле " + empty + " отсутствует раздел настроек фильтра, соответствующий выбранной табличной форме.");
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Error);
    prompts.Answer(mrNo, "Загрузить новые настройки установки фильтра ?");
    PickFile(other, "Выбор файла с настройками установки фильтра ");
    QTest::mouseClick(Filter().ImportBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, "Внимание!");
    EXPECT_EQ(StoredDefault("Своя"), "1");
    EXPECT_EQ(form->SchemaCmb->count(), 1);
    EXPECT_EQ(Filter().FilterImportDir, QFileInfo(other).absolutePath());

    // A write that fails halfway keeps the old schemes.
    prompts.Answer(mrYes, "Загрузить новые");
    // The two answers are used in this order: first the question whether to load, then the message
    // about the failed write.
    prompts.Answer(mrOk);  // the store's own message
    PickFile(other, "Выбор файла с настройками установки фильтра ");
    // Makes a change to the store fail partway through the import. The setting is static and so
    // applies to any store object, which is why it goes back to 0 directly after the click, before
    // the store is used again.
    TConfigBaseFile::SetFailChangeAt(3);
    QTest::mouseClick(Filter().ImportBtn, Qt::LeftButton);
    TConfigBaseFile::SetFailChangeAt(0);
    EXPECT_EQ(StoredDefault("Своя"), "1");
    // Neither half of the change remains: the own scheme is still there with its mark, and none of
    // the imported ones was left behind.
    EXPECT_EQ(Stored("Чужая", 2), "-");
    EXPECT_EQ(form->SchemaCmb->count(), 1);

    // Agreed: the own schemes are gone, the first imported one is shown with its mark.
    prompts.Answer(mrYes, "Загрузить новые");
    PickFile(other, "Выбор файла с настройками установки фильтра ");
    QTest::mouseClick(Filter().ImportBtn, Qt::LeftButton);
    ASSERT_EQ(form->SchemaCmb->count(), 2);
    EXPECT_EQ(form->SchemaCmb->itemText(0), "Чужая");
    EXPECT_EQ(form->SchemaCmb->currentText(), "Чужая");
    EXPECT_TRUE(Filter().cbDefalt->isChecked());
    EXPECT_TRUE(Filter().Label1->isEnabled());
    EXPECT_EQ(Stored("Своя", 1), "-");
    // Code 4 is coLess and 7 the imported value. Value 2 is empty since these schemes were built
    // in code and not filled from a current row.
    EXPECT_EQ(Stored("Чужая", 2), "4|7|");
    // Condition 99 was in the file but is not among this form's conditions, so the import leaves
    // it out.
    EXPECT_EQ(Stored("Чужая", 99), "-");
    EXPECT_EQ(StoredDefault("Чужая"), "1");
    EXPECT_EQ(StoredDefault("Вторая"), "0");  // one default per table form
    EXPECT_EQ(form->WorkGroup->GetItem(rSumma).Op, coLess);
    // The condition switched on before the import is off again: the imported scheme replaces the
    // state of the whole work group.
    EXPECT_EQ(form->WorkGroup->GetItem(rName).Op, coNone);
    // The import stays whatever the dialog ends with.
    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(StoredDefault("Чужая"), "1");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(CondEditor, TheStoreInUseIsRefusedHoweverItsPathIsSpelt)
{
    Open(true);
    SaveAs("Своя");
    const QString link = dir.File(QStringLiteral("link.dat"));
    ASSERT_TRUE(QFile::link(dir.File(kStore), link));
    for (const QString& file : {link, dir.File(QStringLiteral("sub/../CONFIG.DAT"))}) {
        SCOPED_TRACE(file.toStdString());
        // The directory has to exist, or the path through "sub/.." would not lead to the store.
        // Making it a second time does no harm.
        QDir(dir.File(QString())).mkpath(QStringLiteral("sub"));
        prompts.Answer(mrOk, "уже используется");
        PickFile(file, "Выбор файла с настройками установки фильтра ");
        QTest::mouseClick(Filter().ImportBtn, Qt::LeftButton);
        // Guards back() below, which is undefined on an empty container.
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().caption, "Сообщение");
        // Just the beginning and the end are compared, so the check does not depend on how the
        // path in the middle is spelt.
        EXPECT_TRUE(prompts.shown().back().text.startsWith("Файл '"));
        EXPECT_TRUE(prompts.shown().back().text.endsWith("' уже используется"));
    }
    EXPECT_EQ(form->SchemaCmb->count(), 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(CondEditor, DotsFollowTheFieldsDescriptionInTheFiveTestsOfTheValueChoice)
{
    TCondForm& f = Open(false);
    // A reference into the table's own field description, so each change made below is what
    // OffersValueChoice sees on its next call.
    TTblField& kod = *table.TblInfo().FindFieldByName(QStringLiteral("KOD"));
    TCondItem& plain = f.WorkGroup->GetItem(rName);  // NAIM: text without a link
    TCondItem& onKod = f.WorkGroup->GetItem(rKod);
    onKod.CallLookupEvent = false;
    // Each case sets one kind of link on a clean description. For a query form the restriction
    // decides: "cards.KOD" names this table, whatever the letter case, and offers nothing, while
    // "X.KOD" does. A value list counts only if its entries have captions: "A\tАльфа" does, a bare
    // "A" does not.
    struct Case {
        const char* name;
        std::function<void()> set;
        bool offered;
    } const cases[] = {
        {"a text field without a link", [] {}, false},
        {"the condition's own link", [&] { onKod.HasLookup = true; }, true},
        {"the look-up event without a handler", [&] { onKod.CallLookupEvent = true; }, false},
        {"a reference-book link", [&] { kod.LookupType = 1; }, true},
        {"a link kept for the view mode", [&] { kod.LookupKeptForView = true; }, true},
        {"a document type by formula", [&] { kod.LookupType = 1, kod.LookupSource = 1; }, false},
        {"a query form on this table's fields",
         [&] { kod.LookupType = 1, kod.LookupSource = 2, kod.RestrictExpr = QStringLiteral("cards.KOD"); }, false},
        {"a query form on other fields", [&] { kod.LookupType = 1, kod.LookupSource = 2, kod.RestrictExpr = "X.KOD"; }, true},
        {"a list of allowed values", [&] { kod.HasValueList = true, kod.ValueList = QStringLiteral("A\tАльфа"); }, true},
        {"a list without captions", [&] { kod.HasValueList = true, kod.ValueList = QStringLiteral("A"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the condition and the field back to no link at all before each case; otherwise a
        // mark set by an earlier case would decide the later ones.
        onKod.HasLookup = onKod.CallLookupEvent = false;
        kod.LookupType = kod.LookupSource = 0;
        kod.LookupKeptForView = kod.HasValueList = false;
        kod.RestrictExpr.clear();
        c.set();
        EXPECT_EQ(f.OffersValueChoice(onKod), c.offered);
    }
    EXPECT_FALSE(f.OffersValueChoice(plain));
    // Numbers: with decimals or of the floating and money subtypes; not whole numbers.
    TTblField& id = *table.TblInfo().FindFieldByName(QStringLiteral("ID"));
    TCondItem& onId = f.WorkGroup->GetItem(rSumma);
    // Rebinds the condition to ID, so that the subtype and decimals set in the loop are the ones
    // examined. The triples read subtype, decimals, offered: subtype 0 offers nothing with 0
    // decimals but does with 2.
    onId.BoundFields[0] = id.Field;
    for (auto [sub, decimals, offered] : {std::tuple{11, 0, false}, std::tuple{0, 0, false}, std::tuple{0, 2, true},
                                          std::tuple{2, 0, true}, std::tuple{10, 0, true}, std::tuple{14, 0, true}}) {
        id.SubType = quint8(sub);
        id.Decimals = decimals;
        EXPECT_EQ(f.OffersValueChoice(onId), offered) << sub << "/" << decimals;
    }
    // Without a table nothing is offered.
    f.Table = nullptr;
    EXPECT_FALSE(f.OffersValueChoice(onKod));
}

TEST_P(CondEditor, ASaveThatFailsHalfwayLeavesTheStoredSchemeAsItWas)
{
    TCondForm& f = Open();
    Select(rSumma);
    Choose(coGreater);
    Type(Edit(coGreater), "50");
    Select(rDate);
    SaveAs("Дорогие");
    ASSERT_EQ(Stored("Дорогие", 2), "3|50|100.5");
    Select(rSumma);
    // The row still has coGreater from before, so its field is enabled and can be typed into
    // without choosing the operator again.
    Type(Edit(coGreater), "70");
    Select(rName);
    Choose(coEqual);
    prompts.Answer(mrOk);  // the store's own message
    // The failure falls inside the second save, which would change "Сумма" and add "Наименование".
    TConfigBaseFile::SetFailChangeAt(4);
    SaveAs("Дорогие");
    TConfigBaseFile::SetFailChangeAt(0);
    // One message in all: the first save raised none, and saving over an existing name does not
    // ask.
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(Stored("Дорогие", 2), "3|50|100.5");
    EXPECT_EQ(Stored("Дорогие", 1), "-");
    // The next save goes through.
    SaveAs("Дорогие");

    EXPECT_EQ(Stored("Дорогие", 2), "3|70|100.5");
    EXPECT_EQ(Stored("Дорогие", 1), "0|Станок|Станок");
}

TEST_P(CondEditor, AStoreThatDoesNotOpenIsToldAndNoDialogShows)
{
    prompts.Answer(mrOk);
    // The store fails to open before any dialog is made: the call returns false, with the single
    // message as the only thing the user sees.
    EXPECT_FALSE(EditCondGroup(group, QStringLiteral("C:\\..\\..\\ELSEWHERE.DAT"), kPath, &table, true));
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST_P(CondEditor, HelpOpensTheCommonHelpAtItsContext)
{
    QString asked;
    SetHelpViewer([&](const QString& file, int context) { asked = file + u'#' + QString::number(context); });
    Open();
    QTest::mouseClick(form->HelpBtn, Qt::LeftButton);
    // Taken out before the check, as the handler is global and refers to the local `asked`.
    SetHelpViewer({});
    EXPECT_EQ(asked, "..\\help\\Tramin2.hlp#101");
}

TEST_P(CondEditor, TheDialogsAsTheyLook)
{
    Open(true);
    Select(rDate);
    Choose(coRange);
    // The picture is not compared with anything; the check covers drawing and saving alone.
    ASSERT_TRUE(form->grab().save(dir.File(QStringLiteral("cond_form.png"))));
    QString name = QStringLiteral("Дорогие");
    TSvSchemaForm save(form.get(), name);
    save.show();
    ASSERT_TRUE(save.grab().save(dir.File(QStringLiteral("sv_schema_form.png"))));
    // With the variable set, copies are kept in the folder it names. The folder has to exist
    // already, since saving a picture does not create it.
    if (qEnvironmentVariableIsSet("TRAMIN_KEEP_PNG")) {
        form->grab().save(qEnvironmentVariable("TRAMIN_KEEP_PNG") + QStringLiteral("/cond_form.png"));
        save.grab().save(qEnvironmentVariable("TRAMIN_KEEP_PNG") + QStringLiteral("/sv_schema_form.png"));
    }
}

// The colour rules of the table: two rules in slots, edited and stored anew.
class ColorEditor : public CondEditor {
protected:
    // Puts the rule into the table's memory and not into the store. Slots count from 0 and
    // positions from 1, so slot 2 gets position 3.
    void AddRule(int slot, const char* name, quint32 color, bool text, int summaOp)
    {
        auto rule = std::make_unique<TCondGroup>();
        // Copies the conditions of the template, so that the rule has the same rows as the list in
        // the editor and rSumma means the same thing in both.
        rule->Assign(group);
        rule->Name = QString::fromUtf8(name);
        rule->Color = color;
        rule->ColorIsText = text;
        rule->Position = slot + 1;
        rule->GetItem(rSumma).Op = quint8(summaOp);
        SetCondValueText(rule->GetItem(rSumma).Value1, QStringLiteral("10"));
        table.Conds.ColorSlots[size_t(slot)] = std::move(rule);
    }
    TCondColorForm& OpenColors()
    {
        auto f = std::make_unique<TCondColorForm>();
        // The table, the store and the path are set before Setup, which takes the template and the
        // rules in their slots. This dialog is built directly here and not through MakeCondForm.
        f->Table = &table;
        f->StoreName = kStore;
        f->StorePath = QStringLiteral("TFORMS\\CARDS\\COLOR_COND\\");
        f->Setup(group, table.Conds.ColorSlots);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        colors = f.get();
        // The earlier dialog is destroyed at this assignment. After a second OpenColors() a
        // reference kept from the first is dead, so the tests go on with `colors`.
        form = std::move(f);
        return *colors;
    }
    QStringList StoredRules()
    {
        // Before the first OK there may be no store file at all, which counts as having no rules.
        if (!QFileInfo::exists(dir.File(kStore))) return {};
        TConfigBase s;
        EXPECT_TRUE(s.Open(kStore, false, {}));
        const int node = s.OpenPath(0, QStringLiteral("TFORMS\\CARDS\\COLOR_COND"), false, false);
        QStringList out;
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = s.FindFirst(node, name, rec); more; more = s.FindNext(node, name, rec)) {
            TCondGroup g;
            // LoadScheme fills conditions that already exist, so the group first gets the
            // template's set.
            g.Assign(group);
            g.Name.clear();
            g.LoadScheme(s, node, false, name);
            // Reads as name, position, colour in hex, text or background, operator of "Сумма".
            // "Дорогие:2:ff:1:3" is the second rule, colour 0x0000FF on the characters, with
            // coGreater.
            out << QStringLiteral("%1:%2:%3:%4:%5").arg(name).arg(g.Position).arg(g.Color, 0, 16).arg(g.ColorIsText).arg(g.GetItem(rSumma).Op);
        }
        if (node > 0) s.ClosePart(node);
        s.Close();
        return out;
    }
    // Does not own the dialog; it is the typed view of what `form` holds and changes with each
    // OpenColors().
    TCondColorForm* colors = nullptr;
};

TEST_P(ColorEditor, TwoRulesAreEditedCheckedForClashingColoursAndStoredInListOrder)
{
    // Slots 2 and 5 leave gaps on purpose of the check below: the list shows the two rules as rows
    // 0 and 1, and after OK they sit in slots 0 and 1.
    AddRule(2, "Дорогие", 0x0000FF, true, coGreater);
    AddRule(5, "Дешёвые", 0x00FF00, false, coLess);
    TCondColorForm& f = OpenColors();
    ASSERT_EQ(f.NastrNameList->count(), 2);
    EXPECT_EQ(f.NastrNameList->item(0)->text(), "Дорогие");
    EXPECT_EQ(f.NastrNameEdit->text(), "Дорогие");
    EXPECT_TRUE(f.ColChar->isChecked());
    EXPECT_TRUE(f.CondList->isEnabled());
    EXPECT_TRUE(f.CondMovDownBtn->isEnabled());
    EXPECT_EQ(f.SetCount, 1);
    EXPECT_FALSE(f.SchemaBox->isVisible());
    if (qEnvironmentVariableIsSet("TRAMIN_KEEP_PNG"))
        f.grab().save(qEnvironmentVariable("TRAMIN_KEEP_PNG") + QStringLiteral("/cond_color_form.png"));

    // The second rule: its conditions shown; a background in the first rule's text colour.
    QTest::mouseClick(f.NastrNameList->viewport(), Qt::LeftButton, {},
                      f.NastrNameList->visualItemRect(f.NastrNameList->item(1)).center());
    EXPECT_EQ(f.NastrNameEdit->text(), "Дешёвые");
    EXPECT_TRUE(f.ColBackgr->isChecked());
    // Now one rule colours the characters and the other the background with the same 0x0000FF, so
    // on a row that meets both the text could not be seen.
    f.Rule(1).Color = 0x0000FF;
    QTest::mouseClick(f.CondMovUpBtn, Qt::LeftButton);  // "Дешёвые" first now
    EXPECT_EQ(f.NastrNameList->item(0)->text(), "Дешёвые");
    prompts.Answer(mrNo, "совпадают цвет символов и фона");
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    // Answering No stores nothing and leaves the table's rules as they were.
    EXPECT_EQ(Result(), QDialog::Rejected);
    EXPECT_EQ(prompts.shown().back().text,
              "Для настроек \"Дешёвые\" и \"Дорогие\" совпадают цвет символов и фона.\n"
              "Возможна некорректная работа настроек для некоторых строк таблицы.\n"
              "Установить текущие настройки ?");
    EXPECT_TRUE(StoredRules().isEmpty());

    // Filled again from the table's slots, which still have the old colour and order. That is why
    // the same two edits are repeated here.
    OpenColors();
    colors->Rule(1).Color = 0x0000FF;
    QTest::mouseClick(colors->NastrNameList->viewport(), Qt::LeftButton, {},
                      colors->NastrNameList->visualItemRect(colors->NastrNameList->item(1)).center());
    QTest::mouseClick(colors->CondMovUpBtn, Qt::LeftButton);
    prompts.Answer(mrYes, "совпадают цвет символов и фона");
    QTest::mouseClick(colors->OkBtn, Qt::LeftButton);
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(StoredRules(), (QStringList{"Дешёвые:1:ff:0:4", "Дорогие:2:ff:1:3"}));
    ASSERT_TRUE(table.Conds.ColorSlots[0]);
    EXPECT_EQ(table.Conds.ColorSlots[0]->Name, "Дешёвые");
    EXPECT_EQ(table.Conds.ColorSlots[1]->Position, 2);
    for (int i = 2; i < 16; ++i) EXPECT_FALSE(table.Conds.ColorSlots[size_t(i)]) << i;
    EXPECT_TRUE(table.Conds.ColorRulesActive);

    // Looking at the settings changes nothing: OK then applies nothing.
    OpenColors();
    QTest::mouseClick(colors->NastrNameList->viewport(), Qt::LeftButton, {},
                      colors->NastrNameList->visualItemRect(colors->NastrNameList->item(1)).center());
    // Moving through the list refills the name, colour and condition fields in code, and none of
    // that may count as an edit.
    EXPECT_FALSE(colors->Modified);
    QTest::mouseClick(colors->OkBtn, Qt::LeftButton);
    EXPECT_EQ(Result(), QDialog::Rejected);
}

TEST_P(ColorEditor, WithoutRulesTheTemplatesConditionsAreListedOffAndARuleIsAdded)
{
    group.GetItem(rName).Op = coEqual;  // the template's own operator does not show
    TCondColorForm& f = OpenColors();
    ASSERT_EQ(f.CondList->count(), 5);
    EXPECT_FALSE(f.CondList->isEnabled());
    EXPECT_FALSE(f.RangeToLabel->isEnabled());
    EXPECT_FALSE(f.DelNastrBtn->isEnabled());
    EXPECT_EQ(f.SetCount, 0);
    for (int code = 0; code < 14; ++code) EXPECT_FALSE(Radio(code)->isEnabled());
    QTest::mouseClick(f.NewNastrBtn, Qt::LeftButton);
    ASSERT_EQ(f.RuleCount(), 1);
    EXPECT_TRUE(f.CondList->isEnabled());
    // A new rule starts with an empty name, so nothing needs selecting; each typed letter appears
    // in the list at once.
    Keys(f.NastrNameEdit, "Красные");
    EXPECT_EQ(f.NastrNameList->item(0)->text(), "Красные");
    Select(rSumma);
    Choose(coGreater);
    Type(Edit(coGreater), "5");
    // The box starts ticked, so this click switches the rules off. They are stored all the same,
    // and only ColorRulesActive tells that they are not applied.
    QTest::mouseClick(f.cbActiveGroup, Qt::LeftButton);  // not in force
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(StoredRules(), QStringList{"Красные:1:0:1:3"});  // in the grid's text colour
    EXPECT_FALSE(table.Conds.ColorRulesActive);
    EXPECT_EQ(group.GetItem(rName).Op, coEqual);  // the template untouched
}

TEST_P(ColorEditor, SixteenSettingsAtMostTheLastDeletedLeavesAnEmptyStore)
{
    AddRule(0, "Старая", 0x0000FF, true, coGreater);
    TCondColorForm& f = OpenColors();
    EXPECT_EQ(f.windowTitle(), "Настройки раскрашивания");
    EXPECT_EQ(QApplication::focusWidget(), f.NastrNameList);
    // One rule is there already, so fifteen more reach the limit of 16, one for each slot of the
    // table.
    for (int i = 1; i < 16; ++i) {
        QTest::mouseClick(f.NewNastrBtn, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), f.NastrNameEdit);
        EXPECT_EQ(f.NastrNameEdit->text(), "");
        Keys(f.NastrNameEdit, QStringLiteral("Н%1").arg(i));
    }
    ASSERT_EQ(f.RuleCount(), 16);
    prompts.Answer(mrOk, "Максимальное количество");
    QTest::mouseClick(f.NewNastrBtn, Qt::LeftButton);
    EXPECT_EQ(f.RuleCount(), 16);
    EXPECT_EQ(prompts.shown().back().text,
              "Вы не можете добавить новую настройку.\nМаксимальное количество настроек - 16.");
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Error);
    EXPECT_EQ(f.NastrNameList->currentRow(), 15);
    EXPECT_FALSE(f.CondMovDownBtn->isEnabled());
    EXPECT_TRUE(f.CondMovUpBtn->isEnabled());

    // Delete asks with the name; No keeps it; the Delete key deletes too.
    prompts.Answer(mrNo, "Удалить настройку");
    QTest::mouseClick(f.DelNastrBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, "Удалить настройку \"Н15\" ?");
    EXPECT_EQ(prompts.shown().back().caption, "Внимание!");
    EXPECT_EQ(f.RuleCount(), 16);
    // One confirmation is queued per pass because each deletion asks once. The loop also shows
    // that the list keeps a current row after every deletion, or the key would have nothing to
    // delete.
    while (f.RuleCount() > 0) {
        prompts.Answer(mrYes, "Удалить настройку");
        QTest::keyClick(f.NastrNameList, Qt::Key_Delete);
    }
    EXPECT_EQ(f.NastrNameEdit->text(), "");
    EXPECT_FALSE(f.NastrNameEdit->isEnabled());
    EXPECT_FALSE(f.DelNastrBtn->isEnabled());
    EXPECT_FALSE(f.gbNastrColor->isEnabled());
    EXPECT_FALSE(f.CondList->isEnabled());
    EXPECT_EQ(f.CondList->currentRow(), -1);
    EXPECT_FALSE(f.cbActiveGroup->isChecked());
    EXPECT_TRUE(f.ColChar->isChecked());
    for (int code = 0; code < 14; ++code) EXPECT_FALSE(Radio(code)->isEnabled());
    // An empty list is a valid result: the deletions count as changes, so OK accepts and empties
    // the slots.
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_TRUE(StoredRules().isEmpty());
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(table.Conds.ColorSlots[size_t(i)]) << i;
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ColorEditor, RepeatedOrBlankNamesAreRefusedAndTheSecondSelected)
{
    AddRule(0, "Дорогие", 0x0000FF, true, coGreater);
    AddRule(1, "Дешёвые", 0x00FF00, true, coLess);
    AddRule(2, "Прочие", 0x00FF00, true, coLess);
    TCondColorForm& f = OpenColors();
    QTest::mouseClick(f.NastrNameList->viewport(), Qt::LeftButton, {},
                      f.NastrNameList->visualItemRect(f.NastrNameList->item(2)).center());
    f.NastrNameEdit->selectAll();
    // Differs from the first rule's name in letter case alone, which is enough to count as a
    // repetition.
    Keys(f.NastrNameEdit, "ДОРОГИЕ");
    EXPECT_EQ(f.NastrNameList->item(2)->text(), "ДОРОГИЕ");
    // Goes to row 0 first, so that the later selection of row 2 can only come from the refusal.
    QTest::mouseClick(f.NastrNameList->viewport(), Qt::LeftButton, {},
                      f.NastrNameList->visualItemRect(f.NastrNameList->item(0)).center());
    prompts.Answer(mrOk, "одинаковым именем");
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompts.shown().back().text, "Настройки с одинаковым именем \"ДОРОГИЕ\" недопустимы");
    EXPECT_EQ(f.NastrNameList->currentRow(), 2);
    EXPECT_EQ(f.NastrNameEdit->text(), "ДОРОГИЕ");
    f.NastrNameEdit->selectAll();
    QTest::keyClick(f.NastrNameEdit, Qt::Key_Delete);
    Keys(f.NastrNameEdit, "  ");
    prompts.Answer(mrOk, "Не задано название");
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(StoredRules().isEmpty());
    // The dialog edits copies: the renamed rule still has its old name in the table.
    EXPECT_EQ(table.Conds.ColorSlots[2]->Name, "Прочие");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ColorEditor, AWriteThatFailsKeepsTheStoredSettingsAndTheTablesPlaces)
{
    AddRule(0, "Дорогие", 0x0000FF, true, coGreater);
    AddRule(1, "Дешёвые", 0x00FF00, true, coLess);
    TCondColorForm& f = OpenColors();
    // An edit of any kind is needed, since OK on untouched settings applies nothing. This first OK
    // brings the two rules from memory into the store.
    QTest::mouseClick(f.cbActiveGroup, Qt::LeftButton);
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    ASSERT_EQ(StoredRules(), (QStringList{"Дорогие:1:ff:1:3", "Дешёвые:2:ff00:1:4"}));
    OpenColors();
    prompts.Answer(mrYes, "Удалить настройку");
    QTest::mouseClick(colors->DelNastrBtn, Qt::LeftButton);
    prompts.Answer(mrOk);  // the store's own message
    TConfigBaseFile::SetFailChangeAt(3);
    QTest::mouseClick(colors->OkBtn, Qt::LeftButton);
    TConfigBaseFile::SetFailChangeAt(0);
    // The dialog stays open with the deletion still in it, so a second OK can try the same write
    // again.
    EXPECT_TRUE(colors->isVisible());
    EXPECT_EQ(StoredRules(), (QStringList{"Дорогие:1:ff:1:3", "Дешёвые:2:ff00:1:4"}));
    // The table's slots are replaced only after the store has taken the change; both rules must
    // still be in place after the failure.
    ASSERT_TRUE(table.Conds.ColorSlots[1]);
    EXPECT_EQ(table.Conds.ColorSlots[0]->Name, "Дорогие");
    // Then it goes through.
    QTest::mouseClick(colors->OkBtn, Qt::LeftButton);
    EXPECT_EQ(Result(), QDialog::Accepted);
    // The remaining rule moves up from position 2 to 1, in the store as in the slots.
    EXPECT_EQ(StoredRules(), QStringList{"Дешёвые:1:ff00:1:4"});
    EXPECT_FALSE(table.Conds.ColorSlots[1]);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ColorEditor, CharactersAndBackgroundKeepTheirOwnColours)
{
    AddRule(0, "Дорогие", 0x0000FF, true, coGreater);
    TCondColorForm& f = OpenColors();
    // The rule colours characters, so its colour fills CharColor while the background starts from
    // the grid's own.
    EXPECT_EQ(f.CharColor, 0x0000FFu);
    EXPECT_EQ(f.BackColor, f.GridBackColor);
    QTest::mouseClick(f.ColBackgr, Qt::LeftButton);
    EXPECT_FALSE(f.Rule(0).ColorIsText);
    EXPECT_EQ(f.Rule(0).Color, f.GridBackColor);  // the grid's background offered first
    OnDialog<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->objectName(), "cdGetColor");
        d->setCurrentColor(QColor(0x10, 0x20, 0x30));
        d->accept();
    });
    QTest::mouseClick(f.EditColorBtn, Qt::LeftButton);
    // Red 0x10 is the low byte, green 0x20 the middle and blue 0x30 the high one, giving 0x302010,
    // the reverse of the usual RGB notation.
    EXPECT_EQ(f.Rule(0).Color, 0x302010u);  // stored with red in the low byte
    EXPECT_EQ(f.InstColor->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    // Each kind remembers its colour: going to characters brings back 0x0000FF, and returning to
    // the background brings back the one just picked.
    QTest::mouseClick(f.ColChar, Qt::LeftButton);
    EXPECT_EQ(f.Rule(0).Color, 0x0000FFu);
    QTest::mouseClick(f.ColBackgr, Qt::LeftButton);
    EXPECT_EQ(f.Rule(0).Color, 0x302010u);
    EXPECT_TRUE(f.Modified);
}

TEST_P(ColorEditor, TheImportTakesTheSettingsOfAnotherStoreInRange)
{
    AddRule(0, "Своя", 0x0000FF, true, coGreater);
    const QString colourPath = QStringLiteral("TFORMS\\CARDS\\COLOR_COND\\");
    const QString other = dir.File(QStringLiteral("OTHER.DAT"));
    MakeStore(other, colourPath, [&](TConfigBase& s, int node) {
        // The positions 17 and 0 lie outside 1 to 16, so those two rules are dropped. The others
        // have positions 2 and 1 but are listed as the store enumerates them, "Первая" first.
        for (auto [name, position, color] :
             {std::tuple{"Вне", 17, 0x111111u}, std::tuple{"Первая", 2, 0x00FF00u}, std::tuple{"Вторая", 1, 0xFF0000u},
              std::tuple{"Ноль", 0, 0x222222u}}) {
            TCondGroup theirs(QString::fromUtf8(name));
            theirs.Assign(group);
            theirs.Color = color;
            theirs.Position = position;
            theirs.GetItem(rSumma).Op = coLess;
            SetCondValueText(theirs.GetItem(rSumma).Value1, QStringLiteral("3"));
            theirs.SaveScheme(s, node, cskColorRule);
        }
    });
    const QString outOfRange = dir.File(QStringLiteral("RANGE.DAT"));
    MakeStore(outOfRange, colourPath, [&](TConfigBase& s, int node) {
        TCondGroup theirs(QStringLiteral("Вне"));
        theirs.Assign(group);
        // The file has the right section, but its one rule is out of range. With nothing usable
        // left, it is reported like a file without the section.
        theirs.Position = 20;
        theirs.SaveScheme(s, node, cskColorRule);
    });
    TCondColorForm& f = OpenColors();
    prompts.Answer(mrOk, "отсутствует раздел настроек раскрашивания");
    PickFile(outOfRange, "Выбор файла с настройками раскрашивания ");
    QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, "В файле " + outOfRange +
                                               " отсутствует раздел настроек раскрашивания, соответствующий выбранной "
                                               "табличной форме.");
    EXPECT_EQ(f.RuleCount(), 1);
    prompts.Answer(mrNo, "Загрузить новые настройки раскрашивания ?");
    PickFile(other, "Выбор файла с настройками раскрашивания ");
    QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
    EXPECT_EQ(f.RuleCount(), 1);
    prompts.Answer(mrYes, "Загрузить новые настройки раскрашивания ?");
    PickFile(other, "Выбор файла с настройками раскрашивания ");
    QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
    // Two and not three: the imported rules take the place of the own one.
    ASSERT_EQ(f.RuleCount(), 2);
    EXPECT_EQ(f.NastrNameList->item(0)->text(), "Первая");
    EXPECT_EQ(f.NastrNameList->currentRow(), 0);
    EXPECT_EQ(f.NastrNameEdit->text(), "Первая");
    EXPECT_EQ(f.WorkGroup->GetItem(rSumma).Op, coLess);
    EXPECT_EQ(f.ColorImportDir, QFileInfo(other).absolutePath());
    // Nothing is written until OK; then in list order.
    EXPECT_EQ(StoredRules(), QStringList{});
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    EXPECT_EQ(Result(), QDialog::Accepted);
    // The positions are given anew from the list order, so "Первая", which was 2 in the file, is
    // stored as 1.
    EXPECT_EQ(StoredRules(), (QStringList{"Первая:1:ff00:1:4", "Вторая:2:ff0000:1:4"}));
    // The store in use is refused.
    OpenColors();
    prompts.Answer(mrOk, "уже используется");
    PickFile(dir.File(kStore), "Выбор файла с настройками раскрашивания ");
    QTest::mouseClick(colors->ImportBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, "Файл '" + QFileInfo(dir.File(kStore)).absoluteFilePath() + "' уже используется");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ColorEditor, TheDialogAsItLooks)
{
    AddRule(0, "Дорогие", 0x0000FF, true, coGreater);
    AddRule(1, "Дешёвые", 0xC0FFC0, false, coLess);
    TCondColorForm& f = OpenColors();
    ASSERT_TRUE(f.grab().save(dir.File(QStringLiteral("cond_color_form.png"))));
    if (qEnvironmentVariableIsSet("TRAMIN_KEEP_PNG"))
        f.grab().save(qEnvironmentVariable("TRAMIN_KEEP_PNG") + QStringLiteral("/cond_color_form.png"));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, CondEditor, ::testing::Values(TestDriver::Sqlite), XTableDriverName);
// A derived fixture does not inherit the instantiation of its base, so its parameterised tests
// need one of their own.
INSTANTIATE_TEST_SUITE_P(Sqlite, ColorEditor, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

// F6 and F5 in the table-form window open the registered editor; its OK filters the grid.
class CondEditorInWindow : public TfWindow {
protected:
    void TearDown() override
    {
        // The editors are registered globally by InstallCondEditors; clearing them here keeps them
        // from later tests.
        SetEditCondGroup({});
        SetEditColorConds({});
        TfWindow::TearDown();
    }
};

TEST_P(CondEditorInWindow, F6AndF5OpenTheDialogsAndOkFiltersTheGrid)
{
    InstallCondEditors();
    Save("OC_COND", "Карточки", [](TTfInfo& i) {
        TCondItem& c = i.Conds.Add();
        c.ID = 1;
        c.Name = "Сумма";
        c.FieldNames = "SUMMA";
    });
    TTfWndForm* w = Open("OC_COND");
    ASSERT_TRUE(w);
    bool seen = false;
    // The command below runs the dialog modally, so the whole exchange with it takes place in this
    // handler. The fixture is not a CondEditor, hence the clicks spelt out instead of Choose and
    // Type.
    OnDialog<TCondFilterForm>([&seen](TCondFilterForm* d) {
        seen = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), "Фильтр");
        QRadioButton* gt = d->OpEntries[coGreater].Radio;
        QTest::mouseClick(gt, Qt::LeftButton, {}, QPoint(5, gt->height() / 2));
        QLineEdit* edit = d->OpEntries[coGreater].Edit1;
        // The field already holds the current row's sum, which the typed 0 must replace.
        edit->selectAll();
        Keys(edit, "0");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    w->RunCommand("FilterBtnClick");
    EXPECT_TRUE(seen);
    // "Сумма" above 0 leaves out the card with -20 and keeps two.
    EXPECT_EQ(w->Table()->RecordCount(), 2);
    // F5: the same dialog for the search, without the filter editor's default.
    seen = false;
    OnDialog<TCondForm>([&seen](TCondForm* d) {
        seen = true;
        // The cast in OnDialog would accept the filter variant too, so its absence has to be
        // checked here.
        EXPECT_FALSE(qobject_cast<TCondFilterForm*>(d));
        EXPECT_EQ(d->windowTitle(), "Поиск");
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    w->RunCommand("FindBtnClick");
    EXPECT_TRUE(seen);
}

TEST_P(CondEditorInWindow, CondDrawOpensTheColourSettingsAndOkColoursTheRows)
{
    InstallCondEditors();
    Save("OC_COLOR", "Карточки", [](TTfInfo& i) {
        TCondItem& c = i.Conds.Add();
        c.ID = 1;
        c.Name = "Сумма";
        c.FieldNames = "SUMMA";
        TTfToolItem& item = *i.ToolBar.Add();
        item.ButtonID = "COND_DRAW";
        item.Hint = "Раскраска строк";
    });
    TTfWndForm* w = Open("OC_COLOR");
    ASSERT_TRUE(w);
    // The button of the window's tool panel, which the main window shows.
    auto* button = static_cast<QToolButton*>(w->Info()->ToolBar.GetItem(0)->Button);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->objectName(), "Tool1Btn");
    bool seen = false;
    OnDialog<TCondColorForm>([&seen](TCondColorForm* d) {
        seen = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), "Настройки раскрашивания");
        EXPECT_EQ(d->RuleCount(), 0);
        // Without rules the focus starts on the button that adds one; with rules it starts on
        // their list.
        EXPECT_EQ(QApplication::focusWidget(), d->NewNastrBtn);
        QTest::mouseClick(d->NewNastrBtn, Qt::LeftButton);
        Keys(d->NastrNameEdit, "Дорогие");
        // Comes before the colour is set, because switching the kind replaces the rule's colour
        // with the one remembered for that kind.
        QTest::mouseClick(d->ColBackgr, Qt::LeftButton);
        // Red is the low byte, so 0x00FFFF is full red and full green without blue.
        d->Rule(0).Color = 0x00FFFF;  // yellow
        QListWidget* list = d->CondList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QRadioButton* gt = d->OpEntries[coGreater].Radio;
        QTest::mouseClick(gt, Qt::LeftButton, {}, QPoint(5, gt->height() / 2));
        QLineEdit* edit = d->OpEntries[coGreater].Edit1;
        edit->selectAll();
        Keys(edit, "50");
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
    });
    // Returns only when the dialog has closed, so the flag and the table's rules can be checked
    // right after it.
    button->click();
    ASSERT_TRUE(seen);
    TXTable& table = *w->Table();
    ASSERT_TRUE(table.Conds.ColorSlots[0]);
    EXPECT_EQ(table.Conds.ColorSlots[0]->Name, "Дорогие");
    EXPECT_TRUE(table.Conds.ColorRulesActive);
    // Stored for the next opening.
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(table.FSettingsStore, false, {}));
        const int node = s.OpenPath(0, table.FSettingsPath + "COLOR_COND\\Дорогие", false, false);
        EXPECT_GT(node, 0);
        if (node > 0) s.ClosePart(node);
        s.Close();
    }
    // The first card (100.5) satisfies the setting, the second (-20) does not.
    table.First();
    // A calculated field carries the result for each row: the rule in slot 0 sets bit 15, the
    // value 32768. 100.5 is above 50, so the bit is set here, and the next row gives 0.
    EXPECT_EQ(table.FieldByName("__CalcCondDraw").AsInteger(), 1 << 15);
    table.Next();
    EXPECT_EQ(table.FieldByName("__CalcCondDraw").AsInteger(), 0);
    table.First();
    // Lets the grid repaint after the cursor moved, before the window is grabbed. The picture is
    // not compared with anything.
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    if (qEnvironmentVariableIsSet("TRAMIN_KEEP_PNG"))
        shot.save(qEnvironmentVariable("TRAMIN_KEEP_PNG") + QStringLiteral("/tf_wnd_colored.png"));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, CondEditorInWindow, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
