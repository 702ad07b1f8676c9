/*
 * Checks values typed into document places, answers F7 on them and serves the buttons of the
 * cards. Handlers answer through info, where Apply tells whether the value is taken; the button
 * handlers clear it first, so that only a choice written back sets it again. Places are found as
 * group, "@" and name, and a missing one switches a step off or redirects it: a choice of
 * templates or forms without its place on the card goes into the register's stored description. A
 * tax rate is put into its place before CompleteSumsByRate runs, because the calculation reads it
 * from there.
 */
#include "documents/utility_actions.h"
#include "documents/tax_sum_actions.h"

#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/detail_date.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/valid_info.h"
#include "commondb/ref_row_holders.h"
#include "documents/mas_edit_actions.h"
#include "documents/partner_check.h"
#include "documents/stage_journals.h"
#include "documents/tax_sums.h"
#include "platform/db/param.h"
#include "platform/os/export_table.h"
#include "screenforms/choose_forms.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/ref_code_checks.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {

QString W(const char16_t* text) { return QString::fromUtf16(text); }

// The place's group, "@" and the name.
TMesto* Sibling(TMasOb& array, const TMesto& place, const char* name)
{
    // From a place of group SUM the name COD1 gives SUM@COD1. The result is null when the document
    // has no such place, and callers test for that.
    return array.FindMesto(place.Group + u'@' + QLatin1String(name));
}

// A code in the type of the place: text places take its digits.
TMValue CodeFor(const TMesto& place, int code)
{
    if (place.Value.Type() == vtString) return TMValue(QString::number(code));
    if (place.Value.Type() == vtNumber) return TMValue(double(code));
    return TMValue(code);
}

// The card's table has the text field and it is shorter than the text.
bool FieldTooShort(TMasOb& array, const char* alias, const QString& text)
{
    // The name is tried as an alias first, then as a field name. An unknown field or one without a
    // length counts as long enough; with length 20, a text of 20 characters fits and one of 21
    // does not.
    const TTblInfo* table = array.GetTblInfo();
    const TTblField* field = table ? table->FindField(QLatin1String(alias)) : nullptr;
    if (!field) field = table ? table->FindFieldByName(QLatin1String(alias)) : nullptr;
    return field && field->Kind == 1 && field->Length > 0 && field->Length < text.size();
}

// The description changed in place of the card: stamped with the author and saved.
void SaveDescription(TTfInfo& description)
{
    // The stamp comes first so that it is part of what is saved.
    StampAuthor(description);
    GetTfMan()->SaveInfo(description);
}

// Letter case and outer spaces are ignored, but the order of the entries counts: "A;B" and "B;A"
// are different lists.
bool SameList(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The report templates of the type: NAME_REP, or the register's description without it.
void ChooseReports(TValidInfo& info, TMasOb& array, TMesto* nameRep, TTfInfo& description)
{
    // An empty NAME_REP means the register's own list, so that list is offered for editing. A lone
    // ";" means no templates and is offered as an empty list.
    QString list = nameRep ? nameRep->Value.AsString().trimmed() : QString();
    if (list.isEmpty()) list = description.RepTemplates;
    if (list == u";") list.clear();
    const auto& choose = TfEditServices().ChooseReports;
    // Without an installed chooser, or when the choice is cancelled, nothing is changed.
    if (!choose || !choose(list, description.TblAlias, description.TfAlias, nullptr)) return;
    if (!nameRep) {
        description.RepTemplates = list;
        SaveDescription(description);
        return;
    }
    // Empty: the register's own list; ";" none at all.
    if (SameList(list, description.RepTemplates))
        list.clear();
    else if (list.isEmpty())
        list = QStringLiteral(";");
    // Measured after the list was reduced to its stored form, so a long list equal to the
    // register's own is stored as empty and passes.
    if (FieldTooShort(array, "NAME_REP", list)) {
        ErrorBox(ApplicationTitle(), W(UtilityActionText::RepTooLong));
        return;
    }
    info.Apply = true;
    nameRep->SetValue(TMValue(list));
}

// The printed forms (button SHABL) or the screen form (any other) of the type: the two parts
// of NAME_SD, or the register's description without it.
void ChooseForms(TValidInfo& info, TMasOb& array, const QString& button, TMesto* nameSd, TTfInfo& description)
{
    // NAME_SD holds the screen form, ";" and the printed forms. The split is at the first ";", so
    // "MAIN;F1;F2" gives screen MAIN and printed "F1;F2". A value without ";" leaves both parts
    // empty, and both then fall back to the register's.
    QString screen, printed;
    if (nameSd) {
        const QString value = nameSd->Value.AsString();
        if (const qsizetype at = value.indexOf(u';'); at >= 0) {
            screen = value.left(at);
            printed = value.mid(at + 1);
        }
    }
    // Only the part that belongs to the button is edited; the other goes back into NAME_SD as it
    // was read.
    if (button == u"SHABL") {
        // An empty part stands for the register's value. That is why a choice equal to it is
        // stored as empty below: the type then keeps following the register when its forms change.
        if (printed.trimmed().isEmpty()) printed = description.PrtForms;
        if (!ChoosePrintForms(printed, &description, QString())) return;
        if (!nameSd)
            description.PrtForms = printed;
        else if (SameList(printed, description.PrtForms))
            printed.clear();
    } else {
        TTblInfo table;
        GetTblMan()->ReadTblInfo(description.TblAlias, table);
        if (screen.trimmed().isEmpty()) screen = description.ScrForm;
        // The global qualifier is needed: inside this namespace the plain name finds the helper
        // itself, which hides the dialog function.
        if (!::ChooseForms(screen, &table)) return;
        if (!nameSd)
            description.ScrForm = screen;
        else if (SameList(screen, description.ScrForm))
            screen.clear();
    }
    if (!nameSd) {
        SaveDescription(description);
        return;
    }
    // The separator is written even when both parts are empty; the resulting ";" reads back as two
    // empty parts, that is, the register's forms.
    const QString value = screen + u';' + printed;
    if (FieldTooShort(array, "NAME_SD", value)) {
        ErrorBox(ApplicationTitle(), W(UtilityActionText::SdTooLong));
        return;
    }
    info.Apply = true;
    nameSd->SetValue(TMValue(value));
}

}  // namespace

TUtilityWindows& UtilityWindows()
{
    // Created on the first call, so it can be used during static initialisation of other units
    // too.
    static TUtilityWindows windows;
    return windows;
}

TSumLookupHook& SumLookupHook()
{
    static TSumLookupHook hook;
    return hook;
}

bool CallSumLookupHook(TMasOb& array)
{
    const TSumLookupHook& hook = SumLookupHook();
    // Calling an empty std::function throws, hence the test before the call.
    return hook && hook(array);
}

void InitFieldActionsUnit()
{
    SumLookupHook() = nullptr;
    LastStageDuplicateChoice() = 0;
}

TTblField* PlaceFieldDesc(TMesto& place, TMasOb& array)
{
    const TTblInfo* info = array.GetTblInfo();
    const QString name = place.FieldName.trimmed();
    // A place without a field name is not searched for, and the result is null as for an unknown
    // field.
    if (!info || name.isEmpty()) return nullptr;
    if (TTblField* f = info->FindFieldByName(name)) return f;
    return info->FindField(name);
}

bool IsLookupField(const TTblField* desc) { return desc && (desc->LookupType == 2 || desc->LookupType == 3); }

void TRs1Validaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    QString account = info->Value.AsString();
    const TMesto* partner = Sibling(*array, *place, "COD1");
    const qint32 code = partner ? partner->AsInteger() : 0;
    // An account typed while the partner code is missing or zero is not checked, and Apply keeps
    // the value it came with. A blank account goes to the check even without a partner.
    if ((partner && code != 0) || account.trimmed().isEmpty())
        info->Apply = CheckCod1Account(code, account, false, array, place->Group, 0);
}

void TRs1Spraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = false;
    const TMesto* partner = Sibling(*array, *place, "COD1");
    const qint32 code = partner ? partner->AsInteger() : 0;
    if (code == 0) {
        // A group with TAB_N and no COD1 belongs to a person, who has a single account, so there
        // is nothing to choose from. A COD1 that is present but zero asks for the partner code
        // instead.
        const bool person = !partner && Sibling(*array, *place, "TAB_N");
        WarningBox(W(UtilityActionText::AccountCaption),
                   W(person ? UtilityActionText::OneAccount : UtilityActionText::NoPartner));
        return;
    }
    QString account = info->Value.AsString();
    info->Apply = CheckCod1Account(code, account, true, array, place->Group, 0);
    // The chosen account is returned through info only on success; a cancelled choice leaves the
    // typed value.
    if (info->Apply) info->Value = TMValue(account);
}

void TShablValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = false;
    TMesto* nameR = array->FindMesto(QStringLiteral("_FIELDS@NAME_R"));
    TMesto* nameSd = array->FindMesto(QStringLiteral("_FIELDS@NAME_SD"));
    TMesto* nameRep = array->FindMesto(QStringLiteral("_FIELDS@NAME_REP"));
    if (!nameR) {
        InfoBox(ApplicationTitle(), W(UtilityActionText::NotHere));
        return;
    }
    const QString alias = nameR->Value.AsString().trimmed();
    if (alias.isEmpty()) {
        WarningBox(ApplicationTitle(), W(UtilityActionText::NoRegister));
        return;
    }
    // The description as stored: the table type's buttons stay out of what is saved again.
    TTfInfo description;
    GetTfMan()->LoadInfo(alias, description, true, false);
    // The name of the pressed button selects the work: NAME_REP the report templates, SHABL the
    // printed forms, any other name the screen form.
    if (place->Name == u"NAME_REP")
        ChooseReports(*info, *array, nameRep, description);
    else
        ChooseForms(*info, *array, place->Name, nameSd, description);
}

void TCalcValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb*)
{
    if (!info) return;
    info->Apply = false;
    // The calculator starts from 0 and its result is dropped, so the button changes no place.
    double value = 0;
    GetPrompts().Calculator(value);
}

void TCalendValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb*)
{
    if (!info) return;
    info->Apply = false;
    SelectDate(nullptr);
}

void THelpValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = false;
    const TUtilityWindows& windows = UtilityWindows();
    QString topic;
    // The screen form's context number wins, and 203 becomes the topic "203". With 0, or with no
    // window function installed, the topic is the HelpID of the table form, and it stays empty
    // when that form is not found.
    if (const qint32 context = windows.FormHelpContext ? windows.FormHelpContext(*place) : 0; context != 0) {
        topic = QString::number(context);
    } else if (const QString alias = array->FormAlias.trimmed(); !alias.isEmpty() && GetTfMan()->FindItem(alias)) {
        TTfInfo description;
        GetTfMan()->LoadInfo(alias, description, false);
        topic = description.HelpID.trimmed();
    }
    if (windows.ShowHelp) windows.ShowHelp(*place, topic);
}

void TVid_pr_dValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    if (info->Value.AsString().trimmed().isEmpty()) return;
    TMesto* rate = array->FindMesto(QStringLiteral("SUM@NDS"));
    TTblField* desc = PlaceFieldDesc(*place, *array);
    const bool lookup = IsLookupField(desc);
    // Without a rate place, or for a grouped field filled by look-up, only the general edit check
    // runs; the rate and the sums are not touched here.
    if (!rate || (desc && desc->GroupNumber != 0 && (info->FromLookup || lookup))) {
        MasEditValidImpl(*info, *place, *array, desc);
        return;
    }
    TPrDInfo record;
    int code = info->Value.AsInteger();
    // A typed code is checked against the book first, so a refused one does not reach the general
    // edit. A look-up field passes the general edit first, and the book is then read for the
    // record with the rate. Both steps must succeed before the rate is used.
    if (!lookup) {
        info->Apply = CheckActivityKindCode(code, true, false, &record);
        if (info->Apply) MasEditValidImpl(*info, *place, *array, desc);
    } else {
        MasEditValidImpl(*info, *place, *array, desc);
        if (info->Apply) CheckActivityKindCode(code, true, true, &record);
    }
    if (!info->Apply) return;
    const TParam* nds = record.FindParam(QStringLiteral("VID_NDS"));
    // A record without VID_NDS gives rate 0: the tax becomes 0 and both sums become equal.
    rate->SetValue(TMValue(nds ? nds->AsFloat() : 0.0));
    CompleteSumsByRate(*array, *rate);
}

void CompleteSumsByRate(TMasOb& array, TMesto& rate)
{
    // Both sums must be present, since one is the source and the other the target. At 20 per cent,
    // 100 without tax gives tax 20 and 120 with tax; backward with two decimals, 120.10 gives tax
    // 20.02 and 100.08 without it. An unreadable parameter counts as forward.
    TMesto* without = array.FindMesto(QStringLiteral("SUM@SUM_D"));
    TMesto* with = array.FindMesto(QStringLiteral("SUM@SUM_DN"));
    if (!without || !with) return;
    // Contracts entered with tax keep the sum with tax and take the tax back out of it.
    if (ReadBooleanParam(QStringLiteral("kfg_dognal")).value_or(false))
        RecalcTaxSums(array, with, without, false, &rate);
    else
        RecalcTaxSums(array, without, with, true, &rate);
}

void TNdsValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    MasEditValidImpl(*info, *place, *array, PlaceFieldDesc(*place, *array));
    // While the goods section is in use the sums come from its rows, so a new rate must not
    // overwrite them.
    if (!info->Apply || GoodsSectionInUse(*array)) return;
    // A scheme of taxes computes the tax itself, through its sums' actions.
    if (const TMesto* scheme = array->FindMesto(place->Group + QStringLiteral("@NAL_SXEMA"));
        scheme && !scheme->Value.AsString().trimmed().isEmpty())
        return;
    // The place may still hold the previous rate at this point, and the calculation reads the rate
    // from the place, not from info.
    place->SetValue(info->Value);
    CompleteSumsByRate(*array, *place);
}

namespace {
// F7 on a code of the kinds of activity or of work: the field's own look-up, else the book.
void KindLookup(TF7Info& info, TMesto& place, TMasOb& array, bool activity)
{
    // When the field's own look-up handles the key, its answer in info stands and the book is not
    // opened.
    if (MasEditSprImpl(info, place, array)) return;
    // A blank value opens the book at code 0 instead of being converted to a number.
    int code = info.Value.AsString().trimmed().isEmpty() ? 0 : info.Value.AsInteger();
    info.Apply = activity ? CheckActivityKindCode(code, false) : CheckWorkKindCode(code, false);
    if (!info.Apply) return;
    // The code takes the type of the place: 12 becomes "12" in a text place and 12.0 in a numeric
    // one.
    info.Value = CodeFor(place, code);
    place.PutValue(info.Value);
}
}  // namespace

void TVid_pr_dSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) KindLookup(*info, *place, *array, true);
}

void TVid_rabSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) KindLookup(*info, *place, *array, false);
}

void TVid_rabValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    // A blank value is let through, and one that came from a look-up is not checked a second time.
    if (info->Value.AsString().trimmed().isEmpty() || info->FromLookup) return;
    TTblField* desc = PlaceFieldDesc(*place, *array);
    // A look-up field skips the book of work kinds and goes straight to the general edit, provided
    // Apply came in set.
    if (!IsLookupField(desc)) {
        int code = info->Value.AsInteger();
        info->Apply = CheckWorkKindCode(code, true);
    }
    if (info->Apply) MasEditValidImpl(*info, *place, *array, desc);
}

namespace {
// These objects register the actions by their constructors during static initialisation. The
// string is the name an action is found by, so renaming a function must leave its string
// unchanged.
const TExportRegistration regRs1Valid("TRs1Validaction", &TRs1Validaction);
const TExportRegistration regRs1Spr("TRs1Spraction", &TRs1Spraction);
const TExportRegistration regShabl("TShablValidaction", &TShablValidaction);
const TExportRegistration regCalc("TCalcValidaction", &TCalcValidaction);
const TExportRegistration regCalend("TCalendValidaction", &TCalendValidaction);
const TExportRegistration regHelp("THelpValidaction", &THelpValidaction);
const TExportRegistration regVidPrDValid("TVid_pr_dValidaction", &TVid_pr_dValidaction);
const TExportRegistration regNdsValid("TNdsValidaction", &TNdsValidaction);
const TExportRegistration regVidPrDSpr("TVid_pr_dSpraction", &TVid_pr_dSpraction);
const TExportRegistration regVidRabValid("TVid_rabValidaction", &TVid_rabValidaction);
const TExportRegistration regVidRabSpr("TVid_rabSpraction", &TVid_rabSpraction);
}  // namespace
