/*
 * Lets form controls check a change before it counts. The check box, combo box and radio group
 * offer the new value to OnValid, keep it only when the handler neither throws nor clears Apply,
 * and otherwise stay at or return to the last accepted state. The button instead asks the parent
 * form's permission step by step before it clicks, and answers the form's messages about default,
 * cancel and navigation keys. The combo box can also draw its items in columns and copy one column
 * to another control, and the list view reports a cancelled edit.
 */
#include "common/forms/get_controls.h"

#include "common/app_exception.h"
#include "common/forms/get_edit.h"
#include "common/forms/get_messages.h"
#include "common/forms/kget_form.h"
#include "common/text_utils.h"
#include "platform/base/exception.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>

namespace {

// Errors of a check handler are shown and count as a refusal.
template <class F>
bool RunHandler(F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

// Every Get button holds the mouse capture through this one flag.
bool g_buttonCapture = false;

}  // namespace

// --- check box ---------------------------------------------------------------------------

TGetCheckBox::TGetCheckBox(QWidget* parent) : QCheckBox(parent) {}

TGetCheckBox::TGetCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
}

void TGetCheckBox::Toggle()
{
    // The handler gets the proposed state and may write another one back: an unchecked box
    // proposes true, and a handler that sets Value to false but lets it apply leaves the box
    // unchecked yet marked as modified. A refusal or an exception changes nothing.
    bool state = !isChecked();
    bool accepted = true;
    if (OnValid) {
        TValidInfo info;
        info.Value = TMValue(state);
        accepted = RunHandler([&] {
                       OnValid(this, info);
                       state = info.Value.AsBool();
                   }) &&
                   info.Apply;
    }
    if (!accepted) return;
    QCheckBox::setChecked(state);
    modified_ = true;
}

void TGetCheckBox::SetChecked(bool checked)
{
    // Goes through Toggle and so through OnValid, which means that the box may not have the asked
    // state afterwards.
    if (checked != isChecked()) Toggle();
}

// --- combo box ---------------------------------------------------------------------------

std::vector<TComboColumn> ComboColumnLayout(const QString& item, const QString& separator,
                                            const QString& view, const QString& widths)
{
    QStringList parts, viewList, widthList;
    const int n = SplitText(item, parts, separator);
    if (!view.isEmpty()) {
        SplitText(view, viewList, QStringLiteral(";"));
    } else {
        for (int i = 0; i < n; ++i) viewList << QString::number(i);
    }
    if (!widths.isEmpty()) SplitText(widths, widthList, QStringLiteral(";"));
    // Columns need at least two parts, no more shown columns than parts, and a width for each part
    // but the last. Otherwise the result is empty, which the painting code takes as the sign to
    // draw the item plainly.
    if (n < 2 || n < viewList.size() || widthList.size() != n - 1) return {};
    std::vector<TComboColumn> columns;
    // Three parts with widths "40;60" and no view get their text at x = 2, 44 and 106: each step
    // adds the column's width and 2, and the text stands 2 further in. The last shown column needs
    // no width.
    int x = 0;
    for (int i = 0; i < viewList.size(); ++i) {
        // Text that is no number reads as 0, and a column outside the parts is moved to the
        // nearest end, so parts[column] exists.
        const int column = std::clamp(viewList[i].trimmed().toInt(), 0, n - 1);
        const bool last = i == viewList.size() - 1;
        const int width = last || column >= widthList.size() ? 0 : widthList[column].trimmed().toInt();
        columns.push_back({x + 2, column > 0, parts[column]});
        x += width + 2;
    }
    return columns;
}

namespace {

void PaintColumns(QPainter* p, const QRect& r, const std::vector<TComboColumn>& columns,
                  const QColor& textColor)
{
    p->save();
    p->setClipRect(r);
    for (const TComboColumn& c : columns) {
        if (c.line) {
            p->setPen(textColor);
            p->drawLine(r.left() + c.x - 2, r.top(), r.left() + c.x - 2, r.bottom());
        }
        p->setPen(textColor);
        p->drawText(QRect(r.left() + c.x, r.top(), r.width() - c.x, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, c.text);
    }
    p->restore();
}

// The list of a multi-column box draws its items in columns.
class TGetComboDelegate final : public QStyledItemDelegate {
public:
    explicit TGetComboDelegate(TGetComboBox* box) : QStyledItemDelegate(box), box_(box) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The open list and the closed box may show different columns of the same item; the list
        // uses the dropped view while it is open.
        const auto columns =
            box_->MultiColumn
                ? ComboColumnLayout(index.data().toString(), box_->ColumnSep(),
                                    box_->Dropped() ? box_->ColumnsViewDropped : box_->ColumnsView,
                                    box_->ColumnsWidths)
                : std::vector<TComboColumn>{};
        if (columns.empty()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = (option.state & QStyle::State_Enabled) &&
                             (index.flags() & Qt::ItemIsEnabled);
        p->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        const QColor text = !enabled  ? option.palette.color(QPalette::Disabled, QPalette::Text)
                            : selected ? option.palette.color(QPalette::HighlightedText)
                                       : option.palette.color(QPalette::Text);
        PaintColumns(p, option.rect, columns, text);
    }

private:
    TGetComboBox* box_;
};

}  // namespace

TGetComboBox::TGetComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new TGetComboDelegate(this));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { SelectionChanged(false); });
    // The user confirmed a choice in the list.
    connect(this, &QComboBox::activated, this, [this] {
        if (OnCloseUp) OnCloseUp(this);
    });
}

bool TGetComboBox::Dropped() const { return view() && view()->isVisible(); }

void TGetComboBox::SelectionChanged(bool closingUp)
{
    // While the list is open the user only passes over items, so nothing is checked until
    // hidePopup calls with closingUp set. With item 2 accepted and 5 chosen, a refusal puts 2 back
    // silently, without a second check.
    if (silent_ || restoringItem_) return;
    const int index = currentIndex();
    if (index == acceptedIndex_ || (!closingUp && Dropped())) return;
    if (Validate())
        acceptedIndex_ = index;
    else
        SetItemIndexSilently(acceptedIndex_);
}

bool TGetComboBox::Validate()
{
    if (!OnValid) {
        modified_ = true;
        UpdateStatusControl();
        return true;
    }
    // acceptedIndex_ still names the former item, as SelectionChanged moves it only after this
    // returns true. Of the handler's answer only Apply is read here; a changed Value has no effect
    // on the box.
    TValidInfo info;
    info.OldValue = TMValue(acceptedIndex_ >= 0 && acceptedIndex_ < count()
                                ? itemText(acceptedIndex_)
                                : QString());
    info.Value = TMValue(currentText());
    if (!RunHandler([&] { OnValid(this, info); })) return false;
    if (info.Apply) {
        modified_ = true;
        UpdateStatusControl();
    }
    return info.Apply;
}

void TGetComboBox::SetItemIndexSilently(int index)
{
    struct Silence {
        bool& flag;
        bool was;
        ~Silence() { flag = was; }
    } silence{silent_, silent_};
    silent_ = true;
    setCurrentIndex(index);
    // The item set silently is the accepted one: only the user's next choice is a change.
    acceptedIndex_ = currentIndex();
}

void TGetComboBox::SetStatusControl(QWidget* control)
{
    if (statusControl_ == control) return;
    statusControl_ = control;
    UpdateStatusControl();
}

void TGetComboBox::SetStatusColumn(int column)
{
    if (column < 0) throw Exception(GetMessage(GetText::BadStatusColumn));
    if (statusColumn_ == column) return;
    statusColumn_ = column;
    UpdateStatusControl();
}

void TGetComboBox::UpdateStatusControl()
{
    if (!statusControl_) return;
    // A status column the item does not have, a box without columns or no current item all give an
    // empty text, which clears the control.
    QString text;
    if (MultiColumn && currentIndex() >= 0) {
        QStringList parts;
        SplitText(currentText(), parts, columnSep_);
        if (statusColumn_ < parts.size()) text = parts[statusColumn_];
    }
    if (auto* edit = qobject_cast<TGetEdit*>(statusControl_))
        edit->SetValue(TMValue(text));
    else
        statusControl_->setProperty("text", text);
}

void TGetComboBox::showPopup()
{
    if (DroppedWidth > 0) view()->setMinimumWidth(DroppedWidth);
    view()->installEventFilter(this);
    QComboBox::showPopup();
}

void TGetComboBox::hidePopup()
{
    QComboBox::hidePopup();
    SelectionChanged(true);
}

bool TGetComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Tab in the dropped list takes the item under the cursor, closes the list and moves on.
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            const int row = view()->currentIndex().row();
            // The list is still open, so this raises no check; hidePopup below checks the item
            // once, and the focus moves only after that.
            if (row >= 0) setCurrentIndex(row);
            hidePopup();
            const bool back = k->key() == Qt::Key_Backtab || mods == Qt::ShiftModifier;
            SendToParentForm(this, gmFocusNext, back ? 0 : 1);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

intptr_t TGetComboBox::GetFormMessage(TGetFormMsg&) { return 0; }

void TGetComboBox::keyPressEvent(QKeyEvent* e)
{
    // With the list open, Esc is left to Qt. Otherwise the form gets it, and it is accepted so
    // that it does not travel on to a dialog that would close on it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !Dropped()) {
        if (TKGetForm* form = GetParentGetForm(this)) form->DialogKey(Qt::Key_Escape, {});
        else SendToParentForm(this, gmDialogKey, Qt::Key_Escape, 0);
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TGetComboBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) mouseDown_ = true;
    QComboBox::mousePressEvent(e);
}

void TGetComboBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) mouseDown_ = false;
    QComboBox::mouseReleaseEvent(e);
}

void TGetComboBox::focusInEvent(QFocusEvent* e)
{
    // The focus coming back from the box's own list is no arrival.
    if (e->reason() == Qt::PopupFocusReason) {
        // acceptedIndex_ must stay as it was here: taking the current item now would accept a
        // choice not yet checked.
        QComboBox::focusInEvent(e);
        return;
    }
    acceptedIndex_ = currentIndex();
    // Opened from the event loop, once the focus change is complete; by then the focus may have
    // moved on or the list be open, hence the second test. A mouse arrival is left out, as the
    // click itself opens the list.
    if (e->reason() != Qt::MouseFocusReason && !mouseDown_ && DropOnFocus && !Dropped())
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !Dropped()) showPopup();
        });
    QComboBox::focusInEvent(e);
}

void TGetComboBox::changeEvent(QEvent* e)
{
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) SyncBuddyLabels(this);
}

void TGetComboBox::paintEvent(QPaintEvent* e)
{
    const auto columns = MultiColumn && currentIndex() >= 0
                             ? ComboColumnLayout(currentText(), columnSep_, ColumnsView,
                                                 ColumnsWidths)
                             : std::vector<TComboColumn>{};
    if (columns.empty()) {
        QComboBox::paintEvent(e);
        return;
    }
    // Only the frame and arrow come from the style; the text element, which would show the item
    // with its separators, is not drawn, and the columns take its place.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                            QStyle::SC_ComboBoxEditField, this);
    PaintColumns(&p, r, columns, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                 QPalette::ButtonText));
}

// --- button ------------------------------------------------------------------------------

TGetButton::TGetButton(QWidget* parent) : QPushButton(parent) { Init(); }

// A focus moving while the button goes (its dialog's controls giving up the focus as they die)
// must not reach it.
TGetButton::~TGetButton() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

TGetButton::TGetButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    Init();
}

void TGetButton::Init()
{
    setAutoDefault(false);
    // The press itself never takes the focus: the checks decide.
    setFocusPolicy(Qt::TabFocus);
    // Keyboard presses and click() arrive here; the mouse has its own road in mouseReleaseEvent,
    // which calls Press without the clicked signal.
    connect(this, &QPushButton::clicked, this, [this] {
        try {
            Press(false);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    });
    // The default look follows the button that answers Enter.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

void TGetButton::SetNoFocus(bool noFocus)
{
    // A repeated call must stop here: a second SetNoFocus(true) would save the NoFocus it set
    // itself, and the tab stop would be lost on the way back.
    if (noFocus_ == noFocus) return;
    noFocus_ = noFocus;
    if (noFocus) {
        savedTabStop_ = focusPolicy() != Qt::NoFocus;
        setFocusPolicy(Qt::NoFocus);
    } else {
        setFocusPolicy(savedTabStop_ ? Qt::TabFocus : Qt::NoFocus);
    }
}

bool TGetButton::ActiveDefault() const
{
    // A Get button exactly, not a descendant class, takes the Enter key over.
    const QWidget* focused = QApplication::focusWidget();
    if (focused && focused->metaObject() == &TGetButton::staticMetaObject) return focused == this;
    return isDefault();
}

void TGetButton::initStyleOption(QStyleOptionButton* option) const
{
    QPushButton::initStyleOption(option);
    if (ActiveDefault())
        option->features |= QStyleOptionButton::DefaultButton;
    else
        option->features &= ~QStyleOptionButton::DefaultButton;
}

bool TGetButton::CanFocus() const
{
    return isEnabled() && isVisibleTo(window()) && window()->isVisible();
}

void TGetButton::BitClick()
{
    QDialog* dialog = qobject_cast<QDialog*>(window());
    // The result is set before the handler runs, so that the handler can veto the closing: with
    // ModalResult 1, a handler that sets the result to 0 keeps the dialog open. With ModalResult 0
    // only OnClick runs.
    if (ModalResult != 0 && dialog) dialog->setResult(ModalResult);
    if (OnClick) OnClick(this);
    // The click's handler may take the result back, as with the class library's forms.
    if (ModalResult != 0 && dialog && dialog->result() == ModalResult) dialog->done(ModalResult);
}

bool TGetButton::Press(bool quiet)
{
    // A nonzero answer from the form is a refusal, and each step must pass before the next. The
    // result is true only when the whole closing sequence ran; a button without AutoClose returns
    // false even after its click.
    TKGetForm* form = GetParentGetForm(this);
    const int check = Cancel ? (quiet ? grCancelEditingQuietly : grCancelEditing) : grLeaveEditing;
    if (form && form->Request(check)) return false;
    if (!noFocus_) {
        if (!CanFocus()) return false;
        setFocus(Qt::OtherFocusReason);
    }
    if (!AutoClose) {
        BitClick();
        return false;
    }
    // This check comes before the click and the closing, so OnClick of a closing button runs only
    // after the form has accepted its data, or has passed the cancel check for a Cancel button.
    if (form && form->Request(Cancel ? grCancelCheck : grValidate)) return false;
    BitClick();
    if (form) form->Request(grCloseNow);
    return true;
}

intptr_t TGetButton::GetFormMessage(TGetFormMsg& msg)
{
    switch (msg.Msg) {
    case gmDefaultButton: return isDefault() ? ButtonAnswer(this) : 0;
    case gmCancelButton: return Cancel ? ButtonAnswer(this) : 0;
    case gmPressButton: return Press(false) ? 0 : 1;
    case gmPressButtonQuiet: return Press(true) ? 0 : 1;
    case gmEndKey:
        if (isDefault()) {
            TKGetForm* form = GetParentGetForm(this);
            if (form && !form->Request(grLeaveEditing) && !noFocus_) setFocus(Qt::OtherFocusReason);
        }
        return 0;
    case gmHomeKey:
        if (!First || noFocus_) return 0;
        setFocus(Qt::OtherFocusReason);
        return 1;
    case gmCmDialogKey: {
        if (msg.WParam == Qt::Key_Escape && msg.LParam == 0 && Cancel) {
            TKGetForm* form = GetParentGetForm(this);
            // Esc first ends the editing under way; with none it presses the button.
            if (hasFocus() || !form || form->Request(grCancelEditing) == 0) {
                if (!noFocus_ && CanFocus()) setFocus(Qt::OtherFocusReason);
                click();
            }
            // The key counts as handled even when the button was not pressed, so the same Esc is
            // reported as used up.
            return 1;
        }
        if ((msg.WParam == Qt::Key_Return || msg.WParam == Qt::Key_Enter) && ActiveDefault()) {
            if (CanFocus()) click();
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

void TGetButton::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_End || e->key() == Qt::Key_Home) {
        SendToParentForm(this, e->key() == Qt::Key_End ? gmEndKey : gmHomeKey);
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void TGetButton::mousePressEvent(QMouseEvent* e)
{
    // One press at a time over all Get buttons; captured_ marks the button that holds it, and the
    // base class is not called, so Qt's own press handling stays out.
    if (e->button() != Qt::LeftButton || g_buttonCapture) return;
    g_buttonCapture = captured_ = true;
    setDown(true);
}

void TGetButton::mouseMoveEvent(QMouseEvent* e)
{
    if (captured_) setDown(rect().contains(e->position().toPoint()));
}

void TGetButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !captured_) return;
    // Given up before Press, because a handler may open a dialog whose own Get buttons would
    // ignore the mouse while the flag is set.
    g_buttonCapture = captured_ = false;
    setDown(false);
    if (!rect().contains(e->position().toPoint())) return;
    try {
        Press(true);
    } catch (const std::exception& ex) {
        ShowAppException(ex);
    }
}

// Left empty because the base would pass the second press on to mousePressEvent; a double click
// thus presses once.
void TGetButton::mouseDoubleClickEvent(QMouseEvent*) {}

// --- radio group -------------------------------------------------------------------------

TGetRadioGroup::TGetRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { Click(id); });
}

void TGetRadioGroup::SetItems(const QStringList& items)
{
    items_ = items;
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        group_->addButton(b, i);
        buttons_.push_back(b);
    }
    LayOut();
    // The selection survives new items by its number: with 3 accepted, a list of two items leaves
    // none chosen and -1 accepted.
    ShowIndex(acceptedIndex_ < items.size() ? acceptedIndex_ : -1);
    acceptedIndex_ = GetItemIndex();
}

void TGetRadioGroup::SetColumns(int columns)
{
    columns_ = std::max(1, columns);
    LayOut();
}

void TGetRadioGroup::LayOut()
{
    auto* grid = static_cast<QGridLayout*>(layout());
    const int n = static_cast<int>(buttons_.size());
    // Fills column by column: five items in two columns give 3 rows, so item 3 starts the second
    // column and item 4 stands below it.
    const int rows = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) grid->addWidget(buttons_[i], rows ? i % rows : 0, rows ? i / rows : 0);
}

QRadioButton* TGetRadioGroup::Button(int index) const
{
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index] : nullptr;
}

int TGetRadioGroup::GetItemIndex() const { return group_->checkedId(); }

void TGetRadioGroup::ShowIndex(int index)
{
    if (QRadioButton* b = Button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group refuses to leave all its buttons unchecked, so the rule is lifted while
    // they are cleared.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
}

void TGetRadioGroup::SetItemIndexSilently(int index)
{
    ShowIndex(index);
    acceptedIndex_ = GetItemIndex();
}

void TGetRadioGroup::Click(int index)
{
    if (inClick_) return;
    inClick_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inClick_};
    // Qt has already checked the button when this runs, so a refusal must show acceptedIndex_
    // again. A handler may also steer the choice: a click on 2 with Value set to 0 and Apply kept
    // selects 0. ShowIndex raises no idClicked, so the correction is not checked again.
    int chosen = index;
    if (OnValid) {
        TValidInfo info;
        info.Value = TMValue(index);
        const bool ran = RunHandler([&] {
            OnValid(this, info);
            if (info.Apply) chosen = info.Value.AsInteger();
        });
        if (!ran || !info.Apply)
            chosen = acceptedIndex_;
        else
            modified_ = true;
    } else {
        modified_ = true;
    }
    ShowIndex(chosen);
    acceptedIndex_ = GetItemIndex();
}

// --- list view ---------------------------------------------------------------------------

bool TGetListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = QListWidget::edit(index, trigger, event);
    if (started) editing_ = index;
    return started;
}

void TGetListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::RevertModelCache && OnEditCancel && editing_.isValid()) {
        QString text;
        OnEditCancel(this, item(editing_.row()), text);
    }
    // Cleared before the base call, since that may open the editor of the next item, and edit()
    // then stores a new index that must not be wiped.
    editing_ = QPersistentModelIndex();
    QListWidget::closeEditor(editor, hint);
}
