// "Администратор базы данных" offscreen on SQLite: the workstation number and a parameter
// written on OK, every alias reconnected with its new settings, a failing alias leaving the
// old settings and tramindb.ini, and the dialog's texts.

#include "common/forms/control_utils.h"
#include "commondb/commondb_seams.h"
#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/config_db_fixture.h"
#include "configdb/forms/db_admin_form.h"
#include "configdb/logon.h"
#include "platform/base/cp1251.h"
#include "platform/db/alias_config.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringListModel>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// as equal.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test starts with two connected aliases, TRAMIN and SECOND, and a loaded config. The config
// pointer, DBDop, the logon callbacks, the session and the alias manager are global state, so
// whatever SetUp replaces there TearDown has to put back.
class DBAdminForm : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        // The dialog reaches the parameters through this global pointer, so the tests can read
        // results straight from the fixture's own config.
        previousConfig = SetConfigDB(&config);
        DBDop() = TDBDop();
        LogonCallbacks() = TLogonCallbacks();
        // Stands in for the login window: it fills in the user and reports OK, so the logon below
        // runs with nobody at the screen.
        LogonCallbacks().ShowLoginDialog = [](TLogonInfo& info) {
            info.UserName = QStringLiteral("ADMIN");
            info.Password = QStringLiteral("x");
            info.Database = QStringLiteral("TRAMIN");
            return true;
        };
        LogonCallbacks().Login = [](const TLogonInfo&) { return true; };
        LogonCallbacks().LoggedOn = [] { return true; };
        LogonCallbacks().CheckCurrentUser = [](const QString&) { return true; };
        LogonCallbacks().Terminate = [] {};
        // The engine alias is SECONDDB while the ini section that refers to it is SECOND. The
        // different names let a test tell whether a lookup went by the logical name or by the BDE
        // one.
        Session().AddAlias(QStringLiteral("SECONDDB"), QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + inst.Path(), QStringLiteral("DATABASE NAME=second.db"),
                            QStringLiteral("CREATE=TRUE")});
        // The alias file has to be in place before LogonAndConnect, which connects the aliases
        // listed in it.
        QFile ini(Ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(ToCp1251(QStringLiteral("[TRAMIN]\r\nBdeAlias=TRAMIN\r\nLP=0\r\nType=2\r\n"
                                          "[SECOND]\r\nBdeAlias=SECONDDB\r\nLP=0\r\nType=2\r\n")));
        ini.close();
        main = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("TRAMIN"));
        // A fatal assertion here ends SetUp at once, so the config is not loaded without a
        // successful logon.
        ASSERT_TRUE(LogonAndConnect(QString()));
        ASSERT_TRUE(config.Load(false)) << config.LoadErrorText().toStdString();
    }
    void TearDown() override
    {
        // Connections are closed while the session and the aliases behind them still exist; only
        // then are the callbacks and the alias list reset.
        CloseLogonConnections();
        Session().CloseAll();
        DBDop() = TDBDop();
        LogonCallbacks() = TLogonCallbacks();
        AliasMan().Clear();
        // The config member is destroyed after TearDown returns, so the global pointer must stop
        // referring to it here.
        SetConfigDB(previousConfig);
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        TablesTest::TearDown();
    }
    QString Ini() const { return inst.File(QLatin1String(kAliasIniFileName)); }
    bool ReadOnlyParam()
    {
        bool value = false;
        config.GetBool(QStringLiteral("kfg_SQLReadOnly"), value, 0);
        return value;
    }

    // Members are destroyed in reverse order, so the database object in main goes before the
    // installation whose folder holds its file.
    TestInstallation inst;
    TestUser user;
    ScriptedPrompts prompts;
    TConfigDB config;
    TConfigDB* previousConfig = nullptr;
    std::unique_ptr<TDatabase> main;
};

// The parameter database of a fresh test database asks this at every reconnection of TRAMIN.
const QString kOldStructure = QStringLiteral("устаревшую структуру");

// Finds a descendant by object name and type at any depth; a widget of the right name but another
// type also gives null. EXPECT is used because the fatal ASSERT macros cannot stand in a function
// that returns a value.
template <typename T>
T* Child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TEST_F(DBAdminForm, OkWritesTheNumberAndParametersAndReconnectsEveryAlias)
{
    // The expected value is the opposite of this one, so the test holds whichever way the
    // parameter is set at the start.
    const bool before = ReadOnlyParam();
    // The first argument turns the parameters page on; the next test passes false and finds the
    // page's check box disabled.
    TDBForm form(true, QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Администратор базы данных");
    EXPECT_EQ(Child<QTabWidget>(form, "pcMain")->tabText(0), "База данных ");
    EXPECT_EQ(Child<QComboBox>(form, "cbLogAliases")->currentText(), "TRAMIN");
    form.grab().save(QStringLiteral("/tmp/db_admin_database.png"));

    QSpinBox* comp = Child<QSpinBox>(form, "geCOMP");
    comp->setFocus();
    // With the old number selected, the typed 7 replaces it instead of being added to its digits.
    comp->selectAll();
    QTest::keyClicks(comp, QStringLiteral("7"));
    // The check box sits on an inner tab of the fourth page. Both tabs are made current before the
    // click, so that it lands on a visible widget.
    Child<QTabWidget>(form, "pcMain")->setCurrentIndex(3);
    QCheckBox* readOnly = Child<QCheckBox>(form, "cbReadOnly");
    Child<QTabWidget>(form, "pcParams")->setCurrentIndex(1);
    form.grab().save(QStringLiteral("/tmp/db_admin_params.png"));
    QTest::mouseClick(readOnly, Qt::LeftButton);
    EXPECT_NE(readOnly->isChecked(), before);

    // Answers are queued before the click because mouseClick runs the whole OK handler, prompts
    // included, before it returns.
    prompts.Answer(mrYes, QStringLiteral("Изменить параметры базы данных?"));
    prompts.Answer(mrNo, kOldStructure);
    QTest::mouseClick(Child<QPushButton>(form, "OkButton"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // The number is checked twice: in the TRAMIN.INI on disk and as the running program reports
    // it.
    EXPECT_EQ(TIniFile(dir.File(QStringLiteral("TRAMIN.INI"))).ReadString("Computer", "Number", ""), "7");
    EXPECT_EQ(GetComputerNumber(), 7);
    EXPECT_EQ(ReadOnlyParam(), !before);
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("TRAMIN"))->Connected);
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("SECOND"))->Connected);
}

TEST_F(DBAdminForm, AFailingAliasKeepsTheOldSettingsAndTheFile)
{
    // Taken before the dialog opens, so the later comparison catches any rewrite of the file, even
    // one that changes only its layout.
    const QByteArray ini = Bytes(Ini());
    TDBForm form(false, QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QComboBox* aliases = Child<QComboBox>(form, "cbLogAliases");
    // The engine alias chosen further down applies to the logical alias selected here, so SECOND
    // has to be current first.
    aliases->setCurrentIndex(aliases->findText(QStringLiteral("SECOND")));
    // A BDE alias the engine does not know: pick "TRAMIN" then break it in the parameters.
    Session().AddAlias(QStringLiteral("BROKEN"), QStringLiteral("STANDARD"),
                       {QStringLiteral("PATH=/nonexistent/folder"), QStringLiteral("DATABASE NAME=x.db")});
    QComboBox* bde = Child<QComboBox>(form, "cbAliases");
    // BROKEN was added to the session after the form was built, so the combo box gets the item by
    // hand before it can be selected.
    bde->addItem(QStringLiteral("BROKEN"));
    bde->setCurrentIndex(bde->findText(QStringLiteral("BROKEN")));
    // The four answers trace the rollback: the change is confirmed, TRAMIN reconnects and asks
    // about its structure, BROKEN fails with a message naming it, then TRAMIN reconnects with the
    // old settings and asks again.
    prompts.Answer(mrYes, QStringLiteral("Изменить параметры базы данных?"));
    prompts.Answer(mrNo, kOldStructure);
    prompts.Answer(mrOk, QStringLiteral("BROKEN"));
    prompts.Answer(mrNo, kOldStructure);
    QTest::mouseClick(Child<QPushButton>(form, "OkButton"), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(aliases->currentText(), "SECOND");
    EXPECT_EQ(Child<QPushButton>(form, "CancelButton")->text(), "Закончить");
    EXPECT_EQ(Bytes(Ini()), ini);
    // SECOND is back on SECONDDB and connected, so the failed choice of BROKEN left no trace in
    // the alias manager.
    EXPECT_EQ(AliasMan().FindAlias(QStringLiteral("SECOND"))->BdeAlias, "SECONDDB");
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("SECOND"))->Connected);
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("TRAMIN"))->Connected);
    // With the parameters off, their page is disabled.
    EXPECT_FALSE(Child<QCheckBox>(form, "cbReadOnly")->isEnabled());

    // An alias without an engine alias: named, nothing applied.
    bde->setCurrentIndex(-1);
    // No structure answer is queued this time: OK is expected to stop at the missing engine alias
    // before TRAMIN is reconnected.
    prompts.Answer(mrYes, QStringLiteral("Изменить параметры базы данных?"));
    prompts.Answer(mrOk, QStringLiteral("Для алиаса SECOND не указан псевдоним BDE!"));
    QTest::mouseClick(Child<QPushButton>(form, "OkButton"), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Bytes(Ini()), ini);
    QTest::mouseClick(Child<QPushButton>(form, "CancelButton"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

// "Справка" opens the dialog's topic of the program's help; a new auto-refresh period
// reaches the open table forms through their notice when the dialog closes with OK.
TEST_F(DBAdminForm, HelpOpensItsTopicAndANewRefreshPeriodReachesTheTableForms)
{
    QStringList helpAsked;
    // Records each request as file, colon and context number instead of opening a viewer. The
    // lambda holds a reference to the local list, so the viewer is cleared at the end of the test.
    SetHelpViewer([&](const QString& file, int context) { helpAsked << file + u':' + QString::number(context); });
    struct TNotice : TTableFormsNotice {
        QStringList times;
        void SetRefreshTime(const QString& text) override { times << text; }
    } notice;
    // The seam now points at an object on this test's stack; the previous one is kept to be put
    // back before the test returns.
    TTableFormsNotice* previous = TableFormsNoticeSeam().Set(&notice);
    TDBForm form(true, QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(Child<QPushButton>(form, "HelpButton"), Qt::LeftButton);
    EXPECT_EQ(helpAsked, QStringList{QStringLiteral("..\\help\\Tramin2.hlp:36")});
    EXPECT_TRUE(form.isVisible());

    Child<QTabWidget>(form, "pcMain")->setCurrentIndex(3);
    QCheckBox* refresh = Child<QCheckBox>(form, "cbRefrOk");
    QSpinBox* period = Child<QSpinBox>(form, "rseRefrSec");
    // Brings the box to unchecked first, so the next click always switches it on: a checked box is
    // clicked twice, an unchecked one once.
    if (refresh->isChecked()) QTest::mouseClick(refresh, Qt::LeftButton);
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(period->isEnabled());
    period->setFocus();
    period->selectAll();
    QTest::keyClicks(period, QStringLiteral("5"));
    EXPECT_TRUE(notice.times.isEmpty()) << "nothing reaches the forms before OK";
    // No declines only the database change. The dialog still closes, stores the parameters and
    // sends the notice, and no reconnection prompt follows.
    prompts.Answer(mrNo, QStringLiteral("Изменить параметры базы данных?"));
    QTest::mouseClick(Child<QPushButton>(form, "OkButton"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // The list comparison also demands exactly one notice. Its text is 15, the same as the stored
    // parameter, although 5 was typed.
    EXPECT_EQ(notice.times, QStringList{QStringLiteral("15")});
    QString stored;
    config.GetStr(QStringLiteral("cfg_autorefresh"), stored, 0);
    EXPECT_EQ(stored, "15");
    TableFormsNoticeSeam().Set(previous);
    SetHelpViewer({});
}

// The engine aliases' page: "&Новый" adds an alias with its driver and folder, "&Изменить"
// changes its parameters, "Новый из &текущего" starts from them; a new alias of a name in use
// asks first; each change reaches dbalias.ini.
TEST_F(DBAdminForm, TheAliasEditorAddsChangesAndCopiesEngineAliases)
{
    TDBForm form(false, QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Child<QTabWidget>(form, "pcMain")->setCurrentIndex(2);
    form.grab().save(QStringLiteral("/tmp/db_admin_bde.png"));
    QTableView* grid = Child<QTableView>(form, "grBdeAliases");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "NAME");
    // Holds the input for the current scenario. The editor callback below calls whatever was
    // assigned last, so each step sets fill before clicking its button.
    std::function<void(TAliasEditForm&)> fill;
    QString caption;
    bool pathEnabled = false, nameEnabled = false;
    // Takes the place of the modal run of the editor: it is called from inside the button click,
    // and the returned result tells the dialog whether OK was accepted.
    form.RunAliasEditor = [&](TAliasEditForm& editor) {
        editor.show();
        caption = editor.windowTitle();
        // Read before fill, as the state the editor opened with, while pathEnabled is read after
        // it, because the driver chosen in fill decides whether a folder applies.
        nameEnabled = editor.edName->isEnabled();
        fill(editor);
        pathEnabled = editor.edPath->isEnabled();
        editor.grab().save(QStringLiteral("/tmp/alias_edit_form.png"));
        QTest::mouseClick(editor.OkButton, Qt::LeftButton);
        return editor.result();
    };
    // Looks the row up in the model's list at each call, since added aliases can shift the rows.
    // The assertion inside ends only this lambda, not the test.
    const auto selectRow = [&](const QString& name) {
        const QStringList names = static_cast<QStringListModel*>(grid->model())->stringList();
        const int row = int(names.indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        grid->setCurrentIndex(grid->model()->index(row, 0));
    };

    // A new SQLite alias: the folder goes in as PATH.
    fill = [&](TAliasEditForm& e) {
        QTest::keyClicks(e.edName, QStringLiteral("ARCHIVE"));
        e.cbDriver->setCurrentIndex(e.cbDriver->findText(QStringLiteral("STANDARD")));
        e.edPath->setText(QStringLiteral("/data/archive"));
        e.meParams->setPlainText(QStringLiteral("DATABASE NAME=arch.db"));
    };
    QTest::mouseClick(Child<QPushButton>(form, "btNewBde"), Qt::LeftButton);
    EXPECT_EQ(caption, "Новый псевдоним");
    EXPECT_TRUE(nameEnabled);
    EXPECT_TRUE(pathEnabled);
    ASSERT_TRUE(Session().IsAlias(QStringLiteral("ARCHIVE")));
    EXPECT_EQ(Session().GetAliasDriverName(QStringLiteral("ARCHIVE")), "STANDARD");
    QStringList params;
    Session().GetAliasParams(QStringLiteral("ARCHIVE"), params);
    EXPECT_EQ(ParamValue(params, QStringLiteral("PATH")), "/data/archive");
    EXPECT_EQ(ParamValue(params, QStringLiteral("DATABASE NAME")), "arch.db");
    // The new alias must also be offered in the engine alias list of the database page, not just
    // in the grid.
    EXPECT_TRUE(Child<QComboBox>(form, "cbAliases")->findText(QStringLiteral("ARCHIVE")) >= 0);
    EXPECT_TRUE(QString::fromUtf8(Bytes(Session().ConfigFile())).contains(QStringLiteral("[ARCHIVE]")));

    // Editing: the path shows apart from the other parameters; the name and driver stay.
    QString shownParams, shownPath;
    // Captures what the editor shows before changing the path. ARCHIVE holds both PATH and
    // DATABASE NAME, and the editor is expected to split them between its two fields.
    fill = [&](TAliasEditForm& e) {
        shownParams = e.meParams->toPlainText();
        shownPath = e.edPath->text();
        e.edPath->setText(QStringLiteral("/data/other"));
    };
    selectRow(QStringLiteral("ARCHIVE"));
    QTest::mouseClick(Child<QPushButton>(form, "btEditBde"), Qt::LeftButton);
    EXPECT_EQ(caption, "ARCHIVE");
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(shownPath, "/data/archive");
    EXPECT_EQ(shownParams, "DATABASE NAME=arch.db");
    Session().GetAliasParams(QStringLiteral("ARCHIVE"), params);
    EXPECT_EQ(ParamValue(params, QStringLiteral("PATH")), "/data/other");

    // A copy of the current alias under a name in use: No keeps the alias as it was.
    fill = [&](TAliasEditForm& e) {
        // Only the name and driver are entered. The parameters come from ARCHIVE, which is how
        // DATABASE NAME=arch.db later turns up under SECONDDB.
        QTest::keyClicks(e.edName, QStringLiteral("SECONDDB"));
        e.cbDriver->setCurrentIndex(e.cbDriver->findText(QStringLiteral("INTRBASE")));
    };
    prompts.Answer(mrNo, QStringLiteral("Такой псевдоним уже существует. Изменить его?"));
    selectRow(QStringLiteral("ARCHIVE"));
    QTest::mouseClick(Child<QPushButton>(form, "btNewFromBde"), Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(pathEnabled) << "a server alias has no folder";
    // STANDARD is the driver SetUp gave SECONDDB, so the refused copy changed nothing.
    EXPECT_EQ(Session().GetAliasDriverName(QStringLiteral("SECONDDB")), "STANDARD");
    // Yes replaces it with the copy.
    prompts.Answer(mrYes, QStringLiteral("Такой псевдоним уже существует. Изменить его?"));
    selectRow(QStringLiteral("ARCHIVE"));
    QTest::mouseClick(Child<QPushButton>(form, "btNewFromBde"), Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Session().GetAliasDriverName(QStringLiteral("SECONDDB")), "INTRBASE");
    Session().GetAliasParams(QStringLiteral("SECONDDB"), params);
    EXPECT_EQ(ParamValue(params, QStringLiteral("DATABASE NAME")), "arch.db");
    // ARCHIVE has PATH=/data/other, but the copy uses INTRBASE, for which the folder field is
    // disabled, so PATH is not carried over.
    EXPECT_TRUE(ParamValue(params, QStringLiteral("PATH")).isEmpty());

    // A new alias without a name is refused, the editor stays open.
    fill = [&](TAliasEditForm& e) { e.meParams->setPlainText(QStringLiteral("X=1")); };
    prompts.Answer(mrOk, QStringLiteral("Не указано имя псевдонима"));
    // A separate callback is needed because OK does not close the editor here. It checks that the
    // window is still open, then leaves through Cancel so the click on the main form can finish.
    form.RunAliasEditor = [&](TAliasEditForm& editor) {
        editor.show();
        fill(editor);
        QTest::mouseClick(editor.OkButton, Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible());
        QTest::mouseClick(editor.CancelButton, Qt::LeftButton);
        return editor.result();
    };
    QTest::mouseClick(Child<QPushButton>(form, "btNewBde"), Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // Closes the dialog without OK, so no question about changing the database is asked.
    form.reject();
}

}  // namespace
