#pragma once
// The consolidated turnover statement of a period built card by card: for each card of the
// card list its presence in the period, its value at the period's end, its contributions to
// the statement rows from its movements between departments or persons, their wear and
// amortisation from OC_AMORT, and the rows of OC_SVVED they are added to. The statements of a
// build are prepared once and bound per card; every value is bound, only the dictionary's
// names go into their texts. The steps read OCRep1Data() and OCRep1Temp() and fill
// OCRep1Data().SvodParams; their errors reach the caller.

#include "platform/db/query.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDataSet;
class TOtdelMolParam;
class TParam;
class TTblInfo;
class TWaitBox;

// The statements one build uses for every card.
struct TSvodCardQueries {
    TQuery Value;      // the card's value after its last change of value that counts
    TQuery Moves;      // the card's movements up to the period's end that meet the selection
    TQuery AmortRows;  // the card's amortisation rows of the period, the main row first
    TQuery AmortYear;  // the card's amortisation from the first month of the period's year
    TQuery Update;     // one contribution added to its statement row
    // Physical names, read once.
    struct TNames {
        QString Id, Otdel, OtdOld, Mol, MolOld, OperDate, OperType, Ctoim, SIznoc, ECtoim, EIznoc;
    } Move;
    bool AmortHasMol = false;  // an older OC_AMORT without MOL counts every row's person blank
    // The update's parameters, bound per contribution: the twelve of the column groups (count,
    // value, wear of each), AMORT, AMORT_YEAR and the row's key.
    std::vector<TParam*> UpdateParams;
    // The card list's columns, found on its first card.
    std::vector<int> CardColumns;
};

// Prepares the statements on the databases of their tables. The department and person
// conditions narrow the movements (either side of a movement) and the amortisation year sums;
// blank when nothing is chosen. The parameters of the period are bound here.
void PrepareSvodCardQueries(TSvodCardQueries& q, const TTblInfo& move, const TTblInfo& amort, const TTblInfo& svved,
                            const QString& moveOtdelCond, const QString& moveMolCond, const QString& amortOtdelCond,
                            const QString& amortMolCond);

// The selection conditions of the build from OCRep1Data() (blank for a blank code): over
// OC_MOVE the department or person on either side, over OC_AMORT the row's own.
struct TSvodCardConditions {
    QString MoveOtdel, MoveMol, AmortOtdel, AmortMol;
};
TSvodCardConditions SvodCardConditions(const TTblInfo& move, const TTblInfo& amort);

// Empties SvodParams.
void ClearOtdelMolParams();

// "1001" held through the period; "01" in front when the card's receipt (OPER_PRIH > 0) is
// dated in the period, "10" behind when its disposal (OPER_SPIS > 0) is: "1001", "0101",
// "1010" or "0110".
QString CardPresenceMask(const TDataSet& cards, const TTblInfo& nom);

// E_CTOIM of the card's latest (OPER_DATE, ID) movement that counts for the period: a change
// of value "ТМЕС" or "Т/СМЕС" dated before the period's last day, or "СМЕС" dated before the
// same day a month earlier, with a value after it; or a revaluation "ПЕРЕОЦ" dated the
// period's first day. 0 when there is none (or its value is empty).
double CardValueAtPeriodEnd(TQuery& value);

// TRep1Temp from the card list's current row: its presence mask, department, person, group,
// identifier, value at the period's end and wear, rounded to the kopeck.
void ReadSvodCard(const TDataSet& cards, const TTblInfo& nom, TSvodCardQueries& q);

// A blank code never passes; otherwise any code when no department is chosen, else those of
// SvodOtdelCodes.
bool IsOtdelSelected(const QString& code);
// A blank number fails only when a person is chosen; otherwise the chosen person or anyone.
bool IsMolSelected(const QString& number);
// Whether the movement the query stands on is the card's first of the period: no row before
// it (stepping back stays on it, or on a row of its ID, the query's first column), or the row
// before it dated outside the period. The query stays on its row; false when it is not open.
bool IsFirstMoveInPeriod(TQuery& moves, const QString& dateField);

// The card's contributions from its movements into SvodParams, TRep1Temp's department or
// person and amounts moved to the period's start and end as its movements tell; false when the
// card contributes nothing (no movement meets the selection and the card itself fails it).
bool CollectOtdelMolMoves(TSvodCardQueries& q);

// The wear and amortisation of the card's period (the main row for every contribution, then
// each split row for the first contribution of its department or person) and the year's sums,
// into SvodParams. A NULL amount counts as 0.
bool CollectOtdelMolAmort(TSvodCardQueries& q);

// Adds every contribution of SvodParams to its statement row. A contribution whose row is not
// there (its department or person outside the statement's list) changes nothing; each such is
// appended to `lost` with its key and amounts.
void UpdateSvodOborVedRows(TSvodCardQueries& q, QStringList& lost);

// Every card of the list from its first: read, its movements and amortisation collected, its
// contributions added to the rows. A card's error goes into `errors` as a line with its
// inventory number and the walk goes on; contributions without their row go into `lost`. The
// wait box, when given, counts the cards passed.
void RunSvodCards(TDataSet& cards, const TTblInfo& nom, TSvodCardQueries& q, QStringList& errors, QStringList& lost,
                  TWaitBox* wait = nullptr);

// Builds the statement of OCRep1Data().Period card by card: the card list, the period's old
// rows deleted (when `found` says there are some, or another build left some meanwhile), the
// rows of the grouping, every card's contributions; one transaction under the period's lock,
// so another user's build waits or is refused. Any card's error rolls the whole build back,
// the period's earlier rows staying; the errors go into one protocol, a line per card with its
// inventory number, and nothing is printed. Contributions without their row go into the
// protocol too, and the statement is printed (mode 0). `found` is true afterwards.
void BuildSvodOborVed(bool& found);

// The totals command builds through the one above.
void InstallSvodBuildSteps();
