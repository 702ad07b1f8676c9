// Deleting a record of an extended table on each server: the form's procedures before and
// after, the delete error hook, a record that vanished meanwhile, and the server row and the
// attached-file rows that go with the record in one transaction.

#include "platform/base/exception.h"
#include "support/error_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/xtable.h"
#include "tables/xtable_file_rows.h"
#include "proc_runner.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {


class XTableDelete : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        // FILES: ID, NAIM, FKEY (the file's key in FILES_G), PIC (the file in the record).
        TTblInfo files;
        Describe(files, QStringLiteral("FILES"));
        AddField(files, "ID", 0, 0, 0, {}, 11);
        AddField(files, "NAIM", 1, 20);
        AddField(files, "FKEY", 1, 10)->ElementName = "DOC@ixfile";
        AddField(files, "PIC", 1, 10)->ElementName = "DOC@XFILE";
        TTblIndex* pk = files.Indexes.Add();
        pk->Name = "FILES_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(files, {{1, "один", "K1", "p"}, {2, "два", QVariant(), "p"}, {3, "три", "K3", "p"}});
        TTblInfo store;
        Describe(store, QStringLiteral("FILES_G"));
        AddField(store, "GKEY", 1, 10);
        AddField(store, "BODY", 1, 20);
        MakeTable(store, {{"K1", "файл 1"}, {"K3", "файл 3"}, {"", "пустой"}});
        t.SetTblAlias("FILES");
        t.Open();
    }

    int Count(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << sql;
        q.Open();
        return q.Fields()[0].AsInteger();
    }
    int Stored(int id) { return Count(QStringLiteral("SELECT COUNT(*) FROM FILES WHERE ID = %1").arg(id)); }
    int FileRows() { return Count("SELECT COUNT(*) FROM FILES_G"); }
    bool Locate(int id)
    {
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("ID").AsInteger() == id) return true;
        return false;
    }

    TXTable t;
};

INSTANTIATE_TEST_SUITE_P(Drivers, XTableDelete, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XTableDelete, ProceduresRunAroundTheDeleteWithTheirOwnTextEmpty)
{
    t.FEventProcs[5] = "BEFORE";
    t.FEventProcs[6] = "AFTER";
    struct Case {
        const char* name;
        QString beforeAnswer;
        bool runProcs;
        QString outcome;
        QStringList calls;
        int stored;
    } const cases[] = {
        {"both run", "0", true, "", {"BEFORE +++++-+", "AFTER ++++++-"}, 0},
        {"refused", "1", true, "<abort>", {"BEFORE +++++-+"}, 1},
        {"procedures off", "1", false, "", {}, 0},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 5; ++i) t.FEventProcs[i] = "P";
        ProcRunner runner;
        runner.answers["BEFORE"] = c.beforeAnswer;
        runner.answers["AFTER"] = "1";  // ignored: the record is gone by then
        t.FRunEventProcs = c.runProcs;
        ASSERT_TRUE(Locate(id));
        EXPECT_EQ(OutcomeOf([&] { t.Delete(); }), c.outcome);
        EXPECT_EQ(runner.calls, c.calls);
        EXPECT_EQ(Stored(id), c.stored);
        // The texts come back whatever the outcome.
        EXPECT_EQ(t.FEventProcs[5], "BEFORE");
        EXPECT_EQ(t.FEventProcs[6], "AFTER");
        if (c.stored == 0) ++id;
    }
}

TEST_P(XTableDelete, ErrorHookDecidesOverAFailedBeforeStep)
{
    t.FEventProcs[5] = "BEFORE";
    struct Case {
        const char* name;
        bool handlerRaises;  // else the procedure refuses
        int action;          // -1: no hook
        QString outcome;
        int stored;
    } const cases[] = {
        {"refusal, no hook", false, -1, "<abort>", 1},  {"refusal, 0", false, 0, "<abort>", 1},
        {"handler, 0", true, 0, "занято", 1},           {"handler, 1", true, 1, "<abort>", 1},
        {"refusal, 2 deletes", false, 2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcRunner runner;
        runner.answers["BEFORE"] = c.handlerRaises ? "0" : "1";
        t.XBeforeDelete = c.handlerRaises ? TDataSetNotify([](TDataSet&) { throw Exception("занято"); }) : nullptr;
        QStringList seen;
        t.FOnDeleteErrorHook = nullptr;
        if (c.action >= 0)
            t.FOnDeleteErrorHook = [&](TXTable& table, Exception& error, quint8& action) {
                seen << QString::number(action) + u' ' + (&table == &t ? "t" : "?") + u' ' + error.Message();
                action = quint8(c.action);
            };
        ASSERT_TRUE(Locate(1));
        EXPECT_EQ(OutcomeOf([&] { t.Delete(); }), c.outcome);
        EXPECT_EQ(Stored(1), c.stored);
        if (c.action >= 0) {
            ASSERT_EQ(seen.size(), 1);
            EXPECT_TRUE(seen[0].startsWith(c.handlerRaises ? "0 t занято" : "0 t ")) << seen[0].toStdString();
        }
    }
}

TEST_P(XTableDelete, TheRecordCurrentAtTheStartIsDeletedOrNone)
{
    ProcRunner runner;
    t.FEventProcs[5] = "BEFORE";
    // A procedure that moves the table still deletes the record it started on.
    runner.action = [](TXTable& table, const QString&) { table.Last(); };
    ASSERT_TRUE(Locate(1));
    EXPECT_EQ(OutcomeOf([&] { t.Delete(); }), "");
    EXPECT_EQ(Stored(1), 0);
    EXPECT_EQ(Stored(3), 1);

    // A procedure that deletes the record itself (its own text is empty meanwhile, so it does
    // not run again): the outer deletion stops, even with a hook that says go on, and the
    // record that became current stays.
    runner.calls.clear();
    runner.action = [](TXTable& table, const QString&) { table.Delete(); };
    t.FOnDeleteErrorHook = [](TXTable&, Exception&, quint8& action) { action = 2; };
    ASSERT_TRUE(Locate(2));
    EXPECT_EQ(OutcomeOf([&] { t.Delete(); }), "Не удалось найти удаляемую запись");
    EXPECT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(Stored(2), 0);
    EXPECT_EQ(Stored(3), 1);
}

TEST_P(XTableDelete, ARecordDeletedByAnotherConnectionStopsTheDeletion)
{
    t.FOnDeleteErrorHook = [](TXTable&, Exception&, quint8& action) { action = 2; };
    int serverDeletes = 0;
    t.FOnRecordDeleted = [&](TDataSet&) { ++serverDeletes; };
    ASSERT_TRUE(Locate(3));
    TQuery other;
    other.DatabaseName = "XTEST";
    other.SQL << "DELETE FROM FILES WHERE ID = 3";
    other.ExecSQL();
    EXPECT_EQ(OutcomeOf([&] { t.Delete(); }), "Не удалось найти удаляемую запись");
    EXPECT_EQ(serverDeletes, 0);
    EXPECT_EQ(FileRows(), 3);  // the file of the vanished record is left for its owner
    EXPECT_EQ(Stored(1), 1);
}

TEST_P(XTableDelete, CompanionFileRowsGoWithTheRecord)
{
    ASSERT_TRUE(Locate(1));
    t.Delete();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FILES_G WHERE GKEY = 'K1'"), 0);
    EXPECT_EQ(FileRows(), 2);
    // An empty file key deletes no companion row, not even an empty one.
    ASSERT_TRUE(Locate(2));
    t.Delete();
    EXPECT_EQ(FileRows(), 2);
    EXPECT_EQ(Stored(2), 0);
}

TEST_P(XTableDelete, ATableWithoutFileFieldsNeverReadsACompanion)
{
    MakeCards();  // no "CARDS_G" is described: reading one would fail the delete
    TXTable cards;
    cards.SetTblAlias("CARDS");
    cards.Open();
    cards.Delete();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CARDS"), 2);
}

// The record is deleted first; a failure of what goes with it puts the record back, and
// nothing of the dependants stays deleted either.
class FailingFileRows final : public XTableFileRows {
public:
    FailingFileRows() { previous_ = SetXTableFileRows(this); }
    ~FailingFileRows() override { SetXTableFileRows(previous_); }
    void DeleteIndexedFileRows(TXTable& table) override
    {
        recordGone = true;
        XTableFileRows::DeleteIndexedFileRows(table);
        throw Exception("файлы недоступны");
    }
    bool recordGone = false;

private:
    XTableFileRows* previous_ = nullptr;
};

TEST_P(XTableDelete, AFailureAfterTheMainDeleteLosesNothing)
{
    struct Case {
        const char* name;
        bool serverRowFails;
        QString outcome;
    } const cases[] = {{"server row", true, "сервер недоступен"}, {"file rows", false, "файлы недоступны"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FailingFileRows> failingFiles;
        if (!c.serverRowFails) failingFiles.emplace();
        bool recordGoneFirst = false;
        t.FOnRecordDeleted = [&](TDataSet&) {
            recordGoneFirst = Stored(1) == 0;
            if (c.serverRowFails) throw Exception("сервер недоступен");
        };
        ASSERT_TRUE(Locate(1));
        EXPECT_EQ(OutcomeOf([&] { t.Delete(); }), c.outcome);
        EXPECT_TRUE(recordGoneFirst);
        EXPECT_EQ(Stored(1), 1);
        EXPECT_EQ(FileRows(), 3);
        EXPECT_TRUE(Locate(1));
    }
}

}  // namespace
