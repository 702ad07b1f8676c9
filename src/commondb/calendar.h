#pragma once
// The production calendar: the rows of KALEND read through the table dictionary, and one
// month built from them with the weekday rule and the Russian carry of holidays falling on a
// weekend to the next working day. The calendar window shows what this builds.

#include "common/config_params.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class TTblInfo;

// One row of KALEND.
struct TKalendItem {
    QString DT;      // "dd.mm" (every year) or "dd.mm.yyyy" (one date)
    QString PREDPR;  // "+" a pre-holiday day
    qint32 PR_PR = 0;  // 0 day off, 1 working day, 2 Saturday, 3 holiday
    bool HasDateN = false;
    double DATE_N = 0;  // first date the row applies on
    bool HasDateK = false;
    double DATE_K = 0;  // last date the row applies on
};

// One day of a month.
struct TCalendarDay {
    qint32 Day = 0;
    qint32 DayType = 0;  // 1 day off, 2 Saturday-type day, 3 working day
    qint32 DayKind = 0;  // in the codes of PR_PR
    bool PreHoliday = false;
    qint32 WeekDay = 0;  // 1 Monday .. 7 Sunday
};

struct TCalendarMonth {
    int Year = 0;
    int Month = 0;
    int FirstCol = 0;  // column of the 1st, Monday 0 .. Sunday 6
    int DaysInMonth = 0;
    int WorkDays = 0;
    std::array<TCalendarDay, 31> Days{};
};

// The month from the rows (sorted by DT, as Load gives them).
TCalendarMonth BuildCalendarMonth(int year, int month, const std::vector<TKalendItem>& holidays);

// True for a row the month walk can use: DT "dd.mm" or "dd.mm.yyyy" and PR_PR 0 to 3.
bool IsKalendRowUsable(const TKalendItem& item);

// KALEND's description (kept after the first read) and its rows.
class TKalendMaster {
public:
    TKalendMaster();
    ~TKalendMaster();
    // The usable rows in DT order. A row of another form is skipped; a failure shows the
    // warning "Ошибка при загрузке праздничных дней:" with its message and gives none.
    std::vector<TKalendItem> Load();

private:
    std::unique_ptr<TTblInfo> info_;
};

TKalendMaster& KalendMaster();

// Whether KALEND opened at the current parameter-database load. The table is opened once
// per change count of the parameter database; a failure counts as absent, without a message.
bool KalendPresent();
// Forgets the last test (the count at which KALEND was found), as a new program run would.
void ResetKalendCheck();

// The user's calendar settings, read in one batch: cfg_DayCounts, then the four colours.
const std::vector<TParamDef>& CalendarDescripts();
// Colours in the Windows form (red in the low byte): 1 Saturday-type days, 2 holidays,
// 3 days off, 4 pre-holiday days.
inline constexpr std::array<quint32, 4> kDefaultCalendarColors{65535, 255, 255, 16777215};
// A colour as it is stored: the number in width 10, no decimals.
QString CalendarColorText(quint32 color);

struct TCalendarSettings {
    bool dayCounts = false;
    std::array<quint32, 4> colors = kDefaultCalendarColors;
};
// The stored settings; a colour that is not a plain number keeps its default.
TCalendarSettings ReadCalendarSettings();
// Writes what differs from `before`; `withDayCount` tells whether the visibility was the
// stored one (only then it is written).
void WriteCalendarSettings(const TCalendarSettings& before, const TCalendarSettings& after,
                           bool withDayCount);
