#include "formula/ev_depend.h"

#include "formula/evaluate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Pair {
    const char16_t* name;
    const char16_t* formula;
};

// The names of the sorted items, in calculation order; empty when the sort refused.
QStringList SortedNames(TNalDepend& list)
{
    QStringList out;
    if (!list.Sort()) return out;
    for (int i = 0; i < list.Graph.Sorted.Count(); ++i) {
        const int at = list.Graph.Sorted[i]->Position;
        out << list.Items[at]->Name;
    }
    return out;
}

}  // namespace

TEST(Depend, CalculationOrder)
{
    struct Case {
        std::vector<Pair> items;
        QStringList order;
    };
    const Case cases[] = {
        // A name that is no item is no dependency.
        {{{u"x", u"y * 2"}, {u"y", u"summa"}}, {"y", "x"}},
        // Every item uses the next one: the order is the list turned round.
        {{{u"a", u"b + 1"}, {u"b", u"c + 1"}, {u"c", u"d + 1"}, {u"d", u"1"}}, {"d", "c", "b", "a"}},
        // Items that use nothing keep their list order, among themselves and around the rest.
        {{{u"p", u"1"}, {u"q", u"2"}, {u"r", u"p + q"}, {u"s", u"3"}}, {"p", "q", "r", "s"}},
        // The weights of the old sort put b first here although b uses a.
        {{{u"b", u"a + c"}, {u"a", u"1"}, {u"c", u"a * 2"}, {u"z", u"7"}}, {"a", "c", "b", "z"}},
        // An item moves only as far as its dependencies require.
        {{{u"a", u"c"}, {u"b", u"1"}, {u"c", u"1"}}, {"b", "c", "a"}},
        // Letter case: an item written in capitals is used by a formula in small letters.
        {{{u"TOTAL", u"base * 2"}, {u"Base", u"5"}, {u"w", u"total + 1"}}, {"Base", "TOTAL", "w"}},
        // A blank name is never a dependency; a blank formula and a syntax error use nothing.
        {{{u"u", u"v + 1"}, {u" ", u"u + 1"}, {u"v", u"   "}, {u"e", u"u + (("}}, {"v", "u", " ", "e"}},
        // A name used through a function call counts; the function's own name is no item.
        {{{u"f", u"round(g, 2)"}, {u"g", u"1 / 3"}}, {"g", "f"}},
        // Two items with one name: a user waits for both.
        {{{u"m", u"n"}, {u"n", u"1"}, {u"N", u"2"}}, {"n", "N", "m"}},
    };
    for (const Case& c : cases) {
        TEvaluate ev;
        TNalDepend list(ev);
        for (const Pair& p : c.items) list.Add(QString::fromUtf16(p.name), QString::fromUtf16(p.formula));
        EXPECT_EQ(SortedNames(list), c.order) << c.order.join(u' ').toStdString();
        EXPECT_FALSE(list.HasCycle());
    }
}

TEST(Depend, CirclesAreRefused)
{
    struct Case {
        std::vector<Pair> items;
        std::vector<int> circle;  // the path the search leaves
    };
    const Case cases[] = {
        {{{u"a", u"b + 1"}, {u"b", u"a * 2"}}, {0, 1}},
        {{{u"self", u"self + 1"}, {u"other", u"1"}}, {0}},
        {{{u"ok", u"1"}, {u"x", u"y"}, {u"y", u"z + ok"}, {u"z", u"X"}}, {1, 2, 3}},
        // A circle further down blocks the items that use it as well.
        {{{u"top", u"k"}, {u"k", u"l"}, {u"l", u"k"}}, {1, 2}},
    };
    for (const Case& c : cases) {
        TEvaluate ev;
        TNalDepend list(ev);
        for (const Pair& p : c.items) list.Add(QString::fromUtf16(p.name), QString::fromUtf16(p.formula));
        EXPECT_FALSE(list.Sort());
        EXPECT_EQ(list.Graph.Sorted.Count(), 0);
        EXPECT_EQ(list.Graph.Path, c.circle);
        EXPECT_TRUE(list.HasCycle());
        EXPECT_EQ(list.Graph.Sorted.Count(), 0);
    }
}

TEST(Depend, ItemsThatCannotListTheirNamesAreAskedByName)
{
    // An item of the generic graph that only answers DependsOn.
    class Asked : public TDependNamedItem {
    public:
        Asked(QString name, QStringList uses) : TDependNamedItem(std::move(name)), uses_(std::move(uses)) {}
        bool DependsOn(const QString& name) const override
        {
            return name.trimmed().isEmpty() ? !uses_.isEmpty() : uses_.contains(name, Qt::CaseInsensitive);
        }

    private:
        QStringList uses_;
    };
    TDepend graph;
    graph.Items.Add(new Asked(QStringLiteral("a"), {QStringLiteral("B")}));
    graph.Items.Add(new Asked(QStringLiteral("b"), {}));
    graph.Items.Add(new Asked(QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(graph.Sort());
    ASSERT_EQ(graph.Sorted.Count(), 3);
    EXPECT_EQ(graph.Sorted[0]->GetName(), u"b");
    EXPECT_EQ(graph.Sorted[1]->GetName(), u"a");
    EXPECT_EQ(graph.Sorted[2]->GetName(), u"c");
    EXPECT_EQ(graph.Items[2]->Deps, (std::vector<int>{0, 1}));
    EXPECT_EQ(graph.Items[2]->Position, 2);
    EXPECT_EQ(graph.Items[2]->Owner, &graph);

    graph.Items.Add(new Asked(QStringLiteral("d"), {QStringLiteral("d")}));
    EXPECT_TRUE(graph.HasCycle());
    EXPECT_EQ(graph.Path, std::vector<int>{3});
}

TEST(Depend, TheGraphListsNamesWithoutResolvingThem)
{
    TEvaluate ev;
    TEvDepend graph(ev);
    EXPECT_EQ(ev.Flags & 0x25u, 0x25u);
    graph.Add(QStringLiteral("Итог"), QStringLiteral("Сумма + НДС('x') + сумма"));
    ASSERT_EQ(graph.Items.Count(), 1);
    const auto* item = static_cast<TDependItem*>(graph.Items[0]);
    EXPECT_EQ(item->Name, u"итог");
    EXPECT_EQ(item->UsedNames, (QStringList{QStringLiteral("ндс"), QStringLiteral("сумма")}));
    EXPECT_TRUE(item->DependsOn(QStringLiteral("СУММА")));
    EXPECT_TRUE(item->DependsOn(QString()));
    EXPECT_FALSE(item->DependsOn(QStringLiteral("итог")));
    graph.Clear();
    EXPECT_EQ(graph.Items.Count(), 0);
}

TEST(Depend, LongListsNeitherHangNorOverflow)
{
    // 10,000 items in one chain, each using the one after it, and a chain closed into a circle.
    constexpr int n = 10000;
    TEvaluate ev;
    TNalDepend list(ev);
    for (int i = 0; i < n; ++i)
        list.Add(QStringLiteral("v%1").arg(i), i + 1 < n ? QStringLiteral("v%1 + v%1").arg(i + 1) : QStringLiteral("1"));
    ASSERT_TRUE(list.Sort());
    ASSERT_EQ(list.Graph.Sorted.Count(), n);
    EXPECT_EQ(list.Graph.Sorted[0]->Position, n - 1);
    EXPECT_EQ(list.Graph.Sorted[n - 1]->Position, 0);

    list.Items[n - 1]->Formula = QStringLiteral("v0");
    EXPECT_TRUE(list.HasCycle());
    EXPECT_EQ(static_cast<int>(list.Graph.Path.size()), n);
}
