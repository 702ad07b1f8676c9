#include "screenforms/grid_keys.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/sql_literal.h"
#include "commondb/table_state.h"
#include "platform/db/field.h"
#include "screenforms/mesto.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

void TGridKeys::Add(const QString& field, const QString& place, const TMValue& value)
{
    KeyFields << field;
    KeyPlaces << place;
    KeyValues << value.AsString();
    Values.push_back(value);
}

QString TGridKeys::KeyFilter() const
{
    QStringList conditions;
    for (int i = 0; i < Count(); ++i)
        conditions << KeyFields[i] + u'=' + ValueToSQL(Values[size_t(i)], true, ServerKind);
    return conditions.join(QStringLiteral(" AND "));
}

void TGridKeys::RewriteRows(const QString& field, const TMValue& value, TXTable& rows)
{
    // The table's own after-post step is not for these writes.
    struct QuietPosts {
        TXTable& rows;
        TDataSetNotify saved;
        explicit QuietPosts(TXTable& t) : rows(t), saved(std::move(t.AfterPost)) { rows.AfterPost = nullptr; }
        ~QuietPosts() { rows.AfterPost = std::move(saved); }
    } quiet(rows);
    if (rows.State() == dsEdit || rows.State() == dsInsert) rows.Post();
    TSaveArea area(rows);
    TXTransaction transaction(rows.DatabaseName);
    transaction.Start();
    try {
        for (rows.First(); !rows.Eof(); rows.Next()) {
            rows.Edit();
            SetFieldValue(rows.FieldByName(field), value);
            rows.Post();
        }
        transaction.Commit();
    } catch (...) {
        if (rows.State() == dsEdit) rows.Cancel();
        if (transaction.IsStarted()) transaction.Rollback();
        // The rows read again show what the rollback left.
        rows.Refresh();
        throw;
    }
    RowsChanged = 1;
}

bool TGridKeys::SetKey(int index, const TMValue& value, TXTable* rows)
{
    if (index < 0 || index >= Count()) return false;
    const QString& field = KeyFields[index];
    try {
        if (rows && rows->Active() && rows->FindField(field)) {
            const bool inserting = rows->State() == dsInsert;
            const bool noRows = rows->RecordCount() == 0;
            if (noRows && inserting)
                SetFieldValue(rows->FieldByName(field), value);
            else if (!noRows)
                RewriteRows(field, value, *rows);
        }
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    Values[size_t(index)] = value;
    KeyValues[index] = value.AsString();
    return true;
}

bool TGridKeys::KeyPlaceChanged(const TMesto& place, TXTable* rows)
{
    const QString name = place.FullName();
    for (int i = 0; i < Count(); ++i)
        if (KeyPlaces[i].compare(name, Qt::CaseInsensitive) == 0) return SetKey(i, place.Value, rows);
    return false;
}
