// "Редактирование группы запросов" and "Импорт шаблона запроса": the shared group and import
// dialogs over the descriptions of query stores.

#include "common/forms/group_edit_dlg.h"
#include "common/forms/import_items_dlg.h"
#include "config/config_base.h"
#include "platform/base/exception.h"
#include "queries/forms/query_list_form.h"
#include "queries/query_box.h"
#include "queries/query_info.h"
#include "queries/query_list_messages.h"

namespace {

using namespace QueryListMsg;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

std::optional<TQueryListDialogs::TGroupResult> EditQueryGroup(QWidget* owner, const TQueryBox& box,
                                                              const QString& group)
{
    std::vector<TGroupEditItem> items;
    // Items go in box order with nothing skipped, so an index the dialog returns in a move is also
    // valid for box.Item below.
    for (int i = 0; i < box.Count(); ++i)
        items.push_back({box.Item(i)->Name, box.Item(i)->Group, TQueryBox::EntryText(*box.Item(i))});
    TGroupEditDlg dialog(owner,
                         {T(GroupsCaption), T(GroupsInGroup), T(GroupsAll), T(InGroupBegin), T(InGroupMiddle),
                          T(InGroupEnd)},
                         std::move(items), box.Get(), group);
    // Accepting without a change counts as a cancel; both give nullopt, on which the window's
    // EditGroup returns without writing.
    if (dialog.exec() != QDialog::Accepted || !dialog.Changed()) return std::nullopt;
    TQueryListDialogs::TGroupResult result;
    result.Group = dialog.GroupName();
    for (const TGroupEditMove& move : dialog.Moves()) result.Moves.push_back({box.Item(move.Index), move.Group});
    return result;
}

std::vector<std::unique_ptr<TQueryInfo>> ImportQueries(QWidget* owner, const QString& file, const TQueryBox& target)
{
    // The source is read whole and closed before the dialog shows.
    TConfigBase store;
    TQueryBox source(store);
    if (!store.Open(file, true, QString())) Abort();
    // A failed read still closes the store before the exception goes on to the caller.
    try {
        source.Fill();
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
    std::vector<TImportItem> items;
    for (int i = 0; i < source.Count(); ++i)
        items.push_back({source.Item(i)->Name, source.Item(i)->Group, TQueryBox::EntryText(*source.Item(i))});
    // Name and group must both match, ignoring case: "Sales" in "A" clashes with "sales" in "a"
    // but not with "Sales" in "B".
    const auto holds = [&target](const QString& name, const QString& group) {
        for (int i = 0; i < target.Count(); ++i)
            if (target.Item(i)->Name.compare(name, Qt::CaseInsensitive) == 0 &&
                target.Item(i)->Group.compare(group, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    TImportItemsDlg dialog(owner,
                           {T(ImportCaption), T(ImportList), T(GroupLabel), T(ImportSelectAll), T(ImportCaption),
                            T(ImportAskExists)},
                           file, std::move(items), source.Get(), holds);
    std::vector<std::unique_ptr<TQueryInfo>> chosen;
    // Cancelling or choosing nothing returns the empty vector, which the window's Import takes as
    // nothing to do.
    if (dialog.exec() != QDialog::Accepted || !dialog.AnyChosen()) return chosen;
    for (const TImportChoice& choice : dialog.Chosen()) {
        // The source box is local and ends with this function, so each chosen description is
        // copied and the caller owns the copies.
        auto copy = std::make_unique<TQueryInfo>(*source.Item(choice.Index));
        // The copy must not carry the form pointer of the source entry.
        copy->Form = nullptr;
        // The name comes from the dialog's choice, so it can differ from the one in the source
        // file.
        copy->Name = choice.Name;
        chosen.push_back(std::move(copy));
    }
    return chosen;
}

}  // namespace

void InstallQueryListDialogs()
{
    // The window reaches both dialogs only through these two hooks; while one is empty, it shows
    // the NotYet message instead.
    QueryListDialogs().EditGroup = EditQueryGroup;
    QueryListDialogs().ImportQueries = ImportQueries;
}
