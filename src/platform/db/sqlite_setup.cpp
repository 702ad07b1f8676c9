#include "platform/db/sqlite_setup.h"

#include "platform/db/db_value.h"

#include "platform/db/db_error.h"
#include "platform/db/db_types.h"
#include "platform/db/firebird_reads.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QString>
#include <QVarLengthArray>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace {

// Well-formed UTF-8 into `out` (room for `n` units): the number of units, or -1 for any other
// bytes. SQLite's own conversion to UTF-16 gives U+FFFD for U+FFFE and U+FFFF: the comparisons
// keep them apart as the program's own do (`nonCharacters`), a text read back takes SQLite's
// way for them, so that every row of a result reads as the driver reads its first.
qsizetype DecodeUtf8(const unsigned char* p, qsizetype n, char16_t* out, bool nonCharacters)
{
    const unsigned char* const end = p + n;
    char16_t* d = out;
    auto tail = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            // A run of 7-bit characters, then a character of two bytes (Cyrillic) in one step.
            do {
                *d++ = char16_t(c);
                if (++p == end) return d - out;
                c = *p;
            } while (c < 0x80);
        }
        if (c - 0xC2 < 0xE0 - 0xC2 && end - p >= 2) {
            // A run of them, two at a step where two more follow.
            do {
                if (end - p >= 4) {
                    const unsigned t1 = p[1] ^ 0x80u, c2 = p[2], t2 = p[3] ^ 0x80u;
                    if ((t1 | t2) <= 0x3F && c2 - 0xC2 < 0xE0 - 0xC2) {
                        d[0] = char16_t(((c & 0x1F) << 6) | t1);
                        d[1] = char16_t(((c2 & 0x1F) << 6) | t2);
                        d += 2;
                        p += 4;
                        if (p == end) return d - out;
                        c = *p;
                        continue;
                    }
                }
                const unsigned t = p[1] ^ 0x80u;
                if (t > 0x3F) return -1;
                *d++ = char16_t(((c & 0x1F) << 6) | t);
                p += 2;
                if (p == end) return d - out;
                c = *p;
            } while (c - 0xC2 < 0xE0 - 0xC2 && end - p >= 2);
        } else if (c < 0xC2) {
            return -1;  // a continuation byte, or a long form of a 7-bit character
        } else if (c < 0xE0) {
            return -1;  // cut short
        } else if (c < 0xF0) {
            if (end - p < 3 || !tail(p[1]) || !tail(p[2])) return -1;
            const unsigned u = ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || (!nonCharacters && u >= 0xFFFE)) return -1;
            *d++ = char16_t(u);
            p += 3;
        } else if (c < 0xF5) {
            if (end - p < 4 || !tail(p[1]) || !tail(p[2]) || !tail(p[3])) return -1;
            const unsigned u = ((c & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
            if (u < 0x10000 || u > 0x10FFFF) return -1;
            *d++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            p += 4;
        } else {
            return -1;
        }
    }
    return d - out;
}

// The text of UTF-8 bytes that SQLite hands to a function or collation, decoded as the program
// decodes what it reads (malformed bytes, which the program never writes, as Qt decodes them).
class TUtf8Text {
public:
    TUtf8Text(const void* text, int bytes) : units_(bytes)
    {
        const auto* p = static_cast<const unsigned char*>(text);
        const qsizetype n = p ? DecodeUtf8(p, bytes, units_.data(), true) : 0;
        if (n >= 0) view_ = QStringView(units_.data(), n);
        else view_ = spill_ = QString::fromUtf8(static_cast<const char*>(text), bytes);
    }
    QStringView View() const { return view_; }

private:
    QVarLengthArray<char16_t, 256> units_;
    QString spill_;
    QStringView view_;
};

template <bool Upper>
void CaseFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    // A text of ASCII alone (a code, a name of a parameter) changes its letters A-Z in place,
    // as QString's folding changes them.
    if (bytes <= 64) {
        char ascii[64];
        bool plain = true;
        for (int i = 0; i < bytes && plain; ++i) {
            const unsigned char c = text[i];
            if (c >= 0x80 || c == 0) plain = false;
            else if (Upper) ascii[i] = char(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
            else ascii[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        if (plain) {
            sqlite3_result_text(ctx, ascii, bytes, SQLITE_TRANSIENT);
            return;
        }
    }
    const TUtf8Text s(text, bytes);
    const QByteArray r = (Upper ? s.View().toString().toUpper() : s.View().toString().toLower()).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// Compares as the record matcher does (QString's comparison without case), on the characters
// as they are stored.
int NoCaseCompare(void*, int len1, const void* s1, int len2, const void* s2)
{
    const TUtf8Text a(s1, len1), b(s2, len2);
    return a.View().compare(b.View(), Qt::CaseInsensitive);
}

// LIKE as SQLite's own (letters of ASCII alike in either case, "%" any run, "_" any one
// character, an optional escape character), on the characters as they are stored: SQLite's
// own reads U+FFFE and U+FFFF as U+FFFD.
bool LikeMatches(const uint* pattern, qsizetype patternSize, const uint* text, qsizetype textSize, uint escape)
{
    const auto fold = [](uint c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = 0;  // the last "%" and the text position it stands for
    while (t < textSize) {
        if (p < patternSize && pattern[p] == u'%' && pattern[p] != escape) {
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < patternSize) {
            uint c = pattern[p];
            bool literal = false;
            qsizetype step = 1;
            if (c == escape) {
                if (p + 1 >= patternSize) return false;  // an escape with nothing after it
                c = pattern[p + 1];
                literal = true;
                step = 2;
            }
            if ((!literal && c == u'_') || fold(c) == fold(text[t])) {
                p += step;
                ++t;
                continue;
            }
        }
        if (starP < 0) return false;
        p = starP;
        t = ++starT;
    }
    while (p < patternSize && pattern[p] == u'%' && pattern[p] != escape) ++p;
    return p == patternSize;
}

// The characters of a text as QString::toUcs4 gives them: a text without surrogates unit by
// unit, straight into `out`.
void Ucs4Of(QStringView text, QVarLengthArray<uint, 256>& out)
{
    bool surrogates = false;
    for (QChar c : text)
        if (c.isSurrogate()) {
            surrogates = true;
            break;
        }
    if (surrogates) {
        const QList<uint> chars = text.toUcs4();
        out.resize(chars.size());
        std::copy(chars.begin(), chars.end(), out.begin());
        return;
    }
    out.resize(text.size());
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = units[i];
}

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto text = [&](int i, QVarLengthArray<uint, 256>& out) {
        const unsigned char* bytes = sqlite3_value_text(argv[i]);
        Ucs4Of(TUtf8Text(bytes, sqlite3_value_bytes(argv[i])).View(), out);
    };
    uint escape = 0xFFFFFFFF;  // no character
    if (argc == 3) {
        QVarLengthArray<uint, 256> e;
        text(2, e);
        if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e.front();
    }
    // The pattern, the same for every row of a statement as a rule, is decoded once: SQLite
    // keeps it with the statement while the argument stays the same.
    using TPattern = QVarLengthArray<uint, 256>;
    const auto* pattern = static_cast<const TPattern*>(sqlite3_get_auxdata(ctx, 0));
    TPattern own;
    if (!pattern) {
        text(0, own);
        if (own.size() > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
            return sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        pattern = &own;
        sqlite3_set_auxdata(ctx, 0, new TPattern(own), [](void* kept) { delete static_cast<TPattern*>(kept); });
    }
    QVarLengthArray<uint, 256> chars;
    text(1, chars);
    sqlite3_result_int(ctx, LikeMatches(pattern->data(), pattern->size(), chars.data(), chars.size(), escape) ? 1 : 0);
}

[[noreturn]] void Fail(sqlite3* handle, const char* what)
{
    const QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
    RaiseEngineError(DbiErr::General, QString::fromUtf8(what) + QLatin1String(": ") + text, {});
}

// The rows each table had written through one connection (inserted, changed, deleted).
struct TTableWrites {
    std::unordered_map<std::string, quint64> counts;
    std::string lastName;
    quint64* last = nullptr;
};

std::mutex& WritesMutex()
{
    static std::mutex m;
    return m;
}
std::unordered_map<sqlite3*, std::unique_ptr<TTableWrites>>& WritesByHandle()
{
    static std::unordered_map<sqlite3*, std::unique_ptr<TTableWrites>> all;
    return all;
}

void CountWrite(void* arg, int, const char*, const char* table, sqlite3_int64)
{
    auto* writes = static_cast<TTableWrites*>(arg);
    if (!writes->last || writes->lastName != table) {
        writes->lastName = table;
        writes->last = &writes->counts[writes->lastName];
    }
    ++*writes->last;
}

}  // namespace

namespace {

std::mutex& OpenedFilesMutex()
{
    static std::mutex mutex;
    return mutex;
}

QStringList& OpenedFiles()
{
    static QStringList files;
    return files;
}

void NoteOpenedFile(sqlite3* handle)
{
    const char* name = sqlite3_db_filename(handle, "main");
    if (!name || !*name) return;  // an in-memory or temporary database
    const QFileInfo file(QString::fromUtf8(name));
    std::lock_guard lock(OpenedFilesMutex());
    for (const QString& path : {file.absoluteFilePath(), file.canonicalFilePath()})
        if (!path.isEmpty() && !OpenedFiles().contains(path)) OpenedFiles() << path;
}

}  // namespace

QStringList OpenedSqliteFiles()
{
    std::lock_guard lock(OpenedFilesMutex());
    return OpenedFiles();
}

bool IsSqliteDatabaseFile(const QString& path)
{
    static const char* const kCompanions[] = {"", "-wal", "-shm", "-journal"};
    std::lock_guard lock(OpenedFilesMutex());
    for (const QString& file : OpenedFiles()) {
        if (!path.startsWith(file)) continue;
        const QStringView rest = QStringView(path).mid(file.size());
        for (const char* companion : kCompanions)
            if (rest == QLatin1String(companion)) return true;
    }
    return false;
}

void SetUpSqliteConnection(QSqlDatabase& db, bool scratch)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) Fail(nullptr, "SQLite handle");
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle) Fail(nullptr, "SQLite handle");
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function(handle, "UPPER", 1, flags, nullptr, CaseFunction<true>, nullptr,
                                nullptr) != SQLITE_OK ||
        sqlite3_create_function(handle, "LOWER", 1, flags, nullptr, CaseFunction<false>, nullptr,
                                nullptr) != SQLITE_OK)
        Fail(handle, "UPPER/LOWER");
    if (sqlite3_create_function(handle, "LIKE", 2, flags, nullptr, LikeFunction, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(handle, "LIKE", 3, flags, nullptr, LikeFunction, nullptr, nullptr) != SQLITE_OK)
        Fail(handle, "LIKE");
    if (sqlite3_create_collation(handle, kSqliteNoCaseCollation, SQLITE_UTF8, nullptr,
                                 NoCaseCompare) != SQLITE_OK)
        Fail(handle, kSqliteNoCaseCollation);
    NoteOpenedFile(handle);
    {
        // A connection opened later at the same address counts afresh.
        std::lock_guard lock(WritesMutex());
        auto& writes = WritesByHandle()[handle];
        writes = std::make_unique<TTableWrites>();
        sqlite3_update_hook(handle, CountWrite, writes.get());
    }

    if (db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_READONLY"))) return;
    QSqlQuery q(db);
    // A scratch file waits for no sync, even for its switch to the WAL.
    static const char* const kDurable[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"};
    static const char* const kScratch[] = {"PRAGMA synchronous=OFF", "PRAGMA journal_mode=WAL"};
    for (const char* pragma : scratch ? kScratch : kDurable) {
        if (!q.exec(QString::fromLatin1(pragma)))
            RaiseSqlError(q.lastError(), QString::fromLatin1(pragma), skLocal);
    }
}

namespace {

sqlite3* HandleOf(QSqlDatabase& connection)
{
    const QVariant v = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

}  // namespace

sqlite3* SqliteHandle(QSqlDatabase& connection) { return HandleOf(connection); }

namespace {
// SQLite's name of a table (UTF-8) and the program's alike without case; an ASCII name is
// compared as it stands, any other through its text.
bool SameTableName(const std::string& name, const QString& table)
{
    const qsizetype n = table.size();
    bool ascii = qsizetype(name.size()) == n;
    if (!ascii) {
        // Names of other lengths are alike only through characters beyond ASCII.
        const auto plain = [](auto c) { return unsigned(c) < 0x80; };
        if (std::all_of(name.begin(), name.end(), [&](char c) { return plain(static_cast<unsigned char>(c)); }) &&
            std::all_of(table.begin(), table.end(), [&](QChar c) { return plain(c.unicode()); }))
            return false;
    }
    for (qsizetype i = 0; ascii && i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[size_t(i)]);
        char16_t u = c, v = table[i].unicode();
        if (c >= 0x80 || v >= 0x80) {
            ascii = false;
            break;
        }
        if (u >= u'A' && u <= u'Z') u = char16_t(u + 32);
        if (v >= u'A' && v <= u'Z') v = char16_t(v + 32);
        if (u != v) return false;
    }
    return ascii || QString::fromUtf8(name).compare(table, Qt::CaseInsensitive) == 0;
}
}  // namespace

bool SqliteTableWrites(QSqlDatabase& connection, const QString& table, quint64& writes)
{
    sqlite3* handle = HandleOf(connection);
    if (!handle || table.isEmpty()) return false;
    std::lock_guard lock(WritesMutex());
    auto it = WritesByHandle().find(handle);
    if (it == WritesByHandle().end()) return false;
    writes = 0;
    // SQLite names a table as it was made; the program's names compare without case.
    for (const auto& [name, count] : it->second->counts)
        if (SameTableName(name, table)) writes += count;
    return true;
}

long long SqliteSchemaVersion(QSqlDatabase& connection)
{
    sqlite3* handle = HandleOf(connection);
    if (!handle) return -1;
    sqlite3_stmt* stmt = nullptr;
    long long version = -1;
    if (sqlite3_prepare_v2(handle, "PRAGMA schema_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

long long RefreshSqliteSchema(QSqlDatabase& connection, long long known)
{
    // What each connection of this thread last saw; a connection opened later at the same
    // address reads its schema afresh anyway.
    thread_local std::unordered_map<sqlite3*, long long> seen;
    sqlite3* handle = HandleOf(connection);
    const long long version = known >= 0 ? known : SqliteSchemaVersion(connection);
    if (version >= 0 && handle) {
        auto it = seen.find(handle);
        if (it != seen.end() && it->second == version) return version;
        seen[handle] = version;
    }
    QSqlQuery q(connection);
    if (q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE 0"))) q.exec();
    return version;
}

QString SqliteDeclaredType(const QSqlQuery& query, int column)
{
    sqlite3_stmt* stmt = SqliteStatement(query);
    if (!stmt) return {};
    const char* type = sqlite3_column_decltype(stmt, column);
    return type ? QString::fromUtf8(type) : QString();
}

sqlite3_stmt* SqliteStatement(const QSqlQuery& q)
{
    const QVariant statement = q.result() ? q.result()->handle() : QVariant();
    if (!statement.isValid() || qstrcmp(statement.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(statement.constData());
}

namespace {

// Null as the Qt driver takes it: also a null string or byte array and an invalid date or time.
bool BindsNull(const QVariant& v)
{
    // The usual kinds first, without the library's call: a number of a type that is no
    // pointer is null only as a value never set.
    const QVariant::Private& d = v.data_ptr();
    switch (d.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool: return d.is_null;
    case QMetaType::QString: return d.is_null || static_cast<const QString*>(v.constData())->isNull();
    default: break;
    }
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate: return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime*>(v.constData())->isValid();
    case QMetaType::QUuid: return static_cast<const QUuid*>(v.constData())->isNull();
    default: return false;
    }
}

int BindText(sqlite3_stmt* s, int place, const QString& text)
{
    return sqlite3_bind_text16(s, place, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// A text the engine would have to translate (it keeps UTF-8) goes to it as UTF-8 already, made
// into `space` (enough for every text of the statement); one that is not well-formed UTF-16
// goes as it is, for the engine to take as the driver's binding gives it. `keep` says whether
// the engine copies it (SQLITE_TRANSIENT) or reads it where it is (SQLITE_STATIC).
// `text` in UTF-8 at `out` (room for three bytes a unit), as Qt's encoder writes well-formed
// text; the end of what was written, or null where the text holds a lone surrogate.
char* EncodeWellFormedUtf8(QStringView text, char* out)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    auto* o = reinterpret_cast<unsigned char*>(out);
    while (p < end) {
        char16_t c = *p;
        // Runs of 7-bit characters and of two-byte ones (Cyrillic) each in a loop of its own.
        if (c < 0x80) {
            do {
                *o++ = static_cast<unsigned char>(c);
                if (++p == end) return reinterpret_cast<char*>(o);
                c = *p;
            } while (c < 0x80);
        }
        if (c < 0x800) {
            do {
                o[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
                o[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
                o += 2;
                if (++p == end) return reinterpret_cast<char*>(o);
                c = *p;
            } while (c >= 0x80 && c < 0x800);
            continue;
        }
        ++p;
        if (c < 0xD800 || c > 0xDFFF) {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            if (c > 0xDBFF || p == end || *p < 0xDC00 || *p > 0xDFFF) return nullptr;
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
            *o++ = static_cast<unsigned char>(0xF0 | (u >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
    }
    return reinterpret_cast<char*>(o);
}

int BindString(sqlite3_stmt* s, int place, const QString& text, char*& space, sqlite3_destructor_type keep)
{
    char* const start = space;
    char* const end = EncodeWellFormedUtf8(text, space);
    // A lone surrogate goes as the driver binds it: the engine's own conversion.
    if (!end) return sqlite3_bind_text16(s, place, text.unicode(), int(text.size() * sizeof(QChar)), keep);
    space = end;
    return sqlite3_bind_text(s, place, start, int(space - start), keep);
}

// The value at `place` (from 1) as the Qt driver binds it; with SQLITE_STATIC byte arrays are
// bound without a copy, so `v` must outlive the steps, as must `space`.
int BindValue(sqlite3_stmt* s, int place, const QVariant& v, char*& space, sqlite3_destructor_type keep)
{
    if (BindsNull(v)) return sqlite3_bind_null(s, place);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(s, place, bytes->constData(), int(bytes->size()), keep);
    }
    // The numbers as they are held, without the conversions' call.
    case QMetaType::Int: return sqlite3_bind_int(s, place, *static_cast<const int*>(v.constData()));
    case QMetaType::Bool: return sqlite3_bind_int(s, place, *static_cast<const bool*>(v.constData()) ? 1 : 0);
    case QMetaType::Double: return sqlite3_bind_double(s, place, *static_cast<const double*>(v.constData()));
    case QMetaType::UInt: return sqlite3_bind_int64(s, place, *static_cast<const uint*>(v.constData()));
    case QMetaType::LongLong: return sqlite3_bind_int64(s, place, *static_cast<const qlonglong*>(v.constData()));
    case QMetaType::QDateTime: return BindText(s, place, v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime: return BindText(s, place, v.toTime().toString(u"hh:mm:ss.zzz"));
    case QMetaType::QDate: {
        // The driver's text of a day, its ISO form, written digit by digit where it is that.
        const QDate day = *static_cast<const QDate*>(v.constData());
        const bool plain = day.isValid() && day.year() >= 1 && day.year() <= 9999;
        return BindText(s, place, plain ? IsoDayText(day) : v.toString());
    }
    case QMetaType::QString:
        return BindString(s, place, *static_cast<const QString*>(v.constData()), space, keep);
    default: return BindText(s, place, v.toString());
    }
}

QSqlError EngineError(sqlite3_stmt* s, const char* what, QSqlError::ErrorType type, int code)
{
    return QSqlError(QCoreApplication::translate("QSQLiteResult", what),
                     QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(sqlite3_db_handle(s)))), type,
                     QString::number(code));
}

// The statement reset with nothing bound: the texts were bound where they stood for the run.
void Unbind(sqlite3_stmt* s)
{
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

// Whatever ran on the statement before is over, and the values are bound; the texts go in UTF-8
// into `texts`, which must be kept until the steps are done, unless `keep` is SQLITE_TRANSIENT
// (the engine then keeps copies of the texts and byte arrays).
std::optional<QSqlError> ResetAndBind(sqlite3_stmt* s, const std::vector<QVariant>& binds,
                                      QVarLengthArray<char, 1024>& texts, sqlite3_destructor_type keep = SQLITE_STATIC)
{
    int rc = sqlite3_reset(s);
    if (rc != SQLITE_OK) return EngineError(s, "Unable to reset statement", QSqlError::StatementError, rc);
    qsizetype needed = 0;
    for (const QVariant& v : binds)
        if (v.typeId() == QMetaType::QString) needed += 3 * static_cast<const QString*>(v.constData())->size();
    texts.resize(needed);
    char* space = texts.data();
    for (size_t i = 0; i < binds.size(); ++i) {
        rc = BindValue(s, int(i) + 1, binds[i], space, keep);
        if (rc != SQLITE_OK) {
            std::optional<QSqlError> error = EngineError(s, "Unable to bind parameters", QSqlError::StatementError, rc);
            Unbind(s);
            return error;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QSqlError> RunRowsStraight(QSqlQuery& q, const std::vector<QVariant>& binds,
                                         const std::function<void(sqlite3_stmt*)>& row, bool& straight)
{
    straight = false;
    sqlite3_stmt* s = SqliteStatement(q);
    if (!s || q.isActive() || sqlite3_column_count(s) == 0 || sqlite3_bind_parameter_count(s) != int(binds.size()))
        return std::nullopt;
    straight = true;
    QVarLengthArray<char, 1024> texts;
    if (std::optional<QSqlError> error = ResetAndBind(s, binds, texts)) return error;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    if (rc != SQLITE_DONE) {
        std::optional<QSqlError> error = EngineError(s, "Unable to fetch row", QSqlError::ConnectionError, rc);
        Unbind(s);
        return error;
    }
    Unbind(s);
    return std::nullopt;
}

namespace {

// A run started straight on the engine stands here until its reader takes its first row; the
// driver's own places (before the first row, after the last, a row) are all other values, and
// each run through the driver or finish() moves the query off it.
constexpr int kStartedStraight = -3;

// What a result tells its query, set for a run the driver did not make.
struct TResultState : QSqlResult {
    static void Started(const QSqlResult& r)
    {
        auto& result = const_cast<QSqlResult&>(r);
        (result.*(&TResultState::setLastError))(QSqlError());
        (result.*(&TResultState::setSelect))(true);
        (result.*(&TResultState::setActive))(true);
        (result.*(&TResultState::setAt))(kStartedStraight);
    }
    static void SetAt(const QSqlResult& r, int at) { (const_cast<QSqlResult&>(r).*(&TResultState::setAt))(at); }
    // The columns the driver's record describes, without the query's copying the values of a
    // row into it.
    static int Described(const QSqlResult& r) { return int((r.*(&TResultState::record))().count()); }
};

}  // namespace

bool StartRowsStraight(QSqlQuery& q, const std::vector<QVariant>& binds, std::optional<QSqlError>& error)
{
    error.reset();
    sqlite3_stmt* s = SqliteStatement(q);
    if (!s || !q.result() || q.isActive() || !q.isForwardOnly() || sqlite3_column_count(s) == 0 ||
        sqlite3_bind_parameter_count(s) != int(binds.size()))
        return false;
    // The engine keeps copies of the values: the rows are stepped after this returns.
    QVarLengthArray<char, 1024> texts;
    if ((error = ResetAndBind(s, binds, texts, SQLITE_TRANSIENT))) return true;
    // The first row is stepped now, as the driver's run steps it: a statement refused, or made
    // anew by the engine for a changed schema, is known when this returns.
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = EngineError(s, "Unable to fetch row", QSqlError::ConnectionError, rc);
        Unbind(s);
        return true;
    }
    if (rc == SQLITE_DONE) sqlite3_reset(s);
    TResultState::Started(*q.result());
    return true;
}

bool StartDescribedRowsStraight(QSqlQuery& q, const std::vector<QVariant>& binds, std::optional<QSqlError>& error)
{
    error.reset();
    sqlite3_stmt* s = SqliteStatement(q);
    if (!s) return false;
    // A column without a declared type takes the driver's type from the first row of the run
    // that described it.
    const int columns = sqlite3_column_count(s);
    for (int i = 0; i < columns; ++i) {
        const char* declared = sqlite3_column_decltype(s, i);
        if (!declared || !*declared) return false;
    }
    const int remade = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!StartRowsStraight(q, binds, error)) return false;
    if (error) return true;
    // The record is empty until the driver has run the statement; the engine makes it anew
    // inside its first step for a changed schema.
    if (sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0) == remade && TResultState::Described(*q.result()) == columns) return true;
    q.finish();
    return false;
}

bool StraightWithoutRows(sqlite3_stmt* s, const std::vector<QVariant>& binds)
{
    return sqlite3_column_count(s) == 0 && sqlite3_bind_parameter_count(s) == int(binds.size());
}

std::optional<QSqlError> RunNoRows(QSqlQuery& q, const std::vector<QVariant>& binds, int& changed)
{
    sqlite3_stmt* s = SqliteStatement(q);
    if (!s || !StraightWithoutRows(s, binds)) {
        for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
        if (!q.exec()) return q.lastError();
        changed = q.numRowsAffected();
        return std::nullopt;
    }
    return RunNoRows(s, binds, changed);
}

std::optional<QSqlError> RunNoRows(sqlite3_stmt* s, const std::vector<QVariant>& binds, int& changed)
{
    QVarLengthArray<char, 1024> texts;
    if (std::optional<QSqlError> error = ResetAndBind(s, binds, texts)) return error;
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        std::optional<QSqlError> error = EngineError(s, "Unable to fetch row", QSqlError::ConnectionError, rc);
        Unbind(s);
        return error;
    }
    changed = sqlite3_changes(sqlite3_db_handle(s));
    Unbind(s);
    return std::nullopt;
}

namespace {

// Short texts read lately on this thread (a date kept as text, a code, a unit) by their bytes,
// up to 1024 of them:
// one read again shares the string made the first time, instead of decoding it and taking
// memory for it anew in every row (the value is the same either way).
class TShortTexts {
public:
    static constexpr int kLongest = 22;
    // The string of `bytes` UTF-8 bytes at `text` made before; null when there is none.
    const QString* Find(const unsigned char* text, int bytes)
    {
        const TKey key(text, bytes);
        const size_t slot = key.Slot();
        if (entries_[slot].key == key) return &entries_[slot].text;
        if (entries_[slot ^ 1].key == key) return &entries_[slot ^ 1].text;
        return nullptr;
    }
    // Keeps `made` in the text's first place; what was there goes to the second.
    void Keep(const unsigned char* text, int bytes, const QString& made)
    {
        const TKey key(text, bytes);
        const size_t slot = key.Slot();
        entries_[slot ^ 1] = std::move(entries_[slot]);
        entries_[slot].key = key;
        entries_[slot].text = made;
    }
    // This thread's texts, made when it first reads one.
    static TShortTexts& OfThread()
    {
        thread_local std::unique_ptr<TShortTexts> kept;
        if (!kept) kept = std::make_unique<TShortTexts>();
        return *kept;
    }

private:
    struct TKey {
        quint64 w[3] = {0, 0, 0};
        TKey() = default;
        TKey(const unsigned char* text, int bytes)
        {
            std::memcpy(w, text, size_t(bytes));
            // The length goes in the last byte, which no text of kLongest bytes reaches.
            w[2] |= quint64(bytes) << 56;
        }
        bool operator==(const TKey& o) const { return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2]; }
        size_t Slot() const
        {
            const quint64 h = (w[0] * 0x9E3779B97F4A7C15ull) ^ (w[1] * 0xC2B2AE3D27D4EB4Full) ^ (w[2] * 0x165667B19E3779F9ull);
            return size_t(h >> (64 - kBits));
        }
    };
    struct TEntry {
        TKey key;  // all zero: no text yet (no text of one byte or more has that key)
        QString text;
    };
    // Places in pairs: a text is kept in the first or the second of its pair.
    static constexpr int kBits = 10;
    std::array<TEntry, size_t(1) << kBits> entries_;
};

// The value `v` of a column of the row a statement stands on, as SqliteColumnValue makes it.
// The column's value is taken once and read where it stands: each sqlite3_column_* call takes
// the connection's mutex again (a connection is used by one thread at a time).
QVariant ColumnValueOf(sqlite3_value* v, QSql::NumericalPrecisionPolicy precision)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        switch (precision) {
        case QSql::LowPrecisionInt32: return QVariant(sqlite3_value_int(v));
        case QSql::LowPrecisionInt64: return QVariant(qlonglong(sqlite3_value_int64(v)));
        default: return QVariant(sqlite3_value_double(v));
        }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_value_blob(v));
        return QVariant(QByteArray(blob, sqlite3_value_bytes(v)));
    }
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    default: break;
    }
    // The engine keeps UTF-8: a well-formed text is decoded here at once (a short one on the
    // stack, into a string of its own length). The engine's own decoding, which the driver asks
    // for, differs only for malformed bytes and for the non-characters U+FFFE and U+FFFF (it
    // gives U+FFFD for each): those go its way.
    const auto* text = sqlite3_value_text(v);
    const int bytes = sqlite3_value_bytes(v);
    constexpr int kShort = 512;
    if (bytes > 0 && bytes <= TShortTexts::kLongest && text) {
        TShortTexts& kept = TShortTexts::OfThread();
        if (const QString* made = kept.Find(text, bytes)) return QVariant(*made);
        char16_t units[TShortTexts::kLongest];
        const qsizetype n = DecodeUtf8(text, bytes, units, false);
        if (n >= 0) {
            QString made(reinterpret_cast<const QChar*>(units), n);
            kept.Keep(text, bytes, made);
            return QVariant(std::move(made));
        }
    } else if (bytes <= kShort) {
        char16_t units[kShort];
        const qsizetype n = DecodeUtf8(text, bytes, units, false);
        if (n >= 0) return QVariant(QString(reinterpret_cast<const QChar*>(units), n));
    } else {
        QString long_(bytes, Qt::Uninitialized);
        const qsizetype n = DecodeUtf8(text, bytes, reinterpret_cast<char16_t*>(long_.data()), false);
        if (n >= 0) {
            long_.truncate(n);
            return QVariant(long_);
        }
    }
    const auto* units = static_cast<const QChar*>(sqlite3_value_text16(v));
    return QVariant(QString(units, sqlite3_value_bytes16(v) / qsizetype(sizeof(QChar))));
}

}  // namespace

QVariant SqliteColumnValue(sqlite3_stmt* stmt, int column, QSql::NumericalPrecisionPolicy precision)
{
    return ColumnValueOf(sqlite3_column_value(stmt, column), precision);
}

int SqliteColumnCount(sqlite3_stmt* stmt) { return sqlite3_column_count(stmt); }
const char* SqliteColumnName(sqlite3_stmt* stmt, int column) { return sqlite3_column_name(stmt, column); }
const char* SqliteColumnDeclaredType(sqlite3_stmt* stmt, int column) { return sqlite3_column_decltype(stmt, column); }

bool TSqliteRows::Next(QSqlQuery& q)
{
    if (q.at() == kStartedStraight) {
        // StartRowsStraight stepped the first row (the statement stands on it) or found none.
        error_ = QSqlError();
        stmt_ = SqliteStatement(q);
        result_ = q.result();
        precision_ = q.numericalPrecisionPolicy();
        straight_ = true;
        done_ = !stmt_ || !sqlite3_stmt_busy(stmt_);
        TResultState::SetAt(*result_, 0);
        return !done_;
    }
    // A new run may read other columns.
    if (q.at() < 0 && !oneStatement_) fixedOf_ = nullptr;
    if (straight_ && q.result() == result_) {
        // Qt's row count stays at the first row while the rows after it are read here; a run
        // started again stands before it.
        if (q.at() == 0) return Step();
    }
    straight_ = false;
    if (error_.isValid()) error_ = QSqlError();
    if (q.at() != 0 || !q.isForwardOnly()) return q.next();
    stmt_ = SqliteStatement(q);
    if (!stmt_) return q.next();
    straight_ = true;
    done_ = false;
    result_ = q.result();
    precision_ = q.numericalPrecisionPolicy();
    return Step();
}

bool TSqliteRows::Step()
{
    if (done_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc != SQLITE_DONE) error_ = EngineError(stmt_, "Unable to fetch row", QSqlError::ConnectionError, rc);
    sqlite3_reset(stmt_);
    return false;
}

QVariant TSqliteRows::Value(const QSqlQuery& q, int column) const
{
    if (straight_ && q.result() == result_ && !done_) return SqliteColumnValue(stmt_, column, precision_);
    QVariant value = q.value(column);
    if (value.typeId() == QMetaType::QString && !value.isNull() && FixedWidth(q, column)) {
        QString text = value.toString();
        qsizetype n = text.size();
        while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
        text.truncate(n);
        value = text;
    }
    return value;
}

void TSqliteRows::ReadInto(const QSqlQuery& q, int n, QVariant* into) const
{
    if (straight_ && q.result() == result_ && !done_) {
        // A null value holds nothing to release: each value is made in its slot.
        for (int i = 0; i < n; ++i) new (into + i) QVariant(ColumnValueOf(sqlite3_column_value(stmt_, i), precision_));
        return;
    }
    for (int i = 0; i < n; ++i) into[i] = Value(q, i);
}

bool TSqliteRows::FixedWidth(const QSqlQuery& q, int column) const
{
    if (fixedOf_ != q.result()) {
        fixedOf_ = q.result();
        fixed_.clear();
        if (q.driver() && q.driver()->dbmsType() == QSqlDriver::Interbase && !TFirebirdReads::FixedTextColumns(q, fixed_)) {
            // The driver gives each column the server's type: SQL_TEXT (452) is CHAR.
            constexpr int kFixedText = 452;
            const QSqlRecord record = q.record();
            fixed_.resize(size_t(record.count()));
            for (int i = 0; i < record.count(); ++i) fixed_[size_t(i)] = (record.field(i).typeID() & ~1) == kFixedText;
        }
    }
    return column >= 0 && size_t(column) < fixed_.size() && fixed_[size_t(column)];
}

QSqlError TSqliteRows::LastError(const QSqlQuery& q) const
{
    if (straight_ && q.result() == result_ && error_.isValid()) return error_;
    return q.lastError();
}

QSqlQuery SchemaReader(QSqlDatabase& connection)
{
    QSqlQuery q(connection);
    q.prepare(QStringLiteral("PRAGMA schema_version"));
    return q;
}

int SchemaVersion(const QSqlQuery& reader)
{
    sqlite3_stmt* s = SqliteStatement(reader);
    if (!s) return -1;
    sqlite3_reset(s);
    const int version = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_reset(s);
    return version;
}
