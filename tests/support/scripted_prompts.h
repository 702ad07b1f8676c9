#pragma once
// Prompts that answer from a script and record every caption and text shown. While it
// lives it is the installed implementation. A prompt with no answer left in the script, or
// whose text does not contain the fragment the script expects, fails the current test.

#include "common/prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

class ScriptedPrompts final : public Prompts {
public:
    enum class Call { Message, InputText, Choose };

    struct Shown {
        Call call;
        TMsgKind kind;
        QString caption;
        QString text;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // The next message box whose text contains `fragment` is answered with `result`.
    ScriptedPrompts& Answer(int result, const QString& fragment = {});
    // The next input is answered with `text` (or cancelled when `ok` is false).
    ScriptedPrompts& AnswerText(const QString& text, bool ok = true, const QString& fragment = {});
    // The next choice is answered with the item index (-1 cancels).
    ScriptedPrompts& AnswerChoice(int index, const QString& fragment = {});

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList Texts() const;
    QStringList Captions() const;
    bool AllAnswered() const { return script_.empty(); }

    int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons,
                int defaultResult) override;
    bool InputText(const QString& caption, const QString& label, QString& value) override;
    int Choose(const QString& caption, const QString& text, const QStringList& items,
               int current) override;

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
