#pragma once
// The parameter database's recording of the private values a settings dialog writes, and
// the spreading of them to other operators after a save.

#include <QString>

#include <functional>
#include <vector>

class TConfigDB;

// Switches the recording on or off; off also empties the recorded list.
void SetRecordChanges(TConfigDB& db, bool on);

// One operator the recorded values are written for: his code and surname with initials.
struct TSpreadTarget {
    QString Code;
    QString FIO;
};

// The choice of the values and the operators: fills `targets` and takes out of db.Changes the
// values not to spread; false when the user gave up. The window's side installs it.
using TConfigChangeSpreader = std::function<bool(TConfigDB& db, std::vector<TSpreadTarget>& targets)>;
TConfigChangeSpreader SetConfigChangeSpreader(TConfigChangeSpreader spreader);
// When recording is on and something was recorded: asks the spreader, writes every chosen
// value for every chosen operator, each write on its own, and names the writes that failed
// in one message. The values that failed for anybody stay recorded for the next save; the
// others, and all of them when the user gave up, are forgotten.
void SpreadChanges(TConfigDB& db);
