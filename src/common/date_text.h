#pragma once
// Typed date texts: the parser of dates written as day, month and year closed by "]" (the
// formula language's date literals and the date inputs), and the dotted date mask.

#include "common/mdate.h"

#include <QString>

// What StrToDateEx raises when asked to: code 1 when the closing "]" is missing, 0 for every
// other malformation. The formula language turns them into its own errors.
struct EDateTextFailure {
    int Code;
};

// May a character follow a date literal? Answers for one character.
using TDateTerminator = bool (*)(QChar c);

// The pivot year parameter: a two-digit year above it is of the 1900s, else of the 2000s.
inline constexpr char16_t InputYearParam[] = u"cfg_inp_year";
inline constexpr int DefaultInputYear = 50;

// Reads "dd.mm.yy]" ("dd/mm/yy]" when the text has no "."), years of 2 or 4 digits; blanks
// stand for missing digits, and a text of blanks and separators is the null date. On failure
// raises EDateTextFailure when raiseOnError is set, else sets ok false and gives the null date.
// endPosition receives the 1-based position after the "]".
TMDate StrToDateEx(const QString& text, bool raiseOnError = false, int* endPosition = nullptr,
                   TDateTerminator terminator = nullptr, bool* ok = nullptr);

// The date in the short date pattern with "." for every separator; for a null date the bare
// mask of blanks and dots.
QString DateFormatMask(const TMDate& date);
