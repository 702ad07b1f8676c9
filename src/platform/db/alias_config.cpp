/*
 * Reads, edits and writes the list of database aliases, an INI-like file with a section per alias,
 * a DRIVER line and free parameters. Load parses the bytes into aliases_, rewrites the file at
 * once if it held passwords, and makes sure the default alias exists. Save writes the list back
 * without password lines. Alias and parameter names are compared without regard to case
 * throughout, and file errors on writing go to DatabaseError.
 */
#include "platform/db/alias_config.h"

#include "platform/base/cp1251.h"
#include "platform/db/db_error.h"
#include "platform/db/db_types.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>

TDriverFamily DriverFamily(const QString& driverName)
{
    const QString d = driverName.trimmed().toUpper();
    if (d == QLatin1String("STANDARD")) return TDriverFamily::Sqlite;
    if (d == QLatin1String("INTRBASE")) return TDriverFamily::Firebird;
    // Any other name, an empty or misspelt one included, is taken as an ODBC driver.
    return TDriverFamily::Odbc;
}

const QStringList& KnownDriverNames()
{
    static const QStringList names{QStringLiteral("STANDARD"), QStringLiteral("INTRBASE"), QStringLiteral("MSSQL"),
                                   QStringLiteral("SYBASE"), QStringLiteral("ORACLE")};
    return names;
}

// Finer than DriverFamily: the drivers that share the ODBC family still get server kinds of their
// own.
int DriverServerKind(const QString& driverName)
{
    const QString d = driverName.trimmed().toUpper();
    if (d == QLatin1String("STANDARD")) return skLocal;
    if (d == QLatin1String("INTRBASE")) return skInterBase;
    if (d == QLatin1String("MSSQL")) return skMSSQL;
    if (d == QLatin1String("SYBASE")) return skSybase;
    if (d == QLatin1String("ORACLE")) return skOracle;
    return skOtherSQL;
}

QString ParamValue(const QStringList& params, const QString& name)
{
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without '=' or with nothing before it is no parameter and is skipped.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void SetParamValue(QStringList& params, const QString& name, const QString& value)
{
    // Changes the first match, the same line ParamValue reads. The name is rewritten in the
    // caller's spelling.
    for (QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + QLatin1Char('=') + value;
            return;
        }
    }
    params.append(name + QLatin1Char('=') + value);
}

namespace {

bool IsPasswordLine(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq > 0 && line.left(eq).trimmed().compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0;
}

// The file's lines with their ends ("\n" or "\r\n"), as bytes.
std::vector<QByteArray> RawLines(const QByteArray& bytes)
{
    std::vector<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        // The line end stays on the line, so writing the pieces in order restores the bytes:
        // "a\r\nb" gives "a\r\n" and "b".
        lines.push_back(bytes.mid(from, next - from));
        from = next;
    }
    return lines;
}

// A file written by an older version is in the Windows code page; one that is valid UTF-8
// is taken as UTF-8.
QString DecodeAliasBytes(const QByteArray& bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes) : FromCp1251(bytes);
}

bool IsUtf8(const QByteArray& bytes)
{
    // The decoder records an error only while decoding, so the text is decoded and dropped. Plain
    // ASCII counts as UTF-8 and reads the same either way.
    QStringDecoder decoder(QStringConverter::Utf8);
    (void)QString(decoder.decode(bytes));
    return !decoder.hasError();
}

// The file again without its password lines, every other byte as it stood (its code page and
// line ends included), readable by its owner only.
void RemovePasswords(const QString& fileName, const std::vector<QByteArray>& lines, bool utf8)
{
    // Writes to a temporary file that replaces the old one on commit, so a failure before that
    // leaves the alias file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        DatabaseError(file.errorString() + QLatin1String(": ") + fileName);
    // Set before the first line is written, so the new content is not open to others while it is
    // being built.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QByteArray& line : lines) {
        // The line is decoded only to judge it; the raw bytes are what is written.
        if (!IsPasswordLine(DecodeAliasBytes(line, utf8).trimmed())) file.write(line);
    }
    if (!file.commit()) DatabaseError(file.errorString() + QLatin1String(": ") + fileName);
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

// Replaces the whole list. A file that cannot be opened is no error here: the list then holds just
// the default alias.
void TAliasConfig::Load(const QString& fileName)
{
    aliases_.clear();
    QFile file(fileName);
    std::vector<QByteArray> lines;
    bool utf8 = true;
    bool passwordFound = false;
    if (!fileName.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        utf8 = IsUtf8(bytes);
        lines = RawLines(bytes);
        TAliasDef* current = nullptr;
        for (const QByteArray& raw : lines) {
            const QString line = DecodeAliasBytes(raw, utf8).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
            // A password an older version wrote serves this run's connections, and leaves
            // the file at once.
            passwordFound = passwordFound || IsPasswordLine(line);
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                // A repeated section replaces the earlier one and starts with no driver and no
                // parameters; the earlier lines are not merged.
                Add(TAliasDef{line.mid(1, line.size() - 2).trimmed(), {}, {}});
                // Add may overwrite an entry in the middle and may move the storage, so the
                // pointer is taken anew; the loop below finds the entry by name when it is not the
                // last.
                current = &aliases_.back();
                for (auto& a : aliases_) {
                    if (a.Name.compare(current->Name, Qt::CaseInsensitive) == 0) current = &a;
                }
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Lines before the first section have no alias to belong to and are passed over.
            if (!current || eq <= 0) continue;
            const QString key = line.left(eq).trimmed();
            if (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0)
                current->DriverName = line.mid(eq + 1).trimmed();
            else
                current->Params.append(key + QLatin1Char('=') + line.mid(eq + 1).trimmed());
        }
    }
    // Runs after the parse and after the file is closed. The password stays in the alias
    // parameters in memory.
    if (passwordFound) RemovePasswords(fileName, lines, utf8);
    if (!Find(QLatin1String(kDefaultAlias)))
        aliases_.insert(aliases_.begin(),
                        TAliasDef{QLatin1String(kDefaultAlias), QStringLiteral("STANDARD"),
                                  {QStringLiteral("PATH=.")}});
}

void TAliasConfig::Save(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        DatabaseError(file.errorString() + QLatin1String(": ") + fileName);
    QTextStream out(&file);
    for (const auto& a : aliases_) {
        out << '[' << a.Name << "]\n" << "DRIVER=" << a.DriverName << '\n';
        // Passwords come with the connection or the login, never from this file.
        for (const QString& p : a.Params) {
            // Drops a password that Load or a caller left in the parameters.
            if (!IsPasswordLine(p)) out << p << '\n';
        }
        out << '\n';
    }
    // The stream buffers its text, so it must be flushed before commit, or the end of the list
    // could be missing from the file.
    out.flush();
    if (!file.commit()) DatabaseError(file.errorString() + QLatin1String(": ") + fileName);
}

// The pointer leads into the list itself, so it must not be kept across Load, Add or Remove.
const TAliasDef* TAliasConfig::Find(const QString& name) const
{
    for (const auto& a : aliases_) {
        if (a.Name.compare(name, Qt::CaseInsensitive) == 0) return &a;
    }
    return nullptr;
}

void TAliasConfig::Add(TAliasDef alias)
{
    for (auto& a : aliases_) {
        if (a.Name.compare(alias.Name, Qt::CaseInsensitive) == 0) {
            // The new definition takes the old one's place in the order, and names stay unique
            // without regard to case.
            a = std::move(alias);
            return;
        }
    }
    aliases_.push_back(std::move(alias));
}

bool TAliasConfig::Remove(const QString& name)
{
    for (auto it = aliases_.begin(); it != aliases_.end(); ++it) {
        if (it->Name.compare(name, Qt::CaseInsensitive) == 0) {
            // Erasing invalidates the iterator, which is why the loop ends here; names are unique,
            // so there is no second match to look for. A removed default alias comes back at the
            // next Load.
            aliases_.erase(it);
            return true;
        }
    }
    return false;
}
