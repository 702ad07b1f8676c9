// The dispatch of menu commands, tool buttons and actions, and the registry of activators.

#include "admin/activator.h"
#include "admin/adm_user.h"
#include "admin/audit_log.h"
#include "admin/menu_admin.h"
#include "admin/menu_messages.h"
#include "admin/sys_procs.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "tableforms/tf_man.h"

#include <algorithm>

namespace {

// A wrong setting of the item: told, and nothing runs.
class EItemSetting : public Exception {
public:
    using Exception::Exception;
};

// Builds the whole message from a text constant and a name appended at its end. In this file only
// Dispatch calls it, and ItemClick catches the exception, so code after a failed check may rely on
// the checked value.
[[noreturn]] void Fail(const char16_t* text, const QString& name = {})
{
    throw EItemSetting(MenuMessage(text) + name);
}

// Blanks are deliberately not delimiters here, since RefAlias has to keep those inside an alias.
bool IsWordDelimiter(QChar c) { return c == u'[' || c == u']'; }

// The alias of a reference "ALIAS [caption]": its first word, "[" and "]" the only word
// delimiters, trimmed, so that an alias whose group holds blanks ("Налоговые регистры ОС.X")
// stays whole.
QString RefAlias(const QString& reference)
{
    // Leading brackets are skipped first: "[ABC] x" gives "ABC", and "DB.QRY [Sales]" stops at
    // index 7 and is trimmed to "DB.QRY". An empty text or one of brackets alone gives an empty
    // alias.
    int i = 0;
    while (i < reference.size() && IsWordDelimiter(reference[i])) ++i;
    int end = i;
    while (end < reference.size() && !IsWordDelimiter(reference[end])) ++end;
    return reference.mid(i, end - i).trimmed();
}

}  // namespace

void TMenuAdmin::RegisterActivator(TActivator* activator)
{
    // Keeps the bare pointer without owning it, so an activator has to be unregistered before it
    // is destroyed.
    if (activator) FActivators.push_back(activator);
}

void TMenuAdmin::UnregisterActivator(TActivator* activator)
{
    // Removes every entry equal to the pointer; one that was not registered changes nothing.
    std::erase(FActivators, activator);
}

TActivator* TMenuAdmin::FindActivator(const QString& name) const
{
    // When two activators share a name, the one registered first wins.
    for (TActivator* a : FActivators)
        if (a->Name == name) return a;
    return nullptr;
}

void TMenuAdmin::GetActivatorNames(QStringList& names, std::vector<TActivator*>* activators) const
{
    names.clear();
    // Both lists are emptied and then filled in step, so names[i] belongs to (*activators)[i].
    if (activators) activators->clear();
    for (TActivator* a : FActivators) {
        names << a->Name + QStringLiteral(" - [") + a->Description + u']';
        if (activators) activators->push_back(a);
    }
}

void TMenuAdmin::ItemClick(TCustMenuItem* item)
{
    if (!item) return;
    // The type of the item decides how it is run, and Dispatch relies on this flag for its cast to
    // TVspActItem.
    const bool action = dynamic_cast<TVspActItem*>(item) != nullptr;
    try {
        // A command of the user waits for the running operation; the program's own actions
        // do not.
        if (!action && IsOperationRunning()) {
            GetPrompts().Beep();
            return;
        }
        Dispatch(*item, action);
    } catch (const EItemSetting& e) {
        // A wrong setting has its own handler ahead of the general one, so it appears as a plain
        // error box and not through ShowAppException.
        ErrorBox(QString(), e.Message(), true);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TMenuAdmin::Dispatch(TCustMenuItem& item, bool action)
{
    TAcsUser access;
    // An action keeps this full level because the rights lookup below is skipped for it.
    access.Level = kAccessFull;
    if (!action) {
        GetAdmUser().GetItemAccess(item.Code, item.Kind, access);
        // The entry is disabled for such an item; a click that reaches here anyway is refused.
        if (access.Level == kAccessNone && !MayOpenClosedItem(item)) {
            InfoBox(ApplicationTitle(), AccessLevelName(kAccessNone));
            return;
        }
    }
    // Written after the access check and before the command: a refused click leaves no event,
    // while a command that then fails on its settings has one.
    const TMenuClickEvent event(item.Caption);
    (EventLog ? *EventLog : static_cast<TEventLog&>(AuditLog())).Write(&event);

    switch (item.Kind) {
    case mikSysProc:
        RunSysProc(*this, item.SysProc, item.Caption);
        break;
    case mikTableForm: {
        if (item.TfAlias.isEmpty()) Fail(MenuText::NoTfAlias);
        TTfItem* form = GetTfMan()->FindItem(item.TfAlias);
        if (!form) Fail(MenuText::NoTfDescription, item.TfAlias);
        TTableFormRequest request;
        request.TfAlias = form->TfAlias;
        request.RightsApplied = true;
        request.Modal = action;
        // For an action, ReadOnly and OwnRecords keep the defaults of the request.
        if (!action) {
            request.ReadOnly = access.Level == kAccessReadOnly;
            request.OwnRecords = access.RecordAuth;
        }
        OpenTableForm(request);
        break;
    }
    case mikActivator: {
        if (item.ActivatorName.isEmpty()) Fail(MenuText::NoActivatorName);
        TActivator* activator = FindActivator(item.ActivatorName);
        if (!activator) Fail(MenuText::NoActivator, item.ActivatorName);
        // An activator without a handler is passed over silently; the user gets no message.
        if (!activator->OnActivate) break;
        try {
            // Lives just as long as the handler call: it is destroyed on leaving the try block,
            // also on an exception, before the error is shown.
            const TRunningItemAccess running(access.Level);
            activator->OnActivate(*activator, item.ActivatorParam, access.Parameter);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        break;
    }
    case mikReport:
        if (item.ReportAlias.isEmpty()) Fail(MenuText::NoReportAlias);
        if (!ReportService().Find(item.ReportAlias)) Fail(MenuText::NoReport, item.ReportAlias);
        ReportService().Execute(item.ReportAlias);
        break;
    case mikQuery: {
        if (item.QueryRef.isEmpty()) Fail(MenuText::NoQueryAlias);
        // The service is asked for the bare alias, while the error message shows the whole
        // reference as stored in the item.
        const QString alias = RefAlias(item.QueryRef);
        bool returnsRows = false;
        if (!QueryService().Find(alias, returnsRows)) Fail(MenuText::NoQuery, item.QueryRef);
        // A query without rows is run in both cases. One that returns rows is tested for an
        // action, with no query window, and opened in a window for a user.
        if (!returnsRows)
            QueryService().RunQuery(alias);
        else if (action)
            QueryService().TestQuery(alias);
        else
            QueryService().ShowQueryWindow(alias);
        break;
    }
    case mikProcedure: {
        if (item.ProcRef.isEmpty()) Fail(MenuText::NoProcAlias);
        QString text;
        const QString alias = RefAlias(item.ProcRef);
        if (!ProcedureService().Find(alias, text)) Fail(MenuText::NoProc, item.ProcRef);
        // The cast holds because ItemClick sets `action` only for a TVspActItem. If the procedure
        // throws, Result keeps its former value.
        if (action)
            static_cast<TVspActItem&>(item).Result = ProcedureService().RunTextWithResult(text, alias);
        else
            ProcedureService().RunText(text, alias);
        break;
    }
    case mikAddIn: {
        if (item.AddInModule.trimmed().isEmpty()) Fail(MenuText::NoAddInName);
        if (item.AddInFunction.trimmed().isEmpty()) Fail(MenuText::NoAddInFunction);
        // The list is created by the first add-in call and then reused, so a module already in it
        // is not added again.
        if (!AddIns) AddIns = std::make_unique<TPlugInsList>();
        int index = AddIns->IndexOf(item.AddInModule);
        if (index < 0) {
            AddIns->Add(item.AddInModule);
            index = AddIns->Count() - 1;
        }
        (*AddIns)[index].CallFunction(item.AddInFunction);
        break;
    }
    // Kind is a plain number read from the menu file, so a value outside the enumeration ends here
    // and runs nothing.
    default:
        break;
    }
}
