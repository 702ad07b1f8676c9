#pragma once
// The logical database aliases: the names under which descriptions and the program reach a
// database ("TRAMIN", "TraminTMP" and the administrator's own). Each names an engine alias of
// dbalias.ini (BdeAlias) and carries the settings laid over it: parameters, login prompt,
// isolation, the database user, the owner schema and the kind that says in which
// installations the alias is used. The installation keeps them in tramindb.ini, one section
// per alias, in Windows-1251.

#include "platform/crypto/db_user.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDatabase;
class TIniFile;
class TCustomConfigBase;

inline constexpr auto kAliasIniFileName = "tramindb.ini";

// Kinds of an alias.
enum TAliasKind : quint8 {
    akSqlOnly = 0,   // only when the main database is on an SQL server
    akFileOnly = 1,  // only when it is not
    akAll = 2,       // in every installation
    akReserve = 3,   // a reserve database, never connected at start-up
};

class TAliasInfo {
public:
    TAliasInfo() = default;
    virtual ~TAliasInfo() = default;
    TAliasInfo(const TAliasInfo&) = delete;
    TAliasInfo& operator=(const TAliasInfo&) = delete;

    // Every field but Database; assigning an entry to itself does nothing.
    TAliasInfo& Assign(const TAliasInfo& other);

    void ReadFromIni(TIniFile& ini, const QString& section);
    // The ten keys of section Name, in their order. "Password" is written only while
    // StorePassword is set (and then the file is kept private to its owner); otherwise a
    // stored one is removed.
    void WriteToIni(TIniFile& ini) const;
    // From the table-types store: the part of the alias (handle 0: looked up by name).
    void ReadFromConfig(TCustomConfigBase& store, const QString& aliasName, int part);

    // (Re)connects Database with the settings of the entry.
    bool Connect();
    // Oracle: synonyms of the owner's tables and sequences for the connecting user.
    void CreateSynonyms();

    // Whether object names need the owner prefix: the user does not own the tables and an
    // owner is named.
    bool NeedsOwner() const { return !IsOwner && !OwnerBase.isEmpty(); }
    QString QualifyTable(const QString& name) const;
    QString StripOwnerPrefix(const QString& name) const;

    // The engine alias's driver name (upper case); raises when the engine has no such alias
    // and none stands in for it.
    QString DriverName() const;

    QString Name;
    quint8 Type = akAll;
    QString Description;  // lines separated by "\r\n"
    QString BdeAlias;
    quint8 TransIsolation = 0;  // 0 dirty read, 1 read committed, 2 repeatable read
    bool LoginPrompt = true;
    QString Params;  // NAME=VALUE lines separated by "\r\n"
    bool IsOwner = false;
    QString OwnerBase;
    bool Ora8Support = true;
    TDatabase* Database = nullptr;  // belongs to the application
    bool Connected = false;
    TDBUser User;
    // The password is kept in the file: set when the file held one or the administrator
    // asks for it.
    bool StorePassword = false;
};

// One standard alias: its name, default parameters and kind.
struct TStdAlias {
    const char* Name;
    const char* Params;
    quint8 Type;
};
inline constexpr int kStdAliasCount = 2;
// "TRAMIN" (the main database) and "TraminTMP" (the temporary one).
const TStdAlias& StdAlias(int index);
inline constexpr auto kMainAlias = "TRAMIN";
inline constexpr auto kTempAlias = "TraminTMP";

class TAliasMan {
public:
    TAliasMan() = default;
    ~TAliasMan();
    TAliasMan(const TAliasMan&) = delete;
    TAliasMan& operator=(const TAliasMan&) = delete;

    // The names, in list order; loaded from the configuration store at the first use when no
    // ini file was loaded.
    const QStringList& GetAliases();
    int Count() { return GetAliases().size(); }
    // Raises "Информация о псевдониме не загружена" for a position without an entry.
    TAliasInfo* GetAliasInfo(int index);
    // Case-insensitive; a blank name gives none.
    TAliasInfo* FindAlias(const QString& name);

    // Replaces the list by the file's aliases and adds the standard ones it lacks. A missing
    // or unreadable file gives the standard aliases alone; an unreadable one is never
    // written over.
    void LoadFromIni(const QString& path);
    void LoadFromConfig();
    // Copies the alias into the entry of its name (appended when new) and writes its
    // section; false on any failure.
    bool SaveAlias(const TAliasInfo& info);
    // Removes the entry and erases its section, also when no entry had the name.
    bool DeleteAlias(const QString& name);
    // Every entry's section, in list order; IniFileName stays.
    void SaveToIni(const QString& path);
    // Puts at the top of `list` the names of the aliases that apply to the installation and
    // are not in it, in list order.
    void AddActiveAliasNames(QStringList& list);
    bool HasReserveAlias() const;
    void Clear();

    // Whether the alias is used in this installation (the table of kinds).
    bool AppliesToInstallation(const TAliasInfo& info);

    QString IniFileName;
    bool Loaded() const { return FLoaded; }
    QString StoreName;

    // The settings of "TRAMIN" as the file holds them, kept while another database stands in
    // for it (SelectStdAlias): what is written for "TRAMIN" until it is saved on purpose.
    const TAliasInfo* StoredMain() const { return FStoredMain.get(); }

private:
    friend void SelectStdAlias(TAliasMan& man, const QString& name);
    bool WriteSection(const QString& path, const TAliasInfo& info);

    QStringList FNames;
    std::vector<std::unique_ptr<TAliasInfo>> FEntries;
    bool FLoaded = false;
    std::unique_ptr<TAliasInfo> FStoredMain;
};

// The program's manager.
TAliasMan& AliasMan();

// True for the two standard names, case included.
bool IsStdAlias(const QString& name);
// The main database is on an SQL server: "TRAMIN"'s engine driver is INTRBASE, ORACLE or MSSQL.
bool IsServerAliasSQL(TAliasMan& man);
// Makes the named alias the main one for this run: "TRAMIN" takes its settings in memory;
// the file keeps "TRAMIN" as it was.
void SelectStdAlias(TAliasMan& man, const QString& name);

// The text of "Params" and "Description" in the file: lines joined by ";", a ";" inside a
// line written as "\x3B" (and a "\" that would start such a sequence as "\x5C"), so values
// such as ODBC connection strings come back whole; text written without them reads as before.
QString JoinIniLines(const QString& text);
QString SplitIniLines(const QString& value);

// The statements of CreateSynonyms.
QString SynonymQueryText();
QString SynonymStatement(const QString& owner, const QString& name);

// Lets the table layer qualify names by the owner of a logical alias (start-up).
void InstallAliasServices();
