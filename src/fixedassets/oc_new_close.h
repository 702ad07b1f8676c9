#pragma once
// Closing, opening and checking the periods of the amortisation run by stored queries. An
// operation is one unit of work: the carry into or out of the cards, the month query of every
// department, the OC_CLOSE mark and the two period settings (where the parameter database
// lives in the same database) commit together; any failure rolls all of it back, is shown
// once and leaves the period as it was.

#include <QString>

// True when the current period was closed and the current period moved one month on.
bool ClosePeriodNew();
// True when a period was opened again and became the current period.
bool OpenPeriodNew();
// The month query of every department that occurs in movements: mode 1 closes the month,
// any other opens it. True unless an error occurred (shown; nothing of it stays).
bool RunMonthQueryByDept(const QString& period, int mode);
// Compares, department by department, the objects that should carry amortisation in the
// current period with the rows found, and shows the differences in a protocol. Mode 0 is the
// menu's check, mode 1 the check before closing. True when every department matched; false
// after differences, an error, or (mode 0) No to the question.
bool CheckAmortCalculation(int mode);

// The check's answer in full, for closing: declined tells No to the question.
enum class TAmortCheck { Matched, Differs, Declined };
TAmortCheck RunAmortCheck();
