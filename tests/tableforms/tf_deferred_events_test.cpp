// The "after" procedures of a table that a table form owns: put off while the form is
// locked and run once when the lock ends, through the saver the extended table runs them
// under; and the saver of a field's change handler.

#include "platform/db/field.h"
#include "support/memory_data_set.h"
#include "tableforms/form_locks.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_deferred_events.h"
#include "tables/event_proc_saver.h"
#include "tables/xtable.h"
#include "tf_man_fixture.h"
#include "tf_proc_fixture.h"

#include <QObject>

namespace {

class FormOwner final : public TTableOwner {
public:
    explicit FormOwner(QObject* form) : form_(form) {}
    QObject* OwnerForm() const override { return form_; }

private:
    QObject* form_;
};

class DeferredEvents : public TfManTest {
protected:
    void SetUp() override
    {
        TfManTest::SetUp();
        previous = SetDeferAfterEvent({});
        InstallTfDeferredAfterEvents();
        table.FEventProcs[4] = "AFTER_NEW";
        table.FEventProcs[3] = "AFTER_OLD";
        table.FEventProcs[6] = "AFTER_DEL";
        table.FEventProcs[2] = "BEFORE_NEW";
        SetTableOwner(table, &owner);
    }
    void TearDown() override
    {
        SetTableOwner(table, nullptr);
        SetDeferAfterEvent(previous);
        TfManTest::TearDown();
    }
    RecordingProcedures procs;
    ScriptedPrompts prompts;
    QObject form;
    FormOwner owner{&form};
    TXTable table;
    TDeferAfterEvent previous;
};

TEST_F(DeferredEvents, AfterProceduresWaitForTheLockAndRunOnce)
{
    EXPECT_FALSE(DeferTfAfterEvent(&table, "AFTER_NEW"));  // not locked: runs now, by the table
    EXPECT_TRUE(procs.runs.isEmpty());
    {
        TLockForm lock(&form, false);
        EXPECT_TRUE(DeferTfAfterEvent(&table, "AFTER_NEW"));
        EXPECT_TRUE(DeferTfAfterEvent(&table, "AFTER_OLD"));  // one call per table
        EXPECT_FALSE(DeferTfAfterEvent(&table, "BEFORE_NEW"));
        EXPECT_FALSE(DeferTfAfterEvent(&table, "OTHER"));
        EXPECT_TRUE(procs.runs.isEmpty());
    }
    EXPECT_EQ(procs.runs, QStringList{"alias:AFTER_NEW"});

    // A blank name runs the after-delete procedure at once.
    procs.runs.clear();
    EXPECT_FALSE(DeferTfAfterEvent(&table, ""));
    EXPECT_EQ(procs.runs, QStringList{"alias:AFTER_DEL"});

    // A table no form owns defers nothing.
    TXTable loose;
    loose.FEventProcs[4] = "AFTER_NEW";
    TLockForm lock(&form, false);
    EXPECT_FALSE(DeferTfAfterEvent(&loose, "AFTER_NEW"));
}

TEST_F(DeferredEvents, TheSaverEmptiesTheTextAndSaysWhetherToRun)
{
    {
        QString empty;
        TEventProcSaver saver(empty, &table);
        EXPECT_TRUE(saver.Run);
        EXPECT_TRUE(empty.isEmpty());
    }
    {
        TLockForm lock(&form, false);
        {
            TEventProcSaver saver(table.FEventProcs[6], &table);
            EXPECT_FALSE(saver.Run);
            EXPECT_TRUE(table.FEventProcs[6].isEmpty());  // no procedure starts itself again meanwhile
        }
        EXPECT_EQ(table.FEventProcs[6], "AFTER_DEL");
        EXPECT_TRUE(procs.runs.isEmpty());
    }
    EXPECT_EQ(procs.runs, QStringList{"alias:AFTER_DEL"});
}

TEST(ChangeEventSaver, DetachesTheHandlerForItsScope)
{
    MemoryDataSet data({{QString("x")}});
    data.FieldDefs().Add(QStringLiteral("NAME"), ftString, 10);
    data.Open();
    data.Append();
    TField& field = data.FieldByName("NAME");
    int changes = 0;
    field.OnChange = [&](TField&) { ++changes; };
    {
        TChangeEventSaver saver(field);
        field.SetAsString("a");
        EXPECT_EQ(changes, 0);
    }
    field.SetAsString("b");
    EXPECT_EQ(changes, 1);
}

}  // namespace
