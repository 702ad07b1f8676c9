// The amortisation run of a period: the command's questions, the selection of cards, one
// transaction per card with failed cards rolled back alone, the stop between cards, a run
// killed half way and run again, the disposal answers, the carried period, the card formula.

#include "oc_am_run_fixture.h"
#include "platform/base/exception.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace octest;

// The run as users on several computers make it: on the server too.
class OCRunServerTest : public ServerSkipping<OCRunTest> {};

TEST_P(OCRunServerTest, TheCommandCalculatesEveryCardMarksThePeriodAndOpensTheResult)
{
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), QStringLiteral("200404")));
    ASSERT_TRUE(cfg->WriteStr(Setting(2, u"cfg_OCTAmByCh"), QStringLiteral("False")));
    for (int c = 1; c <= 3; ++c) AddRunCard(c, 7);
    prompts.AnswerChoice(0, S("Амортизация на "));
    // The test installation has no table forms.
    prompts.Answer(mrOk, S("TFMAN.DAT"));
    engine.Run();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(MainRows(), "1:120 2:120 3:120");
    EXPECT_TRUE(PeriodMarked());
    EXPECT_EQ(taxCalls.size(), 3);
    EXPECT_EQ(period.AmortViewPeriod, "200404");
    EXPECT_TRUE(protocolWindows.isEmpty());  // no lines, no window
    ASSERT_EQ(progress.started.size(), 1);
    EXPECT_TRUE(progress.started[0].startsWith(S("Идет расчет амортизации на \n")));
    EXPECT_TRUE(progress.started[0].endsWith(S(" ...|3")));
    EXPECT_EQ(progress.counts.value(0), S("1 из 3 ( инв. номер И-1 )"));
    EXPECT_EQ(progress.positions.back(), 3);
    EXPECT_EQ(progress.stopQuestions.value(0), S("Прервать расчет амортизации?"));
    bool choiceFound = false;
    for (const auto& s : prompts.shown())
        if (s.text.startsWith(S("Амортизация на ")))
            choiceFound = s.text.section('\n', 0, 0).endsWith(S(" не рас") + QChar(u'c') + S("читана"));
    EXPECT_TRUE(choiceFound);

    // Rows found: No shows the results without calculating; the split asks how to view them.
    ASSERT_TRUE(cfg->WriteStr(Setting(2, u"cfg_OCTAmByCh"), QStringLiteral("True")));
    Run(QStringLiteral("UPDATE OC_NOM SET VOCCT = 24"));
    prompts.Answer(mrNo, S("Обнаружены записи за данный период.\nПроизвести расчет заново?"));
    prompts.AnswerChoice(1, S("Способ отображения данных"));
    prompts.Answer(mrOk, S("TFMAN.DAT"));
    engine.Run();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(MainRows(), "1:120 2:120 3:120");
    EXPECT_EQ(dialogs.conditionsShown, 1);
}

TEST_P(OCRunTest, TheSelectionIsAllAGroupWithOrWithoutSubgroupsOrOneCard)
{
    AddGroup(5, 0);
    AddGroup(6, 5);
    AddGroup(7, 6);
    AddGroup(8, 0);
    AddRunCard(1, 5);
    AddRunCard(2, 6);
    AddRunCard(3, 7);
    AddRunCard(4, 8);
    struct TCase {
        int group;
        bool subgroups;
        int card;
        const char* rows;
    };
    const TCase cases[] = {
        {-1, true, 0, "1:120 2:120 3:120 4:120"},
        {5, true, 0, "1:120 2:120 3:120"},
        {5, false, 0, "1:120"},
        {-1, true, 2, "2:120"},
    };
    for (const TCase& c : cases) {
        Clear();
        engine.Calculate(c.group, c.subgroups, c.card);
        EXPECT_EQ(MainRows(), c.rows) << c.group << " " << c.card;
        EXPECT_TRUE(PeriodMarked()) << c.group << " " << c.card;
        EXPECT_EQ(engine.GroupList, nullptr);  // the list made for the call goes with it
    }
}

TEST_P(OCRunServerTest, AFailedCardIsRolledBackAloneAndThePeriodStaysUnmarked)
{
    for (int c = 1; c <= 3; ++c) AddRunCard(c, 7);
    AddRow(2, "200404");  // card 2's old row of the period stays when its new one fails
    engine.AfterMainRow = [](int card) {
        if (card == 2) throw Exception(QStringLiteral("сбой записи"));
    };
    prompts.Answer(mrOk, S("не рассчитано 1"));
    engine.Calculate(-1, true, 0);
    engine.AfterMainRow = nullptr;
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(MainRows(), "1:120 2:10 3:120");
    EXPECT_FALSE(PeriodMarked());
    EXPECT_EQ(taxCalls.size(), 2);
    ASSERT_EQ(protocolWindows.size(), 1);
    EXPECT_TRUE(ProtocolText().contains(S("*** Инвентарный номер = И-2 *** Амортизация: Бухгалтерская")));
    EXPECT_TRUE(ProtocolText().contains(S("Карточка не рассчитана: сбой записи")));
    EXPECT_EQ(ProtocolAmort().Count(), 0);  // shown and emptied

    // Ten failures in a row end the run; the cards after them are not reached.
    Clear();
    for (int c = 4; c <= 14; ++c) AddRunCard(c, 7);
    engine.AfterMainRow = [](int card) {
        if (card >= 2) throw Exception(QStringLiteral("сбой"));
    };
    prompts.Answer(mrOk, S("после 10 ошибок подряд"));
    engine.Calculate(-1, true, 0);
    engine.AfterMainRow = nullptr;
    EXPECT_EQ(MainRows(), "1:120");
    EXPECT_EQ(taxCalls.size(), 1);
    EXPECT_FALSE(PeriodMarked());
}

TEST_P(OCRunTest, AStopBetweenCardsKeepsTheCardsDoneAndLeavesThePeriodUnmarked)
{
    for (int c = 1; c <= 5; ++c) AddRunCard(c, 7);
    progress.stopAfter = 2;
    prompts.Answer(mrOk, S("Расчет прерван: рассчитано карточек 2 из 5. Период не отмечен как рассчитанный."));
    engine.Calculate(-1, true, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(MainRows(), "1:120 2:120");
    EXPECT_FALSE(PeriodMarked());
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(progress.stopQuestions.back(), QString());  // the button goes with the run

    // Run again to the end: every card, and the period is marked.
    progress.stopAfter = -1;
    engine.Calculate(-1, true, 0);
    EXPECT_EQ(MainRows(), "1:120 2:120 3:120 4:120 5:120");
    EXPECT_TRUE(PeriodMarked());
}

TEST_P(OCRunTest, NothingIsWrittenForBadInput)
{
    AddRunCard(1, 7);
    struct TCase {
        const char* name;
        std::function<void()> prepare;
        const char* message;  // the message the run shows, or empty
    };
    const TCase cases[] = {
        {"conditions cancelled", [this] { dialogs.confirm = false; }, ""},
        {"empty selection", [] {}, "Список карточек основных средств - пустой"},
        {"closed period", [this] { AddClose(QStringLiteral("200404"), 1); period.LoadClosedPeriods(); },
         "Перед расчетом период необходимо открыть. "},
    };
    for (const TCase& c : cases) {
        dialogs.confirm = true;
        c.prepare();
        if (*c.message) prompts.Answer(mrOk, S(c.message));
        engine.Calculate(-1, true, std::string(c.name) == "empty selection" ? 99 : 0);
        EXPECT_TRUE(prompts.AllAnswered()) << c.name;
        EXPECT_EQ(MainRows(), "") << c.name;
        EXPECT_TRUE(progress.started.isEmpty()) << c.name;
        EXPECT_TRUE(protocolWindows.isEmpty()) << c.name;
        EXPECT_TRUE(taxCalls.isEmpty()) << c.name;
    }
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM OC_CLOSE WHERE CLOSE_FLAG = 0");
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 0);
}

// The write-off month counts unless the write-off is a "ТМЕС" one and the answer says not to;
// an answer for one object (0 or 1) does not reach the next, 2 and 3 hold for the run.
TEST_P(OCRunTest, DisposalAnswersApplyToTheirCardOrToTheRun)
{
    for (int c = 1; c <= 3; ++c) AddRunCard(c, 7);
    Run(QStringLiteral("UPDATE OC_NOM SET OPER_SPIS = 50 + COD, DSPIS = '2004-04-20'"));
    for (int c : {1, 2})
        Run(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_COD, C_CHANGE) VALUES (%1, %1, %2, 'ТМЕС')").arg(c).arg(50 + c));
    Run(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_COD, C_CHANGE) VALUES (3, 3, 53, 'ИНОЕ')"));
    struct TCase {
        std::vector<int> answers;
        const char* rows;
        int asked;
    };
    const TCase cases[] = {
        {{1, 0}, "2:120 3:120", 2},  // "not this one" stays with card 1; card 3 has no "ТМЕС"
        {{0, 1}, "1:120 3:120", 2},
        {{3}, "3:120", 1},            // none of the "ТМЕС" write-offs, asked once
        {{2}, "1:120 2:120 3:120", 1},
    };
    for (const TCase& c : cases) {
        Clear();
        engine.Disposal = TOCDisposalQuestion();
        dialogs.disposalTexts.clear();
        dialogs.disposalAnswers = c.answers;
        engine.Calculate(-1, true, 0);
        EXPECT_EQ(MainRows(), c.rows) << c.answers.front();
        EXPECT_EQ(dialogs.disposalTexts.size(), c.asked) << c.answers.front();
    }
    EXPECT_TRUE(dialogs.disposalTexts.value(0).contains(S(" Для объекта с инвентарным номером № И-1 ")));

    // A card received within the month is amortised only when its receipt is a "ТМЕС" one.
    Clear();
    Run(QStringLiteral("UPDATE OC_NOM SET OPER_SPIS = 0, DPRIH = '2004-04-02'"));
    Run(QStringLiteral("UPDATE OC_NOM SET OPER_PRIH = 0 WHERE COD = 3"));
    Run(QStringLiteral("UPDATE OC_MOVE SET OPER_COD = 1 WHERE COD = 1"));
    engine.Calculate(-1, true, 0);
    EXPECT_EQ(MainRows(), "1:120");
}

// A group run of a carried period takes back and carries again its own cards only.
TEST_P(OCRunTest, ACarriedPeriodIsTakenBackAndCarriedAgainForTheRunsCards)
{
    AddGroup(5, 0);
    AddGroup(8, 0);
    AddRunCard(1, 5);
    AddRunCard(2, 8);
    engine.Calculate(-1, true, 0);
    engine.TransferPeriod(QStringLiteral("200404"), tmCarry, 0);
    ASSERT_EQ(Marked("200404"), 2);
    const QString carried1 = Card(1), carried2 = Card(2);
    Run(QStringLiteral("UPDATE OC_NOM SET VOCCT = 24 WHERE COD IN (1, 2)"));
    engine.Calculate(5, false, 0);
    EXPECT_EQ(MainRows(), "1:240 2:120");
    EXPECT_EQ(Marked("200404"), 2);
    EXPECT_EQ(Card(2), carried2);  // never taken back
    EXPECT_NE(Card(1), carried1);  // carried again with the new month
    EXPECT_TRUE(Card(1).startsWith(S("240 240 12 12 "))) << Card(1).toStdString();
}

TEST_P(OCRunTest, TheCardFormulaSeesTheCardsOwnRowsAndItsErrorsAreShownOnce)
{
    for (int c = 1; c <= 4; ++c) AddRunCard(c, 7);
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (4, 'OC_NOM.CTOIM/100 + OC_PROB.OB_PROB')"));
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (5, '1 +')"));
    Run(QStringLiteral("UPDATE OC_NOM SET N_FORMULA = 4 WHERE COD IN (1, 2)"));
    Run(QStringLiteral("UPDATE OC_NOM SET N_FORMULA = 5 WHERE COD IN (3, 4)"));
    for (const char* p : {"1, 7", "2, 3"})
        Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT, PERIOD) VALUES (%1, '20', '200404')").arg(S(p)));
    prompts.Answer(mrOk, S("Ошибка: "));  // once for the two cards
    engine.Calculate(-1, true, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(taxCalls.size(), 4);
    EXPECT_TRUE(taxCalls[0].startsWith(S(" return Call \"OC_CALC_NAL\", 127,"))) << taxCalls[0].toStdString();
    EXPECT_TRUE(taxCalls[1].startsWith(S(" return Call \"OC_CALC_NAL\", 123,"))) << taxCalls[1].toStdString();
    EXPECT_TRUE(taxCalls[2].startsWith(S(" return Call \"OC_CALC_NAL\", 0,")));
    EXPECT_TRUE(PeriodMarked());
    EXPECT_EQ(ProtocolText().count(S("Позиция в формуле")), 2);  // both cards in the protocol
    EXPECT_TRUE(ProtocolText().contains(S("И-4")));
}

// The group's table that does not open, and that no formula of the cards names: the cards are
// computed, the period is marked and the protocol tells it once, without a message box.
TEST_P(OCRunTest, AGroupTableThatDoesNotOpenIsToldOnceAndTheCardsAreComputed)
{
    for (int c = 1; c <= 3; ++c) AddRunCard(c, 7);
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, TEMPTABLE_FORM) VALUES (7, 7, 'OC_NONE')"));
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (4, 'OC_AMORT.CTOIM/100')"));
    Run(QStringLiteral("UPDATE OC_NOM SET RASCHET = 2, FORMULA_RUB = '4'"));
    engine.Calculate(-1, true, 0);
    EXPECT_EQ(MainRows(), "1:120 2:120 3:120");
    EXPECT_TRUE(PeriodMarked());
    EXPECT_EQ(ProtocolText().count(S("Дополнительная таблица группы не открыта: ")), 1) << ProtocolText().toStdString();
    EXPECT_TRUE(ProtocolText().contains(S("И-1")));
    EXPECT_TRUE(prompts.shown().empty());
}

// Read two codes at a time: each card still meets its own account rows and formula rows.
TEST_P(OCRunTest, CardsReadAStretchAtATimeKeepTheirOwnRows)
{
    ASSERT_TRUE(cfg->WriteStr(Setting(2, u"cfg_OCTAmByCh"), QStringLiteral("True")));
    for (int c : {1, 2, 4, 5, 7}) AddRunCard(c, 7);
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (4, 'OC_NOM.COD + OC_PROB.OB_PROB')"));
    Run(QStringLiteral("UPDATE OC_NOM SET N_FORMULA = 4"));
    for (int c : {1, 2, 4, 5, 7}) {
        Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT, PERIOD) VALUES (%1, %2, '20', '200404')").arg(c).arg(c * 10));
        if (c != 4) Run(QStringLiteral("INSERT INTO OC_DOP_CH (COD, PROCENT, CH_ZT, SHPZ) VALUES (%1, 25, 'A%1', 'S')").arg(c));
    }
    engine.CardsPerRead = 2;
    engine.Calculate(-1, true, 0);
    EXPECT_EQ(MainRows(), "1:120 2:120 4:120 5:120 7:120");
    EXPECT_TRUE(PeriodMarked());
    QStringList calls;
    for (const QString& t : taxCalls) calls << t.section(',', 1, 1).trimmed();
    EXPECT_EQ(calls, (QStringList{"11", "22", "44", "55", "77"}));
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT COD, CH_ZT FROM OC_AMORT_CH WHERE MAINFLAG > 0 ORDER BY COD");
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next()) rows << QString::number(q.Fields()[0].AsInteger()) + QLatin1Char(':') + q.Fields()[1].AsString().trimmed();
    EXPECT_EQ(rows, (QStringList{"1:A1", "2:A2", "5:A5", "7:A7"}));
}

// No reader stays open across the cards' commits (the cards, their account rows, the
// formula's rows, the tax check's blocks): the write-ahead log is then reset at its
// checkpoints and stays as small as a few of them, however many cards the run commits.
TEST_P(OCRunTest, TheWriteAheadLogIsResetDuringTheRun)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "SQLite's log only";
    ASSERT_TRUE(cfg->WriteStr(Setting(2, u"cfg_OCTAmByCh"), QStringLiteral("True")));
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (4, 'OC_NOM.COD + OC_PROB.OB_PROB')"));
    constexpr int kCards = 150;
    for (int c = 1; c <= kCards; ++c) {
        AddRunCard(c, 7);
        Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT, PERIOD) VALUES (%1, 1, '20', '200404')").arg(c));
        Run(QStringLiteral("INSERT INTO OC_DOP_CH (COD, PROCENT, CH_ZT, SHPZ) VALUES (%1, 25, 'A%1', 'S')").arg(c));
    }
    Run(QStringLiteral("UPDATE OC_NOM SET N_FORMULA = 4"));
    // A checkpoint every 16 pages: without a reset the run's log would reach hundreds of them.
    Run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    Run(QStringLiteral("PRAGMA wal_autocheckpoint=16"));
    engine.CardsPerRead = 40;
    engine.Calculate(-1, true, 0);
    EXPECT_TRUE(PeriodMarked());
    EXPECT_EQ(taxCalls.size(), kCards);
    // The file keeps the largest size the log had.
    const qint64 wal = QFileInfo(db->Location() + QStringLiteral("-wal")).size();
    EXPECT_LT(wal, 64 * 4096 * 2) << wal;
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCRunTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
INSTANTIATE_TEST_SUITE_P(Drivers, OCRunServerTest,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         ConfigDBDriverName);

// A run killed half way leaves whole cards only, and the period can be run again. On the
// server the run is another client of its own: the connection is let go before the fork and
// each process attaches anew, and the server rolls back what the killed one left open.
class OCRunKilledTest : public ServerSkipping<OCRunTest> {};

TEST_P(OCRunKilledTest, AKilledRunLeavesWholeCardsAndRunsAgain)
{
    for (int c = 1; c <= 5; ++c) AddRunCard(c, 7);
    const bool server = GetParam() == TestDriver::FirebirdServer;
    if (server) db->Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed while card 3's rows are written, inside its transaction.
        engine.AfterMainRow = [](int card) {
            if (card == 3) _exit(0);
        };
        engine.Calculate(-1, true, 0);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    if (server) db->Open();
    EXPECT_EQ(MainRows(), "1:120 2:120");
    EXPECT_FALSE(PeriodMarked());
    engine.Calculate(-1, true, 0);
    EXPECT_EQ(MainRows(), "1:120 2:120 3:120 4:120 5:120");
    EXPECT_TRUE(PeriodMarked());
}

// Embedded Firebird does not survive a fork of its process.
INSTANTIATE_TEST_SUITE_P(Drivers, OCRunKilledTest, ::testing::Values(TestDriver::Sqlite, TestDriver::FirebirdServer),
                         ConfigDBDriverName);

}  // namespace
