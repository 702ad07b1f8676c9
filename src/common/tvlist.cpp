#include "common/tvlist.h"

#include "common/common_messages.h"
#include "platform/base/exception.h"

#include <cstdlib>
#include <new>

TBaseTVList::TBaseTVList(int itemSize) : FItemSize(static_cast<int16_t>(itemSize)) {}

// A derived list frees its elements in its own destructor (its FreeItem is gone here).
TBaseTVList::~TBaseTVList() { std::free(FData); }

void* TBaseTVList::Grow()
{
    if (FCount >= FCapacity) {
        const int32_t grown = FCapacity + (FCapacity > 8 ? 16 : FCapacity > 4 ? 8 : 4);
        void* data = std::realloc(FData, static_cast<size_t>(grown) * FItemSize);
        if (!data) throw std::bad_alloc();
        FData = data;
        FCapacity = grown;
    }
    ++FCount;
    return FData;
}

void TBaseTVList::CheckIndex(int index) const
{
    // A negative index is as far outside the block as one past the end.
    if (index < 0 || index >= FCount)
        throw EListError(CommonMessage(CommonText::VListIndexError));
}

void* TBaseTVList::Item(int index) const
{
    CheckIndex(index);
    return static_cast<char*>(FData) + static_cast<size_t>(index) * FItemSize;
}

void TBaseTVList::FreeAll()
{
    for (int i = 0; i < FCount; ++i) FreeItem(i);
    std::free(FData);
    FData = nullptr;
    FCount = 0;
    FCapacity = 0;
}
