// The colours of the asset grids on each server: the settings' value format both ways, the
// sum columns of each table, the row rules in their order, the conservation walk of a card's
// movements and its refresh.

#include "fixedassets/oc_colors.h"
#include "oc_am_calc_fixture.h"
#include "platform/db/field.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {
using namespace octest;

// Covers reading and writing of the stored text. Leading spaces are accepted when reading because
// writing pads with them, so a written value can be read back.
TEST(OCColorsFormat, ValuesAreDigitsAloneAndWrittenRightAlignedInTenCharacters)
{
    struct Case {
        const char* text;
        bool colour;
        quint32 value;
    } cases[] = {
        {"   8388608", true, 8388608}, {"255", true, 255}, {"0", true, 0}, {"", false, 0}, {"   ", false, 0},
        {"-255", false, 0},          {"12a", false, 0}, {"1 2", false, 0}, {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        quint32 v = 7;
        EXPECT_EQ(ParseOCColor(QString::fromLatin1(c.text), v), c.colour) << c.text;
        // The value is compared only when a colour was recognised; for the other texts the result
        // alone counts.
        if (c.colour) EXPECT_EQ(v, c.value) << c.text;
    }
    // 255 has three digits and gets seven spaces in front. The largest 32-bit value has ten
    // digits, so no colour outgrows the width.
    EXPECT_EQ(FormatOCColor(255), QStringLiteral("       255"));
    EXPECT_EQ(FormatOCColor(16777158), QStringLiteral("  16777158"));
    EXPECT_EQ(FormatOCColor(4294967295u).size(), 10);
}

// Sets up the three tables with the columns the colour rules look at and starts each test with no
// colour set. Lookups go through TXTable, so the rules see real records of each server.
class OCColorsTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(QStringLiteral("OC_MOVE"), Numbers({"COD", "ID", "CONS", "CTOIM", "CTOIV", "S_IZNOC"}) +
                                                     Date("OPER_DATE") + Text("OPER_TYPE", 10));
        DescribeTable(QStringLiteral("OC_NOM"), Numbers({"COD", "CONS", "OPER_SPIS", "CTOIM", "CTOIV", "AMMEC"}));
        DescribeTable(QStringLiteral("OC_AMORT"), Numbers({"COD", "SPIS", "SAM", "SAM_V"}));
        Colours("", "", "", "", "");
    }
    void TearDown() override
    {
        // The colours and the conservation walk are kept outside the fixture, so both are dropped
        // here; otherwise the next test would start with this one's values.
        ForgetOCConservation();
        ForgetOCColors();
        OCTest::TearDown();
    }
    // The five settings in the dialog's order: currency, rouble, conserved, written off,
    // revaluation.
    void Colours(const char* bs, const char* bso, const char* fc, const char* fs, const char* fp)
    {
        // The order of the texts must match kOCColorKeys, and there must be as many of them as
        // kOCColorCount says, since the loop runs by that count.
        const char* texts[] = {bs, bso, fc, fs, fp};
        for (int i = 0; i < kOCColorCount; ++i)
            ASSERT_TRUE(cfg->WriteStr(Setting(1, kOCColorKeys[size_t(i)]), QString::fromLatin1(texts[i])));
        // Writing the settings is not enough: the colours are held in memory and have to be read
        // again.
        ReloadOCColors();
    }
    std::unique_ptr<TXTable> Open(const char* alias)
    {
        auto t = std::make_unique<TXTable>();
        t->SetTblAlias(QString::fromLatin1(alias));
        t->Open();
        return t;
    }
    // Turns the flag and the output value into one optional. The value starts at 1, a colour no
    // case expects, so a success that leaves it unset would be noticed.
    std::optional<quint32> Sum(TXTable& t, const char* field)
    {
        quint32 c = 1;
        return OCSumColumnColor(t.FieldByName(QString::fromLatin1(field)), c) ? std::optional<quint32>(c) : std::nullopt;
    }
    // The row rule is asked through a field; the first one is enough to reach the record, since
    // the result concerns the whole row.
    std::optional<quint32> Row(TXTable& t)
    {
        quint32 c = 1;
        return OCRowStateColor(t.Fields()[0], c) ? std::optional<quint32>(c) : std::nullopt;
    }
};

TEST_P(OCColorsTest, SumColumnsTakeTheRoubleOrTheCurrencyColourOfTheirTable)
{
    db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, CONS, OPER_SPIS, CTOIM, CTOIV, AMMEC) VALUES (1, 0, 0, 1, 2, 3)"));
    db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, CONS, CTOIM, CTOIV, S_IZNOC) VALUES (1, 1, 0, 1, 2, 3)"));
    struct Case {
        const char* rouble;
        const char* currency;
        const char* table;
        const char* field;
        std::optional<quint32> colour;
    } cases[] = {
        {"100", "200", "OC_NOM", "CTOIM", 100},  {"100", "200", "OC_NOM", "CTOIV", 200},
        {"100", "200", "OC_NOM", "AMMEC", 100},  {"100", "200", "OC_NOM", "COD", std::nullopt},
        {"", "200", "OC_NOM", "CTOIM", std::nullopt}, {"100", "", "OC_NOM", "CTOIV", std::nullopt},
        {"100", "200", "OC_MOVE", "S_IZNOC", 100}, {"100", "200", "OC_MOVE", "CTOIV", 200},
        {"-1", "x", "OC_MOVE", "CTOIM", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "." << c.field << " rouble '" << c.rouble << "'");
        // The currency colour comes first in Colours, while the case lists the rouble first, so
        // the two are swapped here on purpose.
        Colours(c.currency, c.rouble, "", "", "");
        auto t = Open(c.table);
        EXPECT_EQ(Sum(*t, c.field), c.colour);
    }
}

TEST_P(OCColorsTest, RowRulesApplyInTheirOrderAndSkipRulesWithoutAColour)
{
    // The three texts after the table are the colours for conserved, written off and revaluation.
    // Using 10, 20 and 30 lets the result name the rule that won.
    struct Case {
        const char* insert;
        const char* table;
        const char *fc, *fs, *fp;
        std::optional<quint32> colour;
    } cases[] = {
        // Written off wins over conserved; without its colour the conserved one applies.
        {"INSERT INTO OC_NOM (COD, CONS, OPER_SPIS) VALUES (1, 1, 1)", "OC_NOM", "10", "20", "30", 20},
        {"INSERT INTO OC_NOM (COD, CONS, OPER_SPIS) VALUES (1, 1, 1)", "OC_NOM", "10", "", "30", 10},
        {"INSERT INTO OC_NOM (COD, CONS, OPER_SPIS) VALUES (1, 0, 0)", "OC_NOM", "10", "20", "30", std::nullopt},
        // A disposal with CONS 1 takes the written-off colour.
        {"INSERT INTO OC_MOVE (COD, ID, CONS, OPER_TYPE) VALUES (1, 1, 1, 'ВЫБ')", "OC_MOVE", "10", "20", "30", 20},
        {"INSERT INTO OC_MOVE (COD, ID, CONS, OPER_TYPE) VALUES (1, 1, 1, 'ПЕРЕОЦ')", "OC_MOVE", "10", "20", "30", 10},
        {"INSERT INTO OC_MOVE (COD, ID, CONS, OPER_TYPE) VALUES (1, 1, 0, 'ПЕРЕОЦ')", "OC_MOVE", "10", "20", "30", 30},
        // CONS 2 with the conserved colour set: that colour or none, never the revaluation one.
        {"INSERT INTO OC_MOVE (COD, ID, CONS, OPER_TYPE) VALUES (1, 1, 2, 'ПЕРЕОЦ')", "OC_MOVE", "10", "20", "30", std::nullopt},
        {"INSERT INTO OC_MOVE (COD, ID, CONS, OPER_TYPE) VALUES (1, 1, 2, 'ПЕРЕОЦ')", "OC_MOVE", "", "20", "30", 30},
        {"INSERT INTO OC_AMORT (COD, SPIS) VALUES (1, 1)", "OC_AMORT", "10", "20", "30", 20},
        {"INSERT INTO OC_AMORT (COD, SPIS) VALUES (1, 0)", "OC_AMORT", "10", "20", "30", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        // All three tables are emptied so that the record inserted next is the first one the
        // opened table stands on.
        for (const char* t : {"OC_NOM", "OC_MOVE", "OC_AMORT"}) db->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db->Execute(QString::fromUtf8(c.insert));
        Colours("", "", c.fc, c.fs, c.fp);
        auto t = Open(c.table);
        // The cases reuse card 1, so a conservation walk kept from the case before could answer
        // for the new rows.
        ForgetOCConservation();
        EXPECT_EQ(Row(*t), c.colour);
    }
}

TEST_P(OCColorsTest, AConservedMovementFollowsTheLastEarlierMovementThatSetConservation)
{
    // Written off is left without a colour, so a row here can show the conserved colour 10 or the
    // revaluation colour 30.
    Colours("", "", "10", "", "30");
    // By date: CONS 1, 2, 0, 2 — the first CONS 2 row is conserved, the second not. The IDs
    // do not follow the dates.
    db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, CONS, OPER_DATE) VALUES (1, 4, 1, '2024-01-10')"));
    db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, CONS, OPER_DATE) VALUES (1, 3, 2, '2024-02-10')"));
    db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, CONS, OPER_DATE) VALUES (1, 2, 0, '2024-03-10')"));
    db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, CONS, OPER_DATE) VALUES (1, 1, 2, '2024-04-10')"));
    // Another card's rows do not count.
    db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, CONS, OPER_DATE) VALUES (2, 5, 1, '2024-03-20')"));
    auto t = Open("OC_MOVE");
    // Results are kept by ID, because the table's own order need not be the order of the dates.
    std::map<int, bool> conserved;
    for (t->First(); !t->Eof(); t->Next())
        conserved[t->FieldByName(QStringLiteral("ID")).AsInteger()] = IsConservedAtMove(t->Fields()[0]);
    // ID 3 of February looks back to ID 4 with CONS 1 and is conserved. ID 1 of April looks back
    // past February's CONS 2 to ID 2 with CONS 0 and is not.
    EXPECT_TRUE(conserved[3]);
    EXPECT_FALSE(conserved[1]);

    // The walk is kept until the table's rows are forgotten: a change is seen after that.
    for (t->First(); !t->Eof() && t->FieldByName(QStringLiteral("ID")).AsInteger() != 1;) t->Next();
    ASSERT_FALSE(t->Eof());
    EXPECT_EQ(Row(*t), std::nullopt);
    // ID 2 of March now sets conservation, so the April row should become conserved. The kept walk
    // still gives no colour until it is forgotten for this table, and then the row takes colour
    // 10.
    db->Execute(QStringLiteral("UPDATE OC_MOVE SET CONS = 1 WHERE ID = 2"));
    EXPECT_EQ(Row(*t), std::nullopt);
    ForgetOCConservation(t.get());
    EXPECT_EQ(Row(*t), 10u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCColorsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
