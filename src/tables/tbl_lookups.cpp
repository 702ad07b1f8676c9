// What other code looks up in a table description, and the values its fields take.

#include "tables/tbl_info.h"

#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/os/system_info.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"

#include <algorithm>

namespace {

// FindIndexByKeyText compares no more names than this: a longer key text is cut, so an index that
// agrees in the first 16 names is found whatever follows them.
constexpr int kMaxKeyNames = 16;

// The ';'-separated names of a key, blanks around them skipped.
QStringList KeyNames(const QString& key)
{
    // Empty parts are kept, so positions hold: "A; B" gives "A" and "B", "A;" gives "A" and an
    // empty name, and an empty key gives one empty name, not an empty list.
    QStringList names;
    for (const QString& part : key.split(u';')) names << part.trimmed();
    return names;
}

// Tells whether the key begins with the first `count` names, in the same order and the same letter
// case. For names A, B and a count of 2 the key "A;B;C" passes, "B;A" and "A" do not. A count of 0
// passes with any key.
bool KeyStartsWith(const QString& key, const QStringList& names, int count)
{
    const QStringList keyNames = KeyNames(key);
    if (count > keyNames.size() || count > names.size()) return false;
    for (int i = 0; i < count; ++i)
        if (keyNames[i] != names[i]) return false;
    return true;
}

// Applies one of the TblCompare codes to two values of one type. An unknown code answers false, so
// CompareValue then fails the value instead of letting it through.
template <class T>
bool Compare(const T& a, int op, const T& b)
{
    switch (op) {
    case TblCompare::Less: return a < b;
    case TblCompare::Equal: return a == b;
    case TblCompare::Greater: return a > b;
    case TblCompare::LessEqual: return a <= b;
    case TblCompare::GreaterEqual: return a >= b;
    default: return false;
    }
}

}  // namespace

// --- finding ---

TTblField* TTblInfo::FindFieldByName(const QString& name) const
{
    // A blank name names no field (told without making the trimmed copy).
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); })) return nullptr;
    return Fields.FindByName(name);
}

// The first match in the description's order, letter case ignored, or null. The field stays owned
// by Fields, so the pointer is good only while the description keeps that field.
TTblField* TTblInfo::FindField(const QString& alias) const
{
    for (const auto& f : Fields)
        if (AnsiSameText(f->Alias, alias)) return f.get();
    return nullptr;
}

// There is no test for a blank name here, unlike FindFieldByName: an empty element matches the
// first field whose ElementName is empty.
TTblField* TTblInfo::FindFieldByArrayElement(const QString& element) const
{
    for (const auto& f : Fields)
        if (AnsiSameText(f->ElementName, element)) return f.get();
    return nullptr;
}

// A field marked as auto-increment but not physical is passed over, since the table itself has no
// such column.
TTblField* TTblInfo::FindAutoIncField() const
{
    for (const auto& f : Fields)
        if (f->Physical && f->SubType == TblSubtype::AutoInc) return f.get();
    return nullptr;
}

// For callers that cannot go on without the field: an unknown alias raises, where FindField
// answers null.
QString TTblInfo::FieldNameByAlias(const QString& alias) const
{
    if (const TTblField* f = FindField(alias)) return f->FieldName;
    // The table line stands even for a description without an alias.
    throw Exception(FormatTblString(TblMsg::TableLine, {Alias}) +
                    FormatTblString(TblMsg::NoFieldAlias, {alias}));
}

// The first index whose key starts with these names, so a wider index serves too: names A, B find
// an index on "A;B;C" if it stands before the one on "A;B".
TTblIndex* TTblInfo::FindIndexByFields(const QStringList& names, int count) const
{
    for (const auto& x : Indexes)
        if (KeyStartsWith(x->Key, names, count)) return x.get();
    return nullptr;
}

TTblIndex* TTblInfo::FindIndexByKeyText(const QString& text) const
{
    const QStringList names = KeyNames(text).mid(0, kMaxKeyNames);
    return FindIndexByFields(names, static_cast<int>(names.size()));
}

// --- lists ---

QString TTblInfo::TypeText(const TTblField& field)
{
    // The kind's letter followed by the size. A number of length 10 with 2 decimals adds "10.2",
    // with 0 decimals "10"; with length 0 the letter stands alone and the decimals are dropped
    // too.
    QString text(KindLetter(field.Kind));
    if (field.Kind == TblKind::Number) {
        if (field.Length > 0) {
            text += QString::number(field.Length);
            if (field.Decimals > 0) text += u'.' + QString::number(field.Decimals);
        }
    } else if (field.Kind == TblKind::Character && field.Length > 0) {
        text += QString::number(field.Length);
    }
    return text;
}

// Each line carries its field as the attached object, a plain pointer into this description: the
// list must not be used for it once the fields are gone.
void TTblInfo::FillFieldList(TStringList* strings, bool withTypes) const
{
    if (!strings) return;
    strings->Clear();
    for (const auto& f : Fields) {
        // Because of this skip a line's position may differ from the field's position in Fields;
        // go by the attached object.
        if (!f->Physical) continue;
        QString text = f->FieldName;
        if (withTypes) {
            text += QStringLiteral(" - [") + TypeText(*f);
            if (!f->Caption.isEmpty()) text += QStringLiteral(", ") + f->Caption;
            text += u']';
        }
        strings->AddObject(text, f.get());
    }
}

// --- dataset fields ---

void TTblInfo::CreateFields(TDataSet& dataSet) const
{
    // Adds the dataset fields in the description's order. A special field other than text or GUID
    // gets none, so the dataset can hold fewer fields than there are physical ones.
    for (const auto& f : Fields) {
        if (!f->Physical) continue;
        switch (f->Kind) {
        case TblKind::Number: dataSet.AddField(f->FieldName, ftFloat); break;
        case TblKind::Character: dataSet.AddField(f->FieldName, ftString, f->Length); break;
        case TblKind::Date: dataSet.AddField(f->FieldName, ftDate); break;
        case TblKind::Logical: dataSet.AddField(f->FieldName, ftBoolean); break;
        case TblKind::Special:
            if (f->SubType == TblSubtype::Text) dataSet.AddField(f->FieldName, ftString, f->Length);
            // A GUID is held as its text, so that its default can be given.
            else if (f->SubType == TblSubtype::Guid) dataSet.AddField(f->FieldName, ftString, 36);
            break;
        default: break;
        }
    }
}

// --- values ---

QString NewGuidText()
{
    // Without the braces the text is 36 characters, 32 digits and 4 hyphens, which is the width
    // CreateFields gives a GUID field.
    QString guid = NewGuidString();
    guid.remove(u'{');
    guid.remove(u'}');
    return guid;
}

// Puts the description's default into the data field. The reserved words are tried before the
// plain value, and an empty default sets the field to null. Any exception becomes a false answer.
bool TTblField::ApplyDefault(TTblField& field, TField& dataField)
{
    const bool readOnly = dataField.ReadOnly;
    dataField.ReadOnly = false;
    bool ok = true;
    try {
        const QString& value = field.DefaultValue;
        if (value == TblString(TblMsg::DefaultDate)) {
            if (field.Kind == TblKind::Date)
                dataField.SetAsDate(ToQDate(Date()));
            else if (field.Kind == TblKind::Character)
                dataField.SetAsString(TimeToStr(Now()));
            else if (field.Kind == TblKind::Special && field.SubType == TblSubtype::Guid)
                dataField.SetAsString(NewGuidText());
        } else if (value == TblString(TblMsg::DefaultUser) && field.Kind == TblKind::Character) {
            QString name = GetTblServices().LogonUserName();
            // The second source of a name is asked only when the field must not be empty;
            // otherwise a blank logon name is stored as it is.
            if (name.trimmed().isEmpty() && field.NotNull) name = NetUserName();
            dataField.SetAsString(name);
        } else if (value == TblString(TblMsg::DefaultUnique)) {
            if (field.Kind == TblKind::Number || field.Kind == TblKind::Character) {
                // A field outside any description asks for its number with empty table and
                // database names.
                const QString table = field.Info ? field.Info->PhysicalName : QString();
                const QString database = field.Info ? field.Info->Database : QString();
                const qint64 id = GetTblServices().NewId(table, database, field.FieldName, 1);
                if (field.Kind == TblKind::Number)
                    dataField.SetValue(QVariant(id));
                else
                    dataField.SetAsString(QString::number(id));
            }
        } else if (!value.isEmpty()) {
            dataField.SetAsString(value);
        } else {
            dataField.Clear();
        }
    } catch (...) {
        ok = false;
    }
    // Reached after a failure as well, because the handler above swallows it; the field would
    // otherwise stay writable.
    dataField.ReadOnly = readOnly;
    return ok;
}

// Checks the field's present value against a bound written as text. Where there is nothing to
// compare (no data field, a null value, an empty bound, another kind) the answer is true.
// Exceptions from converting the bound go to the caller.
bool TTblField::CompareValue(const TTblField& field, int op, const QString& bound)
{
    const TField* df = field.Field;
    if (!df || df->IsNull() || bound.isEmpty()) return true;
    switch (field.Kind) {
    // Compared as numbers, 9.5 is less than "10"; the text comparison of the next case would put
    // "9.5" after "10".
    case TblKind::Number: return Compare(df->AsFloat(), op, StrToFloat(bound));
    case TblKind::Character: return Compare(df->AsString(), op, bound);
    case TblKind::Date:
        // Both sides become day numbers, so a time of day in the field counts: noon of the bound's
        // own day is greater than the bound.
        return Compare(static_cast<double>(df->AsDateTime()), op,
                       static_cast<double>(StrToDate(bound)));
    default: return true;
    }
}

// --- field types of existing tables ---

int FieldTypeToKind(TFieldType type, int& subtype)
{
    int kind = 0;
    FieldTypeToKindOut(type, kind, subtype);
    return kind;
}

void FieldTypeToKindOut(TFieldType type, int& kind, int& subtype)
{
    // Cleared first, so types that set no subtype, such as strings and dates, do not leave the
    // caller's old value in place.
    subtype = 0;
    switch (type) {
    case ftString: kind = TblKind::Character; break;
    case ftSmallint: kind = TblKind::Number; subtype = TblSubtype::ShortInt; break;
    case ftInteger:
    // BIGINT, and NUMERIC(18,0) where the server reads it so, hold whole numbers.
    case ftLargeint: kind = TblKind::Number; subtype = TblSubtype::LongInt; break;
    case ftWord: kind = TblKind::Number; subtype = TblSubtype::Word; break;
    case ftBoolean: kind = TblKind::Logical; subtype = TblSubtype::LogicalFromTable; break;
    case ftFloat: kind = TblKind::Number; subtype = TblSubtype::LongFloat; break;
    case ftCurrency: kind = TblKind::Number; subtype = TblSubtype::Money; break;
    case ftBCD: kind = TblKind::Number; subtype = TblSubtype::Bcd; break;
    case ftDate:
    case ftTime: kind = TblKind::Date; break;
    case ftDateTime: kind = TblKind::Special; subtype = TblSubtype::TimeStamp; break;
    case ftAutoInc: kind = TblKind::Number; subtype = TblSubtype::AutoInc; break;
    case ftMemo: kind = TblKind::Special; subtype = TblSubtype::Text; break;
    case ftBytes:
    case ftBlob: kind = TblKind::Special; subtype = TblSubtype::Image; break;
    // A type without a counterpart here gets 255 and subtype 0; the caller has to test for it.
    default: kind = 255; break;
    }
}
