#pragma once
// The shared wait window: a stack of messages put up by long operations, each with an
// optional Stop handler, and the scoped wait box and cursors that put them up.

#include "common/prompts.h"

#include <QString>

// The one call that changes the window (see the four stacked cases in wait_window.cpp).
void SetWaitMessage(const QString& text, bool stacked, bool newEntry, TNotifyEvent onStop = {});
void PushWaitMessage(const QString& text, TNotifyEvent onStop = {});
// Hides or shows the window without touching the stack.
void ShowWaitWindow(bool visible);
void HideWaitWindow();
bool IsWaitWindowVisible();
// How many messages are stacked (for the running operation and its tests).
int WaitStackDepth();
// The message currently shown (empty when the stack is empty).
QString CurrentWaitMessage();

// Remembers the screen cursor and, when asked, sets another; restores it on destruction.
class TShowCursor {
public:
    TShowCursor(int cursor, bool set = true);
    ~TShowCursor();
    TShowCursor(const TShowCursor&) = delete;
    TShowCursor& operator=(const TShowCursor&) = delete;

private:
    int OldCursor;
};

class TWaitCursor : public TShowCursor {
public:
    explicit TWaitCursor(bool set = true) : TShowCursor(crHourGlass, set) {}
};

// A scoped wait message. It answers only for the messages it put up itself: an inner box
// that ends takes its own messages away and brings the outer box's message back.
class TWaitBox {
public:
    explicit TWaitBox(const QString& text, TNotifyEvent onStop = {});
    TWaitBox(const QString& text, const QString& detail, TNotifyEvent onStop = {});
    explicit TWaitBox(TNotifyEvent onStop);
    ~TWaitBox();
    TWaitBox(const TWaitBox&) = delete;
    TWaitBox& operator=(const TWaitBox&) = delete;

    void Push(const QString& text);
    void Pop();  // raises "TWaitBox - stack underflow" when it put up nothing
    void Show(const QString& text);
    void Restart(const QString& text);
    void PopAll();
    void SetText(const QString& text);
    void SetVisible(bool visible);
    void HideWaitBox() { SetVisible(false); }
    int Count() const { return Count_; }

private:
    int Count_ = 0;
    TNotifyEvent OnStop;
    TWaitCursor Cursor;
};

// True while a wait box, a progress window or the process message is up: the program's
// commands and timers do not start new work then.
bool IsOperationRunning();

// Counts a running operation for IsOperationRunning while it lives.
class TOperationScope {
public:
    TOperationScope();
    ~TOperationScope();
    TOperationScope(const TOperationScope&) = delete;
    TOperationScope& operator=(const TOperationScope&) = delete;
};
