#include "queries/query_proc_params.h"

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/stored_proc.h"

QStringList StoredProcedureNames(const QString& databaseName)
{
    QStringList names;
    try {
        TDatabase* db = Session().OpenDatabase(databaseName);
        if (!db || db->ServerKind() != skInterBase) return names;
        TQuery q;
        q.DatabaseName = databaseName;
        q.SQL = QStringList{QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) AS PROC_NAME FROM RDB$PROCEDURES")};
        q.Open();
        for (; !q.Eof(); q.Next()) names << q.FieldByName(QStringLiteral("PROC_NAME")).AsString();
        q.Close();
    } catch (const Exception&) {
        // A database that cannot be reached has no procedures to offer.
        names.clear();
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
