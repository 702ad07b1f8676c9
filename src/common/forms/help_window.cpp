/*
 * Keeps one help window that shows built-in pages in a text browser and can move under a running
 * modal dialog. Requests end in OpenPage, which first settles the window's parent, then loads the
 * page and brings the window to the front. The browser's signals drive the caption, the find
 * status and the state of the back and forward buttons. While attached, the window filters the
 * dialog's events so that it can detach before the dialog hides or closes.
 */
#include "common/forms/help_window.h"

#include "common/help_messages.h"
#include "common/message_boxes.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the window is destroyed, for instance together with a parent, so
// Instance then makes a new one instead of returning a dangling pointer.
QPointer<THelpWindow> g_window;

QString Text(const char16_t* t) { return QString::fromUtf16(t); }

QUrl ResourceUrl(const QString& resource)
{
    // ":/help/x.html#a" -> "qrc:/help/x.html#a"
    return QUrl(QStringLiteral("qrc") + resource);
}

}  // namespace

THelpWindow* THelpWindow::Existing() { return g_window.data(); }

THelpWindow* THelpWindow::Instance()
{
    if (!g_window) {
        g_window = new THelpWindow;
        // Top-level widgets outlive the event loop; the window goes with the application.
        static bool routine = false;
        // The window may be made more than once, but the clean-up is registered once. It reads
        // g_window at exit and so deletes whichever window exists then; deleting null does
        // nothing.
        if (!routine) {
            routine = true;
            qAddPostRoutine([] { delete g_window.data(); });
        }
    }
    return g_window.data();
}

THelpWindow::THelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // An open help window does not keep the application running once its other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(Text(HelpText::WindowCaption));
    resize(680, 540);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("HelpToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addTool = [&](const char16_t* caption, const char* name, const QKeySequence& key) {
        QAction* a = bar->addAction(Text(caption));
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(Text(caption) + QStringLiteral(" (") +
                      key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        // The action and its tool button get separate object names, such as "HelpBack" and
        // "HelpBackButton", so each can be found on its own.
        bar->widgetForAction(a)->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
        return a;
    };
    back_ = addTool(HelpText::Back, "HelpBack", QKeySequence(Qt::ALT | Qt::Key_Left));
    forward_ = addTool(HelpText::Forward, "HelpForward", QKeySequence(Qt::ALT | Qt::Key_Right));
    QAction* contents = addTool(HelpText::Contents, "HelpContents", QKeySequence(Qt::ALT | Qt::Key_C));
    QAction* index = addTool(HelpText::Index, "HelpIndex", QKeySequence(Qt::ALT | Qt::Key_I));
    bar->addSeparator();
    auto* findLabel = new QLabel(Text(HelpText::FindLabel), bar);
    bar->addWidget(findLabel);
    find_ = new QLineEdit(bar);
    find_->setObjectName(QStringLiteral("HelpFind"));
    find_->setPlaceholderText(Text(HelpText::FindPlaceholder));
    find_->setClearButtonEnabled(true);
    find_->setMinimumWidth(160);
    findLabel->setBuddy(find_);
    bar->addWidget(find_);
    findStatus_ = new QLabel(bar);
    findStatus_->setObjectName(QStringLiteral("HelpFindStatus"));
    findStatus_->setContentsMargins(6, 0, 8, 0);
    QPalette red = findStatus_->palette();
    red.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    findStatus_->setPalette(red);
    bar->addWidget(findStatus_);
    // This action has no button; adding it to the window is what makes the Find shortcut work.
    auto* findKey = new QAction(this);
    findKey->setShortcut(QKeySequence::Find);
    addAction(findKey);
    connect(findKey, &QAction::triggered, this, [this] {
        find_->setFocus(Qt::ShortcutFocusReason);
        find_->selectAll();
    });

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    browser_->document()->setDocumentMargin(10);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser_);
    setFocusProxy(browser_);

    // Both start disabled because there is no history yet; from then on the browser's signals
    // switch them.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(contents, &QAction::triggered, this, [this] { ShowFolderPage(QStringLiteral("contents.html")); });
    connect(index, &QAction::triggered, this, [this] { ShowFolderPage(QStringLiteral("index.html")); });
    // Also covers links followed inside the browser, which do not pass through OpenPage. A "not
    // found" status belongs to the previous page, so it is cleared.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        findStatus_->clear();
        UpdateCaption();
    });
    connect(find_, &QLineEdit::returnPressed, this, &THelpWindow::FindNext);
    connect(find_, &QLineEdit::textChanged, findStatus_, &QLabel::clear);
}

// The reverse of ResourceUrl: "qrc:/help/x.html#a" gives ":/help/x.html#a".
QString THelpWindow::CurrentResource() const
{
    const QUrl u = browser_->source();
    QString r = QLatin1Char(':') + u.path();
    if (u.hasFragment()) r += QLatin1Char('#') + u.fragment();
    return r;
}

QString THelpWindow::CurrentFolder() const
{
    // "/help/brixtal/lookup.html" -> "brixtal"; the program's contents has no folder.
    const QStringList parts = browser_->source().path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Three parts mean help, folder and page. "/help/contents.html" has only two and gives an
    // empty string.
    return parts.size() == 3 ? parts[1] : QString();
}

// Without a folder both buttons lead to the program's contents and the name is not used. With
// folder "brixtal" and "index.html" the page is ":/help/brixtal/index.html".
void THelpWindow::ShowFolderPage(const QString& name)
{
    // The contents and index of the file the current page belongs to.
    const QString folder = CurrentFolder();
    browser_->setSource(ResourceUrl(folder.isEmpty() ? HelpProgramContents().resource
                                                     : QStringLiteral(":/help/") + folder +
                                                           QLatin1Char('/') + name));
}

void THelpWindow::UpdateCaption()
{
    const QString title = browser_->documentTitle().trimmed();
    setWindowTitle(title.isEmpty() ? Text(HelpText::WindowCaption) : title);
}

// Each call goes on from the browser's cursor, which a match leaves on the found text, so repeated
// Enter steps through the page. The status is set only when the second search, from the top, fails
// too.
void THelpWindow::FindNext()
{
    const QString text = find_->text();
    findStatus_->clear();
    if (text.isEmpty()) return;
    if (browser_->find(text)) return;
    // Past the last match the search starts over from the top of the page.
    QTextCursor c = browser_->textCursor();
    c.movePosition(QTextCursor::Start);
    browser_->setTextCursor(c);
    if (!browser_->find(text)) findStatus_->setText(Text(HelpText::NotFound));
}

void THelpWindow::OpenContext(const QString& file, int context)
{
    OpenPage(ResolveHelpContext(file, context));
}

void THelpWindow::OpenTopic(const QString& file, const QString& topic)
{
    OpenPage(ResolveHelpTopic(file, topic));
}

void THelpWindow::OpenPage(const THelpPage& page)
{
    // A refused request leaves the window as it was: not shown, not moved to another parent, and
    // still on its page.
    if (!page.error.isEmpty()) {
        ShowError(page.error);
        return;
    }
    // Must come before show, since a parentless window would be blocked by the running modal
    // dialog.
    AttachToModalDialog();
    browser_->setSource(ResourceUrl(page.resource));
    UpdateCaption();
    show();
    raise();
    activateWindow();
    browser_->setFocus(Qt::OtherFocusReason);
}

void THelpWindow::AttachToModalDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this) modal = nullptr;
    // Nothing to do when already attached to this dialog, or when there is no dialog and the
    // window already stands alone.
    if (modal == dialog_ && (modal || !parentWidget())) return;
    // Changing the parent hides a widget and may lose its place, so the geometry is saved first.
    // Showing the window again is left to OpenPage.
    const QRect frame = geometry();
    const bool wasVisible = !isHidden();
    Detach();
    if (modal) {
        // A child window of the running dialog is not blocked by it.
        setParent(modal, Qt::Window);
        modal->installEventFilter(this);
        dialog_ = modal;
    }
    if (wasVisible) setGeometry(frame);
}

// Can be called when nothing is attached. Unlike AttachToModalDialog it shows the window again
// itself, because it also runs from eventFilter, where no show follows.
void THelpWindow::Detach()
{
    if (dialog_) dialog_->removeEventFilter(this);
    dialog_ = nullptr;
    if (parentWidget()) {
        const QRect frame = geometry();
        const bool wasVisible = !isHidden();
        setParent(nullptr, Qt::Window);
        setGeometry(frame);
        if (wasVisible) show();
    }
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog is closing: the window stays, on its own again, before the dialog can take
    // it along.
    if (watched == dialog_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        Detach();
    // The event is only watched, not consumed, so the dialog still closes as usual.
    return QWidget::eventFilter(watched, event);
}

void THelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The first Escape in the find line goes back to the page, the next one closes the window.
        // Closing only hides it, so Instance returns the same window later.
        if (find_->hasFocus()) {
            browser_->setFocus(Qt::OtherFocusReason);
        } else {
            close();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
