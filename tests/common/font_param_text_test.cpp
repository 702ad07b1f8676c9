// The font text of a configuration parameter: style digit, name, ";" and size.

#include "common/font_param_text.h"

#include <gtest/gtest.h>

TEST(FontParamText, WrittenAndReadBack)
{
    // The digit adds 1 for bold and 2 for italic, so 3 means both and 0 neither.
    EXPECT_EQ(FontParamText({QStringLiteral("Arial"), 10, true, false}), QStringLiteral("1Arial;10"));
    EXPECT_EQ(FontParamText({QStringLiteral("Sans"), 10, true, true}), QStringLiteral("3Sans;10"));
    EXPECT_EQ(FontParamText({QStringLiteral("Arial"), 10, true, true}), QStringLiteral("3Arial;10"));
    // A size that is missing or no number becomes 8. A name is cut to 31 characters: the 36 given
    // here end at "01234". Text without a leading digit, such as "Sans", clears both styles. Only
    // the empty text is refused, and it leaves the font as it was.
    struct Case {
        const char* text;
        bool applied;
        const char* name;
        int size;
        bool bold, italic;
    } cases[] = {
        {"3Sans;10", true, "Sans", 10, true, true},
        {"3Arial;10", true, "Arial", 10, true, true},
        {"2Courier New;12", true, "Courier New", 12, false, true},
        {"0Sans;большой", true, "Sans", 8, false, false},
        {"1Sans;", true, "Sans", 8, true, false},
        {"0ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789;9", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 9, false, false},
        {"", false, "Old", 7, true, true},
        // Without a name before ";" only the style is taken.
        {"3;10", true, "Old", 7, true, true},
        {"1X", true, "Old", 7, true, false},
        {"2", true, "Old", 7, false, true},
        {"Sans", true, "Old", 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting values differ from what parsing would put in, size 7 against the fallback 8
        // and both styles on, so an untouched member can be told from a written one.
        TFontText font{QStringLiteral("Old"), 7, true, true};
        EXPECT_EQ(ParseFontParamText(QString::fromUtf8(c.text), font), c.applied);
        EXPECT_EQ(font.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(font.Size, c.size);
        EXPECT_EQ(font.Bold, c.bold);
        EXPECT_EQ(font.Italic, c.italic);
    }
}
