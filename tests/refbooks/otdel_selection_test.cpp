// The department book's selection by validity date on both servers: the periods and suffixes
// of the six modes, the stored mode read safely, the date filter in SQL and in the record
// test, the button's dialogs and what a cancelled one leaves, and the date forced by the row
// the book is opened from.

#include "otdel_fixture.h"

#include "refbooks/otdel_messages.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_toolbar.h"

using namespace otdel_fixture;

namespace {

// Checks how the department book narrows its rows to a validity period. The first test feeds modes
// and months straight to the period calculation; the later ones run on each server through a
// fixture that loads the book, calls SetOtdelSelection and opens the table. That call takes the
// date from the row the book is opened from, from the stored settings or from scripted dialog
// answers, and the tests read the result from the title, the codes shown, the button and the
// settings written. A filter and a toolbar button outlive one opening, so tests that open the book
// repeatedly clear them in between.
TMDate Day(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

TEST(OtdelSelectionPeriods, EachModeGivesItsPeriodAndItsSuffix)
{
    struct TCase {
        int mode;
        const char* rgm;
        TMDate date;
        TMDate from, to;
        QString suffix;
    };
    // The text shared by the negative modes and mode 3, which differ just in how far back the
    // start lies.
    const QString closed = QStringLiteral("кроме подразделений, закрытых ранее ");
    // A negative mode counts whole months back from the given month: -3 at 202402 starts on
    // 01.11.2023, and -14 at 202401 crosses two year ends to 01.11.2022. Its end stays empty, so
    // nothing limits the period from above. Mode 2 takes both ends of the month, with 29 days for
    // February 2024, and mode 3 takes the first day alone. Mode 5 ignores the date it is given:
    // 01.01.2020 goes in and today comes out.
    const std::vector<TCase> cases = {
        {0, "202403", {}, {}, {}, {}},
        {-3, "202402", {}, Day(2023, 11, 1), {}, closed + Day(2023, 11, 1).AsText()},
        {-1, "202401", {}, Day(2023, 12, 1), {}, closed + Day(2023, 12, 1).AsText()},
        {-12, "202402", {}, Day(2023, 2, 1), {}, closed + Day(2023, 2, 1).AsText()},
        {-14, "202401", {}, Day(2022, 11, 1), {}, closed + Day(2022, 11, 1).AsText()},
        {2, "202412", {}, Day(2024, 12, 1), Day(2024, 12, 31), QStringLiteral("подразделения, действовавшие в декабре 2024 года")},
        {2, "202405", {}, Day(2024, 5, 1), Day(2024, 5, 31), QStringLiteral("подразделения, действовавшие в мае 2024 года")},
        {2, "202402", {}, Day(2024, 2, 1), Day(2024, 2, 29), QStringLiteral("подразделения, действовавшие в феврале 2024 года")},
        {3, "202403", {}, Day(2024, 3, 1), {}, closed + Day(2024, 3, 1).AsText()},
        {4, "202403", Day(2024, 3, 15), Day(2024, 3, 15), Day(2024, 3, 15),
         QStringLiteral("подразделения, действовавшие на ") + Day(2024, 3, 15).AsText()},
        {5, "202403", Day(2020, 1, 1), TMDate(Date(), false), TMDate(Date(), false),
         QStringLiteral("подразделения, действовавшие на ") + TMDate(Date(), false).AsText()},
    };
    for (const TCase& c : cases) {
        // The trace names the mode and month in a failure, since the expectations are shared by
        // all the cases.
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.rgm);
        const TOtdelPeriod p = OtdelSelectionPeriod(c.mode, QLatin1String(c.rgm), c.date);
        EXPECT_EQ(p.From, c.from);
        EXPECT_EQ(p.To, c.to);
        EXPECT_EQ(p.Suffix, c.suffix);
    }
    // The stored mode: anything but the six modes is the first.
    const std::vector<std::pair<int, int>> stored = {{0, 0}, {1, 0}, {2, 2}, {5, 5}, {6, 0}, {99, 0},
                                                     {-1, -1}, {-1200, -1200}, {-1201, 0}};
    for (const auto& [in, out] : stored) EXPECT_EQ(OtdelSelectionMode(in), out) << in;
}

// Opens the book the way its form does, with the selection made before the table is opened.
class OtdelSelection : public OtdelTest {
protected:
    // The book opened with the selection of its opening.
    bool OpenSelected()
    {
        if (table.Active()) table.Close();
        // Alias and title are set afresh at each opening, so a suffix left by the previous
        // selection cannot pile up in the title.
        table.LoadTblAlias(QStringLiteral("OTDEL"));
        info.TfAlias = info.TblAlias = QStringLiteral("OTDEL");
        info.Title = QStringLiteral("Подразделения");
        // A button is added at every call, so a test that opens the book again empties the toolbar
        // first; otherwise ButtonHidden could find the button of an earlier opening.
        auto* button = info.ToolBar.Add();
        button->ButtonID = QStringLiteral("SET_REGIM");
        com.Info = &info;
        com.Table = &table;
        // With false no question is asked. The filter has to be in place before Open, and on a
        // refusal the table stays closed.
        const bool opened = SetOtdelSelection(com, false);
        if (opened) table.Open();
        return opened;
    }
    bool ButtonHidden() const
    {
        // False also when the toolbar has no such button, so a false result alone does not prove
        // that the button is there.
        const TTfToolItem* item = info.ToolBar.FindItem(QStringLiteral("SET_REGIM"));
        return item && item->NoShow;
    }
};

TEST_P(OtdelSelection, TheFilterShowsTheDepartmentsThatShareADayWithThePeriod)
{
    table.LoadTblAlias(QStringLiteral("OTDEL"));
    // "6" is abolished on 31.12.2024, "3" created on 01.01.2024, "0" on 01.01.2030.
    struct TCase {
        TMDate from, to;
        QStringList codes;
    };
    // The borders are inclusive. On 31.12.2024 department "6" is still shown, and from 01.01.2025
    // it is gone. A period ending on 31.12.2023 misses "3" by one day, and one ending on
    // 31.12.2029 misses "0" by one day. An empty date leaves that side open.
    const std::vector<TCase> cases = {
        {Day(2024, 12, 31), Day(2024, 12, 31), QString("1 11 12 3 5 6 8 9").split(u' ')},
        {Day(2025, 1, 1), {}, QString("0 1 11 12 3 5 8 9").split(u' ')},
        {{}, Day(2023, 12, 31), QString("1 11 12 2 5 6 8 9").split(u' ')},
        {Day(2024, 1, 1), Day(2029, 12, 31), QString("1 11 12 3 5 6 8 9").split(u' ')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.codes.join(u' ').toStdString());
        if (table.Active()) table.Close();
        const QString key = QStringLiteral("OtdelDateFilter");
        // The filter of the previous case still sits under this key, so it is removed before the
        // new one is added.
        if (table.CodeFilters.Contains(key)) table.CodeFilters.Delete(key);
        table.CodeFilters.Add(key, std::make_unique<TDateFilter>(&table.TblInfo(), QStringLiteral("DATE_START"),
                                                                  QStringLiteral("DATE_END"), c.from, c.to));
        table.UpdateFiltered();
        table.Open();
        EXPECT_EQ(Codes(), c.codes);
        // The server selects the same rows as the record test keeps.
        QString sql;
        // The condition is built for the alias t, which must match the alias in the FROM clause
        // below. The count is compared with the eight codes the table showed.
        static_cast<TDateFilter*>(table.CodeFilters.Find(key))->GetSQLCondition(QStringLiteral("t"), sql);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL t WHERE ") + sql), QString::number(c.codes.size()));
        // A copy keeps the period.
        std::unique_ptr<TCodeFilter> copy = table.CodeFilters.Find(key)->Clone();
        // The copy must keep its derived type as well as its dates; the assertion ends the test
        // before a null pointer is used.
        auto* dateCopy = dynamic_cast<TDateFilter*>(copy.get());
        ASSERT_NE(dateCopy, nullptr);
        EXPECT_EQ(dateCopy->FromDate, c.from);
        EXPECT_EQ(dateCopy->ToDate, c.to);
    }
}

TEST_P(OtdelSelection, TheButtonAsksTheModeAndACancelledOrRefusedAnswerChangesNothing)
{
    // No mode is stored yet, so all ten departments are shown and the title has no suffix.
    ASSERT_TRUE(OpenSelected());
    EXPECT_EQ(Codes().size(), 10);
    EXPECT_EQ(info.Title, QStringLiteral("Подразделения"));
    // Cancelled at the choice.
    prompts.AnswerChoice(-1);
    EXPECT_FALSE(SetOtdelSelection(com, true));
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].groupCaption, QStringLiteral(" Какие подразделения будем показывать? "));
    EXPECT_EQ(prompts.choices[0].items.size(), 6);
    EXPECT_EQ(prompts.choices[0].defaultIndex, 0);
    // Item 1 with no months.
    prompts.AnswerChoice(1).AnswerText(QStringLiteral("0"));
    prompts.Answer(mrOk, QStringLiteral("Число месяцев должно быть больше 0"));
    EXPECT_FALSE(SetOtdelSelection(com, true));
    EXPECT_EQ(prompts.inputParams.back().Description,
              QStringLiteral("Укажите, в течение скольких месяцев закрытые подразделения видны в справочнике"));
    EXPECT_EQ(params.writes, 0);
    EXPECT_EQ(Codes().size(), 10);
    // Item 4: the date asked, both settings written for the operator.
    prompts.AnswerChoice(4).AnswerText(QStringLiteral("15.03.2024"));
    EXPECT_TRUE(SetOtdelSelection(com, true));
    EXPECT_EQ(params.values.value(QStringLiteral("cfg_OtdLimit")), QStringLiteral("4"));
    EXPECT_EQ(params.values.value(QStringLiteral("cfg_OtdDate")), QStringLiteral("20240315"));
    EXPECT_EQ(params.privateWrites, 2);
    EXPECT_EQ(info.Title, QStringLiteral("Подразделения: подразделения, действовавшие на ") + Day(2024, 3, 15).AsText());
    EXPECT_EQ(Codes(), QString("1 11 12 3 5 6 8 9").split(u' '));
    // The next question proposes the stored mode; a cancelled date keeps everything.
    prompts.AnswerChoice(4).AnswerText(QString(), false);
    EXPECT_FALSE(SetOtdelSelection(com, true));
    EXPECT_EQ(prompts.choices.back().defaultIndex, 4);
    EXPECT_EQ(params.writes, 2);
    // Back to item 0: everything, no suffix.
    prompts.AnswerChoice(0);
    EXPECT_TRUE(SetOtdelSelection(com, true));
    EXPECT_EQ(info.Title, QStringLiteral("Подразделения"));
    EXPECT_EQ(Codes().size(), 10);
    // Item 1 with three months: the negative mode, proposed again next time.
    prompts.AnswerChoice(1).AnswerText(QStringLiteral("3"));
    EXPECT_TRUE(SetOtdelSelection(com, true));
    EXPECT_EQ(params.values.value(QStringLiteral("cfg_OtdLimit")), QStringLiteral("-3"));
    prompts.AnswerChoice(-1);
    EXPECT_FALSE(SetOtdelSelection(com, true));
    EXPECT_EQ(prompts.choices.back().defaultIndex, 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(OtdelSelection, AStoredModeThatIsNoModeShowsEveryDepartment)
{
    // Each value ends up as mode 0 by its own way: 99 and 1 are no modes, -0 is zero, abc is no
    // number, and -5000 lies below the limit of -1200.
    for (const char* stored : {"99", "-0", "abc", "1", "-5000"}) {
        SCOPED_TRACE(stored);
        params.values[QStringLiteral("cfg_OtdLimit")] = QLatin1String(stored);
        info.ToolBar.Clear();
        ASSERT_TRUE(OpenSelected());
        EXPECT_EQ(info.Title, QStringLiteral("Подразделения"));
        EXPECT_EQ(Codes().size(), 10);
    }
    // Mode 5 at opening: today's departments, the suffix in the title.
    params.values[QStringLiteral("cfg_OtdLimit")] = QStringLiteral("5");
    info.ToolBar.Clear();
    ASSERT_TRUE(OpenSelected());
    EXPECT_EQ(info.Title, QStringLiteral("Подразделения: подразделения, действовавшие на ") + TMDate(Date(), false).AsText());
    EXPECT_FALSE(Codes().contains(QStringLiteral("6")));
    EXPECT_FALSE(ButtonHidden());
}

TEST_P(OtdelSelection, ABookOpenedFromARowTakesTheRowsDate)
{
    struct TCase {
        const char* name;
        const char* caller;
        std::vector<std::pair<const char*, QVariant>> row;
        bool opened;
        QString message;
        QString title;
        bool hidden;
    };
    // Mode 3 starts on the first day of the working month, hence the 01.01.1999 in the expected
    // title. This stored mode shows whether a row's date has replaced it.
    params.values[QStringLiteral("cfg_OtdLimit")] = QStringLiteral("3");
    const QString stored = QStringLiteral("Подразделения: кроме подразделений, закрытых ранее ") + Day(1999, 1, 1).AsText();
    // A missing date is treated differently by caller: SHTRAS_M refuses to open the book and
    // leaves the button visible, while PRIKAZ falls back to the stored mode but still hides the
    // button. A date in NAZN_D gives a period of that one day.
    const std::vector<TCase> cases = {
        {"a staffing unit without its start", "SHTRAS_M", {}, false,
         QStringLiteral("Сначала укажите дату открытия штатной единицы"), {}, false},
        {"an order without its start", "PRIKAZ", {}, true, {}, stored, true},
        {"an appointment of 15.03.2024", "NAZN", {{"NAZN_D", D(2024, 3, 15)}}, true, {},
         QStringLiteral("Подразделения: подразделения, действовавшие на ") + Day(2024, 3, 15).AsText(), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (other.Active()) other.Close();
        other.LoadTblAlias(QLatin1String(c.caller));
        other.Open();
        // The row is never posted: its date is read while the row is still being entered, and
        // Cancel below drops it.
        other.Append();
        for (const auto& [field, value] : c.row) other.FieldByName(QLatin1String(field)).SetValue(value);
        info.ToolBar.Clear();
        // Both links must be set before OpenSelected, because the selection looks for the calling
        // row during that call.
        com.InLookup = true;
        table.OwnerDataSet = &other;
        if (!c.message.isEmpty()) prompts.Answer(mrOk, c.message);
        EXPECT_EQ(OpenSelected(), c.opened);
        if (c.opened) {
            EXPECT_EQ(info.Title, c.title);
        }
        EXPECT_EQ(ButtonHidden(), c.hidden);
        other.Cancel();
        com.InLookup = false;
        table.OwnerDataSet = nullptr;
        // The cargo's pointer is cleared before the filter is deleted, so the next case starts
        // with neither of them.
        if (TSprCargo* cargo = TTfSPR::Cargo(com)) cargo->DateFilter = nullptr;
        if (table.Active()) table.Close();
        if (table.CodeFilters.Contains(QStringLiteral("OtdelDateFilter"))) table.CodeFilters.Delete(QStringLiteral("OtdelDateFilter"));
    }
    EXPECT_TRUE(prompts.AllAnswered());
    // A date forced by a row is used for that opening and must not overwrite the operator's stored
    // choice.
    EXPECT_EQ(params.writes, 0);
}

TEST_P(OtdelSelection, ABookOpenedFromALookupWindowTakesTheDateOfTheRowBehindIt)
{
    // The book is the second form of a look-up window: the row the look-up serves gives the
    // date, and the mode button is hidden even when that row names no table of the list.
    params.values[QStringLiteral("cfg_OtdLimit")] = QStringLiteral("3");
    // Builds a chain of two links: the book points to the look-up's table, and that table points
    // to the appointment row. The look-up is recognised through the form set as its table's owner,
    // as com.InLookup is not set in this test.
    TTfCom lookupCom;
    lookupCom.InLookup = true;
    TXTable lookupTable;
    lookupTable.LoadTblAlias(QStringLiteral("OTDEL"));
    SetTableOwner(lookupTable, &lookupCom);
    other.LoadTblAlias(QStringLiteral("NAZN"));
    other.Open();
    other.Append();
    other.FieldByName(QStringLiteral("NAZN_D")).SetValue(D(2024, 3, 15));
    lookupTable.OwnerDataSet = &other;
    table.OwnerDataSet = &lookupTable;
    ASSERT_TRUE(OpenSelected());
    EXPECT_EQ(info.Title, QStringLiteral("Подразделения: подразделения, действовавшие на ") + Day(2024, 3, 15).AsText());
    EXPECT_TRUE(ButtonHidden());
    // A second form over a look-up of a row no list entry names: the stored mode, the button hidden.
    table.Close();
    // The same table object now serves as a row of OTDEL, which gives no date, so mode 3 applies
    // again.
    other.Cancel();
    other.Close();
    other.LoadTblAlias(QStringLiteral("OTDEL"));
    other.Open();
    info.ToolBar.Clear();
    if (TSprCargo* cargo = TTfSPR::Cargo(com)) cargo->DateFilter = nullptr;
    table.CodeFilters.Delete(QStringLiteral("OtdelDateFilter"));
    ASSERT_TRUE(OpenSelected());
    EXPECT_EQ(info.Title, QStringLiteral("Подразделения: кроме подразделений, закрытых ранее ") + Day(1999, 1, 1).AsText());
    EXPECT_TRUE(ButtonHidden());
    // A book opened over a table no look-up window serves is no second form.
    table.Close();
    // The book still points to lookupTable; without an owning form that link no longer counts as a
    // look-up, and the button stays visible.
    SetTableOwner(lookupTable, nullptr);
    info.ToolBar.Clear();
    if (TSprCargo* cargo = TTfSPR::Cargo(com)) cargo->DateFilter = nullptr;
    table.CodeFilters.Delete(QStringLiteral("OtdelDateFilter"));
    ASSERT_TRUE(OpenSelected());
    EXPECT_FALSE(ButtonHidden());
    table.Close();
    // lookupTable is local to this test while table belongs to the fixture, so the link is cut
    // before lookupTable is destroyed.
    table.OwnerDataSet = nullptr;
    EXPECT_EQ(params.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, OtdelSelection, kBothServers, XTableDriverName);

}  // namespace
