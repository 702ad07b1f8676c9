#pragma once
// What the document registers give the procedures' class "Reestr": the type settings, the
// register's commands, the re-read of a row, the settlements control and the making ready of
// a new document, and the class registered with the register component.

class TMasOb;
class TXTable;

// A row the table has just appended (appended here when the table is not inserting) made ready
// as a new document of the type its DOC@TYP_D place holds: the own enterprise's details, the
// places written into their fields, today's date and the number (a new one when the row has
// none). Raises with the reason when it cannot be made ready.
void InitNewRegisterDoc(TMasOb& array, TXTable& table);

// Fills the class's steps and lets the register component register the class.
void InstallReestrClass();
