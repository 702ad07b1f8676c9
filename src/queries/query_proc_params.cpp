#include "queries/query_proc_params.h"

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/stored_proc.h"
#include "platform/db/alias_config.h"
#include "platform/db/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_transaction.h"
#include "platform/db/sqlite_setup.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// The catalog's list of a server kind's own procedures, one column PROC_NAME (ordered by it); empty for a kind
// that has none.
QString StoredProcListSql(int serverKind)
{
    switch (serverKind) {
    case skInterBase:
        return QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) AS PROC_NAME FROM RDB$PROCEDURES "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    case skMSSQL:
    case skOtherSQL:
        return QStringLiteral("SELECT ROUTINE_NAME AS PROC_NAME FROM INFORMATION_SCHEMA.ROUTINES "
                              "WHERE ROUTINE_TYPE = 'PROCEDURE'");
    case skSybase:
        return QStringLiteral("SELECT name AS PROC_NAME FROM sysobjects WHERE type = 'P'");
    case skOracle:
        return QStringLiteral("SELECT OBJECT_NAME AS PROC_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE = 'PROCEDURE'");
    default:
        return {};
    }
}

int ServerKindOf(const QString& databaseName)
{
    if (Session().IsAlias(databaseName)) return DriverServerKind(Session().GetAliasDriverName(databaseName));
    if (const TDatabase* db = FindSessionDatabaseByName(databaseName); db && db->Connected()) return db->ServerKind();
    return -1;
}

}  // namespace

bool DatabaseSupportsStoredProcs(const QString& databaseName) { return ServerKindOf(databaseName) != skLocal; }

QStringList ReadStoredProcedureNames(const QString& databaseName)
{
    QStringList names;
    TDatabase* db = Session().OpenDatabase(databaseName);
    if (!db) return names;
    const QString sql = StoredProcListSql(db->ServerKind());
    if (sql.isEmpty()) return names;
    TQuery q;
    q.DatabaseName = databaseName;
    q.SQL = QStringList{sql + QStringLiteral(" ORDER BY 1")};
    q.Open();
    for (; !q.Eof(); q.Next()) names << q.FieldByName(QStringLiteral("PROC_NAME")).AsString().trimmed();
    q.Close();
    return names;
}

QStringList StoredProcedureNames(const QString& databaseName)
{
    try {
        return ReadStoredProcedureNames(databaseName);
    } catch (const Exception&) {
        // A database that cannot be reached has no procedures to offer.
        return {};
    }
}

QString StoredProcHeader(const QString& name, int serverKind)
{
    const QString trimmed = name.trimmed();
    if (!IsSqlIdentifier(trimmed)) throw EDatabaseError(QueryMsg::Text(QueryMsg::BadProcName) + name);
    // Firebird keeps a plain name in upper case, as its list then shows it; MS SQL and Sybase
    // take the name quoted their way.
    const QString written = serverKind == skMSSQL || serverKind == skSybase ? SqlIdentifier(trimmed, serverKind) : trimmed;
    return QueryMsg::Text(QueryMsg::CreateProcedure) + written + QStringLiteral(" AS ");
}

QString StoredProcText(const QString& sql, const QString& header)
{
    const QString first = sql.section(QLatin1Char('\n'), 0, 0);
    if (first.contains(QueryMsg::Text(QueryMsg::CreateProcedure).trimmed())) return sql;
    return header + QLatin1Char('\n') + sql;
}

QString CreateStoredProcedure(const QString& databaseName, const QString& name, const QString& sql)
{
    TDatabase* db = Session().OpenDatabase(databaseName);
    if (!db) throw EDatabaseError(QueryMsg::Text(QueryMsg::NoSuchDatabase) + databaseName);
    const QString header = StoredProcHeader(name, db->ServerKind());
    if (ReadStoredProcedureNames(databaseName).contains(name.trimmed(), Qt::CaseInsensitive))
        throw EDatabaseError(QueryMsg::Text(QueryMsg::ProcExistsBegin) + name.trimmed() + QueryMsg::Text(QueryMsg::ProcExistsEnd));
    const QString text = StoredProcText(sql, header);
    db->Execute(text);
    return text;
}

bool PrepareOnServer(TQuery& query)
{
    const QString text = query.SQL.join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty()) DatabaseError(DbText::SqlMissing);
    TDatabase& db = query.Database();
    QSqlQuery q(db.Handle());
    if (!q.prepare(ParseSqlParams(text).Sql)) db.RaiseError(q.lastError(), text);
    if (sqlite3_stmt* statement = SqliteStatement(q)) return sqlite3_column_count(statement) > 0;
    return q.isSelect();
}

int RunStatementInTransaction(TQuery& query, const std::function<bool(int rows)>& keep)
{
    TDbTransactionGuard guard(&query.Database());
    guard.Start();
    query.ExecSQL();
    const int rows = query.RowsAffected();
    if (keep(rows))
        guard.Commit();
    else
        guard.Rollback();
    return rows;
}

QStringList RefreshQueryFields(TQueryInfo& info, TQuery& query)
{
    std::vector<bool> marks;
    for (int i = 0; i < info.Fields.Count(); ++i) marks.push_back(info.Fields.GetItem(i)->Hidden);
    const int before = info.Fields.Count();
    QStringList names;
    try {
        for (int i = 0; i < before; ++i) info.Fields.GetItem(i)->Hidden = true;
        if (query.Active()) query.Close();
        query.SQL = QStringList{StripSqlComments(query.SQL.join(QLatin1Char('\n')))};
        query.Open();
        const TFieldDefs& defs = query.FieldDefs();
        for (int i = 0; i < defs.Count(); ++i) {
            const TFieldDef& def = defs.Items(i);
            names << def.Name;
            const QString upper = def.Name.toUpper();
            if (TFieldDesc* found = info.Fields.Find(upper)) {
                found->Hidden = false;
                if (found->Description.isEmpty()) found->Description = found->Name;
                continue;
            }
            TFieldDesc* added = info.Fields.Add();
            added->Name = upper;
            added->Description = upper;
            added->TypeCode = QueryParamTypeCode(def.DataType);
            added->Precision = -1;
            added->Search = true;
        }
    } catch (...) {
        while (info.Fields.Count() > before) info.Fields.Delete(info.Fields.Count() - 1);
        for (int i = 0; i < before; ++i) info.Fields.GetItem(i)->Hidden = marks[size_t(i)];
        throw;
    }
    return names;
}

bool HasStoredProcedure(const QString& databaseName, const QString& procName)
{
    const QString name = procName.trimmed();
    return !name.isEmpty() && StoredProcedureNames(databaseName).contains(name, Qt::CaseInsensitive);
}

bool ReadProcedureParams(const QString& databaseName, const QString& procName, std::vector<TQueryParam>& params)
{
    if (!HasStoredProcedure(databaseName, procName)) return false;
    std::vector<TQueryParam> learnt;
    try {
        TStoredProc proc;
        proc.DatabaseName = databaseName;
        proc.StoredProcName = procName.trimmed();
        proc.Prepare();
        for (int i = 0; i < proc.Params().Count(); ++i) {
            const TParam& p = proc.Params()[i];
            TQueryParam param;
            param.Name = p.Name;
            param.TypeCode = QueryParamTypeCode(p.DataType);
            param.Kind = p.ParamType == ptInput ? 0 : 1;
            learnt.push_back(param);
        }
    } catch (const Exception&) {
        return false;
    }
    params = std::move(learnt);
    return true;
}

QStringList SqlParamNames(const QString& sql)
{
    QStringList names;
    for (const QString& name : ParseSqlParams(sql).Names) {
        const QString upper = name.toUpper();
        if (!names.contains(upper)) names << upper;
    }
    return names;
}

int CountMacroPlaceholders(const QString& sql)
{
    int count = 0;
    for (qsizetype i = 0; i + 1 < sql.size(); ++i)
        if (sql[i] == u'%' && (sql[i + 1] == u's' || sql[i + 1] == u'S')) ++count;
    return count;
}

void SyncSqlParams(TQueryInfo& info)
{
    const QStringList names = SqlParamNames(info.SQL);
    for (const QString& name : names) {
        if (TQueryParam* p = info.Params.Find(name)) {
            p->Deleted = false;
            continue;
        }
        TQueryParam* p = info.Params.Add();
        p->Name = name;
        p->TypeCode = qvtUnknown;
    }
    for (int i = 0; i < info.Params.Count(); ++i) {
        TQueryParam* p = info.Params.GetItem(i);
        if (!names.contains(p->Name, Qt::CaseInsensitive)) p->Deleted = true;
    }
}

void SyncMacroParams(TQueryInfo& info)
{
    const int used = CountMacroPlaceholders(info.SQL);
    while (info.MacroParams.Count() < used) info.MacroParams.Add();
    for (int i = 0; i < info.MacroParams.Count(); ++i) info.MacroParams.GetItem(i)->Excess = i >= used;
}
