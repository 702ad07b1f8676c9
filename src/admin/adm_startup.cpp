/*
 * Takes the program from its window's first showing to a logged-on session, and repeats the checks
 * at a change of user. TUserReg hands file names to the user administration and starts it from a
 * timer; StartUp then asks for first passwords, logs on, opens the menu and users stores, checks
 * the version, and only then reads the rights rule and sets up the menu. The logon layer is given
 * ShowLoginDialog and Login as callbacks, so the install functions have to run first. CurrentUser,
 * the store names and MustChangePassword in TAdmUser carry results between the steps; failure ends
 * in Terminate.
 */
#include "admin/adm_startup.h"

#include "admin/account_sql.h"
#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/audit_log.h"
#include "admin/cfg_base_open.h"
#include "admin/plug_ins.h"
#include "admin/role_man.h"
#include "admin/tf_access.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/dll_functions.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "commondb/id_service.h"
#include "commondb/xtable_restriction.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/app_configuration.h"
#include "configdb/config_db.h"
#include "configdb/config_db_messages.h"
#include "configdb/config_db_services.h"
#include "configdb/logon.h"
#include "configdb/store_paths.h"
#include "configdb/store_paths_messages.h"
#include "platform/base/format_settings.h"
#include "platform/crypto/password_hash.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"
#include "platform/os/system_info.h"
#include "screenforms/dat_file_list.h"
#include "tableforms/tf_man_messages.h"
#include "tables/tbl_man.h"

#include "documents/doc_edit_permission.h"
#include "documents/lock_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QRegularExpression>
#include <QTimer>

namespace {

QString Msg(const char16_t* text) { return AdmMessage(text); }

TRegUserDialog& RegDialog()
{
    static TRegUserDialog dialog;
    return dialog;
}

TStartSplashMaker& SplashMaker()
{
    static TStartSplashMaker maker;
    return maker;
}

TUserReg*& CurrentReg()
{
    static TUserReg* reg = nullptr;
    return reg;
}

std::function<void()>& UserListDialog()
{
    static std::function<void()> dialog;
    return dialog;
}

const QString kUserSection = QStringLiteral("User");

QString PackageIniPath() { return QDir(Session().InstallationDir()).filePath(QLatin1String(kPackageIni)); }

// The old program read these keys into fixed buffers: the last character of each is the end.
QString ReadLast(const QString& key, int limit)
{
    // An unreadable file counts as no remembered value, so the logon dialog falls back on its
    // defaults.
    try {
        TIniFile ini(PackageIniPath());
        return ini.ReadString(kUserSection, key, QString()).left(limit);
    } catch (const std::exception&) {
        return {};
    }
}

void WriteLast(const QString& key, const QString& value)
{
    try {
        TIniFile ini(PackageIniPath());
        ini.WriteString(kUserSection, key, value);
    } catch (const std::exception&) {
        // Remembering the last name is a convenience; the logon goes on without it.
    }
}

QString LastName() { return ReadLast(QStringLiteral("LastName"), 19); }

// The account whose first password was just chosen: the logon that follows offers its name.
QString& FirstPasswordLogin()
{
    static QString login;
    return login;
}
QString LastBase() { return ReadLast(QStringLiteral("LastBase"), 29); }

// QCoreApplication::exit only tells the event loop to leave and returns here, so callers must stop
// or go on by themselves; StartUp does so with its test of ok.
void Terminate()
{
    if (AdmStartUpHooks().Terminate)
        AdmStartUpHooks().Terminate();
    else
        QCoreApplication::exit(0);
}

void HideSplash(TStartSplash* splash)
{
    if (splash) splash->SetVisible(false);
}

void ShowSplash(TStartSplash* splash)
{
    if (splash) splash->SetVisible(true);
}

QString ActionsAnswer(const std::function<QString(TActionsWhen)>& actions, TActionsWhen when)
{
    return actions ? actions(when) : QString();
}

void WriteEvent(const TEvent& event) { AuditLog().Write(&event); }

QString ModuleCode() { return CurrentReg() ? CurrentReg()->SCodReg : QString(); }

QString PathFileName() { return CurrentReg() ? CurrentReg()->PathFile : StorePathHooks().PathFile; }

// The stores the paths table or the configuration named for the menu and the users.
void TakeStorePlaces(TAdmUser& adm)
{
    // The order of preference for the menu: the place named by the stores, then the name already
    // held, then the data file of the current TUserReg. The users file changes only when a place
    // is named. Login calls this twice, because the configuration read in between can name other
    // stores.
    const TStorePlaces& places = StorePlaces();
    if (!places.MenuFile.isEmpty())
        adm.MenuFileName = places.MenuFile;
    else if (adm.MenuFileName.isEmpty() && CurrentReg())
        adm.MenuFileName = CurrentReg()->DataFile();
    if (!places.UsersFile.isEmpty()) adm.UsersFileName = places.UsersFile;
}

// The user administration as the parameter database sees it.
class TAdmConfigDBServices final : public ConfigDBServices {
public:
    QString UserCode() override { return GetAdmUser().CurrentUser.Login; }
    QString UserFIO() override { return GetAdmUser().CurrentUser.FullName; }
    bool IsAdministrator() override { return GetAdmUser().CurrentUser.Kind == kUserAdministrator; }
    // Counts by loading the user file and then empties Users, so cards held from that list are
    // gone afterwards; UserList works the same way.
    int UserFileCount() override
    {
        TAdmUser& adm = GetAdmUser();
        adm.LoadUserFile();
        const int count = int(adm.Users.size());
        adm.ClearUsers();
        return count;
    }
    std::vector<std::pair<QString, QString>> UserList() override
    {
        TAdmUser& adm = GetAdmUser();
        adm.LoadUserFile();
        std::vector<std::pair<QString, QString>> users;
        for (const auto& user : adm.Users) users.emplace_back(user->Login, user->FullName);
        adm.ClearUsers();
        return users;
    }
    QString DefCaption() override { return GetAdmUser().DefaultCaption; }
    QString DefTitle() override { return GetAdmUser().DefaultTitle; }
    QString CurrCaption() override { return GetAdmUser().CurrentCaption; }
    QString CurrTitle() override { return GetAdmUser().CurrentTitle; }
    QString VersionText() override { return ProgramVersionText(); }
    QString ModuleCode() override
    {
        // The leading :: reaches the free function; without it the method would call itself
        // without end.
        const QString code = ::ModuleCode();
        return code.isEmpty() ? ConfigDBServices::ModuleCode() : code;
    }
    void Terminate() override { ::Terminate(); }
};

}  // namespace

TAdmStartUpHooks& AdmStartUpHooks()
{
    static TAdmStartUpHooks hooks;
    return hooks;
}

void SetRegUserDialog(TRegUserDialog dialog) { RegDialog() = std::move(dialog); }
TRegUserDialog& RegUserDialog() { return RegDialog(); }
void SetStartSplashMaker(TStartSplashMaker maker) { SplashMaker() = std::move(maker); }

TUserReg* UserReg() { return CurrentReg(); }

void SetUserListDialog(std::function<void()> dialog) { UserListDialog() = std::move(dialog); }

void ShowUserListDialog()
{
    // The menu checks it too; a preparatory action or another caller reaches the list here.
    if (GetAdmUser().CurrentUser.Kind != kUserAdministrator) throw Exception(TfManMsg::Text(TfManMsg::AdminOnly));
    if (UserListDialog()) UserListDialog()();
}

bool SelectDatabaseDialog(QString& name)
{
    if (ReserveAliasNames().isEmpty() || !LogonCallbacks().SelectDatabaseDialog) return false;
    return LogonCallbacks().SelectDatabaseDialog(name);
}

// ---- TUserReg ----

TUserReg::TUserReg(QObject* owner) : QObject(owner), FOwner(owner)
{
    VerReg = ProgramVersionText();
    CurrentReg() = this;
}

TUserReg::~TUserReg()
{
    // A later object may have taken over as the current one, so only this object's own
    // registrations are withdrawn.
    if (CurrentReg() == this) CurrentReg() = nullptr;
    if (GetAdmUser().Reg == this) GetAdmUser().Reg = nullptr;
}

void TUserReg::SetDataFile(const QString& name)
{
    if (name.isEmpty()) {
        GetPrompts().Message(TMsgKind::Warning, Msg(AdmText::WarningCaption), Msg(AdmText::EmptyDataFile),
                             mbOK | mbCancel, mrOk);
        return;
    }
    FDataFile = name;
}

void TUserReg::HandNames()
{
    TAdmUser& adm = GetAdmUser();
    adm.Reg = this;
    adm.UsersFileName = FDataFile;
    adm.NewDatFile = NewDatFile;
    StorePathHooks().PathFile = PathFile;
    // Users and store paths get different forms of one name: from work.dat the administration
    // takes work.dat as its users file and the path layer takes work.
    QString base = FDataFile;
    if (base.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) base.chop(4);
    StorePathHooks().DataFile = base;
}

void TUserReg::Loaded()
{
    // The extension is added without a test, so FDataFile has to hold a bare name at this point:
    // work becomes work.dat, while work.dat would become work.dat.dat.
    FDataFile += QStringLiteral(".dat");
    HandNames();
    if (FOwner) {
        // With an owner the logon waits for its first showing, which eventFilter catches; without
        // one nothing would trigger it, so the timer starts at once.
        FOwner->installEventFilter(this);
        FOwner->setProperty("enabled", true);
    } else {
        StartTimer();
    }
}

bool TUserReg::eventFilter(QObject* watched, QEvent* event)
{
    // The window's first showing counts as its activation: without a window manager (or
    // with one that gives a disabled window no focus) the window is never activated, and
    // the logon would never start.
    const bool first = event->type() == QEvent::WindowActivate || event->type() == QEvent::Show;
    if (watched == FOwner && first && !FActivated) {
        // The flag and the removal both see to it that the logon starts once, though Show and
        // WindowActivate may both arrive.
        FActivated = true;
        FOwner->removeEventFilter(this);
        // SetDataFile may have put in a name without extension after Loaded; the names are handed
        // over again for the same reason.
        if (!FDataFile.contains(QLatin1String(".dat"))) FDataFile += QStringLiteral(".dat");
        HandNames();
        if (!QCoreApplication::closingDown()) StartTimer();
    }
    return QObject::eventFilter(watched, event);
}

void TUserReg::StartTimer()
{
    // FTimer stays set after the first tick, so a second call never starts another logon.
    if (FTimer) return;
    FTimer = new QTimer(this);
    FTimer->setInterval(250);
    connect(FTimer, &QTimer::timeout, this, &TUserReg::Tick);
    FTimer->start();
}

void TUserReg::Tick()
{
    // Stopped before StartUp, which processes messages while it works: a repeating timer could
    // enter Tick again from there.
    FTimer->stop();
    if (FOwner) FOwner->setProperty("enabled", false);
    try {
        GetAdmUser().StartUp();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (FOwner) FOwner->setProperty("enabled", true);
}

// ---- TAdmUser: start-up ----

bool TAdmUser::AskFirstPasswords()
{
    TAliasMan& man = AliasMan();
    man.LoadFromIni(AliasIniPath());
    // The accounts live in the main database; when it does not connect now, the logon
    // reports it.
    if (!ConnectAlias(QLatin1String(kMainAlias), true, false)) return true;
    TAccountTable t;
    QStringList logins;
    try {
        t = ReadAccountTable();
        TQuery q;
        q.DatabaseName = t.Database;
        q.SQL = MarkedLoginsSql(t);
        q.ParamByName(QStringLiteral("MARK")).SetAsString(QLatin1String(kFirstPasswordMark));
        q.Open();
        // The logins are gathered in full before the first dialog opens, so the query is done with
        // while rows of its table are updated.
        for (; !q.Eof(); q.Next()) logins << q.Fields()[0].AsString().trimmed();
    } catch (const Exception&) {
        return true;
    }
    for (const QString& login : logins) {
        TPasswUserArgs args;
        args.Login = login;
        // Compared with the new one: the mark itself is no password to choose.
        args.OldPassword = QLatin1String(kFirstPasswordMark);
        try {
            args.MinLength = GetMinPassLen();
        } catch (const Exception&) {
            // A minimum length that cannot be read counts as 0, so the choice of a first password
            // does not fail over it.
            args.MinLength = 0;
        }
        // A cancelled or missing dialog ends the start. Accounts handled earlier in the loop have
        // their new hash already, as each one is written before the next is asked for.
        if (!PasswUserDialog() || !PasswUserDialog()(args)) return false;
        // The dialog refuses an empty password; a caller that did not is refused here.
        if (args.NewPassword.isEmpty()) throw Exception(Msg(AdmText::PasswordEmpty));
        TQuery u;
        u.DatabaseName = t.Database;
        u.SQL = HashUpdateSql(t);
        u.ParamByName(QStringLiteral("HASH")).SetAsString(HashPassword(args.NewPassword));
        u.ParamByName(QStringLiteral("LOGIN")).SetAsString(login);
        u.ExecSQL();
        WriteEvent(TChangePassEvent(login));
        // With several accounts the last one stays, to be offered once by ShowLoginDialog if no
        // LastName is remembered.
        FirstPasswordLogin() = login;
    }
    return true;
}

// Runs the whole logon and settles the program's state by ok: each step runs only if the ones
// before it succeeded, an exception counts as failure, and failure ends in Terminate.
void TAdmUser::StartUp()
{
    if (Reg) SetProgramVersionText(Reg->VerReg);
    std::unique_ptr<TStartSplash> splash = SplashMaker() ? SplashMaker()() : nullptr;
    if (splash) {
        splash->SetVisible(true);
        GetPrompts().ProcessMessages();
    }
    bool ok = false;
    try {
        ok = AskFirstPasswords() && LogonAndConnect(QString());
        if (ok) {
            TConfigBase store;
            {
                // The inner braces end this opening before the same store object is opened for the
                // users file.
                TCfgBaseOpen menu(store, MenuFileName, false, QStringLiteral("ME"));
                if (!menu.Opened()) {
                    HideSplash(splash.get());
                    GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                                         Msg(AdmText::CannotOpenMenuFile) + MenuFileName + u'.' + Msg(AdmText::CannotWork),
                                         mbOK, mrOk);
                    ok = false;
                } else {
                    CurrentCaption = DefaultCaption;
                    CurrentTitle = DefaultTitle;
                    if (!DefaultCaption.trimmed().isEmpty() || !DefaultTitle.trimmed().isEmpty()) {
                        const int titles = store.OpenCollection(-1, QStringLiteral("TITLES"), false);
                        if (titles >= 1) {
                            QString caption, title;
                            store.ReadString(titles, 1, caption);
                            store.ReadString(titles, 2, title);
                            store.CloseCollection(titles);
                            ApplyTitles(caption, title);
                        }
                    }
                }
            }
            if (ok) {
                TCfgBaseOpen users(store, UsersFileName, false, QStringLiteral("ME"));
                if (!users.Opened()) {
                    HideSplash(splash.get());
                    GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                                         Msg(AdmText::CannotOpenUsersFile) + UsersFileName + u'.' +
                                             Msg(AdmText::CannotWork),
                                         mbOK, mrOk);
                    ok = false;
                }
            }
            if (ok) {
                // Written before the version check, so the log shows the entry even when
                // CheckVersion then ends the program.
                WriteEvent(TEnterEvent());
                ok = CheckVersion(splash.get());
            }
            if (ok && MustChangePassword) {
                const int index = IndexOfUser(CurrentUser.Login);
                if (index >= 0) ChangePassword(*Users[size_t(index)]);
                MustChangePassword = false;
            }
        }
    } catch (const std::exception& e) {
        // The splash goes first so that it cannot cover the error message.
        splash.reset();
        ShowAppException(e);
        ok = false;
    }
    if (ok) {
        // From here on the parameter database is read, which CheckVersion has loaded; the rights
        // rule comes before MenuInit because the access to menu items depends on it.
        ReadRightsRule();
        GetConfigDB()->GetInt(QStringLiteral("kfg_MAAccess"), MAAccess, 3);
        if (AdmStartUpHooks().MenuInit) AdmStartUpHooks().MenuInit();
        LoadRoundingSwitch();
        bool forceDate = true;
        GetConfigDB()->GetBool(QStringLiteral("cfg_ForceDateFm"), forceDate, 3);
        // The program's own date form ("dd.mm.yyyy") is the forced one already; only the
        // separator can have been changed.
        if (forceDate) DateSeparator = u'.';
        MainWindow().SetLoggedOn(true);
        if (Reg && Reg->OnAfterReg) Reg->OnAfterReg();
    } else {
        Terminate();
    }
    // Without a splash CheckVersion may have put up a wait message, and the other branch takes it
    // down.
    if (splash)
        splash.reset();
    else
        SetWaitMessage(QString(), true, false);
    if (!ok) return;
    // The close query is set once for the life of the program, however often StartUp runs.
    if (!CloseHooked) {
        CloseHooked = true;
        SetMainCloseQuery([] { return GetAdmUser().MainFormCloseQuery(); });
    }
    if (ActionsAnswer(AdmStartUpHooks().PrepActions, TActionsWhen::ProgramStart) == QLatin1String(kExitApplication))
        Terminate();
}

bool TAdmUser::ShowLoginDialog(TLogonInfo& info)
{
    TRegUserArgs args;
    args.Name = LastName();
    if (args.Name.isEmpty()) args.Name = FirstPasswordLogin();
    FirstPasswordLogin().clear();
    const QString lastBase = LastBase();
    args.Bases = ReserveAliasNames();
    // A remembered base that is no longer in the list gives -1, which becomes 0 below: with bases
    // A and B, B gives 1 and C gives 0.
    args.BaseIndex = int(args.Bases.indexOf(lastBase));
    if (args.Bases.isEmpty()) {
        args.Bases << QLatin1String(kMainAlias);
        args.BaseEnabled = false;
    }
    if (args.BaseIndex < 0) args.BaseIndex = 0;
    if (!RegDialog()) return false;
    RegDialog()(args);
    GetPrompts().ProcessMessages();
    if (args.Cancelled) return false;
    info.UserName = args.Name;
    info.Password = args.Password;
    info.Database = args.Base.isEmpty() ? args.Bases.value(args.BaseIndex) : args.Base;
    return !info.UserName.isEmpty();
}

bool TAdmUser::BannedFromModule(const TDescUser& card) const
{
    const QString code = ModuleCode().trimmed();
    if (code.isEmpty()) return false;
    // Semicolons, commas and blanks all separate, in runs too: "AB; cd,EF" yields AB, cd and EF.
    // Whole entries are compared without regard to case, so module CD is banned by cd but not by
    // CDX.
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (const QString& entry : card.BannedModules.split(separators, Qt::SkipEmptyParts))
        if (entry.compare(code, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool TAdmUser::Login(const TLogonInfo& info)
{
    // Cleared before CheckPassword, which can set it for an expired password; clearing it later
    // would lose that.
    MustChangePassword = false;
    if (!CheckPassword(info.Database, info.UserName, info.Password)) return false;
    TakeStorePlaces(*this);
    auto takeCard = [&] {
        const int index = IndexOfUser(info.UserName);
        if (index < 0) throw Exception(Msg(AdmText::UserNotFound));
        TDescUser& card = *Users[size_t(index)];
        // The password is kept with the card because CheckCurrentUser later checks it against a
        // given database without asking again.
        card.Password = info.Password;
        CurrentUser = card;
    };
    LoadUsers();
    takeCard();
    if (BannedFromModule(CurrentUser)) throw Exception(Msg(AdmText::ModuleBanned));
    ReadMetadataPaths();
    TakeStorePlaces(*this);
    // The configuration may have moved the users file, so the list is read once more and the card
    // taken from it again. The first card was needed all the same: its roles pick the
    // configuration.
    LoadUserFile();
    takeCard();
    bool result = true;
    if (CurrentUser.Kind == kUserBarred) {
        ErrorBox(Msg(AdmText::AccessDenied), Msg(AdmText::TemporarilyBarred));
        result = false;
    }
    WriteLast(QStringLiteral("LastName"), info.UserName);
    WriteLast(QStringLiteral("LastBase"), info.Database);
    // A barred user leaves no trace in CurrentUser, so later administrator tests do not see his
    // card.
    if (!result) CurrentUser = TDescUser();
    LoggedOn = result;
    return result;
}

// Login ignores the result, so false does not stop the logon. A configuration that cannot be
// looked up counts as none, while an error in mapping one that was found is shown to the user.
bool TAdmUser::ReadMetadataPaths()
{
    int id = -1;
    try {
        TAppConfiguration app(ComputerName(), ModuleCode(), CurrentUser.Login);
        id = app.FindConfiguration(CurrentUser.RoleList, CurrentUser.MainRole);
    } catch (const Exception&) {
        return false;
    }
    if (id < 0) return false;
    try {
        MapConfigurationDatFiles(id);
    } catch (const Exception& e) {
        ShowAppException(Exception(QString::fromUtf16(StorePathText::MetadataPathsError) + e.Message()));
        if (StorePathHooks().EditConfigurations) StorePathHooks().EditConfigurations();
        return false;
    }
    return true;
}

// Compares the low byte of the program version with the sign of the tables store. Older
// descriptions end the start, newer ones are for administrators only, equal ones go straight to
// the parameter database.
bool TAdmUser::CheckVersion(TStartSplash* splash)
{
    TConfigBase store;
    const QString tables = GetTblMan()->StoreName().isEmpty() ? QStringLiteral("tblman.dat") : GetTblMan()->StoreName();
    TCfgBaseOpen open(store, tables, true, QString());
    // Stays 0 when the store does not open, so a missing store is treated as an older one if m is
    // above 0.
    quint8 v = 0;
    QString kind;
    if (open.Opened()) store.GetSign(v, kind);
    const QString program = ProgramVersionText();
    const int p = ParseProgramVersion(program);
    // The low byte alone is compared: program version 773 gives m 5, and with v 7 the text d is
    // made from 773 - 5 + 7 = 775.
    const int m = p % 256;
    const QString d = ::VersionText(p - m + v);
    const bool admin = CurrentUser.Kind == kUserAdministrator;
    if (v < m) {
        const QString text = Msg(AdmText::VersionHead) + d + Msg(AdmText::VersionOlder) + program + Msg(AdmText::VersionOlderTail);
        HideSplash(splash);
        if (admin) {
            if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text + Msg(AdmText::AskChangePaths),
                                     mbYes | mbNo, mrYes) == mrYes) {
                EditConfigPaths(PathFileName(), true, false);
                ShowSplash(splash);
            }
        } else {
            ErrorBox(ApplicationTitle(), text + Msg(AdmText::CannotWorkShort));
        }
        // Even after the paths were changed the result is false, so StartUp and ChangeUser end the
        // program.
        return false;
    }
    bool loaded = false;
    auto load = [&] {
        if (!splash) PushWaitMessage(Msg(AdmText::ConfigStep));
        // Tries again as long as the repair hook answers 1; any other answer, or no hook at all,
        // gives up.
        for (;;) {
            if (GetConfigDB()->Load(true)) return true;
            HideSplash(splash);
            const QString error = GetConfigDB()->LoadErrorText();
            int answer = mrCancel;
            if (AdmStartUpHooks().ConfigDBRepair)
                answer = AdmStartUpHooks().ConfigDBRepair(error);
            else
                ErrorBox(ApplicationTitle(), QString::fromUtf16(CfgDBText::NotLoaded) + u'\n' + error.trimmed());
            if (answer != 1) return false;
            ShowSplash(splash);
        }
    };
    if (v > m) {
        const QString text = Msg(AdmText::VersionHead) + d + Msg(AdmText::VersionDiffers) + program + u')';
        HideSplash(splash);
        // The load runs under the version of the descriptions, as VersionText passes it to the
        // parameter database; if the user does not go on, the program's own text is put back
        // below.
        SetProgramVersionText(d);
        loaded = load();
        bool goOn = false;
        if (admin) {
            const int choice = AskChoice(ApplicationTitle(), text,
                                         Msg(AdmText::ChoiceChangePaths) + u'\n' + Msg(AdmText::ChoiceSimulate));
            if (choice == 0) EditConfigPaths(PathFileName(), true, false);
            goOn = choice >= 0;
        } else {
            // Only an administrator may work with descriptions newer than the program.
            ErrorBox(ApplicationTitle(), text + u'.' + u'\n' + Msg(AdmText::CannotWorkShort));
        }
        if (!goOn) {
            SetProgramVersionText(program);
            return false;
        }
        // StartUp takes the program version from VerReg, so the simulated one is stored there too.
        if (Reg) Reg->VerReg = d;
        SetProgramVersionText(d);
        ShowSplash(splash);
        return loaded;
    }
    return load();
}

void TAdmUser::ApplyTitles(const QString& caption, const QString& title)
{
    // A text is replaced only where one already stands: a blank current caption stays blank
    // whatever the store holds, and a blank stored one keeps the current.
    if (!caption.trimmed().isEmpty() && !CurrentCaption.trimmed().isEmpty()) {
        MainWindow().SetCaptionText(caption);
        CurrentCaption = caption;
    }
    if (!title.trimmed().isEmpty() && !CurrentTitle.trimmed().isEmpty()) {
        SetApplicationTitle(title);
        CurrentTitle = title;
    }
}

bool TAdmUser::MainFormCloseQuery()
{
    const bool canClose =
        ActionsAnswer(AdmStartUpHooks().FinalActions, TActionsWhen::ProgramEnd) != QLatin1String(kBreakClose);
    // The exit is recorded only when the program really ends.
    if (canClose) WriteEvent(TExitEvent());
    return canClose;
}

void TAdmUser::ChangeUser()
{
    if (AdmStartUpHooks().CloseAllMdi) AdmStartUpHooks().CloseAllMdi();
    // A veto here leaves the user logged on as he was, though CloseAllMdi has run already.
    if (ActionsAnswer(AdmStartUpHooks().FinalActions, TActionsWhen::UserLeaves) == QLatin1String(kNoChangeUser)) return;
    bool ok = false;
    try {
        // ReLogin looks names up in Users, so the list has to be filled first.
        LoadUserFile();
        QString name;
        ok = ReLogin(name, false);
        if (ok) {
            TConfigDB* db = GetConfigDB();
            if (db->ChangeCount > 0) db->ChangeCount = -db->ChangeCount;
            ok = CheckVersion(nullptr);
        }
        // An expired password is changed at a change of user as at the start.
        if (ok && MustChangePassword) {
            // ReLogin has emptied Users, so a copy of CurrentUser is handed over and not a card of
            // the list as in StartUp.
            TDescUser card = CurrentUser;
            ChangePassword(card);
            MustChangePassword = false;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        ok = false;
    }
    if (ok) {
        ReadRightsRule();
        if (AdmStartUpHooks().MenuInit) AdmStartUpHooks().MenuInit();
        if (Reg && Reg->OnAfterChange) Reg->OnAfterChange();
        if (ActionsAnswer(AdmStartUpHooks().PrepActions, TActionsWhen::UserChange) == QLatin1String(kExitApplication))
            Terminate();
        if (AdmStartUpHooks().ResetFinalMarks) AdmStartUpHooks().ResetFinalMarks();
    } else {
        // There is no way back to the former user: a failed or cancelled change ends the program.
        LoggedOn = false;
        Terminate();
    }
    SetWaitMessage(QString(), true, false);
}

bool TAdmUser::ReLogin(QString& name, bool done)
{
    TRegUserArgs args;
    args.Name = name;
    const QString lastBase = LastBase();
    args.Bases << (lastBase.isEmpty() ? QLatin1String(kMainAlias) : lastBase);
    args.BaseEnabled = false;
    // The base shown in the dialog is only for display; the password is checked against the
    // database in use now or, without one, the main one.
    const QString database = DBDop().Database ? DBDop().Database->DatabaseName : QLatin1String(kMainAlias);
    bool logged = false;
    bool cancelled = false;
    MustChangePassword = false;
    // Three tries, and an unknown name or a barred user uses one up like a wrong password. A
    // module ban throws instead and leaves the loop at once.
    for (int attempt = 0; !done && attempt < 3 && !logged && !cancelled; ++attempt) {
        args.Password.clear();
        args.Cancelled = false;
        if (RegDialog()) RegDialog()(args);
        else args.Cancelled = true;
        GetPrompts().ProcessMessages();
        if (args.Cancelled) {
            cancelled = true;
            break;
        }
        name = args.Name;
        const int index = IndexOfUser(name);
        if (index < 0) {
            ErrorBox(Msg(AdmText::AccessDenied), Msg(AdmText::NoSuchUser));
            continue;
        }
        TDescUser& card = *Users[size_t(index)];
        if (BannedFromModule(card)) throw Exception(Msg(AdmText::ModuleBanned));
        if (card.Kind == kUserBarred) {
            ErrorBox(Msg(AdmText::AccessDenied), Msg(AdmText::TemporarilyBarred));
            continue;
        }
        if (!CheckPassword(database, name, args.Password)) continue;
        card.Password = args.Password;
        CurrentUser = card;
        logged = true;
        WriteEvent(TEnterEvent());
        WriteLast(QStringLiteral("LastName"), card.Login);
    }
    // Cards in Users are gone from here on; CurrentUser is a copy and stays valid.
    ClearUsers();
    LoadRights();
    LoggedOn = logged;
    return logged;
}

// ---- services ----

void InstallStartUpServices()
{
    // Static because only its address is handed over and it has to last as long as the parameter
    // database may call it.
    static TAdmConfigDBServices services;
    SetConfigDBServices(&services);
    InstallAdminServices();
    InstallAliasServices();
    // The identifier service wraps the table layer's services installed before it.
    InstallConfigDBTblServices();
    InstallIdServiceForTables();
    InstallLogonConnections();
    InstallXTableRestriction();
    StorePathHooks().IsAdministrator = [] { return GetAdmUser().CurrentUser.Kind == kUserAdministrator; };
    StorePathHooks().Terminate = [] { Terminate(); };
    // The lists of DAT files of the stored forms keep the administrator's files in the menu file.
    SetMenuFileNameProvider([] { return GetAdmUser().MenuFileName; });
    RegisterStoreReceiver(QStringLiteral("ROLES.DAT"), [](const QString& place) { GetRoleMan().SetStorePath(place); });
    // Functions named by stored descriptions: only those an add-in's manifest declares.
    SetAddInDeclares([](const QString& addIn, const QString& function) {
        // An add-in that cannot be examined declares nothing.
        try {
            TPlugIns plugIn(addIn);
            return plugIn.Declares(function);
        } catch (const Exception&) {
            return false;
        }
    });
    InstallLogonCallbacks();
    InstallLockAdminHooks();
    // A document opened under the authorisation rule must be the user's own.
    DocEditPermissionSteps().IsOwnRecord = [](TXTable& table) { return IsOwnRecord(table); };
    InstallLockEngine();
}

void InstallLockAdminHooks()
{
    TLockAdminHooks& h = LockAdminHooks();
    h.UserLogin = [] { return GetAdmUser().CurrentUser.Login; };
    // The right is a system entry of the menu rights: administrators have it, others when
    // the administrator names them in it.
    h.MayBreakLocks = [] {
        // Administrators pass without a look at the rights; anyone else needs full access to the
        // entry, and a lower level is not enough.
        if (IsAdminMode()) return true;
        TAcsUser access;
        GetAdmUser().GetItemAccess(QLatin1String(kLockBreakRightCode), 0, access);
        return access.Level == kAccessFull;
    };
    h.Audit = [](const QString& caption, const QString& message) {
        // A failed write to the log is shown and goes no further, so the lock operation that
        // reported the event is not broken off.
        try {
            WriteEvent(TEvent(caption, message));
        } catch (const Exception& e) {
            ShowAppException(e);
        }
    };
}

void InstallLogonCallbacks()
{
    TLogonCallbacks& c = LogonCallbacks();
    c.ShowLoginDialog = [](TLogonInfo& info) { return GetAdmUser().ShowLoginDialog(info); };
    c.Login = [](const TLogonInfo& info) { return GetAdmUser().Login(info); };
    c.CheckCurrentUser = [](const QString& database) {
        TAdmUser& adm = GetAdmUser();
        // CheckPassword may change MustChangePassword, and this repeated check must not alter what
        // the logon found, so the value is put back.
        const bool must = adm.MustChangePassword;
        const bool ok = adm.CheckPassword(database, adm.CurrentUser.Login, adm.CurrentUser.Password);
        adm.MustChangePassword = must;
        return ok;
    };
    c.PathFile = [] { return PathFileName(); };
    c.LoggedOn = [] { return GetAdmUser().LoggedOn; };
    c.ShowDBAdmin = [](const QString& alias) {
        // Only a logged-on administrator (his password checked at the logon) repairs a connection.
        if (!IsAdminMode()) {
            GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), QString::fromUtf16(AdmText::AccessDenied), mbOK, mrOk);
            return;
        }
        if (AdmStartUpHooks().ShowDBAdmin) AdmStartUpHooks().ShowDBAdmin(alias);
    };
    c.Terminate = [] { Terminate(); };
}
