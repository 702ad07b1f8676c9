// The store of base places, places and groups MASOB.DAT: written by the list and read back
// by a fresh one, through the store and through its text form; a store of another kind, a
// missing store, gaps in the states and unknown state types.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "tables/config_node_image.h"
#include "tableforms/field_actions.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "support/quiet_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tt_man.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

class MasobStore : public ::testing::Test {
protected:
    // MasobAvailable is global and the lists change it, so a value left by one test would be seen
    // by the next. It is cleared on both sides.
    void SetUp() override { MasobAvailable = false; }
    void TearDown() override { MasobAvailable = false; }

    // An empty store of the kind.
    void MakeStore(const QString& kind = QStringLiteral("EM"))
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        // The sign is what a list checks before it accepts a store: EM is taken, while TT in a
        // later test closes access. The ASSERT above leaves just this helper when it fails, and
        // the test itself goes on.
        store.SetSign(1, kind);
        store.Close();
    }

    // The caller owns the base until AddBase accepts it; after a refusal it has to be freed with
    // FreeMBase, as the test of refused writes does. The base has all four actions and states of
    // five value types, so a reader that loses one of them is noticed.
    static TMBase* MakeBase(const QString& name)
    {
        auto* base = new TMBase;
        base->Name = name;
        base->Caption = QStringLiteral("Подразделение");
        base->Description = QStringLiteral("Код подразделения");
        base->Category = QStringLiteral("Справочники");
        base->ValueType = vtInteger;
        base->Valid = new TMValid(QStringLiteral("CheckDep"), QStringLiteral("DEPS"), 1);
        base->Spr = new TMSpr(QStringLiteral("PickDep"), QStringLiteral("DEPS"), QStringLiteral("Выбор"));
        base->Alt = new TMShiftSpr(QStringLiteral("AltDep"), QStringLiteral("DEPS"), QStringLiteral("a"),
                                   QStringLiteral("c"), QStringLiteral("s"));
        base->Init = new TMInit(QStringLiteral("InitDep"), QStringLiteral("DEPS"));
        base->VerFrom = QStringLiteral("5.1");
        base->History = QStringLiteral("введено");
        base->States = new TWizCtlInfo(QStringLiteral("Состояния"));
        base->States->Add(new TWizCtlItem(QStringLiteral("Один"), TMValue(1)));
        base->States->Add(new TWizCtlItem(QStringLiteral("Пусто"), TMValue(QString())));
        base->States->Add(new TWizCtlItem(QStringLiteral("Дата"), TMValue(TDateTime(45000))));
        base->States->Add(new TWizCtlItem(QStringLiteral("Да"), TMValue(true)));
        base->States->Add(new TWizCtlItem(QStringLiteral("Пи"), TMValue(3.25)));
        return base;
    }

    static void ExpectSameBase(const TMBase& read)
    {
        EXPECT_EQ(read.Name, QStringLiteral("PLDEP"));
        EXPECT_EQ(read.Caption, QStringLiteral("Подразделение"));
        EXPECT_EQ(read.Description, QStringLiteral("Код подразделения"));
        EXPECT_EQ(read.Category, QStringLiteral("Справочники"));
        // MakeBase sets no picture, so this is the value a base gets by itself.
        EXPECT_EQ(read.Picture, QStringLiteral("MSTDOCUMENT"));
        EXPECT_EQ(read.ValueType, vtInteger);
        EXPECT_EQ(read.VerFrom, QStringLiteral("5.1"));
        EXPECT_EQ(read.History, QStringLiteral("введено"));
        // The pointers are checked together before the lines below dereference them. A failure
        // returns from this helper, not from the calling test.
        ASSERT_TRUE(read.Valid && read.Spr && read.Alt && read.Init);
        EXPECT_EQ(read.Valid->Proc, QStringLiteral("CheckDep"));
        EXPECT_EQ(read.Valid->Module, QStringLiteral("DEPS"));
        EXPECT_EQ(read.Valid->After, 1);
        EXPECT_EQ(read.Spr->Hint, QStringLiteral("Выбор"));
        EXPECT_EQ(read.Alt->ShiftHint, QStringLiteral("s"));
        EXPECT_EQ(read.Init->Proc, QStringLiteral("InitDep"));
        ASSERT_TRUE(read.States);
        EXPECT_EQ(read.States->Text, QStringLiteral("Состояния"));
        ASSERT_EQ(read.States->Count(), 5);
        EXPECT_EQ(read.States->Item(0)->Value.AsInteger(), 1);
        EXPECT_EQ(read.States->Item(0)->Value.Type(), vtInteger);
        EXPECT_EQ(read.States->Item(1)->Value.AsString(), QString());
        EXPECT_EQ(read.States->Item(2)->Value.AsDouble(), 45000);
        EXPECT_EQ(read.States->Item(2)->Value.Type(), vtDate);
        EXPECT_TRUE(read.States->Item(3)->Value.AsBool());
        EXPECT_EQ(read.States->Item(4)->Value.AsDouble(), 3.25);
        EXPECT_EQ(read.States->Item(4)->Caption, QStringLiteral("Пи"));
    }

    QuietPrompts prompts;
    TempFolder folder;
    // Members are built in the order of their declaration, so folder has to stand before path,
    // whose initializer calls it.
    QString path = folder.File(QStringLiteral("MASOB.DAT"));
};

TEST_F(MasobStore, BaseWrittenIsReadBackByAFreshListAndThroughTheTextForm)
{
    MakeStore();
    {
        TMBases writer(path);
        // AddBase takes over the base when it returns true, which is why nothing here frees either
        // of the two.
        ASSERT_TRUE(writer.AddBase(MakeBase(QStringLiteral("PLDEP"))));
        auto* second = new TMBase;
        second->Name = QStringLiteral("ADOC");
        ASSERT_TRUE(writer.AddBase(second));
        EXPECT_EQ(writer.FindBase(QStringLiteral("pldep"))->Caption, QStringLiteral("Подразделение"));
    }
    TMBases reader(path);
    // The lookup ignores case, and this list was built after the writer had gone, so what it finds
    // came from the file.
    const TMBase* read = reader.FindBase(QStringLiteral("PlDep"));
    EXPECT_TRUE(MasobAvailable);
    ASSERT_TRUE(read);
    ExpectSameBase(*read);
    // Iterated by lower-case name.
    EXPECT_EQ(reader.First()->Name, QStringLiteral("ADOC"));
    EXPECT_EQ(reader.Next()->Name, QStringLiteral("PLDEP"));
    EXPECT_EQ(reader.Next(), nullptr);
    const TMBase* bare = reader.FindBase(QStringLiteral("adoc"));
    ASSERT_TRUE(bare);
    // Actions and states that were never set come back as null pointers, not as empty objects, so
    // callers have to test them before use.
    EXPECT_FALSE(bare->Valid || bare->Spr || bare->Alt || bare->Init || bare->States);

    // The text form of the store carries the same bases.
    const QString text = folder.File(QStringLiteral("masob.txt"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(path, false, QString()));
        store.ExportText(text);
    }
    const QString copy = folder.File(QStringLiteral("COPY.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(copy));
        store.ImportText(text);
        // The list opened on the copy accepts it by this sign, so it is set once the text has been
        // read in. Leaving the block gives up the store before the list opens the same file.
        store.SetSign(1, QStringLiteral("EM"));
    }
    TMBases fromText(copy);
    ASSERT_TRUE(fromText.FindBase(QStringLiteral("PLDEP")));
    ExpectSameBase(*fromText.FindBase(QStringLiteral("PLDEP")));
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(u'|').toStdString();
}

// Writes a base's collection and its states by hand, as another program might have.
void WriteRawBase(const QString& path, const QString& name, const QString& module, const QString& proc,
                  const std::vector<std::pair<int, int>>& states)
{
    TConfigBase store;
    ASSERT_TRUE(store.Open(path, false, QString()));
    // With true the part is created when missing; with false, as in the deletion test, a missing
    // one gives a number not above 0. The layout is Bases, then a part named after the base, and
    // in it a collection of the same name.
    const int bases = store.OpenPart(0, QStringLiteral("Bases"), true);
    const int part = store.OpenPart(bases, name, true);
    const int coll = store.OpenCollection(part, name, true);
    store.WriteInteger(coll, 0, vtString);
    store.WriteString(coll, 1, name);
    store.WriteString(coll, 4, module);
    store.WriteString(coll, 5, proc);
    store.WriteInteger(coll, 105, 1);
    store.CloseCollection(coll);
    const int wiz = store.OpenPart(part, QStringLiteral("WIZCI"), true);
    // States are separate collections WIZ0, WIZ1 and so on inside WIZCI, with the type under 1,
    // the caption under 2 and the value under 3. The numbers come from the caller and need not be
    // continuous, so 0, 1, 3 leaves WIZ2 out.
    for (const auto& [number, type] : states) {
        const int state = store.OpenCollection(wiz, QStringLiteral("WIZ") + QString::number(number), true);
        store.WriteInteger(state, 1, type);
        store.WriteString(state, 2, QStringLiteral("s") + QString::number(number));
        store.WriteString(state, 3, QStringLiteral("v") + QString::number(number));
        store.CloseCollection(state);
    }
}

TEST_F(MasobStore, StatesEndAtTheFirstGapAndAnUnknownTypeKeepsAnEmptyValue)
{
    MakeStore();
    WriteRawBase(path, QStringLiteral("PLGAP"), QStringLiteral("MOD"), QStringLiteral("  "),
                 {{0, vtString}, {1, 5}, {3, vtString}});
    TMBases bases(path);
    const TMBase* base = bases.FindBase(QStringLiteral("plgap"));
    ASSERT_TRUE(base);
    // A module without a procedure gives no validation action.
    EXPECT_EQ(base->Valid, nullptr);
    ASSERT_TRUE(base->States);
    // Reading stops at the missing WIZ2, so WIZ3 is never reached although its type is a known
    // one: numbers 0 and 1 give a count of 2. Whoever writes states therefore has to number them
    // from 0 without gaps.
    ASSERT_EQ(base->States->Count(), 2);
    EXPECT_EQ(base->States->Item(0)->Value.AsString(), QStringLiteral("v0"));
    // The state of the unknown type 5 keeps its position and caption and loses just its text v1,
    // so states after it would not shift.
    EXPECT_EQ(base->States->Item(1)->Caption, QStringLiteral("s1"));
    EXPECT_TRUE(base->States->Item(1)->Value.IsEmpty());
    // The one message comes from the unknown type; the gap is passed over silently.
    EXPECT_EQ(prompts.texts, QStringList{QStringLiteral("Неверный тип значения!")});
}

TEST_F(MasobStore, DeletingABaseTakesItsStatesAndAnotherListNoLongerFindsIt)
{
    MakeStore();
    TMBases bases(path);
    ASSERT_TRUE(bases.AddBase(MakeBase(QStringLiteral("PLDEP"))));
    ASSERT_TRUE(bases.DeleteBase(QStringLiteral("pldep")));
    EXPECT_EQ(bases.FindBase(QStringLiteral("PLDEP")), nullptr);
    TMBases reader(path);
    EXPECT_EQ(reader.FindBase(QStringLiteral("PLDEP")), nullptr);
    TConfigBase store;
    ASSERT_TRUE(store.Open(path, false, QString()));
    const int part = store.OpenPart(0, QStringLiteral("Bases"), false);
    EXPECT_LE(store.OpenPart(part, QStringLiteral("PLDEP"), false), 0);
}

// A base's table type reads back as written, and a base for every type is written as the
// stores without the type have it; a base written again drops the states it no longer has;
// a write the store refuses leaves the stored base and the list as they were.
TEST_F(MasobStore, ATableTypeIsKeptAndARefusedWriteLeavesTheStoredBase)
{
    MakeStore();
    TMBases bases(path);
    TMBase* typed = MakeBase(QStringLiteral("PLDEP"));
    typed->TableType = QStringLiteral("OCT");
    ASSERT_TRUE(bases.AddBase(typed));
    // No table type is named for this base. It reads back as MSTDOCUMENT, yet number 106 is not
    // written for it, so the default is supplied when the entry is absent.
    ASSERT_TRUE(bases.AddBase(new TMBase(vtString, QStringLiteral("ALL"), QString(), QString(), QString(), QString(), nullptr,
                                         nullptr, nullptr, nullptr, nullptr, QString(), QString(), QString())));
    {
        TMBases reader(path);
        EXPECT_EQ(reader.FindBase(QStringLiteral("PLDEP"))->TableType, QStringLiteral("OCT"));
        EXPECT_EQ(reader.FindBase(QStringLiteral("ALL"))->TableType, QStringLiteral("MSTDOCUMENT"));
        TConfigBase store;
        ASSERT_TRUE(store.Open(path, false, QString()));
        const int all = store.OpenPath(0, QStringLiteral("Bases\\ALL\\ALL"), false, true);
        ASSERT_GT(all, 0);
        QString type;
        EXPECT_FALSE(store.ReadString(all, 106, type));
    }

    TMBase* fewer = MakeBase(QStringLiteral("PLDEP"));
    // Index 4 goes before index 0, as deleting the lower one first would shift the rest down. Of
    // Один, Пусто, Дата, Да, Пи the middle three remain.
    fewer->States->Delete(4);
    fewer->States->Delete(0);
    ASSERT_TRUE(bases.AddBase(fewer));
    {
        TMBases reader(path);
        // Three states take the numbers 0 to 2. If the former WIZ3 and WIZ4 stayed in the store,
        // reading up to the first gap would take them in and give 5.
        ASSERT_EQ(reader.FindBase(QStringLiteral("PLDEP"))->States->Count(), 3);
        EXPECT_EQ(reader.FindBase(QStringLiteral("PLDEP"))->States->Item(0)->Caption, QStringLiteral("Пусто"));
    }

    // The number tells which change to the store is refused. Number 1 fails at the very first
    // change, 3 and 12 after others have gone through, so those earlier ones must not show in the
    // stored base either.
    for (int failAt : {1, 3, 12}) {
        SCOPED_TRACE(failAt);
        TMBase* refused = MakeBase(QStringLiteral("PLDEP"));
        refused->Caption = QStringLiteral("Другое");
        TConfigBaseFile::SetFailChangeAt(failAt);
        EXPECT_FALSE(bases.AddBase(refused));
        // The setting is static, hence shared by every store in the process. It has to be back at
        // 0 before the reader below opens the file and before anything else is written.
        TConfigBaseFile::SetFailChangeAt(0);
        FreeMBase(refused);
        // The pointers are compared, so the list must still hold the same object and not merely an
        // equal one.
        EXPECT_EQ(bases.FindBase(QStringLiteral("PLDEP")), fewer);
        TMBases reader(path);
        ASSERT_TRUE(reader.FindBase(QStringLiteral("PLDEP")));
        EXPECT_EQ(reader.FindBase(QStringLiteral("PLDEP"))->Caption, QStringLiteral("Подразделение"));
        EXPECT_EQ(reader.FindBase(QStringLiteral("PLDEP"))->States->Count(), 3);
    }
    TConfigBaseFile::SetFailChangeAt(1);
    EXPECT_FALSE(bases.DeleteBase(QStringLiteral("PLDEP")));
    TConfigBaseFile::SetFailChangeAt(0);
    EXPECT_EQ(bases.FindBase(QStringLiteral("PLDEP")), fewer);
    EXPECT_TRUE(TMBases(path).FindBase(QStringLiteral("PLDEP")));
    // Three refused adds and one refused delete give one message each; the successful writes above
    // them give none.
    EXPECT_EQ(prompts.texts.size(), 4);
}

TEST_F(MasobStore, AStoreOfAnotherKindLeavesTheListEmptyForTheRun)
{
    MakeStore(QStringLiteral("TT"));
    TMBases bases(path);
    EXPECT_EQ(bases.FindBase(QStringLiteral("PLDEP")), nullptr);
    EXPECT_FALSE(MasobAvailable);
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_TRUE(prompts.texts[0].endsWith(QStringLiteral("Доступ к массиву общих мест закрыт")))
        << prompts.texts[0].toStdString();
    // Not tried again.
    EXPECT_EQ(bases.First(), nullptr);
    // The second attempt adds no message, so the refusal is remembered and not reported again with
    // each call.
    EXPECT_EQ(prompts.texts.size(), 1);
}

TEST_F(MasobStore, ReadingAMissingStoreNeverCreatesItAndAddingReportsWhenItCannotBeHad)
{
    // MakeStore is not called here, so the file is absent and the calls below have to cope with
    // that. One that opened the store with creation allowed would leave a new file behind and fail
    // the check on the path.
    TMBases bases(path);
    EXPECT_EQ(bases.FindBase(QStringLiteral("PLDEP")), nullptr);
    EXPECT_EQ(bases.LoadStoredMesto(QStringLiteral("G@N")), nullptr);
    EXPECT_EQ(bases.LoadStoredGroup(QStringLiteral("G")), nullptr);
    bases.DeleteStoredMesto(QStringLiteral("G@N"));
    bases.DeleteStoredGroup(QStringLiteral("G"));
    EXPECT_FALSE(bases.DeleteBase(QStringLiteral("PLDEP")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(MasobAvailable);
    EXPECT_TRUE(prompts.texts.last().endsWith(QStringLiteral("Не открыть файл \"MASOB.DAT\"\nНе добавить базовое место!")));
}

TEST_F(MasobStore, PlacesAndGroupsAreStoredReadAndDeleted)
{
    MakeStore();
    TMBases bases(path);
    {
        // Places are counted by reference and given up with Release, so the pointer carries a
        // deleter of its own in place of a plain delete.
        std::unique_ptr<TMesto, void (*)(TMesto*)> place(
            new TMesto(TMName(QStringLiteral("PLTEXT"), QStringLiteral("name"), QStringLiteral("FNAME"),
                              QStringLiteral("Наименование"), QStringLiteral("doc"), QStringLiteral("TT1"),
                              QStringLiteral("NM")),
                       1, 3, QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("история")),
            [](TMesto* p) { p->Release(); });
        bases.SaveStoredMesto(*place);
    }
    bases.SaveStoredGroup(TMGroup(QStringLiteral("DOC"), QStringLiteral("Документ")));

    TMesto* read = bases.LoadStoredMesto(QStringLiteral("doc@name"));
    ASSERT_TRUE(read);
    // Name and group were given in lower case and come back in upper case, in line with the key
    // DOC@NAME.
    EXPECT_EQ(read->Name, QStringLiteral("NAME"));
    EXPECT_EQ(read->Group, QStringLiteral("DOC"));
    EXPECT_EQ(read->BaseName, QStringLiteral("PLTEXT"));
    EXPECT_EQ(read->FieldName, QStringLiteral("FNAME"));
    EXPECT_EQ(read->Caption, QStringLiteral("Наименование"));
    EXPECT_EQ(read->TableType, QStringLiteral("TT1"));
    EXPECT_EQ(read->FormulaName, QStringLiteral("NM"));
    EXPECT_EQ(read->Flags, 3);
    // Loading a single place leaves Stored at 0; it is LoadStored of the register that gives 1 to
    // a place it adds, as the next test shows.
    EXPECT_EQ(read->Stored, 0);
    EXPECT_EQ(read->History, QStringLiteral("история"));
    read->Release();

    TMGroup* group = bases.LoadStoredGroup(QStringLiteral("DOC"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Description, QStringLiteral("Документ"));
    group->Release();

    bases.DeleteStoredMesto(QStringLiteral("DOC@NAME"));
    bases.DeleteStoredGroup(QStringLiteral("DOC"));
    EXPECT_EQ(bases.LoadStoredMesto(QStringLiteral("DOC@NAME")), nullptr);
    EXPECT_EQ(bases.LoadStoredGroup(QStringLiteral("DOC")), nullptr);
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(MasobStore, StoredDefinitionsRedefineTheRegistersPlacesAndAddTheirOwn)
{
    MakeStore();
    TMBases bases(path);
    // SetMBases returns the list it replaces. That one must be put back while bases still exists,
    // since the global pointer would otherwise be left at a destroyed local.
    TMBases* previous = SetMBases(&bases);
    auto* base = new TMBase;
    base->Name = QStringLiteral("PLDATE");
    base->ValueType = vtDate;
    base->Valid = new TMValid(QStringLiteral("CheckDate"), QStringLiteral("M"));
    ASSERT_TRUE(bases.AddBase(base));
    const auto makePlace = [](const QString& baseName, const QString& name, const QString& caption, int flags) {
        return new TMesto(TMName(baseName, name, QStringLiteral("F_") + name, caption, QStringLiteral("DOC"),
                                 QStringLiteral("TT"), QString()),
                          0, flags);
    };
    // DAT has the same key as the register's own place below and differs from it in base, field,
    // caption and flags, so each of these shows which side won. NEW has a key the register lacks.
    TMesto* redefined = makePlace(QStringLiteral("PLDATE"), QStringLiteral("DAT"), QStringLiteral("Дата"), 2);
    bases.SaveStoredMesto(*redefined);
    redefined->Release();
    TMesto* own = makePlace(QStringLiteral("PLTEXT"), QStringLiteral("NEW"), QStringLiteral("Новое"), 0);
    bases.SaveStoredMesto(*own);
    own->Release();
    bases.SaveStoredGroup(TMGroup(QStringLiteral("DOC"), QStringLiteral("Из файла")));
    bases.SaveStoredGroup(TMGroup(QStringLiteral("EXT"), QStringLiteral("Внешняя")));

    TMasObRee ree(TMasObRee::Empty);
    ree.AddGroup(new TMGroup(QStringLiteral("DOC"), QStringLiteral("Своя")));
    TMesto* builtIn = new TMesto(TMName(QStringLiteral("PLTEXT"), QStringLiteral("DAT"), QStringLiteral("OLD"),
                                        QStringLiteral("Старое"), QStringLiteral("DOC"), QString(), QString()),
                                 0, 0);
    // The text x is there to be overtaken: once the base changes from PLTEXT to PLDATE, the value
    // has to be of the date type.
    builtIn->Value = TMValue(QStringLiteral("x"));
    ree.AddMesto(builtIn);
    ree.LoadStored(bases);
    SetMBases(previous);

    // Groups and places follow opposite rules. For a group with the same code the register's own
    // description stays; for a place with the same key the stored definition wins.
    EXPECT_EQ(ree.FindGroup(QStringLiteral("DOC"))->Description, QStringLiteral("Своя"));
    EXPECT_EQ(ree.FindGroup(QStringLiteral("EXT"))->Description, QStringLiteral("Внешняя"));
    TMesto* dat = ree.FindMesto(QStringLiteral("doc@dat"));
    // The built-in place is updated and not replaced, so pointers to it taken before LoadStored
    // still hold.
    ASSERT_EQ(dat, builtIn);
    EXPECT_EQ(dat->Caption, QStringLiteral("Дата"));
    EXPECT_EQ(dat->FieldName, QStringLiteral("F_DAT"));
    EXPECT_EQ(dat->Flags, 2);
    EXPECT_EQ(dat->TableType, QStringLiteral("TT"));
    EXPECT_EQ(dat->BaseName, QStringLiteral("PLDATE"));
    EXPECT_EQ(dat->Value.Type(), vtDate);
    // The stored place was given no validation of its own. This one comes from the base PLDATE,
    // which the place refers to by name.
    ASSERT_TRUE(dat->Valid);
    EXPECT_EQ(dat->Valid->Proc, QStringLiteral("CheckDate"));
    EXPECT_EQ(dat->Stored, 0);
    TMesto* added = ree.FindMesto(QStringLiteral("DOC@NEW"));
    ASSERT_TRUE(added);
    // Stored tells a place that came from the store alone, 1, from a built-in one that was merely
    // redefined, 0.
    EXPECT_EQ(added->Stored, 1);
    EXPECT_EQ(added->Caption, QStringLiteral("Новое"));
}

TEST_F(MasobStore, APlaceReadWithItsRawImageKeepsTheStoredBytesOfItsCollection)
{
    MakeStore();
    TMBases bases(path);
    auto* saved = new TMesto(TMName(QStringLiteral("PLTEXT"), QStringLiteral("NAME"), QStringLiteral("F"),
                                    QStringLiteral("Имя"), QStringLiteral("DOC"), QString(), QString()),
                             0, 5);
    bases.SaveStoredMesto(*saved);
    saved->Release();

    QByteArray stored;
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(path, false, QString()));
        const int coll = store.OpenPath(-1, QStringLiteral("Mesta\\DOC@NAME"), false, true);
        ASSERT_GT(coll, 0);
        // The image is taken here straight from the store, without the list, and serves as the
        // expected value for Raw.
        stored = ConfigNodeImage(store, coll);
    }
    ASSERT_FALSE(stored.isEmpty());
    // The image holds the stored texts as they are in the file.
    EXPECT_TRUE(stored.contains(QByteArray("\xc8\xec\xff")));  // "Имя" in Windows-1251

    // The second argument asks for the image; without it Raw stays empty. The two calls give
    // separate places, and the caller has to release both.
    TMesto* withRaw = bases.LoadStoredMesto(QStringLiteral("doc@name"), true);
    TMesto* without = bases.LoadStoredMesto(QStringLiteral("doc@name"));
    ASSERT_TRUE(withRaw && without);
    EXPECT_EQ(withRaw->Raw, stored);
    EXPECT_TRUE(without->Raw.isEmpty());
    // A copy of a place never takes the image along.
    TMesto copy(*withRaw);
    EXPECT_TRUE(copy.Raw.isEmpty());
    withRaw->Release();
    without->Release();
}

TEST_F(MasobStore, SavingAGroupTheArrayHasAlreadyLeavesTheStoreAsItWas)
{
    MakeStore();
    TMBases bases(path);
    // SaveGroup is given no store: it writes through the list set here, so the test's own list
    // stands in until the previous one is put back.
    TMBases* previous = SetMBases(&bases);
    TMasOb array;
    auto* first = new TMGroup(QStringLiteral("DOC"), QStringLiteral("Документ"));
    array.SaveGroup(first);
    EXPECT_EQ(first->RefCount(), 2);  // the caller's and the array's
    auto* again = new TMGroup(QStringLiteral("doc"), QStringLiteral("Другой"));
    array.SaveGroup(again);
    EXPECT_EQ(again->RefCount(), 1);  // not taken
    SetMBases(previous);

    EXPECT_EQ(array.FindGroup(QStringLiteral("DOC")), first);
    EXPECT_EQ(first->Description, QStringLiteral("Документ"));
    TMGroup* stored = bases.LoadStoredGroup(QStringLiteral("DOC"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Description, QStringLiteral("Документ"));
    stored->Release();
    again->Release();
    first->Release();
}

TEST_F(MasobStore, TableTypesAreTheTypeManagersByIndexAndEmptyOutOfRange)
{
    TTTypeMan& types = *GetTTypeMan();
    // The type manager is shared by the whole process. Both its mark and its list are put back at
    // the end, so tests run later find them as before.
    const bool wasLoaded = types.Loaded;
    types.Loaded = true;  // the list below stands for what TBLTYPES.DAT holds
    TTTypeCollect& items = types.GetItems();
    // The list may hold types already, so the expected indexes count from here and not from 0:
    // with 3 present, OS is 3, NMA is 4 and 5 is out of range.
    const int before = items.Count();
    TTTypeItem* a = items.Add();
    a->Info.Name = QStringLiteral("OS");
    a->Info.Description = QStringLiteral("Основные средства");
    TTTypeItem* b = items.Add();
    b->Info.Name = QStringLiteral("NMA");
    b->Info.Description = QStringLiteral("Нематериальные активы");

    TMBases bases(path);
    EXPECT_EQ(bases.TableTypeCount(), before + 2);
    struct Case {
        int index;
        QString name, caption;
    } const cases[] = {
        {before, QStringLiteral("OS"), QStringLiteral("Основные средства")},
        {before + 1, QStringLiteral("NMA"), QStringLiteral("Нематериальные активы")},
        {before + 2, QString(), QString()},
        {-1, QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bases.TableTypeName(c.index), c.name) << c.index;
        EXPECT_EQ(bases.TableTypeCaption(c.index), c.caption) << c.index;
    }
    items.Remove(b);
    items.Remove(a);
    types.Loaded = wasLoaded;
    // Reading the types never touched the store of places.
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
