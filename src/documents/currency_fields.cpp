/*
 * Keeps a document's currency code, rate and currency sums in step with its rouble sums while the
 * user edits the screen form. The functions registered at the end are the entry points: they take
 * values from the places of the TMasOb array and report acceptance through info->Apply. A new code
 * brings its name and rate, a new rate goes either into the document sum or through the goods
 * rows, and a new currency sum is converted at the stored rate. The sum conversions all meet in
 * ConvertCurrencySum, which finishes with the tax completion or the target's own validation.
 * Settings are read again when a rate change reaches filled goods rows, so no state is kept
 * between calls.
 */
#include "documents/currency_fields.h"

#include "accounting/currency_details.h"
#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/valid_info.h"
#include "common/wait_window.h"
#include "commondb/currency_rate.h"
#include "commondb/table_state.h"
#include "configdb/config_dialog_params.h"
#include "documents/mas_edit_actions.h"
#include "documents/tax_sums.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <cmath>
#include <vector>

namespace {

QString W(const char16_t* text) { return QString::fromUtf16(text); }
// Latin-1 only, which suits aliases and parameter codes; Cyrillic text has to go through W.
QString L(const char* text) { return QString::fromLatin1(text); }

// The field name of the alias in the description; empty when it has none.
QString AliasField(const TTblInfo& info, const QString& alias)
{
    const TTblField* f = info.FindField(alias);
    return f ? f->FieldName : QString();
}

QString Text(TMasOb& array, const char* name) { return array.GetValue(L(name), TMValue(QString())).AsString(); }

// The places of a currency sum's conversion: the first rouble place, the second, and whether
// the first is the sum without tax.
struct TSumPlaces {
    const char* Sum;
    const char* First;
    const char* Second;
    bool Flag;
};
// With 100 in VAL@SUM_V and a rate of 90.5, SUM@SUM_D receives 9050.00 when the array has it, and
// SUM@SUM_DN only when it does not.
constexpr TSumPlaces kWithoutTax{"VAL@SUM_V", "SUM@SUM_D", "SUM@SUM_DN", true};
constexpr TSumPlaces kWithTax{"VAL@SUM_DN_V", "SUM@SUM_DN", "SUM@SUM_D", false};

void Warn(const char16_t* text) { WarningBox(ApplicationTitle(), W(text)); }

// The goods section when it is a place grid; null otherwise.
TMesto* GoodsGrid(TMasOb& array)
{
    TMesto* goods = array.FindMesto(L("GRIDS@MOVIES"));
    // Callers use goods->Control without testing it, so a place without a control must come back
    // as null here.
    return goods && goods->Control && goods->Control->IsPlaceGrid() ? goods : nullptr;
}

// A closed table counts as empty and is not asked for its position; in an open one Bof and Eof
// hold together only when there are no rows.
bool Empty(TDataSet& table) { return !table.Active() || (table.Bof() && table.Eof()); }

// The description of the place's field in the array's table; null when it has none.
TTblField* FieldDescOf(TMesto& place, TMasOb& array)
{
    const TTblInfo* info = array.GetTblInfo();
    if (!info || place.FieldName.trimmed().isEmpty()) return nullptr;
    // The place's name is tried as a field name first and as an alias second, so either form finds
    // the description.
    if (TTblField* f = info->FindFieldByName(place.FieldName.trimmed())) return f;
    return info->FindField(place.FieldName.trimmed());
}

bool IsLookupKind(const TTblField* desc) { return desc && (desc->LookupType == 2 || desc->LookupType == 3); }

// The rate of the code on the document's date; 0 without a date or a rate.
double RateOnDocumentDate(TMasOb& array, const QString& code)
{
    const QString dateText = Text(array, "DOC@DATA_D");
    if (code.trimmed().isEmpty() || dateText.trimmed().isEmpty()) return 0;
    TMesto* datePlace = array.FindMesto(L("DOC@DATA_D"));
    // The date is taken from the place's value, not from the text tested above. Each failure ends
    // in 0, which lies below kNoRate, so ConvertCurrencySum then leaves the rouble sums alone.
    const TMDate date = datePlace ? TMDate(datePlace->Value) : TMDate();
    double rate = 0;
    if (date.IsNull() || !GetCurrencyRate(code, date, rate)) return 0;
    return rate;
}

// Whether the document takes goods in: its control mark, else that of its type, else the
// goods form's lack of a column SUM_O.
bool IsReceipt(TMasOb& array, TMesto& goods)
{
    QString mark = array.Direction.trimmed();
    if (mark.isEmpty()) {
        qint32 type = array.GetValue(L("DOC@TYP_D"), TMValue(0.0)).AsInteger();
        TReeInfo ree;
        if (type != 0 && GetReeInfo(type, riQuiet, ree)) mark = ree.CONTROL.trimmed();
    }
    if (mark.isEmpty()) {
        const QString alias = goods.Control->GridTfAlias().trimmed();
        // The form is consulted only when both marks are blank; a grid whose form is unknown
        // counts as a receipt.
        if (alias.isEmpty() || !GetTfMan()->FindItem(alias)) return true;
        TTfInfo info;
        GetTfMan()->LoadInfo(alias, info, false);
        return !info.FindColumn(L("SUM_O"));
    }
    return mark == u"-";
}

// One configuration setting as registered: its record of the Init group, else the caller's.
TParamDef SettingDef(const char* code, int kind, const char* fallback)
{
    TParamDef def;
    def.code = L(code);
    def.kind = kind;
    def.defaultText = L(fallback);
    // A registered record replaces the caption, the private mark and the default; the kind stays
    // the one the caller gave.
    if (TDescript* d = PackageConfigParams().Find(TConfigGroup::Init, def.code)) {
        def.caption = d->Caption;
        def.isPrivate = d->Private;
        def.defaultText = d->DefaultText;
    }
    return def;
}

// Blank and "0" are false; any other text is true, "00" included.
bool TextTrue(const QString& text) { return !text.trimmed().isEmpty() && text.trimmed() != u"0"; }

}  // namespace

TCurrencySettings ReadCurrencySettings()
{
    // The order of this list fixes the indexes 0 to 3 used on texts below; a new setting belongs
    // at the end.
    const std::vector<TParamDef> defs = {SettingDef("IS_VALRUB", 2, "0"), SettingDef("IS_VAL", 2, "0"),
                                         SettingDef("IS_NDS", 2, "0"), SettingDef("cfg_UseNewKurs", 0, "2")};
    QStringList texts;
    // A failed read or one of another length is dropped whole in favour of the defaults, so texts
    // has one entry for each definition and the indexing below stays in range.
    if (const std::optional<QStringList> read = ReadParamTexts(defs); read && read->size() == qsizetype(defs.size()))
        texts = *read;
    else
        for (const TParamDef& d : defs) texts << d.defaultText;
    TCurrencySettings s;
    s.ValRub = TextTrue(texts[0]);
    s.Val = TextTrue(texts[1]);
    s.Nds = TextTrue(texts[2]);
    bool ok = false;
    const int kurs = texts[3].trimmed().toInt(&ok);
    // Text that is no number falls back to the default, while an entered "0" is a number and stays
    // 0.
    s.UseNewKurs = ok ? kurs : defs[3].defaultText.toInt();
    return s;
}

void ConvertCurrencySum(double sum, double rate, TMasOb& array, const QString& first, const QString& second,
                        bool firstWithoutTax)
{
    // Returning here keeps a rouble sum typed by hand when there is no rate. The absolute values
    // let negative sums through to conversion.
    if (std::fabs(sum) < kNoRate || std::fabs(rate) < kNoRate) return;
    TMesto* target = array.FindMesto(first);
    if (!target) target = array.FindMesto(second);
    if (!target && !array.FindMesto(L("AVOT@SUM_AV"))) target = array.FindMesto(L("SUM@SUM_ZPL"));
    if (!target) return;
    TValidInfo info(target->Value);
    // For example, 33.33 at 31.2345 gives 1041.045885 and is stored as 1041.05.
    info.Value = TMValue(RoundTo(sum * rate, 2));
    bool handled = false;
    if (target->Control && target->Control->IsPlaceEdit() && target->Valid && !target->Valid->Proc.trimmed().isEmpty()) {
        // The validation may change info.Value or clear info.Apply, so the place is written only
        // afterwards and from info.
        target->Valid->Run(info, *target, array);
        handled = true;
    }
    if (info.Apply) target->SetValue(info.Value);
    // Skipped after the target's own validation, which then answers for the related sums.
    // Otherwise it follows SetValue, so that the completion works from the new sum; either place
    // may be null here.
    if (!handled) RecalcTaxSums(array, array.FindMesto(first), array.FindMesto(second), firstWithoutTax);
}

void ConvertDocumentSum(TMasOb& array, double rate)
{
    // The sum with tax wins when the array has both places, so one rate change converts only one
    // of them.
    const TSumPlaces& p = array.FindMesto(L(kWithTax.Sum)) ? kWithTax : kWithoutTax;
    TMesto* sum = array.FindMesto(L(p.Sum));
    if (!sum) return;
    ConvertCurrencySum(sum->AsFloat(), rate, array, L(p.First), L(p.Second), p.Flag);
}

void CurrencySumValidate(TValidInfo& info, TMasOb& array, const QString& first, const QString& second, bool flag)
{
    if (std::fabs(info.Value.AsDouble()) < kNoRate) return;
    // Refused until proven good: the early returns below and the handlers leave the entered sum
    // unapplied.
    info.Apply = false;
    try {
        QString code = Text(array, "VAL@VALCOD");
        if (code.trimmed().isEmpty()) {
            Warn(CurrencyMsg::NoCode);
            return;
        }
        TValKodInfo details;
        if (!GetValKodInfo(code, 0, details)) return;
        double rate = array.GetValue(L("VAL@VALCURS"), TMValue(0.0)).AsDouble();
        // The rate standing in the document has precedence; the one for the document's date is
        // only a substitute for a missing rate.
        if (rate < kNoRate) rate = RateOnDocumentDate(array, code);
        if (std::fabs(rate) > kNoRate) ConvertCurrencySum(info.Value.AsDouble(), rate, array, first, second, flag);
        // Reached without a usable rate too: the currency sum is then accepted and the rouble sums
        // stay as they were.
        info.Apply = true;
    } catch (const EAbort&) {
        info.Apply = false;
    } catch (const std::exception& e) {
        // An EAbort ends quietly, other errors are shown; either way the sum is refused, even if
        // it failed midway through the conversion.
        info.Apply = false;
        ShowAppException(e);
    }
}

QString GoodsPriceField(bool receipt, const TCurrencySettings& settings)
{
    // The order of the suffixes is part of the alias: a shipment with both settings on gives
    // "CENA_O_VAL_TOT", a receipt with neither gives plain "CENA".
    QString name = L("CENA");
    if (!receipt) name += L("_O");
    if (settings.Val) name += L("_VAL");
    if (settings.Nds) name += L("_TOT");
    return name;
}

bool WalkGoodsRate(TDataSet& goods, double rate, TMesto* ratePlace)
{
    auto* table = dynamic_cast<TXTable*>(&goods);
    const QString name = table ? AliasField(table->TblInfo(), L("VAL_CURS")) : QString();
    TField* field = name.isEmpty() ? nullptr : goods.FindField(name);
    // Passing this test also proves that table is not null, since the name can come only from its
    // description; TSaveArea below relies on that.
    if (!field) return false;
    const TMValue oldPlace = ratePlace ? ratePlace->Value : TMValue();
    // Set before the walk, so that whatever reads the place while rows are posted meets the new
    // rate.
    if (ratePlace) ratePlace->Value = TMValue(rate);
    // Each row walked with the rate it had, so that a failure puts every one of them back.
    struct TWalked {
        TBookmark Row;
        QVariant Rate;
    };
    std::vector<TWalked> walked;
    TSaveArea keep(*table);
    try {
        for (goods.First(); !goods.Eof(); goods.Next()) {
            TWalked row{goods.GetBookmark(), field->Value()};
            goods.Edit();
            // Recorded after Edit succeeded but before the rate is written: a row that could not
            // be edited needs no restoring, and one that fails while being posted is already on
            // the list.
            walked.push_back(row);
            field->SetAsFloat(rate);
            goods.CheckBrowseMode();
        }
    } catch (...) {
        // The unfinished edit is dropped before moving to other rows, so the half-changed row is
        // not posted on the way.
        if (goods.State() == dsEdit || goods.State() == dsInsert) goods.Cancel();
        for (auto it = walked.rbegin(); it != walked.rend(); ++it) {
            try {
                goods.GotoBookmark(it->Row);
                goods.Edit();
                field->SetValue(it->Rate);
                goods.CheckBrowseMode();
            } catch (...) {
                // A row that cannot be restored does not stop the others from being tried, and its
                // error is swallowed here; the throw below still passes on the error that began
                // the rollback.
                if (goods.State() == dsEdit || goods.State() == dsInsert) goods.Cancel();
            }
        }
        if (ratePlace) ratePlace->Value = oldPlace;
        throw;
    }
    return true;
}

void TValcodSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    // A true result ends the choice here; the currency list is used only when the general handler
    // declines.
    if (MasEditSprImpl(*info, *place, *array)) return;
    QString code;
    TValKodInfo details;
    // The code goes in empty, and what the call leaves in it becomes the value of the place.
    if (!GetValKodInfo(code, 0, details)) return;
    info->Value = TMValue(code);
    info->Apply = true;
    place->PutValue(info->Value);
}

void TValcodValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = true;
    if (TMesto* goods = GoodsGrid(*array)) {
        TDataSet* rows = goods->Control->GridDataSet();
        // The code is locked once goods rows exist, since their rates belong to the present
        // currency.
        if (rows && !Empty(*rows)) {
            Warn(CurrencyFieldMsg::GoodsNotEmpty);
            info->Apply = false;
            return;
        }
    }
    QString code = info->Value.AsString();
    // A blank code is accepted without a lookup. Its rate comes out as 0, so the sums stay and
    // VAL@VALCURS is set to 0.
    if (!code.trimmed().isEmpty()) {
        TMesto* name = array->FindMesto(L("VAL@VALUTA"));
        TTblField* desc = FieldDescOf(*place, *array);
        TValKodInfo details;
        // Without a name place, or for a grouped field filled by lookup, the general validation
        // does all the work and no name is written here.
        if (!name || (desc && desc->GroupNumber != 0 && (info->FromLookup || IsLookupKind(desc)))) {
            MasEditValidImpl(*info, *place, *array, desc);
        } else {
            if (!IsLookupKind(desc)) {
                // For a plain field the code must be known before the general validation runs; for
                // a lookup field below the order is reversed and the details are only fetched
                // quietly for the name.
                info->Apply = GetValKodInfo(code, 0, details);
                if (info->Apply) MasEditValidImpl(*info, *place, *array, desc);
            } else {
                MasEditValidImpl(*info, *place, *array, desc);
                if (info->Apply) GetValKodInfo(code, vkQuiet, details);
            }
            // The name place exists here, because its absence took the first branch.
            if (info->Apply) name->SetValue(TMValue(details.ValName));
        }
    }
    if (!info->Apply) return;
    // GetValKodInfo can alter the code, so the value is written back before the rate is looked up
    // by it.
    info->Value = TMValue(code);
    const double rate = RateOnDocumentDate(*array, code);
    ConvertDocumentSum(*array, rate);
    if (TMesto* ratePlace = array->FindMesto(L("VAL@VALCURS"))) ratePlace->SetValue(TMValue(rate));
}

void TValcursSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    try {
        QString code = Text(*array, "VAL@VALCOD");
        if (!array->FindMesto(L("VAL@VALCOD")) || code.trimmed().isEmpty()) {
            Warn(CurrencyMsg::NoCode);
            return;
        }
        TValKodInfo details;
        if (!GetValKodInfo(code, 0, details)) return;
        double rate = 0;
        // Giving up here leaves info untouched, so the old rate stays in the place.
        if (!GetKurs(code, rate)) return;
        info->Apply = true;
        info->Value = TMValue(rate);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TValcursValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = true;
    const double rate = info->Value.AsDouble();
    // A zero rate is accepted as it is, with no demand for a code and no conversion.
    if (std::fabs(rate) < kNoRate) return;
    if (!array->FindMesto(L("VAL@VALCOD")) || Text(*array, "VAL@VALCOD").trimmed().isEmpty()) {
        Warn(CurrencyMsg::NoCode);
        info->Apply = false;
        info->RefuseAction = 2;
        return;
    }
    TMesto* goods = GoodsGrid(*array);
    TDataSet* rows = goods ? goods->Control->GridDataSet() : nullptr;
    if (!goods || !goods->Control->GridActive() || !rows || Empty(*rows)) {
        // With no goods rows to carry the rate, the document's own currency sum is converted
        // instead.
        ConvertDocumentSum(*array, rate);
        return;
    }
    const TCurrencySettings settings = ReadCurrencySettings();
    // From here on goods rows exist. These returns still accept the new rate but leave the rows at
    // their old one.
    if (!settings.ValRub || settings.UseNewKurs == 0) return;
    const bool receipt = IsReceipt(*array, *goods);
    auto* table = dynamic_cast<TXTable*>(rows);
    const QString priceName = table ? AliasField(table->TblInfo(), GoodsPriceField(receipt, settings)) : QString();
    TField* price = priceName.isEmpty() ? nullptr : rows->FindField(priceName);
    // The price is not written here; it serves as a test. Without the field, or without a change
    // handler on it, the rows are not walked.
    if (!price || !price->OnChange) return;
    // Bit 2 decides whether to ask: settings 2 and 3 put the question, 1 walks the rows at once.
    if (settings.UseNewKurs & 2) {
        const QString text = W(CurrencyFieldMsg::AskHead) +
                             W(settings.Val ? CurrencyFieldMsg::AskRouble : CurrencyFieldMsg::AskCurrency) +
                             W(CurrencyFieldMsg::AskMiddle) +
                             W(receipt ? CurrencyFieldMsg::AskReceipt : CurrencyFieldMsg::AskShipment) +
                             W(CurrencyFieldMsg::AskTail);
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, W(CurrencyFieldMsg::RateChanged), text,
                                                mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) {
            info->Apply = false;
            info->RefuseAction = 2;
            return;
        }
        // No keeps the new rate in the document without touching the rows; Cancel above refuses
        // the rate itself.
        if (answer != mrYes) return;
    }
    TMesto* ratePlace = array->FindMesto(L("VAL@VALCURS"));
    try {
        // Declared inside the try block, so it is gone before a handler shows its message.
        TWaitCursor wait;
        // The walk sets the rate place itself; only when the table has no rate field is that left
        // to this line.
        if (!WalkGoodsRate(*rows, rate, ratePlace) && ratePlace) ratePlace->Value = TMValue(rate);
    } catch (const EAbort&) {
        info->Apply = false;
        info->RefuseAction = 2;
    } catch (const std::exception& e) {
        // Every row walked has its old rate again; so has the rate field.
        info->Apply = false;
        info->RefuseAction = 2;
        ShowAppException(e);
    }
}

void TSum_vValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    // The places come from the same constants as in ConvertDocumentSum, so an edited sum and a
    // changed rate fill the same rouble place.
    if (info && array) CurrencySumValidate(*info, *array, L(kWithoutTax.First), L(kWithoutTax.Second), kWithoutTax.Flag);
}

void TSum_dn_vValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (info && array) CurrencySumValidate(*info, *array, L(kWithTax.First), L(kWithTax.Second), kWithTax.Flag);
}

namespace {
// These objects register the handlers while static objects are initialised. The string is the key,
// so renaming a function must not change it.
const TExportRegistration regValcodSpr("TValcodSpraction", &TValcodSpraction);
const TExportRegistration regValcodValid("TValcodValidaction", &TValcodValidaction);
const TExportRegistration regValcursSpr("TValcursSpraction", &TValcursSpraction);
const TExportRegistration regValcursValid("TValcursValidaction", &TValcursValidaction);
const TExportRegistration regSumV("TSum_vValidaction", &TSum_vValidaction);
const TExportRegistration regSumDnV("TSum_dn_vValidaction", &TSum_dn_vValidaction);
}  // namespace
