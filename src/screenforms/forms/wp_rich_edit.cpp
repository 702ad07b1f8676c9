/*
 * Edits the rich text of one print field in which formulas live as protected runs of text, called
 * items. BeginEdit loads RTF and takes the field's formulas out of the form's shared list; EndEdit
 * publishes them there again and returns RTF, so the two belong in pairs. In between, keys and
 * pastes are checked against the item boundaries, which are found anew from the text each time.
 * The class's own changes raise internal_ to pass those checks, and its dialogs and menus run
 * through Command, so that losing the focus to them does not count as leaving the field.
 */
#include "screenforms/forms/wp_rich_edit.h"

#include "commondb/field_ids.h"
#include "common/message_boxes.h"
#include "formula/evaluate.h"
#include "platform/print/forms/qt_rich_text.h"
#include "platform/print/rtf_codec.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "screenforms/fml_options.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/prt_ctls.h"
#include "screenforms/forms/prt_ctls_messages.h"
#include "screenforms/forms/wfml_dialog.h"
#include "screenforms/forms/wfml_dialog_messages.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/prt_masob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Keys that change the text or copy it.
bool ChangesText(QKeyEvent* e)
{
    // Copy is held to the same rule as the changing keys: a selection that cuts through an item is
    // refused, so half an item does not reach the clipboard this way.
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Delete) ||
        e->matches(QKeySequence::Paste))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Return ||
        e->key() == Qt::Key_Enter)
        return true;
    return !e->text().isEmpty() && e->text()[0].isPrint() &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Eight letters and the separator: mid(9) of "TableSQL¦Stock" leaves "Stock".
constexpr int kSourcePrefix = 9;  // "TableReg¦", "TableSQL¦"

// The field's paragraph indents: right 3, left 2, first line 2 points (in points here).
void FieldIndents(QTextBlockFormat& f)
{
    f.setRightMargin(3);
    f.setLeftMargin(2);
    f.setTextIndent(2);
}

// The table form's columns as the identifier maker takes them.
TTfColumnList ColumnsOf(const TTfInfo& form)
{
    TTfColumnList list;
    list.Title = form.Title;
    for (int i = 0; i < form.Columns.Count(); ++i) {
        const TTfColumn* c = form.Columns.GetItem(i);
        // A column of kind 0 is passed with an empty column name, so it is known by its field
        // alias alone.
        list.Columns.push_back({c->Kind, c->FieldAlias, c->Kind == 0 ? QString() : c->ColName, c->ColTitle, c->CalcType});
    }
    return list;
}

TQueryFieldList FieldsOf(const TQueryInfo& query)
{
    TQueryFieldList list;
    list.Caption = query.Caption;
    for (int i = 0; i < query.Fields.Count(); ++i) {
        const TFieldDesc* f = query.Fields.GetItem(i);
        if (f->Hidden) continue;
        // A negative type code is raised to 0 before the cast; -1 would otherwise become 255 in
        // the unsigned byte.
        list.Fields.push_back({f->Name, quint8(std::max<qint8>(0, f->TypeCode)), f->Description});
    }
    return list;
}

}  // namespace

TWPRichEdit::TWPRichEdit(QWidget* parent) : QTextEdit(parent)
{
    // Pasted text arrives without its formatting, so formats enter the field through the commands
    // below or the loaded RTF.
    setAcceptRichText(false);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TWPRichEdit::SelectionFormatChanged);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &TWPRichEdit::SelectionFormatChanged);
}

// Runs f with inCommand_ set and returns its result. The destructor restores the earlier value on
// every way out, an exception included. Restoring the old value, not false, matters for nesting: a
// font dialog started from the context menu runs inside the menu's own Command, and the flag must
// outlast it.
template <class F>
auto TWPRichEdit::Command(F&& f)
{
    struct Scope {
        bool& flag;
        bool old;
        ~Scope() { flag = old; }
    } scope{inCommand_, inCommand_};
    inCommand_ = true;
    return f();
}

// Tells whether a focus change leaves the editing running: during a command it does, and also when
// the new focus widget or one of its parents carries the KeepsEditingProperty. A null widget gives
// false outside a command.
bool TWPRichEdit::KeepsEditing(const QWidget* newFocus) const
{
    if (inCommand_) return true;
    for (const QWidget* w = newFocus; w; w = w->parentWidget())
        if (w->property(KeepsEditingProperty).toBool()) return true;
    return false;
}

// The host's list comes first, since it is shared by the fields of the form; formList_ serves a
// field without an owner, a host or a host list. The result can be null, and callers test it.
TFmlList* TWPRichEdit::FormList() const
{
    if (owner_)
        if (TPrtDesignHost* host = owner_->Host())
            if (TFmlList* list = host->FmlCtls()) return list;
    return formList_;
}

// The identity under which the field's formulas stand in the form's list. Removal and adding must
// see the same key, or the old entry would stay beside the new one.
const void* TWPRichEdit::Key() const { return owner_ ? static_cast<const void*>(owner_) : this; }

void TWPRichEdit::PublishFormulas() { PublishFormulas(Text()); }

// Replaces the field's entry in the form's list. The old entry goes first, so that the scan
// against the form does not meet the field's own labels as taken. The new entry is not deleted
// here after it is passed to the list. Without a list nothing happens.
void TWPRichEdit::PublishFormulas(const TRichText& text)
{
    TFmlList* form = FormList();
    if (!form) return;
    form->RemoveForControl(Key());
    auto* entry = new TFmlCtl(Key());
    list_.Form = form;
    list_.Scan(text);
    list_.CopyItemsTo(*entry);
    list_.Clear();
    form->Add(entry);
}

bool TWPRichEdit::BeginEdit(const QByteArray& rtf, QString* error)
{
    TRichText text;
    // A failed read returns before the document or any flag is touched, so the field stays as it
    // was and not in editing.
    if (!rtf.isEmpty() && !ReadRtf(rtf, text, error)) return false;
    if (text.IsEmpty()) {
        TRichFormat arial;  // Arial 10
        text = TRichText::FromPlain(QString(), arial);
    }
    internal_ = true;
    RichTextToDocument(text, *document());
    internal_ = false;
    editing_ = true;
    list_.Clear();
    // While the field is edited its formulas are read from the live text, so the published entry
    // is dropped to keep its labels from counting twice.
    if (TFmlList* form = FormList()) form->RemoveForControl(Key());
    viewport()->update();
    return true;
}

// Leaves the editing and returns the text as RTF. A second call, or one without BeginEdit, skips
// the publishing and just writes the current text.
QByteArray TWPRichEdit::EndEdit()
{
    if (editing_) {
        editing_ = false;
        delete menu_;
        menu_ = nullptr;
        PublishFormulas();
    }
    viewport()->update();
    return WriteRtf(Text());
}

TRichText TWPRichEdit::Text() const { return RichTextOfDocument(*document()); }

std::vector<TRichItem> TWPRichEdit::Items() const { return FindItems(Text()); }

// Joins the labels in the live text with those published by the form; unlabelled items of the text
// are skipped. The list may hold repeats and is not sorted.
QStringList TWPRichEdit::TakenLabels() const
{
    QStringList labels;
    for (const TRichItem& it : Items())
        if (!it.Label.isEmpty()) labels << it.Label;
    if (TFmlList* form = FormList())
        for (int i = 0; i < form->ItemCount(); ++i)
            labels << form->ItemAt(i)->Label;
    return labels;
}

// Gives the index of the first item touched by the range, or -1. For an item from 5 to 10 a caret
// at 5 or 10 is outside and one at 6 to 9 is inside; the selection 10 to 12 misses it, while 9 to
// 12 touches it.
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

// Allows a change when each touched item is covered whole. With an item from 5 to 10, Backspace at
// caret 10 asks for 9 to 10 and is refused, but 5 to 10 is then selected, so the next Backspace
// removes the whole item.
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
        // The message box takes the focus; within Command that does not end the editing.
        Command([] { ShowError(T(WPRichText::SelectWhole)); });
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
        // A paste at a bare caret is left to insertFromMimeData, which makes its own check; a
        // paste over a selection is checked here as well.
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
        // Escape ends the editing.
        e->accept();
        // Only asks for the end: EndEdit is left to the receiver of the signal.
        if (editing_) emit EndRequested();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

bool TWPRichEdit::event(QEvent* e)
{
    // Qt sends ShortcutOverride before it looks for shortcuts. Accepting it for Escape brings the
    // key to keyPressEvent as an ordinary press, so a shortcut on Escape in the surrounding window
    // does not take it.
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
        // Refused silently, unlike in MayChange: the selection stays and no message is shown.
        if (c.selectionStart() > it.Start || c.selectionEnd() < it.End) return;
    }
    QTextEdit::insertFromMimeData(source);
}

// Puts the item's text over the range, or inserts it when start equals end. It works on a copy of
// the cursor, so the callers place the visible caret themselves. The protected property goes on
// the whole run, and internal_ covers the insertion.
void TWPRichEdit::ReplaceWithItem(int start, int end, const TPrtItem& item)
{
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat cf = c.charFormat();
    cf.setProperty(RichProtectedProperty(), true);
    internal_ = true;
    c.insertText(ItemText(item.Label, item.Formula, item.Options), cf);
    internal_ = false;
}

// Inserts an item at the selection, which it replaces. A selection that touches another item is
// refused, even if it covers it whole. The caller's item is changed: its label becomes the unique
// one actually written.
bool TWPRichEdit::InsertItem(TPrtItem& item)
{
    QTextCursor c = textCursor();
    if (ItemAt(c.selectionStart(), c.selectionEnd()) >= 0) {
        Command([] { ShowError(T(WPRichText::NoNesting)); });
        return false;
    }
    list_.Form = FormList();
    // UniqueLabel works from this scan, so the scan must come before it; an empty label stays
    // empty.
    list_.Scan(Text());
    if (!item.Label.isEmpty()) item.Label = list_.UniqueLabel(item.Label);
    const int start = c.selectionStart();
    ReplaceWithItem(start, c.selectionEnd(), item);
    const int end = start + static_cast<int>(ItemText(item.Label, item.Formula, item.Options).size());
    c = textCursor();
    // The caret goes before the item's last character, which counts as inside. An item of 12
    // characters put at 20 ends at 32; the caret at 31 lets EditFormula find this item at once.
    c.setPosition(end - 1);
    setTextCursor(c);
    document()->setModified(true);
    return true;
}

bool TWPRichEdit::InsertPlaceReference(const QString& reference)
{
    TPrtItem item(reference, QString(), QString(), QString());
    return InsertItem(item);
}

// Climbs from the field's control to the nearest parent that is a band of a table and returns that
// table's source. In the header band, or outside tables, the result is empty. totals is reset at
// the start, but tableForm is written only when a band is found, so the caller should pass an
// empty string.
QString TWPRichEdit::GridSource(bool* totals, QString* tableForm) const
{
    if (totals) *totals = false;
    if (!owner_ || !owner_->List() || !owner_->Control()) return {};
    const TWizCtls& list = *owner_->List();
    for (QWidget* w = owner_->Control()->parentWidget(); w; w = w->parentWidget()) {
        for (int i = 0; i < list.Count(); ++i) {
            auto* grid = dynamic_cast<TWizCtlGridPrt*>(list.Item(i));
            if (!grid) continue;
            if (w == grid->Header) return {};
            if (w != grid->Details && w != grid->Totals) continue;
            if (totals) *totals = w == grid->Totals;
            if (tableForm) *tableForm = grid->TableForm;
            return grid->Source;
        }
    }
    return {};
}

bool TWPRichEdit::InsertPlace(TPlaceCommand command)
{
    TPrtDesignHost* host = owner_ ? owner_->Host() : nullptr;
    if (!host) return false;
    bool totals = false;
    const QString source = GridSource(&totals);
    TMasOb* array = host->DocumentPlaces();
    TPrtMasob* table = nullptr;
    // Declared out here because array may point to it until the chooser has closed.
    TMasOb totalsCopy;
    if (!source.isEmpty() && command != pcData && host->PrintArrays()) {
        table = FindPrtMasob(*host->PrintArrays(), source);
        // When the source names no known array this becomes null, and the command ends below
        // without falling back to the document's places.
        array = table;
        if (table && totals) {
            // Totals offer the array's numbers and integers only.
            totalsCopy.Assign(*table, 65);
            array = &totalsCopy;
        }
    }
    if (!array) return false;
    TMName chosen;
    const bool ok = Command([&] {
        TMasobSel chooser(*array, QString(), 7, true, this);
        // An empty chooser is not shown; the command then ends as if cancelled.
        if (!chooser.Filled() || chooser.exec() != QDialog::Accepted) return false;
        chosen = chooser.Chosen();
        return true;
    });
    if (!ok) return false;
    QString reference;
    if (host->GoodsNaming() && command != pcData && table && !table->TableAlias.isEmpty() && table->GetTblInfo()) {
        // With the table alias GOODS and a place Qty this gives _GOODS@Qty, or _GOODS.Q when the
        // place has the formula name Q.
        reference = chosen.FormulaName.isEmpty() ? u'_' + table->TableAlias + u'@' + chosen.Name
                                                 : u'_' + table->TableAlias + u'.' + chosen.FormulaName;
    }
    if (reference.isEmpty()) reference = chosen.FullName();
    // Names that the formula syntax does not accept as identifiers, for example with a space, are
    // put in brackets.
    if (!IsValidEvName(reference)) reference = u'[' + reference + u']';
    return InsertPlaceReference(reference);
}

// Edits the item at the caret or makes a new one, which replaces any selected plain text. The
// names offered depend on the band the field stands in: a table's fields or form columns, a
// query's fields, or a print array, with the document's places added in each case. On Cancel the
// text is unchanged, though the item stays selected.
bool TWPRichEdit::EditFormula()
{
    TPrtDesignHost* host = owner_ ? owner_->Host() : nullptr;
    // The item at the caret, selected whole; none: a new one at the caret.
    TPrtItem item{QString(), QString(), QString(), QString()};
    {
        const QTextCursor c = textCursor();
        const int at = ItemAt(c.selectionStart(), c.selectionEnd());
        if (at >= 0) {
            const TRichItem it = Items()[size_t(at)];
            QTextCursor whole = textCursor();
            whole.setPosition(it.Start);
            whole.setPosition(it.End, QTextCursor::KeepAnchor);
            // The replacement after the dialog uses the current selection, so an existing item has
            // to be selected whole here.
            setTextCursor(whole);
            item = TPrtItem(it.Formula, it.Label, it.Options, QString());
        }
    }
    bool totals = false;
    QString tableForm;
    const QString source = GridSource(&totals, &tableForm);
    TEvIdsListAutoDestroyed sets;
    TMasOb* places = nullptr;
    const auto add = [&sets](std::unique_ptr<TEvIdsBF> set) {
        // sets takes over the ownership through release(); a null set is skipped.
        if (set) sets.Add(set.release());
    };
    if (source.startsWith(PrtText(PrtCtlText::SourceTableReg))) {
        // Takes the part between the first and the second separator: "TableReg¦Goods¦x" gives
        // "Goods".
        const QString alias = source.mid(kSourcePrefix).section(QChar(u'\u00A6'), 0, 0);
        TTblInfo info;
        if (TTblMan* tables = GetTblMan()) tables->GetTblInfo(alias, info);
        if (tableForm.trimmed().isEmpty()) {
            add(MakeEvalIds(info, false, 0));
        } else if (TTfMan* forms = GetTfMan()) {
            TTfInfo form;
            forms->LoadInfo(tableForm, form);
            add(MakeTfColumnIds(ColumnsOf(form), info, false, 0));
        }
    } else if (source.startsWith(PrtText(PrtCtlText::SourceTableSQL))) {
        if (const TQueryInfo* query = QueryMan().FindQuery(source.mid(kSourcePrefix)))
            add(MakeQueryFieldIds(FieldsOf(*query), false, 0));
    } else if (!source.isEmpty() && host && host->PrintArrays()) {
        places = FindPrtMasob(*host->PrintArrays(), source);
    }
    if (host && host->DocumentPlaces()) add(MasObToEvIds(*host->DocumentPlaces(), false, 0, false, false, false));

    TWFmlInputs in;
    // An item without a formula counts as new, so this also holds for an existing item whose
    // formula is empty.
    in.New = item.Formula.isEmpty();
    in.Item = &item;
    in.Places = places;
    in.GoodsNaming = host && host->GoodsNaming();
    in.ColumnSum = !source.isEmpty() && totals;
    in.Sets = &sets;
    in.InGrid = !source.isEmpty();
    const bool ok = Command([&] {
        TWFmlDialog dialog(in, this);
        return dialog.exec() == QDialog::Accepted;
    });
    if (!ok) return false;
    const QTextCursor c = textCursor();
    const int start = c.selectionStart();
    ReplaceWithItem(start, c.selectionEnd(), item);
    QTextCursor after = textCursor();
    after.setPosition(start + int(ItemText(item.Label, item.Formula, item.Options).size()) - 1);
    setTextCursor(after);
    document()->setModified(true);
    return true;
}

// One menu object is kept and refilled at each call, since its entries depend on the caret and the
// band. EndEdit deletes it. Place commands are offered only off an item, where InsertItem would
// accept them.
QMenu* TWPRichEdit::ContextMenu()
{
    if (!menu_) menu_ = new QMenu(this);
    menu_->clear();
    const QTextCursor c = textCursor();
    if (ItemAt(c.selectionStart(), c.selectionEnd()) < 0) {
        menu_->addAction(T(WPRichText::MenuData), this, [this] { InsertPlace(pcData); });
        bool totals = false;
        const QString source = GridSource(&totals);
        // Register and query sources have no print array to choose a place from; their fields are
        // reached through the formula dialog.
        if (!source.isEmpty() && !source.startsWith(PrtText(PrtCtlText::SourceTableReg)) &&
            !source.startsWith(PrtText(PrtCtlText::SourceTableSQL))) {
            if (totals) menu_->addAction(T(WPRichText::MenuTotalData), this, [this] { InsertPlace(pcTotalData); });
            else menu_->addAction(T(WPRichText::MenuTableData), this, [this] { InsertPlace(pcTableData); });
        }
    }
    menu_->addAction(T(WPRichText::MenuFormula), this, [this] { EditFormula(); });
    menu_->addSeparator();
    menu_->addAction(T(WPRichText::MenuFont), this, [this] { FontCommand(); });
    menu_->addAction(T(WPRichText::MenuColour), this, [this] { ColourCommand(); });
    return menu_;
}

void TWPRichEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu exists only while the field is edited.
    if (!editing_) return;
    e->accept();
    QMenu* menu = ContextMenu();
    Command([&] { menu->exec(e->globalPos()); });
}

void TWPRichEdit::RenumberPastedLabels()
{
    // Items one by one: each labelled item takes the next free label over the field's and
    // the form's labels (its own among them); the search goes on after the renamed run.
    TFmlList* form = FormList();
    if (form) form->RemoveForControl(Key());
    list_.Form = form;
    for (int i = 0;; ++i) {
        // Read again in each round, because a new label can change an item's length and shift all
        // that follow: from "A9" to "A10" moves them by one.
        const std::vector<TRichItem> items = Items();
        if (i >= static_cast<int>(items.size())) break;
        const TRichItem it = items[size_t(i)];
        if (it.Label.isEmpty()) continue;
        list_.Scan(Text());
        TPrtItem renamed(it.Formula, list_.UniqueLabel(it.Label), it.Options, {});
        ReplaceWithItem(it.Start, it.End, renamed);
    }
    list_.Clear();
    PublishFormulas();
}

QFont TWPRichEdit::SelFont() const
{
    const QTextCharFormat f = textCursor().charFormat();
    QFont font = f.font();
    // Qt reports -1 for a font sized in pixels or without a point size; 10 points are taken then.
    if (font.pointSizeF() <= 0) font.setPointSizeF(10);
    return font;
}

QColor TWPRichEdit::SelColour() const
{
    const QTextCharFormat f = textCursor().charFormat();
    // A format without a colour of its own has no brush, and its colour would not tell what is
    // seen on screen; the palette's text colour does.
    return f.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text) : f.foreground().color();
}

void TWPRichEdit::MergeSelFormat(const QTextCharFormat& format)
{
    QTextCursor c = textCursor();
    // Without a selection the word at the caret is formatted. The cursor is a copy, so the word
    // does not become selected on screen.
    if (!c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
    internal_ = true;
    if (c.hasSelection()) c.mergeCharFormat(format);
    // Sets the format for text typed next, which matters where there is no word at the caret.
    mergeCurrentCharFormat(format);
    internal_ = false;
    document()->setModified(true);
    emit SelectionFormatChanged();
}

void TWPRichEdit::SetParagraphAlign(Qt::Alignment align)
{
    QTextCursor c = textCursor();
    QTextBlockFormat f;
    f.setAlignment(align);
    // The indents are merged along with the alignment, so aligning also brings paragraphs back to
    // the field's standard indents.
    FieldIndents(f);
    internal_ = true;
    c.mergeBlockFormat(f);
    internal_ = false;
    document()->setModified(true);
}

// Switching on does nothing when the caret is already in a list. Switching off takes out the
// caret's paragraph alone and leaves the list's other paragraphs.
void TWPRichEdit::SetBullets(bool on)
{
    QTextCursor c = textCursor();
    internal_ = true;
    if (on && !c.currentList()) {
        c.createList(QTextListFormat::ListDisc);
    } else if (!on) {
        if (QTextList* list = c.currentList()) {
            list->remove(c.block());
            QTextBlockFormat f = c.blockFormat();
            // QTextList::remove passes the list's indent on to the paragraph; without this reset
            // the text would stay shifted to the right.
            f.setIndent(0);
            c.setBlockFormat(f);
        }
    }
    internal_ = false;
    document()->setModified(true);
}

void TWPRichEdit::FontCommand()
{
    Command([&] {
        QFontDialog dialog(SelFont(), this);
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        dialog.setOption(QFontDialog::ScalableFonts);
        if (dialog.exec() != QDialog::Accepted) return;
        const QFont font = dialog.selectedFont();
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        f.setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
        // Any weight from the dialog is reduced to bold or normal.
        f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
        f.setFontItalic(font.italic());
        f.setFontUnderline(font.underline());
        f.setFontStrikeOut(font.strikeOut());
        MergeSelFormat(f);
    });
}

void TWPRichEdit::ColourCommand()
{
    Command([&] {
        QColorDialog dialog(SelColour(), this);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted) return;
        QTextCharFormat f;
        f.setForeground(dialog.selectedColor());
        MergeSelFormat(f);
    });
}

void TWPRichEdit::paintEvent(QPaintEvent* e)
{
    QTextEdit::paintEvent(e);
    if (editing_) return;
    QPainter p(viewport());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height: at a width of 100
    // the right edge would fall on column 100, outside the visible 0 to 99.
    p.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}
