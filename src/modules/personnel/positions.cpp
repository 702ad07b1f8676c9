#include "modules/personnel/positions.h"

#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/valid_info.h"
#include "configdb/config_db.h"
#include "documents/mas_edit_actions.h"
#include "documents/ree_lookups.h"
#include "documents/ree_setup.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/os/export_table.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_lookups.h"
#include "refbooks/spr_row_rules.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "tableforms/ref_code_checks.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

using namespace PositionText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
bool SameAlias(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

const QString kNameKey = QStringLiteral("DOLGN");
const QString kCodeKey = QStringLiteral("KOD_DOLG");
const QString kNamePlace = QStringLiteral("@DOLG");
const QString kCodePlace = QStringLiteral("@KOD_DOLG");

const QString& KeyAlias(TPositionKey key) { return key == TPositionKey::Name ? kNameKey : kCodeKey; }
TPositionKey Other(TPositionKey key) { return key == TPositionKey::Name ? TPositionKey::Code : TPositionKey::Name; }
const QString& PlaceSuffix(TPositionKey key) { return key == TPositionKey::Name ? kNamePlace : kCodePlace; }
TPositionKey KeyOf(TPositionField kind) { return kind == TPositionField::Code ? TPositionKey::Code : TPositionKey::Name; }

// Positions kept strictly (kfg_Dolgn): off when the parameter database cannot answer.
bool DolgnKept()
{
    TConfigDB* db = GetConfigDB();
    if (!db) return false;
    int value = 0;
    try {
        if (!db->GetInt(QStringLiteral("kfg_Dolgn"), value, 2)) return false;
    } catch (const std::exception&) {
        return false;
    }
    return value != 0;
}

QString NotFoundFormat(TPositionKey key)
{
    return T(key == TPositionKey::Name ? NameNotFound : CodeNotFound) + T(InPositionsBook);
}

// A parameter of the record as text; one not filled reads empty.
QString RecordText(const TParams& record, TPositionKey key)
{
    const TParam* p = record.FindParam(KeyAlias(key));
    return p && !p->IsNull() ? p->AsString().trimmed() : QString();
}

// The array's extended table, when it is bound to one.
TXTable* ArrayTable(TMasOb& array) { return dynamic_cast<TXTable*>(array.GetDataSet()); }

TTblField* PlaceField(TMasOb& array, const TMesto& place)
{
    TXTable* table = ArrayTable(array);
    return table ? table->TblInfo().FindFieldByName(place.FieldName) : nullptr;
}

bool VerifiedByTable(const TTblField* desc) { return desc && (desc->LookupType == 2 || desc->LookupType == 3); }

// The part of a place element up to and including its first "@"; empty without one.
QString ElementPrefix(const QString& element)
{
    const qsizetype at = element.indexOf(u'@');
    return at < 0 ? QString() : element.left(at + 1);
}

// The partner of a position field in the table: the first stored, open field of the other
// kind linked to the same reference form and group, or named in the same place group.
TTblField* FindPartner(TXTable& table, const TTblField& field, TPositionField kind, bool nonBlankOnly)
{
    const TPositionField other = kind == TPositionField::Name ? TPositionField::Code : TPositionField::Name;
    for (const auto& item : table.TblInfo().Fields) {
        TTblField* f = item.get();
        if (f == &field || PositionFieldKind(*f) != other || f->ColumnKind != 0) continue;
        TField* data = table.FindField(f->FieldName);
        if (!data) continue;
        const bool linked = field.LookupType != 0 && f->LookupType != 0 && field.LookupForm == f->LookupForm &&
                            field.GroupNumber != 0 && field.GroupNumber == f->GroupNumber;
        const bool grouped = !Blank(field.ElementName) && !Blank(f->ElementName) &&
                             ElementPrefix(field.ElementName) == ElementPrefix(f->ElementName);
        if (!linked && !grouped) continue;
        if (nonBlankOnly && Blank(FieldValueText(*data))) continue;
        return f;
    }
    return nullptr;
}

// The table and the position kind of a field the table-form routines take; null when they
// leave it alone.
TXTable* PositionTable(TField& field, TTblField*& desc, TPositionField& kind)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table || SameAlias(table->TblAlias(), "SPRDOLGN")) return nullptr;
    desc = table->TblInfo().FindFieldByName(field.FieldName());
    kind = desc ? PositionFieldKind(*desc) : TPositionField::None;
    return kind == TPositionField::None ? nullptr : table;
}

void NoteChanged(TXTable& table, TField* field)
{
    if (table.FChangedFields && field) table.FChangedFields->push_back(field);
}

void ValidatePlace(TValidInfo* info, TMesto* place, TMasOb* array, TPositionKey key)
{
    if (!info || !place || !array) return;
    const QString text = info->Value.AsString();
    TMesto* partner = array->FindMesto(place->Group + PlaceSuffix(Other(key)));
    if (Blank(text)) {
        if (partner) partner->SetValue(TMValue(QString()));
        return;
    }
    TTblField* desc = PlaceField(*array, *place);
    const bool verified = VerifiedByTable(desc);
    if (!partner || (desc && desc->GroupNumber != 0 && (info->FromLookup || verified))) {
        MasEditValidImpl(*info, *place, *array);
        return;
    }
    TDolgnInfo record;
    QString copy = text;  // the look-up may pad it; the value stays as typed
    bool found = false;
    if (!verified) {
        info->Apply = found = DolgnRefLookup(copy, true, false, &record, key);
        if (info->Apply) MasEditValidImpl(*info, *place, *array);
    } else {
        MasEditValidImpl(*info, *place, *array);
        if (info->Apply) found = DolgnRefLookup(copy, true, true, &record, key);
    }
    partner->SetValue(TMValue(found ? RecordText(record, Other(key)) : QString()));
}

void ChoosePlace(TF7Info* info, TMesto* place, TMasOb* array, TPositionKey key)
{
    if (!info || !place || !array) return;
    if (MasEditSprImpl(*info, *place, *array)) return;
    TDolgnInfo record;
    QString text;
    info->Apply = DolgnRefLookup(text, false, false, &record, key);
    if (!info->Apply) return;
    info->Value = TMValue(text);
    place->PutValue(info->Value);
    if (TMesto* partner = array->FindMesto(place->Group + PlaceSuffix(Other(key))))
        partner->SetValue(TMValue(RecordText(record, Other(key))));
}

const TExportRegistration kDolgnValid("TDolgnValidaction", &TDolgnValidaction);
const TExportRegistration kDolgnSpr("TDolgnSpraction", &TDolgnSpraction);
const TExportRegistration kKodValid("TKod_dolgValidaction", &TKod_dolgValidaction);
const TExportRegistration kKodSpr("TKod_dolgSpraction", &TKod_dolgSpraction);
const TExportRegistration kKategValid("TKategValidaction", &TKategValidaction);
const TExportRegistration kKategSpr("TKategSpraction", &TKategSpraction);

}  // namespace

bool DolgnRefLookup(QString& text, bool check, bool quiet, TParams* record, TPositionKey key)
{
    TMValue value(text);
    if (!CheckRefCode(QStringLiteral("SPRDOLGN"), KeyAlias(key), quiet ? QString() : NotFoundFormat(key), value,
                      check ? 1 : 0, record))
        return false;
    text = value.AsString();
    return true;
}

bool KategRefLookup(int& category, bool check, bool quiet)
{
    TMValue value(category);
    if (!CheckRefCode(QStringLiteral("SHTAT"), QStringLiteral("PR_SHT"), quiet ? QString() : T(CategoryNotFound), value,
                      check ? 1 : 0))
        return false;
    category = value.AsInteger();
    return true;
}

TPositionField PositionFieldKind(const TTblField& field)
{
    if (field.AccountGroup == kCodeKey || field.ElementName.endsWith(kCodePlace, Qt::CaseInsensitive))
        return TPositionField::Code;
    if (field.AccountGroup == kNameKey || field.ElementName.endsWith(kNamePlace, Qt::CaseInsensitive))
        return TPositionField::Name;
    return TPositionField::None;
}

void CopyColumnLink(const TTblField& field, TTfColumn& column)
{
    column.LinkSource = field.LookupSource;
    column.LinkType = field.LookupType;
    column.LinkTf = field.LookupForm;
    column.LinkField = field.LinkField;
    column.LookupGroupNo = field.GroupNumber;
    column.AutoAdd = field.AutoAdd;
    column.RestrictExpr = field.RestrictExpr;
    column.RestrictPrefix = field.PrefixCheck;
    column.FilterExpr = field.FilterExpr;
    column.CaptionExpr = field.CaptionExpr;
    column.RestrictValidate = field.ValidateRestrict;
    column.FilterValidate = field.ValidateFilter;
}

void DolgnTableInit(TTblInfo& table, TTfInfo& form, bool grid)
{
    if (SameAlias(table.Alias, "SPRDOLGN") || !DolgnKept()) return;
    for (const auto& item : table.Fields) {
        TTblField& f = *item;
        if (PositionFieldKind(f) == TPositionField::None) continue;
        bool raised = false, copyLink = false;
        if (f.LookupType == 1 || f.LookupType == 2) {
            if (!grid) {
                f.LookupType = 3;
                raised = true;
            } else {
                copyLink = true;
            }
        }
        if (TTfColumn* column = form.FindColumn(f.FieldName)) {
            column->FieldChangeHandled = true;
            if (column->LinkType == 1 || column->LinkType == 2) {
                column->LinkType = 3;
            } else if (column->LinkType == 0 && copyLink) {
                CopyColumnLink(f, *column);
                column->LinkType = 3;
            } else if (!raised || column->LinkType == 4) {
                if (!column->ReadOnly) column->CallLookupHandled = true;
                column->FieldValidateHandled = true;
            }
        } else if (Blank(f.ElementName)) {
            if (grid) {
                TTfColumn* added = form.Columns.Add();
                added->ColName = f.FieldName;
                added->FieldAlias = f.FieldName;
                added->ColTitle = f.Caption;
                added->Kind = 0;
                added->Hidden = true;
                added->Uniq = 0;
                added->ReadOnly = false;
                added->FieldChangeHandled = true;
                if (copyLink) {
                    CopyColumnLink(f, *added);
                    added->LinkType = 3;
                } else {
                    added->CallLookupHandled = added->FieldValidateHandled = true;
                }
            } else {
                f.HandlerMarks[1] = true;
                if (!raised) f.HandlerMarks[0] = f.HandlerMarks[2] = true;
            }
        }
    }
}

bool DolgnFieldChange(TField& field)
{
    TTblField* desc = nullptr;
    TPositionField kind = TPositionField::None;
    auto* t = dynamic_cast<TXTable*>(field.DataSet());
    if (!t || t->FChecksOff) return false;
    TXTable* table = PositionTable(field, desc, kind);
    if (!table) return false;
    if (!Blank(FieldValueText(field)) || !DolgnKept()) return true;
    TTblField* partner = FindPartner(*table, *desc, kind, true);
    if (!partner) return true;
    TField* data = table->FindField(partner->FieldName);
    const bool readOnly = data->ReadOnly;
    table->FChecksOff = true;
    data->ReadOnly = false;
    struct TPutBack {
        TXTable* table;
        TField* data;
        bool readOnly;
        ~TPutBack()
        {
            data->ReadOnly = readOnly;
            table->FChecksOff = false;
        }
    } putBack{table, data, readOnly};
    data->Clear();
    NoteChanged(*table, data);
    return true;
}

bool DolgnFieldValidate(TField& field)
{
    TTblField* desc = nullptr;
    TPositionField kind = TPositionField::None;
    TXTable* table = PositionTable(field, desc, kind);
    if (!table) return false;
    const QString text = FieldValueText(field);
    if (Blank(text)) return true;
    const TPositionKey key = KeyOf(kind);
    TDolgnInfo record;
    QString copy = text;
    if (!DolgnRefLookup(copy, true, true, &record, key)) {
        QString message = NotFoundFormat(key);
        message.replace(QLatin1String("%s"), text.trimmed());
        throw Exception(message);
    }
    TTblField* partner = FindPartner(*table, *desc, kind, false);
    if (!partner) return true;
    TField* data = table->FindField(partner->FieldName);
    SetFieldValue(*data, TMValue(RecordText(record, Other(key))), true);
    NoteChanged(*table, data);
    return true;
}

bool DolgnCallLookup(TField& field)
{
    TTblField* desc = nullptr;
    TPositionField kind = TPositionField::None;
    TXTable* table = PositionTable(field, desc, kind);
    if (!table) return false;
    QString text;
    if (!DolgnRefLookup(text, false, false, nullptr, KeyOf(kind))) return true;
    if (table->State() != dsInsert) {
        if (table->IsEmpty()) {
            if (const auto& append = ReeLookupSteps().AppendRow) append(*table);
            else table->Append();
        } else if (table->State() != dsEdit) {
            table->Edit();
        }
    }
    const auto& editor = RefBookServices().EditorMode;
    if (editor && !editor(*table, &field, true)) return true;
    // The field's own reactions run: its validation fills the partner.
    TField* target = table->FindField(field.FieldName());
    if (!target) target = &field;
    target->SetAsString(text);
    if (editor) editor(*table, &field, false);
    return true;
}

void TDolgnValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    ValidatePlace(info, place, array, TPositionKey::Name);
}

void TKod_dolgValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    ValidatePlace(info, place, array, TPositionKey::Code);
}

void TDolgnSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    ChoosePlace(info, place, array, TPositionKey::Name);
}

void TKod_dolgSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    ChoosePlace(info, place, array, TPositionKey::Code);
}

void TKategValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    int category = info->Value.AsInteger();
    if (category == 0 || info->FromLookup) return;
    if (!VerifiedByTable(PlaceField(*array, *place))) info->Apply = KategRefLookup(category, true, false);
    if (info->Apply) MasEditValidImpl(*info, *place, *array);
}

void TKategSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    if (MasEditSprImpl(*info, *place, *array)) return;
    int category = 0;
    info->Apply = KategRefLookup(category, false, false);
    if (!info->Apply) return;
    info->Value = TMValue(category);
    place->PutValue(info->Value);
}

void InstallPositions()
{
    ReeSetupSteps().DolgnTableInit = [](TTblInfo& table, TTfInfo& form, bool grid) { DolgnTableInit(table, form, grid); };
    ReeLookupSteps().DolgnCallLookup = [](TField& field) { return DolgnCallLookup(field); };
    ReeLookupSteps().DolgnFieldChange = [](TField& field) { DolgnFieldChange(field); };
    SprSteps().PositionColumns = [](TXTable& table, TTfInfo& info) { DolgnTableInit(table.TblInfo(), info, false); };
    SprSteps().PositionValidate = [](TField& field) { return DolgnFieldValidate(field); };
    SprSteps().PositionChange = [](TField& field) { return DolgnFieldChange(field); };
    SprLookupSteps().PositionLookup = [](TField& field) { return DolgnCallLookup(field); };
}
