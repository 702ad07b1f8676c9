#include "common/forms/title_text_width.h"

#include <QApplication>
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

int WindowTitleWidth(const QString& title)
{
    // The icon on the left, three buttons on the right and the frame's margins.
    constexpr int kFrameParts = 4 * 28 + 24;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kFrameParts;
}
