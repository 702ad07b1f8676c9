/*
 * Builds two dialogs over read-only text: one shows two texts side by side, the other a collected
 * text with a sorted list of names to jump by. For the second, the caller adds pieces with
 * AddText() and then runs Show(), which blocks until the window closes. List and text are tied
 * only by the name itself, which GoToName() searches for in the text. Finding, printing and saving
 * work on the same memo, and the window's geometry and list width pass from one instance to the
 * next through QSettings.
 */
#include "common/forms/text_compare_forms.h"

#include "common/forms/edit_print_forms.h"
#include "common/forms/memo_find.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "platform/base/prompts.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

QPlainTextEdit* ReadOnlyMemo(QWidget* owner, const char* name)
{
    auto* memo = new QPlainTextEdit(owner);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    // Without wrapping, one text line is one line on screen, which GoToName() relies on when it
    // scrolls by line number.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible while the list has the focus.
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    memo->setPalette(palette);
    return memo;
}

const QString kViewSettings = QStringLiteral("Settings/FView");

}  // namespace

TfrmCompare::TfrmCompare(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCompare"));
    pnAlias = new QLabel(this);
    pnAlias->setObjectName(QStringLiteral("pnAlias"));
    pnAlias->setAlignment(Qt::AlignCenter);
    pnAlias->setFrameShape(QFrame::Panel);
    pnAlias->setFrameShadow(QFrame::Raised);
    QFont bold = pnAlias->font();
    bold.setBold(true);
    pnAlias->setFont(bold);
    Memo1 = ReadOnlyMemo(this, "Memo1");
    Memo2 = ReadOnlyMemo(this, "Memo2");
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(Memo1);
    splitter->addWidget(Memo2);
    btnNext = new QPushButton(T(u"Далее"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnExit = new QPushButton(T(u"Выход"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Keeps Exit from becoming the default button when it takes the focus, so Next remains the
    // default.
    btnExit->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnAlias);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(760, 440);
    // The code given to done() is what exec() returns, so the caller learns whether to go on to
    // the next comparison.
    connect(btnNext, &QPushButton::clicked, this, [this] { done(ResultNext); });
    connect(btnExit, &QPushButton::clicked, this, [this] { done(ResultExit); });
}

TfrmView::TfrmView(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmView"));
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    // The names are sorted while the text keeps the order of the AddText() calls, so a row number
    // says nothing about a place in the text.
    List->setSortingEnabled(true);
    Memo = ReadOnlyMemo(this, "Memo");
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->addWidget(List);
    Splitter->addWidget(Memo);
    Splitter->setStretchFactor(1, 1);
    auto tool = [this](const char* name, const char16_t* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(T(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        return b;
    };
    btnSave = tool("btnSave", u"Сохранить", QStyle::SP_DialogSaveButton);
    btnPrint = tool("btnPrint", u"Печать", QStyle::SP_FileIcon);
    btnFind = tool("btnFind", u"Поиск ...", QStyle::SP_FileDialogContentsView);
    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {btnSave, btnPrint, btnFind}) bar->addWidget(b);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Splitter, 1);
    resize(800, 520);
    Splitter->setSizes({200, 600});
    QSettings settings;
    if (const QByteArray geometry = settings.value(kViewSettings + QStringLiteral("/Geometry")).toByteArray();
        !geometry.isEmpty())
        restoreGeometry(geometry);
    // Runs after the geometry is restored, since it shares out the actual width. A stored 300 in a
    // window 800 wide gives 300 and 500; in one 450 wide the text still asks for 200, not 150. A
    // stored 0, as from a collapsed list, keeps the default split.
    if (const int width = settings.value(kViewSettings + QStringLiteral("/ListWidth"), 0).toInt(); width > 0)
        Splitter->setSizes({width, std::max(200, this->width() - width)});
    connect(List, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { GoToName(item->text()); });
    // Complements the click handler: this one follows the arrow keys, while a click on the name
    // that is already current changes nothing and is caught only above. The item is null when the
    // list loses its current row.
    connect(List, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && isVisible()) GoToName(item->text());
    });
    connect(btnSave, &QToolButton::clicked, this, &TfrmView::Save);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmView::Print);
    connect(btnFind, &QToolButton::clicked, this, &TfrmView::Find);
}

// Saving here covers each way of closing the window, since the buttons and the X all end in
// destruction of the dialog object.
TfrmView::~TfrmView()
{
    QSettings settings;
    settings.setValue(kViewSettings + QStringLiteral("/Geometry"), saveGeometry());
    settings.setValue(kViewSettings + QStringLiteral("/ListWidth"), Splitter->sizes().value(0));
}

void TfrmView::AddText(const QString& name, const QString& text)
{
    List->addItem(name);
    Memo->appendPlainText(text);
}

int TfrmView::Show()
{
    Memo->moveCursor(QTextCursor::Start);
    if (List->count() > 0) {
        // Selecting the first row must not start a jump: the first name in sorted order may stand
        // far down the text, and the window opens at the text's beginning.
        const QSignalBlocker block(List);
        List->setCurrentRow(0);
    }
    return exec();
}

// Goes to the first case-sensitive occurrence of the name in the whole text; a name that does not
// occur leaves the view as it was. The index serves as a cursor position because the plain text
// has one character between lines, as the document does.
void TfrmView::GoToName(const QString& name)
{
    const qsizetype at = Memo->toPlainText().indexOf(name);
    if (at < 0) return;
    QTextCursor cursor(Memo->document());
    cursor.setPosition(int(at));
    // Selects just the first character as a marker: a name found at 120 gives the selection from
    // 120 to 121.
    cursor.setPosition(int(at) + 1, QTextCursor::KeepAnchor);
    Memo->setTextCursor(cursor);
    // The name's line first in view.
    Memo->verticalScrollBar()->setValue(cursor.block().firstLineNumber());
    // The focus returns to the list so that the arrow keys go on to the next name; the memo's
    // palette keeps the marker visible meanwhile.
    List->setFocus();
}

void TfrmView::Find()
{
    // The find dialog is made once and reused, so the signal is connected a single time; a second
    // connection would run each search twice.
    if (!FindDialog) {
        FindDialog = new TFindDialog(this);
        connect(FindDialog, &TFindDialog::FindNext, this, &TfrmView::FindNext);
    }
    // At the main window's client area, beside the text.
    QPoint origin = mapToGlobal(QPoint(0, 0));
    if (QMdiArea* area = MainWindow().MdiArea()) origin = area->mapToGlobal(QPoint(0, 0));
    else if (QWidget* main = MainWindowWidget()) origin = main->mapToGlobal(QPoint(0, 0));
    FindDialog->ShowAt(origin);
}

bool TfrmView::FindNext()
{
    if (FindDialog && FindTextInMemo(FindDialog->Options(), Memo)) return true;
    GetPrompts().Message(TMsgKind::Information, T(FindText::Caption), T(FindText::NotFound), mbOK, mrOk);
    return false;
}

void TfrmView::Save()
{
    TOpenFileArgs args;
    args.Title = T(u"Сохранить в файле");
    args.DefaultExt = QStringLiteral("sql");
    args.Filter = T(u"Файлы запросов (*.sql)|*.sql");
    args.Save = true;
    const QString path = GetPrompts().OpenFileName(args);
    if (path.isEmpty()) return;
    // QSaveFile writes to a temporary file and puts it in place only at commit(), so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray bytes = Memo->toPlainText().toUtf8() + '\n';
    // The steps run in order and stop at the first failure; a short write counts as one too, and
    // then commit() is not reached.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ErrorBox(windowTitle(), T(u"Не удалось записать файл ") + path + QStringLiteral(":\n") + file.errorString());
        return;
    }
}

void TfrmView::Print() { PrintMemo(Memo, QString()); }
