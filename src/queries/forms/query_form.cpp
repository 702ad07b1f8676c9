/*
 * Builds and runs the windows that show a query's rows: the result window, its modal frame, the
 * look-up window and the links a script holds. A window works on its own copy of the description
 * and joins grid, tree, filter and search through the shared view_ state, while com_ supplies
 * optional handlers. The constructor builds the controls, FormCreate opens the query, FormShow
 * runs once the window is placed, and FormClose saves and detaches. The look-up does its own
 * set-up in its constructor instead of FormCreate. InstallQueryWindows at the end hands these
 * windows to the query manager.
 */
#include "queries/forms/query_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/mdi_placement.h"
#include "common/forms/help_topic_forms.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/os/registry.h"
#include "platform/ui/application.h"
#include "queries/forms/ask_params_dlg.h"
#include "queries/forms/query_result_dialogs.h"
#include "queries/forms/tf_link_queries.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A caption as the buttons show it: the stored line break of the form resource is a new line.
QString ButtonText(const char16_t* caption) { return T(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The panel shows glyphs from the style, as the table-form windows do; the captions are hints.
QStyle::StandardPixmap ButtonGlyph(const QString& name)
{
    // The names are the object names that AddButton sets, so a renamed or new button needs its row
    // here as well.
    static const std::pair<const char*, QStyle::StandardPixmap> glyphs[] = {
        {"btScrForm", QStyle::SP_FileDialogDetailedView}, {"btIns", QStyle::SP_FileIcon},
        {"btDel", QStyle::SP_TrashIcon},                  {"btSum", QStyle::SP_FileDialogInfoView},
        {"btRefresh", QStyle::SP_BrowserReload},          {"btFind", QStyle::SP_FileDialogStart},
        {"btFindNext", QStyle::SP_ArrowForward},          {"btFindIncr", QStyle::SP_FileDialogBack},
        {"btF7", QStyle::SP_DirOpenIcon},                 {"btPrint", QStyle::SP_FileDialogListView},
        {"SaveBtn", QStyle::SP_DialogSaveButton},         {"CancelBtn", QStyle::SP_DialogCancelButton},
        {"btExcel", QStyle::SP_DriveFDIcon},              {"btFilter", QStyle::SP_FileDialogContentsView},
        {"btHelp", QStyle::SP_DialogHelpButton},          {"btExit", QStyle::SP_DialogCloseButton},
    };
    for (const auto& [button, glyph] : glyphs)
        if (name == QLatin1String(button)) return glyph;
    // A name without a row gets this value, which stands for no picture of its own.
    return QStyle::SP_CustomBase;
}

// Where a window's position and size are kept: the program's registry, by the query's name.
QString PlacementKey(const QString& section) { return QStringLiteral("\\Software\\Tramin\\SQL\\Settings\\") + section; }

// Reads the saved geometry as base64 text and leaves the window untouched when the key or the
// value is missing. Callers therefore set a default size first and call this afterwards.
void RestorePlacement(QWidget& window, const QString& section)
{
    try {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(PlacementKey(section))) return;
        const QByteArray geometry = QByteArray::fromBase64(reg.ReadString(QStringLiteral("Geometry")).toLatin1());
        if (!geometry.isEmpty()) window.restoreGeometry(geometry);
    } catch (const std::exception&) {
        // A damaged placement leaves the window where it was made.
    }
}

// Counterpart of RestorePlacement under the same key. A failed save is reported to the user, while
// a failed restore is passed over in silence.
void SavePlacement(QWidget& window, const QString& section)
{
    try {
        TRegistry reg;
        // A window that stands where a tiling put it is kept where it stood before (the
        // window is closing: it may move there first).
        const QRect keep = PlacementToKeep(&window);
        // saveGeometry records where the window stands at that moment, so the window has to be
        // moved before the text is made.
        if (keep != window.geometry()) window.setGeometry(keep);
        if (reg.OpenKey(PlacementKey(section), true))
            reg.WriteString(QStringLiteral("Geometry"), QString::fromLatin1(window.saveGeometry().toBase64()));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}


}  // namespace

// The window is made as a child of the dialog and dies with it. Its query is not open yet: the
// caller still has to run FormCreate, as ShowModally does.
TQueryModalForm::TQueryModalForm(QWidget* owner, TQueryInfo& given)
    : QDialog(owner), window_(new TQueryForm(given, this))
{
    Hold();
}

// Takes over a window that exists already. A Qt parent deletes its children, so a caller that
// wants to keep the window must take it out again before the dialog goes, as
// TScriptQueryWindow::ShowModal does.
TQueryModalForm::TQueryModalForm(QWidget* owner, TQueryForm& window) : QDialog(owner), window_(&window)
{
    window.setParent(this);
    Hold();
}

// Shared end of both constructors: puts the window into a dialog of fixed size and hides what has
// no use there, the size grip and the edit menu.
void TQueryModalForm::Hold()
{
    setObjectName(QStringLiteral("TQueryModalForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window_);
    window_->StatusBar()->setSizeGripEnabled(false);
    window_->EditMenu()->menuAction()->setVisible(false);
    window_->show();
    // For a window that has not been through FormCreate the caption is not worked out yet, so
    // ShowModally sets the title a second time.
    setWindowTitle(window_->Caption());
    setFixedSize(573, 355);
}

// The window edits a private copy of the description, and given_ keeps the address of the caller's
// one. The caller's description must outlive FormClose, which still reads and clears its Form;
// GridColumnMoved writes the column order back to it as well.
TQueryForm::TQueryForm(TQueryInfo& given, QWidget* parent)
    : QWidget(parent), info_(std::make_unique<TQueryInfo>(given)), given_(&given),
      updateSql_(std::make_unique<TUpdateSQL>()), ownQuery_(std::make_unique<TQuery>()),
      dataSet_(ownQuery_.get()), source_(std::make_unique<TDataSource>())
{
    setObjectName(QStringLiteral("TQueryForm"));
    BuildControls();
}

// Works over rows that belong to the caller: ownQuery_ stays empty and dataSet_ points to the
// given set, which must live longer than this window.
TQueryForm::TQueryForm(TQueryInfo& given, TDBDataSet& lookupRows, QWidget* parent)
    : QWidget(parent), info_(std::make_unique<TQueryInfo>(given)), given_(&given),
      updateSql_(std::make_unique<TUpdateSQL>()), dataSet_(&lookupRows), source_(std::make_unique<TDataSource>())
{
    setObjectName(QStringLiteral("TQueryLookupForm"));
    BuildControls();
}

// Undoes the links in a fixed order. The grid is a child widget and is deleted by the QWidget
// destructor, after source_ and ownQuery_ are gone, so it must let go of the source here. Borrowed
// rows get back the filter handler they came with.
TQueryForm::~TQueryForm()
{
    if (!closed_) FormClose();
    if (filterHooked_) dataSet_->OnFilterRecord = std::move(savedFilterRecord_);
    grid_->SetDataSource(nullptr);
    source_->SetDataSet(nullptr);
}

void TQueryForm::HookFilterRecord()
{
    // The handler is saved on the first call alone. SetupLookupGrid calls this again after an
    // edit, and a second save would store this window's own lambda, which the destructor would
    // then leave on the caller's rows.
    if (!filterHooked_) {
        savedFilterRecord_ = dataSet_->OnFilterRecord;
        filterHooked_ = true;
    }
    dataSet_->OnFilterRecord = [this](TDataSet& d, bool& accept) { FilterRecord(view_, d, accept); };
}

// Makes one tool button with the caption as its hint. The object name matters, since Button()
// finds the button by it and ButtonGlyph picks the picture by it.
QToolButton* TQueryForm::AddButton(QWidget* panel, const char* name, const char16_t* caption,
                                   void (TQueryForm::*handler)())
{
    auto* b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(ButtonText(caption));
    b->setToolTip(T(caption).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed());
    b->setAutoRaise(true);
    b->setIcon(TfStandardIcon(*style(), ButtonGlyph(b->objectName())));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A null handler leaves the button without an action, as for btHelp.
    if (handler)
        connect(b, &QToolButton::clicked, this, [this, handler] {
            TApplication::Guarded([&] {
                (this->*handler)();
                return true;
            });
        });
    panel->layout()->addWidget(b);
    return b;
}

// Makes a menu item, or a separator when the caption is null. The flag keyed decides whether the
// shortcut works in the whole window or is merely shown beside the item.
QAction* TQueryForm::AddItem(QMenu* menu, const char* name, const char16_t* caption, const char* key,
                             void (TQueryForm::*handler)(), bool keyed)
{
    if (!caption) {
        QAction* separator = menu->addSeparator();
        separator->setObjectName(QString::fromLatin1(name));
        return separator;
    }
    QAction* a = menu->addAction(T(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (*key) a->setShortcut(QKeySequence(QString::fromLatin1(key)));
    if (keyed && *key) {
        // Keyed items are also added to the form itself, because a shortcut with this context
        // works while the focus is in the widget that holds the action or in its children.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    } else {
        // The same key can stand on several items, for example Ctrl+N on mnIns and nIns. Qt
        // triggers neither of two actions that claim one key in the same place, so one of them is
        // keyed and the others are kept out of reach of the window's focus.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(a, &QAction::triggered, this, [this, handler] {
        TApplication::Guarded([&] {
            (this->*handler)();
            return true;
        });
    });
    return a;
}

// Builds the widgets and fills the view_ callbacks before the query is open. Object names set here
// are looked up later by Button() and MenuItem(), whose results are used without a null test, so a
// name must be changed in both places.
void TQueryForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    speedPanel_ = new QWidget(this);
    speedPanel_->setObjectName(QStringLiteral("SpeedPanel"));
    auto* speed = new QHBoxLayout(speedPanel_);
    speed->setContentsMargins(2, 2, 2, 2);
    auto* mpanel = new QWidget(speedPanel_);
    mpanel->setObjectName(QStringLiteral("MPanel"));
    auto* m = new QHBoxLayout(mpanel);
    m->setContentsMargins(0, 0, 0, 0);
    m->setSpacing(0);
    speed->addWidget(mpanel);
    // Stays disabled until FormCreate finds a component with OnCallScrForm.
    AddButton(mpanel, "btScrForm", u"Экранная\r\nформа ", &TQueryForm::btScrFormClick)->setEnabled(false);
    AddButton(mpanel, "btIns", u"Вставить\r\nзапись", &TQueryForm::mnInsClick);
    AddButton(mpanel, "btDel", u"Удалить\r\nзапись", &TQueryForm::mnDelClick);
    AddButton(mpanel, "btSum", u"Итоги", &TQueryForm::btSumClick)->setEnabled(false);
    AddButton(mpanel, "btRefresh", u"Обновить запрос", &TQueryForm::btRefreshClick);
    AddButton(mpanel, "btFind", u"Поиск", &TQueryForm::btFindClick);
    AddButton(mpanel, "btFindNext", u"Поиск\r\nследующего", &TQueryForm::btFindNextClick)->setEnabled(false);
    AddButton(mpanel, "btFindIncr", u"Поиск по мере ввода", &TQueryForm::btFindIncrClick);
    AddButton(mpanel, "btF7", u"Выбор из\r\nсправочника", &TQueryForm::nSprClick);
    QToolButton* print = AddButton(mpanel, "btPrint", u"Печать", &TQueryForm::mnPrintFormClick);
    AddButton(mpanel, "SaveBtn", u"Сохранить запись", &TQueryForm::mnPostClick);
    AddButton(mpanel, "CancelBtn", u"Отменить изменения", &TQueryForm::mnEscClick);
    QToolButton* excel = AddButton(mpanel, "btExcel", u"Экспорт в\r\nMS Excel", &TQueryForm::MSExcelClick);
    AddButton(mpanel, "btFilter", u"Фильтр", &TQueryForm::btFilterClick);
    userPanel_ = new QWidget(speedPanel_);
    userPanel_->setObjectName(QStringLiteral("UserPanel"));
    auto* user = new QHBoxLayout(userPanel_);
    user->setContentsMargins(2, 2, 0, 0);
    user->setSpacing(0);
    speed->addWidget(userPanel_);
    speed->addStretch();
    auto* exitPanel = new QWidget(speedPanel_);
    exitPanel->setObjectName(QStringLiteral("ExitPanel"));
    auto* e = new QHBoxLayout(exitPanel);
    e->setContentsMargins(0, 0, 0, 0);
    AddButton(exitPanel, "btHelp", u"Справка", nullptr);
    AddButton(exitPanel, "btExit", u"Закрыть форму", &TQueryForm::btExitClick);
    speed->addWidget(exitPanel);
    layout->addWidget(speedPanel_);

    splitter_ = new QSplitter(this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    tree_ = new TDBTreeView(splitter_);
    tree_->setObjectName(QStringLiteral("TV"));
    // The tree is hidden until BuildTree shows it, which happens when the description has
    // ShowTree.
    tree_->hide();
    grid_ = new TXDBGrid(splitter_);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->EventSender = grid_;
    grid_->SetDataSource(source_.get());
    splitter_->addWidget(tree_);
    splitter_->addWidget(grid_);
    // Index 1 is the grid, after the tree at 0, so the grid takes the extra width. The look-up
    // window adds its button panel as index 2.
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 1);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    QFont bold = font();
    bold.setBold(true);
    bold.setUnderline(true);
    // Two status panels, written through view_.SetStatusText with index 0 or 1. The look-up's key
    // handling reads the text of panel 0.
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(statusBar_);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        panels_[i]->setFont(bold);
        panels_[i]->setFixedWidth(i == 0 ? 100 : 250);
        statusBar_->addWidget(panels_[i]);
    }
    layout->addWidget(statusBar_);

    mnEdit_ = new QMenu(T(u"Правка"), this);
    mnEdit_->setObjectName(QStringLiteral("mnEdit"));
    AddItem(mnEdit_, "mnIns", u"&Новая строка", "Ctrl+N", &TQueryForm::mnInsClick, false);
    AddItem(mnEdit_, "mnDel", u"&Удалить строку", "F4", &TQueryForm::mnDelClick, false);
    // Hidden here and without a key; the Esc key belongs to nEsc in the grid's popup.
    AddItem(mnEdit_, "mnEsc", u"&Отменить", "", &TQueryForm::mnEscClick, false)->setVisible(false);
    AddItem(mnEdit_, "mnPost", u"&Записать", "Ctrl+S", &TQueryForm::mnPostClick, false)->setVisible(false);
    AddItem(mnEdit_, "mnCopy", u"&Копировать", "Ctrl+Ins", &TQueryForm::mnCopyClick, true);
    AddItem(mnEdit_, "mnPaste", u"&Вставить", "Shift+Ins", &TQueryForm::mnPasteClick, true);
    AddItem(mnEdit_, "N1", nullptr, "", nullptr, false);
    QAction* msExcel = AddItem(mnEdit_, "MSExcel", u"Экспорт в MS Excel", "", &TQueryForm::MSExcelClick, false);
    AddItem(mnEdit_, "mnScreenForm", u"Экранная форма", "F9", &TQueryForm::btScrFormClick, true)->setEnabled(false);
    QAction* printForm = AddItem(mnEdit_, "mnPrintForm", u"Печать...", "F8", &TQueryForm::mnPrintFormClick, true);

    // The popup of the grid and the one of find-as-you-type (their keys are those of the first).
    popup1_ = new QMenu(this);
    popup1_->setObjectName(QStringLiteral("PopupMenu1"));
    popup3_ = new QMenu(this);
    popup3_->setObjectName(QStringLiteral("PopupMenu3"));
    struct TPopupItem {
        const char16_t* caption;
        const char* key;
        void (TQueryForm::*handler)();
        const char* name1;
        const char* name3;
    };
    // One table fills both popups: name1 is the item's name in the first, name3 in the second. A
    // null name3 keeps the item out of the find-as-you-type popup, so that one has no editing
    // commands. The row with a null caption becomes a separator.
    static const TPopupItem kPopup[] = {
        {u"Справочник", "F7", &TQueryForm::nSprClick, "nSpr", "MenuItem1"},
        {u"Поиск ...", "F5", &TQueryForm::btFindClick, "nFind", "MenuItem2"},
        {u"Поиск следующего", "Alt+F5", &TQueryForm::btFindNextClick, "nFindNext", "MenuItem3"},
        {u"Поиск по мере ввода", "Ctrl+F5", &TQueryForm::btFindIncrClick, "nFindIncr", "MenuItem4"},
        {u"Подсчет итогов", "F2", &TQueryForm::btSumClick, "nItog", "MenuItem5"},
        {u"Фильтр ...", "F6", &TQueryForm::btFilterClick, "mnFilter", "nFilter"},
        {nullptr, "", nullptr, "N6", nullptr},
        {u"Вставить строку", "Ctrl+N", &TQueryForm::mnInsClick, "nIns", nullptr},
        {u"Удалить строку", "F4", &TQueryForm::mnDelClick, "nDel", nullptr},
        {u"Записать", "Ctrl+S", &TQueryForm::mnPostClick, "nPost", nullptr},
        {u"Отменить", "Esc", &TQueryForm::mnEscClick, "nEsc", nullptr},
        {u"Обновить запрос", "Ctrl+R", &TQueryForm::btRefreshClick, "nRefresh", nullptr},
    };
    for (const TPopupItem& p : kPopup) {
        AddItem(popup1_, p.name1, p.caption, p.key, p.handler, true);
        // Not keyed, because the twin in the first popup already holds the shortcut for the whole
        // window.
        if (p.name3) AddItem(popup3_, p.name3, p.caption, p.key, p.handler, false);
    }
    popup_ = popup1_;
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        popup_->popup(grid_->mapToGlobal(p));
    });
    grid_->installEventFilter(this);
    // Mouse events of the grid's rows arrive at the viewport and not at the grid, so the double
    // click handled in eventFilter needs this second filter.
    grid_->viewport()->installEventFilter(this);

    // A service of another subsystem that is not there hides its button and disables its items.
    const bool sheet = bool(TfWndServices().ExportGridToSheet);
    excel->setVisible(sheet);
    msExcel->setEnabled(sheet);
    const bool list = bool(TfWndServices().ShowTfReportForm);
    print->setVisible(list);
    printForm->setEnabled(list);

    // From here view_ is wired up: the free functions for search, filter, sorting and totals get
    // this struct and reach the window through its callbacks alone. The lambdas hold this, so
    // view_ must not be used beyond the window's life.
    view_.Info = info_.get();
    view_.DataSet = dataSet_;
    view_.Grid = grid_;
    view_.SetStatusText = [this](int panel, const QString& text) { panels_[panel]->setText(text); };
    view_.EnableFindNext = [this](bool enabled) { Button(QStringLiteral("btFindNext"))->setEnabled(enabled); };
    view_.ApplyFilterSwitch = [this] { SetFiltering(); };
    view_.SaveChanges = [this] { mnPostClick(); };
    // The tree's share of the row filter. Without a group field or with a blank key a row passes;
    // otherwise its group text must equal the key. With treeKey_ "12" a row whose group field
    // reads "12" stays and one with "120" goes.
    view_.OwnFilter = [this](TDataSet&) {
        return !treeGroupField_ || treeKey_.trimmed().isEmpty() || treeGroupField_->AsString() == treeKey_;
    };
    view_.OnFilterRecord = [this](TDataSet& ds, bool& accept) {
        if (com_ && com_->OnFilterRecord) com_->OnFilterRecord(ds, accept);
    };
    view_.OnFieldChange = [this](TField& f) {
        if (com_ && com_->OnFieldChange) com_->OnFieldChange(f);
    };
    view_.OnCallLookup = [this](TField& f) {
        if (com_ && com_->OnCallLookup) com_->OnCallLookup(f);
    };
    grid_->OnKeyPress = [this](TXCustomDBGrid&, QChar& key) {
        if (!view_.Incremental) return;
        IncrementalKeyPress(view_, key);
        // IncrementalKeyPress may end the search itself, so the menus are switched back here and
        // not just in btFindIncrClick.
        if (!view_.Incremental) SwitchIncremental(false);
    };
    grid_->OnKeyDown = [this](TXCustomDBGrid&, int& key, Qt::KeyboardModifiers shift) { GridKeyDown(key, shift); };
    // Keeps the reference button and its menu item in step with the current column. FormCreate
    // does the same once for the first column.
    grid_->OnColEnter = [this](QObject*) {
        const bool lookup = LookupAvailable(view_, grid_->SelectedColumn());
        Button(QStringLiteral("btF7"))->setEnabled(lookup);
        MenuItem(QStringLiteral("nSpr"))->setEnabled(lookup);
        if (com_ && com_->OnColEnter) com_->OnColEnter(*com_);
    };
    grid_->BeforeEditCell = [this](QObject*) {
        if (com_ && com_->BeforeEditCell) com_->BeforeEditCell(*com_);
    };
    grid_->AfterEditCell = [this](QObject*) {
        if (com_ && com_->AfterEditCell) com_->AfterEditCell(*com_);
    };
    grid_->OnRowChanged = [this](QObject*) {
        if (com_ && com_->OnRowChanged) com_->OnRowChanged(*com_);
    };
    // Sends a posted change to the database at once when the description is not Cached. The row
    // must be out of editing (dsBrowse) and an update must be waiting. With Cached set, changes
    // wait for mnPostClick, a refresh or the closing.
    source_->OnDataChange = [this](TDataSource&, TField*) {
        // applying_ stops the data events raised while updates are being applied from starting a
        // second run. applyRefused_ holds off another try until a new post, a new delete or
        // mnEscClick clears it; otherwise a refused row would be sent again at the next data
        // event.
        if (applying_ || applyRefused_ || !dataSet_->Active()) return;
        if (info_->Cached || !info_->Editable || dataSet_->State() != dsBrowse || !dataSet_->CachedUpdates() ||
            !dataSet_->UpdatesPending())
            return;
        ApplyPending();
    };
    tree_->OnChange = [this](QTreeWidgetItem* node) {
        const QString text = node ? node->text(0) : QString();
        // The two top nodes are known by their captions. The first clears the key, so the tree
        // holds back no rows; the second filters by TreeTopCode; other nodes filter by their own
        // key.
        if (text == info_->TreeCaption1) treeKey_.clear();
        else if (text == info_->TreeCaption2) treeKey_ = info_->TreeTopCode;
        else treeKey_ = tree_->SelectedKey();
        SetFiltering();
    };
}

QToolButton* TQueryForm::Button(const QString& name) const { return findChild<QToolButton*>(name); }

QAction* TQueryForm::MenuItem(const QString& name) const { return findChild<QAction*>(name); }

QMenu* TQueryForm::GridPopup() const { return popup_; }

bool TQueryForm::QueryOpen() const { return dataSet_ && dataSet_->Active(); }

// Routes the data set's events to the component. The lambdas read com_ when the event fires and
// skip a handler that is not set, so a component may fill in just the ones it needs.
void TQueryForm::HookDataSet()
{
    TDBDataSet& ds = *dataSet_;
    // Takes a pointer to a member of TQueryCom and returns a forwarder for it, which saves writing
    // the same test for each event.
    auto event = [this](TDataSetNotify TQueryCom::*member) {
        return [this, member](TDataSet& d) {
            if (com_ && com_->*member) (com_->*member)(d);
        };
    };
    ds.BeforePost = [this, forward = event(&TQueryCom::BeforePost)](TDataSet& d) {
        // A new post means the data may have been corrected, so applying is allowed again before
        // the component hears of the event.
        applyRefused_ = false;
        forward(d);
    };
    ds.AfterPost = event(&TQueryCom::AfterPost);
    ds.BeforeDelete = [this, forward = event(&TQueryCom::BeforeDelete)](TDataSet& d) {
        applyRefused_ = false;
        forward(d);
    };
    ds.AfterDelete = event(&TQueryCom::AfterDelete);
    ds.OnCalcFields = event(&TQueryCom::OnCalcFields);
    auto error = [this](TDataSetErrorEvent TQueryCom::*member) {
        return [this, member](TDataSet& d, EDatabaseError& e, TDataAction& a) {
            if (com_ && com_->*member) (com_->*member)(d, e, a);
        };
    };
    ds.OnEditError = error(&TQueryCom::OnEditError);
    ds.OnPostError = error(&TQueryCom::OnPostError);
    ds.OnDeleteError = error(&TQueryCom::OnDeleteError);
    // Defaults from the description go in first and the component's handler runs after them, so it
    // can overwrite a default. Fields with an empty default or absent from the data set are
    // skipped.
    ds.OnNewRecord = [this](TDataSet& d) {
        for (const auto& f : info_->Fields) {
            if (f->Default.isEmpty()) continue;
            if (TField* field = d.FindField(f->Name)) field->SetAsString(f->Default);
        }
        if (com_ && com_->OnNewRecord) com_->OnNewRecord(d);
    };
    // No update-error hook: a refused update raises, stays pending, and is shown.
}

// Opens the query and completes the window. An error is shown and not passed on, so callers have
// to test QueryOpen() afterwards to learn whether there are rows.
void TQueryForm::FormCreate()
{
    try {
        // Group "Sales" and name "Orders" give "Sales.Orders"; without a group the bare name is
        // used.
        const QString fullName = info_->Group.isEmpty() ? info_->Name : info_->Group + u'.' + info_->Name;
        com_ = FindQueryComOnForm(fullName);
        // OnInit runs before the query is prepared and before Form, DataSet and Grid are set
        // below, so it cannot rely on them. OnFormCreate near the end is the place for code that
        // needs the finished window.
        if (com_ && com_->OnInit) com_->OnInit(*com_);
        // The rows need not come from a TQuery; for another kind of data set the steps that need
        // SQL are skipped.
        auto* query = dynamic_cast<TQuery*>(dataSet_);
        if (query) TQueryMan::PrepareQuery(query, *info_);
        updateSql_->ModifySQL = QStringList{info_->UpdateSQL};
        updateSql_->InsertSQL = QStringList{info_->InsertSQL};
        updateSql_->DeleteSQL = QStringList{info_->DeleteSQL};
        dataSet_->UpdateObject = updateSql_.get();
        // Must come before Open, so that handlers such as OnCalcFields are in place when the first
        // rows are read.
        HookDataSet();
        if (com_) {
            com_->Form = this;
            com_->DataSet = dataSet_;
            com_->Grid = grid_;
            com_->PopupMenu = popup1_;
            com_->MainMenu = mnEdit_;
            // A component with its own printing brings the command back even when BuildControls
            // hid it for lack of the report service.
            if (com_->OnPrintClick) {
                Button(QStringLiteral("btPrint"))->setVisible(true);
                MenuItem(QStringLiteral("mnPrintForm"))->setEnabled(true);
            }
            if (com_->OnCallScrForm) {
                MenuItem(QStringLiteral("mnScreenForm"))->setEnabled(true);
                Button(QStringLiteral("btScrForm"))->setEnabled(true);
                // Added to the popups without a working key, since mnScreenForm already answers F9
                // in the whole window.
                for (QMenu* popup : {popup1_, popup3_})
                    AddItem(popup, "nScrForm", u"Экранная форма", "F9", &TQueryForm::btScrFormClick, false);
            }
            if (com_->PrepareQuery && query) query->Prepare();
        }
        if (query && info_->RequestLive) query->RequestLive = true;
        dataSet_->Open();
        // The source is joined after Open, so the grid and OnDataChange first meet a data set that
        // is already open.
        source_->SetDataSet(dataSet_);
        // Checks on field changes are needed for editable queries alone. They are set after Open,
        // on the fields of the open data set.
        if (info_->Editable) {
            for (int i = 0; i < dataSet_->Fields().Count(); ++i) {
                TField& field = dataSet_->Fields()[i];
                field.OnChange = [this](TField& f) {
                    CheckFieldChange(view_, f, [this] { ChooseFromReference(view_, true); });
                };
                field.OnValidate = [this](TField& f) {
                    if (com_ && com_->OnFieldValidate) com_->OnFieldValidate(f);
                };
            }
        }
        if (query) {
            view_.OpeningSql = query->SQL;
            // A second query with the same database, text and parameter values, so that a check
            // can read rows without moving the cursor of the shown data set. The SQL is set before
            // the values because the parameters come from the text.
            view_.UniqueCheckQuery = std::make_unique<TQuery>();
            view_.UniqueCheckQuery->DatabaseName = query->DatabaseName;
            view_.UniqueCheckQuery->SQL = query->SQL;
            view_.UniqueCheckQuery->Params().AssignValues(query->Params());
        }
        SetupGrid(view_, false);
        PlaceUserButtons();
        // The description's caption wins, then the component's, then the description text.
        caption_ = !info_->Caption.isEmpty()                ? info_->Caption
                   : com_ && !com_->Caption.isEmpty()       ? com_->Caption
                                                            : info_->Description;
        const bool lookup = grid_->Columns().Count() > 0 && LookupAvailable(view_, &grid_->Columns()[0]);
        Button(QStringLiteral("btF7"))->setEnabled(lookup);
        MenuItem(QStringLiteral("nSpr"))->setEnabled(lookup);
        BuildConditionGroups(view_);
        Button(QStringLiteral("btSum"))->setEnabled(HasTotals(*info_));
        EnableEditing(info_->Editable);
        view_.NotFound = std::make_unique<TfrmNotFound>(this);
        if (info_->ShowTree) BuildTree();
        if (com_ && com_->OnFormCreate) com_->OnFormCreate(*com_);
        // The filter handler is set after the condition groups exist. Filtering starts now only if
        // the component filters rows; tree and user conditions turn it on later through
        // SetFiltering.
        HookFilterRecord();
        dataSet_->SetFiltered(com_ && com_->OnFilterRecord);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Switches the editing commands on the panel and in the menus together. Names listed here must
// exist, as the results of the look-ups are not tested.
void TQueryForm::EnableEditing(bool editable)
{
    for (const char* b : {"SaveBtn", "CancelBtn", "btIns", "btDel"}) Button(QString::fromLatin1(b))->setEnabled(editable);
    // The main menu's items follow the description too.
    for (const char* i : {"nIns", "nDel", "nPost", "nEsc", "mnIns", "mnDel"})
        MenuItem(QString::fromLatin1(i))->setEnabled(editable);
}

// Adds the buttons the description defines. A click passes the ButtonID to the component's
// OnCustButtonClick and does nothing without one.
void TQueryForm::PlaceUserButtons()
{
    for (const auto& item : info_->ToolBar) {
        auto* b = new QToolButton(userPanel_);
        b->setObjectName(QStringLiteral("User") + item->ButtonID);
        b->setAutoRaise(true);
        QPixmap picture;
        if (picture.loadFromData(item->Picture)) {
            // A picture of several glyphs shows its first.
            const int glyphs = std::max(1, int(item->NumGlyphs));
            b->setIcon(QIcon(picture.copy(0, 0, picture.width() / glyphs, picture.height())));
        } else {
            b->setText(item->Hint);
        }
        b->setToolTip(item->Hint);
        b->setProperty("Tag", item->ButtonID.toInt());
        b->setVisible(!item->NoShow);
        item->Button = b;
        // Copied so that the click handler keeps its own text and does not depend on the item.
        const QString id = item->ButtonID;
        connect(b, &QToolButton::clicked, this, [this, id] {
            TApplication::Guarded([&] {
                if (com_ && com_->OnCustButtonClick) com_->OnCustButtonClick(*com_, id);
                return true;
            });
        });
        userPanel_->layout()->addWidget(b);
    }
}

void TQueryForm::BuildTree()
{
    tree_->setVisible(true);
    tree_->DataSet = dataSet_;
    tree_->Caption1 = info_->TreeCaption1;
    tree_->Caption2 = info_->TreeCaption2;
    tree_->TopGroupText = info_->TreeTopCode;
    tree_->Separator = info_->TreeSeparator;
    tree_->TreeSQL = info_->TreeSQL;
    // The description counts the fields from 1, the tree from 0.
    tree_->KeyFieldNo = info_->TreeKeyField - 1;
    tree_->GroupFieldNo = info_->TreeGroupField - 1;
    tree_->TextFieldNo = info_->TreeTextField - 1;
    // The tree query gives its columns at the same places.
    tree_->QueryKeyColumn = tree_->KeyFieldNo;
    tree_->QueryGroupColumn = tree_->GroupFieldNo;
    tree_->QueryTextColumn = tree_->TextFieldNo;
    tree_->BuildTree();
}

// Second stage, called when the window is in its frame. It picks the tree's starting node and
// connects sorting and column moves to the grid.
void TQueryForm::FormShow()
{
    if (info_->ShowTree && dataSet_->Active()) {
        const int groupField = info_->TreeGroupField - 1;
        // Set before a node is selected, because OwnFilter compares against this field. An index
        // out of range leaves it null, and then the tree filters nothing.
        treeGroupField_ = groupField >= 0 && groupField < dataSet_->Fields().Count() ? &dataSet_->Fields()[groupField] : nullptr;
        tree_->collapseAll();
        if (QTreeWidgetItem* second = tree_->NodeAt(1)) second->setExpanded(true);
        tree_->SelectedItem = 0;
        tree_->SelectCurrent();
    }
    grid_->OnMouseDown = [this](TXCustomDBGrid&, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        SortByTitleDown(view_, b, x, y);
    };
    grid_->OnMouseUp = [this](TXCustomDBGrid&, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        SortByTitleUp(view_, b, x, y);
    };
    // A title dragged onto another column moves it; the release then sorts nothing.
    grid_->OnColumnMoved = [this](TXCustomDBGrid&, int from, int to) {
        view_.TitlePressed = false;
        GridColumnMoved(from, to);
    };
    grid_->SetColumnsMovable(true);
    update();
}

// Decides from the tree key, the user's filter and the component whether rows are tested at all.
// Called after a change to one of these conditions.
void TQueryForm::SetFiltering()
{
    if (!dataSet_->Active()) return;
    const bool on = !treeKey_.trimmed().isEmpty() || view_.FilterActive || (com_ && com_->OnFilterRecord);
    // Switched off and on again, the rows are tested anew.
    dataSet_->SetFiltered(false);
    dataSet_->SetFiltered(on);
}

bool TQueryForm::ApplyPending() { return ApplyPendingUpdates(*dataSet_, applying_, applyRefused_); }

// Swaps the popup and turns editing off while find-as-you-type runs. Esc is the window-wide key of
// nEsc, and a disabled action gives up its shortcut, so the key can reach the grid during the
// search. Leaving the mode restores editing only for an editable query.
void TQueryForm::SwitchIncremental(bool on)
{
    popup_ = on ? popup3_ : popup1_;
    for (const char* i : {"mnEsc", "mnIns", "mnDel", "mnPost"})
        MenuItem(QString::fromLatin1(i))->setEnabled(!on && info_->Editable);
    for (const char* i : {"nIns", "nDel", "nPost", "nEsc"}) MenuItem(QString::fromLatin1(i))->setEnabled(!on && info_->Editable);
    if (!on) Button(QStringLiteral("btFindNext"))->setEnabled(false);
}

void TQueryForm::GridKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (com_ && com_->OnKeyDown) {
        quint16 k = quint16(key);
        com_->OnKeyDown(*com_, k, int(shift));
        key = k;
    }
}

// Sees the close event of the frame, which PlaceAsMdiChild registers, and the mouse events of the
// grid's viewport.
bool TQueryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched != grid_ && watched != grid_->viewport()) {
        // A script still holds this window, so closing hides the frame and keeps rows and form
        // alive until Release.
        if (HideOnClose) {
            event->ignore();
            static_cast<QWidget*>(watched)->hide();
            return true;
        }
        // The component is asked before the placement is stored and before FormClose saves
        // changes, so a refusal leaves everything as it was.
        if (com_ && com_->OnFormCloseQuery) {
            bool canClose = true;
            com_->OnFormCloseQuery(*com_, canClose);
            if (!canClose) {
                event->ignore();
                return true;
            }
        }
        SavePlacement(*static_cast<QWidget*>(watched), info_->Name);
        FormClose();
        // Returning false lets the close go on to the frame itself.
        return false;
    }
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick && GridDblClick()) return true;
    return QWidget::eventFilter(watched, event);
}

// Returns true when the double click has been used up by the screen form; otherwise the grid
// handles it in its usual way.
bool TQueryForm::GridDblClick()
{
    if (!com_ || !com_->OnCallScrForm) return false;
    btScrFormClick();
    return true;
}

void TQueryForm::mnInsClick() { dataSet_->Append(); }

void TQueryForm::mnDelClick()
{
    if (GetPrompts().Message(TMsgKind::Confirmation, T(u"Подтверждение"), T(u"Удалить строку ?"), mbYes | mbNo,
                             mrYes) == mrYes)
        dataSet_->Delete();
}

// Drops the row being edited first, then the changes waiting in the cache, so this undoes more
// than the current row when several are pending. Clearing applyRefused_ lets later changes be
// applied again.
void TQueryForm::mnEscClick()
{
    if (info_->Editable && dataSet_->CachedUpdates()) {
        dataSet_->Cancel();
        dataSet_->CancelUpdates();
        applyRefused_ = false;
    }
}

// Saves what is waiting, for the save commands, for view_.SaveChanges and before a refresh.
void TQueryForm::mnPostClick()
{
    if (!QueryOpen() || !info_->Editable || !dataSet_->CachedUpdates()) return;
    // Brings the row being edited out of edit state, so that its change is among the pending ones.
    // For a query that is not Cached this may already apply it through OnDataChange, which is why
    // the test for pending updates comes after.
    dataSet_->CheckBrowseMode();
    if (dataSet_->UpdatesPending()) ApplyPending();
}

void TQueryForm::mnCopyClick()
{
    if (TField* f = grid_->SelectedField()) SetClipboardText(f->AsString());
}

void TQueryForm::mnPasteClick()
{
    const QString text = GetClipboardText();
    TField* f = grid_->SelectedField();
    // Needs a selected field, some text and a grid that allows editing. The look-up grid has
    // dgEditing removed, so pasting does nothing there.
    if (!f || text.isEmpty() || !(grid_->DBOptions() & dgEditing)) return;
    dataSet_->Edit();
    f->SetAsString(text);
}

void TQueryForm::MSExcelClick()
{
    if (!TfWndServices().ExportGridToSheet) return;
    dataSet_->DisableControls();
    try {
        TfWndServices().ExportGridToSheet(*grid_, caption_);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    dataSet_->EnableControls();
}

void TQueryForm::btScrFormClick()
{
    if (com_ && com_->OnCallScrForm) com_->OnCallScrForm(*com_);
}

void TQueryForm::mnPrintFormClick()
{
    // The component's own printing takes the place of the report form; the two do not both run.
    if (com_ && com_->OnPrintClick) {
        com_->OnPrintClick(*com_);
        return;
    }
    if (TfWndServices().ShowTfReportForm) TfWndServices().ShowTfReportForm(caption_, *grid_, QString());
}

// The result of the search decides whether "find next" is offered.
void TQueryForm::btFindClick() { Button(QStringLiteral("btFindNext"))->setEnabled(FindFirstMatch(view_)); }

void TQueryForm::btFindNextClick() { Button(QStringLiteral("btFindNext"))->setEnabled(FindNextMatch(view_)); }

void TQueryForm::btFindIncrClick()
{
    const bool on = !view_.Incremental;
    ToggleIncrementalFind(view_, on);
    SwitchIncremental(on);
}

void TQueryForm::btSumClick() { ShowTotals(view_, true); }

void TQueryForm::btFilterClick()
{
    // The filter is applied again only when EditFilter reports true.
    if (EditFilter(view_)) SetFiltering();
}

void TQueryForm::nSprClick() { ChooseFromReference(view_, true); }

// Saves changes, reads the rows again and returns to the same record by its key.
void TQueryForm::btRefreshClick()
{
    dataSet_->DisableControls();
    // The destructor turns the controls back on when the method is left, also when Open throws.
    struct TEnable {
        TDataSet& ds;
        ~TEnable() { ds.EnableControls(); }
    } enable{*dataSet_};
    const QString keyField = TQueryMan::KeyField(*info_);
    QString keyText;
    if (!keyField.isEmpty())
        if (TField* key = dataSet_->FindField(keyField)) keyText = key->AsString();
    mnPostClick();
    dataSet_->Close();
    const bool filtered = dataSet_->Filtered();
    // The filter is off while the set is closed and opened, because the condition groups are not
    // bound to the reopened fields until BindFields has run. The former state comes back after
    // that.
    dataSet_->SetFiltered(false);
    dataSet_->Open();
    view_.FilterGroup->BindFields(*dataSet_);
    view_.FindGroup->BindFields(*dataSet_);
    dataSet_->SetFiltered(filtered);
    ApplyColumnFormats(view_);
    if (!keyField.isEmpty() && dataSet_->FindField(keyField)) {
        try {
            dataSet_->Locate(keyField, Variant(keyText));
        } catch (const std::exception&) {
            // The row is gone: the data set stays on its first row.
        }
    }
}

void TQueryForm::btExitClick() { window()->close(); }

// Carries a column move from the grid over to the descriptions, so that their order matches what
// the user sees.
void TQueryForm::GridColumnMoved(int from, int to)
{
    // The grid has moved the column already: it stands at `to`, and the column it was dropped
    // on is now its neighbour. Both items are found through their grid columns, since hidden
    // items take no column.
    const int count = grid_->Columns().Count();
    // With columns A B C D, dragging A from 0 to 2 gives B C A D: the neighbour is at 1, column C.
    // Dragging D from 3 to 1 gives A D B C, and the neighbour is at 2, column B.
    const int neighbour = from < to ? to - 1 : to + 1;
    if (from == to || to < 0 || to >= count || neighbour < 0 || neighbour >= count) return;
    TTfColumn* moved = view_.ItemOf(&grid_->Columns()[to]);
    TTfColumn* target = view_.ItemOf(&grid_->Columns()[neighbour]);
    if (!moved || !target) return;
    const int a = info_->Columns.IndexOf(moved);
    const int b = info_->Columns.IndexOf(target);
    // In the first example A has index 0 and C index 2, so item 0 moves to 2 and the list reads B
    // C A D as well. Hidden items keep their places in the list, so these indexes can differ from
    // the grid's.
    info_->Columns.Move(a, b);
    // The caller's description gets the same move, so a window made from it later starts with this
    // order. The bounds are tested because that list is separate from the copy and may have a
    // different length.
    if (a < given_->Columns.Count() && b < given_->Columns.Count()) given_->Columns.Move(a, b);
}

void TQueryForm::closeEvent(QCloseEvent* e)
{
    if (com_ && com_->OnFormCloseQuery) {
        bool canClose = true;
        com_->OnFormCloseQuery(*com_, canClose);
        if (!canClose) {
            e->ignore();
            return;
        }
    }
    QWidget::closeEvent(e);
}

// Saves pending changes, tells the component and cuts the ties to the outside. It can be reached
// from eventFilter, ShowModally, Release and the destructor, so it has to bear repeated calls.
void TQueryForm::FormClose()
{
    if (closed_) return;
    // Set before the work starts: if saving fails, the destructor does not try it a second time.
    closed_ = true;
    try {
        if (QueryOpen() && info_->Editable && dataSet_->CachedUpdates()) {
            // Posts a row still being edited, which would otherwise be missing from the pending
            // updates.
            dataSet_->CheckBrowseMode();
            if (dataSet_->UpdatesPending()) {
                dataSet_->ApplyUpdates();
                dataSet_->CommitUpdates();
            }
        }
        if (QueryOpen() && com_ && com_->OnFormClose) com_->OnFormClose(*com_);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Reached after a failed save too. The component and the caller's description can outlive the
    // window and must not keep a pointer to it.
    if (com_) com_->Form = nullptr;
    if (given_->Form == this) given_->Form = nullptr;
    // These helpers refer to the data set or its fields, so they are let go here while the data
    // set still exists.
    view_.LookupQueries.clear();
    view_.FilterGroup.reset();
    view_.FindGroup.reset();
    view_.UniqueCheckQuery.reset();
    view_.NotFound.reset();
}

// ---- the look-up window ---------------------------------------------------------------------

TQueryLookupForm::TQueryLookupForm(TQueryInfo& given, TDBDataSet& rows, QWidget* parent)
    : TQueryForm(given, rows, parent)
{
    // The panel is hidden, not removed: shared code such as btFindClick still looks up its buttons
    // by name.
    speedPanel_->hide();
    statusBar_->setSizeGripEnabled(true);
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("RightPanel"));
    auto* rl = new QVBoxLayout(right);
    auto* findPanel = new QWidget(right);
    findPanel->setObjectName(QStringLiteral("FindPanel"));
    auto* fl = new QVBoxLayout(findPanel);
    auto* label = new QLabel(T(u"Поиск:"), findPanel);
    label->setObjectName(QStringLiteral("Label1"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    fl->addWidget(label);
    auto button = [&](QWidget* panel, QLayout* l, const char* name, const char16_t* caption) {
        auto* b = new QPushButton(T(caption).trimmed(), panel);
        b->setObjectName(QString::fromLatin1(name));
        // Qt makes push buttons in a dialog react to Enter by default. Here Enter belongs to the
        // grid, where GridKeyDown takes it as the choice of a row.
        b->setAutoDefault(false);
        l->addWidget(b);
        return b;
    };
    auto guarded = [this](auto handler) {
        return [this, handler] {
            TApplication::Guarded([&] {
                (this->*handler)();
                return true;
            });
        };
    };
    connect(button(findPanel, fl, "FindBtn", u"   Сначала"), &QPushButton::clicked, this, guarded(&TQueryForm::btFindClick));
    connect(button(findPanel, fl, "FindNextBtn", u"   Далее"), &QPushButton::clicked, this,
            guarded(&TQueryForm::btFindNextClick));
    connect(button(findPanel, fl, "RxSpeedButton1", u"   При вводе"), &QPushButton::clicked, this,
            guarded(&TQueryForm::btFindIncrClick));
    button(findPanel, fl, "RxSpeedButton2", u"")->hide();
    rl->addWidget(findPanel);
    rl->addStretch();
    auto* control = new QWidget(right);
    control->setObjectName(QStringLiteral("ControlPanel2"));
    auto* cl = new QVBoxLayout(control);
    QPushButton* ok = button(control, cl, "OkBtn", u"   Выбрать");
    QPushButton* cancel = button(control, cl, "BitBtn1", u"   Отменить");
    QPushButton* edit = button(control, cl, "EditBtn", u"    Правка");
    QPushButton* help = button(control, cl, "HelpBtn", u"   Справка");
    connect(ok, &QPushButton::clicked, this, [this] {
        // dialog_ is set only while Execute runs, so the button does nothing outside it.
        if (dialog_) dialog_->accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (dialog_) dialog_->reject();
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        TApplication::Guarded([&] {
            EditBtnClick();
            return true;
        });
    });
    connect(help, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    rl->addWidget(control);
    rl->addStretch();
    splitter_->addWidget(right);
    splitter_->setStretchFactor(2, 0);

    // The look-up popup takes the keys of the grid's popup of the result window.
    for (QAction* a : popup1_->actions()) removeAction(a);
    auto* popup2 = new QMenu(this);
    popup2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto item = [&](const char16_t* caption, const char* key, auto handler) {
        QAction* a = popup2->addAction(T(caption), QKeySequence(QString::fromLatin1(key)), this, [this, handler] {
            TApplication::Guarded([&] {
                (this->*handler)();
                return true;
            });
        });
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    item(u"Поиск...", "F5", &TQueryForm::btFindClick);
    item(u"Поиск следующего", "Alt+F5", &TQueryForm::btFindNextClick);
    item(u"Поиск по мере ввода", "F6", &TQueryForm::btFindIncrClick)->setCheckable(true);
    popup_ = popup2;

    // Creation.
    TWaitCursor wait;
    try {
        SetupLookupGrid();
        BuildConditionGroups(view_);
        EnableEditing(info_->Editable);
        view_.NotFound = std::make_unique<TfrmNotFound>(this);
        if (info_->ShowTree) BuildTree();
        dataSet_->SetFiltered(true);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // There is something to edit if the query itself is editable or a table form is named for it;
    // EditBtnClick chooses between the two.
    edit->setEnabled(info_->Editable || !info_->TfAlias.trimmed().isEmpty());
    grid_->viewport()->installEventFilter(this);
}

// Opens the rows if they are not open yet and builds the columns from the description.
// EditBtnClick calls it again after reopening, so it starts from an empty column list.
void TQueryLookupForm::SetupLookupGrid()
{
    auto* query = dynamic_cast<TQuery*>(dataSet_);
    if (!dataSet_->Active()) {
        if (query) TQueryMan::PrepareQuery(query, *info_);
        dataSet_->Open();
    }
    HookFilterRecord();
    // Hidden columns show here too; no reference queries are prepared.
    const TDBGridOptions kept = grid_->DBOptions();
    grid_->Columns().Clear();
    for (const auto& item : info_->Columns) {
        // Cleared before the tests below, since the old columns are gone and a skipped item must
        // not point to one of them.
        item->GridColumn = nullptr;
        TField* field = dataSet_->FindField(item->FieldAlias);
        if (!field || !field->Visible) continue;
        TXColumn& column = grid_->Columns().Add();
        item->GridColumn = &column;
        column.FieldName = field->FieldName();
        // A title stored on two lines, "Last\r\nname", is shown as "Last;name".
        column.Title().SetCaption(QString(item->ColTitle).replace(u'\r', u';').remove(u'\n'));
        column.Title().Alignment = item->TitleAlign == 0 ? Qt::AlignLeft : item->TitleAlign == 1 ? Qt::AlignRight : Qt::AlignHCenter;
        column.ReadOnly = item->ReadOnly || field->ReadOnly;
    }
    grid_->Columns().SetState(csCustomized);
    // Cells cannot be edited in the look-up; the other grid options stay as they were.
    grid_->SetDBOptions(kept & ~TDBGridOptions(dgEditing));
    ApplyColumnFormats(view_);
    caption_ = info_->Description;
    source_->SetDataSet(dataSet_);
}

namespace {

// The look-up's own dialog: a choice passes the form's close check first.
class TQueryLookupDialog final : public QDialog {
public:
    // Keeps a reference to the callback and not a copy, so the form that owns it must outlive the
    // dialog. Execute ensures this by making the dialog a local variable.
    TQueryLookupDialog(QWidget* parent, const std::function<bool()>& closeQuery) : QDialog(parent), closeQuery_(closeQuery) {}
    void done(int result) override
    {
        // Both accept() and reject() end in done(). A refused choice returns early and the dialog
        // stays open, while cancelling is not checked.
        if (result == QDialog::Accepted && closeQuery_ && !closeQuery_()) return;
        QDialog::done(result);
    }

private:
    const std::function<bool()>& closeQuery_;
};

}  // namespace

// Shows the form inside a temporary modal dialog and returns true when a row was chosen. The
// chosen row is simply the current one of the shared data set.
bool TQueryLookupForm::Execute(const QString& captionSuffix)
{
    TQueryLookupDialog dialog(parentWidget(), OnCloseQuery);
    dialog.setObjectName(QStringLiteral("TQueryLookupDialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* previousParent = parentWidget();
    setParent(&dialog);
    layout->addWidget(this);
    // setParent hides a widget, so it has to be shown again in its new place.
    show();
    dialog.setWindowTitle(caption_ + captionSuffix);
    dialog.resize(640, 420);
    // The suffix keeps the look-up's placement apart from the result window's: "Orders-S" beside
    // "Orders".
    RestorePlacement(dialog, info_->Name + QStringLiteral("-S"));
    dialog_ = &dialog;
    FormShow();
    grid_->setFocus();
    const bool chosen = dialog.exec() == QDialog::Accepted;
    SavePlacement(dialog, info_->Name + QStringLiteral("-S"));
    dialog_ = nullptr;
    layout->removeWidget(this);
    // The form must leave the dialog before the dialog goes out of scope, or it would be deleted
    // as a child while its owner still uses it.
    setParent(previousParent);
    return chosen;
}

// Turns keys into dialog actions before the base handling. Setting key to 0 marks it as used, so
// the grid does not act on it as well.
void TQueryLookupForm::GridKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dialog_) {
        // On an empty set there is no row to choose, so Enter does not close the dialog.
        if (!dataSet_->IsEmpty()) {
            key = 0;
            dialog_->accept();
        }
        return;
    }
    // While panel 0 shows a text, Escape is left to the code that handles the search and does not
    // cancel the dialog.
    if (key == Qt::Key_Escape && dialog_ && panels_[0]->text().isEmpty()) {
        key = 0;
        dialog_->reject();
        return;
    }
    // Typing a letter or digit starts find-as-you-type. btFindIncrClick is a toggle, so the test
    // for an empty panel 0 keeps further typing from switching a running search off.
    if (!(shift & (Qt::ControlModifier | Qt::AltModifier)) && panels_[0]->text().isEmpty()) {
        const QChar ch(key < 0x110000 ? char32_t(key) : U' ');
        // Key A is 65 and passes as a letter. F5 has a Qt code above 0x01000000 and fails the
        // first test; the line before has already replaced such codes with a space.
        if (key < 0x01000000 && (ch.isLetterOrNumber() || (!ch.isNull() && key > 31 && key != 127 && key < 0x100)))
            btFindIncrClick();
    }
    TQueryForm::GridKeyDown(key, shift);
}

bool TQueryLookupForm::GridDblClick()
{
    if (dialog_) dialog_->accept();
    return true;
}

// Without a table form the query itself is opened for editing in a test window. Otherwise the
// table form is shown, and the rows are read again afterwards.
void TQueryLookupForm::EditBtnClick()
{
    if (info_->TfAlias.trimmed().isEmpty()) {
        QueryMan().TestQuery(info_.get(), true);
        return;
    }
    TTfMan* man = GetTfMan();
    if (!man) return;
    TTfInfo tf;
    man->LoadInfo(info_->TfAlias.trimmed(), tf, false, true);
    man->ShowFormOfInfo(this, tf);
    // The rows may have changed in the form: read again, with the grid and the conditions.
    dataSet_->Close();
    dataSet_->Open();
    // Rebuilds the columns over the reopened fields; the condition groups are bound anew for the
    // same reason.
    SetupLookupGrid();
    view_.FilterGroup->BindFields(*dataSet_);
    view_.FindGroup->BindFields(*dataSet_);
}

void TQueryLookupForm::HelpBtnClick()
{
    // A Tag other than 0 is taken as the help topic. Failing that, the owning table window's help
    // is tried, and last the help index.
    if (dataSet_->Tag != 0) {
        ShowHelp(dataSet_->Tag);
        return;
    }
    // A look-up of a table's field: the help of the table-form window that shows the table.
    if (TTableOwner* owner = TableOwner(dataSet_->OwnerDataSet)) {
        if (auto* window = dynamic_cast<TTfWndForm*>(owner->OwnerForm())) {
            window->HelpBtnClick();
            return;
        }
    }
    ShowHelpIndex(ApplicationHelpFile());
}

// ---- the query manager's windows ------------------------------------------------------------

namespace {

// The description's parameters asked when it has some; false when the user cancelled.
bool AskResultParams(TQueryInfo& info, bool skipAsk)
{
    // A temporary query is used just to find the parameters in the text. If it finds none, no
    // dialog appears and the run goes on. An error is shown and then counts as a cancel.
    if (!skipAsk && info.Params.CountPlain() > 0) {
        try {
            TQuery query;
            query.SQL = QStringList{info.SQL};
            if (query.Params().Count() > 0) {
                TfmAskParamsDlg dialog(query, info);
                if (dialog.exec() != QDialog::Accepted) return false;
            }
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
    }
    return true;
}

// The window of a description with its parameters asked; null when the user cancelled.
TQueryForm* MakeResultWindow(TQueryInfo& info, bool skipAsk)
{
    // Nothing has been made at this point, so a cancel leaves info.Form as it was.
    if (!AskResultParams(info, skipAsk)) return nullptr;
    auto* form = new TQueryForm(info, MainWindowWidget());
    info.Form = form;
    // Errors stay inside FormCreate, so the returned window may have no open rows. ShowAsMdiChild
    // and ScriptWindow test QueryOpen() and delete it in that case.
    form->FormCreate();
    return form;
}

void PlaceAsMdiChild(TQueryForm* form, TQueryInfo& info);

bool ShowAsMdiChild(TQueryInfo& info, bool skipAsk)
{
    // One description has one result window: if it is open, it is brought forward and no second
    // one is made.
    if (auto* open = static_cast<TQueryForm*>(info.Form)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget())) {
            if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        }
        open->window()->raise();
        return true;
    }
    TQueryForm* form = MakeResultWindow(info, skipAsk);
    if (!form) return false;
    if (!form->QueryOpen()) {
        // Cleared along with the deletion, so that the next call does not take the dead window for
        // an open one.
        info.Form = nullptr;
        delete form;
        return false;
    }
    PlaceAsMdiChild(form, info);
    return true;
}

// Shows a made window as an MDI child (alone without a main window).
void PlaceAsMdiChild(TQueryForm* form, TQueryInfo& info)
{
    const QString section = info.Name;
    QMdiArea* area = MainWindow().MdiArea();
    QWidget* frame = form;
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->Caption());
        SetChildToolPanel(sub, form->ToolPanel());
        // The edit menu sits in the main menu bar only while its window is the active one. Passing
        // form as the context ends the connection when the form is destroyed, so the lambda cannot
        // run with a dead pointer.
        QObject::connect(area, &QMdiArea::subWindowActivated, form, [form, sub](QMdiSubWindow* active) {
            QMenuBar* bar = MainWindow().MainMenuBar();
            if (!bar) return;
            // Activation can be reported again for the same window, so the current state is
            // checked before adding or removing the menu.
            const bool merged = bar->actions().contains(form->EditMenu()->menuAction());
            if (active == sub && !merged) bar->addAction(form->EditMenu()->menuAction());
            else if (active != sub && merged) bar->removeAction(form->EditMenu()->menuAction());
        });
        sub->resize(680, 440);
        frame = sub;
    } else {
        // Without an MDI area the form is a window of its own and has to delete itself on closing,
        // as the sub-window does above.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowTitle(form->Caption());
        form->resize(680, 440);
    }
    RestorePlacement(*frame, section);
    // The frame's closing asks the component and keeps the placement (see eventFilter).
    frame->installEventFilter(form);
    frame->show();
    // The area places a new child by its own rule and a stored placement may come from a
    // larger screen: either can leave part of the window outside the area.
    if (area) frame->setGeometry(FitIntoArea(frame->geometry(), area->viewport()->rect()));
    form->FormShow();
}

// Runs the query in a modal dialog and leaves the caller's description as it found it. SQL and
// Form are replaced for the time of the run and restored on the common way out, also after a
// cancel or a failed opening.
bool ShowModally(TQueryInfo& info, bool skipAsk)
{
    void* const previousForm = info.Form;
    const QString previousSql = info.SQL;
    info.SQL = StripSqlComments(info.SQL);
    info.Form = nullptr;
    bool shown = false;
    if (AskResultParams(info, skipAsk)) {
        TQueryModalForm dialog(MainWindowWidget(), info);
        TQueryForm& form = dialog.Window();
        info.Form = &form;
        form.FormCreate();
        // The form was registered just for FormCreate. Later closing finds no pointer to clear,
        // and the previous window's pointer is put back at the end.
        info.Form = nullptr;
        if (form.QueryOpen()) {
            dialog.setWindowTitle(form.Caption());
            form.FormShow();
            dialog.exec();
            // Saves and detaches while the dialog still stands; the form's destructor then finds
            // closed_ set and does not repeat it.
            form.FormClose();
            shown = true;
        }
    }
    info.Form = previousForm;
    info.SQL = previousSql;
    return shown;
}

// A procedure's window: it owns the description the window was made over.
class TScriptQueryWindow final : public TQueryWindowLink {
public:
    TScriptQueryWindow(std::unique_ptr<TQueryInfo> info, TQueryForm* form) : info_(std::move(info)), form_(form)
    {
        // The user may close the window while the procedure goes on using its rows, so closing
        // just hides it.
        form_->HideOnClose = true;
    }
    ~TScriptQueryWindow() override
    {
        // Release empties info_, so an explicit Release followed by destruction frees things once.
        if (info_) Release();
    }
    TDBDataSet& DataSet() override { return form_->Query(); }
    TQueryInfo& Info() override { return *info_; }
    bool IsMdiChild() const override { return form_ && qobject_cast<QMdiSubWindow*>(form_->parentWidget()); }
    // The first call places the form in the main window; later calls show and activate the
    // sub-window it already has.
    void ShowMdi() override
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form_->parentWidget())) {
            sub->show();
            if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
            sub->raise();
            return;
        }
        PlaceAsMdiChild(form_, *info_);
        // PlaceAsMdiChild sets delete-on-close for a window that stands alone, but this object
        // deletes the form itself in Release.
        if (!MainWindow().MdiArea()) form_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void ShowModal() override
    {
        TQueryModalForm dialog(MainWindowWidget(), *form_);
        form_->FormShow();
        dialog.exec();
        // The window goes on with the object.
        form_->hide();
        // Taken from the dialog before the dialog is destroyed, which would delete its children.
        form_->setParent(nullptr);
    }
    QString Caption() const override
    {
        QWidget* frame = TfFrameOf(form_);
        return frame->windowTitle().isEmpty() ? form_->Caption() : frame->windowTitle();
    }
    void SetCaption(const QString& caption) override
    {
        form_->setWindowTitle(caption);
        TfFrameOf(form_)->setWindowTitle(caption);
    }
    bool Lookup(const QString& caption) override
    {
        // Looks up in the rows this window already shows. The look-up borrows them, and its
        // destructor puts the earlier filter handler back.
        TQueryLookupForm lookup(form_->Info(), form_->Query(), MainWindowWidget());
        if (!form_->Query().Active()) return false;
        if (!caption.trimmed().isEmpty()) lookup.setWindowTitle(caption);
        return lookup.Execute(QString());
    }
    // Ends the script's hold. A form shown as an MDI child stays open for the user; in other cases
    // it is closed and deleted here.
    void Release() override
    {
        TQueryInfo* info = info_.release();
        form_->HideOnClose = false;
        if (IsMdiChild()) {
            // The form's given_ points to this description, and FormClose still reads it. It is
            // therefore freed when the form reports its destruction, by which time the form's own
            // destructor has finished.
            QObject::connect(form_, &QObject::destroyed, [info] { delete info; });
            return;
        }
        form_->FormClose();
        delete form_;
        // Freed after the form, which refers to it until its destructor is done.
        delete info;
    }

private:
    // The widget that carries the title: the sub-window around the form if there is one, otherwise
    // the form itself.
    static QWidget* TfFrameOf(QWidget* form)
    {
        QWidget* parent = form->parentWidget();
        return qobject_cast<QMdiSubWindow*>(parent) ? parent : form;
    }
    std::unique_ptr<TQueryInfo> info_;
    TQueryForm* form_;
};

}  // namespace

// Fills the table of callables through which the query manager opens windows. It must run before
// the manager is asked to show one.
void InstallQueryWindows()
{
    // The designer's query-form links.
    InstallTfLinkQueries();
    TQueryWindows& w = QueryWindows();
    w.ShowQueryResult = [](TQueryInfo& info, bool skipAsk) -> void* { return MakeResultWindow(info, skipAsk); };
    w.ShowQueryWindow = ShowAsMdiChild;
    w.TestQuery = ShowModally;
    w.ScriptWindow = [](std::unique_ptr<TQueryInfo> info, bool skipAsk) -> std::unique_ptr<TQueryWindowLink> {
        info->Form = nullptr;
        TQueryForm* form = MakeResultWindow(*info, skipAsk);
        if (!form) return nullptr;
        // MakeResultWindow registered the form. The entry is cleared because this window belongs
        // to the script's link object and not to the description.
        info->Form = nullptr;
        if (!form->QueryOpen()) {
            delete form;
            return nullptr;
        }
        form->Query().DisableControls();
        return std::make_unique<TScriptQueryWindow>(std::move(info), form);
    };
    w.LookupQuery = [](TQueryInfo& info, TDBDataSet& rows, const QString& suffix) {
        TQueryLookupForm form(info, rows, MainWindowWidget());
        // The constructor has tried to open the rows and shown a possible error, so here it is
        // enough to report that nothing was chosen.
        if (!rows.Active()) return false;
        return form.Execute(suffix);
    };
}
