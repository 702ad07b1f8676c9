// The keys of a detail grid on each server: the key filter made from the key lists (quoted
// values, one condition never touching another), a new key carried into every row in one
// transaction, a failure rolled back with the key kept, and the new row of an empty table.

#include "places_fixture.h"
#include "platform/db/field.h"
#include "screenforms/grid_keys.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

class GridKeys : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        TTblInfo goods;
        Describe(goods, QStringLiteral("GOODS"));
        AddField(goods, "ID", 0, 0, 0, {}, 11);
        AddField(goods, "NOM_D", 1, 10);
        AddField(goods, "NOM_D2", 1, 10);
        AddField(goods, "SUMMA", 0, 12, 2);
        TTblIndex* pk = goods.Indexes.Add();
        pk->Name = "GOODS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(goods, {{1, "15", "15", 1.0}, {2, "15", "15", 2.0}, {3, "15", "15", 3.0}});
        TTblInfo none;
        Describe(none, QStringLiteral("NOGOODS"));
        AddField(none, "ID", 0, 0, 0, {}, 11);
        AddField(none, "NOM_D", 1, 10);
        MakeTable(none, {});
        rows.SetTblAlias("GOODS");
        rows.Open();
        keys.ServerKind = ServerKind();
        keys.Add("NOM_D", "DOC@NOM_D", TMValue(QStringLiteral("15")));
        keys.Add("NOM_D2", "DOC@NOM_D2", TMValue(QStringLiteral("15")));
    }

    QStringList Stored(const char* field)
    {
        TXTable t;
        t.SetTblAlias("GOODS");
        t.Open();
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QString::fromLatin1(field)).AsString().trimmed();
        return out;
    }

    ScriptedPrompts prompts;
    TXTable rows;
    TGridKeys keys;
};

TEST_P(GridKeys, FilterIsMadeFromTheKeyLists)
{
    EXPECT_EQ(keys.KeyFilter(), QStringLiteral("NOM_D='15' AND NOM_D2='15'"));
    struct Case {
        TMValue value;
        const char16_t* filter;
    };
    const Case cases[] = {
        {TMValue(QStringLiteral("1")), u"NOM_D='1' AND NOM_D2='15'"},
        {TMValue(Q(u"O'Брайен")), u"NOM_D='O''Брайен' AND NOM_D2='15'"},
        {TMValue(QString()), u"NOM_D=' ' AND NOM_D2='15'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.AsString().toStdString());
        ASSERT_TRUE(keys.SetKey(0, c.value, nullptr));
        EXPECT_EQ(keys.KeyFilter(), Q(c.filter));
        EXPECT_EQ(keys.KeyValues[0], c.value.AsString());
    }
    TGridKeys numbers;
    numbers.ServerKind = ServerKind();
    numbers.Add("ID", "DOC@ID", TMValue(12.0));
    EXPECT_EQ(numbers.KeyFilter(), QStringLiteral("ID=12"));
}

TEST_P(GridKeys, ANewKeyReachesEveryRow)
{
    rows.Next();
    TMesto* place = MakePlace("DOC", "NOM_D", TMValue(QStringLiteral("16")), "NOM_D");
    EXPECT_TRUE(keys.KeyPlaceChanged(*place, &rows));
    EXPECT_EQ(Stored("NOM_D"), (QStringList{"16", "16", "16"}));
    EXPECT_EQ(Stored("NOM_D2"), (QStringList{"15", "15", "15"}));
    EXPECT_EQ(keys.KeyFilter(), QStringLiteral("NOM_D='16' AND NOM_D2='15'"));
    EXPECT_EQ(keys.RowsChanged, 1);
    EXPECT_EQ(rows.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(rows.State(), dsBrowse);

    TMesto* other = MakePlace("DOC", "SUMMA", TMValue(5.0), "SUMMA");
    EXPECT_FALSE(keys.KeyPlaceChanged(*other, &rows));
    place->Release();
    other->Release();
}

TEST_P(GridKeys, AFailingRowRollsEveryRowBack)
{
    int posts = 0;
    rows.BeforePost = [&](TDataSet& ds) {
        ++posts;
        if (ds.FieldByName("ID").AsInteger() == 3) throw Exception(Q(u"Строка не записывается"));
    };
    prompts.Answer(mrOk, Q(u"Строка не записывается"));
    EXPECT_FALSE(keys.SetKey(0, TMValue(QStringLiteral("17")), &rows));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(Stored("NOM_D"), (QStringList{"15", "15", "15"}));
    EXPECT_EQ(keys.KeyValues[0], QStringLiteral("15"));
    EXPECT_EQ(keys.KeyFilter(), QStringLiteral("NOM_D='15' AND NOM_D2='15'"));
    EXPECT_EQ(keys.RowsChanged, 0);
    EXPECT_EQ(rows.State(), dsBrowse);
    rows.First();
    EXPECT_EQ(rows.FieldByName("NOM_D").AsString().trimmed(), QStringLiteral("15"));
}

TEST_P(GridKeys, TheNewRowOfAnEmptyTableTakesTheKey)
{
    TXTable empty;
    empty.SetTblAlias("NOGOODS");
    empty.Open();
    TGridKeys one;
    one.ServerKind = ServerKind();
    one.Add("NOM_D", "DOC@NOM_D", TMValue(QStringLiteral("15")));
    // An empty table not inserting has nothing to carry.
    EXPECT_TRUE(one.SetKey(0, TMValue(QStringLiteral("20")), &empty));
    EXPECT_EQ(one.RowsChanged, 0);
    empty.Append();
    EXPECT_TRUE(one.SetKey(0, TMValue(QStringLiteral("21")), &empty));
    EXPECT_EQ(empty.FieldByName("NOM_D").AsString().trimmed(), QStringLiteral("21"));
    EXPECT_EQ(empty.State(), dsInsert);
    EXPECT_EQ(one.RowsChanged, 0);
    empty.Cancel();
}

INSTANTIATE_TEST_SUITE_P(Drivers, GridKeys, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
