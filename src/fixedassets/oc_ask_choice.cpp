#include "fixedassets/oc_ask_choice.h"

#include "common/prompts.h"
#include "fixedassets/oc_util_messages.h"

#include <algorithm>

int OCAskChoice(const QString& caption, const QString& prompt, const QString& items, int defaultIndex,
                int helpContext, const QString& groupCaption, const QString& okCaption)
{
    TAskChoiceArgs args;
    args.caption = caption.trimmed();
    args.prompt = prompt;
    QString lines = items;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    args.items = lines.split(QLatin1Char('\n'));
    if (!args.items.isEmpty() && args.items.last().isEmpty()) args.items.removeLast();
    const int n = int(args.items.size());
    args.defaultIndex = defaultIndex < -1 ? -1 : std::min(defaultIndex, n - 1);
    args.preselectNone = true;
    args.helpContext = helpContext;
    args.groupCaption = groupCaption.isEmpty() ? OCUtilMessage(OCUtilText::ChoiceGroupCaption) : groupCaption;
    args.okCaption = okCaption;
    Prompts& prompts = GetPrompts();
    const int result = prompts.AskChoice(args);
    // The windows under the dialog repaint before the caller's work starts.
    prompts.ProcessMessages();
    return result >= 0 && result < n ? result : -1;
}
