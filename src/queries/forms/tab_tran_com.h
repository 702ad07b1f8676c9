#pragma once
// The component of the translator table's form TABTRAN: the screen-form command opens the
// function editor on the current row, and the tool-bar button "DOUBLE" makes a new row
// from the current one.

#include <QString>

class TTfCom;

// Registers the component with the table-form manager; calling it again changes nothing.
void RegisterTabTranTfCom();
// The component's screen-form command: the editor shown modally on the current row.
void TabTranCallScrForm(TTfCom& com);
// The component's tool-bar buttons by their command text; other texts do nothing.
void TabTranCustButtonClick(TTfCom& com, const QString& command);
