// The card-by-card loop: each card its own transaction, a failed card rolled back alone and
// recorded, the run ended after ten failures in a row, the stop request read between cards.

#include "fixedassets/oc_card_loop.h"
#include "fixedassets/oc_progress.h"
#include "fixedassets/oc_tax_check.h"
#include "oc_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A panel whose "Прервать" is answered Yes once `stopAt` events have been taken.
class TStopAfter : public TOCProgress {
public:
    explicit TStopAfter(int stopAt) : stopAt_(stopAt) {}
    void ProcessEvents() override { ++events; }
    // The comparison is strict: with stopAt 3 the first three events pass and the request appears
    // at the fourth. A negative stopAt turns the request off.
    bool StopRequested() const override { return stopAt_ >= 0 && events > stopAt_; }
    int events = 0;

private:
    int stopAt_;
};

// Runs the loop over numbered cards whose body writes to LOOP_ROWS, so the rows left in the table
// show which card transactions were committed and which were undone.
class OCCardLoopTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(QStringLiteral("LOOP_ROWS"), {{QStringLiteral("COD"), TblKind::Number, 0, 0}});
        // The protocol is reached through a global accessor and outlives a test, so it is emptied
        // both here and in TearDown; otherwise lines of one test could satisfy the text checks of
        // another.
        ProtocolAmort().Clear();
    }
    void TearDown() override
    {
        ProtocolAmort().Clear();
        OCTest::TearDown();
    }

    // Cards 1..count; the body writes two rows of the card and then fails for the listed ones.
    TCardLoopResult RunCards(int count, const std::set<int>& failing, TProtocolAmort* protocol = &ProtocolAmort())
    {
        TCardLoopOptions options;
        options.Database = QStringLiteral("TRAMIN");
        options.Protocol = protocol;
        options.FailureKind = QStringLiteral("Бухгалтерская");
        options.FailurePrefix = QStringLiteral("Карточка не рассчитана: ");
        TCardLoopSteps steps;
        // The lambdas below capture this cursor by reference, which is sound because RunCardLoop
        // is called before the function returns.
        int cursor = 0;
        steps.next = [&](TCardLoopCard& card) {
            if (cursor >= count) return false;
            card.Cod = ++cursor;
            card.Inw = QStringLiteral("И-%1").arg(card.Cod);
            return true;
        };
        steps.body = [&](const TCardLoopCard& card) {
            // Both rows are written before the failure is thrown, so a rollback has real work to
            // undo. A card kept whole shows as "1x2"; a card undone is missing from Stored().
            for (int i = 0; i < 2; ++i) Insert(card.Cod);
            if (failing.count(card.Cod)) throw Exception(QStringLiteral("сбой %1").arg(card.Cod));
        };
        steps.committed = [&](const TCardLoopCard& card) { committed.push_back(card.Cod); };
        return RunCardLoop(options, steps);
    }
    void Insert(int cod)
    {
        // The query names the same database as the loop's options, which is what puts the insert
        // inside the card's transaction.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO LOOP_ROWS (COD) VALUES (:COD)");
        q.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
        q.ExecSQL();
    }
    // The cards with rows, each with its number of rows.
    QString Stored()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COD, COUNT(*) FROM LOOP_ROWS GROUP BY COD ORDER BY COD");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << QStringLiteral("%1x%2").arg(q.Fields()[0].AsInteger()).arg(q.Fields()[1].AsInteger());
        return out.join(' ');
    }
    // Filled by the committed step in card order. RunCards does not clear it, so a second run in
    // the same test adds to the list.
    std::vector<int> committed;
};

TEST_P(OCCardLoopTest, AFailedCardIsRolledBackAloneAndRecorded)
{
    // Cards 2 and 4 fail after their inserts, leaving 1, 3 and 5 with two rows each: three done,
    // two failed. The run reaches its end but is still not Complete, because cards failed.
    const TCardLoopResult r = RunCards(5, {2, 4});
    EXPECT_EQ(Stored(), "1x2 3x2 5x2");
    EXPECT_EQ(committed, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(r.Done, 3);
    EXPECT_EQ(r.Failed, 2);
    EXPECT_FALSE(r.Complete());
    EXPECT_FALSE(r.Stopped);
    ASSERT_EQ(r.Failures.size(), 2u);
    EXPECT_EQ(r.Failures[1].Cod, 4);
    EXPECT_EQ(r.Failures[1].Text, QStringLiteral("сбой 4"));
    QStringList lines;
    ProtocolAmort().GetLines(&lines);
    // The recorded line joins FailurePrefix with the exception's message; the card's number and
    // the failure kind are looked for separately.
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Карточка не рассчитана: сбой 2"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("И-4")));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Бухгалтерская")));

    // A run whose first next() returns false has no failures and counts as complete.
    const TCardLoopResult clean = RunCards(0, {});
    EXPECT_TRUE(clean.Complete());
}

TEST_P(OCCardLoopTest, TenFailuresInARowEndTheLoop)
{
    struct TCase {
        std::set<int> failing;
        int count;
        int done;
        int failed;
        bool tooMany;
    };
    std::set<int> tenFromThree, nineThenOne;
    for (int c = 3; c < 13; ++c) tenFromThree.insert(c);
    for (int c = 1; c < 10; ++c) nineThenOne.insert(c);
    nineThenOne.insert(11);
    // In the first case cards 1 and 2 succeed and 3 to 12 fail, ten in a row. In the second, 1 to
    // 9 fail, 10 succeeds, 11 fails and 12 succeeds: also ten failures, but the longest streak is
    // nine.
    const TCase cases[] = {
        {tenFromThree, 20, 2, 10, true},   // cards 13 and later are never reached
        {nineThenOne, 12, 2, 10, false},   // card 10 succeeds and starts the count again
    };
    for (const TCase& c : cases) {
        Exec(QStringLiteral("DELETE FROM LOOP_ROWS"));
        // A null protocol is accepted: failures are still counted in the result without being
        // recorded there.
        const TCardLoopResult r = RunCards(c.count, c.failing, nullptr);
        EXPECT_EQ(r.Done, c.done);
        EXPECT_EQ(r.Failed, c.failed);
        EXPECT_EQ(r.TooManyFailures, c.tooMany);
        EXPECT_FALSE(r.Complete());
    }
}

TEST_P(OCCardLoopTest, AStopBetweenCardsKeepsTheCardsDone)
{
    TStopAfter panel(3);
    // The panel is a local object, so the previous one is put back before the checks, and the
    // global pointer does not outlast it.
    TOCProgress* previous = SetOCProgress(&panel);
    const TCardLoopResult r = RunCards(6, {});
    SetOCProgress(previous);
    EXPECT_TRUE(r.Stopped);
    EXPECT_FALSE(r.Complete());
    EXPECT_EQ(r.Done, 3);
    EXPECT_EQ(Stored(), "1x2 2x2 3x2");
    EXPECT_EQ(panel.events, 4);  // one before each card and the one that found the request
}

TEST_P(OCCardLoopTest, AnAbortOrAnOuterTransactionEndsTheLoopWithTheError)
{
    TCardLoopOptions options;
    options.Database = QStringLiteral("TRAMIN");
    TCardLoopSteps steps;
    int cursor = 0;
    // The loop would be offered three cards, so a run ending at card 2 is due to the exception and
    // not to a lack of cards.
    steps.next = [&](TCardLoopCard& card) { return (card.Cod = ++cursor) <= 3; };
    steps.body = [&](const TCardLoopCard& card) {
        Insert(card.Cod);
        if (card.Cod == 2) throw EAbort();
    };
    // EAbort is not counted as a card failure: it leaves RunCardLoop at once. Card 1 was already
    // committed and stays, card 2's row is rolled back, and card 3 is not reached.
    EXPECT_THROW(RunCardLoop(options, steps), EAbort);
    EXPECT_EQ(Stored(), "1x1");

    // Inside the caller's transaction a card cannot be undone alone: the error goes on.
    Exec(QStringLiteral("DELETE FROM LOOP_ROWS"));
    // The next step still holds this cursor by reference, so it must be reset for the second run
    // to begin at card 1 again.
    cursor = 0;
    steps.body = [&](const TCardLoopCard& card) {
        Insert(card.Cod);
        if (card.Cod == 2) throw Exception(QStringLiteral("сбой"));
    };
    db->StartTransaction();
    EXPECT_THROW(RunCardLoop(options, steps), Exception);
    // The loop leaves the outer transaction open for its owner to end. The rollback that follows
    // also removes card 1, which had succeeded, so the table ends up empty.
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
    EXPECT_EQ(Stored(), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCCardLoopTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
