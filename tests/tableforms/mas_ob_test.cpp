// The array of common places without a table: finding by key and by formula name, walking a
// group (also two walks nested over two arrays), adding, sharing and copying, and taking
// values over from another array.

#include "places_fixture.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

namespace {

// DOC: DATA_D (formula DATE), ID, NOM_D, SUMMA; KLI: KOD; ZZZ; and VAL@KURS.
void FillDocument(TMasOb& array)
{
    // The arguments are group, name, value, field name and formula name. The field name answers
    // FindByField, the formula name answers lookups with a dot such as DOC.DATE, so the tests
    // depend on which places have either.
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("DATA_D"), TMValue(TMDate()), QStringLiteral("DATA_D"),
                             QStringLiteral("DATE")));
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("ID"), TMValue(7.0), QStringLiteral("ID")));
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NOM_D"), TMValue(QStringLiteral("15")), QStringLiteral("NOM_D")));
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("SUMMA"), TMValue(0.0), QStringLiteral("SUMMA")));
    array.AddMesto(MakePlace(QStringLiteral("KLI"), QStringLiteral("KOD"), TMValue(QString()), QStringLiteral("KOD_KLI")));
    // ZZZ has no group, so it counts among the seven places of an unfiltered walk, yet the walk
    // over groups shows just DOC, KLI and VAL.
    array.AddMesto(MakePlace(QString(), QStringLiteral("ZZZ"), TMValue(1.0), QStringLiteral("ZZZ")));
    // KURS shares the formula name DATE with DOC@DATA_D, which makes the group part of DOC.DATE
    // and VAL.DATE decide between them.
    array.AddMesto(MakePlace(QStringLiteral("VAL"), QStringLiteral("KURS"), TMValue(1.0), QString(), QStringLiteral("DATE")));
}

QStringList Walk(TMasOb& array, const QString& filter)
{
    // The walk uses the array's own iterator, so it moves the position of whoever is walking the
    // same array. Next ends the walk with a null pointer.
    QStringList names;
    array.First(filter);
    while (TMesto* place = array.Next(filter)) names << place->FullName();
    return names;
}

TEST(MasObFind, ByKeyAndByFormulaName)
{
    TMasOb array;
    FillDocument(array);
    struct Case {
        const char16_t* name;
        const char16_t* found;  // empty: nothing
    };
    // A lookup with @ ignores case, while one with a dot needs the exact case: doc@data_d finds
    // DOC@DATA_D but doc.date finds nothing. A bare name finds nothing either, even ZZZ, which is
    // in the array without a group.
    const Case cases[] = {
        {u"DOC@DATA_D", u"DOC@DATA_D"},
        {u"doc@data_d", u"DOC@DATA_D"},
        {u"DATA_D", u""},
        {u"DOC.DATE", u"DOC@DATA_D"},
        {u"doc.date", u""},
        {u"VAL.DATE", u"VAL@KURS"},
        {u"DOC@DATA_D@X", u""},
        {u"", u""},
        {u"   ", u""},
        {u"DOC@", u""},
        {u"@DATA_D", u""},
        {u"ZZZ", u""},
        {u"zzz", u""},
        {u"DOC.ID", u""},  // without a formula name the formula name is the full name
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        TMesto* place = array.FindMesto(name);
        const QString expected = QString::fromUtf16(c.found);
        if (expected.isEmpty()) {
            EXPECT_EQ(place, nullptr);
            // A failed search leaves the position equal to Count(), past the last place, so a
            // caller that needs its old position must save it first. GetMesto raises an error
            // instead of returning null, and its text quotes the name as given, blanks included.
            EXPECT_EQ(array.GetPos(), array.Count());
            EXPECT_EQ(ErrorOf([&] { array.GetMesto(name); }),
                      QStringLiteral("В массиве общих мест отсутствует элемент: \"") + name + u'"');
        } else {
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->FullName(), expected);
            // The iterator stays on the place found.
            EXPECT_EQ(array.Next(QString()), place);
        }
    }
    EXPECT_EQ(array.GetValue(QStringLiteral("DOC@NONE"), TMValue(3.0)).AsDouble(), 3);
    EXPECT_FALSE(array.SetValue(QStringLiteral("DOC@NONE"), TMValue(1.0)));
    // SUMMA held a double until now. The integer 5 replaces both value and type, with no
    // conversion to the type the place had before.
    EXPECT_TRUE(array.SetValue(QStringLiteral("doc@summa"), TMValue(5)));
    EXPECT_EQ(array.GetValue(QStringLiteral("DOC@SUMMA")).Type(), vtInteger);
    EXPECT_EQ(array.FindByField(QStringLiteral("KOD_KLI"))->FullName(), QStringLiteral("KLI@KOD"));
    EXPECT_EQ(array.FindByField(QStringLiteral("kod_kli")), nullptr);
}

TEST(MasObFind, FormulaNameGoesToTheFirstPlaceInKeyOrder)
{
    TMasOb array;
    // B goes in before A, so an array that answered in order of insertion would give B first. Once
    // A is removed the same formula name has to reach B, so a lookup may not keep hold of a
    // removed place.
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("B"), TMValue(2.0), {}, QStringLiteral("X")));
    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("A"), TMValue(1.0), {}, QStringLiteral("X")));
    EXPECT_EQ(array.FindMesto(QStringLiteral("DOC.X"))->Name, QStringLiteral("A"));
    array.RemoveMesto(QStringLiteral("DOC@A"));
    EXPECT_EQ(array.FindMesto(QStringLiteral("DOC.X"))->Name, QStringLiteral("B"));
    array.RemoveMesto(QStringLiteral("DOC@B"));
    EXPECT_EQ(array.FindMesto(QStringLiteral("DOC.X")), nullptr);
    EXPECT_EQ(array.Count(), 0);
}

TEST(MasObWalk, GroupsInKeyOrderAndNestedWalks)
{
    TMasOb array;
    FillDocument(array);
    // A filter may be a group with its @, a group alone or a full key. DO@ matches nothing, as the
    // group must agree as a whole and not just by its first letters.
    EXPECT_EQ(Walk(array, QStringLiteral("DOC@")),
              (QStringList{"DOC@DATA_D", "DOC@ID", "DOC@NOM_D", "DOC@SUMMA"}));
    EXPECT_EQ(Walk(array, QStringLiteral("KLI")), QStringList{"KLI@KOD"});
    EXPECT_EQ(Walk(array, QStringLiteral("KLI@KOD")), QStringList{"KLI@KOD"});
    EXPECT_TRUE(Walk(array, QStringLiteral("NONE@")).isEmpty());
    EXPECT_TRUE(Walk(array, QStringLiteral("DO@")).isEmpty());
    EXPECT_EQ(Walk(array, QString()).size(), 7);
    // A filter in another case matches no group.
    EXPECT_TRUE(Walk(array, QStringLiteral("doc@")).isEmpty());

    // A walk over another array inside each step of a walk leaves the outer one in place.
    TMasOb other;
    FillDocument(other);
    QStringList pairs;
    array.First(QStringLiteral("DOC@"));
    while (TMesto* outer = array.Next(QStringLiteral("DOC@"))) {
        const QStringList inner = Walk(other, QStringLiteral("KLI@"));
        // FindMesto moves the iterator of the outer array to VAL@KURS, and Next would go on from
        // there. Saving the position after Next and setting it again lets the walk continue with
        // the following DOC place. The inner walk needs no such care, as the other array has its
        // own iterator.
        const int pos = array.GetPos();
        array.FindMesto(QStringLiteral("VAL@KURS"));
        array.SetPos(pos);
        pairs << outer->Name + u'/' + inner.join(u',');
    }
    EXPECT_EQ(pairs, (QStringList{"DATA_D/KLI@KOD", "ID/KLI@KOD", "NOM_D/KLI@KOD", "SUMMA/KLI@KOD"}));

    QStringList groups;
    array.FirstGroup();
    while (TMGroup* g = array.NextGroup()) groups << g->Code + u'=' + g->Description;
    EXPECT_EQ(groups, (QStringList{"DOC=<нет названия>", "KLI=<нет названия>", "VAL=<нет названия>"}));
}

TEST(MasObAdd, KeysGroupsAndReferences)
{
    // The array is never handed this object but still works through it: the group description
    // comes from storedGroups, while the keys of deleted and saved places are gathered in deleted
    // and saved.
    TestBases bases;
    bases.storedGroups.insert(QStringLiteral("KLI"), QStringLiteral("Клиент"));
    TMasOb array;
    TMesto* first = MakePlace(QStringLiteral("DOC"), QStringLiteral("ID"), TMValue(1.0));
    array.AddMesto(first);
    array.AddMesto(MakePlace(QStringLiteral("doc"), QStringLiteral("id"), TMValue(2.0)));
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.FindMesto(QStringLiteral("DOC@ID")), first);
    array.AddMesto(MakePlace(QStringLiteral("KLI"), QStringLiteral("KOD"), TMValue(QString())));
    EXPECT_EQ(array.FindGroup(QStringLiteral("kli"))->Description, QStringLiteral("Клиент"));
    EXPECT_EQ(array.FindGroup(QStringLiteral("DOC"))->Description, QStringLiteral("<нет названия>"));
    array.AddGroup(new TMGroup(QStringLiteral("DOC"), QStringLiteral("Другая")));
    EXPECT_EQ(array.FindGroup(QStringLiteral("DOC"))->Description, QStringLiteral("<нет названия>"));
    EXPECT_TRUE(array.RemoveGroup(QStringLiteral("Doc")));
    EXPECT_FALSE(array.RemoveGroup(QStringLiteral("DOC")));

    // Shared places live as long as the last array that holds them.
    {
        // The copy shares the places and does not clone them: the count goes to 2 and Owner still
        // names the first array. DropAll gives up one reference, so first stays usable until
        // shared is destroyed at the end of the block, and must not be touched after that.
        TMasOb shared(array);
        EXPECT_EQ(shared.FindMesto(QStringLiteral("DOC@ID")), first);
        EXPECT_EQ(first->RefCount(), 2);
        EXPECT_EQ(first->Owner, &array);
        array.DropAll();
        EXPECT_EQ(first->RefCount(), 1);
        EXPECT_EQ(shared.FindMesto(QStringLiteral("DOC@ID"))->AsFloat(), 1);
    }
    EXPECT_EQ(array.Count(), 0);

    array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("X"), TMValue(1.0)));
    array.DeleteMesto(QStringLiteral("doc@x"));
    array.DeleteMesto(QStringLiteral("doc@none"));
    EXPECT_EQ(bases.deleted, QStringList{"DOC@X"});
    TMesto* saved = MakePlace(QStringLiteral("DOC"), QStringLiteral("Y"), TMValue(1.0));
    array.SaveMesto(saved);
    // The second save writes to the store again but adds no second reference: 2 is one for the
    // array and one for the creator, which the last line gives back.
    array.SaveMesto(saved);
    EXPECT_EQ(saved->RefCount(), 2);
    EXPECT_EQ(bases.saved, (QStringList{"DOC@Y", "DOC@Y"}));
    saved->Release();
}

TEST(MasObAssign, ShareOrCopyByKind)
{
    TMasOb source;
    FillDocument(source);
    TMesto* grid = MakePlace(QStringLiteral("DOC"), QStringLiteral("ROWS"), TMValue().ChangeType(vtSpecial1));
    source.AddMesto(grid);
    TMesto* flag = MakePlace(QStringLiteral("DOC"), QStringLiteral("OK"), TMValue(true));
    source.AddMesto(flag);
    source.Changed = 1;

    TMasOb shared;
    shared.Assign(source, 0x805B);
    EXPECT_EQ(shared.Count(), source.Count());
    EXPECT_EQ(shared.FindMesto(QStringLiteral("DOC@ROWS")), grid);
    EXPECT_EQ(shared.Changed, 1);

    struct ModeCase {
        uint32_t mode;
        int count;
        const char* probe;
    };
    // The source has nine places. Modes 1, 2, 8 and 16 split them as 5 + 2 + 1 + 1 = 9, and 0x8000
    // picks the grid place a second time. Mode 64 matches no place and leaves the copy empty.
    const ModeCase modes[] = {
        {1, 5, "DOC@SUMMA"},      // numbers (ID, SUMMA, ZZZ, KURS) and the grid, whose mask has the bit 1
        {2, 2, "DOC@NOM_D"},      // texts: NOM_D, KLI@KOD
        {8, 1, "DOC@DATA_D"},     // dates
        {16, 1, "DOC@OK"},        // logical
        {0x8000, 1, "DOC@ROWS"},  // the grid place alone
        {64, 0, nullptr},
    };
    for (const ModeCase& m : modes) {
        TMasOb copy;
        copy.Assign(source, m.mode);
        SCOPED_TRACE(m.mode);
        EXPECT_EQ(copy.Count(), m.count);
        if (m.probe) {
            TMesto* place = copy.FindMesto(QString::fromLatin1(m.probe));
            ASSERT_NE(place, nullptr);
            // These modes give new places owned by the copy, whereas 0x805B above gave the
            // source's own pointer.
            EXPECT_NE(place, source.FindMesto(QString::fromLatin1(m.probe)));
            EXPECT_EQ(place->Owner, &copy);
        }
    }
    // Assigning an array to itself must not drop the places before they are read.
    shared.Assign(shared, 0x805B);
    EXPECT_EQ(shared.Count(), source.Count());
}

TEST(MasObValues, CopyFillAndMerge)
{
    TMasOb sample;
    FillDocument(sample);
    sample.SetValue(QStringLiteral("DOC@SUMMA"), TMValue(100.0));
    sample.SetValue(QStringLiteral("KLI@KOD"), TMValue(QStringLiteral("K7")));
    sample.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(QStringLiteral("99")));
    sample.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("EXTRA"), TMValue(5.0)));
    sample.AddMesto(MakePlace(QStringLiteral("NEW"), QStringLiteral("X"), TMValue(QString())));

    // The identifier, type, warehouse relation and the calculation and completion marks are
    // never taken over from a sample.
    const char* const kept[] = {"ID", "TYP_D", "SKL_OTN", "IS_CALC", "IS_DONE"};
    for (const char* field : kept) {
        sample.AddMesto(MakePlace(QStringLiteral("KEEP"), QString::fromLatin1(field), TMValue(9.0), QString::fromLatin1(field)));
    }

    TMasOb doc;
    FillDocument(doc);
    // These places hold 0, which counts as empty, so without the exclusion FillEmptyFrom would
    // bring in the 9 of the sample.
    for (const char* field : kept) {
        doc.AddMesto(MakePlace(QStringLiteral("KEEP"), QString::fromLatin1(field), TMValue(0.0), QString::fromLatin1(field)));
    }
    doc.SetValue(QStringLiteral("DOC@ID"), TMValue(0.0));
    doc.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(QString()));
    doc.FindMesto(QStringLiteral("DOC@NOM_D"))->Flags = mfNotTaken;
    doc.FillEmptyFrom(sample);
    EXPECT_EQ(doc.GetValue(QStringLiteral("DOC@SUMMA")).AsDouble(), 100);
    EXPECT_EQ(doc.GetValue(QStringLiteral("KLI@KOD")).AsString(), QStringLiteral("K7"));
    EXPECT_EQ(doc.GetValue(QStringLiteral("DOC@ID")).AsDouble(), 0);  // the identifier is never taken
    EXPECT_EQ(doc.GetValue(QStringLiteral("DOC@NOM_D")).AsString(), QString());  // not taken over
    EXPECT_EQ(doc.FindMesto(QStringLiteral("DOC@EXTRA")), nullptr);
    for (const char* field : kept) {
        EXPECT_EQ(doc.GetValue(QStringLiteral("KEEP@") + QString::fromLatin1(field)).AsDouble(), 0) << field;
    }

    // MergeFrom is wider than FillEmptyFrom: it adds DOC@EXTRA, which the document lacked, fills
    // NOM_D in spite of its flag and takes the identifier 7 too.
    doc.MergeFrom(sample);
    EXPECT_EQ(doc.GetValue(QStringLiteral("DOC@EXTRA")).AsDouble(), 5);
    EXPECT_EQ(doc.GetValue(QStringLiteral("DOC@NOM_D")).AsString(), QStringLiteral("99"));
    EXPECT_EQ(doc.FindMesto(QStringLiteral("NEW@X")), nullptr);  // a blank value brings nothing
    EXPECT_EQ(doc.GetValue(QStringLiteral("DOC@ID")).AsDouble(), 7);

    TMasOb target;
    target.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("SUMMA"), TMValue(1.0)));
    target.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("ALONE"), TMValue(1.0)));
    // CopyValuesFrom overwrites a value that is not empty, 1 becoming 100, while a place the
    // sample does not have keeps its own.
    target.CopyValuesFrom(sample);
    EXPECT_EQ(target.GetValue(QStringLiteral("DOC@SUMMA")).AsDouble(), 100);
    EXPECT_EQ(target.GetValue(QStringLiteral("DOC@ALONE")).AsDouble(), 1);
}

TEST(MasObControls, RefreshTellsTheFormOfEveryOtherControl)
{
    RecordingForm form;
    RecordingControl a(&form), b(&form), c(&form);
    // The control c is still shown, but its zero answer keeps the form from being told about it,
    // so the one notice is for b.
    c.showAnswer = 0;
    TMasOb array;
    FillDocument(array);
    array.FindMesto(QStringLiteral("DOC@ID"))->Control = &a;
    array.FindMesto(QStringLiteral("DOC@SUMMA"))->Control = &b;
    array.FindMesto(QStringLiteral("KLI@KOD"))->Control = &c;
    array.FindMesto(QStringLiteral("DOC@NOM_D"));
    // The FindMesto in the argument of the refresh moves the iterator, so the position is taken
    // before it and set again after, and Next then returns DOC@NOM_D.
    const int pos = array.GetPos();
    array.RefreshControls(array.FindMesto(QStringLiteral("DOC@ID")));
    array.SetPos(pos);
    EXPECT_EQ(a.shown, 0);
    EXPECT_EQ(b.shown, 1);
    EXPECT_EQ(c.shown, 1);
    EXPECT_EQ(form.notices, QStringList{"1:DOC@SUMMA"});
    EXPECT_EQ(array.Next(QString())->FullName(), QStringLiteral("DOC@NOM_D"));
}

}  // namespace
