#pragma once
// The check that a code typed into a field stands in a reference book (departments, activity
// kinds, work kinds, cost items, cost codes, tax kinds), with the reference book's look-up in
// its place when the caller asks for a choice, and the further columns of the row found
// copied into the caller's parameters.

#include <QString>

class TMValue;
class TParams;
class TRestrictInfo;

// Mode 1 checks the value (an empty one is accepted at once): exactly, then for a text code
// padded on the left with blanks and then with "0" to the field's size, the value becoming
// the text found. A refusal shows Format(format, code) unless the format is blank; a blank
// format also leaves out the padded attempts. Any other mode opens the reference book's
// look-up, the value becoming the field of the row chosen. When accepted, each parameter
// receives the table's field whose alias is the parameter's name.
bool CheckRefCode(const QString& tableAlias, const QString& fieldAlias, const QString& format, TMValue& value,
                  int mode, TParams* params = nullptr, const TRestrictInfo* restriction = nullptr);

// With `silent` no message is shown. On success the code is written back.
bool CheckDepartmentCode(QString& code, bool check, bool silent = false, TParams* params = nullptr);
bool CheckActivityKindCode(int& code, bool check, bool silent = false, TParams* params = nullptr);
bool CheckWorkKindCode(int& code, bool check, bool silent = false);
bool CheckCostItemCode(QString& code, int mode, bool silent = false, TParams* params = nullptr);
bool CheckCostCode(QString& code, int mode, bool silent = false, TParams* params = nullptr);
bool CheckTaxKindCode(QString& code, int mode, bool silent = false, TParams* params = nullptr);
