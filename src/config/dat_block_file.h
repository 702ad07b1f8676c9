#pragma once
// The file under a DAT store: block reads through a small page cache, the session's
// writes kept aside until a save, and saves that survive a crash at any point (the new
// bytes go to a journal beside the file first, which the next opening finishes). An
// advisory lock keeps a second writer out: shared while reading, exclusive once writing.

#include <QByteArray>
#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>

class TDatBlockFile {
public:
    enum class Result { Ok, CannotOpen, Locked, Failed };

    TDatBlockFile() = default;
    TDatBlockFile(const TDatBlockFile&) = delete;
    TDatBlockFile& operator=(const TDatBlockFile&) = delete;
    ~TDatBlockFile();

    // Opens an existing file under a shared lock, finishing an interrupted save first.
    Result Open(const QString& path);
    // Makes `image` the whole content of the file in one save, creating or replacing it,
    // and keeps it open under an exclusive lock.
    Result Create(const QString& path, const QByteArray& image);
    bool IsOpen() const { return fd_ >= 0; }
    // Releases the file; what was not saved is dropped.
    void Close();
    const QString& Path() const { return path_; }

    // Bytes of the file as saved; returns how many could be read.
    qint64 ReadSaved(qint64 offset, char* dst, qint64 length);

    void SetBlockSize(int blockSize) { blockSize_ = blockSize; }
    // Up to `length` bytes of block `block` from its byte `at`, as this session sees them.
    qint64 ReadBlock(quint32 block, int at, char* dst, int length);
    // The session's copy of a whole block, made from the saved bytes on first use; needs
    // MakeWritable.
    char* WritableBlock(quint32 block);
    // The session's bytes at the start of block 0 (the header).
    void WriteHead(int at, const char* src, int length);

    // Takes the exclusive lock for writing; false when another holder keeps it.
    bool MakeWritable();
    bool Writable() const { return writable_; }
    bool HasChanges() const { return headDirty_ || !dirty_.empty(); }
    // Saves the session's changes; false on a failed write (the saved file stays whole).
    bool Save();
    // Drops the session's changes.
    void Discard();

    // A test hook called at every step of a save with the step's number.
    static void SetSaveHook(std::function<void(int)> hook);

private:
    struct Extent {
        qint64 offset;
        QByteArray bytes;
    };
    bool WriteJournalAndApply(qint64 finalLength, const std::vector<Extent>& extents);
    bool Recover();
    QString JournalPath() const { return path_ + QStringLiteral("-journal"); }
    void DropCache() { pages_.clear(); }

    int fd_ = -1;
    QString path_;
    qint64 size_ = 0;
    int blockSize_ = 32;
    bool writable_ = false;
    bool broken_ = false;

    std::unordered_map<qint64, QByteArray> pages_;
    std::unordered_map<quint32, size_t> dirty_;  // block -> offset in pool_
    std::vector<char> pool_;
    char head_[13] = {};
    bool headDirty_ = false;
    int headFrom_ = 13;
    int headTo_ = 0;
};
