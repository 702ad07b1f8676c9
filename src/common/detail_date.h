#pragma once
// The record a date choice exchanges with the calendar, and the date choice itself, which
// engine code reaches through the prompts seam.

#include <QtGlobal>

struct TDetailDate {
    TDetailDate();

    qint32 Left = 0;  // screen position, used only when both are non-zero
    qint32 Top = 0;
    double StartDate = 0;   // shown first; 0 means today
    double ResultDate = 0;  // written only on OK
    qint32 DayType = 0;     // 1 day off, 2 Saturday-type day, 3 working day
    qint32 DayKind = 0;     // 0 day off, 1 working day, 2 Saturday, 3 holiday
    bool PreHoliday = false;
    qint32 WeekDay = 0;  // 1 Monday .. 7 Sunday
    bool ChoiceMode = true;
    // 0: the working-day count as the user's setting says; 1 shown; 2 hidden.
    quint8 DayCountMode = 0;
};

// The calendar with the record (choice) or without it (view only); the modal result, 1 OK.
// Where the installed prompts show no calendar, the date is asked as a text "dd.mm.yyyy".
int SelectDate(TDetailDate* info);
