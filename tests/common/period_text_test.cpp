#include "common/period_text.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* period;
    bool quarterly;
    const char* expected;
};

TEST(PeriodText, MonthsAndQuartersWithTheShortYearWord)
{
    const TextCase cases[] = {
        {"200001", false, "Январь 2000 г."},
        {"200403", false, "Март 2004 г."},
        {"199912", false, "Декабрь 1999 г."},
        {"19991", true, "1 квартал 1999 г."},
        {"19994", true, "4 квартал 1999 г."},
        // A month outside 1..12 or missing leaves the name empty; the year stays as written.
        {"200413", false, " 2004 г."},
        {"200400", false, " 2004 г."},
        {"2004", false, " 2004 г."},
        {"", false, "  г."},
        {"2004ab", false, " 2004 г."},
        // The digits up to the first one that is not.
        {"20041x", false, "Январь 2004 г."},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(PeriodDisplayText(QString::fromUtf8(c.period), c.quarterly), QString::fromUtf8(c.expected))
            << c.period;
}

TEST(PeriodText, MonthNumberOfCharactersFiveAndSix)
{
    EXPECT_EQ(PeriodMonthNumber("200409"), 9);
    EXPECT_EQ(PeriodMonthNumber("200412"), 12);
    EXPECT_EQ(PeriodMonthNumber("19993"), 3);
    EXPECT_EQ(PeriodMonthNumber("2004"), 0);
    EXPECT_EQ(PeriodMonthNumber("ab'cd"), 0);
    EXPECT_EQ(PeriodMonthNumber(""), 0);
}

}  // namespace
