/*
 * Answers period questions from three pieces of shared state: the current period, the last closed
 * one and the list of periods. ReadSettings fills the first two, LoadClosedPeriods rebuilds the
 * list through AddRow, and the query methods only read them, so both loads come before any
 * question and the list is loaded again after OC_CLOSE changes. Periods are six fixed digits,
 * which makes text order equal calendar order; the comparisons and the walks over the list depend
 * on that. CheckPeriodChoice combines these answers into questions to the user.
 */
#include "fixedassets/oc_period.h"

#include "common/app_exception.h"
#include "common/month_texts.h"
#include "common/period_text.h"
#include "common/prompts.h"
#include "common/seam.h"
#include "common/var_text.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_messages.h"
#include "fixedassets/oc_settings.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {

// Compares with '0' to '9' directly because QChar::isDigit also accepts the digits of other
// scripts. An empty text is not a number here.
bool IsAsciiDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Pads with zeros, so year 999 and month 3 give "099903". The widths are minimums, not limits:
// callers must keep the year within four digits or the result grows past six characters.
QString PeriodOf(int year, int month)
{
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

// Does no range check of its own: callers pass a year and month from a checked period or from an
// existing date.
TMDate DateOf(int year, int month, int day) { return TMDate(EncodeDate(year, month, day), false); }

// The year and month of a period text (six digits, a year from 1 and a month 1 to 12); false
// for any other text. Read in place: no copies of the text.
bool PeriodYearMonth(const QString& text, int& year, int& month)
{
    // Must come first: the loop below indexes six characters without looking at the length again.
    if (text.size() != 6) return false;
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        digits[i] = c - u'0';
    }
    year = ((digits[0] * 10 + digits[1]) * 10 + digits[2]) * 10 + digits[3];
    month = digits[4] * 10 + digits[5];
    // Four digits cannot exceed 9999, so the year needs only a lower bound. The outputs are
    // already written when this answers false: "202413" leaves 13 in month, so callers use them
    // only after true.
    return year >= 1 && month >= 1 && month <= 12;
}


// The setting's text when it is a period (blanks around it dropped); otherwise a warning that
// names the value, and blank. An empty text is taken only where it means "none".
QString AcceptedPeriod(const TDescript* d, bool emptyAllowed)
{
    // A setting that is not described gives a blank without a warning, as there is no caption to
    // name.
    if (!d) return {};
    const QString text = d->Value.AsString();
    const QString period = Trim(text);
    // The trimmed text is judged and returned, so " 202403 " is accepted as "202403", while the
    // warning shows the value as stored.
    if (IsPeriodText(period) || (emptyAllowed && period.isEmpty())) return period;
    GetPrompts().Message(TMsgKind::Warning, d->Caption, OCMessage(OCText::BadPeriod).arg(d->Caption, text),
                         mbOK, mrOk);
    return {};
}

qint32 IntegerOf(TOCSettings& settings, int array, const char16_t* key)
{
    // A missing setting reads as 0, the same as a stored 0.
    const TDescript* d = settings.Find(array, QString::fromUtf16(key));
    return d ? d->Value.AsInteger() : 0;
}

void ShowListIncomplete()
{
    GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), OCMessage(OCText::ClosedListIncomplete), mbOK, mrOk);
}

}  // namespace

bool IsPeriodText(const QString& text)
{
    int year = 0;
    int month = 0;
    return PeriodYearMonth(text, year, month);
}

// The current period may itself be blank, after a refused setting for instance, so callers still
// have to test what they get.
QString TOCPeriod::OrCurrent(const QString& period) const { return IsBlankText(period) ? CurPeriod : period; }

int TOCPeriod::Month(const QString& period) const { return PeriodMonthNumber(OrCurrent(period)); }

int TOCPeriod::Year(const QString& period) const
{
    // Looks at the first four characters only: "2024xx" still gives 2024, and a shorter text gives
    // 0.
    const QString year = OrCurrent(period).left(4);
    return year.size() == 4 && IsAsciiDigits(year) ? year.toInt() : 0;
}

QString TOCPeriod::PeriodText(int kind, const QString& period) const
{
    QString text = period;
    if (IsBlankText(text)) {
        if (kind == 1) text = CurPeriod;
        else if (kind == 2) text = LastClosed;
    }
    // Reached with a blank when the kind is neither 1 nor 2, or when the period that should stand
    // in is blank too.
    if (IsBlankText(text)) return OCMessage(OCText::NoData);
    return PeriodDisplayText(text, false);
}

QString TOCPeriod::PrevPeriod(const QString& period) const
{
    const QString p = OrCurrent(period);
    if (!IsPeriodText(p)) return {};
    const int month = Month(p);
    // Year 0 is no valid period, so stepping back from 000101 has no answer.
    if (month == 1 && Year(p) == 1) throw Exception(OCMessage(OCText::NoPeriodBefore).arg(p));
    // January steps into the year before: "202401" gives "202312".
    if (month == 1) return PeriodOf(Year(p) - 1, 12);
    return PeriodOf(Year(p), month - 1);
}

QString TOCPeriod::NextPeriod(const QString& period) const
{
    const QString p = OrCurrent(period);
    if (!IsPeriodText(p)) return {};
    const int month = Month(p);
    // One step further would make "1000001", seven characters, which is no period and would sort
    // before the others.
    if (month == 12 && Year(p) == 9999) throw Exception(OCMessage(OCText::NoPeriodAfter).arg(p));
    if (month == 12) return PeriodOf(Year(p) + 1, 1);
    return PeriodOf(Year(p), month + 1);
}

QString TOCPeriod::PeriodOfDate(const TMDate& date)
{
    if (date.IsNull()) return QString();
    // The year's four digits and the month's two, as the date's text writes them (the card
    // plan asks once per card); other years as the text gives them.
    int year = 0, month = 0, day = 0;
    DecodeDate(date.DateTime(), year, month, day);
    // The digit arithmetic below holds only inside these bounds; anything else takes the slower
    // text route.
    if (year < 0 || year > 9999 || month < 0 || month > 99) return YearMonthText(date);
    // For 2024 the divisions give 2, 0, 2 and 4, and month 3 gives 0 and 3, so the result is
    // "202403".
    const char16_t digits[6] = {char16_t(u'0' + year / 1000),      char16_t(u'0' + year / 100 % 10),
                                char16_t(u'0' + year / 10 % 10),   char16_t(u'0' + year % 10),
                                char16_t(u'0' + month / 10),        char16_t(u'0' + month % 10)};
    // The QString constructor copies the six characters, so the local array may go out of scope.
    return QString(reinterpret_cast<const QChar*>(digits), 6);
}

TMDate TOCPeriod::FirstDay(const QString& period) const
{
    const QString p = OrCurrent(period);
    if (!IsPeriodText(p)) return {};
    return DateOf(Year(p), Month(p), 1);
}

TMDate TOCPeriod::LastDay(const QString& period) const { return MonthLastDay(FirstDay(period)); }

// Comparing days makes the turn of the year an ordinary case: 1 January 2024 less one day is 31
// December 2023, the last day of "202312". A text that is no period yields a null date and the
// answer false.
bool TOCPeriod::Follows(const QString& period, const QString& earlier) const
{
    const TMDate first = FirstDay(period);
    const TMDate last = LastDay(earlier);
    return !first.IsNull() && !last.IsNull() && first.SubDays(1) == last;
}

int TOCPeriod::ComparePeriod(const TMDate& date, const QString& period) const
{
    // The period's first and last days straight from its digits (the card plan asks twice per
    // card).
    int year = 0;
    int month = 0;
    // This 0 looks the same as "inside the period", so a caller that must tell them apart checks
    // the text first.
    if (!PeriodYearMonth(IsBlankText(period) ? CurPeriod : period, year, month)) return 0;
    if (date < DateOf(year, month, 1)) return -1;
    if (date > DateOf(year, month, DaysInMonth(year, month))) return 1;
    return 0;
}

// Needs an exact match and, unlike the date methods, does not replace a blank by the current
// period. The index holds only until the list is loaded again.
int TOCPeriod::IndexOf(const QString& period) const
{
    for (size_t i = 0; i < Periods.size(); ++i)
        if (Periods[i].Period == period) return int(i);
    return -1;
}

bool TOCPeriod::IsClosed(const QString& period) const
{
    const int i = IndexOf(period);
    // A period that is not listed answers false just like a listed open one; callers that care use
    // IndexOf.
    return i >= 0 && Periods[size_t(i)].Info->Closed;
}

int TOCPeriod::LastBefore(const QString& period, bool closedOnly) const
{
    // The closed test is on the given period, not on the entries walked.
    const bool allowed = !closedOnly || IsClosed(period);
    int last = -1;
    // Stops at the first entry not below the period, so it needs the ascending order. With 202401,
    // 202402 and 202404 listed, 202403 gives index 1 and 202401 gives -1.
    for (size_t i = 0; i < Periods.size() && allowed && Periods[i].Period < period; ++i) last = int(i);
    return last;
}

int TOCPeriod::PeriodState(const QString& period) const
{
    int state = 0;
    for (const TOCPeriodEntry& e : Periods) {
        if (e.Period <= period) continue;
        // A later open entry does not end the search, because a closed one may follow: with 202404
        // open and 202405 closed, 202403 gives 2, not 1.
        if (e.Info->Closed) return 2;
        state = 1;
    }
    return state;
}

void TOCPeriod::ReadSettings(bool reread)
{
    TOCSettings& settings = GetOCSettings();
    TConfigDB* db = GetConfigDB();
    // Each array is read afresh before its values are taken below; without a configuration
    // database the values already in memory are used.
    if (reread && db) db->ReadDescripts(settings.Array(1), settings.Count(1));
    // A refused value overwrites the former period with a blank instead of keeping it. Blank is
    // refused here but accepted for the last closed period on the next line.
    CurPeriod = AcceptedPeriod(settings.Find(1, QString::fromUtf16(OCKey::Perd)), false);
    LastClosed = AcceptedPeriod(settings.Find(1, QString::fromUtf16(OCKey::PerClose)), true);
    if (reread && db) db->ReadDescripts(settings.Array(2), settings.Count(2));
    RoundAm = IntegerOf(settings, 2, OCKey::TRoundAm);
    RoundAv = IntegerOf(settings, 2, OCKey::TRoundAv);
    RoundNal = IntegerOf(settings, 2, OCKey::TRoundNal);
    const TDescript* pred = settings.Find(2, QString::fromUtf16(OCKey::TPred));
    UseMoves = pred && pred->Value.AsBool();
    RoundWay = IntegerOf(settings, 2, OCKey::SpRound);
}

void TOCPeriod::AddRow(const QString& period, bool closed, const QString& dateCalc, bool closing)
{
    // Without a key on PERIOD a period may come twice, in no fixed order: one entry, closed
    // when any of its rows is, so that every server answers alike.
    const int i = IndexOf(period);
    if (i >= 0) {
        TWrkClPer& info = *Periods[size_t(i)].Info;
        // The flags only ever turn on, so the order of duplicate rows does not matter: rows with
        // flags 0 and 2 give one entry that is both closed and closing.
        info.Closed = info.Closed || closed;
        info.Closing = info.Closing || closing;
        if (info.DateCalc.isEmpty()) info.DateCalc = dateCalc;
        return;
    }
    auto info = std::make_unique<TWrkClPer>();
    info->Closed = closed;
    info->Closing = closing;
    info->DateCalc = dateCalc;
    // Appends without sorting; the ascending order of the list comes from the ORDER BY of the
    // query that feeds it.
    Periods.push_back({period, std::move(info)});
}

void TOCPeriod::LoadClosedPeriods()
{
    // Cleared before anything can fail, so a failure while the statement is built leaves an empty
    // list, not the former one.
    Periods.clear();
    QStringList sql;
    QString database;
    try {
        TTblMan* manager = GetTblMan();
        TTblInfo info;
        manager->ReadTblInfo(QStringLiteral("OC_CLOSE"), info);
        const int kind = info.EffectiveServerKind();
        auto field = [&](const char* alias) {
            return SqlIdentifier(info.FieldNameByAlias(QString::fromLatin1(alias)), kind);
        };
        const QString period = field("PERIOD");
        // The loop below reads the columns by position, so their order here must stay period,
        // flag, date.
        sql << QStringLiteral("SELECT ") + period + QStringLiteral(", ") + field("CLOSE_FLAG") +
                   QStringLiteral(", ") + field("DATE_CALC") + QStringLiteral(" FROM ") +
                   SqlIdentifier(info.PhysicalName, kind, true)
            << QStringLiteral("ORDER BY ") + period;
        database = info.Database;
    } catch (...) {
        ShowListIncomplete();
        return;
    }
    // A list cut short by a failed read would let the period checks answer wrongly: the
    // failure is told like the one above.
    try {
        TQuery q;
        q.DatabaseName = database;
        q.SQL = sql;
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const QString period = Trim(q.Fields()[0].AsString());
            // Rows whose period cannot be read are skipped without a message, since they would
            // break the text comparisons.
            if (!IsPeriodText(period)) continue;
            const TField& flag = q.Fields()[1];
            // A null flag or one that is not a number counts as 0, open. 1 makes the period
            // closed, and 2 makes it closed with its close unfinished.
            const int value = flag.IsNull() ? 0 : StrToIntDef(Trim(flag.AsString()), 0);
            AddRow(period, value != 0, q.Fields()[2].AsString(), value == kCloseBegun);
        }
    } catch (...) {
        ShowListIncomplete();
    }
}

namespace {
TSeam<TOCPeriod>& InstalledPeriod()
{
    // Built on first use and before the seam that is given it; statics are destroyed in reverse,
    // so the object outlives the seam.
    static TOCPeriod program;
    static TSeam<TOCPeriod> seam(program);
    return seam;
}
}  // namespace

TOCPeriod& GetOCPeriod() { return InstalledPeriod().Get(); }
TOCPeriod* SetOCPeriod(TOCPeriod* period) { return InstalledPeriod().Set(period); }

bool CheckPeriodChoice(const QString& period)
{
    const QString caption = OCMessage(OCText::PeriodCaption);
    if (!IsPeriodText(period)) {
        GetPrompts().Message(TMsgKind::Warning, caption, OCMessage(OCText::BadPeriod).arg(caption, period), mbOK,
                             mrOk);
        return false;
    }
    // Any answer other than Yes refuses the period.
    const auto ask = [&](const char16_t* text) {
        return GetPrompts().Message(TMsgKind::Confirmation, caption,
                                    OCMessage(text) + OCMessage(OCText::StillWantPeriod), mbYes | mbNo,
                                    mrYes) == mrYes;
    };
    const TOCPeriod& p = GetOCPeriod();
    // For a closed period this one question decides; the checks of its neighbours are skipped.
    if (p.IsClosed(period)) return ask(OCText::ChosenClosed);
    const int before = p.LastBefore(period, false);
    // With no earlier entry there is nothing to follow, so a first period passes on to the check
    // of later ones.
    if (before != -1) {
        const TOCPeriodEntry& e = p.Periods[size_t(before)];
        // A gap and an open predecessor are separate questions and each needs a Yes: choosing
        // 202403 with only 202401 listed and open asks both.
        if (!p.Follows(period, e.Period) && !ask(OCText::PrevNotCalculated)) return false;
        if (!e.Info->Closed && !ask(OCText::PrevNotClosed)) return false;
    }
    // Comes last because the earlier questions can only refuse; here the answer becomes the
    // result.
    switch (p.PeriodState(period)) {
    case 1: return ask(OCText::LaterCalculated);
    case 2: return ask(OCText::LaterClosed);
    default: return true;
    }
}

TMDate MonthLastDay(const TMDate& date)
{
    if (date.IsNull()) return date;
    const int month = date.Month();
    const int year = date.Year();
    // The length is taken from the date's own year, so a day in February 2024 gives the 29th.
    return DateOf(year, month, DaysInMonth(year, month));
}
