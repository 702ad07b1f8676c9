/*
 * Turns condition values to and from text, binds a condition to fields of a data set, and tests
 * the current record against it. BindFields must come first: it fills the field references and,
 * through Classify, the value kind that picks the matcher. Matches and MatchesEmpty then take the
 * converted values from Prepare and hand them to the text, number or date matcher. The matchers
 * and the SQL built for a group share the trimming and value helpers here, so a change in one has
 * to be mirrored in the other.
 */
#include "tables/cond_item.h"

#include "common/similar_text.h"
#include "common/sql_literal.h"
#include "common/token_list.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tables/cond_group.h"
#include "tables/cond_values.h"
#include "tables/cond_messages.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

QString CondOpName(int code) { return QString::fromUtf16(CondOpInfo(code).Name); }
QString CondOpCaption(int code) { return QString::fromUtf16(CondOpInfo(code).Caption); }
bool CondOpTextOnly(int code) { return CondOpInfo(code).TextOnly; }

QString CondValueText(const TParam& value)
{
    const QVariant& v = value.Value();
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return DateToStr(FromQDate(v.toDate()));
    case QMetaType::QDateTime: {
        const TDateTime dt = FromQDateTime(v.toDateTime());
        // A moment at exactly midnight is shown as a date alone; one at 14:30 keeps its time.
        return TimeOf(dt).Val == 0 ? DateToStr(dt) : DateTimeToStr(dt);
    }
    case QMetaType::Double: return FloatToStr(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

void SetCondValueText(TParam& value, const QString& text)
{
    // A value without a type takes the text untouched, blanks included, and an empty text stays a
    // text instead of becoming null.
    if (value.DataType == ftUnknown) {
        value.SetAsString(text);
        return;
    }
    // Tested before trimming, so a text of blanks alone does not become null here but goes on to
    // the conversion of its type.
    if (text.isEmpty()) {
        value.Clear();
        return;
    }
    const QString t = Trim(text);
    switch (value.DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: value.SetValue(StrToInt(t)); break;
    case ftLargeint: value.SetValue(StrToInt64(t)); break;
    case ftFloat:
    case ftCurrency:
    case ftBCD: value.SetValue(StrToFloat(t)); break;
    case ftBoolean: {
        // Accepts the two words in any case, then any integer, where nonzero is true: "5" gives
        // true.
        if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1") value.SetValue(true);
        else if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0") value.SetValue(false);
        else value.SetValue(StrToInt(t) != 0);  // raises the conversion error for a non-number
        break;
    }
    case ftDate: value.SetValue(ToQDate(StrToDate(t))); break;
    case ftDateTime: value.SetValue(ToQDateTime(StrToDateTime(t))); break;
    case ftTime: value.SetValue(ToQDateTime(StrToTime(t)).time()); break;
    // Text keeps its outer blanks, because coLiteral and coContains compare with them.
    default: value.SetValue(text); break;
    }
}

// A null value counts as 0. Held text goes through SqlNumberLiteral first, the same path
// BuildWhere uses, so matching and SQL read one number from it.
double CondValueNumber(const TParam& value)
{
    const QVariant& v = value.Value();
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toDouble();
    default: return StrToFloat(SqlNumberLiteral(CondValueText(value)));
    }
}

// The time of day is dropped, so conditions work on whole days. A null value gives a default
// TMDate; Prepare tests for null itself before calling.
TMDate CondValueDate(const TParam& value)
{
    const QVariant& v = value.Value();
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return TMDate(FromQDate(v.toDate()), false);
    case QMetaType::QDateTime: return TMDate(DateOf(FromQDateTime(v.toDateTime())), false);
    default: return TMDate(StrToDate(Trim(CondValueText(value))), false);
    }
}

TCondItem::TCondItem(TCondGroup* collection) : collection_(collection) {}

TCondItem::~TCondItem() = default;

// The owning group and RawData stay as they are. Field references are copied as plain pointers, so
// the copy points at the same fields as the source until it is bound again.
void TCondItem::Assign(const TCondItem& other)
{
    if (&other == this) return;
    ID = other.ID;
    Name = other.Name;
    FieldNames = other.FieldNames;
    Op = other.Op;
    ClientOnly = other.ClientOnly;
    Kind = other.Kind;
    Value1 = other.Value1;
    Value2 = other.Value2;
    FieldCount = other.FieldCount;
    BoundFields = other.BoundFields;
    HasLookup = other.HasLookup;
    LookupSource = other.LookupSource;
    LookupForm = other.LookupForm;
    LookupField = other.LookupField;
    LookupRestrict = other.LookupRestrict;
    LookupPrefix = other.LookupPrefix;
    LookupFilter = other.LookupFilter;
    LookupCaption = other.LookupCaption;
    CallLookupEvent = other.CallLookupEvent;
    prepared_ = {};
}

// A name that is not found still takes its slot, so FieldCount counts names, not usable fields,
// and readers of BoundFields must skip null entries.
void TCondItem::BindFields(const TDataSet& dataSet)
{
    BoundFields.fill(nullptr);
    FieldCount = 0;
    int position = 1;
    // The first token is always taken, so an empty list binds one empty reference.
    do {
        const QString name = NextToken(FieldNames, position);
        BoundFields[size_t(FieldCount++)] = name.isEmpty() ? nullptr : dataSet.FindField(name);
    } while (FieldCount < kMaxCondFields && position > 0);
    Classify(false, false);
}

// The first field decides for all the others. ClientOnly is only ever switched on here, and a type
// the switch does not list leaves Kind as it was.
bool TCondItem::Classify(bool noClientOnly, bool noMemo)
{
    const TField* first = FieldCount > 0 ? BoundFields[0] : nullptr;
    if (!first) {
        Op = coNone;
        return true;
    }
    switch (first->DataType()) {
    case ftString: Kind = cvkText; break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint: Kind = cvkNumber; break;
    case ftDate:
    case ftDateTime: Kind = cvkDate; break;
    case ftMemo:
        // A memo is allowed only when neither flag forbids it, and then just for matching fetched
        // records.
        if (noClientOnly || noMemo) {
            Op = coNone;
            return true;
        }
        Kind = cvkText;
        ClientOnly = true;
        break;
    case ftBlob:
    case ftBytes:
        Op = coNone;
        return true;
    default: break;
    }
    if (first->Calculated()) {
        if (noClientOnly) {
            Op = coNone;
            return true;
        }
        ClientOnly = true;
    }
    return false;
}

void TCondItem::GetText(const QString& caption, QString& text) const
{
    const bool isText = Kind == cvkText;
    int shown = Op;
    // A range with one bound is worded as a plain comparison: only an upper bound of 20 reads as
    // "less or equal 20". With neither bound set the first test wins and it reads as "greater or
    // equal".
    if (Op == coRange) {
        if (Value2.IsNull()) shown = coGreaterEq;
        else if (Value1.IsNull()) shown = coLessEq;
    }
    QString p = caption + u' ' + CondOpName(shown) + u' ';
    if (isText) p += QStringLiteral(" '");
    const QString t1 = CondValueText(Value1);
    if (shown == coLiteral) {
        text = p + t1 + u'\'';
        return;
    }
    QString u;
    // For a range reduced to its upper bound the value to show sits in Value2, as Value1 is null.
    if (Op == coRange && shown == coLessEq) u = TrimBlanks(CondValueText(Value2));
    else u = TrimBlanks(t1).toUpper();
    if (u.isEmpty()) u = QStringLiteral(" ");
    if (shown == coRange) {
        const QString to = CondTextOf(CondText::RangeTo);
        text = p + u + (isText ? QStringLiteral("' ") + to + QStringLiteral(" '") : u' ' + to + u' ') +
               TrimBlanks(CondValueText(Value2));
    } else if (shown == coContains) {
        text = p + t1.toUpper();
    } else {
        text = p + u;
    }
    if (isText) text += QStringLiteral("' ");
}

const TCondItem::Prepared& TCondItem::Prepare() const
{
    Prepared& p = prepared_;
    if (p.Valid && p.Op == Op && p.Kind == Kind && p.Raw1 == Value1.Value() && p.Raw2 == Value2.Value())
        return p;
    // Cleared before the conversions, which can raise. Otherwise a failed one would leave the new
    // raw values beside old results, and the next call would take them as current.
    p.Valid = false;
    p.Op = Op;
    p.Kind = Kind;
    p.Raw1 = Value1.Value();
    p.Raw2 = Value2.Value();
    p.Null1 = Value1.IsNull();
    p.Null2 = Value2.IsNull();
    switch (Kind) {
    case cvkNumber:
        p.X1 = CondValueNumber(Value1);
        p.X2 = CondValueNumber(Value2);
        break;
    case cvkDate:
        // The null flag has to be kept beside the number, since 0 here only fills the place of a
        // missing date.
        p.D1 = p.Null1 ? 0 : CondValueDate(Value1).DayNumber();
        p.D2 = p.Null2 ? 0 : CondValueDate(Value2).DayNumber();
        break;
    default:
        p.T = CondValueText(Value1);
        p.V = TrimBlanks(p.T);
        p.VUpper = p.V.toUpper();
        p.TUpper = p.T.toUpper();
        p.TRight = TrimRightBlanks(p.T);
        p.W = TrimBlanks(CondValueText(Value2));
        break;
    }
    p.Valid = true;
    return p;
}

bool TCondItem::TextMatches(const QString& fieldText, const Prepared& p) const
{
    // These three need the blanks that the later operators trim away. coInString looks the other
    // way round, for the field inside the value: a field "North" matches the value "north, south",
    // and an empty field matches any value.
    switch (Op) {
    case coInString: return p.VUpper.contains(fieldText.toUpper());
    case coContains: return fieldText.toUpper().contains(p.TUpper);
    case coLiteral: return TrimRightBlanks(fieldText) == p.TRight;
    default: break;
    }
    const QString trimmed = TrimBlanks(fieldText);
    switch (Op) {
    // Equal as the servers' UPPER makes them equal.
    case coEqual: return trimmed.toUpper() == p.VUpper;
    case coNotEqual: return trimmed.toUpper() != p.VUpper;
    case coGreater: return CompareNoCase(trimmed, p.V) > 0;
    case coLess: return CompareNoCase(trimmed, p.V) < 0;
    case coGreaterEq: return CompareNoCase(trimmed, p.V) >= 0;
    case coLessEq: return CompareNoCase(trimmed, p.V) <= 0;
    case coStartsWith: return trimmed.startsWith(p.V, Qt::CaseInsensitive);
    case coEndsWith: return trimmed.endsWith(p.V, Qt::CaseInsensitive);
    case coSimilar: return SimilarText(trimmed, p.V, 0.7);
    case coRange:
        // A null bound leaves that side open.
        return (p.Null1 || CompareNoCase(trimmed, p.V) >= 0) && (p.Null2 || CompareNoCase(trimmed, p.W) <= 0);
    default: return true;
    }
}

bool TCondItem::NumberMatches(double x, const Prepared& p) const
{
    switch (Op) {
    case coEqual: return x == p.X1;
    case coNotEqual: return x != p.X1;
    case coGreater: return x > p.X1;
    case coLess: return x < p.X1;
    case coGreaterEq: return x >= p.X1;
    case coLessEq: return x <= p.X1;
    // The null flags matter because a null bound is held as 0: with only an upper bound of 20, x =
    // -5 passes, while comparing it with X1 = 0 would reject it.
    case coRange: return (p.Null1 || x >= p.X1) && (p.Null2 || p.X2 >= x);
    default: return true;
    }
}

// A missing field date takes part in the comparison through its null flag, so `day` is then a mere
// filler.
bool TCondItem::DateMatches(bool isNull, double day, const Prepared& p) const
{
    const TMDate f(TDateTime(day), isNull);
    const TMDate d1(TDateTime(p.D1), p.Null1);
    switch (Op) {
    case coEqual: return f == d1;
    case coNotEqual: return f != d1;
    case coGreater: return f > d1;
    case coLess: return f < d1;
    case coGreaterEq: return f >= d1;
    case coLessEq: return f <= d1;
    case coRange: return (p.Null1 || f >= d1) && (p.Null2 || f <= TMDate(TDateTime(p.D2), false));
    default: return true;
    }
}

// One matching field is enough. An unbound condition restricts nothing, but one whose references
// are all null fails here, except for coContains on text, which is decided before the loop.
bool TCondItem::Matches() const
{
    if (FieldCount == 0) return true;
    const Prepared& p = Prepare();
    // The texts of all fields are joined without a separator and searched as one, so "Ann" and
    // "Berg" together contain "nnbe".
    if (Kind == cvkText && Op == coContains) {
        QString all;
        for (int i = 0; i < FieldCount; ++i)
            if (const TField* f = BoundFields[size_t(i)]) all += f->AsString();
        return all.toUpper().contains(p.TUpper);
    }
    for (int i = 0; i < FieldCount; ++i) {
        const TField* f = BoundFields[size_t(i)];
        if (!f) continue;
        bool ok = false;
        switch (Kind) {
        case cvkNumber: ok = NumberMatches(f->AsFloat(), p); break;
        case cvkDate: {
            const bool isNull = f->IsNull();
            ok = DateMatches(isNull, isNull ? 0 : f->AsDateTime().Val, p);
            break;
        }
        default: ok = TextMatches(f->AsString(), p); break;
        }
        if (ok) return true;
    }
    return false;
}

// Runs the ordinary matchers on an empty field: 0 for numbers, the null date, or an empty text.
// Thus "less than 5" holds, as 0 < 5, and BuildWhere adds IS NULL, while "greater than 5" does
// not.
bool TCondItem::MatchesEmpty() const
{
    const Prepared& p = Prepare();
    switch (Kind) {
    case cvkNumber: return NumberMatches(0, p);
    case cvkDate: return DateMatches(true, 0, p);
    default: return TextMatches(QString(), p);
    }
}

// Strips only the space character; tabs and line breaks stay.
QString TrimBlanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    return b == 0 && e == text.size() ? text : text.mid(b, e - b);
}

// Serves coLiteral, where leading blanks count but trailing ones do not.
QString TrimRightBlanks(const QString& text)
{
    qsizetype e = text.size();
    while (e > 0 && text[e - 1] == u' ') --e;
    return e == text.size() ? text : text.left(e);
}

int CompareNoCase(const QString& a, const QString& b)
{
    // Not the locale's collator: the SQL form of a condition must select the same rows, and
    // the servers compare characters, not words of a language.
    return QString::compare(a, b, Qt::CaseInsensitive);
}
