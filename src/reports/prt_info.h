#pragma once
// TPrtInfo: the print settings of a report: printer and its device mode, orientation,
// margins, the column-caption mode, which rules are printed, the 22 print fonts, the screen
// font of the report view, the line height factor and whether groups are kept on one sheet.
// Kept as the collection PRINTINFO under a template's node, a table form's node or the root
// of CONFIG.DAT (the defaults); it also holds the printer's measures taken before a print.

#include "reports/prn_fonts.h"

#include <QByteArray>
#include <QString>

class QObject;
class TCustomConfigBase;
class TDescript;
class TPrinter;

// The screen font of the report view: point size and font record, 64 bytes in the stores.
struct TScreenFont {
    static constexpr int kSize = 64;
    qint32 PointSize = 8;
    TLogFont LogFont;

    QByteArray ToBytes() const;
    void ReadFrom(const char* data);
    TDrawFont DrawFont() const { return DrawFontOf(LogFont, PointSize); }
    bool operator==(const TScreenFont&) const = default;
};

class TPrtInfo {
public:
    TPrtInfo();
    TPrtInfo(const TPrtInfo&) = delete;
    TPrtInfo& operator=(const TPrtInfo&) = delete;

    // Everything but Scaled and the four measures.
    void Assign(const TPrtInfo& other);

    // The collection PRINTINFO under the node (-1 the root); false when it is missing.
    bool Read(TCustomConfigBase& store, int node);
    void Write(TCustomConfigBase& store, int node) const;
    // The defaults at the root of CONFIG.DAT (the store is made when missing).
    void LoadDefaults();
    // Into StoreName at StorePath; the failures are told to the user. True when written.
    bool Save();

    // The printer of PrinterName (searched from the end of the list), else, unless
    // `exactOnly`, the default one; its device is read. False when none is selected.
    bool SelectPrinter(bool exactOnly);
    void ReadDevice();
    // The driver's set-up over the orientation; true on OK.
    bool PrinterSetup(QObject* owner);
    // Selects the printer, hands it the device mode, orientation and copies, and measures
    // the sheet and the 22 fonts for it.
    void PreparePrinter();
    // The measures scaled to a preview page of that size (points).
    void ScaleToPreview(double previewWidth, double previewHeight);

    bool HasTitles() const { return TitleMode != 0; }
    void SetTitleMode(bool titles);

    qint32 DevModeSize() const { return qint32(DevMode.size()); }

    // The driver's device mode of the printer, opaque: kept and written back as read.
    QByteArray DevMode;
    QString DeviceName;
    quint8 Ready = 0;
    quint8 TitleMode = 1;
    quint8 VertLines = 1;
    quint8 HorzLines = 0;
    quint8 HeaderLines = 1;
    QString PrinterName;
    TPrnFonts Fonts;
    TScreenFont ScreenFont;
    qint32 LeftMargin = 5;
    qint32 RightMargin = 5;
    qint32 TopMargin = 5;
    qint32 BottomMargin = 5;
    qint32 Landscape = 0;
    double LineInterval = 1.0;
    qint32 Copies = 1;
    TPrinter* Printer = nullptr;
    quint8 Scaled = 0;
    // The printable area (points) and points per millimetre, measured by PreparePrinter.
    double PaperWidth = 0;
    double PaperHeight = 0;
    double DotsPerMmX = 0;
    double DotsPerMmY = 0;
    QString StoreName;
    // A template alias, or node names separated by "\"; empty: the root.
    QString StorePath;
    quint8 KeepGroups = 0;
};

// The largest device mode taken from a store; a larger one is not held.
inline constexpr qint32 kMaxDevModeSize = 65536;

// The header or footer font code of a spreadsheet for a print font.
QString FontToSheetText(const TPrtInfo& settings, TPrFontType type);
// The face name, with " Cyr" for a Cyrillic font whose name does not end so already.
QString FontFaceForSheet(const TLogFont& font);

// The parameter kfg_PrtZapas: the reserve at the bottom of printed sheets, millimetres.
TDescript& PrtZapasDescript();
// Registers it with the parameter database, once.
void RegisterPrintSettingsParams();
