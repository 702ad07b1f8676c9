/*
 * Drives one shared wait window from a stack of messages, so that a nested operation can show its
 * own text and the outer text returns when it ends. Texts go through SetWaitMessage; TWaitBox
 * counts its own entries and pops that many. The public calls go through View() before they read
 * g_wait, because it resets the state when the view changes. g_operations is a separate counter
 * that wait boxes and operation scopes raise and lower.
 */
#include "common/wait_window.h"

#include "common/common_messages.h"
#include "platform/base/exception.h"

#include <vector>

namespace {

struct TStekItem {
    QString Text;
    TNotifyEvent OnStop;
};

// The window's state. It belongs to the view it drives: when another prompts
// implementation is installed (tests), the state starts afresh.
struct WaitState {
    TWaitView* view = nullptr;
    std::vector<TStekItem> Stack;
    bool HoldFocus = false;
    bool SavedHoldFocus = false;
};

WaitState g_wait;
int g_operations = 0;

// Takes the focus back only while HoldFocus is set. SetWaitMessage clears the flag before it shows
// or hides the window, or a deactivation at that moment would pull the window forward again.
void WaitWindowDeactivate()
{
    if (!g_wait.view || !g_wait.HoldFocus) return;
    if (g_wait.view->Visible()) {
        g_wait.view->BringToFront();
        g_wait.view->TakeFocus();
    }
}

TWaitView& View()
{
    TWaitView& v = GetPrompts().WaitView();
    if (g_wait.view != &v) {
        g_wait = WaitState{};
        g_wait.view = &v;
        v.SetOnDeactivate(&WaitWindowDeactivate);
    }
    return v;
}

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

void SetWaitMessage(const QString& text, bool stacked, bool newEntry, TNotifyEvent onStop)
{
    TWaitView& w = View();
    Prompts& p = GetPrompts();
    if (stacked && !text.isEmpty()) {
        w.SetCaption(text);
        w.SetDetail(QString());
        w.SetStopHandler(onStop);
        // Without newEntry the top entry is replaced: A, B with the text C becomes A, C, while
        // newEntry gives A, B, C.
        if (!newEntry && !g_wait.Stack.empty()) g_wait.Stack.pop_back();
        g_wait.Stack.push_back({text, std::move(onStop)});
        if (!w.Visible()) {
            g_wait.HoldFocus = false;
            w.SetVisible(true);
            w.BringToFront();
        } else if (p.ApplicationActive()) {
            w.BringToFront();
        }
    } else if (stacked) {
        if (!g_wait.Stack.empty()) g_wait.Stack.pop_back();
        // On a pop, newEntry hides the window even with entries left; otherwise the entry below
        // returns with its own Stop handler.
        if (g_wait.Stack.empty() || newEntry) {
            if (w.Visible()) {
                g_wait.HoldFocus = false;
                w.SetVisible(false);
            }
        } else {
            const TStekItem& top = g_wait.Stack.back();
            w.SetStopHandler(top.OnStop);
            w.SetCaption(top.Text);
            w.SetDetail(QString());
        }
    } else if (w.Visible()) {
        w.SetDetail(text);
        // Here newEntry carries only the focus choice: false makes the window hold the focus.
        g_wait.HoldFocus = g_wait.SavedHoldFocus = !newEntry;
        if (p.ApplicationActive()) w.BringToFront();
    }
    // The Stop button must be reachable under a running operation's hourglass.
    if (w.Visible() && w.StopVisible()) p.SetScreenCursor(crDefault);
    p.ProcessMessages();
}

void PushWaitMessage(const QString& text, TNotifyEvent onStop)
{
    SetWaitMessage(text, true, true, std::move(onStop));
}

void ShowWaitWindow(bool visible)
{
    TWaitView& w = View();
    // A call for the present state must change nothing: a second hide would save the cleared flag
    // over the one kept for the next show.
    if (w.Visible() != visible) {
        if (visible) {
            g_wait.HoldFocus = g_wait.SavedHoldFocus;
        } else {
            g_wait.SavedHoldFocus = g_wait.HoldFocus;
            g_wait.HoldFocus = false;
        }
        w.SetVisible(visible);
    }
    GetPrompts().ProcessMessages();
}

void HideWaitWindow() { ShowWaitWindow(false); }

bool IsWaitWindowVisible() { return View().Visible(); }

int WaitStackDepth()
{
    View();
    return static_cast<int>(g_wait.Stack.size());
}

QString CurrentWaitMessage()
{
    View();
    return g_wait.Stack.empty() ? QString() : g_wait.Stack.back().Text;
}

// OldCursor is read even when set is false, because the destructor puts it back in either case.
TShowCursor::TShowCursor(int cursor, bool set) : OldCursor(GetPrompts().ScreenCursor())
{
    if (set) GetPrompts().SetScreenCursor(cursor);
}

TShowCursor::~TShowCursor() { GetPrompts().SetScreenCursor(OldCursor); }

// OnStop is declared before Cursor and so is built first; the hourglass is set only when it holds
// no handler.
TWaitBox::TWaitBox(const QString& text, TNotifyEvent onStop)
    : OnStop(std::move(onStop)), Cursor(!OnStop)
{
    ++g_operations;
    Push(text);
}

TWaitBox::TWaitBox(const QString& text, const QString& detail, TNotifyEvent onStop)
    : TWaitBox(text, std::move(onStop))
{
    SetText(detail);
}

TWaitBox::TWaitBox(TNotifyEvent onStop) : OnStop(std::move(onStop)), Cursor(!OnStop)
{
    ++g_operations;
}

TWaitBox::~TWaitBox()
{
    PopAll();
    --g_operations;
}

void TWaitBox::Push(const QString& text)
{
    SetWaitMessage(text, true, true, OnStop);
    ++Count_;
}

void TWaitBox::Pop()
{
    if (Count_ == 0) throw Exception(CommonMessage(CommonText::WaitStackUnderflow));
    SetWaitMessage(QString(), true, false);
    --Count_;
}

void TWaitBox::Show(const QString& text)
{
    // With the window hidden and nothing stacked, a text is pushed and counted, so that PopAll
    // removes it. While the window is up, the top entry is replaced and the count stays.
    if (!IsWaitWindowVisible() && !Blank(text)) ++Count_;
    SetWaitMessage(text, true, false, OnStop);
}

void TWaitBox::Restart(const QString& text)
{
    PopAll();
    Push(text);
}

void TWaitBox::PopAll()
{
    for (; Count_ > 0; --Count_) SetWaitMessage(QString(), true, false);
}

void TWaitBox::SetText(const QString& text) { SetWaitMessage(text, false, true); }

void TWaitBox::SetVisible(bool visible) { ShowWaitWindow(visible); }

bool IsOperationRunning() { return g_operations > 0; }

TOperationScope::TOperationScope() { ++g_operations; }
TOperationScope::~TOperationScope() { --g_operations; }
