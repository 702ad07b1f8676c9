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
QString SqlDateTimeLiteral(const QDateTime& dateTime, int serverKind);
// The first word of a statement in upper case, after blanks, comments and opening brackets
// (statements built in code begin with a comment that names them).
QString LeadingKeyword(const QString& sql);
// A text as an SQL string literal: quotes doubled.
QString SqlTextLiteral(const QString& text);
