#include "fixedassets/oc_new_close.h"

#include "common/app_exception.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/protocol_view.h"
#include "common/sql_literal.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_new_amort_unit.h"
#include "fixedassets/oc_new_close_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
namespace M = OCNewCloseText;

QString L(const char* text) { return QString::fromLatin1(text); }

const QString kAll = QStringLiteral("1=1");

int Ask(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult)
{
    return GetPrompts().Message(kind, caption, text, buttons, defaultResult);
}
void Warn(const QString& caption, const QString& text) { Ask(TMsgKind::Warning, caption, text, mbOK, mrOk); }
void Warn(const QString& text) { Warn(ApplicationTitle(), text); }
void Inform(const QString& caption, const QString& text) { Ask(TMsgKind::Information, caption, text, mbOK, mrOk); }
bool Yes(TMsgKind kind, const QString& caption, const QString& text)
{
    return Ask(kind, caption, text, mbYes | mbNo, mrNo) == mrYes;
}

// A table as the dictionary describes it.
struct TDesc {
    explicit TDesc(const char* alias)
    {
        GetTblMan()->ReadTblInfo(L(alias), Info);
        Kind = Info.EffectiveServerKind();
        Table = SqlIdentifier(Info.PhysicalName, Kind, true);
    }
    QString Col(const char* alias) const { return SqlIdentifier(Info.FieldNameByAlias(L(alias)), Kind); }
    TTblInfo Info;
    int Kind = 0;
    QString Table;
};

// A failure already shown to the user: the operation only rolls back and says it must be
// repeated.
struct EShown {};

void ShowAndMark(const std::exception& e)
{
    ShowAppException(e);
    throw EShown{};
}

// The stored periods the operation stands on must be "yyyymm": anything else is refused,
// naming where it came from, before it reaches a statement.
void CheckStoredPeriods(const TOCPeriod& per)
{
    if (!IsPeriodText(per.CurPeriod))
        throw Exception(T(M::BadSetting) + T(OCKey::Perd) + L(": \"") + per.CurPeriod + u'"');
    for (const TOCPeriodEntry& e : per.Periods)
        if (!IsPeriodText(e.Period)) throw Exception(T(M::BadList) + u'"' + e.Period + u'"');
}

QString Quoted(const QString& period) { return u'\'' + period + u'\''; }

// "(mov.FIELD='code')" with the code as the server's literal.
QString DeptValue(const char* field, const QString& code, int kind)
{
    return L("(mov.") + L(field) + u'=' + FmtSQL(TMValue(code), true, kind) + u')';
}

// The departments that occur in movements, in the order given.
std::vector<std::pair<QString, QString>> Departments(const char* order)
{
    const TDesc otdel("OTDEL"), move("OC_MOVE");
    TQuery q;
    q.DatabaseName = otdel.Info.Database;
    q.SQL << L(" SELECT DISTINCT b.") + otdel.Col("COD") + L(", b.") + otdel.Col("D_NAME") + L(" FROM ") + otdel.Table + L(" b,") +
                 move.Table + L(" am") + L(" WHERE b.") + otdel.Col("COD") + L("=am.") + move.Col("OTDEL") + L(" ORDER BY ") +
                 QString::fromLatin1(order)
                     .replace(L("COD"), L("b.") + otdel.Col("COD"))
                     .replace(L("D_NAME"), L("b.") + otdel.Col("D_NAME"));
    q.Open();
    std::vector<std::pair<QString, QString>> out;
    for (; !q.Eof(); q.Next()) out.emplace_back(q.Fields()[0].AsString().trimmed(), q.Fields()[1].AsString().trimmed());
    q.Close();
    return out;
}

// Rows of OC_AMORT of the period, carried (ON_CARD 1) or not.
int AmortRows(const QString& period, bool carried)
{
    const TDesc amort("OC_AMORT");
    const QString onCard = amort.Col("ON_CARD");
    TQuery q;
    q.DatabaseName = amort.Info.Database;
    q.SQL << L(" SELECT COUNT(*) FROM ") + amort.Table << L(" WHERE ") + amort.Col("PERIOD") + L("=:PERIOD ")
          << (carried ? L(" AND (") + onCard + L("=1)") : L(" AND (") + onCard + L("=0 OR ") + onCard + L(" IS NULL)"));
    q.ParamByName(L("PERIOD")).SetAsString(period);
    q.Open();
    const int n = q.Eof() ? 0 : int(q.Fields()[0].AsFloat());
    q.Close();
    return n;
}

// While a period closes or opens, a local (SQLite) database keeps up to 64 MB of its pages:
// the carry and each department's month statement visit cards spread over the whole card
// table, and the usual small cache would read most pages again for every department. The
// usual size comes back afterwards.
class TMonthPageCache {
public:
    explicit TMonthPageCache(const TDesc& cards) : database_(cards.Info.Database)
    {
        if (cards.Kind != skLocal) return;
        try {
            TQuery q;
            q.DatabaseName = database_;
            q.SQL << L("PRAGMA cache_size");
            q.Open();
            if (q.Eof()) return;
            previous_ = q.Fields()[0].AsString();
            q.Close();
            Set(L("-65536"));
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            previous_.clear();  // the queries run as they would anyway
        }
    }
    ~TMonthPageCache()
    {
        if (previous_.isEmpty()) return;
        try {
            Set(previous_);
        } catch (...) {
        }
    }
    TMonthPageCache(const TMonthPageCache&) = delete;
    TMonthPageCache& operator=(const TMonthPageCache&) = delete;

private:
    void Set(const QString& size)
    {
        bool number = false;
        size.toInt(&number);
        if (!number) return;
        TQuery q;
        q.DatabaseName = database_;
        q.SQL << L("PRAGMA cache_size=") + size;
        q.ExecSQL();
    }
    QString database_;
    QString previous_;
};

// The month query of every department inside the unit; errors are shown here.
bool MonthQueries(TNewAmortUnit& unit, const QString& period, int mode)
{
    TWaitBox wait(T(mode == 1 ? M::MonthClosing : M::MonthOpening));
    bool ok = true;
    try {
        const TMonthPageCache cache{TDesc("OC_NOM")};
        const int kind = TDesc("OC_MOVE").Kind;
        const QString alias = T(mode == 1 ? M::CloseMon : M::OpenMon);
        const QString quoted = Quoted(period);
        for (const auto& [code, name] : Departments("D_NAME")) {
            wait.SetText(name);
            RunNewAmortQuery(unit, alias, {quoted, DeptValue("OTDEL", code, kind), DeptValue("OTD_OLD", code, kind)});
        }
    } catch (const EAbort&) {
        ok = false;
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
        ok = false;
    }
    RefreshTableForms(L("OC_NOM"));
    return ok;
}

// The two period settings, written where the unit already writes, or after it committed.
struct TPeriodSettings {
    QString Current;
    QString LastClosed;
};

bool WriteSettings(const TPeriodSettings& values)
{
    TConfigDB* cfg = GetConfigDB();
    if (!cfg) return true;
    TOCSettings& settings = GetOCSettings();
    for (const auto& [key, value] :
         {std::pair{OCKey::PerClose, values.LastClosed}, std::pair{OCKey::Perd, values.Current}}) {
        TDescript* d = settings.Find(1, T(key));
        if (d && !cfg->WriteStr(*d, value)) return false;
    }
    return true;
}

// Commits the operation: the OC_CLOSE mark and the settings inside the unit where the
// parameter database shares its database, else the settings after the commit. False after a
// shown failure; the unit is rolled back then.
bool Finish(TNewAmortUnit& unit, TOCPeriod& per, const QString& period, int closed, const QString& newCurrent)
{
    const TDesc close("OC_CLOSE");
    unit.On(close.Info.Database);
    try {
        WriteClosePeriodRow(period, true, closed);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowAndMark(e);
    }
    per.LoadClosedPeriods();
    TPeriodSettings values{newCurrent, closed == 1 ? period : LastClosedOf(per)};
    TConfigDB* cfg = GetConfigDB();
    const bool together = cfg && unit.Holds(cfg->ValueDatabase);
    if (together && !WriteSettings(values)) throw EShown{};
    unit.Commit();
    if (!together && !WriteSettings(values)) throw EShown{};
    return true;
}

// After a rollback the period object reads again what is stored.
void Reload(TOCPeriod& per)
{
    if (TConfigDB* cfg = GetConfigDB()) cfg->IncConfigChangeCount();
    try {
        per.ReadSettings(true);
        per.LoadClosedPeriods();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void AfterSuccess(TOCPeriod& per, const QString& current)
{
    if (TConfigDB* cfg = GetConfigDB()) cfg->IncConfigChangeCount();
    per.ReadSettings(true);
    per.LoadClosedPeriods();
    per.AmortViewPeriod = current;
}

// Reads the period state afresh; false after a shown refusal of stored periods.
bool ReadState(TOCPeriod& per)
{
    try {
        per.ReadSettings(true);
        per.LoadClosedPeriods();
        CheckStoredPeriods(per);
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

}  // namespace

bool RunMonthQueryByDept(const QString& period, int mode)
{
    if (!IsPeriodText(period)) {
        ShowAppException(Exception(T(M::BadSetting) + T(OCKey::Perd) + L(": \"") + period + u'"'));
        return false;
    }
    TNewAmortUnit unit;
    if (!MonthQueries(unit, period, mode)) return false;
    try {
        unit.Commit();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

TAmortCheck RunAmortCheck()
{
    TWaitBox wait(T(M::Checking));
    if (!Yes(TMsgKind::Confirmation, ApplicationTitle(), T(M::CheckAsk))) return TAmortCheck::Declined;
    bool matched = true;
    QStringList lines;
    try {
        TOCPeriod& per = GetOCPeriod();
        if (!IsPeriodText(per.CurPeriod))
            throw Exception(T(M::BadSetting) + T(OCKey::Perd) + L(": \"") + per.CurPeriod + u'"');
        const QString period = per.CurPeriod;
        const TDesc amort("OC_AMORT");
        const int kind = TDesc("OC_MOVE").Kind;
        TQuery count;
        count.DatabaseName = amort.Info.Database;
        count.SQL << L(" SELECT COUNT(*) FROM ") + amort.Table + L(" mov ") + L(" WHERE mov.") + amort.Col("OTDEL") +
                         L("=:OTDEL AND ") + amort.Col("PERIOD") + L("=:PERIOD");
        for (const auto& [code, name] : Departments("COD,D_NAME")) {
            wait.SetText(name);
            const int expected = OpenNewAmortCount(
                T(M::CntClose), {Quoted(period), kAll, DeptValue("OTDEL", code, kind), kAll, DeptValue("OTD_OLD", code, kind)});
            count.ParamByName(L("OTDEL")).SetAsString(code);
            count.ParamByName(L("PERIOD")).SetAsString(period);
            count.Open();
            const int found = count.Eof() ? 0 : int(count.Fields()[0].AsFloat());
            count.Close();
            if (expected != found) {
                lines << code + L("  ") + name + T(M::ShouldBe) + QString::number(expected) + T(M::Units) +
                             QString::number(found);
                matched = false;
            }
        }
    } catch (const EAbort&) {
        return TAmortCheck::Differs;
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
        return TAmortCheck::Differs;
    }
    if (!matched) {
        wait.HideWaitBox();
        // Wide enough for the longest line at the usual font, within a common screen.
        qsizetype longest = 0;
        for (const QString& line : lines) longest = std::max(longest, line.size());
        const int width = int(std::clamp<qsizetype>(longest * 7 + 60, 400, 1000));
        TProtocolView(lines, T(M::ProtocolCaption)).Execute(0x100, width);
    }
    return matched ? TAmortCheck::Matched : TAmortCheck::Differs;
}

bool CheckAmortCalculation(int mode)
{
    const TAmortCheck r = RunAmortCheck();
    if (r == TAmortCheck::Declined) return mode == 1;
    return r == TAmortCheck::Matched;
}

namespace {

// Runs an operation's unit of work. On an abort, on a failure already shown and on any other
// error the unit is rolled back and the period state read again; the other error is then shown
// once, and every one of them is told by `repeat` and answers false: an operation that did not
// happen never ends without a word.
template <class Body, class Repeat>
bool RunPeriodUnit(TOCPeriod& per, TWaitBox& wait, TNewAmortUnit& unit, Body&& body, Repeat&& repeat)
{
    const auto undo = [&] {
        unit.Rollback();
        wait.PopAll();
        Reload(per);
    };
    try {
        body();
    } catch (const EAbort&) {
        undo();
        repeat();
        return false;
    } catch (const EShown&) {
        undo();
        repeat();
        return false;
    } catch (const std::exception& e) {
        undo();
        ShowAppException(e);
        repeat();
        return false;
    }
    return true;
}

}  // namespace

bool ClosePeriodNew()
{
    TOCPeriod& per = GetOCPeriod();
    if (!ReadState(per)) return false;
    const QString cur = per.CurPeriod;
    const QString text = per.PeriodText(1, cur);
    const int p = per.IndexOf(cur);

    const char16_t* refusal = nullptr;
    if (p == -1) {
        if (!Yes(TMsgKind::Warning, T(M::CloseCaption), T(M::NoRowsAsk))) refusal = M::NotCalculated;
    } else if (per.Periods[size_t(p)].Info->Closed) {
        refusal = M::AlreadyClosed;
    } else if (p > 0) {
        const TOCPeriodEntry& prev = per.Periods[size_t(p - 1)];
        if (!per.Follows(cur, prev.Period))
            refusal = M::PrevNotCalculated;
        else if (!prev.Info->Closed)
            refusal = M::PrevNotClosed;
    }
    if (refusal) {
        Warn(T(M::CannotClose) + text + T(refusal));
        return false;
    }

    const int answer = OCAskChoice(T(M::ChoiceCaption) + text, QString(), T(M::ChoiceItems), 0, 0, T(M::ChoiceGroup));
    if (answer < 0) {
        Warn(T(M::CloseCaption), T(M::CloseCancelled));
        return false;
    }

    TWaitBox wait(T(M::Closing));
    if (answer == 1) {
        const TAmortCheck check = RunAmortCheck();
        if (check == TAmortCheck::Declined) {
            wait.PopAll();
            Warn(T(M::CloseCaption), T(M::CloseCancelled));
            return false;
        }
        if (check != TAmortCheck::Matched) {
            wait.PopAll();
            Warn(T(M::CloseCaption), T(M::AfterProtocol));
            return false;
        }
    }

    TNewAmortUnit unit;
    const bool done = RunPeriodUnit(per, wait, unit, [&] {
        const TMonthPageCache cache{TDesc("OC_NOM")};
        try {
            if (AmortRows(cur, false) > 0) {
                wait.Show(T(M::ToCards));
                RunNewAmortQuery(unit, T(M::UpdNom), {Quoted(cur), kAll, kAll, kAll, L("+")});
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            wait.PopAll();
            ShowAndMark(e);
        }
        if (!MonthQueries(unit, cur, 1)) throw EShown{};
        Finish(unit, per, cur, 1, per.NextPeriod(cur));
    }, [&] { Warn(T(M::CloseRepeat)); });
    if (!done) return false;
    wait.PopAll();
    AfterSuccess(per, per.NextPeriod(cur));
    Inform(ApplicationTitle(), T(M::Closed) + T(M::NowCurrent) + per.PeriodText(1, per.CurPeriod));
    return true;
}

bool OpenPeriodNew()
{
    TOCPeriod& per = GetOCPeriod();
    if (!ReadState(per)) return false;
    const QString cur = per.CurPeriod;
    const int p = per.IndexOf(cur);

    if (p != -1 && size_t(p + 1) < per.Periods.size() && per.Periods[size_t(p + 1)].Info->Closed) {
        Warn(T(M::OpenCaption), T(M::CannotOpen) + per.PeriodText(1, cur) + T(M::NextClosed));
        return false;
    }
    QString target;
    const QString prev = per.PrevPeriod(cur);
    if ((p != -1 && !per.Periods[size_t(p)].Info->Closed) || (p == -1 && !prev.isEmpty() && prev == per.LastClosed)) {
        if (!per.IsClosed(prev)) {
            Warn(T(M::OpenCaption), T(M::NoneClosed));
            return false;
        }
        if (!Yes(TMsgKind::Confirmation, ApplicationTitle(), T(M::AskOpenPrev) + per.PeriodText(1, prev))) return false;
        target = prev;
    } else if (p == -1) {
        Warn(T(M::OpenCaption), T(M::NoneClosed));
        return false;
    } else {
        if (!Yes(TMsgKind::Confirmation, ApplicationTitle(), T(M::AskOpenCurrent) + per.PeriodText(1, cur))) return false;
        target = cur;
    }

    const QString next = per.NextPeriod(target);
    TWaitBox wait{TNotifyEvent{}};
    TNewAmortUnit unit;
    const bool done = RunPeriodUnit(per, wait, unit, [&] {
        const TMonthPageCache cache{TDesc("OC_NOM")};
        try {
            // The month after it first, whose carry stands on this one's; then the month
            // itself, which its close carried: an open month is not in the cards.
            for (const QString& month : {next, target}) {
                if (AmortRows(month, true) == 0) continue;
                wait.Show(T(M::Opening) + per.PeriodText(1, target));
                wait.Show(T(M::FromCards));
                RunNewAmortQuery(unit, T(M::UpdNom), {Quoted(month), kAll, kAll, kAll, L("-")});
                wait.PopAll();
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            wait.PopAll();
            ShowAndMark(e);
        }
        if (!MonthQueries(unit, target, 2)) throw EShown{};
        Finish(unit, per, target, 0, target);
    }, [&] { Warn(T(M::OpenedCaption), T(M::OpenRepeat)); });
    if (!done) return false;
    AfterSuccess(per, target);
    Inform(T(M::OpenedCaption), T(M::Opened) + T(M::NowCurrent) + per.PeriodText(1, per.CurPeriod));
    return true;
}
