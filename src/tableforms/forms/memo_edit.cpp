/*
 * Edits one multi-line field of a grid's current record in a window of its own, either as an MDI
 * child or as an application-modal window. The grid holds it through TMemoEditHandle, which the
 * maker registered at the end creates. Reload brings the field's text into Memo1, and each later
 * change goes through WriteField straight into the record's field; posting the record is a
 * separate step. The loading_ flag separates these two directions, so that text set by code is not
 * written back. ShowStatus keeps the counter and buttons in step, and the window's place and font
 * are stored per form and field.
 */
#include "tableforms/forms/memo_edit.h"

#include "common/app_exception.h"
#include "common/forms/memo_find.h"
#include "common/field_access.h"
#include "common/forms/control_utils.h"
#include "common/forms/help_topic_forms.h"
#include "common/forms/protocol_forms.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "config/config_base.h"
#include "platform/db/field.h"
#include "tableforms/forms/memo_messages.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// A hint's short part: the text before "|".
QString ShortHint(const char16_t* text) { return Text(text).section(u'|', 0, 0); }

QToolButton* Button(QWidget* parent, QLayout* layout, const char16_t* hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(ShortHint(hint));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the text
    layout->addWidget(button);
    return button;
}

bool ClipboardHasText() { return !QGuiApplication::clipboard()->text().isEmpty(); }

// The search starts with the widget itself and climbs its parents; null means that it is not
// inside an MDI child.
QMdiSubWindow* MdiSubWindowOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}

// Null covers both a grid without a data source and a data set of another class.
TXTable* TableOfGrid(TXDBGrid& grid)
{
    return grid.DataSource() ? dynamic_cast<TXTable*>(grid.DataSource()->DataSet()) : nullptr;
}

// The grid's handle on one open editor; the window may close itself and is made again.
class TMemoEditHandle final : public TTfMemoEditor {
public:
    TMemoEditHandle(TXDBGrid& grid, TXTable& table, QString alias, QString title, int maxLength)
        : grid_(&grid), window_(new TFMemoEdit(grid, table, alias, maxLength)), alias_(std::move(alias)), title_(std::move(title))
    {
    }
    // In an MDI area the frame is the window's parent, so deleting the frame deletes the editor
    // too. Without a frame the window is deleted directly, and a window already gone leaves a null
    // QPointer and nothing to do.
    ~TMemoEditHandle() override
    {
        if (!window_) return;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window_->parentWidget()))
            delete frame;
        else
            delete window_.data();
    }

    QString FieldAlias() const override { return alias_; }
    void LoadFromRecord() override
    {
        if (window_) window_->Reload();
    }
    void BringToFront() override
    {
        if (!window_) return;
        // The widget to raise is the MDI frame when there is one; raising the inner window alone
        // would not bring the frame forward.
        QWidget* top = window_->parentWidget() ? window_->parentWidget() : window_.data();
        top->show();
        top->raise();
        top->activateWindow();
    }
    // The caller gets a reference to a snapshot of the text and selection. Changes to it reach the
    // window when TakeEdit is called, and another call of Edit() before that overwrites them. Once
    // the window is gone, the last snapshot is returned.
    TMemoEdit& Edit() override
    {
        if (window_) edit_ = window_->CurrentEdit();
        return edit_;
    }
    void TakeEdit() override
    {
        if (window_) window_->TakeEdit(edit_);
    }
    void SaveLayout() override
    {
        // A hidden window has already stored its layout in hideEvent.
        if (window_ && window_->isVisible()) window_->SaveLayout();
    }
    void Show(const QString& caption, int cursor) override
    {
        if (!window_) return;
        window_->setWindowTitle(caption + QStringLiteral(": ") + title_);
        // A negative cursor leaves the caret where it is. A larger position than the text allows
        // is cut to its end, as QTextCursor refuses positions outside the document.
        if (cursor >= 0) {
            QTextCursor c = window_->Memo1->textCursor();
            c.setPosition(std::min(cursor, int(window_->Memo1->toPlainText().size())));
            window_->Memo1->setTextCursor(c);
        }
        if (QMdiSubWindow* sub = grid_ ? MdiSubWindowOf(grid_) : nullptr; sub && sub->mdiArea()) {
            QMdiSubWindow* frame = sub->mdiArea()->addSubWindow(window_);
            // The grid keeps the editor: closing it hides it until it is opened again.
            frame->setAttribute(Qt::WA_DeleteOnClose, false);
            frame->resize(frame->sizeHint().expandedTo(QSize(480, 320)));
            frame->show();
        } else {
            // Outside the MDI frame the editor keeps the user to itself, as a dialog would.
            window_->setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            window_->setWindowModality(Qt::ApplicationModal);
        }
        window_->show();
        window_->Memo1->setFocus();
    }

private:
    // Both pointers turn null by themselves when Qt destroys the widget, which is why the methods
    // test them before use.
    QPointer<TXDBGrid> grid_;
    QPointer<TFMemoEdit> window_;
    QString alias_;
    QString title_;
    TMemoEdit edit_;
};

}  // namespace

// The table is held by reference and must outlive the editor, while the grid is a QPointer that
// may become null. The constructor builds the controls but loads no text; Reload does that.
TFMemoEdit::TFMemoEdit(TXDBGrid& grid, TXTable& table, QString fieldAlias, int maxLength)
    : grid_(&grid), table_(table), fieldAlias_(std::move(fieldAlias)), maxLength_(maxLength)
{
    setWindowTitle(Text(MemoText::Caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    SpeedPan = new QWidget(this);
    auto* tools = new QHBoxLayout(SpeedPan);
    tools->setContentsMargins(2, 2, 2, 2);
    SBexit = Button(SpeedPan, tools, MemoText::Exit, QStyle::SP_DialogCloseButton);
    SBsave = Button(SpeedPan, tools, MemoText::Save, QStyle::SP_DialogSaveButton);
    CutButton = Button(SpeedPan, tools, MemoText::Cut, QStyle::SP_TrashIcon);
    CopyButton = Button(SpeedPan, tools, MemoText::Copy, QStyle::SP_FileDialogContentsView);
    PasteButton = Button(SpeedPan, tools, MemoText::Paste, QStyle::SP_FileDialogNewFolder);
    DeleteButton = Button(SpeedPan, tools, MemoText::Delete, QStyle::SP_DialogDiscardButton);
    PrintButton = Button(SpeedPan, tools, MemoText::Print, QStyle::SP_FileDialogListView);
    FontButton = Button(SpeedPan, tools, MemoText::Font, QStyle::SP_DesktopIcon);
    btHelp = Button(SpeedPan, tools, MemoText::Help, QStyle::SP_DialogHelpButton);
    UndoButton = Button(SpeedPan, tools, MemoText::Undo, QStyle::SP_ArrowBack);
    FindButton = Button(SpeedPan, tools, MemoText::Find, QStyle::SP_FileDialogContentsView);
    tools->addStretch();
    layout->addWidget(SpeedPan);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(false);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees the memo's keys before the memo does, which lets Escape, Ctrl+S and the
    // record moves work while the text has the focus.
    Memo1->installEventFilter(this);
    layout->addWidget(Memo1, 1);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    StatusBar1 = new QStatusBar(bottom);
    StatusBar1->setSizeGripEnabled(false);
    // Room for the longest status, a five-figure count of a five-figure maximum.
    StatusBar1->setMinimumWidth(StatusBar1->fontMetrics().horizontalAdvance(
                                    Text(MemoText::CharCount) + QStringLiteral("00000") + Text(MemoText::CharOf) +
                                    QStringLiteral("00000")) +
                                16);
    bottomLayout->addWidget(StatusBar1, 1);
    auto* toolPanel = new QWidget(bottom);
    auto* moves = new QHBoxLayout(toolPanel);
    moves->setContentsMargins(2, 0, 2, 0);
    rsbPrevRec = Button(toolPanel, moves, MemoText::PrevRec, QStyle::SP_ArrowUp);
    rsbNextRec = Button(toolPanel, moves, MemoText::NextRec, QStyle::SP_ArrowDown);
    rsbGoToGrig = Button(toolPanel, moves, MemoText::GoToGrid, QStyle::SP_FileDialogListView);
    bottomLayout->addWidget(toolPanel);
    layout->addWidget(bottom);

    connect(SBexit, &QToolButton::clicked, this, &TFMemoEdit::CloseWindow);
    connect(SBsave, &QToolButton::clicked, this, &TFMemoEdit::SaveRecord);
    connect(CutButton, &QToolButton::clicked, this, [this] { Memo1->cut(); });
    // Copying changes neither text nor selection, so no signal would refresh the buttons; the
    // explicit call enables Paste for the new clipboard text.
    connect(CopyButton, &QToolButton::clicked, this, [this] {
        Memo1->copy();
        ShowStatus();
    });
    connect(PasteButton, &QToolButton::clicked, this, [this] {
        if (ClipboardHasText()) Memo1->paste();
    });
    connect(DeleteButton, &QToolButton::clicked, this, &TFMemoEdit::DeleteSelection);
    connect(UndoButton, &QToolButton::clicked, this, [this] { Memo1->undo(); });
    connect(PrintButton, &QToolButton::clicked, this, &TFMemoEdit::PrintText);
    connect(FontButton, &QToolButton::clicked, this, &TFMemoEdit::ChooseFont);
    connect(btHelp, &QToolButton::clicked, this, &TFMemoEdit::ShowHelp);
    connect(FindButton, &QToolButton::clicked, this, &TFMemoEdit::OpenFind);
    connect(rsbPrevRec, &QToolButton::clicked, this, [this] { MoveRecord(false); });
    connect(rsbNextRec, &QToolButton::clicked, this, [this] { MoveRecord(true); });
    connect(rsbGoToGrig, &QToolButton::clicked, this, &TFMemoEdit::GoToGrid);
    // This fires for setPlainText as well as for typing, so code that fills the memo without
    // meaning to write the field must raise loading_ first.
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFMemoEdit::WriteField);
    connect(Memo1, &QPlainTextEdit::selectionChanged, this, &TFMemoEdit::ShowStatus);
    connect(Memo1, &QPlainTextEdit::undoAvailable, this, &TFMemoEdit::ShowStatus);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        // Each item clicks its tool button and copies its enabled state, so the menu and the
        // toolbar share one handler and one rule.
        auto item = [&](const char16_t* text, QToolButton* button) {
            QAction* action = menu.addAction(Text(text));
            action->setEnabled(button->isEnabled());
            connect(action, &QAction::triggered, button, &QToolButton::click);
        };
        item(MemoText::PopupUndo, UndoButton);
        menu.addSeparator();
        item(MemoText::PopupCut, CutButton);
        item(MemoText::PopupCopy, CopyButton);
        item(MemoText::PopupPaste, PasteButton);
        item(MemoText::PopupDelete, DeleteButton);
        menu.addSeparator();
        menu.addAction(Text(MemoText::PopupAll), Memo1, &QPlainTextEdit::selectAll);
        menu.exec(Memo1->mapToGlobal(at));
    });
    Memo1->setObjectName(QStringLiteral("Memo1"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (auto [button, name] : {std::pair{SBexit, "SBexit"}, {SBsave, "SBsave"}, {CutButton, "CutButton"},
                                {CopyButton, "CopyButton"}, {PasteButton, "PasteButton"}, {DeleteButton, "DeleteButton"},
                                {PrintButton, "PrintButton"}, {FontButton, "FontButton"}, {btHelp, "btHelp"},
                                {UndoButton, "UndoButton"}, {FindButton, "FindButton"}, {rsbPrevRec, "rsbPrevRec"},
                                {rsbNextRec, "rsbNextRec"}, {rsbGoToGrig, "rsbGoToGrig"}})
        button->setObjectName(QString::fromLatin1(name));
    btHelp->setEnabled(!ApplicationHelpFile().isEmpty());
    // Read-only is decided here once, from the state of the grid and table when the editor is
    // built.
    Memo1->setReadOnly(IsReadOnly());
    resize(480, 320);
    ShowStatus();
}

// A missing grid, a read-only grid or a table that cannot be modified settles the answer at once.
// Otherwise the first grid column showing this field decides, and a field without a column is
// writable.
bool TFMemoEdit::IsReadOnly() const
{
    if (!grid_ || grid_->ReadOnly() || !table_.CanModify()) return true;
    TField& field = table_.FieldByAlias(fieldAlias_);
    for (int n = 0; n < grid_->Columns().Count(); ++n) {
        TXColumn& column = grid_->Columns()[n];
        if (column.FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0)
        {
            // The grid's column is read-only for every memo; the description's column says
            // whether this one may change.
            const TTfInfo* info = grid_->TfInfo();
            // The column's Tag is an index into the description's columns. It is checked against
            // their range because a tag outside it has no description, and then the field's own
            // ReadOnly decides.
            const TTfColumn* desc =
                info && column.Tag >= 0 && column.Tag < info->Columns.Count() ? info->Columns.GetItem(column.Tag) : nullptr;
            return (desc && desc->ReadOnly) || (column.Field() && column.Field()->ReadOnly);
        }
    }
    return false;
}

// While loading_ is up, setPlainText does not write the text back to the record. The local Done
// object lowers the flag and refreshes the status even if reading the field throws.
void TFMemoEdit::Reload()
{
    loading_ = true;
    struct Done {
        TFMemoEdit& w;
        ~Done()
        {
            w.loading_ = false;
            w.ShowStatus();
        }
    } done{*this};
    // This text is what Escape returns to. An inactive table gives an empty text instead of a
    // field access.
    loadedText_ = table_.Active() ? table_.FieldByAlias(fieldAlias_).AsString() : QString();
    Memo1->setPlainText(loadedText_);
}

// The selection is given as start and length, whichever way it was made: characters 3 to 7 give
// SelStart 3 and SelLength 4.
TMemoEdit TFMemoEdit::CurrentEdit() const
{
    const QTextCursor c = Memo1->textCursor();
    return {Memo1->toPlainText(), c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

// Equal text is not set again, because setPlainText would clear the undo history. The first
// setPosition places the anchor and the second extends from it; both are clamped, so in a text of
// 5 characters a start of 3 with length 10 selects from 3 to 5.
void TFMemoEdit::TakeEdit(const TMemoEdit& edit)
{
    if (Memo1->isReadOnly()) return;
    if (edit.Text != Memo1->toPlainText()) Memo1->setPlainText(edit.Text);
    QTextCursor c = Memo1->textCursor();
    c.setPosition(std::clamp(edit.SelStart, 0, int(edit.Text.size())));
    c.setPosition(std::clamp(edit.SelStart + edit.SelLength, 0, int(edit.Text.size())), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(c);
}

// Carries every change of the memo into the record's field: it trims the text to the field's size,
// puts the table into edit mode if needed and then sets the value. An empty text is written as an
// empty TMValue, not as an empty string. Errors are shown and the editor stays open.
void TFMemoEdit::WriteField()
{
    if (loading_) return;
    QString text = Memo1->toPlainText();
    // With a maximum of 10, a paste that makes 12 characters is cut to 10, and a caret at 12 moves
    // to 10 while one at 4 stays. loading_ keeps the inner setPlainText from starting this method
    // again.
    if (maxLength_ > 0 && text.size() > maxLength_) {
        // A longer text would be cut by the server; the memo keeps no more than the field.
        const int position = Memo1->textCursor().position();
        text.truncate(maxLength_);
        loading_ = true;
        Memo1->setPlainText(text);
        QTextCursor c = Memo1->textCursor();
        c.setPosition(std::min(position, int(text.size())));
        Memo1->setTextCursor(c);
        loading_ = false;
    }
    try {
        // The typed text and selection are taken before Edit() and put back after it, in case the
        // change of state reloads this editor from the record. loading_ is raised after Edit(),
        // since a Reload inside it would lower the flag again.
        if (table_.State() != dsEdit && table_.State() != dsInsert) {
            const TMemoEdit kept = CurrentEdit();
            table_.Edit();
            loading_ = true;
            TakeEdit(kept);
            loading_ = false;
        }
        // The form's own change handlers stay out of a write made at every keystroke.
        SetFieldValue(table_.FieldByAlias(fieldAlias_), text.isEmpty() ? TMValue() : TMValue(text), true);
    } catch (const std::exception& e) {
        // An exception between the two assignments above would otherwise leave the flag up, and
        // later typing would no longer reach the field.
        loading_ = false;
        ShowAppException(e);
    }
    ShowStatus();
}

// Qt counts the paragraph end that closes every document, hence the minus one: "abc" has a
// characterCount of 4 and shows 3, and an empty memo shows 0. The maximum is added when the field
// has one.
QString TFMemoEdit::StatusText() const
{
    // The document counts its characters without building the text: the status follows every key.
    QString text = Text(MemoText::CharCount) + QString::number(std::max(0, Memo1->document()->characterCount() - 1));
    if (maxLength_ > 0) text += Text(MemoText::CharOf) + QString::number(maxLength_);
    return text;
}

// Works out the buttons afresh from the memo and the clipboard. The clipboard itself is not
// watched, so Paste follows it at the next change of text, selection or key.
void TFMemoEdit::ShowStatus()
{
    StatusBar1->showMessage(StatusText());
    const bool selected = Memo1->textCursor().hasSelection();
    const bool writable = !Memo1->isReadOnly();
    CutButton->setEnabled(selected && writable);
    DeleteButton->setEnabled(selected && writable);
    CopyButton->setEnabled(selected);
    PasteButton->setEnabled(writable && ClipboardHasText());
    UndoButton->setEnabled(Memo1->document()->isUndoAvailable());
}

void TFMemoEdit::DeleteSelection()
{
    QTextCursor c = Memo1->textCursor();
    if (c.hasSelection()) c.removeSelectedText();
}

// Posts the whole record, not just this field. In other states there is nothing pending and the
// call just refreshes the status.
void TFMemoEdit::SaveRecord()
{
    try {
        if (table_.State() == dsEdit || table_.State() == dsInsert) table_.Post();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    ShowStatus();
}

void TFMemoEdit::MoveRecord(bool next)
{
    // The grid's row change reloads every editor of the grid.
    try {
        if (next && !table_.Eof()) table_.Next();
        if (!next && !table_.Bof()) table_.Prior();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Inside an MDI area the frame is closed, since closing the inner widget alone would leave its
// frame behind. Either way the window hides, and hideEvent stores the layout.
void TFMemoEdit::CloseWindow()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// In an MDI area the grid's child window has to be made active there; otherwise its top-level
// window is raised.
void TFMemoEdit::GoToGrid()
{
    if (!grid_) return;
    QWidget* form = grid_->window();
    if (QMdiSubWindow* sub = MdiSubWindowOf(grid_)) {
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        form = sub;
    }
    form->raise();
    form->activateWindow();
}

// The layout is loaded at the first show and not in the constructor, because only here is it known
// whether the window sits in an MDI frame. shown_ keeps later shows from undoing the user's
// placement.
void TFMemoEdit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (qobject_cast<QMdiSubWindow*>(parentWidget())) {
        Memo1->setCenterOnScroll(false);
    } else {
        rsbGoToGrig->hide();  // outside the MDI frame the form waits behind the editor
    }
    LoadLayout();
}

void TFMemoEdit::hideEvent(QHideEvent* event)
{
    // Before the first show there is no layout of the user's to keep.
    if (shown_) SaveLayout();
    QWidget::hideEvent(event);
}

bool TFMemoEdit::IsMdiChild() const { return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr; }

QWidget* TFMemoEdit::Frame() { return IsMdiChild() ? parentWidget() : this; }

// For a grid alias ORDERS and a field alias NOTE the path is TFORMS\ORDERS\NOTE, so each field of
// each form remembers its own place and font.
QString TFMemoEdit::LayoutPath() const
{
    return QStringLiteral("TFORMS\\") + (grid_ ? grid_->TfAlias() : QString()) + QStringLiteral("\\") + fieldAlias_;
}

namespace {

// Placement items of an MDI child and of a modal editor: left, top, width, height.
constexpr int kMdiPlace[] = {30, 40, 50, 60};
// The two modes have separate items because an MDI child's position counts from the MDI area and a
// modal window's from the screen.
constexpr int kModalPlace[] = {35, 45, 55, 65};
constexpr int kFontName = 80;
constexpr int kFontSize = 81;

}  // namespace

// A missing store, path or collection leaves the defaults as they are. Place and font are read
// independently, so one can apply without the other.
void TFMemoEdit::LoadLayout()
{
    TConfigBase store;
    if (!store.Open(GetConfigDatName(), false, QString())) return;
    const int part = store.OpenPath(-1, LayoutPath(), false, false);
    if (part < 0) {
        store.Close();
        return;
    }
    const bool mdi = IsMdiChild();
    if (const int coll = store.OpenCollection(part, QStringLiteral("LAYOUT"), false); coll >= 0) {
        const int* items = mdi ? kMdiPlace : kModalPlace;
        qint32 place[4] = {-1, -1, -1, -1};
        bool all = true;
        // The read stands before "&& all" so that it still runs after an earlier item has failed.
        // A place with an item missing is not used.
        for (int i = 0; i < 4; ++i) all = store.ReadInteger(coll, items[i], place[i]) && all;
        store.CloseCollection(coll);
        QWidget* frame = Frame();
        if (all && mdi) {
            // The stored place applies when its top left corner lies inside the MDI viewport: with
            // a viewport 1000 wide, a left of 1200 is ignored. Without an MDI area the invalid
            // QSize has negative sides, so the test fails.
            const QSize client = static_cast<QMdiSubWindow*>(frame)->mdiArea()
                                     ? static_cast<QMdiSubWindow*>(frame)->mdiArea()->viewport()->size()
                                     : QSize();
            if (place[0] >= 0 && place[0] < client.width() && place[1] >= 0 && place[1] < client.height())
                frame->setGeometry(place[0], place[1], place[2], place[3]);
        } else if (all) {
            // A modal window may take 90% of the screen's height: on a screen of 768 that is 691,
            // so a stored height of 700 is replaced by the current one. The top must lie above the
            // same limit. An excessive width is replaced likewise.
            const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
            const int maxHeight = int(screen.height() * 0.9);
            if (place[2] > screen.width()) place[2] = width();
            if (place[3] > maxHeight) place[3] = height();
            if (place[0] >= 0 && place[0] < screen.width() && place[1] >= 0 && place[1] < maxHeight)
                setGeometry(place[0], place[1], place[2], place[3]);
        }
    }
    if (const int coll = store.OpenCollection(part, QStringLiteral("FONT"), false); coll >= 0) {
        QString name;
        qint32 size = 0;
        QFont font = Memo1->font();
        // Family and size are checked separately, so an empty name or a size of zero or less
        // leaves that part of the current font.
        if (store.ReadString(coll, kFontName, name) && !name.isEmpty()) font.setFamily(name);
        if (store.ReadInteger(coll, kFontSize, size) && size > 0) font.setPointSize(size);
        Memo1->setFont(font);
        store.CloseCollection(coll);
    }
    store.Close();
}

void TFMemoEdit::SaveLayout()
{
    // Without the grid the form's alias, and with it the path, is unknown.
    if (!grid_) return;
    QWidget* frame = Frame();
    // A minimized window's geometry is not the place to come back to, so it is not stored; a newly
    // chosen font still is.
    const bool minimized = frame->isMinimized();
    if (minimized && !fontChanged_) return;
    try {
        TConfigBase store;
        if (!store.Open(GetConfigDatName(), true, QString())) return;
        const int part = store.OpenPath(-1, LayoutPath(), true, false);
        if (part < 0) {
            store.Close();
            return;
        }
        if (!minimized) {
            const int coll = store.OpenCollection(part, QStringLiteral("LAYOUT"), true);
            const int* items = IsMdiChild() ? kMdiPlace : kModalPlace;
            const QRect place = frame->geometry();
            const qint32 values[4] = {place.left(), place.top(), place.width(), place.height()};
            for (int i = 0; i < 4; ++i) store.WriteInteger(coll, items[i], values[i]);
            store.CloseCollection(coll);
        }
        if (fontChanged_) {
            fontChanged_ = false;
            const int coll = store.OpenCollection(part, QStringLiteral("FONT"), true);
            store.WriteString(coll, kFontName, Memo1->font().family());
            // pointSize() is -1 for a font sized in pixels, which LoadLayout then ignores.
            store.WriteInteger(coll, kFontSize, Memo1->font().pointSize());
            store.CloseCollection(coll);
        }
        store.Close();
    } catch (const std::exception& e) {
        // The editor closes all the same; the user is told what was not kept.
        ShowAppException(e);
    }
}

void TFMemoEdit::ChooseFont()
{
    QFontDialog dialog(Memo1->font(), this);
    dialog.setObjectName(QStringLiteral("FontD"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    Memo1->setFont(dialog.selectedFont());
    // The font is not stored at once; the flag makes the next SaveLayout write it.
    fontChanged_ = true;
}

void TFMemoEdit::PrintText()
{
    TPrintStringsJob job;
    job.Lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    job.Title = windowTitle();
    job.Font = Memo1->font();
    // QTextCursor separates the lines of a selection with the paragraph separator character, while
    // the lines above are split at '\n'; the replacement gives both the same line ends.
    job.Selection = Memo1->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    PrintStrings(job);
}

void TFMemoEdit::ShowHelp()
{
    if (!ApplicationHelpFile().isEmpty()) ShowHelpIndex(ApplicationHelpFile());
}

// The dialog is made at the first use and kept, so later searches reuse it and the signal is
// connected once.
void TFMemoEdit::OpenFind()
{
    if (!FindDialog) {
        FindDialog = new TFindDialog(this);
        connect(FindDialog, &TFindDialog::FindNext, this, &TFMemoEdit::FindNext);
    }
    // At the main window's client origin, where it covers the least of the text.
    QPoint origin = mapToGlobal(QPoint(0, 0));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        origin = sub->mdiArea()->viewport()->mapToGlobal(QPoint(0, 0));
    FindDialog->ShowAt(origin);
}

// A match refreshes the status because it may change the selection, on which Cut, Copy and Delete
// depend. A missing dialog is reported like a text not found.
bool TFMemoEdit::FindNext()
{
    if (FindDialog && FindTextInMemo(FindDialog->Options(), Memo1)) {
        ShowStatus();
        return true;
    }
    GetPrompts().Message(TMsgKind::Information, Text(FindText::Caption), Text(FindText::NotFound), mbOK, mrOk);
    return false;
}

// Handles the editor's shortcuts ahead of the memo. Returning true swallows the key; key releases
// just refresh the status and go on as usual.
bool TFMemoEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyRelease) ShowStatus();
    if (watched != Memo1 || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Escape works in two steps. With something to undo, it puts the loaded text back, and
        // textChanged carries it into the field. That setPlainText also clears the undo history,
        // so the next Escape closes the window.
        if (!Memo1->document()->isUndoAvailable()) {
            CloseWindow();
        } else {
            Memo1->setPlainText(loadedText_);  // the field returns to it too
        }
        return true;
    }
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_S) {
        SaveRecord();
        return true;
    }
    if ((mods == Qt::ControlModifier && key->key() == Qt::Key_W) ||
        (key->key() == Qt::Key_F9 && (mods == Qt::ShiftModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier)))) {
        CloseWindow();
        return true;
    }
    if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        MoveRecord(key->key() == Qt::Key_Down);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Registers the function that makes an editor for a grid and a field alias, and must run before
// such editors are asked for. The function returns null when the grid has no TXTable or the
// table's description has no such alias.
void InstallTfMemoEditors()
{
    SetTfMemoEditorMaker([](TXDBGrid& grid, const QString& alias) -> std::unique_ptr<TTfMemoEditor> {
        TXTable* table = TableOfGrid(grid);
        if (!table) return nullptr;
        for (const auto& desc : table->TblInfo().Fields) {
            // Aliases match regardless of case, and the editor is then given the description's own
            // spelling, which becomes part of its layout path.
            if (desc->Alias.compare(alias, Qt::CaseInsensitive) != 0) continue;
            // FindField may return null, and the maximum is then 0, which turns off both the
            // trimming in WriteField and the maximum in the status.
            TField* field = table->FindField(desc->FieldName);
            // A field of kind 4 with subtype 133 has no limit of its own.
            const int maxLength = (!field || (desc->Kind == 4 && desc->SubType == 133)) ? 0 : field->Size();
            return std::make_unique<TMemoEditHandle>(grid, *table, desc->Alias,
                                                     desc->Caption.isEmpty() ? desc->FieldName : desc->Caption, maxLength);
        }
        return nullptr;
    });
}
