/*
 * Builds bound conditions for a sub-table's rows and uses them to read, delete and rewrite those
 * rows on the server. A condition is text with markers :S0, :S1 and so on beside a list of values,
 * and a marker's number is its value's place in that list. TLoadedRows needs SetTable first for
 * the key fields and TakeRows afterwards for the keys; WriteBackSubtable then deletes by those
 * keys, appends the copy and remembers the rows anew. AppendRowsByIds works the other way and
 * fills a local copy from a server table.
 */
#include "documents/subtable_grid.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <algorithm>
#include <memory>

namespace {

QString Id(const QString& name, int kind) { return SqlIdentifier(name, kind); }

// The count of values already bound is the index of the next one, so the marker must be taken
// before its value is pushed: with two values bound it is :S2.
QString Marker(const TSubCondition& c) { return QStringLiteral(":S%1").arg(c.Binds.size()); }

// A field without a description counts as non-numeric, so its value is bound as the text it came
// in.
bool Numeric(const TTblField* field) { return field && field->Kind == 0; }

// An index keyed by an expression is passed over, since SetTable splits the key into field names.
// On null the table has no key fields, and rows are then deleted by the condition.
const TTblIndex* PrimaryIndex(const TTblInfo& info)
{
    for (int i = 0; i < info.Indexes.Count(); ++i)
        if (const TTblIndex* index = info.Indexes.GetItem(i); index && index->Primary && !index->KeyIsExpression)
            return index;
    return nullptr;
}

// The markers of `count` values from `first` on: ":S<first>, :S<first+1>, ..."
QString Markers(int first, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) names << QStringLiteral(":S%1").arg(first + i);
    return names.join(QStringLiteral(", "));
}

// Values are matched to markers by name, so the statement must hold S0 up to the last bind, in
// whatever order they stand in the text.
void Exec(const QString& database, const QString& sql, const std::vector<QVariant>& binds)
{
    TQuery q;
    q.DatabaseName = database;
    q.SQL << sql;
    for (size_t i = 0; i < binds.size(); ++i) q.ParamByName(QStringLiteral("S%1").arg(i)).SetValue(binds[i]);
    q.ExecSQL();
}

}  // namespace

// A whole number is tried before a real one, because a double holds integers exactly only up to
// 2^53 and a longer id would lose digits. For a numeric field " 12 " binds as 12 and "12.5" as
// 12.5; for other fields the spaces stay.
QVariant SubtableBindValue(const TTblField* field, const QString& text)
{
    if (!Numeric(field)) return text;
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    if (ok) return whole;
    const double real = t.toDouble(&ok);
    if (ok) return real;
    return t;
}

void TSubCondition::AddEquals(const QString& field, const QVariant& value, int serverKind)
{
    if (!Empty()) Sql += QStringLiteral(" AND ");
    Sql += Id(field, serverKind) + u'=' + Marker(*this);
    Binds.push_back(value);
}

QString TSubCondition::NextMarker() { return Marker(*this); }

void BindSubCondition(TQuery& query, const TSubCondition& condition)
{
    for (size_t i = 0; i < condition.Binds.size(); ++i)
        query.ParamByName(QStringLiteral("S%1").arg(i)).SetValue(condition.Binds[i]);
}

TSubCondition TiedRowsCondition(const TTblInfo& rows, const TTblField& idField, const QString& id,
                                const TTblField& typeField, const QString& type, const TTblField& numberField,
                                const QString& number, bool adoptUntied)
{
    const int kind = rows.ServerKind;
    TSubCondition c;
    c.AddEquals(idField.FieldName, SubtableBindValue(&idField, id), kind);
    c.AddEquals(typeField.FieldName, SubtableBindValue(&typeField, type), kind);
    if (!adoptUntied) return c;
    const QString marker = Marker(c);
    // The text becomes (id=:S0 AND type=:S1 OR id IS NULL AND type IS NULL AND number=:S2). AND
    // binds tighter than OR, so the two cases need no brackets of their own; the outer pair lets
    // more conditions be joined with AND.
    c.Sql = u'(' + c.Sql + QStringLiteral(" OR ") + Id(idField.FieldName, kind) + QStringLiteral(" IS NULL AND ") +
            Id(typeField.FieldName, kind) + QStringLiteral(" IS NULL AND ") + Id(numberField.FieldName, kind) + u'=' +
            marker + u')';
    c.Binds.push_back(SubtableBindValue(&numberField, number));
    return c;
}

TSubCondition KeysCondition(const TTblInfo& rows, const std::vector<TSubKey>& keys)
{
    TSubCondition c;
    for (const TSubKey& key : keys)
        c.AddEquals(key.Field, SubtableBindValue(rows.FindFieldByName(key.Field), key.Value), rows.ServerKind);
    return c;
}

// Without a number field or an id field the answer is no. A row whose id is NULL is not counted,
// since SQL's <> is not true for it, so untied rows do not pass for another document.
bool OtherDocumentOfNumber(const TTblInfo& documents, const QString& numberField, const QString& number,
                           const QString& idField, const QString& id)
{
    if (numberField.isEmpty() || idField.isEmpty()) return false;
    const int kind = documents.ServerKind;
    TQuery q;
    q.DatabaseName = documents.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + Id(documents.PhysicalName, kind) + QStringLiteral(" WHERE ") +
                 Id(numberField, kind) + QStringLiteral("=:S0 AND ") + Id(idField, kind) + QStringLiteral("<>:S1");
    q.ParamByName(QStringLiteral("S0")).SetValue(SubtableBindValue(documents.FindFieldByName(numberField), number));
    q.ParamByName(QStringLiteral("S1")).SetValue(SubtableBindValue(documents.FindFieldByName(idField), id));
    q.Open();
    return !q.Eof() && q.Fields()[0].AsInteger() > 0;
}

// The keys are dropped with the fields, because a key's values are matched to the fields by
// position.
void TLoadedRows::SetTable(const TTblInfo& rows)
{
    fields_.clear();
    keys_.clear();
    const TTblIndex* pk = PrimaryIndex(rows);
    if (!pk) return;
    for (const QString& name : pk->Key.split(u';', Qt::SkipEmptyParts)) fields_ << name.trimmed();
}

// Replaces the remembered keys; a closed data set leaves none. When a key field is missing the
// field list is emptied too, so HasKey stays false until SetTable is called again.
void TLoadedRows::TakeRows(TDataSet& rows)
{
    keys_.clear();
    if (fields_.isEmpty() || !rows.Active()) return;
    std::vector<TField*> fields;
    for (const QString& name : fields_) {
        TField* f = rows.FindField(name);
        if (!f) {
            // A key the rows do not carry: they are deleted by the condition instead.
            fields_.clear();
            return;
        }
        fields.push_back(f);
    }
    const TBookmark mark = rows.GetBookmark();
    // The position is restored before the controls are enabled, so a grid on this data set does
    // not follow the scan.
    rows.DisableControls();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        std::vector<QVariant> key;
        for (TField* f : fields) key.push_back(f->Value());
        keys_.push_back(std::move(key));
    }
    if (rows.BookmarkValid(mark)) rows.GotoBookmark(mark);
    rows.EnableControls();
}

TQuery* OpenSubtableRows(const TTblInfo& rows, const TSubCondition& condition)
{
    // Held here until Open has succeeded, so that an exception frees the query; release then
    // passes it to the caller.
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = rows.Database;
    const QString where = condition.Empty() ? QStringLiteral("1=0") : condition.Sql;
    q->SQL << QStringLiteral("SELECT * FROM ") + Id(rows.PhysicalName, rows.ServerKind) + QStringLiteral(" WHERE ") + where;
    BindSubCondition(*q, condition);
    q->Open();
    return q.release();
}

namespace {

// Deletes what was loaded, not what the copy holds now, so a row removed from the copy goes from
// the server as well. A table with a key but no remembered rows loses nothing.
void DeleteLoaded(const TTblInfo& info, const TSubCondition& condition, const TLoadedRows& loaded)
{
    const int kind = info.ServerKind;
    const QString table = Id(info.PhysicalName, kind);
    if (!loaded.HasKey()) {
        if (condition.Empty()) return;
        Exec(info.Database, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + condition.Sql,
             condition.Binds);
        return;
    }
    const QStringList& fields = loaded.KeyFields();
    const auto& keys = loaded.Keys();
    if (fields.size() == 1) {
        // With 1200 keys this runs three statements of 500, 500 and 200 values, their markers
        // starting at :S0 each time.
        for (size_t from = 0; from < keys.size(); from += kSubtableChunk) {
            const size_t n = std::min(keys.size() - from, size_t(kSubtableChunk));
            std::vector<QVariant> binds;
            for (size_t i = 0; i < n; ++i) binds.push_back(keys[from + i][0]);
            Exec(info.Database,
                 QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + Id(fields[0], kind) +
                     QStringLiteral(" IN (") + Markers(0, int(n)) + u')',
                 binds);
        }
        return;
    }
    // A key of several fields gets one statement per row; the values follow the order of the
    // fields, so value i belongs to :Si.
    QStringList parts;
    for (int i = 0; i < fields.size(); ++i) parts << Id(fields[i], kind) + QStringLiteral("=:S%1").arg(i);
    const QString sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    for (const auto& key : keys) Exec(info.Database, sql, key);
}

void RememberSelected(const TTblInfo& info, const TSubCondition& condition, TLoadedRows& loaded)
{
    loaded.Clear();
    if (!loaded.HasKey() || condition.Empty()) return;
    std::unique_ptr<TQuery> q(OpenSubtableRows(info, condition));
    loaded.TakeRows(*q);
}

}  // namespace

// With keys 1, 2, 3 loaded, row 2 removed and row 4 added, the server loses 1, 2, 3 and receives
// 1, 3, 4. The delete has to come first, or the unchanged rows would clash with their own primary
// keys.
void WriteBackSubtable(TXTable& copy, const TSubCondition& condition, TLoadedRows& loaded)
{
    const TTblInfo& info = copy.TblInfo();
    TXTransaction transaction(info.Database);
    try {
        transaction.Start();
        DeleteLoaded(info, condition, loaded);
        // Every row of the copy goes: the loaded ones were deleted above.
        TXTable server;
        server.SetTblAlias(copy.TblAlias());
        server.Open();
        server.FChecksOff = true;
        server.OnPostError = nullptr;
        copy.SaveTempTable(batAppend, &server);
        server.Close();
        // Read back before the commit, so a failure here still undoes the write.
        RememberSelected(info, condition, loaded);
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        throw;
    }
}

int AppendRowsByIds(TXTable& into, const TTblInfo& source, const QString& field, const QStringList& ids,
                    const TSubCondition& extra)
{
    const int kind = source.ServerKind;
    const TTblField* desc = source.FindFieldByName(field);
    int moved = 0;
    // An empty id list reads nothing and gives 0. The ids should be distinct: one repeated in two
    // chunks would have its rows appended twice.
    for (qsizetype from = 0; from < ids.size(); from += kSubtableChunk) {
        const qsizetype n = std::min(ids.size() - from, qsizetype(kSubtableChunk));
        TSubCondition c = extra;
        // The id markers continue after those of the extra condition: with one extra value the
        // first chunk uses :S1 to :S500. An extra condition containing OR needs its own brackets,
        // since it is joined with a plain AND.
        QString in = Id(field, kind) + QStringLiteral(" IN (") + Markers(int(c.Binds.size()), int(n)) + u')';
        for (qsizetype i = 0; i < n; ++i) c.Binds.push_back(SubtableBindValue(desc, ids[from + i]));
        c.Sql = c.Empty() ? in : in + QStringLiteral(" AND ") + c.Sql;
        std::unique_ptr<TQuery> q(OpenSubtableRows(source, c));
        moved += into.BatchMoveFrom(*q, batAppend, 0);
    }
    return moved;
}
