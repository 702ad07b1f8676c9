#include "formula/ev_depend.h"

#include "common/var_text.h"
#include "formula/evaluate.h"
#include "platform/base/sysutils.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <string_view>

namespace {

// What one search learns of the items: who uses whom, and who uses himself.
struct TDependGraph {
    std::vector<char> selfUse;
    // The users of item d are users[start[d] .. start[d + 1]).
    std::vector<int> start;
    std::vector<int> users;
};

// The first item of each key in one flat array probed in turn, so that a list of a hundred
// thousand items is looked up with about one cache miss per name. keys[i] is item i's key.
class TNameTable {
public:
    TNameTable(int count, const std::vector<QString>& keys) : keys_(keys)
    {
        std::size_t size = 16;
        while (size < static_cast<std::size_t>(count) * 2) size *= 2;
        slots_.resize(size);
    }

    // Enters `item` as the first of its key; returns the item that was first, or -1.
    int Push(int item)
    {
        const QString& key = keys_[static_cast<std::size_t>(item)];
        TSlot& slot = slots_[Probe(key, HashOf(key))];
        const int was = slot.item;
        slot = TSlot{static_cast<quint32>(HashOf(key)), item};
        return was;
    }
    int Find(const QString& key) const { return slots_[Probe(key, HashOf(key))].item; }

private:
    struct TSlot {
        quint32 hash = 0;
        int item = -1;  // -1 for a free slot
    };
    static std::size_t HashOf(const QString& key)
    {
        return std::hash<std::u16string_view>()(
            {reinterpret_cast<const char16_t*>(key.utf16()), static_cast<std::size_t>(key.size())});
    }
    // The slot of the key, or the free slot where it would go.
    std::size_t Probe(const QString& key, std::size_t hash) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const TSlot& slot = slots_[i];
            if (slot.item < 0) return i;
            if (slot.hash == static_cast<quint32>(hash) && keys_[static_cast<std::size_t>(slot.item)] == key) return i;
        }
    }
    const std::vector<QString>& keys_;
    std::vector<TSlot> slots_;
};

}  // namespace

void TDepend::Clear()
{
    Sorted.Clear();
    Items.Clear();
    Path.clear();
}

bool TDepend::Check()
{
    return static_cast<int>(Order().size()) == Items.Count();
}

bool TDepend::HasCycle()
{
    Sorted.Clear();
    return !Check();
}

bool TDepend::Sort()
{
    Sorted.Clear();
    const std::vector<int> order = Order();
    if (static_cast<int>(order.size()) != Items.Count()) return false;
    for (int i = 0; i < Items.Count(); ++i) {
        Items[i]->Position = i;
        Items[i]->Owner = this;
    }
    for (int i : order) Sorted.Add(Items[i]);
    return true;
}

std::vector<int> TDepend::Order()
{
    const int n = Items.Count();
    Path.clear();

    // Names are matched by one look-up each, so a list costs time in proportion to the names
    // its items use, not to the square of its length: the table gives the first item of each
    // name, nextOfName the next item of the same name.
    std::vector<QString> names(static_cast<std::size_t>(n));
    std::vector<QString> keys(static_cast<std::size_t>(n));
    TNameTable firstOfName(n, keys);
    std::vector<int> nextOfName(static_cast<std::size_t>(n), -1);
    for (int i = n - 1; i >= 0; --i) {
        names[i] = Items[i]->GetName();
        if (IsBlankText(names[i])) continue;
        keys[i] = AnsiLowerCase(names[i]);
        nextOfName[i] = firstOfName.Push(i);
    }
    auto firstNamed = [&](const QString& name) { return firstOfName.Find(AnsiLowerCase(name)); };

    TDependGraph g;
    g.selfUse.assign(static_cast<std::size_t>(n), 0);
    QStringList used;
    for (int i = 0; i < n; ++i) {
        TBaseDependItem& item = *Items[i];
        item.Visited = true;
        item.Deps.clear();
        auto use = [&](int j) {
            if (j == i)
                g.selfUse[i] = 1;
            else
                item.Deps.push_back(j);
        };
        used.clear();
        if (item.ListUsedNames(used)) {
            for (const QString& name : std::as_const(used)) {
                for (int j = firstNamed(name); j >= 0; j = nextOfName[j]) use(j);
            }
            if (item.Deps.size() > 1) {
                std::sort(item.Deps.begin(), item.Deps.end());
                item.Deps.erase(std::unique(item.Deps.begin(), item.Deps.end()), item.Deps.end());
            }
        } else if (item.DependsOn(QString())) {
            for (int j = 0; j < n; ++j)
                if (!IsBlankText(names[j]) && item.DependsOn(names[j])) use(j);
        }
    }

    g.start.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        for (int d : Items[i]->Deps) ++g.start[d + 1];
    for (int i = 0; i < n; ++i) g.start[i + 1] += g.start[i];
    g.users.resize(static_cast<std::size_t>(g.start[n]));
    {
        std::vector<int> fill(g.start.begin(), g.start.end() - 1);
        for (int i = 0; i < n; ++i)
            for (int d : Items[i]->Deps) g.users[fill[d]++] = i;
    }

    // Of the items whose dependencies are all placed, the one that stands first in the list
    // comes next: the order is the list order wherever the dependencies allow it.
    std::vector<int> waiting(static_cast<std::size_t>(n));
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (int i = 0; i < n; ++i) {
        waiting[i] = static_cast<int>(Items[i]->Deps.size()) + g.selfUse[i];
        if (waiting[i] == 0) ready.push(i);
    }
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(n));
    while (!ready.empty()) {
        const int i = ready.top();
        ready.pop();
        order.push_back(i);
        for (int k = g.start[i]; k < g.start[i + 1]; ++k)
            if (--waiting[g.users[k]] == 0) ready.push(g.users[k]);
    }
    if (static_cast<int>(order.size()) == n) return order;

    // Every item left over waits for another left-over item (or for itself), so following
    // the first such dependency from any of them must come back round.
    std::vector<int> seen(static_cast<std::size_t>(n), -1);
    int cur = static_cast<int>(std::find_if(waiting.begin(), waiting.end(), [](int w) { return w > 0; }) -
                               waiting.begin());
    std::vector<int> walk;
    while (seen[cur] < 0) {
        seen[cur] = static_cast<int>(walk.size());
        walk.push_back(cur);
        if (g.selfUse[cur]) break;
        const std::vector<int>& deps = Items[cur]->Deps;
        cur = *std::find_if(deps.begin(), deps.end(), [&](int d) { return waiting[d] > 0; });
    }
    Path.assign(walk.begin() + seen[cur], walk.end());
    return order;
}

bool TDependItem::DependsOn(const QString& name) const
{
    if (IsBlankText(name)) return !UsedNames.isEmpty();
    return std::any_of(UsedNames.begin(), UsedNames.end(),
                       [&](const QString& used) { return AnsiSameText(used, name); });
}

bool TDependItem::ListUsedNames(QStringList& names) const
{
    names = UsedNames;
    return true;
}

TEvDepend::TEvDepend(TEvaluate& evaluator) : Evaluator(&evaluator)
{
    evaluator.Flags |= TEvaluate::efSyntaxOnly | TEvaluate::efNoTypes | TEvaluate::efCountNames;
}

void TEvDepend::Add(const QString& name, const QString& formula)
{
    auto* item = new TDependItem(AnsiLowerCase(name));
    Items.Add(item);
    if (IsBlankText(formula)) return;
    Evaluator->SetText(formula);
    if (Evaluator->Check().Code) return;
    for (TEvaluate::TEvUsedList& used = Evaluator->UsedNames; !used.AtEnd(); used.Next())
        item->UsedNames.append(used.Current().Name);
}

TNalDepend::TNalDepend(TEvaluate& evaluator) : Evaluator(&evaluator), Graph(evaluator) {}

void TNalDepend::Add(const QString& name, const QString& formula)
{
    Items.Add(new TNalItem{name, formula});
}

void TNalDepend::Rebuild()
{
    Graph.Clear();
    for (int i = 0; i < Items.Count(); ++i) Graph.Add(Items[i]->Name, Items[i]->Formula);
}

bool TNalDepend::Sort()
{
    Rebuild();
    return Graph.Sort();
}

bool TNalDepend::HasCycle()
{
    Rebuild();
    return Graph.HasCycle();
}
