#pragma once
// The fields of the module's tables by their logical names, as a run of cards looks them up
// for every card: the place a name was found at in a description is tried first.

#include <QString>

class TDataSet;
class TField;
class TTblField;
class TTblInfo;

// The description's field of the logical name; null when it has none.
const TTblField* OCDescribedField(const TTblInfo& info, const char* alias);
// The data set's field under the logical name; null when the description or the data set
// lacks it.
TField* OCFindField(TDataSet& ds, const TTblInfo& info, const char* alias);
// The physical name of the description's field; raises as TTblInfo::FieldNameByAlias when
// the description has no such field.
QString OCFieldName(const TTblInfo& info, const char* alias);
