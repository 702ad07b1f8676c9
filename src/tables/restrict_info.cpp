/*
 * Holds a restriction of up to kMaxKeys key fields with their values and turns it into an SQL
 * condition. Values come in through the named properties, Merge or SetFromParam; CountKeys then
 * settles how many of them apply, and the two builders read that count without recounting. Both
 * builders run the same BuildCondition, which finds the type of a key from the table description
 * or from the resolved field and leaves the comparison to TKeyWriter. The only difference between
 * them is whether a TBoundSQL is passed to collect parameters.
 */
#include "tables/restrict_info.h"

#include "common/common_messages.h"
#include "common/mvalue.h"
#include "common/sql_literal.h"
#include "platform/base/exception.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/db/db_dataset.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"

#include <algorithm>
#include <cmath>

namespace {

enum class KeyKind { String, Date, Number, Logical, Other };

// Used when a description is given; KindOfField is its counterpart without one. Both lead to the
// same KeyKind, so the writer need not know where the type came from.
KeyKind KindOfDescription(int kind)
{
    switch (kind) {
    case TblKind::Character: return KeyKind::String;
    case TblKind::Date: return KeyKind::Date;
    case TblKind::Number: return KeyKind::Number;
    case TblKind::Logical: return KeyKind::Logical;
    default: return KeyKind::Other;
    }
}

KeyKind KindOfField(const TField* field)
{
    // A key whose field was never resolved is compared as the text it is.
    if (!field) return KeyKind::String;
    const TFieldType type = field->DataType();
    if (type == ftString || type == ftMemo) return KeyKind::String;
    if (type == ftDate || type == ftDateTime) return KeyKind::Date;
    if (type == ftBoolean) return KeyKind::Logical;
    if (IsNumericType(type)) return KeyKind::Number;
    return KeyKind::Other;
}

// The server kind decides how identifiers, dates and logical values are written. A field that is
// missing, outside a TDBDataSet or in a closed data set gives skLocal.
int ServerKindOfField(const TField* field)
{
    auto* dataSet = field ? dynamic_cast<TDBDataSet*>(field->DataSet()) : nullptr;
    if (dataSet && dataSet->Active()) return dataSet->Database().ServerKind();
    return skLocal;
}

// Writes the comparisons of the keys either with literals or with bound parameters; one code
// for both forms, so that they cannot drift apart.
class TKeyWriter {
public:
    // A null `bound` selects literals; otherwise values are appended to it, so it must outlive the
    // writer. The alias serves only the error raised by Refuse.
    TKeyWriter(const QString& alias, TBoundSQL* bound, const QString& paramPrefix)
        : alias_(alias), bound_(bound), paramPrefix_(paramPrefix)
    {
    }

    // `key` is the position of the key and becomes part of the parameter name. Trailing blanks of
    // the stored value are ignored, except where a text consists of nothing else.
    QString Condition(const QString& f, const QString& stored, KeyKind kind, int serverKind, int key)
    {
        const QString w = TrimRight(stored);
        switch (kind) {
        case KeyKind::String: {
            if (!w.isEmpty()) return f + u'=' + Text(w, key, QString());
            // An empty text is looked for as NULL and as a single blank, since either can stand
            // for it in a table. Two stored blanks, bound with prefix K at key 0, give (F IS NULL
            // OR F=:K0 OR F=:K0B), with one blank in K0 and two in K0B. The suffix B keeps the two
            // names apart, and the brackets keep the ORs together when further keys are joined
            // with AND.
            QString sql = u'(' + f + QStringLiteral(" IS NULL OR ") + f + u'=' + Text(QStringLiteral(" "), key, QString());
            // A value of several blanks also matches itself.
            if (stored.size() >= 2) sql += QStringLiteral(" OR ") + f + u'=' + Text(stored, key, QStringLiteral("B"));
            return sql + u')';
        }
        case KeyKind::Date: {
            // A blank date selects the rows without one; text that does not parse, or that parses
            // to a null date, is refused instead of selecting something else.
            if (Trim(w).isEmpty()) return f + QStringLiteral(" IS NULL");
            bool ok = false;
            const TMDate date = TMDate::Parse(w, ok);
            if (!ok || date.IsNull()) Refuse(CommonMessage(CommonText::BadDateFormat) + QStringLiteral(": ") + w);
            if (bound_) return f + u'=' + Bind(key, QString(), ToQDate(date.DateTime()));
            return f + u'=' + SqlKindDateLiteral(date, serverKind, true);
        }
        case KeyKind::Number: {
            QString literal;
            try {
                // Runs for the bound form too, so both forms refuse the same input, with the
                // table's alias added to the error.
                literal = SqlNumberLiteral(w);
            } catch (const Exception& e) {
                Refuse(e.Message());
            }
            if (bound_) {
                // The number the literal writes (trimmed at both ends, refused above when it
                // does not parse, rounded as the literal is), so that both forms select alike.
                double number = 0;
                TryStrToFloat(literal, number);
                // Whole values are bound as integers, so 12 goes as 12 and 12.5 as a double. The
                // limit lies below 2^53, up to which a double holds whole numbers exactly, and
                // well inside the range of qlonglong, so the cast loses nothing.
                const bool whole = number == std::floor(number) && std::fabs(number) < 9e15;
                return f + u'=' + Bind(key, QString(), whole ? QVariant(qlonglong(number)) : QVariant(number));
            }
            return f + u'=' + literal;
        }
        case KeyKind::Logical: {
            // The text is reduced to true or false first, so different spellings of the same truth
            // value give the same condition.
            const bool value = TMValue(w).AsBool();
            if (bound_) return f + u'=' + Bind(key, QString(), value);
            return f + u'=' + FmtSQL(TMValue(value), false, serverKind);
        }
        case KeyKind::Other: return f + u'=' + Text(w, key, QString());
        }
        return {};
    }

    // The value is escaped before the closing % is added, so a % or _ typed by the user matches
    // itself. The ESCAPE clause names the backslash because servers differ in whether they assume
    // one.
    QString Prefix(const QString& f, const QString& value, int key)
    {
        if (!bound_) return SqlLikePrefix(f, value);
        return f + QStringLiteral(" LIKE ") + Bind(key, QString(), SqlLikeEscape(value) + u'%') +
               QStringLiteral(" ESCAPE '\\'");
    }

private:
    // Marked noreturn because Condition goes on to use the parsed date or literal, which is only
    // valid when nothing was refused.
    [[noreturn]] void Refuse(const QString& reason) const
    {
        throw EXTableError(alias_, reason, TblMsg::KeyRestrictionError);
    }
    QString Text(const QString& value, int key, const QString& suffix)
    {
        return bound_ ? Bind(key, suffix, value) : SqlTextLiteral(value);
    }
    // Stores the value under prefix, key number and suffix, and returns the placeholder for the
    // text. Params therefore follow the order of the placeholders, and a caller that joins several
    // conditions in one statement needs a different prefix for each.
    QString Bind(int key, const QString& suffix, const QVariant& value)
    {
        const QString name = paramPrefix_ + QString::number(key) + suffix;
        bound_->Params.emplace_back(name, value);
        return u':' + name;
    }

    QString alias_;
    TBoundSQL* bound_;
    QString paramPrefix_;
};

// Joins one comparison per key value with AND. A count of zero or less gives an empty string, so a
// caller must then leave out its WHERE; a count above kMaxKeys is cut to the size of the arrays.
QString BuildCondition(const TRestrictInfo& r, const QString& prefix, const TTblInfo* description,
                       TBoundSQL* bound, const QString& paramPrefix)
{
    QString p = prefix;
    // Both "T" and "T." lead to T.FIELD, and an empty prefix to the bare field name.
    if (!p.isEmpty() && !p.endsWith(u'.')) p += u'.';
    const int count = std::min(r.NumKeyVals, TRestrictInfo::kMaxKeys);
    TKeyWriter writer(description ? description->Alias : QString(), bound, paramPrefix);
    QString sql;
    for (int i = 0; i < count; ++i) {
        const QString name = Trim(r.KeyField[i]);
        // Field names go into the text itself, as identifiers cannot be bound, so the name is
        // checked before anything is built from it.
        CheckSqlIdentifier(name);
        KeyKind kind;
        int serverKind;
        int length = 0;
        if (description) {
            // The description takes precedence over the field objects for both the type and the
            // server kind.
            const TTblField* field = description->FindFieldByName(name);
            // With a description, a key it does not know is an error, even if a field object was
            // resolved for it.
            if (!field) throw EXTableError(description->Alias, name, TblMsg::NoDescribedField);
            kind = KindOfDescription(field->Kind);
            serverKind = description->EffectiveServerKind();
            // Stays 0 for other kinds, which below means that a prefix is not cut.
            if (kind == KeyKind::String) length = field->Length;
        } else {
            kind = KindOfField(r.KeyFieldObj[i]);
            serverKind = ServerKindOfField(r.KeyFieldObj[i]);
            if (kind == KeyKind::String && r.KeyFieldObj[i] && r.KeyFieldObj[i]->DataType() == ftString)
                length = r.KeyFieldObj[i]->Size();
        }
        const QString f = p + SqlIdentifier(name, serverKind);
        if (!sql.isEmpty()) sql += QStringLiteral(" AND ");
        // A prefix typed past the field's length is cut to it: no value is longer, and a
        // pattern of any length never reaches the server's own limit.
        if (r.CheckPrefix && i == count - 1)
            sql += writer.Prefix(f, length > 0 ? TrimRight(r.KeyVal[i]).left(length) : TrimRight(r.KeyVal[i]), i);
        else
            sql += writer.Condition(f, r.KeyVal[i], kind, serverKind, i);
    }
    // The outer brackets let a caller add the condition to others with AND or OR; an empty one
    // stays empty instead of becoming "()".
    return Trim(sql).isEmpty() ? sql : u'(' + sql + u')';
}

}  // namespace

namespace {

using Getter = QVariant (*)(const TRestrictInfo&);
using Setter = void (*)(TRestrictInfo&, const QVariant&);

// Reads and writes one property without a switch over names: PropertyIndex finds the position in
// PublishedProperties, and the same position in kAccess holds the pair. An entry added to one list
// must be added at the same place in the other, or names reach the wrong member.
struct TAccess {
    Getter Get;
    Setter Set;
};

// In the order of PublishedProperties.
const TAccess kAccess[] = {
    {[](const TRestrictInfo& r) { return QVariant(r.KeyField[0]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyField[0] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyField[1]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyField[1] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyField[2]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyField[2] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyField[3]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyField[3] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.NumKeyFields); }, [](TRestrictInfo& r, const QVariant& v) { r.NumKeyFields = v.toInt(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.HideKeyColumns); }, [](TRestrictInfo& r, const QVariant& v) { r.HideKeyColumns = v.toBool(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyVal[0]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyVal[0] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyVal[1]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyVal[1] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyVal[2]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyVal[2] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyVal[3]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyVal[3] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.NumKeyVals); }, [](TRestrictInfo& r, const QVariant& v) { r.NumKeyVals = v.toInt(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.CheckPrefix); }, [](TRestrictInfo& r, const QVariant& v) { r.CheckPrefix = v.toBool(); }},
};

// The comparison is case-sensitive; -1 means an unknown name, which GetProperty answers with an
// invalid QVariant and SetProperty ignores.
int PropertyIndex(const QString& name)
{
    const auto& props = TRestrictInfo::PublishedProperties();
    for (size_t i = 0; i < props.size(); ++i)
        if (name == QString::fromUtf16(props[i].Name)) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Gives name, type and default value. HideKeyColumns is the one flag whose default is true.
const std::vector<TRestrictInfo::TProperty>& TRestrictInfo::PublishedProperties()
{
    static const std::vector<TProperty> props = {
        {u"KeyField0", QMetaType::QString, QString()}, {u"KeyField1", QMetaType::QString, QString()},
        {u"KeyField2", QMetaType::QString, QString()}, {u"KeyField3", QMetaType::QString, QString()},
        {u"NumKeyFields", QMetaType::Int, 0},          {u"HideKeyColumns", QMetaType::Bool, true},
        {u"KeyVal0", QMetaType::QString, QString()},   {u"KeyVal1", QMetaType::QString, QString()},
        {u"KeyVal2", QMetaType::QString, QString()},   {u"KeyVal3", QMetaType::QString, QString()},
        {u"NumKeyVals", QMetaType::Int, 0},            {u"CheckPrefix", QMetaType::Bool, false},
    };
    return props;
}

QVariant TRestrictInfo::GetProperty(const QString& name) const
{
    const int i = PropertyIndex(name);
    return i < 0 ? QVariant() : kAccess[i].Get(*this);
}

void TRestrictInfo::SetProperty(const QString& name, const QVariant& value)
{
    const int i = PropertyIndex(name);
    if (i >= 0) kAccess[i].Set(*this, value);
}

void TRestrictInfo::Assign(const TRestrictInfo& source) { *this = source; }

// Takes over only what the source really sets; a null source changes nothing. Fields and values
// are replaced as whole groups, so no key of the old set remains between the new ones.
void TRestrictInfo::Merge(const TRestrictInfo* source)
{
    if (!source) return;
    const int fields = std::clamp(source->NumKeyFields, 0, kMaxKeys);
    if (source->NumKeyFields > 0) {
        NumKeyFields = source->NumKeyFields;
        HideKeyColumns = source->HideKeyColumns;
        for (int i = 0; i < kMaxKeys; ++i) KeyField[i] = i < fields ? source->KeyField[i] : QString();
    }
    // New fields replace the values even when the source has none, because the old values belonged
    // to the old fields. A source with two fields and no values leaves NumKeyVals at 0 and the
    // values empty; one with a single value and no fields keeps the present fields.
    if (source->NumKeyVals > 0 || source->NumKeyFields > 0) {
        NumKeyVals = std::max(source->NumKeyVals, 0);
        CheckPrefix = source->CheckPrefix;
        const int vals = std::min(NumKeyVals, kMaxKeys);
        for (int i = 0; i < kMaxKeys; ++i) {
            if (i < vals) {
                KeyVal[i] = source->KeyVal[i];
                KeyDateText[i] = source->KeyDateText[i];
            } else {
                KeyVal[i].clear();
            }
        }
    }
    if (!source->KeyExpr.isEmpty()) KeyExpr = source->KeyExpr;
    if (!source->Caption.isEmpty()) Caption = source->Caption;
}

// Replaces the values but not the key fields. A Count of zero leaves values and prefix flag as
// they are, while the caption is taken over independently of it.
void TRestrictInfo::SetFromParam(const TRestrictParam* param)
{
    if (!param) return;
    if (param->Count > 0) {
        const int n = std::min(param->Count, kMaxKeys);
        // Positions past the count are emptied, so values of an earlier, longer parameter do not
        // remain.
        for (int i = 0; i < kMaxKeys; ++i) KeyVal[i] = i < n ? param->Values[i] : QString();
        NumKeyVals = n;
        CheckPrefix = param->CheckPrefix;
    }
    if (!param->Caption.isEmpty()) Caption = param->Caption;
}

// Fields are counted up to the first empty name, so A, empty, C counts as 1. Values are counted
// the same way only when NumKeyVals is 0; a count that was set is kept, which lets an empty value
// restrict to rows where the field is empty.
void TRestrictInfo::CountKeys()
{
    NumKeyFields = 0;
    while (NumKeyFields < kMaxKeys && !KeyField[NumKeyFields].isEmpty()) ++NumKeyFields;
    if (NumKeyVals == 0)
        while (NumKeyVals < NumKeyFields && !KeyVal[NumKeyVals].isEmpty()) ++NumKeyVals;
    // Values claimed beyond the key fields (a stored count above four among them) have no
    // field to restrict.
    NumKeyVals = std::clamp(NumKeyVals, 0, NumKeyFields);
}

// Not const, because it settles both counts as a side effect; a call before the builders keeps
// them from meeting a value without a field.
bool TRestrictInfo::HasKeys()
{
    CountKeys();
    return NumKeyVals > 0;
}

// Both steps are needed: with the count alone at 0, the next CountKeys would find the old texts
// and count them again.
void TRestrictInfo::ClearKeyValues()
{
    for (QString& v : KeyVal) v.clear();
    NumKeyVals = 0;
}

// Looks only at keys that have a value in force, so a key field beyond NumKeyVals gives false. The
// name must match exactly, including case.
bool TRestrictInfo::IsKeyField(const QString& fieldName) const
{
    for (int i = 0; i < std::min(NumKeyVals, kMaxKeys); ++i)
        if (KeyField[i] == fieldName) return true;
    return false;
}

QString TRestrictInfo::BuildSQL(const QString& prefix, const TTblInfo* description) const
{
    return BuildCondition(*this, prefix, description, nullptr, QString());
}

// The text and the parameters belong together: the placeholders in Text are named as in Params,
// and both are filled in the same pass.
TBoundSQL TRestrictInfo::BuildSQLBound(const QString& prefix, const TTblInfo* description,
                                      const QString& paramPrefix) const
{
    TBoundSQL bound;
    bound.Text = BuildCondition(*this, prefix, description, &bound, paramPrefix);
    return bound;
}
