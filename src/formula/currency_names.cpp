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

QString GetValName(const QString& code, int kind, bool useCode)
{
    static const QString kRouble = QStringLiteral("РУБ");
    static const QString kUnknown = QStringLiteral("??? ");
    if (kind == 0 && IsBlankText(code)) return kRouble;
    QString text = g_source ? g_source->ValName(code, kind) : QString();
    if (!IsBlankText(text)) return text;
    if (!useCode) return kUnknown;
    return code.size() < 4 ? code.leftJustified(4, u' ') : code;
}
