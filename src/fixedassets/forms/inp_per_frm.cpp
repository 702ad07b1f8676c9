/*
 * Lets the user pick a month and a year and turns them into a "yyyymm" string and back. The first
 * show reads Tag, which chooses the starting period, the title and the help topic, so Tag has to
 * be set before the dialog opens. The "..." button may replace the shown period with one from a
 * list, and OK stores the shown period once a month is chosen. Month positions in the combo box
 * run from 0, so they are one less than the month number wherever the two meet.
 */
#include "fixedassets/forms/inp_per_frm.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/prompts.h"
#include "common/text_messages.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_summary_texts.h"
#include "fixedassets/oc_util_messages.h"
#include "platform/base/exception.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A decimal integer read up to the first non-digit; 0 for none.
int LeadingNumber(const QString& text)
{
    // The callers pass at most four characters, so the sum stays far below the limit of int. "03"
    // gives 3, and an empty text gives 0.
    int n = 0;
    for (const QChar c : text) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// What a title bar takes beside the title: the window's icon and its buttons.
constexpr int kTitleBarButtons = 120;

// The report uses that preset from the last closed period.
bool FromLastClosed(int tag) { return tag == 2 || tag == 3 || tag == 4; }
}  // namespace

TInpPerFrm::TInpPerFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InpPerFrm"));
    auto* root = new QVBoxLayout(this);

    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* top = new QHBoxLayout(panel2);
    GroupBox5 = new QGroupBox(OCUtilMessage(OCUtilText::PeriodGroup), panel2);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* group = new QHBoxLayout(GroupBox5);
    edMonth = new TGetComboBox(GroupBox5);
    edMonth->setObjectName(QStringLiteral("edMonth"));
    edMonth->setEditable(false);
    // The names go in calendar order because ShowPeriod and ShownPeriod take the item's index as
    // the month less one.
    for (const char16_t* m : TextMsg::MonthNamesCapital) edMonth->addItem(QString::fromUtf16(m));
    edYear = new QSpinBox(GroupBox5);
    edYear->setObjectName(QStringLiteral("edYear"));
    // The spin box clamps what it is given: a period without a year arrives as 0 and shows as
    // 1997.
    edYear->setRange(1997, 2100);
    group->addWidget(edMonth, 1);
    group->addWidget(edYear);
    top->addWidget(GroupBox5, 1);
    LoadBtn = new QToolButton(panel2);
    LoadBtn->setObjectName(QStringLiteral("LoadBtn"));
    LoadBtn->setText(QStringLiteral("..."));
    LoadBtn->setToolTip(OCUtilMessage(OCUtilText::PeriodListHint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    top->addWidget(LoadBtn, 0, Qt::AlignBottom);
    root->addWidget(panel2);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel1);
    OKButton = new QPushButton(OCUtilMessage(OCUtilText::OkButton), panel1);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(OCUtilMessage(OCUtilText::CancelButton), panel1);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(OCUtilMessage(OCUtilText::HelpButton), panel1);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    root->addWidget(panel1);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelp(helpContext_); });
    connect(LoadBtn, &QToolButton::clicked, this, [this] { LoadBtnClick(); });
}

int TInpPerFrm::ShowModal()
{
    const int r = exec();
    // Esc or the window's close button ends a QDialog with 0, which becomes 2 here, so callers see
    // the same result as for Cancel.
    return r == 1 ? 1 : 2;
}

void TInpPerFrm::showEvent(QShowEvent* event)
{
    // The setup runs at the first show alone: a dialog shown again keeps the month and year last
    // entered, and a later change of Tag does not alter its title.
    if (!shown_) {
        shown_ = true;
        FormShow();
        edMonth->setFocus();
    }
    QDialog::showEvent(event);
}

void TInpPerFrm::ShowPeriod(const QString& period)
{
    // "202403" gives month 3, thus index 2, and year 2024. An empty period gives month 0, which
    // clears the month choice (index -1) and makes OK ask for one.
    const int month = LeadingNumber(period.mid(4, 2));
    const int year = LeadingNumber(period.left(4));
    edMonth->setCurrentIndex(month >= 1 && month <= 12 ? month - 1 : -1);
    edYear->setValue(year);
}

void TInpPerFrm::FormShow()
{
    const TOCPeriod& per = GetOCPeriod();
    ShowPeriod(FromLastClosed(Tag) ? per.LastClosed : per.CurPeriod);
    struct TUse {
        const char16_t* caption;
        int help;
    };
    // Tag is the index into this table, so the order of the rows must follow the Tag values: Tag 3
    // takes the turnover caption and help topic 899.
    static const TUse kUses[] = {{OCUtilText::CaptionAmortView, 0}, {OCUtilText::CaptionProbegView, 0},
                                 {OCUtilText::CaptionAmortSummary, 0}, {OCUtilText::CaptionTurnover, 899},
                                 {OCUtilText::CaptionMaterial, 894}, {OCSummaryText::AmortTotals, 0}};
    if (Tag >= 0 && Tag < int(std::size(kUses))) {
        setWindowTitle(OCUtilMessage(kUses[Tag].caption));
        // A zero in the table leaves helpContext_ at its present value.
        if (kUses[Tag].help) helpContext_ = kUses[Tag].help;
    }
    // The small form is at least as wide as its title and the title bar's buttons, so that the
    // window manager does not cut the command's name.
    QFont bold = font();
    bold.setBold(true);
    setMinimumWidth(std::max(minimumWidth(), QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarButtons));
}

QString TInpPerFrm::ShownPeriod() const
{
    // Year 2024 with March (index 2) gives "2024" and "03", thus "202403". With no month chosen
    // the index -1 gives "00".
    QString year = QString::number(edYear->value()).rightJustified(4, QLatin1Char('0'));
    if (year.size() > 4) year = year.right(4);
    return year + QString::number(edMonth->currentIndex() + 1).rightJustified(2, QLatin1Char('0'));
}

void TInpPerFrm::OKButtonClick()
{
    // A period without its month ("yyyy00") would reach the caller as a valid choice.
    if (edMonth->currentIndex() < 0) {
        GetPrompts().Message(TMsgKind::Warning, windowTitle(), OCUtilMessage(OCUtilText::ChooseMonth), mbOK, mrOk);
        edMonth->setFocus();
        return;
    }
    // The result is stored here alone, so a cancelled first run leaves Period() empty.
    period_ = ShownPeriod();
    done(1);
}

// Errors end inside this slot: an EAbort closes the action silently, and other standard exceptions
// show their message while the dialog stays open.
void TInpPerFrm::LoadBtnClick()
{
    try {
        const TOCPeriod& per = GetOCPeriod();
        if (per.Periods.empty()) throw Exception(OCUtilMessage(OCUtilText::PeriodListEmpty));
        if (Tag == 2 || Tag == 3) {
            bool anyClosed = false;
            for (const TOCPeriodEntry& e : per.Periods) anyClosed = anyClosed || e.Info->Closed;
            if (!anyClosed) throw Exception(OCUtilMessage(OCUtilText::ClosedListEmpty));
        }
        // The shown period goes in as the starting choice and comes back changed; the fields
        // follow it after a true result.
        QString chosen = ShownPeriod();
        if (GetOCDialogs().ChooseListedPeriod(Tag, chosen)) ShowPeriod(chosen);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
