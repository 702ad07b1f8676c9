/*
 * Shows the stored import schemes as a list and keeps one working scheme in step with the selected
 * row. Selecting a row copies that scheme from the store into the working one and reads the import
 * mode back from it; editing, copying and running then act on the working copy. The new, edit and
 * delete handlers block the list's signals while rows change, so they refresh the working copy and
 * the mode label themselves. The free functions at the end set the import period first, then open
 * either the list or the tree, which is built on a list that is not shown.
 */
#include "modules/excel_import/forms/list_scheme.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/forms/control_utils.h"
#include "common/wait_window.h"
#include "modules/excel_import/forms/excel_form.h"
#include "modules/excel_import/forms/excel_table.h"
#include "modules/excel_import/forms/user_list_scheme.h"
#include "configdb/store_paths.h"
#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/import_period.h"
#include "modules/excel_import/import_utils.h"
#include "platform/base/exception.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int kHelpContext = 39;
constexpr int kDescriptionRole = Qt::UserRole + 1;
constexpr int kTableRole = Qt::UserRole + 2;
// Set on rows that carry a scheme. The blank row added for a new scheme lacks it, and paint then
// fills only the background.
constexpr int kHasInfoRole = Qt::UserRole + 3;

// Each row draws its alias, description and table under the header's sections.
class TSchemeRowDelegate final : public QStyledItemDelegate {
public:
    // The header is borrowed, not owned. Paint reads it on each call, so it must stay alive while
    // the list is painted.
    TSchemeRowDelegate(QHeaderView* header, QObject* parent) : QStyledItemDelegate(parent), header_(header) {}

    // Columns take their place from the header, only the vertical extent from the row. With
    // sections 112 and 230 pixels wide and no scrolling, the description starts at 112 + 2 = 114
    // and gets 230 - 2 = 228 pixels before it is elided.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const bool selected = o.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(o.rect, o.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        if (index.data(kHasInfoRole).toBool()) {
            painter->setPen(o.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            const QString texts[] = {index.data(Qt::DisplayRole).toString(), index.data(kDescriptionRole).toString(),
                                     index.data(kTableRole).toString()};
            // The bound of three matches the texts array. A header with fewer sections is fine:
            // with two, the table alias is simply not drawn.
            for (int section = 0; section < header_->count() && section < 3; ++section) {
                const int left = header_->sectionViewportPosition(section) + 2;
                const QRect r(left, o.rect.top(), header_->sectionSize(section) - 2, o.rect.height());
                painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                                  o.fontMetrics.elidedText(texts[section], Qt::ElideRight, r.width()));
            }
        }
        painter->restore();
    }

private:
    QHeaderView* header_;
};

// One row's sort key, texts compared as their character codes.
struct TSortRow {
    TSchemeInfo info;
    bool hasInfo = true;
};

}  // namespace

void UseSchemeRows(QListWidget* list, QHeaderView* header)
{
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new TSchemeRowDelegate(header, list));
    // The list knows nothing of the header, so a dragged section edge has to ask for the repaint.
    // With the viewport as context the connection ends when the list is destroyed.
    QObject::connect(header, &QHeaderView::sectionResized, list->viewport(), [list] { list->viewport()->update(); });
}

// The alias is the item's own text, and other methods use that text directly as the scheme's name
// in the store. It must therefore stay exactly as stored, with no decoration for display.
void AddSchemeRow(QListWidget* list, const TSchemeInfo& info)
{
    auto* item = new QListWidgetItem(info.Name);
    item->setData(kDescriptionRole, info.Description);
    item->setData(kTableRole, info.TableAlias);
    item->setData(kHasInfoRole, true);
    list->addItem(item);
}

// One instance for the whole program, made at the first call. Both steps start empty, and callers
// test them before calling.
TSchemeEditorSteps& SchemeEditorSteps()
{
    static TSchemeEditorSteps steps;
    return steps;
}

// WorkScheme_ is declared before SchemeFilePath_ and so is initialised first; that is why it takes
// the path from StorePlaces() and not from the member, which does not exist yet. No schemes are
// read here: ShowForm does that at the first show.
TListScheme::TListScheme(QWidget* parent)
    : QDialog(parent),
      WorkScheme_(std::make_unique<TCBExt>(StorePlaces().SchemeDatPath, QLatin1String(kSystemSchemes),
                                           QLatin1String(kWorkScheme))),
      SchemeFilePath_(StorePlaces().SchemeDatPath)
{
    setObjectName(QStringLiteral("ListScheme"));
    setWindowTitle(T(ExcelImportText::ListFormCaption));

    auto* model = new QStandardItemModel(0, 3, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Псевдоним"), QStringLiteral("Описание"), QStringLiteral("Таблица")});
    Header = Named(new QHeaderView(Qt::Horizontal, this), "Header");
    Header->setModel(model);
    Header->setDefaultAlignment(Qt::AlignCenter);
    Header->setSectionsClickable(false);
    Header->setStretchLastSection(true);
    // The description gets room for a sample's whole text ("Образец: суммы из книги Excel")
    // in this font: 140 pixels cut it.
    Header->resizeSection(0, 112);
    Header->resizeSection(1, 230);
    Header->resizeSection(2, 100);

    TblList = Named(new QListWidget(this), "TblList");
    UseSchemeRows(TblList, Header);
    TblList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees Insert, Delete and F1 before the list handles them itself.
    TblList->installEventFilter(this);
    connect(TblList, &QListWidget::itemClicked, this, [this] { TblListClick(); });
    // Covers moves by keyboard and by code, where no click arrives. Until ShowForm has finished,
    // shown_ is false and such changes do not touch the working scheme.
    connect(TblList, &QListWidget::currentRowChanged, this, [this] {
        if (shown_) TblListClick();
    });
    connect(TblList, &QListWidget::itemDoubleClicked, this, [this] { ChngBtnClick(); });

    NumItemsLabel = Named(new QLabel(this), "NumItemsLabel");
    const auto button = [this](const char* name, const QString& text) {
        auto* b = Named(new QPushButton(text, this), name);
        // Without this a focused button would take over as the default one, and Enter would no
        // longer mean the edit button.
        b->setAutoDefault(false);
        return b;
    };
    NewBtn = button("NewBtn", QStringLiteral("&Новая схема..."));
    NewFromBtn = button("NewFromBtn", QStringLiteral("Новая из &текущей..."));
    ChngBtn = button("ChngBtn", QStringLiteral("&Редактировать..."));
    ChngBtn->setDefault(true);
    DelBtn = button("DelBtn", QStringLiteral("&Удалить схему"));
    GoSchemeBtn = button("GoSchemeBtn", QStringLiteral("&Применить схему"));
    HelpBtn = button("HelpBtn", QStringLiteral("&Справка"));
    ExitBtn = button("ExitBtn", QStringLiteral("&Выход"));
    for (QPushButton* b : {DelBtn, ChngBtn, NewFromBtn}) b->setEnabled(false);
    connect(NewBtn, &QPushButton::clicked, this, [this] { NewBtnClick(); });
    connect(NewFromBtn, &QPushButton::clicked, this, [this] { NewFromBtnClick(); });
    connect(ChngBtn, &QPushButton::clicked, this, [this] { ChngBtnClick(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    connect(GoSchemeBtn, &QPushButton::clicked, this, [this] { GoSchemeBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });

    // The menu actions are not disabled together with the buttons, so the handlers behind them
    // have to cope with no row being selected. A label changed on a button must be set before this
    // point, as the actions copy the button texts once.
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    QMenu* sortMenu = PopupMenu1->addMenu(QStringLiteral("&Сортировка по"));
    sortMenu->addAction(QStringLiteral("псевдониму таблицы"), this, [this] { pmSortedAsTableAliasClick(); });
    sortMenu->addAction(QStringLiteral("псевдониму схемы"), this, [this] { pmSortedAsSchemeAliasClick(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(NewBtn->text(), this, [this] { NewBtnClick(); });
    PopupMenu1->addAction(ChngBtn->text(), this, [this] { ChngBtnClick(); });
    PopupMenu1->addAction(NewFromBtn->text(), this, [this] { NewFromBtnClick(); });
    PopupMenu1->addAction(DelBtn->text(), this, [this] { DelBtnClick(); });
    PopupMenu1->addAction(GoSchemeBtn->text(), this, [this] { GoSchemeBtnClick(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ExitBtn->text(), this, [this] { ExitBtnClick(); });
    // The requested point is in viewport coordinates because the list is a scroll area, hence the
    // mapping through the viewport.
    connect(TblList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(TblList->viewport()->mapToGlobal(at)); });

    ExcelVerType = Named(new QLabel(this), "ExcelVerType");
    ExcelVerType->setFrameShape(QFrame::StyledPanel);
    ExcelVerType->setFrameShadow(QFrame::Sunken);

    auto* listBox = new QFrame(this);
    listBox->setFrameShape(QFrame::StyledPanel);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(1, 1, 1, 1);
    listLayout->setSpacing(0);
    listLayout->addWidget(Header);
    listLayout->addWidget(TblList, 1);

    Header->setFixedHeight(Header->fontMetrics().height() + 8);
    auto* buttons = new QVBoxLayout;
    // All seven buttons get the width of the widest one plus 12 pixels, so a longer caption widens
    // the whole column.
    int width = 0;
    for (QPushButton* b : {NewBtn, NewFromBtn, ChngBtn, DelBtn, GoSchemeBtn, HelpBtn, ExitBtn})
        width = std::max(width, b->sizeHint().width() + 12);
    for (QPushButton* b : {NewBtn, NewFromBtn, ChngBtn, DelBtn, GoSchemeBtn, HelpBtn, ExitBtn}) b->setMinimumWidth(width);
    for (QPushButton* b : {NewBtn, NewFromBtn, ChngBtn, DelBtn, GoSchemeBtn}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(HelpBtn);
    buttons->addWidget(ExitBtn);

    auto* left = new QVBoxLayout;
    left->addWidget(listBox, 1);
    left->addWidget(NumItemsLabel);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(ExcelVerType);
    resize(660, 320);
}

// The mode last in effect is written to the working scheme when the list goes. The handler is
// needed because an exception leaving a destructor would end the program.
TListScheme::~TListScheme()
{
    try {
        WorkScheme_->SetLong(QStringLiteral("IMTYPE\\"), 1, ImportMode_);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

int TListScheme::RowCount() const { return TblList->count(); }

// A row outside the list yields an empty info, since item() returns null there; callers can test
// the name for emptiness.
TSchemeInfo TListScheme::Row(int row) const
{
    const QListWidgetItem* item = TblList->item(row);
    if (!item) return {};
    return {item->text(), item->data(kDescriptionRole).toString(), item->data(kTableRole).toString()};
}

int TListScheme::CurrentRow() const { return TblList->currentRow(); }

// Once the window is shown, the row change signal runs TblListClick. Before that the signal
// handler does nothing, so the click is made by hand, which lets code that never shows the list
// select a scheme too.
void TListScheme::SelectRow(int row)
{
    TblList->setCurrentRow(row);
    if (!shown_) TblListClick();
}

void TListScheme::SetRowAlias(int row, const QString& alias)
{
    if (QListWidgetItem* item = TblList->item(row)) item->setText(alias);
}

// Marks the row as carrying a scheme, so a blank row starts to be drawn. Selection and working
// scheme are left as they are.
void TListScheme::SetRowInfo(int row, const TSchemeInfo& info)
{
    QListWidgetItem* item = TblList->item(row);
    if (!item) return;
    item->setText(info.Name);
    item->setData(kDescriptionRole, info.Description);
    item->setData(kTableRole, info.TableAlias);
    item->setData(kHasInfoRole, true);
    RefreshCount();
}

void TListScheme::RemoveRow(int row)
{
    // Removing the current row moves the selection to a neighbour; unblocked, that would copy the
    // neighbour's scheme over the working one in the middle of the caller's work.
    const QSignalBlocker quiet(TblList);
    // takeItem hands the item over to the caller, so it must be deleted here. For a row outside
    // the list it returns null, and deleting null does nothing.
    delete TblList->takeItem(row);
    RefreshCount();
}

void TListScheme::AddRow(const TSchemeInfo& info) { AddSchemeRow(TblList, info); }

// Opens the scheme under its own name and reads only the two texts the list shows. If the store
// does not open, the result still has the name, with both texts empty.
TSchemeInfo TListScheme::ReadInfo(const QString& name) const
{
    TSchemeInfo info{name, {}, {}};
    TCBExt scheme(SchemeFilePath_, QLatin1String(kAllSchemes), name);
    if (scheme.OpenStore() > 0) {
        scheme.GetString(QStringLiteral("PROPERTY\\"), 10, info.Description);
        scheme.GetString(QStringLiteral("TABLE\\"), 10, info.TableAlias);
    }
    scheme.CloseStore();
    return info;
}

// Rereads the row's texts from the store under the alias the editor put into the row; a row still
// blank is left alone. The info mark is not set here: both callers below go on to SortList, which
// rebuilds the rows through AddRow, and that sets it.
void TListScheme::SavedRow(int row)
{
    QListWidgetItem* item = TblList->item(row);
    if (!item || item->text().isEmpty()) return;
    const TSchemeInfo info = ReadInfo(item->text());
    item->setData(kDescriptionRole, info.Description);
    item->setData(kTableRole, info.TableAlias);
}

// Rows come in store order, so callers sort afterwards. When the names cannot be listed, the list
// stays empty, not with its former rows. The selection is lost in either case and has to be set
// again.
void TListScheme::LoadSchemes()
{
    const QSignalBlocker quiet(TblList);
    TblList->clear();
    QStringList names;
    if (!ListStoreNodes(SchemeFilePath_, QLatin1String(kAllSchemes), names)) return;
    for (const QString& name : names) AddRow(ReadInfo(name));
}

// The button for a new scheme is left out on purpose of the empty list: it needs no selected row.
void TListScheme::EnableSchemeButtons(bool on)
{
    for (QPushButton* b : {NewFromBtn, DelBtn, GoSchemeBtn, ChngBtn}) b->setEnabled(on);
}

// Replaces the working scheme with the stored one of the selected row, so unsaved changes in the
// working scheme are lost. With no row selected the working scheme keeps its content.
void TListScheme::CopySelectedToWorking()
{
    const int row = TblList->currentRow();
    if (row < 0 || row >= TblList->count()) return;
    TCBExt selected(SchemeFilePath_, QLatin1String(kAllSchemes), TblList->item(row)->text());
    WorkScheme_->CopyFrom(selected);
}

// An empty list has no mode to show, so the label is cleared whatever the argument. Any mode other
// than imExcel4 gets the all-versions text.
void TListScheme::ShowImportMode(int mode)
{
    if (TblList->count() == 0) {
        ExcelVerType->clear();
        return;
    }
    ExcelVerType->setText(T(mode == imExcel4 ? ExcelImportText::ModeExcel4 : ExcelImportText::ModeAllVersions));
}

// Reads the working scheme, not the row, so CopySelectedToWorking has to come first; otherwise the
// mode would be that of the scheme copied before.
void TListScheme::ShowEffectiveMode()
{
    ImportMode_ = EffectiveImportMode(*WorkScheme_);
    ShowImportMode(ImportMode_);
}

// Does not return on cancel: a negative choice goes to Abort, and the callers catch EAbort and
// restore the list. Item 0 gives imExcel4, any other item imAllVersions.
int TListScheme::AskImportMode()
{
    const int chosen = AskChoice(T(ExcelImportText::ModeCaption), T(ExcelImportText::ModePrompt),
                                 T(ExcelImportText::ModeItems), 0, 0, T(ExcelImportText::ModeGroup));
    if (chosen < 0) Abort();
    return chosen == 0 ? imExcel4 : imAllVersions;
}

void TListScheme::RefreshCount()
{
    NumItemsLabel->setText(CountWithNoun(TblList->count(), T(ExcelImportText::SchemeNouns)));
}

// Applies the current order again after rows were changed. With SortKey_ still empty, before
// ShowForm has set it, neither order applies and the rows stay put.
void TListScheme::SortList()
{
    if (SortKey_ == u"SortedAsSchemeAlias") pmSortedAsSchemeAliasClick();
    if (SortKey_ == u"SortedAsTableAlias") pmSortedAsTableAliasClick();
}

void TListScheme::pmSortedAsSchemeAliasClick() { SortBy(QStringLiteral("SortedAsSchemeAlias")); }
void TListScheme::pmSortedAsTableAliasClick() { SortBy(QStringLiteral("SortedAsTableAlias")); }

// Rebuilds the list from a sorted copy of its rows and keeps the selection on the same alias, not
// on the same position. By table, the rows B/T1, A/T2, C/T1 become B, C, A; by scheme alias they
// become A, B, C.
void TListScheme::SortBy(const QString& key)
{
    const int count = TblList->count();
    if (count == 0) return;
    const int current = TblList->currentRow();
    // With no row selected, follow is false and position stays 0, so the sort selects the first
    // row. ShowForm relies on this.
    const bool follow = current >= 0 && current < count;
    const QString remembered = TblList->item(follow ? current : 0)->text();
    SortKey_ = key;
    std::vector<TSchemeInfo> rows;
    for (int i = 0; i < count; ++i) rows.push_back(Row(i));
    const bool byTable = key == u"SortedAsTableAlias";
    // Stable: the earliest of equal rows stays first. Texts compare by their character codes.
    std::stable_sort(rows.begin(), rows.end(), [byTable](const TSchemeInfo& a, const TSchemeInfo& b) {
        // Schemes of one table are ordered by alias. Character codes put capitals before small
        // letters, so "Z" comes before "a".
        if (byTable && a.TableAlias != b.TableAlias) return a.TableAlias < b.TableAlias;
        return a.Name < b.Name;
    });
    int position = 0;
    {
        // The clearing and refilling would otherwise fire row changes, each copying some scheme
        // into the working one.
        const QSignalBlocker quiet(TblList);
        TblList->clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            AddRow(rows[i]);
            if (follow && rows[i].Name == remembered) position = int(i);
        }
        TblList->setCurrentRow(position);
    }
}

// Loads on the first show only. If ShowForm was called before, shown_ is already true and the rows
// are not read again.
void TListScheme::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) ShowForm();
}

// The order matters: rows are loaded, then sorted, which selects the first one, then that scheme
// is copied, and only then is its mode read. shown_ turns true after the copy, so from there on
// row changes act on the working scheme.
void TListScheme::ShowForm()
{
    shown_ = false;
    LoadSchemes();
    SortKey_ = QStringLiteral("SortedAsSchemeAlias");
    {
        // Nothing selected yet: the sorting selects the first row.
        const QSignalBlocker quiet(TblList);
        TblList->setCurrentRow(-1);
        SortList();
    }
    RefreshCount();
    const bool any = TblList->count() > 0;
    EnableSchemeButtons(any);
    // The mode an empty list is left with; otherwise ShowEffectiveMode replaces it below.
    ImportMode_ = imExcel4;
    CopySelectedToWorking();
    shown_ = true;
    if (!any) {
        ExcelVerType->clear();
        return;
    }
    ShowEffectiveMode();
}

void TListScheme::TblListClick()
{
    CopySelectedToWorking();
    ShowEffectiveMode();
}

// True means the editor saved the scheme, and callers then keep the new row. Without an editor
// step the user gets a message and the result is false, so a blank row is dropped.
bool TListScheme::EditWorkScheme()
{
    if (SchemeEditorSteps().EditWorkScheme) return SchemeEditorSteps().EditWorkScheme(*this);
    MsgInfo(T(ExcelImportText::NotYet) + T(ExcelImportText::EditorLater));
    return false;
}

// An empty alias is the sign of an unsaved row. A row the editor has named is kept, even when this
// is called for it.
void TListScheme::DropUnsavedRow(int row)
{
    QListWidgetItem* item = TblList->item(row);
    if (item && item->text().isEmpty()) delete TblList->takeItem(row);
}

// Prepares the empty working scheme, asks the mode, then adds a blank row for the editor to name.
// A cancelled mode question leaves before the row is added, so only the working scheme needs
// restoring, which happens after the try block.
void TListScheme::NewBtnClick()
{
    try {
        WorkScheme_->ClearOwnPart();
        WorkScheme_->SetBool(QStringLiteral("TABLE\\"), 30, true);
        WorkScheme_->SetBool(QStringLiteral("TABLE\\"), 40, true);
        ImportMode_ = AskImportMode();
        WorkScheme_->SetLong(QStringLiteral("IMTYPE\\"), 1, ImportMode_);
        // Making the blank row current would otherwise run TblListClick, which copies the selected
        // row's scheme over the one just prepared. The block ends with the try block.
        const QSignalBlocker quiet(TblList);
        TblList->addItem(QString());
        const int row = TblList->count() - 1;
        TblList->setCurrentRow(row);
        // The saved scheme's row shows what the editor gave it.
        if (EditWorkScheme())
            SavedRow(row);
        else
            DropUnsavedRow(row);
        RefreshCount();
        SortList();
        ImportMode_ = imExcel4;
        if (TblList->count() == 0) {
            EnableSchemeButtons(false);
            ShowImportMode(ImportMode_);
            return;
        }
        // With three schemes the blank row is row 3. If it was dropped, min(3, 2) selects row 2,
        // the last one left.
        TblList->setCurrentRow(std::min(row, TblList->count() - 1));
        EnableSchemeButtons(true);
    } catch (const EAbort&) {
    }
    // The working scheme holds the selected scheme again, whatever became of the new one.
    CopySelectedToWorking();
    if (TblList->count() > 0) ShowEffectiveMode();
}

// Works like a new scheme, but the working scheme starts as a copy of the selected one. Saved, the
// new row becomes current; otherwise the selection goes back to the source row.
void TListScheme::NewFromBtnClick()
{
    const int selected = TblList->currentRow();
    if (selected < 0) return;
    const QSignalBlocker quiet(TblList);
    // Must come before the blank row is made current, since the copy takes whichever row is
    // selected at that moment.
    CopySelectedToWorking();
    TblList->addItem(QString());
    const int row = TblList->count() - 1;
    WorkScheme_->SetString(QStringLiteral("PROPERTY\\"), 50, QString());
    TblList->setCurrentRow(row);
    int position = selected;
    try {
        ImportMode_ = AskImportMode();
        WorkScheme_->SetLong(QStringLiteral("IMTYPE\\"), 1, ImportMode_);
        if (EditWorkScheme()) {
            SavedRow(row);
            position = row;
        }
    } catch (const EAbort&) {
    }
    // A row the editor did not name goes again, also when the mode question was cancelled.
    DropUnsavedRow(row);
    RefreshCount();
    EnableSchemeButtons(TblList->count() > 0);
    // With three schemes and row 1 selected, a cancel gives min(1, 2) = 1, while a save gives
    // min(3, 3) = 3. The sort that follows moves the selection along with its alias.
    position = std::min(position, TblList->count() - 1);
    TblList->setCurrentRow(position);
    SortList();
    CopySelectedToWorking();
    ImportMode_ = imExcel4;
    ShowEffectiveMode();
}

// The list is read again whatever the editor answered, so the rows match the store. The selection
// is looked up by the old alias; if that name is gone, the old row number is used, cut to the
// list's end: row 4 with three schemes left becomes 2.
void TListScheme::ChngBtnClick()
{
    const int row = TblList->currentRow();
    if (row < 0) return;
    const QString alias = TblList->item(row)->text();
    CopySelectedToWorking();
    EditWorkScheme();
    const QSignalBlocker quiet(TblList);
    LoadSchemes();
    int position = std::min(row, TblList->count() - 1);
    for (int i = 0; i < TblList->count(); ++i)
        if (TblList->item(i)->text() == alias) position = i;
    TblList->setCurrentRow(position);
    SortList();
    RefreshCount();
    EnableSchemeButtons(TblList->count() > 0);
    // Needed after a cancel too: the editor worked on the working scheme and may have left changes
    // in it that the stored scheme does not have.
    CopySelectedToWorking();
    ShowEffectiveMode();
}

// The menu and the Delete key also lead here, so the button's state is checked as well as the row.
// Anything but a yes leaves store and list untouched.
void TListScheme::DelBtnClick()
{
    const int row = TblList->currentRow();
    if (row < 0 || !DelBtn->isEnabled()) return;
    const QString alias = TblList->item(row)->text();
    if (MsgYesNo(T(ExcelImportText::AskDelete).arg(alias)) != mrYes) return;
    TCBExt scheme(SchemeFilePath_, QLatin1String(kAllSchemes), alias);
    scheme.DeleteOwnPart();
    const QSignalBlocker quiet(TblList);
    delete TblList->takeItem(row);
    RefreshCount();
    SortList();
    if (TblList->count() == 0) {
        EnableSchemeButtons(false);
        ShowImportMode(ImportMode_);
        return;
    }
    // The scheme that moved up into the gap is selected; after the last of three rows is deleted,
    // min(2, 1) selects row 1.
    TblList->setCurrentRow(std::min(row, TblList->count() - 1));
    CopySelectedToWorking();
    ShowEffectiveMode();
}

// The scheme is copied from the store once more, so the run uses what is stored and not leftovers
// of an earlier edit. A scheme without a workbook file stops here with an error message.
void TListScheme::GoSchemeBtnClick()
{
    const int row = TblList->currentRow();
    if (row < 0) return;
    try {
        TWaitBox wait(T(ExcelImportText::RunWait));
        CopySelectedToWorking();
        QString file;
        WorkScheme_->GetString(QStringLiteral("EXCEL\\PROPERTY\\"), 10, file);
        if (file.isEmpty()) {
            wait.PopAll();
            MsgError(T(ExcelImportText::NoWorkbookFile));
            return;
        }
        // The wait box is taken down before any window or message opens, so it does not stay up
        // while the user has to answer.
        wait.PopAll();
        if (SchemeEditorSteps().RunWorkScheme) {
            SchemeEditorSteps().RunWorkScheme(*this);
        } else if (ImportMode_ != imExcel4) {
            // Until the run is there, its first step: the scheme's workbook opened silently and
            // shown, its sheet chosen on OK.
            ExcelForm().OpenWorkbook(true);
            ExcelForm().exec();
        } else {
            MsgInfo(T(ExcelImportText::NotYet) + T(ExcelImportText::EditorLater));
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The window works on the list's own working scheme, so it shows whichever scheme was copied there
// last. The list is its Qt parent and deletes it.
TExcelForm& TListScheme::ExcelForm()
{
    if (!ExcelForm_) ExcelForm_ = new TExcelForm(*WorkScheme_, this);
    return *ExcelForm_;
}

TExcelTable& TListScheme::ExcelTable()
{
    if (!ExcelTable_) ExcelTable_ = new TExcelTable(*WorkScheme_, this);
    return *ExcelTable_;
}

void TListScheme::HelpBtnClick() { ShowHelp(kHelpContext); }

void TListScheme::ExitBtnClick()
{
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

// Serves F1 when the focus is outside the list; inside it the event filter has already answered.
void TListScheme::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returning true keeps the key from the list. Delete is swallowed even when the button is
// disabled, so it has no other effect there.
bool TListScheme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TblList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Insert:
            NewBtnClick();
            return true;
        case Qt::Key_Delete:
            if (DelBtn->isEnabled()) DelBtnClick();
            return true;
        case Qt::Key_F1:
            HelpBtnClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
// The list's caption names its store; the import windows are made at their first use.
void PrepareImportForms(TListScheme& list)
{
    TWaitBox wait(T(ExcelImportText::PrepareWait));
    list.setWindowTitle(T(ExcelImportText::ListCaption) + list.SchemeFilePath() + u']');
}
}  // namespace

// exec shows the window, and its show event loads the rows. A cancelled operation ends silently,
// other standard exceptions are shown to the user.
void ShowSchemeList()
{
    try {
        TListScheme list(QApplication::activeWindow());
        PrepareImportForms(list);
        list.exec();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ExcelImportSchemes()
{
    LoadImportPeriod();
    ShowSchemeList();
}

void ShowSchemeTree()
{
    try {
        TListScheme list(QApplication::activeWindow());
        PrepareImportForms(list);
        // The tree works on the list, so the list is declared first and destroyed last.
        TUserListScheme tree(list, QApplication::activeWindow());
        {
            // The inner block ends the wait box before the tree's modal loop starts.
            TWaitBox wait(T(ExcelImportText::TreeWait));
            tree.FillTree();
        }
        tree.exec();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The period is in place before any window opens, as ShowSchemeTree returns only when the tree is
// closed.
void ExcelImportRun()
{
    LoadImportPeriod();
    ShowSchemeTree();
}

void ExcelImportSchemesForPeriod(const QString& period)
{
    SetImportPeriod(period);
    ShowSchemeList();
}

void ExcelImportRunForPeriod(const QString& period)
{
    SetImportPeriod(period);
    ShowSchemeTree();
}
