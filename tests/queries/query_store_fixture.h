#pragma once
// Query-library tests: a fresh folder as the start directory with a query store in it, and
// descriptions made in the test.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_fixture.h"
#include "configdb/store_paths.h"
#include "queries/query_info.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>


class QueryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        StorePlaces().QueriesDatFolder.clear();
    }
    void TearDown() override
    {
        ClearDatPathList();
        StorePlaces().QueriesDatFolder.clear();
    }
    QString File(const QString& name) const { return dir.File(name); }

    // A new store of kind "QR" holding the descriptions, closed.
    void MakeStore(const QString& name, std::initializer_list<const TQueryInfo*> infos)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(name));
        store.SetSign(2, QStringLiteral("QR"));
        for (const TQueryInfo* info : infos) info->Save(store);
        store.Close();
    }
    // The stored form of a store in the store's own text form.
    QByteArray TextOf(const QString& name)
    {
        TConfigBase store;
        EXPECT_TRUE(store.Open(name, false, QString()));
        const QString text = name + QStringLiteral(".txt");
        store.ExportText(text);
        store.Close();
        return FileBytes(File(text));
    }

    TempFolder dir;
};

// A description of the main group with one input parameter of the given type.
inline std::unique_ptr<TQueryInfo> SimpleQuery(const QString& name, const QString& sql)
{
    auto info = std::make_unique<TQueryInfo>();
    info->Name = name;
    info->SQL = sql;
    return info;
}

inline TQueryParam* AddParam(TQueryInfo& info, const QString& name, qint8 type, const QString& value,
                             quint8 kind = 0)
{
    TQueryParam* p = info.Params.Add();
    p->Name = name;
    p->TypeCode = type;
    p->Value = value;
    p->Kind = kind;
    return p;
}
