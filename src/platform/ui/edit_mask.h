#pragma once
// Edit masks as the program stores them (the class library's mask edit: mask, ";" the
// save-literals flag, ";" the blank character) turned into a QLineEdit input mask, and the
// text of such an edit read back as the class library's edit gave it.

#include <QString>

// An empty text gives an empty mask (free input). The mask characters that Qt limits to
// ASCII letters take any character here, so that Cyrillic can be typed where a letter is
// asked for; the date separator "/" is the program's ".".
QString QtInputMask(const QString& editMask);

// The text of an edit under the mask, from what the edit displays: unfilled places become
// spaces, and the mask's literals are left out when the mask does not save them.
QString MaskedEditText(const QString& editMask, const QString& displayText);
