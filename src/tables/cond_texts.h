#pragma once
// Conditions of table forms as SQL text: comparisons with NULL in SQL's IS NULL forms, a
// data set's filter with qualified field names, a key restriction as a WHERE condition; and
// names for temporary objects that never repeat within the process.

#include <QString>
#include <QStringList>

class TDataSet;
class TRestrictInfo;
class TTblInfo;

// "= NULL" becomes " IS NULL " and "<>", "<", ">", "<=", ">=" before NULL " IS NOT NULL ".
// Only the keyword NULL after a comparison operator is rewritten: quoted texts and names,
// bracketed names and words that merely hold NULL stay as they are.
QString MakeNullCondition(const QString& text);

// The filter as an SQL condition: with a prefix every field is written prefix.field; a
// filter that does not parse (or names a field the data set lacks) raises. The caller adds
// the parentheses. An empty filter gives an empty text.
QString MakeFilterCondition(const TDataSet* dataSet, const QString& filter, int filterOptions,
                            const QString& prefix);

// The key values of the restriction compared with their fields, joined by " AND ", in
// parentheses; the last one as a LIKE prefix when the restriction checks prefixes. Literals
// follow the kinds of the description's fields and its server kind; a number that does not
// read as one raises 10032, a key field the description lacks 10034. No key values: empty.
QString MakeRestrictSQL(const TTblInfo& description, const TRestrictInfo& restriction);

// A name from the system's tick count and the process id, decimal when `radixFlag` is 7,
// hexadecimal otherwise; it is added to the list. No name is given twice within the process
// (a taken one moves on to the next free number), nor by two programs at the same moment.
QString MakeUniqueName(QStringList& list, int radixFlag);
