// Rich text: the RTF codec's round trips and its reading of other writers' RTF, the bounds of
// the reader, formula items and their replacement, and the fixed layout page part by part.

#include "platform/print/print_messages.h"
#include "platform/print/rich_text.h"
#include "platform/print/rich_text_layout.h"
#include "platform/print/rtf_codec.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The default argument is an empty function, which would throw if called; hence the test before
// the call.
TRichFormat Fmt(std::function<void(TRichFormat&)> change = {})
{
    TRichFormat f;
    if (change) change(f);
    return f;
}

// The change runs after the runs are in place, so it may alter them as well as the paragraph's
// settings.
TRichParagraph Para(std::vector<TRichRun> runs, std::function<void(TRichParagraph&)> change = {})
{
    TRichParagraph p;
    p.Runs = std::move(runs);
    if (change) change(p);
    return p;
}

TRichText Text(std::vector<TRichParagraph> paragraphs)
{
    TRichText t;
    t.Paragraphs = std::move(paragraphs);
    return t;
}

// Reads RTF that is expected to be good. The checks are EXPECT because a fatal assertion cannot be
// used in a function that returns a value; after a failed read the text is returned as it is.
TRichText Read(const QByteArray& rtf)
{
    TRichText t;
    QString error;
    EXPECT_TRUE(ReadRtf(rtf, t, &error)) << rtf.constData();
    EXPECT_TRUE(error.isEmpty());
    return t;
}

TEST(RtfCodec, WhatItWritesReadsBackEqual)
{
    // Formula items are written as protected runs on a grey ground: 12632256 is 0xC0C0C0.
    const TRichFormat item = Fmt([](TRichFormat& f) {
        f.Protected = true;
        f.Background = 12632256;
    });
    struct Case {
        const char* name;
        TRichText text;
    } const cases[] = {
        {"empty", Text({})},
        {"one empty paragraph", Text({Para({}, [](TRichParagraph& p) { p.Mark.HalfPoints = 28; })})},
        {"cyrillic", Text({Para({{Fmt(), "Акт приёма-передачи основных средств № 5"}})})},
        {"mixed fonts and sizes",
         Text({Para({{Fmt([](TRichFormat& f) { f.Face = "Times New Roman"; }), "Times "},
                     {Fmt([](TRichFormat& f) { f.Face = "Courier New"; f.HalfPoints = 17; }), "Courier "},
                     {Fmt([](TRichFormat& f) { f.Face = "Arial"; f.CharSet = 0; f.HalfPoints = 48; }), "Western"}})})},
        {"styles",
         Text({Para({{Fmt([](TRichFormat& f) { f.Bold = true; }), "bold "},
                     {Fmt([](TRichFormat& f) { f.Italic = true; }), "italic "},
                     {Fmt([](TRichFormat& f) { f.Underline = true; f.Bold = true; }), "under "},
                     {Fmt([](TRichFormat& f) { f.StrikeOut = true; }), "struck"}})})},
        {"colours and backgrounds",
         Text({Para({{Fmt([](TRichFormat& f) { f.Color = 255; }), "red "},
                     {Fmt([](TRichFormat& f) { f.Color = 0xFF0000; f.Background = 0x00FFFF; }), "blue on yellow "},
                     {Fmt([](TRichFormat& f) { f.Background = 16777215; }), "on white"}})})},
        {"alignment and indents",
         Text({Para({{Fmt(), "centre"}}, [](TRichParagraph& p) { p.Align = TRichAlign::Center; }),
               Para({{Fmt(), "right"}}, [](TRichParagraph& p) { p.Align = TRichAlign::Right; p.RightIndent = 567; }),
               Para({{Fmt(), "justified"}},
                    [](TRichParagraph& p) {
                        p.Align = TRichAlign::Justify;
                        p.LeftIndent = 1440;
                        // A negative first indent hangs the first line out to the left: it starts
                        // at 1440 - 360 = 1080, the other lines at 1440.
                        p.FirstIndent = -360;
                    }),
               Para({{Fmt(), "left again"}})})},
        {"bullets",
         Text({Para({{Fmt(), "первый"}}, [](TRichParagraph& p) { p.Bullet = true; p.LeftIndent = 720; p.FirstIndent = -360; }),
               Para({{Fmt(), "второй"}}, [](TRichParagraph& p) { p.Bullet = true; }), Para({{Fmt(), "без"}})})},
        {"protected items",
         Text({Para({{Fmt(), "Итого: "}, {item, ItemText("S", "SUM(A:B)", "2;П")}, {Fmt(), " руб. « просто »"}})})},
        {"specials",
         Text({Para({{Fmt(), "a\\b {c} d\te\vf"}}), Para({}), Para({{Fmt(), "€ ™ 中文 😀 Ё"}})})},
    };
    for (const Case& c : cases) {
        TRichText expected = c.text;
        // The cases are put together by hand, so they are brought to normal form before they are
        // compared with what the reader returns.
        expected.Normalize();
        const QByteArray rtf = WriteRtf(c.text);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << c.name;
        const TRichText back = Read(rtf);
        EXPECT_EQ(back, expected) << c.name << "\n" << rtf.constData();
        EXPECT_EQ(back.PlainText(), expected.PlainText()) << c.name;
        // Written again, the same bytes.
        EXPECT_EQ(WriteRtf(back), rtf) << c.name;
    }
}

TEST(RtfCodec, ReadsTheSubsetFromOtherWriters)
{
    // As a rich-edit control writes: a font table of groups, the colour table with the
    // automatic entry, Cyrillic in \'xx of code page 1251, a bullet, protected items.
    const QByteArray richEdit =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204{\\*\\fname Arial;}Arial CYR;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red192\\green192\\blue192;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\qc\\lang1049\\b\\f0\\fs28 \\'c0\\'ea\\'f2\\b0\\par\r\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720\\cf1\\fs20 "
        "\\'ef\\'f3\\'ed\\'ea\\'f2\\par\r\n\\pard\\cf0\\protect\\highlight2 \\'ab:\\'d1\\'d3\\'cc\\'cc\\'c0:\\'bb"
        "\\protect0\\highlight0  \\'ab\\par\r\n}\r\n";
    const TRichText t = Read(richEdit);
    // The last \par ends the third paragraph; the line break and brace after it do not open a
    // fourth.
    ASSERT_EQ(t.Paragraphs.size(), 3u);
    // The bullet's own text, in the \pntext and \pn groups, stays out of the paragraph. After
    // \highlight0 the first blank ends the control word and the second is text, which gives the
    // blank between the two quotes.
    EXPECT_EQ(t.PlainText(), "Акт\nпункт\n«:СУММА:» «");
    const TRichParagraph& p0 = t.Paragraphs[0];
    EXPECT_EQ(p0.Align, TRichAlign::Center);
    ASSERT_EQ(p0.Runs.size(), 1u);
    // The name is what stands directly in the font's group: the nested \fname group is passed over
    // and the closing semicolon dropped.
    EXPECT_EQ(p0.Runs[0].Format.Face, "Arial CYR");
    EXPECT_EQ(p0.Runs[0].Format.CharSet, 204);
    EXPECT_EQ(p0.Runs[0].Format.HalfPoints, 28);
    EXPECT_TRUE(p0.Runs[0].Format.Bold);
    const TRichParagraph& p1 = t.Paragraphs[1];
    // The bullet becomes a flag of the paragraph. The \pard that opens the next one clears it
    // together with the indents, as p2 shows.
    EXPECT_TRUE(p1.Bullet);
    EXPECT_EQ(p1.LeftIndent, 720);
    EXPECT_EQ(p1.FirstIndent, -720);
    // Entry 0 of the colour table is the automatic colour, so \cf1 is the first one given: pure
    // red, stored as 255.
    EXPECT_EQ(p1.Runs[0].Format.Color, 255u);
    EXPECT_EQ(p1.Runs[0].Format.HalfPoints, 20);
    const TRichParagraph& p2 = t.Paragraphs[2];
    EXPECT_FALSE(p2.Bullet);
    EXPECT_EQ(p2.LeftIndent, 0);
    EXPECT_TRUE(p2.Runs[0].Format.Protected);
    // \highlight2 is 192, 192, 192: 192 * 65536 + 192 * 256 + 192 = 12632256. \highlight0 means no
    // background at all, which is not the same as black.
    EXPECT_EQ(p2.Runs[0].Format.Background, std::optional<quint32>(12632256));
    EXPECT_FALSE(p2.Runs.back().Format.Background.has_value());

    struct Case {
        const char* name;
        QByteArray rtf;
        QString plain;
    } const cases[] = {
        {"\\u with its fallback", "{\\rtf1\\ansi{\\fonttbl\\f0\\fnil Arial;}\\f0\\u1040?\\u1041?\\uc2\\u1042??x}", "АБВx"},
        {"\\uc0 and a negative \\u", "{\\rtf1\\uc0\\u-10179\\u-8704 !}", "😀!"},
        {"\\'xx by the font's code page", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0\\'e9\\f1\\'e9}", "éй"},
        {"\\ansicpg for fonts of the default set", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 A;}}\\'c4\\'e0}", "Да"},
        {"unknown control words and destinations", "{\\rtf1\\foo12 a{\\*\\unknowndest b{c}}\\bar d{\\info{\\title x}}e}", "ade"},
        {"a group left open", "{\\rtf1 open{\\b bold", "openbold"},
        {"text after the closing brace", "{\\rtf1 in}out", "in"},
        {"escaped braces and specials", "{\\rtf1 \\{\\}\\\\\\~\\tab\\emdash}", QString("{}\\") + QChar(0xA0) + "\t" + QChar(0x2014)},
        {"a broken \\' escape", "{\\rtf1 a\\'zb}", "azb"},
        {"byte-order marks are text", "{\\rtf1\\uc0\\u-2 a\\par\\u-257 b}", QString(QChar(0xFFFE)) + "a\n" + QChar(0xFEFF) + "b"},
        {"not RTF: plain text", "Строка 1\r\nСтрока 2", "Строка 1\nСтрока 2"},
        {"not RTF: plain text in code page 1251", "\xc0\xe1\xe2", "Абв"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.rtf).PlainText(), c.plain) << c.name;
}

TEST(RtfCodec, DamagedInputIsRefusedAndTheTextKept)
{
    // The outer brace counts as well, so deep(63) nests 64 groups and passes while deep(64) nests
    // 65 and is refused.
    auto deep = [](int n) { return "{\\rtf1" + QByteArray(n, '{') + "x" + QByteArray(n, '}') + "}"; };
    QByteArray manyFonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 1025; ++i) manyFonts += "{\\f" + QByteArray::number(i) + " F;}";
    manyFonts += "}}";
    QByteArray manyColours = "{\\rtf1{\\colortbl ";
    for (int i = 0; i < 1025; ++i) manyColours += "\\red1;";
    manyColours += "}}";
    // The bounds are tested on both sides where both are cheap to state. The number 000000000001
    // is refused for its digits although its value is 1. The 4 MB case would give an empty text,
    // as its bytes sit in a skipped destination: the bound is on the input and not on the result.
    // Plain text has the same character limit as RTF.
    struct Case {
        const char* name;
        QByteArray rtf;
        bool ok;
    } const cases[] = {
        {"64 groups deep", deep(63), true},
        {"65 groups deep", deep(64), false},
        {"a 32-letter word", "{\\rtf1\\" + QByteArray(32, 'a') + " x}", true},
        {"a 33-letter word", "{\\rtf1\\" + QByteArray(33, 'a') + " x}", false},
        {"a parameter of 32 bits", "{\\rtf1\\fs2147483647 \\li-2147483648 x}", true},
        {"a parameter beyond 32 bits", "{\\rtf1\\fs2147483648 x}", false},
        {"a parameter of many digits", "{\\rtf1\\fs000000000001 x}", false},
        {"200,000 characters", "{\\rtf1 " + QByteArray(200000, 'x') + "}", true},
        {"200,001 characters", "{\\rtf1 " + QByteArray(200001, 'x') + "}", false},
        {"1,025 fonts", manyFonts, false},
        {"1,025 colours", manyColours, false},
        {"over 4 MB", "{\\rtf1{\\*\\skip " + QByteArray(4 * 1024 * 1024, 'x') + "}}", false},
        {"200,001 plain characters", QByteArray(200001, 'x'), false},
    };
    for (const Case& c : cases) {
        // The target holds a text beforehand, so a reader that cleared it or filled it halfway
        // before failing would be noticed.
        TRichText text = TRichText::FromPlain("старый текст");
        const TRichText before = text;
        QString error;
        EXPECT_EQ(ReadRtf(c.rtf, text, &error), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(error, QString::fromUtf16(PrintText::RtfDamaged)) << c.name;
            EXPECT_EQ(text, before) << c.name;
        }
    }
}

TEST(RichItems, FoundOnlyAsProtectedRunsAndSplitAtTheFirstAndLastColon)
{
    // Three items are expected. «X:Y:Z» is not protected, «no close has no closing quote, and the
    // last one is protected in its first two characters but not to its end. The two neighbours in
    // the same format remain two items.
    TRichFormat prot;
    prot.Protected = true;
    const TRichText t = Text({Para({{Fmt(), "a «X:Y:Z» b "},
                                    {prot, "«L:IF(A:B):R»"},
                                    {Fmt(), " "},
                                    {prot, "«:X:»"},
                                    {prot, "«A:B:C:D»"}}),
                              Para({{prot, "«no close"}}), Para({{prot, "«N"}, {Fmt(), "ot:all:»"}})});
    const auto items = FindItems(t);
    ASSERT_EQ(items.size(), 3u);
    const QString plain = t.PlainText();
    // Start and End are positions in the plain text, with End just past the closing quote: the
    // first item follows 12 characters and is 13 long, so 12 to 25.
    EXPECT_EQ(plain.mid(items[0].Start, items[0].End - items[0].Start), "«L:IF(A:B):R»");
    EXPECT_EQ(items[0].Label, "L");
    // The label ends at the first colon and the options begin after the last, so the colon inside
    // IF(A:B) stays in the formula.
    EXPECT_EQ(items[0].Formula, "IF(A:B)");
    EXPECT_EQ(items[0].Options, "R");
    // Label and options may be empty; the colons around the formula still have to be there.
    EXPECT_EQ(items[1].Label, "");
    EXPECT_EQ(items[1].Formula, "X");
    EXPECT_EQ(items[1].Options, "");
    // Options with a colon: the part before the last colon joins the formula.
    EXPECT_EQ(items[2].Formula, "B:C");
    EXPECT_EQ(items[2].Options, "D");
}

TEST(RichItems, ReplacedByTheirValueInTheFormatOfTheirFirstCharacter)
{
    TRichFormat item;
    item.Protected = true;
    item.Bold = true;
    TRichFormat other;
    other.Italic = true;
    TRichText t = Text({Para({{Fmt(), "Сумма "}, {item, "«S:A+B:»"}, {other, " руб."}},
                             [](TRichParagraph& p) { p.Align = TRichAlign::Right; }),
                        Para({{Fmt(), "конец"}})});
    auto items = FindItems(t);
    ASSERT_EQ(items.size(), 1u);
    // "Сумма " takes positions 0 to 5 and the item 8 characters, so the range is 6 to 14. The
    // value happens to be 8 long too, which is why the next replacement can use 6 and 14 again.
    ReplaceRange(t, items[0].Start, items[0].End, "1 234,50");
    EXPECT_EQ(t.PlainText(), "Сумма 1 234,50 руб.\nконец");
    ASSERT_EQ(t.Paragraphs[0].Runs.size(), 3u);
    EXPECT_EQ(t.Paragraphs[0].Runs[1].Text, "1 234,50");
    // The value takes the whole format of the item, its protection included; the runs on both
    // sides stay as they were.
    EXPECT_EQ(t.Paragraphs[0].Runs[1].Format, item);
    EXPECT_EQ(t.Paragraphs[0].Runs[2].Format, other);
    // A value of two lines makes two paragraphs of the same settings; a range over a break
    // joins the paragraphs.
    ReplaceRange(t, 6, 14, "две\nстроки");
    EXPECT_EQ(t.PlainText(), "Сумма две\nстроки руб.\nконец");
    // The paragraph made by the break takes over the right alignment of the one it was split from.
    EXPECT_EQ(t.Paragraphs[1].Align, TRichAlign::Right);
    // Position 17 is the start of "руб." and 21 the paragraph break, so 17 to 22 removes both and
    // "конец" moves up behind the blank at 16.
    ReplaceRange(t, 17, 22, "");
    EXPECT_EQ(t.PlainText(), "Сумма две\nстроки конец");
    ASSERT_EQ(t.Paragraphs.size(), 2u);
}

TEST(RichColours, StoredNumbersHaveRedInTheLowByte)
{
    EXPECT_EQ(ArgbOfStored(255), 0xffff0000u);
    EXPECT_EQ(ArgbOfStored(0xFF0000), 0xff0000ffu);
    EXPECT_EQ(ArgbOfStored(12632256), 0xffc0c0c0u);
    // 0x123456 has three different bytes, so a conversion that mixed up red and blue in one
    // direction would not come back equal.
    for (quint32 c : {0u, 255u, 0x00FF00u, 0x123456u, 16777215u}) EXPECT_EQ(StoredOfArgb(ArgbOfStored(c)), c);
}

// Text of ten-point Arial: 0.556 em digits, 0.278 em spaces; a line is (0.905 + 0.212) em high.
TEST(FixedRichLayout, GrowingFieldContinuesOnTheNextPagePart)
{
    TRichFormat f;  // Arial 10
    const double line = (0.905 + 0.212) * 10;
    // Ten words "1111" (22.24 pt each) with spaces (2.78 pt): a 60-point line takes two words.
    QString words;
    // Ten words with nine blanks make 49 characters. Two words take 22.24 * 2 + 2.78 = 47.26
    // points; a third would bring the line to 72.28, beyond 60.
    for (int i = 0; i < 10; ++i) words += (i ? " " : "") + QString("1111");
    auto text = std::make_shared<const TRichText>(Text({Para({{f, words}}), Para({{f, "хвост"}})}));
    TFixedRichTextLayout layout;
    TDisplayList list;
    // The first part is three lines high; the field goes on at the top of the next part.
    const TRichLayoutResult first = layout.Render(text, 0, QRectF(10, 700, 60, 3.5 * line), 300, &list);
    // A line takes in the blank at its end: "1111 1111 " is 10 characters, and three lines make
    // 30. The room of 3.5 lines does not admit a fourth, as lines are not cut.
    EXPECT_EQ(first.Next, 30);  // after six words
    EXPECT_NEAR(first.Height, 3 * line, 1e-9);
    // The layout goes on from the index the first part returned; the caller has to pass it along
    // with the next rectangle.
    const TRichLayoutResult second = layout.Render(text, first.Next, QRectF(10, 0, 60, 800), 300, &list);
    EXPECT_EQ(second.Next, text->Length());
    EXPECT_NEAR(second.Height, 3 * line, 1e-9);  // two lines of words and the last paragraph
    // A part becomes one item however many lines it has; the item names its range of characters.
    ASSERT_EQ(list.Items().size(), 2u);
    const TDisplayItem& part = list.Items()[0];
    EXPECT_EQ(part.Kind, TDisplayItemKind::RichText);
    EXPECT_EQ(part.From, 0);
    EXPECT_EQ(part.To, 30);
    // The recorded rectangle is cut down to the lines used, 3 and not the 3.5 offered.
    EXPECT_EQ(part.Rect, QRectF(10, 700, 60, 3 * line));
    EXPECT_EQ(part.Dpi, 300);
    EXPECT_EQ(list.Texts()[1], "1111 1111 1111 1111\nхвост");
    // Nothing fits: nothing drawn, the same index back.
    const TRichLayoutResult none = layout.Render(text, 5, QRectF(0, 0, 60, line / 2), 300, &list);
    // An unchanged index with no height tells the caller that not even one line fits. Calling
    // again with the same rectangle would get no further.
    EXPECT_EQ(none.Next, 5);
    EXPECT_EQ(none.Height, 0);
    EXPECT_EQ(list.Items().size(), 2u);
}

TEST(FixedRichLayout, LinesAreAsHighAsTheirTallestRunAndIndentsNarrowThem)
{
    TRichFormat small;  // 10 pt
    TRichFormat big;
    big.HalfPoints = 40;  // 20 pt
    const double em = 0.905 + 0.212;
    // At 10 points a digit is 5.56 wide and a blank 2.78. In the first case "11 11" takes 25.02 of
    // 30, and the big digit (11.12) no longer fits behind it, so it starts line two and doubles
    // that line's height alone.
    struct Case {
        const char* name;
        TRichParagraph paragraph;
        double width;
        std::vector<std::pair<int, int>> lines;
        std::vector<double> heights;
    } const cases[] = {
        {"a tall word raises its line only", Para({{small, "11 11 "}, {big, "1"}, {small, " 11 11"}}), 30,
         {{0, 6}, {6, 11}, {11, 13}}, {10 * em, 20 * em, 10 * em}},
        {"an empty paragraph is as high as its end", Para({}, [](TRichParagraph& p) { p.Mark.HalfPoints = 40; }), 30,
         {{0, 0}}, {20 * em}},
        {"a word longer than the line breaks inside", Para({{small, "1111111"}}), 20, {{0, 3}, {3, 6}, {6, 7}},
         {10 * em, 10 * em, 10 * em}},
        {"indents narrow the lines, the first line its own way",
         Para({{small, "11 11 11"}}, [](TRichParagraph& p) { p.LeftIndent = 200; p.FirstIndent = 200; }), 40,
         {{0, 3}, {3, 8}}, {10 * em, 10 * em}},
        {"a line break inside a paragraph", Para({{small, "1\v1"}}), 100, {{0, 2}, {2, 3}}, {10 * em, 10 * em}},
    };
    // In the indent case 200 is 10 points: the first line has 40 - 10 - 10 = 20, enough for one
    // word of 11.12, and the next has 30, enough for two (25.02). Of a long word three digits
    // (16.68) go into 20 points, a fourth (22.24) does not. The line-break character counts to the
    // line it ends.
    for (const Case& c : cases) {
        const auto lines = TFixedRichTextLayout::BreakLines(c.paragraph, 0, c.width);
        // The count has to match before the loop may index the expected lines and heights.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Start, c.lines[i].first) << c.name << " " << i;
            EXPECT_EQ(lines[i].End, c.lines[i].second) << c.name << " " << i;
            EXPECT_NEAR(lines[i].Height, c.heights[i], 1e-9) << c.name << " " << i;
        }
    }
}

}  // namespace
