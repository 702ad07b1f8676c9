#pragma once
// The identifiers that formulas over an extended table name its fields by: the table alias,
// a point and the field name, each giving the field's value in the current record.

#include "formula/ev_ids.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class TDataSet;

class TXTableFieldIds : public TEvIds {
public:
    // One identifier per field of the data set (fields made later are not seen).
    TXTableFieldIds(const QString& alias, TDataSet& dataSet);

    bool IdsAreTemporary() const override { return false; }
    TEvId* First() override;
    TEvId* Next() override;
    // Searched after the built-in functions.
    qint16 Priority() const override { return 1; }
    TEvId* Lookup(const TEvSId& key) override;

protected:
    void OnAddId(std::unique_ptr<TEvId> id) override;

private:
    std::vector<std::unique_ptr<TEvId>> ids_;
    std::map<QString, TEvId*> byName_;
    size_t walk_ = 0;
};
