// The totals window opened by F2 in a table-form window (the three filter modes, the
// computation, an invalid copy after a formula error, saving, printing, the font) and the
// calendar mode of the window (every mode and control, the caption, the filter and the mode
// stored with the form), on each server.

#include "common/forms/protocol_forms.h"
#include "commondb/forms/ccalendar_form.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/forms/totl_calc_form.h"
#include "tableforms/forms/xcalendar.h"
#include "tables/cond_editors.h"
#include "tables/form_settings.h"
#include "tables/totals.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString PngPath(const char* name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

class TfTotalsCalendar : public TfWindow {
protected:
    void TearDown() override
    {
        SetEditCondGroup({});
        SetPrintStringsRunner({});
        SetProtocolFileChooser(savedChooser);
        SetProtocolFontChooser(savedFont);
        TfWindow::TearDown();
    }
    // Totals: a heading, the sum of SUMMA, a separator and a formula, with a condition on NAIM.
    void SaveWithTotals(const QString& alias, const QString& formula = "SUMMA*2")
    {
        Save(alias, "Карточки", [&](TTfInfo& i) {
            TCondItem& c = i.Conds.Add();
            c.ID = 1;
            c.Name = "Наименование";
            c.FieldNames = "NAIM";
            auto add = [&](const char* name, const QString& expr) {
                TTotal& t = *i.Totals.Add();
                t.Id = i.Totals.Count() - 1;
                t.Name = QString::fromUtf8(name);
                t.Expr = expr;
                t.Format = "0.00";
            };
            add("Итоги", "");
            add("Сумма", "SUMMA");
            add("-", "");
            add("Двойная", formula);
        });
    }
    // Runs `steps` on the totals window that F2 opens in the window's grid.
    void WithTotalsWindow(TTfWndForm& form, const std::function<void(TTotlCalcForm&)>& steps)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TTotlCalcForm*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            ran = true;
            steps(*w);
            QTest::mouseClick(w->CloseBtn, Qt::LeftButton);
        });
        QApplication::setActiveWindow(&main.area);
        form.Grid().setFocus();
        QTest::keyClick(&form.Grid(), Qt::Key_F2);
        EXPECT_TRUE(ran);
    }
    static QStringList Entries(const TTotlCalcForm& w)
    {
        QStringList texts;
        for (int i = 0; i < w.ResultList->count(); ++i) texts << w.ResultList->item(i)->text();
        return texts;
    }
    static int Rows(TTfWndForm& f)
    {
        int n = 0;
        for (f.Table()->First(); !f.Table()->Eof(); f.Table()->Next()) ++n;
        f.Table()->First();
        return n;
    }
    // Clicks the calendar's cell of that date.
    static void ClickDate(TXCalendar& cal, const QDate& date)
    {
        for (int row = 1; row <= 6; ++row)
            for (int col = 0; col < 7; ++col)
                if (cal.CellDate(col, row) == date &&
                    (cal.DayNumber(col, row) >= 1 && cal.DayNumber(col, row) <= cal.CalendarDate().daysInMonth())) {
                    QTest::mouseClick(cal.viewport(), Qt::LeftButton, {},
                                      cal.visualRect(cal.model()->index(row, col)).center());
                    return;
                }
        ADD_FAILURE() << "no cell for " << date.toString().toStdString();
    }
    // Goes to the month through the year edit and the month list, then clicks the day.
    static void GoTo(TTfWndForm& f, const QDate& date, bool second = false)
    {
        auto* year = f.findChild<QLineEdit*>(second ? "edYear2" : "edYear");
        auto* month = f.findChild<QComboBox*>(second ? "cbMonth2" : "cbMonth");
        year->setFocus();
        year->selectAll();
        QTest::keyClicks(year, QString::number(date.year()));
        QTest::keyClick(year, Qt::Key_Return);
        month->setFocus();
        while (month->currentIndex() + 1 < date.month()) QTest::keyClick(month, Qt::Key_Down);
        while (month->currentIndex() + 1 > date.month()) QTest::keyClick(month, Qt::Key_Up);
        ClickDate(*f.Calendar(second ? 2 : 1), date);
    }
    static QString PageCaption(TTfWndForm& f)
    {
        auto* panel = f.findChild<QTabWidget*>("Panel1");
        return panel->tabText(panel->indexOf(f.findChild<QWidget*>("tsCalendar")));
    }
    static void ClickMode(TTfWndForm& f, const char* name)
    {
        QTest::mouseClick(f.findChild<QToolButton*>(name), Qt::LeftButton);
    }

    TProtocolFileChooser savedChooser = SetProtocolFileChooser({});
    TProtocolFontChooser savedFont = SetProtocolFontChooser({});
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfTotalsCalendar, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TfTotalsCalendar, F2OpensTheTotalsWindowWhichComputesByTheModeChosen)
{
    SaveWithTotals("OC_TOTALS");
    TTfWndForm* form = Open("OC_TOTALS");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Button("TotalsBtn")->isEnabled());
    int editorCalls = 0;
    QString editorPath;
    bool editorSets = false;
    SetEditCondGroup([&](TCondGroup& g, int, const QString&, const QString& path, TXTable&) {
        ++editorCalls;
        editorPath = path;
        if (!editorSets) return false;
        TCondItem& c = g.GetItem(0);
        c.Op = quint8(coNotEqual);
        SetCondValueText(c.Value1, "Здание");
        return true;
    });
    TPrintStringsJob printed;
    SetPrintStringsRunner([&](const TPrintStringsJob& job) { printed = job; });
    const QString file = dir.File("TotlCalc.txt");
    QString offeredName;
    SetProtocolFileChooser([&](QWidget*, const QString& name, const QString&) {
        offeredName = name;
        return file;
    });
    WithTotalsWindow(*form, [&](TTotlCalcForm& w) {
        EXPECT_EQ(w.windowTitle(), "Быстрый подсчет итогов");
        EXPECT_EQ(Entries(w), QStringList{"(Данных нет)"});
        EXPECT_TRUE(w.rbtnNoFlt->isChecked());
        EXPECT_FALSE(w.rbtnCurFlt->isEnabled());  // the form has no filter set
        EXPECT_TRUE(w.rbtnAltFlt->isEnabled());
        EXPECT_FALSE(w.AltFltBtn->isEnabled());
        EXPECT_TRUE(w.grab().save(PngPath("tf_totals_nodata.png")));
        QTest::mouseClick(w.CalcBtn, Qt::LeftButton);
        EXPECT_EQ(Entries(w), (QStringList{"Итоги", "Сумма:87.50", "-", "Двойная:175.00"}));
        EXPECT_TRUE(w.grab().save(PngPath("tf_totals.png")));

        // "&Другой" with an empty totals filter opens the editor; cancelled, "&Нет" stays.
        QTest::mouseClick(w.rbtnAltFlt, Qt::LeftButton);
        EXPECT_EQ(editorCalls, 1);
        EXPECT_TRUE(editorPath.endsWith("TOTALS_FILTER\\"));
        EXPECT_TRUE(w.rbtnNoFlt->isChecked());
        EXPECT_FALSE(w.AltFltBtn->isEnabled());
        editorSets = true;
        QTest::mouseClick(w.rbtnAltFlt, Qt::LeftButton);
        EXPECT_TRUE(w.rbtnAltFlt->isChecked());
        EXPECT_TRUE(w.AltFltBtn->isEnabled());
        EXPECT_EQ(Entries(w), QStringList{"(Данных нет)"});  // the copy of this mode is not computed yet
        QTest::mouseClick(w.CalcBtn, Qt::LeftButton);
        EXPECT_EQ(Entries(w), (QStringList{"Итоги", "Сумма:107.50", "-", "Двойная:215.00"}));
        QTest::mouseClick(w.AltFltBtn, Qt::LeftButton);
        EXPECT_EQ(editorCalls, 3);
        EXPECT_TRUE(w.rbtnAltFlt->isChecked());

        QTest::mouseClick(w.SaveBtn, Qt::LeftButton);
        EXPECT_EQ(offeredName, "TotlCalc.txt");
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(saved.readAll()),
                  "     Итоги\r\nСумма:   107.50\r\n---------------\r\nДвойная: 215.00\r\n");
        QTest::mouseClick(w.PrnBtn, Qt::LeftButton);
        EXPECT_EQ(printed.Title, "Быстрый подсчет итогов");
        ASSERT_EQ(printed.Lines.size(), 4);
        EXPECT_TRUE(printed.Lines[1].startsWith("Сумма: ") && printed.Lines[1].endsWith(" 107.50"));
        EXPECT_TRUE(printed.Lines[2].startsWith("---"));

        // A folder that cannot be written: the message, nothing else.
        SetProtocolFileChooser([&](QWidget*, const QString&, const QString&) { return dir.File("no/such/dir/x.txt"); });
        prompts.Answer(mrOk, "Не удалось записать файл");
        QTest::mouseClick(w.SaveBtn, Qt::LeftButton);

        QFont chosen("Serif", 15);
        SetProtocolFontChooser([&](QWidget*, const QFont&, bool, bool& ok) {
            ok = true;
            return chosen;
        });
        QTest::mouseClick(w.bnFont, Qt::LeftButton);
        EXPECT_EQ(w.ResultList->font().pointSize(), 15);
    });
    // The mode stays with the table for the next opening, which starts without data again.
    EXPECT_EQ(form->Table()->FTotalsMode, 2);
    WithTotalsWindow(*form, [&](TTotlCalcForm& w) {
        EXPECT_TRUE(w.rbtnAltFlt->isChecked());
        EXPECT_EQ(Entries(w), QStringList{"(Данных нет)"});
    });
}

TEST_P(TfTotalsCalendar, AFormulaErrorLeavesNoTotalsAndALockedFormRefusesTheWindow)
{
    SaveWithTotals("OC_BAD", "SUMMA + НЕТ_ТАКОГО");
    TTfWndForm* form = Open("OC_BAD");
    ASSERT_NE(form, nullptr);
    WithTotalsWindow(*form, [&](TTotlCalcForm& w) {
        prompts.Answer(mrOk, "Позиция ошибки:  ");
        QTest::mouseClick(w.CalcBtn, Qt::LeftButton);
        EXPECT_EQ(Entries(w), QStringList{"(Данных нет)"});
        EXPECT_TRUE(prompts.shown().back().caption.startsWith("Ошибка: "));
        EXPECT_TRUE(prompts.shown().back().text.contains("Формула:  SUMMA + НЕТ_ТАКОГО"));
    });
    TLockForm lock(form, true);
    prompts.Answer(mrOk, "подсчет итогов закрыт");
    form->RunCommand("TotalsBtnClick");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

class TfCalendar : public TfTotalsCalendar {
protected:
    void SetUp() override
    {
        TfTotalsCalendar::SetUp();
        if (HasFailure()) return;
        Save("OC_CAL", "Карточки", [](TTfInfo& i) { i.Calendar.DateField = "DATA"; });
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfCalendar, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TfCalendar, TheCalendarFiltersByTheDayWeekMonthOrAFreePeriod)
{
    TTfWndForm* form = Open("OC_CAL");
    ASSERT_NE(form, nullptr);
    QAction* n2 = form->findChild<QAction*>("N2");
    ASSERT_NE(n2, nullptr);
    EXPECT_TRUE(n2->isChecked());
    EXPECT_TRUE(form->findChild<QTabWidget*>("Panel1")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("pCalendar2")->isVisible());
    EXPECT_TRUE(form->findChild<QToolButton*>("sbCalendarDay")->isChecked());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(PageCaption(*form), "Календарь (" + today.toString("dd.MM.yy") + ")");
    EXPECT_EQ(Rows(*form), 0);

    GoTo(*form, QDate(2024, 1, 31));
    EXPECT_EQ(form->Calendar(1)->CalendarDate(), QDate(2024, 1, 31));
    EXPECT_EQ(PageCaption(*form), "Календарь (31.01.24)");
    EXPECT_EQ(Rows(*form), 1);
    EXPECT_EQ(form->Table()->FieldByName("ID").AsInteger(), 1);
    EXPECT_TRUE(form->grab().save(PngPath("tf_calendar_day.png")));
    // The arrows move the day within the month; out of it, nothing moves.
    QTest::keyClick(form->Calendar(1), Qt::Key_Left);
    EXPECT_EQ(PageCaption(*form), "Календарь (30.01.24)");
    QTest::keyClick(form->Calendar(1), Qt::Key_Right);
    QTest::keyClick(form->Calendar(1), Qt::Key_Right);
    EXPECT_EQ(PageCaption(*form), "Календарь (31.01.24)");
    QTest::keyClick(form->Calendar(1), Qt::Key_End);
    EXPECT_EQ(form->Calendar(1)->CalendarDate(), QDate(2024, 1, 31));

    ClickMode(*form, "sbCalendarWorkWeek");
    EXPECT_EQ(PageCaption(*form), "Календарь (29.01.24 - 02.02.24)");
    ClickMode(*form, "sbCalendarWeek");
    EXPECT_EQ(PageCaption(*form), "Календарь (29.01.24 - 04.02.24)");
    ClickMode(*form, "sbCalendarMonth");
    EXPECT_EQ(PageCaption(*form), "Календарь (01.01.24 - 31.01.24)");
    EXPECT_EQ(Rows(*form), 1);
    EXPECT_TRUE(form->grab().save(PngPath("tf_calendar_month.png")));

    // February of a leap year through the month arrow.
    TUpDown* udMonth = form->findChild<TUpDown*>("udMonth");
    QTest::mouseClick(udMonth, Qt::LeftButton, {}, QPoint(udMonth->width() / 2, 2));
    EXPECT_EQ(PageCaption(*form), "Календарь (01.02.24 - 29.02.24)");
    EXPECT_EQ(form->findChild<QComboBox*>("cbMonth")->currentText(), "Февраль");
    // The year arrows and a year text that is not a number.
    TUpDown* udYear = form->findChild<TUpDown*>("udYear");
    QTest::mouseClick(udYear, Qt::LeftButton, {}, QPoint(udYear->width() / 2, udYear->height() - 2));
    EXPECT_EQ(form->Calendar(1)->Year(), 2023);
    EXPECT_EQ(form->findChild<QLineEdit*>("edYear")->text(), "2023");
    auto* edYear = form->findChild<QLineEdit*>("edYear");
    edYear->setFocus();
    edYear->selectAll();
    QTest::keyClicks(edYear, "abc");
    QTest::keyClick(edYear, Qt::Key_Return);
    EXPECT_EQ(form->Calendar(1)->Year(), 2023);

    // Week mode on the last row of September 2024: Monday the 30th to Sunday 6 October.
    ClickMode(*form, "sbCalendarWeek");
    GoTo(*form, QDate(2024, 9, 30));
    EXPECT_EQ(form->Calendar(1)->CurrentRow(), 6);
    EXPECT_EQ(PageCaption(*form), "Календарь (30.09.24 - 06.10.24)");
    // A grey day of the next month changes nothing.
    TXCalendar* cal = form->Calendar(1);
    QTest::mouseClick(cal->viewport(), Qt::LeftButton, {}, cal->visualRect(cal->model()->index(6, 3)).center());
    EXPECT_EQ(cal->CalendarDate(), QDate(2024, 9, 30));
    EXPECT_EQ(PageCaption(*form), "Календарь (30.09.24 - 06.10.24)");

    // A free period chosen backwards filters from the earlier date to the later.
    ClickMode(*form, "sbCalendarCustom");
    EXPECT_TRUE(form->findChild<QWidget*>("pCalendar2")->isVisible());
    GoTo(*form, QDate(2024, 1, 31));
    GoTo(*form, QDate(2023, 6, 1), true);
    EXPECT_EQ(PageCaption(*form), "Календарь (01.06.23 - 31.01.24)");
    EXPECT_EQ(Rows(*form), 2);
    EXPECT_TRUE(form->grab().save(PngPath("tf_calendar_free.png")));
    QTest::mouseClick(form->findChild<QToolButton*>("sbToday2"), Qt::LeftButton);
    EXPECT_EQ(form->Calendar(2)->CalendarDate(), today);

    // Switched off, the calendar condition goes and the other filters stay.
    form->SetWindowFilterText("ID <> 3");
    n2->trigger();
    EXPECT_FALSE(n2->isChecked());
    EXPECT_FALSE(form->findChild<QTabWidget*>("Panel1")->isVisible());
    EXPECT_EQ(Rows(*form), 2);
    // A locked window keeps its mark.
    {
        TLockForm lock(form, true);
        prompts.Answer(mrOk, "эта операция закрыта");
        n2->trigger();
        EXPECT_FALSE(n2->isChecked());
    }
    n2->trigger();
    EXPECT_TRUE(n2->isChecked());
}

TEST_P(TfCalendar, TheModeIsStoredWithTheFormAndAFormWithoutDateFieldHasNoCalendar)
{
    TTfWndForm* form = Open("OC_CAL");
    ASSERT_NE(form, nullptr);
    ClickMode(*form, "sbCalendarMonth");
    form->Close();
    QApplication::processEvents();
    form = Open("OC_CAL");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Calendar(1)->Mode(), TXCalendar::cmMonth);
    EXPECT_TRUE(form->findChild<QToolButton*>("sbCalendarMonth")->isChecked());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(PageCaption(*form), "Календарь (01." + today.toString("MM.yy") + " - " +
                                      QDate(today.year(), today.month(), today.daysInMonth()).toString("dd.MM.yy") + ")");
    form->Close();
    QApplication::processEvents();

    TTfWndForm* plain = Open("OC_CARDS");
    ASSERT_NE(plain, nullptr);
    QAction* n2 = plain->findChild<QAction*>("N2");
    EXPECT_FALSE(n2->isEnabled());
    n2->trigger();
    // The window makes no calendar page at all.
    EXPECT_EQ(plain->findChild<QTabWidget*>("Panel1"), nullptr);
    EXPECT_EQ(plain->Calendar(1), nullptr);
    EXPECT_EQ(Rows(*plain), 3);
}

// The marks are found by their folded key whatever the case, also those that application
// code put into the list or took out of it.
TEST(TfRowMarksIndex, MarkedKeysAreFoundByCaseAndFollowTheList)
{
    TInsList marks;
    marks << "Ab" << "Ё1";
    EXPECT_TRUE(marks.IsMarkedKey("aB"));
    EXPECT_TRUE(marks.IsMarkedKey("ё1"));
    EXPECT_FALSE(marks.IsMarkedKey("A"));
    marks.append("x");
    EXPECT_TRUE(marks.IsMarkedKey("X"));
    marks.removeAt(0);
    EXPECT_FALSE(marks.IsMarkedKey("ab"));
    marks.ToggleMark(true);
    EXPECT_FALSE(marks.IsMarkedKey("x"));
    EXPECT_FALSE(marks.IsMarked());  // without a key field nothing is marked
}

// The grid of a month: the offset of its first day, the texts of the neighbouring months'
// days and the dates of the cells, with weeks from Monday.
TEST(TXCalendarGrid, OffsetsTextsAndDatesOfTheCells)
{
    struct Case {
        QDate date;
        int offset;
        const char* firstCell;  // column 0 of row 1
        QDate firstDate, lastDate;  // row 1 column 0, row 6 column 6
    } cases[] = {
        {QDate(2024, 1, 15), 1, "1", QDate(2024, 1, 1), QDate(2024, 2, 11)},      // starts on Monday
        {QDate(2024, 9, 10), -5, "26", QDate(2024, 8, 26), QDate(2024, 10, 6)},   // starts on Sunday
        {QDate(2024, 2, 29), -2, "29", QDate(2024, 1, 29), QDate(2024, 3, 10)},   // leap February
        {QDate(2023, 12, 31), -3, "27", QDate(2023, 11, 27), QDate(2024, 1, 7)},  // December wraps
        {QDate(2025, 1, 1), -1, "30", QDate(2024, 12, 30), QDate(2025, 2, 9)},    // January wraps back
    };
    TXCalendar cal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        cal.SetCalendarDate(c.date);
        EXPECT_EQ(cal.MonthOffset(), c.offset);
        EXPECT_EQ(cal.CellText(0, 1), QString::fromLatin1(c.firstCell));
        EXPECT_EQ(cal.CellDate(0, 1), c.firstDate);
        EXPECT_EQ(cal.CellDate(6, 6), c.lastDate);
        EXPECT_EQ(cal.CellText(6, 6), QString::number(c.lastDate.day()));
        EXPECT_EQ(cal.CellDate(cal.CurrentColumn(), cal.CurrentRow()), c.date);
    }
    EXPECT_EQ(cal.CellText(0, 0), "Пн");
    EXPECT_EQ(cal.CellText(6, 0), "Вс");
    cal.StartOfWeek = 0;  // weeks from Sunday
    EXPECT_EQ(cal.CellText(0, 0), "Вс");
    int changes = 0, ranges = 0;
    cal.OnChange = [&](TXCalendar&) { ++changes; };
    cal.OnRangeChanged = [&](TXCalendar&) { ++ranges; };
    cal.SetCalendarDate(QDate(2024, 2, 10));
    cal.SetMode(TXCalendar::cmMonth);
    EXPECT_EQ(cal.From(), QDate(2024, 2, 1));
    EXPECT_EQ(cal.To(), QDate(2024, 2, 29));
    cal.SetCalendarDate(QDate(2024, 2, 11));  // the same month: the period stays
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(ranges, 2);
}

}  // namespace
