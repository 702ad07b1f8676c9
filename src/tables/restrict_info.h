#pragma once
// TRestrictInfo: the key restriction of a table: up to four key fields and the leading key
// values in use, the last of which may be a prefix. Extended tables own one and apply it,
// table forms store it with their published properties.

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class TField;
class TTblInfo;

namespace TblMsg {
inline constexpr int CannotSetIndex = 10019;
inline constexpr int KeyRestrictionError = 10032;
inline constexpr int NoCompatibleOrders = 10033;
inline constexpr int NoKeyField = 10034;
}  // namespace TblMsg

// The parameters of a restricted look-up: up to four key values in use, the last of which may
// be a prefix, and a caption for the window that shows the restricted rows.
struct TRestrictParam {
    QString Values[4];
    int Count = 0;
    bool CheckPrefix = false;
    QString Caption;
};

// A restriction's condition with its values as parameters: `:name` in the text, the typed
// values bound under those names (strings, QDate, numbers).
struct TBoundSQL {
    QString Text;
    std::vector<std::pair<QString, QVariant>> Params;
};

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
    // Lays the key fields (when the source has any) and the key values with their date marks
    // (when it has fields or values) of another restriction over this one, and its key
    // expression and caption when not empty. Nothing happens for null.
    void Merge(const TRestrictInfo* source);
    // The key values, their count, the prefix flag and (when not empty) the caption of a
    // look-up's parameters; the key fields stay. Nothing happens for null.
    void SetFromParam(const TRestrictParam* param);
    // NumKeyFields from the leading non-empty key fields; NumKeyVals, when 0, from the leading
    // non-empty key values among them; never more values than key fields.
    void CountKeys();
    bool HasKeys();
    void ClearKeyValues();
    // Exact comparison with the key fields whose values are in use.
    bool IsKeyField(const QString& fieldName) const;
    // The WHERE condition of the restriction in parentheses (empty when no value is in use),
    // the key fields prefixed by `prefix`; the kinds of the fields and the server kind come
    // from the description, without one from the key fields' dataset fields. Numbers must
    // read as numbers and dates as dates (10032 with the reason otherwise); a missing field
    // raises the table error 10021. Names are checked and quoted the server kind's way.
    QString BuildSQL(const QString& prefix, const TTblInfo* description) const;
    // The same condition with the values bound: parameters `paramPrefix`0, 1, ... (a key of
    // blanks takes a second one with its own suffix "B").
    TBoundSQL BuildSQLBound(const QString& prefix, const TTblInfo* description,
                            const QString& paramPrefix = QStringLiteral("RKEY")) const;

    QString KeyField[kMaxKeys];
    QString KeyVal[kMaxKeys];
    // Per value: a date written as text in the package's date form, parsed when its field is
    // a date field (stored with the values as one byte each).
    bool KeyDateText[kMaxKeys] = {false, false, false, false};
    qint32 NumKeyFields = 0;
    qint32 NumKeyVals = 0;
    bool CheckPrefix = false;
    bool HideKeyColumns = true;
    QString KeyExpr;
    // Added by callers to the caption of the window that shows the restricted table.
    QString Caption;
    TField* KeyFieldObj[kMaxKeys] = {nullptr, nullptr, nullptr, nullptr};
};
