#pragma once
// The two buffers of the browse engine. TDynBuf is a growable array of fixed-size items kept
// in one byte block, sized in grains; TPoolBuf is the pool of line slots with its free list.
// A slot holds, in order: the 16-bit index of the line that owns it (-1 while free), the row
// data of the row source (while free its first 4 bytes hold the byte offset of the next free
// slot, -1 at the end), then the cell texts at the offsets their columns give.

#include <QtGlobal>

#include <cstring>
#include <vector>

class TBrowseEngine;

class TDynBuf {
public:
    TDynBuf(int itemSize, int grain, bool grainInBytes)
        : itemSize_(itemSize), grain_(grain), grainInBytes_(grainInBytes) {}
    virtual ~TDynBuf() = default;
    TDynBuf(const TDynBuf&) = delete;
    TDynBuf& operator=(const TDynBuf&) = delete;

    // Makes room for n items, rounded up to the grain; 0 frees the block. The items in use
    // (Compact tells how many lead the block) are kept; InitItems prepares the new ones.
    void Resize(int n);

    char* Data() { return data_.data(); }
    const char* Data() const { return data_.data(); }
    int ItemSize() const { return itemSize_; }
    // Only while the block is empty.
    void SetItemSize(int size) { itemSize_ = size; }
    int Capacity() const { return capacity_; }
    qsizetype Bytes() const { return qsizetype(data_.size()); }

protected:
    // How many leading items are in use (after moving them there).
    virtual int Compact() { return 0; }
    // The items from `kept` to `last` are new.
    virtual void InitItems(char* data, int kept, int last)
    {
        Q_UNUSED(data);
        Q_UNUSED(kept);
        Q_UNUSED(last);
    }

private:
    qsizetype RoundedBytes(int n) const;

    std::vector<char> data_;
    int itemSize_;
    int capacity_ = 0;
    int grain_;
    bool grainInBytes_;
};

class TPoolBuf final : public TDynBuf {
public:
    static constexpr int kGrainBytes = 2048;
    // The smallest slot: the line index and the free link.
    static constexpr int kMinSlot = 6;

    explicit TPoolBuf(TBrowseEngine& engine) : TDynBuf(kMinSlot, kGrainBytes, true), engine_(engine) {}

    // The byte offset of a slot taken for line n; -1 when none could be had.
    int Take(int line);
    // Gives back the slot of line n and shrinks the pool to the slots in use.
    void Give(int line, int offset);
    // Frees every slot.
    void Clear();

    qint16 LineOf(int offset) const;
    void SetLineOf(int offset, int line);
    int FreeHead() const { return freeHead_; }
    int NextFree(int offset) const;
    int Used() const { return used_; }

protected:
    int Compact() override;
    void InitItems(char* data, int kept, int last) override;

private:
    void Push(int offset);

    TBrowseEngine& engine_;
    int freeHead_ = -1;
    int used_ = 0;
};
