// The common places of an array as names of a script object: the bare place name reads and
// writes the value, the place object finds rows and writes its field, a grid place gives a
// data-set object, and an array gone meanwhile gives an error.

#include "common/field_access.h"
#include "object_calls.h"
#include "platform/db/field.h"
#include "scripting/bp_mesto.h"
#include "support/memory_data_set.h"
#include "tableforms/mas_ob.h"

#include <QDate>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A place with no control behind it: Grid is whatever data set a test hangs on it, and the two
// callbacks only count. Separate counters let a test tell the two ways of writing apart, since
// assigning to the bare name raises Shown and the SetValue method raises Changed.
class SmallMesto : public TMesto {
public:
    TDataSet* Grid = nullptr;
    int Shown = 0;
    int Changed = 0;
    TDataSet* GridDataSet() const override { return Grid; }
    void ShowValue() override { ++Shown; }
    void ValueChanged() override { ++Changed; }
};

// The places in a list, iterated in their order.
class SmallMasOb : public TMasOb {
public:
    // The returned reference stays good while the list grows: the vector may move its pointers,
    // but each place has its own heap object. The fixture relies on this when it keeps the
    // addresses of all seven places.
    SmallMesto& Add(const QString& group, const QString& name, const QString& field, const TMValue& value)
    {
        places.push_back(std::make_unique<SmallMesto>());
        SmallMesto& p = *places.back();
        p.Group = group;
        p.Name = name;
        p.FieldName = field;
        p.Value = value;
        return p;
    }
    void First(const QString&) override { pos_ = 0; }
    // Both First and Next ignore their argument, so a walk always covers the whole list. At the
    // end pos_ stays at places.size() and further calls keep giving null until First or SetPos
    // moves it back.
    TMesto* Next(const QString&) override { return pos_ < places.size() ? places[pos_++].get() : nullptr; }
    int GetPos() const override { return int(pos_); }
    void SetPos(int position) override { pos_ = std::size_t(position); }
    TMesto* FindMesto(const QString& name) override
    {
        // Case is ignored, and of two places with equal full names the one added first wins.
        for (const auto& p : places)
            if (p->FullName().compare(name, Qt::CaseInsensitive) == 0) return p.get();
        return nullptr;
    }
    void StoreToField(TMesto& place) override { SetFieldValue(DataSet->FieldByName(place.FieldName), place.Value); }

    std::vector<std::unique_ptr<SmallMesto>> places;

private:
    std::size_t pos_ = 0;
};

class BPMestoTest : public ::testing::Test {
protected:
    // The columns of a row follow the order of the field definitions below: NOM_D, DATA_D, SUMMA.
    // docs is opened here and stands on the row "1", while grid stays closed until a test opens
    // it.
    BPMestoTest()
        : docs({{QStringLiteral("1"), QDate(2024, 1, 5), 10.0}, {QStringLiteral("2"), QDate(2024, 2, 6), 20.0}}),
          grid({{QStringLiteral("строка")}})
    {
        docs.FieldDefs().Add(u"NOM_D"_qs, ftString, 10);
        docs.FieldDefs().Add(u"DATA_D"_qs, ftDate);
        docs.FieldDefs().Add(u"SUMMA"_qs, ftFloat);
        docs.Open();
        grid.FieldDefs().Add(u"TEXT"_qs, ftString, 20);
        array = std::make_unique<SmallMasOb>();
        array->DataSet = &docs;
        nom = &array->Add(u"DOC"_qs, u"NOM_D"_qs, u"NOM_D"_qs, TMValue(u"1"_qs));
        date = &array->Add(u"DOC"_qs, u"DATA_D"_qs, u"DATA_D"_qs, TMValue(TDateTime(EncodeDate(2024, 1, 5))));
        hidden = &array->Add(u"DOC"_qs, u"HID"_qs, u"SUMMA"_qs, TMValue(1.0));
        // The type is changed only after Add has stored 1.0, and the number survives under the new
        // mark: the SetValue test still reads 1.0 from this place.
        hidden->Value.ChangeType(vtSpecial0);
        skipped = &array->Add(u"DOC"_qs, u"SKIP"_qs, QString(), TMValue());
        skipped->Value.ChangeType(vtSpecial2);
        gridPlace = &array->Add(u"TAB"_qs, u"LINES"_qs, QString(), TMValue());
        gridPlace->Value.ChangeType(vtSpecial1);
        gridPlace->Grid = &grid;
        closedGrid = &array->Add(u"TAB"_qs, u"CLOSED"_qs, QString(), TMValue());
        closedGrid->Value.ChangeType(vtSpecial1);
        // This place differs from the one above in its data set: other is never opened, so no name
        // is made for it.
        closedGrid->Grid = &other;
        // It has a value but no field, so it can be read by name, yet Find on it answers false.
        noField = &array->Add(u"DOC"_qs, u"FREE"_qs, QString(), TMValue(u"x"_qs));
    }

    MemoryDataSet docs;
    MemoryDataSet grid;
    MemoryDataSet other{{}};
    std::unique_ptr<SmallMasOb> array;
    // These pointers do not own their places; the array does. After array.reset() none of them may
    // be used.
    SmallMesto* nom;
    SmallMesto* date;
    SmallMesto* hidden;
    SmallMesto* skipped;
    SmallMesto* gridPlace;
    SmallMesto* closedGrid;
    SmallMesto* noField;
    // Declared last and so destroyed first: the place objects held in its Vars go while the array
    // and the data sets they work on still exist. The grid object in particular has to give its
    // grid back when it goes.
    TClsObject program;
};

TEST_F(BPMestoTest, PlacesBecomeNamesOfTheObject)
{
    // The grid must be open before the names are made, or TAB@LINES would be left out just as
    // TAB@CLOSED is.
    grid.Open();
    AddMestoNames(&program, array.get());
    // The lower-case doc@data_d finds the place added as DOC and DATA_D, so the names are looked
    // up without regard to case.
    for (const char16_t* name : {u"DOC@NOM_D", u"doc@data_d", u"DOC@HID", u"DOC@FREE"}) {
        EXPECT_TRUE(program.Props.Get(name)) << QString::fromUtf16(name).toStdString();
        EXPECT_TRUE(dynamic_cast<BP_MestoCls*>(VarObject(program, QString::fromUtf16(name))));
    }
    // TAB@LINES is missing only among the properties; unlike the other two it does exist as a
    // variable, which is read further down.
    for (const char16_t* name : {u"DOC@SKIP", u"TAB@CLOSED", u"TAB@LINES"})
        EXPECT_FALSE(program.Props.Get(name)) << QString::fromUtf16(name).toStdString();
    EXPECT_FALSE(program.Vars.Get(u"DOC@SKIP"));
    EXPECT_FALSE(program.Vars.Get(u"TAB@CLOSED"));

    // The grid place is a data-set object over the open grid, which is held still meanwhile.
    auto* lines = dynamic_cast<BP_MestoDataSet*>(VarObject(program, u"TAB@LINES"_qs));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(PropOf(*lines, u"TEXT"_qs).AsString(), u"строка");
    EXPECT_TRUE(grid.ControlsDisabled());
    // Removing the variable ends the hold on the grid, so lines must not be used from here on.
    program.Vars.Remove(u"TAB@LINES");
    EXPECT_FALSE(grid.ControlsDisabled());
}

TEST_F(BPMestoTest, ThePropertyReadsAndAssignsTheValueWithoutWritingTheField)
{
    AddMestoNames(&program, array.get());
    EXPECT_EQ(PropOf(program, u"DOC@NOM_D"_qs).AsString(), u"1");
    EXPECT_TRUE(PropOf(program, u"DOC@DATA_D"_qs).IsDate());

    SetProp(program, u"DOC@NOM_D"_qs, xVar(u"77"));
    EXPECT_EQ(nom->Value.AsString(), u"77");
    EXPECT_EQ(nom->Shown, 1);
    EXPECT_EQ(docs.FieldByName(u"NOM_D"_qs).AsString(), u"1");
    // Still browsing: the assignment did not even begin an edit of the row.
    EXPECT_EQ(docs.State(), dsBrowse);

    // A blank text given to a date place leaves its empty date, filled.
    SetProp(program, u"DOC@DATA_D"_qs, xVar(u""));
    EXPECT_EQ(date->Value.Type(), vtDate);
    EXPECT_TRUE(date->Value.Filled());
    EXPECT_TRUE(date->Value.IsBlank());

    // An xVar holding nothing is refused, whereas the blank text above counts as a value.
    EXPECT_EQ(RaisedText([&] { SetProp(program, u"DOC@NOM_D"_qs, xVar()); }), "script: Значение не присвоено");
    // An empty value cannot be read.
    array->places.push_back(std::make_unique<SmallMesto>());
    array->places.back()->Group = u"DOC"_qs;
    array->places.back()->Name = u"EMPTY"_qs;
    // Names are made from the places present at the time of the call, so the place just added
    // needs a second call, which also runs over the names that already exist.
    AddMestoNames(&program, array.get());
    EXPECT_EQ(RaisedText([&] { PropOf(program, u"DOC@EMPTY"_qs); }), "script: Ошибка преобразования типа");
}

TEST_F(BPMestoTest, SetValueWritesTheFieldAndTellsTheControl)
{
    AddMestoNames(&program, array.get());
    TClsObject& place = *VarObject(program, u"DOC@NOM_D"_qs);
    Exec(place, u"SetValue"_qs, {xVar(u"15")});
    EXPECT_EQ(nom->Value.AsString(), u"15");
    // SetValue begins the edit but does not post it, so the row stays in dsEdit.
    EXPECT_EQ(docs.State(), dsEdit);
    EXPECT_EQ(docs.FieldByName(u"NOM_D"_qs).AsString(), u"15");
    EXPECT_EQ(nom->Changed, 1);

    // An empty text on a date place writes the empty date.
    Exec(*VarObject(program, u"DOC@DATA_D"_qs), u"SetValue"_qs, {xVar(u"")});
    EXPECT_TRUE(docs.FieldByName(u"DATA_D"_qs).IsNull());
    // Back to browsing, so that the dsBrowse check below shows that the hidden place began no edit
    // of its own.
    docs.Cancel();

    // A hidden place changes nothing.
    Exec(*VarObject(program, u"DOC@HID"_qs), u"SetValue"_qs, {xVar(5)});
    EXPECT_EQ(docs.State(), dsBrowse);
    EXPECT_EQ(hidden->Changed, 0);
    EXPECT_DOUBLE_EQ(hidden->Value.AsDouble(), 1.0);
    EXPECT_EQ(RaisedText([&] { Exec(place, u"SetValue"_qs, {}); }), "script: Ошибка в параметрах функции");
}

TEST_F(BPMestoTest, FindAnswersWhetherTheRowWasFound)
{
    AddMestoNames(&program, array.get());
    TClsObject& place = *VarObject(program, u"DOC@NOM_D"_qs);
    // The cases share one cursor and depend on their order: "2" moves to the second row, "9" is
    // not found and leaves the cursor there, and "1" is found although it lies before the current
    // row.
    const struct {
        const char16_t* value;
        bool found;
        const char16_t* current;
    } cases[] = {{u"2", true, u"2"}, {u"9", false, u"2"}, {u"1", true, u"1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Call(place, u"Find"_qs, {xVar(QString::fromUtf16(c.value))}).AsBool(), c.found);
        EXPECT_EQ(PropOf(place, u"Found"_qs).AsBool(), c.found);
        EXPECT_EQ(docs.FieldByName(u"NOM_D"_qs).AsString(), QString::fromUtf16(c.current));
    }
    // A place with no field of the data set has nothing to find.
    EXPECT_FALSE(Call(*VarObject(program, u"DOC@FREE"_qs), u"Find"_qs, {xVar(u"x")}).AsBool());
    // Closing comes last because the searches above need the open data set. The error text arrives
    // without the "script: " start that the other errors here have.
    docs.Close();
    EXPECT_EQ(RaisedText([&] { Exec(place, u"Find"_qs, {xVar(u"1")}); }), "Источник данных закрыт");
}

TEST_F(BPMestoTest, AnArrayGoneMeanwhileGivesAnError)
{
    AddMestoNames(&program, array.get());
    // The names stay in program after the array is destroyed, so both the property and the method
    // must notice by themselves that their place is gone.
    array.reset();
    const std::string gone = "script: Общее место не найдено в массиве";
    EXPECT_EQ(RaisedText([&] { PropOf(program, u"DOC@NOM_D"_qs); }), gone);
    EXPECT_EQ(RaisedText([&] { Exec(*VarObject(program, u"DOC@NOM_D"_qs), u"SetValue"_qs, {xVar(u"1")}); }), gone);
}

}  // namespace
