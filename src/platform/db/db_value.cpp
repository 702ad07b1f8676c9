/*
 * Moves values between the form a server stores and the form a field holds, and works out field
 * types from declared SQL types or from Qt's meta types. ToStoredValue picks what to bind;
 * FromStoredValue takes a fetched value back to its field's type, and ToVariant runs through it
 * before building the variant for program code. The ISO texts written on the way out are the ones
 * the hand-written parsers read on the way in, so a change to one side needs the same change to
 * the other. Null stays null in both directions. The only state kept is a per-thread cache of
 * declared types.
 */
#include "platform/db/db_value.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>

#include <unordered_map>

#include "platform/base/date_time.h"

QString IsoDayText(const QDate& date)
{
    int year = 0, month = 0, day = 0;
    if (!date.isValid()) return date.toString(u"yyyy-MM-dd");
    date.getDate(&year, &month, &day);
    // Four digit positions hold only the years 1 to 9999; other years take Qt's own formatting.
    if (year < 1 || year > 9999) return date.toString(u"yyyy-MM-dd");
    // The buffer starts uninitialized, so all ten positions must be written below. For 7 March
    // 2024 the year gives 2024 / 1000 = 2, 2024 / 100 % 10 = 0, 2 and 4, and the month 3 gives '0'
    // and '3'.
    QString text(10, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    out[0] = char16_t(u'0' + year / 1000);
    out[1] = char16_t(u'0' + year / 100 % 10);
    out[2] = char16_t(u'0' + year / 10 % 10);
    out[3] = char16_t(u'0' + year % 10);
    out[4] = u'-';
    out[5] = char16_t(u'0' + month / 10);
    out[6] = char16_t(u'0' + month % 10);
    out[7] = u'-';
    out[8] = char16_t(u'0' + day / 10);
    out[9] = char16_t(u'0' + day % 10);
    return text;
}

QVariant ToStoredValue(const QVariant& value, TFieldType type, int serverKind)
{
    // Null leaves before any formatting, so it is bound as null and not as an empty text.
    if (value.isNull()) return value;
    if (serverKind != skLocal) {
        switch (type) {
        case ftDate:
            // A DATE column gets the day alone; a time part would otherwise travel with the
            // parameter. Other values go to the driver as they are.
            if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
            return value;
        default:
            return value;
        }
    }
    // SQLite compares dates as texts, so every date has one form whatever road it came by:
    // a day without time is 'yyyy-mm-dd' in DATE and TIMESTAMP columns alike, so that
    // D = :D finds the row as it does on Firebird; a moment with a time is the ISO text.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return IsoDayText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // The time type is tested first: a midnight value in a time field would otherwise meet the
        // next test and be written as a day.
        if (type == ftTime) return dt.time().toString(u"hh:mm:ss");
        // Midnight counts as "no time": 2024-03-07 00:00 becomes '2024-03-07', while 08:30 on that
        // day becomes '2024-03-07 08:30:00.000'. The short form is a prefix of the long one, so it
        // still sorts first within its day.
        if (type == ftDate || dt.time().msecsSinceStartOfDay() == 0) return IsoDayText(dt.date());
        return dt.toString(u"yyyy-MM-dd hh:mm:ss.zzz");
    }
    // Milliseconds are dropped, so that times have one text length and compare correctly as text.
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss");
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

namespace {

// Digits at s[from, from + count) as a number; -1 when one is not a digit.
int Digits(const QString& s, qsizetype from, int count)
{
    // Nothing is bounds-checked here: the caller must have made sure that the text reaches from +
    // count. The callers ask for at most four digits, so n cannot overflow.
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// 'yyyy-mm-dd' at the start of the text, read by hand: building a parser per value made a
// DATE column cost more than the rest of the row.
QDate ParseIsoDate(const QString& s)
{
    // The length test comes first because it covers the two index reads and the Digits calls,
    // which go up to s[9]. Whatever follows the tenth character is ignored, so '2024-03-07
    // 08:30:00' gives its day.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
    const int y = Digits(s, 0, 4), m = Digits(s, 5, 2), d = Digits(s, 8, 2);
    if (y < 0 || m < 0 || d < 0) return {};
    // Digits alone do not make a day: 2023-02-30 passes the tests above and comes out as an
    // invalid QDate, which callers must test for.
    return QDate(y, m, d);
}

// 'hh:mm', 'hh:mm:ss' or 'hh:mm:ss.zzz' filling the whole of s from `from`; invalid otherwise.
QTime ParseIsoTime(const QString& s, qsizetype from)
{
    // Only the exact lengths of the three forms pass, which also keeps the reads below inside the
    // text. For '2024-03-07 08:30' read from 11, n is 16 - 11 = 5, so seconds and milliseconds
    // stay 0.
    const qsizetype n = s.size() - from;
    if (n != 5 && n != 8 && n != 12) return {};
    if (s[from + 2] != u':') return {};
    const int h = Digits(s, from, 2), mi = Digits(s, from + 3, 2);
    int sec = 0, ms = 0;
    if (n >= 8) {
        if (s[from + 5] != u':') return {};
        sec = Digits(s, from + 6, 2);
    }
    if (n == 12) {
        if (s[from + 8] != u'.') return {};
        ms = Digits(s, from + 9, 3);
    }
    // A -1 from any part means a non-digit. Values out of range, such as minute 75, are left to
    // QTime, which comes out invalid.
    if (h < 0 || mi < 0 || sec < 0 || ms < 0) return {};
    return QTime(h, mi, sec, ms);
}

QDateTime ParseDateTime(const QString& s)
{
    const QDate date = ParseIsoDate(s);
    if (date.isValid()) {
        // startOfDay gives the first moment that exists on that day, which matters in zones where
        // a clock change skips midnight.
        if (s.size() == 10) return date.startOfDay();
        // A valid date means at least ten characters, and exactly ten has returned already, so
        // s[10] exists.
        const QTime time = s[10] == u' ' || s[10] == u'T' ? ParseIsoTime(s, 11) : QTime();
        if (time.isValid()) return QDateTime(date, time);
    }
    // Texts the hand-written parsers refuse are tried against full patterns, at a higher cost per
    // value. An invalid result tells the caller to keep the original text.
    for (const auto fmt : {u"yyyy-MM-dd hh:mm:ss.zzz", u"yyyy-MM-dd hh:mm:ss", u"yyyy-MM-ddThh:mm:ss.zzz",
                           u"yyyy-MM-ddThh:mm:ss", u"yyyy-MM-dd hh:mm", u"yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(s, QString::fromUtf16(fmt));
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

QVariant FromStoredValue(const QVariant& value, TFieldType type)
{
    if (value.isNull()) return value;
    const int id = value.typeId();
    switch (type) {
    case ftDate:
        if (id == QMetaType::QDate) return value;
        if (id == QMetaType::QDateTime) return value.toDateTime().date();
        if (id == QMetaType::QString) {
            const QString s = value.toString();
            const QDate d = ParseIsoDate(s);
            // A text with a time behind the day still gives its day, since ParseIsoDate looks at
            // ten characters only.
            if (d.isValid()) return d;
        }
        return value;
    case ftDateTime:
        if (id == QMetaType::QDateTime) return value;
        if (id == QMetaType::QDate) return value.toDate().startOfDay();
        if (id == QMetaType::QString) {
            QDateTime d = ParseDateTime(value.toString());
            if (d.isValid()) return d;
        }
        return value;
    case ftTime:
        if (id == QMetaType::QTime) return value;
        if (id == QMetaType::QDateTime) return value.toDateTime().time();
        if (id == QMetaType::QString) {
            const QString s = value.toString();
            // ParseIsoTime would take 'hh:mm', but five characters are held back here: '08:30'
            // stays a text, while '08:30:00' becomes a QTime.
            const QTime t = s.size() == 5 ? QTime() : ParseIsoTime(s, 0);
            if (t.isValid()) return t;
        }
        return value;
    case ftBoolean:
        if (id == QMetaType::Bool) return value;
        return value.toInt() != 0;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        if (id == QMetaType::Int) return value;
        return value.toInt();
    case ftLargeint:
        if (id == QMetaType::LongLong) return value;
        return value.toLongLong();
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        if (id == QMetaType::Double) return value;
        {
            bool ok = false;
            const double d = value.toDouble(&ok);
            // A text QVariant cannot read as a number, such as '12,5', is passed on unchanged, so
            // that the field can try its own parsing.
            return ok ? QVariant(d) : value;
        }
    case ftString:
    case ftMemo:
        if (id == QMetaType::QString) return value;
        if (id == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
        return value.toString();
    default:
        return value;
    }
}

QString ColumnNameOf(const QString& reported, int serverKind)
{
    if (serverKind != skInterBase) return reported;
    bool wide = false;
    for (const QChar c : reported) {
        // A character above 0xff cannot come from a Latin-1 reading, so the name is decoded
        // already and must not be decoded twice.
        if (c.unicode() > 0xff) return reported;
        wide = wide || c.unicode() > 0x7f;
    }
    // Pure ASCII reads the same in Latin-1 and UTF-8, so nothing needs decoding.
    if (!wide) return reported;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(reported.toLatin1());
    // The bytes D0 AF, reported as two characters, become the one letter 'Я'. Bytes that are not
    // valid UTF-8 really were Latin-1, or at least cannot be improved, and the reported name
    // stands.
    return utf8.hasError() ? reported : decoded;
}

namespace {

TFieldType ReadDeclaredType(const QString& declared, int& size, int& precision)
{
    size = 0;
    precision = 0;
    const QString t = declared.trimmed().toUpper();
    static const QRegularExpression args(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const auto m = args.match(t);
    if (m.hasMatch()) {
        // 'VARCHAR(30)' gives size 30 and precision 0; 'NUMERIC(15,2)' gives size 15 and precision
        // 2, so precision holds the digits after the decimal point. A missing second number reads
        // as 0.
        size = m.captured(1).toInt();
        precision = m.captured(2).toInt();
    }
    const QString base = m.hasMatch() ? t.left(m.capturedStart()).trimmed() : t;
    if (base == QLatin1String("SMALLINT")) return ftSmallint;
    if (base == QLatin1String("WORD")) return ftWord;
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT")) return ftInteger;
    if (base == QLatin1String("BIGINT")) return ftLargeint;
    // The integer tests above want the whole text, so 'INTEGER PRIMARY KEY AUTOINCREMENT' gets
    // past them and is caught here.
    if (base == QLatin1String("AUTOINC") || base.contains(QLatin1String("AUTOINCREMENT")))
        return ftAutoInc;
    if (base == QLatin1String("BOOLEAN") || base == QLatin1String("BOOL") || base == QLatin1String("BIT"))
        return ftBoolean;
    if (base == QLatin1String("DOUBLE") || base == QLatin1String("DOUBLE PRECISION") ||
        base == QLatin1String("FLOAT") || base == QLatin1String("REAL"))
        return ftFloat;
    if (base == QLatin1String("MONEY") || base == QLatin1String("CURRENCY")) return ftCurrency;
    // Nine digits fit an int, so NUMERIC(9) is ftInteger. NUMERIC(10), NUMERIC(9,2) and a bare
    // NUMERIC become ftBCD.
    if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL"))
        return precision == 0 && size > 0 && size <= 9 ? ftInteger : ftBCD;
    if (base == QLatin1String("DATE")) return ftDate;
    if (base == QLatin1String("TIME")) return ftTime;
    if (base == QLatin1String("TIMESTAMP") || base == QLatin1String("DATETIME")) return ftDateTime;
    if (base == QLatin1String("BLOB") || base == QLatin1String("BYTEA") || base == QLatin1String("IMAGE"))
        return ftBlob;
    // A BLOB with a declared subtype is taken as text; this works because the test above matches
    // only the bare word BLOB.
    if (base == QLatin1String("MEMO") || base == QLatin1String("TEXT") || base == QLatin1String("CLOB") ||
        base.startsWith(QLatin1String("BLOB SUB_TYPE")))
        return ftMemo;
    if (base.contains(QLatin1String("CHAR"))) return ftString;
    // No declared type gives ftUnknown, while an unfamiliar one is treated as text.
    if (base.isEmpty()) return ftUnknown;
    return ftString;
}

}  // namespace

TFieldType FieldTypeOfDeclared(const QString& declared, int& size, int& precision)
{
    // Every opening of a table reads its columns' types: the few texts a database declares are
    // read once per thread.
    struct TRead {
        TFieldType type;
        int size, precision;
    };
    thread_local std::unordered_map<QString, TRead> read;
    const auto it = read.find(declared);
    if (it != read.end()) {
        // A hit has to fill both output arguments as well, just as a fresh read does.
        size = it->second.size;
        precision = it->second.precision;
        return it->second.type;
    }
    const TFieldType type = ReadDeclaredType(declared, size, precision);
    // Emptying the whole map at 512 entries bounds its memory; a dropped text is simply read
    // again.
    if (read.size() >= 512) read.clear();
    read.emplace(declared, TRead{type, size, precision});
    return type;
}

TFieldType FieldTypeOfMeta(int metaType, int length, int precision)
{
    switch (metaType) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort: return ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt: return ftInteger;
    case QMetaType::LongLong:
    // A positive precision marks a number with decimals, so it becomes ftBCD whatever Qt type
    // carries it.
    case QMetaType::ULongLong: return precision > 0 ? ftBCD : ftLargeint;
    case QMetaType::Double: return precision > 0 ? ftBCD : ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    // A text of unknown length (0 or less) or of 32768 characters and more is taken as a memo.
    case QMetaType::QString: return length > 0 && length < 32768 ? ftString : ftMemo;
    default: return ftUnknown;
    }
}

Variant ToVariant(const QVariant& stored, TFieldType type)
{
    // The switch below goes by the type after this conversion, not by what the driver returned: a
    // date text in a date field arrives there as QDate.
    const QVariant value = FromStoredValue(stored, type);
    if (value.isNull() || !value.isValid()) return Variant::Null();
    switch (value.typeId()) {
    case QMetaType::QDate: return Variant(FromQDate(value.toDate()));
    case QMetaType::QDateTime: return Variant(FromQDateTime(value.toDateTime()));
    // A time is a fraction of a day: 06:00 is 21,600,000 ms, which gives 0.25.
    case QMetaType::QTime: return Variant(TDateTime(double(value.toTime().msecsSinceStartOfDay()) / MSecsPerDay));
    case QMetaType::Bool: return Variant(value.toBool());
    // Only ftSmallint is narrowed; an ftWord value can reach 65535 and needs the full int.
    case QMetaType::Int: return type == ftSmallint ? Variant(qint16(value.toInt())) : Variant(value.toInt());
    // Large integers travel as double, which holds whole numbers exactly up to 2^53.
    case QMetaType::LongLong: return Variant(double(value.toLongLong()));
    case QMetaType::Double:
        if (type == ftCurrency) return Variant(Currency::FromDouble(value.toDouble()));
        return Variant(value.toDouble());
    case QMetaType::QByteArray: return Variant::FromBytes(value.toByteArray());
    default: return Variant(value.toString());
    }
}

QVariant FromVariant(const Variant& value)
{
    switch (value.VType()) {
    case varEmpty:
    // Both kinds become an invalid QVariant, for which isNull() is true.
    case varNull: return QVariant();
    case varSmallint:
    case varInteger:
    case varByte: return value.AsInteger();
    case varSingle:
    case varDouble:
    case varCurrency: return value.AsDouble();
    // A date keeps its time part here; the field that takes it cuts it to what its type holds.
    case varDate: return ToQDateTime(value.AsDateTime());
    case varBoolean: return value.AsBool();
    default: return value.AsString();
    }
}
