// The fixture of the report window's forms tests: a default installation of the sample
// enterprise built in a temporary folder, the administrator logged on and the main window
// shown; the report window is opened from its menu entry, as a user opens it.
#pragma once

#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/menu_admin.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "fixedassets/default_content_fixture.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/default_sample_data.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_rep_par.h"
#include "fixedassets/oc_report_info.h"
#include "on_modal.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "reports/report_dump.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace {

inline QString S(const char* text) { return QString::fromUtf8(text); }

inline QAction* MenuEntry(QWidget* window, const QString& caption)
{
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (QAction* found = find(a->menu()->actions())) return found;
            } else if (a->text() == caption) {
                return a;
            }
        }
        return nullptr;
    };
    return find(bar->actions());
}

inline void Save(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
}

inline void ClickRadio(TGetRadioGroup* group, int index)
{
    QRadioButton* b = group->Button(index);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    ASSERT_EQ(group->GetItemIndex(), index);
}

// Runs `act` on the modal window that comes up over `below`.
inline void OnModalOver(QWidget* below, std::function<void(QWidget*)> act)
{
    QTimer::singleShot(10, [below, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == below) {
            OnModalOver(below, act);
            return;
        }
        act(w);
    });
}

class OCReportWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousStart_ = StartDirectory();
        previousVersion_ = ProgramVersionText();
        previousDir_ = Session().InstallationDir();
        previousCwd_ = QDir::currentPath();
        QDir::setCurrent(dir.Path());
        SetStartDirectory(dir.Path());
        SetRegistryFolder(registry.Path());
        ClearDatPathList();
        SetProgramVersionText(QStringLiteral("10.85"));
        previousAdm_ = SetAdmUser(&adm_);
        previousParams_ = SetConfigDB(&params_);
        Session().SetInstallationDir(dir.Path());
        InstallExtendedTables();
        InstallTblStruErrForm();
        InstallMenuForms();
        SetTblAdminAnswers({});
        ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
        InstallProgramServices();
        TfAutoRefresh()->IntervalRead = false;
        form = std::make_unique<TMainForm>();
        SetRegUserDialog([](TRegUserArgs& args) {
            args.Name = QStringLiteral("ADMIN");
            args.Password = QStringLiteral("Secret123!");
        });
        SetPasswUserDialog([](TPasswUserArgs& args) {
            args.NewPassword = QStringLiteral("Secret123!");
            return true;
        });
        reg = std::make_unique<TUserReg>(form.get());
        reg->SetDataFile(QStringLiteral("ADMIN"));
        reg->SCodReg = QStringLiteral("osn");
        reg->PathFile = QStringLiteral("FILES.INI");
        reg->OnAfterReg = [this] { form->AfterLogon(); };
        reg->Loaded();
        form->removeEventFilter(reg.get());
        GetAdmUser().StartUp();
        ASSERT_TRUE(GetAdmUser().LoggedOn);
        form->resize(1200, 800);
        form->show();
        SetHelpViewer([this](const QString&, int context) { helpShown << context; });
        // The template list of an earlier test's installation goes.
        previousReports_ = GetReportMan()->StoreName;
        GetReportMan()->StoreName = StartDirectory() + QStringLiteral("REPMAN.DAT");
        GetReportMan()->Loaded = false;
    }
    void TearDown() override
    {
        SetHelpViewer(nullptr);
        GetReportMan()->StoreName = previousReports_;
        GetReportMan()->Loaded = false;
        OCRepPrintSteps() = TOCRepPrintSteps();
        SetRepParTableText(QString());
        reg.reset();
        if (GetMenuAdmin().MainForm == form.get()) GetMenuAdmin().MainForm = nullptr;
        GetMenuAdmin().Initialized = false;
        form.reset();
        ResetStartUp();
        SetCurrentUserKindProvider(nullptr);
        SetConfigDB(previousParams_);
        SetAdmUser(previousAdm_);
        Session().SetInstallationDir(previousDir_);
        ClearDatPathList();
        SetRegistryFolder({});
        SetStartDirectory(previousStart_);
        QDir::setCurrent(previousCwd_);
        SetProgramVersionText(previousVersion_);
    }

    // Opens the report window from the menu entry and runs `act` on it; false when no
    // report window showed.
    bool FromMenu(const char* entry, const std::function<void(TOCRepWnd&)>& act)
    {
        QAction* action = MenuEntry(form.get(), S(entry));
        EXPECT_NE(action, nullptr) << entry;
        if (!action) return false;
        bool driven = false;
        OnModal([&](QWidget* w) {
            auto* wnd = qobject_cast<TOCRepWnd*>(w);
            if (!wnd) {
                ADD_FAILURE() << "not the report window: " << w->windowTitle().toStdString();
                w->close();
                return;
            }
            driven = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(wnd, kLoadedWait));
            act(*wnd);
            if (wnd->isVisible()) QTest::mouseClick(wnd->CancelBtn, Qt::LeftButton);
        });
        action->trigger();
        QApplication::processEvents();
        return driven;
    }
    QString Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        return q.Eof() || q.Fields()[0].IsNull() ? QString() : q.Fields()[0].AsString().trimmed();
    }
    void ClickNode(TTfTreeForm& w, const QString& text)
    {
        TDBTreeView& tree = w.Tree();
        const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        tree.scrollToItem(found.first());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.first()).center());
        QApplication::processEvents();
        ASSERT_EQ(tree.currentItem(), found.first());
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    TempFolder registry;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TUserReg> reg;
    QList<int> helpShown;

private:
    TAdmUser adm_;
    TAdmUser* previousAdm_ = nullptr;
    TConfigDB params_;
    TConfigDB* previousParams_ = nullptr;
    QString previousStart_, previousVersion_, previousDir_, previousCwd_, previousReports_;
};

}  // namespace
