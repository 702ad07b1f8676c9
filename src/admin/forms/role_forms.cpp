/*
 * Lists, edits and picks the roles held by a TRoleMan. Tree rows carry a plain pointer to a
 * TRoleItem that the TRoleMan owns, so a row must go when its item is deleted. To create a role,
 * the list form adds an item and a row first, then runs EditRole, and takes both away if the item
 * is still new afterwards. The editor works on a record, stores it with SaveRole and copies it
 * back on success. Import opens a second TRoleMan over another file and copies the chosen roles
 * across.
 */
#include "admin/forms/role_forms.h"

#include "admin/admin_messages.h"
#include "admin/forms/admin_buttons.h"
#include "admin/audit_log.h"
#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "config/dat_path.h"
#include "platform/base/sysutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return AdmMessage(text); }

// Returns null for a null row, so the result of currentItem can be passed in unchecked. The
// pointer is borrowed and must not be deleted through the row.
TRoleItem* ItemOf(const QTreeWidgetItem* row)
{
    return row ? static_cast<TRoleItem*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Rows in the order of the sort column's texts, letter case ignored by the locale's rules.
class TRoleRow final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The tree's sortItems orders rows through this operator. The column comes from the tree; a
    // row not yet in a tree is compared by column 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return AnsiCompareText(text(column), other.text(column)) < 0;
    }
};

QTreeWidget* RoleTree(const char* name, const char16_t* first, int firstWidth, const char16_t* second, int secondWidth,
                      QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setHeaderLabels({T(first), T(second)});
    tree->header()->resizeSection(0, firstWidth);
    tree->header()->resizeSection(1, secondWidth);
    tree->header()->setStretchLastSection(true);
    // Header clicks go to the forms' own Sort. Qt's automatic sorting stays off, as it would move
    // rows whenever their text is set.
    tree->header()->setSectionsClickable(true);
    tree->header()->setSortIndicatorShown(false);
    // Both columns plus 24 pixels: 130 + 250 + 24 = 404 for RoleList, 140 + 225 + 24 = 389 for
    // ListBox.
    tree->setMinimumWidth(firstWidth + secondWidth + 24);
    tree->setMinimumHeight(220);
    return tree;
}

// The texts are copies, so after an edit the row shows the old ones until it is filled again.
void FillRow(QTreeWidgetItem* row, TRoleItem* item)
{
    row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item));
    row->setText(0, item->Info.Name);
    row->setText(1, item->Info.Description);
}

// Sorting by another section keeps the rows chosen before, and the current one.
void SortKeepingSelection(QTreeWidget* tree, int section)
{
    // Sorting moves the row objects without recreating them, so pointers taken before it are still
    // valid after it.
    QTreeWidgetItem* current = tree->currentItem();
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    tree->sortItems(section, Qt::AscendingOrder);
    // Keeps the selection handler from running on the half-restored selection. Without it,
    // SelectionCount would see an empty selection in between and switch OK off.
    const QSignalBlocker block(tree);
    tree->clearSelection();
    // NoUpdate makes the row current without selecting it, so a current but unselected row stays
    // unselected.
    if (current) tree->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* row : selected) row->setSelected(true);
}

// A modal dialog comes before the active window, so the editor opened from the role list gets the
// list as its parent and stays above it.
QWidget* ActiveParent()
{
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

// One chooser shared by the list forms, built at first use and replaceable through SetFileChooser.
// It returns the full path, or an empty string when the user gives up.
TRoleListForm::TFileChooser& FileChooser()
{
    static TRoleListForm::TFileChooser chooser = [](QWidget* parent, const QString& folder) {
        QFileDialog dialog(parent, T(AdmText::RoleImportTitle), folder, T(AdmText::RoleImportFilter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("DAT"));
        dialog.selectFile(T(AdmText::RoleImportFile));
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
    return chooser;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TRoleListForm

TRoleListForm::TRoleListForm(TRoleMan& man, TRoleListArgs& args, QWidget* parent)
    : QDialog(parent), FMan(man), FArgs(args), FReadOnly(args.ReadOnly)
{
    setObjectName(QStringLiteral("RoleListForm"));
    setWindowTitle(args.Caption);

    NumItemsLabel = new QLabel(this);
    NumItemsLabel->setObjectName(QStringLiteral("NumItemsLabel"));
    RoleList = RoleTree("RoleList", AdmText::RoleColName, 130, AdmText::RoleColDescription, 250, this);
    RoleList->setSelectionMode(args.MultiSelect ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);

    NewBtn = AdminButton("NewBtn", AdmText::RoleNewBtn, this);
    DelBtn = AdminButton("DelBtn", AdmText::RoleDelBtn, this);
    ChngBtn = AdminButton("ChngBtn", AdmText::RoleEditBtn, this);
    NewFromBtn = AdminButton("NewFromBtn", AdmText::RoleNewFromBtn, this);
    ImportBtn = AdminButton("ImportBtn", AdmText::RoleImportBtn, this);
    // These three act on the current row and stay off until SetRowButtons(true) is called for a
    // list with rows.
    DelBtn->setEnabled(false);
    ChngBtn->setEnabled(false);
    NewFromBtn->setEnabled(false);

    PanelExit = new QWidget(this);
    PanelExit->setObjectName(QStringLiteral("PanelExit"));
    ExitBtn = AdminButton("ExitBtn", AdmText::RegExit, PanelExit);
    HelpBtn = AdminButton("HelpBtn", AdmText::RoleHelpBtn, PanelExit);
    auto* exitLayout = new QVBoxLayout(PanelExit);
    exitLayout->setContentsMargins(0, 0, 0, 0);
    exitLayout->addWidget(ExitBtn);
    exitLayout->addWidget(HelpBtn);

    PanelOk = new QWidget(this);
    PanelOk->setObjectName(QStringLiteral("PanelOk"));
    OkBtn = AdminButton("OkBtn", AdmText::RoleOkBtn, PanelOk);
    CancelBtn = AdminButton("CancelBtn", AdmText::PasswCancel, PanelOk);
    HelpBtn2 = AdminButton("HelpBtn2", AdmText::RoleHelpBtn2, PanelOk);
    auto* okLayout = new QVBoxLayout(PanelOk);
    okLayout->setContentsMargins(0, 0, 0, 0);
    okLayout->addWidget(OkBtn);
    okLayout->addWidget(CancelBtn);
    okLayout->addWidget(HelpBtn2);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {NewBtn, DelBtn, ChngBtn, NewFromBtn, ImportBtn}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(PanelExit);
    buttons->addWidget(PanelOk);

    auto* left = new QVBoxLayout;
    left->addWidget(NumItemsLabel);
    left->addWidget(RoleList);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Both panels are built in either mode and one is hidden, so the button members point to real
    // widgets whichever mode is used.
    if (args.ChoiceMode) {
        PanelExit->hide();
        OkBtn->setDefault(true);
    } else {
        PanelOk->hide();
        ChngBtn->setDefault(true);
    }

    connect(NewBtn, &QPushButton::clicked, this, &TRoleListForm::NewRole);
    connect(NewFromBtn, &QPushButton::clicked, this, &TRoleListForm::NewFromCurrent);
    connect(ChngBtn, &QPushButton::clicked, this, &TRoleListForm::EditCurrent);
    // The lambda drops the bool that clicked carries. Connected directly, it would arrive as ask =
    // false and delete without the question.
    connect(DelBtn, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(ImportBtn, &QPushButton::clicked, this, &TRoleListForm::Import);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(OkBtn, &QPushButton::clicked, this, &TRoleListForm::Ok);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(RoleList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) { EditRow(row); });
    connect(RoleList->header(), &QHeaderView::sectionClicked, this, &TRoleListForm::Sort);
    // Lets the holder of the arguments have the current row redrawn while the form is open. It
    // captures this, so the destructor has to clear it.
    FArgs.RefreshCurrent = [this] { RefreshCurrent(); };

    // On show: the roles, the count, the mode's buttons and the first row.
    QStringList names;
    std::vector<TRoleItem*> items;
    FMan.GetRoleNames(&names, true, &items);
    for (TRoleItem* item : items) AddRow(item);
    RoleList->sortItems(FSortColumn, Qt::AscendingOrder);
    ShowCount();
    // These buttons stay off for the life of the form: SetRowButtons leaves them alone in
    // read-only mode, and the row actions test their button before doing anything.
    if (FReadOnly) {
        ChngBtn->setText(T(AdmText::RoleViewBtn));
        for (QPushButton* b : {NewBtn, NewFromBtn, DelBtn, ImportBtn}) b->setEnabled(false);
    }
    if (RoleList->topLevelItemCount() > 0) {
        RoleList->setCurrentItem(RoleList->topLevelItem(0));
        SetRowButtons(true);
        RoleList->setFocus();
    }
    // With multiple selection OK starts off and SelectionCount governs it. That handler is
    // connected last, after the first row was made current, so it first runs when the user changes
    // the selection.
    const bool okEnabled = RoleList->topLevelItemCount() > 0 && !FArgs.MultiSelect;
    OkBtn->setEnabled(okEnabled);
    if (!okEnabled) OkBtn->setDefault(false);
    if (FArgs.MultiSelect) connect(RoleList, &QTreeWidget::itemSelectionChanged, this, &TRoleListForm::SelectionCount);
}

// The arguments outlive the form and must not keep a call into a destroyed object.
TRoleListForm::~TRoleListForm() { FArgs.RefreshCurrent = nullptr; }

void TRoleListForm::SetFileChooser(TFileChooser chooser) { FileChooser() = std::move(chooser); }

QTreeWidgetItem* TRoleListForm::AddRow(TRoleItem* item)
{
    auto* row = new TRoleRow;
    FillRow(row, item);
    RoleList->addTopLevelItem(row);
    return row;
}

// The row keeps its place even if the text it is sorted by has changed; a click on the other
// header sorts the list again.
void TRoleListForm::SetRowText(QTreeWidgetItem* row)
{
    if (TRoleItem* item = ItemOf(row)) FillRow(row, item);
}

void TRoleListForm::RefreshCurrent() { SetRowText(RoleList->currentItem()); }

// ChngBtn follows the row in both modes, because in read-only mode it opens the role for viewing.
void TRoleListForm::SetRowButtons(bool on)
{
    ChngBtn->setEnabled(on);
    if (!FReadOnly) {
        NewFromBtn->setEnabled(on);
        DelBtn->setEnabled(on);
    }
}

void TRoleListForm::ShowCount()
{
    QString text = TRoleMan::Format(15022, {QString::number(RoleList->topLevelItemCount())});
    if (FArgs.MultiSelect) text += T(AdmText::RoleSelected) + QString::number(RoleList->selectedItems().size());
    NumItemsLabel->setText(text);
}

// Keeps OK and its default state in step with the selection, so Enter cannot confirm an empty
// choice through it.
void TRoleListForm::SelectionCount()
{
    ShowCount();
    const bool any = !RoleList->selectedItems().isEmpty();
    OkBtn->setEnabled(any);
    OkBtn->setDefault(any);
}

// The order is ascending alone: another click on the same header changes nothing.
void TRoleListForm::Sort(int section)
{
    if (section == FSortColumn) return;
    SortKeepingSelection(RoleList, section);
    FSortColumn = section;
}

// The item and its row exist before the editor opens. If the user leaves without saving, EditRow
// removes both.
void TRoleListForm::NewRole()
{
    if (!NewBtn->isEnabled()) return;
    TRoleItem* item = FMan.AddRole();
    QTreeWidgetItem* row = AddRow(item);
    RoleList->setCurrentItem(row);
    ShowCount();
    SetRowButtons(true);
    EditRow(row);
}

void TRoleListForm::NewFromCurrent()
{
    TRoleItem* source = ItemOf(RoleList->currentItem());
    if (!source || !NewFromBtn->isEnabled()) return;
    TRoleItem* item = FMan.AddRole();
    // The copied name still belongs to the source role, so Save in the editor refuses it as a
    // duplicate until the user changes it.
    item->Info.Name = source->Info.Name;
    QTreeWidgetItem* row = AddRow(item);
    RoleList->setCurrentItem(row);
    ShowCount();
    SetRowButtons(true);
    EditRow(row);
}

void TRoleListForm::EditCurrent() { EditRow(RoleList->currentItem()); }

// Serves double clicks, the edit button and new roles alike. A null row, as when the list is
// empty, is ignored.
void TRoleListForm::EditRow(QTreeWidgetItem* row)
{
    TRoleItem* item = ItemOf(row);
    if (!item) return;
    GetPrompts().SetScreenCursor(crHourGlass);
    try {
        FMan.EditRole(item, FReadOnly);
    } catch (const std::exception& e) {
        // Restored before the message box, so the user does not answer it under the wait cursor.
        GetPrompts().SetScreenCursor(crArrow);
        ShowAppException(e);
    }
    GetPrompts().SetScreenCursor(crArrow);
    // An item still new after the editor has not been stored, whether the user cancelled or an
    // exception came. The item goes first; RemoveRow then works with the row alone and does not
    // follow its pointer, which no longer leads to an item.
    if (item->Info.IsNew) {
        FMan.DeleteRole(item);
        RemoveRow(row);
    } else {
        SetRowText(row);
    }
}

void TRoleListForm::RemoveRow(QTreeWidgetItem* row)
{
    const int at = RoleList->indexOfTopLevelItem(row);
    // Taking the row out of the tree hands it to the caller, who has to delete it.
    delete RoleList->takeTopLevelItem(at);
    ShowCount();
    const int count = RoleList->topLevelItemCount();
    if (count == 0) {
        SetRowButtons(false);
        return;
    }
    // The row that moved into the gap becomes current, or the last one if the end was removed. Of
    // five rows, removing index 1 gives min(1, 3) = 1, and removing index 4 gives min(4, 3) = 3.
    RoleList->setCurrentItem(RoleList->topLevelItem(qMin(at, count - 1)));
}

// With ask = false the role is deleted without a question. A disabled button stops the call in
// either case, which covers read-only mode.
void TRoleListForm::DeleteCurrent(bool ask)
{
    QTreeWidgetItem* row = RoleList->currentItem();
    TRoleItem* item = ItemOf(row);
    if (!item || !DelBtn->isEnabled()) return;
    if (ask && GetPrompts().Message(TMsgKind::Confirmation, T(AdmText::AttentionCaption), T(AdmText::AskDeleteRole),
                                    mbYes | mbNo, mrNo) != mrYes)
        return;
    // The role is deleted before its row, so if that fails the list still shows it.
    try {
        FMan.DeleteRole(item);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    RemoveRow(row);
}

void TRoleListForm::Ok()
{
    FArgs.Chosen.clear();
    // In list order.
    for (int i = 0; i < RoleList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = RoleList->topLevelItem(i);
        if (row->isSelected() && ItemOf(row)) FArgs.Chosen << ItemOf(row)->Info.Name;
    }
    // The current row can be unselected, for instance after a Ctrl-click; it then counts as the
    // choice.
    if (FArgs.Chosen.isEmpty() && ItemOf(RoleList->currentItem())) FArgs.Chosen << ItemOf(RoleList->currentItem())->Info.Name;
    accept();
}

// Copies roles from another file into this store. Each chosen name gets an item and a row at once;
// a free name is saved directly, while a taken one goes through the editor. Either way, a role
// that was not stored loses both again.
void TRoleListForm::Import()
{
    if (!ImportBtn->isEnabled()) return;
    // The folder is kept in the TRoleMan, not in the form, so it survives reopening the list. It
    // moves on to the folder of the last file picked.
    if (FMan.ImportDir.isEmpty()) FMan.ImportDir = StartDirectory();
    const QString file = FileChooser()(this, FMan.ImportDir);
    if (file.isEmpty()) return;
    FMan.ImportDir = QFileInfo(file).absolutePath();
    const QString own = QFileInfo(FMan.FileName).absoluteFilePath();
    // The store's own file is refused. Absolute paths are compared without letter case, so another
    // spelling of the same path is caught too.
    if (QString::compare(QFileInfo(file).absoluteFilePath(), own, Qt::CaseInsensitive) == 0) {
        ErrorBox(CommonMessage(CommonText::InfoBoxCaption), TRoleMan::Format(15017, {file}));
        return;
    }
    // Lives until this method ends, since the loop below still reads the chosen roles from it.
    TRoleMan other;
    other.FileName = file;
    try {
        other.Load();
    } catch (const EAbort&) {
        // The store has told why; its list stays empty.
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    QStringList chosen;
    QString one;
    // A false result ends the import before anything has been added.
    if (!other.ShowDialog(&one, &chosen, true)) return;
    TRoleInfo record;
    // Names are handled one by one: a role that cannot be read is reported and skipped, and the
    // rest go on.
    for (const QString& name : chosen) {
        try {
            other.ReadRole(name, record);
        } catch (const std::exception& e) {
            ShowAppException(e);
            continue;
        }
        // Has to be asked before the new item gets its name, or FindRole could find that very item
        // and report a free name as taken.
        const bool taken = FMan.FindRole(name) != nullptr;
        TRoleItem* item = FMan.AddRole();
        item->Info.Name = name;
        item->Info.Description = record.Description;
        // The role exists in the other store but not in this one, so it is to be saved as a new
        // one.
        record.IsNew = true;
        QTreeWidgetItem* row = AddRow(item);
        RoleList->clearSelection();
        RoleList->setCurrentItem(row);
        ShowCount();
        SetRowButtons(true);
        // The user is told of the clash, and the editor gets the record just read. Save there
        // rejects the name until it is changed.
        if (taken) {
            InfoBox(QString(), TRoleMan::Format(15031, {name}));
            try {
                FMan.EditRole(item, false, &record);
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
            if (item->Info.IsNew) {
                FMan.DeleteRole(item);
                RemoveRow(row);
            } else {
                SetRowText(row);
            }
            continue;
        }
        record.Item = item;
        try {
            FMan.SaveRole(record);
        } catch (const std::exception& e) {
            ShowAppException(e);
            // Undoes the item and the row added above, so the list shows no role that failed to be
            // stored.
            FMan.DeleteRole(item);
            RemoveRow(row);
        }
    }
}

// The keys follow the state of the matching buttons, so read-only mode blocks both and an empty
// list blocks Delete.
void TRoleListForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert && NewBtn->isEnabled()) {
        NewRole();
        return;
    }
    if (event->key() == Qt::Key_Delete && DelBtn->isEnabled()) {
        DeleteCurrent();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog sends the window's close button here as well, so the management list ends as accepted
// however it is closed.
void TRoleListForm::reject()
{
    // Esc is "Выход" in the management and "Отмена" in the choice.
    if (FArgs.ChoiceMode)
        QDialog::reject();
    else
        accept();
}

// ---------------------------------------------------------------------------------------
// TRoleEditForm

TRoleEditForm::TRoleEditForm(TRoleMan& man, TRoleInfo& record, bool readOnly, QWidget* parent)
    : QDialog(parent), FMan(man), FRecord(record), FReadOnly(readOnly)
{
    setObjectName(QStringLiteral("RoleEditForm"));
    RolePage = new QTabWidget(this);
    RolePage->setObjectName(QStringLiteral("RolePage"));
    RoleSheet = new QWidget;
    RoleSheet->setObjectName(QStringLiteral("RoleSheet"));
    RolePage->addTab(RoleSheet, T(AdmText::RoleSheet));

    RoleNameEdit = new QLineEdit(RoleSheet);
    RoleNameEdit->setObjectName(QStringLiteral("RoleNameEdit"));
    RoleDescEdit = new QLineEdit(RoleSheet);
    RoleDescEdit->setObjectName(QStringLiteral("RoleDescEdit"));
    VersionGroup = new QGroupBox(T(AdmText::RoleVersionGroup), RoleSheet);
    VersionGroup->setObjectName(QStringLiteral("VersionGroup"));
    edVerBeg = new QLineEdit(VersionGroup);
    edVerBeg->setObjectName(QStringLiteral("edVerBeg"));
    edVerEnd = new QLineEdit(VersionGroup);
    edVerEnd->setObjectName(QStringLiteral("edVerEnd"));
    meOpis = new QPlainTextEdit(VersionGroup);
    meOpis->setObjectName(QStringLiteral("meOpis"));
    meOpis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RoleEnabledCheckBox = new QCheckBox(T(AdmText::RoleEnabled), RoleSheet);
    RoleEnabledCheckBox->setObjectName(QStringLiteral("RoleEnabledCheckBox"));

    auto* names = new QFormLayout;
    names->addRow(T(AdmText::RoleColName), RoleNameEdit);
    names->addRow(T(AdmText::RoleDescLabel), RoleDescEdit);
    auto* versions = new QFormLayout;
    versions->addRow(T(AdmText::RoleVerBeg), edVerBeg);
    versions->addRow(T(AdmText::RoleVerEnd), edVerEnd);
    auto* group = new QVBoxLayout(VersionGroup);
    group->addLayout(versions);
    group->addWidget(new QLabel(T(AdmText::RoleNotes), VersionGroup));
    group->addWidget(meOpis);
    auto* sheet = new QVBoxLayout(RoleSheet);
    sheet->addLayout(names);
    sheet->addWidget(VersionGroup);
    sheet->addWidget(RoleEnabledCheckBox);

    OkBtn = AdminButton("OkBtn", AdmText::RoleOkBtn, this);
    CancelBtn = AdminButton("CancelBtn", AdmText::RoleEditCancel, this);
    SaveBtn = AdminButton("SaveBtn", AdmText::RoleEditSave, this);
    HelpBtn = AdminButton("HelpBtn", AdmText::RoleHelpBtn2, this);
    OkBtn->setDefault(true);
    SaveBtn->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {OkBtn, CancelBtn, SaveBtn, HelpBtn}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RolePage);
    layout->addLayout(buttons);
    resize(520, 400);

    // The version fields and the notes are the administrators' own.
    const bool admin = IsAdminMode();
    edVerBeg->setEnabled(admin);
    edVerEnd->setEnabled(admin);
    meOpis->setEnabled(admin);

    // Filling counts as no change.
    GetPrompts().SetScreenCursor(crArrow);
    RoleNameEdit->setText(FRecord.Name);
    RoleDescEdit->setText(FRecord.Description);
    RoleEnabledCheckBox->setChecked(FRecord.Enabled);
    edVerBeg->setText(FRecord.VersionFrom);
    edVerEnd->setText(FRecord.VersionTo);
    meOpis->setPlainText(FRecord.Notes);
    FLoaded = true;
    // The enabled state of SaveBtn doubles as the mark of unsaved changes, read by OK and by
    // reject. A new role starts with it set, so leaving even an untouched one brings up the
    // question.
    SaveBtn->setEnabled(FRecord.IsNew);
    RolePage->setCurrentWidget(RoleSheet);
    ShowCaption();
    // Comes after SaveBtn was set from IsNew, so that read-only wins. Disabling the page disables
    // the fields on it.
    if (FReadOnly) {
        RoleSheet->setEnabled(false);
        OkBtn->setEnabled(false);
        SaveBtn->setEnabled(false);
        CancelBtn->setFocus();
    } else {
        RoleNameEdit->setFocus();
    }

    for (QLineEdit* e : {RoleNameEdit, RoleDescEdit, edVerBeg, edVerEnd})
        connect(e, &QLineEdit::textChanged, this, &TRoleEditForm::Changed);
    connect(meOpis, &QPlainTextEdit::textChanged, this, &TRoleEditForm::Changed);
    connect(RoleEnabledCheckBox, &QCheckBox::toggled, this, &TRoleEditForm::Changed);
    connect(SaveBtn, &QPushButton::clicked, this, [this] { Save(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        // With nothing left to save, OK just closes the form. A new role has to pass Save first,
        // which keeps the form open if it fails.
        if (!SaveBtn->isEnabled() && !FRecord.IsNew) {
            accept();
            return;
        }
        if (Save()) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &TRoleEditForm::reject);
}

void TRoleEditForm::ShowCaption()
{
    const QString description = RoleDescEdit->text();
    setWindowTitle(T(AdmText::RoleEditTitle) +
                   (description.trimmed().isEmpty() ? T(AdmText::RoleNoTitle) : description));
}

// Does not compare with the stored values: typing a letter and deleting it again still counts as a
// change.
void TRoleEditForm::Changed()
{
    if (!FLoaded) return;
    SaveBtn->setEnabled(!FReadOnly);
    ShowCaption();
}

// Both kinds of refusal end in the name field; error just selects which message box is shown.
void TRoleEditForm::RefuseName(const QString& text, bool error)
{
    if (error)
        ErrorBox(CommonMessage(CommonText::ErrorCaption), text);
    else
        InfoBox(QString(), text);
    RolePage->setCurrentWidget(RoleSheet);
    RoleNameEdit->setFocus();
}

// Returns true when the role has been stored. Each failure is shown to the user and leaves the
// form open with its changes still marked as unsaved.
bool TRoleEditForm::Save()
{
    const QString name = RoleNameEdit->text().trimmed();
    if (name.isEmpty()) {
        RefuseName(T(AdmText::RoleNoName), true);
        return false;
    }
    for (const auto& item : FMan.GetRoles()) {
        // The role being edited is skipped, as it would clash with itself under an unchanged name.
        // Letter case is ignored, so "Clerk" and "clerk" count as the same name.
        if (item.get() == FRecord.Item || AnsiCompareText(item->Info.Name, name) != 0) continue;
        RefuseName(TRoleMan::Format(15031, {name}), false);
        return false;
    }
    // A separate record is filled and saved, so a failed save leaves the caller's FRecord as it
    // was.
    TRoleInfo record;
    record.Assign(FRecord);
    record.Item = FRecord.Item;
    record.Name = name;
    record.Description = RoleDescEdit->text();
    record.Enabled = RoleEnabledCheckBox->isChecked();
    record.VersionFrom = edVerBeg->text().trimmed();
    record.VersionTo = edVerEnd->text().trimmed();
    record.Notes = meOpis->toPlainText().trimmed();
    GetNetUserAndTime(record.ChangedBy, record.ChangedAt);
    try {
        FMan.SaveRole(record);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    FRecord.Assign(record);
    SaveBtn->setEnabled(false);
    // Stays set after one successful save, so Saved is true even if later changes are dropped with
    // Cancel.
    FSaved = true;
    return true;
}

void TRoleEditForm::reject()
{
    // Nothing unsaved, which includes read-only mode, so no question is asked.
    if (!SaveBtn->isEnabled()) {
        QDialog::reject();
        return;
    }
    const int answer =
        GetPrompts().Message(TMsgKind::Confirmation, T(AdmText::AttentionCaption),
                             T(FRecord.IsNew ? AdmText::AskSaveNewRole : AdmText::AskSaveRole), mbYes | mbNo | mbCancel,
                             mrYes);
    // Yes closes the form if the save succeeds and otherwise keeps it open; No drops the changes.
    // Any other answer returns to the form.
    if (answer == mrYes) {
        if (Save()) QDialog::reject();
    } else if (answer == mrNo) {
        QDialog::reject();
    }
}

// ---------------------------------------------------------------------------------------
// TSelRoleForm

TSelRoleForm::TSelRoleForm(TRoleMan& man, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelRoleForm"));
    setWindowTitle(T(AdmText::SelRoleCaption));
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    ListBox = RoleTree("ListBox", AdmText::SelRoleColName, 140, AdmText::SelRoleColDescription, 225, this);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    OkBtn = AdminButton("OkBtn", AdmText::RoleOkBtn, this);
    OkBtn->setDefault(true);
    CancelBtn = AdminButton("CancelBtn", AdmText::PasswCancel, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox);
    layout->addWidget(StatusLabel);
    layout->addLayout(buttons);

    QStringList names;
    std::vector<TRoleItem*> items;
    man.GetRoleNames(&names, true, &items);
    for (TRoleItem* item : items) {
        auto* row = new TRoleRow;
        FillRow(row, item);
        ListBox->addTopLevelItem(row);
    }
    ListBox->sortItems(FSortColumn, Qt::AscendingOrder);
    // No row is chosen at the start, so OK pressed straight away meets an empty selection and
    // closes the form as a refusal.
    ListBox->setCurrentItem(nullptr);
    ListBox->clearSelection();
    StatusLabel->setText(TRoleMan::Format(15022, {QString::number(ListBox->topLevelItemCount())}));

    connect(OkBtn, &QPushButton::clicked, this, &TSelRoleForm::Ok);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QTreeWidget::itemDoubleClicked, this, &TSelRoleForm::Ok);
    connect(ListBox->header(), &QHeaderView::sectionClicked, this, &TSelRoleForm::Sort);
}

void TSelRoleForm::Ok()
{
    const QList<QTreeWidgetItem*> selected = ListBox->selectedItems();
    if (selected.isEmpty()) {
        reject();
        return;
    }
    // The item belongs to the TRoleMan given to the constructor, so the pointer is good as long as
    // that keeps the role.
    FChosen = ItemOf(selected.first());
    accept();
}

void TSelRoleForm::Sort(int section)
{
    if (section == FSortColumn) return;
    SortKeepingSelection(ListBox, section);
    FSortColumn = section;
}

void InstallRoleForms()
{
    // In management the form ends as accepted by Exit, Esc or closing, so false is the answer of a
    // cancelled choice.
    SetRoleListDialog([](TRoleMan& man, TRoleListArgs& args) {
        TRoleListForm form(man, args, ActiveParent());
        return form.exec() == QDialog::Accepted;
    });
    SetRoleEditDialog([](TRoleMan& man, TRoleInfo& record, bool readOnly) {
        TRoleEditForm form(man, record, readOnly, ActiveParent());
        form.exec();
        // Saved is returned and not the result of exec, because a role saved by answering Yes on
        // the way out still ends the dialog as rejected.
        return form.Saved();
    });
}
