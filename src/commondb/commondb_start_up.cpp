#include "commondb/commondb_start_up.h"

#include "commondb/currency_rate.h"
#include "commondb/tab_tran.h"

void InstallCommonDb()
{
    // Formulas and documents read currency rates from SPR_CURS.
    SetCurrencyRateReader(&GetCurrencyRate);
    // Every formula that uses the translator table sees the user functions of TABTRAN.
    InstallTabTranIds();
}
