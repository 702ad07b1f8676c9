#pragma once
// TBaseRefCnt: the base of objects shared by counted references; the last release deletes.

#include <cstdint>

// A new object holds one reference, its creator's.
class TBaseRefCnt {
public:
    TBaseRefCnt() = default;
    virtual ~TBaseRefCnt() = default;
    TBaseRefCnt(const TBaseRefCnt&) = delete;
    TBaseRefCnt& operator=(const TBaseRefCnt&) = delete;

    void AddRef() { ++FRefCount; }
    // Deletes the object when this was the last reference.
    void Release()
    {
        if (FRefCount-- == 1) delete this;
    }
    int32_t RefCount() const { return FRefCount; }

private:
    int32_t FRefCount = 1;
};
