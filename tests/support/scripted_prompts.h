#pragma once
// Prompts that answer from a script and record every caption and text shown. While it
// lives it is the installed implementation. A prompt with no answer left in the script, or
// whose text does not contain the fragment the script expects, fails the current test.

#include "common/prompts.h"
#include "commondb/input_param.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The wait window of the scripted prompts: keeps what it shows, so a test can read it and
// press its Stop button.
class ScriptedWaitView final : public TWaitView {
public:
    bool Visible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    void SetCaption(const QString& text) override;
    void SetDetail(const QString& text) override { detail = text; }
    void SetStopHandler(TNotifyEvent onStop) override { stop = std::move(onStop); }
    bool StopVisible() const override { return visible && static_cast<bool>(stop); }
    void BringToFront() override {}
    void TakeFocus() override {}
    void SetOnDeactivate(TNotifyEvent) override {}
    // Presses the Stop button; false when it is not shown.
    bool PressStop();

    bool visible = false;
    QString caption;
    QString detail;
    QStringList captions;  // every message line put up, in order
    TNotifyEvent stop;
};

// A progress window of the scripted prompts.
class ScriptedProgressView final : public TProgressView {
public:
    void SetRange(qint64 min, qint64 max) override { minimum = min; maximum = max; }
    void SetPosition(qint64 p) override { position = p; }
    void SetCaption(const QString& c) override { caption = c; }
    void SetText(const QString& t) override { text = t; }
    void SetVisible(bool v) override;
    bool Stopped() const override { return stopped; }

    bool withStop = false;
    bool visible = false;
    bool stopped = false;
    qint64 minimum = 0, maximum = 0, position = 0;
    QString caption, text;
};

class ScriptedPrompts final : public Prompts {
public:
    enum class Call { Message, InputText, InputPassword, Choose, OpenFile };

    struct Shown {
        Call call;
        TMsgKind kind;
        QString caption;
        QString text;
        int buttons = 0;
        int defaultResult = 0;
        bool waitVisible = false;  // the wait window was up when this was shown
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // The next message box whose text contains `fragment` is answered with `result`.
    ScriptedPrompts& Answer(int result, const QString& fragment = {});
    // The next input is answered with `text` (or cancelled when `ok` is false).
    ScriptedPrompts& AnswerText(const QString& text, bool ok = true, const QString& fragment = {});
    // The next password input is answered with `password`. What is recorded of it is its
    // caption and label; the password itself is forgotten once given.
    ScriptedPrompts& AnswerPassword(const QString& password, bool ok = true, const QString& fragment = {});
    // The next choice is answered with the item index (-1 cancels).
    ScriptedPrompts& AnswerChoice(int index, const QString& fragment = {});
    // The next file-open dialog is answered with `path` (empty cancels); it is recorded with
    // its title as caption and its filter as text.
    ScriptedPrompts& AnswerFile(const QString& path, const QString& fragment = {});

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList Texts() const;
    QStringList Captions() const;
    bool AllAnswered() const { return script_.empty(); }

    int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons,
                int defaultResult) override;
    bool InputText(const QString& caption, const QString& label, QString& value) override;
    bool InputPassword(const QString& caption, const QString& label, QString& value) override;
    int Choose(const QString& caption, const QString& text, const QStringList& items,
               int current) override;
    // The not-found question is answered like a message box (Answer with a TNotFoundAnswer);
    // it is recorded with the caption "NotFound" and, in `buttons`, 1 for an enabled "add"
    // and 2 for an enabled "ignore".
    int AskNotFound(const QString& text, bool enrollEnabled, bool ignoreEnabled) override;

    void ShowProtocol(const QStringList& lines, const QString& caption, const QString& fileName) override
    {
        protocols.push_back({lines, caption, fileName});
    }
    // Recorded in `protocolViews` and `protocols`; answers `protocolViewOk`.
    bool ShowProtocolView(const TProtocolShowArgs& args) override;
    // Recorded in `choices`, then answered as a choice.
    int AskChoice(const TAskChoiceArgs& args) override;
    // Recorded in `printChoices` (without the item objects), then answered as a choice; the
    // answer presses the document button ("MS Excel") while `printChoiceDocument` is set, and
    // otherwise keeps the button the dialog was given as default.
    int AskPrintChoice(TAskPrintChoiceArgs& args) override;
    // Recorded in `printForms`, then answered as a choice among the rows' aliases (the base's
    // rule: a missing form is never chosen).
    int ChoosePrintForm(const TPrintFormChoiceArgs& args) override;
    // Recorded in `inputParams` as asked (the proposed value among them); the question then
    // goes to InputText, as where no window is shown.
    int InputParamValue(TInputParamArgs& args) override;
    QString OpenFileName(const TOpenFileArgs& args) override;
    TWaitView& WaitView() override { return wait; }
    void ProcessMessageWindow(bool visible, const QString& text) override;
    std::unique_ptr<TProgressView> CreateProgress(bool withStop) override;
    void ProcessMessages() override;
    // Counted in `beeps`.
    void Beep() override { ++beeps; }
    int beeps = 0;

    // The protocols shown, in order.
    struct Protocol {
        QStringList lines;
        QString caption;
        QString fileName;
    };
    std::vector<Protocol> protocols;
    std::vector<TProtocolShowArgs> protocolViews;
    bool protocolViewOk = false;
    std::vector<TAskChoiceArgs> choices;
    std::vector<TAskPrintChoiceArgs> printChoices;
    std::vector<TPrintFormChoiceArgs> printForms;
    std::vector<TInputParamArgs> inputParams;
    bool printChoiceDocument = false;
    std::vector<TOpenFileArgs> openFiles;
    ScriptedWaitView wait;
    // The process-message window: shown, and its text.
    bool procMsgVisible = false;
    QString procMsgText;
    // Progress windows made so far (they live as long as their owners keep them).
    std::vector<ScriptedProgressView*> progress;
    // Runs whenever the engine lets window events through (a user acting mid-operation).
    std::function<void()> onProcessMessages;
    int processMessagesCalls = 0;

private:
    struct Step {
        Call call;
        QString fragment;
        int result = 0;
        QString text;
        bool ok = true;
    };
    const Step* Next(Call call, const QString& caption, const QString& text);

    std::deque<Step> script_;
    Step current_;
    std::vector<Shown> shown_;
    Prompts* previous_ = nullptr;
};
