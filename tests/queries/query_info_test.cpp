/*
 * These tests save query descriptions into a TConfigBase store, load them back and compare the
 * results member by member and as exported text. A TQueryInfo is filled in memory, MakeStore puts
 * it into a file in the fixture's installation, and Load finds it again by a key made of the group
 * and the name, or of the name alone at the root. ForEachQueryKey walks the stored parts and
 * yields such keys, so several tests feed its result to Load or check it after a Save or Remove.
 * The rest checks helpers around the descriptions: parameter lookup, macro substitution, resolving
 * store names and the parameter type codes.
 */
#include "query_store_fixture.h"

#include "platform/base/exception.h"
#include "support/user_kind_scope.h"
#include "tables/store_nodes.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A description with every stored member away from its default.
std::unique_ptr<TQueryInfo> FullQuery()
{
    // A member added to the stored form needs a value here too: one left at its default would
    // compare equal after a load even if it was never written.
    auto q = std::make_unique<TQueryInfo>();
    q->Name = QStringLiteral("Sales");
    q->DatabaseName = QStringLiteral("MAIN");
    q->Group = QStringLiteral("Отчеты");
    q->QueryType = 1;
    q->ReturnsRows = false;
    q->Editable = q->Cached = q->RefBook = q->ShowTree = q->RequestLive = true;
    // The numbers cross the widths an integer can be stored in: 300 is too large for a byte, 70000
    // too large for 16 bits, and -5 has to come back with its sign.
    q->TreeKeyField = 300;
    q->TreeGroupField = 70000;
    q->TreeTextField = -5;
    q->TreeCaption1 = QStringLiteral("Всё");
    q->TreeCaption2 = QStringLiteral("Ветви");
    q->TreeTopCode = QStringLiteral("0");
    q->TreeSeparator = QStringLiteral("/");
    q->TreeSQL = QStringLiteral("SELECT 1");
    q->FixedCols = 2;
    q->Description = QStringLiteral("Продажи");
    q->SQL = QStringLiteral("SELECT * FROM T WHERE %s AND A = :A");
    q->UpdateSQL = QStringLiteral("UPDATE T SET A = :A");
    q->InsertSQL = QStringLiteral("INSERT INTO T (A) VALUES (:A)");
    q->DeleteSQL = QStringLiteral("DELETE FROM T");
    q->StoredProcName = QStringLiteral("P_SALES");
    q->TfAlias = QStringLiteral("TF_SALES");
    q->VerBegin = QStringLiteral("4.1");
    q->VerEnd = QStringLiteral("5.0");
    q->History = QStringLiteral("создан");
    q->Author = QStringLiteral("ivanov");
    q->SavedAt = QStringLiteral("01.02.2003 10:11:12");
    TQueryParam* a = AddParam(*q, QStringLiteral("A"), qvtUnknown, QStringLiteral("x"));
    a->Length = 40;
    a->Description = QStringLiteral("Первый");
    // The last argument is the parameter's Kind, which the round trip expects back as 1 on the
    // second parameter.
    TQueryParam* b = AddParam(*q, QStringLiteral("Out"), qvtCurrency, QString(), 1);
    b->Length = -3;
    // A deleted parameter stays in the collection in memory, so this description holds three
    // parameters while a loaded one holds two.
    AddParam(*q, QStringLiteral("GONE"), qvtString, QString())->Deleted = true;
    TFieldDesc* f = q->Fields.Add();
    f->Name = QStringLiteral("Summa");
    f->Totals = f->NotNull = f->Unique = true;
    // Search is true on a new field, so false is the value that shows it was stored.
    f->Search = false;
    f->Default = QStringLiteral("0");
    f->Place = QStringLiteral("SUM@PLACE");
    f->TypeCode = qvtNumber;
    f->Precision = 2;
    f->Description = QStringLiteral("Сумма");
    // Apart from its name this field keeps its defaults, which lets the round trip check that an
    // unknown type and a precision of -1 survive.
    q->Fields.Add()->Name = QStringLiteral("Plain");
    q->Fields.Add()->Hidden = true;
    q->Columns.Add()->ColName = QStringLiteral("SUMMA");
    q->ToolBar.Add()->ButtonID = QStringLiteral("7");
    for (int i = 0; i < 3; ++i) {
        TMacroParam* m = q->MacroParams.Add();
        m->Value = QStringLiteral("V%1").arg(i);
        m->Description = QStringLiteral("Макро %1").arg(i);
        // The values are V0, V1 and V2, and the first two are marked as excess, so V2 alone is
        // written.
        m->Excess = i < 2;
    }
    return q;
}

}  // namespace

// A parameter is found by its name without case, Cyrillic names and letters outside ASCII
// as Qt compares them; the first of two alike is the one found.
TEST(QueryParamsFind, NamesAreFoundWithoutCase)
{
    TQueryInfo info;
    // The position in this list is the index the cases expect. "id" at 3 repeats "Id" at 0 and
    // must not be the one found; the last name is the Kelvin sign, which folds to the letter k.
    for (const char16_t* name : {u"Id", u"ID_2", u"Сумма", u"id", u"ÄB", u"\u212A"})
        info.Params.Add()->Name = QString::fromUtf16(name);
    // The misses guard against comparing only a part of the name: "I" and "ID_" are beginnings of
    // stored names, and "ID_23" is "ID_2" with one letter more. "AB" must miss although "äb" finds
    // index 4, because case is ignored but accents are not. An empty name finds nothing.
    const struct {
        const char16_t* name;
        int found;  // the index of the parameter found, -1 for none
    } cases[] = {{u"ID", 0}, {u"iD", 0}, {u"id_2", 1}, {u"I", -1}, {u"ID_", -1}, {u"ID_23", -1},
                 {u"СУММА", 2}, {u"сумма", 2}, {u"Сумм", -1}, {u"äb", 4}, {u"AB", -1}, {u"k", 5},
                 {u"", -1}, {u"ID_2\u00e9", -1}};
    for (const auto& c : cases) {
        const TQueryParam* found = info.Params.Find(QString::fromUtf16(c.name));
        // Pointers are compared, not names, so finding the twin at index 3 instead of index 0
        // would fail.
        EXPECT_EQ(found, c.found < 0 ? nullptr : info.Params.GetItem(c.found))
            << QString::fromUtf16(c.name).toStdString();
    }
}

TEST_F(QueryStoreTest, EveryStoredMemberAndCollectionRoundTrips)
{
    const auto q = FullQuery();
    MakeStore(QStringLiteral("queries.dat"), {q.get()});
    TConfigBase store;
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QStringLiteral("QR")));
    TQueryInfo r;
    r.Load(store, QStringLiteral("Отчеты.Sales"));
    // Name is checked apart from the members below because it does not come back as given: Sales
    // is read as SALES, and both aliases are built from that spelling.
    EXPECT_EQ(r.Name, QStringLiteral("SALES"));
    EXPECT_EQ(r.Group, q->Group);
    EXPECT_EQ(r.ReferenceAlias(), QStringLiteral("Отчеты.SALES"));
    EXPECT_EQ(r.FullName(), QStringLiteral("Отчеты.SALES"));
    // Each entry is a pointer to a member, applied to the loaded and to the original description.
    // A string member missing from this list is not compared, so extend it together with
    // FullQuery.
    for (auto member : {&TQueryInfo::DatabaseName, &TQueryInfo::TreeCaption1, &TQueryInfo::TreeCaption2,
                        &TQueryInfo::TreeTopCode, &TQueryInfo::TreeSeparator, &TQueryInfo::TreeSQL,
                        &TQueryInfo::Description, &TQueryInfo::SQL, &TQueryInfo::UpdateSQL,
                        &TQueryInfo::InsertSQL, &TQueryInfo::DeleteSQL, &TQueryInfo::StoredProcName,
                        &TQueryInfo::TfAlias, &TQueryInfo::VerBegin, &TQueryInfo::VerEnd, &TQueryInfo::History,
                        &TQueryInfo::Author, &TQueryInfo::SavedAt})
        EXPECT_EQ(r.*member, q.get()->*member);
    for (auto member : {&TQueryInfo::ReturnsRows, &TQueryInfo::Editable, &TQueryInfo::Cached, &TQueryInfo::RefBook,
                        &TQueryInfo::ShowTree, &TQueryInfo::RequestLive})
        EXPECT_EQ(r.*member, q.get()->*member);
    for (auto member : {&TQueryInfo::TreeKeyField, &TQueryInfo::TreeGroupField, &TQueryInfo::TreeTextField,
                        &TQueryInfo::FixedCols})
        EXPECT_EQ(r.*member, q.get()->*member);
    EXPECT_EQ(r.QueryType, 1);

    // The counts are asserted rather than expected, since the lines that follow take items by
    // index.
    ASSERT_EQ(r.Params.Count(), 2);  // the deleted one is not written
    EXPECT_EQ(r.Params.GetItem(0)->Name, QStringLiteral("A"));
    EXPECT_EQ(r.Params.GetItem(0)->TypeCode, qvtUnknown);
    EXPECT_EQ(r.Params.GetItem(0)->Length, 40);
    EXPECT_EQ(r.Params.GetItem(0)->Value, QStringLiteral("x"));
    EXPECT_EQ(r.Params.GetItem(0)->Description, QStringLiteral("Первый"));
    EXPECT_EQ(r.Params.GetItem(1)->Name, QStringLiteral("Out"));
    EXPECT_EQ(r.Params.GetItem(1)->TypeCode, qvtCurrency);
    EXPECT_EQ(r.Params.GetItem(1)->Kind, 1);
    EXPECT_EQ(r.Params.GetItem(1)->Length, -3);
    EXPECT_EQ(r.Params.Find(QStringLiteral("out")), r.Params.GetItem(1));

    ASSERT_EQ(r.Fields.Count(), 2);  // the hidden one is not written
    const TFieldDesc& f = *r.Fields.GetItem(0);
    EXPECT_EQ(f.Name, QStringLiteral("Summa"));
    EXPECT_TRUE(f.Totals && f.NotNull && f.Unique);
    EXPECT_FALSE(f.Search);
    EXPECT_EQ(f.Default, QStringLiteral("0"));
    EXPECT_EQ(f.Place, QStringLiteral("SUM@PLACE"));
    EXPECT_EQ(f.TypeCode, qvtNumber);
    EXPECT_EQ(f.Precision, 2);
    EXPECT_EQ(f.Description, QStringLiteral("Сумма"));
    // This is the field named Plain: its unknown type and its precision are both -1 and must not
    // return as a large unsigned number.
    EXPECT_EQ(r.Fields.GetItem(1)->TypeCode, qvtUnknown);
    EXPECT_EQ(r.Fields.GetItem(1)->Precision, -1);
    EXPECT_TRUE(r.Fields.GetItem(1)->Search);

    ASSERT_EQ(r.Columns.Count(), 1);
    EXPECT_EQ(r.Columns.GetItem(0)->ColName, QStringLiteral("SUMMA"));
    ASSERT_EQ(r.ToolBar.Count(), 1);
    EXPECT_EQ(r.ToolBar.GetItem(0)->ButtonID, QStringLiteral("7"));
    // Only the third macro parameter was written, as PARAM1.
    ASSERT_EQ(r.MacroParams.Count(), 1);
    EXPECT_EQ(r.MacroParams.GetItem(0)->Value, QStringLiteral("V2"));
    EXPECT_EQ(r.MacroParams.GetItem(0)->Description, QStringLiteral("Макро 2"));
    // Each node opens its part inside the handle of the one before. They are destroyed in the
    // reverse order of declaration, so the collection goes first and the group last.
    TStoreNode group(store, store.OpenPart(-1, QStringLiteral("Отчеты"), false), true);
    TStoreNode part(store, store.OpenPart(group.Handle(), QStringLiteral("Sales"), false), true);
    TStoreNode macros(store, store.OpenPart(part.Handle(), QStringLiteral("MACROPARAMS"), false), true);
    TStoreNode first(store, store.OpenCollection(macros.Handle(), QStringLiteral("PARAM1"), false), false);
    EXPECT_TRUE(first);

    // Assign and the copy constructor copy everything, the run-time members included.
    r.Caption = QStringLiteral("Заголовок");
    // Form points at r itself, so the check on the copy shows that the pointer is taken over
    // unchanged and not turned towards the copy.
    r.Form = &r;
    TQueryInfo copy(r);
    EXPECT_EQ(copy.Caption, r.Caption);
    EXPECT_EQ(copy.Form, &r);
    EXPECT_EQ(copy.Params.Count(), 2);
    EXPECT_EQ(copy.MacroParams.GetItem(0)->Value, QStringLiteral("V2"));
    EXPECT_EQ(copy.SavedAt, r.SavedAt);
}

// The stored form exactly: PROP in the table's order with the integer width rule, -1 as the
// DWORD of its pattern, FIELDS in the order 0, 1, 2, 3, 4, 5, 8, 6, 7, 9.
TEST_F(QueryStoreTest, StoredFormIsTheLayoutOtherProgramsRead)
{
    auto q = SimpleQuery(QStringLiteral("q1"), QStringLiteral("SELECT :P"));
    // 256 is the first value too large for a byte and 65536 the first too large for 16 bits, so
    // the text must show WORD and DWORD here, while the text field's default of 3 stays a BYTE.
    q->TreeKeyField = 256;
    q->TreeGroupField = 65536;
    AddParam(*q, QStringLiteral("p"), qvtUnknown, QString());
    q->Fields.Add()->Name = QStringLiteral("f");
    q->MacroParams.Add()->Value = QStringLiteral("m");
    MakeStore(QStringLiteral("queries.dat"), {q.get()});
    const QByteArray text = TextOf(QStringLiteral("queries.dat"));
    // The part keeps the spelling q1 while entry 0 holds Q1. Parameters and fields do the
    // opposite: their collections are named P and F, and entry 0 keeps the name as given. COLUMNS
    // and TOOLBAR are written even when they have no entries. Letters outside ASCII are spelled as
    // escapes because the comparison is made on bytes.
    const char* const expected =
        "PART=\"q1\"\r\n"
        "COLLECT=\"PROP\"\r\n"
        "0, STR=\"Q1\"\r\n"
        "1, STR=\"\"\r\n"
        "2, BYTE=0\r\n"
        "3, STR=\"\"\r\n"
        "4, STR=\"SELECT :P\"\r\n"
        "10, STR=\"\"\r\n"
        "11, STR=\"\"\r\n"
        "12, STR=\"\"\r\n"
        "5, STR=\"\"\r\n"
        "6, BOOL=true\r\n"
        "7, STR=\"\xce\xf1\xed\xee\xe2\xed\xe0\xff\"\r\n"
        "8, BOOL=false\r\n"
        "25, BOOL=false\r\n"
        "13, BOOL=false\r\n"
        "14, BOOL=false\r\n"
        "9, BYTE=0\r\n"
        "15, BOOL=false\r\n"
        "16, WORD=256\r\n"
        "17, DWORD=65536\r\n"
        "18, BYTE=3\r\n"
        "19, STR=\"\xc2\xf1\xe5\"\r\n"
        "20, STR=\"\xce\xf1\xed\xee\xe2\xed\xfb\xe5\"\r\n"
        "21, STR=\"\"\r\n"
        "22, STR=\"\"\r\n"
        "23, STR=\"\"\r\n"
        "24, STR=\"\"\r\n"
        "100, STR=\"\"\r\n"
        "101, STR=\"\"\r\n"
        "102, STR=\"\"\r\n"
        "103, STR=\"\"\r\n"
        "104, STR=\"\"\r\n"
        "ENDCOL\r\n"
        "PART=\"PARAMS\"\r\n"
        "COLLECT=\"P\"\r\n"
        "0, STR=\"p\"\r\n"
        "1, DWORD=-1\r\n"
        "2, BYTE=0\r\n"
        "3, BYTE=0\r\n"
        "4, STR=\"\"\r\n"
        "5, STR=\"\"\r\n"
        "ENDCOL\r\n"
        "ENDPART\r\n"
        "PART=\"FIELDS\"\r\n"
        "COLLECT=\"F\"\r\n"
        "0, STR=\"f\"\r\n"
        "1, STR=\"\"\r\n"
        "2, DWORD=-1\r\n"
        "3, DWORD=-1\r\n"
        "4, BOOL=false\r\n"
        "5, BOOL=false\r\n"
        "8, BOOL=false\r\n"
        "6, STR=\"\"\r\n"
        "7, STR=\"\"\r\n"
        "9, BOOL=true\r\n"
        "ENDCOL\r\n"
        "ENDPART\r\n"
        "PART=\"COLUMNS\"\r\n"
        "ENDPART\r\n"
        "PART=\"TOOLBAR\"\r\n"
        "ENDPART\r\n"
        "PART=\"MACROPARAMS\"\r\n"
        "COLLECT=\"PARAM1\"\r\n"
        "0, STR=\"m\"\r\n"
        "1, STR=\"\"\r\n"
        "ENDCOL\r\n"
        "ENDPART\r\n"
        "ENDPART\r\n";
    EXPECT_EQ(text, QByteArray(expected));
}

// A store read whole and written into a new store gives the same store, byte for byte in its
// text form, and the text form imported again gives it too. (A part keeps the name it was
// saved under while PROP holds the name upper-cased, so names are upper-case here.)
TEST_F(QueryStoreTest, AStoreReadAndWrittenAgainIsTheSame)
{
    const auto full = FullQuery();
    full->Name = QStringLiteral("SALES");
    auto main = SimpleQuery(QStringLiteral("MAIN1"), QStringLiteral("SELECT 1"));
    AddParam(*main, QStringLiteral("D"), qvtDate, QStringLiteral("01.01.2000"));
    auto other = SimpleQuery(QStringLiteral("OTHER"), QStringLiteral("SELECT 2"));
    other->Group = QStringLiteral("Отчеты");
    // With the first mark cleared, V0 and V2 are written and V1 is left out. The copy therefore
    // has to number two macro parameters, not one, exactly as the first store did.
    full->MacroParams.GetItem(0)->Excess = false;
    MakeStore(QStringLiteral("a.dat"), {main.get(), full.get(), other.get()});

    TConfigBase a;
    ASSERT_TRUE(a.Open(QStringLiteral("a.dat"), false, QStringLiteral("QR")));
    std::vector<std::unique_ptr<TQueryInfo>> read;
    QStringList keys;
    // Load runs inside the walk, so the callback opens parts of the same store while
    // ForEachQueryKey is still going through it.
    ForEachQueryKey(a, [&](const QString& key) {
        keys << key;
        read.push_back(std::make_unique<TQueryInfo>());
        read.back()->Load(a, key);
    });
    a.Close();
    // Keys come in stored order: the root query by its bare name, then the two of the group with
    // its prefix, SALES before OTHER as they were saved.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("MAIN1"), QStringLiteral("Отчеты.SALES"), QStringLiteral("Отчеты.OTHER")}));
    TConfigBase b;
    ASSERT_TRUE(b.Create(QStringLiteral("b.dat")));
    b.SetSign(2, QStringLiteral("QR"));
    // Saving in the order of the walk matters: the same descriptions in another order would give a
    // different text.
    for (const auto& info : read) info->Save(b);
    b.Close();
    // This has to come before the import below, which reads the text file a.dat.txt.
    const QByteArray text = TextOf(QStringLiteral("a.dat"));
    EXPECT_EQ(TextOf(QStringLiteral("b.dat")), text);

    TConfigBase c;
    ASSERT_TRUE(c.Create(QStringLiteral("c.dat")));
    c.ImportText(QStringLiteral("a.dat.txt"));
    c.Close();
    EXPECT_EQ(TextOf(QStringLiteral("c.dat")), text);
}

// The main group spelled in capitals and an empty group are both the root; the reference
// alias is then the bare name, and the main group's name is no key.
TEST_F(QueryStoreTest, EmptyAndCapitalisedMainGroupAreTheRoot)
{
    auto capital = SimpleQuery(QStringLiteral("Caps"), QStringLiteral("SELECT 1"));
    capital->Group = QStringLiteral("ОСНОВНАЯ");
    auto empty = SimpleQuery(QStringLiteral("Empty"), QStringLiteral("SELECT 2"));
    empty->Group.clear();
    EXPECT_EQ(empty->ReferenceAlias(), QStringLiteral("Empty"));
    EXPECT_EQ(capital->ReferenceAlias(), QStringLiteral("Caps"));
    MakeStore(QStringLiteral("queries.dat"), {capital.get(), empty.get()});
    TConfigBase store;
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QString()));
    QStringList keys;
    ForEachQueryKey(store, [&](const QString& key) { keys << key; });
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Caps"), QStringLiteral("Empty")}));
    TQueryInfo r;
    // The part was saved as Empty, so this also shows that a key is matched without regard to
    // case.
    r.Load(store, QStringLiteral("empty"));
    EXPECT_EQ(r.SQL, QStringLiteral("SELECT 2"));
    // The empty group was stored as such and is read back empty. The default group name appears
    // only when no value is stored, as with a part that has no PROP.
    EXPECT_TRUE(r.Group.isEmpty());
    TQueryInfo viaGroup;
    try {
        // The text before the point is looked up as a part. Queries of the main group lie directly
        // at the root, so no part of that name exists and the load throws.
        viaGroup.Load(store, QStringLiteral("Основная.Caps"));
        FAIL() << "the main group's name found a part";
    } catch (const ECfgBase_NoPart& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Раздел с именем \"Основная\" не найден"));
    }
}

TEST_F(QueryStoreTest, KeysSplitAtTheFirstPointAndMissingPartsAreNamed)
{
    // The point is inside the name, so the full key G.N.X must be read as group G and name N.X.
    // Splitting at the last point would look for a group G.N instead.
    auto dotted = SimpleQuery(QStringLiteral("N.X"), QStringLiteral("SELECT 3"));
    dotted->Group = QStringLiteral("G");
    MakeStore(QStringLiteral("queries.dat"), {dotted.get()});
    TConfigBase store;
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QString()));
    TQueryInfo r;
    r.Load(store, QStringLiteral("G.N.X"));
    EXPECT_EQ(r.SQL, QStringLiteral("SELECT 3"));
    // The message names the part at which the search stopped: Y when the group G exists, H when
    // the group itself is missing, and the whole key when it has no point.
    struct Case {
        const char* key;
        const char* message;
    } cases[] = {
        {"G.Y", "Раздел с именем \"Y\" не найден"},
        {"H.N.X", "Раздел с именем \"H\" не найден"},
        {"Nothing", "Раздел с именем \"Nothing\" не найден"},
    };
    for (const Case& c : cases) {
        // A new description for each key keeps a failed load from influencing the next one.
        TQueryInfo missing;
        try {
            missing.Load(store, QString::fromUtf8(c.key));
            ADD_FAILURE() << c.key;
        } catch (const ECfgBase_NoPart& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.key;
        }
    }
}

// Parameters whose names differ only in case would collapse into one collection: the save is
// refused before anything is written, and the stored description stays.
// A named query's SQL runs with the login of whoever opens it: an ordinary user writes none
// into a store, however he reaches the store.
TEST_F(QueryStoreTest, AnOrdinaryUserWritesNoQuery)
{
    auto q = SimpleQuery(QStringLiteral("Q"), QStringLiteral("SELECT 1"));
    // The store has to be made before the scope below turns the user into an ordinary one, because
    // from then on a Save throws.
    MakeStore(QStringLiteral("queries.dat"), {q.get()});
    const QByteArray before = TextOf(QStringLiteral("queries.dat"));
    const UserKindScope ordinary(ukOrdinary);
    auto other = SimpleQuery(QStringLiteral("DROP_ALL"), QStringLiteral("DELETE FROM X"));
    q->SQL = QStringLiteral("DELETE FROM X");
    TConfigBase store;
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QString()));
    // Both ways of writing are tried: replacing the stored Q with other SQL and adding a query the
    // store does not have yet.
    for (TQueryInfo* info : {q.get(), other.get()}) {
        try {
            info->Save(store);
            ADD_FAILURE() << "saved " << info->Name.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Команда доступна только администратору"));
        }
    }
    store.Close();
    // Equal text shows that the refusals left no trace, not even an empty part for DROP_ALL.
    EXPECT_EQ(TextOf(QStringLiteral("queries.dat")), before);
}

TEST_F(QueryStoreTest, ParametersDifferingOnlyInCaseAreRefused)
{
    auto q = SimpleQuery(QStringLiteral("Q"), QStringLiteral("SELECT :a"));
    AddParam(*q, QStringLiteral("a"), qvtString, QStringLiteral("old"));
    MakeStore(QStringLiteral("queries.dat"), {q.get()});
    const QByteArray before = TextOf(QStringLiteral("queries.dat"));
    q->SQL = QStringLiteral("SELECT :a, :A");
    // Collections are named by the upper-cased parameter name, so a and A would both be stored as
    // A and the second would overwrite the first.
    AddParam(*q, QStringLiteral("A"), qvtString, QStringLiteral("new"));
    TConfigBase store;
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QString()));
    try {
        q->Save(store);
        FAIL() << "saved";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Параметры запроса различаются только регистром букв: a, A"));
    }
    // A deleted twin is no twin.
    q->Params.GetItem(1)->Deleted = true;
    store.Close();
    EXPECT_EQ(TextOf(QStringLiteral("queries.dat")), before);

    // A store that already holds such a pair (written by another program) still loads both.
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QString()));
    {
        const int params = store.OpenPath(-1, QStringLiteral("Q\\PARAMS"), false, false);
        ASSERT_GE(params, 0);
        // The collection is called A2 because the name A is already taken by the parameter a. Load
        // takes the parameter's name from entry 0, not from the collection, so the pair comes back
        // as a and A.
        const int second = store.OpenCollection(params, QStringLiteral("A2"), true);
        store.WriteString(second, 0, QStringLiteral("A"));
        // The collection is closed before the part that contains it.
        store.CloseCollection(second);
        store.ClosePart(params);
    }
    TQueryInfo r;
    r.Load(store, QStringLiteral("Q"));
    ASSERT_EQ(r.Params.Count(), 2);
    EXPECT_EQ(r.Params.GetItem(1)->Name, QStringLiteral("A"));
    // One live parameter named a is left in q, so the same description that was refused above is
    // now accepted.
    EXPECT_NO_THROW(q->Save(store));
}

// Missing PROP, PARAMS, FIELDS, COLUMNS, TOOLBAR and MACROPARAMS read as defaults; a part
// whose first entry is a part is a group until an entry carrying a collection is met.
TEST_F(QueryStoreTest, BarePartsReadAsDefaultsAndTheWalkFollowsTheEntries)
{
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("queries.dat")));
        // The handle -1 stands for the root of the store. The part is created and closed at once,
        // which leaves it without a single entry.
        store.ClosePart(store.OpenPart(-1, QStringLiteral("Bare"), true));
        const int mixed = store.OpenPart(-1, QStringLiteral("Mixed"), true);
        // Inner has to be created before PROP: the order of the entries decides that Mixed counts
        // as a group first and yields the key Mixed.Inner.
        store.ClosePart(store.OpenPart(mixed, QStringLiteral("Inner"), true));
        const int prop = store.OpenCollection(mixed, QStringLiteral("PROP"), true);
        store.WriteString(prop, 4, QStringLiteral("SELECT 5"));
        store.WriteLong(prop, 2, 0x101);  // the low byte is the type
        store.CloseCollection(prop);
        // This part follows PROP, when Mixed already counts as a description, so it must not give
        // a key Mixed.After.
        store.ClosePart(store.OpenPart(mixed, QStringLiteral("After"), true));
        store.ClosePart(mixed);
        // A collection lying directly at the root is not a query, and the walk has to pass over
        // it.
        store.CloseCollection(store.OpenCollection(-1, QStringLiteral("LOOSE"), true));
        store.Close();
    }
    TConfigBase store;
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QString()));
    QStringList keys;
    ForEachQueryKey(store, [&](const QString& key) { keys << key; });
    // Bare has no entry; Mixed is a group until its PROP, and then a description.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Mixed.Inner"), QStringLiteral("Mixed")}));
    // The walk gives no key for Bare, yet loading it by name works and leaves the defaults in
    // place.
    TQueryInfo bare;
    bare.Load(store, QStringLiteral("Bare"));
    EXPECT_TRUE(bare.Name.isEmpty());
    EXPECT_EQ(bare.Group, QStringLiteral("Основная"));
    EXPECT_EQ(bare.TreeCaption1, QStringLiteral("Все"));
    EXPECT_EQ(bare.TreeTextField, 3);
    EXPECT_TRUE(bare.ReturnsRows);
    TQueryInfo mixed;
    mixed.Load(store, QStringLiteral("Mixed"));
    EXPECT_EQ(mixed.SQL, QStringLiteral("SELECT 5"));
    // 0x101 was stored, and its low byte is 1; taking the whole number would give 257.
    EXPECT_EQ(mixed.QueryType, 1);
    // Counts cannot be negative, so a sum of zero means that each of the four collections is
    // empty.
    EXPECT_EQ(mixed.Params.Count() + mixed.Fields.Count() + mixed.MacroParams.Count() + mixed.Columns.Count(), 0);
}

TEST_F(QueryStoreTest, RemoveDeletesTheGroupOnceEmpty)
{
    auto a = SimpleQuery(QStringLiteral("A"), QStringLiteral("SELECT 1"));
    a->Group = QStringLiteral("G");
    auto b = SimpleQuery(QStringLiteral("B"), QStringLiteral("SELECT 2"));
    // The groups G and g are one part, which keeps the spelling it was first saved with; that is
    // why B is listed as G.B below.
    b->Group = QStringLiteral("g");
    auto root = SimpleQuery(QStringLiteral("R"), QStringLiteral("SELECT 3"));
    MakeStore(QStringLiteral("queries.dat"), {a.get(), b.get(), root.get()});
    TConfigBase store;
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QString()));
    // The store is walked anew on each call, so every check sees the state left by the last
    // Remove.
    auto keys = [&] {
        QStringList list;
        ForEachQueryKey(store, [&](const QString& key) { list << key; });
        return list;
    };
    // G still holds B after this, so the group has to stay; only the removal of B empties it.
    a->Remove(store);
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("G.B"), QStringLiteral("R")}));
    b->Remove(store);
    EXPECT_EQ(keys(), QStringList{QStringLiteral("R")});
    // With creation switched off, OpenPart answers a missing part with a negative handle.
    EXPECT_LT(store.OpenPart(-1, QStringLiteral("G"), false), 0);
    b->Remove(store);  // its group is gone: nothing happens
    root->Remove(store);
    EXPECT_TRUE(keys().isEmpty());
}

TEST(SubstituteMacroParams, PlaceholdersTakeTheValuesInOrder)
{
    // A plain %s takes the next value, while %0:s names one by its number, counted from 0, and
    // does not use up a turn: "%s|%1:s|%s" with a and b gives a, b, b. There the reference %1:s
    // resolves beside two plain placeholders; next to a single one, in "%1:s and %s", it stays as
    // text. A doubled percent sign becomes one, and the s after it is ordinary text.
    struct Case {
        const char* text;
        QStringList values;
        int count;
        const char* expected;
    } cases[] = {
        {"x %s y %S z %0:s", {"1", "2"}, 2, "x 1 y 2 z 1"},
        {"a %%s b %s", {"v"}, 1, "a %s b v"},
        {"%1:s and %s", {"v", "w"}, 2, "%1:s and v"},           // fewer placeholders than values
        {"%s %s %s", {"a", "b"}, 2, "a b %s"},                   // placeholders beyond the count
        {"%S%s", {"", "b"}, 2, "b"},                             // an empty value
        {"%s-%s", {"%s", "x"}, 2, "%s-x"},                       // a value is never searched again
        {"%s %0:s %s", {"%0:s", "y"}, 2, "%0:s %0:s y"},         // nor is a numbered reference in it
        {"%s|%1:s|%s", {"a", "b"}, 2, "a|b|b"},
        {"100%% of %s", {"T"}, 1, "100% of T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteMacroParams(QString::fromUtf8(c.text), c.values, c.count), QString::fromUtf8(c.expected))
            << c.text;
}

TEST_F(QueryStoreTest, StoreNamesResolveThroughTheMappingAndTheQueryFolder)
{
    // No folder is set yet, so a bare file name is returned as it is, and so is a full path.
    EXPECT_EQ(ResolveQueryStorePath(QStringLiteral("queries.dat")), QStringLiteral("queries.dat"));
    EXPECT_EQ(ResolveQueryStorePath(QStringLiteral("C:\\q\\queries.dat")), QStringLiteral("C:\\q\\queries.dat"));
    StorePlaces().QueriesDatFolder = QStringLiteral("D:\\Q");
    EXPECT_EQ(ResolveQueryStorePath(QStringLiteral("queries.dat")), QStringLiteral("D:\\Q\\queries.dat"));
    // A folder of nothing but blanks counts as no folder; otherwise the blanks would end up in
    // front of the file name.
    StorePlaces().QueriesDatFolder = QStringLiteral("  ");
    EXPECT_EQ(ResolveQueryStorePath(QStringLiteral("queries.dat")), QStringLiteral("queries.dat"));
    // The folder now ends in a backslash, and the last check expects D:\Q\QUERTRAN.DAT, without a
    // second one.
    StorePlaces().QueriesDatFolder = QStringLiteral("D:\\Q\\");
    // A mapped place ending in a backslash is a folder: the file name is appended in the spelling
    // asked for, QuerComm.dat, though it was registered in capitals. A place without it is the
    // complete file path and replaces the name, as with opl.dat. Both win over the query folder,
    // which serves only names that are not mapped.
    RegisterDatPath(QStringLiteral("QUERCOMM.DAT"), QStringLiteral("E:\\shared\\"));
    RegisterDatPath(QStringLiteral("QUEROPL.DAT"), QStringLiteral("E:\\other\\opl.dat"));
    EXPECT_EQ(ResolveQueryStorePath(QStringLiteral("QuerComm.dat")), QStringLiteral("E:\\shared\\QuerComm.dat"));
    EXPECT_EQ(ResolveQueryStorePath(QStringLiteral("QUEROPL.DAT")), QStringLiteral("E:\\other\\opl.dat"));
    EXPECT_EQ(ResolveQueryStorePath(QStringLiteral("QUERTRAN.DAT")), QStringLiteral("D:\\Q\\QUERTRAN.DAT"));
}

TEST(QueryParamTypes, CodesAndNames)
{
    // Several field types share a code: the whole numbers give 4, and dates with or without a time
    // give 2. Types without a code, such as ftTime and ftMemo, give -1; 0 is a real code, that of
    // ftFloat.
    const std::pair<TFieldType, int> codes[] = {
        {ftString, 1}, {ftSmallint, 4}, {ftInteger, 4},  {ftWord, 4},  {ftAutoInc, 4}, {ftBoolean, 3},
        {ftFloat, 0},  {ftCurrency, 5}, {ftDate, 2},     {ftDateTime, 2}, {ftBlob, 6},  {ftUnknown, -1},
        {ftBCD, -1},   {ftTime, -1},    {ftBytes, -1},   {ftMemo, -1},
    };
    for (const auto& [type, code] : codes) EXPECT_EQ(QueryParamTypeCode(type), code) << int(type);
    const char* const names[] = {"неизвестный", "числовой", "символьный", "дата",
                                 "логический",  "целый",    "денежная сумма", "изображение"};
    // The codes begin at -1, so the table is read one place further on: -1 takes the first name
    // and 6 the eighth.
    for (int code = -1; code <= 6; ++code) EXPECT_EQ(QueryParamTypeName(code), QString::fromUtf8(names[code + 1]));
    // Codes beyond both ends of the range give an empty name, not the name used for an unknown
    // type.
    EXPECT_TRUE(QueryParamTypeName(7).isEmpty());
    EXPECT_TRUE(QueryParamTypeName(-2).isEmpty());
    // The editor has its own wording: code 5 is named differently here than in the table above.
    EXPECT_EQ(QueryParamEditorTypeName(5), QStringLiteral("Денежный"));
}
