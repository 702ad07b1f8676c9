#pragma once
// TUpdateSQL: the program's own statements that write a data set's posted records. In them
// :NAME is the field's new value and :OLD_NAME its value as read.

#include "platform/db/db_types.h"

#include <QStringList>
#include <QVariant>

class TDBDataSet;

class TUpdateSQL {
public:
    QStringList ModifySQL;
    QStringList InsertSQL;
    QStringList DeleteSQL;

    QStringList& SQL(TUpdateKind kind);
    // Runs the statement of `kind` for one record; `values` and `old` hold the data set's
    // columns. An UPDATE or DELETE that finds no row raises the "record changed" error.
    void Apply(TDBDataSet& dataSet, TUpdateKind kind, const QVariant* values, const QVariant* old);
    // The same with the values of the data set's current record (inside OnUpdateRecord: the
    // record being applied).
    void Apply(TDBDataSet& dataSet, TUpdateKind kind);
};
