#pragma once
// TBatchMove: moves the records of a source data set into a destination table by field
// names or Mappings ("DEST=SOURCE" lines), counting the records refused for a key violation (and keeping them in
// KeyViolTableName when it is named).

#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// A line of Mappings: "DEST=SOURCE", or one name for both; the names trimmed.
std::pair<QString, QString> SplitMapping(const QString& line);

class TBatchKeyedWriter;
class TDataSet;
class TField;

class TBatchMove {
public:
    TDataSet* Source = nullptr;
    TTable* Destination = nullptr;
    TBatchMode Mode = batAppend;
    QStringList Mappings;
    bool AbortOnKeyViol = true;
    bool AbortOnProblem = true;
    int RecordCount = 0;  // 0: all records
    QString KeyViolTableName;
    // Kept for the callers that hand a move's settings on; the move itself does not use them.
    bool Transliterate = true;
    int CommitCount = 0;
    QString ProblemTableName;
    QString ChangedTableName;

    int MovedCount = 0;
    int KeyViolCount = 0;
    int ProblemCount = 0;
    int ChangedCount = 0;

    // Raises EDBEngineError for a key violation when AbortOnKeyViol is set, and for any
    // other error; records moved before it stay moved.
    void Execute();

private:
    void CopyStructure();
    // Update, append-update and delete moves by keyed statements, where the destination
    // allows; otherwise record by record through the destination's cursor.
    void MoveByKey(TBatchKeyedWriter& writer, TBatchMode mode, const std::vector<std::pair<TField*, TField*>>& pairs);
    void MoveByRecords(const std::vector<std::pair<TField*, TField*>>& pairs, const QStringList& key, TBatchMode mode);
    void KeepKeyViolation(const std::vector<std::pair<TField*, TField*>>& pairs);
    std::unique_ptr<TTable> keyViol_;
};
