/*
 * Keeps OC_CLOSE, the period list in memory and the stored last closed period in step.
 * WriteClosePeriodRow replaces the row in a transaction; WriteClosePeriod wraps it, shows
 * failures, then reloads the list and derives the last closed period from it.
 */
#include "fixedassets/oc_close_period.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_util_messages.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

namespace {
void ShowFailure(const char16_t* text, const std::exception& e)
{
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), OCUtilMessage(text) + ExceptionText(e), mbOK, mrOk);
}
}  // namespace

void WriteClosePeriodRow(const QString& p, bool write, int closed, const char16_t** failure)
{
    const char16_t* dummy = nullptr;
    // Lets the code below record its step whether or not the caller wants it. The text is set
    // before each statement, so after an exception it names the one that failed.
    const char16_t*& step = failure ? *failure : dummy;
    step = OCCloseText::DeleteFailed;
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_CLOSE"), info);
    const int kind = info.EffectiveServerKind();
    auto col = [&](const char* alias) { return SqlIdentifier(info.FieldNameByAlias(QString::fromLatin1(alias)), kind); };
    const QString table = SqlIdentifier(info.PhysicalName, kind, true);
    TXTransaction tx(info.Database);
    tx.Start();
    try {
    TQuery del;
    del.DatabaseName = info.Database;
    del.SQL << QStringLiteral("DELETE FROM ") + table << QStringLiteral("WHERE ") + col("PERIOD") + QStringLiteral(" = :PERIOD");
    del.ParamByName(QStringLiteral("PERIOD")).SetAsString(p);
    del.ExecSQL();
    if (write) {
        step = OCCloseText::WriteFailed;
        TQuery ins;
        ins.DatabaseName = info.Database;
        ins.SQL << QStringLiteral("INSERT INTO ") + table
                << QStringLiteral("( ") + col("PERIOD") + QStringLiteral(", ") + col("CLOSE_FLAG") + QStringLiteral(", ") +
                       col("DATE_CALC") + QStringLiteral(" )")
                << QStringLiteral("VALUES( :PERIOD, :CLOSE_FLAG, :DATE_CALC )");
        ins.ParamByName(QStringLiteral("PERIOD")).SetAsString(p);
        ins.ParamByName(QStringLiteral("CLOSE_FLAG")).SetAsInteger(closed);
        TConfigDB* cfg = GetConfigDB();
        const TDateTime today = cfg && cfg->Today ? cfg->Today() : Date();
        // Drops the time of day: 45000.75 becomes 45000.
        ins.ParamByName(QStringLiteral("DATE_CALC")).SetAsDate(TDateTime(std::floor(today.Val)));
        ins.ExecSQL();
    }
    tx.Commit();
    } catch (...) {
        // A transaction that is no longer open must not be rolled back. The original exception
        // then goes on to the caller.
        if (tx.IsStarted()) tx.Rollback();
        throw;
    }
}

// Each closed entry overwrites the one before, so the result is the latest only while the list is
// in ascending order.
QString LastClosedOf(const TOCPeriod& period)
{
    QString last;
    for (const TOCPeriodEntry& entry : period.Periods)
        if (entry.Info->Closed) last = entry.Period;
    return last;
}

bool WriteClosePeriod(TOCPeriod& period, bool write, int closed, const QString& periodText)
{
    // A text of spaces alone also means the current period; any other text is used trimmed.
    const QString p = periodText.trimmed().isEmpty() ? period.CurPeriod : periodText.trimmed();
    const char16_t* failure = OCCloseText::DeleteFailed;
    try {
        // An EAbort passes through without a message; other errors are shown with the text of the
        // step that failed.
        WriteClosePeriodRow(p, write, closed, &failure);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowFailure(failure, e);
        return false;
    }
    // The row is written by now, so an error in this part is shown but the result stays true.
    try {
        period.LoadClosedPeriods();
        const QString last = LastClosedOf(period);
        TOCSettings& settings = GetOCSettings();
        if (TDescript* d = settings.Find(1, QString::fromUtf16(OCKey::PerClose)))
            if (TConfigDB* cfg = GetConfigDB()) cfg->WriteStr(*d, last);
        // Rereads the settings array so that the values in memory include the one just stored.
        ReadCfgDescripts(settings.Array(1));
        period.LastClosed = last;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return true;
}
