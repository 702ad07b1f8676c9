#pragma once
// What the table-dictionary tests share: a fresh installation folder with an empty
// TBLMAN.DAT of its kind, and neighbour services that a test can set.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

class FakeTblServices final : public TblServices {
public:
    FakeTblServices() { previous_ = SetTblServices(this); }
    ~FakeTblServices() override { SetTblServices(previous_); }

    QString QualifyingOwner(const QString& database) override { return owners.value(database); }
    std::optional<bool> ConfigBool(const QString& key) override
    {
        if (!params.contains(key)) return std::nullopt;
        return params.value(key);
    }
    void LogMetaDataChange(const QString& text) override { log << text; }
    QString LogonUserName() override { return user; }
    int DecodeVer(int index) override { return index == 1 ? version1 : index == 2 ? version2 : 0; }
    void EncodeVer(int version, int index) override { encoded << QString::number(index) + u'=' + QString::number(version); }
    qint64 NewId(const QString& table, const QString& database, const QString& field, int) override
    {
        idRequests << table + u'|' + database + u'|' + field;
        return ++lastId;
    }

    QMap<QString, QString> owners;
    QMap<QString, bool> params;
    QStringList log;
    QStringList idRequests;
    QStringList encoded;
    QString user;
    int version1 = 0, version2 = 0;
    qint64 lastId = 100;

private:
    TblServices* previous_ = nullptr;
};

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        {
            // Blocks of 32 bytes, so that a test can fill the store to its limit in moments.
            TConfigBaseFile file;
            ASSERT_TRUE(file.CreateFile(dir.File(QStringLiteral("TBLMAN.DAT")), 32));
            file.Close();
        }
        TConfigBase store;
        ASSERT_TRUE(store.Open(QStringLiteral("TBLMAN.DAT"), false, QString()));
        store.SetSign(2, QStringLiteral("TB"));
        store.Close();
    }
    void TearDown() override { ClearDatPathList(); }

    TempFolder dir;
    FakeTblServices services;
};

// A store opened on TBLMAN.DAT for the length of a test step.
class OpenStore {
public:
    OpenStore() { EXPECT_TRUE(store.Open(QStringLiteral("TBLMAN.DAT"), false, QString())); }
    TConfigBase* operator->() { return &store; }
    TConfigBase& operator*() { return store; }
    TConfigBase store;
};

// A field description whose alias is its name.
inline TTblField* AddField(TTblInfo& info, const QString& name, int kind, int length = 0, int decimals = 0,
                           const QString& caption = {}, int subtype = 0)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = name;
    f->Kind = static_cast<quint8>(kind);
    f->SubType = static_cast<quint8>(subtype);
    f->Length = length;
    f->Decimals = decimals;
    f->Caption = caption;
    return f;
}
