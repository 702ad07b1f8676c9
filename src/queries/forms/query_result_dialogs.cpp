/*
 * Builds two small modal-style dialogs whose contents the opener fills in through their public
 * widgets. The totals window lists lines in a fixed-pitch font over a sunken summary label and has
 * a single OK button. The missing-value question closes with a different mr code for each button,
 * so the opener learns the answer from the dialog's result.
 */
#include "queries/forms/query_result_dialogs.h"

#include "platform/base/prompts.h"
#include "queries/query_messages.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QueryMsg::Text(text); }

// Replaces the whole set of window flags, leaving a title, system menu and close box. It belongs
// in the constructor: Qt hides a window whose flags change while it is visible.
void DialogFrame(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

}  // namespace

TfrmItog::TfrmItog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmItog"));
    DialogFrame(this);
    setWindowTitle(T(QueryMsg::TotalsCaption));
    auto* layout = new QVBoxLayout(this);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    // Without Courier New the system's fixed-pitch font is taken, so text aligned with blanks
    // still lines up.
    if (!QFontDatabase::hasFamily(fixed.family())) fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    List->setFont(fixed);
    layout->addWidget(List, 1);
    pnSum = new QLabel(this);
    pnSum->setObjectName(QStringLiteral("pnSum"));
    pnSum->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnSum->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(pnSum);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(T(QueryMsg::OkButton), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Room for a whole totals line of the fixed-pitch font.
    const QFontMetrics fm(fixed);
    // Measured with the font finally chosen, after any fallback. At 8 pixels a digit the width is
    // 60 * 8 + 40 = 520.
    resize(fm.horizontalAdvance(QString(60, u'0')) + 40, 260);
}

TfrmNotFound::TfrmNotFound(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmNotFound"));
    DialogFrame(this);
    setWindowTitle(T(QueryMsg::NotFoundCaption));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    top->addWidget(picture);
    MsgText = new QLabel(this);
    MsgText->setObjectName(QStringLiteral("MsgText"));
    // A long message wraps and makes the window taller instead of wider; the minimum width keeps a
    // short one from being squeezed.
    MsgText->setWordWrap(true);
    MsgText->setMinimumWidth(300);
    top->addWidget(MsgText, 1);
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    LookupBtn = new QPushButton(T(QueryMsg::NotFoundLookup), this);
    LookupBtn->setObjectName(QStringLiteral("LookupBtn"));
    // Enter gives this answer unless another button has the focus.
    LookupBtn->setDefault(true);
    CancelBtn = new QPushButton(T(QueryMsg::NotFoundCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    IgnoreBtn = new QPushButton(T(QueryMsg::NotFoundIgnore), this);
    IgnoreBtn->setObjectName(QStringLiteral("IgnoreBtn"));
    connect(LookupBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(IgnoreBtn, &QPushButton::clicked, this, [this] { done(mrIgnore); });
    buttons->addStretch();
    buttons->addWidget(LookupBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(IgnoreBtn);
    layout->addLayout(buttons);
}

// QDialog::reject would close with 0, QDialog's own Rejected code, and not one of the mr codes the
// buttons give. Calling done directly makes Escape and the close box give the same result as
// CancelBtn.
void TfrmNotFound::reject() { done(mrCancel); }
