/*
 * Holds the process-wide prompt handler behind GetPrompts. Until another is installed, a quiet one
 * stands in that writes messages to stderr, returns the default answer and declines input and
 * choices.
 */
#include "common/prompts.h"

#include <cstdio>

namespace {

class QuietPrompts final : public Prompts {
public:
    int Message(TMsgKind, const QString& caption, const QString& text, int,
                int defaultResult) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        return defaultResult;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
};

QuietPrompts g_quiet;
Prompts* g_prompts = &g_quiet;

}  // namespace

Prompts& GetPrompts() { return *g_prompts; }

Prompts* SetPrompts(Prompts* prompts)
{
    // The quiet handler is reported as null, so handing the result back to SetPrompts restores the
    // earlier state. The pointer is not owned: an installed handler must outlive its use.
    Prompts* old = g_prompts == &g_quiet ? nullptr : g_prompts;
    g_prompts = prompts ? prompts : &g_quiet;
    return old;
}
