#pragma once
// The tables of the fixed-asset module and the fields its statements rely on, by logical
// name; the installation's descriptions map them to physical names and must name them all.

#include <QStringList>

struct TOCTable {
    const char* alias;
    const char* fields;  // separated by blanks
};

// Every table with its relied-on fields, in one list.
const TOCTable* OCTables();
int OCTableCount();
QStringList OCTableFields(const TOCTable& table);
