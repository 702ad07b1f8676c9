#pragma once
// Queries kept by a key of their caller's (an alias, a database and text), so that the next run
// of the same text reuses the prepared statement and its field definitions; each run reads
// afresh. At most `limit` are kept, the oldest let go first. A list of them lives as long as
// the program: at exit the sessions its queries would close are gone.

#include "platform/db/query.h"

#include <memory>
#include <utility>
#include <vector>

template <class TKey>
class TKeptQueries {
public:
    explicit TKeptQueries(size_t limit) : limit_(limit) {}

    // The query kept under a key `same` finds; a new one under `key` when none is (`made`).
    template <class TSame>
    TQuery& Get(const TKey& key, TSame&& same, bool& made)
    {
        made = false;
        for (auto& [k, query] : kept_)
            if (same(k)) return *query;
        if (kept_.size() >= limit_) kept_.erase(kept_.begin());
        made = true;
        return *kept_.emplace_back(key, std::make_unique<TQuery>()).second;
    }

private:
    size_t limit_;
    std::vector<std::pair<TKey, std::unique_ptr<TQuery>>> kept_;
};
