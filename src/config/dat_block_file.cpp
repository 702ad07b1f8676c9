/*
 * Keeps a file of equal blocks and saves changes to it as a whole through a journal. Openings of
 * one file share a record with the descriptor, the page cache and any unfinished save; each
 * TDatBlockFile holds its own unsaved blocks and head bytes. MakeWritable takes the write turn,
 * the writing calls gather changes in memory, and Save puts the differences into the journal,
 * syncs it and then applies it to the file. Open deals with a journal left behind. A successful
 * Save and Discard end the write turn, so further changes need MakeWritable again.
 */
#include "config/dat_block_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kPageSize = 16384;
// 512 pages of 16 KiB: the cache of one file holds up to 8 MiB.
constexpr size_t kMaxPages = 512;
// Journals of the first format name no file; those of the second carry the identity
// (device, inode) of the file they belong to.
constexpr char kJournalMagic1[8] = {'T', 'R', 'D', 'A', 'T', 'J', 'N', '1'};
// Layout of the second format, numbers little-endian: mark 8 bytes, device 8, inode 8, final
// length 8, number of extents 4; then per extent its offset 8, size 4 and bytes; last the checksum
// 8 and the end mark 8. The first format lacks device and inode.
constexpr char kJournalMagic[8] = {'T', 'R', 'D', 'A', 'T', 'J', 'N', '2'};
constexpr char kJournalEnd[8] = {'T', 'R', 'D', 'A', 'T', 'E', 'N', 'D'};

std::function<void(int)> g_saveHook;
int g_saveStep = 0;
// Negative means that no write is refused.
int g_failFrom = -1;

void Step()
{
    // The hook sees the number of the step, counted from 0 since the hook or the failure point was
    // last set.
    if (g_saveHook) g_saveHook(g_saveStep);
    ++g_saveStep;
}

// A write refused by the test hook, as a full disk refuses it.
bool Refused()
{
    if (g_failFrom < 0 || g_saveStep < g_failFrom) return false;
    errno = ENOSPC;
    return true;
}

int Sync(int fd) { return Refused() ? -1 : ::fsync(fd); }
int Truncate(int fd, qint64 length) { return Refused() ? -1 : ::ftruncate(fd, length); }

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Locks of the open file description, so that two openings in one process also exclude
// each other. A file system without locks is used unlocked.
bool SetLock(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    // F_OFD_SETLK does not wait, so a conflicting lock held elsewhere comes back at once as false.
    return errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP;
}

bool WriteAll(int fd, qint64 offset, const char* data, qint64 length)
{
    if (Refused()) return false;
    // pwrite may take less than asked or be interrupted by a signal; the loop goes on from where
    // it stopped. A result of 0 counts as failure, or the loop might not end.
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(length), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        offset += n;
        length -= n;
    }
    return true;
}

qint64 ReadAll(int fd, qint64 offset, char* data, qint64 length)
{
    // Gives fewer bytes than asked at the end of the file and -1 on an error.
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, data + done, static_cast<size_t>(length - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

bool SyncDirectoryOf(const QString& path)
{
    // A new name is durable once its directory is synced too, not with the file alone.
    const int dfd = ::open(Native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

template <typename T>
void Put(QByteArray& out, T value)
{
    char b[sizeof(T)];
    // Lowest byte first on any machine: a quint32 of 258 becomes 02 01 00 00.
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<char>((static_cast<quint64>(value) >> (8 * i)) & 0xFF);
    out.append(b, sizeof(T));
}

template <typename T>
bool Get(const QByteArray& in, qsizetype& at, T& value)
{
    // When too few bytes are left, `at` and `value` stay as they were.
    if (at < 0 || in.size() - at < static_cast<qsizetype>(sizeof(T))) return false;
    quint64 v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<quint64>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    value = static_cast<T>(v);
    at += sizeof(T);
    return true;
}

// Tells a whole journal from a damaged one. The value is stored in journals, so another hash would
// make existing ones unreadable.
quint64 Fnv1a(const char* data, qsizetype length)
{
    quint64 h = 14695981039346656037ull;
    for (qsizetype i = 0; i < length; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

struct Journal {
    bool named = false;  // carries the identity of its file
    quint64 device = 0;
    quint64 inode = 0;
    qint64 finalLength = 0;
    std::vector<TDatBlockFile::Extent> extents;
};

// A whole journal as written by a finished first phase of a save; anything else (cut
// short, damaged) is not one and the file was never touched by that save.
bool ParseJournal(const QByteArray& j, Journal& out)
{
    // The smallest journal of the first format, one without extents: mark, length, count, checksum
    // and end mark.
    if (j.size() < 8 + 8 + 4 + 8 + 8) return false;
    const bool second = std::memcmp(j.constData(), kJournalMagic, 8) == 0;
    if (!second && std::memcmp(j.constData(), kJournalMagic1, 8) != 0) return false;
    if (std::memcmp(j.constData() + j.size() - 8, kJournalEnd, 8) != 0) return false;
    // The checksum covers all that stands before it.
    const qsizetype body = j.size() - 16;
    qsizetype at = body;
    quint64 sum = 0;
    if (!Get(j, at, sum) || sum != Fnv1a(j.constData(), body)) return false;
    at = 8;
    out.named = second;
    if (second && (!Get(j, at, out.device) || !Get(j, at, out.inode))) return false;
    quint64 len = 0;
    quint32 count = 0;
    if (!Get(j, at, len) || !Get(j, at, count)) return false;
    out.finalLength = static_cast<qint64>(len);
    for (quint32 i = 0; i < count; ++i) {
        quint64 off = 0;
        quint32 n = 0;
        if (!Get(j, at, off) || !Get(j, at, n)) return false;
        // Also catches an offset and size read from the checksum's own bytes: `body - at` is then
        // negative.
        if (body - at < static_cast<qsizetype>(n)) return false;
        out.extents.push_back({static_cast<qint64>(off), j.mid(at, n)});
        at += n;
    }
    // Bytes left over between the last extent and the checksum make the journal invalid.
    return at == body;
}

// The views point into `extents`, which has to outlive them.
std::vector<TDatBlockFile::ExtentView> Views(const std::vector<TDatBlockFile::Extent>& extents)
{
    std::vector<TDatBlockFile::ExtentView> views;
    views.reserve(extents.size());
    for (const TDatBlockFile::Extent& e : extents) views.push_back({e.offset, e.bytes.constData(), e.bytes.size()});
    return views;
}

// A journal being built: its head, then each extent's place and bytes; the extents' bytes
// are written to the file from the journal itself.
class JournalBuilder {
public:
    JournalBuilder(quint64 device, quint64 inode, qsizetype reserve)
    {
        // 64 covers the head of 36 bytes, the tail of 16 and the 12 that one extent needs for its
        // offset and size.
        journal_.reserve(reserve + 64);
        journal_.append(kJournalMagic, 8);
        Put<quint64>(journal_, device);
        Put<quint64>(journal_, inode);
        Put<quint64>(journal_, 0);  // the final length, set by Finish
        Put<quint32>(journal_, 0);  // the number of extents, set by Finish
    }
    // Room for `size` bytes of the file at `offset`, to be filled by the caller.
    char* Add(qint64 offset, qint64 size)
    {
        Put<quint64>(journal_, static_cast<quint64>(offset));
        Put<quint32>(journal_, static_cast<quint32>(size));
        const qsizetype at = journal_.size();
        journal_.resize(at + static_cast<qsizetype>(size));
        places_.push_back({offset, at, size});
        // Valid until the next Add, which may move the journal's memory.
        return journal_.data() + at;
    }
    void Add(qint64 offset, const char* data, qint64 size)
    {
        std::memcpy(Add(offset, size), data, static_cast<size_t>(size));
    }
    QByteArray& Finish(qint64 finalLength, std::vector<TDatBlockFile::ExtentView>& views)
    {
        // 24 and 32 are the places of the two zeros put by the constructor. They have to be set
        // before the checksum is taken over them.
        Patch64(24, static_cast<quint64>(finalLength));
        Patch32(32, static_cast<quint32>(places_.size()));
        Put<quint64>(journal_, Fnv1a(journal_.constData(), journal_.size()));
        journal_.append(kJournalEnd, 8);
        views.clear();
        views.reserve(places_.size());
        // Built last, when the journal no longer grows: places were kept as positions because the
        // memory may have moved. The views hold as long as the builder lives.
        for (const Place& p : places_) views.push_back({p.offset, journal_.constData() + p.at, p.size});
        return journal_;
    }

private:
    struct Place {
        qint64 offset;
        qsizetype at;
        qint64 size;
    };
    void Patch64(qsizetype at, quint64 v)
    {
        for (int i = 0; i < 8; ++i) journal_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void Patch32(qsizetype at, quint32 v)
    {
        for (int i = 0; i < 4; ++i) journal_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    QByteArray journal_;
    std::vector<Place> places_;
};

// The memory of the last save's changed blocks, kept for the next save (up to a limit), so
// that saving again does not fault in fresh pages for every block.
constexpr size_t kKeptPool = size_t(64) << 20;
std::mutex g_poolMutex;
std::vector<char> g_keptPool;

void RecyclePool(std::vector<char>& pool)
{
    // A pool above 64 MiB is not kept but stays with the caller.
    if (pool.capacity() == 0 || pool.capacity() > kKeptPool) return;
    std::lock_guard<std::mutex> guard(g_poolMutex);
    // The larger of the two is kept; the caller gets the smaller.
    if (pool.capacity() > g_keptPool.capacity()) g_keptPool.swap(pool);
}

void TakeRecycledPool(std::vector<char>& pool)
{
    std::lock_guard<std::mutex> guard(g_poolMutex);
    pool.swap(g_keptPool);
    pool.clear();
}

using Key = std::pair<quint64, quint64>;

struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<quint64>()(k.first * 1000003u ^ k.second); }
};

// Guards g_open. The map holds weak pointers, so it does not keep a file open by itself.
std::mutex g_openMutex;
std::unordered_map<Key, std::weak_ptr<TDatBlockFile::Shared>, KeyHash> g_open;

}  // namespace

// One opening of a file for the whole program.
struct TDatBlockFile::Shared {
    int fd = -1;
    Key key;
    QString journal;
    qint64 size = 0;  // as saved, a pending journal's bytes included
    bool readOnly = false;
    // A whole journal whose bytes the file has not all taken: read over the file's own.
    bool pending = false;
    std::vector<Extent> overlay;
    // Saved content by page number, with a pending journal's bytes already laid in.
    std::unordered_map<qint64, QByteArray> pages;
    // The session that holds the write turn, null when none does. Not owned.
    const TDatBlockFile* writer = nullptr;
    // Raised by each completed save; a session whose `seen_` differs has not seen the last one.
    quint64 generation = 0;

    ~Shared()
    {
        if (fd >= 0) ::close(fd);
        std::lock_guard<std::mutex> guard(g_openMutex);
        // Another opening may have put a live record under the same key meanwhile, and that one
        // has to stay.
        const auto it = g_open.find(key);
        if (it != g_open.end() && it->second.expired()) g_open.erase(it);
    }

    // Makes the file hold `extents` at `finalLength`; false when the file system refused.
    bool Apply(qint64 finalLength, const std::vector<TDatBlockFile::ExtentView>& extents, bool steps)
    {
        qint64 fileSize = finalLength;
        struct stat st {};
        if (::fstat(fd, &st) == 0) fileSize = st.st_size;
        // The length comes first, so that growth is filled with zeros and the extents land inside
        // the file. The call can be repeated after a failure: it writes the same bytes to the same
        // places.
        if (finalLength != fileSize && Truncate(fd, finalLength) != 0) return false;
        if (steps) Step();
        for (const TDatBlockFile::ExtentView& e : extents) {
            if (!WriteAll(fd, e.offset, e.data, e.size)) return false;
            if (steps) Step();
        }
        if (Sync(fd) != 0) return false;
        if (steps) Step();
        return true;
    }

    void KeepPending(qint64 finalLength, std::vector<Extent> extents)
    {
        pending = true;
        overlay = std::move(extents);
        size = finalLength;
        // Pages read before lack the overlay's bytes.
        pages.clear();
    }
    // The views point into a journal that ends with its builder, so the bytes are copied.
    void KeepPending(qint64 finalLength, const std::vector<TDatBlockFile::ExtentView>& extents)
    {
        std::vector<Extent> owned;
        owned.reserve(extents.size());
        for (const TDatBlockFile::ExtentView& e : extents)
            owned.push_back({e.offset, QByteArray(e.data, static_cast<qsizetype>(e.size))});
        KeepPending(finalLength, std::move(owned));
    }
};

void TDatBlockFile::SetSaveHook(std::function<void(int)> hook)
{
    g_saveHook = std::move(hook);
    g_saveStep = 0;
}

void TDatBlockFile::SetFailWritesFrom(int step)
{
    g_failFrom = step;
    g_saveStep = 0;
}

TDatBlockFile::~TDatBlockFile() { Close(); }

void TDatBlockFile::Close()
{
    // Has to come before `sh_` goes: Release needs it to hand back the write lock.
    Discard();
    sh_.reset();
    path_.clear();
    seen_ = 0;
}

void TDatBlockFile::Release()
{
    if (!writable_) return;
    writable_ = false;
    if (sh_ && sh_->writer == this) {
        sh_->writer = nullptr;
        // Steps down to the shared lock that Open took, as the file is still open here.
        SetLock(sh_->fd, F_RDLCK);
    }
}

void TDatBlockFile::Discard()
{
    dirty_.clear();
    pool_.clear();
    RecyclePool(pool_);
    headDirty_ = false;
    // From above to means an empty range, so the first WriteHead sets both ends: 2 bytes at 4 give
    // 4..6.
    headFrom_ = 13;
    headTo_ = 0;
    Release();
}

bool TDatBlockFile::ReadOnly() const { return sh_ && sh_->readOnly; }
bool TDatBlockFile::Stale() const { return sh_ && seen_ != sh_->generation; }
void TDatBlockFile::Resync()
{
    // Just marks the last save as seen; what the caller took from the file before is for the
    // caller to read again.
    if (sh_) seen_ = sh_->generation;
}

QString TDatBlockFile::JournalPath() const { return sh_ ? sh_->journal : QString(); }

TDatBlockFile::Result TDatBlockFile::Open(const QString& path)
{
    Close();
    refusal_ = Refusal::None;
    const QByteArray native = Native(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return Result::CannotOpen;
    {
        std::lock_guard<std::mutex> guard(g_openMutex);
        const auto it = g_open.find(Key(st.st_dev, st.st_ino));
        // Null when the last user has gone but the entry is not erased yet; the file is then
        // opened anew.
        if (it != g_open.end()) sh_ = it->second.lock();
    }
    if (sh_) {
        path_ = path;
        seen_ = sh_->generation;
        return Result::Ok;
    }
    bool readOnly = false;
    int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        readOnly = true;
    }
    if (fd < 0) return Result::CannotOpen;
    auto sh = std::make_shared<Shared>();
    sh->fd = fd;
    // Asked again through the descriptor, as the name may lead to another file since the first
    // stat. `sh` already owns `fd`, so the early returns below close it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Result::CannotOpen;
    sh->key = Key(st.st_dev, st.st_ino);
    sh->size = st.st_size;
    sh->readOnly = readOnly;
    // The journal goes with the real file: a save begun under one name of it is found
    // under any other.
    QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty()) real = QFileInfo(path).absoluteFilePath();
    sh->journal = real + QStringLiteral("-journal");
    // Shared with other readers; refused while another process holds the write lock.
    if (!SetLock(fd, F_RDLCK)) return Result::Locked;

    const QByteArray jnative = Native(sh->journal);
    if (QFileInfo::exists(sh->journal)) {
        QFile jf(sh->journal);
        if (!jf.open(QIODevice::ReadOnly)) return Result::Failed;
        Journal j;
        const bool whole = ParseJournal(jf.readAll(), j);
        jf.close();
        // Applying it would put another file's blocks into this one. The first format carries no
        // identity and is taken by its name alone.
        if (whole && j.named && Key(j.device, j.inode) != sh->key) return Result::ForeignJournal;
        if (!readOnly) {
            // Repairing the file needs it alone, so with readers in other processes the opening is
            // refused.
            if (!SetLock(fd, F_WRLCK)) return Result::Locked;
            if (!whole) {
                // Cut short: that save never touched the file.
                ::unlink(jnative.constData());
            } else if (sh->Apply(j.finalLength, Views(j.extents), false)) {
                sh->size = j.finalLength;
                if (::unlink(jnative.constData()) != 0) sh->KeepPending(j.finalLength, std::move(j.extents));
            } else {
                // Not now (a full disk): read as that save left it, written once it can finish.
                sh->KeepPending(j.finalLength, std::move(j.extents));
            }
            SetLock(fd, F_RDLCK);
        } else if (whole) {
            // The file cannot be written, so the finished save is shown from memory and the
            // journal stays on disk.
            sh->KeepPending(j.finalLength, std::move(j.extents));
        }
    }
    {
        std::lock_guard<std::mutex> guard(g_openMutex);
        // Entered after the journal was dealt with, so that other openings do not get a
        // half-prepared record.
        g_open[sh->key] = sh;
    }
    sh_ = std::move(sh);
    path_ = path;
    seen_ = sh_->generation;
    return Result::Ok;
}

// On Ok the write turn is held. A new file is built beside its place and then linked in; an
// existing one gets the image through the journal like a save, so a break leaves either the old
// content or the new.
TDatBlockFile::Result TDatBlockFile::Create(const QString& path, const QByteArray& image)
{
    Close();
    const QByteArray native = Native(path);
    if (!QFileInfo::exists(path)) {
        // A new file appears whole under its name or not at all.
        const QByteArray temp = native + ".new";
        const int tfd = ::open(temp.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (tfd < 0) return Result::CannotOpen;
        bool ok = WriteAll(tfd, 0, image.constData(), image.size()) && Sync(tfd) == 0;
        ::close(tfd);
        if (ok) {
            // A link never replaces a file that appeared meanwhile; a file system without
            // links gets a rename.
            ok = ::link(temp.constData(), native.constData()) == 0 ||
                 ((errno == EPERM || errno == EOPNOTSUPP) &&
                  ::rename(temp.constData(), native.constData()) == 0);
        }
        ::unlink(temp.constData());
        if (ok) {
            SyncDirectoryOf(path);
            const Result r = Open(path);
            if (r == Result::Ok && !MakeWritable()) {
                Close();
                return Result::Locked;
            }
            return r;
        }
        // The file may have appeared since the first check; it then gets the image by the way
        // below.
        if (QFileInfo::exists(path) == false) return Result::CannotOpen;
    }
    const Result r = Open(path);
    if (r != Result::Ok) return r;
    if (!MakeWritable()) {
        Close();
        return Result::Locked;
    }
    JournalBuilder builder(sh_->key.first, sh_->key.second, image.size());
    builder.Add(0, image.constData(), image.size());
    std::vector<ExtentView> views;
    QByteArray& journal = builder.Finish(image.size(), views);
    if (!WriteJournalAndApply(image.size(), journal, views)) {
        Close();
        return Result::Failed;
    }
    return Result::Ok;
}

// Called with the write lock held. The journal is removed after Apply has synced the file; when
// either step fails, the save stays pending and is read from the overlay as before.
bool TDatBlockFile::FinishPending()
{
    Shared& sh = *sh_;
    if (!sh.pending) return true;
    if (!sh.Apply(sh.size, Views(sh.overlay), false)) return false;
    if (::unlink(Native(sh.journal).constData()) != 0) return false;
    sh.pending = false;
    sh.overlay.clear();
    sh.pages.clear();
    return true;
}

bool TDatBlockFile::MakeWritable()
{
    refusal_ = Refusal::None;
    if (!sh_) return false;
    if (writable_) return true;
    Shared& sh = *sh_;
    // The lock belongs to the shared descriptor and cannot tell two sessions of one program apart;
    // `writer` does.
    if (sh.writer) {
        refusal_ = Refusal::OtherSession;
        return false;
    }
    if (sh.readOnly && !sh.pending) {
        refusal_ = Refusal::ReadOnly;
        return false;
    }
    // A session that has not seen the last save would write over it.
    if (seen_ != sh.generation) {
        refusal_ = Refusal::OtherSession;
        return false;
    }
    if (!SetLock(sh.fd, F_WRLCK)) {
        refusal_ = Refusal::Locked;
        return false;
    }
    if (sh.pending) {
        // An unfinished save is finished before the next: on a full disk not yet.
        if (sh.readOnly || !FinishPending()) {
            SetLock(sh.fd, F_RDLCK);
            refusal_ = Refusal::Unfinished;
            return false;
        }
    }
    sh.writer = this;
    writable_ = true;
    return true;
}

// Reads the last saved state, without this session's changes. Gives fewer bytes than asked at the
// saved end, and -1 on a read error or when nothing is open.
qint64 TDatBlockFile::ReadSaved(qint64 offset, char* dst, qint64 length)
{
    if (!sh_ || offset < 0) return -1;
    Shared& sh = *sh_;
    qint64 done = 0;
    while (done < length && offset + done < sh.size) {
        const qint64 pos = offset + done;
        const qint64 index = pos / kPageSize;
        auto it = sh.pages.find(index);
        if (it == sh.pages.end()) {
            // The whole cache is dropped when full; the page of the round before is no longer
            // needed, as its bytes have been copied out.
            if (sh.pages.size() >= kMaxPages) sh.pages.clear();
            const qint64 start = index * kPageSize;
            const qint64 want = std::min(kPageSize, sh.size - start);
            // The zeros stand for what a pending save adds beyond the present end of the file
            // without naming it in an extent.
            QByteArray page(want, '\0');
            const qint64 n = ReadAll(sh.fd, start, page.data(), want);
            if (n < 0) return -1;
            if (!sh.pending) {
                page.truncate(n);
            } else {
                for (const Extent& e : sh.overlay) {
                    // The stretch shared by page and extent. Page 1 spans 16384..32768; an extent
                    // of 10 bytes at 16380 gives 16384..16390, so 6 bytes are taken from its byte
                    // 4 on.
                    const qint64 from = std::max(start, e.offset);
                    const qint64 to = std::min(start + want, e.offset + e.bytes.size());
                    if (from < to)
                        std::memcpy(page.data() + (from - start), e.bytes.constData() + (from - e.offset),
                                    static_cast<size_t>(to - from));
                }
            }
            it = sh.pages.emplace(index, std::move(page)).first;
        }
        const QByteArray& page = it->second;
        const qint64 inPage = pos - index * kPageSize;
        if (inPage >= page.size()) break;
        const qint64 n = std::min<qint64>(length - done, page.size() - inPage);
        std::memcpy(dst + done, page.constData() + inPage, static_cast<size_t>(n));
        done += n;
    }
    return done;
}

// The session's own changed block goes before the saved one; other sessions do not see it until it
// is saved.
qint64 TDatBlockFile::ReadBlock(quint32 block, int at, char* dst, int length)
{
    const auto it = dirty_.find(block);
    if (it != dirty_.end()) {
        const int n = std::max(0, std::min(length, blockSize_ - at));
        std::memcpy(dst, pool_.data() + it->second.at + at, static_cast<size_t>(n));
        return n;
    }
    return ReadSaved(static_cast<qint64>(block) * blockSize_ + at, dst, length);
}

char* TDatBlockFile::DirtyBlock(quint32 block, bool read, int from, int to)
{
    const auto it = dirty_.find(block);
    if (it != dirty_.end()) {
        // The range grows to cover both changes and what lies between them; Save trims the
        // unchanged ends.
        it->second.from = std::min(it->second.from, from);
        it->second.to = std::max(it->second.to, to);
        return pool_.data() + it->second.at;
    }
    // Blocks are kept by position, not by pointer, as the pool moves when it grows. For the same
    // reason a returned pointer holds only until the next new block is added.
    const size_t at = pool_.size();
    if (at == 0 && pool_.capacity() == 0) TakeRecycledPool(pool_);
    if (pool_.capacity() < at + static_cast<size_t>(blockSize_))
        pool_.reserve(std::max<size_t>(2 * pool_.capacity(), 64 * static_cast<size_t>(blockSize_)));
    pool_.resize(at + static_cast<size_t>(blockSize_));  // zeroed
    char* dst = pool_.data() + at;
    // Bytes past the saved end stay zero.
    if (read) ReadSaved(static_cast<qint64>(block) * blockSize_, dst, blockSize_);
    dirty_.emplace(block, Dirty{at, from, to});
    return dst;
}

// With `overwrite` the old content is not read: a block not yet changed starts as zeros and counts
// as changed in full, so the caller has to fill all of it.
char* TDatBlockFile::WritableBlock(quint32 block, bool overwrite) { return DirtyBlock(block, !overwrite, 0, blockSize_); }

char* TDatBlockFile::WritableBlockPart(quint32 block, int at, int length)
{
    return DirtyBlock(block, true, std::max(0, at), std::min(blockSize_, at + length));
}

void TDatBlockFile::WriteHead(int at, const char* src, int length)
{
    std::memcpy(head_ + at, src, static_cast<size_t>(length));
    headDirty_ = true;
    headFrom_ = std::min(headFrom_, at);
    headTo_ = std::max(headTo_, at + length);
}

bool TDatBlockFile::Save()
{
    if (!HasChanges()) {
        Release();
        return true;
    }
    if (!sh_ || !writable_) return false;
    const qint64 saved = sh_->size;
    const int bs = blockSize_;
    std::vector<quint32> blocks;
    blocks.reserve(dirty_.size());
    for (const auto& [b, d] : dirty_) blocks.push_back(b);
    // Neighbouring blocks have to stand side by side for the runs joined below.
    std::sort(blocks.begin(), blocks.end());
    // Only the bytes that differ from the saved file go to the journal and the file: a block
    // is trimmed to the stretch between its first and last changed byte, and a block that
    // did not change at all is left out. Beyond the saved end the file grows with zeros.
    qint64 finalLength = saved;
    std::vector<char> old(static_cast<size_t>(bs));
    std::vector<quint32> changed;
    changed.reserve(blocks.size());
    qsizetype bytes = headDirty_ ? headTo_ - headFrom_ + 12 : 0;
    for (const quint32 b : blocks) {
        Dirty& d = dirty_[b];
        const qint64 start = static_cast<qint64>(b) * bs;
        // Counted before trimming, so a new block of zeros lengthens the file even though it adds
        // no extent.
        finalLength = std::max(finalLength, start + bs);
        const qint64 n = start < saved ? std::max<qint64>(ReadSaved(start, old.data(), bs), 0) : 0;
        std::memset(old.data() + n, 0, static_cast<size_t>(bs - n));
        const char* now = pool_.data() + d.at;
        // Steps of 8 bytes first, then single ones. With bytes 20 to 22 changed in a range 0..64,
        // `from` goes 0, 8, 16 and on to 20, `to` goes down to 24 and then 23: 3 bytes are
        // written.
        int from = d.from;
        int to = d.to;
        while (from + 8 <= to && std::memcmp(now + from, old.data() + from, 8) == 0) from += 8;
        while (from < to && now[from] == old[static_cast<size_t>(from)]) ++from;
        while (to - 8 >= from && std::memcmp(now + to - 8, old.data() + to - 8, 8) == 0) to -= 8;
        while (to > from && now[to - 1] == old[static_cast<size_t>(to - 1)]) --to;
        d.from = from;
        d.to = to;
        if (from == to) continue;
        changed.push_back(b);
        bytes += to - from + 12;
    }
    JournalBuilder builder(sh_->key.first, sh_->key.second, bytes);
    // `head_` is indexed by file offset. Extents are laid in order, in Apply as in ReadSaved, so
    // where a block covers the same bytes the block's win.
    if (headDirty_) builder.Add(headFrom_, head_ + headFrom_, headTo_ - headFrom_);
    // Runs of blocks changed to their edges go as one extent.
    for (size_t i = 0; i < changed.size();) {
        const Dirty& first = dirty_[changed[i]];
        size_t j = i + 1;
        // With 512-byte blocks, 3 changed in 100..512, 4 in 0..512 and 5 in 0..40 join into one
        // extent at 3 * 512 + 100 = 1636 of 2 * 512 + 40 - 100 = 964 bytes.
        if (first.to == bs) {
            while (j < changed.size() && changed[j] == changed[j - 1] + 1) {
                const Dirty& next = dirty_[changed[j]];
                if (next.from != 0) break;
                ++j;
                if (next.to != bs) break;
            }
        }
        const qint64 offset = static_cast<qint64>(changed[i]) * bs + first.from;
        const Dirty& last = dirty_[changed[j - 1]];
        const qint64 size = static_cast<qint64>(changed[j - 1] - changed[i]) * bs + last.to - first.from;
        char* dst = builder.Add(offset, size);
        for (size_t k = i; k < j; ++k) {
            const Dirty& d = dirty_[changed[k]];
            std::memcpy(dst, pool_.data() + d.at + d.from, static_cast<size_t>(d.to - d.from));
            dst += d.to - d.from;
        }
        i = j;
    }
    std::vector<ExtentView> views;
    QByteArray& journal = builder.Finish(finalLength, views);
    // On failure the changes and the write turn stay, so the save can be tried again.
    if (!WriteJournalAndApply(finalLength, journal, views)) return false;
    Discard();
    return true;
}

// The order carries the promise: the journal is written and synced, then its directory, then the
// file is changed, and the journal goes last. False means that the journal did not come about and
// the file is untouched.
bool TDatBlockFile::WriteJournalAndApply(qint64 finalLength, QByteArray& journal, const std::vector<ExtentView>& extents)
{
    Shared& sh = *sh_;
    const QByteArray jpath = Native(sh.journal);
    Step();
    const int jfd = ::open(jpath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (jfd < 0) return false;
    // Two writes with a step between them let the hook see a half-written journal.
    const qint64 half = journal.size() / 2;
    bool ok = WriteAll(jfd, 0, journal.constData(), half);
    Step();
    ok = ok && WriteAll(jfd, half, journal.constData() + half, journal.size() - half);
    Step();
    ok = ok && Sync(jfd) == 0;
    ::close(jfd);
    if (!ok) {
        // The save did not happen: no journal of it may finish it later.
        ::unlink(jpath.constData());
        return false;
    }
    SyncDirectoryOf(sh.journal);
    Step();
    // From here on the save is done: the journal holds it whole, and whatever the file does
    // not take now the next opening or save finishes.
    ++sh.generation;
    // The saving session itself does not become stale.
    seen_ = sh.generation;
    if (!sh.Apply(finalLength, extents, true)) {
        sh.KeepPending(finalLength, extents);
        return true;
    }
    sh.size = finalLength;
    sh.pages.clear();
    if (::unlink(jpath.constData()) != 0) sh.KeepPending(finalLength, extents);
    Step();
    return true;
}
