/*
 * Reads a whole procedure store into a box, closes the store file, and lets the user work on the
 * box's records by group. A command that writes opens the store again through WithStore for just
 * that work, then refills the lists it affects, logs the change and has the manager reload its own
 * list. The list rows hold bare pointers into the box, so a refill must follow whatever replaces
 * or removes records. Commands run from buttons or the Delete key go through Guarded, while direct
 * callers of the public methods get the exceptions themselves.
 */
#include "scripting/forms/bp_list_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/forms/group_edit_dlg.h"
#include "common/forms/import_items_dlg.h"
#include "common/forms/text_compare_forms.h"
#include "common/message_boxes.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "scripting/bp_box.h"
#include "scripting/bp_info.h"
#include "scripting/bp_list_messages.h"
#include "scripting/bp_man.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace BPListMsg;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The row carries the record's address as a number under Qt::UserRole, put there by FillProcList.
// The box owns the record, so the result is good only while the box still holds it; a null row
// gives null.
TBPInfo* ProcOf(const QListWidgetItem* row)
{
    return row ? reinterpret_cast<TBPInfo*>(row->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

void Audit(const char16_t* what, const QString& subject) { GetTblServices().LogMetaDataChange(T(what) + subject); }

bool IsAdministrator()
{
    try {
        RequireAdministratorRight();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// One procedure in the texts window: its name in the list, its head line and text in the memo.
void AddProcText(TfrmView& view, const QString& displayName, const TBPInfo& info)
{
    const QString bullet = QStringLiteral("• ") + displayName;
    view.AddText(bullet, bullet + QStringLiteral(" [") + info.Desc + QStringLiteral("]\n\n") + info.Text + u'\n' +
                             QString(70, u'-'));
}

// Who stored a moved or imported record, and when; no name when it cannot be had.
void Stamp(TBPInfo& info)
{
    GetNetUserAndTime(info.Author, info.Stamp);
    if (info.Author == QStringLiteral("?")) info.Author.clear();
}

// Runs as the last step of a command, after any store write, so a failed reload is reported here
// and not thrown: the change stands. EAbort is passed over without a message.
void ReloadManager()
{
    try {
        BPMan().Reload();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

}  // namespace

EBPInGroup::EBPInGroup(const QString& group, const QString& name)
    : Exception(T(InGroupBegin) + group + T(InGroupMiddle) + name + T(InGroupEnd))
{
}

TBPListWindows& BPListWindows()
{
    static TBPListWindows windows;
    return windows;
}

// A store that cannot be read does not make the constructor throw: OpenStore shows the error and
// sets LoadFailed, so check Loaded() before exec().
TfrmBPList::TfrmBPList(QWidget* owner, const QString& storeName)
    : QDialog(owner), FStoreName(storeName.isEmpty() ? BPMan().StoreName : storeName)
{
    setObjectName(QStringLiteral("frmBPList"));
    setWindowTitle(T(Caption) + QStringLiteral("  [") + ResolveDatPath(FStoreName) + u']');

    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("QueryBox"));
    auto* groupLabel = new QLabel(T(GroupLabel), box);
    cbGroup = new QComboBox(box);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setMinimumWidth(240);
    groupLabel->setBuddy(cbGroup);
    BProcList = new QListWidget(box);
    BProcList->setObjectName(QStringLiteral("BProcList"));
    BProcList->setSortingEnabled(true);
    BProcList->setSelectionMode(QAbstractItemView::SingleSelection);
    BProcList->installEventFilter(this);

    auto button = [](QWidget* parent, const char* name, const char16_t* text) {
        auto* b = new QPushButton(T(text), parent);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btnNew = button(box, "btnNew", NewProc);
    btnNewFromCurrent = button(box, "btnNewFromCurrent", NewFromCurrent);
    btnDelete = button(box, "btnDelete", Delete);
    btnEdit = button(box, "btnEdit", Edit);
    btnImport = button(box, "btnImport", BPListMsg::Import);
    btnNewGroup = button(box, "btnNewGroup", NewGroup);
    btnEditGroup = button(box, "btnEditGroup", BPListMsg::EditGroup);
    btnDelGroup = button(box, "btnDelGroup", DelGroup);
    btnTexts = button(box, "btnTexts", Texts);
    ExitBtn = button(this, "ExitBtn", ExitButton);
    HelpBtn = button(this, "HelpBtn", HelpButton);
    btnEdit->setDefault(true);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnNew, btnNewFromCurrent, btnDelete, btnEdit, btnImport}) side->addWidget(b);
    side->addSpacing(12);
    for (QPushButton* b : {btnNewGroup, btnEditGroup, btnDelGroup}) side->addWidget(b);
    side->addSpacing(12);
    side->addWidget(btnTexts);
    side->addStretch(1);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(groupLabel);
    groupRow->addWidget(cbGroup, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(groupRow);
    left->addWidget(BProcList, 1);
    auto* inBox = new QHBoxLayout(box);
    inBox->addLayout(left, 1);
    inBox->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ExitBtn);
    bottom->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(bottom);
    setFixedSize(640, 420);

    // Index -1 means no entry is chosen and leaves the list as it was. FillGroups and ChooseGroup
    // block this signal, so code that calls them must call FillProcList itself.
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) FillProcList(CurrentGroup());
        UpdateButtons();
    });
    connect(BProcList, &QListWidget::itemDoubleClicked, this, [this] { Guarded([this] { EditCommand(); }); });
    connect(btnNew, &QPushButton::clicked, this, [this] { Guarded([this] { NewCommand(NewProcedure); }); });
    connect(btnNewFromCurrent, &QPushButton::clicked, this, [this] { Guarded([this] { NewCommand(CopyCurrent); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { Guarded([this] { EditCommand(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteProcedure(); }); });
    connect(btnDelGroup, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteGroup(); }); });
    connect(btnTexts, &QPushButton::clicked, this, [this] { Guarded([this] { ShowTexts(); }); });
    connect(btnNewGroup, &QPushButton::clicked, this, [this] { Guarded([this] { EditGroup(true); }); });
    connect(btnEditGroup, &QPushButton::clicked, this, [this] { Guarded([this] { EditGroup(false); }); });
    connect(btnImport, &QPushButton::clicked, this, [this] { Guarded([this] { Import(); }); });
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(90); });

    OpenStore();
    if (cbGroup->count() > 0) cbGroup->setCurrentIndex(0);
    UpdateButtons();
}

// Defined here, where TConfigBase and TBPBox are complete, as unique_ptr needs the full types to
// delete them. FBox is declared after FStore and so goes first, before the store it was built on.
TfrmBPList::~TfrmBPList() = default;

// Stops exceptions at the slot, since they must not travel through Qt's event loop. The arrow
// cursor is set before the message in case the action failed while a busy cursor was showing.
void TfrmBPList::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        SetArrowCursor();
        ShowAppException(e);
    }
}

void TfrmBPList::NotYet(const QString& caption)
{
    GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), T(BPListMsg::NotYet) + caption, mbOK, mrOk);
}

// Reads everything once and closes the store, so the file is not held open while the window is
// shown. The inner handler closes it when LoadAll fails and passes the error on; the outer one
// reports it and sets LoadFailed.
void TfrmBPList::OpenStore()
{
    FStore = std::make_unique<TConfigBase>();
    FBox = std::make_unique<TBPBox>(*FStore);
    try {
        if (!FStore->Open(FStoreName, true, QString())) Abort();
        try {
            FBox->LoadAll();
        } catch (...) {
            FStore->Close();
            throw;
        }
        FStore->Close();
        FillProcList(QString());
        FillGroups();
    } catch (const std::exception& e) {
        ShowAppException(e);
        LoadFailed = true;
    }
}

// Opens the store for writing, runs the work and closes the store whether the work returns or
// throws. When the open is refused, Abort() leaves before the work runs. The store must be closed
// on entry, as it is between commands.
void TfrmBPList::WithStore(const std::function<void()>& work)
{
    if (!FStore->Open(FStoreName, false, QString())) Abort();
    try {
        work();
    } catch (...) {
        FStore->Close();
        throw;
    }
    FStore->Close();
}

// Call it inside WithStore, since the writes and the reload after a failure need the open store.
// The box is read again because its records may already have changed in memory; a failure of that
// reload is swallowed so that the final throw passes on the first error. The lists are refilled
// because their rows may point to records that are gone.
void TfrmBPList::WriteUnit(const std::function<void()>& work)
{
    try {
        FStore->RunAtomic(work);
    } catch (...) {
        // The box may hold what the store gave back.
        try {
            FBox->LoadAll();
        } catch (const std::exception&) {
        }
        FillGroups();
        FillProcList(QString());
        UpdateButtons();
        throw;
    }
}

// Entry 0 is the blank one added by FillGroups, so both it and no choice at all (-1) give an empty
// group name.
QString TfrmBPList::CurrentGroup() const { return cbGroup->currentIndex() > 0 ? cbGroup->currentText() : QString(); }

// MatchFixedString ignores letter case. A group missing from the combo gives -1, which max turns
// into 0, the blank entry; this can happen when a group's last procedure has left it.
void TfrmBPList::ChooseGroup(const QString& group)
{
    const QSignalBlocker block(cbGroup);
    cbGroup->setCurrentIndex(std::max(0, cbGroup->findText(group, Qt::MatchFixedString)));
}

void TfrmBPList::FillGroups()
{
    const QSignalBlocker block(cbGroup);
    cbGroup->clear();
    cbGroup->addItem(QString());
    cbGroup->addItems(FBox->Groups());
    cbGroup->setCurrentIndex(0);
}

void TfrmBPList::FillProcList(const QString& group)
{
    BProcList->clear();
    for (const auto& [text, info] : FBox->FillStrings(group)) {
        auto* row = new QListWidgetItem(text);
        row->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(info)));
        BProcList->addItem(row);
    }
    if (BProcList->count() > 0) BProcList->setCurrentRow(0);
}

void TfrmBPList::UpdateButtons()
{
    const bool rows = BProcList->count() > 0;
    btnNewFromCurrent->setEnabled(rows);
    btnDelete->setEnabled(rows);
    btnEdit->setEnabled(rows);
    btnDelGroup->setEnabled(cbGroup->currentIndex() > 0);
    btnEditGroup->setEnabled(cbGroup->currentIndex() > 0);
}

// The current row may be unselected, for instance after Ctrl+click on it; such a row counts as no
// choice, so no command acts on a procedure that is not highlighted.
TBPInfo* TfrmBPList::SelectedProcedure() const
{
    QListWidgetItem* row = BProcList->currentItem();
    return row && row->isSelected() ? ProcOf(row) : nullptr;
}

// Compares addresses, so info must be the box's own record and not a copy. A record outside the
// shown list leaves the selection unchanged, so set the group first.
void TfrmBPList::SelectProcedure(const TBPInfo* info)
{
    for (int i = 0; i < BProcList->count(); ++i)
        if (ProcOf(BProcList->item(i)) == info) {
            BProcList->setCurrentRow(i);
            BProcList->scrollToItem(BProcList->item(i));
            return;
        }
}

// Edits a copy, so the box's record stays untouched until Store is called. The loop hands the same
// copy back to the editor after a name clash or a failed write, so the user's input survives; it
// ends on cancel, without the administrator's right, or once the record is stored. Reloading the
// manager is left to the caller.
TBPInfo* TfrmBPList::EditProcedure(TEditMode mode, const QString& alias)
{
    // Cleared first, so that every early return also ends the callers' loops on EditorSaved.
    EditorSaved = false;
    TBPInfo* current = SelectedProcedure();
    if (mode != NewProcedure && !current) return nullptr;
    const bool admin = IsAdministrator();
    if (mode != EditCurrent) RequireAdministratorRight();
    if (!BPListWindows().EditProcedure) {
        NotYet(T(EditorCaption));
        return nullptr;
    }
    TBPInfo info;
    QString oldFullName;
    if (mode == NewProcedure) {
        info.Name = BPNameOf(alias);
        // A group chosen in the combo wins over the alias's own: with group A chosen, an alias in
        // group B makes a record in A.
        if (cbGroup->currentIndex() > 0) info.Group = cbGroup->currentText();
        else if (!alias.trimmed().isEmpty()) info.Group = BPGroupOf(alias);
    } else {
        info = *current;
        // For a new record or a copy oldFullName stays empty, so the clash check below applies. An
        // edited record skips it while its name differs in letter case alone, as Abc and ABC do,
        // since a match could then be the record itself.
        if (mode == EditCurrent) oldFullName = info.FullName();
    }
    const QStringList groups = FBox->Groups();
    for (;;) {
        bool changed = false;
        const TBPEditResult result = BPListWindows().EditProcedure(this, groups, info, !admin, changed);
        if (result == TBPEditResult::Cancel || !admin) return nullptr;
        if (info.FullName().compare(oldFullName, Qt::CaseInsensitive) != 0 && FBox->Contains(info)) {
            ErrorBox(T(ErrorCaption), T(Exists));
            continue;
        }
        GetNetUserAndTime(info.Author, info.Stamp);
        TBPInfo* stored = nullptr;
        try {
            // The new record is written before the old one goes; a failure keeps both the
            // store and the user's text, and the editor opens again on it.
            WithStore([&] { stored = FBox->Store(info, mode == EditCurrent ? current : nullptr); });
        } catch (const EAbort&) {
            // An aborted open or write gives no message here; the editor just opens again.
            continue;
        } catch (const std::exception& e) {
            ShowAppException(e);
            continue;
        }
        // The order matters: the groups first, then the record's group, then its rows, since
        // SelectProcedure can only find a row that is already in the list.
        FillGroups();
        ChooseGroup(stored->Group);
        FillProcList(CurrentGroup());
        SelectProcedure(stored);
        // OK without a change still stores the record but is not logged; "Сохранить" is logged in
        // either case.
        if (changed || result == TBPEditResult::Saved)
            Audit(mode == EditCurrent ? AuditChanged : AuditCreated, stored->FullName());
        EditorSaved = result == TBPEditResult::Saved;
        UpdateButtons();
        return stored;
    }
}

// When the editor closes by saving, the stored record is the selected one, so later rounds edit it
// instead of creating another. The manager reloads once, after the last round, even when the
// editor was cancelled.
void TfrmBPList::NewCommand(TEditMode mode)
{
    EditProcedure(mode);
    while (EditorSaved) EditProcedure(EditCurrent);
    UpdateButtons();
    ReloadManager();
}

void TfrmBPList::EditCommand()
{
    if (!SelectedProcedure()) return;
    do EditProcedure(EditCurrent);
    while (EditorSaved);
    UpdateButtons();
    ReloadManager();
}

void TfrmBPList::DeleteProcedure()
{
    TBPInfo* current = SelectedProcedure();
    if (current) {
        RequireAdministratorRight();
        if (GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption), T(AskDelete), mbYes | mbNo, mrNo) == mrYes) {
            // Taken before Remove, as the record cannot be relied on afterwards and the audit
            // entry needs its name.
            const QString fullName = current->FullName();
            WithStore([&] { FBox->Remove(current); });
            FillProcList(CurrentGroup());
            Audit(AuditDeleted, fullName);
            ReloadManager();
        }
    }
    UpdateButtons();
}

void TfrmBPList::DeleteGroup()
{
    if (cbGroup->currentIndex() > 0) {
        RequireAdministratorRight();
        const QString group = cbGroup->currentText();
        if (GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption),
                                 T(AskDeleteGroupBegin) + group + T(AskDeleteGroupEnd), mbYes | mbNo, mrNo) == mrYes) {
            WithStore([&] { FBox->RemoveGroup(group); });
            FillGroups();
            FillProcList(QString());
            Audit(AuditGroupDeleted, group);
            ReloadManager();
        }
    }
    UpdateButtons();
}

// Must run with the store open. The clash is tested before the stamp and the write, so a refusal
// leaves everything as it was. Store replaces info, so use the returned record from then on.
TBPInfo* TfrmBPList::MoveProcedure(const TBPInfo* info, const QString& group)
{
    TBPInfo moved(*info);
    moved.Group = group;
    if (FBox->Contains(moved)) throw EBPInGroup(group, info->Name);
    Stamp(moved);
    return FBox->Store(moved, info);
}

void TfrmBPList::EditGroup(bool isNew)
{
    if (!isNew && cbGroup->currentIndex() <= 0) return;
    RequireAdministratorRight();
    // Items go in box order, so the index in a returned move is also the record's index in the
    // box. The moves are turned into record pointers before the first write, since storing may
    // change that order.
    std::vector<TGroupEditItem> items;
    for (int i = 0; i < FBox->Count(); ++i)
        items.push_back({FBox->Item(i)->Name, FBox->Item(i)->Group, FBox->Item(i)->ListName()});
    TGroupEditDlg dialog(this,
                         {T(GroupsCaption), T(GroupsInGroup), T(GroupsAll), T(InGroupBegin), T(InGroupMiddle),
                          T(InGroupEnd)},
                         std::move(items), FBox->Groups(), isNew ? QString() : cbGroup->currentText());
    if (dialog.exec() != QDialog::Accepted || !dialog.Changed()) return;
    std::vector<TMoveBPRec> moves;
    for (const TGroupEditMove& move : dialog.Moves()) moves.push_back({FBox->Item(move.Index), move.Group});
    // A group lives only through its procedures: with none moved nothing changes, and the
    // audit log is not told otherwise.
    if (moves.empty()) return;
    QStringList refused;
    WithStore([&] {
        WriteUnit([&] {
            for (const TMoveBPRec& move : moves) {
                if (!FBox->Holds(move.Proc)) continue;
                try {
                    MoveProcedure(move.Proc, move.Group);
                } catch (const EBPInGroup& e) {
                    // That one stays where it is; the others go on.
                    refused << e.Message();
                }
            }
        });
    });
    for (const QString& message : refused) WarningBox(T(ErrorCaption), message);
    FillGroups();
    ChooseGroup(dialog.GroupName());
    FillProcList(CurrentGroup());
    Audit(isNew ? AuditGroupCreated : AuditGroupChanged, dialog.GroupName());
    UpdateButtons();
    ReloadManager();
}

// An empty result tells the caller to stop: the dialog was cancelled, the file is this window's
// own store, its kind could not be read, or it is a store of another kind. An empty kind is
// accepted. The folder is remembered even when the file is refused.
QString TfrmBPList::ChooseOtherStore()
{
    TOpenFileArgs args;
    args.DefaultExt = QStringLiteral("dat");
    args.FileName = T(ImportFileName);
    args.Filter = T(ImportFilter);
    args.InitialDir = FLastDir.isEmpty() ? QDir::currentPath() : FLastDir;
    const QString file = GetPrompts().OpenFileName(args);
    if (file.isEmpty()) return {};
    FLastDir = QFileInfo(file).absolutePath();
    if (IsSameStoreFile(FStoreName, file)) {
        ErrorBox(windowTitle(), T(BadFileBegin) + file + T(BadFileEnd), false);
        return {};
    }
    QString kind;
    if (!ReadStoreKind(file, kind)) return {};
    if (!kind.isEmpty() && kind != T(StoreKind)) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(CannotOpenFile) + file + T(NoProcsInFile), mbOK,
                             mrOk);
        return {};
    }
    return file;
}

void TfrmBPList::Import()
{
    RequireAdministratorRight();
    const QString file = ChooseOtherStore();
    if (file.isEmpty()) return;
    // The source is read whole and closed before the dialog shows.
    TConfigBase store;
    TBPBox source(store);
    if (!store.Open(file, true, QString())) Abort();
    try {
        source.LoadAll();
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
    std::vector<TImportItem> items;
    for (int i = 0; i < source.Count(); ++i)
        items.push_back({source.Item(i)->Name, source.Item(i)->Group, source.Item(i)->ListName()});
    const auto holds = [this](const QString& name, const QString& group) {
        TBPInfo probe;
        probe.Name = name;
        probe.Group = group;
        return FBox->Contains(probe);
    };
    TImportItemsDlg dialog(this,
                           {T(ImportCaption), T(ImportList), T(ImportGroup), T(ImportSelectAll), T(ImportAskCaption),
                            T(ImportAskExists)},
                           file, std::move(items), source.Groups(), holds);
    if (dialog.exec() != QDialog::Accepted || !dialog.AnyChosen()) return;
    std::vector<TBPInfo> chosen;
    for (const TImportChoice& choice : dialog.Chosen()) {
        TBPInfo copy(*source.Item(choice.Index));
        copy.Name = choice.Name;
        Stamp(copy);
        chosen.push_back(std::move(copy));
    }
    // The texts that the import would make runnable are shown before a byte is written.
    QStringList names;
    {
        TfrmView view(this);
        view.setWindowTitle(T(ImportCaption) + QStringLiteral(" [") + file + u']');
        for (const TBPInfo& info : chosen) {
            AddProcText(view, info.DisplayName(), info);
            names << info.FullName();
        }
        view.Show();
    }
    if (GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption), T(ImportAsk) + names.join(u'\n'), mbYes | mbNo,
                             mrNo) != mrYes)
        return;
    WithStore([&] {
        WriteUnit([&] {
            for (const TBPInfo& info : chosen) FBox->Store(info, nullptr);
        });
    });
    // Reached only when the whole unit was written; a failure throws past these lines, so an
    // import that was undone is not logged.
    for (const QString& name : names) Audit(AuditCreated, name);
    FillGroups();
    FillProcList(QString());
    UpdateButtons();
    ReloadManager();
}

// Takes the manager's list rather than this window's box, so a window opened on another store
// still shows the manager's procedures.
void TfrmBPList::ShowTexts()
{
    TfrmView view(this);
    view.setWindowTitle(T(AllProcedures));
    for (const auto& [name, info] : BPMan().List) AddProcText(view, name, *info);
    view.Show();
}

bool TfrmBPList::eventFilter(QObject* watched, QEvent* event)
{
    // The Delete key in the list deletes the current procedure.
    if (watched == BProcList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        Guarded([this] { DeleteProcedure(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// No value means the store could not be read and no window was shown. Otherwise true stands for
// the Exit button, which accepts, and false for closing the window or Esc.
void InstallBPList()
{
    BPManWindows().ShowList = [](const QString& store) -> std::optional<bool> {
        TfrmBPList window(QApplication::activeWindow(), store);
        if (!window.Loaded()) return std::nullopt;
        return window.exec() == QDialog::Accepted;
    };
    SetCommandWindow(TCommandWindow::ProcedureList, [](const QString& store) { return BPMan().ShowList(store); });
}
