/*
 * Checks that a title is as wide as its widest semicolon-separated line, measured in the font
 * passed in, and that an empty title has no width.
 */
#include "common/forms/title_text_width.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(TitleTextWidth, WidestLineInTheTitleFont)
{
    QFont font;
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    EXPECT_EQ(TitleTextWidth(font, QString()), 0);
    EXPECT_EQ(TitleTextWidth(font, "Сумма"), metrics.horizontalAdvance("Сумма"));
    const int wide = metrics.horizontalAdvance("износа за год");
    EXPECT_EQ(TitleTextWidth(font, "Сумма;износа за год;x"), wide);
    // The same text must widen with the font, so a width measured in some fixed font would fail
    // here.
    QFont bigger = font;
    bigger.setPointSize(24);
    EXPECT_GT(TitleTextWidth(bigger, "Сумма;износа за год"), wide);
}

}  // namespace
