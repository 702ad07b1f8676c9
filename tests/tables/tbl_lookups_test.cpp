/*
 * Checks the table description object, from its text lookups down to the descriptors, definitions
 * and values it gives the data-access layer. One fixture keeps a description purely in memory; the
 * other turns a similar one into a real SQLite table and leaves a fresh row in insert state for
 * the tests to fill. Descriptor and comparison rules run from tables of cases, where input columns
 * such as the server kind stand beside the expected result. Parameters, the user name and new
 * numbers come from a FakeTblServices object, which the code under test reaches without being
 * handed it. Field positions are part of the expectations, so a field inserted in the middle of
 * the first fixture breaks tests that never name it.
 */
#include "platform/base/string_list.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables_fixture.h"

#include <QRegularExpression>

namespace {

// Returns the index still held by the description, so a caller can set further flags on it. The
// tests go on using such pointers after adding more indexes, so a later Add must not move the
// earlier ones.
TTblIndex* AddIndex(TTblInfo& info, const QString& name, const QString& key, bool primary = false)
{
    TTblIndex* x = info.Indexes.Add();
    x->Name = name;
    x->Key = key;
    x->Primary = primary;
    return x;
}

// A description of the usual shapes: money, name, date, flag and a field the table form adds.
class DescriptionLookups : public ::testing::Test {
protected:
    // The tests address these fields by position: SUMMA 0, NAIM 1, DATA 2, OK 3, CALC 4, NOM 5.
    // CALC is not physical and has to stay out of the field list; NOM carries subtype 15, which
    // makes it the auto-increment field.
    void SetUp() override
    {
        info.Alias = "OC_NOM";
        info.PhysicalName = "ORDERS";
        AddField(info, "SUMMA", 0, 10, 2, QStringLiteral("Сумма"))->Alias = "Summa";
        AddField(info, "NAIM", 1, 40, 0, QStringLiteral("Наименование"));
        AddField(info, "DATA", 2)->ElementName = "DOC@DATE";
        AddField(info, "OK", 3);
        AddField(info, "CALC", 0)->Physical = false;
        AddField(info, "NOM", 0, 0, 0, {}, 15);
    }
    TTblInfo info;
};

TEST_F(DescriptionLookups, FindingByNameAliasElementAndKey)
{
    // A field with an empty name gives the blank lookup below something it could wrongly match; a
    // blank name must still find nothing.
    AddField(info, "", 1);
    EXPECT_EQ(info.FindFieldByName("  "), nullptr);
    EXPECT_EQ(info.FindFieldByName("SUMMA"), info.Fields.GetItem(0));
    // FindFieldByName compares exactly, so "Summa" misses SUMMA although it is also that field's
    // alias. FindField below accepts "summa" for the same field.
    EXPECT_EQ(info.FindFieldByName("Summa"), nullptr);
    EXPECT_EQ(info.FindField("SUMMA"), info.Fields.GetItem(0));
    EXPECT_EQ(info.FindField("summa"), info.Fields.GetItem(0));
    EXPECT_EQ(info.FindFieldByArrayElement("doc@date"), info.Fields.GetItem(2));
    EXPECT_EQ(info.FindAutoIncField(), info.Fields.GetItem(5));
    // Subtype 15 is not enough: once the field is not physical, it no longer counts as the
    // auto-increment field.
    info.Fields.GetItem(5)->Physical = false;
    EXPECT_EQ(info.FindAutoIncField(), nullptr);

    EXPECT_EQ(info.FieldNameByAlias("summa"), QStringLiteral("SUMMA"));
    // The second pass has an empty alias: the message then carries nothing after the table label,
    // and the physical name ORDERS is not put in its place.
    for (const QString& alias : {QStringLiteral("OC_NOM"), QString()}) {
        info.Alias = alias;
        try {
            info.FieldNameByAlias("NOPE");
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  ") + alias + "\nНет поля с псевдонимом 'NOPE'");
        }
    }

    // The blank after the semicolon is deliberate: key texts are split with the blanks dropped, so
    // DATA is still recognised.
    TTblIndex* first = AddIndex(info, "I1", "NAIM; DATA");
    TTblIndex* second = AddIndex(info, "I2", "SUMMA;NAIM;DATA");
    // An index fits when the wanted fields are its leading ones. NAIM alone finds I1, since I2 has
    // it second; SUMMA and NAIM find I2; SUMMA and DATA find none, because NAIM stands between
    // them.
    EXPECT_EQ(info.FindIndexByFields({"NAIM"}, 1), first);
    EXPECT_EQ(info.FindIndexByFields({"SUMMA", "NAIM"}, 2), second);
    EXPECT_EQ(info.FindIndexByFields({"SUMMA", "DATA"}, 2), nullptr);
    // The key text may also be just the beginning of an index's key, here two of the three fields
    // of I2. Case counts, so "naim" does not find I1.
    EXPECT_EQ(info.FindIndexByKeyText("SUMMA;NAIM"), second);
    EXPECT_EQ(info.FindIndexByKeyText("naim"), nullptr);

    // Each entry pairs a name of the key with the field it resolves to. A name without a field,
    // like GONE, keeps its place with a null pointer, so positions still agree with the key text
    // and users of the pairs must expect null.
    second->BuildKeyFields(info);
    ASSERT_EQ(second->KeyFields.size(), 3u);
    EXPECT_EQ(second->KeyFields[1].second, info.Fields.GetItem(1));
    AddIndex(info, "I3", "NAIM;GONE")->BuildKeyFields(info);
    EXPECT_EQ(info.Indexes.GetItem(2)->KeyFields[1].second, nullptr);

    // A copy's key fields are the copy's own fields.
    auto copy = std::make_unique<TTblInfo>();
    copy->Assign(info);
    EXPECT_EQ(copy->Indexes.GetItem(1)->KeyFields[1].second, copy->Fields.GetItem(1));
    // An index assigned outside a description has no fields to bind to: it keeps the names but
    // drops the pointers, which would otherwise lead into another description.
    TTblIndex loose;
    loose.Assign(*second);
    EXPECT_EQ(loose.KeyFields[1].second, nullptr);
    EXPECT_EQ(loose.KeyFields[1].first, QStringLiteral("NAIM"));
}

TEST_F(DescriptionLookups, FieldListTexts)
{
    AddField(info, "MEMO", 4, 0, 0, QStringLiteral("Примечание"), 133);
    TStringList list;
    info.FillFieldList(&list, true);
    const QStringList expected = {
        QStringLiteral("SUMMA - [N10.2, Сумма]"), QStringLiteral("NAIM - [C40, Наименование]"),
        QStringLiteral("DATA - [D]"), QStringLiteral("OK - [L]"), QStringLiteral("NOM - [N]"),
        QStringLiteral("MEMO - [*, Примечание]"),
    };
    // The count must stop the test on a mismatch, since the loop indexes both lists. Six entries
    // are expected of the seven fields, as CALC is skipped.
    ASSERT_EQ(list.Count(), expected.size());
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i], expected[i]);
    EXPECT_EQ(list.Objects(1), info.Fields.GetItem(1));
    // Filling again replaces the old contents: entry 0 would still be the long text if the names
    // were merely appended.
    info.FillFieldList(&list, false);
    EXPECT_EQ(list[0], QStringLiteral("SUMMA"));
    // A null list is accepted and must not crash.
    info.FillFieldList(nullptr, true);

    // Without decimals the type text is the letter and the length, N5, where SUMMA with length 10
    // and 2 decimals gave N10.2.
    TTblField whole;
    whole.Kind = 0;
    whole.Length = 5;
    EXPECT_EQ(TTblInfo::TypeText(whole), QStringLiteral("N5"));
}

// The first three columns describe the field, the other four are the descriptor expected for it.
struct FieldDescCase {
    int server;
    int kind;
    int subtype;
    int fldType;
    int subType;
    int units1;
    int units2;
};

TEST_F(DescriptionLookups, FieldDescriptorsPerServerKind)
{
    // Every row is run with length 12 and 3 decimals. The first keeps both as units, the rows with
    // 12 and 0 keep the length alone, and subtype 136 gives 36 whatever the length. Kind 9 is
    // unknown and yields type 0 instead of an error.
    const FieldDescCase cases[] = {
        {1, 0, 0, 514, 0, 12, 3}, {2, 1, 0, 513, 0, 12, 0}, {1, 2, 0, 517, 0, 0, 0},
        {1, 3, 0, 516, 0, 0, 0},  {1, 4, 136, 513, 0, 36, 0}, {2, 4, 133, 515, 0, 0, 0},
        {3, 0, 11, 6, 0, 0, 0},   {3, 0, 17, 6, 0, 0, 0},   {4, 0, 12, 5, 0, 0, 0},
        {4, 0, 13, 12, 0, 0, 0},  {7, 0, 14, 7, 21, 0, 0},  {0, 0, 15, 6, 29, 0, 0},
        {0, 0, 16, 8, 0, 32, 12}, {0, 0, 10, 7, 0, 0, 0},   {3, 1, 0, 1, 0, 12, 0},
        {3, 2, 0, 2, 0, 0, 0},    {3, 3, 0, 4, 0, 0, 0},    {3, 4, 129, 3, 23, 0, 0},
        {3, 4, 132, 3, 23, 0, 0}, {3, 4, 130, 11, 0, 0, 0}, {3, 4, 134, 3, 26, 0, 0},
        {3, 4, 133, 3, 22, 0, 0}, {3, 4, 136, 1, 0, 36, 0}, {3, 9, 0, 0, 0, 0, 0},
    };
    for (const FieldDescCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.server << "/" << c.kind << "/" << c.subtype);
        TTblInfo t;
        t.ServerKind = static_cast<quint8>(c.server);
        TTblField* f = AddField(t, "F", c.kind, 12, 3, {}, c.subtype);
        TFldDesc d;
        // A leftover value shows that MakeFieldDesc overwrites the units: the rows expecting 0
        // would otherwise report 99.
        d.Units1 = 99;
        t.MakeFieldDesc(*f, d);
        EXPECT_EQ(d.Name, QStringLiteral("F"));
        EXPECT_EQ(d.FldType, c.fldType);
        EXPECT_EQ(d.SubType, c.subType);
        EXPECT_EQ(d.Units1, c.units1);
        EXPECT_EQ(d.Units2, c.units2);
    }

    // A temporary copy is Paradox whatever the server.
    TTblInfo temp;
    // Server kind 1 alone gives a numeric field type 514, as in the first row above; the temporary
    // flag overrides it and the type is 7, as for server kind 0.
    temp.ServerKind = 1;
    temp.TemporaryCopy = true;
    TFldDesc d;
    temp.MakeFieldDesc(*AddField(temp, "F", 0), d);
    EXPECT_EQ(d.FldType, 7);
    EXPECT_TRUE(temp.SupportsPrimaryIndex());

    // A name too long for dBASE is reported to the user once, yet the call goes on and still fills
    // the descriptor.
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, "Слишком длинное имя поля 'VERY_LONG_NAME'");
    TTblInfo dbase;
    dbase.ServerKind = 1;
    dbase.MakeFieldDesc(*AddField(dbase, "VERY_LONG_NAME", 1, 5), d);
    EXPECT_EQ(d.FldType, 513);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(DescriptionLookups, IndexDescriptorsPerServerKind)
{
    TTblIndex* both = AddIndex(info, "BOTH", "SUMMA;DATA");
    TTblIndex* single = AddIndex(info, "SINGLE", "SUMMA");
    info.Fields.GetItem(0)->Length = 12;
    TIdxDesc d;

    // On server kind 1 a key of several fields has to become one expression, with each part turned
    // into text: SUMMA with length 12 and 2 decimals gives STR(SUMMA,12,2), the date gives
    // DTOS(DATA). A single field needs no expression.
    info.ServerKind = 1;
    info.MakeIndexDesc(*both, d, 1);
    EXPECT_TRUE(d.Expression);
    EXPECT_EQ(d.KeyExpression, QStringLiteral("STR(SUMMA,12,2)+DTOS(DATA)"));
    EXPECT_EQ(d.Name, QStringLiteral("ORDERS.MDX"));
    EXPECT_EQ(d.TagName, QStringLiteral("BOTH"));
    EXPECT_FALSE(d.Primary);
    info.MakeIndexDesc(*single, d, 1);
    EXPECT_FALSE(d.Expression);
    // The last argument is the number given to the first field: with 1, SUMMA is 1; with 0 further
    // down, SUMMA and DATA are 0 and 2.
    EXPECT_EQ(d.KeyFields, std::vector<int>{1});
    // No expression can be built for this combination of fields, so the call throws instead of
    // making a partial key.
    TTblIndex* mixed = AddIndex(info, "MIXED", "NAIM;NOM;OK");
    EXPECT_THROW(info.MakeIndexDesc(*mixed, d, 1), EXTableError);

    info.ServerKind = 0;
    both->Primary = true;
    both->CaseInsensitive = true;
    info.MakeIndexDesc(*both, d, 0);
    EXPECT_TRUE(d.Primary);
    EXPECT_TRUE(d.Name.isEmpty());  // a Paradox primary index has no name
    EXPECT_TRUE(d.CaseInsensitive);
    EXPECT_EQ(d.KeyFields, (std::vector<int>{0, 2}));

    // A key naming a missing field is an error here, although BuildKeyFields tolerates it. The
    // message names the table by its alias, not by ORDERS.
    try {
        info.MakeIndexDesc(*AddIndex(info, "BAD", "SUMMA;GONE"), d, 0);
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ошибка в описании таблицы 'OC_NOM'"));
    }

    // kfg_MSPrimary: the primary index is built as a plain one, and the description stays.
    FakeTblServices services;
    services.params["kfg_MSPrimary"] = true;
    info.ServerKind = 3;
    info.MakeIndexDesc(*both, d, 0);
    EXPECT_FALSE(d.Primary);
    EXPECT_FALSE(d.CaseInsensitive);
    EXPECT_EQ(d.Name, QStringLiteral("BOTH"));
    EXPECT_TRUE(both->Primary);
    EXPECT_TRUE(both->CaseInsensitive);
    // The parameter is still set, so this shows that it does not touch server kinds 4 and 7.
    for (int server : {4, 7}) {
        info.ServerKind = static_cast<quint8>(server);
        info.MakeIndexDesc(*both, d, 0);
        EXPECT_TRUE(d.Primary) << server;
    }
    services.params.clear();
    info.ServerKind = 3;
    info.MakeIndexDesc(*both, d, 0);
    EXPECT_TRUE(d.Primary);

    // KeyIsExpression makes the key text pass as an expression, not as field names, and it is cut
    // to 220 characters: 300 go in, 220 come out.
    TTblIndex* expr = AddIndex(info, "EXPR", std::string(300, 'A').c_str());
    expr->KeyIsExpression = true;
    info.MakeIndexDesc(*expr, d, 0);
    EXPECT_TRUE(d.Expression);
    EXPECT_EQ(d.KeyExpression.size(), 220);
}

struct MatchCase {
    const char* name;
    int server;
    bool primary;
    bool unique;
    bool caseInsensitive;
    TIndexDef def;
    bool matches;
};

TEST_F(DescriptionLookups, IndexComparedWithAnExistingOne)
{
    // Blanks and letter case in names and keys are no difference. A primary index matches under
    // another name, but a plain one does not. For dBASE the existing expression is compared with
    // the one the field list would produce, so NAIM;DATA equals NAIM+ DTOS(DATA).
    const MatchCase cases[] = {
        {"same", 0, false, true, false, {"I", "NAIM ; DATA", ixUnique}, true},
        {"name case", 4, false, false, false, {"i", "naim;data", 0}, true},
        {"other name", 4, false, false, false, {"J", "NAIM;DATA", 0}, false},
        {"unique differs", 4, false, true, false, {"I", "NAIM;DATA", 0}, false},
        {"primary differs", 0, true, false, false, {"I", "NAIM;DATA", 0}, false},
        {"primary any name", 0, true, false, false, {"PK", "NAIM;DATA", ixPrimary}, true},
        {"oracle ignores primary", 7, true, false, false, {"I", "NAIM;DATA", 0}, true},
        {"keys differ", 0, false, false, false, {"I", "NAIM", 0}, false},
        {"case flag differs", 0, false, false, true, {"I", "NAIM;DATA", 0}, false},
        {"sql servers are never case-insensitive", 3, false, false, true, {"I", "NAIM;DATA", 0}, true},
        {"dbase ignores case flag", 1, false, false, true, {"I", "NAIM;DATA", 0}, true},
        {"dbase expression", 1, false, false, false, {"I", "NAIM+ DTOS(DATA)", ixExpression}, true},
        {"field list against expression", 0, false, false, false, {"I", "NAIM;DATA", ixExpression}, false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy, so the index added for one row cannot be seen by the
        // next.
        TTblInfo t;
        t.Assign(info);
        t.ServerKind = static_cast<quint8>(c.server);
        TTblIndex* x = AddIndex(t, "I", "NAIM;DATA", c.primary);
        x->Unique = c.unique;
        x->CaseInsensitive = c.caseInsensitive;
        EXPECT_EQ(t.IndexMatchesDef(*x, c.def), c.matches);
    }
    // On MS SQL with kfg_MSPrimary the primary index exists as a plain one, as it was made.
    FakeTblServices services;
    // The comparison must follow the same parameter as MakeIndexDesc. Otherwise an index just
    // created as a plain one would be taken for a different one, and here a truly primary one is
    // the mismatch.
    services.params["kfg_MSPrimary"] = true;
    TTblInfo ms;
    ms.Assign(info);
    ms.ServerKind = 3;
    TTblIndex* pk = AddIndex(ms, "PK", "NAIM", true);
    EXPECT_TRUE(ms.IndexMatchesDef(*pk, {"PK", "NAIM", 0}));
    EXPECT_FALSE(ms.IndexMatchesDef(*pk, {"PK", "NAIM", ixPrimary}));
}

TEST(FieldTypes, KindsOfExistingFields)
{
    const std::tuple<TFieldType, int, int> cases[] = {
        {ftString, 1, 0},  {ftSmallint, 0, 12}, {ftInteger, 0, 11}, {ftWord, 0, 13},
        {ftBoolean, 3, 97}, {ftFloat, 0, 10},  {ftCurrency, 0, 14}, {ftBCD, 0, 16},
        {ftDate, 2, 0},    {ftTime, 2, 0},     {ftDateTime, 4, 130}, {ftAutoInc, 0, 15},
        {ftMemo, 4, 133},  {ftBytes, 4, 134},  {ftBlob, 4, 134},    {ftLargeint, 0, 11},
        {ftUnknown, 255, 0},
    };
    for (auto [type, kind, subtype] : cases) {
        // Starting from -1 proves that the subtype is written even for types that have none, where
        // it must be 0.
        int sub = -1;
        EXPECT_EQ(FieldTypeToKind(type, sub), kind) << type;
        EXPECT_EQ(sub, subtype) << type;
    }
    EXPECT_EQ(KindLetter(3), u'L');
    EXPECT_EQ(KindLetter(9), u'*');
    const QString guid = NewGuidText();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(guid).hasMatch())
        << guid.toStdString();
}

// The description's fields made into a real table: the definitions the extended table will
// give the data-access layer, the defaults and the bound comparisons on its fields.
class DescriptionOnTable : public ::testing::Test {
protected:
    // The order matters: the database is opened before the table refers to its alias, the
    // definitions are filled before CreateTable, and the fields are bound once the table is open.
    // Append leaves a new row in which the tests can set values. CALC has no column, so its Field
    // stays null.
    void SetUp() override
    {
        db_ = MakeTestDatabase(TestDriver::Sqlite, inst_.Path(), QStringLiteral("TBLTEST"));
        db_->Open();
        info.Alias = "CARDS";
        info.PhysicalName = "CARDS";
        info.Database = "TBLTEST";
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "SUMMA", 0, 12, 2);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "DATA", 2);
        AddField(info, "OK", 3);
        AddField(info, "G", 4, 0, 0, {}, 136);
        AddField(info, "NOTE", 4, 0, 0, {}, 133);
        AddField(info, "PRICE", 0, 2, 0, {}, 16);
        AddField(info, "CALC", 0)->Physical = false;
        AddIndex(info, "CARDS_PK", "ID", true)->Unique = true;
        AddIndex(info, "CARDS_G", "G")->Unique = true;

        table_.DatabaseName = "TBLTEST";
        table_.TableName = "CARDS";
        info.FillFieldDefs(table_.FieldDefs());
        info.FillIndexDefs(table_.IndexDefs());
        table_.CreateTable();
        table_.Open();
        table_.Append();
        for (const auto& f : info.Fields) f->Field = table_.FindField(f->FieldName);
    }
    // A test that did not post leaves its row in insert state; it is cancelled so that closing
    // does not meet a pending edit.
    void TearDown() override
    {
        if (table_.State() != dsBrowse) table_.Cancel();
        table_.Close();
    }
    // The name must be spelled exactly as in SetUp: a miss would dereference null.
    TTblField& F(const char* name) { return *info.FindFieldByName(name); }

    // Members are destroyed in reverse order, so the table goes before the database, and the
    // database before the installation whose path it was created in.
    TestInstallation inst_;
    std::unique_ptr<TDatabase> db_;
    TTable table_;
    TTblInfo info;
    FakeTblServices services;
};

TEST_F(DescriptionOnTable, DefinitionsMakeATableWithEveryPhysicalField)
{
    // Nine fields are described, and CALC gets no column.
    EXPECT_EQ(table_.Fields().Count(), 8);
    EXPECT_EQ(table_.FindField("CALC"), nullptr);
    EXPECT_EQ(table_.FieldByName("G").DataType(), ftString);
    EXPECT_EQ(table_.FieldByName("G").Size(), 36);
    EXPECT_EQ(table_.FieldByName("ID").DataType(), ftInteger);
    EXPECT_EQ(table_.FieldByName("PRICE").DataType(), ftBCD);
    const TIndexDef def = info.MakeIndexDef(*info.Indexes.GetItem(0));
    // The manager must hand out the very object that is already open under the alias, not a second
    // connection.
    EXPECT_EQ(GetTblMan()->GetDatabase("TBLTEST"), db_.get());
    try {
        GetTblMan()->GetDatabase("NO_SUCH_ALIAS");
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Ошибка базы данных:\n"))) << e.Message().toStdString();
    }
    EXPECT_EQ(def.Options, ixPrimary | ixUnique);
    EXPECT_EQ(def.Fields, QStringLiteral("ID"));

    // The GUID default goes into its field, and the row is stored with it.
    F("G").DefaultValue = TblString(15038);
    // One default text serves several fields and the field decides the result: a GUID here,
    // today's date in DATA and a text with the time in NAIM. The GUID has 36 characters without
    // braces, exactly the width of G.
    ASSERT_TRUE(TTblField::ApplyDefault(F("G"), table_.FieldByName("G")));
    const QString guid = table_.FieldByName("G").AsString();
    EXPECT_EQ(guid.size(), 36);
    EXPECT_FALSE(guid.contains(u'{'));
    table_.FieldByName("ID").SetAsInteger(1);
    table_.Post();
    // Refresh and First read the row again, so the comparison is with the stored value and not
    // with the edit buffer.
    table_.Refresh();
    table_.First();
    EXPECT_EQ(table_.FieldByName("G").AsString(), guid);
}

TEST_F(DescriptionOnTable, DefaultValues)
{
    TField& naim = table_.FieldByName("NAIM");
    // Defaults must reach a read-only field too, and ApplyDefault has to leave the flag as it
    // found it, which is checked after the first write.
    naim.ReadOnly = true;

    F("DATA").DefaultValue = TblString(15038);
    EXPECT_TRUE(TTblField::ApplyDefault(F("DATA"), table_.FieldByName("DATA")));
    EXPECT_EQ(ToQDate(table_.FieldByName("DATA").AsDateTime()), QDate::currentDate());

    F("NAIM").DefaultValue = TblString(15038);
    EXPECT_TRUE(TTblField::ApplyDefault(F("NAIM"), naim));
    EXPECT_TRUE(naim.AsString().contains(u':'));
    EXPECT_TRUE(naim.ReadOnly);

    services.user = "Иванов";
    F("NAIM").DefaultValue = TblString(15039);
    EXPECT_TRUE(TTblField::ApplyDefault(F("NAIM"), naim));
    EXPECT_EQ(naim.AsString(), QStringLiteral("Иванов"));
    // Without a user name a NotNull field still receives some text, so the row can be stored.
    services.user.clear();
    F("NAIM").NotNull = true;
    EXPECT_TRUE(TTblField::ApplyDefault(F("NAIM"), naim));
    EXPECT_FALSE(naim.AsString().isEmpty());

    // This default asks the services for a new number, naming table, database and field. The first
    // request yields 101, the next one, for the text field, 102.
    F("SUMMA").DefaultValue = TblString(15040);
    EXPECT_TRUE(TTblField::ApplyDefault(F("SUMMA"), table_.FieldByName("SUMMA")));
    EXPECT_EQ(table_.FieldByName("SUMMA").AsInteger(), 101);
    EXPECT_EQ(services.idRequests, QStringList{"CARDS|TBLTEST|SUMMA"});
    F("NAIM").DefaultValue = TblString(15040);
    EXPECT_TRUE(TTblField::ApplyDefault(F("NAIM"), naim));
    EXPECT_EQ(naim.AsString(), QStringLiteral("102"));

    F("SUMMA").DefaultValue = "12.5";
    EXPECT_TRUE(TTblField::ApplyDefault(F("SUMMA"), table_.FieldByName("SUMMA")));
    EXPECT_DOUBLE_EQ(table_.FieldByName("SUMMA").AsFloat(), 12.5);
    // An empty default is a success that clears the field: the 12.5 set just before becomes null.
    F("SUMMA").DefaultValue.clear();
    EXPECT_TRUE(TTblField::ApplyDefault(F("SUMMA"), table_.FieldByName("SUMMA")));
    EXPECT_TRUE(table_.FieldByName("SUMMA").IsNull());

    // Text that is no number is reported by the result, not by an exception.
    F("SUMMA").DefaultValue = "не число";
    EXPECT_FALSE(TTblField::ApplyDefault(F("SUMMA"), table_.FieldByName("SUMMA")));
    naim.ReadOnly = false;
}

TEST_F(DescriptionOnTable, ValuesComparedWithBounds)
{
    table_.FieldByName("SUMMA").SetAsFloat(100);
    table_.FieldByName("NAIM").SetAsString("b");
    table_.FieldByName("DATA").SetAsDate(QDate(2024, 3, 5));
    table_.FieldByName("OK").SetAsBoolean(true);
    // With a bound equal to the value, 15676 and 61 hold while 60 does not. An empty bound passes,
    // an unknown operator such as 99 fails, and text is compared with regard to case, so "b"
    // against "B" is no tie. Date bounds are written day first.
    const std::tuple<const char*, int, const char*, bool> cases[] = {
        {"SUMMA", 15676, "100", true},  {"SUMMA", 60, "100", false}, {"SUMMA", 61, "100", true},
        {"SUMMA", 15678, "100.5", false}, {"SUMMA", 62, "99", true},  {"SUMMA", 60, "", true},
        {"SUMMA", 99, "100", false},    {"NAIM", 60, "c", true},     {"NAIM", 62, "B", true},
        {"DATA", 62, "04.03.2024", true}, {"DATA", 60, "05.03.2024", false},
        {"DATA", 15676, "05.03.2024", true}, {"OK", 60, "0", true},
    };
    for (auto [name, op, bound, expected] : cases)
        EXPECT_EQ(TTblField::CompareValue(F(name), op, bound), expected) << name << " " << op << " " << bound;
    // A null value passes every bound.
    EXPECT_TRUE(TTblField::CompareValue(F("PRICE"), 60, "0"));
}

}  // namespace
