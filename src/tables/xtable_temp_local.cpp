// The local temporary copy: the table opens on a table of its description in a SQLite file of
// its own, filled from any data set, written back into the server table of the description.

#include "common/qualified_name.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/batch_move.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"
#include "tables/local_temp_copy.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_services.h"
#include "tables/xbatch_move.h"
#include "tables/xtable.h"
#include "tables/xtable_hooks.h"
#include "tables/xtransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Sent with the alias when the database fails while the copy is created or first read;
// kNotTempCode below is for a load or write-back asked of a table that does not work on a
// temporary copy.
constexpr int kTempCode = 10016;
constexpr int kNotTempCode = 10041;
constexpr int kMaxKeyFields = 16;
const QString kAuxField = QStringLiteral("_AUXFIELD_");
const QString kSqlTempSave = QStringLiteral("kfg_SQLTempSave");

// Only an engine error carries a code of its own; any other database error gives 0.
int EngineCode(const EDatabaseError& e)
{
    const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
    return engine ? engine->ErrorCode() : 0;
}

// Splits a key at semicolons, trimming blanks and dropping empty parts: "A; B;;C" gives A, B, C.
// Reading stops at the sixteenth name and later ones are ignored.
QStringList KeyNames(const QString& key)
{
    QStringList names;
    for (const QString& part : key.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) names << name;
        if (names.size() == kMaxKeyFields) break;
    }
    return names;
}

// The physical field descriptions in their order.
std::vector<const TTblField*> PhysicalFields(const TTblInfo& info)
{
    // The pointers are borrowed from the description, so the list must not outlive it or a change
    // of its field list.
    std::vector<const TTblField*> fields;
    for (const auto& f : info.Fields)
        if (f->Physical) fields.push_back(f.get());
    return fields;
}

bool IsAutoInc(const TTblField& f) { return f.Kind == TblKind::Number && f.SubType == TblSubtype::AutoInc; }

// A primary index the copy keeps as its primary key: its key is the leading fields.
bool LeadingKey(const TTblIndex& index, const std::vector<const TTblField*>& fields)
{
    const QStringList keys = KeyNames(index.Key);
    // With fields ID, CODE, NAME the key "id;code" leads, while "CODE" and "CODE;ID" do not,
    // because names are compared place by place. An expression key, an empty key or one longer
    // than the field list never leads.
    bool leading = !index.KeyIsExpression && !keys.isEmpty() && keys.size() <= int(fields.size());
    for (int k = 0; leading && k < keys.size(); ++k)
        leading = keys[k].compare(fields[size_t(k)]->FieldName, Qt::CaseInsensitive) == 0;
    return leading;
}

// The primary key of a copy of the description: the description's own where it is the
// leading fields, else a numbered column of the copy's own (or its first field, an
// auto-increment one, where another primary key gave way).
struct TCopyKey {
    // Stays empty when the description has no indexes, and also when Aux is set:
    // CreateLocalTempTable then puts the numbered column here in its own list.
    QStringList PrimaryKey;
    bool PrimaryLeft = false;
    bool Aux = false;       // the copy numbers its rows in a column of its own
    bool AuxIndex = false;  // the copy's primary key is not the description's
};

TCopyKey CopyKeyOf(const TTblInfo& info)
{
    const std::vector<const TTblField*> fields = PhysicalFields(info);
    TCopyKey key;
    bool demoted = false;
    // Runs from the last index to the first, so if several primary indexes qualify, the one
    // standing earliest gives the key.
    for (int i = info.Indexes.Count() - 1; i >= 0; --i) {
        const TTblIndex& index = *info.Indexes.GetItem(i);
        if (!index.Primary) continue;
        if (LeadingKey(index, fields)) {
            key.PrimaryLeft = true;
            key.PrimaryKey = KeyNames(index.Key);
        } else {
            demoted = true;
        }
    }
    const bool firstAutoInc = !fields.empty() && IsAutoInc(*fields.front());
    const bool anyIndex = info.Indexes.Count() > 0;
    // Take fields ID and CODE with a primary index on CODE. If ID is auto-increment, no column is
    // added and ID becomes the key; if it is not, the copy gets a numbered column. With secondary
    // indexes only, the column is added even when ID is auto-increment. Without indexes both flags
    // stay false and the copy has no key.
    key.Aux = anyIndex && !key.PrimaryLeft && !(demoted && firstAutoInc);
    key.AuxIndex = anyIndex && !key.PrimaryLeft;
    // This case needs an auto-increment first field, so the field list cannot be empty here.
    if (key.AuxIndex && !key.Aux) key.PrimaryKey = QStringList{fields.front()->FieldName};
    return key;
}

}  // namespace

// The order is empty when the description has no indexes or when the copy numbers its rows in a
// column of its own.
QStringList LocalCopyOrder(const TTblInfo& info) { return CopyKeyOf(info).PrimaryKey; }

void TXTable::SetUseTempCargo(bool on)
{
    // The table is closed while it still holds the copy, before ReleaseLocalCopy points its names
    // back at the server. Turning the mode on only sets the flag; the copy itself is made when the
    // table opens.
    if (!on && FCursor) Close();
    FUseTempCargo = on;
    if (!on) {
        FTblInfo->TemporaryCopy = false;
        ReleaseLocalCopy();
    }
}

void TXTable::SetKeepLocalCopy(bool on) { FKeepLocalCopy = on; }

void TXTable::ReleaseLocalCopy()
{
    // Gives up this table's share of the copy and restores the server names that
    // OpenLocalTempTable replaced. With no copy held, only the names are set.
    FCursor.reset();
    DatabaseName = FTblInfo->Database;
    TableName = FTblInfo->PhysicalName;
}

// Adapts the description's indexes to the copy, turns fields and indexes into definitions, then
// takes over a matching kept copy or creates a new file. The index changes are made in the
// description itself and outlast this call.
void TXTable::CreateLocalTempTable()
{
    TTblInfo& info = *FTblInfo;
    info.TemporaryCopy = true;
    try {
        const std::vector<const TTblField*> fields = PhysicalFields(info);
        const bool owner = !GetTblServices().QualifyingOwner(info.Database).trimmed().isEmpty();
        // Must be worked out before the loop below, which clears Primary on indexes that CopyKeyOf
        // reads. Afterwards a key on CODE that gave way to an auto-increment ID would no longer be
        // seen, and a numbered column would be added instead.
        const TCopyKey copyKey = CopyKeyOf(info);
        const bool primaryLeft = copyKey.PrimaryLeft;
        const bool aux = copyKey.Aux;
        const bool auxIndex = copyKey.AuxIndex;
        QStringList primaryKey = copyKey.PrimaryKey;
        for (int i = info.Indexes.Count() - 1; i >= 0; --i) {
            TTblIndex& index = *info.Indexes.GetItem(i);
            // The owner is cut off first because the name is compared with the key a few lines
            // down.
            if (owner) index.Name = TextAfterDot(index.Name);
            const QStringList keys = KeyNames(index.Key);
            if (index.Primary && !LeadingKey(index, fields)) index.Primary = false;
            // Demotion comes before this test, so a former primary index on one field is treated
            // as a secondary one. An index IX_NAME on NAME becomes case-insensitive; an index
            // called NAME on NAME keeps its setting.
            if (!index.Primary && !index.KeyIsExpression && keys.size() == 1 && index.Key.trimmed() != index.Name)
                index.CaseInsensitive = true;
        }

        TFieldDefs defs;
        TIndexDefs indexes;
        // Added before the described fields, so the numbered column is the first column of the
        // copy.
        if (aux) defs.Add(kAuxField, ftAutoInc);
        {
            TFieldDefs described;
            info.FillFieldDefs(described);
            for (int i = 0; i < described.Count(); ++i) {
                const TFieldDef& d = described.Items(i);
                defs.Add(d.Name, d.DataType, d.Size, d.Required).Precision = d.Precision;
            }
        }
        // The copy's own primary index goes in ahead of the described ones, which by now are all
        // secondary in this case. From here primaryKey names the column that may keep its
        // automatic numbering.
        if (auxIndex) {
            primaryKey = QStringList{aux ? kAuxField : fields.front()->FieldName};
            indexes.Add(QString(), primaryKey.front(), ixPrimary | ixUnique);
        }
        for (const auto& index : info.Indexes) {
            if (index->KeyIsExpression) continue;  // a dBASE expression: the copy sorts by its fields
            const TIndexDef def = info.MakeIndexDef(*index);
            indexes.Add(def.Name, def.Fields, def.Options);
        }
        // The file numbers one column of its own: the single-field primary key. Any other
        // auto-increment field keeps the server's numbers as a plain integer.
        for (int i = 0; i < defs.Count(); ++i) {
            TFieldDef& d = defs.Items(i);
            if (d.DataType != ftAutoInc) continue;
            // With the key ID, the field ID stays auto-increment. With the key _AUXFIELD_ or CODE,
            // or a key of two fields, ID turns into ftInteger and accepts the numbers that come
            // with the rows.
            if (primaryKey.size() != 1 || primaryKey.front().compare(d.Name, Qt::CaseInsensitive) != 0)
                d.DataType = ftInteger;
        }
        QString name = info.PhysicalName.trimmed();
        if (info.ServerKind == TblServer::MSSQL) name = TextAfterDot(name);
        QStringList copied;
        // Lists the described fields only; a numbered column added above is not among them.
        for (const TTblField* f : fields) copied << f->FieldName;
        // A copy kept from a closed table serves again, emptied, when it holds the very table a
        // new one would; else a new file is made.
        std::shared_ptr<TLocalTempCopy> copy = TLocalTempCopy::TakeSameTable(name, defs, indexes, copied);
        if (!copy) {
            copy = std::make_shared<TLocalTempCopy>();
            copy->CreateTable(name, defs, indexes, copied);
        }
        // Assigned only once the copy is ready, so a failure above leaves FCursor as it was.
        FCursor = std::move(copy);
        TableType = ttParadox;
    } catch (const EDatabaseError& e) {
        // OpenLocalTempTable raised this flag before calling, so both failure paths lower it
        // again. A database error is passed on as a table error with the alias, the message and
        // the engine's code.
        FExternalCursor = false;
        throw EXTableError(FTblAlias, QStringList{FTblAlias, e.Message()}, EngineCode(e), kTempCode);
    } catch (...) {
        FExternalCursor = false;
        throw;
    }
}

// Points the table at the copy, opens the cursor, then builds fields and index keys on it. If
// anything fails, the inner handler undoes the opening and the outer one drops the copy and
// restores the server names, so the table does not stay half switched.
std::shared_ptr<TRowStore> TXTable::OpenLocalTempTable()
{
    FExternalCursor = true;
    try {
        // A copy still held from before is opened again with its rows; a new one is made only when
        // there is none.
        if (!FCursor) CreateLocalTempTable();
        FTblInfo->TemporaryCopy = true;
        DatabaseName = FCursor->DatabaseName();
        TableName = FCursor->TableName();
        // Updates look a row up by its key columns alone, not by comparing its old values.
        UpdateMode = upWhereKeyOnly;
        // Kept as a function because FinishOpening receives it too and can read the copy again. A
        // failed read closes the cursor before the error leaves.
        auto read = [this] {
            try {
                return TTable::OpenCursor();
            } catch (const EDatabaseError& e) {
                TTable::CloseCursor();
                throw EXTableError(FTblAlias, QStringList{FTblAlias, e.Message()}, EngineCode(e), kTempCode);
            }
        };
        std::shared_ptr<TRowStore> store = read();
        try {
            QStringList ignored;
            CreateFields(ignored);
            for (const auto& index : FTblInfo->Indexes) {
                index->Present = true;
                index->BuildKeyFields(*FTblInfo);
            }
            FinishOpening(store, read);
        } catch (...) {
            // The store goes first, then the fields, then the cursor they were built on.
            store.reset();
            FreeFields();
            TTable::CloseCursor();
            throw;
        }
        FFieldsBuilt = true;
        FOrders.CurrentOrder = nullptr;
        FExternalCursor = false;
        return store;
    } catch (...) {
        FExternalCursor = false;
        ReleaseLocalCopy();
        throw;
    }
}

// Copies records of the source into the local copy and returns how many went in. An empty name
// list means the physical fields both sides share; a recordCount of zero or less means all
// records. A source that was closed on entry is closed again on either way out.
int TXTable::AppendToLocalCopy(TDataSet& source, const QStringList& names, int recordCount, bool fromServer)
{
    if (!Active()) Open();
    CheckBrowseMode();
    std::vector<std::pair<TField*, TFieldType>> from;  // the source's field, the copy's type
    const bool sourceWasActive = source.Active();
    source.Open();
    QStringList list = names;
    if (list.isEmpty()) {
        for (int i = 0; i < source.Fields().Count(); ++i) {
            const QString name = source.Fields()[i].FieldName();
            const TTblField* desc = FTblInfo->FindFieldByName(name);
            // The name must match the description in letter case as well; source columns that
            // differ, or whose field is not physical, are left out.
            if (desc && desc->FieldName == name && desc->Physical) list << name;
        }
    }
    // The source's fields are held by pointer, so the source has to stay open until the insert is
    // finished.
    for (const QString& name : list) from.emplace_back(&source.FieldByName(name), FieldByName(name).DataType());
    int moved = 0;
    source.DisableControls();
    auto restore = [&] {
        source.EnableControls();
        if (!sourceWasActive) source.Close();
    };
    try {
        // A count moves from the current record of an open source on, as the data layer's
        // move does; all records from the first.
        bool started = false;
        InsertIntoLocalCopy(list, fromServer, [&](std::vector<QVariant>& values) {
            if (started) source.Next();
            else if (recordCount <= 0 || !sourceWasActive) source.First();
            started = true;
            // With the source open on its fifth record and recordCount 3, records five, six and
            // seven are copied. The fourth call steps to the eighth and ends the move there, so
            // the source is left one record past the last one copied.
            if (source.Eof() || (recordCount > 0 && moved >= recordCount)) return false;
            for (size_t i = 0; i < from.size(); ++i) {
                const TField& f = *from[i].first;
                values[i] = f.IsNull() ? QVariant() : ToStoredValue(f.Value(), from[i].second, skLocal);
            }
            ++moved;
            return true;
        });
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // The rows went in by SQL behind the open cursor, so the table must read again to show them.
    Refresh();
    return moved;
}

// Inserts ready-made rows whose values stand in the order of names. An empty list of rows inserts
// nothing and returns 0.
int TXTable::AppendRowsToLocalCopy(const QStringList& names, const std::vector<std::vector<QVariant>>& rows)
{
    if (!FUseTempCargo) throw EXTableError(FTblAlias, kNotTempCode);
    if (!Active()) Open();
    CheckBrowseMode();
    std::vector<TFieldType> types;
    for (const QString& name : names) types.push_back(FieldByName(name).DataType());
    size_t next = 0;
    try {
        InsertIntoLocalCopy(names, false, [&](std::vector<QVariant>& values) {
            if (next == rows.size()) return false;
            const std::vector<QVariant>& row = rows[next++];
            // A row shorter than names is filled up with nulls and surplus values are ignored: for
            // names A, B the row {1} stores 1 and null.
            for (size_t i = 0; i < types.size(); ++i)
                values[i] = i >= row.size() || row[i].isNull() ? QVariant() : ToStoredValue(row[i], types[i], skLocal);
            return true;
        });
    } catch (const EXTableError&) {
        // Already a table error, so it passes unchanged instead of being wrapped a second time.
        throw;
    } catch (const Exception& e) {
        throw EXTableError(FTblAlias, e.Message());
    }
    Refresh();
    return int(rows.size());
}

// Prepares one INSERT and runs it once for each row nextRow supplies, until that returns false.
// FCursor must be set. Names A and B give a statement with the columns A,B and the marks ?,?; with
// no names each row takes the column defaults.
void TXTable::InsertIntoLocalCopy(const QStringList& names, bool fromServer,
                                  const std::function<bool(std::vector<QVariant>&)>& nextRow)
{
    TWaitCursor cursor;
    TDatabase& db = FCursor->Database();
    QStringList columns, marks;
    for (const QString& name : names) {
        columns << SqlIdentifier(name, skLocal);
        marks << QStringLiteral("?");
    }
    const QString table = SqlIdentifier(FCursor->TableName(), skLocal, true);
    const QString sql = names.isEmpty() ? QLatin1String("INSERT INTO ") + table + QLatin1String(" DEFAULT VALUES")
                                        : QLatin1String("INSERT INTO ") + table + QLatin1String(" (") +
                                              columns.join(QLatin1Char(',')) + QLatin1String(") VALUES (") +
                                              marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // One transaction: a failure leaves the copy as it was.
    db.StartTransaction();
    try {
        // Only rows read from the description's own server table are bracketed as a load; rows
        // from elsewhere count as additions. The bracket closes before the commit, so it belongs
        // to the same transaction.
        if (fromServer) FCursor->BeginLoad();
        QSqlQuery insert(db.Handle());
        if (!insert.prepare(sql)) db.RaiseError(insert.lastError(), sql);
        // The values go straight to the engine: the driver's binding by place would make a
        // name for each of them, row after row.
        std::vector<QVariant> values(size_t(names.size()));
        // The same vector serves all rows, so nextRow has to set every element; one left alone
        // would repeat the previous row's value.
        int changed = 0;
        while (nextRow(values))
            if (const std::optional<QSqlError> error = RunNoRows(insert, values, changed)) db.RaiseError(*error, sql);
        if (fromServer) FCursor->EndLoad();
        db.Commit();
    } catch (...) {
        // The failure may already have ended the transaction, and then there is nothing to roll
        // back.
        if (db.InTransaction()) db.Rollback();
        throw;
    }
}

// Without a destination the changed rows go back to the description's server table, opened here
// under the same alias; with one, this table's whole data set is moved there.
void TXTable::SaveTempTable(TBatchMode mode, TTable* destination)
{
    std::unique_ptr<TXTable> server;
    if (!destination) {
        if (!FUseTempCargo || !FCursor) throw EXTableError(FTblAlias, kNotTempCode);
        server = std::make_unique<TXTable>();
        try {
            server->SetTblAlias(FTblAlias);
            server->Open();
            server->FChecksOff = true;
            // The move counts or reports a refused row itself: no message box per row.
            server->OnPostError = nullptr;
            server->OnDeleteError = nullptr;
        } catch (const Exception& e) {
            server.reset();
            throw EXTableError(FTblAlias, e.Message());
        }
        destination = server.get();
    }
    // An edit still in progress is settled first, so that the move finds it in the data.
    if (Active()) CheckBrowseMode();
    TBatchMove move;
    bool textOrImage = false;
    for (const auto& f : FTblInfo->Fields) {
        // Auto-increment fields are not mapped, so the move sends no values for them. The other
        // fields map to their own names, as in CODE=CODE.
        if (!f->Physical || IsAutoInc(*f)) continue;
        move.Mappings << f->FieldName + QLatin1Char('=') + f->FieldName;
        if (f->SubType == TblSubtype::Text || f->SubType == TblSubtype::Image) textOrImage = true;
    }
    // Into its own server table the copy sends only the rows new or changed since they were
    // loaded, so that what others changed meanwhile in the rows left alone here stays.
    TTable changed;
    if (server) {
        changed.DatabaseName = FCursor->DatabaseName();
        changed.TableName = FCursor->ChangedRowsView();
    }
    move.Source = server ? static_cast<TDataSet*>(&changed) : this;
    move.Destination = destination;
    move.Mode = mode;
    // The direct move serves only an append into the own server table without text or image
    // fields. The setting can turn it off; a missing setting counts as on. Everything else takes
    // the general move.
    const bool own = server && mode == batAppend && !textOrImage &&
                     GetTblServices().ConfigBool(kSqlTempSave).value_or(true);
    // This guard does not nest: if the caller already has a transaction open on the destination's
    // database, committing or undoing the rows is left to the caller.
    TXTransaction transaction(&destination->Database());
    int keyViolations = 0;
    try {
        transaction.Start();
        if (own) {
            TXBatchMove x;
            x.AssignFrom(move, true);
            keyViolations = x.KeyViolCount;
        } else {
            move.Execute();
            keyViolations = move.KeyViolCount;
        }
        transaction.Commit();
    } catch (const EAbort&) {
        // Caught ahead of the general handler, which would turn a deliberate abort into a table
        // error with a message.
        transaction.Rollback();
        throw;
    } catch (const EXTableError&) {
        transaction.Rollback();
        throw;
    } catch (const Exception& e) {
        transaction.Rollback();
        throw EXTableError(FTblAlias, e.Message());
    }
    changed.Close();
    if (server) {
        server->Close();
        // A row refused for its key is sent again by the next write-back.
        if (keyViolations == 0) FCursor->RememberAllRows();
    }
}

// Fills the table from the given source or, without one, from the description's server table, and
// returns the number of records moved.
int TXTable::LoadTempTable(TBatchMode mode, TDataSet* source)
{
    std::unique_ptr<TXTable> server;
    if (!source) {
        if (!FUseTempCargo) throw EXTableError(FTblAlias, kNotTempCode);
        server = std::make_unique<TXTable>();
        try {
            server->SetTblAlias(FTblAlias);
            server->Open();
        } catch (const Exception& e) {
            server.reset();
            throw EXTableError(FTblAlias, e.Message());
        }
        source = server.get();
    }
    // Unlike the write-back, this list includes auto-increment fields, so the copy receives the
    // server's numbers.
    QStringList names;
    for (const auto& f : FTblInfo->Fields)
        if (f->Physical) names << f->FieldName;
    try {
        // Appending to a local copy takes the direct insert with all records; other modes, or a
        // table not working on a copy, go through the general move. The last argument tells
        // whether the rows come from the own server table.
        if (FUseTempCargo && mode == batAppend) return AppendToLocalCopy(*source, names, 0, server != nullptr);
        TBatchMove move;
        move.Source = source;
        move.Destination = this;
        move.Mode = mode;
        for (const QString& n : names) move.Mappings << n + QLatin1Char('=') + n;
        move.Execute();
        return move.MovedCount;
    } catch (const EXTableError&) {
        throw;
    } catch (const Exception& e) {
        throw EXTableError(FTblAlias, e.Message());
    }
}
