#pragma once
// Errors of the data-access layer: EDatabaseError for the layer's own checks, EDBEngineError
// for what the database refused, with the engine's code, the server's code and message and
// the statement, so that the table layer can translate them.

#include "platform/base/exception.h"
#include "platform/db/db_messages.h"

#include <QString>
#include <vector>

class QSqlError;

// Engine error codes, with the numbers of the class library's engine, which the table layer
// keys its translations on.
namespace DbiErr {
inline constexpr int RecDeleted = 8708;     // a row read was deleted meanwhile
inline constexpr int KeyViol = 9729;        // unique or primary key violated
inline constexpr int RequiredErr = 9732;    // a NOT NULL field without a value
inline constexpr int NoSuchTable = 10024;   // the table does not exist
inline constexpr int Locked = 10241;        // the database or table is locked by another
inline constexpr int RecChanged = 10259;    // a row read was changed meanwhile by another
inline constexpr int ReadOnlyField = 10502; // writing a field that cannot be written
// The engine had no code of its own for an identity column written to; it reported the
// server's text. A number in the same range, next to the read-only field.
inline constexpr int IdentityField = 10503; // writing a column the server numbers itself
inline constexpr int NoSuchIndex = 10757;   // the index asked for does not exist
inline constexpr int TableReadOnly = 10763; // the table or database is open for reading only
inline constexpr int QryError = 10770;      // the statement cannot be understood
inline constexpr int General = 13059;       // any other error of the server
inline constexpr int NoDatabase = 10010;    // missing alias or database file
inline constexpr int TableInUse = 10031;    // the table is open elsewhere
}  // namespace DbiErr

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// One entry of the engine's error stack.
struct TDBError {
    int ErrorCode = 0;    // engine code (DbiErr)
    int NativeError = 0;  // the server's own code
    QString Message;      // the server's text
};

class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(const QString& message, std::vector<TDBError> errors, QString statement);

    int ErrorCount() const { return int(errors_.size()); }
    const TDBError& Errors(int index) const { return errors_.at(size_t(index)); }
    // The engine code of the first entry, 0 when there is none.
    int ErrorCode() const { return errors_.empty() ? 0 : errors_.front().ErrorCode; }
    const QString& Statement() const { return statement_; }
    bool HasNativeError(int code) const;

private:
    std::vector<TDBError> errors_;
    QString statement_;
};

[[noreturn]] void DatabaseError(const QString& message);
[[noreturn]] void DatabaseError(DbText id);
// Raises EDBEngineError for a failed statement. `serverKind` picks the table that
// classifies the server's codes.
[[noreturn]] void RaiseSqlError(const QSqlError& error, const QString& statement, int serverKind);
// Raises EDBEngineError with a layer-detected engine condition (record changed, key missing).
[[noreturn]] void RaiseEngineError(int engineCode, const QString& message,
                                   const QString& statement);
