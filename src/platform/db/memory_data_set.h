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
    // The rows the data set holds from its next opening on: a value for each field
    // definition, in their order, in the form the field of that type holds
    // (TField::Converted). They live in its rows from then on: a later opening finds them
    // as they were left, posted changes included.
    void SetRows(std::vector<std::vector<QVariant>> rows);

protected:
    std::shared_ptr<TRowStore> OpenCursor() override;
    void ApplyInsert(std::vector<QVariant>&) override {}
    void ApplyModify(std::vector<QVariant>&, const QVariant*) override {}
    void ApplyDelete(const QVariant*) override {}

private:
    std::vector<std::vector<QVariant>> given_;  // given, not yet taken into rows_
    bool newRows_ = true;
    std::shared_ptr<TRowStore> rows_;
};
