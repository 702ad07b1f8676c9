/*
 * Takes back a period that is calculated but not closed: ClearPeriod checks and asks,
 * ClearPeriodData deletes, and the settings may then step to the previous period. Deletion goes
 * from journal entries through amounts carried to the cards to the amortisation rows and the
 * OC_CLOSE row; the journal comes before the rows because it finds its operations by the numbers
 * they carry. The period state is shared through GetOCPeriod and the table descriptions through
 * GetOCAmCalc, whose engine ClearPeriodData initialises before it counts or deletes rows.
 */
#include "fixedassets/oc_clear_period.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_clear_texts.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_period_close.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_man.h"
#include "tables/xtransaction.h"

#include <memory>

namespace {

// One pointer shared by the getter and the setter through the reference, null until a journal is
// installed. The object stays the property of whoever installed it.
TAmortJournal*& Journal()
{
    static TAmortJournal* journal = nullptr;
    return journal;
}

TOpenPeriodCore& OpenCore()
{
    static TOpenPeriodCore open = [] { OpenPeriodCore(); };
    return open;
}

QString Column(const TTblInfo& info, const QString& alias)
{
    return SqlIdentifier(info.FieldNameByAlias(alias), info.EffectiveServerKind());
}

QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

int CountPosted(const TTblInfo& info, const QString& period)
{
    // A table without this field cannot hold posted rows, so it counts as 0 and no query is run.
    if (!info.FindField(QStringLiteral("NOM_PROV"))) return 0;
    const QString prov = Column(info, QStringLiteral("NOM_PROV"));
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + Table(info)
          << QStringLiteral("WHERE ") + Column(info, QStringLiteral("PERIOD")) + QStringLiteral(" = :PERIOD AND ") + prov +
                 QStringLiteral(" IS NOT NULL AND ") + prov + QStringLiteral(" <> 0");
    q.ParamByName(QStringLiteral("PERIOD")).SetAsString(period);
    q.Open();
    return q.Eof() ? 0 : int(q.Fields()[0].AsFloat());
}

// Starts and commits nothing itself: ClearPeriodData holds the transaction around both calls. The
// name goes only into a comment at the head of the SQL text.
void DeleteRows(const TTblInfo& info, const char* name, const QString& period)
{
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("/*** %1 ***/ DELETE FROM ").arg(QString::fromLatin1(name)) + Table(info)
          << QStringLiteral("WHERE ") + Column(info, QStringLiteral("PERIOD")) + QStringLiteral("=:PERIOD");
    q.ParamByName(QStringLiteral("PERIOD")).SetAsString(period);
    q.ExecSQL();
}
}  // namespace

TAmortJournal* GetAmortJournal() { return Journal(); }
TAmortJournal* SetAmortJournal(TAmortJournal* journal)
{
    TAmortJournal* old = Journal();
    Journal() = journal;
    return old;
}

// The replaced function is handed back so that the caller can restore it later. An empty function
// is allowed and makes ClearPeriod leave the reopening out.
TOpenPeriodCore SetOpenPeriodCore(TOpenPeriodCore open)
{
    TOpenPeriodCore old = std::move(OpenCore());
    OpenCore() = std::move(open);
    return old;
}

// Works from the engine's table descriptions, so the engine has to be initialised first, as
// ClearPeriodData does.
int CountPostedAmortRows(const QString& period)
{
    const TOCAmCalc& engine = GetOCAmCalc();
    return CountPosted(engine.AmortInfo, period) + CountPosted(engine.AmortChInfo, period);
}

bool ClearPeriodData()
{
    TOCPeriod& per = GetOCPeriod();
    const QString period = per.CurPeriod;
    TWaitBox wait(T(OCClearText::Deleting) + per.PeriodText(1) + T(OCClearText::DeletingSuffix));
    TOCAmCalc& engine = GetOCAmCalc();
    try {
        CloseTableFormOf(QStringLiteral("OC_AMORT"));
        if (!engine.Initialized() && !engine.Init()) return false;
        // One posted row in either table is enough to ask. No is the preselected answer, and
        // anything but Yes ends the clearing before a row or card has been touched.
        if (CountPostedAmortRows(period) > 0) {
            if (GetPrompts().Message(TMsgKind::Confirmation, T(OCClearText::JournalCaption), T(OCClearText::AskJournal),
                                     mbYes | mbNo, mrNo) != mrYes) {
                wait.PopAll();
                GetPrompts().Message(TMsgKind::Information, T(OCClearText::NotDoneCaption), T(OCClearText::NotDone), mbOK,
                                     mrOk);
                return false;
            }
            TAmortJournal* journal = GetAmortJournal();
            if (!journal) throw Exception(T(OCClearText::NoJournal));
            journal->DeleteAmortEntries(period);
        }
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
        return false;
    }
    try {
        // Card by card: a card taken back stays so, and a second clearing goes on from there.
        if (engine.HasTransfer(period, 0)) UndoAmortToCards();
        // The rows and the period's OC_CLOSE row go together or not at all.
        TXTransaction tx(engine.AmortInfo.Database);
        tx.Start();
        std::unique_ptr<TXTransaction> txCh;
        // The two tables may lie in different databases, and then each needs its own transaction.
        // Names that differ only in case, such as MAIN and main, are one database and share the
        // first transaction.
        if (engine.AmortChInfo.Database.compare(engine.AmortInfo.Database, Qt::CaseInsensitive) != 0) {
            txCh = std::make_unique<TXTransaction>(engine.AmortChInfo.Database);
            txCh->Start();
        }
        DeleteRows(engine.AmortInfo, "AmortDel", period);
        DeleteRows(engine.AmortChInfo, "AmortChDel", period);
        // With write false this only removes the period's OC_CLOSE row. A false result means that
        // the error has already been shown, so the deletions are rolled back without a second
        // message.
        if (!WriteClosePeriod(per, false, 0)) {
            if (txCh) txCh->Rollback();
            tx.Rollback();
            per.LoadClosedPeriods();
            return false;
        }
        if (txCh) txCh->Commit();
        tx.Commit();
    } catch (const std::exception& e) {
        wait.PopAll();
        // The list of periods is read again from the database, so that memory agrees with whatever
        // the failed attempt left there.
        per.LoadClosedPeriods();
        ShowAppException(e);
        return false;
    }
    return true;
}

void ClearPeriod()
{
    TOCPeriod& per = GetOCPeriod();
    const QString text = per.PeriodText(1);
    const QString caption = T(OCClearText::Caption);
    // A period missing from the list has not been calculated, and one marked closed may not be
    // cleared. The index is used only once it is known not to be negative.
    const int i = per.IndexOf(per.CurPeriod);
    const char16_t* reason = i < 0 ? OCClearText::NotCalculated
                             : per.Periods[size_t(i)].Info->Closed ? OCClearText::AlreadyClosed
                                                                   : nullptr;
    if (reason) {
        GetPrompts().Message(TMsgKind::Warning, caption, T(OCClearText::CannotClear) + text + T(reason), mbOK, mrOk);
        return;
    }
    if (GetPrompts().Message(TMsgKind::Confirmation, caption, T(OCClearText::AskClear) + text + T(OCClearText::AskSuffix),
                             mbYes | mbNo | mbCancel, mrYes) != mrYes)
        return;
    if (!ClearPeriodData()) return;
    const int choice = OCAskChoice(caption, QString(), T(OCClearText::Choices), 0, 0, T(OCClearText::ChoiceGroup));
    // Answers 0 and 1 both step back a month; any other answer keeps the current period, whose
    // data are deleted by now.
    if (choice != 0 && choice != 1) return;
    try {
        const QString prev = per.PrevPeriod();
        // The last closed period is what OC_CLOSE says, not simply the month stepped back to.
        QString lastClosed;
        // The last match wins, so the list has to run from earlier to later periods. With the
        // first two of three periods closed the second is stored; with none closed the stored text
        // is empty.
        for (const TOCPeriodEntry& entry : per.Periods)
            if (entry.Info->Closed) lastClosed = entry.Period;
        WriteOCSetting(T(OCKey::PerClose), lastClosed);
        WriteOCSetting(T(OCKey::Perd), prev);
        per.ReadSettings(true);
        per.AmortViewPeriod = prev;
        // Runs after the settings are reread, so that the reopening works on the period just
        // stepped back to.
        if (choice == 0 && OpenCore()) OpenCore()();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ViewAmort(QObject* owner)
{
    QString chosen;
    try {
        chosen = GetOCDialogs().InputPeriod(0);
    } catch (const std::exception&) {
        return;  // a dialog that cannot be shown counts as Cancel
    }
    if (chosen.isEmpty()) return;
    // Set only after a period was really chosen, and before the old form is closed and a new one
    // opened for it.
    GetOCPeriod().AmortViewPeriod = chosen;
    try {
        CloseTableFormOf(QStringLiteral("OC_AMORT"));
        ShowTfByAlias(owner, QStringLiteral("OC_AMORT"), false, nullptr);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
