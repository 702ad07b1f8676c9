// The standard field actions of place-bound edits on each server: the reference-book choice
// that fills further places and its undo, typed values through the field's checks, the steps
// through the allowed values, and a table or form that only shows its data left unwritten.

#include "documents/mas_edit_actions.h"

#include "common/prompts.h"
#include "common/valid_info.h"
#include "platform/db/field.h"
#include "support/scripted_prompts.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// The form's view mode is a plain switch, so a test can turn it on and off between two calls.
class ViewForm final : public TPlaceNoticeTarget {
public:
    intptr_t PlaceNotice(uint8_t, const QString*) override { return 0; }
    bool FormViewOnly() const override { return viewOnly; }
    bool viewOnly = false;
};

// A place-bound edit as the actions see it.
class PlaceEdit final : public TMestoControl {
public:
    explicit PlaceEdit(ViewForm* form) : form_(form) {}
    intptr_t ShowPlaceValue() override { return ++shown; }
    TPlaceNoticeTarget* OwnerForm() const override { return form_; }
    bool IsPlaceEdit() const override { return true; }
    QString EditText() const override { return text; }
    // The state lives in the edit and outlasts one call: a choice from the reference book records
    // there what it changed, and the later validation uses it to undo the choice.
    TPlaceEditState* EditState() override { return &state; }
    bool EditReadOnly() const override { return readOnly; }
    QString EditMaskText() const override { return mask; }
    // Keeps the last value reported as looked up, so a test can compare it with the value the
    // action returned.
    void NoteLookedUp(const TMValue& value) override { looked = value; }

    TPlaceEditState state;
    bool readOnly = false;
    QString mask, text;
    TMValue looked;
    int shown = 0;

private:
    ViewForm* form_;
};

// One row of ITEMS with a place for each of its fields except ID, and a reference book REFS of two
// rows. All places share a single edit, so its mask, text and state apply to whichever place a
// test passes in.
class MasEditActions : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TRefBookServices s;
        // Only F_REFS is known; it leads to the table REFS with the key CODE.
        s.FindForm = [](const QString& form, QString& table, QString& key) {
            if (form != u"F_REFS") return false;
            table = QStringLiteral("REFS");
            key = QStringLiteral("CODE");
            return true;
        };
        s.MenuAccess = [](const QString&) { return 0; };
        // Plays the user in the reference book: an empty "chosen" is a dismissed book, any other
        // value puts the book on the row with that code. The further fields are then filled from
        // this row, so it must stay the current one.
        s.Lookup = [this](TXTable&, TXTable& ref, const TRestrictParam*, const QString&, const QString&, const Variant*) {
            if (chosen.isEmpty()) return false;
            ref.Open();
            return ref.Locate(QStringLiteral("CODE"), Variant(chosen));
        };
        SetRefBookServices(s);

        TTblInfo refs;
        Describe(refs, QStringLiteral("REFS"));
        AddField(refs, "CODE", 1, 10);
        AddField(refs, "NAME", 1, 30);
        MakeTable(refs, {{QStringLiteral("A1"), QStringLiteral("Первый")}, {QStringLiteral("B2"), QStringLiteral("Второй")}});

        TTblInfo info;
        Describe(info, QStringLiteral("ITEMS"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        // REF and REFNAME name the same form and the same group 3, and LinkField says which column
        // of REFS each one takes. Choosing B2 for REF therefore also brings "Второй" into REFNAME.
        TTblField* ref = AddField(info, "REF", 1, 10);
        ref->LookupType = 2;
        ref->LookupForm = QStringLiteral("F_REFS");
        ref->LinkField = QStringLiteral("CODE");
        ref->GroupNumber = 3;
        ref->ElementName = QStringLiteral("DOC@REF");
        TTblField* name = AddField(info, "REFNAME", 1, 30);
        name->LookupType = 1;
        name->LookupForm = QStringLiteral("F_REFS");
        name->LinkField = QStringLiteral("NAME");
        name->GroupNumber = 3;
        name->ElementName = QStringLiteral("DOC@REFNAME");
        TTblField* kind = AddField(info, "KIND", 1, 5);
        kind->HasValueList = true;
        // One allowed value to a line, the code before the tab and its text after it. The order of
        // the lines is the order in which F7 steps.
        kind->ValueList = QStringLiteral("A\tАктив\nP\tПассив\nX\tПрочее");
        TTblField* qty = AddField(info, "QTY", 0, 10, 2);
        // Only an upper bound is given: 5 passes, while 11 and 12 are refused.
        qty->RangeCheck = true;
        qty->RangeTo = QStringLiteral("10");
        AddField(info, "DATA", 2);
        AddField(info, "CNT", 0, 10);
        MakeTable(info, {{1, QStringLiteral("A1"), QStringLiteral("Первый"), QStringLiteral("P"), 1.0,
                          QDate(2026, 12, 1), 3}});
        t.LoadTblAlias(QStringLiteral("ITEMS"));
        t.Open();
        array.SetDataSet(&t);
        // The places begin with the values of the table's row, so a test can tell a changed place
        // or field from an untouched one.
        Add("REF", QStringLiteral("A1"));
        Add("REFNAME", QStringLiteral("Первый"));
        Add("KIND", QStringLiteral("P"));
        Add("QTY", TMValue(1.0));
        Add("DATA", TMValue(TMDate(QStringLiteral("01.12.2026"))));
        Add("CNT", TMValue(3.0));
    }
    void TearDown() override
    {
        // The edit is a member declared after the array and is destroyed before it, so the places
        // must let go of it here.
        for (TMesto* place : places) place->Control = nullptr;
        array.SetDataSet(nullptr);
        t.Close();
        // The look-up service holds a pointer to this fixture and must not outlive it.
        SetRefBookServices({});
        XTableTest::TearDown();
    }
    // The place is named by the object DOC and the field, so P finds it again as "DOC@" and the
    // field's name. It also goes into the list that TearDown walks to detach the edit.
    void Add(const char* field, const TMValue& value)
    {
        auto* place = new TMesto(TMName(QString(), QString::fromLatin1(field), QString::fromLatin1(field),
                                        QString::fromLatin1(field), QStringLiteral("DOC"), QString(), QString()),
                                 0, 0);
        place->Value = value;
        place->Control = &edit;
        array.AddMesto(place);
        places.push_back(place);
    }
    // The result is dereferenced unchecked, so the name must be that of a place already added.
    TMesto& P(const char* field) { return *array.FindMesto(QStringLiteral("DOC@") + QString::fromLatin1(field)); }
    TField& F(const char* field) { return t.FieldByName(QString::fromLatin1(field)); }

    ScriptedPrompts prompts;
    TXTable t;
    TMasOb array;
    ViewForm form;
    // Takes the address of the form, which therefore has to be declared before it.
    PlaceEdit edit{&form};
    std::vector<TMesto*> places;
    QString chosen;
};

TEST_P(MasEditActions, ChoiceFillsFurtherPlacesAndARefusalUndoesThemAll)
{
    chosen = QStringLiteral("B2");
    TF7Info f7;
    // The return value says that the action dealt with the place; Apply says whether there is a
    // value to take over. The dismissed book at the end of this test gives true without Apply.
    ASSERT_TRUE(MasEditSprImpl(f7, P("REF"), array));
    ASSERT_TRUE(f7.Apply);
    EXPECT_EQ(f7.Value.AsString(), QStringLiteral("B2"));
    EXPECT_EQ(edit.looked.AsString(), QStringLiteral("B2"));
    EXPECT_EQ(F("REF").AsString(), QStringLiteral("B2"));
    // The further field's place shows the chosen row at once.
    EXPECT_EQ(P("REFNAME").Value.AsString(), QStringLiteral("Второй"));
    ASSERT_TRUE(edit.state.ChangedFields);
    // Each changed field needs its saved value, or the undo below could not restore them all.
    EXPECT_EQ(edit.state.ChangedFields->size(), edit.state.SavedValues.size());

    // The validation refused the looked-up value: the fields and places are as before.
    TValidInfo valid(P("REF").Value);
    valid.Value = f7.Value;
    // FromLookup together with a false Apply means a chosen value that the checks refused. This
    // pair makes the call take back the whole choice, the further field and its place included,
    // and not just REF.
    valid.FromLookup = true;
    valid.Apply = false;
    MasEditValidImpl(valid, P("REF"), array);
    EXPECT_EQ(F("REF").AsString(), QStringLiteral("A1"));
    EXPECT_EQ(F("REFNAME").AsString(), QStringLiteral("Первый"));
    EXPECT_EQ(P("REFNAME").Value.AsString(), QStringLiteral("Первый"));

    // No choice: nothing changes.
    chosen.clear();
    TF7Info none;
    EXPECT_TRUE(MasEditSprImpl(none, P("REF"), array));
    EXPECT_FALSE(none.Apply);
    EXPECT_EQ(F("REF").AsString(), QStringLiteral("A1"));
}

TEST_P(MasEditActions, ReadOnlyFieldOfAnEditableEditIsChosenAndStaysReadOnly)
{
    // The field is read-only but the edit is not. The choice is still written, and the mark must
    // be on the field again afterwards.
    F("REF").ReadOnly = true;
    chosen = QStringLiteral("B2");
    TF7Info f7;
    EXPECT_TRUE(MasEditSprImpl(f7, P("REF"), array));
    EXPECT_TRUE(f7.Apply);
    EXPECT_EQ(F("REF").AsString(), QStringLiteral("B2"));
    EXPECT_TRUE(F("REF").ReadOnly);
}

TEST_P(MasEditActions, DataOnlyShownIsNeverWritten)
{
    chosen = QStringLiteral("B2");
    for (const char* how : {"view-only table", "view-mode form", "read-only edit"}) {
        SCOPED_TRACE(how);
        const std::string h = how;
        // Each round turns on exactly one of the three conditions and turns the other two off, so
        // each must stop the writing by itself.
        t.FViewOnly = h == "view-only table";
        form.viewOnly = h == "view-mode form";
        edit.readOnly = h == "read-only edit";
        F("REF").ReadOnly = true;
        TF7Info f7;
        EXPECT_TRUE(MasEditSprImpl(f7, P("REF"), array));
        // The choice was made in the book, yet Apply stays false and the field keeps A1.
        EXPECT_FALSE(f7.Apply);
        EXPECT_EQ(F("REF").AsString(), QStringLiteral("A1"));
        EXPECT_TRUE(F("REF").ReadOnly);
        // Typed values are tried only for the view-only table and the view-mode form, through both
        // validation functions; QTY must stay at the row's 1.
        if (h != "read-only edit") {
            TValidInfo typed(P("QTY").Value);
            typed.Value = TMValue(5.0);
            MasEditValidImpl(typed, P("QTY"), array);
            EXPECT_FALSE(typed.Apply);
            TValidInfo other(P("QTY").Value);
            other.Value = TMValue(6.0);
            MasOtherValidImpl(other, P("QTY"), array);
            EXPECT_FALSE(other.Apply);
            EXPECT_EQ(F("QTY").AsFloat(), 1.0);
        }
    }
}

TEST_P(MasEditActions, TypedValuesGoThroughTheFieldsChecks)
{
    // The cases run in order on one row and build on each other: the first stores 5 in QTY, and
    // the second, refused with 11, must leave that 5. Where null is expected, the stored number is
    // not compared.
    const struct {
        const char* field;
        TMValue value;
        const char* mask;
        const char* text;  // what the edit shows
        bool apply;
        bool null;
        double stored;
    } cases[] = {
        {"QTY", TMValue(5.0), "", "5", true, false, 5},
        {"QTY", TMValue(11.0), "", "11", false, false, 5},  // out of the range: the value before
        {"CNT", TMValue(0.0), "#", "", true, true, 0},      // an empty number under "#" is null
        {"CNT", TMValue(0.0), "", "", true, false, 0},      // elsewhere it is 0
        {"DATA", TMValue(TMDate()), "", "", true, true, 0},  // an empty date is null
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        // The range message comes up inside the validation call, so its answer has to be waiting
        // beforehand.
        if (!c.apply) prompts.Answer(mrOk, QStringLiteral("диапазон"));
        edit.mask = QString::fromLatin1(c.mask);
        edit.text = QString::fromLatin1(c.text);
        TValidInfo valid(P(c.field).Value);
        valid.Value = c.value;
        MasEditValidImpl(valid, P(c.field), array);
        EXPECT_EQ(valid.Apply, c.apply);
        EXPECT_EQ(F(c.field).IsNull(), c.null);
        if (!c.null && std::string(c.field) != "DATA") EXPECT_EQ(F(c.field).AsFloat(), c.stored);
    }
    // Shows that the range message really appeared; an answer left over would mean that 11 was
    // refused without a word.
    EXPECT_TRUE(prompts.AllAnswered());

    // A place bound to no field of the table keeps what was typed.
    auto* free = new TMesto(TMName(QString(), QStringLiteral("FREE"), QStringLiteral("0"), QStringLiteral("FREE"),
                                   QStringLiteral("DOC"), QString(), QString()),
                            0, 0);
    free->Control = &edit;
    array.AddMesto(free);
    // Listed with the others so that TearDown detaches the shared edit from this place too.
    places.push_back(free);
    for (bool other : {false, true}) {
        TValidInfo typed(free->Value);
        typed.Value = TMValue(QStringLiteral("текст"));
        other ? MasOtherValidImpl(typed, *free, array) : MasEditValidImpl(typed, *free, array);
        EXPECT_TRUE(typed.Apply);
    }

    // In another control a refused value gives the field its previous value back.
    prompts.Answer(mrOk, QStringLiteral("диапазон"));
    TValidInfo other(P("QTY").Value);
    other.Value = TMValue(12.0);
    MasOtherValidImpl(other, P("QTY"), array);
    EXPECT_FALSE(other.Apply);
    // The 5 is what the first case above stored; the refused 12 leaves no trace.
    EXPECT_EQ(F("QTY").AsFloat(), 5.0);
}

TEST_P(MasEditActions, ADepartmentWithoutALookUpHereIsChosenOnAScratchRow)
{
    // The current table's field lost its reference book (as a view of a form makes it); the
    // department place still offers the book of the field's description, on a scratch row.
    auto* otd = new TMesto(TMName(QString(), QStringLiteral("OTD"), QStringLiteral("REF"), QStringLiteral("OTD"),
                                  QStringLiteral("OTHER"), QString(), QString()),
                           0, 0);
    otd->Value = TMValue(QStringLiteral("A1"));
    otd->Control = &edit;
    array.AddMesto(otd);
    places.push_back(otd);
    // Changes only the description loaded in this table object; the one stored for ITEMS still has
    // the reference book, and the OTD place gets its book from there.
    t.TblInfo().FindFieldByName(QStringLiteral("REF"))->LookupType = 0;
    chosen = QStringLiteral("B2");
    TF7Info f7;
    EXPECT_TRUE(MasEditSprImpl(f7, *otd, array));
    EXPECT_TRUE(f7.Apply);
    // The choice comes back only through the result, since the row it was made on is not the
    // table's own.
    EXPECT_EQ(f7.Value.AsString(), QStringLiteral("B2"));
    EXPECT_EQ(F("REF").AsString(), QStringLiteral("A1"));  // the current table is not written
    // Another place of such a field offers nothing.
    TF7Info plain;
    // False means that there was no action for this place at all, unlike a dismissed book, which
    // gives true without Apply.
    EXPECT_FALSE(MasEditSprImpl(plain, P("REF"), array));
}

TEST_P(MasEditActions, F7StepsThroughTheAllowedValuesInACycle)
{
    // The list keeps its position between calls, so each step goes on from the one before and not
    // from the place's value, which stays "P" throughout.
    TValList& list = edit.state.ValList;
    QStringList steps;
    for (int i = 0; i < 4; ++i) steps << MasEditValListNext(list, P("KIND"), array);
    EXPECT_EQ(steps, (QStringList{"X", "A", "P", "X"}));  // after the current "P"
    // Goes on from the same position: the steps ended at X, so the cycle gives A again, as the
    // code and not as its text.
    EXPECT_EQ(MasEditValListText(list, P("KIND"), array), QStringLiteral("A"));

    // A current value not in the list starts at the first line.
    TValList fresh;
    // Needs a new list, because the one used above already has a position and would not look at
    // the place's value.
    P("KIND").Value = TMValue(QStringLiteral("Z"));
    EXPECT_EQ(MasEditValListNext(fresh, P("KIND"), array), QStringLiteral("A"));
    // A field without a list gives nothing.
    TValList none;
    EXPECT_EQ(MasEditValListNext(none, P("QTY"), array), QString());
    // The list stays empty as well, so a field without allowed values leaves nothing behind in the
    // edit's state.
    EXPECT_TRUE(none.Values.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, MasEditActions, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
