/*
 * Turns the field aliases of a description into real field names and builds from them the tree's
 * query and the selection of a node's records, either as a condition text or as a key restriction.
 * Resolve has to run first, because the other methods read the names, kinds and group field it
 * leaves in the object. Nodes are told apart by their absolute index: 0 is the all-groups node, 1
 * the by-groups node, and anything higher a real group. The free functions beside the class work
 * out the start node, ask about the default node, create the tree widget and link a window to its
 * local copy.
 */
#include "tableforms/forms/tf_tree_groups.h"
#include "tableforms/tf_com.h"
#include "tableforms/temp_cargo.h"

#include "common/sql_literal.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_info.h"
#include "tables/code_filters.h"
#include "tables/restrict_info.h"
#include "tables/tbl_codes.h"
#include "tables/xfilters.h"
#include "tables/xorders.h"
#include "tables/xtable.h"
#include "platform/base/prompts.h"
#include "tableforms/forms/tf_tree_messages.h"

#include <QBoxLayout>
#include <QLabel>

#include <functional>

namespace {

// An empty string, a sign, a blank or a decimal point all give false.
bool DigitsOnly(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// Fields are compared by address, so a field of another dataset gives -1 even when the names are
// equal.
int FieldIndex(const TDataSet& dataSet, const TField* field)
{
    for (int i = 0; i < dataSet.Fields().Count(); ++i)
        if (&dataSet.Fields()[i] == field) return i;
    return -1;
}

}  // namespace

void TTreeGroups::Resolve(const TTfInfo& info, TXTable& table, TXTable& source, TDBTreeView& tree)
{
    const bool groupTable = info.TreeMode == 2;
    // A blank name in the description matches nothing, so a role left unset cannot claim a field.
    auto same = [](const QString& alias, const QString& name) {
        return !name.trimmed().isEmpty() && alias.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const TTblFields& fields = source.TblInfo().Fields;
    for (int i = 0; i < fields.Count(); ++i) {
        const TTblField& desc = *fields.GetItem(i);
        TField* field = source.FindField(desc.FieldName);
        if (!field || desc.Alias.trimmed().isEmpty()) continue;
        const QString alias = desc.Alias.trimmed();
        // The chain gives a field one role only: if the code and the group name share one alias,
        // the key gets the field and TextName stays empty.
        if (same(alias, info.CodeField)) {
            tree.KeyFieldNo = FieldIndex(source, field);
            KeyName = field->FieldName();
            KeyDesc = &desc;
        } else if (same(alias, info.GroupField)) {
            tree.GroupFieldNo = FieldIndex(source, field);
            GroupName = field->FieldName();
        } else if (same(alias, info.GroupNameField)) {
            tree.TextFieldNo = FieldIndex(source, field);
            TextName = field->FieldName();
        } else if (!groupTable && same(alias, info.GroupFlagField)) {
            FlagName = field->FieldName();
        } else if (!groupTable && same(alias, info.FullPathField)) {
            PathName = field->FieldName();
        } else if (groupTable && same(alias, info.GroupKindField)) {
            KindName = field->FieldName();
        }
    }
    // With the groups inside the table there is one group field, which may stay null if its alias
    // was not found, so callers must check it. Its empty kind lets it fit every node.
    if (!groupTable) {
        GroupField = GroupName.isEmpty() ? nullptr : table.FindField(GroupName);
        if (GroupField) Fields << GroupField->FieldName();
        Kinds << QString();
    } else {
        // For "A=K1;B" this gives the fields of A and B with the kinds "K1" and "". A part without
        // "=", or with nothing before it, is taken whole as the alias. Both lists are appended to,
        // so Resolve expects a fresh object.
        for (const QString& part : info.GroupTableCodeField.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(u'=');
            const QString alias = (eq >= 1 ? part.left(eq) : part).trimmed();
            const QString kind = eq >= 1 ? part.mid(eq + 1).trimmed() : QString();
            TField& field = table.FieldByAlias(alias);
            Fields << field.FieldName();
            while (Kinds.size() < Fields.size() - 1) Kinds << QString();
            Kinds << kind;
            // The last field listed remains the group field, and the number flag and length below
            // are taken from it for all the fields.
            GroupField = &field;
        }
    }
    if (GroupField) {
        const TTblField* desc = table.TblInfo().FindFieldByName(GroupField->FieldName());
        NumericGroup = desc && desc->Kind == TblKind::Number;
        GroupFieldSize = desc ? desc->Length : 0;
    }
    ServerKind = table.TblInfo().ServerKind;
}

// With the fields CODE, PARENT and NAME and a start group of 0 or more, the text ends in "ORDER BY
// PARENT,NAME"; a negative start group orders by CODE instead. The kind, when there is one, is the
// fourth column.
QString TTreeGroups::Query(const TTfInfo& info, const QString& from, const QString& condition) const
{
    const QString order = info.StartGroup < 0 ? KeyName : GroupName + u',' + TextName;
    return QStringLiteral("SELECT ") + KeyName + QStringLiteral(", ") + GroupName + QStringLiteral(", ") + TextName +
           (KindName.isEmpty() ? QString() : QStringLiteral(", ") + KindName) + QStringLiteral(" FROM ") + from +
           (condition.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
           QStringLiteral(" ORDER BY ") + order;
}

QString TTreeGroups::Literal(const QString& code) const { return ValueToSQL(TMValue(code), true, ServerKind); }

QString TTreeGroups::Comparison(const QString& code, bool byGroups) const
{
    // A numeric code goes into the text without quotes, so only pure digits are let through: "12"
    // gives "=12", while "A1" gives "<0".
    if (NumericGroup) return DigitsOnly(code) ? u'=' + code : QStringLiteral("<0");
    QString text = code;
    // Only for the by-groups node: a top code longer than the group field, such as "000" for a
    // length of 2, is compared as a single blank.
    if (byGroups && GroupFieldSize > 0 && text.size() > GroupFieldSize) text = QStringLiteral(" ");
    return u'=' + Literal(text);
}

// An empty kind on either side fits anything. An index past the end of Kinds reads as an empty
// kind too.
bool TTreeGroups::Fits(int fieldIndex, const QString& kind) const
{
    const QString& own = Kinds.value(fieldIndex);
    return own.isEmpty() || kind.isEmpty() || own == kind;
}

// If a filter is passed, TreeFilter must have prepared it for this node first, since the codes of
// the groups below are only appended to it here.
QString TTreeGroups::Condition(TDBTreeView& tree, QTreeWidgetItem* node, const QString& code, bool strict,
                               TTfTreeFilter* filter) const
{
    const int index = tree.AbsoluteIndex(node);
    if (index <= 0) return {};
    const TCodes* entry = tree.NodeEntry(node);
    const QString kind = entry ? entry->Kind : QString();
    const bool byGroups = index == 1;
    const QString cmp = Comparison(code, byGroups);
    QStringList terms;
    for (int i = 0; i < Fields.size(); ++i) {
        if (!Fits(i, kind)) continue;
        const QString& f = Fields[i];
        terms << (byGroups ? u'(' + f + cmp + QStringLiteral(" Or ") + f + QStringLiteral("=Null)") : f + cmp);
    }
    // For two numeric fields, the by-groups node with code 0 gives "(G1=0 Or G1=Null) And (G2=0 Or
    // G2=Null)": no field may name a group. Group 7 gives "G1=7 Or G2=7": one field naming it is
    // enough.
    QString condition = terms.join(byGroups ? QStringLiteral(" And ") : QStringLiteral(" Or "));
    // The by-groups node is left out even when the selection is not strict, otherwise it would
    // take in the records of every group.
    if (!strict && index > 1) {
        // The groups below, depth first: each child, then its children.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* parent) {
            for (int c = 0; c < parent->childCount(); ++c) {
                QTreeWidgetItem* child = parent->child(c);
                const TCodes* e = tree.NodeEntry(child);
                // A group with a blank code, or a non-digit code for a numeric field, adds no
                // term, yet its own children are still walked.
                if (e && !e->Code.trimmed().isEmpty() && (!NumericGroup || DigitsOnly(e->Code))) {
                    if (filter) {
                        filter->Codes << e->Code;
                        filter->CodeKinds << e->Kind;
                    }
                    for (int i = 0; i < Fields.size(); ++i) {
                        if (!Fits(i, e->Kind)) continue;
                        const QString value = NumericGroup ? e->Code : Literal(e->Code);
                        condition += (condition.trimmed().isEmpty() ? QString() : QStringLiteral(" OR ")) + Fields[i] +
                                     u'=' + value;
                    }
                }
                walk(child);
            }
        };
        walk(node);
    }
    // Reached when no field fits the kinds met. An empty text would select everything, so all
    // fields are compared regardless of kind: "G1=5 And G2=5".
    if (condition.trimmed().isEmpty()) {
        QStringList all;
        for (const QString& f : Fields) all << f + cmp;
        condition = all.join(QStringLiteral(" And "));
    }
    return condition;
}

// A slot that already holds the group field is reused. Otherwise the one after the last filled
// slot is taken, and gaps are not filled: with slots 0 and 2 in use the answer is 3.
int TTreeGroups::RestrictionSlot(const TRestrictInfo& r) const
{
    const QString name = GroupField ? GroupField->FieldName() : QString();
    int last = -1;
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
        if (r.KeyField[i].trimmed().compare(name, Qt::CaseInsensitive) == 0) return i;
        if (!r.KeyField[i].trimmed().isEmpty()) last = i;
    }
    return last + 1 < TRestrictInfo::kMaxKeys ? last + 1 : -1;
}

TTfTreeFilter* TTreeGroups::TreeFilter(TXTable& table, TTfTreeFilter*& filter, int level, const QString& code,
                                       const QString& kind) const
{
    if (!filter) {
        auto made = std::make_unique<TTfTreeFilter>(Fields, &Kinds, true);
        made->SetDataSet(&table);
        // The table's filter list takes the object over; the caller keeps a plain pointer, by
        // which later calls find the same filter.
        filter = static_cast<TTfTreeFilter*>(table.CodeFilters.Add(FilterTextOf(FilterText::TreeFilterKey), std::move(made)));
    }
    filter->Selection = level;
    // The codes of the node chosen before must go, or its groups would stay in the selection.
    filter->Codes.clear();
    filter->CodeKinds.clear();
    if (!code.trimmed().isEmpty()) {
        filter->Codes << code;
        filter->CodeKinds << kind;
    }
    return filter;
}

// The sign only sets the query's order, and ~ strips it: -1 becomes 0 (no start group), -3 becomes
// 2. With n = 3 and five groups the second is taken, with one group the first, and with none the
// by-groups node.
int StartGroupIndex(TDBTreeView& tree, int startGroup)
{
    const int n = startGroup < 0 ? ~startGroup : startGroup;
    if (n == 0) return -1;
    QTreeWidgetItem* byGroups = tree.NodeAt(1);
    const int k = byGroups ? std::min(n - 1, byGroups->childCount()) : 0;
    return k > 0 ? tree.AbsoluteIndex(byGroups->child(k - 1)) : 1;
}

// The brackets keep an Or inside one condition from mixing with the other. Two blank conditions
// give a blank one.
QString BothConditions(const QString& a, const QString& b)
{
    if (a.trimmed().isEmpty()) return b;
    if (b.trimmed().isEmpty()) return a;
    return u'(' + a + QStringLiteral(") And (") + b + u')';
}

QString FullLoadTitle(QString caption)
{
    auto cut = [&caption](const char* at) {
        const qsizetype i = caption.indexOf(QString::fromUtf8(at));
        if (i >= 0) caption = caption.left(i);
    };
    cut(" (");
    // The length is measured anew before each cut, so the last one is made only if the title is
    // still too long. A long caption without these separators stays long.
    if (caption.size() > 50) cut(": ");
    if (caption.size() > 50) cut(" от ");
    return caption;
}

void BindTreeTempCopy(TTreeTempCopy& link, TTempCargo& copy)
{
    if (!copy.CachesTree) return;
    link.Present = true;
    link.CachesTree = true;
    TTfCom* com = copy.Com;
    // The closure holds the component's bare pointer, so the component has to outlive the link.
    link.Reload = [com] {
        if (com && com->TempCargo) com->TempCargo->TempReload(nullptr);
    };
}

// GroupField must be set before this is called, as it is used without a check.
bool TTreeGroups::Restrict(TXTable& table, int index, const QString& code, const TTreeTempCopy& copy) const
{
    TRestrictInfo& r = table.RestrictInfo;
    const int slot = RestrictionSlot(r);
    auto reload = [&copy] {
        if (copy.Reload) copy.Reload();
    };
    if (index != 0) {
        if (slot < 0) return false;
        r.KeyField[slot] = GroupField->FieldName();
        r.KeyVal[slot] = code;
        // The counts end at the group's slot: with one foreign key in slot 0 the group goes to
        // slot 1 and both counts become 2. Any key behind that slot drops out.
        r.NumKeyFields = r.NumKeyVals = slot + 1;
        // A copy loads itself under the restriction just written, so the restriction is applied to
        // the table directly only when there is no copy.
        if (copy.Reload) copy.Reload();
        else table.ApplyRestriction(nullptr);
    } else if (slot > 0) {
        // The keys before the group's slot stay in force. The field name is left in the slot, so
        // the next group chosen finds the same slot again.
        r.KeyVal[slot].clear();
        r.NumKeyFields = r.NumKeyVals = slot;
        table.ApplyRestriction(nullptr);
        reload();
    } else if (slot == 0) {
        // The group was the first key, so the whole restriction is cancelled.
        r.KeyVal[0].clear();
        table.CancelRestriction();
        reload();
        // Back to the form's own order: the first default one with prefix search that does
        // not begin with the group field.
        TOrders& orders = table.Orders();
        const QString groupPrefix = GroupField->FieldName() + u';';
        for (int i = 0; i < orders.Count(); ++i) {
            TOrder* order = orders.GetItem(i);
            const QString keys = order->OrderIndex ? order->OrderIndex->Key : QString();
            if (!order->IsDefault || !order->Usable || !order->PrefixSearch || order == orders.CurrentOrder ||
                keys.startsWith(groupPrefix, Qt::CaseInsensitive))
                continue;
            // The first order that passes is taken and the search ends; if none does, the current
            // order stays.
            table.SetIndexByName(order->IndexName);
            orders.CurrentOrder = order;
            break;
        }
        if (!copy.Present) table.First();
    }
    return true;
}

// The key changes only after a clear Yes or OK, and only a real group can become the default. On
// the two top nodes, or with no node, the question is about dropping the default.
void AskDefaultNode(TDBTreeView& tree, QString& key)
{
    using TreeText::T;
    namespace Txt = TreeText;
    const QString caption = T(Txt::DefaultCaption);
    QTreeWidgetItem* node = tree.currentItem();
    if (tree.AbsoluteIndex(node) > 1) {
        const TCodes* entry = tree.NodeEntry(node);
        if (!entry) {
            GetPrompts().Message(TMsgKind::Information, caption, T(Txt::NoCurrent), mbOK, mrOk);
            return;
        }
        if (GetPrompts().Message(TMsgKind::Confirmation, caption, T(Txt::SetDefault), mbYes | mbNo, mrNo) == mrYes)
            key = entry->Code;
        return;
    }
    if (key.trimmed().isEmpty()) {
        GetPrompts().Message(TMsgKind::Information, caption, T(Txt::DefaultDropped) + T(Txt::NoDefault), mbOK, mrOk);
        return;
    }
    if (GetPrompts().Message(TMsgKind::Information, caption, T(Txt::DefaultDropped), mbOK | mbCancel, mrCancel) == mrOk)
        key.clear();
}

// The page owns the tree and the label through Qt's parent links. The captions, top code and start
// item set here are defaults that a window may replace before it builds the tree.
TDBTreeView* MakeGroupTree(QWidget* page, QLabel*& status)
{
    using TreeText::T;
    namespace Txt = TreeText;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tree = new TDBTreeView(page);
    tree->setObjectName(QStringLiteral("DBTV1"));
    tree->Caption1 = T(Txt::AllGroups);
    tree->Caption2 = T(Txt::ByGroups);
    tree->Separator = QStringLiteral("-");
    tree->TopGroupText = QStringLiteral("0");
    tree->SelectedItem = 1;
    tree->AutoFilter = false;
    tree->setDragEnabled(false);
    status = new QLabel(page);
    status->setObjectName(QStringLiteral("DBStatusBar"));
    status->setVisible(false);
    layout->addWidget(tree, 1);
    layout->addWidget(status);
    return tree;
}
