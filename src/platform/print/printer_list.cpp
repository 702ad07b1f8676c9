/*
 * Answers which printer is selected and how large its sheet is. TPrinter keeps only an index; each
 * question about the selected printer goes through PrinterIndex, which checks that index against
 * the names of the list in force at that moment, and then on to GetPrinterList. Until another list
 * is installed, the seam answers with the PDF entry on an A4 sheet.
 */
#include "platform/print/printer_list.h"

#include "platform/base/seam.h"
#include "platform/print/print_messages.h"

#include <QFile>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// Defined before the seam built on it, since the globals of one source file are initialised in the
// order they are written.
TPdfOnlyPrinterList g_pdfOnly;
TSeam<TPrinterList> g_list(g_pdfOnly);

}  // namespace

TPrinterPage A4Page(bool landscape)
{
    TPrinterPage page;
    page.WidthMm = landscape ? 297 : 210;
    page.HeightMm = landscape ? 210 : 297;
    page.WidthPt = page.WidthMm * kPointsPerMm;
    page.HeightPt = page.HeightMm * kPointsPerMm;
    return page;
}

QStringList TPdfOnlyPrinterList::Names() { return {QString::fromUtf16(PrintText::PdfPrinter)}; }

TPrinterPage TPdfOnlyPrinterList::Page(int, bool landscape) { return A4Page(landscape); }

const QList<TPaperInfo>& StandardPapers()
{
    // Read once, on the first call; a resource that cannot be opened leaves the list empty for the
    // rest of the run.
    static const QList<TPaperInfo> papers = [] {
        QList<TPaperInfo> list;
        QFile file(QStringLiteral(":/print/PAPERS.TSV"));
        if (!file.open(QIODevice::ReadOnly)) return list;
        // code, name, width and length in tenths of a millimetre; "#" starts a comment line
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const QStringList f = line.split(u'\t');
            if (f.size() < 4) continue;
            TPaperInfo paper;
            paper.Code = f[0].toInt();
            paper.Name = f[1];
            paper.Width = f[2].toInt();
            paper.Length = f[3].toInt();
            // toInt gives 0 for text that is not a number, so this also drops rows with unreadable
            // fields.
            if (paper.Code > 0 && paper.Width > 0 && paper.Length > 0) list << paper;
        }
        return list;
    }();
    return papers;
}

TPrinterList& GetPrinterList() { return g_list.Get(); }
TPrinterList* SetPrinterList(TPrinterList* list) { return g_list.Set(list); }

QStringList TPrinter::Printers() const { return GetPrinterList().Names(); }

void TPrinter::SetPrinterIndex(int index) { index_ = index; }

int TPrinter::PrinterIndex() const
{
    TPrinterList& list = GetPrinterList();
    const int count = int(list.Names().size());
    if (count == 0) return -1;
    // With three printers a stored 5 falls through to the default, and to 0 when the default is
    // -1.
    if (index_ >= 0 && index_ < count) return index_;
    const int def = list.DefaultIndex();
    return def >= 0 && def < count ? def : 0;
}

QString TPrinter::PrinterName() const { return Printers().value(PrinterIndex()); }

QString TPrinter::DeviceName() const
{
    const int index = PrinterIndex();
    return index < 0 ? QString() : GetPrinterList().DeviceName(index);
}

QByteArray TPrinter::DriverDeviceMode() const
{
    const int index = PrinterIndex();
    return index < 0 ? QByteArray() : GetPrinterList().DeviceMode(index);
}

TPrinterPage TPrinter::Page() const
{
    const int index = PrinterIndex();
    return index < 0 ? TPrinterPage() : GetPrinterList().Page(index, Landscape);
}

bool TPrinter::Setup(QObject* owner, bool& landscape) const
{
    const int index = PrinterIndex();
    return index >= 0 && GetPrinterList().Setup(index, owner, landscape);
}

TPrinter& GetPrinter()
{
    static TPrinter printer;
    return printer;
}

bool TPrinter::IsPdf() const { return PrinterName() == QString::fromUtf16(PrintText::PdfPrinter); }
