#pragma once
// TRegUser: the logon dialog (user name, password, database), and the splash of the start-up.

#include "admin/adm_startup.h"

#include <QDialog>
#include <QPixmap>

class QComboBox;
class QLineEdit;
class QPushButton;

class TRegUser : public QDialog {
    Q_OBJECT
public:
    explicit TRegUser(QWidget* parent = nullptr);

    // Fills the controls from the arguments, and the arguments from the controls.
    void Show(const TRegUserArgs& args);
    void Collect(TRegUserArgs& args) const;

    QLineEdit* Ename;
    QLineEdit* Epassw;
    QComboBox* cmbBase;
    QPushButton* Ok;
    QPushButton* Cancel;
    bool Cancelled = false;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

// The picture the splash shows; without one no splash is shown.
void SetStartSplashPicture(const QPixmap& picture);
// The splash gives way to the first dialog of the start-up.
void HideStartSplash();

// Puts the logon dialog, the splash and the reserve-database choice behind the start-up.
void InstallStartUpForms();
