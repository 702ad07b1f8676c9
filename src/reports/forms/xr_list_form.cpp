/*
 * Shows the report templates of a manager as a sortable two-column list, either to manage them
 * (create, edit, delete, import, build) or to choose one or several for a caller. The rows carry
 * pointers to the manager's entries, so list and manager are changed together: a new entry is made
 * by the manager, given a row, selected, then edited or saved. Selection changes drive the
 * buttons, the counter and the caption. Import opens a second instance of the same dialog over a
 * temporary manager. The hooks installed at the end connect the dialog to the report manager and
 * the command window.
 */
#include "reports/forms/xr_list_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "reports/forms/template_dialogs.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_messages.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

using namespace XREditText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The entry's address is kept as an integer in the user data of column 0, where AddRow puts it. A
// null row gives a null entry, so callers may pass a current item that does not exist.
TXRItem* EntryOf(const QTreeWidgetItem* row)
{
    return row ? reinterpret_cast<TXRItem*>(row->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QString Fill1(const char16_t* pattern, const QString& value) { return T(pattern).replace(QLatin1String("%s"), value); }

}  // namespace

// View-only mode holds when the caller asks for it or when the user is not an administrator, so
// passing false does not by itself allow editing. The buttons' captions and states below depend on
// this combined flag, not on the argument.
TXRListForm::TXRListForm(QWidget* owner, TReportMan* man, bool choice, bool viewOnly, bool multiple, bool import)
    : QDialog(owner), man_(man), choice_(choice), viewOnly_(viewOnly || !ReportEditorIsAdministrator()),
      multiple_(multiple), import_(import)
{
    setObjectName(QStringLiteral("XRListForm"));
    setWindowTitle(T(ListCaption));
    RepList = new QTreeWidget(this);
    RepList->setObjectName(QStringLiteral("RepList"));
    RepList->setColumnCount(2);
    RepList->setHeaderLabels({QStringLiteral("Псевдоним"), QStringLiteral("Описание")});
    RepList->setRootIsDecorated(false);
    RepList->setUniformRowHeights(true);
    RepList->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    RepList->header()->setSectionsClickable(true);
    RepList->header()->setStretchLastSection(true);
    RepList->setColumnWidth(0, 160);
    NumItemsLabel = new QLabel(this);
    NumItemsLabel->setObjectName(QStringLiteral("NumItemsLabel"));

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // QDialog moves the default role to a focused auto-default button. With that off, Enter
        // stays with the button given setDefault below.
        b->setAutoDefault(false);
        return b;
    };
    NewBtn = button("NewBtn", QStringLiteral("&Новый отчет..."));
    ChngBtn = button("ChngBtn", viewOnly_ ? QStringLiteral("Просмотр...") : QStringLiteral("&Редактировать..."));
    DelBtn = button("DelBtn", QStringLiteral("&Удалить шаблон"));
    ImportBtn = button("ImportBtn", QStringLiteral("&Импорт шаблона..."));
    ExecBtn = button("ExecBtn", QStringLiteral("Построить &отчет..."));
    bDatFiles = button("bDatFiles", QStringLiteral("&Сервис..."));
    ExitBtn = button("ExitBtn", QStringLiteral("&Выход"));
    BitBtn2 = button("BitBtn2", QStringLiteral("&Справка"));
    OkBtn = button("OkBtn", QStringLiteral("OK"));
    CancelBtn = button("CancelBtn", QStringLiteral("Отмена"));
    BitBtn3 = button("BitBtn3", QStringLiteral("Справка"));
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {NewBtn, ChngBtn, DelBtn, ImportBtn, ExecBtn, bDatFiles}) side->addWidget(b);
    side->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NumItemsLabel, 1);
    // The management panel or the choice panel.
    for (QPushButton* b : {ExitBtn, BitBtn2}) {
        bottom->addWidget(b);
        // Both button sets are created in either mode and one is hidden, so the rest of the code
        // can use OkBtn or ExitBtn without checking for null.
        b->setVisible(!choice_);
    }
    for (QPushButton* b : {OkBtn, CancelBtn, BitBtn3}) {
        bottom->addWidget(b);
        b->setVisible(choice_);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(RepList, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(780, 460);

    // The service button needs a manager that works with several stores. The import picker sets
    // MultiStore to false and is view-only, so it is hidden there on both counts.
    bDatFiles->setVisible(man_->MultiStore && !viewOnly_);
    if (choice_) OkBtn->setDefault(true);
    else ChngBtn->setDefault(true);

    // The commands run through Guarded because an exception must not leave a slot into Qt's event
    // loop.
    connect(NewBtn, &QPushButton::clicked, this, [this] { Guarded([this] { NewClick(); }); });
    connect(ChngBtn, &QPushButton::clicked, this, [this] { Guarded([this] { EditEntry(CurrentEntry()); }); });
    connect(RepList, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click bypasses the button, so its enabled state is checked here. It opens the
        // template in choice mode too; it does not confirm the choice.
        if (ChngBtn->isEnabled()) Guarded([this] { EditEntry(CurrentEntry()); });
    });
    connect(DelBtn, &QPushButton::clicked, this, [this] { Guarded([this] { DelClick(); }); });
    connect(ExecBtn, &QPushButton::clicked, this, [this] { Guarded([this] { ExecClick(); }); });
    connect(ImportBtn, &QPushButton::clicked, this, [this] { Guarded([this] { ImportClick(); }); });
    connect(bDatFiles, &QPushButton::clicked, this, [this] { Guarded([this] { DatFilesClick(); }); });
    connect(OkBtn, &QPushButton::clicked, this, &TXRListForm::OkClick);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* help : {BitBtn2, BitBtn3})
        connect(help, &QPushButton::clicked, this, [] { ShowHelp(37, T(HelpFile)); });
    connect(RepList->header(), &QHeaderView::sectionClicked, this, &TXRListForm::SortBy);
    connect(RepList, &QTreeWidget::itemSelectionChanged, this, [this] {
        UpdateButtons();
        UpdateCounter();
        UpdateCaption();
    });

    // Filling comes last: it selects a row and updates the buttons, label and caption, all of
    // which must exist by then.
    Fill();
}

// Runs a command and shows a std::exception instead of letting it out. The steps of the action
// after the throw are skipped, including its own cursor reset, which is why the arrow cursor is
// restored here before the message.
void TXRListForm::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        SetArrowCursor();
        ShowAppException(e);
    }
}

TXRItem* TXRListForm::CurrentEntry() const
{
    QTreeWidgetItem* row = RepList->currentItem();
    // A row can be current without being selected: Fill leaves the first row so when several may
    // be chosen, and Ctrl+click can deselect the current row. Such a row counts as no entry, so no
    // command acts on it.
    return row && row->isSelected() ? EntryOf(row) : nullptr;
}

// The row refers to the entry and does not own it: deleting the row leaves the entry alone, and an
// entry dropped by the manager needs its row removed as well.
QTreeWidgetItem* TXRListForm::AddRow(TXRItem* item)
{
    auto* row = new QTreeWidgetItem({item->Alias, item->Caption});
    row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    row->setToolTip(1, item->Caption);
    RepList->addTopLevelItem(row);
    return row;
}

void TXRListForm::RemoveRow(TXRItem* item)
{
    // Rows are matched by address alone, without reading the entry. takeTopLevelItem hands the row
    // over to the caller, hence the delete; the loop ends at once because the indexes after it
    // have shifted.
    for (int i = 0; i < RepList->topLevelItemCount(); ++i)
        if (EntryOf(RepList->topLevelItem(i)) == item) {
            delete RepList->takeTopLevelItem(i);
            return;
        }
}

void TXRListForm::Fill()
{
    RepList->clear();
    QStringList texts;
    std::vector<TXRItem*> items;
    man_->FillAliasList(texts, items, false, true);
    for (TXRItem* item : items) AddRow(item);
    RepList->setSortingEnabled(true);
    // Sorting by mode_ keeps the column the user picked when the list is filled again after a
    // change of stores.
    RepList->sortByColumn(mode_, Qt::AscendingOrder);
    if (RepList->topLevelItemCount() > 0) {
        // Several are chosen by the user: none is selected at first.
        if (multiple_) RepList->setCurrentItem(RepList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        else RepList->setCurrentItem(RepList->topLevelItem(0));
        RepList->setFocus();
    }
    // Called directly because the selection signal may not come, for instance with an empty list
    // or with a current row set by NoUpdate.
    UpdateButtons();
    UpdateCounter();
    UpdateCaption();
}

void TXRListForm::UpdateButtons()
{
    const bool selected = CurrentEntry() != nullptr;
    // Stays available in view-only mode, where the same button opens the template for viewing.
    ChngBtn->setEnabled(selected);
    DelBtn->setEnabled(selected && !viewOnly_);
    ExecBtn->setEnabled(selected && !viewOnly_);
    NewBtn->setEnabled(!viewOnly_);
    ImportBtn->setEnabled(!viewOnly_);
    // With multiple choice OK follows the whole selection, while the other commands follow the
    // current row. If three rows are selected and one is deselected with Ctrl+click, that row is
    // current but unselected: editing is disabled, yet OK stays enabled for the other two.
    const bool any = multiple_ ? !RepList->selectedItems().isEmpty() : selected;
    OkBtn->setEnabled(any);
    OkBtn->setDefault(choice_ && any);
}

void TXRListForm::UpdateCounter()
{
    QString text = ItemCountText(RepList->topLevelItemCount());
    if (multiple_) text += T(SelectedCount) + QString::number(RepList->selectedItems().size());
    NumItemsLabel->setText(text);
}

void TXRListForm::UpdateCaption()
{
    const TXRItem* item = CurrentEntry();
    // Entries may come from different store files, so the caption follows the selected entry's
    // path and falls back to the manager's store when nothing is selected.
    const QString path = item ? item->DatPath : man_->StoreName;
    setWindowTitle(Fill1(import_ ? ImportCaption : ListFileCaption, path));
}

// Making the row current also selects it, so CurrentEntry returns this item afterwards. If no row
// holds the item, the selection stays as it was.
void TXRListForm::SelectEntry(TXRItem* item)
{
    for (int i = 0; i < RepList->topLevelItemCount(); ++i)
        if (EntryOf(RepList->topLevelItem(i)) == item) {
            RepList->setCurrentItem(RepList->topLevelItem(i));
            RepList->scrollToItem(RepList->topLevelItem(i));
        }
}

void TXRListForm::SortBy(int section)
{
    // A header click can flip Qt's own sort indicator to descending. Clicking the column already
    // in use therefore sorts it ascending again: with mode_ 0, a click on section 0 leaves the
    // order unchanged, while a click on section 1 makes mode_ 1.
    if (section == mode_ || section < 0 || section > 1) {
        RepList->sortByColumn(mode_, Qt::AscendingOrder);
        return;
    }
    // The current row stays current: the rows carry their entries through the sort.
    mode_ = section;
    RepList->sortByColumn(mode_, Qt::AscendingOrder);
    if (QTreeWidgetItem* row = RepList->currentItem()) RepList->scrollToItem(row);
}

void TXRListForm::keyPressEvent(QKeyEvent* event)
{
    // The keys test the buttons' enabled state, so Insert and Delete obey the same view-only and
    // selection rules as the mouse. Otherwise the key goes on to QDialog, which handles Escape and
    // Enter.
    if (event->key() == Qt::Key_Insert && NewBtn->isEnabled()) {
        Guarded([this] { NewClick(); });
        return;
    }
    if (event->key() == Qt::Key_Delete && DelBtn->isEnabled()) {
        Guarded([this] { DelClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- the commands ---

void TXRListForm::EditEntry(TXRItem* item, const TXRInfo* source)
{
    // Shared end of the create, edit and import paths; the item must already have its row. A
    // source, when given, is handed to the editor as the template's content and must outlive this
    // call.
    if (!item) return;
    SetWaitCursor();
    man_->EditReport(item, viewOnly_, source);
    SetArrowCursor();
    if (item->IsNew) {
        // A new template left unsaved leaves no entry.
        RemoveRow(item);
        man_->DeleteReport(item);
    } else {
        for (int i = 0; i < RepList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = RepList->topLevelItem(i);
            if (EntryOf(row) != item) continue;
            // The editor may have changed both texts. With sorting on, setting the text of the
            // sorted column can move the row at once, but the row pointer stays valid for the
            // second call.
            row->setText(0, item->Alias);
            row->setText(1, item->Caption);
        }
        RepList->sortByColumn(mode_, Qt::AscendingOrder);
        // The row may have landed elsewhere after the sort, so it is selected again and scrolled
        // into view.
        SelectEntry(item);
    }
    UpdateButtons();
    UpdateCounter();
    UpdateCaption();
}

void TXRListForm::NewClick()
{
    TXRCreatForm ask(this);
    ask.rbCurrent->setEnabled(ChngBtn->isEnabled() && CurrentEntry());
    if (ask.exec() != QDialog::Accepted) return;
    switch (ask.Kind()) {
    case 2: {
        // Taken before SelectEntry, since after that CurrentEntry would return the new item. The
        // new item is created with the same DatPath and starts with the same alias.
        TXRItem* current = CurrentEntry();
        if (!current) return;
        TXRItem* item = man_->NewItem(current->DatPath);
        item->Kind = current->Kind;
        item->Alias = current->Alias;
        AddRow(item);
        SelectEntry(item);
        // The editor reads the current template into the new one.
        EditEntry(item);
        return;
    }
    case 3: {
        QString tfAlias;
        // Cancelling, an empty alias or a failed conversion returns before NewItem, so no entry or
        // row has to be undone.
        if (!GetTfMan()->ShowManager(this, &tfAlias, nullptr, true, false) || tfAlias.isEmpty()) return;
        TXRInfo info;
        if (!info.FromTableForm(tfAlias)) return;
        TXRItem* item = man_->NewItem();
        item->Kind = 1;
        item->Alias = info.Alias;
        // The entry is filled from the converted form before AddRow, which copies alias and
        // caption into the row. The local info lives until EditEntry returns.
        item->Caption = info.Caption;
        item->TableAlias = info.TableAlias;
        item->TfAlias = info.TfAlias;
        info.IsNew = 1;
        AddRow(item);
        SelectEntry(item);
        EditEntry(item, &info);
        return;
    }
    default: {
        TXRItem* item = man_->NewItem();
        item->Kind = 1;
        AddRow(item);
        SelectEntry(item);
        EditEntry(item);
        return;
    }
    }
}

void TXRListForm::DelClick()
{
    TXRItem* item = CurrentEntry();
    if (!item || viewOnly_) return;
    // The prompt's default answer is No, and anything but Yes leaves the template in place.
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Attention), T(DeleteTemplateQuestion), mbYes | mbNo, mrNo) !=
        mrYes)
        return;
    // The position is noted before the row goes, so the selection can move to its neighbour. With
    // five rows, deleting index 4 leaves four and selects min(4, 3) = 3; deleting index 1 selects
    // the row that followed it. An emptied list selects nothing.
    const int index = RepList->indexOfTopLevelItem(RepList->currentItem());
    man_->DeleteReport(item);
    RemoveRow(item);
    if (RepList->topLevelItemCount() > 0)
        RepList->setCurrentItem(RepList->topLevelItem(std::min(index, RepList->topLevelItemCount() - 1)));
    UpdateButtons();
    UpdateCounter();
    UpdateCaption();
}

void TXRListForm::ExecClick()
{
    TXRItem* item = CurrentEntry();
    if (!item) return;
    SetWaitCursor();
    man_->Execute(item->Alias, this);
    SetArrowCursor();
}

void TXRListForm::OkClick()
{
    // With multiple choice the result is the list of selected aliases, and ChosenAlias also gets
    // the first of them. With nothing selected the dialog stays open in either mode.
    if (multiple_) {
        ChosenAliases.clear();
        for (QTreeWidgetItem* row : RepList->selectedItems()) ChosenAliases << EntryOf(row)->Alias;
        if (ChosenAliases.isEmpty()) return;
        ChosenAlias = ChosenAliases.front();
    } else {
        TXRItem* item = CurrentEntry();
        if (!item) return;
        ChosenAlias = item->Alias;
    }
    accept();
}

void TXRListForm::ImportClick()
{
    if (viewOnly_) return;
    TOpenFileArgs args;
    args.Title = T(ImportDialogTitle);
    args.FileName = QStringLiteral("Repman");
    args.DefaultExt = QStringLiteral("DAT");
    args.InitialDir = man_->ImportDir;
    args.Filter = QStringLiteral("(*.dat)|*.dat");
    const QString file = GetPrompts().OpenFileName(args);
    if (file.isEmpty()) return;
    // Remembered as soon as a file is picked, so the next import starts there even if this file is
    // refused.
    man_->ImportDir = QFileInfo(file).absolutePath();
    // The program's own store is not a source.
    TReportMan* own = GetReportMan();
    // The file is compared with the program manager's store, its default path if set, and the
    // store of the manager shown here, which may be a different one.
    if (IsSameStoreFile(own->StoreName, file) || (!own->DefaultPath.isEmpty() && IsSameStoreFile(own->DefaultPath, file)) ||
        IsSameStoreFile(man_->StoreName, file)) {
        ErrorBox(T(MessageCaption), Fill1(StoreInUse, file), false);
        return;
    }
    // Another's file: its kind is read before anything of it.
    QString kind;
    try {
        // A file the store cannot open is told by the store itself.
        if (!ReadStoreKind(file, kind)) return;
    } catch (const std::exception& e) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                             T(CannotOpenFile) + file + QStringLiteral("\n\n") + QString::fromUtf8(e.what()), mbOK, mrOk);
        return;
    }
    // An empty kind is let through; a file is refused here when it names a kind other than RE.
    if (!kind.isEmpty() && kind != QLatin1String("RE")) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(CannotOpenFile) + file + T(NoTemplatesInFile), mbOK,
                             mrOk);
        return;
    }
    // A temporary manager over the picked file, gone when the import ends. What is imported is
    // read into separate TXRInfo objects, and new entries are made in man_ from them.
    TReportMan source;
    source.StoreName = file;
    source.MultiStore = false;
    std::vector<std::unique_ptr<TXRInfo>> chosen;
    {
        source.Load();
        // The flags are choice, view-only, multiple and import: the picker shows OK and Cancel,
        // lets templates be viewed but not changed, and uses the import caption.
        TXRListForm pick(this, &source, true, true, true, true);
        if (pick.exec() != QDialog::Accepted) return;
        // Every chosen template is read before one is taken in: a damaged one stops the import.
        for (const QString& alias : pick.ChosenAliases) {
            auto info = std::make_unique<TXRInfo>();
            source.ReadReport(alias, *info);
            chosen.push_back(std::move(info));
        }
    }
    for (auto& info : chosen) {
        // Looked up before the new entry receives the same alias, so that the new entry cannot be
        // taken for an existing one.
        const bool taken = man_->Find(info->Alias) != nullptr;
        TXRItem* item = man_->NewItem();
        item->Kind = 1;
        item->Alias = info->Alias;
        item->Caption = info->Caption;
        item->TableAlias = info->TableAlias;
        item->TfAlias = info->TfAlias;
        info->IsNew = 1;
        info->Item = item;
        AddRow(item);
        SelectEntry(item);
        if (taken) {
            InfoBox(T(MessageCaption), Fill1(AliasTaken, info->Alias));
            // A taken alias sends the template to the editor instead of saving it directly. If the
            // user leaves it unsaved, EditEntry removes the row and the entry, and the loop goes
            // on to the next template.
            EditEntry(item, info.get());
        } else {
            man_->SaveReport(*info);
        }
    }
    UpdateButtons();
    UpdateCounter();
    UpdateCaption();
}

void TXRListForm::DatFilesClick()
{
    if (!man_->ChooseDatFiles()) return;
    const TXRItem* current = CurrentEntry();
    // Alias and path are copied as strings because the entry pointer may not survive the reload.
    const QString alias = current ? current->Alias : QString();
    const QString path = current ? current->DatPath : QString();
    man_->Loaded = false;
    man_->Load();
    Fill();
    for (int i = 0; i < RepList->topLevelItemCount(); ++i) {
        const TXRItem* item = EntryOf(RepList->topLevelItem(i));
        // Both are compared, as the same alias may occur in more than one store. Without a match,
        // the row Fill made current remains.
        if (item->Alias == alias && item->DatPath == path) RepList->setCurrentItem(RepList->topLevelItem(i));
    }
}

// --- opening ---

void InstallReportList()
{
    // Asking for an alias or a list turns on choice mode, and asking for a list also allows
    // several rows. On cancel the function returns false and leaves the caller's variables
    // untouched.
    ReportManServices().ShowList = [](TReportMan& man, QString* resultAlias, QStringList* resultList, bool importList) {
        const bool choice = resultAlias || resultList;
        TXRListForm form(QApplication::activeWindow(), &man, choice, false, resultList != nullptr, importList);
        if (form.exec() != QDialog::Accepted) return false;
        if (resultAlias) *resultAlias = form.ChosenAlias;
        if (resultList) *resultList = form.ChosenAliases;
        return true;
    };
    SetCommandWindow(TCommandWindow::ReportList, [](const QString&) {
        // Without result pointers the list is opened for managing templates, not for choosing. The
        // command reports true however the window was closed.
        GetReportMan()->ShowList(nullptr, nullptr, false);
        return true;
    });
}
