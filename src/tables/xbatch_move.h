#pragma once
// TXBatchMove: appends the records of one data set to a table the fastest way the two allow:
// the data layer's batch move, one "Insert Into ... Select" on the server, a prepared
// parameterised INSERT per record, or the destination's own appends. The record-by-record
// copies count key violations instead of stopping at them, show their progress with a Stop
// button and commit every 1,000 records, so that a failure or a stop takes back only the
// open batch.

#include "platform/db/batch_move.h"
#include "platform/db/db_types.h"

#include <QString>
#include <QStringList>

class TDataSet;
class TTable;

class TXBatchMove {
public:
    TXBatchMove() = default;
    virtual ~TXBatchMove() = default;

    TTable* Destination = nullptr;
    TDataSet* Source = nullptr;
    TBatchMode Mode = batAppend;
    bool AbortOnKeyViol = true;
    bool AbortOnProblem = true;
    bool Transliterate = true;
    int RecordCount = 0;  // 0: all records (the data layer's move only)
    int MovedCount = 0;
    int KeyViolCount = 0;
    int ProblemCount = 0;
    int ChangedCount = 0;
    QStringList Mappings;  // destination field "=" source field
    QString KeyViolTableName;
    QString ProblemTableName;
    QString ChangedTableName;
    int CommitCount = 0;

    // The records of a batch move set up by the caller; only appending is supported.
    void AssignFrom(const TBatchMove& move, bool quiet);
    // `quiet`: no single-statement copy, no progress when the source is a table, and the
    // destination left closed at the end.
    void Execute(bool quiet);

    // Records per committed batch of the record-by-record copies.
    static constexpr int CommitEvery = 1000;

private:
    void RunEngine(bool quiet, bool progress);
    void RunStatement(bool progress);
    void RunRecords(bool quiet, bool progress);
};
