// A printed form's controls painted as the preview paints a page: a filled and bordered text
// field whose items show their values, a frame with its picture stretched into it, and a
// horizontal line, over a 600-dpi printer with the installed fonts, formed for the printer and
// for the screen. The pages are saved as print_controls.png and print_controls_screen.png
// beside the test.

#include "formula/evaluate.h"
#include "platform/print/display_list.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/printer_list.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/print_controls.h"
#include "screenforms/wiz_printer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

class ScriptedPrinters final : public TPrinterList {
public:
    QStringList Names() override { return {QStringLiteral("Laser")}; }
    int DefaultIndex() override { return 0; }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }
    QList<TPaperInfo> Papers(int) override { return {{QStringLiteral("A4"), 9, 2100, 2970}}; }
    QSize Resolution(int) override { return {600, 600}; }
    QPoint PhysicalOffset(int) override { return {0, 0}; }
    QSize ScreenResolution() override { return {96, 96}; }
};

TPropValue RectProp(double left, double top, double right, double bottom)
{
    return {614, FWMmRectToBytes({qint64(left * 10000), qint64(top * 10000), qint64(right * 10000), qint64(bottom * 10000)})};
}

// Points of the page at `scale` pixels each; millimetres likewise.
constexpr double kScale = 2.0;
QPoint AtMm(double x, double y) { return QPoint(int(x * 72 / 25.4 * kScale), int(y * 72 / 25.4 * kScale)); }

bool Dark(QRgb c) { return qGray(c) < 100; }

}  // namespace

TEST(PrintControlsPaint, AFieldAFramedPictureAndALinePaintOnThePage)
{
    InstallQtPrint();
    ScriptedPrinters printers;
    TPrinterList* previous = SetPrinterList(&printers);
    TWizPrinter printer;
    printer.RefreshPapers();
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("logo.png"));
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(QColor(30, 140, 60));
    QPainter(&logo).fillRect(QRect(0, 0, 60, 40), QColor(240, 200, 0));
    ASSERT_TRUE(logo.save(picture));

    // For the printer (a hairline border) and for the screen (a border of a screen pixel).
    for (const bool printing : {true, false}) {
    SCOPED_TRACE(printing);
    TPlainPageHost host(printer, printing);
    TEvaluate ev;
    TEvIdsBF labels{QString(), QString()};
    ev.AddIds(&labels, true, false);
    host.SetEvaluator(&ev, &labels);
    TPFICtls factory(&host);

    // The field: bold title, items for a number and a date, a pale yellow fill, a blue border.
    TRichText text;
    TRichFormat bold;
    bold.Bold = true;
    bold.HalfPoints = 28;
    TRichFormat plain;
    plain.HalfPoints = 22;
    TRichFormat item = plain;
    item.Protected = true;
    item.Background = 12632256;
    text.Paragraphs.resize(2);
    text.Paragraphs[0].Runs = {{bold, QStringLiteral("Счет № ")}, {item, ItemText(QStringLiteral("n"), QStringLiteral("40+2"), {})}};
    text.Paragraphs[1].Runs = {{plain, QStringLiteral("от ")},
                               {item, ItemText({}, QStringLiteral("[05.01.2024]"), QStringLiteral("R"))},
                               {plain, QStringLiteral(" «не формула»")}};
    auto* field = static_cast<TFICtlEditPrt*>(CreateWizCtlByClass(factory, QStringLiteral("TWizCtlEditPrt"), QStringLiteral("Field1")));
    field->SetProp({566, WriteRtf(text)});
    field->SetProp({628, true});
    field->SetProp({643, QStringLiteral("13434879")});
    field->SetProp({659, QStringLiteral("16711680")});
    field->SetProp(RectProp(10, 10, 110, 40));

    auto* frame = static_cast<TPFICtlShape*>(CreateWizCtlByClass(factory, QStringLiteral("TWizCtlShapePrt"), QStringLiteral("Shape1")));
    frame->SetProp({675, picture});
    frame->SetProp({659, QStringLiteral("0")});
    frame->SetProp(RectProp(115, 10, 155, 50));

    auto* line = static_cast<TPFICtlLine*>(CreateWizCtlByClass(factory, QStringLiteral("TWizCtlLinePrt"), QStringLiteral("Line1")));
    line->SetProp({659, QStringLiteral("255")});
    line->SetProp(RectProp(10, 55, 150, 55.5));

    for (int i = 0; i < factory.Count(); ++i) {
        TPFICtl* ctl = factory.ItemAt(i);
        ctl->BeginPass(1);
        ctl->State.PageRect = ctl->LayoutRect;
        EXPECT_FALSE(ctl->Print(true));
        EXPECT_FALSE(ctl->Print(false));
    }
    ASSERT_EQ(host.PageCount(), 1);
    const TDisplayList* page = host.Page(1);
    EXPECT_TRUE(page->Texts().join(u' ').contains(QStringLiteral("Счет № 42"))) << page->Texts().join(u'|').toStdString();
    EXPECT_TRUE(page->Texts().join(u' ').contains(QStringLiteral("05 января 2024 года «не формула»")));

    const QSize size(int(printer.PrinterPageWidth() * 72.0 / 600 * kScale), int(AtMm(0, 70).y()));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintDisplayList(painter, *page, kScale);
    }
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath(printing ? QStringLiteral("print_controls.png") : QStringLiteral("print_controls_screen.png"));
    EXPECT_TRUE(image.save(png));

    // The field's fill (pale yellow: stored 13434879 is red 255, green 255, blue 204) and its
    // blue border; its text is dark ink inside it.
    EXPECT_EQ(QColor(image.pixel(AtMm(100, 35))), QColor(255, 255, 204));
    const QColor border(image.pixel(AtMm(10, 25) + QPoint(0, 0)));
    EXPECT_LT(border.red(), 200) << border.name().toStdString();
    EXPECT_GT(border.blue(), border.red());
    int ink = 0;
    for (int y = AtMm(0, 11).y(); y < AtMm(0, 20).y(); ++y)
        for (int x = AtMm(11, 0).x(); x < AtMm(60, 0).x(); ++x) ink += Dark(image.pixel(x, y));
    EXPECT_GT(ink, 50);
    // The picture stretched into the frame: its yellow quarter top left, green elsewhere.
    EXPECT_EQ(QColor(image.pixel(AtMm(120, 15))), QColor(240, 200, 0));
    EXPECT_EQ(QColor(image.pixel(AtMm(150, 45))), QColor(30, 140, 60));
    // The line: red across at its top, nothing below it.
    int red = 0;
    for (int y = AtMm(0, 54.5).y(); y <= AtMm(0, 55.5).y(); ++y) {
        const QColor c(image.pixel(AtMm(90, 0).x(), y));
        red += c.red() == 255 && c.green() < 200;
    }
    EXPECT_GE(red, 1);
    EXPECT_EQ(QColor(image.pixel(AtMm(90, 56))), QColor(Qt::white));

    ev.RemoveIds(&labels, false);
    }
    SetPrinterList(previous);
}

TEST(PrintControlsPaint, AGrowingFieldGoesOnAtTheTopOfTheNextPage)
{
    InstallQtPrint();
    ScriptedPrinters printers;
    TPrinterList* previous = SetPrinterList(&printers);
    TWizPrinter printer;
    printer.RefreshPapers();
    TPlainPageHost host(printer);
    TPFICtls factory(&host);

    QString lines;
    for (int i = 1; i <= 40; ++i) lines += QStringLiteral("Строка %1 растущего поля\n").arg(i);
    auto* field = static_cast<TFICtlEditPrt*>(CreateWizCtlByClass(factory, QStringLiteral("TWizCtlEditPrt"), QStringLiteral("Field1")));
    field->SetProp({566, WriteRtf(TRichText::FromPlain(lines.chopped(1)))});
    field->SetProp({580, false});
    field->SetProp({628, true});
    // Its box begins 30 mm above the printable area's end.
    const double pageMm = printer.PrinterPageHeight() * 25.4 / 600;
    field->SetProp(RectProp(10, pageMm - 30, 100, pageMm - 20));
    field->BeginPass(1);
    field->State.PageRect = field->LayoutRect;
    field->Print(true);
    ASSERT_EQ(host.PageCount(), 2);

    // Both pages side by side, each the printable area at 1 pixel a point.
    const int w = int(printer.PrinterPageWidth() * 72.0 / 600), h = int(printer.PrinterPageHeight() * 72.0 / 600);
    QImage image(2 * w + 10, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    for (int p = 0; p < 2; ++p) {
        QPainter painter(&image);
        painter.translate(p * (w + 10), 0);
        painter.fillRect(QRect(0, 0, w, h), Qt::white);
        PaintDisplayList(painter, *host.Page(p + 1), 1.0);
    }
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("print_controls_pages.png"))));
    // Ink at the bottom of page 1 and at the top of page 2.
    auto inkIn = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += Dark(image.pixel(x, y));
        return n;
    };
    EXPECT_GT(inkIn(QRect(30, h - 80, 200, 60)), 20);
    EXPECT_GT(inkIn(QRect(w + 10 + 30, 0, 200, 40)), 20);
    SetPrinterList(previous);
}
