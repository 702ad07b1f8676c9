#include "documents/doc_reread.h"

#include "common/app_exception.h"
#include "common/db_variant.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "documents/ree_guards.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace {

// A value as the database returns it, typed as the field's value would be.
TMValue StoredValue(const TField& field, const QVariant& stored)
{
    const bool blank = stored.isNull();
    switch (FieldTypeToValueType(field.DataType())) {
    case vtNumber: return blank ? TMValue(0.0) : TMValue(VariantFromDb(stored).AsDouble());
    case vtString: {
        QString text = blank ? QString() : stored.toString();
        while (!text.isEmpty() && text.back() == u' ') text.chop(1);
        return TMValue(text);
    }
    case vtDate: {
        TMValue v;
        v.AssignNullDate(blank ? TMDate() : TMDate(VariantFromDb(stored).AsDateTime(), false));
        return v;
    }
    case vtLogical: return TMValue(!blank && VarAsBool(VariantFromDb(stored)));
    default: return blank ? TMValue() : TMValue(VariantFromDb(stored));
    }
}

// The document's row as the database holds it now, by one bound SELECT; false when it is gone.
bool ReadStoredRow(TXTable& table, TField& idField, QSqlRecord& row)
{
    const TTblInfo& info = table.TblInfo();
    TDatabase* db = GetTblMan()->GetDatabase(info.Database);
    if (!db) throw Exception(T(DocReReadText::NotFound));
    const int kind = db->ServerKind();
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                            .arg(SqlIdentifier(info.PhysicalName, kind, true), SqlIdentifier(idField.FieldName(), kind));
    QSqlQuery q = db->ReadQuery(sql);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) db->RaiseError(q.lastError(), sql);
    q.addBindValue(idField.Value());
    if (!q.exec()) db->RaiseError(q.lastError(), sql);
    const bool found = q.next();
    if (found) row = q.record();
    q.finish();
    return found;
}

}  // namespace

int ReReadDocument(TXTable& table, TMasOb* places, bool keepRow)
{
    if (!table.Active() || table.State() != dsBrowse || table.IsEmpty()) return 0;
    TField* idField = table.FieldByArrayElement(QStringLiteral("DOC@ID"), TXTable::erSilent);
    if (!idField || idField->IsNull()) return 0;
    const bool waitShown = IsWaitWindowVisible();
    const int id = FieldIntValue(*idField);
    int result = 0;
    // The places of columns the table form added, refreshed from the row once it is read again.
    std::vector<TMesto*> added;
    try {
        // Most rows are as the database holds them: one kept statement tells.
        if (ReReadRowById(table) != 0) {
            QSqlRecord row;
            if (!ReadStoredRow(table, *idField, row)) throw Exception(T(DocReReadText::NotFound));
            for (const auto& d : table.TblInfo().Fields) {
                TField* field = d->Field;
                if (!field || field->DataSet() != &table) continue;
                if (d->ColumnKind != 0) {
                    if (places)
                        if (TMesto* place = places->FindByField(field->FieldName())) added.push_back(place);
                    continue;
                }
                const int c = row.indexOf(field->FieldName());
                if (c < 0) continue;
                const QVariant stored = row.value(c);
                if (SameStoredValue(*field, stored, field->Value())) continue;
                result = id;
                if (places)
                    if (TMesto* place = places->FindByField(field->FieldName()))
                        place->SetValue(StoredValue(*field, stored));
            }
            if (result != 0 && !keepRow) {
                // The row takes the database's values as the table reads it again; nothing is
                // posted, so nothing of the stale row goes back to the database.
                table.RefreshRecord();
                if (table.IsEmpty() || idField->IsNull() || FieldIntValue(*idField) != id) {
                    if (!table.Locate(idField->FieldName(), Variant(id))) {
                        if (waitShown) HideWaitWindow();
                        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), T(DocReReadText::LeftSelection),
                                             mbOK, mrOk);
                        return id;
                    }
                }
                // A table that reads a copy of its rows still shows the old values: the caller
                // goes no further rather than act on them.
                if (ReReadRowById(table) == 0) {
                    result = 0;
                    if (places)
                        for (TMesto* place : added)
                            if (TField* f = table.FindField(place->FieldName)) place->SetValue(TMValue(f));
                }
            }
        }
    } catch (const EAbort&) {
        if (result == 0) result = id;
    } catch (const std::exception& e) {
        ShowAppException(e);
        if (result == 0) result = id;
    }
    if (table.Active() && table.State() != dsBrowse) table.Cancel();
    return result;
}

void InstallDocReRead()
{
    ReeGuardSteps().ReReadDocument = [](TXTable& table) { return ReReadDocument(table, nullptr, false); };
}
