#pragma once
// Roles: named groups of rights kept in the role store ROLES.DAT (kind "RO", root part
// "Roles", one part per role holding a collection of the same name), and the program's one
// role manager that lists them for the user cards, the rights of menu items and the dialogs.

#include "platform/base/exception.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TConfigBase;
class TRoleItem;

class EXRoleError : public Exception {
public:
    explicit EXRoleError(const QString& message) : Exception(message) {}
    explicit EXRoleError(int textNumber);
    EXRoleError(int textNumber, const QStringList& args);
};

// The role texts by their numbers: 15041 the import caption, 15042 the list caption, 15043
// a role that is not described, 15022 the count of roles, 15031 a designation taken, 15017
// a roles file already in use; empty for another number. "%s" stands for the argument.
QString RoleText(int number);

class TRoleInfo {
public:
    bool IsNew = true;
    TRoleItem* Item = nullptr;  // not owned
    QString Name;               // the designation, the role's key
    QString Description;
    bool Enabled = true;
    QString VersionFrom;
    QString VersionTo;
    QString Notes;
    QString ChangedBy;
    QString ChangedAt;

    // Everything but Item.
    void Assign(const TRoleInfo& from);
    // The texts emptied and the role enabled; IsNew and Item stay.
    void Clear();
    // From the collection `name` under `part`; false and nothing but Name changed when it
    // is missing. A missing property leaves its field.
    bool Load(TConfigBase& store, int part, const QString& name);
    void Save(TConfigBase& store, int part);
};

class TRoleItem {
public:
    TRoleItem() = default;
    void Assign(const TRoleItem& from) { Info.Assign(from.Info); }
    TRoleInfo Info;
};

using TRoleCollect = std::vector<std::unique_ptr<TRoleItem>>;

// What the role list dialog is given and gives back.
struct TRoleListArgs {
    QString Caption;
    bool ChoiceMode = false;     // a chosen designation is asked for
    bool MultiSelect = false;    // several are
    bool ReadOnly = false;       // the import
    QStringList Chosen;          // filled on OK in choice mode
    // Set by the dialog while it is shown: the selected row takes its role's designation
    // after a save.
    std::function<void()> RefreshCurrent;
};
// The role dialogs; the window layer installs them. Each answers whether it closed with OK
// (the editor: whether the role was saved).
using TRoleEditDialog = std::function<bool(class TRoleMan& man, TRoleInfo& record, bool readOnly)>;
using TRoleListDialog = std::function<bool(class TRoleMan& man, TRoleListArgs& args)>;
void SetRoleEditDialog(TRoleEditDialog dialog);
void SetRoleListDialog(TRoleListDialog dialog);
bool HasRoleListDialog();

class TRoleMan {
public:
    TRoleMan();
    TRoleMan(const TRoleMan&) = delete;
    TRoleMan& operator=(const TRoleMan&) = delete;

    // Reads all roles; a store that does not open stops silently, the list as it was.
    void Load();
    // The store path as the paths of the configuration stores give it: a directory gets
    // "ROLES.DAT" appended, any other name is used as it is; the roles are read at once.
    void SetStorePath(const QString& path);

    TRoleCollect& GetRoles();
    // Letter case ignored; null when there is none.
    TRoleItem* FindRole(const QString& name);
    // One line per role (with descriptions: "Name - [Description]"); the items go along in
    // `items` when it is given. A null list only reads the roles.
    void GetRoleNames(QStringList* names, bool withDescriptions, std::vector<TRoleItem*>* items = nullptr);
    void ReadRole(const QString& name, TRoleInfo& record);
    void LoadForEdit(TRoleItem& item, TRoleInfo& record);
    // Saving, deleting and adding refuse anyone but an administrator (the program's own
    // set-up aside) with "Команда доступна только администратору".
    // A rename deletes the old part; it is refused while a user or a rights entry names the
    // old designation.
    void SaveRole(TRoleInfo& record);
    // Refused as a rename is; frees the item.
    void DeleteRole(TRoleItem* item);
    // A new item in the list, its record fresh.
    TRoleItem* AddRole();

    // Editing for writing, and the list without a chosen designation (the management),
    // refuse anyone but an administrator with "Команда доступна только администратору".
    bool EditRole(TRoleItem* item, bool readOnly, const TRoleInfo* templ = nullptr);
    bool ShowDialog(QString* chosen, QStringList* chosenList, bool import);
    // "%s" of a role text replaced by the arguments in turn.
    static QString Format(int textNumber, const QStringList& args);

    // Moves whenever the list or a role's record changes; look-up caches compare it.
    quint64 Generation() const { return generation_; }

    void* ListForm = nullptr;  // the role list dialog while it is shown
    TRoleCollect RoleItems;
    bool Loaded = false;
    QString FileName;
    QString ImportDir;

private:
    void CheckNotUsed(const QString& name) const;
    quint64 generation_ = 1;
};

TRoleMan& GetRoleMan();
TRoleMan* SetRoleMan(TRoleMan* man);
