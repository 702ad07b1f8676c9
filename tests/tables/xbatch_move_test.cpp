/*
 * Runs TXBatchMove between small tables on SQLite and Firebird and checks which way the rows went,
 * how many arrived and what the wait window showed. The fixture creates its tables before each
 * test; a test fills SRC, wires source, destination and mappings into a move, and starts it
 * through Execute or AssignFrom. The outcome is read from the move's counters, from a separate row
 * count in the database and from the texts the scripted prompts recorded. Firebird plays the
 * server and SQLite the local kind, so several expected values depend on the driver.
 */
#include "tables/xbatch_move.h"

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "xtable_fixture.h"

#include <functional>
#include <memory>

namespace {

// Two tables of one database, SRC with rows 1..N and an empty DST of the same columns.
class XBatchMoveTest : public XTableTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the CREATE statements below run on the inherited db.
        XTableTest::SetUp();
        const bool fb = GetParam() == TestDriver::Firebird;
        db->Execute("CREATE TABLE SRC (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20))");
        db->Execute("CREATE TABLE DST (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20))");
        // The two databases spell a long text column differently, so only the type of NOTE varies.
        // SRC has no such column.
        db->Execute(QStringLiteral("CREATE TABLE MEMODST (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20)%1)")
                        .arg(fb ? QStringLiteral(", NOTE BLOB SUB_TYPE TEXT") : QStringLiteral(", NOTE TEXT")));
        // NAIM refuses nulls here, unlike in SRC, so one source row without a name makes a move
        // into PLAIN fail partway.
        db->Execute("CREATE TABLE PLAIN (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20) NOT NULL)");
    }
    // Inserts the rows from..to, both ends included, in one transaction; row 7 is named 'N7'.
    // nullNameAt picks one row that gets a null name instead, and the default -1 matches none
    // because the tests number rows from 1.
    void Fill(const QString& table, int from, int to, int nullNameAt = -1)
    {
        db->StartTransaction();
        for (int i = from; i <= to; ++i) {
            db->Execute(QStringLiteral("INSERT INTO %1 (ID, NAIM) VALUES (%2, %3)")
                            .arg(table)
                            .arg(i)
                            .arg(i == nullNameAt ? QStringLiteral("NULL") : QStringLiteral("'N%1'").arg(i)));
        }
        db->Commit();
    }
    // Counts through a query of its own, so the result does not lean on the counters or the data
    // sets of the move under test.
    int Rows(const QString& table)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT COUNT(*) FROM " + table;
        q.Open();
        return q.Fields()[0].AsInteger();
    }
    // Hands back a table that is not yet opened. The caller owns it and must keep it alive while a
    // move points to it.
    std::unique_ptr<TTable> Table(const QString& name)
    {
        auto t = std::make_unique<TTable>();
        t->DatabaseName = "XTEST";
        t->TableName = name;
        return t;
    }
    bool Firebird() const { return GetParam() == TestDriver::Firebird; }

    // Plays the user interface: it records the wait window's texts, calls a hook while messages
    // are processed and gives the answers a test has scripted.
    ScriptedPrompts prompts;
};
INSTANTIATE_TEST_SUITE_P(Drivers, XBatchMoveTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Each way of moving, with what it shows and counts: the datasets, the flag and the rows
// already in the destination vary; the server statement and the prepared INSERT need an SQL
// server, so on the local kind the same cases go record by record through the destination.
TEST_P(XBatchMoveTest, ChoosesItsPathAndCountsWhatItMoved)
{
    struct Case {
        const char* name;
        bool quiet;
        bool querySource;
        bool beforePost;
        bool memo;
        int alreadyThere;  // destination rows 1..k before the move
        const char* caption;  // the wait window's main line; empty: none shown
        int moved;
        int keyViol;
        bool posted;  // the records went through the destination's own posts
    };
    const bool fb = Firebird();
    // Every case ends with 25 rows, so moved and keyViol add up to 25: with rows 1..5 already
    // there, 20 go in and 5 count as violations. A posted value of !fb marks the cases that bypass
    // the destination's posts on Firebird only.
    const std::vector<Case> cases = {
        {"query source, not quiet: the data layer's move", false, true, false, false, 0, "Загрузка данных потоком", 25,
         0, true},
        {"two tables of one server: one statement", false, false, false, false, 0,
         fb ? "Загрузка данных запросом" : "Загрузка данных вручную", 25, 0, !fb},
        {"quiet table source: record by record, no window", true, false, false, false, 0, "", 25, 0, !fb},
        {"quiet with key violations", true, false, false, false, 5, "", 20, 5, !fb},
        {"a BeforePost handler: the destination's posts", false, false, true, false, 3, "Загрузка данных вручную", 22, 3,
         true},
        {"a memo field: the destination's posts", true, false, false, true, 2, "", 23, 2, true},
        {"query source, quiet: record by record with progress", true, true, false, false, 0, "Загрузка данных вручную",
         25, 0, !fb},
    };
    Fill("SRC", 1, 25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.memo ? QStringLiteral("MEMODST") : QStringLiteral("DST");
        db->Execute("DELETE FROM " + target);
        if (c.alreadyThere) Fill(target, 1, c.alreadyThere);
        // The captions pile up across cases, so each case starts with an empty list.
        prompts.wait.captions.clear();
        auto src = Table("SRC");
        TQuery query;
        query.DatabaseName = "XTEST";
        query.SQL << "SELECT ID, NAIM FROM SRC ORDER BY ID";
        auto dst = Table(target);
        int posts = 0;
        // This handler does not by itself force the posting path: on Firebird the plain cases
        // expect no posts although it is set.
        dst->AfterPost = [&](TDataSet&) { ++posts; };
        // The handler does nothing; its mere presence is what changes the path.
        if (c.beforePost) dst->BeforePost = [](TDataSet&) {};
        dst->Open();
        TXBatchMove move;
        move.Source = c.querySource ? static_cast<TDataSet*>(&query) : src.get();
        move.Destination = dst.get();
        move.Mappings << "ID=ID" << "NAIM=NAIM";
        // A mapping reads destination=source: NOTE exists only in MEMODST and is fed from NAIM.
        if (c.memo) move.Mappings << "NOTE=NAIM";
        // Turned off so that a duplicate key is counted and passed over, which the keyViol cases
        // need.
        move.AbortOnKeyViol = false;
        move.Execute(c.quiet);
        EXPECT_EQ(move.MovedCount, c.moved);
        EXPECT_EQ(move.KeyViolCount, c.keyViol);
        EXPECT_EQ(Rows(target), 25);
        EXPECT_EQ(prompts.wait.captions.join("|"), QString::fromUtf8(c.caption));
        EXPECT_FALSE(prompts.wait.visible);
        EXPECT_EQ(posts > 0, c.posted);
        // The destination was opened before the move: a quiet run leaves it closed, a run that is
        // not quiet leaves it open. The source table ends closed either way.
        EXPECT_EQ(dst->Active(), !c.quiet);
        EXPECT_FALSE(src->Active());
    }
}

TEST_P(XBatchMoveTest, ShowsProgressEveryTenOnServersAndEveryHundredLocally)
{
    Fill("SRC", 1, 250);
    QStringList details;
    // The hook may run several times with the same text on show, so only a changed text is added
    // and the list holds one entry per progress step.
    prompts.onProcessMessages = [&] {
        if (!prompts.wait.detail.isEmpty() && (details.isEmpty() || details.last() != prompts.wait.detail))
            details << prompts.wait.detail;
    };
    auto src = Table("SRC");
    auto dst = Table("DST");
    TXBatchMove move;
    move.Source = src.get();
    move.Destination = dst.get();
    move.Mappings << "ID=ID" << "NAIM=NAIM";
    dst->BeforePost = [](TDataSet&) {};  // keeps the single statement away on servers
    move.Execute(false);
    // 250 rows give 25 texts at step 10 and 2 at step 100. The integer division makes the last
    // local text 200, since the final 50 rows complete no step.
    const int step = Firebird() ? 10 : 100;
    ASSERT_EQ(details.size(), 250 / step);
    EXPECT_EQ(details.first(), QStringLiteral("Загружено %1, ошибок 0").arg(step));
    EXPECT_EQ(details.last(), QStringLiteral("Загружено %1, ошибок 0").arg(250 / step * step));
}

// A stop or a failure takes back only the batch not yet committed; the counts say what stayed.
// The one statement of two tables on a server writes all or nothing.
TEST_P(XBatchMoveTest, StopAndFailureKeepTheCommittedBatches)
{
    struct Case {
        const char* name;
        bool stop;
        bool beforePost;
        bool tableSource;  // not quiet: the single statement on a server
        int kept;          // on a server; locally every case keeps the first batch
    };
    const std::vector<Case> cases = {
        {"stop, prepared insert or posts", true, false, false, 1000},
        {"stop, posts", true, true, false, 1000},
        {"failure, prepared insert or posts", false, false, false, 1000},
        {"failure, posts", false, true, false, 1000},
        {"failure of the single statement", false, false, true, 0},
    };
    // Row 1400 has no name, which PLAIN refuses. It lies past the first 1000 rows, so a failure
    // still leaves that batch, and past the stop at 1200, so the stop cases never reach it.
    Fill("SRC", 1, 1500, 1400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute("DELETE FROM PLAIN");
        auto src = Table("SRC");
        TQuery query;
        query.DatabaseName = "XTEST";
        query.SQL << "SELECT ID, NAIM FROM SRC ORDER BY ID";
        auto dst = Table("PLAIN");
        if (c.beforePost) dst->BeforePost = [](TDataSet&) {};
        TXBatchMove move;
        // Only the table source, run not quiet, gets the single statement on Firebird. The query
        // source is always run quiet here and goes batch by batch.
        move.Source = c.tableSource ? static_cast<TDataSet*>(src.get()) : &query;
        move.Destination = dst.get();
        move.Mappings << "ID=ID" << "NAIM=NAIM";
        if (c.stop) {
            prompts.Answer(mrYes, "Вы действительно хотите прервать загрузку?");
            bool pressed = false;
            prompts.onProcessMessages = [&] {
                // 1200 is a multiple of both progress steps, 10 and 100, so this text turns up on
                // either driver. The flag limits the test to one press, matching the one scripted
                // answer.
                if (!pressed && prompts.wait.detail.startsWith("Загружено 1200")) {
                    pressed = true;
                    EXPECT_TRUE(prompts.wait.PressStop());
                }
            };
            EXPECT_THROW(move.Execute(true), EAbort);
            EXPECT_TRUE(prompts.AllAnswered());
        } else {
            prompts.onProcessMessages = nullptr;
            EXPECT_ANY_THROW(move.Execute(!c.tableSource));
        }
        // In a stop case the hook refers to a local variable of the branch above, so it must not
        // outlive the case.
        prompts.onProcessMessages = nullptr;
        const int kept = Firebird() ? c.kept : 1000;
        EXPECT_EQ(move.MovedCount, kept);
        EXPECT_EQ(Rows("PLAIN"), kept);
        // Rows after the first 1000 were written but not committed; the move has to roll them back
        // itself and leave no transaction open.
        EXPECT_FALSE(db->InTransaction());
        EXPECT_FALSE(prompts.wait.visible);
    }
}

TEST_P(XBatchMoveTest, RefusesMissingMappingsAndModesOtherThanAppend)
{
    Fill("SRC", 1, 3);
    auto src = Table("SRC");
    auto dst = Table("DST");
    {
        TXBatchMove move;
        move.Source = src.get();
        move.Destination = dst.get();
        EXPECT_EQ(ErrorOf([&] { move.Execute(true); }), QStringLiteral("Свойство Mappings должно быть задано"));
    }
    {
        TBatchMove bm;
        bm.Source = src.get();
        bm.Destination = dst.get();
        bm.Mode = batUpdate;
        TXBatchMove move;
        // bm has no mappings yet, and still the mode is what gets reported, so the mode is refused
        // before missing mappings are.
        EXPECT_EQ(ErrorOf([&] { move.AssignFrom(bm, true); }),
                  QStringLiteral("TXBatchMove поддерживает только режим batAppend"));
        bm.Mode = batAppend;
        bm.Mappings << "ID=ID" << "NAIM=NAIM";
        // AssignFrom copies the settings and also runs the move, hence three moved rows without a
        // call to Execute. The earlier refusal leaves the same object usable.
        move.AssignFrom(bm, true);
        EXPECT_EQ(move.MovedCount, 3);
    }
    EXPECT_EQ(Rows("DST"), 3);
}

// The settings a caller's batch move holds reach the move and the data layer's move, and the
// engine path gives back what it changed.
TEST_P(XBatchMoveTest, AssignFromTakesEverySettingOfTheCallersMove)
{
    Fill("SRC", 1, 7);
    TQuery query;
    query.DatabaseName = "XTEST";
    query.SQL << "SELECT ID, NAIM FROM SRC ORDER BY ID";
    auto dst = Table("DST");
    TBatchMove bm;
    bm.Source = &query;
    bm.Destination = dst.get();
    bm.Mappings << "ID=ID" << "NAIM=NAIM";
    bm.AbortOnKeyViol = false;
    bm.AbortOnProblem = false;
    bm.Transliterate = false;
    // The limit lies below the 7 source rows, so a count of 5 shows that it took effect. A commit
    // count of 3 is smaller still.
    bm.RecordCount = 5;
    bm.CommitCount = 3;
    bm.KeyViolTableName = "KV";
    bm.ProblemTableName = "PR";
    bm.ChangedTableName = "CH";
    TXBatchMove move;
    move.AssignFrom(bm, false);  // a query source: the data layer's move
    EXPECT_EQ(move.Source, &query);
    EXPECT_EQ(move.Destination, dst.get());
    EXPECT_EQ(move.Mappings, bm.Mappings);
    EXPECT_FALSE(move.AbortOnKeyViol);
    EXPECT_FALSE(move.AbortOnProblem);
    EXPECT_FALSE(move.Transliterate);
    EXPECT_EQ(move.RecordCount, 5);
    EXPECT_EQ(move.CommitCount, 3);
    EXPECT_EQ(move.KeyViolTableName, QStringLiteral("KV"));
    EXPECT_EQ(move.ProblemTableName, QStringLiteral("PR"));
    EXPECT_EQ(move.ChangedTableName, QStringLiteral("CH"));
    EXPECT_EQ(move.MovedCount, 5);
    EXPECT_EQ(Rows("DST"), 5);
}

}  // namespace
