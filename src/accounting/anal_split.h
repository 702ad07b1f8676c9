#pragma once
// The analytic split of a posting side: the side's sum spread over analytic records, either
// the account's analytic balances at the posting date (the opening balances of the period
// plus the period's postings) or the records a split line was given, one analytics row per
// record. Each row is rounded to its decimals and the rounding remainder goes to the record of
// the largest weight, so the rows add up to the line's sum exactly.

#include "accounting/anal_types.h"
#include "common/mdate.h"

#include <QString>

class TAnalBases;
class TGX_Class;
class TXTable;

// A record of the split: the inherited pairs are (turnover), (balance; after the last step
// its debit member is the rouble weight) and an unused one; two more pairs hold the currency
// turnover and balance (the currency weight in the balance's debit member).
class TG_XAnRec : public AnlTypes::TAnRec {
public:
    TG_XAnRec() = default;
    explicit TG_XAnRec(const AnlTypes::TAnRec& other);
    TG_XAnRec(const TG_XAnRec&) = default;
    TG_XAnRec& operator=(const TG_XAnRec&) = default;
    void Normalize() override;
    Currency ObVDb, ObVKr;
    Currency SalVDb, SalVKr;
};

class TG_XAnRecs : public AnlTypes::TAnRecs {
public:
    // The record of the same nine codes, or a new one with the record's codes and sums.
    TG_XAnRec* FindOrAdd(const AnlTypes::TAnRec& record);
    TG_XAnRec* Items(int index) const { return static_cast<TG_XAnRec*>(AnlTypes::TAnRecs::Items(index)); }
};

// The account's analytic balances at the date as weights of the records; false after a
// database error (shown).
bool LoadAnalBalances(const QString& account, bool isDebit, const TMDate& date, const QString& sumMode, int levels,
                      const QString& currency, TG_XAnRecs& records, int accountKind);

// Spreads the side's total over the records and writes one analytics row per record of a
// non-zero share; the number of rows written (0: the caller writes the ordinary row).
int SplitPostingSide(TGX_Class& op, TXTable& lines, TXTable& analytics, TAnalBases& bases, int accountKind,
                     int levels, const QString& sumMode, bool isDebit, double total);
