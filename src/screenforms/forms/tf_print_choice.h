#pragma once
// The print command of a table form: one choice of the list printing (or its export to a
// sheet), the printed forms of the current record or of the marked or filtered rows, the
// report templates the description names and the caller's own items. The last choice is
// kept per form; ChooseTableType is the small chooser of a table type.

#include "common/choice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TXReport;

// The report's set-up before it runs: false stops the print.
using TTfReportSetup = std::function<bool(void* userData, TXReport& report)>;

// -1 nothing done; 0 the standard report; 1 printed forms; 2 a report template; j + 2 the
// caller's item j (j >= 1), j + 102 such an item sent to "MS Excel".
int PrintTfStandard(QObject* component, int mode, const QString& callerList, bool useTypePrinting,
                    const TTfReportSetup& setup = {}, void* userData = nullptr);

// What a table form can offer for printing, and the code of the last choice.
struct TTfPrintOffer {
    bool HasInfo = false;     // the source has a table-form description
    int Mode = 1;             // 0 to 3 by now
    bool ExportMode = false;
    QString CallerList;
    QString FormCaption;      // the caption of the printed-form item
    bool Marked = false;      // the window has marked rows
    bool Filtered = false;    // the table's filter conditions hold a set condition
    QString Templates;        // the report templates, ";"-separated
    QString Last;
};
// The items in their order with their captions, the default (-1 none) and whether a template
// or a caller's item that may go to "MS Excel" is among them.
struct TTfPrintChoice {
    std::vector<std::unique_ptr<TAskPrintItem>> Items;
    QStringList Captions;
    int Default = -1;
    bool AnyTemplate = false;
    bool AnyExcel = false;
};
TTfPrintChoice BuildTfPrintChoice(const TTfPrintOffer& offer);

// The parameter name the last choice of a table form is kept under.
QString TfLastChoiceKey(const QString& tfAlias);

// The table types with "<нет>" first; on OK the code (empty for "<нет>") and true.
bool ChooseTableType(QString& code);

// Installs the print command of the table-form window.
void InstallTfPrintChoice();
