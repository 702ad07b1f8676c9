/*
 * Shows a month calendar in which the user views days or picks a date, coloured by kind of day and
 * with an optional count of working days. Nearly all navigation, by buttons, month list, year
 * field, mouse or keys, ends in SetDate, which rebuilds the month and refreshes the controls; the
 * grid keeps no date of its own and reads the form's state when it paints. ShowCalendarDialog
 * wraps one run: it applies the caller's wishes and the stored settings, executes the dialog,
 * returns the chosen day and writes the settings back. The form's colours are numbered from 1 and
 * kept as Windows colour values.
 */
#include "commondb/forms/ccalendar_form.h"

#include "common/app_exception.h"
#include "common/forms/get_messages.h"
#include "common/prompts.h"
#include "common/selection_messages.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/format_settings.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A Windows colour keeps red in the lowest byte and blue in the third, the reverse of the usual
// RGB notation: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor FromWindowsColor(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
quint32 ToWindowsColor(const QColor& c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

constexpr int kPanelHeight = 17;
constexpr int kButtonTop = 165;

}  // namespace

TfrmCCalendar::TfrmCCalendar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCCalendar"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(SelectionMessage(SelectionText::DateCaption));
    // This is the height with the working-days panel; SetDayCountMode takes kPanelHeight off it
    // when the panel is hidden, 197 to 180.
    setFixedSize(184, 197);

    TodayButton = new QToolButton(this);
    TodayButton->setObjectName(QStringLiteral("TodayButton"));
    TodayButton->setAutoRaise(true);
    {
        // A page of a calendar with today's mark.
        QPixmap pm(14, 14);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 12, 11);
        p.fillRect(2, 3, 11, 3, QColor(0, 0, 128));
        p.fillRect(8, 8, 3, 3, QColor(255, 0, 0));
        // The painter must let go of the pixmap before the icon is made from it.
        p.end();
        TodayButton->setIcon(QIcon(pm));
    }
    TodayButton->setToolTip(SelectionMessage(SelectionText::TodayHint));
    // The button takes no focus, so after a click the arrow keys still go to the grid.
    TodayButton->setFocusPolicy(Qt::NoFocus);
    TodayButton->setGeometry(4, 4, 20, 22);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // January is item 0, hence the shifts by one between the list index and MonthNo.
    for (const QString& name : LongMonthNames) ComboBox1->addItem(name);
    ComboBox1->setGeometry(25, 4, 80, 22);
    UpDown2 = new TUpDown(this);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    UpDown2->setGeometry(106, 4, 13, 22);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(4);
    Edit2->setGeometry(121, 4, 46, 22);
    UpDown1 = new TUpDown(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(168, 4, 13, 22);

    DrawGrid1 = new TCalendarGrid(this);
    DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    // Seven rows are one heading and six weeks, enough for a month of 31 days that starts in the
    // last column; the extra pixel holds the closing grid line.
    DrawGrid1->setGeometry(4, 30, 7 * TCalendarGrid::kCellWidth + 1, 7 * TCalendarGrid::kCellHeight + 1);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(4, 140, 176, kPanelHeight);

    BitBtn1 = new QPushButton(GetMessage(GetText::OkText), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(GetMessage(GetText::CancelText), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    // Gives the buttons their size; the final positions come from LayOutButtons, which needs the
    // widths set here.
    for (QPushButton* b : {BitBtn1, BitBtn2}) b->setGeometry(0, kButtonTop, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The order must match N: the first item switches the panel, the other four choose colours.
    const char16_t* items[] = {SelectionText::DayCountItem, SelectionText::SatColorItem,
                               SelectionText::RestColorItem, SelectionText::HolColorItem,
                               SelectionText::BHolColorItem};
    for (size_t i = 0; i < N.size(); ++i) {
        N[i] = PopupMenu1->addAction(SelectionMessage(items[i]));
        N[i]->setObjectName(QStringLiteral("N%1").arg(i + 1));
    }
    N[0]->setCheckable(true);
    // The triggered signal comes from the user's action and not from setChecked, so
    // SetDayCountMode can set the mark without calling itself again.
    connect(N[0], &QAction::triggered, this, [this] { SetDayCountMode(DayCountMode_ == 1 ? 2 : 1); });
    // N2..N5: Saturday-type days, days off, holidays, pre-holiday days.
    const int colorOf[] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i)
        connect(N[size_t(i + 1)], &QAction::triggered, this, [this, c = colorOf[i]] { PickColor(c); });

    // Nothing is connected to the time-out: the timer only marks the second in which another click
    // on TodayButton counts as a confirmation.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    Timer->setInterval(1000);

    // The colour choice is a replaceable function; it returns false and leaves the colour
    // untouched when the user cancels.
    ChooseColor = [this](QColor& color) {
        const QColor chosen = QColorDialog::getColor(color, this);
        if (!chosen.isValid()) return false;
        color = chosen;
        return true;
    };

    connect(TodayButton, &QToolButton::clicked, this, &TfrmCCalendar::TodayClick);
    UpDown2->OnUp = [this] { NextMonth(); };
    UpDown2->OnDown = [this] { PrevMonth(); };
    UpDown1->OnUp = [this] { NextYear(); };
    UpDown1->OnDown = [this] { PrevYear(); };
    // The activated signal is sent for a user's choice, not for setCurrentIndex, so Refresh does
    // not start another move.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            Refresh();
        else
            SetYearMonth(Year, index + 1);
    });
    connect(Edit2, &QLineEdit::editingFinished, this, &TfrmCCalendar::YearEditDone);

    // The production calendar is looked for once per parameter load.
    KalendPresent();
    SetChoiceMode(true);
    // This first call finds Year still 0 and so loads the holidays; later dates reuse them.
    SetDate(double(Date()));
    setTabOrder(DrawGrid1, ComboBox1);
    setTabOrder(ComboBox1, Edit2);
    setTabOrder(Edit2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

TfrmCCalendar::~TfrmCCalendar() = default;

void TfrmCCalendar::SetDate(double date)
{
    // The time of day is cut off, so curDate_ is a whole day number and adding 1 or 7 moves by
    // whole days.
    curDate_ = double(DateOf(TDateTime(date)));
    if (Year == 0 && KalendPresent()) Holidays = KalendMaster().Load();
    int y = 0, m = 0, d = 0;
    DecodeDate(TDateTime(curDate_), y, m, d);
    Year = y;
    MonthNo = m;
    Day = d;
    // The month must be rebuilt before Refresh, which shows its count of working days and repaints
    // the grid from it.
    month_ = BuildCalendarMonth(y, m, Holidays);
    Refresh();
}

void TfrmCCalendar::MoveTo(int year, int month)
{
    // Brings the month into 1 to 12 and carries the year: month 13 of 2024 becomes January 2025,
    // and month 0 becomes December 2023.
    while (month > 12) {
        month -= 12;
        ++year;
    }
    while (month < 1) {
        month += 12;
        --year;
    }
    // A move outside the years 1 to 9999 is ignored and the current date stays.
    if (year < 1 || year > 9999) return;
    // Keeps the day within the new month: from 31 January 2023 the next month gives 28 February.
    // The shorter day then becomes the current one, so another step gives 28 March, not 31.
    const int day = std::min(Day, DaysInMonth(year, month));
    SetDate(double(EncodeDate(year, month, day)));
}

void TfrmCCalendar::SetYearMonth(int year, int month) { MoveTo(year, month); }
void TfrmCCalendar::SetYear(int year) { MoveTo(year, MonthNo); }
void TfrmCCalendar::NextMonth() { MoveTo(Year, MonthNo + 1); }
void TfrmCCalendar::PrevMonth() { MoveTo(Year, MonthNo - 1); }
void TfrmCCalendar::NextYear() { MoveTo(Year + 1, MonthNo); }
void TfrmCCalendar::PrevYear() { MoveTo(Year - 1, MonthNo); }

void TfrmCCalendar::SelectDay(int day)
{
    if (day < 1 || day > month_.DaysInMonth) return;
    SetDate(double(EncodeDate(Year, MonthNo, day)));
}

void TfrmCCalendar::SetColor(int index, quint32 color)
{
    // Indexes outside 1 to 4 are ignored; valid ones are shifted to the zero-based array.
    if (index < 1 || index > 4) return;
    Colors[size_t(index - 1)] = color;
    DrawGrid1->update();
}

QColor TfrmCCalendar::DayColor(const TCalendarDay& day) const
{
    // Day kinds and colour numbers differ in order: kind 0 takes colour 3, kind 2 colour 1 and
    // kind 3 colour 2. The pre-holiday colour is applied only when the kind is none of these.
    switch (day.DayKind) {
    case 0: return FromWindowsColor(Colors[2]);
    case 2: return FromWindowsColor(Colors[0]);
    case 3: return FromWindowsColor(Colors[1]);
    default: return day.PreHoliday ? FromWindowsColor(Colors[3]) : DrawGrid1->palette().color(QPalette::Base);
    }
}

void TfrmCCalendar::LayOutButtons()
{
    // Without the panel the buttons move up by its height, from 165 to 148, to match the shortened
    // window.
    const int top = kButtonTop - (DayCountMode_ == 2 ? kPanelHeight : 0);
    if (ChoiceMode_) {
        // Three equal gaps around two buttons: (184 - 75 - 75) / 3 gives 11, so the buttons start
        // at 11 and 97.
        const int gap = (width() - BitBtn1->width() - BitBtn2->width()) / 3;
        BitBtn1->move(gap, top);
        BitBtn2->move(2 * gap + BitBtn1->width(), top);
    } else {
        BitBtn2->move((width() - BitBtn2->width()) / 2, top);
    }
}

void TfrmCCalendar::SetChoiceMode(bool choice)
{
    ChoiceMode_ = choice;
    BitBtn1->setEnabled(choice);
    BitBtn1->setVisible(choice);
    BitBtn2->setText(SelectionMessage(choice ? GetText::CancelText : SelectionText::ExitButton));
    setWindowTitle(SelectionMessage(choice ? SelectionText::DateCaption : SelectionText::ViewCaption));
    LayOutButtons();
}

void TfrmCCalendar::SetDayCountMode(int mode)
{
    if (mode != 1 && mode != 2) return;
    // The height is changed relative to the present one, so a repeated call with the same mode
    // must not reach this step, or the window would go on growing or shrinking.
    if (mode != DayCountMode_) {
        DayCountMode_ = mode;
        setFixedSize(width(), height() + (mode == 1 ? kPanelHeight : -kPanelHeight));
    }
    Panel1->setVisible(mode == 1);
    Panel1->setEnabled(mode == 1);
    N[0]->setChecked(mode == 1);
    LayOutButtons();
}

void TfrmCCalendar::Refresh()
{
    ComboBox1->setCurrentIndex(MonthNo - 1);
    // While the flag is off YearEditDone returns at once, so rewriting the text cannot be taken
    // for the user's input.
    YearEditActive = false;
    Edit2->setText(QStringLiteral("%1").arg(Year, 4, 10, QLatin1Char('0')));
    YearEditActive = true;
    Panel1->setText(SelectionMessage(SelectionText::WorkDays) + QString::number(month_.WorkDays));
    DrawGrid1->update();
}

void TfrmCCalendar::TodayClick()
{
    // A second click within a second takes today's date and closes the dialog with success; a
    // first click only moves to today and, in choice mode, starts the wait.
    if (Timer->isActive()) {
        Timer->stop();
        if (ChoiceMode_) {
            SetDate(double(Date()));
            accept();
        }
        return;
    }
    SetDate(double(Date()));
    if (ChoiceMode_) Timer->start();
}

void TfrmCCalendar::YearEditDone()
{
    if (!YearEditActive) return;
    const QString t = Edit2->text().trimmed();
    bool digits = !t.isEmpty();
    // Checking each character keeps out signs, which toInt would accept.
    for (QChar c : t)
        if (c < u'0' || c > u'9') digits = false;
    const int year = digits ? t.toInt() : 0;
    // A year outside 1001 to 2999 or a text that is no number is replaced by the current year
    // through Refresh. The unchanged year goes there too, which also makes a repeated signal
    // harmless.
    if (year >= 1001 && year <= 2999 && year != Year)
        SetYear(year);
    else
        Refresh();
}

void TfrmCCalendar::PickColor(int index)
{
    // The picker starts from the present colour, and the new one is stored only when it reports a
    // choice.
    QColor color = FromWindowsColor(Color(index));
    if (ChooseColor && ChooseColor(color)) SetColor(index, ToWindowsColor(color));
}

void TfrmCCalendar::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

void TfrmCCalendar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The grid gets the focus on each showing, so the arrow and page keys work without a click.
    DrawGrid1->setFocus();
}

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        // The lower half takes the odd pixel: a height of 23 is split into 11 and 12.
        // mousePressEvent divides at the same point, so a click matches the arrow drawn there.
        const QRect r(0, i * half, width(), i == 0 ? half : height() - half);
        p.fillRect(r, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::Mid));
        const int cx = r.center().x();
        const int cy = r.center().y();
        // Screen y grows downwards, so the upward arrow has its base at the larger y.
        const QPolygon up{QPoint(cx - 3, cy + 2), QPoint(cx + 4, cy + 2), QPoint(cx, cy - 2)};
        const QPolygon down{QPoint(cx - 3, cy - 1), QPoint(cx + 4, cy - 1), QPoint(cx, cy + 3)};
        p.drawPolygon(i == 0 ? up : down);
    }
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    const bool up = event->position().y() < height() / 2;
    if (up && OnUp) OnUp();
    if (!up && OnDown) OnDown();
}

TCalendarGrid::TCalendarGrid(TfrmCCalendar* form) : QWidget(form), form_(form)
{
    // Accepts focus by Tab and by click; without it keyPressEvent would not be reached.
    setFocusPolicy(Qt::StrongFocus);
}

QRect TCalendarGrid::CellRect(int row, int col) const
{
    return QRect(col * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight);
}

int TCalendarGrid::DayAt(int row, int col) const
{
    if (row < 1 || row > 6 || col < 0 || col > 6) return 0;
    // Counts cells from the start of row 1 and takes off the empty ones before the first day. With
    // FirstCol 2, row 1 column 2 gives index 0, day 1, and row 2 column 0 gives index 5, day 6.
    // Cells before or after the month give 0.
    const int index = (row - 1) * 7 + col - form_->Month().FirstCol;
    return index >= 0 && index < form_->Month().DaysInMonth ? index + 1 : 0;
}

// The closing grid line lies in row or column 7, which DayAt answers with 0.
int TCalendarGrid::DayAtPoint(const QPoint& p) const { return DayAt(p.y() / kCellHeight, p.x() / kCellWidth); }

void TCalendarGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    for (int col = 0; col < 7; ++col) {
        const QRect r = CellRect(0, col);
        painter.fillRect(r, pal.color(QPalette::Button));
        painter.setPen(pal.color(QPalette::ButtonText));
        // The names start with Sunday and the grid with Monday: column 0 takes name 1 and column 6
        // wraps round to name 0.
        painter.drawText(r, Qt::AlignCenter, ShortDayNames[size_t((col + 1) % 7)]);
    }
    for (int row = 1; row <= 6; ++row)
        for (int col = 0; col < 7; ++col) {
            const QRect r = CellRect(row, col);
            const int day = DayAt(row, col);
            if (day == 0) continue;
            const TCalendarDay& d = form_->Month().Days[size_t(day - 1)];
            // The selection colour replaces the colour of the day's kind, so the kind of the
            // selected day is not visible.
            if (day == form_->Day) {
                painter.fillRect(r, QColor(0, 0, 128));
                painter.setPen(Qt::white);
            } else {
                painter.fillRect(r, form_->DayColor(d));
                painter.setPen(pal.color(QPalette::Text));
            }
            painter.drawText(r, Qt::AlignCenter, QString::number(day));
        }
    // The lines come last because the cell fills would cover them.
    painter.setPen(pal.color(QPalette::Mid));
    for (int i = 0; i <= 7; ++i) {
        painter.drawLine(i * kCellWidth, 0, i * kCellWidth, 7 * kCellHeight);
        painter.drawLine(0, i * kCellHeight, 7 * kCellWidth, i * kCellHeight);
    }
}

void TCalendarGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const int day = DayAtPoint(event->position().toPoint());
    if (day > 0) form_->SelectDay(day);
}

void TCalendarGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int day = DayAtPoint(event->position().toPoint());
    // A double click on the heading or an empty cell must neither choose nor close.
    if (day == 0) return;
    form_->SelectDay(day);
    if (form_->ChoiceMode()) form_->accept();
}

void TCalendarGrid::keyPressEvent(QKeyEvent* event)
{
    // Arrows step by a day or a week and may cross into another month, since SetDate builds
    // whichever month the new date falls in.
    const double cur = form_->CurDate();
    switch (event->key()) {
    case Qt::Key_Left: form_->SetDate(cur - 1); return;
    case Qt::Key_Right: form_->SetDate(cur + 1); return;
    case Qt::Key_Up: form_->SetDate(cur - 7); return;
    case Qt::Key_Down: form_->SetDate(cur + 7); return;
    case Qt::Key_PageUp: form_->PrevMonth(); return;
    case Qt::Key_PageDown: form_->NextMonth(); return;
    // Other keys go on to the base class, so Enter and Escape can still reach the dialog.
    default: QWidget::keyPressEvent(event);
    }
}

int ShowCalendarDialog(TDetailDate* info)
{
    Prompts& prompts = GetPrompts();
    int result = 0;
    try {
        prompts.SetScreenCursor(crHourGlass);
        auto form = std::make_unique<TfrmCCalendar>(QApplication::activeWindow());
        int mode = 0;
        if (info) {
            // A start date of 0 stands for today.
            form->SetDate(info->StartDate != 0 ? info->StartDate : double(Date()));
            form->SetChoiceMode(info->ChoiceMode);
            // Both coordinates must be non-zero for the caller's position to be used; otherwise
            // the dialog's default placement applies.
            if (info->Left != 0 && info->Top != 0) {
                // Kept on the screen that holds the point.
                QRect r(info->Left, info->Top, form->width(), form->height());
                if (QScreen* screen = QGuiApplication::screenAt(r.topLeft())) {
                    const QRect area = screen->availableGeometry();
                    // Only the right and bottom edges need limiting, as the top left point was
                    // found on this screen. With left 1850, width 184 and a last column of 1919,
                    // the right edge 2033 moves to 1919 and the left to 1736.
                    r.moveRight(std::min(r.right(), area.right()));
                    r.moveBottom(std::min(r.bottom(), area.bottom()));
                }
                form->move(r.topLeft());
            }
            mode = info->DayCountMode;
        } else {
            form->SetChoiceMode(false);
        }
        const TCalendarSettings stored = ReadCalendarSettings();
        // Remembered for the writing of the settings, which is told whether the panel mode came
        // from them or from the caller.
        const bool fromSetting = mode == 0;
        form->SetDayCountMode(fromSetting ? (stored.dayCounts ? 1 : 2) : mode);
        for (int i = 0; i < 4; ++i) form->SetColor(i + 1, stored.colors[size_t(i)]);
        prompts.SetScreenCursor(crArrow);
        result = form->exec();
        // The caller's record is filled after acceptance only; a cancelled dialog leaves its
        // result fields as they were.
        if (result == QDialog::Accepted && info) {
            const TCalendarDay& d = form->CurrentDay();
            info->ResultDate = form->CurDate();
            info->DayType = d.DayType;
            info->DayKind = d.DayKind;
            info->PreHoliday = d.PreHoliday;
            info->WeekDay = d.WeekDay;
        }
        TCalendarSettings after = stored;
        after.dayCounts = form->DayCountMode() == 1;
        after.colors = form->Colors;
        // Done after a cancel as well, so colours changed in a dialog that was merely viewed are
        // passed on too.
        WriteCalendarSettings(stored, after, fromSetting);
        // Turns Qt's dialog code into the mrOk or mrCancel that callers get; it must follow the
        // test for Accepted above, which needs the original code.
        result = result == QDialog::Accepted ? mrOk : mrCancel;
    } catch (const EAbort&) {
        // An abort ends quietly, without a message; the cursor is restored because the exception
        // may have come while the hourglass was shown.
        prompts.SetScreenCursor(crArrow);
    } catch (const std::exception& e) {
        prompts.SetScreenCursor(crArrow);
        ShowAppException(e);
    }
    return result;
}
