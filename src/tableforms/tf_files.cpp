/*
 * Moves files between the disk and BLOB fields, where a stored value is the file's name, a zero
 * byte and the file's bytes. A field marked "@IXFILE" holds only a key to a row of a second table;
 * other fields hold the value themselves. Both cases become a TStoredFile, so the reading path
 * (ReadHead, target check, CopyBody) and the writing path (StoreFile) are shared. The public
 * commands choose the field and the action on top of these. The dialogs, the opener and the folder
 * for opened files are shared by the whole program.
 */
#include "tableforms/tf_files.h"

#include "common/choice.h"
#include "common/field_access.h"
#include "common/list_choice.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "commondb/next_keys.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/blob_stream.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/os/shell_open.h"
#include "tableforms/tf_file_messages.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtable_file_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

[[noreturn]] void Fail(const char16_t* text) { throw Exception(T(text)); }

constexpr int kBlock = TBlobStream::kBlockSize;

bool IsIndexed(const TTblField& desc) { return IsFileKind(desc.ElementName, QStringLiteral("IXFILE")); }

TTblField* DescOf(TXTable& table, const TField& field)
{
    // Matches the bound field object or the name with letter case ignored. Callers take a null
    // result as a field that holds its file itself.
    for (const auto& desc : table.TblInfo().Fields)
        if (desc->Field == &field || desc->FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0)
            return desc.get();
    return nullptr;
}

// The stored name's bytes: the Windows code page the stored files have always used, UTF-8
// for a name it cannot hold.
QByteArray NameBytes(const QString& name)
{
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(name);
    // Decoding the bytes again makes sure that the code page is used only for a name that comes
    // back unchanged.
    if (!encoder.hasError() && QString(QStringDecoder("windows-1251").decode(bytes)) == name) return bytes;
    return name.toUtf8();
}

// UTF-8 is tried first because it can fail: Cyrillic text in Windows-1251 is seldom valid UTF-8,
// while the code page would accept UTF-8 bytes and give wrong letters. Stateless makes a sequence
// cut off at the end count as an error. Plain ASCII names read the same either way.
QString NameText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return QStringDecoder("windows-1251").decode(bytes);
}

// The row a file lies in: streamed by its key where it has one, else the whole value of the
// record's field.
struct TStoredFile {
    std::unique_ptr<TQuery> owner;  // keeps the file table's database reachable
    // Selects the path. When set, table, field, keys and values name the row to stream; when null,
    // `whole` must be set, as Read and Write use it without a check.
    TDatabase* db = nullptr;
    QString table, field;
    QStringList keys;
    QVariantList values;
    TField* whole = nullptr;

    TBlobState Read(const std::function<void(const char*, int)>& sink)
    {
        if (db) return TBlobStream(*db, table, field, keys, values).Read(sink);
        if (whole->IsNull()) return TBlobState::Null;
        const QByteArray value = whole->Value().toByteArray();
        // The value is handed out in blocks as a stream would do it, so the sinks need not know
        // the source. An empty value calls the sink not once and still answers Value.
        for (qsizetype at = 0; at < value.size(); at += kBlock)
            sink(value.constData() + at, int(std::min<qsizetype>(kBlock, value.size() - at)));
        return TBlobState::Value;
    }
    // `source` must deliver exactly `size` bytes in total; it may return fewer than asked in one
    // call.
    void Write(qint64 size, const std::function<int(char*, int)>& source)
    {
        if (db) {
            TBlobStream(*db, table, field, keys, values).Write(size, source);
            return;
        }
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        qint64 got = 0;
        while (got < size) {
            const int n = source(value.data() + got, int(std::min<qint64>(kBlock, size - got)));
            if (n <= 0) break;
            got += n;
        }
        // A shortfall is refused before the data set is touched, so the record keeps its old
        // value.
        if (got != size) Fail(TfFileText::CannotOpen);
        TDataSet& ds = *whole->DataSet();
        // Without a key the value travels through the record: it is put into edit state if needed
        // and posted at once.
        if (ds.State() != dsEdit && ds.State() != dsInsert) ds.Edit();
        whole->SetValue(value);
        ds.Post();
    }
};

// The companion table that holds the files of "@IXFILE" fields. Its first described field is the
// key and its second the BLOB, taken by position and not by name.
struct TFileTable {
    TTblInfo info;
    const TTblField* key = nullptr;
    const TTblField* blob = nullptr;
    std::unique_ptr<TQuery> query;  // reaches the file table's database

    explicit TFileTable(TXTable& table)
    {
        // For the alias "Docs" the description read is that of "Docs_G".
        GetTblMan()->ReadTblInfo(table.TblAlias() + QStringLiteral("_G"), info);
        key = info.Fields.GetItem(0);
        blob = info.Fields.GetItem(1);
        if (!key || !blob) throw Exception(T(TfFileText::TableNotFound).arg(table.TblAlias() + QStringLiteral("_G")));
        query = std::make_unique<TQuery>();
        query->DatabaseName = info.Database;
    }
    TDatabase& Db() { return query->Database(); }
    QString Name() const { return info.PhysicalName.trimmed(); }
    // Only the table and key names are put into the text, as identifiers in the server's form; the
    // key's value goes through the KEYVALUE parameter.
    QString Sql(const QString& text) const
    {
        const int kind = info.ServerKind;
        return QString(text)
            .replace(QStringLiteral("{T}"), SqlIdentifier(Name(), kind, true))
            .replace(QStringLiteral("{K}"), SqlIdentifier(key->FieldName, kind));
    }
    bool HasRow(const QVariant& value)
    {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << Sql(QStringLiteral("SELECT {K} FROM {T} WHERE {K} = :KEYVALUE"));
        q.ParamByName(QStringLiteral("KEYVALUE")).SetValue(value);
        q.Open();
        return !q.IsEmpty();
    }
    void Execute(const QString& text, const QVariant& value)
    {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << Sql(text);
        q.ParamByName(QStringLiteral("KEYVALUE")).SetValue(value);
        q.ExecSQL();
    }
    // A new row under the next key: never a key another user's new row holds.
    QVariant InsertNextKey() { return QVariant(InsertRowWithNextKey(info, key->FieldName)); }
    // Does not check that the row exists. SaveFieldValueToGTable makes sure of it before writing,
    // and ReadHead reports a missing value when reading.
    TStoredFile Row(const QVariant& value)
    {
        TStoredFile file;
        file.db = &Db();
        file.table = Name();
        file.field = blob->FieldName;
        file.keys = {key->FieldName};
        file.values = {value};
        return file;
    }
};

TXTable& TableOf(TField& field)
{
    // Raises when the field belongs to a data set of another class, so callers get a valid
    // reference.
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) Fail(TfFileText::NoFile);
    return *table;
}

// The record's own BLOB field: by the row's key when the table has one.
TStoredFile InRecord(TXTable& table, TField& field)
{
    TStoredFile file;
    // A data set without a table name has no row to address by key and takes the whole-value path.
    const QStringList keys = table.TableName.trimmed().isEmpty() ? QStringList() : table.KeyFields();
    QVariantList values;
    for (const QString& key : keys) {
        TField* f = table.FindField(key);
        if (!f || f->IsNull()) {
            // One missing or null part makes the whole key useless, so the parts gathered so far
            // are dropped and the whole-value path is taken.
            values.clear();
            break;
        }
        values << f->Value();
    }
    // A record being inserted is not yet a stored row, so it cannot be streamed even when its key
    // is already filled in.
    if (values.isEmpty() || table.State() == dsInsert) {
        file.whole = &field;
        return file;
    }
    file.db = &table.Database();
    file.table = table.TableName.trimmed();
    file.field = field.FieldName();
    file.keys = keys;
    file.values = values;
    return file;
}

// The file behind a field of either kind; raises "В данном поле нет файла" for an empty key.
TStoredFile StoredFileOf(TField& field, TXTable* table, std::unique_ptr<TFileTable>& files)
{
    TXTable& owner = table ? *table : TableOf(field);
    const TTblField* desc = DescOf(owner, field);
    if (desc && IsIndexed(*desc)) {
        if (field.IsNull() || field.AsString().trimmed().isEmpty()) Fail(TfFileText::NoFile);
        // The caller holds `files` because the returned file points to a database reached through
        // its query; it must live as long as the file is used.
        files = std::make_unique<TFileTable>(owner);
        return files->Row(field.Value());
    }
    return InRecord(owner, field);
}

// Thrown by the sink in ReadHead to end the reading after one block, since a sink has no return
// value to stop it with. It does not leave ReadHead.
struct TStopAfterFirst {};

// The first block of the stored value: its name and where the bytes begin.
struct THead {
    TBlobState state = TBlobState::NoRow;
    QByteArray block;
    qsizetype zero = -1;
};

THead ReadHead(TStoredFile& file)
{
    THead head;
    try {
        head.state = file.Read([&](const char* data, int length) {
            head.block = QByteArray(data, length);
            throw TStopAfterFirst{};
        });
    } catch (const TStopAfterFirst&) {
        // The exception means that a block arrived, so there is a value; the assignment from Read
        // did not take place.
        head.state = TBlobState::Value;
    }
    if (head.state != TBlobState::Value) Fail(TfFileText::NoFile);
    // An empty value is no error: the block stays empty and WriteStoredFile ends without a file.
    // Otherwise the zero byte must lie in this first block, so the stored name has to fit in it.
    if (!head.block.isEmpty()) {
        head.zero = head.block.indexOf('\0');
        if (head.zero < 0) Fail(TfFileText::UnknownFormat);
    }
    return head;
}

// Streams the stored bytes after the name into `out`.
void CopyBody(TStoredFile& file, const THead& head, const std::function<void(const char*, qint64)>& out)
{
    // The value is read again from its start, so the name is skipped once. With "a.txt" the zero
    // is at 5; of a first block of 100 bytes the last 94 are passed on, and later blocks go out
    // whole.
    bool first = true;
    file.Read([&](const char* data, int length) {
        if (first) {
            first = false;
            out(data + head.zero + 1, length - head.zero - 1);
        } else {
            out(data, length);
        }
    });
}

[[noreturn]] void WriteFailed(const QString& path, const QString& reason)
{
    Q_UNUSED(reason);
    Q_UNUSED(path);
    Fail(TfFileText::CannotOpen);
}

// The target must be a plain file right inside `folder`.
void CheckInside(const QString& folder, const QString& target)
{
    const QFileInfo info(target);
    // Canonical paths resolve links in the folders before the comparison. A folder that does not
    // exist gives an empty path and is refused.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString chosen = QFileInfo(folder).canonicalFilePath();
    if (chosen.isEmpty() || parent != chosen || info.isSymLink() || info.isDir())
        throw Exception(T(TfFileText::OutsideFolder).arg(info.fileName()));
}

// Writes the stored file to `target` through a temporary name renamed at the end, so that an
// existing file is replaced only by a whole one.
void SaveTo(TStoredFile& file, const THead& head, const QString& target)
{
    // Until commit the bytes lie in a temporary file; an error raised from CopyBody drops it and
    // leaves the old target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) WriteFailed(target, out.errorString());
    CopyBody(file, head, [&](const char* data, qint64 length) {
        if (out.write(data, length) != length) {
            const QString reason = out.errorString();
            out.cancelWriting();
            WriteFailed(target, reason);
        }
    });
    if (!out.commit()) WriteFailed(target, out.errorString());
}

// Creates `target` anew (never one that is there, never through a link), readable by the
// user alone.
void CreateExclusive(TStoredFile& file, const THead& head, const QString& target)
{
    // With O_EXCL the call fails if the name exists, so nothing is overwritten; 0600 gives only
    // the owner access.
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) WriteFailed(target, QString());
    QFile out;
    // From here on QFile owns the descriptor and closes it; only when this open fails must it be
    // closed by hand.
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        WriteFailed(target, QString());
    }
    try {
        CopyBody(file, head, [&](const char* data, qint64 length) {
            if (out.write(data, length) != length) WriteFailed(target, out.errorString());
        });
        // Flushing here brings out a late write error while the catch below can still remove the
        // partial file.
        if (!out.flush()) WriteFailed(target, out.errorString());
    } catch (...) {
        out.close();
        QFile::remove(target);
        throw;
    }
}

// Directory writes into the folder given, Dialog asks the user for the path, Private makes a new
// folder for a file about to be opened.
enum class TTarget { Directory, Dialog, Private };

QString WriteStoredFile(TField* field, const QString& directory, TXTable* table, TTarget mode)
{
    // An empty result means that nothing was written: no field, an empty value or a cancelled
    // dialog. Failures are raised instead.
    if (!field) return {};
    std::unique_ptr<TFileTable> files;
    TStoredFile file = StoredFileOf(*field, table, files);
    const THead head = ReadHead(file);
    if (head.block.isEmpty()) return {};
    // The stored name is data, so it is reduced to a bare file name before it is joined to a
    // folder.
    const QString name = SafeFileBaseName(NameText(head.block.left(head.zero)));
    QString folder = directory;
    QString target;
    switch (mode) {
    case TTarget::Dialog: {
        // With no dialog installed the result is the same as a cancelled one.
        target = FileDialogs().SavePath ? FileDialogs().SavePath(name) : QString();
        if (target.isEmpty()) return {};
        folder = QFileInfo(target).absolutePath();
        break;
    }
    case TTarget::Directory: target = QDir(folder).filePath(name); break;
    case TTarget::Private: {
        // Each opened file gets a folder of its own, so two files of the same name do not meet and
        // CreateExclusive finds the name free.
        QTemporaryDir own(QDir(FileOpenFolder()).filePath(QStringLiteral("XXXXXX")));
        if (!own.isValid()) WriteFailed(name, own.errorString());
        // The folder must outlast this function, because another program reads the file after it
        // returns.
        own.setAutoRemove(false);
        folder = own.path();
        target = QDir(folder).filePath(name);
        break;
    }
    }
    CheckInside(folder, target);
    if (mode == TTarget::Private)
        CreateExclusive(file, head, target);
    else
        SaveTo(file, head, target);
    return target;
}

TfFileDialogs g_dialogs;
// Empty means the private temporary folder made on demand by FileOpenFolder.
QString g_openFolder;
// Removed with its contents when the object is destroyed at program end.
std::unique_ptr<QTemporaryDir> g_privateDir;
std::function<bool(const QString&)> g_opener;

// Deletes the file row of an "IXFILE" field; the key field emptied unless kept.
void DeleteGTableRow(TXTable& table, TField& keyField, bool keepKey)
{
    if (keyField.IsNull() || keyField.AsString().trimmed().isEmpty()) return;
    TFileTable files(table);
    files.Execute(QStringLiteral("DELETE FROM {T} WHERE {K} = :KEYVALUE"), keyField.Value());
    // DeleteIndirectFiles keeps the key, so the record is not put into edit state.
    if (keepKey) return;
    // The row is already deleted at this point; the emptied key stays in the edited record until
    // it is posted.
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
    SetFieldValue(keyField, TMValue(), true);
}

// The checks before a file goes into a record.
void CheckRecordFor(TDataSet& ds)
{
    // The insert state is tested first: inserting into an empty table asks to save the record,
    // merely browsing one asks to create it.
    if (ds.State() == dsInsert) Fail(TfFileText::SaveRecordFirst);
    if (ds.IsEmpty()) Fail(TfFileText::CreateRecordFirst);
}

// Stores the file at `path` (its name, a zero byte and its bytes) into `file`.
void StoreFile(TStoredFile& file, const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) Fail(TfFileText::CannotOpen);
    QByteArray head = NameBytes(QFileInfo(path).fileName());
    head.append('\0');
    // The full length must be known before writing starts: "a.txt" with 100 bytes gives 5 + 1 +
    // 100 = 106.
    const qint64 size = head.size() + in.size();
    qint64 headSent = 0;
    file.Write(size, [&](char* data, int wanted) -> int {
        // The first calls give out only the name and the zero byte, even if more is wanted; the
        // file's bytes follow from the next call on.
        if (headSent < head.size()) {
            const int n = int(std::min<qint64>(wanted, head.size() - headSent));
            memcpy(data, head.constData() + headSent, size_t(n));
            headSent += n;
            return n;
        }
        const qint64 n = in.read(data, wanted);
        if (n < 0) Fail(TfFileText::CannotOpen);
        return int(n);
    });
}

// The file goes into the file table's row of the key (a new row for an empty or unknown key)
// and the key field receives the row's key.
void SaveFieldValueToGTable(TXTable& table, TField& keyField, const QString& path)
{
    CheckRecordFor(table);
    TFileTable files(table);
    // A blank key counts as none, as it does when reading and deleting.
    const bool hasKey = !keyField.IsNull() && !keyField.AsString().trimmed().isEmpty();
    QVariant key = hasKey ? keyField.Value() : QVariant();
    bool added = false;
    if (!hasKey) {
        key = files.InsertNextKey();
        // A key without a row gets one under its own value, so the reference in the record stays
        // the same.
        added = true;
    } else if (!files.HasRow(key)) {
        files.Execute(QStringLiteral("INSERT INTO {T} ({K}) VALUES (:KEYVALUE)"), key);
        added = true;
    }
    try {
        TStoredFile file = files.Row(key);
        StoreFile(file, path);
    } catch (...) {
        // Only a row added by this call is taken back; a row that was there before is kept.
        if (added) files.Execute(QStringLiteral("DELETE FROM {T} WHERE {K} = :KEYVALUE"), key);
        throw;
    }
    // The key is written only after the file is stored, so a failed load leaves the field as it
    // was. The record stays in edit state for the caller to post.
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
    SetFieldValue(keyField, TMValue(key.toString()), true);
}

}  // namespace

bool IsFileKind(const QString& placeName, const QString& kind)
{
    // The whole text after the first "@" is compared, ignoring case and outer spaces: "doc@ixfile"
    // is of the kind "IXFILE" but not "XFILE". A name without "@" is of no kind.
    const qsizetype at = placeName.indexOf(QLatin1Char('@'));
    return at >= 0 && placeName.mid(at + 1).trimmed().compare(kind, Qt::CaseInsensitive) == 0;
}

bool EnumFileFields(TDataSet& dataSet, const std::function<void(TDataSet&, TTblField&)>& callback,
                    QStringList* list, bool indirectOnly, std::vector<TField*>* fields)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return false;
    bool any = false;
    for (const auto& desc : table->TblInfo().Fields) {
        const bool counted = IsFileKind(desc->ElementName, QStringLiteral("IXFILE")) ||
                             (!indirectOnly && IsFileKind(desc->ElementName, QStringLiteral("XFILE")));
        if (!counted) continue;
        // With nothing to collect, the first match settles the answer; HasFileFields relies on
        // this.
        if (!callback && !list && !fields) return true;
        any = true;
        if (callback) callback(dataSet, *desc);
        // The field may be null and is still added, so that `fields` and `list` stay in step and a
        // chosen title's index finds its field.
        TField* field = dataSet.FindField(desc->FieldName);
        if (list) list->append(desc->Caption.isEmpty() ? desc->FieldName : desc->Caption);
        if (fields) fields->push_back(field);
    }
    return any;
}

bool HasFileFields(TDataSet& dataSet) { return EnumFileFields(dataSet, {}, nullptr, false); }

TField* ChooseFileField(TDataSet& dataSet)
{
    QStringList titles;
    std::vector<TField*> fields;
    if (!EnumFileFields(dataSet, {}, &titles, false, &fields)) return nullptr;
    // A single file field is taken without asking.
    if (fields.size() == 1) return fields.front();
    const int chosen = SelectFromList(titles, T(TfFileText::ChooseField), 0);
    return chosen >= 0 && chosen < int(fields.size()) ? fields[size_t(chosen)] : nullptr;
}

void DeleteIndirectFiles(TXTable& table)
{
    std::vector<TField*> fields;
    if (!EnumFileFields(table, {}, nullptr, true, &fields)) return;
    for (TField* field : fields)
        if (field) DeleteGTableRow(table, *field, true);
}

void FileCommandOn(TDataSet& dataSet, const std::function<bool(const TField&)>& gridReadOnly)
{
    TField* field = ChooseFileField(dataSet);
    if (!field) return;
    dataSet.CheckBrowseMode();
    // For a field that may not be changed the two write actions are left off the list, so answers
    // 2 and 3 are not offered.
    const bool mayChange = !field->ReadOnly && !(gridReadOnly && gridReadOnly(*field));
    const QString items = T(TfFileText::ReadActions) + (mayChange ? T(TfFileText::WriteActions) : QString());
    const int action = AskChoice(T(TfFileText::Command), QString(), items);
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    switch (action) {
    case 0: OpenFieldFile(field, table); break;
    case 1: SaveFieldFileAs(field, table); break;
    case 2: LoadFieldFile(field, dataSet); break;
    case 3: {
        // An "@IXFILE" field loses its file row and its key; any other field is just emptied, and
        // the record is left in edit state.
        const TTblField* desc = table ? DescOf(*table, *field) : nullptr;
        if (desc && IsIndexed(*desc)) {
            DeleteGTableRow(*table, *field, false);
        } else {
            if (dataSet.State() != dsEdit && dataSet.State() != dsInsert) dataSet.Edit();
            SetFieldValue(*field, TMValue(), true);
        }
        break;
    }
    default: break;
    }
}

void FileCommandByKey(const QString& alias, const QString& keyField, const QString& keyValue)
{
    TXTable table;
    table.LoadTblAlias(alias);
    table.Open();
    if (!table.FindField(keyField)) throw Exception(T(TfFileText::TableNotFound).arg(alias));
    // The key is compared as a value in the record filter, never written into a text.
    auto own = table.OnFilterRecord;
    // The table's own filter is asked first and kept: a record must pass both. Outer spaces are
    // ignored, so "12 " matches "12".
    table.OnFilterRecord = [own, keyField, keyValue](TDataSet& ds, bool& accept) {
        if (own) own(ds, accept);
        if (accept) accept = ds.FieldByName(keyField).AsString().trimmed() == keyValue.trimmed();
    };
    const bool filtered = table.Filtered();
    table.SetFiltered(true);
    table.First();
    try {
        FileCommandOn(table, {});
        // Some actions leave the record in edit state; this finishes the edit before the filter is
        // put back.
        table.CheckBrowseMode();
    } catch (...) {
        // After a failure the unfinished edit is dropped first; then the filter and its state are
        // restored as on the normal path.
        if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
        table.OnFilterRecord = own;
        table.SetFiltered(filtered);
        throw;
    }
    table.OnFilterRecord = own;
    table.SetFiltered(filtered);
}

QString SaveFieldFile(TField* field, const QString& directory, TXTable* table)
{
    // An empty directory stands for asking the user, which is how SaveFieldFileAs calls this.
    return WriteStoredFile(field, directory, table, directory.isEmpty() ? TTarget::Dialog : TTarget::Directory);
}

bool SaveFieldFileAs(TField* field, TXTable* table) { return !SaveFieldFile(field, {}, table).isEmpty(); }

bool OpenFieldFile(TField* field, TXTable* table)
{
    if (!field) return false;
    const QString path = WriteStoredFile(field, {}, table, TTarget::Private);
    // False is returned only for a null field. An empty value, a declined question and a failed
    // start, which is shown to the user, all give true.
    if (path.isEmpty()) return true;
    if (MayBeProgram(path) &&
        GetPrompts().Message(TMsgKind::Confirmation, T(TfFileText::Command),
                             T(TfFileText::MayBeProgram).arg(QFileInfo(path).fileName()), mbYes | mbNo, mrNo) != mrYes)
        return true;
    QString failure;
    if (g_opener)
        g_opener(path);
    else if (!ShellOpen(path, &failure))
        GetPrompts().Message(TMsgKind::Warning, T(TfFileText::Command), T(TfFileText::NotOpened).arg(path, failure), mbOK, mrOk);
    return true;
}

bool LoadFieldFile(TField* field, TDataSet& dataSet)
{
    if (!field) return false;
    const QString path = FileDialogs().OpenPath ? FileDialogs().OpenPath() : QString();
    if (path.isEmpty()) return false;
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    const TTblField* desc = table ? DescOf(*table, *field) : nullptr;
    if (desc && IsIndexed(*desc)) {
        // A path that ends in a slash has no file name; it removes the stored file instead of
        // replacing it.
        if (QFileInfo(path).fileName().isEmpty())
            DeleteGTableRow(*table, *field, false);
        else
            SaveFieldValueToGTable(*table, *field, path);
        return true;
    }
    WriteFileToBlob(*field, path);
    return true;
}

void WriteFileToBlob(TField& blobField, const QString& path)
{
    TDataSet& ds = *blobField.DataSet();
    CheckRecordFor(ds);
    {
        // Tried and closed before the record is touched, so an unreadable file does not cause a
        // pending edit to be saved.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) Fail(TfFileText::CannotOpen);
    }
    // The stream writes the stored row: whatever the record holds goes there first.
    ds.CheckBrowseMode();
    TXTable* table = dynamic_cast<TXTable*>(&ds);
    TStoredFile file;
    if (table) {
        file = InRecord(*table, blobField);
    } else {
        // Data sets of other classes have no key known here, so the value goes through the field.
        file.whole = &blobField;
    }
    StoreFile(file, path);
    // A streamed write goes past the data set, which must reload to see it; on the whole-value
    // path the field already holds the value.
    if (file.db) ds.Refresh();
}

QString SafeFileBaseName(const QString& storedName)
{
    QString name = storedName;
    // Both separators count whatever the system: "C:\docs\a.txt" gives "a.txt".
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) name = name.mid(slash + 1);
    QString clean;
    // Control characters, colons and invisible format characters are dropped; among the latter are
    // the marks that reverse text direction and can make a name show a different ending.
    for (const QChar c : std::as_const(name))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && c != QLatin1Char(':') && c.category() != QChar::Other_Format)
            clean += c;
    while (!clean.isEmpty() && (clean.front() == QLatin1Char('.') || clean.front().isSpace())) clean.remove(0, 1);
    while (!clean.isEmpty() && (clean.back() == QLatin1Char('.') || clean.back().isSpace())) clean.chop(1);
    static const QStringList reserved{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    // Windows reserves device names with any extension, so the part before the first dot is
    // compared: "con.txt" becomes "_con.txt" and "com1.log" becomes "_com1.log", while "com10.log"
    // stays.
    const QString stem = clean.section(QLatin1Char('.'), 0, 0).toUpper();
    const bool device = reserved.contains(stem) ||
                        ((stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
                         stem.size() == 4 && stem[3].isDigit());
    if (device) clean.prepend(QLatin1Char('_'));
    while (clean.toUtf8().size() > 255) clean.chop(1);
    // A name such as "..." has nothing left after the trimming and becomes "file".
    return clean.isEmpty() ? QStringLiteral("file") : clean;
}

bool MayBeProgram(const QString& path)
{
    static const QStringList kinds{QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("exe"),
                                   QStringLiteral("bat"),     QStringLiteral("jar"), QStringLiteral("py"),
                                   QStringLiteral("appimage"), QStringLiteral("cmd"), QStringLiteral("com")};
    const QFileInfo info(path);
    // Only the last extension counts: "a.txt.sh" is judged as "sh". Files written by
    // CreateExclusive have no execute right, so for them the extension decides.
    return kinds.contains(info.suffix().toLower()) || info.isExecutable();
}

// Returned by reference so that the user interface can install its functions; while one is unset,
// its action behaves as cancelled.
TfFileDialogs& FileDialogs() { return g_dialogs; }

QString FileOpenFolder()
{
    if (!g_openFolder.isEmpty()) return g_openFolder;
    if (!g_privateDir) {
        // Made on first use and then shared by later calls; WriteStoredFile adds a subfolder per
        // opened file.
        g_privateDir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("tramin-XXXXXX")));
        if (!g_privateDir->isValid()) Fail(TfFileText::CannotOpen);
        QFile::setPermissions(g_privateDir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return g_privateDir->path();
}

// An empty folder brings back the private temporary one.
void SetFileOpenFolder(const QString& folder) { g_openFolder = folder; }

// An empty function brings back opening through ShellOpen.
void SetFileOpener(std::function<bool(const QString&)> opener) { g_opener = std::move(opener); }
