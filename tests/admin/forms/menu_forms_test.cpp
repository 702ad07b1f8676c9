// The menu bar and tool buttons on a window, offscreen: the default installation's menu for
// the administrator and for an ordinary user, tool-button pictures, shortcuts and the MDI
// window list.

#include "admin/forms/menu_bar_view.h"
#include "admin/forms/test_main_window.h"
#include "admin/menu_fixture.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "fixedassets/default_installation.h"
#include "platform/db/session.h"
#include "tables/tbl_man.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns a row of actions into comparable text: a separator reads "-", and a disabled action stands
// in parentheses, so one comparison covers order, wording and state. With markDisabled off the
// state is left out.
QStringList Captions(const QList<QAction*>& actions, bool markDisabled = true)
{
    QStringList out;
    for (QAction* a : actions) {
        const QString text = a->isSeparator() ? QStringLiteral("-") : a->text();
        out << (markDisabled && !a->isEnabled() ? u'(' + text + u')' : text);
    }
    return out;
}

// The caption must match exactly, ampersand included. The result is null when no title matches and
// also when the matching action carries no menu, so callers check it before use.
QMenu* SubMenu(QMenuBar* bar, const QString& caption)
{
    for (QAction* a : bar->actions())
        if (a->text() == caption) return a->menu();
    return nullptr;
}

// Gives the first action with exactly this text, or null; the ampersand counts here too.
QAction* Entry(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// A BMP of `variants` pictures side by side, each 16 by 16, the first red on a green ground.
QByteArray Bmp(int variants)
{
    // Two variants make a picture of 32 by 16. Only the first one gets the red square, so a red
    // pixel in a button's icon shows which variant was cut out.
    QImage image(16 * variants, 16, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The square covers pixels 2 to 9 both ways. The bottom-left pixel and the one at (14, 14)
    // stay green, which the transparency check depends on.
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

class MenuFormsTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // Comes after the base setup, so that this Qt view is the one the menu is built on.
        SetMenuView(&qtView);
    }
    TQtMenuView qtView;
    TestMainWindow main;
};

}  // namespace

TEST_F(MenuFormsTest, TheDefaultInstallationsMenuForTheAdministratorAndAnOrdinaryUser)
{
    const QString previousVersion = ProgramVersionText();
    SetProgramVersionText(QStringLiteral("10.85"));
    // The installation is built in a folder of its own. The start directory and the version text
    // live outside the fixture, so both are put back afterwards, and only the menu file's path
    // still leads into the built folder.
    TempFolder install;
    SetStartDirectory(install.Path());
    ASSERT_EQ(BuildDefaultInstallation(install.Path()), TInstallResult::Built);
    Session().CloseAll();
    SetStartDirectory(dir.Path());
    SetProgramVersionText(previousVersion);
    adm.MenuFileName = QDir(install.Path()).filePath(QStringLiteral("ADMIN.DAT"));
    adm.CurrentUser.Login = QStringLiteral("ADMIN");
    adm.CurrentUser.UserNumber = 1;
    adm.CurrentUser.Kind = kUserAdministrator;
    QStringList commands;
    // The runner writes into a local list through a reference, so it has to be taken away again
    // before the test returns; that happens right after the one command is triggered.
    SetModuleCommandRunner([&](const QString& parameter, const QString&) { commands << parameter; });

    menu.Init(&main);
    QMenuBar* bar = main.window.menuBar();
    const QStringList top = Captions(bar->actions());
    ASSERT_GE(top.size(), 10);
    // Only the first twelve titles are compared with their order; the windows menu is then looked
    // for at any position.
    EXPECT_EQ(top.mid(0, 12), (QStringList{QStringLiteral("&Файл"), QStringLiteral("&Амортизация"),
                                           QStringLiteral("&Пробеги"), QStringLiteral("Перео&ценка"),
                                           QStringLiteral("О&тчеты"), QStringLiteral("Нало&говые регистры"),
                                           QStringLiteral("&Настройка"), QStringLiteral("&Реестры"),
                                           QStringLiteral("Доку&менты"), QStringLiteral("Справо&чники"),
                                           QStringLiteral("А&дминистрирование"), QStringLiteral("&Сервис")}));
    EXPECT_TRUE(top.contains(QStringLiteral("&Окна")));
    // Every title of the bar, and of a table-form window's two menus that join it, has one
    // letter of its own.
    QStringList titles = top;
    titles << QStringLiteral("Прав&ка") << QStringLiteral("Серв&ис");
    // Collects the letters already taken, in lower case, so that two titles clash even when one
    // marks a capital and the other a small letter.
    QSet<QChar> letters;
    for (const QString& title : titles) {
        EXPECT_EQ(title.count(u'&'), 1) << title.toStdString();
        const qsizetype at = title.indexOf(u'&');
        // A title without an ampersand, or with one at its very end, has no letter to compare; the
        // count above has already reported a missing one. In "Прав&ка" the ampersand is at index 4
        // and the letter taken is the one at 5.
        if (at < 0 || at + 1 >= title.size()) continue;
        const QChar letter = title.at(at + 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << title.toStdString();
        letters.insert(letter);
    }
    // The installation's own item opens the editor: no extra entry is appended.
    EXPECT_FALSE(top.contains(QStringLiteral("Администратор меню")));
    QMenu* admin = SubMenu(bar, QStringLiteral("А&дминистрирование"));
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(Captions(admin->actions()).mid(0, 3),
              (QStringList{QStringLiteral("Администратор меню"), QStringLiteral("Мастер таблиц"),
                           QStringLiteral("Мастер табличных форм")}));
    QMenu* amort = SubMenu(bar, QStringLiteral("&Амортизация"));
    ASSERT_NE(amort, nullptr);
    QAction* calc = Entry(amort, QStringLiteral("Расчет амортизации ОС"));
    ASSERT_NE(calc, nullptr);
    // Runs the item as a user's choice would; its caption is what reaches the runner as the
    // parameter.
    calc->trigger();
    SetModuleCommandRunner({});
    EXPECT_EQ(commands, QStringList{QStringLiteral("Расчет амортизации ОС")});
    admin->popup(QPoint(200, 40));
    // Gives the popup time to be painted before its picture is taken.
    QTest::qWait(20);
    admin->grab().save(QDir::current().filePath(QStringLiteral("menu_admin_entries.png")));
    admin->hide();

    // An ordinary user: the administration's procedures are there but disabled.
    adm.CurrentUser.Login = QStringLiteral("IVANOV");
    adm.CurrentUser.UserNumber = 2;
    adm.CurrentUser.Kind = kUserOrdinary;
    // The enabled state is worked out while the menu is built, so a change of user shows after a
    // rebuild. The submenu is then looked up anew and the pointer from the former build is not
    // used again.
    menu.BuildMenu();
    admin = SubMenu(bar, QStringLiteral("А&дминистрирование"));
    ASSERT_NE(admin, nullptr);
    const QStringList entries = Captions(admin->actions());
    for (const char* closed : {"Администратор меню", "Мастер таблиц", "Список пользователей", "Менеджер ролей"})
        EXPECT_TRUE(entries.contains(u'(' + QString::fromUtf8(closed) + u')')) << closed;
    for (const char* open : {"Смена пароля", "Смена пользователя"})
        EXPECT_TRUE(entries.contains(QString::fromUtf8(open))) << open;
    EXPECT_TRUE(Captions(SubMenu(bar, QStringLiteral("&Окна"))->actions()).contains(QStringLiteral("Каскадом")));
}

TEST_F(MenuFormsTest, ToolButtonsShowTheFirstVariantOfTheirPicture)
{
    OpenUnlisted();
    TCustMenuItems tree;
    TCustMenuItem* sub = Sub(tree, QStringLiteral("S"), QStringLiteral("Подменю"));
    // Adds a leaf meant for panel 0 at the given position. Its caption is the letter К followed by
    // the code, so captions and codes can be told apart in the checks.
    auto tool = [&](const QString& code, int pos, const QByteArray& glyph, int variants) {
        TCustMenuItem* item = Leaf(*sub->SubItems, code, u'К' + code);
        item->ToolPanel = 0;
        item->ToolPos = pos;
        // A null array leaves the item without any glyph. The damaged one is not null, so it is
        // set and gets as far as being read as a picture.
        if (!glyph.isNull()) item->Glyph = std::make_unique<QByteArray>(glyph);
        item->NumGlyphs = variants;
        return item;
    };
    tool(QStringLiteral("TWO"), 0, Bmp(2), 2);
    tool(QStringLiteral("ONE"), 1, Bmp(1), 1);
    tool(QStringLiteral("DAMAGED"), 2, QByteArray("BM not a picture"), 1);
    tool(QStringLiteral("NONE"), 3, QByteArray(), 1);
    menu.Items().Assign(tree);
    menu.BuildMenu();
    const QList<QToolButton*> buttons = qtView.Slots(0);
    // A panel has a fixed number of slots however many items ask for one. The same buttons serve
    // later builds, which is why this list stays valid to the end of the test.
    ASSERT_EQ(buttons.size(), kDefaultToolSlots);
    EXPECT_EQ(qtView.Slots(1).size(), kDefaultToolSlots);
    // A child widget counts as visible only once its window is shown, so this has to precede the
    // collecting of codes.
    main.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    QStringList codes;
    // A slot without an item reads "-". Four items in five slots give four codes and one dash.
    for (QToolButton* b : buttons)
        codes << (b->isVisible() && b->isEnabled() ? b->property("menuItemCode").toString() : QStringLiteral("-"));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("TWO"), QStringLiteral("ONE"), QStringLiteral("DAMAGED"),
                                  QStringLiteral("NONE"), QStringLiteral("-")}));
    EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("КTWO"));
    // The picture of "TWO" is 32 pixels wide, but with two variants the icon takes 32 / 2 = 16.
    EXPECT_EQ(buttons[0]->iconSize(), QSize(16, 16));
    // The conversion gives every pixel an alpha value, which the transparency check reads. Point
    // (5, 5) lies inside the red square, which only the first variant has.
    const QImage first = buttons[0]->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(first.pixel(5, 5), qRgb(255, 0, 0));
    // The ground, the colour of the bottom-left pixel, is transparent.
    EXPECT_EQ(qAlpha(first.pixel(14, 14)), 0);
    EXPECT_FALSE(buttons[1]->icon().isNull());
    // An unreadable picture leaves the icon empty, but the button itself is in use, as the codes
    // above show.
    EXPECT_TRUE(buttons[2]->icon().isNull());
    EXPECT_TRUE(buttons[3]->icon().isNull());
    main.window.grab().save(QDir::current().filePath(QStringLiteral("menu_tool_buttons.png")));
    // The second slot belongs to "ONE"; what the log records is the item's caption and not its
    // code.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(log.Clicked(), QStringList{QStringLiteral("КONE")});

    // A rebuild re-purposes the slots; the damaged picture leaves the slot's own.
    buttons[2]->setIcon(QIcon(QPixmap::fromImage(QImage::fromData(Bmp(1)))));
    // Removes "TWO". The others keep their positions 1, 2 and 3, yet move to slots 0, 1 and 2: a
    // position gives the order and not the slot's number.
    sub->SubItems->Delete(0);
    menu.Items().Assign(tree);
    menu.BuildMenu();
    EXPECT_EQ(buttons[0]->property("menuItemCode").toString(), QStringLiteral("ONE"));
    EXPECT_EQ(buttons[1]->property("menuItemCode").toString(), QStringLiteral("DAMAGED"));
    // This slot showed the picture of "ONE" before. The damaged one cannot replace it, so the icon
    // is not empty.
    EXPECT_FALSE(buttons[1]->icon().isNull());
    // Three items are left, so the fourth slot is hidden again.
    EXPECT_FALSE(buttons[3]->isVisible());
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(log.Clicked(), (QStringList{QStringLiteral("КONE"), QStringLiteral("КONE")}));

    // A window without panels gets no buttons and still its menu.
    main.withPanels = false;
    menu.BuildMenu();
    EXPECT_EQ(Captions(main.window.menuBar()->actions()), QStringList{QStringLiteral("Подменю")});
}

TEST_F(MenuFormsTest, ShortcutsSeparatorsAndTheWindowList)
{
    OpenUnlisted();
    TCustMenuItems tree;
    TCustMenuItem* file = Sub(tree, QStringLiteral("FILE"), QStringLiteral("&Файл"));
    Leaf(*file->SubItems, QStringLiteral("RUN"), QStringLiteral("&Выполнить"))->ShortCut = QStringLiteral("Ctrl+R");
    // The caption "-" is what turns an item into a separator.
    Leaf(*file->SubItems, QStringLiteral("SEP"), QStringLiteral("-"));
    Leaf(*file->SubItems, QStringLiteral("SHUT"), QStringLiteral("Закрытый"));
    // A restricted item stays in the menu and is merely disabled, hence the parentheses in the
    // expected list.
    Restrict(QStringLiteral("SHUT"));
    TCustMenuItem* windows = Sub(tree, QStringLiteral("WINDOWS"), QStringLiteral("&Окна"));
    // This flag makes the submenu list the open MDI windows after its own entries.
    windows->WindowList = true;
    Leaf(*windows->SubItems, QStringLiteral("CASCADE"), QStringLiteral("Каскадом"));
    menu.Items().Assign(tree);
    menu.BuildMenu();

    QMenuBar* bar = main.window.menuBar();
    QMenu* fileMenu = SubMenu(bar, QStringLiteral("&Файл"));
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(Captions(fileMenu->actions()),
              (QStringList{QStringLiteral("&Выполнить"), QStringLiteral("-"), QStringLiteral("(Закрытый)")}));
    QAction* run = Entry(fileMenu, QStringLiteral("&Выполнить"));
    EXPECT_EQ(run->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // The action carries the item's code as its object name, so it can be found whatever its
    // caption says.
    EXPECT_EQ(run->objectName(), QStringLiteral("RUN"));
    main.window.show();
    // Qt delivers a shortcut only within the active window, so the key press must wait for the
    // activation.
    main.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.window));
    QTest::keyClick(&main.window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(log.Clicked(), QStringList{QStringLiteral("&Выполнить")});

    for (const char* title : {"Первое", "Второе"}) {
        auto* child = main.mdi->addSubWindow(new QLabel(QString::fromUtf8(title)));
        child->setWindowTitle(QString::fromUtf8(title));
        child->show();
    }
    QMenu* list = SubMenu(bar, QStringLiteral("&Окна"));
    ASSERT_NE(list, nullptr);
    // The window list is filled when the menu is about to show. Sending the signal by hand does
    // this without opening a popup.
    emit list->aboutToShow();
    // The state is left out of the comparison, since only the texts and their order matter here.
    EXPECT_EQ(Captions(list->actions(), false),
              (QStringList{QStringLiteral("Каскадом"), QStringLiteral("-"), QStringLiteral("&1 Первое"),
                           QStringLiteral("&2 Второе")}));
    Entry(list, QStringLiteral("&1 Первое"))->trigger();
    // The second window was shown last, so finding the first one active proves that its entry
    // switched to it.
    EXPECT_EQ(main.mdi->activeSubWindow()->windowTitle(), QStringLiteral("Первое"));
    // Shown again, the list is made afresh, not added to.
    emit list->aboutToShow();
    // One item of its own, one separator and two windows; appending to the old list would give
    // more than four.
    EXPECT_EQ(list->actions().size(), 4);
}
