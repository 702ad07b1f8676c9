/*
 * Asks the user for the two dates of a period and an optional flag, and keeps the first date from
 * passing the second. The installed callback makes a form for each request, fills it with Prepare,
 * runs it modally and copies the answer back with Take only after OK. Controls stand at fixed
 * coordinates: Prepare widens the layout for a long title, and FormShow, on the first showing,
 * shifts it to fit the description and the flag. Typed dates and arrow clicks have separate
 * handlers, and both move the other date when the order would break.
 */
#include "scripting/forms/inp_period_form.h"

#include "common/detail_date.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/help_topics.h"
#include "common/message_boxes.h"
#include "common/valid_info.h"
#include "commondb/forms/inp_all_form.h"
#include "platform/base/utf16_text.h"
#include "scripting/period_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <memory>

namespace {

constexpr int kBevel = 1;
constexpr int kPanelHeight = 41;
constexpr int kDesignedLabelHeight = 57;
// What a title bar takes beside the title: the window's icon and its buttons.
constexpr int kTitleBarButtons = 120;

// An empty edit gives a null date, which the callers test with IsNull before they use the day
// number.
TMDate DateOf(const TGetEdit* edit)
{
    const TMValue& v = edit->Value();
    if (v.IsEmpty()) return TMDate();
    return TMDate(v);
}

TMValue DateValue(const TMDate& date)
{
    TMValue v(date);
    return v;
}

// Two small arrow buttons one above the other beside a date edit.
QWidget* MakeSpin(QWidget* parent, const QString& name, int x, int y, const std::function<void()>& up,
                  const std::function<void()>& down)
{
    auto* spin = new QWidget(parent);
    spin->setObjectName(name);
    spin->setGeometry(x, y, 17, 21);
    auto* top = new QToolButton(spin);
    top->setObjectName(name + QStringLiteral("Top"));
    top->setArrowType(Qt::UpArrow);
    // Without focus of their own the arrows leave the keyboard focus where it was when they are
    // clicked.
    top->setFocusPolicy(Qt::NoFocus);
    top->setGeometry(0, 0, 17, 10);
    auto* bottom = new QToolButton(spin);
    bottom->setObjectName(name + QStringLiteral("Bottom"));
    bottom->setArrowType(Qt::DownArrow);
    bottom->setFocusPolicy(Qt::NoFocus);
    bottom->setGeometry(0, 11, 17, 10);
    // The spin widget is the context of both connections, so they end when it is destroyed.
    QObject::connect(top, &QToolButton::clicked, spin, up);
    QObject::connect(bottom, &QToolButton::clicked, spin, down);
    return spin;
}

}  // namespace

TInpPeriod::TInpPeriod(QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("InpPeriod"));
    setWindowTitle(T(PeriodMsg::Caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const int width = 300, boxHeight = 185;
    setFixedSize(width, boxHeight + kPanelHeight);
    InputBox = new QGroupBox(T(PeriodMsg::BoxCaption), this);
    InputBox->setObjectName(QStringLiteral("InputBox"));
    InputBox->setGeometry(0, 0, width, boxHeight);
    DescLabel = new QLabel(InputBox);
    DescLabel->setObjectName(QStringLiteral("DescLabel"));
    DescLabel->setWordWrap(true);
    DescLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DescLabel->setStyleSheet(QStringLiteral("color: navy"));
    DescLabel->setGeometry(18, 20, width - 36, kDesignedLabelHeight);

    lbValue1 = new QLabel(T(PeriodMsg::BeginLabel), InputBox);
    lbValue1->setObjectName(QStringLiteral("lbValue1"));
    lbValue1->setGeometry(14, 88, 166, 16);
    geValue1 = new TGetEdit(InputBox);
    geValue1->setObjectName(QStringLiteral("geValue1"));
    geValue1->setGeometry(182, 86, 96, 21);
    SpinBtn1 = MakeSpin(InputBox, QStringLiteral("SpinBtn1"), 279, 86, [this] { SpinBtnTopClick(geValue1); },
                        [this] { SpinBtnBottomClick(geValue1); });
    lbValue1->setBuddy(geValue1);

    lbValue2 = new QLabel(T(PeriodMsg::EndLabel), InputBox);
    lbValue2->setObjectName(QStringLiteral("lbValue2"));
    lbValue2->setGeometry(14, 118, 166, 16);
    geValue2 = new TGetEdit(InputBox);
    geValue2->setObjectName(QStringLiteral("geValue2"));
    geValue2->setGeometry(182, 116, 96, 21);
    SpinBtn2 = MakeSpin(InputBox, QStringLiteral("SpinBtn2"), 279, 116, [this] { SpinBtnTopClick(geValue2); },
                        [this] { SpinBtnBottomClick(geValue2); });
    lbValue2->setBuddy(geValue2);

    // Both edits share the same handlers, which tell the begin from the end by the sender they are
    // given.
    for (TGetEdit* e : {geValue1, geValue2}) {
        e->SetType(gtDate);
        e->OnValid = [this](TGetEdit* s, TValidInfo& r) { geValueValid(s, r); };
        e->SetOnF7Keys([this](TGetEdit* s, TF7Info& i) { geValueF7(s, i); });
        for (TF7EventDesc* d : {&e->F7Keys.Only, &e->F7Keys.Shift}) d->SetEnabled(true);
        e->F7Keys.Only.SetHint(T(PeriodMsg::DateHint));
        e->SetHintF7(T(PeriodMsg::DateHint));
    }

    cbFlag = new QCheckBox(InputBox);
    cbFlag->setObjectName(QStringLiteral("cbFlag"));
    // The text stands to the left of the box.
    cbFlag->setLayoutDirection(Qt::RightToLeft);
    cbFlag->setGeometry(18, 150, width - 36, 20);
    // The explicit hide matters: FormShow and Take read isHidden() to learn whether a flag was
    // asked for, and only Prepare shows the box.
    cbFlag->hide();

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setGeometry(0, boxHeight, width, kPanelHeight);
    OkButton = new TGetButton(T(PeriodMsg::Ok), BottomPanel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    // The result 1 is what InstallPeriodInputForm takes for consent; Cancel gives 2.
    OkButton->ModalResult = 1;
    OkButton->AutoClose = true;
    CancelButton = new TGetButton(T(PeriodMsg::Cancel), BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->Cancel = true;
    CancelButton->ModalResult = 2;
    CancelButton->AutoClose = true;
    HelpButton = new TGetButton(T(PeriodMsg::Help), BottomPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    HelpButton->SetNoFocus(true);
    HelpButton->OnClick = [this](TGetButton*) { HelpButtonClick(); };
    OkButton->setGeometry(20, 8, 81, 25);
    CancelButton->setGeometry(110, 8, 81, 25);
    HelpButton->setGeometry(200, 8, 81, 25);
}

// Must run before the form is shown, since FormShow measures the description and looks at the flag
// box as they are set here.
void TInpPeriod::Prepare(const TPeriodInputRequest& request)
{
    setWindowTitle(request.Caption);
    // The form is at least as wide as its title and the title bar's icon and buttons, so that
    // the window manager does not cut the procedure's name; the dates keep to the right edge.
    QFont bold = font();
    bold.setBold(true);
    // With a title 250 pixels wide the sum is 250 + 120 - 300 = 70, so the form grows to 370; a
    // result of zero or less leaves the width alone.
    const int extra = QFontMetrics(bold).horizontalAdvance(request.Caption) + kTitleBarButtons - width();
    if (extra > 0) {
        setFixedSize(width() + extra, height());
        for (QWidget* w : {static_cast<QWidget*>(InputBox), static_cast<QWidget*>(BottomPanel), static_cast<QWidget*>(DescLabel),
                           static_cast<QWidget*>(cbFlag)})
            w->resize(w->width() + extra, w->height());
        for (QWidget* w : {static_cast<QWidget*>(geValue1), static_cast<QWidget*>(geValue2), static_cast<QWidget*>(SpinBtn1),
                           static_cast<QWidget*>(SpinBtn2)})
            w->move(w->x() + extra, w->y());
        // Half of the growth keeps the row of buttons in the middle: 70 more pixels move each
        // button by 35.
        for (QWidget* w : {OkButton, CancelButton, HelpButton}) w->move(w->x() + extra / 2, w->y());
    }
    DescLabel->setText(request.Description);
    InputBox->setTitle(request.BoxCaption);
    if (!request.OkCaption.isEmpty()) {
        OkButton->setText(request.OkCaption);
        if (request.OkCaption == T(PeriodMsg::Print)) OkButton->setIcon(PrintGlyph());
    }
    // Without a caption the box stays hidden, and Take then answers false whatever the request's
    // flag was.
    if (!request.FlagCaption.isEmpty()) {
        cbFlag->setText(request.FlagCaption);
        cbFlag->setChecked(request.Flag);
        cbFlag->show();
    }
    geValue1->SetValue(request.Begin.IsNull() ? TMValue(TMDate()) : DateValue(request.Begin));
    geValue2->SetValue(request.End.IsNull() ? TMValue(TMDate()) : DateValue(request.End));
    geValue1->setFocus();
}

void TInpPeriod::Take(TPeriodInputRequest& request) const
{
    request.Begin = DateOf(geValue1);
    request.End = DateOf(geValue2);
    // isHidden() tells of an explicit hide only. isVisible() would not do here, because it is also
    // false for every child of a form that has closed.
    request.Flag = !cbFlag->isHidden() && cbFlag->isChecked();
}

// Refuses an empty date with a message. A good one is accepted as typed, and the other edit gives
// way to it, so the date entered last wins.
void TInpPeriod::geValueValid(TGetEdit* sender, TValidInfo& res)
{
    if (res.Value.IsEmpty()) {
        InfoBox(windowTitle(), T(PeriodMsg::NeedDate));
        res.Apply = false;
        return;
    }
    const TMDate date(res.Value);
    // A null date counts as earlier than every date.
    if (sender == geValue1) {
        const TMDate end = DateOf(geValue2);
        // With an end of 5 March, a begin of 10 March moves the end to 10 March too; an empty end
        // is also filled with the begin.
        if (end.IsNull() || end.DayNumber() < date.DayNumber()) geValue2->SetValue(DateValue(date));
    } else {
        const TMDate begin = DateOf(geValue1);
        // An end typed before the begin pulls the begin back to the same day. An empty begin stays
        // empty, since it breaks no order.
        if (!begin.IsNull() && begin.DayNumber() > date.DayNumber()) geValue1->SetValue(DateValue(date));
    }
}

// Plain F7 picks the date in a calendar placed just under the edit; the edit gets a new value only
// through info, when Apply is set.
void TInpPeriod::geValueF7(TGetEdit* sender, TF7Info& info)
{
    if (info.KeyVariant == sfF7) {
        TDetailDate d;
        d.ChoiceMode = true;
        const TMDate current = DateOf(sender);
        // For an empty edit the calendar keeps its own default start.
        if (!current.IsNull()) d.StartDate = current.DayNumber();
        const QPoint below = sender->mapToGlobal(QPoint(0, sender->height()));
        d.Left = below.x();
        d.Top = below.y();
        // Any other result leaves info as it came, so a cancelled choice changes nothing here.
        if (SelectDate(&d) == 1) {
            info.Value = TMValue(TMDate(TDateTime(d.ResultDate), false));
            info.Apply = true;
        }
    } else if (info.KeyVariant == sfShiftF7) {
        info.Apply = true;
    }
}

// One day later. An empty edit has no day to count from and is left alone.
void TInpPeriod::SpinBtnTopClick(TGetEdit* edit)
{
    const TMDate date = DateOf(edit);
    if (date.IsNull()) return;
    const TMDate next = date.AddDays(1);
    edit->SetValue(DateValue(next));
    // Only a later begin can pass the end, so raising the end needs no check. With both dates on
    // 10 March, a click on the begin's upper arrow makes both 11 March.
    if (edit == geValue1) {
        const TMDate end = DateOf(geValue2);
        if (end.IsNull() || end.DayNumber() < next.DayNumber()) geValue2->SetValue(DateValue(next));
    }
}

// The mirror of SpinBtnTopClick: one day earlier, with the begin following when the end drops
// below it.
void TInpPeriod::SpinBtnBottomClick(TGetEdit* edit)
{
    const TMDate date = DateOf(edit);
    if (date.IsNull()) return;
    const TMDate previous = date.AddDays(-1);
    edit->SetValue(DateValue(previous));
    if (edit == geValue2) {
        const TMDate begin = DateOf(geValue1);
        if (!begin.IsNull() && begin.DayNumber() > previous.DayNumber()) geValue1->SetValue(DateValue(previous));
    }
}

void TInpPeriod::HelpButtonClick() { ShowHelp(HelpContext); }

// Fits the height to the contents. The controls are moved relative to where they stand, so a
// second call would shift them again; showEvent lets it run once.
void TInpPeriod::FormShow()
{
    // A zero context settles the matter before the help file is asked.
    if (HelpContext == 0 || !HasHelpTopic(ApplicationHelpFile(), HelpContext)) {
        HelpButton->hide();
        const int w = BottomPanel->width();
        // Two buttons share the panel in about equal gaps. At the designed width this is (300 - 81
        // - 81 - 2) / 3 = 45, which puts OK at 45 and Cancel at 173.
        const int okLeft = (w - OkButton->width() - CancelButton->width() - 2 * kBevel) / 3;
        OkButton->move(okLeft, OkButton->y());
        CancelButton->move(w - okLeft - CancelButton->width() - kBevel, CancelButton->y());
    }
    int h = height();
    if (cbFlag->isHidden()) h -= 20;
    int shift = 0;
    if (DescLabel->text().trimmed().isEmpty()) {
        DescLabel->hide();
        // Without a description the rows move up 65 pixels, so the first edit goes from 86 to 21,
        // just below the box's title.
        shift = -65;
    } else {
        const int needed = DescLabel->heightForWidth(DescLabel->width());
        DescLabel->resize(DescLabel->width(), needed);
        // The shift is the difference from the designed 57 pixels: a text needing 83 pushes the
        // rows down by 26, one needing 30 pulls them up by 27.
        shift = needed - kDesignedLabelHeight;
    }
    h += shift;
    for (QWidget* w : {static_cast<QWidget*>(lbValue1), static_cast<QWidget*>(geValue1), static_cast<QWidget*>(lbValue2),
                       static_cast<QWidget*>(geValue2), SpinBtn1, SpinBtn2, static_cast<QWidget*>(cbFlag)})
        w->move(w->x(), w->y() + shift);
    // From the designed 226, no flag and no description leave 226 - 20 - 65 = 141, of which the
    // panel keeps 41 and the box gets 100.
    setFixedSize(width(), h);
    InputBox->resize(InputBox->width(), h - kPanelHeight);
    BottomPanel->move(BottomPanel->x(), h - kPanelHeight);
}

void TInpPeriod::showEvent(QShowEvent* event)
{
    // A window can get further show events, for instance when it is restored after being
    // minimized, and the layout must not be shifted then.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    TKGetForm::showEvent(event);
}

void InstallPeriodInputForm()
{
    SetPeriodInputForm([](TPeriodInputRequest& request) {
        auto form = std::make_unique<TInpPeriod>(QApplication::activeWindow());
        form->Prepare(request);
        const bool ok = form->ShowModal() == 1;
        // After Cancel the request is left untouched, so the caller still has the dates it passed
        // in.
        if (ok) form->Take(request);
        // The form is destroyed before the events are processed, so that windows it covered can
        // repaint before the procedure goes on.
        form.reset();
        QCoreApplication::processEvents();
        return ok;
    });
}
