#pragma once
// The selection conditions of the fixed-asset reports and summaries: a group or a department
// with, on request, everything below it in the tree as it stands at the call, a responsible
// person, a plain numeric code. Each is "(" ... ")" ready to be joined with " AND ", its
// terms written as alias.field (the alias left out when blank); codes are written as the
// server kind's literals, so a condition means the chosen codes and nothing more.

#include "queries/query_com.h"

#include <QString>

// field=code for the group and, with subgroups, every group below it in OC_GROUP, level by
// level in the order the server returns each level; one statement per level. A group reached
// twice (a cycle of parents) is listed once. The description of OC_GROUP is read at every
// call; its errors and those of the walk reach the caller, so no statement is ever built
// without the condition.
QString OCGroupCondition(int groupCode, const QString& alias, bool withSubgroups, const QString& field);

// field='code' for the department and, with subordinates, every department below it in
// OTDEL; with a second field each code also matches it (secondField='code', without prefix).
QString OCOtdelCondition(const QString& code, const QString& alias, bool withSubordinates, const QString& field,
                         const QString& secondField = {});

// field='number' (and secondField='number' when given); no query.
QString OCMolCondition(const QString& number, const QString& alias, const QString& field,
                       const QString& secondField = {});

// field=value for a location, lessor or other numeric code; a value that is not a whole
// number is refused with "Недопустимый код в условии отбора: " and the value.
QString OCValueCondition(const QString& value, const QString& alias, const QString& field);

// The same conditions as the query library's typed condition value, which a described query
// takes as a macro value unchecked. The alias (blank or a name) and the field names are
// checked as identifiers first, so the value holds nothing but the condition.
TSqlCondition OCGroupMacroCondition(int groupCode, const QString& alias, bool withSubgroups, const QString& field);
TSqlCondition OCOtdelMacroCondition(const QString& code, const QString& alias, bool withSubordinates,
                                    const QString& field, const QString& secondField = {});
TSqlCondition OCMolMacroCondition(const QString& number, const QString& alias, const QString& field,
                                  const QString& secondField = {});
TSqlCondition OCValueMacroCondition(const QString& value, const QString& alias, const QString& field);
