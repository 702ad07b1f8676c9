#include "refbooks/forms/refbooks_start_up.h"

#include "configdb/config_lookups.h"
#include "refbooks/forms/otdel_window_steps.h"
#include "refbooks/forms/rate_grids.h"
#include "refbooks/forms/spr_scrform_form.h"
#include "refbooks/forms/spr_window_steps.h"
#include "refbooks/otdel_rules.h"
#include "refbooks/partner_card.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/tf_com.h"
#include "taxes/tax_schemes_book.h"

void InstallRefBooks()
{
    // Every table form of table type "SPR" is a reference book served by one handler set.
    RegisterSprTfComs();
    InitSprHandlers();
    InstallSprWindowSteps();
    // The department book keeps consistent periods of validity and shows the departments
    // valid for a chosen period.
    InitOtdelUnit();
    InstallOtdelWindowSteps();
    // A book's row in its screen form with its linked grids, the look-ups of its columns, the
    // partner card and the document-type book.
    InstallSprScrForms();
    ConfigLookups().PartnerCard = [](int& code) {
        qint32 card = code;
        const bool saved = OpenPartnerCard(card);
        if (saved) code = card;
        return saved;
    };
    // The tax-schemes book on the reference-book handlers: its component takes them when it is
    // registered, so they are set first.
    TaxBookSteps().AttachReferenceBook = [](TTfCom& com) {
        com.OnNewRecord = [](TDataSet& t) { if (TTfSPR* spr = GetTfSPR()) spr->DoNewRecord(t); };
        com.OnCallLookup = [](TField& f) { if (TTfSPR* spr = GetTfSPR()) spr->DoCallLookup(f); };
        com.BeforePost = [](TDataSet& t) { if (TTfSPR* spr = GetTfSPR()) spr->DoBeforePost(t); };
    };
    TaxBookSteps().IsMdiChild = [](TTfCom& com) {
        return SprWindowSteps().IsMdiChild ? SprWindowSteps().IsMdiChild(com) : false;
    };
    RegisterTaxSchemeForms();
    // The rate grids of the currency card.
    RegisterRateTableForms();
}
