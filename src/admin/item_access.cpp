/*
 * Runs the access dialog for one menu item as a small transaction and writes the results out.
 * EditItemAccess lets the installed dialog work on a local entry and a local event log, and merges
 * both into the caller's only when the dialog answers true. SaveItemRights comes later: it stores
 * the rights first and then flushes the gathered events, so an event is not logged for rights
 * whose save threw. The dialog itself is a replaceable function held in one static slot.
 */
#include "admin/item_access.h"

#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"

namespace {

TItemAccessDialog& Dialog()
{
    static TItemAccessDialog dialog;
    return dialog;
}

}  // namespace

void SetItemAccessDialog(TItemAccessDialog dialog) { Dialog() = std::move(dialog); }
bool HasItemAccessDialog() { return bool(Dialog()); }

void CopyRightsEntry(const TAccessMenuIt& source, TAccessMenuIt& target)
{
    target.ItemCode = source.ItemCode;
    target.ItemType = source.ItemType;
    target.DefaultParameter = source.DefaultParameter;
    target.ExtraNumber = source.ExtraNumber;
    target.Users = source.Users;
    target.Bans = source.Bans;
}

bool EditItemAccess(const QString& caption, TAccessMenuIt& entry, const QStringList* activatorAccess, bool tableForm,
                    TCacheEventLog& events)
{
    // An empty slot answers false like a cancelled dialog; HasItemAccessDialog tells the two cases
    // apart.
    if (!Dialog()) return false;
    TAccessMenuIt copy;
    CopyRightsEntry(entry, copy);
    TDBCacheEventLog own;
    TItemAccessArgs args;
    args.Caption = caption;
    // Null and an empty list differ: null means the item runs no activator, an empty list that it
    // runs one without access texts.
    args.Activator = activatorAccess != nullptr;
    if (activatorAccess) args.ActivatorAccess = *activatorAccess;
    args.TableForm = tableForm;
    args.Entry = &copy;
    args.Events = &own;
    if (!Dialog()(args)) return false;
    CopyRightsEntry(copy, entry);
    // The events are appended in the order the dialog wrote them, behind those of earlier dialogs.
    for (int i = 0; i < own.Count(); ++i) events.Write(&own.Events(i));
    GetAdmUser().RightsChanged();
    return true;
}

bool FlushRightsEvents(TDBCacheEventLog& events)
{
    try {
        // EAbort has to be caught ahead of Exception, or a quiet cancel would end up in the
        // warning below.
        events.Flush();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        WarningBox(ApplicationTitle(), AdmMessage(AdmText::AuditNotWritten).arg(e.Message()));
        return false;
    }
    return true;
}

bool SaveItemRights(TDBCacheEventLog& events)
{
    GetAdmUser().SaveRights();
    return FlushRightsEvents(events);
}

QString AccessSubjectText(qint32 userNumber, const QString& name)
{
    // The number -1 marks the subject as a role; other numbers are taken as users.
    return AdmMessage(userNumber == -1 ? AdmText::AuditRoleAccess : AdmText::AuditUserAccess) + name;
}

QString ItemTypeName(int type)
{
    switch (type) {
    case kItemBlackList: return AdmMessage(AdmText::AccessBlackList);
    case kItemWhiteList: return AdmMessage(AdmText::AccessWhiteList);
    case kItemSystem: return AdmMessage(AdmText::AccessSystemItem);
    }
    return AdmMessage(AdmText::KindUnknown);
}
