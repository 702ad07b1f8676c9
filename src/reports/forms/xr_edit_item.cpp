/*
 * Builds the tabbed controls that describe one header item of a report template, loads an item
 * into them and writes them back. ShowItem copies an item, and its column when the item has no
 * children, into the controls; StoreInto is the reverse path and validates on the way. While
 * controls are filled by code, showing_ is true, so their signals do not mark the template as
 * changed. formulaToCheck_ and captionToCheck_ remember that a formula was touched, so StoreInto
 * can leave untouched ones unchecked. The enabled state is worked out in layers: EnableControls
 * sets the base, then LineNumbersClicked, SwitchSource and EnableSumming narrow it, so they must
 * run after it.
 */
#include "reports/forms/xr_edit_item.h"

#include "commondb/field_ids.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "formula/evaluate.h"
#include "queries/query_info.h"
#include "reports/ev_const_man.h"
#include "reports/report_formulas.h"
#include "tableforms/tf_allowed_values.h"
#include "tables/xtable.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_messages.h"
#include "reports/xr_info.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/string_list.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using namespace XREditText;

// The constants are zero-terminated UTF-16 text; without a length fromUtf16 reads up to that zero
// and returns its own copy.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The integer at the start of the text: blanks skipped, a sign and digits; 0 without one.
int LeadingInt(const QString& text)
{
    // Traced: " 12abc" gives 12, "-3" gives -3, "abc" and "-" give 0. A number too large for int
    // makes toInt fail and also comes out as 0.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+')) ++end;
    while (end < t.size() && t[end].isDigit()) ++end;
    bool ok = false;
    const int value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

// What a caption formula sees: the report's parameters and, for a crosstab item, the fields and
// parameters of its query from the query's description. The table outlives the evaluator.
struct TCaptionFormulaContext {
    // Members are destroyed in reverse order: Consts goes before the Evaluator it was given a
    // pointer to, and Table goes last. Keep this order when adding members.
    std::unique_ptr<TXTable> Table;
    TRepQueryInfo Cross;
    TRepQueryInfo HolderA;
    TEvaluate Evaluator;
    std::unique_ptr<TEvConstMan> Consts;

    // False when the crosstab query's description is not found (its holder has told why).
    bool Prepare(TXRInfo& info, const QString& alias, const QString& datFile, const QString& formula)
    {
        // An empty alias is a valid case, not a failure: Table and holderB stay null and the
        // formula is registered without any crosstab query.
        TRepQueryInfo* holderB = nullptr;
        if (!alias.isEmpty()) {
            TQueryInfo* query = nullptr;
            try {
                // Only EAbort is turned into a false result here; any other exception passes on to
                // the caller, which shows it.
                query = Cross.GetQueryInfo(alias, datFile);
            } catch (const EAbort&) {
                query = nullptr;
            }
            if (!query) return false;
            Table = QueryFieldsTable(*query, alias);
            holderB = &Cross;
        }
        Consts = std::make_unique<TEvConstMan>(&Evaluator, false);
        // The names have to be registered after the crosstab query is read, because its field
        // table and holder are passed in here. The text is set last, when the evaluator already
        // has its names.
        info.RegisterFormulaIds(*Consts, false, Table.get(), &HolderA, holderB, nullptr, 0, nullptr);
        Evaluator.SetText(formula);
        return true;
    }
};

}  // namespace

// The Build methods must all have run before EnableControls, which touches widgets from every
// page. It also reads editor_->ViewOnly, so the editor has to have that flag set before it creates
// this panel.
TXRItemPanel::TXRItemPanel(TXREditForm* editor, QWidget* parent) : QTabWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("HeaderItemPages"));
    setUsesScrollButtons(false);
    ItemDefPage = new QWidget(this);
    ColumnPage = new QWidget(this);
    CrossPage = new QWidget(this);
    ItemSpecPage = new QWidget(this);
    addTab(ItemDefPage, QStringLiteral("Определение элемента"));
    addTab(ColumnPage, QStringLiteral("Колонка отчета"));
    addTab(CrossPage, QStringLiteral("Шахматка"));
    addTab(ItemSpecPage, QStringLiteral("Спец. настройка"));
    BuildItemDef();
    BuildColumn();
    BuildCross();
    BuildSpec();
    EnableControls(false, false);
}

void TXRItemPanel::Changed()
{
    // Most controls report every change of value, including those made by code, so this is where
    // loading is told apart from editing. Code that fills controls must hold showing_ true, or
    // merely selecting an item would mark the template as changed.
    if (!showing_ && item_) editor_->MarkChanged();
}

void TXRItemPanel::BuildItemDef()
{
    ItemDescEdit = new QLineEdit(ItemDefPage);
    ItemDescEdit->setObjectName(QStringLiteral("ItemDescEdit"));
    ItemCaptEdit = new QPlainTextEdit(ItemDefPage);
    ItemCaptEdit->setObjectName(QStringLiteral("ItemCaptEdit"));
    chbVertText = new QCheckBox(QStringLiteral("Вертикальная надпись"), ItemDefPage);
    ItemWrapCaptChkBx = new QCheckBox(QStringLiteral("Автоматическая разбивка"), ItemDefPage);
    // The system's own caption, with its Latin C.
    ItemHiddenChkBx = new QCheckBox(QStringLiteral("Cкрытый элемент"), ItemDefPage);
    chbFixedCol = new QCheckBox(QStringLiteral("Печатать на каждом фрагменте"), ItemDefPage);
    ItemCaptAlignLeftRbtn = new QRadioButton(QStringLiteral("влево"), ItemDefPage);
    ItemCaptAlignCenterRbtn = new QRadioButton(QStringLiteral("по центру"), ItemDefPage);
    ItemCaptAlignRightRbtn = new QRadioButton(QStringLiteral("вправо"), ItemDefPage);
    auto* caption = new QGroupBox(QStringLiteral("Текст заголовка элемента"), ItemDefPage);
    auto* captionLayout = new QVBoxLayout(caption);
    captionLayout->addWidget(ItemCaptEdit);
    auto* align = new QHBoxLayout;
    align->addWidget(new QLabel(QStringLiteral("Выравнивание:"), ItemDefPage));
    for (QRadioButton* r : {ItemCaptAlignLeftRbtn, ItemCaptAlignCenterRbtn, ItemCaptAlignRightRbtn}) {
        align->addWidget(r);
        connect(r, &QRadioButton::toggled, this, &TXRItemPanel::Changed);
    }
    align->addStretch(1);
    captionLayout->addLayout(align);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Описание элемента:"), ItemDescEdit);
    auto* page = new QVBoxLayout(ItemDefPage);
    page->addLayout(form);
    page->addWidget(caption, 1);
    for (QCheckBox* box : {chbVertText, ItemWrapCaptChkBx, ItemHiddenChkBx, chbFixedCol}) {
        page->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TXRItemPanel::Changed);
    }
    connect(ItemCaptEdit, &QPlainTextEdit::textChanged, this, &TXRItemPanel::Changed);
    // A caption that repeated the description follows it.
    connect(ItemDescEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (captionFollows_) {
            const bool was = showing_;
            showing_ = true;
            ItemCaptEdit->setPlainText(text);
            showing_ = was;
        }
        Changed();
    });
    // Whether the caption follows is decided before the first keystroke, while the box is focused
    // and still unmodified. Once typing starts isModified() is true and the answer is frozen;
    // comparing later would find the texts different after the first letter. With description
    // "Сумма" and caption "Сумма" the caption follows, with "Сумма;руб." it does not.
    connect(ItemDescEdit, &QLineEdit::cursorPositionChanged, this, [this] {
        if (!showing_ && ItemDescEdit->hasFocus() && !ItemDescEdit->isModified())
            captionFollows_ = ItemCaptEdit->toPlainText().trimmed() == ItemDescEdit->text().trimmed();
    });
}

void TXRItemPanel::BuildColumn()
{
    ColumnPages = new QTabWidget(ColumnPage);
    ColDefPage = new QWidget(ColumnPages);
    ColViewPage = new QWidget(ColumnPages);
    ColSpecPage = new QWidget(ColumnPages);
    ColumnPages->addTab(ColDefPage, QStringLiteral("Определение"));
    ColumnPages->addTab(ColViewPage, QStringLiteral("Вид"));
    ColumnPages->addTab(ColSpecPage, QStringLiteral("Спец. настройка"));
    auto* outer = new QVBoxLayout(ColumnPage);
    outer->addWidget(ColumnPages);

    // textChanged also fires on setText and clear(), so every box made here relies on the showing_
    // guard in Changed() while it is being filled.
    auto edit = [this](QWidget* parent, const char* name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        connect(e, &QLineEdit::textChanged, this, &TXRItemPanel::Changed);
        return e;
    };
    // "Определение"
    auto* source = new QGroupBox(QStringLiteral(" Источник данных "), ColDefPage);
    ColFieldRbtn = new QRadioButton(QStringLiteral("Поле таблицы/запроса"), source);
    ColFieldCmb = new QComboBox(source);
    ColFieldCmb->setObjectName(QStringLiteral("ColFieldCmb"));
    ColExprRbtn = new QRadioButton(QStringLiteral("Выражение"), source);
    ColExprEdit = edit(source, "ColExprEdit");
    ColExprBuilderBtn = new QPushButton(QStringLiteral("Конструктор"), source);
    ColExprCheckBtn = new QPushButton(QStringLiteral("Проверить"), source);
    for (QPushButton* b : {ColExprBuilderBtn, ColExprCheckBtn}) b->setAutoDefault(false);
    ColLookupRbtn = new QRadioButton(QStringLiteral("Расшифровка по справочнику"), source);
    ColLookupFldsEdit = edit(source, "ColLookupFldsEdit");
    ColLookupTblCmb = new QComboBox(source);
    ColLookupTblCmb->setObjectName(QStringLiteral("ColLookupTblCmb"));
    ColLookupKeyFldsEdit = edit(source, "ColLookupKeyFldsEdit");
    ColLookupResultFldCmb = new QComboBox(source);
    ColLookupResultFldCmb->setObjectName(QStringLiteral("ColLookupResultFldCmb"));
    chbFieldDict = new QCheckBox(QStringLiteral("Рашифровка значения"), source);
    chbFieldDict->setObjectName(QStringLiteral("chbFieldDict"));
    // Hidden until UpdateFieldDict finds a chosen field that offers a choice of values. The
    // explicit hidden state is read back by ShowItem and StoreInto, so it is data as well as
    // appearance.
    chbFieldDict->hide();
    LookupFieldsBtn = new QPushButton(QStringLiteral("Поля таблицы/запроса"), source);
    LookupFieldsBtn->setObjectName(QStringLiteral("LookupFieldsBtn"));
    LookupKeyFieldsBtn = new QPushButton(QStringLiteral("Поля справочной таблицы"), source);
    LookupKeyFieldsBtn->setObjectName(QStringLiteral("LookupKeyFieldsBtn"));
    for (QPushButton* b : {LookupFieldsBtn, LookupKeyFieldsBtn}) b->setAutoDefault(false);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(ColFieldRbtn);
    kinds->addButton(ColExprRbtn);
    kinds->addButton(ColLookupRbtn);
    auto* grid = new QGridLayout(source);
    grid->addWidget(ColFieldRbtn, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Поле:"), source), 1, 0);
    grid->addWidget(ColFieldCmb, 1, 1);
    grid->addWidget(chbFieldDict, 1, 2);
    grid->addWidget(ColExprRbtn, 2, 0, 1, 3);
    grid->addWidget(ColExprEdit, 3, 0, 1, 3);
    grid->addWidget(ColExprBuilderBtn, 4, 1);
    grid->addWidget(ColExprCheckBtn, 4, 2);
    grid->addWidget(ColLookupRbtn, 5, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Поле(я) для расшифровки:"), source), 6, 0);
    grid->addWidget(ColLookupFldsEdit, 6, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Справочная таблица:"), source), 7, 0);
    grid->addWidget(ColLookupTblCmb, 7, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ключевое поле(я) в справ.таблице:"), source), 8, 0);
    grid->addWidget(ColLookupKeyFldsEdit, 8, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Поле расшифровки в справ. таблице:"), source), 9, 0);
    grid->addWidget(ColLookupResultFldCmb, 9, 1, 1, 2);
    auto* pickers = new QHBoxLayout;
    pickers->addStretch(1);
    pickers->addWidget(LookupFieldsBtn);
    pickers->addWidget(LookupKeyFieldsBtn);
    grid->addLayout(pickers, 10, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    cbCalcType = new QCheckBox(QStringLiteral("Суммировать"), ColDefPage);
    cbCalcType->setObjectName(QStringLiteral("cbCalcType"));
    cbCalcType1 = new QCheckBox(QStringLiteral("По колонкам"), ColDefPage);
    cbCalcType1->setObjectName(QStringLiteral("cbCalcType1"));
    auto* summing = new QHBoxLayout;
    summing->addWidget(cbCalcType);
    summing->addWidget(cbCalcType1);
    summing->addStretch(1);
    chbIsLineNum = new QCheckBox(QStringLiteral("Колонка с номерами строк"), ColDefPage);
    chbGrLineNum = new QCheckBox(QStringLiteral("В пределах каждой таблицы"), ColDefPage);
    ColDecLabel = new QCheckBox(QStringLiteral("Округлять:"), ColDefPage);
    ColDecEdit = edit(ColDefPage, "ColDecEdit");
    auto* round = new QHBoxLayout;
    round->addWidget(ColDecLabel);
    round->addWidget(ColDecEdit);
    round->addStretch(1);
    auto* def = new QVBoxLayout(ColDefPage);
    def->addWidget(source);
    def->addLayout(summing);
    def->addWidget(chbIsLineNum);
    def->addWidget(chbGrLineNum);
    def->addLayout(round);
    def->addStretch(1);
    // The radio buttons use clicked, which setChecked does not emit. Code that switches the source
    // itself, as ShowItem and LineNumbersClicked do, therefore has to call SwitchSource
    // afterwards.
    connect(ColFieldRbtn, &QRadioButton::clicked, this, &TXRItemPanel::SwitchSource);
    connect(ColExprRbtn, &QRadioButton::clicked, this, &TXRItemPanel::SwitchSource);
    connect(ColLookupRbtn, &QRadioButton::clicked, this, &TXRItemPanel::SwitchSource);
    // activated comes from the user's choice alone. A newly chosen table gets an empty result
    // field name, so none of its fields is preselected; ShowItem calls LookupTableChosen itself
    // with the stored name.
    connect(ColLookupTblCmb, &QComboBox::activated, this, [this] {
        LookupTableChosen(QString());
        Changed();
    });
    connect(ColLookupResultFldCmb, &QComboBox::activated, this, &TXRItemPanel::Changed);
    connect(ColFieldCmb, &QComboBox::currentIndexChanged, this, [this] {
        UpdateFieldDict();
        Changed();
    });
    connect(chbFieldDict, &QCheckBox::clicked, this, &TXRItemPanel::Changed);
    connect(LookupFieldsBtn, &QPushButton::clicked, this,
            [this] { editor_->AppendPickedField(ColLookupFldsEdit, editor_->FieldSource()); });
    // The picker is offered the fields of the look-up table, so it needs lookupInfo_. The button
    // is kept disabled while that is null.
    connect(LookupKeyFieldsBtn, &QPushButton::clicked, this,
            [this] { editor_->AppendPickedField(ColLookupKeyFldsEdit, lookupInfo_.get()); });
    // Only typing raises the flag; filling the box with setText does not emit textEdited.
    // Otherwise each shown column would have its formula checked again on storing.
    connect(ColExprEdit, &QLineEdit::textEdited, this, [this] { formulaToCheck_ = true; });
    connect(ColExprBuilderBtn, &QPushButton::clicked, this, &TXRItemPanel::EditFormula);
    connect(ColExprCheckBtn, &QPushButton::clicked, this, &TXRItemPanel::CheckFormula);
    connect(chbIsLineNum, &QCheckBox::clicked, this, &TXRItemPanel::LineNumbersClicked);
    // The two ways of summing exclude each other; summing by columns changes what the formula
    // may name, so it is checked again.
    connect(cbCalcType, &QCheckBox::clicked, this, [this] {
        if (cbCalcType->isChecked() && cbCalcType1->isChecked()) {
            cbCalcType1->setChecked(false);
            formulaToCheck_ = true;
        }
        Changed();
    });
    // FormulaKind() depends on this box, so a formula accepted under one setting may not be valid
    // under the other, and both ticking and unticking ask for a new check.
    connect(cbCalcType1, &QCheckBox::clicked, this, [this] {
        formulaToCheck_ = true;
        if (cbCalcType1->isChecked()) cbCalcType->setChecked(false);
        Changed();
    });
    connect(chbGrLineNum, &QCheckBox::toggled, this, &TXRItemPanel::Changed);
    // Unticking empties the box, ticking brings back the column's stored Decimals. A column stored
    // with 2 decimals shows "2" again after the box is switched off and on, as long as nothing was
    // stored in between.
    connect(ColDecLabel, &QCheckBox::clicked, this, [this] {
        const bool on = ColDecLabel->isChecked();
        ColDecEdit->setEnabled(on);
        if (!on) ColDecEdit->clear();
        else if (item_ && item_->ColumnIfAny()) ColDecEdit->setText(QString::number(item_->ColumnIfAny()->Decimals));
        Changed();
    });

    // "Вид"
    ColWidthEdit = edit(ColViewPage, "ColWidthEdit");
    ColAlignCmb = new QComboBox(ColViewPage);
    ColAlignCmb->setObjectName(QStringLiteral("ColAlignCmb"));
    ColAlignCmb->addItems(
        {QStringLiteral("по умолчанию"), QStringLiteral("влево"), QStringLiteral("вправо"), QStringLiteral("по центру")});
    // Connected after the items are in: the first item added to an empty combo box moves its index
    // from -1 to 0 and would send the signal. The item order is the stored value, since StoreInto
    // writes the index as Alignment.
    connect(ColAlignCmb, &QComboBox::currentIndexChanged, this, &TXRItemPanel::Changed);
    ColFmtEdit = edit(ColViewPage, "ColFmtEdit");
    ColFmtForNullEdit = edit(ColViewPage, "ColFmtForNullEdit");
    ColFmtForNegEdit = edit(ColViewPage, "ColFmtForNegEdit");
    auto* formats = new QGroupBox(QStringLiteral(" Шаблоны "), ColViewPage);
    auto* formatsLayout = new QFormLayout(formats);
    formatsLayout->addRow(QStringLiteral("Основной:"), ColFmtEdit);
    formatsLayout->addRow(QStringLiteral("Для нул. значения:"), ColFmtForNullEdit);
    formatsLayout->addRow(QStringLiteral("Для отриц. значений:"), ColFmtForNegEdit);
    auto* repeats = new QGroupBox(QStringLiteral(" Повторяющиеся значения "), ColViewPage);
    auto* repeatsLayout = new QVBoxLayout(repeats);
    const QString repeatTexts[] = {QStringLiteral("печатать"), QStringLiteral("не печатать"),
                                   QStringLiteral("заменять на  \"- // -\"")};
    auto* repeatGroup = new QButtonGroup(this);
    // The index i is the value kept in the column's Repeats, so the order of the texts must not
    // change: 0 prints, 1 does not print, 2 replaces.
    for (int i = 0; i < 3; ++i) {
        ColDupRbtn[i] = new QRadioButton(repeatTexts[i], repeats);
        repeatGroup->addButton(ColDupRbtn[i], i);
        repeatsLayout->addWidget(ColDupRbtn[i]);
        connect(ColDupRbtn[i], &QRadioButton::toggled, this, &TXRItemPanel::Changed);
    }
    auto* font = new QGroupBox(QStringLiteral(" Шрифт "), ColViewPage);
    auto* fontLayout = new QHBoxLayout(font);
    chbFntBold = new QCheckBox(QStringLiteral("жирный"), font);
    chbFntItalic = new QCheckBox(QStringLiteral("курсив"), font);
    chbFntUnderline = new QCheckBox(QStringLiteral("подчеркнутый"), font);
    for (QCheckBox* box : {chbFntBold, chbFntItalic, chbFntUnderline}) {
        fontLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TXRItemPanel::Changed);
    }
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Ширина колонки:"), ColWidthEdit);
    top->addRow(QStringLiteral("Выравнивание:"), ColAlignCmb);
    auto* view = new QVBoxLayout(ColViewPage);
    view->addLayout(top);
    view->addWidget(formats);
    view->addWidget(repeats);
    view->addWidget(font);
    view->addStretch(1);

    // "Спец. настройка" of the column
    ColAliasEdit = edit(ColSpecPage, "ColAliasEdit");
    auto* spec = new QFormLayout(ColSpecPage);
    spec->addRow(QStringLiteral("Псевдоним колонки:"), ColAliasEdit);
}

void TXRItemPanel::BuildCross()
{
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(CrossPage);
        e->setObjectName(QLatin1String(name));
        connect(e, &QLineEdit::textChanged, this, &TXRItemPanel::Changed);
        return e;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, CrossPage);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    edCrossPath = edit("edCrossPath");
    edCrossQuery = edit("edCrossQuery");
    CrossQueryBtn = button("CrossQueryBtn", QStringLiteral("Выбрать..."));
    cbCrossKeyField = new QComboBox(CrossPage);
    cbCrossKeyField->setObjectName(QStringLiteral("cbCrossKeyField"));
    edCaptionFormula = edit("edCaptionFormula");
    CaptionBuilderBtn = button("CaptionBuilderBtn", QStringLiteral("Конструктор"));
    CaptionCheckBtn = button("CaptionCheckBtn", QStringLiteral("Проверить"));
    auto* grid = new QGridLayout(CrossPage);
    grid->addWidget(new QLabel(QStringLiteral("Имя DAT-файла"), CrossPage), 0, 0, 1, 3);
    grid->addWidget(edCrossPath, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Псевдоним SQL-запроса для размножения колонки:"), CrossPage), 2, 0, 1, 3);
    grid->addWidget(edCrossQuery, 3, 0, 1, 2);
    grid->addWidget(CrossQueryBtn, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ключевое поле таблицы"), CrossPage), 4, 0, 1, 3);
    grid->addWidget(cbCrossKeyField, 5, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Формула для вычисления заголовка колонки:"), CrossPage), 6, 0, 1, 3);
    grid->addWidget(edCaptionFormula, 7, 0, 1, 3);
    grid->addWidget(CaptionBuilderBtn, 8, 1);
    grid->addWidget(CaptionCheckBtn, 8, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(9, 1);
    connect(cbCrossKeyField, &QComboBox::currentIndexChanged, this, &TXRItemPanel::Changed);
    connect(edCaptionFormula, &QLineEdit::textEdited, this, [this] { captionToCheck_ = true; });
    connect(CrossQueryBtn, &QPushButton::clicked, this, &TXRItemPanel::ChooseCrossQuery);
    connect(CaptionBuilderBtn, &QPushButton::clicked, this, &TXRItemPanel::EditCaptionFormula);
    // Passing no error string makes CheckCaptionFormula show the outcome itself. A passed check
    // clears captionToCheck_, so storing need not repeat it; a failed one leaves the flag as it
    // was and returns the focus to the formula.
    connect(CaptionCheckBtn, &QPushButton::clicked, this, [this] {
        const QString formula = edCaptionFormula->text().trimmed();
        if (formula.isEmpty()) return;
        if (CheckCaptionFormula(formula, nullptr)) captionToCheck_ = false;
        else edCaptionFormula->setFocus();
    });
}

// An empty DAT path stands for the main query store. The alias goes in as the present choice and
// comes back as the new one; it is put into the item at once, without waiting for StoreInto. A
// cancelled choice changes nothing.
void TXRItemPanel::ChooseCrossQuery()
{
    if (editor_->ViewOnly) return;
    const QString path = edCrossPath->text().trimmed();
    const QString store = path.isEmpty() ? T(MainQueryStore) : path;
    QString alias = edCrossQuery->text().trimmed();
    try {
        if (!::ChooseQuery(alias, store)) return;
        if (item_) {
            item_->CrossQueryAlias = alias;
            edCrossQuery->setText(alias);
        }
        editor_->QueryStoreChosen(store);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Builds the same formula context as the check, but from what the boxes hold now, so a query alias
// typed and not yet stored is already taken into account. Cancelling the builder or returning a
// blank formula leaves the old text in place.
void TXRItemPanel::EditCaptionFormula()
{
    if (!item_ || editor_->ViewOnly) return;
    try {
        TCaptionFormulaContext context;
        if (!context.Prepare(editor_->Info, edCrossQuery->text().trimmed(), edCrossPath->text().trimmed(),
                             edCaptionFormula->text()))
            return;
        if (!ShowExprBuilder(context.Evaluator, 1, QString())) return;
        const QString formula = context.Evaluator.GetText();
        if (formula.trimmed().isEmpty()) return;
        edCaptionFormula->setText(formula);
        // setText does not emit textEdited, so the flag is raised by hand; without it a formula
        // from the builder would be stored unchecked unless a full check was asked for.
        captionToCheck_ = true;
        Changed();
    } catch (const Exception& e) {
        ErrorBox(T(ErrorCaption), T(FormulaBuilderFailed) + e.Message());
    }
}

// Checks by calculating the formula and requiring a string result. With errorText the outcome is
// returned silently for the caller to show; without it a message box reports success or failure.
// When the context cannot be prepared, the result is false and errorText stays empty, because that
// reason has been shown separately.
bool TXRItemPanel::CheckCaptionFormula(const QString& formula, QString* errorText)
{
    if (errorText) errorText->clear();
    QString error;
    try {
        TCaptionFormulaContext context;
        if (!context.Prepare(editor_->Info, edCrossQuery->text().trimmed(), edCrossPath->text().trimmed(), formula))
            return false;
        // The inner handlers turn faults of the formula into message text, while the outer one
        // deals with failures to set up the context. EEvExcept comes before the general Exception,
        // since it alone carries the position to add to the message.
        try {
            context.Evaluator.Calc();
            if (context.Evaluator.Result.Type != evtString) error = T(CaptionNotString);
        } catch (const EEvExcept& e) {
            error = T(FormulaText::MessagePrefix) + e.Message() + u'\n' + T(FormulaText::ErrorPosition) +
                    QString::number(e.Position);
        } catch (const Exception& e) {
            error = T(FormulaText::MessagePrefix) + e.Message();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    if (errorText) {
        *errorText = error;
        return error.isEmpty();
    }
    if (error.isEmpty())
        GetPrompts().Message(TMsgKind::Information, T(FormulaText::CheckCaption), T(FormulaText::NoErrors), mbOK, mrOk);
    else
        GetPrompts().Message(TMsgKind::Warning, T(FormulaText::FormulaError), error, mbOK, mrOk);
    return error.isEmpty();
}

void TXRItemPanel::BuildSpec()
{
    ItemIDEdit = new QLineEdit(ItemSpecPage);
    ItemIDEdit->setObjectName(QStringLiteral("HeaderItemIDEdit"));
    connect(ItemIDEdit, &QLineEdit::textChanged, this, &TXRItemPanel::Changed);
    ItemNoDeleteChkBx = new QCheckBox(QStringLiteral("запрет на удаление"), ItemSpecPage);
    ItemReservedChkBx = new QCheckBox(QStringLiteral("зарезервированный элемент"), ItemSpecPage);
    for (QCheckBox* box : {ItemNoDeleteChkBx, ItemReservedChkBx})
        connect(box, &QCheckBox::toggled, this, &TXRItemPanel::Changed);
    auto* form = new QFormLayout(ItemSpecPage);
    form->addRow(QStringLiteral("Идентификатор элемента:"), ItemIDEdit);
    form->addRow(ItemNoDeleteChkBx);
    form->addRow(ItemReservedChkBx);
}

// Rebuilds both field lists from the editor's current source and keeps each choice by name. A name
// missing from the new source leaves the index at -1, which StoreInto reads as nothing chosen. The
// earlier showing_ is restored rather than cleared, because ShowItem calls this in the middle of
// its own loading.
void TXRItemPanel::FillFields()
{
    const bool was = showing_;
    showing_ = true;
    for (QComboBox* combo : {ColFieldCmb, cbCrossKeyField}) {
        const QString current = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        combo->clear();
        if (const TTblInfo* fields = editor_->FieldSource())
            for (int i = 0; i < fields->Fields.Count(); ++i) combo->addItem(fields->Fields.GetItem(i)->FieldName);
        combo->setCurrentIndex(current.isEmpty() ? -1 : combo->findText(current));
    }
    UpdateFieldDict();
    showing_ = was;
}

// The pages are switched by whether there is an item and a column, the single controls by
// ViewOnly; a control is usable when both allow it, as Qt disables the children of a disabled
// page. Text boxes are made read-only instead, so their text can still be selected and copied. The
// boxes for the fixed item, per-table numbering and summing are left out, because ShowItem,
// LineNumbersClicked and EnableSumming decide them.
void TXRItemPanel::EnableControls(bool item, bool column)
{
    const bool edit = !editor_->ViewOnly;
    for (QWidget* w : std::initializer_list<QWidget*>{ItemDefPage, CrossPage, ItemSpecPage}) w->setEnabled(item);
    ColumnPage->setEnabled(column);
    for (QLineEdit* e : {ItemDescEdit, ItemIDEdit, ColExprEdit, ColDecEdit, ColWidthEdit, ColFmtEdit, ColFmtForNullEdit,
                         ColFmtForNegEdit, ColAliasEdit, ColLookupFldsEdit, ColLookupKeyFldsEdit, edCrossPath,
                         edCrossQuery, edCaptionFormula})
        e->setReadOnly(!edit);
    ItemCaptEdit->setReadOnly(!edit);
    for (QWidget* w : std::initializer_list<QWidget*>{chbVertText, ItemWrapCaptChkBx, ItemHiddenChkBx,
                                                      ItemCaptAlignLeftRbtn, ItemCaptAlignCenterRbtn,
                                                      ItemCaptAlignRightRbtn, ItemNoDeleteChkBx, ItemReservedChkBx,
                                                      ColFieldRbtn, ColFieldCmb, ColExprRbtn, ColExprBuilderBtn,
                                                      ColLookupRbtn, ColLookupTblCmb, ColLookupResultFldCmb,
                                                      ColExprCheckBtn, chbIsLineNum, ColDecLabel, ColAlignCmb,
                                                      ColDupRbtn[0], ColDupRbtn[1], ColDupRbtn[2], chbFntBold,
                                                      chbFntItalic, chbFntUnderline, chbFieldDict, LookupFieldsBtn,
                                                      CrossQueryBtn, cbCrossKeyField, CaptionBuilderBtn,
                                                      CaptionCheckBtn})
        w->setEnabled(edit);
    if (!item) {
        for (QLineEdit* e : {ItemDescEdit, ItemIDEdit, edCrossPath, edCrossQuery, edCaptionFormula}) e->clear();
        ItemCaptEdit->clear();
        cbCrossKeyField->setCurrentIndex(-1);
    }
    // An item with children has no column data to show, so values of the column shown before are
    // cleared rather than left on the disabled page.
    if (!column) {
        for (QLineEdit* e : {ColAliasEdit, ColExprEdit, ColDecEdit, ColWidthEdit, ColFmtEdit, ColFmtForNullEdit,
                             ColFmtForNegEdit, ColLookupFldsEdit, ColLookupKeyFldsEdit})
            e->clear();
        ColLookupTblCmb->setCurrentIndex(-1);
        ColLookupTblCmb->setPlaceholderText(QString());
        ColLookupResultFldCmb->clear();
        chbFieldDict->setChecked(false);
        chbFieldDict->hide();
    }
}

// Loads the item, or empties the panel for null. The order matters: EnableControls first, then the
// field lists, then the values chosen from those lists, and at the end the methods that narrow the
// enabled state. An item with children gets its general, crosstab and special pages filled, but
// not the column page.
void TXRItemPanel::ShowItem(TXRHeaderItem* item)
{
    showing_ = true;
    formulaToCheck_ = false;
    item_ = item;
    const bool column = item && !item->HasChildren();
    EnableControls(item != nullptr, column);
    if (item) {
        ItemIDEdit->setText(item->Id);
        ItemDescEdit->setText(item->Description);
        ItemNoDeleteChkBx->setChecked(item->NoDelete);
        ItemHiddenChkBx->setChecked(item->Hidden);
        ItemWrapCaptChkBx->setChecked(item->AutoWrap);
        ItemReservedChkBx->setChecked(item->Reserved);
        chbVertText->setChecked(item->Vertical);
        // The repeat on every fragment is set on a top-level item and shown below it.
        chbFixedCol->setChecked(item->IsFixed());
        const bool topLevel = item->Parent() && item->Parent()->IsRoot();
        chbFixedCol->setEnabled(topLevel && !editor_->ViewOnly);
        (item->CaptionAlign == 0 ? ItemCaptAlignLeftRbtn
                                 : item->CaptionAlign == 1 ? ItemCaptAlignRightRbtn : ItemCaptAlignCenterRbtn)
            ->setChecked(true);
        // The stored caption marks line breaks with semicolons: "Сумма;руб." appears as two lines.
        // StoreInto makes the opposite replacement.
        ItemCaptEdit->setPlainText(QString(item->CaptionText).replace(u';', u'\n'));
        captionToCheck_ = false;
        FillFields();
        edCrossPath->setText(item->CrossDatPath);
        edCrossQuery->setText(item->CrossQueryAlias);
        cbCrossKeyField->setCurrentIndex(cbCrossKeyField->findText(item->CrossKeyField, Qt::MatchFixedString));
        edCaptionFormula->setText(item->CaptionFormula);
    }
    if (column) {
        TXRColumn* c = item->Column();
        ColAliasEdit->setText(c->Alias);
        // ValueSource 1 is an expression, 2 a look-up, and 0 and 3 both show as a field, 3 with
        // its list of allowed values. Line numbering counts as an expression whatever ValueSource
        // says, and so takes precedence over a look-up.
        const bool expression = c->ValueSource == 1 || c->LineNumbers;
        const bool lookup = !expression && c->ValueSource == 2;
        ColExprRbtn->setChecked(expression);
        ColLookupRbtn->setChecked(lookup);
        ColFieldRbtn->setChecked(!expression && !lookup);
        // The table list is read only once a look-up is asked for.
        if (lookup) FillLookupTables();
        // LookupFields has two uses: for ValueSource 3 it holds the field's list of allowed
        // values, which must not appear here as field names.
        ColLookupFldsEdit->setText(lookup ? c->LookupFields : QString());
        ColLookupKeyFldsEdit->setText(c->LookupKeyFields);
        ColLookupTblCmb->setCurrentIndex(ColLookupTblCmb->findText(c->LookupTable, Qt::MatchFixedString));
        // A table the table manager does not know is kept as stored, and named in the empty box.
        ColLookupTblCmb->setPlaceholderText(lookup && ColLookupTblCmb->currentIndex() < 0 ? c->LookupTable : QString());
        LookupTableChosen(c->LookupResultField);
        ColFieldCmb->setCurrentIndex(ColFieldCmb->findText(c->FieldName, Qt::MatchFixedString));
        // Called directly because setting the same index again sends no signal. It must come
        // before the next line, which asks whether the box is hidden. isHidden() is right there,
        // not isVisible(): the latter is false for every box on a tab that is not in front.
        UpdateFieldDict();
        chbFieldDict->setChecked(c->ValueSource == 3 && !chbFieldDict->isHidden());
        ColExprEdit->setText(c->Expression);
        ColDecLabel->setChecked(c->Round);
        ColDecEdit->setText(c->Round ? QString::number(c->Decimals) : QString());
        ColDecEdit->setEnabled(c->Round && !editor_->ViewOnly);
        // A stored alignment above 3 has no entry, so the box is left empty; StoreInto skips an
        // empty box and the unknown value survives.
        ColAlignCmb->setCurrentIndex(c->Alignment <= 3 ? c->Alignment : -1);
        ColWidthEdit->setText(QString::number(c->Width));
        ColFmtEdit->setText(c->Format);
        ColFmtForNullEdit->setText(c->FormatZero);
        ColFmtForNegEdit->setText(c->FormatNegative);
        chbFntBold->setChecked(c->Bold);
        chbFntItalic->setChecked(c->Italic);
        chbFntUnderline->setChecked(c->Underline);
        ColDupRbtn[c->Repeats <= 2 ? c->Repeats : 0]->setChecked(true);
        chbIsLineNum->setChecked(c->LineNumbers);
        chbGrLineNum->setChecked(c->LineNumbersPerTable);
        // The summing boxes are set from the column first and the two calls below then clear
        // whatever the source, the join or line numbering rules out. With SumKind 3 and an
        // ordinary expression "По колонкам" stays ticked; without a join neither box does.
        const bool sum = JoinSet() && !editor_->ViewOnly;
        cbCalcType->setChecked(sum && c->SumKind == 0);
        cbCalcType1->setChecked(sum && c->ValueSource == 1 && !c->LineNumbers && c->SumKind == 3);
        LineNumbersClicked();
        SwitchSource();
    }
    showing_ = false;
}

// Brings the enabled state in line with the chosen source. A field, an expression and a look-up
// each open their own controls and close the others'. Line numbering also closes the formula,
// though its radio button is the checked one.
void TXRItemPanel::SwitchSource()
{
    const bool expression = ColExprRbtn->isChecked();
    const bool lines = chbIsLineNum->isChecked();
    const bool edit = !editor_->ViewOnly;
    const bool lookup = ColLookupRbtn->isChecked();
    // During loading ShowItem has already filled the list where it was needed; this covers the
    // user switching to a look-up, possibly for the first time.
    if (lookup && !showing_) FillLookupTables();
    ColFieldCmb->setEnabled(!expression && !lookup && edit);
    for (QWidget* w : std::initializer_list<QWidget*>{ColLookupFldsEdit, ColLookupTblCmb, ColLookupKeyFldsEdit,
                                                      ColLookupResultFldCmb, LookupFieldsBtn})
        w->setEnabled(lookup && edit);
    LookupKeyFieldsBtn->setEnabled(lookup && edit && lookupInfo_);
    chbFieldDict->setEnabled(!expression && !lookup && edit);
    for (QWidget* w : std::initializer_list<QWidget*>{ColExprEdit, ColExprBuilderBtn, ColExprCheckBtn})
        w->setEnabled(expression && !lines && edit);
    EnableSumming();
    Changed();
}

// Defined here, where TTblInfo is a complete type: the owning pointer lookupInfo_ needs that to
// delete it.
TXRItemPanel::~TXRItemPanel() = default;

// Fills the list of tables once and does nothing on later calls. The flag is set before the
// reading, so a failure is shown once and not repeated at each switch to a look-up. Adding items
// selects the first one, hence the reset to -1 afterwards.
void TXRItemPanel::FillLookupTables()
{
    if (lookupTablesFilled_) return;
    lookupTablesFilled_ = true;
    const bool was = showing_;
    showing_ = true;
    try {
        TStringList tables;
        GetTblMan()->FillList(&tables, false);
        for (int i = 0; i < tables.Count(); ++i) ColLookupTblCmb->addItem(tables[i]);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    ColLookupTblCmb->setCurrentIndex(-1);
    showing_ = was;
}

// Reloads what depends on the look-up table: the list of result fields and lookupInfo_. The old
// ones are dropped first, so a table that cannot be read leaves an empty list and a null
// lookupInfo_, never the fields of the previous table.
void TXRItemPanel::LookupTableChosen(const QString& resultField)
{
    ColLookupResultFldCmb->clear();
    lookupInfo_.reset();
    LookupKeyFieldsBtn->setEnabled(false);
    const QString alias = ColLookupTblCmb->currentIndex() >= 0 ? ColLookupTblCmb->currentText() : QString();
    // Returns before the placeholder is cleared. The name of an unknown table thus stays in the
    // box, and StoreInto takes it as the sign to keep the stored look-up.
    if (alias.isEmpty()) return;
    ColLookupTblCmb->setPlaceholderText(QString());
    auto info = std::make_unique<TTblInfo>();
    try {
        if (!GetTblMan()->GetTblInfo(alias, *info)) return;
    } catch (const Exception& e) {
        TTblMan::ShowError(alias, e.Message());
        return;
    }
    for (int i = 0; i < info->Fields.Count(); ++i) ColLookupResultFldCmb->addItem(info->Fields.GetItem(i)->FieldName);
    ColLookupResultFldCmb->setCurrentIndex(ColLookupResultFldCmb->findText(resultField, Qt::MatchFixedString));
    lookupInfo_ = std::move(info);
    LookupKeyFieldsBtn->setEnabled(ColLookupRbtn->isChecked() && !editor_->ViewOnly);
}

// Null means there is nothing to look at: no source, no choice in the list, or no field found
// under that name. Callers have to handle it.
const TTblField* TXRItemPanel::ChosenField() const
{
    const TTblInfo* fields = editor_->FieldSource();
    return fields && ColFieldCmb->currentIndex() >= 0 ? fields->FindFieldByName(ColFieldCmb->currentText()) : nullptr;
}

void TXRItemPanel::UpdateFieldDict()
{
    const TTblField* field = ChosenField();
    const bool offered = item_ && !item_->HasChildren() && field && OffersValueChoice(*field);
    chbFieldDict->setVisible(offered);
    // Unticked as well as hidden, so the mark does not come back when another field with a list of
    // values is chosen.
    if (!offered) chbFieldDict->setChecked(false);
}

// Reads the editor's box, not the stored template, so summing reacts to a join as it is being
// typed. Blanks alone count as no join.
bool TXRItemPanel::JoinSet() const
{
    return !editor_->DSrcGroupEdit->text().trimmed().isEmpty();
}

// The same numbers as SumKind: 3 when summing by columns, otherwise 0. Both the builder and the
// checks take it, so a formula is checked under the rules it was built with.
int TXRItemPanel::FormulaKind() const
{
    return cbCalcType1->isChecked() ? 3 : 0;
}

// Summing needs a column, a join and an editable template; summing by columns also needs a real
// expression, not line numbers. A box that loses its condition is unticked too, so StoreInto,
// which looks at the ticks, cannot store a summing that no longer applies.
void TXRItemPanel::EnableSumming()
{
    const bool column = item_ && !item_->HasChildren();
    const bool sum = column && JoinSet() && !editor_->ViewOnly;
    const bool byColumns = sum && ColExprRbtn->isChecked() && !chbIsLineNum->isChecked();
    cbCalcType->setEnabled(sum);
    cbCalcType1->setEnabled(byColumns);
    if (!sum) cbCalcType->setChecked(false);
    if (!byColumns) cbCalcType1->setChecked(false);
}

// Sets the ticks again from the stored column when the join text changes. For a column with
// SumKind 3, emptying the join clears both boxes and typing it back ticks "По колонкам" again,
// unless StoreInto has meanwhile written SumKind 1. showing_ is raised because the boxes are set
// by code.
void TXRItemPanel::JoinChanged()
{
    if (!item_ || item_->HasChildren()) return EnableSumming();
    const bool was = showing_;
    showing_ = true;
    const TXRColumn* c = item_->ColumnIfAny();
    const bool sum = JoinSet() && !editor_->ViewOnly;
    cbCalcType->setChecked(sum && c && c->SumKind == 0);
    cbCalcType1->setChecked(sum && c && c->ValueSource == 1 && !c->LineNumbers && c->SumKind == 3);
    EnableSumming();
    showing_ = was;
}

// Line numbering takes the place of a data source: it selects the expression button, locks all
// three source buttons and opens the per-table option. The formula is emptied on a user's click
// but not while an item is loading. Ends in SwitchSource, since checking a radio button by code
// does not emit clicked.
void TXRItemPanel::LineNumbersClicked()
{
    const bool lines = chbIsLineNum->isChecked();
    const bool edit = !editor_->ViewOnly;
    if (lines) {
        ColExprRbtn->setChecked(true);
        if (!showing_) ColExprEdit->clear();
    }
    for (QRadioButton* r : {ColFieldRbtn, ColExprRbtn, ColLookupRbtn}) r->setEnabled(!lines && edit);
    chbGrLineNum->setEnabled(lines && edit);
    if (!lines) chbGrLineNum->setChecked(false);
    SwitchSource();
}

void TXRItemPanel::EditFormula()
{
    if (!item_) return;
    // The description is put into the item before the builder opens, so whatever reads it from the
    // item meanwhile gets the text now in the box.
    item_->Description = ItemDescEdit->text();
    QString formula = ColExprEdit->text();
    try {
        if (editor_->Info.EditFormula(editor_->FieldSource(), formula, 7, FormulaKind(), nullptr)) ColExprEdit->setText(formula);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TXRItemPanel::CheckFormula()
{
    const QString formula = ColExprEdit->text().trimmed();
    if (formula.isEmpty()) return;
    int type = 255;
    // On success the type found goes straight into the column and the flag is cleared, so a later
    // StoreInto without a full check keeps both. On failure neither is touched.
    if (!editor_->Info.CheckFormula(editor_->FieldSource(), formula, &type, nullptr, FormulaKind(), nullptr)) {
        ColExprEdit->setFocus();
        return;
    }
    if (item_ && item_->ColumnIfAny()) item_->ColumnIfAny()->ValueType = quint8(type);
    formulaToCheck_ = false;
}

// Brings the faulty control into view, reports, and focuses it after the message box has closed,
// which would otherwise take the focus. Anything outside the crosstab page is assumed to be on the
// column's definition page; a control checked elsewhere needs its own branch. Returns false so
// that callers can end with it.
bool TXRItemPanel::Fail(QWidget* focus, const QString& caption, const QString& text)
{
    editor_->RepPage->setCurrentWidget(editor_->HeaderPage);
    if (CrossPage->isAncestorOf(focus)) {
        setCurrentWidget(CrossPage);
    } else {
        setCurrentWidget(ColumnPage);
        ColumnPages->setCurrentWidget(ColDefPage);
    }
    ErrorBox(caption, text);
    focus->setFocus();
    return false;
}

// Writes the controls into the item; false when a check failed and was reported. Values are stored
// as the method goes, so after a failure those before the faulty one are already in the item. With
// `full` every formula present is checked, otherwise only those touched. A view-only editor writes
// nothing and succeeds. For an item with children, or one about to become a heading, the column
// part is skipped.
bool TXRItemPanel::StoreInto(TXRHeaderItem& item, bool full, bool becomesHeading)
{
    if (editor_->ViewOnly) return true;
    item.NoDelete = ItemNoDeleteChkBx->isChecked();
    item.Hidden = ItemHiddenChkBx->isChecked();
    item.Reserved = ItemReservedChkBx->isChecked();
    item.AutoWrap = ItemWrapCaptChkBx->isChecked();
    // Below the top level the box is disabled and shows the state found through IsFixed(); taking
    // it without the isEnabled() test would write that state into the item as its own.
    item.Fixed = chbFixedCol->isChecked() && chbFixedCol->isEnabled();
    item.Description = ItemDescEdit->text();
    // The pair of line-end characters is replaced first so that it gives one semicolon, not a
    // stray carriage return before it. A semicolon typed by the user is stored the same way and
    // becomes a line break when the item is shown next.
    item.CaptionText = ItemCaptEdit->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral(";")).replace(u'\n', u';');
    item.Vertical = chbVertText->isChecked();
    item.CaptionAlign = ItemCaptAlignLeftRbtn->isChecked() ? 0 : ItemCaptAlignRightRbtn->isChecked() ? 1 : 2;
    item.CrossDatPath = edCrossPath->text();
    item.CrossQueryAlias = edCrossQuery->text();
    // With nothing chosen, the stored key field is kept in two cases: there is no crosstab query,
    // or SourceKind is 2. In the others a query without a key field is refused.
    if (cbCrossKeyField->currentIndex() >= 0)
        item.CrossKeyField = cbCrossKeyField->currentText();
    else if (editor_->Info.SourceKind != 2 && !item.CrossQueryAlias.isEmpty())
        return Fail(cbCrossKeyField, T(ErrorCaption), T(NoCrossKeyField));
    const QString caption = edCaptionFormula->text().trimmed();
    if (!caption.isEmpty() && (full || captionToCheck_)) {
        QString error;
        if (!CheckCaptionFormula(caption, &error)) return Fail(edCaptionFormula, T(FormulaErrorCaption), error);
        captionToCheck_ = false;
    }
    item.CaptionFormula = caption;
    if (item.HasChildren() || becomesHeading) return true;
    TXRColumn* c = item.Column();
    if (!c) return true;
    c->Alias = ColAliasEdit->text().trimmed();
    // 3 sums by columns, 0 is the ordinary sum, 1 means no summing. Without a join EnableSumming
    // has cleared both boxes, so 1 is stored.
    c->SumKind = cbCalcType1->isChecked() ? 3 : cbCalcType->isChecked() ? 0 : 1;
    c->LineNumbers = chbIsLineNum->isChecked();
    c->LineNumbersPerTable = chbGrLineNum->isChecked();
    // Line numbers are stored as an expression with empty text and value type 0; ShowItem
    // recognises them by the LineNumbers flag.
    if (c->LineNumbers) {
        c->ValueSource = 1;
        c->ValueType = 0;
        c->Expression.clear();
    } else if (ColLookupRbtn->isChecked()) {
        c->ValueSource = 2;
        c->LookupFields = ColLookupFldsEdit->text();
        c->LookupKeyFields = ColLookupKeyFldsEdit->text();
        if (ColLookupTblCmb->currentIndex() >= 0) {
            c->LookupTable = ColLookupTblCmb->currentText();
            const TTblField* result = lookupInfo_ && ColLookupResultFldCmb->currentIndex() >= 0
                                          ? lookupInfo_->FindFieldByName(ColLookupResultFldCmb->currentText())
                                          : nullptr;
            c->LookupResultField = result ? result->FieldName : QString();
            // The value type follows the result field. With no result field chosen, or no
            // description of the table at hand, the field name is stored empty and the type
            // becomes 255, the same value the formula checks start from.
            c->ValueType = result ? quint8(TblKindToValueType(result->Kind, result->SubType)) : quint8(255);
        } else if (ColLookupTblCmb->placeholderText().isEmpty()) {
            c->LookupTable.clear();
            c->LookupResultField.clear();
            c->ValueType = 255;
        }
        // Otherwise the stored table is one the table manager does not know (another
        // installation's, or not yet made): it is kept with its result field and type.
    } else if (ColFieldRbtn->isChecked()) {
        const TTblField* field = ChosenField();
        // A field shown through its list of allowed values carries the list with it.
        const bool dictionary = field && !chbFieldDict->isHidden() && chbFieldDict->isChecked();
        // Without a field to look at (the program gives the rows) the stored way stays.
        if (field || c->ValueSource != 3) c->ValueSource = dictionary ? 3 : 0;
        // The list is copied from the field at the moment of storing, into the member a look-up
        // uses for its field names; ValueSource tells the two uses apart.
        if (dictionary) c->LookupFields = field->ValueList;
        if (field) {
            c->FieldName = field->FieldName;
            c->ValueType = quint8(TblKindToValueType(field->Kind, field->SubType));
        } else if (editor_->Info.SourceKind != 2 && ColFieldCmb->currentIndex() < 0) {
            return Fail(ColFieldCmb, T(ErrorCaption), T(NoColumnField));
        }
    } else {
        c->ValueSource = 1;
        const QString formula = ColExprEdit->text().trimmed();
        // An unchecked formula keeps the ValueType it already had. The type is replaced just when
        // a check has found it, so a quick store of an untouched column cannot lose it.
        if (!formula.isEmpty() && (full || formulaToCheck_)) {
            int type = 255;
            QString error;
            if (!editor_->Info.CheckFormula(editor_->FieldSource(), formula, &type, &error, FormulaKind(), nullptr))
                return Fail(ColExprEdit, T(FormulaErrorCaption), error);
            c->ValueType = quint8(type);
            formulaToCheck_ = false;
        }
        c->Expression = formula;
    }
    const QString decimals = ColDecEdit->text().trimmed();
    // The text is tested before conversion because LeadingInt alone would accept "2x" as 2. The
    // test applies while rounding is ticked; unticking has emptied the box, so Decimals then
    // becomes 0.
    if (ColDecLabel->isChecked() && !IsDigitsOnly(decimals)) return Fail(ColDecEdit, T(ErrorCaption), T(NotAWholeNumber));
    c->Decimals = LeadingInt(decimals);
    c->Round = ColDecLabel->isChecked();
    if (ColAlignCmb->currentIndex() >= 0) c->Alignment = quint8(ColAlignCmb->currentIndex());
    // The width is taken without a check: "120 мм" gives 120, and an empty box gives 0.
    c->Width = LeadingInt(ColWidthEdit->text());
    c->Format = ColFmtEdit->text().trimmed();
    c->FormatZero = ColFmtForNullEdit->text().trimmed();
    c->FormatNegative = ColFmtForNegEdit->text().trimmed();
    c->Bold = chbFntBold->isChecked();
    c->Italic = chbFntItalic->isChecked();
    c->Underline = chbFntUnderline->isChecked();
    for (int i = 0; i < 3; ++i)
        if (ColDupRbtn[i]->isChecked()) c->Repeats = quint8(i);
    return true;
}
