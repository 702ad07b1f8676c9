// The run by stored queries and formulas over the sample enterprise with the queries the
// default installation ships, on each server: a month calculated, carried into the cards
// by the close's query and deleted again.

#include "default_content_fixture.h"
#include "fixedassets/oc_amort_marks.h"
#include "fixedassets/oc_new_amort.h"
#include "platform/db/table_catalog.h"
#include "support/scripted_prompts.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

using namespace defaultcontent;
using DefaultNewAmort = DefaultContentTest;

TEST_P(DefaultNewAmort, TheMonthIsCalculatedCarriedAndDeleted)
{
    ScriptedPrompts prompts;
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_FORMULA"));
        t.CreateTable(false, true);
    }
    // The building by a formula of the program: a thousandth of its cost a month.
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, NAME, FORMULA, FLAG_DO) VALUES (1, 'Тысячная', 'OC_NOM.CTOIM / 1000', 0)"));
    Run(QStringLiteral("UPDATE OC_NOM SET RASCHET = 2, FORMULA_RUB = 1 WHERE COD = 1"));
    const double wear = Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 1"));

    EXPECT_EQ(CalcNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QString()), 0)
        << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'")), QStringLiteral("20"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT SAM FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 1")), 12500.0);
    // The open month stays out of the cards.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701' AND ON_CARD = 0")),
              QStringLiteral("20"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 1")), wear);
    // Carried into the cards as the close carries it: the deletion takes it back.
    RunMacros(kAm + QStringLiteral("OC_UPD_NOM"), {QStringLiteral("'202701'"), QStringLiteral("1=1"), QStringLiteral("1=1"),
                                                   QStringLiteral("1=1"), QStringLiteral("+")});
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701' AND ON_CARD = 1")),
              QStringLiteral("20"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 1")), wear + 12500.0);

    // One department's results, then the rest.
    EXPECT_EQ(DeleteNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QStringLiteral("01")), 0);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701' AND OTDEL = '01'")),
              QStringLiteral("0"));
    EXPECT_EQ(DeleteNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QString()), 0);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'")), QStringLiteral("0"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 1")), wear);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// A building revalued on the month's last day: the month is amortised on the cost before the
// revaluation, as the standard run does, unless its operation makes it count in its month.
TEST_P(DefaultNewAmort, ARevaluationOfTheMonthCountsFromTheNextOne)
{
    ScriptedPrompts prompts;
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_FORMULA"));
        t.CreateTable(false, true);
    }
    const double cost = Amount(QStringLiteral("SELECT CTOIM FROM OC_NOM WHERE COD = 2"));
    const double wear = Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 2"));
    const double rate = One(QStringLiteral("SELECT VOCCT FROM OC_NOM WHERE COD = 2")).toDouble();
    ASSERT_GT(cost, 0);
    ASSERT_GT(rate, 0);
    ASSERT_EQ(One(QStringLiteral("SELECT COALESCE(RASCHET, 0) FROM OC_NOM WHERE COD = 2")), QStringLiteral("0"));
    const double newCost = std::round(cost * 115) / 100, newWear = std::round(wear * 115) / 100;
    const int id = One(QStringLiteral("SELECT MAX(ID) FROM OC_MOVE")).toInt() + 1;
    TParams p;
    p.CreateParam(ftDate, QStringLiteral("d"), ptInput).SetAsDate(QDate(2027, 1, 31));
    db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_DATE, PERIOD, CTOIM, E_CTOIM, S_IZNOC, E_IZNOC) "
                               "SELECT %1, COD, INW, 'ПЕРЕОЦ', :d, '202701', %2, %3, %4, %5 FROM OC_NOM WHERE COD = 2")
                    .arg(id)
                    .arg(cost, 0, 'f', 2)
                    .arg(newCost, 0, 'f', 2)
                    .arg(wear, 0, 'f', 2)
                    .arg(newWear, 0, 'f', 2),
                &p);
    Run(QStringLiteral("UPDATE OC_NOM SET CTOIM = %1, S_IZNOC = %2 WHERE COD = 2").arg(newCost, 0, 'f', 2).arg(newWear, 0, 'f', 2));

    struct Case {
        const char* change;
        double cost, wear;
    };
    for (const Case& c : {Case{"NULL", cost, wear}, Case{"'СМЕС'", cost, wear}, Case{"'ТМЕС'", newCost, newWear}}) {
        SCOPED_TRACE(c.change);
        Run(QStringLiteral("UPDATE OC_MOVE SET C_CHANGE = %1 WHERE ID = %2").arg(QString::fromUtf8(c.change)).arg(id));
        ASSERT_EQ(CalcNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QString()), 0)
            << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Amount(QStringLiteral("SELECT SAM FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 2 AND MAINFLAG = 0")),
                  std::round(rate * c.cost / 12) / 100);
        EXPECT_EQ(Amount(QStringLiteral("SELECT CTOIM FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 2 AND MAINFLAG = 0")),
                  c.cost);
        EXPECT_EQ(Amount(QStringLiteral("SELECT S_IZNOC FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 2 AND MAINFLAG = 0")),
                  c.wear);
        // The card keeps its revalued cost; its wear grows by the month.
        EXPECT_EQ(Amount(QStringLiteral("SELECT CTOIM FROM OC_NOM WHERE COD = 2")), newCost);
        EXPECT_EQ(DeleteNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QString()), 0);
        EXPECT_EQ(Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 2")), newWear);
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// A card written off during the month is charged that month, as the standard run charges it;
// one written off in an earlier month is charged no more.
TEST_P(DefaultNewAmort, ACardWrittenOffInTheMonthHasItsMonth)
{
    ScriptedPrompts prompts;
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_FORMULA"));
        t.CreateTable(false, true);
    }
    const double cost = Amount(QStringLiteral("SELECT CTOIM FROM OC_NOM WHERE COD = 10"));
    const double rate = One(QStringLiteral("SELECT VOCCT FROM OC_NOM WHERE COD = 10")).toDouble();
    ASSERT_GT(cost, 0);
    ASSERT_GT(rate, 0);
    const int id = One(QStringLiteral("SELECT MAX(ID) FROM OC_MOVE")).toInt() + 1;
    struct Case {
        QDate date;
        const char* period;
        bool charged;
    } cases[] = {{QDate(2027, 1, 20), "202701", true}, {QDate(2027, 1, 1), "202701", true},
                 {QDate(2026, 12, 31), "202612", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        Run(QStringLiteral("DELETE FROM OC_MOVE WHERE ID = %1").arg(id));
        TParams p;
        p.CreateParam(ftDate, QStringLiteral("d"), ptInput).SetAsDate(c.date);
        // The row as the disposal writes it: no department after it, the one before it kept.
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, PERIOD, OTD_OLD, "
                                   "SUBCOD_OLD, CTOIM, E_CTOIM, S_IZNOC, E_IZNOC) "
                                   "SELECT %1, COD, INW, 'ВЫБ', 3, :d, '%2', OTDEL, SUBCOD, CTOIM, CTOIM, S_IZNOC, S_IZNOC "
                                   "FROM OC_NOM WHERE COD = 10")
                        .arg(id)
                        .arg(QLatin1String(c.period)),
                    &p);
        ASSERT_EQ(CalcNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QString()), 0)
            << prompts.Texts().join(u'\n').toStdString();
        const QString rows = One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 10"));
        if (c.charged) {
            EXPECT_EQ(rows, QStringLiteral("1"));
            EXPECT_EQ(Amount(QStringLiteral("SELECT SAM FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 10 AND MAINFLAG = 0")),
                      std::round(rate * cost / 12) / 100);
        } else {
            EXPECT_EQ(rows, QStringLiteral("0"));
        }
        // The rest of the enterprise as before.
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'")),
                  c.charged ? QStringLiteral("20") : QStringLiteral("19"));
        EXPECT_EQ(DeleteNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QString()), 0);
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// The run's first query looks a card's movements up by the card and the period: a department's
// condition on the movements must not make the server read the department's whole history for
// every card. The index is made with the table, and again when an installation made before it
// opens the table.
TEST_P(DefaultNewAmort, TheMovementsAreLookedUpByCardAndPeriod)
{
    ScriptedPrompts prompts;
    const auto indexed = [&] {
        db->FlushSchemaCache(QStringLiteral("OC_MOVE"));
        TIndexDefs defs;
        ReadIndexDefs(*db, QStringLiteral("OC_MOVE"), defs);
        return defs.GetIndexForFields(QStringLiteral("COD;PERIOD"), false) != nullptr;
    };
    ASSERT_TRUE(indexed());

    if (GetParam() == TestDriver::Sqlite) {
        const TQueryInfo* info = QueryMan().FindQuery(kAm + QStringLiteral("OC_INIT_AMORT"));
        ASSERT_NE(info, nullptr);
        // One department's pass, as the run makes it.
        const QString mov = QStringLiteral("mov"), all = QStringLiteral("1=1"), dept = QStringLiteral("01");
        const QString sql = FillQueryMacros(*info, {QStringLiteral("'202701'"), all,
                                                    OCOtdelCondition(dept, mov, false, QStringLiteral("OTDEL")), all,
                                                    OCOtdelCondition(dept, mov, false, QStringLiteral("OTD_OLD")), all});
        // The aliases the query gives OC_MOVE; each is searched by its key or by the card and
        // the period, never by a department or by the card's whole history.
        const QRegularExpression search(QStringLiteral("\\b(SCAN|SEARCH) (mov|m|r|rv)\\b(.*)"));
        QSqlQuery plan(db->Handle());
        ASSERT_TRUE(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) << plan.lastError().text().toStdString();
        int searches = 0;
        while (plan.next()) {
            const QString row = plan.value(3).toString();
            const QRegularExpressionMatch m = search.match(row);
            if (!m.hasMatch()) continue;
            ++searches;
            const QString how = m.captured(3);
            EXPECT_TRUE(m.captured(1) == QLatin1String("SEARCH") &&
                        (how.contains(QLatin1String("(ID=?)")) || how.contains(QLatin1String("(COD=? AND PERIOD"))))
                << row.toStdString();
        }
        EXPECT_GT(searches, 0);
    }

    // An installation whose OC_MOVE was made before the index.
    Run(QStringLiteral("DROP INDEX OC_MOVE_COD_PERIOD"));
    ASSERT_FALSE(indexed());
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_MOVE"));
        t.Open();
        t.Close();
    }
    EXPECT_TRUE(indexed());
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// The posting reads a period's cards a range of numbers at a time: the table is indexed by
// period and number, so that a range is found by both and comes in the numbers' order.
TEST_P(DefaultNewAmort, APeriodsCardsAreFoundByPeriodAndNumber)
{
    db->FlushSchemaCache(QStringLiteral("OC_AMORT"));
    TIndexDefs defs;
    ReadIndexDefs(*db, QStringLiteral("OC_AMORT"), defs);
    ASSERT_NE(defs.GetIndexForFields(QStringLiteral("PERIOD;INW"), false), nullptr);
    // The numbers' statements are taken by the server of the shipped table.
    std::vector<TAmortCardRange> ranges;
    ASSERT_NO_THROW(ranges = AmortCardRanges(QStringLiteral("OC_AMORT"), QStringLiteral("209912"), 1));
    EXPECT_TRUE(ranges.empty());
    if (GetParam() != TestDriver::Sqlite) return;
    QSqlQuery plan(db->Handle());
    ASSERT_TRUE(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT INW, COD, SAMO FROM OC_AMORT WHERE PERIOD = '202701' "
                                         "AND INW >= '1' AND INW < '5' ORDER BY INW, COD, MAINFLAG")))
        << plan.lastError().text().toStdString();
    QStringList steps;
    while (plan.next()) steps << plan.value(3).toString();
    EXPECT_TRUE(steps.join(u'|').contains(QStringLiteral("(PERIOD=? AND INW>? AND INW<?)"))) << steps.join(u'|').toStdString();
    EXPECT_FALSE(steps.join(u'|').contains(QStringLiteral("TEMP B-TREE FOR ORDER BY"))) << steps.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultNewAmort, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
