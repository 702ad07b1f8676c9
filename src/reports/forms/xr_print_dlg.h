#pragma once
// TPrintDlgForm: the dialog "Печать отчета" over a built report. It counts the report's
// pages and fragments with a TXRPrintout, lets the user choose the range of pages and
// fragments and the copies, and prints, previews, edits the print settings, opens the data
// view or the chart. Its result goes back to TXReport::Show: 0 nothing printed, 1 an error
// left the print button, 2 a print run was made.

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TPrinter;
class TXReport;
class TXRPrintout;

class TPrintDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintDlgForm(QWidget* owner = nullptr);
    ~TPrintDlgForm() override;

    void InitForReport(TXReport& report);
    void RefreshPrinter();
    bool ValidateRange();

    quint8 Result() const { return result_; }
    TXRPrintout* Printout() const { return printout_.get(); }
    int PageCount() const { return pages_; }
    int FrgmCount() const { return fragments_; }

private:
    void SetupBtnClick();
    void PrintBtnClick();
    void PreviewBtnClick();
    void ViewBtnClick();
    void DiagramBtnClick();
    void ClampSpin(QSpinBox* spin, int count);
    // True when a run was made.
    bool Run(bool preview);

    TXReport* report_ = nullptr;
    std::unique_ptr<TXRPrintout> printout_;
    int pages_ = 0;
    int fragments_ = 0;
    int pageFrom_ = 1, frgmFrom_ = 1, pageTo_ = 1, frgmTo_ = 1;
    quint8 result_ = 0;

    QLabel* printerName_;
    QLabel* pageCount_;
    QLabel* frgmCount_;
    QSpinBox* pageFromSpin_;
    QSpinBox* frgmFromSpin_;
    QSpinBox* pageToSpin_;
    QSpinBox* frgmToSpin_;
    QSpinBox* copies_;
    QPushButton* printBtn_;
    QPushButton* previewBtn_;
    QPushButton* diagramBtn_;
};

// For the PDF entry, asks the file the printer writes; false when the user cancels. Other
// printers need nothing.
bool AskPrintFile(QWidget* owner, TPrinter& printer, const QString& title);

// The print dialog over the report, modal; its result.
quint8 ShowPrintDlg(TXReport& report, QWidget* owner);
