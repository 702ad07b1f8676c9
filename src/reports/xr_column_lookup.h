#pragma once
// TXRColumnLookup: a column's values decoded through a reference table. The table is read once
// into a hash index of its key fields; every name comes from the table's description.

#include "platform/base/variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

class TDataSet;
class TField;
class TQuery;

class TXRColumnLookup {
public:
    TXRColumnLookup();
    ~TXRColumnLookup();
    TXRColumnLookup(const TXRColumnLookup&) = delete;
    TXRColumnLookup& operator=(const TXRColumnLookup&) = delete;

    // Raises EXReportError: 13022, 13023, 13024 for what is not given, 13026 for a table
    // without a description, 13017 for a name the description does not hold, 13025 for key
    // lists of different lengths, 13016 when the table cannot be read, 15033 when the result
    // field's type is not `valueType` (255: any type).
    void Open(const QString& tableAlias, const QString& keyFields, quint8 valueType, TDataSet* source,
              const QString& resultField, const QString& lookupFields);
    // The result for the source's current record; Null when no reference row matches.
    Variant Lookup();
    void Close();

    bool IsOpen() const { return query_ != nullptr; }
    int Count() const { return int(items_.size()); }
    // The text of the SELECT that read the table.
    const QString& SelectText() const { return select_; }

private:
    bool IntegerKey(const QVariant& value, qint64& key) const;
    void AppendKeyPart(QString& key, const QVariant& value, int part) const;

    std::unique_ptr<TQuery> query_;
    TDataSet* source_ = nullptr;
    QString tableAlias_;
    QStringList keyFields_;
    std::vector<TField*> items_;  // the source's field of each lookup field
    std::vector<bool> numericKeys_;
    bool integerIndex_ = false;
    std::unordered_map<qint64, Variant> integerRows_;
    std::unordered_map<QString, Variant> textRows_;
    QString select_;
};
