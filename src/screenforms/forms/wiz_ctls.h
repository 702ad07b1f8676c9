#pragma once
// The design-time controls of a designed form and their list. A control ties together its
// platform control on the form's background, its property object and, while selected, its
// handles; the platform control takes no input itself: the surface hands the control its
// presses, moves and releases. The list holds the controls in creation order and selects,
// finds, names, makes, moves and deletes them; a name index keeps finding a name and the next
// free name of a kind cheap however many controls the form holds.

#include "platform/base/currency.h"
#include "screenforms/fw_stream.h"
#include "screenforms/wiz_ctl_props.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class TCWizCtl;
class TWCtlProp;
class TWizCorners;
class TWizCtl;
class TWizCtls;
class TWizEngine;
class TWizSurface;

// Codes of TWizCtl::Notify.
enum TWizNotify : int {
    wnDestroyed = 0,
    wnPressed = 1,
    wnDoubleClick = 2,
    wnStateChanged = 3,   // the surface's state changed, or the default tool was pressed
    wnClosing = 4,        // the designer window is closing
    wnBoundsChanged = 5,
    wnChildAdded = 6,
};

// How the in-place editor lies over a control: over all of it, or one text line high and
// centred; and the text's alignment (0 left, 1 right, 2 centre).
struct TWizEditorLayout {
    bool FullHeight = false;
    quint8 Alignment = 0;
};

// A command of a kind offered in the surface's popup menu while the control alone is selected.
struct TWizCmd {
    QString Caption;
    std::function<void()> Handler;
    bool Hidden = false;
    bool End = true;  // the marker after the last command
};

class TWizCtl {
public:
    // The platform control is the control's own; without a property object a TWCtlProp is made.
    explicit TWizCtl(QWidget* control, std::unique_ptr<TWCtlProp> props = nullptr);
    virtual ~TWizCtl();
    TWizCtl(const TWizCtl&) = delete;
    TWizCtl& operator=(const TWizCtl&) = delete;

    // What each kind answers.
    virtual bool IsContainer() const { return false; }
    virtual void Added() {}
    // Whether a control of the class may be placed inside this one.
    virtual bool Accepts(const QString& className) const;
    virtual TWizCmd GetCommand(int index) const;
    // The kind's property page: 0 make it, 1 load it, 2 its page control, 3 nothing, 4 store
    // it and free it, 5 free it. The pages come with the inspector; until then no kind has one.
    virtual QWidget* PageOp(int step)
    {
        (void)step;
        return nullptr;
    }
    virtual int Notify(int code, TWizCtl* first, TWizCtl* second);
    virtual bool IsGraphic() const { return true; }
    // A click-sized rectangle leaves the control its own size.
    virtual bool KeepsOwnSize() const { return true; }
    virtual QString ClassName() const = 0;
    virtual QString DisplayName() const = 0;
    virtual TWizEditorLayout EditorLayout() const = 0;
    // The platform control that takes children at the point (own client coordinates).
    virtual QWidget* ClientAt(const QPoint& point);
    // The list picture of the kind, one for every control of the kind: "BMP_" and the class
    // name among the resources, else the common "BMP_TWizCtl". Counted per control that asked.
    QPixmap GetBitmap();
    // The controls that hold the kind's picture; at 0 it is freed.
    static int BitmapUsers(const QString& className);

    // The platform control's text (its "text" property).
    virtual QString ControlText() const;
    virtual void SetControlText(const QString& text);

    TWCtlProp& Props() { return *props_; }
    const TWCtlProp& Props() const { return *props_; }
    QWidget* Control() const { return control_; }
    TWizCtls* List() const { return list_; }
    TWizSurface* Surface() const { return surface_; }

    bool IsSelected() const { return selected_; }
    // Nothing happens when the state is already `selected`; the handles are shown when asked.
    void Select(bool selected, bool showHandles);
    void ShowHandles(bool shown);
    bool HandlesShown() const { return selected_ && handlesShown_; }
    void SetHandleColor(const QColor& color);
    QColor HandleColor() const { return handleColor_; }
    TWizCorners* Handles() const { return handles_.get(); }

    // Puts the platform control into the parent for the surface; it takes no input itself.
    void AttachTo(QWidget* parent, TWizSurface* surface);
    // The deepest control of the list under the point (the platform control's parent's client
    // coordinates) inside this one; none when there is none deeper.
    TWizCtl* DeepestAt(const QPoint& point);
    bool IsContainerAt(const QPoint& point);
    QWidget* ClientAtPoint(const QPoint& point);

    // The mouse as the surface hands it over, points in the control's client coordinates.
    void LeftPress(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void RightPress(const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void MouseMove(const QPoint& point);
    void LeftRelease(const QPoint& point);
    void DoubleClick();

    // 1 while a loaded form's properties are applied, 2 while a paste's are.
    int Flags = 0;
    // The move: the outline in surface client coordinates, drawn by the surface while Moving.
    QRect Outline;
    bool Moving = false;
    bool OutlineDrawn = false;
    QPoint PressPoint;
    QPoint MoveOrigin;

protected:
    // A kind gives its own property object once it is made.
    void SetProps(std::unique_ptr<TWCtlProp> props) { props_ = std::move(props); }

private:
    friend class TWizCtls;
    friend class TCWizCtl;

    QPointer<QWidget> control_;
    std::unique_ptr<TWCtlProp> props_;
    TWizCtls* list_ = nullptr;
    TWizSurface* surface_ = nullptr;
    bool selected_ = false;
    bool handlesShown_ = false;
    std::unique_ptr<TWizCorners> handles_;
    QColor handleColor_ = Qt::black;
    QRect moveStart_;  // the outline when the move began
    bool bitmapTaken_ = false;
};

// A windowed kind: it may hold controls and takes part in the tab order.
class TWizWinCtl : public TWizCtl {
public:
    // Without a property object of its own the kind gets a TWWinCtlProp.
    explicit TWizWinCtl(QWidget* control, std::unique_ptr<TWCtlProp> props = nullptr);
    bool IsGraphic() const override { return false; }
};

// The property list an element was read with: each stored property (codes, order, values,
// codes no kind knows) and what the object answered for its code once the whole form was
// read. Written back, a value that still answers as read goes out as it was stored, a changed
// one in its place; an element never read writes its kind's list.
class TWizStoredProps {
public:
    void Add(const TPropValue& stored) { items_.push_back({stored, {}}); }
    // What the object answers now for each stored code becomes the "as read" answer.
    void Snapshot(const std::function<TPropValue(int code)>& current);
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    // The n-th property to write; the end value after the last.
    TPropValue At(int index, const std::function<TPropValue(int code)>& current) const;

private:
    struct TItem {
        TPropValue Stored;
        TPropValue AsRead;
    };
    std::vector<TItem> items_;
};

// The property object of a control: its name (unique in the list), bounds, Text and page.
class TWCtlProp : public TWCProp {
public:
    explicit TWCtlProp(TWizCtl& control) : control_(control) {}

    QString ClassName() const { return control_.ClassName(); }
    QString GetName() const override { return name_; }
    bool CheckName(const QString& name) const override;
    // A name another control has becomes the first free name of this kind; Text follows
    // when it was empty or equal to the name asked for.
    void SetName(const QString& name) override;
    // Bounds in the parent's client coordinates: left, top, right, bottom.
    TPropHeader GetRect() const override;
    void SetRect(const TPropHeader& rect) override;
    void SetProp(const TPropValue& value) override;
    TPropValue GetProp(int index) const override { return GetPropByCode(CodeAt(index)); }
    TParentProp GetParentProp() const override;

    virtual TPropValue GetPropByCode(int code) const;
    virtual int CodeAt(int index) const;

    // The bounds as four whole fixed-point numbers (left, top, right, bottom), as the
    // inspector edits them; set back each cut to a whole number.
    virtual std::array<Currency, 4> GetCoords() const;
    virtual void SetCoords(const std::array<Currency, 4>& coords);
    // The leading whole number of the text, 0 when there is none; written back as its whole
    // part in decimal.
    static Currency ParseCoord(const QString& text);
    static QString FormatCoord(Currency value);
    // A whole number not below 0; otherwise its message is shown and the answer is false.
    static bool CheckCoord(const QString& text);
    // What the inspector's "Координаты" fields call: the three above unless a kind measures
    // otherwise (the printed kinds in millimetres).
    virtual Currency TextToCoord(const QString& text) const { return ParseCoord(text); }
    virtual QString CoordToText(Currency value) const { return FormatCoord(value); }
    virtual bool ValidateCoord(const QString& text) const { return CheckCoord(text); }

    static constexpr int kText = 435;
    static constexpr int kTabOrder = 97;

    // The list the control was read with; empty for a control made in the designer.
    TWizStoredProps Stored;

protected:
    TWizCtl& control_;

private:
    friend class TWizCtls;
    QString name_;
};

// A windowed kind's property object: its tab order among its windowed siblings as well.
class TWWinCtlProp : public TWCtlProp {
public:
    using TWCtlProp::TWCtlProp;
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    int CodeAt(int index) const override;
};

// The creator of the controls one creation makes: it attaches each made control to the target
// list in the current container, unselected.
class TEWizCtls : public TCreateCtls {
public:
    explicit TEWizCtls(TWizCtls& target) : target_(target) {}
    void AddCtl(std::unique_ptr<TCreateCtl> ctl) override;
    QWidget* Container = nullptr;  // set by TWizCtls::Add for one creation

protected:
    TWizCtls& target_;
};

// The creation record of a wizard control: what the factory and the stream reader set goes to
// the control and its property object.
class TCWizCtl : public TCreateCtl {
public:
    explicit TCWizCtl(std::unique_ptr<TWizCtl> control);
    ~TCWizCtl() override;
    bool IsGraphic() const override;
    void SetName(const QString& name) override;
    void SetBounds(const TPropHeader& rect) override;
    void SetVisible(bool visible) override;
    void SetProperty(const TPropValue& value) override;
    TWizCtl* Control() const { return control_; }
    // The container for a control read onto the page of the entry: none but in pages.
    virtual QWidget* PageFor(const TParentProp& entry)
    {
        (void)entry;
        return nullptr;
    }
    // The control taken by its list.
    std::unique_ptr<TWizCtl> Release() { return std::move(owned_); }

private:
    std::unique_ptr<TWizCtl> owned_;
    TWizCtl* control_;
};

class TWizCtls {
public:
    TWizCtls(TWizEngine* engine, TWizSurface* surface, QWidget* background);
    virtual ~TWizCtls();
    TWizCtls(const TWizCtls&) = delete;
    TWizCtls& operator=(const TWizCtls&) = delete;

    int Count() const { return int(items_.size()); }
    TWizCtl* Item(int index) const { return items_[size_t(index)].get(); }
    int SelectedCount() const;
    TWizCtl* FirstSelected() const;
    // Every control but the excepted one selected or deselected, the excepted one the other
    // way: (false, none) deselects all, (false, one) selects that one only.
    void SetSelection(bool selected, TWizCtl* except, bool showHandles);
    void SetSelectionColor(const QColor& color);
    // The controls the band (background client coordinates, possibly inverted) touches: one
    // alone becomes the selection, several join it.
    void SelectInRect(const QPoint& from, const QPoint& to);

    TWizCtl* FindByControl(const QWidget* control) const;
    TWizCtl* FindByName(const QString& name) const;
    // From the platform control up through its parents, the first that is a control's own.
    TWizCtl* FindOwner(const QWidget* control) const;
    // The first non-zero answer stops the calls and is returned. A designer may watch them.
    virtual int NotifyAll(int code, TWizCtl* first = nullptr, TWizCtl* second = nullptr);
    // The first free name of the base: one above the largest number of the names beginning
    // with it.
    QString FreeName(const QString& base) const;

    // Makes a control of the class through the creator into the container (the background
    // when null); none when the container refuses the class. The factory's errors are raised.
    TCreateCtl* Add(TEWizCtls& creator, QWidget* container, const QString& className, const TPropHeader& rect,
                    bool snapX, bool snapY, const QString& name, bool visible);
    // The designer's list makes its kinds here; none in the base list.
    virtual TWizCtl* AddNew(QWidget* container, const QString& className, const TPropHeader& rect, bool snapX,
                            bool snapY, const QString& name, bool visible);
    // Takes the control into the list inside the container (the background when null).
    void AttachIn(QWidget* container, std::unique_ptr<TWizCtl> control, bool select);

    void CollectChildren(QWidget* container, std::vector<TWizCtl*>& found, bool deep) const;
    bool HasWizardControls(QWidget* container) const;
    // The controls inside it first, then the control; the form is marked modified.
    void Delete(TWizCtl* control);
    void DeleteChildren(QWidget* container);
    void DeleteControls(bool selectedOnly);

    // The selection moved in whole grid steps from the press point, kept inside the surface.
    void BeginMove(const QPoint& point);
    void MoveTo(const QPoint& point);
    void EndMove(bool apply);
    bool MovingSelection() const { return moving_; }
    // The selection resized alike through the handle of that index: the press point in the
    // pressed handle's coordinates, the offset cut to whole grid steps, every frame kept
    // inside the background. Only the frames are painted until the end.
    void BeginResize(int index, const QPoint& point);
    void ResizeTo(int index, const QPoint& point);
    void EndResize(bool apply);
    bool ResizingSelection() const { return resizing_; }

    TWizEngine* Engine() const { return engine_; }
    TWizSurface* Surface() const { return surface_; }
    QWidget* Background() const { return background_; }
    QColor SelectionColor() const { return selectionColor_; }

private:
    friend class TWCtlProp;
    void IndexName(const QString& name, TWizCtl* control);
    void UnindexName(const QString& name, TWizCtl* control);
    QPoint SnappedFromPress(const QPoint& point) const;
    void MarkModified();
    // The surface becomes its form's active control.
    void FocusSurface() const;

    TWizEngine* engine_;
    TWizSurface* surface_;
    QWidget* background_;
    std::vector<std::unique_ptr<TWizCtl>> items_;
    QColor selectionColor_ = Qt::black;
    bool moving_ = false;
    bool resizing_ = false;
    QPoint pressPoint_;
    // The controls that bear each name, and per asked base the largest number used (-1 when
    // it must be counted again after a removal).
    QHash<QString, std::vector<TWizCtl*>> byName_;
    QHash<const QWidget*, TWizCtl*> byControl_;
    mutable QHash<QString, int> largest_;
};
