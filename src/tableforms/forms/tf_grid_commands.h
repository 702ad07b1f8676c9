#pragma once
// The commands that the table-form window and the table-form control run alike over their
// grid and table: fixing columns, the clipboard commands of the cell editor, clearing and
// copying a field of the selected column, deleting the current row after the owner's answer,
// and the states of those items when the popup opens.

#include "tableforms/tf_com.h"

class QAction;
class TField;
class TXDBGrid;
class TXTable;

// The columns up to the selected one become fixed, or the fixing ends just before it.
void TfFixColumn(TXDBGrid& grid);
// "Фиксация колонки" as the popup shows it: off for no column or the last one, checked on a
// fixed column.
void TfFixColumnState(TXDBGrid& grid, QAction& item);

// The field a field command works on for the selected column: a read-only dictionary
// column's code field, a looked-up column's key field (its look-up kind 1), else the
// column's own unless `keyOnly` or the column is read-only; null when there is none.
TField* TfCommandField(TXDBGrid& grid, TXTable& table, bool keyOnly);
// The field "Очистить поле" empties: a command field of the key kinds, on a grid that is not
// read-only, and with `requiredCheck` one that is not required.
TField* TfClearableField(TXDBGrid& grid, TXTable& table, bool requiredCheck);
// Empties the field, appending into an empty table or editing a browsed record first.
void TfClearField(TXTable& table, TField& field);

// The cell editor's clipboard commands; each does nothing while the editor is closed or the
// cell may not change.
void TfCutText(TXDBGrid& grid);
void TfCopyText(TXDBGrid& grid);
void TfPasteText(TXDBGrid& grid);
// Deletes the selection, or the character at the caret; false when the editor is closed.
bool TfDeleteText(TXDBGrid& grid);

// The clipboard items and "Удалить" as the popup shows them: the three shown only while the
// editor is open; "Удалить" captioned by the selection, or "Очистить поле" and shown only
// when `clearable` while the editor is closed.
void TfEditItemStates(TXDBGrid& grid, QAction* cut, QAction* copy, QAction* paste, QAction& del, bool clearable);

// The row deletion once the owner has answered: "Удалить запись?" unless the answer deletes
// without asking, then the record deleted with the cell editor closed; a refusal of the
// table is shown by the table.
void TfDeleteAnsweredRecord(TXTable& table, TXDBGrid& grid, TMRMode answer);
