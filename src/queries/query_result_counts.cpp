#include "queries/query_result_counts.h"

#include "platform/base/currency.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"

#include <vector>

namespace {

// Undoes a disabled-controls count and the move away from the row, whatever the walk raised.
class TRowWalk {
public:
    explicit TRowWalk(TDataSet& ds) : ds_(ds), mark_(ds.GetBookmark()) { ds_.DisableControls(); }
    ~TRowWalk()
    {
        try {
            if (mark_.IsValid() && ds_.BookmarkValid(mark_)) ds_.GotoBookmark(mark_);
        } catch (...) {
            // The row went meanwhile: the data set stays where the walk ended.
        }
        ds_.EnableControls();
    }
    TRowWalk(const TRowWalk&) = delete;
    TRowWalk& operator=(const TRowWalk&) = delete;

private:
    TDataSet& ds_;
    TBookmark mark_;
};

struct TTotalsItem {
    const TFieldDesc* desc;
    TField* field;
    bool numeric = true;  // still read as numbers
    Currency sum;
    qint64 count = 0;
};

QString CountText(qint64 count)
{
    return QueryMsg::Text(QueryMsg::TotalsRowCount) + QString::number(count).rightJustified(10);
}

QString ValueText(const TTotalsItem& item, bool usePrecision)
{
    if (!item.numeric) return CountText(item.count);
    const double sum = item.sum.ToDouble();
    if (usePrecision && item.desc->Precision >= 0) {
        const int n = item.desc->Precision;
        return FormatFloat(n == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(n, u'0'), sum);
    }
    if (IsNumericType(item.field->DataType()))
        return FormatFloat(item.field->DisplayFormat.isEmpty() ? QStringLiteral("0.00") : item.field->DisplayFormat,
                           sum);
    return FloatToStr(sum);
}

}  // namespace

QString TotalsLine(const QString& description, const QString& value)
{
    const qsizetype blanks = kTotalsLineWidth - description.size() - value.size();
    return description + QString(std::max<qsizetype>(blanks, 0), u' ') + value;
}

TQueryTotals CountQueryTotals(const TQueryInfo& info, TDataSet& dataSet, bool usePrecision)
{
    // One accumulator per item marked for totals that the result has; the others are left out.
    std::vector<TTotalsItem> items;
    for (const auto& f : info.Fields) {
        if (!f->Totals) continue;
        if (TField* field = dataSet.FindField(f->Name)) items.push_back({f.get(), field});
    }
    TQueryTotals totals;
    {
        TRowWalk walk(dataSet);
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            ++totals.RowCount;
            for (TTotalsItem& item : items) {
                if (item.numeric) {
                    try {
                        const double value = item.field->AsFloat();
                        item.sum.Scaled += Currency::FromDouble(value).Scaled;
                        continue;
                    } catch (const std::exception&) {
                        item.numeric = false;
                    }
                }
                if (!item.field->AsString().isEmpty()) ++item.count;
            }
        }
    }
    for (const TTotalsItem& item : items) totals.Lines << TotalsLine(item.desc->Description, ValueText(item, usePrecision));
    return totals;
}

qint64 CountRowsWithValue(const TQuery& query, const QString& fieldName, const QVariant& value)
{
    TQuery& source = const_cast<TQuery&>(query);
    QString text = source.SQL.join(u'\n').trimmed();
    while (text.endsWith(u';')) text.chop(1);
    TQuery count;
    count.DatabaseName = source.DatabaseName;
    const QString column = SqlIdentifier(fieldName, count.Database().ServerKind());
    count.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM (\n") + text + QStringLiteral("\n) Q_ WHERE Q_.") +
                            column + QStringLiteral(" = :") + QueryMsg::Text(QueryMsg::UniqueValueParam)};
    count.Params().AssignValues(source.Params());
    TParam& key = count.ParamByName(QueryMsg::Text(QueryMsg::UniqueValueParam));
    key.SetValue(value);
    count.Open();
    const qint64 n = count.Fields()[0].AsLargeInt();
    count.Close();
    return n;
}
