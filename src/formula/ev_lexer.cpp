// The lexer of the formula language: one token at a time from TEvaluate::Pos.

#include "formula/ev_lexer.h"

#include "common/date_text.h"
#include "formula/ev_chars.h"
#include "formula/evaluate.h"

#include <charconv>
#include <cmath>

namespace {

// Literals are read from copies of at most this many characters.
constexpr int kLiteralWindow = 1023;
constexpr int kMaxNameLength = 32;

// Wider than the blanks ReadToken skips, which are the space and the tab.
bool IsWhite(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u'\t': case u'\r': case u'\n': case u'\v': case u'\f':
        return true;
    default:
        return false;
    }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int ScanEvNumber(const QChar* text, int length, double& value, bool& inRange)
{
    // The digits are copied to a plain char buffer because from_chars accepts neither leading
    // blanks nor a plus sign; the sign is applied to the result at the end.
    value = 0;
    inRange = true;
    int i = 0;
    while (i < length && IsWhite(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    char digits[kLiteralWindow + 2];
    int n = 0;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." and "-"
    // alone return 0.
    int mantissa = 0;
    bool truncated = false;
    auto take = [&](QChar c) {
        if (n < kLiteralWindow)
            digits[n++] = static_cast<char>(c.unicode());
        else
            truncated = true;
    };
    for (; i < length && IsDigit(text[i].unicode()); ++i, ++mantissa) take(text[i]);
    if (i < length && text[i] == u'.') {
        take(text[i++]);
        for (; i < length && IsDigit(text[i].unicode()); ++i, ++mantissa) take(text[i]);
    }
    if (mantissa == 0) return 0;
    bool negativeExponent = false;
    if (i < length && (text[i] == u'e' || text[i] == u'E')) {
        // The exponent is taken only when a digit follows it: "2e5" uses three characters, but
        // "2e+" uses one and leaves "e+" to the caller.
        int j = i + 1;
        if (j < length && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (j < length && IsDigit(text[j].unicode())) {
            negativeExponent = text[i + 1] == u'-';
            for (; i < j; ++i) take(text[i]);
            for (; i < length && IsDigit(text[i].unicode()); ++i) take(text[i]);
        }
    }
    const auto [end, ec] = std::from_chars(digits, digits + n, value);
    (void)end;
    // from_chars does not say which limit was passed, so the text decides: "1e-400" becomes 0 and
    // stays in range, "1e400" is reported out of range.
    if (ec == std::errc::result_out_of_range) {
        // Too small a number is 0, as the run-time library reads it; too large is no number.
        const bool tiny = negativeExponent || (n > 1 && digits[0] == '0' && digits[1] == '.');
        value = 0;
        inRange = tiny;
    }
    if (truncated) {
        // More digits than a literal may have: no number to trust.
        value = 0;
        inRange = false;
    }
    if (negative) value = -value;
    return i;
}

TEvError TEvaluate::ReadToken(int mode)
{
    // Pos counts from 1 and names the next unread character; on success it ends up just behind the
    // token. One-character operators use their own character as the kind, and "!=" and "<>" both
    // become "#", so the parser knows a single not-equal token.
    for (;;) {
        const QChar c = CharAt(Pos);
        if (c.isNull()) {
            TokenKind = tkEnd;
            return {};
        }
        ++Pos;
        switch (c.unicode()) {
        // Pos is already past the line feed. With three characters before it, the line feed is at
        // 4, Pos is 5 and end_ becomes 3, the last character that counts.
        case u'\n':
            // Nothing after the first line feed belongs to the formula.
            end_ = Pos - 2;
            TokenKind = tkEnd;
            return {};
        case u' ':
        case u'\t':
            continue;
        case u'!':
            TokenKind = CharAt(Pos) == u'=' ? (++Pos, qint16(u'#')) : qint16(u'!');
            return {};
        case u'<':
            if (CharAt(Pos) == u'=') {
                ++Pos;
                TokenKind = tkLessEq;
            } else if (CharAt(Pos) == u'>') {
                ++Pos;
                TokenKind = u'#';
            } else {
                TokenKind = u'<';
            }
            return {};
        case u'>':
            TokenKind = CharAt(Pos) == u'=' ? (++Pos, qint16(tkGreaterEq)) : qint16(u'>');
            return {};
        case u'#': case u'%': case u'&': case u'(': case u')': case u'*': case u'+':
        case u',': case u'-': case u'/': case u'=': case u'|':
            TokenKind = static_cast<qint16>(c.unicode());
            return {};
        case u'"':
        case u'\'':
            return ReadString(c);
        case u'[':
            // The mode changes the meaning of "[" alone: right after a name it opens raw
            // arguments, elsewhere a bracketed name or a date.
            if (mode == tkArgBracket) {
                TokenKind = tkArgBracket;
                return {};
            }
            if (!IsEvNameStart(CharAt(Pos))) {
                int consumed = 0;
                // end_ is itself a valid position, hence the + 1 in the remaining length.
                const QString rest(text_ + (Pos - 1), std::min(kLiteralWindow, end_ - Pos + 1));
                TokenKind = tkDate;
                const TEvError error = ReadDate(rest, consumed);
                if (error.Code) return error;
                Pos += consumed;
                TokenValue.Pos = Pos;
                return {};
            }
            return ReadName(true);
        default:
            if (IsDigit(c.unicode())) {
                // Steps back so that the number reader sees the first digit again.
                --Pos;
                return ReadNumber();
            }
            if (!IsEvNameStart(c)) return Err(1011);
            --Pos;
            return ReadName(false);
        }
    }
}

TEvError TEvaluate::ReadName(bool bracketed)
{
    TokenText.clear();
    // NameStart and NameEnd are the first and last positions of the name without its brackets. For
    // "[ab]" at the start of the text they are 2 and 3, and Pos ends at 5.
    NameStart = Pos;
    if (bracketed) {
        for (;; ++Pos) {
            const QChar c = CharAt(Pos);
            if (c == u']') break;
            if (c.isNull()) return Err(1011);
            // Tested before the character is added, so 32 characters pass and the 33rd gives 1089.
            if (TokenText.size() == kMaxNameLength) return Err(1089);
            TokenText += c;
        }
        NameEnd = Pos - 1;
        ++Pos;
    } else {
        bool dotted = false;
        for (;; ++Pos) {
            const QChar c = CharAt(Pos);
            // With efDottedNames one dot may join two parts. A second dot stops the loop and, like
            // a dot at the end, gives 1011 below.
            const bool dot = c == u'.' && (Flags & efDottedNames) && !dotted;
            if (!dot && !IsEvNameChar(c)) break;
            if (TokenText.size() == kMaxNameLength) return Err(1089);
            dotted = dotted || dot;
            TokenText += c;
        }
        NameEnd = Pos - 1;
        const QChar stop = CharAt(Pos);
        if (TokenText.endsWith(u'.') || stop == u'.' || stop == u']') return Err(1011);
    }
    TokenKind = tkName;
    return {};
}

TEvError TEvaluate::ReadNumber()
{
    double number = 0;
    bool inRange = true;
    const int window = std::min(kLiteralWindow, end_ - Pos + 1);
    const int used = ScanEvNumber(text_ + (Pos - 1), window, number, inRange);
    Pos += used;
    TokenKind = tkNumber;
    TokenValue = Number_Value(number);
    // The position kept with a literal is the one just behind it, and type errors about the
    // literal report that position.
    TokenValue.Pos = Pos;
    const QChar next = CharAt(Pos);
    if (!inRange || !(next.isNull() || IsEvDelimiter(next) || IsWhite(next))) return Err(1012);
    return {};
}

TEvError TEvaluate::ReadString(QChar quote)
{
    TokenKind = tkString;
    // Only the kind of quote that opened the string closes it, so the other kind may stand inside.
    // There is no escape for the quote itself.
    const int start = Pos;
    int close = start;
    while (close <= end_ && text_[close - 1] != quote) ++close;
    if (close > end_) {
        TokenValue = Number_Value(QString());
        // An unclosed string swallows the rest of the text, leaving Pos one past the end.
        Pos = end_ + 1;
        TokenValue.Pos = Pos;
        return Err(1036);
    }
    TokenValue = Number_Value(QString(text_ + (start - 1), close - start));
    Pos = close + 1;
    TokenValue.Pos = Pos;
    const QChar next = CharAt(Pos);
    if (next.isNull() || IsEvDelimiter(next) || next == u'\t' || next == u'\n' || next == u' ')
        return {};
    return Err(1035);
}

TEvError TEvaluate::ReadDate(const QString& text, int& consumed)
{
    // The date goes out through TokenValue, for ReadToken and ConvertArg alike; consumed tells how
    // far the caller must move and stays 0 on failure.
    consumed = 0;
    try {
        int after = 0;
        const TMDate date = StrToDateEx(text, true, &after, IsEvDelimiter);
        // A text of blanks alone is no date literal: its "]" is missing.
        if (after == 0) return Err(1040);
        // after is a position counted from 1, so one less is the number of characters read.
        consumed = after - 1;
        TokenValue = Number_Value(date);
        return {};
    } catch (const EDateTextFailure& failure) {
        return Err(failure.Code == 1 ? 1040 : 1041);
    }
}
