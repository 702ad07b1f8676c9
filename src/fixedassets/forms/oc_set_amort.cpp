/*
 * Builds two modal dialogs in code, both taking their wording from one text table. The first loads
 * the stop conditions of the tax depreciation run, shows a row with two switches for each, and on
 * OK gathers the switches and stores them, closing when the store succeeds. The second has two
 * pages, a recalculation choice and a duplicate count; the page, Tag and HelpContext are public
 * and have to be set before it is shown. Its answers stay in RecalcMask and geCntDub for reading
 * after it closes.
 */
#include "fixedassets/forms/oc_set_amort.h"

#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "fixedassets/oc_tax_check.h"

#include <algorithm>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Each name is the index of its string in kTexts, so the two lists must keep the same order:
// tSelQuestion is 9 and picks the tenth string, "Что нужно пересчитать?".
enum TText {
    tCaption,
    tHeadName,
    tHeadAbort,
    tHeadProtocol,
    tSet,
    tClear,
    tHelp,
    tSaveFailed,
    tSelCaption,
    tSelQuestion,
    tAmort,
    tAmortV,
    tIznos,
    tIznosV,
    tRecalc,
    tCancel,
    tHelpAmp,
    tDubQuestion,
    tDubCount,
    tTimes,
    tOk,
};
// The length comes from the initialiser and is not checked against TText. Leaving out one string
// would shift the captions after it by one and make tOk, index 20, read past the end.
const char16_t* const kTexts[] = {
    u"Выберите условия предварительного анализа данных расчета налоговой амортизации",
    u"Наименование условия",
    u"Прервать расчет при выполнении условия",
    u"Выводить в протокол",
    u"Установить",
    u"Снять",
    u"Справка",
    u"Не удалось сохранить выбранные условия: ",
    u"Амортизация и износ (перерасчет)",
    u"Что нужно пересчитать?",
    u"Амортизация (рубли)",
    u"Амортизация (валюта)",
    u"Износ (рубли)",
    u"Износ (валюта) ",
    u"Пересчет",
    u"Отмена",
    u"&Справка",
    u"Дублировать инвентарную карточку?",
    u"Количество дублирований:",
    u"раз",
    u"ОK",
};
QString T(TText t) { return QString::fromUtf16(kTexts[t]); }

// Rows are placed by fixed offsets, not by a layout, so these numbers keep the switches under
// their headers. They work out as kAbortX 460, kProtocolX 610 and kRowWidth 670; widening the memo
// moves both switch columns with it.
constexpr int kMemoWidth = 420;
constexpr int kAbortX = kMemoWidth + 40;
constexpr int kProtocolX = kAbortX + 150;
constexpr int kRowWidth = kProtocolX + 60;

QLabel* Header(const QString& text, QWidget* parent, int width)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedWidth(width);
    return l;
}
}  // namespace

TFrmSetAmort::TFrmSetAmort(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(T(tCaption));
    // Has to come before the loop below, which takes its rows from ReasonsBreakAmort().
    LoadReasonsBreakAmort();

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->addWidget(Header(T(tHeadName), this, kMemoWidth + 20));
    header->addWidget(Header(T(tHeadAbort), this, 150));
    header->addWidget(Header(T(tHeadProtocol), this, 110));
    header->addStretch();

    ScrollBoxChoise = new QScrollArea(this);
    ScrollBoxChoise->setObjectName(QStringLiteral("ScrollBoxChoise"));
    // Created without a parent; the scroll area becomes its owner in setWidget further down.
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);

    const QFontMetrics fm(font());
    for (const TReasonBreakAmort& r : ReasonsBreakAmort()) {
        TPanelItemAmort item;
        item.Code = r.Code;
        item.RowPanel = new QWidget(rows);
        item.RowPanel->setProperty("tag", r.Code);
        item.TextMemo = new QPlainTextEdit(r.Text, item.RowPanel);
        item.TextMemo->setReadOnly(true);
        // Keeps the text out of the Tab order, so the keyboard moves from switch to switch.
        item.TextMemo->setFocusPolicy(Qt::NoFocus);
        // The row is as high as its wrapped text, at least two lines: every condition reads
        // whole, without a scroll bar of its own.
        const int margin = int(item.TextMemo->document()->documentMargin());
        const int frame = item.TextMemo->frameWidth();
        const int textWidth = kMemoWidth - 2 * margin - 2 * frame - 6;
        // Height of the wrapped text divided by the line spacing gives the line count. With a
        // margin of 4, a frame of 1 and a spacing of 15, the text width is 420 - 8 - 2 - 6 = 404;
        // a text 45 high gives 3 lines, a memo of 45 + 8 + 2 + 4 = 59 and a row of 63. A one-line
        // text is raised to 2 lines. The 10000 is just a height the text is not expected to reach.
        const int lines = std::max(2, fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, r.Text).height() /
                                          fm.lineSpacing());
        const int memoHeight = lines * fm.lineSpacing() + 2 * margin + 2 * frame + 4;
        item.RowPanel->setFixedSize(kRowWidth, memoHeight + 4);
        item.TextMemo->setGeometry(2, 2, kMemoWidth, memoHeight);
        item.TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        item.TextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        item.AbortBox = new QCheckBox(item.RowPanel);
        // Half the memo's height less about half a box centres the switch on its row: for a memo
        // of 59, y is 29 - 6 = 23.
        item.AbortBox->move(kAbortX + 60, memoHeight / 2 - 6);
        item.AbortBox->setChecked(r.NeedAbort);
        // The box has no caption of its own, since the column header is a separate label; this
        // name lets a screen reader announce it.
        item.AbortBox->setAccessibleName(T(tHeadAbort));
        item.ProtocolBox = new QCheckBox(item.RowPanel);
        item.ProtocolBox->move(kProtocolX + 10, memoHeight / 2 - 6);
        item.ProtocolBox->setChecked(r.NeedProtocol);
        item.ProtocolBox->setAccessibleName(T(tHeadProtocol));
        rowsLayout->addWidget(item.RowPanel);
        // Copies plain pointers. The row panel owns the widgets, so Items must not delete them and
        // is usable while the dialog lives.
        Items.push_back(item);
    }
    // Called after the rows and their layout are in place, because the scroll area sizes the
    // widget from its layout at this point.
    ScrollBoxChoise->setWidget(rows);
    // The 40 spare pixels leave room for the vertical scroll bar. With the horizontal bar switched
    // off, a narrower view would cut off the protocol column with no way to reach it.
    ScrollBoxChoise->setMinimumWidth(kRowWidth + 40);
    ScrollBoxChoise->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    BitSet = new QPushButton(T(tSet), this);
    BitClear = new QPushButton(T(tClear), this);
    BtnHelp = new QPushButton(T(tHelp), this);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnCancel = new QPushButton(T(tCancel), this);
    BtnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitSet);
    buttons->addWidget(BitClear);
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(ScrollBoxChoise, 1);
    layout->addLayout(buttons);
    resize(kRowWidth + 70, 520);

    connect(BitSet, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(BitClear, &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(BtnHelp, &QPushButton::clicked, this, [] { ShowHelp(1990); });
    // accept is virtual, so this pointer to the base member still runs TFrmSetAmort::accept, and
    // the switches are stored before the window closes.
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Changes the boxes of both columns but stores nothing; the new state is saved by accept and lost
// on Cancel.
void TFrmSetAmort::SetAll(bool checked)
{
    for (TPanelItemAmort& item : Items) {
        item.AbortBox->setChecked(checked);
        item.ProtocolBox->setChecked(checked);
    }
}

// Sends one choice per row, changed or not, so the store receives the full set in row order. On
// failure it returns before QDialog::accept, which keeps the window open with the ticks as the
// operator left them.
void TFrmSetAmort::accept()
{
    std::vector<TReasonChoice> choices;
    for (const TPanelItemAmort& item : Items)
        choices.push_back({item.Code, item.AbortBox->isChecked(), item.ProtocolBox->isChecked()});
    QString why;
    // A switch that could not be stored must not look stored: the operator sees why and stays.
    if (!SaveReasonsBreakAmort(choices, &why)) {
        if (!why.isEmpty()) ShowError(T(tSaveFailed) + why);
        return;
    }
    QDialog::accept();
}

// Builds both pages at once. Each has its own Cancel and Help buttons, held in locals because
// nothing outside the constructor needs them; the action buttons are members.
TSelectForm::TSelectForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(T(tSelCaption));
    Notebook1 = new QStackedWidget(this);

    auto bold = [](const QString& text, QWidget* p) {
        auto* l = new QLabel(text, p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };

    auto* recalc = new QWidget;
    recalc->setObjectName(QStringLiteral("RecalcAmort"));
    auto* r = new QVBoxLayout(recalc);
    r->addWidget(bold(T(tSelQuestion), recalc));
    CheckAmort = new QCheckBox(T(tAmort), recalc);
    CheckAmortV = new QCheckBox(T(tAmortV), recalc);
    CheckIznos = new QCheckBox(T(tIznos), recalc);
    CheckIznosV = new QCheckBox(T(tIznosV), recalc);
    for (QCheckBox* b : {CheckAmort, CheckAmortV, CheckIznos, CheckIznosV}) r->addWidget(b);
    CalcButton = new QPushButton(T(tRecalc), recalc);
    // Page 0 becomes current when it is added, before currentChanged is connected, so the first
    // default button has to be set by hand.
    CalcButton->setDefault(true);
    auto* cancel0 = new QPushButton(T(tCancel), recalc);
    auto* help0 = new QPushButton(T(tHelpAmp), recalc);
    auto* b0 = new QHBoxLayout;
    b0->addWidget(CalcButton);
    b0->addWidget(cancel0);
    b0->addWidget(help0);
    r->addLayout(b0);

    auto* dub = new QWidget;
    dub->setObjectName(QStringLiteral("DubCard"));
    auto* d = new QVBoxLayout(dub);
    d->addWidget(bold(T(tDubQuestion), dub));
    auto* count = new QHBoxLayout;
    auto* countLabel = new QLabel(T(tDubCount), dub);
    geCntDub = new QSpinBox(dub);
    // Zero is within the range and OK does not check it, so an accepted dialog can carry a count
    // of 0.
    geCntDub->setRange(0, 1000000);
    countLabel->setBuddy(geCntDub);
    count->addWidget(countLabel);
    count->addWidget(geCntDub);
    count->addWidget(new QLabel(T(tTimes), dub));
    count->addStretch();
    d->addLayout(count);
    d->addStretch();
    btnOk = new QPushButton(T(tOk), dub);
    auto* cancel1 = new QPushButton(T(tCancel), dub);
    auto* help1 = new QPushButton(T(tHelpAmp), dub);
    auto* b1 = new QHBoxLayout;
    b1->addWidget(btnOk);
    b1->addWidget(cancel1);
    b1->addWidget(help1);
    d->addLayout(b1);

    Notebook1->addWidget(recalc);
    Notebook1->addWidget(dub);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notebook1);
    resize(320, 230);

    connect(CalcButton, &QPushButton::clicked, this, [this] { CalcButtonClick(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton* c : {cancel0, cancel1}) connect(c, &QPushButton::clicked, this, &QDialog::reject);
    // HelpContext is read at the click, not captured now, so a number assigned after construction
    // takes effect.
    for (QPushButton* h : {help0, help1}) connect(h, &QPushButton::clicked, this, [this] { ShowHelp(HelpContext); });
    // Moves the default with the page, so that Enter presses the button the operator sees and not
    // one on the hidden page.
    connect(Notebook1, &QStackedWidget::currentChanged, this, [this](int page) {
        CalcButton->setDefault(page == 0);
        btnOk->setDefault(page == 1);
    });
}

// Puts the cursor in the count when page 1 is showing, so the page must be chosen before the
// dialog is shown.
void TSelectForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (Notebook1->currentIndex() == 1) geCntDub->setFocus();
}

void TSelectForm::CalcButtonClick()
{
    // Writes one sign per box in the order depreciation in roubles, in currency, wear in roubles,
    // in currency: ticking the first and third gives "+-+-", ticking none gives "----". Clearing
    // first keeps the mask at four signs when the dialog is used again. With another Tag the mask
    // is left as it was, and the dialog is accepted all the same.
    if (Tag == 0) {
        RecalcMask.clear();
        for (QCheckBox* b : {CheckAmort, CheckAmortV, CheckIznos, CheckIznosV}) RecalcMask += b->isChecked() ? u'+' : u'-';
    }
    accept();
}
