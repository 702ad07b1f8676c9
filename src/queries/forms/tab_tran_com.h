#pragma once
// The component of the translator table's form TABTRAN: on an SQL server the form works on a
// local copy of the table; the screen-form command opens the function editor on the current
// row; "Новая из текущей..." (Ctrl+F3 and the tool-bar button "DOUBLE") makes a new row from
// the current one; the pop-up menu and the buttons "IMPORT", "CMPFUNC" and "CMPLIST" import
// functions from another TABTRAN and compare with one.

#include <QString>

class TTfCom;

// Registers the component with the table-form manager; calling it again changes nothing.
void RegisterTabTranTfCom();
// The component's events: the form being opened, and its window made.
void TabTranInit(TTfCom& com);
void TabTranFormCreate(TTfCom& com);
// The component's screen-form command: the editor shown modally on the current row.
void TabTranCallScrForm(TTfCom& com);
// The component's tool-bar buttons by their command text; other texts do nothing.
void TabTranCustButtonClick(TTfCom& com, const QString& command);
// The commands; each does nothing without a table.
void TabTranNewFromCurrent(TTfCom& com);
void TabTranImport(TTfCom& com);
void TabTranCompareFunc(TTfCom& com);
void TabTranCompareList(TTfCom& com);
