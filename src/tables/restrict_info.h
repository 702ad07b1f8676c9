#pragma once
// TRestrictInfo: the key restriction of a table: up to four key fields and the leading key
// values in use, the last of which may be a prefix. Extended tables own one and apply it,
// table forms store it with their published properties.

#include <QString>
#include <QVariant>

#include <vector>

class TField;
class TTblInfo;

class TRestrictInfo {
public:
    static constexpr int kMaxKeys = 4;

    // The published properties in the order they are streamed, with their defaults.
    struct TProperty {
        const char16_t* Name;
        QMetaType::Type Type;
        QVariant Default;
    };
    static const std::vector<TProperty>& PublishedProperties();
    // Read and written by name; an unknown name reads as an invalid QVariant and is ignored.
    QVariant GetProperty(const QString& name) const;
    void SetProperty(const QString& name, const QVariant& value);

    // Every field, field objects included.
    void Assign(const TRestrictInfo& source);
    // Lays the key fields (when the source has any) and the key values (when it has fields or
    // values) of another restriction over this one, and its key expression when not empty.
    void AssignKeys(const TRestrictInfo* source);
    // NumKeyFields from the leading non-empty key fields; NumKeyVals, when 0, from the leading
    // non-empty key values among them.
    void CountKeys();
    bool HasKeys();
    void ClearKeyVals();
    // Exact comparison with the key fields whose values are in use.
    bool IsKeyField(const QString& fieldName) const;
    // The WHERE condition of the restriction in parentheses (empty when no value is in use),
    // the key fields prefixed by `prefix`; the kinds of the fields and the server kind come
    // from the description, without one from the key fields' dataset fields. Numbers must
    // read as numbers and dates as dates; a missing field raises the table error 10021.
    QString BuildSQL(const QString& prefix, const TTblInfo* description) const;

    QString KeyField[kMaxKeys];
    QString KeyVal[kMaxKeys];
    quint8 KeyMark[kMaxKeys] = {0, 0, 0, 0};
    qint32 NumKeyFields = 0;
    qint32 NumKeyVals = 0;
    bool CheckPrefix = false;
    bool HideKeyColumns = true;
    QString KeyExpr;
    TField* KeyFieldObj[kMaxKeys] = {nullptr, nullptr, nullptr, nullptr};
};
