#pragma once
// TXCopyRecord: "Новая из текущей" for an extended table. For exactly one insert it takes the
// place of the table's new-record event: the new record starts with the values of the record
// the cursor stood on, and the table's own new-record steps run right after them, so the keys,
// defaults and counters they set win. Made, executed once and destroyed within one command.

#include "common/mvalue.h"
#include "platform/db/dataset.h"

#include <optional>
#include <vector>

class TXTable;

class TXCopyRecord {
public:
    explicit TXCopyRecord(TXTable& table);
    // The table's own new-record event comes back in any case.
    ~TXCopyRecord();
    TXCopyRecord(const TXCopyRecord&) = delete;
    TXCopyRecord& operator=(const TXCopyRecord&) = delete;

    // Inserts the copy at the current position; false when the table is inserting, is empty,
    // or stays out of browse state after a pending edit was posted.
    bool Execute();
    // One value per field description of the table; none for fields without a dataset field,
    // fields of calculated and dictionary columns and null values.
    void SaveCurrentRecord();
    // The new-record event for the one insert.
    void NewRecordHook(TDataSet& dataSet);

private:
    TXTable& table_;
    TDataSetNotify saved_;
    std::vector<std::optional<TMValue>> values_;
};
