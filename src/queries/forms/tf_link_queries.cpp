#include "queries/forms/tf_link_queries.h"

#include "common/app_exception.h"
#include "queries/forms/ask_query_params.h"
#include "queries/forms/sel_query_form.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_param_values.h"
#include "tableforms/tf_link_tables.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

class TLibraryLinkQuery final : public TLinkQuery {
public:
    explicit TLibraryLinkQuery(std::unique_ptr<TQueryInfo> info) : info_(std::move(info)) {}

    QString Alias() const override { return info_->Name.isEmpty() ? QString() : info_->ReferenceAlias(); }
    QString Title() const override { return info_->Description; }
    int ParamCount() const override { return info_->Params.Count(); }
    int MacroCount() const override { return info_->MacroParams.Count(); }
    QString ValuesText(bool macros) const override { return QueryParamValuesText(*info_, macros); }
    TQueryFieldsView Fields() const override
    {
        TQueryFieldsView view;
        view.Name = info_->Name;
        for (int i = 0; i < info_->Fields.Count(); ++i) {
            const TFieldDesc* f = info_->Fields.GetItem(i);
            view.Fields.push_back({f->Name, f->TypeCode, f->Description, f});
        }
        return view;
    }
    bool EditValues(bool macros, const TTblInfo& table, bool tableFields, QWidget* owner) override
    {
        return EditQueryParams(*info_, &table, !macros, tableFields, owner);
    }
    void Test(const TTblInfo* table) override
    {
        TQueryInfo copy(*info_);
        if (table) {
            TXTable record;
            record.SetTblInfo(*table);
            table->CreateFields(record);
            ResolveQueryParamValues(copy, &record, nullptr);
        } else {
            ResolveQueryParamValues(copy, nullptr, nullptr);
        }
        QueryMan().TestQuery(&copy, true);
    }

private:
    std::unique_ptr<TQueryInfo> info_;
};

}  // namespace

void InstallTfLinkQueries()
{
    TTfLinkQueries& q = TfLinkQueries();
    q.Load = [](const QString& name, const QString& params, const QString& macros) -> std::unique_ptr<TLinkQuery> {
        std::unique_ptr<TQueryInfo> info;
        if (name.trimmed().isEmpty()) info = std::make_unique<TQueryInfo>();
        else LoadQueryWithValues(info, name.trimmed(), params, QueryMan(), macros);
        return std::make_unique<TLibraryLinkQuery>(std::move(info));
    };
    q.ChooseRefBook = [](QWidget* owner, const QString& caption, QString& name) {
        try {
            TSelQueryForm chooser(owner, QueryMan().StorePath());
            chooser.KeepRefBooks(caption);
            chooser.SelectQuery(name);
            if (chooser.exec() != QDialog::Accepted) return false;
            name = chooser.QueryName;
            return true;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
    };
}
