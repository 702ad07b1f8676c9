#pragma once
// A unique index the program gives a table whose description lacks one, where a rule ("one
// rate per currency and date", "one number per mnemonic group") was only a check before the
// post: nothing when the table has such an index already; a table that already holds repeats
// keeps every row and gets no index, and its repeats are handed back to be told.

#include <QString>
#include <QStringList>

#include <functional>

class TQuery;
class TTblInfo;

enum class TUniqueKeyState { Unique, Repeats, NoTable };

// The table of the description and the fields of the aliases: the index named
// <physical table name> + suffix on those fields is made when no unique or primary index of
// the database covers exactly them (in any order). Each repeated set of values is given to
// `repeat` with the query on it: the key's columns in order, then their count. Errors of the
// database pass.
TUniqueKeyState MakeUniqueKeyIndex(const TTblInfo& info, const QStringList& fieldAliases, const QString& suffix,
                                   const std::function<void(TQuery&)>& repeat);
// Whether the list of an index's fields is exactly the names, in any order, case aside.
bool IsKeyOfFields(const QString& indexFields, const QStringList& names);
// The name of the index MakeUniqueKeyIndex gives the table.
QString OwnUniqueIndexName(const TTblInfo& info, const QString& suffix);
