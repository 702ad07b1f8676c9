/*
 * Checks a new value of a card's key field and, for an accepted group change, remembers the change
 * until the card row is posted. ValidateCardKeyField finds the field's alias and hands it to one
 * rule; a rule accepts by returning and refuses by raising. ValidateGroup leaves a record in a
 * static map keyed by the table's address, and CarryPendingGroupChange later takes that record out
 * and runs the steps that change the other tables. A change that is not posted is forgotten
 * through DropPendingGroupChange.
 */
#include "fixedassets/oc_card_keys.h"

#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_new_card.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_settings.h"

#include "common/app_exception.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "commondb/commondb_seams.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>
#include <map>

namespace {

bool Is(const QString& name, const char* text) { return name.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }

// Yes goes on; any other answer is the silent abort.
void AskOrAbort(const char16_t* caption, const char16_t* text)
{
    if (GetPrompts().Message(TMsgKind::Confirmation, T(caption), T(text), mbYes | mbNo, mrYes) != mrYes) throw EAbort();
}

// Rules are chosen by alias, so a column with a different physical name still meets its rule. A
// field that the description lacks goes by its own name.
QString AliasOf(TXTable& table, TField& field)
{
    for (const auto& d : table.TblInfo().Fields)
        if (d->FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0) return d->Alias.trimmed();
    return field.FieldName();
}

bool CfgBool(const char* key) { return TMValue(OCSettingText(key)).AsBool(); }
// Text that is not a whole number, the empty one included, reads as 0, which ValidateDate takes as
// no restriction.
int CfgInt(const char* key)
{
    bool ok = false;
    const int v = OCSettingText(key).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// An error of the rule is shown once and the value refused silently.
template <typename Step>
void Guarded(Step&& step)
{
    try {
        step();
    } catch (const EAbort&) {
        // A silent abort passes through unshown; the handler below is for errors that have a text
        // to show.
        throw;
    } catch (const Exception& e) {
        ShowAppException(e);
        throw EAbort();
    }
}

void ValidateInw(TOCCardFormState& state, TXTable& table, TField& field)
{
    // The question is left out for a new card with cfg_OCInwAdd off and for a row being inserted.
    // The duplicate check below runs in those cases too.
    const bool ask = !(state.NewCard && !CfgBool("cfg_OCInwAdd"));
    if (ask && table.State() != dsInsert) AskOrAbort(OCRegisterText::InwCaption, OCRegisterText::InwQuestion);
    QString error;
    TField* cod = table.FindField(QStringLiteral("COD"));
    const int code = cod && !cod->IsNull() ? int(cod->AsFloat()) : 0;
    // This rule and ValidateDate run outside Guarded, so the error travels to the caller with its
    // text instead of being shown here.
    if (!CheckInwDuplicate(field.AsString(), table, error, code)) throw Exception(error);
}

// The receipt, putting-into-operation and disposal dates against the last closed period. An
// empty date is no date: nothing to check.
void ValidateDate(TField& field)
{
    const TOCPeriod& per = GetOCPeriod();
    if (per.LastClosed.trimmed().isEmpty() || field.IsNull()) return;
    // Only a result above 0 passes unasked, so a date that compares equal to the last closed
    // period also falls under the mode below.
    if (per.ComparePeriod(TMDate(TMValue(&field)), per.LastClosed) > 0) return;
    // Mode 1 asks and turns a No into mode 2; mode 2 refuses with an error; any other number
    // accepts the date. After a Yes the mode stays 1 and the last test lets the date pass.
    int mode = CfgInt("cfg_OCIClosed");
    if (mode == 1 &&
        GetPrompts().Message(TMsgKind::Confirmation, T(OCRegisterText::DateCaption), T(OCRegisterText::DateQuestion),
                             mbYes | mbNo, mrYes) != mrYes)
        mode = 2;
    if (mode == 2) throw Exception(T(OCRegisterText::DateRefused));
}

// Cod and New let the carry recognise the row and the value that the user agreed to; Old names the
// group whose tables may have to be cleared.
struct TPendingGroup {
    int Old = 0;
    int New = 0;
    QString Cod;
    QString Field;
};
// There is one record per table object, so a second group change before the post replaces the
// first: after a change to 5 and then to 7, New is 7. The pointer serves only as a key.
std::map<const TXTable*, TPendingGroup>& Pending()
{
    static std::map<const TXTable*, TPendingGroup> pending;
    return pending;
}

void ValidateGroup(TOCCardFormState& state, TXTable& table, TField& field)
{
    // With state.Open set, or on a row being inserted, the new group is accepted without a
    // question and leaves no record to carry.
    if (state.Open || table.State() == dsInsert) return;
    AskOrAbort(OCRegisterText::GroupCaption, OCRegisterText::GroupQuestion);
    Guarded([&] {
        // SUBCOD_OLD supplies the former group. Without that field the rows to clear could not be
        // determined, so the change is refused.
        TField* old = table.TblInfo().FindField(QStringLiteral("SUBCOD_OLD")) ? table.FindField(table.TblInfo().FindField(QStringLiteral("SUBCOD_OLD"))->FieldName) : nullptr;
        if (!old) throw Exception(T(OCRegisterText::NoSubcodOld));
        TField* cod = table.FindField(QStringLiteral("COD"));
        TPendingGroup p;
        p.Cod = cod ? cod->AsString().trimmed() : QString();
        p.Old = old->IsNull() ? 0 : int(old->AsFloat());
        p.New = field.IsNull() ? 0 : int(field.AsFloat());
        p.Field = field.FieldName();
        // The carry waits for the card row's post, which then runs in a transaction.
        Pending()[&table] = p;
        table.FPostInTransaction = true;
    });
}

void ValidateOperCode(TXTable& table, TField& field, const QString& alias, const QString& group)
{
    Guarded([&] {
        // Only the OPER_ aliases are looked up in the reference; the other aliases that
        // MoveOperGroup accepts go straight to the list of changed fields.
        if (alias.startsWith(u"OPER_", Qt::CaseInsensitive)) {
            // The operation's type by its code in the shared operation reference.
            TXTable* opers = OCMovesTable();
            // An empty field is searched as code 0, so it goes on only when the reference has a
            // row with that code.
            const int code = field.IsNull() ? 0 : int(field.AsFloat());
            if (!opers || !opers->Active() || !opers->Locate(QStringLiteral("COD"), Variant(code)))
                throw Exception(T(OCRegisterText::OperNotFound));
            TField* type = opers->FindField(QStringLiteral("OPER_TYPE"));
            const QString found = type ? type->AsString().trimmed() : QString();
            // An empty group accepts any type. Otherwise letter case and outer spaces do not
            // count.
            if (!group.trimmed().isEmpty() && found.compare(group.trimmed(), Qt::CaseInsensitive) != 0)
                throw Exception(T(OCRegisterText::OperOtherType));
        }
        // The list is optional, and the search keeps a field from being entered twice when its
        // value changes again.
        if (table.FChangedFields &&
            std::find(table.FChangedFields->begin(), table.FChangedFields->end(), &field) == table.FChangedFields->end())
            table.FChangedFields->push_back(&field);
    });
}

}  // namespace

void ValidateCardKeyField(TOCCardFormState& state, TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    // The flag silences one check only: it is cleared here, so the next change of a field is
    // checked again.
    if (table->SkipFieldEvent) {
        table->SkipFieldEvent = 0;
        return;
    }
    const QString alias = AliasOf(*table, field);
    if (Is(alias, "INW")) return ValidateInw(state, *table, field);
    if (Is(alias, "DPRIH") || Is(alias, "DPOST") || Is(alias, "DSPIS")) return ValidateDate(field);
    if (Is(alias, "SUBCOD")) return ValidateGroup(state, *table, field);
    if (Is(alias, "OTDEL")) {
        if (!state.Open && table->State() != dsInsert) AskOrAbort(OCRegisterText::DeptCaption, OCRegisterText::DeptQuestion);
        return;
    }
    QString group;
    // Each rule above returns, so only an alias that matched none of them is tested as an
    // operation field; one that fails here too is accepted unchecked.
    if (MoveOperGroup(alias, group)) ValidateOperCode(*table, field, alias, group);
}

bool HasPendingGroupChange(const TXTable& table) { return Pending().count(&table) > 0; }

// Without a record this does nothing, so callers need not ask HasPendingGroupChange first.
void DropPendingGroupChange(const TXTable& table)
{
    Pending().erase(&table);
}

void CarryPendingGroupChange(TXTable& table)
{
    auto it = Pending().find(&table);
    if (it == Pending().end()) return;
    // The record is copied and removed before any work, so an error below cannot leave it behind
    // for a later post.
    const TPendingGroup p = it->second;
    Pending().erase(it);
    table.FPostInTransaction = false;
    // A change given up since (the row cancelled, another row posted) carries nothing.
    TField* field = table.FindField(p.Field);
    TField* cod = table.FindField(QStringLiteral("COD"));
    // With a record for card 15 and New = 4, a posted row of card 16, or of card 15 with group 6,
    // carries nothing. An empty group counts as 0, as it did when the record was made.
    if (!field || !cod || cod->AsString().trimmed() != p.Cod || (field->IsNull() ? 0 : int(field->AsFloat())) != p.New)
        return;
    // A refusal or an error is shown once; the card's post is then undone with the rest.
    Guarded([&] {
        // Clearing the old group's rows comes first because the user can still refuse it, and at
        // that point no other table has been updated. It is skipped when there was no former group
        // (Old = 0) or the group stayed the same. A step that is not installed is passed over.
        if (p.Old > 0 && p.Old != p.New)
            if (auto& drop = OCRegisterSteps().DropOldGroupTableRows) drop(p.Old, p.New, p.Cod);
        if (auto& apply = OCCardSeams().ApplyCardToOCTables) apply(table, field, false);
    });
    // Reached only when Guarded did not raise, so forms are not refreshed for a carry that failed.
    for (const char* alias : {"OC_MOVE", "OC_AMORT", "OC_POCR"}) RefreshTableForms(QLatin1String(alias));
}
