#pragma once
// The print data of the insurance statement: the printed forms of the table form INSVED get
// the periods of service (STAZ_TMP) and the accruals (NACHIS_TMP) as print data arrays from
// the provider FPrtTmplReg, which the REG table type names; the table forms of that type get
// the reference books' custom buttons.

#include "tableforms/field_actions.h"

#include <QtGlobal>

class TMasOb;

qintptr FPrtTmplReg(const TFieldActionEnv* env, int request, TMasOb* array, void* argument);

// The component of the REG table type, made once.
void RegisterRegTypeForms();
