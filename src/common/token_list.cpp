/*
 * Reads ";"-separated texts one token at a time, with the position carrying the progress between
 * calls.
 */
#include "common/token_list.h"

#include "platform/base/sysutils.h"

QString NextToken(const QString& text, int& position, bool keepBlanks)
{
    QString token;
    while (position >= 1 && position <= text.size()) {
        const QChar c = text[position - 1];
        ++position;
        if (c == u' ' && !keepBlanks) continue;
        if (c == u';') break;
        token += c;
    }
    // A final ";" adds no empty token: after "a" in "a;" the position is 3, past the size 2, and
    // becomes -1.
    if (position > text.size()) position = -1;
    return token;
}

int SplitTokens(const QString& text, QString* tokens, int count)
{
    // Without this test a blank text would store one empty token.
    if (Trim(text).isEmpty()) return 0;
    int stored = 0;
    for (int position = 1; position > 0 && stored < count;)
        tokens[stored++] = NextToken(text, position);
    return stored;
}

int CountEqualTokens(const QString& text, const QString* tokens, int count)
{
    int equal = 0;
    for (int position = 1; position > 0 && equal < count; ++equal)
        if (NextToken(text, position) != tokens[equal]) break;
    return equal;
}
