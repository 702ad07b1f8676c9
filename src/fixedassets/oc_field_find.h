#pragma once
// The fields of the module's tables by their logical names, as a run of cards looks them up
// for every card: the place a name was found at in a description is tried first.

class TDataSet;
class TField;
class TTblField;
class TTblInfo;

// The description's field of the logical name; null when it has none.
const TTblField* OCDescribedField(const TTblInfo& info, const char* alias);
// The data set's field under the logical name; null when the description or the data set
// lacks it.
TField* OCFindField(TDataSet& ds, const TTblInfo& info, const char* alias);
