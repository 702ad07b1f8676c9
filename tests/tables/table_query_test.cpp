// The query over described tables: its generated texts on every server kind, and on each
// server it reads, writes edits back (a new row's key read back), refuses a row changed
// meanwhile and writes a joined row's tables each with its own fields.

#include "platform/base/exception.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/ib_objects.h"
#include "tables/table_query.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// AUTOS: ID (autoincrement), A, B, keyed on ID.
void DescribeAutos(TTblInfo& info, int kind)
{
    info.Alias = info.PhysicalName = "AUTOS";
    info.Database = "XTEST";
    info.ServerKind = quint8(kind);
    AddField(info, "ID", 0, 0, 0, {}, 15);
    AddField(info, "A", 1, 20);
    AddField(info, "B", 0, 12, 2);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "AUTOS_PK";
    pk->Key = "ID";
    // Both flags are set, but a primary index is enough for the query to treat it as the key.
    pk->Primary = pk->Unique = true;
}

// PAIRS: K1, K2 (required), V, keyed on both.
void DescribePairs(TTblInfo& info, int kind, const QString& key = "K1; K2")
{
    info.Alias = info.PhysicalName = "PAIRS";
    info.Database = "XTEST";
    info.ServerKind = quint8(kind);
    AddField(info, "K1", 0, 0, 0, {}, 11)->NotNull = true;
    AddField(info, "K2", 1, 5)->NotNull = true;
    AddField(info, "V", 1, 20);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "PAIRS_PK";
    // The default key has a blank after the semicolon, so the reader of the list must trim each
    // name; otherwise " K2" would match no field.
    pk->Key = key;
    pk->Primary = pk->Unique = true;
}

// Checks only the generated texts and the conditions added to joins, without opening a query on a
// server.
class TableQueryTexts : public TablesTest {};

TEST_F(TableQueryTexts, SingleTableStatementsPerServerKind)
{
    struct Case {
        int kind;
        QString select;
        // A list because some servers fetch the new key along with the insert: MS SQL adds a
        // second SELECT, InterBase a RETURNING clause. Oracle instead reads its sequence through a
        // separate identity query, and Sybase has neither here.
        QStringList insert;
        // The autoincrement ID is never in the SET list, so its value cannot change in an edit and
        // the update may look for :ID. The delete uses :OLD_ID.
        QString modify, erase, identity;
    } const cases[] = {
        {3, "SELECT ([ID]) as [ID],([A]) as [A],([B]) as [B] FROM [AUTOS]",
         {"INSERT INTO [AUTOS] ([A],[B]) VALUES (:A,:B)", "SELECT SCOPE_IDENTITY(),@@ROWCOUNT"},
         "UPDATE [AUTOS] SET [A]= :A,[B]= :B WHERE [ID] = :ID", "DELETE FROM [AUTOS] WHERE [ID] = :OLD_ID", ""},
        {5, "SELECT ([ID]) as [ID],([A]) as [A],([B]) as [B] FROM [AUTOS]",
         {"INSERT INTO [AUTOS] ([A],[B]) VALUES (:A,:B)"},
         "UPDATE [AUTOS] SET [A]= :A,[B]= :B WHERE [ID] = :ID", "DELETE FROM [AUTOS] WHERE [ID] = :OLD_ID", ""},
        {7, "SELECT (\"ID\") as \"ID\",(\"A\") as \"A\",(\"B\") as \"B\" FROM \"AUTOS\"",
         {"INSERT INTO \"AUTOS\" (\"A\",\"B\") VALUES (:A,:B)"},
         "UPDATE \"AUTOS\" SET \"A\"= :A,\"B\"= :B WHERE \"ID\" = :ID", "DELETE FROM \"AUTOS\" WHERE \"ID\" = :OLD_ID",
         "SELECT \"AUTOS_SEQ\".CURRVAL FROM SYS.DUAL"},
        {4, "SELECT (\"ID\") as \"ID\",(\"A\") as \"A\",(\"B\") as \"B\" FROM \"AUTOS\"",
         {"INSERT INTO \"AUTOS\" (\"A\",\"B\") VALUES (:A,:B)", " RETURNING \"ID\""},
         "UPDATE \"AUTOS\" SET \"A\"= :A,\"B\"= :B WHERE \"ID\" = :ID", "DELETE FROM \"AUTOS\" WHERE \"ID\" = :OLD_ID", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TTblInfo info;
        DescribeAutos(info, c.kind);
        TTableQuery q;
        ASSERT_TRUE(q.BuildSelectSQL(&info));
        EXPECT_EQ(q.SQL, QStringList{c.select});
        EXPECT_EQ(q.DatabaseName, "XTEST");
        ASSERT_TRUE(q.UpdateSQL);
        // UpdateObject is a plain pointer to the object that UpdateSQL owns, so it must not
        // outlive it.
        EXPECT_EQ(q.UpdateObject, q.UpdateSQL.get());
        EXPECT_TRUE(q.CachedUpdates());
        EXPECT_EQ(q.UpdateSQL->InsertSQL, c.insert);
        EXPECT_EQ(q.UpdateSQL->ModifySQL, QStringList{c.modify});
        EXPECT_EQ(q.UpdateSQL->DeleteSQL, QStringList{c.erase});
        EXPECT_EQ(q.KeyFieldName, "ID");
        // Without an identity query the text counts as empty, which is what every kind but 7
        // expects.
        EXPECT_EQ(q.IdentityQuery ? q.IdentityQuery->SQL.join(u'\n') : QString(), c.identity);
    }
}

TEST_F(TableQueryTexts, KeysOfTwoFieldsAndTablesWithoutAUniqueKey)
{
    TTblInfo pairs;
    DescribePairs(pairs, 3);
    TTableQuery q;
    ASSERT_TRUE(q.BuildSelectSQL(&pairs));
    ASSERT_TRUE(q.UpdateSQL);
    // K1 and K2 can be edited and therefore stand in the SET list. The WHERE clause has to use
    // their old values, or an edited key would look for a row that does not exist yet.
    EXPECT_EQ(q.UpdateSQL->ModifySQL.join(u'\n'),
              "UPDATE [PAIRS] SET [K1]= :K1,[K2]= :K2,[V]= :V WHERE [K1] = :OLD_K1 AND [K2] = :OLD_K2");
    EXPECT_EQ(q.UpdateSQL->DeleteSQL.join(u'\n'), "DELETE FROM [PAIRS] WHERE [K1] = :OLD_K1 AND [K2] = :OLD_K2");
    // No single column identifies a row here, so the name stays empty, unlike the ID of AUTOS.
    EXPECT_TRUE(q.KeyFieldName.isEmpty());

    // What serves as the key: a primary index, else a unique one over required fields only.
    struct Case {
        const char* what;
        bool primary, unique, required;
        // A unique index over a field that may be empty does not count, since several rows could
        // hold NULL there and the key would not find one row.
        bool keyed;
    } const cases[] = {
        {"primary", true, true, false, true},
        {"unique, required fields", false, true, true, true},
        {"unique, a field may be empty", false, true, false, false},
        {"neither primary nor unique", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTblInfo info;
        info.Alias = info.PhysicalName = "LOOSE";
        info.Database = "XTEST";
        AddField(info, "K", 1, 5)->NotNull = c.required;
        AddField(info, "V", 1, 5);
        TTblIndex* index = info.Indexes.Add();
        index->Name = "LOOSE_K";
        index->Key = "K";
        index->Primary = c.primary;
        index->Unique = c.unique;
        TTableQuery t;
        // The select is built in all four cases. A missing key only means that no update
        // statements are made.
        ASSERT_TRUE(t.BuildSelectSQL(&info));
        EXPECT_EQ(t.UpdateSQL != nullptr, c.keyed);
    }
}

TEST_F(TableQueryTexts, ReadOnlyFieldListAndJoinedSelect)
{
    TTblInfo pairs;
    DescribePairs(pairs, 0);
    TTableQuery ro;
    // Set before building, because BuildSelectSQL decides there whether to create the update
    // statements.
    ro.ReadOnly = true;
    ASSERT_TRUE(ro.BuildSelectSQL(&pairs, "K2,V"));
    EXPECT_EQ(ro.SQL.join(u'\n'), "SELECT (\"K2\") as \"K2\",(\"V\") as \"V\" FROM \"PAIRS\"");
    EXPECT_FALSE(ro.UpdateSQL);
    EXPECT_EQ(ro.UpdateObject, nullptr);
    TTableQuery none;
    none.ReadOnly = true;
    // A field list that matches nothing leaves no columns to select, so the call returns false and
    // SQL stays empty rather than holding half a statement.
    EXPECT_FALSE(none.BuildSelectSQL(&pairs, "NOTHING"));
    EXPECT_TRUE(none.SQL.isEmpty());

    // Three tables: the further ones qualified after the first, their conditions joined.
    TTblInfo autos, third;
    DescribeAutos(autos, 0);
    third.Alias = "THIRD";
    third.PhysicalName = "T3";
    third.Database = "XTEST";
    // Alias X and column XN differ so that the join shows both uses: the condition reads "XN", and
    // the result column is THIRD_X.
    AddField(third, "X", 1, 5)->FieldName = "XN";
    TTableQuery q;
    q.SetMultiTable(true);
    ASSERT_TRUE(q.IsMultiTable());
    q.Tables->Add(pairs);
    TTQ_TableItem* a = q.Tables->Add(autos);
    TTQ_TableItem* t = q.Tables->Add(third);
    // Field names are matched without regard to case: "a" and "k2" come out as "A" and "K2" in the
    // condition.
    a->AddJoin("a", "PAIRS", "k2");
    // The value goes into a parameter named after the table's alias and the number of the value,
    // here TQJ_THIRD_1, and never into the SQL text.
    t->AddJoinValue("X", "<>", QStringLiteral("O'N; DROP TABLE T3"));
    t->AddJoin("X", "AUTOS", "A", ">=");
    // Added to the column list as it stands, so it must bring its own leading comma.
    q.ExtraSelect = ",1 as ONE";
    // With several tables the descriptions come from q.Tables, so no single one is passed.
    ASSERT_TRUE(q.BuildSelectSQL(nullptr));
    // Result columns are named table alias, underscore, field alias, which keeps equal field names
    // from different tables apart. The conditions follow the order of the tables and, within a
    // table, the order in which they were added.
    EXPECT_EQ(q.SQL.join(u'\n'),
              "SELECT (\"PAIRS\".\"K1\") as \"PAIRS_K1\",(\"PAIRS\".\"K2\") as \"PAIRS_K2\",(\"PAIRS\".\"V\") as \"PAIRS_V\","
              "\"AUTOS\".\"ID\" as \"AUTOS_ID\",\"AUTOS\".\"A\" as \"AUTOS_A\",\"AUTOS\".\"B\" as \"AUTOS_B\","
              "\"THIRD\".\"XN\" as \"THIRD_X\",1 as ONE"
              " FROM \"PAIRS\" \"PAIRS\",\"AUTOS\" \"AUTOS\",\"T3\" \"THIRD\""
              " WHERE \"AUTOS\".\"A\" = \"PAIRS\".\"K2\" AND \"THIRD\".\"XN\" <> :TQJ_THIRD_1"
              " AND \"THIRD\".\"XN\" >= \"AUTOS\".\"A\"");
    EXPECT_EQ(q.ParamByName("TQJ_THIRD_1").Value().toString(), "O'N; DROP TABLE T3");
    // The first table's statements, on its columns.
    ASSERT_TRUE(q.UpdateSQL);
    // Parameters follow the result column names, hence :OLD_PAIRS_K1, while the statement itself
    // names the plain column of the table.
    EXPECT_EQ(q.UpdateSQL->DeleteSQL.join(u'\n'), "DELETE FROM \"PAIRS\" WHERE \"K1\" = :OLD_PAIRS_K1 AND \"K2\" = :OLD_PAIRS_K2");
    // Only the first table gets update statements by itself; a further table stays read only until
    // BuildUpdateSQL is called on its item.
    EXPECT_FALSE(a->UpdateSQL);
    a->BuildUpdateSQL();
    ASSERT_TRUE(a->UpdateSQL);
    // The autoincrement ID is left out of the insert, and KeyFieldName gives the result column,
    // AUTOS_ID, that receives the new key.
    EXPECT_EQ(a->UpdateSQL->InsertSQL.join(u'\n'), "INSERT INTO \"AUTOS\" (\"A\",\"B\") VALUES (:AUTOS_A,:AUTOS_B)");
    EXPECT_EQ(a->KeyFieldName, "AUTOS_ID");

    // Conditions only from the dictionary's names and the listed comparisons.
    struct Bad {
        // Each step offers one wrong part: the item's own field, the other table's field, the
        // other table, or the comparison. LIKE is refused as well because it is not among the
        // accepted comparisons.
        std::function<void()> step;
    } const bad[] = {
        {[&] { t->AddJoin("NOPE", "AUTOS", "A"); }},
        {[&] { t->AddJoin("X", "AUTOS", "A; DROP"); }},
        {[&] { t->AddJoin("X", "NOTABLE", "A"); }},
        {[&] { t->AddJoin("X", "AUTOS", "A", "= 1 OR 1 ="); }},
        {[&] { t->AddJoinValue("X", "LIKE", 1); }},
    };
    // Taken before the failing calls to show that a refused condition leaves nothing behind,
    // neither text nor a half-added entry.
    const QString before = t->JoinCondition();
    for (const Bad& b : bad) EXPECT_THROW(b.step(), Exception);
    EXPECT_EQ(t->JoinCondition(), before);

    // A joined table without stored fields selects nothing.
    TTblInfo empty;
    empty.Alias = empty.PhysicalName = "EMPTY";
    TTableQuery e;
    e.SetMultiTable(true);
    e.Tables->Add(pairs);
    e.Tables->Add(empty);
    // One table without columns fails the whole select, even though PAIRS could supply its own.
    EXPECT_FALSE(e.BuildSelectSQL(nullptr));
    EXPECT_TRUE(e.SQL.isEmpty());
    e.SetMultiTable(false);
    EXPECT_FALSE(e.IsMultiTable());
}

TEST_F(TableQueryTexts, UnknownAliasesAndReadOnlyEntries)
{
    TTableQuery q;
    // An empty alias and an unknown one give different messages, and neither may leave any text in
    // SQL.
    for (const QString& alias : {QString(), QStringLiteral("NOWHERE")}) {
        try {
            q.BuildSelectForAlias(alias);
            ADD_FAILURE() << "no error for " << alias.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(alias.isEmpty() ? "Не задан псевдоним таблицы" : "Нет описания таблицы 'NOWHERE'"))
                << e.Message().toStdString();
        }
    }
    EXPECT_TRUE(q.SQL.isEmpty());
    TTblInfo pairs;
    DescribePairs(pairs, 0);
    q.SetMultiTable(true);
    TTQ_TableItem* item = q.Tables->Add(pairs);
    try {
        // The item was added but no statements were built for it, so Apply has nothing to write
        // with and must say so instead of silently doing nothing.
        item->Apply();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TTQ_TableItem 'PAIRS' is read only");
    }
}

// On the servers.

class TableQueryEngine : public XTableTest {
protected:
    // Reads through a query of its own, so the result is what the server holds and not the rows
    // cached in the query under test. An empty result gives an invalid QVariant, which would count
    // as 0 in toInt.
    QVariant Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << sql;
        q.Open();
        const QVariant v = q.IsEmpty() ? QVariant() : q.Fields()[0].Value();
        q.Close();
        return v;
    }
    void MakeAutos()
    {
        TTblInfo info;
        DescribeAutos(info, ServerKind());
        MakeTable(info, {});
        // On Firebird a trigger supplies the ID, and the table must exist before the trigger can
        // be created on it.
        if (IsFirebird(GetParam())) CreateIBTrigger(info);
    }
    void MakePairs()
    {
        TTblInfo info;
        DescribePairs(info, ServerKind());
        // The third row has a NULL V, so the tests also compare and update a field that started
        // out empty.
        MakeTable(info, {{1, "a", "один"}, {2, "b", "два"}, {3, "a", QVariant()}});
    }
    // Returns an empty text when the step does not throw, so comparing with a message also fails
    // if no error came. Only Exception is caught; another type would fail the test by itself.
    static QString ErrorOf(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, TableQueryEngine, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TableQueryEngine, NewRowsShowTheServersKeyAndEditsAreWritten)
{
    MakeAutos();
    TTableQuery q;
    ASSERT_TRUE(q.BuildSelectForAlias("autos"));
    q.Open();
    std::vector<int> ids;
    for (const char* a : {"первый", "O'Neil"}) {
        q.Append();
        q.FieldByName("A").SetAsString(QString::fromUtf8(a));
        q.FieldByName("B").SetAsFloat(1.25);
        q.Post();
        // Post alone has written the row, without ApplyUpdates. This is what lets the server's key
        // be read from the current row on the next line.
        EXPECT_FALSE(q.UpdatesPending());
        ids.push_back(q.FieldByName("ID").AsInteger());
    }
    // Stops the test here, as the later statements are built from these numbers.
    ASSERT_GT(ids[0], 0);
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(Scalar(QString("SELECT A FROM AUTOS WHERE ID=%1").arg(ids[1])).toString(), "O'Neil");

    // Changed, then deleted: each written at once by its key.
    q.Edit();
    q.FieldByName("B").SetAsFloat(7.5);
    q.Post();
    EXPECT_DOUBLE_EQ(Scalar(QString("SELECT B FROM AUTOS WHERE ID=%1").arg(ids[1])).toDouble(), 7.5);
    // An edit of B must not disturb A, including the quote in its value.
    EXPECT_EQ(Scalar(QString("SELECT A FROM AUTOS WHERE ID=%1").arg(ids[1])).toString(), "O'Neil");
    q.Delete();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM AUTOS").toInt(), 1);
    // Reads the table again after the delete; the one row left must be the first one inserted.
    q.Refresh();
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), ids[0]);
}

TEST_P(TableQueryEngine, AnotherUsersChangeIsNeverOverwritten)
{
    MakePairs();
    TTableQuery q;
    ASSERT_TRUE(q.BuildSelectForAlias("PAIRS"));
    q.Open();

    // Another user changes a field this edit leaves alone: both changes stay.
    db->Execute("UPDATE PAIRS SET V='чужое' WHERE K1=3");
    ASSERT_TRUE(q.Locate("K1", Variant(3)));
    q.Edit();
    // K2 is part of the key, so the row has to be found by the old pair 3 and 'a' before it
    // becomes 3 and 'c'.
    q.FieldByName("K2").SetAsString("c");
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Scalar("SELECT V FROM PAIRS WHERE K1=3 AND K2='c'").toString(), "чужое");

    // ...and the same field: the edit is refused and stays pending, the other's value kept.
    ASSERT_TRUE(q.Locate("K1", Variant(2)));
    // Comes after the query has read the row, so the value of V it remembers no longer matches the
    // server.
    db->Execute("UPDATE PAIRS SET V='другое' WHERE K1=2");
    q.Edit();
    q.FieldByName("V").SetAsString("моё");
    q.Post();
    // Post raised nothing; for this table the row is sent and the conflict noticed only in
    // ApplyUpdates.
    EXPECT_EQ(ErrorOf([&] { q.ApplyUpdates(); }), "Запись изменена другим пользователем");
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(Scalar("SELECT V FROM PAIRS WHERE K1=2").toString(), "другое");

    // A row deleted meanwhile: its delete is refused the same way.
    q.CancelUpdates();
    db->Execute("DELETE FROM PAIRS WHERE K1=1");
    // The row is gone from the server but is still among those the query has read, so Locate finds
    // it.
    ASSERT_TRUE(q.Locate("K1", Variant(1)));
    q.Delete();
    EXPECT_EQ(ErrorOf([&] { q.ApplyUpdates(); }), "Запись изменена другим пользователем");
    EXPECT_TRUE(q.UpdatesPending());
}

TEST_P(TableQueryEngine, AKeyThatFindsTwoRowsWritesNothing)
{
    // The description calls K unique; the physical table does not hold it so.
    db->Execute("CREATE TABLE DUPS (K INTEGER NOT NULL, V VARCHAR(10))");
    db->Execute("INSERT INTO DUPS (K, V) VALUES (1, 'x')");
    db->Execute("INSERT INTO DUPS (K, V) VALUES (1, 'x')");
    TTblInfo info;
    Describe(info, "DUPS");
    AddField(info, "K", 0, 0, 0, {}, 11)->NotNull = true;
    AddField(info, "V", 1, 10);
    TTblIndex* index = info.Indexes.Add();
    index->Name = "DUPS_K";
    index->Key = "K";
    // Together with the required K, Unique makes this index count as a key, so editing is allowed
    // and the duplicate shows up only when the update runs.
    index->Unique = true;
    GetTblMan()->SaveTblInfo(info, false);
    TTableQuery q;
    ASSERT_TRUE(q.BuildSelectForAlias("DUPS"));
    q.Open();
    q.Edit();
    q.FieldByName("V").SetAsString("y");
    q.Post();
    // An update that meets more than one row is refused with the same message as one that meets
    // none: anything but exactly one row is a conflict.
    EXPECT_EQ(ErrorOf([&] { q.ApplyUpdates(); }), "Запись изменена другим пользователем");
    EXPECT_TRUE(q.UpdatesPending());
    // Both rows still hold 'x', so the update that touched them was taken back.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM DUPS WHERE V='x'").toInt(), 2);
}

TEST_P(TableQueryEngine, ATableWithoutAUniqueKeyIsNotEdited)
{
    db->Execute("CREATE TABLE LOOSE (K INTEGER, V VARCHAR(10))");
    db->Execute("INSERT INTO LOOSE (K, V) VALUES (1, 'x')");
    TTblInfo info;
    Describe(info, "LOOSE");
    AddField(info, "K", 0, 0, 0, {}, 11);
    AddField(info, "V", 1, 10);
    // Neither Primary nor Unique is set, so this index cannot serve as a key.
    TTblIndex* index = info.Indexes.Add();
    index->Name = "LOOSE_K";
    index->Key = "K";
    GetTblMan()->SaveTblInfo(info, false);
    TTableQuery q;
    ASSERT_TRUE(q.BuildSelectForAlias("LOOSE"));
    q.Open();
    EXPECT_EQ(q.FieldByName("V").AsString().trimmed(), "x");
    const QString refused = "Таблица 'LOOSE' не имеет уникального ключа для изменения";
    // The refusal comes when the change is started, not when it is saved, so no input is lost.
    // Reading the table works as usual, and the state stays dsBrowse.
    EXPECT_EQ(ErrorOf([&] { q.Edit(); }), refused);
    EXPECT_EQ(ErrorOf([&] { q.Append(); }), refused);
    EXPECT_EQ(ErrorOf([&] { q.Delete(); }), refused);
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM LOOSE").toInt(), 1);
}

TEST_P(TableQueryEngine, AJoinedRowWritesEachTableItsOwnFields)
{
    MakeCards();
    TTblInfo kinds;
    Describe(kinds, "KINDS");
    AddField(kinds, "KOD", 1, 10)->NotNull = true;
    // The alias differs from the column: the joined result shows KINDS_NAME, while direct SQL must
    // use KIND_NAME.
    AddField(kinds, "NAME", 1, 20)->FieldName = "KIND_NAME";
    TTblIndex* pk = kinds.Indexes.Add();
    pk->Name = "KINDS_PK";
    pk->Key = "KOD";
    pk->Primary = pk->Unique = true;
    MakeTable(kinds, {{"A", "Оборудование"}, {"B", "Недвижимость"}, {"Z", "Прочее"}});

    TTableQuery q;
    q.SetMultiTable(true);
    q.Tables->Add("CARDS");
    TTQ_TableItem* k = q.Tables->Add("KINDS");
    // "Kod" is the alias in the CARDS description; the condition links each card to the row of its
    // kind.
    k->AddJoin("KOD", "CARDS", "Kod");
    k->AddJoinValue("KOD", "<>", QStringLiteral("Z"));
    ASSERT_TRUE(q.BuildSelectSQL(nullptr));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    ASSERT_TRUE(q.Locate("CARDS_ID", Variant(2)));
    EXPECT_EQ(q.FieldByName("KINDS_NAME").AsString().trimmed(), "Недвижимость");

    // Without statements of its own the joined table is not written.
    q.Edit();
    q.FieldByName("CARDS_NAIM").SetAsString("Склад");
    // KINDS has no update statements yet, so this change is dropped without an error while the
    // card's own field is saved.
    q.FieldByName("KINDS_NAME").SetAsString("не пишется");
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Scalar("SELECT NAIM FROM CARDS WHERE ID=2").toString().trimmed(), "Склад");
    EXPECT_EQ(Scalar("SELECT KIND_NAME FROM KINDS WHERE KOD='B'").toString().trimmed(), "Недвижимость");

    // With them, both tables in one transaction: a refusal of the second leaves the first
    // unwritten too.
    k->BuildUpdateSQL();
    // Reads the rows again so that both tables start from the server's current values before the
    // conflict is set up.
    q.Refresh();
    ASSERT_TRUE(q.Locate("CARDS_ID", Variant(1)));
    // Changes the second table behind the query's back, so the statement for CARDS would succeed
    // and the one for KINDS must fail.
    db->Execute("UPDATE KINDS SET KIND_NAME='чужое' WHERE KOD='A'");
    q.Edit();
    q.FieldByName("CARDS_SUMMA").SetAsFloat(5.5);
    q.FieldByName("KINDS_NAME").SetAsString("Станки");
    q.Post();
    EXPECT_EQ(ErrorOf([&] { q.ApplyUpdates(); }), "Запись изменена другим пользователем");
    // SUMMA is still 100.5 and not 5.5, so the update of CARDS was rolled back along with the
    // refused one.
    EXPECT_DOUBLE_EQ(Scalar("SELECT SUMMA FROM CARDS WHERE ID=1").toDouble(), 100.5);
    // Discards both refused changes. The same edit is then accepted without an explicit Refresh,
    // since nobody has changed the row in between.
    q.CancelUpdates();
    ASSERT_TRUE(q.Locate("CARDS_ID", Variant(1)));
    q.Edit();
    q.FieldByName("CARDS_SUMMA").SetAsFloat(5.5);
    q.FieldByName("KINDS_NAME").SetAsString("Станки");
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_DOUBLE_EQ(Scalar("SELECT SUMMA FROM CARDS WHERE ID=1").toDouble(), 5.5);
    EXPECT_EQ(Scalar("SELECT KIND_NAME FROM KINDS WHERE KOD='A'").toString().trimmed(), "Станки");
    // The joined row updated its existing kind; a count above 3 would mean that it had been
    // inserted as a new one.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KINDS").toInt(), 3);
}

}  // namespace
