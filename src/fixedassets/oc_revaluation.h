#pragma once
// Revaluation of a period: the module's revaluation context, the computation of the result
// table OC_POCR from the cards and the coefficient table OC_POCK, and the approval of the
// results into "ПЕРЕОЦ" movement rows and its cancellation. Runs go card by card, each card
// one transaction; a failed card is rolled back alone and listed, and the progress panel's
// stop ends a run between cards.

#include "common/mdate.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

class TDataSet;
class TField;
class TTblInfo;
class TTfCom;

// The revaluation context of the module: the period worked on and its OC_POCH row.
struct TOCPerStruct {
    QString Period;
    TMDate RevalDate;
    qint32 OperCod = 0;
    qint32 IdDoc = 0;
    qint32 TypDoc = 0;
    QString DebtOper;
    QString CreditOper;
    TMDate DateDoc;
    QString NomDoc;
    // An approval or cancellation ran since the window last closed in the result mode.
    bool ApprovalRan = false;
};
TOCPerStruct& OCPerStruct();

// Scopes of a run: mode 0 all cards (code 0) or a group with every group below it, mode 1
// one group, mode 2 one card (nothing for code 0).
enum TRevalMode : int { rmSubtree = 0, rmGroup = 1, rmCard = 2 };

// The group and every group below it, level by level; a cycle in OC_GROUP ends the walk.
// A failed read raises.
std::vector<int> GroupSubtreeCodes(int group);
// "<field> IN (:G0, :G1, ...)" for the codes; the parameters are named from `prefix`.
QString GroupSubtreeCondition(const QString& field, const std::vector<int>& codes, const QString& prefix = QStringLiteral("G"));

// A coefficient row of OC_POCK.
struct TRevalCoef {
    int Id = 0;  // order of reading when the table has no ID
    int Subcod = 0;
    QVariant FromAmort, ToAmort;  // null: no bound
    QDate DateMax;                // null: no limit
    QVariant Perc, Fround, Percv, Froundv;
};

// The coefficient rows of one period, read once, and the group tree they are looked up by.
class TRevalCoefficients {
public:
    // Reads OC_POCK of the period and the parents of OC_GROUP; raises on a failed read.
    void Load(const QString& period);
    // The row for a card: rows of the card's group first, then of each ancestor in turn,
    // then rows without a group; within a level the narrowest cipher range, then the
    // smallest ID. A card without a service date matches only rows without DATEMAX.
    const TRevalCoef* Find(int group, int amort, const QDate& serviceDate) const;

    std::vector<TRevalCoef> Rows;
    std::map<int, int> Parent;  // group -> parent group
};

// The four values after revaluation. An empty, 0 or negative coefficient counts as 1 (the
// value is only rounded); an empty number of places is 0.
struct TRevalValues {
    double Ctoim = 0, Sizno = 0, Ctoiv = 0, Siznov = 0;
};
TRevalValues RevaluedValues(const TRevalValues& before, const TRevalCoef& coef);
double RevalFactor(const QVariant& coefficient);

// The recalculation of the edited result row after a change of one of its ten value fields
// (by alias), with the same coefficient rule; errors are swallowed.
void ComputeRevaluation(TDataSet& row, const TTblInfo& info, const QString& changedField);

// What a run did.
struct TRevalRunResult {
    int Done = 0;
    int Failed = 0;
    bool Stopped = false;
    bool Ran = false;  // cards were selected and the loop ran
};

// Computes the results of the context's period (mode and code as above). Approved rows are
// kept; a card without a coefficient row loses its result row. Errors are shown.
TRevalRunResult RunRevaluation(int code, int mode, const TTblInfo& resultInfo);
// Approves (approve) or cancels the result rows of the scope.
TRevalRunResult ApproveRevaluation(int code, int mode, const TTblInfo& resultInfo, bool approve);
// Writes or deletes the revaluation movement row of one result row (the data set's current
// row) inside the caller's transaction; raises with the reason when it cannot.
void ApplyRevalToMoves(TOCPerStruct& context, TDataSet& resultRow, const TTblInfo& resultInfo, bool approve);

// The check before the result table opens: -3 the date is outside the period, -2 no
// operation code, 0 compute for all groups then open, 1 open, -1 nothing.
int AskRevaluationRun();

// Commands: 0 compute, 1 approve, 2 cancel approval.
void RevaluationCommand(TOCPerStruct& context, TTfCom& com, bool fromButton, int command);
// The three items on the result form's pop-up menu and on its tree pane's.
void AddRevaluationMenu(TTfCom& com);
// The coefficient and result forms show the rows of the context's period (the current
// period while none is set); false for another table.
bool OCRevalFormInit(TTfCom& com);
// The result form's tool buttons CALC_PER, CONF_PER, CANS_PER; false for another button.
bool RevaluationButton(TTfCom& com, const QString& buttonId);
