/*
 * Resizing gathers the items in use at the front of the block, copies that front into a new zeroed
 * block and prepares the rest, which for the slot pool means rebuilding its free list. Taking a
 * slot grows the pool only when the free list is empty, and giving one back may shrink it. Both
 * can move slots, so a pointer into the block must not be kept across them; the engine's line
 * entries are corrected as slots move.
 */
#include "reports/browse_lines.h"

#include "reports/browse_engine.h"

#include <algorithm>

namespace {

constexpr int kNoSlot = -1;

qint32 ReadInt32(const char* p)
{
    qint32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void WriteInt32(char* p, qint32 v) { std::memcpy(p, &v, sizeof v); }

qint16 ReadInt16(const char* p)
{
    qint16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void WriteInt16(char* p, qint16 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

qsizetype TDynBuf::RoundedBytes(int n) const
{
    if (n <= 0 || itemSize_ <= 0) return 0;
    if (grainInBytes_) {
        const qsizetype bytes = qsizetype(n) * itemSize_;
        // With 100-byte items and a grain of 2048, 21 items need 2100 bytes, which round up to
        // 4096 and give a capacity of 40.
        return (bytes + grain_ - 1) / grain_ * grain_;
    }
    return qsizetype((n + grain_ - 1) / grain_ * grain_) * itemSize_;
}

void TDynBuf::Resize(int n)
{
    const qsizetype wanted = RoundedBytes(n);
    if (wanted == RoundedBytes(capacity_) && (wanted == 0 || !data_.empty())) return;
    if (wanted == 0) {
        data_.clear();
        data_.shrink_to_fit();
        capacity_ = 0;
        return;
    }
    // Compact has to run before the copy, because shrinking cuts off the tail and a slot in use
    // there would be lost.
    const int kept = std::min(Compact(), int(wanted / itemSize_));
    std::vector<char> block(size_t(wanted), 0);
    // The block keeps its contents as far as they fit (what is in use leads it).
    std::copy_n(data_.begin(), std::min(qsizetype(data_.size()), wanted), block.begin());
    data_.swap(block);
    capacity_ = int(wanted / itemSize_);
    InitItems(data_.data(), kept, capacity_ - 1);
}

int TPoolBuf::Take(int line)
{
    if (freeHead_ == kNoSlot) {
        Resize(used_ + 1);
        if (freeHead_ == kNoSlot) {
            BrowseInternalError(BrowseModule::Pool, 183);
            return -1;
        }
    }
    const int offset = freeHead_;
    freeHead_ = NextFree(offset);
    SetLineOf(offset, line);
    ++used_;
    return offset;
}

void TPoolBuf::Give(int line, int offset)
{
    if (offset < 0 || offset + ItemSize() > Bytes()) return;
    if (--used_ < 0) {
        used_ = 0;
        BrowseInternalError(BrowseModule::Pool, 204);
        return;
    }
    if (LineOf(offset) != line) {
        ++used_;
        BrowseInternalError(BrowseModule::Pool, 205);
        return;
    }
    Push(offset);
    Resize(used_);
    // Freeing the block runs neither Compact nor InitItems, so the head would still name a slot
    // that is gone.
    if (Capacity() == 0) freeHead_ = kNoSlot;
}

void TPoolBuf::Clear()
{
    used_ = 0;
    freeHead_ = kNoSlot;
    Resize(0);
}

qint16 TPoolBuf::LineOf(int offset) const { return ReadInt16(Data() + offset); }

void TPoolBuf::SetLineOf(int offset, int line) { WriteInt16(Data() + offset, qint16(line)); }

int TPoolBuf::NextFree(int offset) const { return ReadInt32(Data() + offset + 2); }

void TPoolBuf::Push(int offset)
{
    SetLineOf(offset, -1);
    WriteInt32(Data() + offset + 2, freeHead_);
    freeHead_ = offset;
}

// Moves the highest used slot into the lowest free one until the two searches meet: of slots 0 to
// 3 with 1 and 2 free, slot 3 goes to 1. The free list is dropped here and InitItems rebuilds it.
int TPoolBuf::Compact()
{
    const int size = ItemSize();
    int low = 0;
    int high = Capacity() - 1;
    for (;;) {
        while (low < high && LineOf(low * size) != -1) ++low;
        while (high > low && LineOf(high * size) == -1) --high;
        if (low >= high) break;
        char* from = Data() + qsizetype(high) * size;
        char* to = Data() + qsizetype(low) * size;
        std::memcpy(to, from, size_t(size));
        SetLineOf(high * size, -1);
        // The line index was copied with the slot, so it tells which line entry must take the new
        // offset.
        engine_.SetLineSlot(LineOf(low * size), low * size);
    }
    freeHead_ = kNoSlot;
    return used_;
}

void TPoolBuf::InitItems(char* data, int kept, int last)
{
    Q_UNUSED(data);
    freeHead_ = kNoSlot;
    // Pushing from the end down leaves the lowest free slot at the head.
    for (int i = last; i >= kept; --i) Push(i * ItemSize());
}
