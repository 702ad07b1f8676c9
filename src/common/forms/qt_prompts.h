#pragma once
// Prompts shown as Qt dialogs, owned by the active window.

#include "common/prompts.h"

class TQtPrompts final : public Prompts {
public:
    int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons,
                int defaultResult) override;
    bool InputText(const QString& caption, const QString& label, QString& value) override;
    int Choose(const QString& caption, const QString& text, const QStringList& items,
               int current) override;
};
