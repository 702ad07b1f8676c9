// The rate of a currency on a date from SPR_CURS on both servers.

#include "commondb/currency_rate.h"
#include "commondb_fixture.h"

#include "tables/tbl_errors.h"

namespace {

class CurrencyRate : public CommonDbTest {
protected:
    void SetUp() override
    {
        CommonDbTest::SetUp();
        KursAgent().Reset();
    }
    void TearDown() override
    {
        KursAgent().Reset();
        CommonDbTest::TearDown();
    }
    void MakeRates()
    {
        TTblInfo info;
        Describe(info, "SPR_CURS");
        info.PhysicalName = "T_CURS";
        AddField(info, "F_KOD", 1, 3)->Alias = "KOD";
        AddField(info, "F_DAT", 2)->Alias = "DATA";
        AddField(info, "F_KURS", 0, 12, 4)->Alias = "KURS";
        MakeTable(info, {{"840", QDate(2024, 1, 10), 89.5},
                         {"840", QDate(2024, 2, 1), 90.25},
                         {"978", QDate(2024, 1, 20), 98.0},
                         {"840", QDate(2024, 3, 1), 0.0},
                         {"O'N", QDate(2024, 1, 1), 2.0}});
    }
    static TMDate Day(int y, int m, int d) { return TMDate(FromQDate(QDate(y, m, d)), false); }
};

TEST_P(CurrencyRate, TheLatestRateOnOrBeforeTheDate)
{
    MakeRates();
    struct Case {
        const char* code;
        TMDate date;
        bool found;
        double rate;
    } cases[] = {
        {"840", Day(2024, 1, 25), true, 89.5},   // between two dates: the earlier
        {"840", Day(2024, 2, 1), true, 90.25},   // on the date itself
        {"840", Day(2024, 1, 9), false, -1},     // before the first rate
        {"840", Day(2024, 3, 5), false, -1},     // a rate of 0 is no rate
        {"978", Day(2024, 2, 1), true, 98.0},
        {"O'N", Day(2024, 2, 1), true, 2.0},     // the code is bound, not written into the text
        {"124", Day(2024, 2, 1), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        double rate = -1;
        EXPECT_EQ(GetCurrencyRate(c.code, c.date, rate), c.found);
        EXPECT_DOUBLE_EQ(rate, c.rate);
    }
}

TEST_P(CurrencyRate, AMissingRateTableIsSaid)
{
    double rate = 7;
    EXPECT_TRUE(MessageOf([&] { GetCurrencyRate("840", Day(2024, 1, 1), rate); })
                    .contains("Нет описания таблицы 'SPR_CURS'"));
    EXPECT_EQ(rate, 7);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CurrencyRate, kBothServers, XTableDriverName);

}  // namespace
