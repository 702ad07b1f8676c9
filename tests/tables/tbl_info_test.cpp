/*
 * Checks that table descriptions survive storage in the configuration and that entries with gaps
 * load sensibly. SaveToConfig writes a part named by the alias, holding a PROPERTY collection and
 * the parts FIELDS, INDEXES and TRIGGERS, and LoadFromConfig rebuilds the description from them.
 * One helper fills a description and another compares two, which serves the round trip and Assign
 * alike. Other tests write entries through the store directly, to reach states that saving does
 * not produce. Parts and collections opened by hand for writing are closed from the inside out.
 */
#include "tables/tbl_info.h"

#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables_fixture.h"

namespace {

// A description whose every stored member differs from its default.
void FillEverything(TTblInfo& info)
{
    info.Alias = QStringLiteral("OC_NOM");
    info.ServerKind = 7;
    info.Caption = QStringLiteral("Картотека ОС");
    info.TableType = QStringLiteral("OCT");
    info.Database = QStringLiteral("TRAMIN");
    info.PhysicalName = QStringLiteral("OC_NOM_T");
    // The value 3 includes 2. An entry stored without 2 loses its creation script on loading, so
    // the script set below survives only because of it.
    info.Flags = 3;
    info.CreateScript = QStringLiteral("CREATE TABLE X (A INT)");
    info.IndexCreateMode = 3;
    info.VersionFrom = QStringLiteral("1.0");
    info.VersionTo = QStringLiteral("9.9");
    info.History = QStringLiteral("история");
    // The default is true, as the test of Clear shows, so false is the value that proves storage.
    info.AutoCreate = false;
    info.Prefilled = true;
    info.ChangedBy = QStringLiteral("ivanov");
    info.ChangedAt = QStringLiteral("01.02.2003 10:11:12");
    info.Reserved106 = QStringLiteral("r106");
    info.Reserved108 = QStringLiteral("r108");
    info.Reserved107 = 200;
    info.Reserved109 = QStringLiteral("r109");

    TTblField* f = info.Fields.Add();
    f->Alias = QStringLiteral("Summa");
    f->FieldName = QStringLiteral("SUMMA_F");
    f->Memo = true;
    f->Caption = QStringLiteral("Сумма");
    f->AccountGroup = QStringLiteral("GR");
    f->ElementName = QStringLiteral("DOC@SUM");
    f->Kind = 0;
    f->SubType = 14;
    // A word ends at 65535, so this length can only come back whole if it is stored in a wider
    // type.
    f->Length = 70000;  // beyond a word
    f->Decimals = 2;
    f->NotNull = f->HasValueList = f->HasDefault = f->DefaultOnChange = true;
    // Tabs and line breaks are part of the value here, so the round trip also shows that the store
    // keeps control characters.
    f->ValueList = QStringLiteral("1\tодин\n2\tдва");
    f->DefaultValue = QStringLiteral("\t<уник>\t");
    f->UniqueControl = 2;
    f->UniqueMessage = QStringLiteral("не уникально");
    f->Reserved29 = f->RangeCheck = f->CheckOn = true;
    f->RangeFrom = QStringLiteral("0");
    f->RangeTo = QStringLiteral("100");
    f->RangeMessage = QStringLiteral("вне диапазона");
    f->CheckExpr = QStringLiteral("SUMMA>0");
    f->CheckMessage = QStringLiteral("нет");
    f->LookupSource = 2;
    f->LookupType = 4;
    f->LookupForm = QStringLiteral("SPR");
    f->LinkField = QStringLiteral("DOC@NOM_D");
    f->GroupNumber = 5;
    f->AutoAdd = f->PrefixCheck = f->ValidateRestrict = f->ValidateFilter = true;
    f->RestrictExpr = QStringLiteral("r");
    f->FilterExpr = QStringLiteral("f");
    f->NotMatchMessage = QStringLiteral("m");
    f->CaptionExpr = QStringLiteral("c");
    f->ProtectName = f->ProtectType = f->ProtectLength = f->Reserved60 = true;
    // This one is false among flags set to true because a field without stored properties loads it
    // as true.
    f->Reserved53 = false;
    TImportedLookup* l = f->ImportedLookups.Add();
    l->Number = 7;
    l->Code = 3;
    l->Text1 = QStringLiteral("t1");
    l->Text2 = QStringLiteral("t2");
    l->Flag = true;
    // An entry whose action was never set comes back with 2, so 1 shows that the stored value was
    // used.
    l->Action = 1;

    TTblIndex* x = info.Indexes.Add();
    x->Name = QStringLiteral("OC_NOM_1");
    x->Caption = QStringLiteral("По номеру");
    x->Key = QStringLiteral("SUMMA_F");
    x->IndexFile = QStringLiteral("ORDERS.IDX");
    x->Primary = x->Unique = x->NoOpenWithoutIndex = x->KeyIsExpression = x->CaseInsensitive = true;
    x->UniqueMessage = QStringLiteral("дубль");

    TTblTrigger* t = info.Triggers.Add();
    t->Name = QStringLiteral("TRG1");
    t->Flag1 = false;
    t->Flag2 = true;
}

// Compares the members that saving writes and leaves out Unsaved, Image and the owner pointer,
// which belong to the object and not to its stored form. A new stored member has to be added both
// here and in FillEverything, or its loss goes unnoticed.
void ExpectSameStoredMembers(const TTblInfo& a, const TTblInfo& b)
{
    EXPECT_EQ(a.Alias, b.Alias);
    EXPECT_EQ(a.ServerKind, b.ServerKind);
    // The first element is spelled as std::pair to fix the type of the list, and the braces after
    // it follow that type. Pointers keep the strings from being copied.
    for (auto [x, y] : {std::pair{&a.Caption, &b.Caption}, {&a.TableType, &b.TableType},
                        {&a.Database, &b.Database}, {&a.PhysicalName, &b.PhysicalName},
                        {&a.CreateScript, &b.CreateScript}, {&a.VersionFrom, &b.VersionFrom},
                        {&a.VersionTo, &b.VersionTo}, {&a.History, &b.History},
                        {&a.ChangedBy, &b.ChangedBy}, {&a.ChangedAt, &b.ChangedAt},
                        {&a.Reserved106, &b.Reserved106}, {&a.Reserved108, &b.Reserved108},
                        {&a.Reserved109, &b.Reserved109}})
        EXPECT_EQ(*x, *y);
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(a.IndexCreateMode, b.IndexCreateMode);
    EXPECT_EQ(a.AutoCreate, b.AutoCreate);
    EXPECT_EQ(a.Prefilled, b.Prefilled);
    EXPECT_EQ(a.Reserved107, b.Reserved107);

    // The counts must agree before both lists are walked with one index. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    ASSERT_EQ(a.Fields.Count(), b.Fields.Count());
    for (int i = 0; i < a.Fields.Count(); ++i) {
        const TTblField& f = *a.Fields.GetItem(i);
        const TTblField& g = *b.Fields.GetItem(i);
        for (auto [x, y] :
             {std::pair{&f.Alias, &g.Alias}, {&f.FieldName, &g.FieldName}, {&f.Caption, &g.Caption},
              {&f.AccountGroup, &g.AccountGroup}, {&f.ElementName, &g.ElementName},
              {&f.ValueList, &g.ValueList}, {&f.DefaultValue, &g.DefaultValue},
              {&f.UniqueMessage, &g.UniqueMessage}, {&f.RangeFrom, &g.RangeFrom},
              {&f.RangeTo, &g.RangeTo}, {&f.RangeMessage, &g.RangeMessage},
              {&f.CheckExpr, &g.CheckExpr}, {&f.CheckMessage, &g.CheckMessage},
              {&f.LookupForm, &g.LookupForm}, {&f.LinkField, &g.LinkField},
              {&f.RestrictExpr, &g.RestrictExpr}, {&f.FilterExpr, &g.FilterExpr},
              {&f.NotMatchMessage, &g.NotMatchMessage}, {&f.CaptionExpr, &g.CaptionExpr}})
            EXPECT_EQ(*x, *y);
        for (auto [x, y] : {std::pair{f.Kind, g.Kind}, {f.SubType, g.SubType},
                            {f.UniqueControl, g.UniqueControl}, {f.LookupSource, g.LookupSource},
                            {f.LookupType, g.LookupType}})
            EXPECT_EQ(x, y);
        // A list has one pair type, taken from its first element, so numbers of another integer
        // type need a list of their own.
        for (auto [x, y] : {std::pair{f.Length, g.Length}, {f.Decimals, g.Decimals},
                            {f.GroupNumber, g.GroupNumber}})
            EXPECT_EQ(x, y);
        for (auto [x, y] :
             {std::pair{f.Memo, g.Memo}, {f.NotNull, g.NotNull}, {f.HasValueList, g.HasValueList},
              {f.HasDefault, g.HasDefault}, {f.DefaultOnChange, g.DefaultOnChange},
              {f.Reserved29, g.Reserved29}, {f.RangeCheck, g.RangeCheck}, {f.CheckOn, g.CheckOn},
              {f.AutoAdd, g.AutoAdd}, {f.PrefixCheck, g.PrefixCheck},
              {f.ValidateRestrict, g.ValidateRestrict}, {f.ValidateFilter, g.ValidateFilter},
              {f.ProtectName, g.ProtectName}, {f.ProtectType, g.ProtectType},
              {f.ProtectLength, g.ProtectLength}, {f.Reserved53, g.Reserved53},
              {f.Reserved60, g.Reserved60}})
            EXPECT_EQ(x, y);
        // The lookups are compared by position, so a changed order counts as a difference.
        ASSERT_EQ(f.ImportedLookups.Count(), g.ImportedLookups.Count());
        for (int j = 0; j < f.ImportedLookups.Count(); ++j) {
            const TImportedLookup& l = *f.ImportedLookups.GetItem(j);
            const TImportedLookup& m = *g.ImportedLookups.GetItem(j);
            EXPECT_EQ(l.Number, m.Number);
            EXPECT_EQ(l.Code, m.Code);
            EXPECT_EQ(l.Text1, m.Text1);
            EXPECT_EQ(l.Text2, m.Text2);
            EXPECT_EQ(l.Flag, m.Flag);
            EXPECT_EQ(l.Action, m.Action);
        }
    }
    ASSERT_EQ(a.Indexes.Count(), b.Indexes.Count());
    for (int i = 0; i < a.Indexes.Count(); ++i) {
        const TTblIndex& x = *a.Indexes.GetItem(i);
        const TTblIndex& y = *b.Indexes.GetItem(i);
        EXPECT_EQ(x.Name, y.Name);
        EXPECT_EQ(x.Caption, y.Caption);
        EXPECT_EQ(x.Key, y.Key);
        EXPECT_EQ(x.IndexFile, y.IndexFile);
        EXPECT_EQ(x.UniqueMessage, y.UniqueMessage);
        for (auto [p, q] : {std::pair{x.Primary, y.Primary}, {x.Unique, y.Unique},
                            {x.NoOpenWithoutIndex, y.NoOpenWithoutIndex},
                            {x.KeyIsExpression, y.KeyIsExpression}, {x.CaseInsensitive, y.CaseInsensitive}})
            EXPECT_EQ(p, q);
    }
    ASSERT_EQ(a.Triggers.Count(), b.Triggers.Count());
    for (int i = 0; i < a.Triggers.Count(); ++i) {
        EXPECT_EQ(a.Triggers.GetItem(i)->Name, b.Triggers.GetItem(i)->Name);
        EXPECT_EQ(a.Triggers.GetItem(i)->Flag1, b.Triggers.GetItem(i)->Flag1);
        EXPECT_EQ(a.Triggers.GetItem(i)->Flag2, b.Triggers.GetItem(i)->Flag2);
    }
}

using TableDescription = TablesTest;

// Goes through the store and then through Assign. The copy is compared with the first description,
// not with the loaded one, so a loss in either step shows.
TEST_F(TableDescription, EveryStoredMemberSurvivesSaveLoadAndAssign)
{
    TTblInfo info;
    FillEverything(info);
    {
        // The inner block ends this store before the next one is opened, so the load does not read
        // through the object that wrote the data.
        OpenStore store;
        info.SaveToConfig(*store, -1, false);
    }
    // Saving clears the mark, and loading does so for the receiving description.
    EXPECT_EQ(info.Unsaved, 0);

    TTblInfo loaded;
    OpenStore store;
    ASSERT_TRUE(loaded.LoadFromConfig(*store, -1, false, 0, QStringLiteral("OC_NOM")));
    EXPECT_EQ(loaded.Unsaved, 0);
    ExpectSameStoredMembers(info, loaded);

    TTblInfo copy;
    copy.Assign(loaded);
    ExpectSameStoredMembers(info, copy);
    // A copied field must point to its new owner. If Assign copied the pointer as well, the field
    // would still refer to the source and dangle once that is gone.
    EXPECT_EQ(copy.Fields.GetItem(0)->Info, &copy);
}

TEST_F(TableDescription, PropertiesAreStoredWithTheirTypes)
{
    TTblInfo info;
    FillEverything(info);
    OpenStore store;
    info.SaveToConfig(*store, -1, false);
    // Walks the stored layout by name: the part of the table, then FIELDS, then one collection
    // named by the field's alias.
    const int part = store->OpenPart(-1, "OC_NOM", false);
    const int fields = store->OpenPart(part, "FIELDS", false);
    const int field = store->OpenCollection(fields, "Summa", false);
    // A negative number means the collection was not opened, and the type checks below would then
    // have nothing to read.
    ASSERT_GE(field, 0);
    TConfigBasePropRec rec;
    // Gathers the type of each property under its number. A number that was never stored reads as
    // 0 from the map.
    QMap<int, int> types;
    for (bool more = store->FirstProperty(field, rec); more; more = store->NextProperty(field, rec))
        types[rec.number] = rec.type;
    EXPECT_EQ(types.value(1), cptStr);
    EXPECT_EQ(types.value(10), cptBool);
    EXPECT_EQ(types.value(2), cptByte);     // a word stored in the smallest integer type
    EXPECT_EQ(types.value(3), cptDWord);    // 70000
    EXPECT_EQ(types.value(400), cptByte);
    // Numbers from 420 hold Text1 of the imported lookups, with the position added: 420 is the
    // first entry and 422 the third.
    EXPECT_EQ(types.value(420), cptStr);
    EXPECT_EQ(types.value(440), cptBool);
    // Fields are written in their stored order, property 9 straight after the caption.
    store->FirstProperty(field, rec);
    EXPECT_EQ(rec.number, 1);
    store->NextProperty(field, rec);
    EXPECT_EQ(rec.number, 9);
}

// Covers three sources for a value missing from the store: the collection's own name, a fixed
// default, or what the object held before loading.
TEST_F(TableDescription, OldAndSparseEntriesLoadWithTheirDefaults)
{
    {
        // Written by hand as an older program left it: no field name, no flag value 2, a
        // field without any property, an index and a trigger without a name property.
        OpenStore store;
        const int part = store->OpenPart(-1, "OLD", true);
        const int props = store->OpenCollection(part, "PROPERTY", true);
        store->WriteString(props, 1, "Старая");
        // Property 6 holds the flags. Loading adds 2 to the stored 1, giving 3, and drops the text
        // of property 7 because 2 was not set.
        store->WriteInteger(props, 6, 1);
        store->WriteString(props, 7, "не скрипт");
        store->CloseCollection(props);
        const int fields = store->OpenPart(part, "FIELDS", true);
        const int f = store->OpenCollection(fields, "KOD", true);
        // Property 2 is the field's kind. With no field name stored, the alias KOD serves as the
        // name.
        store->WriteWord(f, 2, 0);
        store->CloseCollection(f);
        // An empty collection is still a field: it loads as NAIM with kind 1 and Reserved53 set.
        store->CloseCollection(store->OpenCollection(fields, "NAIM", true));
        store->ClosePart(fields);
        const int indexes = store->OpenPart(part, "INDEXES", true);
        store->CloseCollection(store->OpenCollection(indexes, "IDX", true));
        store->ClosePart(indexes);
        const int triggers = store->OpenPart(part, "TRIGGERS", true);
        const int t = store->OpenCollection(triggers, "ENTRY", true);
        // A stored name wins over the name of the collection, so this trigger loads as REAL_NAME
        // and not as ENTRY. The index above has no such property and takes the name IDX.
        store->WriteString(t, 1, "REAL_NAME");
        store->CloseCollection(t);
        store->ClosePart(triggers);
        store->ClosePart(part);
    }
    TTblInfo info;
    info.ServerKind = 5;  // not stored: left as it was
    // Set beforehand for the same reason: loading must not reset a number the entry does not hold.
    info.Reserved107 = 9;
    OpenStore store;
    ASSERT_TRUE(info.LoadFromConfig(*store, -1, false, 0, "OLD"));
    EXPECT_EQ(info.Caption, QStringLiteral("Старая"));
    EXPECT_EQ(info.Flags, 3);
    EXPECT_TRUE(info.CreateScript.isEmpty());
    EXPECT_EQ(info.ServerKind, 5);
    EXPECT_EQ(info.Reserved107, 9);
    ASSERT_EQ(info.Fields.Count(), 2);
    EXPECT_EQ(info.Fields.GetItem(0)->FieldName, QStringLiteral("KOD"));
    EXPECT_EQ(info.Fields.GetItem(0)->Kind, 0);
    const TTblField& naim = *info.Fields.GetItem(1);
    EXPECT_EQ(naim.FieldName, QStringLiteral("NAIM"));
    EXPECT_EQ(naim.Kind, 1);
    EXPECT_TRUE(naim.Reserved53);
    EXPECT_EQ(info.Indexes.GetItem(0)->Name, QStringLiteral("IDX"));
    EXPECT_EQ(info.Triggers.GetItem(0)->Name, QStringLiteral("REAL_NAME"));

    // A description that keeps its script keeps it.
    TTblInfo scripted;
    scripted.Alias = "NEW";
    // The same 3 as above, but this time stored as 3, so the script is kept. The loaded flags
    // alone do not tell the two cases apart.
    scripted.Flags = 3;
    scripted.CreateScript = "CREATE TABLE NEW (A INT)";
    scripted.SaveToConfig(*store, -1, false);
    TTblInfo again;
    ASSERT_TRUE(again.LoadFromConfig(*store, -1, false, 0, "NEW"));
    EXPECT_EQ(again.CreateScript, scripted.CreateScript);
}

// A load can fail, stop after the header or also keep the stored images, and each outcome leaves
// different parts of the object filled.
TEST_F(TableDescription, MissingPartsAndHeaderOnlyLoads)
{
    OpenStore store;
    // The part exists but has no PROPERTY collection, which is not enough for a description, so
    // loading returns false just as for an unknown name.
    const int part = store->OpenPart(-1, "NOPROPS", true);
    store->ClosePart(part);
    TTblInfo info;
    EXPECT_FALSE(info.LoadFromConfig(*store, -1, false, 0, "NOPE"));
    EXPECT_FALSE(info.LoadFromConfig(*store, -1, false, 0, "NOPROPS"));
    // A new description starts as unsaved, and neither failed load clears that mark.
    EXPECT_EQ(info.Unsaved, 1);

    TTblInfo full;
    FillEverything(full);
    full.SaveToConfig(*store, -1, false);
    TTblInfo header;
    // Put in beforehand to show that a header load leaves the lists alone: KEPT stays, and the
    // stored field Summa and the stored index are not brought in.
    header.Fields.Add()->Alias = "KEPT";
    ASSERT_TRUE(header.LoadFromConfig(*store, -1, false, TTblInfo::kHeaderOnly, "OC_NOM"));
    EXPECT_EQ(header.Caption, full.Caption);
    ASSERT_EQ(header.Fields.Count(), 1);
    EXPECT_EQ(header.Fields.GetItem(0)->Alias, QStringLiteral("KEPT"));
    EXPECT_EQ(header.Indexes.Count(), 0);

    TTblInfo withImage;
    // The second argument asks the load to keep the images. They are held by the description and
    // by its fields, and FreeImages empties both.
    ASSERT_TRUE(withImage.LoadFromConfig(*store, -1, true, 0, "OC_NOM"));
    EXPECT_FALSE(withImage.Image.isEmpty());
    EXPECT_FALSE(withImage.Fields.GetItem(0)->Image.isEmpty());
    withImage.FreeImages();
    EXPECT_TRUE(withImage.Image.isEmpty());
    EXPECT_TRUE(withImage.Fields.GetItem(0)->Image.isEmpty());
}

TEST_F(TableDescription, ImportedLookupsBehindAnEmptyOneAreNotLost)
{
    TTblInfo info;
    info.Alias = "T";
    TTblField* f = info.Fields.Add();
    f->Alias = "A";
    f->ImportedLookups.Add()->Text1 = "first";
    f->ImportedLookups.Add();  // empty: not stored
    f->ImportedLookups.Add()->Text2 = "third";
    OpenStore store;
    info.SaveToConfig(*store, -1, false);
    TTblInfo loaded;
    ASSERT_TRUE(loaded.LoadFromConfig(*store, -1, false, 0, "T"));
    const TImportedLookups& lookups = loaded.Fields.GetItem(0)->ImportedLookups;
    // The empty entry is left out and the one behind it moves up, so the third entry comes back at
    // index 1.
    ASSERT_EQ(lookups.Count(), 2);
    EXPECT_EQ(lookups.GetItem(0)->Text1, QStringLiteral("first"));
    EXPECT_EQ(lookups.GetItem(1)->Text2, QStringLiteral("third"));
    EXPECT_EQ(lookups.GetItem(1)->Action, 2);

    // A field an older program stored with a gap (positions 0 and 2) keeps both.
    const int part = store->OpenPart(-1, "T", false);
    const int fields = store->OpenPart(part, "FIELDS", false);
    const int coll = store->OpenCollection(fields, "A", false);
    // Both numbers carry position 2. The save above filled positions 0 and 1, so this entry makes
    // three and is found at index 2.
    store->WriteLong(coll, 402, 0);
    store->WriteString(coll, 422, "gap");
    store->CloseCollection(coll);
    store->ClosePart(fields);
    store->ClosePart(part);
    TTblInfo gapped;
    ASSERT_TRUE(gapped.LoadFromConfig(*store, -1, false, 0, "T"));
    ASSERT_EQ(gapped.Fields.GetItem(0)->ImportedLookups.Count(), 3);
    EXPECT_EQ(gapped.Fields.GetItem(0)->ImportedLookups.GetItem(2)->Text1, QStringLiteral("gap"));

    // Past ten entries the stored numbers of two entries would meet: eleven are refused
    // before anything is written, ten are kept whole.
    TTblInfo many;
    many.Alias = "M";
    TTblField* m = many.Fields.Add();
    // The alias and the field name are the same, so the message expected below reads 'A' with
    // either of them.
    m->Alias = m->FieldName = "A";
    for (int i = 0; i < 11; ++i) {
        TImportedLookup* l = m->ImportedLookups.Add();
        l->Number = i + 1;
        l->Code = 7;
    }
    try {
        // The save must throw. The failed load of M further down then shows that the refusal came
        // before the entry was created.
        many.SaveToConfig(*store, -1, false);
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  M\nУ поля 'A' больше 10 импортированных подстановок.\n"
                                              "Описание не сохранено: удалите лишние"));
    }
    TTblInfo none;
    EXPECT_FALSE(none.LoadFromConfig(*store, -1, false, 0, "M"));
    // Index 10 is the eleventh entry. The ten left carry the numbers 1 to 10, so the last one, at
    // index 9, has number 10.
    m->ImportedLookups.Delete(10);
    many.SaveToConfig(*store, -1, false);
    TTblInfo manyLoaded;
    ASSERT_TRUE(manyLoaded.LoadFromConfig(*store, -1, false, 0, "M"));
    const TImportedLookups& ten = manyLoaded.Fields.GetItem(0)->ImportedLookups;
    ASSERT_EQ(ten.Count(), 10);
    EXPECT_EQ(ten.GetItem(0)->Code, 7);
    EXPECT_EQ(ten.GetItem(9)->Number, 10);

    TImportedLookup probe;
    // FindEqual ignores the outer spaces and returns the list's own entry, not a copy. With number
    // 1 the same text no longer matches, so the number counts too.
    probe.Text1 = " first ";
    EXPECT_EQ(lookups.FindEqual(probe), lookups.GetItem(0));
    probe.Number = 1;
    EXPECT_EQ(lookups.FindEqual(probe), nullptr);
}

TEST_F(TableDescription, IndexNamesAreQualifiedThroughAnOwnerAlias)
{
    // Makes ORA a database alias with an owner. The description below refers to it through its
    // Database member.
    services.owners["ORA"] = "OWNER";
    TTblInfo info;
    info.Alias = "T";
    info.Database = "ORA";
    info.Indexes.Add()->Name = "OWNER.IDX";
    info.Indexes.Add()->Name = "PLAIN";
    OpenStore store;
    // The owner is cut off on saving, so OWNER.IDX is stored in a collection named IDX, and
    // loading puts it back.
    info.SaveToConfig(*store, -1, true);
    const int part = store->OpenPart(-1, "T", false);
    const int indexes = store->OpenPart(part, "INDEXES", false);
    EXPECT_GE(store->OpenCollection(indexes, "IDX", false), 0);
    store->ClosePart(indexes);
    store->ClosePart(part);

    TTblInfo loaded;
    ASSERT_TRUE(loaded.LoadFromConfig(*store, -1, false, 0, "T"));
    EXPECT_EQ(loaded.Indexes.GetItem(0)->Name, QStringLiteral("OWNER.IDX"));
    // A name saved without an owner gains one on loading, so this round trip does not give back
    // the original text.
    EXPECT_EQ(loaded.Indexes.GetItem(1)->Name, QStringLiteral("OWNER.PLAIN"));
    TTblInfo unqualified;
    // With this option the names stay as stored, which shows that the owner is added by the load
    // and is not kept in the entry.
    ASSERT_TRUE(unqualified.LoadFromConfig(*store, -1, false, TTblInfo::kNoOwnerQualify, "T"));
    EXPECT_EQ(unqualified.Indexes.GetItem(0)->Name, QStringLiteral("IDX"));
}

// These checks work on objects in memory and need no store, so they run without the fixture.
TEST(TableDescriptionItems, IndexFileNamesMemoFlagAndClear)
{
    TTblIndex x;
    x.IndexFile = "orders.idx";
    // A file name set on the index wins over the type argument. Without one the table name gets
    // .MDX for 1 and .CDX for 2, and stays bare for 0.
    EXPECT_EQ(x.GetIndexFileName("ORDERS", 1), QStringLiteral("orders.idx"));
    x.IndexFile.clear();
    EXPECT_EQ(x.GetIndexFileName("ORDERS", 1), QStringLiteral("ORDERS.MDX"));
    EXPECT_EQ(x.GetIndexFileName("ORDERS", 2), QStringLiteral("ORDERS.CDX"));
    EXPECT_EQ(x.GetIndexFileName("ORDERS", 0), QStringLiteral("ORDERS"));

    // The loop variable is an int so that a failure prints a number; a byte would be printed as a
    // character.
    for (int subtype : {133, 135}) {
        TTblField f;
        f.Kind = 4;
        f.SubType = static_cast<quint8>(subtype);
        f.SetMemo(true);
        // For kind 4 with subtype 133 or 135 the memo flag cannot be switched off. The plain field
        // below shows that it normally can.
        f.SetMemo(false);
        EXPECT_TRUE(f.Memo) << subtype;
    }
    TTblField plain;
    plain.SetMemo(true);
    plain.SetMemo(false);
    EXPECT_FALSE(plain.Memo);
    // HasValueList follows the text: setting a list turns it on and setting an empty one turns it
    // off.
    plain.SetValueList("a\nb");
    EXPECT_TRUE(plain.HasValueList);
    plain.SetValueList({});
    EXPECT_FALSE(plain.HasValueList);

    TTblInfo info;
    FillEverything(info);
    // A new description starts with 1 here. Setting 0 first shows that Clear does not touch the
    // mark, although it resets the other members checked.
    info.Unsaved = 0;
    info.Clear();
    EXPECT_TRUE(info.Alias.isEmpty());
    // Clear returns to the defaults and not to zero: flags 2, index mode 1 and automatic creation
    // on.
    EXPECT_EQ(info.Flags, 2);
    EXPECT_EQ(info.IndexCreateMode, 1);
    EXPECT_TRUE(info.AutoCreate);
    EXPECT_EQ(info.Fields.Count(), 0);
    EXPECT_EQ(info.Unsaved, 0);

    EXPECT_EQ(ServerKindName(7), QStringLiteral("Oracle SQL"));
    // An unknown server kind gets a readable text, while an unknown subtype gives an empty string,
    // so callers have to test the two differently.
    EXPECT_EQ(ServerKindName(8), QStringLiteral("Неизвестный тип БД"));
    EXPECT_EQ(SubtypeName(136), QStringLiteral("GUID"));
    EXPECT_TRUE(SubtypeName(97).isEmpty());
    EXPECT_TRUE(SubtypeName(200).isEmpty());
}

}  // namespace
