/*
 * Checks Russian and English month names, plural forms, line wrapping, and the texts and boundary
 * dates of accounting periods against literal results. A period travels as text, yyyymm for a
 * month or yyyyq for a quarter, and a flag tells the parser which of the two to expect. Most tests
 * are plain calls with fixed input. The test of the current period instead installs a parameter
 * source for the length of its scope and changes its fields between calls.
 */
#include "common/config_params.h"
#include "common/month_texts.h"

#include "platform/base/exception.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

TMDate Ymd(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

TEST(MonthTexts, NamesInEveryForm)
{
    EXPECT_EQ(MonthName(1, false), "январь");
    EXPECT_EQ(MonthName(3, true), "Март");
    EXPECT_EQ(MonthName("12", true), "Декабрь");
    EXPECT_EQ(MonthNameGenitive(5), "мая");
    EXPECT_EQ(MonthNameGenitive("08"), "августа");
    EXPECT_EQ(MonthNameEnglish(9), "September");
    // A month number outside 1 to 12 gives an empty name at either end, while text that is no
    // number throws.
    EXPECT_EQ(MonthName(0, true), "");
    EXPECT_EQ(MonthNameGenitive(13), "");
    EXPECT_EQ(MonthNameEnglish(-1), "");
    EXPECT_THROW(MonthName("x", false), EConvertError);
}

TEST(MonthTexts, OracleDateText)
{
    // The day has no leading zero and the month is an English abbreviation in capitals.
    EXPECT_EQ(OracleDateText(Ymd(2001, 3, 5)), "5-MAR-2001");
    EXPECT_EQ(OracleDateText(Ymd(2000, 1, 1)), "1-JAN-2000");
    EXPECT_EQ(OracleDateText(Ymd(1998, 12, 31)), "31-DEC-1998");
}

TEST(PluralTexts, PluralFormTakesTheRussianRule)
{
    const QString one = "%s запись", few = "%s записи", many = "%s записей";
    // The last two digits decide first: 11 to 14 take the third form, so 111 differs from 101.
    // Otherwise a last digit of 1 takes the first form, 2 to 4 the second, the rest the third. The
    // sign is ignored for the choice but printed.
    for (int n : {1, 21, 101, -21, -1}) EXPECT_EQ(PluralForm(one, few, many, n), QString::number(n) + " запись");
    for (int n : {2, 3, 4, 22, -3}) EXPECT_EQ(PluralForm(one, few, many, n), QString::number(n) + " записи");
    for (int n : {0, 5, 11, 12, 14, 111, 112, -12})
        EXPECT_EQ(PluralForm(one, few, many, n), QString::number(n) + " записей");
    // A form without %s comes back as it is, with no number added.
    EXPECT_EQ(PluralForm("файл", "файла", "файлов", 2), "файла");
}

TEST(PluralTexts, PluralFormTextTakesTheAbsoluteValue)
{
    // The three forms share one string, parted by ';', and '@' marks where the number goes.
    const QString forms = "@ строка;@ строки;@ строк";
    const QMap<int, QString> cases = {{1, "1 строка"},    {2, "2 строки"},     {4, "4 строки"},
                                      {5, "5 строк"},     {11, "11 строк"},    {14, "14 строк"},
                                      {20, "20 строк"},   {21, "21 строка"},   {22, "22 строки"},
                                      {0, "0 строк"},     {-21, "-21 строка"}, {-3, "-3 строки"},
                                      {-15, "-15 строк"}, {101, "101 строка"}, {111, "111 строк"}};
    for (auto it = cases.begin(); it != cases.end(); ++it) EXPECT_EQ(PluralFormText(forms, it.key()), it.value()) << it.key();
    EXPECT_EQ(PluralFormText("один;мало", 7), "мало");  // the last form present
    EXPECT_EQ(PluralFormText("только", 3), "только");
    EXPECT_EQ(PluralFormText("", 3), "");
}

TEST(WrapTexts, WrapToLines)
{
    struct Case {
        const char* text;
        // Greatest line length in characters; the result joins the lines with ';'.
        int n;
        // When true, the text ends before its "(", even if the whole would fit: 18 characters
        // against a width of 30 still lose the bracketed part, and the blank before it stays.
        bool cut;
        const char* expected;
    };
    // A "(" normally opens a new line, but one at the very start does not, so "(abcdef" at width 3
    // gives "(ab" first and no empty line. A word longer than the width is cut by count: eight
    // letters become 3, 3 and 2.
    const Case cases[] = {
        {"  short  ", 10, false, "short"},
        {"abcdefghij", 5, false, "abcde;fghij"},
        {"Сумма износа", 6, false, "Сумма;износа"},     // the blank after the line is dropped
        {"Сумма износа за год", 13, false, "Сумма износа;за год"},
        {"Кол-во,шт.", 7, false, "Кол-во,;шт."},        // a comma ends its line
        {"Итого: сумма", 8, false, "Итого:;сумма"},     // the blank after the mark is dropped
        {"Сумма(руб)", 5, false, "Сумма;(руб)"},        // "(" begins the next line
        {"Ост (на конец)", 6, false, "Ост ;(на;конец)"},
        {"Остаток (на конец)", 30, true, "Остаток "},
        {" xxxxxxxx", 3, false, "xxx;xxx;xx"},
        {"(abcdef", 3, false, "(ab;cde;f"},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapToLines(c.text, c.n, c.cut), QString(c.expected)) << c.text;
}

TEST(PeriodTexts, MonthAndQuarterTexts)
{
    EXPECT_EQ(MonthYearText("200103", true), "Март 2001 года");
    // Month 13 passes the length check and has no name, which leaves the leading blank.
    EXPECT_EQ(MonthYearText("200113", false), " 2001 года");
    EXPECT_EQ(PeriodSpanName("200111", "200111", false), "ноябрь 2001 года");
    // January to March is named as a quarter, not as a span of months.
    EXPECT_EQ(PeriodSpanName("200101", "200103", true), "1 квартал 2001 года");
    EXPECT_EQ(PeriodSpanName("200110", "200112", true), "4 квартал 2001 года");
    EXPECT_EQ(PeriodName(Ymd(2002, 5, 17), true, true), "Май 2002 года");
    EXPECT_EQ(PeriodName(Ymd(2002, 5, 17), false, true), "2 квартал 2002 года");
    try {
        MonthYearText("20011", true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Неверный формат месяца: надо ггггмм!");
    }
}

TEST(PeriodTexts, Boundaries)
{
    // The second argument picks month or quarter, the third the last day or the first. "20012"
    // with false, false is quarter 2, whose first month is 4, hence 1 April.
    EXPECT_EQ(PeriodBoundary("200112", true, true), Ymd(2001, 12, 31));
    EXPECT_EQ(PeriodBoundary("200102", true, true), Ymd(2001, 2, 28));
    EXPECT_EQ(PeriodBoundary("200402", true, false), Ymd(2004, 2, 1));
    EXPECT_EQ(PeriodBoundary("20014", false, true), Ymd(2001, 12, 31));
    EXPECT_EQ(PeriodBoundary("20012", false, false), Ymd(2001, 4, 1));
    // Month 13 rolls over into January of the next year, while month 00 throws.
    EXPECT_EQ(PeriodBoundary("200113", true, false), Ymd(2002, 1, 1));
    EXPECT_FALSE(PeriodBoundary("200101", true, false).IsNull());
    EXPECT_THROW(PeriodBoundary("200100", true, false), EConvertError);
    // The length must match the kind, six characters for a month and five for a quarter; empty
    // text is refused as well.
    for (auto [text, monthly] : {std::pair{"20011", true}, std::pair{"2001", false}, std::pair{"", true}}) {
        try {
            PeriodBoundary(text, monthly, false);
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Неверный формат периода в конфигурации!");
        }
    }
    EXPECT_EQ(PeriodRangeText("200103", "200105"), "c 01.03.2001 по 31.05.2001");
    // With one side blank the other still keeps its role: an end gives the last day of its month,
    // a start the first.
    EXPECT_EQ(PeriodRangeText("", "200105"), "на 31.05.2001");
    EXPECT_EQ(PeriodRangeText("200103", ""), "на 01.03.2001");
    EXPECT_EQ(PeriodRangeText("", ""), " ");
}

// Installs itself on construction and puts the former source back on destruction, so nested
// sources must end in reverse order. The fields are read at each query, which lets a test change
// them while it is installed.
class PeriodParams final : public ConfigParamSource {
public:
    PeriodParams() { previous_ = SetConfigParamSource(this); }
    ~PeriodParams() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString& code) override
    {
        return code == "kfg_ot_p" ? std::optional<int>(quarterly) : std::nullopt;
    }
    std::optional<QString> ReadText(const QString& code) override
    {
        return code == "kfg_perd" ? std::optional<QString>(period) : std::nullopt;
    }
    // Empty text is still handed over as a present value, not as a missing parameter.
    QString period;
    int quarterly = 0;

private:
    ConfigParamSource* previous_;
};

TEST(PeriodTexts, BoundaryOfTheCurrentPeriod)
{
    PeriodParams params;
    EXPECT_EQ(PeriodBoundaryOrCurrent(true, "200202", true), Ymd(2002, 2, 28));
    params.period = "20033";
    params.quarterly = 1;
    // With the flag set to 1 the configured "20033" is read as the third quarter, which ends on 30
    // September.
    EXPECT_EQ(PeriodBoundaryOrCurrent(true, "", true), Ymd(2003, 9, 30));
    params.period = "200305";
    params.quarterly = 0;
    EXPECT_EQ(PeriodBoundaryOrCurrent(false, "", false), Ymd(2003, 5, 1));
    params.period.clear();
    // With neither an argument nor a configured period, the month of today's date is used.
    const TMDate today(Date(), false);
    EXPECT_EQ(PeriodBoundaryOrCurrent(false, "", false), MonthStart(today));
}

TEST(PeriodTexts, StartsDigitsAndSmallFormatters)
{
    const TMDate d = Ymd(2005, 8, 19);
    EXPECT_EQ(YearStart(d), Ymd(2005, 1, 1));
    EXPECT_EQ(QuarterStart(d), Ymd(2005, 7, 1));
    EXPECT_EQ(QuarterStart(Ymd(2005, 12, 31)), Ymd(2005, 10, 1));
    EXPECT_EQ(MonthStart(d), Ymd(2005, 8, 1));
    // Months 3 and 4 lie on either side of a quarter's edge.
    EXPECT_EQ(QuarterDigit(1), u'1');
    EXPECT_EQ(QuarterDigit(3), u'1');
    EXPECT_EQ(QuarterDigit(4), u'2');
    EXPECT_EQ(QuarterDigit(12), u'4');
    EXPECT_EQ(YearMonthText(d), "200508");
    EXPECT_EQ(CollapseSpaces("один  \r\nдва"), "один два");
    // Leading blanks and line breaks shrink to one blank too; they are not trimmed away.
    EXPECT_EQ(CollapseSpaces("\n a \n\n b"), " a b");
    EXPECT_FALSE(MoneyText(1234.5).isEmpty());
}

}  // namespace
