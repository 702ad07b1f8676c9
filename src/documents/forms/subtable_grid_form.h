#pragma once
// The sub-table grid of a document's screen form (the place GRIDS@TEMPTABLE foremost): the
// grid edits the document's rows in a local copy, numbers new rows, is filled for a new
// document from its basis documents, and is written back when the document is stored, inside
// the document's store transaction (TTempTableValidaction).
//
// The grid handlers of the sub-table service and the refresh of a screen form that moved to
// another record are here as well.

#include <QString>

#include <functional>

class QObject;
class TDataSet;
class TField;
class TMasGrid;
class TMasOb;
class TMesto;
class TTfCtl;
class TXTable;
struct TFieldActionEnv;
struct TValidInfo;

void TTempTableValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);

namespace SubtableGrid {

// The register's handlers of a column's look-up and change, which an editable sub-table grid
// takes when they are set (the register's columns set them).
struct TSteps {
    std::function<void(TField&)> DoCallLookup, DoFieldChange;
};
TSteps& Steps();

// Read-only grids: adding, posting and deleting end silently.
void RefuseChange(TDataSet& table);
// A new row of an editable grid takes the key values (the next row number among them).
void FillNewRowKeys(TMasGrid& grid, TDataSet& table);
// After a post or a delete: the slot of the table's alias, then AfterGridChange.
void GridAfterPost(TMasGrid& grid, TDataSet& table);
void GridAfterDelete(TMasGrid& grid, TDataSet& table);
// The form counts as modified, the other controls show their places, the rows count as
// changed and the next row number is computed.
void AfterGridChange(TXTable& table);
// A personnel number typed into a column that looks up KADRY is zero-filled to its size.
void GridAfterEditCell(TTfCtl& grid);
// The screen form of the grid's current row, modally.
void OpenRowScreenForm(TTfCtl& grid);
// Every place shows the array's current record again and the sub-table grids are refilled.
void RefreshScreenForm(TMasOb& array);
void RefillTempGrid(TMasOb& array, TMesto& place);
void PushPlacesToGrid(TMasOb& array, TMasGrid& grid);

// Whether the grid's rows changed since it was filled or written back.
bool RowsChanged(const TMasGrid& grid);
// The grid's running row number (the next one is that plus 1); 0 for an unnumbered grid.
qint64 HighestRowNumber(const TMasGrid& grid);

}  // namespace SubtableGrid
