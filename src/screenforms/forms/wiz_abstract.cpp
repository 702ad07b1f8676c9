/*
 * Gives every form designer its window frame and connects it with the list of stored forms that
 * hosts it. Hosts and designers enter two file-wide registries when constructed and leave them
 * when destroyed, and the Find functions search these in order of creation. A change of the
 * modified state or a successful save looks up the host of the designer's family and tells it.
 * Saving from a button, from a list or from the question at closing runs through SaveAndNotify, so
 * the host hears of each the same way. A refused or failed save at closing leaves the window open.
 */
#include "screenforms/forms/wiz_abstract.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "screenforms/wiz_messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The hosts and the designers that answer the protocol, in the order they were made (the
// main window's order of its children). Kept here rather than found through the main
// window's area, so that a designer being destroyed can still find its host safely.
std::vector<TWizardHost*>& Hosts()
{
    // Built at the first call, so the vector exists before anything registers, whatever the order
    // in which static objects are set up. It holds plain pointers and owns none of them.
    static std::vector<TWizardHost*> hosts;
    return hosts;
}

std::vector<TWizAbstract*>& Designers()
{
    static std::vector<TWizAbstract*> designers;
    return designers;
}

}  // namespace

// ---- TWizardHost ----

TWizardHost::TWizardHost(TWizForms hosted) : hosted_(hosted) { Hosts().push_back(this); }

TWizardHost::~TWizardHost() { std::erase(Hosts(), this); }

// Empty bodies rather than pure virtuals, so a list overrides just the messages it acts on.
void TWizardHost::WizardModifiedChanged(const QString&, const QString&) {}
void TWizardHost::WizardClosed(const QString&, const QString&) {}
void TWizardHost::WizardSaved(const QString&, const QString&, const QString&, const QString&) {}

TWizardHost* FindWizardHost(TWizForms family)
{
    for (TWizardHost* host : Hosts())
        if (host->Hosted() == family) return host;
    return nullptr;
}

TWizAbstract* FindWizardOfForm(TWizForms family, const QString& datFile, const QString& storedAlias)
{
    // The loop runs over a copy because it calls virtual methods of the designers; should one of
    // them add or remove a designer, the iterators stay valid.
    const std::vector<TWizAbstract*> designers = Designers();
    for (TWizAbstract* d : designers)
        if (d->GetWizardInfo(true).Identify == family && d->EditsForm(datFile, storedAlias)) return d;
    return nullptr;
}

TWizAbstract* FindWizardOfKind(int kind)
{
    const std::vector<TWizAbstract*> designers = Designers();
    for (TWizAbstract* d : designers)
        if (d->IsDesignerOfKind(kind)) return d;
    return nullptr;
}

// ---- TWizAbstract ----

TWizAbstract::TWizAbstract(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WizAbstract"));
    setWindowTitle(T(WizText::FrameCaption));
    resize(550, 350);
    frameLayout_ = new QHBoxLayout(this);
    frameLayout_->setContentsMargins(0, 0, 0, 0);
    frameLayout_->setSpacing(0);

    const auto button = [this](QWidget* owner, const char* name, const char16_t* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(owner);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(T(hint));
        // SP_CustomBase stands here for "no icon"; the help button passes it and shows a question
        // mark as text instead.
        if (icon != QStyle::SP_CustomBase) b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        b->setFixedSize(25, 25);
        return b;
    };

    WizTools = new QFrame(this);
    WizTools->setObjectName(QStringLiteral("WizTools"));
    // A 25 pixel button plus a margin of 1 on either side gives 27.
    WizTools->setFixedWidth(27);
    WizToolsLayout = new QVBoxLayout(WizTools);
    WizToolsLayout->setContentsMargins(1, 1, 1, 1);
    WizToolsLayout->setSpacing(1);
    sbSave = button(WizTools, "sbSave", WizText::Save, QStyle::SP_DialogSaveButton);
    sbSave->setEnabled(false);
    WizToolsLayout->addWidget(sbSave);
    // The stretch keeps the save button at the top. A tool meant to sit right under it has to be
    // inserted before the stretch, since one merely added lands at the bottom.
    WizToolsLayout->addStretch(1);
    frameLayout_->addWidget(WizTools);

    SpeedPanel = new QFrame(this);
    SpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
    // Not part of the frame's layout: the panel stays hidden here until ShowInMainWindow hands it
    // over for the main window's tool bar.
    SpeedPanel->hide();
    auto* bar = new QHBoxLayout(SpeedPanel);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(2);
    sbSave1 = button(SpeedPanel, "sbSave1", WizText::Save, QStyle::SP_DialogSaveButton);
    sbSave1->setEnabled(false);
    btHelp = button(SpeedPanel, "btHelp", WizText::Help, QStyle::SP_CustomBase);
    btHelp->setText(QStringLiteral("?"));
    SBexit = button(SpeedPanel, "SBexit", WizText::Close, QStyle::SP_DialogCloseButton);
    for (QWidget* w : {static_cast<QWidget*>(sbSave1), static_cast<QWidget*>(btHelp), static_cast<QWidget*>(SBexit)}) {
        bar->addWidget(w);
        if (w != SBexit) {
            auto* bevel = new QFrame(SpeedPanel);
            bevel->setFrameShape(QFrame::VLine);
            bevel->setFrameShadow(QFrame::Sunken);
            bar->addWidget(bevel);
        }
    }
    bar->addStretch(1);

    N3 = new QMenu(T(WizText::FormMenu), this);
    N3->setObjectName(QStringLiteral("N3"));
    miProperties = N3->addAction(T(WizText::Properties));
    miProperties->setObjectName(QStringLiteral("miProperties"));

    connect(sbSave, &QToolButton::clicked, this, &TWizAbstract::SaveClick);
    connect(sbSave1, &QToolButton::clicked, this, &TWizAbstract::SaveClick);
    connect(btHelp, &QToolButton::clicked, this, &TWizAbstract::HelpClick);
    connect(SBexit, &QToolButton::clicked, this, &TWizAbstract::CloseClick);
    // Exceptions are caught inside the handler because Qt does not support one that leaves a slot
    // and passes through its event loop.
    connect(miProperties, &QAction::triggered, this, [this] {
        try {
            Properties(0);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    });

    Designers().push_back(this);
}

TWizAbstract::~TWizAbstract() { LeaveRegistry(); }

// Erasing a pointer that is no longer listed does nothing, so a derived destructor may call this
// first and the base destructor again afterwards.
void TWizAbstract::LeaveRegistry() { std::erase(Designers(), this); }

int TWizAbstract::SetDirty(bool) { return -1; }

int TWizAbstract::IsDirty() { return -1; }

// The answer of SetDirty picks the path. With -1 the frame's own flag decides, and setting the
// value it already has ends here without a message. With 1 the buttons and the host are updated on
// every call, even a repeated one. With any other value, such as 0, nothing is shown.
void TWizAbstract::SetModified(bool modified)
{
    const int r = SetDirty(modified);
    if (r == -1) {
        if (modified_ == modified) return;
        modified_ = modified;
    } else if (r != 1) {
        return;
    }
    sbSave->setEnabled(modified);
    sbSave1->setEnabled(modified);
    const TWizardInfo info = GetWizardInfo(false);
    // The host is looked up anew each time, since a list may open or close while the designer
    // lives.
    if (TWizardHost* host = FindWizardHost(info.Host)) host->WizardModifiedChanged(info.DatFile, info.Alias);
}

bool TWizAbstract::IsModified()
{
    const int r = IsDirty();
    return r == 1 || (r == -1 && modified_);
}

// A template stored as A and now saved as B is reported with A first and B second, which lets the
// list find its old row. The modified flag is not cleared here; that is left to the designer.
bool TWizAbstract::SaveAndNotify()
{
    // The host lists the template under the alias it had before this save; the rest is
    // told as the save left it.
    const QString storedBefore = GetWizardInfo(false).StoredAlias;
    if (!Save()) return false;
    const TWizardInfo info = GetWizardInfo(false);
    if (TWizardHost* host = FindWizardHost(info.Host))
        host->WizardSaved(storedBefore, info.Alias, info.Caption, info.DatFile);
    return true;
}

bool TWizAbstract::EditsForm(const QString& datFile, const QString& storedAlias)
{
    const TWizardInfo info = GetWizardInfo(false);
    return info.StoredAlias == storedAlias && info.DatFile == datFile;
}

bool TWizAbstract::IsDesignerOfKind(int kind)
{
    // Both sides are cut to one signed byte before comparing, so a kind of 257 matches a designer
    // of kind 1, and -1 matches 255.
    return static_cast<qint8>(kind & 0xFF) == static_cast<qint8>(GetWizardInfo(true).Kind);
}

// Runs the button's handler, so a list that asks for a save gets no result and no exception;
// errors are shown to the user here.
void TWizAbstract::SaveNow() { SaveClick(); }

void TWizAbstract::SaveClick()
{
    try {
        SaveAndNotify();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TWizAbstract::HelpClick() { ShowHelp(HelpContext, T(WizText::HelpFile)); }

void TWizAbstract::CloseClick()
{
    // Inside the main window the surrounding subwindow is closed, which in turn closes this widget
    // and so reaches closeEvent. If the close is refused there, both stay open.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

bool TWizAbstract::CloseQuery()
{
    if (!IsModified()) return true;
    const int answer = ShowMsgBox(T(WizText::SaveChanges), T(WizText::FrameCaption), QStringLiteral("YNC"));
    if (answer == mrNo) return true;
    // Only Yes goes on to save; Cancel or any other answer keeps the window open.
    if (answer != mrYes) return false;
    // A save that fails keeps the window open and modified, so that the work is not lost.
    try {
        return SaveAndNotify();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

void TWizAbstract::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // Reached only after the question was settled, so a designer can release things here without
    // the close being called off later.
    FormClose();
    event->accept();
}

void TWizAbstract::TakeHostFamily()
{
    // The identity comes from a pure virtual method, which the base constructor cannot call, so it
    // is read at the first show. Later calls keep that first answer even if the identity changes.
    if (hostTaken_) return;
    hostTaken_ = true;
    hostFamily_ = GetWizardInfo(true).Host;
}

void TWizAbstract::showEvent(QShowEvent* event)
{
    TakeHostFamily();
    QWidget::showEvent(event);
}

QMdiSubWindow* TWizAbstract::ShowInMainWindow()
{
    TakeHostFamily();
    QMdiArea* area = MainWindow().MdiArea();
    if (!area) {
        setAttribute(Qt::WA_DeleteOnClose);
        show();
        return nullptr;
    }
    // The area wraps the designer in a subwindow that becomes its parent, so deleting the
    // subwindow on close deletes the designer as well.
    QMdiSubWindow* sub = area->addSubWindow(this);
    sub_ = sub;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(windowTitle());
    // The connection carries later changes only, hence the title set once by hand above.
    connect(this, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    SetChildToolPanel(sub, SpeedPanel);
    // "Форма" joins the main menu while this designer is the active child.
    connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        QMenuBar* bar = MainWindow().MainMenuBar();
        if (!bar) return;
        QAction* menu = N3->menuAction();
        // The menu bar is asked directly, as activation can be signalled repeatedly; the menu is
        // then neither added twice nor removed when absent. With no active child, active is null
        // and the menu leaves.
        const bool merged = bar->actions().contains(menu);
        if (active == sub && !merged) bar->addAction(menu);
        else if (active != sub && merged) bar->removeAction(menu);
    });
    // Connected without the designer as context, because it is destroyed along with the subwindow.
    // The guarded pointer turns null if the menu's action has already gone.
    connect(sub, &QObject::destroyed, [menu = QPointer<QAction>(N3->menuAction())] {
        if (QMenuBar* bar = MainWindow().MainMenuBar(); bar && menu) bar->removeAction(menu);
    });
    // Shown after the connections are made, so that the first activation already brings the menu
    // in.
    sub->show();
    area->setActiveSubWindow(sub);
    return sub;
}
