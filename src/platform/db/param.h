#pragma once
// TParam and TParams: the named parameters of a statement, bound by name, never spliced into
// the SQL text.

#include "platform/base/date_time.h"
#include "platform/base/variant.h"
#include "platform/db/db_types.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TParam {
public:
    explicit TParam(QString name = {}, TParamType type = ptInput) : Name(std::move(name)), ParamType(type) {}

    QString Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptInput;

    bool IsNull() const { return value_.isNull(); }
    bool Bound() const { return bound_; }
    void Clear() { value_ = QVariant(); bound_ = true; }

    const QVariant& Value() const { return value_; }
    void SetValue(const QVariant& value);

    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    Variant AsVariant() const;
    void SetAsVariant(const Variant& v);
    void SetAsString(const QString& v) { Set(ftString, v); }
    void SetAsInteger(int v) { Set(ftInteger, v); }
    void SetAsFloat(double v) { Set(ftFloat, v); }
    void SetAsCurrency(double v) { Set(ftCurrency, v); }
    void SetAsBoolean(bool v) { Set(ftBoolean, v); }
    void SetAsDate(const QDate& v) { Set(ftDate, v); }
    void SetAsDate(TDateTime v) { Set(ftDate, ToQDate(v)); }
    void SetAsDateTime(TDateTime v) { Set(ftDateTime, ToQDateTime(v)); }

private:
    void Set(TFieldType type, const QVariant& v);
    QVariant value_;
    bool bound_ = false;
};

// A statement with its :NAME markers turned into positional ones, and the names in order
// (a name may repeat).
struct TParsedSql {
    QString Sql;
    std::vector<QString> Names;
};
TParsedSql ParseSqlParams(const QString& sql);

class TParams {
public:
    TParams() = default;
    TParams(const TParams& other);
    TParams& operator=(const TParams& other);

    int Count() const { return int(items_.size()); }
    TParam& Items(int index) const { return *items_.at(size_t(index)); }
    TParam& operator[](int index) const { return Items(index); }
    // Names compare without regard to case, as the engine's do.
    TParam* FindParam(const QString& name) const;
    // Raises EDatabaseError for an unknown name.
    TParam& ParamByName(const QString& name) const;
    TParam& CreateParam(TFieldType type, const QString& name, TParamType paramType);
    void Clear() { items_.clear(); }
    // Copies the values of the same-named parameters of `other`.
    void AssignValues(const TParams& other);

    // Rebuilds the list from the :NAME markers of `sql`, keeping the values of the names
    // that stay.
    void ParseSQL(const QString& sql);
    // The same from the text as parsed already.
    void ParseSQL(const TParsedSql& parsed);

private:
    std::vector<std::unique_ptr<TParam>> items_;
};

