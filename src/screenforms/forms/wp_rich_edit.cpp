#include "screenforms/forms/wp_rich_edit.h"

#include "common/message_boxes.h"
#include "platform/print/forms/qt_rich_text.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/fml_options.h"
#include "screenforms/forms/wfml_dialog_messages.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Keys that change the text or copy it.
bool ChangesText(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Delete) ||
        e->matches(QKeySequence::Paste))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Return ||
        e->key() == Qt::Key_Enter)
        return true;
    return !e->text().isEmpty() && e->text()[0].isPrint() &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

TWPRichEdit::TWPRichEdit(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(false); }

bool TWPRichEdit::BeginEdit(const QByteArray& rtf, QString* error)
{
    TRichText text;
    if (!rtf.isEmpty() && !ReadRtf(rtf, text, error)) return false;
    if (text.IsEmpty()) {
        TRichFormat arial;  // Arial 10
        text = TRichText::FromPlain(QString(), arial);
    }
    internal_ = true;
    RichTextToDocument(text, *document());
    internal_ = false;
    editing_ = true;
    viewport()->update();
    return true;
}

QByteArray TWPRichEdit::EndEdit()
{
    editing_ = false;
    viewport()->update();
    return WriteRtf(Text());
}

TRichText TWPRichEdit::Text() const { return RichTextOfDocument(*document()); }

std::vector<TRichItem> TWPRichEdit::Items() const { return FindItems(Text()); }

QStringList TWPRichEdit::TakenLabels(int skip) const
{
    QStringList labels;
    const std::vector<TRichItem> items = Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (i != skip && !items[i].Label.isEmpty()) labels << items[i].Label;
    if (formLabels_) labels << formLabels_();
    return labels;
}

int TWPRichEdit::ItemAt(int start, int end) const
{
    const std::vector<TRichItem> items = Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const TRichItem& it = items[i];
        // An empty selection: the character after the caret lies in the item.
        const bool inside = start == end ? start > it.Start && start < it.End
                                         : start < it.End && end > it.Start;
        if (inside) return i;
    }
    return -1;
}

bool TWPRichEdit::MayChange(int start, int end)
{
    if (internal_) return true;
    const std::vector<TRichItem> items = Items();
    for (const TRichItem& it : items) {
        const bool touches = start == end ? start > it.Start && start < it.End : start < it.End && end > it.Start;
        if (!touches) continue;
        if (start <= it.Start && end >= it.End) continue;
        // Select the whole item so that a second attempt succeeds.
        QTextCursor c = textCursor();
        c.setPosition(it.Start);
        c.setPosition(it.End, QTextCursor::KeepAnchor);
        setTextCursor(c);
        ShowError(T(WPRichText::SelectWhole));
        return false;
    }
    return true;
}

void TWPRichEdit::keyPressEvent(QKeyEvent* e)
{
    if (editing_ && ChangesText(e)) {
        const QTextCursor c = textCursor();
        int start = c.selectionStart();
        int end = c.selectionEnd();
        // Backspace and Delete with no selection reach one character.
        if (start == end && e->key() == Qt::Key_Backspace && start > 0) --start, end = start + 1;
        else if (start == end && (e->key() == Qt::Key_Delete || e->matches(QKeySequence::Delete))) end = start + 1;
        if (start != end || !e->matches(QKeySequence::Paste)) {
            if (!MayChange(start, end)) return;
        }
        // Typed text next to an item must not take its protection.
        if (!e->text().isEmpty() && e->text()[0].isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
            QTextCharFormat plain = currentCharFormat();
            if (plain.property(RichProtectedProperty()).toBool()) {
                plain.setProperty(RichProtectedProperty(), false);
                plain.clearBackground();
                setCurrentCharFormat(plain);
            }
        }
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

bool TWPRichEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            e->accept();
            return true;
        }
    }
    return QTextEdit::event(e);
}

void TWPRichEdit::insertFromMimeData(const QMimeData* source)
{
    const QTextCursor c = textCursor();
    // A paste into an item is refused outright; over whole items it replaces them.
    if (!internal_ && ItemAt(c.selectionStart(), c.selectionEnd()) >= 0) {
        const TRichItem it = Items()[ItemAt(c.selectionStart(), c.selectionEnd())];
        if (c.selectionStart() > it.Start || c.selectionEnd() < it.End) return;
    }
    QTextEdit::insertFromMimeData(source);
}

void TWPRichEdit::ReplaceWithItem(int start, int end, const TPrtItem& item, const TRichFormat& format)
{
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat cf = c.charFormat();
    (void)format;
    cf.setProperty(RichProtectedProperty(), true);
    internal_ = true;
    c.insertText(ItemText(item.Label, item.Formula, item.Options), cf);
    internal_ = false;
}

bool TWPRichEdit::InsertItem(TPrtItem& item)
{
    QTextCursor c = textCursor();
    if (ItemAt(c.selectionStart(), c.selectionEnd()) >= 0) {
        ShowError(T(WPRichText::NoNesting));
        return false;
    }
    if (!item.Label.isEmpty()) item.Label = UniqueFmlLabel(TakenLabels(), item.Label);
    const int start = c.selectionStart();
    ReplaceWithItem(start, c.selectionEnd(), item, {});
    const int end = start + static_cast<int>(ItemText(item.Label, item.Formula, item.Options).size());
    c = textCursor();
    c.setPosition(end - 1);
    setTextCursor(c);
    return true;
}

void TWPRichEdit::RenumberPastedLabels()
{
    // Items one by one: each labelled item takes the next free label over the field's and
    // the form's labels (its own among them); the search goes on after the renamed run.
    for (int i = 0;; ++i) {
        const std::vector<TRichItem> items = Items();
        if (i >= static_cast<int>(items.size())) break;
        const TRichItem it = items[i];
        if (it.Label.isEmpty()) continue;
        const QStringList all = TakenLabels();
        TPrtItem renamed(it.Formula, UniqueFmlLabel(all, it.Label), it.Options, {});
        ReplaceWithItem(it.Start, it.End, renamed, {});
    }
}

void TWPRichEdit::paintEvent(QPaintEvent* e)
{
    QTextEdit::paintEvent(e);
    if (editing_) return;
    QPainter p(viewport());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}
