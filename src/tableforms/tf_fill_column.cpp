#include "tableforms/tf_fill_column.h"

#include "commondb/input_param.h"
#include "commondb/table_state.h"
#include "commondb/transactions.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "tables/tbl_info.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_utils.h"
#include "tables/xtable.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t kNotFilled[] = u"В этой колонке замена не производится";
constexpr char16_t kExplain[] = u"Во всех строках табличной формы значение\nв текущей колонке будет заменено на новое";
constexpr char16_t kNewValue[] = u"Новое значение";
constexpr char16_t kDateOrEmpty[] = u"Дата или пусто";
constexpr char16_t kWait[] = u"Замена значения...";
constexpr char16_t kReplaced[] = u"Заменено значений: ";
constexpr char16_t kRolledBack[] = u"Значения в колонке не изменены.";
// Keys per statement: well inside every server's limit of bound values and IN list items.
constexpr int kKeysPerStatement = 200;

TMValue CurrentValue(TField& field, int kind)
{
    switch (kind) {
    case 0: return TMValue(FieldIntValue(field));
    case 1: return TMValue(FieldAsDouble(field));
    case 3: return TMValue(FieldDateValue(field));
    case 4: return TMValue(FieldBoolValue(field));
    default: return TMValue(FieldValueText(field));
    }
}

// The statements write the rows when the table is no local copy, the value is no logical one
// and the first field is a unique key of the description.
bool UseStatements(TXTable& table, int kind)
{
    if (table.FUseTempCargo || kind == 4 || table.Fields().Count() == 0) return false;
    return TblInfoHasKeyField(table.TblInfo());
}

// The value the current record holds after its own post, for the statements to write. A
// record that the post took out of the filter is no longer the table's current one: its
// value is read back by its key (`pending`, the value before the post, where it has none).
QVariant PostedValue(TXTable& table, TField& field, const QVariant& current, const QVariant& pending)
{
    if (!current.isValid() || current.isNull()) return pending;
    TField& keyField = table.Fields()[0];
    if (!table.IsEmpty() && !keyField.IsNull() && keyField.Value() == current)
        return field.IsNull() ? QVariant() : field.Value();
    TDatabase& db = table.Database();
    const int serverKind = db.ServerKind();
    QSqlQuery q(db.Handle());
    const QString sql = QStringLiteral("SELECT ") + SqlIdentifier(field.FieldName(), serverKind) + QStringLiteral(" FROM ") +
                        SqlIdentifier(table.TableName.trimmed(), serverKind, true) + QStringLiteral(" WHERE ") +
                        SqlIdentifier(keyField.FieldName(), serverKind) + QStringLiteral("=?");
    if (!q.prepare(sql)) throw Exception(q.lastError().text());
    q.bindValue(0, current);
    if (!q.exec()) throw Exception(q.lastError().text());
    return q.next() ? q.value(0) : pending;
}

// The keys of the rows shown are read first, then the rows are written by key with the value
// the current record now holds (NULL for an empty one): a walk that wrote as it went would
// skip or meet again the rows that the value moves in the order or out of the filter.
int UpdateByKeys(TXTable& table, TField& field, const QVariant& value, const QVariant& current)
{
    const bool null = value.isNull();
    TField& keyField = table.Fields()[0];
    bool currentShown = false;
    std::vector<QVariant> keys;
    for (table.First(); !table.Eof(); table.Next())
        if (!keyField.IsNull()) {
            keys.push_back(keyField.Value());
            currentShown = currentShown || keys.back() == current;
        }
    TDatabase& db = table.Database();
    const int serverKind = db.ServerKind();
    const QString head = QStringLiteral("UPDATE ") + SqlIdentifier(table.TableName.trimmed(), serverKind, true) + QStringLiteral(" SET ") +
                         SqlIdentifier(field.FieldName(), serverKind) + (null ? QStringLiteral("=NULL") : QStringLiteral("=?")) +
                         QStringLiteral(" WHERE ") + SqlIdentifier(keyField.FieldName(), serverKind) + QStringLiteral(" IN (");
    QSqlQuery q(db.Handle());
    int preparedFor = -1;
    int affected = 0;
    for (size_t start = 0; start < keys.size(); start += kKeysPerStatement) {
        const int n = int(std::min<size_t>(kKeysPerStatement, keys.size() - start));
        if (n != preparedFor) {
            QStringList marks(n, QStringLiteral("?"));
            if (!q.prepare(head + marks.join(u',') + u')')) throw Exception(q.lastError().text());
            preparedFor = n;
        }
        int place = 0;
        if (!null) q.bindValue(place++, value);
        for (int i = 0; i < n; ++i) q.bindValue(place++, keys[start + size_t(i)]);
        if (!q.exec()) throw Exception(q.lastError().text());
        affected += std::max(q.numRowsAffected(), 0);
    }
    q.finish();
    // The current record took the value before; out of the rows shown now it counts apart.
    return affected + (currentShown ? 0 : 1);
}

// The rows the table shows written by one statement, where the server tells them as the table
// does (its restriction, range and filters all said in SQL exactly): every row with a key but
// the current one, which took the value before. The statement's condition is judged before
// any row changes, so the rows the value moves out of the filter are written too, as by the
// keys read first. False, with nothing written, where the server cannot tell the rows.
bool UpdateShown(TXTable& table, TField& field, const QVariant& value, const QVariant& current, int& written)
{
    QString from, where;
    std::vector<QVariant> binds;
    if (!table.RowsStatementParts(from, where, binds)) return false;
    TDatabase& db = table.Database();
    const int serverKind = db.ServerKind();
    const bool null = value.isNull();
    const QString key = SqlIdentifier(table.Fields()[0].FieldName(), serverKind);
    QString sql = QStringLiteral("UPDATE ") + from + QStringLiteral(" SET ") + SqlIdentifier(field.FieldName(), serverKind) +
                  (null ? QStringLiteral("=NULL") : QStringLiteral("=?")) + QStringLiteral(" WHERE ");
    if (!where.isEmpty()) sql += u'(' + where + QStringLiteral(") AND ");
    sql += key + QStringLiteral(" IS NOT NULL");
    const bool keyed = current.isValid() && !current.isNull();
    if (keyed) sql += QStringLiteral(" AND ") + key + QStringLiteral("<>?");
    QSqlQuery q(db.Handle());
    if (!q.prepare(sql)) throw Exception(q.lastError().text());
    int place = 0;
    if (!null) q.bindValue(place++, value);
    for (const QVariant& bind : binds) q.bindValue(place++, bind);
    if (keyed) q.bindValue(place++, current);
    if (!q.exec()) throw Exception(q.lastError().text());
    written = std::max(q.numRowsAffected(), 0) + 1;
    q.finish();
    return true;
}

// The rows shown are marked first (by their key where the table has one), then edited one by
// one.
int EditByKeys(TXTable& table, TField& field, const TMValue& value, bool suspendHandlers, const TBookmark& current)
{
    std::vector<TBookmark> marks;
    bool currentShown = false;
    for (table.First(); !table.Eof(); table.Next()) {
        marks.push_back(table.GetBookmark());
        currentShown = currentShown || (marks.back().Key == current.Key && marks.back().Index == current.Index);
    }
    int written = currentShown ? 0 : 1;
    for (const TBookmark& mark : marks) {
        table.GotoBookmark(mark);
        table.Edit();
        SetFieldValue(field, value, suspendHandlers);
        table.Post();
        ++written;
    }
    return written;
}

}  // namespace

int FillColumnKind(const TField& field, const TTblField* desc)
{
    if (!desc || desc->ColumnKind != 0 || !desc->Physical) return -1;
    if (!desc->LookupForm.isEmpty() && desc->LookupType >= 1 && desc->LookupType <= 3) return -1;
    switch (field.DataType()) {
    case ftString:
    case ftMemo: return 2;
    case ftSmallint:
    case ftInteger:
    case ftWord: return 0;
    case ftBoolean: return 4;
    case ftFloat:
    case ftCurrency: return 1;
    case ftDate:
    case ftDateTime: return 3;
    default: return -1;
    }
}

void ChangeFieldValue(TXTable& table, TField& field, bool suspendHandlers)
{
    if (table.Bof() && table.Eof()) return;
    TTblField* desc = nullptr;
    try {
        desc = &table.GetTblField(field);
    } catch (const std::exception&) {
        desc = nullptr;
    }
    const int kind = FillColumnKind(field, desc);
    if (kind < 0) {
        const QString caption = desc && !desc->Caption.isEmpty() ? desc->Caption : ApplicationTitle();
        GetPrompts().Message(TMsgKind::Information, caption, T(kNotFilled), mbOK, mrOk);
        return;
    }

    TInputParamArgs args;
    args.Caption = desc->Caption;
    args.Description = T(kExplain);
    args.Kind = kind;
    args.Field = desc;
    args.Value = CurrentValue(field, kind);
    if (kind == 3 && !desc->NotNull)
        args.ValueLabel = T(kDateOrEmpty);
    else if (kind == 2 && (desc->Length > 10 || field.IsBlob()))
        args.ValueLabel.clear();  // the wide edit box
    else
        args.ValueLabel = T(kNewValue);
    if (InputParamValue(args) != mrOk) return;
    const TMValue value = args.Value;

    // Every row written, the current one included, stands or falls together.
    // The current record as it was marked before the value perhaps took it out of the filter.
    const TBookmark currentMark = table.GetBookmark();
    const QVariant currentKey = table.Fields().Count() > 0 ? table.Fields()[0].Value() : QVariant();
    TTransaction transaction(&table.Database());
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
    SetFieldValue(field, value);
    const QVariant pending = field.IsNull() ? QVariant() : field.Value();
    table.Post();
    if (table.State() != dsBrowse) return;

    TWaitBox wait(T(kWait));
    bool failed = false;
    int written = 0;
    bool updated = false;
    auto undo = [&](const std::exception& e) {
        failed = true;
        if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
        transaction.Rollback();
        Exception told(QString::fromUtf8(e.what()) + u'\n' + T(kRolledBack));
        ShowAppException(told);
    };
    const bool statements = UseStatements(table, kind);
    QVariant posted;
    // One statement moves nothing in the table, so there is no state of it to keep.
    if (statements) {
        try {
            posted = PostedValue(table, field, currentKey, pending);
            if (UpdateShown(table, field, posted, currentKey, written)) {
                updated = true;
                transaction.Commit();
            }
        } catch (const std::exception& e) {
            undo(e);
        }
    }
    if (!updated && !failed) {
        TSaveArea area(table, saKeepRestrict);
        try {
            // A walk in an order that the new value changes would skip or revisit rows.
            if (table.RestrictInfo.NumKeyVals == 0 && !table.RangeActive()) {
                table.SetIndexName(QString());
                table.SetIndexFieldNames(QString());
            }
            if (statements) {
                written = UpdateByKeys(table, field, posted, currentKey);
                updated = true;
            } else {
                written = EditByKeys(table, field, value, suspendHandlers, currentMark);
            }
            transaction.Commit();
        } catch (const std::exception& e) {
            undo(e);
        }
    }
    // The rolled-back rows, or the rows the statements wrote, as the database holds them.
    if (failed || updated) table.Refresh();
    // The user stays on the row he filled from, wherever the new value puts it in the order.
    if (!failed && currentKey.isValid() && table.Active() && table.Fields().Count() > 0) {
        TField& key = table.Fields()[0];
        table.Locate(key.FieldName(), ToVariant(currentKey, key.DataType()));
    }
    if (!failed) {
        const QString caption = !desc->Caption.isEmpty() ? desc->Caption : ApplicationTitle();
        GetPrompts().Message(TMsgKind::Information, caption, T(kReplaced) + QString::number(written), mbOK, mrOk);
    }
}
