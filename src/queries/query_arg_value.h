#pragma once
// What one value a caller holds gives a named query's parameter of a type code, as
// TQueryMan::PrepareQuery gives it: for callers that bind a description's values themselves,
// run after run of the same description.

#include "queries/query_man.h"

class TParam;

// The parameter, as made anew, takes the value (SetParamTypedValue of the value's text, a
// number set straight where its text would give it as it stands).
void SetQueryArgValue(TParam& param, qint8 typeCode, const TQueryMan::TArg& value);
