#pragma once
// What each server's catalogue says about a table: its indexes and key, its column types,
// and the statements that create it.

#include "platform/db/field.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDatabase;
struct TOrderedReads;

void ReadIndexDefs(TDatabase& db, const QString& table, TIndexDefs& defs);
// The primary key, else the fields of the first unique index; empty when there is neither.
QStringList KeyOfIndexes(const TIndexDefs& defs);
bool TableExists(TDatabase& db, const QString& table);
// What the catalogue says of a column: Firebird's type numbers, SQLite's declared type, and
// the field type either gives.
struct TCatalogColumn {
    QString name;
    int type = 0, subType = 0, length = 0, precision = 0, scale = 0;
    QString declared;  // SQLite's
    TFieldType fieldType = ftUnknown;
};
// Firebird's result columns tell neither text blobs from binary ones nor characters from
// bytes; its catalogue does.
void ReadCatalogFieldTypes(TDatabase& db, const QString& table, TFieldDefs& defs);
// The field type of a Firebird column or procedure parameter (RDB$FIELDS type, sub-type and
// scale); ftUnknown for a type the result's own answer keeps.
TFieldType FirebirdFieldType(int type, int subType, int scale);
// The columns the server numbers itself: a single INTEGER PRIMARY KEY of SQLite, identity
// columns of Firebird.
QStringList AutoIncrementColumns(TDatabase& db, const QString& table, const TIndexDefs& indexes);
// What every opening of a table needs of the catalogue: its indexes, the columns that must be
// filled and the columns the server numbers itself.
struct TTableCatalog {
    TIndexDefs indexes;
    QStringList required;
    QStringList autoInc;
    // The columns in the table's order (SQLite's and Firebird's; empty elsewhere).
    std::vector<TCatalogColumn> columnTypes;
    // What a table's statements select, worked out of this reading once and shared by its
    // copies (see TTable::MakeSelectList).
    struct TSelectList {
        bool made = false;
        QString list;
        QStringList marked;
        std::vector<std::pair<QString, TFieldType>> types;
    };
    std::shared_ptr<TSelectList> select = std::make_shared<TSelectList>();
    // The reads of the last opening of the table in an order a key places, for its statement
    // and bound values: an opening of the same ones under this reading takes them as they are,
    // with the search texts made for them and the columns they name (see TTable::OrderedReads).
    struct TKeptReads {
        QString sql;
        std::vector<QVariant> binds;
        std::shared_ptr<const TOrderedReads> reads;
        QString columns;
    };
    std::shared_ptr<TKeptReads> reads = std::make_shared<TKeptReads>();
    // The fields of the last opening's statement (see TTable::DefineFields), by its text.
    struct TKeptFields {
        QString sql;
        TFieldDefs defs;
    };
    std::shared_ptr<TKeptFields> fields = std::make_shared<TKeptFields>();
};
// The answer is kept per connection while the table's schema stays the same, so reopening a
// table asks one small question instead of reading the catalogue again: on SQLite the
// database's schema version (any connection's DDL moves it), on Firebird the table's own
// marks (its relation, format version, indexes and required columns), which DDL of any
// connection changes. Other servers read the catalogue each time.
TTableCatalog ReadTableCatalog(TDatabase& db, const QString& table);
// The same with the table's marks of now already read (TableStructureMarks of the table alone,
// not `columnsOnly`): an opening asks the server once for both its statement and its catalogue.
TTableCatalog ReadTableCatalog(TDatabase& db, const QString& table, const QString& marks);
// Firebird: what DDL of any connection changes on the tables named (upper case, unquoted):
// for each that is there, in the order of their names, its relation (dropped and made again),
// its format version (columns added, dropped or altered), its indexes (their number, numbers,
// uniqueness and activity) and the version of its relation's row (which a change of which
// columns must be filled writes again, as it does a column renamed or moved); with `columnsOnly`
// the first two alone, which tell a statement's columns. One small reading, kept prepared
// outside a transaction; empty on other servers and for tables that are gone.
QString TableStructureMarks(TDatabase& db, const QStringList& tables, bool columnsOnly);
// The `columnsOnly` marks that the whole marks of the same reading hold.
QString ColumnStructureMarks(const QString& marks);
// The whole marks of one table (upper case) for an opening of it: outside a transaction an
// answer the connection had for the table less than kMarksKeptMs ago is taken again instead
// of asking, so a run of openings asks the server about four times a second at most. It is
// forgotten at once on any change of structure the program makes through any of its
// connections and at the end of any transaction of this one; another program's change is
// seen by the openings after the time is up. Inside a transaction the server is asked each
// time (it reads the transaction's own changes).
QString OpeningStructureMarks(TDatabase& db, const QString& table);
inline constexpr qint64 kMarksKeptMs = 250;
// The program changed a database's structure through `db` (called by TDatabase): every
// connection of the program forgets the marks it kept; one changed in a transaction, again
// when the transaction ends.
void NoteStructureChange(TDatabase& db);
// A transaction of `db` ended.
void NoteTransactionEnded(TDatabase& db);
// The clock of the kept marks in milliseconds (for the tests; null: the steady clock).
void SetMarksClock(qint64 (*now)());
// Whether the answer for the table is kept and stands for the schema of now (for the tests).
bool TableCatalogKept(TDatabase& db, const QString& table);
// The types the catalogue read says, on the fields of the same names (Firebird's; SQLite's
// result columns already tell theirs).
void ApplyCatalogFieldTypes(const TTableCatalog& catalog, TFieldDefs& defs);
// Drops the kept answer for the table, so that the next reading asks the catalogue.
void ForgetTableCatalog(TDatabase& db, const QString& table);
// SQLite: the kept answers read under schema version `from` stand under `to` as well (the
// connection's own change from one to the other touched none of them).
void KeepTableCatalogs(TDatabase& db, qint64 from, qint64 to);
// CREATE TABLE and CREATE INDEX statements of the server kind. The primary key's columns are
// NOT NULL unless `keyTakesNull` (SQLite only: its primary key of a rowid table then holds
// NULLs as a unique index does, each distinct, and keeps the rest unique).
QStringList CreateTableStatements(const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes,
                                  int serverKind, bool keyTakesNull = false);
// The ALTER TABLE statement of the server kind that adds one column, empty in its rows that
// stand (never NOT NULL).
QString AddColumnStatement(const QString& table, const TFieldDef& field, int serverKind);
