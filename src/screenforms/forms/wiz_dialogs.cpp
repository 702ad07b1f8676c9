/*
 * Builds the designer's modal dialogs for aligning, sizing and tab-ordering controls, for choosing
 * and renaming the pages of a tab widget, and for picking or deleting controls from a list. The
 * align and size dialogs gather the selected controls from the engine's list, compute on copies of
 * their rectangles and write these back through each control's property object. As a rule the
 * changes are made in the overridden accept, so a cancelled dialog leaves the form as it was;
 * deleting in the control list is the exception and acts at once. The radio button ids double as
 * the case numbers of the computations, so the order of the item texts and those cases must change
 * together. InstallWizDialogs puts the dialogs into the engine's steps, which must happen before
 * the engine calls one of them.
 */
#include "screenforms/forms/wiz_dialogs.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wiz_kind_props.h"
#include "screenforms/wiz_messages.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QHeaderView>
#include <QMap>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// A group of radio items in a titled box, the first chosen.
QButtonGroup* AddItems(QDialog* dialog, QGroupBox* box, const std::vector<QString>& items)
{
    // The id of a button is its index in the items, and the accept methods read that number back
    // through checkedId. The dialog owns the group, the box owns the buttons and their layout.
    auto* group = new QButtonGroup(dialog);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < int(items.size()); ++i) {
        auto* item = new QRadioButton(items[size_t(i)], box);
        group->addButton(item, i);
        layout->addWidget(item);
    }
    // Needs at least one item, as button(0) would otherwise be null. Item 0 is the "no change"
    // choice in both dialogs that use these groups.
    group->button(0)->setChecked(true);
    return group;
}

// OK, Cancel and the help button under the dialog.
QDialogButtonBox* AddButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, bool help)
{
    auto* buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(T(WizText::ButtonOK), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(T(WizText::ButtonCancel), QDialogButtonBox::RejectRole);
    if (help) buttons->addButton(T(WizText::Help), QDialogButtonBox::HelpRole);
    ok->setDefault(true);
    // QDialog::accept and reject are virtual, so a press of OK runs the override of the dialog,
    // which may return without closing it.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

std::vector<TWizCtl*> Selected(const TWizCtls& list)
{
    // The result keeps the order of the list, which is creation order; the alignment falls back on
    // it for controls that start at the same coordinate.
    std::vector<TWizCtl*> out;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i)->IsSelected()) out.push_back(list.Item(i));
    return out;
}

// One selected control's rectangle along one axis: its low and high sides.
struct TSide {
    // Hi lies just past the last unit covered, so a side from 10 to 30 has size 20, and two sides
    // touch when one's Hi equals the other's Lo.
    int Lo, Hi;
    int Size() const { return Hi - Lo; }
    void MoveTo(int lo)
    {
        // Hi must be set first, because Size still needs the old Lo. Moving 10..30 to 50 gives Hi
        // 70 and then Lo 50; in the other order the size would come out as -20.
        Hi = lo + Size();
        Lo = lo;
    }
};

// One axis of the alignment, on the sides as they were; the item's move keeps every size.
// A set that would start before the container moves forward by the overshoot.
void AlignAxis(std::vector<TSide*> sides, int item, int containerSize)
{
    if (item == 0 || sides.empty()) return;
    // Only this function's own vector of pointers is reordered; the moves write through the
    // pointers, so the caller's sides stay matched to their controls by index. Sides with equal Lo
    // keep the order they came in.
    auto byLo = [&] { std::stable_sort(sides.begin(), sides.end(), [](const TSide* a, const TSide* b) { return a->Lo < b->Lo; }); };
    // The extremes are taken over all sides before the first move, so the result doesn't depend on
    // which side is moved first.
    int smallestLo = INT_MAX, largestHi = INT_MIN, smallestCentre = INT_MAX;
    for (const TSide* s : sides) {
        smallestLo = std::min(smallestLo, s->Lo);
        largestHi = std::max(largestHi, s->Hi);
        smallestCentre = std::min(smallestCentre, s->Lo + s->Size() / 2);
    }
    switch (item) {
    case 1:
        for (TSide* s : sides) s->MoveTo(smallestLo);
        break;
    case 2:
        // Centres are lined up on the smallest one, with halves cut to whole numbers. Sides 0..20
        // and 30..70 have centres 10 and 50; the second moves to 10 - 20 = -10, and the shift at
        // the end turns the pair into 10..30 and 0..40.
        for (TSide* s : sides) s->MoveTo(smallestCentre - s->Size() / 2);
        break;
    case 3:
        for (TSide* s : sides) s->MoveTo(largestHi - s->Size());
        break;
    case 4:
    case 8: {
        // Both cases lay the sides one after another from the lowest, which stays put: case 8
        // without gaps, case 4 with the widest gap found between neighbours. Sides 0..10, 15..25
        // and 40..50 have gaps 5 and 15, so case 4 gives 0..10, 25..35 and 50..60. Overlapping
        // neighbours count as gap 0. The gap has to be known before the first move, since the
        // moves change the distances it is measured from.
        byLo();
        int gap = 0;
        if (item == 4)
            for (size_t i = 1; i < sides.size(); ++i) gap = std::max(gap, sides[i]->Lo - sides[i - 1]->Hi);
        for (size_t i = 1; i < sides.size(); ++i) sides[i]->MoveTo(sides[i - 1]->Hi + gap);
        break;
    }
    case 5:
    case 6:
        byLo();
        // Each side is shifted by 5 more than the one before it, forward in case 5 and back in
        // case 6, counted from where it stood. Three sides at 3 become 3, 8, 13 or 3, -2, -7; the
        // final shift makes the latter 10, 5, 0.
        for (size_t i = 0; i < sides.size(); ++i) sides[i]->MoveTo(sides[i]->Lo + (item == 5 ? 5 : -5) * int(i));
        break;
    case 7: {
        // The sides are centred as one block and keep their distances. A block from 20 to 80 in a
        // container of 200 gives d = 70, so its first side goes from 20 to 70. A block larger than
        // the container gives a negative d, and the shift below brings its start back to 0.
        const int d = (containerSize - (largestHi - smallestLo)) / 2;
        for (TSide* s : sides) s->MoveTo(s->Lo + d - smallestLo);
        break;
    }
    default:
        return;
    }
    // The whole set is shifted by the same amount, so the arrangement just made is kept. Only the
    // low edge is held: a set reaching past the container's far end stays there.
    int first = INT_MAX;
    for (const TSide* s : sides) first = std::min(first, s->Lo);
    if (first < 0)
        for (TSide* s : sides) s->MoveTo(s->Lo - first);
}

}  // namespace

// ---- TWizAlign ----

TWizAlign::TWizAlign(TWizEngine& designer, QWidget* parent) : QDialog(parent), designer_(designer)
{
    setWindowTitle(T(WizText::AlignCaption));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto* hor = new QGroupBox(T(WizText::AlignHorizontal), this);
    auto* vert = new QGroupBox(T(WizText::AlignVertical), this);
    std::vector<QString> h, v;
    for (const char16_t* t : WizText::AlignHorizontalItems) h.push_back(T(t));
    for (const char16_t* t : WizText::AlignVerticalItems) v.push_back(T(t));
    rgHor = AddItems(this, hor, h);
    rgVert = AddItems(this, vert, v);
    groups->addWidget(hor);
    groups->addWidget(vert);
    layout->addLayout(groups);
    layout->addWidget(AddButtons(this, bOk, bCancel, true));
}

void TWizAlign::SetItems(int horizontal, int vertical)
{
    // Both numbers must be valid item ids, since button() answers null for an unknown one.
    // Checking a button unchecks the others of its group.
    rgHor->button(horizontal)->setChecked(true);
    rgVert->button(vertical)->setChecked(true);
}

void TWizAlign::accept()
{
    const int hor = rgHor->checkedId(), vert = rgVert->checkedId();
    const std::vector<TWizCtl*> controls = designer_.Ctls ? Selected(*designer_.Ctls) : std::vector<TWizCtl*>{};
    if (!controls.empty() && (hor != 0 || vert != 0)) {
        // The container's size matters only to centring, and it is that of the first selected
        // control's parent. Without a parent the rectangle is empty and its size 0.
        const QWidget* container = controls.front()->Control() ? controls.front()->Control()->parentWidget() : nullptr;
        const QRect client = container ? container->contentsRect() : QRect();
        std::vector<TSide> xs, ys;
        for (TWizCtl* c : controls) {
            const TPropHeader r = c->Props().GetRect();
            xs.push_back({r.Left, r.Right});
            ys.push_back({r.Top, r.Bottom});
        }
        // The pointers are taken only after xs and ys are complete, because a push_back that
        // reallocates would leave earlier ones dangling.
        std::vector<TSide*> px, py;
        for (size_t i = 0; i < controls.size(); ++i) {
            px.push_back(&xs[i]);
            py.push_back(&ys[i]);
        }
        AlignAxis(px, hor, client.width());
        AlignAxis(py, vert, client.height());
        for (size_t i = 0; i < controls.size(); ++i) {
            // The rectangle is read again and just its four sides replaced. Index i means the same
            // control in controls, xs and ys.
            TPropHeader r = controls[i]->Props().GetRect();
            r.Left = xs[i].Lo;
            r.Right = xs[i].Hi;
            r.Top = ys[i].Lo;
            r.Bottom = ys[i].Hi;
            controls[i]->Props().SetRect(r);
        }
    }
    designer_.SetModified(true);
    QDialog::accept();
}

// ---- TWizSize ----

TWizSize::TWizSize(TWizEngine& designer, QWidget* parent) : QDialog(parent), designer_(designer)
{
    setWindowTitle(T(WizText::SizeCaption));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto group = [&](const char16_t* caption, const char16_t* own, QButtonGroup*& items, QLineEdit*& edit) {
        auto* box = new QGroupBox(T(caption), this);
        std::vector<QString> texts;
        for (const char16_t* t : WizText::SizeItems) texts.push_back(T(t));
        // The group's own item comes last and is addressed as id 5 below, so SizeItems must supply
        // exactly the ids 0 to 4.
        texts.push_back(T(own));
        items = AddItems(this, box, texts);
        edit = new QLineEdit(box);
        box->layout()->addWidget(edit);
        groups->addWidget(box);
        // The click handler outlives this call, so it gets a copy of the edit's pointer rather
        // than a reference to the lambda's parameter.
        QButtonGroup* g = items;
        QLineEdit* e = edit;
        connect(g, &QButtonGroup::idClicked, e, [e](int id) {
            if (id == 5) e->setFocus();
        });
        e->installEventFilter(this);
    };
    group(WizText::SizeWidth, WizText::SizeWidthItem, rgWidth, eWidth);
    group(WizText::SizeHeight, WizText::SizeHeightItem, rgHeight, eHeight);
    layout->addLayout(groups);
    layout->addWidget(AddButtons(this, bOk, bCancel, true));
}

bool TWizSize::eventFilter(QObject* watched, QEvent* event)
{
    // The counterpart of the click handler: entering an edit by mouse or keyboard chooses its
    // item. The two don't chase each other, because setChecked doesn't emit idClicked.
    if (event->type() == QEvent::FocusIn) {
        if (watched == eWidth) rgWidth->button(5)->setChecked(true);
        if (watched == eHeight) rgHeight->button(5)->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

void TWizSize::accept()
{
    const std::vector<TWizCtl*> controls = designer_.Ctls ? Selected(*designer_.Ctls) : std::vector<TWizCtl*>{};
    // The value of a group by its item; false when its edit holds no integer.
    auto value = [&](QButtonGroup* group, QLineEdit* edit, bool width, int& v) {
        switch (group->checkedId()) {
        case 1:
        case 2: {
            // Starting from the opposite extreme lets the first control always replace it. With
            // nothing selected the extreme remains in v, but then there is no control to apply it
            // to.
            v = group->checkedId() == 1 ? INT_MAX : INT_MIN;
            for (const TWizCtl* c : controls) {
                const TPropHeader r = c->Props().GetRect();
                const int size = width ? r.Right - r.Left : r.Bottom - r.Top;
                v = group->checkedId() == 1 ? std::min(v, size) : std::max(v, size);
            }
            return true;
        }
        case 3: v = 5; return true;
        case 4: v = -5; return true;
        case 5:
            // A text that isn't a whole number is reported and handed back selected for retyping,
            // and the false answer keeps the dialog open. A negative number is accepted and
            // becomes 0.
            if (!TryStrToInt(edit->text().trimmed(), v)) {
                ShowAppException(Exception(T(WizText::NotAnInteger) + edit->text() + T(WizText::NotAnIntegerEnd)));
                edit->setFocus();
                edit->selectAll();
                return false;
            }
            v = std::max(v, 0);
            return true;
        default: return true;
        }
    };
    int w = 0, h = 0;
    // Both values are settled before any control is touched, so a bad height can't leave the
    // widths already changed. A bad width stops the check there, so one message is shown at a
    // time.
    if (!value(rgWidth, eWidth, true, w) || !value(rgHeight, eHeight, false, h)) return;
    const int wi = rgWidth->checkedId(), hi = rgHeight->checkedId();
    // With both groups at "no change" the dialog closes without marking the form modified.
    if (wi == 0 && hi == 0) return QDialog::accept();
    auto side = [](int item, int v, int lo, int& high) {
        if (item == 0) return;
        // Items 3 and 4 change the present size, the others set it; the low side never moves. For
        // 20..60, item 4 gives 20..55 and item 5 with 100 gives 20..120. Shrinking 20..23 by 5
        // would end at 18, so the high side is held at 20 and the size becomes 0.
        high = (item == 3 || item == 4) ? high + v : lo + v;
        high = std::max(high, lo);
    };
    for (TWizCtl* c : controls) {
        TPropHeader r = c->Props().GetRect();
        side(wi, w, r.Left, r.Right);
        side(hi, h, r.Top, r.Bottom);
        c->Props().SetRect(r);
    }
    designer_.SetModified(true);
    QDialog::accept();
}

// ---- TWizTabOrder ----

TWizTabOrder::TWizTabOrder(TWizEngine& designer, std::vector<TWizCtl*>& controls, QWidget* parent)
    : QDialog(parent), designer_(designer), controls_(controls)
{
    setWindowTitle(T(WizText::TabOrderCaption));
    auto* layout = new QHBoxLayout(this);
    lbWCtls = new QListWidget(this);
    lbWCtls->setIconSize(QSize(16, 16));
    layout->addWidget(lbWCtls, 1);
    auto* side = new QVBoxLayout;
    sbUp = new QToolButton(this);
    sbUp->setArrowType(Qt::UpArrow);
    sbUp->setToolTip(T(WizText::MoveUp));
    sbDown = new QToolButton(this);
    sbDown->setArrowType(Qt::DownArrow);
    sbDown->setToolTip(T(WizText::MoveDown));
    side->addWidget(sbUp);
    side->addWidget(sbDown);
    side->addStretch();
    auto* buttons = AddButtons(this, bOk, bCancel, false);
    buttons->setOrientation(Qt::Vertical);
    side->addWidget(buttons);
    layout->addLayout(side);
    resize(360, 260);

    // Row i of the list stands for controls_[i] from here on, so the sort must come before Fill.
    // Controls with equal tab order numbers keep the order they were given in.
    std::stable_sort(controls_.begin(), controls_.end(), [](const TWizCtl* a, const TWizCtl* b) {
        return a->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt() <
               b->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt();
    });
    Fill();
    if (lbWCtls->count() > 0) lbWCtls->setCurrentRow(0);
    // The row signal is connected only below, so the first state of the arrows is set by hand.
    UpdateButtons();
    connect(lbWCtls, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(sbUp, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(sbDown, &QToolButton::clicked, this, [this] { Move(1); });
}

void TWizTabOrder::Fill()
{
    const int row = lbWCtls->currentRow();
    lbWCtls->clear();
    for (TWizCtl* c : controls_) {
        QString text = c->Props().GetPropByCode(TWCtlProp::kText).Value.toString();
        // A control without text is listed under its name, so that no row is blank.
        if (text.isEmpty()) text = c->Props().GetName();
        lbWCtls->addItem(new QListWidgetItem(QIcon(c->GetBitmap()), text));
    }
    if (row >= 0 && row < lbWCtls->count()) lbWCtls->setCurrentRow(row);
}

void TWizTabOrder::Move(int by)
{
    const int row = lbWCtls->currentRow();
    const int to = row + by;
    // The test of row is needed besides that of to: with no current row (-1), moving down would
    // give to = 0, which looks valid.
    if (row < 0 || to < 0 || to >= int(controls_.size())) return;
    // The vector and the list must change together to keep rows and controls matched. takeItem
    // hands the item over to this method, and insertItem gives it back to the list.
    std::swap(controls_[size_t(row)], controls_[size_t(to)]);
    QListWidgetItem* item = lbWCtls->takeItem(row);
    lbWCtls->insertItem(to, item);
    lbWCtls->setCurrentRow(to);
    UpdateButtons();
}

void TWizTabOrder::UpdateButtons()
{
    const int row = lbWCtls->currentRow();
    sbUp->setEnabled(row > 0);
    sbDown->setEnabled(row >= 0 && row + 1 < lbWCtls->count());
}

void TWizTabOrder::accept()
{
    // The numbers are written only here, so moving rows and then cancelling changes nothing on the
    // form. Old gaps and repeats disappear: three controls numbered 2, 5, 5 are given 0, 1, 2.
    designer_.SetModified(true);
    // Each control goes to its place among its siblings: numbered in the order shown.
    for (size_t i = 0; i < controls_.size(); ++i)
        controls_[i]->Props().SetProp(TPropValue(uint16_t(TWCtlProp::kTabOrder), int(i)));
    QDialog::accept();
}

// ---- TWizPGSel ----

QLineEdit* TPageIcons::Editor() const
{
    if (!Editing()) return nullptr;
    // The open edit lives on the viewport; closed ones stay there hidden until deleted.
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

void TPageIcons::EndEdit(bool keep)
{
    QLineEdit* editor = Editor();
    if (!editor) return;
    // The commit has to come before the close, which discards the editor with its text. It writes
    // the caption into the item, so ItemChanged checks it like any other edit.
    if (keep) commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

TWizPGSel::TWizPGSel(QTabWidget& pages, QWidget* parent) : QDialog(parent), pages_(pages)
{
    setWindowTitle(T(WizText::PageSelCaption));
    auto* layout = new QVBoxLayout(this);
    lvPages = new TPageIcons(this);
    lvPages->setViewMode(QListView::IconMode);
    lvPages->setMovement(QListView::Static);
    lvPages->setResizeMode(QListView::Adjust);
    lvPages->setWordWrap(true);
    lvPages->setGridSize(QSize(110, 64));
    lvPages->setSelectionMode(QAbstractItemView::SingleSelection);
    lvPages->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(lvPages, 1);
    auto* buttons = new QDialogButtonBox(this);
    // Buttons with ActionRole don't trigger the box's accepted or rejected signals; their clicks
    // are connected below instead.
    bOk = buttons->addButton(T(WizText::ButtonOK), QDialogButtonBox::ActionRole);
    bCancel = buttons->addButton(T(WizText::ButtonCancel), QDialogButtonBox::ActionRole);
    bOk->setDefault(true);
    // The buttons take no focus, so that pressing one finds the caption edit still open.
    bOk->setFocusPolicy(Qt::NoFocus);
    bCancel->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(buttons);
    resize(360, 240);

    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < pages.count(); ++i) {
        auto* item = new QListWidgetItem(icon, pages.tabText(i), lvPages);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Each item remembers its page itself, so accept and ItemChanged find the page by identity
        // and ask for its present index.
        item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(pages.widget(i)));
    }
    // Without a current page the index is -1, item() answers null and nothing is chosen; OK then
    // starts disabled.
    if (QListWidgetItem* active = lvPages->item(pages.currentIndex())) {
        lvPages->setCurrentItem(active);
        active->setSelected(true);
    }
    bOk->setEnabled(!lvPages->selectedItems().isEmpty());
    connect(lvPages, &QListWidget::itemSelectionChanged, this,
            [this] { bOk->setEnabled(!lvPages->selectedItems().isEmpty()); });
    // Connected after the items are filled in, since setFlags and setData raise itemChanged too
    // and would count as edits.
    connect(lvPages, &QListWidget::itemChanged, this, &TWizPGSel::ItemChanged);
    connect(lvPages, &QListWidget::itemDoubleClicked, this, [this] {
        if (bOk->isEnabled()) accept();
    });
    connect(bOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    lvPages->setFocus();
}

void TWizPGSel::ItemChanged(QListWidgetItem* item)
{
    // A page keeps a caption: an emptied one is put back.
    if (item->text().trimmed().isEmpty()) {
        auto* page = qobject_cast<QWidget*>(item->data(Qt::UserRole).value<QObject*>());
        const int index = pages_.indexOf(page);
        // Putting the caption back would raise itemChanged again and set edited_ for a caption
        // that didn't change. Captions of blanks alone count as empty here.
        QSignalBlocker quiet(lvPages);
        item->setText(index >= 0 ? pages_.tabText(index) : QString());
        return;
    }
    edited_ = true;
}

void TWizPGSel::accept()
{
    // While a caption is being edited, OK only ends the edit and keeps the text; a second press
    // closes the dialog.
    if (lvPages->Editing()) {
        lvPages->EndEdit(true);
        return;
    }
    const QList<QListWidgetItem*> chosen = lvPages->selectedItems();
    const auto pageOf = [](const QListWidgetItem* item) {
        return qobject_cast<QWidget*>(item->data(Qt::UserRole).value<QObject*>());
    };
    if (!chosen.isEmpty()) {
        const int index = pages_.indexOf(pageOf(chosen.front()));
        if (index >= 0) pages_.setCurrentIndex(index);
    }
    for (int i = 0; i < lvPages->count(); ++i) {
        const QListWidgetItem* item = lvPages->item(i);
        // A page no longer in the tab widget gives -1 and is passed over. Captions are written
        // just where they differ, so unchanged tabs aren't touched.
        const int index = pages_.indexOf(pageOf(item));
        if (index >= 0 && pages_.tabText(index) != item->text()) pages_.setTabText(index, item->text());
    }
    QDialog::accept();
}

void TWizPGSel::reject()
{
    // As in accept, the first cancel ends only the caption edit, here dropping what was typed, and
    // the next one closes the dialog.
    if (lvPages->Editing()) {
        lvPages->EndEdit(false);
        return;
    }
    QDialog::reject();
}

// ---- the control list ----

TFCtlControl::TFCtlControl(TWizEngine& designer, QWidget* parent) : QDialog(parent), designer_(designer)
{
    setObjectName(QStringLiteral("FCtlControl"));
    setWindowTitle(T(WizText::ControlListCaption));
    auto* layout = new QHBoxLayout(this);
    lvCtls = new QTreeWidget(this);
    lvCtls->setObjectName(QStringLiteral("lvCtls"));
    lvCtls->setRootIsDecorated(false);
    lvCtls->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvCtls->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvCtls->setHeaderLabels({T(WizText::ControlListName), T(WizText::ControlListPlace), T(WizText::ControlListText)});

    lvCtls->header()->setSectionsClickable(true);
    lvCtls->setIconSize(QSize(16, 16));
    layout->addWidget(lvCtls, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char16_t* text, const char* name) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    bSelAll = button(WizText::ControlListAll, "bSelAll");
    nUnSelAll = button(WizText::ControlListNone, "nUnSelAll");
    buttons->addSpacing(12);
    bSelect = button(WizText::ControlListSelect, "bSelect");
    bSelect->setDefault(true);
    bDel = button(WizText::ControlListDelete, "bDel");
    bDel->setEnabled(false);
    buttons->addStretch(1);
    bClose = button(WizText::ControlListClose, "bClose");
    layout->addLayout(buttons);
    resize(560, 320);
    setMinimumSize(560, 320 * 2 / 3);

    connect(bSelAll, &QPushButton::clicked, lvCtls, &QTreeWidget::selectAll);
    connect(nUnSelAll, &QPushButton::clicked, lvCtls, &QTreeWidget::clearSelection);
    connect(lvCtls, &QTreeWidget::itemSelectionChanged, this,
            [this] { bDel->setEnabled(!lvCtls->selectedItems().isEmpty()); });
    connect(lvCtls->header(), &QHeaderView::sectionClicked, this, &TFCtlControl::SortBy);
    connect(bDel, &QPushButton::clicked, this, &TFCtlControl::DeleteSelected);
    connect(bSelect, &QPushButton::clicked, this, &TFCtlControl::accept);
    connect(bClose, &QPushButton::clicked, this, &TFCtlControl::reject);
    // Fill selects the rows of the selected controls, Sort carries that selection along, and
    // FocusFirst needs the final order.
    Fill();
    Sort();
    FocusFirst();
}

TWizCtl* TFCtlControl::ControlOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TWizCtl*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TFCtlControl::Fill()
{
    // With the signals blocked, the handler that enables the delete button doesn't run, so its
    // state is set by hand after the loop.
    const QSignalBlocker quiet(lvCtls);
    lvCtls->clear();
    // One picture per kind, made the first time the kind is met.
    QMap<QString, QIcon> pictures;
    TWizCtls* list = designer_.Ctls.get();
    for (int i = 0; list && i < list->Count(); ++i) {
        TWizCtl* c = list->Item(i);
        const QString kind = c->ClassName();
        if (!pictures.contains(kind)) pictures.insert(kind, QIcon(c->GetBitmap()));
        const TWCtlProp& props = c->Props();
        // The place column shows just the part before the first semicolon: "A;B" is listed as "A".
        const QString place = props.GetPropByCode(WizCode::Place).Value.toString();
        auto* item = new QTreeWidgetItem(lvCtls, {props.GetName(), place.section(u';', 0, 0),
                                                  props.GetPropByCode(TWCtlProp::kText).Value.toString().trimmed()});
        item->setIcon(0, pictures.value(kind));
        // The row holds a plain pointer and doesn't own the control, so rows must be rebuilt after
        // controls are deleted and before ControlOf is used again.
        item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(c));
        item->setSelected(c->IsSelected());
    }
    bDel->setEnabled(!lvCtls->selectedItems().isEmpty());
    // The columns' widths, each at least as wide as its title and its texts.
    const int widths[] = {100, 110, 195};
    for (int i = 0; i < 3; ++i) {
        // Shrinking the column to its contents first makes columnWidth below the measured width.
        // In the first column contents of 130 give 138, while contents of 70 under a short title
        // give the minimum of 100.
        lvCtls->resizeColumnToContents(i);
        lvCtls->setColumnWidth(i, std::max({widths[i], lvCtls->header()->sectionSizeHint(i) + 8, lvCtls->columnWidth(i) + 8}));
    }
}

void TFCtlControl::Sort()
{
    // By character codes, case counted, ascending.
    const QSignalBlocker quiet(lvCtls);
    // An item taken out of the list loses its selection: it is noted first.
    QSet<QTreeWidgetItem*> selected;
    for (QTreeWidgetItem* item : lvCtls->selectedItems()) selected.insert(item);
    QList<QTreeWidgetItem*> items = lvCtls->invisibleRootItem()->takeChildren();
    const int column = sortColumn_;
    // Rows with equal texts keep their previous order, so sorting by place after sorting by name
    // leaves the names ordered within each place.
    std::stable_sort(items.begin(), items.end(),
                     [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return a->text(column) < b->text(column); });
    lvCtls->invisibleRootItem()->addChildren(items);
    for (QTreeWidgetItem* item : items) item->setSelected(selected.contains(item));
}

void TFCtlControl::FocusFirst()
{
    if (QTreeWidgetItem* first = lvCtls->topLevelItem(0))
        lvCtls->selectionModel()->setCurrentIndex(lvCtls->indexFromItem(first), QItemSelectionModel::NoUpdate);
}

void TFCtlControl::SortBy(int column)
{
    // A second click on the same title does nothing; the order is never reversed.
    if (column == sortColumn_) return;
    sortColumn_ = column;
    Sort();
    FocusFirst();
}

void TFCtlControl::DeleteSelected()
{
    if (ShowMsgBox(T(WizText::ControlListDeleteQuestion), T(WizText::ControlListDeleteCaption), QStringLiteral("YN")) ==
        mrYes) {
        TWaitCursor wait;
        TWizCtls* list = designer_.Ctls.get();
        if (list) {
            // The old selection is cleared first because DeleteControls(true) goes by the
            // controls' own state: a control selected on the form but not in the list would
            // otherwise be deleted too.
            list->SetSelection(false, nullptr, false);
            for (int i = 0; i < lvCtls->topLevelItemCount(); ++i)
                if (lvCtls->topLevelItem(i)->isSelected())
                    if (TWizCtl* c = ControlOf(lvCtls->topLevelItem(i))) c->Select(true, false);
            list->DeleteControls(true);
        }
    }
    lvCtls->hide();
    // The rows still point at the deleted controls, and a container takes its children with it, so
    // the list is read anew instead of dropping the chosen rows. This also runs after a "No", when
    // the rows take on the form's selection again.
    Fill();
    Sort();
    lvCtls->show();
    FocusFirst();
    lvCtls->setFocus();
}

void TFCtlControl::accept()
{
    {
        TWaitCursor wait;
        for (int i = 0; i < lvCtls->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lvCtls->topLevelItem(i);
            // Works both ways: a control whose row isn't selected is deselected, so afterwards the
            // form's selection equals that of the list.
            if (TWizCtl* c = ControlOf(item)) c->Select(item->isSelected(), true);
        }
    }
    QDialog::accept();
}

void InstallWizDialogs()
{
    TWizEngineSteps& steps = WizEngineSteps();
    steps.ShowAlign = [](TWizEngine& designer) {
        TWizAlign dialog(designer, &designer);
        dialog.exec();
    };
    steps.ShowSize = [](TWizEngine& designer) {
        TWizSize dialog(designer, &designer);
        dialog.exec();
    };
    steps.ShowTabOrder = [](TWizEngine& designer, const std::vector<TWizCtl*>& controls) {
        // The dialog sorts and swaps its vector but the step receives a const one, so it works on
        // a copy and the caller's order is unchanged.
        std::vector<TWizCtl*> ordered = controls;
        TWizTabOrder dialog(designer, ordered, &designer);
        dialog.exec();
    };
    steps.ShowControlList = [](TWizEngine& designer) {
        TFCtlControl dialog(designer, &designer);
        dialog.exec();
    };
    steps.ChoosePage = [](TWizEngine& designer, QTabWidget& pages) {
        TWizPGSel dialog(pages, &designer);
        // The chosen page and the captions have already been applied by accept at this point. The
        // answer is true only for OK together with Edited(), so a cancelled dialog answers false
        // whatever was typed.
        return dialog.exec() == QDialog::Accepted && dialog.Edited();
    };
}
