#pragma once
// The run of one data-transport stage: its source (a table or query of a database alias, a
// dBase file, a monthly file) read through the SQL and formula filters and the stage's field
// map into its target, with the duplicate test and the run marks ETAP and GM_TRAN; and the
// deletion of an earlier run's rows by those marks. The deletion and the copy of a stage are
// one transaction of the target's database: a stage that fails or is stopped leaves its
// target as it was.

#include "tables/tbl_info.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The physical names of the settings tables, read once from their descriptions.
struct TTransportNames {
    TTblInfo Stages;    // TRANSP
    TTblInfo Fields;    // TRANS_FL
    TTblInfo Sections;  // TRANSTOV
    // Raises "Не удалось загрузить информацию о таблице ..." for the first description the
    // dictionary lacks.
    static void Load(TTransportNames& names);
    // The physical name of a field of TRANSP (or of TRANS_FL), quoted for its server.
    QString Stage(const char* alias) const;
    QString Field(const char* alias) const;
};

// What a stage run takes from its window and tells it.
struct TTransportRun {
    QString CurPer;              // the transport month "yyyymm": GM_TRAN and MTRAN of this run
    QString MonthCode;           // the month code of monthly tables; empty while none is chosen
    QDate PeriodBeg, PeriodEnd;  // the accounting period
    QDate Beg, End;              // the date range; an invalid date is an empty edit
    QDate Today;
    bool AskBeforeCopy = false;  // fewer than two stages are marked: ask before the copy
    std::function<void(const QString&)> Protocol;
    std::function<void(int total)> StartProgress;
    std::function<void(int done)> StepProgress;
    // True once the user asked to stop; the stage is then rolled back.
    std::function<bool()> Stopped;
    // Adds the run marks the target lacks ("ETAP(C,8)", "GM_TRAN(C,6)"), asking first; false
    // when they were not added. Without it a target lacking a mark fails its stage.
    std::function<bool(const QString& alias, const QStringList& missing)> AddMarks;
    // The last posting-line number a journal stage of this run gave; below 0 until the first
    // journal row, whose number the journal is asked for once, later rows and stages count on.
    qint32 LastNomProv = -1;
};

struct TStageOutcome {
    enum TKind { Done, Failed, Aborted };
    TKind Kind = Done;
    int Copied = 0;
    int Skipped = 0;
    int Deleted = 0;
    int Errors = 0;
};

// Runs the stage of the code: its copy, or with deleteOnly only the deletion of its previous
// results. Every protocol line goes to run.Protocol; an error or a stop is written there and
// answered as the outcome, nothing is raised.
TStageOutcome RunTransportStage(const TTransportNames& names, const QString& code, TTransportRun& run, bool deleteOnly);

class TDataSet;
// The source of a stage opened for its fields: a dBase file (relative to the installation)
// when the alias is blank, else the table of the alias without its rows.
std::unique_ptr<TDataSet> OpenTransportSource(const QString& alias, const QString& source);

// The sequences of the field maps' function Generator(key): one per integer key, each
// counting 1, 2, 3...; emptied at the start of every stage's copy.
void ClearGenerators();
qint64 NextGeneratorValue(qint64 key);

// The deletion of a goods section's rows whose main rows the condition (over the main target
// under its alias) finds, the relation linking the two.
QString GoodsDeletionSql(int serverKind, const QString& goodsTable, const QString& targetTable, const QString& targetAlias,
                         const QString& cond, const QString& relation);

// The run marks the description lacks, as "ETAP(C,8)" and "GM_TRAN(C,6)".
QStringList MissingRunMarks(const TTblInfo& target);

// The transport month: today's month when today lies in the accounting period, else the
// period's first month; a chosen month code puts its month in place (the year stays).
QString TransportMonth(const QDate& today, const QDate& periodBeg, const QDate& periodEnd, const QString& monthCode);
// The month code of monthly tables: the year's last digit and the two-digit month ("403").
QString MonthCodeOf(const QDate& month);
// The text with every "гмм" replaced by the month code.
QString ReplaceMonthCode(const QString& text, const QString& monthCode);
// Whether the stage reads a monthly table.
bool IsMonthlySource(const QString& alias, const QString& source, bool monthlyFlag);

// The previous-run text of a stage, lines ended by CR LF.
QString RunInfoText(const QDate& date, int copied, int deleted, const QDate& beg, const QDate& end);
// "   Транспортированы 5 (2 пропущено) записей".
QString CopiedSummary(int copied, int skipped);
// The closing message of a run.
QString TransportEndText(int done, int failed, int aborted);
// A line of 100 "-" closing a stage's block.
QString ProtocolRule();
