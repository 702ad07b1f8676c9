/*
 * Holds statement parameters and turns named marks into positional ones. ParseSqlParams scans a
 * text once and gives it back with a ? for each mark, plus the mark names in order, repeats
 * included. TParams::ParseSQL makes one parameter per distinct name from that result, carrying
 * over those it already had. Values set on a parameter carry a field type with them, given by the
 * setter or inferred from the value.
 */
#include "platform/db/param.h"

#include "platform/base/sysutils.h"

#include "platform/db/db_error.h"
#include "platform/db/db_value.h"

#include <QHash>
#include <QSet>

#include <cmath>

// The type is inferred only while it is ftUnknown, so the first typed value fixes it: after an
// int, a later text is stored as text but stays ftInteger. A value of a type not listed, such as
// an empty QVariant, leaves it unknown.
void TParam::SetValue(const QVariant& value)
{
    value_ = value;
    bound_ = true;
    if (DataType == ftUnknown) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: DataType = ftInteger; break;
        case QMetaType::Double: DataType = ftFloat; break;
        case QMetaType::Bool: DataType = ftBoolean; break;
        case QMetaType::QDate: DataType = ftDate; break;
        case QMetaType::QDateTime: DataType = ftDateTime; break;
        case QMetaType::QTime: DataType = ftTime; break;
        case QMetaType::QByteArray: DataType = ftBlob; break;
        case QMetaType::QString: DataType = ftString; break;
        default: break;
        }
    }
}

void TParam::Set(TFieldType type, const QVariant& v)
{
    DataType = type;
    value_ = v;
    bound_ = true;
}

QString TParam::AsString() const { return value_.toString(); }
int TParam::AsInteger() const { return value_.toInt(); }
double TParam::AsFloat() const { return value_.toDouble(); }
bool TParam::AsBoolean() const { return value_.toBool(); }
TDateTime TParam::AsDateTime() const { return AsVariant().AsDateTime(); }

Variant TParam::AsVariant() const { return ToVariant(value_, DataType); }

void TParam::SetAsVariant(const Variant& v)
{
    // A date without a time part is a day: an ftDate parameter, as SetAsDate gives.
    if (v.VType() == varDate) {
        // The fraction of the number is the time of day: 45000.0 is a whole day and becomes
        // ftDate, 45000.5 goes on to SetValue. A parameter already ftDate drops the time, and one
        // already ftDateTime stays so even for a whole day.
        const TDateTime d = v.AsDateTime();
        const bool wholeDay = double(d) == std::floor(double(d));
        if (DataType == ftDate || (DataType == ftUnknown && wholeDay)) {
            Set(ftDate, ToQDate(d));
            return;
        }
    }
    SetValue(FromVariant(v));
}

TParams::TParams(const TParams& other) { *this = other; }

TParams& TParams::operator=(const TParams& other)
{
    // Clearing the list first would empty the source of a self-assignment.
    if (this == &other) return *this;
    items_.clear();
    for (const auto& p : other.items_) items_.push_back(std::make_unique<TParam>(*p));
    return *this;
}

TParam* TParams::FindParam(const QString& name) const
{
    for (const auto& p : items_) {
        if (SameNameNoCase(p->Name, name)) return p.get();
    }
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) const
{
    TParam* p = FindParam(name);
    if (!p) DatabaseError(DbMessage(DbText::ParamNotFound).arg(name));
    return *p;
}

TParam& TParams::CreateParam(TFieldType type, const QString& name, TParamType paramType)
{
    // Each parameter has its own allocation, so references handed out survive growth of the list.
    // A duplicate name is not refused; FindParam then finds the first.
    items_.push_back(std::make_unique<TParam>(name, paramType));
    items_.back()->DataType = type;
    return *items_.back();
}

void TParams::AssignValues(const TParams& other)
{
    for (const auto& p : other.items_) {
        if (TParam* mine = FindParam(p->Name)) {
            // Set before the value, so that SetValue infers nothing and a null keeps its type.
            mine->DataType = p->DataType;
            mine->SetValue(p->Value());
        }
    }
}

void TParams::ParseSQL(const QString& sql) { ParseSQL(ParseSqlParams(sql)); }

void TParams::ParseSQL(const TParsedSql& parsed)
{
    std::vector<std::unique_ptr<TParam>> old;
    old.swap(items_);
    // Each name looked up once, by its case-folded text (equal exactly when the names
    // compare equal without case): a statement of hundreds of marks is not searched through
    // for each of them.
    QHash<QString, size_t> oldAt;  // the last parameter of each name
    for (size_t i = 0; i < old.size(); ++i) oldAt.insert(old[i]->Name.toCaseFolded(), i);
    QSet<QString> made;
    for (const QString& name : parsed.Names) {
        QString key = name.toCaseFolded();
        // For marks :a, :B, :A the list becomes a, B. Without this check the second A would find
        // its old parameter already moved out and add an empty duplicate.
        if (made.contains(key)) continue;
        const auto was = oldAt.constFind(key);
        made.insert(std::move(key));
        // The whole object moves, so its type, value, bound state and address stay; parameters
        // whose names are gone are destroyed with the old list.
        std::unique_ptr<TParam> kept = was != oldAt.constEnd() ? std::move(old[*was]) : nullptr;
        items_.push_back(kept ? std::move(kept) : std::make_unique<TParam>(name));
    }
}

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

}  // namespace

// "A = :ID OR B = :ID" gives "A = ? OR B = ?" and the names ID, ID.
TParsedSql ParseSqlParams(const QString& sql)
{
    TParsedSql r;
    r.Sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text and quoted names pass through whole, doubled quotes included.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // With no closing quote j equals n, and the rest of the text is copied.
            r.Sql += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            r.Sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            r.Sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            // Both colons are taken together, or the second in "X::INT" would start a mark named
            // INT.
            r.Sql += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (IsNameChar(sql[i + 1]) || sql[i + 1] == QLatin1Char('"'))) {
            qsizetype j = i + 1;
            QString name;
            if (sql[j] == QLatin1Char('"')) {
                const qsizetype end = sql.indexOf(QLatin1Char('"'), j + 1);
                // Without a closing quote only the colon is copied; the next round takes the quote
                // as quoted text.
                if (end < 0) { r.Sql += c; ++i; continue; }
                name = sql.mid(j + 1, end - j - 1);
                j = end + 1;
            } else {
                while (j < n && IsNameChar(sql[j])) ++j;
                name = sql.mid(i + 1, j - i - 1);
            }
            r.Names.push_back(name);
            r.Sql += QLatin1Char('?');
            i = j;
        } else {
            r.Sql += c;
            ++i;
        }
    }
    return r;
}
