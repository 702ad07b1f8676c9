#pragma once
// The design surface of a form designer: a transparent overlay (TWizPanel) over the form's
// background (TWizBase) in the designer's scroll area. The overlay takes every mouse and key
// event, hands a control or handle the presses that are its own, and paints the band, the
// move outlines and the resize frames itself; the background holds the designed controls and
// paints the grid. The grip at the bottom-right corner (TWPCorner) resizes the form, and a
// place dropped from the place tree becomes controls bound to it.

#include "screenforms/forms/wiz_engine.h"
#include "screenforms/wiz_ctl_props.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class TWizCorner;
class TWizPanel;

// The type of a place dragged from the place tree: the place's full name (GROUP@NAME) as
// UTF-8 text.
inline constexpr char kWizPlaceMime[] = "application/x-form-wizard-place";

// The property object of the designed form itself: its name is the designer's caption, its
// size the surface's, its stored origin travels through the bounds; the centring flag (20),
// the table alias (451), the versions (835, 851) and the description (867).
class TWPanelProp : public TWizBaseProp {
public:
    TWPanelProp() = default;

    QString ClassName() const { return {}; }
    QString GetName() const override;
    bool CheckName(const QString& name) const override { return !name.trimmed().isEmpty(); }
    void SetName(const QString& name) override;
    // (origin left, origin top, origin left + surface width, origin top + surface height).
    TPropHeader GetRect() const override;
    // The origin is kept; the surface takes the size (at least the grip's).
    void SetRect(const TPropHeader& rect) override;
    void SetProp(const TPropValue& value) override;
    TPropValue GetProp(int index) const override;
    virtual TPropValue GetPropByCode(int code) const;
    TParentProp GetParentProp() const override { return {}; }
    bool GetCentre() const { return centre_; }
    void SetCentre(bool centre) { centre_ = centre; }
    // Option bits: bit 0 a printed form.
    virtual int Options() const { return 0; }

    static constexpr int kCentre = 20;
    static constexpr int kTableAlias = 451;
    static constexpr int kVerFrom = 835;
    static constexpr int kVerTo = 851;
    static constexpr int kDescription = 867;

    TWizPanel* Surface = nullptr;
    // The list the form element was read with (empty for a new form).
    TWizStoredProps Stored;

private:
    bool centre_ = false;
    QString tableAlias_, verFrom_, verTo_, description_;
    int originLeft_ = 0;
    int originTop_ = 0;
};

// The form's background: the parent of the designed controls and their handles, of the
// surface's size, painting the grid from one cached cell.
class TWizBase : public QWidget {
    Q_OBJECT
public:
    // Made beside the surface in its holder, below it.
    explicit TWizBase(TWizPanel* surface);
    void FitToSurface();
    TWizPanel* Surface() const { return surface_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TWizPanel* surface_;
    QPixmap cell_;
    QSize cellStep_;
    QColor cellFace_;
};

// The grip that resizes the form; its frame is painted over the designer's scroll area.
class TWPCorner final : public QWidget {
    Q_OBJECT
public:
    explicit TWPCorner(TWizPanel* surface);
    void Place();

    QRect DragRect;  // in surface coordinates
    bool Dragging = false;
    bool FrameDrawn = false;
    QPoint PressPoint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowFrame();

    TWizPanel* surface_;
    QPointer<QWidget> frame_;
};

class TWizPanel : public QWidget, public TWizSurface {
    Q_OBJECT
public:
    // The surface of the designer in a holder that becomes the scroll area's widget; the form
    // is named "Без имени", centred and 500 x 300. The background is made next (TWizBase).
    TWizPanel(std::unique_ptr<TWPanelProp> props, TWizEngine* engine);
    ~TWizPanel() override;

    // TWizSurface.
    QWidget* Widget() override { return this; }
    QWidget* NewParent() const override { return NewParentControl; }
    void SetPlacingCursor(const QCursor& cursor) override;
    void SetState(int state) override;
    int State() const override { return state_; }
    QString DatFile() const override { return datFile_; }
    QString StoredAlias() const override { return storedAlias_; }
    QString Alias() const override { return alias_; }
    void SetAlias(const QString& alias) override { alias_ = alias; }
    void RefreshBase() override;
    // While a move or resize lasts the surface shows a picture of the background taken at its
    // start under the outlines, so that no control or handle below is painted again.
    void TrackingChanged(bool tracking) override;

    void SetStoredAlias(const QString& alias) { storedAlias_ = alias; }
    void SetDatFile(const QString& datFile) { datFile_ = datFile; }

    // The control or handle under the point: the handles first, then the background's
    // children from the top of the stack down.
    QWidget* ControlAt(const QPoint& point) const;
    void EndBand();
    void EndBandAndSelect(bool select);

    TWPanelProp& Props() const { return *props_; }
    TWizEngine* Engine() const { return engine_; }
    TWizBase* Base() const { return base_; }
    TWPCorner* Grip() const { return grip_; }
    TWizCtls* Ctls() const;

    bool BandActive = false;
    bool BandDrawn = false;
    QPoint BandStart;
    QPoint BandEnd;
    QCursor PlacingCursor;
    QWidget* NewParentControl = nullptr;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TWizBase;
    void LeftPress(const QPoint& point, Qt::KeyboardModifiers modifiers, bool doubleClick);
    void RightPress(const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The press, moves and release of a control or handle go to it until the release.
    void Forward(QWidget* target, const QPoint& point, QEvent::Type type, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers);
    // The container for a new control at the point of the control found there; null for the
    // background.
    QWidget* ContainerAt(QWidget* found, const QPoint& point) const;
    void DropPlace(const QString& fullName, const QPoint& point, bool shift);

    std::unique_ptr<TWPanelProp> props_;
    TWizEngine* engine_;
    TWizBase* base_ = nullptr;
    TWPCorner* grip_ = nullptr;
    int state_ = kWizStateIdle;
    QString storedAlias_, alias_, datFile_;
    QPointer<QWidget> captured_;  // the control or handle that took the press
    QPixmap tracked_;             // the background while a move or resize lasts
};
