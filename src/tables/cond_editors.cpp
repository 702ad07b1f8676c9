/*
 * Forwards requests to edit conditions or colour rules to whichever editor is registered, and
 * answers false when there is none. Each editor sits in one program-wide slot that its setter
 * swaps.
 */
#include "tables/cond_editors.h"

#include <utility>

namespace {
TEditCondGroup& GroupEditor()
{
    // A local static is built on first use, so registration works even during static
    // initialisation.
    static TEditCondGroup editor;
    return editor;
}
TEditColorConds& ColorEditor()
{
    static TEditColorConds editor;
    return editor;
}
}  // namespace

TEditCondGroup SetEditCondGroup(TEditCondGroup editor) { return std::exchange(GroupEditor(), std::move(editor)); }

TEditColorConds SetEditColorConds(TEditColorConds editor) { return std::exchange(ColorEditor(), std::move(editor)); }

bool HasEditCondGroup() { return bool(GroupEditor()); }

bool EditCondGroup(TCondGroup& group, int mode, const QString& store, const QString& schemeNode, TXTable& table)
{
    // Tested first because calling an empty std::function throws.
    return GroupEditor() && GroupEditor()(group, mode, store, schemeNode, table);
}

bool EditColorConds(std::array<std::unique_ptr<TCondGroup>, 16>& colorSlots, const QString& store,
                    const QString& schemeNode, TXTable& table)
{
    return ColorEditor() && ColorEditor()(colorSlots, store, schemeNode, table);
}
