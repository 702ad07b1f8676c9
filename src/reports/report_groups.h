#pragma once
// Groups and their total lines while a report is formed: the formation context that holds the
// row counters and the group-end flag, and what groups and total items keep between records.

#include "common/mvalue.h"
#include "reports/xr_info.h"

#include <QString>

#include <memory>
#include <vector>

class TEvConstMan;
class TEvaluate;
class TXReport;

// One formation of one report: the data rows pushed so far, the row the current separately
// printed table began at, and the flag that the next row follows the end of a group. Made on
// the stack; while it lives it is the active formation that column line numbers read.
class TXRFormation {
public:
    explicit TXRFormation(TXReport& report);
    ~TXRFormation();
    TXRFormation(const TXRFormation&) = delete;
    TXRFormation& operator=(const TXRFormation&) = delete;

    // The innermost formation alive, or null.
    static TXRFormation* Active();

    TXReport& Report;
    int RowNumber = 0;
    int TableStartRow = 0;
    bool GroupEnd = false;
    // Some group of the report prints each group as a separate table.
    bool SeparateTables = false;

private:
    TXRFormation* previous_ = nullptr;
};

struct TXRTotalItemRun {
    TXRTotalItemRun();
    ~TXRTotalItemRun();
    std::unique_ptr<TEvaluate> Evaluator;
    std::unique_ptr<TEvConstMan> Consts;  // kinds 3 and 4
    QString Format;                        // the composed format
    double Compensation = 0;               // of the accumulator's running sum
};

struct TXRGroupRun {
    TXRGroupRun();
    ~TXRGroupRun();
    TXRFormation* Formation = nullptr;
    std::unique_ptr<TEvaluate> Expression;
    int ExpressionType = 7;
    // A numeric expression that is a bare field name reads the field itself after its first
    // calculation.
    class TField* ExpressionField = nullptr;
    bool ExpressionLooked = false;
    std::unique_ptr<TEvaluate> Condition;
    TMValue Value;
    bool Waiting = true;
    bool AllRecords = false;
    int StartRow = 0;
    bool ConditionMet = false;
    // Resolved once at preparation: the footer lines and, per footer line, whether it counts
    // every record.
    std::vector<TXRTotalLine*> Footers;
    std::vector<TXRTotalLine*> Headers;
    // Some footer item sums by columns (kind 3), the only work of the last accumulation phase.
    bool SumsByColumns = false;
};
