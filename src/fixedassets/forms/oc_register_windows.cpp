#include "fixedassets/forms/oc_register_windows.h"

#include "fixedassets/forms/oc_card_form_open.h"
#include "fixedassets/oc_register_steps.h"

void InstallOCRegisterWindows() { OCRegisterSteps().OpenCardScreenForm = OpenCardScreenForm; }
