// Conditions and groups: the operator table, defaults, copying, binding to a data set,
// classifying and the questions whether SQL can do a selection.

#include "cond_fixture.h"
#include "tables/cond_messages.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of operator codes, fields and values through condition items and groups and compares
// each outcome with the one written in its row. The plain tests need no data: they look at
// operator texts, fresh or copied groups and single parameters. The fixture tests bind groups to
// an open set in memory and then read what binding left in the items. Binding may also change an
// item's operator, so tests that need a certain operator set it again between binding and the
// question they ask.
class CondModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        DefineCondFields(ds);
        // The calculated field is added before Open and beside the stored columns, so that binding
        // can find it by name like the others.
        ds.AddField(QStringLiteral("CALC"), ftString, 10, fkCalculated);
        ds.Open();
    }
    // The six values follow the order of DefineCondFields; CALC has no value here because it is
    // calculated.
    CondMemoryDataSet ds{{{QString("a"), QString("b"), 1.0, QDate(2001, 1, 5), QString("m"), QByteArray("x")}}};
};

// The codes are written as plain numbers, so a renumbered operator shows up as a wrong name. Name
// and caption are checked apart because they differ in more than the capital: code 7 is "входит в"
// as a name but "Входит в строку" as a caption.
TEST(CondOperators, NamesCaptionsAndTextOnlyMarks)
{
    struct Row {
        int code;
        const char16_t* name;
        const char16_t* caption;
        bool textOnly;
    };
    const Row rows[] = {
        {0, u"равно", u"Равно", false},
        {1, u"буквально равно", u"Буквально равно", true},
        {2, u"не равно", u"Не равно", false},
        {3, u"больше", u"Больше", false},
        {4, u"меньше", u"Меньше", false},
        {5, u"больше или равно", u"Больше или равно", false},
        {6, u"меньше или равно", u"Меньше или равно", false},
        {7, u"входит в", u"Входит в строку", true},
        {8, u"включает в себя", u"Включает в себя", true},
        {9, u"начинается с", u"Начинается с", true},
        {10, u"заканчивается на", u"Кончается на", true},
        {11, u"похоже на", u"Похоже на", true},
        {12, u"в диапазоне от", u"В диапазоне от", false},
        {13, u"нет условий", u"Нет условий", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(CondOpName(r.code), QString::fromUtf16(r.name));
        EXPECT_EQ(CondOpCaption(r.code), QString::fromUtf16(r.caption));
        EXPECT_EQ(CondOpTextOnly(r.code), r.textOnly);
    }
    // 14 is the first code past the table and -1 the last before it, while 255 is the largest an
    // item's operator can hold after the quint8 cast. They get the same text instead of an error.
    EXPECT_EQ(CondOpName(14), QStringLiteral("Неизвестный тип элемента"));
    EXPECT_EQ(CondOpName(-1), QStringLiteral("Неизвестный тип элемента"));
    EXPECT_EQ(CondOpName(255), QStringLiteral("Неизвестный тип элемента"));
}

TEST(CondDefaults, ItemAndGroupStartAsThePartSays)
{
    TCondGroup g(QStringLiteral("Фильтр"));
    EXPECT_EQ(g.Name, QStringLiteral("Фильтр"));
    EXPECT_EQ(g.Color, 0xFFFFFFu);
    EXPECT_TRUE(g.ColorIsText);
    EXPECT_EQ(g.Position, 0);
    EXPECT_TRUE(g.Active);
    EXPECT_FALSE(g.IsDefault);
    EXPECT_EQ(g.CurIndex, 0);
    const TCondItem& c = g.Add();
    EXPECT_EQ(c.Collection(), &g);
    EXPECT_EQ(c.Op, coNone);
    EXPECT_EQ(c.Kind, cvkText);
    EXPECT_TRUE(c.Value1.IsNull());
    // A fresh value is null and has no type yet.
    EXPECT_EQ(c.Value1.DataType, ftUnknown);
    EXPECT_EQ(c.FieldCount, 0);
    EXPECT_FALSE(c.ClientOnly);
    // The group already holds an item here, but one with coNone does not count as a condition.
    EXPECT_FALSE(g.HasConditions());

    // The constructor takes name, colour, text flag, position, active, default in that order.
    const TCondGroup rule(QStringLiteral("R"), 0xFF, false, 3, false, true);
    // Every argument differs from the default checked above, so one that the constructor ignored
    // would be noticed.
    EXPECT_EQ(rule.Color, 0xFFu);
    EXPECT_FALSE(rule.ColorIsText);
    EXPECT_EQ(rule.Position, 3);
    EXPECT_FALSE(rule.Active);
    EXPECT_TRUE(rule.IsDefault);
}

TEST(CondAssign, CopiesItemsAndKeepsOwnNameUnlessAskedAndNeverIsDefault)
{
    // The group settings differ from the defaults, so a setting that was not copied cannot pass by
    // chance.
    TCondGroup src(QStringLiteral("Схема"), 0x00FF00, false, 4, false, true);
    src.CurIndex = 1;
    TCondItem& a = AddCond(src, QStringLiteral("NAME"), coEqual, QStringLiteral("x"));
    a.HasLookup = true;
    a.LookupForm = QStringLiteral("SPR");
    a.RawData = QByteArray("raw");
    // The second value gets a type of its own, which shows that the copy takes the type along with
    // the value.
    a.Value2.SetAsFloat(2.5);
    AddCond(src, QStringLiteral("SUMMA"), coRange, QStringLiteral("1"), QStringLiteral("5"));

    TCondGroup named(QStringLiteral("Свое"));
    named.Assign(src);
    EXPECT_EQ(named.Name, QStringLiteral("Свое"));
    ASSERT_EQ(named.Count(), 2);
    EXPECT_EQ(named[0].Value1.AsString(), QStringLiteral("x"));
    EXPECT_EQ(named[0].Value2.DataType, ftFloat);
    EXPECT_EQ(named[0].LookupForm, QStringLiteral("SPR"));
    // Raw data is the one item member checked here that is not carried over.
    EXPECT_TRUE(named[0].RawData.isEmpty());
    // A copied item belongs to the group it was copied into, not to the source.
    EXPECT_EQ(named[0].Collection(), &named);
    EXPECT_EQ(named.CurIndex, 1);
    EXPECT_EQ(named.Color, 0x00FF00u);
    EXPECT_FALSE(named.ColorIsText);
    EXPECT_EQ(named.Position, 4);
    EXPECT_FALSE(named.Active);
    EXPECT_FALSE(named.IsDefault);

    // With no name of its own the target takes the source's name, even through plain Assign.
    TCondGroup unnamed;
    unnamed.Assign(src);
    EXPECT_EQ(unnamed.Name, QStringLiteral("Схема"));
    named.AssignWithName(src);
    EXPECT_EQ(named.Name, QStringLiteral("Схема"));
    // The group held two items before this second copy and still holds two, not four: assigning
    // replaces the items.
    EXPECT_EQ(named.Count(), 2);
}

TEST_F(CondModel, BindingTakesAtMostFifteenNamesAndLeavesMissingOnesEmpty)
{
    struct Row {
        const char* names;
        int count;
        int op;  // after binding an active condition
    };
    // A closing semicolon adds no name, and blanks and letter case do not matter. An empty list
    // still counts as one name. The operator is switched off when the first name is not found,
    // while a later missing name leaves it on. Repeated names are counted separately, up to
    // fifteen.
    const Row rows[] = {
        {"NAME;NAME2", 2, coEqual},
        {"NAME;NAME2;", 2, coEqual},
        {" name ; Name2 ", 2, coEqual},
        {"", 1, coNone},
        {"NOPE;NAME", 2, coNone},
        {"NAME;NOPE", 2, coEqual},
        {"NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME;NAME2", 15, coEqual},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.names);
        TCondGroup g;
        AddCond(g, QString::fromUtf8(r.names), coEqual, QStringLiteral("a"));
        g.BindFields(ds);
        const TCondItem& c = g[0];
        EXPECT_EQ(c.FieldCount, r.count);
        EXPECT_EQ(c.Op, r.op);
    }
    TCondGroup g;
    AddCond(g, QStringLiteral("NAME;NOPE;NAME2"), coEqual, QStringLiteral("a"));
    g.BindFields(ds);
    EXPECT_EQ(g[0].BoundFields[0], ds.FindField(QStringLiteral("NAME")));
    // A missing name keeps its place as a null pointer, so places match the order of the names,
    // and code that walks them must expect null.
    EXPECT_EQ(g[0].BoundFields[1], nullptr);
    EXPECT_EQ(g[0].BoundFields[2], ds.FindField(QStringLiteral("NAME2")));
}

TEST_F(CondModel, ClassifyingByTheFirstField)
{
    struct Row {
        const char* field;
        bool noClientOnly, noMemo;
        bool none;  // no condition possible
        int kind;
        bool clientOnly;
    };
    // A memo or calculated field can be used but is marked client-only, and noClientOnly refuses
    // both. noMemo refuses the memo, and a blob or an unknown field is refused even with both
    // flags off.
    const Row rows[] = {
        {"NAME", false, false, false, cvkText, false},
        {"SUMMA", false, false, false, cvkNumber, false},
        {"D", false, false, false, cvkDate, false},
        {"NOTE", false, false, false, cvkText, true},
        {"NOTE", true, false, true, cvkText, false},
        {"NOTE", false, true, true, cvkText, false},
        {"PIC", false, false, true, cvkText, false},
        {"CALC", false, false, false, cvkText, true},
        {"CALC", true, false, true, cvkText, false},
        {"NOPE", false, false, true, cvkText, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.field) + (r.noClientOnly ? " noClientOnly" : "") + (r.noMemo ? " noMemo" : ""));
        TCondGroup g;
        TCondItem& c = AddCond(g, QString::fromUtf8(r.field), coEqual, QStringLiteral("1"));
        c.BindFields(ds);  // binding classifies with both flags false
        // Binding has already classified the item, so its marks are put back; otherwise the checks
        // below could see the result of that earlier call.
        c.ClientOnly = false;
        c.Op = coEqual;
        EXPECT_EQ(c.Classify(r.noClientOnly, r.noMemo), r.none);
        // Refusing a field also switches the condition off.
        EXPECT_EQ(c.Op, r.none ? coNone : coEqual);
        // In refused rows the kind is only a filler and is not compared.
        if (!r.none) {
            EXPECT_EQ(c.Kind, r.kind);
        }
        EXPECT_EQ(c.ClientOnly, r.clientOnly);
    }
}

TEST_F(CondModel, WhetherSqlCanDoTheSelection)
{
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, int>> conds;  // field, operator
        bool sql;
    };
    // A group without active conditions can still go to SQL. One active condition that SQL cannot
    // do is enough to refuse the whole group, even when a plain one follows it, but the same field
    // with coNone does no harm.
    const Row rows[] = {
        {"no condition", {}, true},
        {"all off", {{"NAME", coNone}, {"NAME", coNone}}, true},
        {"plain", {{"NAME", coEqual}, {"SUMMA", coGreater}}, true},
        {"similar only", {{"NAME", coSimilar}}, false},
        {"in string", {{"NAME", coInString}}, false},
        {"calculated before others", {{"CALC", coEqual}, {"NAME", coEqual}}, false},
        {"memo", {{"NOTE", coContains}}, false},
        {"client-only but off", {{"CALC", coNone}, {"NAME", coEqual}}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TCondGroup g;
        for (const auto& [field, op] : r.conds) AddCond(g, QString::fromUtf8(field), op, QStringLiteral("a"));
        g.BindFields(ds);
        // Binding can switch operators off, so the row's own are restored before the questions are
        // asked.
        for (int i = 0; i < g.Count(); ++i) g[i].Op = quint8(r.conds[size_t(i)].second);
        EXPECT_EQ(g.CanBuildSQL(), r.sql);
        bool any = false;
        for (const auto& c : r.conds) any = any || c.second != coNone;
        EXPECT_EQ(g.HasConditions(), any);
    }
}

TEST(CondValues, TextsConvertToTheValueTypeOrRaise)
{
    TParam untyped;
    // A value without a type accepts any text and becomes a string.
    SetCondValueText(untyped, QStringLiteral("1 OR 1=1"));
    EXPECT_EQ(untyped.DataType, ftString);

    TParam number;
    // The type is set first because it decides how the text is converted.
    number.DataType = ftFloat;
    SetCondValueText(number, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(number.AsFloat(), 12.5);
    EXPECT_EQ(CondValueText(number), QStringLiteral("12.5"));
    EXPECT_THROW(SetCondValueText(number, QStringLiteral("1;DROP TABLE T")), EConvertError);
    // An empty text is not a conversion error: it makes the value null, and null reads back as an
    // empty text.
    SetCondValueText(number, QString());
    EXPECT_TRUE(number.IsNull());
    EXPECT_EQ(CondValueText(number), QString());

    TParam date;
    date.DataType = ftDate;
    // The day comes first, so this is 5 January.
    SetCondValueText(date, QStringLiteral("05.01.2001"));
    EXPECT_EQ(date.Value().toDate(), QDate(2001, 1, 5));
    EXPECT_EQ(CondValueText(date), QStringLiteral("05.01.2001"));
    EXPECT_THROW(SetCondValueText(date, QStringLiteral("32.01.2001")), EConvertError);

    TParam whole;
    whole.DataType = ftInteger;
    // Digits at the start are not enough; the whole text must convert.
    EXPECT_THROW(SetCondValueText(whole, QStringLiteral("1.5x")), EConvertError);
}

}  // namespace
