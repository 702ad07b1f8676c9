#include "queries/query_runners.h"

#include "commondb/commondb_seams.h"
#include "commondb/sql_conditions.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/kept_queries.h"
#include "platform/db/session.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "queries/sql_script.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>

namespace {

QString Msg(const char16_t* text) { return QueryMsg::Text(text); }

void LogStep(const QString& text)
{
    if (ProfileOn()) Profile().Log(text);
}

[[noreturn]] void NoQuery(const QString& alias) { throw Exception(Msg(QueryMsg::NoQueryWithAlias) + alias); }

// The manager's description of the alias as a copy of the caller's own, with the caller's
// macro values.
std::unique_ptr<TQueryInfo> CopyOf(const QString& alias, const TMacroValues* macros)
{
    auto copy = std::make_unique<TQueryInfo>();
    if (!QueryMan().GetQuery(alias, *copy)) NoQuery(alias);
    if (!SetQueryParams(copy.get(), macros)) NoQuery(alias);
    return copy;
}

template <class Run>
void RunByAlias(const QString& alias, Run run)
{
    try {
        run();
        LogStep(alias);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(Msg(QueryMsg::FailedQueryPrefix).arg(alias) + e.Message());
    }
}

}  // namespace

QString GetDriverName(TDBDataSet* dataSet)
{
    TDatabase* db = dataSet ? &dataSet->Database() : MainDatabase();
    if (!db) return {};
    if (!db->DriverName.isEmpty()) return db->DriverName;
    return db->ResolvedDriverName();
}

std::unique_ptr<TQuery> OpenSQL(const QString& databaseName, const QString& sql)
{
    auto query = std::make_unique<TQuery>();
    query->DatabaseName = databaseName;
    query->SQL = QStringList{sql};
    query->Open();
    LogStep(sql);
    return query;
}

void ExecSQLText(const QString& databaseName, const QString& sql)
{
    TQuery query;
    query.DatabaseName = databaseName;
    query.SQL = QStringList{sql};
    query.ExecSQL();
    query.Close();
    LogStep(sql);
}

bool SetQueryParams(TQueryInfo* info, const TMacroValues* values)
{
    if (!info) return false;
    if (!values) return true;
    const QStringList texts = CheckedMacroValues(*values, info->ReferenceAlias());
    const int n = std::min(int(texts.size()), info->MacroParams.CountPlain());
    int i = 0;
    for (const auto& m : info->MacroParams) {
        if (m->Excess) continue;
        if (i >= n) break;
        m->Value = texts[i].isEmpty() ? QStringLiteral(" ") : texts[i];
        ++i;
    }
    return true;
}

std::unique_ptr<TQuery> OpenQueryByAlias(const QString& alias, const TMacroValues* values, bool /*fresh*/)
{
    auto info = CopyOf(alias, values);
    auto query = std::make_unique<TQuery>();
    TQueryMan::PrepareQuery(query.get(), *info);
    LogStep(alias);
    return query;
}

QStringList ResolveQueryParamValues(TDataSet* source, const QStringList& values)
{
    QStringList texts;
    for (int i = 0; i < kMaxParamValues && i < values.size(); ++i) {
        const QString& v = values[i];
        TField* field = source && !v.isEmpty() ? source->FindField(v) : nullptr;
        texts << (field ? field->AsString() : v);
    }
    return texts;
}

void SetParamValues(TQuery& query, TDataSet* source, const QStringList& values)
{
    const QStringList texts = ResolveQueryParamValues(source, values);
    TParams& params = query.Params();
    for (int i = 0; i < texts.size() && i < params.Count(); ++i)
        if (!values[i].isEmpty()) params[i].SetAsString(texts[i]);
}

namespace {

// The statements run by alias, kept by alias so that the next run of the same text reuses
// the prepared statement; each run starts from fresh parameters.
TQuery& KeptQuery(const QString& alias)
{
    static auto* kept = new TKeptQueries<QString>(16);
    bool made = false;
    return kept->Get(alias, [&](const QString& key) { return key.compare(alias, Qt::CaseInsensitive) == 0; }, made);
}

// The kept query of the alias with the description's text, macro and parameter values; its
// parameters are parsed again only when the text changed.
TQuery& KeptByAlias(const QString& alias, const TMacroValues& macros, TDataSet* source, const QStringList& values)
{
    auto info = CopyOf(alias, &macros);
    TQuery& query = KeptQuery(alias);
    TParams& params = query.Params();
    for (int i = 0; i < params.Count(); ++i) params[i] = TParam(params[i].Name, params[i].ParamType);
    TQueryMan::PrepareQuery(&query, *info);
    SetParamValues(query, source, values);
    return query;
}

// The statements of the scripts run by alias: each text split and prepared once. Never
// destroyed, as the kept queries.
TSqlScriptCache& AliasScripts()
{
    static auto* cache = new TSqlScriptCache;
    return *cache;
}

}  // namespace

void ExecQueryByAlias(const QString& alias, const TMacroValues& macros, TDataSet* source, const QStringList& values)
{
    RunByAlias(alias, [&] {
        TQuery& query = KeptByAlias(alias, macros, source, values);
        query.ExecSQL();
        query.Close();
    });
}

void ExecScriptByAlias(const QString& alias, const TMacroValues& macros, TDataSet* source, const QStringList& values)
{
    RunByAlias(alias, [&] {
        TQuery& query = KeptByAlias(alias, macros, source, values);
        RunSqlScript(query.DatabaseName, query.SQL.join(u'\n'), query.Params(), &AliasScripts());
    });
}

EQueryFailed::EQueryFailed(const QString& tableName, const QString& diagnostic)
    : Exception(Msg(QueryMsg::QueryFailed).arg(tableName, diagnostic))
{
}

EAbsentField::EAbsentField(const QString& fieldAlias)
    : Exception(Msg(QueryMsg::AbsentField).arg(fieldAlias))
{
}

namespace {

// The component's data set as a query, on the given database when one is named.
std::unique_ptr<TQuery> QueryOf(TQueryCom& com, const TMacroValues& values, const QString& databaseName)
{
    std::unique_ptr<TDBDataSet> ds = com.CreateDataSet(values);
    auto* query = dynamic_cast<TQuery*>(ds.get());
    if (!query) throw Exception(Msg(QueryMsg::NoQueryWithAlias) + com.QueryAlias());
    ds.release();
    std::unique_ptr<TQuery> result(query);
    if (!databaseName.trimmed().isEmpty()) result->DatabaseName = databaseName;
    return result;
}

std::unique_ptr<TQueryCom> TemporaryCom(const QString& storePath, const QString& alias)
{
    auto com = std::make_unique<TQueryCom>();
    com->SetPath(storePath);
    com->SetQueryAlias(alias);
    return com;
}

}  // namespace

std::unique_ptr<TQuery> CreateQueryComByAlias(const QString& storePath, const QString& alias, const TMacroValues& values,
                                              const QString& databaseName, const QString& tableName)
{
    try {
        std::unique_ptr<TQueryCom> temporary;
        TQueryCom* com = FindQueryComOnForm(alias);
        if (!com) {
            temporary = TemporaryCom(storePath, alias);
            com = temporary.get();
        }
        std::unique_ptr<TQuery> query = QueryOf(*com, values, databaseName);
        query->Prepare();
        return query;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw EQueryFailed(tableName, e.Message());
    }
}

std::unique_ptr<TQuery> OpenQueryCom(const QString& storePath, const QString& alias, const TMacroValues& values,
                                     const QString& databaseName, const QString& tableName)
{
    auto com = TemporaryCom(storePath, alias);
    std::unique_ptr<TQuery> query = QueryOf(*com, values, databaseName);
    try {
        query->Open();
    } catch (const EDatabaseError& e) {
        throw EQueryFailed(tableName, e.Message());
    }
    return query;
}

void ExecQueryCom(const QString& storePath, const QString& alias, const TMacroValues& values,
                  const QString& databaseName, const QString& tableName)
{
    auto com = TemporaryCom(storePath, alias);
    std::unique_ptr<TQuery> query = QueryOf(*com, values, databaseName);
    try {
        query->ExecSQL();
    } catch (const EDatabaseError& e) {
        throw EQueryFailed(tableName, e.Message());
    }
}

TXTableEx::TXTableEx(const QString& tableAlias) { SetTblAlias(tableAlias); }

std::unique_ptr<TQuery> TXTableEx::OpenQuery(const QString& storePath, const QString& alias, const TMacroValues& values)
{
    return OpenQueryCom(storePath, alias, values, DatabaseName, TblInfo().PhysicalName);
}

void TXTableEx::ExecQuery(const QString& storePath, const QString& alias, const TMacroValues& values)
{
    ExecQueryCom(storePath, alias, values, DatabaseName, TblInfo().PhysicalName);
}

TOpenCloseTable::TOpenCloseTable(TDataSet& dataSet) : dataSet_(dataSet), wasActive_(dataSet.Active())
{
    dataSet_.SetActive(true);
}

TOpenCloseTable::~TOpenCloseTable()
{
    try {
        dataSet_.SetActive(wasActive_);
    } catch (...) {
        // A close that fails at the end of the scope must not hide the scope's own error.
    }
}

QString FieldNameWhileOpen(TXTable& table, const QString& fieldAlias)
{
    TOpenCloseTable open(table);
    return FieldNameByAlias(table, fieldAlias);
}

TField& FieldByAliasWhileOpen(TXTable& table, const QString& fieldAlias)
{
    TOpenCloseTable open(table);
    return table.FieldByAlias(fieldAlias);
}

TAutoCloseQuery::~TAutoCloseQuery()
{
    try {
        Close();
    } catch (...) {
    }
}

QString& UnitDatabaseName()
{
    static QString name;
    return name;
}

std::unique_ptr<TAutoCloseQuery> OpenAutoCloseQuery(const QString& sql)
{
    auto query = std::make_unique<TAutoCloseQuery>();
    query->DatabaseName = UnitDatabaseName();
    query->SQL = QStringList{sql};
    query->Open();
    return query;
}

void ExecUnitSQL(const QString& sql) { ExecSQLText(UnitDatabaseName(), sql); }

qint64 TProfile::Elapsed(double span)
{
    const qint64 ms = std::llround(span * 86400000.0);
    return ms % 3600000;  // hours dropped
}

void TProfile::Begin()
{
    Mark = Now();
    Start = Mark;
}

void TProfile::Log(const QString& text)
{
    const TDateTime now = Now();
    Last = now - Mark;
    Mark = now;
    Lines << text + QStringLiteral(" : ") + QString::number(Elapsed(Last)) + Msg(QueryMsg::ProfileMs) + QStringLiteral("  (") +
                 TimeToStr(now) + u')';
    Write(Msg(QueryMsg::ProfileFile));
}

void TProfile::Total(const QString& fileName, bool withTotal)
{
    Start = Now() - Start;
    if (withTotal) Lines << Msg(QueryMsg::ProfileTotal) + QString::number(Elapsed(Start)) + Msg(QueryMsg::ProfileMs);
    Write(fileName);
}

void TProfile::Write(const QString& fileName) const
{
    // A bare name goes into the installation folder, never the current one.
    const QString path = QDir(Session().InstallationDir()).filePath(fileName);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
    QTextStream out(&f);
    for (const QString& line : Lines) out << line << '\n';
}

TProfile& Profile()
{
    static TProfile profile;
    return profile;
}

bool& ProfileOn()
{
    static bool on = false;
    return on;
}
