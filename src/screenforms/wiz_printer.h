#pragma once
// TWizPrinter: the page set-up of one printed form (paper, orientation, margins and the
// printer's device mode) with its page measures in screen and printer pixels, the
// conversions between millimetres and pixels, and the print job on its own printer object;
// and the printer-settings record a stored printed form keeps it in.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class TPrinter;
class TPrintDevice;
class TDrawContext;
class QObject;

class TWizPrinter {
public:
    explicit TWizPrinter(const QString& title = QString());
    TWizPrinter(const TWizPrinter& other);
    TWizPrinter& operator=(const TWizPrinter& other);
    ~TWizPrinter();

    // Paper and orientation.
    void RefreshPapers();
    int PaperIndex() const { return paperIndex_; }
    void SelectPaper(int index);
    void SelectPaperByCode(int code);
    int CurPaperCode() const;
    int PaperCode();
    int FindPaper(int width, int length) const;
    int PaperWidth();
    int PaperHeight();
    void SetPaperWidth(int v);
    void SetPaperHeight(int v);
    bool Landscape();
    void SetLandscape(bool v);
    int Margin(int kind);
    void SetMargin(int kind, int value);
    QString PrinterName() const { return printerName_; }
    bool NoPrinter() const;
    bool DriverSetup(QObject* window);
    // The device mode's bytes: its size field plus its driver-extra field; `length` takes it.
    QByteArray CopyDevMode(int& length);
    void ApplyDevMode(const QByteArray& devMode);

    const QStringList& PaperNames() const { return paperNames_; }
    const QString& PaperName() const { return paperName_; }
    const QList<int>& PaperCodes() const { return paperCodes_; }
    const QList<QPair<int, int>>& PaperSizes() const { return paperSizes_; }

    // Measures and conversions.
    int PhysicalWidth();
    int PhysicalHeight();
    int PageWidth(bool printable);
    int PageHeight(bool printable);
    int PrinterPageWidth();
    int PrinterPageHeight();
    static int MmToScrX(double mm);
    static int MmToScrY(double mm);
    int MmToPrnX(double mm) const;
    int MmToPrnY(double mm) const;
    static double ScrToMmX(int px);
    static double ScrToMmY(int px);
    double PrnToMmX(int px) const;
    double PrnToMmY(int px) const;
    int PrnToScrX(int px) const;
    int PrnToScrY(int px) const;
    int ScrToPrnX(int px) const;
    int ScrToPrnY(int px) const;
    QRect ScrToPrnRect(const QRect& rect) const;
    int PhysicalOffset(int kind) const;
    int PagesFor(int height) const
    {
        (void)height;
        return 1;
    }
    bool SameSettings(TWizPrinter& other);

    // The print job: its own printer (device), started, paged, ended or aborted. `error` says
    // why a step fails.
    TPrinter& Printer() { return *printer_; }
    bool BeginDoc(QString& error);
    bool NewPage(QString& error);
    bool EndDoc(QString& error);
    void AbortDoc();
    // The sheet being drawn while a job runs; null otherwise.
    TDrawContext* Canvas();

    QString Title;
    bool PrinterUnits = false;

private:
    // The device mode, the printing layer's default one when the printer object holds none;
    // "Не открыть принтер!" when none can be had.
    QByteArray& LockDevMode();
    void UnlockDevMode() { --lockCount_; }
    int DevField(int offset);
    void SetDevField(int offset, int value);
    QSize PrinterDpi() const;
    void CopyFrom(const TWizPrinter& other);
    // The sheet's width and length (portrait) into the device mode or the list's own size,
    // and the paper that has them chosen (the last, the user's own, when none has).
    void StorePaperSize(int width, int length);

    QList<int> paperCodes_;
    QStringList paperNames_;
    int paperIndex_ = -1;
    QString paperName_;
    bool landscape_ = false;
    QString printerName_;
    std::unique_ptr<TPrinter> printer_;
    std::unique_ptr<TPrintDevice> device_;
    QList<QPair<int, int>> paperSizes_;
    int lockCount_ = 0;

public:
    int TopMargin = 200;
    int BottomMargin = 200;
    int LeftMargin = 250;
    int RightMargin = 250;
};

// The device mode of a printer that keeps none: the public layout with the device name and
// the orientation, paper code, length and width with their field bits, the rest zero.
QByteArray NewDevMode(const QString& deviceName);

// The printer-settings record of a stored printed form (property 598).
QByteArray WritePrinterSettings(TWizPrinter& settings);
// Applies a record: the device mode and the margins, and with `papers` (the designer) the
// stored paper and size when the record holds them. A damaged record is warned of and
// applies nothing.
void ReadPrinterSettings(TWizPrinter& settings, const QByteArray& record, bool papers);
