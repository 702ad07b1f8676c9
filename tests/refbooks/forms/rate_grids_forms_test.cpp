// The rate grid place's action without a grid: storing the form (Apply cleared) leaves a place
// without a table-form control alone; setting it up refuses "Не могу открыть таблицу!". And the
// rate tables' handler sets registered by table alias at start-up.

#include "refbooks/forms/rate_grids.h"

#include "common/valid_info.h"
#include "screenforms/mesto.h"
#include "screenforms/save_table.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

namespace {

TEST(RateGrids, APlaceWithoutAGridIsLeftAloneOrRefused)
{
    TMasOb array;
    auto* place = new TMesto(TMName(QString(), QStringLiteral("CURS"), QString(), QStringLiteral("Курсы"),
                                    QStringLiteral("GRIDS"), QString(), QString()),
                             0, 0);
    array.AddMesto(place);
    TValidInfo storing;
    storing.Apply = false;
    storing.Value = TMValue(true);
    EXPECT_NO_THROW(TblValcursValidaction(TFieldActionEnv(), &storing, place, &array));
    EXPECT_FALSE(storing.Apply);
    TValidInfo setUp;
    try {
        TblValcursValidaction(TFieldActionEnv(), &setUp, place, &array);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Не могу открыть таблицу!");
    }
}

TEST(RateGrids, TheRateTablesHaveTheirSubTableHandlers)
{
    RegisterRateTableForms();
    const TSaveTableEvent* rates = GetSaveTable().AliasEvents(QStringLiteral("SPR_CURS"));
    const TSaveTableEvent* cross = GetSaveTable().AliasEvents(QStringLiteral("SPR_CROSS"));
    ASSERT_NE(rates, nullptr);
    ASSERT_NE(cross, nullptr);
    EXPECT_TRUE(rates->OnGridFilled && !rates->OnGridSetup);
    EXPECT_TRUE(cross->OnGridFilled && cross->OnGridSetup);
    EXPECT_EQ(rates->ExtraTable, 0);
    FreeRateTableForms();
    EXPECT_EQ(GetSaveTable().AliasEvents(QStringLiteral("SPR_CURS")), nullptr);
}

}  // namespace
