#pragma once
// The configuration store: a tree of named parts and collections of numbered typed
// properties, kept in a DAT file or in the database. Managers of stored descriptions hold
// the facade TConfigBase, which picks the implementation from the store name.

#include "platform/base/exception.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Property type codes, as stored in DAT files and in the database.
enum TConfigPropType : quint8 {
    cptWord = 1,
    cptDWord = 2,
    cptDouble = 3,
    cptStr = 4,
    cptBinary = 5,
    cptByte = 6,
    cptBool = 7,
};

// Property numbers within a collection.
constexpr int kMaxPropertyNumber = 4095;

// Enumeration state of the entries of a part; the caller keeps it between calls.
struct TConfigBaseFindRec {
    qint32 cursor = 0;
    bool hasPart = false;
    bool hasCollection = false;
    bool isCollection = false;
};

// Enumeration state of the properties of a collection.
struct TConfigBasePropRec {
    qint32 position = 0;
    qint32 headerSize = 0;
    qint32 number = 0;
    quint8 type = 0;
    qint32 size = 0;
};

class EConfigBase : public Exception {
public:
    using Exception::Exception;
};

class EConfigBaseDB : public EConfigBase {
public:
    using EConfigBase::EConfigBase;
};

class EMetadataNotFound : public EConfigBaseDB {
public:
    using EConfigBaseDB::EConfigBaseDB;
};

// The operations common to both stores. Handles are 32-bit; as a parent, 0 and every
// negative value mean the root. Names are texts; a DAT file keeps them in Windows-1251.
class TCustomConfigBase {
public:
    TCustomConfigBase() = default;
    TCustomConfigBase(const TCustomConfigBase&) = delete;
    TCustomConfigBase& operator=(const TCustomConfigBase&) = delete;
    virtual ~TCustomConfigBase() = default;

    virtual void ClearPart(int part);
    // The open-node record of a handle; the DAT file gives its CB_OBJECT.
    virtual void* GetNodeBuffer(int handle) = 0;
    virtual bool Create(const QString& name) = 0;
    virtual bool Open(const QString& name, bool askToCreate, const QString& kind) = 0;
    virtual void Close() = 0;

    virtual int OpenPart(int parent, const QString& name, bool create) = 0;
    virtual bool DeletePart(int parent, const QString& name) = 0;
    // Gives the part `name` of `parent` the name `newName`; false when there is no such part
    // or another part already has the new name. This default copies the part and deletes
    // the old one; a store that can rename in place does so.
    virtual bool RenamePart(int parent, const QString& name, const QString& newName);
    // The part `name` takes what the part `spare` holds and the spelling `name`, keeping its
    // place among its siblings; the spare's entry goes. False when either part is missing.
    // This default deletes the part and renames the spare; a store that can keep the place
    // does so.
    virtual bool ReplacePart(int parent, const QString& name, const QString& spare);
    // The longest name the store keeps, in characters; 0 when it sets no limit.
    virtual int MaxNameLength() const { return 0; }
    // Runs `work` as one unit: should it raise, the store is left as it was before (a DAT
    // file byte for byte) and the error goes on. This default only runs the work.
    virtual void RunAtomic(const std::function<void()>& work) { work(); }
    // Whether RunAtomic leaves the store as it was whatever its work did before it raised,
    // so a part may be rewritten in place within one unit.
    virtual bool AtomicUnits() const { return false; }
    virtual void ClosePart(int part) = 0;
    virtual int OpenCollection(int parent, const QString& name, bool create) = 0;
    virtual bool DeleteCollection(int parent, const QString& name) = 0;
    virtual void CloseCollection(int collection) = 0;
    virtual bool FindFirst(int part, QString& name, TConfigBaseFindRec& rec) = 0;
    virtual bool FindNext(int part, QString& name, TConfigBaseFindRec& rec) = 0;

    virtual bool ReadBool(int coll, int number, bool& value) = 0;
    virtual bool ReadByte(int coll, int number, quint8& value) = 0;
    virtual bool ReadWord(int coll, int number, quint16& value) = 0;
    virtual bool ReadInteger(int coll, int number, qint32& value) = 0;
    virtual bool ReadLong(int coll, int number, qint32& value) = 0;
    virtual bool ReadFloat(int coll, int number, double& value) = 0;
    // A STR property's bytes (Windows-1251) without the terminating zero.
    virtual bool ReadStr(int coll, int number, QByteArray& text) = 0;
    virtual bool ReadString(int coll, int number, QString& value) = 0;
    // The first min(size, maxLength) bytes of the value; maxLength -1 reads them all.
    virtual bool ReadBinary(int coll, int number, qint32 maxLength, QByteArray& data) = 0;

    virtual void WriteBool(int coll, int number, bool value) = 0;
    virtual void WriteByte(int coll, int number, quint8 value) = 0;
    virtual void WriteWord(int coll, int number, quint16 value) = 0;
    virtual void WriteInteger(int coll, int number, qint32 value) = 0;
    virtual void WriteLong(int coll, int number, quint32 value) = 0;
    virtual void WriteFloat(int coll, int number, double value) = 0;
    // Zero-terminated Windows-1251 bytes.
    virtual void WriteStr(int coll, int number, const char* text) = 0;
    virtual void WriteString(int coll, int number, const QString& value) = 0;
    // A null data pointer writes nothing.
    virtual void WriteBinary(int coll, int number, qint32 length, const void* data) = 0;

    virtual qint32 GetPropertySize(int coll, int number) = 0;
    virtual bool FirstProperty(int coll, TConfigBasePropRec& rec) = 0;
    virtual bool NextProperty(int coll, TConfigBasePropRec& rec) = 0;
    // The node named by backslash-separated names below `start`; -1 when a step fails.
    virtual int OpenPath(int start, const QString& path, bool create, bool lastIsCollection);
    virtual bool Reserved(int handle, const QString& text, bool flag, qint32 value);
    virtual QString GetNodeName(int handle) = 0;
    virtual void ExportText(const QString& fileName) = 0;
    virtual void ImportText(const QString& fileName) = 0;

    // Makes this store a copy of `source`: contents and signature.
    void Assign(TCustomConfigBase& source);

    virtual void GetSign(quint8& version, QString& kind) = 0;
    virtual void SetSign(quint8 version, const QString& kind) = 0;

    // What `source` holds below `sourcePart`, copied into `destination`: every collection and
    // part whole, but for the entries directly below that `skipCollection` and `skipPart`
    // answer true for.
    void CopyParts(int destination, TCustomConfigBase& source, int sourcePart,
                   const std::function<bool(const QString& name)>& skipCollection = {},
                   const std::function<bool(const QString& name)>& skipPart = {});
    // Every property of a collection with its stored type, but for the numbers `skip`
    // answers true for.
    void CopyProperties(int destination, TCustomConfigBase& source, int sourceCollection,
                        const std::function<bool(int number)>& skip = {});
};

// The store that managers hold: opened by name, it forwards every operation to the
// implementation that the resolved name selects ("~" the database, else a DAT file).
class TConfigBase final : public TCustomConfigBase {
public:
    TConfigBase() = default;
    ~TConfigBase() override;

    void* GetNodeBuffer(int handle) override;
    bool Create(const QString& name) override;
    bool Open(const QString& name, bool askToCreate, const QString& kind) override;
    void Close() override;

    int OpenPart(int parent, const QString& name, bool create) override;
    bool DeletePart(int parent, const QString& name) override;
    bool RenamePart(int parent, const QString& name, const QString& newName) override;
    bool ReplacePart(int parent, const QString& name, const QString& spare) override;
    int MaxNameLength() const override;
    void RunAtomic(const std::function<void()>& work) override;
    bool AtomicUnits() const override;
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
    int OpenPath(int start, const QString& path, bool create, bool lastIsCollection) override;
    bool Reserved(int handle, const QString& text, bool flag, qint32 value) override;
    QString GetNodeName(int handle) override;
    void ExportText(const QString& fileName) override;
    void ImportText(const QString& fileName) override;

    void GetSign(quint8& version, QString& kind) override;
    void SetSign(quint8 version, const QString& kind) override;

    // The implementation in use, or null while no store is open.
    TCustomConfigBase* Impl() const { return impl_.get(); }

private:
    TCustomConfigBase& GetImpl();
    void SelectImpl(const QString& resolvedName);

    std::unique_ptr<TCustomConfigBase> impl_;
};

// The spare-and-swap part save: `write` writes the whole part under the name it is handed.
// When the part exists already that is a spare name (within the store's name limit), and
// only after the write has succeeded the spare takes the old part's place, so a failure
// halfway (a full store, a refused value) leaves the stored part as it was; the whole save
// is one unit of the store. The writer may read the old part (under `name`) while it writes. A name longer than the store keeps is refused before anything
// is written.
void SavePartBySpare(TCustomConfigBase& store, int parent, const QString& name,
                     const std::function<void(const QString& writeName)>& write);
// The same for a writer that writes the whole part from what it holds, never reading the old
// one: on a store whose units are atomic the part is emptied and written again in its place
// (its blocks taken again, so a part saved unchanged changes no byte of a DAT file), the unit
// undoing both on a failure; elsewhere it is SavePartBySpare.
void RewritePart(TCustomConfigBase& store, int parent, const QString& name,
                 const std::function<void(const QString& writeName)>& write);

// The kind a store file is marked with (empty for a store marked with none); false, with the
// store's message shown, when the file does not open as a store.
bool ReadStoreKind(const QString& file, QString& kind);

// The database store registers its maker when it is built into the program; until then a
// database store name is refused.
using TConfigBaseDBFactory = std::function<std::unique_ptr<TCustomConfigBase>()>;
void RegisterConfigBaseDBFactory(TConfigBaseDBFactory factory);
