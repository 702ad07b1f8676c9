#pragma once
// The statements on CFG_USERACCS, built from the table dictionary's description of it: the
// physical table and field names, quoted the server kind's way, with every value bound.

#include <QString>
#include <QStringList>

class TTblInfo;

inline constexpr auto kUserAccountsAlias = "CFG_USERACCS";

struct TAccountTable {
    QString Database;
    int ServerKind = 0;
    // Quoted physical names.
    QString Table, Login, Hash, Expire, FullName, RoleList, MainRole, BannedModules;
};

// The description of CFG_USERACCS from the table manager; raises the table layer's
// "Нет описания таблицы" when the dictionary does not describe it.
TAccountTable ReadAccountTable();
TAccountTable AccountTableOf(const TTblInfo& info, int serverKind);

// The row of a login compared without regard to case (:USR); on MS SQL with the server's
// days left as EXPIRE.
QStringList AccountCheckSql(const TAccountTable& t);
// The Oracle procedure that gives the session its role: run with :USR and :HASHP once the
// program has verified the password.
QStringList SetRoleSql(const QString& owner);
QStringList AccountListSql(const TAccountTable& t);
QStringList AccountLoginsSql(const TAccountTable& t);
QStringList AccountUpdateSql(const TAccountTable& t, bool withPassword);
QStringList AccountInsertSql(const TAccountTable& t);
QStringList AccountDeleteSql(const TAccountTable& t);
// The rename of one row: :NEW and :FIO where LOGIN is exactly :OLD, the hash kept.
QStringList AccountRenameSql(const TAccountTable& t);
// The rows other than :OLD whose login is :NEW without regard to case.
QStringList AccountLoginTakenSql(const TAccountTable& t);
// The logins whose HASHP is the bound :MARK.
QStringList MarkedLoginsSql(const TAccountTable& t);
// Replaces the stored hash of one row (:HASH, :LOGIN exactly as stored).
QStringList HashUpdateSql(const TAccountTable& t);
