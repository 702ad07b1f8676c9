#include "config/dat_block_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kPageSize = 16384;
constexpr size_t kMaxPages = 512;
constexpr char kJournalMagic[8] = {'T', 'R', 'D', 'A', 'T', 'J', 'N', '1'};
constexpr char kJournalEnd[8] = {'T', 'R', 'D', 'A', 'T', 'E', 'N', 'D'};

std::function<void(int)> g_saveHook;
int g_saveStep = 0;

void Step()
{
    if (g_saveHook) g_saveHook(g_saveStep);
    ++g_saveStep;
}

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
    return errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP;
}

bool WriteAll(int fd, qint64 offset, const char* data, qint64 length)
{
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
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<char>((static_cast<quint64>(value) >> (8 * i)) & 0xFF);
    out.append(b, sizeof(T));
}

template <typename T>
bool Get(const QByteArray& in, qsizetype& at, T& value)
{
    if (at < 0 || in.size() - at < static_cast<qsizetype>(sizeof(T))) return false;
    quint64 v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<quint64>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    value = static_cast<T>(v);
    at += sizeof(T);
    return true;
}

quint64 Fnv1a(const char* data, qsizetype length)
{
    quint64 h = 14695981039346656037ull;
    for (qsizetype i = 0; i < length; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// A whole journal as written by a finished first phase of a save; anything else (cut
// short, damaged) is not one and the file was never touched by that save.
bool ParseJournal(const QByteArray& j, qint64& finalLength, std::vector<qint64>& offsets,
                  std::vector<QByteArray>& bytes)
{
    if (j.size() < 8 + 8 + 4 + 8 + 8) return false;
    if (std::memcmp(j.constData(), kJournalMagic, 8) != 0) return false;
    if (std::memcmp(j.constData() + j.size() - 8, kJournalEnd, 8) != 0) return false;
    const qsizetype body = j.size() - 16;
    qsizetype at = body;
    quint64 sum = 0;
    if (!Get(j, at, sum) || sum != Fnv1a(j.constData(), body)) return false;
    at = 8;
    quint64 len = 0;
    quint32 count = 0;
    if (!Get(j, at, len) || !Get(j, at, count)) return false;
    finalLength = static_cast<qint64>(len);
    for (quint32 i = 0; i < count; ++i) {
        quint64 off = 0;
        quint32 n = 0;
        if (!Get(j, at, off) || !Get(j, at, n)) return false;
        if (body - at < static_cast<qsizetype>(n)) return false;
        offsets.push_back(static_cast<qint64>(off));
        bytes.push_back(j.mid(at, n));
        at += n;
    }
    return at == body;
}

}  // namespace

void TDatBlockFile::SetSaveHook(std::function<void(int)> hook)
{
    g_saveHook = std::move(hook);
    g_saveStep = 0;
}

TDatBlockFile::~TDatBlockFile() { Close(); }

void TDatBlockFile::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    writable_ = false;
    broken_ = false;
    size_ = 0;
    DropCache();
    Discard();
}

void TDatBlockFile::Discard()
{
    dirty_.clear();
    pool_.clear();
    headDirty_ = false;
    headFrom_ = 13;
    headTo_ = 0;
}

TDatBlockFile::Result TDatBlockFile::Open(const QString& path)
{
    Close();
    const int fd = ::open(Native(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return Result::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result::CannotOpen;
    }
    fd_ = fd;
    path_ = path;
    size_ = st.st_size;
    if (!SetLock(fd_, F_RDLCK)) {
        Close();
        return Result::Locked;
    }
    if (QFileInfo::exists(JournalPath())) {
        if (!SetLock(fd_, F_WRLCK)) {
            Close();
            return Result::Locked;
        }
        if (!Recover()) {
            Close();
            return Result::Failed;
        }
        SetLock(fd_, F_RDLCK);
    }
    return Result::Ok;
}

TDatBlockFile::Result TDatBlockFile::Create(const QString& path, const QByteArray& image)
{
    Close();
    const QByteArray native = Native(path);
    if (!QFileInfo::exists(path)) {
        // A new file appears whole under its name or not at all.
        const QByteArray temp = native + ".new";
        const int tfd = ::open(temp.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (tfd < 0) return Result::CannotOpen;
        bool ok = WriteAll(tfd, 0, image.constData(), image.size()) && ::fsync(tfd) == 0;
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
        if (QFileInfo::exists(path) == false) return Result::CannotOpen;
    }
    const Result r = Open(path);
    if (r != Result::Ok) return r;
    if (!MakeWritable()) {
        Close();
        return Result::Locked;
    }
    if (!WriteJournalAndApply(image.size(), {Extent{0, image}})) {
        Close();
        return Result::Failed;
    }
    size_ = image.size();
    DropCache();
    return Result::Ok;
}

bool TDatBlockFile::MakeWritable()
{
    if (fd_ < 0) return false;
    if (!writable_) writable_ = SetLock(fd_, F_WRLCK);
    return writable_;
}

qint64 TDatBlockFile::ReadSaved(qint64 offset, char* dst, qint64 length)
{
    if (fd_ < 0 || broken_ || offset < 0) return -1;
    qint64 done = 0;
    while (done < length && offset + done < size_) {
        const qint64 pos = offset + done;
        const qint64 index = pos / kPageSize;
        auto it = pages_.find(index);
        if (it == pages_.end()) {
            if (pages_.size() >= kMaxPages) pages_.clear();
            QByteArray page(kPageSize, Qt::Uninitialized);
            const qint64 n = ReadAll(fd_, index * kPageSize, page.data(), kPageSize);
            if (n < 0) return -1;
            page.truncate(n);
            it = pages_.emplace(index, std::move(page)).first;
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

qint64 TDatBlockFile::ReadBlock(quint32 block, int at, char* dst, int length)
{
    const auto it = dirty_.find(block);
    if (it != dirty_.end()) {
        const int n = std::max(0, std::min(length, blockSize_ - at));
        std::memcpy(dst, pool_.data() + it->second + at, static_cast<size_t>(n));
        return n;
    }
    return ReadSaved(static_cast<qint64>(block) * blockSize_ + at, dst, length);
}

char* TDatBlockFile::WritableBlock(quint32 block)
{
    const auto it = dirty_.find(block);
    if (it != dirty_.end()) return pool_.data() + it->second;
    const size_t at = pool_.size();
    pool_.resize(at + static_cast<size_t>(blockSize_));
    char* dst = pool_.data() + at;
    const qint64 n = ReadSaved(static_cast<qint64>(block) * blockSize_, dst, blockSize_);
    std::memset(dst + std::max<qint64>(n, 0), 0, static_cast<size_t>(blockSize_ - std::max<qint64>(n, 0)));
    dirty_.emplace(block, at);
    return dst;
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
    if (!HasChanges()) return true;
    if (fd_ < 0 || broken_ || !writable_) return false;
    std::vector<Extent> extents;
    if (headDirty_)
        extents.push_back({headFrom_, QByteArray(head_ + headFrom_, headTo_ - headFrom_)});
    std::vector<quint32> blocks;
    blocks.reserve(dirty_.size());
    for (const auto& [b, at] : dirty_) blocks.push_back(b);
    std::sort(blocks.begin(), blocks.end());
    qint64 finalLength = size_;
    for (size_t i = 0; i < blocks.size();) {
        size_t j = i + 1;
        while (j < blocks.size() && blocks[j] == blocks[j - 1] + 1) ++j;
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>((j - i) * static_cast<size_t>(blockSize_)));
        for (size_t k = i; k < j; ++k) bytes.append(pool_.data() + dirty_[blocks[k]], blockSize_);
        const qint64 offset = static_cast<qint64>(blocks[i]) * blockSize_;
        finalLength = std::max(finalLength, offset + bytes.size());
        extents.push_back({offset, std::move(bytes)});
        i = j;
    }
    if (!WriteJournalAndApply(finalLength, extents)) {
        broken_ = true;
        return false;
    }
    size_ = finalLength;
    DropCache();
    Discard();
    return true;
}

bool TDatBlockFile::WriteJournalAndApply(qint64 finalLength, const std::vector<Extent>& extents)
{
    QByteArray journal;
    journal.append(kJournalMagic, 8);
    Put<quint64>(journal, static_cast<quint64>(finalLength));
    Put<quint32>(journal, static_cast<quint32>(extents.size()));
    for (const Extent& e : extents) {
        Put<quint64>(journal, static_cast<quint64>(e.offset));
        Put<quint32>(journal, static_cast<quint32>(e.bytes.size()));
        journal.append(e.bytes);
    }
    Put<quint64>(journal, Fnv1a(journal.constData(), journal.size()));
    journal.append(kJournalEnd, 8);
    const QByteArray jpath = Native(JournalPath());
    Step();
    const int jfd = ::open(jpath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (jfd < 0) return false;
    const qint64 half = journal.size() / 2;
    bool ok = WriteAll(jfd, 0, journal.constData(), half);
    Step();
    ok = ok && WriteAll(jfd, half, journal.constData() + half, journal.size() - half);
    Step();
    ok = ok && ::fsync(jfd) == 0;
    ::close(jfd);
    if (!ok) {
        ::unlink(jpath.constData());
        return false;
    }
    SyncDirectoryOf(path_);
    Step();
    // From here on the journal holds the whole save: a crash is finished by the next opening.
    if (finalLength != size_ && ::ftruncate(fd_, finalLength) != 0) return false;
    Step();
    for (const Extent& e : extents) {
        if (!WriteAll(fd_, e.offset, e.bytes.constData(), e.bytes.size())) return false;
        Step();
    }
    if (::fsync(fd_) != 0) return false;
    Step();
    ::unlink(jpath.constData());
    Step();
    return true;
}

bool TDatBlockFile::Recover()
{
    QFile jf(JournalPath());
    if (!jf.open(QIODevice::ReadOnly)) return false;
    const QByteArray journal = jf.readAll();
    jf.close();
    qint64 finalLength = 0;
    std::vector<qint64> offsets;
    std::vector<QByteArray> bytes;
    if (ParseJournal(journal, finalLength, offsets, bytes)) {
        if (::ftruncate(fd_, finalLength) != 0) return false;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (!WriteAll(fd_, offsets[i], bytes[i].constData(), bytes[i].size())) return false;
        }
        if (::fsync(fd_) != 0) return false;
        size_ = finalLength;
        DropCache();
    }
    return ::unlink(Native(JournalPath()).constData()) == 0;
}
