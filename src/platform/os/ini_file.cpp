#include "platform/os/ini_file.h"

#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/os/file_names.h"
#include "platform/os/os_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <limits>

namespace {

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0));
}

QString CheckedSection(const QString& section)
{
    const QString name = section.trimmed();
    if (name.isEmpty() || name.contains(u']') || HasLineBreak(name))
        throw Exception(OsMessage(OsText::BadIniSection, section));
    return name;
}

QString CheckedKey(const QString& ident)
{
    const QString key = ident.trimmed();
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u'[') || key.startsWith(u';') ||
        HasLineBreak(key))
        throw Exception(OsMessage(OsText::BadIniKey, ident));
    return key;
}

// Reading trims a value and drops one pair of quotes around it; a value that would lose
// something that way is written inside quotes, so it reads back as written.
QString StoredValue(const QString& value)
{
    if (value.isEmpty()) return value;
    const QChar first = value.front();
    const QChar last = value.back();
    const bool quoted = value.size() >= 2 && first == last && (first == u'"' || first == u'\'');
    if (quoted || first.isSpace() || last.isSpace()) return u'"' + value + u'"';
    return value;
}

QString ReadValue(QStringView text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.front() == text.back() &&
        (text.front() == u'"' || text.front() == u'\''))
        text = text.mid(1, text.size() - 2);
    return text.toString();
}

// The class library's integer reading: optional sign, then decimal digits or hexadecimal
// digits after "$", "0x" or "0X"; hexadecimal takes 32 bits as they stand.
bool ParseInteger(QStringView text, int& out)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty()) return false;
    quint64 value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const int digit = u >= u'0' && u <= u'9'             ? u - u'0'
                          : base == 16 && u >= u'a' && u <= u'f' ? u - u'a' + 10
                          : base == 16 && u >= u'A' && u <= u'F' ? u - u'A' + 10
                                                                  : -1;
        if (digit < 0 || digit >= base) return false;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull) return false;
    }
    qint64 result;
    if (base == 16) {
        result = static_cast<qint32>(static_cast<quint32>(value));
    } else {
        result = static_cast<qint64>(value);
        if (result > static_cast<qint64>(std::numeric_limits<int>::max()) + (negative ? 1 : 0))
            return false;
    }
    out = static_cast<int>(negative ? -result : result);
    return true;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName)
{
    QString path = fileName;
    path.replace(u'\\', u'/');
    const QFileInfo info(QDir::current(), path);
    const QString folder = info.absolutePath();
    const QString found = FindFileNameNoCase(folder, info.fileName());
    fileName_ = QDir(folder).filePath(found.isEmpty() ? info.fileName() : found);
}

TIniFile::Stamp TIniFile::StampOf(const QString& path)
{
    Stamp stamp;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

void TIniFile::Refresh()
{
    const Stamp now = StampOf(fileName_);
    if (loaded_ && now == stamp_) return;
    sections_.clear();
    unreadable_ = false;
    crlf_ = true;
    stamp_ = now;
    loaded_ = true;
    if (!now.exists) {
        sections_.push_back(Section{});
        return;
    }
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        // Reads give the defaults; a write must not replace what could not be read.
        unreadable_ = true;
        sections_.push_back(Section{});
        return;
    }
    Parse(file.readAll());
}

void TIniFile::Parse(const QByteArray& bytes)
{
    const QString text = FromCp1251(bytes);
    const qsizetype firstBreak = text.indexOf(u'\n');
    crlf_ = firstBreak < 0 || (firstBreak > 0 && text[firstBreak - 1] == u'\r');

    sections_.push_back(Section{});
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0) end = text.size();
        QStringView raw = QStringView(text).mid(pos, end - pos);
        pos = end + 1;
        if (raw.endsWith(u'\r')) raw.chop(1);

        const QStringView trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            const QString name = close > 0 ? trimmed.mid(1, close - 1).trimmed().toString() : QString();
            if (!name.isEmpty()) {
                sections_.push_back(Section{name, raw.toString(), {}});
                continue;
            }
        }
        Line line{raw.toString(), QString(), QString()};
        const qsizetype eq = trimmed.indexOf(u'=');
        if (!trimmed.startsWith(u';') && !trimmed.startsWith(u'[') && eq > 0) {
            const QStringView key = trimmed.left(eq).trimmed();
            if (!key.isEmpty()) {
                line.key = key.toString();
                line.value = ReadValue(trimmed.mid(eq + 1));
            }
        }
        // Comments, blank lines and damaged lines stay as they are, holding no key.
        sections_.back().lines.push_back(std::move(line));
    }
}

void TIniFile::Save()
{
    const QString newline = crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Section& s : sections_) {
        if (!s.name.isEmpty()) text += (s.header.isEmpty() ? u'[' + s.name + u']' : s.header) + newline;
        for (const Line& line : s.lines)
            text += (line.raw.isEmpty() && !line.key.isEmpty()
                         ? line.key + u'=' + StoredValue(line.value)
                         : line.raw) +
                    newline;
    }
    QSaveFile file(fileName_);
    const QByteArray bytes = ToCp1251(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        loaded_ = false;  // what is on disk is read again next time
        throw Exception(OsMessage(OsText::CannotWriteFile, fileName_));
    }
    stamp_ = StampOf(fileName_);
}

bool TIniFile::IsSection(const Section& s, const QString& name)
{
    return !s.name.isEmpty() && s.name.compare(name, Qt::CaseInsensitive) == 0;
}

bool TIniFile::IsBlank(const Line& line) { return line.key.isEmpty() && line.raw.trimmed().isEmpty(); }

TIniFile::Line* TIniFile::FindKey(const QString& section, const QString& ident)
{
    const QString name = section.trimmed();
    const QString key = ident.trimmed();
    for (Section& s : sections_) {
        if (!IsSection(s, name)) continue;
        for (Line& line : s.lines)
            if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0) return &line;
    }
    return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& deflt)
{
    Refresh();
    const Line* line = FindKey(section, ident);
    return line ? line->value : deflt;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const QString name = CheckedSection(section);
    const QString key = CheckedKey(ident);
    if (HasLineBreak(value)) throw Exception(OsMessage(OsText::BadIniValue, ident));
    Refresh();
    if (unreadable_) throw Exception(OsMessage(OsText::CannotReadFile, fileName_));

    if (Line* line = FindKey(name, key)) {
        if (line->value == value) return;
        line->value = value;
        line->raw.clear();
        Save();
        return;
    }
    Section* target = nullptr;
    for (Section& s : sections_) {
        if (IsSection(s, name)) {
            target = &s;
            break;
        }
    }
    if (!target) {
        Section& last = sections_.back();
        const bool endsBlank = last.lines.empty() ? last.name.isEmpty() : IsBlank(last.lines.back());
        if (!endsBlank) last.lines.push_back(Line{});  // a blank line before the new section
        sections_.push_back(Section{name, QString(), {}});
        target = &sections_.back();
    }
    // After the last line that is not blank, so the blank line before the next section stays.
    auto at = target->lines.end();
    while (at != target->lines.begin() && IsBlank(*(at - 1))) --at;
    target->lines.insert(at, Line{QString(), key, value});
    Save();
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int deflt)
{
    Refresh();
    const Line* line = FindKey(section, ident);
    int value;
    return line && ParseInteger(line->value, value) ? value : deflt;
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool deflt)
{
    return ReadInteger(section, ident, deflt ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSection(const QString& section)
{
    Refresh();
    const QString name = section.trimmed();
    QStringList keys;
    for (const Section& s : sections_) {
        if (!IsSection(s, name)) continue;
        for (const Line& line : s.lines)
            if (!line.key.isEmpty() && !keys.contains(line.key, Qt::CaseInsensitive)) keys.append(line.key);
    }
    return keys;
}

QStringList TIniFile::ReadSections()
{
    Refresh();
    QStringList names;
    for (const Section& s : sections_)
        if (!s.name.isEmpty() && !names.contains(s.name, Qt::CaseInsensitive)) names.append(s.name);
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString& section)
{
    QStringList values = ReadSection(section);
    for (QString& key : values) key += u'=' + FindKey(section, key)->value;
    return values;
}

bool TIniFile::SectionExists(const QString& section) { return !ReadSection(section).isEmpty(); }

bool TIniFile::ValueExists(const QString& section, const QString& ident)
{
    Refresh();
    return FindKey(section, ident) != nullptr;
}

void TIniFile::EraseSection(const QString& section)
{
    Refresh();
    if (unreadable_) throw Exception(OsMessage(OsText::CannotReadFile, fileName_));
    const QString name = section.trimmed();
    const auto before = sections_.size();
    std::erase_if(sections_, [&](const Section& s) { return IsSection(s, name); });
    if (sections_.size() != before) Save();
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    Refresh();
    if (unreadable_) throw Exception(OsMessage(OsText::CannotReadFile, fileName_));
    const QString name = section.trimmed();
    const QString key = ident.trimmed();
    bool changed = false;
    for (Section& s : sections_) {
        if (!IsSection(s, name)) continue;
        changed |= std::erase_if(s.lines, [&](const Line& line) {
                       return !line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0;
                   }) > 0;
    }
    if (changed) Save();
}
