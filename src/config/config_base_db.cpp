#include "config/config_base_db.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "config/config_base_db_messages.h"
#include "config/config_base_file.h"
#include "config/config_messages.h"
#include "platform/base/cp1251.h"
#include "platform/db/database.h"
#include "platform/db/db_transaction.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

using namespace ConfigDbText;

namespace {

constexpr int kTypeLongStr = 100;
constexpr int kLongStrFrom = 256;
const QString kStandardAlias = QStringLiteral("TRAMIN");

QString T(const char* s) { return QString::fromUtf8(s); }

TConfigNewIdHook& NewIdHook()
{
    static TConfigNewIdHook hook;
    return hook;
}

// Makes the database store the one the facade opens for "~" names.
const bool kRegistered = [] {
    RegisterConfigBaseDBFactory([] { return std::make_unique<TConfigBaseDB>(); });
    return true;
}();

QString Num(qint64 v) { return QString::number(v); }

// A statement on the store's alias; names and values always go as parameters.
struct Statement {
    TQuery q;
    Statement(const QString& alias, const QString& text)
    {
        q.DatabaseName = alias;
        q.SQL << text;
    }
    Statement& Bind(const char* name, const QVariant& value)
    {
        q.ParamByName(QLatin1String(name)).SetValue(value);
        return *this;
    }
    // An empty text goes as an empty text, never as NULL.
    Statement& BindText(const char* name, const QString& value)
    {
        q.ParamByName(QLatin1String(name)).SetAsString(value.isNull() ? QStringLiteral("") : value);
        return *this;
    }
    Statement& Open()
    {
        q.Open();
        return *this;
    }
    void Exec() { q.ExecSQL(); }
    bool Empty() const { return q.Eof(); }
    QVariant Value(int column) const { return q.Fields()[column].Value(); }
    qint32 Int(int column) const { return q.Fields()[column].AsInteger(); }
    // Servers that keep an empty text as NULL give it back as NULL.
    QString Text(int column) const
    {
        const QVariant v = Value(column);
        return v.isNull() ? QString() : v.toString();
    }
};

// The text of a stored number; a text that is not one raises, naming it.
qint32 ToInt32(const QString& text)
{
    if (text.isEmpty()) return 0;
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > UINT32_MAX) throw Exception(T(kNotANumber) + text + T(kNotANumberEnd));
    return static_cast<qint32>(static_cast<quint32>(v));
}

double ToDouble(const QString& text)
{
    if (text.isEmpty()) return 0.0;
    QString t = text.trimmed();
    // Written with "." now; older rows carry the separator of the writer's locale.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw Exception(T(kNotANumber) + text + T(kNotANumberEnd));
    return v;
}

}  // namespace

TConfigNewIdHook SetConfigNewIdHook(TConfigNewIdHook hook)
{
    TConfigNewIdHook previous = std::move(NewIdHook());
    NewIdHook() = std::move(hook);
    return previous;
}

TConfigDBName ParseConfigDBName(const QString& storeName)
{
    TConfigDBName n;
    const qsizetype colon = storeName.indexOf(u':');
    const qsizetype slash = storeName.indexOf(u'\\');
    n.alias = colon <= 1 ? kStandardAlias : storeName.mid(1, colon - 1);
    const qsizetype from = colon < 0 ? 0 : colon + 1;
    n.configuration = slash >= from ? storeName.mid(from, slash - from) : storeName.mid(from);
    n.metadata = slash < 0 ? storeName : storeName.mid(slash + 1);
    return n;
}

// ---- caches ----

void TConfigBaseDBDataCache::Load(const QString& alias, qint32 key)
{
    if (key == key_) return;
    Invalidate();
    Statement s(alias, sql_);
    s.Bind("DATA_ID", key).Open();
    for (; !s.q.Eof(); s.q.Next()) rows_.push_back({s.Int(0), s.Int(1), s.Text(2)});
    key_ = key;
    pos_ = 0;
}

bool TConfigBaseDBDataCache::Seek(qint32 id)
{
    if (pos_ < rows_.size() && rows_[pos_].id == id) return true;
    if (pos_ + 1 < rows_.size() && rows_[pos_ + 1].id == id) {
        ++pos_;
        return true;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id) {
            pos_ = i;
            return true;
        }
    }
    return false;
}

void TConfigBaseDBDataCache::Invalidate()
{
    key_ = -1;
    rows_.clear();
    pos_ = 0;
}

TConfigBaseDBDataCache::Row* TConfigBaseDBDataCache::Find(qint32 id)
{
    for (Row& r : rows_)
        if (r.id == id) return &r;
    return nullptr;
}

void TConfigBaseDBDataCache::Put(const Row& row)
{
    if (Row* r = Find(row.id)) {
        *r = row;
        return;
    }
    rows_.push_back(row);
}

TConfigBaseDBItemsCache& TItemsCachePool::Add(const QString& sql, qint32& handle)
{
    handle = ++last_;
    return caches_.insert_or_assign(handle, TConfigBaseDBItemsCache(sql)).first->second;
}

TConfigBaseDBItemsCache& TItemsCachePool::Get(qint32 handle)
{
    const auto it = caches_.find(handle);
    if (it == caches_.end()) throw Exception(T(kCacheLacksData));
    return it->second;
}

// ---- the store ----

TConfigBaseDB::TConfigBaseDB()
    : properties_(QStringLiteral("select ID, TYPE, \"VALUE\" from CFG_PROPERTY where COLLECTION_ID = :DATA_ID order by ID"))
{
}

TConfigBaseDB::~TConfigBaseDB() = default;

TDatabase& TConfigBaseDB::Db() { return *Session().OpenDatabase(alias_); }

void TConfigBaseDB::InTransaction(const std::function<void()>& work)
{
    TDbTransactionGuard guard(&Db());
    guard.Start();
    try {
        work();
        guard.Commit();
    } catch (...) {
        guard.Rollback();
        throw;
    }
}

qint32 TConfigBaseDB::NewId(const QString& table)
{
    if (!NewIdHook()) throw Exception(T(kNoIdService));
    return NewIdHook()(table, alias_, QStringLiteral("ID"));
}

QString TConfigBaseDB::BlobTable() const
{
    return blobOnMssql_ ? QStringLiteral("dbo.CFG_BLB_PROPERTY") : QStringLiteral("CFG_BLB_PROPERTY");
}

void TConfigBaseDB::SetMetadata(qint32 metadataId, const QString& alias)
{
    metadataId_ = metadataId;
    alias_ = alias.isEmpty() ? kStandardAlias : alias;
    if (blobTableAlias_ != alias_) {
        blobTableAlias_ = alias_;
        blobOnMssql_ = Db().ResolvedDriverName() == u"MSSQL";
    }
}

qint32 TConfigBaseDB::FindConfigurationId(const QString& name)
{
    Statement s(alias_, QStringLiteral("select ID from CFG_CONFIGURATION where NAME = :NAME"));
    s.BindText("NAME", name).Open();
    if (s.Empty()) throw Exception(T(kConfigurationNotFound) + name + T(kNotFoundEnd));
    return s.Int(0);
}

qint32 TConfigBaseDB::FindMetadataId(qint32 configurationId, const QString& name)
{
    Statement s(alias_, QStringLiteral("select METADATA_ID from CFG_CONFIGDATA where NAME = :NAME and ID = ") + Num(configurationId));
    s.BindText("NAME", name).Open();
    if (s.Empty()) throw EMetadataNotFound(T(kMetadataNotFound) + name + T(kMetadataNotFoundEnd));
    return s.Int(0);
}

void TConfigBaseDB::OpenByName(const QString& storeName)
{
    const TConfigDBName n = ParseConfigDBName(storeName);
    alias_ = n.alias;
    configurationId_ = FindConfigurationId(n.configuration);
    SetMetadata(FindMetadataId(configurationId_, n.metadata), n.alias);
}

bool TConfigBaseDB::Open(const QString& name, bool askToCreate, const QString& kind)
{
    Close();
    try {
        OpenByName(name);
    } catch (const EMetadataNotFound&) {
        if (!askToCreate) return false;
        Create(name);
        if (!kind.isEmpty()) {
            quint8 version = 0;
            QString stored;
            GetSign(version, stored);
            SetSign(version, kind);
        }
        return true;
    }
    if (kind.isEmpty()) return true;
    // A tree of another kind is refused as a DAT file of another kind is.
    quint8 version = 0;
    QString stored;
    GetSign(version, stored);
    if (stored.trimmed().isEmpty() || stored == kind) return true;
    metadataId_ = 0;
    using namespace ConfigText;
    QString text;
    const int known = DescribeStoreKind(kind, TKindForm::Descriptions, askToCreate, text);
    if (known == 0) text += Text(kWrongFormat);
    if (known == 2) throw Exception(Text(kFileHasNo) + text);
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                         Text(kCannotOpenFile) + name + Text(kFileHasNoAfterPath) + text, mbOK, mrOk);
    return false;
}

bool TConfigBaseDB::Create(const QString& name)
{
    Close();
    const TConfigDBName n = ParseConfigDBName(name);
    alias_ = n.alias;
    InTransaction([&] {
        configurationId_ = FindConfigurationId(n.configuration);
        qint32 old = 0;
        try {
            old = FindMetadataId(configurationId_, n.metadata);
        } catch (const EMetadataNotFound&) {
        }
        if (old != 0) {
            // Only this configuration lets go of the old tree; others keep using it.
            Statement(alias_, QStringLiteral("delete from CFG_CONFIGDATA where ID = ") + Num(configurationId_) +
                            QStringLiteral(" and METADATA_ID = ") + Num(old))
                .Exec();
            Statement left(alias_, QStringLiteral("select count(*) from CFG_CONFIGDATA where METADATA_ID = ") + Num(old));
            if (left.Open().Int(0) == 0) DropMetadataById(old);
        }
        const qint32 id = NewId(QStringLiteral("CFG_METADATA"));
        Statement(alias_, QStringLiteral("insert into CFG_METADATA(ID, DESCRIPTION, VERSION, SIGN)values(:ID, :DESCRIPTION, :VERSION, :SIGN)"))
            .Bind("ID", id)
            .BindText("DESCRIPTION", T(kCreatedAutomatically))
            .Bind("VERSION", 2)
            .BindText("SIGN", QStringLiteral("CB"))
            .Exec();
        Statement(alias_, QStringLiteral("insert into CFG_CONFIGDATA(ID, METADATA_ID, NAME)values(:ID, :METADATA_ID, :NAME)"))
            .Bind("ID", configurationId_)
            .Bind("METADATA_ID", id)
            .BindText("NAME", n.metadata)
            .Exec();
        SetMetadata(id, n.alias);
    });
    properties_.Invalidate();
    return true;
}

void TConfigBaseDB::Close()
{
    metadataId_ = 0;
    configurationId_ = 0;
    alias_.clear();
}

void TConfigBaseDB::DropMetadataById(qint32 metadataId)
{
    const qint32 bound = metadataId_;
    metadataId_ = metadataId;
    try {
        TCustomConfigBase::ClearPart(0);
    } catch (...) {
        metadataId_ = bound;
        throw;
    }
    metadataId_ = bound;
    Statement(alias_, QStringLiteral("delete from CFG_PART where METADATA_ID = ") + Num(metadataId) + QStringLiteral(" and ID = 0")).Exec();
    Statement(alias_, QStringLiteral("delete from CFG_METADATA where ID = ") + Num(metadataId)).Exec();
    Statement(alias_, QStringLiteral("delete from CFG_CONFIGDATA where METADATA_ID = ") + Num(metadataId)).Exec();
}

void TConfigBaseDB::DropMetadata()
{
    InTransaction([&] { DropMetadataById(metadataId_); });
    properties_.Invalidate();
}

void TConfigBaseDB::ClearPart(int part)
{
    InTransaction([&] { TCustomConfigBase::ClearPart(part); });
}

void* TConfigBaseDB::GetNodeBuffer(int) { throw Exception(T(kNotSupported)); }
QString TConfigBaseDB::GetNodeName(int) { throw Exception(T(kNotSupported)); }
void TConfigBaseDB::ExportText(const QString&) { throw Exception(T(kNotSupported)); }
void TConfigBaseDB::ImportText(const QString&) { throw Exception(T(kNotSupported)); }

int TConfigBaseDB::OpenNode(const QString& select, const QString& insert, const QString& ownerParam,
                            int owner, const QString& name, bool create, const QString& table)
{
    Statement s(alias_, select);
    s.BindText("NAME", name).Open();
    if (!s.Empty()) return s.Int(0);
    if (!create) return -1;
    const qint32 id = NewId(table);
    Statement ins(alias_, insert);
    ins.Bind("ID", id).Bind("METADATA_ID", metadataId_).BindText("NAME", name);
    ins.q.ParamByName(ownerParam).SetValue(owner);
    ins.Exec();
    return id;
}

int TConfigBaseDB::OpenPart(int parent, const QString& name, bool create)
{
    if (parent < 0) parent = 0;
    return OpenNode(QStringLiteral("select ID from CFG_PART where NAME = :NAME and METADATA_ID = ") + Num(metadataId_) +
                        QStringLiteral(" and OWNER_ID = ") + Num(parent),
                    QStringLiteral("insert into CFG_PART(ID, METADATA_ID, OWNER_ID, NAME)values(:ID, :METADATA_ID, :OWNER_ID, :NAME)"),
                    QStringLiteral("OWNER_ID"), parent, name, create, QStringLiteral("CFG_PART"));
}

int TConfigBaseDB::OpenCollection(int parent, const QString& name, bool create)
{
    if (parent < 0) parent = 0;
    return OpenNode(QStringLiteral("select ID from CFG_COLLECTION where NAME = :NAME and PART_ID = ") + Num(parent) +
                        QStringLiteral(" and METADATA_ID = ") + Num(metadataId_),
                    QStringLiteral("insert into CFG_COLLECTION(ID, PART_ID, NAME, METADATA_ID)values(:ID, :PART_ID, :NAME, :METADATA_ID)"),
                    QStringLiteral("PART_ID"), parent, name, create, QStringLiteral("CFG_COLLECTION"));
}

// A database error is raised, not turned into false: the enclosing transaction then rolls
// back the rows deleted before it, instead of the parent going while its children stay.
bool TConfigBaseDB::DeletePart(int parent, const QString& name)
{
    const int h = OpenPart(parent, name, false);
    if (h <= 0) return false;
    InTransaction([&] {
        TCustomConfigBase::ClearPart(h);
        Statement(alias_, QStringLiteral("delete from CFG_PART where ID = :ID")).Bind("ID", h).Exec();
    });
    ClosePart(h);
    return true;
}

bool TConfigBaseDB::RenamePart(int parent, const QString& name, const QString& newName)
{
    const int h = OpenPart(parent, name, false);
    if (h <= 0) return false;
    if (name == newName) return true;
    if (OpenPart(parent, newName, false) > 0) return false;
    Statement(alias_, QStringLiteral("update CFG_PART set NAME = :NAME where ID = :ID")).BindText("NAME", newName).Bind("ID", h).Exec();
    return true;
}

// The part keeps its row, so its place among its siblings; the spare's children move in.
bool TConfigBaseDB::ReplacePart(int parent, const QString& name, const QString& spare)
{
    const int h = OpenPart(parent, name, false);
    const int s = OpenPart(parent, spare, false);
    if (h <= 0 || s <= 0 || h == s) return false;
    InTransaction([&] {
        TCustomConfigBase::ClearPart(h);
        const QString m = Num(metadataId_);
        Statement(alias_, QStringLiteral("update CFG_PART set OWNER_ID = ") + Num(h) + QStringLiteral(" where OWNER_ID = ") +
                              Num(s) + QStringLiteral(" and METADATA_ID = ") + m)
            .Exec();
        Statement(alias_, QStringLiteral("update CFG_COLLECTION set PART_ID = ") + Num(h) + QStringLiteral(" where PART_ID = ") +
                              Num(s) + QStringLiteral(" and METADATA_ID = ") + m)
            .Exec();
        Statement(alias_, QStringLiteral("delete from CFG_PART where ID = :ID")).Bind("ID", s).Exec();
        Statement(alias_, QStringLiteral("update CFG_PART set NAME = :NAME where ID = :ID")).BindText("NAME", name).Bind("ID", h).Exec();
    });
    properties_.Invalidate();
    return true;
}

void TConfigBaseDB::RunAtomic(const std::function<void()>& work) { InTransaction(work); }

void TConfigBaseDB::ClosePart(int) {}

bool TConfigBaseDB::DeleteCollection(int parent, const QString& name)
{
    const int h = OpenCollection(parent, name, false);
    if (h < 1) return false;
    InTransaction([&] {
        Statement(alias_, QStringLiteral("delete from ") + BlobTable() + QStringLiteral(" where COLLECTION_ID = ") + Num(h)).Exec();
        Statement(alias_, QStringLiteral("delete from CFG_PROPERTY where COLLECTION_ID = ") + Num(h)).Exec();
        Statement(alias_, QStringLiteral("delete from CFG_COLLECTION where ID = :ID")).Bind("ID", h).Exec();
    });
    CloseCollection(h);
    return true;
}

void TConfigBaseDB::CloseCollection(int) { properties_.Invalidate(); }

bool TConfigBaseDB::AnswerChild(TConfigBaseDBItemsCache& cache, QString& name, TConfigBaseFindRec& rec)
{
    if (cache.AtEnd()) {
        pool_.Remove(rec);
        rec.cursor = -1;
        return false;
    }
    const auto& row = cache.Current();
    name = row.text;
    rec.hasPart = row.kind == 0;
    rec.hasCollection = row.kind != 0;
    rec.isCollection = row.kind != 0;
    return true;
}

bool TConfigBaseDB::FindFirst(int part, QString& name, TConfigBaseFindRec& rec)
{
    if (part < 0) part = 0;
    const QString m = Num(metadataId_);
    TConfigBaseDBItemsCache& cache = pool_.Add(
        QStringLiteral("select ID, 1, NAME from CFG_COLLECTION where METADATA_ID = ") + m +
            QStringLiteral(" and PART_ID = :DATA_ID union all select ID, 0, NAME from CFG_PART where METADATA_ID = ") + m +
            QStringLiteral(" and OWNER_ID = :DATA_ID"),
        rec.cursor);
    cache.Load(alias_, part);
    return AnswerChild(cache, name, rec);
}

bool TConfigBaseDB::FindNext(int, QString& name, TConfigBaseFindRec& rec)
{
    TConfigBaseDBItemsCache& cache = pool_.Get(rec.cursor);
    cache.Next();
    return AnswerChild(cache, name, rec);
}

// ---- values ----

bool TConfigBaseDB::ReadValue(int coll, int number, QString& text)
{
    if (coll < 0) coll = 0;
    properties_.Load(alias_, coll);
    if (!properties_.Seek(number)) {
        properties_.Invalidate();
        return false;
    }
    const auto row = properties_.Current();
    if (row.kind == cptBinary) throw Exception(T(kNoBinaryRead));
    if (row.kind != kTypeLongStr) {
        text = row.text;
        return true;
    }
    QByteArray bytes;
    if (!ReadBlob(coll, number, -1, bytes)) {
        properties_.Invalidate();
        return false;
    }
    text = FromCp1251(bytes);
    return true;
}

bool TConfigBaseDB::WriteValue(int coll, int number, int type, const QString& text)
{
    if (coll < 0) coll = 0;
    Statement old(alias_, QStringLiteral("select TYPE from CFG_PROPERTY where COLLECTION_ID = ") + Num(coll) +
                        QStringLiteral(" and ID = ") + Num(number));
    old.Open();
    const bool exists = !old.Empty();
    const int oldType = exists ? old.Int(0) : 0;
    const int newType = type == cptStr && text.size() >= kLongStrFrom ? kTypeLongStr : type;

    QString statement;
    if (!exists)
        statement = QStringLiteral("insert into CFG_PROPERTY(ID, COLLECTION_ID, TYPE, \"VALUE\")values(:ID, :COLLECTION_ID, :TYPE, :VALUE)");
    else if ((type == cptStr && newType != oldType) || (oldType == kTypeLongStr && newType != kTypeLongStr) ||
             (type != cptStr && newType != oldType))
        statement = QStringLiteral("update CFG_PROPERTY set \"VALUE\" = :VALUE, TYPE = :TYPE where COLLECTION_ID = :COLLECTION_ID and ID = :ID");
    else
        statement = QStringLiteral("update CFG_PROPERTY set \"VALUE\" = :VALUE where COLLECTION_ID = :COLLECTION_ID and ID = :ID");

    const bool blobInvolved = oldType == kTypeLongStr || newType == kTypeLongStr;
    bool ok = true;
    const auto run = [&] {
        QString value = text;
        if (newType == kTypeLongStr) {
            ok = WriteBlob(coll, number, ToCp1251(text));
            value.clear();
        } else if (oldType == kTypeLongStr) {
            ok = DeleteBlob(coll, number);
        }
        if (!ok) return;
        Statement s(alias_, statement);
        s.Bind("COLLECTION_ID", coll).Bind("ID", number).BindText("VALUE", value);
        if (s.q.Params().FindParam(QStringLiteral("TYPE"))) s.Bind("TYPE", newType);
        s.Exec();
    };
    if (!blobInvolved) {
        run();
    } else {
        TDbTransactionGuard guard(&Db());
        guard.Start();
        try {
            run();
        } catch (...) {
            guard.Rollback();
            throw;
        }
        ok ? guard.Commit() : guard.Rollback();
    }
    if (!ok) return false;
    // A later read of the open collection gives what was just written.
    if (properties_.Key() == coll) {
        const int keptType = exists && statement.contains(u"TYPE = :TYPE") == false ? oldType : newType;
        properties_.Put({number, keptType, newType == kTypeLongStr ? QString() : text});
    }
    return true;
}

bool TConfigBaseDB::ReadBlob(int coll, int number, qint32 length, QByteArray& data)
{
    Statement s(alias_, QStringLiteral("select \"VALUE\" from ") + BlobTable() + QStringLiteral(" where ID = ") + Num(number) +
                      QStringLiteral(" and COLLECTION_ID = ") + Num(coll));
    s.Open();
    if (s.Empty()) return false;
    const QByteArray bytes = s.Value(0).toByteArray();
    data = length < 0 ? bytes : bytes.left(length);
    return true;
}

bool TConfigBaseDB::WriteBlob(int coll, int number, const QByteArray& data)
{
    Statement found(alias_, QStringLiteral("select count(*) from ") + BlobTable() + QStringLiteral(" where ID = ") + Num(number) +
                          QStringLiteral(" and COLLECTION_ID = ") + Num(coll));
    const bool exists = found.Open().Int(0) > 0;
    Statement s(alias_, exists ? QStringLiteral("update ") + BlobTable() + QStringLiteral(" set \"VALUE\" = :VALUE where ID = :ID and COLLECTION_ID = :COLLECTION_ID")
                         : QStringLiteral("insert into ") + BlobTable() + QStringLiteral("(ID, COLLECTION_ID, \"VALUE\")values(:ID, :COLLECTION_ID, :VALUE)"));
    s.Bind("ID", number).Bind("COLLECTION_ID", coll);
    s.q.ParamByName(QStringLiteral("VALUE")).SetValue(data.isNull() ? QByteArray("") : data);
    s.Exec();
    return true;
}

bool TConfigBaseDB::DeleteBlob(int coll, int number)
{
    try {
        Statement(alias_, QStringLiteral("delete from ") + BlobTable() + QStringLiteral(" where ID = ") + Num(number) +
                        QStringLiteral(" and COLLECTION_ID = ") + Num(coll))
            .Exec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

qint32 TConfigBaseDB::ReadNumber(int coll, int number, bool& found)
{
    QString text;
    found = ReadValue(coll, number, text);
    return found ? ToInt32(text) : 0;
}

bool TConfigBaseDB::ReadBool(int coll, int number, bool& value)
{
    bool found = false;
    const qint32 v = ReadNumber(coll, number, found);
    if (found) value = v != 0;
    return found;
}

bool TConfigBaseDB::ReadByte(int coll, int number, quint8& value)
{
    bool found = false;
    const qint32 v = ReadNumber(coll, number, found);
    if (found) value = static_cast<quint8>(v & 0xFF);
    return found;
}

bool TConfigBaseDB::ReadWord(int coll, int number, quint16& value)
{
    bool found = false;
    const qint32 v = ReadNumber(coll, number, found);
    if (found) value = static_cast<quint16>(v & 0xFFFF);
    return found;
}

bool TConfigBaseDB::ReadInteger(int coll, int number, qint32& value)
{
    bool found = false;
    const qint32 v = ReadNumber(coll, number, found);
    if (found) value = v;
    return found;
}

bool TConfigBaseDB::ReadLong(int coll, int number, qint32& value) { return ReadInteger(coll, number, value); }

bool TConfigBaseDB::ReadFloat(int coll, int number, double& value)
{
    QString text;
    if (!ReadValue(coll, number, text)) return false;
    value = ToDouble(text);
    return true;
}

bool TConfigBaseDB::ReadStr(int coll, int number, QByteArray& text)
{
    QString value;
    if (!ReadValue(coll, number, value)) return false;
    text = ToCp1251(value);
    return true;
}

bool TConfigBaseDB::ReadString(int coll, int number, QString& value) { return ReadValue(coll, number, value); }

bool TConfigBaseDB::ReadBinary(int coll, int number, qint32 maxLength, QByteArray& data)
{
    return ReadBlob(coll, number, maxLength, data);
}

void TConfigBaseDB::WriteBool(int coll, int number, bool value) { WriteValue(coll, number, cptBool, value ? QStringLiteral("1") : QStringLiteral("0")); }
void TConfigBaseDB::WriteByte(int coll, int number, quint8 value) { WriteValue(coll, number, cptByte, Num(value)); }
void TConfigBaseDB::WriteWord(int coll, int number, quint16 value) { WriteValue(coll, number, cptWord, Num(value)); }
void TConfigBaseDB::WriteInteger(int coll, int number, qint32 value) { WriteValue(coll, number, cptDWord, Num(value)); }
void TConfigBaseDB::WriteLong(int coll, int number, quint32 value) { WriteValue(coll, number, cptDWord, Num(static_cast<qint32>(value))); }
// Always ".": a value written under one locale must read back under another.
void TConfigBaseDB::WriteFloat(int coll, int number, double value) { WriteValue(coll, number, cptDouble, QString::number(value, 'g', 15)); }
void TConfigBaseDB::WriteStr(int coll, int number, const char* text) { WriteValue(coll, number, cptStr, text ? FromCp1251(QByteArray(text)) : QString()); }
void TConfigBaseDB::WriteString(int coll, int number, const QString& value) { WriteValue(coll, number, cptStr, value); }

void TConfigBaseDB::WriteBinary(int coll, int number, qint32 length, const void* data)
{
    if (!data) return;
    if (coll < 0) coll = 0;
    InTransaction([&] {
        WriteBlob(coll, number, QByteArray(static_cast<const char*>(data), length));
        WriteValue(coll, number, cptBinary, QString());
    });
}

qint32 TConfigBaseDB::GetPropertySize(int coll, int number)
{
    if (coll < 0) coll = 0;
    Statement s(alias_, QStringLiteral("select TYPE, \"VALUE\" from CFG_PROPERTY where COLLECTION_ID = ") + Num(coll) +
                      QStringLiteral(" and ID = ") + Num(number));
    s.Open();
    if (s.Empty()) return 0;
    const int type = s.Int(0);
    if (type == cptStr) return static_cast<qint32>(ToCp1251(s.Text(1)).size()) + 1;
    if (type != cptBinary && type != kTypeLongStr) return 0;
    Statement b(alias_, (blobOnMssql_ ? QStringLiteral("select DATALENGTH(\"VALUE\") from ") : QStringLiteral("select \"VALUE\" from ")) + BlobTable() +
                      QStringLiteral(" where COLLECTION_ID = ") + Num(coll) + QStringLiteral(" and ID = ") + Num(number));
    b.Open();
    if (b.Empty()) return 0;
    const qint32 size = blobOnMssql_ ? b.Int(0) : static_cast<qint32>(b.Value(0).toByteArray().size());
    return type == kTypeLongStr ? size + 1 : size;
}

bool TConfigBaseDB::FillPropRec(int coll, const QString& sql, TConfigBasePropRec& rec)
{
    Statement s(alias_, sql);
    s.Open();
    if (s.Empty()) return false;
    const qint32 number = s.q.FieldByName(QStringLiteral("ID")).AsInteger();
    const int type = s.q.FieldByName(QStringLiteral("TYPE")).AsInteger();
    rec.position = 0;
    rec.headerSize = 0;
    rec.number = number;
    rec.type = static_cast<quint8>(type == kTypeLongStr ? cptStr : type);
    rec.size = type == cptBinary || type == cptStr || type == kTypeLongStr ? GetPropertySize(coll, number) : 0;
    return true;
}

bool TConfigBaseDB::FirstProperty(int coll, TConfigBasePropRec& rec)
{
    if (coll < 0) coll = 0;
    const QString h = Num(coll);
    return FillPropRec(coll, QStringLiteral("select * from CFG_PROPERTY where COLLECTION_ID = ") + h +
                                 QStringLiteral(" and ID = (select MIN(ID) from CFG_PROPERTY where COLLECTION_ID = ") + h + QStringLiteral(")"),
                       rec);
}

bool TConfigBaseDB::NextProperty(int coll, TConfigBasePropRec& rec)
{
    if (coll < 0) coll = 0;
    const QString h = Num(coll);
    return FillPropRec(coll, QStringLiteral("select * from CFG_PROPERTY  where COLLECTION_ID = ") + h +
                                 QStringLiteral(" and ID = (select MIN(ID) from CFG_PROPERTY where COLLECTION_ID = ") + h +
                                 QStringLiteral(" and ID > ") + Num(rec.number) + QStringLiteral(")"),
                       rec);
}

int TConfigBaseDB::OpenPath(int start, const QString& path, bool create, bool lastIsCollection)
{
    return TCustomConfigBase::OpenPath(start, path, create, lastIsCollection);
}

void TConfigBaseDB::Assign(TCustomConfigBase& source)
{
    try {
        InTransaction([&] { TCustomConfigBase::Assign(source); });
    } catch (...) {
        properties_.Invalidate();
        source.Close();
        throw;
    }
    properties_.Invalidate();
    source.Close();
}

void TConfigBaseDB::GetSign(quint8& version, QString& kind)
{
    Statement s(alias_, QStringLiteral("select VERSION, SIGN from CFG_METADATA where ID = ") + Num(metadataId_));
    s.Open();
    if (s.Empty()) return;
    version = static_cast<quint8>(s.Int(0));
    kind = s.Text(1);
}

void TConfigBaseDB::SetSign(quint8 version, const QString& kind)
{
    Statement(alias_, QStringLiteral("update CFG_METADATA set VERSION = :VERSION, SIGN = :SIGN where ID = ") + Num(metadataId_))
        .Bind("VERSION", int(version))
        .BindText("SIGN", kind)
        .Exec();
}
