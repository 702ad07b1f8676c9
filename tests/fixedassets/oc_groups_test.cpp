// The asset groups in memory and the group register's checks, on each server: the list keeps
// the codes in text order and answers look-ups whatever happened while loading, PRIZNAK
// leaves and enters the register only by the family rules, and TEMPTABLE_FORM takes only the
// additional tables of the settings.

#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_register.h"
#include "oc_fixture.h"
#include "platform/base/string_list.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

class OCGroups : public OCTest {
protected:
    void TearDown() override
    {
        FreeOCGroupList(true);
        OCTest::TearDown();
    }
    // OC_GROUP with COD, SUBCOD, GR_NAME, PRIZNAK and, when asked, KOD and TEMPTABLE_FORM.
    void DescribeGroups(bool withKod = true, bool withTempTable = true, bool physical = true)
    {
        TTblInfo info;
        info.Alias = QStringLiteral("OC_GROUP");
        info.PhysicalName = QStringLiteral("OC_GRP");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
        Add(info, QStringLiteral("COD"), TblKind::Number, 0, TblSubtype::LongInt);
        Add(info, QStringLiteral("SUBCOD"), TblKind::Number, 0, TblSubtype::LongInt);
        Add(info, QStringLiteral("GR_NAME"), TblKind::Character, 40);
        Add(info, QStringLiteral("PRIZNAK"), TblKind::Number, 0, TblSubtype::ShortInt);
        if (withKod) Add(info, QStringLiteral("KOD"), TblKind::Number, 0, TblSubtype::LongInt);
        if (withTempTable) Add(info, QStringLiteral("TEMPTABLE_FORM"), TblKind::Character, 20);
        Add(info, QStringLiteral("COMPLECT_GROUP"), TblKind::Character, 40);
        if (physical) {
            TTable t;
            t.DatabaseName = info.Database;
            t.TableName = info.PhysicalName;
            info.FillFieldDefs(t.FieldDefs());
            t.CreateTable();
        }
        GetTblMan()->SaveTblInfo(info, false);
        withKod_ = withKod;
        withTempTable_ = withTempTable;
    }
    void Add(TTblInfo& info, const QString& name, int kind, int length, int subtype = 0)
    {
        TTblField* f = info.Fields.Add();
        f->Alias = name;
        f->FieldName = QStringLiteral("F_") + name;
        f->Kind = static_cast<quint8>(kind);
        f->SubType = static_cast<quint8>(subtype);
        f->Length = length;
    }
    void AddGroup(int cod, int parent, int priznak, const QString& table = {}, int kod = 0)
    {
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("c"), ptInput).SetAsInteger(cod);
        p.CreateParam(ftInteger, QStringLiteral("s"), ptInput).SetAsInteger(parent);
        p.CreateParam(ftInteger, QStringLiteral("p"), ptInput).SetAsInteger(priznak);
        QString columns = QStringLiteral("F_COD, F_SUBCOD, F_PRIZNAK"), values = QStringLiteral(":c, :s, :p");
        if (withKod_) {
            p.CreateParam(ftInteger, QStringLiteral("k"), ptInput).SetAsInteger(kod);
            columns += QStringLiteral(", F_KOD");
            values += QStringLiteral(", :k");
        }
        if (withTempTable_) {
            TParam& t = p.CreateParam(ftString, QStringLiteral("t"), ptInput);
            table.isEmpty() ? t.Clear() : t.SetAsString(table);
            columns += QStringLiteral(", F_TEMPTABLE_FORM");
            values += QStringLiteral(", :t");
        }
        db->Execute(QStringLiteral("INSERT INTO OC_GRP (%1) VALUES (%2)").arg(columns, values), &p);
    }
    // The register's table on the row of `cod`, in edit.
    void OpenOn(TXTable& t, int cod)
    {
        t.SetTblAlias(QStringLiteral("OC_GROUP"));
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("F_COD")).AsInteger() == cod) break;
        ASSERT_FALSE(t.Eof());
        t.Edit();
    }
    QString Refusal(TXTable& t, const char* field, const QVariant& value)
    {
        TField& f = t.FieldByName(QStringLiteral("F_") + QLatin1String(field));
        if (value.isNull()) f.Clear();
        else if (value.typeId() == QMetaType::Int) f.SetAsInteger(value.toInt());
        else f.SetAsString(value.toString());
        try {
            CheckOCGroupField(f);
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }
    int StoredPriznak(int cod)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT F_PRIZNAK FROM OC_GRP WHERE F_COD = %1").arg(cod);
        q.Open();
        const int v = q.Fields()[0].AsInteger();
        q.Close();
        return v;
    }
    bool withKod_ = true, withTempTable_ = true;
};

// Keeps what the choice offered and answers with `answer`.
struct RecordingPrompts final : Prompts {
    RecordingPrompts() : previous(SetPrompts(this)) {}
    ~RecordingPrompts() override { SetPrompts(previous); }
    int Message(TMsgKind, const QString&, const QString& text, int, int result) override
    {
        ADD_FAILURE() << text.toStdString();
        return result;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString& caption, const QString&, const QStringList& items, int) override
    {
        chosenCaption = caption;
        offered = items;
        return answer;
    }
    Prompts* previous;
    int answer = -1;
    QString chosenCaption;
    QStringList offered;
};

}  // namespace

// Codes sort as text, every selector answers, and what is not a known group gives nothing.
TEST_P(OCGroups, TheListSortsCodesAsTextAndAnswersEachSelector)
{
    DescribeGroups();
    AddGroup(2, 0, 1, QStringLiteral("OC_PS"), 7);
    AddGroup(10, 2, 0, {}, 8);
    AddGroup(1, 0, 1, QStringLiteral("OC_ZDAN"), 9);
    EXPECT_EQ(GetOCGroupInfo(2, 0), QString());  // no list yet
    LoadOCGroupList();
    ASSERT_NE(OCAssetGroupList, nullptr);
    ASSERT_EQ(OCAssetGroupList->Count(), 3);
    EXPECT_EQ((QStringList{(*OCAssetGroupList)[0], (*OCAssetGroupList)[1], (*OCAssetGroupList)[2]}),
              (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2")}));
    const struct {
        int code, selector;
        const char* expected;
    } cases[] = {
        {2, 0, "OC_PS"}, {2, 2, "7"}, {10, 0, ""}, {10, 2, "8"}, {1, 0, "OC_ZDAN"},
        {2, 3, ""},  {2, -1, ""}, {5, 0, ""},  {-2, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetOCGroupInfo(c.code, c.selector), QLatin1String(c.expected)) << c.code << '/' << c.selector;
    // A group without a card table of its own, an unknown and a negative one show their cards
    // in the form of the register table the card came from.
    const struct {
        int code;
        const char* alias;
        bool expected;
    } tables[] = {
        {2, "OC_PS", true},   {2, "OC_NOM", false}, {10, "OC_NOM", true}, {10, "OC_PS", false},
        {5, "OC_NOM", true},  {-2, "OC_PS", false}, {-2, "OC_NOM", true}, {1, "oc_zdan", false},
    };
    for (const auto& c : tables)
        EXPECT_EQ(IsOCGroupCardTable(c.code, QLatin1String(c.alias), QStringLiteral("OC_NOM")), c.expected) << c.code << '/' << c.alias;
    // Without a register alias such a group's cards are in no table's form.
    EXPECT_FALSE(IsOCGroupCardTable(10, QStringLiteral("OC_NOM"), QString()));
    EXPECT_TRUE(IsOCGroupCardTable(2, QStringLiteral("OC_PS"), QString()));
    // A later load rebuilds the list in place; freeing without the list keeps it.
    AddGroup(3, 0, 0);
    LoadOCGroupList();
    EXPECT_EQ(OCAssetGroupList->Count(), 4);
    FreeOCGroupList(false);
    ASSERT_NE(OCAssetGroupList, nullptr);
    EXPECT_EQ(OCAssetGroupList->Count(), 0);
    FreeOCGroupList(true);
    EXPECT_EQ(OCAssetGroupList, nullptr);
}

// A table without KOD and TEMPTABLE_FORM loads with those texts empty; a table that cannot be
// read is reported, and the list stays usable (and sorted).
TEST_P(OCGroups, MissingColumnsAndAFailedLoad)
{
    DescribeGroups(false, false);
    AddGroup(2, 0, 1);
    AddGroup(10, 0, 1);
    LoadOCGroupList();
    ASSERT_EQ(OCAssetGroupList->Count(), 2);
    EXPECT_EQ(GetOCGroupInfo(10, 2), QString());
    EXPECT_EQ(GetOCGroupInfo(10, 0), QString());

    db->Execute(QStringLiteral("DROP TABLE OC_GRP"));
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Неудалось загрузить список групп.\n"));
    LoadOCGroupList();
    ASSERT_NE(OCAssetGroupList, nullptr);
    EXPECT_EQ(OCAssetGroupList->Count(), 0);
    EXPECT_TRUE(OCAssetGroupList->Sorted());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(GetOCGroupInfo(2, 0), QString());
}

// A described physical name that is no SQL name never reaches the server: the load is
// reported with the identifier routine's message naming it.
TEST_P(OCGroups, ANameThatIsNoIdentifierIsRefusedBeforeSql)
{
    DescribeGroups();
    AddGroup(1, 0, 1);
    for (const QString& bad : {QStringLiteral("OC GRP"), QStringLiteral("OC_GRP\" WHERE 1=0 --")}) {
        SCOPED_TRACE(bad.toStdString());
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_GROUP"), info);
        info.PhysicalName = bad;
        GetTblMan()->SaveTblInfo(info, false);
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("Недопустимое имя '%1' в SQL-запросе").arg(bad));
        LoadOCGroupList();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("Неудалось загрузить список групп.\n")));
        EXPECT_EQ(OCAssetGroupList->Count(), 0);
    }
}

// ";" lists: no trimming, a blank first piece empties the list, look-ups ignore case.
TEST(OCLists, SplitAndLookUp)
{
    EXPECT_EQ(SplitOCList(QStringLiteral("OC_ZDAN;OC_PS")), (QStringList{QStringLiteral("OC_ZDAN"), QStringLiteral("OC_PS")}));
    EXPECT_EQ(SplitOCList(QStringLiteral("OC_ZDAN; OC_PS;")),
              (QStringList{QStringLiteral("OC_ZDAN"), QStringLiteral(" OC_PS"), QString()}));
    EXPECT_TRUE(SplitOCList(QStringLiteral(" ;OC_PS")).isEmpty());
    EXPECT_TRUE(SplitOCList(QString()).isEmpty());
    const QStringList list = SplitOCList(QStringLiteral("OC_ZDAN; OC_PS"));
    EXPECT_TRUE(OCListContains(list, QStringLiteral("oc_zdan")));
    EXPECT_FALSE(OCListContains(list, QStringLiteral("OC_PS")));
}

// Clearing PRIZNAK is refused while a child is in the register and allowed when the parent is
// not; setting it is refused under a parent outside the register, allowed under one that has
// no row. A refusal stores nothing.
TEST_P(OCGroups, PriznakFollowsTheFamilyBothWays)
{
    DescribeGroups();
    AddGroup(1, 0, 1);   // in the register, with a child in it
    AddGroup(11, 1, 1);  // the child
    AddGroup(2, 0, 0);   // outside, with children
    AddGroup(21, 2, 1);  // a child in the register under a parent outside it
    AddGroup(22, 2, 0);  // a child outside under a parent outside
    AddGroup(3, 0, 1);   // in the register, only a child outside it
    AddGroup(31, 3, 0);
    AddGroup(41, 99, 0);  // a parent code no row has
    AddGroup(5, 5, 1);    // top groups that are their own parents
    AddGroup(6, 6, 0);
    const QString child = QStringLiteral("Будьте внимательны! В реестре обнаружена дочерняя группа");
    const QString parent = QStringLiteral("Будьте внимательны! Группа-родитель не обнаружена в реестре");
    const struct {
        int cod;
        QVariant value;
        QString refusal;
    } cases[] = {
        {1, 0, child},      // clearing with a child in the register
        {3, 0, {}},         // a child outside does not block
        {21, 0, {}},        // leaving the register under a parent outside it
        {22, 1, parent},    // entering under a parent outside
        {31, 1, {}},        // entering under a parent inside
        {41, 1, {}},        // a parent that has no row
        {1, QVariant(), child},  // an emptied flag is a cleared one
        {5, 0, {}},              // a group is not its own child
        {6, 1, {}},              // nor its own parent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cod);
        TXTable t;
        OpenOn(t, c.cod);
        EXPECT_EQ(Refusal(t, "PRIZNAK", c.value), c.refusal);
        const int before = StoredPriznak(c.cod);
        t.Cancel();
        t.Close();
        EXPECT_EQ(StoredPriznak(c.cod), before);
    }
    // A group being added has no children yet, whatever the top groups hold.
    TXTable t;
    t.SetTblAlias(QStringLiteral("OC_GROUP"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("F_SUBCOD")).SetAsInteger(0);
    EXPECT_EQ(Refusal(t, "PRIZNAK", 0), QString());
    EXPECT_EQ(Refusal(t, "PRIZNAK", 1), QString());
    t.Cancel();
}

// TEMPTABLE_FORM takes an additional table of the settings in any letter case, refuses
// another alias with its name, and a blank becomes NULL.
TEST_P(OCGroups, TheCardTableIsOneOfTheAdditionalTables)
{
    DescribeGroups();
    AddGroup(1, 0, 1, QStringLiteral("OC_ZDAN"));
    TXTable t;
    OpenOn(t, 1);
    EXPECT_EQ(Refusal(t, "TEMPTABLE_FORM", QStringLiteral("OC_PS")), QString());
    EXPECT_EQ(t.FieldByName(QStringLiteral("F_TEMPTABLE_FORM")).AsString(), QStringLiteral("OC_PS"));
    EXPECT_EQ(Refusal(t, "TEMPTABLE_FORM", QStringLiteral("oc_other")), QString());
    EXPECT_EQ(Refusal(t, "TEMPTABLE_FORM", QStringLiteral("OC_NOM")),
              QStringLiteral("Таблица с псевдонимом OC_NOM не обнаружена в списке"));
    EXPECT_EQ(Refusal(t, "TEMPTABLE_FORM", QStringLiteral("   ")), QString());
    EXPECT_TRUE(t.FieldByName(QStringLiteral("F_TEMPTABLE_FORM")).IsNull());
    // Another field, and a look-up window, are not checked.
    EXPECT_EQ(Refusal(t, "GR_NAME", QStringLiteral("x")), QString());
    TField& f = t.FieldByName(QStringLiteral("F_TEMPTABLE_FORM"));
    f.SetAsString(QStringLiteral("OC_NOM"));
    EXPECT_NO_THROW(CheckOCGroupField(f, true));

    // A validation that keeps a list of the fields it rewrote learns of the field once, for
    // an accepted name and for a blank one; a refusal adds nothing.
    std::vector<TField*> changed;
    t.FChangedFields = &changed;
    EXPECT_EQ(Refusal(t, "TEMPTABLE_FORM", QStringLiteral("OC_NOM")), QStringLiteral("Таблица с псевдонимом OC_NOM не обнаружена в списке"));
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(Refusal(t, "TEMPTABLE_FORM", QStringLiteral("OC_PS")), QString());
    EXPECT_EQ(Refusal(t, "TEMPTABLE_FORM", QString()), QString());
    EXPECT_EQ(changed, std::vector<TField*>{&f});
    t.FChangedFields = nullptr;
    t.Cancel();
    t.Close();
}

// A value written by a look-up (the table's look-up flag raised) passes both checks unseen,
// and the check leaves the flag for the field-change handler to lower.
TEST_P(OCGroups, ALookedUpValueIsNotChecked)
{
    DescribeGroups();
    AddGroup(1, 0, 1);
    AddGroup(11, 1, 1);
    TXTable t;
    OpenOn(t, 1);
    t.SkipFieldEvent = 1;
    EXPECT_EQ(Refusal(t, "PRIZNAK", 0), QString());
    EXPECT_EQ(Refusal(t, "TEMPTABLE_FORM", QStringLiteral("OC_NOM")), QString());
    EXPECT_EQ(t.FieldByName(QStringLiteral("F_TEMPTABLE_FORM")).AsString(), QStringLiteral("OC_NOM"));
    EXPECT_EQ(t.SkipFieldEvent, 1);
    t.SkipFieldEvent = 0;
    EXPECT_EQ(Refusal(t, "PRIZNAK", 0), QStringLiteral("Будьте внимательны! В реестре обнаружена дочерняя группа"));
    t.Cancel();
    t.Close();
}

// The choice offers only the additional tables the dictionary describes, in its order.
TEST_P(OCGroups, TheChoiceOffersOnlyDescribedTables)
{
    DescribeGroups();
    for (const char* alias : {"OC_PS", "OC_ZDAN"}) {
        TTblInfo info;
        info.Alias = QLatin1String(alias);
        info.PhysicalName = QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        Add(info, QStringLiteral("COD"), TblKind::Number, 0, TblSubtype::LongInt);
        GetTblMan()->SaveTblInfo(info, false);
    }
    GetTblMan()->LoadList();
    RecordingPrompts prompts;
    prompts.answer = 1;
    QString alias = QStringLiteral("before");
    ASSERT_TRUE(ChooseAdditionalTable(alias));
    EXPECT_EQ(prompts.chosenCaption, QStringLiteral("Выбор дополнительной таблицы"));
    QStringList expected;
    TStringList tables;
    GetTblMan()->FillList(&tables, false);
    for (int i = 0; i < tables.Count(); ++i)
        if (tables[i] == u"OC_PS" || tables[i] == u"OC_ZDAN") expected << tables[i];
    EXPECT_EQ(prompts.offered, expected);
    EXPECT_EQ(alias, expected.value(1));
    prompts.answer = -1;
    alias = QStringLiteral("kept");
    EXPECT_FALSE(ChooseAdditionalTable(alias));
    EXPECT_EQ(alias, QStringLiteral("kept"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCGroups, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
