#pragma once
// The choice of one line of a list of texts ("Выбор"), reached through the prompts seam.

#include <QString>
#include <QStringList>

// The chosen line's index, or -1 when cancelled. An `index` inside the list (above 0)
// starts the choice at that line, any other at the first. A blank prompt keeps "Выберите:".
int SelectFromList(const QStringList& lines, const QString& prompt, int index);
