#pragma once
// The operation reference OC_MOVES as the movement rules look it up: one shared table, open
// while any of the module's movement-related table forms is open. The look-ups never raise:
// a closed table, an absent code or any error gives their "nothing" answer.

#include <QString>

class TXTable;

// The code whose DEF_TYPE is 1 for the type; 0 when none. Its DOC_TYPE (0 when empty) goes
// to `docType` when one is given.
int DefaultMoveOper(const QString& typeText, int* docType = nullptr);
// DOC_TYPE of the code; 0 when unknown.
int MoveOperDocType(int operCode);
// The code becomes the only default of its type (and takes the document type unless 0).
void SetDefaultMoveOper(int operCode, int docType);
// -1 table closed, code absent or error; 1 blank type or the code's type; 0 another type.
int MoveOperOfType(const QString& typeText, int operCode);
// Opens the shared table (open) or closes it when no other of the listed table forms is open.
void UseOCMovesTable(const QString& callerAlias, bool open);
// The shared table; null while closed.
TXTable* OCMovesTable();
// Puts the shared table on the row of the code; false when it is closed or has none.
bool LocateMoveOper(int operCode);
