// What a table form stored of itself in CONFIG.DAT, read for the table: the layout values,
// the filter scheme marked to apply, the colour schemes in their sixteen slots; the colour
// slots bound to the table; and the quick-totals window.

#include "config/config_base.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "tables/cond_editors.h"
#include "tables/store_nodes.h"
#include "tables/xtable.h"

namespace {

const QString kStoreKind = QStringLiteral("CO");

// The window is made on the first call, so a module can register its own during start-up whatever
// the order of static initialisation.
TQuickTotalsWindow& QuickTotalsWindow()
{
    static TQuickTotalsWindow window;
    return window;
}

// Changes value only when the number is stored; otherwise the caller's default stays.
void ReadInt(TConfigBase& store, int coll, int number, qint32& value)
{
    qint32 v = 0;
    if (store.ReadInteger(coll, number, v)) value = v;
}

}  // namespace

// Hands back the window registered before, so a caller can restore it later; an empty one removes
// the registration.
TQuickTotalsWindow SetQuickTotalsWindow(TQuickTotalsWindow window)
{
    return std::exchange(QuickTotalsWindow(), std::move(window));
}

bool HasQuickTotalsWindow() { return static_cast<bool>(QuickTotalsWindow()); }

// Walks the form's node in the store and fills the layout, the filter and the colour slots. Each
// part that is absent is skipped and leaves its present values; a store that does not open aborts.
void TXTable::LoadFormSettings(TFormLayout& layout)
{
    TConfigBase store;
    if (!store.Open(FSettingsStore.isEmpty() ? GetConfigDatName() : FSettingsStore, true, kStoreKind)) Abort();
    try {
        TStoreNode node(store, store.OpenPath(-1, FSettingsPath, true, false), true);
        if (node) {
            {
                TStoreNode coll(store, store.OpenCollection(node.Handle(), QStringLiteral("LAYOUT"), false), false);
                if (coll) {
                    const int c = coll.Handle();
                    qint32 state = 0;
                    // Only 0, 1 and 2 are taken; another stored number leaves the layout's window
                    // state as it was.
                    if (store.ReadInteger(c, 20, state) && state >= 0 && state < 3) layout.WindowState = qint16(state);
                    const struct {
                        int number;
                        qint32* value;
                    } ints[] = {{30, &layout.MdiLeft},      {40, &layout.MdiTop},        {50, &layout.MdiWidth},
                                {60, &layout.MdiHeight},    {35, &layout.ModalLeft},     {45, &layout.ModalTop},
                                {55, &layout.ModalWidth},   {65, &layout.ModalHeight},   {36, &layout.LookupLeft},
                                {46, &layout.LookupTop},    {56, &layout.LookupWidth},   {66, &layout.LookupHeight},
                                {70, &layout.TreePanelWidth}, {72, &layout.CalendarMode}};
                    for (const auto& p : ints) ReadInt(store, c, p.number, *p.value);
                    QString text;
                    if (store.ReadString(c, 71, text)) layout.TreeNodeKey = text;
                }
            }
            // A filter that is no longer the default one is kept, and the stored scheme is not
            // looked for.
            if (Conds.Filter.IsDefault) {
                TStoreNode filters(store, store.OpenPart(node.Handle(), QStringLiteral("TABLE_FILTER"), false), true);
                if (filters) {
                    QString marked;
                    ForEachStoredPart(store, filters.Handle(), [&](const QString& name, int part) {
                        // The first marked scheme wins: the remaining parts are still visited but
                        // leave here at once.
                        if (!marked.isEmpty()) return;
                        TStoreNode props(store, store.OpenCollection(part, QStringLiteral("__PROP_GROUP"), false), false);
                        bool apply = false;
                        if (props && store.ReadBool(props.Handle(), 1, apply) && apply) marked = name;
                    });
                    // Loaded after the walk over the parts has ended, not from inside its
                    // callback.
                    if (!marked.isEmpty()) Conds.Filter.LoadScheme(store, filters.Handle(), true, marked);
                }
            }
            TStoreNode colours(store, store.OpenPart(node.Handle(), QStringLiteral("COLOR_COND"), false), true);
            if (colours) {
                // The schemes refer to the form's conditions by number.
                TCondGroup working;
                working.Assign(Conds.Filter);
                QStringList names;
                // Names are gathered first, so that no scheme is loaded while the parts are still
                // being walked.
                ForEachStoredPart(store, colours.Handle(), [&](const QString& name, int) { names << name; });
                for (const QString& name : names) {
                    working.LoadScheme(store, colours.Handle(), false, name);
                    const int slot = working.Position;
                    // Positions count from 1: position 1 fills ColorSlots[0], and one outside 1 to
                    // kColorSlotCount is dropped. Two schemes with the same position share a slot,
                    // and the later one replaces the earlier.
                    if (slot < 1 || slot > kColorSlotCount) continue;
                    auto& group = Conds.ColorSlots[size_t(slot - 1)];
                    if (!group) group = std::make_unique<TCondGroup>();
                    // The slot takes its own copy, since working is loaded again for the next
                    // name.
                    group->AssignWithName(working);
                    group->Color = working.Color;
                    group->ColorIsText = working.ColorIsText;
                    group->Position = working.Position;
                    group->Active = working.Active;
                }
            }
        }
    } catch (...) {
        // The nodes opened on the store are destroyed by the unwinding before this handler runs,
        // so the store closes after them, as on the normal way out.
        store.Close();
        throw;
    }
    store.Close();
}

// With edit false it binds the slots to the table's fields and works out whether colouring is on.
// With edit true it runs the editor and, once accepted, calls itself with false to bind the
// result.
void TXTable::UpdateColorConds(bool edit)
{
    if (!edit) {
        // Cleared first, so it ends true only if at least one filled slot is active. Inactive
        // slots are bound as well.
        Conds.ColorRulesActive = false;
        for (const auto& group : Conds.ColorSlots) {
            if (!group) continue;
            group->BindFields(*this);
            if (group->Active) Conds.ColorRulesActive = true;
        }
        return;
    }
    auto& first = Conds.ColorSlots[0];
    // The editor needs a group to start from: slot 0 gets the filter's fields without its name or
    // conditions. It remains there even when the editor is cancelled.
    if (!first) {
        first = std::make_unique<TCondGroup>();
        first->Assign(Conds.Filter);
        first->Name.clear();
        first->ClearConditions();
        first->BindFields(*this);
    }
    if (EditColorConds(Conds.ColorSlots, FSettingsStore, FSettingsPath + QStringLiteral("COLOR_COND\\"), *this)) {
        UpdateColorConds(false);
        if (Active()) Refresh();
    }
}

void TXTable::QuickTotals()
{
    CheckBrowseMode();
    if (State() != dsBrowse) return;
    GetPrompts().SetScreenCursor(crHourGlass);
    // Every total is marked as having no data before the window gets the table. With no window
    // registered, this marking is all that happens.
    for (TTotals& totals : FTotals) totals.NoData = true;
    GetPrompts().SetScreenCursor(crDefault);
    if (QuickTotalsWindow()) QuickTotalsWindow()(*this, FSettingsStore, FSettingsPath);
}
