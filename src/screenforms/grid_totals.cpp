#include "screenforms/grid_totals.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "platform/db/db_dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/mesto.h"
#include "tableforms/places_messages.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_event_procs.h"
#include "tables/xtable.h"

namespace {

// The field value of the current row as a typed value. The field is looked up by its name at
// the first row only (an empty grid asks for no field) and kept for the rows after it.
TMValue RowValue(TDataSet& rows, const QString& field, TField*& found)
{
    if (!found) found = &rows.FieldByName(field);
    return TMValue(found);
}

TMValue SumOf(TDataSet& rows, const QString& field)
{
    double sum = 0;
    TField* found = nullptr;
    for (rows.First(); !rows.Eof(); rows.Next()) sum += RowValue(rows, field, found).AsDouble();
    return TMValue(sum);
}

// The maximum or minimum over the rows. For a date field the running value starts empty; a
// row with an empty date empties a running minimum and is passed over by the maximum, and a
// row with a date replaces an empty running value. Other fields start from the first row.
TMValue ExtremeOf(TDataSet& rows, const QString& field, bool maximum)
{
    TMValue running;
    TMDate now;  // the running value as a date, while it is one
    bool first = true;
    TField* found = nullptr;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TMValue v = RowValue(rows, field, found);
        if (v.Type() == vtDate) {
            if (first || running.Type() != vtDate) {
                if (first) running = TMValue().ChangeType(vtDate);
                now = TMDate(running);
            }
            first = false;
            const TMDate date(v);
            if (date.IsNull()) {
                if (!maximum) {
                    running = v;
                    now = date;
                }
            } else if (now.IsNull() || (maximum ? date > now : date < now)) {
                running = v;
                now = date;
            }
            continue;
        }
        if (first) {
            running = v;
            first = false;
            continue;
        }
        const bool beyond = v.Type() == vtString
                                ? (maximum ? v.AsString() > running.AsString() : v.AsString() < running.AsString())
                                : (maximum ? v.AsDouble() > running.AsDouble() : v.AsDouble() < running.AsDouble());
        if (beyond) running = v;
    }
    return running;
}

// The answer text read into the type of the place.
TMValue AnswerInType(const QString& answer, const TMesto& place)
{
    TMValue value = TMValue().ChangeType(place.Value.Type());
    if (!value.SetFromText(answer.trimmed(), false)) value = TMValue().ChangeType(place.Value.Type());
    return value;
}

// A total by SQL: one read-only SELECT on the database of the grid's table. Its parameters
// name places of the array (:"DOC@NOM_D" or :"DOC.NOM_D") and take their values; a parameter
// that names no place raises the array's missing-place error.
QString SqlAnswer(TDataSet& rows, const QString& expression, TMasOb& array)
{
    const QString sql = expression.trimmed();
    if (!GridSqlTotalAccepted(sql)) throw Exception(PlaceMessage(PlaceText::TotalSqlSelectOnly));
    TQuery query;
    if (auto* db = dynamic_cast<TDBDataSet*>(&rows)) query.DatabaseName = db->DatabaseName;
    query.SQL << sql;
    TParams& params = query.Params();
    for (int i = 0; i < params.Count(); ++i) {
        TParam& param = params[i];
        const int saved = array.GetPos();
        const TMValue value = array.GetMesto(param.Name).Value;
        array.SetPos(saved);
        param.SetAsVariant(value.Value());
    }
    query.Open();
    if (query.IsEmpty() || query.Fields().Count() == 0) return {};
    return query.Fields()[0].AsString();
}

// Writes the place's value into its field of the document record.
void StoreToRecord(TMesto& place, TMasOb& array)
{
    auto* record = dynamic_cast<TXTable*>(array.DataSet);
    if (!record || !record->Active() || place.FieldName.trimmed().isEmpty()) return;
    TField* field = record->FindField(place.FieldName);
    if (!field) return;
    if (record->State() != dsEdit && record->State() != dsInsert) record->Edit();
    SetFieldValue(*field, place.Value);
}

}  // namespace

bool GridSqlTotalAccepted(const QString& expression)
{
    const QString sql = QString(expression).replace(QChar(1), QStringLiteral("\r\n")).trimmed();
    return sql.size() >= 7 && sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && sql.at(6).isSpace() &&
           !sql.contains(u';');
}

bool ComputeGridTotals(TDataSet& rows, const std::vector<TGridTotal>& totals, TMasOb& array, TPlaceNoticeTarget* form,
                       bool inStore)
{
    bool changed = false;
    if (!rows.Active()) return false;
    for (const TGridTotal& total : totals) {
        if (total.Kind < gtkSum || total.Kind > gtkMin) continue;
        TMesto* place = array.FindMesto(total.PlaceName);
        if (!place) continue;
        QString expression = total.Expression;
        expression.replace(QChar(1), QStringLiteral("\r\n"));
        const TBookmark mark = rows.GetBookmark();
        rows.DisableControls();
        try {
            TMValue value;
            switch (total.Kind) {
            case gtkSum: value = SumOf(rows, expression.trimmed()); break;
            case gtkMax: value = ExtremeOf(rows, expression.trimmed(), true); break;
            case gtkMin: value = ExtremeOf(rows, expression.trimmed(), false); break;
            case gtkProcedure:
                value = AnswerInType(GetTfProcedures().RunBPText(expression, QString(), &rows, nullptr, &array), *place);
                break;
            case gtkSql: value = AnswerInType(SqlAnswer(rows, expression, array), *place); break;
            default: break;
            }
            if (value.Type() != place->Value.Type() && place->Value.Type() == vtNumber) value = TMValue(value.AsDouble());
            if (!MValuesEqual(value, place->Value)) changed = true;
            place->SetValue(value);
            StoreToRecord(*place, array);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        if (!rows.IsEmpty() && rows.BookmarkValid(mark)) rows.GotoBookmark(mark);
        rows.EnableControls();
        if (form) {
            const QString name = place->FullName();
            form->PlaceNotice(1, &name);
        }
        if (!inStore) array.Changed = 1;
    }
    return changed;
}
