#pragma once
// SQL from procedures: RunSQL runs a named query of the main query store or an SQL text that
// returns no rows; the class "SQL" opens a data-set object over a named query or a SELECT or
// CALL text; XFile, xRefresh and TableVersion come with them. The procedure's values written
// into an SQL text as %name% are bound as parameters, never pasted into the text.

#include "platform/db/param.h"

#include <QString>

class BPPrg;

// An SQL text with the procedure's values taken out as parameters.
struct TBPSqlText {
    QString Sql;
    TParams Params;
};

// Every %name% (a property, else a variable of the procedure) becomes a parameter of the
// value's own type; a quoted literal holding %name% becomes one text parameter of the
// literal's text with the values' texts put in ('%d%' alone keeps a date's type). "%%" is one
// "%". A "%" without its closing one raises FuncParamError, an unknown name "Указанная в
// SQL-запросе переменная name не существует!". Without a procedure no name is known.
TBPSqlText SubstituteSqlVars(const QString& text, BPPrg* program);

// True when the text, trimmed and in capitals, begins with one of the statement words (a line
// break or a tab after the word counts as its blank).
bool IsSqlText(const QString& text);

// The class "SQL" and the globals RunSQL, XFile, xRefresh, TableVersion (and FilterValue).
void RegisterBPSqlBuiltins();
