// The currency columns of a grid that has its columns: titled with the currency while
// currency accounting is on, removed while it is off, the columns after one removed kept.

#include "fixedassets/forms/oc_currency_grid_columns.h"
#include "fixedassets/oc_fixture.h"
#include "tableforms/forms/tf_grid.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

class OCCurrencyGrid : public OCTest {};

TEST_P(OCCurrencyGrid, CurrencyColumnsTakeTheCodeOrGo)
{
    (void)CfgOCValue(S("cfg_OCusd"));
    const struct {
        bool on;
        QStringList titles;
    } cases[] = {
        {false, {S("Наименование"), S("Износ")}},
        {true, {S("Стоимость USD"), S("USD/USD"), S("Наименование"), S("Износ")}},
    };
    for (const auto& c : cases) {
        Setting(1, u"cfg_OCUsOut").Value = TMValue(c.on);
        TXDBGrid grid;
        for (const char* title : {"Стоимость ВАЛ", "ВАЛ/ВАЛ", "Наименование", "Износ"}) grid.Columns().Add().Title().SetCaption(S(title));
        ApplyCurrencyGridColumns(grid);
        QStringList titles;
        for (int i = 0; i < grid.Columns().Count(); ++i) titles << grid.Columns()[i].Title().Caption();
        EXPECT_EQ(titles, c.titles) << c.on;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCCurrencyGrid, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
