/*
 * Keeps the program's user accounts: checks the password at logon, loads the user list, saves,
 * renames and deletes users, changes passwords and holds the two password rules. A user lives in
 * two places: a row of the account table, with login, hash, expiry and roles, and a numbered part
 * of the users file, which adds the user number and kind. LoadUserFile merges both into Users;
 * SaveUser and RenameUser change the table in a transaction first and write the file card
 * afterwards. CurrentUser decides who may change what. The rest of the program reaches one shared
 * object through GetAdmUser.
 */
#include "admin/adm_user.h"

#include "admin/account_sql.h"
#include "admin/admin_messages.h"
#include "admin/audit_log.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/seam.h"
#include "config/config_base.h"
#include "configdb/config_db.h"
#include "common/config_params.h"
#include "config/store_environment.h"
#include "platform/base/cp1251.h"
#include "platform/base/sysutils.h"
#include "platform/crypto/password_hash.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "tables/tbl_services.h"
#include "tables/xtransaction.h"

#include <QSet>
#include <QtGlobal>

namespace {

// Made on first use, so it does not depend on the order in which static objects are built. Until
// SetPasswUserDialog fills it, ChangePassword returns without changing anything.
TPasswUserDialog& Dialog()
{
    static TPasswUserDialog dialog;
    return dialog;
}

// Layout of the users file: the list part holds one part per user, "USER" plus the number, and
// that part holds one collection. Its properties are 1 user number, 2 login, 3 full name, 5 kind,
// 6 extra number, 7 role list, 8 main role and 9 banned modules. Property 4 is only read here, as
// an old password. Reader and writer must agree on these numbers.
const QString kListUser = QStringLiteral("LISTUSER");
const QString kDescUser = QStringLiteral("DESCUSER");
// A reserved login: LoadUserFile leaves its card out of the list, and LoginTaken refuses it in any
// letter case.
const QString kTraminLogin = QStringLiteral("TRAMIN");

QString UserPartName(qint32 number) { return QStringLiteral("USER") + QString::number(number); }

bool SameLogin(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// The unknown login costs what a wrong password costs, so the answer's time tells nothing.
const QString& DummyHash()
{
    // Made by the same HashPassword as real passwords, so verifying against it is the same kind of
    // work; kept for the whole run.
    static const QString hash = HashPassword(QStringLiteral("no such user"));
    return hash;
}

[[noreturn]] void CannotOpenUsersFile(const QString& name)
{
    throw Exception(AdmMessage(AdmText::CannotOpenUsersFile) + name + u'.');
}

// The users file for one operation, closed on every way out.
class TUsersFile {
public:
    explicit TUsersFile(const QString& name)
    {
        // A throw from the constructor means the destructor does not run, so Close is called only
        // for a store that did open.
        if (!store.Open(name, false, QString())) CannotOpenUsersFile(name);
    }
    ~TUsersFile() { store.Close(); }
    TConfigBase store;
};

// The statements of one change of the account table, committed together or not at all.
void InAccountTransaction(const std::function<void(const TAccountTable& t, TQuery& q)>& work)
{
    // Read once and handed to the work, so that its statements are all built from the same table
    // description as the connection.
    const TAccountTable t = ReadAccountTable();
    TQuery q;
    q.DatabaseName = t.Database;
    // The database name must already be set: the transaction is bound to the connection the query
    // resolves from it.
    TXTransaction tx(&q.Database());
    tx.Start();
    try {
        // Work gives up by throwing: any exception, also one from Commit, rolls everything back
        // and goes on to the caller.
        work(t, q);
        tx.Commit();
    } catch (...) {
        tx.Rollback();
        throw;
    }
}

}  // namespace

void SetPasswUserDialog(TPasswUserDialog dialog) { Dialog() = std::move(dialog); }
TPasswUserDialog& PasswUserDialog() { return Dialog(); }

// Checks a new password for the dialog. A broken rule throws; a differing confirmation shows a
// message and returns false. The empty check does not depend on the length rule, so with MinLength
// 0 an empty password is still refused. With MinLength 8, "abc" has size 3 and throws.
bool ValidateNewPassword(const TPasswUserArgs& args, const QString& password, const QString& confirmation)
{
    if (password == args.OldPassword) throw Exception(AdmMessage(AdmText::SamePassword));
    if (password.isEmpty()) throw Exception(AdmMessage(AdmText::PasswordEmpty));
    if (password.size() < args.MinLength)
        throw Exception(AdmMessage(AdmText::PasswordTooShort).arg(args.MinLength));
    if (password != confirmation) {
        GetPrompts().Message(TMsgKind::Error, AdmMessage(AdmText::InputError), AdmMessage(AdmText::ConfirmDiffers),
                             mbOK | mbCancel, mrOk);
        return false;
    }
    return true;
}

TAdmUser::TAdmUser()
    : FMinPassLen(QStringLiteral("cfg_MinPassLen"), AdmMessage(AdmText::MinPassLenCaption), ckInteger, false,
                  QStringLiteral("0")),
      FPassValPer(QStringLiteral("cfg_PassValPer"), AdmMessage(AdmText::PassValPerCaption), ckInteger, false,
                  QStringLiteral("30"))
{
    // Written through the parameter database by any other road too, they stay the administrator's.
    MarkAdministratorParam(FMinPassLen.Name);
    MarkAdministratorParam(FPassValPer.Name);
}

TAdmUser::~TAdmUser() = default;

void TAdmUser::ClearUsers() { Users.clear(); }

// Returns the position in Users of the first card with this login, whatever its letter case, or
// -1.
int TAdmUser::IndexOfUser(const QString& login) const
{
    for (size_t i = 0; i < Users.size(); ++i)
        if (SameLogin(Users[i]->Login, login)) return int(i);
    return -1;
}

// Rebuilds Users from the account table. Columns are taken by position, so AccountListSql must
// keep the order login, expiry, full name, role list, main role, banned modules. The old cards are
// destroyed, so pointers to them no longer hold. The user number, kind and extra number are not in
// the table; LoadUserFile fills them.
void TAdmUser::LoadUsers()
{
    ClearUsers();
    const TAccountTable t = ReadAccountTable();
    TQuery q;
    q.DatabaseName = t.Database;
    q.SQL = AccountListSql(t);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        auto card = std::make_unique<TDescUser>();
        card->Login = q.Fields()[0].AsString();
        card->ExpiryDate = q.Fields()[1].IsNull() ? TDateTime() : q.Fields()[1].AsDateTime();
        card->FullName = q.Fields()[2].AsString();
        card->RoleList = q.Fields()[3].AsString();
        card->MainRole = q.Fields()[4].AsString();
        card->BannedModules = q.Fields()[5].AsString();
        Users.push_back(std::move(card));
    }
}

// Loads the table first and then lays the users file over it. For a login found in both, the
// table's names and roles stay and the file gives only the numbers and the kind. A login found
// only in the file becomes a new card, which ListUserLogins can later turn into an account.
void TAdmUser::LoadUserFile()
{
    LoadUsers();
    TUsersFile file(UsersFileName);
    TConfigBase& s = file.store;
    const int list = s.OpenPart(-1, kListUser, false);
    // Without a list part the users from the table remain as they are.
    if (list < 1) return;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = s.FindFirst(list, name, rec); more; more = s.FindNext(list, name, rec)) {
        // An entry without a part of its own cannot hold a user card.
        if (!rec.hasPart) continue;
        const int part = s.OpenPart(list, name, false);
        if (part < 1) continue;
        const int coll = s.OpenCollection(part, kDescUser, false);
        if (coll >= 1) {
            QString login;
            s.ReadString(coll, 2, login);
            if (login != kTraminLogin) {
                int index = IndexOfUser(login);
                if (index < 0) {
                    auto card = std::make_unique<TDescUser>();
                    // Only a card the table does not have takes its names, roles and banned
                    // modules from the file.
                    card->Login = login;
                    s.ReadString(coll, 3, card->FullName);
                    s.ReadString(coll, 7, card->RoleList);
                    s.ReadString(coll, 8, card->MainRole);
                    s.ReadString(coll, 9, card->BannedModules);
                    Users.push_back(std::move(card));
                    index = int(Users.size()) - 1;
                }
                TDescUser& card = *Users[size_t(index)];
                qint32 value = 0;
                // These three come from the file for old and new cards alike; a property that
                // cannot be read leaves the card's value unchanged.
                if (s.ReadInteger(coll, 1, value)) card.UserNumber = value;
                value = 0;
                // The kind is one byte, so only the low eight bits count: 257 would become 1.
                if (s.ReadInteger(coll, 5, value)) card.Kind = quint8(value & 0xFF);
                value = 0;
                if (s.ReadInteger(coll, 6, value)) card.ExtraNumber = value;
            }
            s.CloseCollection(coll);
        }
        s.ClosePart(part);
    }
    s.ClosePart(list);
}

// An unknown login and a wrong password get the same message, so the user is not told which it
// was. Returning false lets callers write "return Deny()".
bool TAdmUser::Deny()
{
    ErrorBox(AdmMessage(AdmText::AccessDenied), AdmMessage(AdmText::WrongLogin));
    return false;
}

// Finds the account row, verifies the password, renews a hash of the old form, sets the session's
// role where ServerKind is 7, and last deals with expiry. An expired password still returns true,
// but sets MustChangePassword, which ChangePassword uses for the new term. CurrentUser is not set
// here.
bool TAdmUser::CheckPassword(const QString& /*databaseName*/, const QString& login, const QString& password)
{
    // The accounts' own database decides the branch, whichever database the user chose.
    const TAccountTable t = ReadAccountTable();
    TQuery q;
    q.DatabaseName = t.Database;
    q.SQL = AccountCheckSql(t);
    q.ParamByName(QStringLiteral("USR")).SetAsString(login);
    q.Open();
    bool found = false;
    QString storedLogin, stored;
    bool expired = false;
    // A password the administrator set without a term: the account keeps the null date.
    bool givenByAdministrator = false;
    for (; !q.Eof(); q.Next()) {
        // The first row is taken, and a later one replaces it only on an exact match. For login
        // "Ivan", rows "IVAN" and "Ivan" end with "Ivan"; in the other order the second row is
        // skipped.
        const QString rowLogin = q.Fields()[0].AsString();
        // Two rows that differ only in letter case: the exact one wins.
        if (found && rowLogin != login) continue;
        found = true;
        storedLogin = rowLogin;
        // Spaces around the stored text, such as the padding of a fixed-width column, would spoil
        // the comparison with the mark and the hash.
        stored = q.Fields()[1].AsString().trimmed();
        if (t.ServerKind == 3) {
            // For ServerKind 3 the fourth column is a number, and below zero means expired;
            // otherwise the expiry date is compared with this computer's clock. A null in either
            // means no expiry.
            expired = !q.Fields()[3].IsNull() && q.Fields()[3].AsFloat() < 0;
        } else {
            expired = !q.Fields()[2].IsNull() && double(q.Fields()[2].AsDateTime()) < double(Now());
        }
        // Dates count in days, so a value below 1.0 is the null date: 0.0 qualifies, 1.5 does not,
        // and neither does a null column. In the date comparison above such a value is also in the
        // past, so the password counts as expired.
        givenByAdministrator = !q.Fields()[2].IsNull() && double(q.Fields()[2].AsDateTime()) < 1.0;
    }
    q.Close();

    if (!found) {
        // The result is dropped on purpose; the call only spends the time of a real check.
        VerifyPassword(DummyHash(), password);
        return Deny();
    }
    // The first-start mark waits for the first password, which the start-up asks before the
    // logon dialog; until then no password opens the account.
    if (stored == QLatin1String(kFirstPasswordMark)) {
        VerifyPassword(DummyHash(), password);
        return Deny();
    }
    if (password.isEmpty()) return Deny();
    const TPasswordMatch match = VerifyPassword(stored, password);
    if (match == TPasswordMatch::No) return Deny();
    // Only here is the plain password at hand and known to be right, so an old-form hash can be
    // replaced. The local copy changes only when exactly one row was updated, because the role
    // procedure below compares it with the stored hash.
    if (match == TPasswordMatch::YesLegacy) {
        try {
            const QString renewed = HashPassword(password);
            TQuery u;
            u.DatabaseName = t.Database;
            u.SQL = HashUpdateSql(t);
            u.ParamByName(QStringLiteral("HASH")).SetAsString(renewed);
            u.ParamByName(QStringLiteral("LOGIN")).SetAsString(storedLogin);
            u.ExecSQL();
            if (u.RowsAffected() == 1) stored = renewed;
        } catch (const Exception& e) {
            // The logon goes on with the old hash; the next logon tries again.
            qWarning("%s", qPrintable(AdmMessage(AdmText::HashUpgradeFailed).arg(storedLogin, e.Message())));
        }
    }
    if (t.ServerKind == 7) {
        // The procedure gives the session its role; it compares the hash it is given with
        // the stored one, which the program has just verified.
        TQuery proc;
        proc.DatabaseName = t.Database;
        proc.SQL = SetRoleSql(GetTblServices().QualifyingOwner(t.Database));
        proc.ParamByName(QStringLiteral("USR")).SetAsString(login);
        proc.ParamByName(QStringLiteral("HASHP")).SetAsString(stored);
        // The procedure's verdict overrides the expiry worked out from the row: success clears it
        // and error 20003 sets it. Error 20001 refuses the logon, and any other error goes on to
        // the caller.
        try {
            proc.ExecSQL();
            expired = false;
        } catch (const EDBEngineError& e) {
            if (HasNativeError(e, 20001)) return Deny();
            if (!HasNativeError(e, 20003)) throw;
            expired = true;
        }
    }
    if (expired) {
        MustChangePassword = true;
        // The null date is no term that ran out: the password is the administrator's, and the
        // user is told to choose his own, not that access is denied.
        if (givenByAdministrator)
            WarningBox(AdmMessage(AdmText::PasswordChangeCaption), AdmMessage(AdmText::PasswordOfAdministrator));
        else
            WarningBox(AdmMessage(AdmText::AccessDenied), AdmMessage(AdmText::PasswordExpired));
    }
    return true;
}

// Lets an administrator's card through unchanged. For anyone else it accepts only his own card and
// overwrites the protected fields with those of CurrentUser, so edits to them are dropped without
// a message. The card is changed in place, before SaveUser writes it.
void TAdmUser::CheckMayChange(TDescUser& card)
{
    if (CurrentUser.Kind == kUserAdministrator) return;
    // The empty check matters before a logon: otherwise a card with an empty login would match the
    // empty CurrentUser.
    if (CurrentUser.Login.isEmpty() || !SameLogin(card.Login, CurrentUser.Login))
        throw Exception(AdmMessage(AdmText::AdminOnly));
    // A user may change his own password, never his kind, roles or banned modules.
    card.UserNumber = CurrentUser.UserNumber;
    card.Kind = CurrentUser.Kind;
    card.ExtraNumber = CurrentUser.ExtraNumber;
    card.RoleList = CurrentUser.RoleList;
    card.MainRole = CurrentUser.MainRole;
    card.BannedModules = CurrentUser.BannedModules;
}

// Reads the password an older users file keeps in property 4. The answer is empty when the list,
// the user's part, the collection or the property is not there.
QString TAdmUser::ReadOldFilePassword(qint32 userNumber)
{
    TUsersFile file(UsersFileName);
    TConfigBase& s = file.store;
    QString password;
    const int list = s.OpenPart(-1, kListUser, false);
    if (list < 1) return password;
    const int part = s.OpenPart(list, UserPartName(userNumber), false);
    if (part >= 1) {
        const int coll = s.OpenCollection(part, kDescUser, false);
        QByteArray block;
        if (coll >= 1 && s.GetPropertySize(coll, 4) > 0 && s.ReadBinary(coll, 4, -1, block)) {
            // 32-bit words; the first is skipped, each further one is a character, the
            // complement of its lowest byte.
            QByteArray bytes;
            // A block of 12 bytes gives two characters, from bytes 4 and 8; a byte 0xBE there
            // becomes 0x41, "A". An incomplete word at the end is ignored.
            for (qsizetype i = 4; i + 4 <= block.size(); i += 4) bytes += char(~block[i]);
            password = FromCp1251(bytes);
        }
        if (coll >= 1) s.CloseCollection(coll);
        s.ClosePart(part);
    }
    s.ClosePart(list);
    return password;
}

// Writes the user's file card, making missing parts on the way. The part is named by the user
// number, so two cards with one number would overwrite each other. The password and the expiry
// date are not written here; they belong to the account table.
void TAdmUser::WriteUserCard(const TDescUser& card)
{
    TUsersFile file(UsersFileName);
    TConfigBase& s = file.store;
    const int list = s.OpenPart(-1, kListUser, true);
    const int part = s.OpenPart(list, UserPartName(card.UserNumber), true);
    const int coll = s.OpenCollection(part, kDescUser, true);
    s.WriteInteger(coll, 1, card.UserNumber);
    s.WriteString(coll, 2, card.Login);
    s.WriteString(coll, 3, card.FullName);
    s.WriteInteger(coll, 5, card.Kind);
    s.WriteInteger(coll, 6, card.ExtraNumber);
    s.WriteString(coll, 7, card.RoleList);
    s.WriteString(coll, 8, card.MainRole);
    s.WriteString(coll, 9, card.BannedModules);
    s.CloseCollection(coll);
    s.ClosePart(part);
    s.ClosePart(list);
}

// Saves a card to the account table and then to the users file. The table is updated first, and an
// account is inserted only when the update touched no row. With withPassword false an existing
// account keeps its hash.
void TAdmUser::SaveUser(TDescUser& card, bool withPassword)
{
    CheckMayChange(card);
    if (withPassword) {
        if (card.Password.isEmpty()) throw Exception(AdmMessage(AdmText::PasswordEmpty));
        if (card.Password.size() < GetMinPassLen())
            throw Exception(AdmMessage(AdmText::PasswordTooShortFor).arg(card.Login).arg(GetMinPassLen()));
    }
    // Read before the transaction, so a users file that does not open stops the save while the
    // table is still untouched.
    const QString oldPassword = ReadOldFilePassword(card.UserNumber);
    const QString hash = card.Password.isEmpty() ? QString() : HashPassword(card.Password);

    InAccountTransaction([&](const TAccountTable& t, TQuery& q) {
        // Runs again for each statement, since the update and the insert have their own
        // parameters. HASH is bound only when the statement carries it.
        auto bind = [&](bool withHash, const QString& h, TDateTime expiry) {
            q.ParamByName(QStringLiteral("LOGIN")).SetAsString(card.Login);
            if (withHash) q.ParamByName(QStringLiteral("HASH")).SetAsString(h);
            q.ParamByName(QStringLiteral("FIO")).SetAsString(card.FullName);
            q.ParamByName(QStringLiteral("EXP_DATE")).SetAsDateTime(expiry);
            q.ParamByName(QStringLiteral("ROLELIST")).SetAsString(card.RoleList);
            q.ParamByName(QStringLiteral("MAINROLE")).SetAsString(card.MainRole);
            q.ParamByName(QStringLiteral("BANMODULELIST")).SetAsString(card.BannedModules);
        };
        q.SQL = AccountUpdateSql(t, withPassword);
        bind(withPassword, hash, card.ExpiryDate);
        q.ExecSQL();
        if (q.RowsAffected() == 0) {
            // A new account needs some hash: that of the password given, else that of the old file
            // password with a term of 365 days from today, else the mark for no password. An
            // account with the mark keeps the card's expiry date.
            QString h = hash;
            TDateTime expiry = card.ExpiryDate;
            if (h.isEmpty() && !oldPassword.isEmpty()) {
                h = HashPassword(oldPassword);
                expiry = Date() + 365;
            } else if (h.isEmpty()) {
                h = QLatin1String(kNoPasswordMark);
            }
            q.SQL = AccountInsertSql(t);
            bind(true, h, expiry);
            q.ExecSQL();
            if (q.RowsAffected() == 0) throw Exception(AdmMessage(AdmText::InsertFailed));
        }
    });
    // Written only after the commit, so a change that was rolled back does not reach the file.
    WriteUserCard(card);
}

// The card passed as except is left out, so a user can be renamed from "ivan" to "Ivan". Only the
// loaded list is searched; RenameUser asks the table as well.
bool TAdmUser::LoginTaken(const QString& login, const TDescUser* except) const
{
    if (SameLogin(login, kTraminLogin)) return true;
    for (const auto& card : Users)
        if (card.get() != except && SameLogin(card->Login, login)) return true;
    return false;
}

// Gives the lowest unused number from 2 up: with 2, 3 and 5 taken it returns 4. It knows only the
// cards in Users, so the users file must have been loaded before.
qint32 TAdmUser::FreeUserNumber() const
{
    QSet<qint32> used;
    for (const auto& card : Users) used.insert(card->UserNumber);
    qint32 number = 2;
    while (used.contains(number)) ++number;
    return number;
}

void TAdmUser::RenameUser(TDescUser& card, const QString& newLogin, const QString& newName)
{
    if (CurrentUser.Kind != kUserAdministrator) throw Exception(AdmMessage(AdmText::AdminOnly));
    if (LoginTaken(newLogin, &card)) throw Exception(AdmMessage(AdmText::LoginTaken));
    InAccountTransaction([&](const TAccountTable& t, TQuery& q) {
        // An account the list does not know of yet (another administrator's) counts too.
        q.SQL = AccountLoginTakenSql(t);
        q.ParamByName(QStringLiteral("NEW")).SetAsString(newLogin);
        q.ParamByName(QStringLiteral("OLD")).SetAsString(card.Login);
        q.Open();
        // The answer is taken before Close, and the query is closed before its SQL is replaced.
        const bool taken = !q.Eof();
        q.Close();
        if (taken) throw Exception(AdmMessage(AdmText::LoginTaken));
        q.SQL = AccountRenameSql(t);
        q.ParamByName(QStringLiteral("NEW")).SetAsString(newLogin);
        q.ParamByName(QStringLiteral("FIO")).SetAsString(newName);
        q.ParamByName(QStringLiteral("OLD")).SetAsString(card.Login);
        q.ExecSQL();
        const int rows = q.RowsAffected();
        // Throwing here rolls back, so a rename that hit no row or several leaves the table as it
        // was.
        if (rows != 1) throw Exception(AdmMessage(AdmText::RenameNotOne).arg(card.Login).arg(rows));
    });
    // Must be worked out before card.Login is overwritten. CurrentUser is a separate copy and has
    // to be given the new names itself.
    const bool self = card.Login == CurrentUser.Login;
    card.Login = newLogin;
    card.FullName = newName;
    WriteUserCard(card);
    if (self) {
        CurrentUser.Login = newLogin;
        CurrentUser.FullName = newName;
    }
}

// Removes the account row, the part in the users file and the user's menu rights, then writes the
// audit event. The card stays in Users, so FreeUserNumber goes on counting its number as taken
// until the list changes.
void TAdmUser::DeleteUser(qint32 userNumber, const QString& knownLogin)
{
    if (CurrentUser.Kind != kUserAdministrator) throw Exception(AdmMessage(AdmText::AdminOnly));
    QString login = knownLogin;
    // A login given by the caller wins; otherwise it is looked up by number. If none is found the
    // table is left alone, but the file part and the rights are still removed.
    for (const auto& card : Users)
        if (login.isEmpty() && card->UserNumber == userNumber) {
            login = card->Login;
            break;
        }
    if (!login.isEmpty()) {
        const TAccountTable t = ReadAccountTable();
        TQuery q;
        q.DatabaseName = t.Database;
        q.SQL = AccountDeleteSql(t);
        q.ParamByName(QStringLiteral("LOGIN")).SetAsString(login);
        q.ExecSQL();
    }
    {
        // The enclosing block closes the users file before the rights are loaded and saved.
        TUsersFile file(UsersFileName);
        const int list = file.store.OpenPart(-1, kListUser, false);
        if (list >= 1) {
            file.store.DeletePart(list, UserPartName(userNumber));
            file.store.ClosePart(list);
        }
    }
    // Role entries carry -1.
    if (!MenuFileName.isEmpty() && userNumber != -1) {
        // Read first, so that rights nobody loaded are not written over.
        if (!RightsLoaded) LoadRights();
        for (const auto& entry : Rights) {
            // Grants and bans are kept by user number, and FreeUserNumber may give that number out
            // again; entries left behind would pass to the new user.
            std::erase_if(entry->Users, [&](const auto& u) { return u.UserNumber == userNumber; });
            std::erase_if(entry->Bans, [&](const auto& b) { return b.UserNumber == userNumber; });
        }
        SaveRights();
    }
    const TDelUserEvent event(login);
    AuditLog().Write(&event);
}

// Asks for a new password through the installed dialog and saves it with SaveUser, which checks
// the length again. Without a dialog, or when it is cancelled, nothing is saved and no audit event
// is written.
void TAdmUser::ChangePassword(TDescUser& card)
{
    if (CurrentUser.Kind != kUserAdministrator && !SameLogin(card.Login, CurrentUser.Login))
        throw Exception(AdmMessage(AdmText::AdminOnly));
    TPasswUserArgs args;
    args.Login = card.Login;
    args.OldPassword = card.Password;
    // A forced change starts a new term from today: a validity of 30 gives the date 30 days ahead.
    // Otherwise the card's own date is offered, and only an administrator may edit it.
    args.ExpDate = MustChangePassword ? Date() + GetPassValidity() : card.ExpiryDate;
    args.ExpDateEnabled = CurrentUser.Kind == kUserAdministrator;
    args.MinLength = GetMinPassLen();
    if (!Dialog() || !Dialog()(args)) return;
    card.Password = args.NewPassword;
    card.ExpiryDate = args.NewExpDate;
    SaveUser(card, true);
    // CurrentUser is a copy, so it would keep the old password and expiry date without this.
    if (card.Login == CurrentUser.Login) CurrentUser = card;
    const TChangePassEvent event(card.Login);
    AuditLog().Write(&event);
}

namespace {

// A negative cache means not read yet. The value starts from the parameter's default, and a
// negative result becomes 0, so it cannot be mistaken for an unread cache. Once read, the rule is
// not asked from the parameter database again.
int ReadPolicy(TDescript& d, int& cache)
{
    if (cache < 0) {
        int value = d.DefaultText.toInt();
        GetConfigDB()->ReadInt(d, value);
        cache = qMax(0, value);
    }
    return cache;
}

void WritePolicy(TDescript& d, int& cache, int value)
{
    // The password rules bind every user: only an administrator sets them.
    RequireAdministratorRight();
    // A blank operator code: the value holds for every operator.
    if (!GetConfigDB()->WriteValue(d, QString::number(value), QStringLiteral(" "), QStringLiteral(" ")))
        throw Exception(AdmMessage(AdmText::PolicyNotSaved).arg(d.Name));
    // Reached only after a successful write, so after a failure the old rule stays in force.
    cache = value;
}

}  // namespace

int TAdmUser::GetMinPassLen() { return ReadPolicy(FMinPassLen, MinPassLenCache); }
int TAdmUser::GetPassValidity() { return ReadPolicy(FPassValPer, PassValidityCache); }
void TAdmUser::SetMinPassLen(int value) { WritePolicy(FMinPassLen, MinPassLenCache, value); }
void TAdmUser::SetPassValidity(int days) { WritePolicy(FPassValPer, PassValidityCache, days); }

namespace {
TAdmUser& DefaultAdmUser()
{
    static TAdmUser adm;
    return adm;
}
TSeam<TAdmUser>& AdmSeam()
{
    // The default object is built first, as the argument, and so is destroyed after the seam that
    // refers to it.
    static TSeam<TAdmUser> seam(DefaultAdmUser());
    return seam;
}
}  // namespace

TAdmUser& GetAdmUser() { return AdmSeam().Get(); }
TAdmUser* SetAdmUser(TAdmUser* adm) { return AdmSeam().Set(adm); }

// Creates accounts for cards in the list that the table does not have, normally those LoadUserFile
// found only in the file. One failure does not stop the rest: the messages are gathered one per
// line, and an empty answer means there were none. SaveUser's permission check applies to each
// card.
QString ListUserLogins(TAdmUser& adm)
{
    const TAccountTable t = ReadAccountTable();
    QSet<QString> present;
    {
        // The block ends this query before SaveUser starts transactions of its own.
        TQuery q;
        q.DatabaseName = t.Database;
        q.SQL = AccountLoginsSql(t);
        q.Open();
        for (; !q.Eof(); q.Next()) present.insert(q.Fields()[0].AsString().toUpper());
    }
    QString errors;
    for (const auto& card : adm.Users) {
        // Letter case does not make another account.
        if (present.contains(card->Login.toUpper())) continue;
        try {
            // Saving without a password takes the insert branch, which uses the old file password
            // or the mark for no password.
            adm.SaveUser(*card, false);
            // Noted at once, so a second card differing only in letter case is not saved as
            // another account.
            present.insert(card->Login.toUpper());
        } catch (const Exception& e) {
            errors += AdmMessage(AdmText::ListUserError).arg(card->Login, e.Message()) + u'\n';
        }
    }
    return errors;
}

bool HasNativeError(const EDBEngineError& error, int code) { return error.HasNativeError(code); }

// Gives the table layer and the parameter side their answers about the current user. The callbacks
// ask GetAdmUser at each call, so they can be installed before the logon and follow a later change
// of user or of the object set by SetAdmUser.
void InstallAdminServices()
{
    TblAdminAnswers answers;
    answers.LogonUserName = [] { return GetAdmUser().CurrentUser.Login; };
    answers.LogMetaDataChange = [](const QString& text) {
        const TChangeMetaDataEvent event(text);
        AuditLog().Write(&event);
    };
    SetTblAdminAnswers(std::move(answers));
    SetCurrentUserKindProvider([] { return int(GetAdmUser().CurrentUser.Kind); });
}
