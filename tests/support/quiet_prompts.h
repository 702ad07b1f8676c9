#pragma once
// A Prompts that answers every box with its default and keeps the texts shown.

#include "common/prompts.h"

#include <QString>
#include <QStringList>

// Answers every box with its default and keeps the texts: for inputs whose messages are
// not the point (damaged files fed by the hundred).
class QuietPrompts final : public Prompts {
public:
    QuietPrompts() { previous_ = SetPrompts(this); }
    ~QuietPrompts() override { SetPrompts(previous_); }
    int Message(TMsgKind, const QString&, const QString& text, int, int defaultResult) override
    {
        texts << text;
        return defaultResult;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    QStringList texts;

private:
    Prompts* previous_ = nullptr;
};
