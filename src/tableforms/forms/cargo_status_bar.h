#pragma once
// The status line of a window (QStatusBar) as the loader of a local copy shows its state there:
// the bar's message is its simple text; labels the window marks with the property
// "statusPanel" are its panels. A bar that is gone shows nothing and answers empty.

#include "tableforms/cargo_reader.h"

#include <memory>

class QStatusBar;

inline constexpr char kStatusPanelProperty[] = "statusPanel";

std::shared_ptr<TCargoStatusBar> MakeCargoStatusBar(QStatusBar* bar);
