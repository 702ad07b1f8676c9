#pragma once
// The print form that memos, rich edits and lists of lines print through: the print dialog,
// the lines laid out page by page in the control's font (long lines wrapped), and the preview
// window with its own page, range and zoom controls, from which the range is printed.

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <functional>
#include <vector>

class QFontMetricsF;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QTextEdit;
class QToolButton;

// The rows of the lines as one page width wraps them, and where each page starts: every page
// but the last holds RowsPerPage rows.
struct TEditPrnPages {
    QStringList Rows;
    int RowsPerPage = 1;
    int Count() const { return Rows.isEmpty() ? 1 : int((Rows.size() + RowsPerPage - 1) / RowsPerPage); }
};
// Each line is measured once; only a line wider than `width` is broken, at a blank where one
// stands in the row, else between characters. Tabs stand every eight columns.
TEditPrnPages LayEditPrnPages(const QStringList& lines, const QFontMetricsF& metrics, qreal width, qreal height);

// What the print dialog gave: the selection or everything, and the copies.
struct TEditPrintChoice {
    bool Selection = false;
    int Copies = 1;
};
// The print dialog: (printer, whether the selection is offered, choice) -> false when
// cancelled. The printer takes the orientation chosen. Tests put their own in its place.
using TEditPrintDialog = std::function<bool(QPrinter& printer, bool selectionOffered, TEditPrintChoice& choice)>;
TEditPrintDialog SetEditPrintDialog(TEditPrintDialog dialog);

class TFEditPrn {
public:
    QStringList Lines;
    int LineIndex = 0;
    QFont Font;
    QString Title;

    // The pages for the printer's page as it stands; laid out once per page size.
    const TEditPrnPages& Pages(QPrinter& printer);
    // Paints every page (the preview's request).
    void PaintAll(QPrinter& printer);
    // Prints pages first .. last (from 1) `copies` times; raises when the printer cannot start.
    void Print(QPrinter& printer, int first, int last, int copies);

private:
    void PaintPage(QPainter& painter, QPrinter& printer, int page);
    TEditPrnPages pages_;
    QSizeF laidFor_;
};

class TFEdPrnPrew final : public QDialog {
    Q_OBJECT
public:
    TFEdPrnPrew(TFEditPrn& report, QPrinter& printer, QWidget* parent = nullptr);

    TFEditPrn* Report;
    quint16 Copies = 1;
    // The zoom in per cent while it is the window's own (not a fitting).
    int Zoom() const { return zoom_; }
    int PageCount() const;

    QPrintPreviewWidget* QRPreview1;
    QSpinBox* UpDown1;
    QLabel* lbNumPage;
    QSpinBox* UpDownFirst;
    QSpinBox* UpDownLast;
    QToolButton* sbnToFit;
    QToolButton* sbnZoomIn;
    QToolButton* sbnZoomOut;
    QToolButton* sbnToWidth;
    QToolButton* sbnToMax;
    QToolButton* sbnFirst;
    QToolButton* sbnPrev;
    QToolButton* sbnNext;
    QToolButton* sbnLast;
    QToolButton* sbnPrint;
    QToolButton* sbnHelp;
    QToolButton* sbnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetZoom(int percent);
    void ShowPage(int page);
    void UpdateNavigation();
    void ClampToPages(QSpinBox* spin);
    void PrintRange();
    QPrinter& printer_;
    int zoom_ = 60;
    bool shown_ = false;
};

// The print of a list of lines (PrintStrings' own road): the dialog, then the preview.
struct TPrintStringsJob;
void RunEditPrint(const TPrintStringsJob& job);

// The text of the control, or its selection when the user chooses it, in the control's font.
void PrintMemo(QPlainTextEdit* memo, const QString& title);
void PrintRichEdit(QTextEdit* edit, const QString& title);
