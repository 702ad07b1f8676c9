/*
 * Tests how an index is found from a field list, how a table is switched to that index by field
 * names or aliases, and how formula texts become key restriction values. The fixture builds the
 * description of one ITEMS table in memory, and the tests hand it to TXTable objects that are
 * never opened. A recording service takes the place of the table layer, so the formula test can
 * see how often a restriction is applied and with how many values. Error messages are compared
 * literally, so a change of wording fails here too.
 */
#include "commondb/key_ranges.h"

#include "commondb_fixture.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "tables/tbl_errors.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

class KeyIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.Alias = "ITEMS";
        AddField(info, "ID", 0);
        AddField(info, "NAIM", 1, 20)->Alias = "Name";
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ITEMS_PK";
        pk->Key = "ID";
        pk->Primary = true;
        TTblIndex* byName = info.Indexes.Add();
        byName->Name = "ITEMS_NAIM";
        byName->Key = "NAIM;ID";
    }
    TTblInfo info;
};

TEST_F(KeyIndexes, FindIndexByFields)
{
    EXPECT_EQ(FindIndexByFields(info, "ID").Name, "ITEMS_PK");
    // Spaces around names are ignored, and the leading field NAIM is enough to find the index on
    // NAIM;ID. The order counts: ID;NAIM below finds nothing.
    EXPECT_EQ(FindIndexByFields(info, " NAIM ").Name, "ITEMS_NAIM");
    EXPECT_EQ(FindIndexByFields(info, "NAIM ; ID").Name, "ITEMS_NAIM");
    EXPECT_EQ(MessageOf([&] { FindIndexByFields(info, "KOD"); }), "Не найден индекс для поля KOD");
    EXPECT_EQ(MessageOf([&] { FindIndexByFields(info, "ID;NAIM"); }), "Не найден индекс для полей ID;NAIM");
    // Seventeen names are far more than an index here has. Only the 26 characters before the list
    // of names are compared.
    QStringList many(17, "NAIM");
    EXPECT_EQ(MessageOf([&] { FindIndexByFields(info, many.join(';')); }).left(26), "Не найден индекс для полей");
}

TEST_F(KeyIndexes, RangesByFieldsAndAliases)
{
    TXTable table;
    table.SetTblInfo(info);
    table.SetIndexName("ITEMS_NAIM");
    SetRangeByFields(table, "ID");
    EXPECT_EQ(table.IndexName(), "");  // the primary index
    SetRangeByFields(table, "NAIM");
    EXPECT_EQ(table.IndexName(), "ITEMS_NAIM");
    // Back to the primary index first, so that the next check shows the alias call doing the
    // switch.
    SetRangeByFields(table, "ID");
    SetRangeByAliases(table, "Name");
    EXPECT_EQ(table.IndexName(), "ITEMS_NAIM");
    // The aliases are turned into field names before the search, so the message says NAIM where
    // the caller wrote Name.
    EXPECT_EQ(MessageOf([&] { SetRangeByAliases(table, "ID;Name"); }),
              "Таблица с псевдонимом ITEMS\nне имеет индекса по полям ID;NAIM");
    EXPECT_EQ(MessageOf([&] { SetRangeByFields(table, "KOD;ID"); }),
              "Таблица с псевдонимом ITEMS\nне имеет индекса по полям KOD;ID");
    EXPECT_EQ(MessageOf([&] { SetRangeByAliases(table, "ID;Kod"); }),
              "Таблица '' не содержит поля с псевдонимом 'Kod'");
    EXPECT_EQ(table.IndexName(), "ITEMS_NAIM");  // unchanged by the failures

    // With server kind 7 the primary index is set under its own name, not as the empty name seen
    // above.
    info.ServerKind = 7;
    TXTable oracle;
    oracle.SetTblInfo(info);
    SetRangeByFields(oracle, "ID");
    EXPECT_EQ(oracle.IndexName(), "ITEMS_PK");
}

// Registers itself for its lifetime and puts the former service back, so instances must be nested
// like scopes.
class RecordingService final : public TRestrictionService {
public:
    RecordingService() { previous_ = SetRestrictionService(this); }
    ~RecordingService() override { SetRestrictionService(previous_); }
    void ApplyRestriction(TXTable& table) override
    {
        ++applied;
        vals = table.RestrictInfo.NumKeyVals;
    }
    int applied = 0;
    int vals = -1;

private:
    TRestrictionService* previous_;
};

TEST_F(KeyIndexes, KeyValuesFromFormulas)
{
    TXTable table;
    table.SetTblInfo(info);
    TRestrictInfo& r = table.RestrictInfo;
    r.KeyField[0] = "A";
    r.KeyField[1] = "B";
    r.KeyField[2] = "C";
    r.KeyVal[2] = "kept";
    r.CountKeys();
    TEvaluate ev;
    {
        RecordingService service;
        // Pairs of key field and formula, in any order: B goes to slot 1 as 23, A to slot 0 as 4.
        // X is no key field and is skipped, and C, not named, keeps its text.
        SetRangeFromFormulas({"B", "20+3", "X", "1", "A", "2*2"}, table, ev);
        EXPECT_EQ(r.KeyVal[0], "4");
        EXPECT_EQ(r.KeyVal[1], "23");
        EXPECT_EQ(r.KeyVal[2], "kept");
        EXPECT_EQ(service.applied, 1);
        EXPECT_EQ(service.vals, 2);

        SetRangeFromFormulas({"A", " ", "C"}, table, ev);  // a name without formula is no pair
        EXPECT_EQ(r.KeyVal[0], "");
        EXPECT_EQ(r.NumKeyVals, 1);

        // With no matching key field the restriction is still applied, with zero values; this is
        // the third call counted below.
        SetRangeFromFormulas({"Q", "1"}, table, ev);
        EXPECT_EQ(r.NumKeyVals, 0);

        EXPECT_THROW(SetRangeFromFormulas({"A", "1+"}, table, ev), EEvExcept);
        EXPECT_EQ(service.applied, 3);  // not applied after the error
    }
    // No table layer registered: the restriction is never taken as applied.
    EXPECT_EQ(MessageOf([&] { SetRangeFromFormulas({"A", "1"}, table, ev); }),
              "Таблица:  ITEMS\nОшибка ограничения по ключу.\n");
}

}  // namespace
