// The row store of a report: rows packed in blocks of 16384 bytes, their 20-byte descriptors
// growing up from the 28-byte block header and their data growing down from the block's end.
// Texts are kept in UTF-8 (the store never leaves memory); a plain fixed number formed for the
// store is kept as its number, and its text is written when the row is loaded. Only the current block is written;
// earlier rows are never copied.

#include "reports/report_rows.h"

#include "common/report_alignment.h"
#include "platform/base/format_settings.h"
#include "platform/base/plain_fixed.h"
#include "platform/base/sysutils.h"
#include "reports/rcanvas.h"
#include "reports/report_columns.h"
#include "reports/xreport.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

const QString kModule = QStringLiteral("..\\reports\\XReport");
constexpr int kNoColumnLine = 4517;
constexpr int kNoItemLine = 4564;
constexpr int kBadBlockLine = 4592;
constexpr int kFreedCountLine = 4627;
constexpr int kBadRowLine = 4703;

// The kind of a cell's payload (header byte 15): a UTF-8 text with its NUL, or a plain fixed
// number kept as its double, its places and the decimal separator (TXRCell::TextPending).
constexpr std::uint8_t kTextCell = 0;
constexpr std::uint8_t kNumberCell = 1;
// A number cell: a byte of its places (bits 0-3), the separator (bit 4: a comma, else a full
// stop) and its kind (bit 5: the number in units of its last place follows in zigzag form in
// as few little-endian bytes as it needs, else its double's eight bytes).
constexpr std::uint8_t kCommaBit = 0x10;
constexpr std::uint8_t kUnitsBit = 0x20;
constexpr quint32 kMaxNumberCellSize = 9;
static_assert(std::endian::native == std::endian::little, "number cells keep their units' low bytes first");

// Writes the pending number of the cell (room for kMaxNumberCellSize bytes); the bytes written.
[[gnu::always_inline]] inline quint32 PutNumberCell(const TXRCell& cell, std::uint8_t* out)
{
    std::uint8_t head = std::uint8_t(cell.PendingPlaces);
    if (DecimalSeparator == u',') head |= kCommaBit;
    if (!cell.PendingExact) {
        out[0] = head;
        std::memcpy(out + 1, &cell.PendingNumber, sizeof(double));
        return 9;
    }
    out[0] = std::uint8_t(head | kUnitsBit);
    // Zigzag (the sign in the lowest bit), then as many low bytes as it needs.
    const quint64 v = (quint64(cell.PendingUnits) << 1) ^ quint64(cell.PendingUnits >> 63);
    const quint32 bytes = quint32(64 - std::countl_zero(v | 1) + 7) / 8;
    std::memcpy(out + 1, &v, sizeof v);  // little-endian; only `bytes` of them count
    return 1 + bytes;
}

// The text of a number cell as the formation would have written it.
void NumberCellText(const std::uint8_t* in, quint32 size, QString& text)
{
    const std::uint8_t head = in[0];
    const int places = head & 0x0F;
    double value = 0;
    if (head & kUnitsBit) {
        quint64 v = 0;
        std::memcpy(&v, in + 1, std::min<quint32>(size - 1, sizeof v));
        value = PlainFixedValue(qint64(v >> 1) ^ -qint64(v & 1), places);
    } else if (size >= 9) {
        std::memcpy(&value, in + 1, sizeof(double));
    }
    FormatPlainFixed(value, places, text);
    const QChar separator = head & kCommaBit ? QChar(u',') : QChar(u'.');
    if (separator != DecimalSeparator) text.replace(DecimalSeparator, separator);
}

// Offsets of the header's seven values.
enum : quint32 { hSize = 0, hRows = 4, hUsed = 8, hFirstRow = 12, hHandle = 16, hPrev = 20, hNext = 24 };

quint32 Get32(const std::uint8_t* p)
{
    quint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

void Put32(std::uint8_t* p, quint32 v) { std::memcpy(p, &v, 4); }

quint16 Get16(const std::uint8_t* p)
{
    quint16 v;
    std::memcpy(&v, p, 2);
    return v;
}

void Put16(std::uint8_t* p, quint16 v) { std::memcpy(p, &v, 2); }

// A block's memory: rows write their descriptors and data whole, so only the header, read
// before any row is written, starts zeroed.
std::unique_ptr<std::uint8_t[]> NewBlockData(std::size_t size)
{
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size]);
    std::memset(data.get(), 0, TXReport::kBlockHeaderSize);
    return data;
}

// Blocks of the standard size given back by freed stores, kept for the next formation: a block
// allocated afresh costs its page faults again on every formation of a long report.
class TBlockPool {
public:
    static constexpr std::size_t kMaxKept = 1024;  // 16 MB

    std::unique_ptr<std::uint8_t[]> Take()
    {
        {
            std::lock_guard lock(mutex_);
            if (!kept_.empty()) {
                std::unique_ptr<std::uint8_t[]> data = std::move(kept_.back());
                kept_.pop_back();
                std::memset(data.get(), 0, TXReport::kBlockHeaderSize);
                return data;
            }
        }
        return NewBlockData(TXReport::kBlockSize);
    }

    void Give(std::unique_ptr<std::uint8_t[]> data)
    {
        std::lock_guard lock(mutex_);
        if (kept_.size() < kMaxKept) kept_.push_back(std::move(data));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<std::uint8_t[]>> kept_;
};

TBlockPool& BlockPool()
{
    static TBlockPool* pool = new TBlockPool;  // outlives the stores freed at exit
    return *pool;
}

}  // namespace

struct TXRBlock {
    explicit TXRBlock(quint32 size)
        : Data(size == TXReport::kBlockSize ? BlockPool().Take()
                                            : NewBlockData(size)),
          Size(size)
    {
    }
    ~TXRBlock()
    {
        if (Size == TXReport::kBlockSize && Data) BlockPool().Give(std::move(Data));
    }
    TXRBlock(const TXRBlock&) = delete;
    TXRBlock& operator=(const TXRBlock&) = delete;
    std::unique_ptr<std::uint8_t[]> Data;
    quint32 Size;

    quint32 Field(quint32 offset) const { return Get32(Data.get() + offset); }
    void SetField(quint32 offset, quint32 value) { Put32(Data.get() + offset, value); }
    quint32 Rows() const { return Field(hRows); }
    quint32 Used() const { return Field(hUsed); }
    const std::uint8_t* Descriptor(quint32 row) const
    {
        return Data.get() + TXReport::kBlockHeaderSize + TXReport::kDescriptorSize * row;
    }
};

// The blocks and the row buffer, shared by a report and its browse copies.
struct TXReport::Store {
    std::vector<std::unique_ptr<TXRBlock>> Blocks;  // handle n is Blocks[n - 1]
    std::vector<std::uint8_t> RowBuffer;
    quint32 RowLength = 0;
};

const QString& TXRCell::ShownText()
{
    if (TextPending() && Text.isEmpty()) {
        FormatPlainFixed(PendingNumber, PendingPlaces, Text);
        PendingPlaces = -1;
    }
    return Text;
}

namespace {

// Whether lower-casing changes the character, without the Unicode tables for the common ranges.
inline bool LowerChanges(char16_t c)
{
    if (c < 0x80) return c >= u'A' && c <= u'Z';
    if (c >= 0x430 && c <= 0x45F) return false;
    if (c >= 0x400 && c < 0x430) return true;
    return QChar(c).toLower() != QChar(c);
}

}  // namespace

int ReportTextCharExtent(QStringView text)
{
    int widest = 0;
    int halves = 0;
    for (QChar c : text) {
        if (c == u';' || c == u'\n') {
            widest = std::max(widest, halves);
            halves = 0;
            continue;
        }
        halves += LowerChanges(c.unicode()) ? 3 : 2;
    }
    widest = std::max(widest, halves);
    return (widest + 1) / 2;
}

int EncodeUtf8(QStringView text, std::uint8_t* out)
{
    std::uint8_t* p = out;
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            *p++ = std::uint8_t(c);
            continue;
        }
        if (c < 0x800) {
            *p++ = std::uint8_t(0xC0 | (c >> 6));
            *p++ = std::uint8_t(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), s[++i]);
            *p++ = std::uint8_t(0xF0 | (c >> 18));
            *p++ = std::uint8_t(0x80 | ((c >> 12) & 0x3F));
            *p++ = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
            *p++ = std::uint8_t(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) c = 0xFFFD;
        *p++ = std::uint8_t(0xE0 | (c >> 12));
        *p++ = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
        *p++ = std::uint8_t(0x80 | (c & 0x3F));
    }
    return int(p - out);
}

int EncodeUtf8Measured(QStringView text, std::uint8_t* out, int& extent)
{
    std::uint8_t* p = out;
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    int widest = 0, halves = 0;
    // The leading run of one-line ASCII (every number's text) in a loop of its own.
    qsizetype i = 0;
    int upper = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i];
        p[i] = std::uint8_t(c);
        // Digits, signs, points and commas first: one comparison each.
        if (unsigned(c - u',') <= unsigned(u'9' - u',')) continue;
        if (c >= 0x80 || c == u';' || c == u'\n') break;
        upper += unsigned(c - u'A') < 26u ? 1 : 0;
    }
    p += i;
    halves = int(2 * i) + upper;
    for (; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            *p++ = std::uint8_t(c);
            if (c == u';' || c == u'\n') {
                widest = std::max(widest, halves);
                halves = 0;
            } else {
                halves += (c >= u'A' && c <= u'Z') ? 3 : 2;
            }
            continue;
        }
        halves += LowerChanges(char16_t(c)) ? 3 : 2;
        if (c < 0x800) {
            *p++ = std::uint8_t(0xC0 | (c >> 6));
            *p++ = std::uint8_t(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            // The low half counts as a character of its own, as the width rule counts units.
            halves += LowerChanges(s[i + 1]) ? 3 : 2;
            c = QChar::surrogateToUcs4(char16_t(c), s[++i]);
            *p++ = std::uint8_t(0xF0 | (c >> 18));
            *p++ = std::uint8_t(0x80 | ((c >> 12) & 0x3F));
            *p++ = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
            *p++ = std::uint8_t(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) c = 0xFFFD;
        *p++ = std::uint8_t(0xE0 | (c >> 12));
        *p++ = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
        *p++ = std::uint8_t(0x80 | (c & 0x3F));
    }
    extent = (std::max(widest, halves) + 1) / 2;
    return int(p - out);
}

TXRBlock* TXReport::Block(quint32 handle) const
{
    if (!store_ || handle == 0 || handle > store_->Blocks.size()) return nullptr;
    return store_->Blocks[handle - 1].get();
}

void TXReport::StartRows()
{
    if (recUserDataSize_ > 0) recUserData_ = QByteArray(recUserDataSize_, '\0');
    store_ = std::make_shared<Store>();
    store_->RowBuffer.assign(kRowBufferStep, 0);
    BlockCount = 0;
    RowCount = 0;
    FirstBlock = LastBlock = CurrentBlock = 0;
    NewBlock(kBlockSize);
    CurrentRow = 0;
}

void TXReport::NewBlock(quint32 size)
{
    auto block = std::make_unique<TXRBlock>(size);
    const quint32 handle = quint32(store_->Blocks.size() + 1);
    block->SetField(hSize, size);
    block->SetField(hFirstRow, quint32(RowCount));
    block->SetField(hHandle, handle);
    block->SetField(hPrev, LastBlock);
    if (TXRBlock* last = Block(LastBlock)) last->SetField(hNext, handle);
    store_->Blocks.push_back(std::move(block));
    ++BlockCount;
    if (!FirstBlock) FirstBlock = handle;
    LastBlock = CurrentBlock = handle;
}

void TXReport::RecordWidth(TXRFontWidths& widths, int fontType, int width)
{
    if ((widths[0] & 0xFF) == fontType) {
        if ((widths[0] >> 8) < width) widths[0] = quint16(fontType | (width << 8));
        return;
    }
    for (int i = 1; i < 16; ++i) {
        if (widths[size_t(i)] == 0) {
            widths[size_t(i)] = quint16(fontType | (width << 8));
            return;
        }
        if ((widths[size_t(i)] & 0xFF) == fontType) {
            if ((widths[size_t(i)] >> 8) < width) widths[size_t(i)] = quint16(fontType | (width << 8));
            return;
        }
    }
}

[[gnu::always_inline]] inline int TXReport::CellFontType(quint16 cellFlags, int kind) const
{
    const quint16 flags = quint16(cellFlags | RowFlags);
    return FontStyleType(flags & (1u << rfBold), flags & (1u << rfItalic), flags & (1u << rfUnderline), kind);
}

[[gnu::always_inline]] inline void TXReport::RecordCellWidth(TXRFontWidths& widths, int fontType, int width)
{
    if (width != 0) ++width;
    width = std::min(width, 255);
    // Most cells write the font of entry 0 again.
    quint16& first = widths[0];
    if ((first & 0xFF) == fontType) {
        if ((first >> 8) < width) first = quint16(fontType | (width << 8));
    } else {
        RecordWidth(widths, fontType, width);
    }
}

void TXReport::FlushNumberWidths(TXRColumnRun& run, qint32& maxTextLength, TXRFontWidths& widths)
{
    if (run.TrackFont < 0) return;
    for (int side = 0; side < 2; ++side) {
        const qint64 magnitude = side == 0 ? run.TrackPositive : run.TrackNegative;
        if (magnitude < 0) continue;
        const int textLength = PlainFixedUnitsLength(side == 0 ? magnitude : -magnitude, run.PlainPlaces);
        maxTextLength = std::max<qint32>(maxTextLength, textLength + 1);
        RecordCellWidth(widths, run.TrackFont, textLength);
    }
    run.TrackFont = -1;
}

void TXReport::FlushNumberWidths()
{
    for (int i = 0; i < Columns->Count(); ++i) {
        TXRColumn& c = *Columns->Items(i);
        if (c.Run) FlushNumberWidths(*c.Run, c.MaxTextLength, c.FontWidths);
    }
}

void TXReport::StoreRow()
{
    if (!store_ || BlockCount == 0) return;
    Store& st = *store_;
    quint32 length = 0;
    // (Both inlined: they run for every cell.)
    auto reserve = [&](quint32 extra) __attribute__((always_inline)) {
        if (length + extra <= st.RowBuffer.size()) return;
        const quint32 needed = length + extra;
        st.RowBuffer.resize((needed + kRowBufferStep - 1) / kRowBufferStep * kRowBufferStep, 0);
    };
    if (recUserDataSize_ > 0) {
        reserve(quint32(recUserDataSize_));
        std::memcpy(st.RowBuffer.data(), recUserData_.constData(), size_t(recUserDataSize_));
        length += quint32(recUserDataSize_);
    }
    const bool totalRow = CurrentTotalLine != nullptr;
    const int kind = (totalRow || TotalsFont) ? 2 : 1;
    auto putCell = [&](TXRCell& cell, qint32 number, int alignment, int valueType, qint32& maxTextLength,
                       TXRFontWidths* widths, TXRColumnRun* run) __attribute__((always_inline)) {
        // A text written over a kept number (by a program, after formation made the cell) wins.
        const bool pending = cell.TextPending() && cell.Text.isEmpty();
        if (!pending && cell.Text.isEmpty() && cell.Data.isEmpty()) return;
        int width = 0;
        quint32 textSize = 0;
        qint32 textLength = 0;
        std::uint8_t* p;
        if (pending) {
            // The text has only digits, a sign and the separator, each as wide as a character.
            reserve(kCellHeaderSize + kMaxNumberCellSize + quint32(cell.Data.size()));
            p = st.RowBuffer.data() + length;
            p[15] = kNumberCell;
            textSize = PutNumberCell(cell, p + kCellHeaderSize);
            textLength = cell.PendingLength;
        } else {
            const quint32 textBytes = quint32(cell.Text.size()) * 3;
            reserve(kCellHeaderSize + textBytes + 1 + quint32(cell.Data.size()));
            p = st.RowBuffer.data() + length;
            const quint32 written = quint32(EncodeUtf8Measured(cell.Text, p + kCellHeaderSize, width));
            p[kCellHeaderSize + written] = 0;
            p[15] = kTextCell;
            textSize = written + 1;
            textLength = qint32(cell.Text.size());
        }
        Put32(p, textSize);
        Put32(p + 4, quint32(cell.Data.size()));
        Put32(p + 8, quint32(number));
        p[12] = cell.StyleSet ? cell.Style : quint8(ReportAlignment(alignment, valueType));
        Put16(p + 13, cell.Flags);
        if (!cell.Data.isEmpty())
            std::memcpy(p + kCellHeaderSize + textSize, cell.Data.constData(), size_t(cell.Data.size()));
        length += kCellHeaderSize + textSize + quint32(cell.Data.size());
        const int fontType = widths ? CellFontType(cell.Flags, kind) : 0;
        if (pending && cell.PendingExact) {
            // A column's exact numbers in the font type it tracks only move the extremes; the
            // first in a type is written at once, so the widths keep their order of types.
            const qint64 units = cell.PendingUnits;
            if (run && widths) {
                if (run->TrackFont == fontType) {
                    if (units >= 0) run->TrackPositive = std::max(run->TrackPositive, units);
                    else run->TrackNegative = std::max(run->TrackNegative, -units);
                    return;
                }
                FlushNumberWidths(*run, maxTextLength, *widths);
                run->TrackFont = fontType;
                run->TrackPositive = units >= 0 ? units : -1;
                run->TrackNegative = units < 0 ? -units : -1;
            }
            textLength = PlainFixedUnitsLength(units, cell.PendingPlaces);
        }
        if (pending) width = textLength;
        maxTextLength = std::max<qint32>(maxTextLength, textLength + 1);
        if (widths) RecordCellWidth(*widths, fontType, width);
    };
    if (totalRow) {
        auto& items = CurrentTotalLine->Items;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            TXRTotalItem& item = **it;
            TXRFontWidths* widths =
                item.FirstColumn && item.FirstColumn == item.LastColumn ? &item.FirstColumn->FontWidths : nullptr;
            putCell(item.Cell, item.Number, item.Alignment, item.ValueType, item.MaxTextLength, widths, nullptr);
        }
    } else {
        for (int i = 0; i < Columns->Count(); ++i) {
            TXRColumn& c = *Columns->Items(i);
            putCell(c.Cell, c.Number, c.Alignment, c.ValueType, c.MaxTextLength, &c.FontWidths, c.Run.get());
        }
    }

    TXRBlock* block = Block(CurrentBlock);
    const quint32 oversized = length + kBlockHeaderSize + kDescriptorSize;
    if (oversized > kBlockSize) {
        // A row larger than a block gets a block of its own sized to it.
        const quint32 size = (oversized + kBlockSize - 1) / kBlockSize * kBlockSize;
        if (block->Rows() == 0 && BlockCount == 1) {
            store_->Blocks.clear();
            BlockCount = 0;
            FirstBlock = LastBlock = CurrentBlock = 0;
        }
        NewBlock(size);
        block = Block(CurrentBlock);
    } else if (block->Size < kDescriptorSize * block->Rows() + block->Used() + length + kBlockHeaderSize +
                                 kDescriptorSize ||
               (block->Size > kBlockSize && block->Rows() > 0)) {
        NewBlock(kBlockSize);
        block = Block(CurrentBlock);
    }
    const quint32 rows = block->Rows();
    const quint32 used = block->Used() + length;
    const quint32 offset = block->Size - used;
    std::uint8_t* d = block->Data.get() + kBlockHeaderSize + kDescriptorSize * rows;
    Put32(d, offset);
    Put32(d + 4, length);
    Put16(d + 8, RowFlags);
    Put16(d + 10, 0);
    Put32(d + 12, quint32(CurrentTotalLineIndex));
    // The whole descriptor is written: a block taken from the pool holds an earlier store's bytes.
    d[16] = TotalsFont ? 1 : 0;
    d[17] = d[18] = d[19] = 0;
    if (length) std::memcpy(block->Data.get() + offset, st.RowBuffer.data(), length);
    block->SetField(hRows, rows + 1);
    block->SetField(hUsed, used);
    ++RowCount;
    CurrentRow = qint32(rows);
}

void TXReport::EndRows()
{
    if (RowCount == 0) FreeRows();
}

void TXReport::FreeRows()
{
    recUserData_.clear();
    if (BlockCount == 0 || !store_) {
        store_.reset();
        BlockCount = 0;
        return;
    }
    quint32 freed = 0;
    for (quint32 h = FirstBlock; h;) {
        TXRBlock* b = Block(h);
        if (!b) break;
        ++freed;
        h = b->Field(hNext);
    }
    if (freed != BlockCount) InternalError(kModule, kFreedCountLine);
    // The cells may still show the last loaded row: they hold copies, never views.
    store_.reset();
    BlockCount = 0;
    RowCount = 0;
    FirstBlock = LastBlock = CurrentBlock = 0;
    CurrentRow = 0;
}

void TXReport::SelectBlock(quint32 handle)
{
    TXRBlock* b = Block(handle);
    if (!b) return;
    if (b->Field(hHandle) != handle) InternalError(kModule, kBadBlockLine);
    CurrentBlock = handle;
}

qint32 TXReport::MoveRows(qint32 n)
{
    if (BlockCount == 0 || !Block(CurrentBlock)) return 0;
    const int dir = n > 0 ? 1 : -1;
    if (n < 0) n = -n;
    qint32 moved = 0;
    for (;;) {
        TXRBlock* b = Block(CurrentBlock);
        const qint32 rows = qint32(b->Rows());
        const qint32 available = dir > 0 ? rows - CurrentRow - 1 : CurrentRow;
        const qint32 left = n - moved;
        if (available >= left) {
            CurrentRow += dir * left;
            return n;
        }
        moved += available;
        CurrentRow = dir > 0 ? rows - 1 : 0;
        const quint32 next = b->Field(dir > 0 ? hNext : hPrev);
        if (!next) return moved;
        SelectBlock(next);
        CurrentRow = dir > 0 ? 0 : qint32(Block(next)->Rows()) - 1;
        ++moved;
    }
}

qint32 TXReport::GetPosition(TXRPosition& position) const
{
    position.Block = CurrentBlock;
    position.Row = CurrentRow;
    return CurrentRowIndex();
}

void TXReport::SetPosition(const TXRPosition& position)
{
    if (BlockCount == 0) return;
    TXRBlock* b = Block(position.Block);
    if (!b) return;
    SelectBlock(position.Block);
    if (position.Row < 0 || position.Row >= qint32(b->Rows())) {
        InternalError(kModule, kBadRowLine);
        return;
    }
    CurrentRow = position.Row;
}

bool TXReport::IsAtPosition(const TXRPosition& position) const
{
    return position.Block == CurrentBlock && position.Row == CurrentRow;
}

bool TXReport::IsAtLastRow() const
{
    if (HasNoRows() || CurrentBlock != LastBlock) return false;
    const TXRBlock* b = Block(LastBlock);
    return b && CurrentRow == qint32(b->Rows()) - 1;
}

void TXReport::RewindRows()
{
    if (BlockCount == 0) return;
    SelectBlock(FirstBlock);
    CurrentRow = 0;
}

void TXReport::WindToLastRow()
{
    if (BlockCount == 0) return;
    SelectBlock(LastBlock);
    CurrentRow = std::max(0, qint32(Block(LastBlock)->Rows()) - 1);
}

qint32 TXReport::CurrentRowIndex() const
{
    const TXRBlock* b = Block(CurrentBlock);
    if (!b || BlockCount == 0) return -1;
    return qint32(b->Field(hFirstRow)) + CurrentRow;
}

bool TXReport::SeekRow(qint32 index)
{
    if (BlockCount == 0 || index < 0 || index >= RowCount) return false;
    const auto& blocks = store_->Blocks;
    // The last block whose first row is not after the index.
    auto it = std::upper_bound(blocks.begin(), blocks.end(), quint32(index),
                               [](quint32 v, const std::unique_ptr<TXRBlock>& b) { return v < b->Field(hFirstRow); });
    if (it == blocks.begin()) return false;
    --it;
    SelectBlock(quint32(it - blocks.begin()) + 1);
    CurrentRow = index - qint32((*it)->Field(hFirstRow));
    return CurrentRow < qint32((*it)->Rows());
}

qint64 TXReport::StoreBytes() const
{
    qint64 bytes = 0;
    if (store_)
        for (const auto& b : store_->Blocks) bytes += b->Size;
    return bytes;
}

void TXReport::LoadRow()
{
    if (State == 1 || State == 6) return;
    const TXRBlock* b = Block(CurrentBlock);
    if (!b || CurrentRow < 0 || CurrentRow >= qint32(b->Rows())) return;
    const std::uint8_t* d = b->Descriptor(quint32(CurrentRow));
    const quint32 offset = Get32(d);
    quint32 length = Get32(d + 4);
    RowFlags = Get16(d + 8);
    CurrentTotalLineIndex = qint32(Get32(d + 12));
    TotalsFont = d[16] != 0;
    const std::uint8_t* data = b->Data.get() + offset;
    if (recUserDataSize_ > 0) {
        const quint32 n = std::min<quint32>(length, quint32(recUserDataSize_));
        if (recUserData_.size() != recUserDataSize_) recUserData_ = QByteArray(recUserDataSize_, '\0');
        std::memcpy(recUserData_.data(), data, n);
        data += n;
        length -= n;
    }
    CurrentTotalLine = CurrentTotalLineIndex >= 0 && CurrentTotalLineIndex < qint32(AllTotalLines.size())
                           ? AllTotalLines[size_t(CurrentTotalLineIndex)]
                           : nullptr;
    LoadCells(data, length, CurrentTotalLine != nullptr);
}

void TXReport::LoadCells(const std::uint8_t* data, quint32 length, bool totalRow)
{
    const int count = totalRow ? CurrentTotalLine->Count() : Columns->Count();
    auto cellAt = [&](int i) -> TXRCell& {
        return totalRow ? CurrentTotalLine->Items[size_t(i)]->Cell : Columns->Items(i)->Cell;
    };
    auto numberAt = [&](int i) {
        return totalRow ? CurrentTotalLine->Items[size_t(i)]->Number : Columns->Items(i)->Number;
    };
    for (int i = 0; i < count; ++i) cellAt(i).Reset();
    int hint = 0;
    quint32 pos = 0;
    while (pos + kCellHeaderSize <= length) {
        const std::uint8_t* p = data + pos;
        const quint32 textSize = Get32(p);
        const quint32 extra = Get32(p + 4);
        const qint32 number = qint32(Get32(p + 8));
        if (textSize == 0 || pos + kCellHeaderSize + textSize + extra > length) break;
        int found = -1;
        for (int k = 0; k < count; ++k) {
            const int i = (hint + k) % count;
            if (numberAt(i) == number) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            InternalError(kModule, totalRow ? kNoItemLine : kNoColumnLine);
        } else {
            hint = found + 1;
            TXRCell& cell = cellAt(found);
            cell.Empty = false;
            cell.Style = p[12];
            cell.StyleSet = true;
            cell.Flags = Get16(p + 13);
            if (p[15] == kNumberCell) {
                NumberCellText(p + kCellHeaderSize, textSize, cell.Text);
            } else {
                cell.Text = QString::fromUtf8(reinterpret_cast<const char*>(p + kCellHeaderSize), qsizetype(textSize - 1));
            }
            if (extra)
                cell.Data = QByteArray(reinterpret_cast<const char*>(p + kCellHeaderSize + textSize), qsizetype(extra));
        }
        pos += kCellHeaderSize + textSize + extra;
    }
}
