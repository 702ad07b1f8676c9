#include "common/forms/wait_form.h"

#include "common/common_messages.h"
#include "common/forms/get_messages.h"
#include "common/forms/label_fit.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

TfrmWait::TfrmWait(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWait"));
    setProperty("tramin_operation_window", true);
    setWindowTitle(CommonMessage(CommonText::WaitCaption));
    setModal(false);
    setFixedSize(311, 118);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    setPalette(pal);

    auto* panel1 = new QFrame(this);
    panel1_ = panel1;
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Sunken);
    panel1->setGeometry(0, 0, 53, 118);

    auto* panel = new QFrame(this);
    panel_ = panel;
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(53, 0, 258, 88);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setItalic(true);
    QPalette navy = palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    Lcaption = new QLabel(panel);
    Lcaption->setObjectName(QStringLiteral("Lcaption"));
    LCurStr = new QLabel(panel);
    LCurStr->setObjectName(QStringLiteral("LCurStr"));
    for (QLabel* l : {Lcaption, LCurStr}) {
        l->setFont(f);
        l->setPalette(navy);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setWordWrap(true);
    }

    panel2_ = new QWidget(this);
    auto* panel2 = panel2_;
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setGeometry(53, 88, 258, 30);
    BitBtn1 = new QPushButton(GetMessage(GetText::CancelText), panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry((258 - 75) / 2, 2, 75, 25);
    BitBtn1->setCursor(Qt::ArrowCursor);
    // Enter or Space meant for the operation must not press Stop: the stop question's default
    // answer is Yes, so two keys would abort the run. The button is for the mouse.
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(false);
    BitBtn1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The handler may replace itself (a new message); keep this call's copy alive.
        TNotifyEvent handler = onStop_;
        if (handler) handler();
    });
    LayOut();
}

void TfrmWait::LayOut()
{
    // Designed: the message line 33 high at 15, a spacer of 8, the detail line in the rest
    // of the 88-high panel. Longer texts make the lines, and the window, taller.
    Lcaption->setGeometry(2, 15, 254, 33);
    const int captionGrow = FitLabelHeight(Lcaption, 33);
    LCurStr->setGeometry(2, 56 + captionGrow, 254, 30);
    const int grow = captionGrow + FitLabelHeight(LCurStr, 30);
    setFixedSize(311, 118 + grow);
    panel1_->resize(53, 118 + grow);
    panel_->resize(258, 88 + grow);
    panel2_->move(53, 88 + grow);
}

void TfrmWait::SetCaption(const QString& text)
{
    Lcaption->setText(text);
    LayOut();
}

void TfrmWait::SetDetail(const QString& text)
{
    LCurStr->setText(text);
    LayOut();
}
QString TfrmWait::CaptionText() const { return Lcaption->text(); }
QString TfrmWait::DetailText() const { return LCurStr->text(); }

void TfrmWait::SetStopHandler(TNotifyEvent onStop)
{
    onStop_ = std::move(onStop);
    BitBtn1->setVisible(static_cast<bool>(onStop_));
}

bool TfrmWait::StopVisible() const { return isVisible() && BitBtn1->isVisible(); }

void TfrmWait::BringToFront()
{
    raise();
    activateWindow();
}

void TfrmWait::TakeFocus()
{
    if (isVisible() && isEnabled()) setFocus();
}

void TfrmWait::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && onDeactivate_)
        onDeactivate_();
}
