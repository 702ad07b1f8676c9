// The standard register of common places: its fixed groups and places, how MASOB.DAT is laid
// over them, and when the kept register is built again; the small parts of base places.

#include "config/config_base.h"
#include "places_fixture.h"
#include "tableforms/standard_register.h"
#include "support/temp_folder.h"
#include "tables/tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// Builds the standard register over different sets of bases and stored places and looks at the
// groups and places that come out. StandardRegister takes its data from the current list of bases,
// so TestBases or SetMBases must come first, and it hands out a shared register that is kept
// between calls. The StoredRegister fixture puts a real store file in a temporary folder behind
// that list, which lets the tests write places and groups and watch whether the kept register is
// replaced.
QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// The walk uses a position held by the array itself: FirstGroup resets it, and NextGroup returns
// null after the last group. Two walks over one array cannot be mixed.
QStringList GroupCodes(TMasOb& array)
{
    QStringList codes;
    array.FirstGroup();
    while (TMGroup* g = array.NextGroup()) codes << g->Code;
    return codes;
}

TEST(StandardRegister, WithoutBasePlacesHoldsEveryGroupAndPlaceUntyped)
{
    TestBases bases;  // no base places, no store
    const std::shared_ptr<TMasObRee> ree = StandardRegister();
    EXPECT_EQ(GroupCodes(*ree), (QStringList{"COMM", "DOC", "GRIDS", "OSN", "PLAT", "POL", "PROV", "SUM", "VAL"}));
    EXPECT_EQ(ree->FindGroup("VAL")->Description, Q(u"Валютные реквизиты"));
    ASSERT_EQ(ree->Count(), 54);
    int valid = 0;
    // An empty mask walks the places of every group. First and Next are given the same mask.
    ree->First(QString());
    while (TMesto* place = ree->Next(QString())) {
        EXPECT_EQ(place->Value.Type(), vtOther) << place->FullName().toStdString();
        // Adds one for a place that has at least one of the four actions, so a sum of zero means
        // that none has any.
        valid += place->Valid || place->Spr || place->Alt || place->Init;
    }
    EXPECT_EQ(valid, 0);
    int payer = 0;
    ree->First("PLAT@");
    while (ree->Next("PLAT@")) ++payer;
    EXPECT_EQ(payer, 21);
    // These two groups exist but hold no places, so the first step already returns null.
    for (const char* empty : {"VAL@", "PROV@"}) {
        ree->First(QString::fromLatin1(empty));
        EXPECT_EQ(ree->Next(QString::fromLatin1(empty)), nullptr) << empty;
    }
}

TEST(StandardRegister, PlacesByKeyAndByFormulaName)
{
    TestBases bases;
    // The bases are filled before the register is built, because places take their type and
    // actions from the base of their name: COD1 gives them to POL@COD1.
    bases.bases["COD1"].ValueType = vtString;
    TMValid check(QStringLiteral("CheckCod"), QStringLiteral("M"));
    bases.bases["COD1"].Valid = &check;
    bases.bases["GRID"].ValueType = vtSpecial1;
    const std::shared_ptr<TMasObRee> ree = StandardRegister();
    struct Case {
        const char16_t* key;
        const char16_t* formula;
        const char16_t* field;
        const char16_t* caption;
    } cases[] = {
        {u"POL@COD1", u"POL.КОД", u"COD1", u"Код получателя"},
        {u"PLAT@COD1", u"PLAT.КОД", u"COD1_PL", u"Код плательщика"},
        {u"PLAT@BANK_FL", u"PLAT.ФИЛИАЛ", u"FBANK_PL", u"Филиал банка"},
        {u"POL@INDEKS", u"POL.ИНДЕКС", u"NDX_POL", u"Почтовый индекс"},
        {u"DOC@TYP_D", u"DOC.ТИП", u"TYP_D", u"Тип документа"},
        {u"OSN@N_OSN", u"OSN.НОМЕР", u"N_OSN", u"Номер основания"},
        {u"COMM@COMM3", u"COMM.КОММЕНТ3", u"COMM3", u"Третья строка"},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromUtf16(c.key);
        // The lower-case key has to find the place as well, so the look-up does not depend on
        // case.
        TMesto* byKey = ree->FindMesto(key.toLower());
        ASSERT_NE(byKey, nullptr) << key.toStdString();
        // Pointers are compared: the formula name must lead to the very same place, not to an
        // equal one.
        EXPECT_EQ(ree->FindMesto(QString::fromUtf16(c.formula)), byKey) << key.toStdString();
        EXPECT_EQ(byKey->FieldName, QString::fromUtf16(c.field));
        EXPECT_EQ(byKey->Caption, QString::fromUtf16(c.caption));
    }
    TMesto* code = ree->FindMesto("POL@COD1");
    EXPECT_EQ(code->Value.Type(), vtString);
    EXPECT_EQ(code->Valid, bases.bases["COD1"].Valid);
    TMesto* goods = ree->FindMesto("GRIDS@TOV");
    EXPECT_EQ(goods->TableType, Q(u"REE"));
    EXPECT_EQ(goods->Value.Type(), vtSpecial1);
    EXPECT_EQ(goods->Names().FullName(), Q(u"GRIDS@TOV"));
}

class StoredRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.File("MASOB.DAT");
        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        store.SetSign(2, "EM");
        // The store is closed before the list of bases is opened on the same path.
        store.Close();
        bases = std::make_unique<TMBases>(path);
        previous = SetMBases(bases.get());
    }
    void TearDown() override
    {
        // The former list goes back first, then the kept register is dropped. Otherwise the next
        // test could be handed a register built over this test's temporary file.
        SetMBases(previous);
        DropStandardRegister();
    }
    // Returns a place that belongs to the caller, who gives it up with Release once it has been
    // saved.
    static TMesto* Stored(const QString& group, const QString& name, const QString& field, const QString& caption)
    {
        return new TMesto(TMName(QString(), name, field, caption, group, QString(), QString()), 0, 0);
    }
    TempFolder dir;
    QString path;
    std::unique_ptr<TMBases> bases;
    TMBases* previous = nullptr;
};

TEST_F(StoredRegister, StoredPlaceRedefinesABuiltInOneAndANewOneIsTheUsers)
{
    TMesto* date = Stored("DOC", "DATA_D", "DATE_IN", "Дата карточки");
    bases->SaveStoredMesto(*date);
    date->Release();
    TMesto* own = Stored("DOC", "MOL", "MOL", "Ответственный");
    bases->SaveStoredMesto(*own);
    own->Release();
    const std::shared_ptr<TMasObRee> ree = StandardRegister();
    // The 54 built-in places and one new one: DOC@DATA_D replaces its built-in namesake and adds
    // nothing to the count, DOC@MOL is added.
    EXPECT_EQ(ree->Count(), 55);
    TMesto* redefined = ree->FindMesto("DOC@DATA_D");
    EXPECT_EQ(redefined->Caption, Q(u"Дата карточки"));
    EXPECT_EQ(redefined->FieldName, Q(u"DATE_IN"));
    // A redefined built-in place keeps Stored at 0; 1 marks a place that exists just because the
    // user stored it.
    EXPECT_EQ(redefined->Stored, 0);
    EXPECT_EQ(ree->FindMesto("DOC@MOL")->Stored, 1);
}

TEST_F(StoredRegister, KeptUntilTheStoreIsWrittenOrChangesOnDisk)
{
    TTblInfo info;
    info.Alias = "CARDS";
    AddField(info, "DATE_IN", 2)->ElementName = "DOC@DATA_D";
    // Builds a fresh array each time from info, which is captured by reference, so a caption set
    // later in the test is seen by the next call.
    const auto captionBuilt = [&] {
        TMasOb array;
        array.Build(info, TMasOb::mbNoColumns);
        return array.GetMesto("DOC@DATA_D").Caption + u'|' + array.GetMesto("DOC@DATA_D").FieldName;
    };

    // Holding the pointer keeps the old register alive. A rebuilt one cannot then get the same
    // address, which makes the comparisons of pointers below reliable.
    const std::shared_ptr<TMasObRee> first = StandardRegister();
    EXPECT_EQ(StandardRegister(), first);  // nothing changed: the same register
    EXPECT_EQ(first->FindMesto("DOC@DATA_D")->FieldName, Q(u"DATA_D")) << "a build never writes into the register";

    // A write through the program's list: the next build sees it.
    TMesto* date = Stored("DOC", "DATA_D", "DATA_D", "Дата ввода");
    bases->SaveStoredMesto(*date);
    date->Release();
    EXPECT_NE(StandardRegister(), first);
    EXPECT_EQ(StandardRegister()->FindMesto("DOC@DATA_D")->Caption, Q(u"Дата ввода"));

    // Another program (here another list over the same file) adds a group.
    const std::shared_ptr<TMasObRee> second = StandardRegister();
    // This list writes to the file without telling the list in use, so the change can be noticed
    // only from the file itself.
    TMBases other(path);
    other.SaveStoredGroup(TMGroup("EXT", "Внешняя"));
    const std::shared_ptr<TMasObRee> third = StandardRegister();
    EXPECT_NE(third, second);
    ASSERT_NE(third->FindGroup("EXT"), nullptr);

    // The field's own caption and name win in the array, whatever the register says.
    info.Fields.GetItem(0)->Caption = "Дата";
    // The register has "Дата ввода" and DATA_D for this place, yet the field's "Дата" and DATE_IN
    // are what the array shows.
    EXPECT_EQ(captionBuilt(), Q(u"Дата|DATE_IN"));
}

TEST_F(StoredRegister, ReplacedOrDeletedBaseLeavesItsPlacesActionsAlive)
{
    auto* base = new TMBase(vtString, "KODX", "Код", "", "", "", new TMValid("CheckKod", "M"), nullptr, nullptr, nullptr,
                            nullptr, "", "", "");
    ASSERT_TRUE(bases->AddBase(base));
    // The place finds its base by the name KODX and takes over the base's check action.
    TMesto place(TMName("KODX", "K", "K", "K", "DOC", QString(), QString()), 0, 0);
    ASSERT_NE(place.Valid, nullptr);
    ASSERT_TRUE(bases->DeleteBase("KODX"));
    // Read after the base is gone: the place must hold the action in its own right and not borrow
    // it from the base.
    EXPECT_EQ(place.Valid->Proc, Q(u"CheckKod"));
    EXPECT_EQ(bases->FindBase("KODX"), nullptr);
}

TEST(BasePlaceParts, NamesOfPlacesAndDefaults)
{
    // The split is at the first @, so "A@B@C" gives group A and name "B@C". Without an @ the whole
    // text serves as both, and "@X" has an empty group.
    struct Case {
        const char* full;
        const char* name;
        const char* group;
    } cases[] = {{"DOC@TYP_D", "TYP_D", "DOC"}, {"TYP_D", "TYP_D", "TYP_D"}, {"A@B@C", "B@C", "A"}, {"@X", "X", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceNameOf(c.full), QString::fromLatin1(c.name)) << c.full;
        EXPECT_EQ(PlaceGroupOf(c.full), QString::fromLatin1(c.group)) << c.full;
    }
    EXPECT_EQ(TMBase().TableType, Q(u"MSTDOCUMENT"));
    // An empty table type is replaced by MSTDOCUMENT, while a given one, such as REE below, is
    // kept.
    const TMBase empty(vtString, "PLTEXT", "", "", "", "", nullptr, nullptr, nullptr, nullptr, nullptr, "", "", "");
    EXPECT_EQ(empty.TableType, Q(u"MSTDOCUMENT"));
    const TMBase own(vtString, "PLTEXT", "", "", "REE", "", nullptr, nullptr, nullptr, nullptr, nullptr, "", "", "");
    EXPECT_EQ(own.TableType, Q(u"REE"));

    // A new group starts with one reference and AddRef makes it two, hence the two calls of
    // Release at the end. The copy must start its own count at one and not inherit the two.
    auto* group = new TMGroup("DOC", "Основные");
    group->AddRef();
    auto* copy = new TMGroup(*group);
    EXPECT_EQ(copy->RefCount(), 1);
    EXPECT_EQ(copy->Description, Q(u"Основные"));
    copy->Release();
    group->Release();
    group->Release();
}

}  // namespace
