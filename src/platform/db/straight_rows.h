#pragma once
// The rows of a SELECT read inside the caller's transaction on SQLite straight from the engine,
// once a read of the same statement through a data set showed the field each column makes: a
// statement the database keeps on its connection is run, and each row's values are given as
// the data set's cells would hold them, for the caller to read as the field of that type reads
// its cell. Anything changed since (the database, its connection or schema, a column's name or
// declared type) reads through the data set again.

#include "platform/db/db_types.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDatabase;
class TDataSet;
class TField;

class TStraightRows {
public:
    // A column read, as the data set's field of it showed it.
    struct TColumn {
        int Column = 0;  // the statement's column
        TFieldType Type = ftUnknown;
        // A field of that type standing alone: how the field reads a stored value.
        std::unique_ptr<TField> Probe;
        // The column's name and declared type as the statement last gave them, once they were
        // found to make that field (empty before).
        std::string Name, Declared;
    };

    TStraightRows();
    ~TStraightRows();
    TStraightRows(const TStraightRows&) = delete;
    TStraightRows& operator=(const TStraightRows&) = delete;

    // The database of `name` when rows of it may be read straight: SQLite, connected, inside a
    // transaction (the reads then run on its own connection and see its writes); else null.
    static TDatabase* DatabaseOf(const QString& name);

    // Notes what the data set `q`, open on its first row of the statement `sql` (the same text
    // with its values by place), showed of the columns of `fields` (data fields of `q`, in the
    // order the rows give them): false, nothing noted, where its rows are not to be read
    // straight (no such database, no row, a field not of `q`'s stored row or of a type read
    // otherwise).
    bool Learn(const QString& databaseName, const QString& sql, const TDataSet& q, const std::vector<const TField*>& fields);
    // Reads the rows of the noted statement with `binds` by place: `row` takes each row's
    // values of the noted columns in their order, as the data set's cells hold them, and
    // answers false for a value it does not read (nothing is then read). False, nothing read,
    // where the rows are to be read through the data set: nothing noted, another database,
    // connection or schema, a column of another name or declared type, a value not read, or a
    // refusal (the data set's to report, as before).
    bool Read(const QString& databaseName, const std::vector<QVariant>& binds,
              const std::function<bool(const QVariant* cells)>& row);

    bool Ready() const { return ready_; }
    // Told anew at each learning: a caller that found its columns among Columns() finds them
    // again only when this changed.
    quint64 Serial() const { return serial_; }
    void Forget() { ready_ = false; }
    const std::vector<TColumn>& Columns() const { return columns_; }

private:
    TDatabase* db_ = nullptr;
    QString connection_;
    long long schema_ = -1;
    quint64 schemaSerial_ = 0;
    QString sql_;
    std::vector<TColumn> columns_;
    std::vector<QVariant> cells_;
    // The statement last found to give the columns noted, and the schema it was found under.
    const void* checked_ = nullptr;
    long long checkedSchema_ = -1;
    // How often the engine had made that statement anew when it was last run.
    int checkedRemade_ = -1;
    bool ready_ = false;
    quint64 serial_ = 0;
};
