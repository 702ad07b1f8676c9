#pragma once
// The settlements journal's store of named queries: one manager for the program's life, read
// on the first look-up.

#include <QString>

class TQueryInfo;

// The description of the named query in the store (it belongs to the store), or null; the
// flags are those of TQueryMan::FindQuery.
TQueryInfo* OpenOplataQuery(const QString& name, int flags);
// Drops what the store read, so that the next look-up reads it again (a store replaced).
void ForgetOplataQueries();
