#pragma once
// The calendar dialog: one month as a grid with every day marked by the production
// calendar, the working-day count, and the user's colours. It chooses a date (the F7 of
// date fields) or only shows the calendar.

#include "common/detail_date.h"
#include "commondb/calendar.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTimer;
class QToolButton;
class TCalendarGrid;

// A pair of small up and down arrows, the upper half up, the lower half down.
class TUpDown : public QWidget {
public:
    explicit TUpDown(QWidget* parent);
    std::function<void()> OnUp, OnDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TfrmCCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCCalendar(QWidget* parent = nullptr);
    ~TfrmCCalendar() override;

    void SetDate(double date);
    void SetYearMonth(int year, int month);
    void SetYear(int year);
    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();
    // 1 Saturday-type days, 2 holidays, 3 days off, 4 pre-holiday days (Windows colours).
    void SetColor(int index, quint32 color);
    quint32 Color(int index) const { return Colors[size_t(index - 1)]; }
    void SetChoiceMode(bool choice);
    void SetDayCountMode(int mode);
    void Refresh();

    double CurDate() const { return curDate_; }
    const TCalendarMonth& Month() const { return month_; }
    const TCalendarDay& CurrentDay() const { return month_.Days[size_t(Day - 1)]; }
    int DayCountMode() const { return DayCountMode_; }
    bool ChoiceMode() const { return ChoiceMode_; }
    // The background of a day as the grid paints it.
    QColor DayColor(const TCalendarDay& day) const;
    // Makes the day of the shown month current (the grid's click).
    void SelectDay(int day);
    void TodayClick();
    // The year typed into the year field is taken (leaving the field).
    void YearEditDone();

    // The colour dialog; tests put their own in.
    std::function<bool(QColor&)> ChooseColor;

    int Year = 0, MonthNo = 0, Day = 0;
    std::array<quint32, 4> Colors = kDefaultCalendarColors;
    std::vector<TKalendItem> Holidays;

    QToolButton* TodayButton = nullptr;
    QComboBox* ComboBox1 = nullptr;
    TUpDown* UpDown2 = nullptr;  // the month
    QLineEdit* Edit2 = nullptr;
    TUpDown* UpDown1 = nullptr;  // the year
    TCalendarGrid* DrawGrid1 = nullptr;
    QLabel* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    std::array<QAction*, 5> N{};
    QTimer* Timer = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void MoveTo(int year, int month);
    void PickColor(int index);
    void LayOutButtons();

    double curDate_ = 0;
    TCalendarMonth month_;
    bool ChoiceMode_ = true;
    int DayCountMode_ = 1;
    bool YearEditActive = true;
};

// The grid of the month: the weekday row and the days.
class TCalendarGrid : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarGrid(TfrmCCalendar* form);
    static constexpr int kCellWidth = 25;
    static constexpr int kCellHeight = 15;
    // The day in the cell (1-based row under the weekday row, column from 0); 0 outside.
    int DayAt(int row, int col) const;
    QRect CellRect(int row, int col) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int DayAtPoint(const QPoint& p) const;
    TfrmCCalendar* form_;
};

// The calendar as the date choice shows it: with the record a choice placed as it says,
// without it the view only. The settings changed while it was open are stored.
int ShowCalendarDialog(TDetailDate* info);
