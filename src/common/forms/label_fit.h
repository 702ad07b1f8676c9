#pragma once
// Labels of fixed-size windows whose texts come from the caller: a text that needs more
// lines than the designed height holds makes the label taller, so nothing is cut off.

class QLabel;

// Gives the label word wrap and the height its text needs at its width, never less than
// `height` (the designed height); returns how much taller than that it became.
int FitLabelHeight(QLabel* label, int height);
