// The calendar mode of the table-form window.
#include "platform/base/utf16_text.h"
#include "tableforms/forms/tf_wnd_calendar.h"
#include "tableforms/temp_cargo.h"

#include "common/app_exception.h"
#include "common/text_messages.h"
#include "commondb/forms/ccalendar_form.h"
#include "platform/base/date_time.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/forms/xcalendar.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_proc_messages.h"
#include "tableforms/tf_utils.h"
#include "tables/xfilters.h"
#include "tables/xtable.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace CalText {
inline constexpr char16_t Item[] = u"Календарь";
inline constexpr char16_t Today[] = u"Сегодня";
// The position of a text is the id of its button in BuildCalendarPage, and positions 0 to 3 are
// also handed to SetMode, so the order must not change. The longest text has 14 characters and
// needs a 15th place for its terminator; one that does not fit into 16 does not compile.
inline constexpr char16_t Modes[5][16] = {u"День", u"Рабочая неделя", u"Неделя", u"Месяц", u"Произвольный"};
}  // namespace CalText

constexpr int kCalendarPanelWidth = 195;

// For the caption of the page, not for the filter: 5 March 2024 gives "05.03.24".
QString ShortDate(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yy")); }

// A date of the filter text: its day number, which the filter takes for a date of the
// field's kind whatever the date format of the system.
QString FilterDate(const QDate& d) { return QString::number(qint64(EncodeDate(d.year(), d.month(), d.day()).Val)); }

// The month list, its arrows, the year edit and its arrows of one calendar, named with the
// suffix of the calendar's controls.
void AddMonthAndYear(QWidget* parent, QHBoxLayout* row, const QString& suffix, QComboBox*& month, TUpDown*& monthArrows,
                     QLineEdit*& year, TUpDown*& yearArrows)
{
    // The pointers come in by reference and are set here, while the parent owns the controls. The
    // suffix keeps the object names of the two calendars apart: an empty one gives "cbMonth", "2"
    // gives "cbMonth2".
    month = new QComboBox(parent);
    month->setObjectName(QStringLiteral("cbMonth") + suffix);
    // The position in the list counts from 0 and the calendar's month from 1: the month handler
    // adds 1 and ShowCalendarPeriod takes it off again.
    for (const char16_t* name : TextMsg::MonthNamesCapital) month->addItem(T(name));
    monthArrows = new TUpDown(parent);
    monthArrows->setObjectName(QStringLiteral("udMonth") + suffix);
    year = new QLineEdit(parent);
    year->setObjectName(QStringLiteral("edYear") + suffix);
    year->setMaxLength(4);
    year->setFixedWidth(year->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    yearArrows = new TUpDown(parent);
    yearArrows->setObjectName(QStringLiteral("udYear") + suffix);
    row->addWidget(month, 1);
    row->addWidget(monthArrows);
    row->addWidget(year);
    row->addWidget(yearArrows);
}

// Without focus of its own a button leaves the keyboard where it was, in the grid for instance,
// when it is clicked.
QToolButton* TextButton(QWidget* parent, const char* name, const char16_t* text, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(T(text));
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// A plain widget paints no background of its own by default; auto fill with the Base role gives it
// the colour of an input field.
QWidget* WindowColoured(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAutoFillBackground(true);
    w->setBackgroundRole(QPalette::Base);
    return w;
}

}  // namespace

// Runs from BuildControls, before the popup menu exists, so the action is only made here and
// InitCalendar puts it into the menu. It stays disabled until a date field is known. From here on
// calendar_ is set, and a null Panel1 tells that the page itself was not built.
void TTfWndForm::BuildCalendarItem()
{
    calendar_ = std::make_unique<TCalendarPage>();
    TCalendarPage& c = *calendar_;
    c.N2 = new QAction(T(CalText::Item), this);
    c.N2->setObjectName(QStringLiteral("N2"));
    c.N2->setCheckable(true);
    c.N2->setEnabled(false);
    connect(c.N2, &QAction::triggered, this, [this] { N2Click(); });
}

// Expects the splitter that holds the grid, as the cast is unchecked. InitCalendar calls this
// while Panel1 is null, so the controls are made once; the panel stays hidden until N2Click shows
// it.
void TTfWndForm::BuildCalendarPage(QWidget* gridArea)
{
    TCalendarPage& c = *calendar_;
    auto* splitter = static_cast<QSplitter*>(gridArea);
    c.Panel1 = new QTabWidget(splitter);
    c.Panel1->setObjectName(QStringLiteral("Panel1"));
    c.Panel1->tabBar()->hide();
    c.Panel1->setDocumentMode(true);
    c.tsCalendar = new QWidget;
    c.tsCalendar->setObjectName(QStringLiteral("tsCalendar"));
    c.Panel1->addTab(c.tsCalendar, T(CalText::Item));
    // Being a child of the splitter, the panel was added behind the grid; this moves it to the
    // left. Only then is position 1 the grid, which the stretch factor below lets take the extra
    // width.
    splitter->insertWidget(0, c.Panel1);
    splitter->setStretchFactor(1, 1);
    c.Panel1->setVisible(false);
    auto* page = new QVBoxLayout(c.tsCalendar);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);

    // The first calendar under its buttons.
    c.pCalendar = WindowColoured(c.tsCalendar, "pCalendar");
    auto* first = new QVBoxLayout(c.pCalendar);
    first->setContentsMargins(2, 2, 2, 2);
    c.pBack = new QWidget(c.pCalendar);
    c.pBack->setObjectName(QStringLiteral("pBack"));
    auto* back = new QGridLayout(c.pBack);
    back->setContentsMargins(0, 0, 0, 0);
    back->setSpacing(1);
    c.sbToday = TextButton(c.pBack, "sbToday", CalText::Today, false);
    c.sbCalendarDay = TextButton(c.pBack, "sbCalendarDay", CalText::Modes[0], true);
    c.sbCalendarWorkWeek = TextButton(c.pBack, "sbCalendarWorkWeek", CalText::Modes[1], true);
    c.sbCalendarWeek = TextButton(c.pBack, "sbCalendarWeek", CalText::Modes[2], true);
    c.sbCalendarMonth = TextButton(c.pBack, "sbCalendarMonth", CalText::Modes[3], true);
    c.sbCalendarCustom = TextButton(c.pBack, "sbCalendarCustom", CalText::Modes[4], true);
    c.Modes = new QButtonGroup(c.pBack);
    c.Modes->setExclusive(true);
    const QToolButton* order[] = {c.sbCalendarDay, c.sbCalendarWorkWeek, c.sbCalendarWeek, c.sbCalendarMonth,
                                  c.sbCalendarCustom};
    // The ids 0 to 3 go to SetMode unchanged, 4 stands for the free period, which is no mode of a
    // calendar but two calendars in mode 0.
    for (int i = 0; i < 5; ++i) c.Modes->addButton(const_cast<QToolButton*>(order[i]), i);
    // Checking a button in code does not emit idClicked, so no filter is applied while the page is
    // being built.
    c.sbCalendarDay->setChecked(true);
    back->addWidget(c.sbToday, 0, 0);
    back->addWidget(c.sbCalendarDay, 0, 1);
    back->addWidget(c.sbCalendarWorkWeek, 1, 0);
    back->addWidget(c.sbCalendarWeek, 1, 1);
    back->addWidget(c.sbCalendarMonth, 2, 0);
    back->addWidget(c.sbCalendarCustom, 2, 1);
    auto* period = new QHBoxLayout;
    period->setSpacing(1);
    AddMonthAndYear(c.pBack, period, QString(), c.cbMonth, c.udMonth, c.edYear, c.udYear);
    back->addLayout(period, 3, 0, 1, 2);
    first->addWidget(c.pBack);
    c.Calendar1 = new TXCalendar(c.pCalendar);
    c.Calendar1->setObjectName(QStringLiteral("Calendar1"));
    first->addWidget(c.Calendar1, 1);
    page->addWidget(c.pCalendar, 1);

    // The second calendar: the end of a free period.
    c.pCalendar2 = WindowColoured(c.tsCalendar, "pCalendar2");
    auto* second = new QVBoxLayout(c.pCalendar2);
    second->setContentsMargins(2, 2, 2, 2);
    c.Panel3 = new QWidget(c.pCalendar2);
    c.Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* panel3 = new QHBoxLayout(c.Panel3);
    panel3->setContentsMargins(0, 0, 0, 0);
    panel3->setSpacing(1);
    c.sbToday2 = TextButton(c.Panel3, "sbToday2", CalText::Today, false);
    // Overrides the expanding width from TextButton, so that the month list beside it gets the
    // spare room.
    c.sbToday2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    panel3->addWidget(c.sbToday2);
    AddMonthAndYear(c.Panel3, panel3, QStringLiteral("2"), c.cbMonth2, c.udMonth2, c.edYear2, c.udYear2);
    second->addWidget(c.Panel3);
    c.Calendar2 = new TXCalendar(c.pCalendar2);
    c.Calendar2->setObjectName(QStringLiteral("Calendar2"));
    second->addWidget(c.Calendar2, 1);
    page->addWidget(c.pCalendar2, 1);
    c.pCalendar2->setVisible(false);

    // Asked before a month or a year from the controls reaches a calendar; true drops the change.
    // The handlers below hold their own copy of it, since they outlive this function.
    auto locked = [this] { return CheckFormLocked(this, T(TfProcMsg::ReasonOperation)); };
    for (TXCalendar* cal : {c.Calendar1, c.Calendar2})
        cal->OnChange = [this](TXCalendar&) { ApplyCalendarFilter(); };
    connect(c.sbToday, &QToolButton::clicked, this, [this] { calendar_->Calendar1->SetCalendarDate(QDate::currentDate()); });
    connect(c.sbToday2, &QToolButton::clicked, this, [this] { calendar_->Calendar2->SetCalendarDate(QDate::currentDate()); });
    connect(c.Modes, &QButtonGroup::idClicked, this, [this](int id) {
        TCalendarPage& p = *calendar_;
        // The first calendar alone takes the mode. Nothing is filtered here: that follows from its
        // OnChange, and ShowCalendarPeriod then hides the second calendar, as the free-period
        // button is no longer checked.
        if (id < 4) {
            p.Calendar1->SetMode(id);  // sbCalendarDayClick ... sbCalendarMonthClick
            return;
        }
        // Both calendars pick single days: the first gives one end of the period, the second the
        // other. The filter is applied explicitly at the end, so it also runs when neither
        // calendar reports a change.
        p.Calendar2->SetMode(0);  // sbCalendarCustomClick
        p.Calendar1->SetMode(0);
        p.pCalendar2->setVisible(true);
        ApplyCalendarFilter();
    });
    auto monthChange = [this, locked](TXCalendar* cal, int index) {
        // Showing is tested first, so writing the period into the controls never asks for the
        // lock. Position 0 becomes month 1.
        if (calendar_->Showing || index < 0 || locked()) return;
        cal->SetMonth(index + 1);
    };
    // The activated signal comes from a choice of the user, not from setCurrentIndex.
    connect(c.cbMonth, &QComboBox::activated, this, [this, monthChange](int i) { monthChange(calendar_->Calendar1, i); });
    connect(c.cbMonth2, &QComboBox::activated, this, [this, monthChange](int i) { monthChange(calendar_->Calendar2, i); });
    auto yearChange = [this, locked](TXCalendar* cal, QLineEdit* edit) {
        // " 2024 " is taken as 2024, while "abc" or "0" changes nothing and stays in the edit
        // until ShowCalendarPeriod next writes the calendar's year there. The signal behind this
        // comes on Enter and on loss of focus, so one year may be set twice.
        if (calendar_->Showing || locked()) return;
        bool ok = false;
        const int year = edit->text().trimmed().toInt(&ok);
        if (!ok || year < 1 || year > 9999) return;  // not a year: ignored
        cal->SetYear(year);
    };
    connect(c.edYear, &QLineEdit::editingFinished, this,
            [this, yearChange] { yearChange(calendar_->Calendar1, calendar_->edYear); });
    connect(c.edYear2, &QLineEdit::editingFinished, this,
            [this, yearChange] { yearChange(calendar_->Calendar2, calendar_->edYear2); });
    auto arrows = [](TUpDown* ud, TXCalendar* cal, bool month) {
        ud->setFixedSize(16, 22);
        ud->OnUp = [cal, month] { month ? cal->NextMonth() : cal->NextYear(); };
        ud->OnDown = [cal, month] { month ? cal->PrevMonth() : cal->PrevYear(); };
    };
    arrows(c.udMonth, c.Calendar1, true);
    arrows(c.udYear, c.Calendar1, false);
    arrows(c.udMonth2, c.Calendar2, true);
    arrows(c.udYear2, c.Calendar2, false);
}

// Any number but 2 means the first calendar. The result is null for a window whose page was not
// built.
TXCalendar* TTfWndForm::Calendar(int number) const
{
    return number == 2 ? calendar_->Calendar2 : calendar_->Calendar1;
}

// The last step of Init, since triggering the item filters the table: table, description and the
// window's own filter must be in place. Without a date field the item is in the menu but stays
// disabled.
void TTfWndForm::InitCalendar()
{
    TCalendarPage& c = *calendar_;
    // With the window's own items, before those of the description.
    popup_->insertAction(popup_->findChild<QAction*>(QStringLiteral("ChoiceItem")), c.N2);
    if (!info_ || info_->Calendar.DateField.trimmed().isEmpty()) return;
    // The page is made for a form that has a date field only: most forms never show it.
    if (!c.Panel1) BuildCalendarPage(findChild<QSplitter*>(QStringLiteral("CalendarSplitter")));
    // Restoring the saved mode must not filter yet; with Showing set, ApplyCalendarFilter returns
    // at once if the calendar reports the change. A saved value above 3 becomes 3.
    c.Showing = true;
    c.Calendar1->SetMode(std::min<int>(info_->Calendar.CalendarMode, 3));
    c.Showing = false;
    c.N2->setEnabled(true);
    // Triggering flips the unchecked mark to checked and runs N2Click, which opens the panel and
    // applies the first filter. A disabled action ignores trigger, so it is enabled first.
    c.N2->trigger();
}

// FormClose calls this while info_ is still alive. What is kept is the mode of the first calendar;
// that a free period was chosen is not stored.
void TTfWndForm::CloseCalendar()
{
    if (info_ && !info_->Calendar.DateField.trimmed().isEmpty())
        info_->Calendar.CalendarMode = calendar_->Calendar1->Mode();
}

void TTfWndForm::N2Click()
{
    TCalendarPage& c = *calendar_;
    if (!c.Panel1) return;
    // The mark has already flipped when the signal arrives, so a refused click flips it back.
    // setChecked does not emit triggered, hence this function is not entered again.
    if (CheckFormLocked(this, T(TfProcMsg::ReasonOperation))) {
        // The mark stays as it was.
        c.N2->setChecked(!c.N2->isChecked());
        return;
    }
    const bool on = c.N2->isChecked();
    c.Panel1->setTabVisible(c.Panel1->indexOf(c.tsCalendar), on);
    if (TServFilter* filter = CalendarFilter()) filter->Active = on ? 1 : 0;
    auto* splitter = static_cast<QSplitter*>(c.Panel1->parentWidget());
    if (on) {
        c.Panel1->setVisible(true);
        QList<int> sizes = splitter->sizes();
        // A panel narrower than 195 is widened at the grid's cost: sizes 100 and 700 become 195
        // and 605. A wider one keeps its width, and the grid's share never goes below 0.
        if (sizes.size() == 2 && sizes[0] < kCalendarPanelWidth) {
            const int total = sizes[0] + sizes[1];
            splitter->setSizes({kCalendarPanelWidth, std::max(0, total - kCalendarPanelWidth)});
        }
        c.Panel1->setCurrentWidget(c.tsCalendar);
    } else if (c.Panel1->count() < 2) {
        c.Panel1->setVisible(false);
    } else {
        // Other pages share the panel, so it stays open and shows the last page that is still
        // visible.
        for (int i = c.Panel1->count() - 1; i >= 0; --i)
            if (c.Panel1->isTabVisible(i)) {
                c.Panel1->setCurrentIndex(i);
                break;
            }
    }
    // Needed for switching off as well: the filter text is built anew after the calendar's Active
    // flag changed.
    ApplyCalendarFilter();
}

// Copies the state of the calendars into the month, year and mode controls. Showing makes the
// handlers of those controls ignore what is written here. Outside the free period a mode of 1 to 3
// checks the button with that id, anything else the day button.
void TTfWndForm::ShowCalendarPeriod()
{
    TCalendarPage& c = *calendar_;
    c.Showing = true;
    c.cbMonth->setCurrentIndex(c.Calendar1->Month() - 1);
    c.edYear->setText(QString::number(c.Calendar1->Year()));
    if (c.sbCalendarCustom->isChecked()) {
        c.cbMonth2->setCurrentIndex(c.Calendar2->Month() - 1);
        c.edYear2->setText(QString::number(c.Calendar2->Year()));
    } else {
        c.pCalendar2->setVisible(false);
        const int mode = c.Calendar1->Mode();
        if (mode >= 1 && mode <= 3) c.Modes->button(mode)->setChecked(true);
        else c.sbCalendarDay->setChecked(true);
    }
    c.Showing = false;
}

void TTfWndForm::ApplyCalendarFilter()
{
    TCalendarPage& c = *calendar_;
    if (!c.Panel1 || c.Showing || !table_ || !info_ || closed_) return;
    // Asked before the controls or the filter are touched, so a locked form keeps both as they
    // were.
    if (CheckFormLocked(this, T(TfProcMsg::ReasonOperation))) return;
    ShowCalendarPeriod();
    QDate from = c.Calendar1->From(), to = c.Calendar1->To();
    if (c.sbCalendarCustom->isChecked()) {
        to = c.Calendar2->To();
        // The two days may be picked in either order. With 10 March in the first calendar and 5
        // March in the second, from becomes 5 March and to becomes 10 March.
        if (from > to) {
            from = c.Calendar2->From();
            to = c.Calendar1->To();
        }
    }
    const QString field = info_->Calendar.DateField.trimmed();
    if (TServFilter* filter = CalendarFilter()) {
        // Both ends belong to the period; a single day gives the same number in both comparisons.
        filter->SQL = field + QStringLiteral(" >= ") + FilterDate(from) + QStringLiteral(" and ") + field +
                      QStringLiteral(" <= ") + FilterDate(to);
        filter->Active = c.N2->isChecked() ? 1 : 0;
    }
    const QString text = table_->ServFilters.GetSQL();
    // An unchanged text on a table that is already filtered is not applied again, which spares a
    // reload.
    if (text != table_->Filter() || !table_->FXFiltered) {
        try {
            SetFilterQuietly(*table_, text);
            // The copy is reloaded after the new text is set and before the filter is switched on.
            // calendarReloadsCopy_ comes from AttachTempCargo.
            if (calendarReloadsCopy_ && com_ && com_->TempCargo) com_->TempCargo->TempReload(nullptr);
            table_->SetXFiltered(true);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    // One day gives "05.03.24", a week "04.03.24 - 10.03.24"; the page title puts this in brackets
    // after its name.
    const QString caption = from == to ? ShortDate(from) : ShortDate(from) + QStringLiteral(" - ") + ShortDate(to);
    c.Panel1->setTabText(c.Panel1->indexOf(c.tsCalendar), T(CalText::Item) + QStringLiteral(" (") + caption + u')');
    ShowStatus();
}
