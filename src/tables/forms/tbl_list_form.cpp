/*
 * Shows the table descriptions of one manager as a sorted list and runs the commands on them:
 * create, edit, delete, import and compare. An entry of the list holds a sort key as its text and
 * a pointer to the manager's item, and the commands work from that pointer. The same window serves
 * for managing, for choosing one alias or for choosing several, which is set between construction
 * and exec. A second manager, opened on a chosen file for the length of one command, supplies the
 * descriptions to import or compare. InstallTblListForm connects the window to the manager and the
 * command table through callbacks.
 */
#include "tables/forms/tbl_list_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "tables/forms/tbl_list_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_compare.h"
#include "tables/tbl_messages.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace TblListText;

constexpr int kHelpContext = 6;
// The data under this role is a TTblItem pointer stored as void*; ItemOf and the text callback of
// the list panel read it back.
enum Role { ItemRole = Qt::UserRole + 1 };

// An entry of the list: its text is its sort key, never drawn; entries order by their keys
// without regard to case.
class TTblEntry final : public QListWidgetItem {
public:
    // The item stays the manager's: the entry just points to it, so an item that is deleted must
    // lose its entry too. The cast to void* has to match the casts that read it, which name
    // TTblItem.
    TTblEntry(TTblItem* item, const QString& key) : QListWidgetItem(key, nullptr, UserType)
    {
        setData(ItemRole, QVariant::fromValue(static_cast<void*>(item)));
    }
    // Both sortItems and the search in AddEntry rest on this comparison, so an entry added to a
    // sorted list lands where a sort would allow it.
    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

// Gives null for a null entry, so currentItem() can be passed straight in when nothing is current.
TTblItem* ItemOf(const QListWidgetItem* entry)
{
    return entry ? static_cast<TTblItem*>(entry->data(ItemRole).value<void*>()) : nullptr;
}

// The name of a store as captions and the comparison's header show it.
QString StorePath(const QString& storeName) { return ResolveDatPath(storeName); }

// A second manager on a chosen description file, its list read; null when the store did not
// open (the store has said why) or the list could not be read (shown).
std::unique_ptr<TTblMan> OpenSecondManager(const QString& file)
{
    auto second = std::make_unique<TTblMan>();
    try {
        // EAbort is caught ahead of the general handler so that it ends the call without a box;
        // most commands below keep the same order of handlers.
        second->SetStoreName(file);
    } catch (const EAbort&) {
        return nullptr;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return nullptr;
    }
    return second;
}

// The program's own exceptions carry their text as a QString and give it unchanged; for others the
// bytes of what() are taken as UTF-8.
QString MessageOf(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return QString::fromUtf8(e.what());
}

// Returns the button pressed, which the whole-list comparison tests for mrCancel or mrYes. A
// question should pass its own default, as the import offer does with mrNo.
int ListsBox(const QString& text, int buttons, TMsgKind kind = TMsgKind::Information, int byDefault = mrOk)
{
    return GetPrompts().Message(kind, T(ListsCaption), text, buttons, byDefault);
}

}  // namespace

namespace {

// The three sections are columns 0, 1 and 2 of SortKey. The title of the last one and the widths
// of the last two are replaced in ColBtnClick when another kind is picked.
TStoreListForm::TSettings ListSettings()
{
    TStoreListForm::TSettings s;
    s.Sections = {T(AliasSection), T(CaptionSection), T(TypeSection)};
    s.SectionWidths = {100, 229, 55};
    s.ListName = QStringLiteral("TblList");
    s.InsertNeedsNewButton = true;
    s.RepaintAfterFileDialog = true;
    s.FileDialog.Title = T(OpenTitle);
    s.FileDialog.FileName = T(OpenFileName);
    s.FileDialog.DefaultExt = T(OpenExt);
    s.FileDialog.Filter = T(OpenFilter);
    return s;
}

}  // namespace

// Builds the window in its managing look: the exit panel is visible and the OK panel hidden until
// SetChoice swaps them. The list is left empty; FillList has to be called before the window is
// shown, because showEvent sets the buttons by the number of entries.
TTblListForm::TTblListForm(TTblMan& man, QWidget* owner) : TStoreListForm(ListSettings(), owner), Man(man)
{
    setObjectName(QStringLiteral("TTblListForm"));
    setWindowTitle(T(Caption));
    Man.ListWindow = this;

    // The texts of a row come from the item each time they are asked for, not from the entry, so a
    // changed description or another ColumnKind needs a repaint and no new entries.
    QFrame* listPanel = MakeListPanel([this](const QModelIndex& index) {
        const auto* item = static_cast<const TTblItem*>(index.data(ItemRole).value<void*>());
        return item ? EntryTexts(*item) : QStringList{};
    });
    listPanel->setObjectName(QStringLiteral("Panel1"));
    TblList = List();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto* kinds = new QActionGroup(this);
    kinds->setExclusive(true);
    // The tag kept as the action's data becomes ColumnKind in ColBtnClick, where it also indexes a
    // table of three, so it must stay within 1 to 3.
    const auto kindItem = [&](const char* name, const char16_t* text, int tag) {
        QAction* a = PopupMenu1->addAction(T(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setData(tag);
        kinds->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { ColBtnClick(a); });
        return a;
    };
    mnTblType = kindItem("mnTblType", TypeItem, 1);
    mnBDEAlias = kindItem("mnBDEAlias", DatabaseItem, 2);
    mnDriver = kindItem("mnDriver", DriverItem, 3);
    mnTblType->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(Header), static_cast<QWidget*>(TblList)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the coordinates of the widget clicked, so the same widget has to
        // map it to the screen.
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { PopupMenu1->popup(w->mapToGlobal(at)); });
    }

    auto* commands = new QWidget(this);
    commands->setObjectName(QStringLiteral("PanelCommands"));
    NewBtn = CommandButton("NewBtn", TblListText::NewBtn, commands);
    NewFromBtn = CommandButton("NewFromBtn", TblListText::NewFromBtn, commands);
    ImportBtn = CommandButton("ImportBtn", TblListText::ImportBtn, commands);
    DelBtn = CommandButton("DelBtn", TblListText::DelBtn, commands);
    ChngBtn = CommandButton("ChngBtn", TblListText::ChngBtn, commands);
    CompBtn = CommandButton("CompBtn", TblListText::CompBtn, commands);
    CompDBtn = CommandButton("CompDBtn", TblListText::CompDBtn, commands);
    CompLBtn = CommandButton("CompLBtn", TblListText::CompLBtn, commands);
    auto* commandLayout = new QVBoxLayout(commands);
    commandLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {NewBtn, NewFromBtn, ImportBtn, DelBtn}) commandLayout->addWidget(b);
    commandLayout->addSpacing(10);
    commandLayout->addWidget(ChngBtn);
    commandLayout->addSpacing(10);
    for (QPushButton* b : {CompBtn, CompDBtn, CompLBtn}) commandLayout->addWidget(b);
    NewFromBtn->setEnabled(false);
    DelBtn->setEnabled(false);
    ChngBtn->setEnabled(false);
    ChngBtn->setDefault(true);
    SetKeyButtons(NewBtn, DelBtn);

    PanelExit = new QWidget(this);
    PanelExit->setObjectName(QStringLiteral("PanelExit"));
    ExitBtn = CommandButton("ExitBtn", TblListText::ExitBtn, PanelExit);
    HelpBtn = CommandButton("HelpBtn", TblListText::HelpBtn, PanelExit);
    auto* exitLayout = new QVBoxLayout(PanelExit);
    exitLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {ExitBtn, HelpBtn}) exitLayout->addWidget(b);

    PanelOk = new QWidget(this);
    PanelOk->setObjectName(QStringLiteral("PanelOk"));
    OkBtn = CommandButton("OkBtn", TblListText::OkBtn, PanelOk);
    CancelBtn = CommandButton("CancelBtn", TblListText::CancelBtn, PanelOk);
    HelpBtn2 = CommandButton("HelpBtn2", TblListText::HelpBtn2, PanelOk);
    auto* okLayout = new QVBoxLayout(PanelOk);
    okLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {OkBtn, CancelBtn, HelpBtn2}) okLayout->addWidget(b);
    PanelOk->hide();

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    AlBtn = CommandButton("AlBtn", TblListText::AlBtn, Panel2);
    auto* aliasLayout = new QHBoxLayout(Panel2);
    aliasLayout->setContentsMargins(0, 0, 0, 0);
    aliasLayout->addWidget(AlBtn);
    aliasLayout->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(commands);
    right->addStretch();
    right->addWidget(PanelExit);
    right->addWidget(PanelOk);
    auto* left = new QVBoxLayout;
    left->addWidget(listPanel);
    left->addWidget(NumItemsLabel);
    left->addStretch();
    left->addWidget(Panel2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addSpacing(6);
    layout->addLayout(right);
    // The window follows the size its layout asks for and cannot be resized by the user, so hiding
    // or showing a panel also changes the window's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Header, &QHeaderView::sectionClicked, this, &TTblListForm::HeaderSectionClick);
    connect(TblList, &QListWidget::itemSelectionChanged, this, &TTblListForm::TblListClick);
    connect(TblList, &QListWidget::itemDoubleClicked, this, &TTblListForm::TblListDblClick);
    connect(NewBtn, &QPushButton::clicked, this, &TTblListForm::NewBtnClick);
    connect(NewFromBtn, &QPushButton::clicked, this, &TTblListForm::NewFromBtnClick);
    connect(ChngBtn, &QPushButton::clicked, this, &TTblListForm::ChngBtnClick);
    // The signal carries the button's checked state, which is false here. Connected directly, it
    // would arrive as ask and the deletion would run without its question, hence the lambda. The
    // two comparison buttons name their argument for the same reason.
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(true); });
    connect(ImportBtn, &QPushButton::clicked, this, &TTblListForm::ImportBtnClick);
    connect(CompBtn, &QPushButton::clicked, this, [this] { CompBtnClick(false); });
    connect(CompDBtn, &QPushButton::clicked, this, [this] { CompBtnClick(true); });
    connect(CompLBtn, &QPushButton::clicked, this, &TTblListForm::CompLBtnClick);
    connect(AlBtn, &QPushButton::clicked, this, &TTblListForm::AlBtnClick);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TTblListForm::HelpBtnClick);
    connect(HelpBtn2, &QPushButton::clicked, this, &TTblListForm::HelpBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TTblListForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TTblListForm::~TTblListForm()
{
    // Another list window on the same manager may have registered itself since, and its
    // registration must survive this one's end.
    if (Man.ListWindow == this) Man.ListWindow = nullptr;
}

// Turns the managing window into a choice of one alias or of several. It has to run before the
// first show, because showEvent reads several_ to decide what is selected and whether OK is
// enabled.
void TTblListForm::SetChoice(bool several)
{
    several_ = several;
    PanelExit->hide();
    PanelOk->show();
    ChngBtn->setDefault(false);
    OkBtn->setDefault(true);
    TblList->setSelectionMode(several_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// In a choice of several the selected entries are read from the list in the order shown. In a
// choice of one the answer is ChosenAlias, which OkBtnClick fills, and an empty alias gives an
// empty list.
QStringList TTblListForm::ChosenAliases() const
{
    if (!several_) return ChosenAlias.isEmpty() ? QStringList{} : QStringList{ChosenAlias};
    QStringList aliases;
    for (int i = 0; i < TblList->count(); ++i)
        if (TblList->item(i)->isSelected())
            if (const TTblItem* item = ItemOf(TblList->item(i))) aliases << item->Alias();
    return aliases;
}

QStringList TTblListForm::EntryTexts(const TTblItem& item) const
{
    return {item.Info.Alias, item.Info.Caption, SortKey(item, 2)};
}

// Column 2 depends on ColumnKind: 2 gives the database, 3 the name of the server kind, and other
// values the table type. EntryTexts takes its third text from here, so what is shown and what is
// sorted by stay the same.
QString TTblListForm::SortKey(const TTblItem& item, int column) const
{
    if (column == 0) return item.Info.Alias;
    if (column == 1) return item.Info.Caption;
    if (ColumnKind == 2) return item.Info.Database;
    if (ColumnKind == 3) return ServerKindName(item.Info.ServerKind);
    return item.Info.TableType;
}

// Entries are added in the manager's order and sorted once at the end. Exceptions are left to the
// caller, which in ShowList shows them and gives up the window.
void TTblListForm::FillList()
{
    TblList->clear();
    for (const auto& item : Man.GetItems()) TblList->addItem(new TTblEntry(item.get(), SortKey(*item, SortColumn)));
    TblList->sortItems();
}

// The first show sets the starting selection and buttons; later shows stop at shown_, so hiding
// and showing the window again keeps what the user had selected.
void TTblListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    RefreshCount();
    if (ViewOnly) ChngBtn->setText(T(ViewBtn));
    if (TblList->count() == 0) {
        // Forced, because SetButtons returns early when the state is unchanged, and an empty list
        // must still get its buttons set, including those that ViewOnly turns off.
        SetButtons(false, true);
    } else {
        // In a choice of several the first entry is current but not chosen: the user chooses.
        TblList->setCurrentRow(0, several_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
        SetButtons(true);
        TblList->setFocus();
    }
    // In a choice of several OK starts disabled, since nothing is selected yet; TblListClick
    // enables it with the first selected entry.
    const bool ok = TblList->count() > 0 && !several_;
    OkBtn->setEnabled(ok);
    OkBtn->setDefault(ok && PanelOk->isVisibleTo(this));
}

// Here current tells whether there is an entry to work on. With ViewOnly the commands that change
// or compare are all off, while the edit button still follows current, as it then opens the
// description for viewing. Creating and importing need no current entry.
void TTblListForm::SetButtons(bool current, bool force)
{
    // The last state is remembered and an equal one skipped, so a change of ViewOnly alone does
    // not reach the buttons unless force is set.
    if (current == ButtonState && !force) return;
    ButtonState = current;
    if (ViewOnly) {
        for (QPushButton* b : {NewBtn, NewFromBtn, DelBtn, CompBtn, CompDBtn, CompLBtn, ImportBtn}) b->setEnabled(false);
    } else {
        for (QPushButton* b : {NewFromBtn, DelBtn, CompBtn, CompDBtn, CompLBtn}) b->setEnabled(current);
        NewBtn->setEnabled(true);
        ImportBtn->setEnabled(true);
    }
    ChngBtn->setEnabled(current);
    Panel2->setVisible(!ViewOnly);
}

void TTblListForm::RefreshCount()
{
    ShowCount(Format(TblString(TblMsg::ItemCount), {QString::number(TblList->count())}));
}

TTblItem* TTblListForm::CurrentItem() const { return ItemOf(TblList->currentItem()); }

// Looks the entry up by the item's address and not by its alias, because two items can share an
// alias for a while, as when an imported one is still waiting for another name.
QListWidgetItem* TTblListForm::EntryOf(const TTblItem* item) const
{
    if (!item) return nullptr;
    for (int i = 0; i < TblList->count(); ++i)
        if (ItemOf(TblList->item(i)) == item) return TblList->item(i);
    return nullptr;
}

// Makes the item's entry the current and the one selected entry, and returns false if the list has
// none for it. Callers rely on that answer before DelBtnClick, which deletes whatever is current.
bool TTblListForm::SelectItem(const TTblItem* item)
{
    QListWidgetItem* entry = EntryOf(item);
    if (!entry) return false;
    TblList->setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
    TblList->scrollToItem(entry);
    return true;
}

// Expects a sorted list. With keys a, b, b, c a new key B passes a and both b, stops at c and goes
// in at row 3.
QListWidgetItem* TTblListForm::AddEntry(TTblItem* item)
{
    auto* entry = new TTblEntry(item, SortKey(*item, SortColumn));
    // After the entries of an equal key, before the first greater one.
    int at = 0;
    while (at < TblList->count() && !(*entry < *TblList->item(at))) ++at;
    TblList->insertItem(at, entry);
    TblList->setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
    TblList->scrollToItem(entry);
    RefreshCount();
    return entry;
}

void TTblListForm::RefreshCurrentKey()
{
    QListWidgetItem* entry = TblList->currentItem();
    const TTblItem* item = ItemOf(entry);
    if (!item) return;
    // The entry keeps its place; the list is sorted again only when the keys are rebuilt.
    entry->setText(SortKey(*item, SortColumn));
}

// Gives the entries their keys for the column, sorts them and restores the selection. Items are
// remembered by pointer because sorting moves the rows. The column is an argument since
// HeaderSectionClick changes SortColumn after the call.
void TTblListForm::Rekey(int column)
{
    const TTblItem* current = CurrentItem();
    std::vector<const TTblItem*> selected;
    if (several_) {
        for (QListWidgetItem* entry : TblList->selectedItems()) selected.push_back(ItemOf(entry));
        // With nothing selected the current entry is not set again below, and the selection stays
        // empty.
        if (selected.empty()) current = nullptr;
    }
    for (int i = 0; i < TblList->count(); ++i)
        if (const TTblItem* item = ItemOf(TblList->item(i))) TblList->item(i)->setText(SortKey(*item, column));
    TblList->sortItems();
    if (!several_) {
        if (QListWidgetItem* entry = EntryOf(current)) TblList->setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
        return;
    }
    TblList->clearSelection();
    for (const TTblItem* item : selected)
        if (QListWidgetItem* entry = EntryOf(item)) entry->setSelected(true);
    // This flag neither selects nor clears, so the entries selected just above remain the choice.
    if (QListWidgetItem* entry = EntryOf(current)) TblList->setCurrentItem(entry, QItemSelectionModel::Current);
}

void TTblListForm::NewBtnClick()
{
    StartNew(QString());
}

void TTblListForm::NewFromBtnClick()
{
    if (const TTblItem* current = CurrentItem()) StartNew(current->Alias());
}

// Adds the item to the manager and to the list before the editor opens, because EditCurrent works
// on the current entry. If the item is still unsaved when the editor closes, EditCurrent takes
// both away again. The returned pointer may therefore refer to a deleted item and must not be
// followed without a check.
TTblItem* TTblListForm::StartNew(const QString& alias)
{
    // A new item without a stored description; with an alias the editor starts from the
    // stored description of that alias.
    TTblItem* item = Man.GetItems().Add();
    item->Info.OwnerItem = item;
    item->Info.Alias = alias;
    // The key is empty, which no other key sorts before, so row 0 is a proper place for the entry
    // until its texts are known.
    auto* entry = new TTblEntry(item, QString());
    TblList->insertItem(0, entry);
    TblList->setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
    RefreshCount();
    SetButtons(true);
    EditCurrent();
    return item;
}

void TTblListForm::ChngBtnClick() { EditCurrent(); }

void TTblListForm::TblListDblClick() { EditCurrent(); }

void TTblListForm::EditCurrent()
{
    TTblItem* item = CurrentItem();
    if (!item) return;
    try {
        // The wait cursor lives to the end of the try block and is gone before an error is shown.
        TWaitCursor wait;
        Man.EditTblInfo(this, *item, ViewOnly);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // A description never saved leaves no entry behind.
    if (item->Info.Unsaved && SelectItem(item)) DelBtnClick(false);
}

// Deletes the current description, with a question if ask is set. The manager goes first: if it
// fails, the entry is still in the list and still matches its item.
void TTblListForm::DelBtnClick(bool ask)
{
    QListWidgetItem* entry = TblList->currentItem();
    TTblItem* item = ItemOf(entry);
    if (!item) return;
    if (ask && GetPrompts().Message(TMsgKind::Confirmation, T(DeleteCaption), T(DeleteQuestion), mbYes | mbNo,
                                    mrNo) != mrYes)
        return;
    try {
        // The physical table is not touched.
        Man.DeleteTblInfo(item);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // From here on the item is gone and the entry's pointer must not be followed, so the entry is
    // removed by its row. takeItem hands over ownership, hence the delete.
    const int index = TblList->row(entry);
    delete TblList->takeItem(index);
    RefreshCount();
    if (TblList->count() == 0) {
        SetButtons(false);
        return;
    }
    // The entry that moves up becomes current, or the new last one. Deleting row 4 of five leaves
    // four entries, and min(4, 3) selects row 3; deleting row 1 selects row 1 again.
    TblList->setCurrentRow(std::min(index, TblList->count() - 1), QItemSelectionModel::ClearAndSelect);
}

// A choice of one does not close on an empty alias. A choice of several closes without this test,
// because its OK button is disabled while nothing is selected, and its result comes from the
// selection instead of ChosenAlias.
void TTblListForm::OkBtnClick()
{
    if (const TTblItem* item = CurrentItem()) ChosenAlias = item->Alias();
    if (!several_ && ChosenAlias.isEmpty()) return;
    accept();
}

void TTblListForm::HelpBtnClick() { ShowHelp(kHelpContext, T(HelpFile)); }

void TTblListForm::AlBtnClick()
{
    // The alias window is a callback installed elsewhere; if it is not installed the button does
    // nothing.
    if (!TblManWindows().ShowAliasList) return;
    try {
        TblManWindows().ShowAliasList(this);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Matters in a choice of several, where OK follows the number of selected entries; in the other
// uses the selection has no effect on the buttons here.
void TTblListForm::TblListClick()
{
    if (!several_) return;
    const qsizetype selected = TblList->selectedItems().size();
    RefreshCount();
    OkBtn->setEnabled(selected != 0);
    OkBtn->setDefault(selected != 0);
}

// A click on the column already sorted by does nothing, so the order is not reversed. Sections
// outside 0 to 2 have no key and are refused.
void TTblListForm::HeaderSectionClick(int section)
{
    if (section == SortColumn || section < 0 || section > 2) return;
    Rekey(section);
    SortColumn = section;
}

// Switches what the third column shows: its title, the widths and the value behind it. The list is
// sorted again only if it is ordered by that column, since the other keys do not depend on
// ColumnKind.
void TTblListForm::ColBtnClick(QAction* item)
{
    if (item != mnTblType && item != mnBDEAlias && item != mnDriver) return;
    item->setChecked(true);
    ColumnKind = item->data().toInt();
    struct THeaderLook {
        const char16_t* text;
        int middle, last;
    };
    // The row is picked by ColumnKind - 1, so the order must follow the tags of the menu. Each
    // pair of widths adds up to 285 (230 + 55, 190 + 95, 200 + 85), which keeps the header's total
    // width when switching between kinds.
    static constexpr THeaderLook kLooks[] = {{TypeSection, 230, 55}, {DatabaseSection, 190, 95}, {DbmsSection, 200, 85}};
    const THeaderLook& look = kLooks[ColumnKind - 1];
    Header->model()->setHeaderData(2, Qt::Horizontal, T(look.text));
    Header->resizeSection(1, look.middle);
    Header->resizeSection(2, look.last);
    TblList->viewport()->update();
    if (SortColumn == 2) Rekey(2);
}

void TTblListForm::InsertKey() { NewBtnClick(); }

void TTblListForm::DeleteKey() { DelBtnClick(true); }

void TTblListForm::HelpKey() { HelpBtnClick(); }

// ---- The import and the comparisons ----

QString TTblListForm::ChooseSecondStore(bool refuseOwn, bool* own)
{
    return ChooseStoreFile(Man.DialogDir, refuseOwn, own);
}

bool TTblListForm::IsOwnStoreFile(const QString& file) const { return IsSameStoreFile(GetTblMan()->StoreName(), file); }

void TTblListForm::RefuseOwnStore(const QString& file)
{
    ErrorBox(T(MessageCaption), Format(TblString(TblMsg::FileInUse), {file}), false);
}

// Creates the item for a description read from another store and links the two. The item gets the
// fields that the columns need, and gets them before AddEntry, which computes the sort key from
// them. The rest stays in work, which is marked unsaved until the caller has it written.
TTblItem* TTblListForm::AddImported(TTblInfo& work)
{
    TTblItem* item = Man.GetItems().Add();
    item->Info.OwnerItem = item;
    item->Info.Alias = work.Alias;
    item->Info.Caption = work.Caption;
    item->Info.TableType = work.TableType;
    item->Info.Database = work.Database;
    item->Info.ServerKind = work.ServerKind;
    work.Unsaved = 1;
    work.OwnerItem = item;
    AddEntry(item);
    SetButtons(true);
    return item;
}

// Runs in three steps: choose the aliases in a list window of the second manager, read and confirm
// all of them, then write them one by one. A failure in the first two steps leaves this store as
// it was.
void TTblListForm::ImportBtnClick()
{
    // Descriptions from another file reach every user's tables: an administrator's command.
    try {
        RequireAdministratorRight();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    const QString file = ChooseSecondStore(true);
    if (file.isEmpty()) return;
    std::unique_ptr<TTblMan> second = OpenSecondManager(file);
    if (!second) return;
    QStringList aliases;
    try {
        // A place for a list and the import flag ask for a choice of several in a window that
        // cannot edit.
        if (!second->Execute(this, nullptr, &aliases, true)) return;
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // Everything chosen is read and its names checked before anything is written; its
    // scripts and expressions are shown, and the administrator accepts them or nothing is
    // imported.
    std::vector<std::unique_ptr<TTblInfo>> incoming;
    std::vector<const TTblInfo*> shown;
    try {
        for (const QString& alias : aliases) {
            auto work = std::make_unique<TTblInfo>();
            second->ReadTblInfo(alias, *work);
            // Its names reach the SQL of its table.
            CheckComparedTblNames(*work);
            // The plain pointer goes to the confirmation while incoming keeps ownership; moving
            // the unique_ptr does not move the description, so the pointer stays valid.
            shown.push_back(work.get());
            incoming.push_back(std::move(work));
        }
        if (!ConfirmTblImport(shown)) return;
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    for (size_t i = 0; i < incoming.size(); ++i) {
        TTblInfo& work = *incoming[i];
        const QString& alias = aliases[qsizetype(i)];
        // Asked before AddImported, which adds an item with this very alias and would make the
        // answer yes every time.
        const bool taken = Man.FindItem(alias) != nullptr;
        TTblItem* item = AddImported(work);
        if (taken) {
            InfoBox(T(MessageCaption), Format(TblString(TblMsg::AliasInUse), {alias}));
            bool saved = false;
            try {
                // With the alias taken, the editor opens on the imported description so that
                // another name can be given. If it is not saved, the new item is removed without a
                // question and the import goes on with the next alias.
                saved = Man.EditTblInfo(this, *item, false, &work);
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
            if ((!saved || item->Info.Unsaved) && SelectItem(item)) DelBtnClick(false);
            continue;
        }
        try {
            // A failure ends the import here: descriptions written earlier in the loop stay, and
            // the remaining ones are not added.
            Man.SaveTblInfo(work, true);
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            // The entry stays, its description unsaved: deleting it leaves the store alone.
            ShowAppException(e);
            return;
        }
    }
}

// Compares the current description with one from a chosen file. Without different, the same alias
// is looked up in another store. With different, the user picks the table as well, and the other
// side may be this manager's own list.
void TTblListForm::CompBtnClick(bool different)
{
    TTblItem* item = CurrentItem();
    if (!item) return;
    const QString alias = item->Alias();
    bool own = false;
    const QString file = ChooseSecondStore(!different, &own);
    if (!different && file.isEmpty()) return;
    std::unique_ptr<TTblMan> second;
    if (!file.isEmpty() && !own) {
        second = OpenSecondManager(file);
        if (!second) return;
    }
    // An empty file name or the own file leaves second null, and then both descriptions come from
    // Man. Otherwise other refers to the second manager and must not be used after it is reset.
    TTblMan& other = second ? *second : Man;
    QString otherAlias = alias;
    if (different) {
        if (!TblManWindows().PickTable) return;
        try {
            std::vector<TTblItem*> entries;
            int current = -1;
            for (const auto& entry : other.GetItems()) {
                if (current < 0 && entry->Alias().compare(alias, Qt::CaseInsensitive) == 0) current = int(entries.size());
                entries.push_back(entry.get());
            }
            // The picker works with positions in entries. An alias without a match leaves current
            // at -1, and the maximum turns that into 0, the first entry. A result outside the
            // range counts as no choice.
            const int chosen = TblManWindows().PickTable(this, entries, std::max(current, 0));
            if (chosen < 0 || chosen >= int(entries.size())) return;
            QApplication::processEvents();
            otherAlias = entries[size_t(chosen)]->Alias();
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
    }
    TTblInfo left, right;
    try {
        Man.ReadTblInfo(alias, left);
        other.ReadTblInfo(otherAlias, right);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // The name is taken before the second manager is destroyed, because other refers to it. Both
    // descriptions have been read by then, so the comparison no longer needs that manager.
    const QString otherName = StorePath(other.StoreName());
    second.reset();
    int result = 0;
    try {
        CompareTblDescriptions(left, right, StorePath(Man.StoreName()), otherName, result);
        // A result of 3 asks for the current description to be replaced by the other one; with
        // other results nothing is written.
        if (result != 3) return;
        // The other description under the current alias; the list shows its new texts.
        AcceptComparedTblInfo(Man, right, alias);
        SelectItem(item);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Compares the whole list with another store in two passes: first each description here against
// the one of the same alias there, then an offer to import those that exist only there.
// Replacements and imports are written as they are accepted, so stopping midway keeps those
// already made.
void TTblListForm::CompLBtnClick()
{
    const TTblItem* remembered = CurrentItem();
    const QString file = ChooseSecondStore(true);
    if (file.isEmpty()) return;
    std::unique_ptr<TTblMan> second = OpenSecondManager(file);
    if (!second) return;
    const QString leftName = StorePath(Man.StoreName());
    const QString rightName = StorePath(second->StoreName());
    TTblInfo left, right;
    // The state decides the closing message: 1 means nothing to report, 2 that a difference, an
    // error or an offer came up, and 0 that the user stopped, which ends without a message.
    int state = 1;
    bool rekeyed = false;
    // The list keeps its order while replaced descriptions change their texts; then it is
    // sorted and the entry that was current is current again.
    const auto settle = [&] {
        if (rekeyed) TblList->sortItems();
        if (QListWidgetItem* entry = EntryOf(remembered)) TblList->setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
    };
    // The items are collected first, so the walk does not depend on the rows while boxes are open
    // and events are processed.
    std::vector<TTblItem*> items;
    for (int i = 0; i < TblList->count(); ++i)
        if (TTblItem* item = ItemOf(TblList->item(i))) items.push_back(item);
    for (TTblItem* item : items) {
        // The comparison's answer: 0 stops the walk, 1 adds nothing to report, 2 and above count
        // as a difference, and 3 also replaces the description here. An exception becomes -1, and
        // its text is shown with a choice to go on or stop.
        int result = 1;
        QString error;
        try {
            left.Clear();
            right.Clear();
            Man.ReadTblInfo(item->Alias(), left);
            second->ReadTblInfo(item->Alias(), right);
            CompareTblDescriptions(left, right, leftName, rightName, result);
        } catch (const std::exception& e) {
            result = -1;
            error = MessageOf(e);
        }
        if (result == 0) {
            state = 0;
            break;
        }
        if (result < 0 && ListsBox(error, mbOK | mbCancel) == mrCancel) {
            state = 0;
            break;
        }
        if (result == 3) {
            try {
                AcceptComparedTblInfo(Man, right, item->Alias());
            } catch (const EAbort&) {
                settle();
                return;
            } catch (const std::exception& e) {
                // A replacement that could not be written ends the whole comparison.
                settle();
                ShowAppException(e);
                return;
            }
            if (SortColumn == 1)
                if (QListWidgetItem* entry = EntryOf(item)) {
                    // The replacement keeps the alias, so sorting by column 0 needs no new key.
                    // The caption may have changed, so its key is renewed, and the sort waits for
                    // settle.
                    entry->setText(item->Info.Caption);
                    rekeyed = true;
                    QApplication::processEvents();
                }
        }
        if (result >= 2 || result < 0) state = 2;
    }
    settle();
    // The descriptions only the other file has, offered one by one.
    if (state != 0) {
        // Aliases and captions are copied into a list of their own before the first question, so
        // imports made on the way do not affect which descriptions are offered.
        std::vector<std::pair<QString, QString>> offers;
        for (const auto& other : second->GetItems())
            if (!Man.FindItem(other->Alias())) offers.emplace_back(other->Alias(), other->Info.Caption);
        for (const auto& [alias, caption] : offers) {
            // Set for a refused offer too, since a description missing here is already a
            // difference.
            state = 2;
            const QString question =
                T(NewDescription) + alias + u'\n' + u'"' + caption + u'"' + u'\n' + T(AskImport);
            const int answer =
                ListsBox(question, mbYes | mbNo | mbCancel, TMsgKind::Confirmation, mrNo);
            // Cancel ends all offers, while No passes to the next one.
            if (answer == mrCancel) {
                state = 0;
                break;
            }
            if (answer != mrYes) continue;
            try {
                right.Clear();
                second->ReadTblInfo(alias, right);
                CheckComparedTblNames(right);
                // What it would run is shown first; refused, it is left out.
                if (!ConfirmTblImport({&right})) continue;
                TTblItem* item = Man.GetItems().Add();
                item->Info.OwnerItem = item;
                item->Info.Alias = alias;
                item->Info.Caption = right.Caption;
                right.Unsaved = 1;
                right.OwnerItem = item;
                // The list entry is added after the save succeeds, so a failed write has just the
                // manager's item to undo. The exception is thrown on to the handler below, which
                // shows it and asks whether to continue.
                try {
                    Man.SaveTblInfo(right, true);
                } catch (...) {
                    // Not written: the new item leaves the list again.
                    Man.DeleteTblInfo(item);
                    throw;
                }
                AddEntry(item);
                SetButtons(true);
            } catch (const std::exception& e) {
                if (ListsBox(MessageOf(e), mbOK | mbCancel) == mrCancel) {
                    state = 0;
                    break;
                }
            }
        }
    }
    second.reset();
    if (state == 1) ListsBox(T(NoDifferences), mbOK);
    if (state == 2) ListsBox(T(Finished), mbOK);
}

// ---- The manager's side ----

void InstallTblListForm()
{
    // Runs the list window for the manager. With neither result pointer it manages and returns
    // true once closed. With one it is a choice, of several if resultList is given, and returns
    // true only after OK; otherwise the caller's variables are left untouched.
    TblManWindows().ShowList = [](TTblMan& man, QObject* owner, QString* resultAlias, QStringList* resultList,
                                  bool importMode) {
        TTblListForm form(man, qobject_cast<QWidget*>(owner));
        form.setWindowTitle(Format(TblString(importMode ? TblMsg::ImportListCaption : TblMsg::ListCaption),
                                   {StorePath(man.StoreName())}));
        const bool choice = resultAlias || resultList;
        if (choice) {
            // Both settings come before exec, because the first show reads them to label and
            // enable the buttons.
            form.SetChoice(resultList != nullptr);
            form.SetViewOnly(importMode);
        }
        try {
            form.FillList();
        } catch (const EAbort&) {
            return false;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
        const int rc = form.exec();
        if (!choice) return true;
        if (rc != QDialog::Accepted) return false;
        if (resultList)
            *resultList = form.ChosenAliases();
        else
            *resultAlias = form.ChosenAlias;
        return true;
    };
    // "Мастер таблиц" of the menu and the tool bar, and the table-form list's button.
    // The dictionary is the administrator's, however the window is reached.
    SetCommandWindow(TCommandWindow::TableManager, [](const QString&) {
        try {
            RequireAdministratorRight();
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
        // No place for a result is passed, so the list opens for managing and not for a choice.
        GetTblMan()->Execute(nullptr, nullptr, nullptr, false);
        return true;
    });
}
