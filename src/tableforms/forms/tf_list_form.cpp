/*
 * Shows the list of table-form descriptions, from which they are created, edited, deleted, opened,
 * imported and compared, and provides the choosers that designers use for alias and type values.
 * ShowTfListWindow sets the mode, fills the rows, runs the dialog and hands back the choice. A row
 * holds just a pointer to the manager's entry, so entry and row must be added and removed
 * together. Import and comparison open a second manager on another file, load what they need and
 * write through this window's manager. Failures are shown here, while EAbort mostly ends an action
 * silently.
 */
#include "tableforms/forms/tf_list_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_list_messages.h"
#include "tableforms/tf_compare.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man_messages.h"
#include "tableforms/tt_man.h"
#include "tableforms/tt_messages.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_man.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace TfListText;

constexpr int kHelpContext = 16;
constexpr int kMaxPropertyText = 29;
// The role under which a row carries its entry's address; both the panel's column texts and
// EntryOf read it back.
enum Role { EntryRole = Qt::UserRole + 1 };

// The pointer is not owned and travels as void*, so it must be cast back to the very type AddRow
// stored. A null row gives null, which lets callers pass currentItem() unchecked.
TTfItem* EntryOf(const QListWidgetItem* row)
{
    return row ? static_cast<TTfItem*>(row->data(EntryRole).value<void*>()) : nullptr;
}

// QListWidget sorts by a row's text, so this text is the sort key: column 1 gives the title, 2 the
// table's alias, and anything else the form's alias.
QString SortKey(const TTfItem& entry, int column)
{
    return column == 1 ? entry.Title : column == 2 ? entry.TblAlias : entry.TfAlias;
}

// The name of a store as the comparison's header shows it.
QString StorePath(const QString& storeName) { return ResolveDatPath(storeName); }

// A file names the program's own store however its path is spelt.
bool IsOwnStore(const QString& file) { return IsSameStoreFile(GetTfMan()->StoreName, file); }

// A question whose details list what the descriptions would run for every user.
int AskWithDetails(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text,
                   const QString& details, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setObjectName(QStringLiteral("ImportQuestion"));
    if (!details.isEmpty()) box.setDetailedText(details);
    box.setDefaultButton(byDefault);
    // A message box lays itself out in a grid. A spacer in a new last row across all columns
    // widens it to 60 average characters: at 7 pixels each, at least 420.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(box.fontMetrics().averageCharWidth() * 60, 0, QSizePolicy::Minimum,
                                      QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(T(Yes));
    if (QAbstractButton* b = box.button(QMessageBox::No)) b->setText(T(No));
    if (QAbstractButton* b = box.button(QMessageBox::Cancel)) b->setText(T(CancelBtn));
    // Qt adds the details button itself and gives it no standard button code, so it has to be
    // found by its role.
    for (QAbstractButton* b : box.buttons())
        if (box.buttonRole(b) == QMessageBox::ActionRole) b->setText(T(DetailsBtn));
    return box.exec();
}

// A second manager on a chosen description file, its list read; null when the store did not
// open (the store has said why) or the list could not be read (shown).
std::unique_ptr<TTfMan> OpenSecondManager(const QString& file)
{
    auto second = std::make_unique<TTfMan>();
    // The store name must be set before LoadList, which reads the list of that store.
    second->StoreName = file;
    try {
        second->LoadList();
    } catch (const EAbort&) {
        return nullptr;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return nullptr;
    }
    return second;
}

int ListsBox(const QString& text, int buttons, TMsgKind kind = TMsgKind::Information)
{
    return GetPrompts().Message(kind, T(ListsCaption), text, buttons, mrOk);
}

}  // namespace

namespace {

// The order of the sections is the column number used in SortKey and in the panel's text list.
// Changing it means changing those two as well, and the widths stand in the same order.
TStoreListForm::TSettings ListSettings()
{
    TStoreListForm::TSettings s;
    s.Sections = {T(AliasSection), T(TitleSection), T(TableSection)};
    s.SectionWidths = {100, 222, 82};
    s.ListName = QStringLiteral("TfList");
    s.FileDialog.Title = T(OpenTitle);
    s.FileDialog.FileName = T(OpenFileName);
    s.FileDialog.DefaultExt = T(OpenExt);
    s.FileDialog.Filter = T(OpenFilter);
    return s;
}

}  // namespace

TTfListForm::TTfListForm(TTfMan& man, QWidget* owner) : TStoreListForm(ListSettings(), owner), Man(man)
{
    setObjectName(QStringLiteral("TTfListForm"));
    setWindowTitle(T(Caption));
    Man.ListWindow = this;

    QFrame* listPanel = MakeListPanel([](const QModelIndex& index) {
        const auto* entry = static_cast<const TTfItem*>(index.data(EntryRole).value<void*>());
        return entry ? QStringList{entry->TfAlias, entry->Title, entry->TblAlias} : QStringList{};
    });
    TfList = List();
    // From here on a row moves to its sorted place as it is added, so a row's index must not be
    // kept across an insertion.
    TfList->setSortingEnabled(true);

    auto* commands = new QWidget(this);
    commands->setObjectName(QStringLiteral("PanelCommands"));
    // The captions are qualified because inside the class the button members of the same names
    // hide the text constants.
    NewBtn = CommandButton("NewBtn", TfListText::NewBtn, commands);
    NewFromBtn = CommandButton("NewFromBtn", TfListText::NewFromBtn, commands);
    ChngBtn = CommandButton("ChngBtn", TfListText::ChngBtn, commands);
    DelBtn = CommandButton("DelBtn", TfListText::DelBtn, commands);
    ImportBtn = CommandButton("ImportBtn", TfListText::ImportBtn, commands);
    CompBtn = CommandButton("CompBtn", TfListText::CompBtn, commands);
    CompDBtn = CommandButton("CompDBtn", TfListText::CompDBtn, commands);
    CompLBtn = CommandButton("CompLBtn", TfListText::CompLBtn, commands);
    TblManBtn = CommandButton("TblManBtn", TfListText::TblManBtn, commands);
    auto* commandLayout = new QVBoxLayout(commands);
    commandLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {NewBtn, NewFromBtn, ChngBtn, DelBtn}) commandLayout->addWidget(b);
    commandLayout->addSpacing(10);
    commandLayout->addWidget(ImportBtn);
    commandLayout->addSpacing(10);
    for (QPushButton* b : {CompBtn, CompDBtn, CompLBtn}) commandLayout->addWidget(b);
    commandLayout->addSpacing(10);
    commandLayout->addWidget(TblManBtn);
    commandLayout->addStretch();
    // These need a current entry, so they start off; showEvent turns them on through
    // EnableCommands once the list has a row.
    NewFromBtn->setEnabled(false);
    ChngBtn->setEnabled(false);
    DelBtn->setEnabled(false);
    ChngBtn->setDefault(true);
    SetKeyButtons(NewBtn, DelBtn);

    PanelExit = new QWidget(this);
    PanelExit->setObjectName(QStringLiteral("PanelExit"));
    ExitBtn = CommandButton("ExitBtn", TfListText::ExitBtn, PanelExit);
    HelpBtn = CommandButton("HelpBtn", TfListText::HelpBtn, PanelExit);
    OpenBtn = CommandButton("OpenBtn", TfListText::OpenBtn, PanelExit);
    auto* exitLayout = new QVBoxLayout(PanelExit);
    exitLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {OpenBtn, HelpBtn, ExitBtn}) exitLayout->addWidget(b);

    PanelOk = new QWidget(this);
    PanelOk->setObjectName(QStringLiteral("PanelOk"));
    OkBtn = CommandButton("OkBtn", TfListText::OkBtn, PanelOk);
    CancelBtn = CommandButton("CancelBtn", TfListText::CancelBtn, PanelOk);
    HelpBtn2 = CommandButton("HelpBtn2", TfListText::HelpBtn2, PanelOk);
    auto* okLayout = new QVBoxLayout(PanelOk);
    okLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {OkBtn, CancelBtn, HelpBtn2}) okLayout->addWidget(b);
    // The two button panels share one place: the exit panel shows for ordinary work, and SetMode
    // swaps in this one when the window is used for choosing.
    PanelOk->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(commands);
    right->addStretch();
    right->addWidget(PanelExit);
    right->addWidget(PanelOk);
    auto* left = new QVBoxLayout;
    left->addWidget(NumItemsLabel);
    left->addWidget(listPanel);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addSpacing(6);
    layout->addLayout(right);
    // The window keeps the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Header, &QHeaderView::sectionClicked, this, &TTfListForm::HeaderSectionClick);
    connect(TfList, &QListWidget::itemSelectionChanged, this, &TTfListForm::TfListClick);
    connect(TfList, &QListWidget::itemDoubleClicked, this, &TTfListForm::TfListDblClick);
    connect(NewBtn, &QPushButton::clicked, this, &TTfListForm::NewBtnClick);
    connect(NewFromBtn, &QPushButton::clicked, this, &TTfListForm::NewFromBtnClick);
    connect(ChngBtn, &QPushButton::clicked, this, &TTfListForm::ChngBtnClick);
    connect(DelBtn, &QPushButton::clicked, this, [this] { DeleteCurrent(true, true); });
    connect(ImportBtn, &QPushButton::clicked, this, &TTfListForm::ImportBtnClick);
    connect(CompBtn, &QPushButton::clicked, this, &TTfListForm::CompBtnClick);
    connect(CompDBtn, &QPushButton::clicked, this, &TTfListForm::CompDBtnClick);
    connect(CompLBtn, &QPushButton::clicked, this, &TTfListForm::CompLBtnClick);
    connect(TblManBtn, &QPushButton::clicked, this, &TTfListForm::TblManBtnClick);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TTfListForm::HelpBtnClick);
    connect(HelpBtn2, &QPushButton::clicked, this, &TTfListForm::HelpBtnClick);
    connect(OpenBtn, &QPushButton::clicked, this, &TTfListForm::OpenBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TTfListForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TTfListForm::~TTfListForm()
{
    // Cleared only while it still points here, so that another list window registered on the same
    // manager meanwhile keeps its registration.
    if (Man.ListWindow == this) Man.ListWindow = nullptr;
}

// Must run before the window is shown, because showEvent reads ViewOnly and the multiple-choice
// flag to set up buttons and selection. Several lines count only together with Choice; without
// Choice the window stays in its ordinary, single-selection form.
void TTfListForm::SetMode(const TTfListArgs& args)
{
    setWindowTitle(args.Caption);
    ViewOnly = args.ViewOnly;
    several_ = args.Choice && args.SeveralLines;
    if (args.Choice) {
        PanelExit->hide();
        PanelOk->show();
        ChngBtn->setDefault(false);
        OkBtn->setDefault(true);
    }
    TfList->setSelectionMode(several_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// A single choice comes from the alias OkBtnClick stored, so it is empty until then. A multiple
// choice is read from the selected rows, in the list's current sort order and not in the order of
// clicking.
QStringList TTfListForm::ChosenAliases() const
{
    if (!several_) return ChosenAlias.isEmpty() ? QStringList{} : QStringList{ChosenAlias};
    QStringList aliases;
    for (int i = 0; i < TfList->count(); ++i)
        if (TfList->item(i)->isSelected())
            if (const TTfItem* entry = EntryOf(TfList->item(i))) aliases << entry->TfAlias;
    return aliases;
}

void TTfListForm::FillRows()
{
    QStringList aliases;
    std::vector<TTfItem*> entries;
    Man.FillAliases(aliases, &entries);
    TfList->clear();
    for (TTfItem* entry : entries) AddRow(entry);
}

void TTfListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event whenever the window appears again; without this guard a later one
    // would move the current row back to the first and reset the buttons.
    if (shown_) return;
    shown_ = true;
    RefreshCount();
    if (ViewOnly) ChngBtn->setText(T(ViewBtn));
    if (TfList->count() == 0) {
        EnableCommands(false);
        // EnableCommands returns early when the state does not change, so a view-only window
        // switches these off itself.
        if (ViewOnly)
            for (QPushButton* b : {NewBtn, ImportBtn, OpenBtn, TblManBtn, CompBtn, CompDBtn, CompLBtn})
                b->setEnabled(false);
    } else {
        // In multiple choice the first row is current but not chosen: the user chooses.
        TfList->setCurrentRow(0, several_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
        EnableCommands(true);
        TfList->setFocus();
    }
    // The table dictionary's list is reached through its own window; without one the button
    // has nothing to open.
    if (!HasCommandWindow(TCommandWindow::TableManager)) TblManBtn->setEnabled(false);
    // In multiple choice nothing is selected yet, so OK waits for TfListClick to see a selection.
    const bool ok = TfList->count() > 0 && !several_;
    OkBtn->setEnabled(ok);
    // isVisibleTo tells whether the panel was hidden on purpose, whatever the state of the window
    // itself. OK thus becomes the default button only in choice mode, and otherwise the change
    // button keeps that role.
    OkBtn->setDefault(ok && PanelOk->isVisibleTo(this));
}

TTfItem* TTfListForm::CurrentEntry() const
{
    return EntryOf(TfList->currentItem());
}

// The entry must already belong to the manager's list, as the row merely points to it. The list
// widget owns the row, and the returned pointer stays valid when sorting moves it.
QListWidgetItem* TTfListForm::AddRow(TTfItem* entry)
{
    auto* row = new QListWidgetItem(SortKey(*entry, SortColumn));
    row->setData(EntryRole, QVariant::fromValue(static_cast<void*>(entry)));
    TfList->addItem(row);
    return row;
}

// Compares addresses rather than aliases, since during an import two entries may bear the same
// alias for a while. Null means that the entry has no row.
QListWidgetItem* TTfListForm::RowOf(const TTfItem* entry) const
{
    for (int i = 0; i < TfList->count(); ++i)
        if (EntryOf(TfList->item(i)) == entry) return TfList->item(i);
    return nullptr;
}

bool TTfListForm::SelectEntry(const TTfItem* entry)
{
    QListWidgetItem* row = RowOf(entry);
    if (!row) return false;
    TfList->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
    TfList->scrollToItem(row);
    return true;
}

// To be called after an entry's texts changed: the new key may belong elsewhere, so the list is
// sorted again and the row made current and scrolled to. In multiple choice the other selected
// rows stay selected.
void TTfListForm::RefreshRow(QListWidgetItem* row)
{
    const TTfItem* entry = EntryOf(row);
    if (!entry) return;
    row->setText(SortKey(*entry, SortColumn));
    TfList->sortItems();
    TfList->setCurrentItem(row, several_ ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
    if (several_) row->setSelected(true);
    TfList->scrollToItem(row);
}

void TTfListForm::RefreshCurrentRow()
{
    if (QListWidgetItem* row = TfList->currentItem()) RefreshRow(row);
}

void TTfListForm::RefreshCount()
{
    ShowCount(ItemCountText(TfList->count()));
}

void TTfListForm::EnableCommands(bool enable)
{
    // A repeated call with the same state changes nothing, so callers may call it after each added
    // row.
    if (enable == CommandsEnabled) return;
    CommandsEnabled = enable;
    // View-only keeps the changing commands off whatever `enable` says; just the change button,
    // captioned as a view button by showEvent, follows it. In the ordinary mode New, Import and
    // the table list are left alone, so an empty list can still be filled.
    if (ViewOnly) {
        for (QPushButton* b : {NewBtn, NewFromBtn, DelBtn, ImportBtn, OpenBtn, TblManBtn, CompBtn, CompDBtn, CompLBtn})
            b->setEnabled(false);
    } else {
        for (QPushButton* b : {NewFromBtn, DelBtn, OpenBtn, CompBtn, CompDBtn, CompLBtn}) b->setEnabled(enable);
    }
    ChngBtn->setEnabled(enable);
}

void TTfListForm::TfListClick()
{
    // With single selection the OK button is settled by showEvent and does not follow clicks.
    if (!several_) return;
    RefreshCount();
    const bool any = !TfList->selectedItems().isEmpty();
    OkBtn->setEnabled(any);
    OkBtn->setDefault(any);
}

void TTfListForm::TfListDblClick() { EditCurrent(); }

void TTfListForm::HeaderSectionClick(int section)
{
    if (section == SortColumn || section < 0 || section > 2) return;
    // The current and selected rows are remembered by their entries before the order changes, and
    // found again through RowOf afterwards.
    const TTfItem* current = EntryOf(TfList->currentItem());
    std::vector<const TTfItem*> selected;
    for (QListWidgetItem* row : TfList->selectedItems()) selected.push_back(EntryOf(row));
    // With sorting on, changing a row's text would move it at once, and a loop by index could then
    // skip some rows and visit others twice.
    TfList->setSortingEnabled(false);
    for (int i = 0; i < TfList->count(); ++i)
        if (const TTfItem* entry = EntryOf(TfList->item(i))) TfList->item(i)->setText(SortKey(*entry, section));
    TfList->setSortingEnabled(true);
    TfList->sortItems();
    SortColumn = section;
    // Clearing and restoring the selection would otherwise call TfListClick halfway, which would
    // see no selection and switch OK off. The selection ends as it began, so the button's state
    // still fits.
    const QSignalBlocker quiet(TfList);
    TfList->clearSelection();
    if (QListWidgetItem* row = RowOf(current))
        TfList->setCurrentItem(row, several_ ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
    if (several_)
        for (const TTfItem* entry : selected)
            if (QListWidgetItem* row = RowOf(entry)) row->setSelected(true);
    if (QListWidgetItem* row = TfList->currentItem()) TfList->scrollToItem(row);
}

void TTfListForm::NewBtnClick() { StartNew(QString()); }

void TTfListForm::NewFromBtnClick()
{
    if (const TTfItem* current = CurrentEntry()) StartNew(current->TfAlias);
}

// Entry and row are made before the designer opens because EditCurrent works on the current row.
// If the entry is still new when the designer closes, EditCurrent removes both again. An empty
// `from` starts a blank description.
void TTfListForm::StartNew(const QString& from)
{
    // A new entry with an alias makes the designer start from that description.
    TTfItem* entry = Man.GetList().Add();
    entry->TfAlias = from;
    QListWidgetItem* row = AddRow(entry);
    TfList->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
    RefreshCount();
    EnableCommands(true);
    EditCurrent();
}

void TTfListForm::ChngBtnClick() { EditCurrent(); }

void TTfListForm::EditCurrent()
{
    TTfItem* entry = CurrentEntry();
    if (!entry) return;
    try {
        TWaitCursor wait;
        Man.EditInfo(this, *entry, ViewOnly);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // A description never saved leaves no row behind.
    if (entry->IsNew && RowOf(entry)) {
        // DeleteCurrent works on the current row, so this entry's row is made current first. Both
        // arguments are false: there is nothing in the store to delete and nothing to ask.
        TfList->setCurrentItem(RowOf(entry));
        DeleteCurrent(false, false);
    }
}

void TTfListForm::DelBtnClick() { DeleteCurrent(true, true); }

// Removes the entry first and the row last, so that a deletion the manager refuses leaves both in
// place. With `fromStore` false, or for an entry never saved, just the manager's list loses it.
// After that step `entry` must not be used any more.
void TTfListForm::DeleteCurrent(bool ask, bool fromStore)
{
    QListWidgetItem* row = TfList->currentItem();
    TTfItem* entry = EntryOf(row);
    if (!entry) return;
    if (ask && GetPrompts().Message(TMsgKind::Confirmation, T(DeleteCaption), T(DeleteQuestion), mbYes | mbNo,
                                    mrNo) != mrYes)
        return;
    if (fromStore && !entry->IsNew) {
        try {
            Man.DeleteItem(entry);
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
    } else {
        Man.GetList().Remove(entry);
    }
    const int index = TfList->row(row);
    // takeItem hands the row over without freeing it, hence the delete.
    delete TfList->takeItem(index);
    RefreshCount();
    if (TfList->count() == 0) {
        EnableCommands(false);
        return;
    }
    // The row that moved up into the gap becomes current, or the new last one. Of five rows,
    // deleting index 2 selects index 2 again, and deleting index 4 selects min(4, 4 - 1) = 3.
    TfList->setCurrentRow(std::min(index, TfList->count() - 1), QItemSelectionModel::ClearAndSelect);
}

void TTfListForm::OkBtnClick()
{
    if (const TTfItem* entry = CurrentEntry()) ChosenAlias = entry->TfAlias;
    // An empty alias, as a new entry has, cannot be a single choice, and the window stays open. In
    // multiple choice the selected rows are read later by ChosenAliases.
    if (!several_ && ChosenAlias.isEmpty()) return;
    accept();
}

void TTfListForm::OpenBtnClick()
{
    TTfItem* entry = CurrentEntry();
    if (!entry) return;
    // The list closes when the form has opened; otherwise it stays and takes the focus back.
    if (Man.ShowForm(nullptr, entry, nullptr, false))
        accept();
    else
        TfList->setFocus();
}

void TTfListForm::HelpBtnClick() { ShowHelp(kHelpContext); }

void TTfListForm::TblManBtnClick() { OpenCommandWindow(TCommandWindow::TableManager); }

void TTfListForm::InsertKey() { NewBtnClick(); }

void TTfListForm::DeleteKey() { DeleteCurrent(true, true); }

void TTfListForm::HelpKey() { HelpBtnClick(); }

QString TTfListForm::ChooseDescriptionFile(bool refuseOwn, bool* own)
{
    return ChooseStoreFile(Man.ImportDir, refuseOwn, own);
}

bool TTfListForm::IsOwnStoreFile(const QString& file) const { return IsOwnStore(file); }

void TTfListForm::RefuseOwnStore(const QString& file)
{
    ErrorBox(T(MessageCaption), TtMsg::Text(TtMsg::FileInUse).arg(file));
}

// Works in stages: check the right, choose a file, choose descriptions in it, load them all, ask
// once, then write. Leaving at a stage before the last has changed nothing in this manager.
void TTfListForm::ImportBtnClick()
{
    try {
        RequireAdministratorRight();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    const QString file = ChooseDescriptionFile(true);
    if (file.isEmpty()) return;
    std::unique_ptr<TTfMan> source = OpenSecondManager(file);
    if (!source) return;
    QString chosen;
    QStringList aliases;
    try {
        // The second manager shows a list of its own and returns the chosen aliases; closing it
        // without a choice ends the import.
        if (!source->ShowManager(this, &chosen, &aliases, true, true) || aliases.isEmpty()) return;
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // Everything chosen is read before anything is written, and what it would run is shown
    // and confirmed once.
    std::vector<std::unique_ptr<TTfInfo>> loaded;
    QStringList details;
    try {
        for (const QString& alias : aliases) {
            auto info = std::make_unique<TTfInfo>();
            source->LoadInfo(alias, *info);
            details << TfImportDetails(*info);
            loaded.push_back(std::move(info));
        }
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // The loaded descriptions are separate objects, so the second manager can go before the
    // question and the writing.
    source.reset();
    if (AskWithDetails(this, QMessageBox::Question, windowTitle(),
                       T(ImportQuestion).arg(aliases.join(QStringLiteral(", ")), file), details.join(QStringLiteral("\n\n")),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // A false from ImportOne stops the rest, but descriptions imported before it remain. With
    // three chosen and the second failing, the first stays and the third is not tried.
    for (const auto& info : loaded)
        if (!ImportOne(*info)) break;
}

// A free alias is imported directly and gets its row. A taken one is added as a new entry and
// opened in the designer with the loaded contents. False comes only from a failed direct import; a
// description given up in the designer still returns true, so the next one follows.
bool TTfListForm::ImportOne(TTfInfo& info)
{
    // Tested before the new entry is added below, which bears the same alias and could itself be
    // found.
    const bool taken = Man.FindItem(info.TfAlias) != nullptr;
    if (!taken) {
        TTfItem* entry = nullptr;
        try {
            entry = Man.ImportInfo(info);
        } catch (const EAbort&) {
            return false;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
        QListWidgetItem* row = AddRow(entry);
        TfList->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
        RefreshCount();
        EnableCommands(true);
        return true;
    }
    TTfItem* entry = Man.GetList().Add();
    entry->TfAlias = info.TfAlias;
    entry->Title = info.Title;
    entry->TblAlias = info.TblAlias;
    // The description is tied to its new entry before EditInfo gets both, so that the designer
    // works on the imported contents as an unsaved description.
    info.IsNew = true;
    info.Item = entry;
    QListWidgetItem* row = AddRow(entry);
    TfList->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
    RefreshCount();
    EnableCommands(true);
    InfoBox(QString(), TfManString(15016).replace(QLatin1String("%s"), info.TfAlias));
    bool saved = false;
    try {
        saved = Man.EditInfo(this, *entry, false, &info);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (!saved || entry->IsNew) {
        // The designer may have left another row current, and DeleteCurrent would then remove the
        // wrong one.
        if (QListWidgetItem* own = RowOf(entry)) TfList->setCurrentItem(own);
        DeleteCurrent(false, false);
    }
    return true;
}

void TTfListForm::CompBtnClick() { Compare(false); }

void TTfListForm::CompDBtnClick() { Compare(true); }

// Without `different`, the current description is compared with the one of the same alias in
// another file. With it, the user picks the counterpart, which may also come from this manager's
// own store.
void TTfListForm::Compare(bool different)
{
    TTfItem* entry = CurrentEntry();
    if (!entry) return;
    const QString leftAlias = entry->TfAlias;
    bool own = false;
    const QString file = ChooseDescriptionFile(!different, &own);
    // With `different` an empty name does not end the command: as with the own store, `second`
    // stays null and the picker offers this manager's descriptions.
    if (!different && file.isEmpty()) return;
    std::unique_ptr<TTfMan> second;
    if (!file.isEmpty() && !own) {
        second = OpenSecondManager(file);
        if (!second) return;
    }
    TTfMan& right = second ? *second : Man;
    QString rightAlias = leftAlias;
    if (different) {
        TSelTfForm picker(this);
        TTfItem* preselect = nullptr;
        try {
            TTfCollect& list = right.GetList();
            for (int i = 0; i < list.Count(); ++i) picker.AddItem(list.GetItem(i));
            // The description of the same alias is offered first, else the first in the list, or
            // none when the list is empty.
            preselect = right.FindItem(leftAlias);
            if (!preselect && list.Count() > 0) preselect = list.GetItem(0);
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
        picker.SetSelectedItem(preselect);
        if (picker.exec() != QDialog::Accepted || !picker.SelectedItem()) return;
        rightAlias = picker.SelectedItem()->TfAlias;
    }
    TTfInfo left, compared;
    try {
        Man.LoadInfo(leftAlias, left);
        right.LoadInfo(rightAlias, compared);
        // Taken before the reset below, since `right` may refer to the second manager and must not
        // be touched once that is gone.
        const QString rightFile = StorePath(right.StoreName);
        second.reset();
        int mode = 0;
        CompareTfDescriptions(left, compared, StorePath(Man.StoreName), rightFile, mode);
        // The comparison reports through `mode`; at 3 the right-hand description is taken over
        // under the left entry's alias, and the row is refreshed because its title or table may
        // now differ.
        if (mode == 3) {
            AcceptComparedTfInfo(Man, compared, entry->TfAlias);
            if (QListWidgetItem* row = RowOf(entry)) RefreshRow(row);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Runs in two passes: first each saved description of this list against its namesake in the file,
// then the file's descriptions that this manager lacks, offered for import one by one.
void TTfListForm::CompLBtnClick()
{
    const TTfItem* remembered = CurrentEntry();
    const QString file = ChooseDescriptionFile(true);
    if (file.isEmpty()) return;
    std::unique_ptr<TTfMan> second = OpenSecondManager(file);
    if (!second) return;
    const QString leftFile = StorePath(Man.StoreName);
    TTfInfo left, right;
    // The outcome of the whole run: 0 stopped by the user, 1 nothing found, 2 something differed,
    // failed or was new. The second pass and the closing message depend on it.
    int state = 1;
    std::vector<TTfItem*> entries;
    // The entries are copied out first because RefreshRow sorts the list again during the pass,
    // and walking by row index could then miss or repeat some.
    for (int i = 0; i < TfList->count(); ++i) entries.push_back(EntryOf(TfList->item(i)));
    for (TTfItem* entry : entries) {
        if (!entry || entry->IsNew) continue;
        QString error;
        int result = 1;
        try {
            // Both descriptions are reused from one comparison to the next, so what the previous
            // one loaded is cleared first.
            left.Clear();
            right.Clear();
            Man.LoadInfo(entry->TfAlias, left);
            second->LoadInfo(entry->TfAlias, right);
            CompareTfDescriptions(left, right, leftFile, file, result);
        } catch (const std::exception& e) {
            result = -1;
            error = QString::fromUtf8(e.what());
        }
        if (result == 0) {
            state = 0;
            break;
        }
        // A failed takeover becomes -1, so it reaches the same error box as a failed comparison,
        // where OK goes on and Cancel ends the run.
        if (result == 3) {
            try {
                AcceptComparedTfInfo(Man, right, entry->TfAlias);
                if (QListWidgetItem* row = RowOf(entry)) RefreshRow(row);
            } catch (const std::exception& e) {
                result = -1;
                error = QString::fromUtf8(e.what());
            }
        }
        if (result < 0 && ListsBox(error, mbOK | mbCancel) == mrCancel) {
            state = 0;
            break;
        }
        // Results 1, 1, 3 leave 2, so the run ends with the finished message; 1 throughout leaves
        // 1 and reports no differences.
        if (result >= 2 || result < 0) state = 2;
    }
    if (!TfList->currentItem())
        if (QListWidgetItem* row = RowOf(remembered)) TfList->setCurrentItem(row);
    if (state >= 1) {
        try {
            TTfCollect& others = second->GetList();
            for (int i = 0; i < others.Count() && state >= 1; ++i) {
                const TTfItem* other = others.GetItem(i);
                // Aliases known here were dealt with in the first pass.
                if (Man.FindItem(other->TfAlias)) continue;
                // A description missing here is a difference in itself, so this holds even if the
                // user declines it.
                state = 2;
                try {
                    TTfInfo incoming;
                    second->LoadInfo(other->TfAlias, incoming);
                    const QString question = T(NewForm) + other->TfAlias + u'\n' + u'"' + other->Title + u'"' +
                                             u'\n' + T(AskImport);
                    const int answer =
                        AskWithDetails(this, QMessageBox::Question, T(ListsCaption), question, TfImportDetails(incoming),
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
                    // Cancel ends the run without a closing message, whereas No merely passes on
                    // to the next description. What was imported or taken over before stays.
                    if (answer == QMessageBox::Cancel) {
                        state = 0;
                        break;
                    }
                    if (answer != QMessageBox::Yes) continue;
                    TTfItem* entry = Man.ImportInfo(incoming);
                    QListWidgetItem* row = AddRow(entry);
                    TfList->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
                    RefreshCount();
                    EnableCommands(true);
                } catch (const std::exception& e) {
                    if (ListsBox(QString::fromUtf8(e.what()), mbOK | mbCancel, TMsgKind::Error) == mrCancel) {
                        state = 0;
                        break;
                    }
                }
            }
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    second.reset();
    if (state == 1) ListsBox(T(NoDifferences), mbOK);
    if (state == 2) ListsBox(T(Finished), mbOK);
}

// The list behind the manager.
bool ShowTfListWindow(QObject* owner, const TTfListArgs& args, QStringList& chosen)
{
    // Without a manager in the arguments the list shows the program's own one.
    TTfMan& man = args.Man ? *args.Man : *GetTfMan();
    TTfListForm form(man, qobject_cast<QWidget*>(owner));
    form.SetMode(args);
    try {
        form.FillRows();
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    if (form.exec() != QDialog::Accepted) return false;
    // Outside choice mode, or when the dialog is not accepted, the caller's list is left as it
    // was.
    if (args.Choice) chosen = form.ChosenAliases();
    return true;
}

// The designers' choosers.

namespace {

// Cuts a property's text to 29 characters, so a text of 35 is looked up and compared by its first
// 29.
QString PropertyText(const QString& text) { return text.left(kMaxPropertyText); }

}  // namespace

// An alias that exists opens its description for editing; a blank or unknown one opens the list to
// choose from. True asks the caller to take notice, and `text` changes only when there is a
// different alias.
bool EditTfAliasValue(QString& text, bool isControl, QObject* owner)
{
    const QString current = PropertyText(text);
    TTfMan& man = *GetTfMan();
    try {
        if (TTfItem* entry = current.trimmed().isEmpty() ? nullptr : man.FindItem(current)) {
            const QString before = entry->TfAlias;
            const bool ok = man.EditInfo(owner, *entry, false);
            const bool changed = entry->TfAlias != before;
            if (changed) text = entry->TfAlias;
            // A rename counts for both kinds of caller. An edit that kept the alias counts only
            // for a control, so with `isControl` false it returns false even if the designer
            // returned true.
            return changed || (isControl && ok);
        }
        QString chosen;
        if (!man.ShowManager(owner, &chosen, nullptr, true, false) || chosen.isEmpty() || chosen == current)
            return false;
        text = chosen;
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return false;
}

// The wizard works on a copy that starts with the present value, so a refusal or an error leaves
// `text` untouched. Accepting the same type again still returns true.
bool EditTblTypeValue(QString& text, QObject* owner)
{
    QString chosen = PropertyText(text);
    try {
        if (!ShowTableTypesWizard(*GetTTypeMan(), owner, &chosen, nullptr, false)) return false;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    text = chosen;
    return true;
}

bool EditTblAliasValue(QString& text, QObject* owner)
{
    try {
        // The present alias is passed along with the request; a null item means no choice and
        // leaves the text as it is.
        if (TTblItem* item = GetTblMan()->SelectTable(owner, QString(), PropertyText(text))) {
            text = item->Alias();
            return true;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return false;
}
