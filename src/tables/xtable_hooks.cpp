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

void XTableHooks::InstallErrorHandlers(TXTable& table)
{
    table.OnPostError = XTableDbErrorHandler;
    table.OnDeleteError = XTableDbErrorHandler;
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
    static std::vector<TRowsWrittenListener> listeners;
    return listeners;
}
}  // namespace

void AddRowsWrittenListener(TRowsWrittenListener listener) { RowsWrittenListeners().push_back(std::move(listener)); }

void NotifyRowsWritten(const QString& tableAlias)
{
    for (const TRowsWrittenListener& listener : RowsWrittenListeners()) listener(tableAlias);
}
