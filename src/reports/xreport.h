#pragma once
// TXReport: the report engine. It takes a report template, accepts the rows of a report pushed
// into it one by one between AddStart and AddEnd, keeps them compact in its row store, lays out
// and draws the column header (TXRHeader) and hands the filled report to its output: the print
// dialog with view and printing, or a spreadsheet. Group changes and totals are decided by
// whoever pushes the rows.

#include "reports/rcanvas.h"
#include "reports/xr_info.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QObject;
class TCodeFilters;
class TDataSet;
class TEvaluate;
class TMacroValue;
class TQueryInfo;
struct TFilterSql;
class TRCanvas;
class TXReport;

enum TXROption : int {
    xoTitleBand = 0,
    xoFooterBand = 1,
    xoFooterSeparatePage = 2,
    xoPageHeaderBand = 3,
    xoPageFooterBand = 4,
    xoPageFooterBandAfterText = 5,
    xoPageFooterNoLastPage = 6,
    xoTitleSeparated = 7,
    xoTitleBeforeHeader = 8,
    xoNoPageNumber = 9,
    xoAutoDelete = 10,
};

// Bit n for option n.
struct TXROptions {
    quint16 Bits = 0;
    bool Has(TXROption o) const { return (Bits >> int(o)) & 1u; }
    void Set(TXROption o, bool on = true)
    {
        if (on) Bits = quint16(Bits | (1u << int(o)));
        else Bits = quint16(Bits & ~(1u << int(o)));
    }
};

enum TXRBandType : int { xbTitle = 0, xbFooter = 1, xbPageHeader = 2, xbPageFooter = 3 };

// Row flags (bit n for value n).
enum TXRRowFlag : int {
    rfThinAbove = 0,
    rfThinBelow = 1,
    rfBoldAbove = 2,
    rfBoldBelow = 3,
    rfBold = 4,
    rfItalic = 5,
    rfUnderline = 6,
    rfNoSeparators = 7,
    rfNoFrame = 8,
    rfNewTable = 9,
    rfAfterGroupEnd = 10,
    rfNewPage = 11,
};

using TXRNotifyEvent = std::function<void(TXReport* sender)>;
using TXRMeasureBandEvent = std::function<void(TXReport* report, TXRBandType band, int& height)>;
using TXRDrawBandEvent = std::function<void(TXReport* report, TXRBandType band, int x, int y)>;
using TXRFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

// Where a reader of the rows stands: the block and the row within it.
struct TXRPosition {
    quint32 Block = 0;
    qint32 Row = 0;
};

// The print dialog and the view window, installed by the windows that show reports; unset,
// Show answers 0 and ShowView does nothing.
class TReportOutput {
public:
    virtual ~TReportOutput() = default;
    // The print dialog "Печать отчета" over the report, modal; its result.
    virtual quint8 ShowPrintDialog(TXReport& report, QObject* owner) = 0;
    // The view window: created and attached to the report, or brought to the front.
    virtual void ShowView(TXReport& report, QObject* owner) = 0;
    virtual void BringViewToFront(TXReport& report) = 0;
};
void SetReportOutput(TReportOutput* output);
TReportOutput* ReportOutput();

// The spreadsheet a report is written into (OutputKind 1); made by the factory the spreadsheet
// window installs. Sheet columns and rows are 1-based.
class TReportSheet {
public:
    virtual ~TReportSheet() = default;
    // Prepares the sheet; false stops the report.
    virtual bool Start(TXReport& report) = 0;
    // Lays the header tree out over the sheet columns.
    virtual void LayoutHeader(TXReport& report) = 0;
    virtual bool WritesColumnHeads() const = 0;
    virtual void PutColumnHeads(TXReport& report) = 0;
    virtual void PutColumnCell(TXReport& report, TXRColumn& column, int sheetColumn) = 0;
    virtual void PutTotalCell(TXReport& report, TXRTotalItem& item, int firstSheetColumn, int lastSheetColumn) = 0;
    // An empty range in the totals font.
    virtual void PutEmptyRange(TXReport& report, int firstSheetColumn, int lastSheetColumn) = 0;
    // A column width in characters (at most 255).
    virtual void SetColumnWidth(int sheetColumn, int characters) = 0;
    // The table's range is adjusted once it is written.
    virtual void FinishTable(int top, int left, int bottom, int right) = 0;
    // The sheet window shown (not modal); the workbook the user asked for, an absolute path or
    // empty.
    virtual QString ShowAndTakeWorkbook() = 0;
    // Writes the workbook to the absolute path; false when it could not.
    virtual bool WriteWorkbook(const QString& absolutePath) = 0;
    // Maximised and modal with the current cell; true when the user changed the sheet.
    virtual bool ShowModal(int col, int row) = 0;
    // The report title (band 0) or footer (band 1) written from the row `row` on.
    virtual void PutBandText(TXReport& report, int band, int row)
    {
        (void)report;
        (void)band;
        (void)row;
    }
    // A cell a report's own band writer puts beside its lines: `Line` counts from the band's
    // first row; a framed cell is boxed, a right-aligned one runs out to its left.
    struct TBandCell {
        int Line = 0;
        int Column = 0;
        QString Text;
        bool Framed = false;
        bool RightAligned = false;
    };
    // The lines of a title (band 0) or footer (band 1) as a report's band writer made them,
    // one a row from `row` on in the band's font in the first column, and the cells beside
    // them; the report's next row follows as after PutBandText.
    virtual void PutBandLines(TXReport& report, int band, int row, const QStringList& lines,
                              const std::vector<TBandCell>& cells)
    {
        (void)report;
        (void)band;
        (void)row;
        (void)lines;
        (void)cells;
    }
};
using TReportSheetFactory = std::function<std::unique_ptr<TReportSheet>(TXReport& report)>;
void SetReportSheetFactory(TReportSheetFactory factory);
// True while a spreadsheet window has installed its factory.
bool HasReportSheetFactory();

// Asks whether to print a standard report (0) or one in the spreadsheet format (1); 2 when
// the user cancelled.
quint8 AskReportOutputKind();

// The column header of a report: its tree of headings, measured and drawn on a TRCanvas.
class TXRHeader {
public:
    explicit TXRHeader(TXReport* report);
    ~TXRHeader();
    TXRHeader(const TXRHeader&) = delete;
    TXRHeader& operator=(const TXRHeader&) = delete;

    // A copy of the source's tree, fonts and rule widths; new columns go to this report's.
    void AssignFrom(const TXRHeader& source);

    // The width in the low 16 bits and the height in the high 16 bits.
    qint32 Measure(TRCanvas* canvas);
    // Lays the measured tree out for an available height (-1: its own).
    void Layout(int availableHeight = -1);
    void Draw(TRCanvas* canvas, int left, int top, int fixedCount, int right);
    // Exact identifier; null when none.
    TXRHeaderItem* FindItem(const QString& id) const;
    void ClearSubLevel();

    // The measured and laid-out sizes of an item.
    struct TItemLayout {
        int Width = 0;           // content width
        int SubtreeHeight = 0;   // caption plus the tallest child's subtree
        int CaptionWidth = 0;
        int CaptionHeight = 0;   // as measured
        int CaptionLines = 0;
        int FinalWidth = 0;
        int FinalHeight = 0;
        int FinalCaptionHeight = 0;
        QString Caption;         // wrapped when AutoWrap
    };
    const TItemLayout* LayoutOf(const TXRHeaderItem* item) const;

    // The width the browse gives a fixed column's text area; unset, the item's final width.
    std::function<int(const TXRColumn& column)> FixedColumnWidth;

    TXReport* Report = nullptr;
    TRCanvas* Canvas = nullptr;
    TRFontList Fonts;
    QRectF ClipRect;
    qint32 RuleWidthH = 1;
    qint32 RuleWidthV = 1;
    std::unique_ptr<TXRHeaderLevel> RootLevel;
    TXRHeaderItem* Root = nullptr;
    bool KeepReserved = true;
    qint32 SheetValue = -1;

private:
    void MeasureItem(TXRHeaderItem& item);
    void LayoutItem(TXRHeaderItem& item, int extraWidth, int availableHeight);
    void DrawItem(TXRHeaderItem& item, int x, int y);
    int ColumnWidth(const TXRColumn& column);
    std::unordered_map<const TXRHeaderItem*, TItemLayout> layout_;
};

struct TXRBlock;
struct TXRColumnRun;

// The page totals of a report: the footer lines of its group with the ID ON_PAGE, which
// groups no rows. Formation keeps what each data row brings to their items; the printout
// sums that over the rows of each page and prints the lines at the page's foot. Shared by
// the copies of the report, as its rows are.
struct TXRPageTotals {
    struct TItem {
        int Line = 0;  // index of its line in AllTotalLines
        int Item = 0;  // index in the line's items
        quint8 Kind = 0;
        QString Format;  // the composed format
        bool Round = false;
        int Decimals = 0;
        quint16 Flags = 0;  // font style bits
    };
    std::vector<int> Lines;  // indexes in AllTotalLines
    std::vector<TItem> Items;
    // The data rows that brought values, ascending, and per row one value per item: the sum
    // of the summing kinds, the shown text of kind 1.
    std::vector<qint32> Rows;
    std::vector<double> Sums;
    std::vector<QString> Texts;

    // The cell texts of each line over the rows [first, first + count) of the store; empty
    // when none of them brought values. `lastRow` the last of those rows.
    std::vector<std::vector<QString>> PageTexts(qint32 first, qint32 count, qint32& lastRow) const;
};
// The ID of the page totals' group (letter case ignored).
bool IsPageTotalsGroup(const TXRGroup& group);

class TPreXReport {
public:
    virtual ~TPreXReport() = default;
    const QString& RepAlias() const { return repAlias_; }
    virtual void SetRepAlias(const QString& alias) { repAlias_ = alias; }

protected:
    QString repAlias_;
};

class TXReport : public TPreXReport {
public:
    // A row needs at least this room in its block beside the data and its descriptor.
    static constexpr quint32 kBlockSize = 16384;
    static constexpr quint32 kBlockHeaderSize = 28;
    static constexpr quint32 kDescriptorSize = 20;
    static constexpr quint32 kCellHeaderSize = 16;
    static constexpr quint32 kRowBufferStep = 2048;

    explicit TXReport(QObject* owner = nullptr);
    // The copy of a browse window: shares the rows and the template of the source.
    explicit TXReport(TXReport& source);
    ~TXReport() override;
    TXReport(const TXReport&) = delete;
    TXReport& operator=(const TXReport&) = delete;

    // A non-empty alias reads that template and applies it; empty keeps the old one.
    void SetRepAlias(const QString& alias) override;
    void SetInfo(const TXRInfo& info);
    void ApplyInfo();
    TPrtInfo* GetPrtInfo();

    // Forms the report from its template: over the caller's data set (seen in formulas under
    // `dataSetName`) or the template's own source with the caller's filters and bound extra
    // condition. False after the message, or when the user cancelled.
    bool Build(TDataSet* dataSet = nullptr, const QString& dataSetName = {}, const TCodeFilters* filters = nullptr,
               const TFilterSql* extraCondition = nullptr);
    // The band handlers, options, title query, run-time parameters and band texts; false when
    // the user cancelled or the title query could not be opened.
    bool PrepareBands();
    void DefaultMeasureBand(TXRBandType band, int& height);
    void DefaultDrawBand(TXRBandType band, int x, int y);

    bool AddStart();
    void AddRow();
    void BeginTotalLine(TXRTotalLine* line);
    // The line made the current row with these cell texts (a page total line while the page
    // prints): the items' cells are set, the columns keep what they hold.
    void PresentTotalLine(TXRTotalLine* line, const std::vector<QString>& texts);
    void AddEnd();
    quint8 Show(QObject* owner = nullptr);
    void ShowView(QObject* owner = nullptr);
    void BringViewToFront();
    // Only for the report that owns its rows; may destroy the report (xoAutoDelete).
    void Release();

    void SetRecUserDataSize(qint32 size);
    void SetRecUserData(const void* data, qint32 length);
    qint32 GetRecUserData(void* buffer, qint32 length) const;
    qint32 RecUserDataSize() const { return recUserDataSize_; }

    // The row store.
    void StartRows();
    void StoreRow();
    void EndRows();
    void FreeRows();
    void SelectBlock(quint32 handle);
    qint32 MoveRows(qint32 n);
    qint32 GetPosition(TXRPosition& position) const;
    void SetPosition(const TXRPosition& position);
    void LoadRow();
    // To the first row of the first block.
    void RewindRows();
    void WindToLastRow();
    bool HasNoRows() const { return BlockCount == 0 || RowCount == 0; }
    bool IsAtPosition(const TXRPosition& position) const;
    // The cursor stands on the last row of the report.
    bool IsAtLastRow() const;
    // The row of that index over the whole report made current; false outside the rows.
    bool SeekRow(qint32 index);
    // The index over the whole report of the current row; -1 without rows.
    qint32 CurrentRowIndex() const;
    // Bytes the blocks take (their sizes added up).
    qint64 StoreBytes() const;

    quint8 State = 0;
    TXROptions Options;
    QString Caption;

    // The row store.
    quint32 BlockCount = 0;
    qint32 RowCount = 0;
    quint32 FirstBlock = 0;
    quint32 LastBlock = 0;
    quint32 CurrentBlock = 0;
    qint32 CurrentRow = 0;

    bool OwnsRows = true;
    TXReport* Source = nullptr;
    qint32 RefCount = 1;
    bool ViewModeless = false;

    std::shared_ptr<TXRInfo> Info;
    std::unique_ptr<TXRHeader> Header;
    std::unique_ptr<TXRColumns> Columns;
    std::unique_ptr<TXRGroups> Groups;

    quint16 RowFlags = 0;
    std::vector<std::unique_ptr<TXRTotalLine>> TotalLines;
    std::vector<TXRTotalLine*> AllTotalLines;
    TXRTotalLine* CurrentTotalLine = nullptr;
    qint32 CurrentTotalLineIndex = -1;
    bool TotalsFont = false;
    // Set by formation when the template has page totals.
    std::shared_ptr<TXRPageTotals> PageTotals;

    // Printing context written by the printout.
    TRCanvas* PrintCanvas = nullptr;
    TRCanvas* Canvas = nullptr;
    qint32 PrintWidth = 0;
    qint32 PrintHeight = 0;
    qint32 RuleWidthV = 1;
    qint32 RuleWidthH = 1;
    qint32 PageNo = 0;
    qint32 FrgmNo = 0;
    qint32 FrgmCount = 0;
    QString PageText;
    qint32 BandKind = 0;

    TXRMeasureBandEvent OnMeasureBand;
    TXRDrawBandEvent OnDrawBand;
    TXRNotifyEvent OnStartPrinting;
    TXRNotifyEvent OnStopPrinting;
    TXRNotifyEvent OnPageBegin;
    TXRNotifyEvent OnPageEnd;
    TXRNotifyEvent OnFrgmBegin;
    TXRNotifyEvent OnFrgmEnd;
    TXRNotifyEvent OnRecordPrinted;
    TXRNotifyEvent OnFreeMemory;
    TXRFilterRecordEvent OnFilterRecord;
    TXRNotifyEvent OnQueryInit;

    QString TitleValue;
    QString FooterValue;
    QString PageHeaderValue;
    QString PageFooterValue;

    // Formation's, shared with browse copies.
    std::shared_ptr<TEvaluate> Evaluator;
    std::shared_ptr<TCodeFilters> CodeFilters;
    // The macro values of the source query, typed as the query library takes them.
    std::shared_ptr<std::vector<TMacroValue>> MacroValues;
    TDataSet* DataSet = nullptr;
    bool OwnsDataSet = false;
    TDataSet* TitleQueryDataSet = nullptr;
    bool OwnsTitleQuery = false;

    qint32 ChartPermission = 0;

    // 0 the row store, 1 the spreadsheet, 2 formation asks.
    quint8 OutputKind = 2;
    std::shared_ptr<TReportSheet> Sheet;
    qint32 SheetRow = 1;
    qint32 SheetTableTop = 1;
    qint32 SheetFirstColumn = 0;

    QObject* Owner = nullptr;

    // The source records of the template (report_source.cpp): a table opened with its sort,
    // code filters and the caller's condition, or the named query (not opened). Null after
    // the error box; `dataSetName` becomes the table alias for a table.
    std::unique_ptr<TDataSet> OpenSource(QString& dataSetName, const TFilterSql* extraCondition,
                                         const TCodeFilters* filters);
    // The SQL condition of the filters that have one; the others kept in CodeFilters for
    // record tests; with a query's macro parameters, MacroValues filled.
    QString ApplyCodeFilters(const TCodeFilters* filters, const TQueryInfo* queryInfo);

private:
    struct Store;
    void ResetCells();
    void ResetRowState();
    void BindTotalLine(TXRTotalLine& line);
    void RebuildAllTotalLines();
    void AddSheetRow();
    bool SheetOutput() const { return OutputKind == 1 && Sheet; }
    quint8 ShowSheet();
    void Destroy();
    TXRBlock* Block(quint32 handle) const;
    void NewBlock(quint32 size);
    void RecordWidth(TXRFontWidths& widths, int fontType, int width);
    int CellFontType(quint16 cellFlags, int kind) const;
    void RecordCellWidth(TXRFontWidths& widths, int fontType, int width);
    // Writes the widths a column gathered from its stored numbers (all columns: at the rows' end).
    void FlushNumberWidths(TXRColumnRun& run, qint32& maxTextLength, TXRFontWidths& widths);
    void FlushNumberWidths();
    void LoadCells(const std::uint8_t* data, quint32 length, bool totalRow);

    std::shared_ptr<TPrtInfo> SharedPrtInfo();

    std::shared_ptr<Store> store_;
    // A copy shares its source's print settings, so that they outlive a source gone first.
    std::shared_ptr<TPrtInfo> ownPrtInfo_;
    // The copies made of this report that still name it as their source.
    std::vector<TXReport*> copies_;
    qint32 recUserDataSize_ = 0;
    QByteArray recUserData_;
    bool sheetHeadsWanted_ = false;
};

// The rectangle a word-wrapped text needs on the report's canvas; when it cannot be measured,
// `lines` lines of the band's font.
QRectF MeasureTextRect(TXReport& report, const QString& text, const QRectF& rect, int lines);
void DrawTextRect(TXReport& report, const QString& text, const QRectF& rect);
