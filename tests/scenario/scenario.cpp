#include "scenario.h"

#include "admin/adm_startup.h"
#include "admin/menu_admin.h"
#include "modules/transport/forms/transport_start_up.h"
#include "modules/settlements/forms/opl_blanks_form.h"
#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/qt_translation.h"
#include "commondb/forms/commondb_dialogs.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/logon.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/program_services.h"
#include "modules/excel_import/forms/excel_import_start_up.h"
#include "fixedassets/main_window_texts.h"
#include "platform/db/firebird_create.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "queries/query_runners.h"
#include "screenforms/forms/dat_files_form.h"
#include "support/start_up_reset.h"
#include "support/test_firebird_server.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "admin/forms/menu_bar_view.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The prompts of the installation's build: its questions (the server's login) go to the
// scenario's script, and the boxes it shows are kept, not failed on, so that the step that
// needs what a box is about fails on it, and the steps before it still run.
class TBuildPrompts final : public Prompts {
public:
    TBuildPrompts(ScriptedPrompts& script, QStringList& told) : script_(script), told_(told)
    {
        previous_ = SetPrompts(this);
    }
    ~TBuildPrompts() override { SetPrompts(previous_); }
    int Message(TMsgKind, const QString&, const QString& text, int, int defaultResult) override
    {
        told_ << text;
        return defaultResult;
    }
    bool InputText(const QString& caption, const QString& label, QString& value) override
    {
        return script_.InputText(caption, label, value);
    }
    bool InputPassword(const QString& caption, const QString& label, QString& value) override
    {
        return script_.InputPassword(caption, label, value);
    }
    int Choose(const QString& caption, const QString& text, const QStringList& items, int current) override
    {
        return script_.Choose(caption, text, items, current);
    }
    TWaitView& WaitView() override { return script_.WaitView(); }

private:
    ScriptedPrompts& script_;
    QStringList& told_;
    Prompts* previous_ = nullptr;
};

}  // namespace

TScenario::TScenario(bool onServer, bool start) : server(onServer)
{
    if (!start) return;
    previousStart_ = StartDirectory();
    previousVersion_ = ProgramVersionText();
    previousDir_ = Session().InstallationDir();
    previousCwd_ = QDir::currentPath();

    const QString pictures = qEnvironmentVariable("TRAMIN_SCENARIO_PICTURES");
    if (!pictures.isEmpty()) {
        pictureFolder = QDir(pictures).filePath(server ? QStringLiteral("firebird") : QStringLiteral("sqlite"));
        QDir(pictureFolder).removeRecursively();
        QDir().mkpath(pictureFolder);
    }
    if (server) {
        fbServer = TestFirebirdServer::Get();
        if (!fbServer) {
            unavailable = QStringLiteral("Firebird server: ") + TestFirebirdServer::Reason();
            return;
        }
    }

    // The program starts in its installation folder; this run of it has an administration
    // and a parameter database of its own.
    QDir::setCurrent(dir.Path());
    SetStartDirectory(dir.Path());
    SetRegistryFolder(registry.Path());
    ClearDatPathList();
    previousAdm_ = SetAdmUser(&adm_);
    previousParams_ = SetConfigDB(&params_);

    // The order of the program's entry.
    SetApplicationTitle(MainWindowTexts().Title);
    InstallQtRussianTranslation();
    SetProgramVersionText(QStringLiteral("10.85"));
    SetApplicationHelpFile(MainWindowTexts().HelpFile);
    Session().SetInstallationDir(dir.Path());
    InstallExtendedTables();
    InstallTblStruErrForm();
    InstallMenuForms();
    InstallScreenFormsDialogs();
    InstallCommonDbDialogs();
    SetValueClipboard(&clipboard_);
    SetTblAdminAnswers({});
    try {
        CheckInstallationWritable(dir.Path());
        if (server) {
            // The site's alias file names the server's database; its password comes from the
            // login prompt.
            database = fbServer->DatabaseName(dir.File(QStringLiteral("tramin.fdb")));
            CreateFirebirdDatabase(database, QStringLiteral("SYSDBA"), fbServer->Password());
            QFile aliases(dir.File(QStringLiteral("dbalias.ini")));
            if (aliases.open(QIODevice::WriteOnly))
                aliases.write(QStringLiteral("[TRAMIN]\nDRIVER=INTRBASE\nSERVER NAME=%1\nUSER NAME=SYSDBA\n").arg(database).toUtf8());
            aliases.close();
            prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(fbServer->Password());
        }
        // The sample enterprise, as scripts/run asks for it.
        const TInstallResult built = [&] {
            TBuildPrompts kept(prompts, buildMessages);
            return BuildDefaultInstallation(dir.Path(), {}, true);
        }();
        buildResult = built == TInstallResult::Built ? QStringLiteral("Built") : QStringLiteral("not built");
        InstallProgramServices();
        InstallExcelImport();
        InstallTransport();
        InstallSettlements();
    } catch (const std::exception& e) {
        buildResult = QString::fromUtf8(e.what());
        return;
    }
    TfAutoRefresh()->IntervalRead = false;
    form = std::make_unique<TMainForm>();
    // The logon component: the window's first activation starts the logon.
    reg = std::make_unique<TUserReg>(form.get());
    reg->SetDataFile(QStringLiteral("ADMIN"));
    reg->SCodReg = QStringLiteral("osn");
    reg->PathFile = QStringLiteral("FILES.INI");
    form->BindLogon(*reg);
    reg->Loaded();
}

TScenario::~TScenario()
{
    // What a failed step left: its waits for windows, a menu left open on the main window's bar.
    CancelModalWaits();
    CloseOpenMenus();
    for (QWidget* w = QApplication::activeModalWidget(); w; w = QApplication::activeModalWidget()) {
        w->close();
        QApplication::processEvents();
        if (QApplication::activeModalWidget() == w) break;
    }
    reg.reset();
    if (form) {
        if (GetMenuAdmin().MainForm == form.get()) GetMenuAdmin().MainForm = nullptr;
        GetMenuAdmin().Initialized = false;
        form.reset();
    }
    if (previousStart_.isNull() && previousCwd_.isEmpty()) return;
    // The program's end closes its connections (the lock connection with this program's live
    // mark in the installation folder) before the folder goes.
    CloseLogonConnections();
    if (previousAdm_ || previousParams_) {
        ResetStartUp();
        SetCurrentUserKindProvider(nullptr);
        SetConfigDB(previousParams_);
        SetAdmUser(previousAdm_);
    }
    SetValueClipboard(nullptr);
    SetApplicationHelpFile({});
    Session().SetInstallationDir(previousDir_);
    ClearDatPathList();
    SetRegistryFolder({});
    SetStartDirectory(previousStart_);
    QDir::setCurrent(previousCwd_);
    SetProgramVersionText(previousVersion_);
}

bool IsBlankPicture(const QImage& picture)
{
    // A window's letters alone, smoothed, give it hundreds of shades; a blank page with its
    // frame and scroll bar has a few dozen.
    constexpr qsizetype kShades = 64;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> shades;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            shades.insert(line[x]);
            if (shades.size() >= kShades) return false;
        }
    }
    return true;
}

void TScenario::Picture(const QString& label, QWidget* widget)
{
    QWidget* w = widget ? widget : form.get();
    if (!w) return;
    QApplication::processEvents();
    const QPixmap picture = w->grab();
    // Taken with or without a folder to keep it in, so that the suite refuses it as well.
    if (label != u"hung" && IsBlankPicture(picture.toImage()))
        ADD_FAILURE() << "the picture \"" << label.toStdString() << "\" of the step " << stepName.toStdString()
                      << " is blank: it is taken before its window shows what it is kept for";
    if (pictureFolder.isEmpty()) return;
    const QString file = QDir(pictureFolder).filePath(QStringLiteral("%1_%2_%3_%4.png")
                                                          .arg(stepNumber, 2, 10, QLatin1Char('0'))
                                                          .arg(stepName)
                                                          .arg(++pictureCount_, 3, 10, QLatin1Char('0'))
                                                          .arg(label));
    if (picture.save(file)) lastPicture = file;
}
