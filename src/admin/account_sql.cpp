/*
 * Builds the SQL for the user accounts table, and the call of the role procedure, without running
 * anything. AccountTableOf turns the dictionary's description into quoted physical names; the
 * builders then join those names with fixed text and named parameters, which the caller binds. The
 * pieces of a returned list make up one statement in their order. Names go into the text as
 * TAccountTable holds them, so they must be quoted before a builder sees them.
 */
#include "admin/account_sql.h"

#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

TAccountTable AccountTableOf(const TTblInfo& info, int serverKind)
{
    // Goes from a dictionary alias to the physical field name, quoted for the server kind, so a
    // renamed column needs a change in the dictionary only.
    auto field = [&](const char* alias) {
        return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), serverKind);
    };
    TAccountTable t;
    t.Database = info.Database;
    t.ServerKind = serverKind;
    t.Table = SqlIdentifier(info.PhysicalName, serverKind, true);
    t.Login = field("LOGIN");
    t.Hash = field("HASHP");
    t.Expire = field("D_EXPIRE");
    t.FullName = field("FIO");
    t.RoleList = field("ROLELIST");
    t.MainRole = field("MAINROLE");
    t.BannedModules = field("BANMODULELIST");
    return t;
}

TAccountTable ReadAccountTable()
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QLatin1String(kUserAccountsAlias), info);
    return AccountTableOf(info, info.ServerKind);
}

QStringList AccountCheckSql(const TAccountTable& t)
{
    QString select = QStringLiteral("SELECT ") + t.Login + QStringLiteral(", ") + t.Hash + QStringLiteral(", ") + t.Expire;
    // For a datetime column the difference counts days with a fraction by the server's clock: 36
    // hours ahead gives 1.5, and a date already past gives a negative number.
    if (t.ServerKind == 3) select += QStringLiteral(", convert(float, ") + t.Expire + QStringLiteral("-GETDATE()) EXPIRE");
    return {select, QStringLiteral("FROM ") + t.Table + QStringLiteral(" WHERE UPPER(") + t.Login + QStringLiteral(")=UPPER(:USR)")};
}

QStringList SetRoleSql(const QString& owner)
{
    const QString name = owner.isEmpty() ? QStringLiteral("SETROLETOUSER")
                                         : SqlIdentifier(owner, 7) + QStringLiteral(".SETROLETOUSER");
    return {QStringLiteral("{call ") + name + QStringLiteral("(:USR, :HASHP)}")};
}

QStringList AccountListSql(const TAccountTable& t)
{
    return {QStringLiteral("select ") + t.Login + QStringLiteral(", ") + t.Expire + QStringLiteral(", ") + t.FullName +
                QStringLiteral(", ") + t.RoleList + QStringLiteral(", ") + t.MainRole + QStringLiteral(", ") +
                t.BannedModules + QStringLiteral(" from ") + t.Table};
}

QStringList AccountLoginsSql(const TAccountTable& t)
{
    return {QStringLiteral("select ") + t.Login + QStringLiteral(" from ") + t.Table};
}

QStringList AccountUpdateSql(const TAccountTable& t, bool withPassword)
{
    QStringList sql{QStringLiteral("update ") + t.Table + QStringLiteral(" set ") + t.Expire + QStringLiteral(" = :EXP_DATE, ") +
                    t.FullName + QStringLiteral(" = :FIO, ") + t.RoleList + QStringLiteral(" = :ROLELIST, ") + t.MainRole +
                    QStringLiteral(" = :MAINROLE, ") + t.BannedModules + QStringLiteral(" = :BANMODULELIST ")};
    // The clause brings its own comma, so the set list is valid with or without it; :HASH exists,
    // and has to be bound, only when withPassword is true.
    if (withPassword) sql << QStringLiteral(",") + t.Hash + QStringLiteral(" = :HASH");
    // One account per login whatever its letter case, as the logon finds it.
    sql << QStringLiteral("where UPPER(") + t.Login + QStringLiteral(") = UPPER(:LOGIN)");
    return sql;
}

QStringList AccountInsertSql(const TAccountTable& t)
{
    // Columns and parameters pair by position, so a new field goes to the same place in both
    // lists.
    return {QStringLiteral("insert into ") + t.Table + QStringLiteral("(") + t.Login + QStringLiteral(", ") + t.Hash +
            QStringLiteral(", ") + t.Expire + QStringLiteral(", ") + t.FullName + QStringLiteral(", ") + t.RoleList +
            QStringLiteral(", ") + t.MainRole + QStringLiteral(", ") + t.BannedModules +
            QStringLiteral(")values(:LOGIN, :HASH, :EXP_DATE, :FIO, :ROLELIST, :MAINROLE, :BANMODULELIST)")};
}

QStringList AccountDeleteSql(const TAccountTable& t)
{
    return {QStringLiteral("delete from ") + t.Table + QStringLiteral(" where UPPER(") + t.Login +
            QStringLiteral(") = UPPER(:LOGIN)")};
}

QStringList AccountRenameSql(const TAccountTable& t)
{
    return {QStringLiteral("update ") + t.Table + QStringLiteral(" set ") + t.Login + QStringLiteral(" = :NEW, ") +
                t.FullName + QStringLiteral(" = :FIO"),
            QStringLiteral("where ") + t.Login + QStringLiteral(" = :OLD")};
}

QStringList AccountLoginTakenSql(const TAccountTable& t)
{
    // With :OLD Anna and :NEW ANNA the row Anna is left out by the second condition, so a rename
    // that changes only letter case is not taken for a clash with itself.
    return {QStringLiteral("select ") + t.Login + QStringLiteral(" from ") + t.Table + QStringLiteral(" where UPPER(") +
            t.Login + QStringLiteral(") = UPPER(:NEW) and ") + t.Login + QStringLiteral(" <> :OLD")};
}

QStringList HashUpdateSql(const TAccountTable& t)
{
    return {QStringLiteral("update ") + t.Table + QStringLiteral(" set ") + t.Hash + QStringLiteral(" = :HASH where ") +
            t.Login + QStringLiteral(" = :LOGIN")};
}

QStringList MarkedLoginsSql(const TAccountTable& t)
{
    // The login stays the first field: AskFirstPasswords reads it as field 0.
    return {QStringLiteral("select ") + t.Login + QStringLiteral(" from ") + t.Table + QStringLiteral(" where ") + t.Hash +
            QStringLiteral(" = :MARK")};
}
