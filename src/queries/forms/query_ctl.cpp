/*
 * Runs a stored query inside a host widget and carries out the user's commands on its rows.
 * SetActive leads the way: the description is loaded, PrepareDataSet builds the query and
 * HookDataSet ties its events to the panel's own, then the query opens and SetUpServices fits the
 * grid. view_ is the state shared with the grid services, which reach back into the panel through
 * callbacks set in the constructor. Menu items and their keys meet in Command, and UpdateMenuState
 * then works out what is enabled. Changes gather in the update cache until Update, the data-change
 * handler or the destructor writes them.
 */
#include "queries/forms/query_ctl.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/prompts.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "queries/forms/query_result_dialogs.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "tables/tbl_messages.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_columns.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QueryMsg::Text(text); }

// The popup's items in their order; an empty caption is the separator.
struct TMenuEntry {
    const char16_t* caption;
    const char* shortcut;
    const char* name;
};
// The order must match TItem, because the constructor numbers the items as it walks this table.
// The separator takes no number: nReport is item 8 (iReport) and nCopyField, the entry after the
// separator, is item 9 (iCopyField).
const TMenuEntry kMenu[] = {
    {u"Фиксация колонки", "Alt+F2", "nFixColumn"},
    {u"Справочник...", "F7", "nLookup"},
    {u"Поиск...", "F5", "nFind"},
    {u"Поиск следующего", "Alt+F5", "nFindNext"},
    {u"Фильтр...", "F6", "nFilter"},
    {u"Поиск по мере ввода...", "Ctrl+F5", "nIncFind"},
    {u"Подсчет итогов...", "F2", "nTotals"},
    {u"Экранная форма...", "F9", "nScrForm"},
    {u"Отчет...", "", "nReport"},
    {nullptr, "", ""},
    {u"Скопировать поле", "F3", "nCopyField"},
    {u"Добавить запись", "Ctrl+N", "nAppend"},
    {u"Удалить запись", "F4", "nDelete"},
    {u"Сохранить изменения", "Ctrl+S", "nSave"},
    {u"Отменить изменения", "Esc", "nCancel"},
};

}  // namespace

TQueryCtl::TQueryCtl(QWidget* parent)
    : QWidget(parent), updateSql_(std::make_unique<TUpdateSQL>()), source_(std::make_unique<TDataSource>())
{
    setObjectName(QStringLiteral("TQueryCtl"));
    resize(260, 120);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    SetPath(T(QueryMsg::DefaultStore));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grid_ = new TXDBGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->EventSender = grid_;
    grid_->SetDataSource(source_.get());
    layout->addWidget(grid_, 1);
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(statusBar_);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        // The index doubles as the stretch factor: panel 0 gets 0 and keeps its fixed width, panel
        // 1 gets 1 and takes the rest of the bar.
        statusBar_->addWidget(panels_[i], i);
    }
    QFont bold = panels_[0]->font();
    bold.setBold(true);
    bold.setUnderline(true);
    panels_[0]->setFont(bold);
    panels_[0]->setFixedWidth(100);
    layout->addWidget(statusBar_);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu"));
    int item = 0;
    for (const TMenuEntry& e : kMenu) {
        if (!e.caption) {
            popup_->addSeparator();
            continue;
        }
        QAction* a = popup_->addAction(QString::fromUtf16(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        if (*e.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // A shortcut works only through a widget the action belongs to. Adding the action to
            // the panel as well as the popup lets the key work while the menu is closed and the
            // focus is in the grid.
            addAction(a);
        }
        // A copy for the lambda to capture by value; item itself goes on changing through the
        // loop.
        const TItem which = TItem(item);
        connect(a, &QAction::triggered, this, [this, which] {
            TApplication::Guarded([&] {
                Command(which);
                return true;
            });
        });
        items_[item++] = a;
    }
    items_[iFixColumn]->setCheckable(true);
    connect(popup_, &QMenu::aboutToShow, this, [this] {
        // Opening the popup ends the hold that EnableFindNext put on the item, so its state
        // depends on FindDone alone again.
        findNextHeld_ = false;
        UpdateMenuState();
    });
    grid_->installEventFilter(this);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(grid_->mapToGlobal(p)); });

    // From here on view_ is given its way back to the panel. The callbacks look at the panel's
    // public events when they are called, so a form may assign or replace its handlers after
    // construction.
    view_.Grid = grid_;
    view_.SetStatusText = [this](int panel, const QString& text) { panels_[panel]->setText(text); };
    // A service may ask for the edit commands to come back after its work; a result that is not
    // editable still keeps them off.
    view_.EnableEditCommands = [this](bool enabled) { EnableEditItems(enabled && Editable()); };
    view_.EnableFindNext = [this](bool enabled) {
        findNextHeld_ = !enabled;
        items_[iFindNext]->setEnabled(enabled);
    };
    view_.ApplyFilterSwitch = [this] { dataSet_->SetFiltered(view_.FilterActive); };
    view_.SaveChanges = [this] { Update(); };
    view_.BookmarkWithoutKey = true;
    view_.OnFilterRecord = [this](TDataSet& ds, bool& accept) {
        if (OnFilterRecord) OnFilterRecord(ds, accept);
    };
    view_.OnFieldChange = [this](TField& f) {
        if (OnFieldChange) OnFieldChange(f);
    };
    view_.OnCallLookup = [this](TField& f) {
        if (OnCallLookup) OnCallLookup(f);
    };

    grid_->OnColEnter = [this](QObject*) {
        if (grid_->SelectedIndex() < 0 || QueryAlias().isEmpty() || !grid_->SelectedField()) return;
        // Whether a reference exists depends on the column, so the answer is worked out on
        // entering it and kept for CallLookup.
        lookupAvailable_ = LookupAvailable(view_, grid_->SelectedColumn());
        UpdateMenuState();
        if (OnColEnter) OnColEnter(*this);
    };
    grid_->OnKeyPress = [this](TXCustomDBGrid&, QChar& key) {
        // IncrementalKeyPress takes the key by reference and may change it. The panel's OnKeyPress
        // is therefore given the key as typed, in a copy of its own.
        const QChar typed = key;
        if (view_.Incremental) IncrementalKeyPress(view_, key);
        if (OnKeyPress) {
            QChar k = typed;
            OnKeyPress(*this, k);
        }
    };
    grid_->OnKeyDown = [this](TXCustomDBGrid&, int& key, Qt::KeyboardModifiers shift) {
        if (OnKeyDown) OnKeyDown(*this, key, shift);
    };
    grid_->OnKeyUp = [this](TXCustomDBGrid&, int& key, Qt::KeyboardModifiers shift) {
        if (OnKeyUp) OnKeyUp(*this, key, shift);
    };
    grid_->BeforeEditCell = [this](QObject*) {
        if (BeforeEditCell) BeforeEditCell(*this);
    };
    grid_->AfterEditCell = [this](QObject*) {
        if (AfterEditCell) AfterEditCell(*this);
    };
    grid_->OnRowChanged = [this](QObject*) {
        if (OnRowChanged) OnRowChanged(*this);
    };
    source_->OnStateChange = [this](TDataSource&) { UpdateMenuState(); };
    source_->OnDataChange = [this](TDataSource&, TField* field) {
        // The items' keys follow the rows too, not only the opened menu.
        if (!field) UpdateMenuState();
        // applying_ keeps the notifications raised by the writing itself from starting another
        // write. applyRefused_ keeps a refused change from being sent again, with its message, at
        // each move in the grid; BeforePost, BeforeDelete and CancelChanges clear it.
        if (applying_ || applyRefused_ || !dataSet_ || !QueryInfo()) return;
        const TQueryInfo& info = *QueryInfo();
        // Only a result that is editable but not described as cached is written at once, and only
        // in dsBrowse, when no row is being edited. With Cached false, a posted row leaves an
        // update pending and goes on to ApplyPending; with Cached true it waits for Update.
        if (info.Cached || !info.Editable || dataSet_->State() != dsBrowse || !dataSet_->CachedUpdates() ||
            !dataSet_->UpdatesPending())
            return;
        ApplyPending();
    };
    UpdateMenuState();
}

// Writes what is still pending in an editable result, then takes the grid, the source and the data
// set apart. The cache is written without a question to the user.
TQueryCtl::~TQueryCtl()
{
    try {
        if (dataSet_ && dataSet_->Active() && Editable() && dataSet_->CachedUpdates()) {
            // An edit still open in the current row has to end first, or UpdatesPending would be
            // asked before that row has reached the cache.
            dataSet_->CheckBrowseMode();
            if (dataSet_->UpdatesPending()) {
                dataSet_->ApplyUpdates();
                dataSet_->CommitUpdates();
            }
        }
    } catch (const std::exception& e) {
        // An exception must not leave a destructor, since that would end the program; the failure
        // is shown and the teardown goes on.
        ShowAppException(e);
    }
    // The grid is a child widget, deleted by the QWidget base after the members are gone. Without
    // this line it would still point to source_ when source_ no longer exists.
    grid_->SetDataSource(nullptr);
    source_->SetDataSet(nullptr);
}

void TQueryCtl::Loaded()
{
    QFont f = statusBar_->font();
    f.setPointSize(8);
    statusBar_->setFont(f);
    statusBar_->setFixedHeight(23);
}

TParams& TQueryCtl::Params()
{
    // One empty object serves the panels that have no data set. A reference taken before loading
    // does not lead to the query's parameters, so callers must ask again after LoadQueryInfo or
    // FreeQueryInfo.
    static TParams none;
    return dataSet_ ? dataSet_->Params() : none;
}

// Asks whether the bar would show if the panel did. A plain isVisible would answer false as long
// as the form itself is hidden.
bool TQueryCtl::ShowStatusPanel() const { return statusBar_->isVisibleTo(const_cast<TQueryCtl*>(this)); }

void TQueryCtl::SetShowStatusPanel(bool value) { statusBar_->setVisible(value); }

bool TQueryCtl::SizeGrip() const { return statusBar_->isSizeGripEnabled(); }

void TQueryCtl::SetSizeGrip(bool value) { statusBar_->setSizeGripEnabled(value); }

bool TQueryCtl::Editable() const { return QueryInfo() && QueryInfo()->Editable; }

bool TQueryCtl::Open() const { return dataSet_ && dataSet_->Active(); }

// Hands the path and alias to com_, reads the description and builds the data set from it, without
// opening it. A reading error is raised again as EQueryCtlError, so that callers deal with the
// panel's own type.
void TQueryCtl::LoadQueryInfo()
{
    com_.SetPath(Path());
    com_.Reading = true;
    com_.SetQueryAlias(QueryAlias());
    com_.Reading = false;
    try {
        com_.LoadQueryInfo();
    } catch (const EQueryComError& e) {
        throw EQueryCtlError(e.Message());
    }
    PrepareDataSet();
}

// Undoes the loading from the outside in: the source and view_ let go of their plain pointers
// before the data set and the description they point to are destroyed.
void TQueryCtl::FreeQueryInfo()
{
    if (dataSet_) dataSet_->Close();
    source_->SetDataSet(nullptr);
    view_.DataSet = nullptr;
    view_.Info = nullptr;
    view_.FilterGroup.reset();
    view_.FindGroup.reset();
    view_.LookupQueries.clear();
    view_.UniqueCheckQuery.reset();
    // SetUpServices compares descriptions by address. A new description could be placed at the old
    // address and would then be taken for one already set up, so the mark is cleared here.
    servicesFor_ = nullptr;
    dataSet_.reset();
    com_.FreeQueryInfo();
}

void TQueryCtl::PrepareDataSet()
{
    TMacroValues values(MacroValues.begin(), MacroValues.end());
    std::unique_ptr<TDBDataSet> made = com_.CreateDataSet(values);
    // made still owns the object at this point, so a data set that is not a TQuery is freed when
    // the error is thrown.
    auto* query = dynamic_cast<TQuery*>(made.get());
    if (!query) throw EQueryCtlError(T(QueryMsg::NoFields));
    made.release();
    // The source must drop the old data set before the reset on the next line destroys it.
    source_->SetDataSet(nullptr);
    dataSet_.reset(query);
    const TQueryInfo& described = *com_.QueryInfo();
    updateSql_->ModifySQL = QStringList{described.UpdateSQL};
    updateSql_->InsertSQL = QStringList{described.InsertSQL};
    updateSql_->DeleteSQL = QStringList{described.DeleteSQL};
    query->UpdateObject = updateSql_.get();
    view_.Info = com_.QueryInfo();
    view_.DataSet = query;
    // The handlers are in place before the source is connected, so notifications raised by the
    // connection already meet them.
    HookDataSet();
    source_->SetDataSet(query);
    const TQueryInfo& info = *com_.QueryInfo();
    // The question belongs to loading, not to opening: closing and reopening through SetActive
    // keeps the description and the values, and does not ask again.
    if (AskParams && info.ReturnsRows && info.Params.CountPlain() > 0) AskQueryParams(com_, *query);
}

void TQueryCtl::HookDataSet()
{
    TQuery& ds = *dataSet_;
    // The returned lambda holds a reference to the panel's event member, not a copy of its
    // handler. A handler assigned after loading is therefore called too, and an empty one is
    // passed over.
    auto forward = [](TDataSetNotify& event) {
        return [&event](TDataSet& d) {
            if (event) event(d);
        };
    };
    // A new change tries the refused updates again once it is in the cache.
    ds.BeforePost = [this](TDataSet& d) {
        applyRefused_ = false;
        if (BeforePost) BeforePost(d);
    };
    ds.AfterPost = forward(AfterPost);
    ds.BeforeDelete = [this](TDataSet& d) {
        applyRefused_ = false;
        if (BeforeDelete) BeforeDelete(d);
    };
    ds.AfterDelete = forward(AfterDelete);
    ds.OnCalcFields = forward(OnCalcFields);
    auto forwardError = [](TDataSetErrorEvent& event) {
        return [&event](TDataSet& d, EDatabaseError& e, TDataAction& a) {
            if (event) event(d, e, a);
        };
    };
    ds.OnEditError = forwardError(OnEditError);
    ds.OnPostError = forwardError(OnPostError);
    ds.OnDeleteError = forwardError(OnDeleteError);
    ds.OnFilterRecord = [this](TDataSet& d, bool& accept) { FilterRecord(view_, d, accept); };
    ds.OnNewRecord = [this](TDataSet& d) {
        for (const auto& f : QueryInfo()->Fields) {
            // Fields without a default, or missing from the result, are left alone. The form's
            // OnNewRecord runs after the loop, so it sees the defaults and can replace them.
            if (f->Default.isEmpty()) continue;
            if (TField* field = d.FindField(f->Name)) field->SetAsString(f->Default);
        }
        if (OnNewRecord) OnNewRecord(d);
    };
    // No update-error hook: a refused update raises, stays pending, and is shown.
}

// Opening follows a fixed order: the description, the data set, the copies kept in view_, then the
// services, which need an open query and its columns.
void TQueryCtl::SetActive(bool value)
{
    active_ = value;
    if (!value) {
        if (dataSet_) dataSet_->Close();
        update();
        return;
    }
    if (!QueryInfo()) LoadQueryInfo();
    dataSet_->Open();
    view_.OpeningSql = dataSet_->SQL;
    // A second query with the same text, database and parameter values, separate from the one
    // whose rows are shown. It is made anew at each activation, so it carries the values of this
    // opening.
    view_.UniqueCheckQuery = std::make_unique<TQuery>();
    view_.UniqueCheckQuery->DatabaseName = dataSet_->DatabaseName;
    view_.UniqueCheckQuery->SQL = dataSet_->SQL;
    view_.UniqueCheckQuery->Params().AssignValues(dataSet_->Params());
    SetUpServices();
    grid_->OnMouseDown = [this](TXCustomDBGrid&, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        SortByTitleDown(view_, b, x, y);
    };
    grid_->OnMouseUp = [this](TXCustomDBGrid&, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        SortByTitleUp(view_, b, x, y);
    };
    UpdateMenuState();
    update();
}

void TQueryCtl::SetUpServices()
{
    SetupGrid(view_, false);
    // No column has been entered yet, so the first one decides; a grid without columns has no
    // reference. SetupGrid has to run before this, as the columns are counted here.
    lookupAvailable_ = grid_->Columns().Count() > 0 && LookupAvailable(view_, &grid_->Columns()[0]);
    // The conditions are made once for the loaded description; later activations bind them.
    AddSearchConditions(view_);
    const TQueryInfo& info = *QueryInfo();
    // servicesFor_ remembers which description the field handlers were set for, so a reopening
    // with the same one does not set them again.
    if (info.Editable && servicesFor_ != &info) {
        TQuery& ds = *dataSet_;
        for (int i = 0; i < ds.Fields().Count(); ++i) {
            TField& field = ds.Fields()[i];
            field.OnChange = [this](TField& f) {
                CheckFieldChange(view_, f, [this] { ChooseFromReference(view_, false); });
            };
            field.OnValidate = [this](TField& f) {
                if (OnFieldValidate) OnFieldValidate(f);
            };
        }
    }
    servicesFor_ = &info;
    // Made once and kept across activations. The panel is also its parent, but view_ is destroyed
    // before QWidget deletes its children, so the window is deleted only once.
    if (!view_.NotFound) view_.NotFound = std::make_unique<TfrmNotFound>(this);
    grid_->setFont(font());
    grid_->SetColor(palette().color(QPalette::Base));
}

void TQueryCtl::UpdateMenuState()
{
    const bool open = Open();
    const bool editable = Editable();
    // open comes first because dataSet_ may be null; IsEmpty is asked only of an open data set.
    const bool hasRows = open && !dataSet_->IsEmpty();
    const int selected = grid_->SelectedIndex();
    const int count = grid_->Columns().Count();
    // The last column cannot be fixed, so that one is left to scroll: of five columns, 0 to 3
    // allow it and 4 does not.
    items_[iFixColumn]->setEnabled(open && selected >= 0 && selected < count - 1);
    // Checked when the column lies in the fixed part: with two fixed columns, that is columns 0
    // and 1.
    items_[iFixColumn]->setChecked(selected >= 0 && selected < grid_->FixedColumns());
    // Stays on even without a reference, because CallLookup tells the user itself that there is
    // none.
    items_[iLookup]->setEnabled(true);
    items_[iFind]->setEnabled(open);
    items_[iFindNext]->setEnabled(view_.FindDone && !findNextHeld_);
    items_[iFilter]->setEnabled(open);
    items_[iIncFind]->setEnabled(open);
    items_[iTotals]->setEnabled(QueryInfo() && HasTotals(*QueryInfo()));
    items_[iScrForm]->setEnabled(bool(OnCallScrForm));
    items_[iReport]->setEnabled(open && bool(TfWndServices().ShowTfReportForm));
    items_[iCopyField]->setEnabled(hasRows);
    const bool typing = view_.Incremental;
    items_[iAppend]->setEnabled(open && editable && !typing);
    items_[iDelete]->setEnabled(hasRows && editable && !typing);
    items_[iSave]->setEnabled(open && editable && !typing);
    items_[iCancel]->setEnabled(open && editable && !typing);
}

bool TQueryCtl::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride reaches the grid before the key is matched to an action, and a disabled
    // action ignores its key. Refreshing here makes the key act on the present state, not that of
    // the last opened menu.
    if (watched == grid_ && event->type() == QEvent::ShortcutOverride) UpdateMenuState();
    return QWidget::eventFilter(watched, event);
}

void TQueryCtl::EnableEditItems(bool enabled)
{
    for (TItem i : {iAppend, iDelete, iSave, iCancel}) items_[i]->setEnabled(enabled);
}

// Filter, append, delete and cancel use dataSet_ without testing it. They rely on UpdateMenuState
// having disabled their items while nothing is open.
void TQueryCtl::Command(TItem item)
{
    switch (item) {
    case iFixColumn: FixColumns(); break;
    case iLookup: CallLookup(); break;
    case iFind: {
        // The lambda, called on the spot, limits the wait cursor to the search; it is gone before
        // the focus moves.
        view_.FindDone = [&] {
            TWaitCursor wait;
            return FindFirstMatch(view_);
        }();
        findNextHeld_ = false;
        if (!view_.FindDone) grid_->setFocus();
        break;
    }
    case iFindNext:
        // The result replaces FindDone, so a search that finds nothing more also turns this item
        // off until a new search.
        if (view_.FindDone) view_.FindDone = FindNextMatch(view_);
        if (!view_.FindDone) grid_->setFocus();
        break;
    case iFilter:
        if (EditFilter(view_)) dataSet_->SetFiltered(view_.FilterActive);
        break;
    case iIncFind:
        ToggleIncrementalFind(view_, true);
        view_.FindDone = true;
        break;
    case iTotals: ShowTotals(view_, false); break;
    case iScrForm:
        if (OnCallScrForm) OnCallScrForm(*this);
        break;
    case iReport:
        if (TfWndServices().ShowTfReportForm) TfWndServices().ShowTfReportForm(QueryInfo()->Description, *grid_, QString());
        break;
    case iCopyField: CopyField(); break;
    case iAppend: dataSet_->Append(); break;
    case iDelete: DeleteRecord(); break;
    case iSave: Update(); break;
    case iCancel: CancelChanges(); break;
    case iItemCount: break;
    }
    // The state of the items follows each command; the find-as-you-type switch keeps its own.
    if (item != iIncFind) UpdateMenuState();
    else EnableEditItems(false);
}

void TQueryCtl::FixColumns()
{
    const int p = grid_->SelectedIndex();
    if (p < 0) return;
    const int f = grid_->FixedColumns();
    // A free column is fixed together with those to its left; a fixed one is freed together with
    // those to its right. With none fixed, column 2 gives 3 fixed columns (0 to 2); chosen again,
    // it gives 2, leaving 0 and 1.
    grid_->SetFixedColumns(p >= f ? p + 1 : p);
}

void TQueryCtl::CallLookup()
{
    // A form's own OnCallLookup takes the place of the built-in choice, even when no field is
    // selected and nothing is called.
    if (OnCallLookup) {
        if (TField* f = grid_->SelectedField()) OnCallLookup(*f);
        return;
    }
    if (!lookupAvailable_) {
        InfoBox(QString(), TblString(11010));
        grid_->setFocus();
        return;
    }
    ChooseFromReference(view_, false);
}

// Fills the current cell from the same column of the record above: on row 3 it reads row 2,
// returns to row 3 and puts the value there. Read-only columns are passed over.
void TQueryCtl::CopyField()
{
    TXColumn* column = grid_->SelectedColumn();
    if (!column || column->ReadOnly || !Open()) return;
    TQuery& ds = *dataSet_;
    const QString name = column->FieldName;
    ds.CheckBrowseMode();
    QString text;
    {
        // The controls are held still so that the grid does not follow the trip to the
        // neighbouring record and back.
        ds.DisableControls();
        const TBookmark here = ds.GetBookmark();
        ds.Prior();
        // Prior sets Bof when there is no record above. The first row then has nothing to copy and
        // is left as it was.
        const bool first = ds.Bof();
        if (!first) {
            text = ds.FieldByName(name).AsString();
            ds.Next();
        }
        if (ds.BookmarkValid(here)) ds.GotoBookmark(here);
        ds.EnableControls();
        if (first) return;
    }
    // The row stays in edit mode with the new value; it is not posted here, so the user can still
    // cancel.
    ds.Edit();
    ds.FieldByName(name).SetAsString(text);
}

void TQueryCtl::DeleteRecord()
{
    TQuery& ds = *dataSet_;
    if (ds.IsEmpty()) {
        QApplication::beep();
        return;
    }
    if (GetPrompts().Message(TMsgKind::Confirmation, T(QueryMsg::AttentionCaption), T(QueryMsg::AskDelete),
                             mbYes | mbNo, mrYes) != mrYes)
        return;
    TWaitCursor wait;
    try {
        ds.Delete();
    } catch (const EDatabaseError& e) {
        throw EQueryCtlError(e.Message());
    }
}

void TQueryCtl::CancelChanges()
{
    if (Editable() && dataSet_->CachedUpdates()) {
        // The open edit is dropped first, then the cached changes. With nothing left pending, the
        // refusal mark goes as well.
        dataSet_->Cancel();
        dataSet_->CancelUpdates();
        applyRefused_ = false;
    }
}

// Both flags go by reference, so the data-change handler sees their state while the updates are
// being written and afterwards.
bool TQueryCtl::ApplyPending() { return ApplyPendingUpdates(*dataSet_, applying_, applyRefused_); }

void TQueryCtl::Update()
{
    if (!Open() || !Editable() || !dataSet_->CachedUpdates()) return;
    // Ends the edit of the current row, so that its change is in the cache when UpdatesPending is
    // asked. applyRefused_ is not tested here, so an earlier refusal does not hold back a save the
    // user asks for.
    dataSet_->CheckBrowseMode();
    if (dataSet_->UpdatesPending()) ApplyPending();
}
