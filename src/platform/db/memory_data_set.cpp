#include "platform/db/memory_data_set.h"

namespace {

class TMemoryRows final : public TRowStore {
public:
    TMemoryRows(int columns, std::shared_ptr<const std::vector<std::vector<QVariant>>> rows) : rows_(std::move(rows))
    {
        SetColumns(columns);
    }

protected:
    bool FetchOne() override
    {
        if (!rows_ || next_ >= rows_->size()) {
            SetComplete();
            return false;
        }
        const std::vector<QVariant>& from = (*rows_)[next_++];
        QVariant* row = NewRow();
        const size_t width = size_t(Columns());
        for (size_t c = 0; c < width; ++c) row[c] = c < from.size() ? from[c] : QVariant();
        AddRow(row);
        return true;
    }

private:
    std::shared_ptr<const std::vector<std::vector<QVariant>>> rows_;
    size_t next_ = 0;
};

}  // namespace

void TMemoryDataSet::SetRows(std::vector<std::vector<QVariant>> rows)
{
    rows_ = std::make_shared<const std::vector<std::vector<QVariant>>>(std::move(rows));
}

std::shared_ptr<TRowStore> TMemoryDataSet::OpenCursor() { return std::make_shared<TMemoryRows>(FieldDefs().Count(), rows_); }
