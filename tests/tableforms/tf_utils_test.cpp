// The shared table-form routines over tables on each server: the tables' event procedures
// through the procedure manager, positioning on the record another data set shows, quiet
// filters, and the field texts of choosers.

#include "platform/base/string_list.h"
#include "platform/db/field.h"
#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "tableforms/form_locks.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_utils.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"
#include "tf_proc_fixture.h"

#include <gtest/gtest.h>

// Runs the helpers that table forms share against the CARDS table on both database drivers. The
// procedure tests hook the table to a form component and let RecordingProcedures stand for the
// procedure manager: its answer is what the procedure returns, and its during callback looks at or
// changes state while the procedure runs. The positioning tests hand over a small in-memory data
// set whose current row the table has to find. The last test covers plain text helpers and needs
// no database.
class TfUtilsDb : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        GetTfMan();  // the tables run their procedures as table forms do from here on
        MakeCards();
        t.SetTblAlias(QStringLiteral("CARDS"));
        t.Open();
    }
    int Id() { return t.FieldByName(QStringLiteral("ID")).AsInteger(); }
    // A row gives its values in the order of the fields, ID and then KOD. The data set is returned
    // open, and the caller owns it.
    std::unique_ptr<MemoryDataSet> Source(std::vector<std::vector<QVariant>> rows)
    {
        auto source = std::make_unique<MemoryDataSet>(std::move(rows));
        source->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        source->FieldDefs().Add(QStringLiteral("KOD"), ftString, 10);
        source->Open();
        return source;
    }

    // The prompts and the recorder are declared before the table, so they are still there when it
    // is destroyed.
    ScriptedPrompts prompts;
    RecordingProcedures procs;
    TXTable t;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfUtilsDb, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TfUtilsDb, TableProceduresAskTheProcedureManagerUnderTheWindowsLock)
{
    LockableWindow window(QStringLiteral("Карточки"));
    TTfCom com;
    com.Form = &window;
    com.Table = &t;
    // The hook connects the table with its component, and through that with the window to be
    // locked.
    com.HookTable(t);
    t.FEventProcs[0] = QStringLiteral("NEW_CARD");
    // Starts at -1, so that a procedure that did not run is not mistaken for one that ran without
    // a lock.
    int countDuring = -1;
    procs.during = [&] { countDuring = GetLockForms().LockCount(&window); };
    // With the answer "1" the insert is refused and the table stays in browse state. With "0" it
    // goes ahead.
    procs.answer = QStringLiteral("1");
    try {
        t.Insert();
    } catch (const EAbort&) {
    }
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(procs.runs, (QStringList{"alias:NEW_CARD"}));
    EXPECT_EQ(procs.lastDataSet, &t);
    EXPECT_EQ(countDuring, 1);
    // The lock is counted once during the run and is gone afterwards, even though the insert was
    // refused.
    EXPECT_FALSE(GetLockForms().IsLocked(&window));

    procs.answer = QStringLiteral("0");
    t.Insert();
    EXPECT_EQ(t.State(), dsInsert);
    t.Cancel();
}

TEST_P(TfUtilsDb, AProcedureOfAWindowGetsPlacesOverItsTableAndLeavesItInBrowseState)
{
    RecordingScreenForms screens;
    LockableWindow window(QStringLiteral("Карточки"));
    TTfCom com;
    com.Form = &window;
    com.Table = &t;
    com.HookTable(t);
    ASSERT_TRUE(t.Locate(QStringLiteral("ID"), Variant(2)));
    procs.during = [&] {
        // The procedure changes the current record and leaves it in edit.
        t.Edit();
        t.FieldByName(QStringLiteral("NAIM")).SetAsString(QStringLiteral("Склад"));
    };
    EXPECT_TRUE(RunTfEventProc(QStringLiteral("RENAME"), &t, nullptr, nullptr));
    EXPECT_NE(procs.lastPlaces, nullptr);
    EXPECT_EQ(screens.built, 1);
    EXPECT_EQ(screens.freed, 0) << "the window keeps its array for the next procedure";
    EXPECT_EQ(t.State(), dsBrowse);
    t.Refresh();
    // Refreshed and located again, so the name is read from the stored record: the edit the
    // procedure left open was posted, not cancelled.
    ASSERT_TRUE(t.Locate(QStringLiteral("ID"), Variant(2)));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NAIM")).AsString(), QStringLiteral("Склад"));

    // A table that is not open gets no array.
    t.Close();
    // A pointer that is not null and is only compared, so that null afterwards must come from this
    // run.
    procs.lastPlaces = reinterpret_cast<TMasOb*>(&screens);
    EXPECT_TRUE(RunTfEventProc(QStringLiteral("CLOSED"), &t, nullptr, nullptr));
    EXPECT_EQ(procs.lastPlaces, nullptr);
    EXPECT_EQ(screens.built, 1);
    EXPECT_EQ(screens.freed, 1) << "a closed table's array goes";
}

TEST_P(TfUtilsDb, LocateSameRecordFollowsTheSourceInsideTheRestriction)
{
    t.RestrictInfo.KeyField[0] = QStringLiteral("KOD");
    t.RestrictInfo.NumKeyFields = 1;
    // A position of -1 means that it is not checked after a failed search. In the last case the ID
    // 2 exists, but its source row has KOD A while the restriction asks for B, so the table stays
    // on record 1.
    const struct {
        const char* name;
        std::vector<QVariant> row;
        int restrictVals;
        bool result;
        int at;  // where the destination stands after
    } cases[] = {
        {"moves", {2, "B"}, 0, true, 2},
        {"already there", {1, "A"}, 0, true, 1},
        {"not found", {99, "B"}, 0, false, -1},
        {"null key", {QVariant(), "B"}, 0, false, 1},
        {"inside the restriction", {2, "B"}, 1, true, 2},
        {"outside the restriction", {2, "A"}, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from record 1 makes "did not move" visible as ID 1.
        t.First();
        t.RestrictInfo.KeyVal[0] = QStringLiteral("B");
        // With 0 values the restriction is inactive, although its field and value are filled in.
        t.RestrictInfo.NumKeyVals = c.restrictVals;
        auto source = Source({c.row});
        EXPECT_EQ(LocateSameRecord(t, *source), c.result);
        if (c.at > 0) EXPECT_EQ(Id(), c.at);
    }
    t.RestrictInfo.NumKeyVals = 0;
    // An inserting source shows no record yet.
    auto source = Source({{2, "B"}});
    source->Insert();
    t.First();
    EXPECT_FALSE(LocateSameRecord(t, *source));
    EXPECT_EQ(Id(), 1);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfUtilsDb, LocateSameRecordNeedsAUniqueFirstField)
{
    TTblInfo info;
    DescribeCards(info);
    EXPECT_TRUE(TblInfoHasKeyField(info));
    // The key has to be one field and unique. A key of two fields fails the first condition, and
    // the cleared Unique flag fails the second.
    info.Indexes.GetItem(0)->Key = QStringLiteral("ID;KOD");
    EXPECT_FALSE(TblInfoHasKeyField(info));
    info.Indexes.GetItem(0)->Key = QStringLiteral("ID");
    info.Indexes.GetItem(0)->Unique = false;
    EXPECT_FALSE(TblInfoHasKeyField(info));

    // The table is closed while its description is exchanged. It then has no unique key field, so
    // even the existing ID 2 is not looked for.
    t.Close();
    t.SetTblInfo(info);
    t.Open();
    auto source = Source({{2, "B"}});
    EXPECT_FALSE(LocateSameRecord(t, *source));
    EXPECT_EQ(Id(), 1);
}

TEST_P(TfUtilsDb, SetFilterQuietlyPassesOverMissingFieldsOnly)
{
    t.SetFiltered(true);
    SetFilterQuietly(t, QStringLiteral("KOD = 'B'"));
    EXPECT_EQ(Id(), 2);
    SetFilterQuietly(t, QStringLiteral("NOSUCH = 1"));
    EXPECT_TRUE(prompts.shown().empty());
    // The answer is queued just here, because the incomplete expression is the one that should
    // show a message, while the missing field above passed silently.
    prompts.Answer(mrOk);
    SetFilterQuietly(t, QStringLiteral("KOD = "));
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST(TfUtils, FieldTextsOfChoosers)
{
    TTblInfo info;
    AddField(info, "NAIM", 1, 20, 0, QStringLiteral("Наименование"));
    EXPECT_EQ(FieldTitleSuffix(info, QStringLiteral("NAIM")), QStringLiteral(" - [Наименование]"));
    EXPECT_EQ(FieldTitleSuffix(info, QStringLiteral("NOSUCH")), QStringLiteral(" - [???]"));

    const QString letters = FieldTypeLetter(0) + FieldTypeLetter(1) + FieldTypeLetter(2) + FieldTypeLetter(3) +
                            FieldTypeLetter(4) + FieldTypeLetter(5) + FieldTypeLetter(6) + FieldTypeLetter(7) +
                            FieldTypeLetter(-1);
    // Types 0 to 6 have letters, while 7 and -1 fall back to the asterisk.
    EXPECT_EQ(letters, QStringLiteral("NCDLIMP**"));

    int a = 0, b = 0;
    TQueryFieldsView query{QStringLiteral("Остатки"),
                           {{QStringLiteral("SUMMA"), 0, QStringLiteral("Сумма"), &a}, {QStringLiteral("DT"), 2, QString(), &b}}};
    TStringList list;
    list.Add(QStringLiteral("старое"));
    FillQueryFieldList(list, query, true);
    // Two lines and not three: filling the list drops what it held.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], QStringLiteral("SUMMA - [N, Сумма]"));
    // Without a title the comma goes too, and the type letter stands alone.
    EXPECT_EQ(list[1], QStringLiteral("DT - [D]"));
    // The object of a line is the pointer given with the field, which lets a chooser get back from
    // the line to the field.
    EXPECT_EQ(list.Objects(1), &b);
    FillQueryFieldList(list, query, false);
    EXPECT_EQ(list[0], QStringLiteral("SUMMA"));

    const QStringList keys = ReservedShortCuts.split(u'\n');
    // The shortcuts are one text split at line breaks, so adding or removing one changes this
    // count.
    EXPECT_EQ(keys.size(), 25);
    EXPECT_EQ(keys.first(), QStringLiteral("F9"));
    EXPECT_EQ(keys.last(), QStringLiteral("Ctrl+I"));
}
