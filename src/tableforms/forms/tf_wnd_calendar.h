#pragma once
// The calendar page of the table-form window: the page control left of the grid, the first
// calendar with its mode buttons, month list and year, and the second calendar of a free
// period.

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TUpDown;
class TXCalendar;

struct TCalendarPage {
    QTabWidget* Panel1 = nullptr;
    QWidget* tsCalendar = nullptr;
    QWidget* pCalendar = nullptr;
    QWidget* pBack = nullptr;
    QWidget* pCalendar2 = nullptr;
    QWidget* Panel3 = nullptr;
    TXCalendar* Calendar1 = nullptr;
    TXCalendar* Calendar2 = nullptr;
    QToolButton* sbToday = nullptr;
    QToolButton* sbCalendarDay = nullptr;
    QToolButton* sbCalendarWorkWeek = nullptr;
    QToolButton* sbCalendarWeek = nullptr;
    QToolButton* sbCalendarMonth = nullptr;
    QToolButton* sbCalendarCustom = nullptr;
    QButtonGroup* Modes = nullptr;
    QComboBox* cbMonth = nullptr;
    TUpDown* udMonth = nullptr;
    QLineEdit* edYear = nullptr;
    TUpDown* udYear = nullptr;
    QToolButton* sbToday2 = nullptr;
    QComboBox* cbMonth2 = nullptr;
    TUpDown* udMonth2 = nullptr;
    QLineEdit* edYear2 = nullptr;
    TUpDown* udYear2 = nullptr;
    QAction* N2 = nullptr;
    bool Showing = false;  // the period is being shown: the controls' signals change nothing
};
