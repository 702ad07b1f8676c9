/*
 * Turns a configuration store into CP1251 text and back. On export, Writer walks the tree depth
 * first from the root, gathers the text in a buffer and flushes it into a QSaveFile, which
 * replaces the old file at commit. On import, Reader goes once through the text held in memory and
 * writes each entry to the store as soon as it is read. Both sides share the keywords and type
 * names, and what Writer escapes or shortens is bound to the limits Reader checks. Errors go to
 * ShowDatFileError, which does not return.
 */
#include "config/config_text.h"

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/config_messages.h"
#include "config/dat_path.h"
#include "platform/base/cp1251.h"

#include <QFile>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstring>

using namespace ConfigText;

namespace {

const char* const kPart = "PART";
const char* const kEndPart = "ENDPART";
const char* const kCollect = "COLLECT";
const char* const kEndCol = "ENDCOL";
const char* const kBegin = "BEGIN";
const char* const kEnd = "END";
const char* const kTrue = "true";
const char* const kFalse = "false";

// Also bounds a property number: -2147483647, the lowest one accepted, has 11 characters.
constexpr int kMaxKeyword = 11;
// Limit for a number or bool word on import; Double keeps its output within it.
constexpr int kMaxValueWord = 26;
// Counted in CP1251 bytes after the escapes are decoded.
constexpr int kMaxName = 255;
constexpr int kHexPerLine = 25;
constexpr qsizetype kFlushAt = 1 << 16;

QString TextFilePath(const QString& fileName)
{
    QString name = fileName;
    if (!name.contains(u'.')) name += QStringLiteral(".TXT");
    const bool hasDirectory = name.contains(u'\\') || name.contains(u'/') || name.contains(u':');
    // A bare name goes to the start directory: "base" becomes StartDirectory() + "base.TXT". No
    // separator is put between them, so StartDirectory() has to end with one.
    const QString path = MapDatFilePath(hasDirectory ? name : StartDirectory() + name);
    if (path.isEmpty()) ShowDatFileError();
    return path;
}

// ---- export

class Writer {
public:
    Writer(TCustomConfigBase& store, QSaveFile& file) : store_(store), file_(file) {}

    // One name can hold both a part and a collection; both blocks are then written, the part
    // first. `name` and `rec` are local to each level, so the recursion does not disturb the walk
    // of the level above.
    void Part(int part)
    {
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store_.FindFirst(part, name, rec); more;
             more = store_.FindNext(part, name, rec)) {
            if (rec.hasPart) {
                Line(kPart, name);
                const int h = store_.OpenPart(part, name, false);
                if (h == -1) ShowDatFileError();
                Part(h);
                store_.ClosePart(h);
                out_ += kEndPart;
                End();
            }
            if (rec.hasCollection) {
                Line(kCollect, name);
                const int h = store_.OpenCollection(part, name, false);
                if (h == -1) ShowDatFileError();
                Collection(h);
                store_.CloseCollection(h);
                out_ += kEndCol;
                End();
            }
        }
    }

    void Flush()
    {
        // A short write, as on a full disk, ends the export before the commit, and the old file
        // stays. Text below kFlushAt waits in the buffer, so the export has to call this once more
        // at its end.
        if (!out_.isEmpty() && file_.write(out_) != out_.size()) ShowDatFileError();
        out_.clear();
    }

private:
    void End()
    {
        out_ += "\r\n";
        if (out_.size() >= kFlushAt) Flush();
    }

    void Line(const char* keyword, const QString& name)
    {
        out_ += keyword;
        out_ += '=';
        Quote(ToCp1251(name));
        End();
    }

    void Quote(const QByteArray& text)
    {
        static const char kHex[] = "0123456789ABCDEF";
        out_ += '"';
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == 0) break;
            switch (c) {
            // `continue` goes on with the for loop, past the hex branch below.
            case '\t': out_ += "\\t"; continue;
            case '\n': out_ += "\\n"; continue;
            case '\r': out_ += "\\r"; continue;
            case '"':
            case '\'':
            case '\\':
                out_ += '\\';
                out_ += ch;
                continue;
            default: break;
            }
            // Reader refuses raw control characters, so they go out as \x and two digits: 27
            // becomes \x1B. CP1251 letters are 128 and up and pass as they are, which is why `c`
            // is unsigned.
            if (c < 32 || c == 127) {
                out_ += "\\x";
                out_ += kHex[c >> 4];
                out_ += kHex[c & 15];
            } else {
                out_ += ch;
            }
        }
        out_ += '"';
    }

    // Six decimals where they hold the value exactly; otherwise the shortest text that
    // reads back as the same double.
    void Double(double v)
    {
        // Holds the longest fixed form: a sign, 309 digits, the point and 6 decimals make 317
        // characters.
        char buf[400];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
        // 0.5 gives 0.500000 and is kept. 1.0/3 gives 0.333333, which reads back as another
        // double, so the shortest form 0.3333333333333333 is used. 1e20 would take 28 characters,
        // more than kMaxValueWord, and becomes 1e+20.
        if (r.ec == std::errc() && r.ptr - buf <= kMaxValueWord) {
            double back = 0;
            const auto b = std::from_chars(buf, r.ptr, back);
            // Compares the bits, so the sign of a zero counts too.
            if (b.ec == std::errc() && std::memcmp(&back, &v, sizeof v) == 0) {
                out_.append(buf, r.ptr - buf);
                return;
            }
        }
        r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr - buf);
    }

    void Collection(int coll)
    {
        TConfigBasePropRec rec;
        for (bool more = store_.FirstProperty(coll, rec); more;
             more = store_.NextProperty(coll, rec)) {
            const char* type = PropertyTypeName(rec.type);
            if (!type) ShowDatFileError();
            out_ += QByteArray::number(rec.number);
            out_ += ", ";
            out_ += type;
            out_ += '=';
            bool ok = true;
            switch (rec.type) {
            case cptWord: {
                quint16 v = 0;
                ok = store_.ReadWord(coll, rec.number, v);
                out_ += QByteArray::number(v);
                break;
            }
            // Written signed: a value with the top bit set comes out negative. Reader takes -1 and
            // 4294967295 for the same bits.
            case cptDWord: {
                qint32 v = 0;
                ok = store_.ReadInteger(coll, rec.number, v);
                out_ += QByteArray::number(v);
                break;
            }
            case cptDouble: {
                double v = 0;
                ok = store_.ReadFloat(coll, rec.number, v);
                Double(v);
                break;
            }
            case cptStr: {
                QString v;
                ok = store_.ReadString(coll, rec.number, v);
                Quote(ToCp1251(v));
                break;
            }
            case cptBinary: {
                QByteArray v;
                ok = store_.ReadBinary(coll, rec.number, -1, v);
                Binary(v);
                break;
            }
            case cptByte: {
                quint8 v = 0;
                ok = store_.ReadByte(coll, rec.number, v);
                out_ += QByteArray::number(v);
                break;
            }
            case cptBool: {
                bool v = false;
                ok = store_.ReadBool(coll, rec.number, v);
                out_ += v ? kTrue : kFalse;
                break;
            }
            default: break;
            }
            // Tested after the value has gone into the buffer; the error leaves the export
            // uncommitted, so that text does not reach the target file.
            if (!ok) ShowDatFileError();
            End();
        }
    }

    // The data starts on its own line after "BINARY=": BEGIN, quoted rows of up to 25 bytes, END.
    // 60 bytes make rows of 25, 25 and 10; empty data makes no row. The line end after END comes
    // from Collection.
    void Binary(const QByteArray& v)
    {
        static const char kHex[] = "0123456789ABCDEF";
        End();
        out_ += kBegin;
        End();
        for (qsizetype i = 0; i < v.size(); i += kHexPerLine) {
            out_ += "  '";
            const qsizetype end = std::min<qsizetype>(v.size(), i + kHexPerLine);
            for (qsizetype k = i; k < end; ++k) {
                if (k > i) out_ += ' ';
                const auto c = static_cast<unsigned char>(v[k]);
                out_ += kHex[c >> 4];
                out_ += kHex[c & 15];
            }
            out_ += '\'';
            End();
        }
        out_ += kEnd;
    }

    TCustomConfigBase& store_;
    QSaveFile& file_;
    QByteArray out_;
};

// ---- import

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return IsBlank(c) || IsLineEnd(c); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A pair of characters read as a hexadecimal number that stops at the first other one.
char HexPair(char a, char b)
{
    // "4F" gives 79, "4G" gives 4 and "G4" gives 0.
    const int x = HexDigit(a);
    if (x < 0) return 0;
    const int y = HexDigit(b);
    return static_cast<char>(y < 0 ? x : x * 16 + y);
}

// Recursive descent over the text, with `p_` as the whole reading state. It points into the
// caller's QByteArray, which has to outlive the Reader and stay unchanged.
class Reader {
public:
    Reader(TCustomConfigBase& store, const QByteArray& text)
        : store_(store), p_(text.constData()), end_(text.constData() + text.size())
    {
    }

    // Returns false when an "ENDPART" ended this part (at the root: the import).
    void Part(int part)
    {
        for (;;) {
            SkipSpace();
            // The end of the text closes the parts still open, as ENDPART would.
            if (p_ == end_) return;
            const QByteArray word = Word(kMaxKeyword, '=');
            if (word == kEndPart) return;
            const bool isPart = word == kPart;
            if (!isPart && word != kCollect) Error();
            Expect('=');
            const QString name = FromCp1251(Quoted(kMaxName));
            if (isPart) {
                const int h = store_.OpenPart(part, name, true);
                if (h == -1) ShowDatFileError();
                Part(h);
                store_.ClosePart(h);
            } else {
                const int h = store_.OpenCollection(part, name, true);
                if (h == -1) ShowDatFileError();
                Collection(h);
                store_.CloseCollection(h);
            }
        }
    }

private:
    [[noreturn]] static void Error() { ShowDatFileError(); }

    void SkipSpace()
    {
        while (p_ != end_ && IsSpace(*p_)) ++p_;
    }

    void SkipBlanks()
    {
        while (p_ != end_ && IsBlank(*p_)) ++p_;
    }

    // Characters up to a separator or `stop`; the end of the text inside a word is an error.
    QByteArray Word(int maxLength, char stop)
    {
        const char* start = p_;
        while (p_ != end_ && !IsSpace(*p_) && *p_ != stop) ++p_;
        // A word therefore needs a character behind it: a last line ENDPART without a line end is
        // refused. Writer ends each line with CR LF.
        if (p_ == end_ || p_ - start > maxLength) Error();
        return QByteArray(start, p_ - start);
    }

    void Expect(char c)
    {
        SkipBlanks();
        if (p_ == end_ || *p_ != c) Error();
        ++p_;
    }

    char Next()
    {
        if (p_ == end_) Error();
        return *p_++;
    }

    QByteArray Quoted(qsizetype maxLength)
    {
        SkipBlanks();
        if (Next() != '"') Error();
        QByteArray out;
        for (;;) {
            char c = Next();
            // Tested before the escapes, so an escaped quote is text and does not end it.
            if (c == '"') break;
            const auto u = static_cast<unsigned char>(c);
            // Line ends are among the refused characters, so a missing closing quote fails on its
            // own line and does not swallow the next ones.
            if (u < 32 || u == 127) Error();
            if (c == '\\') {
                c = Next();
                switch (c) {
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case 'x': {
                    const char a = Next();
                    const char b = Next();
                    c = HexPair(a, b);
                    break;
                }
                // Other characters stand for themselves, which covers the quotes and the backslash
                // that Writer escapes.
                default: break;
                }
            }
            out += c;
            if (out.size() > maxLength) Error();
        }
        return out;
    }

    // An optional sign and the leading digits; what follows is ignored.
    static qint64 LeadingInteger(const QByteArray& word)
    {
        qsizetype i = 0;
        bool negative = false;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
        qint64 v = 0;
        for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
            v = v * 10 + (word[i] - '0');
            // Checked after each digit, so `v` cannot overflow. "12ab" gives 12 and "ab" gives 0.
            if (v > 0xFFFFFFFFLL) Error();
        }
        return negative ? -v : v;
    }

    static double LeadingDouble(const QByteArray& word)
    {
        const char* b = word.constData();
        const char* e = b + word.size();
        // std::from_chars takes no leading plus.
        if (b != e && *b == '+') ++b;
        double v = 0;
        const auto r = std::from_chars(b, e, v);
        // A word that does not begin with a number reads as 0, while a number outside the range of
        // a double is an error.
        if (r.ec == std::errc::invalid_argument) return 0;
        if (r.ec != std::errc()) Error();
        return v;
    }

    QByteArray Binary()
    {
        SkipSpace();
        if (Word(kMaxKeyword, '\0') != kBegin) Error();
        QByteArray data;
        for (;;) {
            SkipSpace();
            if (p_ == end_) Error();
            if (*p_ != '\'') {
                if (Word(kMaxKeyword, '\0') != kEnd) Error();
                return data;
            }
            ++p_;
            for (;;) {
                // Spaces and line ends between digits are skipped, so rows may be broken up
                // freely. A quote in place of a second digit means an odd count and is refused.
                // '01 A0' gives the bytes 1 and 160.
                char a = Next();
                while (IsSpace(a)) a = Next();
                if (a == '\'') break;
                char b = Next();
                while (IsSpace(b)) b = Next();
                if (b == '\'') Error();
                data += HexPair(a, b);
                // The size is passed on as a qint32, which has to hold it.
                if (data.size() >= 0x7FFFFFFF) Error();
            }
        }
    }

    void Collection(int coll)
    {
        for (;;) {
            SkipSpace();
            if (p_ == end_) return;
            const QByteArray word = Word(kMaxKeyword, ',');
            if (word == kEndCol) return;
            // One optional sign, then digits to the end. With at most 11 characters, toLongLong
            // below cannot overflow.
            qsizetype i = word.startsWith('-') || word.startsWith('+') ? 1 : 0;
            if (i == word.size()) Error();
            for (; i < word.size(); ++i) {
                if (word[i] < '0' || word[i] > '9') Error();
            }
            const qint64 number = word.toLongLong();
            if (number < -0x7FFFFFFFLL || number > 0x7FFFFFFFLL) Error();
            const int n = static_cast<int>(number);
            Expect(',');
            SkipBlanks();
            const QByteArray type = Word(kMaxKeyword, '=');
            Expect('=');
            if (type == PropertyTypeName(cptStr)) {
                store_.WriteString(coll, n, FromCp1251(Quoted(0x7FFFFFFF)));
                continue;
            }
            if (type == PropertyTypeName(cptBinary)) {
                const QByteArray data = Binary();
                store_.WriteBinary(coll, n, static_cast<qint32>(data.size()), data.constData());
                continue;
            }
            SkipBlanks();
            // The value ends at a blank or a line end; blanks after the "=" were skipped, so
            // "WORD=5" and "WORD= 5" read alike.
            const QByteArray value = Word(kMaxValueWord, '\0');
            if (type == PropertyTypeName(cptWord)) {
                const qint64 v = LeadingInteger(value);
                if (v < 0 || v > 0xFFFF) Error();
                store_.WriteWord(coll, n, static_cast<quint16>(v));
            } else if (type == PropertyTypeName(cptDWord)) {
                const qint64 v = LeadingInteger(value);
                if (v < -0x80000000LL) Error();
                // 4294967295 goes through quint32 to the qint32 -1.
                store_.WriteInteger(coll, n, static_cast<qint32>(static_cast<quint32>(v)));
            } else if (type == PropertyTypeName(cptDouble)) {
                store_.WriteFloat(coll, n, LeadingDouble(value));
            } else if (type == PropertyTypeName(cptByte)) {
                const qint64 v = LeadingInteger(value);
                if (v < 0 || v > 0xFF) Error();
                store_.WriteByte(coll, n, static_cast<quint8>(v));
            } else if (type == PropertyTypeName(cptBool)) {
                // "TRUE" counts as true; a word other than that reads as false.
                store_.WriteBool(coll, n, value.compare(kTrue, Qt::CaseInsensitive) == 0);
            } else {
                Error();
            }
        }
    }

    TCustomConfigBase& store_;
    const char* p_;
    const char* end_;
};

}  // namespace

void ExportConfigText(TCustomConfigBase& store, const QString& fileName)
{
    QSaveFile file(TextFilePath(fileName));
    if (!file.open(QIODevice::WriteOnly)) ShowDatFileError();
    Writer writer(store, file);
    writer.Part(0);
    writer.Flush();
    // Until here the text lies in a temporary file; leaving earlier by an exception discards it.
    if (!file.commit()) ShowDatFileError();
}

void ImportConfigText(TCustomConfigBase& store, const QString& fileName)
{
    QFile file(TextFilePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) ShowDatFileError();
    const QByteArray text = file.readAll();
    file.close();
    // Entries are written as they are read, so those before a bad line are already in the store
    // when the error comes.
    Reader reader(store, text);
    reader.Part(0);
}
