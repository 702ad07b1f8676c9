/*
 * Runs the install functions of the program's folders in one fixed order, from cryptography and
 * printing up to fixed assets.
 */
#include "fixedassets/forms/program_services.h"
#include "fixedassets/module_installers.h"

#include "accounting/forms/accounting_start_up.h"
#include "admin/forms/admin_start_up.h"
#include "commondb/commondb_start_up.h"
#include "configdb/forms/configdb_start_up.h"
#include "documents/forms/documents_start_up.h"
#include "fixedassets/forms/fixedassets_start_up.h"
#include "platform/crypto/crypto_error.h"
#include "platform/print/forms/qt_print.h"
#include "queries/forms/queries_start_up.h"
#include "refbooks/forms/refbooks_start_up.h"
#include "reports/forms/reports_start_up.h"
#include "screenforms/forms/screenforms_start_up.h"
#include "scripting/forms/scripting_start_up.h"
#include "tableforms/forms/tableforms_start_up.h"
#include "tables/forms/tables_start_up.h"
#include "taxes/forms/taxes_start_up.h"

void InstallProgramServices()
{
    // No call is guarded: an exception leaves the function at once and the services after it are
    // not installed.
    CryptoInit();
    // Reports measure and print with the installed fonts and printers.
    InstallQtPrint();
    InstallCommonDb();
    InstallConfigDb();
    InstallTables();
    InstallTableForms();
    InstallQueries();
    InstallScripting();
    InstallReports();
    InstallScreenForms();
    InstallAccounting();
    InstallTaxes();
    InstallRefBooks();
    InstallDocuments();
    InstallAdmin();
    InstallFixedAssets();
    // Comes last, so that the module installers run with the services above already in place.
    RunModuleInstallers();
}
