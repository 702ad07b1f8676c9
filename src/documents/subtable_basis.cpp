#include "documents/subtable_basis.h"

#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/rounding.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>
#include <memory>

namespace {

QString Markers(TSubCondition& c, const TTblField* field, const QStringList& values)
{
    QStringList names;
    for (const QString& v : values) {
        names << QStringLiteral(":S%1").arg(c.Binds.size());
        c.Binds.push_back(SubtableBindValue(field, v));
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

int CopyBasisRows(TXTable& into, const TTblInfo& source, const TBasisCopy& copy)
{
    const int kind = source.ServerKind;
    const auto id = [kind](const QString& name) { return SqlIdentifier(name, kind); };
    int moved = 0;
    for (qsizetype from = 0; from < copy.Ids.size(); from += kSubtableChunk) {
        const qsizetype n = std::min(copy.Ids.size() - from, qsizetype(kSubtableChunk));
        TSubCondition c;
        QString sql = id(copy.IdField) + QStringLiteral(" IN (") +
                      Markers(c, source.FindFieldByName(copy.IdField), copy.Ids.mid(from, n)) + u')';
        if (!copy.TypeField.isEmpty()) {
            sql += QStringLiteral(" AND ") + id(copy.TypeField) + QStringLiteral("=:S%1").arg(c.Binds.size());
            c.Binds.push_back(copy.BasisType);
        }
        if (!copy.NumberField.isEmpty() && !copy.TypeField.isEmpty()) {
            sql = u'(' + sql + QStringLiteral(" OR ") + id(copy.IdField) + QStringLiteral(" IS NULL AND ") +
                  id(copy.TypeField) + QStringLiteral(" IS NULL AND ") + id(copy.NumberField) + QStringLiteral(" IN (") +
                  Markers(c, source.FindFieldByName(copy.NumberField), copy.Numbers.mid(from, n)) + QStringLiteral("))");
            if (!copy.StageField.isEmpty() && copy.Stage != 0) {
                sql += QStringLiteral(" AND ") + id(copy.StageField) + QStringLiteral("=:S%1").arg(c.Binds.size());
                c.Binds.push_back(SubtableBindValue(source.FindFieldByName(copy.StageField), QString::number(copy.Stage)));
            }
        }
        if (!copy.Extra.Empty()) {
            // The extra condition's markers follow this chunk's.
            QString extra = copy.Extra.Sql;
            const int base = int(c.Binds.size());
            for (int i = int(copy.Extra.Binds.size()) - 1; i >= 0; --i)
                extra.replace(QStringLiteral(":S%1").arg(i), QStringLiteral(":S%1").arg(base + i));
            for (const QVariant& v : copy.Extra.Binds) c.Binds.push_back(v);
            sql += QStringLiteral(" AND ") + extra;
        }
        c.Sql = sql;
        std::unique_ptr<TQuery> q(OpenSubtableRows(source, c));
        moved += into.BatchMoveFrom(*q, batAppend, 0);
    }
    return moved;
}

void ScaleRowAmounts(TDataSet& row, const TTblInfo& info, double coefficient, double currencyCoefficient)
{
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* desc = info.Fields.GetItem(i);
        if (!desc || desc->Kind == 1) continue;
        const QString alias = desc->Alias.toUpper();
        if (!alias.contains(u"KOL") && !alias.contains(u"SUM") && !alias.contains(u"NDS")) continue;
        TField* field = row.FindField(desc->FieldName);
        if (!field || field->DataType() == ftString || field->IsNull()) continue;
        const double k = field->FieldName().toUpper().contains(u"_VAL") ? currencyCoefficient : coefficient;
        const int decimals = std::max(int(desc->Decimals), 2);
        SetFieldValue(*field, TMValue(RoundTo(field->AsFloat() * k, decimals)), true);
    }
}
