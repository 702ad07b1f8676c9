#pragma once
// The parameter database's recording of the private values a settings dialog writes, and
// the spreading of them to other operators after a save.

#include <functional>

class TConfigDB;

// Switches the recording on or off; off also empties the recorded list.
void SetRecordChanges(TConfigDB& db, bool on);

// Offers the recorded values to other operators; the parameter editor's work installs it.
using TConfigChangeSpreader = std::function<void(TConfigDB& db)>;
TConfigChangeSpreader SetConfigChangeSpreader(TConfigChangeSpreader spreader);
// Runs the spreader when recording is on and something was recorded.
void SpreadChanges(TConfigDB& db);
