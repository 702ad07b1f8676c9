#pragma once
// The owning list behind the collections of a table description: items in order, typed
// access by position and a typed append.

#include <memory>
#include <vector>

template <class T>
class TTblCollection {
public:
    TTblCollection() = default;
    virtual ~TTblCollection() = default;
    TTblCollection(const TTblCollection&) = delete;
    TTblCollection& operator=(const TTblCollection&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    T* GetItem(int index) const
    {
        return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
    }
    T* Add()
    {
        T* item = items_.emplace_back(std::make_unique<T>()).get();
        Added(*item);
        return item;
    }
    void Delete(int index)
    {
        if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
    }
    void Clear() { items_.clear(); }
    T* Append(std::unique_ptr<T> item)
    {
        T* raw = items_.emplace_back(std::move(item)).get();
        Added(*raw);
        return raw;
    }
    // Takes an item out of the collection and gives it to the caller.
    std::unique_ptr<T> Extract(int index)
    {
        if (index < 0 || index >= Count()) return nullptr;
        std::unique_ptr<T> item = std::move(items_[static_cast<size_t>(index)]);
        items_.erase(items_.begin() + index);
        return item;
    }
    void Move(int from, int to)
    {
        if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) return;
        std::unique_ptr<T> item = Extract(from);
        items_.insert(items_.begin() + to, std::move(item));
    }
    int IndexOf(const T* item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (items_[static_cast<size_t>(i)].get() == item) return i;
        return -1;
    }
    // Replaces the items by copies of the source's (each item's Assign).
    void Assign(const TTblCollection& source)
    {
        if (&source == this) return;
        std::vector<std::unique_ptr<T>> copy;
        copy.reserve(source.items_.size());
        for (const auto& item : source.items_) {
            copy.push_back(std::make_unique<T>());
            Added(*copy.back());
            copy.back()->Assign(*item);
        }
        items_ = std::move(copy);
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    // Lets a collection tie a new item to its holder.
    virtual void Added(T&) {}

private:
    std::vector<std::unique_ptr<T>> items_;
};
