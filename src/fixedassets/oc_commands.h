#pragma once
// The module's commands as the menu reaches them: items of the activator "Tune" whose
// parameter text names the command. The dispatcher compares these texts byte for byte, so
// stored menus keep working only while they are spelled as here; this table is the one place
// they are written, for the menu the installation is built with and for the dispatcher.

#include "admin/activator.h"

#include <QString>
#include <QStringList>

inline constexpr auto kTuneActivatorName = kMainActivatorName;

// The submenu of the default menu a command is put in.
enum class TOCCommandGroup { Settings, Help, Amortisation, Mileage, Revaluation, Reports, TaxRegisters };

// The commands by name, in the order of the table below.
enum class TOCCommandId : int {
    Config, Config2, DBManager, HelpNews, HelpContents, HelpAbout, BaseElements, CommonPlaces,
    ExcelSetup, ExcelImport, TablePrint, DatPaths, Transport, AmortRun, ClosePeriod, ViewAmort,
    OpenPeriod, ClearPeriod, MileageInput, MileageView, MileageRegulation, Colours,
    RevalCoefficients, RevalResults, Turnover, Inventory, AmortSummary, ConsolidatedTurnover,
    Movement, ObjectList, MaterialReport, Notes, F11Templates, F11Compose, F11Settings,
    AmortTotals, Form2DM, RegRepairCurrent, RegCostForming, RegRepairFuture, RegAmortisation,
    RegObjectInfo, FuturePeriods, RegAcquisition, RegDisposal, RegFinResult, CarryToCards,
    UndoCarry, NewRun, NewDelete, NewClose, NewOpen, CheckProtocol, PrintF11Short, PrintF11Full,
    // Added later: at the end, so that the item codes of the earlier commands stay as stored.
    TransportStages, Count
};

struct TOCCommand {
    TOCCommandId id;
    const char16_t* text;
    TOCCommandGroup group;
    // Only an administrator runs it: the installation's menu makes its item a system item,
    // greyed for anyone else as the administration's own procedures are.
    bool administratorsOnly = false;
};

// Every command, in the order the activator offers them to the menu editor.
const TOCCommand* OCCommands();
int OCCommandCount();
QStringList OCCommandTexts();
QString OCCommandText(TOCCommandId id);
// Whether the activator parameter names a command only an administrator runs.
bool IsAdministratorsCommand(const QString& parameter);
