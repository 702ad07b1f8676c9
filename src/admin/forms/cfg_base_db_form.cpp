/*
 * Runs the modal window in which an administrator edits configurations, the metadata linked to
 * them, the list of all metadata, and which user, module and computer gets which configuration.
 * Both trees and both grids are filled from admin_, and edits go back through it inside Run, which
 * turns a failure into a message and a false result. The current configuration, current_, decides
 * what the upper grid shows; drags carry bare IDs between the panels and are resolved again at the
 * drop. While code changes a widget itself, filling_ keeps most change handlers from taking that
 * for a user's edit. Grid edits wait behind two pending flags until they are posted, cancelled or
 * the dialog closes. Configurations must be loaded before assignments, since assignment nodes are
 * built from the configuration nodes.
 */
#include "admin/forms/cfg_base_db_form.h"

#include "admin/adm_user.h"
#include "admin/audit_log.h"
#include "admin/cfg_admin_messages.h"
#include "admin/desc_user.h"
#include "admin/role_man.h"
#include "common/app_exception.h"
#include "common/wait_window.h"
#include "configdb/store_paths_messages.h"
#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QSettings>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The text has to end with a zero character, because fromUtf16 is given no length here.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QStringList& PickList()
{
    // A picked name is stored in the letter case given here, and PostCfgMetadata compares names
    // with regard to case.
    static const QStringList names = {"ADMIN.DAT",    "TBLMAN.DAT", "TFMAN.DAT",  "REPMAN.DAT",   "TBLTYPES.DAT", "SCHEME.DAT",
                                      "queries.dat",  "FORMS.DAT",  "TMPLS.DAT",  "MASOB.DAT",    "BP.DAT",       "QUEROPL.DAT",
                                      "QUERTRAN.DAT", "QUERMIRR.DAT", "USERS.DAT", "ROLES.DAT"};
    return names;
}

// Counts every answer other than Yes as a refusal; callers usually turn that into EAbort so that
// Run ends quietly.
bool Ask(const QString& text)
{
    return GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrNo) == mrYes;
}

void Inform(const QString& text) { GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), text, mbOK, mrOk); }

// After a drag of the handle `index`, gives its two panels back what they lack of their limits.
void HoldToLimits(QSplitter* splitter, int index, const QList<int>& limits)
{
    QList<int> sizes = splitter->sizes();
    // Handle i lies between panels i-1 and i, so a drag of handle 2 concerns panels 1 and 2.
    // Handle 0 has no panel before it and is left out by the range check.
    const int a = index - 1;
    const int b = index;
    if (a < 0 || b >= int(sizes.size())) return;
    // The first panel is served first and may take all the second one has. With limits 90 and 160,
    // sizes 60 and 800 become 90 and 770.
    if (sizes[a] < limits[a]) {
        const int d = std::min(limits[a] - sizes[a], sizes[b]);
        sizes[a] += d;
        sizes[b] -= d;
    }
    // The second panel gets no more than the first has above its own limit, so this step can't
    // undo the one before. With limits 90 and 160, sizes 120 and 100 become 90 and 130: 60 are
    // lacking, 30 can be spared.
    if (sizes[b] < limits[b]) {
        const int d = std::min(limits[b] - sizes[b], std::max(0, sizes[a] - limits[a]));
        sizes[b] += d;
        sizes[a] -= d;
    }
    if (sizes != splitter->sizes()) splitter->setSizes(sizes);
}

// A drag that carries one ID under a type.
QMimeData* IdMime(const char* type, qint32 id)
{
    // The caller owns the result until it is handed to a drag. The ID travels as decimal text, 42
    // as "42", which IdOf turns back into a number.
    auto* data = new QMimeData;
    data->setData(QLatin1String(type), QByteArray::number(id));
    return data;
}

// Sets ok to false and returns 0 when the data is null, lacks the type or holds no decimal number,
// so callers must test ok before they use the ID.
qint32 IdOf(const QMimeData* data, const char* type, bool& ok)
{
    ok = data && data->hasFormat(QLatin1String(type));
    return ok ? data->data(QLatin1String(type)).toInt(&ok) : 0;
}

// A tree whose drops go to the form: `accepts` says which node takes the drag's type.
class TCfgTree : public QTreeWidget {
public:
    using TAccepts = std::function<bool(QTreeWidgetItem* node, const QMimeData* data)>;
    using TDrop = std::function<void(QTreeWidgetItem* node, const QMimeData* data)>;
    // The two callbacks hold all that differs between the trees: accepts is asked on each move and
    // again at the drop, and drop runs after accepts has agreed. A null dragType stands for a tree
    // that gives out no drags.
    TCfgTree(const char* dragType, TAccepts accepts, TDrop drop)
        : dragType_(dragType), accepts_(std::move(accepts)), drop_(std::move(drop))
    {
        setDragEnabled(dragType_ != nullptr);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    // Both types are listed for either tree; which of them a tree really takes is decided per node
    // by accepts_.
    QStringList mimeTypes() const override
    {
        return {QLatin1String(kMetadataMime), QLatin1String(kConfigurationMime)};
    }
    // A null result keeps the view from starting a drag. That is the answer for a tree without a
    // drag type, for an empty selection and for nodes that are no configurations.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        auto* node = items.isEmpty() ? nullptr : dynamic_cast<TConfigurationNode*>(items.first());
        return dragType_ && node ? IdMime(dragType_, node->ConfigurationId()) : nullptr;
    }
    // Accepted whatever is carried, because Qt sends no move events to a widget that refused the
    // enter event, and the node under the cursor is judged in dragMoveEvent.
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        QTreeWidgetItem* node = itemAt(event->position().toPoint());
        if (node && accepts_(node, event->mimeData())) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    // The base class is not called, so Qt inserts no items of its own; the callback stores the
    // change and updates the tree. The node is checked again here, which is what lets the
    // callbacks cast it statically.
    void dropEvent(QDropEvent* event) override
    {
        QTreeWidgetItem* node = itemAt(event->position().toPoint());
        if (!node || !accepts_(node, event->mimeData())) {
            event->ignore();
            return;
        }
        // With a copy the source view keeps the dragged node; after a move it would delete its
        // selected items.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        drop_(node, event->mimeData());
    }

private:
    const char* dragType_;
    TAccepts accepts_;
    TDrop drop_;
};

// A grid whose open cell editor can be committed before its rows are stored.
class TEditGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Puts the text of an open editor into its item, which the Post methods read. Without it the
    // characters typed last would be missing from what is stored. Does nothing when no cell is
    // being edited.
    void CommitEdit()
    {
        if (state() != QAbstractItemView::EditingState) return;
        // The focus may sit in a child of the editor, such as the edit line of a combo box, so the
        // loop climbs to the widget that lies directly on the viewport. A click on a tool button
        // does not take the focus away, so the editor can still be found from a button's handler.
        QWidget* editor = QApplication::focusWidget();
        while (editor && editor->parentWidget() != viewport()) editor = editor->parentWidget();
        if (!editor) return;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

// The list of all metadata: a row dragged carries its ID.
class TMetadataGrid : public TEditGrid {
public:
    using TEditGrid::TEditGrid;
    // Supplies the ID for a drag; 0, or no function set, means that nothing can be dragged.
    std::function<qint32()> CurrentId;

protected:
    QStringList mimeTypes() const override { return {QLatin1String(kMetadataMime)}; }
    // The dragged items are ignored and the current row is asked for instead, which fits a grid
    // with single selection. A row not yet stored has ID 0 and gives no drag.
    QMimeData* mimeData(const QList<QTableWidgetItem*>&) const override
    {
        const qint32 id = CurrentId ? CurrentId() : 0;
        return id > 0 ? IdMime(kMetadataMime, id) : nullptr;
    }
};

// The NAME column's editor: the pick list of DAT names, any other text allowed.
class TPickListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(PickList());
        return box;
    }
    // The static casts here and in setModelData rely on createEditor making nothing but combo
    // boxes.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

QToolButton* Button(QWidget* parent, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QTableWidgetItem* Cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    // Table items are editable by default, so the flag has to be taken away for the read-only
    // columns.
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// SaveLayout and RestoreLayout must use the same group, or the stored sizes are not found again.
const QString kSettingsGroup = QStringLiteral("TfrmConfigBaseDBForm");

// The order of the configurations: descending by the bytes of their names in the Windows
// code page, as the list has always been shown.
bool ListedBefore(const QString& a, const QString& b) { return ToCp1251(a) > ToCp1251(b); }

}  // namespace

// ---- nodes ------------------------------------------------------------------------------

QTreeWidgetItem* TCfgNodeInfo::AddTo(QTreeWidget* tree, QTreeWidgetItem* parent)
{
    // From here on the tree owns the node. With a parent given, the tree argument is not used.
    if (parent)
        parent->addChild(this);
    else
        tree->addTopLevelItem(this);
    return this;
}

// name_ holds the accepted name while the item's text may already hold what the user typed. The
// difference between the two is how the window recognizes a rename.
TConfigurationNode::TConfigurationNode(qint32 id, const QString& name) : id_(id), name_(name)
{
    setText(0, name);
    setFlags(flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
}

void TConfigurationNode::SetName(const QString& name)
{
    // Sets name_ before the text, so an itemChanged handler called by setText finds both equal and
    // sees no rename.
    name_ = name;
    setText(0, name);
}

// Shows a configuration inside the assignment tree. RowId is the ID of the stored assignment, or
// -1 while there is none. Being derived from TConfigurationNode, it also matches casts and
// searches for that type, so code has to check which tree a node is in.
TUConfigurationNode::TUConfigurationNode(qint32 rowId, const TConfigurationNode& configuration)
    : TConfigurationNode(configuration.ConfigurationId(), configuration.Name()), RowId(rowId)
{
    setFlags(flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled));
}

// A null card gives the node for anyone. Otherwise the full name is added for display: login "op1"
// with full name "Operator" reads "op1 /Operator/", while Login() stays "op1" for comparison with
// stored rows.
TUserNode::TUserNode(const TDescUser* card)
    : TUserNode(card ? card->Login : T(StorePathText::AnyOne),
                card && !card->FullName.trimmed().isEmpty() ? card->Login + QStringLiteral(" /") + card->FullName + u'/'
                                                            : (card ? card->Login : T(StorePathText::AnyOne)),
                2)
{
}

TUserNode::TUserNode(const QString& login, const QString& text, int) : login_(login) { setText(0, text); }

// The prefix is part of Login() as well as of the text. Assignments are matched and stored by
// Login(), so it is the prefix that tells a role from a user of the same name.
TRoleNode::TRoleNode(const QString& role)
    : TUserNode(T(StorePathText::RolePrefix) + role, T(StorePathText::RolePrefix) + role, 4)
{
}

TProgrammNode::TProgrammNode(const TModuleEntry& entry) : entry_(entry) { setText(0, T(entry.Caption)); }

// Names are kept in upper case, so that comparing them exactly amounts to ignoring case.
TComputerNode::TComputerNode(const QString& name) : name_(name.toUpper())
{
    setText(0, name_);
    setFlags(flags() | Qt::ItemIsEditable);
}

// Trims and capitalizes first: " pc-7 " becomes "PC-7". An unchanged name returns at once without
// touching the text, so RenameComputer puts the text back itself.
void TComputerNode::Rename(const QString& text)
{
    const QString name = text.trimmed().toUpper();
    if (name == name_) return;
    // Checked before name_ changes, so a refused name leaves the node as it was. The node can't
    // find itself here, as its own name is known to differ. A node without a parent is not
    // checked.
    if (parent() && FindComputerNode(parent(), name)) throw Exception(T(CfgAdminText::ComputerTaken));
    name_ = name;
    setText(0, name_);
}

namespace {

// Searches depth first, the node itself before its children, and returns the first match; a null
// node gives null.
template <class N, class P>
N* FindIn(QTreeWidgetItem* node, P&& pred)
{
    if (!node) return nullptr;
    if (auto* n = dynamic_cast<N*>(node); n && pred(*n)) return n;
    for (int i = 0; i < node->childCount(); ++i)
        if (N* found = FindIn<N>(node->child(i), pred)) return found;
    return nullptr;
}

}  // namespace

// Without a start it searches the whole tree. A top-level start begins there and goes on through
// the top-level nodes after it.
TConfigurationNode* FindConfigurationNode(QTreeWidget* tree, QTreeWidgetItem* start, qint32 id)
{
    const auto match = [id](const TConfigurationNode& n) { return n.ConfigurationId() == id; };
    if (!tree) return nullptr;
    int top = start ? tree->indexOfTopLevelItem(start) : 0;
    // A start that is not at the top level limits the search to its own subtree.
    if (start && top < 0) return FindIn<TConfigurationNode>(start, match);
    for (; top >= 0 && top < tree->topLevelItemCount(); ++top)
        if (auto* found = FindIn<TConfigurationNode>(tree->topLevelItem(top), match)) return found;
    return nullptr;
}

// The comparison is exact and the nodes hold upper case, so the name has to be passed in the same
// form.
TComputerNode* FindComputerNode(QTreeWidgetItem* node, const QString& name)
{
    return FindIn<TComputerNode>(node, [&](const TComputerNode& n) { return n.Name() == name; });
}

// Entries are compared by address, not by content: pass the entry of the module table itself, as a
// copy would match no node.
TProgrammNode* FindProgrammNode(QTreeWidgetItem* node, const TModuleEntry& entry)
{
    return FindIn<TProgrammNode>(node, [&](const TProgrammNode& n) { return &n.Entry() == &entry; });
}

// ---- the window ---------------------------------------------------------------------------

TfrmConfigBaseDBForm::TfrmConfigBaseDBForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(T(CfgAdminText::Caption));
    setObjectName(QStringLiteral("TfrmConfigBaseDBForm"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    sbShowUsers = Button(this, T(CfgAdminText::ShowUsers), T(CfgAdminText::ShowUsers));
    sbShowUsers->setCheckable(true);
    lbChanges = new QLabel(T(CfgAdminText::Changed), this);
    lbChanges->setAlignment(Qt::AlignCenter);
    lbChanges->setVisible(false);
    sbtHelpBtn = Button(this, QStringLiteral("?"), T(CfgAdminText::Help));
    sbtHelpBtn->setEnabled(false);
    sbtExit = Button(this, QStringLiteral("Закрыть"), T(CfgAdminText::CloseForm));
    top->addWidget(sbShowUsers);
    top->addWidget(lbChanges, 1);
    top->addWidget(sbtHelpBtn);
    top->addWidget(sbtExit);
    root->addLayout(top);

    // Widgets created with a splitter as parent join it in order of creation. That makes the
    // assignment panel 0, the configurations 1 and the grids 2, the indexes which the size lists
    // in this file depend on.
    spMain = new QSplitter(Qt::Horizontal, this);
    root->addWidget(spMain, 1);

    // The assignment panel.
    pnUsers = new QGroupBox(T(CfgAdminText::UsersBox), spMain);
    auto* usersLayout = new QVBoxLayout(pnUsers);
    // This tree gives out no drags and takes a configuration dropped on a computer node.
    tvUsers = new TCfgTree(
        nullptr,
        [](QTreeWidgetItem* node, const QMimeData* data) {
            return data && data->hasFormat(QLatin1String(kConfigurationMime)) && dynamic_cast<TComputerNode*>(node);
        },
        [this](QTreeWidgetItem* node, const QMimeData* data) {
            bool ok = false;
            const qint32 id = IdOf(data, kConfigurationMime, ok);
            // The drag holds just an ID, so the configuration is looked up again at the drop; if
            // it is gone by then, nothing happens. The member is read when the drop comes, which
            // is why the tree it points to may be created further down.
            auto* configuration = ok ? FindConfigurationNode(tvConfiguration, nullptr, id) : nullptr;
            if (configuration) {
                SelectConfiguration(configuration);
                DropConfiguration(static_cast<TComputerNode*>(node), configuration);
            }
        });
    tvUsers->setHeaderHidden(true);
    tvUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    tvUsers->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    usersLayout->addWidget(tvUsers);
    pnUsers->setVisible(false);
    // The column grows with its longest text, so a long login or caption can be scrolled to and is
    // not cut at the panel's edge.
    tvUsers->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvUsers->header()->setStretchLastSection(false);

    pnLeft = new QGroupBox(T(CfgAdminText::ConfigurationsBox), spMain);
    auto* leftLayout = new QVBoxLayout(pnLeft);
    auto* leftButtons = new QHBoxLayout;
    sbtIns = Button(pnLeft, QStringLiteral("Создать"), T(CfgAdminText::NewConfigurationHint));
    sbtDel = Button(pnLeft, QStringLiteral("Удалить"), T(CfgAdminText::DeleteConfigurationHint));
    leftButtons->addWidget(sbtIns);
    leftButtons->addWidget(sbtDel);
    leftButtons->addStretch();
    leftLayout->addLayout(leftButtons);
    // This tree gives out configurations and takes metadata; the cast in the drop callback relies
    // on the test in the callback before it.
    tvConfiguration = new TCfgTree(
        kConfigurationMime,
        [](QTreeWidgetItem* node, const QMimeData* data) {
            return data && data->hasFormat(QLatin1String(kMetadataMime)) && dynamic_cast<TConfigurationNode*>(node);
        },
        [this](QTreeWidgetItem* node, const QMimeData* data) {
            bool ok = false;
            const qint32 id = IdOf(data, kMetadataMime, ok);
            if (ok) DropMetadata(static_cast<TConfigurationNode*>(node), id);
        });
    tvConfiguration->setHeaderHidden(true);
    tvConfiguration->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    leftLayout->addWidget(tvConfiguration);

    spRight = new QSplitter(Qt::Vertical, spMain);
    auto* pnRight = new QGroupBox(T(CfgAdminText::CfgMetadataBox), spRight);
    pnRight->setToolTip(T(CfgAdminText::ChooseConfigurationPanel));
    auto* rightLayout = new QVBoxLayout(pnRight);
    auto* rightButtons = new QHBoxLayout;
    RxSpeedButton4 = Button(pnRight, QStringLiteral("Убрать"), T(CfgAdminText::RemoveFromConfigurationHint));
    RxSpeedButton5 = Button(pnRight, QStringLiteral("Сохранить"), T(CfgAdminText::SaveChangesHint));
    RxSpeedButton6 = Button(pnRight, QStringLiteral("Отменить"), T(CfgAdminText::CancelChangesHint));
    for (auto* b : {RxSpeedButton4, RxSpeedButton5, RxSpeedButton6}) rightButtons->addWidget(b);
    rightButtons->addStretch();
    rightLayout->addLayout(rightButtons);
    grCfgMetadata = new TEditGrid(0, 4, pnRight);
    grCfgMetadata->setHorizontalHeaderLabels(
        {T(CfgAdminText::ColName), T(CfgAdminText::ColVersion), T(CfgAdminText::ColSign), T(CfgAdminText::ColDescription)});
    grCfgMetadata->setItemDelegateForColumn(0, new TPickListDelegate(grCfgMetadata));
    grCfgMetadata->setSelectionBehavior(QAbstractItemView::SelectRows);
    grCfgMetadata->horizontalHeader()->setStretchLastSection(true);
    // Stays disabled until RefreshCfgMetadata has read the links of a chosen configuration.
    grCfgMetadata->setEnabled(false);
    rightLayout->addWidget(grCfgMetadata);

    pnBottom = new QGroupBox(T(CfgAdminText::AllMetadataBox), spRight);
    auto* bottomLayout = new QVBoxLayout(pnBottom);
    auto* bottomButtons = new QHBoxLayout;
    sbtPost = Button(pnBottom, QStringLiteral("Сохранить"), T(CfgAdminText::SaveChangesHint));
    sbtCancel = Button(pnBottom, QStringLiteral("Отменить"), T(CfgAdminText::CancelChangesHint));
    RxSpeedButton1 = Button(pnBottom, QStringLiteral("Добавить"), T(CfgAdminText::InsertRowHint));
    RxSpeedButton2 = Button(pnBottom, QStringLiteral("Удалить"), T(CfgAdminText::DeleteRowHint));
    RxSpeedButton7 = Button(pnBottom, QStringLiteral("Импорт"), T(CfgAdminText::ImportHint));
    RxSpeedButton8 = Button(pnBottom, QStringLiteral("В конфигурацию"), T(CfgAdminText::PlaceHint));
    RxSpeedButton9 = Button(pnBottom, QStringLiteral("Экспорт"), T(CfgAdminText::ExportHint));
    for (auto* b : {sbtPost, sbtCancel, RxSpeedButton1, RxSpeedButton2, RxSpeedButton7, RxSpeedButton8, RxSpeedButton9})
        bottomButtons->addWidget(b);
    bottomButtons->addStretch();
    bottomLayout->addLayout(bottomButtons);
    auto* grid = new TMetadataGrid(0, 3, pnBottom);
    // A row is dragged only while the list is not being edited.
    grid->CurrentId = [this] { return metadataPending_ ? 0 : CurrentMetadataId(); };
    grMetadata = grid;
    grMetadata->setHorizontalHeaderLabels({T(CfgAdminText::ColDescription), T(CfgAdminText::ColVersion), T(CfgAdminText::ColSign)});
    grMetadata->setToolTip(T(CfgAdminText::DragHint));
    grMetadata->setSelectionBehavior(QAbstractItemView::SelectRows);
    grMetadata->setSelectionMode(QAbstractItemView::SingleSelection);
    grMetadata->setDragEnabled(true);
    grMetadata->setDragDropMode(QAbstractItemView::DragOnly);
    grMetadata->horizontalHeader()->setStretchLastSection(false);
    grMetadata->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    bottomLayout->addWidget(grMetadata);
    spMain->setStretchFactor(2, 1);
    // The panels shrink with the window as far as it goes (FormResize keeps room for the grids);
    // only a drag of a handle is held to the limits below.
    for (QSplitter* splitter : {spMain, spRight}) {
        // Collapsing is off so that a drag can't fold a panel away. The minimum of 1 replaces the
        // larger minimum which the contents would ask for and which would keep the window from
        // shrinking.
        splitter->setChildrenCollapsible(false);
        for (int i = 0; i < splitter->count(); ++i) splitter->widget(i)->setMinimumSize(1, 1);
    }
    // The assignment panel at least 170 wide, the configurations 90, the grids 160; the
    // configuration's grid at least 150 high, the list of all metadata 100.
    connect(spMain, &QSplitter::splitterMoved, this, [this](int, int index) {
        // While the assignment panel is hidden it takes no width, so it must have no limit either.
        HoldToLimits(spMain, index, {pnUsers->isVisible() ? 170 : 0, 90, 160});
    });
    connect(spRight, &QSplitter::splitterMoved, this, [this](int, int index) { HoldToLimits(spRight, index, {150, 100}); });

    pupUsers = new QMenu(this);
    NModule = pupUsers->addAction(T(CfgAdminText::ModuleMenu));
    auto* moduleMenu = new QMenu(this);
    NModule->setMenu(moduleMenu);
    // The submenus follow the order of the group captions, and the loop below needs at least three
    // of them.
    for (const QString& caption : ModuleGroupCaptions()) moduleMenus_ << moduleMenu->addMenu(caption);
    for (int i = 0; i < int(ModuleTable().size()); ++i) {
        const TModuleEntry& entry = ModuleTable()[size_t(i)];
        // Groups count from 1 and the submenus from 0, so group 2 goes to moduleMenus_[1]. Entries
        // of other groups get no menu item.
        if (entry.Group < 1 || entry.Group > 3) continue;
        QAction* a = moduleMenus_[entry.Group - 1]->addAction(T(entry.Caption));
        // The index i is a position in the module table, not in the menu. If the current node is
        // no user, the cast gives null and AddModule returns.
        connect(a, &QAction::triggered, this, [this, i] {
            AddModule(dynamic_cast<TUserNode*>(tvUsers->currentItem()), i);
        });
    }
    NComputer = pupUsers->addAction(T(CfgAdminText::ComputerMenu));
    NComputer->setToolTip(T(CfgAdminText::ComputerMenuHint));
    NDelete = pupUsers->addAction(T(CfgAdminText::DeleteMenu));
    // The action is also added to the tree itself, so Ctrl+Delete works while the tree or a child
    // of it has the focus, without the menu being opened.
    NDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    NDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tvUsers->addAction(NDelete);

    connect(sbtExit, &QToolButton::clicked, this, &QDialog::accept);
    connect(sbShowUsers, &QToolButton::toggled, this, &TfrmConfigBaseDBForm::ShowUsers);
    connect(sbtIns, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::sbtInsClick);
    connect(sbtDel, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::sbtDelClick);
    connect(RxSpeedButton4, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::RemoveCfgMetadata);
    connect(RxSpeedButton5, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::PostCfgMetadata);
    connect(RxSpeedButton6, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::CancelCfgMetadata);
    connect(sbtPost, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::PostMetadata);
    connect(sbtCancel, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::CancelMetadata);
    connect(RxSpeedButton1, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::InsertMetadata);
    connect(RxSpeedButton2, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::DeleteMetadata);
    connect(RxSpeedButton7, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::ImportMetadata);
    connect(RxSpeedButton9, &QToolButton::clicked, this, &TfrmConfigBaseDBForm::ExportMetadata);
    connect(RxSpeedButton8, &QToolButton::clicked, this, [this] {
        // The row is placed by dragging it onto a configuration; the button starts the drag.
        QMimeData* data = grMetadata->model()->mimeData(grMetadata->selectionModel()->selectedIndexes());
        // There is no data while the list is being edited or when the current row has no stored
        // ID.
        if (!data) return;
        auto* drag = new QDrag(grMetadata);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    });
    connect(NComputer, &QAction::triggered, this, &TfrmConfigBaseDBForm::AddComputer);
    connect(NDelete, &QAction::triggered, this, &TfrmConfigBaseDBForm::DeleteSelectedAssignmentNode);
    connect(tvUsers, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!tvUsers->currentItem()) return;
        PreparePopup();
        pupUsers->popup(tvUsers->viewport()->mapToGlobal(pos));
    });
    // The commands are set on each change of the current node, not just when the menu opens,
    // because the shortcut depends on the same enabled state.
    connect(tvUsers, &QTreeWidget::currentItemChanged, this, [this] { PreparePopup(); });
    connect(tvConfiguration, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling_) SelectConfiguration(dynamic_cast<TConfigurationNode*>(item));
    });
    connect(tvConfiguration, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (filling_) return;
        // Text that differs from Name() is what the user has just typed; other changes of the item
        // pass by here.
        if (auto* node = dynamic_cast<TConfigurationNode*>(item); node && node->text(0) != node->Name())
            RenameConfiguration(node, node->text(0));
    });
    connect(tvUsers, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (filling_) return;
        if (auto* node = dynamic_cast<TComputerNode*>(item); node && node->text(0) != node->Name())
            RenameComputer(node, node->text(0));
    });
    // Changes made by code run with filling_ on and leave the flag alone. InsertMetadata therefore
    // sets it by hand.
    connect(grMetadata, &QTableWidget::itemChanged, this, [this] {
        if (!filling_) metadataPending_ = true;
    });
    connect(grCfgMetadata, &QTableWidget::itemChanged, this, [this] {
        if (!filling_) cfgMetadataPending_ = true;
    });

    // If the check or a load fails, the message is shown and the remaining steps are skipped, but
    // the window is still built.
    Run([&] {
        TConfigAdmin::RequireAdministrator();
        LoadConfigurations();
        RefreshMetadata();
    });
    sbShowUsers->setEnabled(IsAdminMode());
    // The size comes first, because RestoreLayout works out the width of the grids from width().
    resize(900, 600);
    RestoreLayout();
}

TfrmConfigBaseDBForm::~TfrmConfigBaseDBForm() = default;

void TfrmConfigBaseDBForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// Takes room from the configurations for the grids, then from the list of all metadata for the
// grid above it. Positions mean little before the window is shown, so nothing is done until then.
void TfrmConfigBaseDBForm::FormResize()
{
    if (!isVisible()) return;
    const int right = width() - pnLeft->mapTo(this, QPoint(pnLeft->width(), 0)).x();
    // The distance from the configurations' right edge to the window's edge should be 165. At 100
    // the configurations give up 65, a width of 400 becoming 335, but they keep at least 1.
    if (right < 165) {
        QList<int> sizes = spMain->sizes();
        const int cut = std::min(165 - right, std::max(0, sizes[1] - 1));
        sizes[1] -= cut;
        sizes[2] += cut;
        spMain->setSizes(sizes);
    }
    const int above = pnBottom->mapTo(this, QPoint(0, 0)).y();
    // The same for the height: the lower list should begin 150 below the window's top. If it
    // begins at 120, it gives 30 to the upper grid.
    if (above < 150) {
        QList<int> sizes = spRight->sizes();
        const int cut = std::min(150 - above, std::max(0, sizes[1] - 1));
        sizes[1] -= cut;
        sizes[0] += cut;
        spRight->setSizes(sizes);
    }
}

// Returns true when the work ran to its end. EAbort ends it without a message, as after a refused
// question; an Exception is shown; other types pass through. What the work did before it threw is
// not taken back, so callers restore or reload the display themselves.
template <class F>
bool TfrmConfigBaseDBForm::Run(F&& work)
{
    try {
        work();
        return true;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowAppException(e);
    }
    return false;
}

// The flag is what EditConfigurations reports to its caller; cancelling later edits does not reset
// it.
void TfrmConfigBaseDBForm::MarkChanged()
{
    changed_ = true;
    lbChanges->setVisible(true);
}

// Depends on row r of the grid and metadata_[r] being the same entry, so rows must be added,
// removed or sorted in both together. Returns 0 when no row is current or the row is new.
qint32 TfrmConfigBaseDBForm::CurrentMetadataId() const
{
    const int row = grMetadata->currentRow();
    return row >= 0 && row < int(metadata_.size()) ? metadata_[size_t(row)].Id : 0;
}

void TfrmConfigBaseDBForm::LoadConfigurations()
{
    // The nodes are about to be deleted, so the choice is remembered by ID and not by pointer.
    const qint32 keep = current_ ? current_->ConfigurationId() : 0;
    filling_ = true;
    // Reset before clear(), which deletes the node it points to.
    current_ = nullptr;
    tvConfiguration->clear();
    std::vector<TCfgConfigurationRow> rows = admin_.Configurations();
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return ListedBefore(a.Name, b.Name); });
    for (const auto& row : rows) (new TConfigurationNode(row.Id, row.Name))->AddTo(tvConfiguration, nullptr);
    filling_ = false;
    if (keep) {
        if (auto* node = FindConfigurationNode(tvConfiguration, nullptr, keep)) {
            // With filling_ off this raises currentItemChanged, whose handler calls
            // SelectConfiguration and fills the upper grid.
            tvConfiguration->setCurrentItem(node);
            return;
        }
    }
    SelectConfiguration(nullptr);
}

// Makes the node current and shows its metadata; null empties the grid. A node from the assignment
// tree counts as null. Refilling drops name edits that were not posted.
void TfrmConfigBaseDBForm::SelectConfiguration(TConfigurationNode* node)
{
    if (node && node->treeWidget() != tvConfiguration) node = nullptr;
    current_ = node;
    if (node && tvConfiguration->currentItem() != node) {
        // Without the flag, the signal from setCurrentItem would call this method again and load
        // the grid twice.
        filling_ = true;
        tvConfiguration->setCurrentItem(node);
        filling_ = false;
    }
    RefreshCfgMetadata();
}

// Reads the links afresh, so that row r shows links_[r], and ends any pending edit. Without a
// configuration, or after an error, the grid stays empty and disabled.
void TfrmConfigBaseDBForm::RefreshCfgMetadata()
{
    filling_ = true;
    grCfgMetadata->setEnabled(false);
    grCfgMetadata->setRowCount(0);
    links_.clear();
    cfgMetadataPending_ = false;
    const bool ok = Run([&] {
        if (current_) links_ = admin_.ConfigurationMetadata(current_->ConfigurationId());
    });
    grCfgMetadata->setRowCount(int(links_.size()));
    for (int r = 0; r < int(links_.size()); ++r) {
        const TCfgLinkRow& l = links_[size_t(r)];
        grCfgMetadata->setItem(r, 0, Cell(l.Name, true));
        grCfgMetadata->setItem(r, 1, Cell(QString::number(l.Version), false));
        grCfgMetadata->setItem(r, 2, Cell(l.Sign, false));
        grCfgMetadata->setItem(r, 3, Cell(l.Description, false));
    }
    grCfgMetadata->setEnabled(ok && current_);
    filling_ = false;
}

// Reloads the list, which drops unposted edits and new rows, and makes the row with keepId current
// again.
void TfrmConfigBaseDBForm::RefreshMetadata(qint32 keepId)
{
    // Has to come before metadata_ is cleared, as the ID of the current row is read from it.
    if (!keepId) keepId = CurrentMetadataId();
    filling_ = true;
    grMetadata->setEnabled(false);
    metadataPending_ = false;
    metadata_.clear();
    const bool ok = Run([&] { metadata_ = admin_.Metadata(); });
    grMetadata->setRowCount(int(metadata_.size()));
    // Starts with the first row, which stays the choice if keepId is not in the new list; -1 means
    // an empty list.
    int current = metadata_.empty() ? -1 : 0;
    for (int r = 0; r < int(metadata_.size()); ++r) {
        const TCfgMetadataRow& m = metadata_[size_t(r)];
        grMetadata->setItem(r, 0, Cell(m.Description, true));
        grMetadata->setItem(r, 1, Cell(QString::number(m.Version), false));
        grMetadata->setItem(r, 2, Cell(m.Sign, false));
        if (m.Id == keepId) current = r;
    }
    if (current >= 0) grMetadata->setCurrentCell(current, 0);
    grMetadata->setEnabled(ok);
    filling_ = false;
}

// The proposed name ends in the number of configurations plus one, so with four in the tree it
// ends in 5. The node is built from the row that admin_ returns.
void TfrmConfigBaseDBForm::sbtInsClick()
{
    const QString name = T(CfgAdminText::NewConfiguration) + QString::number(tvConfiguration->topLevelItemCount() + 1);
    Run([&] {
        const TCfgConfigurationRow row = admin_.CreateConfiguration(name);
        MarkChanged();
        filling_ = true;
        auto* node = new TConfigurationNode(row.Id, row.Name);
        int at = 0;
        // Walks past the entries that the new name doesn't precede. With "C" and "A" listed, "B"
        // is passed by "C" and stops at "A", giving position 1; an equal name goes behind the
        // existing one.
        while (at < tvConfiguration->topLevelItemCount() && !ListedBefore(row.Name, tvConfiguration->topLevelItem(at)->text(0)))
            ++at;
        tvConfiguration->insertTopLevelItem(at, node);
        filling_ = false;
        SelectConfiguration(node);
    });
}

// Called when the tree already shows the typed text, so a refusal or an error has to put the old
// name back.
void TfrmConfigBaseDBForm::RenameConfiguration(TConfigurationNode* node, const QString& text)
{
    const bool ok = Run([&] {
        if (!Ask(T(CfgAdminText::AskRename))) throw EAbort();
        admin_.RenameConfiguration(node->ConfigurationId(), text);
    });
    filling_ = true;
    if (!ok) {
        node->SetName(node->Name());
    } else {
        node->SetName(text);
        // Its assignments in the other tree carry the name too.
        std::function<void(QTreeWidgetItem*)> rename = [&](QTreeWidgetItem* n) {
            if (auto* c = dynamic_cast<TConfigurationNode*>(n); c && c->ConfigurationId() == node->ConfigurationId())
                c->SetName(text);
            for (int i = 0; i < n->childCount(); ++i) rename(n->child(i));
        };
        for (int i = 0; i < tvUsers->topLevelItemCount(); ++i) rename(tvUsers->topLevelItem(i));
    }
    filling_ = false;
}

void TfrmConfigBaseDBForm::sbtDelClick()
{
    const bool ok = Run([&] {
        if (!current_) throw Exception(T(CfgAdminText::ChooseConfiguration));
        if (!Ask(T(CfgAdminText::AskDeleteConfiguration).arg(current_->Name()))) throw EAbort();
        admin_.DeleteConfiguration(current_->ConfigurationId());
        MarkChanged();
    });
    (void)ok;
    // What the database holds now, whether the deletion went through or was rolled back.
    LoadConfigurations();
    // Has to follow LoadConfigurations, as the assignment nodes take their names from the
    // configuration tree.
    ReloadUsers();
}

// Adds one unsaved row at a time. The row goes into both the grid and metadata_, with ID 0 as the
// mark that it isn't stored yet.
void TfrmConfigBaseDBForm::InsertMetadata()
{
    if (metadataPending_) return;
    filling_ = true;
    const int r = grMetadata->rowCount();
    grMetadata->setRowCount(r + 1);
    grMetadata->setItem(r, 0, Cell(QString(), true));
    grMetadata->setItem(r, 1, Cell(QStringLiteral("1"), false));
    grMetadata->setItem(r, 2, Cell(QStringLiteral("CB"), false));
    metadata_.push_back({0, QString(), 1, QStringLiteral("CB")});
    filling_ = false;
    // Set by hand because the handler was silenced above. While it is set, dragging, deleting,
    // importing and exporting are blocked.
    metadataPending_ = true;
    grMetadata->setCurrentCell(r, 0);
    grMetadata->editItem(grMetadata->item(r, 0));
}

// Stores new rows and changed descriptions, and leaves the other rows alone.
void TfrmConfigBaseDBForm::PostMetadata()
{
    if (!metadataPending_) return;
    static_cast<TEditGrid*>(grMetadata)->CommitEdit();
    qint32 keep = 0;
    const bool ok = Run([&] {
        for (int r = 0; r < int(metadata_.size()); ++r) {
            const QString text = grMetadata->item(r, 0) ? grMetadata->item(r, 0)->text() : QString();
            TCfgMetadataRow& m = metadata_[size_t(r)];
            if (m.Id == 0) {
                // The ID is kept at once, and the description below as well. If a later row is
                // refused, the next attempt neither inserts this one again nor writes it a second
                // time.
                m.Id = admin_.InsertMetadata(text);
                keep = m.Id;
            } else if (text != m.Description) {
                admin_.UpdateMetadataDescription(m.Id, text);
                keep = m.Id;
            }
            m.Description = text;
        }
        MarkChanged();
    });
    // A refused row stays in edit; a stored one is shown as the database holds it.
    if (ok) RefreshMetadata(keep);
}

void TfrmConfigBaseDBForm::CancelMetadata()
{
    if (metadataPending_) RefreshMetadata();
}

void TfrmConfigBaseDBForm::DeleteMetadata()
{
    const qint32 id = CurrentMetadataId();
    if (id <= 0 || metadataPending_) return;
    Run([&] {
        TConfigAdmin::RequireAdministrator();
        // Metadata still in use is refused before the question is asked; EAbort then leaves
        // without a second message.
        if (admin_.MetadataUses(id) > 0) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(CfgAdminText::MetadataInUse), mbOK, mrOk);
            throw EAbort();
        }
        if (!Ask(T(CfgAdminText::AskDeleteMetadata))) throw EAbort();
        TWaitBox wait(T(CfgAdminText::WaitDelete));
        admin_.DeleteMetadata(id);
        MarkChanged();
    });
    // Runs after a refusal too, so the list shows what admin_ returns in either case.
    RefreshMetadata();
}

void TfrmConfigBaseDBForm::ImportMetadata()
{
    const qint32 id = CurrentMetadataId();
    if (id <= 0 || metadataPending_) return;
    Run([&] {
        TConfigAdmin::RequireAdministrator();
        TOpenFileArgs args;
        args.Filter = T(CfgAdminText::DatFilter);
        args.DefaultExt = QStringLiteral("dat");
        const QString file = GetPrompts().OpenFileName(args);
        // An empty name means that no file was chosen, which ends the import quietly.
        if (file.isEmpty()) throw EAbort();
        {
            // The inner block ends the wait box before the lists are read again and the message
            // appears.
            TWaitBox wait(T(CfgAdminText::WaitImport));
            admin_.ImportMetadata(id, file);
        }
        MarkChanged();
        RefreshMetadata(id);
        // The upper grid shows version, sign and description of linked metadata as well, so it is
        // read again too.
        RefreshCfgMetadata();
        Inform(T(CfgAdminText::ImportDone));
    });
}

void TfrmConfigBaseDBForm::ExportMetadata()
{
    const qint32 id = CurrentMetadataId();
    if (id <= 0 || metadataPending_) return;
    Run([&] {
        TConfigAdmin::RequireAdministrator();
        TOpenFileArgs args;
        args.Filter = T(CfgAdminText::DatFilter);
        args.DefaultExt = QStringLiteral("dat");
        args.Save = true;
        const QString file = GetPrompts().OpenFileName(args);
        if (file.isEmpty()) throw EAbort();
        // The question and the recreation concern a target that IsDatFile recognizes; any other
        // name goes straight to the export. Refusing leaves before the file is recreated.
        if (TConfigAdmin::IsDatFile(file)) {
            if (!Ask(T(CfgAdminText::AskOverwrite))) throw EAbort();
            TConfigAdmin::RecreateDatFile(file);
        }
        bool done = false;
        {
            TWaitBox wait(T(CfgAdminText::WaitExport));
            done = admin_.ExportMetadata(id, file);
        }
        // The message depends on the result of the export, so a false result ends without one.
        if (done) Inform(T(CfgAdminText::ExportDone));
    });
}

// Links the metadata to the configuration it was dropped on.
void TfrmConfigBaseDBForm::DropMetadata(TConfigurationNode* node, qint32 metadataId)
{
    if (!node || metadataId <= 0) return;
    Run([&] {
        admin_.PlaceMetadata(node->ConfigurationId(), metadataId);
        MarkChanged();
    });
    // The grid is read again if it shows this configuration. If none was chosen, this one becomes
    // current; if another is shown, the view stays with that one.
    if (node == current_)
        RefreshCfgMetadata();
    else if (!current_)
        SelectConfiguration(node);
}

// Stores the changed names of the current configuration's links, then brings in users for each
// link that was renamed to the users file.
void TfrmConfigBaseDBForm::PostCfgMetadata()
{
    if (!cfgMetadataPending_ || !current_) return;
    static_cast<TEditGrid*>(grCfgMetadata)->CommitEdit();
    QStringList usersFiles;
    const bool ok = Run([&] {
        for (int r = 0; r < int(links_.size()); ++r) {
            TCfgLinkRow& l = links_[size_t(r)];
            // Spaces around the name are dropped before the comparison, so adding nothing but
            // spaces is no change.
            const QString name = grCfgMetadata->item(r, 0) ? grCfgMetadata->item(r, 0)->text().trimmed() : QString();
            if (name == l.Name) continue;
            admin_.RenameLink(current_->ConfigurationId(), l.MetadataId, name);
            // Updated right after the store, so a repeat after an error on a later row skips this
            // one. MarkChanged sits in the loop for the same reason: earlier rows are already
            // stored.
            l.Name = name;
            MarkChanged();
            if (name == T(CfgAdminText::UsersDat)) usersFiles << name;
        }
    });
    if (!ok) return;  // the row stays in edit
    // Starts when all the names are stored. Each file has its own Run, so an error in one does not
    // stop the next or the refresh at the end.
    for (const QString& name : usersFiles) {
        Run([&] {
            QString errors;
            {
                TWaitBox wait(T(CfgAdminText::WaitUsers));
                errors = admin_.BringUsers(current_->Name(), name);
            }
            // An empty text means nothing to report; otherwise each line of it becomes a line of
            // the protocol.
            if (!errors.isEmpty()) {
                TProtocolShowArgs args;
                args.Lines = errors.split(u'\n');
                args.Caption = T(CfgAdminText::UsersProtocol);
                args.Flags = 256;
                GetPrompts().ShowProtocolView(args);
            }
        });
    }
    RefreshCfgMetadata();
}

void TfrmConfigBaseDBForm::CancelCfgMetadata()
{
    if (cfgMetadataPending_) RefreshCfgMetadata();
}

void TfrmConfigBaseDBForm::RemoveCfgMetadata()
{
    const int r = grCfgMetadata->currentRow();
    // Blocked while names are being edited, because the refresh at the end would drop those edits.
    if (!current_ || cfgMetadataPending_ || r < 0 || r >= int(links_.size())) return;
    Run([&] {
        TConfigAdmin::RequireAdministrator();
        if (!Ask(T(CfgAdminText::AskRemoveFromConfiguration))) throw EAbort();
        admin_.RemoveLink(current_->ConfigurationId(), links_[size_t(r)].MetadataId);
        MarkChanged();
    });
    RefreshCfgMetadata();
}

// ---- the assignment panel ---------------------------------------------------------------

void TfrmConfigBaseDBForm::ShowUsers(bool show)
{
    if (show) {
        if (!Run([] { TConfigAdmin::RequireAdministrator(); })) {
            // Unchecking the button raises toggled again, so this method is called a second time
            // with false and hides the panel.
            sbShowUsers->setChecked(false);
            return;
        }
        LoadAssignments();
    }
    pnUsers->setVisible(show);
    if (show) {
        // Room for a login with its full name and a module's caption beside the other panels.
        if (width() < 1200) resize(1200, height());
        QList<int> sizes = spMain->sizes();
        if (sizes.size() == 3 && sizes[0] < usersWidth_) {
            // The room comes mainly from the grids. With 1170 in all, 300 for the assignments and
            // 260 for the configurations, 610 are left for them; they are asked to have at least
            // 300, and the configurations 240.
            const int total = sizes[0] + sizes[1] + sizes[2];
            sizes[0] = usersWidth_;
            sizes[1] = std::max(sizes[1], 240);
            sizes[2] = std::max(300, total - sizes[0] - sizes[1]);
            spMain->setSizes(sizes);
        }
    }
}

void TfrmConfigBaseDBForm::LoadAssignments()
{
    // A filled tree counts as loaded, so showing the panel again does not read anything.
    // ReloadUsers empties the tree first to get past this line.
    if (tvUsers->topLevelItemCount() > 0) return;
    filling_ = true;
    Run([&] {
        QStringList roles;
        GetRoleMan().GetRoleNames(&roles, false);
        const std::vector<TCfgAssignmentRow> rows = admin_.Assignments();
        std::vector<TUserNode*> users;
        users.push_back(new TUserNode(nullptr));
        // The users as the administration knows them now: the account table and the users file.
        TAdmUser list;
        // The users are read into a local list; the shared object lends the file name and the
        // current user.
        list.UsersFileName = GetAdmUser().UsersFileName;
        list.CurrentUser = GetAdmUser().CurrentUser;
        list.LoadUserFile();
        for (const auto& card : list.Users) users.push_back(new TUserNode(card.get()));
        for (const QString& role : roles) users.push_back(new TRoleNode(role));
        for (TUserNode* user : users) {
            user->AddTo(tvUsers, nullptr);
            // Builds user, module, computer and configuration, one below the other. Rows of one
            // module share its node, while each row gets its own computer node. A row whose user
            // matches no login here is not shown.
            for (const TCfgAssignmentRow& row : rows) {
                if (row.User != user->Login()) continue;
                const TModuleEntry* entry = FindModuleEntry(row.Module);
                if (!entry) {
                    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(CfgAdminText::UnknownModule).arg(row.Module),
                                         mbOK, mrOk);
                    // A row with an unknown module is reported and skipped, and the rest are still
                    // loaded.
                    continue;
                }
                TProgrammNode* module = FindProgrammNode(user, *entry);
                if (!module) (module = new TProgrammNode(*entry))->AddTo(tvUsers, user);
                auto* computer = new TComputerNode(row.Computer);
                computer->AddTo(tvUsers, module);
                // If the configuration is not in the other tree, the computer node stays without a
                // child and the ID is reported.
                if (auto* cfg = FindConfigurationNode(tvConfiguration, nullptr, row.ConfigurationId))
                    (new TUConfigurationNode(row.Id, *cfg))->AddTo(tvUsers, computer);
                else
                    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                                         T(CfgAdminText::UnknownConfiguration).arg(row.ConfigurationId), mbOK, mrOk);
            }
        }
    });
    filling_ = false;
}

// Does nothing if the assignments were not loaded yet. Nodes are deleted and built anew, so
// callers must not use their old node pointers afterwards.
void TfrmConfigBaseDBForm::ReloadUsers()
{
    if (tvUsers->topLevelItemCount() == 0) return;
    filling_ = true;
    tvUsers->clear();
    filling_ = false;
    LoadAssignments();
}

// The node itself names its commands: 1 for adding a module, 2 for a computer, 3 for deletion.
// With no current node all three are disabled.
void TfrmConfigBaseDBForm::PreparePopup()
{
    auto* node = dynamic_cast<TCfgNodeInfo*>(tvUsers->currentItem());
    const QList<int> on = node ? node->PopupCommands() : QList<int>{};
    NModule->setEnabled(on.contains(1));
    NComputer->setEnabled(on.contains(2));
    NDelete->setEnabled(on.contains(3));
}

// Reuses the module's node if the user has one already. Nothing is stored yet: an assignment needs
// a computer and a configuration too, and is written when a configuration is dropped.
void TfrmConfigBaseDBForm::AddModule(TUserNode* node, int moduleIndex)
{
    if (!node || moduleIndex < 0 || moduleIndex >= int(ModuleTable().size())) return;
    const TModuleEntry& entry = ModuleTable()[size_t(moduleIndex)];
    TProgrammNode* module = FindProgrammNode(node, entry);
    filling_ = true;
    if (!module) (module = new TProgrammNode(entry))->AddTo(tvUsers, node);
    filling_ = false;
    node->setExpanded(true);
    tvUsers->setCurrentItem(module);
}

namespace {

// The node's position among all nodes of the tree, depth-first from 0.
int AbsoluteIndex(QTreeWidget* tree, QTreeWidgetItem* target)
{
    // Counts the nodes visited before the target. With user, module and computer one below the
    // other at the top of the tree, the computer has index 2. A node that isn't found gives -1.
    int index = 0;
    std::function<bool(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        if (node == target) return true;
        ++index;
        for (int i = 0; i < node->childCount(); ++i)
            if (walk(node->child(i))) return true;
        return false;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (walk(tree->topLevelItem(i))) return index;
    return -1;
}

}  // namespace

void TfrmConfigBaseDBForm::AddComputer()
{
    auto* module = dynamic_cast<TProgrammNode*>(tvUsers->currentItem());
    if (!module) return;
    const QString any = T(StorePathText::AnyOne);
    filling_ = true;
    // The name for any computer is proposed first. If the module has it already, the node starts
    // without a name and gets one from its position.
    auto* computer = new TComputerNode(FindComputerNode(module, any) ? QString() : any);
    computer->AddTo(tvUsers, module);
    if (computer->Name().isEmpty())
        Run([&] { computer->Rename(T(CfgAdminText::ComputerPrefix) + QString::number(AbsoluteIndex(tvUsers, computer))); });
    filling_ = false;
    module->setExpanded(true);
    tvUsers->setCurrentItem(computer);
    // Opens the name for editing at once, so the proposed one can be typed over.
    tvUsers->editItem(computer);
}

// Stores a new name if the computer already has a configuration; without one there is no row to
// write.
void TfrmConfigBaseDBForm::RenameComputer(TComputerNode* node, const QString& text)
{
    const QString before = node->Name();
    bool stored = true;
    const bool ok = Run([&] { node->Rename(text); });
    filling_ = true;
    // Restores the text after a refused name. It is also needed when the name is the same but
    // typed differently, "pc1" for PC1, since Rename then leaves the text alone.
    node->setText(0, node->Name());
    filling_ = false;
    if (ok && node->Name() != before && node->childCount() > 0) stored = SaveAssignment(node) >= 0;
    // The node already has the new name though the store failed, so the tree is built again from
    // the stored rows.
    if (!stored) ReloadUsers();
}

// Gives a computer its single configuration, replacing the present one after a question. Dropping
// the same configuration again changes nothing.
void TfrmConfigBaseDBForm::DropConfiguration(TComputerNode* node, TConfigurationNode* configuration)
{
    if (!node || !configuration) return;
    if (node->childCount() > 0) {
        auto* old = dynamic_cast<TUConfigurationNode*>(node->child(0));
        if (!old || old->ConfigurationId() == configuration->ConfigurationId()) return;
        if (!Ask(T(CfgAdminText::AskReplace))) return;
        // The replacement is one write: the old row goes with the new one stored.
        filling_ = true;
        auto* fresh = new TUConfigurationNode(old->RowId, *configuration);
        // Deleting the item also takes it out of its parent, so the new node becomes child 0,
        // where SaveAssignment looks for it. The row's ID was copied before.
        delete old;
        fresh->AddTo(tvUsers, node);
        filling_ = false;
        if (SaveAssignment(fresh) < 0) {
            ReloadUsers();
            return;
        }
        tvUsers->setCurrentItem(fresh);
        return;
    }
    filling_ = true;
    // The ID -1 marks an assignment that has no stored row yet; SaveAssignment replaces it by the
    // real one.
    auto* fresh = new TUConfigurationNode(-1, *configuration);
    fresh->AddTo(tvUsers, node);
    filling_ = false;
    node->setExpanded(true);
    if (SaveAssignment(fresh) < 0) {
        ReloadUsers();
        return;
    }
    tvUsers->setCurrentItem(fresh);
}

// Takes either the computer node or its configuration node and collects the rest from the parents.
// Returns the row's ID, or -1 if the chain is incomplete or the store failed; a failed store has
// already been shown by Run.
qint32 TfrmConfigBaseDBForm::SaveAssignment(QTreeWidgetItem* node)
{
    TUConfigurationNode* assignment = nullptr;
    if (auto* computer = dynamic_cast<TComputerNode*>(node))
        assignment = computer->childCount() ? dynamic_cast<TUConfigurationNode*>(computer->child(0)) : nullptr;
    else
        assignment = dynamic_cast<TUConfigurationNode*>(node);
    if (!assignment) return -1;
    auto* computer = dynamic_cast<TComputerNode*>(assignment->parent());
    auto* module = computer ? dynamic_cast<TProgrammNode*>(computer->parent()) : nullptr;
    auto* user = module ? dynamic_cast<TUserNode*>(module->parent()) : nullptr;
    if (!user) return -1;
    qint32 id = -1;
    if (!Run([&] {
            id = admin_.SaveAssignment(assignment->RowId, computer->Name(), T(module->Entry().Code), user->Login(),
                                       assignment->ConfigurationId());
        }))
        return -1;
    // Kept in the node so that the next rename, replacement or deletion addresses this row.
    assignment->RowId = id;
    MarkChanged();
    return id;
}

void TfrmConfigBaseDBForm::DeleteSelectedAssignmentNode()
{
    auto* node = dynamic_cast<TCfgNodeInfo*>(tvUsers->currentItem());
    // Asks the node again, so the deletion doesn't depend on the menu's enabled state.
    if (!node || !node->PopupCommands().contains(3)) return;
    std::vector<qint32> rows;
    std::function<void(QTreeWidgetItem*)> collect = [&](QTreeWidgetItem* n) {
        // Collects the stored rows of the whole subtree, so deleting a module takes all its
        // computers along. Nodes with RowId -1 have nothing stored and just leave the tree.
        if (auto* a = dynamic_cast<TUConfigurationNode*>(n); a && a->RowId >= 0) rows.push_back(a->RowId);
        for (int i = 0; i < n->childCount(); ++i) collect(n->child(i));
    };
    collect(node);
    const bool ok = Run([&] {
        TConfigAdmin::RequireAdministrator();
        admin_.DeleteAssignments(rows);
        if (!rows.empty()) MarkChanged();
    });
    // The tree is changed after the stored rows. On an error it is loaded anew, and node is no
    // longer valid then.
    if (!ok) {
        ReloadUsers();
        return;
    }
    filling_ = true;
    delete node;
    filling_ = false;
}

// ---- closing ------------------------------------------------------------------------------

void TfrmConfigBaseDBForm::done(int result)
{
    // Closing by the button, by Esc or by the window frame ends up here, so pending edits are
    // posted whichever way is taken.
    PostCfgMetadata();
    PostMetadata();
    // Has to run before QDialog::done, which hides the window: the assignment panel would then
    // count as hidden and its width would not be saved.
    SaveLayout();
    QDialog::done(result);
}

// The widths of the configurations and of the assignment panel and the height of the list of
// all metadata.
void TfrmConfigBaseDBForm::SaveLayout()
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue(QStringLiteral("LeftWidth"), pnLeft->width());
    // A hidden panel has no useful width, so the value stored earlier stays.
    if (pnUsers->isVisible()) settings.setValue(QStringLiteral("UsersWidth"), pnUsers->width());
    settings.setValue(QStringLiteral("BottomHeight"), spRight->sizes().value(1));
}

void TfrmConfigBaseDBForm::RestoreLayout()
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    const int left = settings.value(QStringLiteral("LeftWidth"), 260).toInt();
    const int bottom = settings.value(QStringLiteral("BottomHeight"), 0).toInt();
    // Just remembered here, as the panel is still hidden; ShowUsers applies it.
    usersWidth_ = std::max(300, settings.value(QStringLiteral("UsersWidth"), 300).toInt());
    // Panel 0 gets nothing while hidden. With a stored 260 and a window 900 wide, the other two
    // are given 260 and 640.
    spMain->setSizes({0, std::max(200, left), std::max(300, width() - left)});
    // Without a stored height, or with one of 100 or less, the default division stays. With 500 in
    // all and 200 stored, the grids get 300 and 200.
    if (bottom > 100) {
        const int total = spRight->sizes().value(0) + spRight->sizes().value(1);
        spRight->setSizes({std::max(150, total - bottom), bottom});
    }
}

bool EditConfigurations()
{
    try {
        // Checked before the form is made, so that someone without the right sees the error and no
        // window.
        TConfigAdmin::RequireAdministrator();
        TfrmConfigBaseDBForm form(QApplication::activeWindow());
        form.exec();
        // True if something was marked as changed while the window was open, whichever way it was
        // closed. An exception gives false.
        return form.Changed();
    } catch (const Exception& e) {
        ShowAppException(e);
    }
    return false;
}
