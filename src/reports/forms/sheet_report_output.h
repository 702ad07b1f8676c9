#pragma once
// A report's output into a sheet of the spreadsheet window: the start with the export dialog,
// the sheet chosen and the page set up (margins, the page header's page number in the sheet's
// header, the page footer), the column header tree, the title and report footer, and the
// cells of data rows and total lines with their fonts, borders and number formats.

#include "reports/xreport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TfrmSheet;
class TMValue;
struct TPrnFont;
struct TSheetRange;

// The page-number part of a page header: the stretch of the first line that names the page
// number (НОМЕР_СТР, else PAGE_NUM), bounded by double blanks. Line -1 when none.
struct TPageNumberPart {
    int Line = -1;
    int Start = 0;
    int Length = 0;
};
TPageNumberPart FindPageNumberPart(const QStringList& lines);

// A text of the sheet's header or footer from a report text: the formula of the page number
// becomes "&P", the fragment number's formula goes with the "/" or "-" before it (a sheet has
// no fragments), every other formula is worked out once by `evaluate`; the rest is literal.
QString SheetPageText(const QString& text, QChar open, QChar close,
                      const std::function<QString(const QString& formula)>& evaluate);

// A header or footer font code of the report's print settings (FontToSheetText) in the codes
// of the workbook's header: "&\"Arial,Bold\"" for "&B&\"Arial Cyr\"".
QString SheetHeaderFontCode(const QString& code);

// A margin in inches from millimetres; 0 gives `whenZero`.
double SheetMarginInches(int millimetres, double whenZero);

// The number format of a column or total item: main, negative and zero formats joined by ";".
QString ReportNumberFormat(const QString& main, const QString& negative, const QString& zero);

class TSheetReportOutput : public TReportSheet {
public:
    TSheetReportOutput();
    ~TSheetReportOutput() override;

    // The report's spreadsheet window, made on first use.
    TfrmSheet& Form();

    bool Start(TXReport& report) override;
    void LayoutHeader(TXReport& report) override;
    bool WritesColumnHeads() const override { return showColHeads_; }
    void PutColumnHeads(TXReport& report) override;
    void PutColumnCell(TXReport& report, TXRColumn& column, int sheetColumn) override;
    void PutTotalCell(TXReport& report, TXRTotalItem& item, int firstSheetColumn, int lastSheetColumn) override;
    void PutEmptyRange(TXReport& report, int firstSheetColumn, int lastSheetColumn) override;
    void SetColumnWidth(int sheetColumn, int characters) override;
    void FinishTable(int top, int left, int bottom, int right) override;
    QString ShowAndTakeWorkbook() override;
    bool WriteWorkbook(const QString& absolutePath) override;
    bool ShowModal(int col, int row) override;
    void PutBandText(TXReport& report, int band, int row) override;
    void PutBandLines(TXReport& report, int band, int row, const QStringList& lines,
                      const std::vector<TBandCell>& cells) override;

    // The cell writer: the range's font and borders by the row's flags, the value in the cell
    // of the alignment (0 left, 1 right, 2 centre), a data cell wrapped.
    void PutSheetCell(TXReport& report, int row, int firstColumn, int lastColumn, const TMValue& value, int alignment,
                      const TPrnFont& font, bool dataCell, const QString& numberFormat);

private:
    struct TItemLayout {
        int Level = 0;
        int Span = 0;
    };
    // A style of the output: a font of the print settings, the border styles, the
    // alignment (0: the cell's own), the fill and a number format (-1: none).
    struct TStyleKey {
        int Font = 0;
        quint8 Top = 0, Bottom = 0, Left = 0, Right = 0;
        quint8 Horz = 0;
        bool Wrap = false;
        bool Fill = false;
        int Format = -1;
    };
    int LayoutItem(TXRHeaderItem& item, int level);
    void PutHeaderItem(TXReport& report, TXRHeaderItem& item, int firstRow, int firstColumn);
    void SetupPage(TXReport& report);
    int FontStyle(const TPrnFont& font);
    int FormatId(const QString& format);
    int Style(const TStyleKey& key);

    std::unique_ptr<TfrmSheet> sheet_;
    bool showColHeads_ = true;
    std::unordered_map<const TXRHeaderItem*, TItemLayout> layout_;
    int depth_ = 0;
    // The template's texts before the first start: the page header's lines join the title's
    // for a sheet, and a second start begins from them again.
    bool saved_ = false;
    QStringList titleText_;
    QStringList pageHeaderText_;
    quint8 hasTitle_ = 0;
    // Styles by font, borders and format, so that a long report asks the workbook for few.
    std::unordered_map<quint64, int> styles_;
    std::unordered_map<const TPrnFont*, int> fonts_;
    std::vector<const TPrnFont*> fontList_;
    std::unordered_map<QString, int> formats_;
    std::vector<QString> formatList_;
    // The writers tell the window nothing until the table is finished.
    bool batching_ = false;
};
