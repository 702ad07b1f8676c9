#pragma once
// The windows of the layers above the common services that the program's prompts show: the
// calendar and the one-value input stand on described tables, so their layer registers them
// at start-up. Unregistered, the prompts show none and the callers ask for a text instead.

#include <functional>

struct TDetailDate;
struct TInputParamArgs;

using TDateDialog = std::function<int(TDetailDate*)>;
using TInputParamDialog = std::function<int(TInputParamArgs&)>;

void SetDateDialog(TDateDialog dialog);
void SetInputParamDialog(TInputParamDialog dialog);
const TDateDialog& DateDialog();
const TInputParamDialog& InputParamDialog();
