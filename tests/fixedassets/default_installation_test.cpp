// The first start in a fresh folder: the installation that comes of it opens every described
// table as described, holds the administrator's account without a usable password, and a
// second start or a folder holding part of an installation changes no file.

#include "admin/account_sql.h"
#include "admin/adm_user.h"
#include "admin/audit_log.h"
#include "admin/desc_user.h"
#include "admin/menu_rights.h"
#include "admin/role_man.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/oc_commands.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtable_structure.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QtEndian>
#include <QSet>

#include <algorithm>
#include <set>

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
    StrictOpening strict;
    QStringList aliases;
    for (const auto& item : GetTblMan()->GetItems()) aliases << item->Alias();
    for (const char* expected : {"CFG_USERACCS", "CFG_SYSLOG", "CFG_APPLICATION", "CFG_CONFIGURATION", "CFG_CONFIGDATA",
                                 "CFGDB_DSC", "CFGDB_VAL", "CFGDB_XAR", "ID_SRVC", "KALEND", "SPR_COD", "SPR_CURS",
                                 "SPR_DOK", "OTDEL", "KADRY", "PL_TR", "OC_NOM", "OC_GROUP", "OC_MOVE", "OC_AMORT",
                                 "OC_CLOSE", "OC_FORMULA", "OC_PROB"})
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
    // The mark is no password: the start-up asks for the first one before anybody logs on.
    TAdmUser adm;
    prompts.Answer(mrOk, QStringLiteral("Неверный логин или пароль."));
    EXPECT_FALSE(adm.CheckPassword(QStringLiteral("TRAMIN"), QStringLiteral("admin"), QString()));
    EXPECT_FALSE(adm.MustChangePassword);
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
    // With its row the log still opens as described.
    StrictOpening strict;
    TXTable t;
    t.SetTblAlias(QStringLiteral("CFG_SYSLOG"));
    EXPECT_NO_THROW(t.Open());
    t.Close();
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
    for (const char* name : {"ADMIN.TXT", "ROLES.TXT"})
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
            EXPECT_EQ(leaf.kind, 0) << leaf.code.toStdString();
            procedures.insert(leaf.procedure);
        }
    }
    QStringList expected = OCCommandTexts();
    ASSERT_EQ(expected.size(), 55);
    // Byte for byte: the dispatcher compares the stored parameter with its table exactly.
    std::sort(commands.begin(), commands.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(commands, expected);
    for (int procedure : {1, 2, 3, 8, 9, 10, 11, 22, 30}) EXPECT_TRUE(procedures.count(procedure)) << procedure;

    TAccessMenuList rights;
    ReadMenuRights(store, false, rights);
    store.Close();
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
