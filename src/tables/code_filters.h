#pragma once
// Code filters: named record-level filters a table keeps besides its Filter text. Each one
// decides per fetched record whether it is visible and, where it can, gives the same
// condition as SQL, so that the table's own query never fetches the rows it hides.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TDataSet;

class TCodeFilter {
public:
    explicit TCodeFilter(QString text) : Text(std::move(text)) {}
    virtual ~TCodeFilter() = default;
    TCodeFilter(const TCodeFilter&) = delete;
    TCodeFilter& operator=(const TCodeFilter&) = delete;

    // Binds the filter to the dataset whose records it tests.
    virtual void Bind(TDataSet& dataSet) { DataSet = &dataSet; }
    virtual std::unique_ptr<TCodeFilter> Copy() const = 0;
    // The condition as SQL for the table alias (empty: no prefix); a filter that cannot be
    // written as SQL raises "Фильтр не может быть преобразован в SQL".
    virtual void SqlText(const QString& tableAlias, QString& result) const;
    // Whether the dataset's current record passes.
    virtual void RecordTest(bool& result) const = 0;
    void Assign(const TCodeFilter& source);

    QString Text;
    bool Active = true;
    TDataSet* DataSet = nullptr;
};

class TCodeFilters {
public:
    // Keeps `filter` under `name`; a filter already kept under that name (no case) is
    // replaced. Nothing is kept when `filter` is null.
    TCodeFilter* Add(const QString& name, std::unique_ptr<TCodeFilter> filter);
    // Removes the filter; false when it is not kept here.
    bool Remove(const TCodeFilter* filter);
    TCodeFilter* Find(const QString& name) const;
    bool Empty() const { return items_.empty(); }
    // Some active filter tests records.
    bool AnyActive() const;
    // Every active filter bound to the dataset and passing its current record.
    bool Accept(TDataSet& dataSet) const;
    // The SQL of the active filters that can give one, each in parentheses, joined by AND;
    // empty when none can.
    QString SqlText(const QString& tableAlias) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TCodeFilter>>> items_;
};
