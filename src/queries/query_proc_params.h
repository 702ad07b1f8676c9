#pragma once
// What the query editor learns of a database: its stored procedures and a procedure's
// parameters as the server declares them, and the parameter names of an SQL text.

#include "queries/query_info.h"

#include <QString>
#include <QStringList>

#include <vector>

// The stored procedures of the database (Firebird's catalog; SQLite has none). A database
// that cannot be opened has none.
QStringList StoredProcedureNames(const QString& databaseName);
// Whether the database has the procedure, its name compared without case.
bool HasStoredProcedure(const QString& databaseName, const QString& procName);
// The procedure's parameters with the server's full names, inputs then outputs in their
// order, each with its type code and kind (0 input, 1 output). False, and nothing given, when
// the database has no such procedure or cannot be opened.
bool ReadProcedureParams(const QString& databaseName, const QString& procName, std::vector<TQueryParam>& params);
// The named parameters of an SQL text, upper-cased, each once, in the order they first stand.
QStringList SqlParamNames(const QString& sql);
// The macro placeholders of a text: every "%" followed by "s" or "S" (a doubled "%" before
// an "s" counts as well).
int CountMacroPlaceholders(const QString& sql);
// The editor's reading of a changed SQL text: a parameter the text names is no longer
// `Deleted` (a new one is appended, upper-cased, of unknown type); one it no longer names is
// marked `Deleted`; none is removed.
void SyncSqlParams(TQueryInfo& info);
// The macro parameters follow the text's placeholders: as many as it has (more appended
// when needed) are used, the rest are marked `Excess`.
void SyncMacroParams(TQueryInfo& info);
