/*
 * Draws one month as a grid of seven by seven cells and turns clicks and arrow keys into a
 * calendar date. The cells are computed from date_ and monthOffset_: DayNumber maps a cell to a
 * day, and numbers below 1 or past the month's end belong to its neighbours. A new date goes
 * through SetCalendarDate, which rebuilds the grid when the month differs, and then through
 * Change, which updates the period and calls OnChange.
 */
#include "tableforms/forms/xcalendar.h"

#include "platform/base/format_settings.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

class TXCalendarModel final : public QAbstractTableModel {
public:
    explicit TXCalendarModel(TXCalendar* calendar) : QAbstractTableModel(calendar), c_(calendar) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (index.row() == 0) return Qt::ItemIsEnabled;
        const int n = c_->DayNumber(index.column(), index.row());
        return n >= 1 && n <= c_->date_.daysInMonth() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int col = index.column(), row = index.row();
        switch (role) {
        case Qt::DisplayRole: return c_->CellText(col, row);
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        default: break;
        }
        if (row == 0) return {};
        const int n = c_->DayNumber(col, row);
        const bool own = n >= 1 && n <= c_->date_.daysInMonth();
        const bool selected = col == c_->CurrentColumn() && row == c_->CurrentRow();
        const QDate d = c_->CellDate(col, row);
        // The current cell is left out, so the view's own selection drawing shows it. In day mode
        // the period is that cell alone and nothing is coloured.
        const bool inPeriod = c_->mode_ != TXCalendar::cmDay && !selected && d >= c_->from_ && d <= c_->to_;
        if (role == Qt::BackgroundRole && inPeriod) return QColor(Qt::darkBlue);
        if (role == Qt::ForegroundRole) {
            if (inPeriod) return c_->palette().color(QPalette::HighlightedText);
            if (!own) return QColor(Qt::gray);
        }
        return {};
    }
    // A new month changes the texts and flags of the cells. The reset also clears the view's
    // current index, so UpdateCalendar sets it again afterwards.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TXCalendar* c_;
};

TXCalendar::TXCalendar(QWidget* parent) : QTableView(parent), model_(new TXCalendarModel(this))
{
    date_ = QDate::currentDate();
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setTabKeyNavigation(false);
    setModel(model_);
    // Seven rows of one text line each always fit.
    const int line = fontMetrics().height() + 2;
    verticalHeader()->setMinimumSectionSize(line);
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QStringLiteral("00")) + 4);
    setMinimumSize(7 * (fontMetrics().horizontalAdvance(QStringLiteral("00")) + 6), 7 * line + 2 * frameWidth());
    UpdateCalendar();
    UpdatePeriod();
}

void TXCalendar::SetCalendarDate(const QDate& date)
{
    if (!date.isValid() || date == date_) return;
    const bool otherMonth = date.year() != date_.year() || date.month() != date_.month();
    date_ = date;
    // The offset must follow date_ before the current cell is computed. Within one month it still
    // holds, so only the current index moves.
    if (otherMonth) UpdateCalendar();
    else setCurrentIndex(model_->index(CurrentRow(), CurrentColumn()));
    Change();
}

void TXCalendar::SetYear(int year)
{
    // 29 February 2024 moved to 2023 becomes min(29, 28) = 28. An impossible year gives length 0
    // and so an invalid date, which SetCalendarDate ignores.
    const int day = std::min(date_.day(), QDate(year, date_.month(), 1).daysInMonth());
    SetCalendarDate(QDate(year, date_.month(), day));
}

void TXCalendar::SetMonth(int month)
{
    const int day = std::min(date_.day(), QDate(date_.year(), month, 1).daysInMonth());
    SetCalendarDate(QDate(date_.year(), month, day));
}

void TXCalendar::SetMode(int mode)
{
    mode_ = quint8(mode);
    Change();
}

QDate TXCalendar::CellDate(int column, int row) const
{
    const int n = DayNumber(column, row);
    const QDate first(date_.year(), date_.month(), 1);
    if (n > date_.daysInMonth()) return first.addMonths(1).addDays(n - date_.daysInMonth() - 1);
    if (n < 1) {
        // n = 0 is the last day of the previous month: if that has 30 days, its first day plus 0 +
        // 30 - 1 = 29 days is the 30th.
        const QDate prev = first.addMonths(-1);
        return prev.addDays(n + prev.daysInMonth() - 1);
    }
    return first.addDays(n - 1);
}

QString TXCalendar::CellText(int column, int row) const
{
    if (row == 0) {
        const int day = (StartOfWeek + column) % 7 + 1;  // 1 Sunday ... 7 Saturday
        return ShortDayNames[size_t(day - 1)];
    }
    int n = DayNumber(column, row);
    if (n < 1) n += DaysInPrevMonth();
    else if (n > date_.daysInMonth()) n -= date_.daysInMonth();
    return QString::number(n);
}

// The inverse of DayNumber. With offset -1, day 15 gives 16: column 16 % 7 = 2, row 16 / 7 + 1 =
// 3. The offset is at most 1, so the difference is not negative.
int TXCalendar::CurrentColumn() const { return (date_.day() - monthOffset_) % 7; }

int TXCalendar::CurrentRow() const { return (date_.day() - monthOffset_) / 7 + 1; }

void TXCalendar::UpdateCalendar()
{
    const QDate first(date_.year(), date_.month(), 1);
    const int weekDay = first.dayOfWeek() % 7 + 1;  // 1 Sunday ... 7 Saturday
    const int a = (weekDay - StartOfWeek + 7) % 7;
    // With weeks starting on Monday, a month that begins on Wednesday has weekDay 4 and a = 3, so
    // the offset is -1 and day 1 falls in column 2. When a is 0, day 1 belongs in the last column:
    // -5 + 6 = 1.
    monthOffset_ = a == 0 ? -5 : 2 - a;
    model_->Reset();
    setCurrentIndex(model_->index(CurrentRow(), CurrentColumn()));
}

void TXCalendar::UpdatePeriod()
{
    const int col = CurrentColumn(), row = CurrentRow();
    QDate from, to;
    switch (mode_) {
    case cmWorkWeek: from = CellDate(0, row), to = CellDate(4, row); break;
    case cmWeek: from = CellDate(0, row), to = CellDate(6, row); break;
    case cmMonth: from = QDate(date_.year(), date_.month(), 1), to = QDate(date_.year(), date_.month(), date_.daysInMonth()); break;
    default: from = to = CellDate(col, row); break;
    }
    if (from != from_ || to != to_) {
        from_ = from, to_ = to;
        viewport()->update();
        if (OnRangeChanged) OnRangeChanged(*this);
    }
}

void TXCalendar::Change()
{
    UpdatePeriod();
    viewport()->update();
    if (OnChange) OnChange(*this);
}

bool TXCalendar::SelectCell(int column, int row)
{
    if (row < 1 || row > 6 || column < 0 || column > 6) return false;
    const int n = DayNumber(column, row);
    if (n < 1 || n > date_.daysInMonth()) return false;
    SetCalendarDate(QDate(date_.year(), date_.month(), n));
    return true;
}

void TXCalendar::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) SelectCell(index.column(), index.row());
    event->accept();
}

void TXCalendar::keyPressEvent(QKeyEvent* event)
{
    int col = CurrentColumn(), row = CurrentRow();
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    // This is QWidget's handler and not QTableView's, which would move the current index away from
    // date_.
    default: QWidget::keyPressEvent(event); return;  // no other key moves the cell
    }
    // A step off the month or the grid, such as left from column 0, is refused by SelectCell, so
    // the arrows do not wrap.
    SelectCell(col, row);
    event->accept();
}

void TXCalendar::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

// Qt delivers the second press of a double click here and not to mousePressEvent, so it is
// forwarded to select like a single click.
void TXCalendar::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
