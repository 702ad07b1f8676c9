// Server temporary mode: the table works on a copy "ZZX..." of its rows in scope on the same
// server, written back in one transaction when it closes, and the bulk append of another
// data set.

#include "common/wait_window.h"
#include "platform/db/batch_move.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table_catalog.h"
#include "tables/cond_texts.h"
#include "tables/ib_objects.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_ddl_messages.h"
#include "tables/tbl_errors.h"
#include "tables/temp_copy_sql.h"
#include "tables/xtable.h"
#include "tables/xtable_hooks.h"
#include "tables/xtransaction.h"

#include <QtGlobal>

#include <chrono>
#include <map>
#include <optional>
#include <mutex>
#include <thread>

namespace {

constexpr int kTempCode = 10016;
constexpr int kCreateAttempts = 22;
const QString kNoAutoInc = QStringLiteral("В описании таблицы отсутствует автоинкрементное поле");
const QString kExists = QString::fromUtf16(DdlText::OracleObjectTaken);
const QString kTableExists = QString::fromUtf16(DdlText::IBTableTaken);

// An object of that name exists already (Microsoft SQL 2714, Oracle 955, or the table
// layer's own refusal, which is how InterBase and the local kind report it).
bool IsNameCollision(const Exception& e)
{
    if (const auto* db = dynamic_cast<const EDBEngineError*>(&e)) {
        for (int i = 0; i < db->ErrorCount(); ++i) {
            const int code = db->Errors(i).NativeError;
            if (code == 2714 || code == 955) return true;
        }
    }
    return dynamic_cast<const EXTableError*>(&e) && (e.Message().contains(kExists) || e.Message().contains(kTableExists));
}

// Another connection changed the catalogue at the same moment (Firebird's update conflict on
// its system tables when two users make their copies at once): the creation may be tried again.
bool IsConcurrentChange(const Exception& e)
{
    if (const auto* db = dynamic_cast<const EDBEngineError*>(&e)) {
        for (int i = 0; i < db->ErrorCount(); ++i)
            if (db->Errors(i).ErrorCode == DbiErr::Locked) return true;
    }
    return false;
}

// The current row of a read, a null for each null field.
QVariantList RowValues(TQuery& read)
{
    QVariantList row;
    for (int i = 0; i < read.Fields().Count(); ++i)
        row << (read.Fields()[i].IsNull() ? QVariant() : read.Fields()[i].Value());
    return row;
}

// The copy's name as statements write it, without the owner.
QString CopyName(const TTblInfo& info)
{
    QString name = info.PhysicalName;
    if (name.startsWith(QLatin1String("dbo."))) name = name.mid(4);
    return name;
}

// Kept copies: SQLite and InterBase, whose catalogue tells whether a copy is as it was made.
bool CanKeepCopy(int serverKind) { return serverKind == skLocal || serverKind == skInterBase; }

// A copy to be dropped: its name, server kind and the alias of its database.
struct TCopyRef {
    QString name;
    int kind = 0;
    QString database;
};

// A copy kept for the next table of its description (see TXTable::FKeepTempCopy).
struct TKeptCopy {
    TCopyRef ref;
    QString table;       // the server table it was made from (TableOf)
    QString shape;       // TXTable::FTempShape of the table that made it
    QStringList names;   // TXTable::FTempNames
    QString catalog;     // CatalogText when it was kept
};

struct TConnectionCopies {
    std::vector<TKeptCopy> kept;
    std::vector<TCopyRef> failed;  // copies whose drop failed, tried again later
};

std::mutex& CopiesGuard()
{
    static std::mutex guard;
    return guard;
}

// Never destroyed: connections may close while the program ends.
std::map<TDatabase*, TConnectionCopies>& Copies()
{
    static auto* copies = new std::map<TDatabase*, TConnectionCopies>;
    return *copies;
}

// What the server's catalogue says of a copy: its columns and indexes (SQLite: their
// statements; InterBase: the relation, its fields with their domains, its indexes). Empty
// when the catalogue has no such table.
QString CatalogText(TDatabase& db, const QString& name, int kind)
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    if (kind == skInterBase) {
        q.SQL << QStringLiteral(
            "SELECT 'R', CAST(RDB$RELATION_ID AS VARCHAR(40)), CAST('' AS VARCHAR(80)) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N1 "
            "UNION ALL SELECT 'F', CAST(TRIM(RDB$FIELD_NAME) AS VARCHAR(40)), "
            "CAST(TRIM(RDB$FIELD_SOURCE) || ':' || COALESCE(RDB$NULL_FLAG, 0) || ':' || COALESCE(RDB$FIELD_POSITION, 0) AS VARCHAR(80)) "
            "FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :N2 "
            "UNION ALL SELECT 'I', CAST(TRIM(RDB$INDEX_NAME) AS VARCHAR(40)), CAST(COALESCE(RDB$SEGMENT_COUNT, 0) AS VARCHAR(80)) "
            "FROM RDB$INDICES WHERE RDB$RELATION_NAME = :N3 ORDER BY 1, 2");
        for (const char* p : {"N1", "N2", "N3"}) q.ParamByName(QLatin1String(p)).SetValue(name);
    } else {
        q.SQL << QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = :N COLLATE NOCASE ORDER BY type, name");
        q.ParamByName(QStringLiteral("N")).SetValue(name);
    }
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
        rows << q.Fields()[0].AsString() + QLatin1Char('|') + q.Fields()[1].AsString() + QLatin1Char('|') + q.Fields()[2].AsString();
    return rows.join(QLatin1Char('\n'));
}

// Drops a copy and what the server made with it; raises when the server refuses.
void DropCopy(TDatabase& db, const TCopyRef& copy)
{
    TTblInfo info;
    info.PhysicalName = copy.name;
    info.ServerKind = copy.kind;
    const QStringList drop = TTempCopySql(info, QString(), QString()).Drop();
    db.Execute(drop.front());
    db.KeepOffSharedReads(CopyName(info), false);
    db.FlushSchemaCache(info.PhysicalName);
    if (copy.kind == TblServer::InterBase) {
        DropIBGenerator(info.PhysicalName, copy.database, false);
    } else {
        for (int i = 1; i < drop.size(); ++i) db.Execute(drop[i]);
    }
}

// Drops the copies of a connection whose drop failed before; those that fail again stay.
void DropFailedCopies(TDatabase& db)
{
    std::vector<TCopyRef> failed;
    {
        const std::lock_guard<std::mutex> lock(CopiesGuard());
        auto it = Copies().find(&db);
        if (it == Copies().end() || it->second.failed.empty()) return;
        failed.swap(it->second.failed);
    }
    for (const TCopyRef& copy : failed) {
        try {
            DropCopy(db, copy);
        } catch (const Exception&) {
            const std::lock_guard<std::mutex> lock(CopiesGuard());
            Copies()[&db].failed.push_back(copy);
        }
    }
}

// A copy whose drop failed is dropped later (at the next opening of a copy on the
// connection, at latest when it closes), never left in the database unnoticed.
void NoteFailedDrop(TDatabase& db, const TCopyRef& copy);

// Runs before the connection closes: its kept copies go, then the hook it had.
struct TDropKeptCopiesHook {
    std::function<void(TDatabase&)> previous;
    void operator()(TDatabase& db) const
    {
        TXTable::DropKeptTempCopies(db);
        if (previous) previous(db);
    }
};

void WatchDisconnect(TDatabase& db)
{
    if (db.BeforeDisconnect.target<TDropKeptCopiesHook>()) return;
    db.BeforeDisconnect = TDropKeptCopiesHook{std::move(db.BeforeDisconnect)};
}

void NoteFailedDrop(TDatabase& db, const TCopyRef& copy)
{
    {
        const std::lock_guard<std::mutex> lock(CopiesGuard());
        Copies()[&db].failed.push_back(copy);
    }
    WatchDisconnect(db);
}

// The server table a description names, on its connection.
QString TableOf(const TTblInfo& info) { return info.Database + QLatin1Char('|') + info.PhysicalName; }

// The description a copy is made from, as far as the copy's structure goes.
QString ShapeOf(const TTblInfo& info, const QString& keyField, const TDatabase& db)
{
    QStringList parts{QString::number(quintptr(&db)), info.Database, info.PhysicalName, QString::number(info.ServerKind),
                      keyField, QString::number(info.Flags), info.CreateScript, QString::number(info.IndexCreateMode),
                      QString::number(info.Triggers.Count())};
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* f = info.Fields.GetItem(i);
        parts << QStringLiteral("F%1|%2|%3|%4|%5|%6|%7")
                     .arg(f->FieldName)
                     .arg(f->Kind)
                     .arg(f->SubType)
                     .arg(f->Length)
                     .arg(f->Decimals)
                     .arg(f->NotNull)
                     .arg(f->Physical);
    }
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        const TTblIndex* x = info.Indexes.GetItem(i);
        parts << QStringLiteral("I%1|%2|%3|%4|%5|%6")
                     .arg(x->Name, x->Key)
                     .arg(x->Primary)
                     .arg(x->Unique)
                     .arg(x->KeyIsExpression)
                     .arg(x->CaseInsensitive);
    }
    return parts.join(QLatin1Char('\n'));
}

}  // namespace

void TXTable::DropKeptTempCopies(TDatabase& db)
{
    TConnectionCopies copies;
    {
        const std::lock_guard<std::mutex> lock(CopiesGuard());
        auto it = Copies().find(&db);
        if (it == Copies().end()) return;
        copies = std::move(it->second);
        Copies().erase(it);
    }
    std::vector<TCopyRef> all = std::move(copies.failed);
    for (const TKeptCopy& k : copies.kept) all.push_back(k.ref);
    for (const TCopyRef& copy : all) {
        try {
            DropCopy(db, copy);
        } catch (const Exception& e) {
            qWarning("The working copy %s could not be dropped: %s", qPrintable(copy.name), qPrintable(e.Message()));
        }
    }
}

TTempCopySql::TTempCopySql(const TTblInfo& copy, const QString& server, const QString& key)
    : kind_(copy.ServerKind),
      copyName_(copy.PhysicalName),
      copy_(SqlIdentifier(copy.PhysicalName, copy.ServerKind, true)),
      server_(server.isEmpty() ? QString() : SqlIdentifier(server, copy.ServerKind, true)),
      key_(key)
{
    bool first = true;
    for (const auto& f : copy.Fields) {
        if (!f->Physical) continue;
        if (first) {
            first = false;  // the copy's own key
            continue;
        }
        fields_ << f->FieldName;
    }
}

QString TTempCopySql::Name(const QString& field) const { return SqlIdentifier(field, kind_); }

QString TTempCopySql::Marks() const
{
    QStringList marks;
    for (int p = 0; p < fields_.size() - (KeyColumn() >= 0 ? 1 : 0); ++p) marks << QLatin1String(":P") + QString::number(p);
    return marks.join(QLatin1String(", "));
}

QString TTempCopySql::Fill(const QString& where, const QStringList& fromBoolean) const
{
    QStringList names, values;
    for (const QString& f : fields_) {
        names << Name(f);
        values << (fromBoolean.contains(f) ? QLatin1String("CASE WHEN ") + Name(f) + QLatin1String(" THEN 1 WHEN NOT ") +
                                                 Name(f) + QLatin1String(" THEN 0 END")
                                           : Name(f));
    }
    QString sql = QLatin1String("INSERT INTO ") + copy_ + QLatin1String(" (") + names.join(QLatin1String(" , ")) +
                  QLatin1String(") SELECT ") + values.join(QLatin1String(" , ")) + QLatin1String(" FROM ") + server_;
    if (!where.isEmpty()) sql += QLatin1String(" WHERE ") + where;
    return sql;
}

QString TTempCopySql::Read() const
{
    QStringList names;
    for (const QString& f : fields_) names << Name(f);
    return QLatin1String("SELECT ") + names.join(QLatin1String(" , ")) + QLatin1String(" FROM ") + copy_;
}

QString TTempCopySql::Update() const
{
    QStringList set;
    int p = 0;
    for (const QString& f : fields_) {
        if (f != key_) set << Name(f) + QLatin1String(" = :P") + QString::number(p++);
    }
    return QLatin1String("UPDATE ") + server_ + QLatin1String(" SET ") + set.join(QLatin1String(", ")) +
           QLatin1String(" WHERE ") + Name(key_) + QLatin1String(" = :K");
}

QString TTempCopySql::Delete() const
{
    return QLatin1String("DELETE FROM ") + server_ + QLatin1String(" WHERE ") + Name(key_) + QLatin1String(" = :K");
}

QString TTempCopySql::Insert() const
{
    QStringList others;
    for (const QString& f : fields_) {
        if (f != key_) others << Name(f);
    }
    return QLatin1String("INSERT INTO ") + server_ + QLatin1String(" (") + others.join(QLatin1String(" , ")) +
           QLatin1String(") VALUES (") + Marks() + QLatin1Char(')');
}

QStringList TTempCopySql::Drop() const
{
    QStringList sql{QLatin1String("DROP TABLE ") + copy_};
    if (kind_ == TblServer::Oracle)
        sql << QLatin1String("DROP SEQUENCE ") + SqlIdentifier(copyName_ + QLatin1String("_SEQ"), kind_, true);
    return sql;
}

void TXTable::SetTempMode(bool on)
{
    if (on == FTempMode) return;
    if (on) {
        FTempMode = true;
        // The copy's close steps stand in for the caller's until the mode is left.
        FUserBeforeClose = BeforeClose;
        FUserAfterClose = AfterClose;
        FUserBeforeOpen = std::move(BeforeOpen);
        FBeforeOpenHook = [this](TDataSet&) { OpenTempTable(); };
        BeforeOpen = FBeforeOpenHook;
        return;
    }
    Close();
    FTempMode = false;
    BeforeOpen = std::move(FUserBeforeOpen);
    BeforeClose = std::move(FUserBeforeClose);
    AfterClose = std::move(FUserAfterClose);
    FBeforeOpenHook = nullptr;
    if (FSavedTblInfoOwned) {
        FTblInfo->Assign(*FSavedTblInfoOwned);
        FSavedTblInfoOwned.reset();
        FSavedTblInfo = nullptr;
        TableName = FTblInfo->PhysicalName;
        IndexDefs().Clear();
        if (const TTblIndex* first = FTblInfo->Indexes.GetItem(0))
            IndexDefs().Add(first->Name, first->Key, TIndexOptions{});
    }
}

void TXTable::OpenTempTable()
{
    TDatabase& db = Database();
    if (FSavedTblInfoOwned && !FTempNames.isEmpty() && FTblInfo->PhysicalName == FTempNames.front()) {
        // Opened again in the mode on the last copy's description (no other description was
        // loaded since): the copy is made from the server table's description again, not from
        // the last copy's; the orders name the description's indexes.
        TTblInfo& info = *FTblInfo;
        const TTblInfo& saved = *FSavedTblInfoOwned;
        const int offset = info.Indexes.Count() - saved.Indexes.Count();
        for (int i = 0; offset >= 0 && i < saved.Indexes.Count(); ++i) {
            const QString copyName = info.Indexes.GetItem(i + offset)->Name;
            for (int o = 0; o < FOrders.Count(); ++o) {
                if (FOrders.GetItem(o)->IndexName == copyName) FOrders.GetItem(o)->IndexName = saved.Indexes.GetItem(i)->Name;
            }
        }
        info.Assign(saved);
        TableName = info.PhysicalName;
    }
    DropFailedCopies(db);
    FTempShape = FKeepTempCopy && CanKeepCopy(db.ServerKind()) ? ShapeOf(*FTblInfo, FTempKeyField, db) : QString();
    // A copy kept for this description; those kept for another description of the same
    // server table are out of date.
    std::optional<TKeptCopy> kept;
    if (!FTempShape.isEmpty()) {
        const QString table = TableOf(*FTblInfo);
        std::vector<TCopyRef> stale;
        {
            const std::lock_guard<std::mutex> lock(CopiesGuard());
            const auto it = Copies().find(&db);
            if (it != Copies().end()) {
                auto& list = it->second.kept;
                for (auto k = list.begin(); k != list.end();) {
                    if (!kept && k->shape == FTempShape) {
                        kept = std::move(*k);
                    } else if (k->table == table && k->shape != FTempShape) {
                        stale.push_back(k->ref);
                    } else {
                        ++k;
                        continue;
                    }
                    k = list.erase(k);
                }
            }
        }
        for (const TCopyRef& copy : stale) {
            try {
                DropCopy(db, copy);
            } catch (const Exception&) {
                NoteFailedDrop(db, copy);
            }
        }
    }
    // Only a copy this table made (or took over) is dropped: a name that was taken belongs
    // to someone else.
    bool created = false;
    try {
        PrepareTempTable(false);
        bool reused = false;
        if (kept) {
            UseKeptTempNames(kept->names);
            // Trusted only as it was kept: another connection may have changed its structure,
            // dropped it or written rows into it.
            QString now;
            try {
                now = CatalogText(db, CopyName(*FTblInfo), db.ServerKind());
                if (now == kept->catalog) {
                    TQuery count;
                    count.DatabaseName = DatabaseName;
                    count.SQL << QLatin1String("SELECT COUNT(*) FROM ") + SqlIdentifier(FTblInfo->PhysicalName, FTblInfo->ServerKind, true);
                    count.Open();
                    const bool empty = count.Fields()[0].AsInteger() == 0;
                    count.Close();
                    if (!empty) db.Execute(QLatin1String("DELETE FROM ") + SqlIdentifier(FTblInfo->PhysicalName, FTblInfo->ServerKind, true));
                    reused = true;
                }
            } catch (const Exception&) {
                reused = false;
            }
            if (!reused) {
                if (!now.isEmpty()) {
                    try {
                        DropCopy(db, kept->ref);
                    } catch (const Exception&) {
                        NoteFailedDrop(db, kept->ref);
                    }
                }
                PrepareTempTable(true);
            }
        }
        created = reused;
        for (int attempt = 1; !reused; ++attempt) {
            try {
                GetXTableHooks().BeforeCreateTempCopy(*this, attempt);
                CreateTable(false, true);
                created = true;
                // Reads of the copy never hold it past their own cursor, so that it can be
                // dropped while other cursors of the connection read on.
                db.KeepOffSharedReads(CopyName(*FTblInfo), true);
                break;
            } catch (const Exception& e) {
                const bool clash = IsNameCollision(e);
                const bool concurrent = !clash && IsConcurrentChange(e);
                if ((clash || concurrent) && attempt < kCreateAttempts) {
                    if (concurrent) {
                        // What the refused creation made of the copy goes first; a drop the
                        // server refuses now is tried again later.
                        const TCopyRef ref{FTblInfo->PhysicalName, FTblInfo->ServerKind, FTblInfo->Database};
                        try {
                            if (!CatalogText(db, CopyName(*FTblInfo), db.ServerKind()).isEmpty()) DropCopy(db, ref);
                        } catch (const Exception&) {
                            NoteFailedDrop(db, ref);
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
                    }
                    PrepareTempTable(true);
                    continue;
                }
                created = !clash;  // a creation that failed half-way may have left part of the copy
                throw;
            }
        }
        FTempNames.clear();
        FTempNames << FTblInfo->PhysicalName;
        for (int i = 0; i < FTblInfo->Indexes.Count(); ++i) FTempNames << FTblInfo->Indexes.GetItem(i)->Name;
        if (FTblInfo->Fields.Count() > 0) FTempNames << FTblInfo->Fields.GetItem(0)->FieldName;
        if (FUserBeforeOpen) {
            FUserBeforeOpen(*this);
        } else {
            FillTempTable();
        }
    } catch (...) {
        FTempShape.clear();  // a copy that failed to open is not kept
        if (!created) throw;
        try {
            DropTempTable();
        } catch (...) {
        }
        throw;
    }
}

void TXTable::UseKeptTempNames(const QStringList& names)
{
    // The same description gives the same structure: the names stand in the same places.
    TTblInfo& info = *FTblInfo;
    info.PhysicalName = names.value(0);
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        TTblIndex* index = info.Indexes.GetItem(i);
        const QString old = index->Name;
        index->Name = names.value(1 + i);
        for (int o = 0; o < FOrders.Count(); ++o) {
            if (FOrders.GetItem(o)->IndexName == old) FOrders.GetItem(o)->IndexName = index->Name;
        }
    }
    if (FSavedTblInfo && FSavedTblInfo->FindAutoIncField() && info.Fields.Count() > 0) {
        // The copy's own key field.
        TTblField* key = info.Fields.GetItem(0);
        const QString old = key->FieldName;
        key->FieldName = key->Alias = names.value(1 + info.Indexes.Count());
        for (int i = 0; i < info.Indexes.Count(); ++i) {
            TTblIndex* index = info.Indexes.GetItem(i);
            if (index->Key == old) index->Key = key->FieldName;
        }
    }
    TableName = info.PhysicalName;
}

void TXTable::PrepareTempTable(bool again)
{
    TTblInfo& info = *FTblInfo;
    if (!again) {
        FSavedTblInfoOwned = std::make_unique<TTblInfo>();
        FSavedTblInfoOwned->Assign(info);
        FSavedTblInfo = FSavedTblInfoOwned.get();
        FTempSnapshot.clear();
    }
    const int radix = info.ServerKind == TblServer::Oracle ? 7 : 0;
    QStringList names;
    auto newName = [&](const QString& prefix) {
        const QString n = MakeUniqueName(names, radix);
        if (n.isEmpty()) throw EXTableError(info.Alias, QStringList{info.Alias, QStringLiteral(".")}, kTempCode);
        return prefix + n;
    };
    info.PhysicalName = newName(QStringLiteral("ZZX"));
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        TTblIndex* index = info.Indexes.GetItem(i);
        const QString old = index->Name;
        index->Name = newName(QStringLiteral("I"));
        // The local kind (SQLite here) reads its indexes back without the mark, and would
        // take the copy's indexes for missing ones.
        if (info.ServerKind >= TblServer::MSSQL) index->CaseInsensitive = true;
        for (int o = 0; o < FOrders.Count(); ++o) {
            if (FOrders.GetItem(o)->IndexName == old) FOrders.GetItem(o)->IndexName = index->Name;
        }
    }
    if (!again) {
        if (TTblField* auto_ = info.FindAutoIncField()) {
            TTblField* key = info.Fields.Add();
            key->Assign(*auto_);
            key->FieldName = key->Alias = newName(QStringLiteral("T"));
            info.Fields.Move(info.Fields.Count() - 1, 0);
            auto_->Kind = 0;
            auto_->SubType = 11;
            auto_->NotNull = false;
            for (int i = 0; i < info.Indexes.Count(); ++i) {
                TTblIndex* index = info.Indexes.GetItem(i);
                if (index->Primary) index->Primary = index->Unique = false;
            }
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = newName(QStringLiteral("I"));
            pk->Key = key->FieldName;
            pk->KeyIsExpression = false;
            pk->Primary = pk->Unique = true;
            info.Indexes.Move(info.Indexes.Count() - 1, 0);
            if (FTempKeyField.isEmpty()) FTempKeyField = auto_->FieldName;
        }
        if (FTempKeyField.isEmpty()) throw EXTableError(info.Alias, QStringList{info.Alias, kNoAutoInc}, kTempCode);
    }
    if (info.ServerKind == TblServer::MSSQL && !info.PhysicalName.startsWith(QLatin1String("dbo.")))
        info.PhysicalName = QStringLiteral("dbo.") + info.PhysicalName;
    TableName = info.PhysicalName;
    BeforeClose = [this](TDataSet&) { WriteBackTempTable(); };
    AfterClose = [this](TDataSet&) { DropTempTable(); };
}

void TXTable::FillTempTable()
{
    const TTblInfo& info = *FTblInfo;
    const int kind = info.ServerKind;
    const TTempCopySql sql(info, FSavedTblInfo->PhysicalName, FTempKeyField);
    QString where;
    if (RestrictInfo.NumKeyVals > 0 && RestrictInfo.BuildSQL(QString(), nullptr).length() >= 3)
        where = MakeRestrictSQL(info, RestrictInfo);
    if (Conds.Filter.CanBuildSQL()) {
        const QString filter = Conds.Filter.BuildWhere(kind);
        if (!filter.trimmed().isEmpty()) where = where.isEmpty() ? filter : where + QLatin1String(" AND ") + filter;
    }
    // The copy holds a logical field as a number on InterBase; a server table made with a
    // BOOLEAN column hands its values over as 1 and 0.
    QStringList fromBoolean;
    if (kind == TblServer::InterBase) {
        std::optional<TTableCatalog> server;
        for (const QString& f : sql.Fields()) {
            const TTblField* field = info.FindFieldByName(f);
            if (!field || field->Kind != TblKind::Logical) continue;
            if (!server) server = ReadTableCatalog(Database(), FSavedTblInfo->PhysicalName);
            for (const TCatalogColumn& c : server->columnTypes) {
                if (c.fieldType == ftBoolean && c.name.compare(f, Qt::CaseInsensitive) == 0) fromBoolean << f;
            }
        }
    }
    TQuery q;
    q.DatabaseName = DatabaseName;
    q.SQL << sql.Fill(where, fromBoolean);
    q.ExecSQL();
    // The rows as they were copied: the write-back changes only what changed in the copy.
    TQuery read;
    read.DatabaseName = DatabaseName;
    read.SQL << sql.Read();
    read.Open();
    const int keyColumn = sql.KeyColumn();
    for (read.First(); !read.Eof(); read.Next()) {
        QVariantList row = RowValues(read);
        if (keyColumn >= 0 && !row[keyColumn].isNull()) FTempSnapshot[row[keyColumn].toLongLong()] = row;
    }
}

void TXTable::WriteBackTempTable()
{
    if (!FTempMode || !FSavedTblInfo) return;
    const TTempCopySql sql(*FTblInfo, FSavedTblInfo->PhysicalName, FTempKeyField);
    const int keyColumn = sql.KeyColumn();
    if (keyColumn < 0) return;
    // Rows of the copy as they stand now.
    TQuery read;
    read.DatabaseName = DatabaseName;
    read.SQL << sql.Read();
    read.Open();
    std::map<qint64, QVariantList> now;
    std::vector<QVariantList> added;
    std::vector<TFieldType> types;
    for (int i = 0; i < read.Fields().Count(); ++i) types.push_back(read.Fields()[i].DataType());
    for (read.First(); !read.Eof(); read.Next()) {
        QVariantList row = RowValues(read);
        if (row[keyColumn].isNull()) {
            added.push_back(row);
        } else {
            now[row[keyColumn].toLongLong()] = row;
        }
    }
    read.Close();

    TXTransaction tr(&Database());
    tr.Start();
    try {
        TQuery update;
        update.DatabaseName = DatabaseName;
        update.SQL << sql.Update();
        auto bind = [&](TQuery& q, const QVariantList& row, bool withKey) {
            int p = 0;
            for (int i = 0; i < row.size(); ++i) {
                if (i == keyColumn) continue;
                TParam& param = q.ParamByName(QLatin1Char('P') + QString::number(p++));
                param.DataType = types[size_t(i)];
                param.SetValue(row[i]);
            }
            if (withKey) {
                TParam& k = q.ParamByName(QStringLiteral("K"));
                k.DataType = ftLargeint;
                k.SetValue(row[keyColumn]);
            }
        };
        for (const auto& [k, row] : now) {
            const auto old = FTempSnapshot.find(k);
            if (old != FTempSnapshot.end() && old->second == row) continue;
            bind(update, row, true);
            update.ExecSQL();
        }
        TQuery del;
        del.DatabaseName = DatabaseName;
        del.SQL << sql.Delete();
        for (const auto& [k, row] : FTempSnapshot) {
            if (now.count(k)) continue;
            TParam& param = del.ParamByName(QStringLiteral("K"));
            param.DataType = ftLargeint;
            param.SetValue(k);
            del.ExecSQL();
        }
        TQuery insert;
        insert.DatabaseName = DatabaseName;
        insert.SQL << sql.Insert();
        for (const QVariantList& row : added) {
            bind(insert, row, false);
            insert.ExecSQL();
        }
        tr.Commit();
    } catch (...) {
        tr.Rollback();
        throw;
    }
}

void TXTable::DropTempTable()
{
    // Only the copy itself is ever dropped, never the server table it was made from.
    if (!FTempMode || !FSavedTblInfo || FTblInfo->PhysicalName == FSavedTblInfo->PhysicalName) return;
    const TTblInfo& info = *FTblInfo;
    TDatabase& db = Database();
    const TCopyRef ref{info.PhysicalName, info.ServerKind, info.Database};
    FTempSnapshot.clear();
    if (!FTempShape.isEmpty()) {
        // Kept emptied for the next table of the same description; dropped when that fails.
        TKeptCopy k{ref, TableOf(*FSavedTblInfo), FTempShape, FTempNames, QString()};
        FTempShape.clear();
        try {
            db.Execute(QLatin1String("DELETE FROM ") + SqlIdentifier(info.PhysicalName, info.ServerKind, true));
            k.catalog = CatalogText(db, CopyName(info), db.ServerKind());
        } catch (const Exception&) {
            k.catalog.clear();
        }
        if (!k.catalog.isEmpty()) {
            {
                const std::lock_guard<std::mutex> lock(CopiesGuard());
                Copies()[&db].kept.push_back(std::move(k));
            }
            WatchDisconnect(db);
            return;
        }
    }
    try {
        DropCopy(db, ref);
    } catch (const Exception&) {
        NoteFailedDrop(db, ref);
        throw;
    }
}

int TXTable::BatchMoveFrom(TDataSet& source, TBatchMode mode, int recordCount)
{
    if (FUseTempCargo && mode == batAppend) {
        try {
            return AppendToLocalCopy(source, {}, recordCount, false);
        } catch (const EXTableError&) {
            throw;
        } catch (const Exception& e) {
            throw EXTableError(FTblAlias, e.Message());
        }
    }
    TWaitCursor cursor;
    TBatchMove move;
    move.Source = &source;
    move.Destination = this;
    move.Mode = mode;
    move.RecordCount = recordCount;
    const bool wasActive = source.Active();
    try {
        if (!wasActive) source.Open();
        for (int i = 0; i < source.Fields().Count(); ++i) {
            const QString name = source.Fields()[i].FieldName();
            const TTblField* desc = FTblInfo->FindFieldByName(name);
            if (desc && desc->FieldName == name && desc->Physical) move.Mappings << name + QLatin1Char('=') + name;
        }
        move.Execute();
    } catch (const EXTableError&) {
        throw;
    } catch (const Exception& e) {
        throw EXTableError(FTblAlias, e.Message());
    }
    return move.MovedCount;
}
