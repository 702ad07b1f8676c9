/*
 * Holds what the subsystems register and passes the callers' requests on to it. The three services
 * sit behind seams that start with a do-nothing object; callbacks and map entries are tested
 * before they are called, so an unregistered one does nothing or answers 0 or false. The
 * registered parts live in local statics made at first use, so registering does not depend on the
 * order in which source files are initialized.
 */
#include "common/command_services.h"

#include "common/seam.h"

#include <map>

namespace {

// Each service type gets its own pair. `none` is built before `seam` and therefore destroyed after
// it, so the seam never outlives its default object.
template <class T>
TSeam<T>& SeamOf()
{
    static T none;
    static TSeam<T> seam(none);
    return seam;
}

TTableFormOpener& FormOpener()
{
    static TTableFormOpener opener;
    return opener;
}

TTfMenuAccessProvider& AccessProvider()
{
    static TTfMenuAccessProvider provider;
    return provider;
}

TTfAccessDeniedNotice& DeniedNotice()
{
    static TTfAccessDeniedNotice notice;
    return notice;
}

TModuleCommandRunner& ModuleRunner()
{
    static TModuleCommandRunner runner;
    return runner;
}

std::map<TCommandWindow, TCommandWindowOpener>& Windows()
{
    static std::map<TCommandWindow, TCommandWindowOpener> windows;
    return windows;
}

std::map<TMainCommand, std::function<void()>>& MainCommands()
{
    static std::map<TMainCommand, std::function<void()>> commands;
    return commands;
}

}  // namespace

TQueryService& QueryService() { return SeamOf<TQueryService>().Get(); }
TQueryService* SetQueryService(TQueryService* service) { return SeamOf<TQueryService>().Set(service); }
TProcedureService& ProcedureService() { return SeamOf<TProcedureService>().Get(); }
TProcedureService* SetProcedureService(TProcedureService* service) { return SeamOf<TProcedureService>().Set(service); }
TReportService& ReportService() { return SeamOf<TReportService>().Get(); }
TReportService* SetReportService(TReportService* service) { return SeamOf<TReportService>().Set(service); }

void SetTableFormOpener(TTableFormOpener opener) { FormOpener() = std::move(opener); }
bool OpenTableForm(const TTableFormRequest& request) { return FormOpener() && FormOpener()(request); }

void SetTfMenuAccessProvider(TTfMenuAccessProvider provider) { AccessProvider() = std::move(provider); }
int TfMenuAccess(const QString& tfAlias) { return AccessProvider() ? AccessProvider()(tfAlias) : 0; }
void SetTfAccessDeniedNotice(TTfAccessDeniedNotice notice) { DeniedNotice() = std::move(notice); }
// The answer depends on the code alone: 5 (read-only, own records) passes, 6 is refused, and a
// refusal holds even when no notice is installed to tell it.
bool TfAccessDenied(int code, const QString& title)
{
    if (code < kTfDenied) return false;
    if (DeniedNotice()) DeniedNotice()(title);
    return true;
}

void SetModuleCommandRunner(TModuleCommandRunner runner) { ModuleRunner() = std::move(runner); }
void RunModuleCommand(const QString& parameter, const QString& access)
{
    if (ModuleRunner()) ModuleRunner()(parameter, access);
}

namespace {
TModuleCommandTexts& CommandTexts()
{
    static TModuleCommandTexts texts;
    return texts;
}
int g_runningItemLevel = 0;
}  // namespace

void SetModuleCommandTexts(TModuleCommandTexts texts) { CommandTexts() = std::move(texts); }
const TModuleCommandTexts& ModuleCommandTexts() { return CommandTexts(); }

int RunningItemAccessLevel() { return g_runningItemLevel; }
// Scopes nest: if a command of level 1 starts one of level 0, the inner one sees 0 and its end
// brings back 1. They must end in the reverse order of their start; as local objects they do, also
// when a command throws.
TRunningItemAccess::TRunningItemAccess(int level) : previous_(g_runningItemLevel) { g_runningItemLevel = level; }
TRunningItemAccess::~TRunningItemAccess() { g_runningItemLevel = previous_; }

// An empty opener removes the entry, after which HasCommandWindow answers false.
void SetCommandWindow(TCommandWindow window, TCommandWindowOpener opener)
{
    if (opener)
        Windows()[window] = std::move(opener);
    else
        Windows().erase(window);
}

// False can mean that nothing is registered or that the opener itself answered false;
// HasCommandWindow tells the two apart.
bool OpenCommandWindow(TCommandWindow window, const QString& argument)
{
    const auto it = Windows().find(window);
    return it != Windows().end() && it->second && it->second(argument);
}

bool HasCommandWindow(TCommandWindow window)
{
    const auto it = Windows().find(window);
    return it != Windows().end() && it->second;
}

void SetMainCommand(TMainCommand command, std::function<void()> handler)
{
    if (handler)
        MainCommands()[command] = std::move(handler);
    else
        MainCommands().erase(command);
}

// find, unlike operator[], leaves no empty entry behind for a command nobody installed.
void RunMainCommand(TMainCommand command)
{
    const auto it = MainCommands().find(command);
    if (it != MainCommands().end() && it->second) it->second();
}
