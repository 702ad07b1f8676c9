#include "platform/db/batch_move.h"

#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/statement_cache.h"
#include "platform/db/table.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <utility>

std::pair<QString, QString> SplitMapping(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return {(eq < 0 ? line : line.left(eq)).trimmed(), (eq < 0 ? line : line.mid(eq + 1)).trimmed()};
}

namespace {

// Whether the destination's records may be written by statements of the move's own: nothing
// of the program's runs on its posts and deletes, and every row of the table is in its view
// (a range, a master or a filter would hide rows from the search a record move makes).
bool WritesDirectly(TTable& d)
{
    if (d.CachedUpdates() || d.UpdateObject || d.OnUpdateRecord || d.Filtered() || d.MasterSource() ||
        d.RangeActive() || !d.CanModify())
        return false;
    for (const TDataSetNotify* e : {&d.BeforeInsert, &d.AfterInsert, &d.BeforeEdit, &d.AfterEdit, &d.BeforePost,
                                    &d.AfterPost, &d.BeforeCancel, &d.AfterCancel, &d.BeforeDelete, &d.AfterDelete,
                                    &d.BeforeScroll, &d.AfterScroll, &d.OnNewRecord, &d.OnCalcFields}) {
        if (*e) return false;
    }
    if (d.OnPostError || d.OnDeleteError || d.OnEditError) return false;
    for (int i = 0; i < d.Fields().Count(); ++i) {
        const TField& f = d.Fields()[i];
        if (f.OnValidate || f.OnChange || f.OnSetText || f.ReadOnly) return false;
    }
    return true;
}

}  // namespace

// The keyed statements of one move, each prepared once: the record's key finds its row on
// the server instead of a search through the fetched rows.
class TBatchKeyedWriter {
public:
    TBatchKeyedWriter(TTable& table, const std::vector<std::pair<TField*, TField*>>& pairs, const QStringList& key)
        : table_(table), db_(table.Database()), kind_(db_.ServerKind()), pairs_(pairs)
    {
        name_ = SqlIdentifier(table.TableName.trimmed(), kind_, true);
        for (const QString& k : key) {
            int found = -1;
            for (size_t i = 0; i < pairs_.size(); ++i) {
                if (pairs_[i].first->FieldName().compare(k, Qt::CaseInsensitive) == 0) found = int(i);
            }
            keyPairs_.push_back(found);
        }
        for (size_t i = 0; i < pairs_.size(); ++i) {
            if (std::find(keyPairs_.begin(), keyPairs_.end(), int(i)) == keyPairs_.end()) setPairs_.push_back(int(i));
            columns_.push_back(SqlIdentifier(pairs_[i].first->FieldName(), kind_));
        }
        for (int i : setPairs_) set_ += (set_.isEmpty() ? QString() : QStringLiteral(", ")) + Column(i) + QLatin1String(" = ?");
    }

    // Every key field is mapped, so a record names one row.
    bool Keyed() const { return std::find(keyPairs_.begin(), keyPairs_.end(), -1) == keyPairs_.end(); }

    // The current source record's values as the destination's fields take them.
    void Read()
    {
        values_.clear();
        for (const auto& [d, s] : pairs_) values_.push_back(d->Converted(s->Value()));
    }

    // Updates the record's row; false when the table has none under its key.
    bool Update()
    {
        if (setPairs_.empty()) return Exists();
        std::vector<QVariant>& binds = binds_;
        binds.clear();
        for (int i : setPairs_) binds.push_back(Stored(i));
        CheckRequired(false);
        // The statement's text changes only with the key values that are NULL.
        const QString& where = Where(binds);
        if (updateSql_.isEmpty() || where != updateWhere_) {
            updateWhere_ = where;
            updateSql_ = QLatin1String("UPDATE ") + name_ + QLatin1String(" SET ") + set_ + QLatin1String(" WHERE ") + where;
            returningSql_.clear();
        }
        // Firebird inside a transaction: the row's key comes back with the update itself, so
        // whether it found the row costs no second round trip for the count. A key with a
        // NULL may name several rows, which RETURNING refuses; outside a transaction the
        // driver would keep the statement's own transaction open while it lives.
        const bool returning = kind_ == skInterBase && db_.InTransaction() &&
                               std::none_of(keyPairs_.begin(), keyPairs_.end(), [&](int i) { return values_[size_t(i)].isNull(); });
        if (!returning) return Run(updateSql_, binds) > 0;
        if (returningSql_.isEmpty()) returningSql_ = updateSql_ + QLatin1String(" RETURNING ") + Column(keyPairs_.front());
        QSqlQuery& q = Prepared(returningSql_, binds);
        const bool found = q.next() && (!q.value(0).isNull() || q.numRowsAffected() > 0);
        q.finish();
        return found;
    }

    void Insert()
    {
        CheckRequired(true);
        QString names, marks;
        std::vector<QVariant> binds;
        for (size_t i = 0; i < pairs_.size(); ++i) {
            if (values_[i].isNull()) continue;
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + Column(int(i));
            marks += (marks.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1Char('?');
            binds.push_back(Stored(int(i)));
        }
        Run(QLatin1String("INSERT INTO ") + name_ +
                (names.isEmpty() ? QLatin1String(" DEFAULT VALUES")
                                 : QLatin1String(" (") + names + QLatin1String(") VALUES (") + marks + QLatin1Char(')')),
            binds);
    }

    bool Delete()
    {
        std::vector<QVariant> binds;
        const QString where = Where(binds);
        return Run(QLatin1String("DELETE FROM ") + name_ + QLatin1String(" WHERE ") + where, binds) > 0;
    }

private:
    const QString& Column(int pair) const { return columns_[size_t(pair)]; }
    QVariant Stored(int pair)
    {
        return ToStoredValue(values_[size_t(pair)], pairs_[size_t(pair)].first->DataType(), kind_);
    }

    const QString& Where(std::vector<QVariant>& binds)
    {
        QString& where = where_;
        where.clear();
        for (int i : keyPairs_) {
            where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + Column(i);
            if (values_[size_t(i)].isNull()) {
                where += QLatin1String(" IS NULL");
            } else {
                where += QLatin1String(" = ?");
                binds.push_back(Stored(i));
            }
        }
        return where;
    }

    bool Exists()
    {
        std::vector<QVariant> binds;
        const QString where = Where(binds);
        QSqlQuery& q = Prepared(QLatin1String("SELECT COUNT(*) FROM ") + name_ + QLatin1String(" WHERE ") + where, binds);
        const bool found = q.next() && q.value(0).toLongLong() > 0;
        q.finish();
        return found;
    }

    // A post refuses an empty required field; the move refuses the record the same way.
    void CheckRequired(bool inserting)
    {
        for (int i = 0; i < table_.Fields().Count(); ++i) {
            TField& f = table_.Fields()[i];
            if (f.FieldKind() != fkData || !f.Required || f.DataType() == ftAutoInc) continue;
            bool empty = inserting;
            for (size_t p = 0; p < pairs_.size(); ++p) {
                if (pairs_[p].first == &f) empty = values_[p].isNull();
            }
            if (empty) DatabaseError(DbMessage(DbText::FieldRequired).arg(f.DisplayLabel()));
        }
    }

    QSqlQuery& Prepared(const QString& sql, const std::vector<QVariant>& binds) { return statements_.Run(db_, sql, binds); }

    // The rows the statement changed; on SQLite its values are bound to the statement itself.
    int Run(const QString& sql, const std::vector<QVariant>& binds) { return statements_.RunWithoutRows(db_, sql, binds); }

    TTable& table_;
    TDatabase& db_;
    int kind_;
    const std::vector<std::pair<TField*, TField*>>& pairs_;
    QString name_;
    std::vector<int> keyPairs_;  // per key field, its pair
    std::vector<int> setPairs_;  // the pairs outside the key
    std::vector<QString> columns_;  // per pair, its destination column quoted
    QString set_;                   // the columns an update sets
    // The last update's statement, with its key condition; the scratch of a record's run.
    QString updateWhere_, updateSql_, returningSql_, where_;
    std::vector<QVariant> binds_;
    std::vector<QVariant> values_;
    TStatementCache statements_;
};

void TBatchMove::Execute()
{
    if (!Source || !Destination) DatabaseError(DbText::BatchMoveNoSource);
    MovedCount = KeyViolCount = ProblemCount = ChangedCount = 0;
    Source->Open();
    if (Mode == batCopy) CopyStructure();
    Destination->Open();
    std::vector<std::pair<TField*, TField*>> pairs;  // destination, source
    if (Mappings.isEmpty()) {
        for (int i = 0; i < Destination->Fields().Count(); ++i) {
            TField& d = Destination->Fields()[i];
            if (TField* s = Source->FindField(d.FieldName()); s && d.FieldKind() == fkData) pairs.emplace_back(&d, s);
        }
    } else {
        for (const QString& line : Mappings) {
            const auto [dest, src] = SplitMapping(line);
            pairs.emplace_back(&Destination->FieldByName(dest), &Source->FieldByName(src));
        }
    }
    const TBatchMode mode = Mode == batCopy ? batAppend : Mode;
    QStringList key;
    if (mode != batAppend) {
        key = Destination->KeyFields();
        if (key.isEmpty()) DatabaseError(DbMessage(DbText::BatchMoveNoKey).arg(Destination->TableName));
    }
    std::optional<TBatchKeyedWriter> writer;
    if (mode != batAppend && WritesDirectly(*Destination)) {
        writer.emplace(*Destination, pairs, key);
        if (!writer->Keyed()) writer.reset();
    }
    Source->DisableControls();
    Destination->DisableControls();
    try {
        if (writer) {
            MoveByKey(*writer, mode, pairs);
        } else {
            MoveByRecords(pairs, key, mode);
        }
    } catch (...) {
        keyViol_.reset();
        Source->EnableControls();
        Destination->EnableControls();
        if (writer) Destination->Refresh();
        throw;
    }
    keyViol_.reset();
    Source->EnableControls();
    Destination->EnableControls();
    // The destination's cursor shows the rows as the move left them.
    if (writer) Destination->Refresh();
}

void TBatchMove::MoveByKey(TBatchKeyedWriter& writer, TBatchMode mode,
                           const std::vector<std::pair<TField*, TField*>>& pairs)
{
    int done = 0;
    for (Source->First(); !Source->Eof() && (RecordCount == 0 || done < RecordCount); Source->Next(), ++done) {
        try {
            writer.Read();
            if (mode == batDelete) {
                if (writer.Delete()) ++MovedCount;
                continue;
            }
            const bool found = writer.Update();
            if (!found) {
                if (mode == batUpdate) continue;
                writer.Insert();
            }
            ++MovedCount;
            if (found) ++ChangedCount;
        } catch (const EDBEngineError& e) {
            if (mode == batDelete || e.ErrorCode() != DbiErr::KeyViol || AbortOnKeyViol) throw;
            ++KeyViolCount;
            if (!KeyViolTableName.trimmed().isEmpty()) KeepKeyViolation(pairs);
        } catch (const EDatabaseError&) {
            if (mode == batDelete || AbortOnProblem) throw;
            ++ProblemCount;
        }
    }
}

void TBatchMove::MoveByRecords(const std::vector<std::pair<TField*, TField*>>& pairs, const QStringList& key,
                               TBatchMode mode)
{
    {
        int done = 0;
        for (Source->First(); !Source->Eof() && (RecordCount == 0 || done < RecordCount); Source->Next(), ++done) {
            bool found = false;
            if (mode != batAppend) {
                std::vector<Variant> values;
                for (const QString& k : key) {
                    for (const auto& [d, s] : pairs) {
                        if (d->FieldName().compare(k, Qt::CaseInsensitive) == 0) values.push_back(s->AsVariant());
                    }
                }
                found = qsizetype(values.size()) == key.size() && Destination->Locate(key.join(QLatin1Char(';')), values);
            }
            if (mode == batDelete) {
                if (found) {
                    Destination->Delete();
                    ++MovedCount;
                }
                continue;
            }
            if (mode == batUpdate && !found) continue;
            if (found && mode != batAppend)
                Destination->Edit();
            else
                Destination->Append();
            try {
                for (const auto& [d, s] : pairs) d->SetValue(s->Value());
                Destination->Post();
                ++MovedCount;
                if (found) ++ChangedCount;
            } catch (const EDBEngineError& e) {
                Destination->Cancel();
                if (e.ErrorCode() != DbiErr::KeyViol || AbortOnKeyViol) throw;
                ++KeyViolCount;
                if (!KeyViolTableName.trimmed().isEmpty()) KeepKeyViolation(pairs);
            } catch (const EDatabaseError&) {
                Destination->Cancel();
                if (AbortOnProblem) throw;
                ++ProblemCount;
            }
        }
    }
}

// The destination is made anew with the source's columns (the mapped ones where Mappings
// name them), keeping the source's key when the source is a table.
void TBatchMove::CopyStructure()
{
    Destination->Close();
    TFieldDefs defs;
    for (int i = 0; i < Source->FieldDefs().Count(); ++i) {
        const TFieldDef& d = Source->FieldDefs().Items(i);
        QString name = d.Name;
        if (!Mappings.isEmpty()) {
            name.clear();
            for (const QString& line : Mappings) {
                const auto [dest, src] = SplitMapping(line);
                if (src.compare(d.Name, Qt::CaseInsensitive) == 0) name = dest;
            }
            if (name.isEmpty()) continue;
        }
        TFieldDef& copy = defs.Add(name, d.DataType == ftAutoInc ? ftInteger : d.DataType, d.Size, d.Required);
        copy.Precision = d.Precision;
    }
    TIndexDefs indexes;
    if (auto* table = dynamic_cast<TTable*>(Source)) {
        const QStringList key = table->KeyFields();
        bool mapped = !key.isEmpty();
        for (const QString& k : key) mapped = mapped && defs.IndexOf(k) >= 0;
        if (mapped) indexes.Add(QStringLiteral("PK_") + Destination->TableName.trimmed(), key.join(QLatin1Char(';')),
                                ixPrimary | ixUnique);
    }
    if (Destination->Exists()) Destination->DeleteTable();
    Destination->FieldDefs() = defs;
    Destination->IndexDefs() = indexes;
    Destination->CreateTable();
}

// A refused record goes to the key-violation table, made anew at the move's first refusal
// with the destination's columns and no key, so that every refused record fits.
void TBatchMove::KeepKeyViolation(const std::vector<std::pair<TField*, TField*>>& pairs)
{
    if (!keyViol_) {
        keyViol_ = std::make_unique<TTable>();
        keyViol_->DatabaseName = Destination->DatabaseName;
        keyViol_->TableName = KeyViolTableName.trimmed();
        if (keyViol_->Exists()) keyViol_->DeleteTable();
        for (int i = 0; i < Destination->FieldDefs().Count(); ++i) {
            const TFieldDef& d = Destination->FieldDefs().Items(i);
            TFieldDef& copy = keyViol_->FieldDefs().Add(d.Name, d.DataType == ftAutoInc ? ftInteger : d.DataType, d.Size);
            copy.Precision = d.Precision;
        }
        keyViol_->CreateTable();
        keyViol_->Open();
    }
    keyViol_->Append();
    for (const auto& [d, s] : pairs) keyViol_->FieldByName(d->FieldName()).SetValue(s->Value());
    keyViol_->Post();
}
