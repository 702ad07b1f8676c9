/*
 * Runs one of three SQL texts for a record, with each named parameter bound to a column's value.
 * The shorter Apply gathers the current and the old values of the record and passes both arrays to
 * the longer one, which parses the text, prepares it, binds by position and executes. Both arrays
 * are indexed like the data set's FieldDefs, so their order must not differ from it.
 */
#include "platform/db/update_sql.h"

#include "platform/db/database.h"
#include "platform/db/db_dataset.h"
#include "platform/db/db_value.h"
#include "platform/db/param.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList& TUpdateSQL::SQL(TUpdateKind kind)
{
    switch (kind) {
    case ukModify: return ModifySQL;
    case ukInsert: return InsertSQL;
    default: return DeleteSQL;
    }
}

void TUpdateSQL::Apply(TDBDataSet& dataSet, TUpdateKind kind, const QVariant* values, const QVariant* old)
{
    const QString text = SQL(kind).join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty()) DatabaseError(DbText::SqlMissing);
    const TParsedSql parsed = ParseSqlParams(text);
    TDatabase& db = dataSet.Database();
    QSqlQuery q(db.Handle());
    if (!q.prepare(parsed.Sql)) db.RaiseError(q.lastError(), text);
    const TFieldDefs& defs = dataSet.FieldDefs();
    for (size_t i = 0; i < parsed.Names.size(); ++i) {
        QString name = parsed.Names[i];
        const QVariant* row = values;
        // A column whose real name begins with OLD_ wins over the prefix, which is cut off only
        // when no such column exists.
        if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) && defs.IndexOf(name) < 0) {
            name = name.mid(4);
            row = old;
        }
        const int c = defs.IndexOf(name);
        if (c < 0) DatabaseError(DbMessage(DbText::ParamNotFound).arg(parsed.Names[i]));
        // Where one array is null the other serves, so OLD_ parameters can still be bound when
        // just `values` is given.
        if (!row) row = values ? values : old;
        q.bindValue(int(i), ToStoredValue(row[c], defs.Items(c).DataType, db.ServerKind()));
    }
    if (!q.exec()) db.RaiseError(q.lastError(), text);
    if (kind != ukInsert && q.numRowsAffected() == 0)
        dataSet.RaiseRowNotFound(old ? old : values, text);
}

void TUpdateSQL::Apply(TDBDataSet& dataSet, TUpdateKind kind)
{
    const TFieldDefs& defs = dataSet.FieldDefs();
    std::vector<QVariant> values(size_t(defs.Count())), old(size_t(defs.Count()));
    for (int c = 0; c < defs.Count(); ++c) {
        // Columns without a data field keep an invalid QVariant, so the positions still match
        // FieldDefs.
        if (const TField* f = dataSet.FindField(defs.Items(c).Name); f && f->FieldKind() == fkData) {
            values[size_t(c)] = dataSet.GetFieldData(*f);
            old[size_t(c)] = dataSet.GetOldFieldData(*f);
        }
    }
    Apply(dataSet, kind, values.data(), old.data());
}
