#include "commondb/next_keys.h"

#include "commondb/commondb_messages.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {

constexpr int kInsertAttempts = 50;

// The quoted names of a described table and one of its fields, and where the table lives.
struct TKeySql {
    QString Database;
    QString Table;
    QString Field;
    int Length = 0;
};

TKeySql KeySqlOf(const TTblInfo& info, const QString& fieldName)
{
    const TTblField* desc = info.FindFieldByName(fieldName);
    if (!desc) throw Exception(CommonDbMessage(CommonDbText::TableQuote) + info.Alias +
                               CommonDbMessage(CommonDbText::HasNoFieldAlias) + fieldName +
                               CommonDbMessage(CommonDbText::Apostrophe));
    const int kind = info.EffectiveServerKind();
    return {info.Database, SqlIdentifier(info.PhysicalName, kind, true), SqlIdentifier(desc->FieldName, kind),
            desc->Length};
}

// The first column of the first row; nullopt when no row or a null comes back.
std::optional<QString> Scalar(const TKeySql& k, const QString& sql, const QString& param = {},
                              const QString& value = {})
{
    TQuery q;
    q.DatabaseName = k.Database;
    q.SQL << sql;
    if (!param.isEmpty()) q.ParamByName(param).SetAsString(value);
    q.Open();
    if (q.Eof() || q.Fields()[0].IsNull()) return std::nullopt;
    return q.Fields()[0].AsString();
}

qint64 MaxPlusOne(const TKeySql& k)
{
    const std::optional<QString> max = Scalar(k, QStringLiteral("SELECT MAX(%1) FROM %2").arg(k.Field, k.Table));
    return (max ? max->trimmed().toLongLong() : 0) + 1;
}

bool AllDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The number the text begins with (after blanks); 0 without one.
qint64 LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && n < 18 && t[n].isDigit()) ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

QString RightTrimmed(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
    return text.left(n);
}

bool Taken(const TKeySql& k, const QString& candidate)
{
    return Scalar(k, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :ValueParam").arg(k.Field, k.Table),
                  QStringLiteral("ValueParam"), candidate)
        .has_value();
}

bool IsKeyViolation(const EDBEngineError& e)
{
    for (int i = 0; i < e.ErrorCount(); ++i)
        if (e.Errors(i).ErrorCode == DbiErr::KeyViol) return true;
    return false;
}

// While it lives, a key violation of the table's post comes back to the caller instead of
// being shown to the user; any other error goes to the table's own handler.
class TKeyViolationScope {
public:
    explicit TKeyViolationScope(TXTable& table) : table_(table), saved_(table.OnPostError)
    {
        table.OnPostError = [this](TDataSet& sender, EDatabaseError& error, TDataAction& action) {
            if (const auto* engine = dynamic_cast<const EDBEngineError*>(&error); engine && IsKeyViolation(*engine)) {
                action = daFail;
                return;
            }
            if (saved_) saved_(sender, error, action);
        };
    }
    ~TKeyViolationScope() { table_.OnPostError = saved_; }
    TKeyViolationScope(const TKeyViolationScope&) = delete;
    TKeyViolationScope& operator=(const TKeyViolationScope&) = delete;

private:
    TXTable& table_;
    TDataSetErrorEvent saved_;
};

int FieldWidth(const TKeySql& k, const TField& field) { return k.Length > 0 ? k.Length : field.Size(); }

}  // namespace

void RaiseNoFreeKeyValue(const QString& tableAlias, const QString& fieldName)
{
    throw Exception(CommonDbMessage(CommonDbText::PictureWriteFailed) + tableAlias +
                    CommonDbMessage(CommonDbText::NoFreeValueOfField) + fieldName);
}

qint64 NextKeyInRange(TXTable& table, const QString& fieldAlias)
{
    const TField& field = table.FieldByAlias(fieldAlias);
    return MaxPlusOne(KeySqlOf(table.TblInfo(), field.FieldName()));
}

qint64 NextKeyByAlias(const QString& tableAlias, const QString& fieldAlias, const TTblInfo* info)
{
    TTblInfo read;
    if (!info) {
        GetTblMan()->ReadTblInfo(tableAlias, read);
        info = &read;
    }
    const TTblField* desc = info->FindField(fieldAlias);
    if (!desc) throw Exception(CommonDbMessage(CommonDbText::TableQuote) + tableAlias +
                               CommonDbMessage(CommonDbText::HasNoFieldAlias) + fieldAlias +
                               CommonDbMessage(CommonDbText::Apostrophe));
    return MaxPlusOne(KeySqlOf(*info, desc->FieldName));
}

qint64 NextKeyValue(TXTable& table, TField& field, bool check)
{
    const TKeySql k = KeySqlOf(table.TblInfo(), field.FieldName());
    const qint64 v = field.IsNull() ? 0 : field.AsString().trimmed().toLongLong();
    if (check && v != 0 && !Taken(k, QString::number(v))) return v;
    return MaxPlusOne(k);
}

qint64 NextKeyValueByName(TXTable& table, const QString& fieldName)
{
    return NextKeyValue(table, table.FieldByName(fieldName), false);
}

QString SelectMaxValue(TXTable& table, TField& field, QChar pad, bool check)
{
    const TKeySql k = KeySqlOf(table.TblInfo(), field.FieldName());
    const QString current = field.IsNull() ? QString() : RightTrimmed(field.AsString());
    if (check && !current.trimmed().isEmpty() && !Taken(k, current)) return current;

    const int w = FieldWidth(k, field);
    const QString maxSql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(k.Field, k.Table);
    QString max = RightTrimmed(Scalar(k, maxSql).value_or(QString()));
    qsizetype s = w;
    if (!current.isEmpty() || !max.isEmpty()) {
        s = current.size();
        if (!AllDigits(max.trimmed())) {
            // The largest key that begins with a digit.
            const QString below = QString(qMax(0, w - 1), QLatin1Char('9')) + QLatin1Char(':');
            const QString numeric =
                RightTrimmed(Scalar(k, maxSql + QStringLiteral(" WHERE %1 < :ValueParam").arg(k.Field),
                                    QStringLiteral("ValueParam"), below)
                                 .value_or(QString()));
            if (!numeric.isEmpty())
                max = numeric;
            else
                s = w;
        }
        s = qMax(s, max.size());
    }
    if (pad == QLatin1Char(' ') && max.startsWith(QLatin1Char('0'))) pad = QLatin1Char('0');

    // Candidates end where the field's width does: nothing wider can be stored.
    for (qint64 n = LeadingNumber(max) + 1;; ++n) {
        const QString digits = QString::number(n);
        if (digits.size() > w) RaiseNoFreeKeyValue(table.TblAlias(), field.FieldName());
        if (digits.size() > s) s = digits.size();
        const QString candidate = digits.rightJustified(s, pad, true);
        if (candidate > max || !Taken(k, candidate)) return candidate;
    }
}

QString SelectMaxValueByName(TXTable& table, const QString& fieldName, QChar pad)
{
    return SelectMaxValue(table, table.FieldByName(fieldName), pad, false);
}

qint64 InsertRowWithNextKey(const TTblInfo& info, const QString& fieldName)
{
    const TKeySql k = KeySqlOf(info, fieldName);
    // Firebird types a marker of the select list only by a cast, and selects from a table.
    const bool firebird = info.EffectiveServerKind() == skInterBase;
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT %2 FROM %1 WHERE %2 = :KeyTaken)")
                            .arg(k.Table, k.Field,
                                 firebird ? QStringLiteral("CAST(:KeyValue AS BIGINT) FROM RDB$DATABASE")
                                          : QStringLiteral(":KeyValue"));
    // Firebird does not see another user's row before it is committed: every adder first locks
    // the row of the largest key, so that two of them take turns; the second, refused the lock,
    // begins again and sees the first one's row.
    const QString lockLargest = QStringLiteral("SELECT %2 FROM %1 WHERE %2 = (SELECT MAX(%2) FROM %1) WITH LOCK").arg(k.Table, k.Field);
    TDatabase* db = firebird ? GetTblMan()->GetDatabase(k.Database) : nullptr;
    qint64 tried = 0;
    for (int attempt = 0; attempt < kInsertAttempts; ++attempt) {
        const bool own = db && !db->InTransaction();
        if (own) db->StartTransaction();
        try {
            if (db) {
                TQuery lock;
                lock.DatabaseName = k.Database;
                lock.SQL << lockLargest;
                lock.Open();
                lock.Close();
            }
            const qint64 n = std::max(MaxPlusOne(k), tried + 1);
            tried = n;
            TQuery q;
            q.DatabaseName = k.Database;
            q.SQL << sql;
            q.ParamByName(QStringLiteral("KeyValue")).SetValue(QVariant(n));
            q.ParamByName(QStringLiteral("KeyTaken")).SetValue(QVariant(n));
            q.ExecSQL();
            const bool inserted = q.RowsAffected() > 0;
            if (own) db->Commit();
            if (inserted) return n;
        } catch (const EDBEngineError& e) {
            if (own && db->InTransaction()) db->Rollback();
            if (!IsKeyViolation(e) && e.ErrorCode() != DbiErr::Locked) throw;
        } catch (...) {
            if (own && db->InTransaction()) db->Rollback();
            throw;
        }
        // As in InsertWithNextKey: a short random pause keeps two users from colliding in step.
        QThread::msleep(QRandomGenerator::global()->bounded(1u, 4u * unsigned(attempt + 1) + 1u));
    }
    throw Exception(CommonDbMessage(CommonDbText::InsertNoFreeValue) + fieldName);
}

QString InsertWithNextKey(TXTable& table, const QString& fieldAlias)
{
    TField& field = table.FieldByAlias(fieldAlias);
    const bool character = table.GetTblField(field).Kind == TblKind::Character;
    const int width = character ? FieldWidth(KeySqlOf(table.TblInfo(), field.FieldName()), field) : 0;
    TKeyViolationScope violations(table);
    QString tried;
    qint64 triedNumber = 0;
    for (int attempt = 0; attempt < kInsertAttempts; ++attempt) {
        QString key;
        if (character) {
            // A key another user holds but has not committed is not seen by the search: then
            // the numbering goes on from the value tried last.
            field.Clear();
            key = SelectMaxValue(table, field, QLatin1Char(' '), false);
            if (!tried.isEmpty() && LeadingNumber(key) <= LeadingNumber(tried)) {
                const QString digits = QString::number(LeadingNumber(tried) + 1);
                if (digits.size() > width) break;
                const QChar pad = tried.startsWith(QLatin1Char('0')) ? QLatin1Char('0') : QLatin1Char(' ');
                key = digits.rightJustified(qMax<qsizetype>(tried.size(), digits.size()), pad);
            }
            field.SetAsString(key);
        } else {
            const qint64 n = std::max(NextKeyInRange(table, fieldAlias), triedNumber + 1);
            key = QString::number(n);
            field.SetValue(QVariant(n));
            triedNumber = n;
        }
        tried = key;
        try {
            table.Post();
            return key;
        } catch (const EDBEngineError& e) {
            if (!IsKeyViolation(e)) throw;
        }
        // Another user took the value meanwhile. Two users who keep proposing the same next value
        // would go on colliding in step: a short random pause, growing with each attempt, lets
        // the other's row be committed and seen before the next proposal.
        QThread::msleep(QRandomGenerator::global()->bounded(1u, 4u * unsigned(attempt + 1) + 1u));
    }
    throw Exception(CommonDbMessage(CommonDbText::InsertNoFreeValue) + field.FieldName());
}
