// A server temporary copy kept between openings of tables of the same description.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/test_databases.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <QSqlQuery>

namespace {

// ASSETS: ID (auto-increment), GRP, NAIM; rows 1..4 with groups A, A, B, A.
class XTableKeptCopyTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        Describe(info, QStringLiteral("ASSETS"));
        AddField(info, "ID", 0, 0, 0, {}, 15);
        AddField(info, "GRP", 1, 5);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ASSETS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(info, {{1, "A", "x"}, {2, "A", "y"}, {3, "B", "z"}, {4, "A", "w"}});
    }
    // A table of the group's rows as a form opens it: kept copy, the group alone.
    std::unique_ptr<TXTable> OpenGroup(const QString& group, bool keep = true)
    {
        auto t = std::make_unique<TXTable>();
        t->SetTblAlias("ASSETS");
        t->RestrictInfo.KeyField[0] = "GRP";
        t->RestrictInfo.KeyVal[0] = group;
        t->RestrictInfo.NumKeyFields = 1;
        t->RestrictInfo.NumKeyVals = 1;
        t->FKeepTempCopy = keep;
        t->SetTempMode(true);
        t->Open();
        return t;
    }
    // "ID:GRP:NAIM" of the table's rows as it shows them.
    static QStringList Shown(TXTable& t)
    {
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName("ID").AsString() + ':' + t.FieldByName("GRP").AsString().trimmed() + ':' +
                        t.FieldByName("NAIM").AsString().trimmed();
        return rows;
    }
    // The working copies the database holds.
    QStringList CopiesInDatabase(TDatabase& on)
    {
        TQuery q;
        q.DatabaseName = on.DatabaseName;
        q.SQL << (IsFirebird(GetParam())
                      ? QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'ZZX'")
                      : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'ZZX%'"));
        q.Open();
        QStringList names;
        for (q.First(); !q.Eof(); q.Next()) names << q.Fields()[0].AsString().trimmed();
        names.sort();
        return names;
    }
    std::unique_ptr<TDatabase> OtherUser()
    {
        auto other = std::make_unique<TDatabase>();
        other->DatabaseName = "XOTHER";
        other->AliasName = "XTEST";
        other->Params = db->Params;
        other->Open();
        return other;
    }
    TTblInfo info;
};
INSTANTIATE_TEST_SUITE_P(Drivers, XTableKeptCopyTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The next table of the description works on the same copy and shows its own rows only; a
// table opened while the copy is in use gets one of its own; the connection's closing drops
// every kept copy.
TEST_P(XTableKeptCopyTest, TheNextOpeningTakesTheKeptCopyAndShowsItsOwnRowsOnly)
{
    QString kept;
    {
        auto a = OpenGroup("A");
        kept = a->TableName;
        EXPECT_EQ(Shown(*a), (QStringList{"1:A:x", "2:A:y", "4:A:w"}));
        a->First();
        a->Edit();
        a->FieldByName("NAIM").SetValue(QStringLiteral("edited"));
        a->Post();
    }
    EXPECT_EQ(CopiesInDatabase(*db), QStringList{kept});
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT NAIM FROM ASSETS WHERE ID = 1";
        q.Open();
        EXPECT_EQ(q.Fields()[0].AsString().trimmed(), QStringLiteral("edited"));  // written back as before
    }
    {
        auto b = OpenGroup("B");
        EXPECT_EQ(b->TableName, kept);
        EXPECT_EQ(Shown(*b), QStringList{"3:B:z"});
        // In use: another table of the same description gets a copy of its own.
        auto a = OpenGroup("A");
        EXPECT_NE(a->TableName, kept);
        EXPECT_EQ(Shown(*a), (QStringList{"1:A:edited", "2:A:y", "4:A:w"}));
        EXPECT_EQ(Shown(*b), QStringList{"3:B:z"});
    }
    EXPECT_EQ(CopiesInDatabase(*db).size(), 2);
    {
        auto a = OpenGroup("A");
        EXPECT_EQ(Shown(*a), (QStringList{"1:A:edited", "2:A:y", "4:A:w"}));
    }
    db->Close();
    db->Open();
    EXPECT_EQ(CopiesInDatabase(*db), QStringList());
}

// A description changed between openings gets a fresh copy with its new column, and the copy
// of the old description goes.
TEST_P(XTableKeptCopyTest, AChangedDescriptionGetsAFreshCopy)
{
    QString kept;
    {
        auto a = OpenGroup("A");
        kept = a->TableName;
    }
    db->Execute("ALTER TABLE ASSETS ADD NOTE VARCHAR(10)");
    db->Execute("UPDATE ASSETS SET NOTE = 'n3' WHERE ID = 3");
    AddField(info, "NOTE", 1, 10);
    GetTblMan()->SaveTblInfo(info, false);
    {
        auto b = OpenGroup("B");
        EXPECT_NE(b->TableName, kept);
        ASSERT_TRUE(b->FindField("NOTE"));
        EXPECT_EQ(b->FieldByName("NOTE").AsString().trimmed(), QStringLiteral("n3"));
        EXPECT_EQ(CopiesInDatabase(*db), QStringList{b->TableName});
    }
}

// A kept copy that another connection changed, wrote into or dropped is not taken as it is.
TEST_P(XTableKeptCopyTest, ACopyAnotherConnectionTouchedIsNotTrusted)
{
    const bool firebird = IsFirebird(GetParam());
    struct TCase {
        const char* what;
        QString (*sql)(const QString& copy, bool firebird);
        bool sameCopy;  // the copy is taken, emptied
    } cases[] = {
        {"a column added",
         [](const QString& c, bool fb) { return "ALTER TABLE " + c + (fb ? " ADD EXTRA INTEGER" : " ADD EXTRA INTEGER"); }, false},
        {"rows written", [](const QString& c, bool) { return "INSERT INTO " + c + " (ID, GRP, NAIM) VALUES (9, 'A', 'theirs')"; }, true},
        {"dropped", [](const QString& c, bool) { return "DROP TABLE " + c; }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        QString kept;
        {
            auto a = OpenGroup("A");
            kept = a->TableName;
        }
        {
            auto other = OtherUser();
            other->Execute(c.sql(kept, firebird));
        }
        auto b = OpenGroup("B");
        EXPECT_EQ(b->TableName == kept, c.sameCopy);
        EXPECT_EQ(Shown(*b), QStringList{"3:B:z"});
        b.reset();
        EXPECT_EQ(CopiesInDatabase(*db).size(), 1);
        TXTable::DropKeptTempCopies(*db);
        EXPECT_EQ(CopiesInDatabase(*db), QStringList());
    }
}

// SQLite refuses to drop a table while a statement of the connection runs: a copy whose drop
// failed as its table went is dropped once it can be, at latest when the connection closes.
TEST_P(XTableKeptCopyTest, ACopyThatCouldNotBeDroppedIsDroppedLater)
{
    if (IsFirebird(GetParam())) GTEST_SKIP() << "the refusal is SQLite's";
    QString copy;
    {
        QSqlQuery running(db->Handle());
        ASSERT_TRUE(running.exec("SELECT ID FROM ASSETS"));
        ASSERT_TRUE(running.next());
        auto t = OpenGroup("A", false);
        copy = t->TableName;
        t.reset();
        EXPECT_EQ(CopiesInDatabase(*db), QStringList{copy});
    }
    // The next copy opened on the connection drops it first.
    {
        auto t = OpenGroup("B");
        EXPECT_EQ(Shown(*t), QStringList{"3:B:z"});
        EXPECT_FALSE(CopiesInDatabase(*db).contains(copy));
    }
    {
        QSqlQuery running(db->Handle());
        ASSERT_TRUE(running.exec("SELECT ID FROM ASSETS"));
        ASSERT_TRUE(running.next());
        auto t = OpenGroup("A", false);
        copy = t->TableName;
        t.reset();
    }
    db->Close();
    db->Open();
    EXPECT_EQ(CopiesInDatabase(*db), QStringList());
}

}  // namespace
