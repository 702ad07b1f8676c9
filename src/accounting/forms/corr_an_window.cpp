/*
 * Runs the reconciliation walk from a small window and ties its results to the CORR_ANCD table
 * form. InstallCorrAnWindows fills the service hooks; the journal's hook calls Open, which
 * prepares the walk and shows the window either inside the journal's MDI area or as a modal
 * dialog. The walk runs on the user interface thread and pumps events through OnProgress, so
 * clicks arrive while it is still on the call stack. The enabled state of gbStop doubles as the
 * sign that a walk is running: Esc and closeEvent both read it, and UpdateStatus clears it when
 * the walk ends.
 */
#include "accounting/forms/corr_an_window.h"

#include "accounting/corr_ancd_texts.h"
#include "accounting/forms/an_ed_dialog.h"
#include "accounting/gx_journal.h"
#include "common/app_exception.h"
#include "common/forms/help_topic_forms.h"
#include "common/main_window.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

std::function<void(TFCorrAn&)> OnCorrAnOpened;

namespace {

// Holds the one open window for Instance and Open. A QPointer turns null by itself when its object
// is destroyed, so it can't be left dangling.
QPointer<TFCorrAn>& Current()
{
    static QPointer<TFCorrAn> current;
    return current;
}

// The open CORR_ANCD windows.
QList<TTfWndForm*> ResultWindows()
{
    QList<TTfWndForm*> list;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* form = qobject_cast<TTfWndForm*>(w))
            if (form->Info() && form->Info()->TfAlias.compare(QLatin1String("CORR_ANCD"), Qt::CaseInsensitive) == 0) list << form;
    return list;
}

// Handed to the walk as its CloseResultWindow callback. The windows are gathered into a list
// first, so closing one does not disturb the search.
void CloseResultWindows()
{
    for (TTfWndForm* form : ResultWindows()) form->Close();
}

// The result form's own steps: rows coloured by their kind, Ctrl+F9 for the colours.
void ResultFormCreate(TTfCom& com)
{
    auto* form = dynamic_cast<TTfWndForm*>(com.Form);
    if (!form) return;
    // Every row of the screen: the hook sees the row's own field on the grid's reading cursor.
    auto background = form->Grid().Colors.BackgroundHook;
    // The earlier hook is kept by value and runs first, so a colour found for the row's kind
    // overrides it. Without a data set or a stored colour, the earlier result stands.
    form->Grid().Colors.BackgroundHook = [background](TField& field, QColor& color) {
        if (background) background(field, color);
        quint32 stored = 0;
        if (field.DataSet() && CorrAncdRowColor(*field.DataSet(), stored)) color = ColorFromStored(stored);
    };
    QAction* item = FindMenuItemByShortCut(*form->PopupMenu(), QStringLiteral("Ctrl+F9"), true);
    item->setText(T(CorrAncdText::ColorsCaption));
    item->setObjectName(QStringLiteral("CorrColorItem"));
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut with the widget-and-children context works only if the action belongs to that
    // widget; being in the popup menu alone would not make Ctrl+F9 respond in the form.
    if (!form->actions().contains(item)) form->addAction(item);
    // Drops whatever the item was connected to before, so that one press runs only the handler
    // connected below.
    QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
    TTfCom* c = &com;
    // The form is the connection's context, so the handler goes away with it. The handler keeps a
    // bare pointer to com, which therefore has to live as long as the form does.
    QObject::connect(item, &QAction::triggered, form, [c] {
        // Exceptions are caught here because they must not travel out through Qt's event loop.
        try {
            ChooseCorrColors(*c);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    });
}

}  // namespace

TFCorrAn::TFCorrAn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCorrAn"));
    setWindowTitle(T(CorrAncdText::Caption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    TopLabel = new QLabel(T(CorrAncdText::StatusStart), this);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    TopLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(TopLabel);
    auto* grid = new QGridLayout;
    auto button = [this](const char16_t* text, const char* name) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, an auto-default button becomes the default when it gets the focus.
        // Switching that off leaves the choice to SetDefault alone.
        b->setAutoDefault(false);
        return b;
    };
    gbNext = button(CorrAncdText::Next, "gbNext");
    gbAnew = button(CorrAncdText::Anew, "gbAnew");
    gbStop = button(CorrAncdText::Stop, "gbStop");
    gbExit = button(CorrAncdText::Exit, "gbExit");
    gbShow = button(CorrAncdText::Show, "gbShow");
    gbHelp = button(CorrAncdText::Help, "gbHelp");
    grid->addWidget(gbNext, 0, 0);
    grid->addWidget(gbAnew, 0, 1);
    grid->addWidget(gbStop, 0, 2);
    grid->addWidget(gbShow, 1, 0);
    grid->addWidget(gbHelp, 1, 1);
    grid->addWidget(gbExit, 1, 2);
    layout->addLayout(grid);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    Panel0 = new QLabel(T(CorrAncdText::Examined) + u'0', StatusBar);
    Panel0->setObjectName(QStringLiteral("Panel0"));
    Panel0->setAlignment(Qt::AlignCenter);
    Panel0->setMinimumWidth(200);
    Panel1 = new QLabel(T(CorrAncdText::Errors) + u'0', StatusBar);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setMinimumWidth(160);
    StatusBar->addWidget(Panel0, 3);
    StatusBar->addWidget(Panel1, 2);
    layout->addWidget(StatusBar);
    // The tool panel the main window shows while this window is its active child.
    SpeedPan = new QWidget(this);
    SpeedPan->setObjectName(QStringLiteral("SpeedPan"));
    SpeedPan->hide();
    auto* speed = new QHBoxLayout(SpeedPan);
    speed->setContentsMargins(0, 0, 0, 0);
    SBexit = new QToolButton(SpeedPan);
    SBexit->setObjectName(QStringLiteral("SBexit"));
    SBexit->setToolTip(T(CorrAncdText::CloseHint));
    SBexit->setText(T(CorrAncdText::CloseHint));
    btHelp = new QToolButton(SpeedPan);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    btHelp->setToolTip(T(CorrAncdText::Help));
    btHelp->setText(T(CorrAncdText::Help));
    speed->addWidget(SBexit);
    speed->addWidget(btHelp);
    // Paired with the call in the destructor that passes null, so the registration does not
    // outlast the panel.
    SetChildToolPanel(this, SpeedPan);

    gbNext->setEnabled(false);
    gbStop->setEnabled(false);
    gbShow->setEnabled(false);
    SetDefault(gbAnew);
    connect(gbNext, &QPushButton::clicked, this, [this] { gbNextClick(); });
    connect(gbAnew, &QPushButton::clicked, this, [this] { gbAnewClick(); });
    connect(gbStop, &QPushButton::clicked, this, [this] { gbStopClick(); });
    connect(gbShow, &QPushButton::clicked, this, [this] { gbShowClick(); });
    connect(gbHelp, &QPushButton::clicked, this, [this] { gbHelpClick(); });
    connect(btHelp, &QToolButton::clicked, this, [this] { gbHelpClick(); });
    connect(gbExit, &QPushButton::clicked, this, [this] { gbExitClick(); });
    connect(SBexit, &QToolButton::clicked, this, [this] { gbExitClick(); });

    // Refreshes the counts and lets pending events through. Without processEvents the window would
    // freeze during a walk, and a click on gbStop would not be seen until the end.
    Walk.OnProgress = [this] {
        ShowCounts();
        QCoreApplication::processEvents();
    };
    Walk.CloseResultWindow = &CloseResultWindows;
    Current() = this;
}

TFCorrAn::~TFCorrAn()
{
    SetChildToolPanel(this, nullptr);
    // Cleared explicitly so that Instance already returns null while the base class destructors
    // run.
    if (Current() == this) Current() = nullptr;
}

TFCorrAn* TFCorrAn::Instance() { return Current(); }

bool TFCorrAn::IsMdiChild() const { return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr; }

bool TFCorrAn::FormCreate()
{
    try {
        Walk.Prepare();
    } catch (const EAbort&) {
        // An Examined of -1 marks a failed preparation: closeEvent then skips WriteCorrNom, and
        // ShowCounts displays 0 in its place.
        Walk.Examined = -1;
        return false;
    } catch (const std::exception& e) {
        Walk.Examined = -1;
        ShowAppException(e);
        return false;
    }
    UpdateStatus();
    return true;
}

void TFCorrAn::SetDefault(QPushButton* button)
{
    // Moves the default mark to one button and takes it from the others. The focus follows only to
    // an enabled button, so callers enable a button before passing it here.
    for (QPushButton* b : {gbNext, gbAnew, gbStop, gbExit, gbShow, gbHelp}) b->setDefault(b == button);
    if (button && button->isEnabled()) button->setFocus();
}

void TFCorrAn::ShowCounts()
{
    Panel0->setText(T(CorrAncdText::Examined) + QString::number(std::max(0, Walk.Examined)));
    Panel1->setText(T(CorrAncdText::Errors) + QString::number(Walk.Errors));
}

void TFCorrAn::UpdateStatus()
{
    ShowCounts();
    // From here on the window counts as idle: Esc exits instead of stopping, and closeEvent no
    // longer refuses.
    gbStop->setEnabled(false);
    gbStop->setDefault(false);
    gbShow->setEnabled(Walk.Errors != 0);
    gbAnew->setEnabled(true);
    // A nonzero LastNom makes gbNext available. With LastNom 57 and 3 errors the default is
    // gbShow; with 57 and none it is gbNext; with 0 only a new walk is offered. After a stop, the
    // text set by gbStopClick is kept.
    if (Walk.LastNom != 0) {
        if (!Walk.Stop) TopLabel->setText(T(CorrAncdText::StatusPrefix) + Walk.StatusWord);
        gbNext->setEnabled(true);
        SetDefault(Walk.Errors != 0 ? gbShow : gbNext);
    } else {
        TopLabel->setText(T(CorrAncdText::StatusNone));
        gbNext->setEnabled(false);
        SetDefault(gbAnew);
    }
}

void TFCorrAn::DisableButtons()
{
    for (QPushButton* b : {gbAnew, gbNext, gbShow}) {
        b->setEnabled(false);
        b->setDefault(false);
    }
}

void TFCorrAn::Front()
{
    // An MDI child has to be raised through its frame, as the frame is what the area stacks and
    // activates.
    QWidget* frame = IsMdiChild() ? parentWidget() : this;
    frame->show();
    frame->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    else activateWindow();
}

void TFCorrAn::gbNextClick()
{
    DisableButtons();
    TopLabel->setText(T(CorrAncdText::StatusRunning));
    {
        TWaitCursor hourglass;
        // Reset before each run, since the flag may still be set from an earlier stop.
        Walk.Stop = false;
    }
    // Enabled only just before the walk, because this state is what Esc and closeEvent take for a
    // running walk.
    gbStop->setEnabled(true);
    SetDefault(gbStop);
    try {
        Walk.Walk();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Reached after an abort or an error too; otherwise gbStop would stay enabled and the window
    // could not be closed.
    UpdateStatus();
    Front();
}

void TFCorrAn::gbAnewClick()
{
    DisableButtons();
    try {
        {
            TWaitCursor hourglass;
            Walk.ClearAll();
        }
        ShowCounts();
        // The fresh walk is the same as a continued one, only after ClearAll. gbNextClick deals
        // with its own errors, so the handlers below serve the clearing.
        gbNextClick();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Needed when ClearAll fails: DisableButtons has already switched the buttons off, and
    // gbNextClick was not reached to restore them.
    UpdateStatus();
}

void TFCorrAn::gbStopClick()
{
    // Only sets the flag and the text. The buttons change later, when the walk has returned and
    // gbNextClick calls UpdateStatus.
    Walk.Stop = true;
    TopLabel->setText(T(CorrAncdText::StatusStopped));
    QCoreApplication::processEvents();
}

void TFCorrAn::gbShowClick()
{
    try {
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("CORR_ANCD"));
        if (!item) throw ETfError(12011, QStringLiteral("CORR_ANCD"));
        const bool mdi = IsMdiChild();
        // The results are the journal's: this window opens only from a journal the user may
        // change (its command is hidden on a read-only one), and the result form is view-only,
        // so the journal's right stands for the form's, which no menu item names.
        const bool shown = GetTfMan()->ShowForm(mdi ? nullptr : this, item, nullptr, !mdi, true);
        // In an MDI area the result form takes this window's place, but only if it was really
        // shown. In the modal case this window owns the form and stays open beneath it.
        if (mdi && shown) gbExitClick();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TFCorrAn::gbHelpClick() { ShowHelpTopic(this, T(CorrAncdText::HelpTopic)); }

void TFCorrAn::gbExitClick()
{
    // The frame is closed rather than the widget inside it. QMdiSubWindow asks its inner widget to
    // close first, so closeEvent below still runs and a refusal keeps the frame open too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

// Goes through a real close so that the running-walk check and WriteCorrNom in closeEvent are not
// bypassed.
void TFCorrAn::reject() { gbExitClick(); }

void TFCorrAn::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Both "Прервать" and "Выход" answer Esc: the first while a walk runs.
        if (gbStop->isEnabled()) gbStop->click();
        else gbExit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFCorrAn::closeEvent(QCloseEvent* event)
{
    if (gbStop->isEnabled()) {
        gbStop->click();
        QCoreApplication::processEvents();
    }
    // Still enabled means that the walk is on the call stack below this event, and destroying the
    // window now would pull it away from under the walk. The close is refused; the stop request
    // stands, and the user closes again once the walk has ended.
    if (gbStop->isEnabled()) {
        event->ignore();
        return;
    }
    // Written only if the preparation succeeded. A failure is shown but does not keep the window
    // open.
    if (Walk.Examined >= 0) {
        try {
            Walk.WriteCorrNom();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    event->accept();
    // Ends the exec() loop of the modal case. The base closeEvent is not used, as it calls
    // reject(), which here would start another close.
    if (!IsMdiChild()) QDialog::done(QDialog::Rejected);
}

void TFCorrAn::Open(TTfCom* journal)
{
    if (TFCorrAn* w = Instance()) {
        w->Front();
        return;
    }
    QMdiArea* area = nullptr;
    if (journal) {
        if (auto* form = dynamic_cast<QWidget*>(journal->Form))
            if (auto* sub = qobject_cast<QMdiSubWindow*>(TfWindowFrame(form))) area = sub->mdiArea();
    }
    if (area) {
        auto* w = new TFCorrAn;
        // Prepared before it gets a frame, so after a failure there is only the window itself to
        // delete.
        if (!w->FormCreate()) {
            delete w;
            return;
        }
        w->setWindowFlags(Qt::Widget);
        QMdiSubWindow* sub = area->addSubWindow(w);
        // Closing the frame deletes it together with the window inside, whose destructor empties
        // Current and lets Open make a new one.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(w->windowTitle());
        sub->setWindowFlags(sub->windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
        w->show();
        sub->adjustSize();
        sub->show();
        area->setActiveSubWindow(sub);
        if (OnCorrAnOpened) OnCorrAnOpened(*w);
        return;
    }
    TFCorrAn w(QApplication::activeWindow());
    if (!w.FormCreate()) return;
    // exec() returns only after the window has closed, so the call is queued and runs inside its
    // event loop.
    if (OnCorrAnOpened) QMetaObject::invokeMethod(&w, [&w] { OnCorrAnOpened(w); }, Qt::QueuedConnection);
    w.exec();
}

void InstallCorrAnWindows()
{
    GxJournalServices().ShowAnalitCheck = [](TTfCom& com) { TFCorrAn::Open(&com); };
    TCorrAncdServices& s = CorrAncdServices();
    s.FormCreate = ResultFormCreate;
    s.PickColor = [](quint32& color) {
        const QColor chosen = QColorDialog::getColor(ColorFromStored(color), QApplication::activeWindow());
        // A cancelled colour dialog returns an invalid colour; false then tells the caller so,
        // with its value untouched.
        if (!chosen.isValid()) return false;
        color = ColorToStored(chosen);
        return true;
    };
    s.RepaintGrid = [](TTfCom& com) {
        if (auto* form = dynamic_cast<TTfWndForm*>(com.Form)) form->Grid().viewport()->update();
    };
    s.EditAnalytics = [](bool debit, qint32 nom, TPlanInfo& account, TDataSet& results) {
        // The editor lives on the stack and runs modally, so its reference to results is used only
        // during this call.
        TfoAnEd editor(debit, nom, account, results, QApplication::activeWindow());
        editor.exec();
    };
    RegisterCorrAncdTf();
}
