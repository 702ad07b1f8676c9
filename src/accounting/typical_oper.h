#pragma once
// The calculation of a typical operation: the rows of KOR_CH with one code, evaluated in the
// order of their row numbers, each forming one posting line (several when its formula calls
// sum_data) of the operation being edited, with its sums by the row's sum mode and its
// analytics, by an analytic split where the row asks for it. A protocol of the calculation is
// shown at the end.

#include <QString>

#include <array>
#include <functional>

class TGX_Class;
class TMasOb;
class TWaitBox;
class TXTable;

// The posting-line fields the formulas read and a row can fill: alias, identifier of the
// formula language, type (0 number, 1 text, 2 date), caption.
struct TJournalFieldId {
    const char16_t* Alias;
    const char16_t* Ident;
    int Type;
    const char16_t* Caption;
};
extern const std::array<TJournalFieldId, 25> JournalFieldIds;

// 1 when at least one posting line was formed, 3 otherwise (a code KOR_CH lacks, an error, an
// abort: the lines formed by the call are removed again).
int CalcTypicalOper(TGX_Class& op, TXTable& lines, const QString& code, TWaitBox* wait, TMasOb* linePlaces,
                    bool interactive, TMasOb* docPlaces);
// The sums of the current line by the sum mode (blank, "@", "%", "$", "*", "#").
void SetLineSumsByMode(TGX_Class& op, TXTable& lines, const QString& mode, double total);
// Writes the document's places into the current line with the operation's NOM, NOM_PROV and
// DATA_D, and posts it.
void StorePlacesToLine(TMasOb& places, TXTable& lines, TGX_Class& op);

// The dialog of a formula that failed: row number, the error's message, the formula and the
// error position. mrCancel ("Закрыть") goes on with a total of 0, mrAbort ("Прервать") ends the
// calculation. Without a window installed the calculation goes on.
using TFormulaErrorRunner = std::function<int(int row, const QString& message, const QString& formula, int position)>;
TFormulaErrorRunner SetFormulaErrorRunner(TFormulaErrorRunner runner);
