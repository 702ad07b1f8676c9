#pragma once
// The active MDI child window of a main window's MDI area.

class QMdiArea;
class QWidget;

// The widget of the area's active sub-window (the main window's area when none is given);
// null when there is no area or no active child.
QWidget* ActiveMdiChild(QMdiArea* area = nullptr);
