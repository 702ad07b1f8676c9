// The accounting functions of formulas and the period dates, through the evaluator where a
// user's formula reaches them: the current period set by an override, dates, texts, spans,
// rates, plural forms and GUIDs.

#include "accounting/buh_functions.h"
#include "accounting/buh_period.h"
#include "accounting/gx_noms.h"
#include "commondb/currency_rate.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"

#include <gtest/gtest.h>

namespace {

TMDate D(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

// The formula's value as text (dates as dd.mm.yyyy), or "error: " and the message.
QString Value(const QString& formula)
{
    // Each call uses a new evaluator, so a period date kept by an earlier one does not carry over.
    // Catching the exception turns a failure into text, which lets a table list expected errors in
    // the same column as expected values.
    try {
        TEvaluate ev;
        ev.CalcText(formula);
        if (ev.Result.Type == evtDate) {
            const TMDate d = ev.Result.AsDate();
            return d.IsNull() ? QStringLiteral("null") : ToQDate(d.DateTime()).toString(u"dd.MM.yyyy");
        }
        // A logical result is read as a number, and anything but 0 counts as true.
        if (ev.Result.Type == evtLogical) return ev.Result.AsDouble() != 0 ? QStringLiteral("true") : QStringLiteral("false");
        return ev.Result.AsString();
    } catch (const Exception& e) {
        return QStringLiteral("error: ") + e.Message();
    }
}

// The period text depends on the kind: with quarterly 1 it is the year and a quarter digit, so
// 20032 is the second quarter of 2003; with 0 it is the year and a two-digit month, so 200402 is
// February 2004.
struct FormulaCase {
    qint16 quarterly;
    const char* period;
    const char16_t* formula;
    const char16_t* expected;
};

class AccountingFormulas : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(AccountingFormulas, Compute)
{
    const FormulaCase& c = GetParam();
    // The override must be alive while the formula is computed, so it is a named local that lasts
    // to the end of the test.
    TFakedPeriod period(c.quarterly, QString::fromLatin1(c.period));
    EXPECT_EQ(Value(QString::fromUtf16(c.formula)), QString::fromUtf16(c.expected)) << QString::fromUtf16(c.formula).toStdString();
}

// At width 10 the first two words of the name, 11 characters together, fall into separate
// fragments; at width 40 they stay in one. PeriodPart gives whole years, then the months left,
// then the days left: from 20.03.2020 to 15.05.2021 is 1 year, 1 month up to 20.04.2021, and 25
// days. AddPeriod cuts the day to the length of the target month, so 31.03.2005 less 13 months is
// 29.02.2004.
const FormulaCase kFormulas[] = {
    // Period dates of the current period, month and quarter.
    {1, "20032", u"beg_per", u"01.04.2003"},
    {1, "20032", u"кон_пер", u"30.06.2003"},
    {1, "20034", u"end_per", u"31.12.2003"},
    {0, "200402", u"end_per", u"29.02.2004"},
    {0, "200312", u"кон_пер", u"31.12.2003"},
    {0, "200402", u"нач_пер", u"01.02.2004"},
    {1, "20032", u"beg_per_date([15.11.2005])", u"01.10.2005"},
    {1, "20032", u"кон_пер_дата([15.11.2005])", u"31.12.2005"},
    {0, "200402", u"end_per_date([15.02.2005])", u"28.02.2005"},
    {0, "200402", u"BEG_MONTH('200402')", u"01.02.2004"},
    {0, "200402", u"КОН_МЕС('200402')", u"29.02.2004"},
    {0, "200402", u"END_MONTH('200413')", u"error: Неверный формат месяца, надо: ггггмм"},
    {0, "200402", u"END_MONTH('2004')", u"error: Неверный формат месяца, надо: ггггмм"},
    // Fragments of a text.
    {0, "200402", u"FRAGMENT('Иванов Петр Сидорович', 2, '10')", u"Петр"},
    {0, "200402", u"ФРАГМЕНТ('Иванов Петр Сидорович', 1, '10')", u"Иванов"},
    {0, "200402", u"FRAGMENT('Иванов Петр Сидорович', 3, '10')", u"Сидорович"},
    {0, "200402", u"FRAGMENT('Иванов Петр Сидорович', 4, '10')", u""},
    {0, "200402", u"FRAGMENT('Иванов Петр Сидорович', 0, '10')", u""},
    {0, "200402", u"FRAGMENT('Иванов Петр Сидорович', 2.9, '10')", u"Петр"},
    {0, "200402", u"FRAGMENT('Иванов Петр Сидорович', 2, '10;x')", u"error: Ошибочное использование функции ФРАГМЕНТ"},
    {0, "200402", u"FRAGMENT('Иванов Петр', 1, '40')", u"Иванов Петр"},
    // No separator within the width: the line is cut at the width, blanks kept.
    {0, "200402", u"FRAGMENT('abcdefgh ij', 2, '3')", u"def"},
    {0, "200402", u"FRAGMENT('a,b', 1, '1')", u"a,"},
    // Similarity, with the default degree.
    {0, "200402", u"LIKE_ME(' Иванов', 'ИВАНОВ')", u"true"},
    {0, "200402", u"ПОХОЖИ('Иванов', 'Петров', 0.9)", u"false"},
    // Years, months and days between dates.
    {0, "200402", u"PeriodPart([15.03.2020], [20.05.2021], 1)", u"1"},
    {0, "200402", u"PeriodPart([15.03.2020], [20.05.2021], 2)", u"2"},
    {0, "200402", u"PeriodPart([15.03.2020], [20.05.2021], 3)", u"5"},
    {0, "200402", u"PeriodPart([20.03.2020], [15.05.2021], 1)", u"1"},
    {0, "200402", u"PeriodPart([20.03.2020], [15.05.2021], 2)", u"1"},
    {0, "200402", u"ЧАСТЬ_ПЕРИОДА([20.03.2020], [15.05.2021], 3)", u"25"},
    {0, "200402", u"PeriodPart([31.01.2021], [01.03.2021], 1)", u"0"},
    {0, "200402", u"PeriodPart([31.01.2021], [01.03.2021], 2)", u"1"},
    {0, "200402", u"PeriodPart([31.01.2021], [01.03.2021], 3)", u"1"},
    {0, "200402", u"PeriodPart([15.03.2020], [20.05.2021], 4)", u"0"},
    {0, "200402", u"PeriodPart([15.03.2020], [15.03.2020], 3)", u"0"},
    {0, "200402", u"PeriodPart([20.05.2021], [15.03.2020], 1)", u"0"},
    // A span across the new year: the month before January is December.
    {0, "200402", u"PeriodPart([20.11.2020], [10.01.2021], 3)", u"21"},
    // Years and months added.
    {0, "200402", u"AddPeriod([31.01.2005], 0, 1)", u"28.02.2005"},
    {0, "200402", u"ДОБАВИТЬ_ПЕРИОД([15.11.2005], 1, 3)", u"15.02.2007"},
    {0, "200402", u"AddPeriod([15.01.2005], 0, -1)", u"15.12.2004"},
    {0, "200402", u"AddPeriod([15.01.2005], 0, 0)", u"15.01.2005"},
    {0, "200402", u"AddPeriod([31.03.2005], 0, -13)", u"29.02.2004"},
    {0, "200402", u"AddPeriod([15.01.2005], -1, 24)", u"15.01.2006"},
    {0, "200402", u"AddPeriod([15.01.9999], 1, 0)", u"error: Дата вне допустимого диапазона"},
    // Plural forms and the day-count argument check.
    {0, "200402", u"PADEGI('@ день;@ дня;@ дней', 21)", u"21 день"},
    {0, "200402", u"ПАДЕЖИ('@ день;@ дня;@ дней', 13)", u"13 дней"},
    {0, "200402", u"PADEGI('@ день;@ дня;@ дней', 104)", u"104 дня"},
    {0, "200402", u"DaysInPeriod([01.01.2024], [31.01.2024], 4)",
     u"error: Функция DaysInPeriod: задано неверное число дней в неделю"},
};

// Without a name function gtest numbers the cases by position, so a row inserted in the middle
// renames the tests after it.
INSTANTIATE_TEST_SUITE_P(Cases, AccountingFormulas, ::testing::ValuesIn(kFormulas));

TEST(AccountingPeriod, FirstMonthAndBoundsFollowTheKind)
{
    {
        TFakedPeriod period(1, QStringLiteral("20032"));
        EXPECT_EQ(BuhPeriodYear(), 2003);
        // For a quarterly period this is the number of the quarter, not of a month. The first
        // month follows from it: quarter 2 starts in month (2 - 1) * 3 + 1 = 4.
        EXPECT_EQ(BuhPeriodMonth(), 2);
        EXPECT_EQ(BuhPeriodFirstMonth(), 4);
        TMDate first, last;
        // A null date asks for the bounds of the current period; a real date asks for those of the
        // period that contains it, so 31.08.2006 gives the third quarter.
        PeriodBounds(first, last, TMDate());
        EXPECT_EQ(first, D(2003, 4, 1));
        EXPECT_EQ(last, D(2003, 6, 30));
        PeriodBounds(first, last, D(2006, 8, 31));
        EXPECT_EQ(first, D(2006, 7, 1));
        EXPECT_EQ(last, D(2006, 9, 30));
    }
    // The quarterly override ended with the block above, and the same functions now work by
    // months.
    TFakedPeriod months(0, QStringLiteral("200601"));
    TMDate first, last;
    PeriodBounds(first, last, D(2006, 1, 31));
    EXPECT_EQ(first, D(2006, 1, 1));
    EXPECT_EQ(last, D(2006, 1, 31));
    // Unlike PeriodBounds, these two do not fall back to the current period: a null date stays
    // null.
    EXPECT_TRUE(PeriodBegDate(TMDate()).IsNull());
    EXPECT_TRUE(PeriodEndDate(TMDate()).IsNull());
}

// The period an operation's number is unique in: the year and first month of its date's
// accounting period, four and two digits.
TEST(AccountingPeriod, TheOperationNumbersPeriodIsItsFirstMonthInDigits)
{
    struct Case {
        qint16 quarterly;
        TMDate date;
        const char* expected;
    };
    // The quarterly rows give the first month of the quarter, so 31.12.2024 becomes 202410. Short
    // years are filled with zeros to four digits (987 becomes 0987), and a null date gives an
    // empty text.
    const Case cases[] = {
        {0, D(2024, 3, 15), "202403"}, {0, D(2024, 12, 31), "202412"}, {1, D(2024, 5, 20), "202404"},
        {1, D(2024, 12, 31), "202410"}, {0, D(987, 1, 1), "098701"},   {0, D(5, 9, 30), "000509"},
        {1, D(9999, 11, 30), "999910"}, {0, D(9999, 12, 31), "999912"}, {0, TMDate(), ""},
    };
    for (const Case& c : cases) {
        // The override is here for the kind alone. Its own period lies in 2006, which appears in
        // none of the expected texts, because the result follows the date passed in.
        TFakedPeriod period(c.quarterly, c.quarterly ? QStringLiteral("20061") : QStringLiteral("200601"));
        EXPECT_EQ(GxNomsPeriod(c.date), QLatin1String(c.expected)) << c.expected;
    }
}

TEST(AccountingPeriod, APeriodTextThatNamesNoPeriodIsRefusedWithTheText)
{
    struct Case {
        qint16 quarterly;
        const char* period;
    };
    // The texts fail in different ways: month 13, quarter 5, a length that does not fit the kind,
    // a letter among the digits, and nothing at all.
    for (const Case& c : {Case{0, "200413"}, Case{0, "2004"}, Case{0, "20041"}, Case{1, "20035"}, Case{1, "200301"},
                          Case{0, "20x401"}, Case{0, ""}}) {
        TFakedPeriod period(c.quarterly, QString::fromLatin1(c.period));
        // A function that is given its date needs the kind but not the period text, so it still
        // works under a bad one. 01.01.2005 begins both a month and a quarter, so one expected
        // value serves both kinds.
        EXPECT_EQ(Value(QStringLiteral("beg_per_date([01.01.2005]) + 0")), QStringLiteral("01.01.2005"));
        try {
            // The bad text is accepted when the override is made and raises an error once the
            // current period's dates are asked for. ADD_FAILURE is reached if nothing is thrown.
            BuhPeriodEndDate();
            ADD_FAILURE() << c.period;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Неверный отчетный период: '") + QString::fromLatin1(c.period) + u'\'');
        }
    }
}

TEST(AccountingPeriod, OverridesNestAndRestoreWhatTheyReplaced)
{
    TFakedPeriod outer(1, QStringLiteral("20041"));
    {
        // The inner override changes the kind as well as the period, so the checks after the block
        // show that both come back.
        TFakedPeriod inner(0, QStringLiteral("200507"));
        EXPECT_EQ(BuhPeriodBegDate(), D(2005, 7, 1));
        EXPECT_EQ(BuhPeriodIsQuarterly(), 0);
    }
    // The flag stays set after the inner override ends, because the outer one is still alive.
    EXPECT_TRUE(BuhParams().Overridden);
    EXPECT_EQ(BuhPeriodIsQuarterly(), 1);
    EXPECT_EQ(BuhPeriodEndDate(), D(2004, 3, 31));
}

TEST(AccountingFunctionSets, AreRegisteredWithTheirNamesCaptionsAndParameters)
{
    // The latin and local names must lead to one and the same entry. The argument count includes
    // arguments that have a default: LIKE_ME has 3, although a formula may pass 2.
    struct Case {
        const char16_t* latin;
        const char16_t* local;
        quint8 result;
        int args;
        int group;
        const char16_t* caption;
    };
    const Case cases[] = {
        {u"beg_per", u"нач_пер", evtDate, 0, 2, u"Дата начала отчетного периода"},
        {u"LookSQL", u"РАСШИФР", evtString, 2, 4, u"Расшифровка значения по справочнику"},
        {u"LIKE_ME", u"ПОХОЖИ", evtLogical, 3, 4, u"Сравнение двух строк на похожесть"},
        {u"DaysInPeriod", u"ДНЕЙ_В_ПЕРИОДЕ", evtNumber, 3, 4,
         u"Число дней за период. Параметры: дата начала, дата окончания, дней в неделю"},
        {u"CreateGUID", u"СоздатьGUID", evtString, 0, 4, u"Создание 36-символьного уникального идентификатора"},
    };
    TEvaluate ev;
    for (const Case& c : cases) {
        TEvId* id = ev.FindId(QString::fromUtf16(c.latin));
        // The assertion stops the test before the null pointer would be used below.
        ASSERT_NE(id, nullptr) << QString::fromUtf16(c.latin).toStdString();
        EXPECT_EQ(ev.FindId(QString::fromUtf16(c.local)), id);
        EXPECT_FALSE(id->IsHidden());
        EXPECT_EQ(id->ResultType(), c.result);
        EXPECT_EQ(id->ArgCount(), c.args);
        EXPECT_EQ(id->Group().Kind, c.group);
        EXPECT_EQ(id->Caption(), QString::fromUtf16(c.caption));
    }
    EXPECT_EQ(ev.FindId(QStringLiteral("beg_per"))->Group().Caption, QStringLiteral("Параметры конфигурации"));
    // Arg counts from 0, so this is the third argument, the degree used when a formula leaves it
    // out.
    EXPECT_EQ(ev.FindId(QStringLiteral("LIKE_ME"))->Arg(2).Default, QStringLiteral("0.7"));
    EXPECT_NE(dynamic_cast<TEvIdMem*>(ev.FindId(QStringLiteral("end_per"))), nullptr);
}

// The same evaluator goes on answering 01.01.2004 after the period has changed. The order of the
// checks matters: Value starts a new evaluator, at which the period is read again, so it comes
// after the second look at ev.
TEST(AccountingFunctions, BeginningOfThePeriodIsKeptUntilAnEvaluatorBeginsAnew)
{
    TFakedPeriod first(0, QStringLiteral("200401"));
    TEvaluate ev;
    ev.CalcText(QStringLiteral("beg_per"));
    EXPECT_EQ(ev.Result.AsDate(), D(2004, 1, 1));
    {
        TFakedPeriod changed(0, QStringLiteral("200502"));
        ev.CalcText(QStringLiteral("beg_per"));
        EXPECT_EQ(ev.Result.AsDate(), D(2004, 1, 1));
        EXPECT_EQ(Value(QStringLiteral("beg_per")), QStringLiteral("01.02.2005"));
    }
}

TEST(AccountingFunctions, RateOnDateAsksTheRegisteredReader)
{
    // The reader is shared by the whole process. The test takes it out, keeps it in previous and
    // puts it back at the end; the checks between are EXPECT, which do not leave the test early,
    // so a failed one does not skip that step.
    TCurrencyRateReader previous = SetCurrencyRateReader(nullptr);
    EXPECT_EQ(Value(QStringLiteral("KURS_ON_DATE('840', [05.03.2024])")),
              QStringLiteral("error: Нет данных о курсе валюты c кодом 840\nна ") + D(2024, 3, 5).AsText() +
                  QStringLiteral(" или более раннюю дату"));
    // This reader knows one currency, from 01.03.2024 on. Returning false means that there is no
    // rate, and the formula then reports the same error as with no reader set, as the date in
    // February shows.
    SetCurrencyRateReader([](const QString& code, const TMDate& date, double& rate) {
        if (code != u"840" || date < TMDate(EncodeDate(2024, 3, 1), false)) return false;
        rate = 91.3251;
        return true;
    });
    EXPECT_EQ(Value(QStringLiteral("КУРС_НА_ДАТУ('840', [05.03.2024]) * 100")), QStringLiteral("9132.51"));
    EXPECT_TRUE(Value(QStringLiteral("KURS_ON_DATE('840', [05.02.2024])")).startsWith(u"error: Нет данных о курсе валюты c кодом 840"));
    SetCurrencyRateReader(previous);
}

TEST(AccountingFunctions, GuidsAreFreshUpperCaseAndWithoutBraces)
{
    const QString a = Value(QStringLiteral("CreateGUID"));
    const QString b = Value(QStringLiteral("СоздатьGUID"));
    // The count is 32 hexadecimal digits and 4 dashes, which leaves no room for braces. It is an
    // ASSERT because the loop below relies on the text being whole.
    ASSERT_EQ(a.size(), 36);
    EXPECT_NE(a, b);
    for (int i = 0; i < a.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(a[i], u'-');
        else
            EXPECT_TRUE(QStringLiteral("0123456789ABCDEF").contains(a[i])) << a.toStdString();
    }
}

// The working-day count over calendar rows held in memory.
TKalDay Day(const char* dt, int kind, QDate from = {}, QDate to = {})
{
    TKalDay d;
    // The form of the text decides what the entry covers: 03.01 stands for that day in any year,
    // 03.01.2024 for the one date.
    d.DT = QString::fromLatin1(dt);
    d.PR_PR = kind;
    // A date left out keeps its flag unset, and the entry is then open on that side: with a start
    // of 01.01.2025 and no end it holds from that day on.
    if (from.isValid()) {
        d.HasDateN = true;
        d.DATE_N = double(FromQDate(from));
    }
    if (to.isValid()) {
        d.HasDateK = true;
        d.DATE_K = double(FromQDate(to));
    }
    return d;
}

// The four numbers are the expected counts for a week of 5, 6 and 7 days and for the plain count
// of days, which is asked for with 0.
struct DaysCase {
    const char* name;
    TMDate start, end;
    std::vector<TKalDay> calendar;
    int five, six, seven, all;
};

class WorkingDays : public ::testing::TestWithParam<DaysCase> {};

TEST_P(WorkingDays, CountByTheWeek)
{
    const DaysCase& c = GetParam();
    // The calendar rows are passed in directly, so the count is tested without a database.
    EXPECT_EQ(DaysInPeriod(c.start, c.end, 5, c.calendar), c.five);
    EXPECT_EQ(DaysInPeriod(c.start, c.end, 6, c.calendar), c.six);
    EXPECT_EQ(DaysInPeriod(c.start, c.end, 7, c.calendar), c.seven);
    EXPECT_EQ(DaysInPeriod(c.start, c.end, 0, c.calendar), c.all);
}

// Both ends of the span are counted, so a single day gives 1 and an end before the start gives 0.
// In SundayHolidayCarries the holiday lies one day before the span and still takes Monday away: 5
// - 1 = 4 and 6 - 1 = 5. In DatedKinds the five-day week loses Wednesday and gains Saturday, 5 - 1
// + 1 = 5, while the six-day week, which has Saturday anyway, only loses a day, 6 - 1 = 5.
const DaysCase kDays[] = {
    // 01.01.2024 is a Monday.
    {"EmptyCalendarWeek", D(2024, 1, 1), D(2024, 1, 7), {}, 5, 6, 7, 7},
    {"EndBeforeStart", D(2024, 1, 7), D(2024, 1, 1), {}, 0, 0, 0, 0},
    {"OneDay", D(2024, 1, 3), D(2024, 1, 3), {}, 1, 1, 1, 1},
    // A yearly holiday on Wednesday 03.01.2024 counts in no week but the plain day count.
    {"YearlyHoliday", D(2024, 1, 1), D(2024, 1, 7), {Day("03.01", 1)}, 4, 5, 6, 7},
    // A dated working day overrides the yearly holiday of the same day.
    {"DatedOverridesYearly", D(2024, 1, 1), D(2024, 1, 7), {Day("03.01", 3), Day("03.01.2024", 1)}, 5, 6, 7, 7},
    // The yearly entry holds only within its validity dates.
    {"OutsideValidity", D(2024, 1, 1), D(2024, 1, 7), {Day("03.01", 3, QDate(2025, 1, 1), QDate())}, 5, 6, 7, 7},
    // A holiday on Sunday 07.01.2024 moves a day off onto Monday 08.01.
    {"SundayHolidayCarries", D(2024, 1, 8), D(2024, 1, 14), {Day("07.01", 3)}, 4, 5, 7, 7},
    // A working Saturday, and a day off on a weekday that only the seven-day week counts.
    {"DatedKinds", D(2024, 4, 22), D(2024, 4, 28), {Day("27.04.2024", 1), Day("24.04.2024", 0)}, 5, 5, 7, 7},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores, or gtest rejects it.
INSTANTIATE_TEST_SUITE_P(Calendars, WorkingDays, ::testing::ValuesIn(kDays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
