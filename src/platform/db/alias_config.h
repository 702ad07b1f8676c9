#pragma once
// The engine's aliases: a name, a driver name and the driver's parameters, kept in the
// installation's alias file (dbalias.ini, one section per alias).

#include <QString>
#include <QStringList>

#include <vector>

inline constexpr auto kDefaultAlias = "TRAMIN";
inline constexpr auto kAliasFileName = "dbalias.ini";
// The SQLite file of a STANDARD alias whose parameters name no file.
inline constexpr auto kDefaultLocalFile = "tramin.db";

struct TAliasDef {
    QString Name;
    QString DriverName;  // STANDARD, INTRBASE, MSSQL, SYBASE, ORACLE or another ODBC server
    QStringList Params;  // NAME=VALUE lines with the engine's parameter names
};

// The driver names the program knows and what they stand on.
enum class TDriverFamily { Sqlite, Firebird, Odbc };
TDriverFamily DriverFamily(const QString& driverName);
// The program's server kind of a driver name (0 local, 4 InterBase, 3, 5, 7, 6 other).
int DriverServerKind(const QString& driverName);
// The driver names an alias may be given, in the order the alias editor offers them.
const QStringList& KnownDriverNames();

// The value of NAME in NAME=VALUE lines (the name compared without regard to case).
QString ParamValue(const QStringList& params, const QString& name);
void SetParamValue(QStringList& params, const QString& name, const QString& value);

class TAliasConfig {
public:
    // Reads the file; a missing file gives an empty list. The default alias is added when
    // the file does not define it: a SQLite file in the installation folder. A PASSWORD line
    // is kept for this run only: the file is rewritten at once without it (mode 0600).
    void Load(const QString& fileName);
    // Written to a temporary name and renamed, so a failure leaves the old file whole; no
    // PASSWORD line is ever written.
    void Save(const QString& fileName) const;

    const std::vector<TAliasDef>& Aliases() const { return aliases_; }
    const TAliasDef* Find(const QString& name) const;
    void Add(TAliasDef alias);  // replaces an alias of the same name
    bool Remove(const QString& name);

private:
    std::vector<TAliasDef> aliases_;
};
