// The printing layer over Qt: a display list painted on an image, the measures of the
// installed fonts with their cache, and a missing face giving way to the sans-serif family.

#include "platform/print/forms/qt_print.h"
#include "platform/print/print_messages.h"

#include "platform/print/print_device.h"
#include "platform/print/printer_list.h"
#include "support/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage Blank(int w, int h)
{
    // A new QImage holds undefined pixels until it is filled.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Counts a pixel as dark below half grey, so the faint edge pixels of smoothed text are left out.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The bounds of the dark pixels.
QRect Ink(const QImage& image)
{
    // Starts as a null rectangle, which a union ignores; an image without dark pixels gives it
    // back null.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image, x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

// Uses the family that missing faces fall back to, so the tests do not depend on a particular font
// being installed.
TDrawFont Sans(double size)
{
    TDrawFont f;
    f.Face = SansSerifFamily();
    f.Size = size;
    return f;
}

TEST(PaintDisplayList, RulesAreFilledBlackAndClipsHoldThem)
{
    TDisplayList list;
    list.AddRule(QRectF(10, 10, 20, 2));
    list.PushClip(QRectF(50, 0, 10, 100));
    list.AddRule(QRectF(40, 40, 40, 4));  // only its part inside the clip shows
    list.PopClip();
    QImage image = Blank(100, 100);
    QPainter painter(&image);
    PaintDisplayList(painter, list, 1.0);
    painter.end();
    EXPECT_TRUE(Dark(image, 15, 10));
    EXPECT_TRUE(Dark(image, 29, 11));
    EXPECT_FALSE(Dark(image, 15, 13));
    // The copied part leaves out the first rule, and the result is moved back to image
    // coordinates. The rule spans x 40 to 80 and the clip 50 to 60, so a piece 10 wide and 4 high
    // remains at (50, 40).
    EXPECT_EQ(Ink(image.copy(35, 35, 60, 15)).translated(35, 35), QRect(50, 40, 10, 4));

    // At a scale of two every point is two pixels.
    QImage twice = Blank(100, 100);
    QPainter p2(&twice);
    TDisplayList one;
    one.AddRule(QRectF(10, 10, 20, 2));
    PaintDisplayList(p2, one, 2.0);
    p2.end();
    EXPECT_EQ(Ink(twice), QRect(20, 20, 40, 4));
}

TEST(PaintDisplayList, TextIsDrawnAtItsOriginAndTurnedUpward)
{
    TDisplayList list;
    list.AddText(QPointF(10, 10), Sans(20), "ШШШШ");
    TDrawFont turned = Sans(20);
    // Tenths of a degree, counter-clockwise: 900 makes the text run straight up from its origin.
    turned.Escapement = 900;
    list.AddText(QPointF(150, 190), turned, "ШШШШ");
    QImage image = Blank(200, 200);
    QPainter painter(&image);
    PaintDisplayList(painter, list, 1.0);
    painter.end();
    // Each text is measured in its own part of the image. Four wide letters make a run at least
    // twice as long as it is high, which tells the directions apart without exact glyph sizes.
    const QRect across = Ink(image.copy(0, 0, 120, 60));
    EXPECT_GE(across.left(), 10);
    EXPECT_GE(across.top(), 10);
    EXPECT_GT(across.width(), across.height() * 2);
    const QRect upward = Ink(image.copy(130, 60, 70, 140)).translated(130, 60);
    EXPECT_GT(upward.height(), upward.width() * 2);
    EXPECT_GE(upward.left(), 150);
    EXPECT_LE(upward.bottom(), 190);
    // An opaque run clears its cell first.
    TDisplayList clear;
    // The text is empty, so the white pixel checked below can come from the cleared cell alone.
    clear.AddOpaqueText(QPointF(0, 0), QRectF(0, 0, 100, 100), Sans(10), "");
    QImage black = Blank(50, 50);
    black.fill(Qt::black);
    QPainter p2(&black);
    PaintDisplayList(p2, clear, 1.0);
    p2.end();
    EXPECT_FALSE(Dark(black, 25, 25));
}

TEST(QtTextMetrics, MeasuresTheInstalledFontOncePerFont)
{
    TQtTextMetrics metrics;
    const auto m10 = metrics.Metrics(Sans(10));
    const auto m20 = metrics.Metrics(Sans(20));
    // Compares the pointers, not the figures: asking again for an equal font must return the same
    // cached object.
    EXPECT_EQ(metrics.Metrics(Sans(10)), m10);
    EXPECT_GT(m10->CharWidth(u'0'), 3);
    EXPECT_LT(m10->CharWidth(u'0'), 10);
    // Twice the size gives about twice the width; the tolerance leaves room for rounded glyph
    // widths.
    EXPECT_NEAR(m20->CharWidth(u'0'), 2 * m10->CharWidth(u'0'), 0.6);
    EXPECT_GT(m10->Height(), 10);
    EXPECT_LT(m10->Height(), 14);
    EXPECT_DOUBLE_EQ(m10->TextWidth(u"00"), 2 * m10->CharWidth(u'0'));
    TDrawFont bold = Sans(10);
    bold.Weight = 700;
    // Weight is part of what tells fonts apart in the cache; otherwise bold would get the regular
    // widths.
    EXPECT_GT(metrics.Metrics(bold)->TextWidth(u"Сумма"), m10->TextWidth(u"Сумма"));
}

TEST(QtTextMetrics, AMissingFaceMeasuresAsTheSansSerifFamily)
{
    // The test means something only while no font of this name is installed.
    ASSERT_FALSE(QFontDatabase::hasFamily("Нет такого шрифта"));
    TDrawFont missing = Sans(12);
    missing.Face = "Нет такого шрифта";
    EXPECT_EQ(QtFontOf(missing).family(), SansSerifFamily());
    TQtTextMetrics metrics;
    EXPECT_DOUBLE_EQ(metrics.Metrics(missing)->TextWidth(u"Итого 123"), metrics.Metrics(Sans(12))->TextWidth(u"Итого 123"));
}

TEST(QtPrinterList, ThePdfEntryIsAlwaysLastWithAnA4Sheet)
{
    TQtPrinterList printers;
    const QStringList names = printers.Names();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.last(), QString::fromUtf16(PrintText::PdfPrinter));
    const int pdf = int(names.size()) - 1;
    EXPECT_EQ(printers.DeviceName(pdf), names.last());
    // A4 is 210 by 297 mm: 210 / 25.4 * 72 gives 595.28 points and 297 / 25.4 * 72 gives 841.89.
    // The second argument turns the sheet, so the long side becomes the width.
    EXPECT_NEAR(printers.Page(pdf, false).WidthPt, 595.28, 0.01);
    EXPECT_NEAR(printers.Page(pdf, true).WidthPt, 841.89, 0.01);
    // The PDF entry is never the default. On a machine without printers its index is 0, so the
    // default must then be negative.
    EXPECT_LT(printers.DefaultIndex(), pdf);
}

}  // namespace

namespace {

TEST(QtPrintDevices, ThePdfEntryWritesItsFileOnlyWhenTheDocumentEnds)
{
    InstallQtPrint();
    QTemporaryDir dir;
    TPrinter printer;
    printer.SetPrinterIndex(GetPrinterList().Names().indexOf(QString::fromUtf16(PrintText::PdfPrinter)));
    ASSERT_TRUE(printer.IsPdf());
    QString error;
    // Without an output name no device is made: the result is null and the reason is in the error
    // text.
    EXPECT_EQ(CreateQtPrintDevice(printer, error), nullptr);  // no file name
    EXPECT_EQ(error, QString::fromUtf16(PrintText::NoPdfFile));

    printer.OutputFileName = dir.filePath("отчет.pdf");
    auto device = CreateQtPrintDevice(printer, error);
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->BeginDoc(error)) << error.toStdString();
    // Positions are in points from the top left corner, so 72 is one inch in and one inch down.
    device->Canvas()->List->AddText(QPointF(72, 72), Sans(12), "Страница один");
    ASSERT_TRUE(device->NewPage(error));
    device->Canvas()->List->AddText(QPointF(72, 72), Sans(12), "Страница два");
    EXPECT_FALSE(QFile::exists(printer.OutputFileName));  // not before the end
    ASSERT_TRUE(device->EndDoc(error)) << error.toStdString();
    EXPECT_EQ(PdfPages(printer.OutputFileName), 2);
    const QString text = PdfText(printer.OutputFileName);
    EXPECT_TRUE(text.contains("Страница один")) << text.toStdString();
    EXPECT_TRUE(text.contains("Страница два"));

    // Stopped half-way: the earlier file stays as it was, nothing else is left.
    device = CreateQtPrintDevice(printer, error);
    ASSERT_TRUE(device->BeginDoc(error));
    device->NewPage(error);
    // Stops after a second page was begun, when there is output that has to be thrown away. The
    // list of files below would show a leftover temporary file.
    device->Abort();
    EXPECT_EQ(PdfPages(printer.OutputFileName), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"отчет.pdf"});

    // A folder that cannot be written: a clear message.
    printer.OutputFileName = dir.filePath("нет/отчет.pdf");
    device = CreateQtPrintDevice(printer, error);
    EXPECT_FALSE(device->BeginDoc(error));
    // The end of the message carries a reason that depends on the system, so just its first 30
    // characters are compared.
    EXPECT_TRUE(error.startsWith(QString::fromUtf16(PrintText::CannotWritePdf).arg(printer.OutputFileName, QString()).left(30)))
        << error.toStdString();
    // A failed start must not leave the device believing that a document is open.
    EXPECT_FALSE(device->Printing());
}

}  // namespace
