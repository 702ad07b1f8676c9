/*
 * Draws eight small handles around a control in the designer and turns dragging one of them into a
 * new geometry. A handle passes its mouse press, moves and release to the control's list,
 * TWizCtls, instead of resizing by itself; TWizCorners offers BeginDrag, TrackDrag and EndDrag to
 * drive the handles. During a drag only FrameRect changes, and the control keeps its bounds until
 * EndDrag applies the frame. Handles and frames are measured in the background's coordinates,
 * while the control's geometry belongs to its parent, so ToBackground converts between them.
 */
#include "screenforms/forms/wiz_corners.h"

#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/forms/wiz_engine.h"

#include <QPainter>

namespace {

// The handles' cursors, by index.
constexpr Qt::CursorShape kCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                         Qt::SizeVerCursor,   Qt::SizeFDiagCursor, Qt::SizeHorCursor,
                                         Qt::SizeBDiagCursor, Qt::SizeVerCursor};

// The correction that brings the edge pair inside [low, high]: the first edge above the range,
// else the second below it, else the second above it, else the first below it.
int Correction(int first, int second, int low, int high)
{
    // The first test that holds decides. In the range 0 to 100 the pair -5, 40 gives 5 and the
    // pair 60, 110 gives -10. The last two tests serve edges that crossed over: 110, 50 gives -10.
    if (first < low) return low - first;
    if (second > high) return high - second;
    if (second < low) return low - second;
    if (first > high) return high - first;
    return 0;
}

}  // namespace

QRect TWizEdges::Normalized() const
{
    // Right and Bottom lie one past the last pixel while QRect counts its corner points as inside,
    // hence the -1. Left 10 and Right 4 become columns 4 to 9, a width of 6.
    return QRect(QPoint(std::min(Left, Right), std::min(Top, Bottom)),
                 QPoint(std::max(Left, Right) - 1, std::max(Top, Bottom) - 1));
}

// ---- TWizCorner ----

TWizCorner::TWizCorner(TWizCorners& owner, int index, QWidget* background)
    : QWidget(background), owner_(owner), index_(index)
{
    setObjectName(QStringLiteral("WizCorner%1").arg(index));
    setFocusPolicy(Qt::NoFocus);
    // The surface above hands the handle its mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent fills the whole handle, so Qt need not erase what lies beneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

TWizCorner::~TWizCorner()
{
    if (owner_.handles_[size_t(index_)] == this) owner_.handles_[size_t(index_)] = nullptr;
}

// Indexes run counter-clockwise from the top left corner, odd ones being the middles of sides. For
// a control at 100, 50 sized 80 by 40, handle 0 starts at 97, 48, handle 4 at 180, 90 and handle 5
// at 180, 69. An unknown index yields empty edges and the arrow cursor.
TWizEdges TWizCorner::HandleRect(int index, const QRect& control, Qt::CursorShape* cursor)
{
    const int l = control.x();
    const int t = control.y();
    const int r = l + control.width();
    const int b = t + control.height();
    const int cx = (l + r) / 2;
    const int cy = (t + b) / 2;
    QPoint at;
    switch (index) {
    case 0: at = {l - 3, t - 2}; break;
    case 1: at = {l - 3, cy - 1}; break;
    case 2: at = {l - 3, b}; break;
    case 3: at = {cx - 3, b}; break;
    case 4: at = {r, b}; break;
    case 5: at = {r, cy - 1}; break;
    case 6: at = {r, t - 2}; break;
    case 7: at = {cx - 3, t - 3}; break;
    default:
        if (cursor) *cursor = Qt::ArrowCursor;
        return {};
    }
    if (cursor) *cursor = kCursors[index];
    return {at.x(), at.y(), at.x() + 6, at.y() + 6};
}

QPoint TWizCorner::ToBackground(const QPoint& point, bool toBackground) const
{
    QWidget* control = owner_.Control();
    QWidget* parent = control ? control->parentWidget() : nullptr;
    QWidget* background = parentWidget();
    // The point passes through screen coordinates because the control may sit in a nested
    // container. With the same parent, or with one of the widgets missing, it is returned
    // unchanged.
    if (!parent || !background || parent == background) return point;
    return toBackground ? background->mapFromGlobal(parent->mapToGlobal(point))
                        : parent->mapFromGlobal(background->mapToGlobal(point));
}

QRect TWizCorner::ControlRect() const
{
    QWidget* control = owner_.Control();
    if (!control) return {};
    return QRect(ToBackground(control->pos(), true), control->size());
}

void TWizCorner::PlaceSelf()
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    const TWizEdges r = HandleRect(index_, ControlRect(), &shape);
    setCursor(shape);
    // The edges are 6 apart, so the handle itself measures 5 by 5 pixels.
    setGeometry(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
}

void TWizCorner::BeginDrag(const QPoint& press)
{
    PressPoint = press;
    Tracking = true;
    FrameDrawn = false;
    const QRect c = ControlRect();
    // The frame starts as the control's own bounds, so a release without any move applies the same
    // geometry again.
    FrameRect = {c.x(), c.y(), c.x() + c.width(), c.y() + c.height()};
}

// With draw false this is a trial: x and y come in as the mouse point and go out as the shift
// needed to stay within the background, and the shown frame is untouched. Say handle 4 was pressed
// at 200, 120 and is now at 230, 110, with the control's right edge at 180: the new edge is 210,
// and a background 200 wide returns -10 in x. With draw true the frame is taken over and
// repainted.
void TWizCorner::TrackDrag(bool draw, int& x, int& y)
{
    const QRect c = ControlRect();
    const int l = c.x(), t = c.y(), w = c.width(), h = c.height();
    const int dx = x - PressPoint.x();
    const int dy = y - PressPoint.y();
    // Edges this handle does not move keep their value from the frame. The others are reckoned
    // from the control's unchanged bounds plus the whole distance since the press, so steps do not
    // add up.
    NewRect = FrameRect;
    switch (index_) {
    case 0: NewRect.Left = l + dx; NewRect.Top = t + dy; break;
    case 1: NewRect.Left = l + dx; break;
    case 2: NewRect.Left = l + dx; NewRect.Bottom = t + h + dy; break;
    case 3: NewRect.Bottom = t + h + dy; break;
    case 4: NewRect.Right = l + w + dx; NewRect.Bottom = t + h + dy; break;
    case 5: NewRect.Right = l + w + dx; break;
    case 6: NewRect.Top = t + dy; NewRect.Right = l + w + dx; break;
    case 7: NewRect.Top = t + dy; break;
    default: break;
    }
    if (!draw) {
        const QWidget* background = parentWidget();
        const int right = background ? background->width() : 0;
        const int bottom = background ? background->height() : 0;
        y = Correction(NewRect.Top, NewRect.Bottom, 0, bottom);
        x = Correction(NewRect.Left, NewRect.Right, 0, right);
        return;
    }
    FrameRect = NewRect;
    // A frame that coincides with the control counts as not drawn.
    FrameDrawn = !(FrameRect == TWizEdges{l, t, l + w, t + h});
    RepaintFrames();
}

void TWizCorner::EndDrag(bool apply)
{
    const bool drawn = FrameDrawn;
    // Cleared before the repaint is requested, so the surface no longer finds a frame to draw.
    FrameDrawn = false;
    if (drawn) RepaintFrames();
    QWidget* control = owner_.Control();
    if (apply && control) {
        const TWizEdges& f = FrameRect;
        QRect g = control->geometry();
        // Edges that crossed over are taken the other way round.
        if (f.Bottom < f.Top) {
            // With Top 100 and Bottom 80 the control is placed at 80 with height 20. The position
            // is converted to the parent's coordinates first; the height needs no conversion, and
            // setting it keeps the top in place.
            g.moveTop(ToBackground({f.Right, f.Bottom}, false).y());
            g.setHeight(f.Top - f.Bottom);
        } else {
            g.moveTop(ToBackground({f.Left, f.Top}, false).y());
            g.setHeight(f.Bottom - f.Top);
        }
        if (f.Right < f.Left) {
            g.moveLeft(ToBackground({f.Right, f.Bottom}, false).x());
            g.setWidth(f.Left - f.Right);
        } else {
            g.moveLeft(ToBackground({f.Left, f.Top}, false).x());
            g.setWidth(f.Right - f.Left);
        }
        control->setGeometry(g);
        // Sent after the geometry is set, so whoever is notified reads the new bounds; a cancelled
        // drag sends nothing.
        owner_.Owner().Notify(wnBoundsChanged, &owner_.Owner(), nullptr);
    }
    Tracking = false;
    // OnPlaced moves all eight handles to the new bounds, not just the dragged one, before Show
    // makes them visible again.
    if (OnPlaced) OnPlaced();
    owner_.Show();
}

void TWizCorner::LeftPress(const QPoint& point)
{
    TWizCtls* list = owner_.Owner().List();
    if (!list) return;
    // For a single control the handles disappear while it is dragged; with two or more selected
    // they stay.
    if (list->SelectedCount() < 2) owner_.Hide();
    list->BeginResize(index_, point);
}

void TWizCorner::MouseMove(const QPoint& point)
{
    // Tracking is set only by BeginDrag, so moves without a started drag are ignored.
    if (Tracking && owner_.Owner().List()) owner_.Owner().List()->ResizeTo(index_, point);
}

void TWizCorner::LeftRelease(const QPoint&)
{
    if (Tracking && owner_.Owner().List()) owner_.Owner().List()->EndResize(true);
}

void TWizCorner::RepaintFrames() const
{
    if (TWizSurface* surface = owner_.Owner().Surface())
        if (QWidget* w = surface->Widget()) w->update();
}

void TWizCorner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), owner_.Color);
}

// ---- TWizCorners ----

TWizCorners::TWizCorners(QWidget* background, QWidget* control, TWizCtl& owner)
    : background_(background), control_(control), owner_(owner)
{
    for (int i = 0; i < 8; ++i) {
        auto* handle = new TWizCorner(*this, i, background);
        handle->OnPlaced = [this] { PlaceAll(); };
        handles_[size_t(i)] = handle;
        handle->PlaceSelf();
    }
}

TWizCorners::~TWizCorners()
{
    // The handles are also children of the background, which may have deleted them already; the
    // guarded pointer is then null and deleting it does nothing.
    for (QPointer<TWizCorner>& handle : handles_) delete handle.data();
}

void TWizCorners::PlaceAll()
{
    for (const QPointer<TWizCorner>& handle : handles_)
        if (handle) handle->PlaceSelf();
}

void TWizCorners::Show()
{
    Shown = true;
    UpdateVisible();
}

void TWizCorners::Hide()
{
    Shown = false;
    UpdateVisible();
    if (control_) control_->update();
}

void TWizCorners::UpdateVisible()
{
    // Asks whether the control would show once its window does, so the handles can be made ready
    // before the window appears. A control on a hidden page gets none, though Shown keeps the wish
    // for the next call.
    const bool visible = Shown && control_ && control_->isVisibleTo(control_->window());
    for (const QPointer<TWizCorner>& handle : handles_) {
        if (!handle) continue;
        handle->setVisible(visible);
        if (visible) handle->raise();
    }
}

void TWizCorners::SetColor(const QColor& color)
{
    if (color != Color)
        for (const QPointer<TWizCorner>& handle : handles_)
            if (handle) handle->update();
    // Assigning after update is enough, because update only schedules the painting, which then
    // reads the new colour.
    Color = color;
}

void TWizCorners::BeginDrag(int index, const QPoint& press)
{
    if (index >= 0 && index < 8 && handles_[size_t(index)]) handles_[size_t(index)]->BeginDrag(press);
}

void TWizCorners::TrackDrag(bool draw, int index, int& x, int& y)
{
    if (index >= 0 && index < 8 && handles_[size_t(index)]) handles_[size_t(index)]->TrackDrag(draw, x, y);
}

void TWizCorners::EndDrag(bool apply)
{
    // No index is needed, as the handles being dragged are known by their Tracking flag; with
    // none, the call does nothing.
    for (const QPointer<TWizCorner>& handle : handles_)
        if (handle && handle->Tracking) handle->EndDrag(apply);
}

bool TWizCorners::AnyFrameDrawn() const
{
    for (const QPointer<TWizCorner>& handle : handles_)
        if (handle && handle->FrameDrawn) return true;
    return false;
}
