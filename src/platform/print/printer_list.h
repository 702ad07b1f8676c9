#pragma once
// The installed printers as the reports choose among them, and the printer object that holds
// the choice. The engine knows only the PDF entry with an A4 sheet; the widgets library
// installs the system's printers at start-up. A printer's device mode is the driver's own
// data: it is kept and handed back as it came, never read.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QObject;

// A paper a printer takes: its name, its Windows paper code and its size in portrait, in
// tenths of a millimetre.
struct TPaperInfo {
    QString Name;
    int Code = 0;
    int Width = 0;
    int Length = 0;
};

// The standard papers (data/print/PAPERS.TSV), in the file's order.
const QList<TPaperInfo>& StandardPapers();

// The printable area of a sheet, in points and in millimetres.
struct TPrinterPage {
    double WidthPt = 0;
    double HeightPt = 0;
    double WidthMm = 0;
    double HeightMm = 0;
};

class TPrinterList {
public:
    virtual ~TPrinterList() = default;
    // The printers in list order.
    virtual QStringList Names() = 0;
    // The system's default printer, -1 when it has none.
    virtual int DefaultIndex() = 0;
    // The device name the driver reports.
    virtual QString DeviceName(int index) { return Names().value(index); }
    // The driver's current device mode; empty where the driver keeps none.
    virtual QByteArray DeviceMode(int index)
    {
        (void)index;
        return {};
    }
    // The driver's set-up dialog over the orientation; true on OK, `landscape` then as chosen.
    virtual bool Setup(int index, QObject* owner, bool& landscape)
    {
        (void)index;
        (void)owner;
        (void)landscape;
        return false;
    }
    // The printable area of a sheet in the orientation.
    virtual TPrinterPage Page(int index, bool landscape) = 0;
    // The papers the printer takes; the standard papers unless the driver says otherwise.
    virtual QList<TPaperInfo> Papers(int index)
    {
        (void)index;
        return StandardPapers();
    }
    // Dots per inch, horizontal and vertical.
    virtual QSize Resolution(int index)
    {
        (void)index;
        return {600, 600};
    }
    // The unprintable band at the left and top of the sheet, in printer dots.
    virtual QPoint PhysicalOffset(int index)
    {
        (void)index;
        return {};
    }
    // The screen's logical dots per inch.
    virtual QSize ScreenResolution() { return {96, 96}; }
};

// The engine's list: the PDF entry alone, an A4 sheet printable to its edges.
class TPdfOnlyPrinterList final : public TPrinterList {
public:
    QStringList Names() override;
    int DefaultIndex() override { return 0; }
    TPrinterPage Page(int index, bool landscape) override;
};

// An A4 sheet printable to its edges.
TPrinterPage A4Page(bool landscape);

TPrinterList& GetPrinterList();
// Installs another (not owned) and returns the one it replaces; nullptr restores the engine's.
TPrinterList* SetPrinterList(TPrinterList* list);

// The program's printer object: the selected printer and what is handed to it for a print.
class TPrinter {
public:
    QStringList Printers() const;
    // -1 selects the default printer (the first when there is no default).
    void SetPrinterIndex(int index);
    // The selected printer, -1 when none can be.
    int PrinterIndex() const;
    QString PrinterName() const;
    QString DeviceName() const;
    QByteArray DriverDeviceMode() const;
    TPrinterPage Page() const;
    bool Setup(QObject* owner, bool& landscape) const;

    // Handed over for the next print.
    QByteArray DeviceMode;
    bool Landscape = false;
    int Copies = 1;
    // The file the PDF entry writes.
    QString OutputFileName;
    // The paper in portrait, millimetres; empty for A4.
    QSizeF PaperMm;
    // The selected printer is the PDF entry.
    bool IsPdf() const;

private:
    int index_ = -1;
};

TPrinter& GetPrinter();
