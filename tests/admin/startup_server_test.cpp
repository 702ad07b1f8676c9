// The start-up on each server: the logon through the logon dialog's answers, the account
// checks on the server's own account table, the audit row and the close hook.

#include "admin/adm_startup.h"
#include "admin/admin_fixture.h"
#include "common/main_window.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/config_db_tables.h"
#include "configdb/logon.h"
#include "platform/crypto/password_hash.h"

#include <QFile>
#include <QObject>

using StartUpServerTest = AdminTest;

// The logon is driven end to end: the dialog hook answers in place of a user, the start-up checks
// the answer against the two accounts, and the rows of CFG_SYSLOG show what was recorded. IVANOV
// is the ordinary user and ADMIN the administrator, so the login and kind checked afterwards tell
// which account was taken.
TEST_P(StartUpServerTest, AUserLogsOnAndTheLogRecordsEntryAndExit)
{
    DescribeAccounts();
    DescribeLog();
    AddAccount(QStringLiteral("ADMIN"), HashPassword(QStringLiteral("верный")));
    AddAccount(QStringLiteral("IVANOV"), HashPassword(QStringLiteral("свой")));
    AddFileCard(1, QStringLiteral("ADMIN"), kUserAdministrator);
    AddFileCard(2, QStringLiteral("IVANOV"), kUserOrdinary);

    // The stores of the fixture: the users file is the menu file, and the table descriptions
    // carry the program's minor version.
    const QString version = ProgramVersionText();
    SetProgramVersionText(QStringLiteral("10.2"));
    TConfigDB params;
    params.ValueDatabase = QStringLiteral("TRAMIN");
    // The configuration object is a local of this test, and SetConfigDB hands back the pointer it
    // replaces. That pointer has to be put back before the test returns, or the global one would
    // point at a dead object.
    TConfigDB* previousParams = SetConfigDB(&params);
    InstallConfigDBDescriptions();
    CreateMissingConfigDBTables();
    // The number packs the version as major * 256 + minor: 10 * 256 + 2 = 2562, the same 10.2 that
    // was set as the program's version text above.
    EncodeVer(10 * 256 + 2, 1);
    EncodeVer(10 * 256 + 2, 2);
    // The main database asks no login of its own.
    {
        // A separate alias manager edits the ini file and goes out of scope, so the change reaches
        // the start-up through the file. TRAMIN must already be in that file, since the result of
        // FindAlias is used directly.
        TAliasMan aliases;
        aliases.LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
        aliases.FindAlias(QStringLiteral("TRAMIN"))->LoginPrompt = false;
        aliases.SaveToIni(inst.File(QLatin1String(kAliasIniFileName)));
    }
    QObject owner;
    TUserReg reg(&owner);
    reg.SetDataFile(usersFile.chopped(4));
    reg.SCodReg = QStringLiteral("osn");
    reg.Loaded();
    // The current user is blanked first, so the login and kind checked after the start-up can come
    // only from the logon.
    adm.CurrentUser = TDescUser();
    adm.MenuFileName = usersFile;
    InstallLogonCallbacks();
    int terminated = 0;
    AdmStartUpHooks() = {};
    AdmStartUpHooks().Terminate = [&] { ++terminated; };
    int logons = 0;
    // The name is typed in lower case while the account is stored as IVANOV; the login expected
    // below is the stored spelling. The counter shows that the first answer was accepted and the
    // dialog not asked again.
    SetRegUserDialog([&](TRegUserArgs& args) {
        ++logons;
        args.Name = QStringLiteral("ivanov");
        args.Password = QStringLiteral("свой");
    });

    adm.StartUp();
    EXPECT_EQ(terminated, 0) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(logons, 1);
    EXPECT_TRUE(adm.LoggedOn);
    EXPECT_EQ(adm.CurrentUser.Login, QStringLiteral("IVANOV"));
    EXPECT_EQ(adm.CurrentUser.Kind, kUserOrdinary);
    EXPECT_EQ(DBDop().Database, db.get());
    // The whole column is compared, so a second row written by the start-up would fail the test as
    // surely as a missing one.
    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")), QStringList{QStringLiteral("Регистрация в системе")});
    EXPECT_EQ(Column(QStringLiteral("SELECT USER_NAME FROM CFG_SYSLOG")), QStringList{QStringLiteral("IVANOV")});
    // The close query is what adds the exit row: one row before this call, two after it.
    EXPECT_TRUE(RunMainCloseQuery());
    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG ORDER BY TIME_EVENT")),
              (QStringList{QStringLiteral("Регистрация в системе"), QStringLiteral("Выход из системы")}));

    // These hooks are global and their lambdas hold references to locals of this test, so they are
    // emptied before those locals go.
    SetMainCloseQuery({});
    SetRegUserDialog({});
    AdmStartUpHooks() = {};
    LogonCallbacks() = TLogonCallbacks();
    CloseLogonConnections();
    AliasMan().Clear();
    SetConfigDB(previousParams);
    SetProgramVersionText(version);
}

// A connection that fails after the logon offers "Менеджер БД" only to an administrator
// whose logon checked his password; before the logon nobody gets it, an ordinary user is
// refused.
TEST_P(StartUpServerTest, OnlyALoggedOnAdministratorGetsTheDatabaseManagerOnAFailedConnection)
{
    {
        // The inner scope closes the file, which flushes the appended section to disk before
        // LoadFromIni reads it.
        QFile ini(inst.File(QLatin1String(kAliasIniFileName)));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\r\n[BROKEN]\r\nBdeAlias=NOSUCH\r\nLP=0\r\nType=2\r\n");
    }
    AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
    ASSERT_NE(AliasMan().FindAlias(QStringLiteral("BROKEN")), nullptr);
    InstallLogonCallbacks();
    struct Case {
        const char* name;
        bool loggedOn;
        int kind;
        const char* refusal;  // what the user is told besides the failure, in order
        bool managerShown;
    } const cases[] = {
        {"before the logon", false, kUserAdministrator, "Повторить попытку подключения?", false},
        {"an ordinary user", true, kUserOrdinary, "Отказано в доступе", false},
        {"an administrator", true, kUserAdministrator, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdmStartUpHooks() = {};
        int terminated = 0;
        QStringList shownFor;
        AdmStartUpHooks().Terminate = [&] { ++terminated; };
        // The hook gets the alias, BROKEN, whereas the failure message names the NOSUCH behind it.
        // The two names differ so that the test can tell which of them is passed on.
        AdmStartUpHooks().ShowDBAdmin = [&](const QString& alias) { shownFor << alias; };
        adm.LoggedOn = c.loggedOn;
        adm.CurrentUser.Kind = c.kind;
        prompts.Answer(mrOk, QStringLiteral("Не установить связь с 'NOSUCH' !"));
        // The first answer is for the failure box. The second depends on the case: Cancel to the
        // retry question before the logon, OK to the refusal of an ordinary user, and none for the
        // administrator, who is shown the manager instead.
        if (c.refusal) prompts.Answer(c.loggedOn ? mrOk : mrCancel, QString::fromUtf8(c.refusal));
        EXPECT_FALSE(ConnectAlias(QStringLiteral("BROKEN"), false, true));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(shownFor, c.managerShown ? QStringList{QStringLiteral("BROKEN")} : QStringList());
        EXPECT_EQ(terminated, 1) << "a connection left broken ends the program";
    }
    AdmStartUpHooks() = {};
    LogonCallbacks() = TLogonCallbacks();
    AliasMan().Clear();
}

// Each test above runs once per driver, so the two of them make four runs.
INSTANTIATE_TEST_SUITE_P(Drivers, StartUpServerTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         AdminDriverName);
