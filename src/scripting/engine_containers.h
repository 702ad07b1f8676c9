#pragma once
// The engine's name tables, counted references and growable arrays. Every name table ignores
// the case of Latin and Cyrillic letters (Ё/ё too); setting a name that exists replaces its
// value and keeps the name as first written.

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// One character with its case folded as the name tables fold it: Latin A-Z and the Cyrillic
// capitals of the Windows-1251 page (А-Я, Ё and the other Slavonic letters) to small letters.
inline char16_t FoldNameChar(char16_t c)
{
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (c >= 0x0410 && c <= 0x042F) return char16_t(c + 0x20);
    if (c >= 0x0400 && c <= 0x040F) return char16_t(c + 0x50);
    if (c == 0x0490) return 0x0491;  // Ґ
    return c;
}

// The folded text of a name.
QString FoldName(const QString& name);
bool SameName(QStringView a, QStringView b);

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(QStringView s) const noexcept
    {
        std::size_t h = 14695981039346656037ull;
        for (QChar c : s) h = (h ^ FoldNameChar(c.unicode())) * 1099511628211ull;
        return h;
    }
    std::size_t operator()(const QString& s) const noexcept { return (*this)(QStringView(s)); }
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return SameName(a, b); }
    bool operator()(const QString& a, const QString& b) const noexcept { return SameName(a, b); }
    bool operator()(const QString& a, QStringView b) const noexcept { return SameName(a, b); }
    bool operator()(QStringView a, const QString& b) const noexcept { return SameName(a, b); }
};

// Counted references: the last holder deletes the object.
template <class T>
using T_HRef = std::shared_ptr<T>;

// A plain pointer that never deletes what it points to.
template <class T>
class T_Ref {
public:
    T_Ref(T* p = nullptr) : p_(p) {}
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_;
};

// A number never given out before: the generation of a name table that was made or changed.
inline std::uint64_t NewTableGeneration()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A table of values by name. Get of a missing name gives the default value.
template <class V>
class T_StrHashTable {
public:
    explicit T_StrHashTable(V defaultValue = V()) : default_(std::move(defaultValue)) {}

    // Changes with every name set, replaced or removed, and differs from that of any other
    // table made before or after: what was found in the table holds while it stays.
    std::uint64_t Generation() const { return generation_; }

    // The value of the name, or null.
    V* Find(QStringView key)
    {
        auto it = cells_.find(key);
        return it == cells_.end() ? nullptr : &it->second;
    }
    const V* Find(QStringView key) const
    {
        auto it = cells_.find(key);
        return it == cells_.end() ? nullptr : &it->second;
    }
    const V& Get(QStringView key) const
    {
        const V* v = Find(key);
        return v ? *v : default_;
    }
    // True when the name was added, false when its value was replaced.
    bool Set(const QString& key, V value)
    {
        generation_ = NewTableGeneration();
        auto it = cells_.find(QStringView(key));
        if (it != cells_.end()) {
            it->second = std::move(value);
            return false;
        }
        cells_.emplace(key, std::move(value));
        return true;
    }
    // The value of the name, added as the default value when the name is missing: one
    // search for both. The caller may write the value through the reference, so the table
    // counts as changed.
    V& Slot(const QString& key)
    {
        generation_ = NewTableGeneration();
        return cells_.try_emplace(key, default_).first->second;
    }
    // Room for that many names without growing.
    void Reserve(std::size_t count) { cells_.reserve(count); }
    bool Remove(QStringView key)
    {
        auto it = cells_.find(key);
        if (it == cells_.end()) return false;
        generation_ = NewTableGeneration();
        cells_.erase(it);
        return true;
    }
    void Clear()
    {
        generation_ = NewTableGeneration();
        cells_.clear();
    }
    std::size_t Count() const { return cells_.size(); }
    bool IsEmpty() const { return cells_.empty(); }

    // Names as first written, with their values, in no set order.
    template <class F>
    void ForEach(F&& f) const
    {
        for (const auto& [k, v] : cells_) f(k, v);
    }

private:
    std::unordered_map<QString, V, NameHash, NameEqual> cells_;
    V default_;
    std::uint64_t generation_ = NewTableGeneration();
};

// A table of counted objects by name; a missing name gives an empty handle.
template <class T>
using T_StrRefHashTable = T_StrHashTable<T_HRef<T>>;

// A growable array: indexing past the end grows it to the larger of the index + 1 and twice
// its size, with default items.
template <class T>
class T_Array {
public:
    explicit T_Array(std::size_t capacity = 0)
        : items_(capacity ? std::make_unique<T[]>(capacity) : nullptr), capacity_(capacity)
    {
    }
    T_Array(const T_Array& o) : T_Array(o.capacity_) { std::copy_n(o.items_.get(), capacity_, items_.get()); }
    T_Array(T_Array&&) noexcept = default;
    T_Array& operator=(const T_Array& o)
    {
        if (this != &o) *this = T_Array(o);
        return *this;
    }
    T_Array& operator=(T_Array&&) noexcept = default;
    virtual ~T_Array() = default;

    T& operator[](std::size_t index)
    {
        if (index >= capacity_) Grow(index + 1);
        return items_[index];
    }
    void Grow(std::size_t n)
    {
        const std::size_t capacity = std::max(n, capacity_ * 2);
        auto items = std::make_unique<T[]>(capacity);
        std::move(items_.get(), items_.get() + capacity_, items.get());
        items_ = std::move(items);
        capacity_ = capacity;
    }
    std::size_t Capacity() const { return capacity_; }

private:
    std::unique_ptr<T[]> items_;
    std::size_t capacity_;
};

// A list of items, added at the end; indexes below Count() are the caller's to check.
template <class T>
class T_List {
public:
    explicit T_List(std::size_t capacity = 0) { items_.reserve(capacity); }
    virtual ~T_List() = default;

    std::size_t Add(T item)
    {
        // A list that outgrows its first room (a call of many arguments) takes room for 16 at
        // once instead of doubling its way there.
        if (items_.size() == items_.capacity() && items_.capacity() < 16) items_.reserve(16);
        items_.push_back(std::move(item));
        return items_.size() - 1;
    }
    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }
    std::size_t Count() const { return items_.size(); }
    void Clear() { items_.clear(); }
    void Swap(T_List& other) noexcept { items_.swap(other.items_); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    std::vector<T> items_;
};
