/*
 * Connects the register steps to the windows that carry them out. Installation stores two
 * functions in OCRegisterSteps, and the print step offers the standard choice plus the module's
 * report, opening the report window for that last item alone.
 */
#include "fixedassets/forms/oc_register_windows.h"

#include "fixedassets/forms/oc_card_form_open.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/oc_register_steps.h"
#include "screenforms/forms/tf_print_choice.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_com.h"

namespace {
constexpr char16_t kTurnover[] = u"Оборотная ведомость";
constexpr char16_t kInventoryRegister[] = u"Инвентарная опись";
}  // namespace

QString RegisterReportCaption(int reportKind)
{
    return QString::fromUtf16(reportKind == 1 ? kInventoryRegister : kTurnover);
}

void PrintFromRegister(TTfCom& com, int reportKind)
{
    // A register whose form is not a TTfWndForm, or that has no form, prints nothing.
    auto* window = dynamic_cast<TTfWndForm*>(com.Form);
    if (!window) return;
    // The caller's item 1 comes back as 3.
    const int chosen =
        PrintTfStandard(window, -1, TfStandardReportCaption() + u';' + RegisterReportCaption(reportKind), true);
    if (chosen == 3) TOCRepWnd::Execute(window, reportKind);
}

void InstallOCRegisterWindows()
{
    OCRegisterSteps().OpenCardScreenForm = OpenCardScreenForm;
    OCRegisterSteps().PrintFromRegister = PrintFromRegister;
}
