// One common place: its names and formula names, the states of its control, value
// comparisons, the notices a new value sends, copies, base places and the empty date.

#include "places_fixture.h"
#include "tableforms/places_messages.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules that hold for a single place without any database: how its name is spelled, how
// the states of its control are read from text and written back, and how its value is compared and
// shown. Most cases are tables of input and expected result run in a loop, with SCOPED_TRACE
// telling which row failed. Places are made on the heap and let go with Release, unless an array
// has become their Owner. The fixture's recording control and form stand in for the screen, so a
// test can count redraws and read the notices sent.
struct NameCase {
    const char16_t* group;
    const char16_t* name;
    const char16_t* formula;
    const char16_t* fullName;
    const char16_t* formulaName;
};

TEST(MestoNames, FullAndFormulaNames)
{
    // A name has two spellings: the static FullName joins group and name with "@", while the
    // member FullName prefers group and formula joined with ".". So doc, data_d, Date gives
    // DOC@DATA_D and DOC.DATE. A group of blanks counts as none and drops the separator, giving
    // ITOG alone, and a blank formula falls back to the "@" spelling.
    const NameCase cases[] = {
        {u"DOC", u"DATA_D", u"", u"DOC@DATA_D", u"DOC@DATA_D"},
        {u"doc", u"data_d", u"Date", u"DOC@DATA_D", u"DOC.DATE"},
        {u"", u"SUMMA", u"", u"SUMMA", u"SUMMA"},
        {u"  ", u"summa", u"itog", u"SUMMA", u"ITOG"},
        {u"VAL", u"KURS", u"   ", u"VAL@KURS", u"VAL@KURS"},
    };
    for (const NameCase& c : cases) {
        // The constructor takes the name second, the group fifth and the formula seventh; all are
        // strings, so a swapped pair would still compile.
        const TMName names(QString(), QString::fromUtf16(c.name), QString(), QString(), QString::fromUtf16(c.group),
                           QString(), QString::fromUtf16(c.formula));
        SCOPED_TRACE(QString::fromUtf16(c.fullName).toStdString());
        EXPECT_EQ(TMesto::FullName(names), QString::fromUtf16(c.fullName));
        EXPECT_EQ(names.FullName(), QString::fromUtf16(c.formulaName));
    }
    EXPECT_EQ(JoinPlaceName(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("#")), QStringLiteral("A#B"));
    // Only the full constructor changes case.
    TMName plain;
    plain.Group = QStringLiteral("doc");
    plain.Name = QStringLiteral("x");
    EXPECT_EQ(plain.Group, QStringLiteral("doc"));
    // FullName raises the case itself, so a name filled field by field still gives the same key as
    // one from the full constructor.
    EXPECT_EQ(TMesto::FullName(plain), QStringLiteral("DOC@X"));
}

TEST(MestoStates, PopStateItemTakesStatesInTurn)
{
    // PopStateItem cuts the first "value;caption" pair off the front of the text it is given, so
    // calling it until it returns false walks all the states.
    QString states = QStringLiteral("1;Да;0;Нет");
    QString caption;
    TMValue value;
    ASSERT_TRUE(PopStateItem(vtNumber, states, caption, value));
    EXPECT_EQ(caption, QStringLiteral("Да"));
    EXPECT_EQ(value.Type(), vtNumber);
    EXPECT_EQ(value.AsDouble(), 1);
    ASSERT_TRUE(PopStateItem(vtNumber, states, caption, value));
    EXPECT_EQ(caption, QStringLiteral("Нет"));
    EXPECT_EQ(value.AsDouble(), 0);
    EXPECT_FALSE(PopStateItem(vtNumber, states, caption, value));

    struct Case {
        TValueType type;
        const char16_t* text;
        bool taken;
        const char16_t* caption;
        const char16_t* rest;
    };
    // A refused call must leave the text as it was, as the vtOther and blank rows show. A number
    // that cannot be read is no refusal: "abc;Нечисло" is still taken, with its caption and a
    // value of the number type.
    const Case cases[] = {
        {vtString, u"A;Первый вариант", true, u"Первый вариант", u""},  // no closing ";": the caption whole
        {vtString, u"A;Первый;B;Второй;", true, u"Первый", u"B;Второй;"},
        {vtOther, u"1;Да", false, u"", u"1;Да"},
        {vtNumber, u"   ", false, u"", u"   "},
        {vtNumber, u"abc;Нечисло", true, u"Нечисло", u""},
        {vtLogical, u"1;Включен;0;Выключен", true, u"Включен", u"0;Выключен"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.text);
        QString cap;
        TMValue v;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PopStateItem(c.type, text, cap, v), c.taken);
        EXPECT_EQ(cap, QString::fromUtf16(c.caption));
        EXPECT_EQ(text, QString::fromUtf16(c.rest));
        // The value is checked only for a taken pair, since a refusal promises nothing about it.
        if (c.taken) {
            EXPECT_EQ(v.Type(), c.type);
        }
    }
}

// A logical state reads as its value whichever way a stored form wrote it; a text that is no
// logical value reads as false.
TEST(MestoStates, LogicalStatesReadAsTheirValues)
{
    // "2" is expected to be false, so a logical state is not simply any number other than zero.
    // Case and surrounding blanks make no difference.
    const std::pair<const char16_t*, bool> cases[] = {
        {u"1", true},     {u"0", false},  {u"true", true}, {u"false", false}, {u"TRUE", true},
        {u" 1 ", true},   {u"Да", true},  {u"Нет", false}, {u"2", false},     {u"abc", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        QString states = QString::fromUtf16(text) + QStringLiteral(";Подпись");
        QString caption;
        TMValue value;
        ASSERT_TRUE(PopStateItem(vtLogical, states, caption, value));
        EXPECT_EQ(value.Type(), vtLogical);
        EXPECT_EQ(value.AsBool(), expected);
        EXPECT_EQ(caption, QStringLiteral("Подпись"));
    }
    // The states text a base writes reads back to the same values.
    TWizCtlInfo written(QStringLiteral("TWizCtlCheckBox"));
    written.Add(new TWizCtlItem(QStringLiteral("Включен"), TMValue(true)));
    written.Add(new TWizCtlItem(QStringLiteral("Выключен"), TMValue(false)));
    // The written text starts with ";", here ";Да;Включен;Нет;Выключен". Without mid(1) the reader
    // would meet an empty value first and every pair would be shifted by one.
    QString states = WizCtlInfoToText(&written).mid(1);
    QString caption;
    TMValue value;
    ASSERT_TRUE(PopStateItem(vtLogical, states, caption, value));
    EXPECT_TRUE(value.AsBool());
    ASSERT_TRUE(PopStateItem(vtLogical, states, caption, value));
    EXPECT_FALSE(value.AsBool());
    EXPECT_EQ(caption, QStringLiteral("Выключен"));
}

TEST(MestoStates, TextOfStatesAndBaseStates)
{
    TWizCtlInfo states(QStringLiteral("Признак"));
    states.Add(new TWizCtlItem(QStringLiteral("Включено"), TMValue(true)));
    states.Add(new TWizCtlItem(QStringLiteral("Код"), TMValue(QStringLiteral("K1"))));
    // Each state is written value first, then caption, with true as "Да" and no closing ";". The
    // name given to the list, "Признак", is not written.
    EXPECT_EQ(WizCtlInfoToText(&states), QStringLiteral(";Да;Включено;K1;Код"));
    EXPECT_EQ(WizCtlInfoToText(nullptr), QString());
    const TWizCtlInfo copy(states);
    ASSERT_EQ(copy.Count(), 2);
    // Copying a list makes new items, so a change to an item of the copy does not reach the
    // source.
    EXPECT_NE(copy.Item(0), states.Item(0));
    EXPECT_EQ(copy.Item(1)->Caption, QStringLiteral("Код"));

    TestBases bases;
    TMBase base;
    base.ValueType = vtLogical;
    base.States = &states;
    bases.bases[QStringLiteral("PLBOOL")] = base;
    // The first argument is the base name under which the base was registered above; through it
    // the place gets its logical type and, having no states of its own, the base's two.
    TMesto* place = new TMesto(TMName(QStringLiteral("PLBOOL"), QStringLiteral("OK"), {}, {}, QStringLiteral("DOC"), {}, {}), 0, 0);
    EXPECT_EQ(place->Value.Type(), vtLogical);
    EXPECT_EQ(place->StateCount(), 2);
    // The same item object comes back, so the base's states are shared with the place and not
    // copied.
    EXPECT_EQ(place->GetState(1), states.Item(1));
    place->AddState(QStringLiteral("Своё"), new TWizCtlItem(QStringLiteral("Один"), TMValue(1)));
    // The first own state replaces the base's list for this place: the count is 1, not 3.
    EXPECT_EQ(place->StateCount(), 1);
    EXPECT_EQ(place->GetState(0)->Caption, QStringLiteral("Один"));
    EXPECT_EQ(place->GetState(5), nullptr);
    place->Release();
    // The states are a local object, so the place, this pointer and the registered base that lead
    // to it are let go before the test ends.
    base.States = nullptr;
    bases.bases.clear();
}

TEST(MestoValues, EqualityAndConversions)
{
    struct Case {
        TMValue a, b;
        bool equal;
    };
    // Values of different types are compared by content, so the text "5" equals the number 5, but
    // letter case counts. Two empty dates are equal, and an untyped value equals an empty text.
    const Case cases[] = {
        {TMValue(5.0), TMValue(5), true},
        {TMValue(QStringLiteral("5")), TMValue(5.0), true},
        {TMValue(QStringLiteral("A")), TMValue(QStringLiteral("a")), false},
        {TMValue(TMDate()), TMValue(TMDate()), true},
        {TMValue(TMDate(TDateTime(45000), false)), TMValue(TMDate()), false},
        {TMValue(true), TMValue(false), false},
        {TMValue(), TMValue(QString()), true},
    };
    for (const Case& c : cases) EXPECT_EQ(MValuesEqual(c.a, c.b), c.equal) << c.a.AsString().toStdString();
    EXPECT_EQ(MValueToVariant(TMValue(TMDate())).AsDouble(), 0);
    EXPECT_EQ(MValueToBlob(TMValue(Blob(QByteArray("xyz")))).Bytes(), QByteArray("xyz"));

    TMesto* place = MakePlace(QStringLiteral("DOC"), QStringLiteral("DATA_D"), TMValue());
    // An empty place has the null date, never the current one.
    EXPECT_EQ(place->AsDate().Val, NullDateNumber);
    EXPECT_EQ(place->AsInteger(), 0);
    EXPECT_EQ(place->AsFloat(), 0);
    place->Value = TMValue(TMDate(TDateTime(45000), false));
    EXPECT_EQ(place->AsDate().Val, 45000);
    place->Value = TMValue(TMDate());
    EXPECT_EQ(place->AsDate().Val, NullDateNumber);
    EXPECT_EQ(place->ShownText().trimmed(), QString());
    place->Release();

    const EMesto error(QStringLiteral("DOC@NONE"));
    // The exception builds its message from the place name and also keeps the bare name for
    // handlers.
    EXPECT_EQ(error.Message(), QStringLiteral("В массиве общих мест отсутствует элемент: \"DOC@NONE\""));
    EXPECT_EQ(error.Name, QStringLiteral("DOC@NONE"));
}

TEST(MestoValues, NewValueNotifiesControlAndForm)
{
    RecordingForm form;
    // The form and control are declared before the array, so they outlive it and the place it
    // holds.
    RecordingControl control(&form);
    TMesto* place = MakePlace(QStringLiteral("DOC"), QStringLiteral("SUMMA"), TMValue(10.0));
    place->Control = &control;
    place->SetValue(TMValue(10));  // equal: nothing
    EXPECT_EQ(control.shown, 0);
    EXPECT_TRUE(form.notices.isEmpty());
    EXPECT_EQ(place->Value.Type(), vtNumber);
    place->SetValue(TMValue(12.5));
    // One changed value gives exactly one redraw and one notice, and the notice names the place by
    // its full name.
    EXPECT_EQ(control.shown, 1);
    EXPECT_EQ(form.notices, QStringList{QStringLiteral("1:DOC@SUMMA")});
    EXPECT_EQ(place->AsFloat(), 12.5);

    control.edit = true;
    control.editText = QStringLiteral("12,50");
    // While the control is being edited the shown text is the editor's own, "12,50", not one
    // formatted from the value 12.5.
    EXPECT_EQ(place->ShownText(), QStringLiteral("12,50"));

    // A copy keeps the control and the actions, not the owner nor the raw image.
    TMasOb array;
    place->Raw = QByteArray("raw");
    TMValid valid(QStringLiteral("P"), QString());
    place->Valid = &valid;
    place->States = new TWizCtlInfo(QStringLiteral("С"));
    array.AddMesto(place);
    ASSERT_EQ(place->Owner, &array);
    TMesto* copy = new TMesto(*place);
    EXPECT_EQ(copy->Control, &control);
    EXPECT_EQ(copy->Owner, nullptr);
    EXPECT_TRUE(copy->Raw.isEmpty());
    // The action is shared by pointer, whereas the states below are duplicated, so each place has
    // its own list.
    EXPECT_EQ(copy->Valid, &valid);
    ASSERT_NE(copy->States, nullptr);
    EXPECT_NE(copy->States, place->States);
    EXPECT_EQ(copy->FullName(), QStringLiteral("DOC@SUMMA"));
    // Only the copy is released here: it has no owner, while the first place now belongs to the
    // array.
    copy->Release();
}

}  // namespace
