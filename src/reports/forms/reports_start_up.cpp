#include "reports/forms/reports_start_up.h"

#include "reports/bp_report.h"
#include "reports/forms/ask_rep_params_form.h"
#include "reports/forms/prt_info_edit_form.h"
#include "reports/forms/tf_report_form.h"
#include "reports/forms/xl_pro_form.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_list_form.h"
#include "reports/forms/xr_view_form.h"
#include "reports/prt_info.h"
#include "reports/report_man.h"

void InstallReports()
{
    // "Настройка печати" edits the default print settings.
    RegisterPrintSettingsParams();
    InstallPrintSettingsForms();
    // The menu's report items find their templates in the template stores.
    InstallReportManager();
    // Built reports open in their view window.
    InstallReportView();
    // The list printing prints the rows of a table form or a query result as a list of chosen
    // columns.
    InstallTfReportForm();
    // "Экспорт в MS Excel" of table forms and query windows, and reports in a sheet.
    InstallSheetExport();
    // A report asks its run-time parameters in "Параметры для формирования отчета".
    InstallAskRepParamsDialog();
    // "Мастер отчетов" and the template editor of the report manager.
    InstallReportEditor();
    InstallReportList();
    // Procedures fill and print reports (Report, PrintReport).
    InstallBPReport();
}
