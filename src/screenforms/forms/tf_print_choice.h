#pragma once
// The print command of a table form: one choice of the list printing (or its export to a
// sheet), the printed forms of the current record or of the marked or filtered rows, the
// report templates the description names and the caller's own items. The last choice is
// kept per form; ChooseTableType is the small chooser of a table type.

#include <QString>

#include <functional>

class QObject;
class TXReport;

// The report's set-up before it runs: false stops the print.
using TTfReportSetup = std::function<bool(void* userData, TXReport& report)>;

// -1 nothing done; 0 the standard report; 1 printed forms; 2 a report template; j + 2 the
// caller's item j (j >= 1), j + 102 such an item sent to "MS Excel".
int PrintTfStandard(QObject* component, int mode, const QString& callerList, bool useTypePrinting,
                    const TTfReportSetup& setup = {}, void* userData = nullptr);

// The parameter name the last choice of a table form is kept under.
QString TfLastChoiceKey(const QString& tfAlias);

// The table types with "<нет>" first; on OK the code (empty for "<нет>") and true.
bool ChooseTableType(QString& code);

// Installs the print command of the table-form window.
void InstallTfPrintChoice();
