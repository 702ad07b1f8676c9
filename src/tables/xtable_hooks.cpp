/*
 * Gives the default answers of the opening hooks by forwarding them to the structure and creation
 * functions, and chains the table layer's error handler behind an owner's. It also keeps one
 * process-wide list of listeners, called in the order they were added.
 */
#include "tables/xtable_hooks.h"

#include "common/seam.h"
#include "tables/xtable.h"
#include "tables/xtable_db_errors.h"
#include "tables/xtable_structure.h"

#include <vector>

bool XTableHooks::OfferCreate(TXTable& table, const EDatabaseError& error) { return OfferCreateTable(table, error); }

bool XTableHooks::ResolveDifferences(TXTable& table, const QStringList& differences)
{
    return ResolveStructureDifferences(table, differences);
}

bool XTableHooks::CreateMissingIndexes(TXTable& table) { return CreateMissingTableIndexes(table); }

namespace {

// The owner's handler, then the table layer's for what it left to fail.
struct TOwnerThenTable {
    TDataSetErrorEvent Owner;
    void operator()(TDataSet& sender, EDatabaseError& error, TDataAction& action) const
    {
        Owner(sender, error, action);
        // The action is shared by reference, so an owner that changes it from daFail has settled
        // the error and the table layer stays silent.
        if (action == daFail) XTableDbErrorHandler(sender, error, action);
    }
};

using TTableHandler = void (*)(TDataSet&, EDatabaseError&, TDataAction&);

TDataSetErrorEvent WithTableHandler(const TDataSetErrorEvent& current)
{
    // Opened again: the handler installed by the last opening stays as it is.
    if (!current) return XTableDbErrorHandler;
    // Without this test each reopening would wrap the handler once more, and one failing error
    // would be handled twice.
    if (current.target<TOwnerThenTable>()) return current;
    if (const TTableHandler* f = current.target<TTableHandler>(); f && *f == &XTableDbErrorHandler) return current;
    return TOwnerThenTable{current};
}

}  // namespace

void XTableHooks::InstallErrorHandlers(TXTable& table)
{
    table.OnPostError = WithTableHandler(table.OnPostError);
    table.OnDeleteError = WithTableHandler(table.OnDeleteError);
}

namespace {
XTableHooks g_default;
TSeam<XTableHooks> g_hooks(g_default);
}  // namespace

XTableHooks& GetXTableHooks() { return g_hooks.Get(); }

XTableHooks* SetXTableHooks(XTableHooks* hooks) { return g_hooks.Set(hooks); }

namespace {
std::vector<TRowsWrittenListener>& RowsWrittenListeners()
{
    // Built on first use, so a listener may be added even during static initialization.
    static std::vector<TRowsWrittenListener> listeners;
    return listeners;
}
}  // namespace

void AddRowsWrittenListener(TRowsWrittenListener listener) { RowsWrittenListeners().push_back(std::move(listener)); }

void NotifyRowsWritten(const QString& tableAlias)
{
    // A listener must not add another from here: push_back may reallocate the vector being walked.
    for (const TRowsWrittenListener& listener : RowsWrittenListeners()) listener(tableAlias);
}
