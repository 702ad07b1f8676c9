/*
 * Finds and runs the actions attached to places, either as compiled functions or as business
 * procedure texts, and carries a validated value into the place and its record. Both routes report
 * through the same info record, whose Apply and Value decide what happens next. TMValid::Validate
 * is the main path: it runs the procedure before or after storing, undoes a refused value, then
 * notifies the form and refreshes the controls. A new date in a register document can lead on to a
 * new number and currency rate, which may validate a second place.
 */
#include "tableforms/field_actions.h"
#include "tableforms/doc_services.h"

#include "commondb/currency_rate.h"
#include "tables/tbl_man.h"

#include "common/app_exception.h"
#include "common/dll_functions.h"
#include "common/field_access.h"
#include "common/number_text.h"
#include "common/prompts.h"
#include "common/seam.h"
#include "platform/db/field.h"
#include "platform/os/add_in_modules.h"
#include "tableforms/mesto.h"
#include "tableforms/places_messages.h"
#include "tableforms/tf_event_procs.h"
#include "tables/xtable.h"

#include <QCoreApplication>

#include <cmath>

const QString& BpModule()
{
    static const QString name = QStringLiteral("<BP.DAT>");
    return name;
}

namespace {

// The text of the business procedure of the action; raises when the store lacks it.
QString ProcedureText(const TMCall& call)
{
    QString text;
    if (!GetTfProcedures().FindBP(call.Proc, text)) throw Exception(PlaceMessage(PlaceText::NoProcedure) + call.Proc);
    return text;
}

// A plain substring test in any case, so "@Arg" inside a comment or a longer name counts too, and
// the procedure's result text is then ignored.
bool UsesArg(const QString& text) { return text.toUpper().contains(QStringLiteral("@ARG")); }

// Runs the action's procedure with "@Arg" over one record; a procedure that does not use
// "@Arg" answers by its result.
void RunBusinessProc(const TMCall& call, TMasOb& array, TValidInfo* valid, TF7Info* f7)
{
    const QString text = ProcedureText(call);
    QString result;
    try {
        result = GetTfProcedures().RunBPAction(text, array.DataSet, &array, valid, f7);
    } catch (const EAbort&) {
        // Passed on unchanged so that an abort stays silent; other failures are rethrown with the
        // procedure's name in front.
        throw;
    } catch (const Exception& e) {
        throw Exception(PlaceMessage(PlaceText::ProcedureError) + call.Proc + QStringLiteral(":\n") + e.Message());
    }
    // Such a procedure answers through the record it was given, so its Apply and Value must not be
    // overwritten from the result.
    if (UsesArg(text)) return;
    if (valid) {
        bool ok = false;
        // "0" and "7" accept; "-1", an empty result and "abc" refuse.
        const int answer = result.trimmed().toInt(&ok);
        valid->Apply = ok && answer >= 0;
    } else if (f7 && LookupAnswerChooses(result.isNull() ? result : result.trimmed())) {
        // The test above sees the trimmed answer, but the value keeps the result's own spaces.
        f7->Value = TMValue(result);
        f7->Apply = true;
    }
}

bool IsPlaceEdit(const TMesto& place) { return place.Control && place.Control->IsPlaceEdit(); }

// Writes the place's value into its field of the array's data set, which goes editing.
void WriteField(TMesto& place, TMasOb& array, bool quiet)
{
    // Without an active data set, a field name or a matching field nothing is written and no error
    // is raised. Otherwise the record is left in editing, unposted.
    TDataSet* ds = array.DataSet;
    if (!ds || !ds->Active() || place.FieldName.trimmed().isEmpty()) return;
    TField* field = ds->FindField(place.FieldName);
    if (!field) return;
    if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
    SetFieldValue(*field, place.Value, quiet);
}

bool AskYes(const QString& text)
{
    return GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrYes) == mrYes;
}

// A register document follows its new date: a new number and the rate of its currency.
void FollowDocumentDate(const TMValue& date, const TMValue& oldDate, TMesto& datePlace, TMasOb& array)
{
    const int position = array.GetPos();
    // Puts the array back on its row on every way out, early returns and exceptions included.
    struct Restore {
        TMasOb& array;
        int position;
        ~Restore() { array.SetPos(position); }
    } restore{array, position};

    if (TMesto* number = array.FindMesto(QStringLiteral("DOC@NOM_D"))) {
        // The question comes up just for a number that was made and differs from the one shown.
        const QString made = GetDocDateServices().GenDocNumber(array, datePlace, array.DataSet, oldDate);
        if (!made.isEmpty() && made != number->ShownText() && AskYes(PlaceMessage(PlaceText::NewNumberQuestion)))
            number->SetValue(TMValue(made));
    }
    const QString currency = array.GetValue(QStringLiteral("VAL@VALCOD"), TMValue(QString())).AsString().trimmed();
    TMesto* ratePlace = currency.isEmpty() ? nullptr : array.FindMesto(QStringLiteral("VAL@VALCURS"));
    if (!ratePlace) return;
    double rate = 0;
    if (!GetDocDateServices().GetCurrencyRate(currency, TMDate(date), rate)) return;
    // Half a unit of the fourth decimal: 92.12344 against 92.1234 differs by 0.00004 and is passed
    // over, while 92.1235 differs by 0.0001 and raises the question.
    if (std::fabs(rate - ratePlace->AsFloat()) <= 0.00005) return;
    const QString question = PlaceMessage(PlaceText::RateQuestionHead) + FormatFloatDigits(rate, 10, 4).trimmed() +
                             PlaceMessage(PlaceText::RateQuestionTail);
    if (!AskYes(question)) return;
    TValidInfo info(ratePlace->Value);
    info.Value = TMValue(rate);
    // The rate passes through its place's own validation like a typed value. A failure there is
    // shown and drops the rate, but does not undo the date.
    if (ratePlace->Valid) {
        try {
            ratePlace->Valid->Validate(info, *ratePlace, array);
        } catch (const EAbort&) {
            info.Apply = false;
        } catch (const Exception& e) {
            ShowAppException(e);
            info.Apply = false;
        }
    }
    if (info.Apply) ratePlace->SetValue(info.Value);
}

// Calls a compiled action with a fresh environment record; false for a business procedure.
template <class Proc, class Record>
bool CalledCompiled(const TMCall& call, Record* record, TMesto& place, TMasOb& array)
{
    if (call.IsBusinessProc()) return false;
    // The cast is unchecked, so Proc must be the signature that belongs to this kind of action.
    // The environment is a temporary that lasts for this one call, and the action must not keep
    // its address. A blank procedure resolves to null, which is why the Run methods test for it
    // first.
    reinterpret_cast<Proc>(ResolveActionProc(call))(InitFieldActionEnv(), record, &place, &array);
    return true;
}

TSeam<TDocDateServices>& DocDateSeam()
{
    static TDocDateServices fallback;
    static TSeam<TDocDateServices> seam(fallback);
    return seam;
}

}  // namespace

// AppWindow and Screen keep their null defaults, so an action has to expect that.
TFieldActionEnv InitFieldActionEnv()
{
    TFieldActionEnv env;
    env.Instance = ProgramModuleHandle();
    env.Application = QCoreApplication::instance();
    return env;
}

bool TMCall::IsBusinessProc() const { return Module.trimmed().compare(BpModule(), Qt::CaseInsensitive) == 0; }

TExportProc ResolveActionProc(const TMCall& call)
{
    if (call.Proc.trimmed().isEmpty()) return nullptr;
    // The program's own export wins even when the action names a module, so an add-in cannot
    // replace a function of the same name.
    if (TExportProc proc = FindExport(call.Proc)) return proc;
    // Beyond the program's own exports only a function that an add-in's manifest declares.
    if (call.Module.trimmed().isEmpty()) throw Exception(PlaceMessage(PlaceText::NoOperation));
    void* handle = nullptr;
    try {
        handle = LoadAddInModule(call.Module);
    } catch (const EModuleError&) {
        throw Exception(PlaceMessage(PlaceText::NoModule) + call.Module);
    }
    // A function that exists in the add-in but is not declared gives the same message as one that
    // is absent.
    TExportProc proc = AddInDeclares(call.Module, call.Proc) ? FindModuleFunction(handle, call.Proc) : nullptr;
    if (!proc) throw Exception(PlaceMessage(PlaceText::NoOperation));
    return proc;
}

void TMValid::Run(TValidInfo& info, TMesto& place, TMasOb& array)
{
    // A blank procedure leaves the record untouched, so whatever Apply held on entry stands.
    if (Proc.trimmed().isEmpty() || CalledCompiled<TValidActionProc>(*this, &info, place, array)) return;
    TMestoControl* grid = place.Value.Type() == vtSpecial1 && place.Control && place.Control->IsPlaceGrid() &&
                                  !place.Control->GridActive()
                              ? place.Control
                              : nullptr;
    if (!grid) {
        RunBusinessProc(*this, array, &info, nullptr);
        return;
    }
    // An inactive grid runs only when asked to, and shows itself when the procedure agrees.
    if (!info.Apply) return;
    // Activated before the procedure, which thus runs over an active grid and can still refuse the
    // showing through Apply.
    grid->SetGridActive(true);
    RunBusinessProc(*this, array, &info, nullptr);
    if (info.Apply) grid->ShowGridInner();
}

// Two orders are possible for a data place. Normally the procedure runs first and an accepted
// value is then stored; with After equal to 1 the value is stored first, so the procedure sees it
// in the record, and is taken back on refusal.
void TMValid::Validate(TValidInfo& info, TMesto& place, TMasOb& array)
{
    if (IsPlaceEdit(place)) {
        if (TMValue* chosen = place.Control->LookupValue()) {
            // The value counts as looked up when it still equals the remembered choice in type and
            // content. A blank choice counts only if it was made explicitly, since an empty field
            // would otherwise match it.
            if (chosen->Type() == info.Value.Type() && MValuesEqual(info.Value, *chosen) &&
                (place.Control->ExplicitChoice() || !chosen->IsBlank()))
                info.FromLookup = true;
            *chosen = TMValue().ChangeType(chosen->Type());
            // The remembered choice serves one validation: it is emptied along with its mark, so a
            // value typed later is not mistaken for it.
            place.Control->ClearExplicitChoice();
        }
    }
    // A place without a field behind it ends here: storing the value is left to the caller, and
    // none of the notices or refreshes below happen.
    if (!place.IsDataPlace()) {
        Run(info, place, array);
        return;
    }
    const bool after = After == 1;
    if (after) {
        // Forces the storing step, because the procedure's verdict comes later. Without a
        // procedure the incoming Apply decides.
        if (!Proc.trimmed().isEmpty()) info.Apply = true;
    } else {
        Run(info, place, array);
    }
    if (info.Apply) {
        const TMValue before = place.Value;
        place.Value = info.Value;
        try {
            WriteField(place, array, !after);
        } catch (...) {
            // The field refused the value: the place keeps the one the record has.
            place.Value = before;
            throw;
        }
        if (after) {
            // A value the procedure refuses, or fails on, goes out of the place and the field again.
            const TMValue old = info.OldValue.Filled() ? info.OldValue : before;
            try {
                Run(info, place, array);
            } catch (...) {
                place.Value = old;
                WriteField(place, array, true);
                throw;
            }
            // Written a second time even on acceptance, because the procedure may have changed the
            // value. With 5 entered over 3, a refusal restores 3 and a correction to 6 stores 6.
            place.Value = info.Apply ? info.Value : old;
            WriteField(place, array, true);
        }
        if (place.Control) {
            if (TPlaceNoticeTarget* form = place.Control->OwnerForm()) {
                const QString full = place.FullName();
                // A place can be known under two names; the second notice goes out only when they
                // differ. The pointers lead to local strings, valid just during the call.
                form->PlaceNotice(1, &full);
                const QString formula = place.Names().FullName();
                if (formula != full) form->PlaceNotice(1, &formula);
            }
        }
        array.RefreshControls(&place);
        // A date the procedure refused is gone again: the document has nothing to follow.
        auto* table = dynamic_cast<TXTable*>(array.DataSet);
        // Applies to a non-blank DOC@DATA_D in a table of type REE. It comes after the store and
        // refresh, so the new date is already in the place.
        if (info.Apply && place.FullName() == QStringLiteral("DOC@DATA_D") && table &&
            table->TblInfo().TableType == QStringLiteral("REE") && !info.Value.IsBlank())
            FollowDocumentDate(info.Value, info.OldValue, place, array);
    }
    // A looked-up value refused: the look-up's fields and places get their values back.
    if (!info.Apply && info.FromLookup && IsPlaceEdit(place)) GetDocServices().MasEditValidImpl(info, place, array);
    // Cleared after the refusal branch, whose restoring must come first.
    if (IsPlaceEdit(place)) place.Control->ClearFilledFields();
}

// The choice comes back in the record: Apply tells that there is one and Value holds it.
void TMSpr::Run(TF7Info& info, TMesto& place, TMasOb& array)
{
    if (Proc.trimmed().isEmpty() || CalledCompiled<TF7ActionProc>(*this, &info, place, array)) return;
    RunBusinessProc(*this, array, nullptr, &info);
}

void TMInit::Run(void* scratch, TMesto& place, TMasOb& array)
{
    if (Proc.trimmed().isEmpty() || CalledCompiled<TInitActionProc>(*this, scratch, place, array)) return;
    // Unlike a compiled action, a business procedure does not receive scratch; its answer is its
    // result text.
    const QString text = ProcedureText(*this);
    const QString result = GetTfProcedures().RunBPText(text, Proc, array.DataSet, nullptr, &array);
    if (result.trimmed().toUpper() == QStringLiteral("CANCEL")) throw EAbort();
}

QString RunBPTextOnArray(const QString& text, TDataSet* dataSet, TMasOb* array)
{
    return GetTfProcedures().RunBPText(text, QString(), dataSet, nullptr, array);
}

QString TDocDateServices::GenDocNumber(TMasOb&, TMesto&, TDataSet*, const TMValue&) { return {}; }

bool TDocDateServices::GetCurrencyRate(const QString& currency, const TMDate& date, double& rate)
{
    // Without a rate table no rate is known; with one its errors are the user's to see.
    if (!GetTblMan()->FindItem(QStringLiteral("SPR_CURS"))) return false;
    // The leading colons select the free function; without them the method would call itself.
    return ::GetCurrencyRate(currency, date, rate);
}

// Fetched anew at each use here, so a replacement takes effect from the next call; do not hold on
// to the reference.
TDocDateServices& GetDocDateServices() { return DocDateSeam().Get(); }
TDocDateServices* SetDocDateServices(TDocDateServices* services) { return DocDateSeam().Set(services); }
