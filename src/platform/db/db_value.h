#pragma once
// The one place where values cross between the data sets and the drivers: how each server
// kind stores dates, times and booleans, and how a stored value reads back as its field type.

#include "platform/db/db_types.h"

#include "platform/base/variant.h"

#include <QDate>
#include <QVariant>

// The value to bind for a parameter or field of `type` on `serverKind`. SQLite keeps dates
// as 'yyyy-mm-dd' texts (so they compare correctly as text), date-times with a time as
// 'yyyy-mm-dd hh:mm:ss.zzz' and without one as a date, times as 'hh:mm:ss' and booleans as
// 0 and 1.
QVariant ToStoredValue(const QVariant& value, TFieldType type, int serverKind);

// The day as date.toString(u"yyyy-MM-dd") gives it (an invalid date empty), written digit by
// digit for the years 1 to 9999: Qt's formatting reads the pattern through the locale's
// calendar every time.
QString IsoDayText(const QDate& date);

// The value of a fetched column as its field type holds it (QDate, QTime, QDateTime, bool,
// int, double, QString, QByteArray); a value that does not convert comes back unchanged.
QVariant FromStoredValue(const QVariant& value, TFieldType type);

// The name of a result column. Qt reads Firebird's column names as Latin-1 although the
// connection speaks UTF-8, so a Cyrillic name is decoded again from its bytes.
QString ColumnNameOf(const QString& reported, int serverKind);

// The field type of a column by its declared SQL type ("VARCHAR(30)", "NUMERIC(15,2)",
// "DATE"...), with the size for texts and the precision for numbers.
TFieldType FieldTypeOfDeclared(const QString& declared, int& size, int& precision);
// The field type of a column by Qt's type and its length, where no declared type is known.
TFieldType FieldTypeOfMeta(int metaType, int length, int precision);

// Values as the program's own code sees them: the class library's variant kinds, dates as
// TDateTime day numbers, money as Currency.
Variant ToVariant(const QVariant& value, TFieldType type);
QVariant FromVariant(const Variant& value);
