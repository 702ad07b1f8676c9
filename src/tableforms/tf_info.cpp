/*
 * Reads and writes a whole table-form description, one part of a config store per alias, and
 * brings in the buttons of the table's type. Load and WriteWhole go through the same item numbers
 * in the same order: head properties, key restriction, event procedures, tail properties, then
 * columns, conditions, totals, orders and toolbar. Save never fills the part by itself: it lets
 * SavePartBySpare choose the name and WriteWhole do the writing, so the two property tables and
 * the own-item tests must change together. The source of type toolbars is one function shared by
 * the process; Load reaches it through MergeTypeToolBar, after the form's own toolbar is read.
 */
#include "tableforms/tf_info.h"

#include "config/config_base.h"
#include "platform/base/exception.h"
#include "tableforms/tf_messages.h"
#include "tableforms/tf_props.h"
#include "tables/store_nodes.h"
#include "tables/tbl_man.h"
#include "tables/tf_column_names.h"

#include <memory>

namespace {

const QString kProperty = QStringLiteral("PROPERTY");
const QString kColumns = QStringLiteral("COLUMNS");
const QString kConds = QStringLiteral("CONDS");
const QString kTotals = QStringLiteral("TOTALS");
const QString kOrders = QStringLiteral("ORDERS");
const QString kToolBar = QStringLiteral("TOOLBAR");

using I = TTfInfo;
// PROPERTY items before the key restriction, in the order they are written.
const TfProp<I> kHeadProps[] = {
    {1, TfWrite::Text, &I::Title},           {2, TfWrite::Text, &I::TblAlias},
    {3, TfWrite::Word, &I::CanLookup},       {4, TfWrite::Word, &I::FixedCols},
    {17, TfWrite::Text, &I::ScrForm},        {18, TfWrite::Text, &I::PrtForms},
    {19, TfWrite::Text, &I::HelpID},         {20, TfWrite::Bool, &I::TotalsByLoop},
    {21, TfWrite::Text, &I::RepTemplates},   {50, TfWrite::Word, &I::TreeMode},
    {51, TfWrite::Text, &I::CodeField},      {52, TfWrite::Text, &I::GroupField},
    {53, TfWrite::Text, &I::GroupNameField}, {54, TfWrite::Text, &I::AllGroupsTitle},
    {55, TfWrite::Text, &I::ByGroupsTitle},  {56, TfWrite::Integer, &I::StartGroup},
    {57, TfWrite::Bool, &I::GroupByRestrict},{91, TfWrite::Bool, &I::TreeFilter},
    {58, TfWrite::Text, &I::TopGroupCode},   {59, TfWrite::Text, &I::ExtCondition},
    {60, TfWrite::Text, &I::GroupFlagField}, {61, TfWrite::Text, &I::FullPathField},
    {62, TfWrite::Text, &I::MsgFirstPart},   {63, TfWrite::Text, &I::MsgSecondPart},
    {64, TfWrite::Bool, &I::UpdatePathsOnClose},
    {70, TfWrite::Text, &I::GroupTable},     {71, TfWrite::Text, &I::GroupTableCodeField},
    {69, TfWrite::Text, &I::GroupKindField}, {72, TfWrite::Word, &I::GroupFilterFlags},
    {73, TfWrite::Bool, &I::GroupsEditable}, {74, TfWrite::Bool, &I::GroupsMovable},
};
// PROPERTY items after the event procedures; 110, the calendar's date field, goes between
// 106 and 111.
const TfProp<I> kTailProps[] = {
    {100, TfWrite::Text, &I::VerBeg},   {101, TfWrite::Text, &I::VerEnd},
    {102, TfWrite::Text, &I::Opis},     {103, TfWrite::Text, &I::Author},
    {104, TfWrite::Text, &I::ChangeTime},
    {105, TfWrite::Bool, &I::Flag105},  {106, TfWrite::Bool, &I::Flag106},
};
// Key fields and key values are two runs of kMaxKeys items each: with four keys the fields take 5
// to 8 and the values 9 to 12.
constexpr int kKeyFieldItem = 5;
constexpr int kKeyValItem = 9;
constexpr int kHideKeyColumnsItem = 15;
constexpr int kCheckPrefixItem = 16;
// With nine events the procedures take items 75 to 83, and their tags, counted from kEventTagItem,
// take 121 to 129.
constexpr int kEventProcItem = 75;
constexpr int kEventTagItem = 121;
constexpr int kDateFieldItem = 110;
constexpr int kFlag111Item = 111;

// The PROPERTY items this program writes; a store's other items belong to someone else.
bool IsOwnPropertyItem(int n)
{
    // A number written by WriteWhole has to be covered here, or the old part's value would count
    // as foreign and be carried over beside the new one. For example 69 to 83 joins the group
    // items 69 to 74 of kHeadProps with the event procedures 75 to 83, while 13, 14 and 65 to 68
    // are left to others.
    return (n >= 1 && n <= 12) || (n >= 15 && n <= 21) || (n >= 50 && n <= 64) || (n >= 69 && n <= 83) ||
           n == 91 || (n >= 100 && n <= 106) || n == kDateFieldItem || n == kFlag111Item ||
           (n >= kEventTagItem && n < kEventTagItem + kTfEventCount);
}

// The parts Save writes itself.
bool IsOwnPart(const QString& name)
{
    // PROPERTY is not in this list because WriteWhole names it in a separate test of its own.
    // Letter case is ignored, as it is there.
    for (const QString& own : {kColumns, kConds, kTotals, kOrders, kToolBar})
        if (own.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The table's database, for the sort orders' index names; empty without the table.
TTblItem* DictionaryEntry(bool withTable, const QString& tblAlias)
{
    // A null result is no error: the callers then pass an empty database name, and Load leaves out
    // the toolbar merge.
    if (!withTable || tblAlias.isEmpty()) return nullptr;
    return GetTblMan()->FindItem(tblAlias);
}

TTypeToolBarSource& TypeToolBarSource()
{
    // Built on the first call, so a source registered during the start-up of another source file
    // finds the object already constructed.
    static TTypeToolBarSource source;
    return source;
}

QString JoinEventNames()
{
    QString text;
    for (const char16_t* name : kTfEventNameTexts) text += QString::fromUtf16(name) + u'\n';
    return text;
}

}  // namespace

// Filled while the program's static objects are being set up, so a static initialiser in another
// source file cannot count on it being ready.
const QString TfEventNames = JoinEventNames();

void RegisterTypeToolBarSource(TTypeToolBarSource source) { TypeToolBarSource() = std::move(source); }

void TTfInfo::Clear()
{
    // The defaults come from a fresh object, which keeps the member initialisers in the class as
    // their only source; GroupsMovable, Flag105 and Flag111, for instance, go back to true, not
    // false.
    const TTfInfo defaults;
    CopyTfProps(*this, defaults, kHeadProps);
    CopyTfProps(*this, defaults, kTailProps);
    EventProcs = defaults.EventProcs;
    EventTags = defaults.EventTags;
    // Only the date field is reset; CalendarMode is state of the window and stays like the rest of
    // the layout.
    Calendar.DateField.clear();
    Flag111 = defaults.Flag111;
    Columns.Clear();
    Conds.Clear();
    Totals.Clear();
    Orders.Clear();
    ToolBar.Clear();
}

// Copies the description but not the state of its window: placement, WindowState, TreeNodeKey and
// CalendarMode keep the target's values. Item is copied as a bare pointer, so afterwards both
// objects refer to the same list entry and neither owns it.
void TTfInfo::Assign(const TTfInfo& source)
{
    if (&source == this) return;
    IsNew = source.IsNew;
    Item = source.Item;
    TfAlias = source.TfAlias;
    CopyTfProps(*this, source, kHeadProps);
    CopyTfProps(*this, source, kTailProps);
    EventProcs = source.EventProcs;
    EventTags = source.EventTags;
    Flag111 = source.Flag111;
    Restrict.Assign(source.Restrict);
    Columns.Assign(source.Columns);
    Conds.Assign(source.Conds);
    Totals.Assign(source.Totals);
    Orders.Assign(source.Orders);
    ToolBar.Assign(source.ToolBar);
    Calendar.DateField = source.Calendar.DateField;
}

bool TTfInfo::Load(TConfigBase& store, int parent, bool withTable, bool mergeTypeToolBar, const QString& alias)
{
    TfAlias = alias;
    // The last argument of TStoreNode tells parts from collections: true goes with OpenPart, false
    // with OpenCollection.
    TStoreNode part(store, store.OpenPart(parent, alias, false), true);
    if (!part) return false;
    {
        // The inner block ends the life of the PROPERTY node before the collections next to it are
        // loaded.
        TStoreNode props(store, store.OpenCollection(part.Handle(), kProperty, false), false);
        if (!props) return false;
        const int c = props.Handle();
        ReadTfProps(store, c, *this, kHeadProps);
        for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
            store.ReadString(c, kKeyFieldItem + i, Restrict.KeyField[i]);
            store.ReadString(c, kKeyValItem + i, Restrict.KeyVal[i]);
        }
        store.ReadBool(c, kHideKeyColumnsItem, Restrict.HideKeyColumns);
        store.ReadBool(c, kCheckPrefixItem, Restrict.CheckPrefix);
        for (int i = 0; i < kTfEventCount; ++i) {
            store.ReadString(c, kEventProcItem + i, EventProcs[size_t(i)]);
            store.ReadInteger(c, kEventTagItem + i, EventTags[size_t(i)]);
        }
        ReadTfProps(store, c, *this, kTailProps);
        store.ReadString(c, kDateFieldItem, Calendar.DateField);
        store.ReadBool(c, kFlag111Item, Flag111);
        // The number of keys is not a stored item. It is set to zero so that a count from an
        // earlier description cannot survive, then worked out from the strings just read.
        Restrict.NumKeyVals = 0;
        Restrict.CountKeys();
    }
    Columns.Load(store, part.Handle(), kColumns);
    Conds.Load(store, part.Handle(), false, kConds);
    Totals.Load(store, part.Handle(), false, kTotals);
    // TblAlias is item 2 of PROPERTY, so the dictionary can be asked only after that collection
    // has been read.
    TTblItem* table = DictionaryEntry(withTable, TblAlias);
    // The table's database adapts the index names to its server; without it they stay as stored.
    Orders.Load(store, part.Handle(), false, true, table ? table->Info.Database : QString(), kOrders);
    ToolBar.Load(store, part.Handle(), kToolBar);
    IsNew = false;
    // Comes last because the merge compares the type's buttons with the ones ToolBar.Load has just
    // read.
    if (withTable && mergeTypeToolBar && table) MergeTypeToolBar(*table);
    return true;
}

void TTfInfo::Save(TConfigBase& store, int parent, bool withTable)
{
    // The alias is the name of the part, so a description without one has nowhere to go; the check
    // comes before the store is touched.
    if (TfAlias.isEmpty()) throw Exception(QString::fromUtf16(kTfNoAlias));
    TTblItem* table = DictionaryEntry(withTable, TblAlias);
    const QString database = table ? table->Info.Database : QString();
    QString spare;
    try {
        SavePartBySpare(store, parent, TfAlias, [&](const QString& writeName) {
            // When the name handed in is the alias itself, there is no old part to carry anything
            // from, hence the -1. The spare name stays empty too, so the handler below has nothing
            // to remove.
            if (writeName.compare(TfAlias, Qt::CaseInsensitive) == 0) {
                WriteWhole(store, parent, writeName, -1, database);
                return;
            }
            // Noted before the writing starts, so that the handler knows the name even when
            // WriteWhole fails half-way.
            spare = writeName;
            TStoreNode old(store, store.OpenPart(parent, TfAlias, false), true);
            WriteWhole(store, parent, writeName, old.Handle(), database);
        });
    } catch (...) {
        // A spare written whole stays behind when the old part could not be deleted; while
        // the old part stands the spare is only a copy. Without the old part it is all
        // there is of the description and stays.
        if (!spare.isEmpty()) {
            // An error while tidying up is swallowed here; the rethrow below then still passes on
            // the first failure, the one that explains why the save did not succeed.
            try {
                TStoreNode old(store, store.OpenPart(parent, TfAlias, false), true);
                if (old) store.DeletePart(parent, spare);
            } catch (...) {
            }
        }
        throw;
    }
    IsNew = false;
}

// Writes every own item and collection into partName, then adds what only the old part holds. A
// negative oldPart means there is none, and both copying steps are left out.
void TTfInfo::WriteWhole(TConfigBase& store, int parent, const QString& partName, int oldPart, const QString& database)
{
    TStoreNode part(store, CreatedNode(store.OpenPart(parent, partName, true), partName, true), true);
    {
        TStoreNode props(store, CreatedNode(store.OpenCollection(part.Handle(), kProperty, true), kProperty, false),
                         false);
        const int c = props.Handle();
        WriteTfProps(store, c, *this, kHeadProps);
        for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
            store.WriteString(c, kKeyFieldItem + i, Restrict.KeyField[i]);
            store.WriteString(c, kKeyValItem + i, Restrict.KeyVal[i]);
        }
        // These two flags go out as words holding 1 or 0, and Load takes them back with ReadBool.
        store.WriteWord(c, kHideKeyColumnsItem, Restrict.HideKeyColumns ? 1 : 0);
        store.WriteWord(c, kCheckPrefixItem, Restrict.CheckPrefix ? 1 : 0);
        for (int i = 0; i < kTfEventCount; ++i) {
            store.WriteString(c, kEventProcItem + i, EventProcs[size_t(i)]);
            store.WriteInteger(c, kEventTagItem + i, EventTags[size_t(i)]);
        }
        WriteTfProps(store, c, *this, kTailProps);
        store.WriteString(c, kDateFieldItem, Calendar.DateField);
        store.WriteBool(c, kFlag111Item, Flag111);
        Restrict.CountKeys();
        // The own items are already in place at this point; the filter names them so that the copy
        // concerns only the other numbers of the old PROPERTY.
        if (oldPart >= 0) {
            TStoreNode oldProps(store, store.OpenCollection(oldPart, kProperty, false), false);
            if (oldProps) store.CopyProperties(c, store, oldProps.Handle(), IsOwnPropertyItem);
        }
    }
    Columns.Save(store, part.Handle(), kColumns);
    Conds.Save(store, part.Handle(), kConds);
    Totals.Save(store, part.Handle(), kTotals);
    Orders.Save(store, part.Handle(), true, database, kOrders);
    ToolBar.Save(store, part.Handle(), kToolBar);
    if (oldPart >= 0)
        store.CopyParts(
            part.Handle(), store, oldPart,
            [](const QString& name) { return kProperty.compare(name, Qt::CaseInsensitive) == 0; }, IsOwnPart);
}

// Returns the first match in column order, or null; the column still belongs to Columns.
TTfColumn* TTfInfo::FindColumn(const QString& name) const
{
    for (int i = 0; i < Columns.Count(); ++i) {
        TTfColumn* c = Columns.GetItem(i);
        // A column of kind 0 is known by its field alias. The others get a name made from kind,
        // position and calculated field name, so i must be the column's index in Columns.
        const QString own = c->Kind == 0 ? c->FieldAlias : TfColumnFieldName(c->Kind, i, c->CalcFieldName);
        if (own == name) return c;
    }
    return nullptr;
}

// Works in two passes. If the type has A and B, and the form has A and C taken from the type, D
// changed and E its own, the first pass refreshes A and appends B; the second deletes C, turns D
// into an own button and keeps E.
void TTfInfo::MergeTypeToolBar(const TTblItem& table)
{
    const TTypeToolBarSource& source = TypeToolBarSource();
    // Without a table-type manager there is nothing to compare with: the buttons stay.
    if (!source) return;
    TTfToolBar typeBar;
    const QString& type = table.Info.TableType;
    // An empty or unknown type leaves typeBar empty, so the second pass then treats each taken
    // button as lost by its type. Clear drops whatever a refusing source may have put in.
    if (!type.isEmpty() && !source(type, typeBar)) typeBar.Clear();

    auto exact = [](const TTfToolBar& bar, const QString& id) -> TTfToolItem* {
        for (const auto& b : bar)
            if (b->ButtonID == id) return b.get();
        return nullptr;
    };
    // A button with the same ID whose origin is tboOwn or tboTypeChanged matches neither branch,
    // so the form's version wins over the type's.
    for (const auto& t : typeBar) {
        TTfToolItem* own = exact(ToolBar, t->ButtonID);
        if (!own) {
            own = ToolBar.Add();
            own->Assign(*t);
            // Set after Assign, so the button counts as taken from the type whatever origin the
            // type's copy carried.
            own->Origin = tboFromType;
        } else if (own->Origin == tboFromType) {
            own->Assign(*t);
            own->Origin = tboFromType;
        }
    }
    // The index moves on only when a button is kept; after a deletion the next button has slid
    // into position i.
    for (int i = 0; i < ToolBar.Count();) {
        TTfToolItem& b = *ToolBar.GetItem(i);
        if (b.Origin == tboOwn || exact(typeBar, b.ButtonID)) {
            ++i;
        } else if (b.Origin == tboTypeChanged) {
            b.Origin = tboOwn;
            ++i;
        } else {
            ToolBar.Delete(i);
        }
    }
}
