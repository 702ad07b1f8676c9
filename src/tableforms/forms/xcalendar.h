#pragma once
// TXCalendar: a month calendar on a table view: a row of short day names over six rows of
// days, the days of the neighbouring months shown grey and not selectable. It selects a
// period around its date by its mode: the day, the work week or week of the date's row, or
// the whole month; the days of the period are drawn highlighted.

#include <QDate>
#include <QTableView>

#include <functional>

class TXCalendarModel;

class TXCalendar : public QTableView {
    Q_OBJECT
public:
    explicit TXCalendar(QWidget* parent = nullptr);

    enum : quint8 { cmDay = 0, cmWorkWeek = 1, cmWeek = 2, cmMonth = 3 };

    QDate CalendarDate() const { return date_; }
    void SetCalendarDate(const QDate& date);
    int Year() const { return date_.year(); }
    int Month() const { return date_.month(); }
    int Day() const { return date_.day(); }
    // The day is kept, cut to the length of the new month.
    void SetYear(int year);
    void SetMonth(int month);
    void NextMonth() { SetCalendarDate(date_.addMonths(1)); }
    void PrevMonth() { SetCalendarDate(date_.addMonths(-1)); }
    void NextYear() { SetCalendarDate(date_.addYears(1)); }
    void PrevYear() { SetCalendarDate(date_.addYears(-1)); }
    // 0 Sunday ... 6 Saturday: the day of column 0.
    int StartOfWeek = 1;

    void SetMode(int mode);
    quint8 Mode() const { return mode_; }
    QDate From() const { return from_; }
    QDate To() const { return to_; }
    int MonthOffset() const { return monthOffset_; }

    int DayNumber(int column, int row) const { return monthOffset_ + column + (row - 1) * 7; }
    int DaysInPrevMonth() const { return date_.addMonths(-1).daysInMonth(); }
    QDate CellDate(int column, int row) const;
    QString CellText(int column, int row) const;
    // The cell of the calendar date.
    int CurrentColumn() const;
    int CurrentRow() const;

    // After the period changed (not assigned in this system), and after every change.
    std::function<void(TXCalendar&)> OnRangeChanged;
    std::function<void(TXCalendar&)> OnChange;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Dragging selects nothing: a cell is chosen only by a click.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateCalendar();
    void Change();
    void UpdatePeriod();
    bool SelectCell(int column, int row);

    friend class TXCalendarModel;
    TXCalendarModel* model_;
    QDate date_;
    quint8 mode_ = cmDay;
    QDate from_, to_;
    int monthOffset_ = 1;
};
