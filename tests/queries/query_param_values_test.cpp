/*
 * Tests the path a query parameter's value takes from text to use: which text is accepted while
 * typing, how finished text becomes a typed `TParam`, what is said when a row is left with a bad
 * value, how stored name and value lines are read back into a query, and how formulas are resolved
 * to literals. Most tests run tables of cases against free functions and need no store. The tests
 * on `QueryValuesTest` first write a one-query store and load it into `man`, since kept values are
 * matched to the parameters of a loaded description.
 */
#include "formula/evaluate.h"
#include "platform/db/param.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_param_values.h"
#include "query_store_fixture.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QDate>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The user's locale as a Russian one for the length of a test.
class RussianLocale {
public:
    // `previous_` is set in the initializer list, so the old default is copied before the body
    // replaces it. Moving that copy below `setDefault` would save the Russian locale instead.
    RussianLocale() : previous_(QLocale()) { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // The default `QLocale` is shared by the whole process, so without this every later test would
    // run under the Russian one.
    ~RussianLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

}  // namespace

// Acceptance here is looser than conversion: "1." passes for a number and "3" for a date, because
// they may be the start of a longer entry. A lone "-" or "$" is still refused. Integers also have
// a range, so 99999999999, too big for 32 bits, fails although it is all digits.
TEST(QueryParamValues, KeyFiltersFollowTheType)
{
    struct Case {
        int type;
        const char* text;
        bool accepted;
    } cases[] = {
        {qvtNumber, "1", true},     {qvtNumber, "1.", true},   {qvtNumber, "1.5", true},  {qvtNumber, "1,", false},
        {qvtNumber, "-", false},    {qvtNumber, "-2", true},   {qvtNumber, "1.5e3", true}, {qvtCurrency, "x", false},
        {qvtInteger, "12", true},   {qvtInteger, "-", false},  {qvtInteger, "1.", false}, {qvtInteger, "$1F", true},
        {qvtInteger, "$", false},   {qvtInteger, "0x1f", true}, {qvtInteger, "99999999999", false},
        {qvtString, "что угодно", true}, {qvtDate, "3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamTextAccepted(c.type, QString::fromUtf8(c.text)), c.accepted) << c.type << " " << c.text;
}

TEST(QueryParamValues, ConversionsUseThePointAndRealDatesUnderARussianLocale)
{
    // Russian number format has a comma as its decimal sign, so a conversion that followed the
    // default locale would take "1,5" and fail on "1.5", the reverse of what is expected below.
    RussianLocale russian;
    // One `TParam` serves all the conversions, so each successful one must replace both the value
    // and the `DataType` left by the one before.
    TParam p(QStringLiteral("P"));
    ASSERT_TRUE(ConvertParamText(qvtNumber, QStringLiteral("1.5"), p));
    EXPECT_DOUBLE_EQ(p.AsFloat(), 1.5);
    EXPECT_FALSE(ConvertParamText(qvtNumber, QStringLiteral("1,5"), p));
    EXPECT_FALSE(ConvertParamText(qvtNumber, QString(), p));
    ASSERT_TRUE(ConvertParamText(qvtCurrency, QStringLiteral("10.25"), p));
    EXPECT_EQ(p.DataType, ftCurrency);
    // "$" marks hexadecimal: 1 * 16 + 15 = 31.
    ASSERT_TRUE(ConvertParamText(qvtInteger, QStringLiteral("$1F"), p));
    EXPECT_EQ(p.AsInteger(), 31);
    // 2000 is a leap year, being divisible by 400, so 29 February exists. 31 February has the
    // right shape but must fail, as must a good date with trailing text.
    ASSERT_TRUE(ConvertParamText(qvtDate, QStringLiteral("29.02.2000"), p));
    EXPECT_EQ(p.Value().toDate(), QDate(2000, 2, 29));
    EXPECT_FALSE(ConvertParamText(qvtDate, QStringLiteral("31.02.2000"), p));
    EXPECT_FALSE(ConvertParamText(qvtDate, QStringLiteral("01.02.2000x"), p));
    ASSERT_TRUE(ConvertParamText(qvtBoolean, QStringLiteral("Да"), p));
    EXPECT_TRUE(p.AsBoolean());
    EXPECT_FALSE(ConvertParamText(qvtBoolean, QStringLiteral("может"), p));
    ASSERT_TRUE(ConvertParamText(qvtString, QStringLiteral("текст"), p));
    EXPECT_EQ(p.AsString(), QStringLiteral("текст"));

    TempFolder dir;
    QFile image(dir.File(QStringLiteral("p.bmp")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("BM\x01\x02", 4);
    // Closing flushes the buffered bytes; the conversion opens the file by name and could
    // otherwise find it empty.
    image.close();
    ASSERT_TRUE(ConvertParamText(qvtPicture, image.fileName(), p));
    EXPECT_EQ(p.DataType, ftBlob);
    EXPECT_EQ(p.Value().toByteArray(), QByteArray("BM\x01\x02", 4));
    EXPECT_FALSE(ConvertParamText(qvtPicture, dir.File(QStringLiteral("none.bmp")), p));
}

TEST(QueryParamValues, LeavingARowTellsWhatTheValueMustBe)
{
    EXPECT_EQ(ParamLeaveRowError(qvtDate, QStringLiteral("D"), QStringLiteral("31.02.2000")),
              QStringLiteral("Значение параметра D должно быть типа \"дата\""));
    // The last letter is appended as a separate `QChar`. The comparison goes by character code, so
    // a look-alike letter from another alphabet would not match.
    EXPECT_EQ(ParamLeaveRowError(qvtBoolean, QStringLiteral("L"), QStringLiteral("?")),
              QStringLiteral("Значение параметра L должно быть логического тип") + QChar(u'a'));
    EXPECT_TRUE(ParamLeaveRowError(qvtDate, QStringLiteral("D"), QStringLiteral("01.01.2001")).isEmpty());
    // Leaving a row raises no message for a number, even for "abc".
    EXPECT_TRUE(ParamLeaveRowError(qvtNumber, QStringLiteral("N"), QStringLiteral("abc")).isEmpty());
    EXPECT_EQ(ParamTypeMismatch(QStringLiteral("N")), QStringLiteral("Значение параметра N не соответствует его типу !"));
}

TEST(QueryParamValues, StoredPairsAreReadNameThenValueAndBadPairsArePassedOver)
{
    QString many;
    // `arg` replaces both `%1` marks, so i = 7 gives the lines "P7" and "7". 300 pairs go past the
    // limit of 256.
    for (int i = 0; i < 300; ++i) many += QStringLiteral("P%1\n%1\n").arg(i);
    struct Case {
        const char* name;
        QString text;
        QStringList expected;  // name=value
        bool skipped;
    };
    const Case cases[] = {
        {"two pairs", "A\n1\nB\n \n", {"A=1", "B= "}, false},
        {"carriage returns", "A\r\n1\r\n", {"A=1"}, false},
        {"no text", "", {}, false},
        {"a last name without a value", "A\n1\nB", {"A=1"}, true},
        {"an empty name", "\n1\nB\n2\n", {"B=2"}, true},
        {"more than 256 pairs", many, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool skipped = false;
        const std::vector<TStoredValue> pairs = ReadStoredValuePairs(c.text, &skipped);
        EXPECT_EQ(skipped, c.skipped);
        // This case has no expected list. Names count from P0, so a last name of P255 shows that
        // the first 256 pairs were kept, not the last.
        if (c.text == many) {
            ASSERT_EQ(pairs.size(), size_t(kMaxStoredValuePairs));
            EXPECT_EQ(pairs.back().Name, "P255");
            continue;
        }
        QStringList got;
        for (const TStoredValue& p : pairs) got << p.Name + u'=' + p.Value;
        EXPECT_EQ(got, c.expected);
    }
}

namespace {

class QueryValuesTest : public QueryStoreTest {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        auto q = SimpleQuery(QStringLiteral("Q"), QStringLiteral("SELECT * FROM T WHERE A = :N AND B = :S AND %s"));
        AddParam(*q, QStringLiteral("N"), qvtNumber, QStringLiteral("1"));
        AddParam(*q, QStringLiteral("S"), qvtString, QString());
        q->MacroParams.Add()->Description = QStringLiteral("Поле");
        // This macro parameter gets no description; the test below addresses it as "Параметр 2",
        // by its position.
        q->MacroParams.Add();
        MakeStore(QStringLiteral("queries.dat"), {q.get()});
        man.Path = QStringLiteral("queries.dat");
        man.Load();
    }
    TQueryMan man;
};

}  // namespace

TEST_F(QueryValuesTest, KeptValuesGoToTheParametersOfTheirNames)
{
    ScriptedPrompts prompts;
    std::unique_ptr<TQueryInfo> info;
    // Lower-case "n" must reach N, and the unknown NONE is dropped without a prompt. The quotes
    // around abc stay, since values are kept as formula text.
    LoadQueryWithValues(info, QStringLiteral("Q"), QStringLiteral("n\n25\nNONE\n7\nS\n\"abc\"\n"), man,
                        QStringLiteral("Поле\nA > 0\nПараметр 2\nB\n"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Name, "Q");
    EXPECT_EQ(info->Params.Find(QStringLiteral("N"))->Value, "25");
    EXPECT_EQ(info->Params.Find(QStringLiteral("S"))->Value, "\"abc\"");
    EXPECT_EQ(info->MacroParams.GetItem(0)->Value, "A > 0");
    EXPECT_EQ(info->MacroParams.GetItem(1)->Value, "B");
    EXPECT_TRUE(prompts.shown().empty());

    // Bad pairs are passed over with one warning; the good ones are taken.
    prompts.Answer(mrOk, QStringLiteral("прочитаны не полностью"));
    // The first pair has no name and the final S has no value, so only N=3 is taken. S comes out
    // empty, which shows that "abc" from the previous load is not carried over.
    LoadQueryWithValues(info, QStringLiteral("Q"), QStringLiteral("\n5\nN\n3\nS"), man, QStringLiteral("Поле"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(info->Params.Find(QStringLiteral("N"))->Value, "3");
    EXPECT_EQ(info->Params.Find(QStringLiteral("S"))->Value, "");

    // A query the store no longer has: an empty description, no error.
    LoadQueryWithValues(info, QStringLiteral("GONE"), QStringLiteral("N\n1\n"), man, QString());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->Name.isEmpty());
    EXPECT_EQ(info->Params.Count(), 0);
    // The count covers the whole test, so still being 1 means the missing query raised no prompt.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST(QueryParamValues, ValuesAreResolvedToLiteralsOfTheirTypes)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    struct Case {
        int type;
        const char* value;
        QString expected;
    };
    // Plain literals come back as written, while formulas are computed: 10 / 4 gives 2.5, the
    // comparison 1 = 2 gives "0", and a bracketed date plus 1 moves on one day. The picture value
    // "x y" passes through unevaluated.
    const Case cases[] = {
        {qvtString, "", ""},  // the quoted 0 the dialog shows for it is never stored
        {qvtString, "\"0\"", "0"},
        {qvtString, "\"ab\" + \"c\"", "abc"},
        {qvtDate, "01.02.2024", "01.02.2024"},
        {qvtDate, "date()", today},
        {qvtDate, "[05.03.2024] + 1", "06.03.2024"},
        {qvtDate, "", ""},
        {qvtInteger, "0", "0"},
        {qvtInteger, "12", "12"},
        {qvtInteger, "2 * 3", "6"},
        {qvtBoolean, "1", "1"},
        {qvtBoolean, "2", "2"},
        {qvtBoolean, "1 = 2", "0"},
        {qvtNumber, "1.5", "1.5"},
        {qvtNumber, "1 + 1.25", "2.25"},
        {qvtCurrency, "10 / 4", "2.5"},
        {qvtPicture, "x y", "x y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.value);
        TQueryInfo info;
        AddParam(info, QStringLiteral("P"), qint8(c.type), QString::fromUtf8(c.value));
        ResolveQueryParamValues(info, nullptr, nullptr);
        EXPECT_EQ(info.Params.GetItem(0)->Value, c.expected);
    }
    // Macro values are text formulas; an empty one becomes "0".
    TQueryInfo info;
    info.MacroParams.Add()->Value = QString();
    info.MacroParams.Add()->Value = QStringLiteral("\"ID\" + \" > 1\"");
    ResolveQueryParamValues(info, nullptr, nullptr);
    EXPECT_EQ(info.MacroParams.GetItem(0)->Value, "0");
    EXPECT_EQ(info.MacroParams.GetItem(1)->Value, "ID > 1");
}

// Both kinds of failure must arrive as `EConvertError`: a result of the wrong type, and a formula
// that cannot be evaluated. For a boolean the literal "2" is kept in the test above, yet the
// computed 3 + 4 = 7 is a mismatch.
TEST(QueryParamValues, FormulasThatFailOrMisfitRaiseConversionErrorsWithTheirMessage)
{
    struct Case {
        int type;
        const char* value;
        bool mismatch;  // else the evaluator's own message
    };
    const Case cases[] = {
        {qvtNumber, "\"a\"", true},   {qvtString, "1 + 1", true}, {qvtDate, "\"x\"", true},
        {qvtBoolean, "3 + 4", true}, {qvtInteger, "1 +", false}, {qvtString, "NO_SUCH_NAME", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TQueryInfo info;
        AddParam(info, QStringLiteral("П1"), qint8(c.type), QString::fromUtf8(c.value));
        try {
            ResolveQueryParamValues(info, nullptr, nullptr);
            // Reached only if nothing was thrown. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            if (c.mismatch) {
                EXPECT_EQ(e.Message(), ParamTypeMismatch(QStringLiteral("П1")));
            } else {
                // The evaluator's wording is not pinned here, only that some text reaches the
                // user.
                EXPECT_FALSE(e.Message().isEmpty());
            }
        }
    }
}
