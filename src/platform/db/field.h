#pragma once
// Fields of a data set and the descriptions of its columns and indexes: TFieldDef, TField,
// TIndexDef, with the class library's conversions (AsString, AsInteger...).

#include "platform/base/date_time.h"
#include "platform/base/variant.h"
#include "platform/db/db_types.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class TDataSet;

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    int FieldNo = 0;  // 1-based column number
};

class TFieldDefs {
public:
    int Count() const { return int(items_.size()); }
    const TFieldDef& Items(int index) const { return items_.at(size_t(index)); }
    TFieldDef& Items(int index) { return items_.at(size_t(index)); }
    int IndexOf(const QString& name) const;
    const TFieldDef* Find(const QString& name) const;
    TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    void Clear() { items_.clear(); }

private:
    std::vector<TFieldDef> items_;
};

struct TIndexDef {
    QString Name;
    QString Fields;  // field names separated by ';'
    TIndexOptions Options = 0;
};

class TIndexDefs {
public:
    int Count() const { return int(items_.size()); }
    const TIndexDef& Items(int index) const { return items_.at(size_t(index)); }
    const TIndexDef* Find(const QString& name) const;
    // The index whose leading fields are `fields`; null when none.
    const TIndexDef* GetIndexForFields(const QString& fields, bool caseInsensitive) const;
    const TIndexDef* Primary() const;
    void Add(const QString& name, const QString& fields, TIndexOptions options);
    void Clear();
    // Changes with every Add and Clear, and is the same only for copies of one content: what
    // is worked out of the definitions can be kept while it stays.
    quint64 Stamp() const { return stamp_; }

private:
    std::vector<TIndexDef> items_;
    quint64 stamp_ = 0;
};

// Field names separated by ';' (blanks around them ignored).
QStringList SplitFieldNames(const QString& names);

class TField {
public:
    TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size = 0,
           TFieldKind kind = fkData);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    const QString& FieldName() const { return fieldName_; }
    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind() const { return kind_; }
    int Size() const { return size_; }
    int Precision = 0;
    // The position among the data set's fields, and the column behind a data field (-1 for
    // a calculated or look-up field).
    int Index() const { return index_; }
    int FieldNo() const { return column_ + 1; }
    bool Calculated() const { return kind_ != fkData; }
    bool IsBlob() const { return dataType_ == ftBlob || dataType_ == ftMemo; }

    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    QString DisplayFormat;
    QString EditFormat;
    QString EditMask;
    int DisplayWidth = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;

    // Look-up fields: the value of LookupResultField in the row of LookupDataSet whose
    // LookupKeyFields equal this data set's KeyFields.
    TDataSet* LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;
    // Keeps the looked-up values by key, so a grid does not search the look-up data set for
    // every row; RefreshLookupList forgets them after that data set changed.
    bool LookupCache = false;
    void RefreshLookupList() { lookupList_.clear(); }

    std::function<void(TField&)> OnChange;
    std::function<void(TField&)> OnValidate;
    std::function<void(TField&, QString& text, bool displayText)> OnGetText;
    std::function<void(TField&, const QString& text)> OnSetText;

    bool IsNull() const;
    void Clear();
    // The value as its type holds it (null, int, double, bool, QString, QDate, QTime,
    // QDateTime, QByteArray).
    QVariant Value() const;
    void SetValue(const QVariant& value);
    // The value as SetValue would store it (converted to the field's type, EDatabaseError
    // when it does not convert), without touching the record.
    QVariant Converted(const QVariant& value) const { return Convert(value); }
    Variant AsVariant() const;
    void SetAsVariant(const Variant& value);
    QVariant OldValue() const;

    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    // What AsFloat gives for a stored value of this field that is a double, or a whole number
    // the field's type reads as one; false for anything else (a null, a text, a whole number
    // out of the field's range), which AsFloat converts the general way.
    bool FloatOfStored(const QVariant& raw, double& value) const
    {
        const int type = raw.data_ptr().typeId();
        if (type == QMetaType::Double) {
            value = raw.data_ptr().get<double>();
            return true;
        }
        if (type != QMetaType::LongLong && type != QMetaType::Int) return false;
        const qlonglong whole =
            type == QMetaType::Int ? qlonglong(raw.data_ptr().get<int>()) : raw.data_ptr().get<qlonglong>();
        switch (dataType_) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
            if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return false;
            value = double(whole);
            return true;
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD: value = double(whole); return true;
        default: return false;
        }
    }
    // The number a number field holds as it was stored: a double or a whole number in a
    // float, currency or BCD field, a whole number in a whole-number field's range; false
    // for anything else (a null, a text, a value the field's type would convert otherwise),
    // which the caller reads the general way.
    bool StoredNumber(double& value) const;
    double AsCurrency() const { return AsFloat(); }
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    // Raise EDatabaseError when the value does not fit the field's type; the record is left
    // as it was.
    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value) { SetAsFloat(value); }
    void SetAsBoolean(bool value);
    void SetAsDateTime(TDateTime value);
    void SetAsDate(const QDate& value);

    QString Text() const;
    QString DisplayText() const;
    void SetText(const QString& text);

    bool CanModify() const;

private:
    friend class TDataSet;
    QVariant Convert(const QVariant& value) const;
    [[noreturn]] void ConvertError(const QVariant& value) const;

    TDataSet* dataSet_;
    QString fieldName_;
    TFieldType dataType_;
    int size_;
    TFieldKind kind_;
    QString displayLabel_;
    int index_ = -1;
    int column_ = -1;  // data column, or slot of a calculated field
    QHash<QString, QVariant> lookupList_;
};

class TFields {
public:
    int Count() const { return int(items_.size()); }
    TField& Fields(int index) const { return *items_.at(size_t(index)); }
    TField& operator[](int index) const { return Fields(index); }
    // The first field of the name, compared without case. A data set of many fields is
    // searched by name for every value a run of records reads and writes, so the names are
    // kept in a hash table, made again after the list changed.
    TField* FindField(const QString& name) const;
    int IndexOf(const TField* field) const;

private:
    friend class TDataSet;
    using TItems = std::vector<std::unique_ptr<TField>>;
    // The fields in their order; whatever may change the list through it (adding, removing,
    // writable access to an element) marks the name table as out of date.
    class TList {
    public:
        size_t size() const { return items_.size(); }
        bool empty() const { return items_.empty(); }
        const std::unique_ptr<TField>& at(size_t i) const { return items_.at(i); }
        const std::unique_ptr<TField>& operator[](size_t i) const { return items_[i]; }
        std::unique_ptr<TField>& operator[](size_t i)
        {
            changed_ = true;
            return items_[i];
        }
        std::unique_ptr<TField>& back()
        {
            changed_ = true;
            return items_.back();
        }
        void push_back(std::unique_ptr<TField> f)
        {
            changed_ = true;
            items_.push_back(std::move(f));
        }
        void clear()
        {
            changed_ = true;
            items_.clear();
        }
        TItems::iterator erase(TItems::iterator first, TItems::iterator last)
        {
            changed_ = true;
            return items_.erase(first, last);
        }
        TItems::iterator begin()
        {
            changed_ = true;
            return items_.begin();
        }
        TItems::iterator end()
        {
            changed_ = true;
            return items_.end();
        }
        TItems::const_iterator begin() const { return items_.begin(); }
        TItems::const_iterator end() const { return items_.end(); }
        // True once after each change.
        bool TakeChanged() const
        {
            const bool c = changed_;
            changed_ = false;
            return c;
        }

    private:
        TItems items_;
        mutable bool changed_ = true;
    };
    TList items_;
    // Open addressing over the names folded to lower case: field index + 1, 0 for a free
    // slot. Empty when a name is not plain ASCII (then the fields are searched in turn).
    mutable std::vector<int> names_;
    mutable bool byTable_ = false;
    void MakeNameTable() const;
};
