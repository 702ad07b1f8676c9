#pragma once
// Every window opens inside the screen's available area (QScreen::availableGeometry): one
// made for a larger screen, or placed by a stored position of one, is moved and, where it
// can be, shrunk inside it, so its buttons are never off the screen.

#include <QMargins>
#include <QRect>

class QWidget;

// Fits each top-level window of the application as it is shown; once for the program.
void InstallScreenFit();

// Fits one window now: the window's geometry within its screen's available area.
void FitWindowToScreen(QWidget* window);

// The client rectangle `client` of a frame with `decorations` around it, shrunk to fit and
// moved inside `area` (nothing smaller than `least`, the window's least size).
QRect FitClientInto(const QRect& client, const QMargins& decorations, const QRect& area, const QSize& least);
