#include "tableforms/forms/tableforms_start_up.h"

#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_list_form.h"
#include "tables/tbl_index_check.h"
#include "tableforms/forms/cond_form.h"
#include "tableforms/forms/memo_edit.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tableforms/forms/tf_export_dbf_form.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/forms/tf_file_dialogs.h"
#include "tableforms/forms/tf_ref_book_windows.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/forms/tt_list_form.h"
#include "tableforms/forms/index_name_check.h"
#include "tableforms/tf_link_tables.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tableforms/forms/config_table_forms.h"

namespace {

// A query-form link's query as the table description editor reaches it.
class TTblLookupQuery final : public TLookupQuery {
public:
    explicit TTblLookupQuery(std::unique_ptr<TLinkQuery> query) : query_(std::move(query)) {}
    bool Found() const override { return query_ && !query_->Alias().isEmpty(); }
    QString Title() const override { return query_ ? query_->Title() : QString(); }
    int ParamCount() const override { return query_ ? query_->ParamCount() : 0; }
    int MacroCount() const override { return query_ ? query_->MacroCount() : 0; }
    QString ValuesText(bool macros) const override { return query_ ? query_->ValuesText(macros) : QString(); }
    bool EditValues(bool macros, const TTblInfo& table, QWidget* owner) override
    {
        return query_ && query_->EditValues(macros, table, true, owner);
    }
    void Test(const TTblInfo& table) override
    {
        if (query_) query_->Test(&table);
    }
    QString ChooseField(QWidget* owner) override
    {
        if (!query_) return {};
        const TQueryFieldsView fields = query_->Fields();
        const TQueryFieldRef* f = ChooseQueryField(owner, fields);
        return f ? f->Name + QStringLiteral(" - [") + f->Caption + u']' : QString();
    }
    QString FieldCaption(const QString& name) const override
    {
        if (query_)
            for (const TQueryFieldRef& f : query_->Fields().Fields)
                if (f.Name.compare(name, Qt::CaseInsensitive) == 0) return f.Caption.isNull() ? QStringLiteral("") : f.Caption;
        return {};
    }

private:
    std::unique_ptr<TLinkQuery> query_;
};

}  // namespace

void InstallTableForms()
{
    // Open table forms follow the changes of their tables and are re-read periodically.
    InstallTableFormsRefresh();
    InstallTfWindows();
    // "Менеджер типов таблиц" and the type chooser of the table description.
    InstallTableTypeWindows();
    // The reference-book look-up chooses a field's allowed value in its list window.
    InstallTfRefBookWindows();
    StartTfAutoRefresh();
    StartTfCursorTimer();
    // Multi-line text fields of the grids open in memo editors.
    InstallTfMemoEditors();
    // Filter, search and colour rules of the windows open the condition editors.
    InstallCondEditors();
    // Files kept in BLOB fields: their dialogs, and their rows deleted with a record.
    InstallTfFileCommands();
    // "Экспорт в DBF" of every table-form window.
    InstallTfExportDbf();
    // The lists of "Конфигурация" choose register forms and reference-book rows here.
    InstallConfigTableForms();
    // The table forms a field of "Описание таблицы" is linked to.
    TblEditSteps().FindTableForm = [](const QString& alias, QString& title, QString& table) {
        TTfItem* item = GetTfMan() ? GetTfMan()->FindItem(alias) : nullptr;
        if (!item) return false;
        title = item->Title;
        table = item->TblAlias;
        return true;
    };
    TblEditSteps().ChooseTableForm = [](QString& alias, QWidget* owner) {
        TTfItem* item = GetTfMan() ? GetTfMan()->ChooseForm(owner, QString(), alias) : nullptr;
        if (!item) return false;
        alias = item->TfAlias;
        return true;
    };
    TblEditSteps().ChooseCommonPlace = [](QLineEdit* edit) { ChooseCommonPlaceElement(edit); };
    // The query forms a field of "Описание таблицы" is linked to, through the query library.
    TblEditSteps().LoadQuery = [](const QString& name, const QString& params,
                                  const QString& macros) -> std::unique_ptr<TLookupQuery> {
        if (!TfLinkQueries().Load) return nullptr;
        return std::make_unique<TTblLookupQuery>(TfLinkQueries().Load(name, params, macros));
    };
    TblEditSteps().ChooseQuery = [](QString& name, QWidget* owner) {
        QString chosen = name;
        if (!ChooseRefBookQuery(owner, chosen) || chosen.isEmpty()) return false;
        name = chosen;
        return true;
    };
    TblEditSteps().EditQuery = [](QString& name, QWidget* owner) {
        return TfLinkQueries().Edit && TfLinkQueries().Edit(owner, name);
    };
    // "Проверка индексов" of the mass table operations lists the repeated index names in TBLINDEX.
    TblIndexCheckSteps().CheckIndexNames = ShowIndexNameCheck;
    // The picker of "Сравнить разные" of "Мастер таблиц".
    TblManWindows().PickTable = [](QObject* owner, const std::vector<TTblItem*>& entries, int current) {
        TSelTableForm picker(qobject_cast<QWidget*>(owner));
        for (TTblItem* item : entries) picker.AddItem(item);
        if (current >= 0 && current < int(entries.size())) picker.SelectEntry(entries[size_t(current)]);
        if (picker.exec() != QDialog::Accepted || !picker.SelectedItem()) return -1;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == picker.SelectedItem()) return int(i);
        return -1;
    };
}
