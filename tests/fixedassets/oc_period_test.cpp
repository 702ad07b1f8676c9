/*
 * Checks the calendar arithmetic on periods written as six digits, year then month, using an
 * object filled in memory without reading settings or the list of closed periods. Most tests run a
 * table of cases through one or two methods. A blank argument falls back on the current period,
 * and a malformed one gives an empty text, a zero or a null date, whereas stepping past either end
 * of the calendar raises an error.
 */
#include "fixedassets/oc_period.h"

#include "common/month_texts.h"

#include "support/error_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TMDate Ymd(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }
// Dates are compared as text, so a null date matches nothing but another null date and a failure
// prints something readable.
std::string Show(const TMDate& d) { return d.IsNull() ? "null" : d.AsText().toStdString(); }

// The current period is March 2004 throughout; a blank period stands for it.
class OCPeriodArithmetic : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so a test may clear or change the
    // periods without affecting the others.
    void SetUp() override { p.CurPeriod = QStringLiteral("200403"); }
    TOCPeriod p;
};

TEST_F(OCPeriodArithmetic, NeighboursAcrossYearEnds)
{
    struct Case {
        const char* period;
        const char* prev;
        const char* next;
    };
    // The month wraps together with the year: 200312 is followed by 200401, and 200401 is preceded
    // by 200312. Malformed texts have no neighbours and give empty answers instead of falling back
    // on the current period as blanks do.
    const Case cases[] = {
        {"200401", "200312", "200402"}, {"200312", "200311", "200401"}, {"200409", "200408", "200410"},
        {"200410", "200409", "200411"}, {"000102", "000101", "000103"}, {"999911", "999910", "999912"},
        {"", "200402", "200404"},       {"  ", "200402", "200404"},    {"2004", "", ""},
        {"200413", "", ""},             {"200400", "", ""},             {"ab'cd", "", ""},
        {"2004011", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.PrevPeriod(c.period), c.prev) << c.period;
        EXPECT_EQ(p.NextPeriod(c.period), c.next) << c.period;
    }
    // The first and the last period are periods, their missing neighbour is said: an empty
    // answer would stand for the current period in the next question.
    EXPECT_TRUE(IsPeriodText(QStringLiteral("000101")));
    EXPECT_TRUE(IsPeriodText(QStringLiteral("999912")));
    // Year zero is not accepted, which is what makes 000101 the first period.
    EXPECT_FALSE(IsPeriodText(QStringLiteral("000012")));
    EXPECT_EQ(p.NextPeriod(QStringLiteral("000101")), "000102");
    EXPECT_EQ(p.PrevPeriod(QStringLiteral("999912")), "999911");
    EXPECT_EQ(ErrorOf([&] { p.PrevPeriod(QStringLiteral("000101")); }),
              "Период 000101 - первый из возможных: предыдущего периода нет.");
    EXPECT_EQ(ErrorOf([&] { p.NextPeriod(QStringLiteral("999912")); }),
              "Период 999912 - последний из возможных: следующего периода нет.");
}

TEST_F(OCPeriodArithmetic, MonthAndYearOfAPeriod)
{
    struct Case {
        const char* period;
        int month;
        int year;
    };
    // Month and year are read separately, each from its own digits. "2004" therefore still gives
    // the year 2004 with month 0, and "20x401" gives month 1 with year 0, so a nonzero half does
    // not prove that the whole text is a period.
    const Case cases[] = {{"200409", 9, 2004}, {"199912", 12, 1999}, {"", 3, 2004},  {"   ", 3, 2004},
                          {"2004", 0, 2004},   {"ab'cd", 0, 0},     {"20x401", 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(p.Month(c.period), c.month) << c.period;
        EXPECT_EQ(p.Year(c.period), c.year) << c.period;
    }
    // A blank argument has nothing to stand for once the current period is gone, and the result is
    // 0.
    p.CurPeriod.clear();
    EXPECT_EQ(p.Month(), 0);
    EXPECT_EQ(p.Year(), 0);
}

TEST_F(OCPeriodArithmetic, FirstAndLastDaysInLeapAndCommonYears)
{
    struct Case {
        const char* period;
        TMDate first;
        TMDate last;
    };
    // February covers the whole leap rule: 2004 is leap, 2003 is not, 1900 is a century year
    // without the extra day, and 2000 divides by 400 and has it.
    const Case cases[] = {
        {"200402", Ymd(2004, 2, 1), Ymd(2004, 2, 29)},   {"200302", Ymd(2003, 2, 1), Ymd(2003, 2, 28)},
        {"200002", Ymd(2000, 2, 1), Ymd(2000, 2, 29)},   {"190002", Ymd(1900, 2, 1), Ymd(1900, 2, 28)},
        {"200412", Ymd(2004, 12, 1), Ymd(2004, 12, 31)}, {"200404", Ymd(2004, 4, 1), Ymd(2004, 4, 30)},
        {"", Ymd(2004, 3, 1), Ymd(2004, 3, 31)},         {"200413", TMDate(), TMDate()},
        {"2004", TMDate(), TMDate()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(p.FirstDay(c.period)), Show(c.first)) << c.period;
        EXPECT_EQ(Show(p.LastDay(c.period)), Show(c.last)) << c.period;
    }
}

TEST_F(OCPeriodArithmetic, DatesAgainstAPeriod)
{
    struct Case {
        TMDate date;
        const char* period;
        int expected;
    };
    // The answer is -1 before the month, 0 within it and 1 after it, with both edge days checked.
    // A null date counts as earlier. A malformed period also gives 0, so 0 means "within the
    // month" only when the period is known to be good.
    const Case cases[] = {
        {Ymd(2004, 3, 31), "200403", 0}, {Ymd(2004, 4, 1), "200403", 1}, {Ymd(2004, 2, 29), "200403", -1},
        {TMDate(), "200403", -1},        {Ymd(2004, 3, 1), "", 0},        {Ymd(2004, 12, 31), "200412", 0},
        {Ymd(2005, 1, 1), "200412", 1},  {Ymd(2004, 3, 15), "200413", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(p.ComparePeriod(c.date, c.period), c.expected) << c.period << Show(c.date);
}

TEST_F(OCPeriodArithmetic, APeriodFollowsTheMonthJustBefore)
{
    struct Case {
        const char* period;
        const char* earlier;
        bool expected;
    };
    // Neither month numbers nor plain subtraction would do: 200403 against 200302 has neighbouring
    // months but is a year apart, and 200413 is one more than 200412 yet no period. The blank
    // earlier period stands for 200403, so 200404 follows it.
    const Case cases[] = {
        {"200401", "200312", true}, {"200402", "200312", false}, {"200303", "200302", true},
        {"200403", "200302", false}, {"200310", "200309", true}, {"200404", "", true},
        {"200401", "200401", false}, {"200413", "200412", false}, {"200401", "2003", false},
    };
    for (const Case& c : cases) EXPECT_EQ(p.Follows(c.period, c.earlier), c.expected) << c.period << "/" << c.earlier;
}

TEST_F(OCPeriodArithmetic, PeriodsOfDatesAndLastDaysOfMonths)
{
    EXPECT_EQ(TOCPeriod::PeriodOfDate(Ymd(2004, 1, 5)), "200401");
    EXPECT_EQ(TOCPeriod::PeriodOfDate(Ymd(1999, 12, 31)), "199912");
    EXPECT_EQ(TOCPeriod::PeriodOfDate(TMDate()), "");
    EXPECT_EQ(Show(MonthLastDay(Ymd(2004, 2, 15))), Show(Ymd(2004, 2, 29)));
    EXPECT_EQ(Show(MonthLastDay(Ymd(2100, 2, 1))), Show(Ymd(2100, 2, 28)));
    EXPECT_EQ(Show(MonthLastDay(Ymd(2004, 12, 31))), Show(Ymd(2004, 12, 31)));
    // The very last month is the edge case, since going through the first day of the following
    // month would need the year 10000.
    EXPECT_EQ(Show(MonthLastDay(Ymd(9999, 12, 1))), Show(Ymd(9999, 12, 31)));
    EXPECT_TRUE(MonthLastDay(TMDate()).IsNull());
}

TEST_F(OCPeriodArithmetic, ThePeriodOfADateIsTheYearAndMonthItsTextWrites)
{
    // Every day of several years at a few hours of the day, the first days of the calendar
    // (before 1899 the day numbers run below zero) and its last.
    std::vector<TMDate> dates;
    for (int y : {1, 999, 1000, 1899, 1900, 2004, 2026, 9999})
        for (int d = 0; d < 366; ++d) {
            const double base = EncodeDate(y, 1, 1).Val + d;
            // The fraction is the time of day: midnight, six in the morning and six in the
            // evening. The time must not move a date into another period.
            for (double hour : {0.0, 0.25, 0.75}) dates.emplace_back(TDateTime(base + hour), false);
        }
    // Truncating -1.5 gives day -1 and rounding it down gives day -2, so this value would expose
    // two routines that drop the time differently.
    dates.emplace_back(TDateTime(-1.5), false);
    for (const TMDate& date : dates)
        EXPECT_EQ(TOCPeriod::PeriodOfDate(date), YearMonthText(date)) << date.DayNumber();
}

TEST_F(OCPeriodArithmetic, TextsShownForPeriods)
{
    // The first argument picks the fallback, 1 for the current period and 2 for the last closed
    // one, and matters only when the second is blank. 0 has no fallback, so it needs an explicit
    // period.
    EXPECT_EQ(p.PeriodText(1), "Март 2004 г.");
    EXPECT_EQ(p.PeriodText(2), "Нет данных");
    EXPECT_EQ(p.PeriodText(0), "Нет данных");
    EXPECT_EQ(p.PeriodText(0, "200001"), "Январь 2000 г.");
    EXPECT_EQ(p.PeriodText(2, "200001"), "Январь 2000 г.");
    p.LastClosed = QStringLiteral("200312");
    EXPECT_EQ(p.PeriodText(2, " "), "Декабрь 2003 г.");
    p.CurPeriod.clear();
    EXPECT_EQ(p.PeriodText(1), "Нет данных");
}

TEST(OCPeriodText, SixDigitsAndAMonthOfTheYear)
{
    for (const char* good : {"200001", "200412", "000101"}) EXPECT_TRUE(IsPeriodText(good)) << good;
    // The check does not trim: " 200401" fails here, and a caller that accepts surrounding blanks
    // must remove them first. "2004 1" has the right length but a blank among its digits.
    for (const char* bad : {"", "2004", "200413", "200400", "ab'cd", "2004 1", "20040a", " 200401", "2004011",
                            "000001"})
        EXPECT_FALSE(IsPeriodText(bad)) << bad;
}

}  // namespace
