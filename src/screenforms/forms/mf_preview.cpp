#include "screenforms/forms/mf_preview.h"

#include "common/message_boxes.h"
#include "common/rounding.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/print/display_list.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/printer_list.h"
#include "reports/forms/xr_print_dlg.h"
#include "screenforms/wiz_printer.h"
#include "screenforms/wiz_printer_messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPanelHeight = 29;
constexpr int kSheetTop = 16;
constexpr int kRangeMargin = 32;
constexpr int kMinZoom = 20;
constexpr int kMaxZoom = 800;
constexpr int kZoomStep = 50;

// The zoom-in cursor of the sheet: a magnifier with a plus, its hot spot at the lens' centre.
QCursor ZoomCursor()
{
    static const QCursor cursor = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 4));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(18, 18), QPointF(27, 27));
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(18, 18), QPointF(27, 27));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        return QCursor(pm, 12, 12);
    }();
    return cursor;
}

// The white sheet: it paints over its whole area itself, so nothing erases it first.
class TPVPanel final : public QWidget {
public:
    explicit TPVPanel(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("PVPanel"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

class TPaintBox final : public QWidget {
public:
    TPaintBox(QWidget* parent, std::function<void(QWidget*)> paint) : QWidget(parent), paint_(std::move(paint))
    {
        setObjectName(QStringLiteral("PaintBox"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { paint_(this); }

private:
    std::function<void(QWidget*)> paint_;
};

QToolButton* Button(QWidget* parent, const char* name, const char16_t* text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(T(text));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TPVCombo::TPVCombo(QWidget* parent) : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { emit SelEndOk(); });
}

TMFPreview::TMFPreview(QWidget* parent, TPageProc source, void* owner, const TWizPrinter& settings)
    : QDialog(parent), source_(std::move(source)), owner_(owner), work_(std::make_unique<TWizPrinter>(settings))
{
    setObjectName(QStringLiteral("TMFPreview"));
    setWindowTitle(T(WizPrinterText::PreviewCaption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panel1_ = new QWidget(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFixedHeight(kPanelHeight);
    main->addWidget(panel1_);
    cbScale_ = new TPVCombo(panel1_);
    cbScale_->setObjectName(QStringLiteral("cbScale"));
    cbScale_->setEditable(true);
    cbScale_->setInsertPolicy(QComboBox::NoInsert);
    cbScale_->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                        QStringLiteral("50%"), QStringLiteral("20%")});
    cbScale_->setMaxVisibleItems(9);
    cbScale_->setGeometry(48, 2, 65, 21);
    cbScale_->view()->setMinimumWidth(65 + 80);
    cbScale_->lineEdit()->installEventFilter(this);
    cbScale_->installEventFilter(this);
    connect(cbScale_, &TPVCombo::SelEndOk, this, [this] {
        cbScale_->setEditText(cbScale_->currentText());
        ApplyTypedZoom();
    });

    printButton_ = Button(panel1_, "PrintButton", WizPrinterText::Print);
    printButton_->setToolTip(T(WizPrinterText::PrintHint).section(u'|', 0, 0));
    QPalette red = printButton_->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    printButton_->setPalette(red);
    sbNext_ = Button(panel1_, "sbNext", WizPrinterText::Next);
    sbPrev_ = Button(panel1_, "sbPrev", WizPrinterText::Prev);
    sbClose_ = Button(panel1_, "sbClose", WizPrinterText::Close);
    int x = 48 + 65 + 12;
    for (QToolButton* b : {printButton_, sbNext_, sbPrev_, sbClose_}) {
        const int w = b->sizeHint().width() + 8;
        b->setGeometry(x, 2, w, 25);
        x += w + 4;
    }
    connect(printButton_, &QToolButton::clicked, this, &TMFPreview::PrintClick);
    connect(sbNext_, &QToolButton::clicked, this, [this] { GoToPage(current_ + 1); });
    connect(sbPrev_, &QToolButton::clicked, this, [this] {
        if (current_ > 1) GoToPage(current_ - 1);
    });
    connect(sbClose_, &QToolButton::clicked, this, &QDialog::close);

    sbPV_ = new QScrollArea(this);
    sbPV_->setObjectName(QStringLiteral("sbPV"));
    sbPV_->setFrameShape(QFrame::NoFrame);
    sbPV_->setWidgetResizable(false);
    sbPV_->setBackgroundRole(QPalette::Dark);
    sbPV_->setFocusPolicy(Qt::NoFocus);
    sbPV_->viewport()->installEventFilter(this);
    main->addWidget(sbPV_, 1);
    range_ = new QWidget;
    range_->setObjectName(QStringLiteral("PVRange"));
    range_->setBackgroundRole(QPalette::Dark);
    sbPV_->setWidget(range_);
    sheet_ = new TPVPanel(range_);
    sheet_->move(16, kSheetTop);
    paintBox_ = new TPaintBox(sheet_, [this](QWidget* box) { PaintPage(box); });
    paintBox_->installEventFilter(this);

    GoToPage(1);
    MeasurePage();
    SetZoom(75, -1, -1);
    setFocus();
}

TMFPreview::~TMFPreview() = default;

void TMFPreview::MeasurePage()
{
    pageHeight_ = work_->PageHeight(false);
    pageWidth_ = work_->PageWidth(false);
    const int w = zoom_ == 0 ? pageWidth_ : pageWidth_ * zoom_ / 100;
    const int h = zoom_ == 0 ? pageHeight_ : pageHeight_ * zoom_ / 100;
    sheet_->resize(w, h);
    paintBox_->resize(w, h);
    paintBox_->setCursor(ZoomCursor());
    paintBox_->update();
}

void TMFPreview::SetZoom(double percent, int x, int y)
{
    const int pct = std::clamp(int(RoundTo(percent, 0)), kMinZoom, kMaxZoom);
    zoom_ = pct;
    const int w = int(std::trunc(double(pageWidth_) * pct / 100));
    const int h = int(std::trunc(double(pageHeight_) * pct / 100));
    const QSize client = sbPV_->viewport()->size();

    // Each scroll bar's range is the sheet and its margins; the position keeps its share of
    // the range, or centres the clicked point.
    const auto place = [](int& range, int size, int point, int half, QScrollBar* bar) {
        const int oldRange = range;
        const int oldPos = bar->value();
        range = size + kRangeMargin;
        int pos = oldPos;
        if (oldRange != 0) pos = point >= 0 ? point - half : int(qint64(range) * oldPos / oldRange);
        return pos;
    };
    const int vpos = place(rangeH_, h, y, client.height() / 2, sbPV_->verticalScrollBar());
    const int hpos = place(rangeW_, w, x, client.width() / 2, sbPV_->horizontalScrollBar());

    const int left = client.width() >= rangeW_ ? (client.width() - w) / 2 : 16;
    range_->resize(std::max(rangeW_, client.width()), rangeH_);
    sheet_->setGeometry(left, kSheetTop, w, h);
    paintBox_->setGeometry(0, 0, w, h);
    sbPV_->verticalScrollBar()->setRange(0, std::max(0, rangeH_ - client.height()));
    sbPV_->horizontalScrollBar()->setRange(0, std::max(0, std::max(rangeW_, client.width()) - client.width()));
    sbPV_->verticalScrollBar()->setValue(vpos);
    sbPV_->horizontalScrollBar()->setValue(hpos);
    ShowZoomText();
    paintBox_->update();
}

void TMFPreview::ShowZoomText() { cbScale_->setEditText(QString::number(zoom_) + u'%'); }

void TMFPreview::GoToPage(int n)
{
    if (n == current_ || n < 1) return;
    current_ = n;
    const TDisplayList* unused = nullptr;
    try {
        source_(owner_, *work_, current_, &unused);
    } catch (const EAbort&) {
        // The source has ended its pass: there is nothing to show.
        QTimer::singleShot(0, this, [this] { close(); });
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
    paintBox_->update();
}

const TDisplayList* TMFPreview::PageDrawing()
{
    int page = current_;
    const TDisplayList* drawing = nullptr;
    source_(owner_, *work_, page, &drawing);
    return drawing;
}

QStringList TMFPreview::PageTexts()
{
    const TDisplayList* drawing = PageDrawing();
    return drawing ? drawing->Texts() : QStringList();
}

void TMFPreview::PaintPage(QWidget* box)
{
    QPainter p(box);
    p.fillRect(box->rect(), Qt::white);
    if (suspended_ || pageWidth_ <= 0 || pageHeight_ <= 0) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The page at 100 % in screen pixels, scaled to the box.
    p.scale(double(box->width()) / pageWidth_, double(box->height()) / pageHeight_);
    int page = current_;
    const TDisplayList* drawing = nullptr;
    try {
        source_(owner_, *work_, page, &drawing);
    } catch (const EAbort&) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    } catch (const std::exception& e) {
        // Told once, after the painting: a box shown while painting would paint again.
        if (!paintFailed_) {
            paintFailed_ = true;
            const QString text = ExceptionText(e);
            QTimer::singleShot(0, this, [text] { ShowError(text); });
        }
        return;
    }
    paintFailed_ = false;
    if (!drawing) return;
    p.translate(work_->Margin(6), work_->Margin(4));
    PaintDisplayList(p, *drawing, GetPrinterList().ScreenResolution().width() / 72.0);
}

void TMFPreview::ApplyTypedZoom()
{
    const QString typed = cbScale_->currentText().trimmed();
    QString number = typed;
    if (number.endsWith(u'%')) number.chop(1);
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    if (!ok) {
        ShowError(T(WizPrinterText::BadZoom) + typed);
        ShowZoomText();
        return;
    }
    SetZoom(value, -1, -1);
}

void TMFPreview::PrintClick()
{
    suspended_ = true;
    if (AskPrintFile(this, work_->Printer(), work_->Title)) {
        PrintPages(source_, owner_, *work_);
        // The pages on screen are formed anew for the screen.
        int page = 0;
        try {
            source_(owner_, *work_, page, nullptr);
            for (int i = 1; i <= current_; ++i) {
                page = i;
                source_(owner_, *work_, page, nullptr);
            }
        } catch (const EAbort&) {
            QTimer::singleShot(0, this, [this] { close(); });
        } catch (const std::exception& e) {
            ShowError(ExceptionText(e));
        }
    }
    suspended_ = false;
    paintBox_->update();
}

void TMFPreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMFPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetZoom(zoom_, -1, -1);
}

bool TMFPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == paintBox_ && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint at = me->position().toPoint();
        SetZoom(zoom_ + (me->button() == Qt::LeftButton ? kZoomStep : -kZoomStep), at.x(), at.y());
        return true;
    }
    if (watched == cbScale_ && event->type() == QEvent::FocusOut) ShowZoomText();
    // The window's size reaches the scroll box after the window's own resize.
    if (watched == sbPV_->viewport() && event->type() == QEvent::Resize && zoom_ > 0) SetZoom(zoom_, -1, -1);
    if (watched == cbScale_->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ApplyTypedZoom();
                setFocus();
                ShowZoomText();
                return true;
            }
            if (key == Qt::Key_Escape) {
                setFocus();
                ShowZoomText();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            ShowZoomText();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewForm(const TPageProc& source, void* owner, TWizPrinter& settings)
{
    TMFPreview form(QApplication::activeWindow(), source, owner, settings);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
}

void InstallMFPreview() { PageProcWindows().Preview = PreviewForm; }
