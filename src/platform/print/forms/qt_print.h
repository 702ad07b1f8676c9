#pragma once
// The printing layer over Qt: text measures of the installed fonts (QFontMetricsF), the
// painting of a display list on any QPainter, and the printer list over QPrinterInfo with
// the PDF entry, and the print devices. InstallQtPrint puts them in place.

#include "platform/print/display_list.h"
#include "platform/print/printer_list.h"
#include "platform/print/text_metrics.h"

#include <QFont>

#include <memory>

class QPainter;

// The Qt font of a report font at a size in pixels of a 72-dpi surface (a point each); a
// face that is not installed gives way to the installed sans-serif family.
QFont QtFontOf(const TDrawFont& font);
// The installed sans-serif family.
QString SansSerifFamily();

struct TLogFont;
class QWidget;
// The font dialog over a log font, starting at its face and at `points`: on OK the chosen
// face and style are written into the font and `points` takes the chosen size (kept when
// the dialog gives none). False when the user cancels.
bool ChooseLogFont(QWidget* parent, TLogFont& font, double& points);

class TQtTextMetrics final : public TTextMetrics {
protected:
    std::shared_ptr<const TFontMetrics> Create(const TDrawFont& font) override;
};

// Paints the list with `scale` device pixels to a point (the painter's transform applies
// first).
void PaintDisplayList(QPainter& painter, const TDisplayList& list, double scale = 1.0);

class TQtPrinterList final : public TPrinterList {
public:
    QStringList Names() override;
    int DefaultIndex() override;
    QString DeviceName(int index) override;
    bool Setup(int index, QObject* owner, bool& landscape) override;
    TPrinterPage Page(int index, bool landscape) override;
    QList<TPaperInfo> Papers(int index) override;
    QSize Resolution(int index) override;
    QPoint PhysicalOffset(int index) override;
    QSize ScreenResolution() override;
};

class TPrintDevice;
class TPrinter;
// The device of the selected printer: the system printer, or the PDF entry writing the
// printer object's output file.
std::unique_ptr<TPrintDevice> CreateQtPrintDevice(const TPrinter& printer, QString& error);

// Installs the measures, the rich-text layout, the printer list and the print devices.
void InstallQtPrint();
