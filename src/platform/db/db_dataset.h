#pragma once
// TDBDataSet: a data set over a database of the session, whose rows come from a SELECT
// fetched on demand and whose posted records are written by generated INSERT, UPDATE and
// DELETE statements keyed on the table's key, with every value bound.

#include "platform/db/dataset.h"
#include "platform/db/statement_cache.h"

#include <QSqlQuery>

#include <functional>
#include <map>
#include <string>

class TDatabase;
class TUpdateSQL;

// The statements that read a cursor's rows from a place in their order, for a cursor whose
// order is unique (a key tells a place). They are made when the cursor opens and are used
// while it lives, also by its clones.
struct TOrderedReads {
    enum TKind {
        kFrom,    // the rows whose order key is at least the key, in the order
        kBefore,  // the rows before the key, in reverse order; no key: from the last row back
        kBeforeRest,  // the rows before the key that kBefore leaves out, after them; empty: none
        kCount,        // the number of rows
        kCountBefore,  // the number of rows before the key
        kCountFrom,    // the number of rows from the key on (no key: all), at most `limit`
        kRow           // the row whose order key is the whole key, no part of it NULL; empty: none
    };
    std::vector<int> columns;  // the order's columns in a row
    // The last column breaks ties by the row's place, found through the row's key: reading
    // back takes as that value the list of the keys of the window's first rows of equal
    // leading values, the first still there deciding (another user may delete the first).
    bool tieByPlaceOfKey = false;
    // The statements name the cursor's columns: one that SQLite makes anew for a schema
    // another connection changed still gives the columns it was prepared with, so a kept one
    // is run again without asking for the schema's version first.
    bool namedColumns = false;
    // The statement of a kind for a key (stored values, the order's leading fields) and at
    // most `limit` rows (0: all), with its bound values.
    QString statement(TKind kind, const QVariantList& key, int limit, std::vector<QVariant>& binds) const
    {
        return make(kind, key, limit, whereBinds, binds);
    }
    // The values of the condition of the rows read, bound wherever the statements repeat it.
    std::vector<QVariant> whereBinds;
    std::function<QString(TKind kind, const QVariantList& key, int limit, const std::vector<QVariant>& whereBinds,
                          std::vector<QVariant>& binds)>
        make;
    // The same reads for other values of the condition (the same statement of the rows): the
    // texts made for keys go, since they hold the values.
    std::shared_ptr<TOrderedReads> WithWhereBinds(const std::vector<QVariant>& binds) const
    {
        auto other = std::make_shared<TOrderedReads>();
        other->columns = columns;
        other->tieByPlaceOfKey = tieByPlaceOfKey;
        other->namedColumns = namedColumns;
        other->whereBinds = binds;
        other->make = make;
        return other;
    }
    // The statements from a key and of a key's row last made, with marks for the key's values
    // (see TSqlRowStore::KeyedStatement): `shape` tells which parts of the key were NULL,
    // `recipe` where each bound value comes from (a key's part, or -1 - the constant's place).
    struct TKeyedText {
        QString shape, sql;
        std::vector<int> recipe;
        std::vector<QVariant> constants;
    };
    mutable TKeyedText fromText, rowText;
};

class TDBDataSet : public TDataSet {
public:
    TDBDataSet();
    ~TDBDataSet() override;

    QString DatabaseName;
    TUpdateMode UpdateMode = upWhereAll;
    // Statements of the program's own that write the records instead of generated ones.
    TUpdateSQL* UpdateObject = nullptr;

    // Cached updates: posted and deleted records are kept here until ApplyUpdates writes them
    // (in one transaction of their own when none is open) and CommitUpdates forgets them.
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool value);
    bool UpdatesPending() const;
    TUpdateStatus UpdateStatus();
    void ApplyUpdates();
    void CommitUpdates();
    // Forgets the pending updates and reads the rows again.
    void CancelUpdates();
    // Runs instead of the generated or UpdateObject statements; the fields hold the record
    // being applied.
    std::function<void(TDataSet&, TUpdateKind, TUpdateAction&)> OnUpdateRecord;
    std::function<void(TDataSet&, EDatabaseError&, TUpdateKind, TUpdateAction&)> OnUpdateError;

    // The database of DatabaseName, opened through the session when needed.
    TDatabase& Database();
    bool CanModify() const override;
    void DatabaseGone(TDatabase* db) override;
    // The generated writes and re-reads kept prepared go (they are made again when needed).
    void DropKeptStatements() override;
    // A write that found no row: EDBEngineError RecChanged when the row is still there
    // under its key, RecDeleted when it is gone. `old` is the row as it was read.
    [[noreturn]] void RaiseRowNotFound(const QVariant* old, const QString& statement);

protected:
    // The SELECT of the rows, with ? markers, and the values bound to them.
    virtual QString SelectSql(std::vector<QVariant>& binds) = 0;
    // The table generated statements write; empty when the rows cannot be written that way.
    virtual QString WriteTable() const { return {}; }
    // Names of the fields that identify a row of WriteTable.
    virtual QStringList KeyFieldNames() { return {}; }
    // Called with the executed SELECT before rows are read (field definitions are made
    // from it; a table adds what its catalogue knows).
    virtual void DefineFields(const QSqlQuery& query);
    // The fields whose SELECT column is a mark (SqlNullMark) in place of the value; their
    // values are read by the row's key when asked for, so only a data set whose rows have a
    // key (KeyFieldNames) names any.
    virtual QStringList MarkedFieldNames() const { return {}; }
    const QVariant& MarkedFieldData(int column, const QVariant* row) const override;
    // How the rows just opened by `sql` are read from a place of their order; null when they
    // cannot be (the order is not unique, or unknown).
    virtual std::shared_ptr<const TOrderedReads> OrderedReads(const QString& sql)
    {
        (void)sql;
        return nullptr;
    }

    // On a server, the statement that gives the first row of `sql` alone (the same columns, the
    // same order); empty where the opening runs `sql` itself. Where the rows can be read from
    // a place of their order, the opening reads that row alone and the rest from its key on
    // when the cursor first moves on: a server sends a whole batch of rows at a cursor's first
    // fetch, which a search right after opening never needs.
    virtual QString FirstRowSql(const QString& sql)
    {
        (void)sql;
        return {};
    }
    // Runs the SELECT of an opening on the connection a cursor reads on (`lease`); a data set
    // may run it through a statement it keeps.
    virtual QSqlQuery ExecuteSelect(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                    std::shared_ptr<QSqlDatabase>& lease);
    // Whether the SELECT of the opening under way names every column it gives (no "*"): a
    // kept statement of it then gives the same columns whatever the schema came to be, so
    // SQLite runs it again without asking for the schema's version first.
    virtual bool SelectNamesColumns() const { return false; }

    std::shared_ptr<TRowStore> OpenCursor() override;
    void CloseCursor() override;
    void ApplyInsert(std::vector<QVariant>& values) override;
    void ApplyModify(std::vector<QVariant>& values, const QVariant* old) override;
    void ApplyDelete(const QVariant* old) override;
    std::vector<int> KeyColumns() const override { return keyColumns_; }
    void CopyCursorSettings(TDataSet& source) override;

    // Runs a statement on the database; raises EDBEngineError on failure.
    QSqlQuery Run(const QString& sql, const std::vector<QVariant>& binds);
    // The same through a statement prepared once per data set and kept while the cursor is
    // open; a caller that reads rows from it (`reads`) finishes it.
    QSqlQuery& RunPrepared(const QString& sql, const std::vector<QVariant>& binds, bool reads = false);
    // RunPrepared for a statement that gives no rows: answers how many rows it changed. On
    // SQLite the kept statement is bound and stepped on the engine itself.
    int RunPreparedWrite(const QString& sql, const std::vector<QVariant>& binds);
    int ServerKind();
    QVariant Stored(const QVariant& value, int column);
    // A field name checked and quoted for this database's server kind (the identifier rule
    // of sql_dialect.h), as every generated statement writes it.
    QString Quoted(const QString& fieldName);

    void RecordInserted(QVariant* row) override;
    bool WrittenRowsStayInPlace() const override { return cachedUpdates_; }

    // Reads the row of WriteTable with the key of `row` into `values`, the columns as the
    // cursor's statement selects them (marks for marked ones), and `condition` (with its values
    // bound after the key's) added to the key; false when the rows have no key, the key is
    // incomplete, updates are pending or no such row is there.
    bool ReadRowByKey(const QVariant* row, const QString& condition, const std::vector<QVariant>& conditionBinds,
                      std::vector<QVariant>& values);

private:
    struct TPendingUpdate {
        TUpdateKind Kind;
        std::vector<QVariant> Values;
        std::vector<QVariant> Old;
        QVariant* Row;  // the record in the row store; null once deleted
        bool Applied = false;
    };
    TPendingUpdate* PendingOf(const QVariant* row);
    void WriteInsert(std::vector<QVariant>& values);
    void WriteModify(std::vector<QVariant>& values, const QVariant* old);
    void WriteDelete(const QVariant* old);
    void ApplyOne(TPendingUpdate& update);
    QString WhereOfRow(const QVariant* old, const std::vector<bool>* changed, std::vector<QVariant>& binds);
    // The columns a write compares to find the row (the key, and what the update mode adds).
    std::vector<bool> WhereColumns(const std::vector<bool>* changed);
    void WhereColumns(const std::vector<bool>* changed, std::vector<bool>& used);
    QString WhereText(const QVariant* old, const std::vector<bool>& used);
    void ReadBack(std::vector<QVariant>& values);
    void CheckSingleRow(const QString& where, const std::vector<QVariant>& binds);
    QString QuotedWriteTable();
    const QString& QuotedColumn(int column);
    // What a statement that gives rows back selects for a column: the mark of a marked one.
    QString SelectedColumn(int column);
    // Forgets the values read behind marks (the row was written, or the rows read again).
    void ForgetMarkedData() const
    {
        markedKey_.clear();
        markedValues_.clear();
    }
    // Puts the values behind the marks of `values` in their place; `keyRow` is the row as read.
    void ReadMarks(std::vector<QVariant>& values, const QVariant* keyRow);
    // "KEY1 = ? AND ..." of the row's key values; false when one of them is null.
    bool KeyWhere(const QVariant* row, QString& where, std::vector<QVariant>& binds);

    TDatabase* database_ = nullptr;
    std::vector<int> keyColumns_;
    QString writeTable_;
    std::map<std::vector<bool>, QSqlQuery> insertCache_;
    struct TKeptStatement {
        QSqlQuery query;
        QString sql;
        TKeptWrite held;  // SQLite: the connection's statement of `sql`, held
    };
    // Prepared UPDATEs by their shape: a character for each column set and each NULL compared.
    std::map<std::string, TKeptStatement> updateCache_;
    // Generated UPDATE, DELETE and re-read statements by their text: a column set and its
    // NULL comparisons give one text, so a run of edits prepares each statement once.
    TStatementCache statementCache_;
    // On SQLite the statements of a cursor closed go aside, and come back to the next cursor
    // of the same columns (a reopening for another range or order asks the same questions).
    TStatementCache parkedStatements_;
    // What the parked statements were made for: the table written and its columns (names and
    // types); a copy of the definitions shares their names, so parking costs no text.
    QString parkedTable_;
    TFieldDefs parkedDefs_;
    bool parked_ = false;
    bool ParkedForThisCursor();
    quint64 cacheSerial_ = 0;
    std::vector<QString> quotedColumns_;
    QString quotedWriteTable_;
    // The last INSERT's text and the columns it writes, made of the names above.
    std::vector<bool> insertMask_;
    QString insertText_;
    QSqlQuery oneOff_;
    // Drops the kept statements that the database's transaction no longer admits.
    void CheckStatementCaches();
    bool cachedUpdates_ = false;
    // What the default ExecuteSelect made the opening's statement of (see OpenCursor).
    bool selectPooled_ = false;
    long long selectSchema_ = -1;
    std::vector<TPendingUpdate> pending_;
    // What a post of a modified record works in, kept so that a run of edits allocates none.
    struct TModifyScratch {
        std::vector<bool> changed, compared, oldNull;
        std::string shape;
        std::vector<QVariant> binds, storedOld;
    };
    TModifyScratch modify_;
    TPendingUpdate* lastInsert_ = nullptr;
    // The values behind the marks of one row, by its key, as they were read.
    mutable QVariantList markedKey_;
    mutable std::map<int, QVariant> markedValues_;
};
