/*
 * Edits an ordered list of template aliases by moving row items between two lists: the assigned
 * templates on the left and the other suitable ones on the right. The constructor builds the
 * widgets, restores the saved placement and fills the lists; on OK, done() rebuilds list_ from the
 * left list. That list ends with a blank row which lets templates be inserted after the last one;
 * it must stay last, since loops over the templates stop one row short. While code moves rows,
 * moving_ silences the left list's change handler.
 */
#include "reports/forms/list_reports.h"

#include "common/app_exception.h"
#include "platform/base/utf16_text.h"
#include "platform/os/registry.h"
#include "reports/forms/list_reports_messages.h"
#include "reports/report_man.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Both lists need the same columns, because the row items themselves pass from one to the other.
QTreeWidget* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setColumnCount(2);
    list->setHeaderLabels({T(ListRepsText::AliasColumn), T(ListRepsText::NameColumn)});
    list->setColumnWidth(0, 95);
    list->setColumnWidth(1, 195);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformRowHeights(true);
    return list;
}

// The row has no owner until the caller adds it to a list.
QTreeWidgetItem* MakeRow(const QString& alias, const QString& caption, const QIcon& icon)
{
    auto* row = new QTreeWidgetItem(QStringList{alias, caption});
    if (!icon.isNull()) row->setIcon(0, icon);
    return row;
}

// Whether a template of the report manager's list is offered to the form.
bool Suits(const TXRItem& item, const QString& tableAlias, const QString& tfAlias)
{
    // When both table-form aliases are filled they decide alone; neither the table nor the source
    // kind is looked at.
    if (!tfAlias.trimmed().isEmpty() && !item.TfAlias.trimmed().isEmpty())
        return item.TfAlias.compare(tfAlias, Qt::CaseInsensitive) == 0;
    // Otherwise a blank table alias accepts every template, source kind 1 suits any table, and the
    // rest must name this table, letter case ignored.
    return tableAlias.isEmpty() || item.SourceKind == 1 || item.TableAlias.compare(tableAlias, Qt::CaseInsensitive) == 0;
}

}  // namespace

TListReports::TListReports(const QString& list, const QString& tableAlias, const QString& tfAlias, QWidget* parent)
    : QDialog(parent), list_(list), tableAlias_(tableAlias), tfAlias_(tfAlias)
{
    setObjectName(QStringLiteral("TListReports"));
    setWindowTitle(T(ListRepsText::Caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(633, 300);

    lvDefined = MakeList(this, "lvDefined");
    tvForms = MakeList(this, "tvForms");
    lbDefined = new QLabel(T(ListRepsText::Defined), this);
    lbDefined->setBuddy(lvDefined);
    lbForms = new QLabel(T(ListRepsText::Forms), this);
    lbForms->setBuddy(tvForms);
    // A click on a column header sorts the existing templates by that column.
    tvForms->header()->setSectionsClickable(true);
    tvForms->header()->setSortIndicatorShown(false);
    // Sorts once per click instead of switching sorting on, so rows returned later are appended at
    // the end. The left list has no such handler because its order is the result.
    connect(tvForms->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { tvForms->sortItems(column, Qt::AscendingOrder); });

    auto button = [this](const char* name, QStyle::StandardPixmap glyph, const char16_t* hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(glyph));
        b->setToolTip(T(hint));
        // Clicking a move button leaves the keyboard focus in the list.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        return b;
    };
    sbAdd = button("sbAdd", QStyle::SP_ArrowLeft, ListRepsText::AddHint);
    sbDel = button("sbDel", QStyle::SP_ArrowRight, ListRepsText::DelHint);
    sbUp = button("sbUp", QStyle::SP_ArrowUp, ListRepsText::UpHint);
    sbDown = button("sbDown", QStyle::SP_ArrowDown, ListRepsText::DownHint);
    bOk = new QPushButton(T(ListRepsText::Ok), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    Button2 = new QPushButton(T(ListRepsText::Cancel), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);

    connect(sbAdd, &QToolButton::clicked, this, [this] { AddClick(); });
    connect(sbDel, &QToolButton::clicked, this, [this] { DelClick(); });
    connect(sbUp, &QToolButton::clicked, this, [this] { MoveClick(-1); });
    connect(sbDown, &QToolButton::clicked, this, [this] { MoveClick(1); });
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(tvForms, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(tvForms, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // Both signals are needed: the state of the buttons depends on the selected rows and on the
    // current row, and either can change alone.
    connect(lvDefined, &QTreeWidget::itemSelectionChanged, this, [this] { lvDefinedChange(); });
    connect(lvDefined, &QTreeWidget::currentItemChanged, this, [this] { lvDefinedChange(); });

    resize(660, 380);
    // Must come before FormShow, which widens the alias columns starting from the restored widths.
    RestorePlacement();
    FormShow();
}

TListReports::~TListReports()
{
    // The guard stays out of the way while the lists go.
    moving_ = true;
}

// Appends to both lists without clearing them, so a second call would double the rows.
void TListReports::FormShow()
{
    assigned_ = list_.split(u';');
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    std::map<QString, QString> suiting;  // alias in upper case -> description
    std::map<QString, QString> aliases;  // alias in upper case -> alias as the manager has it
    TReportMan* man = GetReportMan();
    for (const auto& item : man->GetItems()) {
        if (item->SourceKind != 0 && item->SourceKind != 1) continue;
        if (!Suits(*item, tableAlias_, tfAlias_)) continue;
        const QString key = item->Alias.toUpper();
        bool isAssigned = false;
        // Entries are trimmed and compared without letter case, so " a1 ; b2" matches the
        // templates A1 and B2.
        for (const QString& a : assigned_)
            if (a.trimmed().compare(item->Alias, Qt::CaseInsensitive) == 0) isAssigned = true;
        if (isAssigned) {
            // Assigned templates are collected first, because the manager's order need not be the
            // order of the list. If aliases repeat, emplace keeps the first.
            suiting.emplace(key, item->Caption);
            aliases.emplace(key, item->Alias);
        } else {
            tvForms->addTopLevelItem(MakeRow(item->Alias, item->Caption, icon));
        }
    }
    moving_ = true;
    // Follows the order of the list text. With "B;X;A" and X unknown, the rows are B and A, and OK
    // then stores "B;A".
    for (const QString& a : assigned_) {
        const auto found = suiting.find(a.trimmed().toUpper());
        if (found == suiting.end()) continue;  // deleted, or no longer suiting
        lvDefined->addTopLevelItem(MakeRow(aliases[found->first], found->second, icon));
    }
    // NoUpdate makes the row current without selecting it, so the add button stays disabled until
    // the user selects something.
    if (tvForms->topLevelItemCount() > 0) tvForms->setCurrentItem(tvForms->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    lvDefined->addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), QString()}));
    if (lvDefined->topLevelItemCount() > 1)
        lvDefined->setCurrentItem(lvDefined->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    else
        lvDefined->setCurrentItem(EmptyRow(), 0, QItemSelectionModel::NoUpdate);
    moving_ = false;
    // The alias columns are widened where an alias of either list would be cut (rows move
    // between them); a kept width stays.
    int needed = 0;
    // Each list is fitted to its contents only to measure it, then gets its width back. If 120 is
    // needed and the widths are 95 and 140, they end as 120 and 140.
    for (QTreeWidget* list : {lvDefined, tvForms}) {
        const int kept = list->columnWidth(0);
        list->resizeColumnToContents(0);
        needed = std::max(needed, list->columnWidth(0));
        list->setColumnWidth(0, kept);
    }
    for (QTreeWidget* list : {lvDefined, tvForms}) list->setColumnWidth(0, std::max(needed, list->columnWidth(0)));
    UpdateButtons();
}

// The blank row is known only by its position as the last one, so nothing may be inserted after
// it.
QTreeWidgetItem* TListReports::EmptyRow() const
{
    const int n = lvDefined->topLevelItemCount();
    return n > 0 ? lvDefined->topLevelItem(n - 1) : nullptr;
}

void TListReports::UpdateButtons()
{
    const QList<QTreeWidgetItem*> selected = lvDefined->selectedItems();
    const int focused = lvDefined->currentItem() ? lvDefined->indexOfTopLevelItem(lvDefined->currentItem()) : -1;
    // The blank row is not counted.
    const int templates = lvDefined->topLevelItemCount() - 1;
    const bool one = selected.size() == 1;
    // With templates in rows 0 to 2 and the blank row 3, row 0 can only go down, row 2 only up,
    // and row 3 neither way. No current row gives -1, which disables both.
    sbUp->setEnabled(one && focused > 0 && focused < templates);
    sbDown->setEnabled(one && focused >= 0 && focused < templates - 1);
    sbAdd->setEnabled(!tvForms->selectedItems().isEmpty());
    sbDel->setEnabled(!selected.isEmpty());
}

// The blank row may be current, to mark the insert place, but must not stay selected. Deselecting
// it raises the same signal again, so moving_ is set around the call to stop the handler from
// re-entering.
void TListReports::lvDefinedChange()
{
    if (moving_) return;
    QTreeWidgetItem* empty = EmptyRow();
    if (empty && empty->isSelected()) {
        moving_ = true;
        empty->setSelected(false);
        moving_ = false;
    }
    UpdateButtons();
}

void TListReports::AddClick()
{
    const QList<QTreeWidgetItem*> selected = tvForms->selectedItems();
    if (selected.isEmpty()) return;
    moving_ = true;
    QTreeWidgetItem* focusedForm = tvForms->currentItem();
    int focusedIndex = focusedForm ? tvForms->indexOfTopLevelItem(focusedForm) : -1;
    bool focusedRemoved = false;
    QTreeWidgetItem* before = lvDefined->currentItem();
    // New rows go in front of the current row: with row 1 current, two added rows take places 1
    // and 2 and the old one becomes row 3. The blank row as current means the end of the
    // templates.
    int at = before ? lvDefined->indexOfTopLevelItem(before) : 0;
    lvDefined->clearSelection();
    // In the order the rows stand in the list of existing templates.
    QList<QTreeWidgetItem*> rows;
    // selectedItems() promises no display order, so the rows are gathered by position.
    for (int i = 0; i < tvForms->topLevelItemCount(); ++i)
        if (tvForms->topLevelItem(i)->isSelected()) rows << tvForms->topLevelItem(i);
    QTreeWidgetItem* last = nullptr;
    for (QTreeWidgetItem* row : rows) {
        if (row == focusedForm) focusedRemoved = true;
        // Taking an item hands its ownership over until the insertion below. The index is looked
        // up each time because every removal shifts the rows after it.
        QTreeWidgetItem* taken = tvForms->takeTopLevelItem(tvForms->indexOfTopLevelItem(row));
        lvDefined->insertTopLevelItem(at++, taken);
        taken->setSelected(true);
        last = taken;
    }
    if (last) lvDefined->setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
    const int left = tvForms->topLevelItemCount();
    // focusedIndex was read before the removal and may now be past the end: row 4 of 5 taken alone
    // leaves 4 rows, and min(4, 3) picks row 3.
    if (focusedRemoved && left > 0) {
        // The row now at its place, the last row when it was the last.
        focusedIndex = std::min(focusedIndex, left - 1);
        tvForms->setCurrentItem(tvForms->topLevelItem(focusedIndex), 0, QItemSelectionModel::NoUpdate);
    }
    tvForms->clearSelection();
    moving_ = false;
    lvDefined->setFocus();
    // Needed here because lvDefinedChange returned early while moving_ was set.
    UpdateButtons();
}

// Returns the selected templates to the end of the right list. The loop stops before the blank
// row, so that row cannot be removed.
void TListReports::DelClick()
{
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i + 1 < lvDefined->topLevelItemCount(); ++i)
        if (lvDefined->topLevelItem(i)->isSelected()) rows << lvDefined->topLevelItem(i);
    if (rows.isEmpty()) return;
    moving_ = true;
    QTreeWidgetItem* focused = lvDefined->currentItem();
    int focusedIndex = focused ? lvDefined->indexOfTopLevelItem(focused) : -1;
    bool focusedRemoved = false;
    tvForms->clearSelection();
    for (QTreeWidgetItem* row : rows) {
        if (row == focused) focusedRemoved = true;
        QTreeWidgetItem* taken = lvDefined->takeTopLevelItem(lvDefined->indexOfTopLevelItem(row));
        tvForms->addTopLevelItem(taken);
        taken->setSelected(false);
    }
    const int templates = lvDefined->topLevelItemCount() - 1;
    // For A, B, C with C current and removed, 2 templates remain and min(2, 1) makes B current.
    // With none left, the blank row becomes current.
    if (focusedRemoved) {
        if (templates > 0) {
            // The row now at its place, or the one before it when that place is the empty row.
            const int index = std::min(focusedIndex, templates - 1);
            lvDefined->setCurrentItem(lvDefined->topLevelItem(index), 0, QItemSelectionModel::NoUpdate);
        } else {
            lvDefined->setCurrentItem(EmptyRow(), 0, QItemSelectionModel::NoUpdate);
        }
    }
    lvDefined->clearSelection();
    moving_ = false;
    UpdateButtons();
}

void TListReports::MoveClick(int step)
{
    const QList<QTreeWidgetItem*> selected = lvDefined->selectedItems();
    if (selected.size() != 1) return;
    const int from = lvDefined->indexOfTopLevelItem(selected.first());
    const int to = from + step;
    // The last index belongs to the blank row: with 3 templates the count is 4, so moving row 2
    // down to 3 is refused.
    if (from < 0 || to < 0 || to >= lvDefined->topLevelItemCount() - 1) return;
    moving_ = true;
    QTreeWidgetItem* row = lvDefined->takeTopLevelItem(from);
    lvDefined->insertTopLevelItem(to, row);
    lvDefined->clearSelection();
    // Taking the row out lost its selection and current state; restoring both lets the user press
    // the same button repeatedly.
    row->setSelected(true);
    lvDefined->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    lvDefined->scrollToItem(row);
    moving_ = false;
    UpdateButtons();
}

void TListReports::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing sets the focus, so showing the window again does not move it.
    if (!shown_) {
        shown_ = true;
        FormResize();
        (lvDefined->topLevelItemCount() > 1 ? lvDefined : tvForms)->setFocus();
    }
}

void TListReports::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TListReports::FormResize()
{
    // Two lists of one size side by side, the four buttons between them, OK and cancel under
    // the right one.
    const int w = width(), h = height();
    // 43 is the two margins of 8 plus 27 for the button column. A width of 660 gives lists of 308:
    // the left one spans 8 to 316, the right one starts at 344, and the buttons take 319 to 341.
    const int listWidth = (w - 43) / 2;
    const int listHeight = h - 85;
    const int top = 26;
    lvDefined->setGeometry(8, top, listWidth, listHeight);
    const int formsLeft = w - listWidth - 8;
    tvForms->setGeometry(formsLeft, top, listWidth, listHeight);
    lbDefined->setGeometry(11, 6, listWidth - 3, 18);
    lbForms->setGeometry(formsLeft + 3, 6, listWidth - 3, 18);
    const int buttonsLeft = formsLeft - 25;
    int y = top + 20;
    for (QToolButton* b : {sbAdd, sbDel, sbUp, sbDown}) {
        b->setGeometry(buttonsLeft, y, 22, 22);
        y += 30;
    }
    const int buttonTop = h - 44;
    Button2->setGeometry(w - 8 - 90, buttonTop, 90, 28);
    bOk->setGeometry(w - 8 - 90 - 8 - 90, buttonTop, 90, 28);
}

// Needs the lists to exist already, since it sets their column widths. With no stored key the
// default placement stays.
void TListReports::RestorePlacement()
{
    try {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(T(ListRepsText::PlacementKey))) return;
        const QByteArray geometry = QByteArray::fromBase64(reg.ReadString(QStringLiteral("Geometry")).toLatin1());
        if (!geometry.isEmpty()) restoreGeometry(geometry);
        // The restored geometry may be narrower than the fixed layout needs.
        if (width() < 633) resize(633, height());
        const QStringList widths = reg.ReadString(QStringLiteral("Columns")).split(u',', Qt::SkipEmptyParts);
        // Pairs with the four numbers SavePlacement writes: two columns of the left list, then two
        // of the right. Entry 3 is thus column 1 of tvForms.
        QTreeWidget* lists[] = {lvDefined, lvDefined, tvForms, tvForms};
        for (int i = 0; i < 4 && i < widths.size(); ++i) {
            bool ok = false;
            const int width = widths[i].toInt(&ok);
            // An entry that is not a number from 1 to 3999 is skipped and that column keeps its
            // width.
            if (ok && width > 0 && width < 4000) lists[i]->setColumnWidth(i % 2, width);
        }
    } catch (const std::exception&) {
        // A damaged placement leaves the window where it was made.
    }
}

// A standard exception is shown here and not passed on, so done() can still close the window.
void TListReports::SavePlacement()
{
    try {
        TRegistry reg;
        if (!reg.OpenKey(T(ListRepsText::PlacementKey), true)) return;
        reg.WriteString(QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
        reg.WriteString(QStringLiteral("Columns"), QStringLiteral("%1,%2,%3,%4")
                                                       .arg(lvDefined->columnWidth(0))
                                                       .arg(lvDefined->columnWidth(1))
                                                       .arg(tvForms->columnWidth(0))
                                                       .arg(tvForms->columnWidth(1)));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Accepting and rejecting both end here, so the placement is saved either way, while list_ changes
// only on OK.
void TListReports::done(int result)
{
    if (result == QDialog::Accepted) {
        QStringList aliases;
        for (int i = 0; i + 1 < lvDefined->topLevelItemCount(); ++i) {
            const QString alias = lvDefined->topLevelItem(i)->text(0).trimmed();
            // A blank alias would leave an empty entry between separators. With no templates left,
            // list_ becomes empty.
            if (!alias.isEmpty()) aliases << alias;
        }
        list_ = aliases.join(u';');
    }
    SavePlacement();
    QDialog::done(result);
}

// The caller's list is written only after OK; cancelling and a caught error both return false and
// leave it unchanged.
bool ChooseTfReports(QString& list, const QString& tableAlias, const QString& tfAlias, const QString& caption,
                     QWidget* parent)
{
    try {
        TListReports window(list, tableAlias, tfAlias, parent ? parent : QApplication::activeWindow());
        if (!caption.trimmed().isEmpty()) window.setWindowTitle(caption);
        if (window.exec() != QDialog::Accepted) return false;
        list = window.List();
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}
