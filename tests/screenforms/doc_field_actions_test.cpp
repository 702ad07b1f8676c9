// The document field actions on each server over a places array bound to a document and its
// movement grid: a value written into the document's rows alone, bound as it was typed; key
// fields left alone; the date carried into its period marks; end dates from the service life
// cut to the month's last day; the part-number guard of the warehouse; the number actions
// over the document services.

#include "tableforms/places_fixture.h"
#include "screenforms/doc_field_actions.h"
#include "tableforms/doc_services.h"
#include "screenforms/grid_keys.h"
#include "platform/base/date_time.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Goes through UTF-8, so the Cyrillic messages and the quoted test values below keep their letters
// when they are compared.
QString S(const char* t) { return QString::fromUtf8(t); }
TMDate D(int y, int m, int d) { return TMDate(FromQDate(QDate(y, m, d)), false); }

// A small warehouse in MOVIES with two documents of type 5. Rows 1 and 2 belong to document 100,
// which the places DOC@TYP_D and DOC@ID point at, and row 3 belongs to document 101. Row 3 is
// therefore the witness in nearly every test: a write that forgot the document condition would
// show up there. The actions reach the table through the control of GRIDS@MOVIES, whose data set
// is the open rows table.
class DocFieldActions : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // tables would be made on a server that is not ready.
        if (HasFailure()) return;
        TTblInfo moves;
        Describe(moves, QStringLiteral("MOVIES"));
        AddField(moves, "ID", 0, 0, 0, {}, 11);
        AddField(moves, "TYP_D", 0, 0, 0, {}, 11);
        AddField(moves, "DOK_ID", 0, 0, 0, {}, 11);
        AddField(moves, "NOTE", 1, 20);
        AddField(moves, "NOM_D", 1, 10);
        AddField(moves, "PR_DATE", 2);
        AddField(moves, "PR_M", 0, 0, 0, {}, 11);
        AddField(moves, "PR_Q", 0, 0, 0, {}, 11);
        AddField(moves, "PR_Y", 0, 0, 0, {}, 11);
        AddField(moves, "NOM_NO", 0, 0, 0, {}, 11);
        AddField(moves, "END_DATE", 2);
        AddField(moves, "PART_NO", 0, 0, 0, {}, 11);
        AddField(moves, "PART_OLD", 0, 0, 0, {}, 11);
        AddField(moves, "COD_P", 0, 0, 0, {}, 11);
        AddField(moves, "OTDEL", 1, 10);
        AddField(moves, "MOL", 1, 10);
        TTblIndex* pk = moves.Indexes.Add();
        pk->Name = "MOVIES_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // The last two values are PART_NO and PART_OLD: 7 and 7, 8 and 3, 9 and 9, so document 100
        // has one changed part in row 2 and document 101 has none. NOM_NO is item 1 in rows 1 and
        // 3 and item 2 in row 2. COD_P, OTDEL and MOL get no value here and start as null.
        MakeTable(moves, {{1, 5, 100, S("a"), S("N1"), QVariant(), 0, 0, 0, 1, QVariant(), 7, 7},
                          {2, 5, 100, S("b"), S("N1"), QVariant(), 0, 0, 0, 2, QVariant(), 8, 3},
                          {3, 5, 101, S("c"), S("N2"), QVariant(), 0, 0, 0, 1, QVariant(), 9, 9}});
        TTblInfo items;
        Describe(items, QStringLiteral("SPR_NOM"));
        AddField(items, "COD", 0, 0, 0, {}, 11);
        AddField(items, "SR_SL", 0, 0, 0, {}, 11);
        // SR_SL is the service life in months: 14 for item 1, and 0 for item 2, which must get no
        // end date.
        MakeTable(items, {{1, 14}, {2, 0}});
        rows.SetTblAlias("MOVIES");
        rows.Open();
        grid.grid = true;
        grid.gridDataSet = &rows;
        array.AddMesto(MakePlace(S("DOC"), S("TYP_D"), TMValue(5)));
        array.AddMesto(MakePlace(S("DOC"), S("ID"), TMValue(100)));
        TMesto* movies = MakePlace(S("GRIDS"), S("MOVIES"), TMValue());
        movies->Control = &grid;
        array.AddMesto(movies);
    }
    void TearDown() override
    {
        // The place only borrows the grid, which is a member of the fixture, so the link is cut
        // before the table closes. The place is absent when SetUp stopped early, hence the check.
        if (TMesto* m = array.FindMesto(S("GRIDS@MOVIES"))) m->Control = nullptr;
        rows.Close();
        XTableTest::TearDown();
    }
    // The field of each row by ID, "1:x 2:y 3:z".
    QString Column(const char* field)
    {
        // Reads through a query of its own, so the tests compare what reached the database and not
        // what the open rows table holds.
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT ID, %1 FROM MOVIES ORDER BY ID").arg(S(field));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            TField& f = q.Fields()[1];
            // Null is shown as "-", which keeps it apart from a stored 0 or an empty text.
            // Trimming removes the blanks a server may add to a fixed-width column.
            QString v = f.IsNull() ? S("-") : f.AsString().trimmed();
            // A date column may come back as ftDate or as ftDateTime, so both are written in one
            // form and the expected texts hold for both servers.
            if (!f.IsNull() && (f.DataType() == ftDate || f.DataType() == ftDateTime))
                v = ToQDate(f.AsDateTime()).toString(QStringLiteral("dd.MM.yyyy"));
            out << QString::number(q.Fields()[0].AsInteger()) + u':' + v;
        }
        return out.join(u' ');
    }

    // Answers the message boxes: Answer queues the button for a coming box, and Texts gives the
    // texts shown so far, oldest first.
    ScriptedPrompts prompts;
    TXTable rows;
    RecordingControl grid;
    TMasOb array;
};

TEST_P(DocFieldActions, AValueGoesIntoTheDocumentsRowsAloneAsItWasTyped)
{
    // The apostrophes, the semicolon and the two dashes would end or change a statement if the
    // value were pasted into its text. Bound as a parameter it arrives letter for letter in rows 1
    // and 2, and row 3 keeps "c".
    SetMovementGridField(array, TMValue(S("O'Б'; DROP --")), S("NOTE"));
    EXPECT_EQ(Column("NOTE"), S("1:O'Б'; DROP -- 2:O'Б'; DROP -- 3:c"));
    // What the grid cannot hold or fills itself is left alone.
    SetMovementGridField(array, TMValue(S("x")), S("NO_SUCH"));
    TGridKeys keys;
    // Makes NOM_D a key column of the grid, tied to the place DOC@NOM_D. SetMovementGridField must
    // then skip it, so the N9 below reaches no row.
    keys.Add(S("NOM_D"), S("DOC@NOM_D"), TMValue(S("N1")));
    grid.gridKeys = &keys;
    SetMovementGridField(array, TMValue(S("N9")), S("NOM_D"));
    EXPECT_EQ(Column("NOM_D"), S("1:N1 2:N1 3:N2"));
    // NOTE is not a key and is written to two rows, yet RowsChanged ends at 1: it counts this one
    // write and nothing for the refused NOM_D.
    SetMovementGridField(array, TMValue(S("d")), S("NOTE"));
    EXPECT_EQ(keys.RowsChanged, 1);
    // keys lives only in this test while the grid belongs to the fixture, so the pointer is taken
    // back before keys goes away.
    grid.gridKeys = nullptr;
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(DocFieldActions, TheDateCarriesItsPeriodMarksAndOnlyFromTheDatePlace)
{
    // The actions are fetched by their export name and cast to a procedure type, so a renamed
    // export gives null here and the assertion stops the test before the call.
    auto validate = FindExportAs<TValidActionProc>(S("TDateValidaction"));
    ASSERT_NE(validate, nullptr);
    TMesto* date = MakePlace(S("DOC"), S("DATA_D"), TMValue(D(2005, 5, 31).DateTime()), S("DATA_D"));
    TMesto* other = MakePlace(S("DOC"), S("DATA_P"), TMValue(), S("DATA_P"));
    array.AddMesto(date);
    array.AddMesto(other);
    TValidInfo info;
    // The same new date is first offered by DATA_P and then by DATA_D. The first call must leave
    // PR_M at 0, because only the place of the document date drives the period marks.
    info.Value = TMValue(D(2005, 8, 15).DateTime());
    validate(InitFieldActionEnv(), &info, other, &array);
    EXPECT_EQ(Column("PR_M"), S("1:0 2:0 3:0"));
    validate(InitFieldActionEnv(), &info, date, &array);
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(Column("PR_DATE"), S("1:15.08.2005 2:15.08.2005 3:-"));
    EXPECT_EQ(Column("PR_M"), S("1:8 2:8 3:0"));
    // August is month 8 and so lies in quarter 3. Row 3 keeps its zeros in all three marks.
    EXPECT_EQ(Column("PR_Q"), S("1:3 2:3 3:0"));
    EXPECT_EQ(Column("PR_Y"), S("1:2005 2:2005 3:0"));

    // A warehouse document of kind 10 takes its end dates from the items' service life.
    array.AddMesto(MakePlace(S("FLAGS"), S("SKLOTN"), TMValue(10)));
    // The document date is now 31.01.2005. Row 1 holds item 1 with 14 months, which leads to
    // 31.03.2006. Row 2 holds item 2 with a life of 0 and stays null, and row 3 is outside the
    // document though its item has 14 months too.
    info.Value = TMValue(D(2005, 1, 31).DateTime());
    validate(InitFieldActionEnv(), &info, date, &array);
    EXPECT_EQ(Column("END_DATE"), S("1:31.03.2006 2:- 3:-"));
}

TEST_P(DocFieldActions, EndDatesAreCutToTheLastDayOfTheirMonth)
{
    struct TCase {
        TMDate from;
        int months;
        TMDate end;
    };
    // The day is kept where the target month has it and is cut to the last day otherwise:
    // 31.01.2005 plus 14 months lands in March and stays 31, while 31.05.2005 plus 1 becomes
    // 30.06. The leap day plus 12 months becomes 28.02.2005, and December plus 1 carries into the
    // next year.
    const TCase cases[] = {
        {D(2005, 1, 31), 14, D(2006, 3, 31)},
        {D(2005, 5, 31), 1, D(2005, 6, 30)},
        {D(2004, 2, 29), 12, D(2005, 2, 28)},
        {D(2005, 1, 31), 1, D(2005, 2, 28)},
        {D(2005, 12, 15), 1, D(2006, 1, 15)},
    };
    for (const TCase& c : cases) EXPECT_EQ(AddMonthsCut(c.from, c.months).AsText(), c.end.AsText()) << c.from.AsText().toStdString();
    // A null date has no month to count from and must come back null, whatever the number of
    // months.
    EXPECT_TRUE(AddMonthsCut(TMDate(), 3).IsNull());

    // The table is closed while the query writes and opened again afterwards, so that it shows the
    // new PR_DATE.
    rows.Close();
    TQuery q;
    q.DatabaseName = QStringLiteral("XTEST");
    // There is no WHERE on purpose of the check: row 3 gets the date too and its item lives 14
    // months, so only the document condition in RecalcMovementEndDates keeps its END_DATE null.
    q.SQL << QStringLiteral("UPDATE MOVIES SET PR_DATE = :D");
    q.ParamByName(S("D")).SetAsDate(QDate(2005, 5, 31));
    q.ExecSQL();
    rows.Open();
    // Called directly and without a FLAGS@SKLOTN place, so the kind of warehouse document is no
    // condition of the recalculation itself.
    RecalcMovementEndDates(array, D(2005, 5, 31), S("PR_DATE"));
    // 14 months from 31.05.2005; a service life of 0 leaves the row.
    EXPECT_EQ(Column("END_DATE"), S("1:31.07.2006 2:- 3:-"));
}

// The guard compares PART_NO with PART_OLD in the rows of the current document, and it does so
// only when a FLAGS@SKLOTN place gives a warehouse kind. The test moves DOC@ID from 100 to 101 and
// then to 0 to pass through its branches.
TEST_P(DocFieldActions, AChangedPartNumberLocksTheWarehouse)
{
    TMesto* skl = MakePlace(S("DOC"), S("SKL2"), TMValue(S("01")), S("SKL2"));
    array.AddMesto(skl);
    EXPECT_TRUE(OtdelChangeAllowed(*skl, array));  // no warehouse kind
    array.AddMesto(MakePlace(S("FLAGS"), S("SKLOTN"), TMValue(7)));
    prompts.Answer(mrOk);
    EXPECT_FALSE(OtdelChangeAllowed(*skl, array));
    // The list holds exactly one text, so the allowed call before the kind was set showed no box.
    EXPECT_EQ(prompts.Texts(), QStringList{S("Номер склада изменить уже нельзя!")});
    // Another document of the same type has no changed part.
    array.SetValue(S("DOC@ID"), TMValue(101));
    EXPECT_TRUE(OtdelChangeAllowed(*skl, array));
    // With an ID of 0 the guard refuses, although no row can hold a changed part for such a
    // document.
    array.SetValue(S("DOC@ID"), TMValue(0));
    EXPECT_FALSE(OtdelChangeAllowed(*skl, array));  // no document yet
}

TEST_P(DocFieldActions, TheNumberActionsAskTheDocumentServices)
{
    auto check = FindExportAs<TValidActionProc>(S("TDocNumValidaction"));
    auto make = FindExportAs<TF7ActionProc>(S("TDocNumSpraction"));
    ASSERT_TRUE(check && make);
    TMesto* number = MakePlace(S("DOC"), S("NOM_D"), TMValue(S("")), S("NOM_D"));
    array.AddMesto(number);
    TValidInfo info;
    info.Value = TMValue(S("12"));
    // No services are set yet, so the default ones answer: they accept the number 12, and below
    // they generate none, which leaves f7.Apply false.
    check(InitFieldActionEnv(), &info, number, &array);
    EXPECT_TRUE(info.Apply);
    TF7Info f7;
    make(InitFieldActionEnv(), &f7, number, &array);
    EXPECT_FALSE(f7.Apply);

    // Overrides just the two number services. CheckDocNumber turns down 13 and nothing else, and
    // GenDocNumber gives a fixed 77 that is easy to recognise in the result.
    struct Services final : TDocServices {
        bool CheckDocNumber(TMasOb&, QString& n, int, const QString&, int) override { return n != S("13"); }
        QString GenDocNumber(TMasOb&) override { return S("77"); }
    } services;
    // SetDocServices hands back the services in force before. They are set again below, because
    // this object is local and the setting outlives the test.
    TDocServices* old = SetDocServices(&services);
    info.Value = TMValue(S("13"));
    check(InitFieldActionEnv(), &info, number, &array);
    EXPECT_FALSE(info.Apply);
    // The refusal left Apply false, so it is raised again by hand; otherwise the next check could
    // not show that a blank number passes.
    info.Apply = true;
    info.Value = TMValue(S("  "));
    check(InitFieldActionEnv(), &info, number, &array);
    EXPECT_TRUE(info.Apply);  // a blank number stays
    // A generated number is offered for editing and not just stored, which is what f7aEnterEditing
    // in the result tells the caller.
    make(InitFieldActionEnv(), &f7, number, &array);
    EXPECT_TRUE(f7.Apply);
    EXPECT_EQ(f7.Value.AsString(), S("77"));
    EXPECT_EQ(f7.Action, f7aEnterEditing);
    SetDocServices(old);

    prompts.Answer(mrOk);
    // This action answers with a box that holds its own export name, so one queued mrOk is enough.
    FindExportAs<TF7ActionProc>(S("TXTblSpraction"))(InitFieldActionEnv(), &f7, number, &array);
    EXPECT_EQ(prompts.Texts().back(), S("TXTblSpraction"));
}

TEST_P(DocFieldActions, TheSmallHelpers)
{
    EXPECT_EQ(DateToYmdText(D(2005, 3, 7)), S("20050307"));
    // A null date gives eight blanks, as wide as a written date such as 20050307, so a text built
    // from it keeps its column width.
    EXPECT_EQ(DateToYmdText(TMDate()), S("        "));
    // This description has an alias and no fields. RequireTblField must therefore throw, and its
    // message has to name both the table and the missing field.
    TTblInfo otdel;
    otdel.Alias = S("OTDEL");
    try {
        RequireTblField(otdel, S("TAB_N"));
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S("Таблица:  OTDEL\nНет поля с псевдонимом 'TAB_N'"));
    }
    // The department check counts the code in OTDEL, bound.
    TTblInfo deps;
    Describe(deps, QStringLiteral("OTDEL"));
    AddField(deps, "COD", 1, 10);
    MakeTable(deps, {{S("O'1")}, {S("02")}});
    // The apostrophe belongs to the code. It is found only when the value is bound, since in
    // pasted text it would close the literal.
    EXPECT_TRUE(GetDocServices().CheckDepartmentCode(S("O'1"), 1, 0));
    // Pasted between quotes this text would make the condition true for each row and the count
    // positive. Bound, it is simply a code that OTDEL does not hold.
    EXPECT_FALSE(GetDocServices().CheckDepartmentCode(S("' OR '1'='1"), 1, 0));
}

TEST_P(DocFieldActions, ThePartnerOfTheDocumentsSideGoesIntoItsRows)
{
    struct Services final : TDocServices {
        // Mode 0 checks a given code and mode 1 chooses one. In mode 1 the choice is returned
        // through the code reference, here always 42.
        int CheckCod1(int mode, int& code, TMasOb&, const QString& group, int kind) override
        {
            // The call is noted before code is changed, so the list shows the code that came in
            // and not the one chosen.
            calls << QStringLiteral("%1 %2 %3 %4").arg(mode).arg(code).arg(group).arg(kind);
            if (mode == 1) code = 42;
            return 1;
        }
        QStringList calls;
    } services;
    TDocServices* old = SetDocServices(&services);
    auto check = FindExportAs<TValidActionProc>(S("TCod1Validaction"));
    auto choose = FindExportAs<TF7ActionProc>(S("TCod1Spraction"));
    ASSERT_TRUE(check && choose);
    TMesto* plat = MakePlace(S("PLAT"), S("COD1"), TMValue(0), S("COD1"));
    TMesto* pol = MakePlace(S("POL"), S("COD1"), TMValue(0), S("COD1"));
    array.AddMesto(plat);
    array.AddMesto(pol);
    // The direction decides whose partner the rows carry. With "+" it is the PLAT side, so the POL
    // partner is still checked by the services but COD_P stays null.
    array.Direction = S("+");
    TValidInfo info;
    info.Value = TMValue(17);
    check(InitFieldActionEnv(), &info, pol, &array);
    EXPECT_EQ(Column("COD_P"), S("1:- 2:- 3:-"));
    check(InitFieldActionEnv(), &info, plat, &array);
    EXPECT_EQ(Column("COD_P"), S("1:17 2:17 3:-"));
    TF7Info f7;
    choose(InitFieldActionEnv(), &f7, plat, &array);
    EXPECT_TRUE(f7.Apply);
    EXPECT_EQ(f7.Value.AsInteger(), 42);
    // The choice starts from 0 and not from 17: the check received 17 in info.Value, and the value
    // of the PLAT place itself was never changed.
    EXPECT_EQ(services.calls, (QStringList{S("0 17 POL -1"), S("0 17 PLAT -1"), S("1 0 PLAT -1")}));
    SetDocServices(old);
}

TEST_P(DocFieldActions, TheDepartmentIsCheckedAndBringsItsResponsiblePerson)
{
    TTblInfo deps;
    Describe(deps, QStringLiteral("OTDEL"));
    AddField(deps, "COD", 1, 10);
    AddField(deps, "TAB_N", 1, 10);
    MakeTable(deps, {{S("O'1"), S("0007")}, {S("02"), S("0008")}});
    auto check = FindExportAs<TValidActionProc>(S("TOtdelValidaction"));
    ASSERT_NE(check, nullptr);
    // The place is called SKL while its last argument names OTDEL. The value ends up in the OTDEL
    // column of the rows, so the place name plays no part in that.
    TMesto* skl = MakePlace(S("DOC"), S("SKL"), TMValue(), S("OTDEL"));
    TMesto* mol = MakePlace(S("FLAGS"), S("MOL"), TMValue(S("")), S("MOL"));
    array.AddMesto(skl);
    array.AddMesto(mol);
    TValidInfo info;
    // ZZ is no code in the department table. The check must clear Apply and write nothing, neither
    // the department nor a person.
    info.Value = TMValue(S("ZZ"));
    check(InitFieldActionEnv(), &info, skl, &array);
    EXPECT_FALSE(info.Apply);
    EXPECT_EQ(Column("OTDEL"), S("1:- 2:- 3:-"));
    info.Apply = true;
    info.Value = TMValue(S("O'1"));
    check(InitFieldActionEnv(), &info, skl, &array);
    EXPECT_TRUE(info.Apply);
    // The accepted department O'1 brings its TAB_N, 0007. It goes to the FLAGS@MOL place and, as
    // the two checks below show, the rows get both OTDEL and MOL.
    EXPECT_EQ(mol->Value.AsString(), S("0007"));
    EXPECT_EQ(Column("OTDEL"), S("1:O'1 2:O'1 3:-"));
    EXPECT_EQ(Column("MOL"), S("1:0007 2:0007 3:-"));

    // A description of OTDEL without TAB_N is refused with the table layer's texts.
    TTblInfo bare;
    // Only the stored description changes; the table keeps its TAB_N column. The next check reads
    // the description and misses the field there.
    GetTblMan()->ReadTblInfo(S("OTDEL"), bare);
    // Runs from the end, since deleting an entry moves the later ones down and a forward loop
    // would step over one.
    for (int i = bare.Fields.Count() - 1; i >= 0; --i)
        if (bare.Fields.GetItem(i)->Alias == S("TAB_N")) bare.Fields.Delete(i);
    GetTblMan()->SaveTblInfo(bare, false);
    prompts.Answer(mrOk);
    // 02 is a valid department, so the refusal can come only from the missing TAB_N. The rows keep
    // O'1, which shows that nothing is written ahead of that refusal.
    info.Value = TMValue(S("02"));
    check(InitFieldActionEnv(), &info, skl, &array);
    EXPECT_FALSE(info.Apply);
    EXPECT_EQ(prompts.Texts().back(), S("Таблица:  OTDEL\nНет поля с псевдонимом 'TAB_N'"));
    EXPECT_EQ(Column("OTDEL"), S("1:O'1 2:O'1 3:-"));
}

// A department brought by a look-up goes through the document table's own check of the
// field; a refused one leaves the field as it was and the rows untouched.
TEST_P(DocFieldActions, ALookedUpDepartmentIsCheckedByTheDocumentsTable)
{
    TTblInfo deps;
    Describe(deps, QStringLiteral("OTDEL"));
    AddField(deps, "COD", 1, 10);
    AddField(deps, "TAB_N", 1, 10);
    MakeTable(deps, {{S("01"), S("0007")}, {S("02"), S("0008")}});
    TTblInfo docs;
    Describe(docs, QStringLiteral("DOCS"));
    AddField(docs, "ID", 0, 0, 0, {}, 11);
    AddField(docs, "OTDEL", 1, 10);
    MakeTable(docs, {{1, S("01")}});
    TXTable doc;
    doc.SetTblAlias("DOCS");
    doc.Open();
    // The record has to be in editing before the action may put a value into its field.
    doc.Edit();
    TField& field = doc.FieldByName(S("OTDEL"));
    // Plays the check that the document table has for its own field. It throws for ZZ only, and
    // the action must turn the exception into a box and a refused value.
    field.OnValidate = [](TField& f) {
        if (f.AsString().trimmed() == S("ZZ")) throw Exception(S("Нет отдела ZZ"));
    };
    // The action has to write a field that is closed to input. ReadOnly is looked at again after
    // the accepted and after the refused value, so it must be put back even when the check throws.
    field.ReadOnly = true;
    array.SetDataSet(&doc);
    auto check = FindExportAs<TValidActionProc>(S("TOtdelValidaction"));
    ASSERT_NE(check, nullptr);
    TMesto* skl = MakePlace(S("DOC"), S("SKL"), TMValue(), S("OTDEL"));
    array.AddMesto(skl);
    TValidInfo info;
    // Marks the value as brought by a look-up. This is the path on which the value is also written
    // into the document table's field.
    info.FromLookup = true;
    info.Value = TMValue(S("02"));
    check(InitFieldActionEnv(), &info, skl, &array);
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(field.AsString().trimmed(), S("02"));
    EXPECT_TRUE(field.ReadOnly);
    EXPECT_EQ(Column("OTDEL"), S("1:02 2:02 3:-"));

    prompts.Answer(mrOk, S("ZZ"));
    info.Value = TMValue(S("ZZ"));
    check(InitFieldActionEnv(), &info, skl, &array);
    EXPECT_FALSE(info.Apply);
    EXPECT_EQ(field.AsString().trimmed(), S("02"));
    EXPECT_TRUE(field.ReadOnly);
    EXPECT_EQ(Column("OTDEL"), S("1:02 2:02 3:-"));
    EXPECT_TRUE(prompts.Texts().back().contains(S("Нет отдела ZZ")));
    // doc is local and the array belongs to the fixture, so the array lets go of it first. Cancel
    // then drops the record still being edited.
    array.SetDataSet(nullptr);
    doc.Cancel();
    doc.Close();
}

TEST_P(DocFieldActions, APersonnelNumberIsPaddedAndCarriedIntoTheRows)
{
    auto check = FindExportAs<TValidActionProc>(S("TMolValidaction"));
    ASSERT_NE(check, nullptr);
    TMesto* mol = MakePlace(S("FLAGS"), S("MOL"), TMValue(S("")), S("MOL"));
    array.AddMesto(mol);
    // Without a personnel table nothing is taken (the table manager says why).
    prompts.Answer(mrOk, S("KADRY"));
    TValidInfo none;
    none.Value = TMValue(S("7"));
    check(InitFieldActionEnv(), &none, mol, &array);
    EXPECT_FALSE(none.Apply);
    EXPECT_EQ(Column("MOL"), S("1:- 2:- 3:-"));

    TTblInfo kadry;
    Describe(kadry, QStringLiteral("KADRY"));
    // The width of 6 sets the padding: the typed " 7 " is trimmed to one digit and gets five zeros
    // in front, 000007.
    AddField(kadry, "TAB_N", 1, 6);
    MakeTable(kadry, {{S("000007")}});
    TValidInfo info;
    info.Value = TMValue(S(" 7 "));
    check(InitFieldActionEnv(), &info, mol, &array);
    EXPECT_TRUE(info.Apply);
    // The padded number replaces the typed one in info.Value, so the place and the rows end up
    // with the same text.
    EXPECT_EQ(info.Value.AsString(), S("000007"));
    EXPECT_EQ(Column("MOL"), S("1:000007 2:000007 3:-"));
}

TEST(DocCalendar, GoesBelowTheControlAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    struct TCase {
        QRect control;
        QPoint at;
    };
    // The expected points fit a calendar 192 wide and 219 high. A control at y 740 ends at 760,
    // and 760 + 219 passes 768, so the calendar goes above it at 740 - 219 = 521. At x 1000 the
    // right edge would pass 1024, which moves it to 1024 - 192 = 832.
    const TCase cases[] = {
        {QRect(100, 100, 80, 20), QPoint(100, 120)},   // below
        {QRect(100, 740, 80, 20), QPoint(100, 521)},   // above, the screen ends below it
        {QRect(1000, 100, 80, 20), QPoint(832, 120)},  // moved left
        {QRect(-30, 100, 80, 20), QPoint(0, 120)},     // never left of the screen
        {QRect(100, 100, 80, 20), QPoint(100, 120)},
    };
    for (const TCase& c : cases) EXPECT_EQ(CalendarPlacement(c.control, screen), c.at) << c.control.x() << ',' << c.control.y();
    // A low screen: above would leave it, so the top of the screen.
    EXPECT_EQ(CalendarPlacement(QRect(10, 100, 80, 20), QRect(0, 0, 800, 200)), QPoint(10, 0));
    // A second screen to the right keeps its own edges.
    EXPECT_EQ(CalendarPlacement(QRect(1900, 50, 80, 20), QRect(1024, 0, 1000, 700)), QPoint(1832, 70));
}

// Runs each TEST_P of the fixture once per server. Tests of this suite defined further down are
// included as well, since the cases are put together only when the program starts.
INSTANTIATE_TEST_SUITE_P(Drivers, DocFieldActions, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// A look-up window that stands its table on the row whose `field` holds `value` (no choice
// for an empty value) and keeps the caption it was shown with.
class RowChoosingLookup final : public TTfLookupWindow {
public:
    // shown is kept by reference: the list belongs to the fixture, so the notes are still there
    // after the window is gone.
    RowChoosingLookup(QString field, QString value, QStringList& shown) : field_(field), value_(value), shown_(shown) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    // Must come before ShowModal, which reads and moves this table. The table is borrowed and not
    // owned by the window.
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    bool ShowModal() override
    {
        shown_ << table_->TblAlias() + u'|' + caption_;
        // The result is false for an empty value, like a window closed without a choice, and also
        // when no row holds the value. On success the table stands on the chosen row, from which
        // the caller takes its result.
        return !value_.isEmpty() && table_->Locate(field_, Variant(value_));
    }

private:
    QString field_, value_;
    QStringList& shown_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

// Adds to the document tables a store of look-up forms, the department and personnel tables and a
// window maker that needs no user. The form manager, the user kind and the window maker are shared
// by the whole program, so what SetUp changes in them TearDown has to put back.
class DocLookups : public DocFieldActions {
protected:
    void SetUp() override
    {
        DocFieldActions::SetUp();
        if (HasFailure()) return;
        // Creates the store with its sign and closes it again before the form manager is pointed
        // at the file by name.
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // The manager outlives a single test. Clearing the flag keeps it from going on with a list
        // loaded for another store.
        GetTfMan()->ListLoaded = false;
        TTblInfo deps;
        Describe(deps, QStringLiteral("OTDEL"));
        AddField(deps, "COD", 1, 10);
        AddField(deps, "TAB_N", 1, 10);
        MakeTable(deps, {{S("01"), S("0007")}, {S("02"), S("0008")}});
        TTblInfo kadry;
        Describe(kadry, QStringLiteral("KADRY"));
        AddField(kadry, "TAB_N", 1, 4);
        MakeTable(kadry, {{S("0001")}, {S("0002")}});
        // Only the plain forms are saved here. KADRY_MOL is left out, so that a test can see the
        // choice of a person with and without it.
        SaveForm("OTDEL", "OTDEL", "Отделы");
        SaveForm("KADRY", "KADRY", "Сотрудники");
        // chooseField and chooseValue are read when a window is made, so a test can change them
        // between two look-ups.
        previous = SetTfLookupWindowMaker([this](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) {
            return std::make_unique<RowChoosingLookup>(chooseField, chooseValue, shownLookups);
        });
    }
    void TearDown() override
    {
        // The maker captures this fixture and must not stay in force after it.
        SetTfLookupWindowMaker(std::move(previous));
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        DocFieldActions::TearDown();
    }
    void SaveForm(const char* alias, const char* table, const char* title)
    {
        TTfInfo info;
        // The description needs its entry in the manager's list first, as SaveInfo is given only
        // the description that points to it.
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = S(alias);
        info.TblAlias = S(table);
        info.Title = S(title);
        info.CanLookup = true;
        GetTfMan()->SaveInfo(info, true);
    }

    QString chooseField, chooseValue;
    QStringList shownLookups;
    TTfLookupWindowMaker previous;
};

TEST_P(DocLookups, APersonIsChosenFromTheResponsiblePersonsFormUnderItsCaption)
{
    auto choose = FindExportAs<TF7ActionProc>(S("TMolSpraction"));
    ASSERT_NE(choose, nullptr);
    TMesto* mol = MakePlace(S("FLAGS"), S("MOL"), TMValue(S("")), S("MOL"));
    TMesto* agent = MakePlace(S("AGENT"), S("TAB_N"), TMValue(S("")), S("TAB_N"));
    array.AddMesto(mol);
    array.AddMesto(agent);
    chooseField = S("TAB_N");
    chooseValue = S("0002");
    TF7Info f7;
    // Only the KADRY form exists so far, and the choice of a responsible person falls back to it.
    choose(InitFieldActionEnv(), &f7, mol, &array);
    EXPECT_TRUE(f7.Apply);
    EXPECT_EQ(f7.Value.AsString(), S("0002"));
    // With KADRY_MOL saved, the windows carry captions given by the place and not the form's own
    // title: one for FLAGS@MOL and another for AGENT@TAB_N.
    SaveForm("KADRY_MOL", "KADRY", "Агенты");
    choose(InitFieldActionEnv(), &f7, mol, &array);
    choose(InitFieldActionEnv(), &f7, agent, &array);
    chooseValue.clear();
    TF7Info none;
    // Raised beforehand, so a false result proves that the action clears it when nothing is
    // chosen.
    none.Apply = true;
    choose(InitFieldActionEnv(), &none, mol, &array);
    EXPECT_FALSE(none.Apply);
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(shownLookups.size(), 4);
    EXPECT_TRUE(shownLookups[0].startsWith(S("KADRY|")));
    EXPECT_EQ(shownLookups[1], S("KADRY|Материально ответственные лица"));
    EXPECT_EQ(shownLookups[2], S("KADRY|Физические лица - агенты"));

    // The mass-edit look-up that handles the place leaves no window.
    struct Services final : TDocServices {
        bool MasEditSprImpl(TF7Info&, TMesto&, TMasOb&) override { return true; }
    } services;
    TDocServices* old = SetDocServices(&services);
    choose(InitFieldActionEnv(), &f7, mol, &array);
    SetDocServices(old);
    EXPECT_EQ(shownLookups.size(), 4);
}

TEST_P(DocLookups, TheDepartmentIsChosenOnlyWhileTheWarehouseMayChange)
{
    auto choose = FindExportAs<TF7ActionProc>(S("TOtdelSpraction"));
    ASSERT_NE(choose, nullptr);
    TMesto* skl = MakePlace(S("DOC"), S("SKL2"), TMValue(S("")), S("SKL2"));
    array.AddMesto(skl);
    chooseField = S("COD");
    chooseValue = S("02");
    TF7Info f7;
    // No FLAGS@SKLOTN place exists yet, so the guard lets the look-up open and the code 02 comes
    // back.
    choose(InitFieldActionEnv(), &f7, skl, &array);
    EXPECT_TRUE(f7.Apply);
    EXPECT_EQ(f7.Value.AsString(), S("02"));
    // A warehouse document whose rows changed their part number keeps its warehouse.
    array.AddMesto(MakePlace(S("FLAGS"), S("SKLOTN"), TMValue(3)));
    prompts.Answer(mrOk);
    // Document 100 has the changed part in row 2. The refusal comes before any window: the count
    // of shown look-ups stays at 1 below.
    TF7Info locked;
    locked.Apply = true;
    choose(InitFieldActionEnv(), &locked, skl, &array);
    EXPECT_FALSE(locked.Apply);
    EXPECT_EQ(prompts.Texts().back(), S("Номер склада изменить уже нельзя!"));
    EXPECT_EQ(shownLookups.size(), 1);
}

// DocLookups is a suite of its own for the test library, although it inherits from
// DocFieldActions, and would not run without its own list of servers.
INSTANTIATE_TEST_SUITE_P(Drivers, DocLookups, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Where the payer comes from: the partner book or the personnel file, by the controls the
// form has for the group's code and person places and by the user's answer.
TEST_P(DocFieldActions, ThePayerComesFromThePartnerBookOrThePersonnelFile)
{
    struct Services final : TDocServices {
        bool MasEditSprImpl(TF7Info&, TMesto&, TMasOb&) override { return handles; }
        int CheckCod1(int mode, int& code, TMasOb& a, const QString& group, int kind) override
        {
            calls << QStringLiteral("cod1 %1 %2 %3 %4").arg(mode).arg(code).arg(group).arg(kind);
            code = 42;
            // The choice is also put into the COD1 place of the group, so the place and the
            // returned code agree on 42, the value expected in COD_P.
            a.FindMesto(group + QStringLiteral("@COD1"))->SetValue(TMValue(42));
            return 1;
        }
        // Leaves the COD1 place alone, so the cases that end in the personnel file expect COD_P to
        // stay null.
        int SelectKadryPerson(int mode, TMasOb&, const QString& group, int kind) override
        {
            calls << QStringLiteral("kadry %1 %2 %3").arg(mode).arg(group).arg(kind);
            return 1;
        }
        bool handles = false;
        QStringList calls;
    };
    // None leaves the place without a control, On gives it an enabled one and Off a disabled one.
    enum Ctl { None, On, Off };
    struct TCase {
        const char* name;
        Ctl code, person;
        int answer;  // 0: no question expected
        bool handled;
        const char* call;     // "" nothing asked of the services
        const char* message;  // "" no information box
        bool apply;
        const char* codP;
    };
    // In the first case the mass edit takes the place over, so there is neither a call nor a
    // message even with both controls off. One usable control decides without a question. Two of
    // them bring the question: yes leads to the personnel file, no to the partner book, and cancel
    // changes nothing. A single disabled control gives a message that names the partner or the
    // worker.
    const TCase cases[] = {
        {"FIO", Off, Off, 0, true, "", "", false, "1:- 2:- 3:-"},
        {"FIO", On, None, 0, false, "cod1 1 5 PLAT -1", "", true, "1:42 2:42 3:-"},
        {"FIO", On, On, mrYes, false, "kadry 1 PLAT -1", "", true, "1:- 2:- 3:-"},
        {"FIO", On, On, mrNo, false, "cod1 1 5 PLAT -1", "", true, "1:42 2:42 3:-"},
        {"FIO", On, On, mrCancel, false, "", "", false, "1:- 2:- 3:-"},
        {"NAME", None, On, 0, true, "kadry 1 PLAT -1", "", true, "1:- 2:- 3:-"},
        {"NAME", Off, None, 0, false, "", "В этом режиме менять партнера нельзя", false, "1:- 2:- 3:-"},
        {"NAME", None, Off, 0, false, "", "В этом режиме менять работника нельзя", false, "1:- 2:- 3:-"},
    };
    auto choose = FindExportAs<TF7ActionProc>(S("TPyr3Spraction"));
    ASSERT_NE(choose, nullptr);
    array.Direction = S("+");
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.code) + std::to_string(c.person) + " " +
                     std::to_string(c.answer));
        TQuery reset;
        reset.DatabaseName = QStringLiteral("XTEST");
        // The cases share one table, so the 42 left by the second case would otherwise still stand
        // in the rows of the third.
        reset.SQL << QStringLiteral("UPDATE MOVIES SET COD_P=NULL");
        reset.ExecSQL();
        // Each case gets its own array, as the name of the asked place and the attached controls
        // differ from case to case.
        TMasOb places;
        places.Direction = array.Direction;
        TMesto* movies = MakePlace(S("GRIDS"), S("MOVIES"), TMValue());
        movies->Control = &grid;
        places.AddMesto(movies);
        places.AddMesto(MakePlace(S("DOC"), S("TYP_D"), TMValue(5)));
        places.AddMesto(MakePlace(S("DOC"), S("ID"), TMValue(100)));
        RecordingControl codeCtl, personCtl;
        codeCtl.enabled = c.code != Off;
        personCtl.enabled = c.person != Off;
        TMesto* place = MakePlace(S("PLAT"), S(c.name), TMValue(S("Иванов")), S(c.name));
        TMesto* code = MakePlace(S("PLAT"), S("COD1"), TMValue(5), S("COD1"));
        TMesto* person = MakePlace(S("PLAT"), S("TAB_N"), TMValue(S("")), S("TAB_N"));
        if (c.code != None) code->Control = &codeCtl;
        if (c.person != None) person->Control = &personCtl;
        places.AddMesto(place);
        places.AddMesto(code);
        places.AddMesto(person);
        Services services;
        services.handles = c.handled;
        TDocServices* old = SetDocServices(&services);
        // The list of boxes grows over the cases. Its length is noted so that only the boxes of
        // this case are compared.
        const size_t before = prompts.shown().size();
        if (c.answer) prompts.Answer(c.answer, S("кадровая картотека"));
        if (*c.message) prompts.Answer(mrOk, S(c.message));
        TF7Info f7;
        f7.Apply = false;
        choose(InitFieldActionEnv(), &f7, place, &places);
        SetDocServices(old);
        EXPECT_EQ(services.calls.join(u';'), S(c.call));
        EXPECT_EQ(f7.Apply, c.apply);
        // The action leaves the name as the place had it; what was chosen shows in the code and in
        // the calls.
        if (c.apply) EXPECT_EQ(f7.Value.AsString(), S("Иванов"));
        QStringList texts;
        for (size_t i = before; i < prompts.shown().size(); ++i) texts << prompts.shown()[i].text;
        QStringList expected;
        if (c.answer) expected << S("Это значение может выбираться\nлибо из справочника партнеров,\nлибо из кадровой картотеки.\nВам нужна кадровая картотека?");
        if (*c.message) expected << S(c.message);
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(Column("COD_P"), S(c.codP));
        // The two controls are declared after places and are destroyed before it, so the places
        // must not point at them any longer.
        for (TMesto* p : {code, person}) p->Control = nullptr;
        movies->Control = nullptr;
    }
}

}  // namespace
