/*
 * Writes a value into the table field behind a document place and, given a source record, has the
 * table fill the rest of the field's look-up group and passes those fields on to their places. The
 * table's check flag and the field's read-only flag are lifted meanwhile and put back on success
 * and failure alike.
 */
#include "accounting/set_mesto_field.h"

#include "common/field_access.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <vector>

void SetMestoField(TMasOb* array, TMesto* place, TDataSet* source, TMValue value)
{
    if (!array || !place) return;
    auto* table = dynamic_cast<TXTable*>(array->GetDataSet());
    if (!table || place->FieldName.trimmed().isEmpty()) return;
    TField* field = table->FindField(place->FieldName);
    if (!field) return;

    // Decides what a failure undoes: an edit begun here is cancelled, while a record the caller
    // was already editing stays in edit state.
    const bool wasBrowsing = table->State() == dsBrowse;
    const bool checksOff = table->FChecksOff;
    const bool readOnly = field->ReadOnly;
    std::vector<TField*> list;
    auto restore = [&] {
        table->FChecksOff = checksOff;
        field->ReadOnly = readOnly;
    };
    try {
        if (wasBrowsing) table->Edit();
        // The group is completed below from the chosen record, not by the table itself.
        table->FChecksOff = true;
        field->ReadOnly = false;
        SetFieldValue(*field, value);
        if (source) {
            // The table fills the group from the chosen record (its FillLinkedFields).
            const TTblField& desc = table->GetTblField(*field);
            if ((desc.LookupType == 2 || desc.LookupType == 3) && desc.GroupNumber != 0 &&
                !desc.LookupForm.trimmed().isEmpty()) {
                table->FillLinkedFields(*source, true, desc.LookupForm, desc.GroupNumber, &list, field, false);
                for (TField* f : list) {
                    // The list may hold the chosen field itself, which was already written above.
                    if (f == field) continue;
                    if (TMesto* bound = array->FindByField(f->FieldName())) bound->SetValue(TMValue(f));
                }
            }
        }
    } catch (...) {
        restore();
        if (wasBrowsing && table->State() != dsBrowse) table->Cancel();
        throw;
    }
    restore();
}
