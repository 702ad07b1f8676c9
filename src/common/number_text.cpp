#include "common/number_text.h"

#include "common/rounding.h"

#include <cstdlib>

QString FormatFloatDigits(double x, int width, int decimals)
{
    x = RoundTo(x, decimals);
    // A small negative amount rounded to nothing is written as 0, not "-0.00".
    if (x == 0) x = 0;
    width = std::abs(width);
    decimals = std::abs(decimals);
    // QString::number writes "." whatever the system locale says.
    QString text = QString::number(x, 'f', decimals);
    if (text.size() > width) return QString(width, u'*');
    return text.rightJustified(width, u' ');
}
