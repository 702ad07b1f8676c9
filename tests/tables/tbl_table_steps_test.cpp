// The per-table steps of the mass table operations on each server: the probe and its reasons,
// creation after the question, the indexes made again, the packing; checked against the
// server's catalogue by plain SQL.

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/test_firebird_server.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_restruct.h"
#include "tables/tbl_table_steps.h"
#include "tables/xtable_structure.h"
#include "xtable_fixture.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

// Needs no server: ProbeReason, EngineCodeOf and ProbeSql are called directly with hand-made
// codes, exceptions and descriptions.
TEST(TableSteps, EngineCodesGiveTheirReasonsAndTheProbeQuotesItsName)
{
    // Code 10024 has an empty reason, unlike 13059, which has the general text. The words "Таблица
    // отсутствует" that later tests expect for a missing table therefore do not come from
    // ProbeReason.
    const struct {
        int code;
        const char* reason;
    } cases[] = {
        {9483, "Слишком много открытых таблиц"},   {9990, "Неверные параметры открытия"},
        {10024, ""},                               {9991, "Формат таблицы неизвестен"},
        {10241, "Таблица занята другим процессом"}, {10498, "Нет прав на открытие таблицы"},
        {10763, "Таблица закрыта от записи"},       {11011, "Неверный путь к таблице"},
        {13059, "Неизвестная ошибка открытия таблицы"},
    };
    for (const auto& c : cases) EXPECT_EQ(TableSteps::ProbeReason(c.code), QString(c.reason)) << c.code;
    // A refused right is the servers' own code or text; the others keep their class.
    const struct {
        // The first four rows must all end as 10498 although their engine code is 13059: two by a
        // native code (-551, or 335544352 with an empty text) and two by the wording alone. The
        // last two show that a lock or a missing table keeps its engine code, even with a native
        // code such as -901.
        int engine, native;
        const char* text;
        int code;
    } refusals[] = {
        {13059, -551, "no permission for SELECT access to TABLE CARDS", 10498},
        {13059, 335544352, "", 10498},
        {13059, 0, "no permission for read/write access", 10498},
        {13059, 23, "not authorized", 10498},
        {10024, 0, "no such table: CARDS", 10024},
        {10241, -901, "lock conflict", 10241},
    };
    for (const auto& r : refusals) {
        // The text is given both to the exception and to its single TDBError, so these rows do not
        // tell which of the two EngineCodeOf reads.
        const EDBEngineError e(r.text, {TDBError{r.engine, r.native, r.text}}, "SELECT");
        EXPECT_EQ(TableSteps::EngineCodeOf(e), r.code) << r.native;
    }

    TTblInfo info;
    info.Alias = "OC_NOM";
    // The quoting follows the server kind: kind 3 splits the name at the dot and brackets each
    // part, kinds 7 and 4 use double quotes. The blanks around " OC_NOM " must be gone before
    // quoting, or they would become part of the identifier. WHERE 1=0 makes the server resolve the
    // table and its columns without returning a row.
    const struct {
        int kind;
        const char* name;
        const char* sql;
    } probes[] = {
        {3, "dbo.OC_NOM", "SELECT * FROM [dbo].[OC_NOM] WHERE 1=0"},
        {7, "OC_NOM", "SELECT * FROM \"OC_NOM\" WHERE 1=0"},
        {4, " OC_NOM ", "SELECT * FROM \"OC_NOM\" WHERE 1=0"},
    };
    for (const auto& p : probes) {
        info.ServerKind = quint8(p.kind);
        info.PhysicalName = p.name;
        EXPECT_EQ(TableSteps::ProbeSql(info).toStdString(), std::string(p.sql)) << p.kind;
    }
    // A name that is no identifier is refused before any statement is made.
    info.PhysicalName = "OC_NOM; DROP TABLE OC_NOM";
    // ServerKind is still 4 from the last row above, so the refusal is checked for a kind that has
    // just accepted a plain name.
    EXPECT_FALSE(ErrorOf([&] { TableSteps::ProbeSql(info); }).isEmpty());
}

namespace {

// Runs each test once per driver given by GetParam(). The helpers read the server's own catalogue
// through a separate query, so a step is judged by what it left in the database and not by its own
// report.
class TableStepsTest : public XTableTest {
protected:
    // CallRestrCond() hands out settings shared by the whole process, so a change would leak into
    // the tests that follow. Only the four fields that the tests of this fixture change are put
    // back; a test that changes another one must add it here.
    void TearDown() override
    {
        const TCallRestrCond defaults;
        TCallRestrCond& settings = CallRestrCond();
        settings.CrQuestion = defaults.CrQuestion;
        settings.Message = defaults.Message;
        settings.All = defaults.All;
        settings.LenFld = defaults.LenFld;
        XTableTest::TearDown();
    }
    // Returns the first field of each row, or an empty list when there are none. The values are
    // trimmed because Firebird pads the names in its system tables with blanks, and "CARDS   "
    // would not equal "CARDS".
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
    // The name is compared exactly as given, with case, so callers pass it as the catalogue stores
    // it, in capitals here.
    bool Exists(const QString& table)
    {
        return !Column(IsFirebird(GetParam())
                           ? "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'"
                           : "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'")
                    .isEmpty();
    }
    // Leaves out the indexes the server keeps for itself: those with a system flag on Firebird,
    // where NULL counts as 0, and on SQLite the automatic ones of keys and unique constraints,
    // which have no SQL text. Sorting lets two snapshots be compared as whole lists.
    QStringList IndexNames(const QString& table)
    {
        QStringList names = Column(
            IsFirebird(GetParam())
                ? "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = '" + table +
                      "' AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                : "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '" + table + "' AND sql IS NOT NULL");
        names.sort();
        return names;
    }
    // Changes the description only; the database sees the index when ReindexTable runs.
    void AddIndex(TTblInfo& info, const char* name, const char* key)
    {
        TTblIndex* index = info.Indexes.Add();
        index->Name = name;
        index->Key = key;
    }
};

}  // namespace

TEST_P(TableStepsTest, TheProbeFindsCreatesOrRefusesAsTheAnswerAndSettingsSay)
{
    MakeCards();
    // An empty error means that no exception came. The rows with an absent table cover creation
    // forbidden, agreed to, declined, and done silently because the question is switched off.
    const struct {
        bool present;
        bool create;
        bool question;
        int answer;  // 0: nothing asked
        const char* error;
        bool createdAfter;
    } cases[] = {
        {true, true, true, 0, "", true},
        {false, false, true, 0, "NEWT. Таблица отсутствует", false},
        {false, true, true, mrYes, "", true},
        {false, true, true, mrNo, "NEWT. Отказ от создания", false},
        {false, true, false, 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present << c.create << c.question << c.answer);
        TTblInfo info;
        DescribeCards(info);
        if (!c.present) {
            info.Alias = info.PhysicalName = "NEWT";
            // The row answered with mrYes leaves NEWT behind, and the mrNo row after it needs the
            // table absent again.
            if (Exists("NEWT")) GetTblMan()->DropTable("NEWT", ServerKind(), true, "XTEST");
        }
        CallRestrCond().CrQuestion = c.question;
        // Made anew for each row, so shown() counts the questions of this row alone.
        ScriptedPrompts prompts;
        if (c.answer) prompts.Answer(c.answer);
        int created = 0;
        // The call returns false when the table is present and also when it was just created; a
        // refusal arrives as an exception, and then the inner check is not reached.
        EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(CheckTableExists(info, c.create, true, &created)); }), QString(c.error));
        EXPECT_EQ(Exists(info.PhysicalName), c.createdAfter);
        // The counter goes up only for a table really made: 1 for the mrYes row, 0 for CARDS,
        // which was there already, and 0 after mrNo.
        EXPECT_EQ(created, !c.present && c.createdAfter ? 1 : 0);
        // An assertion and not an expectation, because the checks below index shown()[0].
        ASSERT_EQ(prompts.shown().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Мастер таблиц"));
            EXPECT_TRUE(prompts.shown()[0].text.startsWith("Невозможно открыть таблицу 'NEWT'.\n"));
            EXPECT_TRUE(prompts.shown()[0].text.endsWith("\n\nСоздать новую таблицу?"));
        }
    }
    // The rows of the present table are untouched.
    EXPECT_EQ(CountTableRecords("CARDS", "XTEST"), 3);
}

// Creation is allowed in all three calls, so an unusable description must end in an error and not
// be taken for a missing table to create.
TEST_P(TableStepsTest, BadDescriptionsGetTheirReasonsAndNothingIsTouched)
{
    MakeCards();
    TTblInfo info;
    DescribeCards(info);
    info.Database = "NOSUCHDB";
    // Only the table prefix is compared; the rest of the message is left open.
    EXPECT_TRUE(ErrorOf([&] { CheckTableExists(info, true, false); }).startsWith("CARDS. "));
    TTblInfo dbf;
    DescribeCards(dbf);
    dbf.ServerKind = 1;
    EXPECT_EQ(ErrorOf([&] { CheckTableExists(dbf, true, false); }), QStringLiteral("CARDS. Формат таблицы неизвестен"));
    TTblInfo quoted;
    DescribeCards(quoted);
    // The quote inside the name would close the quoted identifier and let the rest run as SQL. The
    // count at the end shows that CARDS still stands with its three rows.
    quoted.PhysicalName = "CARDS\" WHERE 1=1; DROP TABLE \"CARDS";
    EXPECT_FALSE(ErrorOf([&] { CheckTableExists(quoted, true, false); }).isEmpty());
    EXPECT_EQ(CountTableRecords("CARDS", "XTEST"), 3);
}

// The runs build on each other: the CARDS_BAD index made by the first is the old index that the
// second, with a broken key, must leave in place.
TEST_P(TableStepsTest, ReindexingMakesTheGoodIndexesReportsTheBrokenOneAndSparesAMissingTable)
{
    MakeCards();
    // Gives the key columns of an index joined by commas, or an empty string if there is no such
    // index. The name alone could not tell an old CARDS_BAD from a new one.
    const auto keyOf = [&](const QString& index) {
        return Column(IsFirebird(GetParam())
                          ? "SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = '" + index +
                                "' ORDER BY RDB$FIELD_POSITION"
                          : "SELECT name FROM pragma_index_info('" + index + "')")
            .join(',');
    };
    // A clean run drops what the description lacks and makes the rest.
    db->Execute("CREATE INDEX CARDS_OLD ON CARDS (SUMMA)");
    TTblInfo good;
    DescribeCards(good);
    AddIndex(good, "CARDS_BAD", "NAIM");
    QStringList protocol;
    // The result is the number of indexes that failed, 0 here and 1 in the run below, with one
    // protocol line for the failure.
    EXPECT_EQ(ReindexTable(good, protocol), 0);
    EXPECT_TRUE(protocol.isEmpty());
    EXPECT_TRUE(IndexNames("CARDS").contains("CARDS_BAD"));
    EXPECT_FALSE(IndexNames("CARDS").contains("CARDS_OLD"));

    // One broken index: it is reported, the others are made, and its old index stands.
    TTblInfo info;
    DescribeCards(info);
    AddIndex(info, "CARDS_NAIM", "NAIM");
    // CARDS has no field NOSUCH. The broken index stands between two good ones, so CARDS_KOD
    // proves that the run goes on after a failure.
    AddIndex(info, "CARDS_BAD", "NOSUCH");
    AddIndex(info, "CARDS_KOD", "KOD");
    EXPECT_EQ(ReindexTable(info, protocol), 1);
    EXPECT_EQ(protocol, QStringList{"CARDS. Ошибка создания индекса CARDS_BAD"});
    const QStringList made = IndexNames("CARDS");
    EXPECT_TRUE(made.contains("CARDS_NAIM") && made.contains("CARDS_KOD")) << made.join(',').toStdString();
    // NAIM is the key from the first run. Had the old index been dropped before the new one
    // failed, this would be an empty string.
    EXPECT_EQ(keyOf("CARDS_BAD"), QStringLiteral("NAIM"));
    EXPECT_EQ(keyOf("CARDS_KOD"), QStringLiteral("KOD"));
    EXPECT_EQ(CountTableRecords("CARDS", "XTEST"), 3);


    // A table that cannot be opened: nothing dropped, no protocol line, the reason raised.
    TTblInfo missing;
    DescribeCards(missing);
    missing.Alias = missing.PhysicalName = "GONE";
    // The names CARDS holds its indexes under: none of them is dropped.
    AddIndex(missing, "CARDS_NAIM", "NAIM");
    AddIndex(missing, "CARDS_KOD", "KOD");
    // The list still holds the line about CARDS_BAD, so it is emptied to make the check for no new
    // lines mean something.
    protocol.clear();
    EXPECT_EQ(ErrorOf([&] { ReindexTable(missing, protocol); }), QStringLiteral("GONE. Таблица отсутствует"));
    EXPECT_TRUE(protocol.isEmpty());
    EXPECT_EQ(IndexNames("CARDS"), made);

    // A description of the local kind on whatever server its database is (the shipped ones
    // on Firebird): its indexes are made in that server's words.
    TTblInfo shipped;
    DescribeCards(shipped);
    // Kind 0 does not name the server in use, so the SQL has to follow the database's driver and
    // not the description.
    shipped.ServerKind = 0;
    AddIndex(shipped, "CARDS_NAIM", "NAIM");
    AddIndex(shipped, "CARDS_DATA", "DATA");
    protocol.clear();
    EXPECT_EQ(ReindexTable(shipped, protocol), 0) << protocol.join('|').toStdString();
    EXPECT_EQ(keyOf("CARDS_DATA"), QStringLiteral("DATA"));
}

// The list passed to PackTable remembers the databases already packed. SQLite compacts a whole
// database file and not one table, so one pass serves every table in it.
TEST_P(TableStepsTest, PackingCompactsSqliteOnceAndRefusesOtherServers)
{
    MakeCards();
    TTblInfo info;
    DescribeCards(info);
    // Alias and PhysicalName now differ: the messages must begin with OC_NOM, while the table that
    // is opened is still CARDS.
    info.Alias = "OC_NOM";
    QStringList packed;
    if (IsFirebird(GetParam())) {
        EXPECT_EQ(ErrorOf([&] { PackTable(info, &packed); }), QStringLiteral("OC_NOM. Для этого типа упаковка невозможна"));
    } else {
        EXPECT_EQ(ErrorOf([&] { PackTable(info, &packed); }), QString());
        EXPECT_EQ(packed, QStringList{"XTEST"});
        // XTEST is in the list by now, so the second call must succeed without adding it again.
        EXPECT_EQ(ErrorOf([&] { PackTable(info, &packed); }), QString());
        EXPECT_EQ(packed, QStringList{"XTEST"});
        TTblInfo missing;
        DescribeCards(missing);
        missing.Alias = missing.PhysicalName = "GONE";
        // The list is optional; without it a missing table is still refused with its reason.
        EXPECT_EQ(ErrorOf([&] { PackTable(missing); }), QStringLiteral("GONE. Таблица отсутствует"));
    }
    EXPECT_EQ(CountTableRecords("CARDS", "XTEST"), 3);
}

// The table stays as MakeCards made it and only the description is altered, so Extra, which
// removes KOD from the description, leaves the table with a column too many.
TEST_P(TableStepsTest, TheComparisonListsEachDifferenceAndTheSetConditionsGiveTheVerdict)
{
    MakeCards();
    enum Change { Same, NoField, Shorter, Longer, WrongType, Extra };
    // Listing and verdict are separate: with its condition cleared, the missing NEWF is still
    // listed but the verdict turns false. MoreFld is different, as it decides whether an extra
    // column is listed at all when nothing else differs.
    const struct {
        Change change;
        bool moreFld;
        bool conditionOff;  // the condition of this difference cleared
        const char* differences;
        bool verdict;
    } cases[] = {
        {Same, false, false, "", false},
        {NoField, false, false, "В таблице нет поля 'NEWF'", true},
        {NoField, false, true, "В таблице нет поля 'NEWF'", false},
        {Shorter, false, false, "Размер поля 'NAIM' не соответствует описанию", true},
        {Shorter, false, true, "Размер поля 'NAIM' не соответствует описанию", false},
        {Longer, false, false, "", false},
        {WrongType, false, false, "Тип поля 'SUMMA' не соответствует описанию", true},
        {Extra, false, false, "", false},
        {Extra, true, false, "В описании таблицы нет поля 'KOD'", true},
        {Extra, true, true, "В описании таблицы нет поля 'KOD'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.change << c.moreFld << c.conditionOff);
        TTblInfo info;
        DescribeCards(info);
        // A local set of conditions is passed in, so the shared settings stay untouched.
        TCallRestrCond settings;
        settings.MoreFld = c.moreFld;
        switch (c.change) {
        case Same: break;
        case NoField: AddField(info, "NEWF", 1, 5); settings.NoFld = !c.conditionOff; break;
        // Lengths are compared one way only: a description of 40 is more than the column holds and
        // counts as a difference, while a description of 5 fits into the column and does not.
        case Shorter: info.FindFieldByName("NAIM")->Length = 40; settings.LenFld = !c.conditionOff; break;
        case Longer: info.FindFieldByName("NAIM")->Length = 5; break;
        case WrongType: info.FindFieldByName("SUMMA")->Kind = 2; break;
        case Extra: info.Fields.Delete(info.Fields.IndexOfName("KOD")); settings.DelFld = !c.conditionOff; break;
        }
        TFieldDefs defs;
        ReadTableFieldDefs(info, defs);
        QStringList differences;
        EXPECT_EQ(CompareStructure(info, defs, differences, settings), c.verdict);
        EXPECT_EQ(differences.join('|'), QString(c.differences));
    }
    // After another difference the extra column is listed without MoreFld.
    TTblInfo info;
    DescribeCards(info);
    info.Fields.Delete(info.Fields.IndexOfName("KOD"));
    // The same missing KOD gave an empty list above when it was the only change; with the length
    // difference before it, both are listed, the described fields first.
    info.FindFieldByName("NAIM")->Length = 40;
    TFieldDefs defs;
    ReadTableFieldDefs(info, defs);
    QStringList differences;
    EXPECT_TRUE(CompareStructure(info, defs, differences, TCallRestrCond()));
    EXPECT_EQ(differences.join('|'), QStringLiteral("Размер поля 'NAIM' не соответствует описанию|"
                                                    "В описании таблицы нет поля 'KOD'"));
}

// The restructuring step and the error window are replaced by recorders, so the test sees whether
// RestructOneTable would call them, with which arguments, and how it treats their answers.
TEST_P(TableStepsTest, OneTableIsRestructuredOnlyWhenTheSettingsCallForIt)
{
    MakeCards();
    QStringList calls;
    const auto installed = TblRestructSteps().RestructTable;
    bool accept = true;
    TblRestructSteps().RestructTable = [&](TTblInfo& info, bool askVersion, bool show, int tempMode) {
        // Each call becomes one string, the alias and then askVersion, show and tempMode: "CARDS 0
        // 1 0" means that only show was set.
        calls << QStringLiteral("%1 %2 %3 %4").arg(info.Alias).arg(askVersion).arg(show).arg(tempMode);
        return accept;
    };
    std::vector<TStruErrView> shown;
    // Returning false plays a user who declines in the window.
    const TStruErrDialog previous = SetTblStruErrDialog([&](const TStruErrView& v) {
        shown.push_back(v);
        return false;
    });
    // Folds the outcome into one string: "0" or "1" for the returned value, or the error text if
    // the call threw.
    const auto run = [&](TTblInfo& info) {
        QString error;
        bool result = false;
        error = ErrorOf([&] { result = RestructOneTable(info); });
        return error.isEmpty() ? QString::number(result) : error;
    };
    TCallRestrCond& settings = CallRestrCond();

    TTblInfo same;
    DescribeCards(same);
    EXPECT_EQ(run(same), "0");
    EXPECT_TRUE(calls.isEmpty() && shown.empty());

    TTblInfo shorter;
    DescribeCards(shorter);
    shorter.FindFieldByName("NAIM")->Length = 40;
    // Message is still on, so the window comes first, and its refusal stops the work before the
    // restructuring step is called.
    EXPECT_EQ(run(shorter), QStringLiteral("CARDS. Отказ от изменения структуры"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, QStringLiteral("Ошибка открытия таблицы 'CARDS'"));
    EXPECT_EQ(shown[0].Details, QStringList{"Размер поля 'NAIM' не соответствует описанию"});
    EXPECT_TRUE(calls.isEmpty());

    // With Message off no window is asked and the difference leads straight to the step.
    settings.Message = false;
    EXPECT_EQ(run(shorter), "1");
    EXPECT_EQ(calls, QStringList{"CARDS 0 1 0"});
    // A step that returns false ends in the same refusal text as a declined window.
    accept = false;
    EXPECT_EQ(run(shorter), QStringLiteral("CARDS. Отказ от изменения структуры"));
    accept = true;

    // Forced: no comparison; the window only in the manual regime.
    calls.clear();
    settings.All = true;
    settings.LenFld = false;
    // The table matches its description, which gave "0" above, so this call comes from All alone.
    EXPECT_EQ(run(same), "1");
    EXPECT_EQ(calls, QStringList{"CARDS 0 0 0"});
    // Cleared so that the two cases below go the ordinary way again, through the probe and the
    // comparison.
    settings.All = false;

    TTblInfo guid;
    DescribeCards(guid);
    // The table has no UID column either, yet the expected answer is the error about the version
    // and not a missing field.
    AddField(guid, "UID", 4, 36)->SubType = 136;
    EXPECT_EQ(run(guid), QStringLiteral("CARDS. Проверка структуры только в 11 версии"));
    TTblInfo missing;
    DescribeCards(missing);
    missing.Alias = missing.PhysicalName = "GONE";
    // The reason of the probe keeps its one table prefix.
    EXPECT_EQ(run(missing), QStringLiteral("GONE. Таблица отсутствует"));

    // Both replacements hold references to locals of this test, so they must be taken out before
    // it returns.
    SetTblStruErrDialog(previous);
    TblRestructSteps().RestructTable = installed;
    EXPECT_EQ(CountTableRecords("CARDS", "XTEST"), 3);
}

namespace {

using TableStepsRightsTest = ServerSkipping<TableStepsTest>;

}  // namespace

// A user of the server whom nobody granted the table: the probe gives the reason of rights,
// and reindexing leaves the owner's indexes as they were.
TEST_P(TableStepsRightsTest, AUserWithoutRightsGetsTheReasonAndTouchesNothing)
{
    MakeCards();
    TTblInfo owned;
    // The owner makes the index first, so the snapshot holds something that the other user's run
    // could wrongly drop.
    DescribeCards(owned);
    AddIndex(owned, "CARDS_NAIM", "NAIM");
    QStringList protocol;
    ASSERT_EQ(ReindexTable(owned, protocol), 0);
    const QStringList before = IndexNames("CARDS");

    // A new password each run, "Nr" and the clock's last digits; CREATE OR ALTER gives it also to
    // a user left by an earlier run.
    const QString password = QStringLiteral("Nr%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    db->Execute("CREATE OR ALTER USER TRAMIN_NORIGHT PASSWORD '" + password + "' USING PLUGIN Srp");
    const TestFirebirdServer* server = TestFirebirdServer::Get();
    // The alias leads to the same database file as XTEST but under the other user, so only the
    // rights differ.
    Session().AddAlias("XNORIGHT", "INTRBASE",
                       {"SERVER NAME=" + server->DatabaseName(QDir(inst.Path()).filePath("XTEST.fdb")),
                        "USER NAME=TRAMIN_NORIGHT"});
    {
        TDatabase other;
        other.DatabaseName = other.AliasName = "XNORIGHT";
        other.Params = {"PASSWORD=" + password};
        other.Open();
        TTblInfo info;
        DescribeCards(info);
        AddIndex(info, "CARDS_NAIM", "NAIM");
        info.Database = "XNORIGHT";
        EXPECT_EQ(ErrorOf([&] { CheckTableExists(info, true, false); }),
                  QStringLiteral("CARDS. Нет прав на открытие таблицы"));
        // The description asks for CARDS_NAIM, which exists. The refusal must come before any
        // drop, as the comparison with the snapshot below confirms.
        EXPECT_EQ(ErrorOf([&] { ReindexTable(info, protocol); }), QStringLiteral("CARDS. Нет прав на открытие таблицы"));
        EXPECT_TRUE(protocol.isEmpty());
        other.Close();
    }
    Session().DeleteAlias("XNORIGHT");
    EXPECT_EQ(IndexNames("CARDS"), before);
    EXPECT_EQ(CountTableRecords("CARDS", "XTEST"), 3);
}

// SQLite has no users or grants, so this suite gets the server driver only. The other
// parameterised tests belong to TableStepsTest and are instantiated separately at the end.
INSTANTIATE_TEST_SUITE_P(Server, TableStepsRightsTest, ::testing::Values(TestDriver::FirebirdServer), XTableDriverName);

// The field list is written by hand, so no server is needed. Name and length (8000) agree on both
// sides, which leaves the type as the only possible difference: it must be passed over for kinds 3
// and 7 and reported for kind 4.
TEST(TableSteps, ServersThatStoreAFieldTheirOwnWayShowNoTypeDifference)
{
    TTblInfo info;
    info.Alias = info.PhysicalName = "OC_NOM";
    TTblField* text = info.Fields.Add();
    text->FieldName = "TXT";
    text->Kind = 4;
    text->SubType = 135;
    text->Length = 8000;
    TFieldDefs defs;
    defs.Add("TXT", ftString, 8000);
    const struct {
        int kind;
        bool differs;
    } cases[] = {{3, false}, {7, false}, {4, true}};
    for (const auto& c : cases) {
        info.ServerKind = quint8(c.kind);
        QStringList differences;
        EXPECT_EQ(CompareStructure(info, defs, differences, TCallRestrCond()), c.differs) << c.kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, TableStepsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);
