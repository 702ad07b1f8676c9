/*
 * Gives a table a unique index on chosen fields unless one exists or its rows forbid it. The
 * aliases are resolved to physical fields, the existing indexes are compared by field set, and a
 * grouping query looks for repeated values before the index is created. Nothing is changed unless
 * all three steps pass.
 */
#include "tables/unique_key_index.h"

#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table_catalog.h"
#include "tables/tbl_info.h"

#include <algorithm>

namespace {

QStringList SortedUpper(QStringList names)
{
    for (QString& n : names) n = n.trimmed().toUpper();
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Sorting removes the order and upper case the spelling, but the number of fields still counts: an
// index on Code and Date matches DATE, CODE and not CODE alone.
bool IsKeyOfFields(const QString& indexFields, const QStringList& names)
{
    return SortedUpper(SplitFieldNames(indexFields)) == SortedUpper(names);
}

QString OwnUniqueIndexName(const TTblInfo& info, const QString& suffix)
{
    // Only the part after the last dot is used: OWNER.RATES with the suffix _UK gives RATES_UK.
    return info.PhysicalName.section(u'.', -1).trimmed() + suffix;
}

TUniqueKeyState MakeUniqueKeyIndex(const TTblInfo& info, const QStringList& fieldAliases, const QString& suffix,
                                   const std::function<void(TQuery&)>& repeat)
{
    QStringList names;
    for (const QString& alias : fieldAliases) {
        const TTblField* f = info.FindField(alias);
        // One alias that cannot be resolved ends the work, since an index on the remaining fields
        // would enforce a stricter rule.
        if (!f || f->FieldName.isEmpty()) return TUniqueKeyState::NoTable;
        names << f->FieldName;
    }
    TDatabase* db = Session().OpenDatabase(info.Database);
    if (names.isEmpty() || !db || !TableExists(*db, info.PhysicalName)) return TUniqueKeyState::NoTable;
    TIndexDefs defs;
    ReadIndexDefs(*db, info.PhysicalName, defs);
    for (int i = 0; i < defs.Count(); ++i) {
        const TIndexDef& d = defs.Items(i);
        if ((d.Options & (ixUnique | ixPrimary)) && IsKeyOfFields(d.Fields, names)) return TUniqueKeyState::Unique;
    }
    const int kind = info.EffectiveServerKind();
    QStringList columns;
    for (const QString& n : names) columns << SqlIdentifier(n, kind);
    const QString list = columns.join(QStringLiteral(", "));
    const QString table = SqlIdentifier(info.PhysicalName, kind, true);
    bool repeats = false;
    {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT %1, COUNT(*) FROM %2").arg(list, table)
              << QStringLiteral("GROUP BY %1 HAVING COUNT(*) > 1").arg(list) << QStringLiteral("ORDER BY %1").arg(list);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            repeats = true;
            // The callback gets the live query on its current row, so it should read the values
            // and leave the moving to this loop.
            if (repeat) repeat(q);
        }
        q.Close();
    }
    if (repeats) return TUniqueKeyState::Repeats;
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                    .arg(SqlIdentifier(OwnUniqueIndexName(info, suffix), kind), table, list));
    // What is remembered of the table predates the new index.
    ForgetTableCatalog(*db, info.PhysicalName);
    return TUniqueKeyState::Unique;
}
