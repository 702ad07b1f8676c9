/*
 * Keeps untyped pointers and, while FOwns is set, frees each item through the derived class's
 * FreeItem before its entry goes. Local guard objects do the removal in their destructors, so the
 * entries are dropped on normal exit and on exceptions alike. Clear and FreeAll both work through
 * DeleteRange.
 */
#include "common/tlist.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/prompts.h"
#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"

#include <algorithm>

void TBaseTTList::RaiseListIndexError(int index)
{
    throw EListError(RtlMessage(RtlText::ListIndexError, QString::number(index)));
}

TBaseTTList::TBaseTTList(bool owns) : FOwns(owns) {}

// Frees no items: FreeItem of the derived class can no longer be reached here, so a derived list
// has to clear itself in its own destructor.
TBaseTTList::~TBaseTTList() = default;

void* TBaseTTList::PointerAt(int index) const
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return FList[index];
}

int TBaseTTList::IndexOfPointer(const void* item) const
{
    auto it = std::find(FList.begin(), FList.end(), item);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TBaseTTList::FreeOwned(int index)
{
    try {
        // Only the program's Exception is caught; other exceptions pass on to the caller.
        FreeItem(index);
    } catch (const Exception&) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                             CommonMessage(CommonText::ListItemDeleteError), mbOK, mrOk);
    }
}

void TBaseTTList::Delete(int index)
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    // The entry goes even when a foreign exception leaves the item's destructor: the object
    // is gone by then, and keeping its pointer would free it a second time later.
    struct Remove {
        std::vector<void*>& list;
        int index;
        ~Remove() { list.erase(list.begin() + index); }
    } remove{FList, index};
    // FreeItem reads the pointer from the list, so the entry must stay until this returns.
    if (FOwns) FreeOwned(index);
}

void TBaseTTList::DeleteRange(int first, int last)
{
    // An empty range leaves before the bounds check, which lets Clear pass 0 and -1 for an empty
    // list.
    if (first > last) return;
    if (first < 0 || last >= Count()) RaiseListIndexError(first < 0 ? first : last);
    struct PackOnExit {
        TBaseTTList& list;
        ~PackOnExit() { list.Pack(); }
    } pack{*this};
    // Entries are set to null rather than erased, so the indexes hold during the loop; Pack then
    // closes the gaps in one pass. It drops every null in the list, also those outside the range.
    for (int i = last; i >= first; --i) {
        struct Null {
            void*& entry;
            ~Null() { entry = nullptr; }
        } null{FList[i]};
        if (FOwns) FreeOwned(i);
    }
}

void TBaseTTList::Pack()
{
    FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end());
}

void TBaseTTList::Clear() { DeleteRange(0, Count() - 1); }

bool TBaseTTList::FreeAll()
{
    const bool owned = FOwns;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{FOwns, owned};
    // Set only for this deletion; the guard above puts the old flag back even after an exception.
    FOwns = true;
    DeleteRange(0, Count() - 1);
    return owned;
}

void TBaseTTList::Exchange(int i, int j)
{
    if (i < 0 || i >= Count()) RaiseListIndexError(i);
    if (j < 0 || j >= Count()) RaiseListIndexError(j);
    std::swap(FList[i], FList[j]);
}
