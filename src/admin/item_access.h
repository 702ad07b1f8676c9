#pragma once
// The rights of one menu item edited in the access dialogs: the entry goes to the dialog as a
// deep copy and comes back only when the dialog is applied, its audit events with it; and the
// rights saved with the events the dialogs kept.

#include "admin/audit_log.h"
#include "admin/menu_rights.h"

#include <QString>
#include <QStringList>

#include <functional>

// What a dialog is given: the item's caption, its kind, the private copy of the rights entry
// and the cache that collects one event per change.
struct TItemAccessArgs {
    QString Caption;
    // The item runs an activator: its access texts fill the parameter list.
    bool Activator = false;
    QStringList ActivatorAccess;
    bool TableForm = false;
    TAccessMenuIt* Entry = nullptr;
    TCacheEventLog* Events = nullptr;
};

// Shows the dialog of the rule in force (the rule of roles or of item types); true when applied.
using TItemAccessDialog = std::function<bool(TItemAccessArgs& args)>;
void SetItemAccessDialog(TItemAccessDialog dialog);
bool HasItemAccessDialog();

// A copy of every field and entry.
void CopyRightsEntry(const TAccessMenuIt& source, TAccessMenuIt& target);

// The rights of one item in the dialog: `activatorAccess` is null for an item that runs no
// activator, else the access texts of its activator (empty when none is chosen). On "Применить"
// the entry takes the dialog's copy and the dialog's events are appended to `events`; on
// "Отмена" both stay as they were. False when not applied (or no dialog is installed).
bool EditItemAccess(const QString& caption, TAccessMenuIt& entry, const QStringList* activatorAccess, bool tableForm,
                    TCacheEventLog& events);

// The rights of the user administration written to the menu file, then `events` written to
// the audit log. Only an administrator saves ("Команда доступна только администратору",
// nothing written). A log that cannot be written leaves the rights saved and the events not
// written in `events`, and says so in a warning: the answer is then false.
bool SaveItemRights(TDBCacheEventLog& events);
// The second half of it, for a save that wrote the rights its own way.
bool FlushRightsEvents(TDBCacheEventLog& events);

// The texts of the audit events of the access dialogs.
QString AccessSubjectText(qint32 userNumber, const QString& name);
QString ItemTypeName(int type);
