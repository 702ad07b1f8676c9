#pragma once
// The one writer of OC_CLOSE: a period marked calculated (closed 0) or closed (1), or its row
// removed; the period list and cfg_OCperClose follow at once.

#include <QString>

class TOCPeriod;

// A blank period is the current one. The delete and the new row are one transaction: on a
// failure the period keeps the row it had, the failure is shown and false is returned.
bool WriteClosePeriod(TOCPeriod& period, bool write, int closed, const QString& periodText = {});
// The row alone, for a caller that holds the transaction itself: the period's row removed
// and, with write, written anew with today's DATE_CALC. Raises on a failure; `failure` then
// tells which of the two steps failed (the text of its message).
void WriteClosePeriodRow(const QString& period, bool write, int closed, const char16_t** failure = nullptr);
// The latest period of the list still marked closed; empty when none is.
QString LastClosedOf(const TOCPeriod& period);
