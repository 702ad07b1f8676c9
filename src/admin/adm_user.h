#pragma once
// TAdmUser: the user administration's accounts. It reads the accounts of CFG_USERACCS into
// its list of cards and merges the users file into them, checks passwords at logon, saves
// and deletes accounts (database first, then the users file), keeps the password policy and
// runs the password change. The password a user types lives in memory only.

#include "admin/desc_user.h"
#include "formula/descript.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class EDBEngineError;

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
    void DeleteUser(qint32 userNumber);
    void ChangePassword(TDescUser& card);

    int GetMinPassLen();
    void SetMinPassLen(int value);
    int GetPassValidity();
    void SetPassValidity(int days);

    QString UsersFileName = QStringLiteral("USERS.DAT");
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

    TDescript FMinPassLen;
    TDescript FPassValPer;
};

// The program's user administration; tests install their own.
TAdmUser& GetAdmUser();
TAdmUser* SetAdmUser(TAdmUser* adm);

// Copies the cards that CFG_USERACCS lacks into it (without password: they get the mark of
// no password, or the old password of the users file); the text of the errors, empty when
// all went well.
QString ListUserLogins(TAdmUser& adm);

bool HasNativeError(const EDBEngineError& error, int code);

// Installs the administration's answers for the layers below it: the logon name and the
// metadata audit of the table layer, and the user kind of the configuration store.
void InstallAdminServices();
