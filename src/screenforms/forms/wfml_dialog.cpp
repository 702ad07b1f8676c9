/*
 * Edits one formula: its text, an optional description and the formatting options, which sit in a
 * panel opened on demand. options_ is the working state of that panel; its controls write into it
 * as the user acts, and ShowOptions paints them from it again so that dependent options appear at
 * once. RunBuilder collects the names a formula may use and lets the expression builder change the
 * text. The edited item stays untouched until accept, which writes everything in one go and
 * creates the item first if there was none.
 */
#include "screenforms/forms/wfml_dialog.h"

#include "common/forms/get_edit.h"
#include "common/message_boxes.h"
#include "formula/evaluate.h"
#include "screenforms/forms/wfml_dialog_messages.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tables/tbl_info.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

Calc_Value NoValue(TEvCallArgs&) { return Calc_Value(); }

QCheckBox* Box(const char16_t* text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(T(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

// Build must come first, as the lines after it write into the controls it makes. Item may be null
// for a formula that does not exist yet; the options then keep their defaults, and ShowOptions
// still has to run to show them.
TWFmlDialog::TWFmlDialog(const TWFmlInputs& inputs, QWidget* parent) : QDialog(parent), in_(inputs), item_(inputs.Item)
{
    setWindowTitle(T(WFmlText::Caption) + QStringLiteral(": ") + T(in_.New ? WFmlText::New : WFmlText::Editing));
    Build();
    if (item_) {
        formula_->setText(item_->Formula);
        if (in_.Description) descr_->setText(item_->Descr);
        options_ = TFmlOptions::Read(item_->Options);
    }
    ShowOptions();
    // The panel opens for recognised options even when its button is hidden.
    if (options_.Opened) OpenPanel();
}

void TWFmlDialog::Build()
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    formula_ = new TGetEdit(group);
    formula_->setObjectName(QStringLiteral("FormulaEdit"));
    formula_->SetHintF7(T(WFmlText::Builder));
    formula_->SetOnF7([this](TGetEdit*, TF7Info&) { RunBuilder(); });
    auto* formulaLabel = new QLabel(T(WFmlText::Formula), group);
    formulaLabel->setBuddy(formula_);
    grid->addWidget(formulaLabel, 0, 0);
    grid->addWidget(formula_, 0, 1);
    descr_ = new QLineEdit(group);
    descr_->setObjectName(QStringLiteral("DescrEdit"));
    auto* descrLabel = new QLabel(T(WFmlText::Descr), group);
    descrLabel->setBuddy(descr_);
    grid->addWidget(descrLabel, 1, 0);
    grid->addWidget(descr_, 1, 1);
    descr_->setEnabled(in_.Description);
    descr_->setVisible(in_.Description);
    descrLabel->setVisible(in_.Description);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(T(WFmlText::Ok), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(T(WFmlText::Cancel), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    optionsButton_ = new QPushButton(T(WFmlText::Options), this);
    optionsButton_->setObjectName(QStringLiteral("OptionsButton"));
    optionsButton_->setVisible(!in_.NoOptions);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(optionsButton_);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(optionsButton_, &QPushButton::clicked, this, &TWFmlDialog::OpenPanel);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("OptionPages"));
    pages_->addTab(BuildAllPage(), T(WFmlText::PageAll));
    pages_->addTab(BuildNumberPage(), T(WFmlText::PageNumber));
    pages_->addTab(BuildDatePage(), T(WFmlText::PageDate));
    pages_->setCurrentIndex(2);
    pages_->hide();
    layout->addWidget(pages_);
    // The fixed-size constraint makes the window follow its size hint, so it grows when OpenPanel
    // shows the pages and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TWFmlDialog::BuildAllPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    capital_ = Box(WFmlText::Capital, "Capital", page);
    endPoint_ = Box(WFmlText::EndPoint, "EndPoint", page);
    pointRepl_ = Box(WFmlText::PointRepl, "PointRepl", page);
    pointText_ = new QLineEdit(page);
    pointText_->setObjectName(QStringLiteral("PointText"));
    underline_ = Box(WFmlText::Underline, "Underline", page);
    underWidth_ = new QSpinBox(page);
    underWidth_->setObjectName(QStringLiteral("UnderWidth"));
    underWidth_->setRange(1, 255);
    grid->addWidget(capital_, 0, 0, 1, 3);
    grid->addWidget(endPoint_, 1, 0, 1, 3);
    grid->addWidget(pointRepl_, 2, 0);
    grid->addWidget(pointText_, 2, 1, 1, 2);
    grid->addWidget(underline_, 3, 0);
    grid->addWidget(underWidth_, 3, 1);
    grid->addWidget(new QLabel(T(WFmlText::Width), page), 3, 2);
    grid->setRowStretch(4, 1);
    connect(capital_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.Capital = v; }, on); });
    connect(endPoint_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.EndPoint = v; }, on); });
    connect(pointRepl_, &QCheckBox::clicked, this, [this](bool on) {
        Clicked([](TFmlOptions& o, bool v) { o.PointRepl = v; }, on);
        // Clicked has to run first: it enables pointText_ through ShowOptions, and a disabled
        // field takes no focus.
        if (on) pointText_->setFocus();
    });
    connect(underline_, &QCheckBox::clicked, this, [this](bool on) {
        Clicked([](TFmlOptions& o, bool v) { o.Underline = v; }, on);
        if (on) underWidth_->setFocus();
    });
    // Connected after setRange, which lifts the box from 0 to 1; the other way round that 1 would
    // land in options_.UnderWidth.
    connect(underWidth_, &QSpinBox::valueChanged, this, [this](int v) { options_.UnderWidth = v; });
    GuardReplacement(pointText_, &options_.PointText);
    return page;
}

QWidget* TWFmlDialog::BuildNumberPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* spellBox = new QGroupBox(T(WFmlText::Spell), page);
    auto* spellGrid = new QGridLayout(spellBox);
    auto* spellGroup = new QButtonGroup(spellBox);
    // The button id is the TFmlSpell value and ShowOptions indexes spell_ by it, so SpellChoices
    // must keep the order of that enum. Three buttons go in a column: i = 4 lands in row 1, column
    // 1.
    for (int i = 0; i < 6; ++i) {
        spell_[i] = new QRadioButton(T(WFmlText::SpellChoices[i]), spellBox);
        spell_[i]->setObjectName(QStringLiteral("Spell%1").arg(i));
        spellGroup->addButton(spell_[i], i);
        spellGrid->addWidget(spell_[i], i % 3, i / 3);
    }
    connect(spellGroup, &QButtonGroup::idClicked, this, [this](int id) {
        options_.SetSpell(static_cast<TFmlSpell>(id));
        ShowOptions();
    });
    exact_ = Box(WFmlText::Exact, "Exact", page);
    round_ = Box(WFmlText::Round, "Round", page);
    decimals_ = new QComboBox(page);
    decimals_->setObjectName(QStringLiteral("Decimals"));
    // Auto sits at index 0, so an index is the number of decimals plus one: Auto is kept as -1,
    // and the entry "2" has index 3. ShowOptions applies the same shift the other way.
    decimals_->addItem(T(WFmlText::Auto));
    for (int i = 0; i <= 5; ++i) decimals_->addItem(QString::number(i));
    zeroRepl_ = Box(WFmlText::ZeroRepl, "ZeroRepl", page);
    zeroText_ = new QLineEdit(page);
    zeroText_->setObjectName(QStringLiteral("ZeroText"));
    triads_ = Box(WFmlText::Triads, "Triads", page);
    zeroKop_ = Box(WFmlText::ZeroKop, "ZeroKop", page);
    auto* decimalsLabel = new QLabel(T(WFmlText::Decimals), page);
    decimalsLabel->setBuddy(decimals_);
    grid->addWidget(spellBox, 0, 0, 1, 2);
    grid->addWidget(exact_, 1, 0);
    grid->addWidget(round_, 1, 1);
    grid->addWidget(decimalsLabel, 2, 0);
    grid->addWidget(decimals_, 2, 1);
    grid->addWidget(zeroRepl_, 3, 0);
    grid->addWidget(zeroText_, 3, 1);
    grid->addWidget(triads_, 4, 0, 1, 2);
    grid->addWidget(zeroKop_, 5, 0, 1, 2);
    connect(exact_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.Exact = v; }, on); });
    // Round is one flag with two boxes: noYear_ on the date page sets and shows it too, so the two
    // agree after each click.
    connect(round_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.SetRound(v); }, on); });
    connect(decimals_, &QComboBox::activated, this, [this](int index) { options_.Decimals = index - 1; });
    connect(zeroRepl_, &QCheckBox::clicked, this, [this](bool on) {
        Clicked([](TFmlOptions& o, bool v) { o.ZeroRepl = v; o.SpellRuleChanged(); }, on);
    });
    connect(triads_, &QCheckBox::clicked, this, [this](bool on) {
        Clicked([](TFmlOptions& o, bool v) { o.Triads = v; o.SpellRuleChanged(); }, on);
    });
    connect(zeroKop_, &QCheckBox::clicked, this, [this](bool on) {
        Clicked([](TFmlOptions& o, bool v) { o.ZeroKop = v; o.SpellRuleChanged(); }, on);
    });
    GuardReplacement(zeroText_, &options_.ZeroText);
    return page;
}

// Some boxes go through setters of TFmlOptions rather than straight to a field, and ShowOptions
// then shows whatever the setter left. A new box needs both halves: a connect here and a line in
// ShowOptions.
QWidget* TWFmlDialog::BuildDatePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    dateWords_ = Box(WFmlText::DateWords, "DateWords", page);
    noYear_ = Box(WFmlText::NoYear, "NoYear", page);
    year4_ = Box(WFmlText::Year4, "Year4", page);
    yearShort_ = Box(WFmlText::YearShort, "YearShort", page);
    english_ = Box(WFmlText::English, "English", page);
    noYearWord_ = Box(WFmlText::NoYearWord, "NoYearWord", page);
    dayOneDigit_ = Box(WFmlText::DayOneDigit, "DayOneDigit", page);
    for (QCheckBox* b : {dateWords_, noYear_, year4_, yearShort_, english_, noYearWord_, dayOneDigit_})
        column->addWidget(b);
    column->addStretch();
    connect(dateWords_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.SetDateWords(v); }, on); });
    connect(noYear_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.SetRound(v); }, on); });
    connect(year4_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.Year4 = v; }, on); });
    connect(yearShort_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.SetYearShort(v); }, on); });
    connect(english_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.SetEnglish(v); }, on); });
    connect(noYearWord_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.SetNoYearWord(v); }, on); });
    connect(dayOneDigit_, &QCheckBox::clicked, this, [this](bool on) { Clicked([](TFmlOptions& o, bool v) { o.DayOneDigit = v; }, on); });
    return page;
}

// Paints from options_ to the controls and not the other way. It repaints everything after a
// change instead of one box, because a setter may alter other flags and the ones that enable
// boxes.
void TWFmlDialog::ShowOptions()
{
    const TFmlOptions& o = options_;
    auto set = [](QCheckBox* box, bool on, bool enabled = true) {
        const QSignalBlocker hold(box);
        box->setChecked(on);
        box->setEnabled(enabled);
    };
    set(capital_, o.Capital);
    set(endPoint_, o.EndPoint);
    set(pointRepl_, o.PointRepl);
    pointText_->setEnabled(o.PointRepl);
    pointText_->setText(o.PointText);
    set(underline_, o.Underline);
    {
        // The block is needed here: setValue sends valueChanged, whose handler writes to options_.
        // The box clamps to 1 to 255, so a stored 0 shows as 1 while options_ keeps 0.
        const QSignalBlocker hold(underWidth_);
        underWidth_->setValue(o.UnderWidth);
    }
    underWidth_->setEnabled(o.Underline);
    spell_[static_cast<int>(o.Spell)]->setChecked(true);
    set(exact_, o.Exact, o.ExactEnabled);
    set(round_, o.Round);
    decimals_->setCurrentIndex(o.Decimals + 1);
    set(zeroRepl_, o.ZeroRepl);
    zeroText_->setText(o.ZeroText);
    set(triads_, o.Triads);
    set(zeroKop_, o.ZeroKop);
    set(dateWords_, o.DateWords);
    set(noYear_, o.Round);
    set(year4_, o.Year4, o.Year4Enabled);
    set(yearShort_, o.YearShort, o.YearShortEnabled);
    set(english_, o.English, o.EnglishEnabled);
    set(noYearWord_, o.NoYearWord, o.NoYearWordEnabled);
    set(dayOneDigit_, o.DayOneDigit, o.DayOneDigitEnabled);
}

// The way each check box click reaches the state: change it, then show everything again. action is
// a plain function pointer, so the lambdas passed in can't capture, and the new value comes as the
// second argument.
void TWFmlDialog::Clicked(void (*action)(TFmlOptions&, bool), bool on)
{
    action(options_, on);
    ShowOptions();
}

// *text is both the option and the last accepted wording, so it can be put back without a separate
// copy. The string must live as long as the connection, which holds for the members of options_
// passed here.
void TWFmlDialog::GuardReplacement(QLineEdit* edit, QString* text)
{
    // The separators of the option text and of a field's item may not stand in a
    // replacement text: the character is refused and the text stays as it was.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, text](const QString& now) {
        for (QChar c : now) {
            const QString name = TFmlOptions::RefusedCharName(c);
            if (name.isEmpty()) continue;
            // Read before setText, which moves the caret to the end. A refused character typed
            // after the a of "ab" leaves the caret at 2, so it goes back to 1; after a longer
            // paste the position is cut to the old length.
            const int caret = std::max(0, edit->cursorPosition() - 1);
            edit->setText(*text);
            edit->setCursorPosition(std::min<int>(caret, static_cast<int>(text->size())));
            ShowError(T(WFmlText::BadCharBefore) + name + T(WFmlText::BadCharAfter));
            return;
        }
        *text = now;
    });
}

// Works one way: the button is disabled and nothing here closes the panel again.
void TWFmlDialog::OpenPanel()
{
    optionsButton_->setEnabled(false);
    pages_->show();
    options_.PanelVisible = true;
}

// Answers from the state because the constructor can open the panel before the dialog is on
// screen, when isVisible would still be false.
bool TWFmlDialog::PanelShown() const { return options_.PanelVisible; }

// A show event comes each time the window is shown; activated_ lets only the first one start the
// builder. The zero timer waits for the event loop, so the dialog is shown before the builder
// opens.
void TWFmlDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    if (in_.New) QTimer::singleShot(0, this, [this] { RunBuilder(); });
}

// Returns false and leaves the field as it was when ShowExprBuilder does. On success the text goes
// to formula_ only; the item gets it in accept.
bool TWFmlDialog::RunBuilder()
{
    TEvaluate ev;
    if (in_.Sets)
        for (int i = 0; i < in_.Sets->Count(); ++i) ev.AddIds(in_.Sets->Items(i), true, false);
    // own frees the list if filling it throws, and release later hands it to ev. The third
    // argument of AddIds is true for each released list and false for those of Sets, which are
    // only lent.
    auto own = std::make_unique<TEvIdsBF>(QString(), QString());
    const TEvGroup group(4, QString());
    if (in_.ColumnSum)
        own->AddId(std::make_unique<TEvIdMem>(QString(), T(WFmlText::ColumnSum), 0, &NoValue,
                                              T(WFmlText::ColumnSumDescr), group));
    own->AddId(std::make_unique<TEvIdMem>(T(in_.InGrid ? WFmlText::RowInGrid : WFmlText::Rows), QString(), 0,
                                          &NoValue, T(in_.InGrid ? WFmlText::RowInGridDescr : WFmlText::RowsDescr),
                                          group));
    ev.AddIds(own.release(), true, true);
    if (in_.Formulas) {
        TEvIdsList none(false);
        if (auto docs = CalcDocFormulas(*in_.Formulas, in_.Index, in_.Sets ? *in_.Sets : none))
            ev.AddIds(docs.release(), true, true);
    }
    if (in_.Places) ev.AddIds(MasObToEvIds(*in_.Places, false, 0, false, in_.GoodsNaming, false).release(), true, true);
    ev.SetUseTabTran(true);
    ev.SetText(formula_->text());
    if (!ShowExprBuilder(ev, 7, QString())) return false;
    formula_->setText(ev.GetText());
    return true;
}

void TWFmlDialog::accept()
{
    // Checked before anything is written: on refusal the dialog stays open with the item unchanged
    // and the focus in the formula.
    const QString formula = formula_->text();
    // An item of a field's text ends at "»": a formula holding one would lose its rest.
    if (formula.contains(u'»')) {
        ShowError(T(WFmlText::NoItemEndInFormula));
        formula_->setFocus();
        return;
    }
    // Made only now, so a cancelled dialog leaves no blank item in Formulas.
    if (!item_) {
        item_ = new TPrtItem(QString(), QString(), QString(), QString());
        if (in_.Formulas) in_.Formulas->Add(item_);
    }
    item_->Formula = formula;
    // Without the description field the item's Descr is left as it was instead of being emptied.
    if (in_.Description) item_->Descr = descr_->text();
    item_->Options = options_.Write();
    QDialog::accept();
}
