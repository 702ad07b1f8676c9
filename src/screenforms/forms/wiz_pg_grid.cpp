#include "screenforms/forms/wiz_pg_grid.h"

#include "screenforms/forms/wiz_kind_props.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "formula/evaluate.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/grid_totals.h"
#include "screenforms/wiz_messages.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_field_choice.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mesto.h"
#include "tableforms/places_messages.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

enum : uint16_t {
    cPlace = WizCode::Place,
    cTableForm = WizCode::TableForm,
    cReadOnly = WizCode::ReadOnly,
    cDelayable = WizCode::Delayable,
    cKeyFields = WizCode::KeyFields,
    cCalculations = WizCode::Calculations,
};

constexpr char16_t kNone[] = u"<нет>";
constexpr char16_t kNoForm[] = u"(нет)";
constexpr char16_t kBlankField[] = u"Имя поля не может быть пустым!";
constexpr char16_t kBlankFormula[] = u"Должна быть введена формула!";
constexpr char16_t kNoData[] = u"Не задан источник данных!";
constexpr char16_t kLineNumber[] = u"Строка номер ";
constexpr char16_t kFieldHint[] = u"Выбрать из списка полей\r\n    Табличной Формы";

// The kinds of "Тип источника данных" and the editor page each shows.
struct TKindItem {
    int Kind;
    const char16_t* Caption;
    int Page;
};
constexpr TKindItem kKinds[] = {{TWizPGGrid::ekSum, u"Сумма по полю", TWizPGGrid::epSum},
                                {TWizPGGrid::ekProcedure, u"Процедура", TWizPGGrid::epFormula},
                                {TWizPGGrid::ekSql, u"SQL-запрос", TWizPGGrid::epSql},
                                {TWizPGGrid::ekMax, u"Максимум", TWizPGGrid::epSum},
                                {TWizPGGrid::ekMin, u"Минимум", TWizPGGrid::epSum}};

int PageOfKind(int kind)
{
    for (const TKindItem& k : kKinds)
        if (k.Kind == kind) return k.Page;
    return TWizPGGrid::epNone;
}

// "Тестовый пример": counts the grid's rows.
constexpr const char16_t* kSample[] = {u"SUM=0", u"GOFIRST", u"DO UNTIL EOF", u"      SUM=1+SUM",
                                       u"      GONEXT", u"LOOP", u"RETURN SUM"};

// The roles of a calculation row (one column, "MREZ" its text).
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
// A row added and not yet changed: dropped when posted.
constexpr int kFreshRole = Qt::UserRole + 3;

void Say(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

// The lines of a stored text, CR LF or LF ended; the empty tail after the last end is no line.
QStringList Lines(const QString& text)
{
    QStringList lines = QString(text).remove(u'\r').split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The editor's text with its line breaks as CR LF.
QString EditorText(const QPlainTextEdit* editor)
{
    return editor->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// The key field column's drop-down: the restriction's key fields, any other name typed.
class TKeyFieldDelegate final : public QStyledItemDelegate {
public:
    TKeyFieldDelegate(const TWizPGGrid& page, QObject* owner) : QStyledItemDelegate(owner), page_(page) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 0) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("RKNEdit"));
        box->setEditable(true);
        box->addItems(page_.KeyList());
        box->lineEdit()->setMaxLength(15);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentText(index.data().toString());
        else QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) model->setData(index, box->currentText());
        else QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const TWizPGGrid& page_;
};

QToolButton* Tool(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    // A hint of two lines is shown as two lines.
    b->setToolTip(QString(hint).remove(u'\r'));
    return b;
}

}  // namespace

TWizPGGrid::TWizPGGrid(TWizCtl& control) : TWizPage(control, QStringLiteral("Свойства таблицы"))
{
    // "Основное": the table place, the linked form and its sample.
    auto* main = new QWidget;
    main->setObjectName(QStringLiteral("tsMain"));
    pcPages->addTab(main, QStringLiteral("Основное"));
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->addWidget(MakeSourceBox(main, vtSpecial1));
    auto* link = new QHBoxLayout;
    auto* linkLabel = new QLabel(QStringLiteral("Табличная форма:"), main);
    LinkTfEdit = new QLineEdit(main);
    LinkTfEdit->setObjectName(QStringLiteral("LinkTfEdit"));
    LinkTfEdit->setReadOnly(true);
    LinkTfEdit->installEventFilter(this);
    linkLabel->setBuddy(LinkTfEdit);
    LinkTfBtn = Tool(main, "LinkTfBtn", QStringLiteral("..."), QString());
    link->addWidget(linkLabel);
    link->addWidget(LinkTfEdit, 1);
    link->addWidget(LinkTfBtn);
    mainLayout->addLayout(link);
    cbReadOnly = new QCheckBox(QStringLiteral("Только для &чтения"), main);
    cbReadOnly->setObjectName(QStringLiteral("cbReadOnly"));
    mainLayout->addWidget(cbReadOnly);
    pGrid = new QWidget(main);
    pGrid->setObjectName(QStringLiteral("pGrid"));
    auto* sample = new QVBoxLayout(pGrid);
    sample->setContentsMargins(0, 0, 0, 0);
    sample->addWidget(new QLabel(QStringLiteral("Пример:"), pGrid));
    tcGrid = new TTfCtl(pGrid);
    tcGrid->setObjectName(QStringLiteral("tcGrid"));
    tcGrid->setMinimumHeight(120);
    sample->addWidget(tcGrid, 1);
    mainLayout->addWidget(pGrid, 1);
    mainLayout->addStretch(0);
    pGrid->hide();
    // Room for the link's title, the sample and the calculations' editors.
    pcPages->setMinimumSize(600, 420);
    connect(LinkTfBtn, &QToolButton::clicked, this, &TWizPGGrid::ChooseLink);

    // "Ключ": the key fields and their formulas.
    etKey = new QWidget;
    etKey->setObjectName(QStringLiteral("etKey"));
    pcPages->addTab(etKey, QStringLiteral("Ключ"));
    auto* keyLayout = new QVBoxLayout(etKey);
    auto* keyBar = new QHBoxLayout;
    SpeedButton1 = Tool(etKey, "SpeedButton1", QStringLiteral("+"), QStringLiteral("Добавить ключевое поле"));
    SpeedButton2 = Tool(etKey, "SpeedButton2", QStringLiteral("-"), QStringLiteral("Удалить ключевое поле"));
    SpeedButton3 = Tool(etKey, "SpeedButton3", QStringLiteral("Поле"), T(kFieldHint));
    SpeedButton4 = Tool(etKey, "SpeedButton4", QStringLiteral("f(x)"), QStringLiteral("Сконструировать формулу"));
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) keyBar->addWidget(b);
    keyBar->addStretch(1);
    keyLayout->addLayout(keyBar);
    RKey = new QStandardItemModel(0, 2, this);
    RKey->setObjectName(QStringLiteral("RKey"));
    RKey->setHorizontalHeaderLabels({QStringLiteral("Ключевое поле"), QStringLiteral("Формула")});
    RKeyGrid = new QTableView(etKey);
    RKeyGrid->setObjectName(QStringLiteral("RKeyGrid"));
    RKeyGrid->setModel(RKey);
    RKeyGrid->setItemDelegate(new TKeyFieldDelegate(*this, RKeyGrid));
    RKeyGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    RKeyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing edits a cell; a double click and F7 open the column's chooser.
    RKeyGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    RKeyGrid->horizontalHeader()->setStretchLastSection(true);
    RKeyGrid->setColumnWidth(0, 130);
    RKeyGrid->verticalHeader()->setDefaultSectionSize(20);
    RKeyGrid->installEventFilter(this);
    keyLayout->addWidget(RKeyGrid, 1);
    cbDelayable = new QCheckBox(QStringLiteral("Допускается отсроченная инициализация"), etKey);
    cbDelayable->setObjectName(QStringLiteral("cbDelayable"));
    keyLayout->addWidget(cbDelayable);
    connect(SpeedButton1, &QToolButton::clicked, this, &TWizPGGrid::AddKey);
    connect(SpeedButton2, &QToolButton::clicked, this, &TWizPGGrid::DeleteKey);
    connect(SpeedButton3, &QToolButton::clicked, this, &TWizPGGrid::ChooseKeyField);
    connect(SpeedButton4, &QToolButton::clicked, this, &TWizPGGrid::MakeKeyFormula);
    connect(RKeyGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0) ChooseKeyField();
        else MakeKeyFormula();
    });
    connect(RKey, &QStandardItemModel::itemChanged, this, &TWizPGGrid::KeyItemChanged);

    // "Вычисления": the calculations, each with its kind and its data.
    Evaluate = new QWidget;
    Evaluate->setObjectName(QStringLiteral("Evaluate"));
    pcPages->addTab(Evaluate, QStringLiteral("Вычисления"));
    auto* evalLayout = new QGridLayout(Evaluate);
    auto* evalBar = new QHBoxLayout;
    btnAddCalc = Tool(Evaluate, "AddRec", QStringLiteral("+"), QStringLiteral("Добавить элемент"));
    btnDelCalc = Tool(Evaluate, "DelRec", QStringLiteral("-"), QStringLiteral("Удалить элемент"));
    btnSelField = Tool(Evaluate, "SelField", QStringLiteral("Поле"), QStringLiteral("Выбрать поле из списка"));
    btnSelMesto = Tool(Evaluate, "SelMesto", QStringLiteral("Место"), QStringLiteral("Выбрать элемент из списка"));
    for (QToolButton* b : {btnAddCalc, btnDelCalc, btnSelField, btnSelMesto}) evalBar->addWidget(b);
    evalBar->addStretch(1);
    evalLayout->addLayout(evalBar, 0, 0);
    FEval = new QStandardItemModel(0, 1, this);
    FEval->setObjectName(QStringLiteral("FEval"));
    FEval->setHorizontalHeaderLabels({QStringLiteral("Вычисление")});
    EvalGrid = new QTableView(Evaluate);
    EvalGrid->setObjectName(QStringLiteral("EvalGrid"));
    EvalGrid->setModel(FEval);
    EvalGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    EvalGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    EvalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EvalGrid->horizontalHeader()->setStretchLastSection(true);
    EvalGrid->verticalHeader()->setDefaultSectionSize(20);
    evalLayout->addWidget(EvalGrid, 1, 0, 2, 1);
    auto* kinds = new QGroupBox(QStringLiteral("Тип источника данных"), Evaluate);
    kinds->setObjectName(QStringLiteral("EvalGroupBox"));
    auto* kindsLayout = new QVBoxLayout(kinds);
    EvalGroup = new QButtonGroup(this);
    for (const TKindItem& k : kKinds) {
        auto* b = new QRadioButton(T(k.Caption), kinds);
        b->setObjectName(QStringLiteral("EvalGroup%1").arg(k.Kind));
        EvalGroup->addButton(b, k.Kind);
        kindsLayout->addWidget(b);
    }
    evalLayout->addWidget(kinds, 1, 1);
    auto* source = new QGroupBox(QStringLiteral(" Источник данных "), Evaluate);
    auto* sourceLayout = new QVBoxLayout(source);
    EvalNote = new QStackedWidget(source);
    EvalNote->setObjectName(QStringLiteral("EvalNote"));
    sourceLayout->addWidget(EvalNote);
    evalLayout->addWidget(source, 2, 1);
    evalLayout->setColumnStretch(0, 2);
    evalLayout->setColumnStretch(1, 3);
    evalLayout->setRowStretch(2, 1);

    auto* sum = new QWidget;
    sum->setObjectName(QStringLiteral("tsSum"));
    auto* sumLayout = new QGridLayout(sum);
    sumLayout->setContentsMargins(0, 0, 0, 0);
    sumLayout->addWidget(new QLabel(QStringLiteral("Поле данных"), sum), 0, 0);
    EvalField = new QListWidget(sum);
    EvalField->setObjectName(QStringLiteral("EvalField"));
    btnEvalField = new QPushButton(QStringLiteral("Выбрать"), sum);
    btnEvalField->setObjectName(QStringLiteral("btnEvalField"));
    sumLayout->addWidget(EvalField, 1, 0);
    sumLayout->addWidget(btnEvalField, 1, 1, Qt::AlignTop);
    EvalNote->addWidget(sum);

    auto* formula = new QWidget;
    formula->setObjectName(QStringLiteral("tsFormula"));
    auto* formulaLayout = new QVBoxLayout(formula);
    formulaLayout->setContentsMargins(0, 0, 0, 0);
    auto* formulaBar = new QHBoxLayout;
    auto* insertField = Tool(formula, "RxSpeedButton8", QStringLiteral("Поле"), T(kFieldHint));
    auto* insertPlace = Tool(formula, "RxSpeedButton7", QStringLiteral("Место"),
                             QStringLiteral("Выбрать элемент массива общих мест"));
    auto* clearAll = Tool(formula, "RxSpeedButton6", QStringLiteral("Очистить"), QStringLiteral("Очистить все"));
    auto* sampleButton = Tool(formula, "btnSample", QStringLiteral("Пример"), QStringLiteral("Тестовый пример"));
    for (QToolButton* b : {insertField, insertPlace, clearAll, sampleButton}) formulaBar->addWidget(b);
    formulaBar->addStretch(1);
    formulaLayout->addLayout(formulaBar);
    EvalFormula = new QPlainTextEdit(formula);
    EvalFormula->setObjectName(QStringLiteral("EvalFormula"));
    EvalFormula->setLineWrapMode(QPlainTextEdit::NoWrap);
    formulaLayout->addWidget(EvalFormula, 1);
    StatusBar = new QLabel(formula);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFrameShape(QFrame::StyledPanel);
    formulaLayout->addWidget(StatusBar);
    EvalNote->addWidget(formula);

    SQL = new QPlainTextEdit;
    SQL->setObjectName(QStringLiteral("SQL"));
    SQL->setToolTip(QStringLiteral("Здесь можно ввести SQl-запрос..."));
    SQL->setPlaceholderText(SQL->toolTip());
    EvalNote->addWidget(SQL);
    auto* nothing = new QLabel(QStringLiteral("Не задан"));
    nothing->setObjectName(QStringLiteral("tsNone"));
    nothing->setAlignment(Qt::AlignCenter);
    EvalNote->addWidget(nothing);
    EvalNote->setCurrentIndex(epNone);
    btnSelField->setVisible(false);

    connect(btnAddCalc, &QToolButton::clicked, this, &TWizPGGrid::AddCalc);
    connect(btnDelCalc, &QToolButton::clicked, this, &TWizPGGrid::DeleteCalc);
    connect(btnSelField, &QToolButton::clicked, this, &TWizPGGrid::ChooseCalcField);
    connect(btnEvalField, &QPushButton::clicked, this, &TWizPGGrid::ChooseCalcField);
    connect(EvalField, &QListWidget::itemDoubleClicked, this, [this] { ChooseCalcField(); });
    connect(btnSelMesto, &QToolButton::clicked, this, &TWizPGGrid::ChooseCalcPlace);
    connect(EvalGrid, &QTableView::doubleClicked, this, [this] { ChooseCalcPlace(); });
    connect(EvalGroup, &QButtonGroup::idClicked, this, &TWizPGGrid::SetCalcKind);
    connect(EvalGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TWizPGGrid::CalcRowChanged);
    connect(pcPages, &QTabWidget::currentChanged, this, [this](int index) {
        if (lastTab_ == pcPages->indexOf(etKey) && index != lastTab_) LeaveKeyTab();
        lastTab_ = pcPages->currentIndex();
    });
    connect(EvalField, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!showing_ && !text.isEmpty()) SetCalcData(text);
    });
    connect(EvalFormula, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_) SetCalcData(EditorText(EvalFormula));
    });
    connect(SQL, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_) SetCalcData(EditorText(SQL));
    });
    connect(EvalFormula, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        StatusBar->setText(T(kLineNumber) + QString::number(EvalFormula->textCursor().blockNumber() + 1));
    });
    connect(insertField, &QToolButton::clicked, this, [this] {
        if (tcGrid->TfAlias().isEmpty()) return;
        const QString field = SelectTfField(tcGrid->TfInfo(), nullptr, false, QString(), window());
        if (!field.isEmpty()) EvalFormula->insertPlainText(field);
    });
    connect(insertPlace, &QToolButton::clicked, this, [this] {
        TMasOb* places = Places();
        if (!places) return;
        const QString chosen = ChoosePlace(*places, vtOther, window(), false);
        if (!chosen.isEmpty()) EvalFormula->insertPlainText(chosen);
    });
    connect(clearAll, &QToolButton::clicked, EvalFormula, &QPlainTextEdit::clear);
    connect(sampleButton, &QToolButton::clicked, this, &TWizPGGrid::InsertSample);
    StatusBar->setText(T(kLineNumber) + u'1');
}

TWizPGGrid::~TWizPGGrid() = default;

// ---- the place and the link ----

void TWizPGGrid::ShowGridPlace(const QString& name)
{
    ShowPlace(name);
    if (name.isEmpty()) {
        tcGrid->SetTfAlias(QString());
    } else {
        TMasOb* places = Places();
        const TMesto* place = places ? places->FindMesto(name) : nullptr;
        if (place) {
            const QString field = place->FieldName.trimmed();
            link_ = !field.isEmpty() && GetTfMan()->FindItem(field) ? field : QString();
            RefreshLink();
        }
    }
    pGrid->setVisible(!tcGrid->TfAlias().isEmpty());
    pcPages->setTabVisible(pcPages->indexOf(etKey), !pGrid->isHidden());
}

void TWizPGGrid::PlaceChanged()
{
    if (placeName_.isEmpty()) {
        // "&Очистить": neither place nor link.
        link_.clear();
        RefreshLink();
    } else {
        ShowGridPlace(placeName_);
    }
    EnableLink();
}

void TWizPGGrid::EnableLink()
{
    const bool shown = !placeName_.isEmpty();
    LinkTfEdit->setEnabled(shown);
    LinkTfBtn->setEnabled(shown);
}

void TWizPGGrid::SetLink(const QString& alias)
{
    link_ = alias;
    RefreshLink();
}

void TWizPGGrid::RefreshLink()
{
    const TTfItem* form = nullptr;
    if (link_.isEmpty() || link_ == T(kNoForm)) {
        LinkTfEdit->setText(link_);
    } else {
        form = GetTfMan()->FindItem(link_);
        LinkTfEdit->setText(form ? link_ + QStringLiteral(" - [") + form->Title + u']' : link_ + QStringLiteral(" - [???]"));
    }
    bool opened = false;
    if (form && !placeName_.isEmpty()) {
        if (tcGrid->TfAlias().compare(link_, Qt::CaseInsensitive) == 0) {
            opened = true;
        } else if (tcGrid->OpenAlias(link_)) {
            opened = true;
            try {
                tcGrid->SetActive(true);
            } catch (const std::exception&) {
                // A sample without rows still shows the form's columns.
            }
        }
    }
    if (!opened) tcGrid->SetTfAlias(QString());
    pGrid->setVisible(opened);
    pcPages->setTabVisible(pcPages->indexOf(etKey), opened);
    pcPages->setTabVisible(pcPages->indexOf(Evaluate), opened);

    // A new link starts with no key rows and no calculations.
    RKey->removeRows(0, RKey->rowCount());
    keysKept_ = false;
    keyList_.clear();
    showing_ = true;
    EvalField->clear();
    if (opened) {
        const TTfInfo& info = tcGrid->TfInfo();
        for (int i = 0; i < TRestrictInfo::kMaxKeys && i < std::max(info.Restrict.NumKeyFields, 0); ++i)
            if (!info.Restrict.KeyField[i].trimmed().isEmpty()) keyList_ << info.Restrict.KeyField[i].trimmed();
        int calculated = 0;
        for (int i = 0; i < info.Columns.Count(); ++i) {
            const TTfColumn& c = *info.Columns.GetItem(i);
            const QString name = c.Kind == 1 ? c.GetCalcName(++calculated) : c.FieldAlias;
            if (!name.isEmpty()) EvalField->addItem(name);
        }
    }
    showing_ = false;
    FEval->removeRows(0, FEval->rowCount());
    AppendCalcRow();
    ShowCalcRow();
}

void TWizPGGrid::ChooseLink()
{
    LinkTfEdit->setFocus();
    try {
        TTfMan* man = GetTfMan();
        TTfItem none;
        none.TfAlias = QStringLiteral(" ") + T(kNoForm);
        TSelTfForm dialog(window());
        dialog.setWindowTitle(QStringLiteral("Табличные формы"));
        dialog.AddItem(&none);
        TTfCollect& list = man->GetList();
        for (int i = 0; i < list.Count(); ++i) dialog.AddItem(list.GetItem(i));
        dialog.SetSelectedItem(&none);
        if (dialog.exec() != QDialog::Accepted || !dialog.SelectedItem()) return;
        SetLink(dialog.SelectedItem()->TfAlias.trimmed());
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// ---- the key rows ----

QString TWizPGGrid::NewKeyField(int position) const
{
    if (position >= 0 && position < keyList_.size()) return keyList_[position];
    if (tcGrid->TfAlias().isEmpty() || tcGrid->TfInfo().Columns.Count() == 0) return {};
    return tcGrid->TfInfo().Columns.GetItem(0)->FieldAlias;
}

int TWizPGGrid::CurrentKey() const
{
    const QModelIndex at = RKeyGrid->currentIndex();
    return at.isValid() ? at.row() : -1;
}

void TWizPGGrid::AddKey()
{
    auto* field = new QStandardItem(NewKeyField(RKey->rowCount()));
    field->setData(true, kFreshRole);
    {
        const QScopedValueRollback quiet(fillingKeys_, true);
        RKey->appendRow({field, new QStandardItem});
    }
    FocusRow(RKeyGrid, RKey->rowCount() - 1, 1);
}

void TWizPGGrid::DeleteKey()
{
    const int row = CurrentKey();
    if (row < 0) return;
    RKey->removeRow(row);
    RKeyGrid->setFocus();
}

void TWizPGGrid::KeyItemChanged(QStandardItem* item)
{
    if (fillingKeys_) return;
    const int row = item->row();
    RKey->item(row, 0)->setData(false, kFreshRole);
    if (item->column() == 0 && item->text().trimmed().isEmpty()) {
        // A key row always names its field: the message, and the new-row rule's field again.
        Say(T(kBlankField));
        const QScopedValueRollback quiet(fillingKeys_, true);
        item->setText(NewKeyField(RKey->rowCount()));
    }
}

void TWizPGGrid::ChooseKeyField()
{
    if (RKey->rowCount() == 0) AddKey();
    const int row = std::max(CurrentKey(), 0);
    if (!tcGrid->TfAlias().isEmpty()) {
        const QString field = SelectTfField(tcGrid->TfInfo(), nullptr, false, RKey->item(row, 0)->text(), window());
        if (!field.isEmpty()) RKey->item(row, 0)->setText(field);
    }
    FocusRow(RKeyGrid, row, 0);
}

void TWizPGGrid::MakeKeyFormula()
{
    if (RKey->rowCount() == 0) AddKey();
    const int row = std::max(CurrentKey(), 0);
    try {
        TEvaluate evaluator;
        if (TMasOb* places = Places())
            evaluator.AddIds(MasObToEvIds(*places, false, 0, false, false, false).release(), true, true);
        evaluator.SetText(RKey->item(row, 1)->text());
        if (ShowExprBuilder(evaluator, vtOther, QString())) RKey->item(row, 1)->setText(evaluator.GetText());
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    FocusRow(RKeyGrid, row, 1);
}

void TWizPGGrid::FocusRow(QTableView* grid, int row, int column)
{
    if (row < 0 || row >= grid->model()->rowCount()) return;
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->setFocus();
}

QString TWizPGGrid::KeyRowFault(int row) const
{
    if (RKey->item(row, 0)->data(kFreshRole).toBool()) return {};
    if (RKey->item(row, 0)->text().trimmed().isEmpty()) return T(kBlankField);
    if (RKey->item(row, 1)->text().trimmed().isEmpty()) return T(kBlankFormula);
    return {};
}

int TWizPGGrid::BadKeyRow(QString& message) const
{
    for (int row = 0; row < RKey->rowCount(); ++row) {
        message = KeyRowFault(row);
        if (!message.isEmpty()) return row;
    }
    return -1;
}

void TWizPGGrid::LeaveKeyTab()
{
    // What was added and never changed goes; a row that cannot be posted keeps the tab.
    for (int row = RKey->rowCount() - 1; row >= 0; --row)
        if (RKey->item(row, 0)->data(kFreshRole).toBool()) RKey->removeRow(row);
    QString message;
    const int row = BadKeyRow(message);
    if (row < 0) return;
    Say(message);
    const QSignalBlocker quiet(pcPages);
    pcPages->setCurrentWidget(etKey);
    FocusRow(RKeyGrid, row, message == T(kBlankField) ? 0 : 1);
}

bool TWizPGGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LinkTfEdit && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (LinkTfEdit->isEnabled()) ChooseLink();
        return true;
    }
    if (watched == RKeyGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7) {
        // F7 opens the column's chooser; letters, "v" among them, are typed.
        if (RKeyGrid->currentIndex().column() == 1) MakeKeyFormula();
        else ChooseKeyField();
        return true;
    }
    return TWizPage::eventFilter(watched, event);
}

// ---- the calculation rows ----

int TWizPGGrid::CurrentCalc() const
{
    const QModelIndex at = EvalGrid->currentIndex();
    return at.isValid() ? at.row() : -1;
}

int TWizPGGrid::CalcKind(int row) const { return FEval->item(row, 0)->data(kKindRole).toInt(); }
QString TWizPGGrid::CalcData(int row) const { return FEval->item(row, 0)->data(kDataRole).toString(); }

void TWizPGGrid::AppendCalcRow()
{
    auto* item = new QStandardItem;
    item->setData(ekNone, kKindRole);
    item->setData(QString(), kDataRole);
    item->setData(true, kFreshRole);
    FEval->appendRow(item);
    EvalGrid->setCurrentIndex(FEval->index(FEval->rowCount() - 1, 0));
}

void TWizPGGrid::AddCalc()
{
    // The row in hand is posted first.
    const QString fault = CalcRowFault(CurrentCalc());
    if (!fault.isEmpty()) {
        Say(fault);
        EvalGrid->setFocus();
        return;
    }
    AppendCalcRow();
    ShowCalcRow();
    EvalGrid->setFocus();
}

void TWizPGGrid::DeleteCalc()
{
    const int row = CurrentCalc();
    if (row < 0) return;
    FEval->removeRow(row);
    // A table left empty starts a new row, dropped unless it is filled.
    if (FEval->rowCount() == 0) AppendCalcRow();
    ShowCalcRow();
}

void TWizPGGrid::SetCalcData(const QString& data)
{
    const int row = CurrentCalc();
    if (row < 0) return;
    QStandardItem* item = FEval->item(row, 0);
    item->setData(data, kDataRole);
    item->setData(false, kFreshRole);
}

void TWizPGGrid::SetCalcKind(int kind)
{
    if (CurrentCalc() < 0) AppendCalcRow();
    QStandardItem* item = FEval->item(CurrentCalc(), 0);
    // The kind the row has already: its data stays.
    if (item->data(kKindRole).toInt() == kind) return;
    item->setData(kind, kKindRole);
    item->setData(false, kFreshRole);
    // Another kind of source starts without data.
    item->setData(QString(), kDataRole);
    ShowCalcRow();
}

void TWizPGGrid::ShowCalcRow()
{
    const int row = CurrentCalc();
    const int kind = row < 0 ? int(ekNone) : CalcKind(row);
    const QString data = row < 0 ? QString() : CalcData(row);
    const QSignalBlocker quietKinds(EvalGroup);
    showing_ = true;
    EvalGroup->setExclusive(false);
    for (QAbstractButton* b : EvalGroup->buttons()) b->setChecked(EvalGroup->id(b) == kind);
    EvalGroup->setExclusive(true);
    const int page = PageOfKind(kind);
    EvalNote->setCurrentIndex(page);
    btnSelField->setVisible(page == epSum);
    EvalField->setCurrentRow(-1);
    EvalFormula->clear();
    SQL->clear();
    QString shown = data;
    shown.remove(u'\r');
    switch (page) {
    case epSum: {
        const QList<QListWidgetItem*> found = EvalField->findItems(data, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (found.isEmpty() && !data.isEmpty()) EvalField->addItem(data);
        EvalField->setCurrentItem(found.isEmpty() && !data.isEmpty() ? EvalField->item(EvalField->count() - 1)
                                  : found.isEmpty()                  ? nullptr
                                                                     : found.front());
        break;
    }
    case epFormula: EvalFormula->setPlainText(shown); break;
    case epSql: SQL->setPlainText(shown); break;
    default: break;
    }
    showing_ = false;
}

void TWizPGGrid::ChooseCalcField()
{
    if (CurrentCalc() < 0 || tcGrid->TfAlias().isEmpty()) return;
    const QString field = SelectTfField(tcGrid->TfInfo(), nullptr, false, CalcData(CurrentCalc()), window());
    if (field.isEmpty()) return;
    SetCalcData(field);
    ShowCalcRow();
}

void TWizPGGrid::ChooseCalcPlace()
{
    TMasOb* places = Places();
    if (!places) return;
    if (CurrentCalc() < 0) AppendCalcRow();
    const int row = CurrentCalc();
    const QString chosen = ChoosePlace(*places, vtOther, window(), false);
    if (chosen.isEmpty()) return;
    FEval->item(row, 0)->setText(chosen);
    FEval->item(row, 0)->setData(false, kFreshRole);
}

void TWizPGGrid::InsertSample()
{
    EvalFormula->setFocus();
    QStringList lines;
    for (const char16_t* line : kSample) lines << T(line);
    EvalFormula->insertPlainText(lines.join(u'\n'));
}

QString TWizPGGrid::CalcRowFault(int row) const
{
    if (row < 0 || row >= FEval->rowCount() || FEval->item(row, 0)->data(kFreshRole).toBool()) return {};
    const QString data = CalcData(row);
    if (data.trimmed().isEmpty()) return T(kNoData);
    if (data.contains(QChar(1))) return T(WizText::BadCalcChar);
    // The run time takes one read-only SELECT and nothing else.
    if (CalcKind(row) == ekSql && !GridSqlTotalAccepted(data)) return PlaceMessage(PlaceText::TotalSqlSelectOnly);
    return {};
}

int TWizPGGrid::BadCalcRow(QString& message) const
{
    for (int row = 0; row < FEval->rowCount(); ++row) {
        message = CalcRowFault(row);
        if (!message.isEmpty()) return row;
    }
    return -1;
}

void TWizPGGrid::CalcRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // A row is posted when the table moves off it: one that cannot be stays current.
    if (!movingCalc_ && previous.isValid() && current.isValid() && previous.row() != current.row()) {
        const QString fault = CalcRowFault(previous.row());
        if (!fault.isEmpty()) {
            Say(fault);
            const QScopedValueRollback moving(movingCalc_, true);
            EvalGrid->setCurrentIndex(previous);
        }
    }
    ShowCalcRow();
}

bool TWizPGGrid::Check()
{
    QString message;
    if (const int row = BadKeyRow(message); row >= 0) {
        Say(message);
        if (message == T(kBlankField)) {
            const QScopedValueRollback quiet(fillingKeys_, true);
            RKey->item(row, 0)->setText(NewKeyField(RKey->rowCount()));
        }
        {
            const QSignalBlocker quiet(pcPages);
            pcPages->setCurrentWidget(etKey);
            lastTab_ = pcPages->currentIndex();
        }
        FocusRow(RKeyGrid, row, message == T(kBlankField) ? 0 : 1);
        return false;
    }
    if (const int row = BadCalcRow(message); row >= 0) {
        Say(message);
        pcPages->setCurrentWidget(Evaluate);
        const QScopedValueRollback moving(movingCalc_, true);
        FocusRow(EvalGrid, row, 0);
        ShowCalcRow();
        return false;
    }
    return true;
}

void TWizPGGrid::DropUntouchedRows()
{
    for (int row = RKey->rowCount() - 1; row >= 0; --row)
        if (RKey->item(row, 0)->data(kFreshRole).toBool()) RKey->removeRow(row);
    for (int row = FEval->rowCount() - 1; row >= 0; --row)
        if (FEval->item(row, 0)->data(kFreshRole).toBool()) FEval->removeRow(row);
}

// ---- load and apply ----

void TWizPGGrid::Load()
{
    TWCtlProp& props = control_.Props();
    ShowGridPlace(props.GetPropByCode(cPlace).Value.toString());
    link_ = props.GetPropByCode(cTableForm).Value.toString().trimmed();
    EnableLink();
    cbReadOnly->setChecked(props.GetPropByCode(cReadOnly).Value.toBool());
    cbDelayable->setChecked(props.GetPropByCode(cDelayable).Value.toBool());
    RefreshLink();

    storedKeys_ = props.GetPropByCode(cKeyFields).Value.toString();
    const bool known = !link_.isEmpty() && link_ != T(kNoForm) && GetTfMan()->FindItem(link_);
    if (known) {
        const QStringList lines = Lines(storedKeys_);
        const QScopedValueRollback quiet(fillingKeys_, true);
        for (int i = 0; i + 1 < lines.size(); i += 2) RKey->appendRow({new QStandardItem(lines[i]), new QStandardItem(lines[i + 1])});
    }
    keysKept_ = !known;

    const QStringList lines = Lines(props.GetPropByCode(cCalculations).Value.toString());
    if (lines.size() >= 3) FEval->removeRows(0, FEval->rowCount());
    for (int i = 0; i + 2 < lines.size(); i += 3) {
        auto* item = new QStandardItem(lines[i + 2]);
        item->setData(lines[i].trimmed().toInt(), kKindRole);
        item->setData(DecodeCalcData(lines[i + 1]), kDataRole);
        item->setData(false, kFreshRole);
        FEval->appendRow(item);
    }
    EvalGrid->setCurrentIndex(FEval->index(0, 0));
    ShowCalcRow();
}

void TWizPGGrid::Apply()
{
    TWCtlProp& props = control_.Props();
    props.SetProp(TPropValue(cTableForm, link_));
    props.SetProp(TPropValue(cPlace, placeName_));
    props.SetProp(TPropValue(cReadOnly, cbReadOnly->isChecked()));
    props.SetProp(TPropValue(cDelayable, cbDelayable->isChecked()));
    DropUntouchedRows();
    QString message;
    if (BadKeyRow(message) >= 0) {
        Say(message);
        return;
    }
    QString keys;
    if (keysKept_) {
        keys = storedKeys_;
    } else {
        for (int row = 0; row < RKey->rowCount(); ++row)
            keys += RKey->item(row, 0)->text() + QStringLiteral("\r\n") + RKey->item(row, 1)->text() + QStringLiteral("\r\n");
    }
    props.SetProp(TPropValue(cKeyFields, keys));
    if (BadCalcRow(message) >= 0) {
        Say(message);
        return;
    }
    QString calcs;
    for (int row = 0; row < FEval->rowCount(); ++row)
        calcs += QString::number(CalcKind(row)) + QStringLiteral("\r\n") + EncodeCalcData(CalcData(row)) +
                 QStringLiteral("\r\n") + FEval->item(row, 0)->text() + QStringLiteral("\r\n");
    props.SetProp(TPropValue(cCalculations, calcs));
}
