#pragma once
// The keys that tie a detail grid to its document: each key field of the grid's table takes
// its value from a place of the document's array. The key filter is made again from the key
// lists at every change, each value written as the server kind's literal; a new key value is
// carried into every row of the table in one transaction, so that a failure leaves every row
// and the key as they were.

#include "common/mvalue.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TMesto;
class TXTable;

class TGridKeys {
public:
    // A key field of the grid's table, the full name of the place that supplies it and the
    // value it has now.
    void Add(const QString& field, const QString& place, const TMValue& value);
    int Count() const { return int(KeyFields.size()); }
    // FIELD=literal for every key, joined with " AND "; a pair of key place "+" (a value only
    // given to new rows, such as the next row number) selects nothing.
    QString KeyFilter() const;
    // Key `index` takes the value: with an active table that has the key field, a new row being
    // inserted into an empty table takes it, otherwise every row is rewritten (pending edits
    // posted first). False after a failure, which is shown; the key then keeps its old value.
    bool SetKey(int index, const TMValue& value, TXTable* rows);
    // The key the place supplies follows its value; false when the place supplies none or the
    // rows refused it.
    bool KeyPlaceChanged(const TMesto& place, TXTable* rows);

    QStringList KeyFields;
    QStringList KeyValues;  // the keys' values as text
    QStringList KeyPlaces;
    std::vector<TMValue> Values;
    int ServerKind = 0;
    uint8_t RowsChanged = 0;

private:
    void RewriteRows(const QString& field, const TMValue& value, TXTable& rows);
    // Every row at once by one UPDATE over the condition that selects the table's rows, where
    // a post of a row would run nothing of its own; false (nothing done) where it would.
    bool RewriteAtOnce(const QString& field, const TMValue& value, TXTable& rows);
};
