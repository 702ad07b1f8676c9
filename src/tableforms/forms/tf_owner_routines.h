#pragma once
// The column and field routines the modules' screens run on a table form's owner: a
// table-form control or the component of a table-form window. Both have an alias, a
// description, a data set and a grid, and the two forms of a routine behave alike. Also the
// grid-cell painter that writes negative numbers in red.

#include "tableforms/forms/custom_grid.h"

#include <QString>

class QPainter;
class TTfCom;
class TTfCtl;
class TTfInfo;
class TXColumn;
class TXCustomDBGrid;

// The physical table and the database behind the control's table form (as for a component).
QString TfPhysTableName(const TTfCtl& owner);
QString TfDatabaseName(const TTfCtl& owner);

// Marks the description's column `column` hidden (or not) while the table is edited; -1 does
// nothing.
void SetColumnHiddenInEdit(TTfCtl& owner, int column, bool hidden);
void SetColumnHiddenInEdit(TTfCom& owner, int column, bool hidden);
// The grid column's title; a non-empty format becomes the display format of its numeric field.
void SetColumnTitle(TTfCtl& owner, int column, const QString& title, const QString& displayFormat);
void SetColumnTitle(TTfCom& owner, int column, const QString& title, const QString& displayFormat);
// The last grid column bound to the field (exact name), -1 for none.
int ColumnIndexOfField(TTfCtl& owner, const QString& fieldName);
int ColumnIndexOfField(TTfCom& owner, const QString& fieldName);
// The data set's field of that name is the grid's selected field.
bool IsSelectedField(TTfCtl& owner, const QString& fieldName);
bool IsSelectedField(TTfCom& owner, const QString& fieldName);
// The grid takes its columns from the owner's description again.
void ApplyColumns(TTfCtl& owner);
void ApplyColumns(TTfCom& owner);
// Moves a column of the description to a new position.
void MoveColumn(TTfInfo& info, int column, int newIndex);

// The control's field of that name set from a text (nothing when there is none), its text
// (empty when there is none), and whether the description names a screen form.
void SetFieldByName(TTfCtl& owner, const QString& fieldName, const QString& text);
QString GetFieldText(TTfCtl& owner, const QString& fieldName);
bool HasScreenForm(const TTfCtl& owner);

// A grid's column-cell painter: a number below zero in a cell not selected is written red on
// the window colour; left-aligned columns show the display text, the others the value text.
void DrawNumberCell(TXCustomDBGrid& grid, const QRect& rect, int dataCol, TXColumn& column, TGridDrawState state,
                    QPainter& painter);
