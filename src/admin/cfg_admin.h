#pragma once
// TConfigAdmin: the writes of the configuration administrator over the configuration tables
// (CFG_CONFIGURATION, CFG_CONFIGDATA, CFG_METADATA, CFG_APPLICATION), each on the database
// its description names. Every write is an administrator's: it is checked where it runs
// ("Команда доступна только администратору", nothing written) and leaves an audit event of
// the metadata kind in the same transaction.

#include "tables/stor_data.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TCfgConfigurationRow {
    qint32 Id = 0;
    QString Name;
};

struct TCfgMetadataRow {
    qint32 Id = 0;
    QString Description;
    int Version = 0;
    QString Sign;
};

// One metadata of a configuration: the DAT name it serves under and the metadata's row.
struct TCfgLinkRow {
    qint32 MetadataId = 0;
    QString Name;
    int Version = 0;
    QString Sign;
    QString Description;
};

struct TCfgAssignmentRow {
    qint32 Id = 0;
    QString Computer;
    QString Module;
    qint32 ConfigurationId = 0;
    QString User;
};

// One module of the package that configurations are assigned to: its code (the MODULE of
// CFG_APPLICATION), its caption and the group submenu (1..3) that offers it.
struct TModuleEntry {
    const char16_t* Code;
    const char16_t* Caption;
    int Group;
};
const std::vector<TModuleEntry>& ModuleTable();
// The first entry of exactly that code, or null.
const TModuleEntry* FindModuleEntry(const QString& code);
// The captions of the three group submenus.
QStringList ModuleGroupCaptions();

class TConfigAdmin {
public:
    TConfigAdmin();

    // Raises "Команда доступна только администратору" unless the user logged on is one.
    static void RequireAdministrator();

    std::vector<TCfgConfigurationRow> Configurations();
    // A new row of the name with an identifier of the new-identifier service.
    TCfgConfigurationRow CreateConfiguration(const QString& name);
    void RenameConfiguration(qint32 id, const QString& name);
    // The configuration, its metadata links and its assignments, in one transaction; the
    // metadata themselves stay.
    void DeleteConfiguration(qint32 id);

    std::vector<TCfgMetadataRow> Metadata();
    // Description required; VERSION 1 and SIGN "CB". The new ID.
    qint32 InsertMetadata(const QString& description);
    void UpdateMetadataDescription(qint32 id, const QString& description);
    // How many configurations use the metadata.
    int MetadataUses(qint32 id);
    // Refused while a configuration uses it; the tree, the row and its links go together.
    void DeleteMetadata(qint32 id);
    // Replaces the metadata's tree and signature by the DAT file's; a file that does not
    // open raises "Не удалось открыть файл:\n" + name and nothing is written.
    void ImportMetadata(qint32 id, const QString& fileName);
    // Copies the metadata into the DAT file (created when missing); false when the file does
    // not open as a DAT file (its store has said why), nothing written then.
    bool ExportMetadata(qint32 id, const QString& fileName);
    // Replaces an existing file by an empty DAT file.
    static void RecreateDatFile(const QString& fileName);
    // Whether the file opens as a DAT file.
    static bool IsDatFile(const QString& fileName);

    std::vector<TCfgLinkRow> ConfigurationMetadata(qint32 configurationId);
    // Places the metadata into the configuration as "UNKNOWN.DAT"; placing it twice raises
    // "Эти метаданные уже помещены в эту конфигурацию".
    void PlaceMetadata(qint32 configurationId, qint32 metadataId);
    // The checks of a DAT name: no ":" or "\", no longer than the NAME field.
    void CheckLinkName(const QString& name);
    void RenameLink(qint32 configurationId, qint32 metadataId, const QString& name);
    void RemoveLink(qint32 configurationId, qint32 metadataId);
    // The users of the configuration's users file that CFG_USERACCS lacks are saved there;
    // the texts of the users that failed, one line each, empty when all went well.
    QString BringUsers(const QString& configurationName, const QString& datName);

    std::vector<TCfgAssignmentRow> Assignments();
    // Stores the assignment in one transaction: the previous row (when `previousRowId` is 0
    // or more) goes, the identity's row is written; the row's ID.
    qint32 SaveAssignment(qint32 previousRowId, const QString& computer, const QString& module,
                          const QString& user, qint32 configurationId);
    void DeleteAssignment(qint32 rowId);
    // The rows of a deleted subtree, in one transaction.
    void DeleteAssignments(const std::vector<qint32>& rowIds);

    // The width of CFG_CONFIGDATA.NAME.
    int LinkNameSize();
    const QString& ConfigurationDatabase();
    const QString& MetadataDatabase();
    const QString& LinkDatabase();
    const QString& AssignmentDatabase();

private:
    PStorData configurations_{1, QStringLiteral("CFG_CONFIGURATION")};
    PStorData links_{1, QStringLiteral("CFG_CONFIGDATA")};
    PStorData metadata_{1, QStringLiteral("CFG_METADATA")};
    PStorData assignments_{1, QStringLiteral("CFG_APPLICATION")};
};
