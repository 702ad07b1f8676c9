/*
 * Checks the sets of evaluator identifiers built from query field lists, table descriptions, table
 * form columns and open data sets. Each set is turned by Listing into sorted NAME:type strings and
 * compared with a literal list, where the digit is the numeric value type: 0 number, 1 string, 2
 * date, 3 logical, 7 other. Passing true as the flag before the group number asks for numeric
 * identifiers alone. The first tests work on structures in memory; those on IdsOnServer run once
 * per driver on the table made by MakeCards, and also cover row records and parameters.
 */
#include "commondb/field_ids.h"

#include "commondb_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

// The identifiers of a set in its walk order, as NAME:type.
QStringList Listing(TEvIds* set)
{
    QStringList list;
    // A null set lists as empty, so a set missing by mistake shows up as a failed comparison and
    // not as a crash.
    if (!set) return list;
    set->First();
    while (TEvId* id = set->Next()) list << id->LatinName().Text() + u':' + QString::number(id->ResultType());
    // Sorting gives up the walk order, so the expected lists are written alphabetically and do not
    // depend on how a set stores its identifiers.
    list.sort();
    return list;
}

TEST(FieldIds, ValueTypesOfQueryFieldKinds)
{
    struct Case {
        quint8 kind;
        bool asNumber;
        TValueType expected;
    };
    // Kind 4 is the one case here that depends on the flag: vtInteger without it, vtNumber with
    // it. Kind 255 gives vtOther either way.
    const Case cases[] = {{0, false, vtNumber},  {1, true, vtString},  {2, false, vtDate},   {3, false, vtLogical},
                          {4, false, vtInteger}, {4, true, vtNumber},  {5, false, vtNumber}, {6, false, vtBlob},
                          {255, true, vtOther},  {255, false, vtOther}, {7, false, vtOther}};
    for (const Case& c : cases) EXPECT_EQ(TblFieldTypeToValueType(c.kind, c.asNumber), c.expected) << int(c.kind);
    // Table kinds are numbered apart from query kinds: 4 is a blob here but an integer in the
    // cases above. A second argument of 133 turns the same kind into a string.
    EXPECT_EQ(TblKindToValueType(4), vtBlob);
    EXPECT_EQ(TblKindToValueType(4, 133), vtString);
    EXPECT_EQ(TblKindToValueType(9), vtOther);
}

TEST(FieldIds, QueryFields)
{
    TQueryFieldList query;
    query.Caption = "Остатки";
    query.Fields = {{"SUMMA", 0, "Сумма\r\nостатка"}, {"NAIM", 1, "Имя"}, {"DAT", 2, ""},   {"OK", 3, ""},
                    {"CNT", 4, ""},                   {"PRICE", 5, ""},   {"PIC", 6, ""},  {"ODD", 255, ""}};
    auto all = MakeQueryFieldIds(query, false, 7);
    // PIC, of blob kind 6, gets no identifier, and the integer CNT is listed as a plain number
    // (0).
    EXPECT_EQ(Listing(all.get()), (QStringList{"CNT:0", "DAT:2", "NAIM:1", "ODD:7", "OK:3", "PRICE:0", "SUMMA:0"}));
    TEvId* summa = all->Find(TEvSId("summa"));
    ASSERT_TRUE(summa);
    // The line break inside the title becomes a single space in the caption.
    EXPECT_EQ(summa->Caption(), "Сумма остатка");
    EXPECT_EQ(summa->Group().Kind, TEvGroup::Other);
    EXPECT_EQ(summa->Group().Caption, "Остатки");
    EXPECT_EQ(summa->Group().Number, 7);
    EXPECT_EQ(summa->ArgCount(), 0);
    // ODD stays in the numeric set although its type is 7, while strings, dates and logicals drop
    // out.
    EXPECT_EQ(Listing(MakeQueryFieldIds(query, true, 0).get()), (QStringList{"CNT:0", "ODD:7", "PRICE:0", "SUMMA:0"}));
    query.Fields = {{"PIC", 6, ""}};
    // When no field qualifies the result is a null pointer, not an empty set, so callers must test
    // for it.
    EXPECT_EQ(MakeQueryFieldIds(query, false, 0), nullptr);
}

class DescribedIds : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.Alias = "CARDS";
        info.Caption = "Карточки";
        AddField(info, "ID", 0, 0, 0, "Номер");
        // An alias replaces the field name in the identifier: NAIM is found as CARDS.NAME, while
        // ID, which has none, goes by its own name.
        AddField(info, "NAIM", 1, 20, 0, "Наименование")->Alias = "Name";
        AddField(info, "DATA", 2);
        AddField(info, "PIC", 4);
        AddField(info, "ODD", 9, 0, 0, "Особое");
    }
    TTblInfo info;
};

TEST_F(DescribedIds, TableDescription)
{
    auto all = MakeEvalIds(info, false, 3);
    // Kind 9 has no value type of its own, yet ODD is listed as a number here, unlike the query
    // field ODD above, which keeps type 7.
    EXPECT_EQ(Listing(all.get()), (QStringList{"CARDS.DATA:2", "CARDS.ID:0", "CARDS.NAME:1", "CARDS.ODD:0"}));
    TEvId* name = all->Find(TEvSId("Cards.Name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Caption(), "Наименование");
    EXPECT_EQ(name->Group().Caption, "Карточки");
    EXPECT_EQ(name->Group().Number, 3);
    EXPECT_EQ(Listing(MakeEvalIds(info, true, 0).get()), (QStringList{"CARDS.ID:0", "CARDS.ODD:0"}));

    TTblInfo binary;
    AddField(binary, "PIC", 4);
    EXPECT_EQ(MakeEvalIds(binary, false, 0), nullptr);
}

TEST_F(DescribedIds, TableFormColumns)
{
    TTfColumnList form;
    form.Title = "Список карточек";
    form.Columns = {
        {0, "NAIM", "", "", 0},           // a table field: name, comment and kind from the description
        {1, "ID", "CALC", "Расчёт", 0},   // calculated: never looked up
        {2, "DATA", "LK", "Заголовок", 1}, // looked up: name from the description, own kind
        {2, "NONE", "OWN", "Свой", 3},    // not described: own alias and title
        {2, "NONE", "", "Пусто", 0},      // no name: skipped
        {0, "PIC", "", "", 0},            // binary: skipped
        {1, "X", "ODDCOL", "", 9},        // no value type: counted as a number
    };
    auto all = MakeTfColumnIds(form, info, false, 5);
    // DATA shows type 1, the column's own kind, although the description makes it a date. CALC
    // keeps its own name and does not turn into CARDS.ID.
    EXPECT_EQ(Listing(all.get()),
              (QStringList{"CARDS.CALC:0", "CARDS.DATA:1", "CARDS.NAME:1", "CARDS.ODDCOL:0", "CARDS.OWN:3"}));
    EXPECT_EQ(all->Find(TEvSId("CARDS.OWN"))->Caption(), "Свой");
    EXPECT_EQ(all->Find(TEvSId("CARDS.CALC"))->Caption(), "Расчёт");
    // The group is captioned with the form's title, not with the table's caption.
    EXPECT_EQ(all->Find(TEvSId("CARDS.NAME"))->Group().Caption, "Список карточек");
    EXPECT_EQ(Listing(MakeTfColumnIds(form, info, true, 5).get()), (QStringList{"CARDS.CALC:0", "CARDS.ODDCOL:0"}));
}

class IdsOnServer : public CommonDbTest {};

TEST_P(IdsOnServer, ConstantsOfOpenData)
{
    MakeCards();
    TTblInfo& cards = Info("CARDS");
    cards.FindFieldByName("NAIM")->Alias = "Name";

    TQuery q;
    q.DatabaseName = "XTEST";
    // NAIM and ID are each selected twice, under their own names and under "Name" and "Nope", to
    // show which columns the description recognises.
    q.SQL = QStringList{"SELECT ID, SUMMA, NAIM AS \"Name\", NAIM, ID AS \"Nope\", DATA FROM " + cards.PhysicalName +
                        " WHERE ID=1"};
    q.Open();
    auto plain = MakeFieldIds(q, nullptr, false);
    // Without a description every column name counts, with no table prefix. With one, "Nope"
    // matches no field and is missing from the listing below.
    EXPECT_EQ(plain->Find(TEvSId("Nope")) != nullptr, true);
    auto described = MakeFieldIds(q, &cards, false);
    // NAIM is reached first by its alias; the physical field itself then adds nothing.
    EXPECT_EQ(Listing(described.get()), (QStringList{"CARDS.DATA:2", "CARDS.ID:0", "CARDS.NAME:1", "CARDS.SUMMA:0"}));
    auto* name = dynamic_cast<TEvIdConst*>(described->Find(TEvSId("CARDS.Name")));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Value().AsString(), "Станок");
    EXPECT_EQ(name->Caption(), "Name");
    auto* summa = dynamic_cast<TEvIdConst*>(described->Find(TEvSId("CARDS.SUMMA")));
    ASSERT_TRUE(summa);
    EXPECT_DOUBLE_EQ(summa->Value().AsDouble(), 100.5);
    EXPECT_EQ(Listing(MakeFieldIds(q, &cards, true).get()), (QStringList{"CARDS.ID:0", "CARDS.SUMMA:0"}));

    TXTable table;
    table.LoadTblAlias("CARDS");
    // With its alias cleared the field falls back to its own name, hence CARDS.OK in the listing.
    table.TblInfo().FindFieldByName("OK")->Alias.clear();
    table.Open();
    // The identifiers take their values from the current record, so moving to the last one first
    // makes CARDS.ID equal 3.
    table.Last();
    auto fields = MakeXTableFieldIds(table, false, 9);
    EXPECT_EQ(Listing(fields.get()), (QStringList{"CARDS.DATA:2", "CARDS.ID:0", "CARDS.KOD:1", "CARDS.NAIM:1",
                                                  "CARDS.OK:3", "CARDS.SUMMA:0"}));
    auto* id = dynamic_cast<TEvIdConst*>(fields->Find(TEvSId("CARDS.ID")));
    ASSERT_TRUE(id);
    EXPECT_EQ(id->Value().AsDouble(), 3);
    EXPECT_EQ(id->Group().Number, 9);
    table.First();
    EXPECT_EQ(id->Value().AsDouble(), 3);  // a constant keeps the value it was made with
    EXPECT_EQ(Listing(MakeXTableFieldIds(table, true, 0).get()), (QStringList{"CARDS.ID:0", "CARDS.SUMMA:0"}));
}

TEST_P(IdsOnServer, RowRecordsAsParameters)
{
    MakeCards();
    TRecData rec("CARDS");
    QStringList names;
    for (int i = 0; i < rec.Count(); ++i) {
        names << rec[i].Name;
        EXPECT_TRUE(rec[i].IsNull());
        EXPECT_EQ(rec[i].DataType, ftUnknown);
    }
    // The items come in description order under their aliases, as "Kod" shows, and hold no value
    // or data type until something sets them.
    EXPECT_EQ(names, (QStringList{"ID", "NAIM", "SUMMA", "DATA", "OK", "Kod"}));

    TParams params;
    params.CreateParam(ftInteger, "OWN", ptInput);
    FillParamsFromTable(params, Info("CARDS"));
    // The six fields are added after the parameter already there, 1 + 6 = 7, and OWN keeps index
    // 0.
    EXPECT_EQ(params.Count(), 7);
    EXPECT_EQ(params[0].Name, "OWN");
    EXPECT_THROW(TRecData("NO_SUCH"), Exception);
}

INSTANTIATE_TEST_SUITE_P(Drivers, IdsOnServer, kBothServers, XTableDriverName);

}  // namespace
