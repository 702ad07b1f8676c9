// The button strip inside a look-up edit's right edge and the field's context menu.

#include "common/forms/get_edit.h"

#include "common/forms/get_messages.h"
#include "common/mvalue_clipboard.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

// The glyphs "GETEDITOK", "GETEDITCANCEL" and "GETEDITF7": 9 x 12 pixels.
enum class Glyph { Ok, Cancel, F7 };

QIcon MakeGlyph(Glyph kind)
{
    // A new pixmap holds undefined pixels, so it is filled with transparency before anything is
    // drawn; the button face then shows around the glyph.
    QPixmap pm(9, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (kind) {
    case Glyph::Ok:
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(1, 6, 3, 9);
        p.drawLine(3, 9, 8, 2);
        break;
    case Glyph::Cancel:
        p.setPen(QPen(QColor(128, 0, 0), 2));
        p.drawLine(1, 3, 7, 9);
        p.drawLine(7, 3, 1, 9);
        break;
    case Glyph::F7:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Three filled dots, each 1 pixel wide and 2 high, at columns 1, 4 and 7: an ellipsis near
        // the bottom edge.
        for (int x : {1, 4, 7}) p.drawRect(x, 8, 1, 2);
        break;
    }
    return QIcon(pm);
}

// The icons are built on the first call, not at static initialisation, because a QPixmap needs the
// running GUI application. The array is indexed by the enum value, so its order must follow Glyph.
const QIcon& GlyphOf(Glyph kind)
{
    static const QIcon glyphs[] = {MakeGlyph(Glyph::Ok), MakeGlyph(Glyph::Cancel),
                                   MakeGlyph(Glyph::F7)};
    return glyphs[static_cast<int>(kind)];
}

// The F7 variant of a click: Shift, Alt or Ctrl held alone; else the plain F7.
int ClickVariant()
{
    // The mask drops other modifiers such as Meta or the keypad flag. The comparisons below are
    // for equality, so Shift and Ctrl held together match none of them and give the plain F7.
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers() &
                                       (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (mods == Qt::ShiftModifier) return sfShiftF7;
    if (mods == Qt::AltModifier) return sfAltF7;
    if (mods == Qt::ControlModifier) return sfCtrlF7;
    return sfF7;
}

}  // namespace

// The strip starts with no buttons and zero width until Update finds something to show. It refuses
// focus so that a click on it does not take the focus from the field, and sets the arrow cursor
// because a child would otherwise inherit the text cursor of the edit.
TGetEButton::TGetEButton(TGetEdit* field) : QWidget(field), field_(field)
{
    setObjectName(QStringLiteral("GetEButton"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(0, ButtonHeight);
}

TGetEBtn* TGetEButton::MakeButton(const char* name, const QIcon& glyph, const QString& hint)
{
    auto* b = new TGetEBtn(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(glyph);
    b->setIconSize(QSize(9, 12));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    b->show();
    return b;
}

// Works out the mode from the field's state, then creates or deletes just the buttons that differ.
// The mode is a pair of bits, 1 for F7 and 2 for OK and Cancel: a field in editing with OCButtons
// and an available F7 gives 2 + 1 = 3. With FixedButtons the editing state does not count and F7
// is left out.
void TGetEButton::Update()
{
    int mode = 0;
    if (field_->FixedButtons())
        mode = field_->OCButtons() ? 2 : 0;
    else
        mode = (field_->Editing() && field_->OCButtons() ? 2 : 0) + (field_->F7Available() ? 1 : 0);
    // An unchanged mode leaves the existing buttons alone, together with any glyph set on them;
    // the hint and the layout are not refreshed on this path.
    if (mode == mode_) return;
    mode_ = mode;
    const bool wantOc = mode & 2, wantF7 = mode & 1;
    if (!wantOc && ok_) {
        delete ok_;
        delete cancel_;
        ok_ = cancel_ = nullptr;
    }
    // OK and Cancel are created and deleted as a pair, so testing ok_ answers for both. New
    // buttons start with the stock glyphs; a glyph set on an earlier pair is not carried over.
    if (wantOc && !ok_) {
        ok_ = MakeButton("OkBtn", GlyphOf(Glyph::Ok), GetMessage(GetText::OkHint));
        cancel_ = MakeButton("CancelBtn", GlyphOf(Glyph::Cancel), GetMessage(GetText::CancelHint));
        connect(ok_, &QToolButton::clicked, this, [this] {
            // Calling an empty std::function throws, so an unset handler is skipped.
            if (OnOkClick) OnOkClick();
            RefreshF7Hint();
        });
        connect(cancel_, &QToolButton::clicked, this, [this] {
            if (OnCancelClick) OnCancelClick();
            RefreshF7Hint();
        });
    }
    if (!wantF7 && f7_) {
        delete f7_;
        f7_ = nullptr;
    }
    if (wantF7 && !f7_) {
        // The hint is left empty here because RefreshF7Hint fills it further down.
        f7_ = MakeButton("F7Btn", GlyphOf(Glyph::F7), QString());
        f7_->ClickOnRelease = true;
        connect(f7_, &QToolButton::clicked, this, [this] {
            if (OnF7Click) OnF7Click(ClickVariant());
            RefreshF7Hint();
        });
    }
    const int count = (wantOc ? 2 : 0) + (wantF7 ? 1 : 0);
    // The width must be set before LayOut, which reads it back: three buttons of 12 give 36, no
    // buttons give 0.
    resize(ButtonWidth * count, height());
    RefreshF7Hint();
    LayOut();
    update();
}

namespace {

void SetGlyph(TGetEBtn* button, const QIcon& glyph, Glyph stock)
{
    if (!button) return;
    button->setIcon(glyph.isNull() ? GlyphOf(stock) : glyph);
    button->update();
}

QIcon GlyphOfButton(const TGetEBtn* button) { return button ? button->icon() : QIcon(); }

}  // namespace

void TGetEButton::SetOkGlyph(const QIcon& glyph) { SetGlyph(ok_, glyph, Glyph::Ok); }
void TGetEButton::SetCancelGlyph(const QIcon& glyph) { SetGlyph(cancel_, glyph, Glyph::Cancel); }
void TGetEButton::SetF7Glyph(const QIcon& glyph) { SetGlyph(f7_, glyph, Glyph::F7); }
QIcon TGetEButton::GetOkGlyph() const { return GlyphOfButton(ok_); }
QIcon TGetEButton::GetCancelGlyph() const { return GlyphOfButton(cancel_); }
QIcon TGetEButton::GetF7Glyph() const { return GlyphOfButton(f7_); }

// Depends on the field's size and frame, so it has to run again when either changes. For a framed
// field of 100 x 24 with three buttons of 12, the strip goes to x = 100 - 36 - 2 = 62, y = 2, with
// height 20, and the buttons start at 0, 12 and 24.
void TGetEButton::LayOut()
{
    // The strip sits inside the field's frame at its right edge.
    const int frame = field_->hasFrame() ? 2 : 0;
    const int w = width();
    setGeometry(field_->width() - w - frame, frame, w, qMax(0, field_->height() - 2 * frame));
    int x = 0;
    for (TGetEBtn* b : {ok_, cancel_, f7_}) {
        // A missing button takes no room: with F7 alone, it starts at 0.
        if (!b) continue;
        b->setGeometry(x, 0, ButtonWidth, height());
        x += ButtonWidth;
    }
    // The right margin keeps the text from running under the strip, with one pixel of gap; without
    // buttons it returns to 0.
    field_->setTextMargins(0, 0, w ? w + 1 : 0, 0);
}

void TGetEButton::SetF7Down(bool down)
{
    // setDown changes just the look and emits no clicked signal, so no look-up is started from
    // here.
    if (f7_) f7_->setDown(down);
}

void TGetEButton::RefreshF7Hint()
{
    if (f7_) f7_->setToolTip(field_->F7Hint());
}

// --- the context menu --------------------------------------------------------------------

namespace {

// A row's position in the table is also the index of its action, which PrepareContextMenu uses as
// a plain number. Inserting or moving a row means changing those numbers too.
struct MenuItemDef {
    const char* name;
    const char16_t* caption;   // null: set by state
    const char16_t* shortcut;  // null: none
};

// The sixteen items in their order; null names are separators.
constexpr MenuItemDef kMenuItems[] = {
    {"F7Item", nullptr, GetText::KeyF7},
    {"AltF7Item", nullptr, GetText::KeyAltF7},
    {"ShiftF7Item", nullptr, GetText::KeyShiftF7},
    {"CtrlF7Item", nullptr, GetText::KeyCtrlF7},
    {"F7Separator", nullptr, nullptr},
    {"UndoItem", GetText::MenuUndo, nullptr},
    {"UndoSeparator", nullptr, nullptr},
    {"CutItem", GetText::MenuCut, GetText::ShortcutCut},
    {"CopyItem", GetText::MenuCopy, GetText::ShortcutCopy},
    {"PasteItem", GetText::MenuPaste, GetText::ShortcutPaste},
    {"DeleteItem", GetText::MenuDelete, nullptr},
    {"DeleteSeparator", nullptr, nullptr},
    {"SelectAllItem", GetText::MenuSelectAll, nullptr},
    {"SelectAllSeparator", nullptr, nullptr},
    {"OkItem", nullptr, GetText::ShortcutEnter},
    {"CancelItem", GetText::CancelText, GetText::ShortcutEsc},
};

QString Caption(const QString& text, const char16_t* shortcut)
{
    // QMenu shows the text after a tab in its shortcut column. It is display text and binds no key
    // to the action.
    return shortcut ? text + u'\t' + GetMessage(shortcut) : text;
}

}  // namespace

// Builds the actions and connections once, then sets captions, visibility and enabling afresh on
// each call. The field keeps ownership of the returned menu.
QMenu* TGetEdit::PrepareContextMenu()
{
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        menu_->setObjectName(QStringLiteral("GetEditMenu"));
        for (const MenuItemDef& d : kMenuItems) {
            QAction* a = menu_->addAction(QString());
            a->setObjectName(QString::fromLatin1(d.name));
            // Separators are recognised by the ending of their name, and they are actions too, so
            // they count in the indexes.
            if (QByteArray(d.name).endsWith("Separator")) a->setSeparator(true);
        }
        const auto item = [this](int i) { return menu_->actions().at(i); };
        // Wraps the steps that can run handlers or parse text in Guarded; the plain QLineEdit
        // operations are connected directly.
        const auto run = [this](auto f) { return [this, f] { Guarded(f); }; };
        connect(item(0), &QAction::triggered, this, run([this] { DoF7(sfF7); }));
        connect(item(1), &QAction::triggered, this, run([this] { DoF7(sfAltF7); }));
        connect(item(2), &QAction::triggered, this, run([this] { DoF7(sfShiftF7); }));
        connect(item(3), &QAction::triggered, this, run([this] { DoF7(sfCtrlF7); }));
        connect(item(5), &QAction::triggered, this, [this] { undo(); });
        connect(item(7), &QAction::triggered, this, [this] { cut(); });
        connect(item(8), &QAction::triggered, this, run([this] { CopyValue(); }));
        connect(item(9), &QAction::triggered, this, run([this] { PasteValue(); }));
        connect(item(10), &QAction::triggered, this, [this] { del(); });
        connect(item(12), &QAction::triggered, this, [this] { selectAll(); });
        // The state is read when the item is triggered, so one item both opens the field and
        // confirms the editing.
        connect(item(14), &QAction::triggered, this, run([this] { SetEditing(!editing_); }));
        connect(item(15), &QAction::triggered, this, run([this] { CancelEdit(); }));
    }
    const QList<QAction*> a = menu_->actions();
    const bool editable = editing_ && !readOnly_;
    const auto set = [&](int i, bool visible, bool enabled) {
        a[i]->setVisible(visible);
        a[i]->setEnabled(enabled);
    };
    // With OnF7 set, the plain F7 takes its caption from the field's own hint, otherwise from the
    // Only descriptor.
    a[0]->setText(Caption(onF7_ ? hintF7_ : F7Keys.Only.Hint(), kMenuItems[0].shortcut));
    a[1]->setText(Caption(F7Keys.Alt.Hint(), kMenuItems[1].shortcut));
    a[2]->setText(Caption(F7Keys.Shift.Hint(), kMenuItems[2].shortcut));
    a[3]->setText(Caption(F7Keys.Ctrl.Hint(), kMenuItems[3].shortcut));
    // Variants offered only through OnF7Keys.
    const bool keys = static_cast<bool>(onF7Keys_);
    set(0, onF7_ || (keys && F7Keys.Only.Enabled()), true);
    set(1, keys && F7Keys.Alt.Enabled(), true);
    set(2, keys && F7Keys.Shift.Enabled(), true);
    set(3, keys && F7Keys.Ctrl.Enabled(), true);
    set(4, a[0]->isVisible() || a[1]->isVisible() || a[2]->isVisible() || a[3]->isVisible(),
        true);
    // The separators in this list have no caption and are skipped; items 0 to 3 and 14 get theirs
    // from the state instead.
    for (int i : {5, 6, 7, 8, 9, 10, 12, 13, 15})
        if (kMenuItems[i].caption) a[i]->setText(Caption(GetMessage(kMenuItems[i].caption),
                                                          kMenuItems[i].shortcut));
    set(5, editable, isUndoAvailable());
    set(6, editable, true);
    set(7, editable, hasSelectedText());
    set(8, true, !editing_ || hasSelectedText());
    // Pasting is offered in the display state as well, unless the field is read-only; either a
    // value block or text on the clipboard enables it.
    const ValueClipboard& clip = GetValueClipboard();
    set(9, !readOnly_, clip.Block().has_value() || clip.Text().has_value());
    set(10, editable, hasSelectedText());
    set(11, editable, true);
    set(12, editable, selectedText() != text());
    set(13, editable, true);
    a[14]->setText(Caption(GetMessage(editing_ ? GetText::OkText : GetText::MenuOpenField),
                           kMenuItems[14].shortcut));
    set(14, !readOnly_, true);
    set(15, editable, true);
    return menu_.get();
}

void TGetEdit::ShowContextMenu(const QPoint& globalPos)
{
    if (!hasFocus()) return;
    // popup returns at once and the chosen action runs later, so the menu has to outlive this
    // call, which menu_ ensures.
    PrepareContextMenu()->popup(globalPos);
}
