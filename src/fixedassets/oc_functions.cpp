/*
 * Puts a single identifier, backed by a callback that reads a module setting, into the shared
 * evaluator function list, after running the Form 11 registration.
 */
#include "fixedassets/oc_functions.h"

#include "fixedassets/main_window_texts.h"
#include "fixedassets/oc_f11_functions.h"
#include "fixedassets/oc_settings.h"
#include "formula/ev_ids.h"

#include <memory>

namespace {

Calc_Value CalcForVal(TEvCallArgs&) { return Number_Value(CfgOCValue(MainMessage(MainText::ForValSetting))); }

}  // namespace

void RegisterOCFunctions()
{
    static bool registered = false;
    if (registered) return;
    // Raised before the work starts, so a second call adds no duplicates, and a call that throws
    // is not retried.
    registered = true;
    RegisterForm11Functions();
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());
    // Computed on every call, not kept: the setting changes while the program runs.
    ids->AddId(std::make_unique<TEvIdMem>(MainMessage(MainText::ForValLatin), MainMessage(MainText::ForValLocal),
                                          evtString, &CalcForVal, MainMessage(MainText::ForValCaption),
                                          TEvGroup(0)));
    // The move leaves ids null, so identifiers must be added before it.
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
}
