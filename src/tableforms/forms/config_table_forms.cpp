/*
 * Connects the configuration pages to the table forms by filling the function slots of
 * ConfigLookups with lambdas. The lambdas capture nothing and ask the form, table and cache
 * managers anew at each call, so later changes in those are seen. InstallConfigTableForms has to
 * run before a page uses one of these slots.
 */
#include "tableforms/forms/config_table_forms.h"

#include "common/app_exception.h"
#include "configdb/config_list_messages.h"
#include "configdb/config_lookups.h"
#include "platform/base/exception.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/tf_cache_config.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QWidget>

namespace {

// The table forms of the tables of type "REE", in the manager's order.
QStringList RegisterFormAliases()
{
    QStringList out;
    TTfCollect& list = GetTfMan()->GetList();
    for (int i = 0; i < list.Count(); ++i) {
        const TTfItem* item = list.GetItem(i);
        // A form with a blank table alias, or an alias the table manager does not know, is left
        // out of the choice.
        const TTblItem* table = item->TblAlias.trimmed().isEmpty() ? nullptr : GetTblMan()->FindItem(item->TblAlias);
        if (table && table->Info.TableType.trimmed().compare(QLatin1String("REE"), Qt::CaseInsensitive) == 0)
            out << item->TfAlias;
    }
    return out;
}

}  // namespace

void InstallConfigTableForms()
{
    TConfigLookups& lookups = ConfigLookups();
    lookups.TableFormTitle = [](const QString& alias) {
        // A missing manager and an unknown alias both give an empty title rather than an error.
        TTfItem* item = GetTfMan() ? GetTfMan()->FindItem(alias) : nullptr;
        return item ? item->Title : QString();
    };
    lookups.ChooseRegisterForm = [](QWidget* owner, QString& alias, QString& title) {
        const QStringList aliases = RegisterFormAliases();
        const int chosen = ChooseTfLine(owner, QString::fromUtf16(ConfigListText::ChooseRegister), aliases, 0);
        // A negative index means nothing was chosen; alias and title then keep the caller's
        // values.
        if (chosen < 0) return false;
        alias = aliases[chosen];
        TTfItem* item = GetTfMan()->FindItem(alias);
        title = item ? item->Title : QString();
        return true;
    };
    lookups.LookupRow = [](QWidget* owner, const QString& tfAlias, const QString& codeField, const QString& textField,
                           QString& code, QString& text) {
        // The table lives only for this call, so both values are copied out as strings before it
        // goes.
        TXTable table;
        if (!GetTfMan()->Lookup(owner, table, nullptr, nullptr, tfAlias)) return false;
        code = table.FieldByAlias(codeField).AsString().trimmed();
        text = table.FieldByAlias(textField).AsString().trimmed();
        return true;
    };
    lookups.CacheEntries = [] {
        TTfCacheConfig& config = GetTfCacheConfig();
        // The registers are loaded before either list is read.
        config.LoadRegisters(false);
        std::vector<TConfigCacheEntry> out;
        const TConfigDescList& tmp = config.TmpList();
        for (int i = 0; i < tmp.Count(); ++i) {
            QString title = tmp.Object(i)->Descript.Caption.trimmed();
            if (title.isEmpty()) {
                TTfItem* item = GetTfMan()->FindItem(tmp.Alias(i));
                // With neither a caption nor a known form there is no title to show, so the entry
                // is skipped.
                if (!item) continue;
                title = item->Title;
            }
            // The two lists are matched by alias, not by position; an alias absent from ThrList
            // gives a null second pointer. The entries point into the lists of the configuration
            // and hold no copies of its objects.
            const int thr = config.ThrList().IndexOf(tmp.Alias(i));
            out.push_back({title, tmp.Object(i), thr >= 0 ? config.ThrList().Object(thr) : nullptr});
        }
        return out;
    };
}
