#pragma once
// The role dialogs over the role manager: the list of roles (management, or the choice of
// roles from another roles file for the import), the editor of one role and the choice of
// one role for a user card.

#include "admin/role_man.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "Менеджер ролей": the roles listed by designation and description; created and shown by
// TRoleMan::ShowDialog.
class TRoleListForm : public QDialog {
    Q_OBJECT
public:
    TRoleListForm(TRoleMan& man, TRoleListArgs& args, QWidget* parent = nullptr);
    ~TRoleListForm() override;

    // The folder the import starts in; the chosen roles file, or empty when cancelled. The
    // default is the file dialog; tests put their own in.
    using TFileChooser = std::function<QString(QWidget* parent, const QString& folder)>;
    static void SetFileChooser(TFileChooser chooser);

    void NewRole();
    void NewFromCurrent();
    void EditCurrent();
    void DeleteCurrent(bool ask = true);
    void Import();
    void RefreshCurrent();

    QLabel* NumItemsLabel;
    QTreeWidget* RoleList;
    QPushButton* NewBtn;
    QPushButton* DelBtn;
    QPushButton* ChngBtn;
    QPushButton* NewFromBtn;
    QPushButton* ImportBtn;
    QWidget* PanelExit;
    QPushButton* ExitBtn;
    QPushButton* HelpBtn;
    QWidget* PanelOk;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn2;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QTreeWidgetItem* AddRow(TRoleItem* item);
    void SetRowText(QTreeWidgetItem* row);
    void SetRowButtons(bool on);
    void ShowCount();
    void SelectionCount();
    void Sort(int section);
    void Ok();
    void RemoveRow(QTreeWidgetItem* row);
    // Edits the row's role; a role still new afterwards goes again, row and all.
    void EditRow(QTreeWidgetItem* row);

    TRoleMan& FMan;
    TRoleListArgs& FArgs;
    bool FReadOnly;
    int FSortColumn = 0;
};

// "Описание роли": the editor of one role; created and shown by TRoleMan::EditRole.
class TRoleEditForm : public QDialog {
    Q_OBJECT
public:
    TRoleEditForm(TRoleMan& man, TRoleInfo& record, bool readOnly, QWidget* parent = nullptr);

    // The checks, then the role written; false when refused or the store failed.
    bool Save();
    bool Saved() const { return FSaved; }

    QTabWidget* RolePage;
    QWidget* RoleSheet;
    QLineEdit* RoleNameEdit;
    QLineEdit* RoleDescEdit;
    QGroupBox* VersionGroup;
    QLineEdit* edVerBeg;
    QLineEdit* edVerEnd;
    QPlainTextEdit* meOpis;
    QCheckBox* RoleEnabledCheckBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* SaveBtn;
    QPushButton* HelpBtn;

protected:
    void reject() override;

private:
    void Changed();
    void ShowCaption();
    void RefuseName(const QString& text, bool error);

    TRoleMan& FMan;
    TRoleInfo& FRecord;
    bool FReadOnly;
    bool FLoaded = false;
    bool FSaved = false;
};

// "Роли": the choice of one role; the chosen item, or null.
class TSelRoleForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelRoleForm(TRoleMan& man, QWidget* parent = nullptr);

    TRoleItem* Chosen() const { return FChosen; }

    QLabel* StatusLabel;
    QTreeWidget* ListBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

private:
    void Ok();
    void Sort(int section);

    TRoleItem* FChosen = nullptr;
    int FSortColumn = 0;
};

// Puts the role list and the role editor behind the role manager.
void InstallRoleForms();
