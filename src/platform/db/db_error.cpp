/*
 * Turns failures of the data-access layer into exceptions. For a failed statement, RaiseSqlError
 * reads the driver's text and native code, lets the classifier picked by the server kind map them
 * to one DbiErr code, picks a message by that code, and throws EDBEngineError with a single error
 * entry and the statement. The classifiers try numeric codes first where they have them and fall
 * back to searching the text. RaiseEngineError takes a code the caller already knows, and
 * DatabaseError raises the plain EDatabaseError with no codes at all.
 */
#include "platform/db/db_error.h"

#include "platform/db/db_types.h"

#include <QSqlError>

EDBEngineError::EDBEngineError(const QString& message, std::vector<TDBError> errors,
                               QString statement)
    : EDatabaseError(message), errors_(std::move(errors)), statement_(std::move(statement))
{
}

// An entry whose native code could not be read holds 0, as do the entries of RaiseEngineError, so
// asking for 0 matches those.
bool EDBEngineError::HasNativeError(int code) const
{
    for (const auto& e : errors_) {
        if (e.NativeError == code) return true;
    }
    return false;
}

void DatabaseError(const QString& message) { throw EDatabaseError(message); }

// The text is thrown as it stands, with any %1 left in it; a message that takes values has to be
// filled first and passed to the QString overload.
void DatabaseError(DbText id) { throw EDatabaseError(DbMessage(id)); }

namespace {

// SQLite result codes (primary code in the low byte of the extended one).
int ClassifySqlite(int native, const QString& text)
{
    // Extended codes reduce to their primary one: 2067 = 8 * 256 + 19, so it enters case 19, where
    // the full value then tells a unique violation from a NOT NULL one (1299 = 5 * 256 + 19).
    switch (native & 0xff) {
    case 19:  // SQLITE_CONSTRAINT
        if (native == 1299) return DbiErr::RequiredErr;  // SQLITE_CONSTRAINT_NOTNULL
        if (native == 1555 || native == 2067) return DbiErr::KeyViol;
        // Needed when only the primary code 19 arrives. Other constraints, such as a foreign key,
        // end as General and never reach the text checks below the switch.
        if (text.contains(QLatin1String("UNIQUE")) || text.contains(QLatin1String("PRIMARY")))
            return DbiErr::KeyViol;
        if (text.contains(QLatin1String("NOT NULL"))) return DbiErr::RequiredErr;
        return DbiErr::General;
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return DbiErr::Locked;
    case 14:  // SQLITE_CANTOPEN
        return DbiErr::NoDatabase;
    case 8:  // SQLITE_READONLY: a read-only file or connection
        return DbiErr::TableReadOnly;
    default:
        break;
    }
    if (text.contains(QLatin1String("generated column"))) return DbiErr::ReadOnlyField;
    if (text.contains(QLatin1String("no such table"))) return DbiErr::NoSuchTable;
    if (text.contains(QLatin1String("syntax error"))) return DbiErr::QryError;
    return DbiErr::General;
}

// Firebird: the SQL code, or the status-vector code where Qt gives that.
int ClassifyFirebird(int native, const QString& text)
{
    switch (native) {
    case -803:
    case 335544665:
    case 335544349:
        return DbiErr::KeyViol;
    case -625:
    case 335544347:
        return DbiErr::RequiredErr;
    case -901:
    case -913:
    case 335544345:
    case 335544336:
        return DbiErr::Locked;
    case -104:
        return DbiErr::QryError;
    case -151:  // read-only column: computed, or of a view
    case 335544359:
        return DbiErr::ReadOnlyField;
    case -150:  // read-only table or view
    case -817:  // read-only database or transaction
    case 335544360:
    case 335544765:
        return DbiErr::TableReadOnly;
    default:
        break;
    }
    // Must come before the plain "read-only" test, which would also match this text and report the
    // whole table instead of the column.
    if (text.contains(QLatin1String("read-only column"))) return DbiErr::ReadOnlyField;
    if (text.contains(QLatin1String("identity column"), Qt::CaseInsensitive)) return DbiErr::IdentityField;
    if (text.contains(QLatin1String("read-only"))) return DbiErr::TableReadOnly;
    if (text.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY"))) return DbiErr::KeyViol;
    if (text.contains(QLatin1String("Table unknown"))) return DbiErr::NoSuchTable;
    if (text.contains(QLatin1String("lock conflict"))) return DbiErr::Locked;
    if (text.contains(QLatin1String("Token unknown"))) return DbiErr::QryError;
    return DbiErr::General;
}

int ClassifyOther(const QString& text)
{
    // Lowered once so that the lower-case patterns below match whatever case the server writes.
    const QString t = text.toLower();
    if (t.contains(QLatin1String("unique")) || t.contains(QLatin1String("duplicate")))
        return DbiErr::KeyViol;
    if (t.contains(QLatin1String("no such table"))) return DbiErr::NoSuchTable;
    if (t.contains(QLatin1String("identity column"))) return DbiErr::IdentityField;
    if (t.contains(QLatin1String("read-only")) || t.contains(QLatin1String("read only")))
        return DbiErr::TableReadOnly;
    if (t.contains(QLatin1String("syntax"))) return DbiErr::QryError;
    return DbiErr::General;
}

}  // namespace

void RaiseSqlError(const QSqlError& error, const QString& statement, int serverKind)
{
    const QString text = error.text().trimmed();
    bool ok = false;
    // Qt gives the native code as a string; if it is empty or not a number, ok is false, 0 is
    // passed on, and the text alone decides.
    const int native = error.nativeErrorCode().toInt(&ok);
    int code = DbiErr::General;
    if (serverKind == skLocal)
        code = ClassifySqlite(ok ? native : 0, text);
    else if (serverKind == skInterBase)
        code = ClassifyFirebird(ok ? native : 0, text);
    else
        code = ClassifyOther(text);

    QString message;
    // The embedded engine of another program that holds the file alone (its own server
    // mode, not the shared one this program sets up).
    if (serverKind == skInterBase && text.contains(QLatin1String("already opened with engine instance"))) {
        throw EDBEngineError(DbMessage(DbText::DatabaseOpenElsewhere) + QLatin1Char('\n') + text,
                             {TDBError{DbiErr::Locked, ok ? native : 0, text}}, statement);
    }
    switch (code) {
    case DbiErr::KeyViol:
        message = DbMessage(DbText::KeyViolation) + QLatin1Char('\n') + text;
        break;
    // Only the message differs for an update conflict: the code thrown stays DbiErr::Locked, so
    // callers that test for RecChanged do not see it here.
    case DbiErr::Locked:
        // Firebird's update conflict is another user's change of the same record, not a lock.
        message = DbMessage(serverKind == skInterBase && text.contains(QLatin1String("update conflicts with concurrent update"))
                                ? DbText::RecordChanged
                                : DbText::DatabaseLocked) +
                  QLatin1Char('\n') + text;
        break;
    case DbiErr::TableReadOnly:
        message = DbMessage(DbText::DataSetReadOnly) + QLatin1Char('\n') + text;
        break;
    // Codes such as RequiredErr, NoSuchTable and QryError share the general message, but the
    // exception still carries the exact code.
    default:
        message = DbMessage(DbText::GeneralSqlError) + QLatin1Char('\n') + text;
        break;
    }
    throw EDBEngineError(message, {TDBError{code, ok ? native : 0, text}}, statement);
}

// The message serves both as the exception's text and as the entry's server text, with native code
// 0.
void RaiseEngineError(int engineCode, const QString& message, const QString& statement)
{
    throw EDBEngineError(message, {TDBError{engineCode, 0, message}}, statement);
}
