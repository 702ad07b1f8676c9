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
#include <QElapsedTimer>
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
#include <memory>
#include <string>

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

// A window as a failure names it: its class, object name and title.
inline std::string WindowName(const QWidget* w)
{
    if (!w) return "the screen";
    std::string out = w->metaObject()->className();
    if (!w->objectName().isEmpty()) out += ' ' + w->objectName().toStdString();
    if (!w->windowTitle().isEmpty()) out += " \"" + w->windowTitle().toStdString() + '"';
    return out;
}

// Whether `w` is the window `name` names: by its object name, its class (or one it derives
// from) or its title.
inline bool IsWindowNamed(const QWidget* w, const std::string& name)
{
    const QString text = QString::fromStdString(name);
    return w->objectName() == text || w->inherits(name.c_str()) || w->windowTitle() == text;
}

// A watch for the modal window `expected` names over `below`: once that window is up and is the
// active window, `act` runs on it. A modal window of another name is waited out (a slow machine
// may show one first); one still up when the loaded wait runs out fails the test by name and is
// closed, so that the step goes on. The watch ends with its handle, which the step keeps while
// it opens the window: it never acts for a step that has ended, and one that ends without having
// acted fails the test, naming what was shown instead.
class ModalWatch {
public:
    ModalWatch(QWidget* below, std::string expected, std::function<void(QWidget*)> act)
        : below_(below), belowName_(WindowName(below)), expected_(std::move(expected)), act_(std::move(act))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        waited_.start();
        timer_.start();
    }
    ~ModalWatch()
    {
        timer_.stop();
        if (!acted_ && !failed_)
            ADD_FAILURE() << expected_ << " never came up over " << belowName_
                          << "; shown instead: " << (instead_.empty() ? "no modal window" : instead_);
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

private:
    void Look()
    {
        QWidget* w = QApplication::activeModalWidget();
        const bool over = w && w != below_ && w->isVisible();
        if (over && IsWindowNamed(w, expected_)) {
            timer_.stop();
            acted_ = true;
            if (!WaitModalActive(w)) ADD_FAILURE() << WindowName(w) << " never became the active window";
            act_(w);
            return;
        }
        if (over) instead_ = WindowName(w);
        if (waited_.elapsed() < kLoadedWait) return;
        timer_.stop();
        failed_ = true;
        ADD_FAILURE() << expected_ << " never came up over " << belowName_
                      << "; shown instead: " << (over ? instead_ : std::string("no modal window"));
        if (over) w->close();
    }

    QWidget* below_;
    std::string belowName_;
    std::string expected_;
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    QElapsedTimer waited_;
    std::string instead_;
    bool acted_ = false;
    bool failed_ = false;
};

// Runs `act` on the modal window `expected` names once it has come up over `below`; the handle
// is kept while the step opens the window.
[[nodiscard]] inline std::unique_ptr<ModalWatch> OnModalOver(QWidget* below, std::string expected,
                                                             std::function<void(QWidget*)> act)
{
    return std::make_unique<ModalWatch>(below, std::move(expected), std::move(act));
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
        const auto watch = OnModalOver(form.get(), "TOCRepWnd", [&](QWidget* w) {
            auto* wnd = qobject_cast<TOCRepWnd*>(w);
            if (!wnd) {
                ADD_FAILURE() << "not the report window: " << w->windowTitle().toStdString();
                w->close();
                return;
            }
            driven = true;
            EXPECT_TRUE(WaitModalActive(wnd));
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
