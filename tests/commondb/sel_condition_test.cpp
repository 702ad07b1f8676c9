/*
 * Checks that a stored selection condition survives the trip from text to typed rows and back, and
 * that the statement built from it picks the right rows. The first tests need no database: they
 * read a text against a short field list and compare the rewritten text, the shown text, the typed
 * rows and the warnings. The class further down goes on to a server, where the condition's text
 * becomes a statement with bound parameters, and its rows are compared in order with those of SQL
 * written by hand.
 */
#include "commondb/sel_condition.h"

#include "commondb/template_texts.h"
#include "commondb_fixture.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/db/filter_expr.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

const QString B = QStringLiteral("\u00A6");

// The items joined by the separator, each after one.
QString Bar(std::initializer_list<const char*> items)
{
    // Starting from nothing, an empty first item yields a lone separator, so Bar({"", "NAME"})
    // begins with two of them, the opening that the constructor texts here share.
    QString text;
    for (const char* i : items) text += B + QString::fromUtf8(i);
    return text;
}

const TSelFieldList kFields = {{"NAME", vtString}, {"SUMMA", vtNumber}, {"DAT", vtDate}, {"OK", vtLogical}};

// Each stored text read and written back: what the dialog would store, what its text box
// shows and what the user is warned of on the way.
TEST(SelCondition, TextsReadAndWrittenBack)
{
    struct Case {
        const char* what;
        QString text;
        // Differs from the input only where reading normalizes or drops something, and must itself
        // read back unchanged.
        QString written;
        QString shown;
        // Compared as a whole and in order, so an empty list demands that reading stays silent.
        QStringList warnings;
    };
    // Serves as both input and expected output, which proves that nothing is normalized. The
    // <{LIMIT}> mark is carried as text and LIMIT needs no value, because nothing is calculated
    // here.
    const QString example = Bar({"", "NAME", "=", "'ABC'", "AND", "SUMMA", ">", "<{LIMIT}>", "ORDER BY", "NAME", "DAT"});
    // A leading semicolon marks a text typed by hand, which is kept word for word and shown
    // without that semicolon. A text with neither a semicolon nor a separator gets the semicolon
    // on writing, and an empty one is written as a single separator.
    const std::vector<Case> cases = {
        {"constructor", example, example, " NAME = 'ABC' AND SUMMA > <{LIMIT}> ORDER BY NAME, DAT", {}},
        {"sort only", Bar({"", "ORDER BY", "NAME", "DAT"}), Bar({"", "ORDER BY", "NAME", "DAT"}), " ORDER BY NAME, DAT", {}},
        {"typed by hand", ";F_SUMMA > <[LIMIT]> AND F_NAME <> ';'", ";F_SUMMA > <[LIMIT]> AND F_NAME <> ';'",
         "F_SUMMA > <[LIMIT]> AND F_NAME <> ';'", {}},
        {"unknown form is typed by hand", "F_SUMMA > 1", ";F_SUMMA > 1", "F_SUMMA > 1", {}},
        {"empty", B, B, "", {}},
        {"blank", "", B, "", {}},
        {"second item blank", Bar({"", " ", "=", "1"}), B, "", {}},
        {"quotes doubled, numbers and logical values", Bar({"", "NAME", "=", "'O''Neil'", "or", "SUMMA", "<=", "100.50",
                                                             "AND", "OK", "<>", "True"}),
         Bar({"", "NAME", "=", "'O''Neil'", "OR", "SUMMA", "<=", "100.5", "AND", "OK", "<>", "True"}),
         " NAME = 'O''Neil' OR SUMMA <= 100.5 AND OK <> True", {}},
        // Each date by its own grammar: quoted or not, day or year first, after DATE or not.
        {"dates", Bar({"", "DAT", ">=", "'25.12.2003'", "AND", "DAT", "<", "25.12.2004", "OR", "DAT", "=", "2005-01-31",
                       "OR", "DAT", "=", "DATE '2006-02-28'", "OR", "DAT", "<>", "'20070301'"}),
         Bar({"", "DAT", ">=", "'2003-12-25'", "AND", "DAT", "<", "'2004-12-25'", "OR", "DAT", "=", "'2005-01-31'", "OR", "DAT",
              "=", "'2006-02-28'", "OR", "DAT", "<>", "'2007-03-01'"}),
         " DAT >= '2003-12-25' AND DAT < '2004-12-25' OR DAT = '2005-01-31' OR DAT = '2006-02-28' OR DAT <> '2007-03-01'", {}},
        {"unknown join word and sign", Bar({"", "NAME", "LIKE", "'A%'", "XOR", "SUMMA", "=>", "5"}),
         Bar({"", "NAME", "=", "'A%'", "AND", "SUMMA", "=", "5"}), " NAME = 'A%' AND SUMMA = 5",
         {"Неверный знак 'LIKE' в условии будет заменен на '='.",
          "Неверный объединение 'XOR' в условии будет заменено на 'AND'.",
          "Неверный знак '=>' в условии будет заменен на '='."}},
        // The gone field's row stays empty: the rows after it are kept but not written.
        {"field gone", Bar({"", "GONE", "=", "1", "AND", "NAME", "=", "'A'", "ORDER BY", "GONE", "NAME"}),
         Bar({"", "ORDER BY", "NAME"}), " ORDER BY NAME",
         {"Поле 'GONE' в условии отсутствует в таблице", "Поле 'GONE' в сортировке отсутствует в таблице"}},
        {"rows past five, sort names past four",
         Bar({"", "SUMMA", "=", "1", "OR", "SUMMA", "=", "2", "OR", "SUMMA", "=", "3", "OR", "SUMMA", "=", "4", "OR", "SUMMA",
              "=", "5", "OR", "SUMMA", "=", "6", "ORDER BY", "NAME", "SUMMA", "DAT", "OK", "NAME"}),
         Bar({"", "SUMMA", "=", "1", "OR", "SUMMA", "=", "2", "OR", "SUMMA", "=", "3", "OR", "SUMMA", "=", "4", "OR", "SUMMA",
              "=", "5", "ORDER BY", "NAME", "SUMMA", "DAT", "OK"}),
         " SUMMA = 1 OR SUMMA = 2 OR SUMMA = 3 OR SUMMA = 4 OR SUMMA = 5 ORDER BY NAME, SUMMA, DAT, OK", {}},
        // Values of no literal form are kept as they stood, for the statement builder to judge.
        {"kept values", Bar({"", "SUMMA", ">", "<[LIMIT]>", "AND", "NAME", "=", "ABC"}),
         Bar({"", "SUMMA", ">", "<[LIMIT]>", "AND", "NAME", "=", "ABC"}), " SUMMA > <[LIMIT]> AND NAME = ABC", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case, so warnings of one text cannot leak into the next
        // comparison.
        QStringList warnings;
        const TSelCondition condition = TSelCondition::Read(c.text, kFields, &warnings);
        EXPECT_EQ(condition.Text(), c.written);
        EXPECT_EQ(condition.DisplayText(), c.shown);
        EXPECT_EQ(warnings, c.warnings);
        // The written form has to be stable: a second reading may change nothing more. For
        // instance, LIKE turned into = on the first pass stays = on the second. The null pointer
        // shows that a caller may decline the warnings.
        EXPECT_EQ(TSelCondition::Read(condition.Text(), kFields, nullptr).Text(), c.written);
    }
}

TEST(SelCondition, RowsCarryTypedValues)
{
    // GONE is not among the fields, yet its row keeps its place, so NAME lands in Rows[1] and not
    // in Rows[0].
    const TSelCondition c = TSelCondition::Read(
        Bar({"", "GONE", "=", "1", "OR", "NAME", "=", "'O''Neil'", "AND", "DAT", "<", "31.01.2024", "AND", "SUMMA", ">", "<{50*2}>"}),
        kFields, nullptr);
    EXPECT_TRUE(c.Rows[0].Field.isEmpty());
    EXPECT_EQ(c.Rows[1].Join, "OR");
    EXPECT_EQ(c.Rows[1].Value.Type(), vtString);
    // The row holds the bare value: the outer quotes are gone and the doubled quote is single
    // again.
    EXPECT_EQ(c.Rows[1].Value.AsString(), "O'Neil");
    EXPECT_EQ(c.Rows[2].Value.Type(), vtDate);
    // A date value gives its day as a number through AsDouble, so it goes through TDateTime before
    // the calendar day is compared.
    EXPECT_EQ(ToQDate(TDateTime(c.Rows[2].Value.AsDouble())), QDate(2024, 1, 31));
    EXPECT_EQ(c.Rows[3].Mode, TSelRow::mFormula);
    // Only the text between the marks is kept. It is not calculated on reading, so 50*2 does not
    // become 100 here.
    EXPECT_EQ(c.Rows[3].Formula, "50*2");
}

// A text value holding the separator would break the stored text: refused, not written.
TEST(SelCondition, SeparatorInAValueIsRefused)
{
    TSelCondition c;
    c.Rows[0].Field = "NAME";
    c.Rows[0].Sign = "=";
    c.Rows[0].Value = TMValue(QStringLiteral("a\u00A6b"));
    EXPECT_EQ(MessageOf([&] { c.Text(); }), "Значение не может содержать символ '\u00A6'");
    // The same check can be called on a bare string, before any row exists, and gives the same
    // message.
    EXPECT_EQ(MessageOf([] { CheckSelValueText("a\u00A6b"); }), "Значение не может содержать символ '\u00A6'");
    // With nothing thrown, MessageOf answers "no error", so an ordinary blank is shown to pass.
    EXPECT_EQ(MessageOf([] { CheckSelValueText("a b"); }), "no error");
}

// A "<[formula]>" kept in a stored constructor text reaches the statement builder as it
// stood, and the builder refuses it there.
TEST(SelCondition, KeptPlainMarkIsLeftToTheStatementBuilder)
{
    TTblInfo info;
    DescribeTextCards(info);
    TEvaluate ev;
    const QString stored = Bar({"", "KOD", ">", "<[\"1 OR 1=1\"]>"});
    // KOD is numeric and the mark holds a quoted text, but reading neither calculates nor rejects
    // it. The text must come out identical, since the refusal below quotes it in full.
    const QString written = TSelCondition::Read(stored, {{"KOD", vtNumber}}, nullptr).Text();
    EXPECT_EQ(written, stored);
    EXPECT_EQ(MessageOf([&] { BuildSelectSql(written, info, ev); }), "Неверное условие отбора: " + stored);
}

TEST(SelCondition, KeyFormulaPairs)
{
    // Names and formulas alternate in the stored text in the order of the pairs: KOD stays ahead
    // of DAT although DAT sorts first.
    const TKeyFormulas pairs = {{"KOD", "DOC@KOD"}, {"DAT", "[01.01.2024]"}};
    EXPECT_EQ(KeyFormulasText(pairs), Bar({"KOD", "DOC@KOD", "DAT", "[01.01.2024]"}));
    EXPECT_EQ(ReadKeyFormulas(KeyFormulasText(pairs)), pairs);
    // No pairs still give one separator, and both that separator and an empty string read back as
    // no pairs.
    EXPECT_EQ(KeyFormulasText({}), B);
    EXPECT_TRUE(ReadKeyFormulas(B).isEmpty());
    EXPECT_TRUE(ReadKeyFormulas("").isEmpty());
}

// The dialog's text made into a statement returns exactly the rows the plain SQL returns.
class SelConditionOnServer : public CommonDbTest {
protected:
    // Collects the numbers in the order the server returns them, so comparing two lists checks the
    // sorting too. The statement must return an ID column.
    QList<int> Ids(TQuery& q)
    {
        QList<int> ids;
        q.Open();
        for (; !q.Eof(); q.Next()) ids << q.FieldByName("ID").AsInteger();
        q.Close();
        return ids;
    }
    // Follows the whole path of a condition: its text is written, built into a statement, given
    // its parameter values and run on the database of the description.
    QList<int> Selected(const TSelCondition& c, const TTblInfo& info)
    {
        TEvaluate ev;
        const TFilterSql sql = BuildSelectSql(c.Text(), info, ev);
        TQuery q;
        q.DatabaseName = info.Database;
        // The condition member carries the complete statement here, ready to be the query's text,
        // with the values kept apart in params.
        q.SQL = QStringList{sql.condition};
        for (const auto& [name, value] : sql.params)
            q.ParamByName(name).SetValue(FilterBoundValue(value, TServerKind(info.EffectiveServerKind())));
        return Ids(q);
    }
    // Gives the reference answer from hand-written SQL, with no condition or builder involved.
    QList<int> Plain(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL = QStringList{sql};
        return Ids(q);
    }
};

TEST_P(SelConditionOnServer, SelectsTheRowsOfTheCondition)
{
    TTblInfo info;
    Describe(info, "CONDROWS");
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "NAME", 1, 20);
    AddField(info, "SUMMA", 0, 12, 2);
    AddField(info, "DAT", 2);
    // The rows sit around the limits used below: row 2 is exactly at 100 and row 6 just above it,
    // row 4 differs only slightly in name, and the name in row 5 contains quotes and an OR.
    MakeTable(info, {{1, "ABC", 150.0, QDate(2024, 3, 1)},
                     {2, "ABC", 100.0, QDate(2024, 1, 1)},
                     {3, "ABC", 300.0, QDate(2023, 5, 5)},
                     {4, "ABD", 500.0, QDate(2022, 1, 1)},
                     {5, "ABC' OR 'x'='x", 999.0, QDate(2021, 1, 1)},
                     {6, "ABC", 101.0, QDate(2024, 2, 1)}});
    const TTblInfo& stored = Info("CONDROWS");

    TSelCondition c;
    c.Rows[0] = {"AND", "NAME", "=", TSelRow::mConstant, TMValue(QStringLiteral("ABC")), {}, {}};
    // The formula gives 100, so among the ABC rows 150, 300 and 101 pass, while row 2 with exactly
    // 100 fails the strict comparison.
    c.Rows[1] = {"AND", "SUMMA", ">", TSelRow::mFormula, {}, "50*2", {}};
    c.Sort = {"NAME", "DAT"};
    const QList<int> expected = Plain("SELECT ID FROM CONDROWS WHERE NAME = 'ABC' AND SUMMA > 100 ORDER BY NAME, DAT");
    // Pins the reference itself, so two empty lists cannot agree by accident. All three names are
    // equal, so the dates decide: May 2023, February 2024, March 2024.
    EXPECT_EQ(expected, (QList<int>{3, 6, 1}));
    EXPECT_EQ(Selected(c, stored), expected);
    // Read back from its text, the condition selects the same.
    EXPECT_EQ(Selected(TSelCondition::Read(c.Text(), {{"NAME", vtString}, {"SUMMA", vtNumber}, {"DAT", vtDate}}, nullptr), stored),
              expected);

    // A date constant and a quote inside a text constant.
    c.Rows[1] = {"AND", "DAT", ">=", TSelRow::mConstant, TMValue(FromQDate(QDate(2024, 1, 1))), {}, {}};
    // AND binds tighter than OR, so this row adds row 5 to those chosen by name and date. If the
    // quotes inside the value ended the literal, 'x'='x' would hold everywhere and rows 3 and 4
    // would appear as well.
    c.Rows[2] = {"OR", "NAME", "=", TSelRow::mConstant, TMValue(QStringLiteral("ABC' OR 'x'='x")), {}, {}};
    c.Sort = {"ID"};
    EXPECT_EQ(Selected(c, stored),
              Plain("SELECT ID FROM CONDROWS WHERE NAME = 'ABC' AND DAT >= '2024-01-01' OR NAME = 'ABC'' OR ''x''=''x' "
                    "ORDER BY ID"));
    // Row 2 is dated exactly on the bound and stays because of >=, while row 3 from 2023 drops
    // out.
    EXPECT_EQ(Selected(c, stored), (QList<int>{1, 2, 5, 6}));
}

INSTANTIATE_TEST_SUITE_P(Servers, SelConditionOnServer, kBothServers, XTableDriverName);

}  // namespace
