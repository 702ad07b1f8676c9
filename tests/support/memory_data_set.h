/*
 * Each opening of the cursor gives a new store its own copy of the constructor's rows, handed out
 * one per fetch in order. The apply steps write nothing back, so reopening starts from the
 * original rows.
 */
#pragma once
// A data set over rows held in memory: the fields' rules without a server.

#include "platform/db/dataset.h"

#include <QVariant>

#include <memory>
#include <vector>

class MemoryDataSet final : public TDataSet {
public:
    explicit MemoryDataSet(std::vector<std::vector<QVariant>> rows) : rows_(std::move(rows)) {}

protected:
    std::shared_ptr<TRowStore> OpenCursor() override
    {
        struct Store final : TRowStore {
            Store(int columns, std::vector<std::vector<QVariant>> rows) : rows_(std::move(rows))
            {
                SetColumns(columns);
            }
            bool FetchOne() override
            {
                if (next_ >= rows_.size()) {
                    SetComplete();
                    return false;
                }
                QVariant* row = NewRow();
                // The bound is the row's own length, not the column count: no row may hold more
                // values than there are field definitions.
                for (size_t c = 0; c < rows_[next_].size(); ++c) row[c] = rows_[next_][c];
                AddRow(row);
                ++next_;
                return true;
            }
            std::vector<std::vector<QVariant>> rows_;
            size_t next_ = 0;
        };
        // The column count is taken here, so the field definitions must stand before the cursor
        // opens.
        return std::make_shared<Store>(FieldDefs().Count(), rows_);
    }
    void ApplyInsert(std::vector<QVariant>&) override {}
    void ApplyModify(std::vector<QVariant>&, const QVariant*) override {}
    void ApplyDelete(const QVariant*) override {}

private:
    std::vector<std::vector<QVariant>> rows_;
};
