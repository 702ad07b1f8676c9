#include "taxes/forms/taxes_start_up.h"

#include "common/app_exception.h"
#include "configdb/config_lookups.h"
#include "platform/base/exception.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "taxes/forms/tax_dialog.h"

#include <QApplication>

void InstallTaxes()
{
    // The dialog "Расчет налогов" of the tax engine.
    InstallTaxDialog();
    // The configuration dialog's default tax scheme is chosen in its reference book's table form.
    ConfigLookups().Ref(TConfigRef::TaxScheme).Choose = [](QString& code) {
        try {
            TXTable table;
            if (!GetTfMan()->Lookup(QApplication::activeModalWidget(), table, nullptr, nullptr, QStringLiteral("SPR_NAL")))
                return false;
            code = table.FieldByAlias(QStringLiteral("COD")).AsString();
            return true;
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        return false;
    };
}
