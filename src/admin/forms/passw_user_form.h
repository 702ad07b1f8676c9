#pragma once
// TFPasswUser: the password dialog of a user card: the new password twice and, for an
// administrator, the date until which it is valid.

#include "admin/adm_user.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TFPasswUser : public QDialog {
    Q_OBJECT
public:
    explicit TFPasswUser(const TPasswUserArgs& args, QWidget* parent = nullptr);

    // "Применить": the checks in their order; a refusal is shown and the dialog stays open.
    void Apply();
    bool Confirmed() const { return FConfirmed; }
    // The new password and date, for a confirmed dialog.
    void Collect(TPasswUserArgs& args) const;

    QLineEdit* Euser;
    QLineEdit* Epassw;
    QLineEdit* Enewpassw;
    QLineEdit* Eoknewpassw;
    QDateEdit* deExpDate;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    TPasswUserArgs FArgs;
    bool FConfirmed = false;
};

// Makes the accounts show this dialog for a password change.
void InstallPasswUserDialog();
