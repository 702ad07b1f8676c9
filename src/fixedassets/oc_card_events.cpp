/*
 * Field changes enter at OCCardFieldChange, which picks a branch by the field's alias and by
 * whether the card form is open. The branches for values, departments and operation groups ask
 * ReflectChange whether the movement table is concerned, then correct rows through CorrectMoves,
 * open an operation or write into an existing operation's row. Two pieces of state outlive a call:
 * g_correcting, which mutes field events while a correction writes back, and the remembered card
 * values, against which CardValuesChanged measures a change. RememberCardValues must therefore
 * have run for the current card before its values are edited, and InstallCardFieldEvents before
 * the form and the register can reach these steps.
 */
#include "fixedassets/oc_card_events.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "commondb/commondb_seams.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_operations.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_card_form_texts.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_settings.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <vector>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }
bool Is(const QString& name, const char* text) { return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }
bool IsOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (Is(name, n)) return true;
    return false;
}

TXTable* XTable(TDataSet* dataSet) { return dynamic_cast<TXTable*>(dataSet); }
bool Editing(const TDataSet& dataSet) { return dataSet.State() == dsEdit || dataSet.State() == dsInsert; }

// A field of the data set by its alias in the description, else by its name.
TField* FieldOf(TDataSet& dataSet, const TTblInfo* info, const QString& alias)
{
    // Once there is a description, the alias must be in it: there is no second try by plain name,
    // so an unknown alias gives null.
    if (info) {
        const TTblField* f = info->FindField(alias);
        return f ? dataSet.FindField(f->FieldName) : nullptr;
    }
    return dataSet.FindField(alias);
}
TField* FieldOf(TDataSet& dataSet, const QString& alias)
{
    TXTable* table = XTable(&dataSet);
    return FieldOf(dataSet, table ? &table->TblInfo() : nullptr, alias);
}
// A missing or null field counts as 0, so callers cannot tell an empty value from a zero one; the
// wear rules and the remembered values rely on that.
double Number(const TField* field) { return field && !field->IsNull() ? field->AsFloat() : 0.0; }
bool Blank(const TField* field) { return !field || field->IsNull() || field->AsString().trimmed().isEmpty(); }

// The field's name in its table's description.
QString LogicalName(TField& field)
{
    if (TXTable* table = XTable(field.DataSet()))
        for (const auto& d : table->TblInfo().Fields)
            if (d->Field == &field || d->FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0) return d->Alias;
    return field.FieldName();
}

// The field takes back the value its row had before the edit, its change handlers off.
void RestoreBeforeEdit(TField& field)
{
    const QVariant old = field.OldValue();
    auto change = std::move(field.OnChange);
    auto validate = std::move(field.OnValidate);
    // A moved-from handler is not sure to be empty, so both are cleared by hand; otherwise the
    // write below could fire the very change event that is being undone.
    field.OnChange = nullptr;
    field.OnValidate = nullptr;
    try {
        if (old.isNull()) field.Clear();
        else field.SetValue(old);
    } catch (...) {
        // The handlers go back on the failure path too, or a failed restore would leave the field
        // without its events.
        field.OnChange = std::move(change);
        field.OnValidate = std::move(validate);
        throw;
    }
    field.OnChange = std::move(change);
    field.OnValidate = std::move(validate);
}

// The place bound to the field shows the field's value.
void ShowFieldPlace(TOCCardFormState& state, TField& field)
{
    if (!state.Places) return;
    // Places are searched here by physical field name, not by alias; a field with no place on the
    // form is passed over.
    if (TMesto* place = state.Places->FindByField(field.FieldName())) place->SetValue(TMValue(&field));
}

int CardSetting(const char16_t* key, int fallback)
{
    const TDescript* d = GetOCSettings().Find(3, QString::fromUtf16(key));
    return d ? d->Value.AsInteger() : fallback;
}

bool RegisterInserting(const TOCCardFormState& state) { return state.RegTable && state.RegTable->State() == dsInsert; }
bool MoveGridHasRows(const TOCCardFormState& state)
{
    TDataSet* grid = state.MoveGrid;
    // A data set that is at its beginning and its end at once has no rows; a missing or closed
    // grid counts as empty too.
    return grid && grid->Active() && !(grid->Bof() && grid->Eof());
}

// Whether the change goes into the movement table; `replace` lets a card being added decide
// by its movement rows alone.
bool ReflectChange(const TOCCardFormState& state, int typeIndex, bool replace)
{
    int v = CardSetting(u"cfg_OCIMove", 1);
    // For a card being added the setting is overruled and nobody is asked: with movement rows v
    // becomes 0 and the change is reflected, without rows it becomes 2 and is not.
    if (replace && RegisterInserting(state)) v = MoveGridHasRows(state) ? 0 : 2;
    if (v == 0) return true;
    if (v == 1) return AskReflectMoveChange(typeIndex, true);
    return false;
}

// How the change goes there: 0 a correction of the rows, 1 a new operation, else nothing.
int ChangeKind(int w)
{
    // Only 2 leads to the question, whose answer index then is the kind; other settings are taken
    // as the kind directly.
    if (w != 2) return w;
    return OCAskChoice(T(OCCardEventText::MovesCaption), T(OCCardEventText::ChoosePrompt), T(OCCardEventText::KindAnswers), 0, 0,
                       T(OCCardEventText::GroupCaption));
}
int KindWhileAdding(const TOCCardFormState& state, int w)
{
    // 3 is a kind that no caller acts on. A card being added that has rows gets 0, so its rows are
    // corrected without a question even when the setting is 2.
    if (RegisterInserting(state)) return MoveGridHasRows(state) ? 0 : 3;
    return w;
}

void OpenOperation(const QString& operType, bool valueChange)
{
    // The callers catch this and show it; DepartmentBranch also takes the field's change back.
    if (!GetMoveOperations().SetupMoveCompGrid(operType, valueChange)) throw Exception(T(OCCardEventText::CannotOpenMoveForm));
}

// Set while the movement rules write a correction back into the card: what they write is
// theirs, not the user's, and starts no card event.
bool g_correcting = false;

// The card's movement rows corrected for the change, in one transaction with it: a failure
// undoes the rows and the changed field, and passes on.
void CorrectMoves(TOCCardFormState& state, TDataSet& table, TField& field, const QString& moveField)
{
    // The guard is declared before the transaction and lives until the function is left, so the
    // rollback and the restored field are covered as well, and an exception cannot leave card
    // events muted.
    struct TCorrecting {
        TCorrecting() { g_correcting = true; }
        ~TCorrecting() { g_correcting = false; }
    } correcting;
    TXTable* x = XTable(&table);
    // A plain data set, or a description that names no database, falls back to TRAMIN.
    const QString database = x && !x->TblInfo().Database.isEmpty() ? x->TblInfo().Database : QStringLiteral("TRAMIN");
    TXTransaction transaction(database, JoinCardFormTransaction(state, table));
    transaction.Start();
    try {
        // The field already holds the new value here, and that is what the rules receive; a
        // missing or null COD is passed as 0.
        GetMoveOperations().CorrectMovesForCardChange(table, state.Open ? state.Form : nullptr, moveField,
                                                      int(Number(FieldOf(table, QStringLiteral("COD")))), TMValue(&field));
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        try {
            // An error while restoring is swallowed so that the rethrow below passes on the
            // movement error that caused the rollback.
            RestoreBeforeEdit(field);
        } catch (const std::exception&) {
        }
        ShowFieldPlace(state, field);
        throw;
    }
}

// The movement field a changed card value corrects.
QString MoveFieldOf(const QString& name)
{
    if (Is(name, "CTOIM")) return L("E_CTOIM");
    if (Is(name, "CTOIV")) return L("E_CTOIV");
    // The entered and the total wear correct the same movement field.
    if (Is(name, "S_IZNOC") || Is(name, "IZNOC")) return L("E_IZNOC");
    if (Is(name, "KOL")) return L("KOL");
    // A card value without a counterpart, such as N_PERV_K, gives an empty name, which
    // CorrectMoves hands on as it is.
    return QString();
}

void ValueBranch(TOCCardFormState& state, TDataSet& table, TField& field, const QString& name)
{
    TXTable* x = XTable(&table);
    static const TTblInfo none;
    // This comes before the comparison because it may write other watched values. Entering IZNOC
    // 500 over an S_IZNOC of 0 makes S_IZNOC 500 too, and both then count in one comparison and
    // are remembered together below.
    UpdateCardDependentValues(&state, table, x ? x->TblInfo() : none, name);
    try {
        if (CardValuesChanged(table) && ReflectChange(state, 6, true)) {
            // Kind 1 opens a new operation, 0 corrects the rows, and any other kind leaves the
            // change in the card alone.
            const int w = ChangeKind(KindWhileAdding(state, CardSetting(u"cfg_OCIMove1", 2)));
            if (w == 1) OpenOperation(QString::fromUtf16(kMoveOperTypes[6].Text), true);
            else if (w == 0) CorrectMoves(state, table, field, MoveFieldOf(name));
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    try {
        // Done whether the change was reflected, declined or failed. Without it the same
        // difference would be found again at the next value change and the user asked about it
        // once more.
        RememberCardValues(table);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void GroupBranch(TOCCardFormState& state, TDataSet& table, TField& field, const QString& group)
{
    try {
        const int k = MoveOperTypeIndex(group);
        // The index selects the row of kCardLinkedFields and is also the question type for
        // ReflectChange, so groups beyond the first three stop here.
        if (k < 0 || k > 2) return;
        const char* const* fields = kCardLinkedFields[k];
        // Of the linked fields, entry 3 names the document's place, 2 the place of the document
        // type and 4 the field holding the operation code.
        TMesto* doc = state.Places ? state.Places->FindMesto(QStringLiteral("_FIELDS@") + L(fields[3])) : nullptr;
        if (doc && !doc->ShownText().trimmed().isEmpty()) {
            // The operation has its document: the change goes into its row.
            if (ReflectChange(state, k, false)) {
                // The scope object has to live through the call below, which runs on behalf of the
                // card; it gets the form only while that is open.
                const TMoveFromCardScope fromCard(state.Open ? state.Form : nullptr);
                GetMoveOperations().ApplyOperGroupChange(group, field);
            }
            // With a document present the branch ends here even if the user declined, so no second
            // operation is opened for it.
            return;
        }
        if (state.Places) {
            const QString typePlace = QStringLiteral("_FIELDS@") + L(fields[2]);
            // The document type is derived from the operation code in the card; an empty code is
            // looked up as 0.
            if (state.Places->FindMesto(typePlace))
                state.Places->SetValueShow(typePlace, TMValue(MoveOperDocType(int(Number(FieldOf(table, L(fields[4])))))));
        }
        ShowFieldPlace(state, field);
        // The operation is opened only after this question is passed; a false answer leaves the
        // changed value in the card and opens nothing.
        if (!AskSaveNewCardOfForm(state)) return;
        OpenOperation(group, true);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void RegisterTransferBranch(TOCCardFormState& state, TDataSet& table, TField& field)
{
    try {
        if (ReflectChange(state, 3, false)) {
            const int w = ChangeKind(CardSetting(u"cfg_OCIMove1", 2));
            if (w == 1) {
                TOCMoveOperations& ops = GetMoveOperations();
                // The releasing object exists before the form is prepared, so the form is released
                // even when the preparation throws.
                struct TRelease {
                    TOCMoveOperations& ops;
                    ~TRelease() { ops.ReleaseTransferForm(); }
                } release{ops};
                ops.PrepareTransferForm(table, field);
                // OTD_OLD moves on to the new department only after PrepareTransferForm, which
                // thus still finds the former value in the table; if the preparation fails,
                // OTD_OLD stays as it was.
                if (TField* old = FieldOf(table, QStringLiteral("OTD_OLD"))) SetFieldValue(*old, TMValue(&field), true);
            } else if (w == 0) {
                CorrectMoves(state, table, field, QStringLiteral("OTDEL"));
            }
        }
        // The movement, wear and POCR forms are refreshed after a declined change too, but not
        // after an error, which skips this line.
        for (const char* alias : {"OC_MOVE", "OC_AMORT", "OC_POCR"}) RefreshTableForms(L(alias));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void DepartmentBranch(TOCCardFormState& state, TDataSet& table, TField& field, const QString& name)
{
    // These are positions in kMoveOperTypes and question types at once: 3 for OTDEL, 4 for CONS
    // and 5 for MOL, the one other alias the caller lets in.
    const int k = Is(name, "OTDEL") ? 3 : Is(name, "CONS") ? 4 : 5;
    try {
        if (ReflectChange(state, k, true)) {
            int w = KindWhileAdding(state, CardSetting(u"cfg_OCIMove1", 2));
            // The choice between correction and operation is not offered here: a setting of 2,
            // which is also the default, becomes 1 and opens the operation.
            if (w == 2) w = 1;
            if (w == 1) OpenOperation(QString::fromUtf16(kMoveOperTypes[k].Text), false);
            else if (w == 0) CorrectMoves(state, table, field, name);
            return;
        }
        // A new card keeps the value without being asked whether to ignore the change.
        if (state.NewCard) return;
        const int answer = OCAskChoice(T(OCCardEventText::CardCaption), T(OCCardEventText::ChoosePrompt),
                                       T(OCCardEventText::IgnoreAnswers), 0, 0, T(OCCardEventText::GroupCaption));
        if (answer == 1) {
            // Only this change is dropped; the card's other edits stay.
            RestoreBeforeEdit(field);
            ShowFieldPlace(state, field);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // The change that could not be reflected does not stay in the card alone.
        try {
            // CorrectMoves has already restored the field for its own failures; this also covers
            // an operation form that would not open. An error in restoring is swallowed so that
            // the first error is the one shown.
            RestoreBeforeEdit(field);
            ShowFieldPlace(state, field);
        } catch (const std::exception&) {
        }
        ShowAppException(e);
    }
}

// --- dependent values ---

enum TCardMark { mCTOIM, mCTOIV, mIZNOC, mIZNOV, mS_IZNOC, mS_IZNOV, mOSTCTOIM, mOSTCTOIV, mDBBOD, mN_PERV_K, mN_PERV, mN_OST_K,
                 mN_METOD, mKOL, kCardMarkCount };
// Entry i names the field of mark i, because UpdateCardDependentValues uses one index for both. A
// mark added to the enum needs its name at the same position; a list left too short still compiles
// and ends in null pointers.
const char* const kWatchedCardFields[kCardMarkCount] = {"CTOIM",  "CTOIV",    "IZNOC",  "IZNOV",   "S_IZNOC",
                                                        "S_IZNOV", "OSTCTOIM", "OSTCTOIV", "DBBOD", "N_PERV_K",
                                                        "N_PERV", "N_OST_K",  "N_METOD", "KOL"};

// The marks of a changed field that writes nothing.
struct TPlainRule {
    const char* Changed;
    std::initializer_list<TCardMark> Marks;
};
// These rules show places again and write nothing: a changed CTOIM, for example, refreshes
// OSTCTOIM as well.
const TPlainRule kPlainRules[] = {
    {"CTOIM", {mCTOIM, mOSTCTOIM}}, {"CTOIV", {mCTOIV, mOSTCTOIV}}, {"N_PERV_K", {mN_PERV_K, mN_OST_K}},
    {"N_OST_K", {mN_OST_K}},         {"KOL", {mKOL}},
};

// One rule for the four wear fields: when the total wear `Total` is to take the entered wear
// `Entered`, it does, and DBBOD follows a filled DPRIH while the other total `Other` is zero.
struct TWearRule {
    const char* Changed;
    const char* Total;
    const char* Entered;
    const char* Other;
    bool ByEntered;  // changed is the entered wear: the total follows while it is zero (or on Yes)
    bool Ask;        // a total that is not zero is asked about
    std::initializer_list<TCardMark> Always;
    std::initializer_list<TCardMark> Written;
};
// The first two rules react to the entered wear, the last two to the total itself. If S_IZNOC is
// cleared while IZNOC holds 300, the third rule puts 300 back into S_IZNOC.
const TWearRule kWearRules[] = {
    {"IZNOC", "S_IZNOC", "IZNOC", "S_IZNOV", true, true, {mIZNOC}, {mS_IZNOC, mOSTCTOIM}},
    {"IZNOV", "S_IZNOV", "IZNOV", "S_IZNOC", true, false, {mIZNOV}, {mS_IZNOV, mOSTCTOIV}},
    {"S_IZNOC", "S_IZNOC", "IZNOC", "S_IZNOV", false, false, {mIZNOC, mS_IZNOC, mOSTCTOIM}, {}},
    {"S_IZNOV", "S_IZNOV", "IZNOV", "S_IZNOC", false, false, {mS_IZNOV, mOSTCTOIV}, {}},
};

bool AcceptWearChange()
{
    // Answer 0 is consent; any other index keeps the total as it is.
    return OCAskChoice(T(OCCardEventText::CardCaption), T(OCCardEventText::WearPrompt), T(OCCardEventText::WearAnswers), 0, 0,
                       T(OCCardEventText::GroupCaption)) == 0;
}

// The writes of one rule: each target takes the value of its source; all or none.
struct TCardWrite {
    TField* Target;
    TField* Source;
};
void WriteTogether(const std::vector<TCardWrite>& writes)
{
    std::vector<std::pair<TField*, TMValue>> before;
    before.reserve(writes.size());
    try {
        for (const TCardWrite& w : writes) {
            // The target is listed before it is written, so a write that fails halfway is undone
            // along with the earlier ones.
            before.emplace_back(w.Target, TMValue(w.Target));
            SetFieldValue(*w.Target, TMValue(w.Source), true);
        }
    } catch (...) {
        // Undoing in reverse order means that a target written twice would end with its earliest
        // value. A failed undo does not stop the rest, and the original error is what leaves the
        // function.
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            try {
                SetFieldValue(*it->first, it->second, true);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
}

void ApplyWearRule(TDataSet& card, const TTblInfo& info, const TWearRule& rule, std::array<bool, kCardMarkCount>& marks)
{
    // Set before any early return, so these places are refreshed even when the total is not taken
    // or the card lacks the wear fields.
    for (TCardMark m : rule.Always) marks[m] = true;
    TField* total = FieldOf(card, &info, L(rule.Total));
    TField* entered = FieldOf(card, &info, L(rule.Entered));
    if (!total || !entered) return;
    bool take;
    // With IZNOC changed to 300, an S_IZNOC of 0 takes it at once, while an S_IZNOC of 500 is
    // replaced only on consent. For IZNOV a total of 500 stays without a question, since Ask is
    // off there.
    if (rule.ByEntered) take = Number(total) == 0.0 || (rule.Ask && AcceptWearChange());
    else take = Number(total) == 0.0;
    if (!take) return;
    std::vector<TCardWrite> writes{{total, entered}};
    TField* dprih = FieldOf(card, &info, QStringLiteral("DPRIH"));
    TField* dbbod = FieldOf(card, &info, QStringLiteral("DBBOD"));
    // With S_IZNOC being filled and DPRIH set, DBBOD takes DPRIH if S_IZNOV is 0, empty or
    // missing; an S_IZNOV of 200 leaves DBBOD alone.
    const bool withDate = dbbod && !Blank(dprih) && Number(FieldOf(card, &info, L(rule.Other))) == 0.0;
    if (withDate) writes.push_back({dbbod, dprih});
    WriteTogether(writes);
    // Reached only if all writes succeeded; a throw from WriteTogether skips these marks, and the
    // caller then refreshes no place at all.
    for (TCardMark m : rule.Written) marks[m] = true;
    if (withDate) marks[mDBBOD] = true;
}

}  // namespace

// --- watched values ---

std::array<TRememberedCardValue, kRememberedCardValueCount>& RememberedCardValues()
{
    // One set for the whole process, not one per card: remembering another card's values replaces
    // these. Before the first call everything compares against 0.
    static std::array<TRememberedCardValue, kRememberedCardValueCount> values{{
        {"CTOIM", 0}, {"S_IZNOC", 0}, {"CTOIV", 0}, {"S_IZNOV", 0}, {"N_PERV_K", 0}, {"IZNOC", 0}, {"KOL", 0},
    }};
    return values;
}

void RememberCardValues(TDataSet& card)
{
    TXTable* table = XTable(&card);
    if (!table) return;
    for (TRememberedCardValue& v : RememberedCardValues()) {
        TField& f = table->FieldByAlias(L(v.Alias));
        v.Value = Number(&f);
    }
}

bool CardValuesChanged(TDataSet& card)
{
    for (const TRememberedCardValue& v : RememberedCardValues()) {
        TField* f = FieldOf(card, L(v.Alias));
        // Both sides come from the same reading, so exact comparison works on unedited values. An
        // empty field equals a remembered 0: typing 0 into an empty KOL is no change.
        if (f && Number(f) != v.Value) return true;
    }
    return false;
}

void UpdateCardDependentValues(TOCCardFormState* state, TDataSet& card, const TTblInfo& cardInfo, const QString& fieldAlias)
{
    // The work is done in two passes: the rules first write values and collect marks, then the
    // marked places are shown, so a place never shows a value from before the writes.
    std::array<bool, kCardMarkCount> marks{};
    try {
        bool handled = false;
        for (const TPlainRule& r : kPlainRules)
            if (Is(fieldAlias, r.Changed)) {
                for (TCardMark m : r.Marks) marks[m] = true;
                handled = true;
            }
        // `handled` lets at most one wear rule run, so the user gets at most one wear question for
        // a change.
        for (const TWearRule& r : kWearRules)
            if (!handled && Is(fieldAlias, r.Changed)) {
                ApplyWearRule(card, cardInfo, r, marks);
                handled = true;
            }
        if (!handled && Is(fieldAlias, "N_PERV")) {
            // The tax cost is shown again unless the movement row is of another operation.
            TDataSet* grid = state ? state->MoveGrid : nullptr;
            // Without an active movement grid N_PERV gets no mark; an empty OPER_COD is looked up
            // as 0.
            if (grid && grid->Active()) {
                TField* oper = FieldOf(*grid, QStringLiteral("OPER_COD"));
                const int code = int(Number(oper));
                if (MoveOperOfType(QStringLiteral("ПОСТ"), code) != 0) marks[mN_PERV] = true;
            }
        }
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // The rules above have already written their values by now, even with the form closed; an open
    // form with places is needed just for showing them.
    if (!state || !state->Open || !state->Places || !XTable(&card)) return;
    try {
        for (int i = 0; i < kCardMarkCount; ++i) {
            if (!marks[size_t(i)]) continue;
            const QString alias = L(kWatchedCardFields[i]);
            TMesto* place = state->Places->FindMesto(QStringLiteral("_FIELDS@") + alias);
            const TTblField* desc = cardInfo.FindField(alias);
            // A marked value that this form or this card does not have is passed over without an
            // error.
            if (!place || !desc || !card.Active()) continue;
            TField* f = card.FindField(desc->FieldName);
            if (!f) continue;
            place->SetValue(f->IsNull() ? TMValue() : TMValue(f));
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// --- switches ---

void EnableCardFieldEvents(TXTable& table, bool on)
{
    static const char* const kFields[] = {"INW",     "OTDEL",   "OTD_OLD", "SUBCOD",  "CTOIM",     "CTOIV",
                                          "IZNOC",   "IZNOV",   "S_IZNOC", "S_IZNOV", "SUBCOD_OLD"};
    auto* com = dynamic_cast<TTfCom*>(TableOwner(&table));
    const bool columns = com && com->Info && (!table.FUseTempCargo || Is(table.TblAlias(), "OC_NOM"));
    for (const char* name : kFields) {
        TTblField* f = table.TblInfo().FindField(L(name));
        if (!f) continue;
        // Marks 0 and 1 go with the column's change and validation flags below; mark 2, for
        // look-ups, is set in EnableCardFormFieldEvents.
        f->HandlerMarks[0] = on;
        f->HandlerMarks[1] = on;
        if (!columns) continue;
        if (TTfColumn* c = com->Info->FindColumn(f->FieldName)) {
            c->FieldChangeHandled = on;
            c->FieldValidateHandled = on;
        }
    }
}

void EnableCardFormFieldEvents(TTfInfo& info, TXTable& card)
{
    static const char* const kChanged[] = {"INW",       "SUBCOD",    "CTOIM",     "CTOIV", "IZNOC", "IZNOV",
                                           "S_IZNOC",   "S_IZNOV",   "OPER_POST", "OPER_PRIH", "OPER_SPIS", "DPOST",
                                           "DPRIH",     "DSPIS",     "OTDEL",     "CONS",  "MOL",   "N_PERV_K"};
    static const char* const kLookups[] = {"OPER_POST", "OPER_PRIH", "OPER_SPIS", "OTDEL", "MOL"};
    const auto each = [&](const char* name, const std::function<void(TTfColumn*, TTblField*)>& set) {
        TTblField* f = card.TblInfo().FindField(L(name));
        // The column is sought by physical name, then by alias if that fails. Either pointer may
        // still be null when `set` is called, so the callbacks test both.
        TTfColumn* c = info.FindColumn(f ? f->FieldName : L(name));
        if (!c && f) c = info.FindColumn(L(name));
        set(c, f);
    };
    for (const char* name : kChanged)
        each(name, [](TTfColumn* c, TTblField* f) {
            if (c) c->FieldChangeHandled = c->FieldValidateHandled = true;
            if (f) f->HandlerMarks[0] = f->HandlerMarks[1] = true;
        });
    for (const char* name : kLookups)
        each(name, [](TTfColumn* c, TTblField* f) {
            if (c) c->CallLookupHandled = true;
            if (f) f->HandlerMarks[2] = true;
        });
}

// --- the events ---

void OCCardFieldChange(TOCCardFormState& state, TField& field)
{
    TDataSet* table = field.DataSet();
    // Tested before SkipFieldEvent, so an event raised by a correction does not use up a pending
    // skip.
    if (!table || g_correcting) return;
    if (TXTable* x = XTable(table); x && x->SkipFieldEvent) {
        // The skip works once: the event it swallows also clears it.
        x->SkipFieldEvent = 0;
        return;
    }
    const QString name = LogicalName(field);
    const auto applyToTables = [&] {
        // While the card form is open, or the row is still being inserted, nothing is passed on to
        // the other tables.
        if (state.Open || table->State() == dsInsert) return;
        // The seam is not among those installed in this file, so it may be unset; the step is then
        // left out.
        if (auto& apply = OCCardSeams().ApplyCardToOCTables)
            if (TXTable* x = XTable(table)) apply(*x, &field, false);
    };
    if (Is(name, "INW")) {
        applyToTables();
        return;
    }
    if (Is(name, "SUBCOD")) {
        // SUBCOD_OLD follows before the tables are updated, so that step already finds both codes
        // equal.
        if (TField* old = FieldOf(*table, QStringLiteral("SUBCOD_OLD"))) SetFieldValue(*old, TMValue(&field), true);
        applyToTables();
        return;
    }
    // N_PERV and N_AMORT come through here although they are not remembered values: on their own
    // they make no difference for CardValuesChanged, so no movement question arises from them.
    if (state.Open && IsOneOf(name, {"CTOIM", "CTOIV", "IZNOC", "IZNOV", "S_IZNOC", "S_IZNOV", "N_PERV", "N_PERV_K", "N_AMORT", "KOL"})) {
        ValueBranch(state, *table, field, name);
        return;
    }
    QString group;
    if (state.Open && MoveOperGroup(name, group)) {
        GroupBranch(state, *table, field, group);
        return;
    }
    // The same alias has two meanings: with the form closed it is a transfer made in the register,
    // with the form open it falls through to DepartmentBranch.
    if (Is(name, "OTDEL") && !state.Open) {
        RegisterTransferBranch(state, *table, field);
        return;
    }
    if (state.Open && IsOneOf(name, {"OTDEL", "CONS", "MOL"})) DepartmentBranch(state, *table, field, name);
}

void OCCardCallLookup(TOCCardFormState& state, TField& field)
{
    TXTable* table = XTable(field.DataSet());
    // Whatever the way out, the next field event of the table is handled again.
    struct TLower {
        TXTable* table;
        ~TLower()
        {
            if (table) table->SkipFieldEvent = 0;
        }
    } lower{table};
    try {
        const QString name = LogicalName(field);
        // DPOST has no look-up below, so for it this question is all that happens before the
        // function returns.
        if ((Is(name, "OPER_POST") || Is(name, "DPOST")) && !AskSaveNewCardOfForm(state)) return;
        if (!table) return;
        // Raised so that an event fired while the chosen code is written is swallowed; the handler
        // is called explicitly at the end instead.
        table->SkipFieldEvent = 1;
        QString group, tfAlias, key;
        if (IsOneOf(name, {"OPER_POST", "OPER_PRIH", "OPER_SPIS"}) && MoveOperGroup(name, group)) {
            tfAlias = QStringLiteral("OC_MOVES");
            key = QStringLiteral("COD");
        } else if (Is(name, "OTDEL")) {
            tfAlias = QStringLiteral("OTDEL");
            key = QStringLiteral("COD");
        } else if (Is(name, "MOL")) {
            tfAlias = QStringLiteral("KADRY_MOL");
            key = QStringLiteral("TAB_N");
        } else {
            return;
        }
        TXTable reference;
        if (!group.isEmpty()) {
            // The operations of the group alone; the group's code is the rules' own text.
            reference.SetTblAlias(QStringLiteral("OC_MOVES"));
            reference.SetFilter(QStringLiteral("OPER_TYPE = ") + SqlTextLiteral(group));
            reference.SetXFiltered(true);
        }
        // A false result means nothing was chosen; the field stays untouched and the skip is
        // lowered on the way out.
        if (!GetTfMan()->LookupEx(nullptr, reference, nullptr, nullptr, tfAlias)) return;
        // Operations of the other groups need a ПОСТ movement on the card first. The test follows
        // the choice but precedes the write, so a refusal shows its message and leaves the field
        // alone.
        if (!group.isEmpty() && group != QStringLiteral("ПОСТ") && !state.MoveTypes.contains(QStringLiteral("ПОСТ")))
            throw Exception(MoveText(MoveMsg::ReceiveFirst));
        TField* chosen = FieldOf(reference, key);
        if (!chosen) return;
        if (!Editing(*table)) table->Edit();
        SetFieldValue(field, TMValue(chosen), true);
        // Lowered before the explicit call. If the write fired no event, the flag is still up, and
        // OCCardFieldChange would take its own call for the one to skip.
        table->SkipFieldEvent = 0;
        OCCardFieldChange(state, field);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void SetupCardMoveGrids(TOCCardFormState& state)
{
    if (!state.NewCard || !state.Places) return;
    for (const char* name : {"GRIDS@OC_MOVETMP", "GRIDS@OC_CH_TMP"}) {
        TMesto* place = state.Places->FindMesto(L(name));
        TDataSet* grid = place ? place->GridDataSet() : nullptr;
        if (!grid || !grid->Active()) continue;
        grid->DisableControls();
        try {
            TField* id = FieldOf(*grid, QStringLiteral("ID"));
            TField* cod = FieldOf(*grid, QStringLiteral("COD"));
            // Read before the loop, because `id` follows the grid's cursor; 0 means there is no
            // row to return to.
            const int current = int(Number(id));
            if (cod) {
                for (grid->First(); !grid->Eof(); grid->Next()) {
                    // With a card code of 120, rows holding 0 or 119 are rewritten to 120, while
                    // rows holding 120 or more stay as they are.
                    if (Number(cod) >= state.CardCod) continue;
                    grid->Edit();
                    cod->SetAsInteger(state.CardCod);
                    grid->Post();
                }
            }
            // The loop leaves the cursor at the end, so the grid goes back to the row that was
            // current before.
            if (current != 0 && id) grid->Locate(id->FieldName(), Variant(current));
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        // Reached after a caught error as well, so the grid does not stay with its controls
        // disabled.
        grid->EnableControls();
    }
}

void InstallCardFieldEvents()
{
    TOCCardSeams& card = OCCardSeams();
    // The lambdas adapt signatures where needed: RememberCardValues takes any data set, while its
    // seam passes a TXTable. Calling the installer again just assigns the same steps once more.
    card.EnableCardFormFieldEvents = [](TTfInfo& info, TXTable& table) { EnableCardFormFieldEvents(info, table); };
    card.RememberCardValues = [](TXTable& table) { RememberCardValues(table); };
    card.SetupCardMoveGrids = [](TOCCardFormState& state) { SetupCardMoveGrids(state); };
    TOCRegisterSteps& reg = OCRegisterSteps();
    reg.OCCardFieldChange = [](TOCCardFormState& state, TField& field) { OCCardFieldChange(state, field); };
    reg.EnableCardFieldEvents = [](TXTable& table, bool on) { EnableCardFieldEvents(table, on); };
}
