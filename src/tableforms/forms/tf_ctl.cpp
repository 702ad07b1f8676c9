/*
 * Implements an embeddable table-form control: a grid over its own table and data source, with a
 * status bar, a prefix search box and a popup whose items also carry the keys. Setting the alias
 * loads the description and builds the columns; activating then attaches the form's component,
 * opens the table and derives the flags that tell which commands are available. Menu items, keys
 * and the grid's double click go through RunCommand, which checks the state and the form lock
 * before Execute does the work. The prefix box, the current order and the record position are kept
 * in step by ShowStatus, PrefixChanged and the data source's change event, with PrefixActive
 * holding off their mutual calls.
 */
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/cargo_status_bar.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_grid_commands.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/prefix_search.h"
#include "tableforms/tf_files.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_proc_messages.h"
#include "tableforms/tf_toolbar.h"
#include "tables/xtable.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

namespace Txt {
inline constexpr char16_t SortStatus[] = u"Сортировка: ";
inline constexpr char16_t FindLabel[] = u"Поиск";
inline constexpr char16_t NoLookup[] = u"Здесь справочник не предусмотрен!";
inline constexpr char16_t MessageCaption[] = u"Сообщение";
}  // namespace Txt

QString T(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

using namespace TfProcMsg;

// The numbers run from 1 without gaps and in the order of the command table: number - 1 is the
// index into commands_ and shown_, and FillMenu lists the items in that order. A new command needs
// its place in both lists.
enum : int {
    cFixColumn = 1, cLookup, cFind, cFindNext, cPrefixFind, cFilter, cSort, cTotals, cScrForm, cCondDraw,
    cSeparator, cCut, cCopy, cPaste, cDelete, cCopyField, cFillColumn, cNewFromCurrent, cInsertRow, cAppendRow,
    cDeleteRow, cSave, cCancel, cRefresh, cMark, cUnmarkAll, cMarkColor, cMemo, cFile
};

}  // namespace

// The items of the popup in their order, with their keys, states after construction and the
// texts of their guards.
const std::vector<TTfCtlCommand>& TfCtlCommands()
{
    static const std::vector<TTfCtlCommand> commands{
        {cFixColumn, u"Фиксация колонки", "Alt+F2", true, true, nullptr},
        {cLookup, u"Справочник...", "F7", true, true, ReasonLookup},
        {cFind, u"Поиск...", "F5", true, true, ReasonSearch},
        {cFindNext, u"Поиск следующего", "Alt+F5", true, true, ReasonSearch},
        {cPrefixFind, u"Подстрочный поиск", "Ctrl+F", true, true, nullptr},
        {cFilter, u"Фильтр...", "F6", true, true, ReasonFilter},
        {cSort, u"Сортировка...", "Ctrl+O", true, true, ReasonSort},
        {cTotals, u"Подсчет итогов...", "F2", true, true, ReasonTotals},
        {cScrForm, u"Экранная форма...", "F9", true, true, ReasonOperation},
        {cCondDraw, u"Раскраска строк", "Ctrl+D", false, true, ReasonOperation},
        {cSeparator, u"-", nullptr, true, true, nullptr},
        {cCut, u"Вырезать", "Shift+Del", true, true, nullptr},
        {cCopy, u"Копировать", "Ctrl+Ins", true, true, nullptr},
        {cPaste, u"Вставить", "Shift+Ins", true, true, nullptr},
        // The guard of "Удалить" is asked only for clearing the field, by the command itself.
        {cDelete, u"Удалить", "Del", true, true, nullptr},
        {cCopyField, u"Скопировать поле", "F3", true, true, ReasonOperation},
        {cFillColumn, u"Заполнить колонку...", "Alt+F3", false, false, nullptr},
        {cNewFromCurrent, u"Новая из текущей", "Ctrl+F3", false, false, nullptr},
        {cInsertRow, u"Вставить строку", "Ctrl+I", true, true, ReasonAppend},
        {cAppendRow, u"Добавить строку", "Ctrl+N", true, true, ReasonAppend},
        {cDeleteRow, u"Удалить строку", "F4", true, true, ReasonDelete},
        {cSave, u"Сохранить изменения", "Ctrl+S", true, true, ReasonOperation},
        {cCancel, u"Отменить изменения", "Esc", true, true, ReasonOperation},
        {cRefresh, u"Обновить таблицу", "Ctrl+R", false, false, nullptr},
        {cMark, u"Отметить строку", "Ins", false, false, nullptr},
        // The first letter is a Latin C, as the menu has always had it.
        {cUnmarkAll, u"Cнять все отметки", "Alt+Ins", false, false, nullptr},
        {cMarkColor, u"Настройка цветов", "Ctrl+F9", false, false, nullptr},
        {cMemo, u"Многострочный текст...", "Shift+F9", false, true, ReasonOperation},
        {cFile, u"Файл...", "Ctrl+F8", false, true, ReasonOperation},
    };
    return commands;
}

// The grid of the control: its double click and Escape reach the control.
class TTfCtlGrid final : public TXDBGrid {
public:
    using TXDBGrid::TXDBGrid;
    // Set by SetOnCallScrForm; called after the grid's own handling of the double click.
    std::function<void()> OnDblClick;
    // The key as the grid handles it when it is pressed in it.
    void PassKey(int key)
    {
        int k = key;
        KeyDown(k, Qt::NoModifier);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        TXDBGrid::mouseDoubleClickEvent(e);
        if (OnDblClick) OnDblClick();
    }
};

TTfCtl::TTfCtl(QWidget* parent)
    : TPreTfCtl(parent),
      tfInfo_(std::make_unique<TTfInfo>()),
      table_(std::make_unique<TXTable>()),
      source_(std::make_unique<TDataSource>()),
      restrict_(std::make_unique<TRestrictInfo>())
{
    source_->SetDataSet(table_.get());
    // Moving to another record forgets the typed prefix.
    source_->OnDataChange = [this](TDataSource&, TField* field) {
        // A non-null field reports a change within the record, which keeps the prefix.
        // PrefixActive is off while a prefix search moves the cursor itself, so the search does
        // not wipe the text being typed.
        if (field || !PrefixActive || prefixEdit_->text().isEmpty()) return;
        ClearPrefix();
    };
    BuildControls();
    BuildCommands();
    resize(260, 120);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

TTfCtl::~TTfCtl()
{
    // The component's references are the control's parts.
    if (tfCom_) {
        // The component may outlive the control, so its pointers are cleared before the table, the
        // description and the grid go.
        tfCom_->Table = nullptr;
        tfCom_->Info = nullptr;
        tfCom_->Grid = nullptr;
        // Only a clone made by AttachTfCom is deleted here; a component used as the manager gave
        // it stays the manager's.
        if (!tfCom_->Permanent() && ownsTfCom_) delete tfCom_;
        tfCom_ = nullptr;
    }
    // The child widgets are destroyed by the base class after this class's members are gone, so a
    // late text signal must not reach PrefixChanged.
    prefixEdit_->disconnect(this);
    // The grid outlives source_ and table_ for the same reason and must let go of them first.
    grid_->SetDataSource(nullptr);
    // Dropped before the table closes, so a change reported by the closing does not run the prefix
    // handler.
    source_->OnDataChange = nullptr;
    try {
        if (table_->Active()) table_->Close();
    } catch (const std::exception&) {
        // Closing on the way out: a failure has nowhere to go.
    }
}

void TTfCtl::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grid_ = new TTfCtlGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    // Makes the control, not the inner grid, the sender of the grid's events.
    grid_->EventSender = this;
    grid_->OnColEnter = [this](QObject*) { ColEnter(); };
    layout->addWidget(grid_, 1);

    bottomPanel_ = new QWidget(this);
    bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel_->setFixedHeight(23);
    auto* bottom = new QHBoxLayout(bottomPanel_);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    findPanel_ = new QWidget(bottomPanel_);
    findPanel_->setObjectName(QStringLiteral("FindPanel"));
    lbFind_ = new QLabel(T(Txt::FindLabel), findPanel_);
    lbFind_->setObjectName(QStringLiteral("lbFind"));
    // The label's place of the original, widened to what the text takes in this font.
    const int labelWidth = std::max(32, lbFind_->fontMetrics().horizontalAdvance(lbFind_->text()) + 2);
    // A text 33 wide gives a label of 35, an edit at 41 and a panel of 35 + 6 + 62 + 3 = 106. With
    // the least label of 32 the panel is exactly 103.
    lbFind_->setGeometry(2, 4, labelWidth, 15);
    prefixEdit_ = new QLineEdit(findPanel_);
    prefixEdit_->setObjectName(QStringLiteral("PrefixEdit"));
    prefixEdit_->setGeometry(labelWidth + 6, 1, 62, 21);
    findPanel_->setFixedSize(std::max(103, labelWidth + 6 + 62 + 3), 23);
    // Tab passes the box by; it is entered by a click or by the prefix search command, which sets
    // the focus itself.
    prefixEdit_->setFocusPolicy(Qt::ClickFocus);
    lbFind_->setBuddy(prefixEdit_);
    // Stays hidden until OpenTable finds a usable order that allows prefix search.
    findPanel_->hide();
    bottom->addWidget(findPanel_);
    statusBar_ = new QStatusBar(bottomPanel_);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setSizeGripEnabled(false);
    bottom->addWidget(statusBar_, 1);
    layout->addWidget(bottomPanel_);

    connect(prefixEdit_, &QLineEdit::textChanged, this, [this](const QString& text) { PrefixChanged(text); });
}

void TTfCtl::BuildCommands()
{
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu"));
    const auto& table = TfCtlCommands();
    // The table is constant: its names, captions and keys are made once for every control.
    struct TCommandTexts {
        QString name, caption;
        QKeySequence key;
    };
    static const std::vector<TCommandTexts> texts = [&table] {
        // The separator has neither a caption nor a key in the table, so it gets empty ones here
        // instead of a conversion of its null key.
        std::vector<TCommandTexts> made;
        for (const TTfCtlCommand& cmd : table)
            made.push_back({QStringLiteral("TfCtlCommand%1").arg(cmd.Number),
                            cmd.Number == cSeparator ? QString() : T(cmd.Caption),
                            cmd.Number == cSeparator ? QKeySequence() : QKeySequence(QString::fromLatin1(cmd.Key))});
        return made;
    }();
    commands_.assign(table.size(), nullptr);
    shown_.assign(table.size(), false);
    for (size_t i = 0; i < table.size(); ++i) {
        const TTfCtlCommand& cmd = table[i];
        auto* action = new QAction(this);
        action->setObjectName(texts[i].name);
        // Stored by number rather than by table position, since Command and SetShown look items up
        // by number.
        commands_[size_t(cmd.Number - 1)] = action;
        shown_[size_t(cmd.Number - 1)] = cmd.Shown;
        if (cmd.Number == cSeparator) {
            // The separator gets no key and no handler, yet it fills its place in commands_, so
            // FillMenu can add it like the others.
            action->setSeparator(true);
            continue;
        }
        action->setText(texts[i].caption);
        action->setShortcut(texts[i].key);
        // The keys work through the items, as their states were last set; an item missing
        // from the menu keeps its key.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setEnabled(cmd.Enabled);
        // An action's key works only on a widget the action is added to. The menu does not hold
        // every item, so the control itself holds them.
        addAction(action);
        const int number = cmd.Number;
        connect(action, &QAction::triggered, this, [this, number] { RunCommand(number); });
    }
    // The states are worked out just before the menu shows; between showings the keys go by the
    // states set last.
    connect(popup_, &QMenu::aboutToShow, this, [this] { PrepareMenu(); });
    FillMenu();
}

QAction* TTfCtl::Command(int number) const
{
    // Null for a number outside the table. The callers that use the result without a check pass
    // the constants above.
    return number >= 1 && number <= int(commands_.size()) ? commands_[size_t(number - 1)] : nullptr;
}

bool TTfCtl::CommandShown(int number) const
{
    return number >= 1 && number <= int(shown_.size()) && shown_[size_t(number - 1)];
}

void TTfCtl::SetShown(int number, bool shown)
{
    if (number >= 1 && number <= int(shown_.size())) shown_[size_t(number - 1)] = shown;
}

// A hidden QAction loses its key, so the menu lists only the shown items instead.
void TTfCtl::FillMenu()
{
    // The actions are children of the control, not of the menu, so clearing removes them without
    // deleting them.
    popup_->clear();
    for (size_t i = 0; i < commands_.size(); ++i)
        if (shown_[i]) popup_->addAction(commands_[i]);
}

TXDBGrid& TTfCtl::Grid() const { return *grid_; }

void TTfCtl::SetBorderStyle(int style)
{
    borderStyle_ = style;
    grid_->setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

int TTfCtl::GetBorderStyle() const { return borderStyle_; }

// Tests the explicit hidden flag, so the answer holds even before the control itself is on the
// screen. It can be true after the panel was switched off, because the prefix box keeps the panel
// open.
bool TTfCtl::ShowStatusPanel() const { return !bottomPanel_->isHidden(); }

void TTfCtl::SetShowStatusPanel(bool value)
{
    // Remembered apart from the panel's visibility: OpenTable needs the wish when it decides
    // whether a panel without a prefix box may go.
    showStatusPanel_ = value;
    if (value) bottomPanel_->show();
    else if (findPanel_->isHidden()) bottomPanel_->hide();
}

std::shared_ptr<TCargoStatusBar> TTfCtl::CargoStatusBar() const { return MakeCargoStatusBar(statusBar_); }

bool TTfCtl::SizeGrip() const { return statusBar_->isSizeGripEnabled(); }

void TTfCtl::SetSizeGrip(bool value) { statusBar_->setSizeGripEnabled(value); }

void TTfCtl::SetBeforeEditCell(TNotify handler)
{
    // The wrapper hands the handler the control instead of the grid. An empty handler clears the
    // grid's event rather than leaving a wrapper around nothing; the two setters below do the
    // same.
    grid_->BeforeEditCell = handler ? [this, handler](QObject*) { handler(*this); } : TXCustomGrid::TNotifyEvent{};
}

void TTfCtl::SetAfterEditCell(TNotify handler)
{
    grid_->AfterEditCell = handler ? [this, handler](QObject*) { handler(*this); } : TXCustomGrid::TNotifyEvent{};
}

void TTfCtl::SetOnRowChanged(TNotify handler)
{
    grid_->OnRowChanged = handler ? [this, handler](QObject*) { handler(*this); } : TXCustomGrid::TNotifyEvent{};
}

void TTfCtl::SetMarks(std::unique_ptr<TInsList> marks) { marks_ = std::move(marks); }

void TTfCtl::SetTfAlias(const QString& alias)
{
    // The table is closed and the columns are dropped before the new description is read into
    // tfInfo_. An empty alias stops there, leaving a closed control without columns.
    SetActive(false);
    grid_->Columns().Clear();
    if (!alias.isEmpty()) {
        GetTfMan()->LoadInfo(alias, *tfInfo_);
        // The handler sees the new description while the property still holds the old alias.
        if (OnInit) OnInit(*this);
        int calculated = 0;
        // The columns come one by one: the grid lays them out once, when they are all in.
        const TXCustomDBGrid::TColumnsBatch batch(*grid_);
        for (int n = 0; n < tfInfo_->Columns.Count(); ++n) {
            const TTfColumn& col = *tfInfo_->Columns.GetItem(n);
            TXColumn& column = grid_->Columns().Add();
            // Calculated columns are numbered from 1 among themselves: for field, calculated,
            // field, calculated the names come from GetCalcName(1) and GetCalcName(2).
            column.FieldName = col.Kind == 1 ? col.GetCalcName(++calculated) : col.FieldAlias;
            column.Title().SetCaption(col.ColTitle);
            column.Title().Alignment = TfTitleAlignment(col.TitleAlign);
            column.ReadOnly = col.ReadOnly;
            // A zero alignment leaves the column with its default one.
            if (const Qt::Alignment a = TfColumnAlignment(col.Align)) column.SetAlignment(a);
        }
        grid_->SetFixedColumns(tfInfo_->FixedCols);
    }
    // The property changes last, so a description that fails to load leaves the old alias in it.
    TPreTfCtl::SetTfAlias(alias);
}

bool TTfCtl::OpenAlias(const QString& alias)
{
    try {
        // Sets the alias and builds the columns only; the table is opened by SetActive afterwards.
        // A failure is shown and turned into false instead of being thrown.
        SetTfAlias(alias);
    } catch (const std::exception& e) {
        GetTfMan()->ShowTfError(alias, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TTfCtl::AttachTfCom()
{
    // A component once attached stays until the control is destroyed, so reactivating neither
    // searches nor clones again.
    if (!bFindTfCom || tfCom_) return;
    // The table must know its alias before the search below, which needs the table type from its
    // description. An equal alias is not set again.
    if (tfInfo_->TblAlias.compare(table_->TblAlias(), Qt::CaseInsensitive) != 0) table_->SetTblAlias(tfInfo_->TblAlias);
    TTfCom* found = GetTfMan()->FindTfCom(tfInfo_->TfAlias, table_->TblInfo().TableType, false);
    ownsTfCom_ = false;
    if (!found) return;
    // A component that serves several forms is cloned, so that each control can point it at its
    // own table and grid. Otherwise the found one is used directly and is not owned.
    ownsTfCom_ = found->MultiForm();
    tfCom_ = ownsTfCom_ ? TTfCom::CreateClone(*found).release() : found;
    tfCom_->Table = table_.get();
    tfCom_->Info = tfInfo_.get();
    tfCom_->Grid = static_cast<TXCustomDBGrid*>(grid_);
}

void TTfCtl::SetActive(bool value)
{
    if (value == active_) return;
    // While loading only the wish is recorded; Loaded opens the table later.
    if (Loading) {
        active_ = value;
        return;
    }
    if (value) {
        if (TfAlias().isEmpty()) throw ETfError(12010);
        AttachTfCom();
        // OpenTable sets active_ itself once the table is open, so a failure there leaves the
        // control inactive.
        OpenTable();
        // The shared cell drawing with the control's colour set: the table's colour rules.
        grid_->Colors.Install(*grid_);
    } else {
        // The cell editor is closed while the table is still open.
        grid_->SetEditorMode(false);
        table_->Close();
        // Cleared before ShowStatus, which would otherwise ask the closed table for its current
        // order.
        active_ = false;
        HasConds = FoundByCond = CanFilter = HasTotals = CanSort = HasScrForm = false;
        LookupAvailable = false;
        table_->Conds.ColorRulesActive = false;
        ShowStatus();
    }
}

void TTfCtl::Loaded()
{
    QFont small = statusBar_->font();
    small.setPointSize(8);
    statusBar_->setFont(small);
    statusBar_->setFixedHeight(23);
    Loading = false;
    if (active_) {
        // The flag held only the wish so far. Were it left true, the SetActive(false) inside
        // OpenTable would run the closing steps on a table that was never opened.
        active_ = false;
        OpenTable();
    }
}

void TTfCtl::OpenTable()
{
    if (TfAlias().isEmpty()) throw ETfError(12010);
    // Does nothing when called from SetActive, where the control is still inactive; otherwise it
    // closes the table so that the opening starts afresh.
    SetActive(false);
    ApplyTfInfo(*table_, *tfInfo_, *this);
    table_->DisableControls();
    // A failure on the way gives the controls back; the last steps need them again.
    struct TControlsBack {
        TXTable* table;
        ~TControlsBack()
        {
            // Balances DisableControls exactly once: here when an exception leaves the method, or
            // by the explicit call near its end, which first sets this pointer to null.
            if (table) table->EnableControls();
        }
    } back{table_.get()};
    // With a source data set the table works on a temporary cargo that is filled from it; the
    // source is opened if needed and is not closed here.
    if (SourceDataSet) {
        if (!SourceDataSet->Active()) SourceDataSet->Open();
        table_->SetUseTempCargo(true);
        table_->Open();
        // A negative MaxRecordCount copies nothing and leaves the temporary table as it was
        // opened.
        if (MaxRecordCount >= 0) table_->BatchMoveFrom(*SourceDataSet, batAppend, MaxRecordCount);
        table_->First();
    } else {
        // Returns the table to its own data after an earlier opening from a source data set.
        if (table_->FUseTempCargo) table_->SetUseTempCargo(false);
        table_->Open();
    }
    // The opening takes the form's default order and the key range of its restriction.
    table_->ApplyRestriction(nullptr);
    grid_->SetupColumns(*tfInfo_, source_.get(), false);

    HasConds = CanFilter = tfInfo_->Conds.Count() > 0;
    FoundByCond = tfInfo_->Conds.HasConditions();
    HasTotals = tfInfo_->Totals.Count() > 0;
    HasScrForm = bool(onCallScrForm_);
    // With a single usable order there is nothing to choose from.
    CanSort = table_->Orders().UsableCount > 1;
    // "Раскраска строк" as the description asks it, from its state after construction.
    SetShown(cCondDraw, false);
    // An earlier description may have given the item another key, so the default comes back before
    // the tool bar is read.
    Command(cCondDraw)->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    if (tfInfo_->Conds.Count() > 0) {
        for (int i = 0; i < tfInfo_->ToolBar.Count(); ++i) {
            const TTfToolItem& item = *tfInfo_->ToolBar.GetItem(i);
            if (item.ButtonID.compare(QLatin1String("COND_DRAW"), Qt::CaseInsensitive) != 0) continue;
            if (item.InMenu) SetShown(cCondDraw, true);
            // An item without a stored key leaves Ctrl+D in force. The first COND_DRAW item
            // decides and later ones are not looked at.
            if (const QKeySequence key = StoredShortCut(item.HotKey); !key.isEmpty())
                Command(cCondDraw)->setShortcut(key);
            break;
        }
    }
    // When the owner handles adding but not inserting, a plain insert would go past its handler,
    // so the item is switched off.
    if (OnPlusRecord && !OnInsRecord) Command(cInsertRow)->setEnabled(false);
    // Set before ShowStatus and ColEnter below: the status text and the prefix field are worked
    // out only for an active control.
    active_ = true;
    bool prefix = false;
    for (int n = 0; n < table_->Orders().Count(); ++n) {
        const TOrder* order = table_->Orders().GetItem(n);
        // One suitable order among all of them is enough to show the box. Whether the box can be
        // used under the current order is settled by ShowStatus.
        prefix = prefix || (order->Usable && order->PrefixSearch);
    }
    findPanel_->setVisible(prefix);
    // The box lies in the bottom panel, so it forces the panel open even when the status panel was
    // switched off.
    if (prefix) bottomPanel_->show();
    else if (!showStatusPanel_) bottomPanel_->hide();
    SetShown(cPrefixFind, prefix);
    Command(cPrefixFind)->setEnabled(prefix);
    ShowStatus();
    back.table = nullptr;
    table_->EnableControls();
    ColEnter();
    // Asked only now, because the answer depends on the columns set up above.
    SetShown(cMemo, TfHasMemoFields(*grid_));
    const bool files = HasFileFields(*table_);
    SetShown(cFile, files);
    Command(cFile)->setEnabled(files);
    // The menu is rebuilt last, after the shown flags have their new values.
    FillMenu();
}

void TTfCtl::ColEnter()
{
    // Look-up availability is refreshed before the owner's handler, so the handler sees the flag
    // for the new column.
    RecheckLookup();
    if (OnColEnter) OnColEnter(*this);
}

void TTfCtl::RecheckLookup()
{
    TField* field = grid_->SelectedField();
    // Without a selected field LookupAvailable keeps its former value, and so it does after a
    // check that fails.
    if (grid_->SelectedIndex() >= 0 && !TfAlias().isEmpty() && field) {
        try {
            LookupAvailable = table_->HasLookup(*field);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
}

void TTfCtl::HookTableEvents(TXTable& table)
{
    // The component goes first and the control's own handlers follow, so a handler assigned to the
    // control replaces the component's for the same event, while an unassigned one leaves it in
    // place.
    if (tfCom_ && UseTfComEventHandlers) {
        tfCom_->HookTable(table);
        // The component hooks itself as the owner; the table stays the control's.
        SetTableOwner(table, this);
    }
    if (BeforeEdit) table.BeforeEdit = BeforeEdit;
    // The table's own post and delete steps call these at their moment.
    if (BeforePost) table.XBeforePost = BeforePost;
    if (AfterPost) table.XAfterPost = AfterPost;
    if (BeforeDelete) table.XBeforeDelete = BeforeDelete;
    if (AfterDelete) table.XAfterDelete = AfterDelete;
    if (OnCalcFields) table.OnCalcFields = OnCalcFields;
    if (OnNewRecord) table.XOnNewRecord = OnNewRecord;
    if (OnEditError) table.OnEditError = OnEditError;
    if (OnPostError) table.OnPostError = OnPostError;
    if (OnDeleteError) table.OnDeleteError = OnDeleteError;
    if (OnFilterRecord) table.SetOnFilterRecord(OnFilterRecord);
    if (OnFieldValidate) {
        table.FOnFieldValidate = OnFieldValidate;
        // Handed over only together with a validation handler; without one the table keeps its own
        // setting.
        table.FEmptyFieldValid = EmptyFieldValid;
    }
    if (OnFieldChange) table.FOnFieldChange = OnFieldChange;
    if (OnCallLookup) table.FOnCallLookup = OnCallLookup;
    if (restrict_->NumKeyVals > 0) {
        // Works on a copy: the key count is recomputed and merged into the table's restriction
        // without touching the control's own restriction.
        TRestrictInfo own = *restrict_;
        own.CountKeys();
        table.RestrictInfo.Merge(&own);
    }
}

QObject* TTfCtl::OwnerForm() const
{
    // The form that holds the control: an MDI child's own widget, or the top window.
    for (QWidget* w = const_cast<TTfCtl*>(this); w; w = w->parentWidget()) {
        // Tested before the window check, so the widget placed inside an MDI subwindow is returned
        // rather than the subwindow around it.
        if (qobject_cast<QMdiSubWindow*>(w->parentWidget())) return w;
        if (w->isWindow()) return w;
    }
    return nullptr;
}

void TTfCtl::ApplyRestriction()
{
    if (!active_) return;
    // Passes the control's own restriction, unlike ApplyKeyRange, which passes null as the opening
    // does. The usable orders are counted again afterwards, since CanSort depends on them.
    table_->ApplyRestriction(restrict_.get());
    CanSort = table_->Orders().UsableCount > 1;
    ShowStatus();
}

void TTfCtl::ApplyKeyRange()
{
    if (!active_) return;
    table_->ApplyRestriction(nullptr);
    CanSort = table_->Orders().UsableCount > 1;
}

void TTfCtl::ClearPrefix()
{
    // With the flag off, PrefixChanged ignores the clearing and no search starts. The flag is left
    // on whatever it was before, so this must not run in the middle of a prefix search.
    PrefixActive = false;
    prefixEdit_->clear();
    PrefixActive = true;
}

void TTfCtl::ShowStatus()
{
    const TOrder* order = active_ ? table_->Orders().CurrentOrder : nullptr;
    statusBar_->showMessage(order ? T(Txt::SortStatus) + order->OrderTitle : QString());
    ClearPrefix();
    // With the box hidden there is no prefix state to refresh. The typed text has been dropped by
    // then in either case.
    if (findPanel_->isHidden()) return;
    const bool can = CanPrefixFind();
    if (!can) PrefixField = nullptr;
    Command(cPrefixFind)->setEnabled(can);
    prefixEdit_->setEnabled(can);
    QPalette palette = prefixEdit_->palette();
    // A box that cannot be used takes the button colour, so it looks as inactive as it is.
    palette.setColor(QPalette::Base, QApplication::palette().color(can ? QPalette::Base : QPalette::Button));
    prefixEdit_->setPalette(palette);
}

bool TTfCtl::CanPrefixFind()
{
    // More than a question: it stores the field that FindRecord and PrefixChanged search by, or
    // null when the control is inactive or no field fits.
    PrefixField = active_ ? DeterminePrefixField(WindowPrefixArgs(*table_, OwnerForm())) : nullptr;
    return PrefixField != nullptr;
}

bool TTfCtl::FindRecord(const QString& text, int length)
{
    if (!PrefixField) return false;
    TPrefixSearchArgs args = WindowPrefixArgs(*table_, OwnerForm());
    args.PrefixField = PrefixField;
    return SeekPrefix(args, text, length);
}

void TTfCtl::PrefixChanged(const QString& text)
{
    // Skips changes made by the program itself, which switches PrefixActive off around them.
    if (!PrefixActive || !active_ || !PrefixField) return;
    TPrefixSearchArgs args = WindowPrefixArgs(*table_, OwnerForm());
    args.PrefixField = PrefixField;
    // SearchPrefix reaches the table through this callback, so each of its tries is a FindRecord
    // with a text and a length.
    args.Seek = [this](const QString& t, int n) { return FindRecord(t, n); };
    // Off during the search and the correction below: moving the cursor would otherwise clear the
    // text, and setText would start another search.
    PrefixActive = false;
    TPrefixOutcome outcome;
    try {
        outcome = SearchPrefix(args, text);
    } catch (const std::exception& e) {
        ShowAppException(e);
        // After an error the typed text is kept, so the comparison below finds nothing to correct.
        outcome.Text = text;
    }
    if (outcome.Text != prefixEdit_->text()) {
        // The search may give back a text other than the typed one; the caret is placed after it
        // because setText moves the caret to the end.
        prefixEdit_->setText(outcome.Text);
        prefixEdit_->setCursorPosition(outcome.Caret);
    }
    PrefixActive = true;
}

void TTfCtl::SetOnCallScrForm(TNotify handler)
{
    onCallScrForm_ = std::move(handler);
    HasScrForm = bool(onCallScrForm_);
    Command(cScrForm)->setEnabled(HasScrForm);
    // Attached once and kept. It goes through RunCommand, so a handler set later is picked up, and
    // after the handler is removed the disabled command makes the double click do nothing.
    if (HasScrForm && !grid_->OnDblClick) grid_->OnDblClick = [this] { RunCommand(cScrForm); };
}

// The field "Очистить поле" empties for the selected column; none while inactive.
TField* TTfCtl::ClearableField() const
{
    if (!active_ || grid_->SelectedIndex() < 0) return nullptr;
    return TfClearableField(*grid_, *table_, true);
}

void TTfCtl::PrepareMenu()
{
    TfFixColumnState(*grid_, *Command(cFixColumn));
    Command(cFind)->setEnabled(HasConds);
    Command(cFindNext)->setEnabled(FoundByCond);
    Command(cFilter)->setEnabled(CanFilter);
    Command(cSort)->setEnabled(CanSort);
    Command(cTotals)->setEnabled(HasTotals);
    Command(cScrForm)->setEnabled(HasScrForm);
    const bool editing = grid_->EditorMode() && grid_->InplaceEditor();
    // While a cell editor is open the command works on its text, so the field is not offered for
    // clearing.
    const bool clearable = !editing && ClearableField() != nullptr;
    TfEditItemStates(*grid_, Command(cCut), Command(cCopy), Command(cPaste), *Command(cDelete), clearable);
    // The states go on the items; the menu lists them by the shown flags, so the items stay
    // visible to keep their keys. "Удалить" stays enabled: its key clears a field later.
    for (int n : {cCut, cCopy, cPaste, cDelete}) {
        // TfEditItemStates answers through the items' visibility. That is moved into the shown
        // flags and the items are made visible again.
        SetShown(n, Command(n)->isVisible());
        Command(n)->setVisible(true);
    }
    Command(cDelete)->setEnabled(true);
    // In a grid that does not allow editing the row items keep the flags they had. Otherwise they
    // leave the menu while a cell is being edited.
    if (grid_->DBOptions() & dgEditing)
        for (int n : {cInsertRow, cAppendRow, cDeleteRow}) SetShown(n, !editing);
    FillMenu();
}

// Opening the popup emits aboutToShow, so the states and the list of items are refreshed first.
void TTfCtl::contextMenuEvent(QContextMenuEvent* event) { popup_->popup(event->globalPos()); }

bool TTfCtl::Guarded(int number) const
{
    // True means the form is locked and the command must not run. A command without a guard text
    // is never held back here.
    for (const TTfCtlCommand& cmd : TfCtlCommands())
        if (cmd.Number == number && cmd.Guard) return CheckDataSetFormLocked(table_.get(), T(cmd.Guard));
    return false;
}

void TTfCtl::RunCommand(int number)
{
    QAction* action = Command(number);
    // Covers menu, key and double click alike; an inactive control runs nothing.
    if (!action || !action->isEnabled() || !active_) return;
    // Without a look-up the message comes whatever the lock.
    if (number == cLookup && !LookupAvailable) {
        InfoBox(T(Txt::MessageCaption), T(Txt::NoLookup));
        return;
    }
    if (Guarded(number)) return;
    try {
        // EAbort ends a command silently; other errors are shown here and do not reach the event
        // loop.
        Execute(number);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTfCtl::Execute(int number)
{
    switch (number) {
    case cFixColumn: TfFixColumn(*grid_); break;
    case cLookup:
        if (TField* field = grid_->SelectedField()) table_->SelectFromRefBook(*field, true, nullptr, nullptr, nullptr);
        break;
    case cFind: {
        TWaitCursor wait;
        // The result decides whether the search can be continued: after a miss FoundByCond is
        // false and the next-search item is disabled when the menu is prepared.
        FoundByCond = table_->FindFirstByCondition();
        break;
    }
    case cFindNext: FoundByCond = table_->FindNextByCondition(); break;
    case cPrefixFind:
        if (!findPanel_->isHidden() && prefixEdit_->isEnabled()) {
            prefixEdit_->selectAll();
            prefixEdit_->setFocus();
        }
        break;
    case cFilter: table_->SetTableFilter(true); break;
    case cSort:
        table_->SelectOrder(this);
        // Another order changes the status text and may change or remove the field the prefix box
        // searches by.
        ShowStatus();
        break;
    case cTotals: table_->QuickTotals(); break;
    case cScrForm:
        if (onCallScrForm_) onCallScrForm_(*this);
        break;
    case cCondDraw:
        table_->UpdateColorConds(true);
        grid_->viewport()->update();
        break;
    case cCut: TfCutText(*grid_); break;
    case cCopy: TfCopyText(*grid_); break;
    case cPaste: TfPasteText(*grid_); break;
    case cDelete: {
        // Text in a cell editor is tried first. Only when there was none to delete is the whole
        // field cleared, and the lock is asked just for that.
        if (TfDeleteText(*grid_)) break;
        TField* field = ClearableField();
        if (!field || CheckDataSetFormLocked(table_.get(), T(ReasonOperation))) break;
        TfClearField(*table_, *field);
        break;
    }
    case cCopyField:
        if (TField* field = TfCommandField(*grid_, *table_, false)) TXTable::CopyFieldFromPriorRecord(*table_, *field);
        break;
    case cInsertRow:
        // The owner's handler replaces the table's own insertion; it does not run in addition to
        // it.
        if (OnInsRecord) OnInsRecord(*this);
        else table_->Insert();
        break;
    case cAppendRow: AppendRow(); break;
    case cDeleteRow: DeleteRecord(); break;
    case cSave: PostRecord(); break;
    // The key goes to the grid, which treats it as if it were pressed there; CancelRecord instead
    // cancels the table's changes directly.
    case cCancel: grid_->PassKey(Qt::Key_Escape); break;
    case cMemo: grid_->EditFieldText(); break;
    case cFile: FileCommand(*table_, grid_); break;
    default: break;
    }
}

void TTfCtl::DeleteRecord()
{
    // Being at both ends at once means an empty table. Modified tells it from a first record still
    // being entered, which can be deleted.
    if (table_->Bof() && table_->Eof() && !table_->Modified()) {
        GetPrompts().Beep();
        return;
    }
    // The question is asked unless the owner's handler puts another answer here.
    TMRMode answer = mrmAsk;
    if (OnMinusRecord) OnMinusRecord(*this, answer);
    TfDeleteAnsweredRecord(*table_, *grid_, answer);
}

void TTfCtl::PostRecord()
{
    // Pending changes are posted before the editor closes, so a refused post throws and leaves the
    // editor open.
    table_->CheckBrowseMode();
    if (grid_->EditorMode()) grid_->SetEditorMode(false);
}

void TTfCtl::CancelRecord()
{
    table_->Cancel();
    if (grid_->EditorMode()) grid_->SetEditorMode(false);
}

void TTfCtl::AppendRow()
{
    if (OnPlusRecord) OnPlusRecord(*this);
    else table_->Append();
}

void TTfCtl::QuickTotals()
{
    // Public calls like this one and those below do not pass through RunCommand: Guarded is not
    // asked here, and errors go to the caller.
    if (HasTotals) table_->QuickTotals();
}

void TTfCtl::SwitchTableFilter()
{
    if (CanFilter) table_->SetTableFilter(true);
}

void TTfCtl::FindByCondition()
{
    if (HasConds) FoundByCond = table_->FindFirstByCondition();
}

void TTfCtl::FindNextByCondition()
{
    // Continues only after a search that found something; a miss stops further calls until a first
    // search succeeds again.
    if (FoundByCond) FoundByCond = table_->FindNextByCondition();
}

void TTfCtl::DoCallScrForm()
{
    if (HasScrForm && onCallScrForm_) onCallScrForm_(*this);
}

void TTfCtl::PrintForm(const QString& caption)
{
    table_->CheckBrowseMode();
    // The report is built only from a table at rest, so pending changes are settled first and any
    // other state ends the call.
    if (table_->State() != dsBrowse) return;
    if (grid_->EditorMode()) grid_->SetEditorMode(false);
    // Nothing is printed when no report service is installed.
    if (TfWndServices().ShowTfReportForm) TfWndServices().ShowTfReportForm(caption, *grid_, TfAlias());
}
