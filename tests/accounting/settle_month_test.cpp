// The settlement month "yyyymm": the texts its check takes and refuses, with the message each
// refusal shows, and the first and last days of a month.

#include "accounting/buh_period.h"
#include "accounting/settle_month.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

// Turns a zero-terminated UTF-16 message constant into a QString for comparing. The table of cases
// uses a null pointer for "no message", and the test checks for that before calling this.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

TEST(SettleMonth, TheCheckTakesSixDigitsOfAMonthAndTellsWhatIsWrong)
{
    struct Case {
        const char* text;
        bool required;
        bool ok;
        const char16_t* message;  // shown when refused and not silent
    };
    // Length, digits and range are tried apart: 199900 and 199913 lie just outside months 01 to
    // 12, 19991 is one digit short, and the others have a blank, a sign or a letter among six
    // characters. Blank text depends on required: accepted when false, refused with its own
    // message when true.
    const std::vector<Case> cases = {
        {"199901", true, true, nullptr},
        {"199912", true, true, nullptr},
        {"199900", true, false, RgmText::BadFormat},
        {"199913", true, false, RgmText::BadFormat},
        {"19991", true, false, RgmText::BadFormat},
        {"1999 1", true, false, RgmText::BadFormat},
        {"1999-1", true, false, RgmText::BadFormat},
        {"19990a", true, false, RgmText::BadFormat},
        {"", false, true, nullptr},
        {"   ", false, true, nullptr},
        {"", true, false, RgmText::NoMonth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QLatin1String(c.text);
        {
            // The block ends the life of this script before the silent one below is created, so
            // the two do not overlap.
            ScriptedPrompts prompts;
            if (c.message) prompts.Answer(1, Q(c.message));
            EXPECT_EQ(CheckRgmText(text, c.required, false), c.ok);
            EXPECT_TRUE(prompts.AllAnswered());
            if (!c.message) EXPECT_TRUE(prompts.Texts().isEmpty());
        }
        // The silent call must reach the same verdict as the first one, with no message even for a
        // refused text.
        ScriptedPrompts quiet;
        EXPECT_EQ(CheckRgmText(text, c.required, true), c.ok);
        EXPECT_TRUE(quiet.Texts().isEmpty());
    }
}

TEST(SettleMonth, AMonthGivesItsFirstAndLastDay)
{
    struct Case {
        const char* text;
        bool last;
        QDate day;  // invalid: refused
    };
    // February shows that the last day is worked out for the year: 28 in 1999, 29 in 2000, which
    // is a leap year because it divides by 400. The empty text is refused here, although the check
    // above accepts it when no month is required.
    const std::vector<Case> cases = {
        {"199902", true, QDate(1999, 2, 28)},  {"200002", true, QDate(2000, 2, 29)}, {"199912", true, QDate(1999, 12, 31)},
        {"199912", false, QDate(1999, 12, 1)}, {"199913", false, QDate()},           {"1999-1", true, QDate()},
        {"", false, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompts prompts;
        TMDate date;
        try {
            RgmToDate(QLatin1String(c.text), c.last, date);
            // Reached when no exception came; a case meant to be refused therefore fails here
            // instead of passing unnoticed.
            ASSERT_TRUE(c.day.isValid());
            EXPECT_FALSE(date.IsNull());
            EXPECT_EQ(ToQDate(date.DateTime()), c.day);
        } catch (const Exception& e) {
            EXPECT_FALSE(c.day.isValid());
            EXPECT_EQ(e.Message(), Q(BuhText::BadMonth));
        }
        // The refusal arrives as an exception alone; showing it is left to the caller.
        EXPECT_TRUE(prompts.Texts().isEmpty());
    }
}

TEST(SettleMonth, TheCurrentMonthIsTheDefaultWhileNothingIsStored)
{
    EXPECT_EQ(GetCurRgm(), QStringLiteral("199901"));
}

}  // namespace
