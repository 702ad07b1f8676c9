// The month walk of the production calendar, the rows it reads from KALEND, and the user's
// calendar settings.

#include "commondb/calendar.h"
#include "commondb_fixture.h"
#include "memory_params.h"
#include "support/scripted_prompts.h"

#include "platform/base/date_time.h"

#include <gtest/gtest.h>

namespace {

TKalendItem Row(const char* dt, int kind, const char* pre = "")
{
    TKalendItem i;
    i.DT = QString::fromLatin1(dt);
    i.PR_PR = kind;
    i.PREDPR = QString::fromLatin1(pre);
    return i;
}

// An invalid date leaves that side of the range open: its flag stays unset and no value is stored.
TKalendItem Ranged(const char* dt, int kind, QDate from, QDate to)
{
    TKalendItem i = Row(dt, kind);
    if (from.isValid()) {
        i.HasDateN = true;
        i.DATE_N = double(FromQDate(from));
    }
    if (to.isValid()) {
        i.HasDateK = true;
        i.DATE_K = double(FromQDate(to));
    }
    return i;
}

// In the cases below a working day has type 3 and kind 1, a Saturday 2 and 2, a Sunday or day off
// 1 and 0, and a holiday 1 and 3. The pre-holiday mark is separate and can fall on a Saturday too.
struct DayExpect {
    int day;
    int dayType;
    int dayKind;
    bool preHoliday;
};

// The days list names only the days a rule touches and a few neighbours; workDays covers the whole
// month and so catches a stray change on a day not listed.
struct WalkCase {
    const char* name;
    int year;
    int month;
    std::vector<TKalendItem> rows;
    int workDays;
    std::vector<DayExpect> days;
};

class CalendarWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CalendarWalk, MarksDaysAndCountsWorkingDays)
{
    const WalkCase& c = GetParam();
    std::vector<TKalendItem> rows = c.rows;
    // Sorts by the text of DT, which puts 08.03 ahead of 08.03.2024, so the annual row comes
    // before the dated one that overrides it.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.DT < b.DT; });
    const TCalendarMonth m = BuildCalendarMonth(c.year, c.month, rows);
    EXPECT_EQ(m.WorkDays, c.workDays);
    EXPECT_EQ(m.DaysInMonth, DaysInMonth(c.year, c.month));
    for (const DayExpect& e : c.days) {
        // Days is indexed from 0, so day 1 is element 0.
        const TCalendarDay& d = m.Days[size_t(e.day - 1)];
        SCOPED_TRACE(e.day);
        EXPECT_EQ(d.Day, e.day);
        EXPECT_EQ(d.DayType, e.dayType);
        EXPECT_EQ(d.DayKind, e.dayKind);
        EXPECT_EQ(d.PreHoliday, e.preHoliday);
    }
}

// Only days of type 3 enter workDays. November 2017 has 22 weekdays; the holiday on Saturday the
// 4th turns Monday the 6th into a Saturday-type day, which leaves 21. In DatedKinds the working
// Saturday and the Monday off cancel out, and April keeps its 22.
const WalkCase kWalks[] = {
    // April 2024 starts on a Monday and has 30 days.
    {"WeekdayRuleAlone", 2024, 4, {}, 22, {{1, 3, 1, false}, {6, 2, 2, false}, {7, 1, 0, false}, {30, 3, 1, false}}},
    // 04.11.2018 is a Sunday: the Monday after it is a day off, the Saturday before a
    // pre-holiday day.
    {"HolidayOnSunday", 2018, 11, {Row("04.11", 3)}, 21, {{3, 2, 2, true}, {4, 1, 3, false}, {5, 1, 0, false}, {6, 3, 1, false}}},
    // 04.11.2017 is a Saturday: the Monday after it becomes a Saturday-type day.
    {"HolidayOnSaturday", 2017, 11, {Row("04.11", 3)}, 21, {{3, 3, 1, true}, {4, 1, 3, false}, {5, 1, 0, false}, {6, 2, 2, false}, {7, 3, 1, false}}},
    // 31.03.2024 is a Sunday in the days before April: 1 April is a day off.
    {"HolidayBeforeTheMonth", 2024, 4, {Row("31.03", 3)}, 21, {{1, 1, 0, false}, {2, 3, 1, false}}},
    // 01.05.2024 is the 1st of the next month: the last day of April is pre-holiday.
    {"HolidayAfterTheMonth", 2024, 4, {Row("01.05", 3)}, 22, {{30, 3, 1, true}}},
    // A dated row overrides the annual one of the same day.
    {"DatedRowOverridesAnnual", 2024, 3, {Row("08.03", 3), Row("08.03.2024", 1)}, 21, {{7, 3, 1, false}, {8, 3, 1, false}}},
    {"AnnualRowHolds", 2024, 3, {Row("08.03", 3)}, 20, {{7, 3, 1, true}, {8, 1, 3, false}}},
    // A working Saturday, a pre-holiday mark of the row itself, and a dated day off.
    {"DatedKinds", 2024, 4, {Row("27.04.2024", 1, "+"), Row("29.04.2024", 0)}, 22, {{27, 3, 1, true}, {29, 1, 0, false}}},
    // Rows outside their range are ignored; inside it they hold.
    {"RangeExcludes", 2024, 3, {Ranged("08.03", 3, QDate(2025, 1, 1), QDate())}, 21, {{8, 3, 1, false}}},
    {"RangeIncludes", 2024, 3, {Ranged("08.03", 3, QDate(2020, 1, 1), QDate(2024, 12, 31))}, 20, {{8, 1, 3, false}}},
    {"RangeEndedBefore", 2024, 3, {Ranged("08.03", 3, QDate(), QDate(2024, 3, 7))}, 21, {{8, 3, 1, false}}},
    // February of a leap year.
    {"LeapFebruary", 2024, 2, {Row("23.02", 3)}, 20, {{22, 3, 1, true}, {23, 1, 3, false}, {29, 3, 1, false}}},
};

// The case name becomes part of the test name, so names must be unique and contain no blanks or
// dashes.
INSTANTIATE_TEST_SUITE_P(Months, CalendarWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

// DT has to be exactly dd.mm or dd.mm.yyyy and name a day that exists. 29.02 passes without a
// year, since some years have it, while 29.02.2023 does not. The kind must lie between 0 and 3.
TEST(KalendRows, OnlyDayMonthFormsWithKnownKindsAreUsable)
{
    const struct {
        const char* dt;
        int kind;
        bool usable;
    } cases[] = {
        {"01.01", 3, true},       {"01.01.2024", 0, true}, {"29.02", 3, true},  {"29.02.2024", 3, true},
        {"29.02.2023", 3, false}, {"1.1", 3, false},       {"01-01", 3, false}, {"32.01", 3, false},
        {"01.13", 3, false},      {"01.01.24", 3, false},  {"", 3, false},      {"01.01", 4, false},
        {"01.01", -1, false},     {"аб.01", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        EXPECT_EQ(IsKalendRowUsable(Row(c.dt, c.kind)), c.usable);
    }
}

// KALEND on each server: the rows the dialog reads, malformed ones left out.
class KalendTable : public CommonDbTest {
protected:
    // The columns F_DT and F_PR are named differently from the described fields, so loading works
    // only if it goes through the description. The order of the AddField calls must match the
    // order of values in the rows.
    void MakeKalend(bool withPre)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("KALEND"));
        AddField(info, "DT", 1, 10)->FieldName = "F_DT";
        AddField(info, "PR_PR", 1, 2)->FieldName = "F_PR";
        AddField(info, "DATE_N", 2);
        AddField(info, "DATE_K", 2);
        if (withPre) AddField(info, "PREDPR", 1, 1);
        // Three rows are usable and three are not: a date in words, a kind out of range and a kind
        // that is no number. The usable ones are stored out of order so that the sorting shows.
        std::vector<QVariantList> rows = {
            {QStringLiteral("08.03"), QStringLiteral("3"), QVariant(), QVariant()},
            {QStringLiteral("07.03.2024"), QStringLiteral(" "), QDate(2024, 1, 1), QDate(2024, 12, 31)},
            {QStringLiteral("8 марта"), QStringLiteral("3"), QVariant(), QVariant()},
            {QStringLiteral("09.03"), QStringLiteral("7"), QVariant(), QVariant()},
            {QStringLiteral("10.03"), QStringLiteral("x"), QVariant(), QVariant()},
            {QStringLiteral("01.01"), QVariant(), QVariant(), QVariant()},
        };
        // The extra field needs a value in every row, so the fifth one is appended only when
        // PREDPR was described.
        if (withPre)
            for (auto& r : rows) r << (r[0].toString() == u"07.03.2024" ? QStringLiteral("+") : QString());
        MakeTable(info, rows);
    }
    ScriptedPrompts prompts;
};

// A blank kind and a null kind both read as 0, a day off. Rows that cannot be used are left out
// silently: no message box appears.
TEST_P(KalendTable, LoadsUsableRowsInDayOrder)
{
    MakeKalend(true);
    TKalendMaster master;
    const std::vector<TKalendItem> rows = master.Load();
    // Fatal on purpose, because the lines below index the rows directly.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].DT, u"01.01");
    EXPECT_EQ(rows[0].PR_PR, 0);
    EXPECT_EQ(rows[1].DT, u"07.03.2024");
    EXPECT_EQ(rows[1].PR_PR, 0);
    EXPECT_EQ(rows[1].PREDPR, u"+");
    EXPECT_TRUE(rows[1].HasDateN);
    EXPECT_EQ(ToQDate(TDateTime(rows[1].DATE_K)), QDate(2024, 12, 31));
    EXPECT_EQ(rows[2].DT, u"08.03");
    EXPECT_FALSE(rows[2].HasDateN);
    EXPECT_TRUE(prompts.shown().empty());
}

// PREDPR is optional. Without it the same three rows load and the mark is empty.
TEST_P(KalendTable, LoadsWithoutThePreHolidayField)
{
    MakeKalend(false);
    TKalendMaster master;
    const std::vector<TKalendItem> rows = master.Load();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1].PREDPR.isEmpty());
}

TEST_P(KalendTable, UnreadableTableWarnsAndGivesNoRows)
{
    TTblInfo info;
    Describe(info, QStringLiteral("KALEND"));
    AddField(info, "DT", 1, 10);
    GetTblMan()->SaveTblInfo(info, false);  // described, but without PR_PR and no table
    // The answer is queued before Load because the warning opens inside it. Load then returns no
    // rows instead of raising the error.
    prompts.Answer(mrOk, QStringLiteral("праздничных"));
    TKalendMaster master;
    EXPECT_TRUE(master.Load().empty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(u"Ошибка при загрузке праздничных дней:\n"));
}

// Runs each KalendTable test once per server and puts the driver into the test name.
INSTANTIATE_TEST_SUITE_P(Servers, KalendTable, kBothServers, XTableDriverName);

TEST(CalendarSettings, ReadInOneBatchWithDefaultsAndBadColoursIgnored)
{
    MemoryParams params;
    params.values[QStringLiteral("cfg_DayCounts")] = QStringLiteral("True");
    // A colour that is not a number is ignored and the default stays, while leading blanks, as in
    // the next value, do no harm.
    params.values[QStringLiteral("cfg_HolColor")] = QStringLiteral("красный");
    params.values[QStringLiteral("cfg_BHolColor")] = QStringLiteral("  12345");
    const TCalendarSettings s = ReadCalendarSettings();
    // All settings come from a single batch read, not one read per setting.
    EXPECT_EQ(params.batchReads, 1);
    EXPECT_TRUE(s.dayCounts);
    EXPECT_EQ(s.colors[0], 65535u);
    EXPECT_EQ(s.colors[1], 255u);
    EXPECT_EQ(s.colors[3], 12345u);
    // Default colours are kept as text, right-aligned to ten characters, the same form in which
    // changed colours are written.
    EXPECT_EQ(CalendarDescripts()[1].defaultText, u"     65535");
}

TEST(CalendarSettings, WritesOnlyWhatChanged)
{
    MemoryParams params;
    TCalendarSettings before;
    TCalendarSettings after = before;
    // Equal settings write nothing, even with the flag set.
    WriteCalendarSettings(before, after, true);
    EXPECT_TRUE(params.writes.isEmpty());
    after.colors[2] = 128;
    after.dayCounts = true;
    // With the flag false the changed dayCounts is held back and only the colour is written; 128
    // is padded with seven blanks to ten characters.
    WriteCalendarSettings(before, after, false);
    EXPECT_EQ(params.writes, QStringList{QStringLiteral("cfg_RestColor=       128")});
    params.writes.clear();
    // Writing does not update before, so the same difference is found again, this time with
    // dayCounts included.
    WriteCalendarSettings(before, after, true);
    EXPECT_EQ(params.writes, (QStringList{QStringLiteral("cfg_DayCounts=True"), QStringLiteral("cfg_RestColor=       128")}));
}

}  // namespace
