#pragma once
// The placement a child window of the main window keeps for its next opening. Tiling and
// cascading move the children about for the moment; that is not where the user put them, so
// a child that still stands where an arrangement put it keeps the placement it had before.

#include <QRect>
#include <functional>

class QMdiArea;
class QWidget;

// Runs `arrange` (a tiling or cascading of the area's children) and remembers, for each child,
// the placement it had before and the one the arrangement gave it.
void ArrangeMdiChildren(QMdiArea* area, const std::function<void()>& arrange);

// The geometry a window's frame keeps: its placement before the last arrangement while it
// still stands where the arrangement put it, its own geometry otherwise.
QRect PlacementToKeep(const QWidget* frame);
