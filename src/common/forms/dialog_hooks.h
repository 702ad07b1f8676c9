#pragma once
// The windows of the layers above the common services that the program's prompts show: the
// calendar and the one-value input stand on described tables, so their layer registers them
// at start-up. Unregistered, the prompts show none and the callers ask for a text instead.

#include <functional>

struct TDetailDate;
struct TInputParamArgs;
struct TPrintFormChoiceArgs;

using TDateDialog = std::function<int(TDetailDate*)>;
using TInputParamDialog = std::function<int(TInputParamArgs&)>;
// The chosen row of the choice of a printed form, or -1.
using TPrintFormChoiceDialog = std::function<int(const TPrintFormChoiceArgs&)>;

void SetDateDialog(TDateDialog dialog);
void SetInputParamDialog(TInputParamDialog dialog);
void SetPrintFormChoiceDialog(TPrintFormChoiceDialog dialog);
const TDateDialog& DateDialog();
const TInputParamDialog& InputParamDialog();
const TPrintFormChoiceDialog& PrintFormChoiceDialog();
