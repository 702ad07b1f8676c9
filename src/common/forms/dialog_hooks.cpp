#include "common/forms/dialog_hooks.h"

namespace {
TDateDialog g_date;
TInputParamDialog g_input;
TPrintFormChoiceDialog g_printForm;
}  // namespace

void SetDateDialog(TDateDialog dialog) { g_date = std::move(dialog); }
void SetInputParamDialog(TInputParamDialog dialog) { g_input = std::move(dialog); }
const TDateDialog& DateDialog() { return g_date; }
const TInputParamDialog& InputParamDialog() { return g_input; }
void SetPrintFormChoiceDialog(TPrintFormChoiceDialog dialog) { g_printForm = std::move(dialog); }
const TPrintFormChoiceDialog& PrintFormChoiceDialog() { return g_printForm; }
