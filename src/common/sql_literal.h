#pragma once
// Values written into SQL text as literals of the server kind, for the statements that the
// common services and the modules assemble as text: typed values, dates, numbers read from
// texts and LIKE prefixes.

#include "common/mdate.h"
#include "common/mvalue.h"

#include <QString>

// The literal of a value: numbers as their text, strings without trailing blanks (an empty one
// as one blank) with apostrophes doubled, dates as the server kind's date literal, logical
// values True/False; quoted puts strings and dates in apostrophes (a blank date quoted is '').
// Raises for the Other and Blob types.
QString FmtSQL(const TMValue& value, bool quoted, int serverKind);
// The name other units know the same function by.
inline QString ValueToSQL(const TMValue& value, bool quoted, int serverKind)
{
    return FmtSQL(value, quoted, serverKind);
}

// The date by the run-time library's date formatting.
QString DateToText(const TMDate& date, const QString& format);

// A date as the server kind's literal (the local kinds as SQLite reads them); unquoted, the
// text that the server reads as a date inside apostrophes. The null date is not a literal.
QString SqlKindDateLiteral(const TMDate& date, int serverKind, bool quoted);

// A text that must be a number, written from the number it reads as (so nothing but a
// number reaches the statement); raises naming the text when it is none.
QString SqlNumberLiteral(const QString& text);

// The text with the LIKE wildcards "%", "_" and the escape character "\" escaped by "\";
// `escaped` tells whether any was.
QString SqlLikeEscape(const QString& text, bool* escaped = nullptr);
// field LIKE 'prefix%' with apostrophes doubled; with ESCAPE '\' when the prefix holds a
// wildcard or a backslash, so that it matches only itself.
QString SqlLikePrefix(const QString& field, const QString& prefix);
