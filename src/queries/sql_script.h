#pragma once
// Scripts of several statements: the text split at ";" outside quotes, comments and
// procedure bodies, and run statement by statement in one transaction.

#include <QString>
#include <QStringList>

class TParams;

// The statements of a script, trimmed, empty ones left out. A ";" inside '...', "...",
// -- and /* */ comments, or between BEGIN (or CASE) and its END does not split.
QStringList SplitSqlScript(const QString& text);

// Runs every statement of the script on the database in one transaction (the caller's, when
// one is open), each with the same-named parameters' values bound. A failing statement
// rolls back the whole script and raises "Оператор N запроса не выполнен: " + the error.
void RunSqlScript(const QString& databaseName, const QString& text, const TParams& params);
