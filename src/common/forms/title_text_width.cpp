#include "common/forms/title_text_width.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

int TitleTextWidth(const QFont& titleFont, const QString& text)
{
    if (text.isEmpty()) return 0;
    const QFontMetrics metrics(titleFont);
    int widest = 0;
    for (const QString& line : text.split(u';')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}
