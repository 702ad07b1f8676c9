/*
 * Turns a list of text lines into wrapped, paged rows and shows them in a preview window from
 * which a page range can be printed. RunEditPrint drives it: it asks the print dialog, fills a
 * TFEditPrn with lines and font, then runs the modal TFEdPrnPrew over that object and the same
 * printer. TFEditPrn keeps the rows laid out for one page size, and both the preview and the final
 * print draw them through PaintPage. The window's page controls follow the document from its first
 * show on, when the page count becomes known.
 */
#include "common/forms/edit_print_forms.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/edit_print_messages.h"
#include "common/forms/help_topic_forms.h"
#include "common/forms/protocol_forms.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString ExpandTabs(const QString& line)
{
    if (!line.contains(u'\t') && !line.contains(u'\r')) return line;
    QString out;
    out.reserve(line.size() + 8);
    for (QChar c : line) {
        if (c == u'\r') continue;
        if (c == u'\t') {
            // The blanks fill up to the next multiple of eight: after "ab" the size is 2, so 6 are
            // added and the next character stands at column 8; a tab already on a stop adds a full
            // 8.
            out.append(QString(8 - out.size() % 8, u' '));
            continue;
        }
        out.append(c);
    }
    return out;
}

// Breaks a line wider than the page into rows: as many characters as fit, back to the last
// blank among them when there is one.
void WrapLine(QString rest, const QFontMetricsF& metrics, qreal width, QStringList& rows)
{
    while (!rest.isEmpty()) {
        if (metrics.horizontalAdvance(rest) <= width) {
            rows << rest;
            return;
        }
        // Finds by halving the longest prefix that fits. lo starts at 1 unmeasured, so even a page
        // narrower than one character takes one character per row and the outer loop ends.
        qsizetype lo = 1, hi = rest.size();
        while (lo < hi) {
            // Rounded up, since with lo = 4 and hi = 5 a rounded-down middle would be 4 again and
            // lo would never move.
            const qsizetype mid = (lo + hi + 1) / 2;
            if (metrics.horizontalAdvance(rest.left(mid)) <= width) lo = mid;
            else hi = mid - 1;
        }
        qsizetype take = lo;
        // The blank stays at the end of its row: with "aaa bbb" and five characters fitting, the
        // blank at 3 gives the row "aaa " and leaves "bbb". A blank at 0 is passed over, as it
        // would make a row of one blank.
        const qsizetype blank = rest.lastIndexOf(u' ', lo - 1);
        if (blank > 0) take = blank + 1;
        rows << rest.left(take);
        rest = rest.mid(take);
    }
}

bool DefaultPrintDialog(QPrinter& printer, bool selectionOffered, TEditPrintChoice& choice)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice.Selection = dialog.printRange() == QAbstractPrintDialog::Selection;
    // The copies are printed by the preview, page range by page range.
    choice.Copies = std::max(1, printer.copyCount());
    // The count must be read before this reset; left at 3, the printer could repeat each of the
    // three passes that Print makes and give 9 copies.
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    return true;
}

TEditPrintDialog& PrintDialog()
{
    static TEditPrintDialog dialog = &DefaultPrintDialog;
    return dialog;
}

QString PrinterName(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
}

// A control's selected text with its paragraph marks as line ends.
QString SelectionText(const QTextCursor& cursor)
{
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

}  // namespace

TEditPrnPages LayEditPrnPages(const QStringList& lines, const QFontMetricsF& metrics, qreal width, qreal height)
{
    TEditPrnPages pages;
    // Both floors of 1 matter: the spacing is a divisor here, and RowsPerPage is one in Count(). A
    // height of 1000 with a spacing of 30 gives 33 rows; a page lower than one row still gets one.
    const qreal lineHeight = std::max<qreal>(1, metrics.lineSpacing());
    pages.RowsPerPage = std::max(1, int(std::floor(height / lineHeight)));
    pages.Rows.reserve(lines.size());
    for (const QString& raw : lines) {
        const QString line = ExpandTabs(raw);
        // An empty line must be added here, because WrapLine returns no row for it and the blank
        // line would vanish from the page.
        if (line.isEmpty() || metrics.horizontalAdvance(line) <= width) pages.Rows << line;
        else WrapLine(line, metrics, width, pages.Rows);
    }
    return pages;
}

TEditPrintDialog SetEditPrintDialog(TEditPrintDialog dialog)
{
    TEditPrintDialog old = std::move(PrintDialog());
    // An empty function brings the default back, which keeps PrintDialog() callable.
    PrintDialog() = dialog ? std::move(dialog) : TEditPrintDialog(&DefaultPrintDialog);
    return old;
}

const TEditPrnPages& TFEditPrn::Pages(QPrinter& printer)
{
    const QSizeF size = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    // laidFor_ starts as an invalid size, so the first call lays out. Only the page size is
    // compared: Lines and Font must be set before the first call, as a later change to them alone
    // keeps the old rows.
    if (size != laidFor_) {
        laidFor_ = size;
        pages_ = LayEditPrnPages(Lines, QFontMetricsF(Font, &printer), size.width(), size.height());
        LineIndex = int(Lines.size());
    }
    return pages_;
}

void TFEditPrn::PaintPage(QPainter& painter, QPrinter& printer, int page)
{
    const TEditPrnPages& pages = Pages(printer);
    const QFontMetricsF metrics(Font, &printer);
    // Pages count from 1: with 50 rows a page, page 3 draws rows 100 to 149. An empty list gives
    // no pass of the loop and so a blank page.
    const qsizetype first = qsizetype(page - 1) * pages.RowsPerPage;
    const qsizetype last = std::min<qsizetype>(pages.Rows.size(), first + pages.RowsPerPage);
    // The font is bound to the printer's resolution just as the metrics are, so the drawn widths
    // match those the wrapping measured.
    painter.setFont(QFont(Font, &printer));
    painter.setPen(Qt::black);
    qreal y = metrics.ascent();
    for (qsizetype i = first; i < last; ++i, y += metrics.lineSpacing())
        painter.drawText(QPointF(0, y), pages.Rows[i]);
}

void TFEditPrn::PaintAll(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) return;
    const int count = Pages(printer).Count();
    for (int page = 1; page <= count; ++page) {
        // The printer opens on its first page by itself, so newPage comes only before the later
        // ones; calling it for page 1 would leave a blank sheet in front.
        if (page > 1) printer.newPage();
        PaintPage(painter, printer, page);
    }
    painter.end();
}

void TFEditPrn::Print(QPrinter& printer, int first, int last, int copies)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(EditPrnMessage(EditPrnText::CannotPrint).arg(PrinterName(printer)));
    const int count = Pages(printer).Count();
    // Ranges beyond the text shrink to it: with 5 pages, 3 to 9 prints 3 to 5, and 7 to 9 prints
    // page 5 alone. Count() is at least 1, which both clamps need, and first is settled before it
    // bounds last.
    first = std::clamp(first, 1, count);
    last = std::clamp(last, first, count);
    // Spans the copies, so the second copy also starts on a new page; pages 1 to 2 in two copies
    // come out as 1, 2, 1, 2.
    bool started = false;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = first; page <= last; ++page) {
            if (started && !printer.newPage()) {
                painter.end();
                throw Exception(EditPrnMessage(EditPrnText::CannotPrint).arg(PrinterName(printer)));
            }
            started = true;
            PaintPage(painter, printer, page);
        }
    }
    painter.end();
}

namespace {

QToolButton* PreviewButton(QWidget* parent, QLayout* layout, const char* name, const char16_t* hint, const QString& glyph,
                           QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(EditPrnMessage(hint));
    if (icon != QStyle::SP_CustomBase) b->setIcon(parent->style()->standardIcon(icon));
    else b->setText(glyph);
    b->setAutoRaise(true);
    b->setMinimumWidth(28);
    layout->addWidget(b);
    return b;
}

QSpinBox* PageSpin(QWidget* parent, QLayout* layout, const char* name)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(1, 999);
    spin->setValue(1);
    layout->addWidget(spin);
    return spin;
}

QLabel* PanelLabel(QWidget* parent, QLayout* layout, const QString& text)
{
    auto* label = new QLabel(text, parent);
    layout->addWidget(label);
    return label;
}

}  // namespace

// The report and the printer are borrowed: the window neither copies nor deletes them, and both
// must outlive it, as RunEditPrint ensures by declaring them first.
TFEdPrnPrew::TFEdPrnPrew(TFEditPrn& report, QPrinter& printer, QWidget* parent)
    : QDialog(parent), Report(&report), printer_(printer)
{
    using namespace EditPrnText;
    setObjectName(QStringLiteral("FEdPrnPrew"));
    setWindowTitle(EditPrnMessage(PreviewCaption));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 2, 4, 2);
    PanelLabel(top, bar, EditPrnMessage(Page));
    UpDown1 = PageSpin(top, bar, "UpDown1");
    lbNumPage = PanelLabel(top, bar, EditPrnMessage(Of));
    lbNumPage->setObjectName(QStringLiteral("lbNumPage"));
    lbNumPage->setMinimumWidth(lbNumPage->fontMetrics().horizontalAdvance(EditPrnMessage(Of) + QStringLiteral("9999")));
    bar->addSpacing(8);
    sbnToFit = PreviewButton(top, bar, "sbnToFit", ToFit, QString(), QStyle::SP_TitleBarNormalButton);
    sbnZoomIn = PreviewButton(top, bar, "sbnZoomIn", ZoomIn, QStringLiteral("+"));
    sbnZoomOut = PreviewButton(top, bar, "sbnZoomOut", ZoomOut, QStringLiteral("\u2212"));
    sbnToWidth = PreviewButton(top, bar, "sbnToWidth", ToWidth, QStringLiteral("\u2194"));
    sbnToMax = PreviewButton(top, bar, "sbnToMax", ToMax, QStringLiteral("1:1"));
    bar->addSpacing(8);
    sbnFirst = PreviewButton(top, bar, "sbnFirst", First, QString(), QStyle::SP_MediaSkipBackward);
    sbnPrev = PreviewButton(top, bar, "sbnPrev", Prev, QString(), QStyle::SP_MediaSeekBackward);
    sbnNext = PreviewButton(top, bar, "sbnNext", Next, QString(), QStyle::SP_MediaSeekForward);
    sbnLast = PreviewButton(top, bar, "sbnLast", Last, QString(), QStyle::SP_MediaSkipForward);
    bar->addSpacing(8);
    PanelLabel(top, bar, EditPrnMessage(From));
    UpDownFirst = PageSpin(top, bar, "UpDownFirst");
    PanelLabel(top, bar, EditPrnMessage(To));
    UpDownLast = PageSpin(top, bar, "UpDownLast");
    sbnPrint = PreviewButton(top, bar, "sbnPrint", Print, EditPrnMessage(PrintGlyph));
    if (const QIcon printer = QIcon::fromTheme(QStringLiteral("document-print")); !printer.isNull()) {
        sbnPrint->setIcon(printer);
        sbnPrint->setText(QString());
    }
    bar->addSpacing(8);
    sbnHelp = PreviewButton(top, bar, "sbnHelp", Help, QStringLiteral("?"));
    sbnClose = PreviewButton(top, bar, "sbnClose", Close, QString(), QStyle::SP_DialogCloseButton);
    bar->addStretch(1);
    layout->addWidget(top);

    QRPreview1 = new QPrintPreviewWidget(&printer_, this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    layout->addWidget(QRPreview1, 1);
    connect(QRPreview1, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { Report->PaintAll(*p); });

    connect(UpDown1, &QSpinBox::valueChanged, this, [this] {
        // The clamp may call setValue and so run this handler again for the corrected number; by
        // the time it returns, value() is already the corrected one.
        ClampToPages(UpDown1);
        if (shown_) ShowPage(UpDown1->value());
    });
    connect(UpDownFirst, &QSpinBox::valueChanged, this, [this] { ClampToPages(UpDownFirst); });
    connect(UpDownLast, &QSpinBox::valueChanged, this, [this] { ClampToPages(UpDownLast); });
    connect(sbnZoomIn, &QToolButton::clicked, this, [this] {
        int z = Zoom() + 20;
        // The button goes off only on the step past the limit: 60, 80, 100, and the next press
        // makes 120, which is cut to 100 and disables it.
        if (z > 100) {
            z = 100;
            sbnZoomIn->setEnabled(false);
        }
        sbnZoomOut->setEnabled(true);
        SetZoom(z);
    });
    connect(sbnZoomOut, &QToolButton::clicked, this, [this] {
        int z = Zoom() - 20;
        if (z < 20) {
            z = 20;
            sbnZoomOut->setEnabled(false);
        }
        sbnZoomIn->setEnabled(true);
        SetZoom(z);
    });
    connect(sbnToFit, &QToolButton::clicked, this, [this] {
        QRPreview1->fitInView();
        // Read back so that the next plus or minus step starts from the fitted scale: a fit at 47
        // per cent enlarges to 67.
        zoom_ = qRound(QRPreview1->zoomFactor() * 100);
        sbnZoomIn->setEnabled(true);
        sbnZoomOut->setEnabled(true);
    });
    connect(sbnToWidth, &QToolButton::clicked, this, [this] {
        QRPreview1->fitToWidth();
        zoom_ = qRound(QRPreview1->zoomFactor() * 100);
        sbnZoomIn->setEnabled(true);
        sbnZoomOut->setEnabled(true);
    });
    connect(sbnToMax, &QToolButton::clicked, this, [this] {
        SetZoom(100);
        sbnZoomIn->setEnabled(false);
        sbnZoomOut->setEnabled(true);
    });
    connect(sbnFirst, &QToolButton::clicked, this, [this] {
        ShowPage(1);
        UpDown1->setValue(1);
        sbnLast->setFocus();
    });
    connect(sbnLast, &QToolButton::clicked, this, [this] {
        ShowPage(PageCount());
        UpDown1->setValue(PageCount());
        sbnFirst->setFocus();
    });
    connect(sbnPrev, &QToolButton::clicked, this, [this] {
        const int page = QRPreview1->currentPage();
        if (page > 1) ShowPage(page - 1);
        UpDown1->setValue(QRPreview1->currentPage());
        if (!sbnPrev->isEnabled()) sbnNext->setFocus();
    });
    connect(sbnNext, &QToolButton::clicked, this, [this] {
        const int page = QRPreview1->currentPage();
        if (page < PageCount()) ShowPage(page + 1);
        UpDown1->setValue(QRPreview1->currentPage());
        if (!sbnNext->isEnabled()) sbnPrev->setFocus();
    });
    connect(sbnPrint, &QToolButton::clicked, this, [this] { PrintRange(); });
    connect(sbnHelp, &QToolButton::clicked, this, [] {
        if (!ApplicationHelpFile().isEmpty()) ShowHelpIndex(ApplicationHelpFile());
    });
    connect(sbnClose, &QToolButton::clicked, this, &QDialog::reject);
    resize(1000, 700);
}

int TFEdPrnPrew::PageCount() const { return QRPreview1->pageCount(); }

void TFEdPrnPrew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    // Paging must come first, because PageCount() depends on it. shown_ then opens the handlers,
    // which until here leave the page and the values alone. A later show returns above and keeps
    // the user's page and zoom.
    QRPreview1->updatePreview();
    shown_ = true;
    UpDown1->setValue(1);
    SetZoom(60);
    lbNumPage->setText(EditPrnMessage(EditPrnText::Of) + QString::number(PageCount()));
    ShowPage(1);
    UpDownLast->setValue(PageCount());
}

void TFEdPrnPrew::SetZoom(int percent)
{
    zoom_ = percent;
    QRPreview1->setZoomMode(QPrintPreviewWidget::CustomZoom);
    QRPreview1->setZoomFactor(percent / 100.0);
}

void TFEdPrnPrew::ShowPage(int page)
{
    QRPreview1->setCurrentPage(page);
    UpdateNavigation();
}

void TFEdPrnPrew::UpdateNavigation()
{
    // Taken from the preview and not from the caller's number, because setCurrentPage ignores a
    // page outside the document.
    const int page = QRPreview1->currentPage();
    sbnFirst->setEnabled(page > 1);
    sbnPrev->setEnabled(page > 1);
    sbnNext->setEnabled(page < PageCount());
    sbnLast->setEnabled(page < PageCount());
}

void TFEdPrnPrew::ClampToPages(QSpinBox* spin)
{
    if (!shown_) return;
    const int count = PageCount();
    // A value of 12 with 7 pages becomes 7. setValue raises valueChanged and so calls this once
    // more, where the value is in range and the recursion stops; with no pages the second test
    // ends it at 1.
    if (spin->value() > count && spin->value() > 1) spin->setValue(count == 0 ? 1 : count);
}

void TFEdPrnPrew::PrintRange()
{
    const int first = UpDownFirst->value();
    const int last = UpDownLast->value();
    if (first > last) {
        WarningBox(ApplicationTitle(), EditPrnMessage(EditPrnText::RangeReversed).arg(first).arg(last));
        return;
    }
    try {
        Report->Print(printer_, first, last, std::max<int>(1, Copies));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void RunEditPrint(const TPrintStringsJob& job)
{
    TFEditPrn prn;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(job.Title);
    const bool offered = !job.Selection.isEmpty();
    TEditPrintChoice choice;
    if (!PrintDialog()(printer, offered, choice)) return;
    prn.Font = job.Font;
    prn.Title = job.Title;
    if (offered && choice.Selection) {
        QString text = job.Selection;
        // PrintMemo and PrintRichEdit already pass line ends; the replacement serves a job whose
        // selection still has paragraph marks, which split would otherwise keep on one line.
        text.replace(QChar::ParagraphSeparator, u'\n');
        prn.Lines = text.split(u'\n');
    } else {
        prn.Lines = job.Lines;
    }
    prn.LineIndex = 0;
    TFEdPrnPrew preview(prn, printer, QApplication::activeWindow());
    // Copies is a 16-bit field, so the choice is cut to its range first; 65536 would otherwise
    // wrap to 0.
    preview.Copies = quint16(std::clamp(choice.Copies, 1, 65535));
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

void PrintMemo(QPlainTextEdit* memo, const QString& title)
{
    PrintStrings({memo->toPlainText().split(u'\n'), title, memo->font(), SelectionText(memo->textCursor())});
}

void PrintRichEdit(QTextEdit* edit, const QString& title)
{
    PrintStrings({edit->toPlainText().split(u'\n'), title, edit->font(), SelectionText(edit->textCursor())});
}
