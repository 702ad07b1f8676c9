#include "tableforms/forms/tf_tree_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/sql_literal.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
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
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include <functional>

namespace {


using TreeText::T;
namespace Txt = TreeText;

bool DigitsOnly(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

bool OfTable(const std::exception& e) { return QString::fromUtf8(e.what()).contains(QLatin1String(" of table")); }

int FieldIndex(const TDataSet& dataSet, const TField* field)
{
    for (int i = 0; i < dataSet.Fields().Count(); ++i)
        if (&dataSet.Fields()[i] == field) return i;
    return -1;
}

// The window caption as the title of the full-load question: without what follows " (",
// and, while longer than 50 characters, without what follows ": " or " от ".
QString QuestionTitle(QString caption)
{
    auto cut = [&caption](const char* at) {
        const qsizetype i = caption.indexOf(QString::fromUtf8(at));
        if (i >= 0) caption = caption.left(i);
    };
    cut(" (");
    if (caption.size() > 50) cut(": ");
    if (caption.size() > 50) cut(" от ");
    return caption;
}

}  // namespace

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
    auto* pageLayout = new QVBoxLayout(treePage_);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    tree_ = new TDBTreeView(treePage_);
    tree_->setObjectName(QStringLiteral("DBTV1"));
    tree_->Caption1 = T(Txt::AllGroups);
    tree_->Caption2 = T(Txt::ByGroups);
    tree_->Separator = QStringLiteral("-");
    tree_->TopGroupText = QStringLiteral("0");
    tree_->SelectedItem = 1;
    tree_->AutoFilter = false;
    // Groups are moved by the window's own drop, which the editing of groups brings.
    tree_->setDragEnabled(false);
    treeStatus_ = new QLabel(treePage_);
    treeStatus_->setObjectName(QStringLiteral("DBStatusBar"));
    treeStatus_->setVisible(false);
    pageLayout->addWidget(tree_, 1);
    pageLayout->addWidget(treeStatus_);
    splitter_->addWidget(treePage_);
    splitter_->addWidget(tfCt);
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 1);

    auto* menu = new QMenu(tree_);
    menu->setObjectName(QStringLiteral("TreePopup"));
    auto locked = [this] { return CheckFormLocked(this, T(Txt::Locked)); };
    QAction* reload = menu->addAction(T(Txt::Reload));
    reload->setObjectName(QStringLiteral("TreeReload"));
    connect(reload, &QAction::triggered, this, [this, locked] {
        if (!locked()) ReloadTree();
    });
    addAction_ = menu->addAction(T(Txt::Add));
    addAction_->setObjectName(QStringLiteral("TreeAdd"));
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
    connect(tree_, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& at) {
        modeAction_->setVisible(treeStatus_->isVisibleTo(treePage_));
        changeAction_->setVisible(!tree_->ReadOnly());
        menu->popup(tree_->viewport()->mapToGlobal(at));
    });
    // A group's text typed in the tree goes to its record.
    connect(tree_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { TreeEdited(tree_->currentItem(), 0); });
    tree_->OnForeignDrop = [this](QTreeWidgetItem* target, const QMimeData& data) {
        if (data.hasFormat(QStringLiteral("application/x-tramin-grid-row"))) RecordDropped(target);
    };
}

TTfTreeForm::~TTfTreeForm() = default;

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

void TTfTreeForm::InitTree()
{
    TTfInfo& info = *Info();
    TXTable& table = *Table();
    tree_->AutoFilter = false;
    codeExists_ = info.MsgFirstPart.trimmed().isEmpty() ? T(Txt::InTable) : info.MsgFirstPart;
    groupNotEmpty_ = info.MsgSecondPart.trimmed().isEmpty() ? T(Txt::HasRows) : u' ' + info.MsgSecondPart.trimmed();
    if (!info.AllGroupsTitle.trimmed().isEmpty()) tree_->Caption1 = info.AllGroupsTitle;
    if (!info.ByGroupsTitle.trimmed().isEmpty()) tree_->Caption2 = info.ByGroupsTitle;
    const bool groupTable = info.TreeMode == 2;
    // The manager opens the group table of a description that names one; none is a bad description.
    if (groupTable && !GroupTable) throw ETfError(12012, info.TfAlias);
    TXTable& source = groupTable ? *GroupTable : table;

    // The tree's fields by their aliases, each field taking the first role it names.
    const TTblField* keyDesc = nullptr;
    QString pathName;
    auto same = [](const QString& alias, const QString& name) {
        return !name.trimmed().isEmpty() && alias.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const TTblFields& fields = source.TblInfo().Fields;
    for (int i = 0; i < fields.Count(); ++i) {
        const TTblField& desc = *fields.GetItem(i);
        TField* field = source.FindField(desc.FieldName);
        if (!field || desc.Alias.trimmed().isEmpty()) continue;
        const QString alias = desc.Alias.trimmed();
        if (same(alias, info.CodeField)) {
            tree_->KeyFieldNo = FieldIndex(source, field);
            keyName_ = field->FieldName();
            keyDesc = &desc;
        } else if (same(alias, info.GroupField)) {
            tree_->GroupFieldNo = FieldIndex(source, field);
            groupName_ = field->FieldName();
        } else if (same(alias, info.GroupNameField)) {
            tree_->TextFieldNo = FieldIndex(source, field);
            textName_ = field->FieldName();
        } else if (!groupTable && same(alias, info.GroupFlagField)) {
            flagName_ = field->FieldName();
        } else if (!groupTable && same(alias, info.FullPathField)) {
            pathName = field->FieldName();
        } else if (groupTable && same(alias, info.GroupKindField)) {
            kindName_ = field->FieldName();
        }
    }
    numericKey_ = keyDesc && keyDesc->Kind == TblKind::Number;
    if (!groupTable) {
        readOnly_ = table.ReadOnly;
        groupField_ = groupName_.isEmpty() ? nullptr : table.FindField(groupName_);
        if (groupField_) groupFields_ << groupField_->FieldName();
        groupKinds_ << QString();
        keyField_ = keyName_.isEmpty() ? nullptr : table.FindField(keyName_);
        flagField_ = flagName_.isEmpty() ? nullptr : table.FindField(flagName_);
        pathField_ = pathName.isEmpty() ? nullptr : table.FindField(pathName);
        const TField* text = table.FindField(textName_);
        tree_->SetReadOnly(readOnly_ || (text && text->ReadOnly));
        tree_->setDragEnabled(!(readOnly_ || (groupField_ && groupField_->ReadOnly)));
        if (keyField_) {
            const bool autoInc = keyField_->DataType() == ftAutoInc || (keyDesc && keyDesc->Kind == TblKind::Number &&
                                                                         keyDesc->SubType == TblSubtype::AutoInc);
            if (autoInc) {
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
        for (const QString& part : info.GroupTableCodeField.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(u'=');
            const QString alias = (eq >= 1 ? part.left(eq) : part).trimmed();
            const QString kind = eq >= 1 ? part.mid(eq + 1).trimmed() : QString();
            TField& field = table.FieldByAlias(alias);
            groupFields_ << field.FieldName();
            while (groupKinds_.size() < groupFields_.size() - 1) groupKinds_ << QString();
            groupKinds_ << kind;
            groupField_ = &field;
        }
        if (!info.GroupByRestrict) {
            StrictSelection = (info.GroupFilterFlags & 1) ? 0 : 1;
            treeStatus_->setVisible(info.GroupFilterFlags & 2);
        }
        tree_->SetReadOnly(readOnly_ || !info.GroupsEditable);
        tree_->setDragEnabled(!readOnly_ && info.GroupsMovable);
        addAction_->setVisible(true);
        deleteAction_->setVisible(true);
        numericKey_ = false;
        if (const TTblField* code = GroupTable->TblInfo().FindFieldByName(keyName_)) numericKey_ = code->Kind == TblKind::Number;
    }
    addAction_->setEnabled(!readOnly_);
    deleteAction_->setEnabled(!readOnly_);
    // The first column a new record's cursor goes to: a plain, editable field of the table
    // that is none of the tree's own.
    for (int c = 0; c < info.Columns.Count(); ++c) {
        const TTfColumn& column = *info.Columns.GetItem(c);
        TField* field = table.FindField(column.FieldAlias.trimmed());
        if (!field || column.ReadOnly || field->ReadOnly || field == keyField_ || field == groupField_ ||
            (groupTable ? false : (field == pathField_ || field == flagField_)))
            continue;
        if (const TTblField* desc = table.TblInfo().FindField(column.FieldAlias.trimmed()); !desc) continue;
        firstEditColumn_ = c;
        break;
    }
    tree_->OnDragDrop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) { GroupDropped(dragged, target); };
    HookEditing();
    if (groupField_) {
        const TTblField* desc = table.TblInfo().FindFieldByName(groupField_->FieldName());
        numericGroup_ = desc && desc->Kind == TblKind::Number;
        groupFieldSize_ = desc ? desc->Length : 0;
    }
    tree_->DataSet = &source;
    tree_->OnChange = [this](QTreeWidgetItem* node) { SelectGroup(node); };
}

QString TTfTreeForm::TreeQuery()
{
    const TTfInfo& info = *Info();
    const TXTable& source = info.TreeMode == 2 && GroupTable ? *GroupTable : *Table();
    QString from = source.TableName;
    QString condition;
    // The groups inside the table follow the window filter of application code.
    if (info.TreeMode == 1 && !GetWindowFilterText().trimmed().isEmpty())
        condition = MakeNullCondition(GetWindowFilterText());
    if (!flagName_.isEmpty()) {
        const QString flag = flagName_ + QStringLiteral(" = 'T'");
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
        if (ext.startsWith(QLatin1String("FROM "), Qt::CaseInsensitive)) {
            const qsizetype where = ext.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
            from = where >= 0 ? ext.mid(5, where - 5) : ext.mid(5);
            extra = where >= 0 ? ext.mid(where + 7) : QString();
        }
        if (condition.trimmed().isEmpty() || extra.trimmed().isEmpty()) condition += extra;
        else condition = u'(' + condition + QStringLiteral(") And (") + extra + u')';
    }
    const QString order = info.StartGroup < 0 ? keyName_ : groupName_ + u',' + textName_;
    return QStringLiteral("SELECT ") + keyName_ + QStringLiteral(", ") + groupName_ + QStringLiteral(", ") + textName_ +
           (kindName_.isEmpty() ? QString() : QStringLiteral(", ") + kindName_) + QStringLiteral(" FROM ") + from +
           (condition.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
           QStringLiteral(" ORDER BY ") + order;
}

void TTfTreeForm::showEvent(QShowEvent* event)
{
    TTfWndForm::showEvent(event);
    if (built_) return;
    built_ = true;
    try {
        ShowTree();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTfTreeForm::ShowTree()
{
    const TTfInfo& info = *Info();
    if (keyName_.isEmpty() || groupName_.isEmpty() || textName_.isEmpty() || !groupField_) return;
    if (!info.TopGroupCode.trimmed().isEmpty()) tree_->TopGroupText = info.TopGroupCode;
    tree_->TreeSQL = TreeQuery();
    tree_->BuildTree();
    tree_->collapseAll();
    if (QTreeWidgetItem* byGroups = tree_->NodeAt(1)) byGroups->setExpanded(true);
    tree_->SelectedItem = StartNode();
    tree_->SelectCurrent();
    tree_->OnChanging = [this](QTreeWidgetItem* next) { return TreeChanging(next); };
    // The tree takes its stored width, or a third of the window at first.
    const int treeWidth = info.TreePanelWidth >= 0 ? std::max(20, info.TreePanelWidth) : width() / 3;
    splitter_->setSizes({treeWidth, std::max(width() - treeWidth, 1)});
}

int TTfTreeForm::CacheStart() const
{
    int start = 0;
    if (TempCopy.Present && TempCopy.CachesTree)
        if (TConfigDB* db = GetConfigDB()) db->GetInt(QStringLiteral("cfg_CacheTree"), start, 0);
    return std::max(start, 0);
}

int TTfTreeForm::StartNode() const
{
    const TTfInfo& info = *Info();
    if (lookup_) {
        // Opened from a tree look-up: on its node.
        TDBTreeView& other = lookup_->LookupTree();
        QTreeWidgetItem* selected = other.currentItem();
        const int index = other.AbsoluteIndex(selected);
        if (index >= 0 && index < 2) return index;
        if (const TCodes* entry = other.NodeEntry(selected))
            if (QTreeWidgetItem* node = tree_->FindNode(entry->Code)) return tree_->AbsoluteIndex(node);
        return CacheStart();
    }
    if (!info.TreeNodeKey.trimmed().isEmpty())
        if (QTreeWidgetItem* node = tree_->FindNode(info.TreeNodeKey)) return tree_->AbsoluteIndex(node);
    const int n = info.StartGroup < 0 ? ~info.StartGroup : info.StartGroup;
    if (n == 0) return CacheStart();
    // The (n - 1)-th group under "by groups" (the last when there are fewer), else that node.
    QTreeWidgetItem* byGroups = tree_->NodeAt(1);
    const int k = byGroups ? std::min(n - 1, byGroups->childCount()) : 0;
    return k > 0 ? tree_->AbsoluteIndex(byGroups->child(k - 1)) : 1;
}

int TTfTreeForm::RestrictionSlot() const
{
    const TRestrictInfo& r = Table()->RestrictInfo;
    const QString name = groupField_ ? groupField_->FieldName() : QString();
    int last = -1;
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
        if (r.KeyField[i].trimmed().compare(name, Qt::CaseInsensitive) == 0) return i;
        if (!r.KeyField[i].trimmed().isEmpty()) last = i;
    }
    return last + 1 < TRestrictInfo::kMaxKeys ? last + 1 : -1;
}

bool TTfTreeForm::TreeChanging(QTreeWidgetItem* next)
{
    try {
        Table()->CheckBrowseMode();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    if (Table()->State() != dsBrowse) return false;
    const int index = tree_->AbsoluteIndex(next);
    // With all four key slots taken by other fields the group has nowhere to go.
    if (Info()->GroupByRestrict && index > 0 && RestrictionSlot() < 0) {
        GetPrompts().Message(TMsgKind::Warning, Caption(), T(Txt::NoFreeSlot), mbOK, mrOk);
        return false;
    }
    if (TempCopy.CachesTree && index == 0) {
        int flags = 1;
        if (TConfigDB* db = GetConfigDB()) db->GetInt(QStringLiteral("cfg_FullLoad"), flags, 0);
        if ((flags & 1) &&
            GetPrompts().Message(TMsgKind::Confirmation, QuestionTitle(Caption()), T(Txt::FullLoad), mbYes | mbNo,
                                 mrNo) != mrYes)
            return false;
    }
    return true;
}

QString TTfTreeForm::Literal(const QString& code) const { return ValueToSQL(TMValue(code), true, Table()->TblInfo().ServerKind); }

QString TTfTreeForm::Comparison(const QString& code, bool byGroups) const
{
    if (numericGroup_) return DigitsOnly(code) ? u'=' + code : QStringLiteral("<0");
    QString text = code;
    if (byGroups && groupFieldSize_ > 0 && text.size() > groupFieldSize_) text = QStringLiteral(" ");
    return u'=' + Literal(text);
}

bool TTfTreeForm::Fits(int fieldIndex, const QString& kind) const
{
    const QString& own = groupKinds_.value(fieldIndex);
    return own.isEmpty() || kind.isEmpty() || own == kind;
}

QString TTfTreeForm::GroupCondition(QTreeWidgetItem* node)
{
    const int index = tree_->AbsoluteIndex(node);
    if (index <= 0) return {};
    const TCodes* entry = tree_->NodeEntry(node);
    const QString code = entry && !entry->Code.isEmpty() ? entry->Code : tree_->TopGroupText;
    const QString kind = entry ? entry->Kind : QString();
    const bool byGroups = index == 1;
    const QString cmp = Comparison(code, byGroups);
    QStringList terms;
    for (int i = 0; i < groupFields_.size(); ++i) {
        if (!Fits(i, kind)) continue;
        const QString& f = groupFields_[i];
        terms << (byGroups ? u'(' + f + cmp + QStringLiteral(" Or ") + f + QStringLiteral("=Null)") : f + cmp);
    }
    QString condition = terms.join(byGroups ? QStringLiteral(" And ") : QStringLiteral(" Or "));
    if (StrictSelection == 0 && index > 1) {
        // The groups below, depth first: each child, then its children.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* parent) {
            for (int c = 0; c < parent->childCount(); ++c) {
                QTreeWidgetItem* child = parent->child(c);
                const TCodes* e = tree_->NodeEntry(child);
                if (e && !e->Code.trimmed().isEmpty() && (!numericGroup_ || DigitsOnly(e->Code))) {
                    if (treeFilter_) {
                        treeFilter_->Codes << e->Code;
                        treeFilter_->CodeKinds << e->Kind;
                    }
                    for (int i = 0; i < groupFields_.size(); ++i) {
                        if (!Fits(i, e->Kind)) continue;
                        const QString value = numericGroup_ ? e->Code : Literal(e->Code);
                        condition += (condition.trimmed().isEmpty() ? QString() : QStringLiteral(" OR ")) +
                                     groupFields_[i] + u'=' + value;
                    }
                }
                walk(child);
            }
        };
        walk(node);
    }
    if (condition.trimmed().isEmpty()) {
        QStringList all;
        for (const QString& f : groupFields_) all << f + cmp;
        condition = all.join(QStringLiteral(" And "));
    }
    return condition;
}

void TTfTreeForm::ReloadCopy() const
{
    if (TempCopy.Reload) TempCopy.Reload();
}

void TTfTreeForm::SelectGroup(QTreeWidgetItem* node)
{
    if (deleting_) return;
    TXTable& table = *Table();
    const int index = tree_->AbsoluteIndex(node);
    changeAction_->setEnabled(!readOnly_ && index > 1);
    deleteAction_->setEnabled(!readOnly_ && index > 1);
    addAction_->setEnabled(!readOnly_ && index > 0);
    const bool disable = TempCopy.Present;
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
    TXTable& table = *Table();
    TRestrictInfo& r = table.RestrictInfo;
    const int slot = RestrictionSlot();
    if (tree_->AbsoluteIndex(node) != 0) {
        if (slot < 0) {
            GetPrompts().Message(TMsgKind::Warning, Caption(), T(Txt::NoFreeSlot), mbOK, mrOk);
            return;
        }
        const TCodes* entry = tree_->NodeEntry(node);
        r.KeyField[slot] = groupField_->FieldName();
        r.KeyVal[slot] = entry && !entry->Code.isEmpty() ? entry->Code : tree_->TopGroupText;
        r.NumKeyFields = r.NumKeyVals = slot + 1;
        if (TempCopy.Reload) TempCopy.Reload();
        else table.ApplyRestriction(nullptr);
    } else if (slot > 0) {
        r.KeyVal[slot].clear();
        r.NumKeyFields = r.NumKeyVals = slot;
        table.ApplyRestriction(nullptr);
        ReloadCopy();
    } else if (slot == 0) {
        r.KeyVal[0].clear();
        table.CancelRestriction();
        ReloadCopy();
        // Back to the form's own order: the first default one with prefix search that does
        // not begin with the group field.
        TOrders& orders = table.Orders();
        const QString groupPrefix = groupField_->FieldName() + u';';
        for (int i = 0; i < orders.Count(); ++i) {
            TOrder* order = orders.GetItem(i);
            const QString keys = order->OrderIndex ? order->OrderIndex->Key : QString();
            if (!order->IsDefault || !order->Usable || !order->PrefixSearch || order == orders.CurrentOrder ||
                keys.startsWith(groupPrefix, Qt::CaseInsensitive))
                continue;
            table.SetIndexByName(order->IndexName);
            orders.CurrentOrder = order;
            break;
        }
        if (!TempCopy.Present) table.First();
    }
    ShowStatus();
    ColEnterEvent();
}

void TTfTreeForm::SelectByFilter(QTreeWidgetItem* node)
{
    TXTable& table = *Table();
    const TTfInfo& info = *Info();
    const int index = tree_->AbsoluteIndex(node);
    if (index > 0) {
        const TCodes* entry = tree_->NodeEntry(node);
        const QString code = entry && !entry->Code.isEmpty() ? entry->Code : tree_->TopGroupText;
        if (info.TreeFilter) {
            if (!treeFilter_) {
                auto filter = std::make_unique<TTfTreeFilter>(groupFields_, &groupKinds_, true);
                filter->SetDataSet(&table);
                treeFilter_ = static_cast<TTfTreeFilter*>(
                    table.CodeFilters.Add(FilterTextOf(FilterText::TreeFilterKey), std::move(filter)));
            }
            treeFilter_->Selection = index;
            treeFilter_->Codes.clear();
            treeFilter_->CodeKinds.clear();
            if (!code.trimmed().isEmpty()) {
                treeFilter_->Codes << code;
                treeFilter_->CodeKinds << (entry ? entry->Kind : QString());
            }
        }
        const QString condition = GroupCondition(node);
        if (info.TreeFilter) {
            treeFilter_->Enabled = 1;
            treeFilter_->Condition = condition;
            ReloadCopy();
            table.UpdateFiltered();
        } else {
            if (!selection_) selection_ = table.ServFilters.Add(QString());
            selection_->SQL = condition;
            try {
                table.SetFilter(table.ServFilters.GetSQL());
            } catch (const std::exception& e) {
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
            if (selection_) selection_->SQL.clear();
            sql = table.ServFilters.GetSQL();
            table.SetXFiltered(InitialFilterMoved() || !sql.isEmpty());
            table.SetFilter(sql);
        }
        if (TempCopy.Reload) TempCopy.Reload();
        else if (!info.TreeFilter && sql.isEmpty()) table.First();
    }
    treeStatus_->setText(T(Txt::ModePrefix) + T(StrictSelection ? Txt::Strict : Txt::Through));
}

void TTfTreeForm::ReloadTree()
{
    const QString kept = tree_->SelectedKey();
    auto changing = std::move(tree_->OnChanging);
    auto change = std::move(tree_->OnChange);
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
    tree_->OnChanging = std::move(changing);
    tree_->OnChange = std::move(change);
    if (tree_->OnChange) tree_->OnChange(tree_->currentItem());
}

void TTfTreeForm::ToggleSelectionMode()
{
    StrictSelection = 1 - StrictSelection;
    SelectGroup(tree_->currentItem());
}

void TTfTreeForm::SetDefaultNode()
{
    TTfInfo& info = *Info();
    const QString caption = T(Txt::DefaultCaption);
    QTreeWidgetItem* node = tree_->currentItem();
    if (tree_->AbsoluteIndex(node) > 1) {
        const TCodes* entry = tree_->NodeEntry(node);
        if (!entry) {
            GetPrompts().Message(TMsgKind::Information, caption, T(Txt::NoCurrent), mbOK, mrOk);
            return;
        }
        if (GetPrompts().Message(TMsgKind::Confirmation, caption, T(Txt::SetDefault), mbYes | mbNo, mrNo) == mrYes)
            info.TreeNodeKey = entry->Code;
        return;
    }
    if (info.TreeNodeKey.trimmed().isEmpty()) {
        GetPrompts().Message(TMsgKind::Information, caption, T(Txt::DefaultDropped) + T(Txt::NoDefault), mbOK, mrOk);
        return;
    }
    if (GetPrompts().Message(TMsgKind::Information, caption, T(Txt::DefaultDropped), mbOK | mbCancel, mrCancel) == mrOk)
        info.TreeNodeKey.clear();
}

void TTfTreeForm::BeforeRelease()
{
    tree_->OnChanging = nullptr;
    tree_->OnChange = nullptr;
    if (TXTable* table = Table(); table && hooked_) {
        // The component's events go back to the table, which may outlive the window.
        table->XOnNewRecord = saved_.NewRecord;
        table->XBeforePost = saved_.BeforePost;
        table->XAfterPost = saved_.AfterPost;
        if (Info() && Info()->TreeMode == 1) {
            table->XBeforeDelete = saved_.BeforeDelete;
            table->XAfterDelete = saved_.AfterDelete;
        }
        if (keyWatched_ && keyField_) keyField_->OnChange = nullptr;
        Grid().BeforeEditCell = nullptr;
    }
    if (GroupTable) {
        tree_->DataSet = nullptr;
        try {
            GroupTable->Close();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        GroupTable.reset();
    }
    QWidget* frame = TfWindowFrame(this);
    if (Info() && !(frame && frame->isMinimized())) Info()->TreePanelWidth = treePage_->width();
    if (lookup_) {
        // The look-up's tree takes this window's node, by position for the roots, else by code.
        TDBTreeView& other = lookup_->LookupTree();
        QTreeWidgetItem* selected = tree_->currentItem();
        const int index = tree_->AbsoluteIndex(selected);
        QTreeWidgetItem* node = nullptr;
        if (index >= 0 && index < 2) node = other.NodeAt(index);
        else if (const TCodes* entry = tree_->NodeEntry(selected)) node = other.FindNode(entry->Code);
        if (!node) node = other.topLevelItem(0);
        if (node) other.setCurrentItem(node);
        other.DoClick();
        lookup_ = nullptr;
    }
    if (TXTable* table = Table()) {
        if (selection_) {
            selection_->SQL.clear();
            table->ServFilters.DeleteByID(selection_->ID);
        }
        if (treeFilter_ && table->CodeFilters.Remove(treeFilter_)) {
            delete treeFilter_;
            try {
                table->UpdateFiltered();
            } catch (const std::exception&) {
                // The table is being let go; a refusal to filter it again changes nothing.
            }
        }
    }
    selection_ = nullptr;
    treeFilter_ = nullptr;
}
