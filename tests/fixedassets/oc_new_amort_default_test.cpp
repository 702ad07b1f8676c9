// The run by stored queries and formulas over the sample enterprise with the queries the
// default installation ships, on each server: a month calculated, carried into the cards
// and deleted again.

#include "default_content_fixture.h"
#include "fixedassets/oc_new_amort.h"
#include "support/scripted_prompts.h"

namespace {

using namespace defaultcontent;
using DefaultNewAmort = DefaultContentTest;

TEST_P(DefaultNewAmort, TheMonthIsCalculatedCarriedAndDeleted)
{
    ScriptedPrompts prompts;
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_FORMULA"));
        t.CreateTable(false, true);
    }
    // The building by a formula of the program: a thousandth of its cost a month.
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, NAME, FORMULA, FLAG_DO) VALUES (1, 'Тысячная', 'OC_NOM.CTOIM / 1000', 0)"));
    Run(QStringLiteral("UPDATE OC_NOM SET RASCHET = 2, FORMULA_RUB = 1 WHERE COD = 1"));
    const double wear = Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 1"));

    EXPECT_EQ(CalcNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QString()), 0)
        << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'")), QStringLiteral("20"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT SAM FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 1")), 12500.0);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701' AND ON_CARD = 1")),
              QStringLiteral("20"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 1")), wear + 12500.0);

    // One department's results, then the rest.
    EXPECT_EQ(DeleteNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QStringLiteral("01")), 0);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701' AND OTDEL = '01'")),
              QStringLiteral("0"));
    EXPECT_EQ(DeleteNewAmortisation(QStringLiteral("202701"), 0, false, 0, false, QString()), 0);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'")), QStringLiteral("0"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 1")), wear);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultNewAmort, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
