#pragma once
// The analytic index of one posting side (nine codes) with its debit/credit sums, the list
// that merges records of equal indexes, and how an index is read for a journal line.

#include "common/tlist.h"
#include "platform/base/currency.h"

#include <QString>
#include <QStringList>

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

class TDataSet;
class TQuery;
class TTblInfo;
class Variant;

namespace AnlTypes {

inline constexpr int kAnalLevels = 9;

class TAnRec {
public:
    TAnRec() = default;
    TAnRec(const TAnRec&) = default;
    TAnRec& operator=(const TAnRec&) = default;
    virtual ~TAnRec() = default;

    // Component n (1..9) of the index; raises "Неверный аналитический индекс: " + n outside.
    QString& Item(int n);
    const QString& Item(int n) const;
    // Nets the balance pair; derived records net their own pairs after calling this.
    virtual void Normalize();
    bool SameCodes(const TAnRec& other) const { return Codes == other.Codes; }

    std::array<QString, kAnalLevels> Codes;
    Currency ObDb, ObKr;
    Currency SalDb, SalKr;
    Currency ObAllDb, ObAllKr;
};

// Owned records in insertion order. Searches go through a hash index over the nine codes that
// still answers the first equal record; the codes of a record must not change while it is
// listed (the sums may).
class TAnRecs : public TTList<TAnRec> {
public:
    explicit TAnRecs(bool owns = true) : TTList<TAnRec>(owns) {}
    ~TAnRecs() override;

    TAnRec* Items(int index) const { return TTList<TAnRec>::Items(index); }
    TAnRec* Add(TAnRec* record);
    int IndexOf(const TAnRec& record) const;
    TAnRec* Find(const TAnRec& record) const;
    // Adds the turnover pair to the record of equal codes, or appends a copy of the record.
    TAnRec* AddSum(const TAnRec& record);

private:
    static size_t HashOf(const TAnRec& record);
    void Rebuild() const;
    int Lookup(const TAnRec& record) const;

    mutable std::unordered_map<size_t, std::vector<std::pair<int, const TAnRec*>>> index_;
    mutable int indexed_ = 0;
};

}  // namespace AnlTypes

// A debit/credit pair turned into a one-sided balance; an exact zero leaves both zero.
void NetBalance(Currency& debit, Currency& credit);
// Blanks of the width for zero, otherwise the number formatted to the width and decimals.
QString SumText(double value, int width, int decimals);

enum class TAnalSide { Debit, Credit };

// Component n of the index of the side of the journal line on which `line` stands, read from
// G_X_ANCD (the part that sorts first by components 1 to 5); empty without a breakdown.
// False, reading nothing, when n is 0.
bool ReadAnalCodes(TDataSet& line, int n, QString& code, TAnalSide side, const TTblInfo& gxAncd);
// The code of the kind carried by the journal line's own fields, with the field's value;
// false for a kind that no field carries.
bool JournalAnalCode(TDataSet& line, const QString& kind, QString& code, Variant& value);
// The turnovers of the account by analytic index: the grouped breakdown sums, then the lines
// without a breakdown, merged into the list.
void CollectAnalTurnovers(bool debitAccount, AnlTypes::TAnRecs& list, TQuery& grouped, TQuery& lines,
                          const QString& account, const QString& sideField, const QString& sumField,
                          int levels, const QStringList& kinds);
