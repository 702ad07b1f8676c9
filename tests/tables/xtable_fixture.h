#pragma once
// Extended-table tests on each server: a fresh database under the alias XTEST, the table
// manager on the test's TBLMAN.DAT, and described tables made physical with a few rows.

#include "platform/db/table.h"
#include "support/test_databases.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables_fixture.h"

#include <QVariantList>

#include <memory>
#include <vector>

class XTableTest : public TablesTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        db = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("XTEST"));
        db->Open();
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
    }
    void TearDown() override
    {
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        TablesTest::TearDown();
    }

    int ServerKind() const { return IsFirebird(GetParam()) ? 4 : 0; }

    void Describe(TTblInfo& info, const QString& alias)
    {
        info.Alias = alias;
        info.PhysicalName = alias;
        info.Database = QStringLiteral("XTEST");
        info.ServerKind = static_cast<quint8>(ServerKind());
    }
    // The cards: ID, NAIM, SUMMA, DATA, OK, KOD, with a primary index on ID.
    void DescribeCards(TTblInfo& info)
    {
        Describe(info, QStringLiteral("CARDS"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "SUMMA", 0, 12, 2);
        AddField(info, "DATA", 2);
        AddField(info, "OK", 3);
        TTblField* kod = AddField(info, "KOD", 1, 10);
        kod->Alias = "Kod";
        kod->ElementName = "DOC@KOD";
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "CARDS_PK";
        pk->Caption = "По номеру";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
    }
    // The cards whose KOD offers a list of allowed values.
    void DescribeCardsWithList(TTblInfo& info, const QString& kodList)
    {
        DescribeCards(info);
        TTblField* kod = info.FindFieldByName("KOD");
        kod->HasValueList = true;
        kod->ValueList = kodList;
    }
    // The physical table of the description with the rows, and the description stored.
    void MakeTable(TTblInfo& info, const std::vector<QVariantList>& rows, bool save = true)
    {
        TTable t;
        t.DatabaseName = info.Database;
        t.TableName = info.PhysicalName;
        info.FillFieldDefs(t.FieldDefs());
        info.FillIndexDefs(t.IndexDefs());
        t.CreateTable();
        t.Open();
        for (const QVariantList& row : rows) {
            t.Append();
            for (qsizetype i = 0; i < row.size(); ++i) t.Fields()[int(i)].SetValue(row[i]);
            t.Post();
        }
        t.Close();
        if (save) GetTblMan()->SaveTblInfo(info, false);
    }
    void MakeCards()
    {
        TTblInfo info;
        DescribeCards(info);
        MakeTable(info, {{1, QStringLiteral("Станок"), 100.5, QDate(2024, 1, 31), true, QStringLiteral("A")},
                         {2, QStringLiteral("Здание"), 2000.0, QDate(2023, 6, 1), false, QStringLiteral("B")},
                         {3, QStringLiteral("Авто"), 30.25, QVariant(), true, QStringLiteral("Z")}});
    }

    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
};

inline std::string XTableDriverName(const ::testing::TestParamInfo<TestDriver>& info)
{
    return TestDriverName(info.param).toStdString();
}
