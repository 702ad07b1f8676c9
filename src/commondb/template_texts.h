#pragma once
// The condition and parameter texts of the printed-form and document templates: formula marks
// replaced by their values, a condition list made a SELECT statement, and parameter values
// set from their texts.

#include "platform/db/filter_expr.h"

#include <QString>

#include <functional>

class TEvaluate;
class TMValue;
class TParams;
class TTblInfo;

// Walks the marks "<{formula}>" and "<[formula]>" from the start: each formula is calculated
// and the mark replaced by what `replace` makes of its value (literal: the "<{" kind); the
// search goes on after the replacement; an unclosed mark ends it.
using TFormulaMarkReplacer = std::function<QString(bool literal, const TMValue& value)>;
QString ReplaceFormulaMarks(const QString& text, TEvaluate& evaluator, const TFormulaMarkReplacer& replace);

// Every "<{formula}>" becomes the SQL literal of its value for the server kind, every
// "<[formula]>" its plain text, which must be a number or a name; an unclosed mark ends the
// replacing.
QString SubstFormulas(const QString& text, TEvaluate& evaluator, int serverKind);

// "Select * From <table>" with the conditions of the text: ";conditions" (marks replaced),
// or "¦"-separated groups of connective, field alias, operator and value, optionally followed
// by "ORDER BY" and field aliases. Connectives, operators and values are checked: AND and
// OR, the comparison operators, LIKE, IS [NOT]; a "<{formula}>" mark, a number, a quoted
// string or NULL.
QString BuildSelectText(const QString& condition, const TTblInfo& description, TEvaluate& evaluator);

// The same statement with every value bound: `condition` holds the whole SELECT, its values
// the parameters ":GRD1", ":GRD2"... in order. In the "¦" form the connective (AND, OR), the
// field (a field alias of the description), the sign (=, <>, <, >, <=, >=, LIKE, IS [NOT]
// with NULL) and the sort names are checked, each value (a quoted text, a number, a
// "<{formula}>" mark; for a date field a date literal, for a logical one True or False)
// becomes a parameter. A ";" text is one condition whose "<{formula}>"
// marks are bound and whose "<[formula]>" marks must give a number; a ";" of its own outside
// quotes is refused. Anything else raises "Неверное условие отбора: " + the text.
TFilterSql BuildSelectSql(const QString& condition, const TTblInfo& description, TEvaluate& evaluator);

// Parameter text: one leading character, then "¦"-separated names and values; each named
// parameter gets its value, a "<{formula}>" mark calculated, any other text read by the
// parameter's type. Nothing is set when the first value is blank.
void CheckQueryParams(const QString& parameterText, TParams& params, TEvaluate& evaluator);
