#include "modules/excel_import/forms/excel_import_start_up.h"

#include "fixedassets/oc_dispatch.h"
#include "modules/excel_import/forms/list_scheme.h"

void InstallExcelImport()
{
    SetOCTarget(TOCTarget::ExcelImportSchemes, [](const TOCTargetArgs&) {
        ExcelImportSchemes();
        return true;
    });
    SetOCTarget(TOCTarget::ExcelImportRun, [](const TOCTargetArgs&) {
        ExcelImportRun();
        return true;
    });
}
