/*
 * Fills the hooks of the chart of accounts' form with calls into the reference-book and register
 * handlers; each hook fetches its handler when it is called, and does nothing if there is none at
 * that moment.
 */
#include "documents/plan_ch_steps.h"

#include "accounting/plan_ch.h"
#include "documents/ree_handlers.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/tf_com.h"

void InstallPlanChBookSteps()
{
    TPlanChSteps& steps = PlanChSteps();
    steps.AttachBookCargo = [](TTfCom& com, TTempCargo* cargo) { AttachSprCargo(com, cargo, QString()); };
    steps.RegisterFieldChange = [](TField& field) {
        if (TTfREE* ree = GetTfREE()) ree->DoFieldChange(field);
    };
    steps.RegisterCallLookup = [](TField& field) {
        if (TTfREE* ree = GetTfREE()) ree->DoCallLookup(field);
    };
    steps.BookButtonClick = [](TTfCom& com, const QString& id) {
        if (TTfSPR* spr = GetTfSPR()) spr->DoCustButtonClick(com, id);
    };
}
