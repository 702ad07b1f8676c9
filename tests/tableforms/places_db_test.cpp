// Common places over a record of a described table on each server: loading and storing
// through an array (free fields, the "_G" side table of binary places, a field that refuses,
// the record filter and the before-post slot, the identifier given on posting), and each
// kind of field action run both as a compiled export and as a business procedure.

#include "places_fixture.h"
#include "tableforms/doc_services.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/places_messages.h"
#include "support/error_text.h"
#include "tables/xfilters.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// What the compiled actions below saw.
struct ActionLog {
    // The registered actions append here in call order, so the tests compare whole lists. Each
    // entry opens with the kind of action and the full name of the place, as in
    // "grid:DOC@ROWS:555:1".
    QStringList calls;
    // The version from the environment of the last validation, look-up or initialisation export;
    // the grid save and the throwing action leave it alone.
    int version = 0;
    void* scratch = nullptr;
};
// The exports are plain functions registered by name and cannot reach the fixture, so they share
// this one object. It lives as long as the process, which is why SetUp has to reset it.
ActionLog& Log()
{
    static ActionLog log;
    return log;
}

// Refuses by clearing Apply and never sets it to true, so an accepted value keeps the Apply that
// the record came with. The call is logged before the decision, so refused values are counted too.
void TestValidAbove100(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb*)
{
    Log().version = env.Version;
    Log().calls << QStringLiteral("valid:") + place->FullName() + u'=' + info->Value.AsString();
    // The limit itself passes: 100 is accepted, 500 is refused.
    if (info->Value.AsDouble() > 100) info->Apply = false;
}

// Chooses K9 whatever the place holds. The key variant goes into the log so that a test can see
// that the caller's value arrived.
void TestSprChoose(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb*)
{
    Log().version = env.Version;
    Log().calls << QStringLiteral("spr:") + place->FullName() + u':' + QString::number(info->KeyVariant);
    info->Value = TMValue(QStringLiteral("K9"));
    info->Apply = true;
}

// Writes to DOC@NOTE, not to the place it is run for. This shows that an initialisation can reach
// other places through the array.
void TestInitMark(const TFieldActionEnv& env, void* scratch, TMesto* place, TMasOb* array)
{
    Log().version = env.Version;
    Log().scratch = scratch;
    Log().calls << QStringLiteral("init:") + place->FullName();
    array->SetValue(QStringLiteral("DOC@NOTE"), TMValue(QStringLiteral("начато")));
}

// A grid saves itself when stored: its action records the key it was given first.
void TestGridSave(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    // The key is read from the array at the moment of the call, so the entry shows whether DOC@ID
    // was already filled when the grid was saved. The last character is the value being validated,
    // as 1 or 0.
    Log().calls << QStringLiteral("grid:") + place->FullName() + u':' +
                       array->GetValue(QStringLiteral("DOC@ID")).AsString() + u':' + (info->Value.AsBool() ? u'1' : u'0');
}

// Throws before touching the record, so Apply and the value stay as the caller set them.
void TestValidRaises(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb*) { throw Exception(QStringLiteral("отказ действия")); }

// These objects are built before main, so the names are registered by the time a test runs. The
// string is what the tests give as the procedure name and must match it.
const TExportRegistration regValid("TestValidAbove100", &TestValidAbove100);
const TExportRegistration regSpr("TestSprChoose", &TestSprChoose);
const TExportRegistration regInit("TestInitMark", &TestInitMark);
const TExportRegistration regGrid("TestGridSave", &TestGridSave);
const TExportRegistration regRaise("TestValidRaises", &TestValidRaises);

class TestDocDates final : public TDocDateServices {
public:
    // The services are swapped for the lifetime of the object and the previous ones are put back
    // in the destructor, so objects of this type must end in the reverse order of their creation.
    TestDocDates() { previous_ = SetDocDateServices(this); }
    ~TestDocDates() override { SetDocDateServices(previous_); }
    QString GenDocNumber(TMasOb&, TMesto& datePlace, TDataSet*, const TMValue&) override
    {
        // The date is taken from the place passed in, so the log shows which date the place held
        // when the number was asked for.
        asked << TMDate(datePlace.Value).AsText();
        return number;
    }
    bool GetCurrencyRate(const QString& currency, const TMDate&, double& value) override
    {
        asked << currency;
        // An unknown rate returns false and leaves the output value untouched.
        if (!hasRate) return false;
        value = rate;
        return true;
    }
    QString number;
    bool hasRate = false;
    double rate = 0;
    // Dates and currency codes share one list, which keeps the order between the number question
    // and the rate question.
    QStringList asked;

private:
    TDocDateServices* previous_ = nullptr;
};

class PlacesDb : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the tables would be built on a broken connection.
        if (HasFailure()) return;
        // Entries of an earlier test would otherwise still be in the shared log and spoil the
        // comparisons of whole lists.
        Log() = ActionLog();
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(docs, "DATA_D", 2)->ElementName = "DOC@DATA_D";
        AddField(docs, "NOM_D", 1, 10)->ElementName = "DOC@NOM_D";
        AddField(docs, "SUMMA", 0, 12, 2)->ElementName = "doc@summa";
        // With no element name this is a free field, which is reached through the place
        // _FIELDS@NOTE.
        AddField(docs, "NOTE", 1, 20);
        // The field holds a key and not the binary value: K1 in the first record points to the row
        // with GKEY K1 in DOCS_G.
        AddField(docs, "PIC", 1, 10)->ElementName = "DOC@PIC";
        AddField(docs, "VALCOD", 1, 3)->ElementName = "VAL@VALCOD";
        AddField(docs, "KURS", 0, 12, 4)->ElementName = "VAL@VALCURS";
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // Values follow the order of the AddField calls. Record 2 leaves everything from NOTE on
        // null, which gives the tests an empty binary key.
        MakeTable(docs, {{1, QDate(2024, 1, 31), "15", 100.5, "заметка", "K1", "USD", 1.0},
                         {2, QDate(2024, 2, 1), "16", 20.0, QVariant(), QVariant(), QVariant(), QVariant()}});
        TTblInfo store;
        // The side table is found by its name, the name of the main table with "_G" added, so the
        // two have to change together.
        Describe(store, QStringLiteral("DOCS_G"));
        AddField(store, "GKEY", 1, 10);
        AddField(store, "BODY", 1, 20);
        MakeTable(store, {{"K1", "картинка 1"}});
        table.SetTblAlias("DOCS");
        // Tests that load without a Locate rely on the cursor standing on the record with ID 1
        // after opening.
        table.Open();
        BuildPlaces(array);
        // StoreToTable names no table, so the array must know its data set beforehand. Arrays
        // local to a test learn it from their load call instead.
        array.SetDataSet(&table);
    }

    // The places of the table as the builders make them: one per named field, the free
    // field NOTE in "_FIELDS" (here also reachable as DOC@NOTE for the actions).
    void BuildPlaces(TMasOb& places)
    {
        places.AddMesto(MakePlace("DOC", "ID", TMValue(0.0), "ID"));
        places.AddMesto(MakePlace("DOC", "DATA_D", TMValue(TMDate()), "DATA_D"));
        places.AddMesto(MakePlace("DOC", "NOM_D", TMValue(QString()), "NOM_D"));
        // The last argument is the formula name. It comes back as the notice "1:DOC.SUM" when an
        // accepted value is stored.
        places.AddMesto(MakePlace("DOC", "SUMMA", TMValue(0.0), "SUMMA", "SUM"));
        places.AddMesto(MakePlace("_FIELDS", "NOTE", TMValue(QString()), "NOTE"));
        // DOCS has no field NOTE_NONE, so a load leaves this place with the empty value.
        places.AddMesto(MakePlace("DOC", "NOTE", TMValue(QString()), "NOTE_NONE"));
        // The blob type of the value marks the place as binary; the field itself is an ordinary
        // string with the key.
        TMesto* pic = MakePlace("DOC", "PIC", TMValue().ChangeType(vtBlob), "PIC");
        places.AddMesto(pic);
        places.AddMesto(MakePlace("VAL", "VALCOD", TMValue(QString()), "VALCOD"));
        places.AddMesto(MakePlace("VAL", "VALCURS", TMValue(0.0), "KURS"));
    }

    TMesto& Place(const char* name) { return array.GetMesto(QString::fromLatin1(name)); }

    // Reads through a table object of its own, so the answer comes from the posted record and not
    // from the edit buffer of the fixture's table.
    QVariant Stored(int id, const QString& field)
    {
        TXTable t;
        t.SetTblAlias("DOCS");
        t.Open();
        EXPECT_TRUE(t.Locate("ID", Variant(id)));
        return t.FieldByName(field).Value();
    }

    // Declared before the array, so it is destroyed after the array that was given its address.
    TXTable table;
    TMasOb array;
};

TEST_P(PlacesDb, LoadsAndStoresARecord)
{
    array.LoadFromDataSet(&table);
    EXPECT_EQ(Place("DOC@ID").AsInteger(), 1);
    EXPECT_EQ(TMDate(Place("DOC@DATA_D").Value).AsText(), QStringLiteral("31.01.2024"));
    EXPECT_EQ(Place("DOC@SUMMA").AsFloat(), 100.5);  // the field names the place in another case
    EXPECT_EQ(Place("_FIELDS@NOTE").Value.AsString(), QStringLiteral("заметка"));
    // A place whose field does not exist reads the empty value.
    EXPECT_EQ(Place("DOC@NOTE").Value.Type(), vtOther);
    // The binary place reads its value through the key in DOCS_G.
    EXPECT_EQ(Place("DOC@PIC").Value.Type(), vtBlob);
    EXPECT_GT(MValueToBlob(Place("DOC@PIC").Value).Size(), 0);

    array.SetValue("DOC@SUMMA", TMValue(250.25));
    array.SetValue("_FIELDS@NOTE", TMValue(QStringLiteral("новая")));
    array.SetValue("DOC@PIC", TMValue(Blob(QByteArray("new-pic"))));
    // Set by hand so that the zero checked below can come from StoreToTable alone.
    array.Changed = 1;
    RecordingForm form;
    array.Form = &form;
    array.StoreToTable();
    EXPECT_EQ(array.Changed, 0);
    // One notice with flag 0 and no name, which the form records as "-".
    EXPECT_EQ(form.notices, QStringList{"0:-"});
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(Stored(1, "SUMMA").toDouble(), 250.25);
    EXPECT_EQ(Stored(1, "NOTE").toString(), QStringLiteral("новая"));
    // The key is unchanged: the new picture replaced the body under K1 in DOCS_G. The trim allows
    // for a key that comes back padded.
    EXPECT_EQ(Stored(1, "PIC").toString().trimmed(), QStringLiteral("K1"));

    // Read through the table description: the same values, the binary one from DOCS_G.
    TMasOb again;
    // A fresh array starts from the builder's defaults, so matching values can only have been read
    // from the table.
    BuildPlaces(again);
    table.Locate("ID", Variant(1));
    again.LoadFromTable(&table.TblInfo(), &table);
    EXPECT_EQ(again.GetValue("DOC@SUMMA").AsDouble(), 250.25);
    EXPECT_EQ(MValueToBlob(again.GetValue("DOC@PIC")).Bytes(), QByteArray("new-pic"));

    // An empty key gives the empty binary value; a new value gets a new key.
    table.Locate("ID", Variant(2));
    again.LoadFromDataSet(&table);
    EXPECT_EQ(again.GetValue("DOC@PIC").Type(), vtBlob);
    EXPECT_TRUE(MValueToBlob(again.GetValue("DOC@PIC")).Bytes().isEmpty());
    again.SetValue("DOC@PIC", TMValue(Blob(QByteArray("second"))));
    again.StoreToTable();
    const QString newKey = Stored(2, "PIC").toString().trimmed();
    EXPECT_FALSE(newKey.isEmpty());
    // Reusing K1 here would overwrite the picture of record 1.
    EXPECT_NE(newKey, QStringLiteral("K1"));
    TMasOb third;
    BuildPlaces(third);
    table.Locate("ID", Variant(2));
    third.LoadFromDataSet(&table);
    EXPECT_EQ(MValueToBlob(third.GetValue("DOC@PIC")).Bytes(), QByteArray("second"));
}

// The record has a key, K1, but there is no table NOG_G to look it up in. The place starts with
// "old", so the test also shows that a load does not leave the earlier value behind.
TEST_P(PlacesDb, BinaryPlaceWithoutSideTableIsEmpty)
{
    TTblInfo info;
    Describe(info, QStringLiteral("NOG"));
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "PIC", 1, 10)->ElementName = "DOC@PIC";
    MakeTable(info, {{1, "K1"}});
    TXTable t;
    t.SetTblAlias("NOG");
    t.Open();
    TMasOb places;
    places.AddMesto(MakePlace("DOC", "PIC", TMValue(Blob(QByteArray("old"))), "PIC"));
    places.LoadFromDataSet(&t);
    EXPECT_EQ(places.GetValue("DOC@PIC").Type(), vtBlob);
    EXPECT_TRUE(MValueToBlob(places.GetValue("DOC@PIC")).Bytes().isEmpty());
}

// Key 5 must find the second row of the side table; taking the first row would give the text of
// key 4.
TEST_P(PlacesDb, BinaryPlaceOverANumericKey)
{
    TTblInfo info;
    Describe(info, QStringLiteral("NUMK"));
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "PIC", 0, 0, 0, {}, 11)->ElementName = "DOC@PIC";
    MakeTable(info, {{1, 5}, {2, QVariant()}});
    TTblInfo store;
    Describe(store, QStringLiteral("NUMK_G"));
    AddField(store, "GKEY", 0, 0, 0, {}, 11);
    AddField(store, "BODY", 1, 20);
    MakeTable(store, {{4, "четыре"}, {5, "пять"}});
    TXTable t;
    t.SetTblAlias("NUMK");
    t.Open();
    TMasOb places;
    places.AddMesto(MakePlace("DOC", "PIC", TMValue().ChangeType(vtBlob), "PIC"));
    places.LoadFromDataSet(&t);
    EXPECT_EQ(QString::fromUtf8(MValueToBlob(places.GetValue("DOC@PIC")).Bytes()), QStringLiteral("пять"));
    // The second record has a null key while the place still holds the value of the first, so the
    // load has to replace it with an empty blob.
    t.Next();
    places.LoadFromDataSet(&t);
    EXPECT_EQ(places.GetValue("DOC@PIC").Type(), vtBlob);
    EXPECT_TRUE(MValueToBlob(places.GetValue("DOC@PIC")).Bytes().isEmpty());
}

TEST_P(PlacesDb, RefusedWritesAndPostsKeepTheRecordEditing)
{
    array.LoadFromDataSet(&table);
    // A field that refuses the value: the table layer's message, the record stays editing.
    array.SetValue("DOC@SUMMA", TMValue(QStringLiteral("не число")));
    EXPECT_FALSE(ErrorOf([&] { array.StoreToTable(); }).isEmpty());
    EXPECT_EQ(table.State(), dsEdit);
    // The refused store left the record in edit, so it is cancelled before the next part starts
    // from browse state.
    table.Cancel();

    // The record filter refuses the record: the check's message; the before-post slot has its
    // own handler back, which ran first.
    int ownRuns = 0;
    TDataSetNotify own = [&](TDataSet&) { ++ownRuns; };
    table.XBeforePost = own;
    // The limit is strict: 5000 is refused, while the later 500 and the stored 100.5 pass.
    table.SetOnFilterRecord([](TDataSet& ds, bool& accept) { accept = ds.FieldByName("SUMMA").AsFloat() < 1000; });
    array.SetValue("DOC@SUMMA", TMValue(5000.0));
    EXPECT_EQ(ErrorOf([&] { array.StoreToTable(); }), PlaceMessage(PlaceText::FilterRefused));
    // The table's own handler has run once although the post was refused.
    EXPECT_EQ(ownRuns, 1);
    EXPECT_EQ(table.State(), dsEdit);
    ASSERT_TRUE(bool(table.XBeforePost));
    table.XBeforePost(table);
    EXPECT_EQ(ownRuns, 2);  // the kept handler itself, not the check
    table.Cancel();

    array.SetValue("DOC@SUMMA", TMValue(500.0));
    array.StoreToTable();
    // One run from the refused post, one from the direct call above and one from this post.
    EXPECT_EQ(ownRuns, 3);
    EXPECT_DOUBLE_EQ(Stored(1, "SUMMA").toDouble(), 500);
}

// The new record gets its key from the before-post handler. The key then has to travel back to
// DOC@ID, to the grid's control and to the grid's own save action.
TEST_P(PlacesDb, IdentifierGivenOnPostingReachesTheGridsFirst)
{
    RecordingControl grid;
    grid.grid = true;
    TMValid save(QStringLiteral("TestGridSave"), QString());
    TMesto* rows = MakePlace("DOC", "ROWS", TMValue().ChangeType(vtSpecial1), "ROWS_TF");
    rows->Control = &grid;
    rows->Valid = &save;
    array.AddMesto(rows);
    // Stands in for a generated key: a value already present is kept, and a null becomes 555.
    table.XBeforePost = [](TDataSet& ds) {
        if (ds.FieldByName("ID").IsNull()) ds.FieldByName("ID").SetAsInteger(555);
    };
    table.Append();
    // The builder gave this place 0, which would be posted as an identifier of its own. The empty
    // value makes the field null, so the handler fills it.
    array.SetValue("DOC@ID", TMValue());
    array.SetValue("DOC@NOM_D", TMValue(QStringLiteral("77")));
    array.StoreToTable();
    EXPECT_EQ(Place("DOC@ID").AsInteger(), 555);
    EXPECT_EQ(grid.keys, QStringList{"DOC@ID=555"});
    // The action saw 555 in DOC@ID, so the place was filled before the grid was saved.
    EXPECT_EQ(Log().calls, QStringList{"grid:DOC@ROWS:555:1"});
    EXPECT_EQ(Stored(555, "NOM_D").toString().trimmed(), QStringLiteral("77"));
}

TEST_P(PlacesDb, RefreshGridsOfTheSameTable)
{
    // Three grids: two on DOCS (one of them the grid that asks), one on DOCS_G; an inactive one.
    TXTable docs1, docs2, other;
    for (TXTable* t : {&docs1, &docs2}) t->SetTblAlias("DOCS");
    other.SetTblAlias("DOCS_G");
    // Indexing a missing data set yields 0, so a table that was never refreshed compares as zero
    // below.
    std::map<TDataSet*, int> refreshed;
    for (TXTable* t : {&docs1, &docs2, &other}) {
        t->Open();
        t->AfterRefresh = [&refreshed](TDataSet& ds) { ++refreshed[&ds]; };
    }
    RecordingControl g1, g2, g3, g4;
    g1.gridDataSet = &docs1;
    g2.gridDataSet = &docs2;
    g3.gridDataSet = &other;
    // Shares its data set with the active second grid, so a refresh through this inactive one
    // would raise the count of docs2 to 2.
    g4.gridDataSet = &docs2;
    g4.gridActive = false;
    RecordingControl* controls[] = {&g1, &g2, &g3, &g4};
    for (int i = 0; i < 4; ++i) {
        controls[i]->grid = true;
        TMesto* grid = MakePlace("GRD", QStringLiteral("G%1").arg(i), TMValue().ChangeType(vtSpecial1), "TF");
        grid->Control = controls[i];
        array.AddMesto(grid);
    }
    // The alias is given in lower case and must still match DOCS. The second argument is the data
    // set of the grid that asks, which is left out.
    array.RefreshGrids(QStringLiteral("docs"), &docs1);
    EXPECT_EQ(refreshed[&docs1], 0);
    EXPECT_EQ(refreshed[&docs2], 1);
    EXPECT_EQ(refreshed[&other], 0);
}

// One kind of action, compiled or a business procedure, and what it must leave.
struct ActionCase {
    const char* title;
    const char* module;  // "<BP.DAT>" in any case, or a compiled action's module
    const char* proc;
    // A null pointer keeps the procedure out of the store, so the search by name fails. An empty
    // text is still registered, as happens for the export rows, but those run the export.
    const char* text;    // the procedure's text (business procedures)
    // In the look-up table a null pointer becomes a null string, meaning no Return, and differs
    // from "", an empty answer.
    const char* result;  // what the procedure answers
    // Input for the validations, where it is parsed as a number, and expected output for the
    // look-ups.
    const char* value;   // the value validated or chosen
    bool apply;          // expected Apply afterwards
    const char* error;   // expected error, empty for none
};

TEST_P(PlacesDb, ValidationsAsExportsAndProcedures)
{
    StepProcedures procs;
    // The store finds the step to run by comparing texts, so procedures run from one table need
    // different texts. Rows with an exception expect Apply to remain true, the state the record
    // starts in.
    const ActionCase cases[] = {
        {"export accepts", "", "TestValidAbove100", "", "", "50", true, ""},
        {"export in a library's name", "NoSuchLib.dll", "TestValidAbove100", "", "", "50", true, ""},
        {"export refuses", "", "TestValidAbove100", "", "", "500", false, ""},
        {"export raises", "", "TestValidRaises", "", "", "5", true, "отказ действия"},
        {"result zero accepts", "<bp.dat>", "V_ZERO", "RETURN 0", "0", "10", true, ""},
        {"negative result refuses", "<BP.DAT>", "V_NEG", "RETURN -1", "-1", "10", false, ""},
        {"text result refuses", "<BP.DAT>", "V_TEXT", "RETURN 'да'", "да", "10", false, ""},
        {"@Arg answers alone", "<BP.DAT>", "V_ARG", "@arg.Apply := 0; RETURN 5", "5", "10", false, ""},
        {"raises", "<BP.DAT>", "V_FAIL", "ERROR", "", "10", true, "Ошибка в процедуре V_FAIL:\nОшибка в строке 1"},
        {"missing", "<BP.DAT>", "V_NONE", nullptr, "", "10", true, "Не найдена необходимая бизнес-процедура V_NONE"},
        {"blank procedure", "<BP.DAT>", "  ", nullptr, "", "10", true, ""},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.title);
        const QString text = QString::fromUtf8(c.text ? c.text : "");
        const QString result = QString::fromUtf8(c.result);
        if (c.text)
            procs.Add(QString::fromUtf8(c.proc), text, [text, result](TValidInfo* info, TF7Info*) -> QString {
                // The step throws the bare message. The expected text has the procedure's name in
                // front, so that part must be added by the code that runs the action.
                if (text == QStringLiteral("ERROR")) throw Exception(QStringLiteral("Ошибка в строке 1"));
                if (text.startsWith(QStringLiteral("@arg"))) info->Apply = false;
                return result;
            });
        TMValid valid(QString::fromUtf8(c.proc), QString::fromUtf8(c.module));
        TValidInfo info(Place("DOC@SUMMA").Value);
        info.Value = TMValue(QString::fromUtf8(c.value).toDouble());
        EXPECT_EQ(ErrorOf([&] { valid.Run(info, Place("DOC@SUMMA"), array); }), QString::fromUtf8(c.error));
        EXPECT_EQ(info.Apply, c.apply);
    }
    // Left by the accepting and refusing export rows, since the throwing action and the procedures
    // do not write it.
    EXPECT_EQ(Log().version, 2);
    EXPECT_EQ(procs.lastPlaces, &array);
    // The test passes the array alone, so the procedure gets its table through the array's data
    // set.
    EXPECT_EQ(procs.lastDataSet, &table);
}

TEST_P(PlacesDb, LookUpsAndInitialisationsAsExportsAndProcedures)
{
    StepProcedures procs;
    const ActionCase cases[] = {
        {"export chooses", "", "TestSprChoose", "", "", "K9", true, ""},
        {"a result is the value", "<BP.DAT>", "S_VAL", "RETURN 'K5'", "K5", "K5", true, ""},
        {"cancel in any case", "<BP.DAT>", "S_CANCEL", "RETURN 'Cancel'", "Cancel", "", false, ""},
        // A procedure that ends without Return chooses nothing, as on a table form's look-up.
        {"no Return keeps the field", "<BP.DAT>", "S_NORET", "x = 1", nullptr, "", false, ""},
        {"an empty Return chooses the empty value", "<BP.DAT>", "S_EMPTY", "RETURN ''", "", "", true, ""},
        {"@Arg answers alone", "<BP.DAT>", "S_ARG", "@Arg.Value := 'K7'", "K1", "K7", true, ""},
        {"missing", "<BP.DAT>", "S_NONE", nullptr, "", "", false, "Не найдена необходимая бизнес-процедура S_NONE"},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.title);
        const QString text = QString::fromUtf8(c.text ? c.text : "");
        if (c.text)
            procs.Add(QString::fromUtf8(c.proc), text, [text, c](TValidInfo*, TF7Info* info) -> QString {
                // The step stores K7 in the record but returns K1. The row expects K7, so for a
                // text that uses @Arg the returned string is ignored.
                if (text.startsWith(QStringLiteral("@Arg"))) {
                    info->Value = TMValue(QStringLiteral("K7"));
                    info->Apply = true;
                    return QStringLiteral("K1");
                }
                return c.result ? QString::fromUtf8(c.result) : QString();
            });
        TMSpr spr(QString::fromUtf8(c.proc), QString::fromUtf8(c.module));
        TF7Info info;
        info.KeyVariant = sfAltF7;
        EXPECT_EQ(ErrorOf([&] { spr.Run(info, Place("VAL@VALCOD"), array); }), QString::fromUtf8(c.error));
        EXPECT_EQ(info.Apply, c.apply);
        EXPECT_EQ(info.Value.AsString(), QString::fromUtf8(c.value));
        // The type tells a chosen empty string from no choice at all, because both read as "" in
        // the check above.
        if (c.apply) {
            EXPECT_EQ(info.Value.Type(), vtString);
        }
    }
    // Exactly one entry, from the export row; the 2 is the number of sfAltF7.
    EXPECT_EQ(Log().calls, QStringList{"spr:VAL@VALCOD:2"});

    // Initialisation: the export gets the scratch pointer; a procedure answering "cancel"
    // stops the form silently.
    int scratch = 0;
    TMInit compiled(QStringLiteral("TestInitMark"), QString());
    compiled.Run(&scratch, Place("DOC@NOM_D"), array);
    EXPECT_EQ(Log().scratch, &scratch);
    EXPECT_EQ(array.GetValue("DOC@NOTE").AsString(), QStringLiteral("начато"));
    procs.Add(QStringLiteral("I_OK"), QStringLiteral("RETURN 'да'"), [](TValidInfo*, TF7Info*) { return QStringLiteral("да"); });
    // The answer has spaces around it, so the word must be recognised after trimming.
    procs.Add(QStringLiteral("I_STOP"), QStringLiteral("RETURN 'cancel'"), [](TValidInfo*, TF7Info*) { return QStringLiteral(" cancel "); });
    TMInit ok(QStringLiteral("I_OK"), QStringLiteral("<BP.DAT>"));
    TMInit stop(QStringLiteral("I_STOP"), QStringLiteral("<Bp.Dat>"));
    TMInit none(QStringLiteral("I_NONE"), QStringLiteral("<BP.DAT>"));
    EXPECT_EQ(OutcomeOf([&] { ok.Run(nullptr, Place("DOC@NOM_D"), array); }), QString());
    // The marker stands for a silent abort, as opposed to the missing procedure below, which ends
    // with a message.
    EXPECT_EQ(OutcomeOf([&] { stop.Run(nullptr, Place("DOC@NOM_D"), array); }), QStringLiteral("<abort>"));
    EXPECT_EQ(OutcomeOf([&] { none.Run(nullptr, Place("DOC@NOM_D"), array); }),
              QStringLiteral("Не найдена необходимая бизнес-процедура I_NONE"));
    // I_NONE is absent because the search by name failed before anything was run.
    EXPECT_EQ(procs.textNames, (QStringList{"I_OK", "I_STOP"}));
    // The text equals that of I_OK, so the store plays that procedure's step.
    EXPECT_EQ(RunBPTextOnArray(QStringLiteral("RETURN 'да'"), &table, &array), QStringLiteral("да"));
    EXPECT_EQ(procs.lastPlaces, &array);
}

TEST_P(PlacesDb, ValidateStoresAcceptedValuesAndRestoresRefusedOnes)
{
    array.LoadFromDataSet(&table);
    RecordingForm form;
    RecordingControl edit(&form), other(&form);
    edit.edit = true;
    Place("DOC@SUMMA").Control = &edit;
    Place("DOC@NOM_D").Control = &other;

    struct Case {
        const char* title;
        // Passed to TMValid as its mode: with 1 the value is stored first and the procedure runs
        // afterwards, so a refusal has to undo the store.
        uint8_t after;
        const char* proc;
        double value;
        double placeAfter;
        double fieldAfter;
    };
    // The rows build on each other and cannot be reordered: 600 is refused and leaves the 60 of
    // the first row, 700 is refused and leaves 70, and the last row leaves 800 for the checks
    // after the loop.
    const Case cases[] = {
        {"accepted", 0, "TestValidAbove100", 60, 60, 60},
        {"refused before storing", 0, "TestValidAbove100", 600, 60, 60},
        {"after mode accepted", 1, "TestValidAbove100", 70, 70, 70},
        // The refused value goes out of the place and the field again.
        {"after mode refused", 1, "TestValidAbove100", 700, 70, 70},
        {"after mode without a procedure", 1, "", 800, 800, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Log().calls.clear();
        form.notices.clear();
        TMValid valid(QString::fromUtf8(c.proc), QString(), c.after);
        TValidInfo info(Place("DOC@SUMMA").Value);
        info.Value = TMValue(c.value);
        valid.Validate(info, Place("DOC@SUMMA"), array);
        EXPECT_EQ(Place("DOC@SUMMA").AsFloat(), c.placeAfter);
        EXPECT_EQ(table.FieldByName("SUMMA").AsFloat(), c.fieldAfter);
        // Holds for refused values too: the first row put the record into edit and nothing in the
        // loop posts or cancels it.
        EXPECT_EQ(table.State(), dsEdit);
        EXPECT_EQ(Log().calls.size(), QString::fromUtf8(c.proc).isEmpty() ? 0 : 1);
        // True for accepted rows alone, as a refused value differs from what the place keeps.
        if (c.placeAfter == c.value) {
            // The place itself, its formula name, and then the other place that has a control on
            // the form.
            EXPECT_EQ(form.notices, (QStringList{"1:DOC@SUMMA", "1:DOC.SUM", "1:DOC@NOM_D"}));
        }
    }
    // Once for each of the five rows, the refused ones included.
    EXPECT_EQ(edit.filledCleared, 5);

    // A procedure that fails in "after" mode leaves the old value, too.
    {
        TMValid failing(QStringLiteral("TestValidRaises"), QString(), 1);
        TValidInfo info(Place("DOC@SUMMA").Value);
        info.Value = TMValue(1.0);
        EXPECT_EQ(ErrorOf([&] { failing.Validate(info, Place("DOC@SUMMA"), array); }), QStringLiteral("отказ действия"));
        EXPECT_EQ(Place("DOC@SUMMA").AsFloat(), 800);
        EXPECT_EQ(table.FieldByName("SUMMA").AsFloat(), 800);
    }

    // A value just chosen by the edit's look-up and refused is undone by the documents' look-up.
    struct TUndoCount final : TDocServices {
        int calls = 0;
        bool MasEditValidImpl(TValidInfo& info, TMesto&, TMasOb&) override
        {
            // Adds one only for a value that came from the look-up and was refused.
            calls += info.FromLookup && !info.Apply;
            return true;
        }
    } undo;
    TDocServices* kept = SetDocServices(&undo);
    edit.hasLookup = true;
    // Equal to the value validated below, which is how Validate recognises it as the look-up's
    // choice and sets FromLookup.
    edit.lookup = TMValue(900.0);
    TMValid valid(QStringLiteral("TestValidAbove100"), QString());
    TValidInfo info(Place("DOC@SUMMA").Value);
    info.Value = TMValue(900.0);
    valid.Validate(info, Place("DOC@SUMMA"), array);
    EXPECT_TRUE(info.FromLookup);
    // Must happen before undo goes out of scope, or the global services would point to a destroyed
    // object.
    SetDocServices(kept);
    EXPECT_EQ(undo.calls, 1);
    // The look-up's value goes back to a numeric zero and keeps its type.
    EXPECT_EQ(edit.lookup.Type(), vtNumber);
    EXPECT_EQ(edit.lookup.AsDouble(), 0);
    table.Cancel();
}

TEST_P(PlacesDb, NewDocumentDateAsksForNumberAndRate)
{
    array.LoadFromDataSet(&table);
    TestDocDates dates;
    struct Case {
        const char* title;
        const char* number;
        bool hasRate;
        double rate;
        const char* currency;
        int yes;  // questions answered Yes, in order: number, rate
        const char* nomAfter;
        double rateAfter;
    };
    // Rows depend on their order: the last two expect the 16 and 2.5 accepted in the second. The
    // rate 1.00004 equals the stored 1.0 at four decimals, so no question is asked; an empty
    // number, a blank currency and an unknown rate ask nothing either.
    const Case cases[] = {
        {"nothing differs", "15", true, 1.00004, "USD", 0, "15", 1.0},
        {"both asked", "16", true, 2.5, "USD", 2, "16", 2.5},
        {"no currency", "", true, 3.0, " ", 0, "16", 2.5},
        {"unknown rate", "", false, 0, "EUR", 0, "16", 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        dates.number = QString::fromUtf8(c.number);
        dates.hasRate = c.hasRate;
        dates.rate = c.rate;
        array.SetValue("VAL@VALCOD", TMValue(QString::fromUtf8(c.currency)));
        ScriptedPrompts prompts;
        // Answers are queued in the order of the questions, number first and then rate.
        if (c.yes >= 1) prompts.Answer(mrYes, QStringLiteral("Подобрать номер документа заново?"));
        if (c.yes >= 2) prompts.Answer(mrYes, QStringLiteral("Для новой даты курс должен быть 2.5000 руб. Изменить?"));
        // No procedure is named, so the questions come from validating the document date itself.
        TMValid valid{QString(), QString()};
        TValidInfo info(Place("DOC@DATA_D").Value);
        // The same date in every row: from the second row on the place already holds it, and the
        // questions are still asked when number or rate differ.
        info.Value = TMValue(TMDate(QStringLiteral("01.03.2024")));
        valid.Validate(info, Place("DOC@DATA_D"), array);
        EXPECT_EQ(prompts.shown().size(), size_t(c.yes));
        EXPECT_EQ(Place("DOC@NOM_D").Value.AsString(), QString::fromUtf8(c.nomAfter));
        EXPECT_NEAR(Place("VAL@VALCURS").AsFloat(), c.rateAfter, 1e-9);
    }
    // The first entry is the new date and not the old one, so the place had been updated before
    // the number was requested.
    EXPECT_EQ(dates.asked.first(), QStringLiteral("01.03.2024"));
    table.Cancel();
}

// Runs each test above once per server, so expectations must hold for both.
INSTANTIATE_TEST_SUITE_P(Drivers, PlacesDb, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
