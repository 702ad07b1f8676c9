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

// The physical fields of a description from the second on (the first is the copy's own key).
QStringList CopiedFields(const TTblInfo& info)
{
    QStringList names;
    bool first = true;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* f = info.Fields.GetItem(i);
        if (!f->Physical) continue;
        if (first) {
            first = false;
            continue;
        }
        names << f->FieldName;
    }
    return names;
}

QString TempName(const QString& name, int kind, bool table = false) { return SqlIdentifier(name, kind, table); }

// The current row of a read, a null for each null field.
QVariantList RowValues(TQuery& read)
{
    QVariantList row;
    for (int i = 0; i < read.Fields().Count(); ++i)
        row << (read.Fields()[i].IsNull() ? QVariant() : read.Fields()[i].Value());
    return row;
}

}  // namespace

void TXTable::SetTempMode(bool on)
{
    if (on == FTempMode) return;
    if (on) {
        FTempMode = true;
        FUserBeforeOpen = std::move(BeforeOpen);
        FBeforeOpenHook = [this](TDataSet&) { OpenTempTable(); };
        BeforeOpen = FBeforeOpenHook;
        return;
    }
    Close();
    FTempMode = false;
    BeforeOpen = std::move(FUserBeforeOpen);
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
    const QStringList copied = CopiedFields(info);
    QStringList fields;
    for (const QString& f : copied) fields << TempName(f, kind);
    const QString list = fields.join(QLatin1String(" , "));
    QString sql = QLatin1String("INSERT INTO ") + TempName(info.PhysicalName, kind, true) + QLatin1String(" (") + list +
                  QLatin1String(") SELECT ") + list + QLatin1String(" FROM ") +
                  TempName(FSavedTblInfo->PhysicalName, kind, true);
    QString where;
    if (RestrictInfo.NumKeyVals > 0 && RestrictInfo.BuildSQL(QString(), nullptr).length() >= 3)
        where = MakeRestrictSQL(info, RestrictInfo);
    if (Conds.Filter.CanBuildSQL()) {
        const QString filter = Conds.Filter.BuildWhere(kind);
        if (!filter.trimmed().isEmpty()) where = where.isEmpty() ? filter : where + QLatin1String(" AND ") + filter;
    }
    if (!where.isEmpty()) sql += QLatin1String(" WHERE ") + where;
    TQuery q;
    q.DatabaseName = DatabaseName;
    q.SQL << sql;
    q.ExecSQL();
    // The rows as they were copied: the write-back changes only what changed in the copy.
    TQuery read;
    read.DatabaseName = DatabaseName;
    read.SQL << QLatin1String("SELECT ") + list + QLatin1String(" FROM ") + TempName(info.PhysicalName, kind, true);
    read.Open();
    const int keyColumn = int(copied.indexOf(FTempKeyField));
    for (read.First(); !read.Eof(); read.Next()) {
        QVariantList row = RowValues(read);
        if (keyColumn >= 0 && !row[keyColumn].isNull()) FTempSnapshot[row[keyColumn].toLongLong()] = row;
    }
}

void TXTable::WriteBackTempTable()
{
    const TTblInfo& info = *FTblInfo;
    const int kind = info.ServerKind;
    const QStringList names = CopiedFields(info);
    const int keyColumn = int(names.indexOf(FTempKeyField));
    if (keyColumn < 0) return;
    const QString server = TempName(FSavedTblInfo->PhysicalName, kind, true);
    const QString copy = TempName(info.PhysicalName, kind, true);
    const QString key = TempName(FTempKeyField, kind);
    QStringList quoted, others;
    for (const QString& n : names) {
        quoted << TempName(n, kind);
        if (n != FTempKeyField) others << TempName(n, kind);
    }
    // Rows of the copy as they stand now.
    TQuery read;
    read.DatabaseName = DatabaseName;
    read.SQL << QLatin1String("SELECT ") + quoted.join(QLatin1String(" , ")) + QLatin1String(" FROM ") + copy;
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
        {
            QStringList set;
            int p = 0;
            for (int i = 0; i < names.size(); ++i) {
                if (i != keyColumn) set << quoted[i] + QLatin1String(" = :P") + QString::number(p++);
            }
            update.SQL << QLatin1String("UPDATE ") + server + QLatin1String(" SET ") + set.join(QLatin1String(", ")) +
                              QLatin1String(" WHERE ") + key + QLatin1String(" = :K");
        }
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
        del.SQL << QLatin1String("DELETE FROM ") + server + QLatin1String(" WHERE ") + key + QLatin1String(" = :K");
        for (const auto& [k, row] : FTempSnapshot) {
            if (now.count(k)) continue;
            TParam& param = del.ParamByName(QStringLiteral("K"));
            param.DataType = ftLargeint;
            param.SetValue(k);
            del.ExecSQL();
        }
        TQuery insert;
        insert.DatabaseName = DatabaseName;
        {
            QStringList marks;
            for (int p = 0; p < others.size(); ++p) marks << QLatin1String(":P") + QString::number(p);
            insert.SQL << QLatin1String("INSERT INTO ") + server + QLatin1String(" (") +
                              others.join(QLatin1String(" , ")) + QLatin1String(") VALUES (") +
                              marks.join(QLatin1String(", ")) + QLatin1Char(')');
        }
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
    const TTblInfo& info = *FTblInfo;
    const int kind = info.ServerKind;
    Database().Execute(QLatin1String("DROP TABLE ") + TempName(info.PhysicalName, kind, true));
    Database().FlushSchemaCache(info.PhysicalName);
    if (kind == TblServer::InterBase) {
        DropIBGenerator(info.PhysicalName, info.Database, false);
    } else if (kind == TblServer::Oracle) {
        Database().Execute(QLatin1String("DROP SEQUENCE ") + TempName(info.PhysicalName + QLatin1String("_SEQ"), kind, true));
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
