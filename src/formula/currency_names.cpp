/*
 * Forwards currency lookups to one process-wide source pointer and replaces blank answers; the
 * source is not owned, so it must be uninstalled before it is destroyed.
 */
#include "formula/currency_names.h"

#include "common/var_text.h"

namespace {
CurrencyNameSource* g_source = nullptr;
}

CurrencyNameSource* SetCurrencyNameSource(CurrencyNameSource* source)
{
    CurrencyNameSource* old = g_source;
    g_source = source;
    return old;
}

QString GetValName(const QString& code, int kind, bool useCode, int* digits)
{
    static const QString kRouble = QStringLiteral("РУБ");
    static const QString kUnknown = QStringLiteral("??? ");
    // Cleared before the early returns, so they also leave 0.
    if (digits) *digits = 0;
    const bool blank = IsBlankText(code);
    if (blank && kind < 0) return QString();
    QString text;
    if (g_source) {
        int found = 0;
        text = g_source->ValName(blank && kind == 0 ? kRouble : code, kind, found);
        if (digits) *digits = found;
    } else if (blank && kind == 0) {
        return kRouble;
    }
    if (!IsBlankText(text)) return text;
    if (!useCode) return kUnknown;
    // Padding and truncation give exactly four characters: "USD" becomes "USD ".
    return code.leftJustified(4, u' ', true);
}
