/*
 * Stands in for the user's side of the program's dialogs during a test. The Answer methods queue
 * steps, and a prompt that needs an answer first records what it showed, then takes the front step
 * through Next, which checks the kind of prompt and the text. Steps must therefore be queued
 * before the program asks, in the order it will ask. A mismatch or an empty queue fails the test
 * and yields a cancelling or fallback reply, so the program can carry on. Protocols, wait and
 * progress windows and the message pump are only recorded and use no step.
 */
#include "scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

const char* CallName(ScriptedPrompts::Call c)
{
    switch (c) {
    case ScriptedPrompts::Call::Message: return "message box";
    case ScriptedPrompts::Call::InputText: return "input";
    case ScriptedPrompts::Call::InputPassword: return "password input";
    case ScriptedPrompts::Call::Choose: return "choice";
    case ScriptedPrompts::Call::OpenFile: return "file-open dialog";
    }
    return "?";
}

}  // namespace

// The former implementation is kept for the destructor to put back, so nested instances must be
// destroyed in the reverse order of their creation.
ScriptedPrompts::ScriptedPrompts() { previous_ = SetPrompts(this); }

ScriptedPrompts::~ScriptedPrompts()
{
    // Steps still queued mean the program asked less than the test expected; each one is reported
    // as a failure of its own.
    SetPrompts(previous_);
    for (const Step& s : script_) {
        ADD_FAILURE() << "A scripted " << CallName(s.call) << " was never shown"
                      << (s.fragment.isEmpty() ? "" : ": ") << qUtf8Printable(s.fragment);
    }
}

ScriptedPrompts& ScriptedPrompts::Answer(int result, const QString& fragment)
{
    script_.push_back({Call::Message, fragment, result, {}, true});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerText(const QString& text, bool ok, const QString& fragment)
{
    script_.push_back({Call::InputText, fragment, 0, text, ok});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerPassword(const QString& password, bool ok, const QString& fragment)
{
    script_.push_back({Call::InputPassword, fragment, 0, password, ok});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerChoice(int index, const QString& fragment)
{
    script_.push_back({Call::Choose, fragment, index, {}, true});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerFile(const QString& path, const QString& fragment)
{
    script_.push_back({Call::OpenFile, fragment, 0, path, true});
    return *this;
}

bool ScriptedPrompts::ShowProtocolView(const TProtocolShowArgs& args)
{
    // Kept twice: whole for tests that look at the arguments, and in the short form ShowProtocol
    // also records, so `protocols` lists both kinds in order.
    protocolViews.push_back(args);
    protocols.push_back({args.Lines, args.Caption, args.FileName});
    return protocolViewOk;
}

int ScriptedPrompts::AskChoice(const TAskChoiceArgs& args)
{
    choices.push_back(args);
    return Choose(args.caption, args.prompt, args.items, args.defaultIndex);
}

int ScriptedPrompts::AskPrintChoice(TAskPrintChoiceArgs& args)
{
    TAskPrintChoiceArgs kept = args;
    // The record outlives the call, so the item objects are dropped from the copy; the caller's
    // `args` keep theirs.
    kept.itemObjects.clear();
    printChoices.push_back(kept);
    const int r = Choose(args.caption, args.prompt, args.items, args.defaultIndex);
    // A cancelled choice (-1) leaves `args.document` as it came in, even with
    // `printChoiceDocument` set.
    if (r >= 0 && printChoiceDocument) args.document = true;
    return r;
}

int ScriptedPrompts::ChoosePrintForm(const TPrintFormChoiceArgs& args)
{
    printForms.push_back(args);
    return Prompts::ChoosePrintForm(args);
}

int ScriptedPrompts::InputParamValue(TInputParamArgs& args)
{
    inputParams.push_back(args);
    return mrNone;
}

QString ScriptedPrompts::OpenFileName(const TOpenFileArgs& args)
{
    openFiles.push_back(args);
    // The filter stands as the text, so a fragment given to AnswerFile is looked for in the
    // filter, not in the title.
    shown_.push_back({Call::OpenFile, TMsgKind::Plain, args.Title, args.Filter, 0, 0, wait.visible});
    const Step* s = Next(Call::OpenFile, args.Title, args.Filter);
    return s ? s->text : QString();
}

QStringList ScriptedPrompts::Texts() const
{
    QStringList out;
    for (const Shown& s : shown_) out << s.text;
    return out;
}

QStringList ScriptedPrompts::Captions() const
{
    QStringList out;
    for (const Shown& s : shown_) out << s.caption;
    return out;
}

// Returns a pointer to `current_`, which the next call overwrites, so callers must read the step
// at once. Null means the failure is already reported and the caller has to supply its own
// fallback.
const ScriptedPrompts::Step* ScriptedPrompts::Next(Call call, const QString& caption,
                                                   const QString& text)
{
    if (script_.empty()) {
        ADD_FAILURE() << "Unexpected " << CallName(call) << " \"" << qUtf8Printable(caption)
                      << "\": " << qUtf8Printable(text);
        return nullptr;
    }
    // Copied before the pop, which destroys the queued step. The step is used up even when it does
    // not match, so one unexpected prompt can shift the later answers.
    current_ = script_.front();
    script_.pop_front();
    // An empty fragment accepts any text; otherwise the match is case-sensitive and looks at the
    // text alone, not the caption.
    if (current_.call != call || (!current_.fragment.isEmpty() && !text.contains(current_.fragment))) {
        ADD_FAILURE() << "Expected a " << CallName(current_.call) << " with \""
                      << qUtf8Printable(current_.fragment) << "\", but a " << CallName(call)
                      << " \"" << qUtf8Printable(caption) << "\" showed: " << qUtf8Printable(text);
        return nullptr;
    }
    return &current_;
}

int ScriptedPrompts::Message(TMsgKind kind, const QString& caption, const QString& text,
                             int buttons, int defaultResult)
{
    shown_.push_back({Call::Message, kind, caption, text, buttons, defaultResult, wait.visible});
    const Step* s = Next(Call::Message, caption, text);
    // Without a step the most cautious button offered wins: a box with No and Cancel gives
    // mrCancel, one with No but no Cancel gives mrNo. `defaultResult` is recorded but does not
    // decide the answer.
    if (!s) return (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : mrOk;
    return s->result;
}

int ScriptedPrompts::AskNotFound(const QString& text, bool enrollEnabled, bool ignoreEnabled)
{
    const QString caption = QStringLiteral("NotFound");
    // Both buttons enabled are recorded as 3, neither as 0.
    const int flags = (enrollEnabled ? 1 : 0) | (ignoreEnabled ? 2 : 0);
    shown_.push_back({Call::Message, TMsgKind::Confirmation, caption, text, flags, nfCancel, wait.visible});
    const Step* s = Next(Call::Message, caption, text);
    return s ? s->result : int(nfCancel);
}

bool ScriptedPrompts::InputText(const QString& caption, const QString& label, QString& value)
{
    shown_.push_back({Call::InputText, TMsgKind::Plain, caption, label, 0, 0, wait.visible});
    const Step* s = Next(Call::InputText, caption, label);
    // On a cancel or a mismatch the caller's `value` stays untouched.
    if (!s || !s->ok) return false;
    value = s->text;
    return true;
}

bool ScriptedPrompts::InputPassword(const QString& caption, const QString& label, QString& value)
{
    shown_.push_back({Call::InputPassword, TMsgKind::Plain, caption, label, 0, 0, wait.visible});
    const Step* s = Next(Call::InputPassword, caption, label);
    const bool ok = s && s->ok;
    if (ok) value = s->text;
    // `s` points at `current_`, so the text is cleared only after `value` has received it; this
    // also runs when the input was cancelled.
    current_.text.clear();
    return ok;
}

int ScriptedPrompts::Choose(const QString& caption, const QString& text, const QStringList& items,
                            int)
{
    // The items are recorded under the prompt, "Pick" with A and B becoming three lines, but Next
    // gets the prompt alone, so a fragment cannot match an item.
    shown_.push_back({Call::Choose, TMsgKind::Plain, caption, text + "\n" + items.join('\n'), 0,
                      0, wait.visible});
    const Step* s = Next(Call::Choose, caption, text);
    return s ? s->result : -1;
}

void ScriptedWaitView::SetCaption(const QString& text)
{
    caption = text;
    captions << text;
}

bool ScriptedWaitView::PressStop()
{
    if (!StopVisible()) return false;
    // Called through a copy, since the handler may replace or clear `stop` while it runs.
    TNotifyEvent handler = stop;
    handler();
    return true;
}

void ScriptedProgressView::SetVisible(bool v)
{
    // Only going from hidden to shown resets the stop; showing a window that is already up keeps a
    // stop that was set.
    if (v && !visible) stopped = false;
    visible = v;
}

void ScriptedPrompts::ProcessMessageWindow(bool visible, const QString& text)
{
    procMsgVisible = visible;
    // The text is kept on hiding, so a test can still read the last one after the operation ends.
    if (visible) procMsgText = text;
}

namespace {

// Forgets itself in the prompts' list when its owner frees it.
class OwnedScriptedProgress final : public TProgressView {
public:
    // The list holds a pointer to the member `view_` and belongs to the prompts, so this object
    // must be freed before they are.
    OwnedScriptedProgress(std::vector<ScriptedProgressView*>& list, bool withStop) : list_(list)
    {
        view_.withStop = withStop;
        list_.push_back(&view_);
    }
    // Pointers a test copied from the list are dangling from here on.
    ~OwnedScriptedProgress() override { std::erase(list_, &view_); }
    void SetRange(qint64 a, qint64 b) override { view_.SetRange(a, b); }
    void SetPosition(qint64 p) override { view_.SetPosition(p); }
    void SetCaption(const QString& c) override { view_.SetCaption(c); }
    void SetText(const QString& t) override { view_.SetText(t); }
    void SetVisible(bool v) override { view_.SetVisible(v); }
    bool Stopped() const override { return view_.Stopped(); }

private:
    std::vector<ScriptedProgressView*>& list_;
    ScriptedProgressView view_;
};

}  // namespace

std::unique_ptr<TProgressView> ScriptedPrompts::CreateProgress(bool withStop)
{
    return std::make_unique<OwnedScriptedProgress>(progress, withStop);
}

void ScriptedPrompts::ProcessMessages()
{
    // Counted before the hook runs, so the hook sees 1 on the first call and can act on a chosen
    // one.
    ++processMessagesCalls;
    if (onProcessMessages) onProcessMessages();
}
