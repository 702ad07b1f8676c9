#pragma once
// The access dialogs of one menu item: TFAccess for the rule of item types (a black list, a
// white list or a system item naming users), TFAccessNew for the rule of roles (permissions
// and bans naming users and roles), and TFAcsUser for one entry of the access list. They work
// on the private copy that EditItemAccess hands them and collect one audit event per change.

#include "admin/item_access.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// What TFAccess and TFAccessNew share: the item, the lists, the activator's parameter and the
// buttons.
class TFAccessBase : public QDialog {
    Q_OBJECT
public:
    bool Result() const { return FResult; }

    QLineEdit* Eitem;
    QGroupBox* RGtype;
    QRadioButton* RBblack;
    QRadioButton* RBwhite;
    QRadioButton* RBsystem;
    QLabel* Lall;
    QLabel* Lspis;
    QListWidget* LBalluser;
    QListWidget* LBseluser;
    QPushButton* SBAdd;
    QPushButton* SBremuv;
    QPushButton* BBacsuser;
    QGroupBox* GBactiv;
    QComboBox* CBactacs;
    QPushButton* ApplyBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

protected:
    TFAccessBase(TItemAccessArgs& args, QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;
    // Asked before the entry is applied; false keeps the dialog open.
    virtual bool ConfirmApply() { return true; }

    // The activator's parameters and the group that shows them.
    void ShowActivatorParameter();
    void Audit(const QString& text);
    // The line's card or role: the user number (-1 for a role) and the role's designation;
    // false when the line names nobody known.
    bool LineOwner(const QString& line, qint32& number, QString& role) const;
    QString UserLine(qint32 number) const;
    // The line of a known user or role of the entry; empty for one that no longer exists.
    QString EntryLine(qint32 number, const QString& role) const;
    static void TakeLine(QListWidget* list, const QString& line);
    static void SelectFirst(QListWidget* list);
    // Edits the access list's entry of the selected line in TFAcsUser.
    void EditSelectedEntry(bool blackList, bool systemItem);
    TAcsUser* FindEntry(qint32 number, const QString& role);

    TItemAccessArgs& FArgs;
    TAccessMenuIt& FEntry;
    bool FResult = false;
    bool FShown = false;
};

// "Права доступа к пункту меню." under the rule of item types.
class TFAccess final : public TFAccessBase {
    Q_OBJECT
public:
    TFAccess(TItemAccessArgs& args, QWidget* parent = nullptr);

protected:
    // A white list that leaves out the administrator editing it would shut him out too.
    bool ConfirmApply() override;

private:
    void SetType(int type);
    void FillAllUsers();
    void Add();
    void Remove();
};

// "Права доступа к пункту меню." under the rule of roles: permissions and bans.
class TFAccessNew final : public TFAccessBase {
    Q_OBJECT
public:
    TFAccessNew(TItemAccessArgs& args, QWidget* parent = nullptr);

    QLabel* Lban;
    QListWidget* LBbanuser;
    QPushButton* SBAddBan;
    QPushButton* SBRemoveBan;

private:
    void Add(bool ban);
    void Remove(bool ban);
    void SetAddButtons();
};

// "Права пользователя.": the level of one entry, its activator parameter and the authorisation
// of records in a table form; the entry is changed in place.
class TFAcsUser final : public QDialog {
    Q_OBJECT
public:
    struct TFlags {
        bool BlackList = false;
        bool SystemItem = false;
        bool Activator = false;
        bool TableForm = false;
    };
    TFAcsUser(TAcsUser& entry, const QString& user, const QString& item, const TFlags& flags,
              const QStringList& parameters, QWidget* parent = nullptr);
    bool Result() const { return FResult; }

    QLineEdit* Euser;
    QLineEdit* Eitem;
    QGroupBox* GBtype;
    QRadioButton* RBfull;
    QRadioButton* RBhalf;
    QRadioButton* RBveto;
    QGroupBox* GBactiv;
    QComboBox* CBparactiv;
    QCheckBox* cbAutoriz;
    QLabel* laAutoriz;
    QPushButton* ApplyBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetLevel(int level);
    void ApplyAuthorisationRule();

    TAcsUser& FEntry;
    TFlags FFlags;
    bool FResult = false;
    bool FLoading = true;
};

// Puts the access dialogs behind EditItemAccess: the one of the rule read at the logon.
void InstallAccessForms();
