/*
 * Keeps registry keys and typed values in ini files through QSettings, one file per root. Resolve
 * turns a key path into the names as stored, GroupOf turns those names into a QSettings group, and
 * FindValue finds a value's full key within the open key's group. Reads pass the stored text
 * through Decode, while writes go through Write, which syncs at once so that a failed save raises
 * in the call that caused it. The open path, the read-only flag and the QSettings object are
 * shared by the methods, so every beginGroup must be closed before another method uses full keys.
 */
#include "platform/os/registry.h"

#include "platform/os/locations.h"
#include "platform/os/os_messages.h"

#include <QDir>
#include <QSettings>

namespace {

// A key of its own in every key, so that a key without values is still there; escaped
// names never hold "%%".
const QString kKeyMark = QStringLiteral("%%");
const QString kDefaultValue = QStringLiteral("@");
// Integers are kept as in exported registry files; a string that would read as one is
// marked as a string.
const QString kDwordPrefix = QStringLiteral("dword:");
const QString kStringPrefix = QStringLiteral("sz:");

// Both separators are escaped because QSettings treats them as group separators: unescaped, the
// name "a/b" would become a key b inside a group a. The percent sign is escaped too, so "a/b%" is
// stored as "a%2Fb%25" and can be read back unambiguously.
QString Escaped(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c == u'%') out += QStringLiteral("%25");
        else if (c == u'/') out += QStringLiteral("%2F");
        else if (c == u'\\') out += QStringLiteral("%5C");
        else out += c;
    }
    return out;
}

QString Unescaped(const QString& name)
{
    if (!name.contains(u'%')) return name;
    QString out = name;
    out.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    out.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    out.replace(QStringLiteral("%40"), QStringLiteral("@"));
    // The percent sign must come last. The name "%2F" is stored as "%252F"; decoding "%25" first
    // would produce "%2F", and the next step would turn that into a slash.
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

// The default value has an empty name and is stored under "@", so a value really named "@" has to
// take another key, "%40". Escaped never yields "%40" itself, since it turns a percent sign into
// "%25".
QString ValueKey(const QString& name)
{
    if (name.isEmpty()) return kDefaultValue;
    if (name == kDefaultValue) return QStringLiteral("%40");
    return Escaped(name);
}

QString ValueName(const QString& key) { return key == kDefaultValue ? QString() : Unescaped(key); }

struct Stored {
    enum Kind { Missing, String, Integer } kind = Missing;
    QString text;
    int number = 0;
};

// Sorts stored text by its prefix: "dword:0000000a" is the integer 10, "sz:dword:5" is the string
// "dword:5", and text without a prefix is a string as it stands.
Stored Decode(const QVariant& v)
{
    Stored s;
    if (!v.isValid()) return s;
    // A hand-written value with commas comes back as a list.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                             : v.toString();
    if (text.startsWith(kDwordPrefix)) {
        bool ok = false;
        const uint n = QStringView(text).mid(kDwordPrefix.size()).toUInt(&ok, 16);
        // More than eight hex digits, or digits that do not parse, leave the text a plain string
        // instead of raising.
        if (ok && text.size() <= kDwordPrefix.size() + 8) {
            s.kind = Stored::Integer;
            // The cast brings back the sign: "dword:ffffffff" reads as -1.
            s.number = static_cast<int>(n);
            return s;
        }
    }
    s.kind = Stored::String;
    s.text = text.startsWith(kStringPrefix) ? text.mid(kStringPrefix.size()) : text;
    return s;
}

}  // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

// The open key is closed even when the root stays the same. Dropping the QSettings object makes
// the next call of Settings open the other root's file.
void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    if (root == root_) return;
    root_ = root;
    settings_.reset();
}

// The file is opened on first use, after the root has been chosen. Any root but HKEY_LOCAL_MACHINE
// uses the current user's file.
QSettings& TRegistry::Settings()
{
    if (!settings_) {
        const QString file = root_ == HKEY_LOCAL_MACHINE ? QStringLiteral("registry-machine.ini")
                                                         : QStringLiteral("registry.ini");
        settings_ = std::make_unique<QSettings>(QDir(RegistryFolder()).filePath(file), QSettings::IniFormat);
    }
    return *settings_;
}

QString TRegistry::GroupOf(const QStringList& path) const
{
    QString group;
    for (const QString& name : path) {
        if (!group.isEmpty()) group += u'/';
        group += Escaped(name);
    }
    return group;
}

// Walks the path one name at a time and puts the stored spelling into `path`, so later lookups can
// use exact keys. With "Software\App" open, "Lang" gives Software, App, Lang, while "\Lang" gives
// just Lang. An empty key resolves to the starting point itself. On failure `path` may hold part
// of the way, so callers use it only after true.
bool TRegistry::Resolve(const QString& key, bool create, QStringList& path)
{
    path = key.startsWith(u'\\') || !open_ ? QStringList() : path_;
    QSettings& s = Settings();
    QStringList created;
    for (const QString& part : key.split(u'\\', Qt::SkipEmptyParts)) {
        s.beginGroup(GroupOf(path));
        const QStringList children = s.childGroups();
        s.endGroup();
        QString found;
        for (const QString& child : children) {
            if (Unescaped(child).compare(part, Qt::CaseInsensitive) == 0) {
                found = Unescaped(child);
                break;
            }
        }
        if (found.isEmpty()) {
            if (!create) return false;
            found = part;
        }
        path.append(found);
        // QSettings lists a group only while it holds some key, so the mark is what makes an empty
        // key visible. Existing keys on the way that lack a mark get one as well.
        if (create && !s.contains(GroupOf(path) + u'/' + kKeyMark)) {
            s.setValue(GroupOf(path) + u'/' + kKeyMark, QString());
            created.append(found);
        }
    }
    if (!created.isEmpty()) {
        s.sync();
        if (s.status() != QSettings::NoError) return false;
    }
    return true;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    if (canCreate) QDir().mkpath(RegistryFolder());
    QStringList path;
    if (!Resolve(key, canCreate, path)) return false;
    // The state changes only after Resolve succeeds, so a failed open leaves the previous key
    // open.
    path_ = path;
    open_ = true;
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    if (!OpenKey(key, false)) return false;
    // Set after OpenKey, which clears the flag.
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    path_.clear();
    open_ = false;
    readOnly_ = false;
}

QString TRegistry::CurrentPath() const { return path_.join(u'\\'); }

bool TRegistry::KeyExists(const QString& key)
{
    QStringList path;
    return Resolve(key, false, path);
}

bool TRegistry::DeleteKey(const QString& key)
{
    QStringList path;
    // An empty path is the root, which is never deleted.
    if (!Resolve(key, false, path) || path.isEmpty()) return false;
    QSettings& s = Settings();
    s.remove(GroupOf(path));
    s.sync();
    // Deleting the open key or one of its ancestors closes it, as path_ would otherwise name a key
    // that is gone.
    if (open_ && path_.size() >= path.size() && path_.mid(0, path.size()) == path) CloseKey();
    return s.status() == QSettings::NoError;
}

QStringList TRegistry::GetKeyNames()
{
    QStringList names;
    if (!open_) return names;
    QSettings& s = Settings();
    s.beginGroup(GroupOf(path_));
    for (const QString& child : s.childGroups()) names.append(Unescaped(child));
    s.endGroup();
    return names;
}

QStringList TRegistry::GetValueNames()
{
    QStringList names;
    if (!open_) return names;
    QSettings& s = Settings();
    s.beginGroup(GroupOf(path_));
    for (const QString& key : s.childKeys())
        if (key != kKeyMark) names.append(ValueName(key));
    s.endGroup();
    return names;
}

// Tries the exact key first and scans the group ignoring case only when that fails. The result is
// a full key from the top of the file, and it is never empty for a value that exists, even the
// unnamed one, whose key ends in "@".
QString TRegistry::FindValue(const QString& name)
{
    if (!open_) return QString();
    QSettings& s = Settings();
    const QString group = GroupOf(path_);
    const QString exact = ValueKey(name);
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    if (s.contains(prefix + exact)) return prefix + exact;
    s.beginGroup(group);
    const QStringList keys = s.childKeys();
    s.endGroup();
    for (const QString& key : keys) {
        if (key != kKeyMark && ValueName(key).compare(name, Qt::CaseInsensitive) == 0) return prefix + key;
    }
    return QString();
}

bool TRegistry::ValueExists(const QString& name) { return !FindValue(name).isEmpty(); }

bool TRegistry::DeleteValue(const QString& name)
{
    if (readOnly_) return false;
    const QString key = FindValue(name);
    if (key.isEmpty()) return false;
    QSettings& s = Settings();
    s.remove(key);
    s.sync();
    return s.status() == QSettings::NoError;
}

QString TRegistry::ReadString(const QString& name)
{
    const QString key = FindValue(name);
    if (key.isEmpty()) return QString();
    const Stored v = Decode(Settings().value(key));
    if (v.kind != Stored::String) throw ERegistryException(OsMessage(OsText::RegistryWrongType, name));
    return v.text;
}

int TRegistry::ReadInteger(const QString& name)
{
    const QString key = FindValue(name);
    if (key.isEmpty()) throw ERegistryException(OsMessage(OsText::RegistryReadFailed, name));
    const Stored v = Decode(Settings().value(key));
    if (v.kind != Stored::Integer) throw ERegistryException(OsMessage(OsText::RegistryWrongType, name));
    return v.number;
}

bool TRegistry::ReadBool(const QString& name) { return ReadInteger(name) != 0; }

void TRegistry::Write(const QString& name, const QString& stored)
{
    if (!open_ || readOnly_) throw ERegistryException(OsMessage(OsText::RegistryWriteFailed, name));
    // An existing value keeps its stored spelling: writing "color" over "Color" replaces it
    // instead of adding a second value that differs only in case.
    QString key = FindValue(name);
    if (key.isEmpty()) {
        const QString group = GroupOf(path_);
        key = (group.isEmpty() ? QString() : group + u'/') + ValueKey(name);
    }
    Settings().setValue(key, stored);
    Sync(name);
}

void TRegistry::Sync(const QString& name)
{
    QSettings& s = Settings();
    s.sync();
    if (s.status() != QSettings::NoError) throw ERegistryException(OsMessage(OsText::RegistryWriteFailed, name));
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    // Text that starts like a typed value gets "sz:" in front, and Decode strips just one such
    // prefix: "sz:x" is stored as "sz:sz:x" and reads back as "sz:x".
    const bool looksTyped = value.startsWith(kDwordPrefix) || value.startsWith(kStringPrefix);
    Write(name, looksTyped ? kStringPrefix + value : value);
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    // The unsigned cast gives negative numbers eight hex digits, the most that Decode accepts: 10
    // becomes "dword:0000000a" and -1 becomes "dword:ffffffff".
    Write(name, kDwordPrefix + QStringLiteral("%1").arg(static_cast<quint32>(value), 8, 16, QChar(u'0')));
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
