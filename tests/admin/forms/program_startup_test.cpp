// The program's own start on a folder without an installation: the services the program
// installs, the program's parameter database and administration, the first password and
// the logon as the administrator; locally and with the database on the tests' server, where
// the database's login is asked once.

#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/audit_log.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/vsp_actions.h"
#include "common/main_window.h"
#include "commondb/id_service.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "configdb/store_paths.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/package_params.h"
#include "platform/crypto/crypto_error.h"
#include "platform/db/firebird_create.h"
#include "platform/db/session.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/test_firebird_server.h"
#include "support/temp_folder.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The first start in a fresh folder, as the program starts; with a server the site's alias
// file names the server's database, whose login is answered for the making of the
// installation and then for the start-up. The logins the start-up asked are counted.
void FirstStart(ScriptedPrompts& prompts, TestFirebirdServer* server, int* logins = nullptr)
{
    TempFolder dir;
    const QString previousStart = StartDirectory();
    const QString previousVersion = ProgramVersionText();
    const QString previousDir = Session().InstallationDir();
    const QString previousCwd = QDir::currentPath();
    // The program takes the folder it starts in.
    QDir::setCurrent(dir.Path());
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    SetProgramVersionText(QStringLiteral("10.85"));
    // This run of the program has an administration and a parameter database of its own.
    TAdmUser adm;
    TConfigDB params;
    TAdmUser* previousAdm = SetAdmUser(&adm);
    TConfigDB* previousParams = SetConfigDB(&params);

    // The order of the program's start.
    Session().SetInstallationDir(dir.Path());
    InstallExtendedTables();
    InstallTblStruErrForm();
    InstallMenuForms();
    SetTblAdminAnswers({});
    if (server) {
        const QString database = server->DatabaseName(dir.File(QStringLiteral("tramin.fdb")));
        CreateFirebirdDatabase(database, QStringLiteral("SYSDBA"), server->Password());
        QFile aliases(dir.File(QStringLiteral("dbalias.ini")));
        ASSERT_TRUE(aliases.open(QIODevice::WriteOnly));
        aliases.write(QStringLiteral("[TRAMIN]\nDRIVER=INTRBASE\nSERVER NAME=%1\nUSER NAME=SYSDBA\n").arg(database).toUtf8());
        aliases.close();
        prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(server->Password());
    }
    ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, false), TInstallResult::Built);
    InstallProgramServices();
    // The main window registers the package's parameters when it is made, before the logon.
    RegisterPackageParams(*GetConfigDB());
    TTfAutoRefresh& refresh = *TfAutoRefresh();
    refresh.IntervalRead = false;

    int terminated = 0;
    AdmStartUpHooks().Terminate = [&] { ++terminated; };
    SetRegUserDialog([](TRegUserArgs& args) {
        args.Name = QStringLiteral("ADMIN");
        args.Password = QStringLiteral("Secret123!");
    });
    SetPasswUserDialog([&](TPasswUserArgs& args) {
        // The dialog runs the event loop: the auto-refresh timer may tick before the
        // parameter database is loaded and must wait for it.
        refresh.AutoRefreshTimerTick();
        EXPECT_FALSE(refresh.IntervalRead);
        args.NewPassword = QStringLiteral("Secret123!");
        return true;
    });
    int afterReg = 0;
    QObject owner;
    {
        TUserReg reg(&owner);
        reg.SetDataFile(QStringLiteral("ADMIN"));
        reg.SCodReg = QStringLiteral("osn");
        reg.PathFile = QStringLiteral("FILES.INI");
        reg.OnAfterReg = [&] { ++afterReg; };
        reg.Loaded();
        const size_t before = prompts.shown().size();
        if (server) prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(server->Password());
        GetAdmUser().StartUp();
        if (logins)
            for (size_t i = before; i < prompts.shown().size(); ++i)
                if (prompts.shown()[i].call == ScriptedPrompts::Call::InputPassword) ++*logins;

        EXPECT_EQ(terminated, 0) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(afterReg, 1);
        EXPECT_TRUE(GetAdmUser().LoggedOn);
        EXPECT_GT(GetConfigDB()->ChangeCount, 0);
        // Once logged on, the tick reads its interval from the loaded database.
        refresh.AutoRefreshTimerTick();
        EXPECT_TRUE(refresh.IntervalRead);
    }

    ResetStartUp();
    SetConfigDB(previousParams);
    SetAdmUser(previousAdm);
    Session().SetInstallationDir(previousDir);
    ClearDatPathList();
    SetStartDirectory(previousStart);
    QDir::setCurrent(previousCwd);
    SetProgramVersionText(previousVersion);
}

}  // namespace

TEST(ProgramStartUp, AFreshFolderLogsTheAdministratorOnWithWhatTheProgramInstalls)
{
    ScriptedPrompts prompts;
    FirstStart(prompts, nullptr);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

// The first password is chosen over the connection that the logon then goes on with: the
// server's login is asked once, not again for the logon.
TEST(ProgramStartUp, OnTheServerTheFirstStartAsksTheDatabaseLoginOnce)
{
    TestFirebirdServer* server = TestFirebirdServer::Get();
    if (!server) GTEST_SKIP() << "Firebird server: " << TestFirebirdServer::Reason().toStdString();
    ScriptedPrompts prompts;
    int logins = 0;
    FirstStart(prompts, server, &logins);
    EXPECT_EQ(logins, 1) << prompts.Texts().join(u'\n').toStdString();
}

// A later logon in the same process (another installation opened) must not meet the timer of
// the one before, which would read its setting from a database that no longer answers for it.
TEST(ProgramStartUp, TheTablesRefreshStopsWithTheLogonsDatabases)
{
    StartTfAutoRefresh();
    TTfAutoRefresh& refresh = *TfAutoRefresh();
    refresh.IntervalRead = true;
    ASSERT_TRUE(refresh.Timer().isActive());
    CloseLogonConnections();
    EXPECT_FALSE(refresh.Timer().isActive());
    EXPECT_FALSE(refresh.IntervalRead);
    StartTfAutoRefresh();
    EXPECT_TRUE(refresh.Timer().isActive());
    CloseLogonConnections();
}
