// The mass table operations over a small dictionary on each server: the passes, their
// counters checked against the catalogue by plain SQL, the summary with its plural forms, the
// error protocol, the version markers and the administrator's right.

#include "config/store_environment.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_mass_ops.h"
#include "tables/tbl_restruct.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

// The settings are one shared object, so the test changes it in place and copies the defaults back
// at the end. Only EXPECT checks are used, which do not leave the function, so the copying back is
// reached even when one fails.
TEST(MassOperations, TheCountTakesTheRussianPluralAndTheLabelsFollowTheSettings)
{
    // The word follows the last digit except for 11 to 14: 21 takes the singular, as 1 does, but
    // 11 and 111 take the same form as 5. The numbers 22 and 3 cover the form used after 2, 3 and
    // 4.
    const struct {
        int count;
        const char* word;
    } cases[] = {{0, " таблиц"},  {1, " таблица"},  {3, " таблицы"},  {5, " таблиц"},
                 {11, " таблиц"}, {21, " таблица"}, {22, " таблицы"}, {111, " таблиц"}};
    for (const auto& c : cases) EXPECT_EQ(TablesWord(c.count), QString(c.word)) << c.count;

    TCallRestrCond& s = CallRestrCond();
    const TCallRestrCond defaults;
    // The two texts are joined with a bar so that one comparison covers both and shows where one
    // ends.
    EXPECT_EQ(MassRegimeText() + "|" + MassMessageText(), QStringLiteral("ручной, с итогами,|с подтверждением"));
    s.NoFld = false;
    s.Result = false;
    s.Message = false;
    s.All = true;
    EXPECT_EQ(MassRegimeText() + "|" + MassMessageText(), QStringLiteral("полуавтомат., без итогов,|без подтверждения, все"));
    s.NoFld = defaults.NoFld;
    s.Result = defaults.Result;
    s.Message = defaults.Message;
    s.All = defaults.All;
}

namespace {

class MassOpsTest : public XTableTest {
protected:
    // The scripts of these tests contain no answer to a creation question, so the setting is
    // turned off before each of them.
    void SetUp() override
    {
        XTableTest::SetUp();
        CallRestrCond().CrQuestion = false;
    }
    // Runs after a failed ASSERT too, so a broken test does not pass its settings on to the next.
    // The marked list is cleared because it holds pointers to the manager's entries.
    void TearDown() override
    {
        const TCallRestrCond defaults;
        TCallRestrCond& s = CallRestrCond();
        s.CrQuestion = defaults.CrQuestion;
        s.Message = defaults.Message;
        s.Select = defaults.Select;
        s.SelObjects.Clear();
        XTableTest::TearDown();
    }
    // Reads the first column of a query as text, past the code under test. The names are trimmed
    // because Firebird pads those in its system tables with blanks.
    QStringList Column(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = db->DatabaseName;
        q.SQL << sql;
        q.Open();
        QStringList values;
        for (; !q.Eof(); q.Next()) values << q.Fields()[0].AsString().trimmed();
        q.Close();
        return values;
    }
    // The tables and the plain indexes of the database, as its catalogue lists them.
    QStringList Tables()
    {
        // The system flag may be null in Firebird for a user's table, hence COALESCE. Neither
        // query asks for an order, so the names are sorted here to make comparisons steady.
        QStringList names = Column(IsFirebird(GetParam())
                                       ? "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                                       : "SELECT name FROM sqlite_master WHERE type = 'table'");
        names.sort();
        return names;
    }
    // Leaves out the indexes the server makes by itself for keys: Firebird names them RDB$..., and
    // SQLite keeps no SQL text for them. The table name is compared as written, so pass it in the
    // capitals the catalogue holds.
    QStringList Indexes(const QString& table)
    {
        QStringList names = Column(
            IsFirebird(GetParam())
                ? "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = '" + table +
                      "' AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_NAME NOT LIKE 'RDB$%'"
                : "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '" + table + "' AND sql IS NOT NULL");
        names.sort();
        return names;
    }
    void AddIndex(TTblInfo& info, const char* name, const char* key)
    {
        TTblIndex* index = info.Indexes.Add();
        index->Name = name;
        index->Key = key;
    }
    // CARDS with a good and a broken index; NEWT described and missing; NOAUTO missing and
    // not created automatically; FAR of another database alias.
    void MakeDictionary()
    {
        MakeCards();
        TTblInfo cards;
        GetTblMan()->ReadTblInfo("CARDS", cards);
        AddIndex(cards, "CARDS_NAIM", "NAIM");
        // No column is called NOSUCH, so creating this index fails on either server and gives the
        // reindexing one certain error.
        AddIndex(cards, "CARDS_BAD", "NOSUCH");
        GetTblMan()->SaveTblInfo(cards, false);
        TTblInfo newt;
        DescribeCards(newt);
        newt.Alias = newt.PhysicalName = "NEWT";
        // Index names are unique within a whole database on both servers, so any that came with
        // the CARDS description are dropped before NEWT gets its own.
        newt.Indexes.Clear();
        AddIndex(newt, "NEWT_KOD", "KOD");
        GetTblMan()->SaveTblInfo(newt, false);
        TTblInfo noAuto;
        DescribeCards(noAuto);
        noAuto.Alias = noAuto.PhysicalName = "NOAUTO";
        noAuto.AutoCreate = false;
        GetTblMan()->SaveTblInfo(noAuto, false);
        TTblInfo far;
        DescribeCards(far);
        far.Alias = far.PhysicalName = "FAR";
        // No test runs the alias ELSEWHERE; were FAR visited by mistake, it would appear in the
        // counters or in the protocol.
        far.Database = "ELSEWHERE";
        GetTblMan()->SaveTblInfo(far, false);
        // The list is read again and the table list filled last, so that it is built from the
        // descriptions just saved.
        GetTblMan()->LoadList();
        FillMassTableList(tables);
    }
    TStringList tables;
};

}  // namespace

// One run with creation and reindexing on. Creation goes first, and reindexing then finds NEWT
// already standing, which is why it counts two tables and not one.
TEST_P(MassOpsTest, CreationAndReindexingCountEveryTableAndEveryFailure)
{
    MakeDictionary();
    const QStringList before = Tables();
    ASSERT_FALSE(before.contains("NEWT"));
    TMassOperations run(tables);
    TAliasItem alias;
    alias.Name = "xtest";  // the alias compares without regard to case
    alias.Restruct = false;
    ScriptedPrompts prompts;
    prompts.Answer(mrYes, "Вывести список ошибок?");
    const QString summary = run.Run(alias);

    // Created: the tables the catalogue gained; reindexed: the alias's tables that stand.
    QStringList gained = Tables();
    // What is left after removing the earlier names is what the run created, so the counter is
    // checked against the server and not against itself.
    for (const QString& t : before) gained.removeAll(t);
    EXPECT_EQ(gained, QStringList{"NEWT"});
    EXPECT_EQ(run.Created, gained.size());
    EXPECT_TRUE(Indexes("NEWT").contains("NEWT_KOD"));
    EXPECT_TRUE(Indexes("CARDS").contains("CARDS_NAIM"));
    EXPECT_FALSE(Indexes("CARDS").contains("CARDS_BAD"));
    // CARDS and NEWT stand; NOAUTO, not made automatically, is missing: its failure counts.
    EXPECT_EQ(run.Reindexed, 2);
    // One error is the index CARDS_BAD, the other the missing NOAUTO. A table with a failed index
    // still counts as reindexed, so CARDS appears in both counters.
    EXPECT_EQ(run.ReindexErrors, 2) << run.Protocol.join("|").toStdString();
    EXPECT_EQ(summary.toStdString(), std::string("Обработка завершена.\nСоздано: 1 таблица, ошибок 0"
                                      "\nПереиндексировано: 2 таблицы, ошибок 2"));
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    const TProtocolShowArgs& shown = prompts.protocolViews[0];
    EXPECT_EQ(shown.Caption, QStringLiteral("Ошибки пакетной обработки таблиц. xtest"));
    EXPECT_EQ(shown.FileName, QStringLiteral("pack_err.txt"));
    // Each pass has its heading, followed by its errors or by a line saying there are none. NOAUTO
    // is no error for creation, which passes it over, but is one for reindexing.
    EXPECT_EQ(shown.Lines.join('|').toStdString(), (QStringList{"-------- Ошибки создания таблиц --------", "ошибок нет",
                                        "-------- Ошибки переиндексации таблиц --------",
                                        "CARDS. Ошибка создания индекса CARDS_BAD", "NOAUTO. Таблица отсутствует"}).join('|').toStdString());
    // Reindexing must leave the rows alone: CARDS keeps its three records.
    EXPECT_EQ(CountTableRecords("CARDS", "XTEST"), 3);
}

TEST_P(MassOpsTest, PackingAStopAndTheMarkedTablesOnlyAndANonAdministratorsRefusal)
{
    MakeDictionary();
    TAliasItem alias;
    alias.Name = "XTEST";
    alias.Restruct = alias.Create = alias.Reindex = false;
    // Packing is offered for SQLite only, so on Firebird this run has no pass switched on and its
    // summary is the closing line alone.
    alias.Pack = alias.PackEnabled = !IsFirebird(GetParam());
    {
        // Packing alone, no error: the summary with OK only. On Firebird nothing packs.
        ScriptedPrompts prompts;
        // The button tells the two outcomes apart: without errors the box is only acknowledged,
        // with errors it asks whether to show the list, which is declined here.
        prompts.Answer(IsFirebird(GetParam()) ? mrOk : mrNo, "Обработка завершена.");
        TMassOperations run(tables);
        const QString summary = run.Run(alias);
        if (IsFirebird(GetParam())) {
            EXPECT_EQ(summary.toStdString(), std::string("Обработка завершена."));
        } else {
            // CARDS is packed; NEWT and NOAUTO are missing: two errors.
            EXPECT_EQ(summary.toStdString(), std::string("Обработка завершена.\nУпаковано: 1 таблица, ошибок 2"));
        }
    }
    {
        // Only the marked tables; marks left empty visit none.
        TCallRestrCond& s = CallRestrCond();
        // The filter is on while no table is marked yet. An empty choice has to mean no tables,
        // not all of them: zero visited and zero errors.
        s.Select = true;
        alias.Reindex = true;
        alias.Pack = false;
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, "Переиндексировано: 0");
        TMassOperations run(tables);
        EXPECT_EQ(run.Run(alias).toStdString(), std::string("Обработка завершена.\nПереиндексировано: 0 таблиц, ошибок 0"));
        EXPECT_EQ(run.Protocol, (QStringList{"-------- Ошибки переиндексации таблиц --------", "ошибок нет"}));
        // With CARDS marked the pass visits it alone: one table reindexed and one error, from
        // CARDS_BAD. The missing NOAUTO is no longer counted.
        s.SelObjects.AddObject("CARDS", GetTblMan()->FindItem("CARDS"));
        ScriptedPrompts again;
        again.Answer(mrNo, "Вывести список ошибок?");
        EXPECT_EQ(run.Run(alias).toStdString(), std::string("Обработка завершена.\nПереиндексировано: 1 таблица, ошибок 1"));
        s.Select = false;
    }
    {
        // Stop at the first table: the pass ends, the passes after it do not run.
        ScriptedPrompts prompts;
        prompts.Answer(mrYes, "Вы действительно хотите прервать обработку?");
        prompts.Answer(mrOk, "Обработка прервана оператором.");
        int calls = 0;
        // Stop is pressed at the second call for pending messages, once the run is under way. The
        // run then asks for confirmation, which the script answers with yes.
        prompts.onProcessMessages = [&] {
            if (++calls == 2) prompts.wait.PressStop();
        };
        alias.Create = true;
        TMassOperations run(tables);
        const QString summary = run.Run(alias);
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Обработка прервана оператором.\nСоздано: "))) << summary.toStdString();
        // Reindexing is still switched on for this run, so its absence from the summary shows that
        // the pass did not start after the stop.
        EXPECT_FALSE(summary.contains(QStringLiteral("Переиндексировано")));
        // CARDS was visited; NEWT, after the stop, was not made.
        EXPECT_EQ(run.Created, 0);
        EXPECT_FALSE(Tables().contains("NEWT"));
    }
    {
        // A non-administrator's run is refused before anything is done.
        UserKindScope user(ukOrdinary);
        const QStringList before = Tables();
        ScriptedPrompts prompts;
        TMassOperations run(tables);
        EXPECT_EQ(ErrorOf([&] { run.Run(alias); }), QStringLiteral("Команда доступна только администратору"));
        EXPECT_EQ(Tables(), before);
        // The refusal comes before any question, so no box may have been shown.
        EXPECT_TRUE(prompts.shown().empty());
    }
}

// Three runs: an ordinary alias, then the alias TRAMIN with the question refused, then with it
// agreed. The restructuring step is replaced by a single ALTER TABLE, so what is tested is the
// pass around it: questions, counters, markers and reconnecting.
TEST_P(MassOpsTest, TheRestructuringPassAsksForTheVersionAndRaisesTheMarkers)
{
    MakeDictionary();
    FakeTblServices services;
    const QString previousVersion = ProgramVersionText();
    SetProgramVersionText("11.85");
    // The form in which the markers hold the version: 11.85 becomes 11 * 256 + 85 = 2901.
    const int version = 11 * 256 + 85;
    CallRestrCond().Message = false;
    // The restructuring itself: the missing column added, as the tools would.
    const auto installed = TblRestructSteps().RestructTable;
    TblRestructSteps().RestructTable = [&](TTblInfo& info, bool, bool, int) {
        db->Execute("ALTER TABLE " + info.PhysicalName + " ADD NEWF VARCHAR(5)");
        // The column was added by plain SQL past the manager, so what it remembers of the table's
        // columns has to be dropped, or the table would still seem to lack NEWF.
        GetTblMan()->FlushSchemaCache(info);
        return true;
    };
    TTblInfo cards;
    GetTblMan()->ReadTblInfo("CARDS", cards);
    // Only the description gets NEWF. The difference from the real table is what makes CARDS need
    // restructuring.
    AddField(cards, "NEWF", 1, 5);
    GetTblMan()->SaveTblInfo(cards, false);
    TAliasItem alias;
    alias.Name = "XTEST";
    alias.Create = alias.Reindex = alias.Pack = false;
    const auto columns = [&] {
        return Column(IsFirebird(GetParam())
                          ? "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CARDS'"
                          : "SELECT name FROM pragma_table_info('CARDS')");
    };
    {
        // Not the standard alias: no question, no marker. A server's table was changed and
        // nobody reconnects: the user is told to connect again.
        ScriptedPrompts prompts;
        if (IsFirebird(GetParam())) prompts.Answer(mrOk, "необходимо заново соединиться с сервером баз данных");
        prompts.Answer(mrNo, "Вывести список ошибок?");
        TMassOperations run(tables);
        // The two errors are NEWT and NOAUTO, described for this alias but missing; FAR belongs to
        // another alias and is not counted.
        EXPECT_EQ(run.Run(alias).toStdString(), std::string("Обработка завершена.\nИзменена структура: 1 таблица, ошибок 2"));
        EXPECT_TRUE(columns().contains("NEWF"));
        EXPECT_TRUE(services.encoded.isEmpty());
    }
    // The standard alias: its database under the name TRAMIN.
    auto standard = MakeTestDatabase(GetParam(), inst.Path(), "TRAMIN");
    standard->Open();
    TTblInfo std1;
    Describe(std1, "STD1");
    std1.Database = "TRAMIN";
    AddField(std1, "ID", 0, 0, 0, {}, 11);
    // The table is made before NEWF is added to its description, so STD1 starts out one column
    // short. GONE below is described but not made.
    MakeTable(std1, {{1}});
    AddField(std1, "NEWF", 1, 5);
    GetTblMan()->SaveTblInfo(std1, false);
    TTblInfo gone;
    Describe(gone, "GONE");
    gone.Database = "TRAMIN";
    AddField(gone, "ID", 0, 0, 0, {}, 11);
    GetTblMan()->SaveTblInfo(gone, false);
    GetTblMan()->LoadList();
    FillMassTableList(tables);
    // Set again because STD1 lives in the second database; the first version of the step would
    // send its ALTER TABLE to db.
    TblRestructSteps().RestructTable = [&](TTblInfo& info, bool, bool, int) {
        standard->Execute("ALTER TABLE " + info.PhysicalName + " ADD NEWF VARCHAR(5)");
        GetTblMan()->FlushSchemaCache(info);
        return true;
    };
    alias.Name = "TRAMIN";
    alias.Reindex = true;
    {
        // Refused: the pass does nothing, the other passes run.
        ScriptedPrompts prompts;
        prompts.Answer(mrNo, "Провести реструктуризацию таблиц?");
        prompts.Answer(mrNo, "Вывести список ошибок?");
        TMassOperations run(tables);
        // Declining the question still leaves a restructuring line with zeros. Reindexing goes on
        // and counts STD1 as done and GONE as an error.
        EXPECT_EQ(run.Run(alias).toStdString(), std::string("Обработка завершена.\nИзменена структура: 0 таблиц, ошибок 0"
                                                 "\nПереиндексировано: 1 таблица, ошибок 1"));
        EXPECT_TRUE(prompts.shown()[0].text.contains("программы версии не ниже 11.85."));
        EXPECT_TRUE(services.encoded.isEmpty());
    }
    {
        // Agreed: STD1 restructured, GONE missing only: both markers raised.
        ScriptedPrompts prompts;
        prompts.Answer(mrYes, "Провести реструктуризацию таблиц?");
        prompts.Answer(mrNo, "Вывести список ошибок?");
        alias.Reindex = false;
        TMassOperations run(tables);
        QStringList reconnected;
        run.Reconnect = [&](const QString& name) {
            reconnected << name;
            return true;
        };
        EXPECT_EQ(run.Run(alias).toStdString(), std::string("Обработка завершена.\nИзменена структура: 1 таблица, ошибок 1"));
        // Markers 1 and 2 both get 2901, so each line ends in the same number. The missing GONE
        // counts as an error but does not hold them back.
        EXPECT_EQ(services.encoded, (QStringList{QString("1=%1").arg(version), QString("2=%1").arg(version)}));
        EXPECT_EQ(run.Protocol, (QStringList{"-------- Ошибки реструктуризации таблиц --------", "GONE. Таблица отсутствует"}));
        // A server's table: the alias reconnected quietly; SQLite needs none.
        EXPECT_EQ(reconnected, IsFirebird(GetParam()) ? QStringList{"TRAMIN"} : QStringList{});
    }
    standard->Close();
    // The installed step refers to locals of this test, so the former one must be back before they
    // go out of scope.
    TblRestructSteps().RestructTable = installed;
    SetProgramVersionText(previousVersion);
}

// Each TEST_P above runs once per server; the MassOperations test, a plain TEST, runs once.
INSTANTIATE_TEST_SUITE_P(Drivers, MassOpsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);
