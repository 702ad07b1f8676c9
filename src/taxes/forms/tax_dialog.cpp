/*
 * Shows a modal dialog in which the user picks a tax scheme, chooses main, reverse or no tax, and
 * edits the main percents. The percents and results live in the engine passed by reference; the
 * widgets only show them. A choice or an edit changes the engine first, then ShowRowSums and
 * ShowTotals read the figures back. Choosing a scheme also evaluates it and rebuilds the rows, and
 * falls back to the previous scheme if that fails.
 */
#include "taxes/forms/tax_dialog.h"

#include "common/config_params.h"
#include "common/forms/help_topic_forms.h"
#include "common/message_boxes.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "taxes/nalog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString Money(double x) { return FormatFloat(QStringLiteral("#,##0.00"), x); }
QString Rate(double x) { return FormatFloat(QStringLiteral("0.00"), x); }
QString Digits(double x) { return FormatFloatDigits(x, 10, 2).trimmed() + QLatin1Char('%'); }

// Draws a scheme as its columns: the code and the name, and in the list the two percent sums.
class TSchemeDelegate : public QStyledItemDelegate {
public:
    TSchemeDelegate(TNalog& engine, QObject* parent) : QStyledItemDelegate(parent), engine_(engine) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // The base class paints the item with its text removed, which gives the background and
        // selection; the columns are drawn over it.
        o.text.clear();
        QStyledItemDelegate::paint(p, o, index);
        const int i = index.row();
        // A row without a scheme behind it keeps just the background.
        if (i < 0 || i >= engine_.Schemes.Count()) return;
        const TNalSxema* s = engine_.Schemes.Items(i);
        const QStringList texts{s->COD.trimmed(), s->SX_NAME.trimmed(), Digits(s->Proc1Sum), Digits(s->Proc2Sum)};
        const int widths[] = {20, 200, 60, 60};
        // Restored at the end so that the pen set here does not carry over to the next item.
        p->save();
        p->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                        : option.palette.text().color());
        int x = option.rect.left();
        for (int c = 0; c < 4; ++c) {
            // From a left edge of 0 the code column spans 4 to 23 with its line at 25, and the
            // name starts at 27 and ends at 226. The last column ends at 352, since QRect's right
            // edge is left plus width minus one.
            const QRect r(x + 4, option.rect.top(), widths[c], option.rect.height());
            p->drawText(r, Qt::AlignVCenter | (c >= 2 ? Qt::AlignRight : Qt::AlignLeft), texts[c]);
            p->drawLine(r.right() + 2, option.rect.top(), r.right() + 2, option.rect.bottom());
            x = r.right();
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return QSize(350, std::max(s.height(), 18));
    }

private:
    TNalog& engine_;
};

// The list of schemes, 350 pixels wide when dropped down.
class TSchemeCombo : public QComboBox {
public:
    TSchemeCombo(TNalog& engine, QWidget* parent) : QComboBox(parent), engine_(engine) {}
    void showPopup() override
    {
        view()->setMinimumWidth(350);
        QComboBox::showPopup();
    }

private:
    TNalog& engine_;
};

}  // namespace

// One tax's line, whose Row is its index in the engine's arrays. The field positions 97, 178 and
// 252 are repeated for the totals, so they have to be changed together. Reverse is read-only
// because PercentValid derives it from the main percents.
TNalPanel::TNalPanel(QWidget* parent, int row) : QFrame(parent), Row(row)
{
    setFrameShape(QFrame::NoFrame);
    setFixedSize(357, 22);
    Name = new QLabel(this);
    Name->setGeometry(4, 4, 90, 16);
    Main = new QLineEdit(this);
    Main->setObjectName(QStringLiteral("eMain"));
    Main->setGeometry(97, 1, 71, 20);
    Reverse = new QLineEdit(this);
    Reverse->setObjectName(QStringLiteral("eReverse"));
    Reverse->setGeometry(178, 1, 71, 20);
    Reverse->setReadOnly(true);
    Sum = new QLabel(this);
    Sum->setGeometry(252, 1, 102, 20);
    Sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette pal = Sum->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    Sum->setPalette(pal);
}

// Creates all widgets first and then fills them from the engine: scheme list, rows, choice.
// BuildRows needs the current scheme in the box, and SetChoice refreshes rows that must exist by
// then.
TFNalogi::TFNalogi(TNalog& engine, QWidget* parent) : QDialog(parent), engine_(engine)
{
    setObjectName(QStringLiteral("FNalogi"));
    setWindowTitle(QStringLiteral("Расчет налогов"));
    auto* top = new QVBoxLayout(this);

    auto* schemeLine = new QHBoxLayout;
    auto* schemeLabel = new QLabel(QStringLiteral("&Схема налогов"), this);
    cbCxems = new TSchemeCombo(engine_, this);
    cbCxems->setObjectName(QStringLiteral("cbCxems"));
    cbCxems->setItemDelegate(new TSchemeDelegate(engine_, cbCxems));
    cbCxems->setMinimumWidth(260);
    schemeLabel->setBuddy(cbCxems);
    schemeLine->addWidget(schemeLabel);
    schemeLine->addWidget(cbCxems, 1);
    top->addLayout(schemeLine);

    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* radios = new QHBoxLayout(panel1);
    rbEx1 = new QRadioButton(QStringLiteral("&Основные"), panel1);
    rbEx2 = new QRadioButton(QStringLiteral("О&братные"), panel1);
    rbEx3 = new QRadioButton(QStringLiteral("Б&ез налога"), panel1);
    rbEx1->setObjectName(QStringLiteral("rbEx1"));
    rbEx2->setObjectName(QStringLiteral("rbEx2"));
    rbEx3->setObjectName(QStringLiteral("rbEx3"));
    for (QRadioButton* b : {rbEx1, rbEx2, rbEx3}) radios->addWidget(b);
    top->addWidget(panel1);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(group);
    auto* heads = new QWidget(group);
    heads->setFixedSize(357, 30);
    const struct {
        const char16_t* text;
        int x, w;
    } headTexts[] = {{u"Названия налогов", 4, 90},
                     {u"Основные проценты", 97, 76},
                     {u"Обратные проценты", 178, 76},
                     {u"Расчетные суммы налогов", 256, 100}};
    for (const auto& h : headTexts) {
        auto* l = new QLabel(QString::fromUtf16(h.text), heads);
        l->setWordWrap(true);
        l->setGeometry(h.x, 0, h.w, 30);
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        l->setFont(f);
    }
    groupLayout->addWidget(heads);
    ScrollBox1 = new QScrollArea(group);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setMinimumSize(380, 140);
    ScrollBox1->setWidgetResizable(false);
    // Has no layout: BuildRows places the rows by hand and sets the size, which the scroll area
    // follows because it is not allowed to resize its widget.
    rowsHost_ = new QWidget;
    rowsHost_->resize(357, 22);
    ScrollBox1->setWidget(rowsHost_);
    groupLayout->addWidget(ScrollBox1);
    auto* totals = new QWidget(group);
    totals->setFixedSize(357, 22);
    auto* itog = new QLabel(QStringLiteral("И Т О Г О:"), totals);
    itog->setGeometry(4, 3, 90, 16);
    lItogPr = new QLabel(QStringLiteral("0.00"), totals);
    lItogPb = new QLabel(QStringLiteral("0.00"), totals);
    lItogSm = new QLabel(QStringLiteral("0.00"), totals);
    lItogPr->setObjectName(QStringLiteral("lItogPr"));
    lItogPb->setObjectName(QStringLiteral("lItogPb"));
    lItogSm->setObjectName(QStringLiteral("lItogSm"));
    lItogPr->setGeometry(97, 3, 71, 16);
    lItogPb->setGeometry(178, 3, 71, 16);
    lItogSm->setGeometry(252, 3, 102, 16);
    for (QLabel* l : {lItogPr, lItogPb, lItogSm}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    groupLayout->addWidget(totals);
    top->addWidget(group);

    auto* buttons = new QHBoxLayout;
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bHelp = new QPushButton(QStringLiteral("Справка"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bHelp->setObjectName(QStringLiteral("bHelp"));
    bOk->setDefault(true);
    buttons->addStretch(1);
    for (QPushButton* b : {bOk, bCancel, bHelp}) buttons->addWidget(b);
    top->addLayout(buttons);
    // Changes reach the engine as they are made, so these two buttons only decide the result of
    // the dialog.
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, QStringLiteral("103")); });
    // The clicked signal comes from the user and not from setChecked, which is why SetChoice calls
    // RadioClicked itself.
    connect(rbEx1, &QRadioButton::clicked, this, [this] { RadioClicked(1); });
    connect(rbEx2, &QRadioButton::clicked, this, [this] { RadioClicked(2); });
    connect(rbEx3, &QRadioButton::clicked, this, [this] { RadioClicked(3); });

    // Creation.
    try {
        // A setting that is absent or cannot be read leaves npBack_ at its initial value.
        if (auto v = ReadBooleanParam(QStringLiteral("kfg_npback"))) npBack_ = *v;
    } catch (const std::exception&) {
    }
    // The closed box shows the code and the name; the list draws its columns.
    for (int i = 0; i < engine_.Schemes.Count(); ++i)
        cbCxems->addItem(engine_.Schemes.Items(i)->COD.trimmed() + QStringLiteral("   ") +
                         engine_.Schemes.Items(i)->SX_NAME.trimmed());
    {
        // Box positions equal scheme positions, which the delegate and SchemeChosen rely on. A
        // negative scheme leaves the box without a selection.
        const QSignalBlocker block(cbCxems);
        cbCxems->setCurrentIndex(engine_.Scheme);
    }
    // The last scheme accepted, to which SchemeChosen returns when a new one is refused.
    shownScheme_ = engine_.Scheme;
    // The activated signal is sent for a user's choice only, so setting the index in code does not
    // evaluate a scheme.
    connect(cbCxems, &QComboBox::activated, this, [this](int index) { SchemeChosen(index); });
    UpdateOk();
    BuildRows();
    SetChoice(DefaultChoice());
    if (engine_.Scheme < 0) cbCxems->setFocus();
}

void TFNalogi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing opens the list for a missing scheme. The popup waits for the event
    // loop, so that the dialog's own showing is finished first.
    if (activated_) return;
    activated_ = true;
    if (cbCxems->currentIndex() < 0) {
        cbCxems->setFocus();
        QTimer::singleShot(0, cbCxems, [this] { cbCxems->showPopup(); });
    }
}

void TFNalogi::UpdateOk() { bOk->setEnabled(cbCxems->currentIndex() >= 0); }

int TFNalogi::DefaultChoice() const
{
    // No tax, once chosen, survives a change of scheme. Otherwise reverse needs both the engine's
    // wish and the setting; in all other cases main is taken.
    if (rbEx3->isChecked()) return 3;
    return engine_.UseReverse() && npBack_ ? 2 : 1;
}

void TFNalogi::SetChoice(int choice)
{
    choice_ = choice;
    (choice == 1 ? rbEx1 : choice == 2 ? rbEx2 : rbEx3)->setChecked(true);
    RadioClicked(choice);
}

void TFNalogi::ShowRowSums()
{
    for (TNalPanel* row : rows_) {
        const std::size_t i = static_cast<std::size_t>(row->Row);
        row->Main->setText(Rate(engine_.Proc1[i]));
        row->Reverse->setText(Rate(engine_.Proc2[i]));
        // With no tax chosen the sums show zero while both percents remain visible.
        const double v = choice_ == 1 ? engine_.MainResults[i] : choice_ == 2 ? engine_.RevResults[i] : 0.0;
        row->Sum->setText(Money(v));
    }
}

void TFNalogi::RadioClicked(int choice)
{
    // Set before the engine is called and the rows are redrawn, since both display methods read
    // it. Choosing no tax leaves the engine's direction flag unchanged.
    choice_ = choice;
    if (choice == 1 || choice == 2) {
        engine_.FReverse = TMValue(choice == 2);
        engine_.Totals(choice == 2);
    } else {
        engine_.NoTax();
    }
    ShowRowSums();
    ShowTotals();
}

void TFNalogi::BuildRows()
{
    // Old rows are deleted outright and the list emptied before new ones are added; without a
    // scheme none are created.
    for (TNalPanel* row : rows_) delete row;
    rows_.clear();
    if (cbCxems->currentIndex() >= 0) {
        for (int l = 0; l < engine_.TaxCount(); ++l) {
            auto* row = new TNalPanel(rowsHost_, l);
            row->move(0, 22 * l);
            row->Name->setText(engine_.Names[l]);
            // A tax whose main percent comes from a formula cannot be typed over.
            row->Main->setReadOnly(!engine_.Formulas1[l].trimmed().isEmpty());
            connect(row->Main, &QLineEdit::editingFinished, this, [this, row] { PercentValid(row, row->Main); });
            row->show();
            rows_.push_back(row);
        }
    }
    // Three taxes need 66 pixels; with none, the host keeps the height of one row.
    rowsHost_->resize(357, std::max<int>(22, 22 * static_cast<int>(rows_.size())));
    ShowRowSums();
}

void TFNalogi::ShowTotals()
{
    double p1 = 0, p2 = 0;
    Currency sum;
    if (cbCxems->currentIndex() >= 0) {
        for (int l = 0; l < engine_.TaxCount(); ++l) {
            const std::size_t i = static_cast<std::size_t>(l);
            p1 += engine_.Proc1[i];
            p2 += engine_.Proc2[i];
            // Each amount is converted to Currency before it is added, so the total is built from
            // currency values and not from a sum of doubles. With no tax it stays zero.
            if (choice_ != 3)
                sum += Currency::FromDouble(choice_ == 1 ? engine_.MainResults[i] : engine_.RevResults[i]);
        }
    }
    lItogPr->setText(Rate(p1));
    lItogPb->setText(Rate(p2));
    lItogSm->setText(Money(sum.ToDouble()));
}

void TFNalogi::SchemeChosen(int index)
{
    const int previous = shownScheme_;
    // Puts the box back on the scheme in force, with its signals blocked.
    const auto refuse = [&] {
        const QSignalBlocker block(cbCxems);
        cbCxems->setCurrentIndex(previous);
    };
    // Asked before anything in the engine changes, so a refusal here only has to reset the box.
    if (!engine_.CanUseScheme(index)) {
        ShowWarning(QStringLiteral("Эту схему использовать нельзя: формула имеется\nтолько для расчета в противоположном направлении"));
        refuse();
        return;
    }
    // Set before the evaluation, which takes no argument and works on the engine's current scheme.
    // An exception counts as a failure, with its text added to the errors shown.
    engine_.Scheme = index;
    bool ok = false;
    try {
        ok = engine_.EvalScheme();
    } catch (const std::exception& e) {
        engine_.Errors << ExceptionText(e);
    }
    if (!ok) {
        if (!engine_.Errors.isEmpty()) ShowError(engine_.ErrorText());
        engine_.Errors.clear();
        refuse();
        // The failed attempt may have altered the engine's figures, so the previous scheme is
        // evaluated again to match what the dialog still shows. A failure of this second run is
        // not reported.
        engine_.Scheme = previous;
        try {
            engine_.EvalScheme();
        } catch (const std::exception&) {
        }
        return;
    }
    shownScheme_ = index;
    BuildRows();
    SetChoice(DefaultChoice());
    ShowTotals();
    UpdateOk();
}

// Checks a typed percent, stores it and recalculates everything that depends on it. Returns false
// when the entry is refused.
bool TFNalogi::PercentValid(TNalPanel* row, QLineEdit* edit)
{
    const std::size_t i = static_cast<std::size_t>(row->Row);
    const QString text = edit->text().trimmed();
    bool number = true;
    // An empty field counts as 0, and a comma is accepted as the decimal sign: "18,5" is read as
    // 18.5.
    const double typed = text.isEmpty() ? 0.0 : QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
    const Currency c = MValueToInt(TMValue(typed));
    if (!number || c > Currency::FromDouble(100) || c < Currency()) {
        ShowError(QStringLiteral("Процент должен быть в диапазоне от 0 до 100"));
        // The engine still holds the old percent at this point, so the field returns to it and is
        // selected for retyping.
        edit->setText(Rate(edit == row->Main ? engine_.Proc1[i] : engine_.Proc2[i]));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    if (edit == row->Main)
        engine_.Proc1[i] = typed;
    else
        engine_.Proc2[i] = typed;
    double total = 0;
    for (double p : engine_.Proc1) total += p;
    engine_.MainTotal = total;
    double rev = 0;
    for (std::size_t k = 0; k < engine_.Proc1.size(); ++k) {
        // Turns percents on top of a price into shares of the price with tax. Main percents 15 and
        // 10 total 25, so the reverse ones are 1500/125 = 12 and 1000/125 = 8, together 20. A
        // total of -100 would divide by zero and gives 0.
        engine_.Proc2[k] = total + 100 == 0 ? 0 : RoundTo(engine_.Proc1[k] * 100 / (total + 100), engine_.RateDigits);
        rev += engine_.Proc2[k];
    }
    engine_.RevTotal = rev;
    // One changed main percent shifts the total and with it the reverse percents, so all taxes are
    // recalculated in both directions.
    for (int l = 0; l < engine_.TaxCount(); ++l) {
        engine_.PercentTax(l, false);
        engine_.PercentTax(l, true);
    }
    // Emptied so that messages from this recalculation do not appear with a later failed choice of
    // scheme, which shows the whole list.
    engine_.Errors.clear();
    if (rbEx3->isChecked())
        engine_.NoTax();
    else
        engine_.Totals(engine_.IsReverse());
    ShowRowSums();
    ShowTotals();
    return true;
}

// Registers the step that runs the dialog. Each call builds a new dialog on the engine it is
// given, waits until it closes and returns true only for OK.
void InstallTaxDialog()
{
    SetTaxDialogStep([](TNalog& engine) {
        TFNalogi dialog(engine);
        return dialog.exec() == QDialog::Accepted;
    });
}
