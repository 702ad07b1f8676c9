/*
 * Runs the notebook editor: a text window over one file, either plain text or RTF, opened by
 * OpenNotes from a configured file name. OpenNotes settles the path and the format, ShowEditor
 * puts the form into the main window's area, and LoadDocument then reads the bytes and remembers
 * encoding, byte order mark and line ends so that WriteDocument can put them back. SetRichText has
 * to run before LoadDocument, which takes its branch from that flag. The editing commands meet in
 * ShowPosition, which recomputes the status line and the enabled state of buttons and menu items
 * from the memo and the clipboard. RTF goes through a replaceable codec held in one static object,
 * so it has to be installed before an RTF file is opened.
 */
#include "admin/forms/text_edit_form.h"

#include "admin/forms/text_edit_messages.h"
#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/forms/control_utils.h"
#include "common/forms/help_topic_forms.h"
#include "common/forms/mdi_placement.h"
#include "common/forms/protocol_forms.h"
#include "common/main_window.h"
#include "common/prompts.h"
#include "platform/base/exception.h"
#include "platform/os/registry.h"
#include "platform/print/forms/qt_rich_text.h"
#include "platform/print/rtf_codec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace TextEditText;

QString M(const char16_t* text) { return TextEditMessage(text); }

// One codec for the whole process, built on first use. Its Read and Write are empty until
// SetNotebookRtf fills them, which is why the callers test them before use.
TNotebookRtf& Rtf()
{
    static TNotebookRtf codec;
    return codec;
}

// An RTF file is recognised by these first bytes; the extension alone does not decide, see
// LoadDocument and OpenNotes.
const QByteArray kRtfMark = QByteArrayLiteral("{\\rtf");
// Where the window keeps its placement between openings.
const QString kPlacementKey = QStringLiteral("Settings\\FEdit");

QRect StoredPlacement()
{
    // A missing key and a registry exception both end as an empty rectangle, and ShowEditor takes
    // a width or height of zero or less to mean that nothing is stored.
    try {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(kPlacementKey)) return {};
        return QRect(registry.ReadInteger(QStringLiteral("Left")), registry.ReadInteger(QStringLiteral("Top")),
                     registry.ReadInteger(QStringLiteral("Width")), registry.ReadInteger(QStringLiteral("Height")));
    } catch (const Exception&) {
        // A damaged placement is no reason not to open the notebook.
        return {};
    }
}

void StorePlacement(const QRect& r)
{
    // The four names must match those read in StoredPlacement.
    try {
        TRegistry registry;
        if (!registry.OpenKey(kPlacementKey, true)) return;
        registry.WriteInteger(QStringLiteral("Left"), r.x());
        registry.WriteInteger(QStringLiteral("Top"), r.y());
        registry.WriteInteger(QStringLiteral("Width"), r.width());
        registry.WriteInteger(QStringLiteral("Height"), r.height());
    } catch (const Exception&) {
        // The placement is a convenience; the window closes all the same.
    }
}
// The UTF-8 byte order mark. LoadDocument notes whether the file began with it, and WriteDocument
// puts it back in front of the UTF-8 text.
const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(M(CannotOpen).arg(path, file.errorString()));
    return file.readAll();
}

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    // A failed write leaves the file as it was.
    QSaveFile file(path);
    // The tests run in order, so commit() is reached only when every byte was accepted. Without
    // the commit QSaveFile drops its temporary file and the target is not replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(M(CannotSave).arg(path, file.errorString()));
}


}  // namespace

TNotebookRtf& NotebookRtf() { return Rtf(); }

// Hands back the codec that was in place, so a caller can restore it later.
TNotebookRtf SetNotebookRtf(TNotebookRtf codec)
{
    TNotebookRtf old = Rtf();
    Rtf() = std::move(codec);
    return old;
}

void InstallNotebookRtf()
{
    TNotebookRtf codec;
    // False means the bytes could not be parsed as RTF; LoadDocument turns that into its error.
    // The document is filled only after the parse has succeeded.
    codec.Read = [](const QByteArray& rtf, QTextDocument& document) {
        TRichText text;
        if (!ReadRtf(rtf, text)) return false;
        RichTextToDocument(text, document);
        return true;
    };
    codec.Write = [](const QTextDocument& document) { return WriteRtf(RichTextOfDocument(document)); };
    SetNotebookRtf(std::move(codec));
}

qsizetype NotesMaxLength()
{
    // The parameter counts units of 1048576 characters: absent gives 1, 0 is raised to 1, and 100
    // is lowered to 64, which makes 67108864.
    int times = ReadIntegerParam(M(NotesSizeKey)).value_or(1);
    times = std::clamp(times, 1, 64);
    return qsizetype(times) * 1048576;
}

// ---- TNotesMemo ----

TNotesMemo::TNotesMemo(QWidget* parent) : QTextEdit(parent) {}

// characterCount() includes the paragraph separator that even an empty document has, so an empty
// memo counts 1 - 1 = 0. A line break counts as one character.
qsizetype TNotesMemo::Length() const { return std::max(0, document()->characterCount() - 1); }

namespace {

QAction* OwnAction(const QList<QAction*>& actions, const QKeyEvent* e)
{
    // The keypad modifier is dropped so that a key on the numeric pad matches the same shortcut as
    // its twin, for instance Ctrl+Delete.
    const QKeySequence pressed(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
    for (QAction* a : actions)
        if (!a->shortcut().isEmpty() && a->shortcut().matches(pressed) == QKeySequence::ExactMatch) return a;
    return nullptr;
}

}  // namespace

bool TNotesMemo::event(QEvent* e)
{
    // Accepting the override makes Qt deliver the key to the memo as an ordinary key press instead
    // of starting the shortcut. keyPressEvent then finds the same action and triggers it, so the
    // two must use the same lookup.
    if (e->type() == QEvent::ShortcutOverride && OwnAction(OwnKeys, static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QTextEdit::event(e);
}

void TNotesMemo::keyPressEvent(QKeyEvent* e)
{
    if (QAction* own = OwnAction(OwnKeys, e)) {
        // The key is consumed even when its action is disabled; otherwise QTextEdit would carry
        // out its own built-in command for it, such as Ctrl+X or Ctrl+V.
        if (own->isEnabled()) own->trigger();
        e->accept();
        return;
    }
    const QString text = e->text();
    // Only keys that add text are measured. Backspace, arrows and the like fall through to
    // QTextEdit, so a full memo can still be shortened and walked through.
    const bool typing = !isReadOnly() && !text.isEmpty() && (text.at(0).isPrint() || text == u"\r" || text == u"\t") &&
                        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typing) {
        const QTextCursor c = textCursor();
        // The selection is about to be replaced, so its length counts as free. With MaxLength
        // 1048576, a full memo and 3 characters selected, the room is 3 and one typed character
        // goes in.
        const qsizetype room = MaxLength - (Length() - (c.selectionEnd() - c.selectionStart()));
        if (text.size() > room) {
            QApplication::beep();
            e->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(e);
}

void TNotesMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly()) return;
    const QTextCursor c = textCursor();
    // The same reckoning as for typing: what the paste replaces is counted as room.
    const qsizetype room = MaxLength - (Length() - (c.selectionEnd() - c.selectionStart()));
    const QString text = source->text();
    // Formatted content goes in whole or not at all, since HTML cannot be cut at a character
    // count. When its plain text does not fit, the code below inserts as much of that plain text
    // as there is room for.
    if (acceptRichText() && source->hasHtml() && text.size() <= room) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // This must come before left(), which returns the entire string for a negative count.
    if (room <= 0) {
        QApplication::beep();
        return;
    }
    insertPlainText(text.left(room));
}

// ---- TFEdit ----

TFEdit::TFEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FEdit"));
    setWindowTitle(M(Caption));
    resize(576, 307);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SpeedPan = new QToolBar(this);
    SpeedPan->setObjectName(QStringLiteral("SpeedPan"));
    SpeedPan->setIconSize(QSize(16, 16));
    // Makes one tool button. SP_CustomBase stands for "no standard icon" and selects the glyph
    // text instead; a null handler leaves the connection to the caller, as for SBexit.
    auto tool = [this](const char* name, const char16_t* hint, QStyle::StandardPixmap icon, const QString& glyph,
                       void (TFEdit::*run)()) {
        auto* b = new QToolButton(SpeedPan);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(M(hint));
        if (icon != QStyle::SP_CustomBase) b->setIcon(style()->standardIcon(icon));
        else b->setText(glyph);
        b->setAutoRaise(true);
        SpeedPan->addWidget(b);
        if (run) connect(b, &QToolButton::clicked, this, run);
        return b;
    };
    SBexit = tool("SBexit", CloseHint, QStyle::SP_DialogCloseButton, {}, nullptr);
    connect(SBexit, &QToolButton::clicked, this, [this] {
        // Inside the area the parent is the subwindow, and that is what has to be closed. Closing
        // it closes this widget in turn, so closeEvent still decides whether the window may go.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });
    SBsave = tool("SBsave", SaveHint, QStyle::SP_DialogSaveButton, {}, &TFEdit::Save);
    SpeedPan->addSeparator();
    CutButton = tool("CutButton", CutHint, QStyle::SP_CustomBase, QStringLiteral("\u2702"), &TFEdit::CutText);
    CopyButton = tool("CopyButton", CopyHint, QStyle::SP_FileLinkIcon, {}, &TFEdit::CopyText);
    PasteButton = tool("PasteButton", PasteHint, QStyle::SP_DialogOpenButton, {}, &TFEdit::PasteText);
    DeleteButton = tool("DeleteButton", DeleteHint, QStyle::SP_TrashIcon, {}, &TFEdit::DeleteText);
    UndoButton = tool("UndoButton", UndoHint, QStyle::SP_ArrowBack, {}, &TFEdit::UndoText);
    SpeedPan->addSeparator();
    FontButton = tool("FontButton", FontHint, QStyle::SP_CustomBase, QStringLiteral("A"), &TFEdit::ChooseFont);
    PrintButton = tool("PrintButton", PrintHint, QStyle::SP_FileDialogContentsView, {}, &TFEdit::PrintText);
    FindButton = tool("FindButton", FindHint, QStyle::SP_FileDialogDetailedView, {}, &TFEdit::ShowFind);
    SpeedPan->addSeparator();
    btHelp = tool("btHelp", HelpHint, QStyle::SP_CustomBase, QStringLiteral("?"), &TFEdit::ShowHelp);
    layout->addWidget(SpeedPan);

    Memo = new TNotesMemo(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Plain text is the starting state; SetRichText switches this and the wrapping together.
    Memo->setAcceptRichText(false);
    Memo->setLineWrapMode(QTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    Memo->setFont(font);
    // Tab is typed into the text rather than moving the focus.
    Memo->setTabChangesFocus(false);
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Memo, 1);

    StBar = new QStatusBar(this);
    StBar->setObjectName(QStringLiteral("StBar"));
    StBar->setSizeGripEnabled(false);
    layout->addWidget(StBar);

    EditMenu = new QMenu(M(TextEditText::EditMenu), this);
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    // Makes one item of the edit menu. An item with keys is also added to the form, so its
    // shortcut works while any child has the focus, and to Memo->OwnKeys, so the memo yields the
    // key to it. An item without keys skips both.
    auto item = [this](const char* name, const char16_t* text, const QKeySequence& keys, void (TFEdit::*run)()) {
        auto* a = new QAction(M(text), this);
        a->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
            Memo->OwnKeys << a;
        }
        connect(a, &QAction::triggered, this, run);
        EditMenu->addAction(a);
        return a;
    };
    mnSave = item("mnSave", MnSave, QKeySequence(Qt::CTRL | Qt::Key_S), &TFEdit::Save);
    EditMenu->addSeparator();
    mnCut = item("mnCut", MnCut, QKeySequence(Qt::CTRL | Qt::Key_X), &TFEdit::CutText);
    mnCopy = item("mnCopy", MnCopy, QKeySequence(Qt::CTRL | Qt::Key_C), &TFEdit::CopyText);
    mnPaste = item("mnPaste", MnPaste, QKeySequence(Qt::CTRL | Qt::Key_V), &TFEdit::PasteText);
    mnDelete = item("mnDelete", MnDelete, QKeySequence(Qt::CTRL | Qt::Key_Delete), &TFEdit::DeleteText);
    mnUndo = item("mnUndo", MnUndo, QKeySequence(Qt::ALT | Qt::Key_Backspace), &TFEdit::UndoText);
    mnAll = item("mnAll", MnAll, {}, &TFEdit::SelectAll);
    EditMenu->addSeparator();
    mnFont = item("mnFont", MnFont, {}, &TFEdit::ChooseFont);
    mnPrintForm = item("mnPrintForm", MnPrint, QKeySequence(Qt::Key_F8), &TFEdit::PrintText);
    FindItem = item("FindItem", MnFind, QKeySequence(Qt::CTRL | Qt::Key_F), &TFEdit::ShowFind);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto popup = [this](const char* name, const char16_t* text, void (TFEdit::*run)()) {
        QAction* a = PopupMenu->addAction(M(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    mpCut = popup("mpCut", MpCut, &TFEdit::CutText);
    mpCopy = popup("mpCopy", MpCopy, &TFEdit::CopyText);
    mpPaste = popup("mpPaste", MpPaste, &TFEdit::PasteText);
    mpDel = popup("mpDel", MpDel, &TFEdit::DeleteText);
    PopupMenu->addSeparator();
    mpUndo = popup("mpUndo", MpUndo, &TFEdit::UndoText);
    mpAll = popup("mpAll", MpAll, &TFEdit::SelectAll);
    // The enabled states are refreshed first, so the popup shows what is possible at this moment.
    connect(Memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ShowPosition();
        PopupMenu->popup(Memo->viewport()->mapToGlobal(at));
    });

    FindDialog = new QDialog(this);
    FindDialog->setObjectName(QStringLiteral("FindDialog"));
    FindDialog->setWindowTitle(M(FindCaption));
    auto* grid = new QGridLayout(FindDialog);
    auto* label = new QLabel(M(FindLabel), FindDialog);
    FindText = new QLineEdit(FindDialog);
    FindText->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(FindText);
    WholeWord = new QCheckBox(M(TextEditText::WholeWord), FindDialog);
    WholeWord->setObjectName(QStringLiteral("WholeWord"));
    MatchCase = new QCheckBox(M(TextEditText::MatchCase), FindDialog);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    FindNextButton = new QPushButton(M(FindNext), FindDialog);
    FindNextButton->setObjectName(QStringLiteral("FindNext"));
    FindNextButton->setDefault(true);
    auto* cancel = new QPushButton(M(FindCancel), FindDialog);
    cancel->setObjectName(QStringLiteral("FindCancel"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindText, 0, 1);
    grid->addWidget(FindNextButton, 0, 2);
    grid->addWidget(WholeWord, 1, 0, 1, 2);
    grid->addWidget(cancel, 1, 2);
    grid->addWidget(MatchCase, 2, 0, 1, 2);
    connect(FindNextButton, &QPushButton::clicked, this, &TFEdit::FindNextMatch);
    connect(cancel, &QPushButton::clicked, FindDialog, &QDialog::close);
    connect(FindText, &QLineEdit::textChanged, this, [this](const QString& t) { FindNextButton->setEnabled(!t.isEmpty()); });
    // textChanged does not fire for a field that starts empty, so the initial state is set by
    // hand.
    FindNextButton->setEnabled(false);

    // The connections come last because ShowPosition touches every button and action created
    // above. Selection, text, undo history and clipboard can each change what is allowed, hence a
    // connection for each.
    connect(Memo, &QTextEdit::textChanged, this, &TFEdit::ShowPosition);
    connect(Memo, &QTextEdit::selectionChanged, this, &TFEdit::ShowPosition);
    connect(Memo, &QTextEdit::cursorPositionChanged, this, &TFEdit::ShowPosition);
    connect(Memo->document(), &QTextDocument::undoAvailable, this, &TFEdit::ShowPosition);
    if (QClipboard* clipboard = QApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TFEdit::ShowPosition);

    // The font the user chose last; then the size the configuration allows.
    QFont stored = Memo->font();
    // The last argument is false here and true in ChooseFont, where the chosen font is stored
    // under the same key.
    FontConfigParam(stored, M(FontKey), M(FontCaption), false);
    Memo->setFont(stored);
    Memo->MaxLength = NotesMaxLength();
    ShowPosition();
}

// Only sets the mode; text already in the memo is not converted. Rich text wraps at the window
// width, plain text keeps its lines.
void TFEdit::SetRichText(bool rich)
{
    rich_ = rich;
    Memo->setAcceptRichText(rich);
    Memo->setLineWrapMode(rich ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TFEdit::LoadDocument(const QString& name, bool notebook)
{
    FileName = name;
    FilePath = name;
    const QByteArray bytes = ReadWhole(name);
    // A file in rich mode that does not begin with the RTF mark is opened as plain text, and is
    // saved as such too. An empty file stays rich, because there is nothing in it to contradict
    // the mode.
    if (rich_ && !bytes.isEmpty() && !bytes.startsWith(kRtfMark)) SetRichText(false);
    QString text;
    if (rich_) {
        // Both directions are required, so that a document is not opened which could not be saved
        // again.
        if (!Rtf().Read || !Rtf().Write) throw Exception(M(RtfUnavailable) + name);
        QTextDocument* document = Memo->document();
        // With undo switched off the load leaves no undo step, so the user cannot undo back to an
        // empty window. Every way out of this branch must switch it on again, the failing one
        // included.
        document->setUndoRedoEnabled(false);
        document->clear();
        if (!bytes.isEmpty() && !Rtf().Read(bytes, *document)) {
            document->setUndoRedoEnabled(true);
            throw Exception(M(NotRtf).arg(name));
        }
        document->setUndoRedoEnabled(true);
    } else {
        // A zero byte is taken as a sign of binary content, and the file is refused.
        if (bytes.contains('\0')) throw Exception(M(NotText).arg(name));
        bom_ = bytes.startsWith(kBom);
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        // Any invalid UTF-8 sequence makes the file windows-1251. The bytes CF F0, for example,
        // are two Cyrillic letters there, but in UTF-8 CF needs a continuation byte and F0 is
        // none. Pure ASCII is valid UTF-8 and stays so.
        cp1251_ = utf8.hasError();
        if (cp1251_) {
            QStringDecoder cp("windows-1251");
            text = cp(bytes);
        }
        // One CRLF anywhere sets the flag, and WriteDocument then writes every line end as CRLF.
        // In the memo lines are separated by a single line feed.
        crlf_ = text.contains(QStringLiteral("\r\n"));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Memo->document()->setUndoRedoEnabled(false);
        Memo->setPlainText(text);
        Memo->document()->setUndoRedoEnabled(true);
    }
    setWindowTitle(M(NotebookCaption) + name);
    IsNotebook = notebook;
    // Filling the memo can mark the document as changed; without this reset CloseAllowed would
    // save or ask about an untouched file.
    Memo->document()->setModified(false);
    const bool tooLong = Memo->Length() > Memo->MaxLength;
    // A text over the limit is shown whole but read-only, and Save returns at once for it. This
    // comes before ShowPosition, which disables the editing commands from the same flag.
    Memo->setReadOnly(tooLong);
    Memo->moveCursor(QTextCursor::Start);
    ShowPosition();
    if (tooLong)
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), M(TooLong).arg(name).arg(Memo->MaxLength), mbOK, mrOk);
}

QString TFEdit::SaveQuestion(bool closing) const
{
    // For plain text the warning stays empty: a save then needs no question, while a close still
    // gets the bare question about saving. Rich text has a warning in both cases, worded by
    // whether it was modified.
    QString warning;
    if (rich_) warning = Memo->document()->isModified() ? M(RichChanged) : M(RichFormat);
    if (closing) return warning + M(SaveBeforeClose);
    if (warning.trimmed().isEmpty()) return {};
    return warning + M(ReallySave);
}

void TFEdit::ShowPosition()
{
    const QTextCursor c = Memo->textCursor();
    const QTextBlock block = Memo->document()->findBlock(c.selectionStart());
    const int line = block.isValid() ? block.blockNumber() : 0;
    const int column = c.selectionStart() - (block.isValid() ? block.position() : 0) + 1;
    StBar->showMessage(M(Position).arg(line + 1).arg(column));
    const bool selected = c.hasSelection();
    const bool writable = !Memo->isReadOnly();
    const QMimeData* clip = QApplication::clipboard() ? QApplication::clipboard()->mimeData() : nullptr;
    // Only content that offers text counts, the same test that PasteText makes.
    const bool canPaste = writable && clip && clip->hasText();
    const bool canUndo = writable && Memo->document()->isUndoAvailable();
    for (QToolButton* b : {CutButton, DeleteButton}) b->setEnabled(selected && writable);
    for (QAction* a : {mnCut, mnDelete, mpCut, mpDel}) a->setEnabled(selected && writable);
    CopyButton->setEnabled(selected);
    mnCopy->setEnabled(selected);
    mpCopy->setEnabled(selected);
    PasteButton->setEnabled(canPaste);
    mnPaste->setEnabled(canPaste);
    mpPaste->setEnabled(canPaste);
    UndoButton->setEnabled(canUndo);
    mnUndo->setEnabled(canUndo);
    mpUndo->setEnabled(canUndo);
    SBsave->setEnabled(writable);
    mnSave->setEnabled(writable);
}

void TFEdit::CutText()
{
    if (Memo->textCursor().hasSelection() && !Memo->isReadOnly()) Memo->cut();
}

void TFEdit::CopyText()
{
    if (!Memo->textCursor().hasSelection()) return;
    Memo->copy();
    ShowPosition();
}

void TFEdit::PasteText()
{
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    if (clip && clip->hasText() && !Memo->isReadOnly()) Memo->paste();
}

void TFEdit::DeleteText()
{
    // textCursor() returns a copy, so the cursor has to be set back into the memo after the
    // removal.
    QTextCursor c = Memo->textCursor();
    if (!c.hasSelection() || Memo->isReadOnly()) return;
    c.removeSelectedText();
    Memo->setTextCursor(c);
}

void TFEdit::UndoText()
{
    if (Memo->document()->isUndoAvailable() && !Memo->isReadOnly()) Memo->undo();
}

void TFEdit::SelectAll()
{
    Memo->selectAll();
    ShowPosition();
}

bool TFEdit::WriteDocument()
{
    try {
        QByteArray bytes;
        if (rich_) {
            if (!Rtf().Write) throw Exception(M(RtfUnavailable) + FilePath);
            bytes = Rtf().Write(*Memo->document());
        } else {
            QString text = Memo->toPlainText();
            // The reverse of the load: toPlainText() gives single line feeds, and files that had
            // CRLF get it back before encoding.
            if (crlf_) text.replace(u'\n', QStringLiteral("\r\n"));
            if (cp1251_) {
                QStringEncoder cp("windows-1251");
                bytes = cp(text);
                // A character the old code page lacks would be lost: the file becomes UTF-8.
                if (cp.hasError()) {
                    // The switch is lasting: with the flag cleared the line below encodes as
                    // UTF-8, and so do later saves from this window.
                    cp1251_ = false;
                    bytes.clear();
                }
            }
            if (!cp1251_) bytes = (bom_ ? kBom : QByteArray()) + text.toUtf8();
        }
        WriteWhole(FilePath, bytes);
        // Reached only after a successful write. After a failure the document keeps its modified
        // state, and the false returned below makes CloseAllowed hold the window open.
        Memo->document()->setModified(false);
        ShowPosition();
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

void TFEdit::Save()
{
    if (Memo->isReadOnly()) return;
    const QString question = SaveQuestion(false);
    // An empty question means that there is nothing to warn about, and the file is written without
    // a prompt.
    if (!question.isEmpty() &&
        GetPrompts().Message(TMsgKind::Warning, M(Warning), question, mbYes | mbNo, mrYes) != mrYes)
        return;
    WriteDocument();
}

void TFEdit::closeEvent(QCloseEvent* e)
{
    FindDialog->close();
    QCoreApplication::processEvents();
    if (!CloseAllowed()) {
        e->ignore();
        return;
    }
    e->accept();
    // The placement is kept only for a window inside the area and only once the close is certain;
    // a refused close has already returned above.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) StorePlacement(PlacementToKeep(sub));
    // The "Правка" menu leaves the main menu with the window.
    if (QMenuBar* bar = MainWindow().MainMenuBar()) bar->removeAction(EditMenu->menuAction());
}

bool TFEdit::CloseAllowed()
{
    if (!Memo->document()->isModified()) return true;
    // A changed plain text notebook is saved without asking. Rich text goes on to the question. A
    // failed save returns false here as well, so the text is not lost with the window.
    if (IsNotebook && !rich_) return WriteDocument();
    switch (GetPrompts().Message(TMsgKind::Confirmation, M(Warning), SaveQuestion(true), mbYes | mbNo | mbCancel, mrYes)) {
    case mrYes:
        return WriteDocument();
    case mrNo:
        return true;
    // Cancel, or any answer other than yes and no, keeps the window open.
    default:
        return false;
    }
}

void TFEdit::ChooseFont()
{
    bool ok = false;
    const QFont font = ChooseProtocolFont(this, Memo->font(), false, ok);
    if (!ok) return;
    Memo->setFont(font);
    QFont stored = font;
    // A failure to store is only reported; the font chosen stays in use in this window.
    if (!FontConfigParam(stored, M(FontKey), M(FontCaption), true))
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), M(FontNotStored).arg(M(FontCaption)), mbOK, mrOk);
}

void TFEdit::ShowFind()
{
    // The dialog opens at the top left corner of the area. It is shown without blocking, so the
    // text can be edited between searches.
    if (QMdiArea* area = MainWindow().MdiArea()) FindDialog->move(area->mapToGlobal(QPoint(0, 0)));
    FindDialog->show();
    FindDialog->raise();
    FindDialog->activateWindow();
    FindText->setFocus();
}

void TFEdit::FindNextMatch()
{
    QTextDocument::FindFlags flags;
    if (MatchCase->isChecked()) flags |= QTextDocument::FindCaseSensitively;
    if (WholeWord->isChecked()) flags |= QTextDocument::FindWholeWords;
    const QTextCursor current = Memo->textCursor();
    // The search starts behind the current selection, so repeated calls walk from match to match.
    // In "aXbX" the first X is selected as 1 to 2, the next search starts at 2 and finds 3 to 4.
    // It runs downwards only and does not wrap round.
    const QTextCursor found = Memo->document()->find(FindText->text(), current.selectionEnd(), flags);
    if (found.isNull()) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), M(NotFound), mbOK, mrOk);
        return;
    }
    Memo->setFocus();
    Memo->setTextCursor(found);
    Memo->ensureCursorVisible();
}

void TFEdit::PrintText()
{
    QString selected = Memo->textCursor().selectedText();
    // selectedText() separates paragraphs with U+2029 instead of a line feed, so it is brought to
    // the form used for the whole text.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    PrintStrings({Memo->toPlainText().split(u'\n'), FileName, Memo->font(), selected});
}

void TFEdit::ShowHelp()
{
    if (!ApplicationHelpFile().isEmpty()) ShowHelpIndex(ApplicationHelpFile());
}

namespace {

// The editor as a child of the main window's area, its "Правка" menu in the main menu while it
// is the active child; a window of its own without a main window.
void ShowEditor(TFEdit* editor)
{
    QMdiArea* area = MainWindow().MdiArea();
    if (!area) {
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        return;
    }
    // From here on the editor's parent is the subwindow, which the close button and closeEvent
    // look for. The subwindow takes the editor with it when it is deleted.
    QMdiSubWindow* sub = area->addSubWindow(editor);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(editor->windowTitle());
    // OpenNotes loads the file after the window is shown, so the caption with the file name
    // arrives through this signal.
    QObject::connect(editor, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    SetChildToolPanel(sub, editor->SpeedPan);
    // The editor is the context object, so the connection ends with it. The merged test keeps the
    // menu from being added twice, and activating another child, or none, takes it out again.
    QObject::connect(area, &QMdiArea::subWindowActivated, editor, [editor, sub](QMdiSubWindow* active) {
        QMenuBar* bar = MainWindow().MainMenuBar();
        if (!bar) return;
        QAction* menu = editor->EditMenu->menuAction();
        const bool merged = bar->actions().contains(menu);
        if (active == sub) editor->ShowPosition();
        if (active == sub && !merged) bar->addAction(menu);
        else if (active != sub && merged) bar->removeAction(menu);
    });
    // The action may be gone before the subwindow reports its end; the QPointer is null then and
    // the menu bar is left alone.
    QObject::connect(sub, &QObject::destroyed, [menu = QPointer<QAction>(editor->EditMenu->menuAction())] {
        if (QMenuBar* bar = MainWindow().MainMenuBar(); bar && menu) bar->removeAction(menu);
    });
    const QRect stored = StoredPlacement();
    const QSize size = stored.width() > 0 && stored.height() > 0 ? stored.size() : QSize(576, 307);
    // The size is limited to the area, so a placement stored on a larger screen still fits.
    sub->resize(std::min(size.width(), area->width()), std::min(size.height(), area->height()));
    sub->show();
    if (stored.width() > 0 && stored.height() > 0) sub->move(stored.topLeft());
    // The area's own placement may leave part of the window outside it.
    const QRect frame = sub->geometry();
    // In an area 800 wide a window 600 wide may start at 200 at most, so a stored 300 becomes 200.
    // The inner max keeps the upper bound from falling below 0 when the frame is larger than the
    // area, since std::clamp needs its bounds in order.
    sub->move(std::clamp(frame.x(), 0, std::max(0, area->width() - frame.width())),
              std::clamp(frame.y(), 0, std::max(0, area->height() - frame.height())));
    area->setActiveSubWindow(sub);
}

}  // namespace

void OpenNotes()
{
    const QString name = ReadTextParam(M(NotesKey)).value_or(QString()).trimmed();
    if (name.isEmpty()) throw Exception(M(NoNotesName));
    QString path = name;
    path.replace(u'\\', u'/');
    // A bare file name is taken from the current folder; a name with either kind of slash is used
    // as configured, with backslashes turned into forward ones.
    if (!name.contains(u'\\') && !name.contains(u'/')) path = QDir::current().filePath(name);
    // Exactly the last four characters in upper case, so ".rtf" and ".Rtf" both count as rich.
    const QString extension = path.right(4).toUpper();
    if (extension == u".DOC") throw Exception(M(DocRefused) + path);
    const bool rich = extension == u".RTF";
    if (!QFileInfo::exists(path)) {
        // Created empty; a folder that does not exist leaves the error to the load.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.close();
    }
    // Without a codec, a file that is empty or truly RTF is refused before any window appears, and
    // so is one just created above. An .rtf file with other content passes, because LoadDocument
    // opens it as plain text.
    if (rich && (!Rtf().Read || !Rtf().Write)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && (file.size() == 0 || file.peek(kRtfMark.size()) == kRtfMark))
            throw Exception(M(RtfUnavailable) + path);
    }
    auto* editor = new TFEdit;
    ShowEditor(editor);
    // The mode has to be set before the load, which reads it to choose between RTF and plain text.
    if (rich) editor->SetRichText(true);
    try {
        editor->LoadDocument(path, true);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    editor->Memo->setFocus();
}
