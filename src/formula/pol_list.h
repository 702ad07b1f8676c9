#pragma once
// The compiled Polish form of a formula: a flat list of items that the calculation runs on a
// value stack; a branch of a conditional is a sub-list held by its item.

#include "formula/number_value.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class TEvId;
class TPolList;

// Item kinds beyond the operator codes of number_value.h.
enum : quint8 {
    pkOperand = 0,
    pkCall = 8,     // arguments already in their declared types
    pkRawCall = 9,  // resolved by the calculation; raw bracket arguments or none
    pkIf = 20,
    pkEmpty = 21,
    pkBranch = 22,
    pkMin = 23,
    pkMax = 24,
};

struct TPolItem {
    TPolItem() = default;
    // Moving takes the branch and the identifier with their ownership.
    TPolItem(TPolItem&& other) noexcept;
    TPolItem& operator=(TPolItem&& other) noexcept;
    TPolItem(const TPolItem&) = delete;
    TPolItem& operator=(const TPolItem&) = delete;
    // Releases an owned identifier through its set.
    ~TPolItem();

    // An operand's value; a call's name as written with the result type; an operator's 0
    // at the operator's position.
    Number_Value Value;
    qint32 ArgCount = 0;
    quint8 Kind = pkOperand;
    bool OwnsId = false;
    std::unique_ptr<TPolList> Branch;
    TEvId* Id = nullptr;

private:
    void ReleaseOwnedId();
};

class TPolList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    TPolItem& Items(int index) { return items_[static_cast<std::size_t>(index)]; }
    const TPolItem& Items(int index) const { return items_[static_cast<std::size_t>(index)]; }
    // Appends the item, which then owns its identifier; returns the appended item.
    TPolItem& Add(TPolItem&& item);
    void Clear() { items_.clear(); }

private:
    std::vector<TPolItem> items_;
};
