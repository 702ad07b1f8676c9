/*
 * Carries out the main window's start-up steps and button commands, mostly by passing each to the
 * object or free function that does the work. Callers reach it through MainFormServices, which
 * returns the installed replacement or the default object here.
 */
#include "fixedassets/main_form_services.h"

#include "common/detail_date.h"
#include "common/prompts.h"
#include "common/seam.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "screenforms/word_setup.h"
#include "tableforms/tf_event_procs.h"

#include <QCoreApplication>

void TMainFormServices::LoadClosedPeriods() { GetOCPeriod().LoadClosedPeriods(); }

// Without the leading :: the call would find this method itself and recurse without end; the same
// holds for the other methods that share a free function's name.
void TMainFormServices::LoadOCGroupList() { ::LoadOCGroupList(); }

void TMainFormServices::FreeOCGroupList(bool whole) { ::FreeOCGroupList(whole); }

void TMainFormServices::ReadPeriodSettings() { GetOCPeriod().ReadSettings(true); }

void TMainFormServices::UpdateWordSupportTemplate() { ::UpdateWordSupportTemplate(); }

// Works on a copy of CurPeriod, so a choice made in the dialog cannot change the current period.
void TMainFormServices::ShowClosedPeriods()
{
    // Only looking: the choice, if any, is not used.
    QString period = GetOCPeriod().CurPeriod;
    GetOCDialogs().ChooseListedPeriod(4, period);
}

void TMainFormServices::ShowAssetRegister() { ShowTfByAlias(nullptr, QStringLiteral("OC_NOM"), false, nullptr); }

void TMainFormServices::RunCalculator()
{
    double value = 0;
    GetPrompts().Calculator(value);
}

void TMainFormServices::OpenNotes() { RunOCTarget(TOCTarget::Notes, {}); }

void TMainFormServices::SelectDate() { ::SelectDate(nullptr); }

void TMainFormServices::RunAmortisation() { ::RunAmortisation(); }

void TMainFormServices::ProcessMessages() { QCoreApplication::processEvents(); }

void TMainFormServices::ReadModuleSettings()
{
    // An array without a first record gives null and is skipped.
    for (int array : {3, 2, 1})
        if (TDescript* first = GetOCSettings().Array(array)) ReadCfgDescripts(first);
}

namespace {

TSeam<TMainFormServices>& ServicesSeam()
{
    // Declared before the seam, which is built on it, and so also destroyed after it.
    static TMainFormServices defaults;
    static TSeam<TMainFormServices> seam(defaults);
    return seam;
}

}  // namespace

TMainFormServices& MainFormServices() { return ServicesSeam().Get(); }

TMainFormServices* SetMainFormServices(TMainFormServices* services) { return ServicesSeam().Set(services); }

void TMainFormServices::InitAmortEngine() { GetOCAmCalc().Init(); }
