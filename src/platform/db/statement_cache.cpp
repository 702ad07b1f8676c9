#include "platform/db/statement_cache.h"

#include "platform/db/database.h"
#include "platform/db/sqlite_setup.h"

#include <QDateTime>
#include <QSqlError>
#include <QUuid>
#include <sqlite3.h>

#include <optional>

std::map<QString, QSqlQuery>::iterator TStatementCache::Prepared(TDatabase& db, const QString& sql, const QString& shown)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        if (statements_.size() >= kLimit) statements_.clear();
        QSqlQuery q(db.Handle());
        if (!q.prepare(sql)) db.RaiseError(q.lastError(), shown.isEmpty() ? sql : shown);
        it = statements_.emplace(sql, std::move(q)).first;
    }
    return it;
}

namespace {

// Whether the Qt driver binds the value as NULL: an empty variant, or a null text, bytes,
// date, time or identifier.
bool BindsNull(const QVariant& v)
{
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QUuid: return static_cast<const QUuid*>(v.constData())->isNull();
    default: return false;
    }
}

int BindText(sqlite3_stmt* st, int place, const QString& text, bool kept)
{
    return sqlite3_bind_text16(st, place, text.utf16(), int(text.size() * sizeof(QChar)),
                               kept ? SQLITE_STATIC : SQLITE_TRANSIENT);
}

// The value at `place` (from 1) as the Qt driver binds it; the variant outlives the run.
int BindValue(sqlite3_stmt* st, int place, const QVariant& v)
{
    if (BindsNull(v)) return sqlite3_bind_null(st, place);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(st, place, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(st, place, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(st, place, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(st, place, v.toLongLong());
    case QMetaType::QDateTime: return BindText(st, place, v.toDateTime().toString(Qt::ISODateWithMs), false);
    case QMetaType::QTime: return BindText(st, place, v.toTime().toString(u"hh:mm:ss.zzz"), false);
    case QMetaType::QString: return BindText(st, place, *static_cast<const QString*>(v.constData()), true);
    default: return BindText(st, place, v.toString(), false);
    }
}

QSqlError SqliteError(sqlite3* handle, const char* what, QSqlError::ErrorType type, int code)
{
    return QSqlError(QString::fromLatin1(what),
                     QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(handle))), type,
                     QString::number(code));
}

}  // namespace

int TStatementCache::RunWithoutRows(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                    const QString& shown)
{
    auto it = Prepared(db, sql, shown);
    sqlite3_stmt* st = SqliteStatement(it->second);
    if (!st || sqlite3_column_count(st) != 0 || sqlite3_bind_parameter_count(st) != int(binds.size())) {
        // The driver's own run, with its own errors.
        QSqlQuery& q = Run(db, sql, binds, shown);
        const int rows = q.numRowsAffected();
        q.finish();
        return rows;
    }
    sqlite3* handle = sqlite3_db_handle(st);
    // The driver's texts of a failed run.
    std::optional<QSqlError> error;
    int rc = sqlite3_reset(st);
    if (rc != SQLITE_OK) error = SqliteError(handle, "Unable to reset statement", QSqlError::StatementError, rc);
    for (size_t i = 0; !error && i < binds.size(); ++i) {
        rc = BindValue(st, int(i) + 1, binds[i]);
        if (rc != SQLITE_OK) error = SqliteError(handle, "Unable to bind parameters", QSqlError::StatementError, rc);
    }
    if (!error) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ERROR) {
            // A generic error: resetting gives the specific one.
            rc = sqlite3_reset(st);
            error = SqliteError(handle, "Unable to fetch row", QSqlError::ConnectionError, rc);
        } else if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            error = SqliteError(handle, "Unable to fetch row", QSqlError::ConnectionError, rc);
        }
    }
    const int rows = error ? 0 : sqlite3_changes(handle);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (error) {
        statements_.erase(it);
        db.RaiseError(*error, shown.isEmpty() ? sql : shown);
    }
    return rows;
}

QSqlQuery& TStatementCache::Run(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds, const QString& shown)
{
    auto it = Prepared(db, sql, shown);
    QSqlQuery& q = it->second;
    for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        statements_.erase(it);
        db.RaiseError(error, shown.isEmpty() ? sql : shown);
    }
    return q;
}

QSqlQuery NoQuery()
{
    static const QSqlQuery none;
    return none;
}
