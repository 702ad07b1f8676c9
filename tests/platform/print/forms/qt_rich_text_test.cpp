// Rich text over Qt: the same line breaks at the printer's and the screen's resolution, a
// fragment painted into an image, fills, lines and pictures, stored colours, and the
// notebook's document to and from the rich-text model.

#include "platform/print/forms/qt_print.h"
#include "platform/print/forms/qt_rich_text.h"
#include "platform/print/rtf_codec.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Sizes are in half-points, so the default of 20 is a 10-point font.
TRichFormat Sans(int halfPoints = 20)
{
    TRichFormat f;
    f.Face = SansSerifFamily();
    f.HalfPoints = halfPoints;
    return f;
}

// Two paragraphs, the first with a bold run between regular ones and the second indented and
// justified, so that line breaking meets a change of font, an indent and stretched blanks.
std::shared_ptr<const TRichText> Sample()
{
    TRichText t;
    TRichParagraph p;
    TRichFormat bold = Sans();
    bold.Bold = true;
    p.Runs = {{Sans(), "Акт о приеме-передаче объекта основных средств, составленный комиссией "},
              {bold, "в присутствии материально ответственного лица "},
              {Sans(), "по состоянию на последний день отчетного месяца."}};
    TRichParagraph q;
    q.Align = TRichAlign::Justify;
    q.LeftIndent = 360;
    q.Runs = {{Sans(), "Второй абзац с отступом слева, выровненный по ширине строки, тоже в несколько строк."}};
    t.Paragraphs = {p, q};
    return std::make_shared<const TRichText>(t);
}

// The line starts of the text laid out a line at a time.
std::vector<int> LineStarts(TRichTextLayout& layout, const std::shared_ptr<const TRichText>& text, double dpi)
{
    std::vector<int> starts;
    int from = 0;
    // Next is the position where the following call has to go on. The limit of 100 lines and the
    // check that Next moved forward keep a faulty layout from looping for ever.
    while (from < text->Length() && starts.size() < 100) {
        starts.push_back(from);
        // A height of 16 points holds one line of 10-point text but not two, so each call lays out
        // a single line.
        const TRichLayoutResult r = layout.Render(text, from, QRectF(0, 0, 160, 16), dpi);
        if (r.Next <= from) break;
        from = r.Next;
    }
    return starts;
}

TEST(QtRichTextLayout, BreaksTheSameLinesAtThePrintersAndTheScreensResolution)
{
    TQtRichTextLayout layout;
    const auto text = Sample();
    const std::vector<int> printer = LineStarts(layout, text, 300);
    const std::vector<int> screen = LineStarts(layout, text, 96);
    EXPECT_GE(printer.size(), 6u);
    // Widths rounded to device pixels would differ between 300 and 96 dpi and move the breaks;
    // equal starts show that the breaks do not depend on the resolution.
    EXPECT_EQ(printer, screen);
    // The whole text: the same height in points, within a device pixel of the screen.
    const TRichLayoutResult a = layout.Render(text, 0, QRectF(0, 0, 160, 1000), 300);
    const TRichLayoutResult b = layout.Render(text, 0, QRectF(0, 0, 160, 1000), 96);
    EXPECT_EQ(a.Next, text->Length());
    EXPECT_EQ(b.Next, text->Length());
    // One pixel at 96 dpi is 72 / 96 = 0.75 points, the most the two heights may differ.
    EXPECT_NEAR(a.Height, b.Height, 72.0 / 96);
    // A part of three lines goes on where the fourth line starts.
    const TRichLayoutResult part = layout.Render(text, 0, QRectF(0, 0, 160, a.Height / printer.size() * 3.5), 300);
    EXPECT_EQ(part.Next, printer[3]);
}

TEST(QtRichTextLayout, PaintsAFragmentInItsRectangleInItsColours)
{
    TQtRichTextLayout layout;
    TRichText t;
    TRichParagraph p;
    TRichFormat red = Sans(40);
    red.Color = 255;  // red in the low byte
    TRichFormat black = Sans(40);
    black.Background = 0x00FFFF;  // yellow
    p.Runs = {{red, "ЖЖЖЖ "}, {black, "ЖЖЖЖ"}};
    t.Paragraphs = {p};
    const auto text = std::make_shared<const TRichText>(t);
    TDisplayList list;
    // With a list given, the layout also records the fragment for painting, as one item however
    // many runs it has.
    const TRichLayoutResult r = layout.Render(text, 0, QRectF(20, 30, 300, 100), 300, &list);
    EXPECT_EQ(r.Next, text->Length());
    ASSERT_EQ(list.Items().size(), 1u);
    // Fills and lines take colours as alpha, red, green, blue, so this is blue. The stored text
    // colours above have red in the low byte instead.
    list.AddFill(QRectF(0, 150, 40, 10), 0xff0000ff);
    list.AddLine(QPointF(100, 155), QPointF(200, 155), 2, 0xff000000);

    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintDisplayList(painter, list, 1.0);
    painter.end();
    int reds = 0, yellows = 0, darks = 0, outside = 0;
    // Widened by two pixels on each side to allow for smoothed glyph edges.
    const QRect inside = list.Items()[0].Rect.toAlignedRect().adjusted(-2, -2, 2, 2);
    // Stops at 140, above the fill and the line at 150 and below, which would otherwise count as
    // ink outside the text.
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool ink = c != QColor(Qt::white);
            if (ink && !inside.contains(x, y)) ++outside;
            // Counted with loose limits, since smoothing blends the edge pixels with their
            // background.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++reds;
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++yellows;
            if (qGray(c.rgb()) < 60) ++darks;
        }
    EXPECT_GT(reds, 50);
    EXPECT_GT(yellows, 50);
    EXPECT_GT(darks, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(image.pixelColor(10, 155), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(150, 155), QColor(Qt::black));
}

TEST(QtRichTextLayout, PicturesAreStretchedIntoTheirRectangleAndReadOncePerList)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.png");
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(file));
    TDisplayList list;
    list.AddPicture(QRectF(10, 10, 50, 30), file);
    // A file that is not there leaves its place blank and does not disturb the rest of the list.
    list.AddPicture(QRectF(70, 10, 20, 20), dir.filePath("missing.png"));
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintDisplayList(painter, list, 1.0);
    }
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::green));
    // Close to the far corner of a rectangle 50 by 30, which a picture of 4 by 4 pixels reaches
    // only when stretched.
    EXPECT_EQ(image.pixelColor(58, 38), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(75, 15), QColor(Qt::white));
    // The missing picture has an entry too, beside the one that was read.
    EXPECT_EQ(list.Pictures.size(), 2);
    // Changed on disk, the list keeps what it read.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Overwrites the same file, so a second reading would paint red.
    ASSERT_TRUE(red.save(file));
    {
        QPainter painter(&image);
        PaintDisplayList(painter, list, 1.0);
    }
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::green));
}

TEST(QtRichText, StoredColoursAreRedInTheLowByte)
{
    EXPECT_EQ(ColorOfStored(255), QColor(Qt::red));
    EXPECT_EQ(ColorOfStored(0xFF0000), QColor(Qt::blue));
    // 12632256 is 0xC0C0C0, that is 192 in each channel, so it reads the same in either byte
    // order.
    EXPECT_EQ(ColorOfStored(12632256), QColor(192, 192, 192));
    EXPECT_EQ(StoredOfColor(QColor(Qt::green)), 0x00FF00u);
    EXPECT_EQ(StoredOfColor(QColor(Qt::white)), 16777215u);
}

TEST(QtRichText, TheNotebooksDocumentKeepsTheFormats)
{
    TRichFormat item = Sans();
    item.Protected = true;
    item.Background = 12632256;
    TRichFormat times;
    times.Face = "Times New Roman";
    times.HalfPoints = 28;
    times.Italic = true;
    times.Underline = true;
    times.Color = 0x0000FF;
    TRichFormat western = Sans();
    western.CharSet = 0;
    western.StrikeOut = true;
    western.Bold = true;
    TRichText t;
    TRichParagraph a;
    a.Align = TRichAlign::Center;
    a.Runs = {{times, "Заголовок"}};
    // The paragraph mark has a format of its own, apart from the runs, and must be kept as well.
    a.Mark = times;
    TRichParagraph b;
    b.Bullet = true;
    b.LeftIndent = 720;
    // Negative against the left indent, so the first line hangs out to the left of the others.
    b.FirstIndent = -360;
    b.Runs = {{Sans(), "пункт "}, {item, "«:SUM:»"}};
    b.Mark = item;
    TRichParagraph c = b;
    // The vertical tab is a line break inside a paragraph; it must not split the paragraph in two.
    c.Runs = {{western, "second\vline"}};
    c.Mark = western;
    // A paragraph without runs: its font size exists in the mark alone and would be lost if just
    // the runs were carried over.
    TRichParagraph d;
    d.Align = TRichAlign::Right;
    d.RightIndent = 100;
    d.Mark = Sans(30);
    t.Paragraphs = {a, b, c, d};
    QTextDocument document;
    RichTextToDocument(t, document);
    // One block for each paragraph, the empty one and the one with the inner line break included.
    EXPECT_EQ(document.blockCount(), 4);
    const TRichText back = RichTextOfDocument(document);
    EXPECT_EQ(back, t);
    // And through RTF.
    TRichText read;
    ASSERT_TRUE(ReadRtf(WriteRtf(back), read));
    // Compared with the first model and not with the copy, so both conversions together must lose
    // nothing.
    EXPECT_EQ(read, t);
    QTextDocument empty;
    // Qt gives even an empty document one block, yet it has to come back as a text without
    // paragraphs.
    EXPECT_TRUE(RichTextOfDocument(empty).Paragraphs.empty());
}

}  // namespace
