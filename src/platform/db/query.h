#pragma once
// TQuery: the rows of an SQL statement with :NAME parameters bound by name; ExecSQL runs a
// statement without rows. With RequestLive a SELECT of one table is editable.

#include "platform/db/db_dataset.h"
#include "platform/db/param.h"

// The columns a query defined from a run of a statement it gives back to its connection, with
// the statement's count of remakes then: a run that leaves the count as it was gives the same
// columns, so the next query of the text takes them as they are.
struct TKeptColumns {
    TFieldDefs Defs;
    int Remade = 0;
};

class TQuery : public TDBDataSet {
public:
    TQuery();
    ~TQuery() override;

    QStringList SQL;
    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }
    bool RequestLive = false;

    void Prepare();
    void Unprepare();
    bool Prepared() const { return prepared_; }
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    int RecordCount() override;
    // The table a live result writes; empty for a statement that is not a one-table SELECT.
    QString LiveTable() const;
    void DatabaseGone(TDatabase* db) override;
    void DropKeptStatements() override;

protected:
    QString SelectSql(std::vector<QVariant>& binds) override;
    QString WriteTable() const override;
    QStringList KeyFieldNames() override;
    void CopyCursorSettings(TDataSet& source) override;
    QSqlQuery ExecuteSelect(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                            std::shared_ptr<QSqlDatabase>& lease) override;
    void DefineFields(const QSqlQuery& query) override;
    void CloseCursor() override;
    // The SELECT on Firebird's shared read transaction, kept while the query is prepared.
    QSqlQuery ExecuteShared(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                            std::shared_ptr<QSqlDatabase>& lease);
    std::shared_ptr<TRowStore> OpenCursor() override;

private:
    QString Text() const { return SQL.join(QLatin1Char('\n')); }
    void BindParams(const TParsedSql& parsed, std::vector<QVariant>& binds);
    void SyncParams();
    // The text's statement with ? markers, parsed once for each text.
    const TParsedSql& Parsed();

    // SELECTs prepared on SQLite by their text and connection, so that a query opened again and
    // again with new parameter values (once per card of a run) is parsed once. On Firebird a
    // prepared query keeps its SELECT on the shared read transaction while it stays prepared
    // (a statement kept there holds its tables in use).
    struct TKeptSelect {
        QString Connection;
        QString Sql;
        QSqlQuery Query;
        int Remade = 0;
        // The columns its first run defined: a statement run again gives the same ones.
        TFieldDefs Defs;
        bool HasDefs = false;
        // The rows read from its last run; a clone of the cursor may keep them after the query
        // closed, and a copy of a QSqlQuery shares its result, so such a statement is not run
        // again nor finished under it.
        std::weak_ptr<TRowStore> Store;
        // The schema version it was prepared under (TDatabase::KeptSchemaVersion).
        int Schema = -1;
        // Firebird's: a statement of the shared read transaction, made under this schema serial.
        bool Shared = false;
        quint64 SchemaSerial = 0;
        // Firebird's: the tables its columns come from and their marks when it was prepared
        // (TableStructureMarks).
        QStringList Tables;
        QString Marks;
    };
    TKeptSelect* lastRun_ = nullptr;
    bool lastRunFresh_ = false;
    // The statement of ExecSQL on SQLite, kept for the next run of the same text.
    struct TKeptExec {
        QString Connection;
        QString Sql;
        QSqlQuery Query;
    };
    std::unique_ptr<TKeptExec> exec_;
    std::vector<TKeptSelect> kept_;
    static constexpr size_t kKeptLimit = 8;

    TParams params_;
    QString parsedFor_;
    // The list SyncParams last compared: while SQL still shares its data, the text is the same.
    QStringList syncedSql_;
    TParsedSql parsed_;
    bool parsedValid_ = false;
    // Whether the text gives rows, looked at once for each text.
    bool returnsRows_ = false;
    bool returnsRowsValid_ = false;
    // The table LiveTable found in the text it last looked at (the list shares its data).
    mutable QStringList liveSql_;
    mutable QString liveTable_;
    mutable bool liveValid_ = false;
    bool prepared_ = false;
    // The key a prepared live query read for its table: a loop that reopens it row by row
    // does not ask the catalogue every time. Preparing again reads it afresh.
    QString keyTable_;
    QStringList keyFields_;
    int rowsAffected_ = -1;
};
