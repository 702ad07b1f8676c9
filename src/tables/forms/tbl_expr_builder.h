#pragma once
// The formula constructor of the formula layer as the editor the table layer shows for a
// formula (SetExprBuilder, SetExprBuilderForTypes): the seam is the table layer's, so it is
// filled from here, above both.

// Installs the dialog as the program's formula constructor.
void InstallExprBuilder();
