#pragma once
// The extended table's key restriction behind the restriction seam of the common services.

// Makes restrictions filled from formulas take effect through TXTable::ApplyRestriction; the
// program calls it at start-up.
void InstallXTableRestriction();
