#pragma once
// What differs in SQL text between the server kinds: literals of dates and times, and how a
// null-safe comparison is written.

#include <QDate>
#include <QDateTime>
#include <QString>

// A date as an SQL literal of the server kind: 'yyyy-mm-dd' for the local kinds (SQLite
// stores and compares dates as such texts), DATE 'yyyy-mm-dd' for InterBase, and the forms of
// MS SQL, Oracle, Sybase and ODBC.
QString SqlDateLiteral(const QDate& date, int serverKind);
// On the local kinds a moment at midnight is written as its day, the form SQLite stores it in.
QString SqlDateTimeLiteral(const QDateTime& dateTime, int serverKind);
// TRUE and FALSE on InterBase (Firebird's BOOLEAN), 1 and 0 everywhere else.
QString SqlBooleanLiteral(bool value, int serverKind);
// The first word of a statement in upper case, after blanks, comments and opening brackets
// (statements built in code begin with a comment that names them).
QString LeadingKeyword(const QString& sql);
// The one table whose structure the statement changes (upper case, unquoted): CREATE, DROP or
// RECREATE TABLE, CREATE INDEX ... ON, ALTER TABLE but a renaming. Empty for any other
// statement, which may change what the catalogue says of several tables.
QString TableChangedAlone(const QString& sql);
// The expression, or the fallback where it is NULL: NVL on Oracle, ISNULL on MS SQL and
// Sybase, COALESCE on every other kind.
QString SqlNullValue(const QString& expression, const QString& fallback, int serverKind);
// The characters `start` (from 1) to `start + length - 1` of a text expression, by the server
// kind's function: substr on the local kinds (SQLite), SUBSTRING ... FROM ... FOR on InterBase
// (Firebird) and the others, substring with commas on MS SQL and Sybase, SUBSTR on Oracle.
QString SqlSubstring(const QString& expression, int start, int length, int serverKind);
// A text as an SQL string literal: quotes doubled.
QString SqlTextLiteral(const QString& text);
// What a select list writes in place of a BLOB column whose value is read later: NULL where
// the column is NULL, else 1, found without reading the value (SQLite's typeof does not load
// a BLOB's content; Firebird tells a NULL by the blob's id).
QString SqlNullMark(const QString& quotedColumn, int serverKind);

// The one rule for names written into generated SQL (tables, fields, indexes, generators):
// a letter of any alphabet or "_", then letters, digits, "_", "$" or "#", at most 128
// characters; with `allowOwner` one "OWNER." prefix of the same form may stand before it.
bool IsSqlIdentifier(const QString& name, bool allowOwner = false);
// Raises EDatabaseError naming `name` unless it is an identifier by the rule above.
void CheckSqlIdentifier(const QString& name, bool allowOwner = false);
// `name` checked and quoted the server kind's way, each part of OWNER.NAME apart: "NAME" on
// the local kinds and through generic ODBC (SQLite compares quoted names without case);
// "NAME" in upper case on InterBase and Oracle, where an unquoted name is kept in upper case,
// so the quoted form names the object that plain SQL created; [NAME] on MS SQL and Sybase.
QString SqlIdentifier(const QString& name, int serverKind, bool allowOwner = false);
