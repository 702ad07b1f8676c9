#pragma once
// One new value into the current column of every row a table shows.

class TField;
class TTblField;
class TXTable;

// The input kind the column is filled with (0 integer, 1 number, 2 text, 3 date, 4 logical),
// or -1 when it cannot be filled: no description, a calculated or dictionary column, a
// reference-book link that chooses or controls the value, or a type with no input.
int FillColumnKind(const TField& field, const TTblField* desc);

// Asks for the value, writes it into the current record and then into every row the table
// shows under its filter and key restriction. With a unique first field (and no local copy, no
// logical value) one bound UPDATE writes them where the server can tell the rows the table
// shows; else the rows are marked before any is written: by their keys, written by bound
// UPDATE statements, or by bookmarks, edited one by one (the field's change handlers
// suspended when asked). All of it is one transaction: an error on the current record reaches
// the caller, an error during the walk is shown and rolls every row back; success tells how
// many values were replaced. The table keeps its index, filter and position.
void ChangeFieldValue(TXTable& table, TField& field, bool suspendHandlers);
