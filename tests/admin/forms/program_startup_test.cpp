// The program's own start on a folder without an installation: the services the program
// installs, the program's parameter database and administration, the first password and
// the logon as the administrator.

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
#include "platform/db/session.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QDir>
#include <QObject>

#include <gtest/gtest.h>

TEST(ProgramStartUp, AFreshFolderLogsTheAdministratorOnWithWhatTheProgramInstalls)
{
    ScriptedPrompts prompts;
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

    // The order of the program's start.
    Session().SetInstallationDir(dir.Path());
    InstallExtendedTables();
    InstallTblStruErrForm();
    InstallMenuForms();
    SetTblAdminAnswers({});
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
        GetAdmUser().StartUp();

        EXPECT_EQ(terminated, 0) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(afterReg, 1);
        EXPECT_TRUE(GetAdmUser().LoggedOn);
        EXPECT_GT(GetConfigDB()->ChangeCount, 0);
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
        // Once logged on, the tick reads its interval from the loaded database.
        refresh.AutoRefreshTimerTick();
        EXPECT_TRUE(refresh.IntervalRead);
    }

    ResetStartUp();
    Session().SetInstallationDir(previousDir);
    ClearDatPathList();
    SetStartDirectory(previousStart);
    QDir::setCurrent(previousCwd);
    SetProgramVersionText(previousVersion);
}
