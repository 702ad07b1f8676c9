#pragma once
// The amortisation run by stored queries and formulas ("(NEW)"): the driver with its dialog,
// the chain of five steps over a selection of cards, the deletion of its results and the
// evaluation of a card's formula. Every step writes in units of its own transaction: a failed
// unit is rolled back alone, the chain stops, and the period is not marked calculated.

#include <QString>
#include <QStringList>

#include <functional>

#include <map>
#include <memory>
#include <vector>

class TDataSet;
class TEvaluate;
class TQuery;

// The six values every step receives.
struct TNewAmortSelection {
    QString Period;                // "yyyymm"
    int GroupCode = 0;             // above 0: that asset group only
    bool WithSubgroups = false;
    int CardCode = 0;              // above 0: that card only
    bool WithSubdepartments = false;
    QString DepartmentCode;        // blank or "0": every department
};

// Told of every named query of the run, with its macro values, just before it runs.
using TNewAmortQueryObserver = std::function<void(const QString& alias, const QStringList& values)>;
// Installs the observer and returns the one it replaces.
TNewAmortQueryObserver SetNewAmortQueryObserver(TNewAmortQueryObserver observer);

// Result codes of the steps and the chain.
enum : int { kNewAmortDone = 0, kNewAmortFailed = 1, kNewAmortDeclined = 2 };

// Mode 1 calculates, any other deletes; fromRegister 1 is a start from the register (no
// period mark, no table form).
void RunNewAmortisation(int mode, int fromRegister);

int CalcNewAmortisation(const QString& period, int groupCode, bool withSubgroups, int cardCode,
                        bool withSubdepartments, const QString& departmentCode);
int CalcNewAmortisation(const TNewAmortSelection& selection);

int NewAmortStart(const TNewAmortSelection& selection);
// Fills `formulaCodes` with "(" codes ")" of the formulas whose stored query is unknown.
int NewAmortQueryFormulas(const TNewAmortSelection& selection, QString& formulaCodes);
int NewAmortCodeFormulas(const TNewAmortSelection& selection, const QString& formulaCodes);
int NewAmortCorrect(const TNewAmortSelection& selection);
int NewAmortSplitAccounts(const TNewAmortSelection& selection);

// 0 when the results of the period and later periods are gone for the selection, 1 after
// a reported error (nothing deleted then).
int DeleteNewAmortisation(const QString& period, int groupCode, bool withSubgroups, int cardCode,
                          bool withSubdepartments, const QString& departmentCode);
int DeleteNewAmortisation(const TNewAmortSelection& selection);

// The formula's number for the card in the current period, 0 for any other result; an error
// of the formula is shown with its position and gives 0. Database errors reach the caller.
double EvalCardFormula(const QString& formula, int cardCode, int groupCode);

// The data sets a card formula sees, read for a block of cards at once: OC_AMORT and
// OC_PROB of the period, OC_NOM, OC_DOP_CH and each group's card table (when listed in
// cfg_OCaddtable), each held on the card being evaluated.
class TCardFormulaBlock {
public:
    explicit TCardFormulaBlock(const QString& period);
    ~TCardFormulaBlock();
    TCardFormulaBlock(const TCardFormulaBlock&) = delete;
    TCardFormulaBlock& operator=(const TCardFormulaBlock&) = delete;

    // Reads the rows of these cards (with their groups' card tables).
    void Load(const std::vector<std::pair<int, int>>& cardsAndGroups);
    // The value as EvalCardFormula gives it; the card must be one of the block.
    double Eval(const QString& formula, int cardCode, int groupCode);

private:
    struct TSet;
    struct TEval;
    TSet& Set(const QString& name);
    QString CardTable(int groupCode);
    void Position(int cardCode);

    QString period_;
    int current_ = 0;
    std::map<QString, std::unique_ptr<TSet>> sets_;
    std::map<int, QString> groupTables_;
    std::map<std::pair<QString, QString>, std::unique_ptr<TEval>> evals_;
};
