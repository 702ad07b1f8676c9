/*
 * Asks for a new account password twice and for an expiry date, and hands them back after the
 * checks have passed. The constructor fills the fields from a copy of the arguments, and Apply
 * gives that copy and both entries to ValidateNewPassword before it closes the dialog. The
 * installed callback runs the dialog modally, asks Confirmed and then calls Collect, which writes
 * into the caller's arguments. FConfirmed carries the verdict; the result of exec is not looked
 * at.
 */
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"

#include "admin/admin_messages.h"
#include "common/app_exception.h"
#include "platform/base/exception.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* PasswordEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The logon dialog limits its password field to 15 characters too, so a password set here can
    // be typed there in full. The two limits have to change together.
    edit->setMaxLength(15);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace

TFPasswUser::TFPasswUser(const TPasswUserArgs& args, QWidget* parent) : QDialog(parent), FArgs(args)
{
    setObjectName(QStringLiteral("FPasswUser"));
    setWindowTitle(AdmMessage(AdmText::PasswCaption));

    Euser = new QLineEdit(args.Login, this);
    Euser->setObjectName(QStringLiteral("Euser"));
    Euser->setMaxLength(20);
    Euser->setReadOnly(true);
    Euser->setFocusPolicy(Qt::NoFocus);

    // The password known for the card: compared with, never shown.
    Epassw = PasswordEdit("Epassw", this);
    Epassw->setReadOnly(true);
    Epassw->setText(args.OldPassword);
    Epassw->hide();
    auto* currentLabel = new QLabel(AdmMessage(AdmText::PasswCurrent), this);
    currentLabel->hide();

    Enewpassw = PasswordEdit("Enewpassw", this);
    Eoknewpassw = PasswordEdit("Eoknewpassw", this);
    deExpDate = new QDateEdit(this);
    deExpDate->setObjectName(QStringLiteral("deExpDate"));
    deExpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deExpDate->setCalendarPopup(true);
    // No expiry is the zero date: shown as an empty field rather than as 30.12.1899, and
    // handed back as the zero date while the user leaves it so.
    deExpDate->setMinimumDate(ToQDate(TDateTime()));
    // A single space, because Qt takes an empty string to mean that no special text is set.
    deExpDate->setSpecialValueText(QStringLiteral(" "));
    deExpDate->setDate(ToQDate(args.ExpDate));
    deExpDate->setEnabled(args.ExpDateEnabled);

    auto* grid = new QGridLayout;
    auto addRow = [&](int row, const char16_t* text, QWidget* field) {
        auto* label = new QLabel(AdmMessage(text), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(field, row, 1);
    };
    addRow(0, AdmText::PasswUser, Euser);
    addRow(1, AdmText::PasswNew, Enewpassw);
    addRow(2, AdmText::PasswConfirm, Eoknewpassw);
    addRow(3, AdmText::PasswExpDate, deExpDate);
    grid->setColumnMinimumWidth(1, 160);

    BitBtn1 = new QPushButton(AdmMessage(AdmText::PasswApply), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(AdmMessage(AdmText::PasswCancel), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TFPasswUser::Apply);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        FConfirmed = false;
        reject();
    });
    setTabOrder(Enewpassw, Eoknewpassw);
    setTabOrder(Eoknewpassw, deExpDate);
    setTabOrder(deExpDate, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    Enewpassw->setFocus();
}

// ValidateNewPassword can refuse by returning false or by throwing. Both ways return before
// FConfirmed is set, so the typed text stays for another try.
void TFPasswUser::Apply()
{
    try {
        if (!ValidateNewPassword(FArgs, Enewpassw->text(), Eoknewpassw->text())) return;
    } catch (const Exception& e) {
        ShowAppException(e);
        return;
    }
    FConfirmed = true;
    accept();
}

void TFPasswUser::Collect(TPasswUserArgs& args) const
{
    args.NewPassword = Enewpassw->text();
    // Qt turns a null time beside a valid date into midnight, so the result is a whole day with no
    // time part.
    args.NewExpDate = FromQDateTime(QDateTime(deExpDate->date(), QTime()));
}

void InstallPasswUserDialog()
{
    SetPasswUserDialog([](TPasswUserArgs& args) {
        TFPasswUser dialog(args);
        // The splash stays on top of other windows and would cover the dialog during start-up.
        // With no live splash the call does nothing.
        HideStartSplash();
        dialog.exec();
        // Without confirmation the caller's arguments stay as they were passed in.
        if (!dialog.Confirmed()) return false;
        dialog.Collect(args);
        return true;
    });
}
