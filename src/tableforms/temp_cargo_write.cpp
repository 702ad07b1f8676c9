// A local copy writes every post and delete to the server first: a refusal there aborts the
// post or delete of the copy, which then still holds the record as it was.

#include "tableforms/temp_cargo.h"

#include "platform/base/exception.h"
#include "platform/db/db_messages.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"
#include "tables/xtable_sql_save.h"

#include <QRegularExpression>

namespace {

const QString kWriteFailed = QStringLiteral("Ошибка записи в таблицу с псведонимом ");
const QString kIndexViolation = QStringLiteral("Нарушение уникальности индекса ");
const QString kUnknownInsertError = QStringLiteral("Неизвестная ошибка записи в базу");
const QString kDeletedByOther = QStringLiteral("Запись удалена другим оператором");
const QString kKeyParam = QStringLiteral("ids");

// The key violation as the table's description words it: the index the server names, its own
// message or its description.
QString KeyViolationText(const TTblInfo& info, const QString& error)
{
    QString message = DbMessage(DbText::KeyViolation);
    const qsizetype at = error.lastIndexOf(QLatin1String("violation"), -1, Qt::CaseInsensitive);
    const bool bare = at >= 0 && at >= error.size() - 10;
    // SQLite names the columns of the index it refused ("UNIQUE constraint failed: T.A, T.B").
    QStringList columns;
    static const QRegularExpression failed(QStringLiteral("constraint failed: ([\\w$#]+\\.[\\w$#]+(?:, [\\w$#]+\\.[\\w$#]+)*)"));
    if (const QRegularExpressionMatch m = failed.match(error); m.hasMatch())
        for (const QString& part : m.captured(1).split(QStringLiteral(", "))) columns << part.section(QLatin1Char('.'), -1);
    for (const auto& index : info.Indexes) {
        if (!index->Unique && !index->Primary) continue;
        if (bare) {
            if (index->Primary && !index->UniqueMessage.trimmed().isEmpty()) message = index->UniqueMessage;
            continue;
        }
        QStringList keys;
        for (const QString& k : index->Key.split(u';'))
            if (!k.trimmed().isEmpty()) keys << k.trimmed();
        const bool named = !index->Name.trimmed().isEmpty() && error.contains(index->Name.trimmed(), Qt::CaseInsensitive);
        const bool sameColumns = !columns.isEmpty() && keys.join(u',').compare(columns.join(u','), Qt::CaseInsensitive) == 0;
        if (named || sameColumns)
            message = !index->UniqueMessage.trimmed().isEmpty() ? index->UniqueMessage : kIndexViolation + index->Caption;
    }
    return message;
}

bool IsKeyViolation(const QString& error)
{
    return error.contains(QLatin1String("ey violation")) || error.startsWith(DbMessage(DbText::KeyViolation));
}

// Whether the server still has the row of the key.
bool RowExists(const TTblInfo& info, const TTblField& key, const QVariant& value, int serverKind)
{
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QLatin1String("SELECT COUNT(*) FROM ") + SqlIdentifier(info.PhysicalName, serverKind, true)
          << QLatin1String("WHERE ") + SqlIdentifier(key.FieldName, serverKind) + QLatin1String("=:") + kKeyParam;
    q.ParamByName(kKeyParam).SetValue(value);
    q.Open();
    const bool exists = !q.IsEmpty() && q.Fields()[0].AsInteger() > 0;
    q.Close();
    return exists;
}

}  // namespace

void TTempCargo::WriteBack()
{
    if (!Table) return;
    TXTable& table = *Table;
    TTblInfo& info = table.TblInfo();
    TTblField* first = info.Fields.GetItem(0);
    if (!first || !first->Field) return;
    const bool inserting = table.State() == dsInsert;
    if (!inserting && table.State() != dsEdit) return;
    // The server numbers the key itself: it is left out of the insert, and the number it gave
    // comes back from the same statement, never from a later look at the highest key (another
    // user's insert in between would give this row that user's key).
    const quint8 subType = first->SubType;
    if (AutoIncKey) first->SubType = TblSubtype::AutoInc;
    QString error;
    int result = 0;
    try {
        result = SQLSave(table, error, nullptr, inserting ? QString() : first->Alias, inserting && AutoIncKey,
                         OnNullValue, true);
    } catch (...) {
        first->SubType = subType;
        throw;
    }
    first->SubType = subType;
    if (result <= 0) {
        if (IsKeyViolation(error)) throw Exception(KeyViolationText(info, error));
        if (error.isEmpty()) {
            if (inserting) {
                error = kUnknownInsertError;
            } else {
                const int kind = SqlSaveServerKind(table);
                error = RowExists(info, *first, first->Field->OldValue(), kind) ? DbMessage(DbText::RecordChanged)
                                                                               : kDeletedByOther;
            }
        }
        throw Exception(kWriteFailed + table.TblAlias() + QLatin1Char('\n') + error);
    }
    if (inserting && AutoIncKey && result > 0) first->Field->SetValue(result);
}

void TTempCargo::DeleteOnServer()
{
    if (!Table) return;
    TXTable& table = *Table;
    const TTblInfo& info = table.TblInfo();
    const TTblField* first = info.Fields.GetItem(0);
    if (!first || !first->Field) return;
    const int kind = SqlSaveServerKind(table);
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QLatin1String("DELETE FROM ") + SqlIdentifier(info.PhysicalName, kind, true)
          << QLatin1String("WHERE ") + SqlIdentifier(first->FieldName, kind) + QLatin1String("=:") + kKeyParam;
    q.ParamByName(kKeyParam).SetValue(first->Field->Value());
    q.ExecSQL();
}
