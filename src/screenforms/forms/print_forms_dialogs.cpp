/*
 * Runs two dialogs over lists of printed forms: a fixed-size picker that yields the index of one
 * prepared row, and an editor that moves forms between an assigned list and the catalogue of
 * existing ones. The editor splits a list of aliases into rows, lets its buttons copy, delete and
 * swap them, and joins the aliases again in done(). Once Fill has run, the last row of the
 * assigned list is an empty one, found by its position alone, and the editing steps work around
 * it. Window geometry and column widths pass through the registry. Other code reaches the dialogs
 * through functions that InstallPrintFormsDialogs registers, so that call has to come first.
 */
#include "screenforms/forms/print_forms_dialogs.h"

#include "common/app_exception.h"
#include "common/forms/dialog_hooks.h"
#include "common/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/os/registry.h"
#include "screenforms/choose_forms.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/print_forms_list.h"
#include "screenforms/print_forms_messages.h"
#include "screenforms/print_from_tf.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Holds the picture's number beside the icon, since a QIcon cannot be asked which picture it shows
// and Choosable has to know.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kMarkerRole = Qt::UserRole;

// The pictures of the rows: a Word template, a missing form, a template too new for the Word.
QIcon ChoicePicture(int image)
{
    // The position here is the image number kept with a row, so the order must stay in step with
    // MarkPicture and with the 1 tested in Choosable. A number outside 0 to 2, such as -1, gives
    // an empty icon.
    static const char* const names[] = {":/glyphs/WORDMINI.png", ":/glyphs/SELECTPFSTOP.png", ":/glyphs/WORDSTOP.png"};
    return image >= 0 && image < 3 ? QIcon(QString::fromLatin1(names[image])) : QIcon();
}

// A mark other than these two becomes -1 and leaves the row without a picture. Picture 1 is not
// reachable from here; it comes only with the rows of the picker.
QIcon MarkPicture(TPrintFormMark mark) { return ChoicePicture(mark == pfmWord ? 0 : mark == pfmTooNew ? 2 : -1); }

// Puts the current mark on a row without selecting it.
void FocusRow(QTreeWidget* list, int row)
{
    // Callers may ask for row 0 of an empty list; the range test turns that into nothing.
    if (row < 0 || row >= list->topLevelItemCount()) return;
    // setCurrentItem would select the row as well. NoUpdate moves only the current index, so the
    // buttons that depend on a selection stay disabled.
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

// The picker. What it returns is read from the selection and not from the clicked or current row,
// and every way of accepting asks Choosable first.
class TPrintFormChoice final : public QDialog {
public:
    explicit TPrintFormChoice(const TPrintFormChoiceArgs& args, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("PrintFormChoice"));
        setWindowTitle(args.caption);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint);
        setFixedSize(args.width, args.height);
        auto* label = new QLabel(args.prompt, this);
        label->setObjectName(QStringLiteral("PromptLabel"));
        const QSize hint = label->sizeHint();
        label->setGeometry(6, 3, std::max(152, hint.width()), std::max(13, hint.height()));
        // The list gives up exactly what the prompt needs, so its lower edge stays put. A label 13
        // high gives top 19 and a list of height - 62; a label 20 high gives top 25 and a list 6
        // lower in height. Both end at height - 43, clear of the buttons at height - 32.
        const int top = std::max(19, 3 + label->height() + 2);
        list_ = new QTreeWidget(this);
        list_->setObjectName(QStringLiteral("lvForms"));
        list_->setGeometry(5, top, args.width - 9, args.height - 62 - (top - 19));
        list_->setRootIsDecorated(false);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setHeaderLabels({T(PrintFormsText::AliasColumn), T(PrintFormsText::NameColumn)});
        list_->header()->setSectionsClickable(false);
        // One third and two thirds of the width less 25: for a width of 425 the columns get 400 /
        // 3 - 5 = 128 and 800 / 3 = 266 pixels.
        list_->setColumnWidth(0, (args.width - 25) / 3 - 5);
        list_->setColumnWidth(1, 2 * (args.width - 25) / 3);
        list_->setIconSize(QSize(16, 16));
        label->setBuddy(list_);
        for (const TPrintFormChoiceArgs::Row& row : args.rows) {
            auto* item = new QTreeWidgetItem(list_, {row.alias, row.name});
            item->setIcon(0, ChoicePicture(row.image));
            item->setData(0, kImageRole, row.image);
        }
        ok_ = new QPushButton(T(PrintFormsText::Ok), this);
        ok_->setObjectName(QStringLiteral("OkBtn"));
        ok_->setGeometry(8, args.height - 32, 75, 25);
        ok_->setDefault(true);
        auto* cancel = new QPushButton(T(PrintFormsText::Cancel), this);
        cancel->setObjectName(QStringLiteral("CancelBtn"));
        cancel->setGeometry(96, args.height - 32, 75, 25);
        if (args.selected >= 0 && args.selected < list_->topLevelItemCount()) {
            list_->setCurrentItem(list_->topLevelItem(args.selected));
        } else {
            FocusRow(list_, 0);
        }
        // The selection signal is connected only below, so the button's first state has to be set
        // by hand.
        ok_->setEnabled(args.selected >= 0);
        connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { ok_->setEnabled(Choosable(Selected())); });
        // The row must also be selected, because Chosen reads the selection and would otherwise
        // answer for a different row than the one clicked.
        connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
            if (item && item->isSelected() && Choosable(item)) accept();
        });
        connect(ok_, &QPushButton::clicked, this, [this] {
            if (Choosable(Selected())) accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        list_->setFocus();
    }

    // Rows are added in the order of args.rows and are not sorted, so the index is valid for the
    // caller's rows too. It is -1 without a selection or on a row that is not choosable.
    int Chosen() const
    {
        QTreeWidgetItem* item = Selected();
        return Choosable(item) ? list_->indexOfTopLevelItem(item) : -1;
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        list_->setFocus();
        // Scrolling waits for the first showing, when the list has its real size, and is done once
        // so that a later showing keeps the place the user scrolled to.
        if (scrolled_) return;
        scrolled_ = true;
        if (QTreeWidgetItem* item = Selected()) list_->scrollToItem(item);
    }

private:
    QTreeWidgetItem* Selected() const
    {
        const QList<QTreeWidgetItem*> items = list_->selectedItems();
        return items.isEmpty() ? nullptr : items.front();
    }
    // Only picture 1, the missing form, is refused. A template too new for the installed Word,
    // picture 2, can still be chosen.
    static bool Choosable(const QTreeWidgetItem* item) { return item && item->data(0, kImageRole).toInt() != 1; }

    QTreeWidget* list_;
    QPushButton* ok_;
    bool scrolled_ = false;
};

// tvForms sorts by the locale's comparison of the sort column's texts.
class TFormRow final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row that is not in a tree has no sort column; the alias column stands in for it.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::localeAwareCompare(text(column), other.text(column)) < 0;
    }
};

// The row is made without a tree, and the list it is added to becomes its owner. Both lists of the
// editor use this kind, so a copy sorts correctly wherever it lands.
QTreeWidgetItem* MakeRow(const QString& alias, const QString& name, const QIcon& icon)
{
    auto* item = new TFormRow(QStringList{alias, name});
    item->setIcon(0, icon);
    item->setData(0, kMarkerRole, 1);
    return item;
}

// An item belongs to one tree at a time, so a form changes lists as a fresh, unselected copy while
// the original is deleted.
QTreeWidgetItem* CopyRow(const QTreeWidgetItem& row) { return MakeRow(row.text(0), row.text(1), row.icon(0)); }

// Exchanges the contents and leaves both items in their places. The selection and the current mark
// therefore do not travel with the text; Move sets them afterwards. A new kind of row data must be
// swapped here too.
void SwapRows(QTreeWidgetItem& a, QTreeWidgetItem& b)
{
    for (int column : {0, 1}) {
        const QString text = a.text(column);
        a.setText(column, b.text(column));
        b.setText(column, text);
    }
    const QIcon icon = a.icon(0);
    a.setIcon(0, b.icon(0));
    b.setIcon(0, icon);
    const QVariant marker = a.data(0, kMarkerRole);
    a.setData(0, kMarkerRole, b.data(0, kMarkerRole));
    b.setData(0, kMarkerRole, marker);
}

QTreeWidget* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({T(PrintFormsText::AliasColumn), T(PrintFormsText::NameColumn)});
    // Starting widths: Fill may widen the alias column for long aliases, and RestorePlacement may
    // then replace both.
    list->setColumnWidth(0, 95);
    list->setColumnWidth(1, 195);
    list->setIconSize(QSize(16, 16));
    return list;
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    return button;
}

const QString& PlacementKey()
{
    static const QString key = QStringLiteral("\\Software\\Tramin\\SQL\\Settings\\TListPForms");
    return key;
}

// Finds the table-form window that shows the data set and returns that window's own list, not a
// copy. The result is null when no such window is found.
QStringList* MarkedRowsOf(TDataSet* dataSet)
{
    if (!dataSet) return nullptr;
    auto* table = dynamic_cast<TXTable*>(dataSet);
    // The short way goes through the table's owner. Its window counts only if it shows this very
    // table.
    if (auto* com = dynamic_cast<TTfCom*>(TableOwner(dataSet)); com && com->Info && com->Info->Item)
        if (auto* window = dynamic_cast<TTfWndForm*>(com->Info->Item->Window); window && window->Table() == table)
            return window->InsList();
    // Otherwise all widgets of the application are searched, hidden ones included, and the first
    // window over the table wins.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* window = dynamic_cast<TTfWndForm*>(widget); window && table && window->Table() == table)
            return window->InsList();
    return nullptr;
}

}  // namespace

int ShowPrintFormChoice(const TPrintFormChoiceArgs& args)
{
    TPrintFormChoice dialog(args, QApplication::activeWindow());
    // Cancelling and accepting without a choosable row both come out as -1.
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : -1;
}

// --- TListPForms ------------------------------------------------------------------------------

TListPForms::TListPForms(const QString& list, const TTfInfo* tableForm, QWidget* parent)
    : QDialog(parent), List(list), tableForm_(tableForm)
{
    setObjectName(QStringLiteral("ListPForms"));
    setWindowTitle(T(PrintFormsText::ListCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(633, 320);
    definedLabel_ = new QLabel(T(PrintFormsText::Assigned), this);
    definedLabel_->setObjectName(QStringLiteral("DefinedLabel"));
    formsLabel_ = new QLabel(T(PrintFormsText::Existing), this);
    formsLabel_->setObjectName(QStringLiteral("FormsLabel"));
    lvDefined_ = MakeList(this, "lvDefined");
    tvForms_ = MakeList(this, "tvForms");
    definedLabel_->setBuddy(lvDefined_);
    formsLabel_->setBuddy(tvForms_);
    sbAdd_ = MakeSpeedButton(this, "sbAdd", Qt::LeftArrow);
    sbDel_ = MakeSpeedButton(this, "sbDel", Qt::RightArrow);
    sbUp_ = MakeSpeedButton(this, "sbUp", Qt::UpArrow);
    sbDown_ = MakeSpeedButton(this, "sbDown", Qt::DownArrow);
    ok_ = new QPushButton(T(PrintFormsText::Ok), this);
    ok_->setObjectName(QStringLiteral("OkBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(T(PrintFormsText::Cancel), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    setTabOrder(lvDefined_, tvForms_);
    setTabOrder(tvForms_, ok_);
    setTabOrder(ok_, cancel_);

    connect(lvDefined_, &QTreeWidget::itemSelectionChanged, this, &TListPForms::DefinedSelectionChanged);
    // Up and Down depend on the current row as well as on the selection, so a change of either
    // refreshes them. During a move or while closing the rows are in between states and the signal
    // is ignored.
    connect(lvDefined_, &QTreeWidget::currentItemChanged, this, [this] {
        if (!moving_ && !closing_) UpdateButtons();
    });
    connect(tvForms_, &QTreeWidget::itemSelectionChanged, this, &TListPForms::UpdateButtons);
    connect(sbAdd_, &QToolButton::clicked, this, &TListPForms::Add);
    connect(sbDel_, &QToolButton::clicked, this, &TListPForms::Delete);
    connect(sbUp_, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(sbDown_, &QToolButton::clicked, this, [this] { Move(1); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The order matters: Fill fits the columns to their contents, the fixed size is the default,
    // and the stored placement then overrides both. Layout is called directly because a hidden
    // window gets its resize event only when it is about to be shown.
    Fill();
    resize(633, 320);
    RestorePlacement();
    Layout();
    lvDefined_->setFocus();
}

// Covers a dialog that is destroyed without passing through done().
TListPForms::~TListPForms() { closing_ = true; }

// Sorts one reading of the catalogue into the two lists: forms named in List go to the assigned
// side in the order of List, the others that suit the table form go to the existing side in
// alphabetical order.
void TListPForms::Fill()
{
    TWMan::TItemList catalogue;
    ReadPrintFormCatalogue(catalogue);
    const int word = InstalledWordVersion();
    const QStringList tokens = PrintFormTokens(List);
    const QString tableAlias = tableForm_ ? tableForm_->TblAlias.trimmed() : QString();
    const bool balance = tableForm_ && tableForm_->TfAlias.trimmed() == u"LOOK_BAL";
    // Sorting is off while rows are added, so the list is put in order once at the end and not for
    // each row.
    tvForms_->setSortingEnabled(false);
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TWMan::TItem& entry = *catalogue[i];
        if (tokens.contains(entry.Alias)) continue;
        const QString own = entry.TableAlias.trimmed();
        // A form without a table alias suits every table form, and without a table form nothing is
        // filtered. Otherwise the aliases must match, case aside: for a table "ORDERS" a form of
        // "orders" stays and one of "STOCK" is skipped. The table form LOOK_BAL also takes the
        // forms of PL_TR.
        if (tableForm_ && !own.isEmpty() && own.compare(tableAlias, Qt::CaseInsensitive) != 0 &&
            !(balance && own.compare(u"PL_TR", Qt::CaseInsensitive) == 0))
            continue;
        tvForms_->addTopLevelItem(MakeRow(entry.Alias, entry.Caption, MarkPicture(PrintFormMark(entry, word))));
    }
    tvForms_->setSortingEnabled(true);
    tvForms_->sortByColumn(0, Qt::AscendingOrder);
    for (const QString& token : tokens) {
        const int i = catalogue.IndexOf(token);
        // An alias the catalogue does not know gets no row, so it is also absent from List once
        // done() has rebuilt it.
        if (i < 0) continue;
        lvDefined_->addTopLevelItem(MakeRow(token, catalogue[i]->Caption, MarkPicture(PrintFormMark(*catalogue[i], word))));
    }
    FocusRow(tvForms_, 0);
    // Add inserts in front of the current row, so this empty row is what makes it possible to
    // append after the last form.
    lvDefined_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), QString()}));
    if (lvDefined_->topLevelItemCount() > 1) FocusRow(lvDefined_, 0);
    // An alias is seen whole: the column grows past its made width where an alias needs it.
    for (QTreeWidget* list : {lvDefined_, tvForms_}) {
        const int made = list->columnWidth(0);
        list->resizeColumnToContents(0);
        if (list->columnWidth(0) < made) list->setColumnWidth(0, made);
    }
    UpdateButtons();
}

// Nothing marks the blank row but its place at the end. Code that adds or swaps rows must keep it
// there, or a real form would be taken for it.
QTreeWidgetItem* TListPForms::BlankRow() const
{
    const int count = lvDefined_->topLevelItemCount();
    return count > 0 ? lvDefined_->topLevelItem(count - 1) : nullptr;
}

void TListPForms::UpdateButtons()
{
    const int selected = int(lvDefined_->selectedItems().size());
    const int focused = lvDefined_->indexOfTopLevelItem(lvDefined_->currentItem());
    const int count = lvDefined_->topLevelItemCount();
    sbUp_->setEnabled(selected == 1 && focused > 0);
    // The last form stands at count - 2, just before the blank row. With three forms count is 4,
    // so Down works for rows 0 and 1 but not for row 2.
    sbDown_->setEnabled(selected == 1 && focused >= 0 && focused < count - 2);
    sbAdd_->setEnabled(!tvForms_->selectedItems().isEmpty());
    sbDel_->setEnabled(selected > 0);
}

void TListPForms::DefinedSelectionChanged()
{
    if (moving_ || closing_) return;
    // Deselecting raises the signal again; the nested call finds the blank row unselected and goes
    // straight on, so this ends after one round.
    if (QTreeWidgetItem* blank = BlankRow(); blank && blank->isSelected()) blank->setSelected(false);
    UpdateButtons();
}

void TListPForms::Add()
{
    QList<QTreeWidgetItem*> chosen;
    // Walking the rows from the top keeps the copies in the order seen on screen, which
    // selectedItems() does not promise.
    for (int i = 0; i < tvForms_->topLevelItemCount(); ++i)
        if (tvForms_->topLevelItem(i)->isSelected()) chosen << tvForms_->topLevelItem(i);
    if (chosen.isEmpty()) return;
    QTreeWidgetItem* focus = tvForms_->currentItem();
    // Taken before the deletion, after which the pointer may no longer be valid.
    const int focusIndex = tvForms_->indexOfTopLevelItem(focus);
    const bool focusGoes = focus && focus->isSelected();
    // With row 1 current, two forms land at 1 and 2 and the old row 1 becomes row 3. Without a
    // current row they go to the top.
    int at = std::max(0, lvDefined_->indexOfTopLevelItem(lvDefined_->currentItem()));
    for (QTreeWidgetItem* row : chosen) lvDefined_->insertTopLevelItem(at++, CopyRow(*row));
    tvForms_->clearSelection();
    qDeleteAll(chosen);
    // The mark stays at its old position, or goes to the new last row: after deleting row 4 of
    // five rows, min(4, 3) gives row 3.
    if (focusGoes && tvForms_->topLevelItemCount() > 0)
        FocusRow(tvForms_, std::min(focusIndex, tvForms_->topLevelItemCount() - 1));
    UpdateButtons();
}

void TListPForms::Delete()
{
    QList<QTreeWidgetItem*> chosen;
    QTreeWidgetItem* blank = BlankRow();
    for (int i = 0; i < lvDefined_->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = lvDefined_->topLevelItem(i); row->isSelected() && row != blank) chosen << row;
    if (chosen.isEmpty()) return;
    QTreeWidgetItem* focus = lvDefined_->currentItem();
    const int focusIndex = lvDefined_->indexOfTopLevelItem(focus);
    const bool focusGoes = focus && chosen.contains(focus);
    // The existing forms are still in sorting mode, so the copies find their alphabetical place
    // although they are added at the end.
    for (QTreeWidgetItem* row : chosen) tvForms_->addTopLevelItem(CopyRow(*row));
    lvDefined_->clearSelection();
    qDeleteAll(chosen);
    if (focusGoes) {
        const int count = lvDefined_->topLevelItemCount();
        int index = std::min(focusIndex, count - 1);
        // Prefers a real form to the blank row. Deleting C from A, B, C and blank leaves count 3
        // and index 2, which is the blank row, so the mark goes to B. When only the blank row is
        // left it takes the mark.
        if (index == count - 1 && count > 1) --index;
        FocusRow(lvDefined_, index);
    }
    UpdateButtons();
}

void TListPForms::Move(int step)
{
    const QList<QTreeWidgetItem*> selected = lvDefined_->selectedItems();
    if (selected.size() != 1) return;
    const int from = lvDefined_->indexOfTopLevelItem(selected.front());
    const int to = from + step;
    // The blank end row stays last.
    if (from < 0 || to < 0 || to >= lvDefined_->topLevelItemCount() - 1) return;
    QTreeWidgetItem* a = lvDefined_->topLevelItem(from);
    QTreeWidgetItem* b = lvDefined_->topLevelItem(to);
    // Between the two setSelected calls no row is selected. The flag keeps the handlers from
    // acting on that, and it must be lowered on a failure too, or the buttons would stop following
    // the list.
    moving_ = true;
    try {
        SwapRows(*a, *b);
        a->setSelected(false);
        b->setSelected(true);
        // The current mark has to follow the moved form, because UpdateButtons judges Up and Down
        // by it.
        lvDefined_->selectionModel()->setCurrentIndex(lvDefined_->model()->index(to, 0), QItemSelectionModel::NoUpdate);
    } catch (...) {
        moving_ = false;
        throw;
    }
    moving_ = false;
    UpdateButtons();
}

void TListPForms::Layout()
{
    const int w = width();
    const int h = height();
    // The 47 pixels are two margins of 8 and a gap of 31 for the arrows. At width 633 each list
    // gets 293: the left one ends at 301, the arrows take 305 to 328 and the right list starts at
    // 332.
    const int listWidth = (w - 47) / 2;
    const int labelHeight = std::max(13, definedLabel_->sizeHint().height());
    const int top = 8 + labelHeight + 3;
    const int listHeight = h - top - 45;
    const int formsLeft = w - 8 - listWidth;
    definedLabel_->setGeometry(8, 8, listWidth, labelHeight);
    formsLabel_->setGeometry(formsLeft + 3, 8, listWidth - 3, labelHeight);
    lvDefined_->setGeometry(8, top, listWidth, listHeight);
    tvForms_->setGeometry(formsLeft, top, listWidth, listHeight);
    // Centres the four arrows, 27 pixels apart, beside the lists; in a low window they start level
    // with the top of the lists.
    const int buttonsTop = top + std::max(0, (listHeight - 4 * 27) / 2);
    int y = buttonsTop;
    for (QToolButton* button : {sbAdd_, sbDel_, sbUp_, sbDown_}) {
        button->setGeometry(formsLeft - 27, y, 23, 23);
        y += 27;
    }
    cancel_->setGeometry(w - 8 - 75, h - 35, 75, 25);
    ok_->setGeometry(w - 8 - 75 - 8 - 75, h - 35, 75, 25);
}

void TListPForms::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Layout();
}

void TListPForms::RestorePlacement()
{
    try {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(PlacementKey())) return;
        const QByteArray geometry = QByteArray::fromBase64(reg.ReadString(QStringLiteral("Geometry")).toLatin1());
        if (!geometry.isEmpty()) restoreGeometry(geometry);
        const std::pair<QTreeWidget*, const char*> lists[] = {{lvDefined_, "lvDefined"}, {tvForms_, "tvForms"}};
        for (const auto& [list, name] : lists)
            for (int column : {0, 1}) {
                const QString value = reg.ReadString(QLatin1String(name) + QString::number(column));
                bool ok = false;
                const int width = value.toInt(&ok);
                // Text that is not a positive number leaves the column at the width it already
                // has.
                if (ok && width > 0) list->setColumnWidth(column, width);
            }
    } catch (const std::exception&) {
        // A damaged placement leaves the window as it was made.
    }
}

// The value names must match those RestorePlacement reads, such as "lvDefined0" for the alias
// column. A failure is shown but not passed on, so the dialog still closes.
void TListPForms::SavePlacement()
{
    try {
        TRegistry reg;
        if (!reg.OpenKey(PlacementKey(), true)) return;
        reg.WriteString(QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
        const std::pair<QTreeWidget*, const char*> lists[] = {{lvDefined_, "lvDefined"}, {tvForms_, "tvForms"}};
        for (const auto& [list, name] : lists)
            for (int column : {0, 1})
                reg.WriteString(QLatin1String(name) + QString::number(column), QString::number(list->columnWidth(column)));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// QDialog ends here for OK, Cancel and the close button alike, so List is rebuilt and the
// placement stored in each case. ShowListPForms decides by the result whether the list is used.
void TListPForms::done(int result)
{
    QStringList aliases;
    QTreeWidgetItem* blank = BlankRow();
    for (int i = 0; i < lvDefined_->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = lvDefined_->topLevelItem(i); row != blank) aliases << row->text(0);
    List = aliases.join(u';');
    SavePlacement();
    // Raised only after the rows have been read, and before the base class hides the window, so
    // that signals raised by the closing no longer touch the buttons.
    closing_ = true;
    QDialog::done(result);
}

bool ShowListPForms(TListPFormsArgs& args)
{
    TListPForms dialog(args.ListText, args.TableForm, QApplication::activeWindow());
    // A blank caption keeps the title set by the constructor.
    if (!args.Caption.trimmed().isEmpty()) dialog.setWindowTitle(args.Caption);
    if (dialog.exec() != QDialog::Accepted) return false;
    args.ListText = dialog.List;
    return true;
}

void InstallPrintFormsDialogs()
{
    SetPrintFormChoiceDialog(&ShowPrintFormChoice);
    SetListPFormsDialog(&ShowListPForms);
    SetTableFormPrinter(&PrintDocumentsFromTableForm);
    SetMarkedRowsLookup(&MarkedRowsOf);
}
