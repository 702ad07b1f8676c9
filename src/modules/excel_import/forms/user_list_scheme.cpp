/*
 * Shows the schemes as a two-level tree and runs the chosen one through the scheme list. FillTree
 * has to run first: it loads and sorts the list's rows and builds the nodes. Top-level item 0 is a
 * toggle line that opens or closes the whole tree, and the items after it are tables with their
 * schemes below. Nodes keep no row number, so a run finds its row by building the node texts again
 * and comparing them.
 */
#include "modules/excel_import/forms/user_list_scheme.h"

#include "common/forms/control_utils.h"
#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/forms/list_scheme.h"
#include "tables/tbl_man.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString T(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

TUserListScheme::TUserListScheme(TListScheme& list, QWidget* parent) : QDialog(parent), List(list)
{
    setObjectName(QStringLiteral("UserListScheme"));
    setWindowTitle(T(ExcelImportText::TreeCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Label1 = Named(new QLabel(T(ExcelImportText::TreeLabel), this), "Label1");
    TreeView1 = Named(new QTreeWidget(this), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIndentation(19);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Double clicks belong to TreeView1DblClick; on a table node they do nothing, as
    // GoSchemeBtnClick leaves nodes without a parent alone.
    TreeView1->setExpandsOnDoubleClick(false);
    Label1->setBuddy(TreeView1);
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this] { TreeView1Expanded(); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this] { TreeView1Collapsed(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });

    GoSchemeBtn = Named(new QPushButton(T(ExcelImportText::GoScheme), this), "GoSchemeBtn");
    ExitBtn = Named(new QPushButton(QStringLiteral("&Выход"), this), "ExitBtn");
    GoSchemeBtn->setAutoDefault(false);
    ExitBtn->setAutoDefault(false);
    connect(GoSchemeBtn, &QPushButton::clicked, this, [this] { GoSchemeBtnClick(); });
    connect(ExitBtn, &QPushButton::clicked, this, [this] { done(1); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(GoSchemeBtn);
    buttons->addWidget(ExitBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(TreeView1, 1);
    main->addLayout(buttons);
    resize(440, 360);
}

QString TUserListScheme::TableNodeText(const QString& tableAlias)
{
    // A table the dictionary doesn't know shows its bare alias, and an empty alias gets a fixed
    // text, so such schemes still have a group to stand in.
    if (tableAlias.isEmpty()) return T(ExcelImportText::NoTable);
    if (const TTblItem* item = GetTblMan()->FindItem(tableAlias))
        return tableAlias + QStringLiteral(" < ") + item->Info.Caption + QStringLiteral(" >");
    return tableAlias;
}

// This text is also the key by which GoSchemeBtnClick finds the row, so both uses must keep one
// format: alias "A1" with description "Bank" gives "A1 [ Bank ]".
QString TUserListScheme::SchemeNodeText(const QString& alias, const QString& description)
{
    return alias + QStringLiteral(" [ ") + description + QStringLiteral(" ]");
}

QTreeWidgetItem* TUserListScheme::ToggleNode() const { return TreeView1->topLevelItem(0); }

void TUserListScheme::SetToggleText()
{
    if (QTreeWidgetItem* toggle = ToggleNode())
        toggle->setText(0, T(ExpandedCount > 0 ? ExcelImportText::CollapseList : ExcelImportText::ExpandList));
}

void TUserListScheme::FillTree()
{
    List.LoadSchemes();
    List.SortKey_ = QStringLiteral("SortedAsTableAlias");
    // Groups are made from neighbouring rows, so the order by table must be set before the loop; a
    // table whose rows lay apart would get several nodes.
    List.SortList();
    TreeView1->clear();
    GroupCount = 0;
    ExpandedCount = 0;
    // The toggle line must be added first, because ToggleNode takes top-level item 0. New nodes
    // start closed, which agrees with ExpandedCount 0 and the "expand" text.
    new QTreeWidgetItem(TreeView1, {T(ExcelImportText::ExpandList)});
    const int rows = List.RowCount();
    for (int row = 0; row < rows;) {
        const QString text = TableNodeText(List.Row(row).TableAlias);
        auto* table = new QTreeWidgetItem(TreeView1, {text});
        ++GroupCount;
        // The first pass compares a row with its own text and so moves on, which is what advances
        // the outer loop. Tables A, A, B give two nodes and GroupCount 2.
        for (; row < rows && TableNodeText(List.Row(row).TableAlias) == text; ++row) {
            const TSchemeInfo info = List.Row(row);
            new QTreeWidgetItem(table, {SchemeNodeText(info.Name, info.Description)});
        }
    }
    TreeView1->setCurrentItem(ToggleNode());
}

void TUserListScheme::TreeView1Expanded()
{
    if (Toggling) return;
    ++ExpandedCount;
    SetToggleText();
}

void TUserListScheme::TreeView1Collapsed()
{
    if (Toggling) return;
    ExpandedCount = std::max(0, ExpandedCount - 1);
    SetToggleText();
}

void TUserListScheme::TreeView1DblClick()
{
    QTreeWidgetItem* current = TreeView1->currentItem();
    if (!current) return;
    if (current != ToggleNode()) {
        GoSchemeBtnClick();
        return;
    }
    // One open table is enough to make the click close everything: with 1 of 3 open the count goes
    // to 0, and the next click opens all and sets it to 3.
    const bool expand = ExpandedCount == 0;
    // setExpanded emits the expanded and collapsed signals, whose handlers would otherwise count
    // every node and rewrite the toggle text during the loop.
    Toggling = true;
    for (int i = 1; i < TreeView1->topLevelItemCount(); ++i) TreeView1->topLevelItem(i)->setExpanded(expand);
    Toggling = false;
    ExpandedCount = expand ? GroupCount : 0;
    SetToggleText();
}

void TUserListScheme::GoSchemeBtnClick()
{
    QTreeWidgetItem* current = TreeView1->currentItem();
    // Only a scheme node runs: it has a table node above it.
    if (!current || !current->parent()) return;
    const QString text = current->text(0);
    for (int row = 0; row < List.RowCount(); ++row) {
        const TSchemeInfo info = List.Row(row);
        // The first row with the same text is taken; when none has it, nothing runs.
        if (SchemeNodeText(info.Name, info.Description) != text) continue;
        // Selecting the row copies its scheme into the working scheme and takes its mode.
        List.SelectRow(row);
        List.GoSchemeBtnClick();
        return;
    }
}
