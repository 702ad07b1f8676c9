#pragma once
// What the query editor learns of a database: its stored procedures and a procedure's
// parameters as the server declares them, and the parameter names of an SQL text.

#include "queries/query_info.h"

#include <QString>
#include <QStringList>

#include <functional>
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

class TQuery;

// Whether the database's server kind has stored procedures: SQLite has none; a database the
// session cannot place is taken for a server.
bool DatabaseSupportsStoredProcs(const QString& databaseName);
// The stored procedures of the database as its catalog lists them (no system ones); raises the
// server's error when the list cannot be read, so that nothing is created on a guess.
QStringList ReadStoredProcedureNames(const QString& databaseName);
// The first line a procedure text gets: the server kind's own CREATE with the name checked as
// an identifier ("Недопустимое имя процедуры: " + name raised otherwise).
QString StoredProcHeader(const QString& name, int serverKind);
// The text that creates the procedure: `sql` as it stands when its first line already holds
// "CREATE PROCEDURE", else the header as a new first line before it.
QString StoredProcText(const QString& sql, const QString& header);
// Creates the procedure from `sql` on the database, never dropping one: an unreadable list or a
// name the database holds already (compared without case) raises, and nothing is sent. Returns
// the text sent (the SQL with its header).
QString CreateStoredProcedure(const QString& databaseName, const QString& name, const QString& sql);

// The query's statement parsed by its server (the server's error raised); true when the driver
// says it gives rows.
bool PrepareOnServer(TQuery& query);
// Runs the query's statement that gives no rows in a transaction of its own; `keep` is told the
// rows affected and commits them by answering true, else they are rolled back. Returns the rows.
int RunStatementInTransaction(TQuery& query, const std::function<bool(int rows)>& keep);

// FIELDS rebuilt from a run of the query (opened here, left open): an entry of a column still
// given keeps its description (an empty one takes the name), a new column is appended with its
// upper-cased name as name and description, and one no longer given is marked `Hidden`. A run
// that fails puts every mark back as it was and passes the error on. Returns the result's
// column names in their order.
QStringList RefreshQueryFields(TQueryInfo& info, TQuery& query);
