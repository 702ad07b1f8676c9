/*
 * Ties four record types to their reference tables and fills such a record from the database by
 * one key value. The constructors only hand a table alias to TRecData; ReadRecDataRow takes the
 * database, the table name and the column names from the dictionary's description of that table,
 * so one function serves all four types.
 */
#include "commondb/ref_row_holders.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

TSpzInfo::TSpzInfo() : TRecData(QStringLiteral("KOD_SHPZ")) {}
TS_SInfo::TS_SInfo() : TRecData(QStringLiteral("KOD_S_S")) {}
TPrDInfo::TPrDInfo() : TRecData(QStringLiteral("VID_PR_D")) {}
TOtdInfo::TOtdInfo() : TRecData(QStringLiteral("OTDEL")) {}

bool ReadRecDataRow(TRecData& record, const QString& keyAlias, const QVariant& code)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(record.TableAlias, info);
    const int kind = info.EffectiveServerKind();
    // A text longer than the key column names no row (and some servers refuse to bind it).
    const TTblField* key = info.FindField(keyAlias);
    if (key && key->Kind == TblKind::Character && key->Length > 0 && code.typeId() == QMetaType::QString &&
        code.toString().size() > key->Length) {
        // The record may still hold the row of an earlier call, so it is emptied on this early way
        // out too.
        for (int i = 0; i < record.Count(); ++i) record[i].Clear();
        return false;
    }
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, kind, true)
          << QStringLiteral("WHERE ") + SqlIdentifier(info.FieldNameByAlias(keyAlias), kind) + QStringLiteral(" = :CODE");
    q.ParamByName(QStringLiteral("CODE")).SetValue(code);
    q.Open();
    const bool found = !q.Eof();
    for (int i = 0; i < record.Count(); ++i) {
        TParam& p = record[i];
        const TTblField* f = info.FindField(p.Name);
        // A parameter whose name the description lacks is cleared like a null column, so no value
        // of an earlier row stays behind.
        TField* field = found && f ? q.FindField(f->FieldName) : nullptr;
        if (field && !field->IsNull())
            p.SetValue(field->Value());
        else
            p.Clear();
    }
    q.Close();
    return found;
}
