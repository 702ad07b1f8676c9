#include "tableforms/tf_deferred_events.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "tableforms/form_locks.h"
#include "tableforms/tf_event_procs.h"
#include "tables/event_proc_saver.h"
#include "tables/xtable.h"

#include <QPointer>

#include <map>
#include <memory>

namespace {

// The table's slots of the three "after" procedures: after a new record, after an old one,
// after deleting.
constexpr int kAfterNew = 4;
constexpr int kAfterOld = 3;
constexpr int kAfterDelete = 6;

// The tables whose call waits for their form's lock to end, with that form; an entry whose
// form has gone is stale.
std::map<const TXTable*, QPointer<QObject>>& Pending()
{
    static std::map<const TXTable*, QPointer<QObject>> pending;
    return pending;
}

void RunNow(TXTable& table, const QString& procedure)
{
    if (procedure.trimmed().isEmpty()) return;
    RunTfEventProc(procedure, &table, nullptr, nullptr);
}

}  // namespace

bool DeferTfAfterEvent(TXTable* table, const QString& procedure)
{
    try {
        if (!table) return false;
        QObject* form = FormOfDataSet(table);
        if (!form) return false;
        if (procedure.trimmed().isEmpty()) {
            RunNow(*table, table->FEventProcs[kAfterDelete]);
            return false;
        }
        if (procedure != table->FEventProcs[kAfterNew] && procedure != table->FEventProcs[kAfterOld] &&
            procedure != table->FEventProcs[kAfterDelete])
            return false;
        if (!GetLockForms().IsLocked(form)) return false;
        if (const auto it = Pending().find(table); it != Pending().end()) {
            if (it->second == form) return true;
            Pending().erase(it);
        }
        // The procedure that was put off is the one that runs: running another in its place
        // would skip the work the form asked for.
        std::weak_ptr<TXTable*> guard = table->Guard();
        const TXTable* key = table;
        GetLockForms().Defer(form, nullptr, [guard, key, procedure](QObject*) {
            Pending().erase(key);
            const std::shared_ptr<TXTable*> alive = guard.lock();
            if (!alive || !*alive) return;
            try {
                RunNow(**alive, procedure);
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        });
        Pending()[table] = form;
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

void InstallTfDeferredAfterEvents()
{
    SetDeferAfterEvent([](TXTable& table, const QString& procedure) { return DeferTfAfterEvent(&table, procedure); });
}
