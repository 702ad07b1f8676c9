#include "scripting/forms/bp_edit_form.h"

#include "common/forms/control_utils.h"
#include "common/forms/memo_find.h"
#include "common/forms/protocol_forms.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "scripting/bp_info.h"
#include "scripting/bp_list_messages.h"
#include "scripting/bp_man.h"
#include "scripting/forms/bp_list_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const char16_t kChangedMark[] = u" (измененa)";  // the last letter is the Latin a
const char16_t kNoName[] = u" Не задано имя процедуры !";
const char16_t kAskSave[] = u"Сохранить описание процедуры ?";
const char16_t kLinePrefix[] = u"Строка номер: ";
const char16_t kFontParam[] = u"cfg_bpeditfont";
const char16_t kFontCaption[] = u"Шрифт для бизнес-процедур";

// The page shown again after "Сохранить".
int gRememberedPage = 0;
bool gReopenPage = false;

}  // namespace

TfrmBPEdit::TfrmBPEdit(QWidget* owner, const QStringList* groups, TBPInfo& target, bool readOnly)
    : QDialog(owner), target_(target), work_(new TBPInfo(target)), readOnly_(readOnly),
      crlf_(target.Text.contains(QStringLiteral("\r\n")))
{
    setObjectName(QStringLiteral("frmBPEdit"));
    caption_ = T(BPListMsg::EditorCaption);
    setWindowTitle(caption_);
    Pages = new QTabWidget(this);

    auto* general = new QWidget(Pages);
    edName = new QLineEdit(general);
    edName->setObjectName(QStringLiteral("edName"));
    cbGroup = new QComboBox(general);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setEditable(true);
    if (groups) cbGroup->addItems(*groups);
    edDesc = new QLineEdit(general);
    edDesc->setObjectName(QStringLiteral("edDesc"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Псевдоним процедуры:"), edName);
    form->addRow(QStringLiteral("Группа:"), cbGroup);
    form->addRow(QStringLiteral("Описание:"), edDesc);
    auto* textBox = new QGroupBox(QStringLiteral("Текст процедуры"), general);
    memText = new QPlainTextEdit(textBox);
    memText->setObjectName(QStringLiteral("memText"));
    memText->setLineWrapMode(QPlainTextEdit::NoWrap);
    memText->setTabChangesFocus(false);
    memText->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* speedBar = new QToolBar(textBox);
    speedBar->setIconSize(QSize(16, 16));
    auto tool = [speedBar](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(speedBar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(speedBar->style()->standardIcon(icon));
        b->setAutoRaise(true);
        speedBar->addWidget(b);
        return b;
    };
    FindButton = tool("FindButton", QStringLiteral("Поиск ..."), QStyle::SP_FileDialogContentsView);
    FontButton = tool("FontButton", QStringLiteral("Шрифт"), QStyle::SP_CustomBase);
    FontButton->setText(QStringLiteral("A"));
    FontButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    EditMenu = new QMenu(memText);
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    auto item = [this](const char* name, const QString& text) {
        QAction* a = EditMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnFind = item("mnFind", QStringLiteral("Поиск..."));
    mnFont = item("mnFont", QStringLiteral("Шрифт..."));
    EditMenu->addSeparator();
    mnCut = item("mnCut", QStringLiteral("Вырезать"));
    mnCopy = item("mnCopy", QStringLiteral("Копировать"));
    mnPaste = item("mnPaste", QStringLiteral("Вставить"));
    mnDelete = item("mnDelete", QStringLiteral("Удалить"));
    mnUndo = item("mnUndo", QStringLiteral("Отменить"));
    EditMenu->addSeparator();
    mnSelectAll = item("mnSelectAll", QStringLiteral("Выделить все"));
    SBar = new QStatusBar(textBox);
    SBar->setSizeGripEnabled(false);
    auto* inText = new QVBoxLayout(textBox);
    inText->addWidget(speedBar);
    inText->addWidget(memText, 1);
    inText->addWidget(SBar);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(form);
    generalLayout->addWidget(textBox, 1);
    Pages->addTab(general, QStringLiteral("Общие сведения"));

    auto* version = new QWidget(Pages);
    edVerBeg = new QLineEdit(version);
    edVerEnd = new QLineEdit(version);
    meOpis = new QPlainTextEdit(version);
    auto* versionLayout = new QVBoxLayout(version);
    versionLayout->addWidget(new QLabel(QStringLiteral("Бизнес-процедура используется, начиная с версии"), version));
    versionLayout->addWidget(edVerBeg);
    versionLayout->addWidget(new QLabel(QStringLiteral("Бизнес-процедура более не нужна начиная с версии"), version));
    versionLayout->addWidget(edVerEnd);
    versionLayout->addWidget(new QLabel(QStringLiteral("Краткая характеристика и история изменений:"), version));
    versionLayout->addWidget(meOpis, 1);
    Pages->addTab(version, QStringLiteral("Версия"));

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btnTest = button("btnTest", QStringLiteral("Тест"));
    btnOK = button("btnOK", QStringLiteral("OK"));
    btnCancel = button("btnCancel", QStringLiteral("Отмена"));
    btnSave = button("btnSave", QStringLiteral("Сохранить"));
    btnHelp = button("btnHelp", QStringLiteral("&Справка"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnTest);
    bottom->addStretch(1);
    for (QPushButton* b : {btnOK, btnCancel, btnSave, btnHelp}) bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(bottom);
    resize(640, 520);

    ShowInfo();
    btnSave->setEnabled(false);
    // The version data are the administrator's: the logged-on user's kind decides, whatever
    // the caller allows.
    const bool versionEditable = !readOnly_ && CurrentUserKind() == ukAdministrator;
    for (QWidget* w : {static_cast<QWidget*>(edVerBeg), static_cast<QWidget*>(edVerEnd), static_cast<QWidget*>(meOpis)})
        w->setEnabled(versionEditable);
    if (readOnly_) {
        edName->setReadOnly(true);
        cbGroup->setEnabled(false);
        edDesc->setReadOnly(true);
        memText->setReadOnly(true);
    }
    if (gReopenPage) Pages->setCurrentIndex(gRememberedPage);
    ShowPosition();

    connect(edName, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed != text) edName->setText(trimmed);
        MarkChanged();
    });
    for (QLineEdit* e : {edDesc, edVerBeg, edVerEnd}) connect(e, &QLineEdit::textEdited, this, &TfrmBPEdit::MarkChanged);
    connect(cbGroup, &QComboBox::editTextChanged, this, &TfrmBPEdit::MarkChanged);
    connect(memText, &QPlainTextEdit::textChanged, this, &TfrmBPEdit::MarkChanged);
    connect(meOpis, &QPlainTextEdit::textChanged, this, &TfrmBPEdit::MarkChanged);
    connect(memText, &QPlainTextEdit::cursorPositionChanged, this, &TfrmBPEdit::ShowPosition);
    connect(btnTest, &QPushButton::clicked, this, &TfrmBPEdit::Test);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        gReopenPage = false;
        done(QDialog::Accepted);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        gReopenPage = false;
        done(QDialog::Rejected);
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (!NameGiven()) return;
        target_ = *work_;
        savedByButton_ = true;
        gRememberedPage = Pages->currentIndex();
        gReopenPage = true;
        closing_ = true;
        QDialog::done(QDialog::Accepted);
    });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelp(91); });
    connect(FindButton, &QToolButton::clicked, this, &TfrmBPEdit::OpenFind);
    connect(mnFind, &QAction::triggered, this, &TfrmBPEdit::OpenFind);
    connect(FontButton, &QToolButton::clicked, this, &TfrmBPEdit::ChooseFont);
    connect(mnFont, &QAction::triggered, this, &TfrmBPEdit::ChooseFont);
    connect(mnCut, &QAction::triggered, this, [this] {
        if (memText->textCursor().hasSelection()) memText->cut();
        ShowPosition();
    });
    connect(mnCopy, &QAction::triggered, this, [this] {
        if (memText->textCursor().hasSelection()) memText->copy();
        ShowPosition();
    });
    connect(mnPaste, &QAction::triggered, this, [this] {
        if (memText->canPaste()) memText->paste();
        ShowPosition();
    });
    connect(mnDelete, &QAction::triggered, this, [this] {
        QTextCursor c = memText->textCursor();
        if (c.hasSelection()) {
            c.removeSelectedText();
            memText->setTextCursor(c);
        }
        ShowPosition();
    });
    connect(mnUndo, &QAction::triggered, this, [this] {
        if (memText->document()->isUndoAvailable()) memText->undo();
        ShowPosition();
    });
    connect(mnSelectAll, &QAction::triggered, this, [this] {
        memText->selectAll();
        ShowPosition();
    });
    connect(memText, &QPlainTextEdit::selectionChanged, this, &TfrmBPEdit::ShowPosition);
    connect(memText, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ShowPosition();
        EditMenu->popup(memText->viewport()->mapToGlobal(at));
    });
}

TfrmBPEdit::~TfrmBPEdit() { delete work_; }

void TfrmBPEdit::ShowInfo()
{
    loading_ = true;
    QFont font = memText->font();
    FontConfigParam(font, T(kFontParam), T(kFontCaption), false);
    memText->setFont(font);
    edName->setText(work_->Name);
    edDesc->setText(work_->Desc);
    memText->setPlainText(QString(work_->Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edVerBeg->setText(work_->VerBeg);
    edVerEnd->setText(work_->VerEnd);
    meOpis->setPlainText(work_->History);
    int index = cbGroup->findText(work_->Group, Qt::MatchFixedString);
    if (index < 0) {
        cbGroup->addItem(work_->Group);
        index = cbGroup->count() - 1;
    }
    cbGroup->setCurrentIndex(index);
    cbGroup->setEditText(work_->Group);
    QTextCursor start = memText->textCursor();
    start.movePosition(QTextCursor::Start);
    memText->setTextCursor(start);
    loading_ = false;
}

void TfrmBPEdit::MarkChanged()
{
    if (loading_ || btnSave->isEnabled() || readOnly_) return;
    setWindowTitle(caption_ + T(kChangedMark));
    btnSave->setEnabled(true);
}

bool TfrmBPEdit::Changed() const { return btnSave->isEnabled() || savedByButton_; }

void TfrmBPEdit::ReadControls()
{
    work_->Name = edName->text().trimmed();
    work_->Group = cbGroup->currentText();
    work_->Desc = edDesc->text();
    // The text keeps the line ends it came with: CR LF, or the line feeds of a text written here.
    const QString text = memText->toPlainText();
    work_->Text = crlf_ ? QString(text).replace(u'\n', QStringLiteral("\r\n")) : text;
    work_->VerBeg = edVerBeg->text().trimmed();
    work_->VerEnd = edVerEnd->text().trimmed();
    work_->History = meOpis->toPlainText().trimmed();
}

bool TfrmBPEdit::NameGiven()
{
    if (!work_->Name.isEmpty()) return true;
    GetPrompts().Message(TMsgKind::Plain, QString(), T(kNoName), mbOK, mrOk);
    return false;
}

void TfrmBPEdit::ShowPosition()
{
    const QTextCursor cursor = memText->textCursor();
    SBar->showMessage(T(kLinePrefix) + QString::number(cursor.blockNumber() + 1));
    const bool selected = cursor.hasSelection();
    const bool writable = !memText->isReadOnly();
    mnCut->setEnabled(selected && writable);
    mnCopy->setEnabled(selected);
    mnDelete->setEnabled(selected && writable);
    mnPaste->setEnabled(writable && memText->canPaste());
    mnUndo->setEnabled(writable && memText->document()->isUndoAvailable());
}

void TfrmBPEdit::OpenFind()
{
    if (!FindDialog) {
        FindDialog = new TFindDialog(this);
        connect(FindDialog, &TFindDialog::FindNext, this, &TfrmBPEdit::FindNext);
    }
    // Over the window's top edge, where it hides the least of the text.
    FindDialog->ShowAt(mapToGlobal(QPoint(0, -20)));
}

bool TfrmBPEdit::FindNext()
{
    if (!FindDialog || !FindTextInMemo(FindDialog->Options(), memText)) return false;
    ShowPosition();
    return true;
}

void TfrmBPEdit::ChooseFont()
{
    bool ok = false;
    const QFont font = ChooseProtocolFont(this, memText->font(), false, ok);
    if (!ok) return;
    memText->setFont(font);
    QFont stored = font;
    FontConfigParam(stored, T(kFontParam), T(kFontCaption), true);
}

void TfrmBPEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // It cannot be made smaller than it was when shown.
    setMinimumSize(size());
}

void TfrmBPEdit::GoToLine(int line)
{
    memText->setFocus();
    const QTextBlock block = memText->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memText->setTextCursor(c);
    memText->ensureCursorVisible();
    ShowPosition();
}

void TfrmBPEdit::Test()
{
    // A procedure runs with the rights of whoever starts it.
    try {
        RequireAdministratorRight();
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, windowTitle(), e.Message(), mbOK, mrOk);
        return;
    }
    const int line = BPMan().RunLines(memText->toPlainText().split(u'\n'), QString());
    if (line > 0) GoToLine(line);
}

void TfrmBPEdit::done(int result)
{
    if (closing_ || readOnly_ || !btnSave->isEnabled() || result != QDialog::Accepted) {
        closing_ = false;
        QDialog::done(result);
        return;
    }
    ReadControls();
    if (!NameGiven()) return;
    target_ = *work_;
    QDialog::done(result);
}

void TfrmBPEdit::closeEvent(QCloseEvent* event)
{
    if (readOnly_ || !btnSave->isEnabled()) {
        QDialog::closeEvent(event);
        return;
    }
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, QString(), T(kAskSave), mbYes | mbNo | mbCancel, mrCancel);
    if (answer == mrCancel) {
        event->ignore();
        return;
    }
    if (answer == mrYes) {
        ReadControls();
        if (!NameGiven()) {
            event->ignore();
            return;
        }
        target_ = *work_;
        closing_ = true;
        QDialog::done(QDialog::Accepted);
        event->accept();
        return;
    }
    closing_ = true;
    QDialog::done(QDialog::Rejected);
    event->accept();
}

void InstallBPEditor()
{
    BPListWindows().EditProcedure = [](QWidget* owner, const QStringList& groups, TBPInfo& info, bool readOnly,
                                       bool& changed) {
        TfrmBPEdit editor(owner, &groups, info, readOnly);
        const int result = editor.exec();
        changed = editor.Changed();
        if (result != QDialog::Accepted) return TBPEditResult::Cancel;
        return editor.SavedByButton() ? TBPEditResult::Saved : TBPEditResult::Ok;
    };
}
