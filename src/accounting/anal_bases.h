#pragma once
// The analytic bases of the typical-operation row being calculated: its account masks and
// accounts, the analytic kinds and account kinds of both sides, the codes of its code formulas,
// its ANALIT and V_SUM marks and the arrays in use. A copy describes one split line that the
// formula function sum_data made from the row. Side 0 is the credit side, side 1 the debit side.

#include "accounting/anal_split.h"
#include "common/mvalue.h"
#include "common/tlist.h"

#include <QString>

#include <array>
#include <memory>

class TField;
class TMasOb;
class TPlanInfo;
struct TReeInfo;
class TStringList;
class TXTable;

// A named value a split line carries into its posting line (a place name GROUP@NAME).
struct TMO_Values {
    QString Name;
    TMValue Value;
};

// An extra field of a typical operation: the row's column and the posting-line field it fills.
struct TDopField {
    TDopField(TField* source, TField* target) : Source(source), Target(target) {}
    TField* Source;
    TField* Target;
};

class TAnalBases {
public:
    static constexpr int kLevels = AnlTypes::kAnalLevels;
    // Code flag bits: the code of the level came from the row's code formula; an analytic
    // record of the split line holds "<auto>" at the level.
    enum : quint8 { cfAuto = 1, cfFormula = 2 };

    TAnalBases();
    // A split line made from the row's bases.
    explicit TAnalBases(const TAnalBases& source);
    TAnalBases& operator=(const TAnalBases&) = delete;
    ~TAnalBases();

    // Prepares the row's bases for the next row (nothing on a split line); the split lines of
    // the previous row are deleted.
    void Reset(TMasOb* places, TPlanInfo* holder, TMasOb* docPlaces, TReeInfo* docType);
    // The side's kinds and level count from the account's row of the chart; a split line also
    // keeps the account.
    void SetAccount(const QString& account, int side);
    // Writes the values into the fields of the lines' current record bound to their places.
    void StoreValues(TXTable* lines) const;
    // The side's kind of the level (1..), blank without a list.
    QString Kind(int side, int level) const;

    bool RecordsGiven = false;
    bool IsCopy = false;
    std::array<int, 2> LevelCount{0, 0};
    std::array<int, 2> AccountKind{0, 0};
    int LevelLimit = 5;
    double Sum = 0;
    QString AnalitMarks;
    QString SumMode;
    QString DebitAccount;
    QString CreditAccount;
    // The kind lists: the operation's own (KrtKinds for side 0, DbtKinds for side 1) in the
    // row's bases, owned copies in a split line.
    std::array<TStringList*, 2> Kinds{nullptr, nullptr};
    std::array<TG_XAnRecs, 2> Records;
    TPlanInfo* PlanInfo = nullptr;
    TMasOb* Places = nullptr;
    TMasOb* DocPlaces = nullptr;
    TReeInfo* DocType = nullptr;
    std::array<std::array<quint8, kLevels>, 2> CodeFlags{};
    std::array<std::array<QString, kLevels>, 2> FormulaCodes;
    TTList<TMO_Values> Values;
};

// The reference fields of a posting line: entry k is (type, number, identifier) of the
// document, the basis, two further documents and the contract.
extern const std::array<QString, 5> OperDocIdFields;
extern const std::array<QString, 5> OperDocTypeFields;
extern const std::array<QString, 5> OperDocNumberFields;
extern const std::array<QString, 2> DocAccountPlaces;

// The bases of the row being calculated and the split lines sum_data made from it.
TAnalBases& CurRowBases();
TTList<TAnalBases>& RowBasesList();
