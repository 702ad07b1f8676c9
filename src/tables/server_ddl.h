#pragma once
// The SQL type names of the server families and the column definitions they give a field
// description; TTblInfo::BuildCreateTableSQL and TTblInfo::GetCreateScript build the CREATE
// TABLE text from them.

#include <QString>

class TTblField;

// The five type-name tables: server kind 3, 5, 4, 7, and every other kind.
enum class TSqlTypeFamily { MSSQL, Sybase, InterBase, Oracle, BdeSql };

inline constexpr int kSqlTypeSlots = 23;

TSqlTypeFamily SqlTypeFamily(int serverKind);
// The type text of a slot (0..22) in a family's table.
QString SqlTypeName(TSqlTypeFamily family, int slot);

// The text that follows the column name for one field: the type with its size and, on MS SQL
// or for a required field, the NULL clause. A string field of subtype 0 becomes 34, a date
// field 65. Raises for a field kind above 4.
QString SqlColumnDefinition(TTblField& field, TSqlTypeFamily family);
