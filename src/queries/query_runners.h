#pragma once
// Named queries of the program's store run by alias from code, with macro values and up to
// eight parameter values (texts, or the values of same-named fields of a source data set);
// plain SQL texts run on a named database; EQueryFailed and the described-query routines of
// the modules; the scoped helpers around data sets; and the timing log.

#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "tables/xtable.h"

#include <QString>
#include <QStringList>

#include <memory>

class TDBDataSet;
class TDataSet;
class TField;
class TQueryInfo;

// At most eight parameter values are given by position.
inline constexpr int kMaxParamValues = 8;

// The driver name of the data set's database (the main database for null), else the one its
// alias gives.
QString GetDriverName(TDBDataSet* dataSet);
// An open query of the text on the database; the caller owns it.
std::unique_ptr<TQuery> OpenSQL(const QString& databaseName, const QString& sql);
// Executes the text on the database; errors pass on.
void ExecSQLText(const QString& databaseName, const QString& sql);

// The first plain macro parameters take the values (an empty one a single blank); false
// without a description. Values are checked as a caller's are.
bool SetQueryParams(TQueryInfo* info, const TMacroValues* values);
// A query of the described alias, filled but not opened, owned by the caller. Every call
// works on a copy of the description, so its macro values never stay for later runs; `fresh`
// is kept for the callers that pass it. Raises "Нет запроса с псевдонимом " + alias.
std::unique_ptr<TQuery> OpenQueryByAlias(const QString& alias, const TMacroValues* values = nullptr, bool fresh = true);
// The texts for parameters 0..7: a non-empty value that names a field of the source gives
// the field's value as text, else the value itself; an empty value stays empty (the
// parameter is left alone).
QStringList ResolveQueryParamValues(TDataSet* source, const QStringList& values);
void SetParamValues(TQuery& query, TDataSet* source, const QStringList& values);
// Runs the described statement (ExecQueryByAlias) or every statement of its text in one
// transaction (ExecScriptByAlias); errors come back as "Запрос : '<alias>'\n" + message.
void ExecQueryByAlias(const QString& alias, const TMacroValues& macros, TDataSet* source, const QStringList& values);
void ExecScriptByAlias(const QString& alias, const TMacroValues& macros, TDataSet* source, const QStringList& values);

// A failed described query, with the table it concerned.
class EQueryFailed : public Exception {
public:
    EQueryFailed(const QString& tableName, const QString& diagnostic);
};
// Nothing in the program raises it; the modules may.
class EAbsentField : public Exception {
public:
    explicit EAbsentField(const QString& fieldAlias);
};

// The prepared query of a described query (the component on an open form when there is
// one); the caller owns it. Errors come back as EQueryFailed for `tableName`.
std::unique_ptr<TQuery> CreateQueryComByAlias(const QString& storePath, const QString& alias, const TMacroValues& values,
                                              const QString& databaseName, const QString& tableName);
// The same query opened, or executed and freed; database errors come back as EQueryFailed.
std::unique_ptr<TQuery> OpenQueryCom(const QString& storePath, const QString& alias, const TMacroValues& values,
                                     const QString& databaseName, const QString& tableName);
void ExecQueryCom(const QString& storePath, const QString& alias, const TMacroValues& values,
                  const QString& databaseName, const QString& tableName);

// An extended table made straight from its table alias, with the described-query routines on
// its own database.
class TXTableEx : public TXTable {
public:
    explicit TXTableEx(const QString& tableAlias);
    std::unique_ptr<TQuery> OpenQuery(const QString& storePath, const QString& alias, const TMacroValues& values);
    void ExecQuery(const QString& storePath, const QString& alias, const TMacroValues& values);
};

// Keeps a data set open for a scope and puts its state back afterwards.
class TOpenCloseTable {
public:
    explicit TOpenCloseTable(TDataSet& dataSet);
    ~TOpenCloseTable();
    TOpenCloseTable(const TOpenCloseTable&) = delete;
    TOpenCloseTable& operator=(const TOpenCloseTable&) = delete;

private:
    TDataSet& dataSet_;
    bool wasActive_;
};

// The physical name and the field of a field alias of an extended table, the table held
// open for the call.
QString FieldNameWhileOpen(TXTable& table, const QString& fieldAlias);
TField& FieldByAliasWhileOpen(TXTable& table, const QString& fieldAlias);

// A query that closes itself before it goes.
class TAutoCloseQuery : public TQuery {
public:
    ~TAutoCloseQuery() override;
};
// The modules' own database name for the two routines below; nothing in the program sets it.
QString& UnitDatabaseName();
std::unique_ptr<TAutoCloseQuery> OpenAutoCloseQuery(const QString& sql);
void ExecUnitSQL(const QString& sql);

// The timing log of the statements run by alias. Off unless an administrator switches it
// on; it then writes "profile.txt" into the installation folder, with aliases and texts but
// never parameter values.
class TProfile {
public:
    void Begin();
    void Log(const QString& text);
    void Total(const QString& fileName, bool withTotal);
    // The milliseconds of a span, hours dropped.
    static qint64 Elapsed(double span);

    TDateTime Mark{0.0};
    double Last = 0;
    double Start = 0;
    QStringList Lines;

private:
    void Write(const QString& fileName) const;
};
TProfile& Profile();
bool& ProfileOn();
