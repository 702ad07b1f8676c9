/*
 * Builds the windows shown while an operation runs and the question with four answers, and fits a
 * 64-bit progress range onto QProgressBar, which counts in int. Positions are absolute, with no
 * layouts: each text goes through FitLabelHeight, and the extra height it returns is added to the
 * window and to whatever stands below the label. The two progress windows are driven through
 * TProgressView, which hands range and position on to their TScaledBar. Stopping is cooperative:
 * the Stop button only sets a flag, and the operation has to ask Stopped() for it.
 */
#include "common/forms/progress_forms.h"

#include "common/common_messages.h"
#include "common/forms/label_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <climits>

namespace {

// The panel copies the parent's size at the moment of the call, so the parent needs its fixed size
// first. No layout keeps them together later, which is why the SetText methods resize the panel
// themselves.
QFrame* LoweredPanel(QWidget* parent, const char* name, int border)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(2);
    panel->setGeometry(0, 0, parent->width(), parent->height());
    panel->setContentsMargins(border, border, border, border);
    return panel;
}

QPushButton* Button(QWidget* parent, const char* name, const char16_t* text, int x, int y, int w,
                    int h)
{
    auto* b = new QPushButton(CommonMessage(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, h);
    return b;
}

}  // namespace

TProcMsgForm::TProcMsgForm(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("ProcMsgForm"));
    setProperty("tramin_operation_window", true);
    setFixedSize(250, 121);
    QFrame* panel = LoweredPanel(this, "Panel", 10);
    // The bold font is set on the panel before the label is made; the label inherits it as a
    // child.
    QFont bold = panel->font();
    bold.setBold(true);
    panel->setFont(bold);
    Label = new QLabel(panel);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setGeometry(12, 36, 226, 73);
    Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label->setWordWrap(true);
}

// Growth is counted from the base height of 121, not from the current one, so repeated calls do
// not add up and a short text after a long one shrinks the window again. With grow = 20 the window
// becomes 250 x 141.
void TProcMsgForm::SetText(const QString& text)
{
    Label->setText(text);
    const int grow = FitLabelHeight(Label, 73);
    setFixedSize(250, 121 + grow);
    Label->parentWidget()->resize(size());
}
QString TProcMsgForm::Text() const { return Label->text(); }

TNotFoundForm::TNotFoundForm(const QString& text, bool enrollEnabled, bool ignoreEnabled,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NotFoundForm"));
    setWindowTitle(CommonMessage(CommonText::ErrorBoxCaption));
    setFixedSize(376, 210);
    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Sunken);
    panel1->setGeometry(12, 15, 351, 92);
    auto* msg = new QLabel(text, panel1);
    msg->setObjectName(QStringLiteral("MsgText"));
    msg->setGeometry(71, 24, 270, 60);
    // A long message makes the panel, and the window under it, taller.
    const int grow = FitLabelHeight(msg, 60);
    // Everything below the message moves by the same amount: with grow = 30 the window is 240
    // high, the panel 122, and the button rows stand at 155 and 195.
    setFixedSize(376, 210 + grow);
    panel1->resize(351, 92 + grow);
    auto* image = new QLabel(panel1);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(10, 1, 48, 89 + grow);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    QPushButton* enroll = Button(this, "EnrollBtn", CommonText::EnrollButton, 12, 125 + grow, 201, 31);
    QPushButton* lookup = Button(this, "LookupBtn", CommonText::LookupButton, 12, 165 + grow, 201, 31);
    QPushButton* cancel = Button(this, "CancelBtn", CommonText::CancelLookupButton, 224, 125 + grow, 140, 31);
    QPushButton* ignore = Button(this, "IgnoreBtn", CommonText::IgnoreButton, 224, 165 + grow, 140, 31);
    enroll->setEnabled(enrollEnabled);
    ignore->setEnabled(ignoreEnabled);
    lookup->setDefault(true);
    // Each button closes the dialog with its own nf code, which the caller gets as the dialog's
    // result.
    connect(enroll, &QPushButton::clicked, this, [this] { done(nfEnroll); });
    connect(lookup, &QPushButton::clicked, this, [this] { done(nfLookup); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(nfCancel); });
    connect(ignore, &QPushButton::clicked, this, [this] { done(nfIgnore); });
}

// A maximum below the minimum is raised to it. Both ends and the span must fit an int for the bar
// to take the range as it is: -2000000000..2000000000 has int ends but a span of 4000000000, so
// the bar gets 0..10000 instead.
void TScaledBar::SetRange(qint64 minimum, qint64 maximum)
{
    min_ = minimum;
    max_ = maximum < minimum ? minimum : maximum;
    if (max_ - min_ <= INT_MAX && min_ >= INT_MIN && max_ <= INT_MAX)
        bar_->setRange(static_cast<int>(min_), static_cast<int>(max_));
    else
        bar_->setRange(0, 10000);
}

// Clamps the value, then compares the bar's range with its own to tell whether scaling is on. For
// 0..5000000000 the position 1250000000 becomes 2500 of 10000; for 0..200 the position 50 stays
// 50.
int TScaledBar::Scale(qint64 v) const
{
    if (v < min_) v = min_;
    if (v > max_) v = max_;
    if (bar_->maximum() == max_ && bar_->minimum() == min_) return static_cast<int>(v);
    return static_cast<int>(static_cast<double>(v - min_) * 10000.0 /
                            static_cast<double>(max_ - min_));
}

void TScaledBar::SetPosition(qint64 position) { bar_->setValue(Scale(position)); }

// ProgressBar is declared before bar_ in the class and so is created first, which lets bar_ take
// its pointer here. The window flags leave a title bar without a close button.
TProgresControlForm::TProgresControlForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      TextLabel(new QLabel(this)), ProgressBar(new QProgressBar(this)),
      StopBtn(Button(this, "StopBtn", CommonText::ButtonAbort, 149, 83, 109, 31)), bar_(ProgressBar),
      FOwnerWnd(parent)
{
    setObjectName(QStringLiteral("ProgresControlForm"));
    setProperty("tramin_operation_window", true);
    // The owner takes no input while the window is up. Disabling the owner would disable
    // this window too (it is the owner's child) and with it the Stop button.
    if (parent) setWindowModality(Qt::WindowModal);
    setFixedSize(420, 128);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setGeometry(14, 16, 392, 16);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(14, 43, 392, 22);
    // The same range as TScaledBar starts with, so positions set before the first SetRange pass
    // through unscaled.
    ProgressBar->setRange(0, 100);
    StopBtn->setDefault(true);
    // The window stays up after Stop. The flag is set before the pending events run, so code
    // reached from them already sees the request.
    connect(StopBtn, &QPushButton::clicked, this, [this] {
        FStopped = true;
        QCoreApplication::processEvents();
    });
}

void TProgresControlForm::SetText(const QString& text)
{
    TextLabel->setText(text);
    const int grow = FitLabelHeight(TextLabel, 16);
    ProgressBar->move(14, 43 + grow);
    StopBtn->move(149, 83 + grow);
    setFixedSize(420, 128 + grow);
}

// Showing clears an earlier stop request, so one window can serve several operations in turn.
void TProgresControlForm::SetVisible(bool visible)
{
    if (visible) {
        FStopped = false;
        show();
    } else {
        hide();
        GiveBackFocus();
    }
}

// The owner's window is activated first, because keyboard focus takes effect only in an active
// window.
void TProgresControlForm::GiveBackFocus()
{
    if (!FOwnerWnd) return;
    FOwnerWnd->activateWindow();
    FOwnerWnd->setFocus();
}

// A close from outside does not pass through SetVisible, so the focus is given back here too.
// QDialog's own handler closes through reject(), which is empty in this class, and would refuse
// the close.
void TProgresControlForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    GiveBackFocus();
}

TProgresSimpleForm::TProgresSimpleForm(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      TextLabel(nullptr), ProgressBar(nullptr), bar_(nullptr)
{
    setObjectName(QStringLiteral("ProgresSimpleForm"));
    setProperty("tramin_operation_window", true);
    setFixedSize(456, 96);
    QFrame* panel = LoweredPanel(this, "Panel1", 4);
    TextLabel = new QLabel(panel);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setGeometry(21, 23, 413, 16);
    QFont bold = TextLabel->font();
    bold.setBold(true);
    TextLabel->setFont(bold);
    ProgressBar = new QProgressBar(panel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(21, 54, 413, 18);
    ProgressBar->setRange(0, 100);
    // Until this line bar_ holds a null pointer, because the progress bar can only be made once
    // its panel exists; SetRange or SetPosition must not be called earlier.
    bar_ = TScaledBar(ProgressBar);
}

void TProgresSimpleForm::SetText(const QString& text)
{
    TextLabel->setText(text);
    const int grow = FitLabelHeight(TextLabel, 16);
    ProgressBar->move(21, 54 + grow);
    setFixedSize(456, 96 + grow);
    TextLabel->parentWidget()->resize(size());
}

// The grab sends the application's mouse input to this window while it is up. Qt grants it only to
// a visible widget, hence show() first; every showing needs a matching SetVisible(false) to
// release the mouse.
void TProgresSimpleForm::SetVisible(bool visible)
{
    if (visible) {
        show();
        grabMouse();
    } else {
        releaseMouse();
        hide();
    }
}
