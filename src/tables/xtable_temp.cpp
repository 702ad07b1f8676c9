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
#include "tables/cond_texts.h"
#include "tables/ib_objects.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_ddl_messages.h"
#include "tables/tbl_errors.h"
#include "tables/temp_copy_sql.h"
#include "tables/xtable.h"
#include "tables/xtable_hooks.h"
#include "tables/xtransaction.h"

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

}  // namespace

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

QString TTempCopySql::Fill(const QString& where) const
{
    QStringList names;
    for (const QString& f : fields_) names << Name(f);
    const QString list = names.join(QLatin1String(" , "));
    QString sql = QLatin1String("INSERT INTO ") + copy_ + QLatin1String(" (") + list + QLatin1String(") SELECT ") + list +
                  QLatin1String(" FROM ") + server_;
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
    // Only a copy this table made is dropped: a name that was taken belongs to someone else.
    bool created = false;
    try {
        PrepareTempTable(false);
        for (int attempt = 1;; ++attempt) {
            try {
                GetXTableHooks().BeforeCreateTempCopy(*this, attempt);
                CreateTable(false, true);
                created = true;
                // Reads of the copy never hold it past their own cursor, so that it can be
                // dropped while other cursors of the connection read on.
                Database().KeepOffSharedReads(CopyName(*FTblInfo), true);
                break;
            } catch (const Exception& e) {
                const bool clash = IsNameCollision(e);
                if (clash && attempt < kCreateAttempts) {
                    PrepareTempTable(true);
                    continue;
                }
                created = !clash;  // a creation that failed half-way may have left part of the copy
                throw;
            }
        }
        if (FUserBeforeOpen) {
            FUserBeforeOpen(*this);
        } else {
            FillTempTable();
        }
    } catch (...) {
        if (!created) throw;
        try {
            DropTempTable();
        } catch (...) {
        }
        throw;
    }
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
    TQuery q;
    q.DatabaseName = DatabaseName;
    q.SQL << sql.Fill(where);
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
    const QStringList drop = TTempCopySql(info, QString(), QString()).Drop();
    Database().Execute(drop.front());
    Database().KeepOffSharedReads(CopyName(info), false);
    Database().FlushSchemaCache(info.PhysicalName);
    if (info.ServerKind == TblServer::InterBase) {
        DropIBGenerator(info.PhysicalName, info.Database, false);
    } else {
        for (int i = 1; i < drop.size(); ++i) Database().Execute(drop[i]);
    }
    FTempSnapshot.clear();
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
