// The first start in a fresh folder: the installation that comes of it opens every described
// table as described, holds the administrator's account without a usable password, and a
// second start or a folder holding part of an installation changes no file.

#include "admin/account_sql.h"
#include "admin/adm_user.h"
#include "admin/audit_log.h"
#include "admin/cfg_admin.h"
#include "admin/desc_user.h"
#include "admin/menu_items.h"
#include "admin/menu_rights.h"
#include "admin/role_man.h"
#include "commondb/calendar.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "config/config_text.h"
#include "fixedassets/default_installation.h"

#include "admin/adm_startup.h"
#include "documents/doc_subtables.h"
#include "documents/lock_connection.h"
#include "fixedassets/default_installation_menu.h"
#include "fixedassets/default_sample_data.h"
#include "fixedassets/default_word_templates.h"
#include "refbooks/dbf_reader.h"
#include "platform/office/docx_document.h"
#include "fixedassets/oc_tables.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tt_man.h"
#include "fixedassets/oc_commands.h"
#include "platform/db/alias_config.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "platform/db/session.h"
#include "documents/mirrors_builtins.h"
#include "documents/mirrors_lord.h"
#include "documents/mirrors_target.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/standard_register.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/tables_fixture.h"
#include "platform/db/field.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtable_structure.h"

#include <map>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>
#include <QSet>

#include <algorithm>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// Every file below the folder with a digest of its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(path.mid(folder.size()), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// While it lives, openings run as the administrator's, whom the structure check asks about a
// missing table and shows the differences; any difference fails the test with its texts.
class StrictOpening {
public:
    StrictOpening()
    {
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        previous_ = SetTblStruErrDialog([](const TStruErrView& v) {
            ADD_FAILURE() << (v.Message + u'\n' + v.Details.join(u'\n')).toStdString();
            return false;
        });
    }
    ~StrictOpening()
    {
        SetTblStruErrDialog(previous_);
        SetCurrentUserKindProvider(nullptr);
    }

private:
    TStruErrDialog previous_;
};

class DefaultInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousStart_ = StartDirectory();
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        previousVersion_ = ProgramVersionText();
        SetProgramVersionText(QStringLiteral("10.85"));
    }
    void TearDown() override
    {
        Session().CloseAll();
        ClearDatPathList();
        SetStartDirectory(previousStart_);
        SetProgramVersionText(previousVersion_);
    }
    // The built installation as the program sees it after a start in its folder.
    // The lock tables are reached on the lock connection beside the main database.
    class LockScope {
    public:
        LockScope()
        {
            Session().OpenDatabase(QStringLiteral("TRAMIN"));
            LockConnection();
        }
        ~LockScope() { CloseLockConnection(); }
    };
    class Opened {
    public:
        explicit Opened(const QString& folder) : dir_(Session().InstallationDir()), store_(GetTblMan()->StoreName())
        {
            Session().SetInstallationDir(folder);
            GetTblMan()->SetStoreName(QDir(folder).filePath(QStringLiteral("TBLMAN.DAT")));
            GetTblMan()->LoadList();
        }
        ~Opened()
        {
            Session().CloseAll();
            GetTblMan()->SetStoreName(store_);
            Session().SetInstallationDir(dir_);
        }

    private:
        QString dir_, store_;
    };

    TempFolder dir;
    QString previousStart_;
    QString previousVersion_;
};

}  // namespace

// Every described table opens without the question of a missing table or the differences
// dialog, with each described index present; the parameter tables are among them.
TEST_F(DefaultInstallation, EveryDescribedTableOpensAsDescribed)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    Opened opened(dir.Path());
    LockScope locks;
    StrictOpening strict;
    QStringList aliases;
    for (const auto& item : GetTblMan()->GetItems()) aliases << item->Alias();
    for (const char* expected : {"CFG_USERACCS", "CFG_SYSLOG", "CFG_APPLICATION", "CFG_CONFIGURATION", "CFG_CONFIGDATA",
                                 "CFGDB_DSC", "CFGDB_VAL", "CFGDB_XAR", "ID_SRVC", "KALEND", "SPR_COD", "SPR_CURS",
                                 "SPR_DOK", "OTDEL", "KADRY", "PL_TR", "OC_NOM", "OC_GROUP", "OC_MOVE", "OC_AMORT",
                                 "OC_CLOSE", "OC_FORMULA", "OC_PROB", "G_X", "G_X_ANCD", "G_X_NOMS", "PLAN_CH",
                                 "KOR_CH", "ANAL_SAL", "KOD_ANCD", "AVOT_M", "OPLATA"})
        EXPECT_TRUE(aliases.contains(QLatin1String(expected))) << expected;
    for (const QString& alias : aliases) {
        SCOPED_TRACE(alias.toStdString());
        TXTable t;
        t.SetTblAlias(alias);
        ASSERT_NO_THROW(t.Open());
        EXPECT_TRUE(t.Active());
        for (const auto& index : t.TblInfo().Indexes) EXPECT_TRUE(index->Present) << index->Name.toStdString();
        t.Close();
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// The configuration administrator's four tables are described with the field aliases it binds,
// and their rows read through those descriptions on the installed database.
TEST_F(DefaultInstallation, TheConfigurationTablesCarryTheAdministratorsAliases)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    Opened opened(dir.Path());
    const std::vector<std::pair<const char*, std::vector<const char*>>> tables = {
        {"CFG_CONFIGURATION", {"ID", "NAME"}},
        {"CFG_CONFIGDATA", {"ID", "METADATA_ID", "NAME"}},
        {"CFG_METADATA", {"ID", "DESCRIPTION", "VERSION", "SIGN"}},
        {"CFG_APPLICATION", {"ID", "COMPUTER", "MODULE", "CFG_ID", "USER_NAME"}},
    };
    for (const auto& [alias, fields] : tables) {
        SCOPED_TRACE(alias);
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info));
        for (const char* field : fields) EXPECT_NE(info.FindField(QLatin1String(field)), nullptr) << field;
    }
    TConfigAdmin admin;
    EXPECT_EQ(admin.Configurations().size(), 0u);
    EXPECT_EQ(admin.Metadata().size(), 0u);
    EXPECT_EQ(admin.Assignments().size(), 0u);
    EXPECT_GE(admin.LinkNameSize(), 12);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// Every field a description names is a column of its physical table, and every table part of
// the imported store holds only what the descriptions are read from: a field written beside
// the fields part reaches neither the description nor the table.
TEST_F(DefaultInstallation, EveryDescribedFieldIsAColumnOfItsTable)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(dir.File(QStringLiteral("TBLMAN.DAT")), false, QStringLiteral("TB")));
        QString table;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(-1, table, rec); more; more = store.FindNext(-1, table, rec)) {
            if (!rec.hasPart) continue;
            const int part = store.OpenPart(-1, table, false);
            QString name;
            TConfigBaseFindRec inner;
            for (bool next = store.FindFirst(part, name, inner); next; next = store.FindNext(part, name, inner)) {
                const bool known = inner.hasPart ? QStringList{"FIELDS", "INDEXES", "TRIGGERS"}.contains(name)
                                                 : name == QLatin1String("PROPERTY");
                EXPECT_TRUE(known) << (table + u'.' + name).toStdString();
            }
            store.ClosePart(part);
        }
        store.Close();
    }
    Opened opened(dir.Path());
    LockScope locks;
    for (const auto& item : GetTblMan()->GetItems()) {
        SCOPED_TRACE(item->Alias().toStdString());
        TTblInfo info;
        GetTblMan()->ReadTblInfo(item->Alias(), info);
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT * FROM ") + info.PhysicalName + QStringLiteral(" WHERE 1 = 0");
        ASSERT_NO_THROW(q.Open());
        QStringList columns;
        q.GetFieldNames(columns);
        q.Close();
        for (QString& c : columns) c = c.toUpper();
        for (const auto& field : info.Fields) {
            if (!field->Physical) continue;
            EXPECT_TRUE(columns.contains(field->FieldName.toUpper())) << field->Alias.toStdString();
        }
    }
}

// The identifier counters live in a file of their own, not in the main database.
TEST_F(DefaultInstallation, IdentifierCountersHaveTheirOwnFile)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    Opened opened(dir.Path());
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("ID_SRVC"), info);
    EXPECT_EQ(info.Database, QStringLiteral("TraminIDS"));
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("traminids.db"))));
}

// The administrator's account is there with no password at all: the mark of the first logon
// stands in for the hash, and nothing typed at the logon dialog opens the account.
TEST_F(DefaultInstallation, TheAdministratorHasAnAccountWithoutPassword)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    Opened opened(dir.Path());
    const TAccountTable t = ReadAccountTable();
    TQuery q;
    q.DatabaseName = t.Database;
    q.SQL = QStringList{QStringLiteral("SELECT ") + t.Login + QStringLiteral(", ") + t.Hash + QStringLiteral(" FROM ") + t.Table};
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(q.Fields()[1].AsString(), QLatin1String(kFirstPasswordMark));
    q.Close();
    // The database holding the accounts, and its log files while it is open, are readable
    // by their owner only.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    for (const char* name : {"tramin.db", "tramin.db-wal", "tramin.db-shm"}) {
        const QString file = dir.File(QLatin1String(name));
        ASSERT_TRUE(QFileInfo::exists(file)) << name;
        EXPECT_FALSE(QFile::permissions(file) & others) << name;
    }
    // The mark is no password: the start-up asks for the first one before anybody logs on.
    TAdmUser adm;
    prompts.Answer(mrOk, QStringLiteral("Неверный логин или пароль."));
    EXPECT_FALSE(adm.CheckPassword(QStringLiteral("TRAMIN"), QStringLiteral("admin"), QString()));
    EXPECT_FALSE(adm.MustChangePassword);
}

// A folder no file can be made in is named with the cause before anything reads it.
TEST_F(DefaultInstallation, AFolderThatCannotBeWrittenIsNamed)
{
    EXPECT_NO_THROW(CheckInstallationWritable(dir.Path()));
    EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // /proc takes no new file, whoever asks.
    try {
        CheckInstallationWritable(QStringLiteral("/proc"));
        ADD_FAILURE() << "/proc was taken as writable";
    } catch (const EDefaultInstallation& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Нет права записи в папку установки: /proc ("))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("-wal"))) << e.what();
    }
    try {
        CheckInstallationWritable(dir.File(QStringLiteral("missing")));
        ADD_FAILURE() << "a missing folder was taken as writable";
    } catch (const EDefaultInstallation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("(папки нет)"))) << e.what();
    }
}

// The database carries this program's version as its lowest and its structure's version.
TEST_F(DefaultInstallation, TheDatabaseCarriesTheProgramsVersion)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    Opened opened(dir.Path());
    TConfigDB db;
    db.ValueDatabase = QStringLiteral("TRAMIN");
    EXPECT_EQ(DecodeVerOf(db, 1), 10 * 256 + 85);
    EXPECT_EQ(DecodeVerOf(db, 2), 10 * 256 + 85);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// The administrator's log takes an event as the program writes it.
TEST_F(DefaultInstallation, TheAdministratorsLogTakesAnEvent)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    Opened opened(dir.Path());
    TDBEventLog log;
    ASSERT_TRUE(log.Open());
    TChangeMetaDataEvent event(QStringLiteral("OC_NOM"));
    log.Write(&event);
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("OC_NOM"));
    q.Close();
    // With its row the log still opens as described; the event keeps its time of day, and so
    // does an account's expiry: both are described as timestamps.
    StrictOpening strict;
    TXTable t;
    t.SetTblAlias(QStringLiteral("CFG_SYSLOG"));
    EXPECT_NO_THROW(t.Open());
    TField& time = t.FieldByName(QStringLiteral("TIME_EVENT"));
    EXPECT_EQ(time.DataType(), ftDateTime);
    const QDateTime written = time.Value().toDateTime();
    EXPECT_LT(std::abs(written.secsTo(QDateTime::currentDateTime())), 120) << written.toString().toStdString();
    EXPECT_TRUE(time.AsString().endsWith(u' ' + written.time().toString(QStringLiteral("h:mm:ss")))) << time.AsString().toStdString();
    t.Close();
    for (const char* alias : {"CFG_SYSLOG", "CFG_USERACCS"}) {
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info));
        const TTblField* field = info.FindFieldByName(QLatin1String(alias == QLatin1String("CFG_SYSLOG") ? "TIME_EVENT" : "D_EXPIRE"));
        ASSERT_NE(field, nullptr) << alias;
        EXPECT_EQ(field->Kind, TblKind::Special) << alias;
        EXPECT_EQ(field->SubType, TblSubtype::TimeStamp) << alias;
    }
}

// The stores are made with the default block size and this program's kind and version.
TEST_F(DefaultInstallation, StoresCarryTheirKind)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    TConfigBaseFile store;
    ASSERT_TRUE(store.Open(dir.File(QStringLiteral("TBLMAN.DAT")), false, QStringLiteral("TB")));
    quint8 version = 0;
    QString kind;
    store.GetSign(version, kind);
    EXPECT_EQ(kind, QStringLiteral("TB"));
    EXPECT_EQ(version, 85);
    store.Close();
    // The default content leaves nearly all of the 65535 blocks a store can have for growth.
    for (const char* name : {"TBLMAN.DAT", "ADMIN.DAT", "ROLES.DAT"}) {
        QFile f(dir.File(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray head = f.read(8);
        ASSERT_EQ(head.size(), 8);
        EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 4), kDefaultDatBlockSize) << name;
        EXPECT_LT(qFromLittleEndian<quint16>(head.constData() + 6), 65535 / 20) << name;
    }
    // The stores are the installation's code (procedures and SQL run as whoever starts them):
    // only their owner reads and writes them.
    for (const char* name : {"TBLMAN.DAT", "ADMIN.DAT", "ROLES.DAT", "TFMAN.DAT", "TBLTYPES.DAT", "queries.dat",
                             "QUERTRAN.DAT", "QuerComm.dat", "bp.dat", "REPMAN.DAT", "TMPLS.DAT", "MASOB.DAT", "FORMS.DAT"}) {
        const QFile::Permissions kept = QFile::permissions(dir.File(QLatin1String(name))) &
                                        (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                         QFile::ExeOther);
        EXPECT_EQ(kept, QFile::ReadOwner | QFile::WriteOwner) << name;
    }
}

// A second start finds the installation and changes no file.
TEST_F(DefaultInstallation, ASecondStartChangesNoFile)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    const auto before = Snapshot(dir.Path());
    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// A site's own dbalias.ini that names the main database is where the installation goes: its
// alias stays and the standard ones it lacks are added; a build that fails leaves the file
// as the site wrote it.
TEST_F(DefaultInstallation, ASitesOwnAliasFileNamesTheMainDatabase)
{
    ScriptedPrompts prompts;
    {
        QFile f(dir.File(QStringLiteral("dbalias.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[TRAMIN]\nDRIVER=STANDARD\nPATH=.\nDATABASE NAME=site.db\nCREATE=TRUE\n");
    }
    const auto before = Snapshot(dir.Path());
    TempFolder content;
    EXPECT_THROW(BuildDefaultInstallation(dir.Path(), content.Path()), EDefaultInstallation);
    EXPECT_EQ(Snapshot(dir.Path()), before);

    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    TAliasConfig aliases;
    aliases.Load(dir.File(QStringLiteral("dbalias.ini")));
    ASSERT_NE(aliases.Find(QStringLiteral("TRAMIN")), nullptr);
    EXPECT_EQ(ParamValue(aliases.Find(QStringLiteral("TRAMIN"))->Params, QStringLiteral("DATABASE NAME")),
              QStringLiteral("site.db"));
    EXPECT_NE(aliases.Find(QStringLiteral("TraminTMP")), nullptr);
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("site.db"))));
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("tramin.db"))));
}

// Every named query and stored procedure the module names is in the new installation's
// stores, found by its alias; the second run's queries take their macro values in the order
// the run gives them.
TEST_F(DefaultInstallation, TheStoresHoldTheModulesQueriesAndProcedures)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    TQueryMan queries;
    queries.Path = dir.File(QStringLiteral("queries.dat"));
    queries.Load();
    const struct {
        const char* alias;
        int macros;
    } named[] = {
        {"Расчет_Амортизации.OC_INIT_AMORT", 6}, {"Расчет_Амортизации.OC_UPD_AMORT", 4},
        {"Расчет_Амортизации.OC_UPD_NOM", 5},    {"Расчет_Амортизации.OC_INS_AM_CH", 4},
        {"Расчет_Амортизации.OC_CLOSE_MON", 3},  {"Расчет_Амортизации.OC_OPEN_MON", 3},
        {"Расчет_Амортизации.OC_CNT_CLOSE", 5},  {"Карточки ОС.ZAP_OC_NOMTMP", 1},
        {"Карточки ОС.UPD_OC_NOMTMP", 1},        {"Дублирование карточки ОС.OC_DUB_NOM", 0},
        {"Дублирование карточки ОС.OC_DUB_MOVE", 0}, {"Дублирование карточки ОС.OC_DUB_ZDAN", 0},
        {"Дублирование карточки ОС.OC_DUB_PS", 0},   {"Дублирование карточки ОС.OC_DUB_OTHER", 0},
        {"Дублирование карточки ОС.OC_DUB_NAKT", 0}, {"Дублирование карточки ОС.OC_DUB_COMP", 0},
        {"Дублирование карточки ОС.OC_DUB_DRAG", 0}, {"Для документов ОС.UPDATE_AKT", 0},
        {"Для документов ОС.DATA_CARD_OC", 0},   {"Для документов ОС.DATA_CARD_MOVIE", 0},
        {"Для документов ОС.DATA_AKT", 0},       {"Для документов ОС.F11_ORG_INFO", 1},
        {"OC_ADD_PROB", 0},
    };
    for (const auto& q : named) {
        SCOPED_TRACE(q.alias);
        const TQueryInfo* info = queries.FindQuery(QString::fromUtf8(q.alias));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->MacroParams.CountPlain(), q.macros);
        EXPECT_EQ(info->DatabaseName, QStringLiteral("TRAMIN"));
    }
    // The period first: the texts' first placeholder takes it.
    EXPECT_TRUE(queries.FindQuery(QStringLiteral("Расчет_Амортизации.OC_INIT_AMORT"))->SQL.contains(QStringLiteral("SELECT %s, n.COD")));

    TBPMan& man = BPMan();
    const QString previous = man.StoreName;
    man.StoreName = dir.File(QStringLiteral("bp.dat"));
    man.Reload();
    for (const char* name : {"OC_CALC_NAL", "OC_CLOSE_NP", "OC_OPEN_NP", "OC_RROC_CALC", "OC_RROC", "OC_RRTBP",
                             "OC_FRRI_CALC", "OC_FRRI", "OC_RBP", "OC_ROVI", "OC_ROPI", "OC_IOAI", "OC_UAAI_VIEW",
                             "OC_FSOU"})
        EXPECT_NE(man.FindBP(QLatin1String(name)), nullptr) << name;
    man.StoreName = previous;
    man.List.clear();
}

// An installation built before the queries and procedures were shipped gets those it lacks
// at the next start; one the installation changed or wrote itself stays its own, and a store
// that lacks nothing is not written.
TEST_F(DefaultInstallation, AnEarlierInstallationGetsWhatItLacksAndKeepsItsOwn)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    const QString queriesFile = dir.File(QStringLiteral("queries.dat"));
    const QString proceduresFile = dir.File(QStringLiteral("bp.dat"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(queriesFile, false, QStringLiteral("QR")));
        TQueryInfo gone;
        gone.Group = QStringLiteral("Расчет_Амортизации");
        gone.Name = QStringLiteral("OC_UPD_NOM");
        gone.Remove(store);
        TQueryInfo own;
        own.Load(store, QStringLiteral("Расчет_Амортизации.OC_CLOSE_MON"));
        own.SQL = QStringLiteral("UPDATE OC_NOM SET CONS = 1 WHERE 1 = 0");
        own.Save(store);
        store.Close();
    }
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(proceduresFile, false, QStringLiteral("BP")));
        TBPInfo gone;
        gone.Name = QStringLiteral("OC_RBP");
        gone.Remove(store);
        TBPInfo own;
        own.Name = QStringLiteral("OC_CLOSE_NP");
        own.Text = QStringLiteral("Return 1");
        own.Save(store);
        store.Close();
    }
    // The registers' forms came later; the installation's own form of the partners stays.
    const QString formsFile = dir.File(QStringLiteral("TFMAN.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(formsFile, false, QStringLiteral("TF")));
        store.DeletePart(-1, QStringLiteral("REE_AKTPP"));
        TTfInfo own;
        ASSERT_TRUE(own.Load(store, -1, false, false, QStringLiteral("PL_TR")));
        own.Title = QStringLiteral("Наши партнеры");
        own.Save(store, -1, false);
        store.Close();
    }
    // The place of the acts' journal operation came later; the installation's own caption of
    // their contents stays.
    const QString placesFile = dir.File(QStringLiteral("MASOB.DAT"));
    {
        TMBases places(placesFile);
        places.Load();
        places.DeleteStoredMesto(QStringLiteral("DOC@NOM"));
        TMesto* soder = places.LoadStoredMesto(QStringLiteral("DOC@SODER"));
        ASSERT_NE(soder, nullptr);
        TMesto own(*soder);
        soder->Release();
        own.Caption = QStringLiteral("Наше содержание");
        places.SaveStoredMesto(own);
        ASSERT_EQ(places.LoadStoredMesto(QStringLiteral("DOC@NOM")), nullptr);
    }
    // The address choices of the common store and the write-off act's Word template came
    // later; the installation's own street choice and act template stay.
    const QString commonFile = dir.File(QStringLiteral("QuerComm.dat"));
    const QString address = QStringLiteral("Выбор_адреса.");
    const QString ownStreets = QStringLiteral("SELECT CODE_ULI, NAME_ULI, POSTINDEX FROM STREET WHERE CODE_REG = :codereg");
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(commonFile, false, QStringLiteral("QR")));
        TQueryInfo gone;
        gone.Group = QStringLiteral("Выбор_адреса");
        gone.Name = QStringLiteral("KLAD_SEL");
        gone.Remove(store);
        TQueryInfo own;
        own.Load(store, address + QStringLiteral("STREET_SEL"));
        own.SQL = ownStreets;
        own.Save(store);
        store.Close();
    }
    const QString writeOff = dir.File(QStringLiteral("templates/AKT_OS4.docx"));
    const QString receipt = dir.File(QStringLiteral("templates/AKT_OS1.docx"));
    ASSERT_TRUE(QFile::remove(writeOff));
    QByteArray ownReceipt;
    {
        QFile f(receipt);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ownReceipt = f.readAll();
        ownReceipt.append("own");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ownReceipt);
    }
    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    {
        TQueryMan common;
        common.Path = commonFile;
        common.Load();
        EXPECT_NE(common.FindQuery(address + QStringLiteral("KLAD_SEL")), nullptr);
        ASSERT_NE(common.FindQuery(address + QStringLiteral("STREET_SEL")), nullptr);
        EXPECT_EQ(common.FindQuery(address + QStringLiteral("STREET_SEL"))->SQL, ownStreets);
    }
    {
        ASSERT_TRUE(QFileInfo::exists(writeOff));
        TDocxDocument made;
        made.Open(writeOff);
        EXPECT_FALSE(made.FormFields().empty());
        QFile f(receipt);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), ownReceipt);
    }
    {
        TMBases places(placesFile);
        places.Load();
        TMesto* nom = places.LoadStoredMesto(QStringLiteral("DOC@NOM"));
        ASSERT_NE(nom, nullptr);
        EXPECT_EQ(nom->FieldName, QStringLiteral("NOM"));
        nom->Release();
        TMesto* soder = places.LoadStoredMesto(QStringLiteral("DOC@SODER"));
        ASSERT_NE(soder, nullptr);
        EXPECT_EQ(soder->Caption, QStringLiteral("Наше содержание"));
        soder->Release();
    }
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(formsFile, false, QStringLiteral("TF")));
        TTfInfo back, own;
        EXPECT_TRUE(back.Load(store, -1, false, false, QStringLiteral("REE_AKTPP")));
        EXPECT_EQ(back.TblAlias, QStringLiteral("DOC_OC"));
        ASSERT_TRUE(own.Load(store, -1, false, false, QStringLiteral("PL_TR")));
        EXPECT_EQ(own.Title, QStringLiteral("Наши партнеры"));
        store.Close();
    }
    TQueryMan queries;
    queries.Path = queriesFile;
    queries.Load();
    ASSERT_NE(queries.FindQuery(QStringLiteral("Расчет_Амортизации.OC_UPD_NOM")), nullptr);
    EXPECT_EQ(queries.FindQuery(QStringLiteral("Расчет_Амортизации.OC_CLOSE_MON"))->SQL,
              QStringLiteral("UPDATE OC_NOM SET CONS = 1 WHERE 1 = 0"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(proceduresFile, false, QStringLiteral("BP")));
        TBPInfo back, own;
        back.Load(store, QStringLiteral("OC_RBP"));
        own.Load(store, QStringLiteral("OC_CLOSE_NP"));
        store.Close();
        EXPECT_FALSE(back.Text.isEmpty());
        EXPECT_EQ(own.Text, QStringLiteral("Return 1"));
    }
    const auto before = Snapshot(dir.Path());
    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// An installation built before the cards had their Form 11 group, the locations their table
// and the amortisation rows their index by card: the next start adds the field, the table and
// the index to its descriptions, the opening adds the column and the index, and the rows stay.
TEST_F(DefaultInstallation, AnEarlierInstallationGetsTheNewFieldsAndKeepsItsRows)
{
    ScriptedPrompts prompts;
    TempFolder earlier;
    QDirIterator it(QStringLiteral(":/default"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString name = file.mid(QStringLiteral(":/default/").size());
        QDir().mkpath(QFileInfo(earlier.File(name)).path());
        ASSERT_TRUE(QFile::copy(file, earlier.File(name))) << name.toStdString();
        QFile::setPermissions(earlier.File(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        QFile f(earlier.File(QStringLiteral("TBLMAN.TXT")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        auto cut = [&](const QByteArray& from, const QByteArray& to) {
            const qsizetype start = text.indexOf(from);
            ASSERT_GE(start, 0) << from.toStdString();
            const qsizetype end = text.indexOf(to, start);
            ASSERT_GT(end, start) << to.toStdString();
            text.remove(start, end + to.size() - start);
        };
        cut("COLLECT=\"KOD_F11\"\r\n", "ENDCOL\r\n");
        cut("PART=\"MEST\"\r\n", "ENDPART\r\nENDPART\r\n");
        cut("COLLECT=\"OC_AMORT_COD\"\r\n", "ENDCOL\r\n");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), earlier.Path()), TInstallResult::Built);
    {
        Opened opened(dir.Path());
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO OC_NOM (COD, INW, PROD_NAME) VALUES (7, '0007', 'Станок')");
        q.ExecSQL();
        EXPECT_EQ(GetTblMan()->FindItem(QStringLiteral("MEST")), nullptr);
    }

    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    Opened opened(dir.Path());
    // The administrator of a program as new as the database it opens.
    FakeTblServices versions;
    versions.version1 = versions.version2 = 10 * 256 + 85;
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    QStringList differences;
    const TStruErrDialog previous = SetTblStruErrDialog([&](const TStruErrView& v) {
        differences << v.Details;
        EXPECT_TRUE(v.RestructVisible) << (v.Message + u'\n' + v.Details.join(u'\n')).toStdString();
        return true;
    });
    prompts.Answer(mrYes, QStringLiteral("MEST"));
    TTblInfo cards, rows;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), cards);
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_AMORT"), rows);
    ASSERT_NE(cards.FindField(QStringLiteral("KOD_F11")), nullptr);
    ASSERT_NE(rows.Indexes.FindByName(QStringLiteral("OC_AMORT_COD")), nullptr);
    EXPECT_NE(GetTblMan()->FindItem(QStringLiteral("MEST")), nullptr);
    for (const char* alias : {"OC_NOM", "OC_AMORT", "MEST"}) {
        SCOPED_TRACE(alias);
        TXTable t;
        t.SetTblAlias(QLatin1String(alias));
        ASSERT_NO_THROW(t.Open());
        for (const auto& index : t.TblInfo().Indexes) EXPECT_TRUE(index->Present) << index->Name.toStdString();
        t.Close();
    }
    SetTblStruErrDialog(previous);
    SetCurrentUserKindProvider(nullptr);
    EXPECT_FALSE(differences.isEmpty());
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT INW, KOD_F11 FROM OC_NOM WHERE COD = 7");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("0007"));
    EXPECT_TRUE(q.Fields()[1].IsNull());
    q.Close();
}

// The template store holds every report of the module; an installation that lost a template
// gets it back at the next start, one whose own template has the shipped name keeps its own.
TEST_F(DefaultInstallation, TheTemplateStoreHoldsTheModulesReportsAndKeepsItsOwn)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    const QString file = dir.File(QStringLiteral("REPMAN.DAT"));
    const QStringList shipped{"OC_OBOR",  "OC_OBOR2", "OC_INW",   "OC_INW_1", "OC_INW_1a", "OC_DR_INV8A",
                              "OC_MOVE1", "OC_MOVE2", "OC_MOVE3", "OC_MOVE4", "OC_REP1",   "OC_REP2",
                              "OC_INW_BOOK", "OC_2DM", "OC_MAT", "OC_SVVED", "OC_SVVED1", "OC_SVVED2", "OC_F11_GR",
                              "OC_POST_PERIOD"};
    auto aliases = [&] {
        TReportMan man;
        man.MultiStore = false;
        man.StoreName = file;
        man.Load();
        QStringList list;
        for (const auto& item : man.GetItems()) list << item->Alias;
        return list;
    };
    EXPECT_EQ(aliases(), shipped);
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(file, false, QStringLiteral("RE")));
        store.DeletePart(-1, QStringLiteral("OC_MAT"));
        TXRInfo own;
        ASSERT_TRUE(own.Read(store, -1, QStringLiteral("OC_OBOR")));
        own.Caption = QStringLiteral("Наша ведомость");
        own.Write(store, -1);
        store.Close();
    }
    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    QStringList back = aliases();
    std::sort(back.begin(), back.end());
    QStringList expected = shipped;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
    TConfigBase store;
    ASSERT_TRUE(store.Open(file, false, QStringLiteral("RE")));
    TXRInfo own, mat;
    ASSERT_TRUE(own.Read(store, -1, QStringLiteral("OC_OBOR")));
    ASSERT_TRUE(mat.Read(store, -1, QStringLiteral("OC_MAT")));
    store.Close();
    EXPECT_EQ(own.Caption, QStringLiteral("Наша ведомость"));
    EXPECT_EQ(mat.QueryAlias, QStringLiteral("Для отчетов ОС.OC_MAT"));
    EXPECT_NE(mat.FindItem(QStringLiteral("OSTATOK_END")), nullptr);
    const auto before = Snapshot(dir.Path());
    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// A folder with part of an installation but no mark, and damaged or missing content: a
// message, the folder's files as they were, nothing of the build left behind.
TEST_F(DefaultInstallation, BadFoldersAndContentLeaveEverythingAsItWas)
{
    ScriptedPrompts prompts;
    {
        QFile f(dir.File(QStringLiteral("dbalias.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MINE]\nDRIVER=STANDARD\n");
    }
    const auto before = Snapshot(dir.Path());
    try {
        BuildDefaultInstallation(dir.Path());
        ADD_FAILURE() << "a partial installation was built over";
    } catch (const EDefaultInstallation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("dbalias.ini"))) << e.what();
    }
    EXPECT_EQ(Snapshot(dir.Path()), before);

    TempFolder content;
    TempFolder target;
    EXPECT_THROW(BuildDefaultInstallation(target.Path(), content.Path()), EDefaultInstallation);
    EXPECT_TRUE(Snapshot(target.Path()).isEmpty());
    {
        QFile f(content.File(QStringLiteral("TBLMAN.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PART=\"OC_NOM\"\r\nCOLLECT=\"PROPERTY\"\r\n1, NOTATYPE=1\r\n");
    }
    prompts.Answer(mrOk, QStringLiteral("DAT-файла"));
    try {
        BuildDefaultInstallation(target.Path(), content.Path());
        ADD_FAILURE() << "damaged content was accepted";
    } catch (const EDefaultInstallation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("поврежден"))) << e.what();
    }
    EXPECT_TRUE(Snapshot(target.Path()).isEmpty());

    // A description whose table cannot be made: its alias is named, nothing stays.
    TempFolder broken;
    for (const char* name : {"ADMIN.TXT", "ROLES.TXT", "TFMAN.TXT", "TBLTYPES.TXT", "QUERIES.TXT", "QUERTRAN.TXT", "QUERCOMM.TXT", "QUEROPL.TXT", "BP.TXT",
                             "REPMAN.TXT", "TMPLS.TXT", "SCHEME.TXT"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/") + QLatin1String(name), broken.File(QLatin1String(name))));
    {
        QFile f(broken.File(QStringLiteral("TBLMAN.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PART=\"LOST\"\r\nCOLLECT=\"PROPERTY\"\r\n2, STR=\"NOWHERE\"\r\n3, STR=\"LOST\"\r\nENDCOL\r\n"
                "PART=\"FIELDS\"\r\nCOLLECT=\"ID\"\r\n2, WORD=0\r\nENDCOL\r\nENDPART\r\nENDPART\r\n");
    }
    TempFolder third;
    try {
        BuildDefaultInstallation(third.Path(), broken.Path());
        ADD_FAILURE() << "a table that cannot be made was passed over";
    } catch (const EDefaultInstallation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("LOST"))) << e.what();
    }
    EXPECT_TRUE(Snapshot(third.Path()).isEmpty());
}

namespace {

struct TMenuLeaf {
    QString code;
    quint16 kind = 0;
    qint32 procedure = 0;
    QString activator;
    QString parameter;
};

// The tree of the menu file's MNUADM part: its leaves, and the submenus that lack their own
// properties or a caption.
void WalkMenu(TConfigBase& store, int part, std::vector<TMenuLeaf>& leaves, QStringList& codes, QStringList& bare)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
        if (name == QLatin1String(kSubMenu)) continue;
        codes << name;
        if (rec.hasPart) {
            const int sub = store.OpenPart(part, name, false);
            const int own = store.OpenCollection(sub, QLatin1String(kSubMenu), false);
            QString caption;
            if (own < 1 || !store.ReadString(own, kMenuCaption, caption) || caption.isEmpty()) bare << name;
            if (own >= 1) store.CloseCollection(own);
            WalkMenu(store, sub, leaves, codes, bare);
            store.ClosePart(sub);
            continue;
        }
        TMenuLeaf leaf;
        leaf.code = name;
        const int coll = store.OpenCollection(part, name, false);
        store.ReadWord(coll, kMenuKind, leaf.kind);
        store.ReadInteger(coll, kMenuSysProc, leaf.procedure);
        store.ReadString(coll, kMenuActivatorName, leaf.activator);
        store.ReadString(coll, kMenuActivatorParam, leaf.parameter);
        store.CloseCollection(coll);
        leaves.push_back(leaf);
    }
}

}  // namespace

// The menu file holds the framework's procedures and every command of the module's table,
// each once, as an item of the activator "Tune" whose parameter is the command's text; every
// item, submenus included, has a rights entry that the administrators' role may use, and the
// administration's procedures are system items.
TEST_F(DefaultInstallation, MenuAndRightsHoldEveryCommand)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    TConfigBase store;
    ASSERT_TRUE(store.Open(dir.File(QLatin1String(kMenuFile)), false, QStringLiteral("ME")));
    const int menu = store.OpenPart(-1, QLatin1String(kMenuRoot), false);
    ASSERT_GE(menu, 1);
    std::vector<TMenuLeaf> leaves;
    QStringList codes, bare;
    WalkMenu(store, menu, leaves, codes, bare);
    store.ClosePart(menu);
    EXPECT_TRUE(bare.isEmpty()) << bare.join(u' ').toStdString();
    EXPECT_EQ(codes.size(), QSet<QString>(codes.begin(), codes.end()).size());

    QStringList commands;
    std::set<int> procedures;
    for (const TMenuLeaf& leaf : leaves) {
        if (leaf.kind == kMenuKindActivator) {
            EXPECT_EQ(leaf.activator, QLatin1String(kTuneActivatorName)) << leaf.code.toStdString();
            commands << leaf.parameter;
        } else {
            // The shipped report and the shipped procedures under "О&тчеты" and "Доку&менты".
            if (leaf.kind == mikTableForm || (leaf.kind == mikReport && leaf.code == QLatin1String("REP_OC_F11_GR")) ||
                (leaf.kind == mikProcedure && (leaf.code == QLatin1String("BP_OC_POST_PERIOD") ||
                                               leaf.code == QLatin1String("BP_OC_AKTPP_NOSUM"))))
                continue;
            EXPECT_EQ(leaf.kind, 0) << leaf.code.toStdString();
            procedures.insert(leaf.procedure);
        }
    }
    QStringList expected = OCCommandTexts();
    ASSERT_EQ(expected.size(), 56);
    // Byte for byte: the dispatcher compares the stored parameter with its table exactly.
    std::sort(commands.begin(), commands.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(commands, expected);
    for (int procedure : {1, 2, 3, 8, 9, 10, 11, 22, 30}) EXPECT_TRUE(procedures.count(procedure)) << procedure;

    TAccessMenuList rights;
    ReadMenuRights(store, false, rights);
    store.Close();
    // Beside the items, the system entry of the right to break another user's lock.
    codes << QLatin1String(kLockBreakRightCode);
    QStringList withRights;
    for (const auto& entry : rights) {
        withRights << entry->ItemCode;
        ASSERT_EQ(entry->Users.size(), 1u) << entry->ItemCode.toStdString();
        EXPECT_EQ(entry->Users[0].UserNumber, -1);
        EXPECT_EQ(entry->Users[0].Role, QLatin1String(kAdministratorsRole));
        EXPECT_EQ(entry->Users[0].Level, kAccessFull);
    }
    EXPECT_EQ(withRights, codes);
    auto typeOf = [&](const QString& code) {
        for (const auto& entry : rights)
            if (entry->ItemCode == code) return int(entry->ItemType);
        return -1;
    };
    EXPECT_EQ(typeOf(QStringLiteral("MNU_MENUADM")), kItemSystem);
    EXPECT_EQ(typeOf(QStringLiteral("MNU_USERS")), kItemSystem);
    EXPECT_EQ(typeOf(QStringLiteral("MNU_EXIT")), kItemBlackList);
    EXPECT_EQ(typeOf(QStringLiteral("OC_CMD14")), kItemBlackList);
    // The lock configuration and log are the administrators', and so is breaking a lock; so are
    // the tables of the posting schemes and the translator table.
    for (const char* code : {"TF_LOCKOPER", "TF_LOCKSOBJ", "TF_LOCKLIST", "TF_LOCKSLOG", kLockBreakRightCode, "TF_LST_MIRRORS",
                             "TF_LST_METHODS", "TF_LST_MDATASETS", "TF_LST_MFIELDS", "TF_LST_MLINKS", "TF_TABTRAN"})
        EXPECT_EQ(typeOf(QLatin1String(code)), kItemSystem) << code;
    // The module's commands for administrators alone are system items as the procedures are.
    QStringList system;
    for (const TMenuLeaf& leaf : leaves)
        if (leaf.kind == kMenuKindActivator) {
            EXPECT_EQ(typeOf(leaf.code), IsAdministratorsCommand(leaf.parameter) ? kItemSystem : kItemBlackList)
                << leaf.parameter.toStdString();
            if (typeOf(leaf.code) == kItemSystem) system << leaf.parameter;
        }
    std::sort(system.begin(), system.end());
    EXPECT_EQ(system, (QStringList{QStringLiteral("Менеджер БД"), QStringLiteral("Настройка путей к DAT-файлам"),
                                   QStringLiteral("Редактор базовых элементов"), QStringLiteral("Редактор эталонного массива"),
                                   QStringLiteral("Этапы транспорта")}));
}

// An installation built while "Менеджер БД" was open to everybody has it closed at the next
// start; an item whose rights the site set itself keeps them.
TEST_F(DefaultInstallation, AnEarlierInstallationClosesTheAdministratorsCommandsWhereItsRightsAreAsBuilt)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    const QString file = dir.File(QLatin1String(kMenuFile));
    QString manager, paths;
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(file, false, QStringLiteral("ME")));
        const int menu = store.OpenPart(-1, QLatin1String(kMenuRoot), false);
        std::vector<TMenuLeaf> leaves;
        QStringList codes, bare;
        WalkMenu(store, menu, leaves, codes, bare);
        store.ClosePart(menu);
        for (const TMenuLeaf& leaf : leaves) {
            if (leaf.parameter == OCCommandText(TOCCommandId::DBManager)) manager = leaf.code;
            if (leaf.parameter == OCCommandText(TOCCommandId::DatPaths)) paths = leaf.code;
        }
        ASSERT_FALSE(manager.isEmpty());
        ASSERT_FALSE(paths.isEmpty());
        // As the earlier program built them; the paths item with a user the site added.
        TAccessMenuList rights;
        ReadMenuRights(store, false, rights);
        for (auto& entry : rights) {
            if (entry->ItemCode == manager || entry->ItemCode == paths) entry->ItemType = kItemBlackList;
            if (entry->ItemCode == paths) {
                TAcsUser user;
                user.UserNumber = 2;
                user.Level = kAccessFull;
                entry->Users.push_back(user);
            }
        }
        const TProgramSetUp own;
        WriteMenuRights(store, rights);
        store.Close();
    }
    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    TConfigBase store;
    ASSERT_TRUE(store.Open(file, false, QStringLiteral("ME")));
    TAccessMenuList rights;
    ReadMenuRights(store, false, rights);
    store.Close();
    std::map<QString, int> types;
    for (const auto& entry : rights) types[entry->ItemCode] = entry->ItemType;
    EXPECT_EQ(types[manager], kItemSystem);
    EXPECT_EQ(types[paths], kItemBlackList);
    // Nothing else moved, and a further start writes nothing.
    EXPECT_EQ(types[QStringLiteral("MNU_USERS")], kItemSystem);
    EXPECT_EQ(types[QStringLiteral("MNU_EXIT")], kItemBlackList);
    const auto before = Snapshot(dir.Path());
    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// The users file holds the administrator's card of kind 1 with the administrators' role,
// which the role store describes and enables; the card and the account name the same login.
TEST_F(DefaultInstallation, TheAdministratorsCardAndRole)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    Opened opened(dir.Path());
    TAdmUser adm;
    adm.UsersFileName = dir.File(QLatin1String(kMenuFile));
    adm.LoadUserFile();
    ASSERT_EQ(adm.Users.size(), 1u);
    const TDescUser& card = *adm.Users[0];
    EXPECT_EQ(card.Login, QStringLiteral("ADMIN"));
    EXPECT_EQ(card.Kind, ukAdministrator);
    EXPECT_EQ(card.UserNumber, 1);
    EXPECT_EQ(card.RoleList, QLatin1String(kAdministratorsRole));

    TRoleMan roles;
    roles.SetStorePath(dir.Path());
    TRoleItem* role = roles.FindRole(QLatin1String(kAdministratorsRole));
    ASSERT_NE(role, nullptr);
    EXPECT_TRUE(role->Info.Enabled);
}

namespace {

// The forms' help numbers as the table in the content lists them.
QMap<QString, QString> FormHelpTable()
{
    QMap<QString, QString> help;
    QFile f(QStringLiteral(":/default/FORM_HELP.TSV"));
    if (!f.open(QIODevice::ReadOnly)) return help;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList cells = line.split(u'\t');
        if (cells.size() >= 2) help.insert(cells[0], cells[1]);
    }
    return help;
}

int RowCount(const QString& alias)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(alias, info);
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + info.PhysicalName;
    q.Open();
    const int n = q.Fields()[0].AsInteger();
    q.Close();
    return n;
}

// The table-form manager on the installation's TFMAN.DAT while it lives.
class FormStore {
public:
    explicit FormStore(const QString& file) : previous_(GetTfMan()->StoreName)
    {
        GetTfMan()->StoreName = file;
        GetTfMan()->LoadList();
    }
    ~FormStore()
    {
        GetTfMan()->StoreName = previous_;
        GetTfMan()->ListLoaded = false;
    }

private:
    QString previous_;
};

}  // namespace

// Every table form the menu opens is described: it names a described table and that table's
// fields, carries a title, Russian column captions and the help number of its line in the
// content's table, and its links name existing forms and their fields. The sample data gives
// each of their tables rows.
TEST_F(DefaultInstallation, MenuFormsNameTheirTablesFieldsAndLinks)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
    Opened opened(dir.Path());
    LockScope locks;
    FormStore forms(dir.File(QStringLiteral("TFMAN.DAT")));

    const QStringList aliases = defaultinstall::MenuFormAliases(dir.Path());
    for (const char* expected : {"OC_NOM", "OC_NOMO", "OC_GROUP", "OC_AMORT", "OC_AMORT_CH", "OC_CLOSE", "OC_MOVE",
                                 "OC_MOVES", "OC_PROB", "OC_FORMULA", "OC_DOP_CH", "OTDEL", "KADRY", "KADRY_MOL",
                                 "SPR_COD", "SPR_CURS", "PL_TR", "KALEND", "OC_COMPS", "OC_DRAGS", "OC_KODM",
                                 "OC_KODPS", "OC_GSM", "CFGDB_DSC", "CFGDB_VAL", "G_X", "G_X_V", "PLAN_CH", "KOR_CH",
                                 "SPR_DOK"})
        EXPECT_TRUE(aliases.contains(QLatin1String(expected))) << expected;

    const QMap<QString, QString> help = FormHelpTable();
    QSet<QString> helpIds;
    auto tableOfForm = [](const QString& tfAlias, TTblInfo& table) {
        TTfInfo form;
        GetTfMan()->LoadInfo(tfAlias, form, true, false);
        return GetTblMan()->GetTblInfo(form.TblAlias, table);
    };
    for (const QString& alias : aliases) {
        SCOPED_TRACE(alias.toStdString());
        TTfInfo form;
        ASSERT_NO_THROW(GetTfMan()->LoadInfo(alias, form, true, false));
        EXPECT_FALSE(form.Title.isEmpty());
        TTblInfo table;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(form.TblAlias, table)) << form.TblAlias.toStdString();
        EXPECT_FALSE(form.HelpID.isEmpty());
        EXPECT_EQ(help.value(alias), form.HelpID);
        EXPECT_FALSE(helpIds.contains(form.HelpID)) << form.HelpID.toStdString();
        helpIds.insert(form.HelpID);
        ASSERT_GT(form.Columns.Count(), 0);
        for (int i = 0; i < form.Columns.Count(); ++i) {
            const TTfColumn& c = *form.Columns.GetItem(i);
            EXPECT_FALSE(c.ColTitle.isEmpty()) << c.FieldAlias.toStdString();
            if (c.Kind == 2) {
                // A looked-up column shows a field of its reference table by this table's key.
                TTblInfo looked;
                ASSERT_TRUE(GetTblMan()->GetTblInfo(c.LookupTable, looked)) << c.LookupTable.toStdString();
                EXPECT_NE(looked.FindField(c.LookupResultField), nullptr) << c.LookupResultField.toStdString();
                EXPECT_NE(looked.FindField(c.LookupKeyFields), nullptr) << c.LookupKeyFields.toStdString();
                EXPECT_TRUE(table.FindField(c.KeyFields) || table.FindFieldByName(c.KeyFields)) << c.KeyFields.toStdString();
                continue;
            }
            // The grid binds a column to the field of that name (SPR_CURS names VAL by KOD).
            EXPECT_TRUE(table.FindField(c.FieldAlias) || table.FindFieldByName(c.FieldAlias)) << c.FieldAlias.toStdString();
            if (c.LinkTf.isEmpty()) continue;
            TTblInfo linked;
            ASSERT_TRUE(tableOfForm(c.LinkTf, linked)) << c.LinkTf.toStdString();
            EXPECT_NE(linked.FindField(c.LinkField), nullptr) << c.LinkField.toStdString();
        }
        // The search and filter conditions name fields of the table and carry the captions.
        EXPECT_GT(form.Conds.Count(), 0);
        QSet<qint32> condIds;
        for (int i = 0; i < form.Conds.Count(); ++i) {
            const TCondItem& cond = form.Conds.GetItem(i);
            EXPECT_FALSE(condIds.contains(cond.ID)) << cond.ID;
            condIds.insert(cond.ID);
            EXPECT_FALSE(cond.Name.isEmpty()) << cond.FieldNames.toStdString();
            EXPECT_NE(table.FindField(cond.FieldNames), nullptr) << cond.FieldNames.toStdString();
        }
        // Every sort order names an index of the table; exactly one is the default.
        int defaults = 0;
        for (const auto& order : form.Orders) {
            EXPECT_NE(table.Indexes.FindByName(order->IndexName), nullptr) << order->IndexName.toStdString();
            EXPECT_FALSE(order->OrderTitle.isEmpty());
            defaults += order->IsDefault ? 1 : 0;
        }
        // The value table has no index of its own description to sort by.
        if (form.TblAlias != QStringLiteral("CFGDB_VAL")) {
            EXPECT_EQ(defaults, 1);
        }
        // The parameter tables are filled by the program's settings, not by the samples; the
        // lock log by the holdings of the running programs; the translator table holds the
        // administrator's own functions; the settlements journal the documents included.
        if (!alias.startsWith(QStringLiteral("CFGDB_")) && alias != u"LOCKSLOG" && alias != u"TABTRAN" && alias != u"OPLATA") {
            EXPECT_GT(RowCount(form.TblAlias), 0);
        }
    }

    // The descriptions' reference links name existing forms and fields of their tables.
    int links = 0;
    for (const auto& item : GetTblMan()->GetItems()) {
        TTblInfo table;
        GetTblMan()->ReadTblInfo(item->Alias(), table);
        for (const auto& field : table.Fields) {
            if (field->LookupType == 0) continue;
            ++links;
            SCOPED_TRACE((item->Alias() + u'.' + field->Alias).toStdString());
            TTblInfo linked;
            ASSERT_TRUE(tableOfForm(field->LookupForm, linked)) << field->LookupForm.toStdString();
            EXPECT_NE(linked.FindField(field->LinkField), nullptr) << field->LinkField.toStdString();
        }
    }
    TTblInfo cards;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), cards);
    EXPECT_GE(links, 3);
    EXPECT_EQ(cards.FindField(QStringLiteral("SUBCOD"))->LookupType, 3);
    EXPECT_EQ(cards.FindField(QStringLiteral("SUBCOD"))->LookupForm, QStringLiteral("OC_GROUP"));
    EXPECT_EQ(cards.FindField(QStringLiteral("MOL"))->LookupForm, QStringLiteral("KADRY_MOL"));
    EXPECT_TRUE(cards.FindField(QStringLiteral("INW"))->NotNull);
    EXPECT_NE(cards.FindField(QStringLiteral("INW"))->UniqueControl, 0);
    EXPECT_EQ(cards.TableType, QStringLiteral("OCT"));
    // The parameter tables' forms are of the parameter type.
    for (const char* alias : {"CFGDB_DSC", "CFGDB_VAL"}) {
        TTblInfo params;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), params)) << alias;
        EXPECT_EQ(params.TableType, QStringLiteral("CFG")) << alias;
    }
    // OC_NOMO is a form over the cards, never a table of its own.
    EXPECT_EQ(GetTblMan()->FindItem(QStringLiteral("OC_NOMO")), nullptr);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// The register forms carry the tool-button codes their handlers compare exactly, and the
// table types of the fixed-asset and parameter tables are in TBLTYPES.DAT.
TEST_F(DefaultInstallation, RegisterFormsCarryTheirButtonCodesAndTypes)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    Opened opened(dir.Path());
    FormStore forms(dir.File(QStringLiteral("TFMAN.DAT")));
    const struct {
        const char* form;
        QStringList codes;
    } cases[] = {
        {"OC_NOM", {"AMO_IZNOC_RECALC", "DUBBING_CARD", "CALC_NEWAMORT", "DEL_NEWAMORT"}},
        {"OC_NOMO", {"AMO_IZNOC_RECALC", "DUBBING_CARD", "CALC_NEWAMORT", "DEL_NEWAMORT"}},
        {"OC_AMORT", {"CALC_GRP", "DOC_CART", "TO_GX", "DEL_GX", "CALC_NEWAMORT", "DEL_NEWAMORT"}},
        {"OC_AMORT_CH", {"CALC_GRP", "DOC_CART", "TO_GX", "DEL_GX", "CALC_NEWAMORT", "DEL_NEWAMORT"}},
        {"OC_PROB", {"CALC_OTD", "DOC_CART", "DUB_RECORD"}},
        {"OC_MOVE", {"TO_GX", "DEL_GX", "DOC_CART"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        TTfInfo form;
        GetTfMan()->LoadInfo(QLatin1String(c.form), form, true, false);
        QStringList codes;
        for (const auto& b : form.ToolBar) {
            codes << b->ButtonID;
            EXPECT_FALSE(b->Hint.isEmpty());
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(form.TblAlias, c.form == std::string("OC_NOMO") ? QStringLiteral("OC_NOM") : QLatin1String(c.form));
    }
    TTfInfo groups;
    GetTfMan()->LoadInfo(QStringLiteral("OC_GROUP"), groups, true, false);
    EXPECT_EQ(groups.TreeMode, 1);
    EXPECT_EQ(groups.GroupField, QStringLiteral("SUBCOD"));
    TTfInfo cards;
    GetTfMan()->LoadInfo(QStringLiteral("OC_NOM"), cards, true, false);
    EXPECT_EQ(cards.TreeMode, 0);

    TTTypeMan types;
    types.FileName = dir.File(QStringLiteral("TBLTYPES.DAT"));
    types.Open();
    EXPECT_NE(types.FindType(QStringLiteral("OCT")), nullptr);
    EXPECT_NE(types.FindType(QStringLiteral("CFG")), nullptr);
}

// The imported form and type stores export to the very text they were imported from.
TEST_F(DefaultInstallation, FormAndTypeExportsRoundTrip)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    for (const auto& [dat, kind, txt] : {std::tuple{"TFMAN.DAT", "TF", "TFMAN.TXT"}, std::tuple{"TBLTYPES.DAT", "TT", "TBLTYPES.TXT"}}) {
        SCOPED_TRACE(dat);
        TConfigBase store;
        ASSERT_TRUE(store.Open(dir.File(QLatin1String(dat)), false, QLatin1String(kind)));
        const QString out = dir.File(QStringLiteral("export.txt"));
        ExportConfigText(store, out);
        store.Close();
        QFile exported(out), source(QStringLiteral(":/default/") + QLatin1String(txt));
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(exported.readAll(), source.readAll());
    }
}

// Every form of the default installation saved again keeps its place in the store and
// every column; what it then reads back saves to the very same bytes.
TEST_F(DefaultInstallation, DefaultFormsSavedAgainLoseNothing)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    auto aliases = [](TConfigBase& store) {
        QStringList names;
        QString n;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(-1, n, rec); more; more = store.FindNext(-1, n, rec))
            if (rec.hasPart) names << n;
        return names;
    };
    auto storedColumns = [](TConfigBase& store, const QString& alias) {
        int n = 0;
        const int part = store.OpenPath(0, alias + QStringLiteral("\\COLUMNS"), false, false);
        if (part < 0) return n;
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec))
            n += rec.hasCollection ? 1 : 0;
        store.ClosePart(part);
        return n;
    };
    TConfigBase store;
    ASSERT_TRUE(store.Open(dir.File(QStringLiteral("TFMAN.DAT")), false, QStringLiteral("TF")));
    TConfigBase once, twice;
    ASSERT_TRUE(once.Create(dir.File(QStringLiteral("ONCE.DAT"))));
    ASSERT_TRUE(twice.Create(dir.File(QStringLiteral("TWICE.DAT"))));
    const QStringList before = aliases(store);
    ASSERT_GT(before.size(), 20);
    for (const QString& alias : before) {
        SCOPED_TRACE(alias.toStdString());
        TTfInfo first;
        ASSERT_TRUE(first.Load(store, -1, false, false, alias));
        EXPECT_EQ(first.Columns.Count(), storedColumns(store, alias));
        first.Save(store, -1, false);
        first.Save(once, -1, false);
        TTfInfo second;
        ASSERT_TRUE(second.Load(store, -1, false, false, alias));
        EXPECT_EQ(second.Columns.Count(), first.Columns.Count());
        second.Save(twice, -1, false);
    }
    EXPECT_EQ(aliases(store), before);
    once.Close();
    twice.Close();
    for (const char* name : {"ONCE", "TWICE"}) {
        TConfigBase copy;
        ASSERT_TRUE(copy.Open(dir.File(QLatin1String(name) + QStringLiteral(".DAT")), false, QString()));
        ExportConfigText(copy, dir.File(QLatin1String(name) + QStringLiteral(".TXT")));
    }
    QFile a(dir.File(QStringLiteral("ONCE.TXT"))), b(dir.File(QStringLiteral("TWICE.TXT")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

// The document types as shipped: the one-letter codes are the Cyrillic letters their readers
// compare with (a Latin look-alike would never match), each type's register is a form over a
// register table with the document's places, and every REETABLES entry reads as
// alias=identifier field,type field[,flags] over a described table that has both fields.
TEST_F(DefaultInstallation, TheDocumentTypesCarryCyrillicCodesAndTheirRegistersAndSubordinateTables)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
    Opened opened(dir.Path());
    FormStore forms(dir.File(QStringLiteral("TFMAN.DAT")));
    // The letters each code may hold, by code point.
    const std::map<QString, QList<QString>> allowed = {
        {QStringLiteral("AUTO_G_X"), {QString(), QString(QChar(0x0430)), QString(QChar(0x0432)), QString(QChar(0x0430)) + QChar(0x0432)}},
        {QStringLiteral("AUTO_OPL"), {QString(), QString(QChar(0x0430)), QString(QChar(0x043F))}},
        {QStringLiteral("AUTO_PRINT"), {QString(), QString(QChar(0x0430))}},
        {QStringLiteral("WHERE_CH71"), {QString(), QString(QChar(0x043E)), QString(QChar(0x0440))}},
    };
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT * FROM SPR_DOK ORDER BY TIP"));
    int types = 0, entries = 0;
    QSet<QString> codesSeen;
    for (; !q->Eof(); q->Next(), ++types) {
        const QString tip = q->FieldByName(QStringLiteral("TIP")).AsString();
        SCOPED_TRACE(tip.toStdString());
        for (const auto& [column, letters] : allowed) {
            const QString code = q->FieldByName(column).AsString().trimmed();
            EXPECT_TRUE(letters.contains(code)) << column.toStdString() << " = " << code.toStdString();
            for (QChar c : code) EXPECT_TRUE(c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) << column.toStdString();
            if (!code.isEmpty()) codesSeen << column;
        }
        // The register: a form over a table of the register type with the document's places.
        const QString nameR = q->FieldByName(QStringLiteral("NAME_R")).AsString().trimmed();
        // A type kept in no register (the receipts of the sample advance report) is known to
        // the settlements by its requisites alone.
        if (nameR.isEmpty()) {
            EXPECT_TRUE(q->FieldByName(QStringLiteral("REETABLES")).AsString().trimmed().isEmpty());
            continue;
        }
        TTfInfo form;
        ASSERT_NE(GetTfMan()->FindItem(nameR), nullptr) << nameR.toStdString();
        GetTfMan()->LoadInfo(nameR, form, true, false);
        TTblInfo table;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(form.TblAlias, table)) << form.TblAlias.toStdString();
        EXPECT_EQ(table.TableType, QStringLiteral("REE"));
        for (const char* place : {"DOC@ID", "DOC@TYP_D", "DOC@NOM_D", "DOC@DATA_D", "DOC@NOM"}) {
            bool found = false;
            for (const auto& f : table.Fields) found = found || f->ElementName == QLatin1String(place);
            EXPECT_TRUE(found) << place;
        }
        // Every place the table names is one the installation defines, found as a save of a
        // document finds it: the register's own, else a stored one.
        for (const auto& f : table.Fields) {
            if (f->ElementName.isEmpty() || StandardRegister()->FindMesto(f->ElementName)) continue;
            TMesto* stored = GetMBases().LoadStoredMesto(f->ElementName);
            EXPECT_NE(stored, nullptr) << f->ElementName.toStdString();
            if (stored) stored->Release();
        }
        // Each column of a field validates it through the register's guards (a looked-up
        // column has no field of its own); the register keeps a period of its kind.
        ASSERT_GT(form.Columns.Count(), 0);
        for (int i = 0; i < form.Columns.Count(); ++i)
            if (form.Columns.GetItem(i)->Kind != 2)
                EXPECT_TRUE(form.Columns.GetItem(i)->FieldValidateHandled) << form.Columns.GetItem(i)->FieldAlias.toStdString();
        if (form.TblAlias == u"DOC_OC")
            EXPECT_TRUE(QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("9")})
                            .contains(q->FieldByName(QStringLiteral("EDITREG")).AsString().trimmed()));
        // The numbering form holds a digit run at N_POS.
        const QString start = q->FieldByName(QStringLiteral("N_START")).AsString();
        const int pos = q->FieldByName(QStringLiteral("N_POS")).AsInteger();
        ASSERT_GT(pos, 0);
        EXPECT_TRUE(start.size() >= pos && start.at(pos - 1).isDigit()) << start.toStdString();
        // The subordinate tables.
        const QString reeTables = q->FieldByName(QStringLiteral("REETABLES")).AsString().trimmed();
        if (reeTables.isEmpty()) continue;
        static const QRegularExpression entry(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)=([A-Za-z_][A-Za-z0-9_]*),([A-Za-z_][A-Za-z0-9_]*)(?:,([0-3]))?$"));
        for (const QString& text : reeTables.split(u';')) {
            SCOPED_TRACE(text.toStdString());
            ++entries;
            const QRegularExpressionMatch m = entry.match(text);
            ASSERT_TRUE(m.hasMatch());
            TTblInfo sub;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(m.captured(1), sub));
            for (int i : {2, 3}) {
                const TTblField* f = sub.FindFieldByName(m.captured(i));
                ASSERT_NE(f, nullptr) << m.captured(i).toStdString();
                EXPECT_EQ(f->Kind, 0);
                EXPECT_EQ(f->SubType, 11);
            }
        }
    }
    EXPECT_GE(types, 2);
    EXPECT_GE(entries, 1);
    // The sample types use every code.
    EXPECT_EQ(codesSeen.size(), qsizetype(allowed.size()));
}

// Every letter of every document type is read by its code point: the columns the user and the
// numbering compare with Russian texts hold Cyrillic letters only (a Latin look-alike "О" or
// "С" would never match), the columns that name tables, forms and templates hold Latin ones,
// and no word of any other column mixes the two. Every subordinate-table entry is parsed by the
// register's own reading of the setting, names a table with both its link fields and gives the
// shipped text back unchanged.
TEST_F(DefaultInstallation, EveryLetterOfTheDocumentTypesAndEverySubordinateTableEntryReadAsTheRegisterReadsThem)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
    Opened opened(dir.Path());
    const auto cyrillic = [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; };
    const auto latin = [](QChar c) { return c.unicode() < 0x80; };
    const QSet<QString> russian = {QStringLiteral("NAME_D"),   QStringLiteral("NAME_F"),     QStringLiteral("N_START"),
                                   QStringLiteral("N_TIME"),   QStringLiteral("AUTO_G_X"),   QStringLiteral("AUTO_OPL"),
                                   QStringLiteral("AUTO_PRINT"), QStringLiteral("WHERE_CH71")};
    const QSet<QString> names = {QStringLiteral("NAME_R"), QStringLiteral("NAME_SD"), QStringLiteral("REETABLES"),
                                 QStringLiteral("REEPERIOD"), QStringLiteral("FORMAT")};
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT * FROM SPR_DOK ORDER BY TIP"));
    int types = 0, letters = 0, entries = 0;
    for (; !q->Eof(); q->Next(), ++types) {
        const QString tip = q->FieldByName(QStringLiteral("TIP")).AsString();
        for (int i = 0; i < q->Fields().Count(); ++i) {
            const QString column = q->Fields()[i].FieldName().toUpper();
            const QString value = q->Fields()[i].AsString();
            SCOPED_TRACE((tip + u' ' + column + QStringLiteral(" = ") + value).toStdString());
            QString word;
            const auto endWord = [&] {
                if (word.isEmpty()) return;
                const bool allCyrillic = std::all_of(word.begin(), word.end(), cyrillic);
                const bool allLatin = std::all_of(word.begin(), word.end(), latin);
                if (russian.contains(column))
                    EXPECT_TRUE(allCyrillic) << word.toStdString();
                else if (names.contains(column))
                    EXPECT_TRUE(allLatin) << word.toStdString();
                else
                    EXPECT_TRUE(allCyrillic || allLatin) << word.toStdString();
                word.clear();
            };
            for (QChar c : value) {
                EXPECT_FALSE(c.isNull());
                if (c.isLetter()) {
                    EXPECT_TRUE(cyrillic(c) || latin(c)) << int(c.unicode());
                    word += c;
                    ++letters;
                } else {
                    endWord();
                }
            }
            endWord();
        }
        // The numbering period letter is one the numbering knows.
        const QString period = q->FieldByName(QStringLiteral("N_TIME")).AsString().trimmed();
        if (!period.isEmpty()) {
            EXPECT_TRUE(QString::fromUtf8("МКВГ").contains(period.at(0).toUpper())) << period.toStdString();
        }

        const QString text = q->FieldByName(QStringLiteral("REETABLES")).AsString().trimmed();
        TReeTables tables;
        tables.Parse(text);
        for (int i = 0; i < tables.Count(); ++i, ++entries) {
            SCOPED_TRACE((tip + u' ' + tables.String(i)).toStdString());
            ASSERT_NE(tables.Table(i), nullptr);
            const QString alias = tables.Name(i);
            EXPECT_EQ(alias, alias.trimmed());
            EXPECT_EQ(tables.IndexOfName(alias), i);
            TTblInfo sub;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(alias, sub)) << alias.toStdString();
            for (const QString& field : {tables.Table(i)->IdsField, tables.Table(i)->TipField}) {
                const TTblField* f = sub.FindFieldByName(field);
                ASSERT_NE(f, nullptr) << field.toStdString();
                EXPECT_EQ(f->Kind, 0);
                EXPECT_EQ(f->SubType, 11);
            }
            EXPECT_GE(tables.Table(i)->Flags, 0);
            EXPECT_LE(tables.Table(i)->Flags, kReeTableBorrow | kReeTableDelete);
        }
        EXPECT_EQ(tables.ToText(), text);
    }
    EXPECT_GE(types, 4);
    EXPECT_GT(letters, 0);
    EXPECT_GE(entries, 3);
}

namespace {

// The installation's stored queries and procedures, as the program's start gives them, while
// the test runs; the stores named before come back after it.
struct InstalledStores {
    explicit InstalledStores(const TempFolder& dir) : queries(QueryMan().Path), procedures(BPMan().StoreName)
    {
        QueryMan().Path = dir.File(QStringLiteral("queries.dat"));
        QueryMan().Load();
        BPMan().StoreName = dir.File(QStringLiteral("bp.dat"));
        BPMan().Reload();
    }
    ~InstalledStores()
    {
        BPMan().StoreName = procedures;
        BPMan().List.clear();
        QueryMan().Path = queries;
        QueryMan().Load();
    }
    QString queries, procedures;
};

}  // namespace

// The sample posting scheme of the acts of receipt, run by a save as a document's screen form
// runs it: an act saved without its line gets the line from its own attributes (its table
// method), the line named as an asset card gets the card's inventory number (its stored query);
// an act that has its line keeps it as it was; an act of another type is left alone; an act of
// a negative sum is refused (its business procedure).
TEST_F(DefaultInstallation, TheSamplePostingSchemeWritesTheLineOfAnActOfReceipt)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
    Opened opened(dir.Path());
    InstalledStores stores(dir);
    InstallMirrorTableTargets();
    RegisterMirrorFunctions();
    const auto Text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    TXTable acts;
    acts.SetTblAlias(QStringLiteral("DOC_OC"));
    acts.Open();
    const auto lines = [](int id) {
        std::unique_ptr<TQuery> q = OpenSQL(
            QStringLiteral("TRAMIN"),
            QStringLiteral("SELECT TIP_D, N_PP, NAME, SUMMA FROM DOC_OC_S WHERE ID_D = %1 ORDER BY N_PP").arg(id));
        QStringList out;
        for (; !q->Eof(); q->Next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q->Fields()[0].AsInteger())
                       .arg(q->Fields()[1].AsInteger())
                       .arg(q->Fields()[2].AsString().trimmed())
                       .arg(q->Fields()[3].AsFloat(), 0, 'f', 2);
        return out;
    };
    const auto save = [&](int id, int type, const QString& soder, double sum, bool isNew) {
        if (isNew) {
            acts.Append();
            acts.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
            acts.FieldByName(QStringLiteral("TYP_D")).SetAsInteger(type);
            acts.FieldByName(QStringLiteral("NOM_D")).SetAsString(QStringLiteral("T-%1").arg(id));
            acts.FieldByName(QStringLiteral("DATA_D")).SetAsDate(QDate(2026, 12, 20));
        } else {
            ASSERT_TRUE(acts.Locate(QStringLiteral("ID"), id, {}));
            acts.Edit();
        }
        acts.FieldByName(QStringLiteral("SODER")).SetAsString(soder);
        acts.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(sum);
        TMirrorsLord lord(&acts, QStringLiteral("BE"), false, false);
        lord.Start();
        acts.Post();
        lord.Finish();
    };
    const QString first = lines(1).value(0);
    save(10, 1, Text("Станок фрезерный"), 450000, true);
    EXPECT_EQ(lines(10), QStringList{Text("1|1|Станок фрезерный|450000.00")});
    save(1, 1, Text("Станок токарный 16К20 с оснасткой"), 900000, false);
    EXPECT_EQ(lines(1), QStringList{first});
    save(11, 2, Text("Списание"), 0, true);
    EXPECT_TRUE(lines(11).isEmpty()) << lines(11).join(u',').toStdString();
    // The stored query gives a line named as an asset card that card's inventory number; a line
    // of another name stays without one.
    const auto scalar = [](const QString& sql) {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
        return q->Eof() ? QString() : q->Fields()[0].AsString().trimmed();
    };
    const auto inw = [&](int id) { return scalar(QStringLiteral("SELECT INW FROM DOC_OC_S WHERE ID_D = %1 AND N_PP = 1").arg(id)); };
    save(12, 1, Text("Станок токарный 16К20"), 1000, true);
    EXPECT_EQ(lines(12), QStringList{Text("1|1|Станок токарный 16К20|1000.00")});
    EXPECT_EQ(inw(12), QStringLiteral("01004"));
    EXPECT_EQ(inw(10), QString());
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
    // The business procedure refuses an act of a negative sum before anything is written.
    acts.Append();
    acts.FieldByName(QStringLiteral("ID")).SetAsInteger(13);
    acts.FieldByName(QStringLiteral("TYP_D")).SetAsInteger(1);
    acts.FieldByName(QStringLiteral("NOM_D")).SetAsString(QStringLiteral("T-13"));
    acts.FieldByName(QStringLiteral("DATA_D")).SetAsDate(QDate(2026, 12, 20));
    acts.FieldByName(QStringLiteral("SODER")).SetAsString(Text("Возврат"));
    acts.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(-5);
    QString refusal;
    // The procedure tells why and stops; the scheme stops at its method.
    prompts.Answer(mrOk, Text("Сумма акта о приеме-передаче не может быть отрицательной"));
    {
        TMirrorsLord lord(&acts, QStringLiteral("BE"), false, false);
        try {
            lord.Start();
            ADD_FAILURE() << "the act of a negative sum was let through";
        } catch (const Exception& e) {
            refusal = e.Message();
        }
    }
    acts.Cancel();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(refusal.endsWith(Text("(Метод 2)"))) << refusal.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID = 13")), QStringLiteral("0"));
    EXPECT_TRUE(lines(13).isEmpty());
}

// The sample enterprise keeps a row of the acts of receipt (OC_AKT_PP, which the asset card's
// act look-up and the deferred-operations certificates read) for each act of receipt, by its
// number and date: a new act gets a new row, a stored act's row takes its sum and contents and
// keeps what was entered there (the deferred sum); an act of another type gets none; an act
// deleted takes its row with it. A number holding an apostrophe selects its own row only.
TEST_F(DefaultInstallation, TheSamplePostingSchemesKeepARowOfTheActsOfReceiptForEachAct)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
    Opened opened(dir.Path());
    InstalledStores stores(dir);
    InstallMirrorTableTargets();
    RegisterMirrorFunctions();
    const auto Text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    const auto rows = [](const QString& where) {
        std::unique_ptr<TQuery> q = OpenSQL(
            QStringLiteral("TRAMIN"),
            QStringLiteral("SELECT ID_AKT, NOMER, DATA, SUMMA, PROD_NAME, NU_SUM FROM OC_AKT_PP WHERE %1 ORDER BY ID_AKT").arg(where));
        QStringList out;
        for (; !q->Eof(); q->Next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(q->Fields()[0].AsInteger())
                       .arg(q->Fields()[1].AsString().trimmed(), ToQDate(q->Fields()[2].AsDateTime()).toString(QStringLiteral("dd.MM.yyyy")))
                       .arg(q->Fields()[3].AsFloat(), 0, 'f', 2)
                       .arg(q->Fields()[4].AsString().trimmed())
                       .arg(q->Fields()[5].AsFloat(), 0, 'f', 2);
        return out;
    };
    const int sampleRows = rows(QStringLiteral("1=1")).size();
    TXTable acts;
    acts.SetTblAlias(QStringLiteral("DOC_OC"));
    acts.Open();
    const auto save = [&](int id, int type, const QString& number, const QDate& date, const QString& soder, double sum, bool isNew) {
        if (isNew) {
            acts.Append();
            acts.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
            acts.FieldByName(QStringLiteral("TYP_D")).SetAsInteger(type);
        } else {
            ASSERT_TRUE(acts.Locate(QStringLiteral("ID"), id, {}));
            acts.Edit();
        }
        acts.FieldByName(QStringLiteral("NOM_D")).SetAsString(number);
        acts.FieldByName(QStringLiteral("DATA_D")).SetAsDate(date);
        acts.FieldByName(QStringLiteral("SODER")).SetAsString(soder);
        acts.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(sum);
        TMirrorsLord lord(&acts, QStringLiteral("BE"), false, false);
        lord.Start();
        acts.Post();
        lord.Finish();
    };
    // The sample's first act is stored with a new sum: its row takes it and keeps its deferred sum.
    save(1, 1, Text("ОС1-0001"), QDate(2026, 12, 3), Text("Станок токарный 16К20 с оснасткой"), 900000, false);
    EXPECT_EQ(rows(Text("NOMER = 'ОС1-0001'")),
              QStringList{Text("101|ОС1-0001|03.12.2026|900000.00|Станок токарный 16К20 с оснасткой|36000.00")});
    save(10, 1, QStringLiteral("T-10"), QDate(2026, 12, 20), Text("Станок фрезерный"), 450000, true);
    const QStringList made = rows(QStringLiteral("NOMER = 'T-10'"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0].endsWith(Text("|T-10|20.12.2026|450000.00|Станок фрезерный|0.00"))) << made[0].toStdString();
    EXPECT_GT(made[0].section(u'|', 0, 0).toInt(), 102);
    // Stored again, the act keeps its one row.
    save(10, 1, QStringLiteral("T-10"), QDate(2026, 12, 20), Text("Станок фрезерный"), 460000, false);
    EXPECT_EQ(rows(QStringLiteral("NOMER = 'T-10'")), QStringList{QString(made[0]).replace(QStringLiteral("450000.00"), QStringLiteral("460000.00"))});
    // The same number in another year is another act.
    save(11, 1, QStringLiteral("T-10"), QDate(2027, 1, 20), Text("Станок сверлильный"), 1000, true);
    EXPECT_EQ(rows(QStringLiteral("NOMER = 'T-10'")).size(), 2);
    save(12, 1, QStringLiteral("T'12"), QDate(2026, 12, 21), Text("Пресс"), 2000, true);
    EXPECT_EQ(rows(QStringLiteral("NOMER = 'T''12'")).size(), 1);
    save(13, 2, QStringLiteral("T-13"), QDate(2026, 12, 22), Text("Списание"), 0, true);
    EXPECT_TRUE(rows(QStringLiteral("NOMER = 'T-13'")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("1=1")).size(), sampleRows + 3);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();

    // Deleted, an act takes its row and no other.
    ASSERT_TRUE(acts.Locate(QStringLiteral("ID"), 10, {}));
    {
        TMirrorsLord lord(&acts, QStringLiteral("BD"), false, false);
        lord.Start();
        acts.Delete();
        lord.Finish();
    }
    const QStringList left = rows(QStringLiteral("NOMER = 'T-10'"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].contains(QStringLiteral("|20.01.2027|"))) << left[0].toStdString();
    EXPECT_EQ(rows(QStringLiteral("1=1")).size(), sampleRows + 2);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

// The Word templates come from their text descriptions: the new installation holds each as a
// .docx file in its templates folder, which the back end reads with every field and the
// detail table; a damaged description names its file and line and leaves no file.
TEST_F(DefaultInstallation, TheWordTemplatesAreMadeFromTheirDescriptions)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
    const QStringList descriptions = DefaultWordTemplateFiles();
    ASSERT_FALSE(descriptions.isEmpty());
    for (const QString& description : descriptions) {
        const QString made = dir.File(QStringLiteral("templates/") + QFileInfo(description).completeBaseName() + QStringLiteral(".docx"));
        SCOPED_TRACE(made.toStdString());
        ASSERT_TRUE(QFileInfo::exists(made));
        TDocxDocument doc;
        doc.Open(made);
        const std::vector<TDocxFormField> fields = doc.FormFields();
        ASSERT_FALSE(fields.empty());
        for (const TDocxFormField& f : fields) EXPECT_TRUE(f.Default().startsWith(QStringLiteral("zsql»"))) << f.Default().toStdString();
    }
    TDocxDocument act;
    act.Open(dir.File(QStringLiteral("templates/AKT_OS1.docx")));
    EXPECT_EQ(act.Tables().size(), 1u);

    struct Case {
        const char* name;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"an unclosed field", "P\tА {{zsql»Fml»»DOC.НОМЕР»\n", "строка 1"},
        {"a field that is no item", "P\tА\nP\t{{НОМЕР}}\n", "строка 2"},
        {"a row outside a table", "ROW\tА|Б\n", "строка 1"},
        {"a table not ended", "P\t{{zsql»Fml»»DOC.НОМЕР»}}\nTABLE\tzsql»TableReg»»DOC_OC_S»»2\nROW\tА\n", "строка 3"},
        {"an unknown instruction", "P\t{{zsql»Fml»»DOC.НОМЕР»}}\nTEXT\tА\n", "строка 2"},
        {"no field at all", "P\tА\n", "строка 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.File(QStringLiteral("BAD.TXT"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        const QString target = dir.File(QStringLiteral("BAD.docx"));
        try {
            BuildWordTemplate(file, target);
            ADD_FAILURE() << "no refusal";
        } catch (const EDefaultInstallation& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("BAD.TXT"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.line))) << e.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
    }
}

// The sample enterprise comes only when asked for: departments, staff, about ten groups,
// one default operation of each kind, twenty-one cards and the holidays.
TEST_F(DefaultInstallation, SampleDataComesOnlyWhenAskedFor)
{
    ScriptedPrompts prompts;
    TempFolder plain;
    BuildDefaultInstallation(plain.Path());
    {
        Opened opened(plain.Path());
        EXPECT_EQ(RowCount(QStringLiteral("OC_NOM")), 0);
        EXPECT_EQ(RowCount(QStringLiteral("OC_GROUP")), 0);
    }
    BuildDefaultInstallation(dir.Path(), {}, true);
    Opened opened(dir.Path());
    EXPECT_EQ(RowCount(QStringLiteral("OC_NOM")), 21);
    EXPECT_GE(RowCount(QStringLiteral("OC_GROUP")), 10);
    EXPECT_GE(RowCount(QStringLiteral("OTDEL")), 3);
    EXPECT_GE(RowCount(QStringLiteral("KADRY")), 3);
    EXPECT_GE(RowCount(QStringLiteral("KALEND")), 10);
    TTblInfo moves;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_MOVES"), moves);
    TQuery q;
    q.DatabaseName = moves.Database;
    q.SQL << QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 = 1 GROUP BY %1 ORDER BY %1")
                 .arg(moves.FieldNameByAlias(QStringLiteral("OPER_TYPE")), moves.PhysicalName,
                      moves.FieldNameByAlias(QStringLiteral("DEF_TYPE")));
    q.Open();
    QStringList kinds;
    for (; !q.Eof(); q.Next()) {
        kinds << q.Fields()[0].AsString();
        EXPECT_EQ(q.Fields()[1].AsInteger(), 1) << kinds.back().toStdString();
    }
    q.Close();
    QStringList expected{QStringLiteral("ВВОД"), QStringLiteral("ВЫБ"), QStringLiteral("КОНС"), QStringLiteral("МОДЕР"),
                         QStringLiteral("МОЛ"), QStringLiteral("ПЕРЕМ"), QStringLiteral("ПЕРЕОЦ"), QStringLiteral("ПОСТ")};
    std::sort(kinds.begin(), kinds.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kinds, expected);
    // Non-Latin text survives the load as written.
    TTblInfo cards;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), cards);
    TQuery c;
    c.DatabaseName = cards.Database;
    c.SQL << QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
                 .arg(cards.FieldNameByAlias(QStringLiteral("PROD_NAME")), cards.PhysicalName,
                      cards.FieldNameByAlias(QStringLiteral("COD")));
    c.Open();
    ASSERT_FALSE(c.Eof());
    EXPECT_EQ(c.Fields()[0].AsString(), QStringLiteral("Административное здание"));
    c.Close();

    // The module's current and last closed periods are those of the sample's own rows: its
    // amortisation is of the current period and its last closed entry is the one before.
    TTblInfo values;
    GetTblMan()->ReadTblInfo(QStringLiteral("CFGDB_VAL"), values);
    auto setting = [&](const char* code) {
        TQuery v;
        v.DatabaseName = values.Database;
        v.SQL << QStringLiteral("SELECT XVALUE FROM %1 WHERE XAR_OBOZ = :CODE").arg(values.PhysicalName);
        v.ParamByName(QStringLiteral("CODE")).SetAsString(QLatin1String(code));
        v.Open();
        return v.Eof() ? QString() : v.Fields()[0].AsString();
    };
    auto single = [&](const char* alias, const char* sql) {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QLatin1String(alias), info);
        TQuery v;
        v.DatabaseName = info.Database;
        v.SQL << QString::fromLatin1(sql).arg(info.FieldNameByAlias(QStringLiteral("PERIOD")), info.PhysicalName);
        v.Open();
        return v.Fields()[0].AsString();
    };
    EXPECT_EQ(setting("cfg_OCperd"), single("OC_AMORT", "SELECT MAX(%1) FROM %2"));
    EXPECT_EQ(setting("cfg_OCperClose"), single("OC_CLOSE", "SELECT MAX(%1) FROM %2 WHERE CLOSE_FLAG = 1"));
    // The package's reporting period shown on the tool bar is the same month.
    EXPECT_EQ(setting("kfg_perd"), setting("cfg_OCperd"));

    // The production calendar reads the sample's holidays without a message.
    const size_t shownBefore = prompts.shown().size();
    const TCalendarMonth january = BuildCalendarMonth(2027, 1, KalendMaster().Load());
    EXPECT_EQ(prompts.shown().size(), shownBefore);
    EXPECT_EQ(january.Days[0].DayKind, 3);
    EXPECT_EQ(january.Days[6].DayKind, 3);
}

// A sample file that does not fit its description stops the load with the file, line and
// field named, and no sample row stays; a row the database refuses takes the rows of the
// files before it along.
TEST_F(DefaultInstallation, BadSampleFilesLeaveNoSampleRow)
{
    ScriptedPrompts prompts;
    const struct {
        const char* file;
        const char* text;
        QStringList named;
    } cases[] = {
        {"OTDEL.TSV", "COD\tSUBCOD\tNOSUCH\n01\t\tX\n", {"OTDEL.TSV", "1", "NOSUCH"}},
        {"OC_GROUP.TSV", "COD\tGR_NAME\n1\tЗдания\nдва\tСооружения\n", {"OC_GROUP.TSV", "3", "COD", "два"}},
        {"KALEND.TSV", "DT\tDATE_N\n30.02.2027\t2027-02-30\n", {"KALEND.TSV", "2", "DATE_N"}},
        {"OTDEL.TSV", "COD\tD_NAME\n01\tА\tлишнее\n", {"OTDEL.TSV", "2"}},
        {"NOTABLE.TSV", "COD\n1\n", {"NOTABLE"}},
        // A row the database refuses stops the build as well, named by its line.
        {"OTDEL.TSV", "COD\tD_NAME\n01\tА\n01\tБ\n", {"OTDEL.TSV", "строка 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder samples, target;
        {
            QFile good(samples.File(QStringLiteral("KADRY.TSV")));
            ASSERT_TRUE(good.open(QIODevice::WriteOnly));
            good.write("TAB_N\tFAMALIO\n1\tИванов\n");
            QFile f(samples.File(QLatin1String(c.file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        try {
            BuildDefaultInstallation(target.Path(), {}, true, samples.Path());
            ADD_FAILURE() << "a bad sample file was loaded";
        } catch (const EDefaultInstallation& e) {
            for (const QString& part : c.named) EXPECT_TRUE(e.Message().contains(part)) << e.what();
        }
        EXPECT_TRUE(Snapshot(target.Path()).isEmpty());
    }

    // On a built installation: the database refuses the second row of one key, and the rows
    // already written by the load are gone again.
    BuildDefaultInstallation(dir.Path());
    Opened opened(dir.Path());
    TempFolder samples;
    {
        QFile good(samples.File(QStringLiteral("KADRY.TSV")));
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write("TAB_N\tFAMALIO\n1\tИванов\n");
        QFile twice(samples.File(QStringLiteral("OTDEL.TSV")));
        ASSERT_TRUE(twice.open(QIODevice::WriteOnly));
        twice.write("COD\tD_NAME\n01\tА\n01\tБ\n");
    }
    try {
        LoadSampleData(samples.Path());
        ADD_FAILURE() << "a refused row was passed over";
    } catch (const EDefaultInstallation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("OTDEL.TSV"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("строка 3"))) << e.what();
    }
    EXPECT_EQ(RowCount(QStringLiteral("KADRY")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("OTDEL")), 0);
}

// The descriptions name every table and field the module's statements rely on.
TEST_F(DefaultInstallation, DescriptionsNameEveryFieldTheModuleUses)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path());
    Opened opened(dir.Path());
    for (int i = 0; i < OCTableCount(); ++i) {
        const TOCTable& t = OCTables()[i];
        SCOPED_TRACE(t.alias);
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(t.alias), info));
        for (const QString& field : OCTableFields(t)) EXPECT_NE(info.FindField(field), nullptr) << field.toStdString();
    }
}

// Form 11: the table form of its formulas names the two printed forms, the printed-form store
// holds them over that table form, the sample gives the formula rows, and the two queries of
// the composition run on the installation's database.
TEST_F(DefaultInstallation, Form11TemplatesTheirFormulasAndQueries)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
    Opened opened(dir.Path());
    QStringList listed;
    {
        FormStore forms(dir.File(QStringLiteral("TFMAN.DAT")));
        TTfInfo info;
        GetTfMan()->LoadInfo(QStringLiteral("OC_F11"), info);
        EXPECT_EQ(info.TblAlias, QStringLiteral("OC_F11"));
        listed = info.PrtForms.split(u';', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("OC_F11_B_2006"), QStringLiteral("OC_F11_S_2006")}));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(dir.File(QStringLiteral("TMPLS.DAT")), false, QStringLiteral("PR")));
        for (const QString& alias : listed) {
            const int part = store.OpenPart(-1, alias, false);
            ASSERT_GE(part, 0) << alias.toStdString();
            const int form = store.OpenCollection(part, QStringLiteral("Form"), false);
            ASSERT_GE(form, 0) << alias.toStdString();
            QString title, table;
            EXPECT_TRUE(store.ReadString(form, 3, title));
            EXPECT_TRUE(title.startsWith(QStringLiteral("Форма 11"))) << title.toStdString();
            EXPECT_TRUE(store.ReadString(form, 2, table));
            EXPECT_EQ(table, QStringLiteral("OC_F11"));
            store.CloseCollection(form);
            store.ClosePart(part);
        }
        store.Close();
    }
    EXPECT_GE(RowCount(QStringLiteral("OC_F11")), 7);
    // The operation arguments of the sample formulas (the third and fourth of СТОИМ_ОПЕР and
    // ИЗНОС_ОПЕР) are lists of operation codes, as the functions take them.
    {
        QSet<QString> codes;
        TQuery moves;
        moves.DatabaseName = QStringLiteral("TRAMIN");
        moves.SQL << QStringLiteral("SELECT COD FROM OC_MOVES");
        for (moves.Open(); !moves.Eof(); moves.Next()) codes.insert(moves.Fields()[0].AsString().trimmed());
        ASSERT_FALSE(codes.isEmpty());
        TQuery cells;
        cells.DatabaseName = QStringLiteral("TRAMIN");
        cells.SQL << QStringLiteral("SELECT C3, C4, C5, C6 FROM OC_F11");
        static const QRegularExpression call(QStringLiteral("(?:СТОИМ|ИЗНОС)_ОПЕР\\(\\s*\"[^\"]*\"\\s*,\\s*\"[^\"]*\"\\s*,"
                                                            "\\s*\"([^\"]*)\"\\s*,\\s*\"([^\"]*)\""));
        int calls = 0;
        for (cells.Open(); !cells.Eof(); cells.Next())
            for (int i = 0; i < 4; ++i)
                for (auto m = call.globalMatch(cells.Fields()[i].AsString()); m.hasNext();) {
                    const auto match = m.next();
                    ++calls;
                    for (const QString& list : {match.captured(1), match.captured(2)})
                        for (const QString& code : list.split(u',', Qt::SkipEmptyParts))
                            EXPECT_TRUE(codes.contains(code.trimmed())) << match.captured(0).toStdString();
                }
        EXPECT_GE(calls, 14);
    }

    TQueryMan queries;
    queries.Path = dir.File(QStringLiteral("queries.dat"));
    queries.Load();
    auto open = [&](const QString& alias, const QStringList& macros) {
        const TQueryInfo* info = queries.FindQuery(alias);
        EXPECT_NE(info, nullptr) << alias.toStdString();
        QStringList rows;
        if (!info) return rows;
        TQuery q;
        q.DatabaseName = info->DatabaseName;
        q.SQL = QStringList{SubstituteMacroParams(info->SQL, macros)};
        q.Open();
        for (; !q.Eof(); q.Next()) rows << q.Fields()[0].AsString().trimmed();
        return rows;
    };
    // Every sample card has its receipt.
    EXPECT_TRUE(open(QStringLiteral("Форма 11.NOT_MOVE"), {}).isEmpty());
    EXPECT_EQ(open(QStringLiteral("Для документов ОС.F11_ORG_INFO"), {QStringLiteral("1")}), QStringList{QStringLiteral("ООО «Пример»")});
    // The inventory forms' title takes the enterprise from the same place.
    EXPECT_EQ(open(QStringLiteral("Для отчетов ОС.FOR_HEAD_INV"), {}), QStringList{QStringLiteral("ООО «Пример»")});
    // The store's own queries of that group stay beside it.
    EXPECT_NE(queries.FindQuery(QStringLiteral("Для документов ОС.UPDATE_AKT")), nullptr);
}

// The sample advance report: its type of the breakdown format, kept in its register, and the
// breakdown query of the settlements store giving its nine fields over the shipped breakdown
// table, row by row as plain SQL reads them; a field the query lacks is named in the error.
TEST_F(DefaultInstallation, TheSampleAdvanceReportIsReadThroughTheBreakdownQuery)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
    Opened opened(dir.Path());
    const auto scalar = [](const QString& sql) {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
        return q->Fields()[0].AsString().trimmed();
    };
    EXPECT_EQ(scalar(QStringLiteral("SELECT FORMAT FROM SPR_DOK WHERE TIP = 23")), QStringLiteral("AVOT_M"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT WHERE_OPL FROM SPR_DOK WHERE TIP = 23")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME_R FROM SPR_DOK WHERE TIP = 23")), QStringLiteral("REE_AVOT"));
    const QString id = scalar(QStringLiteral("SELECT ID FROM DOC_OC WHERE TYP_D = 23"));
    ASSERT_FALSE(id.isEmpty());
    TQueryMan store;
    store.Path = dir.File(QStringLiteral("QUEROPL.DAT"));
    store.Load();
    const TQueryInfo* info = store.FindQuery(QStringLiteral("AVOT_M"), fqReturnsRows);
    ASSERT_NE(info, nullptr);
    TQuery q;
    TQueryMan::PrepareQuery(&q, *info);
    q.ParamByName(QStringLiteral("ids")).SetAsInteger(id.toInt());
    q.ParamByName(QStringLiteral("tip")).SetAsInteger(23);
    q.Open();
    const char* const names[] = {"COD1", "SUM_D", "SUM_V", "TYP_D", "N_DOK", "ID_DOC", "DATA_D", "N_DOG_M", "N_ET"};
    QStringList read;
    for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (const char* name : names) cells << QueryFieldOrFail(q, *info, QLatin1String(name)).AsString().trimmed();
        read << cells.join(u'|');
    }
    QStringList stored;
    {
        std::unique_ptr<TQuery> rows = OpenSQL(QStringLiteral("TRAMIN"),
                                               QStringLiteral("SELECT COD1, SUM_D, SUM_V, TYP_D, N_DOK, 0, DATA_D, N_DOG_M, N_ET FROM AVOT_M "
                                                              "WHERE ID_D = %1 AND TIP_D = 23 ORDER BY N_PP")
                                                   .arg(id));
        for (; !rows->Eof(); rows->Next()) {
            QStringList cells;
            for (int i = 0; i < rows->Fields().Count(); ++i) cells << rows->Fields()[i].AsString().trimmed();
            stored << cells.join(u'|');
        }
    }
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(read, stored);
    // The report's amount is the sum of its breakdown.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(id)).toDouble(),
              scalar(QStringLiteral("SELECT SUM(SUM_D) FROM AVOT_M WHERE ID_D = %1 AND TIP_D = 23").arg(id)).toDouble());
    try {
        QueryFieldOrFail(q, *info, QStringLiteral("ID_DOK"));
        ADD_FAILURE() << "a missing field was given";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Запрос с псевдонимом AVOT_M устарел:\nотсутствует поле с именем ID_DOK"));
    }
}

// An installation made before the locks gets their statements' store at its next start.
TEST_F(DefaultInstallation, AnOlderInstallationGetsTheLockStatements)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    ASSERT_TRUE(QFile::remove(dir.File(QStringLiteral("QUEROPL.DAT"))));
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    TConfigBase store;
    ASSERT_TRUE(store.Open(dir.File(QStringLiteral("QUEROPL.DAT")), false, QStringLiteral("QR")));
    QStringList keys;
    ForEachQueryKey(store, [&](const QString& key) { keys << key; });
    store.Close();
    EXPECT_EQ(keys.filter(QStringLiteral("LOCKSLOG_OPER")).size(), 1) << keys.join(u' ').toStdString();
    // The basis look-up queries of the settlements come with the lock statements.
    for (const char* name : {"CHET_TO_OPLAT", "GRUZ_TO_OPLAT", "OPLAT_TO_CHET", "GRUZ_TO_CHET", "CHET_TO_GRUZ", "OPLAT_TO_GRUZ", "AVOT_M"})
        EXPECT_EQ(keys.filter(QLatin1String(name)).size(), 1) << name;
    EXPECT_EQ(keys.size(), 23);
}

// The data-transport sample: one group of three stages with codes of the eight characters of
// the run mark, each with a main map that names fields of its target, the sample target
// carrying both run marks, and the dBase file of the file stage beside the installation.
TEST_F(DefaultInstallation, TheSampleTransportStagesComeWithTheirMapsTargetsAndFile)
{
    ScriptedPrompts prompts;
    BuildDefaultInstallation(dir.Path(), {}, true);
    Opened opened(dir.Path());
    TTblInfo stages;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TRANSP"), stages));
    EXPECT_EQ(stages.FindField(QStringLiteral("ETAP"))->Length, 8);
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT s.ETAP, s.SUBCOD, s.ALIASI, s.ISTOCH, s.PRIEM, g.GR_NAME, "
                            "(SELECT COUNT(*) FROM TRANS_FL f WHERE f.ETAP = s.ETAP AND COALESCE(f.TOVRAZD, 0) = 0) "
                            "FROM TRANSP s LEFT JOIN TRANSGRP g ON g.COD = s.SUBCOD ORDER BY s.ETAP");
    q.Open();
    QStringList seen;
    for (; !q.Eof(); q.Next()) {
        const QString code = q.Fields()[0].AsString(), target = q.Fields()[4].AsString();
        seen << code + u' ' + q.Fields()[2].AsString() + u' ' + q.Fields()[3].AsString() + u' ' + target;
        EXPECT_EQ(code.size(), 8) << code.toStdString();
        EXPECT_EQ(q.Fields()[5].AsString(), QStringLiteral("Пример транспорта")) << code.toStdString();
        EXPECT_GE(q.Fields()[6].AsInteger(), 5) << code.toStdString();
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(target, info)) << target.toStdString();
        TQuery map;
        map.DatabaseName = QStringLiteral("TRAMIN");
        map.SQL << QStringLiteral("SELECT PRIEM FROM TRANS_FL WHERE ETAP = :E AND COALESCE(TOVRAZD, 0) = 0");
        map.ParamByName(QStringLiteral("E")).SetAsString(code);
        for (map.Open(); !map.Eof(); map.Next())
            EXPECT_NE(info.FindField(map.Fields()[0].AsString()), nullptr) << code.toStdString() << ' ' << map.Fields()[0].AsString().toStdString();
    }
    q.Close();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("00000001 FILIAL OBOROT TR_OB"), QStringLiteral("00000002  OB.DBF TR_OB"),
                                 QStringLiteral("00000003  PROV.DBF G_X"), QStringLiteral("00000004  OB.DBF TR_OB"),
                                 QStringLiteral("00000005  OB.DBF TR_OB")}));
    TTblInfo target;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TR_OB"), target));
    for (const auto& [mark, width] : {std::pair{"ETAP", 8}, std::pair{"GM_TRAN", 6}}) {
        const TTblField* f = target.FindField(QLatin1String(mark));
        ASSERT_NE(f, nullptr) << mark;
        EXPECT_EQ(f->Length, width) << mark;
    }
    // The second database of the sample is left for the site to name.
    EXPECT_EQ(RowCount(QStringLiteral("TR_OB")), 0);
    TDbfReader file(dir.File(QStringLiteral("OB.DBF")), 0);
    ASSERT_EQ(file.Count(), 4);
    EXPECT_EQ(file.Text(0, file.Field("NAME")), QStringLiteral("Поступление материалов филиала"));
    EXPECT_EQ(file.BadBytes(), 0);
    // The postings of the journal stage, of accounts of the chart, into the journal that
    // carries the run marks.
    TDbfReader postings(dir.File(QStringLiteral("PROV.DBF")), 0);
    ASSERT_EQ(postings.Count(), 2);
    EXPECT_EQ(postings.BadBytes(), 0);
    TTblInfo chart;
    GetTblMan()->ReadTblInfo(QStringLiteral("PLAN_CH"), chart);
    for (int r = 0; r < postings.Count(); ++r)
        for (const char* side : {"V_DBT", "C_KRT"}) {
            TQuery q;
            q.DatabaseName = chart.Database;
            q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + chart.PhysicalName + QStringLiteral(" WHERE CH = :ch");
            q.ParamByName(QStringLiteral("ch")).SetAsString(postings.Text(r, postings.Field(side)).trimmed());
            q.Open();
            EXPECT_EQ(q.Fields()[0].AsInteger(), 1) << r << side;
        }
    TTblInfo journal;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("G_X"), journal));
    for (const auto& [mark, width] : {std::pair{"ETAP", 8}, std::pair{"GM_TRAN", 6}}) {
        const TTblField* f = journal.FindField(QLatin1String(mark));
        ASSERT_NE(f, nullptr) << mark;
        EXPECT_EQ(f->Length, width) << mark;
    }
}

// An installation made before the transport tables were shipped gets their descriptions at the
// next start; the stages it wrote into a table of its own keep their rows.
TEST_F(DefaultInstallation, AnEarlierInstallationGetsTheTransportDescriptionsAndKeepsItsStages)
{
    ScriptedPrompts prompts;
    TempFolder earlier;
    QDirIterator it(QStringLiteral(":/default"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString name = file.mid(QStringLiteral(":/default/").size());
        QDir().mkpath(QFileInfo(earlier.File(name)).path());
        ASSERT_TRUE(QFile::copy(file, earlier.File(name))) << name.toStdString();
        QFile::setPermissions(earlier.File(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        QFile f(earlier.File(QStringLiteral("TBLMAN.TXT")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        // The stage table without its counters, and no field maps at all.
        for (const char* field : {"COUNT_TRANSP", "DELETED_TRANSP"}) {
            const QByteArray from = QByteArray("COLLECT=\"") + field + "\"\r\n";
            const qsizetype start = text.indexOf(from, text.indexOf("PART=\"TRANSP\"\r\n"));
            ASSERT_GE(start, 0) << field;
            text.remove(start, text.indexOf("ENDCOL\r\n", start) + 8 - start);
        }
        const qsizetype start = text.indexOf("PART=\"TRANS_FL\"\r\n");
        ASSERT_GE(start, 0);
        text.remove(start, text.indexOf("ENDPART\r\nENDPART\r\n", start) + 18 - start);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), earlier.Path()), TInstallResult::Built);
    {
        Opened opened(dir.Path());
        EXPECT_EQ(GetTblMan()->FindItem(QStringLiteral("TRANS_FL")), nullptr);
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO TRANSP (ETAP, SUBCOD, NAME) VALUES ('СВОЙ0001', 0, 'Свой этап')");
        q.ExecSQL();
    }
    EXPECT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Present);
    Opened opened(dir.Path());
    TTblInfo stages;
    GetTblMan()->ReadTblInfo(QStringLiteral("TRANSP"), stages);
    EXPECT_NE(stages.FindField(QStringLiteral("COUNT_TRANSP")), nullptr);
    EXPECT_NE(GetTblMan()->FindItem(QStringLiteral("TRANS_FL")), nullptr);
    FakeTblServices versions;
    versions.version1 = versions.version2 = 10 * 256 + 85;
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    const TStruErrDialog previous = SetTblStruErrDialog([](const TStruErrView&) { return true; });
    prompts.Answer(mrYes, QStringLiteral("TRANS_FL"));
    for (const char* alias : {"TRANSP", "TRANS_FL"}) {
        TXTable t;
        t.SetTblAlias(QLatin1String(alias));
        ASSERT_NO_THROW(t.Open()) << alias;
        t.Close();
    }
    SetTblStruErrDialog(previous);
    SetCurrentUserKindProvider(nullptr);
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT NAME, COUNT_TRANSP FROM TRANSP WHERE ETAP = 'СВОЙ0001'");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("Свой этап"));
    EXPECT_TRUE(q.Fields()[1].IsNull());
    q.Close();
}
