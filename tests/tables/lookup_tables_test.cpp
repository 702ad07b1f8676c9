// The table manager's shared look-up tables, and its opening and closing of tables.

#include "commondb/lookup_tables.h"
#include "platform/base/string_list.h"
#include "tables/tbl_errors.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

namespace {

// This text comes up when a 26th table is asked for while all 25 open ones are still taken.
const QString kLimitText =
    QStringLiteral("Невозможно открыть справочник.\nДостигнуто предельное кол-во открытых справочников!");

// Each test runs once on Sqlite and once on Firebird. The manager is shared, so a test works
// through use counts and has to give back what it takes before it can expect the open count to
// reach 0.
class LookupTables : public XTableTest {
protected:
    // Descriptions L0..L(n-1), each over a table of one row.
    void MakeLookups(int n)
    {
        // The number goes into both the alias and the single value, so KOD tells which table was
        // really opened: i = 2 gives alias L2 with the row K2.
        for (int i = 0; i < n; ++i) {
            TTblInfo info;
            Describe(info, "L" + QString::number(i));
            AddField(info, "KOD", 1, 10);
            MakeTable(info, {{QStringLiteral("K%1").arg(i)}});
        }
    }
    static QString L(int i) { return "L" + QString::number(i); }
    // Bound while the fixture is being constructed, so GetTblMan() must already return a manager
    // then, before SetUp runs.
    TTblMan& man = *GetTblMan();
};
INSTANTIATE_TEST_SUITE_P(Drivers, LookupTables, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(LookupTables, SharedByAliasWithUseCountsAndOneBoxForAnExtraRelease)
{
    MakeLookups(3);
    ScriptedPrompts prompts;
    TXTable* a = man.GetLookupTable("l2");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Active());
    EXPECT_TRUE(a->ReadOnly);
    EXPECT_EQ(a->FieldByName("KOD").AsString(), QStringLiteral("K2"));
    // The alias is found without regard to case: "l2" and "L2" give the same pointer. The second
    // take raises the use count to 2 and opens nothing new.
    EXPECT_EQ(man.GetLookupTable("L2"), a);
    EXPECT_EQ(man.FindItem("L2")->UseCount, 2);
    EXPECT_EQ(man.OpenLookupCount(), 1);
    // Taken last, listed first.
    TStringList list;
    man.FillList(&list, false);
    EXPECT_EQ(list[0], QStringLiteral("L2"));

    man.ReleaseLookupTable(a);
    man.ReleaseLookupTable(a);
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // Two takes and two releases brought the count from 2 to 0 without a box. The third release
    // finds 0, reports itself, and leaves the count at 0 instead of going to -1.
    prompts.Answer(mrOk, "Лишний вызов: 'ReleaseLookupTable'");
    man.ReleaseLookupTable(a);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Менеджер таблиц"));
    EXPECT_EQ(man.FindItem("L2")->UseCount, 0);
    EXPECT_TRUE(a->Active());  // stays open for the next user
    man.ReleaseLookupTable(nullptr);

    // An alias without a description gives a box and a null result, not an exception, so callers
    // have to test the pointer.
    prompts.Answer(mrOk, "Нет описания таблицы 'NOPE'");
    EXPECT_EQ(man.GetLookupTable("NOPE"), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(LookupTables, TheLimitMakesRoomFromTheLeastRecentlyTakenFreeTable)
{
    // 25 tables fill the limit; L25 and L26 are the two extra ones that later need room.
    MakeLookups(27);
    ScriptedPrompts prompts;
    std::vector<TXTable*> taken;
    for (int i = 0; i < 25; ++i) {
        taken.push_back(man.GetLookupTable(L(i)));
        ASSERT_NE(taken.back(), nullptr) << i;
    }
    EXPECT_EQ(man.OpenLookupCount(), 25);
    prompts.Answer(mrOk, kLimitText);
    EXPECT_EQ(man.GetLookupTable(L(25)), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
    // The refused request leaves the item as it was, with no half-opened table behind it.
    EXPECT_EQ(man.FindItem(L(25))->LookupTable, nullptr);

    // Two given back; the one taken earlier goes first.
    man.ReleaseLookupTable(taken[3]);
    man.ReleaseLookupTable(taken[7]);
    // A released table stays open, so the count is still 25 here. Taking L25 closes L3 and opens
    // one, 25 - 1 + 1 = 25; taking L26 does the same with L7.
    ASSERT_NE(man.GetLookupTable(L(25)), nullptr);
    EXPECT_EQ(man.FindItem(L(3))->LookupTable, nullptr);
    EXPECT_NE(man.FindItem(L(7))->LookupTable, nullptr);
    EXPECT_EQ(man.OpenLookupCount(), 25);
    ASSERT_NE(man.GetLookupTable(L(26)), nullptr);
    EXPECT_EQ(man.FindItem(L(7))->LookupTable, nullptr);
    EXPECT_EQ(man.OpenLookupCount(), 25);
    EXPECT_TRUE(prompts.Texts().size() == 1);

    // Entries 3 and 7 were given back earlier and their tables have since been closed to make
    // room, so those pointers must not be used again.
    for (int i = 0; i < 25; ++i)
        if (i != 3 && i != 7) man.ReleaseLookupTable(taken[size_t(i)]);
    man.ReleaseLookupTable(man.FindItem(L(25))->LookupTable.get());
    man.ReleaseLookupTable(man.FindItem(L(26))->LookupTable.get());
    // With false, a table still taken would raise an error, so every use has to be released before
    // this call.
    man.CloseLookupTables(false);
    EXPECT_EQ(man.OpenLookupCount(), 0);
}

TEST_P(LookupTables, ClosingATakenTableIsRefusedAndLeavesItOpen)
{
    MakeLookups(2);
    TXTable* held = man.GetLookupTable("L0");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(man.GetLookupTable("L1"), nullptr);
    // L1 is open but free while L0 is still held, which lets the calls below show how each kind is
    // treated.
    man.ReleaseLookupTable(man.FindItem("L1")->LookupTable.get());

    const QString taken =
        QStringLiteral("Невозможно закрыть таблицу 'L0' открытую как справочник.\nСо справочника не сняты все блокировки!");
    try {
        man.CloseLookupTable("l0");
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_EQ(e.Message(), taken);
    }
    EXPECT_TRUE(held->Active());
    // An unknown alias is answered with false and raises nothing.
    EXPECT_FALSE(man.CloseLookupTable("NOPE"));
    try {
        man.CloseLookupTables(false);
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_EQ(e.Message(), taken);
    }
    // With true, held tables are passed over instead of raising: free L1 is closed, held L0 keeps
    // the same pointer and stays open.
    man.CloseLookupTables(true);
    EXPECT_EQ(man.FindItem("L1")->LookupTable, nullptr);
    EXPECT_EQ(man.FindItem("L0")->LookupTable.get(), held);
    EXPECT_TRUE(held->Active());
    EXPECT_EQ(man.OpenLookupCount(), 1);

    // A held table outlives a reload of the list and goes with its last release.
    man.LoadList();
    EXPECT_TRUE(held->Active());
    man.ReleaseLookupTable(held);
    // Normally the last release leaves a table open for the next user. After the reload it closes
    // the table, so the count drops to 0 at once.
    EXPECT_EQ(man.OpenLookupCount(), 0);
    // The alias is known although no table of it is open any more, so the answer is true, unlike
    // for NOPE.
    EXPECT_TRUE(man.CloseLookupTable("L0"));
}

// A scoped look-up, a local look-up field and a direct taker hold one table of the alias;
// the count falls back to 0 as each lets go, and a reload meanwhile takes nothing from them.
TEST_P(LookupTables, EveryUserOfAReferenceTableSharesTheOneOfTheManager)
{
    MakeLookups(1);
    TTblInfo main;
    Describe(main, "MAIN");
    AddField(main, "KOD", 1, 10);
    // The table is made while the description holds only KOD. The look-up field is added
    // afterwards and marked as not physical, so it has no column of its own.
    MakeTable(main, {{QStringLiteral("K0")}}, false);
    TTblField* name = AddField(main, "L_KOD", 1, 10);
    name->ColumnKind = 2;
    name->Physical = false;
    name->LookupTable = "L0";
    // One name serves as the key in MAIN, the key in L0 and the result, so the row K0 finds K0 and
    // shows K0.
    name->KeyFields = name->LookupKeyFields = name->LookupResult = "KOD";
    // On a server the look-up field is read by SQL and takes no table.
    const int fieldUsers = GetParam() == TestDriver::Sqlite ? 1 : 0;

    TXTable* direct = man.GetLookupTable("L0");
    ASSERT_NE(direct, nullptr);
    {
        TLookupTable scoped("l0");
        EXPECT_EQ(scoped.Table, direct);
        TXTable t;
        t.SetTblInfo(main);
        t.Open();
        // The direct taker and the scoped one make 2; the look-up field adds one on Sqlite, giving
        // 3, and none on Firebird.
        EXPECT_EQ(man.FindItem("L0")->UseCount, 2 + fieldUsers);
        if (fieldUsers) EXPECT_EQ(t.FieldByName("L_KOD").AsString(), "K0");
        man.LoadList();
        EXPECT_TRUE(direct->Active());
        // Closing lets go of the field's use, and the end of the block lets go of the scoped one.
        // Only the direct taker is left, so the table must still be open below.
        t.Close();
    }
    EXPECT_EQ(man.OpenLookupCount(), 1);
    man.ReleaseLookupTable(direct);
    EXPECT_EQ(man.OpenLookupCount(), 0);
    EXPECT_EQ(man.FindItem("L0")->UseCount, 0);
}

TEST_P(LookupTables, OpenTableAndOpenTableByInfoShowTheirFailures)
{
    MakeCards();
    ScriptedPrompts prompts;
    TXTable t;
    EXPECT_TRUE(man.OpenTable("cards", t));
    EXPECT_TRUE(t.Active());
    TTblMan::CloseTable(t);
    EXPECT_FALSE(t.Active());

    prompts.Answer(mrOk, "Нет описания таблицы 'NOPE'");
    TXTable u;
    // A failed opening gives false and a box, and leaves the table closed; no exception reaches
    // the caller.
    EXPECT_FALSE(man.OpenTable("NOPE", u));
    EXPECT_FALSE(u.Active());

    TTblInfo info;
    DescribeCards(info);
    // The rest of the description stays as it was, so the empty alias is the reason for the
    // refusal.
    info.Alias.clear();
    prompts.Answer(mrOk, "Не задан псевдоним таблицы");
    TXTable v;
    EXPECT_FALSE(man.OpenTableByInfo(v, info));
    EXPECT_FALSE(v.Active());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Менеджер таблиц"));
}

}  // namespace
