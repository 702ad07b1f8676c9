/*
 * Moves compiled items and releases their identifiers; OwnsId passes to the target and is cleared
 * in the source, so that two items do not release the same identifier.
 */
#include "formula/pol_list.h"

#include "formula/ev_ids.h"

TPolItem::TPolItem(TPolItem&& other) noexcept
    : Value(std::move(other.Value)), ArgCount(other.ArgCount), Kind(other.Kind),
      OwnsId(other.OwnsId), Branch(std::move(other.Branch)), Id(other.Id)
{
    other.OwnsId = false;
}

TPolItem& TPolItem::operator=(TPolItem&& other) noexcept
{
    if (this == &other) return *this;
    // Must precede the overwriting of Id, or the identifier held so far would stay unreleased.
    ReleaseOwnedId();
    Value = std::move(other.Value);
    ArgCount = other.ArgCount;
    Kind = other.Kind;
    OwnsId = other.OwnsId;
    Branch = std::move(other.Branch);
    Id = other.Id;
    other.OwnsId = false;
    return *this;
}

TPolItem::~TPolItem() { ReleaseOwnedId(); }

void TPolItem::ReleaseOwnedId()
{
    if (OwnsId && Id && Id->Owner()) Id->Owner()->ReleaseId(Id);
    OwnsId = false;
}

TPolItem& TPolList::Add(TPolItem&& item)
{
    TPolItem& added = items_.emplace_back(std::move(item));
    // Set on the stored item, whatever flag the argument came with.
    added.OwnsId = true;
    return added;
}
