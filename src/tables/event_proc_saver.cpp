/*
 * Holds the hooks that run or defer event procedures, and the savers that blank a procedure text
 * or detach a field handler for a scope.
 */
#include "tables/event_proc_saver.h"

#include "platform/db/field.h"

namespace {

TEventProcRunner& Runner()
{
    static TEventProcRunner runner;
    return runner;
}

TDeferAfterEvent& Defer()
{
    static TDeferAfterEvent defer;
    return defer;
}

}  // namespace

TEventProcRunner SetEventProcRunner(TEventProcRunner runner)
{
    TEventProcRunner old = std::move(Runner());
    Runner() = std::move(runner);
    return old;
}

QString RunEventProcedure(TXTable& table, const QString& procedure)
{
    if (!Runner()) return QStringLiteral("0");
    return Runner()(table, procedure);
}

TDeferAfterEvent SetDeferAfterEvent(TDeferAfterEvent defer)
{
    TDeferAfterEvent old = std::move(Defer());
    Defer() = std::move(defer);
    return old;
}

TEventProcSaver::TEventProcSaver(QString& procedure, TXTable* table) : saved_(procedure), procedure_(procedure)
{
    // Run turns false only when the hook takes the procedure over; a null table, blank text or
    // empty hook leaves it true.
    if (table && !saved_.trimmed().isEmpty() && Defer()) Run = !Defer()(*table, saved_);
    procedure_.clear();
}

TEventProcSaver::~TEventProcSaver() { procedure_ = saved_; }

TChangeEventSaver::TChangeEventSaver(TField& field) : saved_(std::move(field.OnChange)), field_(field)
{
    // A moved-from std::function has no certain state, so it is emptied outright.
    field_.OnChange = nullptr;
}

TChangeEventSaver::~TChangeEventSaver() { field_.OnChange = std::move(saved_); }
