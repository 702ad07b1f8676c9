#pragma once
// TSession: the engine's aliases of the installation and the databases opened by name.

#include "platform/db/alias_config.h"

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDatabase;

class TSession {
public:
    TSession();
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // The installation folder: the alias file lives there, and the default alias's SQLite
    // file with it. Setting it reads the alias file again.
    void SetInstallationDir(const QString& dir);
    const QString& InstallationDir() const { return installationDir_; }
    QString ConfigFile() const;
    QString PrivateDir;
    QString NetFileDir;

    // Aliases.
    void GetAliasNames(QStringList& list) const;
    void GetAliasParams(const QString& alias, QStringList& list) const;
    QString GetAliasDriverName(const QString& alias) const;
    bool IsAlias(const QString& name) const;
    void AddAlias(const QString& name, const QString& driver, const QStringList& params);
    void ModifyAlias(const QString& name, const QStringList& params);
    void DeleteAlias(const QString& name);
    // Writes the alias file; AddAlias and the others change only the session until then.
    void SaveConfigFile();
    // Raises EDatabaseError for a name that is not an alias.
    const TAliasDef& AliasDef(const QString& alias) const;

    // Databases.
    void GetDatabaseNames(QStringList& list) const;
    TDatabase* FindDatabase(const QString& name) const;
    // The database of that name, made temporary on the alias of that name when the session
    // has none, and connected.
    TDatabase* OpenDatabase(const QString& name);
    // Closes a temporary database no data set uses any more.
    void CloseDatabase(TDatabase* db);
    void DropConnections();
    int DatabaseCount() const { return int(databases_.size()); }
    TDatabase* Databases(int index) const { return databases_.at(size_t(index)); }

    // The tables of a database, system tables left out unless asked.
    void GetTableNames(const QString& databaseName, const QString& pattern, bool systemTables,
                       QStringList& list);

    // Closes every database and drops the temporary ones (at the end of the program).
    void CloseAll();

    void RegisterDatabase(TDatabase* db);
    void UnregisterDatabase(TDatabase* db);

private:
    QString installationDir_;
    TAliasConfig aliases_;
    // Background readers make and drop their databases from their own threads.
    mutable QRecursiveMutex mutex_;
    std::vector<TDatabase*> databases_;
    std::vector<std::unique_ptr<TDatabase>> temporary_;
};

// The default session of the program.
TSession& Session();
