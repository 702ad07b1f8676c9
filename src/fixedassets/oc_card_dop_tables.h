#pragma once
// The card's additional tables in the grids of its screen form: the components and units of
// the asset (OC_COMP, from the reference book OC_COMPS) and its precious metals (OC_DRAG, from
// OC_DRAGS). A component row keeps its amounts consistent; a change of its amounts or wear is
// carried into the card's cost and wear and, by the settings, into the card's movements.

#include <QString>

#include <array>
#include <functional>

class QObject;
class TDataSet;
class TField;
class TTfCtl;
class TXTable;
struct TOCCardFormState;

// The four amounts of a component row, in this order, and the card and movement fields each
// one changes.
inline constexpr int kCompAmountCount = 4;
extern const char* const kCompAmountFields[kCompAmountCount];  // SUMMA, SUMMAV, S_IZNOC, S_IZNOV
extern const char* const kCompCardFields[kCompAmountCount];    // CTOIM, CTOIV, S_IZNOC, S_IZNOV
extern const char* const kCompMoveFields[kCompAmountCount];    // E_CTOIM, E_CTOIV, E_IZNOC, E_IZNOV

// The handler data of the additional-table grids.
struct TOC_DopTables {
    // While the component look-up runs: the allowed component groups ("COD=n OR COD=m").
    QString CompFilter;
    // A component row is being deleted.
    bool Deleting = false;
    // A component change waits for the movement form's "МОДЕР" row; lowered once that form
    // took the differences and when the card form closes.
    bool ChangeActive = false;
    qint32 RowUnicod = 0;
    qint32 LastUnicod = 0;
    TDataSet* CompTable = nullptr;
    // The row's amounts before an edit or a deletion, after an insert; the differences
    // (new minus old) after the row's post.
    std::array<double, kCompAmountCount> CompOldValues{};
};

// The steps that the movement operation form fills in: the handlers of the card form's
// movement grid. Empty until then.
struct TOCCardGridHooks {
    std::function<void(TTfCtl& grid)> CardMoveGridHandlers;
};

// What the card form's grids share while the program runs: one object.
struct TOCCardGridContext {
    TOC_DopTables DopTables;
    TOCCardGridHooks Hooks;
};
TOCCardGridContext& CardGridContext();

// Switches the look-up, validation and change events of the amount fields and COD of an
// OC_COMP or OC_DRAG grid, on the table's description and on the grid's columns.
void SetupDopTableGrid(TTfCtl& grid);
// F7 in a grid of OC_COMP or OC_DRAG: the component (restricted to the card group's allowed
// component groups) or metal is chosen and its code, when not 0, written into the field.
void OCDopTableLookup(TOCCardGridContext& ctx, TOCCardFormState& state, TXTable& gridTable, TField& field);
// The filter of the card group's allowed component groups: each listed root group with all its
// subgroups, "COD=n" joined by " OR "; empty for none or on an error.
QString CompGroupFilter(const TOCCardFormState& state);
// A changed amount, price or quantity of a component row sets the others that follow it.
void OCCompFieldChange(TField& field);
void RememberCompValues(TOC_DopTables& dop, TDataSet& comp);
void OCCompBeforeDelete(TOC_DopTables& dop, TDataSet& comp);
void OCCompAfterDelete(TOCCardGridContext& ctx, TOCCardFormState& state, TDataSet& comp);
void OCCompNewRecord(TOC_DopTables& dop, TDataSet& comp);
// A component row was posted or deleted: the differences of its amounts go into the card
// (by cfg_OCIComplect) and its movements (by cfg_OCIMove1), in one transaction of the card's
// database; a failure rolls them back and is shown.
void OCCompAfterPost(TOCCardGridContext& ctx, TOCCardFormState& state, TDataSet& comp);
// The movement form's "МОДЕР" row takes the card's values after and before the change; the
// change is then consumed (ChangeActive lowered). Nothing while no change waits.
void ApplyCompDeltasToMove(TOC_DopTables& dop, TDataSet& card, TDataSet& move);
// The waiting component change is done with (movement form consumed it, card form closed).
void ReleaseCompChange(TOC_DopTables& dop);
// The highest UNICOD of the rows (0 for none); the data set is left on its last row.
qint32 HighestUnicod(TDataSet& comp);

// The grid side (the forms library) of the above.
// The default grid events of the sub-form table service: while a grid is set up (attaches the
// handlers by the grid's table alias) and after its rows are filled (currency columns, the
// numbering of new component rows).
void HookCardGridEvents(QObject* sender);
void PrepareCardGridColumns(QObject* sender);
// Makes the two the sub-form table service's default grid events.
void InstallCardGridEvents();
