/*
 * Fits a label to its wrapped text, growing it downward from an unchanged top edge.
 */
#include "common/forms/label_fit.h"

#include <QLabel>

#include <algorithm>

int FitLabelHeight(QLabel* label, int height)
{
    label->setWordWrap(true);
    // Word wrap must already be on, or heightForWidth would not count wrapped lines.
    const int needed = label->text().isEmpty() ? 0 : label->heightForWidth(label->width());
    const int h = std::max(height, needed);
    label->resize(label->width(), h);
    return h - height;
}
