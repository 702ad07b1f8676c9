#pragma once
// The rows that name departments stay inside the periods of those departments: a new code or
// new dates of an order, a staffing unit or an appointment are checked against the validity
// of every department the row names.

#include "common/mdate.h"
#include "tables/tbl_info.h"

#include <QString>

#include <memory>

class TField;
class TQuery;

// Reads a department's dates: the description of OTDEL and the names of its code and date
// fields, taken on the first use and kept.
class TOtdelAgent {
public:
    // A prepared query of the creation and abolition dates of the department :COD (owned by
    // the caller). A failure raises the query error for OTDEL with its diagnostic.
    std::unique_ptr<TQuery> PrepareDatesQuery();

    TTblInfo Info;
    QString CodName;
    QString StartName;
    QString EndName;
};

// A field's date as a whole day, null for a null field or none; its text without the blanks
// a fixed-width column pads it with, empty for a null field.
TMDate OtdelDay(const TField* field);
QString OtdelText(const TField* field);

// The one agent, made and freed by the unit's start-up and exit; made on first use otherwise.
TOtdelAgent& OtdelAgent();
void MakeOtdelAgent();
void FreeOtdelAgent();

// The check of a field of a row that names departments, its new value in place: returns
// when it is acceptable, raises the table error with the reason (and no table line) otherwise.
void CheckOtdelDateField(TField& field);
