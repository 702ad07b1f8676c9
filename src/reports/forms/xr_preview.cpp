/*
 * Shows the pages of a preview run in a modal window, where a scroll area holds one sheet widget
 * that replays the current page's display list. Page changes end in ShowPage, which clamps the
 * number, hands the page and paper size to the preview control and brings the spin box and buttons
 * in line. Zoom changes end in the control's SetZoom, which resizes the sheet, and the sheet
 * derives its drawing scale from its own width. While fitWidth_ is set, a window resize fits the
 * page again. Pages count from 1 here, display lists from 0, and printing uses sheet indexes
 * offset by firstSheet_.
 */
#include "reports/forms/xr_preview.h"

#include "common/forms/control_utils.h"
#include "platform/base/utf16_text.h"
#include "platform/print/display_list.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/print_device.h"
#include "reports/forms/xr_print_dlg.h"
#include "reports/forms/xr_print_messages.h"
#include "reports/prt_info.h"
#include "reports/xr_printout.h"
#include "reports/xreport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A fixed ceiling for the page boxes; the real page count is enforced by their valueChanged
// handlers.
constexpr int kMaxPageSpin = 999;
// Pixels left free on each side of the page when a fitting zoom is worked out.
constexpr int kMargin = 12;

class TSheet final : public QWidget {
public:
    // With this attribute Qt does not clear the background, so paintEvent must cover the whole
    // widget itself, which its first fill does.
    explicit TSheet(TRPreviewCtl* ctl) : QWidget(ctl), ctl_(ctl) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // shrunk by one to keep the frame visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (const TDisplayList* page = ctl_->Page()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // Pixels per point, with screen resolution and zoom already contained in the width: at
            // 96 dpi and 100 % a 595 pt page is 793 pixels wide, which gives about 1.333.
            const double scale = width() / Points();
            PaintDisplayList(p, *page, scale);
        }
    }

public:
    double WidthPt = 595;
    // WidthPt is a public field, so the divisor is guarded here against zero and negative values.
    double Points() const { return WidthPt > 0 ? WidthPt : 1; }

private:
    TRPreviewCtl* ctl_;
};

}  // namespace

TRPreviewCtl::TRPreviewCtl(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("QRPreview"));
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    // The sheet's size is the zoom, set by Relayout; a resizable widget would be stretched to the
    // viewport instead.
    setWidgetResizable(false);
    sheet_ = new TSheet(this);
    setWidget(sheet_);
    // The sheet has no signals of its own, so the control watches its events to report clicks.
    sheet_->installEventFilter(this);
    Relayout();
}

void TRPreviewCtl::SetPage(const TDisplayList* page, double widthPt, double heightPt)
{
    // Only the pointer is kept and it is read again at every paint, so the display list must live
    // until another page or null is set.
    page_ = page;
    // Sizes of zero or below, which ShowPage passes when there are no print settings, fall back to
    // the fields' initial 595 by 842 points.
    widthPt_ = widthPt > 0 ? widthPt : 595;
    heightPt_ = heightPt > 0 ? heightPt : 842;
    static_cast<TSheet*>(sheet_)->WidthPt = widthPt_;
    Relayout();
    // A page of the same size leaves the sheet's size unchanged, and then the resize alone would
    // cause no repaint.
    sheet_->update();
}

void TRPreviewCtl::SetZoom(int percent)
{
    // There is no upper limit here, because a fitted zoom may exceed 100 in a wide window.
    zoom_ = std::max(1, percent);
    Relayout();
}

int TRPreviewCtl::FitPageZoom() const
{
    const double k = logicalDpiX() / 72.0;
    // maximumViewportSize is the area without scroll bars, so the result does not depend on
    // whether they are showing now.
    const QSize area = maximumViewportSize() - QSize(2 * kMargin, 2 * kMargin);
    const double zx = area.width() / (widthPt_ * k);
    const double zy = area.height() / (heightPt_ * k);
    // The tighter direction wins and rounding down keeps the page inside. At 96 dpi a 595 by 842
    // pt page in a free area of 900 by 600 pixels gives 1.134 and 0.534, so 53.
    return std::max(1, int(std::floor(std::min(zx, zy) * 100)));
}

int TRPreviewCtl::FitWidthZoom() const
{
    const double k = logicalDpiX() / 72.0;
    // Room for the vertical scroll bar is reserved, since a page fitted to the width is often
    // taller than the window and the bar would otherwise cover part of it.
    const int width = maximumViewportSize().width() - 2 * kMargin - verticalScrollBar()->sizeHint().width();
    return std::max(1, int(std::floor(width / (widthPt_ * k) * 100)));
}

void TRPreviewCtl::Relayout()
{
    // Points to pixels at the current zoom: at 96 dpi and 50 % the factor is 0.667, so 595 by 842
    // pt becomes 397 by 561 pixels.
    const double k = logicalDpiX() / 72.0 * zoom_ / 100.0;
    sheet_->resize(std::max(1, int(std::lround(widthPt_ * k))), std::max(1, int(std::lround(heightPt_ * k))));
}

bool TRPreviewCtl::eventFilter(QObject* watched, QEvent* event)
{
    // A press of any mouse button counts, and the event still goes on to the base class.
    if (watched == sheet_ && event->type() == QEvent::MouseButtonPress) emit clicked();
    return QScrollArea::eventFilter(watched, event);
}

// The printout is held by reference and must outlive the form. firstSheet is the sheet index that
// page 1 stands for when a range is printed.
TXRPreviewForm::TXRPreviewForm(QWidget* owner, TXRPrintout& printout, int firstSheet)
    : QDialog(owner), printout_(printout), firstSheet_(firstSheet)
{
    setObjectName(QStringLiteral("TXRPreviewForm"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(T(XRPreviewText::Caption) + printout.Report->Caption);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ToolPanel"));
    auto* tl = new QHBoxLayout(panel);
    tl->setContentsMargins(4, 2, 4, 2);
    auto spin = [&](const char* name) {
        auto* s = new QSpinBox(panel);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1, kMaxPageSpin);
        s->setValue(1);
        return s;
    };
    auto tool = [&](const char* name, const char16_t* hint, const QString& text) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(T(hint));
        b->setText(text);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    // Labels keep their text whole; the buttons take what room is left.
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setMinimumWidth(l->sizeHint().width());
        return l;
    };
    tl->addWidget(label(T(XRPreviewText::Page)));
    upDown1_ = spin("UpDown1");
    tl->addWidget(upDown1_);
    numPage_ = label(QStringLiteral("из 1"));
    numPage_->setObjectName(QStringLiteral("lbNumPage"));
    tl->addWidget(numPage_);
    tl->addSpacing(4);
    auto* fit = tool("ZoomToFitBtn", XRPreviewText::ZoomToFit, QStringLiteral("▣"));
    auto* width = tool("ZoomToWidthBtn", XRPreviewText::ZoomToWidth, QStringLiteral("↔"));
    auto* max = tool("ZoomToMaxBtn", XRPreviewText::ZoomToMax, QStringLiteral("100%"));
    zoomIn_ = tool("ZoomInBtn", XRPreviewText::ZoomIn, QStringLiteral("+"));
    zoomOut_ = tool("ZoomOutBtn", XRPreviewText::ZoomOut, QStringLiteral("−"));
    for (QToolButton* b : {fit, width, max, zoomIn_, zoomOut_}) tl->addWidget(b);
    tl->addSpacing(4);
    first_ = tool("FirstBtn", XRPreviewText::First, QStringLiteral("|◀"));
    prev_ = tool("PrevBtn", XRPreviewText::Prev, QStringLiteral("◀"));
    next_ = tool("NextBtn", XRPreviewText::Next, QStringLiteral("▶"));
    last_ = tool("LastBtn", XRPreviewText::Last, QStringLiteral("▶|"));
    for (QToolButton* b : {first_, prev_, next_, last_}) tl->addWidget(b);
    tl->addSpacing(4);
    tl->addWidget(label(T(XRPreviewText::From)));
    upDownFirst_ = spin("UpDownFirst");
    tl->addWidget(upDownFirst_);
    tl->addWidget(label(T(XRPreviewText::To)));
    upDownLast_ = spin("UpDownLast");
    tl->addWidget(upDownLast_);
    auto* print = tool("PrintBtn", XRPreviewText::PrintSheet, T(XRPreviewText::PrintButton));
    tl->addWidget(print);
    tl->addStretch(1);
    auto* help = tool("HelpBtn", XRPreviewText::Help, QStringLiteral("?"));
    auto* close = tool("CloseBtn", XRPreviewText::Exit, T(XRPreviewText::Exit));
    tl->addWidget(help);
    tl->addWidget(close);
    main->addWidget(panel);
    preview_ = new TRPreviewCtl(this);
    main->addWidget(preview_, 1);

    connect(fit, &QToolButton::clicked, this, [this] {
        fitWidth_ = false;
        preview_->SetZoom(preview_->FitPageZoom());
        zoomIn_->setEnabled(true);
        zoomOut_->setEnabled(true);
    });
    // Shared by the width button and a click on the page; it also turns the following of the
    // window's size back on.
    auto toWidth = [this] {
        fitWidth_ = true;
        preview_->SetZoom(preview_->FitWidthZoom());
        zoomIn_->setEnabled(true);
        zoomOut_->setEnabled(true);
    };
    connect(width, &QToolButton::clicked, this, toWidth);
    connect(preview_, &TRPreviewCtl::clicked, this, toWidth);
    connect(max, &QToolButton::clicked, this, [this] {
        fitWidth_ = false;
        preview_->SetZoom(100);
        zoomIn_->setEnabled(false);
        zoomOut_->setEnabled(true);
    });
    connect(zoomIn_, &QToolButton::clicked, this, [this] { ZoomBy(10); });
    connect(zoomOut_, &QToolButton::clicked, this, [this] { ZoomBy(-10); });
    connect(prev_, &QToolButton::clicked, this, [this] { Step(-1, prev_, next_); });
    connect(next_, &QToolButton::clicked, this, [this] { Step(1, next_, prev_); });
    connect(first_, &QToolButton::clicked, this, [this] {
        ShowPage(1);
        // Page 1 disables the first-page button, so the focus moves to the last-page button, which
        // is enabled now.
        last_->setFocus();
    });
    connect(last_, &QToolButton::clicked, this, [this] {
        ShowPage(PageCount());
        first_->setFocus();
    });
    connect(upDown1_, &QSpinBox::valueChanged, this, [this](int v) {
        const int count = std::max(PageCount(), 1);
        if (v > count) {
            // This setValue runs the handler again with a valid number, and that inner call shows
            // the page.
            upDown1_->setValue(count);
            return;
        }
        ShowPage(v);
    });
    // Each end of the print range is held to the page count on its own; the two are not compared
    // with each other.
    for (QSpinBox* s : {upDownFirst_, upDownLast_})
        connect(s, &QSpinBox::valueChanged, this, [this, s](int v) {
            const int count = std::max(PageCount(), 1);
            if (v > count) s->setValue(count);
        });
    connect(print, &QToolButton::clicked, this, &TXRPreviewForm::PrintBtnClick);
    connect(help, &QToolButton::clicked, this,
            [] { ShowHelp(XRPrintDlgText::HelpPreview, QString::fromUtf16(XRPrintDlgText::HelpFile)); });
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    numPage_->setText(T(XRPreviewText::Of) + QString::number(PageCount()));
    // Measured again because the label was built for a one-digit count and a longer one needs more
    // room.
    numPage_->setMinimumWidth(numPage_->sizeHint().width());
    upDownLast_->setValue(std::max(PageCount(), 1));
    resize(900, 700);
    ShowPage(1);
    // The window's size is known only as it is shown (maximised): resizeEvent fits the page.
    preview_->SetZoom(preview_->FitWidthZoom());
}

void TXRPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!fitWidth_) return;
    // The new size reaches the page's scroll area with the layout's next pass.
    QTimer::singleShot(0, this, [this] {
        // The flag is tested again because another zoom may have been chosen before the timer
        // fires. With the form as context, the call is dropped if the form is destroyed first.
        if (fitWidth_) preview_->SetZoom(preview_->FitWidthZoom());
    });
}

int TXRPreviewForm::PageCount() const
{
    const TPreviewPrinter* p = printout_.PreviewPrinter();
    // Without a preview printer the count is 0, so callers that need a valid upper bound raise it
    // to 1.
    return p ? p->PageCount() : 0;
}

void TXRPreviewForm::ShowPage(int page)
{
    const int count = PageCount();
    // The upper bound is at least 1, as std::clamp needs ordered bounds; with no pages the current
    // page stays 1.
    current_ = std::clamp(page, 1, std::max(count, 1));
    const TPrtInfo* s = printout_.PrtInfo;
    // PreviewPrinter is dereferenced only when there are pages, which also means that it is not
    // null.
    preview_->SetPage(count > 0 ? &printout_.PreviewPrinter()->PageAt(current_ - 1) : nullptr, s ? s->PaperWidth : 0,
                      s ? s->PaperHeight : 0);
    // Unblocked, a changed value would run the spin box's handler and enter ShowPage a second
    // time.
    upDown1_->blockSignals(true);
    upDown1_->setValue(current_);
    upDown1_->blockSignals(false);
    UpdateButtons();
}

void TXRPreviewForm::UpdateButtons()
{
    const int count = PageCount();
    prev_->setEnabled(current_ > 1);
    first_->setEnabled(current_ > 1);
    next_->setEnabled(current_ < count);
    last_->setEnabled(current_ < count);
}

void TXRPreviewForm::Step(int delta, QToolButton* pressed, QToolButton* opposite)
{
    ShowPage(current_ + delta);
    // On reaching an end the pressed button has just been disabled, so keyboard focus passes to
    // the one that leads back.
    if (!pressed->isEnabled()) opposite->setFocus();
}

void TXRPreviewForm::SetZoom(int percent)
{
    fitWidth_ = false;
    preview_->SetZoom(std::clamp(percent, 10, 100));
    // Tested on the clamped value the control now holds, so 250 ends as 100 with zooming in
    // disabled.
    zoomIn_->setEnabled(preview_->Zoom() < 100);
    zoomOut_->setEnabled(preview_->Zoom() > 10);
}

void TXRPreviewForm::ZoomBy(int delta)
{
    fitWidth_ = false;
    int z = preview_->Zoom() + delta;
    if (delta > 0) {
        // The opposite button is enabled first, because a disabled widget cannot take the focus
        // given to it at the limit.
        zoomOut_->setEnabled(true);
        // A step that passes the limit stops on it: 95 plus 10 gives 105 and becomes 100.
        if (z >= 100) {
            z = 100;
            zoomIn_->setEnabled(false);
            zoomOut_->setFocus();
        }
    } else {
        zoomIn_->setEnabled(true);
        if (z <= 10) {
            z = 10;
            zoomOut_->setEnabled(false);
            zoomIn_->setFocus();
        }
    }
    preview_->SetZoom(z);
}

void TXRPreviewForm::PrintBtnClick()
{
    TPrtInfo* settings = printout_.PrtInfo;
    settings->SelectPrinter(false);
    // No printer, or a cancelled file question for the PDF entry, ends the click without printing.
    if (!settings->Printer || !AskPrintFile(this, *settings->Printer, printout_.Report->Caption)) return;
    // The last sheet is passed before the first. With firstSheet_ 5 and pages 2 to 4 chosen, the
    // arguments are 8 and 6.
    printout_.Print(this, false, firstSheet_ + upDownLast_->value() - 1, firstSheet_ + upDownFirst_->value() - 1);
}

void ShowXRPreview(TXRPrintout& printout)
{
    TXRPreviewForm form(QApplication::activeWindow(), printout, printout.StartSheet);
    // Set before exec, so the first showing is already maximised and resizeEvent fits the page to
    // that width.
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
}
