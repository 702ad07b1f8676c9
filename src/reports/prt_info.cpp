/*
 * Holds a report's print settings, moves them between a configuration store and memory, and fits
 * them to a printer. Read and Write exchange one collection of numbered properties, while Save
 * opens the store, finds the node and runs Write as one atomic step. PreparePrinter selects the
 * device through SelectPrinter and ReadDevice, then measures the sheet and the fonts.
 * ScaleToPreview works on those measures, so it has to come after PreparePrinter. The end of the
 * code turns print fonts into spreadsheet codes and registers a parameter.
 */
#include "reports/prt_info.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "config/config_base.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/print/printer_list.h"
#include "platform/print/text_metrics.h"
#include "reports/report_messages.h"
#include "tables/xtable.h"

#include <QtEndian>

#include <cmath>

namespace {

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

const QString kCollection = QStringLiteral("PRINTINFO");

// These numbers identify the properties inside stored collections. Renumbering one would make
// existing settings read as something else. The number of copies has no property, so it is not
// kept between sessions.
enum TPrintInfoProp : int {
    piPrinterName = 1,
    piDevMode = 2,
    piFonts = 3,
    piScreenFont = 4,
    piTitleMode = 5,
    piVertLines = 6,
    piLeftMargin = 7,
    piRightMargin = 8,
    piTopMargin = 9,
    piBottomMargin = 10,
    piLandscape = 11,
    piHeaderLines = 12,
    piKeepGroups = 13,
    piLineInterval = 14,
    piHorzLines = 15,
};

constexpr qint32 kScreenPointSize = 8;
constexpr quint8 kScreenCharSet = 1;

// The field changes only when the store delivers a value, so a missing property keeps the value
// already held.
void ReadByteFlag(TCustomConfigBase& store, int coll, int number, quint8& field)
{
    bool value = false;
    if (store.ReadBool(coll, number, value)) field = value ? 1 : 0;
}

// The collection handle, closed when the scope ends.
class TOpenCollection {
public:
    TOpenCollection(TCustomConfigBase& store, int handle) : store_(store), handle_(handle) {}
    ~TOpenCollection()
    {
        if (handle_ >= 0) store_.CloseCollection(handle_);
    }
    TOpenCollection(const TOpenCollection&) = delete;
    TOpenCollection& operator=(const TOpenCollection&) = delete;
    int Handle() const { return handle_; }

private:
    TCustomConfigBase& store_;
    int handle_;
};

}  // namespace

QByteArray TScreenFont::ToBytes() const
{
    QByteArray bytes(kSize, '\0');
    qToLittleEndian<qint32>(PointSize, bytes.data());
    LogFont.WriteTo(bytes.data() + 4);
    return bytes;
}

void TScreenFont::ReadFrom(const char* data)
{
    PointSize = qFromLittleEndian<qint32>(data);
    LogFont.ReadFrom(data + 4);
}

// Only the screen font needs setting here: the other fields have initial values in the class, and
// Fonts loads its own defaults. Printer points at an object this class does not own.
TPrtInfo::TPrtInfo() : Printer(&GetPrinter()), StoreName(GetConfigDatName())
{
    ScreenFont.PointSize = kScreenPointSize;
    ScreenFont.LogFont.Height = -kScreenPointSize;
    ScreenFont.LogFont.Weight = 400;
    ScreenFont.LogFont.CharSet = kScreenCharSet;
    ScreenFont.LogFont.SetFace(Msg(ReportText::ScreenFace));
}

// The class forbids plain copying, so a new setting has to be added to this list by hand or it is
// silently left behind. The measures inside Fonts do travel with it.
void TPrtInfo::Assign(const TPrtInfo& o)
{
    if (&o == this) return;
    DevMode = o.DevMode;
    DeviceName = o.DeviceName;
    Ready = o.Ready;
    TitleMode = o.TitleMode;
    VertLines = o.VertLines;
    HorzLines = o.HorzLines;
    HeaderLines = o.HeaderLines;
    PrinterName = o.PrinterName;
    Fonts = o.Fonts;
    ScreenFont = o.ScreenFont;
    LeftMargin = o.LeftMargin;
    RightMargin = o.RightMargin;
    TopMargin = o.TopMargin;
    BottomMargin = o.BottomMargin;
    Landscape = o.Landscape;
    LineInterval = o.LineInterval;
    Copies = o.Copies;
    Printer = o.Printer;
    StoreName = o.StoreName;
    StorePath = o.StorePath;
    KeepGroups = o.KeepGroups;
}

bool TPrtInfo::Read(TCustomConfigBase& store, int node)
{
    TOpenCollection coll(store, store.OpenCollection(node, kCollection, false));
    const int c = coll.Handle();
    // Nothing has been changed yet at this point, so a missing collection leaves all current
    // settings in place.
    if (c < 0) return false;
    QString name;
    if (store.ReadString(c, piPrinterName, name)) PrinterName = name;
    // The device mode is the driver's: held only when its size is sane, and as read.
    DevMode.clear();
    const qint32 devModeSize = store.GetPropertySize(c, piDevMode);
    if (devModeSize > 0 && devModeSize <= kMaxDevModeSize) {
        QByteArray data;
        if (store.ReadBinary(c, piDevMode, devModeSize, data) && data.size() == devModeSize) DevMode = data;
    }
    // The device mode may just have changed, so the device counts as unread until ReadDevice runs
    // again.
    Ready = 0;
    const qint32 fontsSize = store.GetPropertySize(c, piFonts);
    // A longer value is accepted and only its leading 560 bytes are read. SetUserFontBytes checks
    // the length again, so a short read leaves the fonts alone.
    if (fontsSize >= kUserFontCount * TPrnFont::kSize) {
        QByteArray data;
        if (store.ReadBinary(c, piFonts, kUserFontCount * TPrnFont::kSize, data)) Fonts.SetUserFontBytes(data);
    }
    // Unlike the fonts above, the screen font must have exactly its 64 bytes; otherwise the
    // present one stays.
    if (store.GetPropertySize(c, piScreenFont) == TScreenFont::kSize) {
        QByteArray data;
        if (store.ReadBinary(c, piScreenFont, TScreenFont::kSize, data) && data.size() == TScreenFont::kSize)
            ScreenFont.ReadFrom(data.constData());
    }
    quint16 word = 0;
    if (store.ReadWord(c, piTitleMode, word)) TitleMode = quint8(word);
    ReadByteFlag(store, c, piVertLines, VertLines);
    ReadByteFlag(store, c, piHeaderLines, HeaderLines);
    store.ReadLong(c, piLandscape, Landscape);
    store.ReadLong(c, piLeftMargin, LeftMargin);
    store.ReadLong(c, piRightMargin, RightMargin);
    store.ReadLong(c, piTopMargin, TopMargin);
    store.ReadLong(c, piBottomMargin, BottomMargin);
    ReadByteFlag(store, c, piKeepGroups, KeepGroups);
    store.ReadFloat(c, piLineInterval, LineInterval);
    // Older settings knew no horizontal rules.
    HorzLines = 0;
    ReadByteFlag(store, c, piHorzLines, HorzLines);
    return true;
}

// Every property Read looks for is written here under the same number and type. Save relies on the
// exception for a collection that cannot be opened.
void TPrtInfo::Write(TCustomConfigBase& store, int node) const
{
    TOpenCollection coll(store, store.OpenCollection(node, kCollection, true));
    const int c = coll.Handle();
    if (c < 0) throw Exception(Msg(ReportText::CannotSave));
    store.WriteString(c, piPrinterName, PrinterName);
    // An empty value where none is held, so that no earlier device mode outlives the change.
    static const char kNone = 0;
    // For an empty device mode the length is 0, and kNone merely supplies an address.
    store.WriteBinary(c, piDevMode, DevModeSize(), DevMode.isEmpty() ? &kNone : DevMode.constData());
    const QByteArray fonts = Fonts.UserFontBytes();
    store.WriteBinary(c, piFonts, qint32(fonts.size()), fonts.constData());
    const QByteArray screen = ScreenFont.ToBytes();
    store.WriteBinary(c, piScreenFont, qint32(screen.size()), screen.constData());
    store.WriteWord(c, piTitleMode, TitleMode);
    store.WriteBool(c, piVertLines, VertLines != 0);
    store.WriteBool(c, piHorzLines, HorzLines != 0);
    store.WriteBool(c, piHeaderLines, HeaderLines != 0);
    store.WriteLong(c, piLandscape, quint32(Landscape));
    store.WriteLong(c, piLeftMargin, quint32(LeftMargin));
    store.WriteLong(c, piRightMargin, quint32(RightMargin));
    store.WriteLong(c, piTopMargin, quint32(TopMargin));
    store.WriteLong(c, piBottomMargin, quint32(BottomMargin));
    store.WriteBool(c, piKeepGroups, KeepGroups != 0);
    store.WriteFloat(c, piLineInterval, LineInterval);
}

// Both failures are silent: if the store does not open or has no collection at its root (-1), the
// values held before the call remain.
void TPrtInfo::LoadDefaults()
{
    TConfigBase store;
    if (!store.Open(GetConfigDatName(), true, QString())) return;
    Read(store, -1);
    store.Close();
}

bool TPrtInfo::Save()
{
    // A path without a backslash is taken as a template alias: it is looked up with OpenPart,
    // while a path with backslashes goes through OpenPath. An empty path is neither and means the
    // root.
    const bool bareAlias = !StorePath.isEmpty() && !StorePath.contains(u'\\');
    const QString title = ApplicationTitle();
    TConfigBase store;
    try {
        if (!store.Open(StoreName, !bareAlias, QString())) {
            WarningBox(title, Msg(ReportText::CannotOpenFile) + StoreName);
            return false;
        }
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception&) {
        WarningBox(title, Msg(ReportText::CannotOpenFile) + StoreName);
        return false;
    }
    QString failure = Msg(ReportText::CannotSave);
    if (bareAlias) failure += Msg(ReportText::ForReportAlias) + StorePath;
    bool written = false;
    try {
        // The flag is set as the last step, so an unresolved node or an exception from Write
        // leaves it false. A node of -1 is an error only when a path was given; for an empty path
        // it is the root that Write expects.
        store.RunAtomic([&] {
            int node = -1;
            if (bareAlias) node = store.OpenPart(-1, StorePath, false);
            else if (!StorePath.isEmpty()) node = store.OpenPath(-1, StorePath, true, false);
            if (node < 0 && !StorePath.isEmpty()) return;
            Write(store, node);
            if (node >= 0) store.ClosePart(node);
            written = true;
        });
        store.Close();
    } catch (const std::exception&) {
        // An exception can also come after the flag was set, for example from Close, so it is
        // taken back here.
        written = false;
    }
    if (!written) WarningBox(title, failure);
    return written;
}

// With two printers of the same name the later one wins. When exactOnly is set and the name is not
// found, the printer's current selection is not touched.
bool TPrtInfo::SelectPrinter(bool exactOnly)
{
    const QStringList printers = Printer->Printers();
    if (printers.isEmpty()) return false;
    int found = -1;
    for (int i = int(printers.size()) - 1; i >= 0 && found < 0; --i)
        if (printers[i] == PrinterName) found = i;
    if (found < 0 && exactOnly) return false;
    Printer->SetPrinterIndex(-1);
    if (found >= 0) Printer->SetPrinterIndex(found);
    ReadDevice();
    return Ready != 0;
}

// Another printer always replaces the held mode, even with an empty one, so a mode never passes
// from one printer to another. For the same printer, a held mode of the driver's size is kept: 220
// bytes held against 220 from the driver stays, against 236 it is replaced.
void TPrtInfo::ReadDevice()
{
    Ready = 0;
    const int index = Printer->PrinterIndex();
    if (index < 0) return;
    const QString candidate = Printer->PrinterName();
    DeviceName = Printer->DeviceName();
    const QByteArray driver = Printer->DriverDeviceMode();
    // A driver that keeps no device mode of its own leaves the held one to its printer.
    const bool otherPrinter = candidate != PrinterName;
    const bool otherMode = !driver.isEmpty() && (driver.size() != DevMode.size() || DevMode.isEmpty());
    if (otherPrinter || otherMode) {
        DevMode = driver;
        PrinterName = candidate;
    }
    Ready = 1;
}

bool TPrtInfo::PrinterSetup(QObject* owner)
{
    if (!Ready) return false;
    // Setup works on a local flag, so a cancelled dialog leaves Landscape as it was.
    bool landscape = Landscape != 0;
    if (!Printer->Setup(owner, landscape)) return false;
    Landscape = landscape ? 1 : 0;
    return true;
}

void TPrtInfo::PreparePrinter()
{
    SelectPrinter(false);
    if (!Ready) return;
    // The device mode and orientation are handed over before the page is requested, because the
    // measures below are meant for this set-up.
    Printer->DeviceMode = DevMode;
    Printer->Landscape = Landscape != 0;
    const TPrinterPage page = Printer->Page();
    PaperWidth = page.WidthPt;
    PaperHeight = page.HeightPt;
    DotsPerMmX = page.WidthMm > 0 ? PaperWidth / page.WidthMm : 0;
    DotsPerMmY = page.HeightMm > 0 ? PaperHeight / page.HeightMm : 0;
    // A sheet of 720 points over 254 mm gives 72 dots per inch, so a 10-point font gets Height 10
    // and a record height of -10. If the height in millimetres is 0, the font heights become 0 as
    // well.
    const double dotsPerInch = DotsPerMmY * 25.4;
    TTextMetrics& metrics = GetTextMetrics();
    for (int i = 0; i < kPrnFontCount; ++i) {
        TPrnFont& f = Fonts.At(i);
        f.Height = f.PointSize * dotsPerInch / 72.0;
        f.LogFont.Height = -qint32(std::lround(f.Height));
        // The metrics are taken at the unrounded height; only the font record holds the rounded
        // one. Derived entries are measured too, since their own styles can change the widths.
        const auto m = metrics.Metrics(DrawFontOf(f.LogFont, f.Height));
        f.CharWidth = m->CharWidth(u'0') - m->Overhang;
        f.TextHeight = m->Height();
    }
    Scaled = 0;
    Printer->Copies = Copies;
}

// Expects the measures as PreparePrinter left them. With a sheet 600 points high and a preview of
// 300, ky is 0.5: a text height of 12 becomes 6 and a Height of 10 gives a record height of -5.
// Height itself keeps the printer's value. Scaled tells the canvas to take its line height from
// these fonts.
void TPrtInfo::ScaleToPreview(double previewWidth, double previewHeight)
{
    // Without a measured sheet there is nothing to scale from.
    if (PaperWidth <= 0 || PaperHeight <= 0) return;
    Scaled = 1;
    const double kx = previewWidth / PaperWidth;
    const double ky = previewHeight / PaperHeight;
    for (int i = 0; i < kPrnFontCount; ++i) {
        TPrnFont& f = Fonts.At(i);
        f.CharWidth *= kx;
        f.TextHeight *= ky;
        f.LogFont.Height = -qint32(std::lround(f.Height * ky));
    }
    DotsPerMmX *= kx;
    DotsPerMmY *= ky;
    PaperWidth = previewWidth;
    PaperHeight = previewHeight;
}

void TPrtInfo::SetTitleMode(bool titles)
{
    if (titles) {
        // A mode already other than 0 is kept, so switching titles on again does not reduce a mode
        // of 2 to 1.
        if (TitleMode == 0) TitleMode = 1;
    } else {
        TitleMode = 0;
    }
}

QString FontFaceForSheet(const TLogFont& font)
{
    QString face = font.Face();
    // The suffix test ignores case: "Arial" becomes "Arial Cyr", while "ARIAL CYR" stays as it is.
    if (font.CharSet == 204 && !face.toUpper().endsWith(QStringLiteral(" CYR"))) face += QStringLiteral(" Cyr");
    return face;
}

// A bold, 10-point Arial with the Cyrillic character set gives &L&B&"Arial Cyr"&10. Only a weight
// of exactly 700 counts as bold. The size is PointSize, so scaling to a preview does not alter the
// text.
QString FontToSheetText(const TPrtInfo& settings, TPrFontType type)
{
    const TPrnFont& f = settings.Fonts[type];
    QString text = QStringLiteral("&L");
    if (f.LogFont.Weight == 700) text += QStringLiteral("&B");
    if (f.LogFont.Italic) text += QStringLiteral("&I");
    if (f.LogFont.Underline) text += QStringLiteral("&U");
    if (f.LogFont.StrikeOut) text += QStringLiteral("&S");
    text += QStringLiteral("&\"") + FontFaceForSheet(f.LogFont) + QStringLiteral("\"&") + QString::number(f.PointSize);
    return text;
}

TDescript& PrtZapasDescript()
{
    // Built on the first call and then shared, so the address passed at registration stays valid
    // while the program runs.
    static TDescript descript(Msg(ReportText::PrtZapasCode), Msg(ReportText::PrtZapasCaption), ckInteger, false,
                              Msg(ReportText::PrtZapasDefault));
    return descript;
}

void RegisterPrintSettingsParams()
{
    TConfigDB* db = GetConfigDB();
    TDescript& d = PrtZapasDescript();
    // The lookup by name makes repeated calls harmless.
    if (!db->FindDescript(d.Name, 0)) db->RegisterDescripts(&d, 1);
}
