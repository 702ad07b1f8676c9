// A date bound as a parameter finds the same rows on every driver, whichever setter bound it
// and whether the column is a DATE or a TIMESTAMP.

#include "driver_fixture.h"
#include "platform/db/db_value.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <functional>

class BoundDatesTest : public DriverTest {};

namespace {

using Setter = std::function<void(TParam&, TDateTime)>;

// The name is more than a label for messages: the test also uses it to skip the setters that
// cannot carry a time.
struct NamedSetter {
    const char* name;
    Setter set;
};

// The roads a day reaches a parameter by; a moment with a time takes only the last two.
const NamedSetter kDaySetters[] = {
    {"SetAsDate(QDate)", [](TParam& p, TDateTime d) { p.SetAsDate(ToQDate(d)); }},
    {"SetAsDate(TDateTime)", [](TParam& p, TDateTime d) { p.SetAsDate(d); }},
    {"SetValue(QDate)", [](TParam& p, TDateTime d) { p.SetValue(ToQDate(d)); }},
    {"SetAsDateTime", [](TParam& p, TDateTime d) { p.SetAsDateTime(d); }},
    {"SetAsVariant", [](TParam& p, TDateTime d) { p.SetAsVariant(Variant(d)); }},
};

// A day of March 2024, with the time added as a fraction of a day. At(2, 10, 30) is 2 March plus
// 630 / 1440, or 0.4375.
TDateTime At(int day, int hour = 0, int minute = 0)
{
    return TDateTime(double(EncodeDate(2024, 3, day)) + (hour * 60 + minute) / 1440.0);
}

}  // namespace

TEST_P(BoundDatesTest, DayAndMomentParametersMatchDateAndTimestampColumns)
{
    const QString t = UniqueTestName(QStringLiteral("DAYS"));
    {
        TTable table;
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        table.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        table.FieldDefs().Add(QStringLiteral("D"), ftDate);
        table.FieldDefs().Add(QStringLiteral("DT"), ftDateTime);
        table.IndexDefs().Add(QString(), QStringLiteral("ID"), ixPrimary | ixUnique);
        table.CreateTable();
        table.Open();
        // Rows 1 and 3 fall on midnight and row 2 at 10:30, so a day bound as midnight equals DT
        // in the outer rows but not in the middle one.
        const TDateTime moments[] = {At(1), At(2, 10, 30), At(3)};
        for (int i = 0; i < 3; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("ID")).SetAsInteger(i + 1);
            // The floor removes the time, so D receives a whole day: row 2 stores 2 March here and
            // 2 March 10:30 in DT.
            table.FieldByName(QStringLiteral("D")).SetAsDateTime(TDateTime(std::floor(double(moments[i]))));
            table.FieldByName(QStringLiteral("DT")).SetAsDateTime(moments[i]);
            table.Post();
        }
    }
    struct Case {
        const char* where;
        TDateTime p, q;
        bool withTime;
        const char* ids;
    };
    // The same range gives different rows by column: from 1 to 2 March, D finds rows 1 and 2, but
    // DT finds only row 1, because the upper bound is midnight and 10:30 lies after it.
    const Case cases[] = {
        {"D = :P", At(2), {}, false, "2"},
        {"D >= :P", At(2), {}, false, "2,3"},
        {"D BETWEEN :P AND :Q", At(1), At(2), false, "1,2"},
        {"DT = :P", At(1), {}, false, "1"},
        {"DT = :P", At(3), {}, false, "3"},
        {"DT >= :P", At(2), {}, false, "2,3"},
        {"DT BETWEEN :P AND :Q", At(1), At(2), false, "1"},
        {"DT BETWEEN :P AND :Q", At(2), At(3), false, "2,3"},
        {"DT = :P", At(2, 10, 30), {}, true, "2"},
        {"DT > :P", At(2, 10, 0), {}, true, "2,3"},
        {"DT BETWEEN :P AND :Q", At(1, 0, 1), At(2, 23, 59), true, "2"},
    };
    for (const Case& c : cases) {
        for (const NamedSetter& s : kDaySetters) {
            const std::string setter = s.name;
            // The prefix test also matches SetAsDateTime, hence the exception for it. With the
            // next line, cases with a time run only through SetAsDateTime and SetAsVariant; the
            // others would drop the time and find other rows.
            if (c.withTime && setter.rfind("SetAsDate", 0) == 0 && setter != "SetAsDateTime") continue;
            if (c.withTime && setter == "SetValue(QDate)") continue;
            TQuery q;
            q.DatabaseName = Db().DatabaseName;
            q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID").arg(t, QString::fromUtf8(c.where))};
            s.set(q.ParamByName(QStringLiteral("P")), c.p);
            // Most conditions have no :Q, and their q stays unset. The parameters come from the
            // SQL text, so it must be assigned before they are looked up.
            if (q.Params().FindParam(QStringLiteral("Q"))) s.set(q.ParamByName(QStringLiteral("Q")), c.q);
            q.Open();
            QStringList ids;
            for (; !q.Eof(); q.Next()) ids.append(q.Fields()[0].AsString());
            EXPECT_EQ(ids.join(QLatin1Char(',')).toStdString(), c.ids) << c.where << " through " << setter;
        }
    }
}

TEST(BoundDates, ADateVariantGivesADateParameter)
{
    // A parameter with no type takes it from the variant: a whole day gives ftDate, a moment with
    // a time ftDateTime. A type set beforehand stays, even when the variant holds only a day.
    TParam day, moment, typed;
    day.SetAsVariant(Variant(EncodeDate(2024, 3, 2)));
    EXPECT_EQ(day.DataType, ftDate);
    EXPECT_EQ(day.Value().typeId(), QMetaType::QDate);
    moment.SetAsVariant(Variant(At(2, 10, 30)));
    EXPECT_EQ(moment.DataType, ftDateTime);
    typed.DataType = ftDateTime;
    typed.SetAsVariant(Variant(EncodeDate(2024, 3, 2)));
    EXPECT_EQ(typed.DataType, ftDateTime);
}

// The texts SQLite holds for dates and times read back as the values they stand for; a text
// that is no date stays the text.
TEST(BoundDates, StoredTextsReadAsDatesAndTimes)
{
    struct Case {
        const char* stored;
        TFieldType type;
        QVariant expected;
    };
    // The reading is strict. 30 February, missing leading zeros and the dotted order stay text. A
    // date field drops the time; a date and time field given only a day reads midnight. Seconds
    // may be missing after a date, but a time alone needs them: "13:45" stays text.
    const Case cases[] = {
        {"2024-02-29", ftDate, QDate(2024, 2, 29)},
        {"2024-02-29 13:45:10.250", ftDate, QDate(2024, 2, 29)},
        {"2024-02-30", ftDate, QStringLiteral("2024-02-30")},
        {"2024-2-9", ftDate, QStringLiteral("2024-2-9")},
        {"29.02.2024", ftDate, QStringLiteral("29.02.2024")},
        {"2024-02-29", ftDateTime, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2024-02-29 13:45:10.250", ftDateTime, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250))},
        {"2024-02-29T13:45:10", ftDateTime, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))},
        {"2024-02-29 13:45", ftDateTime, QDateTime(QDate(2024, 2, 29), QTime(13, 45))},
        {"2024-02-29 25:45", ftDateTime, QStringLiteral("2024-02-29 25:45")},
        {"2024-02-29x13:45", ftDateTime, QStringLiteral("2024-02-29x13:45")},
        {"13:45:10", ftTime, QTime(13, 45, 10)},
        {"13:45:10.005", ftTime, QTime(13, 45, 10, 5)},
        {"13:45", ftTime, QStringLiteral("13:45")},
        {"1a:45:10", ftTime, QStringLiteral("1a:45:10")},
    };
    for (const Case& c : cases) {
        const QVariant got = FromStoredValue(QString::fromLatin1(c.stored), c.type);
        EXPECT_EQ(got, c.expected) << c.stored;
        // The type is checked separately, so the result does not depend on how QVariant compares
        // values of different types.
        EXPECT_EQ(got.typeId(), c.expected.typeId()) << c.stored;
    }
}

// The TEST_P above runs once for each driver listed here. The plain tests need no database and use
// the suite name BoundDates, since GoogleTest does not allow both kinds in one suite.
INSTANTIATE_TEST_SUITE_P(Drivers, BoundDatesTest, kBothDrivers, DriverTestName);
