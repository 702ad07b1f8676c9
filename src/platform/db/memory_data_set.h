#pragma once
// TMemoryDataSet: a data set over rows held in memory, its fields made from its field
// definitions; what is posted to it stays in memory.

#include "platform/db/dataset.h"

#include <QVariant>

#include <memory>
#include <vector>

class TMemoryDataSet final : public TDataSet {
public:
    TMemoryDataSet() = default;
    // The rows the next opening reads: a value for each field definition, in their order,
    // in the form the field of that type holds (TField::Converted).
    void SetRows(std::vector<std::vector<QVariant>> rows);

protected:
    std::shared_ptr<TRowStore> OpenCursor() override;
    void ApplyInsert(std::vector<QVariant>&) override {}
    void ApplyModify(std::vector<QVariant>&, const QVariant*) override {}
    void ApplyDelete(const QVariant*) override {}

private:
    // Shared with the stores that read them: the rows are copied only into the store's own.
    std::shared_ptr<const std::vector<std::vector<QVariant>>> rows_;
};
