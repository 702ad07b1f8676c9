#pragma once
// The compiled field actions that document screen forms name for their date, type, number,
// partner and department places, and the operations that carry a changed document attribute
// into the rows of the document's movement grid "GRIDS@MOVIES".

#include "common/mdate.h"
#include "common/mvalue.h"

#include <QPoint>
#include <QRect>
#include <QString>

class TMasOb;
class TMesto;
class TTblField;
class TTblInfo;

// Writes the value into the field of every row of the movement grid of the document. The
// value is bound with the field's type, the field's name comes from the grid table's
// description, and the statement is restricted to the document's TYP_D and DOK_ID unless the
// table is a temporary copy of the document's own rows. Nothing for a field bound to a key
// place of the grid or missing from its table.
void SetMovementGridField(TMasOb& array, const TMValue& value, const QString& fieldName);

// END_DATE of each movement row of the document from its item's service life (SR_SL of
// SPR_NOM, in months) and the row's date field; a day the target month lacks becomes the
// month's last day.
void RecalcMovementEndDates(TMasOb& array, const TMDate& date, const QString& fieldName);
// The date `months` months after `from`, the day cut to the month's last.
TMDate AddMonthsCut(const TMDate& from, int months);

// Whether the warehouse or department of the document may still be changed: false, after
// "Номер склада изменить уже нельзя!", when a movement row has changed its part number.
bool OtdelChangeAllowed(TMesto& place, TMasOb& array);

// The field of the description, or the table layer's "no field" refusal with the table.
const TTblField& RequireTblField(const TTblInfo& info, const QString& fieldName);

// Where the calendar of a date place goes: below the control (its screen rectangle), or
// 219 pixels above its top where the screen's available area ends first; moved left to stay
// within the area's width (192 pixels), never above or left of the area.
QPoint CalendarPlacement(const QRect& control, const QRect& available);
inline constexpr int kCalendarWidth = 192;
inline constexpr int kCalendarHeight = 219;

// "yyyymmdd"; eight blanks for the null date.
QString DateToYmdText(const TMDate& date);
