#include "screenforms/forms/screenforms_start_up.h"

#include "reports/forms/list_reports.h"
#include "screenforms/choose_forms.h"
#include "screenforms/forms/any_params_forms.h"
#include "screenforms/forms/crt_mo.h"
#include "screenforms/forms/form_list.h"
#include "screenforms/forms/list_forms.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mf_preview.h"
#include "screenforms/forms/print_forms_dialogs.h"
#include "screenforms/forms/tf_print_choice.h"
#include "screenforms/forms/wiz_form.h"
#include "screenforms/forms/wiz_print.h"
#include "screenforms/forms/word_prt.h"
#include "screenforms/forms/word_intrp_form.h"
#include "screenforms/forms/word_setup_dialogs.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/report_dat_files.h"
#include "screenforms/save_table.h"
#include "configdb/config_lookups.h"
#include "screenforms/word_setup.h"
#include "tables/forms/tbl_edit_form.h"
#include "tableforms/tf_edit_checks.h"

void InstallScreenForms()
{
    // A printed form's pages are previewed in "Просмотр".
    InstallMFPreview();
    // A Word template's parameters marked to be asked are asked in "Заполнение параметров".
    WordTemplateSeam().AskParams = AskAnyParams;
    // Word templates are filled by the program's own .docx back end, which stands for the
    // latest version; "Поддержка печати документов .docx..." of "Конфигурация" tells what
    // the workstation has for printing and opening them.
    InstallWordSetup();
    InstallWordSetupDialogs();
    // A Word template is filled, previewed, edited and printed in "Формирование документа".
    InstallWordIntrp();
    InstallReportDatFiles();
    // "Таблицы с номерами строк" of "Конфигурация" refuses the tables that number their rows.
    ConfigLookups().ImpliedNumbering = [](const QString& alias) {
        return !TSaveTable::ListValue(GetSaveTable().NumberedTables, alias.toUpper()).isEmpty();
    };
    // "Печать..." of a table form offers its items in one choice.
    InstallTfPrintChoice();
    // Its printed forms are chosen in "Печать документа" and print the current or the marked
    // documents; a table form's list is put together in "Печатные формы".
    InstallPrintFormsDialogs();
    // The screen-form designer's inspector, dialogs and place tree.
    InstallScreenFormDesigner();
    InstallWordDesigner();
    // "Мастер экранных форм" and "Мастер печатных форм" open the lists of stored forms, from
    // which the designers are opened.
    InstallFormLists();
    // Stored forms are chosen in "Выбор формы".
    InstallListForms();
    // "Массив общих мест" of "Описание таблицы" opens the common places editor over the table.
    TblEditSteps().EditCommonPlaces = [](TTblInfo& info, QWidget* owner) {
        EditTableCommonPlaces(info, owner);
        return true;
    };
    // Procedures of table forms see the common places of the window's record; F9 opens the
    // screen form of the description over them.
    InstallTfScreenForms();
    // The designer of table forms opens the screen-form list, the printed-form list and the
    // report templates of a form.
    TTfEditServices& tfEdit = TfEditServices();
    tfEdit.ChooseScrForm = [](QString& alias, const TTblInfo* table) { return ChooseForms(alias, table); };
    tfEdit.ChoosePrintForms = [](QString& list, const TTfInfo& info) { return ChoosePrintForms(list, &info, QString()); };
    tfEdit.ChooseReports = [](QString& list, const QString& tableAlias, const QString& tfAlias, QObject* owner) {
        return ChooseTfReports(list, tableAlias, tfAlias, QString(), qobject_cast<QWidget*>(owner));
    };
}
