#pragma once
// The filters of an extended table besides its code-filter base: the named server filters
// that table forms keep, the filter of a tree form's selected branch, the filter of a
// condition group (the F6 filter) and the formula filter of a query.

#include "tables/code_filters.h"
#include "tables/cond_group.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TEvaluate;
class TField;

// One server filter: an SQL condition without its brackets. The condition is the program's
// own text, built from conditions with literals of parsed values; nothing a user types or a
// stored scheme holds is put here.
class TServFilter {
public:
    // Active, SQL and Name; the ID stays.
    void Assign(const TServFilter& source);

    qint32 ID = 0;
    quint8 Active = 1;
    QString SQL;
    QString Name;  // empty for anonymous filters; compared exactly
};

// The first item is never removed.
class TServFilters {
public:
    TServFilter* Add(const QString& sql);
    int Count() const { return int(items_.size()); }
    TServFilter* GetItem(int index) const;
    void AssignAt(int index, const TServFilter& source);
    void Delete(int index);
    void DeleteByID(qint32 id);
    TServFilter* FindByID(qint32 id) const;
    void AssignByID(qint32 id, const TServFilter& source);
    qint32 MaxID() const;
    TServFilter* FindByName(const QString& name, bool create);
    // Raises "Фильтр с именем '...' не найден".
    TServFilter* FilterByName(const QString& name) const;
    QString GetSQLByName(const QString& name) const;
    void SetSQLByName(const QString& name, const QString& sql);
    // The active, non-empty conditions in order, each in brackets, joined by " AND ".
    QString GetSQL() const;

private:
    std::vector<std::unique_ptr<TServFilter>> items_;
};

// The rows of the group selected in a tree form's tree.
class TTfTreeFilter : public TCodeFilter {
public:
    // `keyKinds` is the tree form's own list and must outlive the filter.
    TTfTreeFilter(const QStringList& keyFields, const QStringList* keyKinds, bool forReport);

    void SetDataSet(TDataSet* dataSet) override;
    std::unique_ptr<TCodeFilter> Clone() const override;
    void GetSQL(const QString& prefix, QString& text) override;
    void Accept(bool& accept) override;

    QStringList KeyFields;
    const QStringList* KeyKinds = nullptr;
    QStringList Codes;
    QStringList CodeKinds;  // parallel to Codes; empty: any kind
    QString Condition;       // SQL, with the table's field names
    qint32 Selection = 0;    // 0 the first node, 1 the second, from 2 on ordinary groups

private:
    bool forReport_;
    std::vector<TField*> bound_;
};

// The rows that satisfy a condition group.
class TCondGroupFilter : public TCodeFilter {
public:
    // The conditions are copied; none leaves the group empty.
    explicit TCondGroupFilter(const TCondGroup* conditions = nullptr);

    quint8 GetState() override;
    void SetDataSet(TDataSet* dataSet) override;
    std::unique_ptr<TCodeFilter> Clone() const override;
    void GetSQL(const QString& prefix, QString& text) override;
    void Accept(bool& accept) override;

    TCondGroup Conditions;
};

// A query's record test by a formula; the value checks of look-up fields use it.
class TExprFilter {
public:
    TExprFilter(std::unique_ptr<TEvaluate> evaluate, QString tableAlias);
    ~TExprFilter();
    // The formula decides the record: a logical result is the answer; any other raises
    // 10012 + 10038, an evaluation error 15032.
    void Accept(TDataSet& dataSet, bool& accept);
    // Installs the test as the data set's record-filter handler.
    void Install(TDataSet& dataSet);

    std::unique_ptr<TEvaluate> Evaluate;
    QString TableAlias;
};
