#include "fixedassets/default_installation.h"

#include "documents/lock_connection.h"

#include "fixedassets/default_descriptions.h"
#include "fixedassets/default_forms.h"
#include "fixedassets/default_sample_data.h"
#include "fixedassets/default_word_templates.h"

#include "admin/account_sql.h"
#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/menu_rights.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/config_text.h"
#include "commondb/commondb_seams.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/config_db_tables.h"
#include "configdb/store_paths.h"
#include "fixedassets/oc_commands.h"
#include "fixedassets/oc_messages.h"
#include "platform/db/alias_config.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/db_messages.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"
#include "platform/os/system_error.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

const QString kContent = QStringLiteral(":/default");

// The stores of the installation: file, kind and the text export they are filled from.
struct TStoreFile {
    const char* file;
    const char* kind;
    const char* text;
};
const TStoreFile kStores[] = {
    {"TBLMAN.DAT", "TB", "TBLMAN.TXT"},
    {kMenuFile, "ME", "ADMIN.TXT"},
    {"ROLES.DAT", "RO", "ROLES.TXT"},
    {"TFMAN.DAT", "TF", "TFMAN.TXT"},
    {"TBLTYPES.DAT", "TT", "TBLTYPES.TXT"},
    // The program's query store: the module's named queries.
    {"queries.dat", "QR", "QUERIES.TXT"},
    // The query store of the translator table's SQL functions, empty.
    {"QUERTRAN.DAT", "QR", "QUERTRAN.TXT"},
    // The common query store: the queries the typical operations sum over.
    {"QuerComm.dat", "QR", "QUERCOMM.TXT"},
    // The query store of the logical locks: the statements of the group "Блокировки".
    {"QUEROPL.DAT", "QR", "QUEROPL.TXT"},
    // The business-procedure store: the module's stored procedures.
    {"bp.dat", "BP", "BP.TXT"},
    // The report template store: the templates of the module's reports.
    {"REPMAN.DAT", "RE", "REPMAN.TXT"},
    // The printed-form store: the Form 11 templates.
    {"TMPLS.DAT", "PR", "TMPLS.TXT"},
    // The Excel import schemes, with the sample scheme; the store carries no kind.
    {"SCHEME.DAT", "", "SCHEME.TXT"},
};

// The workbooks the shipped import schemes read, in their folder of the installation.
constexpr auto kWorkbooksFolder = "excel";
const char* const kSampleWorkbooks[] = {"excel/OC_XLS.xlsx"};

// The submenus of the default menu that the module's commands are put in.
const char* GroupPart(TOCCommandGroup group)
{
    switch (group) {
    case TOCCommandGroup::Settings: return "OC_SETTINGS";
    case TOCCommandGroup::Help: return "OC_HELP";
    case TOCCommandGroup::Amortisation: return "OC_AMORT";
    case TOCCommandGroup::Mileage: return "OC_MILEAGE";
    case TOCCommandGroup::Revaluation: return "OC_REVAL";
    case TOCCommandGroup::Reports: return "OC_REPORTS";
    case TOCCommandGroup::TaxRegisters: return "OC_TAXREG";
    }
    return "OC_SETTINGS";
}

// The built-in procedures that only administrators and users named in their rights may use.
bool IsAdministratorsProcedure(int number)
{
    for (int n : {1, 2, 3, 4, 11, 12, 13, 14, 15, 16, 17, 18, 23, 29, 30})
        if (n == number) return true;
    return false;
}

// The local databases: engine alias and SQLite file.
struct TLocalDb {
    const char* alias;
    const char* file;
};
const TLocalDb kDatabases[] = {
    {kMainAlias, "tramin.db"},
    {kTempAlias, "tramintmp.db"},
    {kIdServiceAlias, "traminids.db"},
};

constexpr auto kPathsFile = "FILES.INI";

// The stores of the screen forms and of the common places, built from their own texts.
const char* const kFormStores[] = {"MASOB.DAT", "FORMS.DAT"};

// The parameter tables that the menu opens as table forms, and their table type.
const char* const kParamFormTables[] = {"CFGDB_DSC", "CFGDB_VAL"};
constexpr auto kParamTableType = "CFG";

QString Msg(const char16_t* text) { return OCMessage(text); }

[[noreturn]] void Fail(const QString& text) { throw EDefaultInstallation(text); }

// The session's folder, put back when the build ends however it ends. The table dictionary
// is left on the new installation's TBLMAN.DAT: it is the store the program goes on with.
class TBuildScope {
public:
    explicit TBuildScope(const QString& folder) : dir_(Session().InstallationDir()) { Session().SetInstallationDir(folder); }
    ~TBuildScope()
    {
        // The builder's databases are closed so that the files can be removed or used anew.
        Session().CloseAll();
        Session().SetInstallationDir(dir_);
    }

private:
    QString dir_;
};

// With `keepSite` the folder's alias file is the site's own (its main database on a Firebird
// server, say): its aliases stay, and only the standard ones it lacks are added.
void WriteAliases(const QString& folder, bool keepSite)
{
    const QString file = QDir(folder).filePath(QLatin1String(kAliasFileName));
    TAliasConfig engine;
    if (keepSite) engine.Load(file);
    for (const TLocalDb& d : kDatabases) {
        const TAliasDef* site = keepSite ? engine.Find(QLatin1String(d.alias)) : nullptr;
        // The main alias the file lacks is the default one the loading added.
        if (site && !(d.alias == kMainAlias && site->DriverName.compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) == 0 &&
                      ParamValue(site->Params, QStringLiteral("CREATE")).isEmpty()))
            continue;
        engine.Add({QLatin1String(d.alias), QStringLiteral("STANDARD"),
                    {QStringLiteral("PATH=."), QStringLiteral("DATABASE NAME=") + QLatin1String(d.file),
                     QStringLiteral("CREATE=TRUE")}});
    }
    engine.Save(file);

    // The logical aliases: the two standard ones over the engine aliases of the same name.
    TAliasMan logical;
    const QString ini = QDir(folder).filePath(QLatin1String(kAliasIniFileName));
    logical.LoadFromIni(ini);
    logical.SaveToIni(ini);
    if (!QFileInfo::exists(ini)) Fail(Msg(OCText::InstallWriteFailed).arg(ini));
}

// A main database on a server takes the login asked at the prompt, once for the whole build:
// the build's statements run on this connection, and the password stays in memory.
std::unique_ptr<TDatabase> LogOnToServer()
{
    const QString main = QLatin1String(kMainAlias);
    const TAliasDef& def = Session().AliasDef(main);
    if (DriverFamily(def.DriverName) == TDriverFamily::Sqlite) return nullptr;
    QString user = ParamValue(def.Params, QStringLiteral("USER NAME"));
    QString password;
    if (!GetPrompts().InputText(main, DbMessage(DbText::LoginUserName), user) ||
        !GetPrompts().InputPassword(main, DbMessage(DbText::LoginPassword), password))
        Abort();
    auto db = std::make_unique<TDatabase>();
    db->DatabaseName = main;
    db->AliasName = main;
    db->Params = {QStringLiteral("USER NAME=") + user, QStringLiteral("PASSWORD=") + password};
    db->Open();
    return db;
}

QString ContentFile(const QString& contentDir, const char* name)
{
    const QString path = QDir(contentDir).filePath(QLatin1String(name));
    if (!QFileInfo::exists(path)) Fail(Msg(OCText::InstallContentMissing).arg(path));
    return path;
}

void ImportStore(const QString& folder, const QString& contentDir, const TStoreFile& s, QTemporaryDir& scratch)
{
    // The text import reads a file of the file system; the program's own content is a resource.
    const QString source = ContentFile(contentDir, s.text);
    const QString text = scratch.filePath(QLatin1String(s.text));
    QFile::remove(text);
    if (!QFile::copy(source, text)) Fail(Msg(OCText::InstallContentMissing).arg(source));
    const QString file = QDir(folder).filePath(QLatin1String(s.file));
    TConfigBaseFile store;
    if (!store.CreateFile(file, kDefaultDatBlockSize)) Fail(Msg(OCText::InstallWriteFailed).arg(file));
    try {
        store.SetSign(static_cast<quint8>(ParseProgramVersion(ProgramVersionText()) & 0xFF), QLatin1String(s.kind));
        ImportConfigText(store, text);
    } catch (const Exception& e) {
        store.Close();
        Fail(Msg(OCText::InstallContentDamaged).arg(source, e.Message()));
    }
    store.Close();
}

void InstallSampleWorkbooks(const QString& folder, const QString& contentDir)
{
    for (const char* name : kSampleWorkbooks) {
        const QString source = ContentFile(contentDir, name);
        const QString target = QDir(folder).filePath(QLatin1String(name));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        // A copy of a resource is read-only; the owner may change his sample.
        if (!QFile::copy(source, target) || !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner))
            Fail(Msg(OCText::InstallWriteFailed).arg(target));
    }
}

// The module's commands go into their submenus from the one table of command texts.
void AddModuleCommands(TConfigBase& store, int menu)
{
    for (int i = 0; i < OCCommandCount(); ++i) {
        const TOCCommand& c = OCCommands()[i];
        const int part = store.OpenPart(menu, QLatin1String(GroupPart(c.group)), false);
        if (part < 1) Fail(Msg(OCText::InstallContentDamaged).arg(QLatin1String(kMenuFile), QLatin1String(GroupPart(c.group))));
        const int coll = store.OpenCollection(part, QStringLiteral("OC_CMD%1").arg(i + 1, 2, 10, QLatin1Char('0')), true);
        const QString text = QString::fromUtf16(c.text);
        store.WriteString(coll, kMenuCaption, text);
        store.WriteWord(coll, kMenuKind, kMenuKindActivator);
        store.WriteString(coll, kMenuActivatorName, QLatin1String(kTuneActivatorName));
        store.WriteString(coll, kMenuActivatorParam, text);
        store.WriteInteger(coll, kMenuSysProc, 0);
        store.WriteInteger(coll, kMenuToolPanel, -1);
        store.CloseCollection(coll);
        store.ClosePart(part);
    }
}

// Whether a menu item is for administrators alone: one of the administration's procedures or
// one of the module's commands that refuse anyone else.
constexpr quint16 kMenuKindTableForm = 1;
constexpr int kMenuTableForm = 40;
// The lock configuration and the lock log, the tables of the posting schemes (what a
// document's save writes on its own) and the translator table of the formulas' user
// functions are the administrators' forms.
const char* const kAdministratorsForms[] = {"LOCKOPER",    "LOCKSOBJ",      "LOCKLIST",    "LOCKSLOG",  "LST_MIRRORS",
                                            "LST_METHODS", "LST_MDATASETS", "LST_MFIELDS", "LST_MLINKS", "TABTRAN"};

bool IsAdministratorsItem(TConfigBase& store, int coll)
{
    quint16 kind = 0;
    qint32 procedure = 0;
    QString parameter;
    store.ReadWord(coll, kMenuKind, kind);
    store.ReadInteger(coll, kMenuSysProc, procedure);
    store.ReadString(coll, kMenuActivatorParam, parameter);
    if (kind == 0) return IsAdministratorsProcedure(procedure);
    if (kind == kMenuKindTableForm) {
        QString alias;
        store.ReadString(coll, kMenuTableForm, alias);
        for (const char* form : kAdministratorsForms)
            if (alias.compare(QLatin1String(form), Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    return kind == kMenuKindActivator && IsAdministratorsCommand(parameter);
}

// The codes of the administrators' items in the tree below `part`.
void CollectAdministratorsItems(TConfigBase& store, int part, QStringList& codes)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
        if (name == QLatin1String(kSubMenu)) continue;
        if (rec.hasPart) {
            const int sub = store.OpenPart(part, name, false);
            CollectAdministratorsItems(store, sub, codes);
            store.ClosePart(sub);
            continue;
        }
        const int coll = store.OpenCollection(part, name, false);
        if (IsAdministratorsItem(store, coll)) codes << name;
        store.CloseCollection(coll);
    }
}

// A rights entry for every item of the tree below `part`, the administrators' role allowed
// everywhere; the administrators' items are system items.
void CollectRights(TConfigBase& store, int part, TAccessMenuList& rights)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
        if (name == QLatin1String(kSubMenu)) continue;
        auto entry = std::make_unique<TAccessMenuIt>();
        entry->ItemCode = name;
        TAcsUser role;
        role.UserNumber = -1;
        role.Level = kAccessFull;
        role.Role = QLatin1String(kAdministratorsRole);
        entry->Users.push_back(role);
        if (rec.hasPart) {
            rights.push_back(std::move(entry));
            const int sub = store.OpenPart(part, name, false);
            CollectRights(store, sub, rights);
            store.ClosePart(sub);
            continue;
        }
        const int coll = store.OpenCollection(part, name, false);
        const bool administrators = IsAdministratorsItem(store, coll);
        store.CloseCollection(coll);
        if (administrators) entry->ItemType = kItemSystem;
        rights.push_back(std::move(entry));
    }
}

void CompleteMenu(const QString& folder)
{
    const QString file = QDir(folder).filePath(QLatin1String(kMenuFile));
    TConfigBase store;
    if (!store.Open(file, false, QStringLiteral("ME"))) Fail(Msg(OCText::InstallWriteFailed).arg(file));
    try {
        const int menu = store.OpenPart(-1, QLatin1String(kMenuRoot), false);
        if (menu < 1) Fail(Msg(OCText::InstallContentDamaged).arg(QLatin1String(kMenuFile), QLatin1String(kMenuRoot)));
        AddModuleCommands(store, menu);
        TAccessMenuList rights;
        CollectRights(store, menu, rights);
        store.ClosePart(menu);
        // "Нарушение блокировок": a system entry, administrators have it.
        auto breakRight = std::make_unique<TAccessMenuIt>();
        breakRight->ItemCode = QLatin1String(kLockBreakRightCode);
        breakRight->ItemType = kItemSystem;
        TAcsUser administrators;
        administrators.UserNumber = -1;
        administrators.Level = kAccessFull;
        administrators.Role = QLatin1String(kAdministratorsRole);
        breakRight->Users.push_back(administrators);
        rights.push_back(std::move(breakRight));
        WriteMenuRights(store, rights);
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
}

// An installation built before a command was for administrators alone: its item becomes a
// system item where the rights are still those the installation was built with (a black list
// naming the administrators' role alone). Rights the site has set itself stay as they are.
void CloseAdministratorsItems(const QString& folder)
{
    const QString file = QDir(folder).filePath(QLatin1String(kMenuFile));
    if (!QFileInfo::exists(file)) return;
    TConfigBase store;
    if (!store.Open(file, false, QStringLiteral("ME"))) return;
    try {
        QStringList codes;
        const int menu = store.OpenPart(-1, QLatin1String(kMenuRoot), false);
        if (menu >= 1) {
            CollectAdministratorsItems(store, menu, codes);
            store.ClosePart(menu);
        }
        TAccessMenuList rights;
        ReadMenuRights(store, false, rights);
        bool changed = false;
        for (auto& entry : rights) {
            if (entry->ItemType != kItemBlackList || !codes.contains(entry->ItemCode) || !entry->Bans.empty()) continue;
            const bool asBuilt = entry->Users.size() == 1 && entry->Users[0].UserNumber == -1 &&
                                 entry->Users[0].Role == QLatin1String(kAdministratorsRole);
            if (!asBuilt) continue;
            entry->ItemType = kItemSystem;
            changed = true;
        }
        if (changed) {
            const TProgramSetUp own;
            WriteMenuRights(store, rights);
        }
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
}

void CreateTables(const QString& folder)
{
    TTblMan& man = *GetTblMan();
    man.SetStoreName(QDir(folder).filePath(QStringLiteral("TBLMAN.DAT")));
    InstallConfigDBDescriptions();
    // The parameter tables' forms are of the parameter type, whose component serves them.
    for (const char* alias : kParamFormTables) {
        TTblInfo info;
        if (!man.GetTblInfo(QLatin1String(alias), info) || !info.TableType.isEmpty()) continue;
        info.TableType = QLatin1String(kParamTableType);
        man.SaveTblInfo(info, false);
    }
    man.LoadList();
    QStringList aliases;
    for (const auto& item : man.GetItems()) aliases << item->Alias();
    for (const QString& alias : aliases) {
        // The lock tables live on the lock connection, which makes them at its first use.
        TTblInfo info;
        if (man.GetTblInfo(alias, info) && info.Database == QLatin1String(kLockConnection)) continue;
        try {
            TXTable table;
            table.SetTblAlias(alias);
            table.CreateTable(false, true);
        } catch (const Exception& e) {
            Fail(Msg(OCText::InstallTableFailed).arg(alias, e.Message()));
        }
    }
    CreateMissingConfigDBTables();
}

void AddAdministrator()
{
    const TAccountTable t = ReadAccountTable();
    TQuery q;
    q.DatabaseName = t.Database;
    q.SQL = AccountInsertSql(t);
    q.ParamByName(QStringLiteral("LOGIN")).SetAsString(QStringLiteral("ADMIN"));
    // Not a hash: no password matches it; the first logon asks the administrator for one.
    q.ParamByName(QStringLiteral("HASH")).SetAsString(QLatin1String(kFirstPasswordMark));
    q.ParamByName(QStringLiteral("EXP_DATE")).Clear();
    q.ParamByName(QStringLiteral("FIO")).SetAsString(Msg(OCText::AdministratorName));
    q.ParamByName(QStringLiteral("ROLELIST")).SetAsString(QLatin1String(kAdministratorsRole));
    q.ParamByName(QStringLiteral("MAINROLE")).SetAsString(QLatin1String(kAdministratorsRole));
    q.ParamByName(QStringLiteral("BANMODULELIST")).SetAsString(QString());
    q.ExecSQL();
}

// The parameter database of the new installation, for this build only.
void WriteDatabaseVersion()
{
    TConfigDB params;
    params.ValueDatabase = QLatin1String(kMainAlias);
    TConfigDB* previous = SetConfigDB(&params);
    try {
        const int version = ParseProgramVersion(ProgramVersionText());
        EncodeVer(version, 1);
        EncodeVer(version, 2);
    } catch (...) {
        SetConfigDB(previous);
        throw;
    }
    SetConfigDB(previous);
}

// The stores are the installation's code (its procedures and queries run with the rights of
// whoever starts them): only their owner reads and writes them.
void KeepStoresToOwner(const QString& folder)
{
    std::vector<const char*> files;
    for (const TStoreFile& s : kStores) files.push_back(s.file);
    for (const char* f : kFormStores) files.push_back(f);
    for (const char* f : files) {
        const QString path = QDir(folder).filePath(QLatin1String(f));
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
            Fail(Msg(OCText::InstallWriteFailed).arg(path));
    }
}

void WritePathsAndMark(const QString& folder)
{
    std::vector<TDatPathRow> rows;
    int id = 0;
    for (const TStoreFile& s : kStores)
        rows.push_back({QString::number(++id), QLatin1String(s.file), QLatin1String(s.file), QString()});
    for (const char* f : kFormStores) rows.push_back({QString::number(++id), QLatin1String(f), QLatin1String(f), QString()});
    WritePathsTableRows(QDir(folder).filePath(QLatin1String(kPathsFile)), rows);

    // Written under another name and renamed: the mark appears whole or not at all.
    const QString mark = QDir(folder).filePath(QLatin1String(kInstallationMark));
    const QString part = mark + QStringLiteral(".part");
    {
        TIniFile ini(part);
        ini.WriteString(QStringLiteral("Install"), QStringLiteral("Version"), ProgramVersionText());
    }
    if (!QFile::rename(part, mark)) {
        QFile::remove(part);
        Fail(Msg(OCText::InstallWriteFailed).arg(mark));
    }
}

}  // namespace

QStringList DefaultInstallationFiles()
{
    QStringList files{QLatin1String(kAliasFileName), QLatin1String(kAliasIniFileName)};
    for (const TStoreFile& s : kStores) files << QLatin1String(s.file);
    for (const char* f : kFormStores) files << QLatin1String(f);
    for (const TLocalDb& d : kDatabases) files << QLatin1String(d.file);
    files << QLatin1String(kPathsFile) << QLatin1String(kInstallationMark);
    return files;
}

void CheckInstallationWritable(const QString& folderName)
{
    const QString folder = QDir(folderName).absolutePath();
    const QByteArray probe =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".tramin-write-%1").arg(QCoreApplication::applicationPid())));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return;
    }
    if (error == EEXIST) return;  // a file could be made there
    Fail(Msg(OCText::InstallNotWritable).arg(QDir::toNativeSeparators(folder), SystemErrorText(error)));
}

TInstallResult BuildDefaultInstallation(const QString& folderName, const QString& contentDir, bool withSampleData,
                                        const QString& sampleDir)
{
    const QString folder = QDir(folderName).absolutePath();
    if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(kInstallationMark)))) {
        // An installation of an earlier program gets the queries and procedures shipped since,
        // and the administrators' commands closed to others.
        const TProgramSetUp own;
        AddMissingDefaultDescriptions(folder, contentDir);
        // The places the new descriptions' fields name (a register's new field, say).
        AddMissingDefaultPlaces(QDir(folder).filePath(QStringLiteral("MASOB.DAT")), contentDir);
        // The Word templates of the printed forms shipped since.
        AddMissingWordTemplates(folder, contentDir);
        CloseAdministratorsItems(folder);
        return TInstallResult::Present;
    }
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) Fail(Msg(OCText::InstallFolderReadOnly).arg(folder));
    QStringList present;
    for (const QString& f : DefaultInstallationFiles())
        if (QFileInfo::exists(QDir(folder).filePath(f)) ||
            QFileInfo::exists(QDir(folder).filePath(f + QStringLiteral("-wal"))))
            present << f;
    // The site's own alias file alone, naming the main database (on a Firebird server, say),
    // is where the installation's databases are, not part of an installation.
    QByteArray siteAliasBytes;
    QFile::Permissions siteAliasPermissions = QFile::ReadOwner | QFile::WriteOwner;
    if (present == QStringList{QLatin1String(kAliasFileName)}) {
        QFile f(QDir(folder).filePath(QLatin1String(kAliasFileName)));
        if (f.open(QIODevice::ReadOnly)) {
            siteAliasBytes = f.readAll();
            siteAliasPermissions = f.permissions();
        }
    }
    static const QRegularExpression kMainSection(QStringLiteral("^\\s*\\[%1\\]\\s*$").arg(QLatin1String(kMainAlias)),
                                                 QRegularExpression::MultilineOption |
                                                     QRegularExpression::CaseInsensitiveOption);
    const bool siteAliases = kMainSection.match(QString::fromLatin1(siteAliasBytes)).hasMatch();
    if (!present.isEmpty() && !siteAliases)
        Fail(Msg(OCText::InstallPartial).arg(folder, present.join(QStringLiteral(", "))));
    const QString content = contentDir.isEmpty() ? kContent : contentDir;
    QTemporaryDir scratch;
    if (!scratch.isValid()) Fail(Msg(OCText::InstallWriteFailed).arg(scratch.path()));

    const QString templates = QDir(folder).filePath(QLatin1String(kTemplatesFolder));
    const bool templatesThere = QFileInfo::exists(templates);
    const QString workbooks = QDir(folder).filePath(QLatin1String(kWorkbooksFolder));
    const bool workbooksThere = QFileInfo::exists(workbooks);
    try {
        const TProgramSetUp own;
        TBuildScope scope(folder);
        WriteAliases(folder, siteAliases);
        // The aliases just written are read again.
        Session().SetInstallationDir(folder);
        const std::unique_ptr<TDatabase> server = LogOnToServer();
        for (const TStoreFile& s : kStores) ImportStore(folder, content, s, scratch);
        CompleteMenu(folder);
        CreateTables(folder);
        InstallDefaultForms(folder, content);
        InstallDefaultPrintForms(folder, content);
        InstallSampleWorkbooks(folder, content);
        KeepStoresToOwner(folder);
        AddAdministrator();
        if (withSampleData) {
            const QString samples = sampleDir.isEmpty() ? QLatin1String(kSampleDataDir) : sampleDir;
            LoadSampleData(samples);
            // The data-transport sample reads its dBase file from the installation folder.
            CopySampleFiles(samples, folder);
        }
        // The Word templates of the printed forms, made from their descriptions.
        InstallDefaultWordTemplates(folder, content);
        // The database is as new as this program: neither an older program nor the
        // structure check at the next start takes it for one to bring up to date.
        WriteDatabaseVersion();
    } catch (...) {
        // Nothing of this build stays: the next start finds the folder as it was.
        if (!templatesThere) QDir(templates).removeRecursively();
        if (!workbooksThere) QDir(workbooks).removeRecursively();
        for (const QString& f : DefaultInstallationFiles())
            for (const QString& tail : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
                QFile::remove(QDir(folder).filePath(f + tail));
        if (siteAliases) {
            QFile f(QDir(folder).filePath(QLatin1String(kAliasFileName)));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.write(siteAliasBytes);
                f.close();
                f.setPermissions(siteAliasPermissions);
            }
        }
        try {
            throw;
        } catch (const EDefaultInstallation&) {
            throw;
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            Fail(Msg(OCText::InstallFailed).arg(e.Message()));
        }
    }
    {
        const TProgramSetUp own;
        WritePathsAndMark(folder);
    }
    return TInstallResult::Built;
}
