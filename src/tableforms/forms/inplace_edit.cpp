/*
 * Places a line edit over the grid's current cell and lets the grid decide about each key before
 * the text changes. A key event goes first through KeyDown, which may hand it to the grid, and
 * then through KeyPress as the character it types; whatever is left reaches QLineEdit. A key of 0
 * or a null character means that the key is used up. Text changes go back to the grid through
 * textChanged, and UpdateContents loads the cell the other way.
 */
#include "tableforms/forms/inplace_edit.h"

#include "platform/ui/edit_mask.h"
#include "tableforms/forms/custom_grid.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kEnter = 13;
constexpr char16_t kEscape = 27;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;
constexpr char16_t kDelete = 7;
// An edit control holds at most this much text when no limit is set.
constexpr int kNoLimit = 32767;
}  // namespace

TXInplaceEdit::TXInplaceEdit(TXCustomGrid* grid) : QLineEdit(grid->viewport()), grid_(grid)
{
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrame(false);
    hide();
    // Paste, cut and delete change the text only through the grid's gates: the editor's own
    // menu and drops would pass them by. The right button reaches the grid's host instead.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    // textChanged also fires when code sets the text, so loading a cell calls UpdateText as typing
    // does.
    connect(this, &QLineEdit::textChanged, this, [this] { grid_->UpdateText(); });
}

// Zero and negative limits give the line edit 32767 characters, while maxLength_ keeps the value
// as given, so MaxLength() can still return -1.
void TXInplaceEdit::SetMaxLength(int value)
{
    maxLength_ = value;
    setMaxLength(value > 0 ? value : kNoLimit);
}

void TXInplaceEdit::SetEditMask(const QString& mask)
{
    editMask_ = mask;
    SetStoredEditMask(*this, mask);
}

// With a mask, text() would drop the unfilled places, so the displayed text is converted instead.
QString TXInplaceEdit::Text() const
{
    if (inputMask().isEmpty()) return text();
    return MaskedEditText(editMask_, displayText());
}

void TXInplaceEdit::SetText(const QString& text) { setText(text); }

void TXInplaceEdit::Deselect() { deselect(); setCursorPosition(static_cast<int>(text().size())); }

void TXInplaceEdit::Move(const QRect& rect)
{
    if (rect.isEmpty()) {
        if (isVisible()) {
            // Focus goes back to the grid before the editor hides, or Qt would pick the next
            // widget itself. The flag is up just for that call, so the grid can tell this return
            // from other focus changes.
            if (hasFocus()) {
                grid_->returningFocus_ = true;
                grid_->setFocus(Qt::OtherFocusReason);
                grid_->returningFocus_ = false;
            }
            hide();
        }
        return;
    }
    setGeometry(rect);
    setFont(grid_->font());
    show();
    raise();
    // The editor takes the focus from the grid but not from another control that has it.
    if (grid_->hasFocus()) setFocus(Qt::OtherFocusReason);
}

void TXInplaceEdit::UpdateContents()
{
    // The cell's values are read before any is set, because setting the text calls back into the
    // grid.
    const int col = grid_->Col();
    const int row = grid_->Row();
    const QString text = grid_->GetEditText(col, row);
    const QString mask = grid_->GetEditMask(col, row);
    const int limit = grid_->GetEditLimit();
    // The limit comes before the text: the previous cell's shorter limit would cut it.
    SetEditMask(mask);
    SetMaxLength(limit);
    SetText(text);
}

QChar TXInplaceEdit::TypedChar(const QKeyEvent* e)
{
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (e->key()) {
    case Qt::Key_Backspace: return QChar(kBackspace);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QChar(kTab);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(kEnter);
    case Qt::Key_Escape: return QChar(kEscape);
    default: break;
    }
    // This matches Ctrl alone. Ctrl+Alt, which is how AltGr can arrive, goes on to the text below,
    // so characters typed with it are kept.
    if (mods == Qt::ControlModifier) {
        if (e->key() == Qt::Key_V) return QChar(kPaste);
        if (e->key() == Qt::Key_X) return QChar(kCut);
        return QChar();
    }
    const QString text = e->text();
    // Any printable character, whatever its code: Cyrillic reaches the same gates as Latin.
    if (text.size() == 1 && text.at(0).isPrint()) return text.at(0);
    return QChar();
}

// The key is cleared whatever the grid did with it, so the line edit does not act on it a second
// time.
void TXInplaceEdit::SendToGrid(int& key, Qt::KeyboardModifiers shift)
{
    grid_->KeyDown(key, shift);
    key = 0;
}

void TXInplaceEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const Qt::KeyboardModifiers mods =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    const bool forward = grid_->Options() & goAlwaysShowEditor;
    const int len = static_cast<int>(text().size());
    int start = cursorPosition();
    int end = start;
    if (hasSelectedText()) {
        start = selectionStart();
        end = start + static_cast<int>(selectedText().size());
    }
    // An arrow may leave the cell when the caret is at that edge or the whole text is selected.
    // With "abcd", a caret at 0 is leftSide, a caret at 4 is rightSide, a selection from 0 to 4 is
    // both, and one from 1 to 4 is neither.
    const bool leftSide = start == 0 && (end == 0 || end == len);
    const bool rightSide = (start == 0 || end == start) && end == len;

    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape: SendToGrid(key, shift); break;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier)
            SendToGrid(key, shift);
        else if (mods == Qt::ShiftModifier && !grid_->CanEditModifyKey(QChar(kPaste)))
            key = 0;
        break;
    case Qt::Key_Left:
    case Qt::Key_Home:
        if (forward && (ctrl || leftSide)) SendToGrid(key, shift);
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        if (forward && (ctrl || rightSide)) SendToGrid(key, shift);
        break;
    case Qt::Key_F2:
        Deselect();
        key = 0;
        break;
    case Qt::Key_Tab:
        if (!(mods & Qt::AltModifier)) SendToGrid(key, shift);
        break;
    case Qt::Key_Delete:
        // Ctrl+Delete belongs to the grid. Shift+Delete is asked about as a cut and Alt+Delete is
        // not asked about here; other combinations are asked about as a delete. A refusal clears
        // the key.
        if (ctrl) {
            SendToGrid(key, shift);
        } else {
            if (mods == Qt::ShiftModifier && !grid_->CanEditModifyKey(QChar(kCut)))
                key = 0;
            else if (mods != Qt::AltModifier && !grid_->CanEditModifyKey(QChar(kDelete)))
                key = 0;
        }
        break;
    default: break;
    }
}

// The grid's checks run in a fixed order: its own KeyPress, whether the cell can be edited,
// translation, acceptance of the character, and last the permission to modify. A null character at
// any step ends the key.
void TXInplaceEdit::KeyPress(QChar& key)
{
    grid_->KeyPress(key);
    if (key.isNull()) return;
    if (!grid_->CanEditCell()) {
        // A cell closed to typing may still have an editor of its own, a memo's window, which
        // a typed character opens.
        if (key.isPrint()) grid_->TypedIntoOwnEditor(key);
        key = QChar();
        return;
    }
    // Translation comes before the acceptance test, so the test sees the character that would
    // really be inserted.
    key = grid_->TranslateEditKey(key);
    if (key.isNull()) return;
    if (key.isPrint() && !grid_->CanEditAcceptKey(key)) {
        key = QChar();
        QApplication::beep();
        return;
    }
    switch (key.unicode()) {
    case kTab:
    case kEscape: key = QChar(); break;
    case kEnter:
        // Enter switches between the whole text selected and a caret at its end. Without a
        // selection selectionStart() is -1, so an empty text takes the selectAll branch.
        if (selectionStart() == 0 && selectedText().size() == text().size())
            Deselect();
        else
            selectAll();
        key = QChar();
        break;
    case kBackspace:
    case kPaste:
    case kCut:
        if (!grid_->CanEditModifyKey(key)) key = QChar();
        break;
    default:
        if (key.isPrint() && !grid_->CanEditModifyKey(key)) key = QChar();
    }
}

bool TXInplaceEdit::event(QEvent* e)
{
    // QWidget's event handling turns Tab into a focus change before keyPressEvent is reached, so a
    // Tab the grid wants is caught here.
    if (e->type() == QEvent::KeyPress && grid_->GridTakesTab(static_cast<QKeyEvent*>(e))) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QLineEdit::event(e);
}

void TXInplaceEdit::keyPressEvent(QKeyEvent* e)
{
    if (grid_->DialogTakesTab(e)) {
        e->ignore();
        return;
    }
    e->accept();
    grid_->Deliver([&] {
        int key = 0;
        Qt::KeyboardModifiers shift;
        TXCustomGrid::KeyOf(e, key, shift);
        // Keys that clear to the line's end or start delete text as the Delete key does.
        if ((e->matches(QKeySequence::DeleteEndOfLine) ||
             e->matches(QKeySequence::DeleteCompleteLine) ||
             e->matches(QKeySequence::DeleteEndOfWord) ||
             e->matches(QKeySequence::DeleteStartOfWord)) &&
            !grid_->CanEditModifyKey(QChar(kDelete)))
            return;
        KeyDown(key, shift);
        if (key == 0) return;
        const QChar typed = TypedChar(e);
        if (typed.isNull()) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        QChar ch = typed;
        KeyPress(ch);
        if (ch.isNull()) return;
        // An unchanged character passes on the original event, which keeps shortcuts such as
        // Ctrl+V working. A translated one needs a new event, since the old one still carries the
        // typed text.
        if (ch == typed) {
            QLineEdit::keyPressEvent(e);
        } else {
            QKeyEvent translated(QEvent::KeyPress, int(ch.toUpper().unicode()), Qt::NoModifier,
                                 QString(ch));
            QLineEdit::keyPressEvent(&translated);
        }
    });
}

void TXInplaceEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    grid_->viewport()->update();
}
