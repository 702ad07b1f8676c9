#pragma once
// The field name under which a table form's calculated, looked-up or dictionary column
// appears in its table: one rule for the table's set-up and for finding a form's column.

#include <QString>

// `position` counts every column of the form from 0. A column's own name wins; without
// one, "__CALC" (kinds 1 and 2) or "_DICT_" (kind 3) and the position plus one.
inline QString TfColumnFieldName(int kind, int position, const QString& ownName)
{
    if (!ownName.isEmpty()) return ownName;
    return (kind == 3 ? QStringLiteral("_DICT_") : QStringLiteral("__CALC")) + QString::number(position + 1);
}
