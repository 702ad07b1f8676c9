// What a user sees of the default installation on his screen: the main window's caption and
// icon, windows that open inside the screen and placements that tiling leaves alone.

#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/menu_admin.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/get_controls.h"
#include "common/forms/screen_fit.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "configdb/forms/config_form.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/program_services.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "support/bp_store.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "common/forms/title_text_width.h"
#include "fixedassets/default_installation_menu.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "on_modal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// A fresh folder started in as the program starts, the administrator logged on.
class ScreenLayout : public ::testing::Test {
public:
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
        InstallScreenFit();
        SetTblAdminAnswers({});
        ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
        InstallProgramServices();
        TfAutoRefresh()->IntervalRead = false;
        form = std::make_unique<TMainForm>();
        SetRegUserDialog([this](TRegUserArgs& args) {
            offeredName = args.Name;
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
        form->show();
    }
    void TearDown() override
    {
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

    // The menu entry of that caption, anywhere in the main window's menu bar.
    QAction* MenuEntry(const QString& caption) const
    {
        std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
            for (QAction* a : actions) {
                if (a->menu()) {
                    if (QAction* found = find(a->menu()->actions())) return found;
                } else if (QString(a->text()).remove(u'&') == caption) {
                    return a;
                }
            }
            return nullptr;
        };
        auto* bar = form->findChild<QMenuBar*>();
        return bar ? find(bar->actions()) : nullptr;
    }
    TTfWndForm* Open(const char* alias)
    {
        TTableFormRequest request;
        request.TfAlias = QLatin1String(alias);
        request.RightsApplied = true;
        if (!OpenTableForm(request)) return nullptr;
        TTfItem* item = GetTfMan()->FindItem(request.TfAlias);
        return item ? dynamic_cast<TTfWndForm*>(item->Window) : nullptr;
    }
    static QMdiSubWindow* Frame(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }
    static void SavePng(QWidget* w, const QString& name)
    {
        if (const char* folder = std::getenv("TRAMIN_UI_PNG")) w->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    TempFolder registry;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TUserReg> reg;
    QString offeredName;  // the name the logon dialog came up with

private:
    TAdmUser adm_;
    TAdmUser* previousAdm_ = nullptr;
    TConfigDB params_;
    TConfigDB* previousParams_ = nullptr;
    QString previousStart_, previousVersion_, previousDir_, previousCwd_;
};

// What of a window's texts is cut: labels, buttons and grid titles narrower than their text,
// each named by the window's own object names.
QStringList CutTexts(QWidget* window)
{
    QStringList cut;
    auto plain = [](QString text) { return text.remove(u'&'); };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text())) continue;
        const int need = l->fontMetrics().horizontalAdvance(plain(l->text()).split(u'\n').first());
        if (need > l->contentsRect().width()) cut << QStringLiteral("label %1 \"%2\"").arg(l->objectName(), l->text());
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty()) continue;
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) continue;
        if (b->width() < b->sizeHint().width() - 2)
            cut << QStringLiteral("button %1 \"%2\" %3<%4").arg(b->objectName(), b->text()).arg(b->width()).arg(b->sizeHint().width());
    }
    for (TXCustomDBGrid* grid : window->findChildren<TXCustomDBGrid*>()) {
        if (!grid->isVisibleTo(window)) continue;
        const int ind = (grid->DBOptions() & dgIndicator) ? 1 : 0;
        for (int i = 0; i < grid->Columns().Count(); ++i) {
            const TXColumn& column = grid->Columns()[i];
            const int need = TitleTextWidth(column.Title().Font(), column.Title().Caption()) + 4;
            if (need > grid->ColWidths(i + ind))
                cut << QStringLiteral("title \"%1\" %2<%3").arg(column.Title().Caption()).arg(grid->ColWidths(i + ind)).arg(need);
        }
    }
    return cut;
}

}  // namespace

// Every table form of the menu opens with its texts whole: labels, buttons, column titles
// and the window's caption.
TEST_F(ScreenLayout, EveryMenuFormShowsItsTextsWhole)
{
    QStringList cut;
    QStringList aliases = defaultinstall::MenuFormAliases(dir.Path());
    // The revaluation's coefficients open from its commands, a tree of groups beside them.
    if (!aliases.contains(u"OC_POCK")) aliases << QStringLiteral("OC_POCK");
    for (const QString& alias : aliases) {
        if (alias == u"G_X" || alias == u"G_X_V") prompts.AnswerChoice(0);
        // The parameter tables but the descriptions warn as they open; No opens them.
        if (alias.startsWith(QStringLiteral("CFGDB_")) && alias != u"CFGDB_DSC") prompts.Answer(mrNo, alias);
        TTfWndForm* window = Open(alias.toLatin1().constData());
        if (!window) {
            ADD_FAILURE() << alias.toStdString();
            continue;
        }
        QApplication::processEvents();
        QMdiSubWindow* frame = Frame(window);
        for (const QString& c : CutTexts(frame ? static_cast<QWidget*>(frame) : window)) cut << alias + QStringLiteral(": ") + c;
        if (frame && WindowTitleWidth(frame->windowTitle()) > frame->width())
            cut << alias + QStringLiteral(": caption \"%1\"").arg(frame->windowTitle());
        // The right columns are in view unless the window is as wide as the area lets it be.
        if (frame && frame->mdiArea() && frame->width() < frame->mdiArea()->viewport()->width() - 8) {
            const TXDBGrid& grid = window->Grid();
            int columns = 0;
            for (int c = 0; c < grid.ColCount(); ++c) columns += grid.ColWidths(c) + grid.GridLineWidth();
            if (columns > grid.viewport()->width())
                cut << alias + QStringLiteral(": columns %1 > %2").arg(columns).arg(grid.viewport()->width());
        }
        SavePng(frame ? static_cast<QWidget*>(frame) : window, alias + QStringLiteral(".png"));
        window->Close();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// The caption names the program, its module, the sample enterprise and the user; message
// boxes carry the program's name; the register's window shows the program's icon.
TEST_F(ScreenLayout, TheMainWindowNamesTheProgramTheEnterpriseAndTheUser)
{
    EXPECT_EQ(GetTblServices().LogonUserName(), QStringLiteral("ADMIN"));
    // The first start chose ADMIN's first password: the logon then offers his name.
    EXPECT_EQ(offeredName, QStringLiteral("ADMIN"));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Трамин+SQL — Основные средства — "))) << form->windowTitle().toStdString();
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(" — ADMIN"))) << form->windowTitle().toStdString();
    EXPECT_EQ(form->windowTitle().count(QStringLiteral(" — ")), 3) << form->windowTitle().toStdString();
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Трамин+SQL"));

    TTfWndForm* cards = Open("OC_NOM");
    ASSERT_NE(cards, nullptr);
    QMdiSubWindow* frame = Frame(cards);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_EQ(frame->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    // The picture of the window for the README: as large as a laptop's screen.
    form->setWindowState(Qt::WindowNoState);
    form->resize(1200, 700);
    frame->showMaximized();
    QApplication::processEvents();
    SavePng(form.get(), QStringLiteral("main_window.png"));
    cards->Close();
}

// "Мозаика по вертикали" and "Каскадом" move the windows for the moment: a window closed where
// they put it opens again where the user had it; one the user moves afterwards keeps his place.
TEST_F(ScreenLayout, TilingAndCascadingLeaveTheWindowsPlacementsAlone)
{
    TTfWndForm* cards = Open("OC_NOM");
    TTfWndForm* groups = Open("OC_GROUP");
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(groups, nullptr);
    const QRect own(20, 10, 600, 380);
    Frame(cards)->setGeometry(own);
    for (const char* command : {"Мозаика по вертикали", "Каскадом", "Мозаика по вертикали"}) {
        QAction* entry = MenuEntry(QString::fromUtf8(command));
        ASSERT_NE(entry, nullptr) << command;
        entry->trigger();
        QApplication::processEvents();
    }
    EXPECT_NE(Frame(cards)->geometry(), own);
    cards->Close();
    cards = Open("OC_NOM");
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(Frame(cards)->geometry().size(), own.size());

    // Moved by the user after a tiling: that is the window's placement now.
    MenuEntry(QStringLiteral("Мозаика по вертикали"))->trigger();
    QApplication::processEvents();
    const QRect moved = Frame(cards)->geometry().adjusted(5, 5, -30, -40);
    Frame(cards)->setGeometry(moved);
    cards->Close();
    cards = Open("OC_NOM");
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(Frame(cards)->geometry().size(), moved.size());
    cards->Close();
    groups->Close();
}

// "Конфигурация2" opens inside the screen, its OK and Cancel on it, its pages scrolled where
// they are wider than the screen.
TEST_F(ScreenLayout, TheConfigurationDialogOpensInsideTheScreen)
{
    QAction* entry = MenuEntry(QStringLiteral("Конфигурация2"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    bool shown = false;
    OnModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TFKConfig*>(w);
        if (!dialog) {
            ADD_FAILURE() << w->metaObject()->className();
            w->close();
            return;
        }
        shown = true;
        const QRect screen = dialog->screen()->availableGeometry();
        // The row of the eleven pages' tabs is wider than this screen: it scrolls, and the
        // dialog is no wider than its pages need; where they fit, it is inside the screen.
        EXPECT_TRUE(dialog->pcPages->tabBar()->usesScrollButtons());
        const int least = dialog->layout()->totalMinimumSize().width();
        EXPECT_LT(least, dialog->pcPages->tabBar()->sizeHint().width());
        EXPECT_GE(dialog->width(), least);
        EXPECT_LE(dialog->width(), std::max(least, screen.width()));
        EXPECT_GE(dialog->geometry().left(), screen.left());
        EXPECT_GE(dialog->geometry().top(), screen.top());
        if (least <= screen.width()) {
            EXPECT_TRUE(screen.contains(dialog->geometry())) << dialog->width() << "x" << dialog->height();
            for (QAbstractButton* button : {static_cast<QAbstractButton*>(dialog->GetButton1),
                                            static_cast<QAbstractButton*>(dialog->GetButton2)}) {
                const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
                EXPECT_TRUE(screen.contains(onScreen)) << button->text().toStdString();
            }
        }
        // The period's month is as wide as its names, not the page.
        auto* month = dialog->findChild<QWidget*>(QStringLiteral("gcbMonth"));
        ASSERT_NE(month, nullptr);
        EXPECT_LT(month->width(), dialog->width() / 3);
        for (int i = 0; i < dialog->pcPages->count(); ++i) {
            dialog->pcPages->setCurrentIndex(i);
            QApplication::processEvents();
            SavePng(dialog, QStringLiteral("config_%1.png").arg(i));
        }
        QTest::mouseClick(dialog->GetButton2, Qt::LeftButton);
    });
    entry->trigger();
    EXPECT_TRUE(shown);
}
