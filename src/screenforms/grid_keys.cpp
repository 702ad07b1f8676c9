/*
 * Carries a changed document value into the key column of a detail grid's table and builds the
 * filter made of the keys. KeyPlaceChanged finds the key by its place name and hands it to SetKey,
 * which brings the table along first and stores the value in the key lists only once that has
 * succeeded. For a table with rows, RewriteRows tries one UPDATE through RewriteAtOnce and goes
 * row by row where PostsPlainly finds that a post would do more than write. Either road has its
 * own transaction. The key lists are parallel: one index means one key in each.
 */
#include "screenforms/grid_keys.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/sql_literal.h"
#include "commondb/table_state.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/field.h"
#include "tableforms/mesto.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Whether a post of a row of the table, with the key field changed, does nothing but write
// it: no field check or handler on the key field, no handler or procedure before the post,
// no default written at every change, no required field checked on the client, no edit
// handler, a table that may be written and that writes through SQL to its server table.
bool PostsPlainly(TXTable& rows, TField& key)
{
    if (!rows.OnSqlRoad() || rows.FUseTempCargo || rows.FTempMode) return false;
    if (!rows.CanModify() || rows.FViewOnly || key.ReadOnly) return false;
    if (key.OnValidate || key.OnChange) return false;
    if (!rows.OwnBeforePost() || rows.XBeforePost || rows.FOnRecordChecked || rows.FOnRecordChecked2) return false;
    if (rows.BeforeEdit || rows.AfterEdit) return false;
    if (rows.FRunEventProcs && !rows.FEventProcs[1].trimmed().isEmpty()) return false;
    const bool localRules = rows.KeepsLocalRules();
    // The other fields count too: a row post would fill or check them, while the single UPDATE
    // touches the key column alone.
    for (const auto& desc : rows.TblInfo().Fields) {
        if (!desc->Field) continue;
        if (desc->HasDefault && desc->DefaultOnChange) return false;
        if (localRules && desc->NotNull) return false;
    }
    return true;
}

}  // namespace

void TGridKeys::Add(const QString& field, const QString& place, const TMValue& value)
{
    KeyFields << field;
    KeyPlaces << place;
    KeyValues << value.AsString();
    Values.push_back(value);
}

// A key NDOC with value 5 and a second key with place "+" give just NDOC= and the literal of 5,
// with no AND. When no key selects, the text is empty.
QString TGridKeys::KeyFilter() const
{
    QStringList conditions;
    for (int i = 0; i < Count(); ++i)
        if (KeyPlaces.value(i) != u"+") conditions << KeyFields[i] + u'=' + ValueToSQL(Values[size_t(i)], true, ServerKind);
    return conditions.join(QStringLiteral(" AND "));
}

bool TGridKeys::RewriteAtOnce(const QString& field, const TMValue& value, TXTable& rows)
{
    TField& key = rows.FieldByName(field);
    if (!PostsPlainly(rows, key)) return false;
    TDatabase* db = GetTblMan()->GetDatabase(rows.DatabaseName);
    if (!db) return false;
    QString table, where;
    std::vector<QVariant> binds;
    if (!rows.RowsStatementParts(table, where, binds)) return false;
    TSaveArea area(rows);
    // The value as the row path would write it: through the field, the edit then cancelled.
    QVariant written;
    rows.First();
    rows.Edit();
    // A value the field refuses raises here, before the transaction starts. The stored form is
    // taken before Cancel, which drops the edited value.
    try {
        SetFieldValue(key, value);
        written = ToStoredValue(key.Value(), key.DataType(), db->ServerKind());
    } catch (...) {
        rows.Cancel();
        throw;
    }
    rows.Cancel();
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                  SqlIdentifier(rows.GetTblField(key).FieldName, db->ServerKind()) + QStringLiteral(" = ?");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    TXTransaction transaction(db);
    transaction.Start();
    try {
        QSqlQuery q(db->Handle());
        if (!q.prepare(sql)) db->RaiseError(q.lastError(), sql);
        // The mark in SET precedes those of the condition, so the condition's values shift by one:
        // with new key 7 and binds {5}, position 0 gets 7 and position 1 gets 5.
        q.bindValue(0, written);
        for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i + 1), binds[i]);
        if (!q.exec()) db->RaiseError(q.lastError(), sql);
        transaction.Commit();
    } catch (...) {
        if (transaction.IsStarted()) transaction.Rollback();
        rows.Refresh();
        throw;
    }
    RowsChanged = 1;
    // The UPDATE went past the dataset, whose rows hold the old key until they are read again.
    rows.Refresh();
    return true;
}

void TGridKeys::RewriteRows(const QString& field, const TMValue& value, TXTable& rows)
{
    // The table's own after-post step is not for these writes.
    struct QuietPosts {
        TXTable& rows;
        TDataSetNotify saved;
        explicit QuietPosts(TXTable& t) : rows(t), saved(std::move(t.AfterPost)) { rows.AfterPost = nullptr; }
        // Runs on every way out, exceptions included, so the handler comes back after a failed
        // rewrite too.
        ~QuietPosts() { rows.AfterPost = std::move(saved); }
    } quiet(rows);
    // This post also runs without the after-post step, and it comes before the rewrite's
    // transaction starts.
    if (rows.State() == dsEdit || rows.State() == dsInsert) rows.Post();
    if (RewriteAtOnce(field, value, rows)) return;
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
        // A failed post can leave the row in edit; that edit is dropped before the rows are read
        // again.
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
            // The new row only takes the value and stays unposted. An empty table with no insert
            // has nothing to carry, so just the key changes.
            if (noRows && inserting)
                SetFieldValue(rows->FieldByName(field), value);
            else if (!noRows)
                RewriteRows(field, value, *rows);
        }
    } catch (const EAbort&) {
        // An abort refuses the key silently; other errors are shown.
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
    // Case is ignored, and the first matching key ends the search.
    for (int i = 0; i < Count(); ++i)
        if (KeyPlaces[i].compare(name, Qt::CaseInsensitive) == 0) return SetKey(i, place.Value, rows);
    return false;
}
