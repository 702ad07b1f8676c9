#pragma once
// TCalcSQL: the looked-up fields of an extended table that share one reference table and one
// key, filled by one parameterised SELECT that runs again only when the key changes.

#include "tables/tbl_info.h"

#include <QString>
#include <QHash>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class TDataSet;
class TField;
class TQuery;
class TXTable;

class TCalcSQL {
public:
    TCalcSQL();
    ~TCalcSQL();
    TCalcSQL(const TCalcSQL&) = delete;
    TCalcSQL& operator=(const TCalcSQL&) = delete;

    // Fills the group's result fields for the current record of the table.
    void Calculate(TXTable& table);
    // The value of one of the group's result fields on another cursor's record over the
    // table's rows (a grid's row reader); false when that record lacks a key or the group is off.
    bool ResultOn(TXTable& table, TDataSet& row, const TField& result, QVariant& value);
    // Forgets the answers kept for keys met before: the table has read its rows again.
    void ForgetResults();

    TTblInfo RefInfo;
    // Reference field names with the calculated fields that receive them, in SELECT order.
    std::vector<std::pair<QString, TField*>> Results;
    // Reference key names with the own field descriptions that supply the key values.
    std::vector<std::pair<QString, TTblField*>> Keys;
    bool Enabled = false;

private:
    void Prepare(TXTable& table);
    static QString SeenKey(const std::vector<QVariant>& keys);
    // Asks the reference table for the results of the keys and keeps them; false, the group
    // switched off and the failure told, when the query fails.
    bool Read(const std::vector<QVariant>& keys, const QString& seenKey, std::vector<QVariant>& results);

    bool prepared_ = false;
    std::unique_ptr<TQuery> query_;
    std::vector<TField*> keyFields_;
    std::vector<QVariant> keyCache_;
    std::vector<QVariant> resultCache_;
    bool cached_ = false;
    // Answers of keys met since the table last read its rows, so that a key coming back
    // further down is not asked again; bounded, as a table can hold any number of keys.
    QHash<QString, std::vector<QVariant>> seen_;
};
