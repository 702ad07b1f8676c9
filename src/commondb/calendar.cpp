/*
 * Turns the holiday rows of KALEND into a month of typed days, and reads and writes the settings
 * of the calendar. Load drops the rows that IsKalendRowUsable refuses and sorts the rest by DT as
 * text, an order the forward scan in BuildCalendarMonth depends on. KalendPresent tests whether
 * the table opens and remembers the parameter change count at which it did. The settings are
 * matched by position in CalendarDescripts.
 */
#include "commondb/calendar.h"

#include "common/message_boxes.h"
#include "common/number_text.h"
#include "common/text_utils.h"
#include "commondb/calendar_messages.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <algorithm>
#include <optional>

namespace {

const QString kKalend = QStringLiteral("KALEND");

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// False when the text ends too early, so callers need no length check first. The limit of 127
// shuts out digits of other scripts, which isDigit accepts.
bool DigitsAt(const QString& s, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        if (i >= s.size() || !s[i].isDigit() || s[i].unicode() > 127) return false;
    return true;
}

// 1 Monday .. 7 Sunday.
int IsoWeekDay(TDateTime d) { return (DayOfWeek(d) + 5) % 7 + 1; }

// Gives yyyymmdd, such as 20250308, so that comparing two dates as text puts them in order of
// time.
QString StoredDate(double d)
{
    int y = 0, m = 0, day = 0;
    DecodeDate(TDateTime(d), y, m, day);
    return QStringLiteral("%1%2%3").arg(y, 4, 10, QLatin1Char('0')).arg(TwoDigits(m), TwoDigits(day));
}

qint32 KalendCheckedAt = 0;

}  // namespace

bool IsKalendRowUsable(const TKalendItem& item)
{
    if (item.PR_PR < 0 || item.PR_PR > 3) return false;
    const QString dt = item.DT.trimmed();
    const bool dayMonth = DigitsAt(dt, 0, 2) && dt.size() >= 5 && dt[2] == u'.' && DigitsAt(dt, 3, 2);
    if (!dayMonth) return false;
    const int day = dt.left(2).toInt();
    const int month = dt.mid(3, 2).toInt();
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    // A yearly row has no year, so a leap year is used to let 29.02 through. With a full date its
    // own year decides, and 29.02.2023 is refused.
    if (dt.size() == 5) return day <= DaysInMonth(2000, month);
    if (dt.size() != 10 || dt[5] != u'.' || !DigitsAt(dt, 6, 4)) return false;
    return day <= DaysInMonth(dt.mid(6, 4).toInt(), month);
}

TCalendarMonth BuildCalendarMonth(int year, int month, const std::vector<TKalendItem>& holidays)
{
    TCalendarMonth m;
    m.Year = year;
    m.Month = month;
    const TDateTime first = EncodeDate(year, month, 1);
    m.FirstCol = IsoWeekDay(first) - 1;
    m.DaysInMonth = DaysInMonth(year, month);
    int sundayCarry = 0;
    int saturdayCarry = 0;
    size_t scan = 0;
    const size_t count = holidays.size();
    // Starts five days before the 1st, so that a weekend holiday at the end of the last month can
    // still carry into this one. Ends one day past the month, so that a holiday on the next 1st
    // marks the last day as pre-holiday.
    for (int offset = -5; offset <= m.DaysInMonth; ++offset) {
        // DT begins with the day number, so its text order starts again at 01 with each month. The
        // scan only moves forward and must return to the first row at both month changes.
        if (offset == 0 || offset == m.DaysInMonth) scan = 0;
        const TDateTime d = first + offset;
        int y = 0, mo = 0, day = 0;
        DecodeDate(d, y, mo, day);
        const QString t = TwoDigits(day) + u'.' + TwoDigits(mo) + u'.' + QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
        const QString s = StoredDate(d);
        const QString dayMonth = t.left(5);
        const int w = IsoWeekDay(d);
        int kind = -1;
        QString pre;
        for (; scan < count; ++scan) {
            const TKalendItem& e = holidays[scan];
            // For 08.03.2025 the yearly row 08.03 sorts first, being the shorter text, and sets a
            // holiday; an applicable row for the full date then replaces that kind and ends the
            // scan.
            if (e.DT > t) break;
            const bool applies = (!e.HasDateN || StoredDate(e.DATE_N) <= s) &&
                                 (!e.HasDateK || StoredDate(e.DATE_K) >= s);
            if (!applies) continue;
            if (e.DT == t) {
                kind = e.PR_PR;
                pre = e.PREDPR;
                break;
            }
            // A yearly row makes a holiday whatever its PR_PR holds.
            if (e.DT.trimmed() == dayMonth) kind = 3;
        }
        // A row outranks the weekday and the carries, which decide only for kind -1, a day without
        // a row.
        int dayType;
        if (kind == 3 || kind == 0)
            dayType = 1;
        else if (kind == -1 && (w == 7 || sundayCarry > 0))
            dayType = 1;
        else if (kind == 2 || (kind == -1 && (w == 6 || saturdayCarry > 0)))
            dayType = 2;
        else
            dayType = 3;
        // A holiday on a Sunday owes a day off and one on a Saturday owes a Saturday-type day.
        // With the row 08.03 alone, Sunday 8 March 2020 sets sundayCarry to 1, and Monday 9 March
        // becomes type 1 and takes it back to 0. Saturday 8 March 2025 makes Monday 10 March type
        // 2.
        if (kind == 3) {
            if (w == 7) ++sundayCarry;
            if (w == 6) ++saturdayCarry;
        } else if (w >= 1 && w <= 6 && sundayCarry > 0) {
            --sundayCarry;
            // The carried day off has used up this Saturday, so a Saturday-type day is now owed to
            // a weekday.
            if (w == 6) ++saturdayCarry;
        } else if (w >= 1 && w <= 5 && saturdayCarry > 0) {
            --saturdayCarry;
        }
        // Must follow the tests above, which know a day without a row by -1. Types 1, 2 and 3
        // become the codes 0, 2 and 1.
        if (kind == -1) kind = dayType == 1 ? 0 : dayType == 2 ? 2 : 1;
        if (offset >= 0 && offset < m.DaysInMonth) {
            TCalendarDay& cd = m.Days[size_t(offset)];
            cd.Day = offset + 1;
            cd.DayType = dayType;
            cd.DayKind = kind;
            cd.PreHoliday = pre == u"+";
            cd.WeekDay = w;
            if (dayType == 3) ++m.WorkDays;
        }
        // The day before was stored in the previous pass, so its own row can no longer overwrite
        // this mark. A holiday on the 1st marks no day of this month.
        if (offset > 0 && kind == 3 && offset - 1 < m.DaysInMonth) m.Days[size_t(offset - 1)].PreHoliday = true;
    }
    return m;
}

TKalendMaster::TKalendMaster() = default;
TKalendMaster::~TKalendMaster() = default;

std::vector<TKalendItem> TKalendMaster::Load()
{
    std::vector<TKalendItem> items;
    try {
        if (!info_ || info_->Alias.compare(kKalend, Qt::CaseInsensitive) != 0) {
            // Stored only once the read succeeds, so a failure leaves info_ as it was and the next
            // Load tries again.
            auto info = std::make_unique<TTblInfo>();
            GetTblMan()->ReadTblInfo(kKalend, *info);
            info_ = std::move(info);
        }
        const TTblInfo& info = *info_;
        const int kind = info.EffectiveServerKind();
        // Names come from the description and are checked and quoted; no value is written.
        auto field = [&](const char* alias) {
            return SqlIdentifier(info.FieldNameByAlias(QString::fromLatin1(alias)), kind);
        };
        // The values are read by position below; position 4 exists only when the description has
        // PREDPR.
        QStringList fields{field("DT"), field("PR_PR"), field("DATE_N"), field("DATE_K")};
        const bool hasPre = info.FindField(QStringLiteral("PREDPR")) != nullptr;
        if (hasPre) fields << field("PREDPR");
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT ") + fields.join(u',')
              << QStringLiteral("FROM ") + SqlIdentifier(info.PhysicalName, kind, true)
              << QStringLiteral("ORDER BY ") + fields[0];
        q.Open();
        for (; !q.Eof(); q.Next()) {
            TKalendItem item;
            item.DT = q.Fields()[0].AsString();
            const TField& pr = q.Fields()[1];
            const QString prText = pr.IsNull() ? QString() : pr.AsString().trimmed();
            bool ok = true;
            item.PR_PR = prText.isEmpty() ? 0 : prText.toInt(&ok);
            if (!ok) continue;
            if (!q.Fields()[2].IsNull()) {
                item.HasDateN = true;
                item.DATE_N = double(DateOf(q.Fields()[2].AsDateTime()));
            }
            if (!q.Fields()[3].IsNull()) {
                item.HasDateK = true;
                item.DATE_K = double(DateOf(q.Fields()[3].AsDateTime()));
            }
            if (hasPre) item.PREDPR = q.Fields()[4].AsString();
            // A row the walk cannot read is left out; the rest of the calendar holds.
            if (!IsKalendRowUsable(item)) continue;
            items.push_back(std::move(item));
        }
        // The walk compares DT as text: the order is made the same whatever the server's
        // collation.
        std::stable_sort(items.begin(), items.end(),
                         [](const TKalendItem& a, const TKalendItem& b) { return a.DT < b.DT; });
    } catch (const std::exception& e) {
        // Drops the rows already read, so that a failure midway does not leave a month with half
        // its holidays.
        items.clear();
        ShowWarning(CalendarMessage(CalendarText::LoadFailed) + QString::fromUtf8(e.what()));
    }
    return items;
}

TKalendMaster& KalendMaster()
{
    static TKalendMaster master;
    return master;
}

bool KalendPresent()
{
    const std::optional<qint32> count = ConfigChangeCount();
    const qint32 now = count.value_or(0);
    // Only a successful open records the count. With a count of 3 and 2 remembered, the table is
    // opened; if that succeeds, 3 is stored and later calls answer true without opening it. A
    // missing count reads as 0 and gives false.
    if (KalendCheckedAt < now) {
        try {
            TXTable t;
            t.LoadTblAlias(kKalend);
            t.Open();
            t.Close();
            KalendCheckedAt = now;
        } catch (...) {
            // Absent until the next parameter load: the weekday rule serves meanwhile.
        }
    }
    return now != 0 && KalendCheckedAt == now;
}

void ResetKalendCheck() { KalendCheckedAt = 0; }

QString CalendarColorText(quint32 color) { return FormatFloatDigits(double(color), 10, 0); }

const std::vector<TParamDef>& CalendarDescripts()
{
    // Entry 0 is the flag and entries 1 to 4 are the colours in the order of
    // kDefaultCalendarColors; reading and writing both rely on i + 1.
    static const std::vector<TParamDef> descripts{
        {QStringLiteral("cfg_DayCounts"), CalendarMessage(CalendarText::DayCountsCaption), 4, true, QStringLiteral("False")},
        {QStringLiteral("cfg_SatColor"), CalendarMessage(CalendarText::SatColorCaption), 2, true, CalendarColorText(kDefaultCalendarColors[0])},
        {QStringLiteral("cfg_HolColor"), CalendarMessage(CalendarText::HolColorCaption), 2, true, CalendarColorText(kDefaultCalendarColors[1])},
        {QStringLiteral("cfg_RestColor"), CalendarMessage(CalendarText::RestColorCaption), 2, true, CalendarColorText(kDefaultCalendarColors[2])},
        {QStringLiteral("cfg_BHolColor"), CalendarMessage(CalendarText::BHolColorCaption), 2, true, CalendarColorText(kDefaultCalendarColors[3])},
    };
    return descripts;
}

TCalendarSettings ReadCalendarSettings()
{
    TCalendarSettings s;
    const std::optional<QStringList> texts = ReadParamTexts(CalendarDescripts());
    if (!texts || texts->size() < 5) return s;
    s.dayCounts = (*texts)[0].trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    for (int i = 0; i < 4; ++i) {
        const QString t = (*texts)[i + 1];
        if (!IsDigitsOnly(t)) continue;
        bool ok = false;
        const quint32 c = t.trimmed().toUInt(&ok);
        // A colour has three bytes, so 16777215 is taken, while 16777216 leaves the default.
        if (ok && c <= 0xFFFFFFu) s.colors[size_t(i)] = c;
    }
    return s;
}

void WriteCalendarSettings(const TCalendarSettings& before, const TCalendarSettings& after,
                           bool withDayCount)
{
    const auto& d = CalendarDescripts();
    if (withDayCount && before.dayCounts != after.dayCounts) WriteParamBool(d[0], after.dayCounts);
    for (size_t i = 0; i < 4; ++i)
        if (before.colors[i] != after.colors[i]) WriteParamText(d[i + 1], CalendarColorText(after.colors[i]));
}
