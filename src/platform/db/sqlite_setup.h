#pragma once
// What every SQLite connection of the program gets: WAL journal, Unicode-aware UPPER and
// LOWER, and the case-insensitive collation UNICODE_NOCASE, so that Cyrillic compares as on
// the servers; these and LIKE take every character as the program's own comparisons do.

#include <QSqlError>
#include <QStringList>
#include <QtGlobal>
#include <QtSql/qtsqlglobal.h>

#include <functional>
#include <optional>
#include <vector>

class QSqlDatabase;

inline constexpr auto kSqliteNoCaseCollation = "UNICODE_NOCASE";
inline constexpr int kSqliteBusyTimeoutMs = 10000;

// Raises EDBEngineError when the handle cannot be reached or a pragma fails. A scratch file,
// deleted with its holder, is written without waiting for the disk.
void SetUpSqliteConnection(QSqlDatabase& db, bool scratch = false);

// The files of every SQLite database this program has set up a connection to (absolute paths,
// as given and with links resolved). SQLite's locks are the process's own record locks on them
// and on their -wal and -shm files: the process closing any other descriptor of one of these
// files loses its locks, and another program may then take the database for its own and
// remove its log. Nothing but the engine opens them; file dialogs keep off them.
QStringList OpenedSqliteFiles();
// Whether `path` (absolute) is one of those files or its -wal, -shm or -journal file.
bool IsSqliteDatabaseFile(const QString& path);

// Brings the connection's own copy of the schema up to date (reading a table does, a PRAGMA
// does not). A statement prepared for an older schema is made anew by SQLite only inside its
// first step, after the Qt driver has sized its row for the old columns: a table another
// connection gave more columns would then be read past that row. The table is read only when
// the database's schema version moved since the connection last asked; answers that version
// (-1 when it cannot be read), so statements kept for an older one are made anew. `known`,
// where not -1, is that version as the caller has just read it on the connection.
long long RefreshSqliteSchema(QSqlDatabase& connection, long long known = -1);
// The database's schema version as the file says now (-1 when it cannot be read).
long long SqliteSchemaVersion(QSqlDatabase& connection);

class QSqlQuery;
class QString;
class QVariant;
// The declared type of a result column of an executed SQLite query ("VARCHAR(30)", "DATE");
// empty for an expression.
QString SqliteDeclaredType(const QSqlQuery& query, int column);

struct sqlite3;
// The SQLite handle of a connection of the SQLite driver; null for any other connection.
sqlite3* SqliteHandle(QSqlDatabase& connection);
// The rows of `table` inserted, changed or deleted through the connection since it was set
// up (SetUpSqliteConnection), into `writes`; false for a connection that does not count them.
// A DELETE without WHERE that SQLite runs as a truncation is not counted.
bool SqliteTableWrites(QSqlDatabase& connection, const QString& table, quint64& writes);

struct sqlite3_stmt;
// The SQLite statement of a query of the SQLite driver; null once the driver finalized it
// (closing a connection finalizes its statements).
sqlite3_stmt* SqliteStatement(const QSqlQuery& q);
// Runs the prepared statement of `q`, one that gives no rows, with `binds` by place. On SQLite
// it goes straight to the engine, each value stored as the Qt driver's binding stores it (that
// binding makes a name for every value it binds by place); the statement is left reset with
// nothing bound. Any other statement
// runs through the driver. `changed` takes the rows it changed; gives the refusal, worded as
// the driver words it, when the statement is refused.
std::optional<QSqlError> RunNoRows(QSqlQuery& q, const std::vector<QVariant>& binds, int& changed);
// Whether RunNoRows runs a query of statement `s` with `binds` straight on the engine: one that
// gives no rows, with a place for each value.
bool StraightWithoutRows(sqlite3_stmt* s, const std::vector<QVariant>& binds);
// RunNoRows's straight road on the statement itself, one StraightWithoutRows takes.
std::optional<QSqlError> RunNoRows(sqlite3_stmt* s, const std::vector<QVariant>& binds, int& changed);
// Runs the prepared SELECT of `q` (not active) with `binds` by place straight on the engine,
// bound as RunNoRows binds them, and hands `row` the statement standing on each row in turn;
// the statement is left reset with nothing bound. `straight` is false when `q` holds no such
// SQLite statement: nothing ran then, for the caller to run it through the driver. Gives the
// refusal, worded as the driver words it.
std::optional<QSqlError> RunRowsStraight(QSqlQuery& q, const std::vector<QVariant>& binds,
                                         const std::function<void(sqlite3_stmt*)>& row, bool& straight);
// Starts the prepared forward-only SELECT of `q` (not active) with `binds` by place straight on
// the engine, as the driver's run starts it: bound as RunNoRows binds them (the engine keeping
// copies) and stepped to its first row, without the driver's making of its row description and
// row cache. The rows are then read through a TSqliteRows, which takes the first row from there;
// the query is active until it is finished, and its record stays the one of its last run through
// the driver (the caller knows its columns). False when `q` holds no such statement: nothing
// ran then. `error` takes the refusal, worded as the driver words it (the statement is left
// reset with nothing bound).
bool StartRowsStraight(QSqlQuery& q, const std::vector<QVariant>& binds, std::optional<QSqlError>& error);
// StartRowsStraight for a query whose record the driver made at an earlier run and that still
// describes its statement, as a cursor's kept statement run again under the schema it was made
// for: the driver described it since it was prepared, from the declared types of its columns
// alone (not from the values of a first row), and the engine did not make it anew as it
// started. False, with nothing left running, where it cannot so start: the caller runs it
// through the driver, which describes the columns anew.
bool StartDescribedRowsStraight(QSqlQuery& q, const std::vector<QVariant>& binds, std::optional<QSqlError>& error);
// A statement kept to read the schema's version on `connection` again and again.
QSqlQuery SchemaReader(QSqlDatabase& connection);
// The schema's version on the connection of `reader` (SchemaReader), -1 when it cannot be
// read. The Qt driver sizes a row by the columns a statement had before it ran, and SQLite
// makes a statement anew for a changed schema only while it runs, so a statement prepared
// under an old schema would write more columns past the row: a kept statement is run again
// only under the version it was prepared for.
int SchemaVersion(const QSqlQuery& reader);

class QSqlResult;
// The value of `column` in the row `stmt` stands on, made as the Qt driver makes it: the
// same type for each kind of value, NULL as a null text, and texts as the driver decodes them.
QVariant SqliteColumnValue(sqlite3_stmt* stmt, int column, QSql::NumericalPrecisionPolicy precision);
// The statement's columns: how many, and a column's name and declared type as the engine
// gives them (UTF-8, kept while the statement stays as prepared; null where there is none).
int SqliteColumnCount(sqlite3_stmt* stmt);
const char* SqliteColumnName(sqlite3_stmt* stmt, int column);
const char* SqliteColumnDeclaredType(sqlite3_stmt* stmt, int column);

// Reads the rows of an executed forward-only SELECT of the SQLite driver, those after its
// first straight from the engine: the driver steps the first row as it runs the statement
// and hands that one out itself, and each later row is stepped here with its values made as
// the driver makes them, without the driver's row cache. Any other query is read through its
// driver. A run read through a reader is read through it alone until it is run again.
class TSqliteRows {
public:
    // Moves `q` to its next row; false at the end (the statement left reset, as the driver
    // leaves it) or when it was refused (LastError).
    bool Next(QSqlQuery& q);
    // The value of `column` in the row moved to. Firebird's fixed-width text (a CHAR column,
    // a literal) comes back without the blanks the server pads it with, as it was stored.
    QVariant Value(const QSqlQuery& q, int column) const;
    // The values of the first `n` columns of the row moved to, as Value gives them, made in
    // `into`, whose slots hold null values (as a row store's new row holds them).
    void ReadInto(const QSqlQuery& q, int n, QVariant* into) const;
    // The refusal of the last move, the driver's own where it read the row.
    QSqlError LastError(const QSqlQuery& q) const;
    // The reader serves the runs of one statement prepared once (kept for a search made again
    // and again): its columns are asked of the first run only.
    void OneStatement() { oneStatement_ = true; }

private:
    bool Step();
    bool FixedWidth(const QSqlQuery& q, int column) const;

    const QSqlResult* result_ = nullptr;  // the run read straight, while straight_
    sqlite3_stmt* stmt_ = nullptr;
    bool straight_ = false;
    bool done_ = false;
    QSql::NumericalPrecisionPolicy precision_ = QSql::LowPrecisionDouble;
    QSqlError error_;
    // The fixed-width text columns of the run last asked (Firebird's driver).
    mutable const QSqlResult* fixedOf_ = nullptr;
    bool oneStatement_ = false;
    mutable std::vector<char> fixed_;
};
