#pragma once
// The built-in functions of the formula language: string, date and number functions and the
// three input functions, made one by one from a table and kept in the set "Базовые функции".

#include "formula/ev_ids.h"

#include <memory>

class TMDate;

// A new identifier for the row `index` of the table; null above the last row.
std::unique_ptr<TEvIdMem> BuiltInFunction(int index);

// The program's one set of built-in functions, filled once on first use and kept to exit.
TEvIdsBF& BuiltInIds();

// The function of one number a built-in identifier computes, for a calculation on plain
// doubles that gives the same number without an argument record; null for any other.
using TPlainNumberFunc = double (*)(double);
TPlainNumberFunc PlainNumberFunction(const TEvId* id);

// The text function a built-in identifier computes, appending its text to `out` (an empty
// buffer the caller reuses) rather than making a new value: the same text, checks and
// refusals as the call; null for any other identifier.
using TPlainTextFunc = void (*)(const TEvCallArgs& args, QString& out);
TPlainTextFunc PlainTextFunction(const TEvId* id);

// A text function whose arguments after the first are constants of a kept form: they are
// read once into `bound` when the form is kept, and each calculation takes the part of the
// text `s` of its first argument the call would give. Null when the identifier has no such
// form or the constants are not of the kind it takes.
struct TBoundText {
    int Start = 0;
    int Count = 0;
    bool Counted = false;
};
using TBoundTextFunc = QStringView (*)(const QString& s, const TBoundText& bound);
TBoundTextFunc BindTextFunction(const TEvId* id, const TEvCallArgs& args, TBoundText& bound);

// The first character in upper case, the rest in lower case.
QString ProperStr(const QString& text);
// The long day or month name of a date with a capital first letter; empty for a null date.
QString DayNameOf(const TMDate& date);
QString MonthNameOf(const TMDate& date);
