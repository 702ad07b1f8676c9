#pragma once
// The configuration store in one DAT file: an array of fixed-size blocks in which every
// part and collection is a chain of blocks, freed blocks are reused through a free list,
// and up to 30 nodes are open at a time. Every damage and failed read or write shows the
// DAT file message and ends the user's action silently.

#include "config/config_base.h"
#include "config/dat_block_file.h"

#include <array>
#include <memory>
#include <vector>

// The bytes of one open node, shared by every handle opened on it so that two handles on
// one node never hold diverging copies.
struct TCbNode {
    quint8 kind = 0;  // 0 part, 1 collection
    bool changed = false;
    bool stale = false;  // freed by a deletion while a handle still held it
    std::vector<char> data;
    std::vector<quint16> blocks;

    qint32 Length() const { return static_cast<qint32>(data.size()); }
};

// One open handle.
struct CB_OBJECT {
    QString name;
    quint8 kind = 0;
    std::shared_ptr<TCbNode> node;

    bool IsOpen() const { return node != nullptr; }
    bool Changed() const { return node && node->changed; }
    const char* Data() const { return node ? node->data.data() : nullptr; }
    qint32 Length() const { return node ? node->Length() : 0; }
};

// The block size of the stores the program creates: room for thousands of large
// descriptions within the 65535 blocks a file can have.
constexpr int kDefaultDatBlockSize = 4096;

class TConfigBaseFile final : public TCustomConfigBase {
public:
    static constexpr int kMaxNodes = 30;

    TConfigBaseFile();
    ~TConfigBaseFile() override;

    void* GetNodeBuffer(int handle) override;
    bool Create(const QString& name) override;
    bool Open(const QString& name, bool askToCreate, const QString& kind) override;
    // As Open; a store created here gets the block size (32 when below, the default
    // kDefaultDatBlockSize for -1).
    bool Open(const QString& name, bool askToCreate, const QString& kind, int blockSize);
    // Creates or replaces the file at a resolved store name.
    bool CreateFile(const QString& name, int blockSize);
    void Close() override;

    int OpenPart(int parent, const QString& name, bool create) override;
    bool DeletePart(int parent, const QString& name) override;
    // Renames the entry in place, so the part keeps its blocks and its place in the list.
    bool RenamePart(int parent, const QString& name, const QString& newName) override;
    bool ReplacePart(int parent, const QString& name, const QString& spare) override;
    int MaxNameLength() const override;
    // The session's changes are saved first; should the work raise, what it changed is
    // dropped and the open nodes read again, so the file stays byte for byte as saved.
    void RunAtomic(const std::function<void()>& work) override;
    bool AtomicUnits() const override { return true; }
    // Frees every entry of the part at once, its blocks put on the free list in ascending
    // order so that the part written again takes them in the same order.
    void ClearPart(int part) override;
    void ClosePart(int part) override;
    int OpenCollection(int parent, const QString& name, bool create) override;
    bool DeleteCollection(int parent, const QString& name) override;
    void CloseCollection(int collection) override;
    bool FindFirst(int part, QString& name, TConfigBaseFindRec& rec) override;
    bool FindNext(int part, QString& name, TConfigBaseFindRec& rec) override;

    bool ReadBool(int coll, int number, bool& value) override;
    bool ReadByte(int coll, int number, quint8& value) override;
    bool ReadWord(int coll, int number, quint16& value) override;
    bool ReadInteger(int coll, int number, qint32& value) override;
    bool ReadLong(int coll, int number, qint32& value) override;
    bool ReadFloat(int coll, int number, double& value) override;
    bool ReadStr(int coll, int number, QByteArray& text) override;
    bool ReadString(int coll, int number, QString& value) override;
    bool ReadBinary(int coll, int number, qint32 maxLength, QByteArray& data) override;

    void WriteBool(int coll, int number, bool value) override;
    void WriteByte(int coll, int number, quint8 value) override;
    void WriteWord(int coll, int number, quint16 value) override;
    void WriteInteger(int coll, int number, qint32 value) override;
    void WriteLong(int coll, int number, quint32 value) override;
    void WriteFloat(int coll, int number, double value) override;
    void WriteStr(int coll, int number, const char* text) override;
    void WriteString(int coll, int number, const QString& value) override;
    void WriteBinary(int coll, int number, qint32 length, const void* data) override;

    qint32 GetPropertySize(int coll, int number) override;
    bool FirstProperty(int coll, TConfigBasePropRec& rec) override;
    bool NextProperty(int coll, TConfigBasePropRec& rec) override;
    QString GetNodeName(int handle) override;
    void ExportText(const QString& fileName) override;
    void ImportText(const QString& fileName) override;

    void GetSign(quint8& version, QString& kind) override;
    void SetSign(quint8 version, const QString& kind) override;

    int BlockSize() const { return blockSize_; }

    // A test hook: the n-th change of the tree or of a value from now on (1 the next one)
    // fails as on a full store; 0 never.
    static void SetFailChangeAt(int n);

private:
    struct Prop {
        qint32 pos = 0;
        qint32 headerSize = 0;
        qint32 number = 0;
        quint8 type = 0;
        qint32 size = 0;
    };

    bool CreateAt(const QString& path, int blockSize, quint8 version, const QByteArray& kind);
    void LoadHead(const char* head);
    void ResetNodes();
    // Takes the file for writing; a refusal shows why (read-only, written by another store of
    // the program, an unfinished save) and ends the action.
    void Touch();
    // Goes on from another store's save of the same file, when there was one.
    void Refresh();
    void ReloadSaved();
    // Whether the file's blocks hold every changed node, `grown` at `newLength`, and
    // `newNodes` more; a write checks before it changes anything.
    bool HasRoom(const TCbNode& grown, qint64 newLength, qint64 newNodes);
    void ShowForeignJournal(const QString& path);
    CB_OBJECT& GetNode(int handle, quint8 kind);
    int FreeSlot() const;
    std::shared_ptr<TCbNode> OpenNodeAt(quint16 block, quint8 kind);
    void ReadChain(quint16 first, quint8 kind, TCbNode& node);
    void WriteNode(TCbNode& node);
    void CloseNode(int handle, quint8 kind);
    quint16 AllocBlock();
    void FreeBlock(quint16 block);
    void KnowFreeList();
    void WriteHeader();
    qint32 MaxNodeLength() const;
    int OpenNode(int parent, const QString& name, bool create, quint8 kind);
    bool DeleteNode(int parent, const QString& name, quint8 kind);
    // Frees the blocks of the node at `block` and of everything below it; with `blocks` they
    // are gathered there instead, for the caller to free.
    void FreeSubtree(quint16 block, quint8 kind, std::vector<quint16>& walk, std::vector<quint16>* blocks = nullptr);
    bool DecodeProperty(const TCbNode& node, qint32 pos, Prop& prop) const;
    bool FindProperty(const TCbNode& node, int number, Prop& prop) const;
    char* SetProperty(int coll, int number, quint8 type, qint32 size);
    bool PropertyAsLong(int coll, int number, qint32& value);
    void FillPropRec(const Prop& prop, TConfigBasePropRec& rec) const;
    void Rollback(const std::array<bool, kMaxNodes>& openBefore, const std::array<bool, kMaxNodes>& staleBefore);
    // Counts a change for SetFailChangeAt.
    void CountChange();

    TDatBlockFile file_;
    qint16 version_ = 0;
    int blockSize_ = 32;
    quint16 highest_ = 0;
    quint16 freeHead_ = 0;
    char sign_[3] = {};
    bool signRead_ = false;
    std::array<CB_OBJECT, kMaxNodes> nodes_;
    std::vector<bool> freeSet_;
    bool freeKnown_ = false;
    std::vector<char> block_;
    int atomicDepth_ = 0;
};

// Shows the DAT file message and ends the action with a silent abort; while a
// TDatDamageRaises is in force it raises EDatDamaged instead, without the message, so that
// a reader can say what it was reading.
[[noreturn]] void ShowDatFileError();

class EDatDamaged : public EConfigBase {
public:
    using EConfigBase::EConfigBase;
};

class TDatDamageRaises {
public:
    TDatDamageRaises();
    ~TDatDamageRaises();
    TDatDamageRaises(const TDatDamageRaises&) = delete;
    TDatDamageRaises& operator=(const TDatDamageRaises&) = delete;
};

// The words of a store kind for the messages: 0 for an unknown kind, 1 for a known one,
// 2 for the reports kind whose templates are then not loaded.
enum class TKindForm { Descriptions, WithDescriptions };
int DescribeStoreKind(const QString& kind, TKindForm form, bool askToCreate, QString& text);
