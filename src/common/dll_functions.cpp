#include "common/dll_functions.h"

#include "common/app_exception.h"
#include "common/dll_function_messages.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/os/add_in_modules.h"

namespace {

TAddInDeclares& Declares()
{
    static TAddInDeclares declares;
    return declares;
}

void ShowNotFound(const QString& text) { ShowAppException(Exception(text)); }

}  // namespace

void SetAddInDeclares(TAddInDeclares declares) { Declares() = std::move(declares); }

bool AddInDeclares(const QString& addIn, const QString& function) { return Declares() && Declares()(addIn, function); }

TMyDllFunc BindDllFunction(const QString& libraryName, const QString& functionName)
{
    TShowCursor cursor(crHourGlass);
    TMyDllFunc result;
    const QString noFunction = DllMessage(DllText::NoFunction).arg(functionName, libraryName);
    if (libraryName.trimmed().isEmpty()) {
        const TExportProc proc = FindExport(functionName);
        if (!proc) {
            ShowNotFound(noFunction);
            return result;
        }
        result.Library = ProgramModuleHandle();
        result.Function = proc;
        return result;
    }
    void* handle = nullptr;
    try {
        handle = LoadAddInModule(libraryName);
    } catch (const EModuleError&) {
        // A name with a folder or a file outside the add-in folder is no library of ours.
        ShowNotFound(DllMessage(DllText::NoLibrary).arg(libraryName));
        return result;
    }
    const bool declared = AddInDeclares(libraryName, functionName);
    const TExportProc proc = declared ? FindModuleFunction(handle, functionName) : nullptr;
    if (!proc) {
        ShowNotFound(noFunction);
        return result;
    }
    result.Library = handle;
    result.Function = proc;
    return result;
}

bool CallModuleDllFunction(const QString& exportName, const QString& description, quint8 mode, void* argument)
{
    const auto proc = FindExportAs<TModuleDllProc>(exportName);
    if (!proc) {
        GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), DllMessage(DllText::NotProvided).arg(description), mbOK,
                             mrOk);
        return false;
    }
    try {
        return (proc(mode, argument) & 0xFF) != 0;
    } catch (const Exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool CallFormWizardDll(quint8 mode, void* argument)
{
    return CallModuleDllFunction(QStringLiteral("DllCallFW"), DllMessage(DllText::FormWizard), mode, argument);
}

bool CallPrintWizardDll(quint8 mode, void* argument)
{
    return CallModuleDllFunction(QStringLiteral("DllCallPW"), DllMessage(DllText::PrintWizard), mode, argument);
}
