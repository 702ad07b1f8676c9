// The document field actions exported by name and the movement-grid operations they share.

#include "screenforms/doc_field_actions.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/kadry_texts.h"
#include "common/prompts.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/doc_services.h"
#include "tableforms/field_actions.h"
#include "screenforms/grid_keys.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/restrict_info.h"
#include "tables/xtable.h"
#include "tableforms/tf_man.h"

#include <QDate>

namespace {

// For plain Latin names and SQL text. Cyrillic passed through here would come out garbled, which
// is why the messages below are char16_t arrays read by QString::fromUtf16.
QString L(const char* text) { return QString::fromLatin1(text); }

constexpr char16_t kPartLocked[] = u"Номер склада изменить уже нельзя!";
constexpr char16_t kMolCaption[] = u"Материально ответственные лица";
constexpr char16_t kPayerSource[] =
    u"Это значение может выбираться\nлибо из справочника партнеров,\nлибо из кадровой картотеки.\n"
    u"Вам нужна кадровая картотека?";
constexpr char16_t kPartnerLocked[] = u"В этом режиме менять партнера нельзя";
constexpr char16_t kPersonLocked[] = u"В этом режиме менять работника нельзя";

// The movement grid of the document: its table and its keys; null table when the array has
// no such grid.
struct TMovementGrid {
    TXTable* Table = nullptr;
    TGridKeys* Keys = nullptr;
};

// Table also stays null when the grid shows a data set that is not a TXTable. Keys may be null
// beside a valid Table, so callers test the two separately.
TMovementGrid MovementGrid(TMasOb& array)
{
    TMovementGrid g;
    TMesto* place = array.FindMesto(L("GRIDS@MOVIES"));
    if (!place || !place->Control || !place->Control->IsPlaceGrid()) return g;
    g.Table = dynamic_cast<TXTable*>(place->Control->GridDataSet());
    g.Keys = place->Control->GridKeys();
    return g;
}

// A field the grid fills from a key place is never written here.
bool BoundToKeyPlace(const TGridKeys* keys, const QString& field)
{
    if (!keys) return false;
    // KeyFields and KeyPlaces run in parallel, and the first field of that name decides. With
    // fields TYP_D, NOM_NO and places DOC@TYP_D, "-", TYP_D counts as filled by the grid, while
    // NOM_NO stays writable. A field with no entry in KeyPlaces is writable too.
    for (int i = 0; i < keys->Count(); ++i)
        if (keys->KeyFields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i < keys->KeyPlaces.size() && keys->KeyPlaces[i].trimmed() != L("-");
    return false;
}

// A missing place reads as 0, the same as a place holding zero; pass `found` where the two must be
// told apart, as OtdelChangeAllowed does.
int PlaceInt(TMasOb& array, const char* name, bool* found = nullptr)
{
    TMesto* p = array.FindMesto(L(name));
    if (found) *found = p != nullptr;
    return p ? p->Value.AsInteger() : 0;
}

// The field's value bound with the field's type.
void BindTyped(TParam& param, const TTblField& desc, const TMValue& value)
{
    // An empty value is bound as NULL whatever the field's type, so clearing a place clears the
    // column and does not store an empty string or a zero.
    if (value.IsNullOrEmpty()) {
        param.Clear();
        return;
    }
    switch (desc.Kind) {
    case TblKind::Number: param.SetAsFloat(value.AsDouble()); break;
    case TblKind::Date: {
        const TMDate d(value);
        if (d.IsNull())
            param.Clear();
        else
            param.SetAsDate(d.DateTime());
        break;
    }
    default: param.SetAsString(value.AsString()); break;
    }
}

// Covers the row still being inserted: it exists in the table's edit buffer alone, so an UPDATE
// sent to the server cannot reach it.
void MovementInsertValue(TXTable& table, const QString& fieldName, const TMValue& value)
{
    if (table.State() != dsInsert) return;
    if (TField* f = table.FindField(fieldName)) f->SetAsString(value.AsString());
}

}  // namespace

// Gives one field the same value in all the document's movement rows, by a single UPDATE instead
// of a walk through the grid. It quietly does nothing when there is no grid, the field comes from
// a key place, the table is closed or empty, or the field is unknown. A table that is being
// inserted into passes the emptiness test, because its new row still has to get the value.
void SetMovementGridField(TMasOb& array, const TMValue& value, const QString& fieldName)
{
    const TMovementGrid g = MovementGrid(array);
    if (!g.Table || BoundToKeyPlace(g.Keys, fieldName)) return;
    TXTable& table = *g.Table;
    const bool inserting = table.State() == dsInsert;
    if (!inserting && (!table.Active() || table.IsEmpty())) return;
    const TTblInfo& info = table.TblInfo();
    const TTblField* desc = info.FindFieldByName(fieldName);
    if (!desc) desc = info.FindField(fieldName);
    if (!desc) return;
    MovementInsertValue(table, desc->FieldName, value);

    const int kind = info.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = info.Database;
    QString set = SqlIdentifier(desc->FieldName, kind) + L("=:VALUE");
    // Where the table has an IS_CHANGED field, the same statement marks the rows as changed. For
    // COD_P the list becomes IS_CHANGED='T', COD_P=:VALUE, with the names written as the server
    // kind requires.
    if (const TTblField* changed = info.FindFieldByName(L("IS_CHANGED")))
        set = SqlIdentifier(changed->FieldName, kind) + L("='T', ") + set;
    q.SQL << L("UPDATE ") + SqlIdentifier(info.PhysicalName, kind, true) + L(" SET ") + set;
    // A temporary copy holds the document's rows alone; any other table is restricted to them.
    if (!info.TemporaryCopy) q.SQL << L(" WHERE TYP_D=:TYP_D AND DOK_ID=:DOK_ID");
    BindTyped(q.ParamByName(L("VALUE")), *desc, value);
    // The two parameters exist only when the WHERE text was added, so this condition has to match
    // the one above it.
    if (!info.TemporaryCopy) {
        q.ParamByName(L("TYP_D")).SetAsInteger(PlaceInt(array, "DOC@TYP_D"));
        q.ParamByName(L("DOK_ID")).SetAsInteger(PlaceInt(array, "DOC@ID"));
    }
    q.ExecSQL();
    if (g.Keys) g.Keys->RowsChanged = 1;
    // During an insert the refresh is left out: the new row is not posted yet and already has the
    // value from its buffer.
    if (!inserting) table.Refresh();
}

// Adds calendar months, so 31 January 2023 plus 1 gives 28 February 2023. A null date comes back
// null, and the time of day is lost because the sum is made on a QDate.
TMDate AddMonthsCut(const TMDate& from, int months)
{
    if (from.IsNull()) return from;
    const QDate d = ToQDate(from.DateTime());
    // QDate::addMonths keeps the day where the month has it and cuts it to the month's last.
    return TMDate(FromQDate(d.addMonths(months)), false);
}

// Sets END_DATE row by row to the row's own date plus the number of months that SPR_NOM holds in
// SR_SL for its NOM_NO. The `date` argument reaches only a row being inserted; posted rows are
// read from the table, so SetMovementGridField must have written the new date before this is
// called, as TDateValidaction does.
void RecalcMovementEndDates(TMasOb& array, const TMDate& date, const QString& fieldName)
{
    const TMovementGrid g = MovementGrid(array);
    if (!g.Table || BoundToKeyPlace(g.Keys, fieldName)) return;
    TXTable& table = *g.Table;
    const bool inserting = table.State() == dsInsert;
    if (!inserting && (!table.Active() || table.IsEmpty())) return;
    MovementInsertValue(table, fieldName, TMValue(date.DateTime()));
    // The walk below moves the cursor, which would take the table off the unposted row, so an
    // insert ends here and its END_DATE is not computed.
    if (inserting) return;

    TTblInfo items;
    GetTblMan()->ReadTblInfo(L("SPR_NOM"), items);
    const TTblField* life = items.FindField(L("SR_SL"));
    const TTblField* code = items.FindField(L("COD"));
    // The fields that the walk relies on are checked up front, before the query is prepared and
    // the event handler is taken off.
    if (!life || !code || !table.FindField(L("END_DATE")) || !table.FindField(L("NOM_NO"))) return;
    const int kind = items.EffectiveServerKind();
    // One prepared query serves every row.
    TQuery q;
    q.DatabaseName = items.Database;
    q.SQL << L("SELECT ") + SqlIdentifier(life->FieldName, kind) + L(" FROM ") + SqlIdentifier(items.PhysicalName, kind, true) +
                 L(" WHERE ") + SqlIdentifier(code->FieldName, kind) + L("=:COD");
    q.Prepare();
    // The handler is taken off so that it does not run for every row posted here. It is put back
    // in the error branch and again after the loop; a new way out of the walk must restore it too.
    const auto after = table.AfterPost;
    table.AfterPost = nullptr;
    const bool ownRows = table.TblInfo().TemporaryCopy;
    const int typ = PlaceInt(array, "DOC@TYP_D"), id = PlaceInt(array, "DOC@ID");
    TField* rowTyp = table.FindField(L("TYP_D"));
    TField* rowId = table.FindField(L("DOK_ID"));
    try {
        // When the table is not a temporary copy, a row counts as the document's own if both TYP_D
        // and DOK_ID match. If either field is missing, all rows are passed over.
        for (table.First(); !table.Eof(); table.Next()) {
            // The document's own rows only.
            if (!ownRows && (!rowTyp || !rowId || rowTyp->AsInteger() != typ || rowId->AsInteger() != id)) continue;
            try {
                TField* rowDate = table.FindField(fieldName);
                if (!rowDate || rowDate->IsNull()) continue;
                q.Close();
                q.ParamByName(L("COD")).SetAsInteger(table.FieldByName(L("NOM_NO")).AsInteger());
                q.Open();
                // An item that is not found, or has no value in SR_SL, counts as 0 months, and its
                // row keeps the END_DATE it had. With 12 months, a row dated 15 March 2024 gets 15
                // March 2025.
                const int months = q.Eof() || q.Fields()[0].IsNull() ? 0 : q.Fields()[0].AsInteger();
                q.Close();
                if (months == 0) continue;
                table.Edit();
                table.FieldByName(L("END_DATE")).SetAsDateTime(AddMonthsCut(TMDate(rowDate->AsDateTime(), false), months).DateTime());
                table.Post();
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception&) {
                // A row that fails is taken out of edit state, so that Next can move on and the
                // remaining rows are still recalculated. EAbort, caught above, ends the whole walk
                // instead.
                if (table.State() == dsEdit) table.Cancel();
            }
        }
    } catch (const std::exception& e) {
        table.AfterPost = after;
        ShowAppException(e);
        return;
    }
    table.AfterPost = after;
    if (g.Keys) g.Keys->RowsChanged = 1;
    table.Refresh();
}

// Decides whether the department or warehouse may still change, by looking for movement rows whose
// part number already differs from the old one. With no FLAGS@SKLOTN place, or a value of 1 or
// less, the change is allowed without a query.
bool OtdelChangeAllowed(TMesto& place, TMasOb& array)
{
    bool found = false;
    const int kind = PlaceInt(array, "FLAGS@SKLOTN", &found);
    if (!found || kind <= 1) return true;
    // Values 7 and 10 hold back the SKL2 field alone: with 7, another field is free at once while
    // SKL2 goes on to the count. With 3, say, both are counted.
    if (place.FieldName.compare(L("SKL2"), Qt::CaseInsensitive) != 0 && (kind == 7 || kind == 10)) return true;
    const TMovementGrid g = MovementGrid(array);
    if (!g.Table) return true;
    const TTblInfo& info = g.Table->TblInfo();
    const int typ = PlaceInt(array, "DOC@TYP_D"), id = PlaceInt(array, "DOC@ID");
    // In a table shared by documents, one without a type or number cannot have its rows picked
    // out, so the change is refused without a message.
    if (!info.TemporaryCopy && (typ == 0 || id == 0)) return false;
    TQuery q;
    q.DatabaseName = info.Database;
    // A row with PART_OLD 5 and PART_NO 8 blocks the change. One with PART_OLD 0 or NULL does not,
    // nor does one where both are 5. A NULL PART_NO is not counted either, since comparing it with
    // <> is not true in SQL.
    q.SQL << L("SELECT COUNT(PART_NO) FROM ") + SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true) +
                 L(" WHERE PART_OLD<>0 AND PART_OLD IS NOT NULL AND PART_NO<>PART_OLD");
    if (!info.TemporaryCopy) {
        q.SQL << L(" AND TYP_D=:TYP_D AND DOK_ID=:DOK_ID");
        q.ParamByName(L("TYP_D")).SetAsInteger(typ);
        q.ParamByName(L("DOK_ID")).SetAsInteger(id);
    }
    q.Open();
    const int count = q.Eof() ? 0 : q.Fields()[0].AsInteger();
    q.Close();
    if (count > 0) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), QString::fromUtf16(kPartLocked), mbOK, mrOk);
        return false;
    }
    return true;
}

// For fields the caller cannot work without: a missing one raises a message naming the table and
// the field. The reference points into `info`, so `info` must outlive it.
const TTblField& RequireTblField(const TTblInfo& info, const QString& fieldName)
{
    if (const TTblField* f = info.FindField(fieldName)) return *f;
    throw Exception(TblString(TblMsg::TableLine).replace(L("%s"), info.Alias) +
                    TblString(TblMsg::NoFieldAlias).replace(L("%s"), fieldName));
}

// Puts the calendar under the control, or above it when the space below is too short, then pushes
// it inside the available area. QRect::bottom() and right() give the last pixel inside, hence the
// + 1. If the calendar were 200 high, a control at 500 to 519 in an area ending at 599 would give
// top 520; 600 is less than 720, so it moves to 300. The top and left edges are tested last and
// win when the area is too small.
QPoint CalendarPlacement(const QRect& control, const QRect& available)
{
    int left = control.left();
    int top = control.bottom() + 1;
    if (available.bottom() + 1 < top + kCalendarHeight) top = control.top() - kCalendarHeight;
    if (top < available.top()) top = available.top();
    if (available.right() + 1 < left + kCalendarWidth) left = available.right() + 1 - kCalendarWidth;
    if (left < available.left()) left = available.left();
    return {left, top};
}

QString DateToYmdText(const TMDate& date)
{
    // Eight blanks keep the text as wide as a real date: 5 March 2024 gives 20240305.
    if (date.IsNull()) return QString(8, u' ');
    return ToQDate(date.DateTime()).toString(QStringLiteral("yyyyMMdd"));
}

namespace {

// --- the exports ---

void TXTblSpraction(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb*)
{
    if (info) info->Apply = false;
    GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), L("TXTblSpraction"), mbOK, mrOk);
}

void TDocTypeValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) GetDocServices().MasEditValidImpl(*info, *place, *array);
}

void TDocTypeSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) GetDocServices().MasEditSprImpl(*info, *place, *array);
}

void TDocNumValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (!info || !array) return;
    QString number = info->Value.AsString();
    // A blank number is let through unchecked, with Apply left as it came.
    if (number.trimmed().isEmpty()) return;
    // The check may complete the number or give another one: the field takes it.
    if (GetDocServices().CheckDocNumber(*array, number, 0, QString(), 1))
        info->Value = TMValue(number);
    else
        info->Apply = false;
}

void TDocNumSpraction(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb* array)
{
    if (!info || !array) return;
    // Apply stays off until a number has been generated, so an empty answer from GenDocNumber is
    // not applied.
    info->Apply = false;
    const QString number = GetDocServices().GenDocNumber(*array);
    info->Value = TMValue(number);
    if (number.isEmpty()) return;
    info->Action = f7aEnterEditing;
    info->Apply = true;
}

void TDop_movieValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    // Makes no check of its own: the value goes straight to the movement field that has the same
    // name as the place's field.
    if (info && place && array) SetMovementGridField(*array, info->Value, place->FieldName);
}

void TDateValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    GetDocServices().MasEditValidImpl(*info, *place, *array);
    // The general check runs for whichever date place uses this action; the movement rows follow
    // DOC@DATA_D alone, and only if the check accepted it.
    if (!info->Apply || place->FullName().compare(L("DOC@DATA_D"), Qt::CaseInsensitive) != 0) return;
    const TMDate date(info->Value);
    SetMovementGridField(*array, info->Value, L("PR_DATE"));
    // Must come after PR_DATE is written, because the recalculation reads that field back from the
    // posted rows.
    if (PlaceInt(*array, "FLAGS@SKLOTN") == 10) RecalcMovementEndDates(*array, date, L("PR_DATE"));
    if (date.IsNull()) return;
    const int month = date.Month();
    SetMovementGridField(*array, TMValue(month), L("PR_M"));
    // Integer division gives the quarter: month 8 is (8 - 1) / 3 + 1 = 3, and month 12 is 11 / 3 +
    // 1 = 4.
    SetMovementGridField(*array, TMValue((month - 1) / 3 + 1), L("PR_Q"));
    SetMovementGridField(*array, TMValue(date.Year()), L("PR_Y"));
}

// The partner side of the document: "PLAT" when its direction is "+", else "POL".
QString PartnerSide(const TMasOb& array) { return array.Direction.trimmed() == L("+") ? L("PLAT") : L("POL"); }

// -2 for a cash document whose partner side is the cash desk, else -1.
int PartnerKind(const TMasOb& array, const QString& group)
{
    const auto* table = dynamic_cast<const TXTable*>(array.GetDataSet());
    const QString alias = table ? table->TblAlias().trimmed().toUpper() : QString();
    // The table and the side must both fit: KASSA with POL gives -2, KASSA with PLAT gives -1, and
    // KASSA_P is the other way round. An array bound to no TXTable has an empty alias and gives
    // -1.
    return (alias == L("KASSA") && group == L("POL")) || (alias == L("KASSA_P") && group == L("PLAT")) ? -2 : -1;
}

void TCod1Validaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    int code = info->Value.AsInteger();
    // A non-zero code brought by the look-up is taken without a further check; a typed code, or a
    // zero from either source, goes to CheckCod1.
    if (code == 0 || !info->FromLookup)
        info->Apply = GetDocServices().CheckCod1(0, code, *array, place->Group, PartnerKind(*array, place->Group)) == 1;
    // COD_P in the rows belongs to the partner, so a code entered on the document's other side
    // leaves the rows alone.
    if (info->Apply && place->Group == PartnerSide(*array)) SetMovementGridField(*array, TMValue(code), L("COD_P"));
}

void TCod1Spraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    int code = info->Value.AsInteger();
    // The first argument is 1 here and 0 in TCod1Validaction. The code comes back in `code` and
    // becomes the field's value only on acceptance; the movement rows are not written here.
    info->Apply = GetDocServices().CheckCod1(1, code, *array, place->Group, PartnerKind(*array, place->Group)) == 1;
    if (info->Apply) info->Value = TMValue(code);
}

// The place's field in the description of the array's table; null when there is none.
const TTblField* PlaceFieldDesc(TMasOb& array, const TMesto& place)
{
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    return table ? table->TblInfo().FindFieldByName(place.FieldName) : nullptr;
}

// A value the look-up brought is checked by the document table's own look-up check of the
// place's field; the field keeps its value when the check refuses.
void CheckLookedUpValue(TValidInfo& info, TMasOb& array, const TMesto& place, const QString& code)
{
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    const TTblField* desc = table ? table->TblInfo().FindFieldByName(place.FieldName) : nullptr;
    TField* field = desc ? table->FindField(desc->FieldName) : nullptr;
    // With no such field in the table, or a field that already holds this code, there is nothing
    // to check and the look-up's answer stands.
    if (!field || field->AsString() == code) return;
    const QVariant kept = field->Value();
    const bool readOnly = field->ReadOnly;
    // The check works on the field itself, so the read-only mark is lifted for its duration. Both
    // handlers below swallow their errors, which lets the line that restores the mark run in each
    // case.
    field->ReadOnly = false;
    try {
        if (table->CallCheckingErrors(*field, QVariant(code), nullptr))
            info.Value = TMValue(field->AsString());
        else
            info.Apply = false;
    } catch (const EAbort&) {
        info.Apply = false;
    } catch (const std::exception& e) {
        info.Apply = false;
        ShowAppException(e);
    }
    field->ReadOnly = readOnly;
    if (!info.Apply) {
        try {
            field->SetValue(kept);
        } catch (const std::exception&) {
        }
    }
}

void TOtdelValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    const QString code = info->Value.AsString();
    try {
        // A looked-up code is not tested against OtdelChangeAllowed here; TOtdelSpraction does
        // that before it opens a list. An empty code skips both branches and, if still applied,
        // clears the field in the movement rows.
        if (!code.trimmed().isEmpty() && info->FromLookup) CheckLookedUpValue(*info, *array, *place, code);
        if (!code.trimmed().isEmpty() && !info->FromLookup) {
            info->Apply = OtdelChangeAllowed(*place, *array);
            const TTblField* desc = PlaceFieldDesc(*array, *place);
            // With LookupType 2 or 3 the department check is left out and MasEditValidImpl alone
            // judges the code. A place with no field description gets the department check.
            if (info->Apply && (!desc || (desc->LookupType != 2 && desc->LookupType != 3))) {
                info->Apply = GetDocServices().CheckDepartmentCode(code, 1, 0);
                info->Value = TMValue(code);
            }
            if (info->Apply) GetDocServices().MasEditValidImpl(*info, *place, *array);
        }
        if (!info->Apply) return;
        TTblInfo otdel;
        GetTblMan()->ReadTblInfo(L("OTDEL"), otdel);
        // `person` and `cod` refer into `otdel`, which therefore has to stay alive until the query
        // text is built.
        const TTblField& person = RequireTblField(otdel, L("TAB_N"));
        const TTblField& cod = RequireTblField(otdel, L("COD"));
        const int kind = otdel.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = otdel.Database;
        q.SQL << L("SELECT ") + SqlIdentifier(person.FieldName, kind) + L(" FROM ") +
                     SqlIdentifier(otdel.PhysicalName, kind, true) + L(" WHERE ") + SqlIdentifier(cod.FieldName, kind) +
                     L("=:COD");
        q.ParamByName(L("COD")).SetAsString(code.trimmed());
        q.Open();
        const QString number = q.Eof() ? QString() : q.Fields()[0].AsString();
        q.Close();
        const bool second = place->FullName().compare(L("FLAGS@OTDEL2"), Qt::CaseInsensitive) == 0;
        TMesto* mol = array->FindMesto(second ? L("FLAGS@MOL2") : L("FLAGS@MOL"));
        // The department's person is filled in only where the place is still empty, so a person
        // already entered is kept. FLAGS@OTDEL2 fills FLAGS@MOL2; any other place using this
        // action fills FLAGS@MOL. The movement rows get the number along with the place.
        if (mol && mol->Value.AsString().trimmed().isEmpty() && !number.trimmed().isEmpty()) {
            mol->SetValue(TMValue(number));
            SetMovementGridField(*array, TMValue(number), mol->FieldName);
        }
        SetMovementGridField(*array, TMValue(code), place->FieldName);
    } catch (const EAbort&) {
        info->Apply = false;
        // EAbort is passed on without a message, while other errors are shown here and go no
        // further. Both refuse the value.
        throw;
    } catch (const std::exception& e) {
        info->Apply = false;
        ShowAppException(e);
    }
}

// The personnel number padded with "0" to the width of TAB_N in the shared KADRY table, then
// checked; an accepted number goes into the movement rows.
void TMolValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array || !info->Apply || info->Value.AsString().isEmpty()) return;
    if (!info->FromLookup) {
        // A table obtained here has to be given back through ReleaseLookupTable. The EAbort branch
        // does it before rethrowing, and the other paths reach the call after the try block.
        TXTable* kadry = GetTblMan()->GetLookupTable(L("KADRY"));
        if (!kadry) {
            info->Apply = false;
            return;
        }
        try {
            const TTblField& number = RequireTblField(kadry->TblInfo(), L("TAB_N"));
            const QString text = info->Value.AsString().trimmed();
            // With a field length of 6, "123" becomes "000123", and "1234567" is left as it is.
            // Padding comes before the check, so MasEditValidImpl sees the number in its full
            // width.
            info->Value = TMValue(number.Length > text.size() ? text.rightJustified(number.Length, u'0') : text);
            GetDocServices().MasEditValidImpl(*info, *place, *array);
        } catch (const EAbort&) {
            GetTblMan()->ReleaseLookupTable(kadry);
            info->Apply = false;
            throw;
        } catch (const std::exception& e) {
            info->Apply = false;
            ShowAppException(e);
        }
        GetTblMan()->ReleaseLookupTable(kadry);
    }
    // A looked-up number arrives here directly, with neither padding nor the check above.
    if (info->Apply) SetMovementGridField(*array, info->Value, place->FieldName);
}

// The person from the personnel table: the material-responsible persons' (or agents') form
// when there is one, else KADRY.
void TMolSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    // The document services get the first try; when they report the request handled, what they
    // left in `info` stands and no form is opened here.
    if (GetDocServices().MasEditSprImpl(*info, *place, *array)) return;
    info->Apply = false;
    try {
        QString alias = L("KADRY");
        TRestrictParam restriction;
        if (GetTfMan()->FindItem(L("KADRY_MOL"))) {
            alias = L("KADRY_MOL");
            // The caption follows the place's group and is set for the KADRY_MOL form alone; other
            // groups, and plain KADRY, pass an empty restriction.
            if (place->Group.compare(L("FLAGS"), Qt::CaseInsensitive) == 0)
                restriction.Caption = QString::fromUtf16(kMolCaption);
            else if (place->Group.compare(L("AGENT"), Qt::CaseInsensitive) == 0)
                restriction.Caption = QString::fromUtf16(KadryCommonText::AgentCaption);
        }
        TXTable chosen;
        if (!GetTfMan()->Lookup(nullptr, chosen, nullptr, &restriction, alias)) return;
        info->Value = TMValue(chosen.FieldByAlias(L("TAB_N")).AsString());
        info->Apply = true;
    } catch (const EAbort&) {
        info->Apply = false;
    } catch (const std::exception& e) {
        info->Apply = false;
        ShowAppException(e);
    }
}

// The department or warehouse from OTDEL, while the document still lets it change.
void TOtdelSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = false;
    try {
        // Asked before any list opens, so the user does not pick a code that the document can no
        // longer take. OtdelChangeAllowed shows the message itself when changed parts are the
        // reason.
        if (!OtdelChangeAllowed(*place, *array)) return;
        if (GetDocServices().MasEditSprImpl(*info, *place, *array)) return;
        TXTable chosen;
        if (!GetTfMan()->Lookup(nullptr, chosen, nullptr, nullptr, L("OTDEL"))) return;
        info->Value = TMValue(chosen.FieldByAlias(L("COD")).AsString());
        info->Apply = true;
    } catch (const EAbort&) {
        info->Apply = false;
    } catch (const std::exception& e) {
        info->Apply = false;
        ShowAppException(e);
    }
}

// A place that is missing or has no control does not count as disabled, so such a place does not
// stop the choice in TPyr3Spraction.
bool ControlDisabled(const TMesto* place) { return place && place->Control && !place->Control->ControlEnabled(); }

// The payer of the place's group, from the partner book or the personnel file.
void TPyr3Spraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    const QString group = place->Group;
    TMesto* codePlace = array->FindMesto(group + L("@COD1"));
    TMesto* personPlace = array->FindMesto(group + L("@TAB_N"));
    // For a FIO place whose group already has a partner code, the services' own look-up is tried
    // first, and the choice below follows only if it declines.
    if (place->Name.compare(L("FIO"), Qt::CaseInsensitive) == 0 && codePlace && codePlace->Value.AsInteger() != 0 &&
        GetDocServices().MasEditSprImpl(*info, *place, *array))
        return;
    info->Apply = false;
    bool personnel = true;
    // The source depends on which places have a control on the form. Without a person control it
    // is the partner book; with a person control alone it is the personnel file; with both, the
    // user is asked, and Cancel leaves Apply off.
    if (!personPlace || !personPlace->Control) {
        personnel = false;
    } else if (codePlace && codePlace->Control) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(),
                                                QString::fromUtf16(kPayerSource), mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) return;
        personnel = answer == mrYes;
    }
    if (!personnel) {
        if (ControlDisabled(codePlace)) {
            GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), QString::fromUtf16(kPartnerLocked), mbOK, mrOk);
            return;
        }
        int code = codePlace ? codePlace->Value.AsInteger() : 0;
        if (GetDocServices().CheckCod1(1, code, *array, group, PartnerKind(*array, group)) != 1) return;
        info->Apply = true;
        // The result is the place's own value as it stands after CheckCod1, not the partner code,
        // because this action may serve a place such as FIO.
        info->Value = place->Value;
        // The code is read from the COD1 place when there is one, and from the local variable
        // otherwise. As in TCod1Validaction, only the partner's side reaches the rows.
        if (group == PartnerSide(*array)) SetMovementGridField(*array, codePlace ? codePlace->Value : TMValue(code), L("COD_P"));
        return;
    }
    if (ControlDisabled(personPlace)) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), QString::fromUtf16(kPersonLocked), mbOK, mrOk);
        return;
    }
    // The personnel choice fills in the answer but writes nothing to the movement rows, unlike the
    // partner branch.
    if (GetDocServices().SelectKadryPerson(1, *array, group, -1) != 1) return;
    info->Apply = true;
    info->Value = place->Value;
}

// These objects register the actions while the program's static data is initialised. The string is
// the name an action is exported under and is not tied to the C++ identifier, so renaming a
// function must leave its string alone. A new action needs its own line here, or it is not
// registered.
const TExportRegistration regMolSpr("TMolSpraction", &TMolSpraction);
const TExportRegistration regOtdelSpr("TOtdelSpraction", &TOtdelSpraction);
const TExportRegistration regPyr3Spr("TPyr3Spraction", &TPyr3Spraction);
const TExportRegistration regMolValid("TMolValidaction", &TMolValidaction);
const TExportRegistration regCod1Valid("TCod1Validaction", &TCod1Validaction);
const TExportRegistration regCod1Spr("TCod1Spraction", &TCod1Spraction);
const TExportRegistration regOtdelValid("TOtdelValidaction", &TOtdelValidaction);
const TExportRegistration regTXTblSpr("TXTblSpraction", &TXTblSpraction);
const TExportRegistration regDocTypeValid("TDocTypeValidaction", &TDocTypeValidaction);
const TExportRegistration regDocTypeSpr("TDocTypeSpraction", &TDocTypeSpraction);
const TExportRegistration regDocNumValid("TDocNumValidaction", &TDocNumValidaction);
const TExportRegistration regDocNumSpr("TDocNumSpraction", &TDocNumSpraction);
const TExportRegistration regDopMovieValid("TDop_movieValidaction", &TDop_movieValidaction);
const TExportRegistration regDateValid("TDateValidaction", &TDateValidaction);

}  // namespace
