/*
 * Writes the current record of a table to its database as one generated UPDATE or INSERT, or
 * copies it through a second table. BuildSqlWrite walks the field descriptions once and gathers
 * the statement lines, the values to bind and whether a key was found. BuildPostQuery and SQLSave
 * turn that result into a TQuery, setting the text before binding by name. PostBySQL updates the
 * record before building and cancels the local edit once the server has taken the row. SQLSave can
 * also return the new row's identity, which each supported server kind yields in its own way.
 */
#include "tables/xtable_sql_save.h"

#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

inline constexpr char16_t NoKeyAliasHead[] = u"Поле c псевдонимом ";
inline constexpr char16_t NoKeyAliasTail[] = u" не найдено";
inline constexpr char16_t BadSqlSaveUse[] = u"Некорректное использование SQLSave";
// Differs from the "prm" and "old" names given to values, so the key cannot collide with them in
// one statement.
inline constexpr char16_t KeyParam[] = u"keyval";

int ServerKindOf(const TXTable& table)
{
    // A local copy reads its own file; what it writes goes to the description's database.
    TDatabase* db = GetTblMan()->GetDatabase(table.FUseTempCargo ? table.TblInfo().Database : table.DatabaseName);
    // When the database is not found, the kind recorded in the table's description is used.
    return db ? db->ServerKind() : table.TblInfo().ServerKind;
}

// Either sign is enough, the description's subtype or the data type of the field itself. Such
// columns are not written; their numbers are left to the server.
bool IsAutoInc(const TTblField& desc)
{
    return desc.SubType == TblSubtype::AutoInc || (desc.Field && desc.Field->DataType() == ftAutoInc);
}

// Memo text goes as a string; every other field with its own value and type.
QVariant BoundValue(const TTblField& desc)
{
    if (desc.SubType == TblSubtype::Text) return QVariant(desc.Field->AsString());
    return desc.Field->Value();
}

void Bind(TQuery& query, const TSqlWrite& write)
{
    for (const auto& [name, value] : write.Params) query.ParamByName(name).SetValue(value);
}

// An empty result, a null and a blank text all give 0.
int FirstInteger(TQuery& query, int column = 0)
{
    query.Open();
    int result = 0;
    if (!query.IsEmpty()) {
        const QVariant v = query.Fields()[column].Value();
        result = v.isNull() || v.toString().trimmed().isEmpty() ? 0 : v.toInt();
    }
    query.Close();
    return result;
}

// The insert with its RETURNING row read on the connection that writes: the cursors of the
// data sets read through connections of their own.
int ExecReturning(TDatabase& db, const TSqlWrite& write)
{
    const QString text = write.Lines.join(u'\n');
    // Turns the named parameters into positions; Names[i] tells which value belongs to position i.
    const TParsedSql parsed = ParseSqlParams(text);
    QSqlQuery q(db.Handle());
    if (!q.prepare(parsed.Sql)) db.RaiseError(q.lastError(), text);
    for (size_t i = 0; i < parsed.Names.size(); ++i) {
        // Stays invalid, and so is bound as NULL, when no parameter has this name. Names are
        // compared without regard to case.
        QVariant value;
        for (const auto& [name, v] : write.Params)
            if (name.compare(parsed.Names[i], Qt::CaseInsensitive) == 0) value = v;
        q.bindValue(int(i), value);
    }
    if (!q.exec()) db.RaiseError(q.lastError(), text);
    // No row at all gives -1, while a row whose identity is null or blank gives 0.
    if (!q.next()) return -1;
    const QVariant v = q.value(0);
    return v.isNull() || v.toString().trimmed().isEmpty() ? 0 : v.toInt();
}

// SQLite's identity of the row the connection inserted last.
int LastInsertRowId(TDatabase& db)
{
    QSqlQuery q(db.Handle());
    if (!q.exec(QStringLiteral("SELECT last_insert_rowid()"))) db.RaiseError(q.lastError(), q.lastQuery());
    return q.next() ? q.value(0).toInt() : -1;
}

}  // namespace

QString SqlServerFunctionText(TSqlServerFunction function, int serverKind)
{
    switch (function) {
    case TSqlServerFunction::None: return QString();
    case TSqlServerFunction::CurrentDate:
        // GETDATE and SYSDATE carry a time of day, so the date alone has to be cut out of them.
        return serverKind == skMSSQL || serverKind == skSybase ? QStringLiteral("CAST(GETDATE() AS DATE)")
               : serverKind == skOracle                        ? QStringLiteral("TRUNC(SYSDATE)")
                                                               : QStringLiteral("CURRENT_DATE");
    case TSqlServerFunction::CurrentTimestamp:
        return serverKind == skMSSQL || serverKind == skSybase ? QStringLiteral("GETDATE()")
               : serverKind == skOracle                        ? QStringLiteral("SYSDATE")
                                                               : QStringLiteral("CURRENT_TIMESTAMP");
    case TSqlServerFunction::CurrentUser:
        return serverKind == skOracle ? QStringLiteral("USER") : QStringLiteral("CURRENT_USER");
    }
    return QString();
}

// Makes one pass over the fields, sorting each into the key condition, the old-value checks or the
// written columns. Lines stays empty when there is nothing to write or an update has no key, so
// callers test the result before running it.
TSqlWrite BuildSqlWrite(const TXTable& table, const QString& keyAlias, bool forPost, bool returnIdentity,
                        const TOnNullValue& onNullValue, int serverKind, bool compareOld)
{
    TSqlWrite w;
    // A post goes by the table's state; SQLSave goes by the alias alone. Given "ID" it updates,
    // given a blank alias it inserts, whatever state the table is in.
    w.Update = forPost ? table.State() != dsInsert : !keyAlias.trimmed().isEmpty();
    const TTblInfo& info = table.TblInfo();
    const bool askNull = !forPost && onNullValue;
    QStringList names, values, sets, unchanged;
    QString keyCondition;
    int n = 0;
    for (const auto& desc : info.Fields) {
        if (!desc->Physical || desc->ColumnKind != 0 || !desc->Field) continue;
        const bool memo = desc->SubType == TblSubtype::Text;
        // A memo with empty text counts as null.
        const bool isNull = desc->Field->IsNull() || (memo && desc->Field->AsString().isEmpty());
        // Leaving the column out of the insert lets the server apply its default. With a handler
        // the field goes on, to be asked about below.
        if (!w.Update && isNull && !askNull) continue;
        const bool autoInc = IsAutoInc(*desc);
        const bool isKey = desc->Alias == keyAlias && !keyAlias.isEmpty();
        const QString name = SqlIdentifier(desc->FieldName, serverKind);
        // The row's key is bound like the values: a number is never written as its display
        // text, and no quote in a key can change the statement.
        if (w.Update && (isKey || (forPost && autoInc))) {
            // Only the first match makes the condition. In a post both the key field and an
            // autoincrement field qualify, and the one listed earlier identifies the row.
            if (keyCondition.isEmpty()) {
                keyCondition = name + QStringLiteral("=:") + QString::fromUtf16(KeyParam);
                w.Params.emplace_back(QString::fromUtf16(KeyParam),
                                      compareOld ? desc->Field->OldValue() : BoundValue(*desc));
                w.HasKey = true;
            }
            // Found by the key as it was read, a key the user changed is written with the
            // rest: else the row would keep its old key on the server while showing the new.
            const bool keyChanged = compareOld && isKey && !autoInc && desc->Field->OldValue() != desc->Field->Value();
            // An unchanged key leaves here, so it stands in WHERE but not in SET.
            if (!keyChanged) continue;
        } else if (w.Update && compareOld && !memo && !desc->Field->IsBlob()) {
            // Only changed fields are checked against their old values; memos and blobs are not
            // compared.
            const QVariant old = desc->Field->OldValue();
            if (old != desc->Field->Value()) {
                // The number is the count of checks so far. A null check uses up a number without
                // a parameter, so numbers may skip but never repeat.
                const QString mark = QStringLiteral("old") + QString::number(unchanged.size());
                if (old.isNull()) {
                    // In SQL a comparison with NULL is never true, so a null old value needs its
                    // own test and binds nothing.
                    unchanged << name + QStringLiteral(" IS NULL");
                } else {
                    unchanged << name + QStringLiteral("=:") + mark;
                    w.Params.emplace_back(mark, old);
                }
            }
        }
        if (autoInc || (forPost && isKey)) continue;
        // An update writes this literal for a null field, so a value cleared by the user is
        // cleared on the server too.
        QString value = QStringLiteral("Null");
        QVariant bound;
        if (!isNull) {
            bound = BoundValue(*desc);
        } else if (askNull) {
            TNullValue replacement;
            onNullValue(desc->Alias, replacement);
            // A replacement value takes precedence over a function; with neither, the literal Null
            // stays.
            if (replacement.Value.isValid() && !replacement.Value.isNull())
                bound = replacement.Value;
            else if (replacement.Function != TSqlServerFunction::None)
                value = SqlServerFunctionText(replacement.Function, serverKind);
            // An insert leaves out a field the handler did not replace, just as it would without a
            // handler.
            if (!w.Update && !bound.isValid() && value == QStringLiteral("Null")) continue;
        }
        if (bound.isValid()) {
            value = QStringLiteral(":prm") + QString::number(n);
            w.Params.emplace_back(QStringLiteral("prm") + QString::number(n), bound);
        }
        // Counts columns, not parameters. An update whose second of three fields is null reads
        // :prm0, Null, :prm2.
        ++n;
        if (w.Update)
            sets << name + u'=' + value;
        else {
            names << name;
            values << value;
        }
    }
    w.Written = n;
    if (n == 0 || (w.Update && !w.HasKey)) return w;
    const QString tableName = SqlIdentifier(info.PhysicalName, serverKind, true);
    if (w.Update) {
        // Changing NAME from "A" to "B" with compareOld gives SET NAME=:prm0 WHERE ID=:keyval AND
        // NAME=:old0, with "B" and "A" bound. If the server's NAME is no longer "A", no row is
        // affected.
        w.Lines << QStringLiteral("UPDATE ") + tableName
                << QStringLiteral("SET ") + sets.join(u',') + QStringLiteral(" WHERE ") +
                       (QStringList{keyCondition} + unchanged).join(QStringLiteral(" AND "));
    } else {
        w.Lines << QStringLiteral("INSERT INTO ") + tableName
                << u'(' + names.join(u',') + QStringLiteral(") VALUES (") + values.join(u',') + u')';
        // Sent in one batch with the insert, because SCOPE_IDENTITY sees only its own scope. The
        // row count beside it tells SQLSave whether a row went in.
        if (returnIdentity && serverKind == skMSSQL) w.Lines << QStringLiteral(" SELECT SCOPE_IDENTITY(),@@ROWCOUNT");
        // Without an autoincrement field there is nothing to return; SQLSave makes the same test
        // before it runs the insert.
        if (returnIdentity && serverKind == skInterBase && info.FindAutoIncField())
            w.Lines << QStringLiteral(" RETURNING ") + SqlIdentifier(info.AutoIncFieldName(), serverKind);
    }
    return w;
}

std::unique_ptr<TQuery> TXTable::BuildPostQuery(TXTable& table, const QString& keyAlias)
{
    auto query = std::make_unique<TQuery>();
    const TSqlWrite w = BuildSqlWrite(table, keyAlias, true, false, {}, ServerKindOf(table));
    query->DatabaseName = table.TblInfo().Database;
    // The query comes back with empty SQL, which PostBySQL takes as nothing to run.
    if (w.Lines.isEmpty()) return query;
    query->SQL = w.Lines;
    Bind(*query, w);
    return query;
}

// Returns true only when the generated statement changed a row on the server.
bool TXTable::PostBySQL(TXTable& table, const QString& keyAlias)
{
    const bool inserting = table.State() == dsInsert;
    // A table off the SQL road, or one with no insert or changed edit pending, is left to its own
    // CheckBrowseMode.
    if (!table.OnSqlRoad() || (!inserting && !(table.State() == dsEdit && table.Modified()))) {
        if (table.Active()) table.CheckBrowseMode();
        return false;
    }
    // Brings input still held by the controls into the fields before the statement reads them.
    table.UpdateRecord();
    const std::unique_ptr<TQuery> query = BuildPostQuery(table, keyAlias);
    // Nothing is executed here, and the table is left in its edit or insert state.
    if (query->SQL.isEmpty()) return false;
    query->ExecSQL();
    if (query->RowsAffected() > 0) {
        // The row is already written, so the pending edit is dropped; otherwise the table would
        // still hold it for a second post.
        table.Cancel();
        // The row on the server holds the values now; the table shows them.
        table.Refresh();
        return true;
    }
    // No row was affected, so the pending record goes the table's ordinary way.
    table.CheckBrowseMode();
    return false;
}

namespace {

int SaveThroughTarget(TXTable& table, QString& errorText, TXTable& target, const QString& keyAlias)
{
    const bool update = !keyAlias.trimmed().isEmpty();
    int result = -1;
    try {
        if (!target.Active()) {
            // A closed target is opened under the source's alias and stays open afterwards.
            target.SetTblAlias(table.TblAlias());
            target.Open();
        }
        if (update) {
            TField& key = target.FieldByAlias(keyAlias);
            // Without the abort, Edit would fall on whatever record the target happens to stand
            // on.
            if (!target.Locate(key.FieldName(), table.FieldByAlias(keyAlias).AsVariant())) Abort();
            target.Edit();
        } else {
            target.Append();
        }
        const auto& from = table.TblInfo().Fields;
        const auto& to = target.TblInfo().Fields;
        // Fields are paired by position, not by name, so both tables must share one description.
        // The copy ends with the shorter list.
        for (int i = 0; i < from.Count() && i < to.Count(); ++i) {
            const TTblField& s = *from.GetItem(i);
            const TTblField& d = *to.GetItem(i);
            // A null source field is skipped for a new record, but in an update it goes on and
            // clears the target's field.
            if (!s.Field || (!update && s.Field->IsNull())) continue;
            if (!d.Field || !d.Physical || d.ColumnKind != 0 || IsAutoInc(d)) continue;
            const QVariant v = s.Field->Value();
            // An empty string is stored as null, like a null value.
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                d.Field->Clear();
            else
                d.Field->SetValue(v);
        }
        target.Post();
        result = 1;
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
        result = -1;
    }
    // A failure can leave the target in the middle of an edit; cancelling makes it usable for the
    // next save.
    if (target.State() == dsEdit || target.State() == dsInsert) target.Cancel();
    return result;
}

}  // namespace

int SqlSaveServerKind(const TXTable& table) { return ServerKindOf(table); }

int SQLSave(TXTable& table, QString& errorText, TXTable* target, const QString& keyAlias, bool returnIdentity,
            const TOnNullValue& onNullValue, bool compareOld)
{
    if (target) return SaveThroughTarget(table, errorText, *target, keyAlias);
    try {
        const int kind = ServerKindOf(table);
        const TSqlWrite w = BuildSqlWrite(table, keyAlias, false, returnIdentity, onNullValue, kind, compareOld);
        // An update without its key field has no statement, so the missing alias is reported
        // instead.
        if (w.Update && !w.HasKey) {
            errorText = QString::fromUtf16(NoKeyAliasHead) + keyAlias + QString::fromUtf16(NoKeyAliasTail);
            return -1;
        }
        if (w.Written == 0) return 0;
        TQuery query;
        query.DatabaseName = table.TblInfo().Database;
        query.SQL = w.Lines;
        Bind(query, w);
        // An update returns its affected rows even when the identity was asked for, since no new
        // row arises.
        if (w.Update || !returnIdentity) {
            query.ExecSQL();
            return query.RowsAffected();
        }
        switch (kind) {
        case skMSSQL: {
            // Opened rather than executed, because the batch ends in a SELECT whose row holds the
            // identity and the row count.
            query.Open();
            int result = -1;
            if (!query.IsEmpty() && query.Fields()[1].AsInteger() != 0) result = query.Fields()[0].AsInteger();
            query.Close();
            return result;
        }
        case skOracle: {
            query.ExecSQL();
            if (query.RowsAffected() <= 0) return -1;
            query.SQL.clear();
            // Relies on a sequence named after the table: ORDERS reads ORDERS_SEQ.CURRVAL. Oracle
            // defines CURRVAL only once the session has drawn a number from the sequence, so the
            // insert has to run first.
            query.SQL << QStringLiteral("SELECT ") +
                             SqlIdentifier(table.TblInfo().PhysicalName + QStringLiteral("_SEQ"), kind, true) +
                             QStringLiteral(".CURRVAL FROM SYS.DUAL");
            return FirstInteger(query);
        }
        case skLocal:
            query.ExecSQL();
            if (query.RowsAffected() <= 0) return -1;
            // Asked of the database the insert ran on, as SQLite keeps this number for each
            // connection.
            return LastInsertRowId(query.Database());
        case skInterBase:
            if (table.TblInfo().FindAutoIncField()) return ExecReturning(query.Database(), w);
            break;
        default: break;
        }
        // Reached before any statement has run, so a server kind without a way to return the
        // identity gets no row inserted.
        errorText = QString::fromUtf16(BadSqlSaveUse);
        return -1;
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
        return -1;
    }
}
