#pragma once
// The eight handles around a selected control of a designed form: small squares on the form's
// background, placed at the corners and the middles of the edges, through which the selected
// controls are resized alike. The design surface hands a handle its presses, moves and
// releases; the resize frames are painted by the surface, the controls change once at the end.

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class TWizCorners;
class TWizCtl;

// A rectangle given by its four edges, which may cross while a frame is dragged.
struct TWizEdges {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TWizEdges& other) const = default;
    // The rectangle with its corners ordered.
    QRect Normalized() const;
};

class TWizCorner final : public QWidget {
    Q_OBJECT
public:
    // 0 top-left, 1 left middle, 2 bottom-left, 3 bottom middle, 4 bottom-right, 5 right
    // middle, 6 top-right, 7 top middle.
    TWizCorner(TWizCorners& owner, int index, QWidget* background);
    ~TWizCorner() override;

    // The handle's 6 x 6 rectangle around the control's rectangle (background coordinates) and
    // its cursor; an empty rectangle and the arrow outside 0..7.
    static TWizEdges HandleRect(int index, const QRect& control, Qt::CursorShape* cursor = nullptr);
    void PlaceSelf();
    // From the surrounded control's parent to the background (true) or back (false).
    QPoint ToBackground(const QPoint& point, bool toBackground) const;

    void BeginDrag(const QPoint& press);
    // Clamp mode (draw false): x and y receive the correction that keeps the new frame inside
    // the background. Draw mode: the frame becomes the new rectangle.
    void TrackDrag(bool draw, int& x, int& y);
    void EndDrag(bool apply);

    // The mouse as the surface hands it over, in the handle's client coordinates.
    void LeftPress(const QPoint& point);
    void MouseMove(const QPoint& point);
    void LeftRelease(const QPoint& point);

    int Index() const { return index_; }
    TWizCorners& Owner() const { return owner_; }

    TWizEdges FrameRect;  // the frame as last drawn, background coordinates
    TWizEdges NewRect;
    std::function<void()> OnPlaced;
    bool Tracking = false;
    bool FrameDrawn = false;
    QPoint PressPoint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The surrounded control's rectangle in background coordinates.
    QRect ControlRect() const;
    // The frame is painted by the surface over the background.
    void RepaintFrames() const;

    TWizCorners& owner_;
    int index_;
};

// The handle set of one selected control; the control owns it.
class TWizCorners {
public:
    TWizCorners(QWidget* background, QWidget* control, TWizCtl& owner);
    ~TWizCorners();
    TWizCorners(const TWizCorners&) = delete;
    TWizCorners& operator=(const TWizCorners&) = delete;

    void PlaceAll();
    void Show();
    void Hide();
    void SetShown(bool shown) { shown ? Show() : Hide(); }
    // Every handle is visible exactly while the set is shown and the control is visible.
    void UpdateVisible();
    void SetColor(const QColor& color);
    void BeginDrag(int index, const QPoint& press);
    void TrackDrag(bool draw, int index, int& x, int& y);
    void EndDrag(bool apply);

    QColor Color = Qt::black;
    bool Shown = false;
    QWidget* Control() const { return control_; }
    QWidget* Background() const { return background_; }
    TWizCtl& Owner() const { return owner_; }
    TWizCorner* Handle(int index) const { return handles_[size_t(index)]; }
    // Whether a resize frame of this set is on the surface now, and the frames drawn.
    bool AnyFrameDrawn() const;

private:
    friend class TWizCorner;
    QPointer<QWidget> background_;
    QPointer<QWidget> control_;
    TWizCtl& owner_;
    std::array<QPointer<TWizCorner>, 8> handles_;
};
