#pragma once
// TAdmUser: the user administration's accounts. It reads the accounts of CFG_USERACCS into
// its list of cards and merges the users file into them, checks passwords at logon, saves
// and deletes accounts (database first, then the users file), keeps the password policy and
// runs the password change. The password a user types lives in memory only.

#include "admin/desc_user.h"
#include "admin/menu_rights.h"
#include "formula/descript.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class EDBEngineError;
class TStartSplash;
class TUserReg;
struct TLogonInfo;

// HASHP values that are no hash: no password matches the first (new accounts, until an
// administrator sets one); the second, written only by the installation builder, lets the
// administrator in once to set his first password.
inline constexpr auto kNoPasswordMark = "!";
inline constexpr auto kFirstPasswordMark = "!FIRST";

// What the password dialog shows and gives back.
struct TPasswUserArgs {
    QString Login;
    QString OldPassword;
    TDateTime ExpDate;
    bool ExpDateEnabled = false;
    int MinLength = 0;
    // Filled when confirmed.
    QString NewPassword;
    TDateTime NewExpDate;
};
// Shows the dialog; true when confirmed. The window layer installs it.
using TPasswUserDialog = std::function<bool(TPasswUserArgs& args)>;
void SetPasswUserDialog(TPasswUserDialog dialog);
TPasswUserDialog& PasswUserDialog();

// The checks of "Применить" in their order: the same password and an empty or short one
// raise; a confirmation that differs is told in a box and answers false.
bool ValidateNewPassword(const TPasswUserArgs& args, const QString& password, const QString& confirmation);

class TAdmUser {
public:
    TAdmUser();
    ~TAdmUser();
    TAdmUser(const TAdmUser&) = delete;
    TAdmUser& operator=(const TAdmUser&) = delete;

    // Database errors and a missing description of CFG_USERACCS are raised.
    void LoadUsers();
    // LoadUsers, then the cards of the users file merged in.
    void LoadUserFile();
    // Logins compare without regard to case; the first match.
    int IndexOfUser(const QString& login) const;
    void ClearUsers();

    // One refusal for an unknown login, a wrong and an empty password: the box
    // "Неверный логин или пароль.". An old MD5 hash that matches is replaced at this logon.
    bool CheckPassword(const QString& databaseName, const QString& login, const QString& password);
    void SaveUser(TDescUser& card, bool withPassword);
    // The card's account and card take the new login and full name in one transaction, the
    // hash kept; a login another account or card holds in any letter case, or "TRAMIN", is
    // refused, and so is an update that changes other than one row. The users file follows.
    void RenameUser(TDescUser& card, const QString& newLogin, const QString& newName);
    // Whether the login is "TRAMIN" or that of a card of the list other than `except`,
    // letter case ignored.
    bool LoginTaken(const QString& login, const TDescUser* except = nullptr) const;
    // The smallest user number from 2 upwards that no card of the list carries.
    qint32 FreeUserNumber() const;
    // The account of `login` when it is given (a card of the account table alone has no
    // number of its own), else that of the first card with the number.
    void DeleteUser(qint32 userNumber, const QString& login = {});
    void ChangePassword(TDescUser& card);

    int GetMinPassLen();
    void SetMinPassLen(int value);
    int GetPassValidity();
    void SetPassValidity(int days);

    // The rights of menu items, in the menu file's order. Code that changes an entry's item
    // code in place calls RightsChanged.
    void LoadRights();
    // Administrators only ("Команда доступна только администратору", nothing written).
    void SaveRights();
    void ClearRights();
    TAccessMenuIt* AddItemRights(const QString& code);
    // Exact comparison, the first entry.
    int IndexOfItemRights(const QString& code);
    // The entries of the item and of every item below it.
    void RemoveItemRights(const TRightsMenuItem& item);
    void RightsChanged() { FRightsIndex.Invalidate(); }
    // The rule of the rights and the access of items without an entry, read once at start-up.
    void ReadRightsRule();
    // The access of the user logged on to the item of that code and kind; `result`'s texts
    // come prepared (empty).
    void GetItemAccess(const QString& code, int kind, TAcsUser& result);

    // The start-up (the logon component's timer runs it once): the logon, the menu and users
    // files, the version check, the forced password change and the switches; afterwards the
    // program is ready or has been told to end.
    void StartUp();
    // The logon's first step while an account holds the first-start mark: the first password
    // asked and stored in place of the mark; false when the user gave up.
    bool AskFirstPasswords();
    // One logon dialog of the start-up; true when confirmed with a user name.
    bool ShowLoginDialog(TLogonInfo& info);
    // The account checks of one attempt, the databases connected.
    bool Login(const TLogonInfo& info);
    bool ReadMetadataPaths();
    // The descriptions' version against the program's, then the parameters loaded.
    bool CheckVersion(TStartSplash* splash);
    void ApplyTitles(const QString& caption, const QString& title);
    // The logon's answer to closing the main window: the final actions, then "Выход из
    // системы" when the close goes on.
    bool MainFormCloseQuery();
    void ChangeUser();
    // The logon dialog of a change of user (the database stays); whether a user logged on.
    bool ReLogin(QString& name, bool done);
    // Whether the module code is a whole entry of the banned-module list.
    bool BannedFromModule(const TDescUser& card) const;

    TUserReg* Reg = nullptr;
    bool LoggedOn = false;
    bool CloseHooked = false;
    bool NewDatFile = false;
    QString DefaultCaption;
    QString DefaultTitle;
    QString CurrentCaption;
    QString CurrentTitle;

    QString UsersFileName = QStringLiteral("USERS.DAT");
    // Named by the menu administration.
    QString MenuFileName;
    TAccessMenuList Rights;
    bool RightsLoaded = false;
    // kfg_NewRights: 0 the rule of item types, else the rule of roles.
    int NewRights = 0;
    // kfg_MAAccess: the access to the administrator's menu item.
    int MAAccess = 0;
    // Under the rule of item types, whether an item without a rights entry is open to all
    // (the installation setting; it denies unless set).
    bool UnlistedItemsOpen = false;
    bool MustChangePassword = false;
    TDescUser CurrentUser;
    std::vector<std::unique_ptr<TDescUser>> Users;
    // -1 until the parameter is read.
    int MinPassLenCache = -1;
    int PassValidityCache = -1;

private:
    bool Deny();
    void CheckMayChange(TDescUser& card);
    QString ReadOldFilePassword(qint32 userNumber);
    void WriteUserCard(const TDescUser& card);

    void ItemAccessByType(const TAccessMenuIt* entry, int kind, TAcsUser& result);
    void ItemAccessByRoles(const TAccessMenuIt* entry, TAcsUser& result);
    const std::vector<QString>& EnabledRoleParts();

    TDescript FMinPassLen;
    TDescript FPassValPer;
    TRightsIndex FRightsIndex;
    // The current user's role-list parts whose roles are known and enabled, for the role
    // list and the role manager state they were made of.
    std::vector<QString> FRoleParts;
    QHash<QString, int> FRolePartAt;  // first position of each part
    QString FRolePartsOf;
    const void* FRolePartsMan = nullptr;
    quint64 FRolePartsGeneration = 0;
};

// The program's user administration; tests install their own.
TAdmUser& GetAdmUser();
TAdmUser* SetAdmUser(TAdmUser* adm);

// Copies the cards that CFG_USERACCS lacks into it (without password: they get the mark of
// no password, or the old password of the users file); the text of the errors, empty when
// all went well.
QString ListUserLogins(TAdmUser& adm);

// Who names the role (letter case ignored): the users whose role list or main role holds it
// and the rights entries of menu items that list it; empty when nobody does. Rights not yet
// read are read from the menu file when it is named.
QString RoleUsageText(TAdmUser& adm, const QString& role);

bool HasNativeError(const EDBEngineError& error, int code);

// Installs the administration's answers for the layers below it: the logon name and the
// metadata audit of the table layer, and the user kind of the configuration store.
void InstallAdminServices();
