#pragma once
// TBlobStream: one BLOB of a stored row, found by the row's unique key, read and written in
// blocks so that a large file never lies whole in memory. SQLite goes through its
// incremental BLOB calls on the connection's handle, Firebird through the blob segment calls
// on the connection's attachment; ODBC kinds read and write the whole value at once.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QSqlQuery;
class TDatabase;

enum class TBlobState { NoRow, Null, Value };

class TBlobStream {
public:
    static constexpr int kBlockSize = 8192;

    // `keyFields` and `keyValues` name the row (a unique key); identifiers are checked and
    // quoted, values bound.
    TBlobStream(TDatabase& db, QString table, QString blobField, QStringList keyFields, QVariantList keyValues);

    // Hands the value to `sink` block by block (each at most kBlockSize bytes; the last one
    // shorter, none for an empty value). `sink` may raise to stop.
    TBlobState Read(const std::function<void(const char* data, int length)>& sink);

    // Replaces the value with `size` bytes that `source` fills block by block: it receives a
    // buffer and the number of bytes wanted and answers how many it gave (fewer only at the
    // end). One transaction: a raise of `source`, a short source or a failed write leave the
    // stored value as it was. Raises when the row is not there.
    void Write(qint64 size, const std::function<int(char* data, int wanted)>& source);

private:
    TBlobState ReadSqlite(const std::function<void(const char*, int)>& sink);
    TBlobState ReadFirebird(const std::function<void(const char*, int)>& sink);
    TBlobState ReadWhole(const std::function<void(const char*, int)>& sink);
    void WriteSqlite(qint64 size, const std::function<int(char*, int)>& source);
    void WriteFirebird(qint64 size, const std::function<int(char*, int)>& source);
    void WriteWhole(qint64 size, const std::function<int(char*, int)>& source);
    QString Where() const;
    // Prepares, binds and runs a statement on the connection; raises on failure.
    QSqlQuery Run(const QString& sql, const QVariantList& binds);

    TDatabase& db_;
    QString table_;
    QString field_;
    QStringList keyFields_;
    QVariantList keyValues_;
};
