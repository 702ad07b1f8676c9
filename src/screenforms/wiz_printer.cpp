/*
 * Holds the printer, paper, margin and orientation settings, converts between paper, screen and
 * printer units, runs the print job and turns the settings into a byte record and back. While
 * there is a printer, its device mode decides the orientation and paper code; without one,
 * landscape_ and the paper lists do. The methods reach the mode between LockDevMode and
 * UnlockDevMode. Paper sides and margins are kept in tenths of a millimetre. A job runs from
 * BeginDoc through NewPage to EndDoc or AbortDoc, and device_ is set only in between.
 */
#include "screenforms/wiz_printer.h"

#include "common/message_boxes.h"
#include "common/rounding.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/print/print_device.h"
#include "platform/print/printer_list.h"
#include "screenforms/wiz_printer_messages.h"

#include <QStringEncoder>
#include <QtEndian>

#include <cmath>

namespace {

// The public layout of a device mode (the ANSI one): what the settings read and write of it.
constexpr int kDmSize = 36;
constexpr int kDmDriverExtra = 38;
constexpr int kDmFields = 40;
constexpr int kDmOrientation = 44;
constexpr int kDmPaperSize = 46;
constexpr int kDmPaperLength = 48;
constexpr int kDmPaperWidth = 50;
constexpr int kDmPublicSize = 156;
// The end of the paper width field and the shortest mode LockDevMode accepts, so the fields before
// it can be read without another size check.
constexpr int kDmPaperFieldsEnd = 52;
constexpr quint32 kDmPaperBits = 0x1 | 0x2 | 0x4 | 0x8;
constexpr int kNameBytes = 32;

// Tenths of a millimetre: 210 by 297 mm, the starting size of the custom paper.
constexpr int kCustomWidth = 2100;
constexpr int kCustomLength = 2970;

int Trunc(double v) { return int(std::trunc(v)); }
int Round(double v) { return int(RoundTo(v, 0)); }

QSize ScreenDpi() { return GetPrinterList().ScreenResolution(); }

// These accessors check no bounds: the caller must know that the whole field lies within the
// array.
qint16 Get16(const QByteArray& b, int at) { return qFromLittleEndian<qint16>(b.constData() + at); }
qint32 Get32(const QByteArray& b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }
void Put16(QByteArray& b, int at, int v) { qToLittleEndian<qint16>(qint16(v), b.data() + at); }
void Put32(QByteArray& b, int at, qint32 v) { qToLittleEndian<qint32>(v, b.data() + at); }
void Append16(QByteArray& b, int v) { b.append(2, '\0'), Put16(b, int(b.size()) - 2, v); }
void Append32(QByteArray& b, qint32 v) { b.append(4, '\0'), Put32(b, int(b.size()) - 4, v); }

// A name cut to 31 characters, in code page 1251 ("?" for a character outside it), zero
// terminated in 32 bytes.
QByteArray NameBytes(const QString& name)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes;
    // Whole code points, so a character stored as a surrogate pair yields one question mark, not
    // two.
    const QList<uint> chars = name.toUcs4();
    for (qsizetype i = 0; i < chars.size() && bytes.size() < kNameBytes - 1; ++i) {
        const char32_t c = chars[i];
        const QByteArray one = encoder.encode(QString::fromUcs4(&c, 1));
        // The codec marks a character it lacks with a substitute byte.
        bytes += one.size() == 1 && (one[0] != '\x1a' || c == 0x1a) ? one : QByteArray("?");
    }
    // The loop stops at 31 bytes, so at least one zero is added here.
    bytes.append(kNameBytes - bytes.size(), '\0');
    return bytes;
}

}  // namespace

// The fallback when the driver gives no mode: portrait (1) on A4 (9), with the field bits marking
// the four paper values as filled in. The driver extra stays 0, so CopyDevMode takes exactly these
// 156 bytes.
QByteArray NewDevMode(const QString& deviceName)
{
    QByteArray dm(kDmPublicSize, '\0');
    dm.replace(0, kNameBytes, NameBytes(deviceName));
    Put16(dm, kDmSize, kDmPublicSize);
    Put32(dm, kDmFields, qint32(kDmPaperBits));
    Put16(dm, kDmOrientation, 1);
    Put16(dm, kDmPaperSize, 9);
    Put16(dm, kDmPaperLength, kCustomLength);
    Put16(dm, kDmPaperWidth, kCustomWidth);
    return dm;
}

TWizPrinter::TWizPrinter(const QString& title) : Title(title), printer_(std::make_unique<TPrinter>()) {}

// The copy gets a TPrinter of its own and no print job: device_ stays with the source.
TWizPrinter::TWizPrinter(const TWizPrinter& other) : printer_(std::make_unique<TPrinter>()) { CopyFrom(other); }

TWizPrinter& TWizPrinter::operator=(const TWizPrinter& other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

TWizPrinter::~TWizPrinter()
{
    if (device_) device_->Abort();
}

void TWizPrinter::CopyFrom(const TWizPrinter& other)
{
    // Without a printer there is no device mode to copy: sizes and orientation live in the
    // paper list and the orientation field, copied below.
    if (!NoPrinter()) {
        // Locking may fill an empty mode from the driver and counts the lock, so it needs a
        // non-const source. The bytes are copied out before this object's own mode is locked.
        auto& source = const_cast<TWizPrinter&>(other);
        const QByteArray dm = source.LockDevMode();
        source.UnlockDevMode();
        ApplyDevMode(dm);
    }
    paperNames_ = other.paperNames_;
    printerName_ = other.printerName_;
    landscape_ = other.landscape_;
    TopMargin = other.TopMargin;
    BottomMargin = other.BottomMargin;
    LeftMargin = other.LeftMargin;
    RightMargin = other.RightMargin;
    // Codes and sizes are cut to the number of names because the three lists are indexed together.
    const int n = int(other.paperNames_.size());
    paperCodes_ = other.paperCodes_.mid(0, n);
    paperSizes_ = other.paperSizes_.mid(0, n);
    paperName_ = other.paperName_;
    paperIndex_ = other.paperIndex_;
    Title = other.Title;
    PrinterUnits = other.PrinterUnits;
}

bool TWizPrinter::NoPrinter() const { return printer_->PrinterIndex() < 0; }

// Hands out the printer's own mode by reference, filled on demand from the driver or else from
// NewDevMode. A mode too short for the paper fields is emptied again, so the next call asks the
// driver anew. The lock is counted after the checks: a throw needs no UnlockDevMode, a normal
// return needs one.
QByteArray& TWizPrinter::LockDevMode()
{
    if (printer_->PrinterIndex() < 0) throw Exception(T(WizPrinterText::CannotOpenPrinter));
    QByteArray& dm = printer_->DeviceMode;
    if (dm.isEmpty()) dm = printer_->DriverDeviceMode();
    if (dm.isEmpty()) dm = NewDevMode(printer_->DeviceName());
    if (dm.size() < kDmPaperFieldsEnd) {
        dm.clear();
        throw Exception(T(WizPrinterText::CannotOpenPrinter));
    }
    ++lockCount_;
    return dm;
}

// Throws without a printer, as LockDevMode does, so NoPrinter has to be tested first.
int TWizPrinter::DevField(int offset)
{
    const int v = Get16(LockDevMode(), offset);
    UnlockDevMode();
    return v;
}

void TWizPrinter::SetDevField(int offset, int value)
{
    Put16(LockDevMode(), offset, value);
    UnlockDevMode();
}

QSize TWizPrinter::PrinterDpi() const
{
    const int index = printer_->PrinterIndex();
    // A default QSize is -1 by -1, which the test below rejects just like a printer reporting no
    // resolution.
    const QSize dpi = index < 0 ? QSize() : GetPrinterList().Resolution(index);
    // Without a printer the conversions stay finite on the screen's resolution.
    return dpi.width() > 0 && dpi.height() > 0 ? dpi : ScreenDpi();
}

// Rebuilds the parallel lists from the printer's papers and appends the custom paper, code 0, as
// the last entry; StorePaperSize depends on that position. The first entry with the mode's paper
// code is selected. With three papers and no match, the custom paper at index 3 is selected;
// without a printer it is the sole entry, at index 0.
void TWizPrinter::RefreshPapers()
{
    const bool none = NoPrinter();
    printerName_ = none ? QString() : printer_->PrinterName();
    QList<TPaperInfo> papers;
    int code = -1;
    if (!none) {
        papers = GetPrinterList().Papers(printer_->PrinterIndex());
        // Read before the lists are cleared, so a mode that cannot be locked leaves them intact.
        code = DevField(kDmPaperSize);
    }
    paperCodes_.clear();
    paperSizes_.clear();
    paperNames_.clear();
    paperName_.clear();
    paperIndex_ = -1;
    for (const TPaperInfo& p : papers) {
        paperCodes_ << p.Code;
        paperSizes_ << qMakePair(p.Width, p.Length);
        paperNames_ << p.Name;
        if (paperIndex_ < 0 && p.Code == code) {
            paperIndex_ = int(paperNames_.size()) - 1;
            paperName_ = p.Name;
        }
    }
    paperCodes_ << 0;
    paperSizes_ << qMakePair(kCustomWidth, kCustomLength);
    paperNames_ << T(WizPrinterText::CustomPaper);
    if (paperIndex_ < 0) {
        paperIndex_ = int(papers.size());
        paperName_ = paperNames_.last();
    }
}

void TWizPrinter::SelectPaper(int index)
{
    if (index == paperIndex_ || index < 0 || index >= paperNames_.size()) return;
    const int code = paperCodes_[index];
    if (!NoPrinter()) {
        QByteArray& dm = LockDevMode();
        Put16(dm, kDmPaperSize, code);
        // PaperWidth and PaperHeight read the mode's sides only under code 0. For other codes they
        // use the list, so the sides need no update.
        if (code == 0) {
            Put16(dm, kDmPaperLength, paperSizes_[index].second);
            Put16(dm, kDmPaperWidth, paperSizes_[index].first);
        }
        UnlockDevMode();
    }
    paperIndex_ = index;
    paperName_ = paperNames_[index];
}

void TWizPrinter::SelectPaperByCode(int code)
{
    const int index = int(paperCodes_.indexOf(code));
    if (index >= 0) SelectPaper(index);
}

// The code of the list's selection, available without a printer, whereas PaperCode asks the device
// mode and throws without one.
int TWizPrinter::CurPaperCode() const
{
    return paperIndex_ >= 0 && paperIndex_ < paperCodes_.size() ? paperCodes_[paperIndex_] : 0;
}

int TWizPrinter::PaperCode() { return DevField(kDmPaperSize); }

// Sides are compared exactly and in portrait order, the custom entry included; of equal sizes the
// first wins.
int TWizPrinter::FindPaper(int width, int length) const
{
    for (int i = 0; i < paperSizes_.size(); ++i)
        if (paperSizes_[i].first == width && paperSizes_[i].second == length) return i;
    return -1;
}

namespace {
int EntrySide(const QList<QPair<int, int>>& sizes, int index, bool length)
{
    if (index < 0 || index >= sizes.size()) return 0;
    return length ? sizes[index].second : sizes[index].first;
}
}  // namespace

// The height of the sheet as it is turned: a 2100 by 2970 entry in landscape has height 2100 and
// width 2970.
int TWizPrinter::PaperHeight()
{
    const bool turned = Landscape();
    // In portrait: the selected entry's size unless the device mode holds the custom paper.
    const int sideOffset = turned ? kDmPaperWidth : kDmPaperLength;
    if (NoPrinter() || PaperCode() != 0) return EntrySide(paperSizes_, paperIndex_, !turned);
    return DevField(sideOffset);
}

int TWizPrinter::PaperWidth()
{
    const bool turned = Landscape();
    const int sideOffset = turned ? kDmPaperLength : kDmPaperWidth;
    if (NoPrinter() || PaperCode() != 0) return EntrySide(paperSizes_, paperIndex_, turned);
    return DevField(sideOffset);
}

void TWizPrinter::SetPaperHeight(int v)
{
    const bool turned = Landscape();
    // An unchanged height must not reach StorePaperSize, which would select the first entry of
    // that size even when another one is selected.
    if (v == PaperHeight()) return;
    // The sheet's length in portrait, or its width when turned.
    const int other = PaperWidth();
    // StorePaperSize takes portrait sides: a turned 2100 by 2970 sheet given height 1480 is stored
    // as width 1480 and length 2970.
    StorePaperSize(turned ? v : other, turned ? other : v);
}

void TWizPrinter::SetPaperWidth(int v)
{
    const bool turned = Landscape();
    if (v == PaperWidth()) return;
    const int other = PaperHeight();
    StorePaperSize(turned ? other : v, turned ? v : other);
}

void TWizPrinter::StorePaperSize(int width, int length)
{
    const bool printer = !NoPrinter();
    if (printer) {
        QByteArray& dm = LockDevMode();
        Put16(dm, kDmPaperLength, length);
        Put16(dm, kDmPaperWidth, width);
        UnlockDevMode();
    }
    const int found = FindPaper(width, length);
    // Without a match the custom paper, the last entry, is selected. With a printer its code 0
    // makes the size getters read the sides just written to the mode; without one the new size
    // goes into the entry itself.
    paperIndex_ = found >= 0 ? found : int(paperNames_.size()) - 1;
    if (paperIndex_ < 0) return;
    if (printer) SetDevField(kDmPaperSize, paperCodes_[paperIndex_]);
    else paperSizes_[paperIndex_] = qMakePair(width, length);
}

// With a printer the mode decides, and a value other than 1 counts as landscape.
bool TWizPrinter::Landscape() { return NoPrinter() ? landscape_ : DevField(kDmOrientation) != 1; }

void TWizPrinter::SetLandscape(bool v)
{
    landscape_ = v;
    if (!NoPrinter()) SetDevField(kDmOrientation, v ? 2 : 1);
}

// Kinds 0 to 3 are top, bottom, left and right in tenths of a millimetre, 4 to 7 the same in
// screen pixels, 8 to 11 in printer dots; others give 0. A top margin of 127 is rounded to 13 mm,
// so kind 4 at 96 dpi gives 49, not the 48 of an exact 12.7 mm.
int TWizPrinter::Margin(int kind)
{
    const int margins[4] = {TopMargin, BottomMargin, LeftMargin, RightMargin};
    if (kind >= 0 && kind <= 3) return margins[kind];
    if (kind < 4 || kind > 11) return 0;
    // The pixel kinds convert whole millimetres.
    const double mm = RoundTo(margins[(kind - 4) % 4] / 10.0, 0);
    switch (kind) {
    case 4:
    case 5:
        return MmToScrY(mm);
    case 6:
    case 7:
        return MmToScrX(mm);
    case 8:
    case 9:
        return MmToPrnY(mm);
    default:
        return MmToPrnX(mm);
    }
}

// Only the four stored margins can be set; the derived pixel kinds are ignored.
void TWizPrinter::SetMargin(int kind, int value)
{
    switch (kind) {
    case 0:
        TopMargin = value;
        break;
    case 1:
        BottomMargin = value;
        break;
    case 2:
        LeftMargin = value;
        break;
    case 3:
        RightMargin = value;
        break;
    default:
        break;
    }
}

bool TWizPrinter::DriverSetup(QObject* window)
{
    bool landscape = Landscape();
    // Locked for its side effects alone: an empty mode is filled before Setup runs, and without a
    // printer this throws.
    QByteArray& dm = LockDevMode();
    (void)dm;
    UnlockDevMode();
    if (!printer_->Setup(window, landscape)) return false;
    SetLandscape(landscape);
    RefreshPapers();
    return true;
}

QByteArray TWizPrinter::CopyDevMode(int& length)
{
    const QByteArray dm = LockDevMode();
    UnlockDevMode();
    // Read as unsigned so that a size above 32767 does not turn negative. The sum is capped by the
    // bytes held, since LockDevMode assures only the first 52.
    const int size = quint16(Get16(dm, kDmSize));
    const int extra = quint16(Get16(dm, kDmDriverExtra));
    length = std::min(int(dm.size()), size + extra);
    return dm.left(length);
}

// Takes just the eight bytes of orientation, paper code, length and width, so the device name and
// driver data of this printer's mode survive. The list selection does not follow: CopyFrom copies
// it afterwards, and ReadPrinterSettings selects by code when papers is set.
void TWizPrinter::ApplyDevMode(const QByteArray& devMode)
{
    QByteArray& dm = LockDevMode();
    if (devMode.size() >= kDmPaperFieldsEnd) {
        Put32(dm, kDmFields, qint32(quint32(Get32(dm, kDmFields)) | kDmPaperBits));
        dm.replace(kDmOrientation, kDmPaperFieldsEnd - kDmOrientation,
                   devMode.mid(kDmOrientation, kDmPaperFieldsEnd - kDmOrientation));
    }
    UnlockDevMode();
}

// An inch is 254 tenths of a millimetre: a width of 2100 at 600 dpi gives 4961 dots.
int TWizPrinter::PhysicalWidth() { return Round(PaperWidth() * PrinterDpi().width() / 254.0); }
int TWizPrinter::PhysicalHeight() { return Round(PaperHeight() * PrinterDpi().height() / 254.0); }

// Gives printer dots with a printer and PrinterUnits on, otherwise screen pixels. On a 96 dpi
// screen a width of 2100 is truncated to 793 without a printer, while a 600 dpi printer gives 4961
// / 6.25, rounded to 794.
int TWizPrinter::PageWidth(bool printable)
{
    const QSize scr = ScreenDpi();
    if (NoPrinter()) {
        int w = Trunc(PaperWidth() / 254.0 * scr.width());
        if (printable) w = Trunc(w - scr.width() * (LeftMargin + RightMargin) / 254.0);
        return w;
    }
    const QSize prn = PrinterDpi();
    const double r = PrinterUnits ? 1.0 : double(prn.width()) / scr.width();
    int w = Round(PhysicalWidth() / r);
    if (printable) w -= Round(prn.width() * (LeftMargin + RightMargin) / 254.0 / r);
    return w;
}

int TWizPrinter::PageHeight(bool printable)
{
    const QSize scr = ScreenDpi();
    if (NoPrinter()) {
        int h = Trunc(PaperHeight() / 254.0 * scr.height());
        if (printable) h = Trunc(h - scr.height() * (TopMargin + BottomMargin) / 254.0);
        return h;
    }
    const QSize prn = PrinterDpi();
    const double r = PrinterUnits ? 1.0 : double(prn.height()) / scr.height();
    int h = Round(PhysicalHeight() / r);
    if (printable) {
        const double mm = (TopMargin + BottomMargin) / 10.0;
        h -= PrinterUnits ? MmToPrnY(mm) : MmToScrY(mm);
    }
    return h;
}

// The flag is switched for the call and put back, so the caller's units do not matter. Without a
// printer PageWidth ignores it, and the result is in screen pixels.
int TWizPrinter::PrinterPageWidth()
{
    const bool saved = PrinterUnits;
    PrinterUnits = true;
    const int w = PageWidth(true);
    PrinterUnits = saved;
    return w;
}

int TWizPrinter::PrinterPageHeight()
{
    const bool saved = PrinterUnits;
    PrinterUnits = true;
    const int h = PageHeight(true);
    PrinterUnits = saved;
    return h;
}

int TWizPrinter::MmToScrX(double mm) { return Round(ScreenDpi().width() * mm / 25.4); }
int TWizPrinter::MmToScrY(double mm) { return Round(ScreenDpi().height() * mm / 25.4); }
int TWizPrinter::MmToPrnX(double mm) const { return Round(PrinterDpi().width() * mm / 25.4); }
int TWizPrinter::MmToPrnY(double mm) const { return Round(PrinterDpi().height() * mm / 25.4); }
double TWizPrinter::ScrToMmX(int px) { return px / (ScreenDpi().width() / 25.4); }
double TWizPrinter::ScrToMmY(int px) { return px / (ScreenDpi().height() / 25.4); }
double TWizPrinter::PrnToMmX(int px) const { return px / (PrinterDpi().width() / 25.4); }
double TWizPrinter::PrnToMmY(int px) const { return px / (PrinterDpi().height() / 25.4); }
// Conversion to the screen truncates and to the printer rounds, so a round trip can lose a pixel:
// between 96 and 600 dpi, 13 pixels become 81 dots, which come back as 12.
int TWizPrinter::PrnToScrX(int px) const { return Trunc(px / (double(PrinterDpi().width()) / ScreenDpi().width())); }
int TWizPrinter::PrnToScrY(int px) const { return Trunc(px / (double(PrinterDpi().height()) / ScreenDpi().height())); }
int TWizPrinter::ScrToPrnX(int px) const { return Round(double(px) * PrinterDpi().width() / ScreenDpi().width()); }
int TWizPrinter::ScrToPrnY(int px) const { return Round(double(px) * PrinterDpi().height() / ScreenDpi().height()); }

QRect TWizPrinter::ScrToPrnRect(const QRect& rect) const
{
    QRect r;
    // The edges are converted, not the size, and QRect's right edge is its last pixel: from 96 to
    // 600 dpi, edges 0 and 9 become 0 and 56.
    r.setLeft(ScrToPrnX(rect.left()));
    r.setRight(ScrToPrnX(rect.right()));
    r.setTop(ScrToPrnY(rect.top()));
    r.setBottom(ScrToPrnY(rect.bottom()));
    return r;
}

// Even kinds are horizontal and odd ones vertical, in printer dots, screen pixels and tenths of a
// millimetre by pairs. An offset of 100 dots at 600 dpi is 16 pixels at 96 dpi, or 42 tenths.
int TWizPrinter::PhysicalOffset(int kind) const
{
    const int index = printer_->PrinterIndex();
    if (index < 0 || kind < 0 || kind > 5) return 0;
    const QPoint offset = GetPrinterList().PhysicalOffset(index);
    switch (kind) {
    case 0:
        return offset.x();
    case 1:
        return offset.y();
    case 2:
        return PrnToScrX(offset.x());
    case 3:
        return PrnToScrY(offset.y());
    case 4:
        return Round(PrnToMmX(offset.x()) * 10);
    default:
        return Round(PrnToMmY(offset.y()) * 10);
    }
}

bool TWizPrinter::SameSettings(TWizPrinter& other)
{
    if (NoPrinter() != other.NoPrinter()) return false;
    // Past the first test both sides have a printer or neither does, so one check guards both
    // PaperCode calls, which throw without one.
    if (!NoPrinter() && PaperCode() != other.PaperCode()) return false;
    return PaperWidth() == other.PaperWidth() && PaperHeight() == other.PaperHeight() &&
           Landscape() == other.Landscape() && paperName_ == other.paperName_ && printerName_ == other.printerName_ &&
           PrinterPageWidth() == other.PrinterPageWidth() && PhysicalHeight() == other.PhysicalHeight() &&
           TopMargin == other.TopMargin && BottomMargin == other.BottomMargin && LeftMargin == other.LeftMargin &&
           RightMargin == other.RightMargin;
}

bool TWizPrinter::BeginDoc(QString& error)
{
    if (device_) AbortDoc();
    const bool turned = Landscape();
    // Both sides follow the orientation, so PaperMm swaps them back: a landscape 2970 by 2100
    // gives 210 by 297 mm.
    const int width = PaperWidth();
    const int height = PaperHeight();
    printer_->Landscape = turned;
    // The device takes the sheet in portrait.
    printer_->PaperMm = turned ? QSizeF(height / 10.0, width / 10.0) : QSizeF(width / 10.0, height / 10.0);
    device_ = CreatePrintDevice(*printer_, error);
    if (!device_) return false;
    device_->SetTitle(Title);
    // In points, 72 to the inch, with the sides as turned: 2970 becomes about 842.
    device_->SetSheetSize(width / 254.0 * 72, height / 254.0 * 72);
    if (device_->BeginDoc(error)) return true;
    device_.reset();
    return false;
}

// Without an open document this fails and leaves error untouched. A failed page drops the device,
// so a later EndDoc returns false too.
bool TWizPrinter::NewPage(QString& error)
{
    if (!device_) return false;
    if (device_->NewPage(error)) return true;
    device_.reset();
    return false;
}

bool TWizPrinter::EndDoc(QString& error)
{
    if (!device_) return false;
    const bool ok = device_->EndDoc(error);
    // Released on failure as well, so a failed EndDoc cannot be repeated.
    device_.reset();
    return ok;
}

void TWizPrinter::AbortDoc()
{
    if (!device_) return;
    device_->Abort();
    device_.reset();
}

TDrawContext* TWizPrinter::Canvas() { return device_ ? device_->Canvas() : nullptr; }

// The record is little-endian: a 2-byte length n, n bytes of device mode, 32 of printer name, four
// 4-byte margins (left, top, right, bottom), the paper code, a zero word, then the width and
// height as turned. That is 62 + n bytes: 218 for a 156-byte mode. ReadPrinterSettings relies on
// these offsets.
QByteArray WritePrinterSettings(TWizPrinter& settings)
{
    QByteArray record;
    int n = 0;
    // Without a printer there is no device mode: the record holds none.
    const QByteArray dm = settings.NoPrinter() ? QByteArray() : settings.CopyDevMode(n);
    Append16(record, n);
    record += dm;
    record += NameBytes(settings.PrinterName());
    Append32(record, settings.Margin(2));
    Append32(record, settings.Margin(0));
    Append32(record, settings.Margin(3));
    Append32(record, settings.Margin(1));
    Append16(record, settings.CurPaperCode());
    Append16(record, 0);
    Append32(record, settings.PaperWidth());
    Append32(record, settings.PaperHeight());
    return record;
}

void ReadPrinterSettings(TWizPrinter& settings, const QByteArray& record, bool papers)
{
    const int size = int(record.size());
    // A stored length above 32767 reads as negative and is refused like a record too short to hold
    // one.
    const int n = size >= 2 ? Get16(record, 0) : -1;
    // The length comes from the file: a block it does not fit is not read at all.
    if (n < 0 || n > size - 2 - 48) {
        ShowWarning(T(WizPrinterText::DamagedSettings));
        return;
    }
    // The mode goes first because its orientation decides which side SetPaperWidth and
    // SetPaperHeight change.
    if (n >= kDmPaperFieldsEnd && !settings.NoPrinter()) settings.ApplyDevMode(record.mid(2, n));
    // The stored printer name is stepped over; it does not select a printer.
    const int at = 2 + n + kNameBytes;
    settings.SetMargin(2, Get32(record, at));
    settings.SetMargin(0, Get32(record, at + 4));
    settings.SetMargin(3, Get32(record, at + 8));
    settings.SetMargin(1, Get32(record, at + 12));
    // A record that ends after the margins is accepted, its paper part simply left out.
    if (!papers || size < 2 + n + 60) return;
    // The code precedes the sides: when they equal those of the selected paper, both setters
    // return early and the selection stays.
    settings.SelectPaperByCode(Get16(record, 2 + n + 48));
    settings.SetPaperWidth(Get32(record, 2 + n + 52));
    settings.SetPaperHeight(Get32(record, 2 + n + 56));
}
