// The ground of a restructuring: the mass-operation settings, the temporary table an earlier
// restructuring left (its name per server kind, and on SQLite and Firebird what is decided
// for every setting and answer), and the row count with its name checked and quoted.

#include "common/app_exception.h"
#include "common/qualified_name.h"
#include "platform/db/database.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_restruct.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

TEST(CallRestrCond, DefaultsAndTheRegimeOfTheFiveConditions)
{
    // The defaults matter beyond this test: a TmpTblExist of 1 is the setting that the fixture
    // below restores after each test.
    const TCallRestrCond defaults;
    EXPECT_TRUE(defaults.Message && defaults.Result && defaults.WarnDbTrans && defaults.DataLost &&
                defaults.CrQuestion);
    EXPECT_FALSE(defaults.All || defaults.Select || defaults.MoreFld);
    EXPECT_EQ(defaults.TmpTblExist, 1);
    EXPECT_EQ(defaults.SelObjects.Count(), 0);

    // Pointers to members let one loop switch off each of the five conditions in turn.
    bool TCallRestrCond::*const conditions[] = {&TCallRestrCond::NoFld, &TCallRestrCond::DelFld,
                                                &TCallRestrCond::TypeFld, &TCallRestrCond::LenFld,
                                                &TCallRestrCond::DecFld};
    TCallRestrCond c;
    EXPECT_EQ(c.Regime(), 0);
    // Two objects are followed at once. A fresh one with a single condition off is always mixed,
    // regime 2, while c loses one more condition per turn and reaches regime 1 once all five are
    // off.
    for (auto condition : conditions) {
        TCallRestrCond one;
        one.*condition = false;
        EXPECT_EQ(one.Regime(), 2);
        c.*condition = false;
    }
    EXPECT_EQ(c.Regime(), 1);
    // The comma at the end belongs to the expected text.
    EXPECT_EQ(TCallRestrCond::RegimeText(0), QStringLiteral("ручной,"));
    EXPECT_EQ(TCallRestrCond::RegimeText(1), QStringLiteral("автомат.,"));
    EXPECT_EQ(TCallRestrCond::RegimeText(2), QStringLiteral("полуавтомат.,"));
    EXPECT_EQ(TCallRestrCond::TmpTblExistText(3), QStringLiteral("удалять"));
}

// Kinds 4 and 7 put the mark behind the name, the others in front. With an owner it goes between
// owner and table, "dbo.__KARTA", and blanks are trimmed first, so " KARTA  " gives "KARTA__".
TEST(RestructTempName, EachServerKindPutsTheMarkInItsPlace)
{
    const struct {
        int kind;
        const char* name;
        const char* temp;
    } cases[] = {
        {3, "dbo.KARTA", "dbo.__KARTA"}, {3, "KARTA", "__KARTA"},     {4, " KARTA  ", "KARTA__"},
        {7, "KARTA", "KARTA__"},         {0, "KARTA", "__KARTA"},     {1, "KARTA", "__KARTA"},
        {2, "KARTA", "__KARTA"},         {5, "KARTA", "__KARTA"},     {6, "KARTA", "__KARTA"},
    };
    for (const auto& c : cases) EXPECT_EQ(QualifiedNameToAlias(c.name, c.kind), QString(c.temp)) << c.kind;
}

namespace {

class RestructTempTable : public XTableTest {
protected:
    void TearDown() override
    {
        // The settings are shared by the whole process, so a value left by one case would decide
        // the next test.
        CallRestrCond().TmpTblExist = 1;
        XTableTest::TearDown();
    }
    // CARDS with three rows (when `withTable`) and its temporary table with two.
    void Make(TTblInfo& info, bool withTable)
    {
        DescribeCards(info);
        if (withTable) {
            TTblInfo cards;
            DescribeCards(cards);
            MakeTable(cards, {{1, QStringLiteral("Станок")}, {2, QStringLiteral("Здание")}, {3, QStringLiteral("Авто")}},
                      false);
        }
        // The temporary table has the fields of CARDS under another physical name. Its indexes are
        // cleared so that it cannot claim an index name CARDS already uses in the same database.
        // Its 2 rows against the 3 of CARDS let the prompts show which table was counted.
        TTblInfo temp;
        DescribeCards(temp);
        temp.PhysicalName = TempName();
        temp.Indexes.Clear();
        MakeTable(temp, {{7, QStringLiteral("Старое")}, {8, QStringLiteral("Старое")}}, false);
    }
    // Written out by hand instead of calling QualifiedNameToAlias, so the tests do not check that
    // function against itself.
    QString TempName() const { return ServerKind() == 4 ? "CARDS__" : "__CARDS"; }
};

}  // namespace

TEST_P(RestructTempTable, EverySettingAndAnswerDecidesAsTheSettingsSay)
{
    // Three stands for the Yes/No/Cancel question, asked when both tables exist, and Two for
    // Yes/No, asked when only the temporary one does.
    enum Asked { None, Three, Two };
    // In the interactive cases the question comes whatever the setting. Otherwise setting 1 asks,
    // 2 gives 6, 0 raises, and 3 gives 7 only while the table itself exists. A refusal also
    // depends on the mode: with both tables, Cancel returns 2 interactively but raises code 3
    // without the dialog.
    const struct {
        bool table;        // the table itself exists beside the temporary one
        bool interactive;
        int setting;       // TmpTblExist
        int answer;        // of the question, when one is asked
        Asked asked;
        int result;        // -1: raised
        int code;          // the code raised
    } cases[] = {
        {true, true, 0, mrYes, Three, 6, 0},      {true, true, 3, mrNo, Three, 7, 0},
        {true, true, 2, mrCancel, Three, 2, 0},   {true, false, 1, mrYes, Three, 6, 0},
        {true, false, 1, mrCancel, Three, -1, 3}, {true, false, 0, 0, None, -1, 3},
        {true, false, 2, 0, None, 6, 0},          {true, false, 3, 0, None, 7, 0},
        {false, true, 0, mrYes, Two, 6, 0},       {false, true, 2, mrNo, Two, 2, 0},
        {false, false, 1, mrYes, Two, 6, 0},      {false, false, 1, mrNo, Two, -1, 15},
        {false, false, 2, 0, None, 6, 0},         {false, false, 0, 0, None, -1, 15},
        {false, false, 3, 0, None, -1, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << c.interactive << c.setting << c.answer);
        // Both tables of the previous case are removed first, since a leftover CARDS would turn a
        // case without the table into one with it.
        for (const QString& name : {QStringLiteral("CARDS"), TempName()}) {
            TTblInfo probe;
            DescribeCards(probe);
            if (GetTblMan()->TableExists(probe, name)) GetTblMan()->DropTable(name, ServerKind(), true, "XTEST");
        }
        TTblInfo info;
        Make(info, c.table);
        CallRestrCond().TmpTblExist = quint8(c.setting);
        ScriptedPrompts prompts;
        // An answer is queued only where a question is expected; the count of prompts shown is
        // checked below for the silent cases too.
        if (c.asked != None) prompts.Answer(c.answer);
        // These starting values are the outcome of the path not taken: result stays -1 when the
        // call raises, and code stays 0 when it returns.
        int result = -1, code = 0;
        try {
            result = CheckRestructTempTable(info, c.interactive);
        } catch (const ERestructError& e) {
            code = e.Code();
            EXPECT_EQ(e.Message(), code == 3 ? QStringLiteral("Временная таблица уже существует")
                                             : QStringLiteral("Существует только временная таблица"));
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(code, c.code);
        // An ASSERT, because the checks below index the first prompt and must not run when none
        // was shown.
        ASSERT_EQ(prompts.shown().size(), c.asked == None ? 0u : 1u);
        if (c.asked == Three) {
            EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Реструктуризация"));
            EXPECT_EQ(prompts.shown()[0].buttons, mbYes | mbNo | mbCancel);
            EXPECT_EQ(prompts.shown()[0].text,
                      "Для изменения структуры таблицы CARDS (3 записей)\nнеобходима временная таблица с именем " +
                          TempName() +
                          " (2 записей),\nно она уже существует. Возможно, в ней находятся данные\nпосле "
                          "предыдущей реструктуризации этой таблицы.\nИспользовать временную таблицу как "
                          "источник данных?");
        } else if (c.asked == Two) {
            EXPECT_EQ(prompts.shown()[0].caption, ApplicationTitle());
            EXPECT_EQ(prompts.shown()[0].buttons, mbYes | mbNo);
            EXPECT_EQ(prompts.shown()[0].text,
                      "Таблица CARDS отсутствует,\nоднако есть таблица " + TempName() +
                          " (2 записей)\nВозможно, в ней находятся данные, \nпосле предыдущей неудачной "
                          "реструктуризации этой таблицы..\nИспользовать временную таблицу как источник данных?");
        }
    }
}

TEST_P(RestructTempTable, WithoutATemporaryTableNothingIsAskedAndTheCountQuotesItsName)
{
    MakeCards();
    TTblInfo info;
    DescribeCards(info);
    ScriptedPrompts prompts;
    // CARDS exists and the temporary table does not, so the answer is 0 without a prompt, even in
    // interactive mode.
    EXPECT_EQ(CheckRestructTempTable(info, true), 0);
    EXPECT_TRUE(prompts.shown().empty());

    TTblInfo withTemp;
    // Called with false because MakeCards has already made CARDS; this adds the temporary table
    // beside it.
    Make(withTemp, false);
    EXPECT_EQ(CountTableRecords(" cards ", "XTEST"), 3);
    EXPECT_EQ(CountTableRecords(TempName(), "XTEST"), 2);
    // A name that is no identifier never reaches the server, and the table stays.
    EXPECT_FALSE(ErrorOf([] { CountTableRecords("CARDS; DROP TABLE CARDS", "XTEST"); }).isEmpty());
    // Pasted into a query this text would be valid SQL and count 0 rows, so it has to be refused
    // as a name, not left to the server to reject.
    EXPECT_FALSE(ErrorOf([] { CountTableRecords("CARDS WHERE 1=0", "XTEST"); }).isEmpty());
    EXPECT_EQ(CountTableRecords("CARDS", "XTEST"), 3);
    // A table that is not there is the caller's error.
    EXPECT_FALSE(ErrorOf([] { CountTableRecords("NOSUCH", "XTEST"); }).isEmpty());
}

// Running on both drivers covers both places of the mark: "__CARDS" on SQLite and "CARDS__" on
// Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, RestructTempTable, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);
