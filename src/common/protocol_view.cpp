/*
 * Gathers the view's lines, labels and layout options into one record and returns the prompt
 * handler's answer to it.
 */
#include "common/protocol_view.h"

#include "platform/base/prompts.h"

bool TProtocolView::Execute(quint16 flags, int width) const
{
    TProtocolShowArgs args;
    args.Lines = Lines;
    args.Caption = Caption;
    args.FileName = FileName;
    args.DateText = DateText;
    args.Flags = flags;
    args.Width = width;
    return GetPrompts().ShowProtocolView(args);
}
