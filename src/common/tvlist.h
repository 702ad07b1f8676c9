#pragma once
// TBaseTVList: a growable block of fixed-size elements; derived lists free their elements.

#include <cstdint>

class TBaseTVList {
public:
    explicit TBaseTVList(int itemSize);
    virtual ~TBaseTVList();
    TBaseTVList(const TBaseTVList&) = delete;
    TBaseTVList& operator=(const TBaseTVList&) = delete;

    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }
    // Adds one element at the end and returns the block, which may have moved.
    void* Grow();
    // Raises EListError for an index outside the elements in use.
    void CheckIndex(int index) const;
    void* Item(int index) const;
    // Frees every element, then the block.
    void FreeAll();

protected:
    virtual void FreeItem(int index) = 0;

    int32_t FCapacity = 0;
    int32_t FCount = 0;
    void* FData = nullptr;
    int16_t FItemSize;
};
