/*
 * Keeps the stored procedures in memory, finds them by name and runs them or texts passed in
 * directly. LoadList fills List from the store, FindBP searches it, and Scanned keeps each alias's
 * prepared text so that repeated runs need not scan it again. The runs differ in how they fail:
 * RunBP and RunBPText show the error and return a failure text, RunText and RunLines show it and
 * return a line number, and the Raising variants let it reach the caller. BPMan gives out the one
 * manager and registers the built-ins first.
 */
#include "scripting/bp_man.h"

#include "config/cfg_base_open.h"
#include "common/app_exception.h"
#include "common/prompts.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "scripting/bp_dataset.h"
#include "scripting/bp_list_messages.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_sql.h"
#include "scripting/func_error.h"
#include "tableforms/tf_proc_messages.h"

namespace {

const QString kStoreKind = QStringLiteral("BP");

// The message of an error of a run the library's exceptions carry, shown once.
void ShowRunError(const Exception& e)
{
    GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), e.Message(), mbOK, mrOk);
}

// Runs the program with an error the run raises shown; a failure is never told as success.
int RunShowingErrors(BPPrg& program, const QStringList* lines)
{
    try {
        return program.Run(lines);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        ShowRunError(e);
        const auto* fe = dynamic_cast<const FuncError*>(&e);
        return fe && fe->Line > 0 ? fe->Line : -1;
    }
}

}  // namespace

TBPMan::TBPMan() : StoreName(QStringLiteral("bp.dat")) {}

namespace {

// Returns a reference to the stored function pointer, so it serves for reading and setting. The
// local static exists from the first call, whichever source file makes it.
void (*&ReportRegistrar())()
{
    static void (*registrar)() = nullptr;
    return registrar;
}

// Kept outside the manager so that SetBPReportRegistrar can ask without creating the manager
// through BPMan.
bool& LibraryRegistered()
{
    static bool registered = false;
    return registered;
}

}  // namespace

void TBPMan::RegisterBPLibrary()
{
    if (registered_) return;
    // Set before the registrations: BPMan calls this method every time, so a built-in that reaches
    // for the manager while registering returns at once.
    registered_ = true;
    LibraryRegistered() = true;
    RegisterBPStrings();
    RegisterBPDates();
    RegisterMathFunctions();
    RegisterSystemFunctions();
    RegisterBPDataSet();
    RegisterMClass();
    RegisterBPStringList();
    RegisterBPPeriod();
    RegisterFormBuiltins();
    RegisterBPReport();
    RegisterFieldActionClasses();
    RegisterManagerBuiltins();
}

namespace {

// The name in small letters as QString::toLower gives them; a name of ASCII characters is
// lowered without Unicode's tables (their small letters are ASCII's own).
QString LowerName(const QString& name)
{
    bool upper = false;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) return name.toLower();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    // Nothing to lower: the same string is returned without making a new one.
    if (!upper) return name;
    QString lower = name;
    // Small letters lie 32 above the capitals, so "Sales.Calc" becomes "sales.calc"; changing the
    // copy leaves the caller's name as it was.
    for (QChar& c : lower)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return lower;
}

}  // namespace

std::shared_ptr<const TBPScanned> TBPMan::Scanned(const QString& alias, const TBPInfo& info)
{
    const QString key = LowerName(alias);
    auto found = scanned_.find(key);
    // The text is compared as well as the name, so an edited procedure is scanned anew and
    // replaces its old entry. A program still running the old one keeps it alive through its
    // shared pointer.
    if (found != scanned_.end() && found->second->Text == info.Text) return found->second;
    auto scanned = std::make_shared<const TBPScanned>(info.Text);
    scanned_[key] = scanned;
    return scanned;
}

void TBPMan::Reload()
{
    DropScanned();
    // FindBP hands out plain pointers, and a running procedure may hold one, so the old entries
    // are kept rather than freed. If the store then cannot be opened, LoadList raises EAbort and
    // List stays empty.
    for (auto& entry : List) retired_.push_back(std::move(entry.second));
    List.clear();
    LoadList(List);
}

TBPManWindows& BPManWindows()
{
    static TBPManWindows windows;
    return windows;
}

bool TBPMan::ShowList(const QString& storeName)
{
    if (!Usable) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), QString::fromUtf16(BPListMsg::Unusable), mbOK,
                             mrOk);
        return false;
    }
    if (!BPManWindows().ShowList) return false;
    const std::optional<bool> closedWithOk = BPManWindows().ShowList(storeName);
    // No answer means that no list was shown, so there is nothing to reload.
    if (!closedWithOk) return false;
    try {
        // Reloads after a cancel too, since the store may have been edited either way. A failed
        // reload does not change the answer returned.
        Reload();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return *closedWithOk;
}

void TBPMan::LoadList(TBPList& list)
{
    TCfgBaseOpen open(store_, StoreName, true, kStoreKind);
    if (!open.Opened()) {
        // Marks the manager unusable, which makes ShowList refuse later, and leaves quietly with
        // EAbort. The list passed in is not yet cleared at this point.
        Usable = false;
        throw EAbort();
    }
    list.clear();
    for (const QString& name : StoredBPNames(store_)) {
        auto info = std::make_shared<TBPInfo>();
        info->Load(store_, name);
        list.emplace_back(name, std::move(info));
    }
}

// Ignores letter case and returns the first match in store order, or null. The manager keeps
// ownership.
TBPInfo* TBPMan::FindBP(const QString& alias) const
{
    for (const auto& [name, info] : List)
        if (SameNameNoCase(name, alias)) return info.get();
    return nullptr;
}

// Reads the store itself, not List, and gives an empty list when it cannot be opened. With
// descriptions an entry looks like "Calc [Monthly totals]".
void TBPMan::FillList(QStringList& list, bool withDescriptions)
{
    TCfgBaseOpen open(store_, StoreName, true, QString());
    list.clear();
    if (!open.Opened()) return;
    for (const QString& name : StoredBPNames(store_)) {
        if (!withDescriptions) {
            list << name;
            continue;
        }
        TBPInfo info;
        info.Load(store_, name);
        list << name + QStringLiteral(" [") + info.Desc + u']';
    }
}

QString TBPMan::RunBP(const QString& alias, TDataSet* dataSet, TEvIds* ids, QObject*, TMasOb* places,
                      bool* failed)
{
    const TBPInfo* info = FindBP(alias);
    // An unknown name raises before the failed flag is touched; the flag reports only on runs that
    // started.
    if (!info) throw Exception(TfProcMsg::Text(TfProcMsg::NoProcedure) + alias);
    if (failed) *failed = false;
    BPPrg program(Scanned(alias, *info), dataSet, places);
    return RunProgram(program, alias, ids, failed);
}

QString TBPMan::RunBPText(const QString& text, TDataSet* dataSet, const QString& name, TEvIds* ids, QObject*,
                          TMasOb* places, bool* failed)
{
    if (failed) *failed = false;
    BPPrg program(text, dataSet, places);
    return RunProgram(program, name, ids, failed);
}

QString TBPMan::RunProgram(BPPrg& program, const QString& name, TEvIds* ids, bool* failed)
{
    program.Name = name;
    if (ids) program.Evaluate->AddIds(ids, true, false);
    try {
        // A nonzero code and a caught error end alike below: the flag is set and a fixed text
        // takes the result's place, so only the flag reliably tells a failure from a returned
        // text.
        if (program.Run() == 0) return program.Result;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        ShowRunError(e);
    }
    if (failed) *failed = true;
    return TfProcMsg::Text(TfProcMsg::RunFailed);
}

QString TBPMan::RunBPRaising(const QString& alias, TDataSet* dataSet, TMasOb* places)
{
    const TBPInfo* info = FindBP(alias);
    if (!info) throw Exception(TfProcMsg::Text(TfProcMsg::NoProcedure) + alias);
    BPPrg program(Scanned(alias, *info), dataSet, places);
    program.Name = alias;
    // Set before Run; nothing is caught here, so exceptions reach the caller without a message
    // box.
    program.RaiseErrors = true;
    program.Run();
    return program.Result;
}

QString TBPMan::RunTextRaising(const QString& text, const QString& name, TDataSet* dataSet, TMasOb* places)
{
    BPPrg program(text, dataSet, places);
    program.Name = name;
    program.RaiseErrors = true;
    program.Run();
    return program.Result;
}

int TBPMan::RunText(const QString& text, const QString& name)
{
    BPPrg program(text, nullptr, nullptr);
    program.Name = name;
    return RunShowingErrors(program, nullptr);
}

int TBPMan::RunLines(const QStringList& lines, const QString& name)
{
    BPPrg program;
    program.Name = name;
    // The program is built empty and gets its lines through Run, where RunText passes its text to
    // the constructor.
    return RunShowingErrors(program, &lines);
}

TBPMan& BPMan()
{
    static TBPMan manager;
    // The library registers itself through the manager it fills, once it exists.
    manager.RegisterBPLibrary();
    return manager;
}

void RegisterBPDataSet() { RegisterBPSqlBuiltins(); }

// The report built-ins belong to the report generator, which stands above this library:
// they come through the registrar it installs.
void RegisterBPReport()
{
    // Does nothing while no registrar is installed; SetBPReportRegistrar then makes up for it
    // later.
    if (ReportRegistrar()) ReportRegistrar()();
}

void SetBPReportRegistrar(void (*registrar)())
{
    ReportRegistrar() = registrar;
    // A manager that registered its library before the report generator was installed
    // takes the report built-ins now.
    if (registrar && LibraryRegistered()) registrar();
}
