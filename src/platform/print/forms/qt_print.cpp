/*
 * Connects the report layout to Qt: it measures fonts, paints display lists, describes printers
 * and shows the page and font dialogs. Layout and painting both take their fonts from QtFontOf and
 * measure them on a surface of 72 dots per inch, so positions worked out in points hold on any
 * device. Printers are addressed by their place in Qt's current list, with the PDF entry right
 * after the last one. InstallQtPrint registers these implementations with the print library.
 */
#include "platform/print/forms/qt_print.h"

#include "platform/print/forms/qt_rich_text.h"

#include "platform/print/log_font.h"
#include "platform/print/print_device.h"
#include "platform/print/print_messages.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <cmath>

namespace {

// A surface of 72 dots per inch: one pixel is one point.
constexpr int kDotsPerMeter72 = 2835;

// An inch is 0.0254 m, so 72 dots per inch make 2834.6 dots per metre, rounded to 2835. One pixel
// is enough, as the image only lends its resolution to font metrics and is never drawn on.
const QImage& PointSurface()
{
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(kDotsPerMeter72);
        img.setDotsPerMeterY(kDotsPerMeter72);
        return img;
    }();
    return image;
}

// Measures taken on the point surface come out in points, whatever the resolution of the screen or
// printer.
class TQtFontMetrics final : public TFontMetrics {
public:
    explicit TQtFontMetrics(const TDrawFont& font) : metrics_(QtFontOf(font), &PointSurface())
    {
        Ascent = metrics_.ascent();
        Descent = metrics_.descent();
    }

protected:
    double MeasureChar(char16_t c) const override { return metrics_.horizontalAdvance(QChar(c)); }

private:
    QFontMetricsF metrics_;
};

// With three printers, 0 to 2 are real and 3 is the PDF entry, as is any greater index. A negative
// index does not count as PDF, so callers that go on to index the list need zero or more.
bool IsPdf(int index, const QList<QPrinterInfo>& printers) { return index >= printers.size(); }

constexpr double kPointsPerMm = 72.0 / 25.4;

}  // namespace

// QFontInfo gives the family the system really picks for the wish list. It is looked up once, on
// the first call, and kept for the run.
QString SansSerifFamily()
{
    static const QString family = [] {
        QFont f;
        f.setStyleHint(QFont::SansSerif);
        f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
        return QFontInfo(f).family();
    }();
    return family;
}

QFont QtFontOf(const TDrawFont& d)
{
    QFont f;
    const bool installed = !d.Face.isEmpty() && QFontDatabase::hasFamily(d.Face);
    // A missing face is replaced here by one known family, so that measuring and painting cannot
    // end up with different substitutes.
    f.setFamily(installed ? d.Face : SansSerifFamily());
    f.setStyleHint(QFont::SansSerif);
    // Report layout sums character widths: the painter must not kern or hint them apart.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(d.Size > 0 ? d.Size : 10);
    // Only two weights reach Qt: 600 and above become bold, everything below becomes normal.
    f.setWeight(d.Bold() ? QFont::Bold : QFont::Normal);
    f.setItalic(d.Italic);
    f.setUnderline(d.Underline);
    f.setStrikeOut(d.StrikeOut);
    return f;
}

std::shared_ptr<const TFontMetrics> TQtTextMetrics::Create(const TDrawFont& font)
{
    return std::make_shared<TQtFontMetrics>(font);
}

// Items are in points, and `scale` is the number of painter units per point. The outer save and
// restore give the caller its painter back unchanged.
void PaintDisplayList(QPainter& painter, const TDisplayList& list, double scale)
{
    painter.save();
    painter.scale(scale, scale);
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    int depth = 0;
    for (const TDisplayItem& item : list.Items()) {
        switch (item.Kind) {
        case TDisplayItemKind::PushClip:
            painter.save();
            // Intersecting keeps the drawing inside any clip already set, whether by an outer
            // PushClip or by the caller.
            painter.setClipRect(item.Rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            ++depth;
            break;
        case TDisplayItemKind::PopClip:
            // The depth counts only saves made for clips, so a stray PopClip cannot undo the scale
            // or the caller's state.
            if (depth > 0) {
                painter.restore();
                --depth;
            }
            break;
        case TDisplayItemKind::Rule:
        case TDisplayItemKind::Fill:
            painter.fillRect(item.Rect, QColor::fromRgba(item.Color));
            break;
        case TDisplayItemKind::Line: {
            painter.save();
            QPen pen(QColor::fromRgba(item.Color));
            pen.setWidthF(item.Width);
            // A flat cap ends the line exactly at its end points; a square one would lengthen it
            // by half its width at each end.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(item.Origin, item.End);
            painter.restore();
            break;
        }
        case TDisplayItemKind::Picture: {
            // Read once per list; a file that cannot be read draws nothing.
            auto it = list.Pictures.find(item.File);
            // A failed load is stored as a null image, so a missing file is not tried again for
            // this list.
            if (it == list.Pictures.end()) it = list.Pictures.insert(item.File, QVariant::fromValue(QImage(item.File)));
            const QImage image = it->value<QImage>();
            if (!image.isNull()) painter.drawImage(item.Rect, image);
            break;
        }
        case TDisplayItemKind::RichText:
            TQtRichTextLayout::PaintFragment(painter, item);
            break;
        case TDisplayItemKind::Text: {
            if (item.Opaque) painter.fillRect(item.Rect, Qt::white);
            QFont font = QtFontOf(item.Font);
            // The painter turns points into device pixels; the font's size is in points of
            // the device, so it is given as if the device had 72 dots per inch.
            font.setPointSizeF(font.pointSizeF() * 72.0 / (dpi > 0 ? dpi : 72));
            // At 600 dpi a 10-point font is set as 1.2 points, which Qt makes 10 pixels; the
            // painter's scale then enlarges those 10 units like every other length in points.
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Uses the unadjusted font on the point surface, so the ascent is in points and equals
            // the one the layout worked with.
            const QFontMetricsF fm(QtFontOf(item.Font), &PointSurface());
            painter.save();
            painter.translate(item.Origin);
            // Escapement counts tenths of a degree counter-clockwise, while QPainter turns
            // clockwise: 900 becomes a turn by -90, and the text runs upward.
            if (item.Font.Escapement != 0) painter.rotate(-item.Font.Escapement / 10.0);
            // Origin is the top of the text cell but drawText wants the baseline, hence the shift
            // by the ascent. It is applied after the turn, so it follows the turned text.
            painter.drawText(QPointF(0, fm.ascent()), item.Text);
            painter.restore();
            break;
        }
        }
    }
    while (depth-- > 0) painter.restore();
    painter.restore();
}

// The order here defines the indexes the other methods take, so the PDF entry must stay last.
QStringList TQtPrinterList::Names()
{
    QStringList names;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) names << info.printerName();
    names << QString::fromUtf16(PrintText::PdfPrinter);
    return names;
}

// Returns -1 when the system has no default printer or its name is not in the list.
int TQtPrinterList::DefaultIndex()
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const QString def = QPrinterInfo::defaultPrinterName();
    for (int i = 0; i < printers.size(); ++i)
        if (printers[i].printerName() == def) return i;
    return -1;
}

QString TQtPrinterList::DeviceName(int index)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (index >= 0 && index < printers.size()) return printers[index].printerName();
    return QString::fromUtf16(PrintText::PdfPrinter);
}

// Only the orientation chosen in the dialog is handed back; `landscape` keeps its value when the
// dialog is cancelled. An owner that is not a widget leaves the dialog without a parent.
bool TQtPrinterList::Setup(int index, QObject* owner, bool& landscape)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    QPrinter printer(QPrinter::HighResolution);
    if (IsPdf(index, printers)) printer.setOutputFormat(QPrinter::PdfFormat);
    else printer.setPrinterName(printers[index].printerName());
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageSetupDialog dialog(&printer, qobject_cast<QWidget*>(owner));
    if (dialog.exec() != QDialog::Accepted) return false;
    landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    return true;
}

// The size is that of the area inside the margins, not of the whole sheet. The PDF entry, and a
// printer that reports an empty area, get the A4 page instead.
TPrinterPage TQtPrinterList::Page(int index, bool landscape)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (IsPdf(index, printers)) return A4Page(landscape);
    QPrinter printer(printers[index], QPrinter::HighResolution);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    if (area.isEmpty()) return A4Page(landscape);
    TPrinterPage page;
    page.WidthPt = area.width();
    page.HeightPt = area.height();
    // One millimetre is 72 / 25.4, about 2.835 points, so a width of 595 points is about 210 mm.
    page.WidthMm = page.WidthPt / kPointsPerMm;
    page.HeightMm = page.HeightPt / kPointsPerMm;
    return page;
}

QList<TPaperInfo> TQtPrinterList::Papers(int index)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (IsPdf(index, printers)) return StandardPapers();
    QList<TPaperInfo> papers;
    for (const QPageSize& size : printers[index].supportedPageSizes()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        TPaperInfo paper;
        paper.Name = size.name();
        paper.Code = size.windowsId();
        // Sizes are in tenths of a millimetre with the shorter side as the width, however the
        // driver lists them: A4 gives 2100 by 2970.
        paper.Width = int(std::lround(std::min(mm.width(), mm.height()) * 10));
        paper.Length = int(std::lround(std::max(mm.width(), mm.height()) * 10));
        // Sizes without a positive Windows paper code are left out; if none remain, the standard
        // list is returned.
        if (paper.Code > 0 && paper.Width > 0) papers << paper;
    }
    return papers.isEmpty() ? StandardPapers() : papers;
}

namespace {

// A printer's resolution and unprintable band, asked of its driver once: the page measures
// ask them at every conversion.
struct TPrinterMetrics {
    QSize Resolution;
    QPoint Offset;
};

// Entries are kept by printer name for the whole run, so later changes to a printer's setup are
// not picked up. The reference points into the hash, and a later insertion may move the entry, so
// callers copy the field they need at once.
const TPrinterMetrics& MetricsOf(const QPrinterInfo& info)
{
    static QHash<QString, TPrinterMetrics> known;
    auto it = known.find(info.printerName());
    if (it == known.end()) {
        QPrinter printer(info, QPrinter::HighResolution);
        TPrinterMetrics m;
        m.Resolution = {printer.logicalDpiX(), printer.logicalDpiY()};
        m.Offset = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
        it = known.insert(info.printerName(), m);
    }
    return *it;
}

}  // namespace

QSize TQtPrinterList::Resolution(int index)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (IsPdf(index, printers)) return TPrinterList::Resolution(index);
    return MetricsOf(printers[index]).Resolution;
}

QPoint TQtPrinterList::PhysicalOffset(int index)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (IsPdf(index, printers)) return {};
    return MetricsOf(printers[index]).Offset;
}

QSize TQtPrinterList::ScreenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return TPrinterList::ScreenResolution();
    return {int(std::lround(screen->logicalDotsPerInchX())), int(std::lround(screen->logicalDotsPerInchY()))};
}

// The registered objects are static because the library is given their addresses; they must
// outlive everything that measures or prints.
void InstallQtPrint()
{
    static TQtTextMetrics metrics;
    static TQtPrinterList printers;
    static TQtRichTextLayout richText;
    SetTextMetrics(&metrics);
    SetRichTextLayout(&richText);
    SetPrinterList(&printers);
    SetPrintDeviceFactory(CreateQtPrintDevice);
}

// The size travels in `points`, in and out, and the height inside `font` is not touched here.
// Cancelling the dialog leaves both arguments as they were.
bool ChooseLogFont(QWidget* parent, TLogFont& font, double& points)
{
    TDrawFont initial = DrawFontOf(font, points);
    initial.Size = points;
    initial.Escapement = 0;
    QFont start = QtFontOf(initial);
    if (!font.Face().isEmpty() && QFontDatabase::hasFamily(font.Face())) start.setFamily(font.Face());
    QFontDialog dialog(start, parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    // A font sized in pixels reports -1 points; the earlier size is then kept.
    if (chosen.pointSizeF() > 0) points = chosen.pointSizeF();
    font.Weight = chosen.bold() ? 700 : 400;
    font.Italic = chosen.italic() ? 1 : 0;
    font.Underline = chosen.underline() ? 1 : 0;
    font.StrikeOut = chosen.strikeOut() ? 1 : 0;
    font.SetFace(chosen.family());
    return true;
}
