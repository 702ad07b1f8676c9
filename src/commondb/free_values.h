#pragma once
// Small routines the modules' screens and field actions share: the workstation number, the
// search for an unused key value, the look-ups of the document-type reference SPR_DOK, a
// filter condition added to a table, numbers rounded by text and the parts of a date.

#include "platform/base/date_time.h"

#include <QString>

class TDataSet;
class TField;
class TXTable;

// The number of this workstation (0 to 99): TRAMIN.INI in the installation folder, section
// Computer, key Number (0 when missing), read once and kept for the run; `reread` reads it
// again. A number outside 0 to 99 raises, so nothing runs on a wrong range.
int GetComputerNumber(bool reread = false);

// Whether a record of the described table holds the value in the field of that index.
bool IsValueUsed(const QString& tableAlias, int fieldIndex, qint32 value);
bool IsValueUsed(const QString& tableAlias, int fieldIndex, const QString& value);

// After the user agrees, the smallest unused value from 1 (below 2147483646) of the data
// set's field of that index, found with one query over the described table, is set into the
// current record and posted. The record is touched only when a value is found; otherwise
// "Свободное значение не найдено" is shown.
void FindFreeValue(TDataSet& dataSet, const QString& tableAlias, int fieldIndex);
// The same for a text code from 001 to 9998 (at least three digits, compared as text).
void FindFreeCode(TDataSet& dataSet, const QString& tableAlias, int fieldIndex);
// The smallest free value the searches above would take; 0 when none is free.
qint32 FreeValueOf(const QString& tableAlias, const QString& fieldName);
QString FreeCodeOf(const QString& tableAlias, const QString& fieldName);

// The text of a column of SPR_DOK in the row of the document type; "" when there is no such
// row, without SPR_DOK or when the query fails. The column must be a field of SPR_DOK's
// description.
QString SprDokValue(qint32 docType, const QString& column);
bool IsMoviesFormat(qint32 docType);
// The type of the table form from SPR_DOK (TIP of the row whose NAME_R is the alias); 0 when
// none, without SPR_DOK or on any error.
qint32 SprDokTypeOfForm(const QString& tfAlias);

// Adds name = value to the table's filter (after " AND ") and switches its filtering on;
// the value is written as the server kind's literal of the field's type. A number field
// given a non-number refuses with "Неверное значение поля '<name>'".
void AddFilterCondition(TXTable& table, const QString& name, const QString& value);

// Numbers by the run-time library's formatting.
QString FormatNumber(double number);
double Round2(double number);
double Round0(double number);
// Sets the field to the number (or its Round0 without keepFraction) when Round2 differs.
void SetFieldIfChanged(TField& field, bool keepFraction, double number);

int YearOfDate(TDateTime date);
int MonthOfDate(TDateTime date);
int QuarterOfDate(TDateTime date);
int YearOfText(const QString& date);
int MonthOfText(const QString& date);
int QuarterOfText(const QString& date);

// Field routines.
// Posts a data set in edit or insert state; with a field name only when that field is filled.
void PostIfFilled(TDataSet* dataSet, const QString& fieldName);
// Sets the field's text when it differs; errors are ignored.
void SetFieldText(TField& field, const QString& text);
// A text that begins with a digit and is shorter than the field's size (3 for size 0) gets
// one "0" in front.
void PadWithZero(TField& field);
