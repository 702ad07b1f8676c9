/*
 * Adds a group tree to the look-up window, so that choosing a node narrows the table the caller
 * handed in. Init finds the group fields, builds the tree and connects it; after that a change of
 * node is first allowed by TreeChanging and then carried out by SelectGroup, through a key
 * restriction, a record filter or a filter text joined to the caller's own. The ChooseGroup flag,
 * kept up to date by focus moves, decides whether OK returns the grid's record or the record of
 * the group itself. ReleaseTree undoes the hooks and the record filter, and runs once, from done
 * or from the destructor.
 */
#include "tableforms/forms/tf_tree_lookup.h"

#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_messages.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/code_filters.h"
#include "tables/cond_texts.h"
#include "tables/restrict_info.h"
#include "tables/tbl_services.h"
#include "tables/xfilters.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>

using TreeText::T;
namespace Txt = TreeText;

namespace {

inline constexpr char16_t Expand[] = u"Раскрыть";
inline constexpr char16_t Collapse[] = u"Свернуть";

// The error is known only by the words " of table" in its message, so a change of that wording
// changes which errors SelectGroup passes over.
bool OfTable(const std::exception& e) { return QString::fromUtf8(e.what()).contains(QLatin1String(" of table")); }

}  // namespace

TFTreeLookup::TFTreeLookup(QWidget* parent) : TLookupForm(parent)
{
    // The tree panel stands left of the grid's panel, with a splitter between them.
    QWidget* main = findChild<QWidget*>(QStringLiteral("MainPanel"));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The panel's place in the layout is noted before it is removed, so that the splitter can take
    // the same place.
    const int at = layout->indexOf(main);
    layout->removeWidget(main);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("RxSplitter1"));
    treePanel_ = new QWidget(splitter_);
    treePanel_->setObjectName(QStringLiteral("TreePanel"));
    tree_ = MakeGroupTree(treePanel_, treeStatus_);
    tree_->installEventFilter(this);
    splitter_->addWidget(treePanel_);
    splitter_->addWidget(main);
    // Extra width goes to the grid's side; the tree keeps its own when the window grows.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({145, 500});
    layout->insertWidget(at, splitter_, 1);

    // "Раскрыть" among the commands, after "Отменить".
    QWidget* commands = findChild<QWidget*>(QStringLiteral("ControlPanel2"));
    auto* commandLayout = static_cast<QVBoxLayout*>(commands->layout());
    expandBtn_ = new QPushButton(T(Expand), commands);
    expandBtn_->setObjectName(QStringLiteral("BitBtn1"));
    const int cancel = commandLayout->indexOf(findChild<QWidget*>(QStringLiteral("CancelBtn")));
    commandLayout->insertWidget(cancel + 1, expandBtn_);
    connect(expandBtn_, &QPushButton::clicked, this, [this] { ExpandClick(); });
    QWidget* right = findChild<QWidget*>(QStringLiteral("RightPanel"));
    // The button later changes its caption, so the width must also hold the other text with a
    // margin of 24.
    const int width = std::max({right->width(), commands->sizeHint().width(),
                                expandBtn_->fontMetrics().horizontalAdvance(T(Collapse)) + 24});
    right->setFixedWidth(width);
    commands->resize(width, commands->sizeHint().height());
    right->setMinimumHeight(right->minimumHeight() + expandBtn_->sizeHint().height() + commandLayout->spacing());

    auto* menu = new QMenu(tree_);
    menu->setObjectName(QStringLiteral("TreePopup"));
    modeAction_ = menu->addAction(T(Txt::SelectionMode));
    modeAction_->setObjectName(QStringLiteral("TreeSelectionMode"));
    // The command stays hidden until Init finds a description that offers the switch.
    modeAction_->setVisible(false);
    connect(modeAction_, &QAction::triggered, this, [this] { ToggleSelectionMode(); });
    QAction* byDefault = menu->addAction(T(Txt::DefaultItem));
    byDefault->setObjectName(QStringLiteral("TreeDefault"));
    connect(byDefault, &QAction::triggered, this, [this] {
        if (Info()) AskDefaultNode(*tree_, Info()->TreeNodeKey);
    });
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(tree_->viewport()->mapToGlobal(at)); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click means the group whatever the focus did before, so the flag is set by
        // hand.
        ChooseGroup = true;
        OkBtnClick();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { FocusMoved(old, now); });
}

TFTreeLookup::~TFTreeLookup()
{
    // The window's controls give up the focus as they go: the watcher must not see them.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Covers a window destroyed without done; after done it does nothing.
    ReleaseTree();
}

// Going from the tree to the OK button sets the flag, so OK takes the group; going there from the
// grid clears it, so OK takes the record. Moves between other controls leave it as it was.
void TFTreeLookup::FocusMoved(QWidget* old, QWidget* now)
{
    // Leaving the tree for anything but the grid, or the grid for the tree, chooses the group.
    if (old == tree_) ChooseGroup = now != &Grid();
    else if (old == &Grid()) ChooseGroup = now == tree_;
}

void TFTreeLookup::Init(TXTable& table, TTfInfo& info, TTfCom* com)
{
    TLookupForm::Init(table, info, com);
    // A negative width means none is stored and the constructor's sizes stay; a stored one is
    // raised to at least 20.
    if (info.TreePanelWidth >= 0) splitter_->setSizes({std::max(20, info.TreePanelWidth), 500});
    if (!info.AllGroupsTitle.trimmed().isEmpty()) tree_->Caption1 = info.AllGroupsTitle;
    if (!info.ByGroupsTitle.trimmed().isEmpty()) tree_->Caption2 = info.ByGroupsTitle;
    // The caller's filter is noted before the tree touches it: each group condition is joined to
    // it, and the all-groups node puts it back.
    initialFiltering_ = table.FXFiltered;
    if (initialFiltering_) initialFilter_ = table.Filter();
    const bool groupTable = info.TreeMode == 2;
    // The manager opens the group table of a description that names one; none is a bad description.
    if (groupTable && !GroupTable) throw ETfError(12012, info.TfAlias);
    TXTable& source = groupTable ? *GroupTable : table;
    g_.Resolve(info, table, source, *tree_);
    if (groupTable && !info.GroupByRestrict) {
        // Bit 1 starts with the groups below included, bit 2 shows the mode line and the switch. A
        // value of 3 does both; 2 starts strict with the switch on offer.
        StrictSelection = (info.GroupFilterFlags & 1) ? 0 : 1;
        treeStatus_->setVisible(info.GroupFilterFlags & 2);
        modeAction_->setVisible(info.GroupFilterFlags & 2);
    }
    // Without all of these fields the tree is neither built nor connected, and the window works
    // with its grid alone.
    if (g_.KeyName.isEmpty() || g_.GroupName.isEmpty() || g_.TextName.isEmpty() || !g_.GroupField) return;

    // The tree query: the initial filter for groups inside the table, the group flag, and the
    // stored condition always as a further condition (written to the audit log).
    QString condition;
    if (!groupTable && !initialFilter_.trimmed().isEmpty()) condition = MakeNullCondition(initialFilter_);
    if (!g_.FlagName.isEmpty()) condition = BothConditions(condition, g_.FlagName + QStringLiteral(" = 'T'"));
    if (!info.ExtCondition.trimmed().isEmpty()) {
        GetTblServices().LogStoredSqlUse(T(Txt::ExtLogged).arg(info.TfAlias, info.ExtCondition.trimmed()));
        condition = BothConditions(condition, info.ExtCondition.trimmed());
    }
    if (!info.TopGroupCode.trimmed().isEmpty()) tree_->TopGroupText = info.TopGroupCode;
    tree_->TreeSQL = g_.Query(info, source.TableName, condition);
    tree_->DataSet = &source;
    tree_->BuildTree();
    // Leaves just the top-level groups in view.
    tree_->collapseAll();
    if (QTreeWidgetItem* byGroups = tree_->NodeAt(1)) byGroups->setExpanded(true);
    tree_->SelectedItem = StartNode();
    // OnChange is set before the start node is selected and OnChanging only after it, so opening
    // the window does not pass through TreeChanging and its full-load question.
    tree_->OnChange = [this](QTreeWidgetItem* node) { SelectGroup(node); };
    tree_->SelectCurrent();
    tree_->OnChanging = [this](QTreeWidgetItem* next) { return TreeChanging(next); };
}

int TFTreeLookup::StartNode() const
{
    const TTfInfo& info = *Info();
    // A restriction with one more value than key fields names the group to start on.
    const TRestrictInfo& r = info.Restrict;
    QString key;
    // With one key field and two values, KeyVal[1] is the code of the group to start on. It comes
    // before the stored default node.
    if (r.NumKeyFields < r.NumKeyVals && r.NumKeyFields >= 0 && r.NumKeyFields < TRestrictInfo::kMaxKeys)
        key = r.KeyVal[r.NumKeyFields];
    else if (!info.TreeNodeKey.trimmed().isEmpty())
        key = info.TreeNodeKey;
    // A code that is no longer in the tree is not an error; the start group decides then.
    if (!key.isEmpty())
        if (QTreeWidgetItem* node = tree_->FindNode(key)) return tree_->AbsoluteIndex(node);
    const int start = StartGroupIndex(*tree_, info.StartGroup);
    if (start >= 0) return start;
    int cache = 0;
    if (TempCopy.Present && TempCopy.CachesTree)
        if (TConfigDB* db = GetConfigDB()) db->GetInt(QStringLiteral("cfg_CacheTree"), cache, 0);
    // Without a caching copy this is 0, the all-groups node; a negative setting counts as 0 as
    // well.
    return std::max(cache, 0);
}

// Returning false refuses the move. That happens when the table cannot be brought to browse state
// or the user declines a full load.
bool TFTreeLookup::TreeChanging(QTreeWidgetItem* next)
{
    TXTable& table = *Table();
    try {
        table.CheckBrowseMode();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    if (table.State() != dsBrowse) return false;
    if (TempCopy.CachesTree && tree_->AbsoluteIndex(next) == 0) {
        // The question is asked unless the setting clears bit 1; without a configuration database
        // the bit stays set. Any answer but Yes refuses the node.
        int flags = 1;
        if (TConfigDB* db = GetConfigDB()) db->GetInt(QStringLiteral("cfg_FullLoad"), flags, 0);
        if ((flags & 1) && GetPrompts().Message(TMsgKind::Confirmation, FullLoadTitle(Caption()), T(Txt::FullLoad),
                                                mbYes | mbNo, mrNo) != mrYes)
            return false;
    }
    return true;
}

void TFTreeLookup::SelectGroup(QTreeWidgetItem* node)
{
    TXTable& table = *Table();
    const TTfInfo& info = *Info();
    const int index = tree_->AbsoluteIndex(node);
    const TCodes* entry = tree_->NodeEntry(node);
    // A node without a code stands for the group "0" here.
    const QString code = entry && !entry->Code.isEmpty() ? entry->Code : QStringLiteral("0");
    // This and the flag below are kept in variables so that the calls at the end match those made
    // here, even if the state changes in between.
    const bool disable = TempCopy.Present;
    if (disable) table.DisableControls();
    // Before the window is shown the grid's selection kinds are not known yet.
    const bool selecting = isVisible();
    if (selecting) SuspendRowSelection();
    try {
        if (info.GroupByRestrict) {
            if (!g_.Restrict(table, index, code, TempCopy))
                GetPrompts().Message(TMsgKind::Warning, Caption(), T(Txt::NoFreeSlot), mbOK, mrOk);
        } else if (index > 0) {
            // Must come before Condition: it clears the filter's codes and puts in the node's own,
            // and Condition then appends those of the groups below.
            if (info.TreeFilter) g_.TreeFilter(table, treeFilter_, index, code, entry ? entry->Kind : QString());
            const QString condition = g_.Condition(*tree_, node, code, StrictSelection != 0, treeFilter_);
            if (info.TreeFilter) {
                treeFilter_->Enabled = 1;
                treeFilter_->Condition = condition;
                // The copy loads under the current filter, so the condition has to be in place
                // first.
                if (TempCopy.Reload) TempCopy.Reload();
                table.UpdateFiltered();
            } else {
                try {
                    // With the caller's filter "A=1" and the condition "G=5 Or G=6" the table gets
                    // "(A=1) And (G=5 Or G=6)".
                    table.SetFilter(BothConditions(initialFilter_, condition));
                } catch (const std::exception& e) {
                    // An error recognised by OfTable does not stop the selection: the reload and
                    // the switching on of the filter still follow. Other errors go to the handler
                    // below.
                    if (!OfTable(e)) throw;
                }
                if (TempCopy.Reload) TempCopy.Reload();
                table.SetXFiltered(true);
            }
        } else if (info.TreeFilter) {
            // The filter is only switched off, not removed, and the next group chosen uses it
            // again.
            if (treeFilter_) treeFilter_->Enabled = 0;
            table.UpdateFiltered();
            if (TempCopy.Reload) TempCopy.Reload();
        } else {
            if (initialFilter_.trimmed().isEmpty()) {
                // With no filter text of the caller's, the table returns to the filtered state it
                // had when the window opened.
                table.SetXFiltered(initialFiltering_);
                table.SetFilter(QString());
                if (!TempCopy.Present) table.First();
            } else {
                table.SetFilter(initialFilter_);
                table.SetXFiltered(true);
            }
            if (TempCopy.Reload) TempCopy.Reload();
        }
        // Strict and through differ only in the condition text, so a key restriction shows no
        // mode.
        if (!info.GroupByRestrict)
            treeStatus_->setText(T(Txt::ModePrefix) + T(StrictSelection ? Txt::Strict : Txt::Through));
        RefreshStatus();
        DeterminePrefixField();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // Exceptions end here, so that the row selection and the controls below are restored after
        // a failure as well.
        if (!OfTable(e)) ShowAppException(e);
    }
    if (selecting) RestoreRowSelection();
    if (disable) table.EnableControls();
}

void TFTreeLookup::ToggleSelectionMode()
{
    StrictSelection = 1 - StrictSelection;
    // The mode acts only when a condition is built, so the current node is selected again.
    SelectGroup(tree_->currentItem());
}

void TFTreeLookup::ExpandClick()
{
    // The caption itself holds the state: it tells which of the two actions comes next.
    if (expandBtn_->text() == T(Expand)) {
        if (tree_->DataSet) tree_->DataSet->DisableControls();
        tree_->expandAll();
        if (tree_->DataSet) tree_->DataSet->EnableControls();
        expandBtn_->setText(T(Collapse));
    } else {
        tree_->collapseAll();
        expandBtn_->setText(T(Expand));
    }
    SelectGroup(tree_->currentItem());
    Grid().setFocus();
}

void TFTreeLookup::OkBtnClick()
{
    TXTable& table = *Table();
    if (!ChooseGroup) {
        // Bof and Eof together mean that the table has no records, so there is nothing to return.
        if (!(table.Bof() && table.Eof())) TLookupForm::OkBtnClick();
        else GetPrompts().Beep();
        return;
    }
    QTreeWidgetItem* node = tree_->currentItem();
    // The all-groups and by-groups nodes have no record of their own, so OK does nothing on them.
    if (!node || tree_->AbsoluteIndex(node) < 2) return;
    // Here the groups live in a table of their own, so a group is not a record this look-up could
    // return.
    if (Info()->TreeMode == 2) {
        GetPrompts().Beep();
        return;
    }
    // The group's own record stands among the records of its parent group.
    const TCodes* entry = tree_->NodeEntry(node);
    const QString code = entry && !entry->Code.isEmpty() ? entry->Code : QStringLiteral("0");
    table.DisableControls();
    // For group "12" under group "1" the tree moves to "1", and the record with code "12" is then
    // looked for among the records selected there. If it is not found, the tree goes back to "12"
    // and the window stays open.
    tree_->setCurrentItem(node->parent());
    const bool found = table.Locate(Info()->CodeField.trimmed(), Variant(code));
    if (!found) tree_->setCurrentItem(node);
    table.EnableControls();
    if (found) TLookupForm::OkBtnClick();
    else GetPrompts().Beep();
}

void TFTreeLookup::PlaceButtons()
{
    TLookupForm::PlaceButtons();
    QWidget* bottom = findChild<QWidget*>(QStringLiteral("BottomPanel"));
    QWidget* control = findChild<QWidget*>(QStringLiteral("ControlPanel"));
    if (!bottom || !control) return;
    // With buttons 300 wide and a panel of 280, 24 are lacking: a tree of 145 shrinks to 121 and
    // the grid's side gains the 24. The tree gives way only if more than 20 remain for it.
    const int lack = control->width() + 2 * 2 - bottom->width();
    if (lack > 0) {
        QList<int> sizes = splitter_->sizes();
        if (sizes.size() == 2 && sizes[0] > lack + 20) splitter_->setSizes({sizes[0] - lack, sizes[1] + lack});
    }
}

void TFTreeLookup::DoNewRecord(TDataSet& dataSet)
{
    QTreeWidgetItem* node = tree_->currentItem();
    // A record added under the all-groups node, or with no node chosen, is treated as one added
    // under the by-groups node.
    if (tree_->AbsoluteIndex(node) == 0 || !node) node = tree_->NodeAt(1);
    // The by-groups node fills in the group only when the groups are inside the table; with a
    // group table the field is left as it is.
    if (node && (tree_->AbsoluteIndex(node) > 1 || Info()->TreeMode == 1) && g_.GroupField) {
        TField* field = dataSet.FindField(g_.GroupField->FieldName());
        const TCodes* entry = tree_->NodeEntry(node);
        auto* restricted = dynamic_cast<TXTable*>(&dataSet);
        // A group field that is already a key of the restriction is not overwritten from the tree.
        const bool fixed = restricted && restricted->RestrictInfo.IsKeyField(g_.GroupField->FieldName());
        if (field && !fixed) field->SetAsString(entry ? entry->Code : tree_->TopGroupText);
    }
    // The base runs last, so it meets the record with its group filled in.
    TLookupForm::DoNewRecord(dataSet);
}

void TFTreeLookup::DoBeforePost(TDataSet& dataSet)
{
    TLookupForm::DoBeforePost(dataSet);
    const TTfInfo& info = *Info();
    if (info.TreeMode != 1 || info.FullPathField.trimmed().isEmpty()) return;
    auto* posting = dynamic_cast<TXTable*>(&dataSet);
    if (!posting) return;
    // The description names the field by alias, and the table being posted may be another than the
    // look-up's, so the name is found through that table's own description.
    const TTblField* desc = posting->TblInfo().FindField(info.FullPathField.trimmed());
    TField* pathField = desc ? posting->FindField(desc->FieldName) : nullptr;
    if (!pathField) return;
    QString path = tree_->FullPath();
    if (posting != Table()) {
        // A screen form over a table of its own: the look-up's current record gives the path.
        TField* ownCode = posting->FindField(g_.KeyName);
        const QString own = ownCode ? ownCode->AsString().trimmed() : QString();
        if (tree_->AbsoluteIndex(tree_->currentItem()) > 1) {
            TField* current = Table()->FindField(g_.KeyName);
            const QString last = current ? current->AsString().trimmed() : QString();
            // For the path "1-12" and the new code "13": a current record without a code gives
            // "1-12-13", and a current record "12" gives "1-13". If the path does not end in the
            // current record's code, the stored path is left alone.
            if (last.isEmpty()) path = path + tree_->Separator + own;
            else if (path.endsWith(last)) path = path.left(path.size() - last.size()) + own;
            else return;
        } else {
            // Under the two top nodes there is no group above, so the path is the record's own
            // code.
            path = own;
        }
    }
    pathField->SetAsString(path);
}

bool TFTreeLookup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter takes the grid's record.
            if (!Table()->IsEmpty()) {
                // The focus is in the tree and may have left the flag set, which would make OK
                // take the group.
                ChooseGroup = false;
                OkBtnClick();
            }
            // The key is used up even when the table is empty, so neither the tree nor the
            // dialog's default button acts on it.
            return true;
        }
        // Ctrl with PageUp or PageDown moves through the table's records while the focus stays in
        // the tree.
        if (ctrl && key->key() == Qt::Key_PageUp) {
            Table()->First();
            return true;
        }
        if (ctrl && key->key() == Qt::Key_PageDown) {
            Table()->Last();
            return true;
        }
    }
    return TLookupForm::eventFilter(watched, event);
}

void TFTreeLookup::ReleaseTree()
{
    if (released_) return;
    released_ = true;
    // The handlers go first, so that a late change of node no longer reaches the table.
    tree_->OnChange = nullptr;
    tree_->OnChanging = nullptr;
    tree_->DataSet = nullptr;
    // The filter is deleted only if the table's list still held it; the table is then filtered
    // again without it.
    if (TXTable* table = Table(); table && treeFilter_ && table->CodeFilters.Remove(treeFilter_)) {
        delete treeFilter_;
        try {
            table->UpdateFiltered();
        } catch (const std::exception&) {
            // The caller's table is being handed back; a refusal to filter it again changes nothing.
        }
    }
    treeFilter_ = nullptr;
    // An error on closing must not stop the release, so the group table is let go either way.
    if (GroupTable) {
        try {
            GroupTable->Close();
        } catch (const std::exception&) {
        }
        GroupTable.reset();
    }
}

void TFTreeLookup::done(int result)
{
    // The width is kept for the next Init. A minimized window is skipped, since its panel has no
    // useful width.
    if (Info() && !isMinimized()) Info()->TreePanelWidth = treePanel_->width();
    ReleaseTree();
    TLookupForm::done(result);
}

// StartNode reads this link, so a copy has to be attached before Init if it is to affect the start
// node.
void TFTreeLookup::AttachTempCargo(TTempCargo& copy)
{
    TLookupForm::AttachTempCargo(copy);
    BindTreeTempCopy(TempCopy, copy);
}
