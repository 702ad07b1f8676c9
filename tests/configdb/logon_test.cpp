// The start-up logon over logical aliases: which aliases connect, the attempts and what ends
// them, a reserve database chosen for the run, the session scripts, and second connections.

#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Writes the text as the program's INI files are stored here, in code page 1251 with CRLF line
// ends. The text must come with bare "\n", because an existing "\r\n" would become "\r\r\n". A
// file that can't be opened records a failure and returns from this helper, not from the calling
// test.
void WriteIni(const QString& path, const QString& text)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ToCp1251(crlf));
}

// Gives the raw bytes, so that comparing two results also notices changed line ends or encoding. A
// file that can't be opened gives an empty array.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds one alias section. The two strings are filled in together, then lp takes %3 and type
// takes %4, the reverse of their order in the parameter list. Section("TRAMIN", "FBMAIN", akAll,
// 1) gives [TRAMIN] with BdeAlias=FBMAIN, LP=1 and the number of akAll as Type.
QString Section(const char* name, const char* bdeAlias, int type, int lp = 0)
{
    return QStringLiteral("[%1]\nBdeAlias=%2\nLP=%3\nType=%4\n").arg(QLatin1String(name), QLatin1String(bdeAlias)).arg(lp).arg(type);
}

// Logs on with the dialogs replaced by callbacks. The logon works on global state (configuration,
// main database, callbacks, alias list), so SetUp puts fresh values there and TearDown takes them
// away. Tests steer it through `choices`, `loginAnswer` and `loggedOn`, and read the counters
// afterwards.
class LogonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousConfig = SetConfigDB(&config);
        DBDop() = TDBDop();
        LogonCallbacks() = TLogonCallbacks();
        // Plays the login dialog: each call takes the next database name from `choices`, and an
        // empty queue means the user cancelled. The counter goes up before that check, so a
        // cancelled dialog is counted as well.
        LogonCallbacks().ShowLoginDialog = [this](TLogonInfo& info) {
            ++dialogs;
            if (choices.empty()) return false;
            info.UserName = QStringLiteral("ADMIN");
            info.Password = QStringLiteral("x");
            info.Database = choices.front();
            choices.pop_front();
            return true;
        };
        // Notes where the main database was at the moment of the login check, which shows what had
        // been connected by then. It stays empty if there was no main database.
        LogonCallbacks().Login = [this](const TLogonInfo&) {
            loginSaw = DBDop().Database ? DBDop().Database->Location() : QString();
            return loginAnswer;
        };
        LogonCallbacks().Terminate = [this] { ++terminated; };
        LogonCallbacks().LoggedOn = [this] { return loggedOn; };
    }
    void TearDown() override
    {
        // Connections are closed first, while the callbacks and the alias list still stand. The
        // callbacks capture this fixture and `config` is its member, so the globals must let go of
        // both before the fixture is destroyed.
        CloseLogonConnections();
        Session().CloseAll();
        DBDop() = TDBDop();
        LogonCallbacks() = TLogonCallbacks();
        AliasMan().Clear();
        SetConfigDB(previousConfig);
    }
    QString Ini() const { return inst.File(QLatin1String(kAliasIniFileName)); }
    // Registers a SQLite alias whose file lies in the installation folder. The tests don't make
    // the file themselves; the alias carries CREATE=TRUE for that.
    void AddSqlite(const QString& alias, const QString& file)
    {
        Session().AddAlias(alias, QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + inst.Path(), QStringLiteral("DATABASE NAME=") + file,
                            QStringLiteral("CREATE=TRUE")});
    }

    TestInstallation inst;
    ScriptedPrompts prompts;
    TConfigDB config;
    TConfigDB* previousConfig = nullptr;
    std::deque<QString> choices;
    bool loginAnswer = true;
    bool loggedOn = false;
    int dialogs = 0;
    int terminated = 0;
    QString loginSaw;
};

class LogonOnServer : public LogonTest, public ::testing::WithParamInterface<TestDriver> {};

}  // namespace

// Without tramindb.ini the two standard aliases connect and the file is written; the alias
// meant only for the other kind of installation is left alone.
TEST_P(LogonOnServer, EveryApplicableAliasConnects)
{
    // Held for the whole test, as the logon is expected to use this very object as the main
    // database and not to open one of its own.
    auto main = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("TRAMIN"));
    AddSqlite(QStringLiteral("SQLSIDE"), QStringLiteral("sqlside.db"));
    AddSqlite(QStringLiteral("FILESIDE"), QStringLiteral("fileside.db"));
    const bool server = IsFirebird(GetParam());
    WriteIni(Ini(), Section("TRAMIN", "TRAMIN", akAll) + Section("SQLONLY", "SQLSIDE", akSqlOnly) +
                        Section("FILEONLY", "FILESIDE", akFileOnly));
    // Taken after the file is written and before the logon, so the comparison at the end shows
    // whether the logon touched it.
    const QByteArray before = Bytes(Ini());
    choices = {QStringLiteral("TRAMIN")};
    EXPECT_TRUE(LogonAndConnect(QString()));
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(dialogs, 1);
    ASSERT_NE(DBDop().Database, nullptr);
    EXPECT_EQ(DBDop().Database, main.get());
    EXPECT_TRUE(main->Connected());
    // ServerKind is 4 for Firebird and 0 for SQLite here.
    EXPECT_EQ(main->ServerKind(), server ? 4 : 0);
    EXPECT_FALSE(loginSaw.isEmpty());
    // TraminTMP is not among the sections written above, yet it is known and connected. The file
    // keeps its bytes, so the alias was added in memory only.
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("TraminTMP"))->Connected);
    // Exactly one of these two connects: SQLONLY when the main database is Firebird, FILEONLY when
    // it is SQLite.
    EXPECT_EQ(AliasMan().FindAlias(QStringLiteral("SQLONLY"))->Connected, server);
    EXPECT_EQ(AliasMan().FindAlias(QStringLiteral("FILEONLY"))->Connected, !server);
    EXPECT_EQ(Bytes(Ini()), before);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// The name generator makes the driver's name the suffix of each test, so a failure tells which
// driver it belongs to.
INSTANTIATE_TEST_SUITE_P(Drivers, LogonOnServer, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The main database on a Firebird server, its password given at the login prompt: the right
// one logs on; a wrong one, and a server that is down, are told with the alias and the
// server named, and another attempt is offered.
TEST_F(LogonTest, AServerDatabaseTakesThePasswordOfTheLoginPromptAndNamesTheServerWhenRefused)
{
    {
        // This half needs no Firebird server: it takes a free port on the local machine, where a
        // connection is expected to be refused. It stands before the skip below and so runs on
        // machines without a server too.
        const QString server = QStringLiteral("127.0.0.1/%1").arg(FreeLoopbackPort());
        Session().AddAlias(QStringLiteral("FBDOWN"), QStringLiteral("INTRBASE"),
                           {QStringLiteral("SERVER NAME=") + server + QStringLiteral(":/data/tramin.fdb")});
        WriteIni(Ini(), Section("TRAMIN", "TRAMIN", akAll) + Section("BROKEN", "FBDOWN", akAll));
        choices = {QStringLiteral("TRAMIN")};
        // The message names the database alias 'FBDOWN', not the logical alias BROKEN that refers
        // to it, and then the server with its port.
        prompts.Answer(mrOk, QStringLiteral("Не установить связь с 'FBDOWN' !\nНет связи с сервером базы данных ") + server +
                                 QLatin1Char('\n'));
        prompts.Answer(mrCancel, QStringLiteral("Повторить попытку подключения?"));
        EXPECT_FALSE(LogonAndConnect(QString()));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
        // Clears what the first half left behind, much as TearDown does, so that the second half
        // starts from a fresh logon.
        CloseLogonConnections();
        Session().CloseAll();
        AliasMan().Clear();
        terminated = 0;
    }
    TestFirebirdServer* server = TestFirebirdServer::Get();
    if (!server) GTEST_SKIP() << "Firebird server: " << TestFirebirdServer::Reason().toStdString();
    auto main = MakeTestDatabase(TestDriver::FirebirdServer, inst.Path(), QStringLiteral("FBMAIN"));
    main->Params.clear();  // the password comes from the prompt only
    WriteIni(Ini(), Section("TRAMIN", "FBMAIN", akAll, 1));
    choices = {QStringLiteral("TRAMIN"), QStringLiteral("TRAMIN")};
    // Appending a character to the real password gives one that is wrong whatever the real one is.
    prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(server->Password() + QStringLiteral("x"));
    prompts.Answer(mrOk, QStringLiteral("Не установить связь с 'FBMAIN' !\nСервер базы данных ") + server->Server() +
                             QStringLiteral(" не принял имя пользователя или пароль\n"));
    // Retry leads to the name and password being asked again, and the next pair of answers is the
    // right one.
    prompts.Answer(mrRetry, QStringLiteral("Повторить попытку подключения?"));
    prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(server->Password());
    EXPECT_TRUE(LogonAndConnect(QString()));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(terminated, 0);
    ASSERT_NE(DBDop().Database, nullptr);
    EXPECT_TRUE(DBDop().Database->Connected());
    EXPECT_EQ(DBDop().Database->ServerKind(), 4);
    // The expected place is made by the server helper from the local file name, so the test
    // depends on neither the server's address nor its path rules.
    EXPECT_EQ(DBDop().Database->Location(), server->DatabaseName(inst.File(QStringLiteral("FBMAIN.fdb"))));
    // The wrong password contains the right one, so this single check finds either of them in a
    // message.
    for (const auto& s : prompts.shown()) EXPECT_FALSE(s.text.contains(server->Password()));
}

TEST_F(LogonTest, AMissingFileIsWrittenWithTheStandardAliases)
{
    // No INI file is written beforehand, so the logon has to supply both aliases itself. They are
    // then looked up in the alias list as well as expected on disk.
    choices = {QStringLiteral("TRAMIN")};
    EXPECT_TRUE(LogonAndConnect(QString()));
    EXPECT_TRUE(QFileInfo::exists(Ini()));
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("TRAMIN"))->Connected);
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("TraminTMP"))->Connected);
}

// A reserve database chosen at the logon stands for "TRAMIN" in this run only: the file
// keeps "TRAMIN" as it was.
TEST_F(LogonTest, AReserveDatabaseStandsForTheMainOneInThisRunOnly)
{
    AddSqlite(QStringLiteral("MAINDB"), QStringLiteral("main.db"));
    AddSqlite(QStringLiteral("SPAREDB"), QStringLiteral("spare.db"));
    WriteIni(Ini(), Section("TRAMIN", "MAINDB", akAll) + Section("SPARE", "SPAREDB", akReserve));
    const QByteArray before = Bytes(Ini());
    choices = {QStringLiteral("SPARE")};
    EXPECT_TRUE(LogonAndConnect(QString()));
    // The login check already sees the spare file as the main database, although the TRAMIN
    // section points to MAINDB.
    EXPECT_TRUE(loginSaw.endsWith(QStringLiteral("spare.db"))) << loginSaw.toStdString();
    // The reserve database is open under the main alias, so its own entry is not marked as
    // connected.
    EXPECT_FALSE(AliasMan().FindAlias(QStringLiteral("SPARE"))->Connected);
    EXPECT_EQ(Bytes(Ini()), before);
}

// "Смена БД" without a reserve database says so and offers no dialog; with one, its dialog
// offers it and a cancel keeps the main database as it was.
TEST_F(LogonTest, TheDatabaseSwitchTellsWhenThereIsNoReserveDatabase)
{
    AddSqlite(QStringLiteral("MAINDB"), QStringLiteral("main.db"));
    AddSqlite(QStringLiteral("SPAREDB"), QStringLiteral("spare.db"));
    WriteIni(Ini(), Section("TRAMIN", "MAINDB", akAll));
    choices = {QStringLiteral("TRAMIN")};
    ASSERT_TRUE(LogonAndConnect(QString()));
    QStringList offered;
    // Notes the reserve aliases at the moment the dialog would open, then answers as a cancel
    // does.
    LogonCallbacks().SelectDatabaseDialog = [&](QString&) {
        offered = ReserveAliasNames();
        return false;
    };
    prompts.Answer(mrOk, QStringLiteral("Не описано ни одной резервной базы данных"));
    EXPECT_FALSE(ChooseDatabase());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(offered.isEmpty());

    TAliasInfo spare;
    // Copies every setting of the connected TRAMIN alias, then gives the copy its own name and
    // type. Database is cleared so that the copy doesn't carry TRAMIN's connection with it.
    spare.Assign(*AliasMan().FindAlias(QStringLiteral("TRAMIN")));
    spare.Name = QStringLiteral("SPARE");
    spare.Type = akReserve;
    spare.Database = nullptr;
    ASSERT_TRUE(AliasMan().SaveAlias(spare));
    // The first call has already shown its notice. Counting from here proves that the second call
    // shows no box of its own.
    const size_t shown = prompts.shown().size();
    EXPECT_FALSE(ChooseDatabase());
    EXPECT_EQ(offered, QStringList{QStringLiteral("SPARE")});
    EXPECT_EQ(prompts.shown().size(), shown);
    EXPECT_TRUE(AliasMan().FindAlias(QStringLiteral("TRAMIN"))->Connected);
}

// Three refused attempts and a cancelled dialog end the logon and ask the program to end;
// a cancel shows nothing and asks no further attempt.
TEST_F(LogonTest, RefusedAttemptsAndCancelEndTheProgram)
{
    loginAnswer = false;
    // Four choices are queued but three dialogs are expected, so it is the logon's own limit that
    // ends the attempts and not the queue running out.
    choices = {QStringLiteral("TRAMIN"), QStringLiteral("TRAMIN"), QStringLiteral("TRAMIN"), QStringLiteral("TRAMIN")};
    EXPECT_FALSE(LogonAndConnect(QString()));
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(terminated, 1);

    dialogs = terminated = 0;
    // With the queue empty the first dialog is cancelled, and the logon ends after that one dialog
    // instead of using up its three attempts.
    choices.clear();
    EXPECT_FALSE(LogonAndConnect(QString()));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(terminated, 1);
    // Covers both halves: a login check that answers false brings up no message of its own, and
    // neither does a cancel.
    EXPECT_TRUE(prompts.shown().empty());
}

// An error of an attempt is shown and counts as a refused attempt; the next one may succeed.
TEST_F(LogonTest, AnErrorOfAnAttemptIsShownAndTheNextOneMaySucceed)
{
    int calls = 0;
    LogonCallbacks().Login = [&](const TLogonInfo&) -> bool {
        if (++calls == 1) throw Exception(QStringLiteral("Пользователь не найден"));
        // Abort() raises the silent exception, so this attempt fails without a box. The third
        // call, the last one the logon allows, succeeds.
        if (calls == 2) Abort();
        return true;
    };
    choices = {QStringLiteral("TRAMIN"), QStringLiteral("TRAMIN"), QStringLiteral("TRAMIN")};
    prompts.Answer(mrOk, QStringLiteral("Пользователь не найден"));
    EXPECT_TRUE(LogonAndConnect(QString()));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// Before anybody has logged on, a connection that fails offers another try or the end, never
// the database administrator's dialog.
TEST_F(LogonTest, AFailedConnectionBeforeTheLogonOffersRetryOrQuit)
{
    bool adminDialog = false;
    LogonCallbacks().ShowDBAdmin = [&](const QString&) { adminDialog = true; };
    // NOSUCH is not registered with the session, so BROKEN can't connect while TRAMIN can.
    WriteIni(Ini(), Section("TRAMIN", "TRAMIN", akAll) + Section("BROKEN", "NOSUCH", akAll));
    choices = {QStringLiteral("TRAMIN")};
    prompts.Answer(mrOk, QStringLiteral("Не установить связь с 'NOSUCH' !"));
    // Retry tries the connection again without another login dialog, which is why the same error
    // is answered twice while `dialogs` stays at 1.
    prompts.Answer(mrRetry, QStringLiteral("Повторить попытку подключения?"));
    prompts.Answer(mrOk, QStringLiteral("Не установить связь с 'NOSUCH' !"));
    prompts.Answer(mrCancel, QStringLiteral("Повторить попытку подключения?"));
    EXPECT_FALSE(LogonAndConnect(QString()));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(dialogs, 1);
    // The exact number of requests to end the program is left open here. The counter is set back
    // to zero before the next part, where it must be exactly 1.
    EXPECT_GE(terminated, 1);
    EXPECT_FALSE(adminDialog);
    EXPECT_TRUE(loginSaw.isEmpty());

    // After the logon the administrator's dialog is offered; a connection it does not
    // repair ends the program.
    loggedOn = true;
    terminated = 0;
    prompts.Answer(mrOk, QStringLiteral("Не установить связь с 'NOSUCH' !"));
    // The alias is found although it is written in lower case. ShowDBAdmin is called and repairs
    // nothing, so the connection is given up and the program is asked to end.
    EXPECT_FALSE(ConnectAlias(QStringLiteral("broken"), false, true));
    EXPECT_TRUE(adminDialog);
    EXPECT_EQ(terminated, 1);

    // An alias that isn't in the list gets a message of its own, worded differently from the one
    // for a failed connection.
    prompts.Answer(mrOk, QStringLiteral("Псевдоним 'NOTHING' не найден в списке допустимых псевдонимов!"));
    EXPECT_FALSE(ConnectAlias(QStringLiteral("NOTHING"), true, true));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(LogonTest, SessionScriptsByDriver)
{
    // The session knows the driver of each alias, and the script is chosen by that driver. The
    // Oracle and MSSQL aliases have no parameters, as nothing connects to them.
    Session().AddAlias(QStringLiteral("ORA"), QStringLiteral("ORACLE"), {});
    Session().AddAlias(QStringLiteral("MS"), QStringLiteral("MSSQL"), {});
    AddSqlite(QStringLiteral("LITE"), QStringLiteral("lite.db"));
    struct Case {
        const char* bdeAlias;
        bool ora8;
        QString script;
    } cases[] = {
        {"ORA", true,
         "alter session set NLS_DATE_FORMAT=\"DD.MM.YYYY\"\n/\nalter session set NLS_DATE_LANGUAGE=\"AMERICAN\"\n/\n"
         "alter session set NLS_SORT=BINARY"},
        {"ORA", false, "alter session set NLS_DATE_FORMAT=\"DD-MON-YYYY\""},
        {"MS", true, "set dateformat dmy"},
        {"LITE", true, ""},
        {"NOSUCH", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bdeAlias);
        TAliasInfo info;
        info.Name = QStringLiteral("X");
        info.BdeAlias = QLatin1String(c.bdeAlias);
        info.Ora8Support = c.ora8;
        EXPECT_EQ(GetSessionScript(info), c.script);
    }
}

// A second connection beside the main one: the one of that name when there is one, none
// while the source is closed, and on the main database only for the user logged on.
TEST_F(LogonTest, SecondConnections)
{
    choices = {QStringLiteral("TRAMIN")};
    ASSERT_TRUE(LogonAndConnect(QString()));
    // Starts as true so that the false expected below must have been written by the call.
    bool created = true;
    // The first argument names the connection, the second the open database it is made from. A
    // connection of that name already exists, so the session's own object comes back and must not
    // be deleted by the caller. That is what `created` tells.
    EXPECT_EQ(CreateTempConnection(QStringLiteral("TraminTMP"), QStringLiteral("TRAMIN"), false, &created),
              Session().FindDatabase(QStringLiteral("TraminTMP")));
    EXPECT_FALSE(created);
    EXPECT_EQ(CreateTempConnection(QStringLiteral("TMP_NEW"), QStringLiteral("NOT_OPEN"), false, &created), nullptr);

    bool userChecked = true;
    QString checkedOn;
    // The check receives the name of the new connection, not that of the main database it was made
    // from.
    LogonCallbacks().CheckCurrentUser = [&](const QString& database) {
        checkedOn = database;
        return userChecked;
    };
    // A connection reported as created belongs to the caller, hence the unique_ptr. It is released
    // below before the refused case begins.
    std::unique_ptr<TDatabase> second(CreateTempConnection(QStringLiteral("TMP_LOCKOPER"), QStringLiteral("TRAMIN"), false, &created));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(created);
    EXPECT_TRUE(second->Connected());
    EXPECT_EQ(second->Location(), DBDop().Database->Location());
    EXPECT_EQ(checkedOn, QStringLiteral("TMP_LOCKOPER"));
    second.reset();

    userChecked = false;
    try {
        std::unique_ptr<TDatabase> refused(CreateTempConnection(QStringLiteral("TMP_X"), QStringLiteral("TRAMIN"), false));
        // Reached only if the refusal raised no exception, which must fail the test.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("При создании временного подключения не удалось пройти аутентификацию"));
    }
    // The refused connection had been set up under this name. After the exception the session must
    // no longer know it.
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("TMP_X")), nullptr);
}

TEST_F(LogonTest, TheLogonsParametersAreDeclaredOnce)
{
    TDescript* table = LogonParamDescripts();
    QStringList keys;
    // The table has no separate length; an entry with an empty name ends it.
    for (int i = 0; !table[i].Name.isEmpty(); ++i) keys << table[i].Name;
    EXPECT_EQ(keys.size(), 15);
    EXPECT_TRUE(keys.contains(QStringLiteral("cfg_autorefresh")));
    choices = {QStringLiteral("TRAMIN"), QStringLiteral("TRAMIN")};
    // Two logons in one run must not register the parameters twice, which the count of 1 below
    // checks on the first entry.
    ASSERT_TRUE(LogonAndConnect(QString()));
    ASSERT_TRUE(LogonAndConnect(QString()));
    // Compares addresses: the configuration must refer to the table's own entry, not to a copy.
    // Index 12 lies within the 15 entries counted above.
    EXPECT_EQ(config.FindDescript(QStringLiteral("KFG_USEROUNDN"), 0), &table[12]);
    EXPECT_EQ(std::count(config.DescList.begin(), config.DescList.end(), &table[0]), 1);
}
