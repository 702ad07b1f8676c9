#pragma once
// The width of a column title drawn as lines, for sizing grid columns to their titles.

#include <QFont>
#include <QString>

// The width in pixels of the widest of the ";"-separated lines in the title font on the
// screen; 0 for an empty text.
int TitleTextWidth(const QFont& titleFont, const QString& text);

// The least width of a window whose frame shows `title` whole beside the frame's icon and
// buttons. The desktop draws the title; the application's bold font stands for its font.
int WindowTitleWidth(const QString& title);
