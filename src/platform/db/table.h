#pragma once
// TTable: the rows of one table in the order of an index, with ranges, key searches and a
// master table whose current record restricts the rows.

#include "platform/db/data_source.h"
#include "platform/db/db_dataset.h"
#include "platform/db/table_catalog.h"

#include <optional>

class TTable : public TDBDataSet {
public:
    TTable();
    ~TTable() override;

    QString TableName;
    bool ReadOnly = false;
    // Kept for callers that ask for exclusive use; the servers here lock rows, not tables.
    bool Exclusive = false;

    const QString& IndexName() const { return indexName_; }
    void SetIndexName(const QString& name);
    const QString& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& names);
    TIndexDefs& IndexDefs() { return indexDefs_; }
    // Reads the indexes of the table from the database.
    void UpdateIndexDefs();
    // The fields of the current order.
    QStringList IndexFields();

    // Master and detail: the rows whose leading index fields equal MasterFields of the
    // master's current record.
    TDataSource* MasterSource() const { return masterLink_.DataSource(); }
    void SetMasterSource(TDataSource* source);
    QString MasterFields;

    // Keys and ranges: SetKey (and the range calls) put the data set into dsSetKey, where the
    // index fields take the key's values.
    void SetKey();
    void EditKey();
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const std::vector<Variant>& values);
    void FindNearest(const std::vector<Variant>& values);
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void CancelRange();
    void SetRange(const std::vector<Variant>& startValues, const std::vector<Variant>& endValues);
    // The range and the filter of its rows set together: the rows are read once, and tested
    // against the new filter only (neither the old range's rows against the new filter nor the
    // new range's against the old one).
    void SetRange(const std::vector<Variant>& startValues, const std::vector<Variant>& endValues, const QString& filter);
    int KeyFieldCount = 0;  // 0: all fields given
    bool RangeActive() const { return rangeActive_; }
    // The range is set again and again with other values (one document's rows after another's):
    // on Firebird the statement of the range stays prepared while its text stays the same and
    // runs again with the new values, whole at each opening (its first row is not read alone).
    bool RebindsRange = false;
    void DatabaseGone(TDatabase* db) override;
    void DropKeptStatements() override;

    // The table itself.
    bool Exists();
    void CreateTable();
    void DeleteTable();
    void EmptyTable();

    // A search of the caller's own that ends on one row of the table (the step of a register
    // by date, say) may read that row whole and give it to LocateRow, which then asks the
    // server nothing more: the columns of the cursor's rows as its own statements select them
    // ("SELECT <columns> FROM <table> ..."). Empty where a row read so cannot be taken as it is
    // (the cursor cannot start at a row, or reads only some rows of the table on the server:
    // master values, a range, a condition of its own), or gains nothing so (SQLite).
    QString RowColumns();
    // Goes to the row read by `columns` (RowColumns; its values as TSqliteRows gives them) when
    // it is among the table's rows, a filter included; else stays where it is and answers
    // false. Where the row cannot be taken as it is (the columns are no longer the cursor's,
    // the table holds all its few rows already), it is located by its `keyField` as Locate does.
    bool LocateRow(const QString& columns, const QString& keyField, std::vector<QVariant> row);
    int RecordCount() override;
    // The fields that identify a row: the primary key, else a unique index.
    QStringList KeyFields() { return KeyFieldNames(); }

protected:
    QString SelectSql(std::vector<QVariant>& binds) override;
    std::shared_ptr<const TOrderedReads> OrderedReads(const QString& sql) override;
    QString FirstRowSql(const QString& sql) override;
    QSqlQuery ExecuteSelect(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                            std::shared_ptr<QSqlDatabase>& lease) override;
    std::shared_ptr<TRowStore> OpenCursor() override;
    void CloseCursor() override;
    QString WriteTable() const override { return TableName.trimmed(); }
    // TableName checked and quoted (OWNER.NAME allowed) for the generated statements.
    QString QuotedTable();
    // The condition the reading sends (master values and range), its values in `binds` by place.
    QString ReadCondition(std::vector<QVariant>& binds) { return WhereText(binds); }
    QStringList KeyFieldNames() override;
    void DefineFields(const QSqlQuery& query) override;
    QStringList MarkedFieldNames() const override { return markedNames_; }
    bool SelectNamesColumns() const override { return !selectList_.isEmpty(); }
    bool ReadOnlyFlag() const override { return ReadOnly; }
    void CopyCursorSettings(TDataSet& source) override;
    void InitNewRecord(std::vector<QVariant>& values) override;
    // The server is asked whether a row of the view has the values, and how many rows come
    // before the first when the values lead the index.
    qsizetype SearchStart(const std::vector<int>& columns, const QVariantList& values, TLocateOptions options) override;
    // The row by its key, among the rows the table reads (master values, range and the
    // condition a derived table adds), and only while its order fields are as they were.
    bool ReadRecordAgain(const QVariant* row, std::vector<QVariant>& values) override;
    // What a derived table adds to the condition of the rows it reads (spliced as it is).
    virtual QString AddedReadCondition() const { return {}; }

private:
    class MasterLink final : public TDataLink {
    public:
        explicit MasterLink(TTable& table) : table_(table) {}

    protected:
        void ActiveChanged() override { table_.MasterChanged(); }
        void DataSetChanged() override { table_.MasterChanged(); }
        void DataSetScrolled(int) override { table_.MasterChanged(); }
        void RecordChanged(TField* field) override
        {
            if (!field) table_.MasterChanged();
        }

    private:
        TTable& table_;
    };
    enum KeyKind { kLookup, kRangeStart, kRangeEnd };

    void MasterChanged();
    QVariantList MasterValues();
    void CheckTableName() const;
    void EnterKey(KeyKind kind, bool keep);
    void LeaveKey();
    QString WhereText(std::vector<QVariant>& binds);
    QString KeyCondition(const QStringList& fields, const QVariantList& values, const QString& op,
                         std::vector<QVariant>& binds);
    QString TableSelect(std::vector<QVariant>& binds);
    // The columns the statements that read rows from a place of the order select; and those
    // of the cursor's own (empty where it cannot read from a place), kept from its opening.
    QString CursorColumns();
    QString placeColumns_;
    // The columns the table's statements select, from the catalogue: each BLOB column of a
    // table whose rows have a key of required fields as its mark (a record then holds no
    // file or long text while it is among the rows read). Empty: every column as it is.
    void MakeSelectList(const TTableCatalog& catalog);
    bool Descending();
    bool OrderIsUnique(const QStringList& order);
    bool InPrimaryKey(const QString& field);
    // The fields the rows are sorted by: the index's, then on SQLite a single-field primary key
    // not among them, sorted as the row id (the order the index itself keeps).
    QStringList OrderFields();
    QString OrderTieBreaker();
    // Firebird: an index going up holds just the order's fields, so that the table's statement
    // walks it and gets its equal values in the order of their records.
    bool OrderWalksIndex();
    // The ORDER BY list of the order, going up or down; `walk` for the table's own statement,
    // which walks the order's index and so needs no further field for equal values there.
    QString OrderBy(bool down, bool walk = false);
    QString MakeOrderBy(bool down, bool walk);
    // The texts KeyCondition made last, one for "<=" and one for the rest.
    struct TKeptCondition {
        bool valid = false;
        int kind = 0;
        qsizetype count = 0;
        QString op;
        QStringList fields;
        QString text;
    } conditionKept_[2];
    struct TKeptKey {
        bool valid = false;
        quint64 stamp = 0;
        QStringList fields;
    } keyKept_;
    struct TKeptOrderBy {
        bool valid = false, down = false, walk = false;
        int kind = 0;
        quint64 stamp = 0;
        QString fieldNames, name, text;
    } orderByKept_;
    // Whether a place in the order can be found by a key (the window of rows moves by it).
    bool OrderCanSeek(const QStringList& order);
    // Runs a SELECT kept prepared; whether it gave a row, whose values go to `row` if given.
    bool ReadKept(const QString& sql, const std::vector<QVariant>& binds, QVariantList* row);
    // How many rows of the cursor come before the rows whose leading index fields are at
    // least `key` (stored values).
    qsizetype RowsBefore(const QVariantList& key);
    void Reposition();
    void DropRange();
    // Whether the opening under way reads a range whose statement is kept (RebindsRange).
    bool KeepsRangeSelect();

    // The range's statement kept prepared on the shared read transaction (RebindsRange): run
    // again only while no cursor still reads its rows, the program's schema serial and the
    // table's structure are as when it was prepared.
    struct TRangeSelect {
        QString sql;
        std::optional<QSqlQuery> query;
        quint64 schemaSerial = 0;
        QString marks;
        std::weak_ptr<TRowStore> store;
    };
    TRangeSelect rangeSelect_;
    bool rangeSelectRan_ = false;  // the opening under way ran it
    bool reopeningRange_ = false;  // a new range reopens the cursor: the statement stays

    QString indexName_;
    QString indexFieldNames_;
    TIndexDefs indexDefs_;
    bool indexDefsRead_ = false;
    // What IndexFields last gave, and for which order and definitions.
    struct TKeptOrder {
        bool valid = false;
        quint64 stamp = 0;
        QString fieldNames, name;
        QStringList fields;
    } orderKept_;
    std::optional<TTableCatalog> openCatalog_;  // read for the opening under way
    // Firebird: the table's structure marks read once for the opening under way, for both its
    // catalogue and its kept statement of a range.
    std::optional<QString> openMarks_;
    // The reading of the catalogue the list of columns was made from.
    std::shared_ptr<TTableCatalog::TSelectList> selectMadeFrom_;
    TTableCatalog OpeningCatalog();
    QString OpeningColumnMarks(TDatabase& db);
    QString madeSelect_;  // the table's own statement SelectSql made last, until the cursor takes it
    // Its condition and the condition's values, for the ordered reads of the same opening.
    QString madeWhere_;
    std::vector<QVariant> madeWhereBinds_;
    std::shared_ptr<TTableCatalog::TKeptReads> keptReads_;  // of the catalogue the opening read
    QString selectList_;  // see MakeSelectList
    QStringList markedNames_;
    std::vector<std::pair<QString, TFieldType>> markedTypes_;
    MasterLink masterLink_;
    QVariantList masterValues_;
    KeyKind keyKind_ = kLookup;
    QVariantList keyBuffers_[3];
    bool rangeActive_ = false;
    QVariantList rangeStart_, rangeEnd_;
};
