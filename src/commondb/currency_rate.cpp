#include "commondb/currency_rate.h"

#include <utility>

namespace {
TCurrencyRateReader& Reader()
{
    static TCurrencyRateReader reader;
    return reader;
}
}  // namespace

TCurrencyRateReader SetCurrencyRateReader(TCurrencyRateReader reader)
{
    return std::exchange(Reader(), std::move(reader));
}

bool CurrencyRateOnDate(const QString& currency, const TMDate& date, double& rate)
{
    const TCurrencyRateReader& reader = Reader();
    return reader ? reader(currency, date, rate) : false;
}
