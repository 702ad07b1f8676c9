#pragma once
// The one writer of OC_CLOSE: a period marked calculated (closed 0) or closed (1), or its row
// removed; the period list and cfg_OCperClose follow at once.

#include <QString>

class TOCPeriod;

// A blank period is the current one. The delete and the new row are one transaction: on a
// failure the period keeps the row it had, the failure is shown and false is returned.
bool WriteClosePeriod(TOCPeriod& period, bool write, int closed, const QString& periodText = {});
