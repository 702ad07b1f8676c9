// The register window's period, its captions and selection, the reload by period on each
// server, the row colours and the new-row guard.

#include "documents/ree_window_fixture.h"

#include "accounting/buh_period.h"
#include "documents/ree_handlers.h"
#include "documents/ree_window.h"
#include "platform/db/field.h"
#include "tables/restrict_info.h"

#include <gtest/gtest.h>

namespace {
using namespace ree_setup_fixture;
using namespace ree_window_fixture;

// Works on period texts alone, without a database, so it runs once and not per server.
TEST(ReeWindowPeriod, NextAndPreviousByKindWrapAtTheYearAndKeepQuartersCalendarQuarters)
{
    struct Case {
        const char* kind;
        TReePeriod now;
        TReePeriod next;
        TReePeriod prev;
    };
    // For the quarters that are not calendar ones the expected values fit one rule: forward is the
    // quarter holding the month after the end, back the one holding the month before the
    // beginning. From 202402 to 202405 that is June, so 202404 to 202406, and January, so 202401
    // to 202403.
    const Case cases[] = {
        {"1", {"202412", "202412"}, {"202501", "202501"}, {"202411", "202411"}},
        {"1", {"202401", "202401"}, {"202402", "202402"}, {"202312", "202312"}},
        {"3", {"202410", "202412"}, {"202501", "202503"}, {"202407", "202409"}},
        {"3", {"202401", "202403"}, {"202404", "202406"}, {"202310", "202312"}},
        {"9", {"202401", "202412"}, {"202501", "202512"}, {"202301", "202312"}},
        // A chosen period that is no calendar quarter: the calendar quarter of the new first
        // month (before the mend the next one ended before it began: 202406 to 202403).
        {"3", {"202402", "202405"}, {"202404", "202406"}, {"202401", "202403"}},
        {"3", {"202411", "202501"}, {"202501", "202503"}, {"202410", "202412"}},
        {"3", {"202403", "202405"}, {"202404", "202406"}, {"202401", "202403"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QLatin1String(c.kind) + u' ' + c.now.Beg + u'-' + c.now.End).toStdString());
        const TReePeriod next = NextReePeriod(QLatin1String(c.kind), c.now);
        const TReePeriod prev = PrevReePeriod(QLatin1String(c.kind), c.now);
        // Both ends are joined into one text, so a failure prints the whole period.
        EXPECT_EQ((next.Beg + u'-' + next.End).toStdString(), (c.next.Beg + u'-' + c.next.End).toStdString());
        EXPECT_EQ((prev.Beg + u'-' + prev.End).toStdString(), (c.prev.Beg + u'-' + c.prev.End).toStdString());
        // Comparing as text is comparing in time, since the year stands first and the length is
        // fixed.
        EXPECT_LE(next.Beg, next.End);
        EXPECT_LE(prev.Beg, prev.End);
    }
    // A period text of the wrong length changes nothing.
    EXPECT_EQ(NextReePeriod(QStringLiteral("1"), {"2024", "2024"}), (TReePeriod{"2024", "2024"}));
    // Four characters are too few above, seven too many here; in both the period comes back as it
    // was given, without an error.
    EXPECT_EQ(PrevReePeriod(QStringLiteral("3"), {"2024013", "2024013"}), (TReePeriod{"2024013", "2024013"}));
}

// The caption is rebuilt from the one shown before, so the old period must be replaced and not
// added to: a second pass over "Реестр за март 2024 года" must not end in two periods.
TEST(ReeWindowPeriod, TheCaptionIsCutAtTheLastZaAndGivenTheMonthTheYearOrTheQuarter)
{
    struct Case {
        const char* caption;
        TReePeriod period;
        const char* shown;
    };
    // The span decides the wording: equal ends give the month, 202401 to 202412 the year, 202404
    // to 202406 the second quarter. An empty period leaves the caption alone.
    const Case cases[] = {
        {"Реестр", {"202403", "202403"}, "Реестр за март 2024 года"},
        {"Реестр за март 2024 года", {"202404", "202404"}, "Реестр за апрель 2024 года"},
        {"Расчеты за услуги за 2023 год", {"202401", "202412"}, "Расчеты за услуги за 2024 год"},
        {"Реестр", {"202404", "202406"}, "Реестр за 2-й квартал 2024 года"},
        {"Реестр за 2-й квартал 2024 года", {"202410", "202412"}, "Реестр за 4-й квартал 2024 года"},
        {"Реестр", {"", ""}, "Реестр"},
        // A caption's own " за " is no period: it stays (before the mend "Расчеты за май...").
        {"Расчеты за услуги", {"202405", "202405"}, "Расчеты за услуги за май 2024 года"},
        {"Расчеты за услуги за май 2024 года", {"202406", "202406"}, "Расчеты за услуги за июнь 2024 года"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ReePeriodCaption(QString::fromUtf8(c.caption), c.period).toStdString(), c.shown);
    }
}

TEST(ReeWindowColors, TheRowColourFollowsMarksPostingAndExecution)
{
    TReeCargo cargo(1, 0, 0, {}, {}, {}, QStringLiteral("+"), QStringLiteral("1"));
    // The pointer aims at the cargo itself and must not be used as a field; the colour function
    // may only ask whether it is set.
    TField* some = reinterpret_cast<TField*>(&cargo);  // only set or not set counts here
    cargo.PostedColor = 8388608;
    struct Case {
        const char* name;
        bool nom, executed;
        int provColor, partColor;
        TReeRowState row;
        bool coloured;
        quint32 color;
    };
    // A mark goes before all else and brings its own colour. ProvColor then says which side is
    // coloured, 1 the unposted rows and 0 the posted ones. For orders execution 1 takes the posted
    // colour, and 2 the part colour, where 0 means there is none.
    const Case cases[] = {
        {"marked", true, false, 1, 0, {true, 255, true, 0}, true, 255},
        {"unposted, ProvColor 1", true, false, 1, 0, {false, 0, false, 0}, true, 8388608},
        {"posted, ProvColor 1", true, false, 1, 0, {false, 0, true, 0}, false, 0},
        {"posted, ProvColor 0", true, false, 0, 0, {false, 0, true, 0}, true, 8388608},
        {"unposted, ProvColor 0", true, false, 0, 0, {false, 0, false, 0}, false, 0},
        {"order executed", false, true, 1, 0, {false, 0, false, 1}, true, 8388608},
        {"order partly, no part colour", false, true, 1, 0, {false, 0, false, 2}, false, 0},
        {"order partly, part colour", false, true, 1, 65280, {false, 0, false, 2}, true, 65280},
        {"order not executed", false, true, 1, 65280, {false, 0, false, 0}, false, 0},
    };
    const TReeColors saved = ReeColors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cargo.NomField = c.nom ? some : nullptr;
        cargo.ExecutedField = c.executed ? some : nullptr;
        cargo.PartColor = c.partColor;
        ReeColors().ProvColor = c.provColor;
        // No case expects the colour 7, so finding it afterwards proves that a row left uncoloured
        // does not touch the caller's value.
        quint32 color = 7;
        EXPECT_EQ(ReeRowColor(cargo, c.row, color), c.coloured);
        EXPECT_EQ(color, c.coloured ? c.color : 7u);
    }
    // The false field pointers are taken off before the cargo is destroyed.
    cargo.NomField = cargo.ExecutedField = nullptr;
    ReeColors() = saved;
    // The first posted colour is navy as a stored colour (blue in the high byte).
    EXPECT_EQ(TReeColors().Posted, 8388608u);
}

// The copy of a register opened for its type and bound as its window would bind it.
struct Opened {
    Opening o;
    // The month form alone lies over RDOCS, which has a settlement month; the other two share
    // MOVIES and differ by type.
    explicit Opened(const QString& alias) : o(alias, alias == u"MONTH_TF" ? QStringLiteral("RDOCS") : QStringLiteral("MOVIES")) {}
    // Empty until Run has gone through, so it is asked for after it.
    TReeCargo* Cargo() { return TTfREE::Cargo(o.com); }
};

// Each register goes the same way: Run sets up the state and the first period, Open loads the
// copy, ReeFormCreate binds it to the window, and only then is the period moved.
TEST_P(ReeWindowTest, ThePeriodSelectsTheCopyWithBoundValuesAndMovesByMonthQuarterAndYear)
{
    {
        SCOPED_TRACE("quarter by the document date, the type filter on the server bound");
        Opened r(QStringLiteral("QUARTER_TF"));
        ASSERT_EQ(Run(r.o).toStdString(), "");
        TReeCargo* cargo = r.Cargo();
        ASSERT_TRUE(cargo);
        ASSERT_TRUE(cargo->HasTempCopy());
        r.o.table.Open();
        ReeFormCreate(*GetTfREE(), r.o.com);
        EXPECT_EQ(cargo->PeriodBeg + u'-' + cargo->PeriodEnd, QStringLiteral("202404-202406"));
        // Both bounds are inclusive, so 1 April (row 3) and 30 June (row 4) belong to the quarter.
        EXPECT_EQ(cargo->ExtraWhere, QStringLiteral("\"DATA_D\" >= :REE_DATE_BEG AND \"DATA_D\" <= :REE_DATE_END"));
        EXPECT_EQ(cargo->LoadParam(QStringLiteral("REE_DATE_BEG")).toDate(), QDate(2024, 4, 1));
        EXPECT_EQ(cargo->LoadParam(QStringLiteral("REE_DATE_END")).toDate(), QDate(2024, 6, 30));
        // The type filter reaches the server as a condition of its own with its value bound;
        // the other type's document of the quarter stays out.
        EXPECT_TRUE(cargo->UseFormFilter);
        ASSERT_EQ(cargo->FilterValues.size(), 1u);
        EXPECT_EQ(cargo->FilterValues[0].second.toInt(), 32);
        EXPECT_EQ(Ids(r.o.table), (QList<int>{3, 4}));
        // The local table opened on its last row.
        EXPECT_EQ(cargo->SortMode, ServerKind() == 0 ? QStringLiteral("2") : QString());

        struct Step {
            const char* key;
            const char* period;
            QList<int> ids;
        };
        // Every step starts from the period the one before has left. The walk crosses the year in
        // both directions: row 8, of 1 January 2025, appears after the fourth quarter and row 7,
        // of 31 December 2023, before the first.
        const Step steps[] = {{"Ctrl+PgDn", "202407-202409", {5}},    {"Ctrl+PgDn", "202410-202412", {6, 12}},
                              {"Ctrl+PgDn", "202501-202503", {8}},    {"Ctrl+PgUp", "202410-202412", {6, 12}},
                              {"Ctrl+PgUp", "202407-202409", {5}},    {"Ctrl+PgUp", "202404-202406", {3, 4}},
                              {"Ctrl+PgUp", "202401-202403", {1, 2}}, {"Ctrl+PgUp", "202310-202312", {7}}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.key);
            // The key text of the menu item gives the direction: PgDn goes on, PgUp goes back.
            EXPECT_TRUE(ShiftReePeriod(*cargo, TReeShiftBy::MenuItem, QLatin1String(s.key)));
            EXPECT_EQ(cargo->PeriodBeg + u'-' + cargo->PeriodEnd, QLatin1String(s.period));
            EXPECT_EQ(Ids(r.o.table), s.ids);
            // No value is written into the condition.
            EXPECT_FALSE(cargo->ExtraWhere.contains(u'\''));
        }
        {
            SCOPED_TRACE("the question cancelled: nothing changes, nothing reloads");
            int asked = 0;
            // The question gets the kind and the two ends by reference; false means cancelled, and
            // the ends are then not taken over.
            ReeWindowSteps().AskPeriod = [&](const QString& kind, QString&, QString&) {
                ++asked;
                EXPECT_EQ(kind, QStringLiteral("3"));
                return false;
            };
            // A document added meanwhile on the server is not read.
            db->Execute(QStringLiteral("INSERT INTO MOVIES (ID, TYP_D, DATA_D) VALUES (20, 32, '2023-11-11')"));
            EXPECT_FALSE(ShiftReePeriod(*cargo, TReeShiftBy::MenuItem, QStringLiteral("Ctrl+M")));
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(cargo->PeriodBeg + u'-' + cargo->PeriodEnd, QStringLiteral("202310-202312"));
            EXPECT_EQ(Ids(r.o.table), (QList<int>{7}));
        }
        {
            SCOPED_TRACE("a quarter chosen");
            ReeWindowSteps().AskPeriod = [](const QString&, QString& beg, QString& end) {
                beg = QStringLiteral("202401");
                end = QStringLiteral("202403");
                return true;
            };
            EXPECT_TRUE(ShiftReePeriod(*cargo, TReeShiftBy::MenuItem, QStringLiteral("Ctrl+M")));
            EXPECT_EQ(Ids(r.o.table), (QList<int>{1, 2}));
            // The end is kept as the last day of the month, 31 for March, or documents late in the
            // month would be lost.
            EXPECT_EQ(cargo->DateEnd.Day(), 31);
        }
    }
    {
        SCOPED_TRACE("month by the settlement month, one value bound");
        // A stored colour that is no number keeps the colour in use.
        WriteParam(QStringLiteral("cfg_nomcolor"), QStringLiteral("синий"));
        Opened r(QStringLiteral("MONTH_TF"));
        ASSERT_EQ(Run(r.o).toStdString(), "");
        TReeCargo* cargo = r.Cargo();
        ASSERT_TRUE(cargo);
        r.o.table.Open();
        ReeFormCreate(*GetTfREE(), r.o.com);
        EXPECT_EQ(cargo->RgmField, QStringLiteral("GM_RAS"));
        // Beginning and end are the same month, so one equality with one value is enough instead
        // of a range.
        EXPECT_EQ(cargo->ExtraWhere, QStringLiteral("\"GM_RAS\" = :REE_RGM"));
        // All documents of RDOCS bear the same date in April, so these three can only come from
        // GM_RAS.
        EXPECT_EQ(Ids(r.o.table), (QList<int>{2, 3, 4}));
        ASSERT_TRUE(ShiftReePeriod(*cargo, TReeShiftBy::MenuItem, QStringLiteral("Ctrl+PgDn")));
        EXPECT_EQ(cargo->PeriodBeg, QStringLiteral("202405"));
        EXPECT_EQ(Ids(r.o.table), (QList<int>{5}));
        // From 202405 two steps are needed: the first goes back to 202404, the second to 202403
        // with row 1.
        ASSERT_TRUE(ShiftReePeriod(*cargo, TReeShiftBy::MenuItem, QStringLiteral("Ctrl+PgUp")));
        ASSERT_TRUE(ShiftReePeriod(*cargo, TReeShiftBy::MenuItem, QStringLiteral("Ctrl+PgUp")));
        EXPECT_EQ(Ids(r.o.table), (QList<int>{1}));
        // The posting and execution fields colour the rows.
        ASSERT_TRUE(cargo->NomField);
        ASSERT_TRUE(cargo->ExecutedField);
        // The text written above cannot be read as a number, so the default remains both in the
        // state and in the shared colours.
        EXPECT_EQ(cargo->PostedColor, 8388608);
        EXPECT_EQ(ReeColors().Posted, 8388608u);
        // The spaces around the number must be ignored. The colours reach a register when it is
        // opened, so a second opening is made to see them.
        WriteParam(QStringLiteral("cfg_nomcolor"), QStringLiteral(" 255 "));
        WriteParam(QStringLiteral("cfg_subcolor"), QStringLiteral("65280"));
        Opened again(QStringLiteral("MONTH_TF"));
        ASSERT_EQ(Run(again.o).toStdString(), "");
        again.o.table.Open();
        ReeFormCreate(*GetTfREE(), again.o.com);
        EXPECT_EQ(again.Cargo()->PostedColor, 255);
        EXPECT_EQ(again.Cargo()->PartColor, 65280);
    }
    {
        SCOPED_TRACE("year");
        Opened r(QStringLiteral("YEAR_TF"));
        ASSERT_EQ(Run(r.o).toStdString(), "");
        TReeCargo* cargo = r.Cargo();
        ASSERT_TRUE(cargo);
        r.o.table.Open();
        ReeFormCreate(*GetTfREE(), r.o.com);
        // Rows 10 and 11 have the same day in two years, so only the year tells them apart.
        EXPECT_EQ(Ids(r.o.table), (QList<int>{10}));
        ASSERT_TRUE(ShiftReePeriod(*cargo, TReeShiftBy::MenuItem, QStringLiteral("Ctrl+PgUp")));
        EXPECT_EQ(cargo->PeriodBeg + u'-' + cargo->PeriodEnd, QStringLiteral("202301-202312"));
        EXPECT_EQ(Ids(r.o.table), (QList<int>{11}));
        // Another register's period taken over: condition anew, no load.
        cargo->PeriodBeg = QStringLiteral("202401");
        cargo->PeriodEnd = QStringLiteral("202412");
        // The dates are held beside the period texts and do not follow them by themselves; whoever
        // sets the texts must set the dates too, since they are what is bound for a date field.
        RgmToDate(cargo->PeriodBeg, false, cargo->DateBeg);
        RgmToDate(cargo->PeriodEnd, true, cargo->DateEnd);
        ASSERT_TRUE(ShiftReePeriod(*cargo, TReeShiftBy::Nothing));
        EXPECT_EQ(cargo->LoadParam(QStringLiteral("REE_DATE_BEG")).toDate(), QDate(2024, 1, 1));
        // The rows are still those of 2023 while the bound values are already of 2024: the next
        // load is left to the caller.
        EXPECT_EQ(Ids(r.o.table), (QList<int>{11}));
    }
}

TEST_P(ReeWindowTest, ThePeriodConditionTakesATablePrefixOrIsEmptyWithoutAField)
{
    TReeCargo cargo(1, 0, 0, {}, {}, {}, {}, QStringLiteral("3"));
    cargo.PeriodBeg = QStringLiteral("202404");
    cargo.PeriodEnd = QStringLiteral("202406");
    RgmToDate(cargo.PeriodBeg, false, cargo.DateBeg);
    RgmToDate(cargo.PeriodEnd, true, cargo.DateEnd);
    struct Case {
        const char* rgm;
        const char* date;
        const char* prefix;
        const char* text;
    };
    // A prefix with or without its dot gives one dot. Where both fields are set the settlement
    // month is used. With neither there is no condition and no value, so no parameter is left
    // unbound.
    const Case cases[] = {
        {"", "DATA_D", "", "\"DATA_D\" >= :REE_DATE_BEG AND \"DATA_D\" <= :REE_DATE_END"},
        {"", "DATA_D", "M", "M.\"DATA_D\" >= :REE_DATE_BEG AND M.\"DATA_D\" <= :REE_DATE_END"},
        {"", "DATA_D", "M.", "M.\"DATA_D\" >= :REE_DATE_BEG AND M.\"DATA_D\" <= :REE_DATE_END"},
        {"GM_RAS", "DATA_D", "D", "D.\"GM_RAS\" >= :REE_RGM_BEG AND D.\"GM_RAS\" <= :REE_RGM_END"},
        {"", "", "M", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cargo.RgmField = QLatin1String(c.rgm);
        cargo.DateField = QLatin1String(c.date);
        const TBoundSQL sql = cargo.PeriodCondition(QLatin1String(c.prefix));
        EXPECT_EQ(sql.Text.toStdString(), c.text);
        EXPECT_EQ(sql.Params.size(), sql.Text.isEmpty() ? 0u : 2u);
    }
    {
        SCOPED_TRACE("a copy of one record edited from a look-up window keeps its condition");
        // The kind "*" has no period to select by; rebuilding the condition would throw away the
        // key and load other records.
        TReeCargo one(1, 0, 0, {}, {}, {}, {}, QStringLiteral("*"));
        one.ExtraWhere = QStringLiteral("\"ID\" = :REC_KEY");
        one.ExtraValues.emplace_back(QStringLiteral("REC_KEY"), QVariant(7));
        EXPECT_TRUE(ShiftReePeriod(one, TReeShiftBy::Nothing));
        EXPECT_EQ(one.ExtraWhere, QStringLiteral("\"ID\" = :REC_KEY"));
        EXPECT_EQ(one.LoadParam(QStringLiteral("REC_KEY")).toInt(), 7);
    }
    // The same cargo now has equal ends, so the range with two values turns into an equality with
    // one.
    cargo.RgmField = QStringLiteral("GM_RAS");
    cargo.PeriodEnd = cargo.PeriodBeg;
    const TBoundSQL one = cargo.PeriodCondition(QString());
    EXPECT_EQ(one.Text, QStringLiteral("\"GM_RAS\" = :REE_RGM"));
    ASSERT_EQ(one.Params.size(), 1u);
    EXPECT_EQ(one.Params[0].second.toString(), QStringLiteral("202404"));
}

TEST_P(ReeWindowTest, NewRowsAreRefusedSilentlyWhereTheDocumentsCannotBeNumbered)
{
    for (bool usable : {true, false}) {
        SCOPED_TRACE(usable ? "numbered" : "no numbering");
        // Set before the opening. The alias asked about is that of the table under the register,
        // not that of the form.
        ReeWindowSteps().IdServiceUsable = [usable](const QString& alias) {
            EXPECT_EQ(alias, QStringLiteral("MOVIES"));
            return usable;
        };
        Opened r(QStringLiteral("QUARTER_TF"));
        ASSERT_EQ(Run(r.o).toStdString(), "");
        r.o.table.Open();
        ReeFormCreate(*GetTfREE(), r.o.com);
        const int before = r.o.table.RecordCount();
        bool aborted = false;
        // Either way no row remains: Append is refused with EAbort, the exception that shows no
        // message, or the new row is cancelled. The count is therefore the same in both passes.
        try {
            r.o.table.Append();
            r.o.table.Cancel();
        } catch (const EAbort&) {
            aborted = true;
        }
        EXPECT_EQ(aborted, !usable);
        EXPECT_EQ(r.o.table.RecordCount(), before);
    }
}

// Run on either server, since the loading of the copy differs between them; the period, caption
// and colour tests above need none.
INSTANTIATE_TEST_SUITE_P(Drivers, ReeWindowTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
