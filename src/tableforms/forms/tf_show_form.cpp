// The manager's openings of table-form windows: a list entry as an MDI child or modally,
// and a description held in memory modally.

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "common/tf_view_only_seam.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/totl_calc_form.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_columns.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tableforms/forms/tf_edit_lists.h"
#include "tableforms/forms/tf_edit_toolbar.h"
#include "tableforms/forms/tf_edit_tree.h"
#include "tableforms/forms/tf_list_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tableforms/tf_toolbar.h"
#include "tableforms/tf_utils.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A window without a stored placement opens wide enough for its columns and three quarters
// of the area high, as far as the area allows, and never smaller than 640 by 420.
QSize NewWindowSize(const TTfWndForm& form, const QSize& area)
{
    const TXDBGrid& grid = form.Grid();
    int columns = 0;
    for (int c = 0; c < grid.ColCount(); ++c) columns += grid.ColWidths(c) + grid.GridLineWidth();
    const QStyle* style = grid.style();
    const int frame = 2 * grid.frameWidth() + style->pixelMetric(QStyle::PM_ScrollBarExtent) +
                      2 * style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) + 8;
    int wanted = columns + frame;
    // A tree form's tree stands left of the grid: the window holds both.
    if (const auto* tree = dynamic_cast<const TTfTreeForm*>(&form)) {
        const auto* splitter = tree->findChild<const QSplitter*>(QStringLiteral("RxSplitter1"));
        const QList<int> sizes = splitter ? splitter->sizes() : QList<int>();
        if (!sizes.isEmpty() && sizes.first() > 0) wanted += sizes.first() + splitter->handleWidth();
        else wanted = wanted * 3 / 2;
    }
    const int width = std::clamp(wanted, 640, std::max(640, area.width() - 8));
    const int height = std::clamp(area.height() * 3 / 4, 420, std::max(420, area.height() - 8));
    return {width, height};
}

// The modal frame: its Esc and close box go through the window's close query.
class TTfDialog final : public QDialog {
public:
    TTfDialog(QWidget* parent, TTfWndForm* form) : QDialog(parent), form_(form)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        form->setParent(this);
        layout->addWidget(form);
        setWindowTitle(form->Caption());
    }
    void reject() override
    {
        if (!form_ || form_->close()) QDialog::reject();
    }

private:
    QPointer<TTfWndForm> form_;
};

// What an opening built, undone in full unless the window took it.
struct TOpening {
    std::unique_ptr<TTfInfo> Info;
    std::unique_ptr<TXTable> Table;
    std::unique_ptr<TTfCom> OwnCom;
    TTfCom* Com = nullptr;

    void TakeBackFromCom()
    {
        if (Com) {
            Com->Info = nullptr;
            Com->Table = nullptr;
            Com->Form = nullptr;
        }
    }
};

// The component of the form: the given one, a clone of a registered MultiForm one, the
// registered one, or a new one of the manager's own.
void ChooseCom(TTfMan& man, TOpening& op, TTfCom* given)
{
    if (given) {
        op.Com = given;
        return;
    }
    // A component may serve every form over a table of its type.
    TTfCom* registered = man.FindTfCom(op.Info->TfAlias, op.Table ? op.Table->TblInfo().TableType : QString(), false);
    if (registered && registered->MultiForm()) {
        op.OwnCom = TTfCom::CreateClone(*registered);
    } else if (registered) {
        op.Com = registered;
        return;
    } else {
        op.OwnCom = std::make_unique<TTfCom>();
        if (op.OwnCom->Registered) man.UnregisterTfCom(op.OwnCom.get());
        op.OwnCom->MadeByManager = true;
    }
    op.Com = op.OwnCom.get();
}

// The least of viewing until the fixed-asset module registers its own: the title says so,
// the columns are read-only (the table is made so by the caller) and the buttons that change
// records of other tables are hidden.
void MakeViewOnly(TTfInfo& info)
{
    info.Title += QStringLiteral(" (просмотр)");
    for (const auto& column : info.Columns) column->ReadOnly = true;
    for (const char* id : {"TO_GX", "DEL_GX", "ID_BOOK", "SETOPL"})
        if (TTfToolItem* item = info.ToolBar.FindItem(QString::fromLatin1(id))) item->NoShow = true;
}

bool IsEmptyAbort(const std::exception& e)
{
    return dynamic_cast<const EAbort*>(&e) || QString::fromUtf8(e.what()).isEmpty();
}

// Steps from OnInit to the open table; 1 cancelled by OnInit, 0 failed, 2 ready.
int PrepareTable(TTfMan& man, QObject* owner, TOpening& op, bool readOnly, bool authFilter,
                 std::unique_ptr<TXTable>& groupTable)
{
    TTfCom& com = *op.Com;
    com.Cancel = false;
    com.InitPending = true;
    com.Info = op.Info.get();
    com.Table = op.Table.get();
    op.Table->ReadOnly = readOnly;
    if (readOnly) {
        if (ViewOnlyTfHandler()) {
            CallSetViewOnlyTf(com, 0);
            CallSetViewOnlyTf(com, 8 | 16 | 32);
        } else {
            MakeViewOnly(*op.Info);
        }
    }
    // OnInit runs inside the set-up; its failure is the manager's to show, the rest the table's.
    const TTfCom::TNotify onInit = com.OnInit;
    bool initFailed = false;
    if (onInit)
        com.OnInit = [&onInit, &initFailed](TTfCom& c) {
            try {
                onInit(c);
            } catch (...) {
                initFailed = true;
                throw;
            }
        };
    try {
        ApplyTfInfo(*op.Table, *op.Info, &com);
        com.OnInit = onInit;
    } catch (const std::exception& e) {
        com.OnInit = onInit;
        com.InitPending = false;
        if (initFailed) {
            if (!IsEmptyAbort(e)) man.ShowTfError(op.Info->TfAlias, QString::fromUtf8(e.what()));
        } else if (!dynamic_cast<const EAbort*>(&e)) {
            op.Table->ShowError(QString::fromUtf8(e.what()));
        }
        op.TakeBackFromCom();
        return 0;
    }
    if (com.InitPending || com.Cancel) {
        com.InitPending = false;
        com.Cancel = false;
        op.TakeBackFromCom();
        return 1;
    }
    try {
        groupTable.reset(man.PrepareTree(owner, *op.Info, *op.Table));
        if (authFilter) man.SetAuthorizationFilter(*op.Table);
        op.Table->Open();
        // The opening takes the form's default order and the key range of its restriction.
        op.Table->ApplyRestriction(nullptr);
    } catch (const std::exception& e) {
        if (!dynamic_cast<const EAbort*>(&e)) op.Table->ShowError(QString::fromUtf8(e.what()));
        groupTable.reset();
        op.TakeBackFromCom();
        return 0;
    }
    return 2;
}

// OnFormCreate and "показ табличной формы"; false closes the new window silently.
bool RunCreation(TTfWndForm& form, TTfCom& com, TTfInfo& info, TXTable& table)
{
    if (com.OnFormCreate) {
        try {
            com.OnFormCreate(com);
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
    }
    try {
        return RunTfEventProc(info.EventProcs[0], &table, nullptr, &form);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool Present(TTfWndForm* form, TTfInfo& info, TTfItem* item, bool modal);

bool ShowBuilt(TTfMan& man, QObject* owner, TOpening op, bool modal, bool readOnly, bool authFilter,
               TTfItem* item)
{
    std::unique_ptr<TXTable> groupTable;
    const int prepared = PrepareTable(man, owner, op, readOnly, authFilter, groupTable);
    if (prepared != 2) return prepared == 1;

    // A description with a group tree opens in the tree window.
    TTfTreeForm* tree = op.Info->TreeMode != 0 ? new TTfTreeForm : nullptr;
    TTfWndForm* form = tree ? tree : new TTfWndForm;
    TTfCom* com = op.Com;
    TTfInfo& info = *op.Info;
    TXTable& table = *op.Table;
    if (tree) TTfTreeForm::HideTreeItems(info, table.ReadOnly);
    form->GroupTable = std::move(groupTable);
    form->Init(std::move(op.Table), std::move(op.Info), com, op.OwnCom != nullptr || (com && com->OwnedByForm));
    op.OwnCom.release();
    if (tree) {
        tree->SetTreeLookup(dynamic_cast<TTfTreeLookupLink*>(owner));
        try {
            tree->InitTree();
        } catch (const std::exception& e) {
            table.ShowError(QString::fromUtf8(e.what()));
            form->FormClose(false);
            delete form;
            return false;
        }
    }
    // Opened from a look-up window over a table keyed by its first field: rows are chosen here.
    if (auto* host = dynamic_cast<TTfChoiceHost*>(owner); host && TblInfoHasKeyField(host->ChoiceTable().TblInfo()))
        form->SetChoiceMode(host);
    if (!RunCreation(*form, *com, info, table)) {
        form->FormClose(false);
        delete form;
        return false;
    }
    TTfWndForm::OnOpened(*form);
    return Present(form, info, item, modal);
}

// Shows a set-up window: modally, run to its close, or as the item's open window.
bool Present(TTfWndForm* form, TTfInfo& info, TTfItem* item, bool modal)
{
    QWidget* parent = MainWindowWidget();
    if (modal) {
        TTfDialog dialog(parent, form);
        form->ToolPanel()->setVisible(true);
        if (info.ModalWidth > 0 && info.ModalHeight > 0)
            dialog.setGeometry(PlaceOnScreen(QRect(info.ModalLeft, info.ModalTop, info.ModalWidth, info.ModalHeight)));
        else {
            // Sized for its columns as a new child is, within the screen.
            const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
            dialog.resize(screen ? NewWindowSize(*form, screen->availableGeometry().size()) : QSize(640, 420));
        }
        dialog.exec();
        return true;
    }
    if (item && item->Window) item->Window->Close();
    if (item) item->Window = form;
    info.Item = item;
    QMdiArea* area = MainWindow().MdiArea();
    if (!area) {
        // Without a main window (batch runs) the form stands alone with its panel.
        form->ToolPanel()->setVisible(true);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->resize(640, 420);
        form->show();
        return true;
    }
    QMdiSubWindow* sub = area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(form->Caption());
    SetChildToolPanel(sub, form->ToolPanel());
    // Qt merges no menus: the active child's "Правка" and hidden service menu follow the
    // main window's own menus while it is active.
    QObject::connect(area, &QMdiArea::subWindowActivated, form, [form, sub](QMdiSubWindow* active) {
        QMenuBar* bar = MainWindow().MainMenuBar();
        if (!bar) return;
        for (QMenu* menu : {form->EditMenu(), form->ServiceMenu()}) {
            const bool merged = bar->actions().contains(menu->menuAction());
            if (active == sub && !merged) bar->addAction(menu->menuAction());
            else if (active != sub && merged) bar->removeAction(menu->menuAction());
        }
    });
    if (info.MdiWidth > 0 && info.MdiHeight > 0)
        sub->setGeometry(QRect(info.MdiLeft, info.MdiTop, info.MdiWidth, info.MdiHeight));
    else
        sub->resize(NewWindowSize(*form, area->viewport()->size()));
    if (info.WindowState == 2) sub->showMaximized();
    else if (info.WindowState == 1) sub->showMinimized();
    else {
        sub->show();
        // The area places a new child by its own rule and a stored placement may come from a
        // larger screen: either can leave part of the window outside the area.
        sub->setGeometry(FitIntoArea(sub->geometry(), area->viewport()->rect()));
    }
    return true;
}

// A window over what a procedure's object keeps in the component.
bool ShowScriptWindow(TTfCom& com, bool modal)
{
    TTfMan& man = *GetTfMan();
    const QString alias = com.Info ? com.Info->TfAlias : com.TfAlias;
    TTfItem* item = man.FindItem(alias);
    if (!modal && com.Form) {
        if (auto* open = dynamic_cast<TTfWndForm*>(com.Form)) {
            QWidget* frame = TfWindowFrame(open);
            frame->show();
            frame->raise();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        }
        return true;
    }
    if (!modal && item && item->Window) return false;
    std::unique_ptr<TTfInfo> info;
    std::unique_ptr<TXTable> table = com.TakeKeptTable(info);
    if (!table || !info) {
        if (table || info) com.KeepClosedTable(std::move(table), std::move(info));
        return false;
    }
    TTfInfo& desc = *info;
    TXTable& data = *table;
    std::unique_ptr<TXTable> groupTable;
    TTfTreeForm* tree = nullptr;
    try {
        if (desc.TreeMode != 0) groupTable.reset(man.PrepareTree(nullptr, desc, data));
        tree = desc.TreeMode != 0 ? new TTfTreeForm : nullptr;
    } catch (...) {
        com.KeepClosedTable(std::move(table), std::move(info));
        throw;
    }
    TTfWndForm* form = tree ? tree : new TTfWndForm;
    if (tree) TTfTreeForm::HideTreeItems(desc, data.ReadOnly);
    form->GroupTable = std::move(groupTable);
    form->SetKeepTable(true, false);
    form->Init(std::move(table), std::move(info), &com, false);
    if (tree) {
        try {
            tree->InitTree();
        } catch (...) {
            form->FormClose(false);
            delete form;
            throw;
        }
    }
    if (com.OnFormCreate) {
        try {
            com.OnFormCreate(com);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    if (!modal) {
        bool allowed = false;
        try {
            allowed = RunTfEventProc(desc.EventProcs[0], &data, nullptr, form);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        if (!allowed) {
            form->FormClose(false);
            delete form;
            return false;
        }
    }
    TTfWndForm::OnOpened(*form);
    return Present(form, desc, modal ? nullptr : item, modal);
}

}  // namespace

std::function<void(TTfWndForm&)> TTfWndForm::OnOpened = [](TTfWndForm&) {};

QRect PlaceOnScreen(const QRect& stored)
{
    QRect r = stored;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return r;
    const QRect area = screen->availableGeometry();
    // Taller or wider than nine tenths of the screen keeps the stored corner with the
    // window's own size.
    if (r.height() > area.height() * 9 / 10) r.setHeight(420);
    if (r.width() > area.width() * 9 / 10) r.setWidth(640);
    if (!area.intersects(r)) r.moveCenter(area.center());
    return r;
}

QRect FitIntoArea(const QRect& frame, const QRect& area)
{
    if (area.isEmpty()) return frame;
    QRect r = frame;
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

bool TTfMan::ShowForm(QObject* owner, TTfItem* item, TTfCom* com, bool modal, bool accessChecked)
{
    if (!item) return false;
    const bool authOnce = item->AuthFilterOnce;
    const bool readOnceReq = item->ReadOnlyOnce;
    item->AuthFilterOnce = false;
    item->ReadOnlyOnce = false;
    if (!modal && item->Window) {
        if (auto* form = dynamic_cast<TTfWndForm*>(item->Window)) {
            QWidget* frame = TfWindowFrame(form);
            if (frame->isMinimized()) frame->showNormal();
            frame->show();
            frame->raise();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        }
        return true;
    }
    bool authFilter = authOnce;
    bool readOnly = readOnceReq;
    if (!accessChecked) {
        const int code = TfMenuAccess(item->TfAlias);
        if (TfAccessDenied(code, item->Title)) return false;
        authFilter = authFilter || (code & kTfOwnRecordsBit);
        readOnly = readOnly || (code & kTfReadOnlyBit);
    }
    TWaitCursor wait;
    TOpening op;
    op.Info = std::make_unique<TTfInfo>();
    try {
        LoadItemInfo(*item, *op.Info, true, true);
    } catch (const std::exception& e) {
        ShowTfError(item->TfAlias, QString::fromUtf8(e.what()));
        return false;
    }
    op.Table = std::make_unique<TXTable>();
    try {
        op.Table->LoadTblAlias(item->TblAlias);
    } catch (const std::exception& e) {
        op.Table->ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    ChooseCom(*this, op, com);
    return ShowBuilt(*this, owner, std::move(op), modal, readOnly, authFilter, item);
}

bool TTfMan::ShowFormOfInfo(QObject* owner, const TTfInfo& source, int accessCode)
{
    TWaitCursor wait;
    bool authFilter = false;
    bool readOnly = false;
    const int code = accessCode >= 0 ? accessCode : TfMenuAccess(source.TfAlias);
    if (accessCode < 0 && TfAccessDenied(code, source.Title)) return false;
    if (code >= kTfDenied) return false;
    authFilter = code & kTfOwnRecordsBit;
    readOnly = code & kTfReadOnlyBit;
    TOpening op;
    op.Table = std::make_unique<TXTable>();
    try {
        op.Table->LoadTblAlias(source.TblAlias);
    } catch (const std::exception& e) {
        op.Table->ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    op.Info = std::make_unique<TTfInfo>();
    op.Info->Assign(source);
    ChooseCom(*this, op, nullptr);
    return ShowBuilt(*this, owner, std::move(op), true, readOnly, authFilter, nullptr);
}

void InstallTfWindows()
{
    InstallTfLookupWindow();
    InstallTotalsWindow();
    InstallTfEditColumns();
    InstallTfEditTools();
    InstallTfEditTree();
    InstallTfEditLinks();
    InstallTfEditLists();
    SetTfFormOpener([](QObject* owner, const QString& alias, bool modal, TTfCom* com) {
        TTfMan& man = *GetTfMan();
        if (TTfItem* item = man.FindItem(alias)) man.ShowForm(owner, item, com, modal);
    });
    SetTableFormOpener([](const TTableFormRequest& request) {
        TTfMan& man = *GetTfMan();
        TTfItem* item = man.FindItem(request.TfAlias);
        if (!item) {
            ShowTfByAlias(nullptr, request.TfAlias, request.Modal, nullptr);
            return false;
        }
        if (request.RightsApplied) {
            item->ReadOnlyOnce = request.ReadOnly;
            item->AuthFilterOnce = request.OwnRecords;
        }
        return man.ShowForm(nullptr, item, nullptr, request.Modal, request.RightsApplied);
    });
    static struct TWindows final : TTfManWindows {
        bool EditDescription(QObject* owner, TTfInfo& info, bool readOnly) override
        {
            return EditTfDescription(owner, info, readOnly);
        }
        bool ShowList(QObject* owner, const TTfListArgs& args, QStringList& chosen) override
        {
            return ShowTfListWindow(owner, args, chosen);
        }
        void ShowForm(const QString& alias, TTfCom& com, bool modal) override
        {
            TTfMan& man = *GetTfMan();
            if (TTfItem* item = man.FindItem(alias)) man.ShowForm(nullptr, item, &com, modal);
        }
        void ShowFormOf(QObject* owner, const QString& alias, bool modal) override
        {
            TTfMan& man = *GetTfMan();
            if (TTfItem* item = man.FindItem(alias)) man.ShowForm(owner, item, nullptr, modal);
        }
        bool ShowComWindow(TTfCom& com, bool modal) override { return ShowScriptWindow(com, modal); }
        int ChooseForm(QObject* owner, const QString& caption, const QStringList& aliases, int current) override
        {
            return ChooseTfLine(qobject_cast<QWidget*>(owner), caption, aliases, current);
        }
        void PutOnClipboard(const QString& text) override
        {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
        }
    } windows;
    SetTfManWindows(&windows);
    // "Мастер табличных форм" of the menu and the tool bar.
    SetCommandWindow(TCommandWindow::TableFormManager, [](const QString&) {
        GetTfMan()->ShowManager(nullptr, nullptr, nullptr, false, false);
        return true;
    });
    SetTblChooser([](QObject* owner, const QString& caption, const std::vector<TTblItem*>& entries, int current) {
        return ChooseTblEntry(qobject_cast<QWidget*>(owner), caption, entries, current);
    });
}
