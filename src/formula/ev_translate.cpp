// Translation of the names of a formula between Latin and local names, and the name checks.

#include "common/text_utils.h"
#include "common/var_text.h"
#include "formula/ev_chars.h"
#include "formula/ev_messages.h"
#include "formula/evaluate.h"
#include "platform/base/string_list.h"
#include "platform/base/sysutils.h"

#include <QLocale>

namespace {

// The name of the user's language as the system gives it; "локализованного" without one.
QString UserLanguageName()
{
    const QLocale locale = QLocale::system();
    QString name = locale.language() == QLocale::C ? QString() : locale.nativeLanguageName();
    if (IsBlankText(name)) return EvMessage(EvText::LocalizedLanguage);
    return AnsiUpperCase(name.left(1)) + name.mid(1).left(99);
}

}  // namespace

TEvError TEvaluate::Translate(bool toLatin, TStringList* remarks)
{
    const quint32 saved = Flags;
    Flags = efSyntaxOnly | efUsedIds;
    const TEvError error = Check();
    if (!error.Code) {
        // From the end of the text towards its beginning: a replacement never moves the
        // names still to be handled.
        for (int i = UsedIds.Count() - 1; i >= 0; --i) {
            const TEvUsedId2& used = *UsedIds.Items(i);
            const QString& target = toLatin ? used.LatName : used.LocName;
            if (!IsBlankText(target)) {
                if (AnsiLowerCase(used.Name) != AnsiLowerCase(target))
                    SetText(ReplaceAt(Text, used.Start, used.End - used.Start + 1,
                                      AnsiUpperCase(target)));
            } else if (remarks) {
                QString line = EvMessage(EvText::NoEquivalentHead) + used.Name;
                if (toLatin)
                    line += EvMessage(EvText::NoLatinTail);
                else
                    line += EvMessage(EvText::NoLocalMiddle) + UserLanguageName() +
                            EvMessage(EvText::NoLocalTail);
                remarks->Add(line);
            }
        }
    }
    Flags = saved;
    return error;
}

bool TEvaluate::CheckName(const QString& text, QString& message, int* position) const
{
    auto fail = [&](int at) {
        message = EvStringTableText(1011);
        if (position) *position = at;
        return false;
    };
    const qsizetype n = text.size();
    if (n == 0) return fail(0);
    if (text[0] == u'[') {
        // A bracketed name, as the lexer takes one: a name start after the "[", and the one
        // "]" closing the text.
        if (n < 2 || !IsEvNameStart(text[1])) return fail(n < 2 ? 1 : 2);
        for (qsizetype i = 1; i < n; ++i)
            if (text[i] == u']') return i == n - 1 ? true : fail(static_cast<int>(i) + 1);
        return fail(static_cast<int>(n));
    }
    if (!IsEvNameStart(text[0])) return fail(0);
    bool dotted = false;
    for (qsizetype i = 1; i < n; ++i) {
        const QChar c = text[i];
        if (IsEvNameChar(c)) continue;
        if (c == u'.' && (Flags & efDottedNames) && !dotted) {
            dotted = true;
            continue;
        }
        return fail(static_cast<int>(i) + 1);
    }
    return true;
}

bool IsValidEvName(const QString& text)
{
    if (text.isEmpty()) return false;
    if (text.size() >= 2 && text.startsWith(u'[') && text.endsWith(u']')) return true;
    const QChar first = text[0];
    if (!IsEvLetter(first) && first != u'@' && first != u'_') return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!IsEvLetterOrDigit(c) && c != u'_' && c != u'.') return false;
    }
    return true;
}
