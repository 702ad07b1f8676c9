/*
 * Connects the Excel import to the rest of the program: two commands are registered as targets,
 * and the steps that edit and run a scheme are stored as function hooks. Both steps work on the
 * working scheme of the list they are given. A run confirms the file and sheet, writes a changed
 * choice back to that scheme, then starts the conversion through a scheme editor on which exec is
 * not called.
 */
#include "modules/excel_import/forms/excel_import_start_up.h"

#include "fixedassets/oc_dispatch.h"
#include "modules/excel_import/forms/excel_form.h"
#include "modules/excel_import/forms/excel_table.h"
#include "modules/excel_import/forms/excel_table_query.h"
#include "modules/excel_import/forms/list_scheme.h"
#include "modules/excel_import/forms/scheme_edit.h"
#include "modules/excel_import/sheet_rows.h"
#include "platform/db/session.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString kExcel = QStringLiteral("EXCEL\\PROPERTY\\");

// A hidden list cannot anchor a dialog, so the active window takes its place.
QWidget* Owner(TListScheme& list) { return list.isVisible() ? &list : QApplication::activeWindow(); }

bool EditWorkScheme(TListScheme& list)
{
    TSchemeEdit edit(list, Owner(list));
    if (!edit.Prepare()) return false;
    return edit.exec() == QDialog::Accepted;
}

// The run of the selected scheme: its workbook and sheet confirmed, then the conversion, in
// the Excel 4.0 mode after the user has checked the area.
void RunWorkScheme(TListScheme& list)
{
    TCBExt& work = list.WorkScheme();
    QString file, sheet;
    work.GetString(kExcel, 10, file);
    work.GetString(kExcel, 20, sheet);
    const bool all = list.ImportMode() != imExcel4;
    const QString path = ResolveWorkbookPath(file, Session().InstallationDir());
    // Opened ahead of the query so that its sheets can be listed. A missing file is skipped here;
    // the query reports it when shown.
    if (all && QFileInfo(path).isFile()) list.ExcelForm().OpenWorkbook(true);
    TExcelTableQuery query(all ? &list.ExcelForm() : nullptr, all ? nullptr : &list.ExcelTable(), Owner(list));
    query.edFile->setText(file);
    query.cbSheets->setCurrentText(sheet);
    if (query.exec() != QDialog::Accepted) return;
    // Another book or sheet chosen here is the one the run reads.
    if (query.edFile->text() != file || query.cbSheets->currentText() != sheet) {
        // The scheme is written before the reopening, because a silent OpenWorkbook takes its file
        // and sheet from there.
        work.SetString(kExcel, 10, query.edFile->text());
        work.SetString(kExcel, 20, query.cbSheets->currentText());
        if (all && query.FilePath() != list.ExcelForm().WorkbookPath()) list.ExcelForm().OpenWorkbook(true);
    }
    TSchemeEdit edit(list, Owner(list));
    edit.SetStringsData();
    if (all) {
        edit.GoSchemeBtnClick();
        return;
    }
    TExcelTable& area = list.ExcelTable();
    // By now the query has read the workbook, and reading another file clears the definitions, so
    // they are loaded only here.
    area.SelectRC();
    area.SetRunMode(true);
    const bool go = area.exec() == QDialog::Accepted;
    // The list hands out a reference to its dialog, so the run layout is undone after OK and
    // cancel alike.
    area.SetRunMode(false);
    if (go) edit.GoSchemeBtnClick();
}

}  // namespace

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
    SchemeEditorSteps().EditWorkScheme = EditWorkScheme;
    SchemeEditorSteps().RunWorkScheme = RunWorkScheme;
}
