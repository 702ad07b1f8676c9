/*
 * Keeps the controls placed on a designed form: selects, moves, resizes, names, numbers, saves and
 * deletes them. A list owns one wrapper per control and the wrapper owns the widget; the wrapper
 * receives the mouse and passes moves to the list, which carries them out for the whole selection.
 * A drag runs as begin, track, end: tracking changes outlines or frames, and the geometry is
 * written at the end. New controls arrive through a creator that attaches them to the list before
 * their name and bounds are set. The list's lookups by widget and by name must change together
 * with the list itself.
 */
#include "screenforms/forms/wiz_ctls.h"

#include "common/app_exception.h"
#include "common/free_name.h"
#include "platform/base/sysutils.h"
#include "screenforms/forms/wiz_corners.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/wiz_params.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QColor kOneSelected = Qt::black;
const QColor kSeveralSelected = Qt::gray;

// A grid step the divisions can take.
int Step(int step) { return step >= 1 ? step : TWizParams::kDefaultStep; }

// The windowed wizard siblings of a control in their tab order.
constexpr const char* kTabOrderProperty = "wizTabOrder";

// Collects the non-graphic controls under the same parent widget, sorted by their stored tab
// number. The sort is stable, so controls with equal numbers keep their order in the list. The
// result is empty when the control has no list, no widget or no parent.
std::vector<TWizCtl*> TabSiblings(const TWizCtl& control)
{
    std::vector<TWizCtl*> out;
    TWizCtls* list = control.List();
    QWidget* parent = control.Control() ? control.Control()->parentWidget() : nullptr;
    if (!list || !parent) return out;
    // Each number read once: a dynamic property is a search by name.
    std::vector<std::pair<int, TWizCtl*>> numbered;
    for (int i = 0; i < list->Count(); ++i) {
        TWizCtl* c = list->Item(i);
        if (!c->IsGraphic() && c->Control() && c->Control()->parentWidget() == parent)
            numbered.emplace_back(c->Control()->property(kTabOrderProperty).toInt(), c);
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(numbered.size());
    for (const auto& n : numbered) out.push_back(n.second);
    return out;
}

// How many windowed wizard controls share the control's parent, the control among them.
int TabSiblingCount(const TWizCtl& control)
{
    TWizCtls* list = control.List();
    QWidget* parent = control.Control() ? control.Control()->parentWidget() : nullptr;
    if (!list || !parent) return 0;
    int count = 0;
    for (int i = 0; i < list->Count(); ++i) {
        const TWizCtl* c = list->Item(i);
        if (!c->IsGraphic() && c->Control() && c->Control()->parentWidget() == parent) ++count;
    }
    return count;
}

// The focus chain of the siblings follows their numbers.
void Renumber(const std::vector<TWizCtl*>& ordered)
{
    // Whatever the numbers were, they come out as 0, 1, 2 and so on without gaps. The entries must
    // have a widget, which the callers' lists ensure.
    for (size_t i = 0; i < ordered.size(); ++i) ordered[i]->Control()->setProperty(kTabOrderProperty, int(i));
    // Qt chains only widgets that take the focus, which design-time controls do not: they
    // take it for the moment.
    for (size_t i = 1; i < ordered.size(); ++i) {
        QWidget* first = ordered[i - 1]->Control();
        QWidget* second = ordered[i]->Control();
        // Saved per pair and put back right after the chaining, so a design-time control set to
        // Qt::NoFocus refuses the focus again afterwards.
        const Qt::FocusPolicy a = first->focusPolicy();
        const Qt::FocusPolicy b = second->focusPolicy();
        first->setFocusPolicy(Qt::TabFocus);
        second->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(first, second);
        first->setFocusPolicy(a);
        second->setFocusPolicy(b);
    }
}

// Screen coordinates, so that controls under different parents can be compared with one rectangle
// and mapped to the surface.
QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The list picture of one kind and the controls that hold it.
struct TWCtlBitmap {
    int Count = 0;
    QPixmap Bitmap;
};

// One table for the whole process, built on first use: the lists of several designers count their
// users of a picture together.
QHash<QString, TWCtlBitmap>& Bitmaps()
{
    static QHash<QString, TWCtlBitmap> bitmaps;
    return bitmaps;
}

// Takes one user off the picture. When the last one goes, the entry is erased with its pixmap, and
// a later GetBitmap loads it again. A class that has no entry is ignored.
void ReleaseBitmap(const QString& className)
{
    auto it = Bitmaps().find(className);
    if (it == Bitmaps().end()) return;
    if (--it->Count <= 0) Bitmaps().erase(it);
}

}  // namespace

// ---- TWizCtl ----

TWizCtl::TWizCtl(QWidget* control, std::unique_ptr<TWCtlProp> props) : control_(control), props_(std::move(props))
{
    // A control given no property record gets the plain one, so a record exists from construction
    // on.
    if (!props_) props_ = std::make_unique<TWCtlProp>(*this);
}

// The handles go first because they stand around the widget deleted next. Deleting the widget
// takes its Qt children along, which is why TWizCtls::Delete removes the wrappers inside a
// container before the container.
TWizCtl::~TWizCtl()
{
    handles_.reset();
    delete control_.data();
}

// The base is given no record and makes the plain one for the moment; it is replaced here by the
// given record or by one that also knows the tab order.
TWizWinCtl::TWizWinCtl(QWidget* control, std::unique_ptr<TWCtlProp> props) : TWizCtl(control, nullptr)
{
    SetProps(props ? std::move(props) : std::make_unique<TWWinCtlProp>(*this));
}

// The picture is loaded at the first request for its class and shared from then on. A class
// without a picture of its own gets that of TWizCtl, stored under the class's own name.
QPixmap TWizCtl::GetBitmap()
{
    TWCtlBitmap& shared = Bitmaps()[ClassName()];
    if (shared.Bitmap.isNull()) {
        shared.Bitmap = QPixmap(QStringLiteral(":/wizard/BMP_") + ClassName() + QStringLiteral(".png"));
        if (shared.Bitmap.isNull()) shared.Bitmap = QPixmap(QStringLiteral(":/wizard/BMP_TWizCtl.png"));
    }
    // A control counts as one user however often it asks. The same flag tells the list on removal
    // whether there is a use to give back.
    if (!bitmapTaken_) {
        bitmapTaken_ = true;
        ++shared.Count;
    }
    return shared.Bitmap;
}

// Reads with value(), which leaves the table untouched for a class nobody has asked for;
// operator[] would insert an entry.
int TWizCtl::BitmapUsers(const QString& className) { return Bitmaps().value(className).Count; }

bool TWizCtl::Accepts(const QString&) const { return true; }

TWizCmd TWizCtl::GetCommand(int) const { return {}; }

// Zero lets NotifyAll go on to the next control; an override that answers anything else ends the
// round.
int TWizCtl::Notify(int, TWizCtl*, TWizCtl*) { return 0; }

// Null means there is no client widget here, and ClientAtPoint then asks the next control
// outwards.
QWidget* TWizCtl::ClientAt(const QPoint&) { return nullptr; }

QString TWizCtl::ControlText() const { return control_ ? control_->property("text").toString() : QString(); }

// Setting a property the widget does not declare would quietly create a dynamic one in Qt, so
// widgets without a text are left alone.
void TWizCtl::SetControlText(const QString& text)
{
    if (control_ && control_->property("text").isValid()) control_->setProperty("text", text);
}

// A repeated call with the same state returns at once and does not change whether the handles are
// shown; callers that need that use ShowHandles. The handles exist just while the control is
// selected and are built anew at the next selection.
void TWizCtl::Select(bool selected, bool showHandles)
{
    if (selected == selected_) return;
    selected_ = selected;
    if (selected) {
        if (list_ && list_->Background() && control_)
            handles_ = std::make_unique<TWizCorners>(list_->Background(), control_, *this);
        // The flag is already set, so the count includes this control: below 2 means it is the
        // sole one and its handles are black. With a second one selected, the whole selection
        // turns gray.
        if (list_) list_->SetSelectionColor(list_->SelectedCount() < 2 ? kOneSelected : kSeveralSelected);
        else SetHandleColor(kOneSelected);
        ShowHandles(showHandles);
    } else {
        handles_.reset();
        handlesShown_ = false;
        // This control no longer counts. When one is left of two, its handles go back from gray to
        // black.
        if (list_ && list_->SelectedCount() <= 1) list_->SetSelectionColor(kOneSelected);
    }
}

void TWizCtl::ShowHandles(bool shown)
{
    handlesShown_ = shown;
    if (handles_) handles_->SetShown(shown);
}

void TWizCtl::SetHandleColor(const QColor& color)
{
    handleColor_ = color;
    if (handles_) handles_->SetColor(color);
}

// Puts the widget under its container and makes it and its inner widgets deaf to mouse and focus.
// Qt hides a widget when its parent changes, so it has to be shown again afterwards.
void TWizCtl::AttachTo(QWidget* parent, TWizSurface* surface)
{
    surface_ = surface;
    if (!control_) return;
    control_->setParent(parent);
    // The designer, not the control, takes the mouse and the keys.
    const QList<QWidget*> inner = control_->findChildren<QWidget*>();
    for (QWidget* w : inner) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->setFocusPolicy(Qt::NoFocus);
    }
    control_->setAttribute(Qt::WA_TransparentForMouseEvents);
    control_->setFocusPolicy(Qt::NoFocus);
    // Graphic kinds go to the bottom of the stacking order, so that they do not cover their
    // windowed siblings.
    if (IsGraphic()) control_->lower();
}

// Finds the innermost wizard control under a point given in the coordinates of this control's
// parent. This control itself is not an answer: null means that no wizard control inside it lies
// there.
TWizCtl* TWizCtl::DeepestAt(const QPoint& point)
{
    if (!control_ || !list_) return nullptr;
    QWidget* level = control_;
    QPoint at = point - control_->pos();
    QWidget* found = nullptr;
    for (;;) {
        QWidget* next = nullptr;
        const QObjectList& children = level->children();
        // Qt stacks later children above earlier ones, so the backward walk meets the topmost
        // widget first.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            auto* child = qobject_cast<QWidget*>(*it);
            // Every design-time control is a widget of its own here, graphic kinds included,
            // so each is found and searched like a windowed one.
            if (!child || !child->isVisible() || !child->geometry().contains(at)) continue;
            next = child;
            break;
        }
        if (!next) break;
        // The point moves into the child's coordinates. With this control at (10, 10), the point
        // (35, 40) becomes (25, 30); a child at (20, 20) then sees (5, 10).
        at -= next->pos();
        found = next;
        level = next;
    }
    // The widget found may be an inner part of a composite control, so the walk goes back up to
    // the nearest widget that the list knows.
    for (QWidget* w = found; w && w != control_; w = w->parentWidget())
        if (TWizCtl* owner = list_->FindByControl(w)) return owner;
    return nullptr;
}

bool TWizCtl::IsContainerAt(const QPoint& point)
{
    TWizCtl* deepest = DeepestAt(point);
    return (deepest ? deepest : this)->IsContainer();
}

// Asks the controls from the innermost outwards for a client widget at the point, each in its own
// coordinates, and takes the first answer. This control is asked last, also when it stands in no
// list.
QWidget* TWizCtl::ClientAtPoint(const QPoint& point)
{
    const QPoint own = point - (control_ ? control_->pos() : QPoint());
    if (list_) {
        for (TWizCtl* c = DeepestAt(point); c && c != this;) {
            QWidget* w = c->Control();
            // A control standing directly on the background has no wizard control around it, so
            // the search outwards ends there.
            if (!w || w->parentWidget() == list_->Background()) break;
            if (QWidget* client = c->ClientAt(w->mapFrom(control_, own))) return client;
            c = list_->FindOwner(w->parentWidget());
        }
    }
    return ClientAt(own);
}

// Shift toggles the control in the selection and starts no drag. Otherwise the press settles the
// selection, lets the controls object through wnPressed, and begins a move of the selected ones.
void TWizCtl::LeftPress(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    if (surface_ && surface_->Widget()) surface_->Widget()->setFocus();
    if (modifiers & Qt::ShiftModifier) {
        Select(!selected_, true);
        return;
    }
    if (!list_) return;
    // A press on a member of a group of two or more leaves the selection as it is, so the group
    // can be dragged together. In the other cases this control becomes the sole selected one.
    if (list_->SelectedCount() < 2 || !selected_) list_->SetSelection(false, this, false);
    if (!selected_ || Moving) return;
    if (list_->NotifyAll(wnPressed, this) != 0) return;
    // Needed although the selection above was made without handles: a control that was selected
    // before kept its visible ones. EndMove shows them again.
    if (list_->SelectedCount() < 2) ShowHandles(false);
    list_->BeginMove(point);
    PressPoint = point;
}

void TWizCtl::MouseMove(const QPoint& point)
{
    if (Moving && list_) list_->MoveTo(point);
}

void TWizCtl::LeftRelease(const QPoint& point)
{
    // A release at the press point ends the move without applying it, so a plain click leaves the
    // geometry alone.
    if (Moving && list_) list_->EndMove(point != PressPoint);
}

void TWizCtl::DoubleClick()
{
    if (surface_ && surface_->Widget()) surface_->Widget()->setFocus();
    Notify(wnDoubleClick, this, nullptr);
}

// Opens the engine's context menu, extended by the control's own commands when it is the sole
// selected one. Other held buttons, modifier keys, a running move or a busy surface suppress it.
void TWizCtl::RightPress(const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (surface_ && surface_->Widget()) surface_->Widget()->setFocus();
    if (!list_ || Moving || buttons != Qt::RightButton || modifiers != Qt::NoModifier) return;
    if (surface_ && surface_->State() != kWizStateIdle) return;
    // The answer is not used here: unlike in LeftPress, a control cannot hold the menu back
    // through it.
    list_->NotifyAll(wnPressed, this);
    if (list_->SelectedCount() <= 1 || !selected_) list_->SetSelection(false, this, true);
    TWizEngine* engine = list_->Engine();
    QWidget* surfaceWidget = surface_ ? surface_->Widget() : nullptr;
    const QPoint atSurface = surfaceWidget ? surfaceWidget->mapFromGlobal(control_->mapToGlobal(point)) : point;
    QMenu* menu = engine ? engine->ContextMenu(atSurface) : nullptr;
    if (!menu || !selected_) return;
    if (list_->SelectedCount() == 1) {
        // The commands go behind the first entry, between two separators. For a menu A, B and
        // commands X, Y the result is A, separator, X, Y, separator, B: the first visible command
        // puts in the separator at 1 and moves the position to 2, and it ends at 4, in front of B.
        int position = 1;
        bool first = true;
        for (int i = 0;; ++i) {
            const TWizCmd command = GetCommand(i);
            if (command.End) break;
            if (command.Hidden) continue;
            const QList<QAction*> items = menu->actions();
            if (first) {
                QAction* separator = new QAction(menu);
                separator->setSeparator(true);
                menu->insertAction(items.value(1), separator);
                position = 2;
                first = false;
            }
            QAction* item = new QAction(command.Caption, menu);
            // An exception must not leave a slot and pass through Qt's event loop, so it is shown
            // here. The handler is copied into the lambda because the command itself is gone when
            // the user clicks.
            if (command.Handler)
                QObject::connect(item, &QAction::triggered, menu, [handler = command.Handler] {
                    try {
                        handler();
                    } catch (const std::exception& e) {
                        ShowAppException(e);
                    }
                });
            menu->insertAction(menu->actions().value(position), item);
            ++position;
        }
        const QList<QAction*> items = menu->actions();
        // The closing separator is left out when the commands end the menu or a separator already
        // follows.
        if (position < items.size() && !items[position]->isSeparator()) {
            QAction* separator = new QAction(menu);
            separator->setSeparator(true);
            menu->insertAction(items[position], separator);
        }
    }
    menu->popup(control_->mapToGlobal(point));
}

// ---- TWizStoredProps ----

void TWizStoredProps::Snapshot(const std::function<TPropValue(int code)>& current)
{
    // To be called once the stored values have been applied: it remembers what the object then
    // reports, which may differ from what was stored.
    for (TItem& item : items_) item.AsRead = current(item.Stored.Code);
}

// Returns the stored value until the object's own value differs from the snapshot. If 300 was
// stored and the object reported 255 after reading, 300 is returned while it still reports 255;
// after a change to 100, 100 is returned. An index outside the list gives an empty value.
TPropValue TWizStoredProps::At(int index, const std::function<TPropValue(int code)>& current) const
{
    if (index < 0 || index >= int(items_.size())) return {};
    const TItem& item = items_[size_t(index)];
    // A code the object does not answer is kept as stored.
    const TPropValue now = current(item.Stored.Code);
    if (now.IsEnd() || now.Code != item.Stored.Code || now == item.AsRead) return item.Stored;
    return now;
}

// ---- TWCtlProp ----

bool TWCtlProp::CheckName(const QString& name) const { return !name.trimmed().isEmpty(); }

// Throws on a blank name before anything is changed. A name held by another control of the list is
// replaced by a free one built from the display name, so the resulting name may differ from the
// one asked for.
void TWCtlProp::SetName(const QString& name)
{
    if (!CheckName(name)) throw Exception(T(WizText::EmptyName));
    TWizCtls* list = control_.List();
    QString result = name;
    if (list) {
        const TWizCtl* other = list->FindByName(name);
        if (other && other != &control_) result = list->FreeName(control_.DisplayName());
    }
    const QString text = control_.ControlText();
    if (text.isEmpty() || text == name) control_.SetControlText(result);
    // The index is keyed by name: the old entry has to go while name_ still holds the old name,
    // and the new one is made after the change.
    if (list) list->UnindexName(name_, &control_);
    name_ = result;
    if (list) list->IndexName(name_, &control_);
}

// Right and Bottom are the first coordinates past the control, not QRect::right() and bottom(),
// which are one less: x 10 and width 75 give Right 85. SetRect takes them the same way. Without a
// widget the edges keep their defaults.
TPropHeader TWCtlProp::GetRect() const
{
    TPropHeader h;
    if (const QWidget* w = control_.Control()) {
        const QRect g = w->geometry();
        h.Left = g.x();
        h.Top = g.y();
        h.Right = g.x() + g.width();
        h.Bottom = g.y() + g.height();
    }
    h.ClassName = ClassName();
    h.Name = name_;
    return h;
}

// Crossed edges give a size of 0, not a negative one. The handles are placed after the geometry
// because they stand around it, and the control hears of the change last.
void TWCtlProp::SetRect(const TPropHeader& rect)
{
    QWidget* w = control_.Control();
    if (!w) return;
    w->setGeometry(rect.Left, rect.Top, std::max(0, rect.Right - rect.Left), std::max(0, rect.Bottom - rect.Top));
    if (TWizCorners* handles = control_.Handles()) handles->PlaceAll();
    control_.Notify(wnBoundsChanged, &control_, nullptr);
}

void TWCtlProp::SetProp(const TPropValue& value)
{
    if (value.Code == kText) control_.SetControlText(value.Value.toString());
}

TPropValue TWCtlProp::GetPropByCode(int code) const
{
    // The text is read whole: a stored text longer than 255 characters stays as it is.
    if (code == kText) return TPropValue(uint16_t(kText), control_.ControlText());
    return {};
}

int TWCtlProp::CodeAt(int index) const { return index == 0 ? kText : ptEnd; }

TParentProp TWCtlProp::GetParentProp() const
{
    // The entry of the page the control stands on; the page kinds answer their pages through
    // GetPanelInfo, whose controls are their own records.
    TWizCtls* list = control_.List();
    QWidget* own = control_.Control();
    if (!list || !own) return {};
    // The search starts at the parent, since FindOwner would answer the control itself if it began
    // with its own widget.
    TWizCtl* owner = list->FindOwner(own->parentWidget());
    if (!owner) return {};
    for (int i = 0;; ++i) {
        const TPanelInfo page = owner->Props().GetPanelInfo(i);
        if (page.IsEmpty()) return {};
        if (page.Page == own->parentWidget()) return page.Entry;
    }
}

// Currency counts in ten-thousandths, so an edge at 85 has the Scaled value 850000.
std::array<Currency, 4> TWCtlProp::GetCoords() const
{
    const TPropHeader r = GetRect();
    return {Currency::FromDouble(r.Left), Currency::FromDouble(r.Top), Currency::FromDouble(r.Right),
            Currency::FromDouble(r.Bottom)};
}

void TWCtlProp::SetCoords(const std::array<Currency, 4>& coords)
{
    // Integer division drops the fraction towards zero: 12.75 is stored as 127500 and becomes 12.
    const auto whole = [](Currency c) { return int(c.Scaled / 10000); };
    TPropHeader r;
    r.Left = whole(coords[0]);
    r.Top = whole(coords[1]);
    r.Right = whole(coords[2]);
    r.Bottom = whole(coords[3]);
    SetRect(r);
}

Currency TWCtlProp::ParseCoord(const QString& text)
{
    return Currency::FromScaled(qint64(NameNumber(QStringView(text).trimmed())) * 10000);
}

QString TWCtlProp::FormatCoord(Currency value) { return QString::number(value.Scaled / 10000); }

// Shows the error itself, so a caller just has to keep the input open on false. Zero is accepted,
// a negative number is not.
bool TWCtlProp::CheckCoord(const QString& text)
{
    int value = 0;
    try {
        value = StrToInt(text.trimmed());
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    if (value < 0) {
        ShowAppException(Exception(T(WizText::NegativeCoord)));
        return false;
    }
    return true;
}

// ---- TWWinCtlProp ----

void TWWinCtlProp::SetProp(const TPropValue& value)
{
    if (value.Code != kTabOrder) return TWCtlProp::SetProp(value);
    QWidget* own = control_.Control();
    if (!own) return;
    const int wanted = std::max(0, value.Value.toInt());
    // A loaded form's numbers are taken as they come; the others make room.
    if (control_.Flags & 1) {
        own->setProperty(kTabOrderProperty, wanted);
        return;
    }
    // The control is taken out first, so the number wanted is a place among the others, and one
    // past the end means last. With A, B, C numbered 0, 1, 2, setting C to 0 gives C, A, B,
    // renumbered 0, 1, 2.
    std::vector<TWizCtl*> ordered = TabSiblings(control_);
    std::erase(ordered, &control_);
    ordered.insert(ordered.begin() + std::min<size_t>(size_t(wanted), ordered.size()), &control_);
    Renumber(ordered);
}

TPropValue TWWinCtlProp::GetPropByCode(int code) const
{
    if (code == kTabOrder)
        return TPropValue(uint16_t(kTabOrder), control_.Control() ? control_.Control()->property(kTabOrderProperty).toInt() : 0);
    return TWCtlProp::GetPropByCode(code);
}

// Puts the tab order in front of the inherited codes: index 0 is the tab order, 1 the text, 2 the
// end mark.
int TWWinCtlProp::CodeAt(int index) const { return index == 0 ? kTabOrder : TWCtlProp::CodeAt(index - 1); }

// ---- creators ----

void TEWizCtls::AddCtl(std::unique_ptr<TCreateCtl> ctl)
{
    // The control passes to the list here, while the record goes on pointing to it for the name,
    // bounds and properties set later. Other kinds of records go straight to the base.
    if (auto* record = dynamic_cast<TCWizCtl*>(ctl.get())) target_.AttachIn(Container, record->Release(), false);
    TCreateCtls::AddCtl(std::move(ctl));
}

// The record owns the control until it is released to the list; control_ stays as a plain pointer.
// Members are initialized in the order of their declaration, so owned_ must be declared before
// control_.
TCWizCtl::TCWizCtl(std::unique_ptr<TWizCtl> control) : owned_(std::move(control)), control_(owned_.get()) {}

TCWizCtl::~TCWizCtl() = default;

bool TCWizCtl::IsGraphic() const { return control_->IsGraphic(); }

void TCWizCtl::SetName(const QString& name) { control_->Props().SetName(name); }

void TCWizCtl::SetBounds(const TPropHeader& rect) { control_->Props().SetRect(rect); }

// The handles are widgets of the background, not children of the control, so they do not follow
// its visibility by themselves.
void TCWizCtl::SetVisible(bool visible)
{
    if (QWidget* w = control_->Control()) w->setVisible(visible);
    if (TWizCorners* handles = control_->Handles()) handles->UpdateVisible();
}

void TCWizCtl::SetProperty(const TPropValue& value) { control_->Props().SetProp(value); }

// ---- TWizCtls ----

TWizCtls::TWizCtls(TWizEngine* engine, TWizSurface* surface, QWidget* background)
    : engine_(engine), surface_(surface), background_(background)
{
}

// Clearing list_ first keeps the controls from calling back into a list that is being taken down.
// The pictures are given back here because the control's destructor does not do it.
TWizCtls::~TWizCtls()
{
    // The list goes with its designer: the controls leave without telling each other.
    for (auto& c : items_) {
        c->list_ = nullptr;
        if (c->bitmapTaken_) ReleaseBitmap(c->ClassName());
    }
    items_.clear();
}

int TWizCtls::SelectedCount() const
{
    return int(std::count_if(items_.begin(), items_.end(), [](const auto& c) { return c->IsSelected(); }));
}

TWizCtl* TWizCtls::FirstSelected() const
{
    for (const auto& c : items_)
        if (c->IsSelected()) return c.get();
    return nullptr;
}

// Gives the controls the state selected and the exception the opposite one, so (false, c, true)
// selects c alone. The exception comes last: by then the others are deselected and the count that
// decides the handle color is right. Updates are held back so the background does not repaint in
// between, and are switched on again just if they were on.
void TWizCtls::SetSelection(bool selected, TWizCtl* except, bool showHandles)
{
    const bool updates = background_ && background_->updatesEnabled();
    if (updates) background_->setUpdatesEnabled(false);
    for (const auto& c : items_)
        if (c.get() != except) c->Select(selected, showHandles);
    if (except) except->Select(!selected, showHandles);
    if (updates) background_->setUpdatesEnabled(true);
}

void TWizCtls::SetSelectionColor(const QColor& color)
{
    selectionColor_ = color;
    for (const auto& c : items_)
        if (c->IsSelected()) c->SetHandleColor(color);
}

// Selects the visible controls the band touches, even partly. A single one replaces the selection;
// several are added to it; a band that touches nothing leaves it unchanged.
void TWizCtls::SelectInRect(const QPoint& from, const QPoint& to)
{
    if (!background_) return;
    const QRect band = QRect(background_->mapToGlobal(from), background_->mapToGlobal(to)).normalized();
    std::vector<TWizCtl*> touched;
    for (const auto& c : items_)
        if (c->Control() && c->Control()->isVisible() && GlobalRect(c->Control()).intersects(band)) touched.push_back(c.get());
    if (touched.size() == 1) {
        SetSelection(false, touched.front(), true);
        return;
    }
    for (TWizCtl* c : touched) c->Select(true, true);
}

TWizCtl* TWizCtls::FindByControl(const QWidget* control) const
{
    return control ? byControl_.value(control, nullptr) : nullptr;
}

// The index answers directly while one control holds the name. When several share it, the list is
// searched so that the first in list order wins.
TWizCtl* TWizCtls::FindByName(const QString& name) const
{
    const auto it = byName_.constFind(name);
    if (it == byName_.cend() || it->empty()) return nullptr;
    if (it->size() == 1) return it->front();
    for (const auto& c : items_)
        if (c->Props().GetName() == name) return c.get();
    return nullptr;
}

// Starts with the widget itself, then goes up through its parents. Null means that it stands on
// the background or outside it with no wizard control around.
TWizCtl* TWizCtls::FindOwner(const QWidget* control) const
{
    for (const QWidget* w = control; w && w != background_; w = w->parentWidget())
        if (TWizCtl* owner = FindByControl(w)) return owner;
    return nullptr;
}

// Stops at the first answer other than 0 and returns it, so the controls after that one do not
// hear the message.
int TWizCtls::NotifyAll(int code, TWizCtl* first, TWizCtl* second)
{
    // A control may go while the others hear: walk the controls as they were.
    std::vector<TWizCtl*> controls;
    controls.reserve(items_.size());
    for (const auto& c : items_) controls.push_back(c.get());
    for (TWizCtl* c : controls)
        if (const int answer = c->Notify(code, first, second)) return answer;
    return 0;
}

// The largest number per base is kept, so adding many controls does not search the names each
// time; it is counted when missing or marked -1. With Edit1, Edit2 and Edit5 the next name is
// Edit6, as gaps are not filled.
QString TWizCtls::FreeName(const QString& base) const
{
    const QString stem = NameBase(base);
    auto it = largest_.find(stem);
    if (it == largest_.end() || *it < 0) {
        int largest = 0;
        for (auto n = byName_.cbegin(); n != byName_.cend(); ++n)
            if (n.key().startsWith(stem)) largest = std::max(largest, NameNumber(QStringView(n.key()).sliced(stem.size())));
        it = largest_.insert(stem, largest);
    }
    return stem + QString::number(*it + 1);
}

// Raises the known largest numbers that the new name exceeds. Entries marked -1 stay so, because
// their true value needs a full count in FreeName.
void TWizCtls::IndexName(const QString& name, TWizCtl* control)
{
    if (name.isEmpty()) return;
    byName_[name].push_back(control);
    for (auto it = largest_.begin(); it != largest_.end(); ++it)
        if (*it >= 0 && name.startsWith(it.key()))
            *it = std::max(*it, NameNumber(QStringView(name).sliced(it.key().size())));
}

void TWizCtls::UnindexName(const QString& name, TWizCtl* control)
{
    if (name.isEmpty()) return;
    auto found = byName_.find(name);
    if (found == byName_.end()) return;
    std::erase(*found, control);
    // While another control still holds the same name, its number is still in use and the largest
    // numbers stay valid.
    if (!found->empty()) return;
    byName_.erase(found);
    // The largest number of a base may have gone with the name: counted again when asked.
    for (auto it = largest_.begin(); it != largest_.end(); ++it)
        if (*it >= 0 && name.startsWith(it.key()) && NameNumber(QStringView(name).sliced(it.key().size())) >= *it)
            *it = -1;
}

// The grid is laid from the press point, not from the form's origin, so controls move by whole
// steps and keep their offset to each other. The division cuts towards zero: press 10, point 27
// and step 8 give -17 / 8 = -2, hence 26. Step keeps the divisor at 1 or more.
QPoint TWizCtls::SnappedFromPress(const QPoint& point) const
{
    const TWizParams& params = WizParams();
    const int gx = Step(params.GridX);
    const int gy = Step(params.GridY);
    return QPoint(pressPoint_.x() - gx * ((pressPoint_.x() - point.x()) / gx),
                  pressPoint_.y() - gy * ((pressPoint_.y() - point.y()) / gy));
}

// Creates a control by class name and brings it to its name, bounds and visibility. Null means
// that the owner of the container does not accept the class, which is asked before anything is
// made. A record that is no wizard control is returned as it is.
TCreateCtl* TWizCtls::Add(TEWizCtls& creator, QWidget* container, const QString& className, const TPropHeader& rect,
                          bool snapX, bool snapY, const QString& name, bool visible)
{
    if (TWizCtl* owner = FindOwner(container); owner && !owner->Accepts(className)) return nullptr;
    // AddCtl of the creator reads the container while the control is being made. It is cleared on
    // both ways out, so a later creation does not land in this one.
    creator.Container = container;
    TCreateCtl* record = nullptr;
    try {
        record = CreateWizCtlByClass(creator, className, name);
    } catch (...) {
        creator.Container = nullptr;
        throw;
    }
    creator.Container = nullptr;
    auto* made = dynamic_cast<TCWizCtl*>(record);
    if (!made) return record;
    TWizCtl* control = made->Control();
    made->SetName(name.isEmpty() ? FreeName(control->DisplayName()) : name);

    TPropHeader r = rect;
    // Snapping shifts both edges alike and so keeps the size: with the press at 0 and step 8,
    // edges 13 and 88 become 8 and 83.
    const QPoint snapped = SnappedFromPress(QPoint(rect.Left, rect.Top));
    if (snapX) {
        r.Right += snapped.x() - r.Left;
        r.Left = snapped.x();
    }
    if (snapY) {
        r.Bottom += snapped.y() - r.Top;
        r.Top = snapped.y();
    }
    const TWizParams& params = WizParams();
    // A rectangle below one grid step in either direction is taken as no size at all; such a
    // control keeps the size its widget was made with.
    if (control->KeepsOwnSize() && (r.Right - r.Left < Step(params.GridX) || r.Bottom - r.Top < Step(params.GridY))) {
        const QSize own = control->Control() ? control->Control()->size() : QSize();
        r.Right = r.Left + own.width();
        r.Bottom = r.Top + own.height();
    }
    made->SetBounds(r);
    // Attaching the widget to its parent has hidden it, so it must be shown explicitly.
    made->SetVisible(visible);
    return record;
}

TWizCtl* TWizCtls::AddNew(QWidget*, const QString&, const TPropHeader&, bool, bool, const QString&, bool)
{
    return nullptr;
}

// Takes ownership and enters the control in the list, the widget lookup and the name index. A null
// container means the background, and then no wnChildAdded is sent.
void TWizCtls::AttachIn(QWidget* container, std::unique_ptr<TWizCtl> control, bool select)
{
    TWizCtl* ctl = control.get();
    ctl->AttachTo(container ? container : background_, surface_);
    ctl->list_ = this;
    // Needs list_ set and the control not yet in items_: the count is then that of the siblings
    // already there, so the first gets 0 and the second 1.
    if (!ctl->IsGraphic() && ctl->Control())
        ctl->Control()->setProperty(kTabOrderProperty, TabSiblingCount(*ctl));
    items_.push_back(std::move(control));
    if (ctl->Control()) byControl_.insert(ctl->Control(), ctl);
    IndexName(ctl->Props().GetName(), ctl);
    ctl->Added();
    if (container) NotifyAll(wnChildAdded, FindOwner(container), ctl);
    if (select) SetSelection(false, ctl, true);
    FocusSurface();
}

// Finds the outermost wizard controls in the container, topmost first. The deep search passes
// through plain widgets but stops at a wizard control, so controls nested in one that was found
// are not listed.
void TWizCtls::CollectChildren(QWidget* container, std::vector<TWizCtl*>& found, bool deep) const
{
    if (!container) return;
    const QObjectList& children = container->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child) continue;
        if (TWizCtl* owner = FindByControl(child)) found.push_back(owner);
        else if (deep) CollectChildren(child, found, true);
    }
}

bool TWizCtls::HasWizardControls(QWidget* container) const
{
    std::vector<TWizCtl*> found;
    CollectChildren(container, found, true);
    return !found.empty();
}

// The contents go first, because deleting the widget would take the child widgets along and leave
// their wrappers in the list. The control is still listed and indexed while the others hear
// wnDestroyed.
void TWizCtls::Delete(TWizCtl* control)
{
    DeleteChildren(control->Control());
    // Looked up after the children are gone, since erasing them moves the elements of items_ and
    // would invalidate an earlier iterator.
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& c) { return c.get() == control; });
    if (it == items_.end()) return;
    NotifyAll(wnDestroyed, control);
    UnindexName(control->Props().GetName(), control);
    byControl_.remove(control->Control());
    if (control->bitmapTaken_) ReleaseBitmap(control->ClassName());
    std::unique_ptr<TWizCtl> gone = std::move(*it);
    items_.erase(it);
    gone->list_ = nullptr;
    gone.reset();
    MarkModified();
    FocusSurface();
}

// Takes the outermost controls; Delete calls back here for what is inside each of them, so the two
// work through the nesting together.
void TWizCtls::DeleteChildren(QWidget* container)
{
    std::vector<TWizCtl*> children;
    CollectChildren(container, children, true);
    for (TWizCtl* c : children)
        if (FindByControl(c->Control())) Delete(c);
}

void TWizCtls::DeleteControls(bool selectedOnly)
{
    // Guarded widget pointers, not wrappers: they turn null when a widget goes with its container,
    // whereas a pointer to its wrapper would dangle.
    std::vector<QPointer<QWidget>> doomed;
    for (const auto& c : items_)
        if (!selectedOnly || c->IsSelected()) doomed.emplace_back(c->Control());
    bool any = false;
    for (const QPointer<QWidget>& w : doomed) {
        // A control inside one deleted before went with it.
        if (TWizCtl* c = w ? FindByControl(w) : nullptr) {
            Delete(c);
            any = true;
        }
    }
    if (any) MarkModified();
}

// Records for the selected controls where the move starts. The start outline is kept apart from
// the current one, so later steps are reckoned from the start and rounding does not add up.
void TWizCtls::BeginMove(const QPoint& point)
{
    pressPoint_ = point;
    moving_ = true;
    if (surface_) surface_->TrackingChanged(true);
    QWidget* surface = surface_ ? surface_->Widget() : nullptr;
    for (const auto& c : items_) {
        if (!c->IsSelected() || !c->Control()) continue;
        c->Moving = true;
        c->OutlineDrawn = false;
        c->MoveOrigin = point;
        const QRect g = GlobalRect(c->Control());
        // In surface coordinates, since the outlines of controls in different containers are held
        // against the one surface rectangle.
        c->Outline = surface ? QRect(surface->mapFromGlobal(g.topLeft()), g.size()) : c->Control()->geometry();
        c->moveStart_ = c->Outline;
    }
}

// Moves just the outlines; the widgets stay until EndMove. The first pass gathers a common
// correction that holds the group on the surface, the second applies it to the moving controls
// alike, so their distances stay.
void TWizCtls::MoveTo(const QPoint& point)
{
    QPoint to = WizParams().AlignToGrid ? SnappedFromPress(point) : point;
    QWidget* surface = surface_ ? surface_->Widget() : nullptr;
    const QRect client = surface ? surface->rect() : QRect();
    int dx = 0;
    int dy = 0;
    for (const auto& c : items_) {
        if (!c->Moving || client.isNull()) continue;
        // Includes the correction found so far. On a surface 400 high, an outline at 350 with
        // height 40 dragged down by 30 would end at 420; dy becomes -20 and the whole group moves
        // by 10.
        const QRect moved = c->moveStart_.translated(to.x() + dx - c->MoveOrigin.x(), to.y() + dy - c->MoveOrigin.y());
        if (moved.top() < client.top()) dy += client.top() - moved.top();
        else if (moved.top() + moved.height() > client.top() + client.height())
            dy += client.top() + client.height() - (moved.top() + moved.height());
        if (moved.left() < client.left()) dx += client.left() - moved.left();
        else if (moved.left() + moved.width() > client.left() + client.width())
            dx += client.left() + client.width() - (moved.left() + moved.width());
    }
    to += QPoint(dx, dy);
    for (const auto& c : items_) {
        if (!c->Moving) continue;
        c->Outline = c->moveStart_.translated(to.x() - c->MoveOrigin.x(), to.y() - c->MoveOrigin.y());
        c->OutlineDrawn = true;
    }
    if (surface) surface->update();
}

// Writes the outlines to the controls if asked, and clears the moving state in both cases, so it
// also serves to call a move off.
void TWizCtls::EndMove(bool apply)
{
    QWidget* surface = surface_ ? surface_->Widget() : nullptr;
    const bool updates = background_ && background_->updatesEnabled();
    if (updates) background_->setUpdatesEnabled(false);
    for (const auto& c : items_) {
        if (!c->Moving) continue;
        c->OutlineDrawn = false;
        if (apply && c->Control() && c->Outline != c->moveStart_) {
            QWidget* parent = c->Control()->parentWidget();
            // The outline is in surface coordinates but the geometry counts from the control's
            // parent, which may be a container, so the corner goes by way of the screen.
            const QPoint global = surface ? surface->mapToGlobal(c->Outline.topLeft()) : c->Outline.topLeft();
            const QPoint at = parent && surface ? parent->mapFromGlobal(global) : c->Outline.topLeft();
            TPropHeader r;
            r.Left = at.x();
            r.Top = at.y();
            r.Right = at.x() + c->Outline.width();
            r.Bottom = at.y() + c->Outline.height();
            c->Props().SetRect(r);
        }
        c->Moving = false;
        if (c->Handles()) c->Handles()->PlaceAll();
        // Brings back the handles that LeftPress hid when a single control was dragged.
        c->ShowHandles(true);
    }
    if (updates) background_->setUpdatesEnabled(true);
    moving_ = false;
    if (surface_) surface_->TrackingChanged(false);
    if (surface) surface->update();
    if (apply) MarkModified();
}

// The press point becomes the origin of the grid for ResizeTo. The same handle index is dragged on
// the selected controls, so they all pull the same edges.
void TWizCtls::BeginResize(int index, const QPoint& point)
{
    pressPoint_ = point;
    resizing_ = true;
    if (surface_) surface_->TrackingChanged(true);
    for (const auto& c : items_)
        if (c->IsSelected() && c->Handles()) c->Handles()->BeginDrag(index, point);
}

void TWizCtls::ResizeTo(int index, const QPoint& point)
{
    if (!resizing_) return;
    QPoint to = WizParams().AlignToGrid ? SnappedFromPress(point) : point;
    // Each control in turn may pull the point back so that its frame stays on the background;
    // then every frame follows the point all of them allow.
    for (const auto& c : items_) {
        if (!c->IsSelected() || !c->Handles()) continue;
        int x = to.x();
        int y = to.y();
        c->Handles()->TrackDrag(false, index, x, y);
        // In clamp mode x and y go in as the point and come back as a correction, hence the sum.
        // The next control is asked about the point already corrected.
        to += QPoint(x, y);
    }
    for (const auto& c : items_) {
        if (!c->IsSelected() || !c->Handles()) continue;
        int x = to.x();
        int y = to.y();
        c->Handles()->TrackDrag(true, index, x, y);
    }
}

// Does nothing without a running resize. The geometry is compared before and after, so the form
// counts as modified only if a control really changed.
void TWizCtls::EndResize(bool apply)
{
    if (!resizing_) return;
    const bool updates = background_ && background_->updatesEnabled();
    if (updates) background_->setUpdatesEnabled(false);
    bool changed = false;
    for (const auto& c : items_) {
        if (!c->IsSelected() || !c->Handles() || !c->Control()) continue;
        const QRect before = c->Control()->geometry();
        c->Handles()->EndDrag(apply);
        changed = changed || c->Control()->geometry() != before;
    }
    if (updates) background_->setUpdatesEnabled(true);
    resizing_ = false;
    if (surface_) surface_->TrackingChanged(false);
    // A release where the press was changes no control and leaves the form as it was.
    if (apply && changed) MarkModified();
}

// Design-time controls refuse the focus, so the surface has to hold it for the keys to reach the
// designer.
void TWizCtls::FocusSurface() const
{
    if (QWidget* surface = surface_ ? surface_->Widget() : nullptr) surface->setFocus();
}

void TWizCtls::MarkModified()
{
    if (engine_) engine_->SetModified(true);
}
