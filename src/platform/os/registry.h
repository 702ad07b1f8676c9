#pragma once
// Registry keys of the current user and of the machine, as the class library's registry
// class reads and writes them, kept in two ini files of the registry folder (locations.h).
//
// Key paths are separated by "\"; a path that begins with "\" starts at the root, any other
// path at the open key. Key and value names compare ignoring letter case, as in the
// registry. Values are typed: a string read as an integer (or the other way round) is a
// type error, as it is there.

#include "platform/base/exception.h"

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

enum HKEY : quint32 {
    HKEY_CURRENT_USER = 0x80000001,
    HKEY_LOCAL_MACHINE = 0x80000002,
};

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    TRegistry();  // the current user's root
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root);  // closes the open key

    // Opens a key; a missing one is created when `canCreate`, else false is returned.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    // The open key's path from the root, without a leading "\"; empty when none is open.
    QString CurrentPath() const;

    bool KeyExists(const QString& key);
    // Deletes a key with everything under it; false when there is none.
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames();  // sub-keys of the open key

    bool ValueExists(const QString& name);
    bool DeleteValue(const QString& name);
    QStringList GetValueNames();  // "" stands for the key's default value

    // A missing value reads as empty text.
    QString ReadString(const QString& name);
    void WriteString(const QString& name, const QString& value);
    // A missing value raises, like one of another type.
    int ReadInteger(const QString& name);
    void WriteInteger(const QString& name, int value);
    // Kept as the integers 0 and 1; any integer but 0 reads as true.
    bool ReadBool(const QString& name);
    void WriteBool(const QString& name, bool value);

private:
    QSettings& Settings();
    bool Resolve(const QString& key, bool create, QStringList& path);
    QString FindValue(const QString& name);  // the stored key of a value, empty when missing
    QString GroupOf(const QStringList& path) const;
    void Write(const QString& name, const QString& stored);
    void Sync(const QString& name);

    HKEY root_ = HKEY_CURRENT_USER;
    std::unique_ptr<QSettings> settings_;
    QStringList path_;  // names as stored
    bool open_ = false;
    bool readOnly_ = false;
};
