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
    if (kind == 0 && IsBlankText(code)) return QStringLiteral("РУБ");
    QString text = g_source ? g_source->ValName(code, kind) : QString();
    if (IsBlankText(text)) {
        text = useCode ? code : QStringLiteral("???");
        if (text.size() < 4) text = text.leftJustified(4, u' ');
    }
    return text;
}
