#pragma once
// Descriptions and table forms as the default configuration ships them, for tests that stand
// on the program's own tables.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/config_text.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline QString DefaultContentFile(const char* name)
{
    return QStringLiteral(TRAMIN_SOURCE_DIR "/data/default/") + QString::fromLatin1(name);
}

// The description of `alias` in the default TBLMAN.TXT, read through a scratch store made
// beside the test's own; the table manager works on `ownStore` again afterwards.
inline void DefaultTableInfo(const QString& alias, const QString& scratch, const QString& ownStore, TTblInfo& info)
{
    if (!QFile::exists(scratch)) {
        TConfigBaseFile store;
        EXPECT_TRUE(store.CreateFile(scratch, kDefaultDatBlockSize));
        store.SetSign(2, QStringLiteral("TB"));
        ImportConfigText(store, DefaultContentFile("TBLMAN.TXT"));
        store.Close();
    }
    GetTblMan()->SetStoreName(scratch);
    GetTblMan()->ReadTblInfo(alias, info);
    GetTblMan()->SetStoreName(ownStore);
}

// The default TFMAN.TXT into a table-form store.
inline void ImportDefaultTableForms(const QString& storeFile)
{
    TConfigBase store;
    ASSERT_TRUE(store.Open(storeFile, false, QString()));
    store.ImportText(DefaultContentFile("TFMAN.TXT"));
    store.Close();
}
