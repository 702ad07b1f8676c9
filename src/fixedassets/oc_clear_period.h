#pragma once
// Deleting what the amortisation run wrote for the current period: the rows of OC_AMORT and
// OC_AMORT_CH and the period's OC_CLOSE row, after its carried amortisation is taken back out
// of the cards and, with the user's consent, its postings out of the journal; and viewing the
// amortisation rows of a chosen period.

#include <QString>

class QObject;

#include <functional>

// The business-operations journal as the clearing reaches it. Until one is registered, a
// period with posted rows cannot be cleared.
class TAmortJournal {
public:
    virtual ~TAmortJournal() = default;
    // Removes every journal operation whose number a row of the period carries.
    virtual void DeleteAmortEntries(const QString& period) = 0;
};
TAmortJournal* GetAmortJournal();
// Installs `journal` (not owned; nullptr: none) and returns the one it replaces.
TAmortJournal* SetAmortJournal(TAmortJournal* journal);

// Reopening the new current period after stepping back: OpenPeriodCore unless a test
// installs another.
using TOpenPeriodCore = std::function<void()>;
TOpenPeriodCore SetOpenPeriodCore(TOpenPeriodCore open);

// Rows of the period in OC_AMORT and in OC_AMORT_CH with a posting number (not null, not 0).
int CountPostedAmortRows(const QString& period);

// The command: preconditions, question, deletion and the choice of the period to go on with.
void ClearPeriod();
// True when the period's data were deleted; false when the user declined or an error was shown.
bool ClearPeriodData();

// The amortisation rows of a period the user picks, in the table form OC_AMORT (modeless,
// owned by `owner`); Cancel changes nothing, not even the viewed period.
void ViewAmort(QObject* owner);
