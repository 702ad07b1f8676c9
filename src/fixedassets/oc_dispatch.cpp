/*
 * Carries a menu command from its parameter text to the code that performs it. TuneActivate passes
 * the text to Activate, which checks the user's rights, reads the tax settings and then goes
 * through the three tables. Rows of tables 1 and 3 mostly call a function in the shared target
 * array, while table 2 builds and runs the text of a stored procedure. The array is filled through
 * SetOCTarget, by InstallOCDispatcher for the engine's own targets, and has to be filled before a
 * command can reach them. The pieces of one activation travel in a TActivation.
 */
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_new_amort.h"
#include "fixedassets/oc_new_close.h"

#include "admin/menu_rights.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/seam.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_db.h"
#include "configdb/config_db_services.h"
#include "configdb/logon.h"
#include "configdb/store_paths.h"
#include "fixedassets/main_form_services.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_clear_period.h"
#include "fixedassets/oc_clear_texts.h"
#include "fixedassets/oc_commands.h"
#include "fixedassets/oc_dispatch_texts.h"
#include "fixedassets/oc_mileage.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_period_close.h"
#include "fixedassets/oc_settings.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "screenforms/print_interpr.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_man_messages.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <array>

namespace {

using C = TOCCommandId;
using T = TOCTarget;

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

// One slot for each TOCTarget, indexed by the enum value; an empty function means not registered.
// Being a function static, the array is constructed on first use, so a registration made during
// static initialisation already finds it.
std::array<TOCTargetRun, size_t(T::Count)>& Targets()
{
    static std::array<TOCTargetRun, size_t(T::Count)> targets;
    return targets;
}

TSeam<TOCDispatchView>& ViewSeam()
{
    static TOCDispatchView none;
    static TSeam<TOCDispatchView> seam(none);
    return seam;
}

// The nine settings of the tax registers: consecutive records of the fourth array, read in
// one request at every activation.
enum TaxSetting { TaxStart, TaxEnd, RepairCode, SaleCode, RepairPercent, CostThreshold, MinLife, ResidualRatio,
                  FuturePeriodsSetting, TaxSettingCount };
// Indexed by TaxSetting, so the enum and this list must change together. The first key also
// locates the record at which the joint read in ReadTaxSettings starts.
constexpr const char16_t* kTaxKeys[TaxSettingCount] = {
    u"cfg_OC_I_N",     u"cfg_OC_I_K",      u"cfg_OCNMoveRm", u"cfg_OCNMoveRl", u"cfg_OCNPrRash",
    u"cfg_OCNPervMin", u"cfg_OCSrocPIMin", u"cfg_OCNPSS",    u"cfg_OCSprFP"};
constexpr int kTaxArray = 4;

// The state of one activation, passed by reference through the rows. Table 2 fills in the
// procedure and the form alias; the settings point at records found in GetOCSettings and stay null
// where a key was not found.
struct TActivation {
    QString parameter;
    int serverKind = 0;  // of OC_NOM
    QString procedure;
    QString tfAlias;
    TDescript* settings[TaxSettingCount] = {};

    // The whole text must be equal, unlike the word rows, which accept a text that merely contains
    // their word.
    bool Is(C id) const { return parameter == OCCommandText(id); }
};

// --- targets ---

// False, after telling the user, when nothing has registered the target yet.
bool Built(const TActivation& a, T target)
{
    if (HasOCTarget(target)) return true;
    InfoBox(ApplicationTitle(), Msg(OCDispatchText::NotAvailable) + a.parameter);
    return false;
}

// Makes no check of its own: an empty slot would throw std::bad_function_call, so callers go
// through Built or HasOCTarget first.
bool Call(T target, TOCTargetArgs args = {}) { return Targets()[size_t(target)](args); }

// --- the steps after a command ---

void SetLabelTexts(bool current, bool lastClosed) { OCDispatchView().SetPeriodLabelTexts(current, lastClosed); }

// Two calls, because each drops just one of the cached texts: the period for false, the enterprise
// name for true.
void InvalidatePeriodControls()
{
    OCDispatchView().InvalidatePeriodControls(false);
    OCDispatchView().InvalidatePeriodControls(true);
}

void IncConfigChangeCount()
{
    if (TConfigDB* db = GetConfigDB()) db->IncConfigChangeCount();
}

// --- the settings spliced into procedure texts ---

[[noreturn]] void RefuseSetting(const TDescript& setting)
{
    throw Exception(Msg(OCDispatchText::BadSetting).arg(setting.Caption, setting.Name));
}

// Turns a setting that was not found into the same refusal as a bad value, with the key standing
// in for the name and no caption. The text functions below can therefore work on a reference
// without testing for null.
TDescript& Setting(const TActivation& a, TaxSetting which)
{
    TDescript* d = a.settings[which];
    if (!d) throw Exception(Msg(OCDispatchText::BadSetting).arg(QString(), Msg(kTaxKeys[which])));
    return *d;
}

// A date setting must hold a date.
QString DateText(const TActivation& a, TaxSetting which)
{
    TDescript& d = Setting(a, which);
    // The type is tested before the conversion, so that a text or number stored here is refused
    // and not turned into some date.
    if (d.Value.Type() != vtDate || d.Value.IsEmpty()) RefuseSetting(d);
    return TMDate(d.Value).AsText();
}

// A code goes between double quotes: no quote may end it early, no line break start a new
// statement.
QString CodeText(const TActivation& a, TaxSetting which)
{
    TDescript& d = Setting(a, which);
    // An empty code is allowed and leaves an empty pair of quotes in the call, so the arguments
    // after it keep their positions.
    const QString text = d.Value.IsEmpty() ? QString() : d.Value.AsString();
    for (QChar c : text)
        if (c == u'"' || c == u'\'' || c == u'\r' || c == u'\n') RefuseSetting(d);
    return text;
}

// Numbers are written from the value, never from the stored text.
QString NumberText(const TActivation& a, TaxSetting which) { return FloatToStrGeneral(Setting(a, which).Value.AsDouble(), 15); }
QString IntegerText(const TActivation& a, TaxSetting which) { return IntToStr(Setting(a, which).Value.AsInteger()); }

// The current period goes into the call bare.
QString PeriodText()
{
    // As the period stands in the call without quotes, its form is checked first; anything that is
    // not a period text is refused.
    const QString period = GetOCPeriod().CurPeriod;
    if (!IsPeriodText(period)) {
        // A temporary descriptor that serves only to name the setting in the error message. It has
        // no caption of its own and borrows the one of the stored record if array 1 has it.
        TDescript named(Msg(OCKey::Perd), QString(), ckString, false, QString());
        if (TDescript* d = GetOCSettings().Find(1, named.Name)) named.Caption = d->Caption;
        RefuseSetting(named);
    }
    return period;
}

// Builds the procedure call from a.procedure, the settings and a.serverKind. The order is fixed by
// position: start date, end date, period, repair code, sale code, repair percent, cost threshold,
// minimum life, residual ratio, server kind. Dates and codes are quoted, the period and the
// numbers are bare. It throws on a refused setting and runs nothing itself, which is why Activate
// can also use it as a mere check.
QString TaxRegisterCall(const TActivation& a)
{
    // Every piece is checked before any is written.
    const QString start = DateText(a, TaxStart);
    const QString end = DateText(a, TaxEnd);
    const QString period = PeriodText();
    const QString repair = CodeText(a, RepairCode);
    const QString sale = CodeText(a, SaleCode);
    return QStringLiteral(" Call \"") + a.procedure + QStringLiteral("\" , \"") + start + QStringLiteral("\", \"") +
           end + QStringLiteral("\",  ") + period + QStringLiteral(", \"") + repair + QStringLiteral("\", \"") + sale +
           QStringLiteral("\", ") + NumberText(a, RepairPercent) + u',' + NumberText(a, CostThreshold) + u',' +
           IntegerText(a, MinLife) + u',' + IntegerText(a, ResidualRatio) + u',' + IntToStr(a.serverKind) + u' ';
}

void RunProcedureText(const QString& text)
{
    GetTfProcedures().RunBPText(text, QString(), nullptr, nullptr, nullptr);
}

// --- table 1 ---

void DatabaseManager(TActivation& a)
{
    if (!Built(a, T::DBAdmin)) return;
    Call(T::DBAdmin);
    IncConfigChangeCount();
    // The period settings are read again before the labels and controls are refreshed, since the
    // dialog may have changed what they show.
    GetOCPeriod().ReadSettings(true);
    MainWindow().RefreshPeriodLabels();
    InvalidatePeriodControls();
}

// After a settings dialog: the main window shows what it may have changed.
void AfterSettings()
{
    MainFormServices().ProcessMessages();
    MainWindow().RefreshPeriodLabels();
    InvalidatePeriodControls();
    MainFormServices().ReadModuleSettings();
}

// Reached by a word match, so the text need not be a known command: exactly the Config text opens
// the database parameters, and whatever else contains the word opens the module settings.
void Configuration(TActivation& a)
{
    if (a.Is(C::Config)) {
        if (!Built(a, T::ConfigDBParams)) return;
        Call(T::ConfigDBParams);
        IncConfigChangeCount();
    } else {
        if (!Built(a, T::ModuleSettings)) return;
        Call(T::ModuleSettings);
    }
    AfterSettings();
}

// The Form 11 settings are a page of the module's settings dialog: it opens there.
void Form11Settings(TActivation& a)
{
    if (!Built(a, T::ModuleSettings)) return;
    Call(T::ModuleSettings, {1});
    AfterSettings();
}

void ExcelImport(TActivation& a)
{
    // Both Excel commands arrive through one word row; the setup word in the text tells the import
    // schemes from the import itself.
    const T target = a.parameter.contains(Msg(OCDispatchText::SetupWord)) ? T::ExcelImportSchemes : T::ExcelImportRun;
    if (Built(a, target)) Call(target);
}

// --- table 3 ---

void CheckCalculation(TActivation& a)
{
    // The confirmation needs both a registered target and a true answer. On false nothing is added
    // here.
    if (Built(a, T::CheckAmortCalculation) && Call(T::CheckAmortCalculation))
        WarningBox(Msg(OCDispatchText::CheckCaption), Msg(OCDispatchText::AllRight));
}


void PrintForm11(TActivation& a)
{
    if (!Built(a, T::PrintForm)) return;
    const QString form = a.Is(C::PrintF11Short) ? QStringLiteral("OC_F11_S_2006") : QStringLiteral("OC_F11_B_2006");
    try {
        // A form that cannot be loaded is raised as an exception, so that it is shown by the same
        // handler as an error during printing, with the form's name in the text.
        if (!Call(T::PrintForm, {0, form})) throw Exception(Msg(OCDispatchText::NoPrintForm) + form);
    } catch (const EAbort&) {
        // An abort passes on to TuneActivate and gets no warning box here. This handler has to
        // stay ahead of the general one, because the first handler that fits is taken.
        throw;
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), ExceptionText(e));
    }
}

void MileageRegulation(TActivation& a)
{
    if (!Built(a, T::FillMileageTable)) return;
    TOCPeriod& period = GetOCPeriod();
    const QString periodText = period.PeriodText(1);
    // A closed current period is refused before the operator is asked anything, so none of the
    // four modes can touch its mileage from here.
    if (period.IsClosed(period.CurPeriod)) {
        WarningBox(Msg(OCDispatchText::RegulationCaption),
                   Msg(OCDispatchText::RegulationRefused) + periodText + Msg(OCClearText::AlreadyClosed));
        return;
    }
    const int choice = OCAskChoice(Msg(OCDispatchText::RegulationChoice), Msg(OCDispatchText::RegulationPrompt) + periodText,
                                   Msg(OCDispatchText::RegulationItems), 0, 0, Msg(OCDispatchText::RegulationGroup));
    // The index of the chosen item is the mode itself, so the items text must keep the order of
    // the modes: the third item gives 2, supplement. An index outside 0 to 3 runs nothing.
    if (choice >= 0 && choice <= 3) Call(T::FillMileageTable, {choice, QString()});
}

// --- the tables ---

enum class TAfter { Nothing, BothLabels, ClosedLabel, BothLabelsWhenDone };

// A row of table 1 or 3. It is chosen by its word if it has one, else by its command; it then runs
// its own steps if it has any, else its target. With own steps the target, number and label fields
// are not looked at.
struct TRow {
    C command;
    const char16_t* word = nullptr;               // the row tests whether the text contains it
    void (*special)(TActivation&) = nullptr;      // the row's own steps
    T target = T::Count;
    int number = 0;
    TAfter after = TAfter::Nothing;

    bool Matches(const TActivation& a) const
    {
        return word ? a.parameter.contains(Msg(word)) : a.Is(command);
    }
    void Run(TActivation& a) const
    {
        if (special) return special(a);
        if (!Built(a, target)) return;
        const bool done = Call(target, {number, QString()});
        // The target's answer matters only to BothLabelsWhenDone; BothLabels refreshes even after
        // a false. A target that is not registered has already returned above and leaves the
        // labels alone.
        if (after == TAfter::BothLabels || (after == TAfter::BothLabelsWhenDone && done)) SetLabelTexts(true, true);
        if (after == TAfter::ClosedLabel) SetLabelTexts(false, true);
    }
};

TRow Own(C command, void (*special)(TActivation&)) { return {command, nullptr, special}; }
// C::Count is just a filler here: Matches tests the word first and never compares the command of
// such a row.
TRow Word(const char16_t* word, void (*special)(TActivation&)) { return {C::Count, word, special}; }
TRow To(C command, T target, int number = 0, TAfter after = TAfter::Nothing)
{
    return {command, nullptr, nullptr, target, number, after};
}

// The first matching row wins, so order matters around the two word rows. An exact row placed
// after one of them is not reached by a text containing that word, while DBManager, standing
// before them, is tested first.
const std::vector<TRow>& Table1()
{
    static const std::vector<TRow> rows = {
        Own(C::DBManager, DatabaseManager),
        Word(OCDispatchText::ConfigWord, Configuration),
        To(C::HelpNews, T::Help, 100),
        To(C::HelpContents, T::Help, 0),
        To(C::HelpAbout, T::About),
        Word(OCDispatchText::ExcelWord, ExcelImport),
        To(C::BaseElements, T::BaseElementsEditor),
        To(C::CommonPlaces, T::CommonPlacesEditor),
        To(C::TablePrint, T::TableStructure),
        To(C::DatPaths, T::ConfigPaths),
        To(C::Transport, T::DataTransport),
        To(C::TransportStages, T::TransportStages),
        To(C::Colours, T::AssetColours),
        To(C::AmortRun, T::AmortisationRun),
        To(C::ViewAmort, T::ViewAmortisation),
        To(C::ClosePeriod, T::ClosePeriod, 0, TAfter::BothLabels),
        To(C::OpenPeriod, T::OpenPeriod, 0, TAfter::BothLabels),
        To(C::ClearPeriod, T::ClearPeriod, 0, TAfter::BothLabels),
        To(C::MileageInput, T::InputMileage),
        To(C::MileageView, T::ViewMileage),
        To(C::RevalCoefficients, T::RevaluationTables, 0),
        To(C::RevalResults, T::RevaluationTables, 1),
        To(C::Turnover, T::AssetReport, 0),
        To(C::ConsolidatedTurnover, T::ConsolidatedTurnover),
        To(C::AmortTotals, T::AmortTotals),
        To(C::Inventory, T::AssetReport, 4),
        To(C::Movement, T::AssetReport, 2),
        To(C::ObjectList, T::AssetReport, 3),
        To(C::MaterialReport, T::MaterialReport),
        To(C::Form2DM, T::AssetReport, 5),
    };
    return rows;
}

// Tested after tables 1 and 2 whether or not they matched, so a command entered in two tables
// would run twice in one activation.
const std::vector<TRow>& Table3()
{
    static const std::vector<TRow> rows = {
        To(C::AmortSummary, T::AmortSummary),
        To(C::F11Templates, T::F11TemplateList),
        To(C::F11Compose, T::ComposeForm11),
        To(C::Notes, T::Notes),
        To(C::CarryToCards, T::CarryToCards),
        To(C::UndoCarry, T::UndoCarry),
        To(C::NewRun, T::NewAmortisation, 1),
        To(C::NewDelete, T::NewAmortisation, 2),
        To(C::NewClose, T::ClosePeriodNew, 0, TAfter::BothLabelsWhenDone),
        To(C::NewOpen, T::OpenPeriodNew, 0, TAfter::BothLabelsWhenDone),
        Own(C::CheckProtocol, CheckCalculation),
        Own(C::PrintF11Short, PrintForm11),
        Own(C::PrintF11Full, PrintForm11),
        Own(C::F11Settings, Form11Settings),
        Own(C::MileageRegulation, MileageRegulation),
    };
    return rows;
}

// Makes a call of its own with a single argument and needs none of the other tax settings. A
// stored " 12 " is trimmed and parsed, giving Call "OC_RBP" ,12 and a blank; a text that is no
// whole number is refused.
void FuturePeriods(TActivation& a)
{
    TDescript& d = Setting(a, FuturePeriodsSetting);
    // The setting is written into the call as it is stored: it must be a whole number.
    int number = 0;
    if (!TryStrToInt(d.ValueText.trimmed(), number)) RefuseSetting(d);
    RunProcedureText(QStringLiteral("Call \"OC_RBP\" ,") + IntToStr(number) + u' ');
}

// Runs as the row's further step, hence before the register's procedure, which then starts with no
// view period set.
void ClearViewPeriod(TActivation&) { GetOCPeriod().AmortViewPeriod.clear(); }

// Table 2: every row is tested; a row sets the register's procedure and form, or runs its
// own call.
struct TRegisterRow {
    C command;
    // Empty for a row that has no standard register call; the setting check and the procedure run
    // are then both skipped.
    const char16_t* procedure;
    // Empty when no table form is to be opened after the procedure.
    const char16_t* tfAlias;
    void (*further)(TActivation&) = nullptr;
};

// RegObjectInfo, for example, runs OC_IOAI and then opens the form OC_IOAI2, whereas RegDisposal
// runs OC_ROVI and opens nothing.
const std::vector<TRegisterRow>& Table2()
{
    static const std::vector<TRegisterRow> rows = {
        {C::RegFinResult, u"OC_FRRI", u"OC_FRRI"},
        {C::RegDisposal, u"OC_ROVI", u""},
        {C::RegAcquisition, u"OC_ROPI", u""},
        {C::FuturePeriods, u"", u"", FuturePeriods},
        {C::RegObjectInfo, u"OC_IOAI", u"OC_IOAI2"},
        {C::RegAmortisation, u"OC_UAAI_VIEW", u"", ClearViewPeriod},
        {C::RegCostForming, u"OC_FSOU", u""},
        {C::RegRepairCurrent, u"OC_RROC", u"OC_RROC"},
        {C::RegRepairFuture, u"OC_RRTBP", u"OC_RRTBP"},
    };
    return rows;
}

// --- access ---

bool ChangesData(const TActivation& a)
{
    // The commands refused to a read-only user. A new command that writes data must be added here
    // as well as to its table, otherwise read-only access will not stop it.
    static const C changing[] = {
        C::Config,       C::Config2,           C::DBManager,         C::BaseElements, C::CommonPlaces,
        C::ExcelSetup,   C::ExcelImport,       C::DatPaths,          C::Transport,    C::Colours,
        C::AmortRun,     C::ClosePeriod,       C::OpenPeriod,        C::ClearPeriod,  C::MileageInput,
        C::MileageRegulation, C::RevalCoefficients, C::RevalResults, C::F11Templates, C::F11Compose,
        C::CarryToCards, C::UndoCarry,         C::NewRun,            C::NewDelete,    C::NewClose,
        C::NewOpen,      C::F11Settings,
    };
    // The rows that test for a word run whatever contains it.
    if (a.parameter.contains(Msg(OCDispatchText::ConfigWord)) || a.parameter.contains(Msg(OCDispatchText::ExcelWord)))
        return true;
    for (C id : changing)
        if (a.Is(id)) return true;
    return false;
}

// False, after telling the user, when the user may not run the command.
bool MayRun(const TActivation& a, const QString& access)
{
    // Tested before the access level, so a user who fails both tests sees the administrator
    // message alone.
    if (IsAdministratorsCommand(a.parameter) && !GetConfigDBServices().IsAdministrator()) {
        ShowWarning(Msg(TfManMsg::AdminOnly));
        return false;
    }
    // Either source is enough to make the run read-only: the access text handed in with the item,
    // or the level of the item now running.
    const bool readOnly = access == AccessLevelName(kAccessReadOnly) || RunningItemAccessLevel() == kAccessReadOnly;
    if (readOnly && ChangesData(a)) {
        ShowWarning(Msg(OCDispatchText::ReadOnly));
        return false;
    }
    return true;
}

// --- one activation ---

void ReadTaxSettings(TActivation& a)
{
    TOCSettings& settings = GetOCSettings();
    TDescript* first = settings.Find(kTaxArray, Msg(kTaxKeys[0]));
    // Not an error at this point, since many commands use no tax setting. The pointers stay null,
    // and Setting raises the refusal once a command asks for one.
    if (!first) return;
    // Reads nine records onward from the first, which relies on their lying together in array 4.
    // Without a configuration database the values already in memory are used.
    if (TConfigDB* db = GetConfigDB()) db->ReadDescripts(first, TaxSettingCount);
    // Looked up by key and not by offset from the first, so a missing key leaves its own pointer
    // null and does not shift the others.
    for (int i = 0; i < TaxSettingCount; ++i) a.settings[i] = settings.Find(kTaxArray, Msg(kTaxKeys[i]));
}

// Only the table's header is read; its server kind becomes the last argument of the register
// calls.
int OCNomServerKind()
{
    TTblInfo nom;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), nom, TTblInfo::kHeaderOnly);
    return nom.ServerKind;
}

// Rights come first, before a setting is read or a row tested. The settings and the server kind
// are read for each permitted command, even one that does not use them, so an exception raised
// there ends the activation with no command run.
void Activate(const QString& parameter, const QString& access)
{
    TActivation a;
    a.parameter = parameter;
    if (!MayRun(a, access)) return;

    ReadTaxSettings(a);
    a.serverKind = OCNomServerKind();

    for (const TRow& row : Table1())
        if (row.Matches(a)) {
            row.Run(a);
            break;
        }

    for (const TRegisterRow& row : Table2()) {
        if (!a.Is(row.command)) continue;
        a.procedure = Msg(row.procedure);
        a.tfAlias = Msg(row.tfAlias);
        // Refused settings stop the register before anything of it has run.
        if (!a.procedure.isEmpty()) TaxRegisterCall(a);
        // Comes after the setting check and before the procedure, so a refused setting also
        // prevents this step.
        if (row.further) row.further(a);
    }
    // The text is built a second time, as the one made in the loop served only as a check and was
    // dropped.
    if (!a.procedure.isEmpty()) RunProcedureText(TaxRegisterCall(a));
    if (!a.tfAlias.isEmpty()) {
        // The form follows the procedure; if that throws, the form is not opened.
        ShowTfByAlias(nullptr, a.tfAlias, false, nullptr);
        RefreshTableForms(a.tfAlias);
    }

    for (const TRow& row : Table3())
        if (row.Matches(a)) {
            row.Run(a);
            break;
        }
}

// The targets the engine has built.
void RegisterEngineTargets()
{
    // Wraps a function without a result as a target that answers true, so for these targets true
    // means only that the function returned without an exception.
    const auto done = [](auto f) {
        return [f](const TOCTargetArgs&) {
            f();
            return true;
        };
    };
    SetOCTarget(T::ConfigDBParams, done([] {
                    // The parameter editor's window is not part of the program yet.
                    if (!GetConfigDBServices().HasParamEditor()) {
                        // The target counts as registered even without the editor, so Built lets
                        // the command through and the notice has to be given here.
                        InfoBox(ApplicationTitle(), Msg(OCDispatchText::NotAvailable) + OCCommandText(C::Config));
                        return;
                    }
                    if (TConfigDB* db = GetConfigDB()) EditConfigDBParams(*db);
                }));
    SetOCTarget(T::ConfigPaths, done([] {
                    // The callback may be unset; calling an empty one would throw, so an empty
                    // path is passed instead.
                    const auto& pathFile = LogonCallbacks().PathFile;
                    EditConfigPaths(pathFile ? pathFile() : QString(), false, false);
                }));
    SetOCTarget(T::AmortisationRun, done([] { RunAmortisation(); }));
    SetOCTarget(T::ViewAmortisation, done([] { ViewAmort(nullptr); }));
    SetOCTarget(T::ClosePeriod, done([] { ClosePeriod(); }));
    SetOCTarget(T::OpenPeriod, [](const TOCTargetArgs&) { return OpenPeriod(); });
    SetOCTarget(T::ClearPeriod, done([] { ClearPeriod(); }));
    SetOCTarget(T::InputMileage, done([] { InputMileage(); }));
    SetOCTarget(T::ViewMileage, done([] { ViewMileage(); }));
    SetOCTarget(T::FillMileageTable, [](const TOCTargetArgs& args) {
        return FillMileageTable(args.Number, args.Text, true, true).Done;
    });
    SetOCTarget(T::CarryToCards, done([] { CarryAmortToCards(); }));
    SetOCTarget(T::UndoCarry, done([] { UndoAmortToCards(); }));
    SetOCTarget(T::NewAmortisation, [](const TOCTargetArgs& args) {
        RunNewAmortisation(args.Number, 0);
        return true;
    });
    // The answer is passed on because table 3 refreshes the period labels only when it is true.
    SetOCTarget(T::ClosePeriodNew, [](const TOCTargetArgs&) { return ClosePeriodNew(); });
    SetOCTarget(T::OpenPeriodNew, [](const TOCTargetArgs&) { return OpenPeriodNew(); });
    SetOCTarget(T::CheckAmortCalculation, [](const TOCTargetArgs&) { return CheckAmortCalculation(0); });
    SetOCTarget(T::PrintForm, [](const TOCTargetArgs& args) {
        // Declared before the printer, which holds a pointer to it, so that it is destroyed after
        // the printer.
        TMasOb array;
        TPrintInterpr printer(&array, false, false);
        if (!printer.Load(args.Text, QString())) return false;
        printer.Print(1);
        return true;
    });
}

}  // namespace

// The target must be below Count, as the index is not checked here. The old function is moved out
// before the new one goes in, so a caller can keep it and put it back later.
TOCTargetRun SetOCTarget(TOCTarget target, TOCTargetRun run)
{
    TOCTargetRun& slot = Targets()[size_t(target)];
    TOCTargetRun previous = std::move(slot);
    slot = std::move(run);
    return previous;
}

// The bound is tested first, so Count, which target-less rows carry, answers false and does not
// index past the array.
bool HasOCTarget(TOCTarget target) { return target < T::Count && bool(Targets()[size_t(target)]); }

bool RunOCTarget(TOCTarget target, const TOCTargetArgs& args) { return HasOCTarget(target) && Call(target, args); }

TOCDispatchView& OCDispatchView() { return ViewSeam().Get(); }
TOCDispatchView* SetOCDispatchView(TOCDispatchView* view) { return ViewSeam().Set(view); }

void TuneActivate(const QString& parameter, const QString& access)
{
    try {
        Activate(parameter, access);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Registering replaces whatever stands in the engine's slots, so a substitute for one of these
// targets has to be set after this call.
void InstallOCDispatcher()
{
    SetModuleCommandTexts({OCCommandTexts(), {AccessLevelName(kAccessFull), AccessLevelName(kAccessReadOnly)}});
    SetModuleCommandRunner(TuneActivate);
    RegisterEngineTargets();
}

// Works outside the menu: no rights are checked, no table is tested and nothing is run. Errors go
// to the caller as exceptions, unlike in TuneActivate.
QString OCTaxRegisterCallText(const QString& procedure, QString* dayAfterTaxEnd)
{
    TActivation a;
    a.procedure = procedure;
    ReadTaxSettings(a);
    a.serverKind = OCNomServerKind();
    const QString text = TaxRegisterCall(a);
    // Reached only after TaxRegisterCall has accepted the end date, so the conversion is sound and
    // a refusal leaves the caller's string untouched. An end of 31 December gives the text of 1
    // January.
    if (dayAfterTaxEnd) *dayAfterTaxEnd = (TMDate(Setting(a, TaxEnd).Value) + 1).AsText();
    return text;
}
