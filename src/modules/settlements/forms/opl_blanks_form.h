#pragma once
// The window of the settlements journal's free lines: the query look-up window over the
// free-lines query, with the button that switches between one partner and all partners, and
// lines marked with Ctrl and the mouse.

#include "modules/settlements/opl_doks.h"

// Shows the window modally; see TBlanksWindow.
int ShowOplataBlanks(TOplDoks& set, TQueryInfo& query, std::vector<QVariantMap>& chosen);

// Registers the window of free lines and the journal's table form with its entries.
void InstallSettlements();
