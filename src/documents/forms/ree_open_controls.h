#pragma once
// The open and add commands of a table-form control that shows a document register's table
// (table type "REE") in a screen form: the current document, or a row appended for a new one,
// opened in the document's screen form as from the register itself, without its cargo.

class TTfCtl;

// The open command: the control's description and table; the three form names put back, every
// error shown.
void ReeControlCallScrForm(TTfCtl& control);
// The add command: a row appended; while its type is 0 the grid goes to the type's column (its
// editor left as it is) for the user to enter the type first, else the new document's form
// opens.
void ReeControlPlusRecord(TTfCtl& control);
// Both commands given to a control over a register's table; other controls are left alone.
void AttachRegisterControl(TTfCtl& control);

// Every place-bound grid of a screen form over a register's table gets them at its set-up.
void InstallRegisterOpeningControls();
