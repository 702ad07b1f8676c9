#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/error_text.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <QRegularExpression>

namespace {

// ASSETS: ID (auto-increment), GRP, NAIM; rows 1..4 with groups A, A, B, A.
class XTableTempTest : public XTableTest {
protected:
    void MakeAssets(bool autoInc = true)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("ASSETS"));
        AddField(info, "ID", 0, 0, 0, {}, autoInc ? 15 : 11);
        AddField(info, "GRP", 1, 5);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ASSETS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(info, {{1, "A", "x"}, {2, "A", "y"}, {3, "B", "z"}, {4, "A", "w"}});
        // The rows above were written with their numbers; new ones are numbered after them.
        if (autoInc && GetParam() == TestDriver::Firebird) db->Execute("ALTER TABLE ASSETS ALTER ID RESTART WITH 100");
    }
    void Restrict(TXTable& t, const QString& group)
    {
        t.RestrictInfo.KeyField[0] = "GRP";
        t.RestrictInfo.KeyVal[0] = group;
        t.RestrictInfo.NumKeyFields = 1;
        t.RestrictInfo.NumKeyVals = 1;
    }
    // The table in server temporary mode on the rows of group A; the copy's name.
    QString OpenCopyOfGroupA(TXTable& t)
    {
        t.SetTblAlias("ASSETS");
        Restrict(t, "A");
        t.SetTempMode(true);
        t.Open();
        return t.TableName;
    }
    // "ID:GRP:NAIM" of every row of a table, by ID.
    QStringList Rows(const QString& table)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT ID, GRP, NAIM FROM " + table + " ORDER BY ID";
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << q.Fields()[0].AsString().trimmed() + ':' + q.Fields()[1].AsString().trimmed() + ':' +
                        q.Fields()[2].AsString().trimmed();
        return rows;
    }
    bool Exists(const QString& table)
    {
        TTable t;
        t.DatabaseName = "XTEST";
        t.TableName = table;
        return t.Exists();
    }
};
INSTANTIATE_TEST_SUITE_P(Drivers, XTableTempTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The copy holds the rows in scope; the write-back changes on the server only what changed
// in the copy, so that what another user inserted or changed meanwhile stays.
TEST_P(XTableTempTest, CopiesTheScopeAndWritesBackOnlyWhatChanged)
{
    MakeAssets();
    TXTable t;
    const QString copy = OpenCopyOfGroupA(t);
    ASSERT_TRUE(copy.startsWith("ZZX")) << copy.toStdString();
    EXPECT_EQ(Rows(copy), (QStringList{"1:A:x", "2:A:y", "4:A:w"}));
    EXPECT_EQ(t.FTempKeyField, QStringLiteral("ID"));

    db->Execute("UPDATE " + copy + " SET NAIM = 'changed' WHERE ID = 2");
    db->Execute("DELETE FROM " + copy + " WHERE ID = 4");
    db->Execute("INSERT INTO " + copy + " (GRP, NAIM) VALUES ('A', 'new')");
    // Another user meanwhile.
    db->Execute("UPDATE ASSETS SET NAIM = 'other' WHERE ID = 1");
    db->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (50, 'A', 'theirs')");

    t.Close();
    QStringList rows = Rows("ASSETS");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.mid(0, 3), (QStringList{"1:A:other", "2:A:changed", "3:B:z"}));
    EXPECT_TRUE(rows.contains("50:A:theirs"));
    EXPECT_EQ(rows.filter(":A:new").size(), 1);
    EXPECT_FALSE(Exists(copy));

    t.SetTempMode(false);
    EXPECT_EQ(t.TableName, QStringLiteral("ASSETS"));
    t.Open();
    EXPECT_EQ(t.RecordCount(), 5);  // the server table itself again
    t.Close();
}

TEST_P(XTableTempTest, RefusesADescriptionWithoutAutoIncrementField)
{
    MakeAssets(false);
    TXTable t;
    t.SetTblAlias("ASSETS");
    t.SetTempMode(true);
    const QString text = ErrorOf([&] { t.Open(); });
    EXPECT_TRUE(text.contains("Невозможно создать временную таблицу по описанию 'ASSETS'")) << text.toStdString();
    EXPECT_TRUE(text.contains("В описании таблицы отсутствует автоинкрементное поле")) << text.toStdString();
    EXPECT_FALSE(t.Active());
}

// A write-back the server refuses leaves the server table as it was and the copy open for
// another try.
TEST_P(XTableTempTest, AFailedWriteBackRollsBackAndKeepsTheCopy)
{
    MakeAssets();
    db->Execute("CREATE UNIQUE INDEX ASSETS_NAIM ON ASSETS (NAIM)");
    TXTable t;
    const QString copy = OpenCopyOfGroupA(t);
    db->Execute("INSERT INTO " + copy + " (GRP, NAIM) VALUES ('A', 'new')");
    db->Execute("UPDATE " + copy + " SET NAIM = 'z' WHERE ID = 2");  // row 3 has it on the server
    EXPECT_ANY_THROW(t.Close());
    EXPECT_TRUE(t.Active());
    EXPECT_TRUE(Exists(copy));
    EXPECT_EQ(Rows("ASSETS"), (QStringList{"1:A:x", "2:A:y", "3:B:z", "4:A:w"}));
    EXPECT_FALSE(db->InTransaction());

    db->Execute("UPDATE " + copy + " SET NAIM = 'y2' WHERE ID = 2");
    t.Close();
    EXPECT_FALSE(Exists(copy));
    const QStringList rows = Rows("ASSETS");
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"1:A:x", "2:A:y2", "3:B:z", "4:A:w"}));
    EXPECT_EQ(rows.size(), 5);
}

// The copy's names on the other server kinds: decimal on Oracle, hexadecimal elsewhere,
// "dbo." in front on Microsoft SQL; the surrogate key "T..." leads with its own primary index.
TEST_P(XTableTempTest, NamesTheCopyAsEachServerKindWants)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "the descriptions alone, once";
    struct Case {
        int kind;
        const char* pattern;
    };
    for (const Case& c : {Case{3, "^dbo\\.ZZX[0-9A-F]+$"}, Case{7, "^ZZX[0-9]+$"}, Case{4, "^ZZX[0-9A-F]+$"}}) {
        SCOPED_TRACE(c.kind);
        TTblInfo info;
        const QString alias = QStringLiteral("ASSETS%1").arg(c.kind);
        Describe(info, alias);
        info.ServerKind = quint8(c.kind);
        AddField(info, "ID", 0, 0, 0, {}, 15);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ASSETS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(alias);
        t.PrepareTempTable(false);
        EXPECT_TRUE(QRegularExpression(c.pattern).match(t.TableName).hasMatch()) << t.TableName.toStdString();
        const TTblInfo& copy = t.TblInfo();
        ASSERT_EQ(copy.Fields.Count(), 3);
        EXPECT_TRUE(copy.Fields.GetItem(0)->FieldName.startsWith('T'));
        EXPECT_EQ(copy.Fields.GetItem(0)->SubType, 15);
        EXPECT_EQ(copy.Fields.GetItem(1)->SubType, 11);
        ASSERT_EQ(copy.Indexes.Count(), 2);
        EXPECT_TRUE(copy.Indexes.GetItem(0)->Primary);
        EXPECT_EQ(copy.Indexes.GetItem(0)->Key, copy.Fields.GetItem(0)->FieldName);
        EXPECT_FALSE(copy.Indexes.GetItem(1)->Primary);
        EXPECT_TRUE(copy.Indexes.GetItem(1)->Name.startsWith('I'));
        EXPECT_EQ(t.FTempKeyField, QStringLiteral("ID"));
        EXPECT_EQ(t.FSavedTblInfo->PhysicalName, alias);
    }
}

TEST_P(XTableTempTest, BatchMoveFromAppendsByTheSameFieldNames)
{
    MakeAssets();
    db->Execute("CREATE TABLE INCOMING (ID INTEGER, NAIM VARCHAR(20), EXTRA INTEGER)");
    db->Execute("INSERT INTO INCOMING (ID, NAIM, EXTRA) VALUES (10, 'p', 1)");
    db->Execute("INSERT INTO INCOMING (ID, NAIM, EXTRA) VALUES (11, 'q', 2)");
    TTable src;
    src.DatabaseName = "XTEST";
    src.TableName = "INCOMING";
    TXTable t;
    t.SetTblAlias("ASSETS");
    EXPECT_EQ(t.BatchMoveFrom(src, batAppend, 0), 2);
    EXPECT_EQ(Rows("ASSETS").mid(4), (QStringList{"10::p", "11::q"}));
}

}  // namespace
