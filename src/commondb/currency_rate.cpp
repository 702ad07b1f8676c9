/*
 * Finds a currency's rate with one query per request, using table and field names that the agent
 * resolves once and keeps. Callers of CurrencyRateOnDate reach a rate through a replaceable
 * reader, which has to be set before it can give an answer.
 */
#include "commondb/currency_rate.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <utility>

namespace {

constexpr double kSmallestRate = 0.00005;

}  // namespace

// Every server kind this program runs on answers SQL, so the rate is always read by query.
bool TKursAgent::GetRate(const QString& code, const TMDate& date, double& rate)
{
    // State becomes 1 after the last field is filled, so an exception on the way leaves the
    // description unread and the next request tries again.
    if (State != 1) {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QStringLiteral("SPR_CURS"), info);
        const int kind = info.EffectiveServerKind();
        CodeField = SqlIdentifier(info.FieldNameByAlias(QStringLiteral("KOD")), kind);
        DateField = SqlIdentifier(info.FieldNameByAlias(QStringLiteral("DATA")), kind);
        RateField = SqlIdentifier(info.FieldNameByAlias(QStringLiteral("KURS")), kind);
        TableName = SqlIdentifier(info.PhysicalName, kind, true);
        DatabaseName = info.Database;
        ServerKind = kind;
        State = 1;
    }
    if (date.IsNull()) return false;
    TQuery q;
    q.DatabaseName = DatabaseName;
    // Descending order puts the latest suitable date first: with rates of 1 and 10 March, a
    // request for 5 March gets that of 1 March.
    q.SQL << QStringLiteral("SELECT %1 FROM %2").arg(RateField, TableName)
          << QStringLiteral("WHERE %1=:kod").arg(CodeField) << QStringLiteral(" AND %1<=:dat").arg(DateField)
          << QStringLiteral("ORDER BY %1 DESC").arg(DateField);
    q.ParamByName(QStringLiteral("kod")).SetAsString(code);
    q.ParamByName(QStringLiteral("dat")).SetAsDate(date.DateTime());
    q.Open();
    if (q.Eof() || q.Fields()[0].IsNull()) return false;
    const double found = q.Fields()[0].AsFloat();
    // A latest rate that is too small ends the search; older rows are not tried.
    if (found < kSmallestRate) return false;
    rate = found;
    return true;
}

TKursAgent& KursAgent()
{
    static TKursAgent agent;
    return agent;
}

bool GetCurrencyRate(const QString& code, const TMDate& date, double& rate)
{
    return KursAgent().GetRate(code, date, rate);
}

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
    // The test is needed because calling an empty std::function throws.
    const TCurrencyRateReader& reader = Reader();
    return reader ? reader(currency, date, rate) : false;
}
