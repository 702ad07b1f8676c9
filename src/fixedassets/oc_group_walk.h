#pragma once
// The walk down a tree of codes kept as parent links (asset groups, departments), one level
// at a time, shared by the amortisation engine and the report conditions.

#include <QSet>

#include <vector>

// The code and every code below it, level by level: `childrenOf` is given the codes of one
// level and answers the codes whose parent is among them, in the order they come. A code met
// before (a group that is its own parent, a cycle of parents) is left out, so every code is
// listed once and the walk always ends. Errors of `childrenOf` reach the caller.
template <class Code, class ChildrenOf>
std::vector<Code> WalkCodeTree(const Code& root, ChildrenOf&& childrenOf)
{
    std::vector<Code> codes{root};
    QSet<Code> seen{root};
    std::vector<Code> level{root};
    while (!level.empty()) {
        std::vector<Code> next;
        for (const Code& code : childrenOf(static_cast<const std::vector<Code>&>(level))) {
            if (seen.contains(code)) continue;
            seen.insert(code);
            codes.push_back(code);
            next.push_back(code);
        }
        level = std::move(next);
    }
    return codes;
}
