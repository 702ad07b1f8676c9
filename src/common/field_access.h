#pragma once
// Dataset fields read and written as typed values: by physical field name on any dataset,
// or by the field alias of the table dictionary on an extended table. A null field reads as
// 0, false, the empty text or the null date; SetFieldValue writes the empty forms of a value
// as NULL and can write without firing the field's handlers or the showing form's refresh.

#include "common/blob.h"
#include "common/mdate.h"
#include "platform/base/variant.h"

#include <QString>

class TDataSet;
class TField;
class TMValue;

// On one field.
// The text of the value; with pad, a string field's text blank-filled and cut to its size.
QString FieldValueText(TField& field, bool pad = false);
double FieldAsDouble(TField& field);
int FieldIntValue(TField& field);
bool FieldBoolValue(TField& field);
qint64 FieldRoundValue(TField& field);
TMDate FieldDateValue(TField& field);
Variant FieldVariantValue(TField& field);
Blob FieldBlobValue(TField& field);
// A null date, an empty Blob and an unassigned value are written as NULL. With quiet, the
// field's OnChange and OnValidate do not run and a read-only field is written; the data
// change handler of the data source that shows the dataset never runs for the write.
// Everything changed is put back, also when the write fails.
void SetFieldValue(TField& field, const TMValue& value, bool quiet = false);
// The same write of a value SetFieldValue would give the field, converted once beforehand
// (DbValueOf) for writing to many rows.
void SetFieldDbValue(TField& field, const QVariant& value, bool quiet = false);
// What SetFieldValue writes for the value: invalid for NULL (a Blob's is not converted).
QVariant DbValueOf(const TMValue& value);

// By field name; a name the dataset does not have raises the dataset's error.
QString FieldText(TDataSet& dataSet, const QString& name, bool pad = false);
double FieldFloat(TDataSet& dataSet, const QString& name);
int FieldInt(TDataSet& dataSet, const QString& name);
bool FieldBool(TDataSet& dataSet, const QString& name);
qint64 FieldRound(TDataSet& dataSet, const QString& name);
TMDate FieldDate(TDataSet& dataSet, const QString& name);
Variant FieldVariant(TDataSet& dataSet, const QString& name);
Blob FieldBlob(TDataSet& dataSet, const QString& name);
void SetFieldValueByName(TDataSet& dataSet, const QString& name, const TMValue& value,
                         bool quiet = false);

// By field alias of an extended table; an alias the table does not have raises the table
// layer's error.
QString AliasText(TDataSet& table, const QString& alias, bool pad = false);
double AliasFloat(TDataSet& table, const QString& alias);
int AliasInt(TDataSet& table, const QString& alias);
bool AliasBool(TDataSet& table, const QString& alias);
qint64 AliasRound(TDataSet& table, const QString& alias);
TMDate AliasDate(TDataSet& table, const QString& alias);
Variant AliasVariant(TDataSet& table, const QString& alias);
Blob AliasBlob(TDataSet& table, const QString& alias);
void SetAliasValue(TDataSet& table, const QString& alias, const TMValue& value,
                   bool quiet = false);
