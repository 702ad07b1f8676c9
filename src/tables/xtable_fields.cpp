// The fields of an extended table, built from its description at every opening, and the way
// back from a field to its description.

#include "tables/xtable.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "formula/evaluate.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable_calc_sql.h"
#include "tables/xtable_checks.h"
#include "tables/ev_ids_db.h"

namespace {

// The option bits of the table layer: keep the compiled form, and let a name hold a point
// so that "ALIAS.FIELD" is one identifier.
constexpr quint32 kFormulaFlags = TEvaluate::efKeepPol | TEvaluate::efDottedNames;

// A GUID is a 36-character text on every server; the other accepted pairs are the servers'
// own storage of long texts.
bool AcceptedAsCharacter(const TTblField& desc, int serverKind)
{
    if (desc.Kind != TblKind::Special) return false;
    switch (desc.SubType) {
    case TblSubtype::Guid: return true;
    case TblSubtype::LongString: return serverKind == TblServer::MSSQL || serverKind == TblServer::Oracle;
    case 35:
    case 36: return serverKind == TblServer::Oracle;
    default: return false;
    }
}

// A date description over a timestamp column (a server whose DATE keeps the time, a table
// made before its description named the timestamp) reads the day as before.
bool AcceptedAsDate(const TTblField& desc, int columnSubtype)
{
    return desc.Kind == TblKind::Date && columnSubtype == TblSubtype::TimeStamp;
}

// The servers without a boolean type keep a logical field as a small number (InterBase
// SMALLINT, Oracle NUMBER(1)): a table made from its description must match it.
bool AcceptedAsNumber(const TTblField& desc, int serverKind)
{
    const bool noBoolean = serverKind == TblServer::InterBase || serverKind == TblServer::Oracle;
    // The same goes for a special field of one bit (SMALLINT, INT there).
    return noBoolean && (desc.Kind == TblKind::Logical || (desc.Kind == TblKind::Special && desc.SubType == TblSubtype::Bit));
}

// InterBase keeps the UNICODE character fields in a BLOB, which reads as a text of any length.
bool AcceptedAsSpecial(const TTblField& desc, int serverKind)
{
    return serverKind == TblServer::InterBase && desc.Kind == TblKind::Character && (desc.SubType == 35 || desc.SubType == 36);
}

}  // namespace

bool StoredTypeMatches(const TTblField& desc, int kind, int subtype, int serverKind)
{
    return kind == desc.Kind || (kind == TblKind::Character && AcceptedAsCharacter(desc, serverKind)) ||
           AcceptedAsDate(desc, subtype) || (kind == TblKind::Number && AcceptedAsNumber(desc, serverKind)) ||
           (kind == TblKind::Special && AcceptedAsSpecial(desc, serverKind));
}

QString TXTable::LookupCaption(const TTblField& desc) const
{
    return desc.Caption.isEmpty() ? desc.FieldName : desc.Caption;
}

TField* TXTable::AddCalcField(const TTblField& desc, int kind, int length)
{
    switch (kind) {
    case TblKind::Number: return &AddField(desc.FieldName, ftFloat, 0, fkCalculated);
    case TblKind::Character: return &AddField(desc.FieldName, ftString, length, fkCalculated);
    case TblKind::Date: return &AddField(desc.FieldName, ftDate, 0, fkCalculated);
    case TblKind::Logical: return &AddField(desc.FieldName, ftBoolean, 0, fkCalculated);
    default: return nullptr;  // a special kind has no calculated form
    }
}

void TXTable::CreateStoredField(TTblField& desc, QStringList& differences)
{
    const TFieldDef* def = FieldDefs().Find(desc.FieldName);
    if (!def) {
        differences << FormatTblString(TblMsg::NoTableField, {desc.FieldName});
        return;
    }
    int subtype = 0;
    const int kind = FieldTypeToKind(def->DataType, subtype);
    if (!StoredTypeMatches(desc, kind, subtype, FTblInfo->ServerKind)) {
        differences << FormatTblString(TblMsg::FieldTypeDiffers, {def->Name});
        return;
    }
    if (kind == TblKind::Character && desc.Kind == TblKind::Character && def->Size < desc.Length) {
        differences << FormatTblString(TblMsg::FieldSizeDiffers, {def->Name});
        return;
    }
    // Numeric widths are the dBASE and Paradox engines' own; the servers here keep a number
    // whole whatever width the description gives it.

    TField& f = AddField(def->Name, def->DataType, def->Size, fkData);
    f.Precision = def->Precision;
    // NOT NULL is the table's own check before posting.
    f.Required = false;
    if (desc.HandlerMarks[0] && FOnFieldValidate) f.OnValidate = FOnFieldValidate;
    if (desc.HandlerMarks[1] && FOnFieldChange) f.OnChange = FOnFieldChange;
    if (ChecksValueWhenSet(desc) || FillsItsGroupWhenTyped(*FTblInfo, desc))
        f.OnValidate = [this](TField& field) { CheckFieldValue(field); };
    if (desc.CheckOn) FExtras[&desc].Check = std::make_unique<TEvaluate>(desc.CheckExpr, kFormulaFlags, true);
    desc.Field = &f;
}

void TXTable::CreateFormulaField(TTblField& desc)
{
    if (!desc.Formula.trimmed().isEmpty()) {
        FExtras[&desc].Formula = std::make_unique<TEvaluate>(desc.Formula, kFormulaFlags, true);
        FCalcList.push_back(&desc);
    }
    desc.Field = AddCalcField(desc, desc.Kind, desc.Length);
}

void TXTable::CreateSqlLookupField(TTblField& desc)
{
    const QString caption = LookupCaption(desc);
    const QString head = TblTextOf(TblText::LookupFieldError) + FTblAlias;
    if (desc.LookupResult.trimmed().isEmpty()) {
        WarningBox(caption, head + TblTextOf(TblText::LookupNoResult) + desc.LookupTable);
        return;
    }
    const QString key = desc.LookupTable + u'=' + desc.KeyFields + u';' + desc.LookupKeyFields;
    auto it = FSqlLookups.find(key);
    if (it == FSqlLookups.end()) {
        it = FSqlLookups.emplace(key, std::make_unique<TCalcSQL>()).first;
        TCalcSQL& calc = *it->second;
        try {
            GetTblMan()->ReadTblInfo(desc.LookupTable, calc.RefInfo);
            const QStringList own = desc.KeyFields.split(u';');
            const QStringList theirs = desc.LookupKeyFields.split(u';');
            calc.Enabled = true;
            for (qsizetype i = 0; i < own.size() && i < theirs.size(); ++i) {
                TTblField* k = FTblInfo->FindFieldByName(own[i]);
                if (!k) k = FTblInfo->FindFieldByName(own[i].toUpper());
                if (!k) {
                    WarningBox(caption, head + TblTextOf(TblText::LookupNoKey) + own[i]);
                    calc.Enabled = false;
                    break;
                }
                // The reference table's key field must be one of its described fields: the
                // statement names only what the dictionary knows.
                const TTblField* ref = calc.RefInfo.FindFieldByName(theirs[i]);
                if (!ref) ref = calc.RefInfo.FindFieldByName(theirs[i].toUpper());
                if (!ref) {
                    WarningBox(caption, AddTableToMessage(FTblAlias, FormatTblString(TblMsg::NoLookupKeyField,
                                                                                       {desc.LookupTable, theirs[i]})));
                    calc.Enabled = false;
                    break;
                }
                calc.Keys.emplace_back(ref->FieldName, k);
            }
        } catch (const std::exception& e) {
            calc.Enabled = false;
            ShowAppException(e);
            return;
        }
    }
    TCalcSQL& calc = *it->second;
    if (!calc.Enabled) return;
    const TTblField* result = calc.RefInfo.FindFieldByName(desc.LookupResult);
    if (!result) {
        WarningBox(caption, AddTableToMessage(FTblAlias, FormatTblString(TblMsg::NoLookupResult,
                                                                           {desc.LookupTable, desc.LookupResult})));
        return;
    }
    TField* f = AddCalcField(desc, result->Kind, result->Length);
    if (!f) return;
    calc.Results.emplace_back(result->FieldName, f);
    desc.Field = f;
}

// Local look-ups read the table manager's shared look-up table of the reference alias; it
// reports its own failures, and the description then gets no field.
void TXTable::CreateLocalLookupField(TTblField& desc)
{
    TXTable* table = GetTblMan()->GetLookupTable(desc.LookupTable);
    if (!table) return;
    FExtras[&desc].SharedLookup = table;
    for (const QString& key : desc.LookupKeyFields.split(u';', Qt::SkipEmptyParts)) {
        if (table->FindField(key.trimmed())) continue;
        WarningBox(QString(), AddTableToMessage(FTblAlias, FormatTblString(TblMsg::NoLookupKeyField,
                                                                             {desc.LookupTable, key.trimmed()})));
        return;
    }
    const TField* result = table->FindField(desc.LookupResult);
    if (!result) {
        WarningBox(QString(), FormatTblString(TblMsg::NoLookupResult, {desc.LookupTable, desc.LookupResult}));
        return;
    }
    // Filled by the table itself on every record (CalcLocalLookups), so that it follows the
    // table's list of look-up fields.
    TField& f = AddField(desc.FieldName, result->DataType(), result->Size(), fkCalculated);
    desc.Field = &f;
    TLocalLookup lookup;
    lookup.Desc = &desc;
    lookup.Table = table;
    for (const QString& key : desc.KeyFields.split(u';', Qt::SkipEmptyParts)) lookup.Keys << key.trimmed();
    FLocalLookups.push_back(std::move(lookup));
}

// The shared table is read once per opening of this table, so keeping what was found loses
// nothing.
void TXTable::CalcLocalLookups()
{
    for (TLocalLookup& lookup : FLocalLookups) {
        TField* f = lookup.Desc->Field;
        if (!f || !InLookupList(*lookup.Desc)) continue;
        std::vector<Variant> keys;
        QString keyText;
        for (const QString& name : lookup.Keys) {
            const TField& key = FieldByName(name);
            keys.push_back(key.AsVariant());
            keyText += key.AsString() + QChar(0x1f);
        }
        auto it = lookup.Cache.constFind(keyText);
        if (it == lookup.Cache.constEnd())
            it = lookup.Cache.insert(keyText, FromVariant(lookup.Table->Lookup(lookup.Desc->LookupKeyFields, keys,
                                                                               lookup.Desc->LookupResult)));
        f->SetValue(*it);
    }
}

bool TXTable::CalculatedValueOn(const QString& fieldName, TDataSet& row, QVariant& value)
{
    TField* own = FindField(fieldName);
    if (!own) return false;
    for (const auto& [key, calc] : FSqlLookups) {
        bool listed = FLookupFields == FOwnLookupFields.get() || FLookupFields->IndexOf(own->FieldName()) >= 0;
        if (listed && calc->ResultOn(*this, row, *own, value)) return true;
    }
    for (TLocalLookup& lookup : FLocalLookups) {
        TField* f = lookup.Desc->Field;
        if (!f || f->FieldName().compare(fieldName, Qt::CaseInsensitive) != 0) continue;
        if (!InLookupList(*lookup.Desc)) return false;
        std::vector<Variant> keys;
        QString keyText;
        for (const QString& name : lookup.Keys) {
            const TField* key = row.FindField(name);
            if (!key) return false;
            keys.push_back(key->AsVariant());
            keyText += key->AsString() + QChar(0x1f);
        }
        auto it = lookup.Cache.constFind(keyText);
        if (it == lookup.Cache.constEnd())
            it = lookup.Cache.insert(keyText, FromVariant(lookup.Table->Lookup(lookup.Desc->LookupKeyFields, keys,
                                                                               lookup.Desc->LookupResult)));
        value = *it;
        return true;
    }
    return false;
}

bool TXTable::InLookupList(const TTblField& desc) const
{
    return FLookupFields == FOwnLookupFields.get() || FLookupFields->IndexOfObject(&desc) >= 0;
}

void TXTable::SetLookupFields(TStringList* list)
{
    FLookupFields = list ? list : FOwnLookupFields.get();
    if (!Active() || (Bof() && Eof())) return;
    // The current record shows at once what the new list gives.
    for (int i = 0; i < FOwnLookupFields->Count(); ++i)
        if (TField* f = static_cast<TTblField*>(FOwnLookupFields->Objects(i))->Field) f->Clear();
    CalcLookups();
}

void TXTable::CalcLookups()
{
    for (const auto& [key, calc] : FSqlLookups) {
        bool listed = FLookupFields == FOwnLookupFields.get();
        for (const auto& [name, field] : calc->Results)
            listed = listed || (field && FLookupFields->IndexOf(field->FieldName()) >= 0);
        if (listed) calc->Calculate(*this);
    }
    CalcLocalLookups();
}

void TXTable::CreateFields(QStringList& differences)
{
    if (Fields().Count() > 0) FreeFields();
    FCalcList.clear();
    FOwnLookupFields->Clear();
    differences.clear();
    for (const auto& item : FTblInfo->Fields) {
        TTblField& desc = *item;
        desc.Field = nullptr;
        switch (desc.ColumnKind) {
        case 0: CreateStoredField(desc, differences); break;
        case 1: CreateFormulaField(desc); break;
        case 2: {
            TDatabase* db = nullptr;
            if (const TTblItem* entry = GetTblMan()->FindItem(desc.LookupTable)) {
                try {
                    db = GetTblMan()->GetDatabase(entry->Info.Database);
                } catch (const Exception&) {
                    db = nullptr;  // the local look-up reports the database itself
                }
            }
            if (db && db->IsSQLBased())
                CreateSqlLookupField(desc);
            else
                CreateLocalLookupField(desc);
            if (desc.Field) FOwnLookupFields->AddObject(desc.FieldName, &desc);
            break;
        }
        case 3:
            FCalcList.push_back(&desc);
            desc.Field = &AddField(desc.FieldName, ftString, desc.Length, fkCalculated);
            break;
        default: break;
        }
    }
    PrepareCalcEntries();
    if (FOnFieldsCreated) FOnFieldsCreated(*this);
}

// Formulas name every field of the table, so they are compiled once all fields stand. The
// compilation checks names and syntax only: nothing is calculated before the first record,
// so a formula that fails on an empty record (a division by an empty field) still opens. A
// formula that does not compile stops the opening.
void TXTable::PrepareCalcEntries()
{
    FCalcEntries.clear();
    FCalcEntries.reserve(FCalcList.size());
    for (TTblField* desc : FCalcList) {
        TCalcEntry entry;
        entry.Desc = desc;
        if (desc->ColumnKind == 1) {
            TEvaluate& ev = *FExtras[desc].Formula;
            ev.AddIds(new TEvIdsDB(this, QString()), true, true);
            const quint32 flags = ev.Flags;
            ev.Flags |= TEvaluate::efSyntaxOnly;
            const TEvError error = ev.Compile(ev.GetText());
            ev.Flags = flags;
            if (error.Code != 0)
                throw EXTableError(FTblAlias, TblString(TblMsg::BadDescription) + error.GetMessage() +
                                                  QStringLiteral("\n'") + desc->Formula + u'\'');
            entry.Formula = &ev;
        } else {
            entry.DictBase = FTblInfo->FindFieldByName(desc->DictField);
            for (const QString& line : desc->DictText.split(u'\n')) {
                const qsizetype tab = line.indexOf(u'\t');
                if (tab < 0) continue;
                QString text = line.mid(tab + 1);
                if (text.endsWith(u'\r')) text.chop(1);
                entry.Dict.emplace_back(line.left(tab).trimmed(), text);
            }
        }
        FCalcEntries.push_back(std::move(entry));
    }
    for (const auto& [desc, extras] : FExtras) {
        if (extras.Check) extras.Check->AddIds(new TEvIdsDB(this, QString()), true, true);
    }
}

void TXTable::FreeFields()
{
    FCalcEntries.clear();
    FCalcList.clear();
    FSqlLookups.clear();
    FLocalLookups.clear();
    FOwnLookupFields->Clear();
    for (const auto& desc : FTblInfo->Fields) desc->Field = nullptr;
    // The restriction's key fields go with the fields; applying the restriction binds them anew.
    for (TField*& key : RestrictInfo.KeyFieldObj) key = nullptr;
    if (!Active()) DestroyFields();
    // The shared look-up tables are given back after the fields that looked into them.
    for (auto& [desc, extras] : FExtras) {
        if (extras.SharedLookup) GetTblMan()->ReleaseLookupTable(extras.SharedLookup);
        extras.SharedLookup = nullptr;
    }
    FExtras.clear();
    FFieldsBuilt = false;
}


void TXTable::DoOnCalcFields()
{
    CalcLookups();
    for (TCalcEntry& entry : FCalcEntries) {
        if (entry.Skip || !entry.Desc->Field) continue;
        if (entry.Formula)
            CalcFormulaField(entry);
        else
            CalcDictionaryField(entry);
    }
    TTable::DoOnCalcFields();
    StoreColorMask();
}

// Slot 16 gives the lowest bit and slot 1 the highest, so that the drawing side sees the
// first matching rule as the largest number.
void TXTable::StoreColorMask()
{
    if (!Conds.ColorRulesActive) return;
    TField* target = FindField(QStringLiteral("__CalcCondDraw"));
    if (!target) return;
    int mask = 0;
    int bit = 1;
    for (int slot = kColorSlotCount - 1; slot >= 0; --slot, bit <<= 1) {
        const TCondGroup* group = Conds.ColorSlots[size_t(slot)].get();
        try {
            if (group && group->Active && group->MatchRecord()) mask |= bit;
        } catch (const std::exception&) {
            // A rule the record cannot be tested against colours nothing.
        }
    }
    target->SetValue(QVariant(mask));
}

void TXTable::CalcDictionaryField(const TCalcEntry& entry)
{
    if (!entry.DictBase || !entry.DictBase->Field) return;
    const QString text = entry.DictBase->Field->Text();
    for (const auto& [value, shown] : entry.Dict) {
        if (value == text) {
            entry.Desc->Field->SetAsString(shown);
            return;
        }
    }
    entry.Desc->Field->SetAsString(QString());
}

// A record the formula fails on keeps its value empty, and the message is shown once for
// the opening; a result of the wrong kind would be wrong for every record, so it switches the
// column off.
void TXTable::CalcFormulaField(TCalcEntry& entry)
{
    TEvaluate& ev = *entry.Formula;
    TField& f = *entry.Desc->Field;
    auto failed = [&](const std::exception& e) {
        f.Clear();
        if (entry.ErrorShown) return;
        entry.ErrorShown = true;
        ShowError(QString::fromUtf8(e.what()));
    };
    try {
        if (!entry.Compiled) {
            // The first record compiles the kept form; later ones only run it.
            ev.Calc();
            entry.Compiled = true;
        } else if (const TEvError error = ev.CalcPol(*ev.Pol); error.Code != 0) {
            throw Exception(error.GetMessage());
        }
    } catch (const std::exception& e) {
        failed(e);
        return;
    }
    const Number_Value& r = ev.Result;
    try {
        switch (entry.Desc->Kind * 16 + r.Type) {
        case TblKind::Number * 16 + evtNumber: f.SetAsFloat(r.AsDouble()); return;
        case TblKind::Character * 16 + evtString: f.SetAsString(r.AsString()); return;
        case TblKind::Date * 16 + evtDate: {
            const TMDate d = r.AsDate();
            if (d.IsNull())
                f.Clear();
            else
                f.SetAsDateTime(d.DateTime());
            return;
        }
        case TblKind::Logical * 16 + evtLogical: f.SetAsBoolean(r.AsBool()); return;
        default: break;
        }
    } catch (const std::exception& e) {
        failed(e);
        return;
    }
    entry.Skip = true;
    f.Clear();
    ShowError(TblString(TblMsg::BadDescription) + FormatTblString(TblMsg::BadExpressionType, {entry.Desc->Formula}));
}

// Field access by description.

TTblField& TXTable::GetTblField(const TField& field) const
{
    for (const auto& desc : FTblInfo->Fields) {
        if (desc->Field == &field) return *desc;
    }
    throw EXTableError(FTblAlias, field.FieldName(), TblMsg::NoDescribedField);
}

TField& TXTable::FieldByAlias(const QString& alias) const
{
    const TTblField* desc = FTblInfo->FindField(alias);
    if (!desc || !desc->Field) throw EXTableError(FTblAlias, alias, TblMsg::NoFieldAlias);
    return *desc->Field;
}

TField* TXTable::FieldByArrayElement(const QString& element, int reaction) const
{
    const TTblField* desc = FTblInfo->FindFieldByArrayElement(element);
    if (desc && desc->Field) return desc->Field;
    if (reaction != erWarning && reaction != erRaise) return nullptr;
    const QString text = AddTableToMessage(FTblAlias, FormatTblString(TblMsg::NoArrayElementField, {element}));
    if (reaction == erRaise) throw Exception(text);
    WarningBox(ApplicationTitle(), text);
    return nullptr;
}

void TXTable::CopyFieldFromPriorRecord(TDataSet& dataSet, TField& field)
{
    if (field.ReadOnly || field.DataType() == ftAutoInc) return;
    bool putInEdit = false;
    if (dataSet.State() == dsBrowse) {
        dataSet.Edit();
        putInEdit = true;
    }
    auto refuse = [&] {
        GetPrompts().Beep();
        if (putInEdit) dataSet.Cancel();
    };
    if (dataSet.State() != dsEdit && dataSet.State() != dsInsert) {
        refuse();
        return;
    }
    // A second cursor over the same rows reads the record before, so the one being edited
    // stays as it is.
    TTable prior;
    prior.CloneCursor(dataSet);
    if (dataSet.State() == dsEdit) {
        prior.GoToPlace(dataSet.RowPlace());
        prior.Prior();
        if (prior.Bof()) {
            refuse();
            return;
        }
    } else {
        prior.Last();
        if (prior.IsEmpty()) {
            refuse();
            return;
        }
    }
    const TField* source = prior.FindField(field.FieldName());
    if (!source) {
        refuse();
        return;
    }
    if (source->IsNull())
        field.Clear();
    else
        field.SetValue(source->Value());
}

QString XTableFieldAlias(const TXTable& table, const TField& field) { return table.GetTblField(field).Alias; }

QString XTableFieldName(const TXTable& table, const QString& alias) { return table.FieldByAlias(alias).FieldName(); }
