// Table state and transaction scopes on both servers: what TSaveArea puts back, that a
// transaction scope undoes its writes on every server, the notices every commit and rollback
// sends, the questions of the table transactions, add_lock, the shared look-up tables and the
// table checks.

#include "commondb/commondb_seams.h"
#include "commondb/lookup_tables.h"
#include "commondb/table_state.h"
#include "commondb/transactions.h"
#include "commondb_fixture.h"
#include "main_database_scope.h"
#include "platform/db/query.h"
#include "tables/restrict_info.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

namespace {

class NoticeRecorder final : public TTableFormsNotice {
public:
    NoticeRecorder() { TableFormsNoticeSeam().Set(this); }
    ~NoticeRecorder() override { TableFormsNoticeSeam().Set(nullptr); }
    void RefreshTableForms(const QString& notice, TDataSet* excluded) override
    {
        notices << notice;
        EXPECT_EQ(excluded, nullptr);
    }
    QStringList notices;
};

class ScopesOnServer : public CommonDbTest {
protected:
    void SetUp() override
    {
        CommonDbTest::SetUp();
        MakeCards();
        main = std::make_unique<MainIs>(db.get());
    }
    void TearDown() override
    {
        main.reset();
        CommonDbTest::TearDown();
    }
    int Count(const QString& where = QString())
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT COUNT(*) FROM CARDS" + where;
        q.Open();
        return q.Fields()[0].AsInteger();
    }
    void Insert(int id) { db->Execute(QStringLiteral("INSERT INTO CARDS (ID, NAIM) VALUES (%1, 'x')").arg(id)); }

    NoticeRecorder recorder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainIs> main;
};

int CurrentId(TXTable& t) { return t.FieldByName("ID").AsInteger(); }

TEST_P(ScopesOnServer, SavedStateComesBackByTheFourPositionRules)
{
    TXTable t;
    t.LoadTblAlias("CARDS");
    t.SetIndexFieldNames("ID");
    t.Open();
    struct Case {
        qint32 flags;
        int savedAt;       // the record current when the state is saved (0: at the end)
        int movedTo;       // where the operation leaves the table
        int expected;      // the record after the restore
    };
    const Case cases[] = {
        {0, 2, 3, 2},
        {0, 0, 1, 3},                 // saved at the end: back to the last record
        {saCurrentRecord, 1, 3, 3},   // the record current when the restore starts
        {saKeepPosition, 1, 2, 1},    // where the restore leaves it: the index change put it first
        {saKeepRestrict, 2, 1, 2},    // restriction kept, record restored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        t.First();
        if (c.savedAt == 0) {
            t.Last();
            t.Next();
            ASSERT_TRUE(t.Eof());
        } else {
            ASSERT_TRUE(t.Locate("ID", c.savedAt, {}));
        }
        bool handlerRan = false;
        t.OnFilterRecord = [&handlerRan](TDataSet&, bool& accept) { handlerRan = accept = true; };
        t.FXFiltered = true;
        {
            TSaveArea area(t, c.flags);
            EXPECT_TRUE(t.FChecksOff);
            EXPECT_TRUE(t.ControlsDisabled());
            t.OnFilterRecord = nullptr;
            t.FXFiltered = false;
            t.SetIndexFieldNames("NAIM");
            ASSERT_TRUE(t.Locate("ID", c.movedTo, {}));
        }
        EXPECT_EQ(CurrentId(t), c.expected);
        EXPECT_EQ(t.IndexFieldNames(), "ID");
        EXPECT_FALSE(t.FChecksOff);
        EXPECT_FALSE(t.ControlsDisabled());
        EXPECT_TRUE(t.FXFiltered);
        ASSERT_TRUE(t.OnFilterRecord);
        t.OnFilterRecord = nullptr;
    }
}

TEST_P(ScopesOnServer, ADeletedRecordOrNoIndexLeavesTheTableWhereTheRestoreLeftIt)
{
    TXTable t;
    t.LoadTblAlias("CARDS");
    t.Open();
    ASSERT_TRUE(t.Locate("ID", 2, {}));
    {
        TSaveArea area(t, 0);
        EXPECT_TRUE(area.IndexName.isEmpty());
        EXPECT_TRUE(area.IndexFieldNames.isEmpty());
        t.SetIndexFieldNames("NAIM");
        t.Delete();  // the saved record
        t.First();
        area.Restore();
        EXPECT_EQ(area.Table, nullptr);
    }
    EXPECT_EQ(t.IndexFieldNames(), "NAIM");  // the index chosen meanwhile stays
    EXPECT_EQ(t.FieldByName("NAIM").AsString(), "Авто");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ScopesOnServer, SavedStatesAreFoundByTheirTable)
{
    TXTable a, b;
    a.LoadTblAlias("CARDS");
    b.LoadTblAlias("CARDS");
    a.Open();
    b.Open();
    TTList<TSaveArea> list(true);
    list.Add(new TSaveArea(a));
    list.Add(new TSaveArea(b));
    EXPECT_EQ(FindSavedArea(list, &b), list[1]);
    EXPECT_EQ(MessageOf([&] { FindSavedArea(list, nullptr); }), "List index out of bounds");
    a.SetFilter("ID = 1");
    a.SetFiltered(true);
    list[0]->ClearFilter();
    EXPECT_FALSE(a.Filtered());
    EXPECT_TRUE(a.Filter().isEmpty());
    list.Clear();
    EXPECT_FALSE(a.ControlsDisabled());
}

// An operation that restricts the table by its key, or clears the restriction the table had,
// leaves it as it found it: the same rows, the same key values; with saKeepRestrict the
// operation's restriction stays. Clearing the filter lifts an applied range.
TEST_P(ScopesOnServer, ASavedStateKeepsTheKeyRestriction)
{
    TXTable t;
    t.LoadTblAlias("CARDS");
    t.Open();
    auto ids = [&t] {
        std::vector<int> seen;
        for (t.First(); !t.Eof(); t.Next()) seen.push_back(CurrentId(t));
        return seen;
    };
    auto restrictTo = [&t](const char* id) {
        TRestrictInfo r;
        r.KeyField[0] = "ID";
        r.KeyVal[0] = QString::fromLatin1(id);
        r.NumKeyFields = 1;
        r.NumKeyVals = 1;
        t.ApplyRestriction(&r);
    };
    struct Case {
        const char* before;     // the table's own restriction ("" none)
        const char* operation;  // what the operation restricts to ("" it clears the filter)
        qint32 flags;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"", "2", 0, {1, 2, 3}},
        {"1", "", 0, {1}},
        {"1", "3", 0, {1}},
        {"", "2", saKeepRestrict, {2}},
        {"", "2", saCurrentRecord, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.operation + " flags " + std::to_string(c.flags));
        t.CancelRestriction();
        if (*c.before) restrictTo(c.before);
        {
            TSaveArea area(t, c.flags);
            ASSERT_NE(area.Restrict, nullptr);
            EXPECT_EQ(area.Restrict->NumKeyVals, *c.before ? 1 : 0);
            area.ClearFilter();
            EXPECT_EQ(t.RestrictInfo.NumKeyVals, 0);
            EXPECT_FALSE(t.RangeActive());
            EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
            if (*c.operation) {
                restrictTo(c.operation);
                EXPECT_EQ(ids(), (std::vector<int>{QString::fromLatin1(c.operation).toInt()}));
            }
        }
        EXPECT_EQ(ids(), c.after);
        EXPECT_EQ(t.RestrictInfo.NumKeyVals, c.after.size() == 3 ? 0 : 1);
        if (c.after.size() == 1) EXPECT_EQ(t.RestrictInfo.KeyVal[0].toInt(), c.after[0]);
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ScopesOnServer, ATransactionScopeUndoesItsWritesOnEveryServer)
{
    TTable cards;
    cards.DatabaseName = "XTEST";
    cards.TableName = "CARDS";
    {
        TTransaction tr(db.get(), &cards);
        EXPECT_TRUE(db->InTransaction());
        Insert(10);
    }  // not committed
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(recorder.notices, QStringList{"rollback tran"});
    {
        TTransaction tr(db.get(), &cards);
        Insert(11);
        tr.Commit();
        tr.Commit();
        tr.Rollback();  // nothing left to end
    }
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(recorder.notices, (QStringList{"rollback tran", "commit tran"}));

    // Every ending of a transaction on a database these scopes touched sends its notice,
    // also when the table layer's guard or the database itself ends it.
    {
        TXTransaction guard(db.get());
        guard.Start();
        Insert(12);
        guard.Commit();
    }
    db->StartTransaction();
    db->Rollback();
    EXPECT_EQ(recorder.notices, (QStringList{"rollback tran", "commit tran", "commit tran", "rollback tran"}));

    // The form without a database owns the transaction it began on the table's database.
    {
        TTransaction tr(nullptr, &cards);
        EXPECT_TRUE(db->InTransaction());
        Insert(13);
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Count(" WHERE ID = 13"), 0);
}

TEST_P(ScopesOnServer, TheMainConnectionSendsItsNoticesOnceItIsKnown)
{
    ASSERT_EQ(MainDatabase(), db.get());
    TXTransaction guard(db.get());
    guard.Start();
    guard.Rollback();
    EXPECT_EQ(recorder.notices, QStringList{"rollback tran"});
}

TEST_P(ScopesOnServer, TableTransactionsAskBeforeThrowingAwayARunningOne)
{
    StartTableTransaction(nullptr);
    EXPECT_TRUE(db->InTransaction());
    Insert(20);
    prompts.Answer(mrNo, "Транзакция уже стартовала.Отменить изменения ?");
    EXPECT_EQ(MessageOf([] { StartTableTransaction(nullptr); }), "Транзакция уже стартовала.");
    EXPECT_TRUE(db->InTransaction());
    EXPECT_EQ(Count(), 4);

    prompts.Answer(mrYes, "Транзакция уже стартовала.Отменить изменения ?");
    TTable cards;
    cards.DatabaseName = "XTEST";
    cards.TableName = "CARDS";
    StartTableTransaction(&cards);
    EXPECT_TRUE(db->InTransaction());
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(recorder.notices, QStringList{"rollback tran"});

    Insert(21);
    prompts.Answer(mrYes, "Сохранить изменения в базе данных?");
    AskCommitTableTransaction(&cards);
    EXPECT_EQ(prompts.shown().back().caption, "Подтверждение");
    StartTableTransaction(nullptr);
    Insert(22);
    prompts.Answer(mrNo, "Сохранить изменения в базе данных?");
    AskCommitTableTransaction(nullptr);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Count(), 4);
    CommitTableTransaction(nullptr);  // none running: nothing
    EXPECT_EQ(recorder.notices, (QStringList{"rollback tran", "commit tran", "rollback tran"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ScopesOnServer, AddLockTakesAndReleasesAndRefusesOtherModes)
{
    TTable cards;
    cards.DatabaseName = "XTEST";
    cards.TableName = "CARDS";
    prompts.Answer(mrOk, "add_lock");
    EXPECT_EQ(add_lock(1, &cards), 0);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts().front(), "Неверное значение параметра функции add_lock: 1");
    EXPECT_FALSE(db->InTransaction());

    EXPECT_EQ(add_lock(2, &cards), 1);
    EXPECT_TRUE(db->InTransaction());
    Insert(30);
    EXPECT_EQ(add_lock(0, &cards), 1);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(add_lock(0, &cards), 1);  // not held: nothing to release
}

TEST_P(ScopesOnServer, LookupTablesAreBorrowedAndGivenBack)
{
    {
        TLookupTable lookup("cards");
        ASSERT_NE(lookup.Table, nullptr);
        EXPECT_TRUE(lookup.Table->Active());
        EXPECT_EQ(GetTblMan()->FindItem("CARDS")->UseCount, 1);
    }
    EXPECT_EQ(GetTblMan()->FindItem("CARDS")->UseCount, 0);

    // An unknown alias is said as such, once, and not as a lack of memory.
    for (bool onlyIfDescribed : {false, true}) {
        EXPECT_EQ(MessageOf([&] { TLookupTable lookup("NOPE", false, onlyIfDescribed); }),
                  "Таблица:  NOPE\nНет описания таблицы 'NOPE'");
        if (!onlyIfDescribed) prompts.Answer(mrOk, "Нет описания таблицы 'NOPE'");
        TLookupTable quiet("NOPE", true, onlyIfDescribed);
        EXPECT_EQ(quiet.Table, nullptr);
    }
    EXPECT_EQ(prompts.Texts().size(), 1);  // the manager's own box, for the quiet look-up
}

TEST_P(ScopesOnServer, TableChecksStopAtTheFirstFailure)
{
    TCheckTable cards("CARDS", true), missing("MISSING"), never("NEVER");
    CheckTables(cards, cards);
    EXPECT_EQ(cards.Description.PhysicalName, "CARDS");
    const QString message = MessageOf([&] { CheckTables(cards, missing, never); });
    EXPECT_TRUE(message.contains("MISSING")) << message.toStdString();
    EXPECT_FALSE(message.contains("NEVER"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ScopesOnServer, kBothServers, XTableDriverName);

// A commit the server refuses (here a deferred foreign key on SQLite) is not tried again by
// the scope's destructor: the transaction stays for the caller to roll back.
class FailedCommit : public ScopesOnServer {};

TEST_P(FailedCommit, IsNeverRetriedByTheDestructor)
{
    db->Execute("PRAGMA foreign_keys = ON");
    db->Execute("CREATE TABLE P (ID INTEGER PRIMARY KEY)");
    db->Execute("CREATE TABLE C (PID INTEGER REFERENCES P (ID) DEFERRABLE INITIALLY DEFERRED)");
    {
        TTransaction tr(db.get());
        db->Execute("INSERT INTO C VALUES (99)");
        EXPECT_NE(MessageOf([&] { tr.Commit(); }), "no error");
        EXPECT_FALSE(tr.Owns());
    }
    EXPECT_TRUE(db->InTransaction());
    EXPECT_TRUE(recorder.notices.isEmpty());
    db->Rollback();
    EXPECT_EQ(recorder.notices, QStringList{"rollback tran"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, FailedCommit, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
