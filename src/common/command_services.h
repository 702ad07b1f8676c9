#pragma once
// What the menu's commands reach in the subsystems that are built later than the user
// administration or stand above it: the query library, the business procedures, the report
// generator, the table-form windows, the fixed-asset module's commands, and the windows the
// built-in procedures open. Each subsystem registers its part when it is built into the
// program; the defaults know nothing and open nothing.

#include <QString>
#include <QStringList>

#include <functional>

// The query library.
class TQueryService {
public:
    virtual ~TQueryService() = default;
    // Re-reads the program's query list; an unreadable store raises (the silent abort too).
    virtual void Reload() {}
    // Whether the program's query store describes the alias; `returnsRows` tells whether the
    // query is marked "Возвращает множество значений".
    virtual bool Find(const QString& alias, bool& returnsRows)
    {
        (void)alias;
        returnsRows = false;
        return false;
    }
    // The result window of a query that returns rows (brought forward when open).
    virtual void ShowQueryWindow(const QString& alias) { (void)alias; }
    // A test run with its result.
    virtual void TestQuery(const QString& alias) { (void)alias; }
    // A data-changing query: parameters and confirmation asked, open forms refreshed.
    virtual void RunQuery(const QString& alias) { (void)alias; }
};
TQueryService& QueryService();
TQueryService* SetQueryService(TQueryService* service);

// The business procedures.
class TProcedureService {
public:
    virtual ~TProcedureService() = default;
    virtual void Reload() {}
    // The procedure's text, or false when the alias is unknown (letter case ignored).
    virtual bool Find(const QString& alias, QString& text)
    {
        (void)alias;
        (void)text;
        return false;
    }
    // Runs a text; the procedure layer shows a failure itself, naming the procedure by `name`.
    virtual void RunText(const QString& text, const QString& name = QString())
    {
        (void)text;
        (void)name;
    }
    // Runs a text and answers its result text, "ошибка" when the run failed.
    virtual QString RunTextWithResult(const QString& text, const QString& name = QString())
    {
        (void)text;
        (void)name;
        return {};
    }
};
TProcedureService& ProcedureService();
TProcedureService* SetProcedureService(TProcedureService* service);

// The report generator.
class TReportService {
public:
    virtual ~TReportService() = default;
    // Letter case ignored.
    virtual bool Find(const QString& alias)
    {
        (void)alias;
        return false;
    }
    virtual void Execute(const QString& alias) { (void)alias; }
};
TReportService& ReportService();
TReportService* SetReportService(TReportService* service);

// How a table form is opened from a command.
struct TTableFormRequest {
    QString TfAlias;
    bool ReadOnly = false;
    bool OwnRecords = false;  // only the user's own records may be changed
    bool Modal = false;
    // The caller has applied the rights of the menu; the manager takes no access of its own.
    bool RightsApplied = false;
};
// The table-form windows: opens the form; false when it was not shown.
using TTableFormOpener = std::function<bool(const TTableFormRequest& request)>;
void SetTableFormOpener(TTableFormOpener opener);
bool OpenTableForm(const TTableFormRequest& request);

// The access the menu gives to a table form opened by its alias elsewhere than from its own
// item (the codes of the user administration: 0 unrestricted .. 6 refused); without the user
// administration every form is unrestricted.
using TTfMenuAccessProvider = std::function<int(const QString& tfAlias)>;
void SetTfMenuAccessProvider(TTfMenuAccessProvider provider);
int TfMenuAccess(const QString& tfAlias);
// The codes: 0 no item opens the form, 2 full, 3 full with own records only, 4 read-only,
// 5 read-only with own records only, 6 and above refused.
inline constexpr int kTfNoMenuItem = 0;
inline constexpr int kTfFull = 2;
inline constexpr int kTfReadOnly = 4;
inline constexpr int kTfDenied = 6;
inline constexpr int kTfOwnRecordsBit = 1;
inline constexpr int kTfReadOnlyBit = 4;
// How the user administration tells a refusal, naming the form's title.
using TTfAccessDeniedNotice = std::function<void(const QString& title)>;
void SetTfAccessDeniedNotice(TTfAccessDeniedNotice notice);
// For a refusing code tells the refusal and answers true.
bool TfAccessDenied(int code, const QString& title);

// The fixed-asset module's commands, reached by the main window's activator: the parameter
// text names the command.
using TModuleCommandRunner = std::function<void(const QString& parameter, const QString& access)>;
void SetModuleCommandRunner(TModuleCommandRunner runner);
void RunModuleCommand(const QString& parameter, const QString& access);
// What the activator offers: the command texts to the menu editor, the access texts the
// commands understand to the access dialogs. Set before the menu is first built.
struct TModuleCommandTexts {
    QStringList Params;
    QStringList Access;
};
void SetModuleCommandTexts(TModuleCommandTexts texts);
const TModuleCommandTexts& ModuleCommandTexts();
// The menu's access level of the item whose command runs now (0 full, 1 read only); 0 when
// no menu item runs one. The menu holds it for the time of the command.
int RunningItemAccessLevel();
class TRunningItemAccess {
public:
    explicit TRunningItemAccess(int level);
    ~TRunningItemAccess();
    TRunningItemAccess(const TRunningItemAccess&) = delete;
    TRunningItemAccess& operator=(const TRunningItemAccess&) = delete;

private:
    int previous_;
};

// The windows and dialogs of other subsystems that built-in procedures open.
enum class TCommandWindow {
    TableManager,     // the table manager's table list
    TableFormManager, // the list of table-form descriptions
    PrintSettings,    // "Настройка печати"
    UserList,         // the user list dialog
    FormWizard,       // the screen-form wizard's entry
    PrintWizard,      // the printed-form wizard's entry
    MassOperations,   // "Массовые операции"
    ReportList,       // "Мастер отчетов"
    TableTypes,       // "Мастер типов таблиц"
    QueryList,        // the query list of a store (the argument; empty: the program's own)
    ProcedureList,    // "Список бизнес-процедур" of the procedure store
    Calendar,         // "Выбор даты" on today's date
    Calculator,
    ActionsEditor,    // the preparatory and final actions
    KladrImport,      // the address-classifier import
    ChooseDatabase,   // another database for the standard alias; answers whether one was chosen
    PersonnelTables,  // "Перечень подчиненных таблиц для кадровой картотеки"
};
// Opens the window; answers what it answers (false when nothing is registered).
using TCommandWindowOpener = std::function<bool(const QString& argument)>;
void SetCommandWindow(TCommandWindow window, TCommandWindowOpener opener);
bool OpenCommandWindow(TCommandWindow window, const QString& argument = {});
// Whether a window is registered for the command.
bool HasCommandWindow(TCommandWindow window);

// The main window's own commands, installed by the window layer; without a window they do
// nothing.
enum class TMainCommand {
    CascadeMdi,
    TileMdiVertically,    // side by side
    TileMdiHorizontally,  // one above the other
    CloseAllMdi,          // the last one first, pending events let through around each
    CloseMainWindow,      // as the user closes it: the window's close checks run
    TerminateApplication,
};
void SetMainCommand(TMainCommand command, std::function<void()> handler);
void RunMainCommand(TMainCommand command);
// Closes every MDI child window; other subsystems call it before work that needs them shut.
inline void CloseAllMdiChildren() { RunMainCommand(TMainCommand::CloseAllMdi); }
