#pragma once
// The posting schemes' tables of the shipped descriptions, made in the benchmark's database.

#include "bench_dictionary.h"
#include "tables/xtable.h"

// False when the shipped descriptions cannot be read.
inline bool MakeSchemeTables(const QString& folder)
{
    const QString shipped = QDir(folder).filePath(QStringLiteral("DEFAULT_TBLMAN.DAT"));
    if (!ImportDefaultStore(shipped, "TB", ":/default/TBLMAN.TXT")) return false;
    GetTblMan()->SetStoreName(shipped);
    GetTblMan()->LoadList();
    for (const char* alias : {"LST_MIRRORS", "LST_METHODS", "LST_MDATASETS", "LST_MFIELDS", "LST_MLINKS"}) {
        TXTable t;
        t.SetTblAlias(QLatin1String(alias));
        t.CreateTable(false, true);
    }
    return true;
}
