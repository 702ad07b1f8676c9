#pragma once
// The design-time controls of a designed form and their list, as the designer's engine, its
// surface and its dialogs reach them: the list makes, finds, selects and notifies the
// controls; a control has its property object, its platform control and its handles.

#include "screenforms/fw_stream.h"

#include <QString>

class QWidget;
class TWizBaseProp;

// Codes of TWizCtls::NotifyAll.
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

class TWizCtl {
public:
    virtual ~TWizCtl() = default;
    // The control's property object, owned by the control.
    virtual TWizBaseProp& Props() = 0;
    // The platform control that the selection handles surround.
    virtual QWidget* Control() = 0;
    virtual bool IsSelected() const = 0;
    // Nothing happens when the state is already `selected`; the handles are shown when asked.
    virtual void Select(bool selected, bool showHandles) = 0;
    // Hides or shows the handles of a selected control.
    virtual void ShowHandles(bool shown) = 0;
    virtual TWizEditorLayout EditorLayout() const = 0;
    // A graphic kind has no window of its own and takes no pasted controls.
    virtual bool IsGraphic() const = 0;
};

class TWizCtls {
public:
    virtual ~TWizCtls() = default;
    virtual int Count() const = 0;
    virtual TWizCtl* Item(int index) const = 0;
    // Sends the code to every control.
    virtual void NotifyAll(int code) = 0;
    // Every control but the excepted one selected or deselected, the excepted one the other
    // way: (false, none) deselects all, (false, one) selects that one only.
    virtual void SetSelection(bool selected, TWizCtl* except, bool showHandles) = 0;
    // Deletes every control, or every selected one, with the controls inside it.
    virtual void DeleteControls(bool selectedOnly) = 0;
    // Makes a control of the class in the container (the form's background when null) with
    // the rectangle, snapped on the axes asked, and the name (a free one when empty); null
    // when the container takes no control of the class. Raises the factory's errors.
    virtual TWizCtl* AddNew(QWidget* container, const QString& className, const TPropHeader& rect, bool snapX,
                            bool snapY, const QString& name, bool visible) = 0;
};
