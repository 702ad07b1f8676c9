#pragma once
// The window side of the journal forms G_X and G_X_V: the grid made read-only, the row marks
// over NOM_PROV, the currency and mark colours, the local-menu items of the settlements,
// the analytics check, the colours and the day navigation, the colour dialog and the
// analytics window of a line.

// Puts the window steps into the journal's services and registers the three components.
void InstallGxJournalWindows();
