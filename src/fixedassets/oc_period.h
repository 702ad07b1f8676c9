#pragma once
// TOCPeriod: the fixed-asset module's period state, one object for the program: the current
// and the last closed accounting period ("yyyymm"), the periods the result views show, the
// roundings, and the periods listed in OC_CLOSE. It answers every question about periods and
// writes nothing. A blank period (empty or blanks) stands for the current one where noted.

#include "common/mdate.h"

#include <QString>

#include <memory>
#include <vector>

// CLOSE_FLAG of a period whose close has begun and not finished: some of its cards hold the
// closed month already. It counts as closed for the runs and the movements; only the close
// itself goes on with it.
inline constexpr int kCloseBegun = 2;

// One OC_CLOSE row.
class TWrkClPer {
public:
    virtual ~TWrkClPer() = default;

    bool Closed = false;  // CLOSE_FLAG is not 0
    bool Closing = false;  // CLOSE_FLAG kCloseBegun: a close begun and not finished
    QString DateCalc;     // DATE_CALC as text
};

// An entry of the period list: the period and its row.
struct TOCPeriodEntry {
    QString Period;
    std::unique_ptr<TWrkClPer> Info;
};

// Six digits, a year 0001 to 9999 and a month 01 to 12: 000101 to 999912.
bool IsPeriodText(const QString& text);

class TOCPeriod {
public:
    TOCPeriod() = default;
    TOCPeriod(const TOCPeriod&) = delete;
    TOCPeriod& operator=(const TOCPeriod&) = delete;

    // 0 when the characters are not digits. Blank: the current period.
    int Month(const QString& period = {}) const;
    int Year(const QString& period = {}) const;
    // Kind 1 takes the current period for a blank one, kind 2 the last closed one; a still
    // blank period reads "Нет данных".
    QString PeriodText(int kind, const QString& period = {}) const;
    // Empty for a text that is not a period. Blank: the current period. The period before
    // 000101 and the one after 999912 raise (an empty answer would read as the current period).
    QString PrevPeriod(const QString& period = {}) const;
    QString NextPeriod(const QString& period = {}) const;
    // Empty for the null date.
    static QString PeriodOfDate(const TMDate& date);
    // The null date for a text that is not a period. Blank: the current period.
    TMDate FirstDay(const QString& period = {}) const;
    TMDate LastDay(const QString& period = {}) const;
    // The earlier period is the month just before the period.
    bool Follows(const QString& period, const QString& earlier) const;
    // -1 before the period (a null date too), 0 inside, 1 after; 0 for a text that is not a
    // period. Blank: the current period.
    int ComparePeriod(const TMDate& date, const QString& period = {}) const;

    // The list: the period has an entry and the entry is closed.
    bool IsClosed(const QString& period) const;
    // The index of the last entry below the period, walking from the first; with closedOnly
    // the walk needs the given period itself to be closed. -1 when the first entry fails.
    int LastBefore(const QString& period, bool closedOnly) const;
    // The periods after the given one: 0 none listed, 1 listed and none closed, 2 one closed.
    int PeriodState(const QString& period) const;
    int IndexOf(const QString& period) const;
    int Count() const { return int(Periods.size()); }

    // The periods and roundings from the settings; with reread the first two arrays are read
    // afresh first. A stored period that is not yyyymm is refused with a warning and stays
    // blank (an empty last closed period means none).
    void ReadSettings(bool reread);
    // The list from OC_CLOSE in PERIOD order. Never raises: a failure shows a message and
    // leaves the entries read so far.
    void LoadClosedPeriods();

    QString CurPeriod;          // cfg_OCperd
    QString LastClosed;         // cfg_OCperClose, empty when none
    QString AmortViewPeriod;    // empty: the current period
    QString ProbegViewPeriod;
    // The period that a run or a Form 11 composition works on; empty for none. Run time only.
    QString WorkPeriod;
    qint32 RoundWay = 0;        // cfg_OCSpRound: 0 mathematical, 1 upwards, 2 downwards
    std::vector<TOCPeriodEntry> Periods;
    qint32 RoundAm = 0;         // cfg_OCTRoundAm
    qint32 RoundAv = 0;         // cfg_OCTRoundAv
    qint32 RoundNal = 0;        // cfg_OCTRoundNal
    bool UseMoves = false;      // cfg_OCTPred

private:
    QString OrCurrent(const QString& period) const;
    void AddRow(const QString& period, bool closed, const QString& dateCalc, bool closing = false);
};

// The program's period object.
TOCPeriod& GetOCPeriod();
// Installs another (a test's) and returns the one it replaces; nullptr restores the program's.
TOCPeriod* SetOCPeriod(TOCPeriod* period);

// Asks, captioned "Расчетный период", whether a current period that breaks the order of
// calculation and closing is still wanted; true when it may be set.
bool CheckPeriodChoice(const QString& period);
// The last day of the date's month; the date itself when it is null.
TMDate MonthLastDay(const TMDate& date);
