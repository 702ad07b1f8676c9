#pragma once
// Where the configuration stores are: the paths table of the installation (an ini file with
// one section per row: MASTER_NAME, MASTER_ID, MASTER_FILE), read at logon into the DAT-name
// mapping; the stores of a database configuration; and the receivers that the managers
// keeping a store path of their own register by store name.

#include <QString>

#include <functional>
#include <vector>

// One row of the paths table; the section name is its ID.
struct TDatPathRow {
    QString Id;
    QString MasterName;
    QString MasterId;    // the store name, such as "TBLMAN.DAT"
    QString MasterFile;  // a file, a folder (last component without "."), or empty
};

// The rows in file order; raises with the reason when the file is missing or unreadable.
std::vector<TDatPathRow> ReadPathsTableRows(const QString& path);
// Writes every row (sections replaced), the file kept private to its owner (mode 0600).
void WritePathsTableRows(const QString& path, const std::vector<TDatPathRow>& rows);

// The file the paths table is read from: TRAMIN.INI [User] PathFile when it names an existing
// file, else the table name in the start directory.
QString PathsTableLocation(const QString& tableName);

// What a store receiver is given: the place of its store (the folder plus the store's name
// when the place is a folder).
using TStoreReceiver = std::function<void(const QString& place)>;
// Registers the receiver of a store name (compared without regard to case), replacing and
// returning the one it had. A receiver raises when its manager cannot open the new store.
// "TBLMAN.DAT", "SCHEME.DAT" and "queries.dat" have receivers from the start.
TStoreReceiver RegisterStoreReceiver(const QString& storeName, TStoreReceiver receiver);

// Tells the receiver of the store name where its store now is; a name without a receiver
// changes nothing beyond the mapping. Raises what the receiver raises.
void SetManagerDatPath(const QString& storeName, const QString& place, bool isDirectory);

// What the store paths need of the user administration and the main window; installed at
// start-up, the defaults answer until then.
struct TStorePathHooks {
    // The logon component's names of the paths table and of the menu file (".dat" appended).
    QString PathFile = QStringLiteral("FILES.INI");
    QString DataFile = QStringLiteral("Brixtal");
    // Only an administrator re-points the stores; the default denies.
    std::function<bool()> IsAdministrator;
    // A new place for a store that cannot be opened (the dialog "Ошибка настройки"); false
    // ends the reading. Without it the reading ends.
    std::function<bool(const QString& storeName, const QString& place, QString& newPlace)> InputPath;
    // The configuration administrator of the database store; true when it changed something.
    std::function<bool()> EditConfigurations;
    // Ends the program at once (the main window closes its child windows first).
    std::function<void()> Terminate;
};
TStorePathHooks& StorePathHooks();
bool StorePathsAdministrator();

// Process-wide places of this run.
struct TStorePlaces {
    QString PathsTablePath;   // the paths table actually read
    QString SchemeDatPath;    // the Excel import schemes
    QString QueriesDatPath = QStringLiteral("queries.dat");
    QString QueriesDatFolder;
    QString MenuFile;         // the menu file of the menu administrator
    QString UsersFile;        // the users file of the user administration
};
TStorePlaces& StorePlaces();
// This run's private folder of the session (removed with its own files at exit); empty when
// it could not be made.
QString PrivateDir();

// The scheme store and this run's private folder.
void PrepareLocalFiles();
// Maps every store of the paths table; false when the program cannot go on (the message is
// shown). A failure leaves the mapping as it was before.
bool ReadDatPathsTable(const QString& tableName);
// Maps the stores of the configuration to the database store; raises on any error and then
// leaves the mapping as it was.
void MapConfigurationDatFiles(int configurationId);

// The main-menu command and the start-up's repair of the paths: the dialog editing the paths
// table, for administrators only. The dialog itself registers here (forms).
using TEditConfigPathsDialog =
    std::function<void(const QString& tablePath, bool mustChange, bool noRestartQuestion)>;
void SetEditConfigPathsDialog(TEditConfigPathsDialog dialog);
void EditConfigPaths(const QString& tableName, bool mustChange, bool noRestartQuestion);
