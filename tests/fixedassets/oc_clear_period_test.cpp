// Clearing the current period's results: the refusals, the journal question, the carried
// amortisation taken back, the rows and the OC_CLOSE row deleted together, and the period the
// module goes on with.

#include "fixedassets/oc_clear_period.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_dialogs.h"
#include "oc_am_calc_fixture.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

using namespace octest;

// Keeps the period of each deletion it is asked for and touches no table. PostedRowsNeedTheJournal
// installs it to see which period the clearing passes on and how many times.
class Journal final : public TAmortJournal {
public:
    void DeleteAmortEntries(const QString& period) override { deleted << period; }
    QStringList deleted;
};

// Builds three periods for each test: 200311 with CLOSE_FLAG 1, then 200312 and 200401 with 0.
// January is the current period. Opening a period is replaced by a recorder, so a test can tell
// whether the clearing went on to open one.
class OCClearPeriodTest : public OCAmCalcTest {
protected:
    void SetUp() override
    {
        OCAmCalcTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the check here is
        // what stops the rest from running on a half-built database.
        if (HasFatalFailure()) return;
        DescribeAll();
        // NOM_PROV has to exist twice: in the table's description and as a physical column. The
        // loop adds it to both for each table, because the tests write it with plain SQL and
        // CountPostedAmortRows has to find it.
        for (const char* alias : {"OC_AMORT", "OC_AMORT_CH"}) {
            TTblInfo info;
            GetTblMan()->ReadTblInfo(QString::fromLatin1(alias), info);
            AddField(info, QStringLiteral("NOM_PROV"), TblKind::Number, 0, 0);
            GetTblMan()->SaveTblInfo(info, false);
            Run(QStringLiteral("ALTER TABLE %1 ADD NOM_PROV DOUBLE PRECISION").arg(QString::fromLatin1(alias)));
        }
        DescribeClose();
        ASSERT_TRUE(engine.Init());
        AddCard(1, 50);
        AddCard(2, 50);
        // January gets three OC_AMORT rows, two for card 1 and one for card 2, against a single
        // December row. With one account row for each month in OC_AMORT_CH, Rows() gives "3 1 1"
        // before a clearing.
        AddRow(1, "200312");
        AddRow(1, "200401");
        AddRow(1, "200401", 1);
        AddRow(2, "200401");
        Run(QStringLiteral("INSERT INTO OC_AMORT_CH (PERIOD, COD, MAINFLAG, SAM) VALUES ('200401', 1, 1, 3)"));
        Run(QStringLiteral("INSERT INTO OC_AMORT_CH (PERIOD, COD, MAINFLAG, SAM) VALUES ('200312', 1, 1, 3)"));
        AddClose(QStringLiteral("200311"), 1, QStringLiteral("2003-12-01"));
        AddClose(QStringLiteral("200312"), 0, QStringLiteral("2004-01-02"));
        AddClose(QStringLiteral("200401"), 0, QStringLiteral("2004-02-03"));
        // The OC_CLOSE rows have to be in the table before this call, since the period list is
        // filled from them here.
        period.LoadClosedPeriods();
        period.CurPeriod = QStringLiteral("200401");
        // The setter hands back the function it replaces, which TearDown needs. The replacement
        // notes the current period at the moment of opening and does nothing else.
        oldOpen = SetOpenPeriodCore([this] { opened << period.CurPeriod; });
    }
    void TearDown() override
    {
        // The installed function holds a pointer to this fixture, so it must be taken out before
        // the fixture goes; a later opening would otherwise call into a destroyed object.
        SetOpenPeriodCore(oldOpen);
        OCAmCalcTest::TearDown();
    }
    // Counts one period's rows. Table name and period are pasted into the SQL text as they are,
    // which suits the literals the tests pass.
    int Count(const char* table, const char* per)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PERIOD = '%2'").arg(QString::fromLatin1(table), QString::fromLatin1(per));
        q.Open();
        return int(q.Fields()[0].AsFloat());
    }
    // Rows of January in OC_AMORT, OC_AMORT_CH, and December's rows, as one text.
    QString Rows()
    {
        return QStringLiteral("%1 %2 %3").arg(Count("OC_AMORT", "200401")).arg(Count("OC_AMORT_CH", "200401")).arg(
            Count("OC_AMORT", "200312"));
    }

    ScriptedPrompts prompts;
    QStringList opened;
    TOpenPeriodCore oldOpen;
};

// Covers the ways out that must leave the data alone: a period that was not calculated, a closed
// one, and the answer No to the question.
TEST_P(OCClearPeriodTest, RefusalsAndNoChangeNothing)
{
    struct Case {
        const char* current;
        const char* reason;
    };
    // 200402 has no row in OC_CLOSE, so it counts as not calculated; 200311 has a row with
    // CLOSE_FLAG 1, so it counts as closed.
    const Case cases[] = {{"200402", "\nТекущий период еще не рассчитан"}, {"200311", "\nТекущий период уже закрыт"}};
    for (const Case& c : cases) {
        period.CurPeriod = QString::fromLatin1(c.current);
        // Answers are queued ahead of the call that asks for them. No text is expected here,
        // because the whole message is compared afterwards.
        prompts.Answer(mrOk);
        ClearPeriod();
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().text,
                  QStringLiteral("Невозможно очистить данные за ") + period.PeriodText(1) + QString::fromUtf8(c.reason));
        EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Очистка текущего периода"));
    }
    period.CurPeriod = QStringLiteral("200401");
    // 200401 is calculated and open, so no refusal stands in the way and the question itself is
    // reached. No must leave the three January rows and the three listed periods.
    prompts.Answer(mrNo, QStringLiteral("Очистить данные за "));
    ClearPeriod();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Rows(), QStringLiteral("3 1 1"));
    EXPECT_EQ(List().size(), 3);
}

TEST_P(OCClearPeriodTest, ClearingTakesTheCarryBackDeletesThePeriodAndStepsBack)
{
    // January's amortisation is first carried to the cards, so that the clearing has something to
    // take back. The card's text is kept to show that it changes again.
    engine.TransferPeriod(QStringLiteral("200401"), tmCarry, 0);
    const QString carried = Card(1);
    prompts.Answer(mrYes, QStringLiteral("Очистить данные за "));
    prompts.AnswerChoice(1);  // step back, do not open
    ClearPeriod();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_NE(Card(1), carried);
    // A changed text alone would also pass with a wrong amount, so the beginning of the card's
    // text is checked as well.
    EXPECT_EQ(Card(1).left(3), QStringLiteral("100"));
    // "0 0 1" means that January is gone from both tables while December's OC_AMORT row stays, so
    // the deletion is limited to the period.
    EXPECT_EQ(Rows(), QStringLiteral("0 0 1"));
    EXPECT_EQ(List(), (QStringList{QStringLiteral("200311:closed"), QStringLiteral("200312:open")}));
    // December is not closed: the last closed period stays November.
    EXPECT_EQ(Setting(1, OCKey::Perd).ValueText, QStringLiteral("200312"));
    EXPECT_EQ(Setting(1, OCKey::PerClose).ValueText, QStringLiteral("200311"));
    EXPECT_EQ(period.CurPeriod, QStringLiteral("200312"));
    EXPECT_EQ(period.AmortViewPeriod, QStringLiteral("200312"));
    // Choice 1 moves the current period to December without opening it, so the recorder must have
    // nothing.
    EXPECT_TRUE(opened.isEmpty());
    // The test marks no row as posted, so none of the boxes may mention the journal.
    for (const auto& s : prompts.shown()) EXPECT_FALSE(s.text.contains(QStringLiteral("ЖХО")));
}

TEST_P(OCClearPeriodTest, TheChoiceDecidesWhereTheModuleGoesOn)
{
    struct Case {
        int choice;
        const char* current;
        int opens;
    };
    // Choice 0 steps back and opens December once. Choice 2 and the dialog's -1 both stay on
    // January and open nothing.
    const Case cases[] = {{0, "200312", 1}, {2, "200401", 0}, {-1, "200401", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // The case before has deleted January's OC_CLOSE row, so it is put back and the list
        // reloaded. January's amortisation rows are not put back: from the second case on, the
        // clearing runs with the OC_CLOSE row alone.
        AddClose(QStringLiteral("200401"), 0, QStringLiteral("2004-02-03"));
        period.LoadClosedPeriods();
        period.CurPeriod = QStringLiteral("200401");
        opened.clear();
        prompts.Answer(mrYes, QStringLiteral("Очистить данные за "));
        prompts.AnswerChoice(c.choice);
        ClearPeriod();
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(period.CurPeriod, QString::fromLatin1(c.current));
        EXPECT_EQ(opened.size(), c.opens);
    }
}

TEST_P(OCClearPeriodTest, PostedRowsNeedTheJournal)
{
    // Posted only in the account rows: the question is asked all the same.
    Run(QStringLiteral("UPDATE OC_AMORT_CH SET NOM_PROV = 17 WHERE PERIOD = '200401'"));
    // Zero counts as not posted. The three OC_AMORT rows therefore add nothing, and the single
    // OC_AMORT_CH row with 17 makes the count 1.
    Run(QStringLiteral("UPDATE OC_AMORT SET NOM_PROV = 0 WHERE PERIOD = '200401'"));
    EXPECT_EQ(CountPostedAmortRows(QStringLiteral("200401")), 1);
    EXPECT_EQ(CountPostedAmortRows(QStringLiteral("200312")), 0);

    // Two boxes come in this order: the question about the posted rows, then the notice that
    // nothing was done. Answering No must return false and keep the rows.
    prompts.Answer(mrNo, QStringLiteral("были проведены в ЖХО"));
    prompts.Answer(mrOk, QStringLiteral(" Операция не была произведена."));
    EXPECT_FALSE(ClearPeriodData());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral(" Очистка после амортизации "));
    EXPECT_EQ(Rows(), QStringLiteral("3 1 1"));

    // With no journal installed by the test, even Yes cannot go on: the entries could not be
    // deleted, so the amortisation rows have to stay with them.
    prompts.Answer(mrYes, QStringLiteral("были проведены в ЖХО"));
    prompts.Answer(mrOk, QStringLiteral("Удаление проводок из ЖХО пока недоступно"));
    EXPECT_FALSE(ClearPeriodData());
    EXPECT_EQ(Rows(), QStringLiteral("3 1 1"));
    EXPECT_EQ(List().size(), 3);

    Journal journal;
    // The journal is a local object, so the former one must be put back before the test ends. The
    // check in between is an EXPECT, which goes on after a failure and still reaches that line.
    TAmortJournal* old = SetAmortJournal(&journal);
    prompts.Answer(mrYes, QStringLiteral("были проведены в ЖХО"));
    EXPECT_TRUE(ClearPeriodData());
    SetAmortJournal(old);
    EXPECT_TRUE(prompts.AllAnswered());
    // One deletion was asked for, with the cleared period, and the earlier refused attempts left
    // no trace in the journal.
    EXPECT_EQ(journal.deleted, QStringList{QStringLiteral("200401")});
    EXPECT_EQ(Rows(), QStringLiteral("0 0 1"));
    EXPECT_EQ(List().size(), 2);
}

TEST_P(OCClearPeriodTest, AFailedDeletionKeepsTheRowsAndThePeriod)
{
    // Without this table the deletion cannot succeed as a whole. OC_AMORT must keep its three rows
    // even if its own delete has already run. Rows() is of no use here because it would count in
    // the dropped table.
    Run(QStringLiteral("DROP TABLE OC_AMORT_CH"));
    prompts.Answer(mrOk);
    EXPECT_FALSE(ClearPeriodData());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count("OC_AMORT", "200401"), 3);
    EXPECT_EQ(List().size(), 3);
}

// Answers the period dialog with a preset text and keeps the tag of each call, so the test can
// check both what was asked and how the reply is used.
class PeriodAnswer final : public TOCDialogs {
public:
    QString InputPeriod(int t) override
    {
        tags << t;
        return answer;
    }
    QString answer;
    QList<int> tags;
};

TEST_P(OCClearPeriodTest, ViewingSetsTheViewedPeriodOnlyAfterOk)
{
    PeriodAnswer dialogs;
    TOCDialogs* old = SetOCDialogs(&dialogs);
    period.AmortViewPeriod = QStringLiteral("200401");
    // No answer has been set yet, so the dialog yields no period and the viewed one must stay
    // 200401.
    ViewAmort(nullptr);
    EXPECT_EQ(period.AmortViewPeriod, QStringLiteral("200401"));
    // Any month and year, also one not in the list.
    dialogs.answer = QStringLiteral("199905");
    prompts.Answer(mrOk);  // the test installation has no table forms to show
    ViewAmort(nullptr);
    SetOCDialogs(old);
    EXPECT_EQ(period.AmortViewPeriod, QStringLiteral("199905"));
    EXPECT_EQ(period.CurPeriod, QStringLiteral("200401"));
    // Both calls pass tag 0 to the dialog. The viewed period moved to 199905 while the current one
    // stayed, so viewing does not change where the module works.
    EXPECT_EQ(dialogs.tags, (QList<int>{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCClearPeriodTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
