// Program entry: the application object, the window side of the seams and the main window.

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/progress_forms.h"
#include "common/forms/qt_prompts.h"
#include "common/forms/qt_translation.h"
#include "common/forms/qt_value_clipboard.h"
#include "config/store_environment.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/forms/main_form.h"
#include "platform/db/session.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/xtable.h"
#include "platform/ui/application.h"

#include <QDir>

#include <QLocale>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    // The title is the program's own, kept out of Qt's display name: Qt would append that
    // to every window title (" — " and the name).
    SetApplicationTitle(QStringLiteral("Dezareri zirod"));
    InstallQtRussianTranslation();
    // The logon component's program version: the one version text new stores and the
    // parameter database read.
    SetProgramVersionText(QStringLiteral("10.85"));
    SetApplicationHelpFile(QStringLiteral("..\\HELP\\BRIXTAL.HLP"));

    // The installation is the folder the program starts in: its ini files, stores and the
    // default database.
    Session().SetInstallationDir(QDir::currentPath());
    InstallExtendedTables();
    InstallTblStruErrForm();

    TQtPrompts prompts;
    SetPrompts(&prompts);
    QtValueClipboard clipboard;
    SetValueClipboard(&clipboard);

    // A folder without an installation becomes one before anything reads its files; one
    // that cannot become one is told why, left as it was, and the program goes on with what
    // the folder holds, as it did before there was a builder.
    try {
        BuildDefaultInstallation(QDir::currentPath());
    } catch (const std::exception& e) {
        ShowAppException(e);
    }

    // Open table forms follow the changes of their tables and are re-read periodically.
    InstallTableFormsRefresh();
    StartTfAutoRefresh();
    StartTfCursorTimer();

    TMainForm form;
    form.show();
    const int rc = app.exec();
    SetValueClipboard(nullptr);
    SetPrompts(nullptr);
    return rc;
}
