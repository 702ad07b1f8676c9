// Building an array for a table description from the standard register, emptying it, and the
// places as formula identifiers (no database: the descriptions are made here).

#include "places_fixture.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/places_messages.h"
#include "tableforms/standard_register.h"
#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "tables/tables_fixture.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// Collects the names in the order the array's own cursor yields them, from First to the null that
// ends Next. Nothing is sorted here, so comparing the result also checks the order of the keys.
QStringList Names(TMasOb& array)
{
    QStringList names;
    array.First(QString());
    while (TMesto* place = array.Next(QString())) names << place->FullName();
    return names;
}

// Each test starts with its own set of bases, the described value types that the places refer to
// by name. The standard register is dropped after each test, so one built on these bases does not
// outlive them.
class PlacesBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"PLTEXT", "TYP_D", "NOM_D", "COD1"}) bases.bases[name].ValueType = vtString;
        for (const char* name : {"PLNUM", "SUM_D"}) bases.bases[name].ValueType = vtNumber;
        bases.bases["PLDATE"].ValueType = vtDate;
        bases.bases["DATA_D"].ValueType = vtDate;
        bases.bases["PLBOOL"].ValueType = vtLogical;
        bases.bases["GRID"].ValueType = vtSpecial1;
        // Only NOM_D carries a check, so a place that took its actions from this base can be
        // recognised by the pointer alone.
        bases.bases["NOM_D"].Valid = &numberCheck;
    }
    // Places hold the address of numberCheck, a member of the fixture. TearDown runs before the
    // members are destroyed, so the register is gone while that address is still valid.
    void TearDown() override { DropStandardRegister(); }

    // Declared before bases, which stores its address: members are destroyed in reverse order, so
    // the check outlives the bases pointing to it.
    TMValid numberCheck{QStringLiteral("CheckNumber"), QStringLiteral("M")};
    TestBases bases;
};

TEST_F(PlacesBuild, FieldsWithoutPlaceNamesBecomeFreePlaces)
{
    TTblInfo info;
    info.Alias = "CARDS";
    info.TableType = "REE";
    // The third argument is the field's type and picks the base of the free place: 0 gives PLNUM,
    // 1 PLTEXT, 2 PLDATE and 3 PLBOOL. A field added without a title, such as NAME or D, gets its
    // own name as the caption.
    AddField(info, "ID", 0, 0, 0, "Код");
    AddField(info, "NAME", 1, 20);
    AddField(info, "D", 2);
    AddField(info, "OK", 3, 0, 0, "Признак");
    // Both this field and the next are of type 4, and the last argument decides between them: 133
    // gives a text place on PLTEXT, 0 a place with no base and the type vtOther.
    AddField(info, "MEMO", 4, 0, 0, {}, 133);
    AddField(info, "PIC", 4, 0, 0, {}, 0);
    TMasOb array;
    array.Build(info, 0);

    // Keys are lower case: "_" sorts before the letters, so free places come first.
    EXPECT_EQ(Names(array), (QStringList{"_FIELDS@D", "_FIELDS@ID", "_FIELDS@MEMO", "_FIELDS@NAME", "_FIELDS@OK",
                                         "_FIELDS@PIC", "GRIDS@TOV"}));
    EXPECT_EQ(array.FindGroup("_FIELDS")->Description, Q(u"Свободные поля таблицы"));
    EXPECT_NE(array.FindGroup("DOC"), nullptr) << "the register's groups come with every build";
    struct Case {
        const char* key;
        const char* base;
        TValueType type;
        const char16_t* caption;
    } cases[] = {
        {"_FIELDS@ID", "PLNUM", vtNumber, u"Код"},     {"_FIELDS@NAME", "PLTEXT", vtString, u"NAME"},
        {"_FIELDS@D", "PLDATE", vtDate, u"D"},         {"_FIELDS@OK", "PLBOOL", vtLogical, u"Признак"},
        {"_FIELDS@MEMO", "PLTEXT", vtString, u"MEMO"}, {"_FIELDS@PIC", "", vtOther, u"PIC"},
    };
    for (const Case& c : cases) {
        TMesto& place = array.GetMesto(c.key);
        EXPECT_EQ(place.BaseName, QString::fromLatin1(c.base)) << c.key;
        EXPECT_EQ(place.Value.Type(), c.type) << c.key;
        EXPECT_EQ(place.Caption, Q(c.caption)) << c.key;
        EXPECT_EQ(place.FieldName, PlaceNameOf(c.key)) << c.key;
        // The dot spelling must lead to the very same object as the "@" spelling, hence the
        // comparison of addresses and not of contents.
        EXPECT_EQ(array.FindMesto(QStringLiteral("_FIELDS.") + PlaceNameOf(c.key)), &place) << c.key;
    }
    // Six fields against seven places: GRIDS@TOV comes from the register and adds no field to the
    // copied description.
    EXPECT_EQ(array.TableInfo.Fields.Count(), 6);
    EXPECT_EQ(array.TableInfo.TableType, Q(u"REE"));
}

TEST_F(PlacesBuild, FlagsChooseTheRegistersPlaces)
{
    struct Case {
        int flags;
        const char* tableType;
        int registerPlaces;  // places besides the one free field
        bool goods;
    } cases[] = {
        {0, "REE", 1, true},    // grid and command places of the type: the goods grid
        {0, "SPR", 0, false},   // another table type never gets it
        {1, "REE", 53, false},  // data places only
        {3, "REE", 53, false},  // bit 1 wins over bit 2
        {2, "REE", 0, false},   // none
        {4, "REE", 1, true},
    };
    // NOTE names no place, so it adds one free place to whatever the register gives: flags 1 make
    // 53 + 1 = 54 places, flags 4 with REE make 1 + 1 = 2. The 53 follows the contents of the
    // register and has to change together with its data places.
    for (const Case& c : cases) {
        TTblInfo info;
        info.Alias = "T";
        info.TableType = QString::fromLatin1(c.tableType);
        AddField(info, "NOTE", 1, 10);
        TMasOb array;
        array.Build(info, c.flags);
        EXPECT_EQ(array.Count(), c.registerPlaces + 1) << c.flags << c.tableType;
        EXPECT_EQ(array.FindMesto("GRIDS@TOV") != nullptr, c.goods) << c.flags << c.tableType;
        // True for flags 1 and 3, the rows where the register's data places were brought in; with
        // the other flags DOC and POL have no places to look at.
        if (c.flags & 1) {
            EXPECT_EQ(array.GetMesto("DOC@NOM_D").Valid, &numberCheck) << "actions are the base's, shared";
            EXPECT_EQ(array.GetMesto("POL@COD1").FieldName, Q(u"COD1"));
        }
    }
}

TEST_F(PlacesBuild, FieldsNamingPlacesTakeTheRegistersPlaceAndWrongNamesAreToldOnce)
{
    TTblInfo info;
    info.Alias = "DOCS";
    // Place names are accepted in several spellings: here the local name after a dot, which
    // resolves to DOC@TYP_D, and on the next field a lower-case name with "@".
    AddField(info, "TYPE", 1, 4, 0, "Вид")->ElementName = Q(u"DOC.ТИП");
    AddField(info, "NOMER", 1, 10, 0, "Номер")->ElementName = "doc@nom_d";
    // A field whose place name is wrong gets no place whatever, not even a free one: the list of
    // names below holds only the two DOC places.
    AddField(info, "BAD", 1, 10)->ElementName = "DOC@NOPE";
    AddField(info, "NUM2", 1, 10, 0, "Второй")->ElementName = "DOC@NOM_D";
    // The scripted answers must be in place before Build, which shows its message while it goes
    // through the fields.
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, Q(u"неверное наименование"));
    TMasOb array;
    array.Build(info, 0);

    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts()[0], Q(u"Для поля \"BAD\" неверное наименование места в массиве: \"DOC@NOPE\""));
    EXPECT_EQ(Names(array), (QStringList{"DOC@NOM_D", "DOC@TYP_D"}));
    TMesto& type = array.GetMesto("DOC@TYP_D");
    // The place keeps the register's key but takes the field name and caption of the table, so
    // values are looked for in TYPE and not in TYP_D.
    EXPECT_EQ(type.FieldName, Q(u"TYPE"));
    EXPECT_EQ(type.Caption, Q(u"Вид"));
    EXPECT_EQ(type.Value.Type(), vtString);
    // A second field naming the same place moves it onto itself.
    EXPECT_EQ(array.GetMesto("DOC@NOM_D").FieldName, Q(u"NUM2"));
    EXPECT_EQ(array.GetMesto("DOC@NOM_D").Caption, Q(u"Второй"));
    // Build has to work on copies of the register's places. If it changed them directly, NUM2
    // would show up here and in each later build.
    EXPECT_EQ(StandardRegister()->FindMesto("DOC@NOM_D")->FieldName, Q(u"NOM_D")) << "the register stays as it was";
}

TEST_F(PlacesBuild, ClearingAndEmptyingValues)
{
    TTblInfo info;
    info.Alias = "CARDS";
    AddField(info, "SUMMA", 0);
    AddField(info, "NAME", 1, 10);
    AddField(info, "D", 2);
    // Made with new because the array frees it in Clear(true) at the end of the test; a data set
    // on the stack would be destroyed twice. The definitions below follow the order of the values
    // in the row.
    auto* rows = new MemoryDataSet({{12.5, QStringLiteral("Станок"), QDate(2024, 3, 1)}});
    rows->FieldDefs().Add("SUMMA", ftFloat, 0);
    rows->FieldDefs().Add("NAME", ftString, 10);
    rows->FieldDefs().Add("D", ftDate, 0);
    rows->Open();

    TMasOb array;
    EXPECT_FALSE(array.HasPlaces());
    EXPECT_EQ(array.GetTblInfo(), nullptr);
    array.BuildAndLoad(info, rows);
    EXPECT_TRUE(array.HasPlaces());
    EXPECT_EQ(array.GetValue("_FIELDS@NAME").AsString(), Q(u"Станок"));
    ASSERT_EQ(array.GetTblInfo(), &array.TableInfo) << "not an extended table: the array's own description";
    // Set by hand, so that the zero after ClearValues is known to come from the call.
    array.Changed = 1;

    array.ClearValues();
    EXPECT_EQ(array.Changed, 0);
    for (const char* key : {"_FIELDS@SUMMA", "_FIELDS@NAME", "_FIELDS@D"}) {
        const TMValue& v = array.GetMesto(key).Value;
        EXPECT_FALSE(v.Filled()) << key;
        EXPECT_TRUE(v.IsBlank()) << key;
    }
    // Clearing takes the value away but leaves the place and its type, so the date place can be
    // loaded again as a date.
    EXPECT_EQ(array.GetMesto("_FIELDS@D").Value.Type(), vtDate);

    array.Clear(true);  // frees the data set
    EXPECT_FALSE(array.HasPlaces());
    EXPECT_EQ(array.GetDataSet(), nullptr);
    EXPECT_TRUE(array.TableInfo.Alias.isEmpty());
}

TEST_F(PlacesBuild, SmartBuildAndLoadRefuseWithoutATable)
{
    TMasOb array;
    // One place is put in beforehand, so that the last check can tell an untouched array from one
    // emptied by a refused call.
    array.AddMesto(MakePlace("DOC", "X", TMValue(1.0)));
    struct Case {
        std::function<void()> call;
        const char16_t* message;
    } cases[] = {
        {[&] { array.BuildSmart(QString(), 0); }, u"Не задана таблица при вызове функции BuildSmart"},
        {[&] { array.LoadSmart(nullptr, 0); }, u"Не задана таблица при вызове функции LoadSmart"},
        {[&] { array.BuildSmart(QStringLiteral("NO_SUCH_TABLE"), 0); }, u"Не открыть таблицу: NO_SUCH_TABLE"},
    };
    // Each call must throw: if it returns, ADD_FAILURE is reached and the case is reported and not
    // passed over silently.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), Q(c.message));
        }
    }
    MemoryDataSet plain(std::vector<std::vector<QVariant>>{});
    // With a data set present that is not a TXTable, the same call with an empty name gives
    // another message, one that names the class it needs.
    array.SetDataSet(&plain);
    try {
        array.BuildSmart(QString(), 0);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q(u"Не задана таблица TXTable при вызове функции BuildSmart"));
    }
    EXPECT_EQ(Names(array), QStringList{"DOC@X"}) << "a refused build leaves the array as it was";
}

TEST_F(PlacesBuild, PlacesAsFormulaIdentifiers)
{
    TMasOb array;
    array.AddGroup(new TMGroup("DOC", "Основные"));
    struct Place {
        const char* name;
        TMValue value;
        const char* formula;
    } places[] = {
        {"NUM", TMValue(2.5), "ЧИСЛО"},
        {"TXT", TMValue(QStringLiteral("абв")), ""},
        {"DAT", TMValue(TMDate(TDateTime(45000))), ""},
        {"LOG", TMValue(true), ""},
        {"INT", TMValue(7), ""},
        {"PIC", TMValue().ChangeType(vtBlob), ""},
        {"NONE", TMValue(), ""},
        {"GRID", TMValue().ChangeType(vtSpecial1), ""},
        {"CMD", TMValue().ChangeType(vtSpecial2), ""},
    };
    // Nine places go in and five identifiers come out: number, integer, string, date and logical.
    // The blob, the value without a type and the two special kinds are left out.
    for (const Place& p : places) {
        TMesto* place = MakePlace("DOC", p.name, p.value, QString(), QString::fromUtf8(p.formula));
        place->Caption = QStringLiteral("Место ") + QString::fromLatin1(p.name);
        array.AddMesto(place);
    }
    // The names are sorted, so these checks say nothing about the order of the identifiers. Each
    // entry is the Latin name, a bar and the local name; without a formula name both are the same,
    // as in DOC@TXT|DOC@TXT.
    const auto namesOf = [](TEvIdsBF& ids) {
        QStringList names;
        ids.First();
        while (TEvId* id = ids.Next()) names << id->LatinName().Text() + u'|' + id->LocalName().Text();
        names.sort();
        return names;
    };
    const int position = 3;
    // The conversion must put the array's position back, so that it can be called by code that is
    // itself walking the array.
    array.SetPos(position);
    std::unique_ptr<TEvIdsBF> all = MasObToEvIds(array, true, 0, false, false, false);
    EXPECT_EQ(array.GetPos(), position);
    EXPECT_EQ(namesOf(*all), (QStringList{"DOC@DAT|DOC@DAT", "DOC@INT|DOC@INT", "DOC@LOG|DOC@LOG",
                                          Q(u"DOC@NUM|DOC.ЧИСЛО"), "DOC@TXT|DOC@TXT"}));
    auto* number = dynamic_cast<TEvIdMesto*>(all->Find(TEvSId(Q(u"DOC.ЧИСЛО"))));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->PlaceValue().AsDouble(), 2.5);
    EXPECT_EQ(number->Caption(), Q(u"Место NUM"));
    EXPECT_EQ(number->Group().Caption, Q(u"Основные"));
    EXPECT_EQ(number->Group().Kind, 4);

    // With 0x02 as the filter only the string place is left of the five.
    std::unique_ptr<TEvIdsBF> strings = MasObToEvIds(array, true, 0x02, true, false, false);
    EXPECT_EQ(namesOf(*strings), QStringList{"DOC@TXT|DOC@TXT"});
    TPrtMasob print;
    print.AddGroup(new TMGroup("DOC", "Основные"));
    print.AddMesto(MakePlace("DOC", "INW", TMValue(QStringLiteral("1")), "INW"));
    print.AddMesto(MakePlace("DOC", "KOL", TMValue(3.0), "KOL"));
    print.PrtAlias = "OC";
    print.TableInfo.Alias = "OC_NOM";
    print.TableInfo.Caption = Q(u"Реестр");
    // The list of types drops the numeric KOL, and the print alias replaces the group DOC. The
    // last argument decides on the leading underscore: false gives _OC, true gives OC as in the
    // next check.
    EXPECT_EQ(namesOf(*PrtMasObToEvIds(print, {vtString}, true, true, false)), QStringList{"_OC@INW|_OC.INW"});
    EXPECT_EQ(namesOf(*PrtMasObToEvIds(print, {vtString, vtNumber}, true, true, true)),
              (QStringList{"OC@INW|OC.INW", "OC@KOL|OC.KOL"}));
    EXPECT_EQ(PrtMasObToEvIds(print, {vtString}, true, true, false)->First()->Group().Caption, Q(u"Реестр"));
    // With the fourth argument false the places keep their own group and the "@" spelling in both
    // names, and the alias is not used.
    EXPECT_EQ(namesOf(*PrtMasObToEvIds(print, {vtString}, true, false, false)), QStringList{"DOC@INW|DOC@INW"});
}

TEST_F(PlacesBuild, IdentifiersTakeTheCaptionOfTheirOwnGroup)
{
    // The groups alternate on purpose: a caption carried over from the place before would be wrong
    // at almost every step.
    TMasOb array;
    array.AddGroup(new TMGroup("DOC", "Основные"));
    array.AddGroup(new TMGroup("ADD", "Дополнительные"));
    // Groups interleaved, and one place whose group is not described.
    const char* groups[] = {"DOC", "ADD", "DOC", "NOGROUP", "DOC", "ADD"};
    for (int i = 0; i < 6; ++i)
        array.AddMesto(MakePlace(groups[i], QStringLiteral("P%1").arg(i), TMValue(double(i))));
    std::unique_ptr<TEvIdsBF> ids = MasObToEvIds(array, true, 0, false, false, false);
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromLatin1(groups[i]) + QStringLiteral("@P%1").arg(i);
        TEvId* id = ids->Find(TEvSId(name));
        ASSERT_NE(id, nullptr) << qPrintable(name);
        // A place of an undescribed group gets the group the array made for it.
        const TMGroup* made = i == 3 ? array.FindGroup(QStringLiteral("NOGROUP")) : nullptr;
        // Index 3 has to be tested first, being odd: otherwise NOGROUP@P3 would be expected under
        // the caption of ADD, which belongs to indexes 1 and 5.
        const QString wanted = i == 3  ? (made ? made->Description : QString())
                               : i % 2 ? Q(u"Дополнительные")
                               : Q(u"Основные");
        EXPECT_EQ(id->Group().Caption, wanted) << qPrintable(name);
    }
}

TEST_F(PlacesBuild, UnfilledIdentifierAsksUntilAnswered)
{
    TMasOb array;
    array.AddGroup(new TMGroup("DOC", "Основные"));
    TMesto* place = MakePlace("DOC", "NOM", TMValue(QStringLiteral("15")));
    place->Caption = Q(u"Номер");
    array.AddMesto(place);
    // The second argument is false here, so the identifier starts unfilled although its place
    // holds 15, and Calc has to ask for a value.
    std::unique_ptr<TEvIdsBF> ids = MasObToEvIds(array, false, 0, false, false, false);
    TEvId* id = ids->First();
    ASSERT_NE(id, nullptr);
    ScriptedPrompts prompts;
    // The first prompt is cancelled and the second gives 42. Three calls of Calc therefore show
    // two prompts: a cancel is not remembered, an answer is.
    prompts.AnswerText(QString(), false, Q(u"Основные/Номер")).AnswerText(QStringLiteral("42"));
    TEvCallArgs args(0, id, nullptr);
    id->Calc(args, 0, nullptr);  // cancelled: still unfilled
    EXPECT_EQ(id->Calc(args, 0, nullptr).AsString(), Q(u"42"));
    EXPECT_EQ(id->Calc(args, 0, nullptr).AsString(), Q(u"42")) << "answered once, asked no more";
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].caption, Q(u"Введите значение"));
    EXPECT_EQ(place->Value.AsString(), Q(u"15")) << "the identifier keeps its own copy";
}

// CopyMValue changes its argument: 5.0 becomes 0 and the returned copy is that 0, not the old 5.
// The type stays and the value still counts as filled, unlike after ClearValues.
TEST(PlaceValues, CopyMValueResetsInPlace)
{
    TMValue five(5.0);
    const TMValue copy = CopyMValue(five);
    EXPECT_EQ(five.AsDouble(), 0.0);
    EXPECT_TRUE(five.Filled());
    EXPECT_EQ(copy.AsDouble(), 0.0);
    EXPECT_EQ(copy.Type(), vtNumber);
    TMValue text(QStringLiteral("x"));
    // The result is dropped because only the effect on the argument matters here: a string is
    // reset to empty text and remains a string.
    CopyMValue(text);
    EXPECT_EQ(text.Type(), vtString);
    EXPECT_TRUE(text.AsString().isEmpty());
}

}  // namespace
