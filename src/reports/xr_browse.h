#pragma once
// TXRBrowse: the browse whose rows are those of a built report. It walks its own copy of the
// report (sharing the stored rows, with a cursor of its own), lays out one main layout of the
// shown columns and one layout per total line, formats, measures and draws the cells, the
// column numbers and the report header, and searches the report for a text.

#include "reports/browse_engine.h"
#include "reports/xreport.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

// The search dialog as the search asks it: the text (shown and returned) and whether the whole
// report is searched; false when it is not closed with OK.
class TRFindDialog {
public:
    virtual ~TRFindDialog() = default;
    virtual bool Ask(QString& text, bool& wholeReport) = 0;
};

class TXRBrowse : public TBrowsew {
public:
    TXRBrowse(TXReport& report, TDrawContext* windowCanvas);
    ~TXRBrowse() override;

    // Switching the header off switches the numbers on; both write the print settings' mode.
    void ShowHeader(bool on);
    void ShowNumbers(bool on);
    bool HeaderShown() const { return showHeader_; }
    bool NumbersShown() const { return showNumbers_; }

    // Searches from the dialog (when given) or on from the cursor; whether a next search may go on.
    bool Find(TRFindDialog* dialog);
    const QString& LastSearch() const { return lastSearch_; }

    TXReport& Report() { return *report_; }
    // The layout of a total line's rows.
    TLineLayout* LayoutOf(const TXRTotalLine* line) const;
    // A row of the total line with these cell texts laid out below the lines of the page (a
    // page total); the source stays on its row. The height it added.
    double AppendTotalRow(TXRTotalLine& line, const std::vector<QString>& texts);

    double ThinRule = 1;
    double ThickRule = 2;
    quint8 HeaderRules = 0;
    quint8 FirstPage = 1;

    // Pattern rule of the search: blanks dropped, upper case; the pattern also cut to 30.
    static QString SearchForm(const QString& text, int limit);

    TLineLayout* GetLayout(quint8& noInnerRules, quint8& noFrame, quint8& rowKind, quint8& headerBefore) override;
    const char* GetRowData() override;
    QByteArrayView GetCellText(TBrowseCellInfo& cell) override;
    double HeaderHeight() override;
    double NumbersHeight() override;
    double ColumnWidth(TBrowseCellInfo& cell) override;
    double LineHeight(TBrowseCellInfo& cell) override;
    void DrawHeader(double xOrigin, double top, double right, int firstColumn) override;
    void DrawNumberCell(TBrowseCellInfo& cell) override;
    void DrawCell(TBrowseCellInfo& cell, quint8 fixedCells, quint8 rowKind) override;
    bool Skip(int n) override;
    void SetMark() override;
    void GotoMark() override;
    bool AtMark() override;
    void LoadRow() override;
    bool IsEmpty() override;
    void ReadRowFlags() override;
    void SavePos() override;
    void RestorePos() override;
    void GoTop() override;
    void GoBottom() override;
    quint32 GetScrollInfo(int visible, int line) override;
    bool ScrollTo(int count, int position) override;
    void SetupFonts() override;
    void Attach(TBrowseWindow* window) override;
    bool IsPageBreak() override;
    bool FollowsGroupEnd() override;
    TRowBinding RowBinding() override;
    qint64 RowCount() override;

private:
    void Cleanup();
    void WriteTitleMode();
    int FontFor(quint16 rowFlags, quint16 cellFlags, bool totals) const;
    qint32 ScrollStep(int visible) const;

    std::unique_ptr<TXReport> report_;
    bool showHeader_ = true;
    bool showNumbers_ = false;
    TXRPosition saved_;
    TXRPosition mark_;
    bool marked_ = false;
    QByteArray text_;
    QByteArray utf8_;
    qint32 tallest_ = 0;
    quint16 rowFlags_ = 0;
    char rowData_[8] = {};
    QString lastSearch_;
    std::map<const TXRTotalLine*, TLineLayout*> layouts_;
    // The row AppendTotalRow lays out, in place of the source's.
    TXRTotalLine* appendedLine_ = nullptr;
    const std::vector<QString>* appendedTexts_ = nullptr;
    std::vector<TXRColumn*> shown_;
};
