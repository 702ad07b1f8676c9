// The table manager's physical tables: the statements of every server kind as text, and on
// SQLite and Firebird the creation, index DDL, renaming, existence, dropping and listing,
// with failures that leave the table and what serves it whole.

#include "platform/base/string_list.h"
#include "platform/db/firebird_ddl.h"
#include "platform/db/table_catalog.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_physical.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// The names are read back from the database, not taken from a TTblInfo, so the index tests see
// what the DDL really made. Upper-casing keeps a lookup of "CARDS_NAIM" independent of the case in
// which a driver reports names.
QStringList IndexNames(TDatabase& db, const QString& table)
{
    TIndexDefs defs;
    ReadIndexDefs(db, table, defs);
    QStringList names;
    for (int i = 0; i < defs.Count(); ++i) names << defs.Items(i).Name.toUpper();
    names.sort();
    return names;
}

// Copies the list into a QStringList, which EXPECT_EQ can compare and print whole and which stays
// as it was when the source list is passed to a later call.
QStringList Lines(const TStringList& list)
{
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i) lines << list[i];
    return lines;
}

}  // namespace

// Golden text of the kinds that are not run here, and the local kinds' SQLite form.
TEST(PhysicalSqlText, EveryKindGetsItsStatementWithNamesQuotedAndValuesBound)
{
    // Kind 4 has no row here, since its rename has no statement text. Kinds 5 and 6 refuse the
    // rename but still drop, and their drop keeps the owner, while kind 3 cuts it: "dbo.KARTA"
    // gives [dbo].[KARTA] for 5 and [KARTA] for 3.
    struct Case {
        int kind;
        const char* rename;  // empty: refused
        const char* exists;  // empty: the driver's list
        const char* drop;
    } cases[] = {
        {0, R"(ALTER TABLE "KARTA" RENAME TO "KARTA2")", "", R"(DROP TABLE "KARTA")"},
        {1, R"(ALTER TABLE "KARTA" RENAME TO "KARTA2")", "", R"(DROP TABLE "KARTA")"},
        {3, "sp_rename 'KARTA','KARTA2'", "SELECT name FROM sysobjects WHERE type='U' AND name=:NAME",
         "DROP TABLE [KARTA]"},
        {5, "", "", "DROP TABLE [dbo].[KARTA]"},
        {6, "", "", R"(DROP TABLE "dbo"."KARTA")"},
        {7, R"(RENAME "DBO"."KARTA" TO "DBO"."KARTA2")", "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME=:NAME",
         R"(DROP TABLE "DBO"."KARTA")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // MS SQL renames and drops without the owner; the local kinds' names have none.
        const QString from = c.kind <= 1 ? "KARTA" : "dbo.KARTA";
        // The blanks around the new name are deliberate: kind 7 must still yield "DBO"."KARTA2",
        // so both parts are trimmed and upper-cased before they are quoted.
        const QString to = c.kind <= 1 ? "KARTA2" : " dbo.KARTA2 ";
        if (*c.rename)
            EXPECT_EQ(PhysicalSql::Rename(c.kind, from, to).Sql, QString::fromUtf8(c.rename));
        else
            EXPECT_EQ(ErrorOf([&] { PhysicalSql::Rename(c.kind, from, to); }),
                      QStringLiteral("Неизвестный драйвер таблицы"));
        // Exists returns an optional. Having no statement is folded into an empty string, so one
        // comparison serves the rows with a query and the rows without.
        const auto exists = PhysicalSql::Exists(c.kind, from);
        EXPECT_EQ(exists ? exists->Sql : QString(), QString::fromUtf8(c.exists));
        EXPECT_EQ(PhysicalSql::DropTable(c.kind, from), QString::fromUtf8(c.drop));
    }
    // The bound value has to match the catalogue's own spelling, so the owner is cut off for kind
    // 3, and for kind 7 " karta " is trimmed and upper-cased.
    EXPECT_EQ(PhysicalSql::Exists(3, "dbo.KARTA")->Binds.value("NAME"), QVariant("KARTA"));
    EXPECT_EQ(PhysicalSql::Exists(7, " karta ")->Binds.value("NAME"), QVariant("KARTA"));
    // Kind 4 is refused here as statement text, though the manager's RenameTable accepts it; the
    // Firebird rename test below covers that path.
    EXPECT_EQ(ErrorOf([] { PhysicalSql::Rename(4, "A", "B"); }), QStringLiteral("Неизвестный драйвер таблицы"));

    // A dependant is dropped only when the flag asks for it and the kind has one: kind 7 with true
    // names the sequence, while kind 7 with false and kind 3 with true give nothing.
    EXPECT_EQ(*PhysicalSql::DropDependants(7, "KARTA", true), QStringLiteral(R"(DROP SEQUENCE "KARTA_SEQ")"));
    EXPECT_FALSE(PhysicalSql::DropDependants(7, "KARTA", false));
    EXPECT_FALSE(PhysicalSql::DropDependants(3, "KARTA", true));

    // The second argument is an owner. For kind 7 a given owner switches the query from the user's
    // tables to the synonyms of that owner's tables, and an empty one lists the user's own tables.
    const auto synonyms = PhysicalSql::TableNames(7, "TRAMIN");
    EXPECT_EQ(synonyms->Sql,
              "SELECT SYNONYM_NAME FROM USER_SYNONYMS WHERE TABLE_OWNER=:OWNER ORDER BY SYNONYM_NAME");
    EXPECT_EQ(synonyms->Binds.value("OWNER"), QVariant("TRAMIN"));
    EXPECT_EQ(PhysicalSql::TableNames(7, "")->Sql, "SELECT TABLE_NAME FROM USER_TABLES ORDER BY TABLE_NAME");
    EXPECT_EQ(PhysicalSql::TableNames(3, "")->Sql,
              "SELECT u.name+'.'+o.name FROM sysobjects o, sysusers u WHERE u.name='dbo' AND o.uid=u.uid AND "
              "o.type='U' ORDER BY o.name");
    EXPECT_TRUE(PhysicalSql::TableNames(4, "")->Sql.startsWith("select RDB$RELATION_NAME from RDB$RELATIONS"));
    for (int kind : {0, 5, 6}) EXPECT_FALSE(PhysicalSql::TableNames(kind, "X")) << kind;
}

TEST(PhysicalSqlText, NamesThatAreNoIdentifiersAreRefusedBeforeAnyStatement)
{
    // One sample for each way a name can be malformed: a quote, a blank, an empty part, a third
    // part, nothing at all, quotes already in place, and a statement separator.
    for (const char* bad : {"KAR'TA", "KAR TA", "A..B", "A.B.C", "", "\"KARTA\"", "KARTA;DROP"}) {
        SCOPED_TRACE(bad);
        for (int kind : {0, 3, 5, 7}) {
            // Only the raising is checked, not the wording, because one loop covers several kinds
            // of bad name.
            EXPECT_FALSE(ErrorOf([&] { PhysicalSql::DropTable(kind, bad); }).isEmpty());
            // Kinds 0 and 5 have no existence statement for a good name, yet a bad one must still
            // raise. The name therefore has to be checked before the kind is found to have no
            // query.
            EXPECT_FALSE(ErrorOf([&] { PhysicalSql::Exists(kind, bad); }).isEmpty());
        }
        // Rename takes two names, so the bad one is tried once as the new name and once as the
        // old.
        EXPECT_FALSE(ErrorOf([&] { PhysicalSql::Rename(3, "KARTA", bad); }).isEmpty());
        EXPECT_FALSE(ErrorOf([&] { PhysicalSql::Rename(7, bad, "KARTA"); }).isEmpty());
    }
}

class PhysicalTables : public XTableTest {
protected:
    // Bound while the fixture is being constructed, before SetUp runs, so GetTblMan() must already
    // return a manager by then.
    TTblMan& man = *GetTblMan();
    // The description called ANY is just a carrier for the call; the table looked for is the one
    // named in the second argument.
    bool Exists(const QString& name)
    {
        TTblInfo info;
        Describe(info, "ANY");
        return man.TableExists(info, name);
    }
    // Opens the table afresh for each count and closes it before returning, so no cursor is left
    // on a table that the test goes on to rename or drop.
    int Rows(const QString& table)
    {
        TTable t;
        t.DatabaseName = "XTEST";
        t.TableName = table;
        t.Open();
        const int n = t.RecordCount();
        t.Close();
        return n;
    }
    bool Firebird() const { return GetParam() == TestDriver::Firebird; }
};
INSTANTIATE_TEST_SUITE_P(Drivers, PhysicalTables, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(PhysicalTables, CreationAndIndexDdlRunThroughATableOfTheCall)
{
    TTblInfo info;
    DescribeCards(info);
    info.IndexCreateMode = 1;
    // The pointer refers to the item inside info.Indexes, so the same definition is saved with the
    // description and later handed to DropIndex and CreateIndex.
    TTblIndex* naim = info.Indexes.Add();
    naim->Name = "CARDS_NAIM";
    naim->Key = "NAIM";
    GetTblMan()->SaveTblInfo(info, false);

    // Only the alias is passed, so the fields and indexes come from the description saved just
    // above; without that save there would be nothing to build from. The lower-case alias must
    // find it too.
    man.CreateTableByAlias("cards", false);
    EXPECT_TRUE(man.TableExists(info));
    EXPECT_TRUE(IndexNames(*db, "CARDS").contains("CARDS_NAIM"));

    // From here the index goes out and in twice, first by itself and then with the whole set. Each
    // step is checked in the database, so a call that did nothing would be caught by the next
    // expectation.
    man.DropIndex(info, *naim);
    EXPECT_FALSE(IndexNames(*db, "CARDS").contains("CARDS_NAIM"));
    man.CreateIndex(info, *naim);
    EXPECT_TRUE(IndexNames(*db, "CARDS").contains("CARDS_NAIM"));
    man.DropIndexes(info);
    EXPECT_FALSE(IndexNames(*db, "CARDS").contains("CARDS_NAIM"));
    {
        // CreateIndexes reports its progress, and the scripted prompts catch that text. The block
        // ends their life before the remaining steps.
        ScriptedPrompts prompts;
        man.CreateIndexes(info);
        EXPECT_TRUE(prompts.procMsgText.contains("CARDS_NAIM"));
    }
    EXPECT_TRUE(IndexNames(*db, "CARDS").contains("CARDS_NAIM"));
    TIndexDefs defs;
    ReadIndexDefs(*db, "CARDS", defs);
    EXPECT_NE(defs.Primary(), nullptr);
    // The key is already in place at this point, and the call must accept that: an exception here
    // would fail the test.
    man.CreatePrimaryIndex(info);

    TTblInfo plain;
    Describe(plain, "PLAIN");
    AddField(plain, "KOD", 1, 10);
    // PLAIN has a field but no index, so the error comes from the description; the table itself is
    // created only afterwards, and without a key.
    EXPECT_EQ(ErrorOf([&] { man.CreatePrimaryIndex(plain); }),
              QStringLiteral("Нет первичного индекса в описании таблицы PLAIN"));
    man.CreateTable(plain, false);
    EXPECT_TRUE(Exists("PLAIN"));
    // An unknown alias is the manager's error; nothing is made.
    EXPECT_TRUE(ErrorOf([&] { man.CreateTableByAlias("NOPE", false); }).contains("NOPE"));
}

TEST_P(PhysicalTables, RenameMovesTheRowsAndAFailureLeavesBothTablesAsTheyWere)
{
    MakeCards();
    TTblInfo info;
    man.ReadTblInfo("CARDS", info);
    man.RenameTableOfInfo(info, "CARDS2", true);
    EXPECT_FALSE(Exists("CARDS"));
    ASSERT_TRUE(Exists("CARDS2"));
    EXPECT_EQ(Rows("CARDS2"), 3);

    TTblInfo other;
    Describe(other, "OTHER");
    AddField(other, "KOD", 1, 10);
    MakeTable(other, {{QStringLiteral("X")}}, false);
    // In order: a target that is taken, a source that is missing, a target with a blank, and a
    // target of three parts. After each one CARDS2 must still hold 3 rows and OTHER 1.
    struct Case {
        const char* from;
        const char* to;
    } failures[] = {{"CARDS2", "OTHER"}, {"NOSUCH", "NEWNAME"}, {"CARDS2", "BAD NAME"}, {"CARDS2", "A.B.C"}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.to);
        EXPECT_FALSE(ErrorOf([&] { man.RenameTable(c.from, ServerKind(), true, c.to, "XTEST"); }).isEmpty());
        EXPECT_EQ(Rows("CARDS2"), 3);
        EXPECT_EQ(Rows("OTHER"), 1);
        EXPECT_FALSE(Exists("NEWNAME"));
    }
    // The kind argument selects the way of renaming, not the database behind XTEST, so kinds 5 and
    // 6 are refused even though the table is there.
    for (int kind : {5, 6})
        EXPECT_EQ(ErrorOf([&] { man.RenameTable("CARDS2", kind, true, "CARDS3", "XTEST"); }),
                  QStringLiteral("Неизвестный драйвер таблицы"));
    EXPECT_EQ(Rows("CARDS2"), 3);
}

TEST_P(PhysicalTables, FirebirdRenameCarriesTheGeneratorValueOnlyWhenRestoring)
{
    if (!Firebird()) GTEST_SKIP() << "InterBase objects";
    TFirebirdDdl ddl(*db);
    // Both rounds use the same names, so the drop at the end of the first must clear the table and
    // its generator for the second.
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        TTblInfo info;
        Describe(info, "KARTA");
        AddField(info, "ID", 0, 0, 0, {}, 15)->NotNull = true;
        AddField(info, "NAIM", 1, 20);
        MakeTable(info, {{1, QStringLiteral("А")}, {2, QStringLiteral("Б")}}, false);
        // The value 42 is far above the largest ID, 2, so a generator restarted from the rows
        // could not pass for one whose value was carried over.
        ddl.CreateGenerator("KARTA_GEN", 42);
        ddl.CreateAutoIncTrigger("KARTA", "ID");
        man.RenameTable("KARTA", 4, restore, "KARTA2", "XTEST");
        EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, "KARTA_GEN"));
        EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Trigger, "KARTA_ATRG"));
        EXPECT_EQ(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, "KARTA2_GEN"), restore);
        EXPECT_EQ(ddl.AutoIncTriggerField("KARTA2"), restore ? "ID" : "");
        if (restore) EXPECT_EQ(ddl.GeneratorValue("KARTA2_GEN"), 42);
        // The required mark follows the flag just as the generator and trigger do: it is on ID
        // after a restoring rename and gone after a plain one. The two rows move either way.
        EXPECT_EQ(ddl.NotNullFields("KARTA2"), restore ? "ID" : "");
        EXPECT_EQ(Rows("KARTA2"), 2);
        man.DropTable("KARTA2", 4, true, "XTEST");
        EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, "KARTA2_GEN"));
    }
}

TEST_P(PhysicalTables, ExistenceAndTheTableListAnswerFromTheDatabase)
{
    MakeCards();
    TTblInfo info;
    man.ReadTblInfo("CARDS", info);
    EXPECT_TRUE(man.TableExists(info));
    EXPECT_TRUE(man.TableExists(info, " cards "));
    EXPECT_FALSE(man.TableExists(info, "CARDS_NONE"));
    // A malformed name raises instead of answering false, so it cannot be mistaken for a table
    // that is absent.
    EXPECT_FALSE(ErrorOf([&] { man.TableExists(info, "CARDS'--"); }).isEmpty());

    TStringList list;
    list.Add("KEPT");
    man.GetTableNames("XTEST", list, true);
    const QStringList names = Lines(list);
    if (Firebird()) {
        // Appended after what the list held, the catalogue's blanks trimmed.
        EXPECT_EQ(names.first(), "KEPT");
        EXPECT_TRUE(names.contains("CARDS"));
    } else {
        // On SQLite the list is replaced, not extended: KEPT is gone and CARDS is the single
        // entry.
        EXPECT_EQ(names, QStringList{"CARDS"});
    }
    for (const QString& n : names) EXPECT_EQ(n, n.trimmed());
    EXPECT_FALSE(ErrorOf([&] { man.GetTableNames("NO_SUCH_DB", list, false); }).isEmpty());
    // The failed call must leave the list as the successful one filled it; names was copied before
    // it.
    EXPECT_EQ(list.Count(), names.size());
}

TEST_P(PhysicalTables, ADropThatFailsDropsNothingAndReportsTheServer)
{
    MakeCards();
    TTblInfo info;
    man.ReadTblInfo("CARDS", info);

    TTblInfo triggered;
    // The trigger goes into a copy, because info itself must stay droppable for the later steps.
    triggered.Assign(info);
    triggered.Triggers.Add()->Name = "T1";
    EXPECT_EQ(ErrorOf([&] { man.DropTableOfInfo(triggered, true); }),
              QStringLiteral("Эту таблицу можно удалять только в 11 версии"));
    EXPECT_TRUE(man.TableExists(info));

    // Filled on Firebird only; the generator steps below test it, so on SQLite they are passed
    // over and the table checks still run.
    std::optional<TFirebirdDdl> ddl;
    if (Firebird()) {
        ddl.emplace(*db);
        ddl->CreateGenerator("GHOST_GEN", 7);
    }
    // The generator of a table that is not there stays; the text is the server's.
    const QString error = ErrorOf([&] { man.DropTable("GHOST", ServerKind(), true, "XTEST"); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QStringLiteral("Генератор успешно удален")));
    if (ddl) EXPECT_EQ(ddl->GeneratorValue("GHOST_GEN"), 7);
    EXPECT_FALSE(ErrorOf([&] { man.DropTable("CARDS..X", ServerKind(), true, "XTEST"); }).isEmpty());
    EXPECT_TRUE(man.TableExists(info));

    // The generator now belongs to a table that exists, so the same flag that spared GHOST_GEN
    // takes this one along with its table.
    if (ddl) ddl->CreateGenerator("CARDS_GEN", 3);
    man.DropTableOfInfo(info, true);
    EXPECT_FALSE(man.TableExists(info));
    if (ddl) EXPECT_FALSE(ddl->Exists(TFirebirdDdl::TObjectKind::Generator, "CARDS_GEN"));
    // Without the flag the generator outlives its table.
    if (ddl) {
        TTblInfo again;
        DescribeCards(again);
        MakeTable(again, {}, false);
        ddl->CreateGenerator("CARDS_GEN", 5);
        man.DropTable("CARDS", 4, false, "XTEST");
        EXPECT_EQ(ddl->GeneratorValue("CARDS_GEN"), 5);
    }
    // The catalogue's kept answer of a dropped table is forgotten.
    man.FlushSchemaCache(info);
    // Asked of the connection, not of the manager.
    EXPECT_FALSE(TableExists(*db, "CARDS"));
}
