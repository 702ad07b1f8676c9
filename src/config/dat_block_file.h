#pragma once
// The file under a DAT store: block reads through a small page cache, the session's
// writes kept aside until a save, and saves that survive a crash at any point (the new
// bytes go to a journal beside the real file first, which the next opening finishes). An
// advisory lock keeps other programs out: shared while reading, exclusive while one session
// writes. Within the program every session on one file shares one opening, its lock and its
// page cache, so a reader never stops another session's write and sees its saves.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TDatBlockFile {
public:
    // ForeignJournal: beside the file lies an unfinished save of another file (a file put in
    // place of the one that was being saved); neither is touched.
    enum class Result { Ok, CannotOpen, Locked, Failed, ForeignJournal };
    // Why MakeWritable refused.
    enum class Refusal { None, ReadOnly, OtherSession, Locked, Unfinished };

    TDatBlockFile() = default;
    TDatBlockFile(const TDatBlockFile&) = delete;
    TDatBlockFile& operator=(const TDatBlockFile&) = delete;
    ~TDatBlockFile();

    // Opens an existing file, finishing an interrupted save first. A file the program may not
    // write opens read-only; so does one whose interrupted save cannot be finished now (a
    // full disk), which then reads as that save left it.
    Result Open(const QString& path);
    // Makes `image` the whole content of the file in one save, creating or replacing it,
    // and keeps it open for writing; Locked with the reason in LastRefusal when it cannot
    // be written.
    Result Create(const QString& path, const QByteArray& image);
    bool IsOpen() const { return sh_ != nullptr; }
    // Releases the file; what was not saved is dropped.
    void Close();
    const QString& Path() const { return path_; }
    // The journal of the file's saves: beside the real file, whatever name it was opened by.
    QString JournalPath() const;

    // Bytes of the file as saved; returns how many could be read.
    qint64 ReadSaved(qint64 offset, char* dst, qint64 length);

    void SetBlockSize(int blockSize) { blockSize_ = blockSize; }
    // Up to `length` bytes of block `block` from its byte `at`, as this session sees them.
    qint64 ReadBlock(quint32 block, int at, char* dst, int length);
    // The session's copy of a whole block, made from the saved bytes on first use; needs
    // MakeWritable. `overwrite`: the caller writes every byte of it, so the saved bytes are
    // not read first.
    char* WritableBlock(quint32 block, bool overwrite = false);
    // The same block, of which only bytes [at, at + length) change: a save writes only them
    // (and whatever else of the block the session changed).
    char* WritableBlockPart(quint32 block, int at, int length);
    // The session's bytes at the start of block 0 (the header).
    void WriteHead(int at, const char* src, int length);

    // Takes the file for writing (the exclusive lock, and the program's one writing session);
    // false with the reason in LastRefusal when it cannot be had now.
    bool MakeWritable();
    Refusal LastRefusal() const { return refusal_; }
    bool Writable() const { return writable_; }
    bool ReadOnly() const;
    bool HasChanges() const { return headDirty_ || !dirty_.empty(); }
    // Saves the session's changes and gives up writing; false when the save did not happen
    // (the saved file is as before). Once its journal is whole a save is done: should the file
    // itself then not take the bytes (a full disk), they are read from the journal until a
    // later opening or save can finish it.
    bool Save();
    // Drops the session's changes and gives up writing.
    void Discard();
    // Another session of the program saved since this one last looked (Resync).
    bool Stale() const;
    void Resync();

    // A test hook called at every step of a save with the step's number.
    static void SetSaveHook(std::function<void(int)> hook);
    // A test hook: from save step `step` on (-1: never), every write to the file system fails
    // as on a full disk.
    static void SetFailWritesFrom(int step);

    struct Extent {
        qint64 offset;
        QByteArray bytes;
    };
    struct Shared;

    // Bytes of a save not owned by it: a stretch of the journal being written.
    struct ExtentView {
        qint64 offset;
        const char* data;
        qint64 size;
    };

private:
    // A block the session changed: its copy in pool_ and the stretch of it that changed.
    struct Dirty {
        size_t at;
        int from;
        int to;
    };
    char* DirtyBlock(quint32 block, bool read, int from, int to);
    // Writes the journal (already built in `journal`, its extents pointing into it) and then
    // the file.
    bool WriteJournalAndApply(qint64 finalLength, QByteArray& journal, const std::vector<ExtentView>& extents);
    bool FinishPending();
    void Release();

    std::shared_ptr<Shared> sh_;
    QString path_;
    quint64 seen_ = 0;
    int blockSize_ = 32;
    bool writable_ = false;
    Refusal refusal_ = Refusal::None;

    std::unordered_map<quint32, Dirty> dirty_;
    std::vector<char> pool_;
    char head_[13] = {};
    bool headDirty_ = false;
    int headFrom_ = 13;
    int headTo_ = 0;
};
