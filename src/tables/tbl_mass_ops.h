#pragma once
// The mass table operations over one database alias: the restructuring, creation, reindexing
// and packing passes over the described tables, their counters, the error protocol and the
// summary; the alias list of the window and the regime labels of the settings. The window
// (the administration's widgets side) shows them.

#include "platform/base/string_list.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TTblInfo;
class TTblItem;

// One entry of the alias list: the operations chosen for that alias.
struct TAliasItem {
    QString Name;
    bool PackEnabled = false;  // a SQLite alias ("STANDARD" driver)
    bool Pack = false;
    bool Reindex = true;
    bool Create = true;
    bool Restruct = true;
    bool AnyChosen() const { return Pack || Reindex || Create || Restruct; }
};

// What the mass operations keep for the whole run of the program: the data loader's last
// opened table and its picker's sort column; the script generator's handlers, which no module
// of this system assigns.
struct TScriptAgent {
    QString LastLoadedTable;
    int LoaderSortColumn = 0;
    std::function<void()> OnScriptTable;
    std::function<void()> OnScriptTables;
};
TScriptAgent& ScriptAgent();

// The table list of the window: the manager's entries with their TTblItem objects, the two
// tables of the configuration-parameter database left out.
void FillMassTableList(TStringList& tables);

// The alias list: one entry per database alias named by the descriptions, "ALIAS (DRIVER)";
// `driverOf` answers an alias's driver name and raises for an alias it does not know, which
// is warned about once and left out.
struct TMassAliasEntry {
    QString Text;
    TAliasItem Item;
};
std::vector<TMassAliasEntry> MassAliasEntries(const TStringList& tables,
                                              const std::function<QString(const QString& alias)>& driverOf);

// The regime labels of the settings: "ручной, с итогами," and "с подтверждением" with the
// start-up settings.
QString MassRegimeText();
QString MassMessageText();

// The rows the loader offers for an alias: the auto-created tables of that alias, in list order.
std::vector<TTblItem*> LoaderItems(const TStringList& tables, const QString& alias);
// The row of the picker's `names` preselected after `lastLoaded` (compared without regard to
// case): the next one, the first when none has that name, -1 after the last.
int LoaderStartRow(const QStringList& names, const QString& lastLoaded);

class TMassOperations {
public:
    explicit TMassOperations(const TStringList& tables) : tables_(tables) {}

    // Reconnects an alias whose server tables were restructured: true when it was done
    // quietly; false (the user already told why, when it failed) asks the user to connect
    // again. The configuration database's side fills it.
    std::function<bool(const QString& alias)> Reconnect;

    // The run over the alias entry: the administrator's right checked first (refused: nothing
    // done, the reason raised), the passes in their order, then the summary and, when there
    // were errors, the offer of the protocol. Returns the summary text.
    QString Run(const TAliasItem& alias);

    // The four passes; each adds to its counters and to the protocol.
    void RestructTables(const QString& alias, QStringList& protocol);
    void CreateTables(const QString& alias, QStringList& protocol);
    void ReindexTables(const QString& alias, QStringList& protocol);
    void PackTables(const QString& alias, QStringList& protocol);

    int Restructured = 0, RestructErrors = 0;
    int Created = 0, CreateErrors = 0;
    int Reindexed = 0, ReindexErrors = 0;
    int Packed = 0, PackErrors = 0;
    // The protocol of the last run.
    QStringList Protocol;

private:
    struct TPass;
    void RunPass(const TPass& pass, const QString& alias, QStringList& protocol);
    std::vector<TTblItem*> TablesToVisit() const;

    const TStringList& tables_;
    class TWaitBox* wait_ = nullptr;
};

// The summary's count: " таблица", " таблицы" or " таблиц" by the Russian rule.
QString TablesWord(int count);
