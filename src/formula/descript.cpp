/*
 * Converts parameter texts into typed values. DefaultValueText turns a date default into the
 * stored yyyymmdd form that SetFromText takes apart, so both must agree on character positions.
 */
#include "formula/descript.h"

#include "common/date_text.h"
#include "platform/base/format_settings.h"
#include "platform/base/sysutils.h"

namespace {

// Refuses an empty text, a lone "-" and "+5"; SetFromText then stores 0 without calling StrToInt.
bool IsIntegerText(const QString& text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9') return false;
    return true;
}

}  // namespace

QString KindDefaultText(int kind)
{
    switch (kind) {
    case ckInteger: return QStringLiteral("0");
    case ckReal: return QStringLiteral("0.0");
    case ckDate: return QStringLiteral("01.01.2000");
    case ckBoolean: return QStringLiteral("False");
    default: return {};
    }
}

QString DayMonthYearToStored(const QString& text)
{
    // Positions count from 1: "31.12.2024" gives "2024" + "12" + "31".
    return Copy(text, 7, 4) + Copy(text, 4, 2) + Copy(text, 1, 2);
}

QString TDescript::DefaultValueText() const
{
    return Type == ckDate ? DayMonthYearToStored(DefaultText) : DefaultText;
}

void TDescript::SetFromText(const QString& text, qint32 stamp)
{
    switch (Type) {
    case ckInteger: {
        // Trimmed first: a text stored with blanks after its digits is still its number.
        const QString t = Trim(text);
        Value = IsIntegerText(t) ? StrToInt(t) : 0;
        break;
    }
    case ckReal: {
        QString t = text;
        const qsizetype comma = t.indexOf(u',');
        const qsizetype point = t.indexOf(u'.');
        // A missing mark has index -1, so the larger index finds the one present: 2 for both
        // "12,5" and "12.5".
        const qsizetype at = std::max(comma, point);
        if (at >= 0) t[at] = DecimalSeparator;
        Value = StrToFloat(t);
        break;
    }
    case ckDate: {
        const QString rebuilt = Copy(text, 7, 2) + u'.' + Copy(text, 5, 2) + u'.' + Copy(text, 1, 4) + u']';
        bool ok = true;
        const TMDate date = StrToDateEx(rebuilt, false, nullptr, nullptr, &ok);
        // A text that is no date becomes a null date.
        Value = TMValue(ok ? date : TMDate());
        break;
    }
    // Only a leading capital T counts as true.
    case ckBoolean: Value = text.startsWith(u'T'); break;
    default: Value = text; break;
    }
    Stamp = stamp;
}
