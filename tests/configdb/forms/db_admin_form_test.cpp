// "Администратор базы данных" offscreen on SQLite: the workstation number and a parameter
// written on OK, every alias reconnected with its new settings, a failing alias leaving the
// old settings and tramindb.ini, and the dialog's texts.

#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/config_db_fixture.h"
#include "configdb/forms/db_admin_form.h"
#include "configdb/logon.h"
#include "platform/base/cp1251.h"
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
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DBAdminForm : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        previousConfig = SetConfigDB(&config);
        DBDop() = TDBDop();
        LogonCallbacks() = TLogonCallbacks();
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
        Session().AddAlias(QStringLiteral("SECONDDB"), QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + inst.Path(), QStringLiteral("DATABASE NAME=second.db"),
                            QStringLiteral("CREATE=TRUE")});
        QFile ini(Ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(ToCp1251(QStringLiteral("[TRAMIN]\r\nBdeAlias=TRAMIN\r\nLP=0\r\nType=2\r\n"
                                          "[SECOND]\r\nBdeAlias=SECONDDB\r\nLP=0\r\nType=2\r\n")));
        ini.close();
        main = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("TRAMIN"));
        ASSERT_TRUE(LogonAndConnect(QString()));
        ASSERT_TRUE(config.Load(false)) << config.LoadErrorText().toStdString();
    }
    void TearDown() override
    {
        CloseLogonConnections();
        Session().CloseAll();
        DBDop() = TDBDop();
        LogonCallbacks() = TLogonCallbacks();
        AliasMan().Clear();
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

    TestInstallation inst;
    TestUser user;
    ScriptedPrompts prompts;
    TConfigDB config;
    TConfigDB* previousConfig = nullptr;
    std::unique_ptr<TDatabase> main;
};

// The parameter database of a fresh test database asks this at every reconnection of TRAMIN.
const QString kOldStructure = QStringLiteral("устаревшую структуру");

template <typename T>
T* Child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TEST_F(DBAdminForm, OkWritesTheNumberAndParametersAndReconnectsEveryAlias)
{
    const bool before = ReadOnlyParam();
    TDBForm form(true, QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Администратор базы данных");
    EXPECT_EQ(Child<QTabWidget>(form, "pcMain")->tabText(0), "База данных ");
    EXPECT_EQ(Child<QComboBox>(form, "cbLogAliases")->currentText(), "TRAMIN");
    form.grab().save(QStringLiteral("/tmp/db_admin_database.png"));

    QSpinBox* comp = Child<QSpinBox>(form, "geCOMP");
    comp->setFocus();
    comp->selectAll();
    QTest::keyClicks(comp, QStringLiteral("7"));
    Child<QTabWidget>(form, "pcMain")->setCurrentIndex(3);
    QCheckBox* readOnly = Child<QCheckBox>(form, "cbReadOnly");
    Child<QTabWidget>(form, "pcParams")->setCurrentIndex(1);
    form.grab().save(QStringLiteral("/tmp/db_admin_params.png"));
    QTest::mouseClick(readOnly, Qt::LeftButton);
    EXPECT_NE(readOnly->isChecked(), before);

    prompts.Answer(mrYes, QStringLiteral("Изменить параметры базы данных?"));
    prompts.Answer(mrNo, kOldStructure);
    QTest::mouseClick(Child<QPushButton>(form, "OkButton"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(TIniFile(dir.File(QStringLiteral("TRAMIN.INI"))).ReadString("Computer", "Number", ""), "7");
    EXPECT_EQ(GetComputerNumber(), 7);
    EXPECT_EQ(ReadOnlyParam(), !before);
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("TRAMIN"))->Connected);
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("SECOND"))->Connected);
}

TEST_F(DBAdminForm, AFailingAliasKeepsTheOldSettingsAndTheFile)
{
    const QByteArray ini = Bytes(Ini());
    TDBForm form(false, QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QComboBox* aliases = Child<QComboBox>(form, "cbLogAliases");
    aliases->setCurrentIndex(aliases->findText(QStringLiteral("SECOND")));
    // A BDE alias the engine does not know: pick "TRAMIN" then break it in the parameters.
    Session().AddAlias(QStringLiteral("BROKEN"), QStringLiteral("STANDARD"),
                       {QStringLiteral("PATH=/nonexistent/folder"), QStringLiteral("DATABASE NAME=x.db")});
    QComboBox* bde = Child<QComboBox>(form, "cbAliases");
    bde->addItem(QStringLiteral("BROKEN"));
    bde->setCurrentIndex(bde->findText(QStringLiteral("BROKEN")));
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
    EXPECT_EQ(AliasMan().FindAlias(QStringLiteral("SECOND"))->BdeAlias, "SECONDDB");
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("SECOND"))->Connected);
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("TRAMIN"))->Connected);
    // With the parameters off, their page is disabled.
    EXPECT_FALSE(Child<QCheckBox>(form, "cbReadOnly")->isEnabled());

    // An alias without an engine alias: named, nothing applied.
    bde->setCurrentIndex(-1);
    prompts.Answer(mrYes, QStringLiteral("Изменить параметры базы данных?"));
    prompts.Answer(mrOk, QStringLiteral("Для алиаса SECOND не указан псевдоним BDE!"));
    QTest::mouseClick(Child<QPushButton>(form, "OkButton"), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Bytes(Ini()), ini);
    QTest::mouseClick(Child<QPushButton>(form, "CancelButton"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
