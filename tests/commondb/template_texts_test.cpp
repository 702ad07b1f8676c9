/*
 * Checks how condition templates become SQL text, bound selects and query parameter values. The
 * fixture describes the cards table before each test and keeps one evaluator, which works out the
 * formulas written inside the text. Conditions in the item form are put together by a small helper
 * and go either to BuildSelectText, which writes values into the statement, or to BuildSelectSql,
 * which returns them beside it as parameters. The last test sets typed parameters from name and
 * value pairs.
 */
#include "commondb/template_texts.h"

#include "commondb_fixture.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/param.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

// Items are separated by the broken bar, U+00A6, which is a different character from the ordinary
// vertical bar.
const QString B = QStringLiteral("\u00A6");

// Puts the separator before each item, the first included, so {"", "KOD"} gives two bars and then
// KOD. A leading bar is what marks the item form; the condition itself starts at item 1, which is
// why the lists below open with an empty or dummy item 0.
QString Bar(std::initializer_list<const char*> items)
{
    QString text;
    for (const char* i : items) text += B + QString::fromUtf8(i);
    return text;
}

class Templates : public ::testing::Test {
protected:
    void SetUp() override
    {
        DescribeTextCards(info);
    }
    // Sets the server kind on each call, so a kind used by one check, such as 7, does not leak
    // into the next.
    QString Select(const QString& condition, int kind = 0)
    {
        info.ServerKind = static_cast<quint8>(kind);
        return BuildSelectText(condition, info, ev);
    }
    TTblInfo info;
    TEvaluate ev;
};

TEST_F(Templates, SubstFormulas)
{
    struct Case {
        const char* text;
        int kind;
        const char* expected;
    };
    // The two marks differ in what they write. A result in <{ }> becomes an SQL literal: x'y turns
    // into 'x''y', and a date follows the server kind. A result in <[ ]> goes in bare, so FIELD_1
    // stays unquoted. A mark that is never closed is left in the text as it stands, while closed
    // marks before it are still replaced.
    const Case cases[] = {
        {"A=<{1+1}> AND B=<{\"x'y\"}>", 0, "A=2 AND B='x''y'"},
        {"D=<{[05.03.2001]}>", 4, "D=DATE '2001-03-05'"},
        {"D=<{[05.03.2001]}>", 0, "D='2001-03-05'"},
        {"N=<[2*3]> F=<[\"FIELD_1\"]>", 0, "N=6 F=FIELD_1"},
        {"<[1]><{2}>", 0, "12"},
        {"open <{1+1", 0, "open <{1+1"},
        {"X=<{1}> open <[2", 0, "X=1 open <[2"},
        {"no marks", 0, "no marks"},
    };
    for (const Case& c : cases) EXPECT_EQ(SubstFormulas(c.text, ev, c.kind), c.expected) << c.text;
    // Since <[ ]> writes without quotes, its result must be a number or a name; other text raises
    // instead of reaching the statement.
    EXPECT_EQ(MessageOf([&] { SubstFormulas("X=<[\"1 OR 1=1\"]>", ev, 0); }),
              "Значение формулы '1 OR 1=1' не является ни числом, ни именем");
    EXPECT_THROW(SubstFormulas("X=<{1+}>", ev, 0), EEvExcept);
}

TEST_F(Templates, SelectTexts)
{
    const QString base = "Select * From \"T_CARDS\"";
    // A text that starts with neither a semicolon nor a bar adds no condition and raises nothing.
    EXPECT_EQ(Select("anything"), base);
    // After a semicolon the rest is taken as a ready condition with real column names, and only
    // its formulas are replaced.
    EXPECT_EQ(Select(";F_KOD=<{2000+3}>"), base + " Where F_KOD=2003");
    EXPECT_EQ(Select(";"), base);
    // Items are read as name, sign and value, then a connector or ORDER BY. KOD, = and the formula
    // give F_KOD = 2003, AND leads to the next three, and the names after ORDER BY are looked up
    // in the same way.
    EXPECT_EQ(Select(Bar({"", "KOD", "=", "<{2000+3}>", "AND", "NAME", "<>", "''", "ORDER BY", "KOD"})),
              base + " Where F_KOD = 2003 AND F_NAME <> '' ORDER BY F_KOD");
    EXPECT_EQ(Select(Bar({"", "ORDER BY", "NAME", "KOD"})), base + " ORDER BY F_NAME, F_KOD");
    // Field names and signs match in either letter case: name finds F_NAME and like is written as
    // LIKE, while the connector keeps the case it was given.
    EXPECT_EQ(Select(Bar({"", "name", "like", "'A%'", "or", "DAT", "is not", "null"})),
              base + " Where F_NAME LIKE 'A%' or F_DAT IS NOT NULL");
    // A number is read and written anew, not copied, so -1.50 comes out as -1.5.
    EXPECT_EQ(Select(Bar({"", "KOD", ">=", "-1.50"})), base + " Where F_KOD >= -1.5");
    EXPECT_EQ(Select(Bar({"", "DAT", "<", "<{[25.12.2003]}>"}), 7),
              "Select * From \"T_CARDS\" Where F_DAT < TO_DATE('2003-12-25','YYYY-MM-DD')");
    // The server kind changes the table's quoting as well as the date literal: brackets here,
    // double quotes for kind 7.
    EXPECT_EQ(Select(Bar({"", "DAT", "<", "<{[25.12.2003]}>"}), 3),
              "Select * From [T_CARDS] Where F_DAT < '20031225'");
    EXPECT_EQ(Select(Bar({"x", ""})), base);  // item 1 blank: nothing is built
    EXPECT_EQ(Select(Bar({"x"})), base);
}

TEST_F(Templates, SelectTextsRefuseWhatCouldChangeTheStatement)
{
    // A null message stands for an incomplete condition, whose error quotes the whole text rather
    // than a single item.
    struct Case {
        QString text;
        const char* message;
    };
    const Case cases[] = {
        {Bar({"", "NOPE", "=", "1"}), "Таблица:  CARDS\nНет поля с псевдонимом 'NOPE'"},
        {Bar({"", "KOD", "=", "1", "; DROP", "KOD", "=", "1"}), "Недопустимый элемент условия '; DROP'"},
        {Bar({"", "KOD", "= 1 OR 1 =", "1"}), "Недопустимый элемент условия '= 1 OR 1 ='"},
        {Bar({"", "KOD", "=", "1 OR 1=1"}), "Недопустимый элемент условия '1 OR 1=1'"},
        {Bar({"", "NAME", "=", "'a' OR 'b'"}), "Недопустимый элемент условия ''a' OR 'b''"},
        {Bar({"", "KOD", "=", "1", "ORDER BY", "KOD; DROP TABLE X"}),
         "Таблица:  CARDS\nНет поля с псевдонимом 'KOD; DROP TABLE X'"},
        {Bar({"", "KOD", "="}), nullptr},
        {Bar({"", "KOD", "=", "1", "AND", "NAME"}), nullptr},
    };
    for (const Case& c : cases) {
        const QString message = MessageOf([&] { Select(c.text); });
        if (c.message)
            EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.text.toStdString();
        else
            EXPECT_EQ(message, "Неполное условие в тексте '" + c.text + "'");
    }
}

// The bound form: the statement holds the column names, the signs and ":GRDn" marks only;
// every value, a quote or a formula's text included, is a parameter.
TEST_F(Templates, BoundSelectsCarryEveryValueAsAParameter)
{
    const QString base = "Select * From \"T_CARDS\"";
    struct Case {
        QString text;
        QString sql;
        QList<QVariant> values;  // as the parameters' Variants read back
    };
    // A quoted value loses its quotes and doubled quotes become single, so 'O''Brien' is bound as
    // O'Brien; for DAT the quoted text is bound as a date. In the semicolon form the <{ }> result
    // is bound, 2003 here, while <[7*2]> is written into the statement as 14 and a plain literal
    // stays where it was.
    const std::vector<Case> cases = {
        {B, base, {}},
        {Bar({"", "NAME", "=", "'O''Brien'"}), base + " Where F_NAME = :GRD1", {QStringLiteral("O'Brien")}},
        {Bar({"", "NAME", "=", "<{\"x' OR 1=1 --\"}>", "or", "KOD", ">=", "-1.50", "ORDER BY", "KOD", "NAME"}),
         base + " Where F_NAME = :GRD1 OR F_KOD >= :GRD2 ORDER BY F_KOD, F_NAME",
         {QStringLiteral("x' OR 1=1 --"), -1.5}},
        {Bar({"", "DAT", "is not", "null", "AND", "DAT", "<", "'25.12.2003'"}),
         base + " Where F_DAT IS NOT NULL AND F_DAT < :GRD1", {QDate(2003, 12, 25)}},
        {Bar({"", "ORDER BY", "NAME"}), base + " ORDER BY F_NAME", {}},
        {";F_KOD = <{2000+3}> AND F_NAME <> ';' AND F_KOD < <[7*2]>", base + " Where F_KOD = :GRD1 AND F_NAME <> ';' AND F_KOD < 14",
         {2003.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TFilterSql sql = BuildSelectSql(c.text, info, ev);
        EXPECT_EQ(sql.condition, c.sql);
        // Has to be fatal, because the loop below indexes the parameters by the number of expected
        // values.
        ASSERT_EQ(sql.params.size(), c.values.size());
        for (qsizetype i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(sql.params[i].first, QStringLiteral("GRD%1").arg(i + 1));
            const Variant& v = sql.params[i].second;
            if (c.values[i].typeId() == QMetaType::QDate) EXPECT_EQ(ToQDate(v.AsDateTime()), c.values[i].toDate());
            else if (c.values[i].typeId() == QMetaType::Double) EXPECT_DOUBLE_EQ(v.AsDouble(), c.values[i].toDouble());
            else EXPECT_EQ(v.AsString(), c.values[i].toString());
        }
    }
    const QString bad = QString::fromUtf16(u"Неверное условие отбора: ");
    // Every refusal gives one message with the full text. A semicolon inside quotes passed above,
    // but one outside them is refused, and so is a text with no leading mark, for which
    // BuildSelectText returns the plain select.
    for (const QString& text : {Bar({"", "NOPE", "=", "1"}), Bar({"", "KOD", "=", "1", "XOR", "KOD", "=", "2"}),
                                Bar({"", "KOD", "=<", "1"}), Bar({"", "KOD", "=", "1 OR 1=1"}), Bar({"", "KOD", "IS", "1"}),
                                Bar({"", "KOD", "=", "1", "ORDER BY", "KOD; DROP TABLE X"}), Bar({"", "KOD", "="}),
                                QStringLiteral(";F_KOD = 1; DELETE FROM T_CARDS"), QStringLiteral(";F_KOD = <[\"1 OR 1=1\"]>"),
                                QStringLiteral("F_KOD = 1")})
        EXPECT_EQ(MessageOf([&] { BuildSelectSql(text, info, ev); }), bad + text) << text.toStdString();
}

TEST_F(Templates, QueryParameters)
{
    ScriptedPrompts prompts;
    TParams params;
    params.CreateParam(ftInteger, "KOD", ptInput);
    params.CreateParam(ftDate, "DAT", ptInput);
    params.CreateParam(ftString, "NAME", ptInput);
    params.CreateParam(ftUnknown, "ANY", ptInput);

    // mid(1) drops the leading bar, so the text starts as xKOD. The function passes over that
    // first character and reads the items after it in pairs of name and value.
    CheckQueryParams("x" + Bar({"KOD", "12", "DAT", "05.03.2001", "NAME", "<{\"a\"+\"b\"}>", "ANY", "O'Neil"}).mid(1),
                     params, ev);
    EXPECT_EQ(params.ParamByName("KOD").AsInteger(), 12);
    EXPECT_EQ(params.ParamByName("DAT").AsDateTime(), EncodeDate(2001, 3, 5));
    EXPECT_EQ(params.ParamByName("NAME").AsString(), "ab");
    EXPECT_EQ(params.ParamByName("ANY").AsString(), "O'Neil");

    // The first value blank: nothing at all is set.
    CheckQueryParams("x" + Bar({"KOD", " ", "NAME", "zz"}).mid(1), params, ev);
    EXPECT_EQ(params.ParamByName("NAME").AsString(), "ab");

    // Pairs are applied one at a time with no undo, so those ahead of a bad name keep their new
    // values.
    EXPECT_EQ(MessageOf([&] { CheckQueryParams("x" + Bar({"KOD", "7", "NOPE", "1"}).mid(1), params, ev); }),
              "Неверное имя параметра 'NOPE' в запросе");
    EXPECT_EQ(params.ParamByName("KOD").AsInteger(), 7);  // set before the bad name
    EXPECT_EQ(MessageOf([&] { CheckQueryParams("x" + Bar({"KOD", "8", "NAME"}).mid(1), params, ev); }),
              "Нет значения параметра 'NAME' в запросе");

    // A text that does not read is reported; the parameter gets the empty date, as 0.
    prompts.Answer(1, "Неверный формат даты");
    CheckQueryParams("x" + Bar({"KOD", "1", "DAT", "31.02.2001"}).mid(1), params, ev);
    // Shows that the message really appeared; a date quietly set to 0 would leave the scripted
    // answer unused.
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(params.ParamByName("DAT").AsDateTime(), TDateTime(0));
}

}  // namespace
