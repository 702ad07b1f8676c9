// The code filters of an extended table: the SQL they give becomes part of the table's own
// query, so rows they hide never leave the server, and their record test runs on what is
// fetched, so both paths agree on the rows shown.

#include "tables/xtable.h"

namespace {

class TCodeFilterRecords final : public TRecordFilter {
public:
    explicit TCodeFilterRecords(const TCodeFilters& filters) : filters_(filters) {}
    bool Matches(TDataSet& dataSet) const override { return filters_.Accept(dataSet); }

private:
    const TCodeFilters& filters_;
};

// Puts `condition` into the generated SELECT: the table's own conditions stay in
// parentheses of their own, the order stays last.
QString WithCondition(const QString& select, const QString& condition)
{
    static const QString orderBy = QStringLiteral(" ORDER BY ");
    static const QString where = QStringLiteral(" WHERE ");
    const qsizetype orderAt = select.lastIndexOf(orderBy);
    QString head = orderAt < 0 ? select : select.left(orderAt);
    const QString tail = orderAt < 0 ? QString() : select.mid(orderAt);
    const qsizetype whereAt = head.indexOf(where);
    if (whereAt < 0)
        head += where + condition;
    else
        head = head.left(whereAt) + where + QLatin1Char('(') + head.mid(whereAt + where.size()) +
               QLatin1String(") AND ") + condition;
    return head + tail;
}

}  // namespace

QString TXTable::SelectSql(std::vector<QVariant>& binds)
{
    const QString select = TPreXTable::SelectSql(binds);
    const QString condition = CodeFilters.SqlText(QString());
    return condition.isEmpty() ? select : WithCondition(select, condition);
}

int TXTable::RecordCount()
{
    // The count of the server would include the rows the code filters hide.
    if (Active() && CodeFilters.AnyActive()) return TDataSet::RecordCount();
    return TPreXTable::RecordCount();
}

void TXTable::UpdateFiltered()
{
    const bool codes = CodeFilters.AnyActive();
    // The data set holds one record filter: a Filter text keeps its own, and the code
    // filters then limit the rows through the query alone.
    const bool textFilter = !Filter().trimmed().isEmpty();
    if (codes && !textFilter)
        SetFilterObject(std::make_shared<TCodeFilterRecords>(CodeFilters));
    else if (FCodeFiltering && !textFilter)
        SetFilterObject(nullptr);
    const bool wanted = codes || static_cast<bool>(OnFilterRecord);
    if (wanted && !Filtered() && !textFilter) {
        FCodeFiltering = true;
        SetFiltered(true);
    } else if (!wanted && FCodeFiltering) {
        FCodeFiltering = false;
        SetFiltered(false);
    }
    if (Active()) {
        CheckBrowseMode();
        ReopenCursor();
        GoToRow(0);
        DataEvent(deDataSetChange);
    }
}

void TXTable::SetOnFilterRecord(std::function<void(TDataSet&, bool& accept)> handler)
{
    OnFilterRecord = std::move(handler);
    UpdateFiltered();
}
