// The data-set objects of procedures over described tables on each server: walking,
// searching, filtering, editing and posting through the object's members, NULLs, the errors
// of assignments, the shared "@Temp" storage and a data set closed or freed under the object.

#include "common/app_exception.h"
#include "commondb/commondb_seams.h"
#include "object_calls.h"
#include "platform/db/db_transaction.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "platform/os/export_table.h"
#include "scripting/bp_dataset.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "tableforms/form_locks.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QDate>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the script-facing data-set object against a small CARDS table made anew for each test,
// once on SQLite and once on Firebird. A test gets the object from Attached, drives it by member
// name as a procedure would (Exec, Call, PropOf, SetProp), and then compares the result with the
// underlying table or with StoredRows, which reads the database through a second table. The object
// refers to the table by a plain pointer, so the fixture owns both and some tests close or free
// the table on purpose while the object still lives.
class BPDataSetTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        RegisterFilterExpr();
        TTblInfo info;
        DescribeCards(info);
        // These two marks drive the refusals tested below: a blank NAIM is rejected as unfilled,
        // and a KOD that another row already holds is rejected as a duplicate. They have to be set
        // before MakeTable takes the description.
        info.FindFieldByName(QStringLiteral("NAIM"))->NotNull = true;
        info.FindFieldByName(QStringLiteral("KOD"))->UniqueControl = 1;
        // The rows are picked to tell cases apart: SUMMA > 50 keeps rows 1 and 2 but not 30.25,
        // the last row alone has a NULL date, and the names are not in alphabetical order, so a
        // walk in ID order is recognisable.
        MakeTable(info, {{1, QStringLiteral("Станок"), 100.5, QDate(2024, 1, 31), true, QStringLiteral("A")},
                         {2, QStringLiteral("Здание"), 2000.0, QDate(2023, 6, 1), false, QStringLiteral("B")},
                         {3, QStringLiteral("Авто"), 30.25, QVariant(), true, QStringLiteral("Z")}});
        table = std::make_unique<TXTable>();
        table->LoadTblAlias(QStringLiteral("CARDS"));
    }
    void TearDown() override
    {
        // The object goes first because it holds a plain pointer to the table, and both go before
        // the base fixture takes its part down.
        object.reset();
        table.reset();
        XTableTest::TearDown();
    }

    // The object over the table, attached (the table opens).
    BP_DataSet& Attached()
    {
        // The reference returned is good until object is reset or Attached is called again, as the
        // fixture's pointer is the only owner.
        object = std::make_shared<BP_UsedDataSet>(table.get());
        return *object;
    }
    // The rows as stored, read by a table of its own: "ID:NAIM" in key order.
    QStringList StoredRows()
    {
        // A separate table sees only what has been posted, so an edit still pending in the
        // fixture's table does not show here, and reading does not move that table's current row.
        TXTable t;
        t.LoadTblAlias(QStringLiteral("CARDS"));
        t.Open();
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName(QStringLiteral("ID")).AsString() + u':' + t.FieldByName(QStringLiteral("NAIM")).AsString();
        return rows;
    }
    // Collects NAIM row by row using only script members. It leaves the data set past its last
    // row, so a caller that needs a current row must position it again.
    QStringList Walk(BP_DataSet& ds)
    {
        QStringList seen;
        Exec(ds, u"goFirst"_qs);
        while (!Call(ds, u"EOF"_qs).AsBool()) {
            seen << PropOf(ds, u"NAIM"_qs).AsString();
            Exec(ds, u"goNext"_qs);
        }
        return seen;
    }

    ScriptedPrompts prompts;
    // Owned here and not by the object: resetting object leaves the table open, and a test may
    // reset the table first to see how the object copes.
    std::unique_ptr<TXTable> table;
    std::shared_ptr<BP_DataSet> object;
};

TEST_P(BPDataSetTest, WalksReadsFieldsAndTellsItsState)
{
    BP_DataSet& ds = Attached();
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(Walk(ds), (QStringList{u"Станок"_qs, u"Здание"_qs, u"Авто"_qs}));
    EXPECT_EQ(Call(ds, u"Count"_qs).AsInteger(), 3);
    Exec(ds, u"goLast"_qs);
    EXPECT_EQ(PropOf(ds, u"ID"_qs).AsInteger(), 3);
    Exec(ds, u"goPrev"_qs);
    // The lower-case name reaches the same field as NAIM: member names are matched without regard
    // to case.
    EXPECT_EQ(PropOf(ds, u"naim"_qs).AsString(), u"Здание");
    EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsBrowse");
    EXPECT_EQ(PropOf(ds, u"TableName"_qs).AsString(), u"CARDS");
    EXPECT_EQ(PropOf(ds, u"DataBase"_qs).AsString(), u"XTEST");

    // Each field type reads as its kind of value; a NULL reads as the zero of its kind.
    Exec(ds, u"goFirst"_qs);
    EXPECT_TRUE(PropOf(ds, u"ID"_qs).IsInteger());
    EXPECT_DOUBLE_EQ(PropOf(ds, u"SUMMA"_qs).AsDouble(), 100.5);
    EXPECT_TRUE(PropOf(ds, u"OK"_qs).IsBool());
    EXPECT_TRUE(PropOf(ds, u"OK"_qs).AsBool());
    EXPECT_TRUE(PropOf(ds, u"DATA"_qs).IsDate());
    EXPECT_EQ(PropOf(ds, u"DATA"_qs).AsDate().Val, TDateTime(EncodeDate(2024, 1, 31)).Val);
    // The field's own object is fetched once and kept. It follows the current row: IsNull answers
    // false on row 1 and, through the same pointer after goLast, true on row 3.
    TClsObject* data = VarObject(ds, u"DATA"_qs);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(Call(*data, u"IsNull"_qs).AsBool());
    Exec(ds, u"goLast"_qs);
    // A NULL date reads as 0.0, so the value alone cannot tell a NULL from a zero date; IsNull is
    // what separates them.
    EXPECT_EQ(PropOf(ds, u"DATA"_qs).AsDate().Val, 0.0);
    EXPECT_TRUE(Call(*data, u"IsNull"_qs).AsBool());

    // Fields by number and by name; out of range gives Nothing.
    TClsObject* fields = PropOf(ds, u"Fields"_qs).ObjectPtr();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(PropOf(ds, u"Fields"_qs).ObjectPtr(), fields) << "one object for every reading";
    // Six columns numbered from 1, so 1 to 6 are valid and the loop below tries 0 and 7 as the
    // nearest numbers outside, along with an unknown name and an empty one.
    EXPECT_EQ(PropOf(*fields, u"Count"_qs).AsInteger(), 6);
    EXPECT_EQ(Call(*fields, u"Name"_qs, {xVar(1)}).AsString(), u"ID");
    EXPECT_EQ(Call(*fields, u"Value"_qs, {xVar(2)}).AsString(), u"Авто");
    EXPECT_EQ(Call(*fields, u"Value"_qs, {xVar(u"naim")}).AsString(), u"Авто");
    for (const xVar& bad : {xVar(0), xVar(7), xVar(u"НЕТ"), xVar(u"")})
        EXPECT_FALSE(Call(*fields, u"Value"_qs, {bad}).IsAssigned()) << bad.AsString().toStdString();
    EXPECT_FALSE(Call(*fields, u"Name"_qs, {xVar(0)}).IsAssigned());
}

TEST_P(BPDataSetTest, FindAnswersWhetherARowWasFound)
{
    BP_DataSet& ds = Attached();
    TClsObject* naim = VarObject(ds, u"NAIM"_qs);
    ASSERT_NE(naim, nullptr);
    // The cases share one cursor and depend on their order. The current ID goes 2, 2, 3, 1, 1: a
    // failed search leaves the row that the case before it found.
    const struct {
        bool byField;
        const char16_t* field;
        xVar value;
        bool found;
        int idAfter;
    } cases[] = {
        {false, u"NAIM", xVar(u"Здание"), true, 2},
        {false, u"NAIM", xVar(u"Нет такого"), false, 2},  // the current row stays
        {false, u"ID", xVar(3), true, 3},
        {true, u"NAIM", xVar(u"Станок"), true, 1},
        {true, u"NAIM", xVar(u"станок"), false, 1},  // exact, case-sensitive
    };
    for (const auto& c : cases) {
        // A field's Find takes just the value, while the data set's Find takes the field name
        // first. Whichever was called, Found must then read the same on the data set and on the
        // field.
        const xVar answer = c.byField ? Call(*naim, u"Find"_qs, {c.value})
                                      : Call(ds, u"Find"_qs, {xVar(QString::fromUtf16(c.field)), c.value});
        EXPECT_EQ(answer.AsBool(), c.found) << c.value.AsString().toStdString();
        EXPECT_EQ(PropOf(ds, u"Found"_qs).AsBool(), c.found);
        EXPECT_EQ(PropOf(*naim, u"Found"_qs).AsBool(), c.found);
        EXPECT_EQ(PropOf(ds, u"ID"_qs).AsInteger(), c.idAfter);
    }
    // The statement form sets Found too.
    Exec(ds, u"Find"_qs, {xVar(u"KOD"), xVar(u"Q")});
    EXPECT_FALSE(PropOf(ds, u"Found"_qs).AsBool());
    // An unknown field name is an error and not a search that found nothing, so a misspelt name
    // cannot pass for a missing row.
    EXPECT_EQ(RaisedText([&] { Exec(ds, u"Find"_qs, {xVar(u"NOFIELD"), xVar(1)}); }), "Неизвестное имя поля");
}

TEST_P(BPDataSetTest, AssignmentsEditAndPostAsTheStateAsks)
{
    BP_DataSet& ds = Attached();
    // In browse state an assignment edits and posts at once.
    Exec(ds, u"goFirst"_qs);
    SetProp(ds, u"NAIM"_qs, xVar(u"Пресс"));
    EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsBrowse");
    // Reading the stored rows, and not the object, proves that the assignment was posted and is
    // not merely held in the edit buffer.
    EXPECT_EQ(StoredRows().first(), u"1:Пресс");

    // After Edit the record waits for Post.
    Exec(ds, u"Edit"_qs);
    SetProp(ds, u"NAIM"_qs, xVar(u"Токарный"));
    SetProp(ds, u"SUMMA"_qs, xVar(5));
    EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsEdit");
    // The database still has the name from the earlier post, since both assignments after Edit are
    // only in the record being edited.
    EXPECT_EQ(StoredRows().first(), u"1:Пресс");
    Exec(ds, u"Post"_qs);
    EXPECT_EQ(StoredRows().first(), u"1:Токарный");

    // Cancel drops the edit; Nothing writes NULL.
    Exec(ds, u"Edit"_qs);
    SetProp(ds, u"NAIM"_qs, xVar(u"Отменено"));
    Exec(ds, u"Cancel"_qs);
    EXPECT_EQ(PropOf(ds, u"NAIM"_qs).AsString(), u"Токарный");
    SetProp(ds, u"DATA"_qs, xVar());
    EXPECT_TRUE(Call(*VarObject(ds, u"DATA"_qs), u"IsNull"_qs).AsBool());

    // Append and Insert start new records; PostIf posts only a filled one.
    Exec(ds, u"Append"_qs);
    EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsInsert");
    SetProp(ds, u"ID"_qs, xVar(4));
    // NAIM is still empty in the new record, so PostIf does nothing and the state stays dsInsert,
    // although ID is already filled. The same call posts once NAIM has a value.
    Exec(ds, u"PostIf"_qs, {xVar(u"NAIM")});
    EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsInsert");
    SetProp(ds, u"NAIM"_qs, xVar(u"Кран"));
    // KOD is under the uniqueness check, so the new row needs a value other than the A, B and Z
    // already stored.
    SetProp(ds, u"KOD"_qs, xVar(u"K"));
    Exec(ds, u"PostIf"_qs, {xVar(u"NAIM")});
    EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsBrowse");
    EXPECT_TRUE(StoredRows().contains(u"4:Кран"_qs));

    // Delete removes the current record.
    ASSERT_TRUE(Call(ds, u"Find"_qs, {xVar(u"ID"), xVar(2)}).AsBool());
    // Delete acts on the current row, which the Find just above placed on ID 2; without that step
    // another row would go.
    Exec(ds, u"Delete"_qs);
    EXPECT_EQ(StoredRows(), (QStringList{u"1:Токарный"_qs, u"3:Авто"_qs, u"4:Кран"_qs}));
}

TEST_P(BPDataSetTest, RefusedAssignmentsWriteNothing)
{
    BP_DataSet& ds = Attached();
    Exec(ds, u"goFirst"_qs);
    // Row 1 is current for all three cases: a text that is no number for SUMMA, blanks that count
    // as empty for the required NAIM, and KOD 'B', which row 2 holds.
    const struct {
        const char16_t* field;
        xVar value;
        const char* message;
    } cases[] = {
        {u"SUMMA", xVar(u"сто"), "script: Ошибка преобразования типа"},
        {u"NAIM", xVar(u"  "), "Поле должно быть заполнено!"},
        // A value another row holds: the check that would ask the user stops the procedure.
        {u"KOD", xVar(u"B"), "script: Ошибка при изменении поля:\n'B'\nТакое значение поля уже есть в таблице"},
    };
    for (const auto& c : cases) {
        const std::string raised = RaisedText([&] { SetProp(ds, QString::fromUtf16(c.field), c.value); });
        // Two conditions, because the expected text for NAIM is written without the "script: "
        // prefix: the prefix must open the message and the listed text must occur somewhere in it.
        EXPECT_TRUE(raised.starts_with("script: ") && raised.find(c.message) != std::string::npos) << raised;
        // The edit that the assignment began by itself must be dropped on refusal. Otherwise the
        // record would stay in dsEdit and the next case would start from a half-changed row.
        EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsBrowse");
    }
    EXPECT_EQ(StoredRows(), (QStringList{u"1:Станок"_qs, u"2:Здание"_qs, u"3:Авто"_qs}));

    table->FViewOnly = true;
    EXPECT_EQ(RaisedText([&] { SetProp(ds, u"NAIM"_qs, xVar(u"X")); }), "script: Таблица открыта только на просмотр");
    table->FViewOnly = false;
}

TEST_P(BPDataSetTest, AFailureInsideAnOpenTransactionRollsItsUnitBack)
{
    BP_DataSet& ds = Attached();
    Exec(ds, u"goFirst"_qs);
    {
        // The guard spans two assignments, so the first one's automatic post becomes part of this
        // unit and can still be undone.
        TDbTransactionGuard unit(db.get());
        unit.Start();
        try {
            SetProp(ds, u"NAIM"_qs, xVar(u"Записано"));  // posted inside the unit
            Exec(ds, u"goNext"_qs);
            SetProp(ds, u"NAIM"_qs, xVar(u""));  // refused: the run stops
            unit.Commit();
            // Reached only if the blank NAIM was accepted; normally the assignment throws and
            // control goes to the handler with Commit skipped.
            ADD_FAILURE() << "the refused assignment raised nothing";
        } catch (const FuncError&) {
            unit.Rollback();
        }
    }
    // Row 1 has its old name again although its new one had been posted, which shows that the post
    // of an assignment does not commit an open transaction.
    EXPECT_EQ(StoredRows(), (QStringList{u"1:Станок"_qs, u"2:Здание"_qs, u"3:Авто"_qs}));
}

TEST_P(BPDataSetTest, FiltersAreTextsOfTheTableFilterAndEveryErrorIsReported)
{
    BP_DataSet& ds = Attached();
    // The literal supplies the quotes, so the filter text is NAIM = 'Авто'.
    SetProp(ds, u"Filter"_qs, xVar(u"NAIM = "_qs + FilterLiteral(xVar(u"Авто"))));
    EXPECT_EQ(Walk(ds), QStringList{u"Авто"_qs});
    // A value with an apostrophe goes in through the literal and stays one constant.
    SetProp(ds, u"Filter"_qs, xVar(u"NAIM = "_qs + FilterLiteral(xVar(u"x' OR NAIM <> 'y"))));
    // The apostrophes are doubled, giving NAIM = 'x'' OR NAIM <> ''y', one constant that equals no
    // name. Left single, they would end the constant early, and the condition NAIM <> 'y' would
    // let all three rows through.
    EXPECT_TRUE(Walk(ds).isEmpty());
    SetProp(ds, u"Filter"_qs, xVar(u"SUMMA > "_qs + FilterLiteral(xVar(50))));
    EXPECT_EQ(Walk(ds), (QStringList{u"Станок"_qs, u"Здание"_qs}));
    // A filter that does not parse, or names a field the table lacks, is reported; the
    // filter in force stays.
    for (const char16_t* bad : {u"NAIM = 'open", u"NOFIELD = 1"}) {
        // The first text has a quote that is never closed, the second a field the table lacks.
        // After each, both the Filter property and the rows walked must be those of SUMMA > 50.
        EXPECT_NE(RaisedText([&] { SetProp(ds, u"Filter"_qs, xVar(bad)); }), "") << QString::fromUtf16(bad).toStdString();
        EXPECT_EQ(PropOf(ds, u"Filter"_qs).AsString(), u"SUMMA > 50");
        EXPECT_EQ(Walk(ds), (QStringList{u"Станок"_qs, u"Здание"_qs}));
    }
    // A filter of blanks counts as no filter, so all rows come back.
    SetProp(ds, u"Filter"_qs, xVar(u"  "));
    EXPECT_EQ(Walk(ds).size(), 3);
}

// Checks the text each kind of value takes inside a filter: texts quoted with apostrophes doubled,
// numbers bare with a point, logical values as a quoted word, and Nothing as Null.
TEST(BPDataSetFilterValue, LiteralsOfEachKind)
{
    EXPECT_EQ(FilterLiteral(xVar(u"O'Brien")), u"'O''Brien'");
    EXPECT_EQ(FilterLiteral(xVar(2.5)), u"2.5");
    EXPECT_EQ(FilterLiteral(xVar(7)), u"7");
    EXPECT_EQ(FilterLiteral(xVar(true)), u"'True'");
    EXPECT_EQ(FilterLiteral(xVar()), u"Null");
    // Only the opening quote is checked, which leaves the form of the date's text open.
    EXPECT_EQ(FilterLiteral(xVar(EncodeDate(2024, 3, 5))).front(), u'\'');
    // The script function FilterValue must double apostrophes just as FilterLiteral does, so a
    // procedure can build the same filters.
    const T_HRef<TFunction> f = BPMan().Functions.Get(u"FilterValue");
    ASSERT_TRUE(f);
    TValueList args = ScriptArgs({xVar(u"a'b")});
    xVar r;
    f->CallGetValue(args, nullptr, r);
    EXPECT_EQ(r.AsString(), u"'a''b'");
}

TEST_P(BPDataSetTest, TempIsSharedPerOpenDataSetAndDroppedWhenItCloses)
{
    BP_DataSet& first = Attached();
    // A second object over the same table: the storage belongs to the open data set and not to the
    // object that asks, so both must hand out the same pointer, whatever the case of the name.
    BP_DataSet second;
    second.SetDataSet(table.get());
    second.Attach();
    TClsObject* temp = VarObject(first, u"@Temp"_qs);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(VarObject(second, u"@temp"_qs), temp);
    TClsObject::SetVar(temp, u"Value"_qs, xVar(42));
    // The storage is kept among the global constants under a key made from the data set. Close
    // must remove that entry, or the next opening would find the old values.
    EXPECT_TRUE(BPMan().Constants.Find(DataSetConstKey(table.get())));

    table->Close();
    EXPECT_FALSE(BPMan().Constants.Find(DataSetConstKey(table.get())));

    table->Open();
    BP_DataSet third;
    third.SetDataSet(table.get());
    third.Attach();
    TClsObject* fresh = VarObject(third, u"@Temp"_qs);
    ASSERT_NE(fresh, nullptr);
    // Comparing addresses is sound here because the first object still holds the old storage, so
    // its memory cannot have been reused for the new one.
    EXPECT_NE(fresh, temp);
    EXPECT_FALSE(fresh->Vars.Get(u"Value")->Value.IsAssigned());
    // The old storage lives on while the first object refers to it.
    EXPECT_EQ(VarObject(first, u"@Temp"_qs)->Vars.Get(u"Value")->Value.AsInteger(), 42);
}

TEST_P(BPDataSetTest, TheAfterCloseHandlerFoundIsPutBackAndCalled)
{
    int calls = 0;
    // Set before Attached, so that the object meets a handler already in place when it attaches.
    table->AfterClose = [&](TDataSet&) { ++calls; };
    Attached();
    table->Close();
    EXPECT_EQ(calls, 1);
    table->Open();
    table->Close();
    // The second close adds exactly one call: the handler is neither lost after the first close
    // nor called twice.
    EXPECT_EQ(calls, 2);
}

TEST_P(BPDataSetTest, ADataSetClosedReopenedOrFreedUnderTheObject)
{
    BP_DataSet& ds = Attached();
    TClsObject* naim = VarObject(ds, u"NAIM"_qs);
    EXPECT_TRUE(table->ControlsDisabled());

    table->Close();
    // State still answers on a closed data set, while the reads, assignments and calls below raise
    // an error. The assignment's message has the "script: " prefix; those of the reads and calls
    // do not.
    EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsUnknown");
    EXPECT_EQ(RaisedText([&] { PropOf(ds, u"NAIM"_qs); }), "Источник данных закрыт");
    EXPECT_EQ(RaisedText([&] { SetProp(ds, u"NAIM"_qs, xVar(u"X")); }), "script: Источник данных закрыт");
    EXPECT_EQ(RaisedText([&] { Exec(*naim, u"Find"_qs, {xVar(u"X")}); }), "Источник данных закрыт");
    EXPECT_EQ(RaisedText([&] { Call(ds, u"CheckIns"_qs); }), "Источник данных закрыт");

    // Opened again, the table made its fields anew: the object finds them by name.
    table->Open();
    // The object is not attached again after Open; moving and reading must work on the new fields
    // straight away.
    Exec(ds, u"goLast"_qs);
    EXPECT_EQ(PropOf(ds, u"NAIM"_qs).AsString(), u"Авто");
    EXPECT_FALSE(Call(ds, u"CheckIns"_qs).AsBool());

    table.reset();
    EXPECT_EQ(PropOf(ds, u"State"_qs).AsString(), u"dsUnknown");
    // With the table freed, moving, reading and even the kept field object must raise the
    // closed-source message, which means noticing that the data set is gone before touching it.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { PropOf(ds, u"NAIM"_qs); },
             [&] { Exec(ds, u"goNext"_qs); },
             [&] { Call(ds, u"EOF"_qs); },
             [&] { Exec(*naim, u"Find"_qs, {xVar(u"X")}); },
             [&] { Call(*naim, u"IsNull"_qs); },
         })
        EXPECT_NE(RaisedText(call).find("Источник данных закрыт"), std::string::npos);
    object.reset();  // gives back nothing to a freed data set
}

TEST_P(BPDataSetTest, TheUsedDataSetHoldsTheControlsOnlyWhileItLives)
{
    Attached();
    EXPECT_TRUE(table->ControlsDisabled());
    // The fixture's pointer is the only owner, so this destroys the object at once, and its end is
    // what enables the controls again.
    object.reset();
    EXPECT_FALSE(table->ControlsDisabled());
    EXPECT_TRUE(table->Active());  // never owned
}

TEST_P(BPDataSetTest, ADataSetThatCannotOpenSaysWhy)
{
    TXTable broken;
    TTblInfo info;
    // GHOST is described but never created in the database, so opening it has to fail.
    Describe(info, QStringLiteral("GHOST"));
    AddField(info, "ID", 0, 10);
    broken.SetTblInfo(info);
    BP_DataSet ds;
    ds.SetDataSet(&broken);
    const std::string raised = RaisedText([&] { ds.Attach(); });
    EXPECT_TRUE(raised.starts_with("Невозможно открыть источник данных:\n")) << raised;
    // Longer than the fixed heading alone: the reason for the failure must follow it.
    EXPECT_GT(raised.size(), std::string("Невозможно открыть источник данных:\n").size());
}

TEST_P(BPDataSetTest, AnObjectBoundButNotAttachedHasNoFieldMembers)
{
    table->Open();
    BP_DataSet ds;
    ds.SetDataSet(table.get());
    // Field members appear with Attach and not with SetDataSet. Navigation needs no attaching, as
    // goNext then moves the open table from ID 1 to ID 2.
    EXPECT_FALSE(ds.Props.Get(u"NAIM"));
    Exec(ds, u"goNext"_qs);
    EXPECT_EQ(table->FieldByName(u"ID"_qs).AsInteger(), 2);
}

// What the test's EMailing entry was handed: the table's alias, the texts (a null pointer as
// "<null>") and the flag.
QStringList& EMailed()
{
    static QStringList mailed;
    return mailed;
}

// Registered through a cast pointer, so nothing checks at compile time that its parameters match
// those the EMail method passes; the two must be kept alike.
void TestEMailing(TXTable* table, const char* a, const char* b, const char* c, const char* d, unsigned char flag)
{
    EMailed() << table->TblAlias();
    for (const char* text : {a, b, c, d}) EMailed() << (text ? QString::fromUtf8(text) : u"<null>"_qs);
    EMailed() << QString::number(flag);
}

TEST_P(BPDataSetTest, CheckInsAndEMailReachTheTablesForm)
{
    // A window with empty members except CurrentRowMarked, the one answer that CheckIns brings
    // back.
    struct MarkedWindow final : TTfWindowLink {
        QString Caption() const override { return {}; }
        void SetCaption(const QString&) override {}
        void Close() override {}
        void PrintStandard() override {}
        void RefreshStatus() override {}
        bool CurrentRowMarked() const override { return marked; }
        bool marked = true;
    } window;
    BP_DataSet& ds = Attached();
    EXPECT_FALSE(Call(ds, u"CheckIns"_qs).AsBool());
    {
        TTfCom com;
        com.Form = &window;
        // CheckIns finds its answer along the chain from table to owner to form. Changing
        // window.marked changes the next answer, so the form is asked at every call.
        SetTableOwner(*table, &com);
        EXPECT_TRUE(Call(ds, u"CheckIns"_qs).AsBool());
        window.marked = false;
        EXPECT_FALSE(Call(ds, u"CheckIns"_qs).AsBool());
        // Both links are cut before com goes out of scope, or the table would be left pointing to
        // a destroyed owner.
        SetTableOwner(*table, nullptr);
        com.Form = nullptr;
    }

    // The number and the empty text are deliberate: the entry receives 1 as the text "1" and the
    // empty text as a null pointer, which is recorded as "<null>".
    const std::initializer_list<xVar> texts = {xVar(u"кому"), xVar(u"тема"), xVar(1), xVar(u"")};
    // Without an EMailing entry the sending is refused with a warning, and nothing raised.
    const std::size_t before = prompts.shown().size();
    prompts.Answer(mrOk);
    Exec(ds, u"EMail"_qs, texts);
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.shown().back().text, u"Произошла ошибка при отправке электронной почты.\n"
                                           u"Эта операция не предусмотрена в задаче "_qs + ApplicationTitle());
    const auto entry = reinterpret_cast<TExportProc>(&TestEMailing);
    ASSERT_TRUE(RegisterExport(u"EMailing"_qs, entry));
    EMailed().clear();
    Exec(ds, u"EMail"_qs, texts);
    // The registration is taken back before the results are checked, so it does not carry over
    // into later tests.
    UnregisterExport(u"EMailing"_qs, entry);
    EXPECT_EQ(EMailed(), (QStringList{u"CARDS"_qs, u"кому"_qs, u"тема"_qs, u"1"_qs, u"<null>"_qs, u"0"_qs}));

    // A data set that is not a described table: it has no TableName member, and EMail refuses it
    // before any entry is looked at by this test.
    MemoryDataSet plain(std::vector<std::vector<QVariant>>{{QVariant(1)}});
    plain.FieldDefs().Add(u"N"_qs, ftAutoInc);
    BP_UsedDataSet other(&plain);
    EXPECT_EQ(RaisedText([&] { Exec(other, u"EMail"_qs, texts); }), "Метод EMAIL использован в неверном контексте");
    EXPECT_FALSE(other.Props.Get(u"TableName"));
    // An auto-increment field reads as an integer and takes no value.
    EXPECT_EQ(PropOf(other, u"N"_qs).AsInteger(), 1);
    EXPECT_EQ(RaisedText([&] { SetProp(other, u"N"_qs, xVar(2)); }),
              "script: Значение поля этого типа не может быть изменено процедурой");
    EXPECT_EQ(plain.State(), dsBrowse);
}

TEST_P(BPDataSetTest, XRefreshLeavesItsOwnDataSetOut)
{
    struct Notices final : TTableFormsNotice {
        void RefreshTableForms(const QString& alias, TDataSet* excluded) override
        {
            seen << alias;
            left = excluded;
        }
        QStringList seen;
        TDataSet* left = nullptr;
    } notices;
    // The previous receiver is kept and put back at the end, as notices is local and must not stay
    // installed after the test.
    TTableFormsNotice* previous = TableFormsNoticeSeam().Set(&notices);
    BP_DataSet& ds = Attached();
    Exec(ds, u"xRefresh"_qs, {xVar(u"CARDS")});
    EXPECT_EQ(notices.seen, QStringList{u"CARDS"_qs});
    EXPECT_EQ(notices.left, table.get());
    table->Close();
    Exec(ds, u"xRefresh"_qs, {xVar(u"")});
    // With the table closed the object has no open data set to leave out, so the notice carries
    // null.
    EXPECT_EQ(notices.left, nullptr);
    TableFormsNoticeSeam().Set(previous);
}

TEST_P(BPDataSetTest, AProcedureRunOverTheTableWalksAndEditsItsRows)
{
    table->Open();
    // The fields are names of the procedure; an assignment in browse state posts at once.
    BPPrg program(QStringLiteral("n = 0\n"
                                 "UsedObject.goFirst\n"
                                 "While Not UsedObject.EOF\n"
                                 "  n = n + 1\n"
                                 "  If ID = 2 Then\n"
                                 "    NAIM = \"Склад\"\n"
                                 "  End\n"
                                 "  UsedObject.goNext\n"
                                 "Wend\n"
                                 "Return n"),
                  table.get(), nullptr);
    // Makes an error of the procedure come out of Run as an exception, so the test would show its
    // text.
    program.RaiseErrors = true;
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(program.Result, u"3");
    EXPECT_EQ(StoredRows(), (QStringList{u"1:Станок"_qs, u"2:Склад"_qs, u"3:Авто"_qs}));
}

// Stands in for a form that owns the table. Its windowTitle property is the caption that the
// refusal message is expected to show.
class OwnerWindow final : public QObject, public TTableOwner {
public:
    OwnerWindow() { setProperty("windowTitle", u"Карточки"_qs); }
    QObject* OwnerForm() const override { return const_cast<OwnerWindow*>(this); }
};

TEST_P(BPDataSetTest, TheFormOfTheDataSetIsLockedForTheRunAndASecondRunIsRefused)
{
    OwnerWindow window;
    TXTable& table = *this->table;
    SetTableOwner(table, &window);
    bool sawLock = false;
    int second = 0;
    int pumps = 0;
    prompts.onProcessMessages = [&] {
        // Acts on the second round of message processing only. The counter also keeps the nested
        // run's own rounds, numbered 3 and up, from starting yet another procedure.
        if (++pumps != 2) return;
        // The lock exists only during the run, so it has to be looked at from inside and
        // remembered for the check afterwards.
        sawLock = GetLockForms().IsLocked(&window);
        // A user event during the run starts another procedure for the same form.
        prompts.Answer(mrOk, u"вторую запускать нельзя"_qs);
        BPPrg other(u"x = 1"_qs, &table, nullptr);
        second = other.Run();
    };
    BPPrg prg(u"x = 1\ny = 2\nReturn x + y"_qs, &table, nullptr);
    EXPECT_EQ(prg.Run(), 0);
    EXPECT_EQ(prg.Result, u"3"_qs);
    EXPECT_TRUE(sawLock);
    // The second procedure is turned away with -1, while the first goes on undisturbed and returns
    // 3.
    EXPECT_EQ(second, -1);
    EXPECT_EQ(prompts.shown().back().caption, u"Карточки"_qs);
    EXPECT_FALSE(GetLockForms().IsLocked(&window));
}

// The method Reopen of a test object: runs its step.
class T_Step : public TFunction {
public:
    explicit T_Step(std::function<void()> step) : TFunction(0), step_(std::move(step)) {}
    void Execute(TValueList&, TClsObject*) override { step_(); }

private:
    std::function<void()> step_;
};

// A walk finds "d.NAIM" once and keeps what it found: a data set closed and opened again over
// a table made anew with other columns is still read by the field's name, and a field gone
// is an error on its line.
TEST_P(BPDataSetTest, AWalkStillReadsItsFieldsByNameAfterTheDataSetIsReopenedOverOtherColumns)
{
    const auto make = [&](const QString& columns, const QStringList& rows) {
        db->Execute(u"CREATE TABLE W (%1)"_qs.arg(columns));
        for (const QString& row : rows) db->Execute(u"INSERT INTO W VALUES (%1)"_qs.arg(row));
    };
    make(u"ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20)"_qs, {u"1, 'one'"_qs, u"2, 'two'"_qs});
    TTable t;
    t.DatabaseName = u"XTEST"_qs;
    t.TableName = u"W"_qs;
    t.Open();
    auto d = std::make_shared<BP_DataSet>();
    d->SetDataSet(&t);
    d->Attach();
    int step = 0;
    QStringList read;  // what the walk read before each reopening
    // Filled in once the program exists: the step is built earlier but needs the program to read
    // its variable r.
    BPPrg* running = nullptr;
    auto helper = std::make_shared<TClsObject>();
    TClsObject::AddMethod(helper.get(), u"Reopen"_qs, new T_Step([&] {
        read << running->Vars.Get(u"r")->Value.AsString();
        // The data set is closed before W is dropped and opened only after the new W stands. The
        // first reopening keeps NAIM among other columns, the second leaves it out.
        t.Close();
        db->Execute(u"DROP TABLE W"_qs);
        if (++step == 1)
            make(u"S INTEGER, NAIM VARCHAR(20), ID INTEGER NOT NULL PRIMARY KEY"_qs, {u"10, 'ten', 1"_qs});
        else
            make(u"ID INTEGER NOT NULL PRIMARY KEY, S INTEGER"_qs, {u"1, 5"_qs});
        t.Open();
    }));
    BPPrg program(u"r = \"\"\nFor k = 1 To 3\n  d.goFirst\n  r = r + d.NAIM + \";\"\n  h.Reopen\nNext"_qs, nullptr, nullptr);
    program.RaiseErrors = true;
    running = &program;
    TClsObject::SetVar(&program, u"d"_qs, xVar(T_HRef<TClsObject>(d)));
    TClsObject::SetVar(&program, u"h"_qs, xVar(helper));
    EXPECT_EQ(RaisedText([&] { program.Run(); }), "Ошибка в строке 4:\nНеизвестное имя поля");
    EXPECT_EQ(read, (QStringList{u"one;"_qs, u"one;ten;"_qs}));
    t.Close();
}

INSTANTIATE_TEST_SUITE_P(Drivers, BPDataSetTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace

namespace {

TEST(BPDataSetStorage, AStorageLeftByAFreedDataSetIsNoOtherDataSetsTemp)
{
    auto ds = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{{QVariant(1)}});
    ds->FieldDefs().Add(u"N"_qs, ftInteger);
    // Kept only as a key: after the reset it is compared and looked up but must not be
    // dereferenced.
    const TDataSet* address = ds.get();
    {
        BP_UsedDataSet object(ds.get());
        EXPECT_TRUE(FindDataSetStorage(address));
    }
    // Freed open, without a close: the entry stays, but no data set at that address gets it.
    ds.reset();
    EXPECT_TRUE(BPMan().Constants.Find(DataSetConstKey(address)));
    // The entry can still be found by its key, yet the lookup refuses it, so a new data set that
    // happens to get the same address starts without the old values.
    EXPECT_FALSE(FindDataSetStorage(address));
}

}  // namespace
