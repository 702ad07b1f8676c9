/*
 * Carries a value between a place-bound edit and its field in the array's TXTable, in both
 * directions. MasEditSprImpl lets the user choose from a reference book and records in the edit's
 * EditState which fields changed and what their places held. MasEditValidImpl either writes a
 * typed value through the table's checks or, when a looked-up value is refused, puts that record
 * back, so it relies on MasEditSprImpl having run on the same edit. MasOtherValidImpl writes a
 * typed value without mirroring other fields, and the value-list functions step through a TValList
 * that is kept in the same EditState.
 */
#include "documents/mas_edit_actions.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/valid_info.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

// The place's control when it is a place-bound edit.
TMestoControl* EditOf(const TMesto& place) { return place.Control && place.Control->IsPlaceEdit() && place.Control->EditState() ? place.Control : nullptr; }

// An inactive table is opened; one that is neither editing nor inserting goes editing (an
// empty one inserts).
void PrepareTable(TDataSet& table)
{
    // Opening has to come first, because the state and the emptiness tested below mean nothing on
    // a closed table. A table already in edit or insert is left alone, so values pending in its
    // current row stay there.
    if (!table.Active()) table.Open();
    if (table.State() == dsEdit || table.State() == dsInsert) return;
    if (table.IsEmpty())
        table.Insert();
    else
        table.Edit();
}

// Whether the place's data may be written: the table is not view-only nor read-only, and the
// form that shows the place edits its data.
bool Writable(const TXTable& table, const TMesto& place)
{
    // The table is asked first, then the form. A place without a control, or a control without an
    // owner form, is judged by the table alone.
    if (table.FViewOnly || !table.CanModify()) return false;
    if (place.Control) {
        if (const TPlaceNoticeTarget* form = place.Control->OwnerForm(); form && form->FormViewOnly()) return false;
    }
    return true;
}

// Lifts a field's read-only flag (and the block of its reference-book link) for one action
// and sets them again when it ends, also when an exception passes.
class TWritableForAction {
public:
    TWritableForAction(TField* field, TTblField* desc) : field_(field), desc_(desc)
    {
        // Only a flag that is found set is lifted and remembered. A field that was writable before
        // therefore stays writable after the destructor, and null pointers are simply passed over.
        if (field_ && field_->ReadOnly) {
            field_->ReadOnly = false;
            fieldLifted_ = true;
        }
        if (desc_ && desc_->ViewMode) {
            desc_->ViewMode = false;
            linkLifted_ = true;
        }
    }
    ~TWritableForAction()
    {
        if (fieldLifted_) field_->ReadOnly = true;
        if (linkLifted_) desc_->ViewMode = true;
    }
    // A copy would set the flags again when it ended, in the middle of the action the original
    // still covers, so copying is ruled out.
    TWritableForAction(const TWritableForAction&) = delete;
    TWritableForAction& operator=(const TWritableForAction&) = delete;

private:
    // Borrowed pointers: the field and the description must outlive this object, which writes to
    // them in its destructor.
    TField* field_;
    TTblField* desc_;
    bool fieldLifted_ = false;
    bool linkLifted_ = false;
};

// The description of a dataset field of the table, null when it has none.
TTblField* DescOf(TXTable& table, const TField& field)
{
    // The match is by the address of the field and not by its name, so a field of another data
    // set, even one of the same name, finds nothing here.
    for (const auto& d : table.TblInfo().Fields)
        if (d->Field == &field) return d.get();
    return nullptr;
}

// The place that stands for a field: the description's place name, else "_FIELDS@" and the
// field's name.
TMesto* PlaceOfField(TXTable& table, TMasOb& array, TField& field)
{
    const TTblField* desc = DescOf(table, field);
    const QString element = desc ? desc->ElementName.trimmed() : QString();
    // With no description or a blank place name, a field KOL is looked for as "_FIELDS@KOL"; a
    // place name in the description wins over that. The result is null when the array shows no
    // such place, and the callers test for it.
    return array.FindMesto(element.isEmpty() ? QStringLiteral("_FIELDS@") + field.FieldName() : element);
}

// The place's field and its description; the description given when it has a dataset field.
bool SettleField(TXTable& table, TMesto& place, TTblField*& desc, TField*& field)
{
    // A description that is already tied to a dataset field is taken as it is, and the place's own
    // FieldName is not consulted.
    if (desc && desc->Field) {
        field = desc->Field;
        return true;
    }
    field = table.FindField(place.FieldName);
    // The caller's description is replaced here, and it may become null while the field is found.
    // A true result therefore promises a field but not a description, which is why later code
    // tests desc again.
    desc = field ? DescOf(table, *field) : nullptr;
    return field != nullptr;
}

// The value a typed place value is written as: a null for an empty date and, with `maskNull`,
// for an empty number.
QVariant ValueToWrite(const TMValue& value, bool maskNull)
{
    // An empty QVariant stands for the null. The date test comes before DbValueOf, so an empty
    // date is not passed on to the conversion.
    if (value.Type() == vtDate && value.IsEmpty()) return {};
    if (maskNull) return {};
    return DbValueOf(value);
}

// Picks the places whose choice runs on a scratch row: two fixed full names, matched exactly, or a
// description whose look-up form is one of two names, matched without regard to case or outer
// blanks. MasEditSprImpl asks this only after HasLookup has said no for the field, and it also
// needs a description.
bool IsScratchRowPlace(const TMesto& place, const TTblField* desc)
{
    const QString full = place.FullName();
    if (full == QStringLiteral("OTHER@OTD") || full == QStringLiteral("OTHER@BRIGAD")) return true;
    const QString form = desc ? desc->LookupForm.trimmed().toUpper() : QString();
    return form == QStringLiteral("SHTRAS") || form == QStringLiteral("NAZN");
}

// The choice of the field's reference book on a row of a scratch copy of the table, so that
// the current table is not written.
bool ScratchRowLookup(TF7Info& info, TXTable& table, const TTblField& desc)
{
    TXTable scratch;
    try {
        scratch.LoadTblAlias(table.TblAlias());
        // The description passed in belongs to the current table. The scratch table has its own
        // set, so the matching one is found again by alias and only that one is used from here on.
        TTblField* own = scratch.TblInfo().FindField(desc.Alias);
        if (!own) return false;
        const bool kind = own->LookupType != 0 && own->LookupType != 4;
        // A list of allowed values offers its choice when it holds a value with a comment.
        const bool list = own->HasValueList && own->ValueList.contains(u'\t');
        // False means that no look-up is offered at all, which MasEditSprImpl hands on to its
        // caller. A choice that was offered and then cancelled returns true with Apply false.
        if (!kind && !list) return false;
        scratch.SetUseTempCargo(true);
        scratch.Open();
        if (kind) {
            TWaitCursor wait;
            // The scratch row is filled from the current row, so the choice can work with the
            // values the user sees. Calculated source fields and fields that are not fkData are
            // left out, and so is the auto-increment field.
            scratch.Append();
            const bool checks = scratch.FChecksOff;
            // The checks are off only while the row is being copied. The guard below puts the
            // earlier setting back at the end of this block, also on an exception, so the choice
            // further down runs with the checks as they were.
            scratch.FChecksOff = true;
            struct Restore {
                TXTable& t;
                bool on;
                ~Restore() { t.FChecksOff = on; }
            } restore{scratch, checks};
            const QString autoInc = scratch.TblInfo().AutoIncFieldName();
            for (int i = 0; i < scratch.Fields().Count(); ++i) {
                TField& target = scratch.Fields()[i];
                if (target.FieldKind() != fkData || (!autoInc.isEmpty() && target.FieldName() == autoInc)) continue;
                if (TField* source = table.FindField(target.FieldName()); source && !source->Calculated()) {
                    if (source->IsNull())
                        target.Clear();
                    else
                        target.SetValue(source->Value());
                }
            }
        }
        TField* field = own->Field ? own->Field : scratch.FindField(own->FieldName);
        if (field && scratch.SelectFromRefBook(*field, true, nullptr, nullptr, nullptr)) {
            // The chosen value leaves through info.Value only. The scratch row is not posted here,
            // and the current table keeps its old value until the value is applied.
            MValueFromField(info.Value, field);
            info.Apply = true;
        } else {
            info.Apply = false;
        }
        scratch.Close();
    } catch (const EAbort&) {
        info.Apply = false;
    } catch (const std::exception& e) {
        info.Apply = false;
        ShowAppException(e);
    }
    return true;
}

// An entry of the list of allowed values: the value before the comment.
QString ListEntry(const QString& line)
{
    // For a line "1", tab, "Yes" the entry is "1"; a line without a tab is the entry as a whole. A
    // line that starts with a tab gives an empty entry.
    const qsizetype tab = line.indexOf(u'\t');
    return tab < 0 ? line.trimmed() : line.left(tab).trimmed();
}

// --- the exports ----------------------------------------------------------------------------

void MasEditSpr(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) MasEditSprImpl(*info, *place, *array, nullptr);
}

void MasEditValid(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) MasEditValidImpl(*info, *place, *array, nullptr);
}

void MasOtherValid(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) MasOtherValidImpl(*info, *place, *array);
}

void MasEditValList(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    TMestoControl* edit = EditOf(*place);
    info->Apply = false;
    if (!edit) return;
    auto* table = dynamic_cast<TXTable*>(array->GetDataSet());
    if (table && table->Active() && !Writable(*table, *place)) return;
    // The list lives in the edit's state, so repeated calls go on from the last position instead
    // of starting at the first entry again.
    const QString entry = MasEditValListNext(edit->EditState()->ValList, *place, *array);
    // The list is tested and not the entry, because an empty entry can be a proper value of a
    // list.
    if (edit->EditState()->ValList.Values.isEmpty()) return;
    // The new value takes the type of the place's value before the text is read into it. Text that
    // does not fit that type leaves Apply false and the place as it is.
    TMValue next = TMValue().ChangeType(place->Value.Type());
    if (!next.SetFromText(entry, false)) return;
    info->Value = next;
    info->Apply = true;
}

// These objects register the functions under their names while the program's static objects are
// set up. The names are looked up as text, so renaming one breaks whatever refers to it.
const TExportRegistration regMasEditSpr("MasEditSpr", &MasEditSpr);
const TExportRegistration regMasEditValid("MasEditValid", &MasEditValid);
const TExportRegistration regMasOtherValid("MasOtherValid", &MasOtherValid);
const TExportRegistration regMasEditValList("MasEditValList", &MasEditValList);

}  // namespace

// The result says whether a look-up was offered, and info.Apply says whether a value was chosen. A
// cancelled choice and one that failed with an exception both return true with Apply false; false
// is for a place with no edit, no table, no field or no look-up.
bool MasEditSprImpl(TF7Info& info, TMesto& place, TMasOb& array, TTblField* desc)
{
    TMestoControl* edit = EditOf(place);
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!edit || !table) return false;
    // Data only shown is not chosen into: the look-up is taken, without a choice.
    if (!Writable(*table, place) || edit->EditReadOnly()) {
        info.Apply = false;
        return true;
    }
    TField* field = nullptr;
    try {
        PrepareTable(*table);
        // The list is created at the first look-up and emptied at each later one. Its presence
        // tells MasEditValidImpl that there is something to undo, and the emptying keeps an
        // earlier choice out of that undo.
        if (!edit->EditState()->ChangedFields) edit->EditState()->ChangedFields = std::make_unique<std::vector<TField*>>();
        edit->EditState()->ChangedFields->clear();
        if (!SettleField(*table, place, desc, field)) return false;
        // Declared inside the try block, so the flags are set again before a handler below shows
        // its message.
        TWritableForAction writable(field, desc);
        if (table->HasLookup(*field)) {
            std::vector<TField*>& changed = *edit->EditState()->ChangedFields;
            if (table->SelectFromRefBook(*field, true, nullptr, nullptr, &changed)) {
                MValueFromField(info.Value, field);
                info.Apply = true;
            } else {
                info.Apply = false;
            }
            // This runs whatever the choice returned: fields that were changed are mirrored into
            // their places even when SelectFromRefBook gave false.
            if (!changed.empty()) {
                // SavedValues runs parallel to ChangedFields, index by index. A field shown at no
                // place keeps an empty value in its slot, so the later indexes do not shift.
                edit->EditState()->SavedValues.assign(changed.size(), TMValue());
                for (size_t i = 0; i < changed.size(); ++i) {
                    TField* f = changed[i];
                    if (f == field) {
                        // The place still holds its old value here, because the choice has gone
                        // only into the field and info.Value.
                        edit->EditState()->SavedValues[i] = place.Value;
                        continue;
                    }
                    if (TMesto* other = PlaceOfField(*table, array, *f)) {
                        // The old value has to be saved before SetValue overwrites it, since the
                        // undo has no other source for it.
                        edit->EditState()->SavedValues[i] = other->Value;
                        TMValue now = other->Value;
                        MValueFromField(now, f);
                        other->SetValue(now);
                    }
                }
            }
        } else if (IsScratchRowPlace(place, desc) && desc) {
            if (!ScratchRowLookup(info, *table, *desc)) return false;
        } else {
            return false;
        }
    } catch (const EAbort&) {
        info.Apply = false;
    } catch (const std::exception& e) {
        info.Apply = false;
        ShowAppException(e);
    }
    if (info.Apply) edit->NoteLookedUp(info.Value);
    return true;
}

// Works in two ways. A typed value is written through the field's checks, and info.Apply reports
// the outcome. A looked-up value is already in the table, so nothing is left to do when it is
// accepted, and a refusal takes the whole choice back.
void MasEditValidImpl(TValidInfo& info, TMesto& place, TMasOb& array, TTblField* desc)
{
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) return;
    if (!info.FromLookup) {
        // A table or form that only shows its data takes nothing typed.
        if (!Writable(*table, place)) {
            info.Apply = false;
            return;
        }
        TField* field = nullptr;
        TWaitCursor wait;
        try {
            PrepareTable(*table);
            // A place bound to no field of the table keeps what was typed; nothing is written.
            if (!SettleField(*table, place, desc, field)) return;
            const TMestoControl* edit = EditOf(place);
            // An edit with the mask "#" that was left blank stands for no number. Without this
            // test the number in info.Value would be written where the user had cleared the edit.
            const bool maskNull = edit && edit->EditMaskText() == QStringLiteral("#") &&
                                  (info.Value.Type() == vtNumber || info.Value.Type() == vtInteger) &&
                                  edit->EditText().trimmed().isEmpty();
            const QVariant value = ValueToWrite(info.Value, maskNull);
            info.Apply = true;
            // The field's value is taken before the checks run, so that a refusal can put it back.
            const TMValue kept = [&] {
                TMValue v = place.Value;
                MValueFromField(v, field);
                return v;
            }();
            TWritableForAction writable(field, nullptr);
            std::vector<TField*> altered;
            if (table->CallCheckingErrors(*field, value, &altered)) {
                // The value is read back from the field after the checks, so the place shows what
                // the field really holds and not what was typed.
                MValueFromField(info.Value, field);
                for (TField* f : altered) {
                    if (f == field) continue;
                    if (TMesto* other = PlaceOfField(*table, array, *f)) {
                        TMValue now = other->Value;
                        MValueFromField(now, f);
                        other->SetValue(now);
                    }
                }
            } else {
                info.Apply = false;
                // Still inside the scope of the lifted read-only flag, so the old value can be
                // written to a field that is normally read-only.
                SetFieldValue(*field, kept, true);
            }
        } catch (const EAbort&) {
            info.Apply = false;
        } catch (const std::exception& e) {
            info.Apply = false;
            ShowAppException(e);
        }
        return;
    }
    if (info.Apply) return;
    // A looked-up value refused: every field the look-up changed, and its place, as before.
    TMestoControl* edit = EditOf(place);
    if (!edit || !edit->EditState()->ChangedFields) return;
    const std::vector<TField*>& changed = *edit->EditState()->ChangedFields;
    try {
        for (size_t i = 0; i < changed.size(); ++i) {
            TField* f = changed[i];
            // The place's own field goes back to the place's value; the place itself is not set
            // here. The other fields take their saved values, place first and then field.
            if (f->FieldName() == place.FieldName) {
                SetFieldValue(*f, place.Value, true);
                continue;
            }
            const TMValue saved = i < edit->EditState()->SavedValues.size() ? edit->EditState()->SavedValues[i] : TMValue();
            if (TMesto* other = PlaceOfField(*table, array, *f)) other->SetValue(saved);
            SetFieldValue(*f, saved, true);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The typed path for places that need not have an edit: no control is asked for, and the other
// fields that the checks alter are not reported back, so their places are not refreshed here.
void MasOtherValidImpl(TValidInfo& info, TMesto& place, TMasOb& array)
{
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) return;
    if (!Writable(*table, place)) {
        info.Apply = false;
        return;
    }
    // A closed table has no field value to keep yet. The place's own value then serves as the one
    // to go back to, and the field is looked up again once PrepareTable has opened the table.
    TField* field = table->Active() ? table->FindField(place.FieldName) : nullptr;
    TMValue kept = place.Value;
    if (field) MValueFromField(kept, field);
    TWaitCursor wait;
    try {
        PrepareTable(*table);
        if (!field) field = table->FindField(place.FieldName);
        if (!field) return;
        TWritableForAction writable(field, nullptr);
        if (table->CallCheckingErrors(*field, ValueToWrite(info.Value, false), nullptr))
            MValueFromField(info.Value, field);
        else
            info.Apply = false;
    } catch (const EAbort&) {
        info.Apply = false;
    } catch (const std::exception& e) {
        info.Apply = false;
        ShowAppException(e);
    }
    if (!info.Apply && field) {
        try {
            SetFieldValue(*field, kept, true);
        } catch (const std::exception&) {
        }
    }
}

void ReloadValList(TValList& list, TMesto& place, TMasOb& array)
{
    // The source is noted before anything can end the reload early, so a field without a list is
    // not read again at every step. A place with an empty FieldName leaves the source empty and is
    // reloaded each time.
    list.Source = place.FieldName;
    list.Values.clear();
    list.Position = -1;
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) return;
    if (!table->Active()) table->Open();
    const TTblField* desc = table->TblInfo().FindFieldByName(place.FieldName);
    if (!desc || !desc->HasValueList) return;
    QString text = desc->ValueList;
    // Both line endings are brought to one before the split, so no entry keeps a stray carriage
    // return; blank lines are dropped.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty()) list.Values << ListEntry(line);
    // The position is that of the place's present value, or -1 when the list does not hold it. The
    // next step then gives the entry after the present value, or the first entry for an unknown
    // one.
    list.Position = int(list.Values.indexOf(place.Value.AsString().trimmed()));
}

QString MasEditValListNext(TValList& list, TMesto& place, TMasOb& array)
{
    if (list.Source != place.FieldName || list.Source.isEmpty()) ReloadValList(list, place, array);
    if (list.Values.isEmpty()) return {};
    ++list.Position;
    const int n = int(list.Values.size());
    // The position keeps counting and only the index wraps. With three entries and the last one
    // current, position 2 becomes 3 and gives index 0. Adding n before the second remainder keeps
    // the index from being negative.
    return list.Values[((list.Position % n) + n) % n];
}

QString MasEditValListText(TValList& list, TMesto& place, TMasOb& array)
{
    // Gives the first entry whatever the position is, and leaves the position where it stands.
    // Only the reload it shares with MasEditValListNext may change the list.
    if (list.Source != place.FieldName || list.Source.isEmpty()) ReloadValList(list, place, array);
    return list.Values.isEmpty() ? QString() : list.Values.first();
}
