#include "tables/forms/tbl_stru_err_form.h"

#include "tables/xtable_texts.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QString Txt(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

TTblStruErrForm::TTblStruErrForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Txt(XTableText::StruErrCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    StopImage = new QLabel(this);
    StopImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    StopImage->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::StyledPanel);
    MsgLabel = new QLabel(Txt(XTableText::StruErrMessage), Panel1);
    MsgLabel->setWordWrap(true);
    Label1 = new QLabel(Txt(XTableText::StruErrDetails), Panel1);
    DetailList = new QListWidget(Panel1);
    Label1->setBuddy(DetailList);
    auto* panel = new QVBoxLayout(Panel1);
    panel->addWidget(MsgLabel);
    panel->addWidget(Label1);
    panel->addWidget(DetailList, 1);

    RestructBtn = new QPushButton(Txt(XTableText::StruErrRestruct), this);
    RestructBtn->setDefault(true);
    CancelBtn = new QPushButton(Txt(XTableText::StruErrCancel), this);
    connect(RestructBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(StopImage);
    top->addWidget(Panel1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RestructBtn);
    buttons->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    resize(460, 300);
}

void TTblStruErrForm::Apply(const TStruErrView& view)
{
    setWindowTitle(view.Caption);
    MsgLabel->setText(view.Message);
    DetailList->clear();
    DetailList->addItems(view.Details);
    RestructBtn->setVisible(view.RestructVisible);
    CancelBtn->setText(view.CancelText);
    // Without the restructuring, Enter leaves the dialog.
    CancelBtn->setDefault(!view.RestructVisible);
    RestructBtn->setDefault(view.RestructVisible);
}

void TTblStruErrForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (DetailList->count() > 0) DetailList->setCurrentRow(0);
    DetailList->setFocus();
}

bool ShowTblStruErrForm(const TStruErrView& view)
{
    TTblStruErrForm form(QApplication::activeWindow());
    form.Apply(view);
    return form.exec() == QDialog::Accepted;
}

void InstallTblStruErrForm() { SetTblStruErrDialog(ShowTblStruErrForm); }
