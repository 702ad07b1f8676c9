/*
 * Moves query descriptions between memory and the tree of a store, and builds final SQL from text
 * with placeholders. A main-group description is a part at the root, found by NAME; others lie
 * inside a group part and are found by GROUP.NAME. The same property tables drive loading, saving
 * and copying, so the three stay in step. StoreQueryDescription looks for a name clash, then runs
 * Save and the removal of the old part as one unit. Substitution keeps its recent results per
 * thread, and store names without a folder are resolved through a mapping or the default
 * directory.
 */
#include "queries/query_info.h"

#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/store_paths.h"
#include "queries/query_messages.h"
#include "tableforms/tf_props.h"
#include "tables/store_nodes.h"

#include <QHash>

#include <algorithm>
#include <list>
#include <utility>
#include <vector>

namespace {

// These names are part of the stored format: descriptions already written are found by them, so
// changing one hides the existing data.
const QString kProp = QStringLiteral("PROP");
const QString kParams = QStringLiteral("PARAMS");
const QString kFields = QStringLiteral("FIELDS");
const QString kColumns = QStringLiteral("COLUMNS");
const QString kToolBar = QStringLiteral("TOOLBAR");
const QString kMacroParams = QStringLiteral("MACROPARAMS");
const QString kMacroPrefix = QStringLiteral("PARAM");

using I = TQueryInfo;
// PROP in the order its items are written and read; 0, the name, is written upper-cased.
const TfProp<I> kProps[] = {
    {1, TfWrite::Text, &I::DatabaseName},   {2, TfWrite::Integer, &I::QueryType},
    {3, TfWrite::Text, &I::Description},    {4, TfWrite::Text, &I::SQL},
    {10, TfWrite::Text, &I::UpdateSQL},     {11, TfWrite::Text, &I::InsertSQL},
    {12, TfWrite::Text, &I::DeleteSQL},     {5, TfWrite::Text, &I::StoredProcName},
    {6, TfWrite::Bool, &I::ReturnsRows},    {7, TfWrite::Text, &I::Group},
    {8, TfWrite::Bool, &I::Editable},       {25, TfWrite::Bool, &I::RequestLive},
    {13, TfWrite::Bool, &I::Cached},        {14, TfWrite::Bool, &I::RefBook},
    {9, TfWrite::Integer, &I::FixedCols},   {15, TfWrite::Bool, &I::ShowTree},
    {16, TfWrite::Integer, &I::TreeKeyField}, {17, TfWrite::Integer, &I::TreeGroupField},
    {18, TfWrite::Integer, &I::TreeTextField}, {19, TfWrite::Text, &I::TreeCaption1},
    {20, TfWrite::Text, &I::TreeCaption2},  {21, TfWrite::Text, &I::TreeTopCode},
    {22, TfWrite::Text, &I::TreeSeparator}, {23, TfWrite::Text, &I::TreeSQL},
    {24, TfWrite::Text, &I::TfAlias},       {100, TfWrite::Text, &I::VerBegin},
    {101, TfWrite::Text, &I::VerEnd},       {102, TfWrite::Text, &I::History},
    {103, TfWrite::Text, &I::Author},       {104, TfWrite::Text, &I::SavedAt},
};
// Kept out of kProps because the name is upper-cased when written; Assign therefore has to copy
// Name on its own.
constexpr int kNameProp = 0;

using P = TQueryParam;
// PARAMS after 0, the name, and 1, the type code.
const TfProp<P> kParamProps[] = {
    {2, TfWrite::Integer, &P::Length}, {3, TfWrite::Integer, &P::Kind},
    {4, TfWrite::Text, &P::Value},     {5, TfWrite::Text, &P::Description},
};
constexpr int kParamNameProp = 0;
constexpr int kParamTypeProp = 1;

using F = TFieldDesc;
// FIELDS in the order written: 0, 1, (2, 3 the type and precision), 4, 5, 8, 6, 7, 9.
const TfProp<F> kFieldHead[] = {{0, TfWrite::Text, &F::Name}, {1, TfWrite::Text, &F::Description}};
const TfProp<F> kFieldTail[] = {
    {4, TfWrite::Bool, &F::Totals}, {5, TfWrite::Bool, &F::NotNull}, {8, TfWrite::Bool, &F::Unique},
    {6, TfWrite::Text, &F::Default}, {7, TfWrite::Text, &F::Place},  {9, TfWrite::Bool, &F::Search},
};
constexpr int kFieldTypeProp = 2;
constexpr int kFieldPrecisionProp = 3;

using M = TMacroParam;
const TfProp<M> kMacroProps[] = {{0, TfWrite::Text, &M::Value}, {1, TfWrite::Text, &M::Description}};

// A type code as stored: the low byte of any integer, so the DWORD 4294967295 is -1.
bool ReadTypeCode(TConfigBase& store, int coll, int number, qint8& code)
{
    // A missing item returns false and leaves the code as it was, so each caller decides on the
    // fallback. The low byte 255 becomes -1, the unknown type.
    qint32 v = 0;
    if (!store.ReadLong(coll, number, v)) return false;
    code = static_cast<qint8>(v & 0xFF);
    return true;
}

int CreatedPart(TConfigBase& store, int parent, const QString& name)
{
    return CreatedNode(store.OpenPart(parent, name, true), name, true);
}

// The part rewritten from nothing, with one collection per item that `write` fills.
template <class Items, class Skip, class Name, class Write>
void RewritePart(TConfigBase& store, int parent, const QString& partName, const Items& items, Skip skip,
                 Name name, Write write)
{
    // Without this, collections of items deleted or renamed since the last save would stay in the
    // store and be loaded again.
    store.DeletePart(parent, partName);
    TStoreNode part(store, CreatedPart(store, parent, partName), true);
    int n = 0;
    for (const auto& item : items) {
        if (skip(*item)) continue;
        // The counter advances only for items that are kept: of three macros with the second one
        // in excess, the others become PARAM1 and PARAM2, with no gap.
        const QString collName = name(*item, ++n);
        TStoreNode coll(store, CreatedNode(store.OpenCollection(part.Handle(), collName, true), collName, false), false);
        write(coll.Handle(), *item);
    }
}

// Parameter names that would share one collection (equal without regard to case), as
// "a, A"; empty when there are none.
QString CaseDuplicates(const TQueryParams& params)
{
    // Maps each upper-cased name to its first spelling, and every later match is paired with that
    // first one: a, A, a gives "a, A; a, a". Deleted parameters are not written and so cannot
    // clash.
    QHash<QString, QString> first;
    QStringList pairs;
    for (const auto& p : params) {
        if (p->Deleted) continue;
        const QString key = p->Name.toUpper();
        auto it = first.constFind(key);
        if (it == first.constEnd()) first.insert(key, p->Name);
        else pairs << *it + QStringLiteral(", ") + p->Name;
    }
    return pairs.join(QStringLiteral("; "));
}

}  // namespace

namespace {

// Two names alike without case, as QString::compare finds them: names of ASCII characters
// letter by letter, any other through Qt.
bool SameParamName(const QString& a, const QString& b)
{
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = x[i], v = y[i];
        // One character beyond ASCII in either name hands the whole comparison to Qt, because the
        // letter shift below holds for A to Z only.
        if ((u | v) >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
        if (u == v) continue;
        if (u >= 'A' && u <= 'Z') u = char16_t(u + ('a' - 'A'));
        if (v >= 'A' && v <= 'Z') v = char16_t(v + ('a' - 'A'));
        if (u != v) return false;
    }
    // Reaching this point means the common length matched, so equal sizes mean equal names; ID and
    // ID2 go on to the check of the tail.
    if (a.size() == b.size()) return true;
    // A longer name of ASCII characters only differs; a longer one of others is Qt's to judge.
    const QString& longer = a.size() > b.size() ? a : b;
    for (qsizetype i = n; i < longer.size(); ++i)
        if (longer[i].unicode() >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
    return false;
}

}  // namespace

// Returns the first match in list order, parameters marked Deleted included; the list keeps
// ownership of the result.
TQueryParam* TQueryParams::Find(const QString& name) const
{
    for (const auto& p : *this)
        if (SameParamName(p->Name, name)) return p.get();
    return nullptr;
}

// Counts the parameters that Save would write, which can be fewer than the list holds.
int TQueryParams::CountPlain() const
{
    int n = 0;
    for (const auto& p : *this) n += p->Deleted ? 0 : 1;
    return n;
}

TFieldDesc* TQueryFields::Find(const QString& name) const
{
    for (const auto& f : *this)
        if (f->Name.compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

int TMacroParams::CountPlain() const
{
    int n = 0;
    for (const auto& m : *this) n += m->Excess ? 0 : 1;
    return n;
}

ECfgBase_NoPart::ECfgBase_NoPart(const QString& partName)
    : Exception(QueryMsg::Text(QueryMsg::NoPartBegin) + partName + QueryMsg::Text(QueryMsg::NoPartEnd))
{
}

// These defaults survive when the store has no PROP collection for the description, since LoadPart
// then returns without reading anything.
TQueryInfo::TQueryInfo()
    : Group(MainQueryGroup()),
      TreeCaption1(QueryMsg::Text(QueryMsg::TreeCaption1)),
      TreeCaption2(QueryMsg::Text(QueryMsg::TreeCaption2))
{
}

TQueryInfo::TQueryInfo(const TQueryInfo& source) : TQueryInfo() { Assign(source); }

void TQueryInfo::Assign(const TQueryInfo& source)
{
    if (&source == this) return;
    Name = source.Name;
    CopyTfProps(*this, source, kProps);
    Params.Assign(source.Params);
    Fields.Assign(source.Fields);
    Columns.Assign(source.Columns);
    ToolBar.Assign(source.ToolBar);
    MacroParams.Assign(source.MacroParams);
    // Caption and Form are in no property table: they are copied between objects in memory but
    // Save does not write them.
    Caption = source.Caption;
    Form = source.Form;
}

// Main-group descriptions lie at the root, where ReadGroupedPart looks when a key has no dot, so
// the group is left out for them.
QString TQueryInfo::ReferenceAlias() const { return IsMainQueryGroup(Group) ? Name : FullName(); }

void ReadGroupedPart(TConfigBase& store, const QString& key, const std::function<void(int part)>& read)
{
    // The first dot divides the key, so a name may hold dots but a group may not: A.B.C is the
    // description B.C in group A.
    const qsizetype dot = key.indexOf(u'.');
    const QString group = dot < 0 ? QString() : key.left(dot);
    const QString name = dot < 0 ? key : key.mid(dot + 1);
    if (dot < 0) {
        TStoreNode part(store, store.OpenPart(-1, name, false), true);
        if (!part) throw ECfgBase_NoPart(name);
        read(part.Handle());
        return;
    }
    // Declared before the inner part, so it is destroyed after it and the group stays open while
    // the description is read.
    TStoreNode groupPart(store, store.OpenPart(-1, group, false), true);
    if (!groupPart) throw ECfgBase_NoPart(group);
    TStoreNode part(store, store.OpenPart(groupPart.Handle(), name, false), true);
    if (!part) throw ECfgBase_NoPart(name);
    read(part.Handle());
}

void RemoveGroupedPart(TConfigBase& store, bool mainGroup, const QString& group, const QString& name)
{
    if (mainGroup) {
        store.DeletePart(-1, name);
        return;
    }
    const int groupPart = store.OpenPart(-1, group, false);
    if (groupPart < 0) return;
    store.DeletePart(groupPart, name);
    QString entry;
    TConfigBaseFindRec rec;
    // Looks for anything left after the deletion. With A and B in a group, removing A keeps the
    // group part, and removing B then deletes it as well. The group is closed before it is
    // deleted.
    const bool empty = !store.FindFirst(groupPart, entry, rec);
    store.ClosePart(groupPart);
    if (empty) store.DeletePart(-1, group);
}

void TQueryInfo::Load(TConfigBase& store, const QString& key)
{
    ReadGroupedPart(store, key, [&](int part) { LoadPart(store, part); });
}

// Parameters, fields and macros are appended to the lists without clearing them, so a description
// should be freshly made before it is loaded. Each block limits how long its node lives, so one
// section is released before the next is opened.
void TQueryInfo::LoadPart(TConfigBase& store, int part)
{
    {
        TStoreNode prop(store, store.OpenCollection(part, kProp, false), false);
        // A part without PROP raises no error; the description just keeps its defaults and empty
        // lists.
        if (!prop) return;
        store.ReadString(prop.Handle(), kNameProp, Name);
        ReadTfProps(store, prop.Handle(), *this, kProps);
    }
    {
        TStoreNode params(store, store.OpenPart(part, kParams, false), true);
        if (params) {
            ForEachStoredCollection(store, params.Handle(), [&](const QString&, int coll) {
                TQueryParam* p = Params.Add();
                store.ReadString(coll, kParamNameProp, p->Name);
                ReadTypeCode(store, coll, kParamTypeProp, p->TypeCode);
                ReadTfProps(store, coll, *p, kParamProps);
            });
        }
    }
    {
        TStoreNode fields(store, store.OpenPart(part, kFields, false), true);
        if (fields) {
            ForEachStoredCollection(store, fields.Handle(), [&](const QString&, int coll) {
                TFieldDesc* f = Fields.Add();
                ReadTfProps(store, coll, *f, kFieldHead);
                // A field without a stored type becomes unknown and one without a precision gets
                // -1, whereas a parameter without a type code keeps the value it was constructed
                // with.
                if (!ReadTypeCode(store, coll, kFieldTypeProp, f->TypeCode)) f->TypeCode = qvtUnknown;
                if (!store.ReadLong(coll, kFieldPrecisionProp, f->Precision)) f->Precision = -1;
                ReadTfProps(store, coll, *f, kFieldTail);
            });
        }
    }
    Columns.Load(store, part, kColumns);
    ToolBar.Load(store, part, kToolBar);
    TStoreNode macros(store, store.OpenPart(part, kMacroParams, false), true);
    if (macros) {
        ForEachStoredCollection(store, macros.Handle(), [&](const QString&, int coll) {
            ReadTfProps(store, coll, *MacroParams.Add(), kMacroProps);
        });
    }
}

void TQueryInfo::Save(TConfigBase& store) const
{
    // A named query's SQL runs with the login of whoever opens it.
    RequireAdministratorRight();
    // Parameter collections are named by the upper-cased name, so a and A would be written into
    // the same one and the later would overwrite the earlier. Checked before the first write, so a
    // refusal leaves the store untouched.
    if (const QString dup = CaseDuplicates(Params); !dup.isEmpty())
        throw Exception(QueryMsg::Text(QueryMsg::CaseDuplicateParams) + dup);
    // An empty group is the main one: written at the root, where a key without a group is read.
    const bool inGroup = !IsMainQueryGroup(Group);
    // Held by pointer because the node exists only for a real group, yet has to outlive the block
    // that opens it while the description inside is written.
    std::unique_ptr<TStoreNode> groupPart;
    if (inGroup) groupPart = std::make_unique<TStoreNode>(store, CreatedPart(store, -1, Group), true);
    TStoreNode part(store, CreatedPart(store, groupPart ? groupPart->Handle() : -1, Name), true);
    {
        TStoreNode prop(store, CreatedNode(store.OpenCollection(part.Handle(), kProp, true), kProp, false), false);
        store.WriteString(prop.Handle(), kNameProp, Name.toUpper());
        WriteTfProps(store, prop.Handle(), *this, kProps);
    }
    // The collection name is upper-cased, but item 0 keeps the parameter name as it was typed, and
    // loading takes the name from there.
    RewritePart(
        store, part.Handle(), kParams, Params, [](const TQueryParam& p) { return p.Deleted; },
        [](const TQueryParam& p, int) { return p.Name.toUpper(); },
        [&](int coll, const TQueryParam& p) {
            store.WriteString(coll, kParamNameProp, p.Name);
            store.WriteInteger(coll, kParamTypeProp, p.TypeCode);
            WriteTfProps(store, coll, p, kParamProps);
        });
    // Hidden fields are left out, so they do not come back when the description is loaded again.
    RewritePart(
        store, part.Handle(), kFields, Fields, [](const TFieldDesc& f) { return f.Hidden; },
        [](const TFieldDesc& f, int) { return f.Name.toUpper(); },
        [&](int coll, const TFieldDesc& f) {
            WriteTfProps(store, coll, f, kFieldHead);
            store.WriteInteger(coll, kFieldTypeProp, f.TypeCode);
            store.WriteInteger(coll, kFieldPrecisionProp, f.Precision);
            WriteTfProps(store, coll, f, kFieldTail);
        });
    Columns.Save(store, part.Handle(), kColumns);
    ToolBar.Save(store, part.Handle(), kToolBar);
    RewritePart(
        store, part.Handle(), kMacroParams, MacroParams, [](const TMacroParam& m) { return m.Excess; },
        [](const TMacroParam&, int n) { return kMacroPrefix + QString::number(n); },
        [&](int coll, const TMacroParam& m) { WriteTfProps(store, coll, m, kMacroProps); });
}

void TQueryInfo::Remove(TConfigBase& store) const { RemoveGroupedPart(store, IsMainQueryGroup(Group), Group, Name); }

namespace {

// A key's group (empty for the main one) and name.
std::pair<QString, QString> SplitQueryKey(const QString& key)
{
    // Sales.Total gives Sales and Total; Total alone gives an empty group. The main group's own
    // name also turns into an empty group, so both ways of writing a main-group key compare equal.
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0) return {QString(), key};
    const QString group = key.left(dot);
    return {IsMainQueryGroup(group) ? QString() : group, key.mid(dot + 1)};
}

bool SameQueryKey(const QString& a, const QString& b)
{
    const auto [groupA, nameA] = SplitQueryKey(a);
    const auto [groupB, nameB] = SplitQueryKey(b);
    return groupA.compare(groupB, Qt::CaseInsensitive) == 0 && nameA.compare(nameB, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool HasQueryDescription(TConfigBase& store, const QString& key)
{
    // The store itself compares only Latin letters without case; the library compares every
    // letter so.
    bool found = false;
    // The visitor cannot stop the walk, so every key is visited; once a match is found, the
    // remaining comparisons are skipped.
    ForEachQueryKey(store, [&](const QString& stored) { found = found || SameQueryKey(stored, key); });
    return found;
}

void StoreQueryDescription(TConfigBase& store, const TQueryInfo& info, const QString& oldKey)
{
    const QString newKey = info.FullName();
    const bool sameName = !oldKey.isEmpty() && SameQueryKey(oldKey, newKey);
    // Skipped when the key stays the same apart from case, because the search would then find the
    // very description being replaced.
    if (!sameName && HasQueryDescription(store, newKey)) throw Exception(QueryMsg::Text(QueryMsg::QueryExists));
    const auto removeOld = [&] {
        const auto [group, name] = SplitQueryKey(oldKey);
        RemoveGroupedPart(store, group.isEmpty(), group, name);
    };
    store.RunAtomic([&] {
        // This pair comparison counts letter case, unlike SameQueryKey: Total changed to TOTAL
        // comes here, while an unchanged key is saved over its own part below.
        if (sameName && SplitQueryKey(oldKey) != SplitQueryKey(newKey)) {
            // Only the letter case changed: the store may take both spellings for one part, so
            // the old one goes first, within the same unit.
            removeOld();
            info.Save(store);
        } else {
            // Written before the old part is removed, so a Save that throws never reaches the
            // removal. With an unchanged key the removal must not run, as it would delete what was
            // just written.
            info.Save(store);
            if (!oldKey.isEmpty() && !sameName) removeOld();
        }
    });
}

QString& MainQueryGroup()
{
    // The text is shared and writable: it sets the group of new descriptions and decides which
    // group name IsMainQueryGroup accepts.
    static QString group = QueryMsg::Text(QueryMsg::MainGroup);
    return group;
}

bool IsMainQueryGroup(const QString& group)
{
    return group.isEmpty() || group.compare(MainQueryGroup(), Qt::CaseInsensitive) == 0;
}

qint8 QueryParamTypeCode(TFieldType type)
{
    // Several database types share one code, so the mapping cannot be reversed: a date with time
    // becomes a plain date, and a type not listed becomes unknown.
    switch (type) {
    case ftString: return qvtString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return qvtInteger;
    case ftBoolean: return qvtBoolean;
    case ftFloat: return qvtNumber;
    case ftCurrency: return qvtCurrency;
    case ftDate:
    case ftDateTime: return qvtDate;
    case ftBlob: return qvtPicture;
    default: return qvtUnknown;
    }
}

QString QueryParamTypeName(int code)
{
    static const char16_t* const names[] = {u"неизвестный", u"числовой", u"символьный", u"дата",
                                            u"логический",  u"целый",    u"денежная сумма", u"изображение"};
    // The table starts with the unknown type, so codes are shifted by one: -1 reads entry 0 and 6
    // reads entry 7.
    if (code < -1 || code > 6) return {};
    return QString::fromUtf16(names[code + 1]);
}

QString QueryParamEditorTypeName(int code)
{
    static const char16_t* const names[] = {u"Числовой", u"Символьный", u"Дата", u"Логический", u"Целый", u"Денежный"};
    // No shift here: the editor's list has neither the unknown type nor the picture, so codes 0 to
    // 5 index it directly.
    if (code < 0 || code > 5) return {};
    return QString::fromUtf16(names[code]);
}

namespace {

// The text being substituted: literal pieces and values put in, which no search enters.
struct TMacroPiece {
    QString text;
    bool value;
};

// Replaces `what` in every literal piece from `from` on; with `onlyFirst` the first one only.
// A literal piece is split around the value, so the value is never searched again.
bool ReplaceInLiterals(std::vector<TMacroPiece>& pieces, const QString& what, const QString& value, bool onlyFirst)
{
    bool any = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].value) continue;
        const qsizetype at = pieces[i].text.indexOf(what);
        if (at < 0) continue;
        QString after = pieces[i].text.mid(at + what.size());
        pieces[i].text.truncate(at);
        // Searching a%0:sb for %0:s leaves a, the value and b as three pieces. The insertion can
        // move the whole vector, so the tail is taken out first and pieces are reached by index
        // rather than by a kept reference.
        pieces.insert(pieces.begin() + qsizetype(i) + 1, {{value, true}, {std::move(after), false}});
        any = true;
        if (onlyFirst) return true;
        ++i;  // past the value, on to the rest of the piece
    }
    return any;
}

// The position of the first placeholder "%s" or "%S" among the literal pieces: piece and
// offset; the piece index is -1 when there is none.
std::pair<qsizetype, qsizetype> FirstPlaceholder(const std::vector<TMacroPiece>& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].value) continue;
        const qsizetype lower = pieces[i].text.indexOf(QLatin1String("%s"));
        const qsizetype upper = pieces[i].text.indexOf(QLatin1String("%S"));
        if (lower < 0 && upper < 0) continue;
        // Pieces stand in text order, so the first literal with a match holds the earliest
        // placeholder; within it the nearer of the two spellings wins.
        return {qsizetype(i), lower < 0 ? upper : upper < 0 ? lower : std::min(lower, upper)};
    }
    return {-1, -1};
}

}  // namespace

namespace {

// Each value fills the next plain placeholder and then every numbered one of its own index,
// counted from 0. With values A and T, "SELECT %s FROM %s WHERE %0:s > 1" becomes "SELECT A FROM T
// WHERE A > 1".
QString SubstituteMacroParamsNow(const QString& text, const QStringList& values, int count)
{
    const QChar mark(1);
    QString literal = text;
    // Doubled percent signs are hidden behind a control character before the search, so %%s is no
    // placeholder and comes out as the literal text %s. The sign is restored in literal pieces
    // only, leaving values exactly as given.
    literal.replace(QLatin1String("%%"), QString(mark));
    std::vector<TMacroPiece> pieces{{literal, false}};
    for (int n = 0; n < count && n < values.size(); ++n) {
        const auto [piece, at] = FirstPlaceholder(pieces);
        // Value n is used only if a plain placeholder is left for it; once these run out, numbered
        // ones for later values stay in the text.
        if (piece < 0) break;
        TMacroPiece& p = pieces[size_t(piece)];
        QString after = p.text.mid(at + 2);
        p.text.truncate(at);
        // The reference p may be invalid after this insertion, so the shortened head and the tail
        // are both settled before it.
        pieces.insert(pieces.begin() + piece + 1, {{values[n], true}, {std::move(after), false}});
        const QString numbered = u'%' + QString::number(n) + QLatin1String(":s");
        // Repeats until a pass finds nothing. Values are not searched, so one that itself contains
        // the numbered placeholder cannot keep the loop going.
        while (ReplaceInLiterals(pieces, numbered, values[n], false)) {
        }
    }
    QString result;
    for (TMacroPiece& p : pieces) {
        if (!p.value) p.text.replace(mark, u'%');
        result += p.text;
    }
    return result;
}

}  // namespace

QString SubstituteMacroParams(const QString& text, const QStringList& values, int count)
{
    // A query run once per record is substituted with the same values each time: the last
    // few substitutions are kept by their text, values and count.
    struct TDone {
        QString Text;
        QStringList Values;
        int Count;
        QString Result;
    };
    // One list per thread needs no lock. A hit is spliced to the front without copying, so the
    // order of the list is the order of last use.
    thread_local std::list<TDone> done;
    for (auto it = done.begin(); it != done.end(); ++it) {
        if (it->Count != count || it->Text != text || it->Values != values) continue;
        if (it != done.begin()) done.splice(done.begin(), done, it);
        return done.front().Result;
    }
    // The last entry is the one unused for longest, so dropping it keeps the list at 16 entries or
    // fewer.
    if (done.size() >= 16) done.pop_back();
    done.push_front({text, values, count, SubstituteMacroParamsNow(text, values, count)});
    return done.front().Result;
}

QString QueryStoreDir() { return StorePlaces().QueriesDatFolder; }

namespace {

// Where the folder part of a name ends: after its last path or drive delimiter.
qsizetype FolderPartLength(const QString& name)
{
    // A backslash, a slash or a drive colon ends the folder: C:\data\q.dat gives 8, C:q.dat gives
    // 2 and q.dat gives 0.
    for (qsizetype i = name.size() - 1; i >= 0; --i)
        if (name[i] == u'\\' || name[i] == u'/' || name[i] == u':') return i + 1;
    return 0;
}

}  // namespace

QString ResolveQueryStorePath(const QString& storeName)
{
    // A name that brings its own folder is used as it is. Otherwise a mapped path comes first,
    // then the default query directory, and with neither the bare name is returned.
    if (!storeName.left(FolderPartLength(storeName)).trimmed().isEmpty()) return storeName;
    const QString mapped = FindDatPath(storeName);
    if (mapped.isEmpty()) {
        const QString dir = QueryStoreDir().trimmed();
        return dir.isEmpty() ? storeName : AddTrailingBackslash(dir) + storeName;
    }
    if (FolderPartLength(mapped) == mapped.size()) return AddTrailingBackslash(mapped) + storeName;
    return mapped;
}

void ForEachQueryKey(TConfigBase& store, const std::function<void(const QString& key)>& visit)
{
    // The root names are gathered before any part is opened, so the walk over the root is finished
    // by the time the visitor runs.
    std::vector<QString> roots;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec))
        if (rec.hasPart) roots.push_back(name);
    for (const QString& root : roots) {
        // The entries are copied and the part is released before the visitor is called. A group
        // part holding TOTAL and DAILY under SALES yields SALES.TOTAL and SALES.DAILY; an empty
        // one yields nothing.
        std::vector<std::pair<QString, bool>> entries;
        {
            TStoreNode part(store, store.OpenPart(-1, root, false), true);
            if (!part) continue;
            for (bool more = store.FindFirst(part.Handle(), name, rec); more;
                 more = store.FindNext(part.Handle(), name, rec)) {
                entries.emplace_back(name, rec.hasCollection);
                // A collection directly under a root part marks that part as a description itself;
                // stopping at the first one keeps the root from being visited twice.
                if (rec.hasCollection) break;
            }
        }
        for (const auto& [entry, isDescription] : entries) {
            if (isDescription) visit(root);
            else visit(root + u'.' + entry);
        }
    }
}
