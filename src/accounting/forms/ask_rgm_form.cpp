/*
 * Lets the user pick a month, a quarter or a whole year, and hands the answer back as "yyyymm"
 * strings. One dialog serves all three cases: its combo box holds twelve months, four quarters or
 * a single hidden item, and OK depends on that box having a current item. AskRgm, AskPeriod and
 * AskYear each read a starting value, preselect what they can, place the dialog, run it, and write
 * to the caller's strings only after OK. A cancel or an error leaves those strings as they were.
 * The F7 field action at the end wraps AskRgm for a table cell.
 */
#include "accounting/forms/ask_rgm_form.h"

#include "accounting/buh_period.h"
#include "accounting/settle_month.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "common/valid_info.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Both the spin box range and the check in SetYear use these limits, so a preset year is either
// taken as it is or ignored.
constexpr int kFirstYear = 1997;
constexpr int kLastYear = 2100;

// The number of the digits, or -1 when one of them is not a digit.
int Digits(const QString& text)
{
    // A period string that is too short yields an empty piece here; -1 makes it fail the callers'
    // range checks just as a piece with letters does.
    if (text.isEmpty()) return -1;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return -1;
    return text.toInt();
}

// Integer division groups the months by three: month 8 gives (8 - 1) / 3 + 1 = 3. Anything outside
// 1 to 12, including the -1 from Digits, gives 0, which AskPeriod treats as no quarter to
// preselect.
int QuarterOfMonth(int month) { return month >= 1 && month <= 12 ? (month - 1) / 3 + 1 : 0; }

QString Year4(int year) { return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')); }
QString Month2(int month) { return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); }

// Runs the dialog; an error inside is shown and counts as a cancel.
bool Run(TFAskRgm& form)
{
    try {
        return form.exec() == QDialog::Accepted;
    } catch (const EAbort&) {
        // An abort is a silent cancel, while other errors are shown to the user first. Either way
        // the caller sees false and keeps its old values.
        return false;
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), ExceptionText(e));
        return false;
    }
}

void SetYear(TFAskRgm& form, int year)
{
    // The spin box would clamp a bad year to its nearest limit, so -1 would appear as 1997.
    // Skipping the call keeps the initial year set in Build instead.
    if (year >= kFirstYear && year <= kLastYear) form.rseYear->setValue(year);
}

}  // namespace

TFAskRgm::TFAskRgm(QWidget* owner) : QDialog(owner)
{
    Build();
    for (int m = 1; m <= 12; ++m) gcbMonth->addItem(MonthName(m, true));
    // Qt selects the first item added to an empty combo box, so the selection is cleared again;
    // otherwise January would stand chosen, with OK enabled, without the user or the caller having
    // picked it.
    gcbMonth->setCurrentIndex(-1);
    UpdateOk();
}

TFAskRgm::TFAskRgm(QWidget* owner, bool quarters) : QDialog(owner)
{
    Build();
    Label2->setText(T(u"Отчетный год"));
    if (quarters) {
        setWindowTitle(T(u"Выбор номера квартала"));
        Label1->setText(T(u"Номер квартала"));
        gcbMonth->clear();
        for (const char* roman : {"I", "II", "III", "IV"}) gcbMonth->addItem(QLatin1String(roman) + T(u" квартал"));
        gcbMonth->setCurrentIndex(-1);
    } else {
        setWindowTitle(T(u"Введите отчетный год"));
        Label1->hide();
        MonthPan->hide();
        // The hidden box still needs one current item, because UpdateOk enables OK only for an
        // index of 0 or more.
        gcbMonth->addItem(T(u"год"));
        gcbMonth->setCurrentIndex(0);
    }
    UpdateOk();
    adjustSize();
}

void TFAskRgm::Build()
{
    setObjectName(QStringLiteral("FAskRgm"));
    setWindowTitle(T(u"Расчетный год и месяц"));
    Label1 = new QLabel(T(u"Расчетный месяц"), this);
    MonthPan = new QWidget(this);
    gcbMonth = new QComboBox(MonthPan);
    gcbMonth->setObjectName(QStringLiteral("gcbMonth"));
    gcbMonth->setMinimumWidth(110);
    SpinUp = new QToolButton(MonthPan);
    SpinUp->setObjectName(QStringLiteral("SpinUp"));
    SpinUp->setArrowType(Qt::UpArrow);
    SpinDown = new QToolButton(MonthPan);
    SpinDown->setObjectName(QStringLiteral("SpinDown"));
    SpinDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {SpinUp, SpinDown}) {
        b->setFixedSize(18, 12);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(SpinUp);
    spin->addWidget(SpinDown);
    auto* month = new QHBoxLayout(MonthPan);
    month->setContentsMargins(0, 0, 0, 0);
    month->addWidget(gcbMonth);
    month->addLayout(spin);

    BottomPanel = new QWidget(this);
    Label2 = new QLabel(T(u"Расчетный год "), BottomPanel);
    rseYear = new QSpinBox(BottomPanel);
    rseYear->setObjectName(QStringLiteral("rseYear"));
    rseYear->setRange(kFirstYear, kLastYear);
    rseYear->setValue(2003);
    bnOk = new QPushButton(QStringLiteral("OK"), BottomPanel);
    bnOk->setObjectName(QStringLiteral("bnOk"));
    bnOk->setDefault(true);
    bnCancel = new QPushButton(T(u"Отмена"), BottomPanel);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    auto* bottom = new QGridLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(Label2, 0, 0);
    bottom->addWidget(rseYear, 0, 1);
    bottom->addWidget(bnOk, 1, 0);
    bottom->addWidget(bnCancel, 1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(MonthPan);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BottomPanel);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpinUp, &QToolButton::clicked, this, &TFAskRgm::SpinBtnTopClick);
    connect(SpinDown, &QToolButton::clicked, this, &TFAskRgm::SpinBtnBottomClick);
    // Any change of the selection, by hand, by the arrows or by a preset from the Ask functions,
    // re-evaluates OK.
    connect(gcbMonth, &QComboBox::currentIndexChanged, this, &TFAskRgm::UpdateOk);
    connect(bnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// This is what lets the Ask functions use currentIndex() after an accept without checking it for
// -1.
void TFAskRgm::UpdateOk() { bnOk->setEnabled(gcbMonth->currentIndex() >= 0); }

void TFAskRgm::SpinBtnTopClick()
{
    const int count = gcbMonth->count();
    if (count == 0) return;
    // Stepping up from the last item wraps to the first and moves the year on: December 2003
    // becomes January 2004. With nothing chosen the index is -1, so the other branch selects the
    // first item.
    if (gcbMonth->currentIndex() == count - 1) {
        gcbMonth->setCurrentIndex(0);
        rseYear->setValue(rseYear->value() + 1);
    } else {
        gcbMonth->setCurrentIndex(gcbMonth->currentIndex() + 1);
    }
}

void TFAskRgm::SpinBtnBottomClick()
{
    const int count = gcbMonth->count();
    if (count == 0) return;
    // The mirror of the step up: January 2004 becomes December 2003.
    if (gcbMonth->currentIndex() == 0) {
        gcbMonth->setCurrentIndex(count - 1);
        rseYear->setValue(rseYear->value() - 1);
    } else {
        // With nothing chosen there is no previous item.
        if (gcbMonth->currentIndex() > 0) gcbMonth->setCurrentIndex(gcbMonth->currentIndex() - 1);
    }
}

void TFAskRgm::PlaceBelow(QWidget* anchor)
{
    if (!anchor) return;
    // The anchor's lower left corner is turned into screen coordinates, since the dialog is a
    // top-level window. Without an anchor the position is left to the platform.
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

bool AskRgm(QString& text, QWidget* anchor)
{
    const QString given = text.trimmed().isEmpty() ? GetCurRgm() : text;
    auto form = std::make_unique<TFAskRgm>(anchor ? anchor->window() : nullptr);
    const int month = Digits(given.mid(4, 2));
    // The size check refuses a one-digit remainder such as the "5" of "20035". For "200311" the
    // month is 11 and the item index 10.
    if (given.mid(4, 2).size() == 2 && month >= 1 && month <= 12) form->gcbMonth->setCurrentIndex(month - 1);
    if (given.left(4).size() == 4) SetYear(*form, Digits(given.left(4)));
    form->PlaceBelow(anchor);
    if (!Run(*form)) return false;
    text = Year4(form->rseYear->value()) + Month2(form->gcbMonth->currentIndex() + 1);
    return true;
}

bool AskPeriod(QString& first, QString& last, QWidget* anchor)
{
    int year = 0;
    int quarter = 0;
    if (first.isEmpty()) {
        const QString period = BuhParams().GetPeriod();
        year = Digits(period.left(4));
        // The kind decides how the text after the year is read: for 1 a single quarter digit, for
        // 0 a two-digit month that is turned into its quarter. For another kind the quarter stays
        // 0 and the user starts with none chosen.
        const qint16 kind = BuhPeriodIsQuarterly();
        if (kind == 1) quarter = Digits(period.mid(4, 1));
        else if (kind == 0) quarter = QuarterOfMonth(Digits(period.mid(4, 2)));
    } else {
        year = Digits(first.left(4));
        quarter = QuarterOfMonth(Digits(first.mid(4, 2)));
    }
    auto form = std::make_unique<TFAskRgm>(anchor ? anchor->window() : nullptr, true);
    if (quarter >= 1 && quarter <= 4) form->gcbMonth->setCurrentIndex(quarter - 1);
    SetYear(*form, year);
    form->PlaceBelow(anchor);
    if (!Run(*form)) return false;
    const int q = form->gcbMonth->currentIndex();
    const QString y = Year4(form->rseYear->value());
    // The index q counts from 0, so the second quarter (q = 1) of 2003 gives 3 * 1 + 1 = 4 and 3 *
    // 1 + 3 = 6, that is "200304" and "200306".
    first = y + Month2(3 * q + 1);
    last = y + Month2(3 * q + 3);
    return true;
}

bool AskYear(QString& first, QString& last, QWidget* anchor)
{
    const int year = Digits((first.isEmpty() ? BuhParams().GetPeriod() : first).left(4));
    auto form = std::make_unique<TFAskRgm>(anchor ? anchor->window() : nullptr, false);
    SetYear(*form, year);
    form->PlaceBelow(anchor);
    if (!Run(*form)) return false;
    const QString y = Year4(form->rseYear->value());
    first = y + QStringLiteral("01");
    last = y + QStringLiteral("12");
    return true;
}

void TGm_rasSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb*)
{
    if (!info || !place) return;
    QString text = place->Value.AsString();
    // A control that is not a QWidget gives a null anchor, and the dialog then opens without being
    // placed. The new value is set only when Apply is true, so a cancel leaves info->Value alone.
    info->Apply = AskRgm(text, dynamic_cast<QWidget*>(place->Control));
    if (info->Apply) info->Value = TMValue(text);
}

namespace {
const TExportRegistration regGmRasSpr("TGm_rasSpraction", &TGm_rasSpraction);
}  // namespace
