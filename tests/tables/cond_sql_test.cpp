// The WHERE text of condition groups per server kind, the record matcher and the readable
// texts, as tables of cases.

#include "cond_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/db_error.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Runs tables of cases through condition groups and checks three results: the WHERE text from
// BuildWhere, the records MatchRecord accepts and the readable text from GetText. The usual order
// is AddCond with the condition switched off, then BindFields to tie it to the fixture's dataset,
// then the operator. BuildWhere and GetText depend on the type of the bound field, while
// MatchRecord also reads the dataset's current record. In both the WHERE and the matching tables
// NULL counts as an empty text, a zero or the earliest date, so the two ways of filtering must
// agree on it.
QVariant Null() { return {}; }

class CondSql : public CondDataTest {
protected:
    // One record is enough here, because most of these tests need the field types and not the
    // data. Its NAME is "a", which satisfies the first condition of the refusal test below, so
    // MatchRecord can't stop at a false first condition before it meets the bad value.
    CondSql() : CondDataTest({{QString("a"), QString("b"), 1.0, QDate(2001, 1, 5), QString("m"), QByteArray("x")}}) {}
};

struct WhereRow {
    // One field name, or several separated by semicolons. Each field gets its own bracketed
    // alternative, so NAME;NAME2 gives (...) OR (...) inside the condition's outer brackets.
    const char* fields;
    int op;
    const char* v1;
    const char* v2;
    // The server kind passed to BuildWhere. It selects the trimming functions, the way case is
    // ignored and the date literal: 05.01.2001 becomes '2001-01-05' for kind 0, DATE '2001-01-05'
    // for kind 4 and '20010105' for kind 3.
    int kind;
    // The exact text expected, blanks and brackets included. An empty string means that the
    // condition adds nothing to the WHERE text.
    const char* where;
};

TEST_F(CondSql, OneConditionPerOperatorAndKind)
{
    // OR ... IS NULL is expected wherever the empty value would pass the comparison: SUMMA>-1
    // takes NULL because 0 > -1, while SUMMA>=2 doesn't. A range with one end empty turns into a
    // single >= or <=. In LIKE patterns % and _ from the value get a backslash, and ESCAPE appears
    // only then, so "50%" gives '%50\%%'. A leading blank in a coContains value is significant, so
    // " ab" is searched in NAME without TRIM. coInString and coSimilar have no SQL form and give
    // an empty text; MatchRecord has to apply them.
    const WhereRow rows[] = {
        // Texts.
        {"NAME", coEqual, "abc", "", 0, "((UPPER(TRIM(NAME))='ABC'))"},
        {"NAME", coEqual, " абв ", "", 4, "((UPPER(TRIM(NAME))='АБВ'))"},
        {"NAME", coEqual, "", "", 0, "((UPPER(TRIM(NAME))='' OR NAME IS NULL))"},
        {"NAME", coEqual, "", "", 4, "((UPPER(TRIM(NAME))=' ' OR NAME IS NULL))"},
        {"NAME", coLiteral, "abc ", "", 4, "((NAME='abc '))"},
        {"NAME", coLiteral, "abc ", "", 0, "((RTRIM(NAME)='abc'))"},
        {"NAME", coNotEqual, "X", "", 0, "((UPPER(TRIM(NAME))<>'X' OR NAME IS NULL))"},
        {"NAME", coGreater, "x", "", 0, "((TRIM(NAME) COLLATE UNICODE_NOCASE>'x'))"},
        {"NAME", coLess, "X", "", 0, "((TRIM(NAME) COLLATE UNICODE_NOCASE<'X' OR NAME IS NULL))"},
        {"NAME", coLess, "Ab", "", 4, "((LOWER(TRIM(NAME))<'ab' OR NAME IS NULL))"},
        {"NAME", coGreaterEq, "X", "", 0, "((TRIM(NAME) COLLATE UNICODE_NOCASE>='X'))"},
        {"NAME", coLessEq, "X", "", 0, "((TRIM(NAME) COLLATE UNICODE_NOCASE<='X' OR NAME IS NULL))"},
        {"NAME", coInString, "X", "", 0, ""},
        {"NAME", coContains, "ab", "", 0, "((UPPER(TRIM(NAME)) LIKE '%AB%'))"},
        {"NAME", coContains, " ab", "", 0, "((UPPER(NAME) LIKE '% AB%'))"},
        {"NAME", coContains, "", "", 0, "((UPPER(TRIM(NAME)) LIKE '%%' OR NAME IS NULL))"},
        {"NAME", coContains, "50%", "", 4, "((UPPER(TRIM(NAME)) LIKE '%50\\%%' ESCAPE '\\'))"},
        {"NAME", coStartsWith, "ив", "", 0, "((UPPER(TRIM(NAME)) LIKE 'ИВ%'))"},
        {"NAME", coStartsWith, "a_b", "", 0, "((UPPER(TRIM(NAME)) LIKE 'A\\_B%' ESCAPE '\\'))"},
        {"NAME", coStartsWith, "", "", 0, "((UPPER(TRIM(NAME)) LIKE '%' OR NAME IS NULL))"},
        {"NAME", coEndsWith, "ов", "", 0, "((UPPER(TRIM(NAME)) LIKE '%ОВ'))"},
        {"NAME", coSimilar, "ов", "", 0, ""},
        {"NAME", coRange, "a", "z", 0, "((TRIM(NAME) COLLATE UNICODE_NOCASE BETWEEN 'a' AND 'z'))"},
        {"NAME", coRange, " Аб", "Я ", 4, "((LOWER(TRIM(NAME)) BETWEEN 'аб' AND 'я'))"},
        {"NAME", coRange, "b", "", 0, "((TRIM(NAME) COLLATE UNICODE_NOCASE>='b'))"},
        {"NAME", coRange, "", "b", 0, "((TRIM(NAME) COLLATE UNICODE_NOCASE<='b' OR NAME IS NULL))"},
        {"NAME", coRange, "", "", 4, "((LOWER(TRIM(NAME))>=' ' OR NAME IS NULL))"},
        {"NAME", coEqual, "it's", "", 0, "((UPPER(TRIM(NAME))='IT''S'))"},
        {"NAME", coContains, "'%", "", 0, "((UPPER(TRIM(NAME)) LIKE '%''\\%%' ESCAPE '\\'))"},
        {"NAME", coEqual, "abc", "", 7, "((UPPER(RTRIM(LTRIM(NAME)))='ABC'))"},
        {"NAME", coEqual, "abc", "", 5, "((UPPER(TRIM(NAME))='ABC'))"},
        {"NAME", coStartsWith, "o'k_", "", 3, "((UPPER(RTRIM(LTRIM(NAME))) LIKE 'O''K\\_%' ESCAPE '\\'))"},
        {"NAME", coRange, "a", "я", 7, "((UPPER(RTRIM(LTRIM(NAME))) BETWEEN 'A' AND 'Я'))"},
        {"NAME;NAME2", coEqual, "a", "", 0, "((UPPER(TRIM(NAME))='A') OR (UPPER(TRIM(NAME2))='A'))"},
        // Numbers.
        {"SUMMA", coEqual, "5", "", 0, "((SUMMA=5))"},
        {"SUMMA", coEqual, "0", "", 0, "((SUMMA=0 OR SUMMA IS NULL))"},
        {"SUMMA", coNotEqual, "5", "", 0, "((SUMMA<>5 OR SUMMA IS NULL))"},
        {"SUMMA", coGreater, "-1", "", 0, "((SUMMA>-1 OR SUMMA IS NULL))"},
        {"SUMMA", coLess, "1.5", "", 0, "((SUMMA<1.5 OR SUMMA IS NULL))"},
        {"SUMMA", coGreaterEq, "1e3", "", 0, "((SUMMA>=1000))"},
        {"SUMMA", coLessEq, " 7 ", "", 0, "((SUMMA<=7 OR SUMMA IS NULL))"},
        {"SUMMA", coRange, "1", "5", 0, "((SUMMA BETWEEN 1 AND 5))"},
        {"SUMMA", coRange, "", "0", 0, "((SUMMA<=0 OR SUMMA IS NULL))"},
        {"SUMMA", coRange, "2", "", 0, "((SUMMA>=2))"},
        {"SUMMA", coRange, "-3", "", 0, "((SUMMA>=-3 OR SUMMA IS NULL))"},
        // Dates, each kind's own literal.
        {"D", coEqual, "05.01.2001", "", 0, "((D='2001-01-05'))"},
        {"D", coEqual, "05.01.2001", "", 4, "((D=DATE '2001-01-05'))"},
        {"D", coEqual, "05.01.2001", "", 3, "((D='20010105'))"},
        {"D", coEqual, "05.01.2001", "", 7, "((D=TO_DATE('2001-01-05','YYYY-MM-DD')))"},
        {"D", coEqual, "05.01.2001", "", 5, "((D='20010105'))"},
        {"D", coEqual, "05.01.2001", "", 6, "((D={d '2001-01-05'}))"},
        {"D", coRange, "01.01.2001", "31.12.2001", 7,
         "((D BETWEEN TO_DATE('2001-01-01','YYYY-MM-DD') AND TO_DATE('2001-12-31','YYYY-MM-DD')))"},
        {"D", coNotEqual, "05.01.2001", "", 0, "((D<>'2001-01-05' OR D IS NULL))"},
        {"D", coGreater, "05.01.2001", "", 0, "((D>'2001-01-05'))"},
        {"D", coLess, "05.01.2001", "", 0, "((D<'2001-01-05' OR D IS NULL))"},
        {"D", coGreaterEq, "05.01.2001", "", 0, "((D>='2001-01-05'))"},
        {"D", coLessEq, "05.01.2001", "", 0, "((D<='2001-01-05' OR D IS NULL))"},
        {"D", coRange, "01.01.2001", "31.12.2001", 4, "((D BETWEEN DATE '2001-01-01' AND DATE '2001-12-31'))"},
        {"D", coRange, "", "05.01.2001", 0, "((D<='2001-01-05' OR D IS NULL))"},
        {"D", coRange, "05.01.2001", "", 0, "((D>='2001-01-05'))"},
        {"D", coEqual, "", "", 0, "((D IS NULL OR D IS NULL))"},
        {"D", coGreater, "", "", 0, "((D IS NOT NULL))"},
        // Off, or off by binding.
        {"NAME", coNone, "a", "", 0, ""},
        {"NOPE", coEqual, "a", "", 0, ""},
        {"PIC", coEqual, "a", "", 0, ""},
    };
    for (const WhereRow& r : rows) {
        // The trace names the case, since every row fails at the same EXPECT_EQ.
        SCOPED_TRACE(std::string(r.fields) + " op " + std::to_string(r.op) + " '" + r.v1 + "' '" + r.v2 +
                     "' kind " + std::to_string(r.kind));
        TCondGroup g;
        // The condition is added switched off and gets its operator after binding, so that the
        // check below can see what BindFields found.
        AddCond(g, QString::fromUtf8(r.fields), coNone, QString::fromUtf8(r.v1), QString::fromUtf8(r.v2));
        g.BindFields(ds);
        // The operator is set only when the first field was found and is no blob. For NOPE and PIC
        // the condition therefore stays off, and the empty text is what the row expects.
        // FieldCount has to be tested before BoundFields[0], and the pointer before DataType().
        if (g[0].Op == coNone && g[0].FieldCount && g[0].BoundFields[0] && g[0].BoundFields[0]->DataType() != ftBlob)
            g[0].Op = quint8(r.op);
        EXPECT_EQ(g.BuildWhere(r.kind), QString::fromUtf8(r.where));
    }
}

TEST_F(CondSql, GroupsJoinWithoutBlanksAndTheExampleIsExact)
{
    TCondGroup g;
    // An empty group gives an empty text even with a table prefix, so a caller must not put WHERE
    // in front of the result unchecked.
    EXPECT_EQ(g.BuildWhere(3, QStringLiteral("T")), QString());
    AddCond(g, QStringLiteral("NAME;NAME2"), coNone, QStringLiteral("o'k"));
    AddCond(g, QStringLiteral("D"), coNone, QStringLiteral("01.01.2001"));
    AddCond(g, QStringLiteral("SUMMA"), coNone, QStringLiteral("1"), QStringLiteral("5"));
    g.BindFields(ds);
    // Conditions that are all off give the same empty text as no conditions at all.
    EXPECT_EQ(g.BuildWhere(3, QStringLiteral("T")), QString());
    // The date condition between these two stays off. It must leave no trace, neither a doubled
    // AND nor an empty pair of brackets.
    g[0].Op = coEqual;
    g[2].Op = coRange;
    EXPECT_EQ(g.BuildWhere(3, QStringLiteral("T")),
              QStringLiteral("((UPPER(RTRIM(LTRIM(T.NAME)))='O''K') OR (UPPER(RTRIM(LTRIM(T.NAME2)))='O''K'))"
                             "AND((T.SUMMA BETWEEN 1 AND 5))"));
    // The dot after the prefix is optional: "T" and "T." both give T.NAME.
    EXPECT_EQ(g.BuildWhere(3, QStringLiteral("T.")), g.BuildWhere(3, QStringLiteral("T")));
    // The prefix goes into the text as a name and not as a quoted value, so anything that isn't a
    // plain name has to raise.
    EXPECT_THROW(g.BuildWhere(0, QStringLiteral("T WHERE 1=1 OR T")), EDatabaseError);
}

TEST_F(CondSql, ValuesThatAreNotOfTheirKindAreRefusedAndNothingIsWritten)
{
    struct Row {
        const char* field;
        int op;
        const char* v1;
        const char* v2;
    };
    // Number and date values are written without the quoting that texts get, or as a literal built
    // from a parsed date, so they must parse as a whole. "1 OR 1=1" starts with a number and is
    // still refused, "nan" is no usable number and 31.02.2001 is not in the calendar. In the two
    // range rows the first value is good and the second one bad, so both ends have to be checked.
    const Row rows[] = {
        {"SUMMA", coEqual, "1 OR 1=1", ""},
        {"SUMMA", coGreater, "0) OR (1=1", ""},
        {"SUMMA", coRange, "1", "5;DELETE FROM T"},
        {"SUMMA", coEqual, "nan", ""},
        {"D", coEqual, "1-JAN-2001' OR '1'='1", ""},
        {"D", coRange, "01.01.2001", "31.02.2001"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.field) + " '" + r.v1 + "' '" + r.v2 + "'");
        TCondGroup g;
        // A valid condition comes first, so a builder that wrote its output piece by piece would
        // already have changed the result by the time it reached the bad value.
        AddCond(g, QStringLiteral("NAME"), coEqual, QStringLiteral("a"));
        AddCond(g, QString::fromUtf8(r.field), r.op, QString::fromUtf8(r.v1), QString::fromUtf8(r.v2));
        g.BindFields(ds);
        g[0].Op = coEqual;
        g[1].Op = quint8(r.op);
        // The marker shows that the output argument is assigned only after every condition has
        // been built. A caller that catches the exception keeps its previous text and never holds
        // half a filter.
        QString where = QStringLiteral("unchanged");
        EXPECT_THROW(g.BuildWhere(0, QString(), where), Exception);
        EXPECT_EQ(where, QStringLiteral("unchanged"));
        // The matcher must raise for the same values too, instead of treating the record as
        // matching or not matching.
        EXPECT_THROW(g.MatchRecord(), Exception);
    }
}

// Rows for matching: NAME, SUMMA, D.
class CondMatch : public CondDataTest {
protected:
    // The expected sets refer to these records by position, counted from 0, so a record inserted
    // in the middle shifts the numbers in every table below. Records 2, 3 and 8 are the same word
    // with leading blanks, in capitals and with trailing blanks. Records 4 and 5 hold an empty and
    // a NULL name, and record 3 has a NULL sum next to the real zero in record 2.
    CondMatch()
        : CondDataTest({
              {QString("Иванов"), Null(), 1.0, QDate(2001, 1, 5), Null(), Null()},
              {QString("петр"), Null(), 5.0, QDate(2000, 12, 31), Null(), Null()},
              {QString("  abc"), Null(), 0.0, Null(), Null(), Null()},
              {QString("ABC"), Null(), Null(), QDate(2001, 6, 1), Null(), Null()},
              {QString(""), Null(), -2.5, Null(), Null(), Null()},
              {Null(), Null(), 10.0, Null(), Null(), Null()},
              {QString("o'k"), Null(), 3.0, Null(), Null(), Null()},
              {QString("50% скидка"), Null(), 3.0, Null(), Null(), Null()},
              {QString("abc   "), Null(), 3.0, Null(), Null(), Null()},
              {QString("Петров"), Null(), 3.0, Null(), Null(), Null()},
          })
    {
    }
    // Walks the dataset from the start and asks the group about each current record. The group
    // must already be bound to ds if it has fields to read. The counter moves on for records that
    // don't match as well, so the set holds positions in the dataset.
    std::set<int> Matching(const TCondGroup& g)
    {
        std::set<int> rows;
        int i = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++i)
            if (g.MatchRecord()) rows.insert(i);
        return rows;
    }
};

struct MatchRow {
    const char* fields;
    int op;
    const char* v1;
    const char* v2;
    // Positions of the records that must match, as numbered in the fixture's constructor.
    std::set<int> rows;
};

TEST_F(CondMatch, EveryOperatorOnFetchedRecords)
{
    const std::set<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // coEqual ignores case and blanks at both ends, so "abc" finds 2, 3 and 8. coLiteral ignores
    // only trailing blanks: "abc" finds 8, and "  abc" finds 2. For coInString the field is looked
    // up in the value, so empty and NULL names match as well. The value "длиннее поля" has 12
    // characters, more than any NAME here, and must simply not match. SUMMA equal to 0 finds 2 and
    // 3, because a NULL sum counts as zero, and records without a date pass every "less"
    // comparison.
    const MatchRow rows[] = {
        {"NAME", coEqual, "abc", "", {2, 3, 8}},
        {"NAME", coEqual, "", "", {4, 5}},
        {"NAME", coEqual, "ПЕТР", "", {1}},
        {"NAME", coEqual, "o'k", "", {6}},
        {"NAME", coLiteral, "abc", "", {8}},
        {"NAME", coLiteral, "abc   ", "", {8}},
        {"NAME", coLiteral, "  abc", "", {2}},
        {"NAME", coNotEqual, "abc", "", {0, 1, 4, 5, 6, 7, 9}},
        {"NAME", coGreater, "п", "", {1, 9}},
        {"NAME", coLess, "B", "", {2, 3, 4, 5, 7, 8}},
        {"NAME", coGreaterEq, "ПЕТР", "", {1, 9}},
        {"NAME", coLessEq, "abc", "", {2, 3, 4, 5, 7, 8}},
        {"NAME", coInString, "ИВАНОВ ПЕТР", "", {0, 1, 4, 5}},
        {"NAME", coContains, "СК", "", {7}},
        {"NAME", coContains, "", "", all},
        {"NAME", coStartsWith, "пет", "", {1, 9}},
        {"NAME", coStartsWith, "50%", "", {7}},
        {"NAME", coEndsWith, "ов", "", {0, 9}},
        {"NAME", coEndsWith, "длиннее поля", "", {}},
        {"NAME", coSimilar, "Иваноф", "", {0}},
        {"NAME", coRange, "a", "b", {2, 3, 8}},
        {"NAME", coRange, "п", "", {1, 9}},
        {"NAME", coRange, "", "b", {2, 3, 4, 5, 7, 8}},
        {"SUMMA", coEqual, "5", "", {1}},
        {"SUMMA", coEqual, "0", "", {2, 3}},
        {"SUMMA", coNotEqual, "3", "", {0, 1, 2, 3, 4, 5}},
        {"SUMMA", coGreater, "3", "", {1, 5}},
        {"SUMMA", coLess, "0", "", {4}},
        {"SUMMA", coGreaterEq, "5", "", {1, 5}},
        {"SUMMA", coLessEq, "0", "", {2, 3, 4}},
        {"SUMMA", coRange, "1", "5", {0, 1, 6, 7, 8, 9}},
        {"SUMMA", coRange, "", "0", {2, 3, 4}},
        {"SUMMA", coRange, "5", "", {1, 5}},
        {"D", coEqual, "05.01.2001", "", {0}},
        {"D", coNotEqual, "05.01.2001", "", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"D", coGreater, "01.01.2001", "", {0, 3}},
        {"D", coLess, "01.01.2001", "", {1, 2, 4, 5, 6, 7, 8, 9}},
        {"D", coGreaterEq, "05.01.2001", "", {0, 3}},
        {"D", coLessEq, "05.01.2001", "", {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {"D", coRange, "01.01.2001", "31.12.2001", {0, 3}},
        {"D", coRange, "", "05.01.2001", {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {"D", coRange, "31.12.2000", "", {0, 1, 3}},
        {"NAME", coNone, "zzz", "", all},
    };
    for (const MatchRow& r : rows) {
        SCOPED_TRACE(std::string(r.fields) + " op " + std::to_string(r.op) + " '" + r.v1 + "' '" + r.v2 + "'");
        TCondGroup g;
        AddCond(g, QString::fromUtf8(r.fields), coNone, QString::fromUtf8(r.v1), QString::fromUtf8(r.v2));
        g.BindFields(ds);
        // No check for a bound field is needed here, as NAME, SUMMA and D all exist in the
        // dataset.
        g[0].Op = quint8(r.op);
        EXPECT_EQ(Matching(g), r.rows);
    }
}

TEST_F(CondMatch, EveryConditionMustHoldAndOneFieldOfEachIsEnough)
{
    TCondGroup g;
    // A group without conditions accepts all ten records.
    EXPECT_EQ(Matching(g).size(), 10u);
    AddCond(g, QStringLiteral("NAME"), coNone, QStringLiteral("abc"));
    AddCond(g, QStringLiteral("SUMMA"), coNone, QStringLiteral("3"));
    g.BindFields(ds);
    g[0].Op = coEqual;
    g[1].Op = coEqual;
    // NAME alone selects 2, 3 and 8, and SUMMA equal to 3 selects 6, 7, 8 and 9; record 8 is the
    // one in both sets.
    EXPECT_EQ(Matching(g), (std::set<int>{8}));
    // A value changed by code between records is taken at once.
    g[1].Value1.SetAsString(QStringLiteral("0"));
    // The group isn't bound again after the change, so MatchRecord must not keep a parsed copy of
    // the old value 3.
    EXPECT_EQ(Matching(g), (std::set<int>{2, 3}));

    // A scheme can add a condition that has no fields; it holds for every record.
    TCondItem& bare = g.Add();
    bare.ID = 99;
    // The operator is set after the group was bound, so this condition is active and still has no
    // fields. It must neither reject records nor add empty brackets to the WHERE text.
    bare.Op = coEqual;
    EXPECT_EQ(Matching(g), (std::set<int>{2, 3}));
    EXPECT_EQ(g.BuildWhere(0), QStringLiteral("((UPPER(TRIM(NAME))='ABC'))AND((SUMMA=0 OR SUMMA IS NULL))"));

    // "включает в себя" looks into the texts of all its fields joined.
    TCondGroup both;
    // "Иванов" joined with itself reads "ИвановИванов", which holds "новИв" across the seam.
    // Neither copy contains it alone, so a search field by field would find nothing.
    AddCond(both, QStringLiteral("NAME;NAME"), coNone, QStringLiteral("новив"));
    both.BindFields(ds);
    both[0].Op = coContains;
    EXPECT_EQ(Matching(both), (std::set<int>{0}));
}

struct TextRow {
    const char* caption;
    const char* field;
    int op;
    const char* v1;
    const char* v2;
    const char* text;
};

TEST_F(CondSql, ReadableTexts)
{
    // Text values stand in quotes with extra blanks around them, while numbers and dates are bare.
    // The blanks are part of the expected text. coLiteral keeps the value as typed, coContains
    // keeps its outer blanks but raises the case, and an empty text is shown as ' '. A range with
    // one empty end reads as "больше или равно" or "меньше или равно", like its SQL form.
    const TextRow rows[] = {
        {"Наименование", "NAME", coEqual, "абв", "", "Наименование равно  'АБВ' "},
        {"Сумма", "SUMMA", coGreater, "100", "", "Сумма больше 100"},
        {"Код", "NAME", coRange, "a", "z", "Код в диапазоне от  'A' до 'z' "},
        {"Код", "NAME", coRange, "a", "", "Код больше или равно  'A' "},
        {"Код", "NAME", coRange, "", " z ", "Код меньше или равно  'z' "},
        {"Код", "NAME", coLiteral, " abc ", "", "Код буквально равно  ' abc '"},
        {"Код", "NAME", coContains, " ab ", "", "Код включает в себя  ' AB ' "},
        {"Код", "NAME", coEqual, "", "", "Код равно  ' ' "},
        {"Код", "NAME", coSimilar, "иван", "", "Код похоже на  'ИВАН' "},
        {"Код", "NAME", coInString, "ab cd", "", "Код входит в  'AB CD' "},
        {"Сумма", "SUMMA", coRange, "1", "5", "Сумма в диапазоне от 1 до 5"},
        {"Сумма", "SUMMA", coRange, "", "5", "Сумма меньше или равно 5"},
        {"Дата", "D", coEqual, "05.01.2001", "", "Дата равно 05.01.2001"},
        {"Дата", "D", coRange, "01.01.2001", "31.12.2001", "Дата в диапазоне от 01.01.2001 до 31.12.2001"},
    };
    for (const TextRow& r : rows) {
        SCOPED_TRACE(r.text);
        TCondGroup g;
        AddCond(g, QString::fromUtf8(r.field), coNone, QString::fromUtf8(r.v1), QString::fromUtf8(r.v2));
        g.BindFields(ds);
        g[0].Op = quint8(r.op);
        EXPECT_EQ(g[0].GetText(QString::fromUtf8(r.caption)), QString::fromUtf8(r.text));
    }
}

TEST_F(CondSql, GroupTextShowsEveryActiveConditionOncePerField)
{
    TCondGroup g;
    EXPECT_EQ(g.GetText(), QString());
    AddCond(g, QStringLiteral("NAME;NAME2"), coNone, QStringLiteral("a"), {}, QStringLiteral("Код"));
    AddCond(g, QStringLiteral("SUMMA"), coNone, QStringLiteral("1"), {}, QStringLiteral("Сумма"));
    AddCond(g, QStringLiteral("NAME"), coNone, QStringLiteral("иван"), {}, QStringLiteral("Имя"));
    g.BindFields(ds);
    // Conditions that are off don't show up in the text, even though they have captions and
    // values.
    EXPECT_EQ(g.GetText(), QString());
    g[0].Op = coEqual;
    g[1].Op = coGreater;
    g[2].Op = coSimilar;
    // The first condition covers two fields, so its caption and value appear twice, joined by ИЛИ;
    // separate conditions are joined by И. The coSimilar condition is shown here although
    // BuildWhere writes nothing for it, so this text can say more than the SQL does.
    EXPECT_EQ(g.GetText(), QStringLiteral("((Код равно  'A' ) ИЛИ (Код равно  'A' )) И ((Сумма больше 1)) И "
                                          "((Имя похоже на  'ИВАН' ))"));
}

}  // namespace
