#include "refbooks/spr_lookups.h"

#include "accounting/account_checks.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/valid_info.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "refbooks/kladr_spr.h"
#include "refbooks/spr_dok.h"
#include "refbooks/spr_form_messages.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_row_rules.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

bool SameAlias(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

TTfCom* ComOf(TDataSet* data) { return dynamic_cast<TTfCom*>(TableOwner(data)); }

void EnsureEditing(TXTable& table)
{
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
}

// The number picker of a code; until it is part of the program it says so.
bool PickNumber(TXTable& table, TField* field, QString& picked)
{
    auto& pick = SprLookupSteps().PickNumber;
    if (!pick) {
        InfoBox(ApplicationTitle(), T(SprFormMsg::NumberPickerNotAvailable));
        return false;
    }
    return pick(table, field, SprPadChar(table.TblAlias()), picked);
}

// F7 on a code: refused on an existing row of a cached table, else the picker writes into the
// field; its error is shown.
void PickIntoField(TTfSPR& spr, TXTable& table, TTblField* desc)
{
    CheckKeyFieldEdit(spr, table, desc, nullptr);
    try {
        QString picked;
        if (!PickNumber(table, desc ? desc->Field : nullptr, picked) || !desc || !desc->Field) return;
        EnsureEditing(table);
        desc->Field->SetValue(picked);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// F7 on a column of the address settings: a field of the table that TBL_NAME names.
void ChooseAddressSettingField(TXTable& table, TField& field)
{
    TTblField* tblName = table.TblInfo().FindField(QStringLiteral("TBL_NAME"));
    QString name = tblName && tblName->Field && !tblName->Field->IsNull() ? tblName->Field->AsString().trimmed() : QString();
    if (name.isEmpty()) {
        InfoBox(T(SprFormMsg::FieldChoiceCaption), T(SprFormMsg::TableNameFirst));
        return;
    }
    if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) name = name.mid(4);
    // A name the dictionary lacks raises its own error.
    std::shared_ptr<const TTblInfo> info = GetTblMan()->SharedTblInfo(name);
    auto& choose = SprLookupSteps().ChooseField;
    if (!choose) return;
    const TTblField* chosen = choose(*info, field.IsNull() ? QString() : field.AsString().trimmed());
    if (!chosen) return;
    EnsureEditing(table);
    field.SetValue(chosen->FieldName);
}

}  // namespace

TSprLookupSteps& SprLookupSteps()
{
    static TSprLookupSteps steps;
    return steps;
}

void SprCallLookup(TTfSPR& spr, TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    const QString tblAlias = table->TblAlias();
    TTblField* desc = table->TblInfo().FindFieldByName(field.FieldName());
    const QString alias = desc ? desc->Alias : QString();
    // 1. Accounts collected into a list.
    if (SameAlias(tblAlias, "REP_CHETS") && SameAlias(alias, "CHETS")) {
        QString account = ChooseAccount();
        while (account.endsWith(QLatin1Char(' '))) account.chop(1);
        if (account.trimmed().isEmpty()) return;
        EnsureEditing(*table);
        const QString text = field.IsNull() ? QString() : field.AsString();
        field.SetValue(text.trimmed().isEmpty() ? account : text + QLatin1Char(',') + account);
        return;
    }
    // 2. The register form of a document type.
    if (SameAlias(tblAlias, "SPR_DOK") && SameAlias(alias, "NAME_R")) {
        SprDokChooseRegisterForm(*table);
        return;
    }
    // 3. Nomenclature formulas in the formula constructor.
    if (alias.startsWith(QLatin1String("FORMULA"), Qt::CaseInsensitive) &&
        (SameAlias(tblAlias, "SPR_NOM") || SameAlias(tblAlias, "SPR_GROUPS"))) {
        QString text = field.IsNull() ? QString() : field.AsString();
        if (!EditNomFormula(text, false)) return;
        EnsureEditing(*table);
        field.SetValue(text);
        return;
    }
    // 4, 5. Codes: the position code and the key of the book.
    if (SameAlias(tblAlias, "SPRDOLGN") && SameAlias(alias, "KOD_DOLG")) {
        PickIntoField(spr, *table, desc);
        return;
    }
    TTblField* key = SprKeyField(*table);
    if (desc && desc == key && IsSprCodeField(*table, *key)) {
        PickIntoField(spr, *table, desc);
        return;
    }
    // 6. The position look-up, the address settings, address fields, the screen form's grids.
    if (auto& position = SprLookupSteps().PositionLookup; position && position(field)) return;
    if (SameAlias(tblAlias, "ADR_FIELDS") && !alias.isEmpty() &&
        T(SprFormMsg::AddressFieldList).contains(alias.toUpper() + QLatin1Char(';'))) {
        ChooseAddressSettingField(*table, field);
        return;
    }
    if (desc && desc->AccountGroup.startsWith(QLatin1String("ADR_"))) {
        TTfCom* com = ComOf(table);
        TSprCargo* cargo = com ? TTfSPR::Cargo(*com) : nullptr;
        if (cargo && cargo->Kladr) {
            if (auto& choose = SprLookupSteps().ChooseAddress) choose(*cargo, field);
            else InfoBox(ApplicationTitle(), T(SprFormMsg::NoRefBookHere));
            return;
        }
    }
    if (auto& grid = SprLookupSteps().GridLookup; grid && grid(spr, field)) return;
    InfoBox(ApplicationTitle(), T(SprFormMsg::NoRefBookHere));
}

namespace {

// The free-number picker of a place bound to a code field of a book's table.
void TSprcodSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    auto* table = dynamic_cast<TXTable*>(array->GetDataSet());
    TTblField* desc = table ? table->TblInfo().FindFieldByName(place->FieldName) : nullptr;
    if (!table || !desc) return;
    TTfSPR* spr = GetTfSPR();
    if (!spr) return;
    CheckKeyFieldEdit(*spr, *table, desc, nullptr);
    try {
        QString picked;
        if (!PickNumber(*table, desc->Field, picked)) return;
        if (info->Value.Type() == vtString) info->Value = TMValue(picked);
        else info->Value = TMValue(qint32(picked.trimmed().toLongLong()));
        info->Apply = true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

const TExportRegistration regSprcod("TSprcodSpraction", &TSprcodSpraction);

}  // namespace

void InstallSprLookups()
{
    SprSteps().CallLookup = [](TTfSPR& spr, TField& field) { SprCallLookup(spr, field); };
    InstallKladrSpr();
}
