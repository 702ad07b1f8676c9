#pragma once
// The ground of the consolidated turnover statement of a period: the list of the cards that
// concern it, the period's old rows of OC_SVVED removed, one empty row per group, department
// or person of the selection, the totals set to zero and the codes of the chosen departments.
// All read the parameters of OCRep1Data() and show their step in the caller's wait box. They
// run on the query the caller passes, inside the transaction the caller holds on OC_SVVED's
// database, and never begin or end one themselves: the build as a whole commits or rolls back.

class TQuery;
class TTblInfo;
class TWaitBox;

// The cards with a movement dated on or before the period's last day that were not written
// off, or were written off on or after its first day, joined with their group (its KOD as
// KOD_1), narrowed to the chosen group; opened on `query`. Sets BeginDate and EndDate. No card:
// "Список карточек основных средств - пустой." shown, false.
bool OpenSvodCardList(TQuery& query, const TTblInfo& nom, const TTblInfo& group, const TTblInfo& move, TWaitBox& wait);

// Deletes the period's rows of OC_SVVED.
bool DeleteSvodPeriod(TQuery& query, const TTblInfo& svved, TWaitBox& wait);

// One row per group marked PRIZNAK 1 (of the chosen group, when one is chosen), its MIN_S and
// MAX_S from OC_CHIFR; then the totals cleared and the departments collected.
bool FillSvodGroupList(TQuery& query, const TTblInfo& svved, const TTblInfo& group, TWaitBox& wait);
// One row per department (of the chosen one, when chosen); then as above.
bool FillSvodOtdelList(TQuery& query, const TTblInfo& svved, TWaitBox& wait);
// One row per person of KADRY (only the chosen one, when chosen); then as above.
bool FillSvodMolList(TQuery& query, const TTblInfo& svved, TWaitBox& wait);

// The fourteen totals of the period's rows set to 0; errors reach the caller.
void ClearSvodTotals(TQuery& query, const TTblInfo& svved);

// Appends to SvodOtdelCodes (made when absent) the codes of the chosen department and, with
// subordinates, those below it; nothing for no department ("0" or blank). A failing look-up
// leaves the list as far as it was filled.
void CollectSvodOtdelCodes(TWaitBox& wait);
