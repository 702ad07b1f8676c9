/*
 * Puts a tree of groups beside a table window's grid and narrows the rows to the group chosen
 * there. InitTree resolves field names into g_ and hooks the tree; the first showEvent then runs
 * ShowTree, which builds the nodes from TreeQuery and selects a start node. A later choice passes
 * TreeChanging, which may refuse it, then SelectGroup, which works by key restriction or by
 * filter. TreeMode 2 reads the groups from a separate GroupTable, other modes from the table
 * itself. BeforeRelease takes back hooks and filters, because the table can outlive the window.
 */
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/temp_cargo.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/sql_literal.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_groups.h"
#include "tableforms/forms/tf_tree_messages.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"
#include "tables/code_filters.h"
#include "tables/cond_texts.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_services.h"
#include "tables/xfilters.h"
#include "tables/xorders.h"
#include "tables/xtable.h"

#include <QLabel>
#include <QMimeData>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSplitter>

#include <algorithm>
#include <QVBoxLayout>

#include <functional>

namespace {


using TreeText::T;
namespace Txt = TreeText;

// Recognises an error by its English message text, as no exception type is tested. SelectGroup
// drops such errors silently, and SelectByFilter carries on after one, so a changed wording would
// make them appear to the user.
bool OfTable(const std::exception& e) { return QString::fromUtf8(e.what()).contains(QLatin1String(" of table")); }

}  // namespace

// The base constructor must already have made the TfCt panel and a vertical box layout, since
// neither the lookup nor the cast is checked here.
TTfTreeForm::TTfTreeForm(QWidget* parent) : TTfWndForm(parent)
{
    // The tree page stands left of the grid's panel, with a splitter between them.
    QWidget* tfCt = findChild<QWidget*>(QStringLiteral("TfCt"));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->removeWidget(tfCt);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("RxSplitter1"));
    treePage_ = new QWidget(splitter_);
    treePage_->setObjectName(QStringLiteral("tsTree"));
    treePage_->setAccessibleName(T(Txt::TreePage));
    tree_ = MakeGroupTree(treePage_, treeStatus_);
    splitter_->addWidget(treePage_);
    splitter_->addWidget(tfCt);
    // Index 1 is the grid's panel, so extra width from resizing the window goes to the grid while
    // the tree keeps its own.
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 1);

    auto* menu = new QMenu(tree_);
    menu->setObjectName(QStringLiteral("TreePopup"));
    // The lock is tested when a command is triggered, not when the menu opens, so a form locked in
    // between still refuses the command.
    auto locked = [this] { return CheckFormLocked(this, T(Txt::Locked)); };
    QAction* reload = menu->addAction(T(Txt::Reload));
    reload->setObjectName(QStringLiteral("TreeReload"));
    connect(reload, &QAction::triggered, this, [this, locked] {
        if (!locked()) ReloadTree();
    });
    addAction_ = menu->addAction(T(Txt::Add));
    addAction_->setObjectName(QStringLiteral("TreeAdd"));
    // Add and Delete stay hidden unless InitTree finds the groups in a table of their own.
    addAction_->setVisible(false);
    connect(addAction_, &QAction::triggered, this, [this, locked] {
        if (!locked()) AddGroup();
    });
    changeAction_ = menu->addAction(T(Txt::Change));
    changeAction_->setObjectName(QStringLiteral("TreeChange"));
    connect(changeAction_, &QAction::triggered, this, [this, locked] {
        if (!locked()) EditNodeText();
    });
    deleteAction_ = menu->addAction(T(Txt::Delete));
    deleteAction_->setObjectName(QStringLiteral("TreeDelete"));
    deleteAction_->setVisible(false);
    connect(deleteAction_, &QAction::triggered, this, [this, locked] {
        if (!locked()) DeleteGroup();
    });
    modeAction_ = menu->addAction(T(Txt::SelectionMode));
    modeAction_->setObjectName(QStringLiteral("TreeSelectionMode"));
    connect(modeAction_, &QAction::triggered, this, [this, locked] {
        if (!locked()) ToggleSelectionMode();
    });
    QAction* byDefault = menu->addAction(T(Txt::DefaultItem));
    byDefault->setObjectName(QStringLiteral("TreeDefault"));
    connect(byDefault, &QAction::triggered, this, [this, locked] {
        if (!locked()) SetDefaultNode();
    });
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is adjusted at each opening: the mode item follows the status label, which InitTree
    // shows or hides, and the change item follows the tree's read-only state.
    connect(tree_, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& at) {
        modeAction_->setVisible(treeStatus_->isVisibleTo(treePage_));
        changeAction_->setVisible(!tree_->ReadOnly());
        menu->popup(tree_->viewport()->mapToGlobal(at));
    });
    // A group's text typed in the tree goes to its record.
    connect(tree_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { TreeEdited(tree_->currentItem(), 0); });
    // Drops from outside the tree count only when they carry a grid row; other data is ignored.
    tree_->OnForeignDrop = [this](QTreeWidgetItem* target, const QMimeData& data) {
        if (data.hasFormat(QStringLiteral("application/x-tramin-grid-row"))) RecordDropped(target);
    };
}

// Hears the table open and close for the window, whose tree fields follow its fields.
class TTfTreeForm::TFieldsLink final : public TDataLink {
public:
    explicit TFieldsLink(TTfTreeForm& form) : form_(form) {}

protected:
    // Runs on closing as well as on opening, so the form's field pointers become null with a
    // closed table instead of pointing at fields that may be gone.
    void ActiveChanged() override { form_.RefindFields(); }
    // A table closed and opened again with its controls off is seen when they come back.
    void DataSetChanged() override
    {
        TXTable* table = form_.Table();
        if (!table || !table->Active()) return;
        const QString& key = form_.g_.KeyName;
        // A different pointer under the same key name shows that the fields were made anew.
        // TreeMode 2 is left out because keyField_ is not set there, and the comparison would then
        // differ on each data change.
        if (!key.isEmpty() && form_.Info() && form_.Info()->TreeMode != 2 && table->FindField(key) != form_.keyField_)
            form_.RefindFields();
    }

private:
    TTfTreeForm& form_;
};

TTfTreeForm::~TTfTreeForm() = default;

// Looks up by name the field pointers the form keeps, giving null for a closed table or an empty
// name. It relies on the names InitTree resolved into g_.
void TTfTreeForm::RefindFields()
{
    TXTable* table = Table();
    const bool open = table && table->Active();
    auto find = [&](const QString& name) { return open && !name.isEmpty() ? table->FindField(name) : nullptr; };
    if (Info() && Info()->TreeMode != 2) {
        keyField_ = find(g_.KeyName);
        flagField_ = find(g_.FlagName);
        pathField_ = find(g_.PathName);
        // The read-only mark and the change handler sit on the field object, so a newly found key
        // field needs them set again. The two flags remember which of them InitTree chose.
        if (keyField_ && keyLocked_) keyField_->ReadOnly = true;
        if (keyField_ && keyWatched_) keyField_->OnChange = [this](TField& f) { FieldChange(f); };
    }
    g_.GroupField = g_.Fields.isEmpty() ? nullptr : find(g_.Fields.back());
}

void TTfTreeForm::AddTreePopupSeparator()
{
    if (auto* menu = tree_->findChild<QMenu*>(QStringLiteral("TreePopup"))) menu->addSeparator();
}

// Appends a command to the tree's menu, or does nothing if the menu is not found. The callback
// runs as given, without the lock test that the constructor's own items make, and an empty
// callback is accepted.
void TTfTreeForm::AddTreePopupCommand(const QString& caption, const QString& shortcut, std::function<void()> run, bool enabled)
{
    auto* menu = tree_->findChild<QMenu*>(QStringLiteral("TreePopup"));
    if (!menu) return;
    QAction* action = menu->addAction(caption);
    action->setEnabled(enabled);
    // The key is shown here; the window's own pop-up item serves it.
    action->setShortcut(QKeySequence(shortcut));
    // The narrow context keeps this action from competing for the key with the window's item; Qt
    // treats two active actions on one key as ambiguous and triggers neither.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] {
        if (run) run();
    });
}

// With no current node the result stays at its defaults, with Selected not set here. Level counts
// the ancestors, so a node with two parents above it adds 2. IsGroup and Code are filled only for
// a node that has a code entry.
TTfTreeNodeInfo TTfTreeForm::SelectedTreeNode() const
{
    TTfTreeNodeInfo info;
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node) return info;
    info.Selected = true;
    info.Position = tree_->AbsoluteIndex(node);
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) ++info.Level;
    info.Text = node->text(0);
    if (const TCodes* entry = tree_->NodeEntry(node)) {
        info.IsGroup = true;
        info.Code = entry->Code;
    }
    return info;
}

// Only ever hides: an item that may stay keeps the settings it had. With TreeMode 2, self is
// false, so PARENT and UPDATE go whatever the fields are, while MOVE_TO depends on readOnly alone.
void TTfTreeForm::HideTreeItems(TTfInfo& info, bool readOnly)
{
    // Groups are made of rows only with a group flag, paths refreshed only with a path field,
    // and nothing moves in a read-only table.
    const bool self = info.TreeMode == 1 && !readOnly;
    const std::pair<const char*, bool> hidden[] = {{"PARENT", !(self && !info.GroupFlagField.trimmed().isEmpty())},
                                                   {"UPDATE", !(self && !info.FullPathField.trimmed().isEmpty())},
                                                   {"MOVE_TO", readOnly}};
    for (const auto& [id, hide] : hidden)
        if (TTfToolItem* item = info.ToolBar.FindItem(QString::fromLatin1(id)); item && hide) {
            item->NoShow = true;
            item->InMenu = false;
        }
}

// Prepares everything the tree needs before it is built. Info and Table must exist, and it has to
// run before the window first shows, because ShowTree gives up when the names in g_ are empty.
void TTfTreeForm::InitTree()
{
    TTfInfo& info = *Info();
    TXTable& table = *Table();
    tree_->AutoFilter = false;
    codeExists_ = info.MsgFirstPart.trimmed().isEmpty() ? T(Txt::InTable) : info.MsgFirstPart;
    // The text is trimmed and given one leading space, so that it can follow other words directly:
    // "has rows" becomes " has rows".
    groupNotEmpty_ = info.MsgSecondPart.trimmed().isEmpty() ? T(Txt::HasRows) : u' ' + info.MsgSecondPart.trimmed();
    if (!info.AllGroupsTitle.trimmed().isEmpty()) tree_->Caption1 = info.AllGroupsTitle;
    if (!info.ByGroupsTitle.trimmed().isEmpty()) tree_->Caption2 = info.ByGroupsTitle;
    const bool groupTable = info.TreeMode == 2;
    // The manager opens the group table of a description that names one; none is a bad description.
    if (groupTable && !GroupTable) throw ETfError(12012, info.TfAlias);
    TXTable& source = groupTable ? *GroupTable : table;

    // The names, the key's description and the group field used below come from this call, so it
    // must precede them.
    g_.Resolve(info, table, source, *tree_);
    const TTblField* keyDesc = g_.KeyDesc;
    const QString pathName = g_.PathName;
    numericKey_ = keyDesc && keyDesc->Kind == TblKind::Number;
    if (!groupTable) {
        readOnly_ = table.ReadOnly;
        keyField_ = g_.KeyName.isEmpty() ? nullptr : table.FindField(g_.KeyName);
        flagField_ = g_.FlagName.isEmpty() ? nullptr : table.FindField(g_.FlagName);
        pathField_ = pathName.isEmpty() ? nullptr : table.FindField(pathName);
        const TField* text = table.FindField(g_.TextName);
        tree_->SetReadOnly(readOnly_ || (text && text->ReadOnly));
        tree_->setDragEnabled(!(readOnly_ || (g_.GroupField && g_.GroupField->ReadOnly)));
        if (keyField_) {
            // Either the live field's type or the table's description is enough to make the key
            // automatic.
            const bool autoInc = keyField_->DataType() == ftAutoInc || (keyDesc && keyDesc->Kind == TblKind::Number &&
                                                                         keyDesc->SubType == TblSubtype::AutoInc);
            if (autoInc) {
                // Keeping the flag lets RefindFields lock the key again after the table is
                // reopened. The grid columns showing the code are made read-only too, matched by
                // alias without regard to case.
                keyLocked_ = true;
                keyField_->ReadOnly = true;
                for (int c = 0; c < info.Columns.Count(); ++c)
                    if (info.Columns.GetItem(c)->FieldAlias.compare(info.CodeField.trimmed(), Qt::CaseInsensitive) == 0)
                        info.Columns.GetItem(c)->ReadOnly = true;
            } else {
                // Every change of the code is checked against the groups and codes there are.
                keyWatched_ = true;
                keyField_->OnChange = [this](TField& f) { FieldChange(f); };
            }
        }
    } else {
        // The menu's access to the form named like the group table decides whether groups change.
        readOnly_ = (TfMenuAccess(GroupTable->TblAlias()) & 4) != 0;
        if (!info.GroupByRestrict) {
            // Bit 1 starts the window in through mode and bit 2 shows the status label, which in
            // turn lets the menu offer the mode switch. Flags of 3 give through mode with the
            // label; flags of 0 give strict mode without it.
            StrictSelection = (info.GroupFilterFlags & 1) ? 0 : 1;
            treeStatus_->setVisible(info.GroupFilterFlags & 2);
        }
        tree_->SetReadOnly(readOnly_ || !info.GroupsEditable);
        tree_->setDragEnabled(!readOnly_ && info.GroupsMovable);
        addAction_->setVisible(true);
        deleteAction_->setVisible(true);
        // The key now belongs to the group table, so the answer found above for the main table is
        // dropped. A key missing from the group table's description counts as not numeric.
        numericKey_ = false;
        if (const TTblField* code = GroupTable->TblInfo().FindFieldByName(g_.KeyName)) numericKey_ = code->Kind == TblKind::Number;
    }
    addAction_->setEnabled(!readOnly_);
    deleteAction_->setEnabled(!readOnly_);
    // The first column a new record's cursor goes to: a plain, editable field of the table
    // that is none of the tree's own.
    for (int c = 0; c < info.Columns.Count(); ++c) {
        const TTfColumn& column = *info.Columns.GetItem(c);
        TField* field = table.FindField(column.FieldAlias.trimmed());
        // The path and flag fields are tested only when the groups are inside the table, as those
        // pointers are not set here for a separate group table. If no column passes,
        // firstEditColumn_ keeps its earlier value.
        if (!field || column.ReadOnly || field->ReadOnly || field == keyField_ || field == g_.GroupField ||
            (groupTable ? false : (field == pathField_ || field == flagField_)))
            continue;
        if (const TTblField* desc = table.TblInfo().FindField(column.FieldAlias.trimmed()); !desc) continue;
        firstEditColumn_ = c;
        break;
    }
    tree_->OnDragDrop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) { GroupDropped(dragged, target); };
    HookEditing();
    tree_->DataSet = &source;
    // OnChange is set now so that the first selection in ShowTree already narrows the rows;
    // OnChanging waits until after that selection.
    tree_->OnChange = [this](QTreeWidgetItem* node) { SelectGroup(node); };
    // The link is made once, so a repeated call does not add a second listener. The source gets
    // its table before the link is attached to it.
    if (!fieldsLink_) {
        fieldsSource_ = std::make_unique<TDataSource>();
        fieldsSource_->SetDataSet(&table);
        fieldsLink_ = std::make_unique<TFieldsLink>(*this);
        fieldsLink_->SetDataSource(fieldsSource_.get());
    }
}

// Joins up to three conditions: the window filter, the group flag and the stored condition. A
// window condition C with flag field F gives (C) And F = 'T'; the brackets keep an Or inside C
// from escaping the flag test.
QString TTfTreeForm::TreeQuery()
{
    const TTfInfo& info = *Info();
    const TXTable& source = info.TreeMode == 2 && GroupTable ? *GroupTable : *Table();
    QString from = source.TableName;
    QString condition;
    // The groups inside the table follow the window filter of application code.
    if (info.TreeMode == 1 && !GetWindowFilterText().trimmed().isEmpty())
        condition = MakeNullCondition(GetWindowFilterText());
    if (!g_.FlagName.isEmpty()) {
        const QString flag = g_.FlagName + QStringLiteral(" = 'T'");
        condition = condition.isEmpty() ? flag : u'(' + condition + QStringLiteral(") And ") + flag;
    }
    // The stored condition is an administrator's fragment of the query, used as it stands; its
    // first use in a window is written to the audit log.
    const QString ext = TrimLeft(info.ExtCondition);
    if (!ext.trimmed().isEmpty()) {
        if (!extLogged_) {
            extLogged_ = true;
            GetTblServices().LogStoredSqlUse(T(Txt::ExtLogged).arg(info.TfAlias, ext));
        }
        QString extra = ext;
        // A fragment beginning with FROM replaces the table name as well. "FROM a, b WHERE a.x =
        // b.x" has WHERE at 9, so from is the 4 characters at 5, "a, b", and extra starts at 16,
        // "a.x = b.x". Without WHERE the whole rest is the table list and no condition is added.
        if (ext.startsWith(QLatin1String("FROM "), Qt::CaseInsensitive)) {
            const qsizetype where = ext.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
            from = where >= 0 ? ext.mid(5, where - 5) : ext.mid(5);
            extra = where >= 0 ? ext.mid(where + 7) : QString();
        }
        condition = BothConditions(condition, extra);
    }
    return g_.Query(info, from, condition);
}

void TTfTreeForm::showEvent(QShowEvent* event)
{
    TTfWndForm::showEvent(event);
    if (built_) return;
    // Set before the build, so that neither a failure nor a show event arriving meanwhile starts
    // it again. Later shows, such as after minimising, keep the tree as it is.
    built_ = true;
    try {
        ShowTree();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTfTreeForm::closeEvent(QCloseEvent* event)
{
    // The paths are brought up to date before the window goes, whatever that meets.
    bool open = false;
    try {
        open = Table() && Table()->Active();
    } catch (const std::exception&) {
    }
    // Only an open table can have its paths updated, and only if the description asks for it.
    if (open && Info() && Info()->UpdatePathsOnClose) {
        try {
            UpdatePaths(false);
        } catch (const std::exception&) {
        }
    }
    TTfWndForm::closeEvent(event);
}

// Builds the tree and makes the first selection. It leaves the tree empty if the key, group or
// text name or the group field is missing.
void TTfTreeForm::ShowTree()
{
    const TTfInfo& info = *Info();
    if (g_.KeyName.isEmpty() || g_.GroupName.isEmpty() || g_.TextName.isEmpty() || !g_.GroupField) return;
    if (!info.TopGroupCode.trimmed().isEmpty()) tree_->TopGroupText = info.TopGroupCode;
    tree_->TreeSQL = TreeQuery();
    tree_->BuildTree();
    tree_->collapseAll();
    if (QTreeWidgetItem* byGroups = tree_->NodeAt(1)) byGroups->setExpanded(true);
    tree_->SelectedItem = StartNode();
    tree_->SelectCurrent();
    // Set after the start node is selected, so that the opening selection is not refused or met
    // with the full-load question.
    tree_->OnChanging = [this](QTreeWidgetItem* next) { return TreeChanging(next); };
    // The tree takes its stored width, or at first what its groups need, between a fifth and
    // a third of the window: the rest is the grid's.
    int needed = 0;
    const QFontMetrics metrics(tree_->font());
    std::function<void(QTreeWidgetItem*, int)> measure = [&](QTreeWidgetItem* node, int depth) {
        // Each level costs one indentation and the top level already has one, so a node at depth 2
        // needs its text width plus three indentations.
        needed = std::max(needed, metrics.horizontalAdvance(node->text(0)) + (depth + 1) * tree_->indentation());
        for (int i = 0; i < node->childCount(); ++i) measure(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) measure(tree_->topLevelItem(i), 0);
    needed += 2 * tree_->frameWidth() + tree_->iconSize().width() + 16;
    // A negative stored width means none is stored; a stored 5 is raised to 20. In a window 1000
    // wide the limits are 200 and 333, so a need of 150 gives 200, 250 stays and 500 gives 333.
    // The inner max keeps the upper limit from falling below the lower, which std::clamp requires.
    const int treeWidth = info.TreePanelWidth >= 0 ? std::max(20, info.TreePanelWidth)
                                                   : std::clamp(needed, width() / 5, std::max(width() / 5, width() / 3));
    // The grid gets at least 1, because QSplitter hides a pane whose size is 0.
    splitter_->setSizes({treeWidth, std::max(width() - treeWidth, 1)});
}

// Gives the configured start position only when a temporary copy is present and caches the tree;
// otherwise, or for a negative setting, it gives 0.
int TTfTreeForm::CacheStart() const
{
    int start = 0;
    if (TempCopy.Present && TempCopy.CachesTree)
        if (TConfigDB* db = GetConfigDB()) db->GetInt(QStringLiteral("cfg_CacheTree"), start, 0);
    return std::max(start, 0);
}

// Chooses the first node in order of preference: the look-up's node, the remembered key, the
// configured start group, then CacheStart. With a look-up present the remembered key and start
// group are not consulted, even if its code is not found here.
int TTfTreeForm::StartNode() const
{
    const TTfInfo& info = *Info();
    if (lookup_) {
        // Opened from a tree look-up: on its node.
        TDBTreeView& other = lookup_->LookupTree();
        QTreeWidgetItem* selected = other.currentItem();
        const int index = other.AbsoluteIndex(selected);
        // The first two positions are passed on as numbers, since they are the tree's fixed roots;
        // groups below are matched by code, as their positions can differ between the trees.
        if (index >= 0 && index < 2) return index;
        if (const TCodes* entry = other.NodeEntry(selected))
            if (QTreeWidgetItem* node = tree_->FindNode(entry->Code)) return tree_->AbsoluteIndex(node);
        return CacheStart();
    }
    if (!info.TreeNodeKey.trimmed().isEmpty())
        if (QTreeWidgetItem* node = tree_->FindNode(info.TreeNodeKey)) return tree_->AbsoluteIndex(node);
    const int start = StartGroupIndex(*tree_, info.StartGroup);
    return start < 0 ? CacheStart() : start;
}

int TTfTreeForm::RestrictionSlot() const { return g_.RestrictionSlot(Table()->RestrictInfo); }

// Decides whether the selection may move; false keeps the present node. Pending record changes are
// settled first, and a failure there is shown and stops the move.
bool TTfTreeForm::TreeChanging(QTreeWidgetItem* next)
{
    try {
        Table()->CheckBrowseMode();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // Covers a table that is still not browsing without having raised an error, such as a closed
    // one.
    if (Table()->State() != dsBrowse) return false;
    const int index = tree_->AbsoluteIndex(next);
    // With all four key slots taken by other fields the group has nowhere to go.
    if (Info()->GroupByRestrict && index > 0 && RestrictionSlot() < 0) {
        GetPrompts().Message(TMsgKind::Warning, Caption(), T(Txt::NoFreeSlot), mbOK, mrOk);
        return false;
    }
    if (TempCopy.CachesTree && index == 0) {
        // The question is asked unless the setting clears bit 1: without a configuration database
        // flags stays 1, while a setting of 2 gives 2 & 1 = 0 and skips it. No is the default
        // answer, and anything but Yes refuses the move.
        int flags = 1;
        if (TConfigDB* db = GetConfigDB()) db->GetInt(QStringLiteral("cfg_FullLoad"), flags, 0);
        if ((flags & 1) &&
            GetPrompts().Message(TMsgKind::Confirmation, FullLoadTitle(Caption()), T(Txt::FullLoad), mbYes | mbNo,
                                 mrNo) != mrYes)
            return false;
    }
    return true;
}

QString TTfTreeForm::GroupCondition(QTreeWidgetItem* node)
{
    const TCodes* entry = tree_->NodeEntry(node);
    // A node without a code of its own, or with an empty one, stands for the top group and uses
    // its text as the code.
    const QString code = entry && !entry->Code.isEmpty() ? entry->Code : tree_->TopGroupText;
    return g_.Condition(*tree_, node, code, StrictSelection != 0, treeFilter_);
}

void TTfTreeForm::ReloadCopy() const
{
    if (TempCopy.Reload) TempCopy.Reload();
}

// Applies the chosen node to the table. While deleting_ is set it does nothing, so selection
// changes made during a deletion do not filter the rows.
void TTfTreeForm::SelectGroup(QTreeWidgetItem* node)
{
    if (deleting_) return;
    TXTable& table = *Table();
    const int index = tree_->AbsoluteIndex(node);
    // Position 0 allows none of the three commands, position 1 only adding, and real groups from 2
    // upwards all of them. A read-only tree allows none.
    changeAction_->setEnabled(!readOnly_ && index > 1);
    deleteAction_->setEnabled(!readOnly_ && index > 1);
    addAction_->setEnabled(!readOnly_ && index > 0);
    const bool disable = TempCopy.Present;
    // Reloading the copy would otherwise redraw the controls at each step. Both catch blocks lead
    // on to EnableControls, which keeps the calls paired.
    if (disable) table.DisableControls();
    try {
        if (Info()->GroupByRestrict) SelectByRestriction(node);
        else SelectByFilter(node);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (!OfTable(e)) ShowAppException(e);
    }
    if (disable) table.EnableControls();
}

void TTfTreeForm::SelectByRestriction(QTreeWidgetItem* node)
{
    const TCodes* entry = tree_->NodeEntry(node);
    const QString code = entry && !entry->Code.isEmpty() ? entry->Code : tree_->TopGroupText;
    // A false result means no key slot was free; the status is then left as it was.
    if (!g_.Restrict(*Table(), tree_->AbsoluteIndex(node), code, TempCopy)) {
        GetPrompts().Message(TMsgKind::Warning, Caption(), T(Txt::NoFreeSlot), mbOK, mrOk);
        return;
    }
    ShowStatus();
    ColEnterEvent();
}

void TTfTreeForm::AttachTempCargo(TTempCargo& copy)
{
    TTfWndForm::AttachTempCargo(copy);
    // Binding comes before the test below, which reads TempCopy.Reload. Deferring is right only
    // while built_ is false: once the tree is built, no first show will follow to load the branch,
    // and the copy would stay empty.
    BindTreeTempCopy(TempCopy, copy);
    // A tree of a group table of its own is built when the window first shows, and choosing
    // its start branch there loads the copy with that branch: the copy's own load at creation
    // waits for it. A tree of the groups inside the table is read from the loaded copy.
    if (TempCopy.Reload && !built_ && Info()->TreeMode == 2 && GroupTable) copy.DeferCreationLoad = true;
}

// Narrows the rows by a condition, held either in treeFilter_ among the table's code filters or in
// selection_ among its ServFilters, as info.TreeFilter says. Position 0 switches that condition
// off again.
void TTfTreeForm::SelectByFilter(QTreeWidgetItem* node)
{
    TXTable& table = *Table();
    const TTfInfo& info = *Info();
    const int index = tree_->AbsoluteIndex(node);
    if (index > 0) {
        const TCodes* entry = tree_->NodeEntry(node);
        const QString code = entry && !entry->Code.isEmpty() ? entry->Code : tree_->TopGroupText;
        // Must come before GroupCondition, which is handed treeFilter_, and before treeFilter_ is
        // used below.
        if (info.TreeFilter) g_.TreeFilter(table, treeFilter_, index, code, entry ? entry->Kind : QString());
        const QString condition = GroupCondition(node);
        if (info.TreeFilter) {
            treeFilter_->Enabled = 1;
            // The condition has to be in place before the copy is reloaded and the table filtered
            // again, or both would still work with the previous group.
            treeFilter_->Condition = condition;
            ReloadCopy();
            table.UpdateFiltered();
        } else {
            // One entry is made at the first choice and rewritten for each later node, so groups
            // replace one another while the other ServFilters entries stay.
            if (!selection_) selection_ = table.ServFilters.Add(QString());
            selection_->SQL = condition;
            try {
                table.SetFilter(table.ServFilters.GetSQL());
            } catch (const std::exception& e) {
                // An error of this kind does not stop the work: the copy is still reloaded and
                // filtering switched on.
                if (!OfTable(e)) throw;
            }
            ReloadCopy();
            table.SetXFiltered(true);
        }
    } else {
        QString sql;
        if (info.TreeFilter) {
            if (treeFilter_) treeFilter_->Enabled = 0;
            table.UpdateFiltered();
        } else {
            // The entry is kept but emptied, ready for the next group, so GetSQL now returns what
            // the other filters ask for.
            if (selection_) selection_->SQL.clear();
            sql = table.ServFilters.GetSQL();
            // The table's own code filters (a selection by date) stay in force.
            table.SetXFiltered(InitialFilterMoved() || !sql.isEmpty() || table.CodeFilters.AnyEnabled());
            table.SetFilter(sql);
        }
        if (TempCopy.Reload) TempCopy.Reload();
        else if (!info.TreeFilter && sql.isEmpty()) table.First();
    }
    treeStatus_->setText(T(Txt::ModePrefix) + T(StrictSelection ? Txt::Strict : Txt::Through));
}

// Rebuilds the nodes and returns to the same group by its key, since the old items do not survive
// a rebuild. If the group is gone, the first node is selected.
void TTfTreeForm::ReloadTree()
{
    const QString kept = tree_->SelectedKey();
    auto changing = std::move(tree_->OnChanging);
    auto change = std::move(tree_->OnChange);
    // A moved-from std::function is not sure to be empty, so both are cleared explicitly. Without
    // handlers, the selections made during the rebuild neither ask questions nor filter the table.
    tree_->OnChanging = nullptr;
    tree_->OnChange = nullptr;
    try {
        tree_->BuildTree();
        tree_->collapseAll();
        QTreeWidgetItem* found = kept.isEmpty() ? nullptr : tree_->FindNode(kept);
        if (found) {
            tree_->setCurrentItem(found);
            if (tree_->AbsoluteIndex(found) == 1) found->setExpanded(true);
        } else {
            if (QTreeWidgetItem* byGroups = tree_->NodeAt(1)) byGroups->setExpanded(true);
            tree_->SelectedItem = 0;
            tree_->SelectCurrent();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Reached after a failed rebuild too, as the error is caught above. The one call to OnChange
    // below then applies the final node.
    tree_->OnChanging = std::move(changing);
    tree_->OnChange = std::move(change);
    if (tree_->OnChange) tree_->OnChange(tree_->currentItem());
}

void TTfTreeForm::ToggleSelectionMode()
{
    // Swaps 1 (strict) and 0 (through), which holds only while the value is one of these two; the
    // current node is then applied again in the new mode.
    StrictSelection = 1 - StrictSelection;
    SelectGroup(tree_->currentItem());
}

// Works on the same TreeNodeKey that StartNode looks for when a window opens.
void TTfTreeForm::SetDefaultNode() { AskDefaultNode(*tree_, Info()->TreeNodeKey); }

// Detaches the window from everything that may live on. The tree's handlers go first, so that the
// steps below cannot set off another selection.
void TTfTreeForm::BeforeRelease()
{
    tree_->OnChanging = nullptr;
    tree_->OnChange = nullptr;
    if (TXTable* table = Table(); table && hooked_) {
        // The component's events go back to the table, which may outlive the window.
        table->XOnNewRecord = saved_.NewRecord;
        table->XBeforePost = saved_.BeforePost;
        table->XAfterPost = saved_.AfterPost;
        // The two delete events are given back only where the groups are rows of the table itself.
        if (Info() && Info()->TreeMode == 1) {
            table->XBeforeDelete = saved_.BeforeDelete;
            table->XAfterDelete = saved_.AfterDelete;
        }
        // The handler captures this window, so a field living longer would call into a destroyed
        // form.
        if (keyWatched_ && keyField_) keyField_->OnChange = nullptr;
        Grid().BeforeEditCell = nullptr;
    }
    // The table may outlive the window: the window stops hearing it.
    fieldsLink_.reset();
    fieldsSource_.reset();
    if (GroupTable) {
        // The tree lets go of the group table before it is closed and destroyed, so it is not left
        // with a dangling pointer.
        tree_->DataSet = nullptr;
        try {
            GroupTable->Close();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        GroupTable.reset();
    }
    QWidget* frame = TfWindowFrame(this);
    // The width of a minimised window is not kept, as it need not be the one the user set.
    // ShowTree reads this value for the next window.
    if (Info() && !(frame && frame->isMinimized())) Info()->TreePanelWidth = treePage_->width();
    if (lookup_) {
        // The look-up's tree takes this window's node, by position for the roots, else by code.
        TDBTreeView& other = lookup_->LookupTree();
        QTreeWidgetItem* selected = tree_->currentItem();
        const int index = tree_->AbsoluteIndex(selected);
        QTreeWidgetItem* node = nullptr;
        if (index >= 0 && index < 2) node = other.NodeAt(index);
        else if (const TCodes* entry = tree_->NodeEntry(selected)) node = other.FindNode(entry->Code);
        // A group the look-up's tree does not have falls back to its first root.
        if (!node) node = other.topLevelItem(0);
        if (node) other.setCurrentItem(node);
        other.DoClick();
        lookup_ = nullptr;
    }
    if (TXTable* table = Table()) {
        if (selection_) {
            // The entry is removed through the list that made it, by its ID, and is not deleted
            // here.
            selection_->SQL.clear();
            table->ServFilters.DeleteByID(selection_->ID);
        }
        // A successful Remove leaves the filter to this method, which therefore deletes it. The
        // table is filtered again only afterwards, so that the rows no longer depend on it.
        if (treeFilter_ && table->CodeFilters.Remove(treeFilter_)) {
            delete treeFilter_;
            try {
                table->UpdateFiltered();
            } catch (const std::exception&) {
                // The table is being let go; a refusal to filter it again changes nothing.
            }
        }
    }
    // Clearing both pointers makes a second call skip the removal above.
    selection_ = nullptr;
    treeFilter_ = nullptr;
}
