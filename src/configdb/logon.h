#pragma once
// The start-up logon: the logical aliases read from tramindb.ini, up to three logon attempts,
// every alias that applies to the installation connected with its session script, the store
// paths mapped and the user checked; later reconnections of one alias, the switch of the
// main database to a reserve one and second connections with the main login. The logon
// dialog and the account checks belong to the user administration, which stands above this
// folder: it gives them as callbacks.

#include "formula/descript.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TAliasInfo;
class TDatabase;

// What one logon dialog gave: user name, password and the logical alias of the database.
struct TLogonInfo {
    QString UserName;
    QString Password;
    QString Database;
};

// The main connection: the database of "TRAMIN" and the login it was opened with. The
// password lives in memory only; second connections reuse it.
struct TDBDop {
    TDatabase* Database = nullptr;
    QString UserName;
    QString Password;
    // The login event of the main database when its login prompt is on: the database's own
    // login dialog; cancelled, it raises "Cannot connect to database".
    static void DatabaseLogin(TDatabase& database, QStringList& loginParams);
};
TDBDop& DBDop();

// The user administration's side of the logon, installed at start-up.
struct TLogonCallbacks {
    // One logon dialog; false when cancelled or no name was given.
    std::function<bool(TLogonInfo& info)> ShowLoginDialog;
    // The account checks of one attempt once the databases are connected.
    std::function<bool(const TLogonInfo& info)> Login;
    // The user logged on, checked again on a database (reconnection, second connections).
    std::function<bool(const QString& database)> CheckCurrentUser;
    // The reserve database dialog ("Выбор БД"); false when cancelled or there is none.
    std::function<bool(QString& name)> SelectDatabaseDialog;
    // The logon component's name of the paths table.
    std::function<QString()> PathFile;
    // Whether a user has logged on in this run.
    std::function<bool()> LoggedOn;
    // The database administrator dialog on a failed connection after the logon; without it
    // nothing repairs the connection.
    std::function<void(const QString& alias)> ShowDBAdmin;
    // Asks the program to end.
    std::function<void()> Terminate;
};
TLogonCallbacks& LogonCallbacks();

// The program maps its stores through the paths table (set when the main window is made).
bool& UsePathsTable();

// The parameters the logon declares, ending with an entry without a key.
TDescript* LogonParamDescripts();

// The whole start-up logon; a non-empty engine alias replaces that of "TRAMIN" for this run.
// True when a user has logged on with every applicable alias connected; after three failed
// attempts (or a cancelled dialog) the program is asked to end.
bool LogonAndConnect(const QString& bdeAlias);
// (Re)connects one logical alias. Without the quiet flag a failure is repaired by the
// database administrator dialog or, before anybody has logged on, by another attempt the
// user asks for; otherwise the program ends.
bool ConnectAlias(const QString& name, bool quiet, bool loader);
// The statements run after a connection of the alias: date formats on Oracle and MS SQL.
QString GetSessionScript(const TAliasInfo& info);
// Lets the user put a reserve database in place of "TRAMIN"; true when one was connected.
bool ChooseDatabase();
// A second database `newName` on the engine alias of the open `sourceName`, same login;
// the existing database of the new name when there is one (then `created` is false), null
// when the source is not open. The caller owns a database created here.
TDatabase* CreateTempConnection(const QString& newName, const QString& sourceName, bool temporary,
                                bool* created = nullptr);
// The reserve databases of the alias manager that are not standard ones, in its order.
QStringList ReserveAliasNames();
// Writes every logical alias to tramindb.ini in the installation folder.
void SaveAliasesToIni();
// The path of tramindb.ini in the installation folder.
QString AliasIniPath();

// Closes and frees the databases the logon made for its aliases (the end of the run); the
// aliases and the main connection forget them. The closers run first: the second connections
// that subsystems above made beside the main one (the locks') go before it.
void CloseLogonConnections();
std::vector<std::function<void()>>& LogonConnectionClosers();

// Makes the common services' second connections (the new-identifier service) come from
// CreateTempConnection on the SQL servers.
void InstallLogonConnections();
// The table layer's switches and database versions from the parameter database, once loaded.
void InstallConfigDBTblServices();
