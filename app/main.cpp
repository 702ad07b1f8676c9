// Program entry: the application object, the window side of the seams and the main window.

#include "admin/adm_startup.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/reg_user_form.h"
#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/progress_forms.h"
#include "common/forms/qt_prompts.h"
#include "common/forms/qt_translation.h"
#include "common/forms/screen_fit.h"
#include "common/forms/qt_value_clipboard.h"
#include "commondb/forms/commondb_dialogs.h"
#include "config/store_environment.h"
#include "configdb/logon.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/forms/main_form.h"
#include "documents/forms/dog_etaps.h"
#include "documents/ree_handlers.h"
#include "refbooks/otdel_rules.h"
#include "refbooks/forms/rate_grids.h"
#include "refbooks/spr_handlers.h"
#include "taxes/tax_schemes_book.h"
#include "fixedassets/forms/program_services.h"
#include "modules/excel_import/forms/excel_import_start_up.h"
#include "fixedassets/main_window_texts.h"
#include "platform/db/session.h"
#include "platform/os/system_info.h"
#include "screenforms/forms/dat_files_form.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/xtable.h"
#include "modules/transport/forms/transport_start_up.h"
#include "platform/ui/application.h"
#include "modules/settlements/forms/opl_blanks_form.h"

#include <QDir>

#include <QLocale>

int main(int argc, char** argv)
{
    ReadTimeZoneOnce();
    TApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    // The title is the program's own, kept out of Qt's display name: Qt would append that
    // to every window title (" — " and the name).
    SetApplicationTitle(MainWindowTexts().Title);
    InstallQtRussianTranslation();
    // A window made for a larger screen, or placed on one, still opens inside this one.
    InstallScreenFit();
    // The logon component's program version: the one version text new stores and the
    // parameter database read.
    SetProgramVersionText(QStringLiteral("10.85"));
    SetApplicationHelpFile(MainWindowTexts().HelpFile);

    // The installation is the folder the program starts in: its ini files, stores and the
    // default database.
    Session().SetInstallationDir(QDir::currentPath());
    InstallExtendedTables();
    InstallTblStruErrForm();
    InstallMenuForms();
    InstallScreenFormsDialogs();

    TQtPrompts prompts;
    SetPrompts(&prompts);
    InstallCommonDbDialogs();
    QtValueClipboard clipboard;
    SetValueClipboard(&clipboard);

    // A folder the program cannot write would fail only at the logon, with no word of why.
    try {
        CheckInstallationWritable(QDir::currentPath());
    } catch (const std::exception& e) {
        ShowAppException(e);
        SetValueClipboard(nullptr);
        SetPrompts(nullptr);
        return 1;
    }

    // A folder without an installation becomes one before anything reads its files; one
    // that cannot become one is told why, left as it was, and the program goes on with what
    // the folder holds, as it did before there was a builder.
    try {
        // The sample enterprise only when the starter asks for it (scripts/run does).
        BuildDefaultInstallation(QDir::currentPath(), {}, qEnvironmentVariable("TRAMIN_SAMPLE_DATA") == u"1");
    } catch (const std::exception& e) {
        ShowAppException(e);
    }

    // The services of the logon come after the builder: it writes no audit of its own.
    try {
        InstallProgramServices();
        InstallExcelImport();
        InstallTransport();
        InstallSettlements();
    } catch (const std::exception& e) {
        // A damaged built-in table (its file and line named) leaves nothing to start with.
        ShowAppException(e);
        return 1;
    }

    TMainForm form;
    // The logon component: the window's first activation starts the logon.
    TUserReg userReg(&form);
    userReg.SetDataFile(QStringLiteral("ADMIN"));
    userReg.SCodReg = QStringLiteral("osn");
    userReg.PathFile = QStringLiteral("FILES.INI");
    form.BindLogon(userReg);
    userReg.Loaded();
    form.show();
    const int rc = app.exec();
    DoneDogEtaps();
    DoneReeHandlers();
    FreeRateTableForms();
    FreeTaxSchemeForms();
    DoneOtdelUnit();
    FreeSprHandlers();
    CloseLogonConnections();
    SetValueClipboard(nullptr);
    SetPrompts(nullptr);
    return rc;
}
