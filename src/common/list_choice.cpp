/*
 * Offers a list of texts through the prompts object, first as its own list form and, when that
 * reports it was not shown, as a general choice box.
 */
#include "common/list_choice.h"

#include "common/prompts.h"
#include "common/selection_messages.h"

int SelectFromList(const QStringList& lines, const QString& prompt, int index)
{
    Prompts& prompts = GetPrompts();
    const int shown = prompts.SelectFromList(lines, prompt, index);
    if (shown != Prompts::kListNotShown) return shown;
    const int current = index > 0 && index < lines.size() ? index : 0;
    const QString label = prompt.trimmed().isEmpty() ? SelectionMessage(SelectionText::ListPrompt) : prompt;
    const int chosen = prompts.Choose(SelectionMessage(SelectionText::ListCaption), label, lines, current);
    return chosen >= 0 && chosen < lines.size() ? chosen : -1;
}
