/*
 * Supplies the pick and check handlers behind form fields for personnel numbers, accounts,
 * contracts and contract stages, and registers them by text name. A pick handler fills Value and
 * raises Apply when something was chosen; a check handler accepts or refuses the value and brings
 * dependent places of the same group into line. A contract pick leaves its identifier in the
 * shared DogPending record, so the check that follows can take it without a second lookup.
 * Contract identifier and stage depend on each other: a changed contract number empties the stage,
 * and an accepted stage can write its contract back. The settlement displays go through
 * replaceable steps, with a message box when none is set.
 */
#include "documents/ref_field_actions.h"

#include "accounting/account_checks.h"
#include "accounting/kadry_info.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "documents/contracts.h"
#include "documents/doc_find.h"
#include "documents/mas_edit_actions.h"
#include "platform/base/exception.h"
#include "tableforms/field_actions.h"
#include "scripting/reestr_messages.h"
#include "tableforms/mas_ob.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

TMesto* Sibling(TMasOb& array, const TMesto& place, const char* name) { return GroupSibling(array, place, name); }

QString TextOf(const TMesto* place) { return place ? place->Value.AsString() : QString(); }

// Gives 0 when the array has no such place; the contract handlers read 0 as "no identifier known".
qint32 DocIdOf(TMasOb& array)
{
    return array.FindMesto(L("DOC@ID")) ? array.GetValue(L("DOC@ID")).AsInteger() : 0;
}

// A currency place the form shows lets the user pick between the rouble and currency journals.
bool CurrencyShown(TMasOb& array)
{
    const TMesto* currency = array.FindMesto(L("VAL@VALCOD"));
    return currency && currency->Control;
}

// ---- personnel numbers

void TTab_nSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    QString number;
    // The number is passed in and out: it starts blank here, and is copied to the field only after
    // a successful choice. The array and the group tell the selection which person's places to
    // work on.
    info->Apply = SelectKadryPerson(number, true, array, place->Group, -1, nullptr);
    if (info->Apply) info->Value = TMValue(number);
}

void TTab_nValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    QString number = info->Value.AsString();
    // A blank number passes and empties the person's places.
    if (info->FromLookup && !number.trimmed().isEmpty()) return;
    // The same selection as in the pick handler, but started from the typed number, which may come
    // back changed and so is written to Value again.
    info->Apply = SelectKadryPerson(number, false, array, place->Group, 1, nullptr);
    if (info->Apply) info->Value = TMValue(number);
}

// ---- accounts

void ChooseAccountField(TF7Info& info, TMesto& place, TMasOb& array)
{
    // The array's own chooser goes first; the general account list opens only when that one
    // reports the request as not handled. A blank answer from the list leaves Apply as the caller
    // had it.
    if (MasEditSprImpl(info, place, array)) return;
    const QString account = ChooseAccount();
    info.Value = TMValue(account);
    if (!account.trimmed().isEmpty()) info.Apply = true;
}

void TCh_dbtSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) ChooseAccountField(*info, *place, *array);
}

void TCh_krdSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) ChooseAccountField(*info, *place, *array);
}

// The account of one side checked with the other side's account when the form has it filled.
void ValidateAccount(TValidInfo& info, TMesto& place, TMasOb& array, bool debit)
{
    const QString account = info.Value.AsString();
    if (account.trimmed().isEmpty()) return;
    // The opposite side is looked for in the field's own group, so several entries on one form are
    // checked separately.
    const QString other = TextOf(Sibling(array, place, debit ? "C_KRT" : "V_DBT"));
    if (!other.trimmed().isEmpty()) {
        // The account under check comes first, then the pair in debit, credit order. Checking
        // credit 51 against debit 60 thus passes 51, 60, 51. With both sides filled the pair is
        // checked even for a looked-up account; with one side filled a looked-up account is taken
        // without a check.
        info.Apply = debit ? CheckProvAccounts(account, account, other) : CheckProvAccounts(account, other, account);
    } else if (!info.FromLookup) {
        info.Apply = CheckAccount(account);
    }
}

void TCh_dbtValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) ValidateAccount(*info, *place, *array, true);
}

void TCh_krdValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) ValidateAccount(*info, *place, *array, false);
}

// ---- contracts

void TN_dog_mSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = false;
    // This key variant only displays settlements: Apply is already false, so the field keeps its
    // value.
    if (info->KeyVariant == sfCtrlF7) {
        ShowContractSettlements(info->Value.AsString(), array->GetValue(L("DOG@ID_DOG")).AsInteger());
        return;
    }
    // The choice follows the document (its partner, say); the contract journal follows none.
    TDataSet* follow = nullptr;
    if (const TTblInfo* table = array->GetTblInfo();
        table && table->Alias.trimmed().compare(L("G_DOG"), Qt::CaseInsensitive) != 0)
        follow = array->GetDataSet();
    // Receives the chosen contract apart from the form's array; only its document identifier is
    // read afterwards.
    TMasOb scratch;
    qint32 type = 0;
    QString number;
    const bool chosen = CurrencyShown(*array) ? ChooseContract(type, number, fdNoPlaces, &scratch, follow, nullptr, 0)
                                              : LookupContract(type, number, fdNoPlaces, &scratch, follow, nullptr, 0);
    if (!chosen) return;
    info->Apply = true;
    info->Value = TMValue(number);
    // Remembers which contract was meant, since the number alone goes into the field. The guard
    // ties the record to this array, so another form with the same number does not match it.
    if (const qint32 id = DocIdOf(scratch); id != 0) {
        TDogPending& pending = DogPending();
        pending.Number = number;
        pending.Id = id;
        pending.Array = array->Guard();
    }
}

void TN_dog_mValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    QString number = info->Value.AsString();
    qint32 id = 0;
    if (number.trimmed().isEmpty()) {
        info->Apply = true;
    } else if (info->FromLookup && DogPending().Matches(*array, number)) {
        info->Apply = true;
        id = DogPending().Id;
    } else {
        // A typed number, or a looked-up one without a matching record, is searched for here, with
        // no document to follow. A refusal returns before the stage and the identifier are
        // touched.
        TMasOb scratch;
        qint32 type = 0;
        info->Apply = LookupContract(type, number, fdNoPlaces, &scratch, nullptr, nullptr, 0);
        if (!info->Apply) return;
        info->Value = TMValue(number);
        id = DocIdOf(scratch);
    }
    if (!info->Apply) return;
    // Compared after the lookup may have replaced the number, and without outer blanks: "12 "
    // against "12" keeps the stage, "13" against "12" empties it.
    if (TMesto* stage = Sibling(*array, *place, "N_ET");
        stage && info->Value.AsString().trimmed() != info->OldValue.AsString().trimmed())
        EmptyPlace(stage);
    // Written on each accepted path, so a blank number sets the identifier to 0.
    if (TMesto* contractId = Sibling(*array, *place, "ID_DOG")) contractId->Value = TMValue(int(id));
}

// ---- stages

// The stage's record with the contract identifier of the form, when it has one.
void PrepareStage(TMesto& place, TMasOb& array, TEtapInfo& params, QString& number)
{
    // The number goes to the chooser as its starting contract, and the identifier narrows it to
    // one document among contracts sharing that number.
    number = TextOf(Sibling(array, place, "N_DOG_M"));
    if (const TMesto* id = Sibling(array, place, "ID_DOG"); id && params.FindParam(L("ID_D")))
        params.ParamByName(L("ID_D")).SetAsInteger(id->Value.AsInteger());
}

// The stage's contract into the form. A stage bound to no contract document stands for every
// contract of its number, so the form keeps the identifier of its own contract of that number.
void StageContractToPlaces(TMesto& place, TMasOb& array, TEtapInfo& params)
{
    const QString number = params.ParamByName(L("N_DOG_M")).AsString();
    const qint32 stageId = params.ParamByName(L("ID_D")).AsInteger();
    TMesto* contract = Sibling(array, place, "N_DOG_M");
    // Must be worked out before the next statement overwrites the form's number. With number 15
    // and identifier 40 in the form, a stage of contract 15 with identifier 0 keeps 40; a stage of
    // contract 16 with identifier 0 writes 0.
    const bool sameNumber = contract && contract->Value.AsString().trimmed() == number.trimmed();
    if (contract) contract->Value = TMValue(number);
    if (TMesto* id = Sibling(array, place, "ID_DOG"); id && (stageId != 0 || !sameNumber)) id->Value = TMValue(int(stageId));
}

// The pick handler passes mode 0 and the check handler mode 1; params carries the contract
// identifier in and the stage's contract out.
bool RunStageChooser(TMasOb& array, const QString& number, qint32& stage, int mode, TEtapInfo& params)
{
    return CurrencyShown(array) ? ChooseContractStage(number, stage, mode, &params, false)
                                : LookupContractStage(number, stage, mode, &params, false);
}

void TN_etSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = false;
    TEtapInfo params;
    QString number;
    PrepareStage(*place, *array, params, number);
    qint32 stage = 0;
    if (!RunStageChooser(*array, number, stage, 0, params)) return;
    info->Value = TMValue(int(stage));
    info->Apply = true;
    // Choosing stage 0 while the form already names a contract leaves that contract alone;
    // otherwise the stage's contract is copied in.
    if (number.trimmed().isEmpty() || stage != 0) StageContractToPlaces(*place, *array, params);
}

void TN_etValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    qint32 stage = info->Value.AsInteger();
    // Zero means no stage: the contract places and Apply stay as they were.
    if (stage == 0) return;
    TEtapInfo params;
    QString number;
    PrepareStage(*place, *array, params, number);
    info->Apply = RunStageChooser(*array, number, stage, 1, params);
    if (info->Apply) StageContractToPlaces(*place, *array, params);
}

// These objects exist for their constructors, which tie each text name to its handler during
// static initialization. The text is separate from the function's name, so renaming a function
// does not change the registered name.
const TExportRegistration regTabNSpr("TTab_nSpraction", &TTab_nSpraction);
const TExportRegistration regTabNValid("TTab_nValidaction", &TTab_nValidaction);
const TExportRegistration regDbtSpr("TCh_dbtSpraction", &TCh_dbtSpraction);
const TExportRegistration regKrdSpr("TCh_krdSpraction", &TCh_krdSpraction);
const TExportRegistration regDbtValid("TCh_dbtValidaction", &TCh_dbtValidaction);
const TExportRegistration regKrdValid("TCh_krdValidaction", &TCh_krdValidaction);
const TExportRegistration regDogSpr("TN_dog_mSpraction", &TN_dog_mSpraction);
const TExportRegistration regDogValid("TN_dog_mValidaction", &TN_dog_mValidaction);
const TExportRegistration regEtSpr("TN_etSpraction", &TN_etSpraction);
const TExportRegistration regEtValid("TN_etValidaction", &TN_etValidaction);

}  // namespace

// Builds the full place name from the group: group "DOG" and name "ID_DOG" give "DOG@ID_DOG".
// Callers must allow for a null result when the form lacks the place.
TMesto* GroupSibling(TMasOb& array, const TMesto& place, const char* name)
{
    return array.FindMesto(place.Group + u'@' + QString::fromLatin1(name));
}

void EmptyPlace(TMesto* place)
{
    if (!place) return;
    TMValue empty;
    // A blank value is converted to the place's present type, so a numeric place stays numeric
    // after being emptied.
    place->Value = empty.ChangeType(place->Value.Type());
}

bool TDogPending::Matches(const TMasOb& array, const QString& number) const
{
    // The weak reference does not keep the array alive. Once the array's guard is gone the lock
    // fails, so a later array at the same address cannot match by accident.
    const std::shared_ptr<TMasOb*> held = Array.lock();
    return held && *held == &array && Number.trimmed() == number.trimmed();
}

void TDogPending::Clear()
{
    Number.clear();
    Id = 0;
    Array.reset();
}

TDogPending& DogPending()
{
    // One record for the whole program, created on first use; a later contract pick with an
    // identifier overwrites the earlier one.
    static TDogPending pending;
    return pending;
}

TFieldSettlementSteps& FieldSettlementSteps()
{
    static TFieldSettlementSteps steps;
    return steps;
}

void ShowContractSettlements(const QString& number, qint32 id)
{
    if (const auto& show = FieldSettlementSteps().ShowOplataData) {
        show(number, id);
        return;
    }
    InfoBox(ApplicationTitle(), QString::fromUtf16(ReestrMsg::NoSettlements));
}

void ShowPartnerSettlements(qint32 partner)
{
    if (const auto& show = FieldSettlementSteps().ShowPartnerOplata) {
        show(partner);
        return;
    }
    InfoBox(ApplicationTitle(), QString::fromUtf16(ReestrMsg::NoSettlements));
}

void ShowDocumentSettlements(qint32 type, qint32 id, const QString& number)
{
    if (const auto& show = FieldSettlementSteps().ShowDocOplata) {
        show(type, id, number);
        return;
    }
    InfoBox(ApplicationTitle(), QString::fromUtf16(ReestrMsg::NoSettlements));
}
