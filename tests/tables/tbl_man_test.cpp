/*
 * Checks the manager of table descriptions against TBLMAN.DAT, the store file it reads and writes.
 * Before each fixture test three small descriptions are written straight into the store, and the
 * test then reads, saves, renames or deletes through the fixture's manager. The outcome is judged
 * from outside it: by opening the store separately, by comparing the file's raw bytes, or by
 * reading with a newly constructed manager. Writes made straight to the store between two calls
 * play the part of another writer. Hooks set through free or static functions (user kind, table
 * chooser, forced store failure) outlive a call, so the tests put them back themselves.
 */
#include "tables/tbl_man.h"

#include "config/config_base_file.h"
#include "config/store_environment.h"
#include "platform/base/string_list.h"
#include "tables/tbl_errors.h"
#include "support/quiet_prompts.h"
#include "tables_fixture.h"

#include <QFile>
#include <QtEndian>

#include <functional>
#include <vector>

namespace {

class TableManager : public TablesTest {
protected:
    // The member man is constructed with the fixture object, before this runs, so the descriptions
    // written here reach it only because the manager reads its list when it is first asked, not in
    // its constructor.
    void SetUp() override
    {
        TablesTest::SetUp();
        OpenStore store;
        // The order matters: the tests compare list positions and StoredAliases() with OC_NOM
        // first, OC_MOVE second and SPR_DOK third. OC_MOVE in the middle lets a test tell "kept
        // its place" from "moved to the end".
        for (auto [alias, caption] : {std::pair{"OC_NOM", "Картотека"}, {"OC_MOVE", "Движение"},
                                      {"SPR_DOK", "Типы документов"}}) {
            TTblInfo info;
            info.Alias = alias;
            info.Caption = caption;
            TTblField* f = info.Fields.Add();
            f->Alias = f->FieldName = "ID";
            // The parent -1 is the top level of the store, so each description becomes a part of
            // its own there, the level StoredAliases() walks.
            info.SaveToConfig(*store, -1, false);
        }
    }
    // The whole file as it lies on disk, for byte for byte comparison. A file that cannot be
    // opened gives an empty array. Call it while no OpenStore is alive in the test, so that the
    // bytes are those of a finished write.
    QByteArray StoreBytes() const
    {
        QFile f(dir.File("TBLMAN.DAT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The names at the store's top level, in the store's own order. It opens the store itself and
    // does not ask man, so a stale list in the manager cannot hide a missing, doubled or misplaced
    // part.
    QStringList StoredAliases()
    {
        QStringList aliases;
        OpenStore store;
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store->FindFirst(-1, name, rec); more; more = store->FindNext(-1, name, rec))
            aliases << name;
        return aliases;
    }

    TTblMan man;
};

TEST_F(TableManager, ListsFindsAndReadsFreshDescriptions)
{
    TStringList list;
    // With true an entry reads "alias - [caption]"; with false it is the alias alone. Either way
    // the entries follow the store's order.
    man.FillList(&list, true);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], QStringLiteral("OC_NOM - [Картотека]"));
    EXPECT_EQ(list[2], QStringLiteral("SPR_DOK - [Типы документов]"));
    // Each string carries its TTblItem as the attached object, so a caller gets from a chosen line
    // to the entry without parsing the text.
    EXPECT_EQ(static_cast<TTblItem*>(list.Objects(1))->Alias(), QStringLiteral("OC_MOVE"));
    // A null list is accepted and does nothing the test can see.
    man.FillList(nullptr, false);

    TTblItem* item = man.FindItem("oc_nom");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Alias(), QStringLiteral("OC_NOM"));
    EXPECT_EQ(item->Info.Fields.Count(), 0);  // the list holds headers only
    EXPECT_EQ(man.FindItem("NOPE"), nullptr);

    TTblInfo info;
    man.ReadTblInfo("OC_NOM", info);
    EXPECT_EQ(info.Fields.Count(), 1);
    // The description read points back at its list entry. Saving relies on this link to know which
    // entry a changed alias belongs to.
    EXPECT_EQ(info.OwnerItem, item);
    EXPECT_EQ(info.Unsaved, 0);

    // Every read goes to the store: a change written behind the manager shows at once.
    {
        OpenStore store;
        TTblInfo changed;
        // Assign gives a separate copy, so info keeps its one field while the store gets two: ID
        // and NEW.
        changed.Assign(info);
        changed.Fields.Add()->Alias = "NEW";
        changed.SaveToConfig(*store, -1, false);
    }
    TTblInfo again;
    EXPECT_TRUE(man.GetTblInfo("OC_NOM", again));
    EXPECT_EQ(again.Fields.Count(), 2);

    TTblInfo loaded;
    // Reading by entry instead of by alias must take the same fresh path: two fields, not the one
    // seen before the store was changed.
    man.LoadItemInfo(*item, loaded);
    EXPECT_EQ(loaded.Fields.Count(), 2);
    EXPECT_EQ(loaded.OwnerItem, item);
}

// Descriptions are decoded once and handed out as copies; a save through the manager, a
// store written behind its back (the same size, even) and a header-only read each give what
// reading the store gives.
TEST_F(TableManager, ADescriptionReadAgainIsTheStoresAsItStandsNow)
{
    TTblInfo first;
    man.ReadTblInfo("OC_NOM", first);
    // Spoils the caller's own copy in a plain value and in a nested list; a copy sharing its field
    // list with the manager would show up as two fields in the next read.
    first.Caption = "испорчено";
    first.Fields.Add()->Alias = "LOCAL";
    TTblInfo second;
    man.ReadTblInfo("oc_nom", second);
    EXPECT_EQ(second.Caption, QStringLiteral("Картотека")) << "a caller's copy changed the manager's";
    EXPECT_EQ(second.Fields.Count(), 1);
    EXPECT_EQ(second.OwnerItem, man.FindItem("OC_NOM"));

    // Behind the manager's back, the file's size unchanged.
    const qint64 size = StoreBytes().size();
    {
        OpenStore store;
        TTblInfo changed;
        changed.Assign(second);
        // One letter replaced by another of the same alphabet: nine letters before and nine after.
        // The file keeps its length, so a check for changes that looked at the size alone would
        // miss this write.
        changed.Caption = "Картатека";
        changed.SaveToConfig(*store, -1, false);
    }
    // Guards the premise of the step: if the size did change, the read below would no longer prove
    // that a same-size write is noticed.
    ASSERT_EQ(StoreBytes().size(), size);
    TTblInfo third;
    man.ReadTblInfo("OC_NOM", third);
    EXPECT_EQ(third.Caption, QStringLiteral("Картатека"));

    // Saved through the manager.
    TTblField* inw = third.Fields.Add();
    inw->Alias = inw->FieldName = "INW";
    // third was read through the manager, so it already belongs to the OC_NOM entry and the save
    // replaces that description: ID from the store plus INW makes two fields.
    man.SaveTblInfo(third, false);
    TTblInfo fourth;
    man.ReadTblInfo("OC_NOM", fourth);
    ASSERT_EQ(fourth.Fields.Count(), 2);
    EXPECT_EQ(fourth.Fields.GetItem(1)->Alias, QStringLiteral("INW"));

    // A header read twice leaves the caller's fields both times.
    for (int i = 0; i < 2; ++i) {
        TTblInfo header;
        header.Fields.Add()->Alias = "MINE";
        // A header-only read fills the caption and leaves the field list alone, so the caller's
        // MINE must survive. The second turn covers a header that the manager may already hold
        // from the first.
        man.ReadTblInfo("OC_MOVE", header, TTblInfo::kHeaderOnly);
        EXPECT_EQ(header.Caption, QStringLiteral("Движение"));
        ASSERT_EQ(header.Fields.Count(), 1);
        EXPECT_EQ(header.Fields.GetItem(0)->Alias, QStringLiteral("MINE"));
    }
    TTblInfo whole;
    // The full read comes after the header-only ones on purpose: a header kept as if it were the
    // whole description would come back here without its ID field.
    man.ReadTblInfo("OC_MOVE", whole);
    ASSERT_EQ(whole.Fields.Count(), 1);
    EXPECT_EQ(whole.Fields.GetItem(0)->Alias, QStringLiteral("ID"));
}

// A shared description is the store's as it stands at the call; one handed out stays as it
// was when the store changes behind the manager's back or through it, and a caller's copy
// never reaches it.
TEST_F(TableManager, ASharedDescriptionIsTheStoresAndStaysAsHandedOut)
{
    // Asked for in lower case while the store holds OC_NOM: the alias is matched without regard to
    // case here too.
    const std::shared_ptr<const TTblInfo> first = man.SharedTblInfo("oc_nom");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Caption, QStringLiteral("Картотека"));
    EXPECT_EQ(first->Fields.Count(), 1);
    EXPECT_EQ(first->OwnerItem, man.FindItem("OC_NOM"));
    TTblInfo copy;
    man.ReadTblInfo("OC_NOM", copy);
    copy.Caption = "испорчено";
    EXPECT_EQ(man.SharedTblInfo("OC_NOM")->Caption, QStringLiteral("Картотека"));

    {
        OpenStore store;
        TTblInfo changed;
        changed.Assign(*first);
        changed.Caption = "Картатека";
        changed.SaveToConfig(*store, -1, false);
    }
    const std::shared_ptr<const TTblInfo> second = man.SharedTblInfo("OC_NOM");
    EXPECT_EQ(second->Caption, QStringLiteral("Картатека"));
    // The pointer handed out earlier still shows the old caption. The manager has to make a new
    // object for the changed description instead of updating the shared one, or holders would see
    // it change under them.
    EXPECT_EQ(first->Caption, QStringLiteral("Картотека"));

    TTblInfo saved;
    saved.Assign(*second);
    TTblField* inw = saved.Fields.Add();
    inw->Alias = inw->FieldName = "INW";
    man.SaveTblInfo(saved, false);
    const std::shared_ptr<const TTblInfo> third = man.SharedTblInfo("OC_NOM");
    ASSERT_EQ(third->Fields.Count(), 2);
    EXPECT_EQ(third->Fields.GetItem(1)->Alias, QStringLiteral("INW"));
    // The same rule for a save through the manager: second keeps its single field while third has
    // two.
    EXPECT_EQ(second->Fields.Count(), 1);

    // An unknown alias is reported by an exception, not by a null pointer, so a caller may use the
    // result without testing it.
    EXPECT_THROW(man.SharedTblInfo("NOPE"), EXTableError);
}

// A missing description must be an error with its exact text. In each try block ADD_FAILURE()
// stands after the call, so a read that returns normally fails the test as well.
TEST_F(TableManager, BadAliasesGiveTheirMessages)
{
    {
        OpenStore store;
        // Opening with true creates the part, and closing it at once leaves a name in the store
        // with nothing under it.
        store->ClosePart(store->OpenPart(-1, "NOPROPS", true));
    }
    TTblInfo info;
    try {
        man.ReadTblInfo("", info);
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Не задан псевдоним таблицы"));
    }
    try {
        man.ReadTblInfo("NOPE", info);
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  NOPE\nНет описания таблицы 'NOPE'"));
    }
    // Removed from the store behind the list's back, or left without its properties: the
    // same message, not an empty description.
    ASSERT_NE(man.FindItem("NOPROPS"), nullptr);
    {
        // The FindItem call above has already made the manager hold its list, so OC_MOVE still has
        // an entry when its part disappears. The error therefore has to come from the store and
        // not from the list.
        OpenStore store;
        store->DeletePart(-1, "OC_MOVE");
    }
    for (const char* alias : {"OC_MOVE", "NOPROPS"}) {
        try {
            man.ReadTblInfo(alias, info);
            ADD_FAILURE();
        } catch (const EXTableError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  %1\nНет описания таблицы '%1'").arg(alias));
        }
    }
}

TEST_F(TableManager, SavingRenamesWithoutLosingAndLogs)
{
    TTblInfo info;
    man.ReadTblInfo("OC_NOM", info);
    // Only the alias changes; the link to the OC_NOM entry stays in info. That is what makes the
    // save a rename and not a second description.
    info.Alias = "OC_NOM2";
    info.Caption = "Новая";
    man.SaveTblInfo(info, false);
    // A renamed description goes to the end of the store, unlike one saved under its old name,
    // which keeps its place. The old part must be gone, or OC_NOM would still be listed.
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_MOVE", "SPR_DOK", "OC_NOM2"}));
    EXPECT_EQ(man.FindItem("OC_NOM"), nullptr);
    ASSERT_NE(man.FindItem("OC_NOM2"), nullptr);
    EXPECT_EQ(man.FindItem("OC_NOM2")->Info.Caption, QStringLiteral("Новая"));
    EXPECT_EQ(services.log, QStringList{"Изменено описание таблицы OC_NOM2"});
    TTblInfo back;
    man.ReadTblInfo("OC_NOM2", back);
    EXPECT_EQ(back.Fields.Count(), 1);

    // A change of case alone: the store holds one part under both names.
    back.Alias = "oc_nom2";
    // Old and new name match the same part here, so a rename that wrote the new part and then
    // deleted the old name would delete what it had just written. The field count read back below
    // shows the content survived.
    man.SaveTblInfo(back, false);
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_MOVE", "SPR_DOK", "oc_nom2"}));
    TTblInfo cased;
    man.ReadTblInfo("oc_nom2", cased);
    EXPECT_EQ(cased.Fields.Count(), 1);

    // A new description gets a list entry and the creation text.
    TTblInfo fresh;
    fresh.Alias = "NEW_T";
    // fresh was not read from the manager and has no entry yet; the save creates one and links it,
    // as the OwnerItem check shows.
    man.SaveTblInfo(fresh, false);
    ASSERT_NE(man.FindItem("NEW_T"), nullptr);
    EXPECT_EQ(fresh.OwnerItem, man.FindItem("NEW_T"));
    EXPECT_EQ(services.log.last(), QStringLiteral("Созданно описание таблицы NEW_T"));
}

// Letter case has to be folded for Cyrillic as well as for Latin; a comparison that folds ASCII
// only would pass the other tests and fail here.
TEST_F(TableManager, ACyrillicAliasIsReadAndSavedInAnyLetterCase)
{
    {
        OpenStore store;
        TTblInfo info;
        info.Alias = "ОС_КАРТ";
        AddField(info, "ID", 0);
        info.SaveToConfig(*store, -1, false);
    }
    // The part was written straight to the store, so the list is read again to give it an entry.
    man.LoadList();
    TTblInfo info;
    man.ReadTblInfo("ос_карт", info);
    EXPECT_EQ(info.Alias, QStringLiteral("ОС_КАРТ"));
    EXPECT_EQ(info.Fields.Count(), 1);
    // Saved under the other spelling: one part, under the new one.
    info.Alias = "Ос_Карт";
    man.SaveTblInfo(info, false);
    // The filter ignores case, so any spelling left behind would be caught; exactly one name, in
    // the new spelling, may remain.
    EXPECT_EQ(StoredAliases().filter("карт", Qt::CaseInsensitive), QStringList{"Ос_Карт"});
    TTblInfo again;
    man.ReadTblInfo("ОС_КАРТ", again);
    EXPECT_EQ(again.Fields.Count(), 1);
}

// A TBLMAN.DAT so full that the new description cannot be written: the old one is read
// back whole, the list and the audit log unchanged.
TEST_F(TableManager, ASaveThatFailsHalfwayLeavesTheOldDescription)
{
    // Takes the 16-bit little-endian number at offset 6 of the file away from 65535; a stored
    // 65000 gives 535. It reads the file itself, which works because the loop calls it between two
    // openings of the store.
    auto freeBlocks = [&] {
        const QByteArray file = StoreBytes();
        return 65535 - int(qFromLittleEndian<quint16>(file.constData() + 6));
    };
    {
        int n = 0;
        // The body runs only with left at 13 or more, so the filler size stays positive: 13 gives
        // (13 - 8) * 30 - 40 = 110 bytes, 108 gives 2960. The cap of 30000 keeps one filler to
        // 899960 bytes, so an emptier store takes several turns, each under a new FILL name.
        for (int left = freeBlocks(); left > 12; left = freeBlocks()) {
            OpenStore store;
            const QByteArray fill(std::min(left - 8, 30000) * 30 - 40, 'x');
            const int c = store->OpenCollection(-1, "FILL" + QString::number(n++), true);
            store->WriteBinary(c, 1, qint32(fill.size()), fill.constData());
            store->CloseCollection(c);
        }
    }
    TTblInfo info;
    man.ReadTblInfo("OC_NOM", info);
    info.Caption = "Не сохранится";
    // Forty fields with a text of thirty letters each make the description far larger than the
    // room left, so the save starts and then runs out of space.
    for (int i = 0; i < 40; ++i) AddField(info, "F" + QString::number(i), 1, 20, 0, QString(30, u'я'));
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, "DAT");
    // The exception is EAbort because the store has already shown its message; a second box from a
    // caller would tell the user twice.
    EXPECT_THROW(man.SaveTblInfo(info, false), EAbort);
    EXPECT_EQ(prompts.shown().size(), 1u);  // the store's own message, once
    EXPECT_TRUE(services.log.isEmpty());
    EXPECT_EQ(man.FindItem("OC_NOM")->Info.Caption, QStringLiteral("Картотека"));
    // A manager built after the failure knows only the file, so this read shows that the store was
    // restored, not merely the first manager's memory.
    TTblMan fresh;
    TTblInfo stored;
    fresh.ReadTblInfo("OC_NOM", stored);
    EXPECT_EQ(stored.Caption, QStringLiteral("Картотека"));
    EXPECT_EQ(stored.Fields.Count(), 1);
    EXPECT_EQ(StoredAliases().filter("OC_NOM"), QStringList{"OC_NOM"});
}

// A description saved again in the middle of the list keeps its place; a save that fails at
// any change of the store, one after the other, leaves TBLMAN.DAT byte for byte, the entry
// and the log as they were.
TEST_F(TableManager, ASaveKeepsItsPlaceAndAFailureAtAnyChangeLeavesTheFile)
{
    TTblInfo info;
    man.ReadTblInfo("OC_MOVE", info);
    info.Caption = "Движение ОС";
    // Saved under its own alias, the middle description must stay second both in the store and in
    // the list.
    man.SaveTblInfo(info, false);
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_NOM", "OC_MOVE", "SPR_DOK"}));
    TStringList list;
    man.FillList(&list, false);
    EXPECT_EQ(list[1], QStringLiteral("OC_MOVE"));

    const QByteArray before = StoreBytes();
    info.Caption = "Новое";
    // Fields, an index and a trigger are added so that the save makes many separate changes to the
    // store, each of which becomes a point of failure below.
    for (int i = 0; i < 3; ++i) AddField(info, "F" + QString::number(i), 1, 20);
    TTblIndex* x = info.Indexes.Add();
    x->Name = "OC_MOVE_F0";
    x->Key = "F0";
    info.Triggers.Add()->Name = "OC_MOVE_BI";
    QuietPrompts prompts;
    int failed = 0;
    // Turn n makes the n-th change of the store fail. The loop has no upper bound of its own: it
    // ends when n exceeds the number of changes a save makes and the save goes through.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        TConfigBaseFile::SetFailChangeAt(n);
        bool threw = false;
        try {
            man.SaveTblInfo(info, false);
        } catch (const EAbort&) {
            threw = true;
        }
        // Switched off before anything else, since the setting is static and would also hit stores
        // opened later.
        TConfigBaseFile::SetFailChangeAt(0);
        if (!threw) break;
        ++failed;
        ASSERT_EQ(StoreBytes(), before);
        EXPECT_EQ(man.FindItem("OC_MOVE")->Info.Caption, QStringLiteral("Движение ОС"));
    }
    // Proves that the failures really happened; had the switch no effect, the first save would
    // succeed and the loop would have checked nothing.
    EXPECT_GT(failed, 20);
    // Two entries: the save before the loop and the one that ended it. The failed attempts leave
    // none.
    EXPECT_EQ(services.log.size(), 2);
    TTblMan fresh;
    TTblInfo back;
    fresh.ReadTblInfo("OC_MOVE", back);
    EXPECT_EQ(back.Caption, QStringLiteral("Новое"));
    // Four fields: ID and F0 to F2. Were leftovers of a failed attempt kept, the counts here would
    // be higher.
    EXPECT_EQ(back.Fields.Count(), 4);
    EXPECT_EQ(back.Indexes.Count(), 1);
    EXPECT_EQ(back.Triggers.Count(), 1);
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_NOM", "OC_MOVE", "SPR_DOK"}));
}

// A description whose part is damaged reads as an error naming it; the list and the other
// descriptions read as before, and reading writes nothing.
TEST_F(TableManager, ADamagedDescriptionIsAnErrorOfItsOwn)
{
    quint16 block = 0;
    {
        TConfigBaseFile file;
        ASSERT_TRUE(file.Open(dir.File("TBLMAN.DAT"), false, QString()));
        const int part = file.OpenPart(-1, "OC_MOVE", false);
        const int props = file.OpenCollection(part, "PROPERTY", false);
        // Goes through the open collection to the first block of its data, so the damage hits the
        // properties of OC_MOVE and nothing of its neighbours.
        block = static_cast<CB_OBJECT*>(file.GetNodeBuffer(props))->node->blocks.front();
        file.CloseCollection(props);
        file.ClosePart(part);
    }
    QByteArray bytes = StoreBytes();
    // The place is counted from the block number: block 10 gives 10 * 32 + 4 = 324.
    qToLittleEndian<qint32>(0x7FFFFFF0, bytes.data() + block * 32 + 4);  // a length no chain can have
    {
        QFile f(dir.File("TBLMAN.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    ScriptedPrompts prompts;  // no box: the error says it all
    TTblMan fresh;
    TStringList list;
    fresh.FillList(&list, false);
    // The damaged description still has its entry: building the list does not depend on reading
    // its properties.
    EXPECT_EQ(list.Count(), 3);
    TTblInfo info;
    try {
        fresh.ReadTblInfo("OC_MOVE", info);
        ADD_FAILURE() << "a damaged description was read";
    } catch (const EXTableError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("OC_MOVE"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Неверная структура таблицы"))) << e.Message().toStdString();
    }
    TTblInfo other;
    fresh.ReadTblInfo("SPR_DOK", other);
    EXPECT_EQ(other.Caption, QStringLiteral("Типы документов"));
    EXPECT_EQ(other.Fields.Count(), 1);
    EXPECT_EQ(StoreBytes(), bytes);
}

TEST_F(TableManager, SavingOverAnotherDescriptionOrWithoutAliasChangesNothing)
{
    const QByteArray before = StoreBytes();
    TTblInfo info;
    man.ReadTblInfo("OC_NOM", info);
    // The alias matches the stored OC_MOVE in another letter case, while info belongs to OC_NOM.
    // The clash must be found without regard to case, or the save would replace a different
    // description.
    info.Alias = "oc_move";
    try {
        man.SaveTblInfo(info, false);
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Таблица:  oc_move\nОписание таблицы 'oc_move' уже есть")))
            << e.Message().toStdString();
    }
    // An alias of blanks counts as no alias.
    info.Alias = "  ";
    EXPECT_THROW(man.SaveTblInfo(info, false), EXTableError);
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_TRUE(services.log.isEmpty());
    EXPECT_EQ(man.FindItem("OC_NOM")->Alias(), QStringLiteral("OC_NOM"));
}

// The dictionary is the administrator's: an ordinary user's save or table creation is
// refused in the manager itself, whatever called it, and nothing is written.
TEST_F(TableManager, OnlyAnAdministratorChangesTheDictionary)
{
    const QByteArray before = StoreBytes();
    TTblInfo info;
    man.ReadTblInfo("OC_NOM", info);
    info.Caption = "Другая";
    for (int kind : {int(ukOrdinary), int(ukBarred)}) {
        // The provider is asked for the kind at the time of a call, so one manager can be tested
        // under several users; kind is captured by value.
        SetCurrentUserKindProvider([kind] { return kind; });
        for (const auto& step : std::vector<std::function<void()>>{[&] { man.SaveTblInfo(info, false); },
                                                                    [&] { man.CreateTable(info, false); },
                                                                    [&] { man.CreateTableByAlias("OC_NOM", false); },
                                                                    [&] { man.DeleteTblInfo(man.FindItem("OC_MOVE")); }}) {
            try {
                step();
                ADD_FAILURE() << "an ordinary user changed the dictionary";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Команда доступна только администратору"));
            }
        }
    }
    SetCurrentUserKindProvider(nullptr);
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_TRUE(services.log.isEmpty());
    // The same info now saves, which shows that the refusals came from the user's kind and not
    // from something in the description.
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    EXPECT_NO_THROW(man.SaveTblInfo(info, false));
    SetCurrentUserKindProvider(nullptr);
    EXPECT_NE(StoreBytes(), before);
}

TEST_F(TableManager, DeletingAndReloadingKeepTakenDescriptionsUsable)
{
    TTblInfo info;
    man.ReadTblInfo("SPR_DOK", info);
    man.DeleteTblInfo(man.FindItem("OC_MOVE"));
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_NOM", "SPR_DOK"}));
    EXPECT_EQ(man.FindItem("OC_MOVE"), nullptr);
    EXPECT_EQ(services.log, QStringList{"Удалено описание таблицы OC_MOVE"});
    // Deleting nothing is allowed, so a caller may pass on a failed FindItem result.
    man.DeleteTblInfo(nullptr);

    // A reload while a description is out: saving it still finds its entry.
    man.LoadList();
    info.Caption = "После перечитывания";
    // info was read before LoadList built the list anew, so the save has to find the current
    // SPR_DOK entry and link info to it; adding another entry would make the count three.
    man.SaveTblInfo(info, false);
    EXPECT_EQ(man.FindItem("SPR_DOK")->Info.Caption, QStringLiteral("После перечитывания"));
    EXPECT_EQ(info.OwnerItem, man.FindItem("SPR_DOK"));
    EXPECT_EQ(man.GetItems().Count(), 2);

    // An entry never saved leaves the list without touching the store.
    TTblItem* blank = man.GetItems().Add();
    TTblInfo cleared;
    cleared.Alias = "JUNK";
    // Loading an entry that has no description empties the caller's object, so JUNK goes, and sets
    // Unsaved to 1. That mark separates it from the descriptions read from the store, which have
    // 0.
    man.LoadItemInfo(*blank, cleared);
    EXPECT_TRUE(cleared.Alias.isEmpty());
    EXPECT_EQ(cleared.Unsaved, 1);
    man.DeleteTblInfo(blank);
    EXPECT_EQ(man.GetItems().Count(), 2);
    // Still the deletion of OC_MOVE and the save of SPR_DOK: removing the blank entry is not
    // logged.
    EXPECT_EQ(services.log.size(), 2);
}

TEST_F(TableManager, AForeignOrDamagedStoreIsRefusedWithItsMessage)
{
    {
        TConfigBase other;
        // A well-formed store of another kind, so the refusal has to come from its signature and
        // not from a failure to open it.
        ASSERT_TRUE(other.Create("FORMS.DAT"));
        other.SetSign(2, "TF");
    }
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    TTblMan foreign;
    EXPECT_THROW(foreign.SetStoreName("FORMS.DAT"), EAbort);
    EXPECT_EQ(prompts.shown().size(), 1u);
    // A refused store counts as loaded and empty; otherwise the next access would try again and
    // show the message again.
    EXPECT_TRUE(foreign.Loaded());
    EXPECT_EQ(foreign.GetItems().Count(), 0);  // not read again on every access

    QFile bad(dir.File("BAD.DAT"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a store at all");
    bad.close();
    prompts.Answer(mrOk);
    TTblMan damaged;
    EXPECT_THROW(damaged.SetStoreName("BAD.DAT"), EAbort);
    // The same prompts object serves both halves, so the count runs on: one box for the foreign
    // store, one for the damaged one.
    EXPECT_EQ(prompts.shown().size(), 2u);
    QFile again(dir.File("BAD.DAT"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Refusing a damaged file must not repair, empty or recreate it.
    EXPECT_EQ(again.readAll(), QByteArray("not a store at all"));
}

TEST(TableManagerGlobal, OneManagerForTheProgram) { EXPECT_EQ(GetTblMan(), GetTblMan()); }

}  // namespace

TEST_F(TableManager, TheTableChooserGetsTheEntriesWithoutTheLeftOutAlias)
{
    // current is the position handed to the chooser and answer the position it returns, both
    // counted in the list after the left-out alias is gone. With oc_nom left out, SPR_DOK is at 1
    // and answer 0 means OC_MOVE. An unknown preselection falls back to 0; -1 and a position past
    // the end, such as 7 of 2, choose nothing.
    struct Case {
        const char* leaveOut;
        const char* preselect;
        int answer;
        QStringList shown;
        int current;
        const char* chosen;  // null: nothing chosen
    };
    const std::vector<Case> cases = {
        {"", "oc_move", 1, {"OC_NOM", "OC_MOVE", "SPR_DOK"}, 1, "OC_MOVE"},
        {"oc_nom", "SPR_DOK", 0, {"OC_MOVE", "SPR_DOK"}, 1, "OC_MOVE"},
        {"", "НЕТ", -1, {"OC_NOM", "OC_MOVE", "SPR_DOK"}, 0, nullptr},
        {"SPR_DOK", "", 7, {"OC_NOM", "OC_MOVE"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leaveOut) + "/" + c.preselect);
        QStringList shown;
        QString caption;
        // No case expects -2, so a chooser that was not called shows up as a wrong position.
        int current = -2;
        TTblChooser previous = SetTblChooser(
            [&](QObject*, const QString& cap, const std::vector<TTblItem*>& entries, int cur) {
                caption = cap;
                for (TTblItem* item : entries) shown << item->Alias();
                current = cur;
                return c.answer;
            });
        TTblItem* chosen = man.SelectTable(nullptr, c.leaveOut, c.preselect);
        // Put back before the checks: the lambda refers to locals of this turn, and a failing
        // ASSERT_NE would leave the test with it still installed.
        SetTblChooser(previous);
        EXPECT_EQ(caption, QStringLiteral("Выбор таблицы"));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(current, c.current);
        if (c.chosen) {
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->Alias(), QString(c.chosen));
        } else {
            EXPECT_EQ(chosen, nullptr);
        }
    }
    // Without a window nothing is chosen.
    TTblChooser previous = SetTblChooser(nullptr);
    EXPECT_EQ(man.SelectTable(nullptr, "", "OC_NOM"), nullptr);
    SetTblChooser(previous);
}
