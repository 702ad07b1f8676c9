// The first start in a fresh folder: the installation that comes of it opens every described
// table as described, holds the administrator's account without a usable password, and a
// second start or a folder holding part of an installation changes no file.

#include "admin/account_sql.h"
#include "admin/adm_user.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "fixedassets/default_installation.h"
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
    std::vector<TStruErrView> differences;
    const TStruErrDialog previous = SetTblStruErrDialog([&](const TStruErrView& v) {
        differences.push_back(v);
        return false;
    });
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
    SetTblStruErrDialog(previous);
    EXPECT_TRUE(differences.empty());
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
// stands in for the hash, and whatever is typed lets him in only to choose his password.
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
    TAdmUser adm;
    EXPECT_TRUE(adm.CheckPassword(QStringLiteral("TRAMIN"), QStringLiteral("admin"), QString()));
    EXPECT_TRUE(adm.MustChangePassword);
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
}
