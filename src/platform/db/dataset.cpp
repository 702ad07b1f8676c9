#include "platform/db/dataset.h"

#include "platform/db/data_source.h"
#include "platform/db/db_value.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

TFilterParser& FilterParser()
{
    static TFilterParser parser;
    return parser;
}

const QVariant kNull;

// The room of the data fields a close lets go, taken again by the fields of a later open: a
// data set reopened makes the same fields again, and finding new room of that size on the
// heap cost more than making them. Only the memory is kept: each field is destroyed at the
// close and made new at the open, as before. Shared by the threads (a lock), never destroyed
// (a data set may close while the program's statics go).
class TFieldRoom {
public:
    // Room for `count` fields, as much as is kept and the rest new.
    void Take(size_t count, QVarLengthArray<void*, 64>& rooms)
    {
        rooms.clear();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            while (size_t(rooms.size()) < count && !free_.empty()) {
                rooms.push_back(free_.back());
                free_.pop_back();
            }
        }
        while (size_t(rooms.size()) < count) rooms.push_back(::operator new(sizeof(TField)));
    }
    void GiveBack(const QVarLengthArray<void*, 64>& rooms) noexcept
    {
        qsizetype given = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (; given < rooms.size() && free_.size() < kKept; ++given) free_.push_back(rooms[given]);
        }
        for (; given < rooms.size(); ++given) ::operator delete(rooms[given]);
    }

private:
    static constexpr size_t kKept = 1024;
    std::mutex mutex_;
    std::vector<void*> free_ = [] {
        std::vector<void*> v;
        v.reserve(kKept);
        return v;
    }();
};
TFieldRoom& FieldRoom()
{
    static auto* room = new TFieldRoom;
    return *room;
}

// A whole number held as one, without the conversion machinery; false for anything else.
bool HeldInteger(const QVariant& v, qlonglong& n)
{
    if (v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::Int: n = *static_cast<const int*>(v.constData()); return true;
    case QMetaType::LongLong: n = *static_cast<const qlonglong*>(v.constData()); return true;
    default: return false;
    }
}

// Compares a stored value with a wanted one as the field's type compares.
bool ValuesMatch(const QVariant& stored, const QVariant& wanted, TFieldType type, TLocateOptions options)
{
    // The common search: a whole number stored in an integer field, searched by a whole
    // number. The stored value reads as the field's type reads it (as it is where it fits the
    // field), both compared as numbers, as below.
    qlonglong x = 0, y = 0;
    if (IsNumericType(type) && HeldInteger(stored, x) && HeldInteger(wanted, y)) {
        const bool fits = type == ftLargeint ||
                          ((type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc) &&
                           x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max());
        if (fits) return double(x) == double(y);
    }
    const QVariant a = FromStoredValue(stored, type);
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = wanted.isNull() || !wanted.isValid();
    if (aNull || bNull) return aNull && bNull;
    if (IsNumericType(type)) {
        // A number is compared as it is; a text as the number it reads as, with either mark.
        switch (wanted.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::Double: return a.toDouble() == wanted.toDouble();
        default: break;
        }
        bool ok = false;
        const double y = wanted.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && a.toDouble() == y;
    }
    switch (type) {
    case ftString:
    case ftMemo: {
        const QString x = a.toString();
        const QString y = wanted.toString();
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (options & loPartialKey) return x.startsWith(y, cs);
        return x.compare(y, cs) == 0;
    }
    case ftBoolean: return a.toBool() == FromStoredValue(wanted, ftBoolean).toBool();
    default: return a == FromStoredValue(wanted, type);
    }
}

// Runs a step of editing under the data set's error event: the handler may let the error
// stand, abort silently or try the step again.
template <class Step>
void WithErrorEvent(TDataSet& ds, const TDataSetErrorEvent& handler, Step&& step)
{
    for (;;) {
        try {
            step();
            return;
        } catch (EDatabaseError& e) {
            TDataAction action = daFail;
            if (handler) handler(ds, e, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
        }
    }
}

}  // namespace

void SetFilterParser(TFilterParser parser) { FilterParser() = std::move(parser); }

// Row store.

bool TRowStore::Reaches(qsizetype row)
{
    if (row < 0 || (NumberingOf(row) != numbering_ && !EnterNumbering(row))) return false;
    if (row < base_) {
        if (originKnown_) return row >= origin_;
        // Read backwards until the row is held or the top shows it is not there.
        while (row < base_ && !originKnown_) ReadBack();
        return row >= base_ || row >= origin_;
    }
    while (!complete_ && Fetched() <= row) {
        if (!FetchOne()) complete_ = true;
    }
    return Fetched() > row;
}

void TRowStore::FetchAll()
{
    while (!complete_) {
        if (!FetchOne()) complete_ = true;
    }
}

QVariant* TRowStore::Row(qsizetype row)
{
    if (NumberingOf(row) != numbering_ && !EnterNumbering(row)) DatabaseError(DbText::RecordChanged);
    if (row < base_) Reach(row);
    // A window started again at the top reads on to rows it held before.
    if ((row < base_ || row >= Fetched()) && !Reaches(row)) DatabaseError(DbText::RecordChanged);
    const TRowRef ref = RefOf(row);
    TChunk& chunk = chunks_[ref.chunk];
    if (!chunk.loaded) Load(chunk);
    chunk.used = ++clock_;
    return chunk.values.data() + size_t(ref.offset) * Width();
}

namespace {

// What a row's values weigh in memory, about: the values themselves, the texts and bytes
// they point to, and the row's place in the order.
size_t RowWeight(const QVariant* row, size_t width)
{
    size_t bytes = width * sizeof(QVariant) + 8;
    for (size_t i = 0; i < width; ++i) {
        const QVariant& v = row[i];
        switch (v.typeId()) {
        case QMetaType::QString: bytes += 32 + size_t(static_cast<const QString*>(v.constData())->capacity()) * 2; break;
        case QMetaType::QByteArray: bytes += 32 + size_t(static_cast<const QByteArray*>(v.constData())->capacity()); break;
        default: break;
        }
    }
    return bytes;
}

// The room of the chunks of stores gone, kept for the next stores: a cursor
// opened for each card of a run would otherwise take its chunk from the system and give it
// back every time (the allocator trims and grows the heap by it, and the pages are faulted
// in anew).
struct TChunkRoom {
    static constexpr size_t kKept = 4;
    std::mutex mutex;
    std::vector<std::vector<QVariant>> rooms;
    // The smallest room that holds `values` values; empty when none does.
    std::vector<QVariant> Take(size_t values)
    {
        std::lock_guard lock(mutex);
        size_t best = rooms.size();
        for (size_t i = 0; i < rooms.size(); ++i)
            if (rooms[i].capacity() >= values && (best == rooms.size() || rooms[i].capacity() < rooms[best].capacity()))
                best = i;
        if (best == rooms.size()) return {};
        std::vector<QVariant> room = std::move(rooms[best]);
        rooms.erase(rooms.begin() + qsizetype(best));
        return room;
    }
    // Keeps the room (emptied) in place of the smallest one kept when it is larger.
    void Give(std::vector<QVariant>&& room)
    {
        if (room.capacity() == 0) return;
        room.clear();
        std::lock_guard lock(mutex);
        if (rooms.size() < kKept) {
            rooms.push_back(std::move(room));
            return;
        }
        auto smallest = std::min_element(rooms.begin(), rooms.end(), [](const auto& x, const auto& y) {
            return x.capacity() < y.capacity();
        });
        if (smallest->capacity() < room.capacity()) *smallest = std::move(room);
    }
};
// Never destroyed: stores may outlive the program's static objects.
TChunkRoom& ChunkRoom()
{
    static auto* room = new TChunkRoom;
    return *room;
}

}  // namespace

TRowStore::~TRowStore()
{
    TChunkRoom& room = ChunkRoom();
    for (TChunk& chunk : chunks_) room.Give(std::move(chunk.values));
    room.Give(std::move(spare_));
}

QVariant* TRowStore::NewRow()
{
    const size_t width = Width();
    if (fill_ < 0 || chunks_[size_t(fill_)].values.size() >= size_t(chunks_[size_t(fill_)].limit) * width) {
        const int limit = fill_ >= 0 ? chunks_[size_t(fill_)].limit : rowLimit_;
        fill_ = -1;
        LetGo();
        DropGoneChunks();
        chunks_.emplace_back();
        // Room for as many rows as the last chunk took; the first row tells how many fit. A
        // window started anew takes the room the last one had (a search reads a row or two).
        const size_t need = width * size_t(limit);
        if (spare_.capacity() >= need)
            chunks_.back().values = std::move(spare_);
        else
            chunks_.back().values = ChunkRoom().Take(need);
        chunks_.back().values.reserve(need);
        chunks_.back().used = ++clock_;
        fill_ = qsizetype(chunks_.size()) - 1;
        ++loaded_;
    }
    TChunk& chunk = chunks_[size_t(fill_)];
    const size_t start = chunk.values.size();
    chunk.values.resize(start + width);
    lastNew_ = {quint32(fill_), quint32(start / width)};
    return chunk.values.data() + start;
}

void TRowStore::AddRow(QVariant* row, qint64 sourcePos)
{
    if (knownHere_ && !known_.empty() && sourcePos >= 0) CheckKnown(sourcePos, row);
    TChunk& chunk = chunks_[lastNew_.chunk];
    // A chunk is read again as one run of the source: any other row keeps it in memory.
    if (lastNew_.offset == 0 && chunk.rows == 0) {
        chunk.firstSource = sourcePos;
        chunk.rowBytes = RowWeight(row, Width());
        chunk.limit = int(std::clamp<size_t>(kChunkBytes / chunk.rowBytes, 16, size_t(kChunkRows)));
        const size_t need = size_t(chunk.limit) * Width();
        if (chunk.values.capacity() < need) {
            // The row is the chunk's only one yet: it moves to a kept room that holds them all.
            std::vector<QVariant> room = ChunkRoom().Take(need);
            if (room.capacity() >= need) {
                room.assign(std::make_move_iterator(chunk.values.begin()), std::make_move_iterator(chunk.values.end()));
                ChunkRoom().Give(std::move(chunk.values));
                chunk.values = std::move(room);
            }
        }
        chunk.values.reserve(need);
        rowLimit_ = chunk.limit;
    }
    if (sourcePos < 0 || chunk.firstSource < 0 || sourcePos != chunk.firstSource + lastNew_.offset) chunk.kept = true;
    chunk.rows = int(lastNew_.offset) + 1;
    rows_.push_back(lastNew_);
    ++read_;
}

void TRowStore::DropNewRow()
{
    TChunk& chunk = chunks_[size_t(fill_)];
    chunk.values.resize(chunk.values.size() - Width());
}

namespace {

// Whether `a` holds `b` itself: the same whole number, the bits of the same double, the same
// shared text or value. Such a value put in its own place would leave it as it is.
bool HoldsSame(const QVariant& a, const QVariant& b)
{
    const QVariant::Private& x = a.data_ptr();
    const QVariant::Private& y = b.data_ptr();
    if (x.packedType != y.packedType || x.is_shared != y.is_shared || x.is_null != y.is_null) return false;
    if (x.is_shared) return x.data.shared == y.data.shared;
    switch (x.typeId()) {
    case QMetaType::Int: return x.get<int>() == y.get<int>();
    case QMetaType::LongLong: return x.get<qlonglong>() == y.get<qlonglong>();
    case QMetaType::Double: {
        const double p = x.get<double>(), q = y.get<double>();
        return std::memcmp(&p, &q, sizeof p) == 0;
    }
    case QMetaType::QString: {
        auto& s = const_cast<QString&>(x.get<QString>());
        auto& t = const_cast<QString&>(y.get<QString>());
        return s.data_ptr().d_ptr() == t.data_ptr().d_ptr() && s.constData() == t.constData() && s.size() == t.size();
    }
    default: return false;
    }
}

}  // namespace

void TRowStore::SetRowIdentity(const std::vector<int>& keys, const std::vector<int>& placeColumns)
{
    keyColumns_.clear();
    placeColumn_.assign(size_t(std::max(columns_, 0)), 0);
    const auto valid = [this](int c) { return c >= 0 && c < columns_ && c <= std::numeric_limits<quint16>::max(); };
    for (int c : keys) {
        if (!valid(c)) {
            keyColumns_.clear();
            return;
        }
        keyColumns_.push_back(c);
        placeColumn_[size_t(c)] = 1;
    }
    for (int c : placeColumns)
        if (c >= 0 && c < columns_) placeColumn_[size_t(c)] = 1;
}

void TRowStore::Replace(qsizetype row, std::vector<QVariant>&& values, bool inPlace)
{
    QVariant* slot = Row(row);
    const TRowRef ref = RefOf(row);
    TChunk& chunk = chunks_[ref.chunk];
    // A row whose key and place the write left as they were is found again where the source
    // gives it: its chunk notes which columns were written and may be let go.
    bool noted = !inPlace && !chunk.kept && !keyColumns_.empty() && columns_ <= 64 && CanReadAgain();
    quint64 written = 0;
    for (int c = 0; c < columns_; ++c) {
        QVariant& was = slot[c];
        QVariant& now = values[size_t(c)];
        // The columns an edit left as they were are the row's own values still.
        if (HoldsSame(was, now)) continue;
        if (noted && placeColumn_[size_t(c)] &&
            !(was.typeId() == now.typeId() && was.isNull() == now.isNull() && was == now))
            noted = false;
        if (c < 64) written |= quint64(1) << c;
        was = std::move(now);
    }
    if (!noted) {
        chunk.kept = true;
        std::vector<TWritten>().swap(chunk.written);
        return;
    }
    if (!written) return;
    std::vector<TWritten>& rows = chunk.written;
    if (!rows.empty() && rows.back().offset == ref.offset)
        rows.back().columns |= written;
    else
        rows.push_back({ref.offset, written});
    if (rows.size() > 2 * size_t(std::max(chunk.rows, 1))) MergeWritten(rows);
}

void TRowStore::MergeWritten(std::vector<TWritten>& written)
{
    // A walk writes its rows in their order: mostly there is nothing to sort.
    const auto before = [](const TWritten& a, const TWritten& b) { return a.offset < b.offset; };
    if (!std::is_sorted(written.begin(), written.end(), before)) std::sort(written.begin(), written.end(), before);
    size_t n = 0;
    for (const TWritten& w : written) {
        if (n > 0 && written[n - 1].offset == w.offset)
            written[n - 1].columns |= w.columns;
        else
            written[n++] = w;
    }
    written.resize(n);
}

void TRowStore::KeepPosted(TChunk& chunk)
{
    MergeWritten(chunk.written);
    const size_t width = Width();
    std::vector<TPosted>& posted = chunk.posted;
    posted.reserve(chunk.written.size() * (keyColumns_.size() + 1));
    for (const TWritten& w : chunk.written) {
        QVariant* row = chunk.values.data() + size_t(w.offset) * width;
        for (int k : keyColumns_) posted.push_back({w.offset, quint16(k), true, row[k]});
        for (quint64 m = w.columns; m; m &= m - 1) {
            const int c = std::countr_zero(m);
            posted.push_back({w.offset, quint16(c), false, std::move(row[c])});
        }
    }
    std::vector<TWritten>().swap(chunk.written);
}

void TRowStore::PutPosted(TChunk& chunk, QVariant* values)
{
    const size_t width = Width();
    const auto rows = quint32(chunk.rows);
    std::vector<TPosted>& posted = chunk.posted;
    for (size_t i = 0; i < posted.size();) {
        const quint32 offset = posted[i].offset;
        size_t end = i;
        while (end < posted.size() && posted[end].offset == offset) ++end;
        const auto isRow = [&](quint32 at) {
            const QVariant* row = values + size_t(at) * width;
            for (size_t j = i; j < end; ++j)
                if (posted[j].check && !(row[posted[j].column] == posted[j].value)) return false;
            return true;
        };
        // The row written is where it was read, else among the chunk's rows by its key (rows
        // another user added or removed between them). One another user removed is gone, as a
        // refresh would show: nothing of it is put back.
        quint32 at = offset;
        if (at >= rows || !isRow(at)) {
            at = 0;
            while (at < rows && !isRow(at)) ++at;
        }
        if (at < rows) {
            quint64 columns = 0;
            for (size_t j = i; j < end; ++j) {
                if (posted[j].check) continue;
                values[size_t(at) * width + posted[j].column] = std::move(posted[j].value);
                columns |= quint64(1) << posted[j].column;
            }
            chunk.written.push_back({at, columns});
        }
        i = end;
    }
    std::vector<TPosted>().swap(posted);
}

void TRowStore::Reread(qsizetype row, const std::vector<QVariant>& values)
{
    QVariant* slot = Row(row);
    // The row holds what the source gives now: nothing written stays to put back over it.
    TChunk& chunk = chunks_[RefOf(row).chunk];
    const quint32 offset = RefOf(row).offset;
    std::erase_if(chunk.written, [offset](const TWritten& w) { return w.offset == offset; });
    std::copy(values.begin(), values.begin() + columns_, slot);
}

void TRowStore::InsertRow(qsizetype row, const std::vector<QVariant>& values)
{
    if (NumberingOf(row) != numbering_ && !EnterNumbering(row)) DatabaseError(DbText::RecordChanged);
    if (row < base_) Reach(row);
    while (!freeSlots_.empty()) {
        const TRowRef ref = freeSlots_.back();
        freeSlots_.pop_back();
        if (ref.chunk >= chunks_.size()) continue;
        TChunk& chunk = chunks_[ref.chunk];
        if (!chunk.kept || !chunk.loaded || size_t(ref.offset + 1) * Width() > chunk.values.size()) continue;
        std::copy(values.begin(), values.begin() + columns_, chunk.values.data() + size_t(ref.offset) * Width());
        std::vector<TWritten>().swap(chunk.written);
        rows_.insert(rows_.begin() + (row - base_), ref);
        return;
    }
    QVariant* slot = NewRow();
    std::copy(values.begin(), values.begin() + columns_, slot);
    TChunk& chunk = chunks_[lastNew_.chunk];
    chunk.kept = true;
    std::vector<TWritten>().swap(chunk.written);
    chunk.rows = int(lastNew_.offset) + 1;
    rows_.insert(rows_.begin() + (row - base_), lastNew_);
}

void TRowStore::RemoveRow(qsizetype row)
{
    // The slot stays in its chunk for a row inserted later; its values are released now.
    QVariant* slot = Row(row);
    const TRowRef ref = RefOf(row);
    chunks_[ref.chunk].kept = true;
    std::vector<TWritten>().swap(chunks_[ref.chunk].written);
    for (int c = 0; c < columns_; ++c) slot[c] = QVariant();
    rows_.erase(rows_.begin() + (row - base_));
    freeSlots_.push_back(ref);
}

void TRowStore::Load(TChunk& chunk)
{
    std::vector<QVariant> values(size_t(chunk.rows) * Width());
    if (!ReadSource(chunk.firstSource, chunk.rows, values.data(), chunk.firstRow.data(), chunk.firstCheck,
                    chunk.lastCheck))
        DatabaseError(DbText::RecordChanged);
    if (!chunk.posted.empty()) PutPosted(chunk, values.data());
    read_ += chunk.rows;
    LetGo();
    chunk.values = std::move(values);
    chunk.loaded = true;
    ++loaded_;
}

void TRowStore::LetGo()
{
    if (!CanReadAgain()) return;
    for (;;) {
        // The least recently used chunk of plain source rows; never the one being filled.
        while (firstLive_ < chunks_.size() && chunks_[firstLive_].gone) ++firstLive_;
        TChunk* oldest = nullptr;
        size_t bytes = 0;
        for (size_t i = firstLive_; i < chunks_.size(); ++i) {
            TChunk& c = chunks_[i];
            if (!c.loaded) continue;
            bytes += BytesOf(c);
            if (qsizetype(i) != fill_ && !c.kept && c.rows > 0 && (!oldest || c.used < oldest->used)) oldest = &c;
        }
        loadedBytes_ = bytes;
        // Room for one more chunk within both bounds.
        if (loaded_ < kMaxLoadedChunks && bytes + kChunkBytes <= kWindowBytes) return;
        if (!oldest) return;
        if (!SlideOver(*oldest)) Unload(*oldest);
    }
}

void TRowStore::DropGoneChunks()
{
    while (firstLive_ < chunks_.size() && chunks_[firstLive_].gone) ++firstLive_;
    if (firstLive_ < 64 || firstLive_ * 2 < chunks_.size()) return;
    const auto gone = quint32(firstLive_);
    chunks_.erase(chunks_.begin(), chunks_.begin() + qsizetype(gone));
    for (TRowRef& ref : rows_) ref.chunk -= gone;
    // Free slots lie in kept chunks, which never slide out; any other is forgotten.
    std::erase_if(freeSlots_, [gone](const TRowRef& ref) { return ref.chunk < gone; });
    for (TRowRef& ref : freeSlots_) ref.chunk -= gone;
    if (lastNew_.chunk >= gone) lastNew_.chunk -= gone;
    if (fill_ >= 0) fill_ -= qsizetype(gone);
    firstLive_ = 0;
}

void TRowStore::Unload(TChunk& chunk)
{
    chunk.firstCheck = RowCheck(chunk.values.data());
    chunk.lastCheck = RowCheck(chunk.values.data() + size_t(chunk.rows - 1) * Width());
    chunk.firstRow.assign(chunk.values.begin(), chunk.values.begin() + qsizetype(Width()));
    if (!chunk.written.empty()) KeepPosted(chunk);
    std::vector<QVariant>().swap(chunk.values);
    chunk.loaded = false;
    --loaded_;
}

bool TRowStore::SlideOver(TChunk& chunk)
{
    const quint32 index = quint32(&chunk - chunks_.data());
    const size_t rows = size_t(chunk.rows);
    if (holdFront_ || rows_.size() <= rows || rows_.front().chunk != index || rows_[rows - 1].chunk != index || chunk.firstSource < 0 ||
        !CanMoveWindow())
        return false;
    // The rows read back later must be the ones let go now: the first of each chunk is
    // checked, for the chunks nearest the window.
    const QString first = RowCheck(chunk.values.data());
    if (!first.isEmpty()) {
        NoteKnown(chunk.firstSource, first);
        knownHere_ = true;
    }
    rows_.erase(rows_.begin(), rows_.begin() + qsizetype(rows));
    base_ += qsizetype(rows);
    std::vector<QVariant>().swap(chunk.values);
    std::vector<QVariant>().swap(chunk.firstRow);
    chunk.loaded = false;
    chunk.rows = 0;
    chunk.gone = true;
    --loaded_;
    return true;
}

bool TRowStore::HoldsOwnRows() const
{
    return std::any_of(chunks_.begin(), chunks_.end(),
                       [](const TChunk& c) { return c.kept || !c.written.empty() || !c.posted.empty(); });
}

bool TRowStore::CanMoveWindow() const { return CanSeek() && CanReadAgain() && !HoldsOwnRows(); }

void TRowStore::CheckKnown(qint64 sourcePos, const QVariant* row)
{
    const auto it = known_.find(sourcePos);
    if (it == known_.end() || it->second == RowCheck(row)) return;
    if (fill_ >= 0 && row == chunks_[size_t(fill_)].values.data() + chunks_[size_t(fill_)].values.size() - Width())
        DropNewRow();
    DatabaseError(DbText::RecordChanged);
}

QVariantList TRowStore::FirstKey()
{
    if (rows_.empty()) return windowKey_;
    // The window's first row opens a chunk (rows come in whole chunks, read on or back).
    const TChunk& c = chunks_[rows_.front().chunk];
    const QVariant* row = c.loaded ? c.values.data() + size_t(rows_.front().offset) * Width() : c.firstRow.data();
    return SeekKeyOf(row);
}

void TRowStore::NoteKnown(qint64 place, const QString& check)
{
    auto it = known_.find(place);
    if (it != known_.end()) {
        it->second = check;
        return;
    }
    if (known_.size() < kMaxKnown) {
        known_.emplace(place, check);
        return;
    }
    // Full: the earliest place is let go of (the new one itself when it is earlier still), its
    // node taking the new one.
    if (place < known_.begin()->first) return;
    auto node = known_.extract(known_.begin());
    node.key() = place;
    node.mapped() = check;
    known_.insert(std::move(node));
}

void TRowStore::DropWindow(qsizetype start, bool edgesKept)
{
    // The rows read so far stay known by their edges: where the new window reads them again
    // they must be the same rows.
    for (const TChunk& c : chunks_) {
        if (edgesKept || c.rows == 0 || c.firstSource < 0) continue;
        const QString first = c.loaded ? RowCheck(c.values.data()) : c.firstCheck;
        if (!first.isEmpty()) NoteKnown(c.firstSource, first);
        if (c.rows == 1) continue;  // its last row is its first
        const QString last = c.loaded ? RowCheck(c.values.data() + size_t(c.rows - 1) * Width()) : c.lastCheck;
        if (!last.isEmpty()) NoteKnown(c.firstSource + c.rows - 1, last);
    }
    // The room of the chunk being filled serves the next window's first chunk.
    if (fill_ >= 0 && size_t(fill_) < chunks_.size()) {
        spare_ = std::move(chunks_[size_t(fill_)].values);
        spare_.clear();
    }
    chunks_.clear();
    rows_.clear();
    freeSlots_.clear();
    loaded_ = 0;
    loadedBytes_ = 0;
    firstLive_ = 0;
    fill_ = -1;
    base_ = start;
    complete_ = false;
}

TRowStore::TChunk* TRowStore::EdgeChunk()
{
    // A window of a key is entered again only through its anchor, so what is known of its
    // places may wait there; the source's own numbering is also entered from the top.
    if (numbering_ == 0 || chunks_.size() != 1) return nullptr;
    TChunk& c = chunks_.front();
    const bool straight = c.loaded && !c.kept && !c.gone && c.rows > 0 && c.firstSource >= 0 &&
                          c.firstSource == base_ && rows_.size() == size_t(c.rows);
    return straight ? &c : nullptr;
}

bool TRowStore::KeepAnchor()
{
    // A window of a key keeps where it stood, so the rows numbered by it can be asked for again;
    // of many such windows (a search each) the latest are kept, or every search on an open
    // table would hold a little more memory.
    constexpr size_t kMaxAnchors = 256;
    // The oldest anchor let go of (the source's own numbering finds its way from the top
    // without its anchor, so it stays); its node, room and all, takes the new one.
    auto oldest = [this] {
        auto it = anchors_.begin();
        if (it->first == 0) ++it;
        return it;
    };
    auto it = anchors_.find(numbering_);
    if (it == anchors_.end()) {
        if (anchors_.size() >= kMaxAnchors && anchors_.size() >= 2 && oldest()->first < numbering_) {
            auto node = anchors_.extract(oldest());
            node.key() = numbering_;
            it = anchors_.insert(std::move(node)).position;
        } else {
            it = anchors_.emplace(numbering_, TAnchor{}).first;
        }
    }
    TAnchor& here = it->second;
    here.base = base_;
    here.origin = origin_;
    here.originKnown = originKnown_;
    TChunk* edge = EdgeChunk();
    if (edge) {
        // The window is dropped next: its edge rows move to the anchor.
        const size_t width = Width();
        QVariant* first = edge->values.data();
        here.key.clear();
        here.edges.assign(std::make_move_iterator(first), std::make_move_iterator(first + width));
        if (edge->rows > 1) {
            QVariant* last = first + size_t(edge->rows - 1) * width;
            here.edges.insert(here.edges.end(), std::make_move_iterator(last), std::make_move_iterator(last + width));
        }
        here.edgeRows = edge->rows;
    } else {
        here.key = FirstKey();
        here.edges.clear();
        here.edgeRows = 0;
    }
    while (anchors_.size() > kMaxAnchors) anchors_.erase(oldest());
    return edge != nullptr;
}

void TRowStore::StartWindow(qsizetype numbering, qsizetype start, const QVariantList& key, qsizetype origin,
                            bool known)
{
    DropWindow(start, KeepAnchor());
    // Places of the new numbering may be known from before (a window of it left earlier).
    knownHere_ = true;
    numbering_ = numbering;
    origin_ = origin;
    originKnown_ = known;
    windowKey_ = key;
}

bool TRowStore::MoveWindowTo(qsizetype position, const QVariantList& key)
{
    if (position < 0 || !CanMoveWindow()) return false;
    if (!SeekSource(position, key)) return false;
    StartWindow(0, position, key, 0, true);
    return true;
}

qsizetype TRowStore::NewNumbering()
{
    // Every such window takes numbers of its own, in all stores, so a number kept from another
    // cursor's rows never passes for one of these; after very many the first ones come back.
    static std::atomic<qint64> counter{0};
    return qsizetype(quint64(++counter) % quint64(kNumberings - 1)) + 1;
}

void TRowStore::StartNumbering(qsizetype numbering, const QVariantList& key)
{
    const qsizetype start = numbering * kSpan;
    // Numbers given out again forget what the earlier window of them knew.
    anchors_.erase(numbering);
    known_.erase(known_.lower_bound(start - kSpan / 2), known_.lower_bound(start + kSpan / 2));
    const bool same = numbering == numbering_;
    StartWindow(numbering, start, key, 0, false);
    // Nothing is known of the places of the new numbering (unless it is the one left, whose
    // edges were just noted): its rows are not looked up among them.
    knownHere_ = same;
}

bool TRowStore::MoveWindowToKey(const QVariantList& key, bool* absent)
{
    if (key.isEmpty() || !CanMoveWindow()) return false;
    const qsizetype numbering = NewNumbering();
    const qsizetype start = numbering * kSpan;
    if (!(absent ? SeekRow(start, key, *absent) : SeekSource(start, key))) return false;
    StartNumbering(numbering, key);
    return true;
}

bool TRowStore::MoveWindowToRow(std::vector<QVariant>& row)
{
    if (qsizetype(row.size()) != Columns() || !CanMoveWindow()) return false;
    const QVariantList key = SeekKeyOf(row.data());
    if (key.isEmpty()) return false;
    const qsizetype numbering = NewNumbering();
    if (!SeekReadRow(numbering * kSpan, key, row)) return false;
    StartNumbering(numbering, key);
    return true;
}

bool TRowStore::EnterNumbering(qsizetype row)
{
    const qsizetype numbering = NumberingOf(row);
    if (numbering < 0 || numbering >= kNumberings || !CanMoveWindow()) return false;
    const auto it = anchors_.find(numbering);
    // The source's own numbering starts at the top when nothing else is known of it.
    if (it == anchors_.end() && numbering != 0) return false;
    // A copy: leaving the window may give this anchor's node to the one left.
    TAnchor anchor = it != anchors_.end() ? it->second : TAnchor{};
    if (anchor.edgeRows > 0) anchor.key = SeekKeyOf(anchor.edges.data());
    const bool atEnd = anchor.key.isEmpty() && anchor.base > 0;
    if (!SeekSource(anchor.base, anchor.key)) return false;
    StartWindow(numbering, anchor.base, anchor.key, anchor.origin, anchor.originKnown);
    complete_ = atEnd;
    // The rows read again at the edges kept must be the ones read there before.
    if (anchor.edgeRows > 0) {
        const QString first = RowCheck(anchor.edges.data());
        if (!first.isEmpty()) NoteKnown(anchor.base, first);
        if (anchor.edgeRows > 1) {
            const QString last = RowCheck(anchor.edges.data() + Width());
            if (!last.isEmpty()) NoteKnown(anchor.base + anchor.edgeRows - 1, last);
        }
    }
    return true;
}

qsizetype TRowStore::Origin()
{
    if (!originKnown_) {
        const qint64 before = CountBefore(FirstKey());
        if (before < 0) DatabaseError(DbText::RecordChanged);
        origin_ = base_ - before;
        originKnown_ = true;
    }
    return origin_;
}

qsizetype TRowStore::PlaceOf(qsizetype n)
{
    const qsizetype origin = Origin();
    // A row nearer the top than the window of a key is read from the top, not back to it.
    if (numbering_ != 0 && origin + n < base_ && n < base_ - (origin + n) && MoveWindowTo(0, {})) return n;
    return origin + n;
}

qsizetype TRowStore::Top()
{
    if (numbering_ == 0) return 0;
    // Far from the top, or where it is not known: the window starts there again.
    if ((!originKnown_ || base_ - origin_ > kChunkRows) && MoveWindowTo(0, {})) return 0;
    return Origin();
}

bool TRowStore::MoveWindowToEnd()
{
    if (complete_ || !CanMoveWindow()) return false;
    // A short rest is read on as it comes. Only the rest is counted, and no further than a
    // chunk: a count of all the rows reads the whole source (every page of a table, on SQLite
    // through the connection's cache) for a number the end does not need.
    const QVariantList from = Fetched() > base_ ? SeekKeyOf(Row(Fetched() - 1)) : windowKey_;
    if (!from.isEmpty() || (numbering_ == 0 && base_ == 0)) {
        // The last row read is counted too.
        const qint64 rest = CountFrom(from, int(kChunkRows) + 2);
        if (rest >= 0 && rest <= kChunkRows + (from.isEmpty() ? 0 : 1)) return false;
    }
    const qsizetype numbering = NewNumbering();
    if (!SeekSource(numbering * kSpan, {})) return false;
    StartNumbering(numbering, {});
    complete_ = true;
    return true;
}

void TRowStore::Reach(qsizetype row)
{
    // Nearer the top than the window: the source starts there again.
    if (numbering_ == 0 && row < base_ - row && MoveWindowTo(0, {})) return;
    while (row < base_ && (!originKnown_ || base_ > origin_)) ReadBack();
}

// The chunk of rows just before the window, read backwards from its first row.
void TRowStore::ReadBack()
{
    const int want = int(originKnown_ ? std::min<qsizetype>(kChunkRows, base_ - origin_) : kChunkRows);
    if (want <= 0) return;
    // Only the rows read take room: a short way back to the top costs no whole chunk.
    std::vector<QVariant> values;
    const QVariant* first = rows_.empty() ? nullptr : Row(base_);
    const int got = ReadBefore(first, want, values);
    values.resize(size_t(std::max(got, 0)) * Width());
    read_ += got;
    // Fewer rows than counted before the window: another user has removed some. Where they
    // were not counted, the top has been reached.
    if (got != want && originKnown_) DatabaseError(DbText::RecordChanged);
    if (got < want) {
        origin_ = base_ - got;
        originKnown_ = true;
        if (got == 0) return;
    }
    for (int i = 0; i < got && knownHere_ && !known_.empty(); ++i) CheckKnown(base_ - got + i, values.data() + size_t(i) * Width());
    // The rows go before the window's first row, which stays where it is.
    holdFront_ = true;
    LetGo();
    holdFront_ = false;
    TChunk chunk;
    chunk.values = std::move(values);
    chunk.firstSource = base_ - got;
    chunk.rows = got;
    chunk.rowBytes = RowWeight(chunk.values.data(), Width());
    chunk.used = ++clock_;
    chunks_.push_back(std::move(chunk));
    ++loaded_;
    const quint32 index = quint32(chunks_.size() - 1);
    std::vector<TRowRef> refs(static_cast<size_t>(got));
    for (int i = 0; i < got; ++i) refs[size_t(i)] = {index, quint32(i)};
    rows_.insert(rows_.begin(), refs.begin(), refs.end());
    base_ -= got;
}

// Data set.

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->DataSetDestroyed(this);
    if (markOwner_ && markOwner_->dataSet == this) markOwner_->dataSet = nullptr;
}

void TDataSet::SetMarkedColumns(std::vector<bool> marked)
{
    marked_ = std::move(marked);
    // Clones made before the rows were read again still read their marks through this one.
    if (!markOwner_ || markOwner_->dataSet != this) markOwner_ = std::make_shared<TMarkOwner>(TMarkOwner{this});
}

void TDataSet::CheckActive() const
{
    if (state_ == dsInactive) DatabaseError(DbText::DataSetClosed);
}

void TDataSet::SetState(TDataSetState state)
{
    if (state_ == state) return;
    state_ = state;
    modified_ = false;
    DataEvent(deUpdateState);
}

TField& TDataSet::AddField(const QString& name, TFieldType type, int size, TFieldKind kind)
{
    if (Active()) DatabaseError(DbText::DataSetOpen);
    fields_.items_.push_back(std::make_unique<TField>(this, name, type, size, kind));
    TField& f = *fields_.items_.back();
    f.index_ = int(fields_.items_.size()) - 1;
    if (kind == fkData) persistentFields_ = true;
    return f;
}

int TDataSet::ColumnOf(const QString& name) const { return fieldDefs_.IndexOf(name); }

void TDataSet::CreateFields()
{
    auto& items = fields_.items_;
    if (!persistentFields_) {
        // Default fields follow the columns; calculated and look-up fields made by the
        // program stay after them.
        std::vector<std::unique_ptr<TField>> kept;
        for (auto& f : items) {
            if (f->FieldKind() != fkData) kept.push_back(std::move(f));
        }
        items.clear();
        // The fields are made in room kept from earlier closes (deleted as any other field:
        // the room is what operator new gives a TField); room not used goes back.
        QVarLengthArray<void*, 64> rooms;
        FieldRoom().Take(size_t(fieldDefs_.Count()), rooms);
        struct TUnused {
            QVarLengthArray<void*, 64>& rooms;
            qsizetype used = 0;
            ~TUnused()
            {
                rooms.remove(0, used);
                FieldRoom().GiveBack(rooms);
            }
        } unused{rooms};
        for (int i = 0; i < fieldDefs_.Count(); ++i) {
            const TFieldDef& d = fieldDefs_.Items(i);
            auto f = std::unique_ptr<TField>(new (rooms[i]) TField(this, d.Name, d.DataType, d.Size, fkData));
            unused.used = i + 1;
            f->Precision = d.Precision;
            f->Required = d.Required && d.DataType != ftAutoInc;
            items.push_back(std::move(f));
        }
        for (auto& f : kept) items.push_back(std::move(f));
    }
    // Default data fields were made from the columns in order: each reads its own column,
    // though names repeat (expressions of one kind, which Firebird names alike: CAST, SUM).
    // Fields the program made find their columns by name.
    const bool byPlace = !persistentFields_;
    // The columns and the data fields named as the last time: the columns found then stand.
    const size_t columns = size_t(fieldDefs_.Count());
    bool mapped = byPlace || mappedColumnNames_.size() == columns;
    size_t data = 0;
    if (!byPlace) {
        for (size_t c = 0; mapped && c < columns; ++c) mapped = mappedColumnNames_[c] == fieldDefs_.Items(int(c)).Name;
        for (size_t i = 0; mapped && i < items.size(); ++i)
            if (items[i]->FieldKind() == fkData)
                mapped = data < mappedFieldNames_.size() && mappedFieldNames_[data++] == items[i]->FieldName();
        mapped = mapped && data == mappedFieldNames_.size();
    }
    // Columns by name, compared as ColumnOf compares them: a stable sort keeps the first of
    // equal names first, so a look-up finds the column ColumnOf finds, in log n compares.
    const auto before = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    std::vector<int> byName;
    if (!mapped) {
        byName.resize(columns);
        for (size_t c = 0; c < byName.size(); ++c) byName[c] = int(c);
        std::stable_sort(byName.begin(), byName.end(), [&](int a, int b) {
            return before(fieldDefs_.Items(a).Name, fieldDefs_.Items(b).Name);
        });
        mappedColumnNames_.clear();
        mappedFieldNames_.clear();
        mappedColumns_.clear();
    }
    const auto columnOf = [&](const QString& name) {
        const auto it = std::lower_bound(byName.begin(), byName.end(), name, [&](int c, const QString& n) {
            return before(fieldDefs_.Items(c).Name, n);
        });
        return it != byName.end() && fieldDefs_.Items(*it).Name.compare(name, Qt::CaseInsensitive) == 0 ? *it : -1;
    };
    calcCount_ = 0;
    data = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        TField& f = *items[i];
        f.index_ = int(i);
        if (f.FieldKind() == fkData) {
            if (byPlace) {
                f.column_ = int(data++);
            } else if (mapped) {
                f.column_ = mappedColumns_[data++];
            } else {
                f.column_ = columnOf(f.FieldName());
                mappedFieldNames_.push_back(f.FieldName());
                mappedColumns_.push_back(f.column_);
            }
            if (f.column_ < 0) DatabaseError(DbMessage(DbText::FieldNotFound).arg(f.FieldName()));
            if (f.dataType_ == ftUnknown) f.dataType_ = fieldDefs_.Items(f.column_).DataType;
        } else {
            f.column_ = calcCount_++;
            if (f.FieldKind() == fkLookup && (!f.LookupDataSet || f.KeyFields.isEmpty() ||
                                              f.LookupKeyFields.isEmpty() || f.LookupResultField.isEmpty()))
                DatabaseError(DbMessage(DbText::LookupFieldsMissing).arg(f.FieldName()));
        }
    }
    if (!mapped)
        for (size_t c = 0; c < columns; ++c) mappedColumnNames_.push_back(fieldDefs_.Items(int(c)).Name);
}

void TDataSet::Open()
{
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    store_ = OpenCursor();
    try {
        CreateFields();
    } catch (...) {
        store_.reset();
        CloseCursor();
        throw;
    }
    state_ = dsBrowse;
    modified_ = false;
    editBuf_.clear();
    Resync();
    if (AfterOpen) AfterOpen(*this);
    DataEvent(deUpdateState);
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Close()
{
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    state_ = dsInactive;
    editBuf_.clear();
    oldBuf_.clear();
    store_.reset();
    CloseCursor();
    marked_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    if (!persistentFields_) {
        auto& items = fields_.items_;
        // The data fields go (their room kept for the next open); the others close up.
        size_t left = 0;
        QVarLengthArray<void*, 64> rooms;
        for (size_t i = 0; i < items.size(); ++i) {
            std::unique_ptr<TField>& f = items[i];
            if (f->FieldKind() == fkData) {
                rooms.push_back(f.get());
                std::destroy_at(f.release());
                continue;
            }
            if (left != i) items[left] = std::move(f);
            ++left;
        }
        items.erase(items.begin() + qsizetype(left), items.end());
        FieldRoom().GiveBack(rooms);
        for (size_t i = 0; i < items.size(); ++i) items[i]->index_ = int(i);
    }
    if (AfterClose) AfterClose(*this);
    DataEvent(deUpdateState);
}

void TDataSet::ReopenCursor()
{
    store_.reset();
    CloseCursor();
    store_ = OpenCursor();
    CreateFields();
}

void TDataSet::Resync()
{
    const qsizetype r = store_ ? NextAccepted(store_->Top(), 1) : -1;
    cur_ = r;
    bof_ = true;
    eof_ = r < 0;
    CalculateFields();
}

bool TDataSet::Accept(qsizetype row)
{
    if (!filtered_ || (!filter_ && !OnFilterRecord)) return true;
    const TDataSetState saved = state_;
    const qsizetype savedRow = filterRow_;
    filterRow_ = row;
    state_ = dsFilter;
    bool accept = true;
    try {
        if (HasCalcFields()) CalculateFields();
        if (filter_) accept = filter_->Matches(*this);
        if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
    } catch (...) {
        state_ = saved;
        filterRow_ = savedRow;
        throw;
    }
    state_ = saved;
    filterRow_ = savedRow;
    return accept;
}

qsizetype TDataSet::NextAccepted(qsizetype from, int step)
{
    if (!store_) return -1;
    if (step > 0) {
        for (qsizetype i = from; store_->FetchTo(i + 1); ++i) {
            if (Accept(i)) return i;
        }
        return -1;
    }
    // A row of another numbering than the window's brings the window back to it first.
    if (from < 0 || !store_->Enter(from)) return -1;
    for (qsizetype i = std::min(from, store_->Fetched() - 1); store_->Has(i); --i) {
        if (Accept(i)) return i;
    }
    return -1;
}

template <class Move>
void TDataSet::DoScroll(Move&& move)
{
    if (state_ != dsBrowse || !sources_.empty()) CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    move();
    CalculateFields();
    if (AfterScroll) AfterScroll(*this);
    DataEvent(deDataSetScroll);
}

void TDataSet::First()
{
    DoScroll([this] { Resync(); });
}

void TDataSet::Last()
{
    DoScroll([this] {
        ReachEnd();
        const qsizetype r = NextAccepted(store_->Fetched() - 1, -1);
        cur_ = r;
        eof_ = true;
        bof_ = r < 0;
    });
}

void TDataSet::Next()
{
    CheckActive();
    if (eof_) {
        CheckBrowseMode();
        return;
    }
    DoScroll([this] {
        const qsizetype r = cur_ < 0 ? -1 : NextAccepted(cur_ + 1, 1);
        if (r < 0) {
            eof_ = true;
            // Stepped past the only row: at the end, no longer at the beginning.
            if (cur_ >= 0) bof_ = false;
        } else {
            cur_ = r;
            bof_ = false;
        }
    });
}

void TDataSet::Prior()
{
    CheckActive();
    if (bof_) {
        CheckBrowseMode();
        return;
    }
    DoScroll([this] {
        const qsizetype r = cur_ < 0 ? -1 : NextAccepted(cur_ - 1, -1);
        if (r < 0) {
            bof_ = true;
            // Stepped back from the end onto no earlier row: at the beginning only.
            if (cur_ >= 0) eof_ = false;
        } else {
            cur_ = r;
            eof_ = false;
        }
    });
}

int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    DoScroll([&] {
        // A step away from an end leaves that end even when no row lies the other way: the only
        // row, stepped past and back, is at the beginning and not also at the end.
        if (cur_ >= 0 && distance > 0 && !eof_) bof_ = false;
        if (cur_ >= 0 && distance < 0 && !bof_) eof_ = false;
        while (distance > 0 && cur_ >= 0) {
            const qsizetype r = NextAccepted(cur_ + 1, 1);
            if (r < 0) { eof_ = true; break; }
            cur_ = r;
            bof_ = false;
            --distance;
            ++moved;
        }
        while (distance < 0 && cur_ >= 0) {
            const qsizetype r = NextAccepted(cur_ - 1, -1);
            if (r < 0) { bof_ = true; break; }
            cur_ = r;
            eof_ = false;
            ++distance;
            --moved;
        }
    });
    return moved;
}

void TDataSet::ReachEnd()
{
    if (!store_->MoveWindowToEnd()) store_->FetchAll();
}

bool TDataSet::MoveRowWindowToKey(const QVariantList& key, bool* absent)
{
    return store_ && store_->MoveWindowToKey(key, absent);
}

bool TDataSet::MoveRowWindowToRow(std::vector<QVariant>& row) { return store_ && store_->MoveWindowToRow(row); }

bool TDataSet::ScrollToRowIfAccepted(qsizetype row)
{
    if (!store_ || row < 0 || !store_->Has(row) || !Accept(row)) return false;
    DoScroll([&] {
        cur_ = row;
        bof_ = eof_ = false;
    });
    return true;
}

void TDataSet::GoToPlace(qsizetype place)
{
    CheckActive();
    GoToRow(place);
}

void TDataSet::GoToRow(qsizetype row)
{
    DoScroll([&] {
        qsizetype r = row < 0 ? -1 : NextAccepted(row, 1);
        if (r < 0 && store_) {
            ReachEnd();
            r = NextAccepted(store_->Fetched() - 1, -1);
            eof_ = true;
        } else {
            eof_ = r < 0;
        }
        cur_ = r;
        bof_ = r < 0;
    });
}

bool TDataSet::IsEmpty()
{
    CheckActive();
    return cur_ < 0 && state_ != dsInsert;
}

int TDataSet::RecNo()
{
    CheckActive();
    if (cur_ < 0 || !store_->Has(cur_)) return 0;
    const qsizetype top = store_->Origin();
    if (!filtered_) return int(cur_ - top + 1);
    int n = 0;
    for (qsizetype i = top; i <= cur_; ++i) n += Accept(i) ? 1 : 0;
    return n;
}

void TDataSet::SetRecNo(int value)
{
    CheckActive();
    if (!filtered_) {
        GoToRow(value < 1 ? -1 : store_->PlaceOf(value - 1));
        return;
    }
    const qsizetype top = store_->Top();
    DoScroll([&] {
        qsizetype r = -1;
        for (int n = 0; n < value;) {
            const qsizetype next = NextAccepted(r < 0 ? top : r + 1, 1);
            if (next < 0) break;
            r = next;
            ++n;
        }
        if (r >= 0) {
            cur_ = r;
            bof_ = eof_ = false;
        }
    });
}

int TDataSet::RecordCount()
{
    CheckActive();
    store_->FetchAll();
    const qsizetype top = store_->Origin();
    if (!filtered_) return int(store_->Fetched() - top);
    int n = 0;
    for (qsizetype i = top; i < store_->Fetched(); ++i) n += Accept(i) ? 1 : 0;
    return n;
}

// Editing.

void TDataSet::Edit()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    if (cur_ < 0) {
        Insert();
        return;
    }
    WithErrorEvent(*this, OnEditError, [this] {
        if (!CanModify()) RaiseEngineError(DbiErr::TableReadOnly, DbMessage(DbText::DataSetReadOnly), {});
        CheckBrowseMode();
        if (BeforeEdit) BeforeEdit(*this);
    });
    const QVariant* row = store_->Row(cur_);
    editBuf_.assign(row, row + store_->Columns());
    oldBuf_ = editBuf_;
    SetState(dsEdit);
    DataEvent(deRecordChange);
    if (AfterEdit) AfterEdit(*this);
}

void TDataSet::Insert() { StartInsert(false); }

void TDataSet::StartInsert(bool append)
{
    CheckActive();
    if (!CanModify()) RaiseEngineError(DbiErr::TableReadOnly, DbMessage(DbText::DataSetReadOnly), {});
    CheckBrowseMode();
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    editBuf_.assign(size_t(store_->Columns()), QVariant());
    oldBuf_.clear();
    InitNewRecord(editBuf_);
    // Known before the controls hear of the new record.
    appending_ = append;
    SetState(dsInsert);
    CalculateFields();
    if (OnNewRecord) OnNewRecord(*this);
    modified_ = false;
    DataEvent(deDataSetChange);
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Append() { StartInsert(true); }

void TDataSet::UpdateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey) DatabaseError(DbText::NotEditing);
    DataEvent(deUpdateRecord);
}

void TDataSet::InternalPostRecord()
{
    WithErrorEvent(*this, OnPostError, [this] {
        if (state_ == dsInsert)
            ApplyInsert(editBuf_);
        else
            ApplyModify(editBuf_, oldBuf_.data());
    });
}

void TDataSet::Post()
{
    CheckActive();
    if (state_ == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError(DbText::NotEditing);
    UpdateRecord();
    for (const auto& f : std::as_const(fields_.items_)) {
        if (f->FieldKind() == fkData && f->Required && f->DataType() != ftAutoInc &&
            editBuf_[size_t(f->column_)].isNull())
            DatabaseError(DbMessage(DbText::FieldRequired).arg(f->DisplayLabel()));
    }
    if (BeforePost) BeforePost(*this);
    const bool inserting = state_ == dsInsert;
    if (!BeginPostTransaction()) {
        PostWrite(inserting);
        return;
    }
    const TBookmark mark = GetBookmark();
    std::vector<QVariant> edit = editBuf_;
    std::vector<QVariant> old = oldBuf_;
    const bool appending = appending_;
    try {
        PostWrite(inserting);
        EndPostTransaction(true);
    } catch (...) {
        try {
            EndPostTransaction(false);
        } catch (...) {
            // The rollback's own failure is not the error the user is to see.
        }
        // A write that failed left the record as it was; a later failure undoes the write.
        if (state_ == dsBrowse) RestoreUndonePost(inserting, mark, std::move(edit), std::move(old), appending);
        throw;
    }
}

void TDataSet::RestoreUndonePost(bool inserting, const TBookmark& mark, std::vector<QVariant> edit,
                                 std::vector<QVariant> old, bool appending)
{
    try {
        ReopenCursor();
        Resync();
        if (mark.IsValid()) {
            qsizetype r = -1;
            if (!mark.Key.isEmpty())
                r = SearchRow(KeyColumns(), mark.Key, 0);
            else if (store_->FetchTo(mark.Index + 1))
                r = NextAccepted(mark.Index, 1);
            if (r >= 0) {
                cur_ = r;
                bof_ = NextAccepted(r - 1, -1) < 0;
                eof_ = false;
            }
        }
    } catch (...) {
        // The rows could not be read again: the record still goes back to its editing.
    }
    if (!inserting && cur_ < 0) inserting = true;
    editBuf_ = std::move(edit);
    oldBuf_ = inserting ? std::vector<QVariant>() : std::move(old);
    appending_ = appending;
    state_ = inserting ? dsInsert : dsEdit;
    modified_ = true;
    CalculateFields();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
}

void TDataSet::PostWrite(bool inserting)
{
    if (inserting || modified_ || editBuf_ != oldBuf_) InternalPostRecord();
    if (inserting) {
        const qsizetype at = appending_ || cur_ < 0 ? store_->Fetched() : cur_;
        store_->InsertRow(at, editBuf_);
        store_->NoteInserted(editBuf_);
        RecordInserted(store_->Row(at));
        cur_ = at;
        bof_ = eof_ = false;
    } else {
        store_->Replace(cur_, std::move(editBuf_), WrittenRowsStayInPlace());
    }
    editBuf_.clear();
    oldBuf_.clear();
    state_ = dsBrowse;
    modified_ = false;
    CalculateFields();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel()
{
    if (state_ == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (BeforeCancel) BeforeCancel(*this);
    editBuf_.clear();
    oldBuf_.clear();
    state_ = dsBrowse;
    modified_ = false;
    if (cur_ >= 0 && !store_->FetchTo(cur_ + 1)) cur_ = -1;
    CalculateFields();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterCancel) AfterCancel(*this);
}

void TDataSet::Delete()
{
    CheckActive();
    if (state_ == dsInsert || state_ == dsSetKey) {
        Cancel();
        return;
    }
    if (cur_ < 0) DatabaseError(DbText::DataSetEmpty);
    if (!CanModify()) RaiseEngineError(DbiErr::TableReadOnly, DbMessage(DbText::DataSetReadOnly), {});
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit) Cancel();
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    WithErrorEvent(*this, OnDeleteError, [this] { ApplyDelete(store_->Row(cur_)); });
    store_->RemoveRow(cur_);
    qsizetype r = NextAccepted(cur_, 1);
    if (r < 0) {
        r = NextAccepted(cur_ - 1, -1);
        eof_ = true;
    } else {
        eof_ = false;
    }
    cur_ = r;
    bof_ = r < 0 || NextAccepted(r - 1, -1) < 0;
    if (r < 0) eof_ = true;
    CalculateFields();
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
    DataEvent(deDataSetChange);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    switch (state_) {
    case dsEdit:
    case dsInsert:
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
        break;
    case dsSetKey: Post(); break;
    default: break;
    }
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    if (BeforeRefresh) BeforeRefresh(*this);
    RefreshRows();
    if (AfterRefresh) AfterRefresh(*this);
    DataEvent(deDataSetChange);
}

void TDataSet::RefreshRows()
{
    TBookmark mark;
    try {
        mark = GetBookmark();
    } catch (const EDatabaseError&) {
        // The current row could not be read again (another user changed the rows): the
        // refresh is the way out and starts at the top.
    }
    ReopenCursor();
    Resync();
    if (mark.IsValid()) {
        const std::vector<int> keys = KeyColumns();
        qsizetype r = -1;
        if (!mark.Key.isEmpty())
            r = SearchRow(keys, mark.Key, 0);
        else if (store_->FetchTo(mark.Index + 1))
            r = NextAccepted(mark.Index, 1);
        if (r >= 0) {
            cur_ = r;
            bof_ = NextAccepted(r - 1, -1) < 0;
            eof_ = false;
        }
        CalculateFields();
    }
}

void TDataSet::RefreshRecord()
{
    CheckBrowseMode();
    std::vector<QVariant> values;
    bool alone = false;
    if (store_ && cur_ >= 0) {
        try {
            values.resize(size_t(store_->Columns()));
            alone = ReadRecordAgain(store_->Row(cur_), values);
        } catch (const EDatabaseError&) {
            // The row is no longer where it was read: every row is read again.
        }
    }
    if (BeforeRefresh) BeforeRefresh(*this);
    if (alone) {
        store_->Reread(cur_, values);
        // A record that a filter of the cursor no longer passes leaves the rows.
        if (Accept(cur_))
            CalculateFields();
        else
            RefreshRows();
    } else {
        RefreshRows();
    }
    if (AfterRefresh) AfterRefresh(*this);
    DataEvent(deDataSetChange);
}

// Field data.

const QVariant& TDataSet::FieldCell(const TField& field) const
{
    if (field.FieldKind() != fkData) {
        return size_t(field.column_) < calcBuf_.size() ? calcBuf_[size_t(field.column_)] : kNull;
    }
    if (applyValues_ || applyOld_) {
        const QVariant* row = applyValues_ ? applyValues_ : applyOld_;
        return row[field.column_];
    }
    if (filterRow_ >= 0) return store_->At(filterRow_, field.column_);
    if (!editBuf_.empty()) return editBuf_[size_t(field.column_)];
    if (cur_ < 0 || !store_) return kNull;
    return store_->At(cur_, field.column_);
}

const QVariant* TDataSet::ReadRow() const
{
    // A record being edited is found on the server by the key it was read with.
    if (applyValues_ || applyOld_) return applyOld_ ? applyOld_ : applyValues_;
    if (filterRow_ >= 0) return store_->Row(filterRow_);
    if (!editBuf_.empty()) return oldBuf_.empty() ? editBuf_.data() : oldBuf_.data();
    if (cur_ < 0 || !store_) return nullptr;
    return store_->Row(cur_);
}

const QVariant* TDataSet::StraightRow() const
{
    if (applyValues_ || applyOld_ || filterRow_ >= 0 || !editBuf_.empty() || !marked_.empty() || cur_ < 0 || !store_)
        return nullptr;
    return store_->Row(cur_);
}

const QVariant& TDataSet::GetFieldData(const TField& field) const
{
    const QVariant& cell = FieldCell(field);
    if (!marked_.empty() && field.FieldKind() == fkData && IsMark(field.column_, cell))
        return MarkedFieldData(field.column_, ReadRow());
    return cell;
}

bool TDataSet::FieldIsNull(const TField& field) const
{
    const QVariant& cell = FieldCell(field);
    return cell.isNull() && !(field.FieldKind() == fkData && IsMark(field.column_, cell));
}

const QVariant& TDataSet::MarkedFieldData(int column, const QVariant* row) const
{
    const TDataSet* owner = markOwner_ ? markOwner_->dataSet : nullptr;
    if (owner && owner != this) return owner->MarkedFieldData(column, row);
    return kNull;
}

const QVariant& TDataSet::StoredCell(qsizetype row, int column) const
{
    const QVariant& cell = store_->At(row, column);
    if (!marked_.empty() && IsMark(column, cell)) return MarkedFieldData(column, store_->Row(row));
    return cell;
}

QVariant TDataSet::GetOldFieldData(const TField& field) const
{
    if (field.FieldKind() != fkData) return GetFieldData(field);
    const QVariant* row = nullptr;
    if (applyValues_ || applyOld_) {
        if (!applyOld_) return QVariant();
        row = applyOld_;
    } else if (!oldBuf_.empty()) {
        row = oldBuf_.data();
    } else if (state_ == dsInsert || cur_ < 0 || !store_) {
        return QVariant();
    } else {
        row = store_->Row(cur_);
    }
    const QVariant& cell = row[field.column_];
    if (!marked_.empty() && IsMark(field.column_, cell)) return MarkedFieldData(field.column_, row);
    return cell;
}

void TDataSet::SetFieldData(TField& field, const QVariant& value)
{
    if (field.FieldKind() != fkData) {
        if (size_t(field.column_) >= calcBuf_.size()) calcBuf_.resize(size_t(calcCount_));
        calcBuf_[size_t(field.column_)] = value;
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey) DatabaseError(DbText::NotEditing);
    if (field.ReadOnly && state_ != dsSetKey)
        RaiseEngineError(DbiErr::ReadOnlyField, DbMessage(DbText::FieldReadOnly).arg(field.DisplayLabel()), {});
    QVariant& slot = editBuf_[size_t(field.column_)];
    // What the check or the change handler refuses leaves the value as it was.
    QVariant previous;
    if (field.OnValidate || (field.OnChange && state_ != dsSetKey)) previous = slot;
    slot = value;
    // A handler that ended the edit before refusing leaves nothing to put back.
    const auto restore = [&] {
        if ((state_ == dsEdit || state_ == dsInsert || state_ == dsSetKey) && size_t(field.column_) < editBuf_.size())
            editBuf_[size_t(field.column_)] = previous;
    };
    if (field.OnValidate) {
        try {
            field.OnValidate(field);
        } catch (...) {
            restore();
            throw;
        }
    }
    if (state_ == dsSetKey) return;
    modified_ = true;
    if (field.OnChange) {
        try {
            field.OnChange(field);
        } catch (...) {
            // Other fields the handler wrote before it refused keep their values; the
            // controls that show the field show the value it kept.
            restore();
            CalculateFields();
            DataEvent(deFieldChange, &field);
            throw;
        }
    }
    CalculateFields();
    DataEvent(deFieldChange, &field);
}

void TDataSet::CalculateFields()
{
    if (!HasCalcFields()) return;
    calcBuf_.assign(size_t(calcCount_), QVariant());
    if (cur_ < 0 && editBuf_.empty() && filterRow_ < 0) return;
    for (const auto& f : std::as_const(fields_.items_)) {
        if (f->FieldKind() != fkLookup) continue;
        std::vector<Variant> keys;
        QString keyText;
        for (const QString& k : SplitFieldNames(f->KeyFields)) {
            const TField& key = FieldByName(k);
            keys.push_back(key.AsVariant());
            if (f->LookupCache) keyText += key.AsString() + QChar(0x1f);
        }
        if (f->LookupCache) {
            auto it = f->lookupList_.constFind(keyText);
            if (it != f->lookupList_.constEnd()) {
                calcBuf_[size_t(f->column_)] = *it;
                continue;
            }
        }
        const QVariant value = FromVariant(f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField));
        if (f->LookupCache) f->lookupList_.insert(keyText, value);
        calcBuf_[size_t(f->column_)] = value;
    }
    const TDataSetState saved = state_;
    state_ = dsCalcFields;
    try {
        DoOnCalcFields();
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

void TDataSet::DoOnCalcFields()
{
    if (OnCalcFields) OnCalcFields(*this);
}

void TDataSet::DestroyFields()
{
    if (Active()) DatabaseError(DbText::DataSetOpen);
    fields_.items_.clear();
    persistentFields_ = false;
    calcCount_ = 0;
    calcBuf_.clear();
}

TField& TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f) DatabaseError(DbMessage(DbText::FieldNotFound).arg(name));
    return *f;
}

void TDataSet::GetFieldNames(QStringList& list) const
{
    list.clear();
    for (const auto& f : fields_.items_) list.append(f->FieldName());
}

// Filters.

void TDataSet::SetFilter(const QString& text)
{
    if (text == filterText_) return;
    filterText_ = text;
    if (text.trimmed().isEmpty()) filter_.reset();
    if (filtered_) SetFiltered(true);
}

void TDataSet::SetFiltered(bool value)
{
    // A filter object set directly stays while there is no filter text to parse.
    if (value && !filterText_.trimmed().isEmpty()) {
        if (!FilterParser()) DatabaseError(DbMessage(DbText::FilterNoParser).arg(filterText_));
        filter_ = FilterParser()(filterText_, FilterOptions, *this);
    }
    filtered_ = value;
    if (Active()) {
        CheckBrowseMode();
        Resync();
        DataEvent(deDataSetChange);
    }
}

void TDataSet::TakeFilterText(const QString& text)
{
    if (text == filterText_) return;
    std::shared_ptr<TRecordFilter> parsed;
    const bool blank = text.trimmed().isEmpty();
    if (filtered_ && !blank) {
        if (!FilterParser()) DatabaseError(DbMessage(DbText::FilterNoParser).arg(text));
        parsed = FilterParser()(text, FilterOptions, *this);
    }
    filterText_ = text;
    if (blank)
        filter_.reset();
    else if (parsed)
        filter_ = std::move(parsed);
}

void TDataSet::SetFilterObject(std::shared_ptr<TRecordFilter> filter)
{
    filter_ = std::move(filter);
    if (Active() && filtered_) {
        Resync();
        DataEvent(deDataSetChange);
    }
}

// Searches.

qsizetype TDataSet::FindRow(const std::vector<int>& columns, const QVariantList& values,
                            TLocateOptions options, qsizetype from)
{
    if (columns.empty() || qsizetype(columns.size()) != values.size()) return -1;
    for (qsizetype i = from; store_->FetchTo(i + 1); ++i) {
        bool match = true;
        for (size_t k = 0; k < columns.size() && match; ++k) {
            const int c = columns[k];
            match = ValuesMatch(StoredCell(i, c), values[qsizetype(k)], fieldDefs_.Items(c).DataType, options);
        }
        if (match && Accept(i)) return i;
    }
    return -1;
}

qsizetype TDataSet::SearchRow(const std::vector<int>& columns, const QVariantList& values, TLocateOptions options)
{
    if (columns.empty() || qsizetype(columns.size()) != values.size()) return -1;
    const qsizetype start = SearchStart(columns, values, options);
    if (start < 0) return -1;
    const qsizetype r = FindRow(columns, values, options, start);
    // Rows this cursor posted sit where they were posted, not where the server sorts them; and
    // a start the server counted for a statement other than the cursor's may be too far. A
    // window moved to the key starts at the row the server found.
    if (r >= 0 || store_->CanMoveWindow()) return r;
    const qsizetype top = store_->Top();
    return start > top ? FindRow(columns, values, options, top) : r;
}

qsizetype TDataSet::FindRowOf(const QString& keyFields, const std::vector<Variant>& values, TLocateOptions options)
{
    std::vector<int> columns;
    if (keyFields != locateFields_) {
        locateNames_ = SplitFieldNames(keyFields);
        locateFields_ = keyFields;
    }
    for (const QString& n : locateNames_) {
        const TField& f = FieldByName(n);
        if (f.FieldKind() != fkData) DatabaseError(DbMessage(DbText::FieldNotFound).arg(n));
        columns.push_back(f.column_);
    }
    QVariantList wanted;
    wanted.reserve(qsizetype(values.size()));
    for (const Variant& v : values) wanted.append(FromVariant(v));
    return SearchRow(columns, wanted, options);
}

bool TDataSet::Locate(const QString& keyFields, const std::vector<Variant>& values, TLocateOptions options)
{
    CheckBrowseMode();
    const qsizetype r = FindRowOf(keyFields, values, options);
    if (r < 0) return false;
    DoScroll([&] {
        cur_ = r;
        bof_ = eof_ = false;
    });
    return true;
}

std::vector<Variant> TDataSet::LookupValues(const QString& keyFields, const std::vector<Variant>& values,
                                            const QString& resultFields)
{
    CheckActive();
    const qsizetype r = FindRowOf(keyFields, values, 0);
    std::vector<Variant> result;
    for (const QString& n : SplitFieldNames(resultFields)) {
        const TField& f = FieldByName(n);
        result.push_back(r >= 0 && f.FieldKind() == fkData ? ToVariant(StoredCell(r, f.column_), f.DataType())
                                                           : Variant::Null());
    }
    return result;
}

Variant TDataSet::Lookup(const QString& keyFields, const std::vector<Variant>& values, const QString& resultField)
{
    std::vector<Variant> r = LookupValues(keyFields, values, resultField);
    return r.empty() ? Variant::Null() : r.front();
}

void TDataSet::CloneCursor(TDataSet& source)
{
    source.CheckActive();
    Close();
    CopyCursorSettings(source);
    fieldDefs_ = source.fieldDefs_;
    marked_ = source.marked_;
    if (markOwner_ && markOwner_->dataSet == this) markOwner_->dataSet = nullptr;
    markOwner_ = source.markOwner_;
    store_ = source.store_;
    CreateFields();
    state_ = dsBrowse;
    modified_ = false;
    editBuf_.clear();
    if (store_->OriginKnown() || source.cur_ < 0) {
        Resync();
    } else {
        // The top of a window placed at a key is not at hand, and going there would move
        // the window from under the source: the clone starts on the source's record.
        cur_ = source.cur_;
        bof_ = eof_ = false;
        CalculateFields();
    }
    DataEvent(deUpdateState);
}

// Bookmarks.

QVariantList TDataSet::KeyOfRow(qsizetype row) const
{
    QVariantList key;
    for (int c : KeyColumns()) key.append(store_->At(row, c));
    return key;
}

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || cur_ < 0) return {};
    return TBookmark{KeyOfRow(cur_), cur_};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark)
{
    if (!Active() || !bookmark.IsValid()) return false;
    if (bookmark.Key.isEmpty()) return store_->FetchTo(bookmark.Index + 1);
    if (bookmark.Index >= 0 && store_->FetchTo(bookmark.Index + 1) && KeyOfRow(bookmark.Index) == bookmark.Key)
        return true;
    return SearchRow(KeyColumns(), bookmark.Key, 0) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckBrowseMode();
    qsizetype r = -1;
    if (bookmark.Key.isEmpty()) {
        if (bookmark.Index >= 0 && store_->FetchTo(bookmark.Index + 1)) r = bookmark.Index;
    } else if (bookmark.Index >= 0 && store_->FetchTo(bookmark.Index + 1) &&
               KeyOfRow(bookmark.Index) == bookmark.Key) {
        r = bookmark.Index;
    } else {
        r = SearchRow(KeyColumns(), bookmark.Key, 0);
    }
    if (r < 0) DatabaseError(DbText::BookmarkNotFound);
    DoScroll([&] {
        cur_ = r;
        bof_ = eof_ = false;
    });
}

// Controls and notifications.

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls()
{
    if (disableCount_ > 0 && --disableCount_ == 0) {
        DataEvent(deUpdateState);
        DataEvent(deDataSetChange);
    }
}

void TDataSet::AddDataSource(TDataSource* source)
{
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::DataEvent(TDataEvent event, TField* field)
{
    if (sources_.empty() || (disableCount_ > 0 && event != deCheckBrowseMode && event != deUpdateRecord)) return;
    // Apart, so that an event nobody hears costs no more than the test above.
    [&]() __attribute__((noinline)) {
        for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->NotifyDataEvent(event, field);
    }();
}

void TDataSet::DatabaseGone(TDatabase*)
{
    try {
        Close();
    } catch (...) {
        // Closing for a destroyed database reports nothing.
    }
}

void TDataSet::FetchPending()
{
    if (store_) store_->TransactionEnds(!store_->Complete() && store_->InTransaction());
}
