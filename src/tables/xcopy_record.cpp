/*
 * Copies the current record in two phases around a single Insert call. Execute takes a snapshot of
 * the field values and hooks the new-record event, and the event then writes the snapshot into the
 * fresh record.
 */
#include "tables/xcopy_record.h"

#include "common/field_access.h"
#include "platform/db/field.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

// Fields the table layer adds for the columns of a table form are no columns of the table.
bool FromColumn(const TTblField& desc) { return desc.ColumnKind != 0 || !desc.Physical; }

}  // namespace

TXCopyRecord::TXCopyRecord(TXTable& table) : table_(table), saved_(table.OnNewRecord) {}

TXCopyRecord::~TXCopyRecord() { table_.OnNewRecord = saved_; }

bool TXCopyRecord::Execute()
{
    if (table_.State() == dsInsert || table_.IsEmpty()) return false;
    table_.CheckBrowseMode();
    if (table_.State() != dsBrowse) return false;
    // The snapshot has to come before Insert, which moves the table off the source record.
    SaveCurrentRecord();
    table_.OnNewRecord = [this](TDataSet& dataSet) { NewRecordHook(dataSet); };
    table_.Insert();
    return true;
}

void TXCopyRecord::SaveCurrentRecord()
{
    values_.clear();
    for (const auto& desc : table_.TblInfo().Fields) {
        // A slot is added even for a skipped field, since the hook pairs values with fields by
        // position: 5, null, 7 gives 5, none, 7.
        std::optional<TMValue>& value = values_.emplace_back();
        if (!desc->Field || FromColumn(*desc) || desc->Field->IsNull()) continue;
        value.emplace();
        value->FromField(desc->Field);
    }
}

void TXCopyRecord::NewRecordHook(TDataSet& dataSet)
{
    // Unhooked first, so an exception during the copying already finds the table's own event back
    // in place.
    table_.OnNewRecord = saved_;
    const auto& fields = table_.TblInfo().Fields;
    for (int i = 0; i < fields.Count() && size_t(i) < values_.size(); ++i) {
        const TTblField& desc = *fields.GetItem(i);
        const std::optional<TMValue>& value = values_[size_t(i)];
        if (!value || FromColumn(desc) || desc.SubType == TblSubtype::AutoInc || !desc.Field ||
            desc.Field->DataType() == ftAutoInc)
            continue;
        SetFieldValue(*desc.Field, *value, true);
    }
    if (saved_) saved_(dataSet);
}
