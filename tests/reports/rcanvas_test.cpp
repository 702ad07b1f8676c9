// The report canvas over the fixed table of widths: line breaks at ";", placement by the
// flags, clipping, word wrapping and measuring, the font list and its internal errors, and
// the font-type and width rules.

#include "reports/prt_info.h"
#include "reports/rcanvas.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

// Checks text layout by drawing through a canvas into a display list and comparing the recorded
// items with positions worked out from a few font ratios. The fixture supplies three fonts and
// starts with the plain one selected; a drawing test clears the list before each new drawing so
// that indexes start at zero. Attaching print settings to the canvas switches it from screen to
// printing behaviour. The last tests call free functions that need no canvas.
constexpr double kSpace = 0.278 * 10;
// Ascent plus descent at size 10, so 11.17 per line; the space above is 2.78 and the margin below
// 0.695.
constexpr double kLine = (0.905 + 0.212) * 10;
constexpr double kMargin = kSpace / 4;

// Measures in the regular weight, so expectations for a bold font multiply the result by 1.1.
double W(const QString& text)
{
    TFixedTextMetrics m;
    TDrawFont f;
    f.Face = "Arial";
    return m.Metrics(f)->TextWidth(text);
}

TLogFont Font(int weight = 400, int escapement = 0)
{
    TLogFont f;
    // A negative height asks for the character height rather than the cell height, which is why
    // the constants above scale by 10.
    f.Height = -10;
    f.Weight = weight;
    f.Escapement = escapement;
    f.CharSet = 204;
    f.SetFace("Arial");
    return f;
}

class Canvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRFontList fonts;
        fonts.Add(0, Font());
        fonts.Add(1, Font(700));
        // Escapement is in tenths of a degree: 900 turns the text a quarter turn, so that it reads
        // upward.
        fonts.Add(7, Font(700, 900));
        canvas.SetFonts(fonts);
        canvas.SelectFont(0);
    }
    // The text runs: origin and text.
    std::vector<std::pair<QPointF, QString>> Runs() const
    {
        std::vector<std::pair<QPointF, QString>> runs;
        for (const TDisplayItem& item : list.Items())
            if (item.Kind == TDisplayItemKind::Text) runs.push_back({item.Origin, item.Text});
        return runs;
    }

    // The context points to the list and the canvas to the context, so these three must stay
    // declared in this order.
    TDisplayList list;
    TDrawContext dc{&list, QRectF(0, 0, 500, 300)};
    TRCanvas canvas{&dc};
    ScriptedPrompts prompts;
};

TEST_F(Canvas, TheFontSetsTheSpaceAndLineHeights)
{
    EXPECT_DOUBLE_EQ(canvas.SpaceWidth(), kSpace);
    EXPECT_DOUBLE_EQ(canvas.LineHeight(), kLine);
    EXPECT_DOUBLE_EQ(canvas.CharWidth(), 5.56);
    canvas.SelectFont(1);
    EXPECT_DOUBLE_EQ(canvas.CharWidth(), 5.56 * 1.1);
    EXPECT_EQ(canvas.GetClipRect(), QRectF(0, 0, 500, 300));

    // Printing on a preview, the line height comes from the settings' font table.
    TPrtInfo settings;
    settings.Scaled = 1;
    settings.Fonts.At(0).TextHeight = 20;
    canvas.SetDC(&dc, &settings);
    canvas.SetClipRect(QRectF(1, 2, 3, 4));
    EXPECT_EQ(canvas.GetClipRect(), QRectF(1, 2, 3, 4));
    // The height from the settings is expected only after a font is selected again, so each SetDC
    // here is followed by a selection.
    canvas.SelectFont(0);
    EXPECT_DOUBLE_EQ(canvas.LineHeight(), 20);
    settings.Scaled = 0;
    canvas.SetDC(&dc, &settings);
    canvas.SelectFont(1);
    canvas.SelectFont(0);
    EXPECT_DOUBLE_EQ(canvas.LineHeight(), kLine);
}

TEST_F(Canvas, LinesArePlacedByTheFlags)
{
    const QRectF cell(10, 20, 100, 40);
    const QString text = "Сумма;руб";
    const double a = W("Сумма"), b = W("руб");
    // The cell spans x 10 to 110 and y 20 to 60, and two lines take 22.34. Centred vertically they
    // start at 20 + (40 - 22.34) / 2 = 28.83; at the bottom they start at 37.66. Each line is
    // aligned by its own width, so the two x values differ for rtCenter and rtRight.
    struct Case {
        int flags;
        QPointF first, second;
    } const cases[] = {
        {0, {10 + kMargin, 20}, {10 + kMargin, 20 + kLine}},
        {rtWideMargin, {10 + kSpace / 2, 20}, {10 + kSpace / 2, 20 + kLine}},
        {rtCenter, {10 + (100 - a) / 2, 20}, {10 + (100 - b) / 2, 20 + kLine}},
        {rtRight, {110 - kMargin - a, 20}, {110 - kMargin - b, 20 + kLine}},
        {rtVCenter, {10 + kMargin, 20 + (40 - 2 * kLine) / 2}, {10 + kMargin, 20 + (40 - 2 * kLine) / 2 + kLine}},
        {rtBottom, {10 + kMargin, 60 - 2 * kLine}, {10 + kMargin, 60 - kLine}},
    };
    for (const Case& c : cases) {
        list.Clear();
        canvas.DrawText(cell, c.flags, 0, text);
        const auto runs = Runs();
        ASSERT_EQ(runs.size(), 2u) << c.flags;
        EXPECT_EQ(runs[0].second, "Сумма");
        EXPECT_EQ(runs[1].second, "руб");
        EXPECT_NEAR(runs[0].first.x(), c.first.x(), 1e-9) << c.flags;
        EXPECT_NEAR(runs[0].first.y(), c.first.y(), 1e-9) << c.flags;
        EXPECT_NEAR(runs[1].first.x(), c.second.x(), 1e-9) << c.flags;
        EXPECT_NEAR(runs[1].first.y(), c.second.y(), 1e-9) << c.flags;
    }
    // A given line count places the lines as if there were that many.
    list.Clear();
    // Three lines take 33.51, so the single line starts at 26.49, leaving room for two more below
    // it. The zero passed above makes the canvas count the lines itself.
    canvas.DrawText(cell, rtBottom, 3, "один");
    EXPECT_NEAR(Runs()[0].first.y(), 60 - 3 * kLine, 1e-9);
}

TEST_F(Canvas, TurnedCaptionsRunUpwardFromTheBottom)
{
    canvas.SelectFont(7);
    const QRectF cell(0, 0, 30, 100);
    canvas.DrawText(cell, rtTurned, 0, "Код;счета");
    const auto runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].first.x(), 0, 1e-9);
    // Turned lines advance to the right by the line height, while the text itself runs toward
    // smaller y.
    EXPECT_NEAR(runs[1].first.x(), kLine, 1e-9);
    EXPECT_NEAR(runs[0].first.y(), 100 - kMargin * 1.1, 1e-9);  // a bold space
    list.Clear();
    canvas.DrawText(cell, rtTurned | rtCenter | rtVCenter, 0, "Код");
    // The flags keep their page directions: across the cell one line height is centred in 30,
    // giving 9.415, and along it the bold text width is centred in 100.
    EXPECT_NEAR(Runs()[0].first.x(), (30 - kLine) / 2, 1e-9);
    EXPECT_NEAR(Runs()[0].first.y(), 100 - (100 - W("Код") * 1.1) / 2, 1e-9);
    // On screen item 0 is the clip, so the text run is item 1.
    EXPECT_EQ(list.Items()[1].Font.Escapement, 900);
}

TEST_F(Canvas, OnScreenTheFirstLineClearsItsCellAndPrintingDoesNot)
{
    canvas.DrawText(QRectF(0, 0, 50, 30), 0, 0, "а;б");
    const auto& items = list.Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].Kind, TDisplayItemKind::PushClip);
    EXPECT_EQ(items[0].Rect, QRectF(0, 0, 50, 30));
    // The opaque run covers the whole cell, not just its line. The second line has to be
    // transparent, or it would wipe out the first.
    EXPECT_TRUE(items[1].Opaque);
    EXPECT_EQ(items[1].Rect, QRectF(0, 0, 50, 30));
    EXPECT_EQ(items[2].Kind, TDisplayItemKind::PopClip);
    EXPECT_FALSE(items[3].Opaque);

    TPrtInfo settings;
    canvas.SetDC(&dc, &settings);
    list.Clear();
    canvas.DrawText(QRectF(0, 0, 50, 30), 0, 0, "а;б");
    ASSERT_EQ(list.Items().size(), 2u);
    for (const TDisplayItem& item : list.Items()) EXPECT_FALSE(item.Opaque);

    list.Clear();
    // The thickness comes before the length in the arguments: 0.5 becomes the height and 80 the
    // width.
    canvas.FillBar(1, 2, 0.5, 80);
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].Rect, QRectF(1, 2, 80, 0.5));
}

TEST_F(Canvas, ClippedTextLeavesOutTheLinesOutsideTheClip)
{
    TPrtInfo settings;
    canvas.SetDC(&dc, &settings);
    const QRectF cell(0, 0, 100, 3 * kLine);
    // The lines end at 11.17, 22.34 and 33.51 and the clip starts at 12.17. The first line lies
    // wholly above it and is dropped; the second is cut but still drawn.
    canvas.DrawTextClipped(cell, 0, QRectF(0, kLine + 1, 100, 100), 0, "один;два;три");
    EXPECT_EQ(list.Texts(), (QStringList{"два", "три"}));
    EXPECT_EQ(list.Items().front().Kind, TDisplayItemKind::PushClip);
    // The clip pushed is the intersection with the cell: from 12.17 down to 33.51, a height of
    // 21.34.
    EXPECT_EQ(list.Items().front().Rect, QRectF(0, kLine + 1, 100, 2 * kLine - 1));
    list.Clear();
    // This clip starts at x 200, beyond the cell's right edge at 100, so not even a clip item is
    // recorded.
    canvas.DrawTextClipped(cell, 0, QRectF(200, 0, 10, 10), 0, "один");
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(Canvas, WrappingBreaksAtWordsAndSemicolonsAndCutsLongWords)
{
    const double five = W("a");  // 5 points a letter
    // Widths are given in letters. At 2.4 letters "abcdef" is cut into pairs unless keepWords is
    // set, and at 0.5 each line still takes one letter, so wrapping always advances. Spaces at a
    // break or at the end are dropped, an empty part between two semicolons keeps its line, and
    // empty text counts as one line.
    struct Case {
        double width;
        QString text;
        bool keepWords;
        QString out;
        int lines;
    } const cases[] = {
        {500, "один два три", false, "один два три", 1},
        {500, "Итого;по счету", false, "Итого\nпо счету", 2},
        {500, "а\nб", false, "а\nб", 2},
        {2.4 * five, "abcdef", false, "ab\ncd\nef", 3},
        {2.4 * five, "abcdef", true, "abcdef", 1},
        {0.5 * five, "abc", false, "a\nb\nc", 3},
        {2.8 * five, "aa bb cc", false, "aa\nbb\ncc", 3},
        {2.8 * five, "aa     bb   ", false, "aa\nbb", 2},
        {5 * five, "aa bb cc", false, "aa bb\ncc", 2},
        {2.4 * five, "ab abcdef", true, "ab\nabcdef", 2},
        {500, "a;;b", false, "a\n\nb", 3},
        {500, "", false, "", 1},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(canvas.WrapText(c.width, c.text, c.keepWords, out), c.lines) << c.text.toStdString();
        EXPECT_EQ(out, c.out) << c.text.toStdString();
    }
}

TEST_F(Canvas, MeasuringGivesTheWidestLineWithMarginsAndTheLines)
{
    double vertical = 0, horizontal = 0;
    // The vertical result comes first. The width is that of the longer second line plus a margin
    // on each side.
    EXPECT_EQ(canvas.MeasureText("Итого;по счету", 0, vertical, horizontal), 2);
    EXPECT_DOUBLE_EQ(horizontal, W("по счету") + 2 * kMargin);
    EXPECT_DOUBLE_EQ(vertical, 2 * kLine);
    // Turning swaps the results: the text length becomes the vertical size. Two wide margins of
    // half a space add one whole space.
    EXPECT_EQ(canvas.MeasureText("Итого", rtWideMargin | rtTurned, vertical, horizontal), 1);
    EXPECT_DOUBLE_EQ(vertical, W("Итого") + kSpace);
    EXPECT_DOUBLE_EQ(horizontal, kLine);
}

TEST_F(Canvas, TheFontListKeepsThirtyTypesAndTellsItsFaults)
{
    TRFontList fonts;
    // Each type gets its own weight, 400 to 429, so a lookup shows which entry it found.
    for (int type = 0; type < TRFontList::kCapacity; ++type) fonts.Add(type, Font(400 + type));
    fonts.Add(3, Font(900));  // a type already there is kept
    EXPECT_EQ(fonts.Find(3)->LogFont.Weight, 403);
    ASSERT_TRUE(prompts.shown().empty());
    // The answer is queued before the call that fails, because the box is shown during that call.
    prompts.Answer(mrOk, "Line : 29");
    fonts.Add(30, Font());
    EXPECT_EQ(fonts.Count, 30);
    EXPECT_EQ(fonts.Find(30), nullptr);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Internal error");
    EXPECT_EQ(prompts.shown()[0].text, "Module: ..\\reports\\RUITLS \n Line : 29");

    EXPECT_NE(fonts.CreateAll(), nullptr);
    EXPECT_NE(fonts.Find(29)->Handle, nullptr);
    TRFontList copy;
    copy.Assign(fonts);
    EXPECT_EQ(copy.Count, 30);
    fonts.DeleteAll();
    EXPECT_EQ(fonts.Count, 0);
    // With no fonts left there is nothing to create, so the result is null, unlike the full list
    // above.
    EXPECT_EQ(fonts.CreateAll(), nullptr);

    // An unknown type: the box, and the selected font stays.
    prompts.Answer(mrOk, "Line : 58");
    canvas.SelectFont(12);
    EXPECT_DOUBLE_EQ(canvas.LineHeight(), kLine);
    EXPECT_EQ(dc.Font().Weight, 400);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST(ReportTextRules, FontStyleTypes)
{
    // Styled cases add 1 for bold, 2 for italic and 4 for underline to a base of 14 for kind 1 or
    // 7 for kind 2: all three give 21 and 14. Plain text does not follow this sum and gives 0 or
    // 6.
    struct Case {
        bool bold, italic, underline;
        int kind, type;
    } const cases[] = {
        {false, false, false, 1, 0}, {false, false, false, 2, 6}, {true, false, false, 1, 15},
        {true, false, false, 2, 8},  {false, true, false, 2, 9},  {true, true, true, 1, 21},
        {true, true, true, 2, 14},   {false, false, true, 1, 18},
    };
    for (const Case& c : cases) EXPECT_EQ(FontStyleType(c.bold, c.italic, c.underline, c.kind), c.type) << c.type;
}

TEST(ReportTextRules, TextCharExtentCountsCapitalsAsOneAndAHalf)
{
    struct Case {
        QString text;
        int extent, widest, lines;
    } const cases[] = {
        {"AB;c", 3, 0, 2},
        {"ab;ABC", 5, 1, 2},
        {"Итог\nсумма", 5, 1, 2},
        {"12;", 2, 0, 2},
        {"", 0, 0, 1},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output left unwritten fails the comparison.
        int widest = -1, lines = -1;
        EXPECT_EQ(TextCharExtent(c.text, widest, lines), c.extent) << c.text.toStdString();
        EXPECT_EQ(widest, c.widest) << c.text.toStdString();
        EXPECT_EQ(lines, c.lines) << c.text.toStdString();
    }
}

TEST(ReportTextRules, TheInternalErrorBoxKeepsItsTextShort)
{
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    InternalError(QString(200, u'x'), 7);
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The limit of 99 characters applies to the whole message, not just to the 200-character
    // module name.
    EXPECT_EQ(prompts.shown()[0].text.size(), 99);
    EXPECT_EQ(prompts.shown()[0].buttons, int(mbOK));
}

}  // namespace
