#pragma once
// TXRPrintout: a built report cut into sheets and sent to a printer or to the preview printer.
// Vertically the rows go into pages, horizontally a page whose columns do not fit the sheet
// goes into fragments (the fixed columns repeated at the left of each). Around the rows stand
// the report title, report footer, page header and page footer, drawn by the report's band
// events, and the centred page-number line. The counting pass lays the whole report out
// without drawing and keeps one 32-bit record per sheet (rows in the high half, columns in the
// low half); print and preview runs replay that layout for any range of sheets. A preview
// run draws no page before its window opens: the window asks for a page when it shows it.

#include "platform/print/draw_context.h"
#include "platform/print/print_device.h"
#include "reports/xr_browse.h"
#include "reports/xreport.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class TPrtInfo;

class TXRPrintout {
public:
    enum : quint16 {
        HasContent = 0x01,
        TitleHere = 0x04,
        FooterHere = 0x08,
        Done = 0x10,
        Counting = 0x20,
        NoDraw = 0x40,
        Preview = 0x80,
    };

    explicit TXRPrintout(TXReport& report);
    ~TXRPrintout();
    TXRPrintout(const TXRPrintout&) = delete;
    TXRPrintout& operator=(const TXRPrintout&) = delete;

    // The counting pass: pages and the largest number of fragments of a page.
    void CountPages(int& pages, int& fragments);
    // The 0-based sheet of a page and fragment (both from 1).
    int SheetIndex(int page, int fragment) const;
    // Prints (or previews) the sheets from the first to the last (0-based, inclusive). A preview
    // counts the pages when they were not counted yet and opens the window at once.
    void Print(QObject* owner, bool preview, int lastSheet, int firstSheet);

    void PreparePass(TDrawContext* device);
    // Steps to the sheet when it is not the one laid out last, lays it out and, unless NoDraw,
    // draws it; `rows` and `columns` come in as recorded (or -1/0 to fill) and go out as laid.
    void LayoutSheet(int sheet, int& rows, int& columns);
    void FormatPageNumber(int page, int fragment);
    void DrawPageNumber(int page, int fragment);
    void FinishPass();
    bool HasMore() const { return !((Flags & Done) && NextFrgmColumn <= 1); }
    // Opens the preview window over the pages of the preview printer.
    void ShowPreviewWindow();

    // The page text of a page and fragment with the counts given.
    static QString PageNumberText(int page, int fragment, int pages, int fragments);

    std::unique_ptr<TXRBrowse> Browse;
    TXReport* Report = nullptr;
    quint16 Flags = 0;
    int LastSheet = -1;
    int PageNo = 0;
    int FrgmNo = 0;
    int NumberLineHeight = 0;
    int FrgmFirstColumn = 1;
    int NextFrgmColumn = 1;
    TXRPosition PageStartPos;
    int TitleHeight = 0;
    int FooterHeight = 0;
    int PageHeaderHeight = 0;
    int PageFooterHeight = 0;
    double UsedHeight = 0;
    int TitleSheets = 0;
    int PageCount = 0;
    int FrgmCount = 0;
    int StartSheet = 0;
    int FooterDeferred = 0;
    std::vector<quint32> SheetRecords;
    TPrtInfo* PrtInfo = nullptr;

    // The pages of the last preview run, while the preview window shows them; a page is drawn
    // when it is first asked for.
    TPreviewPrinter* PreviewPrinter() const { return preview_.get(); }

private:
    void StepFirstSheet(int& rows);
    void StepFragment();
    void StepPage(int& rows);
    void EndOfData();
    void DrawSheet();
    void RaiseRecordPrinted();
    void DrawBand(TXRBandType kind, double x, double y);
    void DrawTitleSheet();
    double BodyHeight() const;
    double HeaderTop() const;
    bool HasOption(TXROption o) const { return Report->Options.Has(o); }
    void Raise(const TXRNotifyEvent& event);
    void RunPreview(int lastSheet, int firstSheet);
    // Draws page `index` of the preview run: steps the layout to its sheet without drawing
    // (from the first sheet again when the sheet lies behind) and draws it.
    void DrawPreviewSheet(int index, TDisplayList& page);
    void PreparePreviewMetrics();
    // The page body's top; the rows leave room below them for the page totals.
    void SetBodyTop(double y);
    // The page totals over the rows just laid out, appended below them; the height added.
    double AppendPageTotals(int rows);

    TDisplayList measureList_;
    TDrawContext measureDc_{&measureList_, QRectF()};
    std::unique_ptr<TPreviewPrinter> preview_;
    TDisplayList previewList_;
    TDrawContext previewDc_{&previewList_, QRectF()};
    // The preview's layout pass is open: LastSheet is the last sheet it laid out.
    bool previewPass_ = false;
    // A print run from the preview window left the printer's metrics in place of the preview's.
    bool previewMetricsLost_ = false;
    int rowsOnSheet_ = 0;
    // The room the page total lines take at the foot of a page; the row index of the page's
    // first row; the page total lines of the sheet laid out last with their texts, and the
    // last row that brought values to them.
    double pageTotalsHeight_ = 0;
    qint32 pageStartIndex_ = 0;
    std::vector<std::pair<TXRTotalLine*, std::vector<QString>>> pageLines_;
    qint32 pageLastRow_ = -1;
};

// Opens the preview window for a printout whose preview run made its pages (the print dialog
// installs it); unset, the pages are dropped unseen.
using TPreviewWindowHook = std::function<void(TXRPrintout& printout)>;
void SetPreviewWindowHook(TPreviewWindowHook hook);
