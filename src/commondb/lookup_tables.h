#pragma once
// TLookupTable borrows the table manager's shared open table of an alias for a scope;
// TCheckTable opens a table once to make sure that it exists and matches its description.

#include "tables/tbl_info.h"

#include <QString>

class TXTable;

class TLookupTable {
public:
    // An alias the dictionary does not know raises the table error 10011 "Нет описания
    // таблицы" (with noRaise: Table stays null). When the manager cannot lend the table it has
    // shown why itself, and the scope then raises the silent EAbort unless noRaise.
    TLookupTable(const QString& alias, bool noRaise = false, bool onlyIfDescribed = false);
    ~TLookupTable();
    TLookupTable(const TLookupTable&) = delete;
    TLookupTable& operator=(const TLookupTable&) = delete;

    TXTable* Table = nullptr;
};

class TCheckTable {
public:
    explicit TCheckTable(QString alias, bool copyDescription = false)
        : Alias(std::move(alias)), CopyDescription(copyDescription) {}
    // Opens the table by its alias and closes it again; errors of the table layer pass.
    void Check();

    QString Alias;
    bool CopyDescription;
    TTblInfo Description;  // filled by Check when CopyDescription is set
};

// Checks the tables in argument order; the first failure ends the call.
template <class... Tables>
void CheckTables(TCheckTable& first, TCheckTable& second, Tables&... more)
{
    first.Check();
    second.Check();
    (more.Check(), ...);
}
