#pragma once
// The grid element of a document screen form (`TGridEValidaction`): a place-bound grid over a
// table linked to the document, set up when the form is first shown: read-only or editable as
// the form is, with the register's handlers for a register table, the new-row rules of the
// stage, advance-line and extra-account tables, a menu of document commands by the document
// type of a register grid (with their keys), postings of G_X that are never edited and, in a
// balance document, limited to its period; a row's own screen form; and the contract's
// payment totals after its stages change.
//
// The same postings behaviour serves the sub-table grids of G_X (PostingsGridSetup,
// PostingsGridFilled).

class QAction;
class QObject;
class TField;
class TMasGrid;
class TMasOb;
class TMesto;
class TTfCtl;
struct TFieldActionEnv;
struct TValidInfo;

void TGridEValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);

// F7 in an editable grid that is no register's: a date field that may change gets the
// calendar of the table layer; other fields nothing.
void GridDateLookup(TTfCtl& grid, TField& field);
// The new-row rule of the grid's table (ET, AVOT_M, DOP_ACC) on its OnNewRecord.
void AttachSubGridHandlers(TMasGrid& grid);
// A menu item of a grid element, by its key.
void GridElementMenuClick(QAction& item);
// The operation of the current posting in its screen form (view only in a read-only form).
void PostingsGridScrForm(TTfCtl& grid);
// The sub-table set of G_X: before the rows are read and after.
void PostingsGridSetup(QObject* grid);
void PostingsGridFilled(QObject* grid);

// Start-up: the sub-table set of G_X and the stage journals' screen-form hint.
void InstallDocGridElementForms();
