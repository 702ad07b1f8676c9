/*
 * Hosts a TXRBrowse in a Qt scroll area: Qt events go in as calls on the browse, and the browse
 * answers through the TBrowseWindow callbacks, which queue repaints and set the scroll bars. For
 * painting, the browse fills a display list that is then replayed on the viewport. SetReport has
 * to come first, so the event handlers check that a browse exists. At the end, an output object
 * keeps a map from each open report to its form: a second request for the same report raises the
 * form it has, and a report shown as a child window is released when that window goes.
 */
#include "reports/forms/xr_view_form.h"

#include "platform/base/utf16_text.h"
#include "reports/forms/xr_preview.h"
#include "reports/forms/xr_print_dlg.h"
#include "reports/xr_printout.h"

#include "common/forms/control_utils.h"
#include "common/main_window.h"
#include "platform/print/forms/qt_print.h"
#include "reports/forms/xr_view_messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace {

// The window's key codes of the keys the browse takes; 0 for the others.
quint16 BrowseKeyOf(int key)
{
    // Qt sends Shift+Tab as Key_Backtab, so both keys map to bkTab and keyPressEvent restores the
    // direction through its shift flag.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return bkTab;
    case Qt::Key_PageUp: return bkPageUp;
    case Qt::Key_PageDown: return bkPageDown;
    case Qt::Key_End: return bkEnd;
    case Qt::Key_Home: return bkHome;
    case Qt::Key_Left: return bkLeft;
    case Qt::Key_Up: return bkUp;
    case Qt::Key_Right: return bkRight;
    case Qt::Key_Down: return bkDown;
    default: return 0;
    }
}

// Lets the browse ask for a search through the modal form. Text and scope are written back only on
// acceptance, so a cancelled dialog leaves the caller's values as they were.
class TRFindAsk final : public TRFindDialog {
public:
    explicit TRFindAsk(QWidget* owner) : owner_(owner) {}
    bool Ask(QString& text, bool& wholeReport) override
    {
        TRFindForm form(owner_);
        form.TextEdit()->setText(text);
        // The previous text comes up selected, so typing replaces it and Enter repeats it.
        form.TextEdit()->selectAll();
        if (form.exec() != QDialog::Accepted) return false;
        text = form.TextEdit()->text();
        wholeReport = form.WholeReport();
        return true;
    }

private:
    QWidget* owner_;
};

}  // namespace

// ---- TRViewCtl ----------------------------------------------------------------------------

TRViewCtl::TRViewCtl(QWidget* parent) : QAbstractScrollArea(parent), dc_(&list_, QRectF())
{
    setObjectName(QStringLiteral("RViewCtl"));
    setFocusPolicy(Qt::StrongFocus);
    resize(185, 41);
    // paintEvent fills the whole viewport itself, so Qt need not erase it first.
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bars stay visible but dead until the browse calls SetScrollBar with enabled set.
    verticalScrollBar()->setEnabled(false);
    horizontalScrollBar()->setEnabled(false);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { ScrollAction(true, a); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { ScrollAction(false, a); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { ThumbReleased(true); });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] { ThumbReleased(false); });
}

// The browse was given pointers to dc_ and to this control, so it is destroyed first, while both
// are still whole.
TRViewCtl::~TRViewCtl() { browse_.reset(); }

void TRViewCtl::SetReport(TXReport& report)
{
    if (browse_) return;
    dc_.ClipBox = QRectF(0, 0, viewport()->width(), viewport()->height());
    browse_ = std::make_unique<TXRBrowse>(report, &dc_);
    browse_->Attach(this);
    // Resize events that came before this point found no browse, so the current size is passed on
    // by hand.
    browse_->Resize(viewport()->width(), viewport()->height());
}

// update() only queues a paint, so several changes in a row end in one paintEvent.
void TRViewCtl::Repaint() { viewport()->update(); }

bool TRViewCtl::ChooseFont(TLogFont& font)
{
    // Height counts pixels at 96 to the inch: -16 becomes 12 points and goes back as -16. A Height
    // of 0 starts at 8 points, which gives -11. The result is negative, which in a LOGFONT means
    // character height rather than cell height.
    double points = font.Height ? std::abs(font.Height) * 72 / 96 : 8;
    if (!ChooseLogFont(this, font, points)) return false;
    font.Height = -int(std::lround(points * 96 / 72));
    return true;
}

void TRViewCtl::SetScrollBar(bool vertical, bool enabled, int maximum, int page, int position)
{
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    settingBars_ = true;
    // With the bar's signals blocked, the new range and value are not announced to the scroll
    // area, which would otherwise react to them as to a scroll.
    const QSignalBlocker block(bar);
    bar->setEnabled(enabled);
    // With maximum 99 and page 20 the thumb runs from 0 to 80, so its last position still shows a
    // full page. A page larger than the maximum leaves the single position 0.
    if (enabled) {
        // The page covers the visible part; the range is the positions the thumb can take.
        bar->setRange(0, std::max(0, maximum - page + 1));
        bar->setPageStep(std::max(1, page));
        bar->setSingleStep(1);
        bar->setValue(position);
    } else {
        bar->setRange(0, 0);
    }
    settingBars_ = false;
}

// Turns a bar action into a browse code: 0 and 1 step one line back or on, 2 and 3 one page, and 4
// goes to a given position. Both ends of the bar use 4, as does a released thumb.
void TRViewCtl::ScrollAction(bool vertical, int action)
{
    if (!browse_) return;
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = 0; break;
    case QAbstractSlider::SliderSingleStepAdd: code = 1; break;
    case QAbstractSlider::SliderPageStepSub: code = 2; break;
    case QAbstractSlider::SliderPageStepAdd: code = 3; break;
    case QAbstractSlider::SliderToMinimum: code = 4; break;
    case QAbstractSlider::SliderToMaximum: code = 4; break;
    default: return;  // thumb tracking is not taken
    }
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    // Qt emits actionTriggered before the bar's value changes, so for the two ends the target is
    // taken from the range and not from value().
    const int position = action == QAbstractSlider::SliderToMinimum   ? 0
                         : action == QAbstractSlider::SliderToMaximum ? bar->maximum()
                                                                      : bar->value();
    // The browse sets the bar itself once it has moved.
    QMetaObject::invokeMethod(
        this,
        [this, vertical, code, position] {
            // Being queued, this runs after the bar has finished its own step, so the position the
            // browse sets is not overwritten by it.
            if (!browse_) return;
            if (vertical) browse_->VScroll(code, position);
            else browse_->HScroll(code, position);
        },
        Qt::QueuedConnection);
}

// ScrollAction drops the moves made while the thumb is dragged, so the report jumps once, here, to
// where the thumb was let go.
void TRViewCtl::ThumbReleased(bool vertical)
{
    if (!browse_) return;
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    if (vertical) browse_->VScroll(4, bar->value());
    else browse_->HScroll(4, bar->value());
}

// Left empty because a bar's value has no direct effect on the picture, which follows the position
// held by the browse.
void TRViewCtl::scrollContentsBy(int, int) {}

bool TRViewCtl::event(QEvent* e)
{
    // Tab has to be caught here, since QWidget::event would use it to move the focus before
    // keyPressEvent saw it. With Ctrl or Alt held it takes the normal way.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The browse wants Tab for its columns.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && browse_ &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TRViewCtl::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    if (!browse_) return;
    // dc_ records into list_, so the previous frame must be dropped first or the frames would pile
    // up.
    list_.Clear();
    dc_.ClipBox = QRectF(0, 0, viewport()->width(), viewport()->height());
    browse_->Paint(&dc_);
    PaintDisplayList(painter, list_);
}

void TRViewCtl::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (browse_) browse_->Resize(std::max(0, viewport()->width()), std::max(0, viewport()->height()));
}

void TRViewCtl::keyPressEvent(QKeyEvent* e)
{
    const quint16 key = BrowseKeyOf(e->key());
    if (browse_ && key) {
        // Key_Backtab counts as shifted even if the event carries no Shift modifier.
        const bool shift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
        // A key that is not mapped, or that KeyDown turns down, goes on to the base class, so
        // Escape can still reach the dialog.
        if (browse_->KeyDown(key, shift, e->modifiers() & Qt::ControlModifier)) {
            e->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void TRViewCtl::mousePressEvent(QMouseEvent* e)
{
    QAbstractScrollArea::mousePressEvent(e);
    // Focus is taken before the click is passed on, so in an active window the browse hears
    // SetActive(true) before MouseDown.
    setFocus(Qt::MouseFocusReason);
    if (browse_ && e->button() == Qt::LeftButton) browse_->MouseDown(e->position().x(), e->position().y());
}

void TRViewCtl::mouseDoubleClickEvent(QMouseEvent* e)
{
    // No position is passed, because the first press of the pair has already gone through
    // MouseDown.
    if (browse_) browse_->DblClick();
    else QAbstractScrollArea::mouseDoubleClickEvent(e);
}

void TRViewCtl::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (browse_) browse_->SetActive(true);
}

void TRViewCtl::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    if (browse_) browse_->SetActive(false);
}

// ---- TRFindForm ---------------------------------------------------------------------------

TRFindForm::TRFindForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("RFindForm"));
    setWindowTitle(T(XRViewText::FindCaption));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(T(XRViewText::FindLabel), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("TextEdit"));
    label->setBuddy(text_);
    layout->addWidget(label);
    layout->addWidget(text_);
    auto* scope = new QGroupBox(T(XRViewText::FindScope), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    // Sharing the group box as parent makes the two buttons exclusive: checking one clears the
    // other.
    all_ = new QRadioButton(T(XRViewText::WholeReport), scope);
    all_->setObjectName(QStringLiteral("AllScopeRbtn"));
    fromCursor_ = new QRadioButton(T(XRViewText::FromCursor), scope);
    fromCursor_->setObjectName(QStringLiteral("FromCursRbtn"));
    all_->setChecked(true);
    scopeLayout->addWidget(all_);
    scopeLayout->addWidget(fromCursor_);
    layout->addWidget(scope);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(T(XRViewText::Ok), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(T(XRViewText::Cancel), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* help = new QPushButton(T(XRViewText::Help), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    buttons->addStretch();
    for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // The text is not checked, so an empty one is accepted too and goes back to the caller.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(XRViewText::FindHelp, T(XRViewText::HelpFile)); });
    setMinimumWidth(320);
}

bool TRFindForm::WholeReport() const { return all_->isChecked(); }

void TRFindForm::SetWholeReport(bool whole)
{
    // For false this line does nothing, since an exclusive group refuses to clear its checked
    // button. The next line then checks the other button, and that clears this one.
    all_->setChecked(whole);
    fromCursor_->setChecked(!whole);
}

// ---- TXRViewForm --------------------------------------------------------------------------

TXRViewForm::TXRViewForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("XRViewForm"));
    // ShowModal keeps the form on the stack, so closing must not delete it. As a child window it
    // is deleted along with its frame.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setSizeGripEnabled(true);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolPanel_ = new QWidget(this);
    toolPanel_->setObjectName(QStringLiteral("ToolPanel"));
    auto* tools = new QHBoxLayout(toolPanel_);
    tools->setContentsMargins(2, 2, 2, 2);
    auto tool = [&](const char* name, const char16_t* text) {
        auto* b = new QToolButton(toolPanel_);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(T(text));
        b->setToolTip(T(text));
        b->setAutoRaise(true);
        // Clicking a tool leaves the keyboard focus in the report, so the arrow keys go on working
        // there.
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
        return b;
    };
    QToolButton* find = tool("FindBtn", XRViewText::FindFirst);
    findNext_ = tool("FindNextBtn", XRViewText::FindNext);
    QToolButton* close = tool("CloseBtn", XRViewText::Close);
    QToolButton* help = tool("HelpBtn", XRViewText::Help);
    tools->addStretch();
    // Stays off until a search succeeds; Find sets it from each result.
    findNext_->setEnabled(false);
    layout->addWidget(toolPanel_);
    view_ = new TRViewCtl(this);
    layout->addWidget(view_, 1);
    setTabOrder(view_, view_);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu"));
    header_ = popup_->addAction(T(XRViewText::HeaderItem));
    header_->setObjectName(QStringLiteral("EnableHeaderItem"));
    header_->setCheckable(true);
    numbers_ = popup_->addAction(T(XRViewText::NumbersItem));
    numbers_->setObjectName(QStringLiteral("ColNumerateItem"));
    numbers_->setCheckable(true);
    popup_->addSeparator();
    QAction* findFirst = popup_->addAction(T(XRViewText::FindFirstItem));
    findFirst->setObjectName(QStringLiteral("FindFirstItem"));
    findNextItem_ = popup_->addAction(T(XRViewText::FindNextItem));
    findNextItem_->setObjectName(QStringLiteral("FindNextItem"));
    QAction* font = popup_->addAction(T(XRViewText::FontItem));
    font->setObjectName(QStringLiteral("ChooseFontItem"));
    // The marks and the state of "find next" are read afresh at each opening, so nothing has to
    // update the menu while it is closed.
    connect(popup_, &QMenu::aboutToShow, this, &TXRViewForm::UpdatePopup);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(view_->mapToGlobal(at)); });

    connect(find, &QToolButton::clicked, this, [this] { Find(true); });
    connect(findNext_, &QToolButton::clicked, this, [this] { Find(false); });
    connect(close, &QToolButton::clicked, this, [this] {
        // As a child window the frame closes, and with it the form.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else QWidget::close();
    });
    connect(help, &QToolButton::clicked, this, [] { ShowHelp(XRViewText::ViewHelp, T(XRViewText::HelpFile)); });
    connect(findFirst, &QAction::triggered, this, [this] { Find(true); });
    connect(findNextItem_, &QAction::triggered, this, [this] { Find(false); });
    // Qt flips the mark of a checkable item before this runs. The handler goes by the browse's own
    // state instead, and UpdatePopup sets the mark from that next time.
    connect(header_, &QAction::triggered, this, [this] {
        if (TXRBrowse* b = view_->Browse()) b->ShowHeader(!b->HeaderShown());
    });
    connect(numbers_, &QAction::triggered, this, [this] {
        if (TXRBrowse* b = view_->Browse()) b->ShowNumbers(!b->NumbersShown());
    });
    connect(font, &QAction::triggered, this, [this] {
        if (TXRBrowse* b = view_->Browse()) b->ChooseFont();
    });
}

TXRViewForm::~TXRViewForm() = default;

void TXRViewForm::SetReport(TXReport& report)
{
    // The form does not own the report, which must stay alive as long as the form shows it.
    report_ = &report;
    setWindowTitle(T(XRViewText::CaptionPrefix) + report.Caption);
    view_->SetReport(report);
    view_->setFocus();
}

void TXRViewForm::UpdatePopup()
{
    TXRBrowse* b = view_->Browse();
    header_->setChecked(b && b->HeaderShown());
    numbers_->setChecked(b && b->NumbersShown());
    findNextItem_->setEnabled(findNext_->isEnabled());
}

void TXRViewForm::Find(bool fromDialog)
{
    TXRBrowse* b = view_->Browse();
    if (!b) return;
    TRFindAsk ask(this);
    // A null dialog tells the browse to search without asking again. The result decides whether
    // another step is offered, so a failed search turns both "find next" controls off.
    findNext_->setEnabled(b->Find(fromDialog ? &ask : nullptr));
    findNextItem_->setEnabled(findNext_->isEnabled());
}

void TXRViewForm::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    if (e->isAccepted() && OnChildClose) {
        // The callback is moved out and cleared before it runs, so a second close cannot release
        // the report twice. A refused close keeps it for later.
        auto done = std::move(OnChildClose);
        OnChildClose = nullptr;
        done();
    }
}

// ---- the report engine's output -----------------------------------------------------------

namespace {

// The map owns neither reports nor forms. For a child window, removing the entry and releasing the
// report go together, so the release happens once whichever way the window ends.
class TXRViewOutput final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject* owner) override
    {
        // An owner that is null or not a widget gives null here, and the main window takes its
        // place.
        QWidget* parent = qobject_cast<QWidget*>(owner);
        if (!parent) parent = MainWindow().Window();
        return ShowPrintDlg(report, parent);
    }

    void ShowView(TXReport& report, QObject* owner) override
    {
        if (auto it = views_.find(&report); it != views_.end()) {
            Front(it->second);
            return;
        }
        QMdiArea* area = MainWindow().MdiArea();
        // Without an MDI area even a modeless report opens as a modal window.
        if (!report.ViewModeless || !area) {
            ShowModal(report, owner);
            return;
        }
        auto* form = new TXRViewForm;
        // A QDialog is a top-level window by default; as a plain widget it can sit inside the
        // frame.
        form->setWindowFlags(Qt::Widget);
        form->SetReport(report);
        QMdiSubWindow* sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        views_[&report] = form;
        TXReport* r = &report;
        // Closing the frame closes the form in it, and the form's closeEvent runs this.
        auto forget = [this, r] {
            views_.erase(r);
            r->Release();
        };
        form->OnChildClose = forget;
        // The frame can also be destroyed without a close, and then the entry is still there and
        // the report is released here. After a normal close the entry is gone. The form is
        // compared because the frame is deleted a little later than it closes, and by then the
        // same report may be open in a new form.
        QObject::connect(sub, &QObject::destroyed, [this, r, form] {
            auto it = views_.find(r);
            if (it != views_.end() && it->second == form) {
                views_.erase(it);
                r->Release();
            }
        });
        form->show();
        // Centred in the area, as large as the form asks where the area has room.
        const QSize size(std::min(area->width(), 680), std::min(area->height(), 460));
        sub->resize(size);
        // In an area of 1000 by 600 the window is 680 by 460 at (160, 70); in one of 500 by 400 it
        // fills the area from (0, 0).
        sub->move((area->width() - size.width()) / 2, (area->height() - size.height()) / 2);
        sub->show();
        sub->setFocus();
    }

    void BringViewToFront(TXReport& report) override
    {
        if (auto it = views_.find(&report); it != views_.end()) Front(it->second);
    }

private:
    static void Front(TXRViewForm* form)
    {
        // A child window's form has the frame as its parent, and it is the frame that the area
        // activates.
        QWidget* w = form->parentWidget() ? form->parentWidget() : form;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        w->raise();
        w->activateWindow();
    }

    void ShowModal(TXReport& report, QObject* owner)
    {
        QWidget* parent = qobject_cast<QWidget*>(owner);
        if (!parent) parent = MainWindow().Window();
        TXRViewForm form(parent);
        form.SetReport(report);
        // Entered before exec, whose event loop may bring another request for this report; that
        // request then finds this form. The entry is erased before the form leaves scope.
        views_[&report] = &form;
        form.setWindowState(Qt::WindowMaximized);
        form.exec();
        views_.erase(&report);
    }

    std::map<TXReport*, TXRViewForm*> views_;
};

}  // namespace

void InstallReportView()
{
    // Static because the engine keeps being served through this pointer after the function
    // returns.
    static TXRViewOutput output;
    SetReportOutput(&output);
    SetPreviewWindowHook(ShowXRPreview);
}
