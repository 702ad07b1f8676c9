/*
 * Implements field and index definitions, the name lookup over a data set's fields, and the fields
 * themselves. A field keeps no value: reads fetch the raw cell from its data set and bring it to
 * the field's type through FromStoredValue, and writes pass through Convert before SetFieldData,
 * so a value is checked before it is handed over. The typed getters answer null with zero, false
 * or an empty text, and values that do not convert are reported through ConvertError. The name
 * table is rebuilt during a lookup, after the list has changed. Fields use their data set pointer
 * without testing it, so it must stay valid as long as they are used.
 */
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/db_value.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"

#include <atomic>
#include <cmath>
#include <limits>

int TFieldDefs::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        if (SameNameNoCase(items_[i].Name, name)) return int(i);
    }
    return -1;
}

const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    // The pointer leads into the list's own storage, so take it as short-lived and look it up
    // again after the list changes.
    return i < 0 ? nullptr : &items_[size_t(i)];
}

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    // The last value is the one-based position: it is computed before the new item is in, so the
    // first definition gets 0 + 1 = 1.
    items_.push_back(TFieldDef{name, type, size, 0, required, int(items_.size()) + 1});
    return items_.back();
}

const TIndexDef* TIndexDefs::Find(const QString& name) const
{
    for (const auto& i : items_) {
        if (i.Name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    }
    return nullptr;
}

const TIndexDef* TIndexDefs::GetIndexForFields(const QString& fields, bool caseInsensitive) const
{
    const QStringList wanted = SplitFieldNames(fields);
    for (const auto& i : items_) {
        // The test works one way only: a caseless search wants a caseless index, while an ordinary
        // search accepts either kind.
        if (caseInsensitive != bool(i.Options & ixCaseInsensitive) && caseInsensitive) continue;
        const QStringList have = SplitFieldNames(i.Fields);
        // The wanted fields must lead the index in the same order. 'A;B' is served by an index on
        // 'A;B;C', but not by one on 'B;A' or on 'A' alone. An empty list of fields matches the
        // first index that passes the test above.
        if (have.size() < wanted.size()) continue;
        bool match = true;
        for (qsizetype k = 0; k < wanted.size() && match; ++k)
            match = have[k].compare(wanted[k], Qt::CaseInsensitive) == 0;
        if (match) return &i;
    }
    return nullptr;
}

const TIndexDef* TIndexDefs::Primary() const
{
    for (const auto& i : items_) {
        if (i.Options & ixPrimary) return &i;
    }
    return nullptr;
}

namespace {
// One counter serves all index lists, and it is atomic so that lists changed on different threads
// never draw the same number.
std::atomic<quint64> gIndexDefsStamps{0};
}

void TIndexDefs::Add(const QString& name, const QString& fields, TIndexOptions options)
{
    items_.push_back(TIndexDef{name, fields, options});
    // Each change draws a fresh stamp, so a remembered stamp that still matches means the
    // definitions have not changed since.
    stamp_ = ++gIndexDefsStamps;
}

void TIndexDefs::Clear()
{
    items_.clear();
    // Clearing counts as a change even when the list was empty already.
    stamp_ = ++gIndexDefsStamps;
}

QStringList SplitFieldNames(const QString& names)
{
    QStringList r;
    // Blank parts are dropped and the rest trimmed: 'A; B;;' gives A and B.
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) r.append(t);
    }
    return r;
}

namespace {
// The hash of a name folded to ASCII lower case; false when it holds another character
// (such a name may equal an ASCII one without case, so it is not looked up by hash).
bool AsciiNameHash(const QString& name, quint32& hash)
{
    // Letters are folded before they are mixed in, so 'Code' and 'CODE' hash alike. The unsigned
    // multiplication is free to wrap.
    quint32 h = 2166136261u;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u >= 0x80) return false;
        if (u >= 'A' && u <= 'Z') u = char16_t(u + ('a' - 'A'));
        h = (h ^ u) * 16777619u;
    }
    // The output is written only on success; after a false result the caller's variable is as it
    // was.
    hash = h;
    return true;
}

// Two names of ASCII characters alike without case, as QString::compare finds them.
bool SameAsciiName(const QString& a, const QString& b)
{
    // Equal lengths are settled first, so the loop can index both buffers by n.
    const qsizetype n = a.size();
    if (b.size() != n) return false;
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = x[i], v = y[i];
        if (u == v) continue;
        // Folding is limited to A to Z. Simply ignoring the case bit would make '[' and '{' equal,
        // as they also differ by 32.
        if (u >= 'A' && u <= 'Z') u = char16_t(u + ('a' - 'A'));
        if (v >= 'A' && v <= 'Z') v = char16_t(v + ('a' - 'A'));
        if (u != v) return false;
    }
    return true;
}
}  // namespace

void TFields::MakeNameTable() const
{
    names_.clear();
    // The flag goes down first and up only at the very end, so each early return leaves FindField
    // on its plain search.
    byTable_ = false;
    const size_t n = items_.size();
    if (n < 8) return;  // a few names are found as fast in turn
    // The width is a power of two, so that h & (width - 1) can replace a division, and at least
    // twice the number of names, so that an empty slot is always there to end a probe. With 20
    // fields it grows from 16 to 32 to 64, since 32 is still below 40.
    size_t width = 16;
    while (width < 2 * n) width *= 2;
    // A slot holds the field's index plus one, which leaves 0 free to mean empty.
    names_.assign(width, 0);
    for (size_t i = 0; i < n; ++i) {
        const QString& name = items_[i]->FieldName();
        quint32 h = 0;
        if (!AsciiNameHash(name, h)) {
            // One name outside ASCII gives up the whole table: a table without that name would
            // answer "not found" for a field the plain search finds.
            names_.clear();
            return;
        }
        // A taken slot sends the search to the next one, wrapping at the end; FindField must step
        // in the same way to meet the same entries.
        for (size_t s = h & (width - 1);; s = (s + 1) & (width - 1)) {
            const int at = names_[s];
            if (at == 0) {
                names_[s] = int(i) + 1;
                break;
            }
            // The first of equal names is the one found.
            if (items_[size_t(at - 1)]->FieldName().compare(name, Qt::CaseInsensitive) == 0) break;
        }
    }
    byTable_ = true;
}

TField* TFields::FindField(const QString& name) const
{
    // The table holds positions in items_, so it has to be rebuilt before use once the list has
    // changed. A lookup may therefore write to the object although the method is const.
    if (items_.TakeChanged()) MakeNameTable();
    quint32 h = 0;
    if (byTable_ && AsciiNameHash(name, h)) {
        const size_t mask = names_.size() - 1;
        for (size_t s = h & mask;; s = (s + 1) & mask) {
            const int at = names_[s];
            // An empty slot proves the name absent, because filling the table would have used that
            // slot for it.
            if (at == 0) return nullptr;
            TField* f = items_[size_t(at - 1)].get();
            // Both names are ASCII here (the table holds only such, and the name hashed).
            if (SameAsciiName(f->FieldName(), name)) return f;
        }
    }
    // Reached for short lists, for lists with a name outside ASCII, and for any searched name
    // outside ASCII. The first match wins, as it does in the table.
    for (const auto& f : items_) {
        if (SameNameNoCase(f->FieldName(), name)) return f.get();
    }
    return nullptr;
}

int TFields::IndexOf(const TField* field) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        // Compares identity, not names; -1 means the field is not in this list.
        if (items_[i].get() == field) return int(i);
    }
    return -1;
}

TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size, TFieldKind kind)
    : dataSet_(dataSet), fieldName_(fieldName), dataType_(type), size_(size), kind_(kind)
{
}

bool TField::IsNull() const { return dataSet_->FieldIsNull(*this); }

void TField::Clear() { SetValue(QVariant()); }

// The raw cell may still be in the driver's form, such as a date kept as text, so it is converted
// at each read.
QVariant TField::Value() const { return FromStoredValue(dataSet_->GetFieldData(*this), dataType_); }

QVariant TField::OldValue() const { return FromStoredValue(dataSet_->GetOldFieldData(*this), dataType_); }

void TField::ConvertError(const QVariant& value) const
{
    // The number text covers float, currency and BCD fields and also serves the types not listed
    // below.
    DbText id = DbText::InvalidFloat;
    switch (dataType_) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: id = DbText::InvalidInteger; break;
    case ftDate:
    case ftTime:
    case ftDateTime: id = DbText::InvalidDate; break;
    case ftBoolean: id = DbText::InvalidBoolean; break;
    default: break;
    }
    // Callers go on using the value after this call, with no return of their own, so they depend
    // on it leaving by exception.
    DatabaseError(DbMessage(id).arg(value.toString(), DisplayLabel()));
}

namespace {

bool ParseDouble(const QString& text, double& out)
{
    // Infinity and NaN are refused in both attempts, so no field receives them from text.
    if (TryStrToFloat(text, out)) return std::isfinite(out);
    // A comma typed as the decimal mark is taken as well.
    bool ok = false;
    QString t = text.trimmed();
    // '12,5' becomes 12.5. A text with both marks, such as '1,234.5', turns into '1.234.5' here
    // and is refused, not guessed at.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

QDateTime ParseUserDateTime(const QString& text)
{
    const QString t = text.trimmed();
    TDateTime parsed;
    // The library's own reading has precedence; the fixed patterns serve only texts it rejects,
    // tried in the order listed.
    if (TryStrToDateTime(t, parsed)) return ToQDateTime(parsed);
    for (const auto fmt : {u"dd.MM.yyyy hh:mm:ss", u"dd.MM.yyyy hh:mm", u"dd.MM.yyyy", u"d.M.yyyy",
                           u"dd.MM.yy", u"yyyy-MM-dd hh:mm:ss", u"yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromUtf16(fmt));
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

QVariant TField::Convert(const QVariant& value) const
{
    if (value.isNull() || !value.isValid()) return QVariant();
    const int id = value.typeId();
    // A value already in the field's own form stays as it is (what the conversions below
    // would make of it).
    switch (dataType_) {
    case ftInteger:
    case ftAutoInc:
        if (id == QMetaType::Int) return value;
        break;
    case ftLargeint:
        if (id == QMetaType::LongLong) return value;
        break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        // The finite test keeps infinity and NaN off this short way, so that they reach the error
        // below.
        if (id == QMetaType::Double && std::isfinite(*static_cast<const double*>(value.constData()))) return value;
        break;
    case ftString:
    case ftMemo:
        if (id == QMetaType::QString) return value;
        break;
    default: break;
    }
    const bool isText = id == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    // Blank text means null for every type but the text ones: emptying a number or date stores
    // null, while an empty string in a string field stays an empty string.
    if (isText && text.trimmed().isEmpty() && dataType_ != ftString && dataType_ != ftMemo)
        return QVariant();
    switch (dataType_) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
        qint64 v = 0;
        bool ok = false;
        if (isText) {
            v = text.trimmed().toLongLong(&ok);
        } else if (id == QMetaType::Double) {
            const double d = value.toDouble();
            // The bounds lie just inside the qint64 range of about 9.22e18. Rounding goes half
            // away from zero: 2.5 gives 3 and -2.5 gives -3.
            ok = std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18;
            v = qint64(std::llround(d));
        } else {
            v = value.toLongLong(&ok);
        }
        if (!ok) ConvertError(value);
        // The range is tested in 64 bits, before the value is narrowed. 40000 is reported for
        // ftSmallint, whose top is 32767, but fits ftWord.
        qint64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        if (dataType_ == ftSmallint) lo = -32768, hi = 32767;
        if (dataType_ == ftWord) lo = 0, hi = 65535;
        if (dataType_ == ftLargeint) lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
        if (v < lo || v > hi) DatabaseError(DbMessage(DbText::IntegerOutOfRange).arg(v).arg(DisplayLabel()));
        // Only ftLargeint keeps 64 bits; the others become int, the same forms FromStoredValue
        // gives, so written and fetched values match in type.
        return dataType_ == ftLargeint ? QVariant(v) : QVariant(int(v));
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD: {
        double d = 0;
        bool ok = false;
        if (isText)
            ok = ParseDouble(text, d);
        else {
            d = value.toDouble(&ok);
            ok = ok && std::isfinite(d);
        }
        if (!ok) ConvertError(value);
        return d;
    }
    case ftBoolean: {
        if (id == QMetaType::Bool) return value;
        if (isText) {
            const QString t = text.trimmed();
            // These are the words AsString writes, in any letter case, plus 1 and 0. Other text is
            // an error and does not count as false.
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) return true;
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) return false;
            ConvertError(value);
        }
        bool ok = false;
        const int v = value.toInt(&ok);
        if (!ok) ConvertError(value);
        return v != 0;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // Dates stay dates: going through a local date-time asks the time zone every time.
        if (dataType_ == ftDate && id == QMetaType::QDate) return value;
        if (dataType_ == ftTime && id == QMetaType::QTime) return value;
        if (dataType_ == ftDateTime && id == QMetaType::QDateTime) return value;
        // All sources meet in one QDateTime, which is cut to the field's type at the end. A time
        // alone is put on 30 December 1899, day zero of TDateTime, so that it adds no days.
        QDateTime dt;
        if (id == QMetaType::QDate) dt = value.toDate().startOfDay();
        else if (id == QMetaType::QDateTime) dt = value.toDateTime();
        else if (id == QMetaType::QTime) dt = QDateTime(QDate(1899, 12, 30), value.toTime());
        else if (isText) {
            dt = ParseUserDateTime(text);
            // A text with only a time may not read as a date-time, so a time field gets one more
            // try with 'hh:mm:ss'.
            if (!dt.isValid() && dataType_ == ftTime) {
                const QTime t = QTime::fromString(text.trimmed(), u"hh:mm:ss");
                if (t.isValid()) dt = QDateTime(QDate(1899, 12, 30), t);
            }
        }
        if (!dt.isValid()) ConvertError(value);
        // Only the part the type holds is kept: '07.03.2024 08:30' in a date field becomes
        // 2024-03-07.
        if (dataType_ == ftDate) return dt.date();
        if (dataType_ == ftTime) return dt.time();
        return dt;
    }
    case ftString:
    case ftMemo: {
        QString s = value.toString();
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as '0.3'.
        if (id == QMetaType::Double) s = QString::number(value.toDouble(), 'g', 15);
        return s;
    }
    case ftBlob:
    case ftBytes:
        return value.toByteArray();
    default:
        return value;
    }
}

// Every typed setter ends here. Convert runs first, so a value it refuses never reaches the data
// set.
void TField::SetValue(const QVariant& value) { dataSet_->SetFieldData(*this, Convert(value)); }

QString TField::AsString() const
{
    // Texts and numbers read as fetched, without an intermediate copy (the hot path of
    // reports and grids).
    const QVariant& raw = dataSet_->GetFieldData(*this);
    if ((dataType_ == ftString || dataType_ == ftMemo) && raw.typeId() == QMetaType::QString) return raw.toString();
    const QVariant v = FromStoredValue(raw, dataType_);
    // Null gives an empty text, so a caller that must tell it from an empty string has to ask
    // IsNull.
    if (v.isNull()) return {};
    switch (dataType_) {
    case ftFloat:
    case ftCurrency:
    case ftBCD: return FloatToStr(v.toDouble());
    case ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // AsDateTime fetches the cell again and accepts forms that FromStoredValue left as text.
    case ftDate: return DateToStr(AsDateTime());
    case ftTime: return TimeToStr(AsDateTime());
    case ftDateTime: return DateTimeToStr(AsDateTime());
    case ftBlob:
    case ftBytes: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

int TField::AsInteger() const
{
    const QVariant& raw = dataSet_->GetFieldData(*this);
    if (raw.typeId() == QMetaType::Int) return raw.toInt();
    if (raw.typeId() == QMetaType::LongLong && dataType_ != ftLargeint) return int(raw.toLongLong());
    const QVariant v = FromStoredValue(raw, dataType_);
    if (v.isNull()) return 0;
    // Fractions are rounded, not cut: 2.5 reads as 3.
    if (v.typeId() == QMetaType::Double) return int(std::llround(v.toDouble()));
    bool ok = false;
    const int r = v.toInt(&ok);
    if (!ok) ConvertError(v);
    return r;
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (v.isNull()) return 0;
    bool ok = false;
    const qint64 r = v.toLongLong(&ok);
    if (!ok) ConvertError(v);
    return r;
}

bool TField::StoredNumber(double& value) const
{
    const QVariant& raw = dataSet_->GetFieldData(*this);
    const int type = raw.data_ptr().typeId();
    // SQLite gives a NUMERIC column's whole amounts as whole numbers: in a float, currency or
    // BCD field they read as the same double the general conversion gives.
    qlonglong whole = 0;
    // Anything but int, 64-bit int or double is refused, with the argument untouched; the caller
    // must then take the general conversion.
    if (type == QMetaType::Int)
        whole = raw.data_ptr().get<int>();
    else if (type == QMetaType::LongLong)
        whole = raw.data_ptr().get<qlonglong>();
    else if (type != QMetaType::Double)
        return false;
    switch (dataType_) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        value = type == QMetaType::Double ? raw.data_ptr().get<double>() : double(whole);
        return true;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        // Integer fields take only whole numbers in int range here. A fraction or a larger number
        // is refused, as the general conversion has to bring it to int first.
        if (type == QMetaType::Double || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            return false;
        value = double(whole);
        return true;
    case ftLargeint:
        if (type == QMetaType::Double) return false;
        value = double(whole);
        return true;
    default: return false;
    }
}

double TField::AsFloat() const
{
    const QVariant& raw = dataSet_->GetFieldData(*this);
    // The stored value's type and payload are read inline: QVariant's own typeId() and
    // toDouble() are calls into the library, paid per cell and record in reports. Whole
    // numbers as fetched (integer keys and group codes read by formulas) give the value the
    // conversion below gives.
    double stored;
    if (FloatOfStored(raw, stored)) return stored;
    const QVariant v = FromStoredValue(raw, dataType_);
    if (v.isNull()) return 0;
    // Text that QVariant could not read as a number gets the field's own parsing, so a stored
    // '12,5' reads as 12.5.
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!ParseDouble(v.toString(), d)) ConvertError(v);
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) ConvertError(v);
    return d;
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull()) return false;
    // For a string field Convert hands back the same text and QVariant decides: empty, '0' and
    // 'false' are false, other text is true.
    if (v.typeId() == QMetaType::QString) return Convert(v).toBool();
    return v.toBool();
}

TDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    // Null reads as day zero, the same result as a stored 30 December 1899; IsNull tells them
    // apart.
    if (v.isNull()) return TDateTime(0);
    switch (v.typeId()) {
    case QMetaType::QDate: return FromQDate(v.toDate());
    case QMetaType::QDateTime: return FromQDateTime(v.toDateTime());
    case QMetaType::QTime: return TDateTime(double(v.toTime().msecsSinceStartOfDay()) / MSecsPerDay);
    default: break;
    }
    // A text still unread here is tried with the patterns users type, so '07.03.2024' in a date
    // field gives that day, and an unreadable one is reported.
    return ToVariant(Convert(v), dataType_).AsDateTime();
}

// The raw cell is passed on because ToVariant does the conversion from the stored form itself.
Variant TField::AsVariant() const { return ToVariant(dataSet_->GetFieldData(*this), dataType_); }

void TField::SetAsVariant(const Variant& value)
{
    // A date field gets a plain QDate, which avoids the detour through a local date-time and its
    // time zone. Other dates go as QDateTime and are cut in Convert.
    if (value.VType() == varDate && dataType_ == ftDate) {
        SetValue(ToQDate(value.AsDateTime()));
        return;
    }
    SetValue(FromVariant(value));
}

void TField::SetAsString(const QString& value) { SetValue(value); }
void TField::SetAsInteger(int value) { SetValue(value); }
void TField::SetAsFloat(double value) { SetValue(value); }
void TField::SetAsBoolean(bool value) { SetValue(value); }
void TField::SetAsDateTime(TDateTime value)
{
    if (dataType_ == ftDate)
        SetValue(ToQDate(value));
    else
        SetValue(ToQDateTime(value));
}
void TField::SetAsDate(const QDate& value) { SetValue(value); }

QString TField::Text() const
{
    QString t = AsString();
    // The handler may replace the text; false asks for the text to edit, where DisplayText passes
    // true. The cast is needed because the handler takes a field it may change.
    if (OnGetText) OnGetText(const_cast<TField&>(*this), t, false);
    return t;
}

QString TField::DisplayText() const
{
    QString t;
    // Null skips the format: AsFloat and AsDateTime would give 0, and an empty cell would show as
    // a formatted zero or as a day in 1899.
    if (DisplayFormat.isEmpty() || IsNull()) {
        t = AsString();
    } else {
        if (IsNumericType(dataType_))
            t = FormatFloat(DisplayFormat, AsFloat());
        else if (dataType_ == ftDate || dataType_ == ftTime || dataType_ == ftDateTime)
            t = FormatDateTime(DisplayFormat, AsDateTime());
        else
            t = AsString();
    }
    // The handler runs last, so it receives the formatted text and has the final word.
    if (OnGetText) OnGetText(const_cast<TField&>(*this), t, true);
    return t;
}

void TField::SetText(const QString& text)
{
    // A handler replaces the default step entirely: unless it sets the field itself, nothing is
    // stored.
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

bool TField::CanModify() const
{
    // Calculated and lookup fields are never editable, whatever ReadOnly says; a data field also
    // needs its data set's consent.
    return !ReadOnly && kind_ == fkData && dataSet_->CanModify();
}
