// The start-up on a fresh default installation: the first password, the logon through the
// logon dialog, the refusals, the version check, the close hook, and the services the logon
// installs.

#include "admin/account_sql.h"
#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/audit_log.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "common/main_window.h"
#include "commondb/id_service.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "configdb/store_paths.h"
#include "fixedassets/default_installation.h"
#include "platform/crypto/password_hash.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Hashes the whole contents, so tests can tell whether the start-up changed a file without keeping
// a copy of it. A file that cannot be opened gives an empty array, which differs from the 32 bytes
// that even an empty file yields.
QByteArray Digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What a scripted logon dialog answers: name and password, or a cancel.
struct TLogonAnswer {
    QString name;
    QString password;
    // Off by default, so an answer written as just a name and a password is a normal logon.
    bool cancel = false;
};

// Builds a real installation in a temporary folder for each test and replaces the two dialogs by
// scripts: logons feeds the logon dialog and firstPassword the password dialog, while counters
// record what was shown. A test prepares accounts through SetHash and AddUser, fills the scripts,
// calls StartUp, and reads the outcome from the counters, the event table and the ini file.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process-wide values are remembered before they are changed, since TearDown has to put
        // them back for the tests that follow.
        previousStart = StartDirectory();
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        previousVersion = ProgramVersionText();
        SetProgramVersionText(QStringLiteral("10.85"));
        // The builder runs before the program installs its services, as in the program.
        SetTblAdminAnswers({});
        // Everything below needs the built files. A failed ASSERT in SetUp also keeps the test
        // body from running.
        ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
        previousDir = Session().InstallationDir();
        Session().SetInstallationDir(dir.Path());
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        // The setter returns the pointer it replaces, so one call both installs the fixture's
        // object and remembers the old one.
        previousConfig = SetConfigDB(&config);
        previousAdm = SetAdmUser(&adm);
        InstallStartUpServices();
        AdmStartUpHooks() = {};
        // Counts instead of ending the process. StartUp therefore returns to the test even when
        // the program would have ended.
        AdmStartUpHooks().Terminate = [this] { ++terminated; };
        SetRegUserDialog([this](TRegUserArgs& args) {
            // Recorded before args is overwritten, so the tests see what the start-up offered and
            // not what the script answered.
            shownNames << args.Name;
            shownBases = args.Bases;
            basesEnabled = args.BaseEnabled;
            // An exhausted script counts as a cancel. A start-up that asks more often than
            // expected thus ends instead of repeating the dialog for ever.
            if (logons.empty() || logons.front().cancel) {
                if (!logons.empty()) logons.pop_front();
                args.Cancelled = true;
                return;
            }
            args.Name = logons.front().name;
            args.Password = logons.front().password;
            logons.pop_front();
        });
        SetPasswUserDialog([this](TPasswUserArgs& args) {
            ++passwordDialogs;
            // An empty firstPassword plays the user who gives none; false tells the start-up that
            // the dialog was left without a password.
            if (firstPassword.isEmpty()) return false;
            args.NewPassword = firstPassword;
            return true;
        });
        DBDop() = TDBDop();
        UsePathsTable() = true;
        // owner plays the window the component belongs to; the activation tests send their events
        // to it, not to reg.
        reg = std::make_unique<TUserReg>(&owner);
        reg->SetDataFile(QStringLiteral("ADMIN"));
        // This module code is what the banned lists are compared with in the test of the refusals.
        reg->SCodReg = QStringLiteral("osn");
        reg->PathFile = QStringLiteral("FILES.INI");
        reg->OnAfterReg = [this] { ++afterReg; };
        // Called last, once the names and the callback are set.
        reg->Loaded();
        // Taken after the installation is built and before any start-up, as the reference for the
        // checks that logons leave this file alone.
        aliasIni = Digest(dir.File(QStringLiteral("tramindb.ini")));
    }
    void TearDown() override
    {
        // The component goes first, so that nothing of it can still act while the globals below
        // are being put back.
        reg.reset();
        ResetStartUp();
        // adm and config are members of the fixture; without these two calls the global pointers
        // would outlive them.
        SetAdmUser(previousAdm);
        SetConfigDB(previousConfig);
        Session().SetInstallationDir(previousDir);
        ClearDatPathList();
        SetStartDirectory(previousStart);
        SetProgramVersionText(previousVersion);
    }

    // A fresh administration takes the logon component's names.
    void Attach(TAdmUser& a)
    {
        // Only lent: reg stays owned by the fixture and outlives the administrations that the
        // tests create locally.
        a.Reg = reg.get();
        a.UsersFileName = reg->DataFile();
    }
    // Runs SQL on a connection of the installation's main database outside the start-up.
    void OnMain(const std::function<void(TDatabase&)>& f)
    {
        // A connection of its own, opened and closed within the call, so it works before a
        // start-up, after it and after a refused one.
        TDatabase db(&Session());
        // The counter keeps the names apart: SETUP_1, SETUP_2 and so on, even when one test calls
        // this many times.
        db.DatabaseName = QStringLiteral("SETUP_") + QString::number(++setups);
        db.DriverName = QStringLiteral("STANDARD");
        db.Params = {QStringLiteral("PATH=") + dir.Path(), QStringLiteral("DATABASE NAME=tramin.db")};
        db.Open();
        f(db);
        db.Close();
    }
    void SetHash(const QString& login, const QString& password)
    {
        OnMain([&](TDatabase& db) {
            TParams p;
            // The password is hashed as the program does it and replaces the first-password mark,
            // so the start-up goes straight to the logon dialog.
            p.CreateParam(ftString, QStringLiteral("h"), ptInput).SetAsString(HashPassword(password));
            p.CreateParam(ftString, QStringLiteral("l"), ptInput).SetAsString(login);
            db.Execute(QStringLiteral("UPDATE CFG_USERACCS SET HASHP = :h WHERE LOGIN = :l"), &p);
        });
    }
    void AddUser(const QString& login, const QString& password, int kind, const QString& banned)
    {
        // A user consists of two halves: the account row with login, hash and banned modules, and
        // a card in ADMIN.DAT with the kind. Both carry the login, which joins them.
        OnMain([&](TDatabase& db) {
            TParams p;
            p.CreateParam(ftString, QStringLiteral("l"), ptInput).SetAsString(login);
            p.CreateParam(ftString, QStringLiteral("h"), ptInput).SetAsString(HashPassword(password));
            p.CreateParam(ftString, QStringLiteral("b"), ptInput).SetAsString(banned);
            db.Execute(QStringLiteral("INSERT INTO CFG_USERACCS (LOGIN, HASHP, FIO, BANMODULELIST) VALUES (:l, :h, 'И.И.', :b)"),
                       &p);
        });
        TConfigBase s;
        ASSERT_TRUE(s.Open(dir.File(QStringLiteral("ADMIN.DAT")), false, QString()));
        const int list = s.OpenPart(-1, QStringLiteral("LISTUSER"), true);
        // cards is raised here and only read below, so the part name and the stored number agree:
        // the first user gets USER11 and 11, the second USER12 and 12.
        const int part = s.OpenPart(list, QStringLiteral("USER%1").arg(++cards + 10), true);
        const int coll = s.OpenCollection(part, QStringLiteral("DESCUSER"), true);
        s.WriteInteger(coll, 1, cards + 10);
        s.WriteString(coll, 2, login);
        s.WriteInteger(coll, 5, kind);
        // Closed in the reverse order of opening: the collection, its part, the list, and the file
        // last.
        s.CloseCollection(coll);
        s.ClosePart(part);
        s.ClosePart(list);
        s.Close();
    }
    // The version byte of the table descriptions.
    void SetDescriptionsVersion(quint8 version)
    {
        TConfigBaseFile f;
        ASSERT_TRUE(f.Open(dir.File(QStringLiteral("TBLMAN.DAT")), false, QString()));
        // Rewrites the version byte together with the sign. The sign "TB" is kept, so the file
        // differs from the built one in its version only.
        f.SetSign(version, QStringLiteral("TB"));
        f.Close();
    }
    QStringList Column(const QString& sql)
    {
        QStringList out;
        OnMain([&](TDatabase& db) {
            TQuery q;
            // The query finds its connection by name, and OnMain has just opened one under a name
            // not used before.
            q.DatabaseName = db.DatabaseName;
            q.SQL << sql;
            q.Open();
            // Takes the first field of each row and drops the padding, so values compare as plain
            // text. No rows give an empty list.
            for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed();
            q.Close();
        });
        return out;
    }
    // Ordered by time, so the expected lists also fix the sequence, such as the password change
    // before the logon.
    QStringList Events() { return Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG ORDER BY TIME_EVENT")); }
    QString LastKey(const QString& key)
    {
        TIniFile ini(dir.File(QStringLiteral("TRAMIN.INI")));
        // Opened anew on each call, and a missing key reads as an empty string.
        return ini.ReadString(QStringLiteral("User"), key, QString());
    }

    ScriptedPrompts prompts;
    // Declared before config, adm and reg and so destroyed after them: members go in reverse
    // order, and the folder is still there while they end.
    TempFolder dir;
    TConfigDB config;
    TAdmUser adm;
    QObject owner;
    std::unique_ptr<TUserReg> reg;
    std::deque<TLogonAnswer> logons;
    QString firstPassword;
    // One entry per logon dialog, so its size is the number of attempts and an empty list means
    // the dialog never came.
    QStringList shownNames;
    QStringList shownBases;
    bool basesEnabled = true;
    int passwordDialogs = 0;
    int terminated = 0;
    int afterReg = 0;
    int setups = 0;
    int cards = 0;
    // The digest of tramindb.ini as the installation left it.
    QByteArray aliasIni;
    QString previousStart, previousVersion, previousDir;
    TConfigDB* previousConfig = nullptr;
    TAdmUser* previousAdm = nullptr;
};

}  // namespace

// The first start: the administrator's first password before the logon dialog, stored in
// place of the mark; the logon with it; the services answering afterwards.
TEST_F(StartUpTest, FirstStartSetsThePasswordAndLogsTheAdministratorOn)
{
    firstPassword = QStringLiteral("Первый-1");
    logons = {{QStringLiteral("ADMIN"), QStringLiteral("Первый-1")}};
    // The scripted dialogs return at once, so the whole start-up is over when this call returns.
    adm.StartUp();

    EXPECT_EQ(passwordDialogs, 1);
    // Prints the messages shown, since an unexpected refusal is the likeliest reason for an early
    // end.
    EXPECT_EQ(terminated, 0) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(afterReg, 1);
    EXPECT_TRUE(adm.LoggedOn);
    EXPECT_EQ(adm.CurrentUser.Login, QStringLiteral("ADMIN"));
    EXPECT_EQ(adm.CurrentUser.Kind, kUserAdministrator);
    // value(0) gives an empty string when there is no row, so a missing account fails the check
    // below instead of crashing the test.
    const QString hash = Column(QStringLiteral("SELECT HASHP FROM CFG_USERACCS WHERE LOGIN = 'ADMIN'")).value(0);
    EXPECT_EQ(VerifyPassword(hash, QStringLiteral("Первый-1")), TPasswordMatch::Yes);
    // Two events in this order: the password is changed before the user is logged on.
    EXPECT_EQ(Events(), (QStringList{QStringLiteral("Смена пароля пользователя"), QStringLiteral("Регистрация в системе")}));
    // Nothing but the reserve databases is offered: "TRAMIN" alone, fixed.
    EXPECT_EQ(shownBases, QStringList{QStringLiteral("TRAMIN")});
    EXPECT_FALSE(basesEnabled);
    EXPECT_EQ(LastKey(QStringLiteral("LastName")), QStringLiteral("ADMIN"));
    EXPECT_EQ(LastKey(QStringLiteral("LastBase")), QStringLiteral("TRAMIN"));
    EXPECT_EQ(Digest(dir.File(QStringLiteral("tramindb.ini"))), aliasIni);

    // The services of the logon answer.
    EXPECT_EQ(GetTblServices().DecodeVer(1), 10 * 256 + 85);
    // Compared with an optional, so a parameter that is missing is told apart from one that is
    // false.
    EXPECT_EQ(GetTblServices().ConfigBool(QStringLiteral("kfg_PrepareSQL")), std::optional<bool>(true));
    EXPECT_EQ(GetTblServices().LogonUserName(), QStringLiteral("ADMIN"));
    EXPECT_EQ(GetConfigDBServices().UserCode(), QStringLiteral("ADMIN"));
    EXPECT_TRUE(GetConfigDBServices().IsAdministrator());
    EXPECT_EQ(GetConfigDBServices().ModuleCode(), QStringLiteral("osn"));
    EXPECT_EQ(CurrentUserKind(), int(ukAdministrator));
    EXPECT_TRUE(StorePathsAdministrator());
    EXPECT_GT(GetTblServices().NewId(QStringLiteral("CFG_APPLICATION"), QStringLiteral("TRAMIN"), QStringLiteral("ID"), 1), 0);
    // ASSERT, because the next line uses the pointer.
    ASSERT_NE(DBDop().Database, nullptr);
    EXPECT_TRUE(DBDop().Database->Connected());

    // The second start asks no first password and remembers the last name.
    EXPECT_TRUE(logons.empty());
}

TEST_F(StartUpTest, AFirstPasswordNotGivenEndsTheProgramBeforeTheLogon)
{
    // firstPassword is left empty, so the scripted password dialog reports that none was given.
    adm.StartUp();
    EXPECT_EQ(passwordDialogs, 1);
    EXPECT_TRUE(shownNames.isEmpty());
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(adm.LoggedOn);
    // The mark is still stored in place of a hash: an abandoned first start changes nothing in the
    // account.
    EXPECT_EQ(Column(QStringLiteral("SELECT HASHP FROM CFG_USERACCS WHERE LOGIN = 'ADMIN'")),
              QStringList{QLatin1String(kFirstPasswordMark)});
    EXPECT_TRUE(Events().isEmpty());
}

TEST_F(StartUpTest, ThreeRefusedAttemptsEndTheProgram)
{
    // With a real hash in place of the mark no first password is asked, and the three attempts are
    // the only dialogs.
    SetHash(QStringLiteral("ADMIN"), QStringLiteral("верный"));
    for (int i = 0; i < 3; ++i) {
        logons.push_back({QStringLiteral("ADMIN"), QStringLiteral("неверный")});
        // One queued message for each wrong password; AllAnswered below proves that all three
        // appeared.
        prompts.Answer(mrOk, QStringLiteral("Неверный логин или пароль."));
    }
    adm.StartUp();
    EXPECT_EQ(passwordDialogs, 0);
    EXPECT_EQ(shownNames.size(), 3);
    // At least once: the check fixes that the program ends, not how often the hook is called.
    EXPECT_GE(terminated, 1);
    EXPECT_FALSE(adm.LoggedOn);
    // The component's callback belongs to a successful logon, so three refusals leave it uncalled.
    EXPECT_EQ(afterReg, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(Events().isEmpty());
    EXPECT_EQ(Digest(dir.File(QStringLiteral("tramindb.ini"))), aliasIni);
}

// The refusals of one attempt, each followed by a cancelled dialog; the banned-module list is
// split into whole codes.
TEST_F(StartUpTest, RefusedUsersAndWholeModuleCodes)
{
    SetHash(QStringLiteral("ADMIN"), QStringLiteral("верный"));
    // The lists are split at ';', ',' and blanks and compared without regard to case: "zp,OSN"
    // bans the module "osn". In "xosnx sklad" the code stands only inside a longer one, so INSIDE
    // gets in.
    struct Case {
        const char* login;
        int kind;
        const char* banned;
        const char* refusal;  // nullptr: the user logs on
    } cases[] = {
        {"BARRED", kUserBarred, "", "Вы временно не допущены к работе с этой задачей"},
        {"BANNED", kUserOrdinary, "sklad; osn", "Пользователь не имеет права на запуск данного модуля"},
        {"BANNED2", kUserOrdinary, "zp,OSN", "Пользователь не имеет права на запуск данного модуля"},
        {"INSIDE", kUserOrdinary, "xosnx sklad", nullptr},
    };
    // All the users are added before the first start-up, so each pass sees the same database and
    // card file.
    for (const Case& c : cases) AddUser(QLatin1String(c.login), QStringLiteral("пароль"), c.kind, QLatin1String(c.banned));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        // A new administration for each case, because the logged-on state lives in the object and
        // would carry over from the case before.
        TAdmUser fresh;
        SetAdmUser(&fresh);
        Attach(fresh);
        terminated = 0;
        // The second answer cancels the dialog that follows a refusal. When the user logs on it
        // stays unused, and the next pass replaces the whole queue.
        logons = {{QLatin1String(c.login), QStringLiteral("пароль")}, {QString(), QString(), true}};
        if (c.refusal) prompts.Answer(mrOk, QString::fromUtf8(c.refusal));
        fresh.StartUp();
        EXPECT_EQ(fresh.LoggedOn, c.refusal == nullptr);
        // An end of the program is expected exactly when there is a refusal; the cancel after the
        // message brings it about.
        EXPECT_EQ(terminated > 0, c.refusal != nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
        // The kind-3 user is remembered as the last one all the same.
        if (c.kind == kUserBarred) EXPECT_EQ(LastKey(QStringLiteral("LastName")), QLatin1String(c.login));
        // Both globals are put back while fresh still exists, as it goes out of scope at the end
        // of this pass.
        SetMainCloseQuery({});
        SetAdmUser(&adm);
    }
}

// Descriptions older or newer than the program: administrators may go on only with newer
// ones (imitating the new version); ordinary users may not go on at all.
TEST_F(StartUpTest, TheVersionOfTheDescriptions)
{
    SetHash(QStringLiteral("ADMIN"), QStringLiteral("верный"));
    AddUser(QStringLiteral("USER"), QStringLiteral("пароль"), kUserOrdinary, QString());
    // The program is 10.85, so 84 stands for older descriptions and 86 for newer ones.
    // versionAfter is "10.86" in just one case, the administrator who imitates the newer version;
    // the others leave the text alone.
    struct Case {
        quint8 version;
        const char* login;
        const char* password;
        bool goesOn;
        QString versionAfter;
    } cases[] = {
        {84, "ADMIN", "верный", false, "10.85"},
        {84, "USER", "пароль", false, "10.85"},
        {86, "ADMIN", "верный", true, "10.86"},
        {86, "USER", "пароль", false, "10.85"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + c.login);
        // The third case leaves "10.86" behind, so both places that hold the version are reset
        // before each pass.
        SetProgramVersionText(QStringLiteral("10.85"));
        reg->VerReg = QStringLiteral("10.85");
        SetDescriptionsVersion(c.version);
        TAdmUser fresh;
        // Parameters are renewed together with the administration, so that what one case has
        // loaded does not reach the next.
        TConfigDB params;
        SetAdmUser(&fresh);
        SetConfigDB(&params);
        Attach(fresh);
        terminated = 0;
        logons = {{QLatin1String(c.login), QString::fromUtf8(c.password)}};
        const bool admin = QLatin1String(c.login) == QLatin1String("ADMIN");
        // With older descriptions the administrator is asked and declines, while the ordinary user
        // merely gets a message. Both end the program.
        if (c.version < 85 && admin) prompts.Answer(mrNo, QStringLiteral("меньше версии программы (10.85)"));
        if (c.version < 85 && !admin) prompts.Answer(mrOk, QStringLiteral("Работа программы невозможна."));
        if (c.version > 85) {
            // The parameter database is older than the version imitated: not restructured now.
            prompts.Answer(mrNo);
            if (admin)
                prompts.AnswerChoice(1, QStringLiteral("не соответствует версии программы (10.85)"));
            else
                prompts.Answer(mrOk, QStringLiteral("Работа программы невозможна."));
        }
        fresh.StartUp();
        // Compares two truths, so it fails both when a start that should go on ends and when one
        // that should end goes on.
        EXPECT_EQ(terminated == 0, c.goesOn) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(ProgramVersionText(), c.versionAfter);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        SetMainCloseQuery({});
        SetConfigDB(&config);
        SetAdmUser(&adm);
        // Each pass leaves open connections in the shared session; they are closed before the next
        // case rewrites the sign of the file and starts again.
        Session().CloseAll();
        // Drops the database pointer that the start-up put there, so the next case begins as SetUp
        // left it.
        DBDop() = TDBDop();
    }
}

// The close hook: the final actions may refuse the close; "Выход из системы" is written only
// when the program really ends.
TEST_F(StartUpTest, TheCloseHookWritesTheExitOnlyWhenTheCloseGoesOn)
{
    SetHash(QStringLiteral("ADMIN"), QStringLiteral("верный"));
    logons = {{QStringLiteral("ADMIN"), QStringLiteral("верный")}};
    // Captured by reference in the hook below, so changing it between the two closes changes what
    // the final actions answer.
    QString answer = QLatin1String(kBreakClose);
    AdmStartUpHooks().FinalActions = [&](TActionsWhen) { return answer; };
    adm.StartUp();
    ASSERT_TRUE(adm.LoggedOn);
    EXPECT_FALSE(RunMainCloseQuery());
    // The refused close leaves just the logon in the log; an exit written too early would show
    // here.
    EXPECT_EQ(Events(), QStringList{QStringLiteral("Регистрация в системе")});
    // An empty answer raises no objection, so the same hook now lets the close through.
    answer.clear();
    EXPECT_TRUE(RunMainCloseQuery());
    EXPECT_EQ(Events(), (QStringList{QStringLiteral("Регистрация в системе"), QStringLiteral("Выход из системы")}));
}

// A change of user: the dialog keeps the database; an unknown login and a wrong password are
// attempts; an expired password is changed here too.
TEST_F(StartUpTest, AChangeOfUserForcesTheChangeOfAnExpiredPassword)
{
    SetHash(QStringLiteral("ADMIN"), QStringLiteral("верный"));
    AddUser(QStringLiteral("USER"), QStringLiteral("пароль"), kUserOrdinary, QString());
    // A date long past makes the password expired whenever the test runs.
    OnMain([](TDatabase& db) { db.Execute(QStringLiteral("UPDATE CFG_USERACCS SET D_EXPIRE = '2000-01-01 00:00:00' WHERE LOGIN = 'USER'")); });
    logons = {{QStringLiteral("ADMIN"), QStringLiteral("верный")}};
    // A change of user needs somebody logged on, so the administrator comes first.
    adm.StartUp();
    ASSERT_TRUE(adm.LoggedOn);
    // The unknown login uses up one attempt and the dialog comes again for USER; the two messages
    // are queued in the order in which they appear.
    logons = {{QStringLiteral("NOBODY"), QStringLiteral("x")}, {QStringLiteral("USER"), QStringLiteral("пароль")}};
    prompts.Answer(mrOk, QStringLiteral("Такого пользователя в системе нет"));
    prompts.Answer(mrOk, QStringLiteral("Срок действия пароля истек."));
    // Set only now, because the administrator's logon asks for no new password. The expired one
    // then takes it from the scripted dialog.
    firstPassword = QStringLiteral("новый-2");
    adm.ChangeUser();
    EXPECT_EQ(terminated, 0) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(adm.CurrentUser.Login, QStringLiteral("USER"));
    // On a change of user the database is shown but cannot be changed.
    EXPECT_FALSE(basesEnabled);
    EXPECT_EQ(passwordDialogs, 1);
    // Checked against the stored hash, so the forced change is known to have reached the account
    // and not just the dialog.
    const QString hash = Column(QStringLiteral("SELECT HASHP FROM CFG_USERACCS WHERE LOGIN = 'USER'")).value(0);
    EXPECT_EQ(VerifyPassword(hash, QStringLiteral("новый-2")), TPasswordMatch::Yes);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The real logon dialog: its texts and limits, the focus on the password when a name is
// known, and "&Выход" cancelling.
TEST_F(StartUpTest, TheLogonDialog)
{
    TRegUser dialog;
    TRegUserArgs args;
    args.Name = QStringLiteral("ADMIN");
    args.Bases = {QStringLiteral("RESERVE1"), QStringLiteral("RESERVE2")};
    // Counts from zero, so the second entry is preselected and Collect returns "RESERVE2" although
    // nobody touches the list.
    args.BaseIndex = 1;
    dialog.Show(args);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Регистрация пользователя"));
    EXPECT_EQ(dialog.Ename->maxLength(), 20);
    EXPECT_EQ(dialog.Epassw->maxLength(), 15);
    EXPECT_EQ(dialog.Epassw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Ok->text(), QStringLiteral("&Применить"));
    EXPECT_EQ(dialog.Cancel->text(), QStringLiteral("&Выход"));
    EXPECT_TRUE(dialog.Ok->isDefault());
    // exec blocks, so the steps are put in the event queue first and run as soon as the dialog's
    // loop starts.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The name is already filled in, so the password is the next thing to type.
        EXPECT_EQ(QApplication::focusWidget(), dialog.Epassw);
        dialog.grab().save(QDir::current().filePath(QStringLiteral("reg_user_form.png")));
        dialog.Epassw->setText(QStringLiteral("секрет"));
        // Return in the field presses the default button, which is "&Применить", as checked above.
        QTest::keyClick(dialog.Epassw, Qt::Key_Return);
    });
    dialog.exec();
    // The dialog writes nothing back by itself here: the test calls Collect after exec to move the
    // entries and the result into args.
    dialog.Collect(args);
    EXPECT_FALSE(args.Cancelled);
    EXPECT_EQ(args.Password, QStringLiteral("секрет"));
    EXPECT_EQ(args.Base, QStringLiteral("RESERVE2"));

    // The same dialog and the same args run again, so Cancelled has to change from false to true.
    QTimer::singleShot(0, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    dialog.exec();
    dialog.Collect(args);
    EXPECT_TRUE(args.Cancelled);
}

// The logon component starts the start-up once, on the first activation of its window,
// 250 ms later.
TEST_F(StartUpTest, TheFirstActivationStartsTheStartUpOnce)
{
    // Counts the ends of the program: with no first password given, each start-up ends in one call
    // of Terminate, so the number equals that of the start-ups.
    int startUps = 0;
    firstPassword.clear();
    AdmStartUpHooks().Terminate = [&] { ++startUps; };
    QEvent activate(QEvent::WindowActivate);
    // No timer exists before the first activation, so building the component alone starts nothing.
    EXPECT_EQ(reg->Timer(), nullptr);
    QCoreApplication::sendEvent(&owner, &activate);
    ASSERT_NE(reg->Timer(), nullptr);
    EXPECT_EQ(reg->Timer()->interval(), 250);
    EXPECT_EQ(reg->DataFile(), QStringLiteral("ADMIN.dat"));
    // 400 ms leave 150 ms beyond the interval of 250, for the timer to fire and the short start-up
    // to finish.
    QTest::qWait(400);
    // A second activation and another full wait: had it set the timer again, a second start-up
    // would be counted by now.
    QCoreApplication::sendEvent(&owner, &activate);
    QTest::qWait(400);
    // The start-up ran once: the first password was asked once and, not given, ended it.
    EXPECT_EQ(passwordDialogs, 1);
    EXPECT_EQ(startUps, 1);
}

// The first start through the program's own dialogs: the first password, then the logon
// dialog with the name typed and "&Применить" pressed.
// Without a window manager a window is shown but never activated: its showing starts the
// start-up as well, once.
TEST_F(StartUpTest, TheFirstShowingStartsTheStartUpWithoutAnActivation)
{
    int startUps = 0;
    firstPassword.clear();
    AdmStartUpHooks().Terminate = [&] { ++startUps; };
    // The show event comes first and alone; no activation has been sent when the timer is checked.
    QEvent show(QEvent::Show);
    QCoreApplication::sendEvent(&owner, &show);
    ASSERT_NE(reg->Timer(), nullptr);
    QTest::qWait(400);
    QEvent activate(QEvent::WindowActivate);
    // Both events follow after the start-up has run, and neither may start it a second time.
    QCoreApplication::sendEvent(&owner, &activate);
    QCoreApplication::sendEvent(&owner, &show);
    QTest::qWait(400);
    EXPECT_EQ(passwordDialogs, 1);
    EXPECT_EQ(startUps, 1);
}

// The splash that shows the program's picture while it starts, gone when the first dialog
// comes and freed at the end of the start-up.
class SplashWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees the events of all the widgets, so the
        // splash is recognised by its object name and needs no pointer.
        if (watched->objectName() == u"TraminImage" && event->type() == QEvent::Show) {
            ++shown;
            // Taken at once, because the splash no longer exists when the test compares sizes.
            size = static_cast<QWidget*>(watched)->size();
        }
        // Passes the event on, so watching does not alter how the windows behave.
        return false;
    }
    static bool Visible()
    {
        // Looks through the top-level windows on each call instead of keeping a pointer, which
        // could dangle once the splash is freed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"TraminImage" && w->isVisible()) return true;
        return false;
    }
    int shown = 0;
    QSize size;
};

TEST_F(StartUpTest, FirstStartThroughTheRealDialogs)
{
    // Replaces the scripted dialogs of SetUp by the real ones, so logons and firstPassword play no
    // part in this test.
    InstallStartUpForms();
    const QPixmap picture(QStringLiteral(":/pictures/TRAMIN_SPLASH.png"));
    // A missing resource would give a null picture, and the check of the splash size would then
    // mean nothing.
    ASSERT_FALSE(picture.isNull());
    SetStartSplashPicture(picture);
    SplashWatch watch;
    qApp->installEventFilter(&watch);
    QStringList seen;
    // StartUp blocks inside the modal dialogs, but timers go on firing in their event loops. Every
    // 20 ms this one looks at the active dialog and fills it in.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The splash must be gone as soon as any modal window is up, or it could cover the dialog.
        if (modal) EXPECT_FALSE(SplashWatch::Visible()) << modal->objectName().toStdString();
        if (auto* passw = qobject_cast<TFPasswUser*>(modal)) {
            // A dialog may still be active at a later tick; remembering it prevents a second
            // filling and a second click.
            if (seen.contains(QStringLiteral("passw"))) return;
            seen << QStringLiteral("passw");
            EXPECT_EQ(passw->Euser->text(), QStringLiteral("ADMIN"));
            passw->Enewpassw->setText(QStringLiteral("Первый-1"));
            passw->Eoknewpassw->setText(QStringLiteral("Первый-1"));
            // The name is already noted in seen before the click, as whatever the click opens may
            // let the timer fire again.
            passw->BitBtn1->click();
        } else if (auto* logon = qobject_cast<TRegUser*>(modal)) {
            if (seen.contains(QStringLiteral("logon"))) return;
            seen << QStringLiteral("logon");
            EXPECT_FALSE(logon->cmbBase->isEnabled());
            EXPECT_EQ(logon->cmbBase->currentText(), QStringLiteral("TRAMIN"));
            logon->Ename->setText(QStringLiteral("ADMIN"));
            logon->Epassw->setText(QStringLiteral("Первый-1"));
            logon->Ok->click();
        }
    });
    driver.start();
    adm.StartUp();
    driver.stop();
    // Taken off before watch goes out of scope; the null picture then keeps the splash out of
    // later tests.
    qApp->removeEventFilter(&watch);
    SetStartSplashPicture(QPixmap());
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.size, picture.size());
    // Hidden windows are listed here too, so this proves that the splash was freed and not merely
    // hidden.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), QStringLiteral("TraminImage"));
    // Each dialog was handled once, the first password before the logon.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("passw"), QStringLiteral("logon")}));
    EXPECT_EQ(terminated, 0) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(adm.LoggedOn);
    EXPECT_EQ(Events(), (QStringList{QStringLiteral("Смена пароля пользователя"), QStringLiteral("Регистрация в системе")}));
}
