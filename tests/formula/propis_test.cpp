/*
 * Checks how amounts, dates and periods are written out in Russian and English, first by direct
 * calls and then through formula text run by TEvaluate. The functions read currency names and
 * settings from two replaceable sources, which the fixture swaps for fakes before a test and puts
 * back after it. The fake currency source answers with the code and the requested kind, so an
 * expected text such as РУБ#4 proves which grammatical form was chosen. Tests change the fakes'
 * maps to reach other genders, currencies and wordings.
 */
#include "formula/propis.h"

#include "common/config_params.h"
#include "formula/currency_names.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }
Currency C(double x) { return Currency::FromDouble(x); }
TMDate Jan5() { return TMDate(EncodeDate(2024, 1, 5), false); }

// A currency reference: every kind's text names its kind, so a test sees which one was asked.
class FakeCurrencies : public CurrencyNameSource {
public:
    QString ValName(const QString& code, int kind, int&) override
    {
        // Kind 99 asks for the gender letter and not for a name. A code without an entry gives an
        // empty answer, and the words then come out masculine, as for РУБ.
        if (kind == 99) return genders.count(code) ? genders[code] : QString();
        // Plays a currency unknown to the reference, to reach the fallback texts.
        if (code == u"XXX") return QString();
        return code + u'#' + QString::number(kind);
    }
    std::map<QString, QString> genders;
};

class FakeParams : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    std::optional<QStringList> ReadTexts(const std::vector<TParamDef>& defs) override
    {
        QStringList out;
        // A code without a set value yields the default that the caller passed in, so the tests
        // see the built-in settings until they override one.
        for (const TParamDef& d : defs) out << (values.count(d.code) ? values[d.code] : d.defaultText);
        return out;
    }
    std::map<QString, QString> values;
};

class PropisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The feminine letter for EUR and the neuter one for KRN; both alter the number words, not
        // the currency name.
        currencies.genders[QStringLiteral("EUR")] = QStringLiteral("ж");
        currencies.genders[QStringLiteral("KRN")] = QStringLiteral("с");
        // The setter returns the source it replaces, which has to be kept for TearDown.
        oldCurrencies = SetCurrencyNameSource(&currencies);
        oldParams = SetConfigParamSource(&params);
    }
    void TearDown() override
    {
        // The fakes are members of the fixture and die with it, so the sources must be put back
        // first or they would point at destroyed objects.
        SetCurrencyNameSource(oldCurrencies);
        SetConfigParamSource(oldParams);
    }
    FakeCurrencies currencies;
    FakeParams params;
    CurrencyNameSource* oldCurrencies = nullptr;
    ConfigParamSource* oldParams = nullptr;
};

struct WordsCase {
    double amount;
    const char16_t* russian;
    const char16_t* english;
};

// The words alone (blank tail): groups, genders of groups, teens, empty groups, the "and".
TEST_F(PropisTest, WordsOfTheIntegerPart)
{
    // The amount is read in groups of three digits, and an empty group is silent: 5000123 goes
    // from millions straight to 123. Thousands are feminine in Russian (одна, две), millions
    // masculine. The English "and" follows the hundreds of a group, and also precedes a last group
    // without hundreds, as in 1023; the 25 thousand of 1025000 gets none. The trailing space
    // belongs to the result.
    const WordsCase cases[] = {
        {0, u"ноль ", u"zero "},
        {1, u"один ", u"one "},
        {2, u"два ", u"two "},
        {5, u"пять ", u"five "},
        {10, u"десять ", u"ten "},
        {11, u"одиннадцать ", u"eleven "},
        {12, u"двенадцать ", u"twelve "},
        {15, u"пятнадцать ", u"fifteen "},
        {19, u"девятнадцать ", u"nineteen "},
        {21, u"двадцать один ", u"twenty one "},
        {110, u"сто десять ", u"one hundred and ten "},
        {111, u"сто одиннадцать ", u"one hundred and eleven "},
        {123, u"сто двадцать три ", u"one hundred and twenty three "},
        {125, u"сто двадцать пять ", u"one hundred and twenty five "},
        {1000, u"одна тысяча ", u"one thousand "},
        {1023, u"одна тысяча двадцать три ", u"one thousand and twenty three "},
        {2000, u"две тысячи ", u"two thousand "},
        {5000, u"пять тысяч ", u"five thousand "},
        {11000, u"одиннадцать тысяч ", u"eleven thousand "},
        {21000, u"двадцать одна тысяча ", u"twenty one thousand "},
        {1000000, u"один миллион ", u"one million "},
        {2000000, u"два миллиона ", u"two million "},
        {5000123, u"пять миллионов сто двадцать три ", u"five million one hundred and twenty three "},
        {1025000, u"один миллион двадцать пять тысяч ", u"one million twenty five thousand "},
        {3000000000.0, u"три миллиарда ", u"three billion "},
        {12000000000000.0, u"двенадцать триллионов ", u"twelve trillion "},
        {123456000000000.0, u"сто двадцать три триллиона четыреста пятьдесят шесть миллиардов ",
         u"one hundred and twenty three trillion four hundred and fifty six billion "},
    };
    for (const WordsCase& c : cases) {
        EXPECT_EQ(Propis(C(c.amount), QString(), false, 0, {}, {}), Q(c.russian)) << c.amount;
        EXPECT_EQ(Propis(C(c.amount), QString(), false, pfEnglish, {}, {}), Q(c.english)) << c.amount;
        // Bit 8 drops the tail the same way.
        EXPECT_EQ(Propis(C(c.amount), QStringLiteral("0"), false, pfWordsOnly, {}, {}), Q(c.russian));
    }
}

TEST_F(PropisTest, CurrencyTailByPluralForms)
{
    // The tail "0" asks for currency names. Russian uses kinds 2, 4 and 6 for one, few and many of
    // the main unit, and 8, 10 and 12 for the hundredths. 21.22 gives 2 and 10, while 11.11 gives
    // 6 and 12 because the teens count as many. 1234.567 is rounded to 57 hundredths.
    struct Case {
        double amount;
        const char16_t* text;
    } cases[] = {
        {0, u"ноль РУБ#6 00 РУБ#12"},
        {1, u"один РУБ#2 00 РУБ#12"},
        {2.01, u"два РУБ#4 01 РУБ#8"},
        {5.5, u"пять РУБ#6 50 РУБ#12"},
        {11.11, u"одиннадцать РУБ#6 11 РУБ#12"},
        {21.22, u"двадцать один РУБ#2 22 РУБ#10"},
        {1234.567, u"одна тысяча двести тридцать четыре РУБ#4 57 РУБ#12"},
    };
    for (const Case& c : cases) EXPECT_EQ(Propis(C(c.amount), QStringLiteral("0"), false, 0, {}, {}), Q(c.text));
    // English asks for the odd kinds, one below the Russian ones, so zero takes 5 and 11 where
    // Russian takes 6 and 12.
    EXPECT_EQ(Propis(C(0), QStringLiteral("0"), false, pfEnglish, {}, {}), Q(u"zero РУБ#5 00 РУБ#11"));
    // The third argument capitalizes the first letter of the whole text.
    EXPECT_EQ(Propis(C(1), QStringLiteral("0"), true, pfEnglish, {}, {}), Q(u"One РУБ#1 00 РУБ#11"));
    EXPECT_EQ(Propis(C(5), QStringLiteral("0"), true, 0, {}, {}), Q(u"Пять РУБ#6 00 РУБ#12"));
}

TEST_F(PropisTest, NegativeAmountsKeepTheirSign)
{
    // The sign becomes a leading word, while the digits and the plural form come from the absolute
    // amount.
    EXPECT_EQ(Propis(C(-5), QStringLiteral("0"), false, 0, {}, {}), Q(u"минус пять РУБ#6 00 РУБ#12"));
    // Between -1 and 0 the minus is written too.
    EXPECT_EQ(Propis(C(-0.5), QStringLiteral("0"), false, 0, {}, {}), Q(u"минус ноль РУБ#6 50 РУБ#12"));
    EXPECT_EQ(Propis(C(-0.5), QStringLiteral("0"), false, pfEnglish, {}, {}), Q(u"minus zero РУБ#5 50 РУБ#11"));
    EXPECT_EQ(Propis(C(-21), QString(), false, 0, {}, {}), Q(u"минус двадцать один "));
    // An integer zero has no sign of its own, so the minus has to be taken from the whole amount.
    EXPECT_EQ(SumRubKop(C(-0.5), 0, {}), Q(u"-0 РУБ#6 50 РУБ#12"));
    // Below half a kopeck nothing is left to be negative.
    EXPECT_EQ(Propis(C(-0.004), QString(), false, 0, {}, {}), Q(u"ноль "));
}

TEST_F(PropisTest, FlagBitsForWholeAmounts)
{
    const QString t = QStringLiteral("0");
    // For a zero fraction pfWhole leaves the hundredths out and pfExact puts a closing word in
    // their place; with both set, pfWhole wins.
    EXPECT_EQ(Propis(C(5), t, false, pfWhole, {}, {}), Q(u"пять РУБ#6"));
    EXPECT_EQ(Propis(C(5), t, false, pfExact, {}, {}), Q(u"пять РУБ#6 ровно"));
    EXPECT_EQ(Propis(C(5), t, false, pfWhole | pfExact, {}, {}), Q(u"пять РУБ#6"));
    EXPECT_EQ(Propis(C(5), t, false, pfExact | pfEnglish, {}, {}), Q(u"five РУБ#5 only"));
    // The setting replaces the default English word "only", and the blanks around it are trimmed.
    params.values[QStringLiteral("kfg_even")] = QStringLiteral("  exactly ");
    EXPECT_EQ(Propis(C(5), t, false, pfExact | pfEnglish, {}, {}), Q(u"five РУБ#5 exactly"));
    // A fraction that is not zero is written in full whichever of the two flags is set.
    EXPECT_EQ(Propis(C(5.1), t, false, pfWhole, {}, {}), Q(u"пять РУБ#6 10 РУБ#12"));
    EXPECT_EQ(Propis(C(5.1), t, false, pfExact, {}, {}), Q(u"пять РУБ#6 10 РУБ#12"));
}

TEST_F(PropisTest, CurrencyChoiceAndGender)
{
    const QString t = QStringLiteral("0");
    EXPECT_EQ(Propis(C(1), t, false, 0, QStringLiteral("USD"), {}), Q(u"один USD#2 00 USD#12"));
    // With no code passed, the currency comes from this setting; an explicit code such as USD
    // above does not need it.
    params.values[QStringLiteral("kfg_rubli")] = QStringLiteral("RUR");
    EXPECT_EQ(Propis(C(1), t, false, 0, {}, {}), Q(u"один RUR#2 00 RUR#12"));
    // The lowest group follows the currency's gender letter.
    EXPECT_EQ(Propis(C(2), QStringLiteral("штук"), false, 0, QStringLiteral("EUR"), {}), Q(u"две штук"));
    EXPECT_EQ(Propis(C(1), t, false, 0, QStringLiteral("EUR"), {}), Q(u"одна EUR#2 00 EUR#12"));
    EXPECT_EQ(Propis(C(1), t, false, 0, QStringLiteral("KRN"), {}), Q(u"одно KRN#2 00 KRN#12"));
    // The neuter differs from the masculine for one (одно) but not for two, so два stays.
    EXPECT_EQ(Propis(C(2), t, false, 0, QStringLiteral("KRN"), {}), Q(u"два KRN#4 00 KRN#12"));
    // The last argument gives the gender directly and may be a capital letter. It reaches the
    // final digit of a compound: 22 becomes двадцать две.
    EXPECT_EQ(Propis(C(22), QString(), false, 0, {}, QStringLiteral("Ж")), Q(u"двадцать две "));
    // Only the lowest group: the thousands keep their own gender.
    EXPECT_EQ(Propis(C(1001), QString(), false, 0, {}, QStringLiteral("с")), Q(u"одна тысяча одно "));
    // A currency the reference lacks.
    EXPECT_EQ(Propis(C(3), t, false, 0, QStringLiteral("XXX"), {}), Q(u"три ???  00 ??? "));
    // A blank code with kind 0 asks the reference for the rouble; below 0 it asks nothing.
    EXPECT_EQ(GetValName(QString(), 0), Q(u"РУБ#0"));
    EXPECT_EQ(GetValName(QString(), -1), QString());
    // With the third argument set, a missing name is replaced by the code itself and a space.
    EXPECT_EQ(GetValName(QStringLiteral("XXX"), 2, true), Q(u"XXX "));
}

TEST_F(PropisTest, TextTailDropsTheFraction)
{
    // The fraction is cut off, not rounded: 5.7 gives five, not six.
    EXPECT_EQ(Propis(C(5.7), Q(u"штук"), false, 0, {}, {}), Q(u"пять штук"));
}

TEST_F(PropisTest, SumRubKopFlags)
{
    EXPECT_EQ(SumRubKop(C(1234.5), 0, {}), Q(u"1234 РУБ#4 50 РУБ#12"));
    // Unlike in Propis, pfWhole here drops the hundredths even when they are not zero: the 50 of
    // 1234.5 disappears.
    EXPECT_EQ(SumRubKop(C(1234.5), pfWhole, {}), Q(u"1234 РУБ#4"));
    EXPECT_EQ(SumRubKop(C(1234), pfExact, {}), Q(u"1234 РУБ#4 ровно"));
    EXPECT_EQ(SumRubKop(C(1234.01), pfExact, {}), Q(u"1234 РУБ#4 01 РУБ#8"));
    EXPECT_EQ(SumRubKop(C(1), pfEnglish | pfExact, {}), Q(u"1 РУБ#1 only"));
    // Leaves bare digits, without currency, fraction or trailing space.
    EXPECT_EQ(SumRubKop(C(1000000.25), pfWordsOnly, {}), Q(u"1000000"));
    EXPECT_EQ(SumRubKop(C(2), pfEnglish, QStringLiteral("USD")), Q(u"2 USD#3 00 USD#11"));
}

TEST_F(PropisTest, DatesByMask)
{
    // An empty mask means two-digit day, month name and four-digit year. The year word accompanies
    // the four-digit year, not yy, and the flags shorten or remove it. The month name is in the
    // genitive (января) and is the same for mmm and mmmm. In English the month comes first and the
    // year word stands before the number.
    struct Case {
        const char16_t* mask;
        int flags;
        const char16_t* text;
    } cases[] = {
        {u"", 0, u"05 января 2024 года"},
        {u"", pdShortYearWord, u"05 января 2024 г."},
        {u"", pdNoYearWord, u"05 января 2024"},
        {u"d.mm.yy", 0, u"5.01.24"},
        {u"", pdEnglish, u"January 05, year 2024"},
        {u"", pdEnglish | pdShortYearWord, u"January 05, yr.2024"},
        {u"mmmm", 0, u"января"},
        {u"mmm", 0, u"января"},
        {u"yyyy mmm", 0, u"2024 года января"},
        {u"yyyy mmm", pdShortYearWord, u"2024 г. января"},
        {u"m/d", 0, u"1/5"},
    };
    for (const Case& c : cases) EXPECT_EQ(PropisDateFmt(Jan5(), Q(c.mask), c.flags), Q(c.text)) << Q(c.mask).toStdString();
    // A one-letter day run that takes two digits moves the runs after it.
    EXPECT_EQ(PropisDateFmt(TMDate(EncodeDate(2024, 11, 25), false), QStringLiteral("d mmm yyyy"), 0),
              Q(u"25 ноября 2024 года"));
    EXPECT_EQ(PropisDateFmt(TMDate(), QString(), 0), QString());
    // A run of a length that has no meaning is an error, and the message quotes the mask.
    for (const char16_t* bad : {u"ddd", u"mmmmm", u"yyy", u"y"}) {
        try {
            PropisDateFmt(Jan5(), Q(bad), 0);
            // Reached only when the call returns normally. It records the failure and lets the
            // loop go on to the next mask.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), Q(u"Неверный формат даты в функции propis: ") + Q(bad));
        }
    }
}

TEST_F(PropisTest, PeriodsInWords)
{
    // A period is either month, dot, year or year and month run together. The month stands in the
    // nominative (январь), unlike in full dates.
    EXPECT_EQ(PropisDate(QStringLiteral("01.2024")), Q(u"январь 2024 года"));
    EXPECT_EQ(PropisDate(QStringLiteral("202401")), Q(u"январь 2024 года"));
    EXPECT_EQ(PropisDate(QStringLiteral("202412")), Q(u"декабрь 2024 года"));
    EXPECT_EQ(PropisDate(QStringLiteral("  ")), QString());
    // Months 13 and 00 lie just outside the range. 1.2024x is as long as a valid period but has
    // its dot in the wrong place, and the last two have letters where digits belong.
    for (const char16_t* bad : {u"13.2024", u"202400", u"2024", u"1.2024x", u"ab.2024", u"01.20x4"}) {
        try {
            PropisDate(Q(bad));
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), Q(u"Неверное значение даты в функции propis: ") + Q(bad));
        }
    }
}

QString Calc(const QString& formula)
{
    // The text must be set before Calc, which leaves its answer in Result. An error in the formula
    // is thrown out of this helper and ends the calling test.
    TEvaluate ev;
    ev.SetText(formula);
    ev.Calc();
    EXPECT_EQ(ev.Result.Type, evtString);
    return ev.Result.AsString();
}

TEST_F(PropisTest, FormulaFunctions)
{
    RegisterPropisFunctions();  // already done at start-up; a second call adds nothing
    EXPECT_EQ(Calc(QStringLiteral("SUM_PROPIS(5000123)")), Q(u"пять миллионов сто двадцать три РУБ#4 00 РУБ#12"));
    // The currency form follows the end of the number, not the word before it: 1000 ends in 00, so
    // it takes kind 6 although тысяча is singular.
    EXPECT_EQ(Calc(Q(u"СУММА_ПРОПИСЬЮ(1000)")), Q(u"одна тысяча РУБ#6 00 РУБ#12"));
    EXPECT_EQ(Calc(QStringLiteral("SUM_PROPIS_ENG(123)")), Q(u"one hundred and twenty three РУБ#3 00 РУБ#11"));
    EXPECT_EQ(Calc(QStringLiteral("SUM_RUB_KOP(1234.5)")), Q(u"1234 РУБ#4 50 РУБ#12"));
    EXPECT_EQ(Calc(QStringLiteral("SUM_RUB_KOP_ENG(1)")), Q(u"1 РУБ#1 00 РУБ#11"));
    // A date constant is written in square brackets, whereas the period below is passed as quoted
    // text.
    EXPECT_EQ(Calc(QStringLiteral("FULL_DATE([05.01.2024])")), Q(u"05 января 2024 года"));
    EXPECT_EQ(Calc(QStringLiteral("FULL_MONTH('202401')")), Q(u"январь 2024 года"));
    EXPECT_EQ(Calc(Q(u"NUM_PROPIS(5.7, 'штук')")), Q(u"пять штук"));
    EXPECT_EQ(Calc(QStringLiteral("NUM_PROPIS_ENG(21, 'pcs')")), Q(u"twenty one pcs"));

    // A new evaluator finds the functions without registering them, so registration is not tied to
    // one instance.
    TEvaluate ev;
    EXPECT_TRUE(ev.FindId(QStringLiteral("SUM_PROPIS")));
    EXPECT_EQ(ev.FindId(QStringLiteral("SUM_PROPIS"))->Group().Kind, TEvGroup::Other);
    EXPECT_TRUE(ev.FindId(Q(u"ЧИСЛО_ПРОПИСЬЮ_АНГ")));
}

TEST_F(PropisTest, FormulaFunctionsRefuseBadInput)
{
    // Returns the error text, or an empty string when the formula succeeds, so a non-empty answer
    // means a refusal.
    const auto fails = [](const QString& formula) {
        TEvaluate ev;
        ev.SetText(formula);
        try {
            ev.Calc();
        } catch (const EEvExcept& e) {
            return e.Message();
        }
        return QString();
    };
    // A direct call throws EConvertError; from a formula the same text must arrive as EEvExcept,
    // the one type caught above.
    EXPECT_EQ(fails(QStringLiteral("FULL_MONTH('13.2024')")), Q(u"Неверное значение даты в функции propis: 13.2024"));
    // Just the refusal is checked here, not its wording: an amount far too large, then an argument
    // that fails before the function can use it.
    EXPECT_FALSE(fails(QStringLiteral("SUM_PROPIS(1e300)")).isEmpty());
    EXPECT_FALSE(fails(QStringLiteral("SUM_PROPIS(0/0)")).isEmpty());
}

}  // namespace
