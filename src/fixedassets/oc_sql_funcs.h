#pragma once
// The module's two formula functions: GEN_SQL / ГЕНЕРАЦ_SQL, the first value of a single
// SELECT on a described table's database, and ДАТ_ПРОПИС_ДЛЯ_SQL, a date as the database
// writes it.

#include <QString>

// Registers the set once; later calls do nothing.
void RegisterOCSqlFuncs();

// The first column of the first row of `sql` on the database of `tableAlias`, as text (empty
// without a row). Only one SELECT statement is run, and it cannot write: anything else, or an
// alias the dictionary does not know, gives "ГЕНЕРАЦ_SQL: допускается один запрос SELECT".
QString GenSqlValue(const QString& tableAlias, const QString& sql);
