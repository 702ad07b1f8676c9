#pragma once
// The start-up of the program: the logon component on the main window, which hands control to
// the user administration once the window is first activated; the dialogs of the logon and
// the splash, which the window layer installs; and the hooks of the later administration
// work (menu build, preparatory and final actions, closing the MDI windows), which answer
// "nothing to do" until that work registers itself.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

// The answers of the preparatory and final actions that change what happens next.
inline constexpr auto kExitApplication = "EXIT_APPLICATION";
inline constexpr auto kNoChangeUser = "NOCHANGE_USER";
inline constexpr auto kBreakClose = "BREAK";

// When the preparatory or final actions run.
enum class TActionsWhen { ProgramStart, UserChange, ProgramEnd, UserLeaves };

struct TAdmStartUpHooks {
    // Builds (or rebuilds) the main menu and the tool buttons from the menu file.
    std::function<void()> MenuInit;
    // The preparatory and final actions; their answer ("EXIT_APPLICATION", "NOCHANGE_USER",
    // "BREAK") or empty.
    std::function<QString(TActionsWhen when)> PrepActions;
    std::function<QString(TActionsWhen when)> FinalActions;
    // Clears the marks by which the final actions know they have run.
    std::function<void()> ResetFinalMarks;
    // Closes every MDI window (before a change of user).
    std::function<void()> CloseAllMdi;
    // The database administrator dialog for an alias that did not connect after the logon.
    std::function<void(const QString& alias)> ShowDBAdmin;
    // The repair dialog of a parameter database that does not load ("Отсутствует или
    // повреждена база конфигурации!"); 1 asks for another attempt. Without it the error is
    // shown and the start-up ends.
    std::function<int(const QString& errorText)> ConfigDBRepair;
    // Ends the program; the default quits the application's event loop.
    std::function<void()> Terminate;
};
TAdmStartUpHooks& AdmStartUpHooks();

// What the logon dialog shows and gives back.
struct TRegUserArgs {
    QString Name;
    QString Password;
    QStringList Bases;
    int BaseIndex = 0;
    bool BaseEnabled = true;
    // Filled by the dialog.
    bool Cancelled = false;
    QString Base;
};
using TRegUserDialog = std::function<void(TRegUserArgs& args)>;
void SetRegUserDialog(TRegUserDialog dialog);
TRegUserDialog& RegUserDialog();

// The splash of the start-up; the window layer installs the maker. Without a maker (or a
// picture) no splash is shown.
class TStartSplash {
public:
    virtual ~TStartSplash() = default;
    virtual void SetVisible(bool visible) = 0;
};
using TStartSplashMaker = std::function<std::unique_ptr<TStartSplash>()>;
void SetStartSplashMaker(TStartSplashMaker maker);

// The ini file of the package in the installation folder: the last user and database.
inline constexpr auto kPackageIni = "TRAMIN.INI";

// The logon component. It lies on the main window (its owner, watched for the activation and
// disabled through its "enabled" property while the start-up runs): the window's first
// activation starts a 250 ms timer whose one tick runs TAdmUser::StartUp. Without an owner
// the timer starts at once.
class TUserReg : public QObject {
    Q_OBJECT
public:
    explicit TUserReg(QObject* owner);
    ~TUserReg() override;

    // An empty name is refused with a warning; the old value stays.
    void SetDataFile(const QString& name);
    const QString& DataFile() const { return FDataFile; }
    // End of the component's set-up: ".dat" appended, the names handed to the administration.
    void Loaded();

    bool NewDatFile = false;
    QString SCodReg;
    QString VerReg;
    QString PathFile = QStringLiteral("Files.db");
    std::function<void()> OnAfterReg;
    std::function<void()> OnAfterChange;

    // The timer, once the first activation has started it.
    QTimer* Timer() const { return FTimer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartTimer();
    void Tick();
    void HandNames();

    QObject* FOwner;
    QString FDataFile = QStringLiteral("Admin");
    QTimer* FTimer = nullptr;
    bool FActivated = false;
};

// The logon component of the program; null before the main window makes one.
TUserReg* UserReg();

// The start-up's services: the administration's and the aliases' answers to the table layer,
// its switches and versions from the parameter database, new identifiers and second
// connections, the logon's callbacks into the user administration, its answers to the
// parameter database and the store paths, and the role store's receiver.
void InstallStartUpServices();
// The logon's callbacks into the user administration alone.
void InstallLogonCallbacks();
// The lock engine's login, right to break another user's lock and audit.
void InstallLockAdminHooks();
// The code of the menu rights' system entry "Нарушение блокировок".
inline constexpr char kLockBreakRightCode[] = "LOCK_BREAK";

// "Список пользователей": installed by the user list dialog; nothing until then. Anyone but
// an administrator is refused with "Команда доступна только администратору".
void SetUserListDialog(std::function<void()> dialog);
void ShowUserListDialog();
// The reserve-database choice of the logon dialog's list; false when there is none.
bool SelectDatabaseDialog(QString& name);
