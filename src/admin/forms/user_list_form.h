#pragma once
// "Список пользователей": the administrator's dialog over the user cards: users added,
// renamed and deleted, their kinds, roles, main role and passwords set, and the password
// policy edited. Every change is stored at once; no password is shown or kept.

#include <QDialog>

class QGroupBox;
class QHeaderView;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TAdmUser;
class TDescUser;

// The identifier and the full name of one card.
class TFDescUser : public QDialog {
    Q_OBJECT
public:
    TFDescUser(const QString& caption, const QString& login, const QString& name, QWidget* parent = nullptr);

    bool Saved() const { return FSaved; }

    QLineEdit* EName;
    QLineEdit* EFIO;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    bool FSaved = false;
};

class TFListUser : public QDialog {
    Q_OBJECT
public:
    explicit TFListUser(TAdmUser& adm, QWidget* parent = nullptr);
    ~TFListUser() override;

    // The designations of the role lines joined with ";", and the first ticked one.
    QString RoleListText() const;
    QString MainRoleText() const;
    // One row per card; the warning when some card has no card in the users file yet.
    void FillGrid();

    QTabWidget* pcPages;
    QWidget* tsUsers;
    QWidget* tsOptions;
    QTableWidget* SG;
    QPushButton* btnName;
    QPushButton* btnFIO;
    QPushButton* BitBtn1;
    QPushButton* BitBtn5;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QGroupBox* RGAdm;
    QRadioButton* rbAdministrator;
    QRadioButton* rbUser;
    QRadioButton* rbClosed;
    QHeaderView* HeaderControl1;
    QListWidget* clbRoles;
    QPushButton* AddRoleBtn;
    QPushButton* DeleteRoleBtn;
    QLineEdit* edMinPasswordLength;
    QLineEdit* edPeriodOfValidity;
    QPushButton* BitBtn4;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TDescUser* Current() const;
    void ShowRow();
    void SelectLogin(const QString& login);
    int ChosenKind() const;
    void KindLeft();
    void AddUser();
    void ChangeUser();
    void DeleteUser();
    void Password();
    void AddRole();
    void DeleteRole();
    void RoleTicked(QListWidgetItem* line);
    void StoreRoles();
    void SortBy(bool byLogin);
    void MinLengthEdited(const QString& text);
    void ValidityEdited(const QString& text);
    void Leave();
    // A card saved; a card read only from the account table gets its number first.
    void SaveCard(TDescUser& card);
    // After a refused store: the error shown and the list read again from what is stored.
    void Failed(const std::exception& e);
    // Asks for identifier and name until they are free or the user gives up.
    bool AskCard(const QString& caption, QString& login, QString& name, const TDescUser* own);

    TAdmUser& FAdm;
    bool FHasKindZero = false;
    bool FShowingRow = false;
    QMetaObject::Connection FFocusWatch;
};

// Puts the user list behind "Список пользователей".
void InstallUserListForms();
