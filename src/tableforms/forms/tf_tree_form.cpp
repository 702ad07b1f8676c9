#include "tableforms/forms/tf_tree_form.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_toolbar.h"
#include "tables/cond_texts.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

namespace Txt {
inline constexpr char16_t AllGroups[] = u"Все группы";
inline constexpr char16_t ByGroups[] = u"По группам";
inline constexpr char16_t TreePage[] = u"Дерево";
inline constexpr char16_t Reload[] = u"Обновить";
inline constexpr char16_t SelectionMode[] = u"Режим отбора";
inline constexpr char16_t ModePrefix[] = u"Режим: ";
inline constexpr char16_t Strict[] = u"строгий отбор";
inline constexpr char16_t Through[] = u"сквозной отбор";
inline constexpr char16_t Locked[] = u"эта операция закрыта";
inline constexpr char16_t DefaultItem[] = u"По умолчанию";
inline constexpr char16_t DefaultCaption[] = u"Элемент по умолчанию";
inline constexpr char16_t NoCurrent[] = u"Не удалось найти текущий элемент";
inline constexpr char16_t SetDefault[] = u"Установить текущий элемент в качестве умолчания?";
inline constexpr char16_t DefaultDropped[] = u"При таком положении в дереве умолчание отменяется";
inline constexpr char16_t NoDefault[] = u"\nНо оно не было установлено или уже было отменено";
}  // namespace Txt

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool DigitsOnly(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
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
    QAction* mode = menu->addAction(T(Txt::SelectionMode));
    mode->setObjectName(QStringLiteral("TreeSelectionMode"));
    connect(mode, &QAction::triggered, this, [this, locked] {
        if (!locked()) ToggleSelectionMode();
    });
    QAction* byDefault = menu->addAction(T(Txt::DefaultItem));
    byDefault->setObjectName(QStringLiteral("TreeDefault"));
    connect(byDefault, &QAction::triggered, this, [this, locked] {
        if (!locked()) SetDefaultNode();
    });
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QWidget::customContextMenuRequested, this, [this, menu, mode](const QPoint& at) {
        mode->setVisible(treeStatus_->isVisibleTo(treePage_));
        menu->popup(tree_->viewport()->mapToGlobal(at));
    });
}

void TTfTreeForm::HideTreeItems(TTfInfo& info)
{
    // Moving records between groups and rebuilding the paths are not offered by this window.
    for (const char* id : {"PARENT", "UPDATE", "MOVE_TO"})
        if (TTfToolItem* item = info.ToolBar.FindItem(QString::fromLatin1(id))) {
            item->NoShow = true;
            item->InMenu = false;
        }
}

void TTfTreeForm::InitTree()
{
    TTfInfo& info = *Info();
    TXTable& table = *Table();
    if (!info.AllGroupsTitle.trimmed().isEmpty()) tree_->Caption1 = info.AllGroupsTitle;
    if (!info.ByGroupsTitle.trimmed().isEmpty()) tree_->Caption2 = info.ByGroupsTitle;
    TXTable& source = info.TreeMode == 2 && GroupTable ? *GroupTable : table;
    auto nameOf = [&source](const QString& alias) -> QString {
        if (alias.trimmed().isEmpty()) return {};
        const TTblField* desc = source.TblInfo().FindField(alias.trimmed());
        return desc && source.FindField(desc->FieldName) ? desc->FieldName : QString();
    };
    keyName_ = nameOf(info.CodeField);
    groupName_ = nameOf(info.GroupField);
    textName_ = nameOf(info.GroupNameField);
    flagName_ = info.TreeMode == 1 ? nameOf(info.GroupFlagField) : QString();
    kindName_ = info.TreeMode == 2 ? nameOf(info.GroupKindField) : QString();
    if (info.TreeMode == 1) {
        groupField_ = groupName_.isEmpty() ? nullptr : table.FindField(groupName_);
        if (groupField_) groupFields_ << groupField_->FieldName();
        groupKinds_ << QString();
    } else {
        for (const QString& part : info.GroupTableCodeField.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(u'=');
            const QString alias = (eq >= 1 ? part.left(eq) : part).trimmed();
            const QString kind = eq >= 1 ? part.mid(eq + 1).trimmed() : QString();
            TField& field = table.FieldByAlias(alias);
            groupFields_ << field.FieldName();
            groupKinds_ << kind;
            groupField_ = &field;
        }
        if (!info.GroupByRestrict) {
            StrictSelection = (info.GroupFilterFlags & 1) ? 0 : 1;
            treeStatus_->setVisible(info.GroupFilterFlags & 2);
        }
    }
    if (groupField_) {
        const TTblField* desc = table.TblInfo().FindFieldByName(groupField_->FieldName());
        numericGroup_ = desc && desc->Kind == TblKind::Number;
        groupFieldSize_ = desc ? desc->Length : 0;
    }
    tree_->DataSet = &source;
    tree_->OnChange = [this](QTreeWidgetItem* node) { SelectGroup(node); };
}

QString TTfTreeForm::TreeQuery() const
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
    const QString ext = info.ExtCondition.trimmed();
    if (!ext.isEmpty()) {
        QString extra = ext;
        if (ext.startsWith(QLatin1String("FROM "), Qt::CaseInsensitive)) {
            const qsizetype where = ext.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
            from = where >= 0 ? ext.mid(5, where - 5) : ext.mid(5);
            extra = where >= 0 ? ext.mid(where + 7) : QString();
        }
        if (condition.trimmed().isEmpty()) condition = extra;
        else if (!extra.trimmed().isEmpty()) condition = u'(' + condition + QStringLiteral(") And (") + extra + u')';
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

int TTfTreeForm::StartNode() const
{
    const TTfInfo& info = *Info();
    if (!info.TreeNodeKey.trimmed().isEmpty())
        if (QTreeWidgetItem* node = tree_->FindNode(info.TreeNodeKey)) return tree_->AbsoluteIndex(node);
    const int n = info.StartGroup < 0 ? ~info.StartGroup : info.StartGroup;
    if (n == 0) return 0;
    // The n-th group under "by groups" (as far as there are), else that node itself.
    QTreeWidgetItem* byGroups = tree_->NodeAt(1);
    const int k = byGroups ? std::min(n - 1, byGroups->childCount()) : 0;
    return k > 0 ? tree_->AbsoluteIndex(byGroups->child(k - 1)) : 1;
}

bool TTfTreeForm::TreeChanging(QTreeWidgetItem*)
{
    try {
        Table()->CheckBrowseMode();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    return Table()->State() == dsBrowse;
}

QString TTfTreeForm::Comparison(const QString& code, bool byGroups) const
{
    if (numericGroup_) return DigitsOnly(code) ? u'=' + code : QStringLiteral("<0");
    QString text = code;
    if (byGroups && groupFieldSize_ > 0 && text.size() > groupFieldSize_) text = QStringLiteral(" ");
    return u'=' + QuotedStr(text);
}

bool TTfTreeForm::Fits(int fieldIndex, const QString& kind) const
{
    const QString& own = groupKinds_.value(fieldIndex);
    return own.isEmpty() || kind.isEmpty() || own == kind;
}

QString TTfTreeForm::GroupCondition(QTreeWidgetItem* node) const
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
                    for (int i = 0; i < groupFields_.size(); ++i) {
                        if (!Fits(i, e->Kind)) continue;
                        const QString value = numericGroup_ ? e->Code : QuotedStr(e->Code);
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

void TTfTreeForm::SelectGroup(QTreeWidgetItem* node)
{
    try {
        TXTable& table = *Table();
        const QString condition = GroupCondition(node);
        if (!condition.isEmpty()) {
            if (!selection_) selection_ = table.ServFilters.Add(QString());
            selection_->SQL = condition;
            table.SetFilter(table.ServFilters.GetSQL());
            table.SetXFiltered(true);
        } else {
            if (selection_) selection_->SQL.clear();
            const QString sql = table.ServFilters.GetSQL();
            table.SetXFiltered(InitialFilterMoved() || !sql.isEmpty());
            table.SetFilter(sql);
            if (sql.isEmpty()) table.First();
        }
        treeStatus_->setText(T(Txt::ModePrefix) + T(StrictSelection ? Txt::Strict : Txt::Through));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (!QString::fromUtf8(e.what()).contains(QLatin1String(" of table"))) ShowAppException(e);
    }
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

void TTfTreeForm::closeEvent(QCloseEvent* event)
{
    if (Info() && !isMinimized()) Info()->TreePanelWidth = treePage_->width();
    TTfWndForm::closeEvent(event);
}
