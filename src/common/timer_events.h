#pragma once
// Periodic notifications on one timer shared by the whole program: any part adds an event
// (AddTimerEvent, or a TGetTimer for its own lifetime) without a timer of its own. The list
// owns its events; one timer drives every enabled event when its interval has passed.

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using TTimerNotify = std::function<void()>;

class TRxTimerList;

class TRxTimerEvent {
public:
    explicit TRxTimerEvent(TTimerNotify onTimer = {}) : OnTimer(std::move(onTimer)) {}

    TTimerNotify OnTimer;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Milliseconds between two calls.
    int Interval() const { return interval_; }
    void SetInterval(int msec);
    // The handle the list knows the event by; 0 until it is added.
    int Handle() const { return handle_; }

private:
    friend class TRxTimerList;
    bool enabled_ = true;
    int interval_ = 1000;
    int handle_ = 0;
    qint64 lastFired_ = 0;
    TRxTimerList* list_ = nullptr;
};

class TRxTimerList {
public:
    TRxTimerList();
    ~TRxTimerList();
    TRxTimerList(const TRxTimerList&) = delete;
    TRxTimerList& operator=(const TRxTimerList&) = delete;

    bool Active() const { return active_; }
    void SetActive(bool active);
    // Takes the event over and gives its handle.
    int Add(std::unique_ptr<TRxTimerEvent> event);
    // Frees the event of that handle; an unknown handle changes nothing.
    void Delete(int handle);
    int Count() const { return int(events_.size()); }
    TRxTimerEvent* FindByHandle(int handle) const;

    // Calls every enabled event whose interval has passed by `nowMsec` (the list's clock);
    // the timer calls it with the time now.
    void Tick(qint64 nowMsec);
    qint64 Now() const { return clock_.elapsed(); }
    // The shared timer's period: the shortest interval of the enabled events (0 none).
    int TimerPeriod() const;
    bool TimerRunning() const { return timer_.isActive(); }

private:
    friend class TRxTimerEvent;
    void Reschedule();

    std::vector<std::unique_ptr<TRxTimerEvent>> events_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool active_ = false;
    int nextHandle_ = 1;
};

// The one shared list: null until the first event is added, kept until the program ends.
extern TRxTimerList* TimerList;

void EnsureTimerList(TRxTimerList*& list);
// A new enabled event with the notification, added with the list's active state kept.
TRxTimerEvent* AddTimerEvent(TRxTimerList*& list, TTimerNotify onTimer);
// Removes and frees the event when the list exists; a null event or list changes nothing.
void RemoveTimerEvent(TRxTimerList*& list, TRxTimerEvent* event);

// An event of the shared list for the lifetime of the object.
class TGetTimer {
public:
    explicit TGetTimer(TTimerNotify onTimer);
    ~TGetTimer();
    TGetTimer(const TGetTimer&) = delete;
    TGetTimer& operator=(const TGetTimer&) = delete;

    bool Enabled() const { return Event && Event->Enabled(); }
    void SetEnabled(bool enabled)
    {
        if (Event) Event->SetEnabled(enabled);
    }

    TRxTimerEvent* Event = nullptr;
};
