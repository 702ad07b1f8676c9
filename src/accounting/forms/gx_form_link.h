#pragma once
// The posting lines as a screen form's place-bound grid shows them: the grid's array of
// common places, its view-only state, its row-change handler and the place-bound edits of the
// lines' fields, reached by the line rules of the operation.

class TGX_Class;
class TMasGrid;

// Makes the place-bound grids the ones the line rules reach.
void InstallGxFormLink();
// The lines grid's row change sets the analytics and the currency format of the new line.
void HookGxLinesGrid(TGX_Class& op, TMasGrid& grid);
