#pragma once
// The dependency graph of named formulas: puts a list of named items in an order in which
// every item comes after the items whose names it uses, and refuses a list whose items use
// each other in a circle. TNalDepend is the list of (name, formula) pairs its users fill;
// TEvDepend learns the names a formula uses from a syntax-only compilation.
// Used on the user-interface thread only, like the evaluator it drives.

#include "common/tlist.h"

#include <QString>
#include <QStringList>

#include <vector>

class TEvaluate;

class TDepend {
public:
    class TBaseDependItem {
    public:
        virtual ~TBaseDependItem() = default;
        // A blank name asks whether the item uses any name at all.
        virtual bool DependsOn(const QString& name) const = 0;
        virtual QString GetName() const = 0;
        // The names the item uses, when it can list them: the graph then finds the items of
        // those names directly instead of asking every item about every other one.
        virtual bool ListUsedNames(QStringList& names) const
        {
            (void)names;
            return false;
        }

        bool Visited = false;  // the last search has looked at the item
        // Indexes in TDepend::Items of the items this one uses, ascending; the item itself,
        // when it uses its own name, is no entry: that is a circle.
        std::vector<int> Deps;
        TDepend* Owner = nullptr;
        int Position = 0;  // the index in TDepend::Items, set by a successful Sort
    };

    class TListDepend : public TTList<TBaseDependItem> {
    public:
        explicit TListDepend(bool owns) : TTList<TBaseDependItem>(owns) {}
    };

    TDepend() = default;
    virtual ~TDepend() = default;
    TDepend(const TDepend&) = delete;
    TDepend& operator=(const TDepend&) = delete;

    // True with Sorted in calculation order when there is no circle; false with Sorted empty.
    // Among items that do not depend on each other the list order is kept: an item moves
    // only as far as the items it uses require.
    bool Sort();
    // True when items use each other in a circle, an item that uses its own name included.
    bool HasCycle();
    // True when there is no circle. After a circle Path holds its items' indexes in the
    // order of use: each entry uses the next and the last uses the first.
    bool Check();
    void Clear();

    TListDepend Items{true};
    TListDepend Sorted{false};
    std::vector<int> Path;

private:
    // The items in calculation order, or fewer than all of them when there is a circle.
    std::vector<int> Order();
    void FindCircle(const std::vector<int>& pending);
};

class TDependNamedItem : public TDepend::TBaseDependItem {
public:
    explicit TDependNamedItem(QString name) : Name(std::move(name)) {}
    QString GetName() const override { return Name; }

    QString Name;
};

// An item whose dependencies are the names its formula uses, compared ignoring letter case.
class TDependItem : public TDependNamedItem {
public:
    using TDependNamedItem::TDependNamedItem;
    bool DependsOn(const QString& name) const override;
    bool ListUsedNames(QStringList& names) const override;

    QStringList UsedNames;
};

// The graph over an evaluator that it switches to listing the names of formulas without
// resolving or type-checking them; the evaluator serves the graph from then on.
class TEvDepend : public TDepend {
public:
    explicit TEvDepend(TEvaluate& evaluator);

    // A formula that does not compile gives an item that uses nothing.
    void Add(const QString& name, const QString& formula);

    TEvaluate* Evaluator;
};

// The list of named formulas; every answer is computed anew from the pairs.
class TNalDepend {
public:
    struct TNalItem {
        QString Name;
        QString Formula;
    };

    explicit TNalDepend(TEvaluate& evaluator);

    void Add(const QString& name, const QString& formula);
    // After a true answer Graph.Sorted lists the items in calculation order and each
    // entry's Position is the index of its pair in Items.
    bool Sort();
    bool HasCycle();
    void Rebuild();

    TTList<TNalItem> Items{true};
    TEvaluate* Evaluator;
    TEvDepend Graph;
};
