#include "queries/tab_tran_rows.h"

#include "commondb/next_keys.h"
#include "formula/evaluate.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QVariant>

#include <utility>
#include <vector>

namespace {

// The columns of a function that a copy carries, in the order they are written; the
// ARGnALL flags go as integers, every other column as its text.
const std::vector<QString>& CarriedColumns()
{
    static const std::vector<QString> columns = [] {
        std::vector<QString> c{QStringLiteral("LATNAME"), QStringLiteral("LOCNAME"), QStringLiteral("DESCR"),
                               QStringLiteral("GRP"), QStringLiteral("OPTIONS"), QStringLiteral("FORMULA")};
        const auto numbered = [&c](const char* stem, int count) {
            for (int n = 1; n <= count; ++n) c.push_back(QString::fromLatin1(stem).arg(n));
        };
        numbered("ARG%1TYPE", 5);
        c.push_back(QStringLiteral("RETTYPE"));
        numbered("ARG%1DEF", 5);
        numbered("ARG%1ALL", 5);
        c.push_back(QStringLiteral("SBORTABLE"));
        c.push_back(QStringLiteral("SBORFUNC"));
        numbered("SBORSQL%1", 6);
        numbered("SBORJFPT%1", 6);
        c.push_back(QStringLiteral("SBORINDEX"));
        numbered("SBORIND%1", 6);
        for (const char* name : {"SQL_NAME", "SQL_DATFILE_NAME", "SQL_DOSUM", "SQL_PRM_ISVAL"})
            c.push_back(QString::fromLatin1(name));
        for (int n = 1; n <= 5; ++n) {
            c.push_back(QStringLiteral("SQL_PRM_NAME%1").arg(n));
            c.push_back(QStringLiteral("SQL_PRM_VALUE%1").arg(n));
        }
        return c;
    }();
    return columns;
}

bool IsFlagColumn(const QString& column)
{
    return column.startsWith(QLatin1String("ARG")) && column.endsWith(QLatin1String("ALL"));
}

}  // namespace

void CopyTabTranRow(TXTable& table, TDataSet& other)
{
    for (const QString& column : CarriedColumns()) {
        const TField& from = other.FieldByName(column);
        TField& to = table.FieldByAlias(column);
        if (IsFlagColumn(column))
            to.SetValue(from.IsNull() ? 0 : from.AsInteger());
        else
            to.SetValue(from.AsString());
    }
}

void NewTabTranFromCurrent(TXTable& table)
{
    const TTblInfo& info = table.TblInfo();
    const TTblField* autoInc = info.FindAutoIncField();
    std::vector<std::pair<QString, QVariant>> values;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* field = info.Fields.GetItem(i);
        // The row's number is the new row's own.
        if (field->ColumnKind != 0 || field == autoInc || field->Alias.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        values.emplace_back(field->Alias, table.FieldByName(field->FieldName).Value());
    }
    table.Append();
    try {
        for (const auto& [alias, value] : values) table.FieldByAlias(alias).SetValue(value);
        // The table numbers its rows itself: the new row takes the next free number.
        InsertWithNextKey(table, QStringLiteral("ID"));
    } catch (...) {
        table.Cancel();
        throw;
    }
    TEvaluate::RefreshTabTran();
}
