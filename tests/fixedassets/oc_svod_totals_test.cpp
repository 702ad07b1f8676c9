// The amortisation totals built card by card over the sample enterprise on each server: each
// grouping's rows and totals, printed once; a build that fails rolls back whole, keeps the
// period's earlier rows, reports into one protocol and prints nothing; a period without cards
// keeps its rows; a second build of the period replaces the first.

#include "oc_svod_fixture.h"
#include "period_build_users.h"

#include "fixedassets/oc_svod_build.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

namespace {

using namespace defaultcontent;

// The statement each build shows: its template and how often.
class TotalsOutput final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        alias = report.Info ? report.Info->Alias : QString();
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    int shown = 0;
    QString alias;
};

class SvodTotals : public SvodTest {
protected:
    void SetUp() override
    {
        SvodTest::SetUp();
        if (HasFatalFailure()) return;
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_LOCK"), info));
        info.ServerKind = static_cast<quint8>(Kind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_LOCK"));
        t.CreateTable(false, true);
        SetReportOutput(&output);
    }
    void TearDown() override
    {
        SetReportOutput(nullptr);
        SvodTest::TearDown();
    }
    QStringList Rows(const char* period = "202612")
    {
        return Column(QStringLiteral("SELECT SUBCOD, OTDEL, MOL, KOLVO, CTOIM, E_KOLVO, E_CTOIM, AMORT, AMORT_YEAR "
                                     "FROM OC_SVVED WHERE PERIOD = '%1' ORDER BY SUBCOD, OTDEL, MOL")
                          .arg(QLatin1String(period)));
    }
    TotalsOutput output;
};

// Each grouping: one row per group, department or person of the list, the period's
// amortisation in them, the statement printed once from its grouping's template.
TEST_P(SvodTotals, EachGroupingIsBuiltCardByCardAndPrinted)
{
    struct TCase {
        const char* name;
        int sortBy;
        const char* keys;    // the rows' keys by plain SQL
        const char* column;  // the key column
        const char* alias;
    };
    const TCase cases[] = {
        {"by groups", 0, "SELECT COD FROM OC_GROUP WHERE PRIZNAK = 1 ORDER BY COD", "SUBCOD", "OC_SVVED"},
        {"by departments", 1, "SELECT COD FROM OTDEL ORDER BY COD", "OTDEL", "OC_SVVED1"},
        {"by persons", 2, "SELECT TAB_N FROM KADRY ORDER BY TAB_N", "MOL", "OC_SVVED2"},
    };
    bool found = false;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(0, QString(), QString(), c.sortBy);
        output = TotalsOutput();
        ScriptedPrompts prompts;
        BuildSvodOborVed(found);
        EXPECT_TRUE(found);
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
        for (const auto& p : prompts.protocols) ADD_FAILURE() << p.lines.join(u'\n').toStdString();
        EXPECT_EQ(Column(QStringLiteral("SELECT %1 FROM OC_SVVED WHERE PERIOD = '202612' ORDER BY %1").arg(QLatin1String(c.column))),
                  Column(QLatin1String(c.keys)));
        EXPECT_EQ(output.shown, 1);
        EXPECT_EQ(output.alias, QLatin1String(c.alias));
        EXPECT_GT(Amount(QStringLiteral("SELECT SUM(E_KOLVO) FROM OC_SVVED WHERE PERIOD = '202612'")), 0);
    }
    // By groups every card's main amortisation of the month reaches its group's row.
    Select(0, QString(), QString(), 0);
    ScriptedPrompts prompts;
    BuildSvodOborVed(found);
    EXPECT_EQ(Amount(QStringLiteral("SELECT SUM(AMORT) FROM OC_SVVED WHERE PERIOD = '202612'")),
              Amount(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0")));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED WHERE PERIOD = '202612'")),
              One(QStringLiteral("SELECT COUNT(*) FROM OC_GROUP WHERE PRIZNAK = 1")));
}

// A build that fails (here a column of the movements the database lacks) is rolled back whole:
// the period keeps its earlier rows, the error is in the protocol, nothing is printed, and the
// flag still says the period has rows. A period without cards says so and keeps its rows too.
// Cards that fail each have their line, with the inventory number, in the one protocol.
TEST_P(SvodTotals, AFailedBuildOrAPeriodWithoutCardsKeepsThePeriodsEarlierRows)
{
    Select(0, QString(), QString(), 1);
    bool found = false;
    {
        ScriptedPrompts prompts;
        BuildSvodOborVed(found);
        ASSERT_TRUE(prompts.protocols.empty());
    }
    const QStringList before = Rows();
    ASSERT_FALSE(before.isEmpty());
    output = TotalsOutput();

    TTblInfo move;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVE"), move));
    move.FindField(QStringLiteral("E_IZNOC"))->FieldName = QStringLiteral("E_IZNOC_GONE");
    GetTblMan()->SaveTblInfo(move, false);
    Select(0, QString(), QString(), 0);
    {
        ScriptedPrompts prompts;
        found = false;
        BuildSvodOborVed(found);
        EXPECT_TRUE(found);
        ASSERT_EQ(prompts.protocols.size(), 1u);
        const QStringList& lines = prompts.protocols.front().lines;
        EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("E_IZNOC_GONE"))) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.back(), QStringLiteral("Ведомость не построена, данные периода остались прежними."));
    }
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(output.shown, 0);
    move.FindField(QStringLiteral("E_IZNOC"))->FieldName = QStringLiteral("E_IZNOC");
    GetTblMan()->SaveTblInfo(move, false);


    // No card reaches back to 1990: the period's rows stay.
    Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, OTDEL, KOLVO) VALUES (99001, '199001', '01', 7)"));
    Select(0, QString(), QString(), 1, QStringLiteral("199001"));
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("Список карточек основных средств - пустой."));
        found = true;
        BuildSvodOborVed(found);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_TRUE(prompts.protocols.empty());
    }
    EXPECT_EQ(One(QStringLiteral("SELECT KOLVO FROM OC_SVVED WHERE PERIOD = '199001'")).toDouble(), 7);
    EXPECT_EQ(output.shown, 0);

    // Every card fails (its wear is not described): a line per card with its inventory number.
    TTblInfo nom;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_NOM"), nom));
    nom.Fields.Delete(nom.Fields.IndexOfName(QStringLiteral("IZNOC")));
    GetTblMan()->SaveTblInfo(nom, false);
    {
        ScriptedPrompts prompts;
        Select(0, QString(), QString(), 1);
        BuildSvodOborVed(found);
        ASSERT_EQ(prompts.protocols.size(), 1u);
        const QStringList& lines = prompts.protocols.front().lines;
        const QStringList inventory = Column(QStringLiteral("SELECT INW FROM OC_NOM WHERE INW IN (SELECT INW FROM OC_MOVE "
                                                            "WHERE OPER_DATE <= '2026-12-31') ORDER BY INW"));
        ASSERT_EQ(lines.size(), inventory.size() + 1) << lines.join(u'\n').toStdString();
        for (const QString& inw : inventory)
            EXPECT_EQ(lines.filter(QStringLiteral("Карточка инв. № ") + inw + QStringLiteral(": ")).size(), 1) << inw.toStdString();
        EXPECT_TRUE(lines.front().contains(QStringLiteral("IZNOC"))) << lines.front().toStdString();
    }
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(output.shown, 0);
}

// A second build of the period replaces the first, even when its caller thought the period
// empty: no row twice, the totals of one build.
TEST_P(SvodTotals, ASecondBuildOfThePeriodLeavesOnlyItsRows)
{
    Select(0, QString(), QString(), 1);
    ScriptedPrompts prompts;
    bool found = false;
    BuildSvodOborVed(found);
    const QStringList first = Rows();
    ASSERT_FALSE(first.isEmpty());
    found = false;
    BuildSvodOborVed(found);
    EXPECT_EQ(Rows(), first);
    EXPECT_EQ(output.shown, 2);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SvodTotals, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// Two users build the period's totals at once on the Firebird server, the first held inside
// his transaction after the period's old rows are gone until the second has begun: the second
// waits and is refused in his protocol with the busy word, and after every round the period
// holds one set of rows with the totals of one build.
class SvodTotalsTwoUsers : public ServerSkipping<SvodTotals> {};

TEST_P(SvodTotalsTwoUsers, TwoUsersBuildingThePeriodsTotalsAtOnceLeaveOneSetOfRows)
{
    Select(0, QString(), QString(), 1);
    bool found = false;
    {
        ScriptedPrompts prompts;
        BuildSvodOborVed(found);
        ASSERT_TRUE(prompts.protocols.empty());
    }
    const QStringList alone = Rows();
    ASSERT_FALSE(alone.isEmpty());
    Run(QStringLiteral("DELETE FROM OC_SVVED"));
    Run(QStringLiteral("DELETE FROM OC_LOCK"));

    TPeriodBuildOutcome outcome;
    RunPeriodBuildUsers(db->Location(), QStringLiteral("OC_SVVED"), {QString(), QString()}, outcome);
    ASSERT_EQ(outcome.counts.size(), kPeriodBuildRounds);
    for (int round = 0; round < kPeriodBuildRounds; ++round)
        EXPECT_EQ(outcome.counts[round], alone.size()) << "round " << round;
    EXPECT_EQ(outcome.built, kPeriodBuildRounds);
    EXPECT_EQ(outcome.refused, kPeriodBuildRounds);
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(u'\n').toStdString();
    EXPECT_EQ(Rows(), alone);
}

INSTANTIATE_TEST_SUITE_P(Server, SvodTotalsTwoUsers, ::testing::Values(TestDriver::FirebirdServer), ConfigDBDriverName);

}  // namespace
