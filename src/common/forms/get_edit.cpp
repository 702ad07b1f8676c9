/*
 * Runs a line edit with two states: display, where the value is shown formatted and Qt's own
 * typing is off, and editing, where its plain text can be changed. SetEditing is the gate between
 * them: opening asks OnWhen, closing converts the text and asks OnValid, and a refusal keeps the
 * field open. value_ is the current value and savedValue_ the one that a refusal or a cancel
 * brings back. A key press goes from event through KeyPress to KeyDown and then, if it has a
 * character, to CharPress and InsertChar. Mouse, focus, F7 picks and the form's messages end at
 * the same gate.
 */
#include "common/forms/get_edit.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/forms/get_messages.h"
#include "common/forms/kget_form.h"
#include "common/prompts.h"
#include "platform/base/exception.h"
#include "platform/base/format_settings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The colour of the focused field in the display state (the class library's aqua).
const QColor kAqua(0, 255, 255);

bool IsNumeric(int type) { return type == gtNum || type == gtInt; }

// The part after the semicolon makes '_' the blank of the mask, which GetText relies on when it
// turns blanks into spaces. A short date format such as dd.mm.yyyy gives the ten-place mask; one
// without yyyy gives the eight-place one.
QString DateEditMask()
{
    return ShortDateFormat.contains(QLatin1String("yyyy"), Qt::CaseInsensitive)
               ? QStringLiteral("##.##.####;_")
               : QStringLiteral("##.##.##;_");
}

// The character a key gives, as the system's character messages carry it; null for none.
QChar KeyChar(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    // Plain Enter is 13 and Ctrl+Enter 10, so CharPress can apply its skipping of an Enter to the
    // plain one alone.
    case Qt::Key_Enter: return (e->modifiers() & Qt::ControlModifier) ? QChar(10) : QChar(13);
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QChar(9);
    default: break;
    }
    // With no character, KeyPress goes by KeyDown's answer alone, so an Alt combination types
    // nothing.
    if (e->modifiers() & Qt::AltModifier) return QChar();
    // Ctrl with a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3, which CharPress then
    // treats as a control character.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return QChar(e->key() - Qt::Key_A + 1);
    const QString text = e->text();
    return text.size() == 1 ? text[0] : QChar();
}

bool IsControlChar(QChar c) { return c.unicode() < 32; }

}  // namespace

// --- F7 variants -------------------------------------------------------------------------

void TF7EventDesc::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    field_->UpdateStrip();
}

void TF7EventDesc::SetHint(const QString& hint)
{
    hint_ = hint;
    if (TGetEButton* strip = field_->Buttons()) strip->RefreshF7Hint();
}

// Runs while the field itself is still being constructed. The indexes follow the order Only, Alt,
// Ctrl, Shift, so the hint table must keep that order.
TF7EventDescs::TF7EventDescs(TGetEdit* field)
    : Only(field, GetMessage(GetText::F7DescHints[0])),
      Alt(field, GetMessage(GetText::F7DescHints[1])),
      Ctrl(field, GetMessage(GetText::F7DescHints[2])),
      Shift(field, GetMessage(GetText::F7DescHints[3]))
{
}

// Any variant but the three with a modifier, plain sfF7 included, falls to Only.
TF7EventDesc& TF7EventDescs::ForVariant(int variant)
{
    switch (variant) {
    case sfShiftF7: return Shift;
    case sfAltF7: return Alt;
    case sfCtrlF7: return Ctrl;
    default: return Only;
    }
}

// --- the field ---------------------------------------------------------------------------

TGetEdit::TGetEdit(QWidget* parent)
    : QLineEdit(parent), F7Keys(this), hintF7_(GetMessage(GetText::HintF7)), strip_(nullptr)
{
    resize(width(), 20);
    ColorAlt = kAqua;
    NormalColor = Color();
    strip_ = new TGetEButton(this);
    // The strip's clicks arrive from Qt's event delivery, which exceptions must not cross, hence
    // Guarded around each handler. Capturing this is sound because the strip is a child of the
    // field and is destroyed with it.
    strip_->OnOkClick = [this] { Guarded([this] { OkClick(); }); };
    strip_->OnCancelClick = [this] { Guarded([this] { CancelEdit(); }); };
    strip_->OnF7Click = [this](int variant) { Guarded([this, variant] { DoF7(variant); }); };
    Redisplay();
}

TGetEdit::~TGetEdit() = default;

// A std::exception is shown and goes no further, so callers carry on as after a normal return.
// They have to look at the state afterwards, such as editing_, to learn whether f did its work.
void TGetEdit::Guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

QColor TGetEdit::Color() const { return palette().color(QPalette::Base); }

void TGetEdit::SetColor(const QColor& color)
{
    if (Color() == color) return;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

// Sets the value without asking OnValid and leaves modified_ and savedValue_ alone, so a value set
// during editing is still undone by CancelEdit.
void TGetEdit::SetValue(const TMValue& value)
{
    value_ = value;
    Redisplay();
    update();
}

int TGetEdit::GetType() const { return value_.Type(); }

// Changing the type discards the value and puts in the empty one of the new type: zero, empty
// text, null date or false. An unsupported type is reported and leaves the value as it was.
void TGetEdit::SetType(int type)
{
    if (type == GetType()) return;
    switch (type) {
    case gtNum: value_ = TMValue(0.0); break;
    case gtChar:
    case gtUnkn: value_ = TMValue(QString()); break;
    case gtDate: value_ = TMValue(TMDate()); break;
    case gtBool: value_ = TMValue(false); break;
    case gtInt: value_ = TMValue(0); break;
    default:
        ShowError(GetMessage(GetText::BadValueType));
        return;
    }
    Redisplay();
}

void TGetEdit::ClearValue()
{
    const int type = GetType();
    // SetType returns at once for the type the field already has, so the value is unassigned
    // first. A gtNum field holding 5 thus passes through an unassigned value and comes back as
    // 0.0.
    value_ = TMValue();
    SetType(type == gtUnkn ? gtChar : type);
}

void TGetEdit::SetEditMask(const QString& mask)
{
    editMask_ = mask;
    Redisplay();
}

QString TGetEdit::GetText() const
{
    if (inputMask().isEmpty()) return text();
    // Under a mask, text() leaves out the blanks and the places would be lost. The displayed text
    // keeps them: "12.__.____" is returned with spaces where the underscores stood.
    QString t = displayText();
    t.replace(u'_', u' ');
    return t;
}

// Keeps the edit's change signals from being sent, and returns the text as the edit then holds it,
// which an input mask can make different from the one passed in.
QString TGetEdit::SetTextSilently(const QString& text)
{
    // Setting the text it shows as it stands (the cursor at the end, nothing selected, nothing
    // to undo) would change nothing: the edit is spared the redisplay.
    if (inputMask().isEmpty() && text == this->text() && cursorPosition() == text.size() && !hasSelectedText() &&
        !isModified() && !isUndoAvailable() && !isRedoAvailable())
        return GetText();
    // The former blocking state is put back rather than switched off, so a caller that had blocked
    // the signals keeps them blocked.
    const bool was = blockSignals(true);
    setText(text);
    blockSignals(was);
    return GetText();
}

// Rebuilds the shown text, the input mask and the look from value_, the type and editing_. Callers
// change those first and then call this. In the editing state it replaces what has been typed with
// the text of value_.
void TGetEdit::Redisplay()
{
    const int type = GetType();
    QString text;
    try {
        if (editing_) {
            if (type == gtDate) {
                const QString mask = DateEditMask();
                // Setting a mask makes the edit rebuild its text, so it is done only when the mask
                // differs.
                if (inputMask() != mask) setInputMask(mask);
                if (!TMDate(value_).IsNull()) text = value_.AsText();
            } else {
                if (IsNumeric(type) && !inputMask().isEmpty()) setInputMask(QString());
                text = value_.AsText();
            }
        } else {
            // The mask left from editing a date has to go before the formatted text is set;
            // otherwise the text would be forced into the places of the mask.
            if ((IsNumeric(type) || type == gtDate) && !inputMask().isEmpty())
                setInputMask(QString());
            if (type == gtDate) {
                if (!TMDate(value_).IsNull())
                    text = IsBlankText(editMask_) ? value_.AsText() : value_.FormatText(editMask_);
            } else {
                text = value_.FormatText(editMask_);
            }
        }
    } catch (const Exception&) {
        // A value without a text form (an unassigned or binary value) shows nothing.
        text.clear();
    }
    SetTextSilently(text);
    ApplyLook();
}

void TGetEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    ApplyLook();
}

void TGetEdit::ApplyLook()
{
    // Qt's read-only flag is also on in the display state, so the edit takes no typing by itself
    // there; a typed character has to open the editing through CharPress first.
    setReadOnly(readOnly_ || !editing_);
    // Right alignment belongs to the display state alone, either asked for or, with geaAuto, for
    // numeric types. During editing the text stands on the left.
    const bool right =
        !editing_ && (align_ == geaRight || (align_ == geaAuto && IsNumeric(GetType())));
    // Each setter repaints and lays out again even when nothing changes.
    const Qt::Alignment alignment = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (this->alignment() != alignment) setAlignment(alignment);
    // Keeps the text clear of the button strip with one pixel between: a strip 30 wide gives a
    // right margin of 31.
    const QMargins margins(0, 0, strip_ ? strip_->width() + 1 : 0, 0);
    if (textMargins() != margins) setTextMargins(margins);
    if (cursorMoveStyle() != Qt::LogicalMoveStyle) setCursorMoveStyle(Qt::LogicalMoveStyle);
}

void TGetEdit::SetGEAlign(TGEAlign align)
{
    align_ = align;
    ApplyLook();
}

void TGetEdit::FocusTo(QObject* control)
{
    if (auto* w = qobject_cast<QWidget*>(control)) w->setFocus(Qt::OtherFocusReason);
}

// Returns the state after the call, not success: a caller that opens the field tests for true, one
// that closes it tests for false. Asking for the state the field is already in runs no handler.
bool TGetEdit::SetEditing(bool editing)
{
    if (editing && !editing_) {
        if (!When()) return editing_;
        editing_ = true;
        Redisplay();
        // Taken after When, so a value that the OnWhen handler set on the field counts as the one
        // to return to.
        savedValue_ = value_;
        SetColor(NormalColor);
        UpdateStrip();
    } else if (!editing && editing_) {
        // The typed text goes into a copy: a text that does not convert leaves the value.
        TMValue parsed = value_;
        parsed.SetFromText(GetText(), true);
        value_ = parsed;
        bool accepted = false;
        try {
            accepted = Valid();
        } catch (...) {
            // If the handler cancelled the editing before it threw, CancelEdit has already
            // restored the value. Otherwise the field stays open with the old value and the typed
            // text still shown.
            if (editing_) value_ = savedValue_;
            throw;
        }
        if (!editing_) return false;  // the handler asked to cancel the editing
        if (accepted) {
            editing_ = false;
            Redisplay();
            setCursorPosition(0);
            deselect();
            // When the field closes because the focus is leaving, hasFocus is false here and
            // focusOutEvent sets the normal colour.
            if (hasFocus()) SetColor(ColorAlt);
            UpdateStrip();
        } else {
            // There is no Redisplay here, so the refused text stays in the open field for
            // correction while value_ is the old value again.
            value_ = savedValue_;
        }
    }
    return editing_;
}

void TGetEdit::CancelEdit()
{
    if (!editing_) return;
    // Cleared before SetValue, so that its Redisplay formats the value for the display state and
    // drops a date's input mask. SetEditing also reads this flag after Valid to see that the
    // handler cancelled.
    editing_ = false;
    SetValue(savedValue_);
    setCursorPosition(0);
    deselect();
    // A field that lost the focus meanwhile keeps its normal colour.
    SetColor(hasFocus() ? ColorAlt : NormalColor);
    UpdateStrip();
}

// Asks OnWhen whether editing or an F7 pick may begin; without a handler it may. The handler works
// on a copy, and what it writes to info.Value is not taken over. Focus moves to info.FocusTo only
// on consent.
bool TGetEdit::When()
{
    if (!OnWhen) return true;
    TValidInfo info;
    info.Value = value_;
    OnWhen(this, info);
    if (info.Apply && info.FocusTo) FocusTo(info.FocusTo);
    return info.Apply;
}

// On acceptance the value as the handler left it in info.Value becomes the field's value, so a
// handler can correct as well as refuse. Without a handler the value is accepted and marked
// modified.
bool TGetEdit::Valid()
{
    if (!OnValid) {
        modified_ = true;
        return true;
    }
    TValidInfo info(savedValue_);
    info.Value = value_;
    // The handler may set the value from code; that must not run it again.
    TGetValidEvent handler = std::move(OnValid);
    // A moved-from std::function is not guaranteed to be empty, so it is emptied explicitly.
    OnValid = nullptr;
    try {
        handler(this, info);
    } catch (...) {
        if (!OnValid) OnValid = std::move(handler);
        throw;
    }
    // The handler is put back only if it has not installed another one while it ran.
    if (!OnValid) OnValid = std::move(handler);
    if (info.Apply) {
        SetValue(info.Value);
        if (info.FocusTo) FocusTo(info.FocusTo);
        modified_ = true;
    } else if (info.RefuseAction == 2) {
        CancelEdit();
    }
    return info.Apply;
}

// Checks the text as it stands on a copy of the value, so neither value_ nor the editing state is
// changed by this method.
bool TGetEdit::ValidL2()
{
    if (!OnValidL2) return true;
    TValidInfo info;
    info.Value = value_;
    info.Value.AssignFromText(GetText());
    OnValidL2(this, info);
    return info.Apply;
}

void TGetEdit::SetOnF7(TGetF7Event handler)
{
    onF7_ = std::move(handler);
    UpdateStrip();
    update();
}

void TGetEdit::SetOnF7Keys(TGetF7Event handler)
{
    onF7Keys_ = std::move(handler);
    UpdateStrip();
}

void TGetEdit::SetOCButtons(bool on)
{
    if (ocButtons_ == on) return;
    ocButtons_ = on;
    UpdateStrip();
}

void TGetEdit::SetOKButtons(bool fixed)
{
    if (fixedButtons_ == fixed) return;
    fixedButtons_ = fixed;
    UpdateStrip();
}

void TGetEdit::SetHintF7(const QString& hint)
{
    hintF7_ = hint.isEmpty() ? GetMessage(GetText::HintF7) : hint;
    strip_->RefreshF7Hint();
}

// A plain onF7_ handler is enough. The onF7Keys_ handler counts only while at least one of its
// variants is enabled.
bool TGetEdit::F7Available() const
{
    if (onF7_) return true;
    return onF7Keys_ && (F7Keys.Alt.Enabled() || F7Keys.Ctrl.Enabled() ||
                         F7Keys.Shift.Enabled() || F7Keys.Only.Enabled());
}

void TGetEdit::UpdateStrip()
{
    if (strip_) strip_->Update();
}

// Builds one line per way to call F7: the plain key first, then the enabled Alt, Shift and Ctrl
// variants. With onF7_ set and Alt enabled there are two lines; with nothing to list, the standard
// hint is returned.
QString TGetEdit::F7Hint() const
{
    QString hint;
    if (onF7_)
        hint = hintF7_ + u' ' + GetMessage(GetText::KeyF7);
    else if (F7Keys.Only.Enabled())
        hint = F7Keys.Only.Hint() + u' ' + GetMessage(GetText::KeyF7);
    const std::pair<const TF7EventDesc*, const char16_t*> variants[] = {
        {&F7Keys.Alt, GetText::KeyAltF7},
        {&F7Keys.Shift, GetText::KeyShiftF7},
        {&F7Keys.Ctrl, GetText::KeyCtrlF7},
    };
    for (const auto& [desc, key] : variants) {
        if (!desc->Enabled()) continue;
        if (!hint.isEmpty()) hint += u'\n';
        hint += desc->Hint() + u' ' + GetMessage(key);
    }
    if (hint.isEmpty()) hint = hintF7_ + u' ' + GetMessage(GetText::KeyF7);
    return hint;
}

void TGetEdit::DoF7(int variant)
{
    const TGetF7Event* handler = nullptr;
    // For the plain key onF7_ goes before onF7Keys_; the latter is used only if the variant
    // pressed is enabled.
    if (variant == sfF7 && onF7_)
        handler = &onF7_;
    else if (onF7Keys_ && F7Keys.ForVariant(variant).Enabled())
        handler = &onF7Keys_;
    if (!handler) return;
    setFocus(Qt::OtherFocusReason);
    // Another field may refuse to be left and take the focus back; the pick is then not started.
    if (!hasFocus()) return;
    if (!When()) return;

    // The destructor releases the button on each way out, including the early returns and a
    // throwing handler.
    struct PressedLook {
        TGetEButton* strip;
        ~PressedLook() { strip->SetF7Down(false); }
    } look{strip_};
    strip_->SetF7Down(true);

    TF7Info info;
    info.KeyVariant = static_cast<uint8_t>(variant);
    info.Value = value_;
    const TGetF7Event call = *handler;  // the handler may replace itself
    call(this, info);
    if (!info.Apply) return;

    bool accepted = true;
    switch (info.Action) {
    case f7aValidate:
    case f7aMarkModified:
        if (ocButtons_) {
            // With the OK and Cancel buttons a pick is only a proposal: the field is open, the
            // value goes in at the end of the method, and Esc still brings back the value saved on
            // opening.
            accepted = SetEditing(true);
        } else if (editing_) {
            SetValue(info.Value);
            accepted = !SetEditing(false);
            if (accepted) FocusNext();
        } else {
            // In the display state the pick is checked without opening the field. savedValue_ is
            // set to the present value because Valid passes it to the handler as the old one; the
            // copies allow a full return if the pick is refused or the handler throws.
            const TMValue oldValue = value_, oldSaved = savedValue_;
            const QString oldText = text();
            savedValue_ = value_;
            value_ = info.Value;
            Redisplay();
            if (info.Action == f7aMarkModified) {
                modified_ = true;
                accepted = true;
            } else {
                try {
                    accepted = Valid();
                } catch (...) {
                    value_ = oldValue;
                    savedValue_ = oldSaved;
                    SetTextSilently(oldText);
                    throw;
                }
            }
            if (accepted) {
                // Valid may have stored a value corrected by the handler. It is copied back so
                // that the closing SetValue does not overwrite it with the original pick.
                info.Value = value_;
                FocusNext();
            } else {
                // The refused pick is dropped: the old value comes back, open for editing.
                value_ = oldValue;
                savedValue_ = oldSaved;
                SetTextSilently(oldText);
                if (!editing_) SetEditing(true);
                // Returns past the closing SetValue, which would otherwise put the refused pick in
                // again.
                return;
            }
        }
        break;
    case f7aLeaveEditing: accepted = !SetEditing(false); break;
    case f7aEnterEditing: accepted = SetEditing(true); break;
    default: break;
    }
    if (accepted) SetValue(info.Value);
}

void TGetEdit::CopyValue()
{
    // During editing the selected text is copied; in the display state the whole value is, with
    // the edit mask.
    if (editing_)
        copy();
    else
        value_.CopyToClipboard(editMask_);
}

void TGetEdit::PasteValue()
{
    if (editing_) {
        paste();
        return;
    }
    // A read-only field takes no value from the clipboard.
    if (readOnly_ || !SetEditing(true)) return;
    TMValue pasted = value_;
    // The editing was opened first, so the old value is saved and Esc undoes the paste. If the
    // clipboard gives no value, the field stays open with the old one.
    if (pasted.PasteFromClipboard(true)) SetValue(pasted);
}

intptr_t TGetEdit::GetFormMessage(TGetFormMsg& msg)
{
    switch (msg.Msg) {
    case gmHomeKey:
        if (!First) return 0;
        setFocus(Qt::OtherFocusReason);
        return 1;
    // 1 tells the form that the field is still being edited, because its text was refused.
    case gmLeaveEditing: return SetEditing(false) ? 1 : 0;
    // The answer is turned round: 1 reports a refusal and 0 consent.
    case gmValidL2: return ValidL2() ? 0 : 1;
    case gmCancelEditReport:
        // Answers 1 only if there was editing to cancel, whereas the quiet variant below cancels
        // in the same way and answers 0.
        if (!editing_) return 0;
        CancelEdit();
        return 1;
    case gmCancelEditQuiet: CancelEdit(); return 0;
    case gmInit:
        if (OnInit) {
            OnInit(this, value_);
            Redisplay();
        }
        return 0;
    default: return 0;
    }
}

// --- keys --------------------------------------------------------------------------------

bool TGetEdit::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride: {
        // The field's own keys are not taken by the window's shortcuts.
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_F7:
        case Qt::Key_F9:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Insert:
        case Qt::Key_Delete:
            e->accept();
            return true;
        case Qt::Key_C:
        case Qt::Key_V:
            if (k->modifiers() == Qt::ControlModifier) {
                e->accept();
                return true;
            }
            break;
        default: break;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab in the display state is the window's: the field does not want it.
        if (!editing_ && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            break;
        // Key presses are taken here and not in keyPressEvent, because QWidget::event uses Tab to
        // move the focus before keyPressEvent is called, and Tab during editing must first close
        // the field.
        Guarded([this, k] { KeyPress(k); });
        // Keys the edit leaves alone stop here, as they do in the field's own window: an
        // arrow in the editing state must not move the dialog's focus.
        k->accept();
        return true;
    }
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
            strip_->RefreshF7Hint();
        break;
    }
    default: break;
    }
    return QLineEdit::event(e);
}

// KeyDown sees each key first, but its answer counts only for keys without a character; the others
// are decided by CharPress. A left arrow during editing has none, so KeyDown's true passes it to
// the edit. An 'a' in the display state opens the editing in CharPress and is then inserted.
void TGetEdit::KeyPress(QKeyEvent* e)
{
    focusedByPress_ = false;
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QChar ch = KeyChar(e);
    const bool toEdit = KeyDown(e->key(), mods);
    if (ch.isNull()) {
        if (toEdit) PassKey(e);
        return;
    }
    if (!CharPress(ch)) return;
    if (IsControlChar(ch)) {
        // Backspace and the control keys of the edit (copy, paste, undo) do their own work.
        PassKey(e);
        return;
    }
    InsertChar(ch);
}

// Returns true when the edit itself should get the key. The modifiers are compared exactly, so a
// combination such as Ctrl+Shift+F7 matches no variant and ends here without effect.
bool TGetEdit::KeyDown(int key, Qt::KeyboardModifiers mods)
{
    const bool none = mods == Qt::NoModifier;
    const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt: strip_->RefreshF7Hint(); return false;
    case Qt::Key_F10:
        if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
            ShowContextMenu(mapToGlobal(QPoint(0, 0)));
            return false;
        }
        break;
    case Qt::Key_F7: {
        int variant = -1;
        if (none)
            variant = sfF7;
        else if (mods == Qt::ShiftModifier)
            variant = sfShiftF7;
        else if (mods == Qt::AltModifier)
            variant = sfAltF7;
        else if (mods == Qt::ControlModifier)
            variant = sfCtrlF7;
        if (variant >= 0) DoF7(variant);
        strip_->RefreshF7Hint();
        return false;
    }
    default: break;
    }
    if (!editing_) {
        if (none && (key == Qt::Key_F9 || isEnter || key == Qt::Key_Delete)) {
            if (SetEditing(true)) {
                // The same key press reaches CharPress next as character 13; the flag keeps the
                // Enter that opened the field from also being typed into it.
                skipEnterChar_ = isEnter;
                // Delete and Enter select everything, so the next character replaces the old text.
                // F9, and Enter in a word-wrapping field, put the cursor at the start for
                // correcting it.
                if (key == Qt::Key_Delete || (isEnter && !wordWrap_))
                    selectAll();
                else
                    setCursorPosition(0);
            }
            return false;
        }
        switch (key) {
        case Qt::Key_End: SendToParentForm(this, gmEndKey); return false;
        case Qt::Key_Home: SendToParentForm(this, gmHomeKey); return false;
        // 0 asks the form for the previous control and 1 for the next, here and for Tab below.
        case Qt::Key_Left:
        case Qt::Key_Up: SendToParentForm(this, gmFocusNext, 0); return false;
        case Qt::Key_Right:
        case Qt::Key_Down: SendToParentForm(this, gmFocusNext, 1); return false;
        default: break;
        }
        if ((isEnter && mods == Qt::ControlModifier) || (key == Qt::Key_Escape && none)) {
            // Esc and Ctrl+Enter are the dialog's keys while nothing is being edited. The keypad's
            // Enter is passed on as Key_Return, so the form has one code to handle.
            SendToParentForm(this, gmDialogKey, isEnter ? Qt::Key_Return : key, 0);
            return false;
        }
        if ((mods == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_Insert))) {
            CopyValue();
            return false;
        }
        if ((mods == Qt::ShiftModifier && key == Qt::Key_Insert) ||
            (mods == Qt::ControlModifier && key == Qt::Key_V)) {
            PasteValue();
            return false;
        }
        return true;
    }
    if (key == Qt::Key_F9 && none) {
        SetEditing(false);
        return false;
    }
    if (isEnter && none) {
        if (wordWrap_) return true;
        // Set before closing: if the value is refused the field is still open, and the character
        // 13 that follows must not reach the edit. The focus moves on only when the field has
        // closed.
        skipEnterChar_ = true;
        if (!SetEditing(false)) FocusNext();
        return false;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool back = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        if (!SetEditing(false)) SendToParentForm(this, gmFocusNext, back ? 0 : 1);
        return false;
    }
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Insert: return true;
    case Qt::Key_Backspace:
        if (mods == Qt::AltModifier) {
            undo();
            return false;
        }
        // Plain Backspace still works after this false, because it carries the character 8, which
        // CharPress lets through.
        return false;
    default: return false;
    }
}

// Returns true when the character should go to the edit; ch may have been changed by then. The
// skip flag lasts for one character, whichever it is, so it cannot swallow a later Enter.
bool TGetEdit::CharPress(QChar& ch)
{
    const bool skipEnter = skipEnterChar_;
    skipEnterChar_ = false;
    const char16_t c = ch.unicode();
    if (c == 9) return false;
    if (editing_) {
        if (c == 27) {
            CancelEdit();
            return false;
        }
        if (c == 13) return !skipEnter;
        if (IsControlChar(ch)) return true;
        return FilterChar(ch);
    }
    if (c == 13 || c == 27 || IsControlChar(ch)) return false;
    if (!SetEditing(true)) return false;
    // The first character replaces the old text: typing 7 over 125 leaves "7". A character that
    // FilterChar refuses leaves the field open with the old text selected.
    selectAll();
    return FilterChar(ch);
}

// Judges one character at a time, so "1-2" can be typed into a gtInt field and is left to the
// conversion on closing. In a gtNum field both comma and point become DecimalSeparator, so either
// key of the keyboard will do.
bool TGetEdit::FilterChar(QChar& ch) const
{
    const int type = GetType();
    bool ok = true;
    if (type == gtNum) {
        if (ch == u',' || ch == u'.') ch = DecimalSeparator;
        ok = ch.isDigit() || ch == u'+' || ch == u'-' || ch == u'E' || ch == u'e' ||
             ch == DecimalSeparator;
    } else if (type == gtInt) {
        ok = ch.isDigit() || ch == u'+' || ch == u'-';
    }
    if (!ok) GetPrompts().Beep();
    return ok;
}

// Sends a new event because ch may differ from the key pressed. The base class is called directly,
// so the character does not pass through event and its checks a second time.
void TGetEdit::InsertChar(QChar ch)
{
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QLineEdit::keyPressEvent(&typed);
}

// --- mouse and focus ---------------------------------------------------------------------

void TGetEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || editing_) {
        QLineEdit::mousePressEvent(e);
        return;
    }
    // A press that has just brought the focus does not count as a click on a focused field: the
    // first click selects the field and the next one opens it.
    const bool hadFocus = hasFocus() && !focusedByPress_;
    focusedByPress_ = false;
    if (hadFocus) {
        QLineEdit::mousePressEvent(e);
        bool entered = false;
        Guarded([this, &entered] { entered = SetEditing(true); });
        if (!entered) deselect();
    } else {
        // The window has given (or, on a refusal elsewhere, withheld) the focus already.
        deselect();
    }
}

void TGetEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (editing_ || e->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(e);
        return;
    }
    bool entered = false;
    Guarded([this, &entered] { entered = SetEditing(true); });
    if (!entered) deselect();
}

void TGetEdit::mouseMoveEvent(QMouseEvent* e)
{
    // No selecting by dragging in the display state.
    if (editing_ || !hasFocus() || e->buttons() == Qt::NoButton) QLineEdit::mouseMoveEvent(e);
}

void TGetEdit::contextMenuEvent(QContextMenuEvent* e)
{
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint at =
        e->reason() == QContextMenuEvent::Mouse ? e->globalPos() : mapToGlobal(QPoint(0, 0));
    ShowContextMenu(at);
}

void TGetEdit::focusInEvent(QFocusEvent* e)
{
    // The window gives the focus before it delivers the press that asked for it.
    focusedByPress_ = e->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(e);
    if (!editing_) {
        // The present colour is remembered as the normal one unless it is already the focus
        // colour. After a switch to another window the field comes back still in ColorAlt, and
        // saving that would lose the real normal colour.
        if (ColorAlt != Color()) {
            NormalColor = Color();
            SetColor(ColorAlt);
        }
        // The edit selects its whole text when the focus comes by Tab; the display state shows no
        // selection.
        deselect();
    }
}

void TGetEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The window losing the activation (a message box, another program) is no leaving.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    if (editing_ && !refocusing_) {
        Guarded([this] { SetEditing(false); });
        // Reached after a refusal and also after an exception that Guarded has shown; in both
        // cases the text is still open and the focus is taken back. refocusing_ keeps a focus
        // change during that call from starting the check again.
        if (editing_) {
            refocusing_ = true;
            setFocus(Qt::OtherFocusReason);
            refocusing_ = false;
            return;
        }
    }
    if (!editing_) SetColor(NormalColor);
}

void TGetEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    // The strip is laid out again after the edit has taken its new size.
    strip_->LayOut();
}

void TGetEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    // Other changes, such as the palette change that SetColor causes, do not concern the labels.
    if (e->type() == QEvent::EnabledChange) SyncBuddyLabels(this);
}
