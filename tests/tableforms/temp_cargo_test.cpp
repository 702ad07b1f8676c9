// The local copy of a table form's server table: attaching it, reloading it on the record the
// user was on, the load query and the split of a load around the current record.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/temp_cargo.h"
#include "tables/local_temp_copy.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// ASSETS: ID (auto-increment), GRP, NAIM (20 characters on the server, 8 in the
// description), indexed by ID and by GRP;ID; rows 1..4 of groups A, A, B, A.
class TempCargoTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo info;
        Describe(info, QStringLiteral("ASSETS"));
        info.Caption = QStringLiteral("Средства");
        AddField(info, "ID", 0, 0, 0, {}, 15);
        AddField(info, "GRP", 1, 5);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ASSETS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        TTblIndex* byGroup = info.Indexes.Add();
        byGroup->Name = "ASSETS_GRP";
        byGroup->Key = "GRP;ID";
        MakeTable(info, {{1, "A", "x"}, {2, "A", "y"}, {3, "B", "z"}, {4, "A", "w"}}, false);
        info.FindFieldByName("NAIM")->Length = 8;
        GetTblMan()->SaveTblInfo(info, false);
        if (GetParam() == TestDriver::Firebird) db->Execute("ALTER TABLE ASSETS ALTER ID RESTART WITH 100");
        table.SetTblAlias("ASSETS");
    }
    void RestrictTo(TRestrictInfo& r, const QString& group)
    {
        r.KeyField[0] = "GRP";
        r.KeyVal[0] = group;
        r.NumKeyFields = 1;
        r.NumKeyVals = 1;
    }
    QString Current() { return table.FieldByName("ID").AsString() + ':' + table.FieldByName("NAIM").AsString(); }

    ScriptedPrompts prompts;
    TXTable table;
    TTempCargo copy;
};
INSTANTIATE_TEST_SUITE_P(Drivers, TempCargoTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TempCargoTest, AttachingTakesTheKeyAsANumberAndTheServersStringSizes)
{
    copy.AttachTable(table);
    EXPECT_TRUE(table.FUseTempCargo);
    EXPECT_TRUE(copy.AutoIncKey);
    EXPECT_EQ(table.TblInfo().Fields.GetItem(0)->SubType, 11);
    EXPECT_EQ(table.TblInfo().FindFieldByName("NAIM")->Length, 20);
    EXPECT_EQ(table.TblInfo().FindFieldByName("GRP")->Length, 5);
    // Not opened yet: a reload is refused with its warning.
    prompts.Answer(mrOk, "Ошибочный вызов");
    EXPECT_FALSE(copy.TempReload(nullptr));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text,
              QStringLiteral("Ошибочный вызов TTempCargo::TempReload.\nТаблица не была открыта как временная"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Средства"));
}

// A reload reads the server's rows of the restriction again and comes back to the record the
// user was on; one outside the restriction gives the nearest record of the order.
TEST_P(TempCargoTest, AReloadKeepsTheCurrentRecordOrTheNearestOne)
{
    copy.AttachTable(table);
    RestrictTo(table.RestrictInfo, "A");
    table.Open();
    ASSERT_TRUE(copy.TempReload(nullptr));
    EXPECT_EQ(table.RecordCount(), 3);
    ASSERT_TRUE(table.Locate("ID", 2));
    db->Execute("UPDATE ASSETS SET NAIM = 'changed' WHERE ID = 2");
    db->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (50, 'A', 'theirs')");
    ASSERT_TRUE(copy.TempReload(nullptr));
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(Current(), QStringLiteral("2:changed"));
    // Another branch: the record of group A is outside it; the nearest by the key follows.
    TRestrictInfo other;
    RestrictTo(other, "B");
    ASSERT_TRUE(table.Locate("ID", 4));
    ASSERT_TRUE(copy.TempReload(&other));
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(Current(), QStringLiteral("3:z"));
    // The last record after a reload of sort mode "3", once.
    RestrictTo(table.RestrictInfo, "A");
    table.ApplyRestriction(nullptr);
    copy.SortMode = "3";
    ASSERT_TRUE(copy.TempReload(&table.RestrictInfo));
    EXPECT_EQ(Current(), QStringLiteral("50:theirs"));
    EXPECT_EQ(copy.SortMode, QStringLiteral("2"));
    ASSERT_TRUE(table.Locate("ID", 1));
    ASSERT_TRUE(copy.TempReload(nullptr));
    EXPECT_EQ(Current(), QStringLiteral("1:x"));
    EXPECT_TRUE(prompts.shown().empty());
    // Nothing of the reloads reached the server table.
    TQuery q;
    q.DatabaseName = "XTEST";
    q.SQL << "SELECT COUNT(*) FROM ASSETS";
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 5);
}


// A reload gives the table back its filters as they were: a tree form sets the filter text of
// a branch, reloads the copy and only then switches the filter on, which must select that
// branch's rows; "all" switches it off again.
TEST_P(TempCargoTest, AReloadLeavesTheFilterStateAsItWas)
{
    copy.AttachTable(table);
    table.Open();
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_EQ(table.RecordCount(), 4);
    for (int round = 0; round < 2; ++round) {
        table.SetFilter("GRP = 'A'");
        ASSERT_TRUE(copy.TempReload(nullptr));
        EXPECT_FALSE(table.Filtered());
        EXPECT_FALSE(table.FXFiltered);
        table.SetXFiltered(true);
        EXPECT_TRUE(table.Filtered());
        EXPECT_EQ(table.RecordCount(), 3) << round;
        for (table.First(); !table.Eof(); table.Next()) EXPECT_EQ(table.FieldByName("GRP").AsString(), "A");
        // Reloaded while filtered: still filtered.
        ASSERT_TRUE(copy.TempReload(nullptr));
        EXPECT_TRUE(table.Filtered());
        EXPECT_TRUE(table.FXFiltered);
        EXPECT_EQ(table.RecordCount(), 3) << round;
        table.SetFilter(QString());
        ASSERT_TRUE(copy.TempReload(nullptr));
        table.SetXFiltered(false);
        EXPECT_EQ(table.RecordCount(), 4) << round;
    }
    EXPECT_TRUE(prompts.shown().empty());
}
// The load query: the restriction, the form's filter and the application's condition in
// one WHERE; "(NOLOCK)" only for Microsoft SQL with kfg_CachNoLock.
TEST_P(TempCargoTest, TheLoadQueryJoinsItsConditions)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "texts alone, once";
    copy.Table = &table;
    TRestrictInfo r;
    RestrictTo(r, "A");
    EXPECT_EQ(copy.LoadQuery(nullptr, QString()).join('|'), QStringLiteral("SELECT * FROM \"ASSETS\""));
    copy.ExtraWhere = "ID > 0";
    EXPECT_EQ(copy.LoadQuery(&r, "(NAIM = 'x')").join('|').toStdString(),
              "SELECT * FROM \"ASSETS\"|WHERE ((\"GRP\"='A') AND (NAIM = 'x') AND ID > 0)");
    table.TblInfo().ServerKind = 3;
    table.TblInfo().PhysicalName = "dbo.ASSETS";
    EXPECT_EQ(copy.LoadQuery(nullptr, QString()).join('|'), QStringLiteral("SELECT * FROM [dbo].[ASSETS]|(NOLOCK)|WHERE (ID > 0)"));
    copy.NoLock = false;
    EXPECT_EQ(copy.LoadQuery(nullptr, QString()).join('|'), QStringLiteral("SELECT * FROM [dbo].[ASSETS]|WHERE (ID > 0)"));
}

// The split of a load around the current record for one to three index fields, nulls
// sorting first and taken apart where a field may hold one; the values are bound, never
// written into the text.
TEST(TempCargoSplit, TheTermsSelectTheRowsBeforeAfterAndEqual)
{
    struct Case {
        QStringList fields;
        QVariantList values;
        const char* before;
        const char* beforeNulls;
        const char* after;
        const char* equal;
        std::vector<bool> notNull = {};
    };
    const std::vector<Case> cases = {
        {{"A"}, {5}, R"((("A"<:S0)))", R"(("A" IS NULL))", R"((("A">:S0)))", R"("A"=:S0)"},
        {{"A"}, {QVariant()}, "", "", R"(("A" IS NOT NULL))", R"("A" IS NULL)"},
        {{"A", "B"}, {5, "x'y"}, R"((("A"<:S0)) OR ("A"=:S0 AND ("B"<:S1)))", R"(("A" IS NULL) OR ("A"=:S0 AND "B" IS NULL))",
         R"((("A">:S0)) OR ("A"=:S0 AND ("B">:S1)))", R"("A"=:S0 AND "B"=:S1)"},
        {{"A", "B", "C"}, {QVariant(), 2, QVariant()}, R"(("A" IS NULL AND ("B"<:S1)))", R"(("A" IS NULL AND "B" IS NULL))",
         R"(("A" IS NOT NULL) OR ("A" IS NULL AND ("B">:S1)) OR ("A" IS NULL AND "B"=:S1 AND "C" IS NOT NULL))",
         R"("A" IS NULL AND "B"=:S1 AND "C" IS NULL)"},
        // A field that holds no NULL has no condition for its NULL rows.
        {{"A", "B"}, {5, 7}, R"((("A"<:S0)) OR ("A"=:S0 AND ("B"<:S1)))", R"(("A"=:S0 AND "B" IS NULL))",
         R"((("A">:S0)) OR ("A"=:S0 AND ("B">:S1)))", R"("A"=:S0 AND "B"=:S1)", {true, false}},
        {{"A", "B"}, {QVariant(), 7}, R"(("A" IS NULL AND ("B"<:S1)))", "",
         R"(("A" IS NOT NULL) OR ("A" IS NULL AND ("B">:S1)))", R"("A" IS NULL AND "B"=:S1)", {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join(';').toStdString());
        TTempCargo copy;
        copy.BuildSplit(c.fields, c.values, 0, c.notNull);
        EXPECT_EQ(copy.WhereBefore.toStdString(), c.before);
        EXPECT_EQ(copy.WhereBeforeNulls.toStdString(), c.beforeNulls);
        EXPECT_EQ(copy.WhereAfter.toStdString(), c.after);
        EXPECT_EQ(copy.WhereEqual.toStdString(), c.equal);
        ASSERT_EQ(copy.SplitValues.size(), size_t(c.values.size()));
        for (qsizetype i = 0; i < c.values.size(); ++i) EXPECT_EQ(copy.SplitValues[size_t(i)], c.values[i]);
    }
}

// Fields described NOT NULL and those the server declares so hold no NULL; a primary-index
// field only where the server's primary key admits none (not SQLite's unique index).
TEST(TempCargoSplit, NotNullFieldsAreTheDescribedTheDeclaredAndTheServersKey)
{
    TTblInfo info;
    for (const char* name : {"ID", "CODE", "NAME"}) {
        TTblField* f = info.Fields.Add();
        f->Alias = f->FieldName = QString::fromLatin1(name);
    }
    info.Fields.GetItem(1)->NotNull = true;
    TTblIndex* pk = info.Indexes.Add();
    pk->Key = QStringLiteral("ID");
    pk->Primary = true;
    TTblIndex* other = info.Indexes.Add();
    other->Key = QStringLiteral("NAME");
    struct Case {
        int serverKind;
        QStringList declared;
        std::vector<bool> notNull;  // of NAME, id, CODE, GONE
    };
    const std::vector<Case> cases = {
        {TblServer::Paradox, {}, {false, false, true, false}},
        {TblServer::Paradox, {"ID"}, {false, true, true, false}},
        {TblServer::Paradox, {"name"}, {true, false, true, false}},
        {TblServer::OtherSQL, {}, {false, false, true, false}},
        {TblServer::InterBase, {}, {false, true, true, false}},
        {TblServer::Oracle, {}, {false, true, true, false}},
        {TblServer::MSSQL, {}, {false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverKind);
        info.ServerKind = quint8(c.serverKind);
        EXPECT_EQ(TTempCargo::NotNullFields(info, {"NAME", "id", "CODE", "GONE"}, c.declared), c.notNull);
    }
}

TEST(TempCargoConnections, EveryNameIsNew)
{
    std::set<QString> names;
    for (int i = 0; i < 1000; ++i) {
        const QString name = TempCargoConnectionName();
        EXPECT_TRUE(name.startsWith("TMP_CARGO_"));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 1000u);
}

}  // namespace
