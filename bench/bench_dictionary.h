#pragma once
// An empty table dictionary (TBLMAN.DAT) in the benchmark's folder, made the table manager's.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "tables/tbl_man.h"

#include <QDir>

inline void UseBenchDictionary(const QString& folder)
{
    SetStartDirectory(folder);
    ClearDatPathList();
    const QString store = QDir(folder).filePath(QStringLiteral("TBLMAN.DAT"));
    TConfigBase base;
    base.Create(store);
    base.SetSign(2, QStringLiteral("TB"));
    base.Close();
    GetTblMan()->SetStoreName(store);
}
