// The module's shared utilities: rounding by mode, the day a month earlier, look-ups with
// bound keys, inventory numbers, the choice and disposal questions, macro filling, GEN_SQL
// and the per-user switches.

#include "common/rounding.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_query_macros.h"
#include "fixedassets/oc_sql_funcs.h"
#include "fixedassets/oc_utils.h"
#include "queries/query_info.h"
#include "fixedassets/tramin_config.h"
#include "formula/evaluate.h"
#include "oc_fixture.h"
#include "platform/base/date_time.h"
#include "platform/db/database.h"
#include "platform/os/locations.h"
#include "tables/tables_fixture.h"
#include "tables/xtable.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Mode 1 rounds up and mode 2 down along the number line, not by magnitude: -2.341 gives -2.34 and
// -2.35. Mode 0 takes the nearest, and an unknown mode such as 7 or -1 returns the value
// unchanged. Negative decimals round left of the point: at -2, 1234.5678 goes to 1300 or 1200.
TEST(OCRoundSum, RoundsByMode)
{
    struct Case {
        double value;
        int decimals;
        int mode;
        double expected;
    };
    // The noisy rows rule out a plain ceiling or floor: a product meant to be 11 may come out a
    // hair above it and would then go up to 11.01. The tolerance must stay far below a real
    // remainder, since 0.000001 still has to go up to 0.01.
    const Case cases[] = {
        {2.341, 2, 1, 2.35},  {2.341, 2, 2, 2.34}, {2.349, 2, 2, 2.34},  {-2.341, 2, 1, -2.34},
        {-2.341, 2, 2, -2.35}, {2.34, 2, 1, 2.34},  {2.34, 2, 2, 2.34},   {2.345, 2, 0, 2.35},
        {2.341, 2, 7, 2.341}, {2.341, 2, -1, 2.341}, {1234.5, 0, 2, 1234}, {1234.1, 0, 1, 1235},
        {0.0, 2, 1, 0.0},
        // Amounts that are round but for the noise of the arithmetic that made them.
        {2.2 * 6000 / 1200, 2, 1, 11.0}, {2.2 * 6000 / 1200, 0, 1, 11.0}, {2.2 * 6000 / 1200, 2, 2, 11.0},
        {1.5 * 100000 * 0.00001 * 200, 2, 1, 300.0}, {1.5 * 100000 * 0.00001 * 200, 2, 2, 300.0},
        {0.1 + 0.2, 1, 2, 0.3}, {0.1 + 0.2, 1, 1, 0.3}, {0.1 + 0.2 - 0.3, 2, 1, 0.0}, {-(0.1 + 0.2), 1, 1, -0.3},
        {100 - 33.33 - 33.33, 2, 1, 33.34}, {100 - 33.33 - 33.33, 2, 2, 33.34},
        // A genuine remainder, however small, still moves the amount.
        {11.0001, 2, 1, 11.01}, {10.9999, 2, 2, 10.99}, {300.000001, 0, 1, 301}, {0.000001, 2, 1, 0.01},
        {-0.000001, 2, 2, -0.01}, {1234.5678, -2, 1, 1300}, {1234.5678, -2, 2, 1200},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundSum(c.value, c.decimals, c.mode), c.expected)
            << c.value << " decimals " << c.decimals << " mode " << c.mode;
}

// Monthly amounts by annual rate (rate x cost / 1200) of rates of 0.01 % to 30 % and costs
// with kopecks, rounded up and down to kopecks and to roubles, against the same amounts in
// exact decimal arithmetic; also with the tolerant rounding switched on.
TEST(OCRoundSum, UpAndDownAgreeWithExactDecimalArithmetic)
{
    const qint64 costs[] = {1,       100,      600000,   1200000,   123456,    999999,     3333333,   10000000,
                            4567890, 12345678, 50000000, 123456789, 987654321, 1000000000, 2500000000, 100000000000};
    // RoundingSwitch is global, so it is saved here and put back at the end; otherwise later tests
    // would round differently.
    const int savedSwitch = RoundingSwitch;
    for (int tolerant : {0, 1}) {
        RoundingSwitch = tolerant;
        int differences = 0;
        for (qint64 rate = 1; rate <= 3000; ++rate)
            for (qint64 cost : costs)
                for (int decimals : {0, 2}) {
                    // With rate 220 and cost 600000 this is 2.2 * 6000 / 1200, that is 11. The
                    // integer side gives 220 * 600000 * 100 / 12000000 = 1100 hundredths with no
                    // remainder, so up and down agree.
                    const double value = double(rate) / 100 * (double(cost) / 100) / 1200;
                    // Amount = rate x cost / (100 x 100 x 1200); scaled to the decimals.
                    const qint64 num = rate * cost * (decimals == 2 ? 100 : 1);
                    // The largest numerator is 3000 * 100000000000 * 100 = 3e16, well inside 64
                    // bits.
                    const qint64 den = 12000000;
                    // Integer division cuts towards zero, which equals rounding down because rates
                    // and costs are positive here; up adds one only when something is left over.
                    const qint64 down = num / den, up = down + (num % den != 0 ? 1 : 0);
                    const double p = decimals == 2 ? 100.0 : 1.0;
                    for (int mode : {1, 2}) {
                        const double got = RoundSum(value, decimals, mode);
                        const qint64 expected = mode == 1 ? up : down;
                        // The result must also lie close to the expected unit: llround alone would
                        // accept an unrounded 11.004 as 1100 hundredths.
                        if (std::llround(got * p) != expected || std::fabs(got * p - double(expected)) > 1e-6 * p) {
                            if (++differences <= 5)
                                ADD_FAILURE() << rate << " % / 100 of " << cost << " / 100 at " << decimals << " mode "
                                              << mode << ": " << got << " for " << expected << " / " << p
                                              << (tolerant ? " (tolerant)" : "");
                        }
                    }
                }
        EXPECT_EQ(differences, 0) << (tolerant ? "tolerant" : "plain");
    }
    RoundingSwitch = savedSwitch;
}

// The day is kept where the earlier month has it and cut to that month's last day otherwise: 30
// March 2004 gives 29 February, 31 August gives 31 July. January steps back into December of the
// year before, and a null date stays null.
TEST(OCPrevMonthDate, CutsTheDayToTheShorterMonth)
{
    struct Case {
        int y, m, d;
        int ey, em, ed;
    };
    const Case cases[] = {
        {2003, 3, 31, 2003, 2, 28}, {2004, 3, 31, 2004, 2, 29}, {2004, 5, 31, 2004, 4, 30},
        {2004, 1, 15, 2003, 12, 15}, {2004, 3, 30, 2004, 2, 29}, {2004, 1, 31, 2003, 12, 31},
        {2004, 7, 31, 2004, 6, 30}, {2004, 8, 31, 2004, 7, 31},
    };
    for (const Case& c : cases) {
        const TMDate got = PrevMonthDate(TMDate(EncodeDate(c.y, c.m, c.d), false));
        EXPECT_EQ(got.Year(), c.ey) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(got.Month(), c.em) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(got.Day(), c.ed) << c.y << "-" << c.m << "-" << c.d;
    }
    EXPECT_TRUE(PrevMonthDate(TMDate()).IsNull());
}

TEST(OCDoubleQuoteChars, DoublesBothQuotesInPlace)
{
    EXPECT_EQ(DoubleQuoteChars(QStringLiteral("O'Neil \"Ltd\"")), QStringLiteral("O''Neil \"\"Ltd\"\""));
    EXPECT_EQ(DoubleQuoteChars(QString()), QString());
}

// A description whose SQL shows each of its n plain macro values between bars.
std::unique_ptr<TQueryInfo> MacroQuery(int n)
{
    // The marks and the MacroParams entries are added in step, so their counts agree; n = 3 gives
    // %s|%s|%s.
    auto info = std::make_unique<TQueryInfo>();
    QStringList marks;
    for (int i = 0; i < n; ++i) {
        marks << QStringLiteral("%s");
        info->MacroParams.Add();
    }
    info->SQL = marks.join(QLatin1Char('|'));
    return info;
}

TEST(OCFillQueryMacros, FillsMissingValuesWithABlankAndRefusesAnOverlongTable)
{
    // One value for three places leaves a single blank in each of the other two, and a value
    // beyond the declared places is dropped. The limit is 128 places: 129 raise an exception.
    EXPECT_EQ(FillQueryMacros(*MacroQuery(3), {QStringLiteral("'200401'")}), QStringLiteral("'200401'| | "));
    EXPECT_EQ(FillQueryMacros(*MacroQuery(1), {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a"));
    EXPECT_EQ(FillQueryMacros(*MacroQuery(128), {}).count(QLatin1Char('|')), 127);
    EXPECT_THROW(FillQueryMacros(*MacroQuery(129), {}), Exception);
}

// Records what the choice dialog was given and answers with a fixed index.
class ChoicePrompts final : public Prompts {
public:
    int Message(TMsgKind, const QString&, const QString&, int, int def) override { return def; }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    int AskChoice(const TAskChoiceArgs& a) override
    {
        args = a;
        return answer;
    }
    TAskChoiceArgs args;
    int answer = 0;
};

TEST(OCAskChoice, FillsTheDialogAsTheModuleAsks)
{
    ChoicePrompts prompts;
    // SetPrompts returns the handler it replaces. That one is put back at the end, because prompts
    // is local and would be left dangling.
    Prompts* old = SetPrompts(&prompts);
    struct Case {
        const char* items;
        int defaultIndex;
        int expectedDefault;
        int expectedCount;
    };
    // The default index is fitted to the items: 5 of three becomes 2, the last one; -7 becomes -1;
    // an empty list gives -1 whatever was asked. A closing line break adds no empty item, and \r\n
    // counts as one break.
    const Case cases[] = {
        {"a\nb\nc", 5, 2, 3}, {"a\nb\nc", -7, -1, 3}, {"a\nb\nc\n", 1, 1, 3}, {"a\r\nb", 0, 0, 2}, {"", 3, -1, 0},
    };
    for (const Case& c : cases) {
        OCAskChoice(QStringLiteral("  Таблица пробегов "), QString(), QString::fromUtf8(c.items), c.defaultIndex, 0);
        EXPECT_EQ(prompts.args.defaultIndex, c.expectedDefault) << c.items;
        EXPECT_EQ(prompts.args.items.size(), c.expectedCount) << c.items;
        EXPECT_TRUE(prompts.args.preselectNone);
    }
    EXPECT_EQ(prompts.args.caption, QStringLiteral("Таблица пробегов"));
    EXPECT_EQ(prompts.args.groupCaption, QStringLiteral("Что будем делать?"));
    // Texts given explicitly replace the defaults; this question differs from the default one by
    // the blank before its question mark.
    OCAskChoice(QStringLiteral("x"), QStringLiteral("p"), QStringLiteral("a"), 0, 0, QStringLiteral("Что будем делать ?"),
                QStringLiteral("Далее"));
    EXPECT_EQ(prompts.args.groupCaption, QStringLiteral("Что будем делать ?"));
    EXPECT_EQ(prompts.args.okCaption, QStringLiteral("Далее"));
    EXPECT_EQ(prompts.args.prompt, QStringLiteral("p"));
    // An answer outside the items (a dialog closed oddly) is no choice.
    prompts.answer = 4;
    EXPECT_EQ(OCAskChoice(QStringLiteral("x"), QString(), QStringLiteral("a\nb"), 0, 0), -1);
    SetPrompts(old);
}

// Takes one scripted answer per question and notes what was asked. When the script has run out it
// answers -1, like a dialog closed without a choice.
class ScriptedDisposal final : public TOCDialogs {
public:
    int AskDisposal(const QString& caption, const QString& objectText) override
    {
        asked << caption + QLatin1Char('|') + objectText;
        return answers.isEmpty() ? -1 : answers.takeFirst();
    }
    QStringList asked;
    QList<int> answers;
};

TEST(OCDisposalQuestion, KeepsTheAnswerForTheRun)
{
    struct Case {
        QList<int> answers;
        QList<bool> charged;  // for three cards in turn
        int questions;
    };
    // Answers 0 and 1 settle one card, charged or not; 2 and 3 settle the following cards too. The
    // last row starts with a closed dialog: with no earlier answer the card is charged, then 1
    // refuses the second card, and the closed third question repeats that refusal.
    const Case cases[] = {
        {{2}, {true, true, true}, 1},           // all such charged: asked once
        {{3}, {false, false, false}, 1},        // none charged: asked once
        {{0, 1, 0}, {true, false, true}, 3},    // one by one
        {{-1, 1, -1}, {true, false, false}, 3}, // closed without an answer keeps the last one
    };
    for (const Case& c : cases) {
        ScriptedDisposal dialogs;
        dialogs.answers = c.answers;
        TOCDialogs* old = SetOCDialogs(&dialogs);
        // A new object for each case, since it carries the remembered answer; reusing it for three
        // cards is what lets one question cover them.
        TOCDisposalQuestion q;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(q.Charge(QStringLiteral("Январь 2004 г."), QStringLiteral("000042"), QStringLiteral("Станок")),
                      c.charged[i])
                << "card " << i;
        EXPECT_EQ(dialogs.asked.size(), c.questions);
        SetOCDialogs(old);
    }
    ScriptedDisposal dialogs;
    dialogs.answers = {2};
    TOCDialogs* old = SetOCDialogs(&dialogs);
    TOCDisposalQuestion().Charge(QStringLiteral("Январь 2004 г."), QStringLiteral("000042"), QStringLiteral("Станок"));
    EXPECT_EQ(dialogs.asked.value(0), QStringLiteral("Начисление амортизации за Январь 2004 г.| Для объекта с "
                                                     "инвентарным номером № 000042 Станок "));
    SetOCDialogs(old);
}

TEST(OCTraminConfig, MissingValuesReadTrue)
{
    TempFolder folder;
    // Points the settings at a temporary folder, so the test does not work on the user's own ones;
    // it is unset again at the end.
    SetRegistryFolder(folder.Path());
    EXPECT_TRUE(TTraminConfig::ReadBool(QStringLiteral("OC"), QStringLiteral("Never")));
    TTraminConfig::WriteBool(QStringLiteral("OC"), QStringLiteral("ShowTmec"), false);
    EXPECT_FALSE(TTraminConfig::ReadBool(QStringLiteral("OC"), QStringLiteral("ShowTmec")));
    // The false was written under OC, so the same name without a section still reads as missing,
    // that is true.
    EXPECT_TRUE(TTraminConfig::ReadBool(QString(), QStringLiteral("ShowTmec")));
    TTraminConfig::WriteBool(QString(), QStringLiteral("Top"), false);
    EXPECT_FALSE(TTraminConfig::ReadBool(QString(), QStringLiteral("Top")));
    SetRegistryFolder(QString());
}

class OCUtilsDbTest : public OCTest {
protected:
    void Describe(const QString& alias, const std::vector<std::tuple<QString, int, int>>& fields,
                  const QString& index = {})
    {
        std::vector<std::tuple<QString, int, int, int>> full;
        for (const auto& [name, kind, length] : fields) full.emplace_back(name, kind, length, 0);
        DescribeTable(alias, full, index);
    }
    // Binds the values as strings under the names v0, v1 and so on, in list order, and the SQL
    // must use those names. Binding lets a key with an apostrophe, such as O'N, be stored as it
    // is.
    void Insert(const QString& sql, const QStringList& values)
    {
        TParams p;
        for (int i = 0; i < values.size(); ++i)
            p.CreateParam(ftString, QStringLiteral("v%1").arg(i), ptInput).SetAsString(values[i]);
        db->Execute(sql, &p);
    }
    // The width of INW decides how far the numbers run: width 6 gives 000001 and so on, width 1
    // leaves room for 1 to 9 only.
    void DescribeRegister(int width, bool withIndex = true)
    {
        Describe(QStringLiteral("OC_NOM"), {{QStringLiteral("COD"), TblKind::Number, 0}, {QStringLiteral("INW"), TblKind::Character, width}},
                 withIndex ? QStringLiteral("INW") : QString());
    }
    void AddInw(const QString& inw, int cod)
    {
        Insert(QStringLiteral("INSERT INTO OC_NOM (COD, INW) VALUES (%1, :v0)").arg(cod), {inw});
    }
};

TEST_P(OCUtilsDbTest, SqlLookupValueBindsTheKey)
{
    Describe(QStringLiteral("REFB"), {{QStringLiteral("CODE"), TblKind::Character, 10},
                                      {QStringLiteral("NAME"), TblKind::Character, 30},
                                      {QStringLiteral("NUM"), TblKind::Number, 0}});
    Insert(QStringLiteral("INSERT INTO REFB (CODE, NAME, NUM) VALUES (:v0, :v1, 7)"),
           {QStringLiteral("O'N"), QStringLiteral("Кавычка")});
    Insert(QStringLiteral("INSERT INTO REFB (CODE, NAME, NUM) VALUES (:v0, :v1, 8)"),
           {QStringLiteral("A"), QStringLiteral("Первый")});
    auto lookup = [](const char* key, const char* keyField = "CODE", const char* result = "NAME") {
        return SqlLookupValue(QStringLiteral("REFB"), QString::fromLatin1(keyField), QString::fromUtf8(key),
                              QString::fromLatin1(result));
    };
    EXPECT_EQ(lookup("O'N").AsString(), QStringLiteral("Кавычка"));
    EXPECT_EQ(lookup("8", "NUM").AsString(), QStringLiteral("Первый"));
    EXPECT_TRUE(lookup("nothing").IsNull());
    // The whole text is compared as one key, so no row matches; spliced into the statement, it
    // would make the condition true for every row.
    EXPECT_TRUE(lookup("x' OR '1'='1").IsNull());
    EXPECT_EQ(lookup("").AsInteger(), 0);
    try {
        SqlLookupValue(QStringLiteral("NO_SUCH"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("B"));
        FAIL() << "an undescribed table was looked up";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Нет такой таблицы NO_SUCH"));
    }
}

TEST_P(OCUtilsDbTest, NextInventoryNumberTakesTheFirstFreeOne)
{
    // The proposal is the greatest stored number plus one, as long as it fits, filled from the
    // left to the column's width; an empty register starts at 1. Storing 41, 42, 40 shows that the
    // order of the rows does not matter.
    DescribeRegister(6);
    EXPECT_EQ(NextInventoryNumber(QLatin1Char('0')), QStringLiteral("000001"));
    AddInw(QStringLiteral("000041"), 1);
    EXPECT_EQ(NextInventoryNumber(QLatin1Char('0')), QStringLiteral("000042"));
    AddInw(QStringLiteral("000042"), 2);
    AddInw(QStringLiteral("000040"), 3);
    EXPECT_EQ(NextInventoryNumber(QLatin1Char('0')), QStringLiteral("000043"));
    // Four blanks before 43 make up the width of 6. Asking reserves nothing, so the second call
    // gets the same number.
    EXPECT_EQ(NextInventoryNumber(QLatin1Char(' ')), QStringLiteral("    43"));
}

// Numbers taken one after another (the copies of a card) are those a fresh read would
// propose at each step: the program's own stored numbers as it tells them, and whatever
// another user's connection stored or removed meanwhile.
TEST_P(OCUtilsDbTest, NumbersTakenOneAfterAnotherSeeWhatAnotherUserStoredMeanwhile)
{
    DescribeRegister(6);
    AddInw(QStringLiteral("000001"), 1);
    // A second connection with the fixture's own parameters plays the other user; what is changed
    // through it is not told to the numbers object.
    TDatabase other;
    other.DatabaseName = QStringLiteral("OTHER_USER");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = db->Params;
    other.Open();
    struct Step {
        const char* name;
        const char* ours;    // a number this program stores and tells
        const char* theirs;  // a statement of the other user
        const char* next;
    };
    // The register holds 1; then 1 and 2; 1 to 3; 1 to 3 and 500; then 501 as well. The deletion
    // leaves 1 to 3, so the proposal falls back from 502 to 4. Comparing texts works in the DELETE
    // because zeros fill the numbers to one width.
    const Step steps[] = {
        {"the first number", nullptr, nullptr, "000002"},
        {"our copy stored", "000002", nullptr, "000003"},
        {"another user took the next one", nullptr, "INSERT INTO OC_NOM (COD, INW) VALUES (50, '000003')", "000004"},
        {"another user took a far greater one", nullptr, "INSERT INTO OC_NOM (COD, INW) VALUES (51, '000500')", "000501"},
        {"our next copy after it", "000501", nullptr, "000502"},
        {"another user removed the greatest ones", nullptr, "DELETE FROM OC_NOM WHERE INW >= '000500'", "000004"},
        {"nothing changed", nullptr, nullptr, "000004"},
    };
    TInventoryNumbers numbers;
    int cod = 10;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.ours) {
            AddInw(QLatin1String(step.ours), ++cod);
            numbers.Taken(QLatin1String(step.ours));
        }
        if (step.theirs) other.Execute(QLatin1String(step.theirs));
        // The long-lived object must agree with the fresh read below it, whatever it remembers
        // from the earlier steps.
        EXPECT_EQ(numbers.Next(QLatin1Char('0')), QLatin1String(step.next));
        EXPECT_EQ(NextInventoryNumber(QLatin1Char('0')), QLatin1String(step.next));
    }
    other.Close();
}

TEST_P(OCUtilsDbTest, NextInventoryNumberStartsAgainAfterATextNumber)
{
    // The digits at the end of AB-7 are not counted on from: the proposal is 1, not 8.
    DescribeRegister(6);
    AddInw(QStringLiteral("AB-7"), 1);
    EXPECT_EQ(NextInventoryNumber(QLatin1Char('0')), QStringLiteral("000001"));
}

TEST_P(OCUtilsDbTest, NextInventoryNumberEndsOnAFullRegister)
{
    DescribeRegister(1);
    for (int i = 1; i <= 8; ++i) AddInw(QString::number(i), i);
    // The greatest is 8; 9 is free.
    EXPECT_EQ(NextInventoryNumber(QLatin1Char('0')), QStringLiteral("9"));
    // Now 1 to 9 are taken and 10 does not fit one character, so the search has to end with an
    // exception instead of going round for ever. Zero is not offered, although no card holds it.
    AddInw(QStringLiteral("9"), 9);
    try {
        NextInventoryNumber(QLatin1Char('0'));
        FAIL() << "a full register gave a number";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Нет свободного инвентарного номера"));
    }
}

TEST_P(OCUtilsDbTest, NextInventoryNumberWrapsToTheFreeLowNumbers)
{
    DescribeRegister(1);
    // The greatest is 9 and 10 does not fit, so the search goes on from the bottom: 1 is taken, 2
    // is free.
    AddInw(QStringLiteral("9"), 1);
    AddInw(QStringLiteral("1"), 2);
    EXPECT_EQ(NextInventoryNumber(QLatin1Char('0')), QStringLiteral("2"));
}

TEST_P(OCUtilsDbTest, NextInventoryNumberNeedsTheRegisterAndItsIndex)
{
    // Nothing is described yet, and the answer is an empty text; a register described without its
    // index raises an exception instead.
    EXPECT_EQ(NextInventoryNumber(QLatin1Char('0')), QString());
    DescribeRegister(6, false);
    EXPECT_THROW(NextInventoryNumber(QLatin1Char('0')), Exception);
}

TEST_P(OCUtilsDbTest, GroupHasNaktFormReadsTheGroup)
{
    Describe(QStringLiteral("OC_GROUP"), {{QStringLiteral("COD"), TblKind::Character, 10},
                                          {QStringLiteral("TEMPTABLE_FORM"), TblKind::Character, 20}});
    Insert(QStringLiteral("INSERT INTO OC_GROUP (COD, TEMPTABLE_FORM) VALUES (:v0, :v1)"),
           {QStringLiteral("G'1"), QStringLiteral("OC_NAKT")});
    Insert(QStringLiteral("INSERT INTO OC_GROUP (COD, TEMPTABLE_FORM) VALUES (:v0, :v1)"),
           {QStringLiteral("G2"), QStringLiteral("OC_ZDAN")});
    // The group with OC_NAKT reads true; another form and a missing group both read false. The
    // apostrophe in G'1 must not disturb the look-up.
    EXPECT_TRUE(GroupHasNaktForm(QStringLiteral("G'1")));
    EXPECT_FALSE(GroupHasNaktForm(QStringLiteral("G2")));
    EXPECT_FALSE(GroupHasNaktForm(QStringLiteral("G3")));
}

TEST_P(OCUtilsDbTest, GenSqlRunsOneSelectOnly)
{
    Describe(QStringLiteral("REFB"), {{QStringLiteral("CODE"), TblKind::Character, 10},
                                      {QStringLiteral("NAME"), TblKind::Character, 30}});
    Insert(QStringLiteral("INSERT INTO REFB (CODE, NAME) VALUES (:v0, :v1)"), {QStringLiteral("A"), QStringLiteral("Имя")});
    // One closing semicolon is tolerated, lower-case keywords pass as well, and a query that finds
    // no row gives an empty text.
    EXPECT_EQ(GenSqlValue(QStringLiteral("REFB"), QStringLiteral("SELECT NAME FROM REFB WHERE CODE = 'A';")),
              QStringLiteral("Имя"));
    EXPECT_EQ(GenSqlValue(QStringLiteral("REFB"), QStringLiteral("select NAME from REFB where CODE = 'B'")), QString());
    // Beginning with SELECT is not enough: a second statement after a semicolon and a trailing
    // comment are refused too. An empty text gets the same message.
    const char* refused[] = {
        "DELETE FROM REFB",
        "SELECT NAME FROM REFB; DELETE FROM REFB",
        "SELECT NAME FROM REFB -- x",
        "UPDATE REFB SET NAME = 'x'",
        "",
    };
    for (const char* sql : refused) {
        try {
            GenSqlValue(QStringLiteral("REFB"), QString::fromUtf8(sql));
            ADD_FAILURE() << "ran: " << sql;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("ГЕНЕРАЦ_SQL: допускается один запрос SELECT")) << sql;
        }
    }
    EXPECT_THROW(GenSqlValue(QStringLiteral("NOT_DESCRIBED"), QStringLiteral("SELECT 1 FROM REFB")), Exception);
    // Nothing was removed or changed by the refused statements.
    EXPECT_EQ(GenSqlValue(QStringLiteral("REFB"), QStringLiteral("SELECT COUNT(*) FROM REFB")), QStringLiteral("1"));
    // The row count alone would miss an UPDATE, so the name is read back too.
    EXPECT_EQ(GenSqlValue(QStringLiteral("REFB"), QStringLiteral("SELECT NAME FROM REFB")), QStringLiteral("Имя"));
}

TEST_P(OCUtilsDbTest, GenSqlIsAFormulaFunction)
{
    Describe(QStringLiteral("REFB"), {{QStringLiteral("CODE"), TblKind::Character, 10}});
    Insert(QStringLiteral("INSERT INTO REFB (CODE) VALUES (:v0)"), {QStringLiteral("Z")});
    TEvaluate ev;
    // The function answers to a Russian and a Latin name. Trimming keeps blanks that may fill the
    // 10-character column out of the comparison.
    ev.CalcText(QStringLiteral("ГЕНЕРАЦ_SQL('REFB', 'SELECT CODE FROM REFB')"));
    EXPECT_EQ(ev.Result.AsString().trimmed(), QStringLiteral("Z"));
    ev.CalcText(QStringLiteral("GEN_SQL('REFB', 'SELECT CODE FROM REFB')"));
    EXPECT_EQ(ev.Result.AsString().trimmed(), QStringLiteral("Z"));
    // The refusal must get through the evaluator, but the type of the exception is left open. The
    // count below shows the row is still there.
    EXPECT_ANY_THROW(ev.CalcText(QStringLiteral("GEN_SQL('REFB', 'DELETE FROM REFB')")));
    EXPECT_EQ(GenSqlValue(QStringLiteral("REFB"), QStringLiteral("SELECT COUNT(*) FROM REFB")), QStringLiteral("1"));
}

// The register's looked-up column is filled while the table holds its list; taken off, the
// column stays empty, also across a refresh, and comes back on restore, at the end of the
// scope and when an exception leaves it. A table without look-ups is left alone.
TEST_P(OCUtilsDbTest, TheLookupFieldsRemoverTakesTheLookupsOffForItsScope)
{
    Describe(QStringLiteral("REFB"), {{QStringLiteral("CODE"), TblKind::Character, 10}, {QStringLiteral("NAME"), TblKind::Character, 30}});
    Describe(QStringLiteral("CARDS"), {{QStringLiteral("ID"), TblKind::Number, 0}, {QStringLiteral("CODE"), TblKind::Character, 10}});
    Insert(QStringLiteral("INSERT INTO REFB (CODE, NAME) VALUES (:v0, :v1)"), {QStringLiteral("A"), QStringLiteral("Первый")});
    Insert(QStringLiteral("INSERT INTO CARDS (ID, CODE) VALUES (1, :v0)"), {QStringLiteral("A")});
    TXTable t;
    t.SetTblAlias(QStringLiteral("CARDS"));
    TTblInfo info;
    info.Assign(t.TblInfo());
    TTblField* name = AddField(info, QStringLiteral("__CALC1"), TblKind::Character, 30);
    // The column does not exist in the database table. Its value comes by way of CODE: the card's
    // A finds the A in REFB, whose NAME is then shown.
    name->Physical = false;
    name->ColumnKind = 2;
    name->LookupTable = QStringLiteral("REFB");
    name->KeyFields = name->LookupKeyFields = QStringLiteral("CODE");
    name->LookupResult = QStringLiteral("NAME");
    t.SetTblInfo(info);
    t.Open();
    TField& shown = t.FieldByName(QStringLiteral("__CALC1"));
    // The address is kept, so that later checks can tell that the very same list returns, not one
    // with equal contents.
    TStringList* own = t.LookupFields();
    ASSERT_EQ(own->Count(), 1);
    EXPECT_EQ(shown.AsString(), QStringLiteral("Первый"));
    {
        TLookupFieldsRemover remover(&t);
        // While the remover lives, the table holds another, empty list, and the value already
        // shown is emptied without waiting for a refresh.
        EXPECT_NE(t.LookupFields(), own);
        EXPECT_EQ(t.LookupFields()->Count(), 0);
        EXPECT_TRUE(shown.IsNull());
        t.Refresh();
        EXPECT_TRUE(shown.IsNull());
        remover.Restore();
        EXPECT_EQ(t.LookupFields(), own);
        EXPECT_EQ(shown.AsString(), QStringLiteral("Первый"));
        remover.Restore();  // a second restore does nothing
        EXPECT_EQ(t.LookupFields(), own);
    }
    // Restore is not called here: the remover's destructor runs as the exception leaves the block,
    // before the handler is entered, so the checks below find the look-ups in place.
    try {
        TLookupFieldsRemover remover(&t);
        EXPECT_TRUE(shown.IsNull());
        throw Exception(QStringLiteral("на полпути"));
    } catch (const Exception&) {
    }
    EXPECT_EQ(t.LookupFields(), own);
    EXPECT_EQ(shown.AsString(), QStringLiteral("Первый"));
    RefreshWithoutLookups(t);
    EXPECT_EQ(t.LookupFields(), own);
    EXPECT_EQ(shown.AsString(), QStringLiteral("Первый"));

    TXTable plain;
    plain.SetTblAlias(QStringLiteral("REFB"));
    plain.Open();
    TStringList* plainList = plain.LookupFields();
    {
        // With nothing to take off, the list stays the same object during and after the scope. A
        // null table is accepted as well.
        TLookupFieldsRemover remover(&plain);
        EXPECT_EQ(plain.LookupFields(), plainList);
        TLookupFieldsRemover none(nullptr);
    }
    EXPECT_EQ(plain.LookupFields(), plainList);
    // A table that goes before its remover is not touched.
    auto gone = std::make_unique<TXTable>();
    // This description has the look-up column, so the remover does have something to put back when
    // the table is gone.
    gone->SetTblInfo(info);
    gone->Open();
    TLookupFieldsRemover late(gone.get());
    // The table is destroyed first on purpose: neither the explicit Restore nor the remover's
    // later destructor may reach into the freed object.
    gone.reset();
    late.Restore();
}

// Runs each TEST_P above once on SQLite and once on Firebird, so both drivers have to meet the
// same expectations.
INSTANTIATE_TEST_SUITE_P(Drivers, OCUtilsDbTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
