#include "platform/db/memory_data_set.h"

namespace {

// Takes the given rows in as they are asked for, each moved into its place.
class TMemoryRows final : public TRowStore {
public:
    TMemoryRows(int columns, std::vector<std::vector<QVariant>> rows) : rows_(std::move(rows)) { SetColumns(columns); }

protected:
    bool FetchOne() override
    {
        if (next_ >= rows_.size()) {
            SetComplete();
            std::vector<std::vector<QVariant>>().swap(rows_);
            return false;
        }
        std::vector<QVariant>& from = rows_[next_++];
        QVariant* row = NewRow();
        const size_t width = size_t(Columns());
        for (size_t c = 0; c < width; ++c) row[c] = c < from.size() ? std::move(from[c]) : QVariant();
        std::vector<QVariant>().swap(from);
        AddRow(row);
        return true;
    }

private:
    std::vector<std::vector<QVariant>> rows_;
    size_t next_ = 0;
};

}  // namespace

void TMemoryDataSet::SetRows(std::vector<std::vector<QVariant>> rows)
{
    given_ = std::move(rows);
    newRows_ = true;
}

std::shared_ptr<TRowStore> TMemoryDataSet::OpenCursor()
{
    // The rows stay with the data set between its openings: the store is the same again.
    if (newRows_ || !rows_ || rows_->Columns() != FieldDefs().Count()) {
        rows_ = std::make_shared<TMemoryRows>(FieldDefs().Count(), std::move(given_));
        given_.clear();
        newRows_ = false;
    }
    return rows_;
}
