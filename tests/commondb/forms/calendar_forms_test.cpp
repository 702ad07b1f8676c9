// The calendar dialog offscreen: choice and view modes, month and year moves, the today
// button, and the settings stored only when they changed.

#include "common/forms/dialog_pictures.h"
#include "commondb/forms/ccalendar_form.h"
#include "commondb/memory_params.h"
#include "support/scripted_prompts.h"

#include "platform/base/date_time.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Dates travel through the dialog as day numbers in a double. D makes one from a calendar date and
// Q turns it back for comparison.
double D(int y, int m, int d) { return double(EncodeDate(y, m, d)); }
QDate Q(double d) { return ToQDate(TDateTime(d)); }

// Runs `act` on the calendar once it is shown.
int RunCalendar(TDetailDate* info, const std::function<void(TfrmCCalendar*)>& act)
{
    // ShowCalendarDialog does not return until the dialog closes, so the action is queued first
    // and runs from the dialog's own event loop. Capturing by reference works because this frame
    // is still alive then.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmCCalendar*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "the calendar is not shown";
            return;
        }
        act(form);
        // A form the action left open is rejected here, otherwise the modal loop would never end.
        // Such a run returns 2, the same as Cancel.
        if (form->isVisible()) form->reject();
    });
    return ShowCalendarDialog(info);
}

class CalendarForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The KALEND check is reset so that its outcome in one test does not carry over to the
        // next.
        ResetKalendCheck();
        // No parameter load yet: KALEND is not looked for, the weekday rule holds.
        params.count = 0;
    }
    ScriptedPrompts prompts;
    MemoryParams params;
};

TEST_F(CalendarForm, ChoosesADateWithItsKind)
{
    TDetailDate info;
    info.StartDate = D(2024, 1, 31);
    const int result = RunCalendar(&info, [](TfrmCCalendar* f) {
        EXPECT_EQ(f->windowTitle(), u"Выбор даты");
        EXPECT_TRUE(f->BitBtn1->isVisible());
        EXPECT_EQ(f->BitBtn2->text(), u"Отмена");
        EXPECT_EQ(f->ComboBox1->currentText(), u"Январь");
        EXPECT_EQ(f->Edit2->text(), u"2024");
        EXPECT_EQ(f->focusWidget(), f->DrawGrid1);
        // A click near the top edge of UpDown2 moves one month on. From 31 January 2024 the day is
        // cut to 29 February, the date that Return then chooses.
        QTest::mouseClick(f->UpDown2, Qt::LeftButton, {}, QPoint(6, 3));
        f->DrawGrid1->grab().save(DialogPicturesFolder() + QStringLiteral("/calendar_grid.png"));
        f->grab().save(DialogPicturesFolder() + QStringLiteral("/calendar_choice.png"));
        QTest::keyClick(f->DrawGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Q(info.ResultDate), QDate(2024, 2, 29));
    // 29 February 2024 is a Thursday, so weekdays count from Monday as 1.
    EXPECT_EQ(info.WeekDay, 4);
    EXPECT_EQ(info.DayType, 3);
    EXPECT_EQ(info.DayKind, 1);
    EXPECT_TRUE(params.writes.isEmpty());
}

TEST_F(CalendarForm, CancelLeavesTheRecord)
{
    TDetailDate info;
    info.StartDate = D(2024, 3, 5);
    // The 7 is a marker: if it is still there afterwards, cancelling wrote nothing to the record.
    info.ResultDate = 7;
    const int result = RunCalendar(&info, [](TfrmCCalendar* f) { QTest::mouseClick(f->BitBtn2, Qt::LeftButton); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(info.ResultDate, 7);
}

TEST_F(CalendarForm, ViewModeShowsOneExitButton)
{
    // A null record selects view mode, in which there is nothing to return a date in.
    const int result = RunCalendar(nullptr, [](TfrmCCalendar* f) {
        EXPECT_EQ(f->windowTitle(), u"Календарь");
        EXPECT_FALSE(f->BitBtn1->isVisible());
        EXPECT_EQ(f->BitBtn2->text(), u"Выход");
        EXPECT_EQ(f->BitBtn2->x(), (f->width() - f->BitBtn2->width()) / 2);
        f->grab().save(DialogPicturesFolder() + QStringLiteral("/calendar_view.png"));
        // A double click on a day only shows it.
        const QRect cell = f->DrawGrid1->CellRect(2, 3);
        QTest::mouseDClick(f->DrawGrid1, Qt::LeftButton, {}, cell.center());
        EXPECT_TRUE(f->isVisible());
    });
    // The double click left the form open, so the 2 comes from the reject in RunCalendar.
    EXPECT_EQ(result, 2);
}

TEST_F(CalendarForm, StoresOnlyTheSettingsThatChanged)
{
    params.values[QStringLiteral("cfg_DayCounts")] = QStringLiteral("True");
    // Colours are stored as decimal numbers with red in the low byte: 1234 is 0x04D2, that is red
    // 0xD2, green 0x04 and blue 0.
    params.values[QStringLiteral("cfg_SatColor")] = QStringLiteral("1234");
    TDetailDate info;
    RunCalendar(&info, [](TfrmCCalendar* f) {
        EXPECT_EQ(f->DayCountMode(), 1);
        EXPECT_TRUE(f->Panel1->isVisible());
        EXPECT_TRUE(f->Panel1->text().startsWith(u" Рабочих дней: "));
        EXPECT_EQ(f->Color(1), 1234u);
        // The same colour chosen again is no change.
        f->ChooseColor = [](QColor& c) {
            c = QColor(0xD2, 0x04, 0);  // 1234 in the Windows order
            return true;
        };
        // The replaced ChooseColor stands in for the colour dialog, and returning true means a
        // colour was accepted. Menu item 1 sets colour 1, but item 3 sets colour 2, so the two
        // indexes are not interchangeable.
        f->N[1]->trigger();
        f->ChooseColor = [](QColor& c) {
            c = QColor(0, 0, 255);
            return true;
        };
        f->N[3]->trigger();  // holidays
        // Pure blue lands in the high byte, 0xFF0000, which is the 16711680 expected among the
        // writes.
        EXPECT_EQ(f->Color(2), 0xFF0000u);
        const int h = f->height();
        f->N[0]->trigger();  // the count hidden
        // Hiding the count panel also makes the form 17 pixels lower.
        EXPECT_EQ(f->height(), h - 17);
        EXPECT_FALSE(f->N[0]->isChecked());
    });
    // The Saturday colour is absent because choosing 1234 again changed nothing. The number is
    // padded with spaces to ten characters.
    EXPECT_EQ(params.writes, (QStringList{QStringLiteral("cfg_DayCounts=False"), QStringLiteral("cfg_HolColor=  16711680")}));
}

TEST_F(CalendarForm, AGivenDayCountModeIsNotStored)
{
    TDetailDate info;
    // The mode comes from the caller, not from the stored parameters. Toggling the count still
    // works for this showing, but the user's own setting is left alone.
    info.DayCountMode = 2;
    RunCalendar(&info, [](TfrmCCalendar* f) {
        EXPECT_FALSE(f->Panel1->isVisible());
        f->N[0]->trigger();
        EXPECT_TRUE(f->Panel1->isVisible());
    });
    EXPECT_TRUE(params.writes.isEmpty());
}

TEST_F(CalendarForm, MovesKeepTheDayWithinTheTargetMonth)
{
    TfrmCCalendar f;
    // Each case holds a pointer to the move it tries. A day that the target month lacks becomes
    // that month's last day, and month moves carry over the year: 31 December 2023 goes to 31
    // January 2024.
    const struct {
        QDate from;
        void (TfrmCCalendar::*move)();
        QDate to;
    } cases[] = {
        {{2024, 1, 31}, &TfrmCCalendar::NextMonth, {2024, 2, 29}},
        {{2023, 1, 31}, &TfrmCCalendar::NextMonth, {2023, 2, 28}},
        {{2023, 12, 31}, &TfrmCCalendar::NextMonth, {2024, 1, 31}},
        {{2024, 1, 15}, &TfrmCCalendar::PrevMonth, {2023, 12, 15}},
        {{2024, 3, 31}, &TfrmCCalendar::PrevMonth, {2024, 2, 29}},
        {{2000, 2, 29}, &TfrmCCalendar::NextYear, {2001, 2, 28}},
        {{2000, 2, 29}, &TfrmCCalendar::PrevYear, {1999, 2, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString());
        f.SetDate(double(FromQDate(c.from)));
        (f.*c.move)();
        EXPECT_EQ(Q(f.CurDate()), c.to);
    }
}

TEST_F(CalendarForm, TypedYearsOutsideTheRangeAreRefused)
{
    TfrmCCalendar f;
    f.SetDate(D(2024, 2, 29));
    const struct {
        const char* text;
        QDate result;
    } cases[] = {{"1000", {2024, 2, 29}}, {"3000", {2024, 2, 29}}, {"20a5", {2024, 2, 29}},
                 {"", {2024, 2, 29}},     {"2023", {2023, 2, 28}}, {"1001", {1001, 2, 28}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The date is set again for every case, since an accepted year would otherwise carry over
        // into the next one.
        f.SetDate(D(2024, 2, 29));
        f.Edit2->setText(QString::fromLatin1(c.text));
        f.YearEditDone();
        EXPECT_EQ(Q(f.CurDate()), c.result);
        // The edit is rewritten from the current date in four digits, so after a refusal it shows
        // 2024 again and not the rejected text.
        EXPECT_EQ(f.Edit2->text(), QString::number(c.result.year()).rightJustified(4, u'0'));
    }
}

TEST_F(CalendarForm, MonthChoiceAndGridClicks)
{
    TfrmCCalendar f;
    f.SetDate(D(2024, 3, 31));
    f.ComboBox1->setCurrentIndex(3);
    // Setting the index in code does not emit activated, which Qt sends for a user's choice, so
    // the test emits it. Index 3 is April, and 31 March becomes the 30th.
    emit f.ComboBox1->activated(3);
    EXPECT_EQ(Q(f.CurDate()), QDate(2024, 4, 30));
    // April 2024 starts on a Monday: row 1, column 0 is the 1st; the last row is empty.
    EXPECT_EQ(f.DrawGrid1->DayAt(1, 0), 1);
    // DayAt returns 0 for a cell that holds no day.
    EXPECT_EQ(f.DrawGrid1->DayAt(6, 6), 0);
    QTest::mouseClick(f.DrawGrid1, Qt::LeftButton, {}, f.DrawGrid1->CellRect(2, 2).center());
    // Row 2, column 2 is one full week plus three days: 7 + 2 + 1 = 10.
    EXPECT_EQ(Q(f.CurDate()), QDate(2024, 4, 10));
    QTest::mouseClick(f.DrawGrid1, Qt::LeftButton, {}, f.DrawGrid1->CellRect(6, 6).center());
    // A click on an empty cell is ignored, so the 10th stays current.
    EXPECT_EQ(Q(f.CurDate()), QDate(2024, 4, 10));
}

TEST_F(CalendarForm, DayColoursFollowTheKinds)
{
    TfrmCCalendar f;
    f.SetDate(D(2024, 4, 1));
    const TCalendarMonth& m = f.Month();
    // Days is indexed from 0 and 1 April 2024 is a Monday, so index 5 is Saturday the 6th and
    // index 6 Sunday the 7th.
    EXPECT_EQ(f.DayColor(m.Days[5]), QColor(255, 255, 0));  // Saturday
    EXPECT_EQ(f.DayColor(m.Days[6]), QColor(255, 0, 0));    // Sunday
    // This is a copy, so marking it as a pre-holiday does not alter the form's month, and Days[0]
    // can still serve as the ordinary day below.
    TCalendarDay preHoliday = m.Days[0];
    preHoliday.PreHoliday = true;
    // Green is the middle byte, so 0x00FF00 reads the same in either byte order.
    f.SetColor(4, 0x00FF00);
    EXPECT_EQ(f.DayColor(preHoliday), QColor(0, 255, 0));
    EXPECT_EQ(f.DayColor(m.Days[0]), f.DrawGrid1->palette().color(QPalette::Base));
}

TEST_F(CalendarForm, TodayButtonPressedTwiceChoosesTodayOnlyInChoiceMode)
{
    TDetailDate info;
    info.StartDate = D(2020, 5, 5);
    EXPECT_EQ(RunCalendar(&info, [](TfrmCCalendar* f) {
                  f->TodayClick();
                  EXPECT_EQ(f->CurDate(), double(Date()));
                  // The first press only moved to today. The second one chooses it and closes the
                  // dialog, which gives the result 1.
                  f->TodayClick();
              }),
              1);
    EXPECT_EQ(info.ResultDate, double(Date()));
    RunCalendar(nullptr, [](TfrmCCalendar* f) {
        // Starting from another day gives the first press somewhere to move from. In view mode the
        // second press must neither close the form nor leave the timer running.
        f->SetDate(D(2020, 5, 5));
        f->TodayClick();
        f->TodayClick();
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->Timer->isActive());
    });
}

}  // namespace
