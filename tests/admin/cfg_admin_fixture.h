#pragma once
// The configuration tables on each server as the installation describes them (CFG_CONFIGURATION
// with "MAIN" 1 and "SECOND" 2, CFG_CONFIGDATA, CFG_METADATA, CFG_APPLICATION), the store's
// own tables, the accounts and the audit log; new identifiers counted from 500.

#include "admin_fixture.h"

#include "admin/cfg_admin.h"
#include "config/cfg_tables.h"
#include "config/config_base_db.h"
#include "config/store_environment.h"

class CfgAdminTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        previousIds = SetConfigNewIdHook([this](const QString&, const QString&, const QString&) { return ++storeIds; });
        services.lastId = 500;
        // The DAT store asks the user of the administration, as the program's logon installs.
        SetCurrentUserKindProvider([this] { return int(adm.CurrentUser.Kind); });
        CreateCfgTables(*db, Firebird());
        db->Execute(QStringLiteral(
            "CREATE TABLE CFG_APPLICATION (ID INTEGER NOT NULL PRIMARY KEY, COMPUTER VARCHAR(64) NOT NULL, "
            "MODULE VARCHAR(16) NOT NULL, CFG_ID INTEGER NOT NULL, USER_NAME VARCHAR(64) NOT NULL, "
            "CONSTRAINT CFG_APPLICATION_UK UNIQUE (COMPUTER, MODULE, USER_NAME))"));
        DescribeLog();
        DescribeAccounts();
        DescribeCfg(QStringLiteral("CFG_CONFIGURATION"), {{"ID", 0}, {"NAME", 60}});
        DescribeCfg(QStringLiteral("CFG_CONFIGDATA"), {{"ID", 0}, {"METADATA_ID", 0}, {"NAME", 60}});
        DescribeCfg(QStringLiteral("CFG_METADATA"), {{"ID", 0}, {"DESCRIPTION", 255}, {"VERSION", 0}, {"SIGN", 2}});
        DescribeCfg(QStringLiteral("CFG_APPLICATION"),
                    {{"ID", 0}, {"COMPUTER", 64}, {"MODULE", 16}, {"CFG_ID", 0}, {"USER_NAME", 64}});
    }
    void TearDown() override
    {
        SetConfigNewIdHook(std::move(previousIds));
        SetCurrentUserKindProvider({});
        AdminTest::TearDown();
    }
    // Fields of width 0 are 32-bit integers, the others texts of that width.
    void DescribeCfg(const QString& alias, const std::vector<std::pair<const char*, int>>& fields,
                     const QString& physical = {})
    {
        TTblInfo info;
        Describe(info, alias);
        if (!physical.isEmpty()) info.PhysicalName = physical;
        for (const auto& [name, width] : fields) {
            if (width == 0)
                AddField(info, QLatin1String(name), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
            else
                AddField(info, QLatin1String(name), TblKind::Character, width);
        }
        Create(info, false);
    }
    int Count(const QString& sql) { return Column(sql).value(0).toInt(); }
    // A DAT file with one part, one collection and two values, signed "TF" version 3.
    QString MakeDat(const QString& name, const QString& text)
    {
        const QString path = dir.File(name);
        TConfigBaseFile f;
        EXPECT_TRUE(f.CreateFile(path, 128));
        const int part = f.OpenPart(0, QStringLiteral("ЧАСТЬ"), true);
        const int coll = f.OpenCollection(part, QStringLiteral("СВОЙСТВА"), true);
        f.WriteString(coll, 1, text);
        f.WriteInteger(coll, 2, 42);
        f.CloseCollection(coll);
        f.ClosePart(part);
        f.SetSign(3, QStringLiteral("TF"));
        f.Close();
        return path;
    }
    // The text export of a DAT file, for comparing trees.
    QString DatText(const QString& path)
    {
        TConfigBaseFile f;
        EXPECT_TRUE(f.Open(path, false, QString()));
        const QString out = path + QStringLiteral(".txt");
        f.ExportText(out);
        f.Close();
        QFile file(out);
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll().toHex());
    }

    TConfigNewIdHook previousIds;
    qint32 storeIds = 1000;
};
