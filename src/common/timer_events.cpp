/*
 * Runs many periodic callbacks from a single QTimer. Changes to the events or to the active flag
 * end in Reschedule, which sets the timer to the shortest enabled interval or stops it. Each
 * timeout calls Tick, which compares the list's clock with each event's last call and notifies
 * those due. An event points back to its list so that its own setters can trigger the
 * rescheduling.
 */
#include "common/timer_events.h"

#include <algorithm>

TRxTimerList* TimerList = nullptr;

void TRxTimerEvent::SetEnabled(bool enabled)
{
    // Enabling an event that is already enabled returns here, so its running interval does not
    // start again.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (list_) {
        // An event switched on counts its interval from now.
        if (enabled) lastFired_ = list_->Now();
        list_->Reschedule();
    }
}

void TRxTimerEvent::SetInterval(int msec)
{
    // At least 1, because TimerPeriod uses 0 to mean that no event is enabled.
    interval_ = std::max(1, msec);
    if (list_) list_->Reschedule();
}

TRxTimerList::TRxTimerList()
{
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(Now()); });
}

TRxTimerList::~TRxTimerList()
{
    for (auto& e : events_) e->list_ = nullptr;
}

void TRxTimerList::SetActive(bool active)
{
    if (active_ == active) return;
    active_ = active;
    Reschedule();
}

int TRxTimerList::Add(std::unique_ptr<TRxTimerEvent> event)
{
    event->handle_ = nextHandle_++;
    event->list_ = this;
    // The first call comes a full interval after the event is added.
    event->lastFired_ = Now();
    // Read before the move below, which leaves event null.
    const int handle = event->handle_;
    events_.push_back(std::move(event));
    Reschedule();
    return handle;
}

void TRxTimerList::Delete(int handle)
{
    auto it = std::find_if(events_.begin(), events_.end(),
                           [handle](const auto& e) { return e->handle_ == handle; });
    if (it == events_.end()) return;
    (*it)->list_ = nullptr;
    events_.erase(it);
    Reschedule();
}

TRxTimerEvent* TRxTimerList::FindByHandle(int handle) const
{
    for (const auto& e : events_)
        if (e->handle_ == handle) return e.get();
    return nullptr;
}

void TRxTimerList::Tick(qint64 nowMsec)
{
    if (!active_) return;
    // A notification may add or remove events: the handles due are taken first, and each
    // one is looked up again before it is called.
    std::vector<int> due;
    // Events are called only on ticks: with intervals 1000 and 1500 the timer runs at 1000, so the
    // second event waits for the tick near 2000.
    for (const auto& e : events_)
        if (e->enabled_ && nowMsec - e->lastFired_ >= e->interval_) due.push_back(e->handle_);
    for (int handle : due) {
        TRxTimerEvent* e = FindByHandle(handle);
        if (!e || !e->enabled_) continue;
        // Stamped before the call, so a callback that runs its own event loop does not make the
        // same event due again at once.
        e->lastFired_ = nowMsec;
        if (e->OnTimer) e->OnTimer();
    }
}

int TRxTimerList::TimerPeriod() const
{
    int period = 0;
    for (const auto& e : events_)
        if (e->enabled_ && (period == 0 || e->interval_ < period)) period = e->interval_;
    return period;
}

void TRxTimerList::Reschedule()
{
    const int period = TimerPeriod();
    if (!active_ || period == 0) {
        timer_.stop();
        return;
    }
    // A timer already running at this period is left alone; restarting it would put off the next
    // tick for every event.
    if (timer_.interval() != period || !timer_.isActive()) timer_.start(period);
}

void EnsureTimerList(TRxTimerList*& list)
{
    // An existing list keeps its state, even when switched off; a new one is started.
    if (list) return;
    list = new TRxTimerList();
    list->SetActive(true);
}

TRxTimerEvent* AddTimerEvent(TRxTimerList*& list, TTimerNotify onTimer)
{
    EnsureTimerList(list);
    auto event = std::make_unique<TRxTimerEvent>(std::move(onTimer));
    TRxTimerEvent* result = event.get();
    const bool active = list->Active();
    list->Add(std::move(event));
    list->SetActive(active);
    return result;
}

void RemoveTimerEvent(TRxTimerList*& list, TRxTimerEvent* event)
{
    if (!list || !event) return;
    // The handle is read from the event itself, so the event must not have been freed before.
    list->Delete(event->Handle());
}

TGetTimer::TGetTimer(TTimerNotify onTimer) : Event(AddTimerEvent(TimerList, std::move(onTimer))) {}

TGetTimer::~TGetTimer() { RemoveTimerEvent(TimerList, Event); }
