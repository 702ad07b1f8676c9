#pragma once
// Edit masks of the input controls ("!99.99.9999;1;_"): the text of a value laid into a mask.

#include <QString>

// The value put into the mask's input positions (after the literals it already holds when the
// mask keeps literals), with the mask's literals and case rules; free positions get the
// mask's blank character.
QString FormatMaskText(const QString& editMask, const QString& value);
