/*
 * Shows progress in three independent ways: a line of text, a dialog object that can be stopped,
 * and one shared plain bar. Each takes a TOperationScope when it opens its own window and drops it
 * on hiding. The text line and the plain bar keep their state at file level, so a show stays in
 * force until the matching hide, whoever calls it.
 */
#include "common/progress.h"

#include "common/wait_window.h"

namespace {

bool g_procMsg = false;
std::unique_ptr<TOperationScope> g_procMsgRunning;

struct SimpleProgress {
    std::unique_ptr<TProgressView> view;
    std::unique_ptr<TOperationScope> running;
};
SimpleProgress g_simple;

}  // namespace

void ShowProcessMessage(const QString& text)
{
    Prompts& p = GetPrompts();
    // The wait window takes the text only while the message window is not up. g_procMsg stays
    // false on this path, so a later HideProcessMessage leaves the wait window alone.
    if (!g_procMsg && IsWaitWindowVisible()) {
        SetWaitMessage(text, false, true);
        return;
    }
    // The scope is taken for the first message only; later texts reuse the window and the same
    // scope.
    if (!g_procMsg) {
        g_procMsg = true;
        g_procMsgRunning = std::make_unique<TOperationScope>();
    }
    p.ProcessMessageWindow(true, text);
    p.ProcessMessages();
}

void HideProcessMessage()
{
    if (!g_procMsg) return;
    g_procMsg = false;
    g_procMsgRunning.reset();
    GetPrompts().ProcessMessageWindow(false, QString());
}

bool IsProcessMessageShown() { return g_procMsg; }

int AskNotFound(const QString& text, bool enrollEnabled, bool ignoreEnabled)
{
    return GetPrompts().AskNotFound(text, enrollEnabled, ignoreEnabled);
}

TProgressDialog::TProgressDialog() : FForm(GetPrompts().CreateProgress(true))
{
    FForm->SetRange(FMin, FMax);
}

TProgressDialog::~TProgressDialog()
{
    // The view is hidden while it still exists. The members then go in reverse order of
    // declaration, so FRunning ends before FForm is destroyed.
    if (FVisible) FForm->SetVisible(false);
}

void TProgressDialog::SetMin(qint64 v)
{
    FMin = v;
    FForm->SetRange(FMin, FMax);
}

void TProgressDialog::SetMax(qint64 v)
{
    FMax = v;
    FForm->SetRange(FMin, FMax);
}

void TProgressDialog::SetPosition(qint64 v)
{
    FPosition = v;
    FForm->SetPosition(v);
    GetPrompts().ProcessMessages();
}

void TProgressDialog::SetCaption(const QString& caption)
{
    FCaption = caption;
    FForm->SetCaption(caption);
}

void TProgressDialog::SetText(const QString& text)
{
    FText = text;
    FForm->SetText(text);
}

bool TProgressDialog::Stopped() const { return FForm->Stopped(); }

void TProgressDialog::SetVisible(bool visible)
{
    // A repeated call with the same state stops here, so one showing holds exactly one scope.
    if (visible == FVisible) return;
    FVisible = visible;
    if (visible)
        FRunning = std::make_unique<TOperationScope>();
    else
        FRunning.reset();
    FForm->SetVisible(visible);
}

void ShowSimpleProgress(qint64 minimum, qint64 maximum, qint64 step, const QString& text)
{
    if (g_simple.view) return;
    Q_UNUSED(step);
    g_simple.view = GetPrompts().CreateProgress(false);
    g_simple.running = std::make_unique<TOperationScope>();
    g_simple.view->SetRange(minimum, maximum);
    g_simple.view->SetText(text);
    g_simple.view->SetVisible(true);
    GetPrompts().ProcessMessages();
}

void SetSimpleProgress(qint64 position, const QString& text)
{
    if (!g_simple.view) return;
    g_simple.view->SetPosition(position);
    if (!text.isEmpty()) g_simple.view->SetText(text);
}

void HideSimpleProgress()
{
    if (!g_simple.view) return;
    g_simple.view->SetVisible(false);
    // The empty view pointer is what marks the bar as down, and it lets the next
    // ShowSimpleProgress open a new one.
    g_simple.view.reset();
    g_simple.running.reset();
}
