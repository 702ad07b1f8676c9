/*
 * Edits one total line of a group, together with its items and the report columns they stand
 * under. LoadLine copies the line into work_ and fills holders_, which has one slot per report
 * column with the item holding it, or null. LoadItem shows the current item in the controls and
 * SaveItem takes them back, so SaveItem must succeed before another item is loaded. BindColumn
 * changes the holders and the items' column ids together. The caller's line is not touched until
 * SaveLine has passed its checks and assigns work_ to it.
 */
#include "reports/forms/xr_edit_form2.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "platform/base/prompts.h"
#include "reports/forms/template_dialogs.h"
#include "reports/forms/xr_edit_messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace XREditText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// ShowColumnOfItem writes both roles into the rows of the column list and TColumnDelegate reads
// them when painting; nothing else carries the holder state to the view.
constexpr int kHeldRole = Qt::UserRole + 1;     // the column is held by an item of the line
constexpr int kCurrentRole = Qt::UserRole + 2;  // ... by the current item

// A column row: its description 11 pixels from the left, a tick at the right end when some
// item holds it, an arrow at the left when the current item does.
class TColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the style draw the row without its text, which keeps the native background and
    // selection, then draws the text and the marks by hand. The text has to be taken out of the
    // option first, or it would appear twice.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        o.text.clear();
        const QWidget* widget = o.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, widget);
        // The same painter draws the other rows too, so the pen, brush and antialiasing set here
        // are put back at the end.
        painter->save();
        const bool selected = o.state & QStyle::State_Selected;
        painter->setPen(o.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = o.rect;
        // Leaves 11 pixels for the arrow and 12 for the tick. In a row 200 pixels wide starting at
        // 0 the text gets 177 pixels, from 11 to 187; the tick runs from 189 to 198 and the arrow
        // from 2 to 8, so long names are elided and do not run under the marks.
        const QRect textRect(r.left() + 11, r.top(), r.width() - 11 - 12, r.height());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          o.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
        painter->setRenderHint(QPainter::Antialiasing);
        const int cy = r.center().y();
        if (index.data(kCurrentRole).toBool()) {
            const QPointF arrow[] = {{r.left() + 2.0, cy - 4.0}, {r.left() + 8.0, double(cy)}, {r.left() + 2.0, cy + 4.0}};
            painter->setBrush(painter->pen().color());
            painter->drawPolygon(arrow, 3);
        }
        if (index.data(kHeldRole).toBool()) {
            // The thicker pen is set after the arrow was drawn, so the arrow keeps its thin
            // outline.
            QPen pen(painter->pen().color(), 2);
            painter->setPen(pen);
            const int x = r.right() - 10;
            painter->drawLine(QPointF(x, cy), QPointF(x + 3, cy + 4));
            painter->drawLine(QPointF(x + 3, cy + 4), QPointF(x + 9, cy - 4));
        }
        painter->restore();
    }
};

// A column without a header item gives an empty text. LoadLine still adds a row for it, which
// keeps list rows and column indexes equal.
QString ColumnText(const TXRColumn* column)
{
    return column && column->Item ? column->Item->Description : QString();
}

}  // namespace

// Shortens a text for use in an item name: up to 10 characters stay whole, longer ones are cut to
// 10 with dots added, so "ABCDEFGHIJK" is shown as "ABCDEFGHIJ...". A blank text is replaced by
// the entry for an unknown one.
QString TextItemNameFor(const QString& text)
{
    QString shown;
    if (text.trimmed().isEmpty()) shown = T(UnknownEntry);
    else if (text.size() > 10) shown = text.left(10) + QStringLiteral("...");
    else shown = text;
    return T(TextItemName).replace(QLatin1String("%s"), shown);
}

// The order of the steps matters: the pages are built, then LoadLine fills them, then view-only
// mode locks them, since loading an item enables controls. An index outside 0 to 2 opens the first
// page.
TXREditForm2::TXREditForm2(QWidget* owner, TXRInfo* info, TXRGroup* group, TXRTotalLine* line,
                           const TTblInfo* fields, int page, bool viewOnly)
    : QDialog(owner), info_(info), group_(group), line_(line), work_(group), fields_(fields), viewOnly_(viewOnly),
      pageIndex_(page)
{
    setObjectName(QStringLiteral("XREditForm2"));
    setWindowTitle(T(line->LineKind == 1 ? FooterBandCaption : HeaderBandCaption) + QStringLiteral(" \"") +
                   (group ? group->Name : QString()) + u'"');
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    BuildLinePages();
    BuildItemsPage();
    Pages->insertTab(0, LinePage, QStringLiteral("Определение полосы"));
    Pages->insertTab(1, ItemsPage, QStringLiteral("Список элементов полосы"));
    Pages->insertTab(2, LineSpecPage, QStringLiteral("Спец. настройка"));

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    OkBtn = button("OkBtn", QStringLiteral("OK"));
    OkBtn->setDefault(true);
    CancelBtn = button("CancelBtn", QStringLiteral("Отмена"));
    HelpBtn = button("HelpBtn", QStringLiteral("Справка"));
    connect(OkBtn, &QPushButton::clicked, this, &TXREditForm2::OkClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TXREditForm2::CancelClick);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(BandHelpContext, T(HelpFile)); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {OkBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    resize(960, 540);

    LoadLine();
    if (viewOnly_) MakeViewOnly();
    if (pageIndex_ < 0 || pageIndex_ > 2) pageIndex_ = 0;
    Pages->setCurrentIndex(pageIndex_);
    if (pageIndex_ == 0) LineNameEdit->setFocus();
    // Connected after the starting page was set, so from here on pageIndex_ follows the tab the
    // user is on.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) { pageIndex_ = index; });
    // The column buttons are usable just while the focus is inside the columns box. Moving from
    // the list to one of its buttons stays inside, so the buttons are not disabled under the
    // click. A null new widget means the application lost the focus and counts as outside. Nothing
    // is recomputed unless the state flips.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool inside = now && ColumnsBox->isAncestorOf(now);
        if (inside == inColumnsBox_) return;
        inColumnsBox_ = inside;
        UpdateColumnButtons();
    });
}

TXREditForm2::~TXREditForm2() = default;

void TXREditForm2::BuildLinePages()
{
    LinePage = new QWidget(this);
    LinePage->setObjectName(QStringLiteral("LinePage"));
    LineNameEdit = new QLineEdit(LinePage);
    LineNameEdit->setObjectName(QStringLiteral("LineNameEdit"));
    // Every box made here reports to MarkModified; the toggles made while LoadLine runs are
    // ignored there because loaded_ is false.
    auto check = [this](const char* name, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), LinePage);
        box->setObjectName(QLatin1String(name));
        connect(box, &QCheckBox::toggled, this, &TXREditForm2::MarkModified);
        return box;
    };
    VertLinesChkBx = check("VertLinesChkBx", "печатать разделительные линии");
    chbPrtFrame = check("chbPrtFrame", "печатать рамку таблицы");
    chbItogAll = check("chbItogAll", "итоги по всем записям  (без учета фильтра)");
    chbPrtTopLine = check("chbPrtTopLine", "печатать линию сверху");
    chbPrtBottomLine = check("chbPrtBottomLine", "печатать линию снизу");
    chbItog41Line = check("chbItog41Line", "не подводить итоги под группой из одной строки");
    chbItog40Line = check("chbItog40Line", "не подводить итоги под пустой группой");
    chbItog4Ended = check("chbItog4Ended", "не подводить итоги в конце отчета");
    chbItogZero = check("chbItogZero", "не подводить итоги если все суммы нулевые");
    connect(LineNameEdit, &QLineEdit::textChanged, this, &TXREditForm2::MarkModified);
    auto* name = new QFormLayout;
    name->addRow(QStringLiteral("Название полосы:"), LineNameEdit);
    auto* layout = new QVBoxLayout(LinePage);
    layout->addLayout(name);
    for (QCheckBox* box : {VertLinesChkBx, chbPrtFrame, chbItogAll, chbPrtTopLine, chbPrtBottomLine, chbItog41Line,
                           chbItog40Line, chbItog4Ended, chbItogZero})
        layout->addWidget(box);
    layout->addStretch(1);

    LineSpecPage = new QWidget(this);
    LineSpecPage->setObjectName(QStringLiteral("LineSpecPage"));
    LineIDEdit = new QLineEdit(LineSpecPage);
    LineIDEdit->setObjectName(QStringLiteral("LineIDEdit"));
    connect(LineIDEdit, &QLineEdit::textChanged, this, &TXREditForm2::MarkModified);
    auto* spec = new QFormLayout(LineSpecPage);
    spec->addRow(QStringLiteral("Идентификатор полосы:"), LineIDEdit);
}

void TXREditForm2::BuildItemsPage()
{
    ItemsPage = new QWidget(this);
    ItemsPage->setObjectName(QStringLiteral("ItemsPage"));
    ItemsList = new QListWidget(ItemsPage);
    ItemsList->setObjectName(QStringLiteral("ItemsList"));
    // The filter lets eventFilter see the keys of this list before the list and the dialog do.
    ItemsList->installEventFilter(this);
    NewItemBtn = new QPushButton(QStringLiteral("Новый"), ItemsPage);
    NewItemBtn->setObjectName(QStringLiteral("NewItemBtn"));
    DelItemBtn = new QPushButton(QStringLiteral("Удалить"), ItemsPage);
    DelItemBtn->setObjectName(QStringLiteral("DelItemBtn"));
    auto* itemButtons = new QHBoxLayout;
    for (QPushButton* b : {NewItemBtn, DelItemBtn}) {
        b->setAutoDefault(false);
        itemButtons->addWidget(b);
    }
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Элементы полосы:"), ItemsPage));
    left->addWidget(ItemsList, 1);
    left->addLayout(itemButtons);

    ItemPages = new QTabWidget(ItemsPage);
    ItemPages->setObjectName(QStringLiteral("ItemPages"));
    ItemPages->setUsesScrollButtons(false);
    ItemDefPage = new QWidget(ItemPages);
    ItemViewPage = new QWidget(ItemPages);
    ItemSpecPage = new QWidget(ItemPages);
    ItemPages->addTab(ItemDefPage, QStringLiteral("Определение элемента"));
    ItemPages->addTab(ItemViewPage, QStringLiteral("Вид на печати"));
    ItemPages->addTab(ItemSpecPage, QStringLiteral("Спец. настройка"));

    auto edit = [this](QWidget* parent, const char* name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        connect(e, &QLineEdit::textChanged, this, &TXREditForm2::MarkModified);
        return e;
    };
    auto tool = [](QWidget* parent, const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), parent);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    // "Определение элемента"
    ItemNameEdit = edit(ItemDefPage, "ItemNameEdit");
    ItemSrcColumnRbtn = new QRadioButton(QStringLiteral("колонка отчета"), ItemDefPage);
    ItemSrcColumnRbtn->setObjectName(QStringLiteral("ItemSrcColumnRbtn"));
    ItemSrcExprRbtn = new QRadioButton(QStringLiteral("выражение"), ItemDefPage);
    ItemSrcExprRbtn->setObjectName(QStringLiteral("ItemSrcExprRbtn"));
    ItemDataExprEdit = edit(ItemDefPage, "ItemDataExprEdit");
    ItemDataExprWizardBtn = tool(ItemDefPage, "ItemDataExprWizardBtn", "Конструктор");
    ItemDataExprCheckBtn = tool(ItemDefPage, "ItemDataExprCheckBtn", "Проверить");
    auto* source = new QGroupBox(QStringLiteral(" Источник данных "), ItemDefPage);
    auto* sourceLayout = new QGridLayout(source);
    sourceLayout->addWidget(ItemSrcColumnRbtn, 0, 0);
    sourceLayout->addWidget(ItemSrcExprRbtn, 1, 0);
    sourceLayout->addWidget(ItemDataExprEdit, 2, 0, 1, 3);
    sourceLayout->addWidget(ItemDataExprWizardBtn, 3, 1);
    sourceLayout->addWidget(ItemDataExprCheckBtn, 3, 2);
    sourceLayout->setColumnStretch(0, 1);
    auto* sourceGroup = new QButtonGroup(this);
    sourceGroup->addButton(ItemSrcColumnRbtn);
    sourceGroup->addButton(ItemSrcExprRbtn);
    const char* kinds[] = {"итог по всем записям группы", "по произвольной записи группы",
                           "по первым записям из каждой строки", "по колонкам", "по итогам"};
    auto* calc = new QGroupBox(QStringLiteral(" Способ вычисления "), ItemDefPage);
    auto* calcLayout = new QVBoxLayout(calc);
    auto* calcGroup = new QButtonGroup(this);
    // The loop index serves as the button id and as the CalcKind value that SaveItem stores, so
    // the order of the captions above is part of the stored format. Reordering them would change
    // the meaning of saved items.
    for (int i = 0; i < 5; ++i) {
        CalcKindRbtn[i] = new QRadioButton(QString::fromUtf8(kinds[i]), calc);
        CalcKindRbtn[i]->setObjectName(QStringLiteral("CalcKindRbtn%1").arg(i));
        calcGroup->addButton(CalcKindRbtn[i], i);
        calcLayout->addWidget(CalcKindRbtn[i]);
        connect(CalcKindRbtn[i], &QRadioButton::toggled, this, &TXREditForm2::MarkModified);
    }
    auto* nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Название:"), ItemNameEdit);
    auto* def = new QVBoxLayout(ItemDefPage);
    def->addLayout(nameRow);
    def->addWidget(source);
    def->addWidget(calc);
    def->addStretch(1);
    // Uses clicked and not toggled, because LoadItem sets these buttons from code and must not run
    // SwitchSource, which changes the item.
    connect(ItemSrcColumnRbtn, &QRadioButton::clicked, this, [this] { SwitchSource(false); });
    connect(ItemSrcExprRbtn, &QRadioButton::clicked, this, [this] { SwitchSource(true); });
    connect(ItemDataExprWizardBtn, &QPushButton::clicked, this, &TXREditForm2::ExprWizard);
    connect(ItemDataExprCheckBtn, &QPushButton::clicked, this, &TXREditForm2::ExprCheck);
    // textEdited fires for typing alone. The list entry follows the keyboard, while the text set
    // by LoadItem leaves the entries alone; code that changes a name has to update the row itself.
    connect(ItemNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QListWidgetItem* row = ItemsList->currentItem()) row->setText(text);
    });

    // "Вид на печати"
    ItemFormatEdit = edit(ItemViewPage, "ItemFormatEdit");
    ItemFormatZeroEdit = edit(ItemViewPage, "ItemFormatZeroEdit");
    ItemFormatNegativeEdit = edit(ItemViewPage, "ItemFormatNegativeEdit");
    ItemRoundChkBx = new QCheckBox(QStringLiteral("Округлять:"), ItemViewPage);
    ItemRoundChkBx->setObjectName(QStringLiteral("ItemRoundChkBx"));
    ItemDecimalsEdit = edit(ItemViewPage, "ItemDecimalsEdit");
    ItemAlignCombo = new QComboBox(ItemViewPage);
    ItemAlignCombo->setObjectName(QStringLiteral("ItemAlignCombo"));
    // The position in this list is the stored Alignment value, 0 to 3, read in LoadItem and
    // written in SaveItem.
    ItemAlignCombo->addItems(
        {QStringLiteral("по умолчанию"), QStringLiteral("влево"), QStringLiteral("вправо"), QStringLiteral("по центру")});
    ItemBoldChkBx = new QCheckBox(QStringLiteral("Жирный"), ItemViewPage);
    ItemBoldChkBx->setObjectName(QStringLiteral("ItemBoldChkBx"));
    ItemItalicChkBx = new QCheckBox(QStringLiteral("Курсив"), ItemViewPage);
    ItemItalicChkBx->setObjectName(QStringLiteral("ItemItalicChkBx"));
    ItemUnderlineChkBx = new QCheckBox(QStringLiteral("Подчеркнутый"), ItemViewPage);
    ItemUnderlineChkBx->setObjectName(QStringLiteral("ItemUnderlineChkBx"));
    for (QCheckBox* box : {ItemRoundChkBx, ItemBoldChkBx, ItemItalicChkBx, ItemUnderlineChkBx})
        connect(box, &QCheckBox::toggled, this, &TXREditForm2::MarkModified);
    connect(ItemAlignCombo, &QComboBox::currentIndexChanged, this, &TXREditForm2::MarkModified);
    auto* formats = new QGroupBox(QStringLiteral(" Шаблоны вывода "), ItemViewPage);
    auto* formatsLayout = new QFormLayout(formats);
    formatsLayout->addRow(QStringLiteral("Основной:"), ItemFormatEdit);
    formatsLayout->addRow(QStringLiteral("Для нул. знач.:"), ItemFormatZeroEdit);
    formatsLayout->addRow(QStringLiteral("Для отрицат.:"), ItemFormatNegativeEdit);
    auto* round = new QHBoxLayout;
    round->addWidget(ItemRoundChkBx);
    round->addWidget(ItemDecimalsEdit);
    round->addWidget(new QLabel(QStringLiteral("знаков после запятой"), ItemViewPage));
    round->addStretch(1);
    auto* align = new QFormLayout;
    align->addRow(QStringLiteral("Выравнивание:"), ItemAlignCombo);
    auto* font = new QHBoxLayout;
    for (QCheckBox* box : {ItemBoldChkBx, ItemItalicChkBx, ItemUnderlineChkBx}) font->addWidget(box);
    font->addStretch(1);
    auto* view = new QVBoxLayout(ItemViewPage);
    view->addWidget(formats);
    view->addLayout(round);
    view->addLayout(align);
    view->addLayout(font);
    view->addStretch(1);

    // "Спец. настройка" of the item
    ItemIDEdit = edit(ItemSpecPage, "ItemIDEdit");
    auto* itemSpec = new QFormLayout(ItemSpecPage);
    itemSpec->addRow(QStringLiteral("ID элемента:"), ItemIDEdit);

    // The columns
    ColumnsBox = new QGroupBox(QStringLiteral(" Связь элемента с колонками отчета "), ItemsPage);
    ColumnsBox->setObjectName(QStringLiteral("ColumnsBox"));
    ColumnsList = new QListWidget(ColumnsBox);
    ColumnsList->setObjectName(QStringLiteral("ColumnsList"));
    // The view does not take ownership of a delegate, so the list is also given as its parent,
    // which deletes it.
    ColumnsList->setItemDelegate(new TColumnDelegate(ColumnsList));
    ColumnsList->installEventFilter(this);
    CheckColmBtn = tool(ColumnsBox, "CheckColmBtn", "Присоединить");
    ClearColmBtn = tool(ColumnsBox, "ClearColmBtn", "Освободить");
    CreatTotalByColmBtn = tool(ColumnsBox, "CreatTotalByColmBtn", "Добавить итог по колонке");
    CreatTextByColmBtn = tool(ColumnsBox, "CreatTextByColmBtn", "Вставить текстовый элемент");
    auto* columns = new QVBoxLayout(ColumnsBox);
    columns->addWidget(ColumnsList, 1);
    auto* bindRow = new QHBoxLayout;
    bindRow->addWidget(CheckColmBtn);
    bindRow->addWidget(ClearColmBtn);
    columns->addLayout(bindRow);
    columns->addWidget(CreatTotalByColmBtn);
    columns->addWidget(CreatTextByColmBtn);

    auto* page = new QHBoxLayout(ItemsPage);
    page->addLayout(left, 3);
    page->addWidget(ItemPages, 5);
    page->addWidget(ColumnsBox, 3);

    connect(NewItemBtn, &QPushButton::clicked, this, &TXREditForm2::NewItem);
    connect(DelItemBtn, &QPushButton::clicked, this, &TXREditForm2::DeleteItem);
    connect(ItemsList, &QListWidget::currentRowChanged, this, &TXREditForm2::ItemRowChanged);
    connect(ColumnsList, &QListWidget::currentRowChanged, this, &TXREditForm2::UpdateColumnButtons);
    connect(ColumnsList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* row) { BindColumn(ColumnsList->row(row)); });
    // Both buttons run the same BindColumn, which decides between joining and freeing by where the
    // column lies relative to the item's range. UpdateColumnButtons enables just the one that fits
    // the outcome.
    auto bindSelected = [this] { BindColumn(ColumnsList->currentRow()); };
    connect(CheckColmBtn, &QPushButton::clicked, this, bindSelected);
    connect(ClearColmBtn, &QPushButton::clicked, this, bindSelected);
    connect(CreatTotalByColmBtn, &QPushButton::clicked, this, &TXREditForm2::CreateTotalByColumn);
    connect(CreatTextByColmBtn, &QPushButton::clicked, this, &TXREditForm2::CreateTextByColumn);
}

bool TXREditForm2::eventFilter(QObject* watched, QEvent* event)
{
    // Handles Delete in the item list and Enter or Space in the column list. Returning true
    // swallows the key: Enter would otherwise reach the dialog and press the default OK button.
    // Delete is swallowed even when there is no item to remove.
    if (event->type() == QEvent::KeyPress && !viewOnly_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == ItemsList && key == Qt::Key_Delete) {
            if (DelItemBtn->isEnabled()) DeleteItem();
            return true;
        }
        if (watched == ColumnsList && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            BindColumn(ColumnsList->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TXREditForm2::MarkModified()
{
    // loaded_ is false while code fills the controls, so this records just the user's edits. Steps
    // that change work_ without going through a watched control set modified_ on their own.
    if (loaded_ && !viewOnly_) modified_ = true;
}

TXRTotalItem* TXREditForm2::Holder(int column) const
{
    // Null means a free column but also an index outside the report, so a caller that needs to
    // tell them apart checks the range first, as BindColumn does.
    return column >= 0 && column < int(holders_.size()) ? holders_[size_t(column)] : nullptr;
}

// --- loading ---

void TXREditForm2::LoadLine()
{
    loaded_ = false;
    // From here on the edits go to the copy. Closing without saving therefore needs no undo,
    // because *line_ still has its old content.
    work_.Assign(*line_);
    info_->NumberColumns();
    ColumnsList->clear();
    // Sized to the current columns and emptied before BindOnLoad fills it; the row number in
    // ColumnsList, the index here and the index in info_->Columns are the same number.
    holders_.assign(size_t(info_->Columns->Count()), nullptr);
    for (int i = 0; i < info_->Columns->Count(); ++i)
        new QListWidgetItem(ColumnText(info_->Columns->Items(i)), ColumnsList);
    LineNameEdit->setText(work_.Name);
    LineIDEdit->setText(work_.Id);
    // The stored flags say what is left out, while these two boxes say what is printed, hence the
    // negation. SaveLine negates them back.
    VertLinesChkBx->setChecked(!work_.NoSeparators);
    chbPrtFrame->setChecked(!work_.NoFrame);
    chbItogAll->setChecked(work_.AllRecords);
    chbPrtTopLine->setChecked(work_.TopLine);
    chbPrtBottomLine->setChecked(work_.BottomLine);
    // These four captions say that totals are not made, and the fields say that they are. With
    // OneRowTotals true the box for single-row groups is therefore unticked. SaveLine has to
    // mirror each negation.
    chbItog41Line->setChecked(!work_.OneRowTotals);
    chbItog40Line->setChecked(!work_.EmptyTotals);
    chbItog4Ended->setChecked(!work_.EndTotals);
    chbItogZero->setChecked(!work_.ZeroTotals);
    // The total switches are the footer's.
    for (QCheckBox* box : {chbItogAll, chbItog41Line, chbItog40Line, chbItog4Ended, chbItogZero})
        box->setVisible(work_.LineKind == 1);
    // Must come before FillItemsList: that loads the first item, and LoadItem reads the item's
    // range and the marks from holders_.
    BindOnLoad();
    FillItemsList(work_.Items.empty() ? nullptr : work_.Items.front().get());
    // With no items FillItemsList loads nothing, so the item controls have to be emptied and
    // locked here.
    if (work_.Items.empty()) {
        ClearItemControls();
        EnableItemControls(false);
    }
    loaded_ = true;
    UpdateColumnButtons();
}

std::pair<int, int> TXREditForm2::RangeOf(const TXRTotalItem* item) const
{
    // Finds the first and last column held by the item, or -1 and -1 when it holds none. With the
    // holders null, A, A, B the range of A is 1 to 2. The span is read as unbroken, which
    // BindColumn keeps true by extending over adjoining columns and freeing from an end.
    int first = -1, last = -1;
    for (int i = 0; i < int(holders_.size()); ++i)
        if (holders_[size_t(i)] == item) {
            if (first < 0) first = i;
            last = i;
        }
    return {first, last};
}

void TXREditForm2::HoldColumns(TXRTotalItem* item, int first, int last)
{
    // Callers have already checked that the columns exist and are free. With first above last the
    // loop does nothing and just the ids below are worked out again, which BindColumn uses after
    // freeing columns.
    for (int i = first; i <= last; ++i) holders_[size_t(i)] = item;
    const auto [f, l] = RangeOf(item);
    // The ids come from the whole range, not from the columns just added, so they stay right after
    // an extension on either side. No column, or a column without a header item, gives an empty
    // id.
    item->FirstColumnId = f >= 0 && info_->Columns->Items(f)->Item ? info_->Columns->Items(f)->Item->Id : QString();
    item->LastColumnId = l >= 0 && info_->Columns->Items(l)->Item ? info_->Columns->Items(l)->Item->Id : QString();
}

void TXREditForm2::FreeColumns(TXRTotalItem* item)
{
    // Clears the slots but not the item's column ids. It is called right before an item is
    // deleted, so that no slot keeps a pointer to a destroyed item.
    for (auto& holder : holders_)
        if (holder == item) holder = nullptr;
}

bool TXREditForm2::ColumnsFree(int from, int to, const TXRTotalItem* except) const
{
    // Takes the bounds in either order and counts both ends. A column held by except also passes
    // as free.
    if (from > to) std::swap(from, to);
    for (int i = from; i <= to; ++i) {
        const TXRTotalItem* holder = Holder(i);
        if (holder && holder != except) return false;
    }
    return true;
}

void TXREditForm2::BindOnLoad()
{
    // Accepts the stored ranges from left to right, each starting after the end of the last one
    // accepted. With A on 0 to 1, B on 1 to 2 and C on 3, B is refused because 1 is not past 1,
    // while C is still bound. A refused item stays in the list without columns, and its ids are
    // cleared in work_ alone.
    int previousLast = -1;
    auto indexOf = [this](const QString& id) {
        if (id.isEmpty()) return -1;
        for (int i = 0; i < info_->Columns->Count(); ++i) {
            const TXRColumn* c = info_->Columns->Items(i);
            if (c->Item && c->Item->Id == id) return i;
        }
        return -1;
    };
    for (const auto& item : work_.Items) {
        const int first = indexOf(item->FirstColumnId);
        const int last = indexOf(item->LastColumnId);
        if (first >= 0 && last >= first && first > previousLast && ColumnsFree(first, last, nullptr)) {
            HoldColumns(item.get(), first, last);
            previousLast = last;
        } else {
            item->FirstColumnId.clear();
            item->LastColumnId.clear();
        }
    }
}

void TXREditForm2::FillItemsList(TXRTotalItem* select)
{
    // Without the blocker, clear and setCurrentRow would run ItemRowChanged, which saves the
    // controls into the current item in the middle of the refill. The selected item is therefore
    // loaded by a direct call below.
    const QSignalBlocker block(ItemsList);
    ItemsList->clear();
    int row = -1;
    for (size_t i = 0; i < work_.Items.size(); ++i) {
        new QListWidgetItem(work_.Items[i]->Name, ItemsList);
        if (work_.Items[i].get() == select) row = int(i);
    }
    ItemsList->setCurrentRow(row);
    // A null select, or one not found, leaves no row current and the controls as they were.
    // Callers with an empty list follow up with ClearItemControls.
    if (row >= 0) LoadItem(select);
}

void TXREditForm2::EnableItemControls(bool on)
{
    ItemPages->setEnabled(on);
    DelItemBtn->setEnabled(on && !viewOnly_);
}

void TXREditForm2::ClearItemControls()
{
    // The old value is restored instead of setting true, since this runs both inside LoadLine,
    // where loaded_ is still false, and from DeleteItem, where it is true.
    const bool was = loaded_;
    loaded_ = false;
    for (QLineEdit* e : {ItemNameEdit, ItemDataExprEdit, ItemFormatEdit, ItemFormatZeroEdit, ItemFormatNegativeEdit,
                         ItemDecimalsEdit, ItemIDEdit})
        e->clear();
    for (QCheckBox* box : {ItemRoundChkBx, ItemBoldChkBx, ItemItalicChkBx, ItemUnderlineChkBx}) box->setChecked(false);
    ItemAlignCombo->setCurrentIndex(0);
    // Reset before ShowColumnOfItem, which then draws no arrow.
    current_ = nullptr;
    ShowColumnOfItem();
    loaded_ = was;
}

// Calculation kinds 3 and 4 are offered for an expression source alone, so they are switched
// together with the expression box. viewOnly_ is tested here because LoadItem comes this way on
// each change of item, long after MakeViewOnly has run.
void TXREditForm2::EnableExpression(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{ItemDataExprEdit, ItemDataExprWizardBtn, ItemDataExprCheckBtn,
                                                      CalcKindRbtn[3], CalcKindRbtn[4]})
        w->setEnabled(on && !viewOnly_);
}

void TXREditForm2::LoadItem(TXRTotalItem* item)
{
    const bool was = loaded_;
    loaded_ = false;
    // Set before the controls are filled. Whatever was typed for the former item is overwritten
    // below, so callers save or discard it beforehand.
    current_ = item;
    EnableItemControls(true);
    ItemIDEdit->setText(item->Id);
    ItemNameEdit->setText(item->Name);
    const bool expression = item->DataSource == 1;
    ItemSrcExprRbtn->setChecked(expression);
    ItemSrcColumnRbtn->setChecked(!expression);
    // For a column source the box stays empty although the item may still carry an expression;
    // SwitchSource brings it back when the user returns to the expression source.
    ItemDataExprEdit->setText(expression ? item->Expression : QString());
    EnableExpression(expression);
    // The array has five buttons, so a stored kind above 4 is shown as kind 0 instead of indexing
    // past its end. The alignment below is bounded in the same way.
    CalcKindRbtn[item->CalcKind <= 4 ? item->CalcKind : 0]->setChecked(true);
    ItemFormatEdit->setText(item->Format);
    ItemFormatZeroEdit->setText(item->FormatZero);
    ItemFormatNegativeEdit->setText(item->FormatNegative);
    ItemRoundChkBx->setChecked(item->Round);
    ItemDecimalsEdit->setText(QString::number(item->Decimals));
    ItemAlignCombo->setCurrentIndex(item->Alignment <= 3 ? item->Alignment : 0);
    ItemBoldChkBx->setChecked(item->Bold);
    ItemItalicChkBx->setChecked(item->Italic);
    ItemUnderlineChkBx->setChecked(item->Underline);
    ShowColumnOfItem();
    const int first = RangeOf(item).first;
    // Moves the column list to the start of the item's range; an item without columns leaves the
    // list where it was.
    if (first >= 0) ColumnsList->setCurrentRow(first);
    loaded_ = was;
    UpdateColumnButtons();
}

void TXREditForm2::ShowColumnOfItem()
{
    for (int i = 0; i < ColumnsList->count(); ++i) {
        QListWidgetItem* row = ColumnsList->item(i);
        // Row and column indexes are the same, so the row number can be passed to Holder. It has
        // to be called after each change of holders_ or current_, because the marks are copies and
        // do not update by themselves.
        row->setData(kHeldRole, Holder(i) != nullptr);
        row->setData(kCurrentRole, current_ && Holder(i) == current_);
    }
}

// --- the current item ---

int TXREditForm2::SelectedCalcKind() const
{
    for (int i = 0; i < 5; ++i)
        if (CalcKindRbtn[i]->isChecked()) return i;
    return 0;
}

int TXREditForm2::FormulaContext(std::vector<std::unique_ptr<TXRTotalLine>>& lines) const
{
    // Returns the formula kind that CheckFormula and EditFormula expect: 3 and 4 for the buttons
    // of the same number, otherwise 0. lines is filled for kind 4 alone, which is why callers pass
    // null for the others.
    const int kind = SelectedCalcKind();
    if (kind == 3) return 3;
    if (kind != 4) return 0;
    // The group as it would be with the working copy in place of the edited line; the items
    // over columns take the type of their first column.
    TXRGroup temp;
    if (group_) temp.Assign(*group_);
    // The edited line is found by its address in the real group, and the copy at the same index
    // gets the working content. A formula can thus refer to items that were added in this window
    // and not yet stored.
    for (size_t i = 0; i < temp.Lines.size(); ++i)
        if (group_ && group_->Lines[i].get() == line_) temp.Lines[i]->Assign(work_);
    for (auto& line : temp.Lines) {
        for (auto& item : line->Items) {
            if (item->DataSource != 0) continue;
            TXRHeaderItem* header = info_->FindItem(item->FirstColumnId);
            // An item whose header item or column cannot be found keeps the value type it had.
            if (TXRColumn* column = header ? header->ColumnIfAny() : nullptr) item->ValueType = column->ValueType;
        }
        // temp is destroyed on return, so each line is copied into an object that the caller owns.
        // The caller must keep the vector alive while the formula is checked or edited.
        auto copy = std::make_unique<TXRTotalLine>();
        copy->Assign(*line);
        lines.push_back(std::move(copy));
    }
    return 4;
}

bool TXREditForm2::AskNewCode(const QString& message, QWidget* page, QLineEdit* edit, const QString& newCode)
{
    // The item's special page lies inside the items page, so the outer and the inner tab both have
    // to be switched to make the field visible.
    if (page == ItemSpecPage) {
        Pages->setCurrentWidget(ItemsPage);
        ItemPages->setCurrentWidget(ItemSpecPage);
    } else {
        Pages->setCurrentWidget(page);
    }
    const int answer = GetPrompts().Message(TMsgKind::Warning, T(ErrorCaption),
                                            message + QStringLiteral("\n\n") + T(NewCodeQuestion), mbYes | mbNo, mrYes);
    if (answer == mrYes) {
        edit->setText(newCode);
        if (!viewOnly_) modified_ = true;
    }
    edit->setFocus();
    // Returns false even after a new code was accepted, so callers can return this call directly.
    // The save stops, the user sees the code in the field and has to repeat the step.
    return false;
}

bool TXREditForm2::CheckItemExpression(TXRTotalItem& item, const QString& expression)
{
    auto fail = [this](const QString& text) {
        Pages->setCurrentWidget(ItemsPage);
        ItemPages->setCurrentWidget(ItemDefPage);
        ErrorBox(T(FormulaErrorCaption), text);
        ItemDataExprEdit->setFocus();
        return false;
    };
    if (expression.isEmpty()) return fail(T(NoItemExpression));
    std::vector<std::unique_ptr<TXRTotalLine>> lines;
    // The kind comes from the radio buttons, not from item.CalcKind, which SaveItem has not
    // updated yet at this point.
    const int kind = FormulaContext(lines);
    int type = 255;
    QString error;
    if (!info_->CheckFormula(fields_, expression, &type, &error, kind, kind == 4 ? &lines : nullptr))
        return fail(error);
    // The type and the expression are stored after the check has passed, so a refused formula
    // leaves both as they were.
    item.ValueType = quint8(type);
    item.Expression = expression;
    return true;
}

bool TXREditForm2::SaveItem()
{
    TXRTotalItem* item = current_;
    // Having no current item or being in view-only mode counts as success, because callers treat
    // false as a reason not to move on.
    if (!item || viewOnly_) return true;
    const QString id = ItemIDEdit->text().trimmed();
    if (id.isEmpty()) return AskNewCode(T(NoItemCode), ItemSpecPage, ItemIDEdit, work_.NewItemId());
    // The search for a duplicate is skipped when the code was not changed, so an item can always
    // be saved again under the code it came with.
    if (id != item->Id)
        for (const auto& other : work_.Items)
            if (other.get() != item && other->Id == id)
                return AskNewCode(T(ItemCodeTaken), ItemSpecPage, ItemIDEdit, work_.NewItemId());
    item->Id = id;
    item->Name = ItemNameEdit->text();
    if (ItemSrcExprRbtn->isChecked()) {
        // Set before the expression is checked. If the check fails, the id, name and source are
        // already in work_, but the caller stops and the rest is taken at the next successful
        // save.
        item->DataSource = 1;
        if (!CheckItemExpression(*item, ItemDataExprEdit->text().trimmed())) return false;
    } else {
        item->DataSource = 0;
    }
    item->CalcKind = quint8(SelectedCalcKind());
    item->Format = ItemFormatEdit->text().trimmed();
    item->FormatZero = ItemFormatZeroEdit->text().trimmed();
    item->FormatNegative = ItemFormatNegativeEdit->text().trimmed();
    const QString decimals = ItemDecimalsEdit->text().trimmed();
    // Text that is not digits is refused just when rounding is on. With rounding off it is stored
    // as 0 without a message, and an empty box gives 0 in both cases.
    if (ItemRoundChkBx->isChecked() && !decimals.isEmpty() && !IsDigitsOnly(decimals)) {
        Pages->setCurrentWidget(ItemsPage);
        ItemPages->setCurrentWidget(ItemViewPage);
        ErrorBox(T(ErrorCaption), T(NotAWholeNumber));
        ItemDecimalsEdit->setFocus();
        return false;
    }
    item->Decimals = IsDigitsOnly(decimals) ? decimals.toInt() : 0;
    item->Round = ItemRoundChkBx->isChecked();
    item->Alignment = quint8(ItemAlignCombo->currentIndex());
    item->Bold = ItemBoldChkBx->isChecked();
    item->Italic = ItemItalicChkBx->isChecked();
    item->Underline = ItemUnderlineChkBx->isChecked();
    // Items and list rows run in parallel, so the item's position is also its row. The row is
    // renamed for names that did not come from typing.
    for (size_t i = 0; i < work_.Items.size(); ++i)
        if (work_.Items[i].get() == item) ItemsList->item(int(i))->setText(item->Name);
    return true;
}

void TXREditForm2::SwitchSource(bool expression)
{
    TXRTotalItem* item = current_;
    if (!item) return;
    if (!expression) {
        // Puts the typed expression aside in the item, so switching back does not lose it. The
        // test of DataSource keeps a second click on the same button from storing the emptied box
        // over it.
        if (item->DataSource == 1) {
            item->Expression = ItemDataExprEdit->text().trimmed();
            item->DataSource = 0;
        }
        // Both ways need an expression: the item keeps which one it was until it is saved.
        if (CalcKindRbtn[3]->isChecked()) {
            CalcKindRbtn[2]->setChecked(true);
            item->CalcKind = 1;
        } else if (CalcKindRbtn[4]->isChecked()) {
            CalcKindRbtn[2]->setChecked(true);
            item->CalcKind = 4;
        }
        const bool was = loaded_;
        loaded_ = false;
        ItemDataExprEdit->clear();
        loaded_ = was;
        EnableExpression(false);
    } else {
        EnableExpression(true);
        // Clicking the expression button when it is already the source must not reload the box,
        // since that would overwrite what was typed since.
        if (item->DataSource == 0) {
            ItemDataExprEdit->setText(item->Expression);
            item->DataSource = 1;
            if (item->CalcKind == 1) CalcKindRbtn[3]->setChecked(true);
            else if (item->CalcKind == 4) CalcKindRbtn[4]->setChecked(true);
        }
    }
    MarkModified();
}

void TXREditForm2::ExprWizard()
{
    if (!current_) return;
    // The typed name goes into the item first, so the copy of the line made by FormulaContext
    // shows the item under its present name. An edit that is not confirmed leaves the expression
    // box alone.
    current_->Name = ItemNameEdit->text();
    QString formula = ItemDataExprEdit->text();
    try {
        std::vector<std::unique_ptr<TXRTotalLine>> lines;
        const int kind = FormulaContext(lines);
        if (info_->EditFormula(fields_, formula, 7, kind, kind == 4 ? &lines : nullptr))
            ItemDataExprEdit->setText(formula);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TXREditForm2::ExprCheck()
{
    const QString formula = ItemDataExprEdit->text().trimmed();
    // An empty box is passed over silently here, whereas CheckItemExpression refuses it when the
    // item is saved.
    if (formula.isEmpty()) return;
    std::vector<std::unique_ptr<TXRTotalLine>> lines;
    const int kind = FormulaContext(lines);
    if (!info_->CheckFormula(fields_, formula, nullptr, nullptr, kind, kind == 4 ? &lines : nullptr)) {
        ItemDataExprEdit->setFocus();
        return;
    }
    // The type is found again when the item is saved.
    if (current_ && current_->ValueType != 255) {
        current_->ValueType = 255;
        MarkModified();
    }
}

// --- the items ---

void TXREditForm2::ItemRowChanged(int row)
{
    // The list has already moved to the new row when this runs, but current_ still points to the
    // item whose values are in the controls, so that is the one to save.
    TXRTotalItem* previous = current_;
    if (previous && !SaveItem()) {
        // The item that does not pass stays current.
        const QSignalBlocker block(ItemsList);
        // Puts the selection back on the refused item. The blocker is needed because setCurrentRow
        // would otherwise call this method again.
        for (size_t i = 0; i < work_.Items.size(); ++i)
            if (work_.Items[i].get() == previous) ItemsList->setCurrentRow(int(i));
        return;
    }
    // Row -1 means that nothing is selected; the controls then keep showing the last item.
    if (row < 0 || row >= int(work_.Items.size())) return;
    LoadItem(work_.Items[size_t(row)].get());
}

TXRTotalItem* TXREditForm2::AppendItem()
{
    TXRTotalItem* item = work_.AddItem();
    // The new item gets an unused code and nothing more. Name, source and columns are set by the
    // callers before they show it.
    item->Id = work_.NewItemId();
    return item;
}

void TXREditForm2::NewItem()
{
    // What is in the controls belongs to the current item and would be lost when the new one is
    // loaded, so a refused save stops the creation.
    if (!SaveItem()) return;
    TXRTotalItem* item = AppendItem();
    item->Name = T(NewItemName);
    current_ = nullptr;
    FillItemsList(item);
    Pages->setCurrentWidget(ItemsPage);
    ItemPages->setCurrentWidget(ItemDefPage);
    ItemNameEdit->setFocus();
    MarkModified();
}

void TXREditForm2::DeleteItem()
{
    TXRTotalItem* item = current_;
    if (!item) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Attention), T(DeleteItemQuestion), mbYes | mbNo, mrYes) != mrYes)
        return;
    int row = 0;
    for (size_t i = 0; i < work_.Items.size(); ++i)
        if (work_.Items[i].get() == item) row = int(i);
    // The slots and current_ are cleared before DeleteItem destroys the object, as both hold plain
    // pointers to it.
    FreeColumns(item);
    current_ = nullptr;
    work_.DeleteItem(item);
    if (work_.Items.empty()) {
        FillItemsList(nullptr);
        ClearItemControls();
        EnableItemControls(false);
    } else {
        // Selects the item that moved into the freed place, or the new last one. After deleting
        // row 2 of 3 the row becomes 1, after deleting row 0 it stays 0.
        FillItemsList(work_.Items[size_t(std::min(row, int(work_.Items.size()) - 1))].get());
    }
    MarkModified();
    UpdateColumnButtons();
}

// --- the columns ---

void TXREditForm2::PlaceByColumns(TXRTotalItem* item, int column)
{
    auto it = std::find_if(work_.Items.begin(), work_.Items.end(), [&](const auto& p) { return p.get() == item; });
    if (it == work_.Items.end()) return;
    // Ownership is moved out and back in, so the object keeps its address, and holders_, current_
    // and the caller's pointer remain valid while the vector changes.
    std::unique_ptr<TXRTotalItem> owned = std::move(*it);
    work_.Items.erase(it);
    // After the nearest item holding a column before this one, or first.
    size_t place = 0;
    // Keeps bound items in column order, which BindOnLoad demands when the line is opened again.
    // With A on column 0 and B on column 3, an item bound to column 2 finds A as its nearest
    // neighbour and goes to index 1, between them. With no holder to the left it goes first.
    for (int c = column - 1; c >= 0; --c)
        if (TXRTotalItem* holder = Holder(c); holder && holder != item) {
            for (size_t i = 0; i < work_.Items.size(); ++i)
                if (work_.Items[i].get() == holder) place = i + 1;
            break;
        }
    work_.Items.insert(work_.Items.begin() + std::ptrdiff_t(place), std::move(owned));
    // The entries follow; the item's controls keep what is typed in them.
    const QSignalBlocker block(ItemsList);
    // The rows are rewritten in place and not refilled, as a refill would load the item and drop
    // unsaved typing. For the same reason the current item's text is taken from its edit box.
    for (size_t i = 0; i < work_.Items.size(); ++i) {
        TXRTotalItem* entry = work_.Items[i].get();
        ItemsList->item(int(i))->setText(entry == current_ ? ItemNameEdit->text() : entry->Name);
        if (entry == item) ItemsList->setCurrentRow(int(i));
    }
}

void TXREditForm2::BindColumn(int n)
{
    TXRTotalItem* item = current_;
    if (viewOnly_ || !item || n < 0 || n >= int(holders_.size())) return;
    const auto [first, last] = RangeOf(item);
    // An item without columns takes the clicked one and is then put in its place among the others.
    // Later extensions need no move, because they cannot pass a column held by another item.
    if (first < 0) {
        if (Holder(n)) return GetPrompts().Beep();
        HoldColumns(item, n, n);
        PlaceByColumns(item, n);
    } else if (n < first) {
        // Extending needs the whole gap to be free, not just the clicked column. An item on 2 to 4
        // reaches 6 when 5 and 6 are both free; otherwise there is a beep and nothing changes. The
        // branch for the right side works alike.
        if (!ColumnsFree(n, first - 1, nullptr)) return GetPrompts().Beep();
        HoldColumns(item, n, first - 1);
    } else if (n > last) {
        if (!ColumnsFree(last + 1, n, nullptr)) return GetPrompts().Beep();
        HoldColumns(item, last + 1, n);
    } else {
        // A click inside the range cuts off the end nearer to it, including the clicked column.
        // For 2 to 5 the middle is 3: column 4 leaves 2 to 3, and column 3 leaves 4 to 5. An item
        // on a single column loses it and becomes unbound.
        const int middle = (first + last) / 2;
        if (middle < n) {
            for (int i = n; i <= last; ++i) holders_[size_t(i)] = nullptr;
        } else {
            for (int i = first; i <= n; ++i) holders_[size_t(i)] = nullptr;
        }
        // An empty range, passed just to work out the item's first and last column ids again from
        // what is left.
        HoldColumns(item, 0, -1);
    }
    ShowColumnOfItem();
    ColumnsList->setCurrentRow(n);
    modified_ = true;
    UpdateColumnButtons();
}

void TXREditForm2::UpdateColumnButtons()
{
    const int n = ColumnsList->currentRow();
    bool check = false, clear = false, text = false, total = false;
    // The enabling rules repeat the cases of BindColumn, so a button is on just when pressing it
    // would succeed. A change to the binding rules has to be made in both places.
    if (inColumnsBox_ && n >= 0 && n < int(holders_.size()) && !viewOnly_) {
        const bool free = !Holder(n);
        text = free;
        // A total can be added for a free column of value type 0 alone, while a text item fits a
        // free column of any type.
        total = free && info_->Columns->Items(n)->ValueType == 0;
        if (current_) {
            const auto [first, last] = RangeOf(current_);
            if (first < 0) check = free;
            else if (n < first) check = ColumnsFree(n, first - 1, nullptr);
            else if (n > last) check = ColumnsFree(last + 1, n, nullptr);
            else clear = true;
        }
    }
    CheckColmBtn->setEnabled(check);
    ClearColmBtn->setEnabled(clear);
    CreatTextByColmBtn->setEnabled(text);
    CreatTotalByColmBtn->setEnabled(total);
}

void TXREditForm2::CreateTotalByColumn()
{
    // The column is read first and kept, and the current item is saved before current_ moves on; a
    // refused save leaves the line without a new item.
    const int n = ColumnsList->currentRow();
    if (n < 0 || n >= int(holders_.size()) || !SaveItem()) return;
    const TXRColumn* column = info_->Columns->Items(n);
    TXRTotalItem* item = AppendItem();
    item->Name = T(TotalItemName).replace(QLatin1String("%s"), ColumnText(column));
    // The looks of the column are copied before FillItemsList loads the item into the controls.
    // Set later, they would be missing from the controls and the next SaveItem would write blanks
    // over them.
    item->Alignment = column->Alignment;
    item->Format = column->Format;
    item->FormatZero = column->FormatZero;
    item->FormatNegative = column->FormatNegative;
    current_ = nullptr;
    FillItemsList(item);
    ItemPages->setCurrentWidget(ItemDefPage);
    // Works on current_, which FillItemsList has just set to the new item through LoadItem.
    BindColumn(n);
}

void TXREditForm2::CreateTextByColumn()
{
    const int n = ColumnsList->currentRow();
    if (n < 0 || n >= int(holders_.size()) || !SaveItem()) return;
    TXRTotalItem* item = AppendItem();
    item->DataSource = 1;
    item->CalcKind = 1;
    item->Alignment = 1;
    item->Expression = T(TextItemExpression);
    item->Name = T(UnknownEntry);
    current_ = nullptr;
    FillItemsList(item);
    // The item is created and bound before the text is asked for, so the user sees its place
    // behind the question. Cancelling therefore has to take it all back below.
    BindColumn(n);
    TGetTextForm ask(this);
    if (ask.exec() != QDialog::Accepted) {
        // The same order as in DeleteItem: slots and current_ first, then the object they point
        // to. The last item left becomes current, and the column list returns to the column the
        // user started from.
        FreeColumns(item);
        current_ = nullptr;
        work_.DeleteItem(item);
        FillItemsList(work_.Items.empty() ? nullptr : work_.Items.back().get());
        if (work_.Items.empty()) {
            ClearItemControls();
            EnableItemControls(false);
        }
        ShowColumnOfItem();
        ColumnsList->setCurrentRow(n);
        UpdateColumnButtons();
        return;
    }
    QString text = ask.Memo->toPlainText().trimmed();
    // A line break becomes a semicolon, with the two-character form replaced first so that it
    // yields one and not two. The lines "Total" and "net" end up as the quoted literal
    // 'Total;net'.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(";")).replace(u'\n', u';');
    item->Expression = u'\'' + text + u'\'';
    item->Name = TextItemNameFor(text);
    item->ValueType = 1;
    // The controls still show the placeholder expression and name, and the next SaveItem would
    // write those back, so the item is loaded again. The row is renamed by hand because text set
    // from code does not raise textEdited.
    LoadItem(item);
    if (QListWidgetItem* row = ItemsList->currentItem()) row->setText(item->Name);
    modified_ = true;
}

// --- saving and closing ---

bool TXREditForm2::SaveLine()
{
    // The current item may hold typed values that are not in work_ yet, so it is saved before the
    // line's own fields are checked.
    if (!SaveItem()) return false;
    const QString id = LineIDEdit->text().trimmed();
    if (id.isEmpty()) return AskNewCode(T(NoLineCode), LineSpecPage, LineIDEdit, group_ ? group_->NewLineId() : QString());
    // An unchanged code is not compared. The line itself is skipped by its address in the group,
    // since work_ is a copy that the group does not contain.
    if (group_ && id != line_->Id)
        for (const auto& other : group_->Lines)
            if (other.get() != line_ && other->Id == id)
                return AskNewCode(T(LineCodeTaken), LineSpecPage, LineIDEdit, group_->NewLineId());
    work_.Id = id;
    work_.Name = LineNameEdit->text();
    work_.NoSeparators = !VertLinesChkBx->isChecked();
    work_.NoFrame = !chbPrtFrame->isChecked();
    work_.TopLine = chbPrtTopLine->isChecked();
    work_.BottomLine = chbPrtBottomLine->isChecked();
    // For other kinds of line LoadLine hides these boxes, so the loaded values are left alone.
    if (work_.LineKind == 1) {
        work_.AllRecords = chbItogAll->isChecked();
        work_.OneRowTotals = !chbItog41Line->isChecked();
        work_.EmptyTotals = !chbItog40Line->isChecked();
        work_.EndTotals = !chbItog4Ended->isChecked();
        work_.ZeroTotals = !chbItogZero->isChecked();
    }
    // The single point where the caller's line changes. It comes after all checks, so a refused
    // save leaves that line as it was.
    line_->Assign(work_);
    return true;
}

void TXREditForm2::OkClick()
{
    // An untouched line is accepted without SaveLine, so opening it and pressing OK neither runs
    // the checks nor rewrites it.
    if (!modified_ || viewOnly_) return accept();
    if (SaveLine()) accept();
}

void TXREditForm2::CancelClick()
{
    if (viewOnly_ || !modified_) return done(QDialog::Rejected);
    const int answer =
        GetPrompts().Message(TMsgKind::Confirmation, T(Attention), T(SaveChanges), mbYes | mbNo | mbCancel, mrYes);
    if (answer == mrYes) {
        // After Yes the window closes as accepted, the same as with OK. If the save is refused, it
        // stays open with the field in question shown, as it does after Cancel.
        if (SaveLine()) accept();
    } else if (answer == mrNo) {
        modified_ = false;
        done(QDialog::Rejected);
    }
}

// Esc and the close box arrive here, so they ask about changes too. CancelClick has to close with
// done, because calling reject from there would lead back here without end.
void TXREditForm2::reject() { CancelClick(); }

void TXREditForm2::MakeViewOnly()
{
    // Text boxes are made read-only and the two lists stay enabled, so items can still be selected
    // and looked at. Buttons are all switched off before the two useful ones are switched on
    // again.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->setReadOnly(true);
    for (QComboBox* c : findChildren<QComboBox*>()) c->setEnabled(false);
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->setEnabled(false);
    for (QRadioButton* r : findChildren<QRadioButton*>()) r->setEnabled(false);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setEnabled(false);
    HelpBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    for (QPushButton* b : {CheckColmBtn, ClearColmBtn, CreatTotalByColmBtn, CreatTextByColmBtn}) b->hide();
    // With the filters and the double click removed, the keyboard and mouse ways to change
    // bindings are gone along with the hidden buttons.
    ColumnsList->removeEventFilter(this);
    ItemsList->removeEventFilter(this);
    disconnect(ColumnsList, &QListWidget::itemDoubleClicked, this, nullptr);
}
