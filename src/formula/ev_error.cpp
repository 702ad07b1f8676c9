#include "formula/ev_error.h"

#include "formula/evaluate.h"
#include "formula/ev_messages.h"

namespace {

// Blank: nothing left after removing spaces and control characters at both ends.
bool IsBlank(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > u' ') return false;
    return true;
}

bool TakesName(int code)
{
    switch (code) {
    case 1013: case 1024: case 1025: case 1027: case 1028: case 1043:
    case 1044: case 1046: case 1077: case 1078: case 1089:
        return true;
    default:
        return false;
    }
}

}  // namespace

TEvError::TEvError(int code, int pos, const TEvaluate* evaluator)
    : Code(code), Pos(pos), Name(evaluator ? evaluator->CurrentName() : QString())
{
}

QString TEvError::GetMessage() const
{
    if (!IsBlank(Message)) return Message;
    QString text = EvStringTableText(Code);
    if (TakesName(Code)) {
        // The name goes in as data, never as a format: a "%" in it stays a "%".
        const qsizetype at = text.indexOf(u"%s");
        if (at >= 0) text.replace(at, 2, Name);
    }
    if (IsBlank(text)) return EvMessage(EvText::UnknownError);
    return text;
}
