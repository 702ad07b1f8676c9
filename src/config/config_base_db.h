#pragma once
// TConfigBaseDB: the configuration store kept in the CFG_* tables of a database. A store
// name "~ALIAS:CONFIGURATION\METADATA" names one metadata tree that the configuration uses
// under that DAT name; the facade opens this store for every resolved name beginning "~".

#include "config/config_base.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TDatabase;

// New identifiers of CFG_METADATA, CFG_PART and CFG_COLLECTION: the new-identifier service
// registers itself here, so this store stays below it. Gives the previous hook.
using TConfigNewIdHook = std::function<qint32(const QString& table, const QString& alias, const QString& field)>;
TConfigNewIdHook SetConfigNewIdHook(TConfigNewIdHook hook);

// The three parts of a database store name.
struct TConfigDBName {
    QString alias;
    QString configuration;
    QString metadata;
};
TConfigDBName ParseConfigDBName(const QString& storeName);

// The rows of one keyed statement, fetched whole and held on the client.
class TConfigBaseDBDataCache {
public:
    struct Row {
        qint32 id = 0;
        qint32 kind = 0;  // TYPE of a property; 1 for a collection, 0 for a part
        QString text;     // VALUE of a property; NAME of a child
    };
    TConfigBaseDBDataCache() = default;
    explicit TConfigBaseDBDataCache(QString sql) : sql_(std::move(sql)) {}

    // Runs the statement with DATA_ID = key unless that key is loaded already.
    void Load(const QString& alias, qint32 key);
    // Moves to the row of that id: the current or the next one in one step, else a search.
    bool Seek(qint32 id);
    void Invalidate();
    qint32 Key() const { return key_; }
    const QString& Sql() const { return sql_; }

    bool AtEnd() const { return pos_ >= rows_.size(); }
    const Row& Current() const { return rows_[pos_]; }
    void First() { pos_ = 0; }
    void Next() { if (pos_ < rows_.size()) ++pos_; }
    // The loaded row of that id, or null; a write keeps the cache in step through it.
    Row* Find(qint32 id);
    void Put(const Row& row);

private:
    QString sql_;
    qint32 key_ = -1;
    std::vector<Row> rows_;
    size_t pos_ = 0;
};

using TConfigBaseDBItemsCache = TConfigBaseDBDataCache;

// The enumerations of children that are under way, by cursor handle.
class TItemsCachePool {
public:
    TConfigBaseDBItemsCache& Add(const QString& sql, qint32& handle);
    // Raises "Кеш не содержит требуемых данных" for a handle the pool does not hold.
    TConfigBaseDBItemsCache& Get(qint32 handle);
    void Remove(const TConfigBaseFindRec& rec) { caches_.erase(rec.cursor); }
    size_t Size() const { return caches_.size(); }

private:
    std::map<qint32, TConfigBaseDBItemsCache> caches_;
    qint32 last_ = 0;
};

class TConfigBaseDB final : public TCustomConfigBase {
public:
    TConfigBaseDB();
    ~TConfigBaseDB() override;

    void ClearPart(int part) override;
    void* GetNodeBuffer(int handle) override;
    bool Create(const QString& name) override;
    bool Open(const QString& name, bool askToCreate, const QString& kind) override;
    void Close() override;

    int OpenPart(int parent, const QString& name, bool create) override;
    bool DeletePart(int parent, const QString& name) override;
    bool RenamePart(int parent, const QString& name, const QString& newName) override;
    bool ReplacePart(int parent, const QString& name, const QString& spare) override;
    // One transaction of the store's database.
    void RunAtomic(const std::function<void()>& work) override;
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

    // Texts give their length + 1 (the terminating zero), binary values their bytes, every
    // other type and a missing property 0.
    qint32 GetPropertySize(int coll, int number) override;
    bool FirstProperty(int coll, TConfigBasePropRec& rec) override;
    bool NextProperty(int coll, TConfigBasePropRec& rec) override;
    int OpenPath(int start, const QString& path, bool create, bool lastIsCollection) override;
    QString GetNodeName(int handle) override;
    void ExportText(const QString& fileName) override;
    void ImportText(const QString& fileName) override;

    // The interface's copy inside one transaction; the source is closed afterwards.
    void Assign(TCustomConfigBase& source);

    void GetSign(quint8& version, QString& kind) override;
    void SetSign(quint8 version, const QString& kind) override;

    // For the configuration administrator.
    void OpenByName(const QString& storeName);
    qint32 FindConfigurationId(const QString& name);
    qint32 FindMetadataId(qint32 configurationId, const QString& name);
    void SetMetadata(qint32 metadataId, const QString& alias);
    void DropMetadata();

    qint32 MetadataId() const { return metadataId_; }
    qint32 ConfigurationId() const { return configurationId_; }
    const QString& Alias() const { return alias_; }
    const TConfigBaseDBDataCache& PropertyCache() const { return properties_; }
    size_t PendingEnumerations() const { return pool_.Size(); }

    bool ReadValue(int coll, int number, QString& text);
    bool WriteValue(int coll, int number, int type, const QString& text);
    bool ReadBlob(int coll, int number, qint32 length, QByteArray& data);
    bool WriteBlob(int coll, int number, const QByteArray& data);
    bool DeleteBlob(int coll, int number);

private:
    TDatabase& Db();
    // Runs `work` inside a transaction of the store's database, joining one under way.
    void InTransaction(const std::function<void()>& work);
    int OpenNode(const QString& select, const QString& insert, const QString& ownerParam,
                 int owner, const QString& name, bool create, const QString& table);
    qint32 NewId(const QString& table);
    QString BlobTable() const;
    bool AnswerChild(TConfigBaseDBItemsCache& cache, QString& name, TConfigBaseFindRec& rec);
    bool FillPropRec(int coll, const QString& sql, TConfigBasePropRec& rec);
    qint32 ReadNumber(int coll, int number, bool& found);
    void DropMetadataById(qint32 metadataId);

    qint32 metadataId_ = 0;
    qint32 configurationId_ = 0;
    QString alias_;
    QString blobTableAlias_;  // the alias the blob table's name was worked out for
    bool blobOnMssql_ = false;
    TConfigBaseDBDataCache properties_;
    TItemsCachePool pool_;
};
