// The tree window while records and groups change: a new record goes into the selected
// group, the tree follows posted and deleted group records, the code of a group with records
// is guarded, groups are renamed in the tree and moved by drag and drop, and the toolbar's
// tree commands make groups, refresh the paths and move a record into a group.

#include "tableforms/forms/tf_tree_form.h"

#include "common/app_exception.h"
#include "common/mdate.h"
#include "commondb/commondb_seams.h"
#include "commondb/table_state.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_messages.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_toolbar.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QApplication>
#include <QDate>
#include <QDrag>
#include <QMimeData>

#include <utility>

using TreeText::T;
namespace Txt = TreeText;

namespace {

// An empty string gives false, so an empty code never counts as a number. A sign, a blank or a
// point also gives false: "120" passes, "-12" and "1.5" do not.
bool DigitsOnly(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// Disables a data set's controls for a scope.
struct TControlsOff {
    TDataSet* d;
    explicit TControlsOff(TDataSet* dataSet) : d(dataSet)
    {
        if (d) d->DisableControls();
    }
    ~TControlsOff()
    {
        if (d) d->EnableControls();
    }
};

// The type alone marks a dragged grid row. MoveRecordTo attaches no bytes to it, because
// RecordDropped reads the moved record from the table's current position.
QString GridRowMime() { return QStringLiteral("application/x-tramin-grid-row"); }

}  // namespace

// Outside TreeMode 2, or without a GroupTable, this is the same object as Table(). Code that works
// on both tables must therefore allow for one table being disabled, filtered or edited through two
// names.
TXTable& TTfTreeForm::TreeTable() const { return Info()->TreeMode == 2 && GroupTable ? *GroupTable : *Table(); }

// Null when the tree's table has no field of that name, so callers test the result before use.
TField* TTfTreeForm::TextField() const { return TreeTable().FindField(g_.TextName); }

// The handlers found on the table are kept in saved_ before they are replaced, and the methods
// below call them in turn. Running this again on the same table would store these lambdas in
// saved_, and NewRecord would then call itself without end.
void TTfTreeForm::HookEditing()
{
    TXTable& table = *Table();
    hooked_ = true;
    saved_ = {table.XOnNewRecord, table.XBeforePost, table.XAfterPost, table.XBeforeDelete, table.XAfterDelete};
    table.XOnNewRecord = [this](TDataSet& d) { NewRecord(d); };
    table.XBeforePost = [this](TDataSet& d) { BeforePost(d); };
    table.XAfterPost = [this](TDataSet& d) { AfterPost(d); };
    // In this mode the records of the table are themselves the groups, so deleting one can remove
    // a node and editing a key can orphan members. Elsewhere groups are deleted through
    // DeleteGroup.
    if (Info()->TreeMode == 1) {
        table.XBeforeDelete = [this](TDataSet& d) { BeforeDelete(d); };
        table.XAfterDelete = [this](TDataSet& d) { AfterDelete(d); };
        Grid().BeforeEditCell = [this](QObject*) { BeforeEditCell(); };
    }
}

// A code of digits is written whatever the field's kind. Other codes go by the kind in the table
// description: text is taken whole, a date only if it parses, a logical field takes the first
// character, so "True" becomes "T". For a remaining kind, or a field without a description, the
// value stays as it was.
void TTfTreeForm::AssignCode(TField& field, const QString& code) const
{
    if (DigitsOnly(code)) {
        field.SetAsString(code);
        return;
    }
    const TTblField* desc = Table()->TblInfo().FindFieldByName(field.FieldName());
    if (!desc) return;
    switch (desc->Kind) {
    case TblKind::Character: field.SetAsString(code); break;
    case TblKind::Date: {
        bool ok = false;
        const TMDate date = TMDate::Parse(code, ok);
        if (ok) field.SetValue(QDate(date.Year(), date.Month(), date.Day()));
        break;
    }
    case TblKind::Logical: field.SetAsString(code.left(1)); break;
    default: break;
    }
}

// Index 0 is the node for all groups, 1 the top group, and real groups start at 2. With index 0 or
// no selection the top group stands in. The group is then filled in if GroupByRestrict is off or
// all groups were selected, and the top group's code is used in TreeMode 1 only.
void TTfTreeForm::NewRecord(TDataSet& dataSet)
{
    const TTfInfo& info = *Info();
    QTreeWidgetItem* node = tree_->currentItem();
    const bool allGroups = tree_->AbsoluteIndex(node) == 0;
    if (allGroups || !node) node = tree_->NodeAt(1);
    const int index = tree_->AbsoluteIndex(node);
    if ((!info.GroupByRestrict || allGroups) && (index > 1 || info.TreeMode == 1) && node) {
        const TCodes* entry = tree_->NodeEntry(node);
        const QString code = entry ? entry->Code : tree_->TopGroupText;
        if (!g_.Fields.isEmpty()) {
            // From the last field: the node's code where the kind fits, else the nearest
            // ancestor of the field's kind, the walk going on upwards for the fields before.
            QTreeWidgetItem* walk = node;
            // Suppose the kinds are "1" and "2". On a node of kind "2" the last field takes its
            // code and the loop ends, leaving the first field alone. On a node of kind "1" the
            // last field looks for an ancestor of kind "2", and then the first field takes the
            // node's own code.
            for (int i = int(g_.Fields.size()) - 1; i >= 0; --i) {
                TField* field = dataSet.FindField(g_.Fields[i]);
                if (!field) continue;
                const QString kind = g_.Kinds.value(i);
                if (!entry || entry->Kind.isEmpty() || i >= g_.Kinds.size() || kind.trimmed().isEmpty() ||
                    kind == entry->Kind) {
                    AssignCode(*field, code);
                    break;
                }
                // The search stops below index 2, so neither the top group nor the node for all
                // groups supplies a code here. Once walk is null it stays null for the remaining
                // fields.
                for (walk = walk ? walk->parent() : nullptr; walk && tree_->AbsoluteIndex(walk) >= 2;
                     walk = walk->parent()) {
                    const TCodes* up = tree_->NodeEntry(walk);
                    if (up && (up->Kind.isEmpty() || up->Kind == kind)) {
                        AssignCode(*field, up->Code);
                        break;
                    }
                }
            }
        } else if (g_.GroupField) {
            AssignCode(*g_.GroupField, code);
        }
    }
    if (info.TreeMode == 1 && pathField_) pathField_->SetAsString(tree_->FullPath());
    if (!Grid().EditorMode()) Grid().SetSelectedIndex(firstEditColumn_);
    // The earlier handler runs last, so it finds the group code and path already filled in and may
    // change them.
    if (saved_.NewRecord) saved_.NewRecord(dataSet);
}

// Posts made by the tree itself pass through untouched, so they run no saved handler and keep the
// values noted for the user's own post. For that post the insert state and the key are noted here,
// because AfterPost can no longer tell a new record from a changed one.
void TTfTreeForm::BeforePost(TDataSet& dataSet)
{
    if (postingByTree_) return;
    if (saved_.BeforePost) saved_.BeforePost(dataSet);
    if (Info()->TreeMode != 1) return;
    if (pathField_) pathField_->SetAsString(tree_->FullPath());
    newRecord_ = dataSet.State() == dsInsert;
    keyBeforePost_ = keyField_ ? keyField_->AsString() : QString();
}

// In TreeMode 1 a post made by the tree ends at the flag test, since its maker updates the nodes
// itself. In other modes there are no record nodes to follow, so the flag is just lowered and the
// component's handler runs.
void TTfTreeForm::AfterPost(TDataSet& dataSet)
{
    TXTable& table = *Table();
    // A saved handler takes the place of the refresh of the other forms; they are refreshed from
    // here only when there is none.
    auto componentAfterPost = [&] {
        if (saved_.AfterPost) saved_.AfterPost(dataSet);
        else RefreshTableForms(table.TblAlias(), &table);
    };
    if (Info()->TreeMode != 1) {
        postingByTree_ = false;
        componentAfterPost();
        return;
    }
    if (postingByTree_) {
        postingByTree_ = false;
        return;
    }
    // If the current key differs from the one posted, the cursor has left the record, and the code
    // below would read another record's fields. With an unwatched key the difference may simply be
    // the code assigned by the post, so no search is made.
    if (keyWatched_ && keyField_ && keyField_->AsString() != keyBeforePost_)
        table.Locate(g_.KeyName, Variant(keyBeforePost_));
    // Without a flag field every record counts as a group.
    const bool group = !flagField_ || flagField_->AsString() == QLatin1String("T");
    if (group && keyField_ && g_.GroupField) {
        const QString code = keyField_->AsString();
        const QString groupCode = g_.GroupField->AsString();
        TField* text = TextField();
        const QString name = text ? text->AsString() : QString();
        QTreeWidgetItem* node = tree_->FindNode(code);
        QTreeWidgetItem* selected = tree_->currentItem();
        if (tree_->AbsoluteIndex(selected) == 0) selected = tree_->NodeAt(1);
        const TCodes* entry = tree_->NodeEntry(node);
        const TCodes* parentEntry = node ? tree_->NodeEntry(node->parent()) : nullptr;
        // The parent node must agree with the record as well as the entry: its code equals the
        // group code, or, if it has no entry, the group code is the top group's text.
        const bool parentFits =
            node && (parentEntry ? parentEntry->Code == groupCode : groupCode == tree_->TopGroupText);
        // A new group gets a node under the selection, and a group still in its place gets at most
        // a new caption. Anything else rebuilds the tree: if a record's group changes from "10" to
        // "20", its entry still says "10" and the second test fails.
        if (selected && !node && newRecord_) {
            auto added = std::make_unique<TCodes>();
            added->Code = code;
            added->GroupCode = groupCode;
            added->Node = new QTreeWidgetItem(QStringList{name});
            added->Node->setFlags(added->Node->flags() | Qt::ItemIsEditable);
            selected->addChild(added->Node);
            tree_->AddEntry(std::move(added));
        } else if (node && entry && entry->Code == code && entry->GroupCode == groupCode && parentFits) {
            if (node->text(0) != name) node->setText(0, name);
        } else {
            try {
                // The rebuild must not leave the form on a different record, so the cursor is
                // brought back to the posted one if it still exists.
                const TBookmark mark = table.GetBookmark();
                tree_->BuildTree();
                if (table.BookmarkValid(mark)) table.GotoBookmark(mark);
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        }
    }
    if (newRecord_ && !keyWatched_ && pathField_) {
        // An automatic code is known only now: the path is written with it.
        postingByTree_ = true;
        try {
            table.Edit();
            pathField_->SetAsString(tree_->FullPath());
            table.Post();
        } catch (const std::exception& e) {
            postingByTree_ = false;
            if (table.State() != dsBrowse) table.Cancel();
            ShowAppException(e);
        }
        postingByTree_ = false;
    }
    newRecord_ = false;
    componentAfterPost();
}

int TTfTreeForm::CountInGroup(const QString& code, const QString& whereField, bool numeric)
{
    TXTable& table = *Table();
    TQuery q;
    q.DatabaseName = table.DatabaseName;
    q.SQL << QStringLiteral("SELECT COUNT(") + g_.GroupField->FieldName() + u')'
          << QStringLiteral("FROM ") + table.TableName << QStringLiteral("WHERE ") + whereField + QStringLiteral("=:cod");
    if (numeric) {
        bool ok = false;
        const double value = code.trimmed().toDouble(&ok);
        if (!ok) return 0;  // a code that is no number names no group of a numeric field
        q.ParamByName(QStringLiteral("cod")).SetAsFloat(value);
    } else {
        q.ParamByName(QStringLiteral("cod")).SetAsString(code);
    }
    q.Open();
    const int count = q.Fields()[0].AsInteger();
    q.Close();
    return count;
}

// Throwing here is what stops the deletion of a group that still has members. The pending mark is
// lowered first and raised last, so a refusal by this check or by the saved handler leaves nothing
// for AfterDelete to remove.
void TTfTreeForm::BeforeDelete(TDataSet& dataSet)
{
    deletePending_ = false;
    const QString code = keyField_ ? keyField_->AsString() : QString();
    if (g_.GroupField && keyField_ && CountInGroup(code, g_.GroupField->FieldName(), g_.NumericGroup) > 0)
        throw Exception(T(Txt::InGroup) + code.trimmed() + groupNotEmpty_);
    if (saved_.BeforeDelete) saved_.BeforeDelete(dataSet);
    if (flagField_ && flagField_->AsString() != QLatin1String("T")) return;
    // The node goes only once the record is gone.
    deletedCode_ = code;
    deletePending_ = true;
}

void TTfTreeForm::AfterDelete(TDataSet& dataSet)
{
    TXTable& table = *Table();
    if (saved_.AfterDelete) saved_.AfterDelete(dataSet);
    else RefreshTableForms(table.TblAlias(), &table);
    // Records that are not groups have no node, so the tree is left alone. For a group, a missing
    // node means the tree and table disagree, and the tree is rebuilt.
    if (!deletePending_) return;
    deletePending_ = false;
    deleting_ = true;
    try {
        if (QTreeWidgetItem* node = tree_->FindNode(deletedCode_)) RemoveNode(node);
        else tree_->BuildTree();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    deleting_ = false;
}

// Entries are removed while their nodes are still alive, because NodeEntry looks them up by node.
// Deleting the node then deletes its children too, as Qt items own theirs.
void TTfTreeForm::RemoveNode(QTreeWidgetItem* node)
{
    if (!node) return;
    // AfterDelete calls this with the mark already raised, so the value found is put back instead
    // of false.
    const bool wasDeleting = deleting_;
    deleting_ = true;
    if (TCodes* entry = tree_->NodeEntry(node)) tree_->RemoveEntry(entry);
    // The nodes below go with it, and their entries.
    std::vector<QTreeWidgetItem*> below;
    // The iterator visits a node, then all its descendants, then what follows, so the first item
    // outside the subtree ends the loop. For A with A1 and A2, followed by B, it collects A1 and
    // A2 and stops at B.
    for (QTreeWidgetItemIterator it(node); *it && (*it == node || TDBTreeView::IsBelow(*it, node)); ++it)
        if (*it != node) below.push_back(*it);
    for (QTreeWidgetItem* child : below)
        if (TCodes* entry = tree_->NodeEntry(child)) tree_->RemoveEntry(entry);
    delete node;
    deleting_ = wasDeleting;
}

// A numeric key is noted through its integer value, so "007" is kept as "7". FieldChange formats
// the new value the same way, and a mere difference in notation is not taken for a change.
void TTfTreeForm::RememberOldCode()
{
    if (!keyField_) return;
    oldCode_ = numericKey_ ? QString::number(keyField_->AsInteger()) : keyField_->AsString();
    oldCodeSet_ = true;
}

void TTfTreeForm::BeforeEditCell()
{
    RememberOldCode();
    BeforeEditCellEvent();
}

// The code is noted before the base class takes over, so FieldChange has the earlier value to
// compare with and to put back.
void TTfTreeForm::CallScrForm()
{
    RememberOldCode();
    TTfWndForm::CallScrForm();
}

// Refuses a key that is empty, that would cut members off from their group, or that is already
// taken, and puts the old one back. With old code "10" and three members, typing "20" gives the
// warning and returns the field to "10". For a numeric key, 0 counts as empty.
void TTfTreeForm::FieldChange(TField& field)
{
    TXTable& table = *Table();
    if (&field != keyField_ || table.SkipFieldEvent) return;
    const QString now = numericKey_ ? QString::number(field.AsInteger()) : field.AsString();
    const bool changed = !oldCodeSet_ || now != oldCode_;
    const bool empty = numericKey_ ? field.AsInteger() == 0 : now.trimmed().isEmpty();
    QString message;
    if (empty) {
        message = T(Txt::NoCode);
    } else if (changed) {
        // A record still being inserted is not asked about members of its old code; its new code
        // is still checked for duplicates.
        if (table.State() != dsInsert && oldCodeSet_ && CountInGroup(oldCode_, g_.GroupField->FieldName(), g_.NumericGroup) > 0)
            message = T(Txt::InGroup) + oldCode_.trimmed() + groupNotEmpty_ + T(Txt::NoCodeChange);
        else if (CountInGroup(now, g_.KeyName, numericKey_) > 0)
            message = codeExists_ + T(Txt::CodeExists);
    }
    if (!message.isEmpty()) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), message, mbOK, mrOk);
        // Writing the old code back changes the field again. The mark keeps that change from
        // coming back into this method, and it is lowered after the catch, so it is also cleared
        // when the write fails.
        table.SkipFieldEvent = 1;
        try {
            if (oldCodeSet_) field.SetAsString(oldCode_);
            else field.Clear();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        table.SkipFieldEvent = 0;
        return;
    }
    // The path is written anew as soon as a changed code is accepted, so the record being edited
    // does not keep the path of its old code.
    if (changed && pathField_) pathField_->SetAsString(tree_->FullPath());
}

void TTfTreeForm::EditNodeText()
{
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node || tree_->ReadOnly()) return;
    tree_->editItem(node, 0);
}

// The node already shows the new text; this carries it to the group's record. Nodes without an
// entry and those below index 2 have no record to rename.
void TTfTreeForm::TreeEdited(QTreeWidgetItem* node, int)
{
    const TCodes* entry = tree_->NodeEntry(node);
    if (!entry || tree_->AbsoluteIndex(node) < 2) return;
    TXTable& source = TreeTable();
    const QString text = node->text(0);
    try {
        TSaveArea area(source);
        // The group's record may be hidden by the current filter, and Locate would then miss it.
        area.ClearFilter();
        if (source.Locate(g_.KeyName, Variant(entry->Code))) {
            // An unchanged name is not posted, so closing the editor without a change runs no post
            // handlers.
            if (TField* field = TextField(); field && field->AsString() != text) {
                source.Edit();
                field->SetAsString(text);
                source.Post();
            }
        }
    } catch (const std::exception& e) {
        if (source.State() != dsBrowse) source.Cancel();
        ShowAppException(e);
    }
    RefreshTableForms(source.TblAlias(), nullptr);
}

// Writes the path of a group and of the groups below it, counting on in the caller's count for the
// progress text. It relies on the node already standing in its new place, and on pathField_ being
// set.
void TTfTreeForm::WriteSubtreePaths(QTreeWidgetItem* node, int& count)
{
    TXTable& table = *Table();
    std::vector<QTreeWidgetItem*> nodes{node};
    for (QTreeWidgetItemIterator it(node); *it; ++it)
        if (*it != node && TDBTreeView::IsBelow(*it, node)) nodes.push_back(*it);
    for (QTreeWidgetItem* n : nodes) {
        const TCodes* entry = tree_->NodeEntry(n);
        // FullPath is given no node, so the table must stand on the node's record before the path
        // is asked for. Nodes without an entry or a record are passed over.
        if (!entry || !table.Locate(g_.KeyName, Variant(entry->Code))) continue;
        table.Edit();
        pathField_->SetAsString(tree_->FullPath());
        TXTable::PostBySQL(table, Info()->CodeField);
        GetPrompts().WaitView().SetCaption(T(Txt::Processed) + QString::number(++count));
    }
}

// Moves a group with everything below it. A target inside the dragged group is refused, since the
// group would become its own ancestor. The record is posted first and the node moved after, so a
// failed post leaves the node where it was.
void TTfTreeForm::GroupDropped(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!target || !dragged || target == dragged || tree_->AbsoluteIndex(target) == 0) return;
    if (TDBTreeView::IsBelow(target, dragged)) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(Txt::OwnGroup), mbOK, mrOk);
        return;
    }
    const TCodes* entry = tree_->NodeEntry(dragged);
    const TCodes* to = tree_->NodeEntry(target);
    if (!entry) return;
    TXTable& table = *Table();
    TXTable& source = TreeTable();
    const QString targetCode = to && tree_->AbsoluteIndex(target) > 1 ? to->Code : tree_->TopGroupText;
    TControlsOff tableOff(&table);
    {
        TControlsOff sourceOff(&source);
        // Restriction and filter are lifted so that Locate can reach the dragged group's record
        // wherever it lies. If it is not found, neither the record nor the tree changes.
        if (Info()->GroupByRestrict) table.CancelRestriction();
        const bool filtered = source.Filtered();
        if (filtered) source.SetFiltered(false);
        // The move and the paths it changes are written together or not at all.
        TXTransaction transaction(source.DatabaseName);
        try {
            if (source.Locate(g_.KeyName, Variant(entry->Code))) {
                transaction.Start();
                source.Edit();
                source.FindField(g_.GroupName)->SetAsString(targetCode);
                // In TreeMode 1 this post would otherwise reach AfterPost, which would find the
                // node under its old parent and rebuild the tree, leaving the dragged and target
                // pointers dangling.
                postingByTree_ = true;
                source.Post();
                postingByTree_ = false;
                QTreeWidgetItem* from = dragged->parent();
                // Qt ignores addChild for an item that still has a parent or a tree, so the node
                // is taken out of its old place first.
                from ? from->takeChild(from->indexOfChild(dragged))
                     : tree_->takeTopLevelItem(tree_->indexOfTopLevelItem(dragged));
                target->addChild(dragged);
                if (TCodes* moved = tree_->NodeEntry(dragged)) moved->GroupCode = targetCode;
                tree_->setCurrentItem(dragged);
                if (Info()->TreeMode == 1 && pathField_) {
                    int count = 0;
                    WriteSubtreePaths(dragged, count);
                }
                transaction.Commit();
                if (Info()->TreeMode == 2) RefreshTableForms(source.TblAlias(), nullptr);
            }
        } catch (const std::exception& e) {
            postingByTree_ = false;
            if (source.State() != dsBrowse) source.Cancel();
            transaction.Rollback();
            ShowAppException(e);
            try {
                // The node may have moved before the failure while the table is rolled back, so
                // the tree is read again. A second error is dropped, as the first has been shown.
                tree_->BuildTree();
            } catch (const std::exception&) {
            }
        }
        if (filtered) source.SetFiltered(true);
    }
    SelectGroup(tree_->currentItem());
    if (!table.FUseTempCargo) table.Refresh();
}

// A blank or absent kind, on either side, fits anything. With kinds "1" and "2" and a target of
// kind "2", the second field fits and the first does not.
bool TTfTreeForm::FitsTarget(int fieldIndex, const TCodes* target) const
{
    const QString own = g_.Kinds.value(fieldIndex);
    return !target || target->Kind.isEmpty() || fieldIndex >= g_.Kinds.size() || own.trimmed().isEmpty() ||
           own == target->Kind;
}

void TTfTreeForm::MoveRecordTo()
{
    if (Info()->TreeMode == 1 && (!keyField_ || keyField_->AsString().isEmpty())) return;
    TXTable& table = *Table();
    // A record in the middle of an edit is not dragged, so the drop can start its own edit on it.
    if (table.State() != dsBrowse) return;
    // The row travels to a node of the tree; a drag that ends elsewhere only cancels edits.
    auto* drag = new QDrag(&Grid());
    auto* mime = new QMimeData;
    mime->setData(GridRowMime(), QByteArray());
    drag->setMimeData(mime);
    // exec returns when the drag is over, with any drop already handled, so the state tested here
    // is the one the drag left behind.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction && table.State() != dsBrowse) table.Cancel();
}

// Gives the current record the target's group. When the record is itself a group, its node moves
// too. The node for all groups is no group, so a drop there just cancels an edit.
void TTfTreeForm::RecordDropped(QTreeWidgetItem* target)
{
    TXTable& table = *Table();
    const TTfInfo& info = *Info();
    if (!target || tree_->AbsoluteIndex(target) == 0) {
        if (table.State() != dsBrowse) table.Cancel();
        return;
    }
    const TCodes* to = tree_->NodeEntry(target);
    if (!to) return;
    const QString code = to->Code;
    // A top group with a blank code in TreeMode 2 means "in no group", so the fields are emptied
    // instead of given a code.
    const bool clearing = tree_->AbsoluteIndex(target) == 1 && info.TreeMode == 2 && info.TopGroupCode.trimmed().isEmpty();
    // Which fields take the code: those whose kind fits the group's.
    std::vector<TField*> fitting;
    if (!info.GroupByRestrict && !g_.Fields.isEmpty()) {
        bool allThere = true;
        for (int i = int(g_.Fields.size()) - 1; i >= 0; --i) {
            TField* field = table.FindField(g_.Fields[i]);
            if (!field) continue;
            // When a code is to be written, one field already holding it means the record is in
            // the group. When clearing, the drop is pointless only if all the fields found hold
            // it, which allThere tells.
            if (field->AsString() == code) {
                if (!clearing) return;  // already in that group
            } else {
                allThere = false;
            }
            if (FitsTarget(i, to)) fitting.push_back(field);
        }
        if (fitting.empty()) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(Txt::WrongKind), mbOK, mrOk);
            return;
        }
        if (clearing && allThere) return;
    } else if (g_.GroupField) {
        if (g_.GroupField->AsString() == code) return;
        fitting.push_back(g_.GroupField);
    }
    QTreeWidgetItem* own = nullptr;
    // A record that is a group must not land on its own node or below it.
    if (info.TreeMode == 1 && (!flagField_ || flagField_->AsString() == QLatin1String("T")) && keyField_) {
        own = tree_->FindNode(keyField_->AsString());
        if (own == target) return;
        if (own && TDBTreeView::IsBelow(target, own)) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(Txt::OwnGroup), mbOK, mrOk);
            return;
        }
    }
    TDataSet* treeData = &TreeTable();
    // These controls are switched by hand because they come back in the middle of the work, before
    // SelectGroup, while the table's stay off until the method ends.
    treeData->DisableControls();
    TControlsOff tableOff(&table);
    // The neighbour the cursor goes to afterwards: the next record, else the previous one.
    const TBookmark self = table.GetBookmark();
    TBookmark neighbour;
    // From the second of three rows the third is noted; from the third, Next reaches the end and
    // the second is noted. A single row gives no neighbour, and First is used later. The cursor
    // returns to the record each time, since Edit must act on it.
    table.Next();
    if (!table.Eof()) neighbour = table.GetBookmark();
    table.GotoBookmark(self);
    if (!neighbour.IsValid()) {
        table.Prior();
        if (!table.Bof()) neighbour = table.GetBookmark();
        table.GotoBookmark(self);
    }
    try {
        if (info.GroupByRestrict) table.CancelRestriction();
        table.Edit();
        // The list runs from the last field to the first, and a code goes into its first element
        // alone. If both of two fields fit, the second field takes the code and the first keeps
        // its value; when clearing, both are emptied.
        for (TField* field : fitting) {
            if (clearing) field->Clear();
            else {
                field->SetAsString(code);
                break;
            }
        }
        postingByTree_ = true;
        table.Post();
        postingByTree_ = false;
        if (own) {
            QTreeWidgetItem* from = own->parent();
            from ? from->takeChild(from->indexOfChild(own)) : tree_->takeTopLevelItem(tree_->indexOfTopLevelItem(own));
            target->addChild(own);
            if (TCodes* moved = tree_->NodeEntry(own)) moved->GroupCode = code;
        }
        treeData->EnableControls();
        SelectGroup(tree_->currentItem());
        // SelectGroup may have changed which rows are present, so the bookmark is tested again.
        if (neighbour.IsValid() && table.BookmarkValid(neighbour)) table.GotoBookmark(neighbour);
        else table.First();
    } catch (const std::exception& e) {
        postingByTree_ = false;
        if (table.State() != dsBrowse) table.Cancel();
        treeData->EnableControls();
        ShowAppException(e);
    }
    if (!table.FUseTempCargo) table.Refresh();
}

// Switches the current record between plain record and group by its flag. Making a group adds the
// node first and takes it back if the post fails; undoing one posts first and removes the node
// after.
void TTfTreeForm::MakeGroup()
{
    TXTable& table = *Table();
    if (!keyField_ || !flagField_ || keyField_->AsString().isEmpty()) return;
    table.CheckBrowseMode();
    if (table.State() != dsBrowse) return;
    const QString code = keyField_->AsString();
    TField* text = TextField();
    if (flagField_->AsString() != QLatin1String("T")) {
        const QString groupCode = g_.GroupField->AsString();
        QTreeWidgetItem* selected = tree_->currentItem();
        const TCodes* selectedEntry = tree_->NodeEntry(selected);
        // The selected node is preferred when its code is the record's group; otherwise the tree
        // is searched. Null means the record names a group the tree does not have, and the user is
        // asked.
        QTreeWidgetItem* place = selectedEntry && selectedEntry->Code == groupCode ? selected : tree_->FindNode(groupCode);
        int choice = -1;
        QString newGroup = groupCode;
        if (!place) {
            TAskChoiceArgs args;
            args.caption = T(Txt::MakeGroupTitle);
            args.prompt = T(Txt::NoGroupOfRow);
            args.items = QStringList{T(Txt::RefuseGroup), T(Txt::ToRootGroup), T(Txt::ZeroLevel)};
            choice = GetPrompts().AskChoice(args);
            // Answer 1 puts the group under the top group and 2 at the outermost level; any other
            // answer changes nothing. The value stays -1 when no question was needed.
            if (choice != 1 && choice != 2) return;
            place = tree_->NodeAt(1);
            newGroup = tree_->TopGroupText;
        }
        auto entry = std::make_unique<TCodes>();
        entry->Code = code;
        entry->Node = new QTreeWidgetItem(QStringList{text ? text->AsString() : code});
        if (choice == 2) {
            tree_->addTopLevelItem(entry->Node);
        } else {
            entry->GroupCode = newGroup;
            place->addChild(entry->Node);
        }
        TCodes* added = tree_->AddEntry(std::move(entry));
        try {
            table.Edit();
            flagField_->SetAsString(QStringLiteral("T"));
            // Only answer 1 rewrites the record's group. With 2 the record keeps its group code,
            // while the entry's own GroupCode stays empty.
            if (choice == 1) g_.GroupField->SetAsString(tree_->TopGroupText);
            postingByTree_ = true;
            table.Post();
            postingByTree_ = false;
        } catch (const std::exception& e) {
            postingByTree_ = false;
            if (table.State() != dsBrowse) table.Cancel();
            // The node is read from the entry before RemoveEntry, because the entry must not be
            // used once it has been removed.
            QTreeWidgetItem* node = added->Node;
            tree_->RemoveEntry(added);
            delete node;
            ShowAppException(e);
            return;
        }
        // Selecting a group loads its records again, so the new group's record is looked up by its
        // code afterwards. If the selection already was the right place, opening it is enough.
        if (place != selected) {
            SelectGroup(tree_->currentItem());
            table.Locate(g_.KeyName, Variant(code));
        } else if (choice != 2 && !place->isExpanded()) {
            place->setExpanded(true);
        }
        return;
    }
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Txt::MakeGroupTitle), T(Txt::AlreadyGroup), mbYes | mbNo, mrNo) !=
        mrYes)
        return;
    // Members would be left under a record that is no longer a group, so the flag stays while
    // there are some.
    if (CountInGroup(code, g_.GroupField->FieldName(), g_.NumericGroup) > 0) {
        GetPrompts().Message(TMsgKind::Information, T(Txt::DropGroupTitle),
                             T(Txt::InGroup) + code.trimmed() + groupNotEmpty_ + T(Txt::CannotExclude), mbOK, mrOk);
        return;
    }
    table.Edit();
    flagField_->SetAsString(QString());
    table.Post();
    // The post does not touch the tree, as AfterPost passes over a record whose flag is not "T".
    // The node therefore goes here.
    RemoveNode(tree_->FindNode(code));
}

// Rewrites the path of each record in the table, going on until the end or until Stop. showErrors
// decides only whether an error is shown; the rollback takes place either way.
void TTfTreeForm::UpdatePaths(bool showErrors)
{
    TXTable& table = *Table();
    if (!pathField_) return;
    TWaitView& wait = GetPrompts().WaitView();
    bool stopped = false;
    // The handler holds a reference to a local variable, so it has to be removed again before this
    // method returns.
    wait.SetStopHandler([&stopped] { stopped = true; });
    wait.SetCaption(T(Txt::UpdatingPaths));
    wait.SetVisible(true);
    if (Info()->GroupByRestrict) table.CancelRestriction();
    TControlsOff tableOff(&table);
    TControlsOff treeOff(&TreeTable());
    const TDataSetNotify beforePost = table.XBeforePost;
    const TDataSetNotify afterPost = table.XAfterPost;
    // The form's own handlers would run for the posts in the loop if they stayed on. Errors are
    // caught inside the method so that the handlers are put back after a failure too.
    table.XBeforePost = nullptr;
    table.XAfterPost = nullptr;
    const bool filtered = table.Filtered();
    QString error;
    // One transaction: an error takes back every path written; Stop keeps those done.
    TXTransaction transaction(table.DatabaseName);
    try {
        if (filtered) table.SetFiltered(false);
        transaction.Start();
        int count = 0;
        for (table.First(); !table.Eof() && !stopped; table.Next()) {
            table.Edit();
            pathField_->SetAsString(tree_->FullPath());
            TXTable::PostBySQL(table, Info()->CodeField);
            wait.SetCaption(T(Txt::Processed) + QString::number(++count));
            // The click on Stop arrives through this call; the loop sees it before starting the
            // next record.
            GetPrompts().ProcessMessages();
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        if (table.State() != dsBrowse) table.Cancel();
        transaction.Rollback();
    }
    wait.SetVisible(false);
    wait.SetStopHandler({});
    table.XBeforePost = beforePost;
    table.XAfterPost = afterPost;
    try {
        if (filtered) table.SetFiltered(true);
    } catch (const std::exception&) {
    }
    if (!error.isEmpty() && showErrors) GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), error, mbOK, mrOk);
    SelectGroup(tree_->currentItem());
    if (!table.FUseTempCargo) table.Refresh();
}

// With a top node selected the new group goes inside it, otherwise beside the selection. If "12"
// under "10" is selected, the new group's parent code is "10" and its node goes under that of
// "10".
void TTfTreeForm::AddGroup()
{
    QTreeWidgetItem* selected = tree_->currentItem();
    if (!selected || !GroupTable) return;
    TXTable& groups = *GroupTable;
    const TCodes* entry = tree_->NodeEntry(selected);
    const bool top = !selected->parent() || !entry || entry->Code == tree_->TopGroupText;
    QString parentCode = tree_->TopGroupText;
    QTreeWidgetItem* under = selected;
    if (top) {
        selected->setExpanded(true);
    } else {
        under = selected->parent();
        const TCodes* parentEntry = tree_->NodeEntry(under);
        parentCode = parentEntry ? parentEntry->Code : tree_->TopGroupText;
        // The parent's record is looked for first, so that no group is created under a code
        // missing from the group table.
        if (parentCode != tree_->TopGroupText && !groups.Locate(g_.KeyName, Variant(parentCode))) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(Txt::NoParent), mbOK, mrOk);
            return;
        }
    }
    try {
        groups.Append();
        groups.FindField(g_.GroupName)->SetAsString(parentCode);
        if (TField* text = TextField()) text->SetAsString(T(Txt::NewGroup));
        // HookEditing puts handlers on the record table alone, so the component's events for the
        // group table are called by hand. They come after the parent code and name are set and can
        // still change them.
        if (Com() && Com()->OnNewRecord) Com()->OnNewRecord(groups);
        if (Com() && Com()->BeforePost) Com()->BeforePost(groups);
        groups.Post();
        auto added = std::make_unique<TCodes>();
        // The key is read after Post, when a code assigned during posting is already there.
        added->Code = groups.FindField(g_.KeyName)->AsString();
        added->GroupCode = parentCode;
        added->Node = new QTreeWidgetItem(QStringList{T(Txt::NewGroup)});
        added->Node->setFlags(added->Node->flags() | Qt::ItemIsEditable);
        under->addChild(added->Node);
        QTreeWidgetItem* node = tree_->AddEntry(std::move(added))->Node;
        tree_->setCurrentItem(node);
        tree_->editItem(node, 0);
    } catch (const std::exception& e) {
        if (groups.State() != dsBrowse) groups.Cancel();
        ShowAppException(e);
    }
}

// Refusals go from the top group to subgroups, then a missing record, then remaining records. The
// second Locate also puts the cursor on the record to delete, since the search for subgroups may
// have moved it.
void TTfTreeForm::DeleteGroup()
{
    QTreeWidgetItem* selected = tree_->currentItem();
    if (!selected || !GroupTable) return;
    TXTable& groups = *GroupTable;
    const TCodes* entry = tree_->NodeEntry(selected);
    auto refuse = [](const char16_t* text) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(text), mbOK, mrOk);
    };
    if (!entry || entry->Code == tree_->TopGroupText || tree_->AbsoluteIndex(selected) < 2) return refuse(Txt::MainGroup);
    const QString code = entry->Code;
    if (groups.Locate(g_.GroupName, Variant(code))) return refuse(Txt::HasSubgroups);
    if (!groups.Locate(g_.KeyName, Variant(code))) return refuse(Txt::GroupMissing);
    try {
        // BeforeDelete may set this mark to say that records may remain. It is cleared before the
        // call and again on reading, so one deletion's answer does not carry over to the next.
        if (Com()) Com()->GroupRecordsStay = false;
        if (Com() && Com()->BeforeDelete) Com()->BeforeDelete(groups);
        const bool recordsStay = Com() && std::exchange(Com()->GroupRecordsStay, false);
        // The test relies on the record table showing the rows of the selected group.
        if (!recordsStay && !Table()->IsEmpty()) return refuse(Txt::GroupHasRecords);
        // With a BeforeDelete handler no question is asked here; the handler can stop the deletion
        // by raising EAbort, which ends it without a message.
        if (!(Com() && Com()->BeforeDelete)) {
            TField* text = TextField();
            const QString question = T(Txt::DeleteGroup) + u'"' + (text ? text->AsString() : code) + QStringLiteral("\"?");
            if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), question, mbYes | mbNo, mrNo) != mrYes)
                return;
        }
        // The handler may have moved the cursor, and Delete acts on the current record.
        if (groups.FindField(g_.KeyName)->AsString() != code) groups.Locate(g_.KeyName, Variant(code));
        groups.Delete();
        RemoveNode(selected);
        SelectGroup(tree_->currentItem());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Takes over the three tree commands when the item has no action of its own; other items go to the
// base class. A locked form ends the command before it starts, and after a failed command the base
// class is not called either.
void TTfTreeForm::ExecToolItem(QObject* sender, TTfToolItem& item)
{
    if (item.Action.trimmed().isEmpty()) {
        const bool move = item.ButtonID == QLatin1String("MOVE_TO");
        const bool update = item.ButtonID == QLatin1String("UPDATE");
        const bool parent = item.ButtonID == QLatin1String("PARENT");
        if (move || update || parent) {
            if (CheckFormLocked(this, T(Txt::Locked))) return;
            try {
                if (move) MoveRecordTo();
                else if (update) UpdatePaths();
                else MakeGroup();
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
            return;
        }
    }
    TTfWndForm::ExecToolItem(sender, item);
}
