/*
 * Turns the rows of the paths table, or the stores of a database configuration, into the places
 * where the program looks for its DAT stores. A row's place is completed to a full path, handed to
 * the receiver registered for its store name (ADMIN.DAT sets the menu and users files instead),
 * and then recorded with RegisterDatPath. The receivers, places, hooks, private folder and dialog
 * are process-wide statics reached through accessor functions. Both mappings take a snapshot
 * before their first change and put it back on failure. The hooks have to be installed before use:
 * without them editing is refused, and a store that cannot be opened ends the reading.
 */
#include "configdb/store_paths.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/config_db_services.h"
#include "configdb/store_paths_messages.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"
#include "tables/tbl_man.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

bool IsSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// The folder part of a place, up to its last separator or drive colon; "\\" and "/" both
// separate, since a place may be written the Windows way.
QString FolderOf(const QString& place)
{
    // "C:\base\SCHEME.DAT" gives "C:\base\", "C:SCHEME.DAT" gives "C:", and a bare file name gives
    // an empty folder.
    for (qsizetype i = place.size() - 1; i >= 0; --i)
        if (IsSeparator(place[i]) || place[i] == u':') return place.left(i + 1);
    return {};
}

// Empty when the place ends in a separator, which is how FullPlace recognises an explicit folder.
QString NameOf(const QString& place) { return place.mid(FolderOf(place).size()); }

constexpr auto kAdminDat = "ADMIN.DAT";
constexpr auto kTraminIni = "TRAMIN.INI";

struct TReceiverEntry {
    QString name;  // as the receiver wants it when it is given a folder
    TStoreReceiver receiver;
};

// The built-in receivers are entered on the first call, so a registration made from anywhere finds
// them already there and replaces them rather than adding a second entry.
std::vector<TReceiverEntry>& Receivers()
{
    static std::vector<TReceiverEntry> receivers = [] {
        std::vector<TReceiverEntry> list;
        list.push_back({QStringLiteral("TBLMAN.DAT"),
                        [](const QString& place) { GetTblMan()->SetStoreName(place); }});
        list.push_back({QStringLiteral("SCHEME.DAT"),
                        [](const QString& place) { StorePlaces().SchemeDatPath = place; }});
        list.push_back({QStringLiteral("QUERIES.DAT"), [](const QString& place) {
                            StorePlaces().QueriesDatPath = place;
                            StorePlaces().QueriesDatFolder = FolderOf(place);
                        }});
        return list;
    }();
    return receivers;
}

// The pointer goes into the vector, and adding a receiver may move the elements, so it is for
// immediate use and not for keeping.
TReceiverEntry* FindReceiver(const QString& storeName)
{
    for (TReceiverEntry& entry : Receivers())
        if (entry.name.compare(storeName, Qt::CaseInsensitive) == 0) return &entry;
    return nullptr;
}

// Owns the folder until the program exits; null until PrepareLocalFiles has made it.
std::unique_ptr<QTemporaryDir>& PrivateFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

TEditConfigPathsDialog& PathsDialog()
{
    static TEditConfigPathsDialog dialog;
    return dialog;
}

// "C:\base", "C:base" and "\\server\base" all count. A leading "/" does not; QDir::isAbsolutePath
// answers for that form.
bool IsWindowsAbsolute(const QString& place)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(place).hasMatch() || place.startsWith(u'\\');
}

// The place of a row as a full path, and whether it names a folder.
QString FullPlace(const QString& place, const QString& folder, bool& isDirectory)
{
    // With the table in "/srv/base", the row "dat\TBLMAN.DAT" becomes the file
    // "/srv/base/dat/TBLMAN.DAT", and the row "dat" becomes the folder "/srv/base/dat/". An empty
    // row stays empty and counts as a folder.
    isDirectory = true;
    QString full = place.trimmed();
    if (full.isEmpty()) return full;
    const bool windows = IsWindowsAbsolute(full);
    if (!windows && !QDir::isAbsolutePath(full)) {
        // cleanPath drops a closing separator, so it is noted here and put back below. Without it
        // a folder such as "v1.2\" would end in a name with a dot and be taken for a file.
        const bool trailing = full.endsWith(u'\\') || full.endsWith(u'/');
        full = QDir::cleanPath(folder + u'/' + QString(full).replace(u'\\', u'/'));
        if (trailing) full += u'/';
    }
    const QString last = NameOf(full);
    if (last.trimmed().isEmpty()) return full;
    if (last.contains(u'.')) {
        isDirectory = false;
        return full;
    }
    return full + (windows ? u'\\' : u'/');
}

void Warn(const QString& text)
{
    GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk);
}

// What a reading changes, so that a failed one can put it back.
struct TMappingSnapshot {
    // The members copy the current state when the object is made, so a snapshot has to be
    // constructed before the first row is applied.
    QStringList paths = DatPathList();
    TStorePlaces places = StorePlaces();
    QString dataFile = StorePathHooks().DataFile;
    void Restore() const
    {
        DatPathList() = paths;
        StorePlaces() = places;
        StorePathHooks().DataFile = dataFile;
    }
};

// With DataFile "Brixtal" this is "Brixtal.dat".
QString MenuFileOfDataFile() { return StorePathHooks().DataFile + QStringLiteral(".dat"); }

// Step 2 of a row: the receivers and the menu file; raises when a manager cannot open it.
void ApplyRow(const QString& storeName, QString& place, bool isDirectory, QString& registeredName)
{
    // The name the caller passes to RegisterDatPath. It differs from the store name only for
    // ADMIN.DAT, which is registered under the name of the menu file.
    registeredName = storeName;
    // An empty place is still registered by the caller, but no receiver hears of it.
    if (place.isEmpty()) return;
    if (storeName.compare(QLatin1String(kAdminDat), Qt::CaseInsensitive) != 0) {
        SetManagerDatPath(storeName, place, isDirectory);
        return;
    }
    // A folder only says where the menu file lies, so the menu and users file names stay as they
    // are.
    if (isDirectory) {
        registeredName = MenuFileOfDataFile();
        return;
    }
    // For "C:\base\firm.dat" the menu and users files become "firm.dat", DataFile becomes "firm",
    // and the row is registered as "firm.dat". Later calls of MenuFileOfDataFile then give the
    // same name.
    const QString fileName = NameOf(place);
    StorePlaces().MenuFile = fileName;
    StorePlaces().UsersFile = fileName;
    StorePathHooks().DataFile = QFileInfo(fileName).completeBaseName();
    registeredName = fileName;
}

}  // namespace

std::vector<TDatPathRow> ReadPathsTableRows(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile()) throw Exception(QString::fromUtf16(StorePathText::FileMissing));
    // Opened only to raise the system's reason when the file cannot be read; the rows themselves
    // come through TIniFile.
    if (!file.open(QIODevice::ReadOnly)) throw Exception(file.errorString());
    file.close();
    TIniFile ini(path);
    std::vector<TDatPathRow> rows;
    for (const QString& section : ini.ReadSections()) {
        TDatPathRow row;
        row.Id = section;
        row.MasterName = ini.ReadString(section, QStringLiteral("MASTER_NAME"), {});
        row.MasterId = ini.ReadString(section, QStringLiteral("MASTER_ID"), {});
        row.MasterFile = ini.ReadString(section, QStringLiteral("MASTER_FILE"), {});
        rows.push_back(row);
    }
    return rows;
}

void WritePathsTableRows(const QString& path, const std::vector<TDatPathRow>& rows)
{
    // Checked before anything on disk is touched.
    RequireAdministratorRight();
    // Built beside the table in a file only the owner reads, then renamed over it whole.
    const QString side = path + QStringLiteral(".new");
    // A side file left by an interrupted write would otherwise add its old sections to the new
    // table.
    QFile::remove(side);
    {
        // The file is created and its permissions narrowed while it is still empty, so no row is
        // ever written to a file that others may read.
        QFile file(side);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Exception(QString::fromUtf16(StorePathText::CannotWriteTable).arg(path));
    }
    try {
        TIniFile ini(side);
        // The side file starts empty, so a section of the old table that has no row here
        // disappears with the rename.
        for (const TDatPathRow& row : rows) {
            ini.WriteString(row.Id, QStringLiteral("MASTER_NAME"), row.MasterName);
            ini.WriteString(row.Id, QStringLiteral("MASTER_ID"), row.MasterId);
            ini.WriteString(row.Id, QStringLiteral("MASTER_FILE"), row.MasterFile);
        }
    } catch (...) {
        QFile::remove(side);
        throw;
    }
    // The side file lies in the table's own folder, so the rename stays within one file system and
    // a reader sees either the old table or the new one. When it fails the old table is still in
    // place.
    if (std::rename(QFile::encodeName(side).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(side);
        throw Exception(QString::fromUtf16(StorePathText::CannotWriteTable).arg(path));
    }
}

QString PathsTableLocation(const QString& tableName)
{
    TIniFile ini(StartDirectory() + QLatin1String(kTraminIni));
    // The name is cut to 250 characters before the test, so a longer one is looked up in its cut
    // form and normally falls through to the start directory.
    const QString named = ini.ReadString(QStringLiteral("User"), QStringLiteral("PathFile"), {}).left(250);
    if (!named.trimmed().isEmpty() && QFileInfo(named).isFile()) return named;
    return StartDirectory() + tableName;
}

TStoreReceiver RegisterStoreReceiver(const QString& storeName, TStoreReceiver receiver)
{
    // A known name keeps its entry and spelling, and only the receiver is exchanged. The caller
    // gets the earlier one back and can reinstate it with another call.
    if (TReceiverEntry* entry = FindReceiver(storeName)) {
        TStoreReceiver previous = std::move(entry->receiver);
        entry->receiver = std::move(receiver);
        return previous;
    }
    // The upper-case name is also the file name that SetManagerDatPath appends to a folder, which
    // matters where file names are case-sensitive.
    Receivers().push_back({storeName.toUpper(), std::move(receiver)});
    return {};
}

void SetManagerDatPath(const QString& storeName, const QString& place, bool isDirectory)
{
    TReceiverEntry* entry = FindReceiver(storeName.trimmed());
    // An entry may hold an empty receiver, since registering one is allowed; it is passed over
    // like an unknown name.
    if (!entry || !entry->receiver) return;
    if (!isDirectory) {
        entry->receiver(place);
        return;
    }
    // For SCHEME.DAT the folder "/srv/base" gives "/srv/base/SCHEME.DAT", and "C:\base" gives
    // "C:\base\SCHEME.DAT".
    QString folder = place;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += IsWindowsAbsolute(folder) ? u'\\' : u'/';
    entry->receiver(folder + entry->name);
}

TStorePathHooks& StorePathHooks()
{
    static TStorePathHooks hooks;
    return hooks;
}

bool StorePathsAdministrator()
{
    const auto& check = StorePathHooks().IsAdministrator;
    return check && check();
}

TStorePlaces& StorePlaces()
{
    static TStorePlaces places;
    return places;
}

QString PrivateDir()
{
    const auto& folder = PrivateFolder();
    // Also empty before PrepareLocalFiles has run.
    return folder && folder->isValid() ? folder->path() : QString();
}

void PrepareLocalFiles()
{
    // Set anew on each call, so this has to run before the rows are applied; a SCHEME.DAT row then
    // replaces it through its receiver.
    StorePlaces().SchemeDatPath = QDir::currentPath() + QStringLiteral("/SCHEME.DAT");
    auto& folder = PrivateFolder();
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        // Only what the folder holds goes with it at exit.
        folder->setAutoRemove(true);
    }
    if (folder->isValid()) Session().PrivateDir = folder->path();
}

bool ReadDatPathsTable(const QString& tableName)
{
    PrepareLocalFiles();
    const QString path = PathsTableLocation(tableName);
    StorePlaces().PathsTablePath = path;
    // All rows are read before the first is applied, so an unreadable table changes no store's
    // mapping.
    std::vector<TDatPathRow> rows;
    try {
        rows = ReadPathsTableRows(path);
    } catch (const Exception& e) {
        Warn(QString::fromUtf16(StorePathText::CannotOpenTable).arg(path, e.Message()));
        return false;
    }
    // Taken after the local files and the table's path are set, so a failed reading still leaves
    // those two in place, and PathsTablePath names the table that failed.
    const TMappingSnapshot before;
    const QString folder = QFileInfo(path).absolutePath();
    try {
        for (const TDatPathRow& row : rows) {
            const QString storeName = row.MasterId.trimmed();
            if (storeName.isEmpty()) continue;
            bool isDirectory = true;
            QString place = FullPlace(row.MasterFile, folder, isDirectory);
            QString registeredName;
            // Repeats the row until its receiver accepts a place or the user gives up. A place
            // entered here goes into the mapping but not back into the table, so it lasts for this
            // run. An empty answer ends the loop too, since ApplyRow accepts an empty place.
            for (;;) {
                try {
                    ApplyRow(storeName, place, isDirectory, registeredName);
                    break;
                } catch (const EAbort&) {
                    throw;
                } catch (const std::exception&) {
                    QString entered = place;
                    const auto& ask = StorePathHooks().InputPath;
                    if (!ask || !ask(storeName, place.isEmpty() ? storeName : place, entered)) {
                        before.Restore();
                        return false;
                    }
                    place = FullPlace(entered, folder, isDirectory);
                }
            }
            RegisterDatPath(registeredName, place);
        }
    } catch (const EAbort&) {
        before.Restore();
        return false;
    } catch (const Exception& e) {
        before.Restore();
        Warn(QString::fromUtf16(StorePathText::CannotOpenTable).arg(path, e.Message()));
        return false;
    }
    // Applies when no row named a menu file, for instance when ADMIN.DAT was missing or gave just
    // a folder.
    if (StorePlaces().MenuFile.isEmpty()) StorePlaces().MenuFile = MenuFileOfDataFile();
    return true;
}

void MapConfigurationDatFiles(int configurationId)
{
    struct TStore {
        QString name, place;
    };
    // The rows are collected first and the query goes out of scope before any receiver runs, so a
    // receiver that opens its store does not work inside an open query.
    std::vector<TStore> stores;
    {
        TQuery query;
        query.DatabaseName = QLatin1String(kMainAlias);
        query.SQL << QStringLiteral(
            "select CD.*, C.NAME as CFG_NAME from CFG_CONFIGDATA CD, CFG_CONFIGURATION C "
            "where C.ID = CD.ID and CD.ID = :ID");
        query.ParamByName(QStringLiteral("ID")).SetAsInteger(configurationId);
        query.Open();
        for (; !query.Eof(); query.Next()) {
            const QString name = query.FieldByName(QStringLiteral("NAME")).AsString().trimmed();
            if (name.isEmpty()) continue;
            // The place has the form "~alias:configuration\store": store TBLMAN.DAT of a
            // configuration named Main ends in ":Main\TBLMAN.DAT".
            stores.push_back({name, u'~' + QLatin1String(kMainAlias) + u':' +
                                        query.FieldByName(QStringLiteral("CFG_NAME")).AsString().trimmed() +
                                        u'\\' + name});
        }
    }
    const TMappingSnapshot before;
    try {
        for (const TStore& store : stores) {
            if (store.name.compare(QLatin1String(kAdminDat), Qt::CaseInsensitive) != 0) {
                SetManagerDatPath(store.name, store.place, false);
            } else {
                TStorePlaces& places = StorePlaces();
                // The users file follows the menu file only while the two are the same; one set
                // apart stays where it is. The comparison has to come before MenuFile is
                // overwritten.
                if (places.UsersFile.compare(places.MenuFile, Qt::CaseInsensitive) == 0)
                    places.UsersFile = store.place;
                places.MenuFile = store.place;
            }
            RegisterDatPath(store.name, store.place);
        }
    } catch (...) {
        before.Restore();
        throw;
    }
    if (StorePlaces().MenuFile.isEmpty()) StorePlaces().MenuFile = MenuFileOfDataFile();
}

void SetEditConfigPathsDialog(TEditConfigPathsDialog dialog) { PathsDialog() = std::move(dialog); }

void EditConfigPaths(const QString& tableName, bool mustChange, bool noRestartQuestion)
{
    if (!StorePathsAdministrator()) {
        Warn(QString::fromUtf16(StorePathText::AdminOnly));
        return;
    }
    // Until a dialog is registered the command does nothing.
    if (PathsDialog()) PathsDialog()(PathsTableLocation(tableName), mustChange, noRestartQuestion);
}
