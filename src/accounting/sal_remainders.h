#pragma once
// The balance remainders of the two accounts of a journal line around its date: the opening
// of the period, the turnovers up to the day before, the balance at the date, the turnovers
// of the date and the balance after it, for each account and, where the account has
// analytics, for the analytic code the line carries on that account's side. Accounts whose
// chart row asks for it (RAZVER) are expanded by analytic index: their balance is the sum of
// the indexes' one-sided balances. The dialog that shows the figures is in forms/.

#include "common/mdate.h"
#include "platform/base/currency.h"

#include <QString>
#include <QStringList>

#include <array>

class TDataSet;

namespace SalCntText {
inline constexpr char16_t Wait[] = u"Расчет сальдовых остатков...";
inline constexpr char16_t Title[] = u"Подсчет сальдо";
inline constexpr char16_t NoAccountA[] = u"Счет ";
inline constexpr char16_t NoAccountB[] = u" не найден в плане счетов";
inline constexpr char16_t NoDate[] = u"У строки журнала не задана дата: сальдовые остатки не считаются";
inline constexpr char16_t Blank[] = u"<нет>";
inline constexpr char16_t NumberSign[] = u" № ";
}  // namespace SalCntText

// True for "р" (Cyrillic), "p" (Latin) and a text that begins with a digit.
bool IsRazver(const QString& razver);
// The expansion level of a RAZVER that IsRazver accepts: its leading number, 1 below 1, 9 above.
int RazverLevel(const QString& razver);

struct TSalPair {
    Currency Db, Kr;
};
// The five figures, in the dialog's row order.
struct TSalFigures {
    TSalPair Beg, ObNP, SalNow, ObNow, SalZavtra;
};

struct TSalAccount {
    QString Account;          // as the line holds it
    bool Blank = false;       // no account on this side: "<нет>", no figures
    bool Expanded = false;    // shown as the sum of the indexes' one-sided balances
    int Level = 1;            // the analytic level of the code column
    QStringList Kinds;        // the chart's kinds by level, up to Level
    QString Kind;             // the kind of the code column; empty: no analytic figures
    QString Code;             // the line's code on the account's side
    QString CodeTitle;        // the analytic box's column title
    TSalFigures Figures;      // netted unless Expanded
    TSalFigures Anal;         // the line's code, netted
};

struct TSalRemainders {
    TMDate Date;         // the line's date D
    TMDate PeriodStart;  // P
    std::array<TSalAccount, 2> Accounts;  // debit, credit
    bool ShowAnalit() const { return !Accounts[0].Kind.isEmpty() || !Accounts[1].Kind.isEmpty(); }
};

// Computes the figures of the line; false, after the warning, when the date is null or an
// account is not in the chart. Errors of the tables and the database pass to the caller.
bool CountSalRemainders(TDataSet& journal, const TMDate& date, const QString& debit, const QString& credit,
                        TSalRemainders& result);
