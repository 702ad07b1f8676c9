#pragma once
// The module's command dispatcher: the main window's activator "Tune" hands it a menu item's
// parameter text, and three tables of commands, tested in order, run what the text names.
// What a command reaches (a dialog, a report, the amortisation run) is a target that the part
// building it registers; until then the command tells the user it is not available yet.

#include <QString>

#include <functional>

// What the commands reach.
enum class TOCTarget : int {
    DBAdmin,              // the database administrator dialog, no alias chosen
    ConfigDBParams,       // the parameter editor of the configuration-parameter database
    ModuleSettings,       // the module settings form (Number 1: on its Form 11 page)
    Help,                 // the application's help file at context Number (0: its contents)
    About,                // the about window with the version text
    ExcelImportSchemes,
    ExcelImportRun,
    BaseElementsEditor,
    CommonPlacesEditor,   // the constructor of the array of common places
    TableStructure,       // the table-structure viewer
    ConfigPaths,          // the dialog of the configuration-file paths
    DataTransport,
    TransportStages,      // the table form of the transport stages
    AssetColours,         // the colour settings of the asset lists
    AmortisationRun,
    ViewAmortisation,
    ClosePeriod,
    OpenPeriod,
    ClearPeriod,
    InputMileage,
    ViewMileage,
    FillMileageTable,     // mode Number (0 fill, 1 zero, 2 supplement, 3 delete), all departments
    RevaluationTables,    // Number 0 the coefficients, 1 the results
    AssetReport,          // the report window of kind Number
    ConsolidatedTurnover,
    AmortTotals,
    MaterialReport,
    AmortSummary,
    F11TemplateList,
    ComposeForm11,
    Notes,
    CarryToCards,
    UndoCarry,
    NewAmortisation,      // the second run in mode Number (1 calculate, 2 delete)
    ClosePeriodNew,       // answers whether it was done
    OpenPeriodNew,        // answers whether it was done
    CheckAmortCalculation,// answers true when the check found nothing to report
    PrintForm,            // the printed form Text in preview; false when it cannot be loaded
    Count
};

struct TOCTargetArgs {
    int Number = 0;
    QString Text;
};
// Runs the target; the answer counts only where the target's line above says so.
using TOCTargetRun = std::function<bool(const TOCTargetArgs& args)>;
// Registers the target's run (an empty one takes it back); returns the one replaced.
TOCTargetRun SetOCTarget(TOCTarget target, TOCTargetRun run);
bool HasOCTarget(TOCTarget target);
// Runs the registered target for a caller outside the menu; false when none is registered,
// else its answer.
bool RunOCTarget(TOCTarget target, const TOCTargetArgs& args);

// The window side of the dispatcher's own steps; without a window they do nothing.
class TOCDispatchView {
public:
    virtual ~TOCDispatchView() = default;
    // Sets the texts of the current-period label, the last-closed label or both from the
    // period object; the labels stay where they are.
    virtual void SetPeriodLabelTexts(bool current, bool lastClosed)
    {
        (void)current;
        (void)lastClosed;
    }
    // Drops the cached period text (false) or enterprise name (true) of every current-period
    // control of the accounting and redraws them.
    virtual void InvalidatePeriodControls(bool name) { (void)name; }
};
TOCDispatchView& OCDispatchView();
// Installs `view` (not owned) and returns the one it replaces; nullptr restores the default.
TOCDispatchView* SetOCDispatchView(TOCDispatchView* view);

// One activation with the menu item's parameter text and its access text. Every error is
// shown here and goes no further.
void TuneActivate(const QString& parameter, const QString& access);

// Makes the dispatcher the activator's runner, gives the activator its command and access
// texts, and registers the targets the engine has built so far.
void InstallOCDispatcher();

// The one-line call of a tax-register procedure with the module's tax settings read afresh:
// " Call \"NAME\" , " and the ten arguments, ending in a blank. Every setting is checked before
// any is written (a date must be a date, a code holds no quote or line break, numbers are
// written from the value); a bad one raises "Недопустимое значение параметра ...". With
// `dayAfterTaxEnd` also the day after cfg_OC_I_K in the short date format.
QString OCTaxRegisterCallText(const QString& procedure, QString* dayAfterTaxEnd = nullptr);
