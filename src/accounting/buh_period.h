#pragma once
// The current accounting period and the period dates that reports, registers and transport
// take from it: the period text of kfg_perd ("yyyymm", or the year and the quarter 1 to 4
// when kfg_ot_p is 1), a scoped override of it, and the few date parameters of the accounts.

#include "common/mdate.h"

#include <QString>

// The one object of period parameters. While an override is in force its two fields stand
// for kfg_perd and kfg_ot_p.
class TBuhParams {
public:
    QString GetPeriod() const;
    // Non-zero for quarters; 0 when kfg_ot_p cannot be read.
    qint16 IsQuarterly() const;

    QString Period;
    qint16 Quarterly = 0;
    bool Overridden = false;
};
TBuhParams& BuhParams();

// The current period replaced for the life of the object. Overrides nest: each one restores
// the state it replaced.
class TFakedPeriod {
public:
    TFakedPeriod(qint16 quarterly, const QString& period);
    ~TFakedPeriod();
    TFakedPeriod(const TFakedPeriod&) = delete;
    TFakedPeriod& operator=(const TFakedPeriod&) = delete;

private:
    TBuhParams saved_;
};

qint16 BuhPeriodIsQuarterly();
// The number in characters 1 to 4 of the period text (digits up to the first other one).
int BuhPeriodYear();
// The number in characters 5 and 6: the month, or the quarter of a quarter period.
int BuhPeriodMonth();
qint16 BuhPeriodFirstMonth();
// The first and the last day of the current period; a period text that names no month or
// quarter raises with the text in the message.
TMDate BuhPeriodBegDate();
TMDate BuhPeriodEndDate();
// The first and the last day of the period that holds the date (null stays null).
TMDate PeriodBegDate(TMDate date);
TMDate PeriodEndDate(TMDate date);
// A null date gives the current period's bounds.
void PeriodBounds(TMDate& first, TMDate& last, TMDate date);

qint16 BalanceRoundDigits();
TMDate CfgDateGkd();
TMDate CfgDateNadt();

// The first (or with `lastDay` the last) day of a "yyyymm" month; any other text raises
// "Неверный формат месяца, надо: ггггмм".
void RgmToDate(const QString& text, bool lastDay, TMDate& date);

namespace BuhText {
inline constexpr char16_t PeriodParam[] = u"kfg_perd";
inline constexpr char16_t KindParam[] = u"kfg_ot_p";
inline constexpr char16_t RoundParam[] = u"kfg_okr_b";
inline constexpr char16_t GkdParam[] = u"kfg_gkd";
inline constexpr char16_t NadtParam[] = u"kfg_nadt";
inline constexpr char16_t BadMonth[] = u"Неверный формат месяца, надо: ггггмм";
inline constexpr char16_t BadPeriod[] = u"Неверный отчетный период: '";
}  // namespace BuhText
