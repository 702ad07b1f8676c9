#pragma once
// TGetEdit: the typed input field of every dialog and screen form. It holds one TMValue and
// has two states: display (the formatted value, no typing; keys move between the controls
// or open the field) and editing (a plain edit; leaving it parses and validates, Esc
// restores the value editing began with). It offers the F7 look-up in four key variants, a
// button strip inside its right edge and its own context menu, and takes part in the
// closing protocol of TKGetForm.

#include "common/forms/get_form_messages.h"
#include "common/valid_info.h"

#include <QColor>
#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <memory>

class QMenu;
class TGetEdit;
class TGetEButton;

enum TypeValueGE : int {
    gtNum = 0,
    gtChar = 1,
    gtDate = 2,
    gtBool = 3,
    gtX = 4,
    gtXX = 5,
    gtXXX = 6,
    gtUnkn = 7,
    gtInt = 8,
};

enum TGEAlign : int { geaAuto, geaLeft, geaRight };

using TGetValidEvent = std::function<void(TGetEdit* sender, TValidInfo& res)>;
using TGetF7Event = std::function<void(TGetEdit* sender, TF7Info& res)>;
using TGetInitEvent = std::function<void(TGetEdit* sender, TMValue& value)>;

// One F7 variant of a field: offered or not, and its hint. A change updates the strip.
class TF7EventDesc {
public:
    TF7EventDesc(TGetEdit* field, QString hint) : field_(field), hint_(std::move(hint)) {}
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint);

private:
    TGetEdit* field_;
    bool enabled_ = false;
    QString hint_;
};

// The four variants; Only describes the plain F7 when OnF7 is not used.
struct TF7EventDescs {
    explicit TF7EventDescs(TGetEdit* field);
    TF7EventDesc Only, Alt, Ctrl, Shift;
    // The descriptor of a key variant (0 Only, 1 Shift, 2 Alt, 3 Ctrl).
    TF7EventDesc& ForVariant(int variant);
};

// One small button of the strip; the F7 button clicks when the mouse is released.
class TGetEBtn final : public QToolButton {
    Q_OBJECT
public:
    explicit TGetEBtn(QWidget* parent) : QToolButton(parent) {}
    bool ClickOnRelease = false;
};

// The OK, Cancel and F7 buttons inside the right edge of a field.
class TGetEButton final : public QWidget {
    Q_OBJECT
public:
    explicit TGetEButton(TGetEdit* field);

    int ButtonWidth = 12;
    int ButtonHeight = 20;
    // 0 no buttons, 1 F7 only, 2 OK and Cancel, 3 OK, Cancel and F7.
    int Mode() const { return mode_; }
    TGetEBtn* OkButton() const { return ok_; }
    TGetEBtn* CancelButton() const { return cancel_; }
    TGetEBtn* F7Button() const { return f7_; }

    void Update();
    // The glyph of an existing button; a null icon puts the stock glyph back. Nothing
    // happens when the button does not exist; the getters give a null icon then.
    void SetOkGlyph(const QIcon& glyph);
    void SetCancelGlyph(const QIcon& glyph);
    void SetF7Glyph(const QIcon& glyph);
    QIcon GetOkGlyph() const;
    QIcon GetCancelGlyph() const;
    QIcon GetF7Glyph() const;
    // Draws the F7 button down or up (while a look-up runs).
    void SetF7Down(bool down);
    void RefreshF7Hint();
    // Lays the buttons out: OK, Cancel, F7, each ButtonWidth wide.
    void LayOut();

    std::function<void()> OnOkClick, OnCancelClick;
    std::function<void(int variant)> OnF7Click;

private:
    TGetEBtn* MakeButton(const char* name, const QIcon& glyph, const QString& hint);

    TGetEdit* field_;
    int mode_ = 0;
    TGetEBtn* ok_ = nullptr;
    TGetEBtn* cancel_ = nullptr;
    TGetEBtn* f7_ = nullptr;
};

class TGetEdit : public QLineEdit, public TGetFormClient {
    Q_OBJECT
public:
    explicit TGetEdit(QWidget* parent = nullptr);
    ~TGetEdit() override;

    TGetValidEvent OnWhen, OnValid, OnValidL2;
    TGetInitEvent OnInit;
    const TGetF7Event& OnF7() const { return onF7_; }
    const TGetF7Event& OnF7Keys() const { return onF7Keys_; }
    void SetOnF7(TGetF7Event handler);
    void SetOnF7Keys(TGetF7Event handler);
    TF7EventDescs F7Keys;

    const TMValue& Value() const { return value_; }
    // The silent setter: no check runs.
    void SetValue(const TMValue& value);
    int GetType() const;
    // A different type replaces the value by that type's empty value.
    void SetType(int type);
    void ClearValue();
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask);

    bool Editing() const { return editing_; }
    // Enters or leaves editing; returns Editing afterwards (true after leaving = refused).
    bool SetEditing(bool editing);
    virtual void CancelEdit();
    virtual void OkClick() { SetEditing(false); }
    virtual void DoF7(int variant);
    void DoF7() { DoF7(sfF7); }

    virtual bool When();
    virtual bool Valid();
    virtual bool ValidL2();

    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    bool OCButtons() const { return ocButtons_; }
    void SetOCButtons(bool on);
    bool FixedButtons() const { return fixedButtons_; }
    void SetOKButtons(bool fixed);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap) { wordWrap_ = wrap; }
    TGEAlign GEAlign() const { return align_; }
    void SetGEAlign(TGEAlign align);
    const QString& HintF7() const { return hintF7_; }
    void SetHintF7(const QString& hint);
    // The hint of the F7 button: the plain F7 and every enabled variant, a line each.
    QString F7Hint() const;
    bool First = false;
    // The field's own read-only flag. The edit underneath is read-only in the display state
    // as well, so that it shows no caret: set the flag here, not on the edit.
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    QColor Color() const;
    void SetColor(const QColor& color);
    QColor NormalColor;
    QColor ColorAlt;

    // The edit's text (with the blanks of a date mask as blanks).
    QString GetText() const;
    QString SetTextSilently(const QString& text);
    TGetEButton* Buttons() const { return strip_; }
    // Whether F7 is offered at all (OnF7, or OnF7Keys with an enabled variant).
    bool F7Available() const;
    void UpdateStrip();

    // The context menu with its items set for the present state (built at first use).
    QMenu* PrepareContextMenu();
    void ShowContextMenu(const QPoint& globalPos);
    void CopyValue();
    void PasteValue();

    intptr_t GetFormMessage(TGetFormMsg& msg) override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Redisplay();
    void ApplyLook();
    void KeyPress(QKeyEvent* event);
    // The key-down step; true when the key goes on to the edit.
    bool KeyDown(int key, Qt::KeyboardModifiers mods);
    // The character step; true when the character goes on to the edit.
    bool CharPress(QChar& ch);
    bool FilterChar(QChar& ch) const;
    void PassKey(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }
    void InsertChar(QChar ch);
    void FocusNext() { SendToParentForm(this, gmFocusNext, 1); }
    void FocusTo(QObject* control);
    // Errors of the handlers and of the typed text reach the user, never the event loop.
    void Guarded(const std::function<void()>& f);

    TMValue value_{QString()};
    TMValue savedValue_;
    QString editMask_;
    QString hintF7_;
    TGetF7Event onF7_, onF7Keys_;
    bool editing_ = false;
    bool modified_ = false;
    bool ocButtons_ = false;
    bool fixedButtons_ = false;
    bool wordWrap_ = false;
    bool skipEnterChar_ = false;
    bool refocusing_ = false;
    bool readOnly_ = false;
    bool focusedByPress_ = false;  // the press being delivered gave the field its focus
    TGEAlign align_ = geaAuto;
    TGetEButton* strip_;
    std::unique_ptr<QMenu> menu_;
};
