/*
 * Runs the design surface of a form: a widget laid over a base that holds the controls, so that
 * mouse and keys reach the surface and not the controls. A press finds the control below the point
 * and is forwarded to it in its own coordinates, the target being kept for the moves and release
 * that follow; a press on bare form starts a band, which selects or places a control when
 * released. The band flags, the state number and the captured target are shared by the handlers,
 * which test them in a fixed order. Bands, outlines and resize frames are drawn by the surface,
 * the grid by the base. The base is made after the surface and needs the surface's parent to
 * exist, so methods here allow for its absence. Form properties pass through a separate object
 * that reads and sets the live widget.
 */
#include "screenforms/forms/wiz_panel.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "screenforms/forms/wiz_corners.h"
#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/wiz_params.h"
#include "tableforms/m_bases.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mesto.h"
#include "common/value_type.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Also the smallest width and height SetRect gives a form.
constexpr int kGripSize = 10;
constexpr int kFrameWidth = 2;
constexpr int kNewWidth = 500;
constexpr int kNewHeight = 300;

// Property codes a dropped place sets.
constexpr uint16_t kPlace = 419;
constexpr uint16_t kModalResult = 161;
constexpr uint16_t kFocusControl = 117;
constexpr int kCommandResult = 108;

// The frame two pixels wide between two corners, as the band, an outline and a resize frame
// are drawn: its left, bottom, top and right strips.
void PaintFrame(QPainter& p, QPoint a, QPoint b)
{
    // The corners may come in any order. The strips meet without overlapping, and the frame
    // reaches one pixel past the second corner: for (10,20) and (110,70) the left strip covers x
    // 10 to 11 and y 20 to 69, the bottom one x 10 to 111 and y 70 to 71, the top one x 12 to 109,
    // and the right one x 110 to 111.
    const int x0 = std::min(a.x(), b.x());
    const int y0 = std::min(a.y(), b.y());
    const int x1 = std::max(a.x(), b.x());
    const int y1 = std::max(a.y(), b.y());
    const QColor ink = Qt::black;
    p.fillRect(QRect(x0, y0, kFrameWidth, y1 - y0), ink);
    p.fillRect(QRect(x0, y1, x1 - x0 + kFrameWidth, kFrameWidth), ink);
    p.fillRect(QRect(x0 + kFrameWidth, y0, x1 - x0 - kFrameWidth, kFrameWidth), ink);
    p.fillRect(QRect(x1, y0, kFrameWidth, y1 - y0), ink);
}

// The grip's frame over the designer's scroll area: it may reach beyond the form.
class TFrameOverlay final : public QWidget {
public:
    explicit TFrameOverlay(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("WizGripFrame"));
        // Mouse events pass to what lies below, so the overlay does not get in the way of the drag
        // it shows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The frame's corners in the overlay's parent.
    void SetFrame(const QRect& frame)
    {
        frame_ = frame;
        // Dragging past the origin turns the rectangle inside out, and normalizing gives the
        // widget a positive size again. The extra pixels leave room for the right and bottom
        // strips, which lie beyond the second corner.
        setGeometry(frame.normalized().adjusted(0, 0, kFrameWidth + 1, kFrameWidth + 1));
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The overlay already stands at the frame's top left, so painting starts from zero. A
        // rectangle with corners 0 and 500 is 501 wide, hence the one taken off to get the second
        // corner back.
        const QRect n = frame_.normalized();
        PaintFrame(p, QPoint(0, 0), QPoint(n.width() - 1, n.height() - 1));
    }

private:
    QRect frame_;
};

// Runs a command of the surface; an error is shown and goes no further.
template <class F>
void Run(F&& f)
{
    // Qt does not support exceptions that leave an event handler, so commands that may throw have
    // to be stopped here. Only types derived from std::exception are caught.
    try {
        f();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool PointInRectInclusive(const QRect& r, const QPoint& p)
{
    // The far edges count as inside: a width of 500 at left 0 accepts x from 0 to 500, where
    // QRect::contains would stop at 499. Clamp uses the same limits.
    return r.left() <= p.x() && p.x() <= r.left() + r.width() && r.top() <= p.y() && p.y() <= r.top() + r.height();
}

QPoint Clamp(const QPoint& p, const QRect& r)
{
    return QPoint(std::clamp(p.x(), r.left(), r.left() + r.width()), std::clamp(p.y(), r.top(), r.top() + r.height()));
}

}  // namespace

// ---- TWPanelProp ----

QString TWPanelProp::GetName() const
{
    // The name is not stored here: the designer's window title is the only place it is kept.
    // Without a surface or an engine it reads as empty, and SetName drops what it is given.
    return Surface && Surface->Engine() ? Surface->Engine()->windowTitle() : QString();
}

void TWPanelProp::SetName(const QString& name)
{
    if (Surface && Surface->Engine()) Surface->Engine()->setWindowTitle(name);
}

TPropHeader TWPanelProp::GetRect() const
{
    TPropHeader h;
    // The origin is the remembered one, while the size is read from the live widget. Right and
    // Bottom are left plus width and top plus height, so a form 500 wide at origin 0 gives Right
    // 500.
    h.Left = originLeft_;
    h.Top = originTop_;
    h.Right = originLeft_ + (Surface ? Surface->width() : 0);
    h.Bottom = originTop_ + (Surface ? Surface->height() : 0);
    return h;
}

void TWPanelProp::SetRect(const TPropHeader& rect)
{
    // The origin is only stored and does not move the widget. It is kept even without a surface,
    // whereas the size is then lost.
    originLeft_ = rect.Left;
    originTop_ = rect.Top;
    if (!Surface) return;
    // A form smaller than its grip could not be taken hold of again.
    Surface->resize(std::max(kGripSize, rect.Right - rect.Left), std::max(kGripSize, rect.Bottom - rect.Top));
    // The grip sits in the bottom right corner and would stay at the old one after a resize.
    if (Surface->Grip()) Surface->Grip()->Place();
}

void TWPanelProp::SetProp(const TPropValue& value)
{
    // Codes other than these five are ignored without an error.
    switch (value.Code) {
    case kCentre: SetCentre(value.Value.toBool()); break;
    case kTableAlias: tableAlias_ = value.Value.toString(); break;
    case kVerFrom: verFrom_ = value.Value.toString(); break;
    case kVerTo: verTo_ = value.Value.toString(); break;
    case kDescription: description_ = value.Value.toString(); break;
    default: break;
    }
}

TPropValue TWPanelProp::GetProp(int index) const
{
    // The index order is relied on by GetPropByCode, which turns a code into one of these numbers,
    // so both must change together. An index outside 0 to 4 gives an empty value.
    switch (index) {
    case 0: return TPropValue(kCentre, centre_);
    case 1: return TPropValue(kTableAlias, tableAlias_);
    case 2: return TPropValue(kVerFrom, verFrom_);
    case 3: return TPropValue(kVerTo, verTo_);
    case 4: return TPropValue(kDescription, description_);
    default: return {};
    }
}

TPropValue TWPanelProp::GetPropByCode(int code) const
{
    switch (code) {
    case kCentre: return GetProp(0);
    case kTableAlias: return GetProp(1);
    case kVerFrom: return GetProp(2);
    case kVerTo: return GetProp(3);
    case kDescription: return GetProp(4);
    default: return {};
    }
}

// ---- TWizBase ----

TWizBase::TWizBase(TWizPanel* surface) : QWidget(surface->parentWidget()), surface_(surface)
{
    setObjectName(QStringLiteral("WizBase"));
    // Qt need not erase the background first, because each path through paintEvent fills the whole
    // clip.
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface->base_ = this;
    // The base is a sibling of the surface in the same holder. It is sized first and then put
    // below, so that the surface covers it and receives the mouse.
    FitToSurface();
    lower();
    surface->raise();
    show();
}

// Both widgets have the same parent, so the surface's geometry can be taken over unchanged. It
// must be called again after each resize of the surface.
void TWizBase::FitToSurface() { setGeometry(surface_->geometry()); }

void TWizBase::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    const QRect clip = event->rect();
    const TWizParams& params = WizParams();
    if (!params.ShowGrid) {
        p.fillRect(clip, face);
        return;
    }
    // A step of zero would divide by zero below and keep the row loop from advancing.
    const int gx = std::max(1, params.GridX);
    const int gy = std::max(1, params.GridY);
    // With a step of one in both directions every pixel is a grid point, so a plain black fill
    // gives the same picture.
    if (gx == 1 && gy == 1) {
        p.fillRect(clip, Qt::black);
        return;
    }
    // The form colour over the area, then the rows of grid points copied from one row made
    // once: a black point at every grid step across the whole width.
    p.fillRect(clip, face);
    const qreal ratio = devicePixelRatioF();
    // The width is rounded up to whole grid steps: 500 with a step of 8 gives 63 steps, 504
    // pixels. The row thus covers the full width of the base.
    const int rowWidth = gx * ((width() + gx - 1) / gx);
    // The row is kept between paints and made anew when the grid step, the form colour, the width
    // or the screen's pixel ratio differs from those it was drawn with.
    if (cell_.isNull() || cellStep_ != QSize(gx, gy) || cellFace_ != face ||
        cell_.deviceIndependentSize().width() != rowWidth || cell_.devicePixelRatio() != ratio) {
        cell_ = QPixmap(QSize(rowWidth, 1) * ratio);
        cell_.setDevicePixelRatio(ratio);
        cell_.fill(face);
        QPainter row(&cell_);
        row.setPen(Qt::black);
        for (int x = 0; x < rowWidth; x += gx) row.drawPoint(x, 0);
        cellStep_ = QSize(gx, gy);
        cellFace_ = face;
    }
    const int right = std::min(clip.x() + clip.width(), rowWidth);
    if (right <= clip.x()) return;
    const QRect source(clip.x(), 0, right - clip.x(), 1);
    // Rows start from a multiple of the step, so a partial repaint lines up with the rest. A clip
    // from y 13 with step 8 starts at 8, which is skipped as lying above the clip, and draws first
    // at 16.
    for (int y = clip.y() - clip.y() % gy; y < clip.y() + clip.height(); y += gy)
        if (y >= clip.y()) p.drawPixmap(QPoint(clip.x(), y), cell_, source);
}

// ---- TWPCorner ----

TWPCorner::TWPCorner(TWizPanel* surface) : QWidget(surface), surface_(surface)
{
    setObjectName(QStringLiteral("WPCorner"));
    setCursor(Qt::SizeFDiagCursor);
    // Clicking the grip must not take the focus, since the keys are handled by the surface.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    Place();
    show();
}

void TWPCorner::Place()
{
    // On a form of 500 by 300 the grip stands at (490, 290). It is raised to stay above the
    // surface's other children.
    setGeometry(surface_->width() - kGripSize, surface_->height() - kGripSize, kGripSize, kGripSize);
    raise();
}

void TWPCorner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::gray);
}

void TWPCorner::ShowFrame()
{
    // The scroll area's viewport is preferred because a child of the surface would be cut off at
    // the form's edge. Without one the surface's parent serves.
    QWidget* area = surface_->Engine() && surface_->Engine()->sbWiz ? surface_->Engine()->sbWiz->viewport()
                                                                    : surface_->parentWidget();
    if (!area) return;
    if (!frame_) frame_ = new TFrameOverlay(area);
    auto* overlay = static_cast<TFrameOverlay*>(frame_.data());
    // Going through global coordinates takes the current scroll position into account. DragRect
    // itself stays relative to the surface.
    const QPoint origin = area->mapFromGlobal(surface_->mapToGlobal(QPoint(0, 0)));
    overlay->SetFrame(DragRect.translated(origin));
    FrameDrawn = true;
}

void TWPCorner::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The point is in the grip's coordinates. The grip stays still until the release, so later
    // differences from this point are the mouse's travel.
    PressPoint = event->position().toPoint();
    Dragging = true;
    // Built from two points, so the bottom right corner holds the width and height themselves and
    // not one less.
    DragRect = QRect(QPoint(0, 0), QPoint(surface_->width(), surface_->height()));
    ShowFrame();
}

// The second press of a quick pair arrives as a double click; without this it would not start a
// drag.
void TWPCorner::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TWPCorner::mouseMoveEvent(QMouseEvent* event)
{
    if (!Dragging) return;
    const QPoint at = event->position().toPoint();
    // Pressed at (4,4) on a form of 500 by 300 and moved to (34,14), the second corner becomes
    // (530,310). The form itself is not resized yet.
    DragRect = QRect(DragRect.topLeft(), QPoint(surface_->width() + at.x() - PressPoint.x(),
                                                surface_->height() + at.y() - PressPoint.y()));
    ShowFrame();
}

void TWPCorner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !Dragging) return;
    if (frame_) frame_->hide();
    Dragging = false;
    FrameDrawn = false;
    TPropHeader r;
    // The first corner is always (0,0) here. Without any travel the second corner is still the old
    // width and height, so the form keeps its size.
    r.Left = DragRect.left();
    r.Top = DragRect.top();
    // The rectangle is kept as its corners: right and bottom are the second corner.
    r.Right = DragRect.bottomRight().x();
    r.Bottom = DragRect.bottomRight().y();
    surface_->Props().SetRect(r);
    Place();
    if (surface_->Engine()) surface_->Engine()->SetModified(true);
}

// ---- TWizPanel ----

TWizPanel::TWizPanel(std::unique_ptr<TWPanelProp> props, TWizEngine* engine)
    : props_(props ? std::move(props) : std::make_unique<TWPanelProp>()), engine_(engine)
{
    setObjectName(QStringLiteral("WizPanel"));
    // The holder stands between the scroll area and the surface so that the base can lie beside
    // the surface under one parent. The scroll area takes ownership of it, and the surface goes
    // with it.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("WizHolder"));
    setParent(holder);
    if (engine && engine->sbWiz) engine->sbWiz->setWidget(holder);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    OpenSurfaces().Add(this);
    // The link must be set before the name and bounds are, since those setters act through the
    // surface. They overwrite what the given properties held with the values of a new form.
    props_->Surface = this;
    props_->SetName(T(WizText::NoName));
    props_->SetCentre(true);
    // Made before SetRect, which moves the grip to the corner of the new size.
    grip_ = new TWPCorner(this);
    TPropHeader bounds;
    bounds.Right = kNewWidth;
    bounds.Bottom = kNewHeight;
    props_->SetRect(bounds);
    move(0, 0);
    show();
    // The surface is the designer's active control: keys reach it from the start.
    setFocus();
}

TWizPanel::~TWizPanel()
{
    OpenSurfaces().Remove(this);
    // The properties outlive this body by a little, and with the link cleared their methods no
    // longer touch the surface.
    props_->Surface = nullptr;
}

TWizCtls* TWizPanel::Ctls() const { return engine_ ? engine_->Ctls.get() : nullptr; }

void TWizPanel::SetPlacingCursor(const QCursor& cursor)
{
    // Kept apart from the widget's own cursor because mouseMoveEvent replaces that with the cursor
    // of the control under the mouse and has to restore this one over bare form.
    PlacingCursor = cursor;
    setCursor(cursor);
}

void TWizPanel::SetState(int state)
{
    // Stored before the controls are told, so that they find the new state when they ask for it.
    state_ = state;
    if (TWizCtls* ctls = Ctls()) ctls->NotifyAll(wnStateChanged);
}

void TWizPanel::RefreshBase()
{
    if (base_) base_->update();
}

void TWizPanel::TrackingChanged(bool tracking)
{
    // While tracking, the surface paints a picture of the base and its controls and is marked
    // opaque, so that moving an outline does not repaint every control below. Changes to the
    // controls are not seen until tracking ends, when the empty picture makes the surface
    // transparent again.
    tracked_ = tracking && base_ && isVisible() ? base_->grab() : QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, !tracked_.isNull());
    update();
}

QWidget* TWizPanel::ControlAt(const QPoint& point) const
{
    if (!base_) return nullptr;
    const QPoint at = base_->mapFromGlobal(mapToGlobal(point));
    const QObjectList& children = base_->children();
    // Children are listed from bottom to top, so walking backwards finds the topmost first. Only
    // direct children of the base are tried; a control nested in a container is found by the
    // callers through DeepestAt.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            auto* child = qobject_cast<QWidget*>(*it);
            if (!child || !child->isVisible()) continue;
            // The handles first: they stick out over their controls and their neighbours.
            if ((qobject_cast<TWizCorner*>(child) != nullptr) != (pass == 0)) continue;
            if (QRect(QPoint(0, 0), child->size()).contains(at - child->pos())) return child;
        }
    }
    return nullptr;
}

void TWizPanel::EndBand()
{
    const bool drawn = BandDrawn;
    // Cleared before SetState, which notifies the controls, so that the band no longer counts as
    // running then. BandStart and BandEnd keep their values, because the callers read them
    // afterwards.
    BandActive = false;
    SetState(kWizStateIdle);
    BandDrawn = false;
    if (drawn) update();
}

void TWizPanel::EndBandAndSelect(bool select)
{
    EndBand();
    TWizCtls* ctls = Ctls();
    if (!select || !ctls || !base_) return;
    ctls->SelectInRect(base_->mapFromGlobal(mapToGlobal(BandStart)), base_->mapFromGlobal(mapToGlobal(BandEnd)));
}

QWidget* TWizPanel::ContainerAt(QWidget* found, const QPoint& point) const
{
    TWizCtls* ctls = Ctls();
    TWizCtl* control = found && ctls ? ctls->FindByControl(found) : nullptr;
    // Null means no container was found, and DropPlace then uses the form itself.
    if (!control || !found->parentWidget()) return nullptr;
    return control->ClientAtPoint(found->parentWidget()->mapFromGlobal(mapToGlobal(point)));
}

void TWizPanel::Forward(QWidget* target, const QPoint& point, QEvent::Type type, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers)
{
    if (!target) return;
    const QPoint local = target->mapFromGlobal(mapToGlobal(point));
    if (auto* handle = qobject_cast<TWizCorner*>(target)) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!(buttons & Qt::LeftButton)) return;
            // From here the moves and the release go to this handle, even when the mouse has left
            // it. The same holds for a control pressed with the left button; right presses and
            // double clicks capture nothing.
            captured_ = handle;
            handle->LeftPress(local);
            break;
        case QEvent::MouseMove: handle->MouseMove(local); break;
        case QEvent::MouseButtonRelease: handle->LeftRelease(local); break;
        default: break;
        }
        return;
    }
    TWizCtls* ctls = Ctls();
    TWizCtl* control = ctls ? ctls->FindByControl(target) : nullptr;
    if (!control) return;
    switch (type) {
    case QEvent::MouseButtonPress:
        if (buttons == Qt::LeftButton) {
            captured_ = target;
            control->LeftPress(local, modifiers);
        } else {
            control->RightPress(local, buttons, modifiers);
        }
        break;
    case QEvent::MouseButtonDblClick: control->DoubleClick(); break;
    case QEvent::MouseMove: control->MouseMove(local); break;
    case QEvent::MouseButtonRelease: control->LeftRelease(local); break;
    default: break;
    }
}

bool TWizPanel::event(QEvent* event)
{
    // Every key is the surface's: Tab does not leave it, and no shortcut takes the keys of
    // its table.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Insert || key == Qt::Key_Escape || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary press and not as a
            // shortcut.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Passed on directly, since QWidget::event would use Tab to move the focus.
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void TWizPanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QPoint base = base_ ? base_->pos() - pos() : QPoint();
    if (!tracked_.isNull()) {
        const QRect area = event->rect();
        const qreal ratio = tracked_.devicePixelRatio();
        // The source is measured in the picture's device pixels: at a ratio of 1.5 an area at
        // (10,20) of 100 by 40 is read from (15,30), 150 by 60.
        const QRectF source(QPointF(area.translated(-base).topLeft()) * ratio, QSizeF(area.size()) * ratio);
        p.drawPixmap(QRectF(area), tracked_, source);
    }
    if (BandDrawn) PaintFrame(p, BandStart, BandEnd);
    TWizCtls* ctls = Ctls();
    if (!ctls) return;
    for (int i = 0; i < ctls->Count(); ++i) {
        TWizCtl* c = ctls->Item(i);
        if (!c) continue;
        // Outlines are held in the surface's coordinates, while the handles' frames below are in
        // the base's and need the shift. The second corner is top left plus size because
        // bottomRight would be one pixel short.
        if (c->Moving && c->OutlineDrawn)
            PaintFrame(p, c->Outline.topLeft(), c->Outline.topLeft() + QPoint(c->Outline.width(), c->Outline.height()));
        if (TWizCorners* corners = c->Handles()) {
            for (int h = 0; h < 8; ++h) {
                const TWizCorner* handle = corners->Handle(h);
                if (!handle || !handle->FrameDrawn) continue;
                const TWizEdges& f = handle->FrameRect;
                PaintFrame(p, QPoint(f.Left, f.Top) + base, QPoint(f.Right, f.Bottom) + base);
            }
        }
    }
}

void TWizPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll area measures the holder, so it has to follow the form's size for the scroll bars
    // to be right.
    if (QWidget* holder = parentWidget()) holder->resize(size());
    if (base_) base_->FitToSurface();
}

void TWizPanel::focusOutEvent(QFocusEvent* event)
{
    // The release may not arrive once the focus is gone, so the band is dropped without selecting.
    // The state returns to idle, from placing too.
    if (BandActive) EndBandAndSelect(false);
    QWidget::focusOutEvent(event);
}

void TWizPanel::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    TWizCtls* ctls = Ctls();
    // Other modifiers are masked out: keys of the numeric pad carry one of their own, and Delete
    // there would otherwise fail the test for no modifier.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctls && ctls->SelectedCount() == 1) new TWizEditText(*ctls->FirstSelected(), this);
        return;
    case Qt::Key_Escape:
        // Escape ends just one thing per press, the first that applies: a move, a resize, placing,
        // and last the selection. The capture is dropped first so that the coming release is not
        // forwarded to a control whose move has ended.
        if (ctls && ctls->MovingSelection()) {
            captured_ = nullptr;
            ctls->EndMove(false);
        } else if (ctls && ctls->ResizingSelection()) {
            captured_ = nullptr;
            ctls->EndResize(false);
        } else if (state_ == kWizStatePlacing && engine_) {
            engine_->EndPlacing(false);
        } else if (ctls) {
            ctls->SetSelection(false, nullptr, false);
        }
        return;
    case Qt::Key_Insert:
        if (!engine_) return;
        if (mods & Qt::ShiftModifier) engine_->PasteControls();
        else if (mods & Qt::ControlModifier) engine_->CopySelection();
        return;
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier) {
            if (ctls) Run([&] { ctls->DeleteControls(true); });
        } else if ((mods & Qt::ShiftModifier) && engine_) {
            engine_->CutSelection();
        }
        return;
    default: return;
    }
}

void TWizPanel::LeftPress(const QPoint& point, Qt::KeyboardModifiers modifiers, bool doubleClick)
{
    if (BandActive) return;
    TWizCtls* ctls = Ctls();
    // Ctrl starts a band over the controls too.
    QWidget* found = !doubleClick && (modifiers & Qt::ControlModifier) ? nullptr : ControlAt(point);
    TWizCtl* remembered = nullptr;
    if (found) {
        TWizCtl* control = ctls ? ctls->FindByControl(found) : nullptr;
        // When placing, a control under the press is only remembered, because the band must be
        // able to start over it. ContainerAt then decides whether the new control goes inside.
        if (control && state_ == kWizStatePlacing) {
            remembered = control;
        } else {
            QWidget* target = found;
            // ControlAt gives the outermost control, so the press is redirected to the deepest one
            // nested at this point.
            if (control && found->parentWidget())
                if (TWizCtl* deeper = control->DeepestAt(found->parentWidget()->mapFromGlobal(mapToGlobal(point))))
                    target = deeper->Control();
            Forward(target, point, doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress,
                    Qt::LeftButton, modifiers);
            return;
        }
    }
    // A double click on bare form does nothing.
    if (doubleClick || !PointInRectInclusive(rect(), point)) return;
    if (state_ == kWizStatePlacing) {
        NewParentControl = remembered ? ContainerAt(found, point) : nullptr;
    } else if (ctls && ctls->NotifyAll(wnPressed) != 0) {
        return;
    }
    if (ctls) ctls->SetSelection(false, nullptr, false);
    BandActive = true;
    // Only an idle surface goes to state 1. Placing must stay as it is, since the release uses the
    // state to tell selecting from placing.
    if (state_ == kWizStateIdle) SetState(1);
    BandStart = point;
    BandEnd = point;
    BandDrawn = true;
    update();
}

void TWizPanel::RightPress(const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The right button must be the only one held, and without modifiers.
    if (BandActive || buttons != Qt::RightButton || modifiers != Qt::NoModifier) return;
    TWizCtls* ctls = Ctls();
    if (QWidget* found = ControlAt(point)) {
        QWidget* target = found;
        if (TWizCtl* control = ctls ? ctls->FindByControl(found) : nullptr; control && found->parentWidget())
            if (TWizCtl* deeper = control->DeepestAt(found->parentWidget()->mapFromGlobal(mapToGlobal(point))))
                target = deeper->Control();
        Forward(target, point, QEvent::MouseButtonPress, buttons, modifiers);
        return;
    }
    // A nonzero answer from the controls uses up the press: the selection stays and no menu
    // appears. LeftPress keeps the same rule when not placing.
    if (ctls && ctls->NotifyAll(wnPressed) != 0) return;
    if (ctls) ctls->SetSelection(false, nullptr, false);
    if (QMenu* menu = engine_ ? engine_->ContextMenu(point) : nullptr) menu->popup(mapToGlobal(point));
}

void TWizPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) LeftPress(at, event->modifiers(), false);
    else if (event->button() == Qt::RightButton) RightPress(at, event->buttons(), event->modifiers());
}

void TWizPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) LeftPress(event->position().toPoint(), event->modifiers(), true);
}

void TWizPanel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    if (BandActive) {
        // The band stays on the surface; the mouse is left where it is.
        BandEnd = Clamp(at, rect());
        BandDrawn = true;
        update();
        return;
    }
    // Tested before looking for a control, so that a drag stays with its control while the mouse
    // passes over others.
    if (captured_) {
        Forward(captured_, at, QEvent::MouseMove, event->buttons(), event->modifiers());
        return;
    }
    QWidget* found = ControlAt(at);
    if (!found) {
        setCursor(PlacingCursor);
        return;
    }
    TWizCtls* ctls = Ctls();
    TWizCtl* control = ctls ? ctls->FindByControl(found) : nullptr;
    if (state_ == kWizStatePlacing && control && found->parentWidget()) {
        TWizCtl* deeper = control->DeepestAt(found->parentWidget()->mapFromGlobal(mapToGlobal(at)));
        // Over a container the placing cursor stays, showing that the new control can go inside,
        // and the container does not get the move.
        if ((deeper ? deeper : control)->IsContainer()) {
            setCursor(PlacingCursor);
            return;
        }
    }
    Forward(found, at, QEvent::MouseMove, event->buttons(), event->modifiers());
    // Read after the move is forwarded, so that a cursor the control sets in answer shows at once.
    setCursor(found->cursor());
}

void TWizPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    if (BandActive) {
        if (state_ == kWizStatePlacing) {
            // The state must be tested before this call, which sets it to idle.
            EndBand();
            // A band drawn up or to the left gives the same rectangle as one drawn down.
            TPropHeader r;
            r.Left = std::min(BandStart.x(), BandEnd.x());
            r.Top = std::min(BandStart.y(), BandEnd.y());
            r.Right = std::max(BandStart.x(), BandEnd.x());
            r.Bottom = std::max(BandStart.y(), BandEnd.y());
            if (NewParentControl) {
                // Only the top left corner is mapped, and the others are shifted by the same
                // distance before Left and Top are overwritten. A band from (100,80) to (200,130)
                // over a container at (60,50) becomes (40,30) to (140,80).
                const QPoint tl = NewParentControl->mapFromGlobal(mapToGlobal(QPoint(r.Left, r.Top)));
                r.Right += tl.x() - r.Left;
                r.Bottom += tl.y() - r.Top;
                r.Left = tl.x();
                r.Top = tl.y();
            }
            // Snapping comes after the mapping, so in a container the grid is counted from the
            // container's own corner.
            if (WizParams().AlignToGrid) r = SnapRectToGrid(r);
            if (engine_) engine_->PlaceNewControl(r);
            NewParentControl = nullptr;
        } else {
            EndBandAndSelect(state_ == 1);
        }
        return;
    }
    if (QWidget* target = captured_.data()) {
        // Cleared before forwarding, so that whatever the handler sets off finds no capture left
        // over.
        captured_ = nullptr;
        Forward(target, at, QEvent::MouseButtonRelease, event->buttons(), event->modifiers());
    }
}

void TWizPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends neither moves nor the drop for a drag not accepted here, so other data is refused
    // from the start.
    if (event->mimeData()->hasFormat(QLatin1String(kWizPlaceMime))) event->acceptProposedAction();
}

void TWizPanel::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kWizPlaceMime))) event->acceptProposedAction();
}

void TWizPanel::dropEvent(QDropEvent* event)
{
    const QByteArray name = event->mimeData()->data(QLatin1String(kWizPlaceMime));
    if (!name.isEmpty()) {
        event->acceptProposedAction();
        Run([&] {
            DropPlace(QString::fromUtf8(name), event->position().toPoint(),
                      event->modifiers().testFlag(Qt::ShiftModifier));
        });
    }
    setFocus();
}

void TWizPanel::DropPlace(const QString& fullName, const QPoint& point, bool shift)
{
    TWizCtls* ctls = Ctls();
    if (!ctls || !engine_) return;
    ctls->SetSelection(false, nullptr, false);
    // Found before anything is made, as a new control at the same point could be hit instead.
    QWidget* container = ContainerAt(ControlAt(point), point);
    const QPoint at = (container ? container : static_cast<QWidget*>(base_))->mapFromGlobal(mapToGlobal(point));
    TPropHeader r;
    // The rectangle is empty and gives only the drop point, in the coordinates of the container or
    // the base.
    r.Left = r.Right = at.x();
    r.Top = r.Bottom = at.y();

    TMesto* place = engine_->Places ? engine_->Places->FindMesto(fullName) : nullptr;
    if (!place) {
        InfoBox(ApplicationTitle(), T(WizText::NoPlaceHead) + fullName + u'"');
        return;
    }
    const QString caption = place->Caption;
    const auto show = [](TWizCtl* c) {
        if (QWidget* w = c->Control()) w->show();
        c->Select(true, true);
        if (TWizCorners* corners = c->Handles()) corners->UpdateVisible();
    };
    const auto make = [&](const QString& kind, bool snap) {
        return ctls->AddNew(container, kind, r, snap, snap, QString(), false);
    };
    TWizCtl* made = nullptr;
    const TMBase* base = GetMBases().FindBase(place->BaseName);
    const int type = place->Value.Type();
    // States that name a control kind come before the place's value type, so such a place gets
    // that kind even if it is logical.
    if (base && base->States && !base->States->Text.isEmpty()) {
        if ((made = make(base->States->Text, true))) {
            made->Props().SetProp(TPropValue(TWCtlProp::kText, caption));
            // The states are written after the full name, in the one Place text.
            made->Props().SetProp(TPropValue(kPlace, place->FullName() + WizCtlInfoToText(base->States)));
        }
    } else if (type == vtSpecial1 || type == vtSpecial2 || type == vtLogical) {
        const QString kind = type == vtSpecial1   ? QStringLiteral("TWizCtlGrid")
                             : type == vtSpecial2 ? QStringLiteral("TWizCtlButton")
                                                  : QStringLiteral("TWizCtlCheckBox");
        if ((made = make(kind, true))) {
            if (type == vtSpecial2) made->Props().SetProp(TPropValue(kModalResult, kCommandResult));
            made->Props().SetProp(TPropValue(TWCtlProp::kText, caption));
            made->Props().SetProp(TPropValue(kPlace, place->FullName()));
        }
    } else {
        // The label is made first and snapped; the edit is not, because it takes its position from
        // the label below. Shift leaves the label out, and the edit then stays at the drop point.
        TWizCtl* label = shift ? nullptr : make(QStringLiteral("TWizCtlLabel"), true);
        TWizCtl* edit = make(QStringLiteral("TWizCtlEdit"), false);
        if (edit) edit->Props().SetProp(TPropValue(TWCtlProp::kText, caption));
        if (label) {
            label->Props().SetProp(TPropValue(TWCtlProp::kText, caption + u':'));
            if (edit) {
                // The link is held as the edit's name, so the edit must exist before the label
                // gets it.
                label->Props().SetProp(TPropValue(kFocusControl, edit->Props().GetName()));
                const TPropHeader lr = label->Props().GetRect();
                const TPropHeader er = edit->Props().GetRect();
                TPropHeader moved = er;
                // The edit keeps its size and goes directly under the label: with a label at
                // (20,40) to (80,56), an edit of 100 by 20 ends at (20,56) to (120,76).
                moved.Left = lr.Left;
                moved.Top = lr.Bottom;
                moved.Right = lr.Left + (er.Right - er.Left);
                moved.Bottom = lr.Bottom + (er.Bottom - er.Top);
                edit->Props().SetRect(moved);
            }
        }
        if (edit) edit->Props().SetProp(TPropValue(kPlace, place->FullName()));
        if (label) show(label);
        made = edit;
    }
    // Shown after its label, so the edit is the last to be selected.
    if (made) show(made);
    engine_->SetModified(true);
}
